#include "vxflight/view/asteroid.h"

// No cells exist yet; only the clock is kept.
namespace {
uint32_t g_clock = 0;
}

void asteroid_cells_clock_reset()
{
    g_clock = 0;
}

void asteroid_cells_expire(uint32_t elapsed_ms, int /*forced*/)
{
    g_clock += elapsed_ms;
}

void asteroid_cells_forget_object(const object_header*) {}

void debris_clone_object(shot*) {}
