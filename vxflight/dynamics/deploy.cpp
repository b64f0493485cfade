/*
 * Puts objects, vehicles, drones and crew people down on a planet surface and takes them back
 * aboard a shuttle. The shuttle functions turn the object into a shuttle number, look up that
 * shuttle's record under papi, test what it carries and answer the player with a short message.
 * Each carried thing has two sides, its record under papi and its object in the world, and the
 * functions here change both. Marines go through crew_person_launch, which makes the person, and
 * then dynamic_place_on_ground, which finds the height to stand at. Deployed drones are remembered
 * in the command craft's slot, where the retrieval looks for them.
 */
#include "vxflight/dynamics/deploy.h"

#include <cmath>
#include <cstdio>

#include "player_assets/assetclass.h"
#include "player_assets/crewmember.h"
#include "player_assets/gamedata.h"
#include "player_assets/papi.h"
#include "player_assets/papi_craft.h"
#include "player_assets/papi_crew.h"
#include "terrain/pte.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/capture.h"
#include "vxflight/dynamics/crash.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_launch.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_status.h"
#include "vxflight/dynamics/hull.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/hud/info.h"
#include "vxflight/hud/radar.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

void dynamic_place_in_zone(dynamic* obj, region* r, const char* zone, float a, float b, int feet, int heading)
{
    if (!obj || !r || !r->key || !zone)
        return;
    // Set before the zone is looked up, so it stays set even when the planet has no such zone and
    // nothing is moved.
    pte_refresh_objects = 1;
    double half = 0.0;
    const Pte2Mzone* z = pte_find_mzone(r->key, zone, &half);
    if (!z)
        return;
    // Cells are 204800 units wide and the planet's centre is the origin. Column 0 lies at x = half
    // - b and each further column lowers x, while each further row raises y. The height goes from
    // feet to metres, so 1000 feet gives z = 304.8.
    const vec3d position{half - double(z->xCell) * 204800.0 - b, double(z->zCell) * 204800.0 - half + a,
                         double(feet) * 0.3048};
    // The cast keeps the low 16 bits, so headings wrap around a full turn: 16384 is a quarter turn
    // and aims along +y, and -16384 becomes 49152, three quarters of a turn, along -y. The aim
    // point has the object's own z, which keeps the facing level.
    const double angle = double(uint16_t(heading)) * (2.0 * M_PI / 65536.0);
    const vec3d aim{position.x + 1000.0 * std::cos(angle), position.y + 1000.0 * std::sin(angle), position.z};
    dynamic_place_facing(obj, &position, &aim);
    dynamic_halt(obj);
    obj->target = nullptr;
    object_moved(obj);
    obj->order_object = nullptr;
    const bool flying = obj->def && (obj->def->flags & OBJDEF_FREE_FLYING);
    // Read after dynamic_place_facing, so the velocities below follow the new heading and not the
    // one the object had before.
    const vec3d nose = dynamic_axis(obj, 0);
    const float cruise = obj->def ? float(obj->def->vcrs) : 0.0f;
    if (!flying) vec3d_scale(&obj->velocity, &nose, cruise);
    obj->object_flags |= OBJBIT_COLLIDABLE;
    obj->inherited_flags = uint8_t(obj->inherited_flags & ~1u);
    obj->inherited_zone = 0;
    obj->contact_flag = 1;
    if (feet == 0 || !flying) return;
    // A flying definition patrols the air at the height it was put at.
    vec3d_scale(&obj->velocity, &nose, cruise);
    // Only a free-flying definition placed above height 0 gets here. The search order, the
    // tactical state and the patrol path replace the state of a placed ground object, which is why
    // contact_flag, set above for every object, is cleared again.
    obj->order = ORDER_SAD;
    obj->order_region = -1;   // any region
    obj->tactical = TACTICAL_TARGET_SEARCH;
    vec3d point;
    dynamic_make_patrol_path(obj, &point);
    obj->contact_flag = 0;
    // The patrol height is kept as a whole number and the fraction is dropped: 1000 feet is 304.8
    // and is stored as 304.
    obj->inherited_zone = int32_t(position.z);
}

