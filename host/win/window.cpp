// The game window over SDL2.
#include "host/win/window.h"

#include <SDL.h>

#include <cstdio>

#include "host/win/keys.h"
#include "host/win/messages.h"
#include "host/win/video.h"

namespace {

// What the layer knows of its one window. window_show() and the window_note_ functions keep shown,
// minimised and the focus fields up to date, and window_is_active() answers from them without
// asking SDL. A default-constructed value stands for no window.
struct WindowState {
    SDL_Window* sdl = nullptr;
    WindowProc proc = nullptr;
    int mode = WINDOW_FRAMED;
    bool shown = false;
    bool minimised = false;
    bool focus_known = false; // a focus event arrived from the display
    bool focused = false;
};

WindowState g_win;
WindowCreateHook g_create_hook = nullptr;

constexpr int kFallbackDesktopWidth = 1024;
constexpr int kFallbackDesktopHeight = 768;

}  // namespace

// The hook is held apart from g_win, so it survives window_destroy() and runs again for the next
// window.
void window_set_create_hook(WindowCreateHook hook)
{
    g_create_hook = hook;
}

WindowHandle window_create(const char* title, int x, int y, int client_width, int client_height,
                           int mode, WindowProc proc)
{
    if (!host_video_init()) return nullptr;
    // SDL reads the GL attributes when it makes the window, so they must be set before
    // SDL_CreateWindow. The hook runs after these three and can therefore override them.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    if (g_create_hook) g_create_hook();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (mode == WINDOW_POPUP) flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP;
    if (mode == WINDOW_FULL_SCREEN) flags |= SDL_WINDOW_FULLSCREEN;
    SDL_Window* w = SDL_CreateWindow(title ? title : "", x, y, client_width > 0 ? client_width : 1,
                                     client_height > 0 ? client_height : 1, flags);
    if (!w) {
        std::fprintf(stderr, "window: cannot create the window: %s\n", SDL_GetError());
        return nullptr;
    }
    // Making a GL window loads the driver; keep it loaded to the end.
    host_video_pin_gl_driver();
    // The state is filled before the create message goes out, so a procedure that calls
    // window_current() while handling it already finds the new window. Starting from a fresh
    // WindowState also forgets the focus reported for an earlier window.
    g_win = WindowState{};
    g_win.sdl = w;
    g_win.proc = proc;
    g_win.mode = mode;
    // A keyboard grab belongs to a window, so swallowing that is already on has to be applied to
    // the new one here.
    if (keyboard_hook_swallowing()) SDL_SetWindowKeyboardGrab(w, SDL_TRUE);
    if (proc) proc(w, WMSG_CREATE, 0, 0);
    return w;
}

void window_destroy(WindowHandle window)
{
    if (!window || window != g_win.sdl) return;
    // The procedure runs while the handle is still valid. It may change g_win on the way, so the
    // window is compared again before it is destroyed and the state cleared.
    if (g_win.proc) g_win.proc(window, WMSG_DESTROY, 0, 0);
    if (g_win.sdl == window) {
        SDL_DestroyWindow(window);
        g_win = WindowState{};
    }
}

void window_show(WindowHandle window, int show_command)
{
    if (!window) return;
    if (show_command == 0) {
        SDL_HideWindow(window);
        g_win.shown = false;
    } else {
        SDL_ShowWindow(window);
        g_win.shown = true;
        // Showing clears the minimised mark at once, so window_is_active() need not wait for an
        // event to report it.
        g_win.minimised = false;
    }
}

WindowHandle window_current()
{
    return g_win.sdl;
}

SDL_Window* win_sdl_window()
{
    return g_win.sdl;
}

WindowProc window_procedure()
{
    return g_win.proc;
}

void window_set_title(WindowHandle window, const char* title)
{
    if (window) SDL_SetWindowTitle(window, title ? title : "");
}

bool window_is_active(WindowHandle window)
{
    if (!window || window != g_win.sdl) return false;
    if (!g_win.shown || g_win.minimised) return false;
    // A reported focus decides once there has been one; until then a shown, unminimised window
    // counts as active.
    if (g_win.focus_known) return g_win.focused;
    return true;
}

bool window_is_minimised(WindowHandle window)
{
    return window && window == g_win.sdl && g_win.minimised;
}

// The outputs start at 0 and null pointers are skipped, as in the other size getters, so a caller
// may ask for one value alone.
void window_client_size(WindowHandle window, int* width, int* height)
{
    int w = 0, h = 0;
    if (window) SDL_GetWindowSize(window, &w, &h);
    if (width) *width = w;
    if (height) *height = h;
}

