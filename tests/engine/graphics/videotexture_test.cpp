// Video textures on the recording device: clips of "gfx\avi\" written by the
// layer's own writer, frames picked by number with and without wrap, the
// copy's byte orders and shifts for each pair of depths, and damaged or
// missing clips refused with a code (under the sanitizers: nothing read or
// written out of bounds).
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "engine/graphics/enginelog.h"
#include "engine/graphics/framesequence.h"
#include "engine/graphics/videotexture.h"
#include "host/video/clip_reader.h"
#include "tests/engine/graphics/texture_fixture.h"
#include "tests/host/video/clip_fixture.h"

namespace {

// Frame n is one flat colour: red n * 20, green 0x40, blue 0x80.
uint32_t flat(int n, int, int)
{
    return 0xFF000000u | uint32_t(n * 20 & 0xFF) << 16 | 0x4080u;
}

// Pixel x of every row of every frame: red x * 8, green n * 16, blue 0x80 + x.
uint32_t columns(int n, int x, int)
{
    return 0xFF000000u | uint32_t(x * 8 & 0xFF) << 16 | uint32_t(n * 16 & 0xFF) << 8 | uint32_t(0x80 + x);
}

std::vector<std::string> messages;
void observe(const char* m)
{
    messages.push_back(m);
}

class VideoTextures : public rtest::ArchiveRenderer {
protected:
    void SetUp() override
    {
        ArchiveRenderer::SetUp();
        g_renderer = renderer.get();
        VideoTexture::SetGameFolder("");
        messages.clear();
        EngineLog::SetObserver(observe);
    }
    void TearDown() override
    {
        EngineLog::SetObserver(nullptr);
        g_renderer = nullptr;
        ArchiveRenderer::TearDown();
    }
    std::string clip(const std::string& name, int frames, int w, int h, int bits,
                     uint32_t (*pixel)(int, int, int) = flat)
    {
        const std::string path = dir_ / ("GFX/Avi/" + name + ".AVI");
        EXPECT_TRUE(files_make_folders((dir_ / "GFX/Avi").c_str()));
        EXPECT_EQ(clipfix::write_raw_clip(path, frames, w, h, bits, pixel), "");
        return path;
    }
    // A texture for the video, every byte set to 0xEE.
    int texture_for(const VideoTexture& v, int w = 0, int h = 0)
    {
        const int id = renderer->CreateTexture(w ? w : v.width, h ? h : v.height, nullptr, v.format, 1);
        int format = 0, pitch = 0;
        auto* bits = static_cast<uint8_t*>(renderer->LockTexture(id, &format, &pitch));
        EXPECT_NE(bits, nullptr);
        if (bits) std::memset(bits, 0xEE, size_t(pitch) * size_t(renderer->GetTextureHeight(id)));
        renderer->UnlockTexture(id, bits);
        return id;
    }
    // The bytes of texel (x, y) (as many as the format's pixel has).
    std::vector<uint8_t> texel(int id, int x, int y)
    {
        int format = 0, pitch = 0;
        auto* bits = static_cast<uint8_t*>(renderer->LockTexture(id, &format, &pitch));
        const int bytes = format == 20 ? 3 : format >= 23 ? 2 : 4;
        std::vector<uint8_t> out(bits + y * pitch + x * bytes, bits + y * pitch + (x + 1) * bytes);
        renderer->UnlockTexture(id, bits);
        return out;
    }
    int texture_format(int id)
    {
        int format = 0, pitch = 0;
        void* bits = renderer->LockTexture(id, &format, &pitch);
        renderer->UnlockTexture(id, bits);
        return format;
    }
    bool logged(const std::string& text)
    {
        for (const std::string& m : messages)
            if (m.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(VideoTextures, FramesByNumberWithAndWithoutWrap)
{
    clip("ten", 10, 8, 4, 32);
    VideoTexture v;
    ASSERT_EQ(v.Open("ten"), 0);
    EXPECT_EQ(v.open, 1);
    EXPECT_EQ(v.width, 8);
    EXPECT_EQ(v.height, 4);
    EXPECT_EQ(v.FrameCount(), 10);
    EXPECT_EQ(v.format, 21);
    const int id = texture_for(v);
    struct Case {
        int frame;
        bool wrap;
        int shows;  // the frame the texture then holds, -1: left as it was
    } cases[] = {{10, false, -1}, {10, true, 0}, {25, true, 5}, {3, false, 3}, {9, false, 9}, {30, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame << (c.wrap ? " wrap" : ""));
        int format = 0, pitch = 0;
        auto* bits = static_cast<uint8_t*>(renderer->LockTexture(id, &format, &pitch));
        std::memset(bits, 0xEE, size_t(pitch) * 4);
        renderer->UnlockTexture(id, bits);
        EXPECT_EQ(v.CopyFrame(id, c.frame, c.wrap), 0);
        const std::vector<uint8_t> p = texel(id, 1, 1);
        if (c.shows < 0) {
            EXPECT_EQ(p, (std::vector<uint8_t>{0xEE, 0xEE, 0xEE, 0xEE}));
        } else {
            EXPECT_EQ(p, (std::vector<uint8_t>{0x80, 0x40, uint8_t(c.shows * 20), 0xFF}));
        }
    }
}

// Each pair of clip depth and texture format: texel x of row 0 comes from the
// picture's bottom row, read from 4 bytes into the pixels.
TEST_F(VideoTextures, EachPairOfDepthsHasItsByteOrderAndShift)
{
    struct Case {
        int bits;
        int video_format;
        int texture_format;  // 0: the video's own
        // The expected bytes of texel x of frame n.
        std::vector<uint8_t> (*want)(int n, int x);
    } cases[] = {
        // 16-bit frames are 5-6-5 words copied as they are, two pixels on.
        {16, 23, 0,
         [](int n, int x) {
             const uint32_t c = columns(n, x + 2, 0);
             const uint16_t w = uint16_t(((c >> 19) & 0x1F) << 11 | ((c >> 11) & 0x1F) << 6 | ((c >> 3) & 0x1F));
             return std::vector<uint8_t>{uint8_t(w), uint8_t(w >> 8)};
         }},
        // 24-bit frames read one byte off: the next pixel's blue, this one's green and red.
        {24, 20, 21,
         [](int n, int x) {
             const uint32_t c = columns(n, x + 1, 0), d = columns(n, x + 2, 0);
             return std::vector<uint8_t>{uint8_t(d), uint8_t(c >> 8), uint8_t(c >> 16), 0xFF};
         }},
        // 32-bit frames in 4-byte steps: one pixel on, colours whole.
        {32, 21, 0,
         [](int n, int x) {
             const uint32_t c = columns(n, x + 1, 0);
             return std::vector<uint8_t>{uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 0xFF};
         }},
        {32, 21, 23,
         [](int n, int x) {
             const uint32_t c = columns(n, x + 1, 0);
             const uint16_t w = uint16_t((c >> 16 & 0xF8) << 8 | (c >> 8 & 0xFC) << 3 | (c & 0xFF) >> 3);
             return std::vector<uint8_t>{uint8_t(w), uint8_t(w >> 8)};
         }},
        {24, 20, 23,
         [](int n, int x) {
             const uint32_t c = columns(n, x + 1, 0), d = columns(n, x + 2, 0);
             const uint16_t w = uint16_t((c >> 16 & 0xF8) << 8 | (c >> 8 & 0xFC) << 3 | (d & 0xFF) >> 3);
             return std::vector<uint8_t>{uint8_t(w), uint8_t(w >> 8)};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits into format " << c.texture_format);
        clip("cols", 4, 12, 2, c.bits, columns);
        VideoTexture v;
        ASSERT_EQ(v.Open("cols"), 0);
        EXPECT_EQ(v.format, c.video_format);
        VideoTexture probe;
        probe.format = c.texture_format ? c.texture_format : v.format;
        probe.width = v.width;
        probe.height = v.height;
        const int id = texture_for(probe);
        if (texture_format(id) != probe.format) {
            // The device keeps 24-bit textures as 32-bit ones.
            EXPECT_EQ(probe.format, 20);
        }
        ASSERT_EQ(v.CopyFrame(id, 2, false), 0);
        for (int x : {0, 3, 9}) {
            SCOPED_TRACE(x);
            std::vector<uint8_t> want = c.want(2, x);
            if (texture_format(id) == 22 && want.size() == 4) want[3] = 0xFF;
            EXPECT_EQ(texel(id, x, 0), want);
        }
        // The last texels of the last row have no source left: never read past the frame.
        EXPECT_EQ(texel(id, 11, 1).front(), 0xEE);
    }
}

TEST_F(VideoTextures, AFrameLargerThanItsTextureStaysInside)
{
    clip("big", 3, 64, 32, 32);
    VideoTexture v;
    ASSERT_EQ(v.Open("big"), 0);
    const int id = texture_for(v, 16, 8);
    EXPECT_EQ(v.CopyFrame(id, 1, false), 0);
    EXPECT_EQ(texel(id, 15, 7), (std::vector<uint8_t>{0x80, 0x40, 20, 0xFF}));
    // And a bitmap whose header claims more than it holds.
    std::vector<uint8_t> frame(44 + 16, 0x55);
    std::memset(frame.data(), 0, 40);
    frame[4] = 200;   // 200 x 200 pixels in 60 bytes
    frame[8] = 200;
    frame[14] = 24;
    std::vector<uint8_t> texels(32 * 32 * 4, 0);
    EXPECT_EQ(video_copy_frame(frame.data(), frame.size(), texels.data(), 21, 32, 32, 32 * 4), 5);
    EXPECT_EQ(video_copy_frame(frame.data(), 30, texels.data(), 21, 32, 32, 32 * 4), 0);
}

TEST_F(VideoTextures, MissingAndDamagedClipsAreRefusedWithACode)
{
    clip("good", 6, 16, 8, 24);
    const std::vector<uint8_t> good = clipfix::read_bytes(dir_ / "GFX/Avi/good.AVI");
    ASSERT_GT(good.size(), 2000u);
    const std::string folder = dir_ / "GFX/Avi/";
    auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(testenv::write_file(folder + name + ".avi", std::string(bytes.begin(), bytes.end())));
    };
    std::vector<uint8_t> cut(good.begin(), good.begin() + 100);
    write("cut", cut);
    std::vector<uint8_t> garbage = good;
    std::mt19937 rng(86);
    const long movi = clipfix::chunk_data(garbage, "movi");
    ASSERT_GT(movi, 0);
    for (size_t i = size_t(movi); i < garbage.size(); ++i) garbage[i] = uint8_t(rng());
    write("garbage", garbage);
    ASSERT_EQ(clipfix::write_clip(folder + "silent.avi", 0, 64, 48, 15, 400), "");
    clip("empty", 0, 16, 8, 24);

    struct Case {
        const char* name;
        int open;  // Open's result
    } cases[] = {
        {"absent", 1}, {"cut", 1}, {"silent", 1}, {"empty", 3}, {"garbage", 4}, {"..", 1}, {"..\\GFX\\Avi\\good", 1},
        {"", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VideoTexture v;
        EXPECT_EQ(v.Open(c.name), c.open);
        EXPECT_EQ(v.open, 0);
        EXPECT_EQ(v.CopyFrame(0, 0, true), 1);
    }
    EXPECT_TRUE(logged("Can't open AVI stream"));
    EXPECT_TRUE(logged("Can't get AVI stream info"));
    EXPECT_TRUE(logged("Can't get AVI frame"));
    EXPECT_TRUE(logged("Trying to read uninitialized AVI stream!"));

    VideoTexture v;
    ASSERT_EQ(v.Open("good"), 0);
    EXPECT_EQ(v.CopyFrame(-1, 0, false), 4);
    EXPECT_TRUE(logged("Attempt to write to empty surface!"));
    EXPECT_EQ(v.CopyFrame(12345, 0, false), 3) << "an id that is no texture";
    EXPECT_TRUE(logged("Can't lock texture surface"));
    EXPECT_EQ(v.CopyFrame(texture_for(v), -2, false), 2);
    EXPECT_EQ(v.Close(), 0);
    EXPECT_EQ(v.open, 0);
    EXPECT_EQ(hostvideo::video_live_objects(), 0);
}

TEST_F(VideoTextures, PairsWithoutARuleCopyNothing)
{
    // 8-bit frames open, keep the format as it was and copy nothing.
    clip("grey", 4, 8, 4, 8);
    VideoTexture v;
    v.format = 22;
    ASSERT_EQ(v.Open("grey"), 0);
    EXPECT_EQ(v.FrameBits(), 8);
    EXPECT_EQ(v.format, 22) << "another depth leaves the format as it was";
    int id = texture_for(v);
    EXPECT_EQ(v.CopyFrame(id, 1, false), 0);
    EXPECT_EQ(texel(id, 0, 0), (std::vector<uint8_t>{0xEE, 0xEE, 0xEE, 0xEE}));
    // A 16-bit clip whose texture came out 32-bit: nothing read past its frame, nothing copied.
    clip("low", 4, 8, 4, 16);
    ASSERT_EQ(v.Open("low"), 0);
    EXPECT_EQ(v.format, 23);
    VideoTexture wide;
    wide.width = 8;
    wide.height = 4;
    id = texture_for(wide);
    EXPECT_EQ(v.CopyFrame(id, 1, false), 0);
    EXPECT_EQ(texel(id, 3, 2), (std::vector<uint8_t>{0xEE, 0xEE, 0xEE, 0xEE}));
}

class BrokenSequence : public rtest::ArchiveRenderer {
protected:
    void add_files() override
    {
        file("reslib4/broken00.tga", "not a picture");
        file("reslib4/broken01.tga", rtest::tga32(2, 2, rtest::ramp(2, 2)));
    }
};

TEST_F(BrokenSequence, ASequenceWhoseFirstFrameDoesNotLoadHasNoFrames)
{
    g_renderer = renderer.get();
    FrameSequenceTexture s;
    EXPECT_EQ(s.Load("broken", 30), 0) << "frame 00 exists";
    EXPECT_EQ(s.FrameCount(), 0);
    EXPECT_EQ(s.GetFrame(0, false), -1);
    EXPECT_EQ(s.GetFrame(5, true), -1);
    g_renderer = nullptr;
}

}  // namespace
