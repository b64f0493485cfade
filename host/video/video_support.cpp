/*
 * Helpers shared by the video code: a process-wide count of live objects, silencing and error
 * texts for the libav libraries reached through av(), and conversion of decoded frames to packed
 * pixels. The count moves as LiveObject members are built and destroyed, and video_live_objects
 * reads it.
 */
#include "host/video/video_support.h"

#include "host/video/av_library.h"

#include <cstring>

#include "host/video/clip_reader.h"

namespace hostvideo {

int& video_live_counter()
{
    static int count = 0;
    return count;
}

void video_quiet_library()
{
    static bool done = false;
    if (done) return;
    done = true;
    av().av_log_set_level(AV_LOG_QUIET);
}

std::string av_error_text(int err)
{
    // Without the library there is no av_strerror to call, so the bare number serves as the text.
    if (!av_library_load(nullptr)) return "error " + std::to_string(err);
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av().av_strerror(err, text, sizeof text);
    return text;
}

bool scale_frame(SwsContext* scaler, const AVFrame* frame, int pixel_bytes, uint8_t* dst, int64_t stride,
                 bool bottom_up, std::vector<uint8_t>& scratch)
{
    const int w = frame->width, h = frame->height;
    // At 20 pixels of 3 bytes, pixels is 60; the width rounds up to 32 pixels, 96 bytes, and whole
    // becomes 128.
    const int64_t pixels = int64_t(w) * pixel_bytes;
    // Rows of whole blocks of pixels, each starting 64-byte aligned.
    const int64_t whole = (int64_t(w + VIDEO_SCALE_BLOCK - 1) / VIDEO_SCALE_BLOCK * VIDEO_SCALE_BLOCK * pixel_bytes +
                           63) & ~int64_t(63);
    if (!bottom_up && stride == pixels && stride == whole) {
        uint8_t* planes[4] = {dst, nullptr, nullptr, nullptr};
        int strides[4] = {int(stride), 0, 0, 0};
        return av().sws_scale(scaler, frame->data, frame->linesize, 0, h, planes, strides) == h;
    }
    scratch.resize(size_t(whole * h) + VIDEO_SCALE_SLACK);
    uint8_t* planes[4] = {scratch.data(), nullptr, nullptr, nullptr};
    int strides[4] = {int(whole), 0, 0, 0};
    if (av().sws_scale(scaler, frame->data, frame->linesize, 0, h, planes, strides) != h) return false;
    // Bottom-up with h = 3, scratch rows 0, 1, 2 land in rows 2, 1, 0.
    for (int y = 0; y < h; ++y)
        std::memcpy(dst + (bottom_up ? h - 1 - y : y) * stride, scratch.data() + y * whole, size_t(pixels));
    return true;
}

int video_live_objects()
{
    return video_live_counter();
}

}  // namespace hostvideo
