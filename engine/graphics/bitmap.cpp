#include "engine/graphics/bitmap.h"

// No bitmap is cached yet: only the use stamp is kept.
namespace {
uint32_t g_stamp = 0;
}

void bitmap_reset_stamp()
{
    g_stamp = 0;
}

void bitmap_purge(uint32_t elapsed, int /*forced*/)
{
    g_stamp += elapsed;
}

void bitmap_free_all() {}

uint32_t bitmap_stamp()
{
    return g_stamp;
}
