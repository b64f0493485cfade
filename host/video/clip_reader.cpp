// The clip reader over libavformat (the AVI container only), libavcodec (a
// short list of video decoders) and libswscale (to packed 32-bit pixels).
// The sizes, rate and frame count come from the AVI headers alone, checked
// before anything is allocated for them; the decoder runs on this thread.
#include "host/video/clip_reader.h"

#include "host/video/av_library.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "host/video/video_support.h"

namespace hostvideo {

namespace {

// Decoders a clip may use: the ones our tools write and the common AVI ones.
constexpr const char* ALLOWED_DECODERS[] = {"mpeg4", "mjpeg", "rawvideo", "msmpeg4v2", "msmpeg4", "cinepak", "msvideo1"};
// Highest frame rate accepted, in frames a second. A thousand times this bounds both terms of the
// reduced rate fraction.
constexpr int MAX_RATE = 1000;
// The least bytes a frame takes in an AVI file: its chunk header.
constexpr int64_t MIN_FRAME_BYTES = 8;
constexpr int IO_BUFFER = 32768;

// The clip's bytes when it was opened from memory.
struct MemorySource {
    std::vector<uint8_t> bytes;
    int64_t pos = 0;
};

// Read callback of the memory source: copies what is left, up to size bytes, and moves pos on. At
// the end it gives AVERROR_EOF, since the library does not take 0 as the end of the data.
int memory_read(void* opaque, uint8_t* buf, int size)
{
    auto* m = static_cast<MemorySource*>(opaque);
    const int64_t left = static_cast<int64_t>(m->bytes.size()) - m->pos;
    if (left <= 0) return AVERROR_EOF;
    const int n = static_cast<int>(left < size ? left : size);
    std::memcpy(buf, m->bytes.data() + m->pos, static_cast<size_t>(n));
    m->pos += n;
    return n;
}

// Seek callback of the memory source. A request with AVSEEK_SIZE asks only for the total size and
// must leave pos alone. A target equal to the size is allowed, and the next read then reports the
// end; anything outside 0..size is refused with pos unchanged.
int64_t memory_seek(void* opaque, int64_t offset, int whence)
{
    auto* m = static_cast<MemorySource*>(opaque);
    const int64_t size = static_cast<int64_t>(m->bytes.size());
    if (whence & AVSEEK_SIZE) return size;
    int64_t target;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = m->pos + offset; break;
    case SEEK_END: target = size + offset; break;
    default: return -1;
    }
    if (target < 0 || target > size) return -1;
    m->pos = target;
    return target;
}

}  // namespace

// Frame n starts after n frame durations of rate_den / rate_num seconds, rounded down to a
// millisecond. At 30000/1001, frame 30 gives 30 * 1000 * 1001 / 30000 = 1001. An unset rate or n
// <= 0 gives 0, and times beyond 32 bits stay at the largest value.
uint32_t clip_frame_time_ms(const ClipInfo& info, int64_t n)
{
    if (info.rate_num <= 0 || n <= 0) return 0;
    const int64_t ms = n * 1000 * info.rate_den / info.rate_num;
    return ms > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<uint32_t>(ms);
}

// Everything one open clip owns, with the decoding position. A State is made only after
// av_library_load succeeded, because its destructor calls through the table. open may stop at any
// step; the destructor then releases whatever was made so far.
struct ClipReader::State {
    LiveObject live;
    // Read through io's callbacks by raw pointer. As a member it is destroyed after the
    // destructor's body, so it is still there while the container is closed.
    std::unique_ptr<MemorySource> memory;
    AVIOContext* io = nullptr;            // ours when reading from memory
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    SwsContext* dib_scaler = nullptr;     // to the frame bitmaps' pixels
    std::vector<uint8_t> scaled;          // converted rows before they are copied out (scale_frame)
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    ClipInfo info;
    int64_t given = 0;                    // frames given so far since the last seek
    // Also the lowest number decode_one may give, which keeps frame numbers rising between seeks.
    int64_t next_index = 0;               // number of the next frame to give
    bool draining = false;                // the demuxer is at its end; the decoder is flushed
    // Set once no further frame can come; decode_one then answers VIDEO_E_END at once until
    // seek_to clears it.
    bool ended = false;
    std::string error;

