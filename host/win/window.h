#pragma once
// The one game window over SDL2, in three modes, with the window messages
// the game's window procedure handles, delivered in the order and shapes
// that procedure expects (see messages.h).

#include <cstdint>

struct SDL_Window;

using WindowHandle = SDL_Window*;

// A window procedure: (window, message, first parameter, second parameter) -> result.
using WindowProc = intptr_t (*)(WindowHandle, uint32_t, uintptr_t, intptr_t);

// Window modes as the game numbers them.
enum WindowMode : int {
    WINDOW_FULL_SCREEN = 0, // the whole display at the given size
    WINDOW_POPUP = 1,       // borderless, over the desktop, topmost
    WINDOW_FRAMED = 2,      // caption, system menu and minimise box; not resizable
};

// Called right before the window is made, after the layer's own OpenGL
// attributes (double buffer, 24-bit depth, 8-bit stencil) are set: the GL
// device sets what the pixel format of the window must have. Null: none.
using WindowCreateHook = void (*)();
void window_set_create_hook(WindowCreateHook hook);

// Creates the window (with OpenGL, for the renderer) of the given client size
// at (x, y) of the desktop, hidden; the procedure gets the create message
// before this returns. Null when SDL or the window cannot be made.
WindowHandle window_create(const char* title, int x, int y, int client_width, int client_height,
                           int mode, WindowProc proc);
// Destroys the window; the procedure gets the destroy message first.
void window_destroy(WindowHandle window);
// Shows the window (show_command 0 hides it).
void window_show(WindowHandle window, int show_command);

// The game window, null when there is none.
WindowHandle window_current();
SDL_Window* win_sdl_window();
WindowProc window_procedure();

void window_set_title(WindowHandle window, const char* title);
// True when the window takes the player's input: it has the focus; on a
// display that never reports focus (the offscreen driver) while it is shown
// and not minimised, unless it lost the focus.
bool window_is_active(WindowHandle window);
bool window_is_minimised(WindowHandle window);

// Client size in pixels (0, 0 without a window).
void window_client_size(WindowHandle window, int* width, int* height);
// Outer rectangle on the desktop (left, top, right, bottom; right and bottom exclusive).
void window_outer_rect(WindowHandle window, int* left, int* top, int* right, int* bottom);
// Sets the client size, keeping the window's place.
void window_set_client_size(WindowHandle window, int width, int height);
void window_set_topmost(WindowHandle window, bool topmost);
// Brings the window to the top of the desktop (best effort).
void window_raise(WindowHandle window);
// Full screen on or off at a display size; false when the display refuses it.
bool window_set_full_screen(WindowHandle window, bool on, int width, int height);
// Asks for a repaint; the game repaints every frame, so nothing happens here.
void window_invalidate(WindowHandle window);

// Moves the pointer to a client position.
void window_warp_pointer(WindowHandle window, int x, int y);
// Shows or hides the system pointer over the game's windows.
void system_cursor_show(bool show);

// The desktop's display mode. The offscreen driver lists a single 0x0 mode;
// then the desktop is taken as 1024 x 768.
void display_desktop_size(int* width, int* height);
// The desktop's usable area (without panels), same fall-back.
void display_work_area(int* left, int* top, int* width, int* height);

// Frame sizes of a window of this mode: the border width and height on each
// side and the caption height. SDL leaves the frame to the window manager, so
// these are 0 until the window exists and its borders are known.
void window_frame_metrics(WindowHandle window, int* border_width, int* border_height, int* caption_height);

// --- layer state used by the message translation -------------------------
void window_note_focus(bool gained);
void window_note_minimised(bool minimised);
void window_note_shown(bool shown);
