// A clip's sound track through libavformat (the AVI container only),
// libavcodec (the common AVI sound decoders) and libswresample (to
// interleaved 16-bit frames of one or two channels).
#include "host/video/clip_sound.h"

#include "host/video/av_library.h"

#include <sys/stat.h>


#include "host/video/clip.h"
#include "host/video/video_support.h"

namespace hostvideo {

namespace {

// Matched against the decoder's name, not the codec id. libavcodec has more than one decoder for
// some codecs, such as mp3float and mp3, so both names are listed.
constexpr const char* ALLOWED_DECODERS[] = {"pcm_s16le", "pcm_u8",  "pcm_s24le",     "pcm_s32le", "pcm_f32le",
                                            "pcm_alaw",  "pcm_mulaw", "adpcm_ms",    "adpcm_ima_wav",
                                            "mp3float",  "mp3",     "mp2float",      "mp2"};
constexpr int MAX_RATE = 192000;
constexpr int MAX_CHANNELS = 8;

// The state of one decoding run. decode_clip_sound keeps it on the stack, so the library objects
// are freed on each way out; out points to the caller's sample and is not owned.
struct Decoding {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    int channels = 0;   // of the frames handed out
    std::vector<int16_t> converted;
    hostsound::DecodedSample* out = nullptr;
    std::string error;

    // The library's free functions accept null pointers, so this also works after an open() that
    // stopped halfway.
    ~Decoding()
    {
        av().swr_free(&resampler);
        av().av_frame_free(&frame);
        av().av_packet_free(&packet);
        av().avcodec_free_context(&codec);
        av().avformat_close_input(&format);
    }

    // Gives VIDEO_E_BAD_FILE for each failure reported through it, even a lack of memory, so that
    // callers can return its result directly.
    int32_t fail(const std::string& text)
    {
        error = text;
        return VIDEO_E_BAD_FILE;
    }

    int32_t open(const std::string& url);
    int32_t take_frame();
    int32_t receive();
};

// Sets up the demuxer, decoder and resampler in turn, each from what the one before has found. A
// clip without sound returns VIDEO_E_END while codec is still null; decode_clip_sound tells that
// case from a drained decoder by this.
int32_t Decoding::open(const std::string& url)
{
    video_quiet_library();
    format = av().avformat_alloc_context();
    if (!format) return fail("out of memory");
    // libavformat frees these strings together with the context, so they must come from its own
    // allocator and cannot be literals.
    format->protocol_whitelist = av().av_strdup("file");
    format->format_whitelist = av().av_strdup("avi");
    int err = av().avformat_open_input(&format, url.c_str(), av().av_find_input_format("avi"), nullptr);
    if (err < 0) {
        format = nullptr;   // freed by the failed open
        return fail("not a readable AVI clip (" + av_error_text(err) + ")");
    }
    // The test for a negative stream keeps the first sound stream when the clip has several.
    for (unsigned i = 0; i < format->nb_streams; ++i)
        if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && stream < 0) stream = int(i);
    if (stream < 0) {
        error = "the clip has no sound track";
        return VIDEO_E_END;
    }
    const AVCodecParameters* par = format->streams[stream]->codecpar;
    if (par->sample_rate < 1 || par->sample_rate > MAX_RATE || par->ch_layout.nb_channels < 1 ||
        par->ch_layout.nb_channels > MAX_CHANNELS)
        return fail("the sound track's rate or channel count is out of range");
    const AVCodec* decoder = av().avcodec_find_decoder(par->codec_id);
    if (!decoder || !video_decoder_allowed(ALLOWED_DECODERS, decoder->name))
        return fail(std::string("no decoder for the clip's sound (") + av().avcodec_get_name(par->codec_id) + ")");
    codec = av().avcodec_alloc_context3(decoder);
    if (!codec) return fail("out of memory");
    err = av().avcodec_parameters_to_context(codec, par);
    if (err >= 0) {
        // These fields must be set before avcodec_open2, which reads them.
        codec->thread_count = 1;
        codec->pkt_timebase = format->streams[stream]->time_base;
        err = av().avcodec_open2(codec, decoder, nullptr);
    }
    if (err < 0) return fail("the sound decoder refuses the clip (" + av_error_text(err) + ")");
    // The demuxer may now drop the packets of the other streams, so pictures are not handed out
    // for nothing.
    for (unsigned i = 0; i < format->nb_streams; ++i)
        if (int(i) != stream) format->streams[i]->discard = AVDISCARD_ALL;
    // One channel stays one; 2 to 8 become 2, so a six-channel track is mixed down to stereo.
    channels = codec->ch_layout.nb_channels == 1 ? 1 : 2;
    AVChannelLayout layout;
    av().av_channel_layout_default(&layout, channels);
    // The rate is the same on both sides, so only the sample format and the channel count are
    // converted.
    err = av().swr_alloc_set_opts2(&resampler, &layout, AV_SAMPLE_FMT_S16, codec->sample_rate, &codec->ch_layout,
                              codec->sample_fmt, codec->sample_rate, 0, nullptr);
    if (err >= 0) err = av().swr_init(resampler);
    if (err < 0) return fail("the sound track cannot be converted (" + av_error_text(err) + ")");
    packet = av().av_packet_alloc();
    frame = av().av_frame_alloc();
    if (!packet || !frame) return fail("out of memory");
    out->channels = channels;
    out->rate = codec->sample_rate;
    return VIDEO_OK;
}

// Converts the decoded frame and appends it.
int32_t Decoding::take_frame()
{
    // The resampler was set up once, for the rate and layout of the opened decoder; frames of
    // another shape would be misread by it.
    if (frame->sample_rate != codec->sample_rate || frame->ch_layout.nb_channels != codec->ch_layout.nb_channels)
        return fail("the sound track changes its rate or channels");
    // room is an upper bound in frames per channel. Only the got frames that swr_convert reports
    // are appended below.
    const int room = av().swr_get_out_samples(resampler, frame->nb_samples);
    if (room < 0) return fail("the sound track cannot be converted");
    converted.resize(size_t(room) * size_t(channels));
    uint8_t* dst = reinterpret_cast<uint8_t*>(converted.data());
    const int got = av().swr_convert(resampler, &dst, room, const_cast<const uint8_t**>(frame->extended_data),
                                frame->nb_samples);
    if (got < 0) return fail("the sound track cannot be converted (" + av_error_text(got) + ")");
    const size_t values = size_t(got) * size_t(channels);
    // Tested before the append, so out stays within the limit. For example, 1,024 stereo frames
    // are 2,048 values and add 4,096 bytes.
    if ((out->frames.size() + values) * sizeof(int16_t) > hostsound::SOUND_MAX_SAMPLE_BYTES)
        return fail("the sound track is longer than a sample may be");
    out->frames.insert(out->frames.end(), converted.begin(), converted.begin() + long(values));
    return VIDEO_OK;
}

// Takes every frame the decoder has ready; VIDEO_E_END once it is drained.
int32_t Decoding::receive()
{
    // Runs until the decoder asks for more input (EAGAIN). Emptying it after each packet leaves it
    // able to accept the next one.
    for (;;) {
        const int err = av().avcodec_receive_frame(codec, frame);
        if (err == AVERROR(EAGAIN)) return VIDEO_OK;
        if (err == AVERROR_EOF) return VIDEO_E_END;
        if (err < 0) return fail("a damaged sound packet (" + av_error_text(err) + ")");
        const int32_t r = take_frame();
        // Done before r is looked at, so the frame is released on failure too.
        av().av_frame_unref(frame);
        if (r != VIDEO_OK) return r;
    }
}

}  // namespace