    // These free functions accept null, so a half-opened State goes through the same path.
    ~State()
    {
        av().sws_freeContext(scaler);
        av().sws_freeContext(dib_scaler);
        av().av_frame_free(&frame);
        av().av_packet_free(&packet);
        av().avcodec_free_context(&codec);
        av().avformat_close_input(&format);
        // Closing the container leaves an AVIOContext supplied from outside alone, so it is freed
        // here, after its last user. The buffer is taken from io->buffer because the library may
        // have replaced the one first allocated.
        if (io) {
            av().av_freep(&io->buffer);
            av().avio_context_free(&io);
        }
    }

    // Keeps the message for error() and hands the code back, so a failing step can report and
    // return in one statement.
    int32_t fail(int32_t code, const std::string& text)
    {
        error = text;
        return code;
    }

    int32_t size_mismatch()
    {
        char text[128];
        std::snprintf(text, sizeof text, "a frame of %d x %d in a clip of %d x %d", frame->width, frame->height,
                      info.width, info.height);
        return fail(VIDEO_E_BAD_FILE, text);
    }

    int32_t open(const char* url, int64_t file_size);
    // Decodes the next frame; it is converted into *out or *dib (when given)
    // only when its number is at least `want`. Its number goes to *index.
    int32_t decode_one(VideoFrame* out, std::vector<uint8_t>* dib, int64_t want, int64_t* index);
    int32_t convert(VideoFrame& out);
    int32_t convert_dib(std::vector<uint8_t>& out);
    int32_t seek_to(int64_t n);
    int32_t decode_to(int64_t n, VideoFrame* out, std::vector<uint8_t>* dib);
};

