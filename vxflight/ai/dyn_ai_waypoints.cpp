// Waypoint commands: what an object does at each waypoint of the route it
// flies, how long it waits there on a planet, how the route advances and
// ends, and the pilot asking for orders.

#include <cstdio>

#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "vxflight/ai/cargo.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/deploy.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/region.h"
#include "vxflight/world/waypoint.h"

namespace {

// The waypoint being flown to: the one after the last passed (-1 none yet).
int current(const waypoint_set* w)
{
    // executing at -1 gives waypoint 0, and at 3 it gives 4. The result can lie past the set, so
    // it is compared with WAYPOINTS_PER_SET before indexing.
    return (w->executing + 1) & 0xFF;
}

bool on_planet_surface(const waypoint_set* w, int i)
{
    return i < WAYPOINTS_PER_SET && region_is_surface(w->regions[i]);
}

const char* const beep[2] = {"BEEP01.WAV", nullptr};

dynamic* full_object(object_header* h)
{
    return h && (h->flags & OBJFLAG_DYNAMIC) ? static_cast<dynamic*>(h) : nullptr;
}

}  // namespace

// On false executing stays as it was, so the last waypoint remains the current one. REPEAT is
// tested first because such an entry needs no waypoint after it. With executing at 1, waypoints 2
// and 3 must both exist for the route to move on to 3.
bool route_next_waypoint(waypoint_set* w)
{
    if (!w) return false;
    const int i = current(w);
    if (i >= WAYPOINTS_PER_SET) return false;
    if (w->action[i] == WAYPOINT_REPEAT) {
        w->executing = -1;   // the route starts again at waypoint 0
        return true;
    }
    if (i + 1 >= WAYPOINTS_PER_SET || w->kind[i] == WAYPOINT_NONE || w->kind[i + 1] == WAYPOINT_NONE)
        return false;
    w->executing = int8_t(i);
    return true;
}

int waypoint_current_command(const waypoint_set* w)
{
    if (!w) return WAYPOINT_EMPTY;
    const int i = current(w);
    return i < WAYPOINTS_PER_SET ? int(w->action[i]) : int(WAYPOINT_EMPTY);
}

// Off a planet surface the wait is 0 for every command; that test also covers a route past its
// last slot.
int waypoint_wait_time(const waypoint_set* w)
{
    if (!w || !on_planet_surface(w, current(w))) return 0;
    const int code = waypoint_current_command(w);
    if (code >= 176 && code <= 199) return 300000;   // collect drone or vehicle 5-16
    if (code >= 216 && code <= 230) return 300000;   // collect, SAR, supply, extract
    switch (code) {
    case WAYPOINT_WAIT: case 212: case 213: case 214: case 215: case WAYPOINT_LAND:
        return 10000;
    default:
        return 0;
    }
}

void crew_ask_orders(dynamic* obj)
{
    if (!obj || obj->slot_index < 0) return;
    char tag[16] = "";
    tacops_craft_tag(obj->slot_index, tag, sizeof tag);
    char text[160];
    std::snprintf(text, sizeof text, "%s %s", tag, msg_lookup("DYN_TAC_ORDERS?"));
    people_say(0, text, nullptr, 1000, 15, 0);
}

// Returns 0 while the object stays with the command, 2 after a delivery (also when nobody may go
// out), and 1 when a collection was asked for or there is nothing to do here.
int waypoint_run_command(dynamic* obj, waypoint_set* w)
{
    if (!obj || !w) return 1;
    const int code = waypoint_current_command(w);
    // The codes map to an index from 0: 218 to 221 give 0 to 3, and 176 to 187 carry on with 4 to
    // 15. The vehicles follow the same pattern with 222 to 225 and 188 to 199.
    if (code >= 176 && code <= 187) {
        shuttle_retrieve_drone(obj, code - 172);
        return 1;
    }
    if (code >= 188 && code <= 199) {
        shuttle_retrieve_atv(obj, code - 184);
        return 1;
    }
    if (code >= 218 && code <= 221) {
        shuttle_retrieve_drone(obj, code - 218);
        return 1;
    }
    if (code >= 222 && code <= 225) {
        shuttle_retrieve_atv(obj, code - 222);
        return 1;
    }
    switch (code) {
    case WAYPOINT_WAIT:
        // Asked at minute 10, the timer becomes 11 and the crew asks again at minute 12, not on
        // each call.
        if (w->wait_timer < game_minute) {
            w->wait_timer = game_minute + 1;
            crew_ask_orders(obj);
        }
        return 0;
    case 212:
        craft_unload_cargo_pod(obj);
        return 2;
    case 213:
        // The team goes out one by one in DEPLOY TEAM; with nobody who may
        // go out here the delivery is done.
        if (craft_team_member(obj, false) < 0) return 2;
        ai_set_deploy_timer(obj, 500);
        obj->tactical = TACTICAL_DEPLOY_TEAM;
        return 0;
    case WAYPOINT_DELIVER_DRONE:
        shuttle_deploy_drone(obj);
        return 2;
    case WAYPOINT_DELIVER_ATV:
        shuttle_deploy_atv(obj);
        return 2;
    case 237:
        obj->tactical = TACTICAL_HALT;
        [[fallthrough]];
    case WAYPOINT_LAND:
        obj->speed = 0.0f;
        vec3d_scale_by(&obj->velocity, 0.5f);
        return 0;
    default:
        return 1;
    }
}

// Returns 2 for a new waypoint, 1 when the route is back at entry or its end was handled here, and
// 0 when the player's route has ended. The comparison with entry lets a caller stop going round a
// repeating route. A null route counts as ended.
int dynamic_next_waypoint(dynamic* obj, waypoint_set*& w, int entry)
{
    if (route_next_waypoint(w)) {
        const int i = current(w);
        obj->target = w->kind[i] == WAYPOINT_OBJECT ? full_object(w->targets[i]) : nullptr;
        object_moved(obj);
        return w->executing == entry ? 1 : 2;
    }
    if (obj == player_object) {
        craft_slot* slot = craft_slot_of(obj);
        const CrewMember* commander = papi ? papi_crew_slot(papi, 0) : nullptr;
        // The command craft is halted unless the crew member in slot 0 is at location 3; in the
        // other cases only the autopilot goes off.
        if (obj->slot_index != SLOT_COMMAND_CRAFT || (commander && commander->GetLocationId() == 3)) {
            people_say(0, msg_lookup("SYS_NO_WAYPOINTS_AP"), beep, 750, 15, 0);
            if (slot) slot->autopilot = 0;
        } else {
            people_say(0, msg_lookup("SYS_NO_WAYPOINTS"), beep, 750, 15, 0);
            dynamic_halt(obj);
        }
        return 0;
    }
    if (!(dynamic_is_person(obj) && obj->crew_index >= 0)) {
        dynamic_rtb(obj);
        if (obj->slot_index >= 0) dyn_ai_pilot_say(obj->slot_index, "PILOT_RTB1");
        return 1;
    }
    obj->flags ^= OBJFLAG_EVACUATE;
    dynamic_halt(obj);
    return 1;
}