// The team code each crew member was last deployed under, indexed by crew slot.
// craft_deploy_marines writes it, and only for slots below MARINE_TEAM_SLOTS.
uint8_t marine_team[MARINE_TEAM_SLOTS] = {};

namespace {

// The shuttle number of one of the player's shuttles, -1 for anything else.
int shuttle_number(const dynamic* obj)
{
    const int slot = obj ? obj->slot_index : -1;
    return slot >= SLOT_FIRST_SHUTTLE && slot <= SLOT_LAST_SHUTTLE ? slot - SLOT_FIRST_SHUTTLE : -1;
}

// Accepts the -1 of shuttle_number and gives null for it, so callers can chain the two and test
// just the pointer. A non-null result also means that papi is set, which the callers rely on when
// they read papi afterwards.
ShuttleRecord* shuttle_record_of(int n)
{
    return papi && n >= 0 && n < CRAFT_RECORDS ? &papi->shuttles[n] : nullptr;
}

// The flag has to be tested before the cast: a header without OBJFLAG_DYNAMIC is not a dynamic,
// and reading it as one would go past its real type. Null passes through as null.
dynamic* as_dynamic(object_header* h)
{
    return h && (h->flags & OBJFLAG_DYNAMIC) ? static_cast<dynamic*>(h) : nullptr;
}

// Every refusal and report of the deployments: speaker 0, 1,000 ms, colour 15.
void say(const char* text)
{
    transit_say(0, text, nullptr, 1000);
}

// "SC-<n> <text>" for shuttle index n.
void say_shuttle(int n, const char* key)
{
    char text[256];
    std::snprintf(text, sizeof text, "SC-%d %s", n + 1, msg_lookup(key));
    say(text);
}

// "<TRANSIT_DRONE> <unit> <state text>".
void say_drone_state(int unit, const char* key)
{
    char text[256];
    std::snprintf(text, sizeof text, "%s %d %s", msg_lookup("TRANSIT_DRONE"), unit + 1, msg_lookup(key));
    say(text);
}

}  // namespace

// Stands the object at (x, y) on the terrain or on whatever object lies there, facing along +x.
// The height is where a vertical segment meets the ground or that object, plus the model's base
// height. The result tells whether it really stands: on terrain it is true unless the object
// floats, and on another object it is true only when the two touch.
bool dynamic_place_on_ground(dynamic* obj, double x, double y)
{
    region* r = obj ? obj->region_ptr : nullptr;
    if (!r || !region_is_surface(r))
        return false;
    const vec3d probe{x, y, 1.0};
    double ground = 0.0;
    dynamic* under = as_dynamic(planet_surface_pick(r, &probe, &ground, 0.0));
    if (under == obj) under = nullptr;   // an object never stands on itself
    // The segment must start above whatever is hit. Over an object it runs from twice that
    // object's radius down to the same depth, so a radius of 10 gives 20 to -20; over bare terrain
    // one unit each way is used.
    const double h = under ? 2.0 * under->radius : 1.0;
    const vec3d top{x, y, h}, bottom{x, y, -h};
    double height = double(dynamic_model_base_height(obj)) + segment_hits_terrain(r, &top, &bottom, under);
    // Below height 0 with no object underneath, the thing is held at 0 and floats. With a base
    // height of 2 and a hit at -5 the sum is -3, so it is raised to 0, contact_flag is not set and
    // the result is false.
    const bool floating = !under && height < 0.0;
    if (floating) height = 0.0;
    const vec3d position{x, y, height};
    const vec3d aim{x + 1000.0, y, height};
    dynamic_place_facing(obj, &position, &aim);
    obj->inherited_flags = uint8_t(obj->inherited_flags | 1u);
    if (!floating) obj->contact_flag = 1;
    if (floating) obj->manoeuvre = MANOEUVRE_FLOATING;
    if (under) return dynamic_touches(obj, under);
    return !floating;
}

void shuttle_board_vehicle(dynamic* shuttle, int crew_slot)
{
    const int n = shuttle_number(shuttle);
    if (n >= 0) papi_crew_shuttle_to_other_craft(crew_slot, n);
}

void shuttle_leave_vehicle(dynamic* shuttle, int crew_slot)
{
    const int n = shuttle_number(shuttle);
    if (n >= 0) papi_crew_other_craft_to_shuttle(crew_slot, n);
}

