#include "vxflight/dynamics/dock.h"

bool dynamic_can_transfer(const dynamic*, const dynamic*)
{
    return false;
}