// Opens the container, checks the header values, then sets up the decoder; nothing is decoded yet.
// With io set, the bytes come from there and not from url. A negative file_size turns off the
// check of the frame count against the size.
int32_t ClipReader::State::open(const char* url, int64_t file_size)
{
    video_quiet_library();
    format = av().avformat_alloc_context();
    if (!format) return fail(VIDEO_E_FAIL, "out of memory");
    // Has to be set before the open call, which otherwise opens url itself.
    if (io) format->pb = io;
    // Nothing but a local AVI file: no other container, no protocol named in the path.
    format->protocol_whitelist = av().av_strdup("file");
    // The context frees both whitelist strings along with itself, hence copies made with the
    // library's allocator.
    format->format_whitelist = av().av_strdup("avi");
    const AVInputFormat* avi = av().av_find_input_format("avi");
    int err = av().avformat_open_input(&format, url, avi, nullptr);
    if (err < 0) {
        format = nullptr;   // freed by the failed open
        return fail(VIDEO_E_BAD_FILE, "not a readable AVI clip (" + av_error_text(err) + ")");
    }
    bool audio = false;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters* par = format->streams[i]->codecpar;
        // The first video stream is the one played; later ones are ignored.
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && stream < 0) stream = static_cast<int>(i);
        if (par->codec_type == AVMEDIA_TYPE_AUDIO) audio = true;
    }
    if (stream < 0) return fail(VIDEO_E_NO_VIDEO, "the clip has no video stream");
    AVStream* st = format->streams[stream];
    const AVCodecParameters* par = st->codecpar;
    info.has_audio = audio;
    info.width = par->width;
    info.height = par->height;
    // Both limits are needed: 16384 x 16384 passes the side check but is four times the allowed
    // pixels, while 8192 x 8192 is exactly the allowed 1 << 26. The product is taken in 64 bits.
    if (info.width < 1 || info.height < 1 || info.width > VIDEO_MAX_SIDE || info.height > VIDEO_MAX_SIDE ||
        int64_t(info.width) * info.height > VIDEO_MAX_PIXELS) {
        char text[96];
        std::snprintf(text, sizeof text, "a frame size of %d x %d is out of range", info.width, info.height);
        return fail(VIDEO_E_BAD_FILE, text);
    }
    AVRational rate = st->avg_frame_rate;
    // Without an average rate, one time base unit is taken as one frame: 1/25 s becomes 25 frames
    // a second.
    if (rate.num <= 0 || rate.den <= 0) rate = av_inv_q(st->time_base);
    if (rate.num <= 0 || rate.den <= 0 || av_cmp_q(rate, AVRational{MAX_RATE, 1}) > 0 ||
        av_cmp_q(rate, AVRational{1, 1}) < 0)
        return fail(VIDEO_E_BAD_FILE, "the frame rate is out of range");
    // Reduces the fraction and keeps each term at or below 1,000,000, which bounds the later time
    // sums; 30000/1001 passes unchanged. A rate that ends up with a zero term is refused next.
    av().av_reduce(&info.rate_num, &info.rate_den, rate.num, rate.den, MAX_RATE * 1000);
    if (info.rate_num <= 0 || info.rate_den <= 0) return fail(VIDEO_E_BAD_FILE, "the frame rate is out of range");
    // The duration stands in for a missing frame count, again counting one time base unit as one
    // frame. 0 means the count is unknown, and the end is then found by decoding.
    int64_t count = st->nb_frames > 0 ? st->nb_frames : (st->duration > 0 ? st->duration : 0);
    // A declared count must be possible for the file: at 8 bytes a frame, 800 bytes hold at most
    // 100 frames.
    if (count < 0 || (file_size >= 0 && count > file_size / MIN_FRAME_BYTES)) {
        char text[128];
        std::snprintf(text, sizeof text, "a frame count of %lld does not fit in a file of %lld bytes",
                      static_cast<long long>(count), static_cast<long long>(file_size));
        return fail(VIDEO_E_BAD_FILE, text);
    }
    info.frame_count = count;
    info.length_ms = clip_frame_time_ms(info, count);
    if (par->codec_id == AV_CODEC_ID_RAWVIDEO) {
        // 15-bit pixels take up 16 bits, so they count as 16. Compressed clips skip this block and
        // keep bit_count 0.
        const int bits = par->bits_per_coded_sample;
        info.bit_count = bits == 15 ? 16 : bits;
        if (info.bit_count != 8 && info.bit_count != 16 && info.bit_count != 24 && info.bit_count != 32)
            info.bit_count = 32;   // handed out as 32-bit frames
    }

    const AVCodec* decoder = av().avcodec_find_decoder(par->codec_id);
    // The decoder is looked up by codec id but admitted by its name, so a codec the library knows
    // is still refused when it is not on the list.
    if (!decoder || !video_decoder_allowed(ALLOWED_DECODERS, decoder->name))
        return fail(VIDEO_E_BAD_FILE, std::string("no decoder for the clip's video (") +
                                          av().avcodec_get_name(par->codec_id) + ")");
    codec = av().avcodec_alloc_context3(decoder);
    if (!codec) return fail(VIDEO_E_FAIL, "out of memory");
    err = av().avcodec_parameters_to_context(codec, par);
    if (err >= 0) {
        // One thread keeps decoding on the caller's thread.
        codec->thread_count = 1;
        codec->pkt_timebase = st->time_base;
        err = av().avcodec_open2(codec, decoder, nullptr);
    }
    if (err < 0) return fail(VIDEO_E_BAD_FILE, "the video decoder refuses the clip (" + av_error_text(err) + ")");
    // The demuxer can then skip the packets of the other streams, sound included.
    for (unsigned i = 0; i < format->nb_streams; ++i)
        if (static_cast<int>(i) != stream) format->streams[i]->discard = AVDISCARD_ALL;
    packet = av().av_packet_alloc();
    frame = av().av_frame_alloc();
    if (!packet || !frame) return fail(VIDEO_E_FAIL, "out of memory");
    return VIDEO_OK;
}

