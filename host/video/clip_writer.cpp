// The clip writer over libavformat's AVI muxer and libavcodec's MPEG-4 Part 2,
// raw video and PCM encoders, one thread, nothing but the file it is asked for.
#include "host/video/clip_writer.h"

#include "host/video/av_library.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "host/video/video_support.h"

namespace hostvideo {

namespace {
constexpr int AUDIO_RATE = CLIP_AUDIO_RATE;
// Samples in one frame given to the PCM encoder; the last frame of a track may be shorter.
constexpr int AUDIO_CHUNK = 1024;

// The pixel format the encoder is given for a frame depth (0: MPEG-4).
AVPixelFormat encoder_format(int raw_bits)
{
    // create() lets only 0, 8, 16, 24 and 32 through, so the default case stands for 0, whose
    // 4:2:0 format is what the MPEG-4 encoder takes.
    switch (raw_bits) {
    case 8: return AV_PIX_FMT_PAL8;
    case 16: return AV_PIX_FMT_RGB555LE;
    case 24: return AV_PIX_FMT_BGR24;
    case 32: return AV_PIX_FMT_BGRA;
    default: return AV_PIX_FMT_YUV420P;
    }
}
}  // namespace

// Owns the library objects of one clip, from open_streams() to the destructor. path is the final
// name; data goes to temp_path until finish() renames it.
struct ClipWriter::State {
    LiveObject live;
    ClipWriterOptions options;
    std::string path, temp_path;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* video_stream = nullptr;
    AVStream* audio_stream = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    int64_t frames = 0;
    bool header_written = false;
    bool finished = false;
    std::string error;

    // Also runs for a State that open_streams() left half built, so pointers may still be null
    // here.
    ~State()
    {
        av().sws_freeContext(scaler);
        av().av_frame_free(&frame);
        av().av_packet_free(&packet);
        av().avcodec_free_context(&video);
        av().avcodec_free_context(&audio);
        if (format) {
            // avformat_free_context does not close the output file, so it is closed first. After
            // finish() has closed it, pb is null and this is skipped.
            if (format->pb) av().avio_closep(&format->pb);
            av().avformat_free_context(format);
        }
        // A clip given up before finish() succeeds leaves no partial file behind.
        if (!finished && !temp_path.empty()) std::remove(temp_path.c_str());
    }

    // Keeps the message for error() and returns VIDEO_E_FAIL, so callers can return its result
    // directly. The library's own text is added only when err is not 0.
    int32_t fail(const std::string& text, int err = 0)
    {
        error = err ? text + " (" + av_error_text(err) + ")" : text;
        return VIDEO_E_FAIL;
    }

    // Moves the packets that enc has ready into the file. Called after each frame sent, and after
    // the null frame that flushes an encoder; EAGAIN ends the first case, AVERROR_EOF the second.
    int32_t drain(AVCodecContext* enc, AVStream* st)
    {
        for (;;) {
            int err = av().avcodec_receive_packet(enc, packet);
            if (err == AVERROR(EAGAIN) || err == AVERROR_EOF) return VIDEO_OK;
            if (err < 0) return fail("the encoder fails", err);
            // The encoder counts in its own time base, while the muxer may have chosen another for
            // the stream when the header was written.
            av().av_packet_rescale_ts(packet, enc->time_base, st->time_base);
            packet->stream_index = st->index;
            // Takes over the packet's reference and leaves it blank, so the same packet serves the
            // next round.
            err = av().av_interleaved_write_frame(format, packet);
            if (err < 0) return fail("cannot write " + temp_path, err);
        }
    }

