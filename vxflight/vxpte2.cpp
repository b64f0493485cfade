/*
 * Answers every flag query with 0 and drops every write.
 */
#include "vxflight/vxpte2.h"

uint32_t surface_object_flags(const surface_object_record*)
{
    return 0;
}

void surface_object_set_flags(surface_object_record*, uint32_t) {}
