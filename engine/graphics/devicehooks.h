#pragma once
// What the renderer's device cycle calls outside the graphics engine: the
// message pump and sleep while the device is lost, and the owners of device
// objects that do not survive a reset. A null hook does nothing; each
// subsystem sets its own when it starts.

#include <cstdint>

// Sleeps while the device is lost (host_sleep_ms; tests replace it).
extern void (*renderer_sleep_ms)(uint32_t ms);
// Pumps the window messages while the device is lost (the shell's pump).
extern int (*renderer_pump_messages)();
// The effects release their device objects before a reset.
extern void (*effects_release_device_objects)();
// The terrain engine's billboard buffer, released before a reset and made again after it.
extern void (*terrain_release_billboards)();
extern void (*terrain_restore_billboards)();
// The default font draws the renderer's lines: 2-D in screen pixels, 3-D in
// the current world and view space. Null until the texture fonts exist: the
// lines are then dropped.
extern void (*font_draw_line_2d)(float x1, float y1, float x2, float y2, uint32_t colour);
extern void (*font_draw_line_3d)(const float* a, const float* b, uint32_t colour);
