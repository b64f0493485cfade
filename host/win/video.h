#pragma once
// Starting SDL's video and event parts once for the layer.

// Starts SDL video (and events) when not started; false when it cannot start.
bool host_video_init();
// True when a real display is there: SDL video can start and its driver is
// not the offscreen or dummy one.
bool host_display_present();
