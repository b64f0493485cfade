/*
 * Wraps an SDL window that shows video frames and turns input into queued window messages.
 * show_full_screen must succeed before present can draw, since it makes the renderer. On the input
 * side, peek_remove calls pump, which drains SDL's one shared event queue, hands this window's
 * events to feed and passes the others on. feed translates them and post appends to the queue,
 * from which the caller takes a message and may give it to video_window_dispatch.
 */
#include "host/video/video_window.h"

#include <SDL.h>

#include <cstdio>

#include "host/win/keys.h"
#include "host/win/messages.h"
#include "host/win/video.h"

namespace hostvideo {

namespace {
intptr_t client_point(int x, int y)
{
    // Each coordinate is cut to 16 bits, x in the low half and y in the high half: (5, -1) gives
    // 0xFFFF0005. The masks keep a negative x from spilling into y.
    return static_cast<intptr_t>((static_cast<uint32_t>(x) & 0xFFFFu) | ((static_cast<uint32_t>(y) & 0xFFFFu) << 16));
}
}  // namespace

VideoWindow* VideoWindow::create(const char* title, VideoWindowProc proc)
{
    if (!host_video_init()) return nullptr;
    SDL_Window* w = SDL_CreateWindow(title ? title : "", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
    if (!w) {
        std::fprintf(stderr, "video: cannot make the player window: %s\n", SDL_GetError());
        return nullptr;
    }
    auto* v = new VideoWindow();
    v->title_ = title ? title : "";
    v->proc_ = proc;
    v->window_ = w;
    return v;
}

void VideoWindow::destroy(VideoWindow* window)
{
    delete window;
}

VideoWindow::~VideoWindow()
{
    // The texture belongs to the renderer and the renderer draws in the window, so they go in that
    // order.
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

bool VideoWindow::show_full_screen(int clip_width, int clip_height)
{
    // The window covers the desktop before it asks for full screen: without
    // a window manager to honour the request (a bare X server) the window
    // would keep the clip's size while the frames are drawn for the desktop.
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window_), &desktop) == 0 && desktop.w > 0 &&
        desktop.h > 0) {
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, 0, 0);
        SDL_SetWindowSize(window_, desktop.w, desktop.h);
    } else {
        SDL_SetWindowSize(window_, clip_width, clip_height);
    }
    SDL_ShowWindow(window_);
    // A refused full-screen request does not fail the call; it only leaves full_screen() false.
    // The result depends on the renderer alone.
    full_screen_ = SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w < 1 || h < 1) {
        // A display without modes (the offscreen driver): the clip's own size.
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, clip_width, clip_height);
        // Counted as full screen although the mode was just switched off, so full_screen() answers
        // true on such a display too.
        full_screen_ = true;
    }
    SDL_RaiseWindow(window_);
    // A renderer from an earlier call is kept, and with it the texture made for it.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        std::fprintf(stderr, "video: cannot draw in the player window: %s\n", SDL_GetError());
        return false;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    return true;
}

bool VideoWindow::present(const VideoFrame& frame)
{
    // SDL_UpdateTexture is given no buffer length, so a frame with fewer pixels than its size
    // claims must be turned away here.
    if (!renderer_ || frame.width < 1 || frame.height < 1 ||
        frame.pixels.size() < static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height))
        return false;
    // The texture is reused while the frame size stays the same. If making a new one fails,
    // texture_ is null and the next frame tries again.
    if (!texture_ || texture_w_ != frame.width || texture_h_ != frame.height) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, frame.width,
                                     frame.height);
        texture_w_ = frame.width;
        texture_h_ = frame.height;
        if (!texture_) return false;
    }
    SDL_UpdateTexture(texture_, nullptr, frame.pixels.data(), frame.width * 4);
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
    // Fit the frame in the window, keeping its shape.
    SDL_Rect dst{0, 0, out_w, out_h};
    // Cross-multiplying compares the two shapes without rounding, in 64 bits so that the products
    // fit. A 640x480 frame in a 1920x1080 window gives 921600 > 691200, so the width becomes 1440
    // with 240 black pixels at the left. A 640x272 frame takes the other branch: height 816, y
    // 132.
    if (int64_t(out_w) * frame.height > int64_t(out_h) * frame.width) {
        dst.w = static_cast<int>(int64_t(out_h) * frame.width / frame.height);
        dst.x = (out_w - dst.w) / 2;
    } else {
        dst.h = static_cast<int>(int64_t(out_w) * frame.height / frame.width);
        dst.y = (out_h - dst.h) / 2;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
    return true;
}

