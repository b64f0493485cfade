/*
 * Tests the sound layer by mixing into memory and measuring the result, and tests its WAVE and MP3
 * decoding on bytes built or damaged here. The fixture opens a system on the loopback output,
 * where time passes only as Render() is called, so how long a play lasts is counted in frames and
 * not on a clock. A typical test makes a sound, plays it to get a channel handle, changes
 * something on the sound or the channel, and compares levels before and after. Decoder tests call
 * the decode functions directly, without a system. The last tests open systems on other outputs,
 * with a device name that does not exist.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "host/sound/decode.h"
#include "host/sound/sound.h"
#include "tests/host/sound/wav_fixture.h"
#include "tests/support/testenv.h"

using namespace hostsound;

namespace {

using wavfix::sine_wav;

using wavfix::Level;

// Gives each test its own system with 100 voices on the loopback output. Sounds a test leaves
// behind are not released one by one: releasing the system must still succeed with them alive.
class SoundLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(System::Create(&sys), SOUND_OK);
        // The output is chosen before Init, which opens it; the check after Init makes sure no
        // other output was taken instead.
        ASSERT_EQ(sys->SetOutput(Output::Loopback), SOUND_OK);
        ASSERT_EQ(sys->Init(100, 0, nullptr), SOUND_OK);
        ASSERT_EQ(sys->ActiveOutput(), Output::Loopback);
        ASSERT_EQ(sys->Set3DSettings(1.0f, 1.0f, 1.0f), SOUND_OK);
    }
    void TearDown() override
    {
        // SetUp may have failed before there was a system.
        if (sys) {
            EXPECT_EQ(sys->Release(), SOUND_OK);
        }
    }

    // Wraps the bytes of a whole WAVE file as a sound. The length has to be given, since a memory
    // sound has no other way to know where its bytes end. On failure it records the error and
    // hands back what the call left in the pointer, so callers that go on to use the sound check
    // for null.
    Sound* make(const std::string& wav, uint32_t mode)
    {
        SoundCreateInfo info;
        info.length = uint32_t(wav.size());
        Sound* s = nullptr;
        EXPECT_EQ(sys->CreateSound(wav.data(), mode | SOUND_OPEN_MEMORY, &info, &s), SOUND_OK);
        return s;
    }

    // Mixes `frames` frames after skipping `skip`, and measures both sides.
    Level measure(int frames, int skip = 2048)
    {
        // Two floats for each frame, left and right. The skipped frames are mixed too, so a call
        // moves every play on by skip + frames: 10240 frames with the usual 8192, nearly a quarter
        // of a second at 44100 a second. Tests that measure several times therefore loop their
        // sounds.
        std::vector<float> buf(size_t(skip + frames) * 2);
        EXPECT_EQ(sys->Render(buf.data(), skip + frames), SOUND_OK);
        return wavfix::stereo_level(buf, skip, frames);
    }

    bool playing(Channel c)
    {
        // Starts as true, so a false answer must have been written by the call, even when it
        // refuses the handle.
        bool p = true;
        sys->ChannelIsPlaying(c, &p);
        return p;
    }

    System* sys = nullptr;
};

TEST_F(SoundLayer, InverseRolloffHeldInsideTheMinimumAndPastTheMaximum)
{
    Sound* s = make(sine_wav(1.0), SOUND_3D | SOUND_LOOP_NORMAL);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->Set3DMinMaxDistance(1000.0f, 10000.0f), SOUND_OK);
    struct Case {
        float distance;
        double expected;   // relative to the level at 10 units
    } cases[] = {{10.0f, 1.0}, {1000.0f, 1.0}, {3000.0f, 1.0 / 3.0}, {10000.0f, 0.1}, {20000.0f, 0.1}};
    // The first case sets the reference, so it has to stay first in the table. Between the two
    // limits the level is minimum / distance: 1000 / 3000 gives a third and 1000 / 10000 gives
    // 0.1. Past the maximum it stays at 0.1 instead of falling to 0.05.
    double reference = 0.0;
    for (const Case& c : cases) {
        Channel ch = 0;
        ASSERT_EQ(sys->PlaySound(s, false, &ch), SOUND_OK);
        const Vec3 pos{0.0f, 0.0f, c.distance};
        ASSERT_EQ(sys->ChannelSet3DAttributes(ch, &pos, nullptr), SOUND_OK);
        const double level = measure(8192).both();
        if (reference == 0.0) reference = level;
        // A silent mix would make the ratios below meaningless.
        ASSERT_GT(reference, 0.01);
        EXPECT_NEAR(level / reference, c.expected, c.expected * 0.05) << "at " << c.distance;
        // Stopped before the next case, or the looping plays would add up in the mix.
        ASSERT_EQ(sys->ChannelStop(ch), SOUND_OK);
    }
}

TEST_F(SoundLayer, SourceOnTheRightIsLouderOnTheRight)
{
    Sound* s = make(sine_wav(1.0), SOUND_3D | SOUND_LOOP_NORMAL);
    ASSERT_NE(s, nullptr);
    Channel ch = 0;
    ASSERT_EQ(sys->PlaySound(s, false, &ch), SOUND_OK);
    // Listener looks along +z with +y up: +x is on its right.
    const Vec3 fwd{0, 0, 1}, up{0, 1, 0}, origin{};
    ASSERT_EQ(sys->Set3DListenerAttributes(0, &origin, nullptr, &fwd, &up), SOUND_OK);
    Vec3 pos{50.0f, 0.0f, 0.0f};
    ASSERT_EQ(sys->ChannelSet3DAttributes(ch, &pos, nullptr), SOUND_OK);
    Level right = measure(8192);
    // The margin of two is loose on purpose: the side matters here, not an exact panning law.
    EXPECT_GT(right.right, 2.0 * right.left);
    pos.x = -50.0f;
    ASSERT_EQ(sys->ChannelSet3DAttributes(ch, &pos, nullptr), SOUND_OK);
    Level left = measure(8192);
    EXPECT_GT(left.left, 2.0 * left.right);
    // Turning the listener round (facing -z) swaps the sides.
    const Vec3 back{0, 0, -1};
    // Null pointers leave position, velocity and up as they were; only the facing changes. The
    // source is still at x = -50, which is now on the listener's right.
    ASSERT_EQ(sys->Set3DListenerAttributes(0, nullptr, nullptr, &back, nullptr), SOUND_OK);
    Level turned = measure(8192);
    EXPECT_GT(turned.right, 2.0 * turned.left);
}

TEST_F(SoundLayer, TwoDeeSoundsArePannedNeverPlaced)
{
    Sound* flat = make(sine_wav(1.0), SOUND_2D | SOUND_LOOP_NORMAL);
    Sound* placed = make(sine_wav(1.0), SOUND_3D | SOUND_LOOP_NORMAL);
    ASSERT_TRUE(flat && placed);
    // The distance limits belong to 3-D sounds; a 2-D one refuses them with an error and does not
    // quietly ignore them.
    EXPECT_EQ(flat->Set3DMinMaxDistance(1.0f, 2.0f), SOUND_ERR_NEEDS_3D);
    Channel ch = 0;
    ASSERT_EQ(sys->PlaySound(flat, false, &ch), SOUND_OK);
    const Level centre = measure(8192);
    EXPECT_NEAR(centre.left, centre.right, centre.left * 0.05);
    // Far away makes no difference to a 2-D play.
    const Vec3 far{0.0f, 0.0f, 50000.0f};
    EXPECT_EQ(sys->ChannelSet3DAttributes(ch, &far, nullptr), SOUND_ERR_NEEDS_3D);
    // The refused position must also leave no trace in the mix.
    EXPECT_NEAR(measure(8192).both(), centre.both(), centre.both() * 0.05);
    ASSERT_EQ(sys->ChannelSetPan(ch, 1.0f), SOUND_OK);
    float pan = 0.0f;
    EXPECT_EQ(sys->ChannelGetPan(ch, &pan), SOUND_OK);
    EXPECT_EQ(pan, 1.0f);
    const Level right = measure(8192);
    EXPECT_GT(right.right, 2.0 * right.left);
    // A pan beyond 1 is refused, unlike a volume out of range, which is accepted and clamped.
    EXPECT_EQ(sys->ChannelSetPan(ch, 1.5f), SOUND_ERR_INVALID_PARAM);
    sys->ChannelStop(ch);
    // Pan is refused on a 3-D play.
    ASSERT_EQ(sys->PlaySound(placed, false, &ch), SOUND_OK);
    EXPECT_EQ(sys->ChannelSetPan(ch, 1.0f), SOUND_ERR_NEEDS_2D);
}

TEST_F(SoundLayer, VolumeIsLinearAndClamped)
{
    Sound* s = make(sine_wav(1.0), SOUND_2D | SOUND_LOOP_NORMAL);
    Channel ch = 0;
    ASSERT_EQ(sys->PlaySound(s, false, &ch), SOUND_OK);
    // A new play starts at full volume, so this is the level that 1.0 stands for.
    const double full = measure(8192).both();
    ASSERT_EQ(sys->ChannelSetVolume(ch, 0.5f), SOUND_OK);
    // Half the volume is half the amplitude, not a step in decibels; the tolerance is 5 percent of
    // the expected 0.5.
    EXPECT_NEAR(measure(8192).both() / full, 0.5, 0.025);
    ASSERT_EQ(sys->ChannelSetVolume(ch, 3.0f), SOUND_OK);
    float v = 0.0f;
    sys->ChannelGetVolume(ch, &v);
    // The call succeeds with 3.0, but the stored value is the clamped one.
    EXPECT_EQ(v, 1.0f);
    ASSERT_EQ(sys->ChannelSetVolume(ch, -1.0f), SOUND_OK);
    // A negative volume counts as 0, which is silence and not an inverted wave.
    EXPECT_LT(measure(8192).both(), 1e-4);
}

TEST_F(SoundLayer, LoopingIsChosenOnTheSoundAtPlayTime)
{
    Sound* s = make(sine_wav(0.1), SOUND_2D);
    ASSERT_NE(s, nullptr);
    uint32_t mode = 0;
    s->GetMode(&mode);
    // Not asked for when the sound was made: without a loop flag the sound reports looping as off.
    EXPECT_TRUE(mode & SOUND_LOOP_OFF);
    // The two loop flags exclude each other, so one is cleared as the other is set.
    ASSERT_EQ(s->SetMode((mode & ~SOUND_LOOP_OFF) | SOUND_LOOP_NORMAL), SOUND_OK);
    Channel looping = 0;
    ASSERT_EQ(sys->PlaySound(s, false, &looping), SOUND_OK);
    s->GetMode(&mode);
    // Changed back while the first play is running. That play must keep looping, because a play
    // takes the loop setting as it starts.
    ASSERT_EQ(s->SetMode((mode & ~SOUND_LOOP_NORMAL) | SOUND_LOOP_OFF), SOUND_OK);
    Channel once = 0;
    ASSERT_EQ(sys->PlaySound(s, false, &once), SOUND_OK);
    EXPECT_NE(looping, once);
    // One second: the looping play goes on, the single play has ended.
    const Level after = measure(4096, 44100);
    EXPECT_TRUE(playing(looping));
    EXPECT_GT(after.both(), 0.05);
    EXPECT_FALSE(playing(once));
    bool p = true;
    // A play that has ended gives up its handle: asking about it is an error, and the earlier
    // helper call shows the answer is still written as false.
    EXPECT_EQ(sys->ChannelIsPlaying(once, &p), SOUND_ERR_INVALID_HANDLE);
    EXPECT_EQ(sys->ChannelSetVolume(once, 1.0f), SOUND_ERR_INVALID_HANDLE);
    EXPECT_EQ(sys->PlayingChannelCount(), 1);
}

TEST_F(SoundLayer, StaleHandlesNeverSteerANewerPlay)
{
    Sound* s = make(sine_wav(0.05), SOUND_2D);
    Channel first = 0, second = 0;
    ASSERT_EQ(sys->PlaySound(s, false, &first), SOUND_OK);
    // 9216 frames are about 0.2 s, well past the 0.05 s of sound, so the voice is free for the
    // next play.
    measure(1024, 8192);   // the first play ends
    ASSERT_EQ(sys->PlaySound(s, false, &second), SOUND_OK);
    // The low byte of a handle names the voice and the bits above it tell one play from another.
    // The second play may get the same voice, but the old handle no longer matches it.
    EXPECT_EQ(first & 0xFF, second & 0xFF) << "the freed voice is reused";
    EXPECT_NE(first, second);
    EXPECT_EQ(sys->ChannelStop(first), SOUND_ERR_INVALID_HANDLE);
    EXPECT_TRUE(playing(second));
    EXPECT_EQ(sys->ChannelStop(second), SOUND_OK);
    EXPECT_FALSE(playing(second));
    // A null result pointer is accepted here, and so are handles that no play was given; both
    // calls just answer with the error.
    EXPECT_EQ(sys->ChannelIsPlaying(SOUND_NO_CHANNEL, nullptr), SOUND_ERR_INVALID_HANDLE);
    EXPECT_EQ(sys->ChannelIsPlaying(0xFFFFFFFFu, nullptr), SOUND_ERR_INVALID_HANDLE);
}

// Opens its own system instead of the fixture's, because it takes two voices to fill them with two
// plays. The sound loops, so a voice can only come free by being taken.
TEST(SoundLayerVoices, TheOldestPlayGivesWayWhenEveryVoiceIsBusy)
{
    System* sys = nullptr;
    ASSERT_EQ(System::Create(&sys), SOUND_OK);
    sys->SetOutput(Output::Loopback);
    ASSERT_EQ(sys->Init(2, 0, nullptr), SOUND_OK);
    const std::string wav = sine_wav(0.5);
    SoundCreateInfo info;
    info.length = uint32_t(wav.size());
    Sound* s = nullptr;
    ASSERT_EQ(sys->CreateSound(wav.data(), SOUND_OPEN_MEMORY | SOUND_2D | SOUND_LOOP_NORMAL, &info, &s),
              SOUND_OK);
    Channel a = 0, b = 0, c = 0;
    ASSERT_EQ(sys->PlaySound(s, false, &a), SOUND_OK);
    ASSERT_EQ(sys->PlaySound(s, false, &b), SOUND_OK);
    ASSERT_EQ(sys->PlaySound(s, false, &c), SOUND_OK);
    // Each flag starts as the opposite of what is expected, so a call that wrote nothing would be
    // noticed.
    bool pa = true, pb = false, pc = false;
    sys->ChannelIsPlaying(a, &pa);
    sys->ChannelIsPlaying(b, &pb);
    sys->ChannelIsPlaying(c, &pc);
    EXPECT_FALSE(pa);
    EXPECT_TRUE(pb);
    EXPECT_TRUE(pc);
    // Releasing a sound stops all its plays.
    EXPECT_EQ(s->Release(), SOUND_OK);
    EXPECT_EQ(sys->PlayingChannelCount(), 0);
    EXPECT_EQ(sys->LiveSoundCount(), 0);
    EXPECT_EQ(sys->Release(), SOUND_OK);
}

TEST_F(SoundLayer, MinimumAndMaximumBelongToTheSoundAndItsPlaysSoundingNow)
{
    Sound* s = make(sine_wav(1.0), SOUND_3D | SOUND_LOOP_NORMAL);
    ASSERT_EQ(s->Set3DMinMaxDistance(100.0f, 100000.0f), SOUND_OK);
    Channel a = 0;
    ASSERT_EQ(sys->PlaySound(s, false, &a), SOUND_OK);
    const Vec3 pos{0, 0, 1000.0f};
    sys->ChannelSet3DAttributes(a, &pos, nullptr);
    const double quiet = measure(8192).both();
    ASSERT_EQ(s->Set3DMinMaxDistance(1000.0f, 100000.0f), SOUND_OK);
    // At distance 1000 a minimum of 100 gives 100 / 1000 = 0.1, and a minimum of 1000 gives full
    // level, ten times as much. The play was already running, so new limits must reach it without
    // a restart.
    EXPECT_NEAR(measure(8192).both() / quiet, 10.0, 0.5);
    float mn = 0, mx = 0;
    s->Get3DMinMaxDistance(&mn, &mx);
    EXPECT_EQ(mn, 1000.0f);
    EXPECT_EQ(mx, 100000.0f);
    // A negative minimum is refused, while a minimum above the maximum is accepted, as the next
    // step needs.
    EXPECT_EQ(s->Set3DMinMaxDistance(-1.0f, 1.0f), SOUND_ERR_INVALID_PARAM);
    // Ends set one at a time may cross for a moment: the level then holds
    // from the minimum on (here full volume up to 1,000, flat beyond).
    ASSERT_EQ(s->Set3DMinMaxDistance(1000.0f, 100.0f), SOUND_OK);
    const Vec3 farther{0, 0, 5000.0f};
    sys->ChannelSet3DAttributes(a, &farther, nullptr);
    // At 5000 units the level would be a fifth if the crossed maximum were ignored; it stays at
    // the full level instead.
    EXPECT_NEAR(measure(8192).both() / quiet, 10.0, 0.5);
}

TEST_F(SoundLayer, SettingsListenerAndHardwareChannelsAreKept)
{
    uint32_t version = 0;
    EXPECT_EQ(sys->GetVersion(&version), SOUND_OK);
    EXPECT_GE(version, 0x40205u);
    EXPECT_EQ(sys->SetHardwareChannels(0, 0, 0, 0), SOUND_OK);
    // Filled with ones, so a sum of 0 means the call wrote the zeros back.
    int h[4] = {1, 1, 1, 1};
    sys->GetHardwareChannels(&h[0], &h[1], &h[2], &h[3]);
    EXPECT_EQ(h[0] + h[1] + h[2] + h[3], 0);
    EXPECT_EQ(sys->Set3DSettings(0.01f, 1.0f, 1.0f), SOUND_OK);
    float d = 0, f = 0, r = 0;
    sys->Get3DSettings(&d, &f, &r);
    EXPECT_FLOAT_EQ(d, 0.01f);
    // The second setting may not be 0, though small values such as the 0.01 given for the first
    // one above are fine.
    EXPECT_EQ(sys->Set3DSettings(1.0f, 0.0f, 1.0f), SOUND_ERR_INVALID_PARAM);
    const Vec3 p{1, 2, 3}, v{4, 5, 6};
    EXPECT_EQ(sys->Set3DListenerAttributes(0, &p, &v, nullptr, nullptr), SOUND_OK);
    Vec3 gp, gv, gf, gu;
    sys->Get3DListenerAttributes(0, &gp, &gv, &gf, &gu);
    EXPECT_EQ(gp.z, 3.0f);
    EXPECT_EQ(gv.x, 4.0f);
    // The vectors passed as null keep their starting values: facing +z with +y up.
    EXPECT_EQ(gf.z, 1.0f);
    EXPECT_EQ(gu.y, 1.0f);
    // Index 0 is the one listener there is; 1 is refused.
    EXPECT_EQ(sys->Set3DListenerAttributes(1, &p, nullptr, nullptr, nullptr), SOUND_ERR_INVALID_PARAM);
    EXPECT_STRNE(sound_error_text(SOUND_ERR_FORMAT), sound_error_text(SOUND_ERR_FILE_NOT_FOUND));
}

TEST_F(SoundLayer, BadBytesMakeNoSound)
{
    const std::string good = sine_wav(0.1);
    struct Case {
        const char* what;
        std::string bytes;
        int result;
    } cases[] = {
        {"noise", std::string(300, 'x'), SOUND_ERR_FORMAT},
        {"header only", good.substr(0, 20), SOUND_ERR_FORMAT},
        {"no frames", good.substr(0, 44), SOUND_ERR_FORMAT},
        // A list chunk claiming more bytes than the file holds (libsndfile
        // would loop on it for ever).
        {"an overlong list chunk", std::string("RIFF\x0c\x45\0\0WAVELIST\0\xff\xff\xff", 20) + std::string(52, '\xff') + '\xf8' + std::string(40, '\xff'),
         SOUND_ERR_FORMAT},
        // The same in a big-endian (RIFX) file: its list claims 0x00FFFFFF
        // bytes.
        {"an overlong list chunk, big endian",
         std::string("RIFX\x08\x07\x01\0WAVELIST\0\xff\xff\xff", 20) + std::string(31, '\xff') + std::string("\xf8\0\0", 3),
         SOUND_ERR_FORMAT},
        // A list whose item claims more bytes than the list holds (the same).
        {"a list item longer than its list",
         std::string("RIFF\x08\x07\0\0WAVELIST\x10\0\0\0dS\0\xff\xf7\xff\xff\xff\xfd\xf5\x10\x61\xa8\x74\x61\xe4", 36),
         SOUND_ERR_FORMAT},
        // A list of no list type: libsndfile reads its first word as an item
        // and the next as that item's length, here one below zero (the same).
        {"a list of another type",
         std::string("RIFF\x08\x07\0 WAVELIST+\0\0\0\0\0I\0\xf7\xff\xff\xff", 28) + std::string(28, '\0') +
             std::string("data\xa0\xa0") + "d",
         SOUND_ERR_FORMAT},
    };
    for (const Case& c : cases) {
        SoundCreateInfo info;
        info.length = uint32_t(c.bytes.size());
        // A non-null value that is never followed, so the check below proves that a failed create
        // sets the pointer to null.
        Sound* s = reinterpret_cast<Sound*>(1);
        EXPECT_EQ(sys->CreateSound(c.bytes.data(), SOUND_OPEN_MEMORY | SOUND_2D, &info, &s), c.result)
            << c.what;
        EXPECT_EQ(s, nullptr) << c.what;
    }
    // A truncated data chunk plays what is there, and the sound tells that
    // its file was cut.
    const std::string cut = good.substr(0, good.size() / 2);
    SoundCreateInfo info;
    info.length = uint32_t(cut.size());
    Sound* s = nullptr;
    EXPECT_EQ(sys->CreateSound(cut.data(), SOUND_OPEN_MEMORY | SOUND_2D, &info, &s), SOUND_OK);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->IsCut());
    info.length = 0;
    EXPECT_EQ(sys->CreateSound(good.data(), SOUND_OPEN_MEMORY | SOUND_2D, &info, &s), SOUND_ERR_INVALID_PARAM);
    EXPECT_EQ(sys->CreateStream("/no/such/file.mp3", SOUND_2D, nullptr, &s), SOUND_ERR_FILE_NOT_FOUND);
    // Only the cut sound is alive: the refused creations, damaged bytes included, must leave
    // nothing behind. The system's release in TearDown takes care of that sound, since s has been
    // passed to later calls.
    EXPECT_EQ(sys->LiveSoundCount(), 1);
}

// A data chunk of odd length that ends the file has no pad byte after it.
// Its samples are samples, whatever their bytes spell: here the first ones
// read "LIST" followed by what would be a damaged list (the decoder once
// read them as chunks, for ever). From memory and from a file alike.
TEST(SoundDecoder, AnOddDataChunkEndingTheFileIsReadAsSamples)
{
    // 5 + 39 + 1 + 6 + 1 + 36 + 8 + 38 + 3 bytes make the 137. The text in them matters only
    // because it looks like chunk names.
    const std::string samples = "LISTN" + std::string(39, '\xff') + '\xef' + std::string(6, '\xff') + '\xfd' +
                                std::string(36, '\xff') + std::string(8, 'w') + std::string(38, '\xff') +
                                "NNN";   // 137 bytes: 68 frames and a byte
    // Writes the low n bytes of v, lowest first: le(22050, 4) gives 22 56 00 00 in hex, as 22050
    // is 0x5622.
    auto le = [](uint32_t v, int n) {
        std::string b;
        for (int i = 0; i < n; ++i) b += char(v >> (8 * i));
        return b;
    };
    // The format chunk says PCM, one channel, 22050 frames a second, 44100 bytes a second, 2 bytes
    // a frame and 16 bits a sample. The data length is the true odd 137, and no pad byte follows
    // it.
    const std::string body = std::string("WAVEfmt ") + le(16, 4) + le(1, 2) + le(1, 2) + le(22050, 4) + le(44100, 4) +
                             le(2, 2) + le(16, 2) + "data" + le(uint32_t(samples.size()), 4) + samples;
    const std::string wav = "RIFF" + le(uint32_t(body.size()), 4) + body;
    DecodedSample from_memory;
    ASSERT_EQ(decode_sample(wav.data(), wav.size(), from_memory), SOUND_OK);
    EXPECT_EQ(from_memory.channels, 1);
    EXPECT_EQ(from_memory.rate, 22050);
    // 137 / 2 is 68 frames with a byte left over, which is dropped.
    ASSERT_EQ(from_memory.frames.size(), 68u);
    EXPECT_EQ(uint16_t(from_memory.frames[0]), 0x494Cu);   // "LI"
    // Bytes 6 and 7 are both 0xFF, which is -1 as a signed 16-bit sample.
    EXPECT_EQ(from_memory.frames[3], -1);
    // The odd byte and the absent pad do not count as a cut file, as every byte the header
    // promised is there.
    EXPECT_FALSE(from_memory.cut);
    // A whole list of items before the data is passed over.
    const std::string info = std::string("LIST") + le(4 + 8 + 6, 4) + "INFOINAM" + le(5, 4) + std::string("Tone\0\0", 6);
    // The first 28 bytes of the body are WAVE, the 8-byte format header and its 16 bytes, so the
    // list goes in between the format and the data. Its item says 5 bytes but takes 6 with its pad
    // byte, which is why the list's own length is 4 + 8 + 6 = 18.
    const std::string listed = "RIFF" + le(uint32_t(body.size() + info.size()), 4) + body.substr(0, 28) + info + body.substr(28);
    DecodedSample with_list;
    ASSERT_EQ(decode_sample(listed.data(), listed.size(), with_list), SOUND_OK);
    EXPECT_EQ(with_list.frames, from_memory.frames);
    testenv::TempDir dir;
    const std::string path = dir / "Odd.wav";
    ASSERT_TRUE(testenv::write_file(path, wav));
    DecodedSample from_file;
    ASSERT_EQ(decode_sample_file(path.c_str(), from_file), SOUND_OK);
    EXPECT_EQ(from_file.frames, from_memory.frames);
}

// A big-endian (RIFX) WAVE file holds the same samples as its RIFF form,
// its lists and data are measured in its own byte order, and one cut short
// plays what is there and tells so.
TEST(SoundDecoder, ABigEndianFileIsMeasuredInItsOwnByteOrder)
{
    const std::string riff = sine_wav(0.05);
    std::string rifx = riff;
    rifx.replace(0, 4, "RIFX");
    const auto swap = [&rifx](size_t at, size_t n) { std::reverse(rifx.begin() + long(at), rifx.begin() + long(at + n)); };
    // The 4-byte numbers of the 44-byte header: file length, format length, frame rate, byte rate
    // and data length. Next come the 2-byte ones: format, channels, frame size and bits. From 44
    // on every 16-bit sample is turned round. The chunk names are text and stay as they are.
    for (size_t at : {4, 16, 24, 28, 40}) swap(at, 4);
    for (size_t at : {20, 22, 32, 34}) swap(at, 2);
    for (size_t at = 44; at + 2 <= rifx.size(); at += 2) swap(at, 2);
    DecodedSample little, big;
    ASSERT_EQ(decode_sample(riff.data(), riff.size(), little), SOUND_OK);
    ASSERT_EQ(decode_sample(rifx.data(), rifx.size(), big), SOUND_OK);
    EXPECT_EQ(big.rate, little.rate);
    EXPECT_EQ(big.frames, little.frames);
    EXPECT_FALSE(big.cut);
    // A whole list before the data, its lengths big endian, is passed over.
    const std::string list = std::string("LIST\0\0\0\x12INFOINAM\0\0\0\x05Tone\0\0", 26);
    // Byte 36 is where the data chunk starts, after 12 bytes of file header and 24 of format
    // chunk.
    std::string listed = rifx.substr(0, 36) + list + rifx.substr(36);
    const uint32_t whole = uint32_t(listed.size() - 8);
    // The file length has to grow with the list. It leaves out the first 8 bytes and is written
    // highest byte first, with shifts of 24, 16, 8 and 0.
    for (int i = 0; i < 4; ++i) listed[size_t(4 + i)] = char(whole >> (24 - 8 * i));
    DecodedSample with_list;
    ASSERT_EQ(decode_sample(listed.data(), listed.size(), with_list), SOUND_OK);
    EXPECT_EQ(with_list.frames, little.frames);
    const std::string cut = rifx.substr(0, rifx.size() / 2);
    DecodedSample part;
    ASSERT_EQ(decode_sample(cut.data(), cut.size(), part), SOUND_OK);
    EXPECT_TRUE(part.cut);
    // Half of the file still decodes successfully; the flag and the smaller number of frames are
    // what set it apart.
    EXPECT_LT(part.frames.size(), little.frames.size());
}

TEST_F(SoundLayer, TheCallersBytesMayBeReusedAtOnce)
{
    std::string wav = sine_wav(0.5);
    Sound* s = make(wav, SOUND_2D | SOUND_LOOP_NORMAL);
    // Wiped between creating and playing, so a sound that still read the caller's buffer would
    // come out silent.
    std::fill(wav.begin(), wav.end(), '\0');
    Channel ch = 0;
    ASSERT_EQ(sys->PlaySound(s, false, &ch), SOUND_OK);
    EXPECT_GT(measure(4096).both(), 0.05);
}

TEST_F(SoundLayer, StreamsPlayOnWithoutUpdatesAndEnd)
{
    testenv::TempDir dir;
    const std::string path = dir / "Track.wav";
    ASSERT_TRUE(testenv::write_file(path, sine_wav(3.0, 2)));
    Sound* s = nullptr;
    ASSERT_EQ(sys->CreateStream(path.c_str(), SOUND_2D | SOUND_HARDWARE, nullptr, &s), SOUND_OK);
    Channel ch = 0;
    ASSERT_EQ(sys->PlaySound(s, false, &ch), SOUND_OK);
    // 2.5 s mixed in one go, far more than the queued buffers hold.
    std::vector<float> buf(size_t(44100) * 5 / 2 * 2);
    // No Update() is called around this, so Render itself has to refill the stream's buffers as
    // they run dry.
    ASSERT_EQ(sys->Render(buf.data(), 44100 * 5 / 2), SOUND_OK);
    double tail = 0.0;
    // Takes the last 8192 floats, which are 4096 stereo frames, and checks their root mean square.
    // A stream that ran out early would leave zeros there.
    for (size_t i = buf.size() - 8192; i < buf.size(); ++i) tail += double(buf[i]) * buf[i];
    EXPECT_GT(std::sqrt(tail / 8192), 0.05) << "the stream still sounds after 2.5 s";
    EXPECT_TRUE(playing(ch));
    // About one more second, which brings the total to some 3.5 s, past the 3 s of the track.
    measure(1024, 44100);
    EXPECT_FALSE(playing(ch));
    // Played again it starts from the top; looping keeps it going.
    uint32_t mode = 0;
    s->GetMode(&mode);
    s->SetMode((mode & ~SOUND_LOOP_OFF) | SOUND_LOOP_NORMAL);
    ASSERT_EQ(sys->PlaySound(s, false, &ch), SOUND_OK);
    // Seven seconds is more than two full passes, so the loop has to wrap more than once.
    measure(1024, 44100 * 7);
    EXPECT_TRUE(playing(ch));
    // The stream is still playing when it is released, and that must succeed.
    EXPECT_EQ(s->Release(), SOUND_OK);
}

// The demo track plays; cut short (its Info header gives its length), or as
// a cut WAV stream, it still plays what is there and tells that it was cut.
TEST_F(SoundLayer, TheDemoMusicTrackDecodesAndACutOneTells)
{
    const std::string path = testenv::data_dir() + "/soundfx/music/MAIN_THEME.MP3";
    // The track is not needed for the rest of the suite, so without the data folder this test is
    // skipped and does not fail.
    if (!testenv::file_exists(path)) GTEST_SKIP() << "no demo data";
    std::string mp3;
    ASSERT_TRUE(testenv::read_file(path, mp3));
    const std::string wav = sine_wav(1.0, 2);
    testenv::TempDir dir;
    struct Case {
        const char* file;
        std::string bytes;
        bool cut;
    };
    const Case cases[] = {
        {"Whole.mp3", mp3, false},
        {"Cut.mp3", mp3.substr(0, mp3.size() / 2), true},
        {"Whole.wav", wav, false},
        {"Cut.wav", wav.substr(0, wav.size() * 2 / 3), true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(testenv::write_file(dir / c.file, c.bytes));
        Sound* s = nullptr;
        ASSERT_EQ(sys->CreateStream((dir / c.file).c_str(), SOUND_2D, nullptr, &s), SOUND_OK) << c.file;
        // The cut is known as soon as the stream is opened, before anything is played.
        EXPECT_EQ(s->IsCut(), c.cut) << c.file;
        Channel ch = 0;
        ASSERT_EQ(sys->PlaySound(s, false, &ch), SOUND_OK);
        EXPECT_GT(measure(8192, 8192).both(), 0.01) << c.file;
        // Released inside the loop so that the next file is measured without this one in the mix.
        EXPECT_EQ(s->Release(), SOUND_OK);
    }
}

TEST(SoundLayerOutputs, WithoutADeviceTheNullOutputRunsInItsOwnTime)
{
    System* sys = nullptr;
    ASSERT_EQ(System::Create(&sys), SOUND_OK);
    ASSERT_EQ(sys->SetOutput(Output::Automatic), SOUND_OK);
    // With the automatic output a device that cannot be opened is no error: Init falls back to the
    // null output.
    ASSERT_EQ(sys->SetDeviceName("no such sound device"), SOUND_OK);
    uint64_t now = 5000;
    // The clock counts milliseconds and holds now by reference, so adding to now moves the
    // system's time without waiting.
    sys->SetClock([&now] { return now; });
    ASSERT_EQ(sys->Init(100, 0, nullptr), SOUND_OK);
    EXPECT_EQ(sys->ActiveOutput(), Output::Null);
    const std::string wav = sine_wav(0.5);
    SoundCreateInfo info;
    info.length = uint32_t(wav.size());
    Sound* s = nullptr;
    ASSERT_EQ(sys->CreateSound(wav.data(), SOUND_OPEN_MEMORY | SOUND_3D, &info, &s), SOUND_OK);
    Channel ch = 0;
    ASSERT_EQ(sys->PlaySound(s, false, &ch), SOUND_OK);
    EXPECT_EQ(sys->Update(), SOUND_OK);
    bool p = false;
    sys->ChannelIsPlaying(ch, &p);
    EXPECT_TRUE(p);
    // 200 ms in, the half-second sound is still going. The next step brings it to 600 ms and it
    // has ended. Time is taken up at Update(), so each step calls it before asking.
    now += 200;
    sys->Update();
    sys->ChannelIsPlaying(ch, &p);
    EXPECT_TRUE(p);
    now += 400;
    sys->Update();
    sys->ChannelIsPlaying(ch, &p);
    EXPECT_FALSE(p) << "half a second of sound has ended after 0.6 s";
    EXPECT_EQ(sys->Close(), SOUND_OK);
    EXPECT_EQ(sys->Release(), SOUND_OK);
}

// When a device is asked for explicitly there is no fallback: Init fails, calls that need a
// running system answer that it is not ready, and the system can still be released.
TEST(SoundLayerOutputs, AskingForADeviceThatIsNotThereFails)
{
    System* sys = nullptr;
    ASSERT_EQ(System::Create(&sys), SOUND_OK);
    sys->SetOutput(Output::Device);
    sys->SetDeviceName("no such sound device");
    EXPECT_EQ(sys->Init(100, 0, nullptr), SOUND_ERR_OUTPUT);
    Sound* s = nullptr;
    EXPECT_EQ(sys->CreateStream("x.mp3", SOUND_2D, nullptr, &s), SOUND_ERR_NOT_READY);
    EXPECT_EQ(sys->Release(), SOUND_OK);
}

}  // namespace
