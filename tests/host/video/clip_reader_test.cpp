#include "host/video/clip_reader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>

#include "host/video/av_library.h"
#include "host/video/video_support.h"
#include "tests/host/video/clip_fixture.h"
#include "tests/support/testenv.h"

namespace {

using namespace hostvideo;

class ClipReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = dir_ / "twelve.avi";
        ASSERT_EQ(clipfix::write_clip(path_, 12), "");
        bytes_ = clipfix::read_bytes(path_);
        ASSERT_GT(bytes_.size(), 1000u);
    }

    testenv::TempDir dir_{"clipreader"};
    std::string path_;
    std::vector<uint8_t> bytes_;
};

TEST_F(ClipReaderTest, GivesEveryFrameInOrderThenTheEnd)
{
    std::unique_ptr<ClipReader> r;
    std::string error;
    ASSERT_EQ(ClipReader::open_file(path_.c_str(), r, &error), VIDEO_OK) << error;
    const ClipInfo& i = r->info();
    EXPECT_EQ(i.width, 64);
    EXPECT_EQ(i.height, 48);
    EXPECT_EQ(i.rate_num, 15);
    EXPECT_EQ(i.rate_den, 1);
    EXPECT_EQ(i.frame_count, 12);
    EXPECT_EQ(i.length_ms, 800u);
    EXPECT_FALSE(i.has_audio);
    VideoFrame f;
    for (int n = 0; n < 12; ++n) {
        ASSERT_EQ(r->next_frame(f), VIDEO_OK) << n << ": " << r->error();
        EXPECT_EQ(f.index, n);
        ASSERT_EQ(f.pixels.size(), 64u * 48u);
        EXPECT_EQ(clipfix::frame_of_colour(f.pixels[64 * 24 + 32]), n);
        EXPECT_EQ(f.pixels[0] >> 24, 0xFFu);
    }
    EXPECT_EQ(r->next_frame(f), VIDEO_E_END);
    EXPECT_EQ(r->next_frame(f), VIDEO_E_END);
}

TEST_F(ClipReaderTest, FrameNByNumberInAnyOrder)
{
    std::unique_ptr<ClipReader> r;
    ASSERT_EQ(ClipReader::open_memory(bytes_.data(), bytes_.size(), r), VIDEO_OK);
    VideoFrame f;
    for (int n : {7, 3, 11, 0, 5}) {
        ASSERT_EQ(r->frame_at(n, f), VIDEO_OK) << n << ": " << r->error();
        EXPECT_EQ(f.index, n);
        EXPECT_EQ(clipfix::frame_of_colour(f.pixels[100]), n);
    }
    ASSERT_EQ(r->next_frame(f), VIDEO_OK);   // the one after frame 5
    EXPECT_EQ(f.index, 6);
    EXPECT_EQ(r->frame_at(12, f), VIDEO_E_RANGE);
    EXPECT_EQ(r->frame_at(-1, f), VIDEO_E_RANGE);
    ASSERT_EQ(r->frame_at(2, f), VIDEO_OK);   // after running off the end
    EXPECT_EQ(f.index, 2);
}

TEST_F(ClipReaderTest, MissingOrUnreadableFilesCannotBeOpened)
{
    std::unique_ptr<ClipReader> r;
    std::string error;
    EXPECT_EQ(ClipReader::open_file((dir_ / "none.avi").c_str(), r, &error), VIDEO_E_CANNOT_OPEN);
    EXPECT_NE(error.find("none.avi"), std::string::npos);
    EXPECT_EQ(ClipReader::open_file(dir_.path().c_str(), r, &error), VIDEO_E_CANNOT_OPEN);
    EXPECT_EQ(ClipReader::open_file(nullptr, r, &error), VIDEO_E_POINTER);
    EXPECT_FALSE(r);
    EXPECT_EQ(video_live_objects(), 0);
}

