/*
 * Plays one clip by polling: advance(), reached through get_event() and play_for(), compares the
 * clock with start_ms_, presents the frames that are due and queues events for the owner.
 * render_file() must succeed first, since most calls refuse a graph whose state is empty. pause()
 * and stop() save the elapsed time in position_ms_, and run() moves start_ms_ so that playback
 * goes on from there. Sound is decoded whole by render_file() and started by the first run();
 * failing sound leaves the pictures playing.
 */
#include "host/video/video_graph.h"

#include <cstdio>
#include <string>

#include "host/video/clip_sound.h"
#include "host/win/clock.h"

namespace hostvideo {

namespace {
// Shared by all graphs; advance() calls it for each frame presented, with or without a window.
VideoPresentHook g_present_hook = nullptr;
// Events beyond this many waiting are dropped (the owner polls them all the time).
constexpr size_t MAX_EVENTS = 64;
}  // namespace

void video_set_present_hook(VideoPresentHook hook)
{
    g_present_hook = hook;
}

VideoGraph::VideoGraph() = default;

VideoGraph::~VideoGraph()
{
    // The sound was created by the sound system, so it is released before the system.
    if (sound_) sound_->Release();
    if (sound_system_) sound_system_->Release();
}

int32_t VideoGraph::create(VideoGraph** out)
{
    if (!out) return VIDEO_E_POINTER;
    *out = new VideoGraph();
    return VIDEO_OK;
}

// Whatever interface is asked for, the answer is this same object with one more reference, which
// the caller has to release.
int32_t VideoGraph::query(VideoInterface, VideoGraph** out)
{
    if (!out) return VIDEO_E_POINTER;
    add_ref();
    *out = this;
    return VIDEO_OK;
}

void VideoGraph::release()
{
    // The object may be gone after this line, so nothing may touch a member after it.
    if (--refs_ <= 0) delete this;
}

// Opens a clip once per graph. A failed open leaves the state empty, so another file may be tried;
// a clip without video still counts as rendered, with no_video_ making the picture calls refuse.
int32_t VideoGraph::render_file(const char* path)
{
    if (!path) return VIDEO_E_POINTER;
    if (state_ != State::empty) return VIDEO_E_NOT_READY;
    error_.clear();
    const int32_t r = ClipReader::open_file(path, reader_, &error_);
    if (r == VIDEO_E_NO_VIDEO) {
        no_video_ = true;
        state_ = State::stopped;
        error_.clear();
        return VIDEO_OK;
    }
    if (r != VIDEO_OK) {
        if (error_.empty()) error_ = "it cannot be opened";
        return r;
    }
    if (reader_->info().has_audio) {
        std::string sound_error;
        // frames holds interleaved values, so it is divided by the channels first: 441,000 stereo
        // values at 44,100 a second are 220,500 frames, or 5,000 ms. The 64-bit product keeps
        // tracks beyond about 97 seconds from overflowing.
        if (decode_clip_sound(path, sound_track_, &sound_error) == VIDEO_OK)
            sound_ms_ = uint32_t(uint64_t(sound_track_.frames.size() / size_t(sound_track_.channels)) * 1000u /
                                 uint64_t(sound_track_.rate));
        else
            std::fprintf(stderr, "video: %s: the sound track stays silent: %s\n", path, sound_error.c_str());
    }
    state_ = State::stopped;
    return VIDEO_OK;
}

// Each step runs only if the one before succeeded. The decoded track is given up either way, so
// run() tries this only once.
void VideoGraph::start_sound()
{
    hostsound::System* system = nullptr;
    int r = hostsound::System::Create(&system);
    if (r == hostsound::SOUND_OK) r = system->Init(4, 0, nullptr);
    if (r == hostsound::SOUND_OK)
        r = system->CreateSoundFromSample(std::move(sound_track_), hostsound::SOUND_2D | hostsound::SOUND_LOOP_OFF,
                                          &sound_);
    if (r == hostsound::SOUND_OK) r = system->PlaySound(sound_, false, &channel_);
    sound_track_ = hostsound::DecodedSample{};
    if (r != hostsound::SOUND_OK) {
        std::fprintf(stderr, "video: the sound track stays silent: %s\n", hostsound::sound_error_text(r));
        if (sound_) sound_->Release();
        if (system) system->Release();
        sound_ = nullptr;
        system = nullptr;
        channel_ = hostsound::SOUND_NO_CHANNEL;
        // A track that will not be heard must not hold back the end of the clip in end_ms().
        sound_ms_ = 0;
    }
    // Set last, and null after a failure, which turns pause_sound() and the update in advance()
    // into no-ops.
    sound_system_ = system;
}

void VideoGraph::pause_sound(bool paused)
{
    if (sound_system_ && channel_ != hostsound::SOUND_NO_CHANNEL) sound_system_->ChannelSetPaused(channel_, paused);
}

const ClipInfo* VideoGraph::clip_info() const
{
    return reader_ ? &reader_->info() : nullptr;
}

int32_t VideoGraph::set_message_drain(VideoWindow* window)
{
    if (state_ == State::empty) return VIDEO_E_NOT_READY;
    if (no_video_) return VIDEO_E_NO_VIDEO;
    // advance() pumps this window and presents into it, so it must stay alive while it is set.
    // Null detaches it.
    drain_ = window;
    return VIDEO_OK;
}

int32_t VideoGraph::get_message_drain(VideoWindow** window)
{
    if (!window) return VIDEO_E_POINTER;
    if (state_ == State::empty) return VIDEO_E_NOT_READY;
    if (no_video_) return VIDEO_E_NO_VIDEO;
    *window = drain_;
    return VIDEO_OK;
}

int32_t VideoGraph::get_full_screen_mode(long* mode)
{
    if (!mode) return VIDEO_E_POINTER;
    if (state_ == State::empty) return VIDEO_E_NOT_READY;
    if (no_video_) return VIDEO_E_NO_VIDEO;
    *mode = drain_ && drain_->full_screen() ? -1 : 0;
    return VIDEO_OK;
}

int32_t VideoGraph::put_full_screen_mode(long mode)
{
    if (state_ == State::empty) return VIDEO_E_NOT_READY;
    if (no_video_) return VIDEO_E_NO_VIDEO;
    if (!mode) return VIDEO_OK;   // leaving full screen: releasing the graph does it
    if (!drain_) return VIDEO_E_NOT_READY;
    // reader_ is set here: the state is not empty and the clip has video.
    return drain_->show_full_screen(reader_->info().width, reader_->info().height) ? VIDEO_OK : VIDEO_E_FAIL;
}

int32_t VideoGraph::notify_owner_message(VideoWindow*, uint32_t, uintptr_t, intptr_t)
{
    // The window's own changes (size, display) need nothing of the graph here.
    return state_ == State::empty ? VIDEO_E_NOT_READY : VIDEO_OK;
}

int32_t VideoGraph::pause()
{
    if (state_ == State::empty) return VIDEO_E_NOT_READY;
    // Started at 10,000 and paused at 12,500, the position is 2,500; a run() at 20,000 then sets
    // start_ms_ to 17,500. Only a running clock is read, so pausing twice keeps the position.
    if (state_ == State::running) position_ms_ = mm_time_ms() - start_ms_;
    state_ = State::paused;
    pause_sound(true);
    return VIDEO_OK;
}

int32_t VideoGraph::run()
{
    if (state_ == State::empty) return VIDEO_E_NOT_READY;
    if (state_ != State::running) {
        start_ms_ = mm_time_ms() - position_ms_;
        state_ = State::running;
        // The first run creates the sound; later ones resume its channel.
        if (!sound_track_.frames.empty() && !sound_system_)
            start_sound();
        else
            pause_sound(false);
    }
    return VIDEO_OK;
}

// Does not rewind: the reader and the position stay where they are, and a later run() goes on from
// there.
int32_t VideoGraph::stop()
{
    if (state_ == State::empty) return VIDEO_E_NOT_READY;
    if (state_ == State::running) position_ms_ = mm_time_ms() - start_ms_;
    state_ = State::stopped;
    pause_sound(true);
    return VIDEO_OK;
}

void VideoGraph::post_event(long code, intptr_t first, intptr_t second)
{
    // The newest event is the one dropped; those already waiting keep their order.
    if (events_.size() >= MAX_EVENTS) return;
    events_.push_back(Event{code, first, second});
}

// The latest of three times: the end of the last frame, the clip's stated length and the end of
// the sound. With 2,000, 2,000 and 2,400 ms the clip ends at 2,400.
uint32_t VideoGraph::end_ms() const
{
    const ClipInfo& info = reader_->info();
    uint32_t end = clip_frame_time_ms(info, next_.index + 1);
    if (info.length_ms > end) end = info.length_ms;
    if (sound_ms_ > end) end = sound_ms_;
    return end;
}

// The heart of playback. Closing the window, a damaged frame and the end each stop the graph
// before their event is posted.
void VideoGraph::advance(uint32_t now)
{
    if (sound_system_) sound_system_->Update();
    if (state_ != State::running || no_video_ || !reader_) return;
    if (drain_) {
        drain_->pump();
        if (drain_->close_requested()) {
            stop();
            post_event(VIDEO_EC_USERABORT, 0, 0);
            return;
        }
    }
    const ClipInfo& info = reader_->info();
    // Presents each due frame in order, skipping none. With frames due at 67, 133 and 200 ms and
    // 210 elapsed, all three are shown in this call.
    for (;;) {
        if (!have_next_ && !at_end_) {
            const int32_t r = reader_->next_frame(next_);
            if (r == VIDEO_E_END) {
                at_end_ = true;
            } else if (r != VIDEO_OK) {
                error_ = reader_->error();
                stop();
                post_event(VIDEO_EC_ERRORABORT, r, 0);
                return;
            } else {
                have_next_ = true;
            }
        }
        // Unsigned subtraction stays right when the millisecond clock wraps round to 0.
        const uint32_t elapsed = now - start_ms_;
        if (at_end_) {
            // complete_ keeps the end from being reported again if the graph is run once more.
            if (elapsed >= end_ms() && !complete_) {
                complete_ = true;
                stop();
                post_event(VIDEO_EC_COMPLETE, 0, 0);
            }
            return;
        }
        // The decoded frame waits in next_ with have_next_ set, so the next call does not decode
        // it again.
        if (elapsed < clip_frame_time_ms(info, next_.index)) return;
        if (drain_) drain_->present(next_);
        if (g_present_hook) g_present_hook(next_);
        ++presented_;
        have_next_ = false;
    }
}

// Milliseconds until advance() has work: UINT32_MAX when nothing is playing, 0 when a frame has
// yet to be decoded or is overdue.
uint32_t VideoGraph::until_due(uint32_t now) const
{
    if (state_ != State::running || !reader_ || no_video_) return UINT32_MAX;
    const ClipInfo& info = reader_->info();
    uint32_t due;
    if (have_next_) {
        due = clip_frame_time_ms(info, next_.index);
    } else if (at_end_) {
        due = end_ms();
    } else {
        return 0;
    }
    const uint32_t elapsed = now - start_ms_;
    return due > elapsed ? due - elapsed : 0;
}

void VideoGraph::play_for(uint32_t ms)
{
    // Counted by the sleeps, not the clock: a clock that stands still (a
    // test's) cannot keep this from returning.
    uint32_t slept = 0;
    for (;;) {
        advance(mm_time_ms());
        if (slept >= ms) return;
        uint32_t step = ms - slept;
        const uint32_t due = until_due(mm_time_ms());
        // Sleeps no longer than the next frame allows, but at least 1 ms, so that slept grows and
        // the loop ends.
        if (due < step) step = due > 0 ? due : 1;
        host_sleep_ms(step);
        slept += step;
    }
}

// Does not wait: the timeout is ignored and an empty queue gives VIDEO_E_ABORT. The call also
// drives playback, so the owner has to keep polling.
int32_t VideoGraph::get_event(long* code, intptr_t* first, intptr_t* second, uint32_t)
{
    if (!code || !first || !second) return VIDEO_E_POINTER;
    advance(mm_time_ms());
    if (events_.empty()) return VIDEO_E_ABORT;
    // Copied, because pop_front destroys the queued element.
    const Event e = events_.front();
    events_.pop_front();
    *code = e.code;
    *first = e.first;
    *second = e.second;
    return VIDEO_OK;
}

int32_t VideoGraph::free_event_params(long, intptr_t, intptr_t)
{
    // Events carry plain numbers, so there is nothing to free.
    return VIDEO_OK;
}

}  // namespace hostvideo
