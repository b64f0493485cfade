/*
 * Fills the person map with 255 on init and answers the waypoint queries without any stored
 * routes: no set, goal or target is ever found, and a waypoint's position is the asking object's
 * own position.
 */
#include "vxflight/world/waypoint.h"

uint8_t crew_person_map[CREW_PERSON_MAP_SIZE];

void waypoint_forget_object(const object_header*) {}

void waypoint_init_all()
{
    for (uint8_t& e : crew_person_map)
        e = 255;
}

void waypoint_action_lists_init() {}

void dynamic_clear_waypoints(dynamic*) {}

// --- the waypoint queries the HUD reads, until the waypoint sets exist -------

#include "vxflight/world/dynamic.h"

waypoint_set* waypoint_set_of(dynamic*) { return nullptr; }

vec3d* waypoint_position(waypoint_set*, vec3d* result, dynamic* obj, int)
{
    *result = obj->position;
    return result;
}

region* waypoint_goal_object(waypoint_set*, int) { return nullptr; }

dynamic* waypoint_target_object(waypoint_set*, int) { return nullptr; }
