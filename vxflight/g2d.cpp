#include "vxflight/g2d.h"

void g2d_flush_texture_cache()
{
}
