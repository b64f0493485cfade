#include "vxflight/planet/vxplanet.h"

void planet_init() {}

void planet_free() {}

void planet_texture_cache_clear() {}
