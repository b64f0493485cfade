/*
 * Plays small generated clips through a VideoGraph on a fake clock and checks which frames are
 * shown, when, and which event ends the playback. The fixture replaces clock and sleep, so waiting
 * inside the graph only moves g_now, and a present hook records each shown frame in g_shown. Most
 * tests open a clip with start(), which keeps the order the graph demands (file, window, mode,
 * run), and then step it with play_until_event(). Teardown releases graph and window and then
 * expects no live video object.
 */
#include "host/video/video_graph.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/sound/sound.h"
#include "host/win/clock.h"
#include "tests/host/video/clip_fixture.h"
#include "tests/support/testenv.h"

namespace {

using namespace hostvideo;

uint32_t g_now = 1000;
std::vector<int64_t> g_shown;
bool g_check_colour = true;   // off for a clip whose last frame may be cut
uint32_t fake_clock() { return g_now; }
// A sleep moves the clock by exactly the time asked for, which is why the tests can compare
// elapsed times for equality.
void fake_sleep(uint32_t ms) { g_now += ms; }
void note_frame(const VideoFrame& f)
{
    g_shown.push_back(f.index);
    if (g_check_colour) {
        // The generated clip gives each frame its own colour, so one pixel tells which picture was
        // really decoded, independently of the index the graph reports.
        EXPECT_EQ(clipfix::frame_of_colour(f.pixels[10]), f.index);
    }
}

class VideoGraphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These globals outlive a fixture, so each test has to start from the same values. Elapsed
        // times are later taken as g_now - 1000.
        g_now = 1000;
        g_shown.clear();
        g_check_colour = true;
        mm_clock_inject(fake_clock);
        host_sleep_inject(fake_sleep);
        video_set_present_hook(note_frame);
        ASSERT_EQ(clipfix::write_clip(clip_, 12), "");
        ASSERT_EQ(VideoGraph::create(&graph_), VIDEO_OK);
        window_ = VideoWindow::create("graph test", nullptr);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override
    {
        // The pointer is null when a test has already given up the fixture's reference itself.
        if (graph_) graph_->release();
        VideoWindow::destroy(window_);
        video_set_present_hook(nullptr);
        host_sleep_inject(nullptr);
        mm_clock_inject(nullptr);
        // Counted after both objects are gone, so a reference leaked by any test of this fixture
        // fails here.
        EXPECT_EQ(video_live_objects(), 0);
    }
    // Opens and runs the clip full screen in the window.
    void start(const std::string& path)
    {
        ASSERT_EQ(graph_->render_file(path.c_str()), VIDEO_OK);
        ASSERT_EQ(graph_->set_message_drain(window_), VIDEO_OK);
        ASSERT_EQ(graph_->put_full_screen_mode(-1), VIDEO_OK);
        long mode = 0;
        ASSERT_EQ(graph_->get_full_screen_mode(&mode), VIDEO_OK);
        EXPECT_EQ(mode, -1);
        ASSERT_EQ(graph_->run(), VIDEO_OK);
    }
    // Plays in steps of `step` ms until an event comes; its code, or 0.
    long play_until_event(uint32_t step, intptr_t* first = nullptr, uint32_t limit_ms = 60000)
    {
        // The unsigned difference stays right even if the clock wraps round.
        const uint32_t began = g_now;
        long code = 0;
        intptr_t a = 0, b = 0;
        while (g_now - began < limit_ms) {
            // Events are asked for before the clock moves, so one already waiting is returned at
            // the current time, and g_now at the return is the end of the step that raised it.
            if (graph_->get_event(&code, &a, &b, 0) == VIDEO_OK) {
                if (first) *first = a;
                return code;
            }
            graph_->play_for(step);
        }
        // No event within the limit gives 0, which then fails the caller's comparison with the
        // code it expects.
        return 0;
    }

    testenv::TempDir dir_{"videograph"};
    std::string clip_ = dir_ / "twelve.avi";
    VideoGraph* graph_ = nullptr;
    VideoWindow* window_ = nullptr;
};

