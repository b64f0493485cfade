#pragma once
// Starting SDL's video and event parts once for the layer.

// Starts SDL video (and events) when not started; false when it cannot start.
bool host_video_init();
// True when a real display is there: SDL video can start and its driver is
// not the offscreen or dummy one.
bool host_display_present();
// Keeps the GL driver's modules mapped until the process ends, even when the
// window system unloads them (the last GL window destroyed, or the display
// terminated at exit): what the drivers keep then stays nameable for the leak
// checker, and their thread-local blocks stay valid. Call it once a GL window
// or context exists; calling it again is harmless.
void host_video_pin_gl_driver();
