#pragma once
// What the layer's files share inside it: counting live objects (see
// video_live_objects) and the library's error texts.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct AVFrame;
struct SwsContext;

namespace hostvideo {

// libswscale's vector code converts whole blocks of pixels (16 at a time from
// YUV to packed RGB with AVX2) and so writes past the end of a row that is
// narrower than a block or not a whole number of them. The next row takes
// that; what runs past the last row needs this room after a converted image
// (at most a block less a pixel: 60 bytes; this holds 64 pixels of 4 bytes).
constexpr size_t VIDEO_SCALE_SLACK = 256;

// The same code leaves the last width mod 8 pixels of a row unconverted when
// the row's stride is narrower than the row rounded up to 8 pixels (at a
// stride of just the row: widths 1 to 7 past a multiple of 16, from 17 on).
// At a stride holding the row rounded up to this many pixels every pixel is
// converted, each the same as at any other stride.
constexpr int VIDEO_SCALE_BLOCK = 16;

// Converts the whole of `frame` with `scaler` (to pixels of `pixel_bytes`
// bytes) into rows of `stride` bytes at `dst`, the top row first or, when
// `bottom_up`, last; of the rows only the pixels are written, not the padding
// after them. Rows go through `scratch` unless they are top-down rows of
// whole blocks, which are converted in place: for those dst holds
// VIDEO_SCALE_SLACK bytes after the rows, which may be overwritten. False
// when the converter gives fewer rows.
bool scale_frame(SwsContext* scaler, const AVFrame* frame, int pixel_bytes, uint8_t* dst, int64_t stride,
                 bool bottom_up, std::vector<uint8_t>& scratch);

// Whether a decoder's name is one of a short list the layer allows.
template <size_t N>
bool video_decoder_allowed(const char* const (&allowed)[N], const char* name)
{
    for (const char* n : allowed)
        if (std::string_view(n) == name) return true;
    return false;
}

// Silences the library's own log: our messages say what failed.
void video_quiet_library();

// The text of a libav error code.
std::string av_error_text(int err);

int& video_live_counter();

// A member that counts its owner while it lives.
struct LiveObject {
    LiveObject() { ++video_live_counter(); }
    LiveObject(const LiveObject&) { ++video_live_counter(); }
    LiveObject& operator=(const LiveObject&) = default;
    ~LiveObject() { --video_live_counter(); }
};

}  // namespace hostvideo
