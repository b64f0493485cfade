// What an object does when it gets where it was sent, and the point it
// turns away to after an attack pass.

#include <cstdio>

#include "vxflight/world/dyn_access.h"
#include "vxflight/ai/cargo.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/capture.h"
#include "vxflight/dynamics/dock.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_remove.h"
#include "vxflight/dynamics/dyn_status.h"
#include "vxflight/shell/keymap.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/hud/info.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/planet/planets.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/dynamics/probes.h"
#include "vxflight/world/region.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/score.h"
#include "vxflight/world/waypoint.h"

namespace {

bool in_world(const dynamic* o)
{
    return o && o->presence == PRESENCE_IN_WORLD;
}

bool is_person(const dynamic* o)
{
    return o->def && object_def_is_person(o->def);
}

void wayfollow(dynamic* obj)
{
    dynamic_set_target(obj, nullptr);
    obj->order = ORDER_NONE;
    obj->tactical = TACTICAL_WAYFOLLOW;
    if (!dynamic_is_immobile(obj))
        obj->manoeuvre = MANOEUVRE_FOLLOW;
}

// A recovering object takes its target aboard: a person back into the bay
// slot it came from, anything else with its cargo.
void recover(dynamic* obj)
{
    dynamic* t = obj->target;
    if (!t)
        return;
    if (is_person(t)) {
        dynamic* owner = t->owner;
        if (t->crew_index < 0 && owner && owner->bays) {
            for (int i = 0; i < owner->bay_count; ++i) {
                bay_slot& b = owner->bays[i];
                if (b.object != t)
                    continue;
                b.object = nullptr;
                const int turnaround = obj->def ? obj->def->service_time : 0;
                b.ready_timer = game_minute + mul_div(turnaround, 120 - obj->condition, 120000);
                b.state = 3;
                dynamic_vanish(t);
                dynamic_rtb(obj);
                return;
            }
        }
        dynamic_rtb(obj);
    } else {
        if (t->cargo_entries > 0 || (t->def && t->def->kind == 4))
            transfer_cargo(obj, t, 0, 0);
        if (obj->slot_index >= 0 && obj->order == ORDER_DOCK)
            return;
    }
    wayfollow(obj);
    script_signal_contact(t, obj);
    working_position = obj->position;
    // A pod taken with its cargo has vanished already.
    if (!dynamic_is_player_side(t) && t->presence == PRESENCE_IN_WORLD) {
        const int keep = ai_order_param(obj);
        if (keep == 0)
            dynamic_vanish(t);
        else if (keep != 1)
            dynamic_deactivate(t);
    }
}

region* nav_region_of(const dynamic* obj)
{
    const int i = obj->order_region;
    if (i < 0 || i >= region_count || !region_table)
        return nullptr;
    return &region_table[i];
}

// A leaving object goes on to its navigation region (placed at one of its
// route links when it has one), or, with none, vanishes or flees.
void leave_region(dynamic* obj)
{
    region* from = obj->region_ptr;
    // Seen leaving: a white flash.
    const region* shown = viewed_region ? viewed_region : player_object ? player_object->region_ptr : nullptr;
    if (from && shown == from) screen_flash_start(1);
    const char* where = from && from->display ? from->display : "";
    std::snprintf(probe_report_text, sizeof probe_report_text, "%s %s %s", info_object_label(obj),
                  msg_lookup("DYN_TAC_LEFT"), where);
    probe_report_event(4, from);
    region* to = nav_region_of(obj);
    if (!to) {
        if (obj->target)
            dynamic_vanish(obj);
        else
            dynamic_flee(obj, ORDER_LEAVE);
        return;
    }
    const vec3d position = obj->position;
    vec3d aim;
    mat3f_column(&obj->orientation.rotation, &aim, 0);
    vec3d_add_to(&aim, &position);
    change_region(obj, &position, &aim, from, to);
    if (dynamic* site = region_pick_site(obj, true, false))
        dynamic_set_position(obj, site->position);
    obj->order_region = -1;
    if (obj->script)
        script_step_navigation(obj);
    else
        obj->tactical = TACTICAL_TARGET_SEARCH;
}

// The site of a region that an object stands for, when it is one to jump
// through (not a planet or moon).
region_site* passage_site_of(region* r, const dynamic* j)
{
    if (!r || !r->sites) return nullptr;
    for (int i = 0; i < r->site_count; ++i)
        if (r->sites[i].object == j && !(r->sites[i].type >= 1 && r->sites[i].type <= 3)) return &r->sites[i];
    return nullptr;
}

// A gate, flux field or wormhole reached is jumped through; the object
// then heads for its next navigation object.
void jump_on(dynamic* obj, int order)
{
    dynamic* j = obj->next_nav ? obj->next_nav : obj->target;
    if (region_site* site = j ? passage_site_of(obj->region_ptr, j) : nullptr)
        jump_region(obj, site, nullptr);
    if (j && order == obj->order && j == obj->target) {
        obj->tactical = TACTICAL_HALT;
        dynamic_set_target(obj, nullptr);
    }
    obj->next_nav = nullptr;
    dynamic_next_nav_object(obj);
}

bool is_active(const dynamic* o)
{
    return o && (o->flags & OBJFLAG_DYNAMIC);
}

// A player craft whose crew may dock it is given the dock command for the
// object; true when it was.
bool command_dock(dynamic* craft, dynamic* at)
{
    craft_slot* slot = craft_slot_of(craft);
    if (!slot || !craft_crew_location_matches(craft)) return false;
    slot->selected_target = at;
    dock_command(craft);
    return true;
}

// Order 0 (dock, supply, return to base) at an active object: a player
// craft crewed to dock takes the dock command, anything else docks.
// Reaching anything else is a jump.
void dock_on_reach(dynamic* obj, dynamic* reached)
{
    if (!is_active(reached)) {
        jump_on(obj, ORDER_JUMP);
        return;
    }
    if (command_dock(obj, reached))
        dynamic_set_target(obj, nullptr);
    else
        dynamic_dock(obj, reached);
}

// A capturing craft reaching the derelict it was sent to board takes it
// over for its side and stays docked with it for 15 minutes before it
// heads home. False when the prize is not one to take.
bool capture_on_reach(dynamic* obj, dynamic* reached)
{
    if (reached != ai_order_target(obj) || reached != ai_station(obj) || !is_active(reached) ||
        !ai_derelict(reached) || reached->damage_timer != 0)
        return false;
    dynamic_capture(reached, obj);
    obj->dock_time = 900000;
    dynamic_dock(obj, reached);
    dynamic_rtb(obj);
    return true;
}

// A tug at its destination hands over what it tows (as its order
// parameter says: 1 lets go, 2 keeps it, anything else delivers it), then
// does what its order flag says.
void tow_delivered(dynamic* obj, dynamic* dest)
{
    if (dynamic* towed = obj->tractor_target) {
        const int param = ai_order_param(obj);
        if (param == 1) {
            towed->tractor_holder = nullptr;
            obj->tractor_target = nullptr;
        } else if (param != 2) {
            if (!shuttle_dock_tow_check(obj, dest)) return;
            if (is_active(dest)) {
                if (dynamic_can_transfer(obj, towed, dest)) award_capture_score(towed);
                towed->tractor_holder = nullptr;
                if (dynamic_is_player_unit(towed)) {
                    if (dynamic_is_player_unit(obj)) {
                        dynamic_halt(obj);
                        if (dynamic_is_command_craft(towed)) dynamic_dock(obj, towed);
                    }
                    command_dock(towed, dest);
                } else {
                    dynamic_dock(towed, dest);
                }
            }
            obj->tractor_target = nullptr;
        }
    }
    switch (ai_order_flag_low(obj)) {
    case 2:
        if (is_active(dest)) dynamic_dock(obj, dest);
        break;
    case 3:
        ai_leader(obj) = dest;
        ai_guarded(obj) = dest;
        dynamic_set_target(obj, dest);
        break;
    case 4:
        crew_ask_orders(obj);
        dynamic_halt(obj);
        break;
    case 1:
        dynamic_halt(obj);
        break;
    default:
        dynamic_rtb(obj);
        break;
    }
    obj->tow_destination = nullptr;
    obj->order_param = 0;
}

}  // namespace

