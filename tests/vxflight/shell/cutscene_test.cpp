/*
 * Plays clips through play_cutscene on a faked clock, so that three seconds of video pass without
 * real waiting. The fixture injects the clock, the sleep and a present hook. Every faked sleep
 * moves the time on and then runs the action of the current test, which is how a test looks at the
 * window or interferes while play_cutscene is still running. The hook records the index of each
 * frame presented, and the tests compare that record, the return value and the elapsed time with
 * what the clip should give. After every test the player's shared state must hold no objects.
 */
#include "vxflight/shell/cutscene.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/video/clip_reader.h"
#include "host/win/clock.h"
#include "host/win/files.h"
#include "tests/host/video/clip_fixture.h"
#include "tests/support/testenv.h"

namespace {

using namespace hostvideo;

// The injected clock and sleep: sleeping moves the clock on, and a test's
// action runs at each sleep (what happens "meanwhile" during playback).
uint32_t g_now = 0;
std::function<void(uint32_t elapsed)> g_meanwhile;
std::vector<int64_t> g_shown;
uint32_t fake_clock() { return g_now; }
// The clock moves before the action runs, so the action sees the time at the end of the sleep. The
// 5000 subtracted is the start value SetUp gives g_now: at g_now 6000 the action gets 1000.
void fake_sleep(uint32_t ms)
{
    g_now += ms;
    if (g_meanwhile) g_meanwhile(g_now - 5000);
}
void note_frame(const VideoFrame& f) { g_shown.push_back(f.index); }

std::string logo_clip() { return testenv::data_dir() + "\\gfx\\avi\\znlogo.avi"; }

// Usable only from an action during playback, because the window pointer is null outside it. The
// event is only queued here; the player meets it when it next takes its messages.
void push_window_event(uint8_t what)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = SDL_GetWindowID(cutscene_state().window->sdl_window());
    SDL_PushEvent(&e);
}

class CutsceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_now = 5000;
        g_shown.clear();
        g_meanwhile = nullptr;
        mm_clock_inject(fake_clock);
        host_sleep_inject(fake_sleep);
        video_set_present_hook(note_frame);
    }
    void TearDown() override
    {
        // Cleared first because the actions capture locals of the test body, which no longer exist
        // when TearDown runs.
        g_meanwhile = nullptr;
        video_set_present_hook(nullptr);
        host_sleep_inject(nullptr);
        mm_clock_inject(nullptr);
        expect_nothing_held();
    }
    // Also called between the cases of a loop, so that a leak is reported under the case that
    // caused it.
    static void expect_nothing_held()
    {
        const CutsceneState& s = cutscene_state();
        EXPECT_EQ(s.window, nullptr);
        EXPECT_EQ(s.graph_builder, nullptr);
        EXPECT_EQ(s.media_control, nullptr);
        EXPECT_EQ(s.video_window, nullptr);
        EXPECT_EQ(s.media_event, nullptr);
        EXPECT_EQ(s.saved_drain, nullptr);
        EXPECT_EQ(video_live_objects(), 0);
    }
    static std::vector<int64_t> first_frames(int64_t n)
    {
        std::vector<int64_t> v;
        for (int64_t i = 0; i < n; ++i) v.push_back(i);
        return v;
    }
    testenv::TempDir dir_{"cutscene"};
};

TEST_F(CutsceneTest, TheLogoClipPlaysEveryFrameOnceInOrder)
{
    std::unique_ptr<ClipReader> reader;
    ASSERT_EQ(ClipReader::open_file(files_resolve(logo_clip().c_str()).c_str(), reader), VIDEO_OK);
    EXPECT_EQ(reader->info().width, 640);
    EXPECT_EQ(reader->info().height, 480);
    EXPECT_EQ(reader->info().rate_num, 15);
    EXPECT_EQ(reader->info().rate_den, 1);
    EXPECT_EQ(reader->info().frame_count, 45);
    reader.reset();

    std::string title;
    bool full_screen = false;
    // Title and mode are copied out during playback, since the window is gone once play_cutscene
    // returns.
    g_meanwhile = [&](uint32_t) {
        title = cutscene_state().window->title();
        full_screen = cutscene_state().window->full_screen();
    };
    EXPECT_EQ(play_cutscene(logo_clip().c_str()), 0);
    EXPECT_EQ(g_shown, first_frames(45));
    EXPECT_EQ(title, "Cutscene Player Window: " + logo_clip());
    EXPECT_TRUE(full_screen);
    // Three seconds of clip, and the loop's last wait at most.
    EXPECT_GE(g_now - 5000, 3000u);
    EXPECT_LE(g_now - 5000, 3100u);
}

