// A clip's sound track decoded for the sound layer: the samples as they were
// written, the clips that have none, and files that are no clip.
#include "host/video/clip_sound.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "host/video/clip.h"
#include "tests/host/video/clip_fixture.h"
#include "tests/support/testenv.h"

namespace {

using namespace hostvideo;

class ClipSoundTest : public ::testing::Test {
protected:
    testenv::TempDir dir_{"clipsound"};
};

// The wave is a quarter second long and the clip is written as 500 ms, so the second half of the
// track has no samples of its own and must come back as zeros.
TEST_F(ClipSoundTest, TheTrackComesBackSampleForSampleThenSilence)
{
    const std::vector<int16_t> wave = clipfix::square_wave(CLIP_AUDIO_RATE / 4, 100, 12000);
    struct Case {
        const char* name;
        int frames;
    };
    // A clip with no pictures at all must decode the same way, so the sound path cannot lean on a
    // video stream being there.
    for (const Case c : {Case{"beside pictures", 6}, Case{"alone", 0}}) {
        SCOPED_TRACE(c.name);
        const std::string path = dir_ / (std::string(c.name) + ".avi");
        ASSERT_EQ(clipfix::write_sound_clip(path, c.frames, wave, 500), "");
        hostsound::DecodedSample s;
        std::string error;
        ASSERT_EQ(decode_clip_sound(path.c_str(), s, &error), VIDEO_OK) << error;
        EXPECT_EQ(s.channels, 1);
        EXPECT_EQ(s.rate, CLIP_AUDIO_RATE);
        // With one channel an entry is one sample, so half the rate is 500 ms. This has to be an
        // ASSERT: the std::equal below reads wave.size() entries from s.frames without checking
        // its end.
        ASSERT_EQ(s.frames.size(), size_t(CLIP_AUDIO_RATE / 2)) << "500 ms";
        EXPECT_TRUE(std::equal(wave.begin(), wave.end(), s.frames.begin()));
        for (size_t i = wave.size(); i < s.frames.size(); ++i) ASSERT_EQ(s.frames[i], 0) << i;
    }
}

TEST_F(ClipSoundTest, ClipsWithoutATrackAndFilesThatAreNoClipFail)
{
    const std::string silent = dir_ / "silent.avi";
    ASSERT_EQ(clipfix::write_clip(silent, 4), "");
    const std::string text = dir_ / "text.avi";
    ASSERT_TRUE(testenv::write_file(text, "RIFF but nothing more"));
    // A clip whose sound track is cut off after its headers.
    const std::string sounded = dir_ / "sounded.avi";
    ASSERT_EQ(clipfix::write_sound_clip(sounded, 0, clipfix::square_wave(4000, 50, 9000), 400), "");
    std::vector<uint8_t> avi = clipfix::read_bytes(sounded);
    // Keeps everything up to where the data of movi begins, so the headers still announce a track
    // but none of its samples follow.
    avi.resize(size_t(clipfix::chunk_data(avi, "movi")));
    const std::string cut = dir_ / "cut.avi";
    FILE* f = std::fopen(cut.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(avi.data(), 1, avi.size(), f);
    std::fclose(f);
    struct Case {
        std::string path;
        int32_t result;
    };
    // A sound clip without a track is told apart from a broken file: the first gives VIDEO_E_END,
    // the others say whether opening or reading failed.
    const Case cases[] = {
        {silent, VIDEO_E_END},
        {dir_ / "missing.avi", VIDEO_E_CANNOT_OPEN},
        {dir_.path(), VIDEO_E_CANNOT_OPEN},   // a folder
        {text, VIDEO_E_BAD_FILE},
        {cut, VIDEO_E_BAD_FILE},
    };
    for (const Case& c : cases) {
        // A new sample for each case, so the emptiness check below sees only what this call left
        // behind.
        hostsound::DecodedSample s;
        std::string error;
        EXPECT_EQ(decode_clip_sound(c.path.c_str(), s, &error), c.result) << c.path;
        EXPECT_TRUE(s.frames.empty()) << c.path;
        EXPECT_FALSE(error.empty()) << c.path;
    }
    hostsound::DecodedSample s;
    // The error text is optional, and a null path has its own code, apart from that of a missing
    // file.
    EXPECT_EQ(decode_clip_sound(nullptr, s), VIDEO_E_POINTER);
}

}  // namespace
