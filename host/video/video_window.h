#pragma once
// The player's window: hidden until the clip is shown, then full screen,
// drawing frames through SDL's 2-D renderer (software, no GL). It gathers the
// SDL events meant for it as window messages of its own queue (the codes of
// host/win/messages.h), for its owner's message loop; the player closing it
// marks a close request, which the graph takes as a user abort.

#include <cstdint>
#include <deque>
#include <string>

#include "host/video/clip.h"
#include "host/video/video_support.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace hostvideo {

class VideoWindow;

using VideoWindowProc = intptr_t (*)(VideoWindow* window, uint32_t message, uintptr_t wparam, intptr_t lparam);

struct VideoMsg {
    VideoWindow* window = nullptr;
    uint32_t message = 0;
    uintptr_t wparam = 0;
    intptr_t lparam = 0;
};

class VideoWindow {
public:
    // A hidden window of the given title at (0, 0), as small as the system
    // allows; its messages go to proc. Null when SDL video cannot start or
    // the window cannot be made.
    static VideoWindow* create(const char* title, VideoWindowProc proc);
    static void destroy(VideoWindow* window);   // null is allowed

    const std::string& title() const { return title_; }
    SDL_Window* sdl_window() const { return window_; }
    VideoWindowProc proc() const { return proc_; }

    // Shows the window over the whole display, or (on a display without
    // modes) at the clip's size; false when the window cannot be shown.
    bool show_full_screen(int clip_width, int clip_height);
    bool full_screen() const { return full_screen_; }
    // Draws a frame scaled to fit the window, black around it.
    bool present(const VideoFrame& frame);

    // Reads SDL's waiting events: those of this window become its messages,
    // the others go on to the game window's queue.
    void pump();
    // Takes the next message of this window (after pump); false when none.
    bool peek_remove(VideoMsg* out);
    // Turns one SDL event of this window into its messages (pump and tests).
    void feed(const SDL_Event& event);
    bool close_requested() const { return close_requested_; }
    int messages_taken() const { return messages_taken_; }

    ~VideoWindow();
    VideoWindow(const VideoWindow&) = delete;
    VideoWindow& operator=(const VideoWindow&) = delete;

private:
    VideoWindow() = default;
    void post(uint32_t message, uintptr_t wparam, intptr_t lparam);

    LiveObject live_;
    std::string title_;
    VideoWindowProc proc_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int texture_w_ = 0, texture_h_ = 0;
    bool full_screen_ = false;
    bool close_requested_ = false;
    int messages_taken_ = 0;
    std::deque<VideoMsg> queue_;
};

// Sends a message to its window's procedure; 0 without one.
intptr_t video_window_dispatch(const VideoMsg& msg);
// Default handling: nothing, answer 0 (closing is the owner's to do).
intptr_t video_window_default_proc(VideoWindow* window, uint32_t message, uintptr_t wparam, intptr_t lparam);

}  // namespace hostvideo
