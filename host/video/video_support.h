#pragma once
// What the layer's files share inside it: counting live objects (see
// video_live_objects) and the library's error texts.

#include <cstddef>
#include <string>

namespace hostvideo {

// libswscale's vector code converts whole blocks of pixels (16 at a time from
// YUV to packed RGB with AVX2) and so writes past the end of a row that is
// narrower than a block or not a whole number of them. The next row takes
// that; what runs past the last row needs this room after a converted image
// (at most a block less a pixel: 60 bytes; this holds 64 pixels of 4 bytes).
constexpr size_t VIDEO_SCALE_SLACK = 256;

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
