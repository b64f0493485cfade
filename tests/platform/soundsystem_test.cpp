/*
 * Plays generated tones through SoundSystem and the clips it makes, and checks the results in the
 * host layer underneath. Each SoundWrapper case gets a fresh system, built once the archive is
 * open and the loopback output chosen, and destroyed before either is put back. Clips come from
 * that system and sound only after Play; where a case needs time to pass, it renders frames with
 * mix(). The last two cases use no fixture and so choose and restore the default output
 * themselves.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/soundsystem.h"
#include "tests/platform/sound_archive_fixture.h"

using namespace hostsound;

namespace {

const char kLongName[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.WAV";   // 40 characters

class SoundWrapper : public SoundArchiveTest {
protected:
    std::map<std::string, double> Members() override
    {
        // The third member has a name longer than the 31 characters a clip's Name() keeps.
        return {{"short.wav", 0.1}, {"long.wav", 2.0}, {kLongName, 0.1}};
    }
    void SetUp() override
    {
        // The base must run first: a SoundSystem starts on the default output, which the base has
        // just set to loopback.
        SoundArchiveTest::SetUp();
        system = std::make_unique<SoundSystem>();
    }
    void TearDown() override
    {
        // The system goes while its archive, settings and folder are still there. The switch is
        // cleared because one case sets it to 1, and it would carry over to later cases.
        system.reset();
        opt_no_hw_sound = 0;
        SoundArchiveTest::TearDown();
    }
    // Moves every play on by this many frames; the mixed samples themselves are not wanted, hence
    // the null buffer.
    void mix(int frames) { ASSERT_EQ(system->Host()->Render(nullptr, frames), SOUND_OK); }
    float channel_volume(const SoundClip* c)
    {
        // No volume is negative, so a read that fails cannot pass for the expected 0.
        float v = -1.0f;
        system->Host()->ChannelGetVolume(c->ChannelHandle(), &v);
        return v;
    }

    std::unique_ptr<SoundSystem> system;
};

TEST_F(SoundWrapper, StartsWithItsFixedSettings)
{
    float doppler = 0, distance = 0, rolloff = 0;
    system->Host()->Get3DSettings(&doppler, &distance, &rolloff);
    EXPECT_EQ(doppler, 1.0f);
    EXPECT_EQ(distance, 1.0f);
    EXPECT_EQ(rolloff, 1.0f);
    // Doppler and roll-off are replaced one at a time.
    EXPECT_EQ(system->SetDopplerScale(0.01f), 0);
    // The host takes all three values together, so this call must hand back the 0.01 set just
    // before instead of the starting 1.
    EXPECT_EQ(system->SetRolloffScale(0.5f), 0);
    system->Host()->Get3DSettings(&doppler, &distance, &rolloff);
    EXPECT_FLOAT_EQ(doppler, 0.01f);
    EXPECT_EQ(distance, 1.0f);
    EXPECT_EQ(rolloff, 0.5f);
    // Position and orientation of the listener leave each other alone.
    EXPECT_EQ(system->SetListenerPosition(Vector4(1, 2, 3)), 0);
    EXPECT_EQ(system->SetListenerOrientation(Vector4(1, 0, 0), Vector4(0, 0, 1)), 0);
    Vector4 p, f, u;
    system->GetListenerPosition(&p);
    system->GetListenerOrientation(&f, &u);
    EXPECT_EQ(p.z, 3.0f);
    EXPECT_EQ(f.x, 1.0f);
    EXPECT_EQ(u.z, 1.0f);
}

TEST_F(SoundWrapper, HardwareChannelsFollowTheSoftwareSwitch)
{
    struct Case {
        int switch_x;
        int expected[4];
    } cases[] = {{0, {32, 64, 32, 64}}, {1, {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        // The old system is dropped first; assignment alone would build the new one while the old
        // still lived. The switch is set in between, so that the constructor sees it.
        system.reset();
        opt_no_hw_sound = c.switch_x;
        system = std::make_unique<SoundSystem>();
        int h[4] = {-1, -1, -1, -1};
        system->Host()->GetHardwareChannels(&h[0], &h[1], &h[2], &h[3]);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(h[i], c.expected[i]) << "-x " << c.switch_x << " #" << i;
    }
}

TEST_F(SoundWrapper, SamplesComeFromTheSoundArchiveOnly)
{
    SoundClip* missing = system->CreateSound("nothere.wav", 0);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(system->Host()->LiveSoundCount(), 0) << "no sound was made for a missing member";
    // Members are found without regard to case, and Name() keeps the spelling that was asked for.
    std::unique_ptr<SoundClip> flat(system->CreateSound("SHORT.WAV", 0));
    std::unique_ptr<SoundClip> placed(system->CreateSound("long.wav", SOUND_CLIP_3D));
    ASSERT_TRUE(flat && placed);
    uint32_t mode = 0;
    flat->HostSound()->GetMode(&mode);
    EXPECT_TRUE(mode & SOUND_2D);
    EXPECT_TRUE(mode & SOUND_LOOP_NORMAL) << "clips are made looping";
    placed->HostSound()->GetMode(&mode);
    EXPECT_TRUE(mode & SOUND_3D);
    EXPECT_FALSE(flat->IsStream());
    EXPECT_STREQ(flat->Name(), "SHORT.WAV");
    // Without an open sound archive nothing is found.
    const int handle = archive_handles[4];
    // The handle is looked up at each CreateSound, so a member found a moment ago is now out of
    // reach.
    archive_handles[4] = 0;
    EXPECT_EQ(system->CreateSound("short.wav", 0), nullptr);
    archive_handles[4] = handle;
}

TEST_F(SoundWrapper, LongNamesAreCutToThirtyOneCharacters)
{
    std::unique_ptr<SoundClip> clip(system->CreateSound(kLongName, 0));
    ASSERT_TRUE(clip);
    // Only the short name is cut; the lookup used all 40 characters and FullName() still has them.
    EXPECT_EQ(std::string(clip->Name()), std::string(kLongName, 31));
    EXPECT_EQ(clip->FullName(), kLongName);
}

TEST_F(SoundWrapper, VolumeIsScaledByItsSetting)
{
    std::unique_ptr<SoundClip> sample(system->CreateSound("long.wav", 0));
    // The volume is read from the channel of the current play, so there has to be one.
    ASSERT_EQ(sample->Play(true), 0);
    struct Case {
        int setting;
        float v;
        float expected;
    } cases[] = {{10, 1.0f, 1.0f}, {5, 1.0f, 0.5f}, {5, 0.5f, 0.25f}, {0, 1.0f, 0.0f}, {20, 1.0f, 1.0f}};
    for (const Case& c : cases) {
        game_settings().SettingSetInt("SoundFXVolume", c.setting);
        sample->SetVolume(c.v);
        EXPECT_FLOAT_EQ(channel_volume(sample.get()), c.expected) << c.setting << " x " << c.v;
    }
    // A stream follows "MusicVolume" instead.
    testenv::write_file(dir / "sounds/track.wav", wavfix::sine_wav(1.0, 2));
    // A stream is named by its path from the working folder, not by a member name.
    std::unique_ptr<SoundClip> stream(system->CreateSound(".\\SOUNDS\\Track.WAV", SOUND_CLIP_STREAM));
    ASSERT_TRUE(stream) << "game paths are found without regard to case";
    EXPECT_TRUE(stream->IsStream());
    ASSERT_EQ(stream->Play(false), 0);
    // The two settings differ so that 0.5 can only come from the music one; the effects one would
    // give 1.0.
    game_settings().SettingSetInt("SoundFXVolume", 10);
    game_settings().SettingSetInt("MusicVolume", 5);
    stream->SetVolume(1.0f);
    EXPECT_FLOAT_EQ(channel_volume(stream.get()), 0.5f);
    EXPECT_EQ(system->CreateSound("sounds\\none.mp3", SOUND_CLIP_STREAM), nullptr);
}

TEST_F(SoundWrapper, AClipSteersOnlyItsLatestPlay)
{
    std::unique_ptr<SoundClip> clip(system->CreateSound("long.wav", 0));
    ASSERT_EQ(clip->Play(false), 0);
    // Kept here because the next Play gives the clip another handle, and the first play can then
    // be reached only through the host.
    const Channel first = clip->ChannelHandle();
    ASSERT_EQ(clip->Play(false), 0);
    const Channel second = clip->ChannelHandle();
    EXPECT_NE(first, second);
    clip->SetVolume(0.5f);
    float v = 0;
    system->Host()->ChannelGetVolume(first, &v);
    EXPECT_EQ(v, 1.0f) << "the first play is no longer steered";
    clip->Stop();
    EXPECT_FALSE(clip->IsPlaying());
    bool p = false;
    system->Host()->ChannelIsPlaying(first, &p);
    EXPECT_TRUE(p) << "the first play sounds on";
    // 92610 frames are 2.1 seconds at 44100 a second, just past the end of the 2.0 second tone.
    mix(44100 * 21 / 10);
    system->Host()->ChannelIsPlaying(first, &p);
    EXPECT_FALSE(p) << "and ends by itself";
}

TEST_F(SoundWrapper, LoopingIsChosenAtEachPlay)
{
    std::unique_ptr<SoundClip> clip(system->CreateSound("short.wav", SOUND_CLIP_3D));
    ASSERT_EQ(clip->Play(false), 0);
    // Half a second is five times the length of the tone, so only a looping play can outlast it.
    mix(44100 / 2);
    EXPECT_FALSE(clip->IsPlaying()) << "a clip made looping plays once when asked";
    ASSERT_EQ(clip->Play(true), 0);
    mix(44100 / 2);
    EXPECT_TRUE(clip->IsPlaying());
    clip->Stop();
    EXPECT_FALSE(clip->IsPlaying());
}

TEST_F(SoundWrapper, DistancesPositionsAndPan)
{
    std::unique_ptr<SoundClip> placed(system->CreateSound("long.wav", SOUND_CLIP_3D));
    placed->SetMinDistance(1000.0f);
    placed->SetMaxDistance(10000.0f);
    EXPECT_EQ(placed->GetMinDistance(), 1000.0f);
    EXPECT_EQ(placed->GetMaxDistance(), 10000.0f);
    // For a moment the maximum of 100 lies below the minimum of 1000. Neither setter may refuse or
    // adjust its value for that, or the final pair would not be 1 and 100.
    placed->SetMaxDistance(100.0f);
    placed->SetMinDistance(1.0f);
    EXPECT_EQ(placed->GetMinDistance(), 1.0f);
    EXPECT_EQ(placed->GetMaxDistance(), 100.0f);
    ASSERT_EQ(placed->Play(true), 0);
    placed->SetPosition(Vector4(1, 2, 3));
    placed->SetVelocity(Vector4(4, 5, 6));
    EXPECT_EQ(placed->GetPosition().z, 3.0f) << "the velocity left the position alone";
    EXPECT_EQ(placed->GetVelocity().x, 4.0f);
    std::unique_ptr<SoundClip> flat(system->CreateSound("short.wav", 0));
    ASSERT_EQ(flat->Play(true), 0);
    flat->SetPan(-0.5f);
    EXPECT_EQ(flat->GetPan(), -0.5f);
    // Calls on a play that has gone are ignored.
    flat->Stop();
    flat->SetPan(1.0f);
    flat->SetVolume(1.0f);
    // Neither the old -0.5 nor the 1.0 just set: without a play the pan reads as 0.
    EXPECT_EQ(flat->GetPan(), 0.0f);
}

TEST(SoundWrapperOutputs, StartsAndClosesWithoutASoundDevice)
{
    const Output saved = default_output();
    set_default_output(Output::Null);
    {
        // The inner block ends the system before the default output is changed back.
        SoundSystem system;
        EXPECT_EQ(system.Host()->ActiveOutput(), Output::Null);
        system.Update();
    }
    set_default_output(saved);
}

TEST(SoundWrapperOutputs, AFailedStartThrowsTheSoundSystemError)
{
    const Output saved = default_output();
    set_default_output(Output::Device);
    set_default_device_name("no such sound device");
    // EXPECT_THROW does not leave the case when it fails, so the device name and output below are
    // restored either way.
    EXPECT_THROW(SoundSystem system, SoundSystemError);
    set_default_device_name(nullptr);
    set_default_output(saved);
}

}  // namespace