// Converts the decoded frame to 0xAARRGGBB pixels, top row first. A frame whose size differs from
// the header's is refused, because the output is sized from info.
int32_t ClipReader::State::convert(VideoFrame& out)
{
    if (frame->width != info.width || frame->height != info.height) return size_mismatch();
    // Returns the old context when the parameters match, otherwise frees it and makes a new one,
    // so the result must replace scaler. The sizes are equal, so point sampling only changes the
    // pixel format. BGRA bytes read as 0xAARRGGBB in a little-endian word.
    scaler = av().sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                  info.width, info.height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
    if (!scaler) return fail(VIDEO_E_BAD_FILE, "the clip's pixel format cannot be converted");
    const size_t pixels = static_cast<size_t>(info.width) * static_cast<size_t>(info.height);
    // Room for VIDEO_SCALE_SLACK extra bytes past the picture while converting; the second resize
    // cuts it off again.
    out.pixels.resize(pixels + VIDEO_SCALE_SLACK / sizeof(uint32_t));
    const bool whole = scale_frame(scaler, frame, 4, reinterpret_cast<uint8_t*>(out.pixels.data()),
                                   int64_t(info.width) * 4, false, scaled);
    out.pixels.resize(pixels);
    if (!whole) return fail(VIDEO_E_BAD_FILE, "a frame cannot be converted");
    out.width = info.width;
    out.height = info.height;
    return VIDEO_OK;
}

// Builds the whole bitmap in out: header, palette for 8-bit frames, then the rows bottom-up.
// Compressed clips, with bit_count 0, come out as 32-bit. When a conversion fails out is emptied,
// so no half-written bitmap is left.
int32_t ClipReader::State::convert_dib(std::vector<uint8_t>& out)
{
    if (frame->width != info.width || frame->height != info.height) return size_mismatch();
    const int bits = info.bit_count ? info.bit_count : 32;
    const int w = info.width, h = info.height;
    // Rows are padded to 4 bytes: 5 pixels of 24 bits take 15 bytes, stored as 16.
    const int64_t row = dib_row_bytes(w, bits);
    const int64_t palette = bits == 8 ? DIB_PALETTE_BYTES : 0;
    const int64_t image = row * h;
    // Zeroing first settles what is not written below: the compression field, the fourth byte of
    // each palette entry and the padding of 8-bit rows.
    out.assign(size_t(DIB_HEADER_BYTES + palette + image), 0);
    // Writes a header value low byte first, whatever the machine's byte order.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    put32(0, DIB_HEADER_BYTES);
    put32(4, uint32_t(w));
    put32(8, uint32_t(h));
    out[12] = 1;
    out[14] = uint8_t(bits);
    put32(20, uint32_t(image));
    if (bits == 8) put32(32, 256);
    uint8_t* pixels = out.data() + DIB_HEADER_BYTES + palette;

    if (bits == 8) {
        // Palette indices as they are, with the clip's palette (grey levels when it has none).
        const bool indexed = frame->format == AV_PIX_FMT_PAL8 && frame->data[1];
        if (frame->format != AV_PIX_FMT_PAL8 && frame->format != AV_PIX_FMT_GRAY8) {
            out.clear();
            return fail(VIDEO_E_BAD_FILE, "the clip's 8-bit frames are neither indexed nor grey");
        }
        // A PAL8 frame carries its palette in data[1] as 256 native words 0xAARRGGBB, stored here
        // as blue, green, red. Without one, entry i is the grey level i, so index 128 becomes 128,
        // 128, 128.
        for (int i = 0; i < 256; ++i) {
            uint32_t c = 0xFF000000u | uint32_t(i) << 16 | uint32_t(i) << 8 | uint32_t(i);
            if (indexed) std::memcpy(&c, frame->data[1] + 4 * i, 4);
            out[size_t(DIB_HEADER_BYTES + 4 * i)] = uint8_t(c);
            out[size_t(DIB_HEADER_BYTES + 4 * i + 1)] = uint8_t(c >> 8);
            out[size_t(DIB_HEADER_BYTES + 4 * i + 2)] = uint8_t(c >> 16);
        }
        // Turns the picture over: with 3 rows, row 0 goes to slot 2. Only the width's bytes are
        // copied, since the source's linesize and the bitmap's row length may differ.
        for (int y = 0; y < h; ++y)
            std::memcpy(pixels + (h - 1 - y) * row, frame->data[0] + int64_t(y) * frame->linesize[0], size_t(w));
        return VIDEO_OK;
    }

    const AVPixelFormat target = bits == 16 ? AV_PIX_FMT_RGB565LE : bits == 24 ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_BGRA;
    // Kept apart from scaler, so that mixing frame_at and frame_dib calls does not rebuild one
    // shared context for each change of target format.
    dib_scaler = av().sws_getCachedContext(dib_scaler, w, h, static_cast<AVPixelFormat>(frame->format), w, h, target,
                                      SWS_POINT, nullptr, nullptr, nullptr);
    if (!dib_scaler) {
        out.clear();
        return fail(VIDEO_E_BAD_FILE, "the clip's pixel format cannot be converted");
    }
    // Bottom-up rows always go through the scratch rows: the bitmap needs no room past its end.
    if (!scale_frame(dib_scaler, frame, bits / 8, pixels, row, true, scaled)) {
        out.clear();
        return fail(VIDEO_E_BAD_FILE, "a frame cannot be converted");
    }
    // Sets each pixel's fourth byte to 255. Stepping by 4 through the whole image works because
    // 32-bit rows have no padding.
    if (bits == 32)
        for (int64_t i = 3; i < image; i += 4) pixels[i] = 0xFF;
    return VIDEO_OK;
}

