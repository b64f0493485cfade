#pragma once
// What the clip reader, the clip writer and the player share: result codes,
// the size limits of a frame and the description of a clip.
//
// Results follow the platform's convention: 0 success, negative failure.

#include <cstdint>
#include <vector>

namespace hostvideo {

constexpr int32_t VIDEO_OK = 0;
constexpr int32_t VIDEO_E_POINTER = static_cast<int32_t>(0x80004003u);  // a null argument
constexpr int32_t VIDEO_E_ABORT = static_cast<int32_t>(0x80004004u);    // no event waiting
constexpr int32_t VIDEO_E_FAIL = static_cast<int32_t>(0x80004005u);
constexpr int32_t VIDEO_E_CANNOT_OPEN = static_cast<int32_t>(0x8004A001u);  // missing or unreadable file
constexpr int32_t VIDEO_E_BAD_FILE = static_cast<int32_t>(0x8004A002u);     // damaged or unsupported
constexpr int32_t VIDEO_E_NO_VIDEO = static_cast<int32_t>(0x8004A003u);     // the clip has no video stream
constexpr int32_t VIDEO_E_END = static_cast<int32_t>(0x8004A004u);          // no frame after the last one
constexpr int32_t VIDEO_E_NOT_READY = static_cast<int32_t>(0x8004A005u);    // a call out of order
constexpr int32_t VIDEO_E_RANGE = static_cast<int32_t>(0x8004A006u);        // a frame number past the clip

// Frames are capped as images are.
constexpr int VIDEO_MAX_SIDE = 16384;
constexpr int64_t VIDEO_MAX_PIXELS = int64_t(1) << 26;

struct ClipInfo {
    int width = 0;
    int height = 0;
    int rate_num = 0;           // frames per second as a fraction, both > 0
    int rate_den = 1;
    int64_t frame_count = 0;    // as the header declares it; 0 when it declares none
    uint32_t length_ms = 0;     // frame_count frames at the rate (0 when unknown)
    bool has_audio = false;     // a sound track is there (the player plays it)
    // Bits of a pixel as the clip stores its frames: 8, 16, 24 or 32 for
    // uncompressed frames, 0 for compressed ones.
    int bit_count = 0;
};

// A packed device-independent bitmap of a frame (ClipReader::frame_dib): a
// 40-byte header (its size 40 at byte 0, width at 4, height at 8 (positive:
// the rows are stored bottom-up), 1 plane at 12, the bit count at 14,
// compression 0 at 16, the pixel bytes at 20, the colours used at 32), then
// for 8-bit frames 256 palette entries of 4 bytes (blue, green, red, 0), then
// the rows from the bottom one up, each padded to a multiple of 4 bytes.
// 16-bit pixels are 5-6-5 words, 24-bit ones blue, green, red, 32-bit ones
// blue, green, red, 255.
constexpr int DIB_HEADER_BYTES = 40;
constexpr int DIB_PALETTE_BYTES = 1024;
// The bytes of one stored row of a frame of that width and bit count.
inline int64_t dib_row_bytes(int width, int bits)
{
    return (int64_t(width) * bits / 8 + 3) & ~int64_t(3);
}

// One decoded frame: rows top to bottom, pixels 0xAARRGGBB (alpha 255).
struct VideoFrame {
    int width = 0;
    int height = 0;
    int64_t index = -1;         // frame number in the clip, from 0
    std::vector<uint32_t> pixels;
};

// Milliseconds from the clip's start at which frame n is shown.
uint32_t clip_frame_time_ms(const ClipInfo& info, int64_t n);

}  // namespace hostvideo
