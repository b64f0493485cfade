#include "host/sound/decode.h"

#include <mpg123.h>
#include <sys/types.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "host/sound/sound.h"

namespace hostsound {

namespace {

// libsndfile reading from a block of memory.
struct MemoryFile {
    const uint8_t* data = nullptr;
    sf_count_t size = 0;
    sf_count_t pos = 0;
};

sf_count_t mem_length(void* user) { return static_cast<MemoryFile*>(user)->size; }

// As on a file, a seek may pass the end (reads there give nothing):
// libsndfile seeks past the pad byte of an odd data chunk that ends the
// file, and when that seek fails it reads the sample bytes as chunks, and
// loops without end on some (one such file hangs the game).
sf_count_t mem_seek(sf_count_t offset, int whence, void* user)
{
    MemoryFile* f = static_cast<MemoryFile*>(user);
    sf_count_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? f->size : 0;
    sf_count_t to = base + offset;
    if (to < 0) return -1;
    f->pos = to;
    return f->pos;
}

sf_count_t mem_read(void* out, sf_count_t count, void* user)
{
    MemoryFile* f = static_cast<MemoryFile*>(user);
    if (count <= 0) return 0;
    const sf_count_t n = std::min(count, f->size - f->pos);
    if (n <= 0) return 0;
    std::memcpy(out, f->data + f->pos, size_t(n));
    f->pos += n;
    return n;
}

sf_count_t mem_write(const void*, sf_count_t, void*) { return 0; }

// How a file's bytes stand against the lengths its headers give.
enum class Fit { whole, cut, broken };

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The length of a RIFF chunk or list item from its 8-byte header: little
// endian, or big endian in a RIFX file.
sf_count_t riff_length(const uint8_t* header, bool big_endian)
{
    if (big_endian) return sf_count_t(be32(header + 4));
    return sf_count_t(header[4]) | sf_count_t(header[5]) << 8 | sf_count_t(header[6]) << 16 |
           sf_count_t(header[7]) << 24;
}

// The two list types libsndfile reads as a type followed by items; it reads
// any other word there, and an item of these names, as an item with a
// length of its own.
bool is_list_type(const uint8_t* word)
{
    return std::memcmp(word, "INFO", 4) == 0 || std::memcmp(word, "adtl", 4) == 0;
}

// Whether a list chunk's bytes, from `at` to `end`, are a list type and
// items that each fit in the list, read as libsndfile reads them: it loops
// without end on an item that claims more than the list (damaged files of
// 36 and 63 bytes hang the game), and a list of another type has its first
// words read as such an item. The pad byte of the last item may be missing.
// `read` as below.
template <typename Read>
bool list_items_fit(Read read, sf_count_t at, sf_count_t end, bool big_endian)
{
    uint8_t type[4];
    if (at + 4 > end || !read(at, type, 4) || !is_list_type(type))
        return false;
    for (at += 4; at + 8 <= end;) {
        uint8_t item[8];
        if (!read(at, item, 8) || is_list_type(item))
            return false;
        const sf_count_t length = riff_length(item, big_endian);
        if (length > end - at - 8)
            return false;
        at += 8 + length + (length & 1);
    }
    return true;
}

// Whether every chunk of a RIFF (or big-endian RIFX) WAVE file fits in the file's bytes:
// libsndfile loops without end over a list chunk that claims more (one
// damaged file hangs the game), and it plays a cut file's sample data as if
// the file were whole. A data chunk of unknown length (0 or all ones, as
// writers that stream leave it) is taken as it is. Other files are left to
// the decoders. `read` gives n bytes at an offset, false past the end.
template <typename Read>
Fit riff_chunks_fit(Read read, sf_count_t size)
{
    uint8_t head[12];
    if (size < 12 || !read(0, head, 12) || std::memcmp(head + 8, "WAVE", 4) != 0)
        return Fit::whole;
    const bool big_endian = std::memcmp(head, "RIFX", 4) == 0;
    if (!big_endian && std::memcmp(head, "RIFF", 4) != 0)
        return Fit::whole;
    for (sf_count_t at = 12; at + 8 <= size;) {
        uint8_t chunk[8];
        if (!read(at, chunk, 8))
            return Fit::broken;
        const sf_count_t length = riff_length(chunk, big_endian);
        if (std::memcmp(chunk, "data", 4) == 0)
            return length == 0 || length == 0xFFFFFFFF || length <= size - at - 8 ? Fit::whole : Fit::cut;
        if (length > size - at - 8)
            return Fit::broken;
        if (std::memcmp(chunk, "LIST", 4) == 0 && !list_items_fit(read, at + 8, at + 8 + length, big_endian))
            return Fit::broken;
        at += 8 + length + (length & 1);
    }
    return Fit::whole;
}

// Whether an MP3 file holds the bytes that the Xing or Info header of its
// first frame gives (the encoders write the stream's length there; a file
// without one claims nothing). `read` as above.
template <typename Read>
Fit mp3_length_fits(Read read, sf_count_t size)
{
    uint8_t h[10];
    sf_count_t start = 0;
    if (read(0, h, 10) && std::memcmp(h, "ID3", 3) == 0)
        start = 10 + (sf_count_t(h[6] & 127) << 21 | sf_count_t(h[7] & 127) << 14 | sf_count_t(h[8] & 127) << 7 |
                      sf_count_t(h[9] & 127));
    uint8_t frame[64];   // the header, its side information and the tag
    if (!read(start, frame, sizeof frame) || frame[0] != 0xFF || (frame[1] & 0xE0) != 0xE0)
        return Fit::whole;
    const bool mpeg1 = (frame[1] & 0x18) == 0x18;
    const bool mono = (frame[3] & 0xC0) == 0xC0;
    const size_t side = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    const uint8_t* tag = frame + 4 + side;
    if (std::memcmp(tag, "Xing", 4) != 0 && std::memcmp(tag, "Info", 4) != 0)
        return Fit::whole;
    const uint32_t flags = be32(tag + 4);
    if (!(flags & 2))
        return Fit::whole;
    const uint32_t bytes = be32(tag + ((flags & 1) ? 12 : 8));
    return size - start < sf_count_t(bytes) ? Fit::cut : Fit::whole;
}

sf_count_t mem_tell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

// Reads every frame of an open file, refusing more than the layer accepts.
int read_all(SNDFILE* file, const SF_INFO& info, DecodedSample& out)
{
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0 ||
        info.samplerate > 384000) {
        sf_close(file);
        return SOUND_ERR_FORMAT;
    }
    out.channels = info.channels;
    out.rate = info.samplerate;
    out.frames.clear();
    const size_t max_values = SOUND_MAX_SAMPLE_BYTES / sizeof(int16_t);
    int16_t chunk[4096 * 2];
    for (;;) {
        const sf_count_t got = sf_readf_short(file, chunk, 4096);
        if (got <= 0) break;
        const size_t values = size_t(got) * size_t(info.channels);
        if (out.frames.size() + values > max_values) {
            sf_close(file);
            out.frames.clear();
            return SOUND_ERR_TOO_LARGE;
        }
        out.frames.insert(out.frames.end(), chunk, chunk + values);
    }
    sf_close(file);
    if (out.frames.empty()) return SOUND_ERR_FORMAT;
    return SOUND_OK;
}

class SndfileStream : public StreamDecoder {
public:
    explicit SndfileStream(SNDFILE* f, const SF_INFO& info) : file_(f)
    {
        channels_ = info.channels;
        rate_ = info.samplerate;
    }
    ~SndfileStream() override { sf_close(file_); }
    size_t read(int16_t* out, size_t frames) override
    {
        const sf_count_t got = sf_readf_short(file_, out, sf_count_t(frames));
        return got > 0 ? size_t(got) : 0;
    }
    bool rewind() override { return sf_seek(file_, 0, SEEK_SET) == 0; }

private:
    SNDFILE* file_;
};

class Mp3Stream : public StreamDecoder {
public:
    explicit Mp3Stream(mpg123_handle* h, long rate, int channels) : handle_(h)
    {
        rate_ = int(rate);
        channels_ = channels;
    }
    ~Mp3Stream() override
    {
        mpg123_close(handle_);
        mpg123_delete(handle_);
    }
    size_t read(int16_t* out, size_t frames) override
    {
        const size_t bytes = frames * size_t(channels_) * sizeof(int16_t);
        size_t done = 0;
        unsigned char* dst = reinterpret_cast<unsigned char*>(out);
        while (done < bytes) {
            size_t got = 0;
            const int r = mpg123_read(handle_, dst + done, bytes - done, &got);
            done += got;
            if (r == MPG123_NEW_FORMAT) continue;   // the format table holds one encoding only
            if (r != MPG123_OK) break;
            if (got == 0) break;
        }
        return done / (size_t(channels_) * sizeof(int16_t));
    }
    bool rewind() override { return mpg123_seek(handle_, 0, SEEK_SET) >= 0; }

private:
    mpg123_handle* handle_;
};

bool ends_with_mp3(const char* path)
{
    const size_t n = std::strlen(path);
    if (n < 4) return false;
    const char* e = path + n - 4;
    return e[0] == '.' && (e[1] == 'm' || e[1] == 'M') && (e[2] == 'p' || e[2] == 'P') && e[3] == '3';
}

// mpg123 reads its file through these, on a buffered stdio file: its own
// reader asks the system for a few bytes at a time while it looks for the
// first frame, a call per byte of a damaged file.
ssize_t mp3_file_read(void* file, void* out, size_t n)
{
    FILE* f = static_cast<FILE*>(file);
    const size_t got = std::fread(out, 1, n, f);
    return got == 0 && std::ferror(f) ? -1 : ssize_t(got);
}

off_t mp3_file_seek(void* file, off_t offset, int whence)
{
    FILE* f = static_cast<FILE*>(file);
    return fseeko(f, offset, whence) == 0 ? ftello(f) : off_t(-1);
}

void mp3_file_close(void* file) { std::fclose(static_cast<FILE*>(file)); }

int open_mp3(const char* path, std::unique_ptr<StreamDecoder>& out)
{
    static std::once_flag init_once;
    std::call_once(init_once, [] { mpg123_init(); });
    int err = 0;
    mpg123_handle* h = mpg123_new(nullptr, &err);
    if (!h) return SOUND_ERR_MEMORY;
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    mpg123_format_none(h);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        mpg123_delete(h);
        return SOUND_ERR_FILE_NOT_FOUND;
    }
    // The handle closes the file (mp3_file_close) from here on, on failure too.
    if (mpg123_replace_reader_handle(h, mp3_file_read, mp3_file_seek, mp3_file_close) != MPG123_OK) {
        std::fclose(file);
        mpg123_delete(h);
        return SOUND_ERR_FORMAT;
    }
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_open_handle(h, file) != MPG123_OK ||
        mpg123_getformat(h, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
        channels < 1 || channels > 2 || encoding != MPG123_ENC_SIGNED_16) {
        mpg123_close(h);
        mpg123_delete(h);
        return SOUND_ERR_FORMAT;
    }
    // Keep the format fixed for the rest of the file.
    mpg123_format_none(h);
    mpg123_format(h, rate, channels, encoding);
    out = std::make_unique<Mp3Stream>(h, rate, channels);
    return SOUND_OK;
}