// Asks the decoder for a frame first and feeds it a packet only when it wants more, since one
// packet need not yield one frame. dib is used in preference to out; with both null the frame is
// only counted.
int32_t ClipReader::State::decode_one(VideoFrame* out, std::vector<uint8_t>* dib, int64_t want, int64_t* given_index)
{
    if (ended) return VIDEO_E_END;
    for (;;) {
        int err = av().avcodec_receive_frame(codec, frame);
        if (err == 0) {
            int64_t index = next_index;
            const int64_t pts = frame->best_effort_timestamp;
            if (pts != AV_NOPTS_VALUE) {
                const AVRational tb = format->streams[stream]->time_base;
                // Turns the timestamp into a frame number by rescaling to units of one frame: at
                // 25 frames a second, 280 units of 1/1000 s give 7. Without a timestamp the frame
                // takes the next number in turn.
                index = av().av_rescale_q(pts, tb, AVRational{info.rate_den, info.rate_num});
            }
            // A timestamp that repeats or lags also gets the next number, so callers see each
            // number once between seeks.
            if (index < next_index) index = next_index;   // never backwards
            // The declared count is the clip's end, even if the file holds more frames.
            if (info.frame_count > 0 && index >= info.frame_count) {
                av().av_frame_unref(frame);
                ended = true;
                return VIDEO_E_END;
            }
            int32_t r = VIDEO_OK;
            // Frames before want still had to be decoded, as later ones may build on them, but
            // their conversion is saved.
            if (index >= want) r = dib ? convert_dib(*dib) : out ? convert(*out) : VIDEO_OK;
            av().av_frame_unref(frame);
            if (r != VIDEO_OK) return r;
            if (out && !dib && index >= want) out->index = index;
            if (given_index) *given_index = index;
            next_index = index + 1;
            ++given;
            return VIDEO_OK;
        }
        if (err == AVERROR_EOF) {
            ended = true;
            // Running dry before the declared count is an error, not a normal end. With no
            // declared count, this is how the end is found.
            if (info.frame_count > 0 && next_index < info.frame_count) {
                char text[128];
                std::snprintf(text, sizeof text, "the clip ends after %lld of its %lld frames",
                              static_cast<long long>(next_index), static_cast<long long>(info.frame_count));
                return fail(VIDEO_E_BAD_FILE, text);
            }
            return VIDEO_E_END;
        }
        if (err != AVERROR(EAGAIN)) return fail(VIDEO_E_BAD_FILE, "a frame cannot be decoded (" + av_error_text(err) + ")");
        // After the flush no more input can follow, so a decoder still asking for some would keep
        // this loop going for ever.
        if (draining) return fail(VIDEO_E_BAD_FILE, "the decoder stops before the clip's end");
        err = av().av_read_frame(format, packet);
        if (err < 0) {
            // The end of the file (or bytes that cannot be read): flush what the decoder holds.
            draining = true;
            // A null packet starts the flush: the decoder gives out the frames it still holds,
            // then reports AVERROR_EOF.
            av().avcodec_send_packet(codec, nullptr);
            continue;
        }
        if (packet->stream_index == stream) err = av().avcodec_send_packet(codec, packet);
        av().av_packet_unref(packet);
        if (err < 0 && err != AVERROR(EAGAIN))
            return fail(VIDEO_E_BAD_FILE, "a frame cannot be decoded (" + av_error_text(err) + ")");
    }
}

