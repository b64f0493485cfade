// Launching the player's carried craft and persons from the command craft
// or a shuttle, and the per-step launch of one fighter or shuttle.
#include <cstdio>
#include <cstdint>
#include <cstring>

#include "player_assets/crewmember.h"
#include "player_assets/assetclass.h"
#include "player_assets/papi.h"
#include "player_assets/papi_craft.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/class.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_status.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/dynamics/hull.h"
#include "vxflight/hud/info.h"
#include "vxflight/shell/keymap.h"
#include "vxflight/scripts/loadsave.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/people/people.h"
#include "vxflight/hud/radar.h"
#include "vxflight/world/region.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/view/camera.h"

namespace {

int slot_of(const craft_slot* s)
{
    return static_cast<int>(s - craft_slots);
}

bool in_hyperspace(const dynamic* d)
{
    return d && dynamic_in_nulspace(d);
}

// A refusal of the launch: speaker 5, 1000 ms.
void refuse(const char* text)
{
    people_say(5, text, nullptr, 1000, 15, 0);
}

// The definition of an asset class name (blanks read as '_'), -1 when no
// class has that name or the class is abstract.
int asset_definition(const char* name)
{
    if (!name || !*name || !object_class_table) return -1;
    const object_class* cls = object_class_match(name, 0);
    return cls && cls->def_index > 0 ? cls->def_index : -1;
}

// The slot's fuel from a record's fuel / 1,000,000; a record too large for
// the slot's 32 bits gives the largest fuel rather than wrapping round.
int32_t slot_fuel(int32_t record_fuel)
{
    const int64_t fuel = int64_t{record_fuel} * 1000000;
    return fuel > INT32_MAX ? INT32_MAX : fuel < INT32_MIN ? INT32_MIN : static_cast<int32_t>(fuel);
}

void take_planet_place(craft_slot* s, const dynamic* carrier)
{
    if (const craft_slot* c = craft_slot_of(const_cast<dynamic*>(carrier))) {
        craft_slot_set_planet_site(s, c->planet_site);
        s->planet_position = c->planet_position;
    }
}

// Health of a crew member by its crew code, 0 for none.
int16_t crew_health(int code)
{
    const int slot = papi_crew_slot_of_code(code);
    if (slot < 0 || !papi) return 0;
    const CrewMember* m = papi_crew_slot(papi, slot);
    return m ? static_cast<int16_t>(m->GetHealth()) : 0;
}

// Steps 3-7: the record checks and the set-up of each kind; false when
// refused.
bool prepare_kind(craft_slot* s, dynamic* carrier, region* r, bool stolen)
{
    const int n = slot_of(s);
    const uint8_t* k = s->kind_flags;
    char text[256];
    if (k[KIND_FLAG_FIGHTER] || k[KIND_FLAG_SHUTTLE]) {
        const bool fighter = k[KIND_FLAG_FIGHTER] != 0;
        const int group = fighter ? 1 : 2;
        const int index = fighter ? n - SLOT_FIRST_FIGHTER : n - SLOT_FIRST_SHUTTLE;
        if (index < 0 || index >= PAPI_CRAFT_GROUP_SIZE) return false;
        const int def = asset_definition(fighter ? asset_class_fighter_name(index) : asset_class_shuttle_name(index));
        if (!stolen) {
            const int16_t state = papi_craft_state(group, index);
            if (state != PAPI_CRAFT_DEPLOYED && state != PAPI_CRAFT_READY) {
                if (fighter)
                    std::snprintf(text, sizeof text, "FC-%d (%s) %s", index + 1, asset_class_fighter_name(index),
                                  msg_lookup("TRANSIT_LAUNCH_NOT_READY"));
                else
                    std::snprintf(text, sizeof text, "SC-%d %s", index + 1, msg_lookup("TRANSIT_LAUNCH_NOT_READY"));
                refuse(text);
                return false;
            }
            if (state == PAPI_CRAFT_READY) {
                if (fighter && !info_fighter_manned(index)) return false;
                // The asset manager's launch turns the record DEPLOYED: a
                // craft without an object definition is kept out before it.
                if (def < 0) return false;
                if (const char* refusal = fighter ? papi_fighter_launch(index) : papi_shuttle_launch(index)) {
                    refuse(refusal);
                    return false;
                }
            }
        }
        if (def < 0) return false;
        take_planet_place(s, carrier);
        // The slot is set up afresh: the model instance of its last flight goes.
        dynamic_free_model(s);
        dynamic_init(s, r, def, nullptr, 1);
        s->hull = mul_div(papi_craft_hull_integrity(papi, group, index), s->hull_max, 100);
        s->fuel = slot_fuel(papi_craft_record_fuel(group, index));
        if (fighter) {
            const int pilot = papi_pilot_aboard_fighter(papi, index);
            const int copilot = papi_copilot_aboard_fighter(papi, index);
            s->reported_health[0] = pilot == PAPI_CREW_NONE ? 0 : crew_health(pilot);
            s->reported_health[1] = copilot == PAPI_CREW_NONE ? 0 : crew_health(copilot);
            s->stance = static_cast<int8_t>(launch_pilot_stance(pilot, copilot));
        }
        return true;
    }
    if (k[KIND_FLAG_OTHER_CRAFT]) {
        const int index = n - SLOT_FIRST_OTHER_CRAFT;
        if (index < 0 || index >= PAPI_CRAFT_GROUP_SIZE) return false;
        const int16_t state = papi_craft_state(3, index);
        if (state != PAPI_CRAFT_DEPLOYED && state != PAPI_CRAFT_READY) {
            std::snprintf(text, sizeof text, "OV-%d %s", index + 1, msg_lookup("TRANSIT_LAUNCH_NOT_READY"));
            refuse(text);
            return false;
        }
        const int def = asset_definition(asset_class_other_craft_name(index));
        if (state == PAPI_CRAFT_READY) {
            if (def < 0) return false;
            const int shuttle = papi_other_craft_carrier(index);
            if (shuttle >= 0) papi_shuttle_deploy_other_craft(shuttle, info_region_entrance_id(carrier->region_ptr));
            else papi_craft_state(3, index) = PAPI_CRAFT_DEPLOYED;
            take_planet_place(s, carrier);
        }
        if (def < 0) return false;
        dynamic_init(s, r, def, nullptr, 1);
        s->hull = mul_div(papi_craft_hull_integrity(papi, 3, index), s->hull_max, 100);
        s->fuel = slot_fuel(papi_craft_record_fuel(3, index));
        return true;
    }
    if (k[KIND_FLAG_ON_FOOT]) {
        const bool surface = region_is_surface(r);
        const object_class* cls = nullptr;
        if (surface) {
            const char* model = crew_model_name(0);
            cls = model && *model ? object_class_match(model, 1) : nullptr;
        } else {
            cls = object_class_table ? object_class_match("MARINE_SFORCE", 0) : nullptr;
        }
        if (!cls || cls->def_index <= 0) return false;
        person_pick_model(s);
        if (papi) {
            if (CrewMember* commander = papi_crew_slot(papi, 0); commander && commander->GetLocation()) {
                papi_move_crew_to_location(papi, commander, surface ? PAPI_LOC_PLANET : PAPI_LOC_SPACE);
                commander->Assign(CREW_AWAY);
                commander->SetRegion(surface ? info_region_entrance_id(r) : 0);
                commander->SetZone(0);
            }
        }
        // The person takes over the carrier's first-person character and keeps
        // its hull across the set-up. Its model instance is the character's
        // body when it brings one (the character held it while aboard); a
        // model of the slot's last walk goes otherwise.
        FpCharacter* character = carrier->fp_character;
        ModelInstance* body = character ? character->body_model : nullptr;
        const int32_t hull = s->hull;
        if (s->model != body) dynamic_free_model(s);
        s->model = nullptr;
        dynamic_init(s, r, cls->def_index, nullptr, 1);
        if (character) {
            if (body && s->model != body) {
                dynamic_remove_contrail(s);
                dynamic_free_model(s);
                s->model = body;
            }
            s->fp_character = character;
            carrier->fp_character = nullptr;
            s->hull = hull;
        }
        s->crew_index = 0;
        person_setup_character(s);
        dynamic_halt(s);
        return true;
    }
    if (k[KIND_FLAG_FURTHER]) {
        dynamic_init(s, r, s->def_index, carrier, 1);
        take_planet_place(s, carrier);
        return true;
    }
    return false;
}

// Step 12: a person or other craft launched onto a surface stands on the
// ground below its point.
void stand_on_ground(craft_slot* s, dynamic* carrier)
{
    s->def->base_height = -1.0f;
    double half = s->radius;
    if (carrier->tower && (carrier->inherited_flags & 1u)) {
        s->tower = carrier->tower;
        half += carrier->radius;
    }
    vec3d top = s->position, bottom = s->position;
    top.z += half;
    bottom.z -= half;
    // The segment meets the terrain, or the hull of the object the carrier
    // stands on; never S's own model.
    dynamic* support = s->tower && (s->tower->flags & OBJFLAG_DYNAMIC) ? s->tower : nullptr;
    const double hit = segment_hits_terrain(s->region_ptr, &top, &bottom, support);
    const double base = dynamic_model_base_height(s);
    if (base + hit >= 0.0) {
        s->position.z = s->orientation.position.z = hit;
        object_moved(s);
        s->prev_position.z = s->snapshot.z = hit;
    }
    // Its height counts in the carrier's frame: on the loaded terrain window
    // it already stands on the ground there and is not lifted onto it again.
    ai_ground_bits(s) = uint8_t((ai_ground_bits(s) & ~GROUND_ON_WINDOW) | (ai_ground_bits(carrier) & GROUND_ON_WINDOW));
    ai_set_map_lift(s, ai_map_lift(carrier));
}

}  // namespace

