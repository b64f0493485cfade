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