// --- the ground vehicle --------------------------------------------------------------------

void shuttle_deploy_atv(dynamic* shuttle)
{
    if (!shuttle || !region_is_surface(shuttle->region_ptr)) {
        transit_say_key(0, "TRANSIT_ATV_SPACE_DEPLOY", nullptr, 1000);
        return;
    }
    const ShuttleRecord* s = shuttle_record_of(shuttle_number(shuttle));
    if (!s) return;
    // The refusal follows how far the checks got. It stays at "not on board" when the shuttle
    // carries no vehicle and becomes "not ready" once one is found, which also covers a launch
    // that fails. A successful launch returns before any message.
    const char* refusal = "TRANSIT_NOT_ON_BOARD";
    if (s->other_craft < CRAFT_RECORDS) {
        const int oc = s->other_craft;
        refusal = "TRANSIT_LAUNCH_NOT_READY";
        if (papi->other_craft[oc].state == CRAFT_READY) {
            if (launch_craft(&craft_slots[SLOT_FIRST_OTHER_CRAFT + oc], shuttle, nullptr)) {
                radar_cycle_target(2);
                return;
            }
        }
    }
    char text[256];
    std::snprintf(text, sizeof text, "OV %s", msg_lookup(refusal));
    say(text);
}

void shuttle_retrieve_atv(dynamic* shuttle, int craft)
{
    const int n = shuttle_number(shuttle);
    const ShuttleRecord* s = shuttle_record_of(n);
    if (!s) return;
    if (s->other_craft != CRAFT_CARRIES_NONE) {
        say_shuttle(n, "TRANSIT_ATV_DOCK_CONFLICT");
        return;
    }
    region* r = shuttle->region_ptr;
    // With -1 the lowest-numbered vehicle that is out in the world in the shuttle's region is
    // taken. If there is none, craft stays -1, v below becomes null and the player hears that the
    // vehicle is too far away.
    if (craft == -1) {
        const int count = asset_class_other_craft_count(papi_asset_class(papi));
        for (int oc = 0; oc < count && oc < CRAFT_RECORDS; ++oc) {
            const craft_slot& v = craft_slots[SLOT_FIRST_OTHER_CRAFT + oc];
            if (v.launch_state == LAUNCH_IN_WORLD && v.region_ptr == r) {
                craft = oc;
                break;
            }
        }
    }
    // A number given by the caller passes the same region and launch-state tests as one found by
    // the search, so a vehicle in another region or still aboard is refused.
    craft_slot* v = craft >= 0 && craft < CRAFT_RECORDS ? &craft_slots[SLOT_FIRST_OTHER_CRAFT + craft] : nullptr;
    if (!v || v->region_ptr != r || v->launch_state != LAUNCH_IN_WORLD) {
        say(msg_lookup("TRANSIT_ATV_DISTANT"));
        return;
    }
    transit_dock_complete(shuttle, v);
    char text[256];
    std::snprintf(text, sizeof text, "SC-%d %s %d", n + 1, msg_lookup("TRANSIT_RETRIEVED_ATV"), craft + 1);
    say(text);
}

// --- the drone -----------------------------------------------------------------------------

