// The frame limiter with an injected clock, window resizing, the virtual
// back-buffer placement, the millisecond clock and the fatal-error report.
#include <SDL.h>

#include "platform/settings.h"
#include "tests/vxflight/shell/vxmain_fixture.h"

namespace {

// Runs frame presentation, resizing, resolution parsing, back-buffer placement, the clock and the
// fatal-error log through the shell's globals, then checks those globals, the call list of a
// recording renderer and the written log. Time comes from g_now through fake_clock, so a test
// moves it by plain assignment. The Frames fixture injects that clock, creates and shows a window
// and then sets the renderer. The other suites use WindowGlobals under their own names and set up
// in the test body what they need.
uint32_t g_now = 0;
uint32_t fake_clock() { return g_now; }

class Frames : public WindowGlobals {
protected:
    void SetUp() override
    {
        WindowGlobals::SetUp();
        mm_clock_inject(fake_clock);
        window_mode = 2;
        // A fatal failure in SetUp keeps the test body from running, so no frame test goes on
        // without its window.
        ASSERT_NE(window_create("Frames", 0, 0, 640, 480, WINDOW_FRAMED, window_proc), nullptr);
        window_show(game_window, 1);
        g_renderer = &renderer_;
    }
};

TEST_F(Frames, PresentsAtMostOncePer2Ms)
{
    g_now = 1000;
    present_frame();
    // 1 ms after the present at 1000 is too soon: the call is counted as skipped and the renderer
    // sees nothing.
    g_now = 1001;
    present_frame();
    EXPECT_EQ(frames_presented, 1);
    EXPECT_EQ(presents_skipped, 1);
    EXPECT_EQ(renderer_.calls, std::vector<std::string>{"Flip -1 0 0"});
    g_now = 1003;
    present_frame();
    EXPECT_EQ(frames_presented, 2);
    EXPECT_EQ(last_present_ms, 1003u);
    // The difference is unsigned: the clock's wrap does not stall presenting.
    last_present_ms = 0xFFFFFFFFu;
    // 1 - 0xFFFFFFFF is 2 in 32-bit unsigned arithmetic, just the least distance that presents. A
    // signed or widened difference would be negative.
    g_now = 1;
    present_frame();
    EXPECT_EQ(frames_presented, 3);
}

TEST_F(Frames, VirtualBackBufferEndsAndBeginsTheScene)
{
    // With the virtual buffer in use, the flip gets its texture and offset and must happen outside
    // a scene, so the open one is ended first and a new one begun. The plain flip, with texture
    // -1, touches no scene.
    virtual_backbuffer_in_use = 1;
    virtual_backbuffer_texture = 3;
    virtual_backbuffer_x = 80;
    virtual_backbuffer_y = 60;
    g_now = 5000;
    present_frame();
    EXPECT_EQ(renderer_.calls, (std::vector<std::string>{"EndScene", "Flip 3 80 60", "BeginScene"}));
}

TEST_F(Frames, NothingWhileInactiveOrWithoutRenderer)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    msg_feed_sdl_event(e);
    g_now = 1000;
    present_frame();
    // Two calls 1 ms apart would give one present and one skip in an active window. Both counters
    // at 0 show that the call returns before the limiter.
    g_now = 1001;
    present_frame();
    EXPECT_EQ(frames_presented, 0);
    EXPECT_EQ(presents_skipped, 0);
    EXPECT_TRUE(renderer_.calls.empty());

    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    msg_feed_sdl_event(e);
    // The focus is back, so the missing renderer alone has to stop this call.
    g_renderer = nullptr;
    present_frame();
    EXPECT_EQ(frames_presented, 0);
    EXPECT_EQ(presents_skipped, 0);
}

using Resizing = WindowGlobals;

TEST_F(Resizing, FullScreenRaisesToTheMinimumAndIgnoresTheSameSize)
{
    g_renderer = &renderer_;
    window_mode = 0;
    game_running = 1;
    screen_width = 800;
    screen_height = 600;
    WindowResize(320, 200);
    EXPECT_EQ(screen_width, 640);
    EXPECT_EQ(screen_height, 480);
    EXPECT_EQ(display_width, 640);
    EXPECT_EQ(display_height, 480);
    EXPECT_EQ(screen_centre_x, 320);
    EXPECT_EQ(screen_mid_y, 240);
    EXPECT_EQ(game_running, 1);
    // Full screen reloads the textures before it resets the viewport; a resize in a window does
    // just the latter.
    EXPECT_EQ(renderer_.calls, (std::vector<std::string>{"ReloadAllTextures", "ResetViewport"}));
    EXPECT_TRUE(renderer_.full_screen);
    EXPECT_EQ(renderer_.mode_width, 640);
    EXPECT_EQ(renderer_.mode_height, 480);
    EXPECT_EQ(renderer_.mode_depth, 32);
    EXPECT_EQ(renderer_.mode_buffer_count, 2);

    renderer_.calls.clear();
    // 320x200 is raised to 640x480 before it is compared with the current size. Compared the other
    // way round, the same request would change the mode again.
    WindowResize(320, 200);
    EXPECT_TRUE(renderer_.calls.empty());
    WindowResize(1024, 768);
    // The 640x480 virtual buffer is centred: (1024 - 640) / 2 = 192 and (768 - 480) / 2 = 144.
    EXPECT_EQ(virtual_backbuffer_x, 192);
    EXPECT_EQ(virtual_backbuffer_y, 144);

    renderer_.calls.clear();
    game_running = 0;   // outside the game (and while a resize runs) nothing happens
    WindowResize(800, 600);
    EXPECT_TRUE(renderer_.calls.empty());
    EXPECT_EQ(screen_width, 1024);
}