TEST_F(CutsceneTest, KeysAndClicksDoNotEndPlayback)
{
    int taken = 0;
    g_meanwhile = [&](uint32_t elapsed) {
        VideoWindow* w = cutscene_state().window;
        taken = w->messages_taken();
        // Input is sent only in the first 100 ms of each half second: a sleep ending at 540 sends
        // a burst, one ending at 640 does not. A burst is 12 events, four keys and two buttons,
        // each pressed and released.
        if (elapsed % 500 >= 100) return;
        const Uint32 id = SDL_GetWindowID(w->sdl_window());
        for (SDL_Scancode key : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_SPACE, SDL_SCANCODE_RETURN, SDL_SCANCODE_A}) {
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.windowID = id;
            e.key.keysym.scancode = key;
            // SDL copies the event into its queue, so the same variable can be changed and pushed
            // again for the release.
            SDL_PushEvent(&e);
            e.type = SDL_KEYUP;
            SDL_PushEvent(&e);
        }
        for (uint8_t button : {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT}) {
            SDL_Event e{};
            e.type = SDL_MOUSEBUTTONDOWN;
            e.button.windowID = id;
            e.button.button = button;
            SDL_PushEvent(&e);
            e.type = SDL_MOUSEBUTTONUP;
            SDL_PushEvent(&e);
        }
    };
    EXPECT_EQ(play_cutscene(logo_clip().c_str()), 0);
    EXPECT_EQ(g_shown, first_frames(45));
    EXPECT_GT(taken, 40);   // the window took them: they reached its procedure
}

// Ways playback ends before the clip does, and what play_cutscene returns.
struct EarlyEnd {
    const char* name;
    void (*act)();   // done once, a second into the clip
    int32_t result;
    uint32_t ends_before_ms;
};

// The first two cases allow 400 ms after the action at one second. The stalled clip can end only
// by the time limit, so its bound is the 3000 ms of the clip plus the margin and 200 ms of slack.
const EarlyEnd early_ends[] = {
    {"the player closes the window", [] { push_window_event(SDL_WINDOWEVENT_CLOSE); }, 0, 1400},
    {"the graph aborts on an error",
     [] { cutscene_state().media_event->post_event(VIDEO_EC_ERRORABORT, VIDEO_E_BAD_FILE, 0); }, VIDEO_E_BAD_FILE,
     1400},
    // A graph that stops without a word: the clip's length and the margin.
    {"the clip stalls", [] { cutscene_state().media_control->pause(); }, CUTSCENE_E_FAIL,
     3000 + CUTSCENE_STALL_MARGIN_MS + 200},
};

TEST_F(CutsceneTest, PlaybackAlsoEndsWhenTheClipStopsOtherwise)
{
    for (const EarlyEnd& c : early_ends) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, so each case sets the clock and the frame record
        // back itself.
        g_now = 5000;
        g_shown.clear();
        bool done = false;
        g_meanwhile = [&](uint32_t elapsed) {
            // The comparison is >= because a sleep may step past 1000 exactly, and the flag keeps
            // later sleeps from acting again.
            if (elapsed >= 1000 && !done) {
                done = true;
                c.act();
            }
        };
        EXPECT_EQ(play_cutscene(logo_clip().c_str()), c.result);
        EXPECT_TRUE(done);
        EXPECT_LT(g_now - 5000, c.ends_before_ms);
        // At 15 frames a second, 15 frames are due in the second before the action; fewer than 45
        // shows that the clip did not run to its end.
        EXPECT_GE(g_shown.size(), 15u);
        EXPECT_LT(g_shown.size(), 45u);
        expect_nothing_held();
    }
}