void window_frame_metrics(WindowHandle window, int* border_width, int* border_height, int* caption_height)
{
    int top = 0, left = 0, bottom = 0, right = 0;
    if (window && SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) {
        top = left = bottom = right = 0;
    }
    if (border_width) *border_width = left;
    if (border_height) *border_height = bottom;
    // The top border includes the caption, so the bottom border's height is taken off: top 30 and
    // bottom 4 give a caption of 26.
    if (caption_height) *caption_height = top > bottom ? top - bottom : 0;
}

void window_outer_rect(WindowHandle window, int* left, int* top, int* right, int* bottom)
{
    int x = 0, y = 0, w = 0, h = 0;
    int bt = 0, bl = 0, bb = 0, br = 0;
    if (window) {
        SDL_GetWindowPosition(window, &x, &y);
        SDL_GetWindowSize(window, &w, &h);
        if (SDL_GetWindowBordersSize(window, &bt, &bl, &bb, &br) != 0) bt = bl = bb = br = 0;
    }
    // SDL's position is that of the client area, so the borders are added outwards. A 640 x 480
    // client at (100, 100) with borders of 4 and a top of 30 gives 96, 70, 744, 584.
    if (left) *left = x - bl;
    if (top) *top = y - bt;
    if (right) *right = x + w + br;
    if (bottom) *bottom = y + h + bb;
}

void window_set_client_size(WindowHandle window, int width, int height)
{
    if (window && width > 0 && height > 0) SDL_SetWindowSize(window, width, height);
}

void window_set_topmost(WindowHandle window, bool topmost)
{
    if (window) SDL_SetWindowAlwaysOnTop(window, topmost ? SDL_TRUE : SDL_FALSE);
}

void window_raise(WindowHandle window)
{
    if (window && g_win.shown) SDL_RaiseWindow(window);
}

bool window_set_full_screen(WindowHandle window, bool on, int width, int height)
{
    if (!window) return false;
    if (!on) return SDL_SetWindowFullscreen(window, 0) == 0;
    // Format and refresh rate stay 0, which leaves their choice to SDL. The mode must be set
    // before the switch to full screen below, which uses it.
    SDL_DisplayMode want{};
    want.w = width;
    want.h = height;
    SDL_DisplayMode got{};
    const int display = SDL_GetWindowDisplayIndex(window);
    if (SDL_GetClosestDisplayMode(display < 0 ? 0 : display, &want, &got)) {
        SDL_SetWindowDisplayMode(window, &got);
    } else {
        // Drivers without a mode list (offscreen): the window takes the size.
        SDL_SetWindowSize(window, width, height);
    }
    return SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0;
}

void window_invalidate(WindowHandle)
{
}

void window_warp_pointer(WindowHandle window, int x, int y)
{
    if (window) SDL_WarpMouseInWindow(window, x, y);
}

void system_cursor_show(bool show)
{
    // Unlike the display queries below, this does not start SDL video; without it the call does
    // nothing.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void display_desktop_size(int* width, int* height)
{
    int w = 0, h = 0;
    SDL_DisplayMode mode{};
    if (host_video_init() && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        w = mode.w;
        h = mode.h;
    }
    // This also covers video that cannot start, as w and h are then still 0; callers get a
    // positive size either way.
    if (w <= 0 || h <= 0) {
        w = kFallbackDesktopWidth;
        h = kFallbackDesktopHeight;
    }
    if (width) *width = w;
    if (height) *height = h;
}

void display_work_area(int* left, int* top, int* width, int* height)
{
    SDL_Rect r{0, 0, 0, 0};
    if (!host_video_init() || SDL_GetDisplayUsableBounds(0, &r) != 0 || r.w <= 0 || r.h <= 0) {
        r.x = r.y = 0;
        display_desktop_size(&r.w, &r.h);
    }
    if (left) *left = r.x;
    if (top) *top = r.y;
    if (width) *width = r.w;
    if (height) *height = r.h;
}

void window_note_focus(bool gained)
{
    // Once set, this stays set until g_win is reset, so from the first report on
    // window_is_active() follows the focus.
    g_win.focus_known = true;
    g_win.focused = gained;
}

void window_note_minimised(bool minimised)
{
    g_win.minimised = minimised;
}

void window_note_shown(bool shown)
{
    g_win.shown = shown;
}
