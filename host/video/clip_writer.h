#pragma once
// Writing an AVI clip with libavcodec's own encoders: MPEG-4 Part 2 video
// at a fixed quality or uncompressed frames of 8, 16, 24 or 32 bits, and
// optionally a 16-bit mono sound track. The content tools make the demo
// clips with it; tests make their fixtures with it.
// The file is written under a temporary name and renamed into place.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/video/clip.h"

namespace hostvideo {

struct ClipWriterOptions {
    int width = 640;
    int height = 480;
    int rate = 15;             // frames per second
    int quality = 5;           // encoder quantiser, 2 (best) .. 31
    // 0: MPEG-4; 8, 16, 24 or 32: uncompressed frames of that many bits
    // (8: grey levels of a 256-entry palette, 16: 5-5-5).
    int raw_bits = 0;
    bool video = true;         // false: a clip with a sound track only
    uint32_t audio_ms = 0;     // length of the sound track; 0: none
    // The sound track's first samples (mono, CLIP_AUDIO_RATE a second); the
    // rest of audio_ms is silence, and samples past it are not written.
    std::vector<int16_t> audio_samples;
};

constexpr int CLIP_AUDIO_RATE = 22050;

class ClipWriter {
public:
    ~ClipWriter();
    ClipWriter(const ClipWriter&) = delete;
    ClipWriter& operator=(const ClipWriter&) = delete;

    static int32_t create(const char* path, const ClipWriterOptions& options, std::unique_ptr<ClipWriter>& out,
                          std::string* error = nullptr);
    // Encodes one frame of width x height pixels 0xAARRGGBB, rows top to bottom.
    int32_t write_frame(const uint32_t* pixels);
    // Writes the rest and the index, then puts the file in place.
    int32_t finish();
    const std::string& error() const;

    struct State;

private:
    explicit ClipWriter(std::unique_ptr<State> state);
    std::unique_ptr<State> s_;
};

}  // namespace hostvideo
