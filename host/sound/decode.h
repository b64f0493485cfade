#pragma once
// Decoders of the sound layer: whole samples from memory, and streams that
// hand out 16-bit frames from a file as they are asked for.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hostsound {

// Samples above this many bytes of decoded 16-bit data are refused.
constexpr size_t SOUND_MAX_SAMPLE_BYTES = 64u << 20;

struct DecodedSample {
    int channels = 0;   // 1 or 2
    int rate = 0;       // frames per second
    std::vector<int16_t> frames;   // interleaved
    bool cut = false;              // the file ends before its header's length: these are the frames there were
};

// Decodes a whole sound file held in memory (WAV and whatever else
// libsndfile reads). Returns a Result code.
int decode_sample(const void* data, size_t size, DecodedSample& out);
// The same for a file on disk.
int decode_sample_file(const char* path, DecodedSample& out);

// Mixes a stereo sample down to mono (3-D sounds are placed as points).
void downmix_to_mono(DecodedSample& s);

class StreamDecoder {
public:
    virtual ~StreamDecoder() = default;
    int channels() const { return channels_; }
    int rate() const { return rate_; }
    // Up to `frames` interleaved frames into out; 0 at the end of the file.
    virtual size_t read(int16_t* out, size_t frames) = 0;
    virtual bool rewind() = 0;
    // The file ends before the length its header gives; the stream plays
    // what there is.
    bool cut() const { return cut_; }

protected:
    friend int open_stream(const char* path, std::unique_ptr<StreamDecoder>& out);
    int channels_ = 0;
    int rate_ = 0;
    bool cut_ = false;
};

// Opens a stream: MP3 through mpg123 for names ending in ".mp3" (any case),
// everything else through libsndfile. Returns a Result code.
int open_stream(const char* path, std::unique_ptr<StreamDecoder>& out);

}  // namespace hostsound