TEST_F(CutsceneTest, ADamagedClipEndsAsAnErrorAbort)
{
    std::vector<uint8_t> avi = clipfix::read_bytes(files_resolve(logo_clip().c_str()));
    const size_t movi = static_cast<size_t>(clipfix::chunk_data(avi, "movi"));
    // Everything before the movi data stays whole and half of the rest is kept, so the clip still
    // opens and fails only after some frames. With movi at 2000 in a file of 10000 bytes, 6000
    // remain.
    avi.resize(movi + (avi.size() - movi) / 2);
    const std::string cut = dir_ / "cut.avi";
    FILE* f = std::fopen(cut.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(avi.data(), 1, avi.size(), f);
    std::fclose(f);
    EXPECT_EQ(play_cutscene(cut.c_str()), VIDEO_E_BAD_FILE);
    EXPECT_GT(g_shown.size(), 10u);
    EXPECT_LT(g_shown.size(), 45u);
}

// The failures the player sees in a box, with the result play_cutscene gives.
TEST_F(CutsceneTest, FailuresShowTheirBoxAndReleaseEverything)
{
    const std::string sound = dir_ / "sound.avi";
    // Zero video frames with a sound track: the file opens, but there is no picture to show.
    ASSERT_EQ(clipfix::write_clip(sound, 0, 64, 48, 15, 400), "");
    const std::string missing = dir_ / "none.avi";
    struct Case {
        std::string path;
        int32_t result;
        std::string box;
    } cases[] = {
        {missing, VIDEO_E_CANNOT_OPEN, "PlayCutscene Error Failed(0x8004a001) in RenderFile(" + missing + ")!\r\n"},
        {sound, VIDEO_E_NO_VIDEO,
         "PlayCutscene Error Failed(0x8004a003) to set message drain for " + sound +
             ".\r\n\r\nThis sample is designed to play videos, but the file selected has no video component.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        testing::internal::CaptureStderr();
        EXPECT_EQ(play_cutscene(c.path.c_str()), c.result);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.box), std::string::npos) << err;
        EXPECT_TRUE(g_shown.empty());
        expect_nothing_held();
    }
}

TEST_F(CutsceneTest, ANullPathMakesNoWindow)
{
    const int windows_before = video_live_objects();
    EXPECT_EQ(play_cutscene(nullptr), CUTSCENE_E_POINTER);
    EXPECT_EQ(video_live_objects(), windows_before);
    EXPECT_EQ(cutscene_run(nullptr), CUTSCENE_E_POINTER);
}

TEST_F(CutsceneTest, ALongPathIsCutFor259AndTheTitleFor260)
{
    // A clip whose path is the first 259 characters of a 300-character one.
    std::string path = dir_.path() + "/";
    // Pads the name to exactly 259 characters: a folder part of 30 takes 225 letters and the 4 of
    // the extension. The folder part may not exceed 255, as the subtraction is unsigned.
    path += std::string(259 - path.size() - 4, 'c') + ".avi";
    ASSERT_EQ(path.size(), 259u);
    ASSERT_EQ(clipfix::write_clip(path, 6), "");
    // Adds 41 characters to reach 300. No file of this longer name is made, so playback succeeds
    // only if the path is cut at 259; the title keeps one x more.
    const std::string asked = path + std::string(300 - path.size(), 'x');
    std::string title;
    g_meanwhile = [&](uint32_t) { title = cutscene_state().window->title(); };
    EXPECT_EQ(play_cutscene(asked.c_str()), 0);
    EXPECT_EQ(g_shown, first_frames(6));
    EXPECT_EQ(title, "Cutscene Player Window: " + asked.substr(0, 260));
}

TEST_F(CutsceneTest, ErrorTextsAreCutAt1023Characters)
{
    testing::internal::CaptureStderr();
    cutscene_report_error("Failed(0x%08lx) in RenderFile(%s)!\r\n", 0x80004005ul, std::string(2000, 'p').c_str());
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string caption = "PlayCutscene Error ";
    ASSERT_EQ(err.rfind(caption, 0), 0u);
    // The caption has 19 characters, so the whole output is 1043; the format's own line end falls
    // in the part cut off.
    EXPECT_EQ(err.size(), caption.size() + 1023 + 1);   // the text and the log's line end
    EXPECT_EQ(err.substr(caption.size(), 32), "Failed(0x80004005) in RenderFile");
}

}  // namespace
