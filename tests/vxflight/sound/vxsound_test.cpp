/*
 * Drives the sound manager through its public calls and checks the result on the sound system
 * itself: entry states, clip modes, distances, positions and the level of the rendered mix. Time
 * passes for the sounds when a test renders frames, and sound_frame_update then frees ended
 * entries, starts follow-ons and places sources. A test therefore plays, mixes, updates and looks,
 * in that order. Manager, sound system, player object and view are globals, so the fixture resets
 * them around each test. Objects are locals of the tests and have to be forgotten before they go
 * out of scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/models/mesh.h"
#include "engine/models/model_instance.h"
#include "platform/soundsystem.h"
#include "tests/platform/sound_archive_fixture.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/sound/vxsound.h"

using namespace hostsound;

namespace {

const char kLongName[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.WAV";   // 40 characters

// A game object with a model whose mesh is `length` units long along z.
struct TestObject {
    // The bounds lie evenly about zero: a length of 300 gives z from -150 to 150.
    // OwnLoopsSitOnTheHullInInternalViews derives its expected positions from these.
    explicit TestObject(float length = 300.0f)
    {
        d = std::make_unique<dynamic>();
        d->flags |= OBJFLAG_DYNAMIC;
        // Tests that need the player's craft overwrite this with 0 or 1; -1 keeps a plain object
        // apart from both.
        d->slot_index = -1;
        mesh.boundsMin[2] = -length / 2;
        mesh.boundsMax[2] = length / 2;
        d->model = new ModelInstance;
        d->model->mesh = &mesh;
    }
    // The mesh is a member of this struct, not owned by the model. The pointer is cleared before d
    // is destroyed, so nothing done to the model then can reach it.
    ~TestObject() { d->model->mesh = nullptr; }
    dynamic* get() { return d.get(); }
    Mesh mesh;
    std::unique_ptr<dynamic> d;
};

using wavfix::Level;

class SoundManagerTest : public SoundArchiveTest {
protected:
    // Clip lengths are in seconds. The 0.1 clips end within a short mix, while long.wav outlasts
    // the tests that need something still playing.
    std::map<std::string, double> Members() override
    {
        return {{"short.wav", 0.1},        {"long.wav", 3.0},         {"gun1.wav", 0.1},
                {"gun2.wav", 0.1},         {"gun3.wav", 0.1},         {"turret.wav", 0.1},
                {"MEDIKIT_START.WAV", 0.1}, {"MEDIKIT_MID.WAV", 0.5}, {kLongName, 0.1}};
    }
    void SetUp() override
    {
        SoundArchiveTest::SetUp();
        // Start from nothing, whatever an earlier test left running.
        sound_effects_on();
        // Effects are switched on first because a close with effects off keeps the manager, and
        // its cached clips and entries would carry over into this test.
        sound_close();
        sound_system_destroy();
        saved_player = player_object;
        player_object = nullptr;
        view_state = 6;
        external_view_on = 0;
        // With the camera reset and the origin at zero, an object's world position is also its
        // position from the listener. Tests that set neither rely on this.
        xform3d_reset(&camera_transform);
        vec3d_zero(&render_origin);
        // A derived fixture clears the flag to do its own preparation before the sound system is
        // created.
        if (start) {
            sound_init();
            ASSERT_NE(sound_manager, nullptr);
            ASSERT_TRUE(sound_fx_on);
        }
    }
    void TearDown() override
    {
        sound_effects_on();
        sound_close();
        // Closing frees the manager but leaves the sound system alive, so it has to be destroyed
        // separately.
        sound_system_destroy();
        player_object = saved_player;
        view_state = -1;
        xform3d_reset(&camera_transform);
        SoundArchiveTest::TearDown();
    }

    SoundChannel& entry(int i) { return sound_manager->entries[i]; }
    System* host() { return g_sound_system->Host(); }
    void mix(int frames) { ASSERT_EQ(host()->Render(nullptr, frames), SOUND_OK); }
    int cached() { return int(sound_manager->clips.size()); }
    float volume_of(const SoundClip* c)
    {
        float v = -1.0f;
        host()->ChannelGetVolume(c->ChannelHandle(), &v);
        return v;
    }
    // Renders skip + frames stereo frames and measures the part after the skip, so the start of
    // the play does not colour the level. The defaults use 10240 frames, about 0.23 s at 44.1 kHz,
    // which also moves every playing clip on by that much.
    Level measure(int frames = 8192, int skip = 2048)
    {
        std::vector<float> buf(size_t(skip + frames) * 2);
        EXPECT_EQ(host()->Render(buf.data(), skip + frames), SOUND_OK);
        return wavfix::stereo_level(buf, skip, frames);
    }
    // The level of "long.wav" played at an object `distance` units ahead of
    // the camera, with the given loudness.
    double level_at(float distance, float loudness)
    {
        TestObject o;
        vec3d_set(&o.get()->position, 0.0, 0.0, double(distance));
        sound_play("long.wav", nullptr, o.get(), 0.0f, 1.0f, loudness);
        // The level is taken after a frame update, so the play has been placed at the object by
        // then.
        sound_frame_update();
        const double l = measure().both();
        sound_stop_all();
        // The object dies on return, so no entry may keep a pointer to it.
        sound_forget_object(o.get());
        return l;
    }

    bool start = true;
    dynamic* saved_player = nullptr;
};

TEST_F(SoundManagerTest, EffectsSwitchedOffLoadNothing)
{
    sound_close();   // effects on: the manager goes
    EXPECT_EQ(sound_manager, nullptr);
    game_settings().SettingSetBool("SoundFX", false);
    sound_init();
    ASSERT_NE(sound_manager, nullptr);
    EXPECT_FALSE(sound_fx_on);
    EXPECT_TRUE(sound_music_on);
    TestObject o;
    sound_play("short.wav", nullptr, o.get(), 0.0f, 1.0f, 0.0f);
    sound_play_gun(o.get());
    sound_play_own_weapon(o.get(), "short.wav");
    // All three ways of playing gave up before touching the archive: nothing is cached and no
    // sound exists on the host.
    EXPECT_EQ(cached(), 0);
    EXPECT_EQ(host()->LiveSoundCount(), 0);
    // The same -1 that a full set of entries gives, so callers need one check for both cases.
    EXPECT_EQ(sound_manager->PickEffectChannel(), -1);
    // Closed with effects off, the manager stays for the next start.
    SoundManager* kept = sound_manager;
    sound_close();
    EXPECT_EQ(sound_manager, kept);
    game_settings().SettingSetBool("SoundFX", true);
    sound_init();
    EXPECT_EQ(sound_manager, kept);
    EXPECT_TRUE(sound_fx_on);
}

TEST_F(SoundManagerTest, EffectsTakeTheFirstIdleEntriesAndFreeThemAtTheNextUpdate)
{
    sound_play("short.wav", nullptr, nullptr, 0.0f, 1.0f, 0.0f);
    sound_play("short.wav", nullptr, nullptr, 0.0f, 1.0f, 0.0f);
    // Entries below 7 are reserved for voices, loops and the like; effects start at 7 and take the
    // lowest idle one.
    EXPECT_EQ(entry(7).state, 1);
    EXPECT_EQ(entry(8).state, 1);
    EXPECT_EQ(entry(9).state, 0);
    EXPECT_EQ(entry(7).clip, entry(8).clip) << "one clip for both";
    EXPECT_EQ(cached(), 1);
    // 11025 frames are 0.25 s at 44.1 kHz, well past the end of the 0.1 s clip.
    mix(44100 / 4);
    EXPECT_EQ(entry(7).state, 1) << "freed only by the frame update";
    sound_frame_update();
    EXPECT_EQ(entry(7).state, 0);
    EXPECT_EQ(entry(8).state, 0);
    sound_play("short.wav", nullptr, nullptr, 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(entry(7).state, 1);
}

TEST_F(SoundManagerTest, WithEveryEffectEntryBusyANewEffectIsDropped)
{
    // Fills every effect entry with a clip of 3 s. No frames are mixed afterwards, so none can end
    // and make room.
    for (int i = SOUND_FIRST_EFFECT; i < SOUND_ENTRY_COUNT; ++i)
        sound_play("long.wav", nullptr, nullptr, 0.0f, 1.0f, 0.0f);
    for (int i = SOUND_FIRST_EFFECT; i < SOUND_ENTRY_COUNT; ++i) ASSERT_EQ(entry(i).state, 1) << i;
    EXPECT_EQ(sound_manager->PickEffectChannel(), -1);
    sound_play("short.wav", nullptr, nullptr, 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(cached(), 1) << "the dropped effect loaded nothing";
    // A full set of effects does not spill over into the reserved entries.
    for (int i = 0; i < SOUND_FIRST_EFFECT; ++i) EXPECT_EQ(entry(i).state, 0);
}

TEST_F(SoundManagerTest, FollowOnClipsPlayOnTheSameEntry)
{
    struct Case {
        bool mid_cached_3d;
        // The follow-on uses whatever mode its clip was cached with. If it is not cached yet it is
        // loaded as 2-D, even though the entry has a source object.
        uint32_t expected_mode;
    } cases[] = {{false, SOUND_2D}, {true, SOUND_3D}};
    for (const Case& c : cases) {
        // Closing empties the clip cache, so the first case really meets an uncached follow-on and
        // the cases do not depend on their order.
        sound_close();
        sound_init();
        TestObject o;
        if (c.mid_cached_3d) {
            sound_play("MEDIKIT_MID.WAV", nullptr, o.get(), 0.0f, 1.0f, 0.0f);
            sound_stop_all();
            sound_frame_update();
        }
        sound_play("MEDIKIT_START.WAV", "MEDIKIT_MID.WAV", o.get(), 0.0f, 0.8f, 0.0f);
        SoundChannel& e = entry(7);
        ASSERT_EQ(e.state, 1);
        EXPECT_EQ(e.follow_on, "MEDIKIT_MID.WAV");
        // 0.2 s ends the 0.1 s start clip. The follow-on begins at the update, not during the mix,
        // so its 0.5 s are still whole when its state is checked.
        mix(44100 / 5);
        sound_frame_update();
        ASSERT_EQ(e.state, 1);
        ASSERT_NE(e.clip, nullptr);
        EXPECT_STREQ(e.clip->Name(), "MEDIKIT_MID.WAV");
        EXPECT_TRUE(e.follow_on.empty());
        uint32_t mode = 0;
        e.clip->HostSound()->GetMode(&mode);
        EXPECT_TRUE(mode & c.expected_mode) << "cached 3-D first: " << c.mid_cached_3d;
        // The follow-on inherits the volume given to the first clip.
        EXPECT_FLOAT_EQ(volume_of(e.clip), 0.8f);
        EXPECT_TRUE(e.clip->IsPlaying());
        mix(44100);
        sound_frame_update();
        EXPECT_EQ(e.state, 0) << "the follow-on ends the entry";
        sound_forget_object(o.get());
    }
}

TEST_F(SoundManagerTest, AFollowOnThatIsNotThereEndsTheEntry)
{
    sound_play("short.wav", "missing.wav", nullptr, 0.0f, 1.0f, 0.0f);
    ASSERT_EQ(entry(7).state, 1);
    // The first clip has to end before the missing name is looked up; until then the entry plays
    // normally.
    mix(44100 / 5);
    sound_frame_update();
    EXPECT_EQ(entry(7).state, 0);
    EXPECT_EQ(entry(7).clip, nullptr);
    EXPECT_TRUE(entry(7).follow_on.empty());
    // A missing effect leaves its entry idle and sets no distances.
    sound_play("missing.wav", nullptr, nullptr, 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(entry(7).state, 0);
    EXPECT_EQ(cached(), 1);
}

// The non-zero rows fit a maximum of 10^((loudness - 60) / 10) with a minimum of 1: 80 gives 10^2
// = 100, 70 gives 10. Loudness 0 selects the default range of 1000 to 10000, and without a source
// the clip is 2-D whatever the loudness.
TEST_F(SoundManagerTest, LoudnessSetsTheDistances)
{
    TestObject o;
    struct Case {
        dynamic* source;
        float loudness;
        bool three_d;
        float min, max;
    } cases[] = {
        {o.get(), 0.0f, true, 1000.0f, 10000.0f},
        {o.get(), 80.0f, true, 1.0f, 100.0f},
        {o.get(), 100.0f, true, 1.0f, 10000.0f},
        {o.get(), 70.0f, true, 1.0f, 10.0f},
        {nullptr, 80.0f, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // A fresh cache for each case: a clip keeps the mode it was first loaded with, so the last
        // row would otherwise get the 3-D clip of the rows before it.
        sound_close();
        sound_init();
        sound_play("long.wav", nullptr, c.source, 0.0f, 1.0f, c.loudness);
        SoundClip* clip = entry(7).clip;
        ASSERT_NE(clip, nullptr);
        uint32_t mode = 0;
        clip->HostSound()->GetMode(&mode);
        EXPECT_EQ((mode & SOUND_3D) != 0, c.three_d) << c.loudness;
        if (c.three_d) {
            EXPECT_FLOAT_EQ(clip->GetMinDistance(), c.min) << c.loudness;
            EXPECT_FLOAT_EQ(clip->GetMaxDistance(), c.max) << c.loudness;
        }
    }
    sound_forget_object(o.get());
}

TEST_F(SoundManagerTest, DistanceAttenuationMeasuredOnTheMix)
{
    // Ten units is well inside the default minimum of 1000, so this is the full level that the
    // others are compared with.
    const double at10 = level_at(10.0f, 0.0f);
    // Guards the ratios below: against a silent reference they would mean nothing.
    ASSERT_GT(at10, 0.01);
    EXPECT_NEAR(level_at(1000.0f, 0.0f) / at10, 1.0, 0.05);
    // The level falls as minimum / distance: 1000 / 10000 = 0.1. At 20000 the distance is held at
    // the maximum, so it stays 0.1.
    EXPECT_NEAR(level_at(10000.0f, 0.0f) / at10, 0.1, 0.005);
    EXPECT_NEAR(level_at(20000.0f, 0.0f) / at10, 0.1, 0.005);
    // Loudness 80: full to 1 unit, a tenth at 10, held from 100 on.
    const double loud1 = level_at(1.0f, 80.0f);
    EXPECT_NEAR(loud1 / at10, 1.0, 0.05);
    EXPECT_NEAR(level_at(10.0f, 80.0f) / loud1, 0.1, 0.005);
    // 200 lies past the maximum of 100, so the level is held at 1 / 100.
    EXPECT_NEAR(level_at(200.0f, 80.0f) / loud1, 0.01, 0.0005);
}

TEST_F(SoundManagerTest, SoundsArePlacedFromTheCamera)
{
    // View axes: x right = world y, y up = world z, z forward = world x.
    camera_transform.rotation = mat3f{{0, 1, 0, 0, 0, 1, 1, 0, 0}};
    // The camera position is added after the rotation, in view axes. The object less the render
    // origin is (100, 20, 5), rotated (20, 5, 100), and with -10 added to z it is (20, 5, 90).
    vec3d_set(&camera_transform.position, 0.0, 0.0, -10.0);
    vec3d_set(&render_origin, 50.0, 0.0, 0.0);
    TestObject o;
    vec3d_set(&o.get()->position, 150.0, 20.0, 5.0);
    vec3d_set(&o.get()->velocity, 1.0, 2.0, 3.0);
    TestObject player;
    player.get()->slot_index = 1;
    vec3d_set(&player.get()->velocity, 0.0, 0.0, 1.0);
    player_object = player.get();
    sound_play("long.wav", nullptr, o.get(), 0.0f, 1.0f, 0.0f);
    sound_frame_update();
    SoundClip* clip = entry(7).clip;
    const Vector4 p = clip->GetPosition();
    EXPECT_FLOAT_EQ(p.x, 20.0f);
    EXPECT_FLOAT_EQ(p.y, 5.0f);
    EXPECT_FLOAT_EQ(p.z, 90.0f);
    // Velocity in sound axes (v.z, -v.x, v.y) less the listener's (1, 0, 0).
    const Vector4 v = clip->GetVelocity();
    // The object's (1, 2, 3) becomes (3, -1, 2), and less (1, 0, 0) that is (2, -1, 2). The axes
    // are swapped in a fixed way; the camera's rotation plays no part, unlike for the position.
    EXPECT_FLOAT_EQ(v.x, 2.0f);
    EXPECT_FLOAT_EQ(v.y, -1.0f);
    EXPECT_FLOAT_EQ(v.z, 2.0f);
    // Forgotten, it plays on where it last was.
    sound_forget_object(o.get());
    EXPECT_EQ(entry(7).source, nullptr);
    // Moving the object tells the outcomes apart: a play still following it would have z = -50 -
    // 10 = -60, one left in place 90, and one without a source 0.
    vec3d_set(&o.get()->position, 0.0, 0.0, 0.0);
    sound_frame_update();
    EXPECT_EQ(entry(7).state, 1);
    EXPECT_FLOAT_EQ(clip->GetPosition().z, 0.0f) << "without a source the play sits at the listener";
    // An effect without a source is 2-D.
    sound_play("short.wav", nullptr, nullptr, 0.0f, 1.0f, 0.0f);
    uint32_t mode = 0;
    entry(8).clip->HostSound()->GetMode(&mode);
    EXPECT_TRUE(mode & SOUND_2D);
    // The player is a local, so the global pointer is cleared before it goes.
    player_object = nullptr;
}

TEST_F(SoundManagerTest, ASourceOnTheRightIsLouderOnTheRight)
{
    TestObject o;
    // The camera looks along world x: view x (right) is world y.
    camera_transform.rotation = mat3f{{0, 1, 0, 0, 0, 1, 1, 0, 0}};
    // Both positions are 500 units off, inside the minimum distance of 1000, so the sides differ
    // by panning and not by attenuation.
    vec3d_set(&o.get()->position, 0.0, 500.0, 0.0);
    sound_play("long.wav", nullptr, o.get(), 0.0f, 1.0f, 0.0f);
    sound_frame_update();
    const Level right = measure();
    EXPECT_GT(right.right, 2.0 * right.left);
    vec3d_set(&o.get()->position, 0.0, -500.0, 0.0);
    sound_frame_update();
    const Level left = measure();
    EXPECT_GT(left.left, 2.0 * left.right);
    sound_forget_object(o.get());
}

TEST_F(SoundManagerTest, OwnLoopsSitOnTheHullInInternalViews)
{
    // A length of 300 gives offsets of half the hull, 150, in the side and rear views. The object
    // in slot 0 uses a quarter, 75, in view 0. Views 7 and 10 put the loop at the listener.
    TestObject fighter(300.0f);
    fighter.get()->slot_index = 1;
    TestObject command(300.0f);
    command.get()->slot_index = 0;
    struct Case {
        dynamic* object;
        int view;
        int external;
        float x, z;
    } cases[] = {
        {fighter.get(), 6, 0, 0.0f, -150.0f},  {fighter.get(), 8, 0, -150.0f, 0.0f},
        {fighter.get(), 9, 0, 150.0f, 0.0f},   {fighter.get(), 7, 0, 0.0f, 0.0f},
        {fighter.get(), 10, 0, 0.0f, 0.0f},    {fighter.get(), 30, 0, -150.0f, 0.0f},
        {fighter.get(), 21, 0, 150.0f, 0.0f},  {fighter.get(), 20, 0, 0.0f, -150.0f},
        {command.get(), 0, 0, 0.0f, -75.0f},   {command.get(), 2, 0, -150.0f, 0.0f},
        {fighter.get(), 31, 1, 0.0f, 0.0f},    // the external camera places it from the camera
    };
    // In the external row the object stands at the world origin with the camera reset, so placing
    // it from the camera gives zero as well.
    for (const Case& c : cases) {
        player_object = c.object;
        view_state = c.view;
        external_view_on = c.external;
        SoundChannel& engine = entry(SOUND_ENTRY_ENGINE);
        engine.loop = true;
        sound_manager->PlayOnChannel(&engine, "long.wav", c.object, true, 1000.0f, 10000.0f);
        ASSERT_EQ(engine.state, 1);
        sound_frame_update();
        const Vector4 p = engine.clip->GetPosition();
        EXPECT_FLOAT_EQ(p.x, c.x) << "view " << c.view;
        EXPECT_FLOAT_EQ(p.y, 0.0f) << "view " << c.view;
        EXPECT_FLOAT_EQ(p.z, c.z) << "view " << c.view;
        engine.Stop();
        // Leaves the entry idle for the next case and without a pointer to a local object.
        engine.source = nullptr;
    }
    player_object = nullptr;
    external_view_on = 0;
}

TEST_F(SoundManagerTest, LoopingEntriesPlayOnAndSingleOnesEnd)
{
    SoundChannel& engine = entry(SOUND_ENTRY_ENGINE);
    engine.loop = true;
    // PlayOnChannel takes no volume, so the entry's own is set beforehand; the level measured at
    // the end depends on it.
    engine.SetVolume(1.0f);
    sound_manager->PlayOnChannel(&engine, "short.wav", nullptr, false, 1000.0f, 10000.0f);
    sound_play("turret.wav", nullptr, nullptr, 0.0f, 1.0f, 0.0f);
    // One second runs far past the end of both 0.1 s clips, so the loop flag decides which entry
    // is still playing.
    mix(44100);
    sound_frame_update();
    EXPECT_EQ(engine.state, 1);
    EXPECT_TRUE(engine.IsPlaying());
    EXPECT_EQ(entry(7).state, 0);
    EXPECT_FALSE(entry(7).IsPlaying());
    EXPECT_GT(measure().both(), 0.05);
}

TEST_F(SoundManagerTest, MutedEntriesStaySilentWhileNewEffectsPlay)
{
    sound_play("long.wav", nullptr, nullptr, 0.0f, 0.9f, 0.0f);
    SoundClip* first = entry(7).clip;
    EXPECT_FLOAT_EQ(volume_of(first), 0.9f);
    // Muting sets the volume of the entries as they are now. It is no lasting state, so an effect
    // started later plays at its own level.
    sound_mute_channels();
    EXPECT_EQ(entry(7).state, 1) << "it plays on, silent";
    EXPECT_EQ(entry(7).volume, 0.0f);
    EXPECT_FLOAT_EQ(volume_of(first), 0.0f);
    sound_play("short.wav", nullptr, nullptr, 0.0f, 0.8f, 0.0f);
    EXPECT_FLOAT_EQ(volume_of(entry(8).clip), 0.8f);
    // The update must not bring a muted entry back to its old level.
    sound_frame_update();
    EXPECT_FLOAT_EQ(volume_of(first), 0.0f);
    // Volume settings scale every entry.
    game_settings().SettingSetInt("SoundFXVolume", 5);
    entry(8).SetVolume(1.0f);
    // The setting counts in tenths: 1.0 * 5 / 10 = 0.5. The entry's volume is set again after the
    // change so that the new scale reaches the clip.
    EXPECT_FLOAT_EQ(volume_of(entry(8).clip), 0.5f);
}

TEST_F(SoundManagerTest, GunTurretAndOwnWeapon)
{
    TestObject o;
    // Each shot picks one of three clips, so the test accepts any of them rather than a fixed
    // order. The six shots fill entries 7 to 12, which leaves 13 for the turret.
    for (int i = 0; i < 6; ++i) sound_play_gun(o.get());
    for (int i = 7; i < 13; ++i) {
        ASSERT_NE(entry(i).clip, nullptr);
        const std::string name = entry(i).clip->Name();
        EXPECT_TRUE(name == "gun1.wav" || name == "gun2.wav" || name == "gun3.wav") << name;
        EXPECT_EQ(entry(i).source, o.get());
        EXPECT_FLOAT_EQ(entry(i).volume, 1.0f);
    }
    sound_play_turret(o.get());
    EXPECT_STREQ(entry(13).clip->Name(), "turret.wav");
    sound_play_own_weapon(o.get(), "short.wav");
    SoundChannel& own = entry(SOUND_ENTRY_OWN_WEAPON);
    ASSERT_EQ(own.state, 1);
    EXPECT_FALSE(own.loop);
    EXPECT_EQ(own.source, o.get());
    uint32_t mode = 0;
    own.clip->HostSound()->GetMode(&mode);
    EXPECT_TRUE(mode & SOUND_3D);
    EXPECT_EQ(own.clip->GetMinDistance(), 1000.0f);
    EXPECT_EQ(own.clip->GetMaxDistance(), 10000.0f);
    sound_forget_object(o.get());
    // Forgetting reaches the reserved own-weapon entry as well as the effects.
    for (const SoundChannel& e : sound_manager->entries) EXPECT_EQ(e.source, nullptr);
}

TEST_F(SoundManagerTest, TheCacheFindsNamesWithoutRegardToCase)
{
    SoundClip* flat = sound_manager->GetSound("short.wav", false);
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(sound_manager->GetSound("SHORT.WAV", true), flat) << "first loaded as 2-D stays 2-D";
    EXPECT_EQ(sound_manager->GetSound("nothere.wav", false), nullptr);
    // A name past 31 characters still hits the cache.
    SoundClip* longer = sound_manager->GetSound(kLongName, false);
    ASSERT_NE(longer, nullptr);
    EXPECT_EQ(sound_manager->GetSound(kLongName, false), longer);
    // The name that was not found left nothing in the cache, so two clips remain.
    EXPECT_EQ(cached(), 2);
    EXPECT_EQ(host()->LiveSoundCount(), 2);
}

TEST_F(SoundManagerTest, CloseStopsAndFreesEverything)
{
    sound_play("long.wav", nullptr, nullptr, 0.0f, 1.0f, 0.0f);
    sound_play("short.wav", nullptr, nullptr, 0.0f, 1.0f, 0.0f);
    // Each play has a channel of its own, even when several share a clip.
    EXPECT_EQ(host()->PlayingChannelCount(), 2);
    sound_close();
    EXPECT_EQ(sound_manager, nullptr);
    EXPECT_FALSE(sound_fx_on);
    EXPECT_EQ(host()->PlayingChannelCount(), 0);
    EXPECT_EQ(host()->LiveSoundCount(), 0);
    // The sound system outlives the manager; a new one reuses it.
    SoundSystem* system = g_sound_system;
    sound_init();
    EXPECT_EQ(g_sound_system, system);
    float doppler = 0;
    host()->Get3DSettings(&doppler, nullptr, nullptr);
    // Starting a new manager on the existing system leaves the Doppler scale at 0.01.
    EXPECT_FLOAT_EQ(doppler, 0.01f);
}

class SoundWithoutDevice : public SoundManagerTest {
protected:
    void SetUp() override
    {
        // The flag has to be cleared before the base SetUp, which would otherwise start the sound
        // on the usual output. The null output is chosen once the old system is gone and before a
        // test creates the next.
        start = false;
        SoundManagerTest::SetUp();
        hostsound::set_default_output(hostsound::Output::Null);
    }
};

TEST_F(SoundWithoutDevice, StartPlayAndShutDown)
{
    sound_init();
    ASSERT_NE(sound_manager, nullptr);
    EXPECT_EQ(host()->ActiveOutput(), Output::Null);
    TestObject o;
    sound_play("short.wav", nullptr, o.get(), 0.0f, 1.0f, 0.0f);
    sound_play("long.wav", nullptr, nullptr, 0.0f, 1.0f, 0.0f);
    // Without a device the entries are still taken as usual, so game code needs no special case.
    EXPECT_EQ(entry(7).state, 1);
    sound_frame_update();
    g_sound_system->Update();
    sound_forget_object(o.get());
    sound_close();
    EXPECT_EQ(sound_manager, nullptr);
    sound_system_destroy();
    EXPECT_EQ(g_sound_system, nullptr);
}

}  // namespace
