#pragma once
// Playback of one clip in a window, as the system's media graph does it. A
// graph opens ("renders") a clip file, shows it full screen in a window the
// owner gives (the message drain), runs and pauses it on the multimedia
// clock, and reports completion, a user abort (the window closed) and an
// error abort (a damaged frame) through an event queue polled without
// waiting. One thread: the clip advances whenever the owner asks for an
// event or lets it play for a while (play_for), which sleeps through
// host_sleep_ms, so a test drives it with the injected clock and sleep.
// The clip's sound track plays beside the pictures through a sound system
// of the graph's own, which starts with the first run (on the sound layer's
// default output) and pauses and stops with the pictures; the clip is
// complete when both have ended. A track that cannot be decoded or played
// leaves the clip silent (a message on stderr).
//
// The graph counts its references: create gives one, query one more for each
// interface asked for; the last release frees it.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "host/sound/sound.h"
#include "host/video/clip.h"
#include "host/video/clip_reader.h"
#include "host/video/video_window.h"

namespace hostvideo {

// Event codes (the platform's numbers).
constexpr long VIDEO_EC_COMPLETE = 1;    // the clip played to its end
constexpr long VIDEO_EC_USERABORT = 2;   // the player closed the video window
constexpr long VIDEO_EC_ERRORABORT = 3;  // playback failed; first parameter: the result

// The interfaces a graph answers to.
enum class VideoInterface { graph_builder, media_control, video_window, media_event };

class VideoGraph {
public:
    static int32_t create(VideoGraph** out);
    // Another reference to the graph for one of its interfaces.
    int32_t query(VideoInterface which, VideoGraph** out);
    void add_ref() { ++refs_; }
    void release();

    // The graph builder: opens the clip at a real path. VIDEO_E_CANNOT_OPEN
    // or VIDEO_E_BAD_FILE when it cannot be read; a clip without a video
    // stream opens, and the video-window calls then fail with VIDEO_E_NO_VIDEO.
    int32_t render_file(const char* path);

    // The video window.
    int32_t set_message_drain(VideoWindow* window);
    int32_t get_message_drain(VideoWindow** window);
    int32_t get_full_screen_mode(long* mode);           // -1 when full screen, else 0
    int32_t put_full_screen_mode(long mode);            // non-zero: shows the clip full screen in the drain
    int32_t notify_owner_message(VideoWindow* window, uint32_t message, uintptr_t wparam, intptr_t lparam);

    // The media control.
    int32_t pause();
    int32_t run();
    int32_t stop();
    // Lets the clip play for `ms` milliseconds: presents each frame when it
    // falls due and sleeps between them.
    void play_for(uint32_t ms);

    // The media event source: the next event, VIDEO_E_ABORT when none waits.
    // Only a time-out of 0 is offered (the caller never waits here).
    int32_t get_event(long* code, intptr_t* first, intptr_t* second, uint32_t timeout_ms);
    int32_t free_event_params(long code, intptr_t first, intptr_t second);
    // Queues an event as the graph would (tests).
    void post_event(long code, intptr_t first, intptr_t second);

    // The open clip's description, null before render_file.
    const ClipInfo* clip_info() const;
    // What went wrong with the clip: why render_file failed, or why playback
    // aborted with an error ("" when nothing did). The caller names the clip.
    const std::string& error() const { return error_; }
    int64_t frames_presented() const { return presented_; }
    // The sound system the track plays through (null before the first run
    // or without a playable track) and the track's length.
    hostsound::System* sound_output() const { return sound_system_; }
    uint32_t sound_length_ms() const { return sound_ms_; }

    struct Event {
        long code;
        intptr_t first, second;
    };

private:
    VideoGraph();
    ~VideoGraph();
    void advance(uint32_t now);
    uint32_t until_due(uint32_t now) const;
    // The clip's end: after its last frame's time, its declared length and
    // its sound track.
    uint32_t end_ms() const;
    void start_sound();
    void pause_sound(bool paused);

    enum class State { empty, stopped, paused, running };

    LiveObject live_;
    int refs_ = 1;
    std::unique_ptr<ClipReader> reader_;
    bool no_video_ = false;
    VideoWindow* drain_ = nullptr;
    State state_ = State::empty;
    uint32_t start_ms_ = 0;      // the clock when the clip's time 0 was (running)
    uint32_t position_ms_ = 0;   // the clip's time when paused or stopped
    VideoFrame next_;
    bool have_next_ = false;
    bool at_end_ = false;
    bool complete_ = false;
    int64_t presented_ = 0;
    std::deque<Event> events_;
    hostsound::DecodedSample sound_track_;   // decoded, until the first run plays it
    uint32_t sound_ms_ = 0;
    hostsound::System* sound_system_ = nullptr;
    hostsound::Sound* sound_ = nullptr;
    hostsound::Channel channel_ = hostsound::SOUND_NO_CHANNEL;
    std::string error_;
};

// Called with every frame the graph presents (tests count them).
using VideoPresentHook = void (*)(const VideoFrame& frame);
void video_set_present_hook(VideoPresentHook hook);

}  // namespace hostvideo