int32_t decode_clip_sound(const char* path, hostsound::DecodedSample& out, std::string* error)
{
    // Cleared first, so that the early returns below leave no old sound in out.
    out = hostsound::DecodedSample{};
    if (!path) return VIDEO_E_POINTER;
    struct stat st {};
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (error) *error = std::string("cannot open ") + path;
        return VIDEO_E_CANNOT_OPEN;
    }
    // Must come before Decoding is used: its open() and its destructor both call through av().
    if (!av_library_load(error)) return VIDEO_E_FAIL;
    Decoding d;
    d.out = &out;
    // "file:" keeps a name such as "x:y" from being taken for another protocol.
    int32_t r = d.open(std::string("file:") + path);
    while (r == VIDEO_OK) {
        const int err = av().av_read_frame(d.format, d.packet);
        if (err < 0) {
            // A null packet puts the decoder into draining mode, in which receive() ends with
            // VIDEO_E_END instead of VIDEO_OK.
            av().avcodec_send_packet(d.codec, nullptr);   // the end: what the decoder holds comes out
            r = d.receive();
            break;
        }
        // Packets of other streams may still arrive and are only released.
        if (d.packet->stream_index == d.stream) {
            const int sent = av().avcodec_send_packet(d.codec, d.packet);
            if (sent < 0 && sent != AVERROR(EAGAIN)) r = d.fail("a damaged sound packet (" + av_error_text(sent) + ")");
        }
        av().av_packet_unref(d.packet);
        if (r == VIDEO_OK) r = d.receive();
    }
    // VIDEO_E_END has two sources: a drained decoder, which is success, and a clip without sound,
    // where codec is null and the code goes back to the caller unchanged.
    if (r == VIDEO_E_END && d.codec) r = VIDEO_OK;   // drained to the end
    if (r == VIDEO_OK && out.frames.empty()) r = d.fail("the sound track holds no sound");
    // Frames decoded before a failure are thrown away, so the caller gets the whole track or
    // nothing.
    if (r != VIDEO_OK) {
        out = hostsound::DecodedSample{};
        if (error) *error = d.error;
    }
    return r;
}

}  // namespace hostvideo
