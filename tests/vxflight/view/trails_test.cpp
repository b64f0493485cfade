// The trails pass: trail colours by life, impact frames and streak growth,
// the tractor beams' fading by the holder's jump; and on the recording null
// device with the demo pictures, one picture bind per sprite list, the
// beams handed to the effects scene (the controlled object's gun beams
// left out in the forward view, its turret beams kept), the diagnostic
// switches and the flickering tractor beams.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/effects/effectscene.h"
#include "host/win/crand.h"
#include "platform/resource.h"
#include "tests/engine/graphics/batch2d_fixture.h"
#include "vxflight/menus/menu.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/g2d.h"
#include "tests/support/testenv.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/g2d_batch3d.h"
#include "vxflight/view/trails.h"
#include "vxflight/world/anomaly.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

namespace {

// Remaining life, out of 5000, scales alpha and colour together, and the colour comes from three
// 6-bit palette components. Here 63, 32 and 0 become 252, 128 and 0, so full life gives FC 80 00;
// at 2500 these halve to 7E 40 00 and alpha 255 truncates to 127.
TEST(TrailsRules, TrailColourFadesToBlackAndTransparentTogether)
{
    // palette_working is global, so entry 7 is put back at the end. The checks in between are
    // EXPECTs, which do not return early, so the restore is reached even when one fails.
    uint8_t saved[3];
    std::memcpy(saved, &palette_working[7 * 3], 3);
    palette_working[7 * 3 + 0] = 63;
    palette_working[7 * 3 + 1] = 32;
    palette_working[7 * 3 + 2] = 0;
    struct Case {
        int32_t life;
        uint32_t argb;
    } cases[] = {
        {5000, 0xFFFC8000u},  // 4 x the 6-bit components
        {2500, 0x7F7E4000u},  // alpha 127, half colour
        {1, 0x00000000u},
    };
    for (const Case& c : cases) EXPECT_EQ(trail_colour(c.life, 7), c.argb) << c.life;
    std::memcpy(&palette_working[7 * 3], saved, 3);
}

TEST(TrailsRules, ImpactFramesAndMuzzleStreakGrowth)
{
    // The impact rows fit 15 - remaining * 16 / 1500 in integer arithmetic: 1500 gives -1, meaning
    // no picture, 1499 gives 0, 750 gives 15 - 8 = 7 and 10 gives 15. The rows of kinds 4, 10 and
    // 15 read frame 0.
    struct Frame {
        int kind;
        int32_t remaining;
        int frame;
    } frames[] = {
        {2, 1500, -1}, {2, 1499, 0}, {2, 750, 7}, {2, 10, 15}, {3, 1, 15}, {0, 1499, 0},
        {4, 125, 0},   {10, 117, 0}, {15, 3000, 0},
    };
    for (const Frame& f : frames) EXPECT_EQ(sprite_frame(f.kind, f.remaining), f.frame) << f.kind << " " << f.remaining;

    // A streak lives 125 ms and grows by 16/125 of its full size per millisecond, so 4 ms gives
    // 0.512. At 8 ms that slope would give 1.024, which the 0.002 tolerance rejects, so the growth
    // must have ended by then.
    EXPECT_FLOAT_EQ(sprite_streak_scale(125), 0.0f);
    EXPECT_FLOAT_EQ(sprite_streak_scale(121), 4.0f * 16.0f / 125.0f) << "4 ms into its life";
    EXPECT_NEAR(sprite_streak_scale(117), 1.0f, 0.002f) << "at full size";
    EXPECT_FLOAT_EQ(sprite_streak_scale(0), 0.0f);
}

TEST(TrailsRules, TractorBeamsFadeWithTheHoldersJump)
{
    dynamic holder, carrier;
    anomaly_node jump;
    EXPECT_EQ(tractor_beam_alpha(&holder), 255) << "no jump";
    // The holder has no jump of its own here, so the alpha has to be found by following
    // tractor_holder up to the carrier.
    holder.tractor_holder = &carrier;
    carrier.anomaly = &jump;
    struct Case {
        int32_t state;
        int alpha;
    } cases[] = {{ANOMALY_ENTERING, 255}, {ANOMALY_RUNNING, -1}, {ANOMALY_EXPIRED, -1}, {ANOMALY_LEAVING, 0},
                 {ANOMALY_ALIGNING, 255}};
    // Without a model the emitter progress reads 0.
    for (const Case& c : cases) {
        // With the emitter progress at 0, entering is still fully visible (255) and leaving has
        // not yet begun to show (0). The -1 is distinct from 0: it means that no beams are drawn
        // at all.
        jump.state = c.state;
        EXPECT_EQ(tractor_beam_alpha(&holder), c.alpha) << "the holder's own holder in state " << c.state;
    }
    // Both objects now have a jump. The carrier's running one alone would give -1, so 255 shows
    // that the search stops at the nearest object with a jump.
    anomaly_node own;
    own.state = ANOMALY_NEW;
    holder.anomaly = &own;
    jump.state = ANOMALY_RUNNING;
    EXPECT_EQ(tractor_beam_alpha(&holder), 255) << "the first object with a jump decides";
}

// A region of objects over the recording device, with the demo pictures of
// the bitmap cache and a small definition table: a craft with two guns and
// a turret beam, a beam weapon, a ship kind.
class TrailsPass : public btest::BatchTest {
protected:
    void SetUp() override
    {
        BatchTest::SetUp();
        // The setup file and the archive are opened by bare name, so the working directory has to
        // be the data folder first. It is process-wide and therefore saved for TearDown.
        saved_cwd = std::filesystem::current_path();
        std::filesystem::current_path(testenv::built_data_folder());
        ResCloseAll();
        ResClearSetup();
        ASSERT_TRUE(ResReadSetupFile("zksetup.ini"));
        saved_archive = archive_handles[2];
        archive_handles[2] = ResOpenArchive("RESLIB3.RES");
        ASSERT_GT(archive_handles[2], 0);
        saved_table = object_def_table;
        saved_count = object_def_count;
        // The definition table is swapped for the fixture's own three entries. The tag counts of
        // defs[0] give a craft two guns and one turret, matching the sizes of the guns and turrets
        // arrays.
        object_def_table = defs;
        object_def_count = 3;
        defs[0].kind = 22;
        defs[0].gun_tags.count = 2;
        defs[0].turret_tags.count = 1;
        defs[1].beam_texture = strdup("laser1.tga");
        defs[2].kind = 24;
        saved_player = player_object;
        saved_view = view_state;
        region_clear(&r);
        xform3d_reset(&camera);
        vec3d_zero(&render_origin);
        // Both objects share one definition, one gun array and one turret array, so setting a beam
        // once makes it fire from both craft, and expected totals count it twice.
        for (dynamic* d : {&ship, &other}) {
            d->flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
            d->def = &defs[0];
            d->guns = guns;
            d->turrets = turrets;
            d->region_ptr = &r;
            xform3d_reset(&d->orientation);
        }
        ship.next = &other;
        r.objects = &ship;
        // weapon_def is an index into defs; entry 1 is the one that carries the beam texture.
        for (gun_record& g : guns) {
            g.weapon_def = 1;
            g.beam_start = {0.0, 0.0, 10.0};
            g.beam_end = {0.0, 0.0, 100.0};
        }
        turrets[0].weapon_def = 1;
        EffectScene::Instance()->ClearBeams();
    }
    void TearDown() override
    {
        EffectScene::Instance()->ClearBeams();
        // The sprites and tractor partners may be locals of a test body, which are gone by now,
        // and the guns belong to the fixture. The links are cut so that nothing follows them
        // later.
        for (dynamic* d : {&ship, &other}) {
            d->guns = nullptr;
            d->turrets = nullptr;
            d->sprites = nullptr;
            d->tractor_target = d->tractor_holder = nullptr;
        }
        r.objects = nullptr;
        std::free(defs[1].beam_texture);
        defs[1].beam_texture = nullptr;
        object_def_table = saved_table;
        object_def_count = saved_count;
        player_object = saved_player;
        view_state = saved_view;
        // A failed ASSERT leaves a test body at once, so the switches and a held random generator
        // are reset here as well as in the tests that set them.
        diag_disable_beam_rendering = diag_disable_shield_anims = diag_disable_laser_rendering = 0;
        crt_rand_release();
        bitmap_free_all();
        archive_handles[2] = saved_archive;
        ResCloseAll();
        ResClearSetup();
        std::filesystem::current_path(saved_cwd);
        BatchTest::TearDown();
    }
    size_t beams() const { return EffectScene::Instance()->beams.size(); }
    // A sprite of the kind and time left, half size 2, in the object's axes.
    animated_sprite sprite(int kind, int32_t remaining)
    {
        animated_sprite s{};
        s.kind = static_cast<int16_t>(kind);
        s.time_left_ms = remaining;
        s.size = 2.0f;
        s.position = {0.0, 0.0, 50.0};
        s.axis_a = {0.0, 1.0, 0.0};
        s.axis_b = {1.0, 0.0, 0.0};
        return s;
    }