void shuttle_deploy_drone(dynamic* shuttle)
{
    if (!shuttle || !region_is_surface(shuttle->region_ptr)) {
        transit_say_key(0, "TRANSIT_DRONE_SPACE_DEPLOY", nullptr, 1000);
        return;
    }
    const int n = shuttle_number(shuttle);
    ShuttleRecord* s = shuttle_record_of(n);
    if (!s) return;
    if (!shuttle->contact_flag) {
        say("CANNOT DEPLOY DURING FLIGHT");
        return;
    }
    char text[256];
    if (s->unit >= CRAFT_RECORDS) {
        std::snprintf(text, sizeof text, "%s SC-%d", msg_lookup("TRANSIT_MISSING_DRONE"), n + 1);
        say(text);
        return;
    }
    // The unit number is copied before the record is changed below, so the messages and the
    // deployed table use the unit that was aboard when the call began.
    const int u = s->unit;
    switch (papi->units[u].state) {
    case CRAFT_DESTROYED: say_drone_state(u, "TRANSIT_DRONE_DESTROYED"); return;
    case CRAFT_OFFLINE: say_drone_state(u, "TRANSIT_DRONE_OFFLINE"); return;
    case CRAFT_DEPLOYED: say_drone_state(u, "TRANSIT_DRONE_DEPLOYED"); return;
    case CRAFT_READY: break;
    default: return;
    }
    // The object is made before the record changes. If the launch gives nothing, the function can
    // return with the shuttle's record as it was.
    dynamic* drone = as_dynamic(
        dynamic_launch(shuttle->region_ptr, LAUNCH_BEHIND, 0, nullptr, shuttle, 0, DRONE_MODEL, 1.0f, -1));
    if (!drone) {
        // The unit stays aboard and READY.
        say_drone_state(u, "TRANSIT_DRONE_NOT_MADE");
        return;
    }
    papi_shuttle_deploy_unit(n, info_region_entrance_id(shuttle->region_ptr));
    std::snprintf(text, sizeof text, "%s %d %s SC-%d", msg_lookup("TRANSIT_DRONE_DEPLOY1"), u + 1,
                  msg_lookup("TRANSIT_DRONE_DEPLOY2"), n + 1);
    say(text);
    // This entry is the link between the unit number and its object. shuttle_retrieve_drone finds
    // the drone only through it.
    craft_slots[SLOT_COMMAND_CRAFT].deployed[u] = drone;
    drone->tactical = TACTICAL_WALK_AHEAD;
    drone->order = ORDER_HOLD;
    if (drone->def) drone->def->base_height = -1.0f;
    drone->contact_flag = 1;
}

void shuttle_retrieve_drone(dynamic* shuttle, int unit)
{
    const int n = shuttle_number(shuttle);
    ShuttleRecord* s = shuttle_record_of(n);
    if (!s) return;
    if (s->unit != CRAFT_CARRIES_NONE) {
        say_shuttle(n, "TRANSIT_DRONE_DOCK_CONFLICT");
        return;
    }
    dynamic** table = craft_slots[SLOT_COMMAND_CRAFT].deployed;
    // With -1 the first table entry whose drone is in the shuttle's region is taken. If none
    // matches, unit stays -1 and the range check below turns it into the "distant" message.
    if (unit == -1)
        for (int u = 0; u < DEPLOYED_UNITS; ++u)
            if (table[u] && table[u]->region_ptr == shuttle->region_ptr) {
                unit = u;
                break;
            }
    dynamic* drone = unit >= 0 && unit < DEPLOYED_UNITS ? table[unit] : nullptr;
    if (!drone || drone->region_ptr != shuttle->region_ptr || papi->units[unit].state != CRAFT_DEPLOYED) {
        say(msg_lookup("TRANSIT_DRONE_DISTANT"));
        return;
    }
    // The record decides first. When it refuses the pick-up, the drone keeps its table entry and
    // stays in the world, so the retrieval can be tried again.
    if (papi_shuttle_pick_up_unit(unit, n) != 0) {
        say(msg_lookup("TRANSIT_DOCK_FAILED"));
        return;
    }
    // The entry is cleared before the object vanishes, so the table does not keep a pointer to a
    // drone that is gone.
    table[unit] = nullptr;
    dynamic_vanish(drone);
    char text[256];
    std::snprintf(text, sizeof text, "SC-%d %s %d", n + 1, msg_lookup("TRANSIT_RETRIEVED_DRONE"), unit + 1);
    say(text);
}

bool shuttle_drone_has_cargo(dynamic* shuttle)
{
    const ShuttleRecord* s = shuttle_record_of(shuttle_number(shuttle));
    if (!s || s->unit >= CRAFT_RECORDS) return false;
    for (int16_t c : papi->units[s->unit].count)
        if (c != 0) return true;
    return false;
}

