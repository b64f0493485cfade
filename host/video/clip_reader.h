#pragma once
// Reading the frames of an AVI clip, from a file or from bytes in memory.
//
// The reader knows nothing of windows or clocks: it opens a clip, tells its
// size, rate and length, and decodes the next frame or frame n into packed
// 32-bit pixels. The player and the video textures both read through it.
//
// Every size and count from the file is checked before use: a frame side of
// 1 to VIDEO_MAX_SIDE, at most VIDEO_MAX_PIXELS pixels, a frame rate of 1 to
// 1,000 a second, a declared frame count the file's bytes can hold. A clip
// whose frames end before the declared count fails at that frame. A damaged
// file fails with VIDEO_E_BAD_FILE and a message (error()); it never crashes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/video/clip.h"

namespace hostvideo {

class ClipReader {
public:
    ~ClipReader();
    ClipReader(const ClipReader&) = delete;
    ClipReader& operator=(const ClipReader&) = delete;

    // Opens a clip by its real path (no URL or protocol is taken from it).
    // VIDEO_E_CANNOT_OPEN when the file is missing or unreadable,
    // VIDEO_E_BAD_FILE when it is no readable AVI clip, VIDEO_E_NO_VIDEO when
    // it holds no video stream; the message goes to *error when given.
    static int32_t open_file(const char* path, std::unique_ptr<ClipReader>& out, std::string* error = nullptr);
    // The same over a copy of the bytes.
    static int32_t open_memory(const uint8_t* data, size_t size, std::unique_ptr<ClipReader>& out,
                               std::string* error = nullptr);

    const ClipInfo& info() const;

    // Decodes the frame after the last one given (frame 0 first) into out.
    // VIDEO_E_END after the last frame; VIDEO_E_BAD_FILE when the clip is
    // damaged there (out keeps what it held).
    int32_t next_frame(VideoFrame& out);
    // Decodes frame n (from 0); the next frame after it is n + 1.
    // VIDEO_E_RANGE when n is negative or not below a declared frame count.
    int32_t frame_at(int64_t n, VideoFrame& out);
    // Decodes frame n (from 0) into a packed device-independent bitmap
    // (clip.h) of the clip's own bit count, 32 bits for compressed clips;
    // the same results as frame_at. out is left empty on failure.
    int32_t frame_dib(int64_t n, std::vector<uint8_t>& out);

    // The last failure's message ("" when none).
    const std::string& error() const;

    struct State;

private:
    explicit ClipReader(std::unique_ptr<State> state);
    std::unique_ptr<State> s_;
};

// Readers, writers, graphs and windows of the layer alive now (tests: nothing
// is held after playback).
int video_live_objects();

}  // namespace hostvideo