int launch_pilot_stance(int pilot, int copilot)
{
    if (pilot == PAPI_CREW_NONE) return 0;
    const int pilot_slot = papi_crew_slot_of_code(pilot);
    const int copilot_slot = copilot == PAPI_CREW_NONE ? -1 : papi_crew_slot_of_code(copilot);
    const int r1 = pilot_slot >= 0 ? papi_crew_rating(pilot_slot, 0) : 0;
    const int r2 = copilot_slot >= 0 ? papi_crew_rating(copilot_slot, 0) : 0;
    if (pilot == PAPI_CREW_COMMANDER) return ((r1 + r2) * 4 + 281) / 181;
    const int second = pilot_slot >= 0 ? papi_crew_rating(pilot_slot, 1) : 0;
    return (second + (r1 + r2) * 4 + 181) / 181;
}

void launch_offset(const craft_slot* s, const dynamic* c, vec3d* offset, vec3d* aim, bool* in_carrier_axes)
{
    const int n = slot_of(s);
    const uint8_t* k = s->kind_flags;
    *in_carrier_axes = false;
    vec3d_set(aim, 1000.0, 0.0, 0.0);
    if (k[KIND_FLAG_FIGHTER] || k[KIND_FLAG_SHUTTLE]) {
        static const double side = 640.00003, back = -1280.00006;
        switch ((n - 1) % 4) {
        case 0: vec3d_set(offset, back, side, 0.0); break;
        case 1: vec3d_set(offset, back, -side, 0.0); break;
        case 2: vec3d_set(offset, back, 0.0, side); break;
        default: vec3d_set(offset, back, 0.0, -side); break;
        }
    } else if (k[KIND_FLAG_OTHER_CRAFT]) {
        vec3d_set(offset, -c->radius - 2.0 * s->radius, 0.0, 0.0);
        vec3d_set(aim, -1000.0, 0.0, 0.0);
        *in_carrier_axes = true;
    } else if (k[KIND_FLAG_ON_FOOT]) {
        vec3d_set(offset, 0.0, -c->radius, 0.0);
        vec3d_set(aim, 1000.0, 0.0, 0.0);
        *in_carrier_axes = true;
    } else {
        vec3d_zero(offset);
    }
}

