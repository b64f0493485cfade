#include "vxflight/planet/vxpte2.h"

uint32_t surface_object_flags(const surface_object_record*)
{
    return 0;
}

void surface_object_set_flags(surface_object_record*, uint32_t) {}

void surface_object_count_down(surface_object_record*, int) {}

double surface_object_ground_height(const surface_object_record*)
{
    return 0.0;
}

void dynamic_touch_surface_records(dynamic*) {}
void surface_record_touch(surface_object_record*) {}

const char* pte_region_label_at(const vec3d*, char, const Pte2Planet*)
{
    return "NONE";
}

const char* pte_zone_name_at(const vec3d*, const Pte2Planet*)
{
    return "NONE";
}

const char* pte_site_name_at(const vec3d*, const Pte2Planet*)
{
    return "NONE";
}