int open_sndfile_stream(const char* path, std::unique_ptr<StreamDecoder>& out)
{
    SF_INFO info;
    std::memset(&info, 0, sizeof info);
    SNDFILE* file = sf_open(path, SFM_READ, &info);
    if (!file) return SOUND_ERR_FORMAT;
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0) {
        sf_close(file);
        return SOUND_ERR_FORMAT;
    }
    out = std::make_unique<SndfileStream>(file, info);
    return SOUND_OK;
}

}  // namespace

int decode_sample(const void* data, size_t size, DecodedSample& out)
{
    if (!data || size == 0) return SOUND_ERR_INVALID_PARAM;
    MemoryFile mf;
    mf.data = static_cast<const uint8_t*>(data);
    mf.size = sf_count_t(size);
    const auto read = [&mf](sf_count_t at, uint8_t* out, size_t n) {
        if (at < 0 || at + sf_count_t(n) > mf.size) return false;
        std::memcpy(out, mf.data + at, n);
        return true;
    };
    const Fit fit = riff_chunks_fit(read, mf.size);
    if (fit == Fit::broken) return SOUND_ERR_FORMAT;
    out.cut = fit == Fit::cut;
    SF_VIRTUAL_IO io = {mem_length, mem_seek, mem_read, mem_write, mem_tell};
    SF_INFO info;
    std::memset(&info, 0, sizeof info);
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &mf);
    if (!file) return SOUND_ERR_FORMAT;
    return read_all(file, info, out);
}