dynamic* launch_craft(craft_slot* s, dynamic* c, region* r)
{
    if (!s || !c) return nullptr;
    const bool stolen = s->launch_state == LAUNCH_STOLEN_WAITING;
    // A craft already out (in the world, its pod out, or flying off stolen)
    // is not set up and linked in a second time.
    if (s->launch_state == LAUNCH_IN_WORLD || s->launch_state == LAUNCH_POD_OUT ||
        s->launch_state == LAUNCH_STOLEN_FLYING)
        return nullptr;
    // 1.
    if (!stolen && in_hyperspace(c)) return nullptr;
    // 2.
    region* to = r ? r : c->region_ptr;
    if (!to) return nullptr;
    s->region_ptr = to;
    // 3-7.
    if (!prepare_kind(s, c, to, stolen)) return nullptr;

    // 8.
    const uint8_t* k = s->kind_flags;
    const int n = slot_of(s);
    s->shield_reserve = s->shields;
    const uint16_t fixed = k[KIND_FLAG_FIGHTER] ? FIXED_ID_FIGHTER
                           : k[KIND_FLAG_SHUTTLE] ? FIXED_ID_SHUTTLE
                           : k[KIND_FLAG_OTHER_CRAFT] ? FIXED_ID_OTHER_CRAFT
                           : k[KIND_FLAG_ON_FOOT] ? 4098 : 0;
    dynamic_set_script_ids(s, 0, fixed);
    s->slot_index = static_cast<int16_t>(n);
    s->owner = c;
    s->manoeuvre = MANOEUVRE_FOLLOW;
    s->velocity = c->velocity;
    s->launch_state = stolen ? LAUNCH_STOLEN_FLYING : LAUNCH_IN_WORLD;
    const bool surface = region_is_surface(to);
    const bool ground_kind = k[KIND_FLAG_OTHER_CRAFT] || k[KIND_FLAG_ON_FOOT];
    uint32_t filter = s->radar_filter & ~(0x7u << 10);
    if (!surface) {
        s->radar_mode = 2;
        filter |= 1u << 12;
    } else if (k[KIND_FLAG_ON_FOOT]) {
        const craft_slot* cs = craft_slot_of(c);
        const bool from_other = cs && cs->kind_flags[KIND_FLAG_OTHER_CRAFT];
        s->radar_mode = from_other ? 1 : 0;
        filter |= from_other ? 1u << 10 : 1u << 11;
    } else if (ground_kind) {
        s->radar_mode = 1;
        filter |= 1u << 10;
    } else {
        s->radar_mode = 0;
        filter |= 1u << 11;
    }
    s->radar_filter = filter | (0x7Fu << 16);
    s->contact_flag = static_cast<uint8_t>(s->contact_flag & ~0x80u);
    s->engines_running = 1;
    s->lift_mode = 0;
    s->value_118 = 255;
    s->target_lock = 0;

    // 9.
    vec3d offset, aim_dir, world_offset, position, aim;
    bool carrier_axes = false;
    launch_offset(s, c, &offset, &aim_dir, &carrier_axes);
    mat3f_transform(&world_offset, &offset, &c->orientation.rotation);
    vec3d_add(&position, &c->position, &world_offset);
    if (carrier_axes) mat3f_transform(&aim_dir, &aim_dir, &c->orientation.rotation);
    vec3d_add(&aim, &position, &aim_dir);
    change_region(s, &position, &aim, nullptr, to);

    // 10.
    if (const craft_slot* cs = craft_slot_of(c)) s->selected_target = cs->selected_target;
    s->right_display = 1;
    s->display_stepped = 0;
    info_build_weapon_table(s);
    s->reactor_running = 1;
    craft_engines_start(s);
    radar_contact_count = -1;
    dynamic_follow_route(s);

    // 11.
    bool take = k[KIND_FLAG_ON_FOOT] != 0;
    const int location = commander_ship_location();
    if (k[KIND_FLAG_FIGHTER]) {
        take = papi_pilot_aboard_fighter(papi, n - SLOT_FIRST_FIGHTER) == PAPI_CREW_COMMANDER;
    } else if (k[KIND_FLAG_SHUTTLE]) {
        const int index = n - SLOT_FIRST_SHUTTLE;
        const int carried = papi_shuttle_carried_craft(index);
        take = location == 75 + index || (carried >= 0 && location == 91 + carried);
    } else if (k[KIND_FLAG_OTHER_CRAFT]) {
        take = location == 91 + (n - SLOT_FIRST_OTHER_CRAFT);
    }
    if (take && !stolen) {
        dynamic* previous = player_object;
        player_object = s;
        if (papi) {
            papi->current_craft_kind = craft_slot_group(n);
            papi->current_craft_number = static_cast<int16_t>(craft_slot_group_index(n));
        }
        transit_set_player_mode(previous, view_state);
    }

    // 12.
    if (surface && ground_kind && s->def) stand_on_ground(s, c);

    // 13.
    s->condition = s->lowest_condition = static_cast<int16_t>(info_craft_condition(s));
    return s;
}