TEST_F(ClipReaderTest, ANameIsNeverTakenForAProtocol)
{
    // "subfile,..." or "concat:" would be other readers' names for a file.
    testenv::TempDir sub("clipreader");
    std::unique_ptr<ClipReader> r;
    const std::string odd = sub / "concat:a.avi";
    ASSERT_EQ(clipfix::write_clip(odd, 3), "");
    // A bare name, so that nothing before the ':' marks it as a path.
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(sub.path());
    const int32_t opened = ClipReader::open_file("concat:a.avi", r);
    std::filesystem::current_path(was);
    EXPECT_EQ(opened, VIDEO_OK);
}

// A damaged copy of the clip, changed by `damage`, and what reading it gives.
struct Damage {
    const char* name;
    void (*damage)(std::vector<uint8_t>& avi);
    int32_t open_result;   // VIDEO_OK: the open may pass, a frame must then fail
    const char* message;   // part of error() ("" any)
};

void patch_size(std::vector<uint8_t>& avi, uint32_t w, uint32_t h)
{
    const long avih = clipfix::chunk_data(avi, "avih");
    clipfix::put_u32(avi, avih + 32, w);
    clipfix::put_u32(avi, avih + 36, h);
    const long strf = clipfix::chunk_data(avi, "strf");
    clipfix::put_u32(avi, strf + 4, w);
    clipfix::put_u32(avi, strf + 8, h);
}

const Damage damages[] = {
    {"empty", [](std::vector<uint8_t>& a) { a.clear(); }, VIDEO_E_BAD_FILE, "not a readable AVI"},
    {"cut_header", [](std::vector<uint8_t>& a) { a.resize(100); }, VIDEO_E_BAD_FILE, ""},
    {"not_avi",
     [](std::vector<uint8_t>& a) {
         const std::string text = "[section]\nkey=value\n";
         a.assign(text.begin(), text.end());
     },
     VIDEO_E_BAD_FILE, "not a readable AVI"},
    {"zero_width", [](std::vector<uint8_t>& a) { patch_size(a, 0, 48); }, VIDEO_E_BAD_FILE, "frame size"},
    {"zero_height", [](std::vector<uint8_t>& a) { patch_size(a, 64, 0); }, VIDEO_E_BAD_FILE, "frame size"},
    {"huge_side", [](std::vector<uint8_t>& a) { patch_size(a, 20000, 48); }, VIDEO_E_BAD_FILE, "frame size"},
    {"too_many_pixels", [](std::vector<uint8_t>& a) { patch_size(a, 16384, 8192); }, VIDEO_E_BAD_FILE, "frame size"},
    {"frame_count_past_the_file",
     [](std::vector<uint8_t>& a) {
         clipfix::put_u32(a, clipfix::chunk_data(a, "avih") + 16, 0x7FFFFFFF);
         clipfix::put_u32(a, clipfix::chunk_data(a, "strh") + 32, 0x7FFFFFFF);
     },
     VIDEO_E_BAD_FILE, "frame count"},
    {"garbage_after_the_header",
     [](std::vector<uint8_t>& a) {
         const long movi = clipfix::chunk_data(a, "movi") - 4;
         std::mt19937 rng(75);
         for (size_t i = static_cast<size_t>(movi); i < a.size(); ++i) a[i] = static_cast<uint8_t>(rng());
     },
     VIDEO_OK, ""},
    {"cut_in_the_middle",
     [](std::vector<uint8_t>& a) {
         const size_t movi = static_cast<size_t>(clipfix::chunk_data(a, "movi"));
         a.resize(movi + (a.size() - movi) / 2);
     },
     VIDEO_OK, "ends after"},
    {"other_size_in_the_header", [](std::vector<uint8_t>& a) { patch_size(a, 32, 24); }, VIDEO_OK, "a frame of"},
};

