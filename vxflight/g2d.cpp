#include "vxflight/g2d.h"

// Nothing is drawn in 2-D yet: the primitives accept their calls and draw
// nothing.

int32_t screen_flash_level = 0;

void g2d_flush_texture_cache() {}

void g2d_queue_clear() {}

void g2d_end() {}

void g2d_fill_rect(int, int, int, int, uint32_t) {}

void g2d_fill_chamfered_rect(int, int, int, int, int, uint32_t) {}

void g2d_text(const char*, int, int, int, int, int, int) {}

void g2d_shutdown() {}
