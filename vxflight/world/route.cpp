#include "vxflight/world/route.h"

dynamic* route_next_hop_object(dynamic*, region*, region*)
{
    return nullptr;
}

dynamic* route_nearest_base(dynamic*, int, int, int)
{
    return nullptr;
}