TEST_F(VideoGraphTest, PresentsEveryFrameOnTimeThenCompletes)
{
    start(clip_);
    long code = 0;
    intptr_t a = 0, b = 0;
    EXPECT_EQ(graph_->get_event(&code, &a, &b, 0), VIDEO_E_ABORT);   // nothing yet
    EXPECT_EQ(graph_->get_event(nullptr, &a, &b, 0), VIDEO_E_POINTER);
    // Frame n falls due at n / 15 s: after 200 ms frames 0 to 3 are shown.
    graph_->play_for(200);
    // Frame 3 falls due at 3 / 15 s, exactly 200 ms, and counts as due; frame 4 would come at
    // about 267 ms.
    EXPECT_EQ(g_shown, (std::vector<int64_t>{0, 1, 2, 3}));
    // The window shows frame 3 (at the clip's size on the offscreen display).
    SDL_Surface* shown = SDL_GetWindowSurface(window_->sdl_window());
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(SDL_LockSurface(shown), 0);
    uint32_t centre = 0;
    // The pitch is in bytes, so pitch / 4 is the row length in 32-bit pixels. Red goes to byte 2,
    // green to byte 1 and blue to byte 0 of centre, which on a little-endian machine makes
    // 0x00RRGGBB, the form frame_of_colour is given in the hook too.
    SDL_GetRGB(static_cast<const uint32_t*>(shown->pixels)[shown->h / 2 * (shown->pitch / 4) + shown->w / 2],
               shown->format, reinterpret_cast<uint8_t*>(&centre) + 2, reinterpret_cast<uint8_t*>(&centre) + 1,
               reinterpret_cast<uint8_t*>(&centre));
    SDL_UnlockSurface(shown);
    EXPECT_EQ(clipfix::frame_of_colour(centre), 3);
    EXPECT_EQ(play_until_event(100), VIDEO_EC_COMPLETE);
    // 12 frames at 15 a second last 800 ms. 200 ms have been played already, so six steps of 100
    // ms end exactly there: the last frame keeps its full time before completion.
    EXPECT_EQ(g_now - 1000, 800u);   // the clip's length
    std::vector<int64_t> all;
    for (int64_t n = 0; n < 12; ++n) all.push_back(n);
    EXPECT_EQ(g_shown, all);
    EXPECT_EQ(graph_->frames_presented(), 12);
    EXPECT_EQ(graph_->get_event(&code, &a, &b, 0), VIDEO_E_ABORT);   // completion comes once
}

TEST_F(VideoGraphTest, PausingHoldsTheClip)
{
    start(clip_);
    graph_->play_for(100);
    ASSERT_EQ(graph_->pause(), VIDEO_OK);
    const size_t shown = g_shown.size();
    // Far longer than the whole clip, so a graph that went on counting time while paused would
    // show more frames here.
    graph_->play_for(5000);
    EXPECT_EQ(g_shown.size(), shown);
    ASSERT_EQ(graph_->run(), VIDEO_OK);
    EXPECT_EQ(play_until_event(100), VIDEO_EC_COMPLETE);
    // All twelve and no more: the paused time neither skips frames on resuming nor shows one
    // twice.
    EXPECT_EQ(g_shown.size(), 12u);
}

TEST_F(VideoGraphTest, ClosingTheWindowIsAUserAbort)
{
    start(clip_);
    graph_->play_for(300);
    // The close request goes through SDL's own event queue, and the window ID is what ties it to
    // this window.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = SDL_GetWindowID(window_->sdl_window());
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    EXPECT_EQ(play_until_event(100), VIDEO_EC_USERABORT);
    EXPECT_LT(g_shown.size(), 12u);
    EXPECT_TRUE(window_->close_requested());
}