int decode_sample_file(const char* path, DecodedSample& out)
{
    FILE* probe = std::fopen(path, "rb");
    if (!probe) return SOUND_ERR_FILE_NOT_FOUND;
    const auto read = [probe](sf_count_t at, uint8_t* out, size_t n) {
        return fseeko(probe, off_t(at), SEEK_SET) == 0 && std::fread(out, 1, n, probe) == n;
    };
    const Fit fit = fseeko(probe, 0, SEEK_END) == 0 ? riff_chunks_fit(read, sf_count_t(ftello(probe))) : Fit::broken;
    std::fclose(probe);
    if (fit == Fit::broken) return SOUND_ERR_FORMAT;
    out.cut = fit == Fit::cut;
    SF_INFO info;
    std::memset(&info, 0, sizeof info);
    SNDFILE* file = sf_open(path, SFM_READ, &info);
    if (!file) return SOUND_ERR_FORMAT;
    return read_all(file, info, out);
}

void downmix_to_mono(DecodedSample& s)
{
    if (s.channels != 2) return;
    const size_t n = s.frames.size() / 2;
    for (size_t i = 0; i < n; ++i)
        s.frames[i] = int16_t((int32_t(s.frames[2 * i]) + int32_t(s.frames[2 * i + 1])) / 2);
    s.frames.resize(n);
    s.channels = 1;
}

int open_stream(const char* path, std::unique_ptr<StreamDecoder>& out)
{
    if (!path || !*path) return SOUND_ERR_INVALID_PARAM;
    FILE* probe = std::fopen(path, "rb");
    if (!probe) return SOUND_ERR_FILE_NOT_FOUND;
    const auto read = [probe](sf_count_t at, uint8_t* out, size_t n) {
        return fseeko(probe, off_t(at), SEEK_SET) == 0 && std::fread(out, 1, n, probe) == n;
    };
    Fit fit = Fit::broken;
    if (fseeko(probe, 0, SEEK_END) == 0) {
        const sf_count_t size = sf_count_t(ftello(probe));
        fit = ends_with_mp3(path) ? mp3_length_fits(read, size) : riff_chunks_fit(read, size);
    }
    std::fclose(probe);
    if (fit == Fit::broken) return SOUND_ERR_FORMAT;
    const int opened = ends_with_mp3(path) ? open_mp3(path, out) : open_sndfile_stream(path, out);
    if (opened == SOUND_OK) out->cut_ = fit == Fit::cut;
    return opened;
}

}  // namespace hostsound