// Moves to a key frame at or before n, or to the clip's start when that search fails. It does not
// land on n itself; decode_to decodes forward from here.
int32_t ClipReader::State::seek_to(int64_t n)
{
    const AVStream* st = format->streams[stream];
    const int64_t ts = av().av_rescale_q(n, AVRational{info.rate_den, info.rate_num}, st->time_base);
    if (av().av_seek_frame(format, stream, ts, AVSEEK_FLAG_BACKWARD) < 0 &&
        av().av_seek_frame(format, stream, 0, AVSEEK_FLAG_BACKWARD) < 0)
        return fail(VIDEO_E_BAD_FILE, "the clip cannot be searched");
    // Drops frames and references from the old position, and lets a decoder that was flushed at
    // the end accept packets again.
    av().avcodec_flush_buffers(codec);
    // Lowered to 0 so that the next frame's number comes from its timestamp and is not held up at
    // the old position.
    next_index = 0;
    given = 0;
    draining = false;
    ended = false;
    return VIDEO_OK;
}

ClipReader::ClipReader(std::unique_ptr<State> state) : s_(std::move(state)) {}
ClipReader::~ClipReader() = default;

// out is emptied first and set only on full success. The path must name a regular file that can be
// opened for reading; the trial handle is closed again, and the library opens the file itself.
int32_t ClipReader::open_file(const char* path, std::unique_ptr<ClipReader>& out, std::string* error)
{
    out.reset();
    if (!path) return VIDEO_E_POINTER;
    // Comes before the State is made, as even destroying a State needs the filled table.
    if (!av_library_load(error)) return VIDEO_E_FAIL;
    auto s = std::make_unique<State>();
    struct stat st {};
    FILE* f = stat(path, &st) == 0 && S_ISREG(st.st_mode) ? std::fopen(path, "rb") : nullptr;
    const int64_t size = f ? static_cast<int64_t>(st.st_size) : -1;
    if (f) std::fclose(f);
    if (!f) {
        if (error) *error = std::string("cannot open ") + path;
        return VIDEO_E_CANNOT_OPEN;
    }
    // "file:" keeps a name such as "x:y" from being taken for another protocol.
    const std::string url = std::string("file:") + path;
    const int32_t r = s->open(url.c_str(), size);
    if (r != VIDEO_OK) {
        // The message is copied out here because the State that holds it goes away with this
        // return.
        if (error) *error = s->error;
        return r;
    }
    out.reset(new ClipReader(std::move(s)));
    return VIDEO_OK;
}