    int32_t open_streams();
    int32_t write_sound();
};

// Builds the streams, then opens the file and writes the header. Both streams must exist before
// avformat_write_header, since none can be added after it.
int32_t ClipWriter::State::open_streams()
{
    // Our own messages say what failed; the library's would only repeat it.
    av().av_log_set_level(AV_LOG_QUIET);
    int err = av().avformat_alloc_output_context2(&format, nullptr, "avi", temp_path.c_str());
    if (err < 0 || !format) return fail("no AVI muxer", err);
    if (options.video) {
        const bool raw = options.raw_bits != 0;
        const AVCodec* enc = av().avcodec_find_encoder(raw ? AV_CODEC_ID_RAWVIDEO : AV_CODEC_ID_MPEG4);
        if (!enc) return fail("no video encoder");
        video_stream = av().avformat_new_stream(format, nullptr);
        video = av().avcodec_alloc_context3(enc);
        if (!video_stream || !video) return fail("out of memory");
        video->width = options.width;
        video->height = options.height;
        // Time stamps count whole frames: at 15 frames a second, frame 30 has pts 30 and stands at
        // 2 seconds.
        video->time_base = AVRational{1, options.rate};
        video->framerate = AVRational{options.rate, 1};
        video->pix_fmt = encoder_format(options.raw_bits);
        // The key frame distance in frames equals the rate, so about one key frame comes each
        // second.
        video->gop_size = options.rate;
        video->max_b_frames = 0;
        video->thread_count = 1;
        // Fixed quality instead of a bit rate. The quantiser is scaled to the library's lambda
        // units, so quality 5 becomes 5 * FF_QP2LAMBDA.
        video->flags |= AV_CODEC_FLAG_QSCALE;
        video->global_quality = FF_QP2LAMBDA * options.quality;
        // Has to be set before avcodec_open2, which decides where the codec's headers go.
        if (format->oformat->flags & AVFMT_GLOBALHEADER) video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        err = av().avcodec_open2(video, enc, nullptr);
        if (err < 0) return fail("the video encoder refuses the size", err);
        // Fills codecpar from the opened encoder, so the changes for raw video must follow it or
        // they would be overwritten.
        av().avcodec_parameters_from_context(video_stream->codecpar, video);
        if (raw) {
            // The frame header's bit count: 16 for 5-5-5 pixels, as AVI files keep them.
            video_stream->codecpar->bits_per_coded_sample = options.raw_bits;
            video_stream->codecpar->codec_tag = 0;
        }
        video_stream->time_base = video->time_base;
        frame = av().av_frame_alloc();
        if (!frame) return fail("out of memory");
        frame->format = video->pix_fmt;
        frame->width = video->width;
        frame->height = video->height;
        // Needs format, width and height, which are set just above. write_frame() reuses this one
        // picture buffer for each frame.
        err = av().av_frame_get_buffer(frame, 0);
        if (err < 0) return fail("out of memory", err);
        // Palette frames need no converter: write_frame() fills in their indices and palette
        // itself. For the rest the size stays the same and only the pixel format changes.
        if (options.raw_bits != 8) {
            scaler = av().sws_getContext(options.width, options.height, AV_PIX_FMT_BGRA, options.width, options.height,
                                    video->pix_fmt, SWS_POINT, nullptr, nullptr, nullptr);
            if (!scaler) return fail("no pixel converter");
        }
    }
    if (options.audio_ms) {
        const AVCodec* enc = av().avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
        if (!enc) return fail("no PCM encoder");
        audio_stream = av().avformat_new_stream(format, nullptr);
        audio = av().avcodec_alloc_context3(enc);
        if (!audio_stream || !audio) return fail("out of memory");
        audio->sample_fmt = AV_SAMPLE_FMT_S16;
        audio->sample_rate = AUDIO_RATE;
        av().av_channel_layout_default(&audio->ch_layout, 1);
        audio->time_base = AVRational{1, AUDIO_RATE};
        err = av().avcodec_open2(audio, enc, nullptr);
        if (err < 0) return fail("the PCM encoder refuses", err);
        av().avcodec_parameters_from_context(audio_stream->codecpar, audio);
        audio_stream->time_base = audio->time_base;
    }
    packet = av().av_packet_alloc();
    if (!packet) return fail("out of memory");
    err = av().avio_open(&format->pb, temp_path.c_str(), AVIO_FLAG_WRITE);
    if (err < 0) return fail("cannot create " + temp_path, err);
    err = av().avformat_write_header(format, nullptr);
    if (err < 0) return fail("cannot write " + temp_path, err);
    header_written = true;
    return VIDEO_OK;
}

// Writes the whole sound track in one go, called by finish() after the last picture. Samples
// missing from audio_samples are written as silence until audio_ms is filled.
int32_t ClipWriter::State::write_sound()
{
    AVFrame* chunk = av().av_frame_alloc();
    if (!chunk) return fail("out of memory");
    // Multiplied in 64 bits, as 32 would overflow beyond about 194 seconds. For 1,000 ms the total
    // is 22,050 samples: 21 chunks of 1,024 and a last one of 546.
    const int64_t total = int64_t(options.audio_ms) * AUDIO_RATE / 1000;
    int32_t r = VIDEO_OK;
    for (int64_t at = 0; at < total && r == VIDEO_OK; at += AUDIO_CHUNK) {
        // Set again for each chunk because av_frame_unref below resets the frame's fields along
        // with its buffer.
        chunk->format = AV_SAMPLE_FMT_S16;
        chunk->sample_rate = AUDIO_RATE;
        av().av_channel_layout_default(&chunk->ch_layout, 1);
        chunk->nb_samples = static_cast<int>(total - at < AUDIO_CHUNK ? total - at : AUDIO_CHUNK);
        int err = av().av_frame_get_buffer(chunk, 0);
        if (err < 0) {
            r = fail("out of memory", err);
            break;
        }
        auto* out = reinterpret_cast<int16_t*>(chunk->data[0]);
        for (int i = 0; i < chunk->nb_samples; ++i) {
            const size_t n = size_t(at) + size_t(i);
            out[i] = n < options.audio_samples.size() ? options.audio_samples[n] : int16_t(0);
        }
        // In samples, matching the time base of 1 / AUDIO_RATE.
        chunk->pts = at;
        err = av().avcodec_send_frame(audio, chunk);
        // The encoder holds its own reference to what it still needs, so ours can go even when
        // sending failed.
        av().av_frame_unref(chunk);
        r = err < 0 ? fail("the PCM encoder fails", err) : drain(audio, audio_stream);
    }
    av().av_frame_free(&chunk);
    if (r != VIDEO_OK) return r;
    // A null frame flushes the encoder; the drain that follows then runs to its end.
    av().avcodec_send_frame(audio, nullptr);
    return drain(audio, audio_stream);
}

ClipWriter::ClipWriter(std::unique_ptr<State> state) : s_(std::move(state)) {}
ClipWriter::~ClipWriter() = default;

// Checks the options, then opens the file and its streams. out is set only on success; otherwise
// it stays empty and the message is copied to *error before the State is destroyed.
int32_t ClipWriter::create(const char* path, const ClipWriterOptions& options, std::unique_ptr<ClipWriter>& out,
                           std::string* error)
{
    out.reset();
    if (!path) return VIDEO_E_POINTER;
    // Must come before the State is made, because even its destructor calls through av().
    if (!av_library_load(error)) return VIDEO_E_FAIL;
    auto s = std::make_unique<State>();
    s->options = options;
    s->path = path;
    s->temp_path = s->path + ".tmp";
    // Even sides suit the 4:2:0 format, which halves the colour planes both ways; uncompressed
    // clips are held to the same rule. The product is taken in 64 bits so that it cannot overflow.
    const bool sizes_ok = options.width >= 2 && options.height >= 2 && options.width <= VIDEO_MAX_SIDE &&
                          options.height <= VIDEO_MAX_SIDE && options.width % 2 == 0 && options.height % 2 == 0 &&
                          int64_t(options.width) * options.height <= VIDEO_MAX_PIXELS;
    int32_t r = VIDEO_OK;
    // Size and rate matter only with a video stream; the checks of raw_bits and quality below also
    // apply to a clip with sound only.
    if (options.video && (!sizes_ok || options.rate < 1 || options.rate > 1000))
        r = s->fail("frame size or rate out of range (even sides, 1 to 1,000 frames a second)");
    else if (!options.video && !options.audio_ms)
        r = s->fail("a clip needs a video stream or a sound track");
    else if (options.raw_bits != 0 && options.raw_bits != 8 && options.raw_bits != 16 && options.raw_bits != 24 &&
             options.raw_bits != 32)
        r = s->fail("uncompressed frames have 8, 16, 24 or 32 bits");
    else if (options.quality < 2 || options.quality > 31)
        r = s->fail("quality out of range (2 to 31)");
    else
        r = s->open_streams();
    if (r != VIDEO_OK) {
        if (error) *error = s->error;
        return r;
    }
    // The constructor is private, so std::make_unique cannot be used here.
    out.reset(new ClipWriter(std::move(s)));
    return VIDEO_OK;
}

// Converts the pixels into the shared frame, encodes it and writes what the encoder has ready.
// pixels must hold width * height values without gaps between the rows.
int32_t ClipWriter::write_frame(const uint32_t* pixels)
{
    if (!pixels) return VIDEO_E_POINTER;
    if (!s_->video || s_->finished) return VIDEO_E_NOT_READY;
    // The encoder may still hold a reference to the last picture's buffer; writing into it
    // directly would change a picture not yet encoded.
    int err = av().av_frame_make_writable(s_->frame);
    if (err < 0) return s_->fail("out of memory", err);
    const int w = s_->options.width, h = s_->options.height;
    if (s_->options.raw_bits == 8) {
        // Grey levels: a pixel's green is its palette index.
        auto* palette = reinterpret_cast<uint32_t*>(s_->frame->data[1]);
        // Entry i is an opaque grey with all three colours equal to i: entry 128 is 0xFF808080. A
        // pixel 0xFF336699 has green 0x66 and so gets index 102.
        for (uint32_t i = 0; i < 256; ++i) palette[i] = 0xFF000000u | i << 16 | i << 8 | i;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                s_->frame->data[0][size_t(y) * size_t(s_->frame->linesize[0]) + size_t(x)] =
                    static_cast<uint8_t>(pixels[size_t(y) * size_t(w) + size_t(x)] >> 8);
    } else {
        const uint8_t* planes[4] = {reinterpret_cast<const uint8_t*>(pixels), nullptr, nullptr, nullptr};
        const int strides[4] = {w * 4, 0, 0, 0};
        // Source rows are w * 4 bytes apart; the destination uses the frame's own linesize, which
        // may include padding.
        av().sws_scale(s_->scaler, planes, strides, 0, h, s_->frame->data, s_->frame->linesize);
    }
    s_->frame->pts = s_->frames++;
    err = av().avcodec_send_frame(s_->video, s_->frame);
    if (err < 0) return s_->fail("the video encoder fails", err);
    return s_->drain(s_->video, s_->video_stream);
}

// Flushes the video encoder, writes the sound, then the trailer, and renames last. The final name
// is therefore touched only once the file is complete; on failure finished stays false and the
// destructor removes the temporary file.
int32_t ClipWriter::finish()
{
    if (s_->finished) return VIDEO_E_NOT_READY;
    int32_t r = VIDEO_OK;
    if (s_->video) {
        av().avcodec_send_frame(s_->video, nullptr);
        r = s_->drain(s_->video, s_->video_stream);
    }
    if (r == VIDEO_OK && s_->audio) r = s_->write_sound();
    if (r != VIDEO_OK) return r;
    int err = av().av_write_trailer(s_->format);
    if (err < 0) return s_->fail("cannot write " + s_->temp_path, err);
    // Closing writes out buffered data and can itself fail, so its result is checked before the
    // rename.
    err = av().avio_closep(&s_->format->pb);
    if (err < 0) return s_->fail("cannot write " + s_->temp_path, err);
    if (std::rename(s_->temp_path.c_str(), s_->path.c_str()) != 0) return s_->fail("cannot rename to " + s_->path);
    s_->finished = true;
    return VIDEO_OK;
}

const std::string& ClipWriter::error() const
{
    return s_->error;
}

}  // namespace hostvideo
