#pragma once
// Small clips made with the layer's own writer: frames whose colour tells
// their number, so a test can see which frame it got.

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "host/video/clip_writer.h"

namespace clipfix {

// The colour of frame n: a grey level that steps by 16 (n < 16).
inline uint32_t frame_colour(int64_t n)
{
    const uint32_t v = static_cast<uint32_t>((n * 16 + 8) & 0xFF);
    return 0xFF000000u | v << 16 | v << 8 | v;
}

// Writes a clip with these options whose pixel (x, y) of frame n is
// pixel(n, x, y) (0xAARRGGBB, rows top to bottom); "" on success, else the
// message.
inline std::string write_frames(const std::string& path, const hostvideo::ClipWriterOptions& o, int frames,
                                const std::function<uint32_t(int, int, int)>& pixel)
{
    std::unique_ptr<hostvideo::ClipWriter> w;
    std::string error;
    if (hostvideo::ClipWriter::create(path.c_str(), o, w, &error) != 0) return error;
    std::vector<uint32_t> pixels(static_cast<size_t>(o.width) * o.height);
    for (int n = 0; n < frames; ++n) {
        for (int y = 0; y < o.height; ++y)
            for (int x = 0; x < o.width; ++x) pixels[static_cast<size_t>(y) * o.width + x] = pixel(n, x, y);
        if (w->write_frame(pixels.data()) != 0) return w->error();
    }
    if (w->finish() != 0) return w->error();
    return "";
}

// An MPEG-4 clip of `frames` frames whose pixels are pixel(n, x, y).
inline std::string write_pattern_clip(const std::string& path, int frames, int width, int height,
                                      const std::function<uint32_t(int, int, int)>& pixel)
{
    hostvideo::ClipWriterOptions o;
    o.width = width;
    o.height = height;
    o.quality = 2;
    return write_frames(path, o, frames, pixel);
}

// Writes a clip of `frames` flat frames; "" on success, else the message.
inline std::string write_clip(const std::string& path, int frames, int width = 64, int height = 48, int rate = 15,
                              uint32_t audio_ms = 0)
{
    hostvideo::ClipWriterOptions o;
    o.width = width;
    o.height = height;
    o.rate = rate;
    o.quality = 2;
    o.audio_ms = audio_ms;
    o.video = frames > 0;
    return write_frames(path, o, frames, [](int n, int, int) { return frame_colour(n); });
}

// A clip of `frames` flat frames at 15 a second with a sound track of
// `audio_ms` whose first samples are `samples`; "" on success.
inline std::string write_sound_clip(const std::string& path, int frames, const std::vector<int16_t>& samples,
                                    uint32_t audio_ms)
{
    hostvideo::ClipWriterOptions o;
    o.width = 64;
    o.height = 48;
    o.quality = 2;
    o.audio_ms = audio_ms;
    o.audio_samples = samples;
    o.video = frames > 0;
    return write_frames(path, o, frames, [](int n, int, int) { return frame_colour(n); });
}

// A square wave of `count` samples, `period` samples long, of that height.
inline std::vector<int16_t> square_wave(size_t count, int period, int16_t height)
{
    std::vector<int16_t> v(count);
    for (size_t i = 0; i < count; ++i) v[i] = (i / size_t(period / 2)) % 2 ? int16_t(-height) : height;
    return v;
}

// Writes an uncompressed clip of `bits` (8, 16, 24, 32) whose pixel (x, y)
// of frame n is pixel(n, x, y); "" on success, else the message.
inline std::string write_raw_clip(const std::string& path, int frames, int width, int height, int bits,
                                  const std::function<uint32_t(int, int, int)>& pixel, int rate = 15)
{
    hostvideo::ClipWriterOptions o;
    o.width = width;
    o.height = height;
    o.rate = rate;
    o.raw_bits = bits;
    return write_frames(path, o, frames, pixel);
}

// The frame number a decoded pixel's grey level stands for.
inline int64_t frame_of_colour(uint32_t pixel)
{
    return static_cast<int64_t>((pixel & 0xFF) / 16);
}

// Offset of the data of the first chunk with this four-character code at or
// after `from` (list headers are walked through), or -1.
inline long chunk_data(const std::vector<uint8_t>& avi, const char* fourcc, size_t from = 12)
{
    for (size_t i = from; i + 8 <= avi.size(); ++i)
        if (std::memcmp(&avi[i], fourcc, 4) == 0) return static_cast<long>(i + 8);
    return -1;
}

inline void put_u32(std::vector<uint8_t>& b, long at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[static_cast<size_t>(at + i)] = static_cast<uint8_t>(v >> (8 * i));
}

inline std::vector<uint8_t> read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace clipfix