void dynamic_on_reach(dynamic* obj, dynamic* reached)
{
    if (!reached)
        return;
    if (!in_world(reached) &&
        !(is_person(obj) && (reached->flags & OBJFLAG_DYNAMIC) && reached->def && reached->def->rebuild_minutes))
        return;
    int order = obj->order;
    if (reached == obj->next_nav)
        order = ORDER_JUMP;
    if (obj->order == ORDER_SWEEP && ai_order_param(obj) == 4) {
        dynamic* t = obj->target;
        if (t && (t->cargo_entries > 0 || (t->def && t->def->kind == OBJKIND_CARGO)))
            transfer_cargo(obj, t, CARGO_FIRST_CREW_KIND, CARGO_LAST_CREW_KIND);
        return;
    }
    switch (order) {
    case ORDER_CAPTURE:
        if (!capture_on_reach(obj, reached)) dock_on_reach(obj, reached);
        break;
    case ORDER_DOCK:
        dock_on_reach(obj, reached);
        break;
    case ORDER_JUMP:
        jump_on(obj, order);
        break;
    case ORDER_RECOVER:
        recover(obj);
        break;
    case ORDER_LEAVE:
        leave_region(obj);
        break;
    case ORDER_TOW:
        if (reached == obj->tow_destination) {
            tow_delivered(obj, reached);
        } else {
            if (obj->tractor_target && obj->tractor_target->tractor_holder &&
                obj->tractor_target->tractor_holder != obj)
                return;
            shields_down(obj);
            wayfollow(obj);
        }
        break;
    default:
        break;
    }
}

