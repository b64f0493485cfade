#include "vxflight/dynamics/dock.h"

bool dynamic_can_transfer(const dynamic*, const dynamic*)
{
    return false;
}

int dynamic_item_count(const dynamic*, int)
{
    return 0;
}