    std::filesystem::path saved_cwd;
    int saved_archive = 0, saved_count = 0, saved_view = 0;
    object_def* saved_table = nullptr;
    dynamic* saved_player = nullptr;
    object_def defs[3] = {};
    region r{};
    xform3d camera;
    dynamic ship, other;
    gun_record guns[2] = {};
    turret_record turrets[1] = {};
};

TEST_F(TrailsPass, TheControlledObjectsGunBeamsAreLeftOutInTheForwardViewItsTurretBeamsAreNot)
{
    // View 0 is the forward view. With everything firing, two craft give 2 * (2 + 1) = 6 beams,
    // less the two guns of the controlled craft, which makes 4; view 6 keeps all 6.
    struct Case {
        int32_t view;
        bool guns_on, turret_on;
        size_t handed;
    } cases[] = {
        {0, true, true, 2 + 1 + 2 + 1 - 2},  // the ship's two gun beams left out
        {6, true, true, 6},
        {0, false, true, 2},                  // the turret beams of both
        {0, true, false, 2},                  // only the other object's guns
        {24, false, false, 0},
    };
    player_object = &ship;
    for (const Case& c : cases) {
        view_state = c.view;
        for (gun_record& g : guns) g.beam_ms = c.guns_on ? 100 : 0;
        turrets[0].beam_ms = c.turret_on ? 100 : 0;
        // The count checked is the size of the scene's beam list, so the list is emptied before
        // each case.
        EffectScene::Instance()->ClearBeams();
        beams_draw(&r, &camera);
        EXPECT_EQ(beams(), c.handed) << "view " << c.view << " guns " << c.guns_on << " turret " << c.turret_on;
    }
}

TEST_F(TrailsPass, SpritesOfOneKindAndFrameBindTheirPictureOnce)
{
    // By the frame rule, 1400 ms left is frame 15 - 14 = 1, 100 ms left is frame 15 - 1 = 14, and
    // 1500 ms left has no frame. The sprite without a frame sits in the middle of the ship's list,
    // so the walk has to step over it and still reach the flash and the streak.
    animated_sprite a = sprite(2, 1400), b = sprite(2, 1400), c = sprite(2, 100), gone = sprite(2, 1500);
    animated_sprite flash = sprite(4, 125), streak = sprite(10, 100);
    a.next = &gone;
    gone.next = &flash;
    flash.next = &streak;
    b.next = &c;
    ship.sprites = &a;
    other.sprites = &b;
    draws().clear();
    animated_sprites_draw(&r, &camera);
    // impact1_01 (two sprites), impact1_14, muzzle1, muzzle1b: four binds.
    ASSERT_EQ(draws().size(), 4u);
    // A sprite is a square of two triangles. Sprites a and b hang on different objects yet share
    // the first draw, so pictures are batched across the whole region and not per object.
    const unsigned triangles[4] = {4, 2, 2, 2};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(draws()[i].primitive_count, triangles[i]) << i;
    EXPECT_EQ(draws()[0].state->render[gpu::rs::src_blend], gpu::blend::src_alpha);
    EXPECT_EQ(draws()[0].state->render[gpu::rs::dest_blend], gpu::blend::inv_src_alpha);
    EXPECT_EQ(draws()[0].state->render[gpu::rs::zwrite_enable], 0u);
    // An impact square faces the screen: its first corner is the centre plus
    // (0, size, 0).
    const auto v = vertices<TexVertex3D>(draws()[0]);
    // The camera is at rest and the render origin is zero, so the vertices keep the sprite's own
    // coordinates: centre (0, 0, 50) plus 2 along y.
    ASSERT_GE(v.size(), 3u);
    EXPECT_FLOAT_EQ(v[0].x, 0.0f);
    EXPECT_FLOAT_EQ(v[0].y, 2.0f);
    EXPECT_FLOAT_EQ(v[0].z, 50.0f);
    EXPECT_FLOAT_EQ(v[1].u, 0.998f);
    EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);