// Works on its own copy of the bytes, so the caller's buffer may go once this returns. A null data
// pointer passes the check only with size 0.
int32_t ClipReader::open_memory(const uint8_t* data, size_t size, std::unique_ptr<ClipReader>& out,
                                std::string* error)
{
    out.reset();
    if (!data && size) return VIDEO_E_POINTER;
    if (!av_library_load(error)) return VIDEO_E_FAIL;
    auto s = std::make_unique<State>();
    s->memory = std::make_unique<MemorySource>();
    s->memory->bytes.assign(data, data + size);
    auto* buffer = static_cast<uint8_t*>(av().av_malloc(IO_BUFFER));
    // The 0 and the null callback make the context read-only. From here on the State frees both
    // the context and its buffer.
    if (buffer) s->io = av().avio_alloc_context(buffer, IO_BUFFER, 0, s->memory.get(), memory_read, nullptr, memory_seek);
    // Also reached when the buffer itself could not be allocated; freeing null does nothing.
    if (!s->io) {
        av().av_free(buffer);
        if (error) *error = "out of memory";
        return VIDEO_E_FAIL;
    }
    const int32_t r = s->open("", static_cast<int64_t>(size));
    if (r != VIDEO_OK) {
        if (error) *error = s->error;
        return r;
    }
    out.reset(new ClipReader(std::move(s)));
    return VIDEO_OK;
}

const ClipInfo& ClipReader::info() const
{
    return s_->info;
}

// The text of the last failure that went through fail. A later success does not clear it, and
// VIDEO_E_END and VIDEO_E_RANGE set none, so read it only after a failing code that has a message.
const std::string& ClipReader::error() const
{
    return s_->error;
}

// With want at 0 every frame decoded is converted, since numbers start at 0.
int32_t ClipReader::next_frame(VideoFrame& out)
{
    return s_->decode_one(&out, nullptr, 0, nullptr);
}

// Gives the first frame numbered n or higher. With next_index at 10, asking for 12 decodes 10, 11
// and 12 and converts only 12, whereas asking for 4 seeks back first. Asking in rising order
// therefore avoids seeks.
int32_t ClipReader::State::decode_to(int64_t n, VideoFrame* out, std::vector<uint8_t>* dib)
{
    if (n < 0 || (info.frame_count > 0 && n >= info.frame_count)) return VIDEO_E_RANGE;
    // Once the clip has ended a seek is needed for any n, because only seek_to clears ended.
    if (n < next_index || ended) {
        const int32_t r = seek_to(n);
        if (r != VIDEO_OK) return r;
    }
    for (;;) {
        int64_t index = -1;
        const int32_t r = decode_one(out, dib, n, &index);
        // With no declared count, a number past the clip shows up only here, as the end reached
        // before n.
        if (r == VIDEO_E_END) return VIDEO_E_RANGE;
        if (r != VIDEO_OK) return r;
        if (index >= n) return VIDEO_OK;
    }
}

// Decodes into a scratch frame, so a failed call leaves the caller's frame as it was.
int32_t ClipReader::frame_at(int64_t n, VideoFrame& out)
{
    VideoFrame scratch;
    const int32_t r = s_->decode_to(n, &scratch, nullptr);
    if (r == VIDEO_OK) out = std::move(scratch);
    return r;
}

// Writes straight into out and, unlike frame_at, empties it on failure, including for a number out
// of range.
int32_t ClipReader::frame_dib(int64_t n, std::vector<uint8_t>& out)
{
    const int32_t r = s_->decode_to(n, nullptr, &out);
    if (r != VIDEO_OK) out.clear();
    return r;
}

}  // namespace hostvideo
