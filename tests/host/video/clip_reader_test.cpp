#include "host/video/clip_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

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
    // A sound track beside the video is noted and left silent.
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

}  // namespace