TEST_F(ClipReaderTest, DamagedFilesFailWithAMessage)
{
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        std::vector<uint8_t> avi = bytes_;
        d.damage(avi);
        std::unique_ptr<ClipReader> r;
        std::string error;
        const int32_t opened = ClipReader::open_memory(avi.data(), avi.size(), r, &error);
        if (d.open_result != VIDEO_OK) {
            EXPECT_EQ(opened, d.open_result) << error;
            EXPECT_FALSE(r);
            EXPECT_FALSE(error.empty());
            EXPECT_NE(error.find(d.message), std::string::npos) << error;
            continue;
        }
        if (opened != VIDEO_OK && !d.message[0]) {
            EXPECT_EQ(opened, VIDEO_E_BAD_FILE);
            EXPECT_FALSE(error.empty());
            continue;
        }
        ASSERT_EQ(opened, VIDEO_OK) << error;
        // The clip opens: reading it to the end must fail at a damaged frame.
        VideoFrame f;
        int32_t res = VIDEO_OK;
        int frames = 0;
        while ((res = r->next_frame(f)) == VIDEO_OK) ++frames;
        EXPECT_EQ(res, VIDEO_E_BAD_FILE) << frames << " frames";
        EXPECT_LT(frames, 12);
        EXPECT_NE(r->error().find(d.message), std::string::npos) << r->error();
    }
    EXPECT_EQ(video_live_objects(), 0);
}

TEST_F(ClipReaderTest, AClipWithoutVideoSaysSo)
{
    const std::string sound_only = dir_ / "sound.avi";
    ASSERT_EQ(clipfix::write_clip(sound_only, 0, 64, 48, 15, 500), "");
    std::unique_ptr<ClipReader> r;
    std::string error;
    EXPECT_EQ(ClipReader::open_file(sound_only.c_str(), r, &error), VIDEO_E_NO_VIDEO);
    EXPECT_NE(error.find("no video"), std::string::npos);
    // A sound track beside the video is noted; the reader gives the pictures.
    const std::string both = dir_ / "both.avi";
    ASSERT_EQ(clipfix::write_clip(both, 4, 64, 48, 15, 300), "");
    ASSERT_EQ(ClipReader::open_file(both.c_str(), r, &error), VIDEO_OK) << error;
    EXPECT_TRUE(r->info().has_audio);
    VideoFrame f;
    for (int n = 0; n < 4; ++n) ASSERT_EQ(r->next_frame(f), VIDEO_OK) << r->error();
    EXPECT_EQ(r->next_frame(f), VIDEO_E_END);
}

// ---- frames as packed bitmaps

// Pixel (x, y) of frame n: red x * 16, green y * 16, blue n * 8.
uint32_t pattern(int n, int x, int y)
{
    return 0xFF000000u | uint32_t(x * 16 & 0xFF) << 16 | uint32_t(y * 16 & 0xFF) << 8 | uint32_t(n * 8 & 0xFF);
}

uint32_t u32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