// Besides reporting, this moves the drone's cargo into the shuttle, item by item and hold by hold.
// The first item that does not fit ends the whole transfer, even if a later hold has smaller ones;
// what was moved stays moved and the rest remains in the drone.
void shuttle_drone_report(dynamic* shuttle)
{
    const int n = shuttle_number(shuttle);
    ShuttleRecord* s = shuttle_record_of(n);
    if (!s || s->unit >= CRAFT_RECORDS) return;
    UnitRecord& unit = papi->units[s->unit];
    int free = papi_shuttle_cargo_free(n);
    char text[256];
    for (int h = 0; h < UNIT_HOLDS; ++h) {
        const int kind = unit.kind[h];
        if (kind < 0 || kind >= CRAFT_CARGO_KINDS) continue;   // an empty hold (9999)
        while (unit.count[h] > 0) {
            // The free space is read once and counted down here. With 5 free and three items of
            // size 2, two are moved (5, 3, 1), then 2 > 1 reports a full shuttle and one item
            // stays in its hold.
            const int size = item_kind_unit_size(kind);
            if (size > free) {
                std::snprintf(text, sizeof text, "SC-%d: %s", n + 1, msg_lookup("DYN_AI_FULL"));
                say(text);
                return;
            }
            free -= size;
            --unit.count[h];
            ++s->cargo[kind];
        }
    }
    std::snprintf(text, sizeof text, "SC-%d: %s", n + 1, msg_lookup("TRANSIT_DRONE_CARGO_LOADED"));
    say(text);
}

dynamic* crew_person_launch(region* r, dynamic* from, int crew_slot)
{
    shot* s = dynamic_launch(r, LAUNCH_AHEAD, 0, nullptr, from, 0, crew_model_name(crew_slot), 1.0f,
                             crew_slot);
    dynamic* person = as_dynamic(s);
    if (!person) return nullptr;
    // Slot -1 lies outside the player's craft slots, so tests by slot number do not take the
    // person for a craft. Who the person is comes from the crew slot given to the launch and from
    // the script code set below.
    person->slot_index = -1;
    dynamic_halt(person);
    vec3d_zero(&person->velocity);
    person->speed = 0.0f;
    dynamic_set_script_ids(person, 0, crew_person_code(crew_slot));
    return person;
}

// --- marines -------------------------------------------------------------------------------

void craft_deploy_marines(int team, dynamic* craft)
{
    craft_slot* k = craft ? craft_slot_of(craft) : nullptr;
    if (!k || !region_is_surface(k->region_ptr) || !papi) return;
    const int place = info_region_entrance_id(k->region_ptr);
    const vec3d a = dynamic_axis(k, 0);
    dynamic* leader = nullptr;
    int placed = 0;
    // Taken by reference because clearing the entry is what takes the member off the craft's crew
    // list. Empty entries, slot 0 and the marines that crew_slot_is_sforce_marine names are passed
    // over and stay listed.
    for (uint8_t& entry : k->crew) {
        const int slot = entry;
        if (slot == CREW_SET_EMPTY || slot == 0 || crew_slot_is_sforce_marine(slot)) continue;
        CrewMember* m = papi_crew_slot(papi, slot);
        // A member whose record cannot be moved to the planet is skipped before anything else
        // changes, so that entry stays aboard.
        if (!m || !papi_move_crew_to_location(papi, m, PAPI_LOC_PLANET)) continue;
        if (slot < MARINE_TEAM_SLOTS) marine_team[slot] = uint8_t(team);
        entry = CREW_SET_EMPTY;
        m->SetRegion(place);
        m->Assign(CREW_AWAY);
        dynamic* person = crew_person_launch(k->region_ptr, k, slot);
        if (!person) continue;
        const double spacing = 3.0 * person->radius;
        // People stand in rows of three, three of their radii apart: the fifth one (placed = 4)
        // gets column 1 of row 1. The count rises only for people really made, so a failed launch
        // leaves no gap.
        const double x = k->position.x + spacing * (placed % 3) - a.x * 2.0 * k->radius;
        const double y = k->position.y + spacing * (placed / 3) + a.y * 2.0 * k->radius;
        ++placed;
        dynamic_place_on_ground(person, x, y);
        // The first person made leads, and each later one is set to escort that leader.
        if (!leader)
            leader = person;
        else
            dynamic_set_escort(person, leader);
        if (person->manoeuvre != MANOEUVRE_FLOATING) person_select_best_weapon(person);
    }
}