TEST_F(VideoGraphTest, ADamagedFrameIsAnErrorAbort)
{
    std::vector<uint8_t> avi = clipfix::read_bytes(clip_);
    const size_t movi = static_cast<size_t>(clipfix::chunk_data(avi, "movi"));
    // The cut is measured from the start of the movi data, so the headers stay whole: the file
    // still opens and runs, and the damage is met only during playback.
    avi.resize(movi + (avi.size() - movi) / 2);   // half of the frames
    const std::string cut = dir_ / "cut.avi";
    FILE* f = std::fopen(cut.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(avi.data(), 1, avi.size(), f);
    std::fclose(f);
    g_check_colour = false;
    start(cut);
    intptr_t first = 0;
    EXPECT_EQ(play_until_event(100, &first), VIDEO_EC_ERRORABORT);
    // The event's first parameter carries the reason for the abort.
    EXPECT_EQ(first, VIDEO_E_BAD_FILE);
    EXPECT_GT(g_shown.size(), 0u);
    EXPECT_LT(g_shown.size(), 12u);
}

// The loudest sample of `ms` of the graph's sound mixed now.
float loudest(hostsound::System* sound, int ms)
{
    // The mix is interleaved stereo, two floats a frame: at 48000 Hz, 100 ms are 4800 frames and
    // 9600 floats. Render counts frames, hence the half below.
    std::vector<float> mix(size_t(sound->SampleRate() * ms / 1000) * 2);
    EXPECT_EQ(sound->Render(mix.data(), int(mix.size() / 2)), hostsound::SOUND_OK);
    float peak = 0;
    for (float v : mix) peak = std::max(peak, std::abs(v));
    return peak;
}

// The sound track sounds while the clip runs and not while it is paused;
// the clip is complete once the longer sound track has ended.
TEST_F(VideoGraphTest, TheSoundTrackPlaysWithThePicturesToItsEnd)
{
    // The default output is shared by the whole process, so it is saved here and put back at the
    // end. Loopback lets the test pull the mix itself through Render.
    const hostsound::Output saved = hostsound::default_output();
    hostsound::set_default_output(hostsound::Output::Loopback);
    const std::string clip = dir_ / "sounded.avi";
    // One and a half times the rate in samples is 1500 ms of sound, against 800 ms for the 12
    // pictures.
    ASSERT_EQ(clipfix::write_sound_clip(clip, 12, clipfix::square_wave(CLIP_AUDIO_RATE * 3 / 2, 80, 16000), 1500),
              "");
    ASSERT_EQ(graph_->render_file(clip.c_str()), VIDEO_OK);
    EXPECT_EQ(graph_->sound_output(), nullptr) << "nothing sounds before the first run";
    EXPECT_EQ(graph_->sound_length_ms(), 1500u);
    ASSERT_EQ(graph_->set_message_drain(window_), VIDEO_OK);
    ASSERT_EQ(graph_->run(), VIDEO_OK);
    hostsound::System* sound = graph_->sound_output();
    ASSERT_NE(sound, nullptr);
    EXPECT_GT(loudest(sound, 100), 0.2f);
    ASSERT_EQ(graph_->pause(), VIDEO_OK);
    // Exactly zero, not merely quiet: a paused graph must add nothing to the mix.
    EXPECT_EQ(loudest(sound, 100), 0.0f);
    ASSERT_EQ(graph_->run(), VIDEO_OK);
    EXPECT_GT(loudest(sound, 100), 0.2f);
    EXPECT_EQ(play_until_event(100), VIDEO_EC_COMPLETE);
    // Rendering the mix above does not move g_now, so the full 1500 ms are still counted from the
    // first run.
    EXPECT_EQ(g_now - 1000, 1500u) << "past the 800 ms of pictures";
    EXPECT_EQ(g_shown.size(), 12u);
    hostsound::set_default_output(saved);
}

TEST_F(VideoGraphTest, StepsOutOfOrderOrWithoutVideoFail)
{
    long mode = 0;
    EXPECT_EQ(graph_->run(), VIDEO_E_NOT_READY);
    EXPECT_EQ(graph_->set_message_drain(window_), VIDEO_E_NOT_READY);
    EXPECT_EQ(graph_->render_file((dir_ / "none.avi").c_str()), VIDEO_E_CANNOT_OPEN);
    const std::string sound = dir_ / "sound.avi";
    // Zero frames make a clip without pictures. It opens, so what fails afterwards is each call
    // that needs a video stream.
    ASSERT_EQ(clipfix::write_clip(sound, 0, 64, 48, 15, 400), "");
    ASSERT_EQ(graph_->render_file(sound.c_str()), VIDEO_OK);
    EXPECT_EQ(graph_->render_file(sound.c_str()), VIDEO_E_NOT_READY);   // one clip a graph
    EXPECT_EQ(graph_->set_message_drain(window_), VIDEO_E_NO_VIDEO);
    EXPECT_EQ(graph_->get_full_screen_mode(&mode), VIDEO_E_NO_VIDEO);
}

TEST_F(VideoGraphTest, EveryReferenceMustGoBeforeTheGraphDoes)
{
    VideoGraph* control = nullptr;
    // The query hands out the same object with one more reference, which the caller must release.
    ASSERT_EQ(graph_->query(VideoInterface::media_control, &control), VIDEO_OK);
    EXPECT_EQ(control, graph_);
    graph_->release();
    // Cleared so that TearDown does not release the same reference a second time.
    graph_ = nullptr;
    EXPECT_EQ(video_live_objects(), 2);   // the window and the graph
    control->release();
    // What remains is the window, which TearDown destroys.
    EXPECT_EQ(video_live_objects(), 1);
}

}  // namespace