namespace {

// A stolen craft (launch state 4) leaves its carrier: it belongs to nobody,
// takes the thieves' side and heads for their base; launched in hyperspace
// it is lost at once.
void stolen_launch(craft_slot* s, dynamic* cc)
{
    launch_craft(s, cc, nullptr);
    if (s->launch_state != LAUNCH_STOLEN_FLYING) return;
    s->owner = nullptr;
    alliance_assign_side(s, 17, 21);
    dynamic_rtb(s);
    if (in_hyperspace(cc)) dynamic_kill(s, nullptr, 0, "Launch in Hyperspace");
}

}  // namespace

void fighter_launch_tick(int fighter)
{
    if (fighter < 0 || fighter >= PAPI_CRAFT_GROUP_SIZE) return;
    craft_slot* s = &craft_slots[SLOT_FIRST_FIGHTER + fighter];
    dynamic* cc = &craft_slots[SLOT_COMMAND_CRAFT];
    if (s->launch_state == LAUNCH_STOLEN_WAITING) {
        stolen_launch(s, cc);
        return;
    }
    if (s->launch_state != LAUNCH_ABOARD || in_hyperspace(cc)) return;
    if (!info_fighter_manned(fighter)) return;
    if (launch_craft(s, cc, nullptr) && !s->target) s->order = ORDER_SAD;
    radar_cycle_target(0);
}

void shuttle_launch_tick(int shuttle)
{
    if (shuttle < 0 || shuttle >= PAPI_CRAFT_GROUP_SIZE) return;
    craft_slot* s = &craft_slots[SLOT_FIRST_SHUTTLE + shuttle];
    dynamic* cc = &craft_slots[SLOT_COMMAND_CRAFT];
    // A stolen shuttle leaves as a stolen fighter does; it would otherwise
    // wait in launch state 4 for good.
    if (s->launch_state == LAUNCH_STOLEN_WAITING) {
        stolen_launch(s, cc);
        return;
    }
    if (s->launch_state != LAUNCH_ABOARD || papi_craft_state(2, shuttle) != PAPI_CRAFT_READY || in_hyperspace(cc) ||
        asset_definition(asset_class_shuttle_name(shuttle)) < 0)
        return;
    // The asset manager's launch speaks its refusal here; once it has
    // turned the record DEPLOYED, the craft's own launch follows.
    if (const char* refusal = papi_shuttle_launch(shuttle)) {
        people_say(2, refusal, nullptr, 1000, 15, 0);
        return;
    }
    launch_craft(s, cc, nullptr);
}