    // The switch is tested through the whole trails pass. Sprites are recognised by their inverse
    // source alpha blend, which no remaining draw may use.
    diag_disable_shield_anims = 1;
    draws().clear();
    region_draw_trails(&r, &camera);
    for (const gpu::DrawRecord& d : draws())
        EXPECT_NE(d.state->render[gpu::rs::dest_blend], gpu::blend::inv_src_alpha) << "no sprites while switched off";
}

TEST_F(TrailsPass, DisabledBeamsLeaveTrailsAndTractorBeams)
{
    // View 6 leaves out no guns, so without the switch four gun beams, two from each craft, would
    // reach the effects scene.
    for (gun_record& g : guns) g.beam_ms = 100;
    view_state = 6;
    ship.tractor_target = &other;
    other.tractor_holder = &ship;
    other.radius = 10.0f;
    model_group group;
    group_bounds bounds[5] = {};
    group.bounds = bounds;
    group.flags = GROUP_BOUNDS_NEW;
    // Fills eight consecutive vectors starting at first, with x running from 0 to 7. Their number
    // matches the eight tractor beams expected below.
    for (int i = 0; i < 8; ++i) (&bounds[1].first)[i] = {double(i), 1.0, 2.0};
    other.group = &group;
    ship.position = {0.0, 0.0, 200.0};
    trail_entry* e = region_add_timed_entry(&r);
    ASSERT_NE(e, nullptr);
    object_header* t = reinterpret_cast<object_header*>(e);
    t->flags = 0x100008;
    t->position = {0.0, 0.0, 100.0};
    // Half of the 5000 life, so the trail's alpha is expected to be 127.
    trail_entry_countdown(e) = 2500;

    diag_disable_beam_rendering = 1;
    // Holding the generator at 0 makes every draw even, which removes the flicker and gives an
    // exact beam count.
    crt_rand_hold(0);  // every tractor beam drawn
    draws().clear();
    region_draw_trails(&r, &camera);
    EXPECT_EQ(beams(), 0u) << "no beams reach the effects scene";
    ASSERT_EQ(draws().size(), 2u) << "the trail and the tractor beams";
    EXPECT_EQ(draws()[0].primitive_count, 1u);
    EXPECT_EQ(vertices<TexVertex3D>(draws()[0])[0].colour >> 24, 127u);
    EXPECT_EQ(draws()[1].primitive_count, 16u) << "eight beams of two triangles";
    EXPECT_EQ(draws()[1].state->render[gpu::rs::dest_blend], gpu::blend::one) << "additive";

    // In transit: no beams from the holder.
    anomaly_node jump;
    // The ship holds the other craft and is itself jumping, the case for which tractor_beam_alpha
    // gives -1.
    jump.state = ANOMALY_RUNNING;
    ship.anomaly = &jump;
    draws().clear();
    tractor_beams_draw(&r, &camera);
    EXPECT_TRUE(draws().empty());
    // The jump is a local of this test while the ship belongs to the fixture, and the flicker
    // check below needs the beams visible again.
    ship.anomaly = nullptr;

    // Each beam is drawn when the random draw is even: about half the frames.
    crt_rand_release();
    // The fixed seed makes the count repeatable. Over 200 frames eight beams have 1600 chances, so
    // about 800 are expected and the limits are 640 and 960.
    crt_srand(91);
    unsigned drawn = 0;
    const int frames = 200;
    for (int f = 0; f < frames; ++f) {
        draws().clear();
        tractor_beams_draw(&r, &camera);
        for (const gpu::DrawRecord& d : draws()) drawn += d.primitive_count / 2;
    }
    EXPECT_GT(drawn, 8u * frames * 40 / 100);
    EXPECT_LT(drawn, 8u * frames * 60 / 100);
    // The group and its bounds are locals, so the link is dropped before they go out of scope; the
    // trail entry added above is released with the region's timed entries.
    other.group = nullptr;
    region_clear_timed_entries(&r);
}

}  // namespace