TEST_F(ClipReaderTest, UncompressedFramesComeAsBitmapsOfTheirOwnDepthBottomUp)
{
    // 6 x 4 pixels: 24-bit rows of 18 bytes are padded to 20.
    struct Case {
        int bits;
        int row_bytes;
    };
    for (const Case c : {Case{16, 12}, Case{24, 20}, Case{32, 24}, Case{8, 8}}) {
        SCOPED_TRACE(c.bits);
        const std::string path = dir_ / ("raw" + std::to_string(c.bits) + ".avi");
        ASSERT_EQ(clipfix::write_raw_clip(path, 5, 6, 4, c.bits, pattern), "");
        std::unique_ptr<ClipReader> r;
        std::string error;
        ASSERT_EQ(ClipReader::open_file(path.c_str(), r, &error), VIDEO_OK) << error;
        EXPECT_EQ(r->info().bit_count, c.bits);
        EXPECT_EQ(r->info().frame_count, 5);
        std::vector<uint8_t> dib;
        for (int n : {3, 1, 4}) {
            SCOPED_TRACE(n);
            ASSERT_EQ(r->frame_dib(n, dib), VIDEO_OK) << r->error();
            const size_t palette = c.bits == 8 ? 1024 : 0;
            ASSERT_EQ(dib.size(), 40 + palette + size_t(c.row_bytes) * 4);
            EXPECT_EQ(u32(dib, 0), 40u);
            EXPECT_EQ(u32(dib, 4), 6u);
            EXPECT_EQ(u32(dib, 8), 4u);
            EXPECT_EQ(dib[14], c.bits);
            EXPECT_EQ(u32(dib, 16), 0u);
            EXPECT_EQ(u32(dib, 20), uint32_t(c.row_bytes * 4));
            // The first stored row is the picture's bottom row (y = 3); pixel 2 of it.
            const uint8_t* p = dib.data() + 40 + palette + 2 * c.bits / 8;
            const uint32_t want = pattern(n, 2, 3);
            switch (c.bits) {
            case 8: EXPECT_EQ(p[0], uint8_t(want >> 8)); break;   // grey index: the green
            case 16: {
                const uint32_t w = uint32_t(p[0]) | uint32_t(p[1]) << 8;
                EXPECT_EQ(w >> 11, (want >> 19) & 0x1F);            // 5-6-5, red from 5 bits
                EXPECT_EQ((w >> 6) & 0x1F, (want >> 11) & 0x1F);    // green kept 5 bits in the file
                EXPECT_EQ(w & 0x1F, (want >> 3) & 0x1F);
                break;
            }
            default:
                EXPECT_EQ(p[0], uint8_t(want));
                EXPECT_EQ(p[1], uint8_t(want >> 8));
                EXPECT_EQ(p[2], uint8_t(want >> 16));
                if (c.bits == 32) {
                    EXPECT_EQ(p[3], 0xFF);
                }
            }
        }
        EXPECT_EQ(r->frame_dib(5, dib), VIDEO_E_RANGE);
        EXPECT_TRUE(dib.empty());
        EXPECT_EQ(r->frame_dib(-1, dib), VIDEO_E_RANGE);
    }
    // A compressed clip's frames come as 32-bit bitmaps.
    std::unique_ptr<ClipReader> r;
    ASSERT_EQ(ClipReader::open_file(path_.c_str(), r), VIDEO_OK);
    EXPECT_EQ(r->info().bit_count, 0);
    std::vector<uint8_t> dib;
    ASSERT_EQ(r->frame_dib(7, dib), VIDEO_OK);
    EXPECT_EQ(dib[14], 32);
    EXPECT_EQ(dib.size(), 40u + 64 * 48 * 4);
    EXPECT_EQ(clipfix::frame_of_colour(u32(dib, 40 + 4 * 100)), 7);
}

TEST_F(ClipReaderTest, NarrowFramesAreConvertedWithoutHarmToTheHeap)
{
    // The converter writes past the last row of a frame narrower than its block
    // of pixels or not a whole number of them wide (these widths). Many readers
    // in a row: writes past the pixels' buffer damaged the next heap blocks or
    // ran off the heap's mapped end, which the sanitizer stops at (within 150
    // readers of these clips, when the buffer had no room past the image).
    for (const int width : {2, 6, 14, 24, 40}) {
        SCOPED_TRACE(width);
        const std::string path = dir_ / ("narrow" + std::to_string(width) + ".avi");
        ASSERT_EQ(clipfix::write_clip(path, 3, width, 4), "");
        const std::vector<uint8_t> bytes = clipfix::read_bytes(path);
        for (int round = 0; round < 300; ++round) {
            std::unique_ptr<ClipReader> r;
            ASSERT_EQ(ClipReader::open_memory(bytes.data(), bytes.size(), r), VIDEO_OK);
            VideoFrame f;
            for (int n = 0; n < 3; ++n) {
                ASSERT_EQ(r->next_frame(f), VIDEO_OK) << n << ": " << r->error();
                ASSERT_EQ(f.pixels.size(), size_t(width) * 4);
                EXPECT_EQ(clipfix::frame_of_colour(f.pixels.front()), n);
                EXPECT_EQ(clipfix::frame_of_colour(f.pixels.back()), n);
            }
            std::vector<uint8_t> dib;
            ASSERT_EQ(r->frame_dib(1, dib), VIDEO_OK) << r->error();
            ASSERT_EQ(dib.size(), 40u + size_t(width) * 4 * 4);
            EXPECT_EQ(clipfix::frame_of_colour(u32(dib, dib.size() - 4)), 1);
        }
    }
}

// Pixel (x, y) of frame n of the column clips: bands of 8 columns in colours
// far apart, shifted by a band a frame.
uint32_t band_colour(int n, int x, int)
{
    static constexpr uint32_t colours[] = {0xFFE02828, 0xFF28E028, 0xFF2828E0, 0xFFE0E028};
    return colours[(x / 8 + n) % 4];
}

