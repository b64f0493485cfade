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
// The effects release their device objects before a reset (the effect list
// sets it when it is first used).
extern void (*effects_release_device_objects)();
// The terrain engine's billboard buffer, released before a reset and made again after it.
extern void (*terrain_release_billboards)();
extern void (*terrain_restore_billboards)();
// The model panels' frame-sequence and video caches, emptied before the last
// renderer goes (the panels set it when they first fill a cache).
extern void (*models_release_panel_caches)();
