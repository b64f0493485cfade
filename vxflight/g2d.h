#pragma once
// 2-D drawing on the 3-D device.

// Frees the whole 2-D bitmap texture cache (window change, front end, start-up).
void g2d_flush_texture_cache();
