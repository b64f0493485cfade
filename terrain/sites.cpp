// The site table: the scene objects near a point, and the scenes' ground
// stamped into the tile map.
#include "terrain/pte2.h"

// Until the site table is built no site is found and nothing is stamped.
int pte2SitesNear(int, double, double, float, int)
{
    return -1;
}