// The first pixel of a w x h image (got(x, y), top row first) whose alpha is
// not 255 or whose colour is further than `tolerance` from band_colour(n, x, y)
// in a channel, as "x, y: got"; "" when there is none.
std::string first_wrong_pixel(int n, int w, int h, int tolerance, const std::function<uint32_t(int, int)>& got)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t g = got(x, y), want = band_colour(n, x, y);
            bool wrong = g >> 24 != 0xFF;
            for (int shift = 0; shift < 24; shift += 8)
                wrong = wrong || std::abs(int(g >> shift & 0xFF) - int(want >> shift & 0xFF)) > tolerance;
            if (wrong) {
                char text[64];
                std::snprintf(text, sizeof text, "%d, %d: %08X", x, y, g);
                return text;
            }
        }
    return "";
}

// Pixel (x, y) of a bitmap from frame_dib as 0xAARRGGBB (16-bit ones widened to 8-bit channels).
uint32_t dib_pixel(const std::vector<uint8_t>& dib, int x, int y)
{
    const int w = int(u32(dib, 4)), h = int(u32(dib, 8)), bits = dib[14];
    const uint8_t* p = dib.data() + 40 + (h - 1 - y) * dib_row_bytes(w, bits) + x * bits / 8;
    if (bits == 16) {
        const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8;
        return 0xFF000000u | (v >> 11) << 19 | (v >> 5 & 0x3F) << 10 | (v & 0x1F) << 3;
    }
    return uint32_t(bits == 32 ? p[3] : 0xFF) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// Widths around the converter's blocks of 8 and 16 pixels (the writer takes
// even sides only; odd widths are in the converter's own test).
constexpr int COLUMN_WIDTHS[] = {2, 6, 18, 20, 22, 34, 40, 64};
constexpr int COLUMN_HEIGHT = 16;
// The MPEG-4 coder at quality 2 keeps the bands' colours well within this (6).
constexpr int CODEC_TOLERANCE = 24;

TEST_F(ClipReaderTest, EveryColumnOfACompressedFrameIsConverted)
{
    // The rightmost columns of widths 17 to 23 past a multiple of 16 came out
    // zero (frame_at), as the caller's old pixels (next_frame) or as leftover
    // scratch bytes (frame_dib).
    for (const int w : COLUMN_WIDTHS) {
        SCOPED_TRACE(w);
        const std::string path = dir_ / ("columns" + std::to_string(w) + ".avi");
        ASSERT_EQ(clipfix::write_pattern_clip(path, 4, w, COLUMN_HEIGHT, band_colour), "");
        std::unique_ptr<ClipReader> r;
        std::string error;
        ASSERT_EQ(ClipReader::open_file(path.c_str(), r, &error), VIDEO_OK) << error;
        VideoFrame f;
        f.pixels.assign(size_t(w) * COLUMN_HEIGHT, 0x12345678u);   // what the caller's frame held
        for (int n = 0; n < 2; ++n) {
            ASSERT_EQ(r->next_frame(f), VIDEO_OK) << r->error();
            EXPECT_EQ(first_wrong_pixel(n, w, COLUMN_HEIGHT, CODEC_TOLERANCE,
                                        [&](int x, int y) { return f.pixels[size_t(y) * w + x]; }),
                      "")
                << "next_frame " << n;
        }
        VideoFrame at;
        ASSERT_EQ(r->frame_at(3, at), VIDEO_OK) << r->error();
        EXPECT_EQ(first_wrong_pixel(3, w, COLUMN_HEIGHT, CODEC_TOLERANCE,
                                    [&](int x, int y) { return at.pixels[size_t(y) * w + x]; }),
                  "")
            << "frame_at";
        std::vector<uint8_t> dib;
        for (int n : {2, 0}) {
            ASSERT_EQ(r->frame_dib(n, dib), VIDEO_OK) << r->error();
            ASSERT_EQ(dib.size(), 40u + size_t(w) * 4 * COLUMN_HEIGHT);
            EXPECT_EQ(first_wrong_pixel(n, w, COLUMN_HEIGHT, CODEC_TOLERANCE,
                                        [&](int x, int y) { return dib_pixel(dib, x, y); }),
                      "")
                << "frame_dib " << n;
        }
    }
}

TEST_F(ClipReaderTest, EveryColumnOfAnUncompressedFrameIsConvertedAtEachDepth)
{
    for (const int bits : {16, 24, 32})
        for (const int w : COLUMN_WIDTHS) {
            SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(w) + " wide");
            const std::string path = dir_ / ("raw_columns" + std::to_string(bits) + "_" + std::to_string(w) + ".avi");
            ASSERT_EQ(clipfix::write_raw_clip(path, 3, w, COLUMN_HEIGHT, bits, band_colour), "");
            std::unique_ptr<ClipReader> r;
            std::string error;
            ASSERT_EQ(ClipReader::open_file(path.c_str(), r, &error), VIDEO_OK) << error;
            std::vector<uint8_t> dib;
            for (int n : {1, 2}) {
                ASSERT_EQ(r->frame_dib(n, dib), VIDEO_OK) << r->error();
                ASSERT_EQ(dib.size(), 40u + size_t(dib_row_bytes(w, bits)) * COLUMN_HEIGHT);
                // 16-bit frames keep 5 bits of each channel.
                EXPECT_EQ(first_wrong_pixel(n, w, COLUMN_HEIGHT, bits == 16 ? 8 : 0,
                                            [&](int x, int y) { return dib_pixel(dib, x, y); }),
                          "")
                    << "frame_dib " << n;
                // The padding of a row stays zero.
                const int64_t row = dib_row_bytes(w, bits);
                int padding = 0;
                for (int y = 0; y < COLUMN_HEIGHT; ++y)
                    for (int64_t i = int64_t(w) * bits / 8; i < row; ++i) padding += dib[size_t(40 + y * row + i)] != 0;
                EXPECT_EQ(padding, 0);
            }
        }
}