int dynamic_planet_entry(dynamic* obj, dynamic* site, double distance, waypoint_set* w)
{
    if (!obj || !site || !obj->def || obj->region_ptr != site->region_ptr ||
        distance - obj->radius - site->radius >= 45000.0)
        return 0;
    if (obj->order == ORDER_LEAVE) {
        dynamic_vanish(obj);
        return 1;
    }
    region* planet = info_object_child_region(site);
    if (!planet) return 0;
    craft_slot* slot = craft_slot_of(obj);
    if (slot) craft_slot_set_planet_site(slot, const_cast<region_site*>(info_object_site(site)));
    const double ceiling = obj->def->ceiling;
    vec3d entry{0.0, 0.0, ceiling};
    if (obj->target && obj->target->region_ptr == planet) entry = obj->target->position;
    if (w) {
        const int i = (w->executing + 1) & 0xFF;
        const int set = waypoint_set_index(w);
        if (i < WAYPOINTS_PER_SET && w->kind[i] != WAYPOINT_NONE && waypoint_goal_object(set, i) == planet)
            waypoint_position(set, &entry, obj, i);
    }
    vec3d aim = entry;
    aim.z = 0.99 * ceiling;
    entry.x += dyn_ai_rand() % 304 + 1066.8;
    entry.y += dyn_ai_rand() % 304 + 1066.8;
    entry.z = ceiling;
    if (slot) craft_set_planet_approach(obj, site);
    const char* label = info_object_label(obj);
    if (DebugLog) std::fprintf(DebugLog, "%s entered planet at:%08f,%08f,%08f\n", label, entry.x, entry.y, entry.z);
    change_region(obj, &entry, &aim, obj->region_ptr, planet);
    if (DebugLog)
        std::fprintf(DebugLog, "%s on planet at:%08f,%08f,%08f\n", label, obj->position.x, obj->position.y,
                     obj->position.z);
    if (obj->order == ORDER_ENTER_ATMOSPHERE) obj->order = ORDER_SAD;
    working_position = obj->position;
    vec3d down;
    vec3d_sub(&down, &aim, &entry);
    orientation_from_direction(&obj->orientation.rotation, down);
    vec3d f;
    mat3f_column(&obj->orientation.rotation, &f, 0);
    vec3d_scale(&obj->velocity, &f, 250.0f);
    obj->speed = 0.0f;
    ai_state_bits(obj) &= uint8_t(~STATE_MOVED);
    return 1;
}

void dynamic_pick_holding_point(dynamic* obj)
{
    float r = obj->radius + 100.0f;
    if (obj->target) {
        dynamic* n = dynamic_next_nav_object(obj);
        if (n)
            r += n->radius;
    }
    const int k = dyn_ai_rand() % 4 + 4;
    const float d = r * static_cast<float>(k);
    int32_t c = 0, s = 0;
    angle_sin_cos(&c, &s, static_cast<uint32_t>(dyn_ai_rand()) * 65536u);
    const float cf = static_cast<float>(c) / 1073741824.0f;
    const float sf = static_cast<float>(s) / 1073741824.0f;
    // A person following someone keeps the point its follow mode walks to.
    if (dynamic_is_person(obj) && ai_follow_mode(obj) != 0)
        return;
    const vec3d local{d, d * cf, d * sf};
    vec3d world;
    mat3f_transform(&world, &local, &obj->orientation.rotation);
    vec3d_add(&obj->hold_point, &working_vector_b, &world);
    if (region_is_surface(obj->region_ptr)) {
        double g = planet_ground_height(&obj->hold_point);
        if (g < 0.0)
            g = 0.0;
        if (obj->def && (obj->def->flags & 0x8)) {
            if (obj->hold_point.z < g + 45.72)
                obj->hold_point.z = g + 45.72;
        } else {
            obj->hold_point.z = g;
        }
    }
}
