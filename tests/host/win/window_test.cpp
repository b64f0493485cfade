/*
 * Runs real SDL windows under the offscreen driver, from creation through resizing and activation
 * to destruction. Window events go in through msg_feed_sdl_event, wait in the message queue, and
 * reach the window's procedure when pump_all dispatches them. A recording procedure notes what
 * arrives, so the tests can check the first and last message. Other tests check the desktop size
 * and the SDL flags of each window mode.
 */
#include "host/win/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "host/win/keys.h"
#include "host/win/messages.h"

namespace {

// Messages in order of arrival; it outlives a test, so it is cleared before each stretch that is
// checked.
std::vector<uint32_t> g_seen;

// Notes the message, then passes it on. Without the default handling, the close request would not
// destroy the window.
intptr_t recording_proc(WindowHandle w, uint32_t message, uintptr_t wp, intptr_t lp)
{
    g_seen.push_back(message);
    return window_default_proc(w, message, wp, lp);
}

void window_event(Uint8 ev)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = ev;
    msg_feed_sdl_event(e);
}

// Runs until the queue is empty, so messages queued while another is being dispatched are handled
// too.
void pump_all()
{
    WinMsg m;
    while (msg_peek_remove(&m)) msg_dispatch(m);
}

// Under the offscreen driver: the window is made with the create message,
// counts as active while shown (the driver never gives it the focus), and a
// close request destroys it through the default handling.
TEST(GameWindow, LifeUnderTheOffscreenDriver)
{
    g_seen.clear();
    msg_queue_clear();
    WindowHandle w = window_create("Window Test", 0, 0, 640, 480, WINDOW_FRAMED, recording_proc);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(win_sdl_window(), w);
    EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_OPENGL);
    ASSERT_FALSE(g_seen.empty());
    // Nothing has been pumped yet, so the create message must reach the procedure during
    // window_create itself.
    EXPECT_EQ(g_seen.front(), WMSG_CREATE);

    int cw = 0, ch = 0;
    window_client_size(w, &cw, &ch);
    EXPECT_EQ(cw, 640);
    EXPECT_EQ(ch, 480);
    window_set_client_size(w, 800, 600);
    window_client_size(w, &cw, &ch);
    EXPECT_EQ(cw, 800);
    EXPECT_EQ(ch, 600);

    EXPECT_FALSE(window_is_active(w));   // hidden
    window_show(w, 1);
    EXPECT_TRUE(window_is_active(w));
    // The active state is checked right after each event without pumping, so it has to change when
    // the event is fed, not when its message is dispatched.
    window_event(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_FALSE(window_is_active(w));
    window_event(SDL_WINDOWEVENT_RESTORED);
    EXPECT_TRUE(window_is_active(w));
    window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_FALSE(window_is_active(w));
    window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(window_is_active(w));

    keyboard_hook_install(true);   // the grab applies to the window that exists
    keyboard_hook_remove();

    // Starts a fresh record, so that the last entry below belongs to the close.
    g_seen.clear();
    window_event(SDL_WINDOWEVENT_CLOSE);
    pump_all();
    EXPECT_EQ(window_current(), nullptr);
    ASSERT_FALSE(g_seen.empty());
    EXPECT_EQ(g_seen.back(), WMSG_DESTROY);
    EXPECT_FALSE(window_is_active(w));
    msg_queue_clear();
}

TEST(GameWindow, DesktopOfTheOffscreenDriverIs1024x768)
{
    int w = 0, h = 0;
    display_desktop_size(&w, &h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    // Starting from -1 shows that the zeros below were really written by the call.
    int x = -1, y = -1;
    display_work_area(&x, &y, &w, &h);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
}

}  // namespace

namespace {

// Flags a window of this mode must all have, and flags of which it must have none.
struct ModeCase {
    int mode;
    Uint32 must_have;
    Uint32 must_lack;
};

// The three modes: full screen, a borderless window above the others, a framed window.
TEST(GameWindow, ModesMakeTheirKindOfWindow)
{
    // The framed row requires no flag, so it is judged only by what it must lack.
    const ModeCase cases[] = {
        {WINDOW_FULL_SCREEN, SDL_WINDOW_FULLSCREEN, SDL_WINDOW_RESIZABLE},
        {WINDOW_POPUP, SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP, SDL_WINDOW_FULLSCREEN | SDL_WINDOW_RESIZABLE},
        {WINDOW_FRAMED, 0, SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_RESIZABLE},
    };
    for (const ModeCase& c : cases) {
        WindowHandle w = window_create("Modes", 0, 0, 640, 480, c.mode, nullptr);
        ASSERT_NE(w, nullptr) << c.mode;
        const Uint32 flags = SDL_GetWindowFlags(w);
        EXPECT_EQ(flags & c.must_have, c.must_have) << "mode " << c.mode;
        EXPECT_EQ(flags & c.must_lack, 0u) << "mode " << c.mode;
        // Each window is destroyed before the next mode is tried, so every round starts with no
        // current window.
        window_destroy(w);
        EXPECT_EQ(window_current(), nullptr);
    }
    msg_queue_clear();
}

}  // namespace