void VideoWindow::post(uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    queue_.push_back(VideoMsg{this, message, wparam, lparam});
}

void VideoWindow::feed(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        const KeyIdentity id = key_identity(e.key.keysym.scancode, numlock_on());
        // A key without a scan code produces no message.
        if (id.scan == 0) break;
        // The fourth key_lparam argument is true for a release and for an auto-repeated press,
        // false only for a first press.
        post(down ? WMSG_KEYDOWN : WMSG_KEYUP, static_cast<uintptr_t>(id.vk),
             key_lparam(id.scan, id.extended, false, !down || e.key.repeat, !down));
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        uint32_t message = 0;
        uintptr_t key = 0;
        switch (e.button.button) {
        case SDL_BUTTON_LEFT: message = down ? WMSG_LBUTTONDOWN : WMSG_LBUTTONUP; key = MOUSE_KEY_LEFT; break;
        case SDL_BUTTON_RIGHT: message = down ? WMSG_RBUTTONDOWN : WMSG_RBUTTONUP; key = MOUSE_KEY_RIGHT; break;
        case SDL_BUTTON_MIDDLE: message = down ? WMSG_MBUTTONDOWN : WMSG_MBUTTONUP; key = MOUSE_KEY_MIDDLE; break;
        default: break;
        }
        // Other buttons leave message at 0 and post nothing. The button's own key flag goes with a
        // press; a release carries 0.
        if (message) post(message, down ? key : 0, client_point(e.button.x, e.button.y));
        break;
    }
    case SDL_MOUSEMOTION: post(WMSG_MOUSEMOVE, 0, client_point(e.motion.x, e.motion.y)); break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            // The window stays open here: the flag is set for polling and the message queued, and
            // the flag is not cleared again.
            close_requested_ = true;
            post(WMSG_CLOSE, 0, 0);
        }
        break;
    case SDL_QUIT:
        // The program is asked to end (the session closing): the clip goes first.
        close_requested_ = true;
        post(WMSG_CLOSE, 0, 0);
        break;
    default: break;
    }
}

void VideoWindow::pump()
{
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    const Uint32 id = SDL_GetWindowID(window_);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Event types not listed keep target 0, which SDL gives to no window, so they go to
        // msg_feed_sdl_event.
        Uint32 target = 0;
        switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: target = e.key.windowID; break;
        case SDL_TEXTINPUT: target = e.text.windowID; break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: target = e.button.windowID; break;
        case SDL_MOUSEMOTION: target = e.motion.windowID; break;
        case SDL_WINDOWEVENT: target = e.window.windowID; break;
        case SDL_QUIT: target = id; break;
        default: break;
        }
        if (target == id)
            feed(e);
        else
            msg_feed_sdl_event(e);
    }
}

bool VideoWindow::peek_remove(VideoMsg* out)
{
    pump();
    if (queue_.empty()) return false;
    // A null out discards the message, which still counts as taken.
    if (out) *out = queue_.front();
    queue_.pop_front();
    ++messages_taken_;
    return true;
}

intptr_t video_window_dispatch(const VideoMsg& msg)
{
    if (!msg.window || !msg.window->proc()) return 0;
    return msg.window->proc()(msg.window, msg.message, msg.wparam, msg.lparam);
}

intptr_t video_window_default_proc(VideoWindow*, uint32_t, uintptr_t, intptr_t)
{
    return 0;
}

}  // namespace hostvideo