TEST_F(Resizing, WindowsTakeTheResolutionSettingOrTheDesktop)
{
    const char* old = game_settings().SettingGetString("Resolution");
    // The text is copied before the setting is overwritten, so that the last line can put it back
    // whatever becomes of the pointer.
    const std::string kept = old ? old : "";
    game_settings().SettingSetString("Resolution", "800x600");
    window_mode = 2;
    ASSERT_NE(window_create("Resize", 0, 0, 640, 480, WINDOW_FRAMED, window_proc), nullptr);
    g_renderer = &renderer_;
    // The arguments do not count in mode 2: the setting's 800x600 wins over 100x100.
    WindowResize(100, 100);
    EXPECT_EQ(screen_width, 800);
    EXPECT_EQ(screen_height, 600);
    EXPECT_EQ(screen_centre_x, 400);
    EXPECT_EQ(virtual_backbuffer_x, 80);
    EXPECT_EQ(virtual_backbuffer_y, 60);
    EXPECT_EQ(renderer_.calls, std::vector<std::string>{"ResetViewport"});

    window_mode = 1;
    // Mode 1 takes neither the 640x480 asked for nor the setting, which still says 800x600. The
    // 1024x768 is the desktop of the display the test runs on.
    WindowResize(640, 480);
    EXPECT_EQ(screen_width, 1024);
    EXPECT_EQ(screen_height, 768);
    game_settings().SettingSetString("Resolution", kept.c_str());
}

TEST_F(Resizing, ResolutionTexts)
{
    struct Case {
        const char* text;
        int w, h;
    } cases[] = {{nullptr, 640, 480}, {"1024x768", 1024, 768}, {"800", 800, 480}, {"x600", 0, 600}};
    for (const Case& c : cases) {
        // Starting from -1 shows that both outputs are written even for a null text. A missing
        // height falls back to 480, but an empty number before the x reads as 0, not as 640.
        int w = -1, h = -1;
        resolution_parse(c.text, &w, &h);
        EXPECT_EQ(w, c.w) << (c.text ? c.text : "null");
        EXPECT_EQ(h, c.h) << (c.text ? c.text : "null");
    }
}

TEST_F(Resizing, BackBufferPlacementNeverNegative)
{
    window_mode = 0;
    display_width = 640;
    // Centring would give (400 - 480) / 2 = -40 here, which is held to 0.
    display_height = 400;
    virtual_backbuffer_place(nullptr);
    EXPECT_EQ(virtual_backbuffer_x, 0);
    EXPECT_EQ(virtual_backbuffer_y, 0);
}

using Clock = WindowGlobals;

TEST_F(Clock, CountsFromItsFirstCall)
{
    mm_clock_inject(fake_clock);
    // The first reading becomes the origin, close to the wrap: 0x20 - 0xFFFFFFF0 is 0x30 in
    // unsigned arithmetic, so the count runs on across it.
    g_now = 0xFFFFFFF0u;
    EXPECT_EQ(clock_ms(), 0);
    g_now = 0xFFFFFFFFu;
    EXPECT_EQ(clock_ms(), 15);
    g_now = 0x20;
    EXPECT_EQ(clock_ms(), 0x30);
}

using FatalError = WindowGlobals;

TEST_F(FatalError, BoxAndLogFile)
{
    testing::internal::CaptureStderr();
    fatal_error("Graphics Kernel Init Failed!");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("FATAL ERROR:"), std::string::npos);
    EXPECT_NE(err.find("Graphics Kernel Init Failed!"), std::string::npos);
    std::string text;
    ASSERT_TRUE(testenv::read_file(dir_ / "zkFatalError.log", text));
    EXPECT_EQ(text, "Game terminated due to FATAL error:\nGraphics Kernel Init Failed!\n");

    // A second report replaces the first.
    testing::internal::CaptureStderr();
    // The message must come out as it stands. Used as a format, the %s would read an argument that
    // is not there.
    fatal_error("Cannot load %s");
    // The text is dropped, but the call is needed: it ends the capture, and a second one cannot
    // start while one is open.
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(testenv::read_file(dir_ / "zkFatalError.log", text));
    EXPECT_EQ(text, "Game terminated due to FATAL error:\nCannot load %s\n");
}

TEST_F(FatalError, UnwritableLogIsSkipped)
{
    // A folder of the log's name makes opening the file fail. The report still has to return and
    // leave the folder alone.
    ASSERT_TRUE(files_make_folders("zkFatalError.log"));
    testing::internal::CaptureStderr();
    fatal_error("x");
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(files_is_folder("zkFatalError.log"));
}

}  // namespace