// Frame n of a clip decoded and converted as the reader did before it
// converted through scratch rows: straight into rows of `stride` bytes,
// top row first.
std::vector<uint8_t> plain_conversion(const std::string& path, int n, AVPixelFormat target, int stride)
{
    std::vector<uint8_t> out;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return out;
    const AVCodecParameters* par = format->streams[0]->codecpar;
    AVCodecContext* codec = avcodec_alloc_context3(avcodec_find_decoder(par->codec_id));
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    if (codec && packet && frame && avcodec_parameters_to_context(codec, par) >= 0 &&
        avcodec_open2(codec, nullptr, nullptr) >= 0) {
        int got = 0;
        bool flushed = false;
        while (out.empty()) {
            const int err = avcodec_receive_frame(codec, frame);
            if (err == 0) {
                if (got++ == n) {
                    SwsContext* scaler = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format),
                                                        frame->width, frame->height, target, SWS_POINT, nullptr,
                                                        nullptr, nullptr);
                    out.assign(size_t(stride) * frame->height + VIDEO_SCALE_SLACK, 0);
                    uint8_t* planes[4] = {out.data(), nullptr, nullptr, nullptr};
                    int strides[4] = {stride, 0, 0, 0};
                    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
                    sws_freeContext(scaler);
                    out.resize(size_t(stride) * frame->height);
                }
                av_frame_unref(frame);
                continue;
            }
            if (err != AVERROR(EAGAIN) || flushed) break;
            if (av_read_frame(format, packet) < 0) {
                flushed = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            avcodec_send_packet(codec, packet);
            av_packet_unref(packet);
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return out;
}

TEST_F(ClipReaderTest, WidthsOfWholeBlocksGiveTheSameBytesAsAPlainConversion)
{
    // Widths the converter always converted whole, the game's clip sizes among
    // them: frames and bitmaps keep their bytes.
    struct Size {
        int w, h;
    };
    for (const Size s : {Size{8, 16}, Size{16, 16}, Size{24, 16}, Size{40, 16}, Size{56, 8}, Size{64, 48},
                         Size{640, 480}}) {
        SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
        const std::string path = dir_ / ("whole" + std::to_string(s.w) + ".avi");
        ASSERT_EQ(clipfix::write_pattern_clip(path, 2, s.w, s.h,
                                              [](int n, int x, int y) { return pattern(n, x, y) ^ band_colour(n, x, y); }),
                  "");
        const std::vector<uint8_t> plain = plain_conversion(path, 1, AV_PIX_FMT_BGRA, s.w * 4);
        ASSERT_EQ(plain.size(), size_t(s.w) * s.h * 4);
        std::unique_ptr<ClipReader> r;
        ASSERT_EQ(ClipReader::open_file(path.c_str(), r), VIDEO_OK);
        VideoFrame f;
        ASSERT_EQ(r->frame_at(1, f), VIDEO_OK) << r->error();
        EXPECT_EQ(std::memcmp(f.pixels.data(), plain.data(), plain.size()), 0);
        std::vector<uint8_t> dib;
        ASSERT_EQ(r->frame_dib(1, dib), VIDEO_OK) << r->error();
        ASSERT_EQ(dib.size(), 40 + plain.size());
        int differ = 0;
        for (int y = 0; y < s.h; ++y)
            differ += std::memcmp(dib.data() + 40 + size_t(s.h - 1 - y) * s.w * 4, plain.data() + size_t(y) * s.w * 4,
                                  size_t(s.w) * 4) != 0;
        EXPECT_EQ(differ, 0);
    }
}

// The pixel formats the allowed decoders give and the reader's targets (at
// the reader's strides: 32-bit rows of the width, bitmap rows to 4 bytes).
const AVPixelFormat scale_sources[] = {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUVJ422P,
                                       AV_PIX_FMT_YUVJ444P, AV_PIX_FMT_GRAY8,    AV_PIX_FMT_PAL8,
                                       AV_PIX_FMT_RGB555LE, AV_PIX_FMT_RGB24,    AV_PIX_FMT_BGR24,
                                       AV_PIX_FMT_BGRA,     AV_PIX_FMT_YUYV422,  AV_PIX_FMT_NV12};
struct ScaleTarget {
    AVPixelFormat format;
    int bits;
};
const ScaleTarget scale_targets[] = {{AV_PIX_FMT_BGRA, 32}, {AV_PIX_FMT_BGR24, 24}, {AV_PIX_FMT_RGB565LE, 16}};

// A source frame of w x h: its planes' bytes from rng, or fixed levels when none.
AVFrame* source_frame(AVPixelFormat format, int w, int h, std::mt19937* rng)
{
    AVFrame* frame = av_frame_alloc();
    if (!frame) return nullptr;
    frame->format = format;
    frame->width = w;
    frame->height = h;
    if (av_frame_get_buffer(frame, 0) != 0) {
        av_frame_free(&frame);
        return nullptr;
    }
    for (int i = 0; i < AV_NUM_DATA_POINTERS && frame->buf[i]; ++i)
        for (size_t k = 0; k < frame->buf[i]->size; ++k)
            frame->buf[i]->data[k] = rng ? uint8_t((*rng)()) : uint8_t(0x40 + 0x30 * i);
    return frame;
}

// Calls check for every source format, target and size of 1..48 x 1..4, with
// a frame of that size (source_frame with rng) and a converter to the target.
void each_conversion(std::mt19937* rng,
                     const std::function<void(const ScaleTarget&, int, int, AVFrame*, SwsContext*)>& check)
{
    av_log_set_level(AV_LOG_QUIET);
    // scale_frame calls the converter through the layer's table, which
    // opening a clip fills.
    std::string error;
    ASSERT_TRUE(hostvideo::av_library_load(&error)) << error;
    for (const AVPixelFormat source : scale_sources)
        for (const ScaleTarget t : scale_targets)
            for (int w = 1; w <= 48; ++w)
                for (int h = 1; h <= 4; ++h) {
                    SCOPED_TRACE(std::string(av_get_pix_fmt_name(source)) + " to " +
                                 av_get_pix_fmt_name(t.format) + " at " + std::to_string(w) + " x " +
                                 std::to_string(h));
                    AVFrame* frame = source_frame(source, w, h, rng);
                    ASSERT_NE(frame, nullptr);
                    SwsContext* scaler =
                        sws_getContext(w, h, source, w, h, t.format, SWS_POINT, nullptr, nullptr, nullptr);
                    ASSERT_NE(scaler, nullptr);
                    check(t, w, h, frame, scaler);
                    sws_freeContext(scaler);
                    av_frame_free(&frame);
                }
}

TEST(ClipConverter, WritesNoFurtherPastAnImageThanTheRoomLeftForIt)
{
    // The converter's bytes past the image fit in VIDEO_SCALE_SLACK.
    each_conversion(nullptr, [](const ScaleTarget& t, int w, int h, AVFrame* frame, SwsContext* scaler) {
        const uint8_t MARK = 0xA5;
        const int row = int(dib_row_bytes(w, t.bits));
        const size_t image = size_t(row) * size_t(h);
        std::vector<uint8_t> out(image + 4 * VIDEO_SCALE_SLACK, MARK);
        uint8_t* planes[4] = {out.data(), nullptr, nullptr, nullptr};
        int strides[4] = {row, 0, 0, 0};
        EXPECT_EQ(sws_scale(scaler, frame->data, frame->linesize, 0, h, planes, strides), h);
        size_t past = 0;
        for (size_t i = image; i < out.size(); ++i)
            if (out[i] != MARK) past = i - image + 1;
        EXPECT_LE(past, VIDEO_SCALE_SLACK);
    });
}

TEST(ClipConverter, ConvertsEveryPixelOfEveryRowAsAPlainConversionDoes)
{
    // libswscale left the last width mod 8 pixels of some widths unconverted
    // at these strides; scale_frame converts them all, and every pixel a plain
    // conversion at the stride did convert comes out the same. A byte is
    // converted when it is the same over outputs (and scratch rows) filled
    // first with 0x00 and with 0xFF.
    std::mt19937 rng(149);
    std::vector<uint8_t> scratch;
    each_conversion(&rng, [&](const ScaleTarget& t, int w, int h, AVFrame* frame, SwsContext* scaler) {
        const int row = int(dib_row_bytes(w, t.bits));
        const size_t pixels = size_t(w) * size_t(t.bits / 8);
        const size_t image = size_t(row) * size_t(h);
        // [fill][0: plain, 1: top-down, 2: bottom-up]
        std::vector<uint8_t> out[2][3];
        for (int fill = 0; fill < 2; ++fill) {
            for (auto& o : out[fill]) o.assign(image + VIDEO_SCALE_SLACK, uint8_t(fill ? 0xFF : 0x00));
            uint8_t* planes[4] = {out[fill][0].data(), nullptr, nullptr, nullptr};
            int strides[4] = {row, 0, 0, 0};
            ASSERT_EQ(sws_scale(scaler, frame->data, frame->linesize, 0, h, planes, strides), h);
            for (int i = 1; i <= 2; ++i) {
                // More than scale_frame takes, so that it keeps the fill.
                const size_t wide = size_t(w + VIDEO_SCALE_BLOCK) * size_t(t.bits / 8) + 64;
                scratch.assign(wide * size_t(h) + VIDEO_SCALE_SLACK, uint8_t(fill ? 0xFF : 0x00));
                ASSERT_TRUE(scale_frame(scaler, frame, t.bits / 8, out[fill][i].data(), row, i == 2, scratch));
            }
        }
        int unconverted = 0, changed = 0, padding = 0, turned = 0;
        for (int y = 0; y < h; ++y)
            for (size_t x = 0; x < size_t(row); ++x) {
                const size_t at = size_t(y) * size_t(row) + x;
                const size_t up = size_t(h - 1 - y) * size_t(row) + x;
                if (x >= pixels) {
                    padding += out[0][1][at] != 0x00 || out[1][1][at] != 0xFF || out[0][2][at] != 0x00 ||
                               out[1][2][at] != 0xFF;
                    continue;
                }
                unconverted += out[0][1][at] != out[1][1][at];
                changed += out[0][0][at] == out[1][0][at] && out[0][0][at] != out[0][1][at];
                turned += out[0][2][up] != out[0][1][at] || out[1][2][up] != out[1][1][at];
            }
        EXPECT_EQ(unconverted, 0);
        EXPECT_EQ(changed, 0);
        EXPECT_EQ(padding, 0);
        EXPECT_EQ(turned, 0);
    });
}

}  // namespace
