#pragma once
// RIFF WAV files of sine tones, made in memory for the sound tests.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace wavfix {

inline void put16(std::string& s, uint16_t v)
{
    s.push_back(char(v & 0xFF));
    s.push_back(char(v >> 8));
}

inline void put32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
}

// 16-bit PCM of a sine tone of `seconds`.
inline std::string sine_wav(double seconds, int channels = 1, int rate = 44100, double freq = 441.0)
{
    const uint32_t frames = uint32_t(seconds * rate);
    const uint32_t data_bytes = frames * uint32_t(channels) * 2;
    std::string s = "RIFF";
    put32(s, 36 + data_bytes);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);
    put16(s, uint16_t(channels));
    put32(s, uint32_t(rate));
    put32(s, uint32_t(rate * channels * 2));
    put16(s, uint16_t(channels * 2));
    put16(s, 16);
    s += "data";
    put32(s, data_bytes);
    for (uint32_t i = 0; i < frames; ++i) {
        const int16_t v = int16_t(16000.0 * std::sin(2.0 * M_PI * freq * i / rate));
        for (int c = 0; c < channels; ++c) put16(s, uint16_t(v));
    }
    return s;
}

// Root-mean-square levels of the two sides of a stereo float mix.
struct Level {
    double left = 0.0, right = 0.0;
    double both() const { return std::sqrt((left * left + right * right) / 2.0); }
};

// The levels of frames [skip, skip + frames) of an interleaved stereo buffer.
inline Level stereo_level(const std::vector<float>& buf, int skip, int frames)
{
    Level l;
    for (int i = skip; i < skip + frames; ++i) {
        l.left += double(buf[size_t(i) * 2]) * buf[size_t(i) * 2];
        l.right += double(buf[size_t(i) * 2 + 1]) * buf[size_t(i) * 2 + 1];
    }
    l.left = std::sqrt(l.left / frames);
    l.right = std::sqrt(l.right / frames);
    return l;
}

}  // namespace wavfix
