// The shield, shock-wave, light, arc and lightning effects on the OpenGL
// device with the demo pictures: a 64 x 64 view along +z from the origin,
// the effects' clock moved by the test.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/effects/effectlist.h"
#include "engine/effects/electricity.h"
#include "engine/effects/light.h"
#include "engine/effects/lightning.h"
#include "engine/effects/shield.h"
#include "engine/effects/shockwave.h"
#include "host/win/crand.h"
#include "tests/engine/effects/effects_gl_fixture.h"

using namespace efxgl;

namespace {

// Draws real frames and judges single pixels. A test hands an effect to the global EffectList,
// then frame_after steps the clock and returns the picture. Where the age of an effect matters, a
// first frame with no time passed starts it, and later frames show it at a known age.
// pixels_per_unit turns world sizes into distances from the centre pixel (32, 32), so samples are
// placed by geometry. The list and the shield's program are shared between tests, so TearDown
// resets both.
class ShieldGl : public ArchiveEffectsGl {
protected:
    void SetUp() override
    {
        ArchiveEffectsGl::SetUp();
        shield_forget_pixel_shader();
        // The fixed seed gives each test the same run of random numbers, so a randomly shaped
        // effect can be held to pixel limits.
        crt_srand(3);
    }
    void TearDown() override
    {
        // The effects go first and the program next, while the base fixture is still up; its own
        // TearDown must come last.
        EffectList::Global().Init();
        shield_forget_pixel_shader();
        ArchiveEffectsGl::TearDown();
    }
    std::vector<Color> frame_after(uint32_t ms)
    {
        // The clock moves before the drawing, so the frame shows the new time. The background is
        // opaque black, so a pixel with a non-zero colour channel was lit by an effect.
        nodes::clock_now() += ms;
        return draw_frame(0xFF000000u);
    }
    static Color at(const std::vector<Color>& px, int x, int y) { return px[size_t(y) * W + size_t(x)]; }
    // The strongest channel counts and alpha is ignored, so a faint light of one pure colour is
    // still found.
    static int bright(Color c) { return std::max({channel(c, 16), channel(c, 8), channel(c, 0)}); }
    // Pixels per world unit at depth z (60 degree lens, 64 pixels).
    static float pixels_per_unit(float z) { return 32.0f / (z * std::tan(float(M_PI) / 6.0f)); }
};

TEST_F(ShieldGl, AShockRingAtOneSecondLiesBetweenItsTwoRadii)
{
    Matrix4 world;
    world.RotateX(90.0f);  // the ring's plane faces the viewer
    world.SetTranslation(Vector4(0.0f, 0.0f, 50.0f));
    auto* e = new ShockWaveEffect(Vector4(), nullptr, EFFECT_BLEND_ADD, "shock7.tga");
    ASSERT_GE(e->texture_id, 0) << "shock7.tga in the demo archive";
    e->anchor.AttachToMatrix(&world);
    EffectList::Global().Add(e);
    frame_after(0);  // the clock starts
    const std::vector<Color> px = frame_after(1000);
    ASSERT_TRUE(EffectList::Global().Contains(e));
    const float k = pixels_per_unit(50.0f);  // radii 5 and 10 after a second
    // With k about 1.11 the band lies roughly 5.5 to 11 pixels from the centre. The samples sit at
    // 0, 8 and 13 pixels: inside it, on it and beyond it.
    EXPECT_EQ(bright(at(px, 32, 32)), 0) << "inside the inner radius";
    EXPECT_GT(bright(at(px, 32 + int(7.5f * k), 32)), 20) << "on the band";
    // Rows grow downwards, so this sample is above the centre. A ring seen edge-on would pass to
    // the right but fail here.
    EXPECT_GT(bright(at(px, 32, 32 - int(7.5f * k))), 20);
    EXPECT_EQ(bright(at(px, 32 + int(12.5f * k), 32)), 0) << "outside the outer radius";
}

TEST_F(ShieldGl, ALightningBoltIsAWhiteStreakDownToTheFloorFor01s)
{
    Matrix4 world;
    world.SetTranslation(Vector4(0.0f, 0.0f, 40.0f));
    LightningParams p;
    p.floor = 0.0f;
    p.width = 0.6f;
    p.lifetime = 0.1f;
    p.min_segment = 2.0f;
    p.max_segment = 4.0f;
    auto* e = new LightningEffect(Vector4(0.0f, 15.0f, 0.0f), &p, EFFECT_BLEND_ADD, "lightning.tga");
    e->anchor.AttachToMatrix(&world);
    EffectList::Global().Add(e);
    const std::vector<Color> px = frame_after(0);
    const float k = pixels_per_unit(40.0f);
    // With k about 1.39, 15 units are 20 whole pixels, so the anchor is at row 12 and the floor,
    // at height 0, at row 32.
    const int top = 32 - int(15.0f * k), floor_row = 32;
    int lit_above = 0, lit_below = 0, whitest = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const Color c = at(px, x, y);
            if (bright(c) == 0) continue;
            (y < floor_row ? lit_above : lit_below) += 1;
            // The weakest channel measures whiteness: a full orange such as (255, 128, 32) scores
            // only 32 here.
            whitest = std::max(whitest, std::min({channel(c, 16), channel(c, 8), channel(c, 0)}));
            EXPECT_GE(y, top - 2) << "nothing above the anchor";
        }
    EXPECT_GT(lit_above, 10);
    // Row 32 itself counts as below, so a few lit pixels there are allowed.
    EXPECT_LT(lit_below, lit_above / 4) << "it ends at the floor";
    EXPECT_GT(whitest, 180) << "white";
    // The bolt's age is exactly its lifetime of 0.1 s here, and 120 ms in the next frame.
    EXPECT_GT(lit(frame_after(100)), 0u) << "still shown 100 ms on";
    EXPECT_EQ(lit(frame_after(20)), 0u) << "gone after";
}

TEST_F(ShieldGl, AnArcJoinsItsTwoPoints)
{
    ElectricityParams p;
    p.end_point = Vector4(10.0f, 0.0f, 40.0f);
    p.alpha_speed = 10.0f;
    p.spread = 0.5f;
    p.anim_strength = 0.2f;
    auto* e = new ElectricityEffect(Vector4(-10.0f, 0.0f, 40.0f), &p, EFFECT_BLEND_ADD, "beam19.tga");
    ASSERT_GE(e->texture_id, 0) << "beam19.tga";
    EffectList::Global().Add(e);
    frame_after(0);
    const std::vector<Color> px = frame_after(20);
    const float k = pixels_per_unit(40.0f);
    // Every column between the two ends is crossed near the middle row.
    int crossed = 0, columns = 0;
    // The scan stops one unit short of each end: 12 pixels either side of the centre, columns 20
    // to 44. Of these 25 columns 24 must be lit, in a band of 6 rows up and down that leaves room
    // for the arc's wobble.
    for (int x = 32 - int(9.0f * k); x <= 32 + int(9.0f * k); ++x) {
        ++columns;
        for (int y = 32 - 6; y <= 32 + 6; ++y)
            if (bright(at(px, x, y)) > 0) {
                ++crossed;
                break;
            }
    }
    EXPECT_GE(crossed, columns - 1);
    // Column 2 is far left of the start, which projects to about column 18.
    EXPECT_EQ(bright(at(px, 2, 32)), 0) << "nothing past the start";
    EXPECT_EQ(bright(at(px, 32, 2)), 0);
}

TEST_F(ShieldGl, ALightConeShowsItsColourOnlyWithAnAlpha)
{
    LightParams p;
    p.direction = Vector4(1.0f, 0.0f, 0.0f);
    p.range = 12.0f;
    p.colour = 0x00FF8020u;  // the default alpha byte: adds nothing
    p.light = false;
    auto* dark = new LightEffect(Vector4(0.0f, 0.0f, 30.0f), &p, EFFECT_BLEND_ADD, "flare3.bmp");
    ASSERT_GE(dark->texture_id, 0) << "flare3.bmp";
    EffectList::Global().Add(dark);
    EXPECT_EQ(lit(frame_after(20)), 0u);
    // The dark light leaves the list, so the next frame shows the second one alone. Only the alpha
    // byte differs between the two colours.
    EffectList::Global().Remove(dark);
    p.colour = 0xFFFF8020u;
    EffectList::Global().Add(new LightEffect(Vector4(0.0f, 0.0f, 30.0f), &p, EFFECT_BLEND_ADD, "flare3.bmp"));
    const std::vector<Color> px = frame_after(20);
    size_t right = 0, left = 0;
    Color brightest = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const Color c = at(px, x, y);
            if (bright(c) == 0) continue;
            (x >= 31 ? right : left) += 1;
            if (bright(c) > bright(brightest)) brightest = c;
        }
    EXPECT_GT(right, 20u) << "the cone runs from the light along +x";
    EXPECT_EQ(left, 0u);
    // The order of the channels is compared, not their values, since the brightness also depends
    // on the picture: 0xFF, 0x80 and 0x20 must stay in that order.
    EXPECT_GT(channel(brightest, 16), channel(brightest, 8));
    EXPECT_GT(channel(brightest, 8), channel(brightest, 0)) << "orange";
}

TEST_F(ShieldGl, AShieldHitLightsASpotTowardsTheHitThatFades)
{
    Matrix4 world;
    world.SetTranslation(Vector4(0.0f, 0.0f, 60.0f));
    ShieldParams p;
    p.pulse = false;
    p.alpha_start = 30.0f;
    p.alpha_speed = 50.0f;
    p.alpha_range = 10.0f;
    p.radius = 20.0f;
    auto* e = new ShieldEffect(Vector4(), &p, EFFECT_BLEND_ADD, "shock8.tga");
    ASSERT_GE(e->texture_id, 0) << "shock8.tga";
    ASSERT_GE(shield_pixel_shader(), 0) << "the shell's program on this device";
    e->anchor.AttachToModel(nullptr);
    e->anchor.AttachToMatrix(&world);
    EffectList::Global().Add(e);
    EXPECT_EQ(lit(frame_after(0)), 0u) << "dark before a hit";
    // A hit on the side facing the viewer (and to its right).
    e->AddHit(Vector4(10.0f, 0.0f, -10.0f), Vector4(), 0.5f, 0);
    const std::vector<Color> px = frame_after(20);
    const float k = pixels_per_unit(60.0f);
    // The samples are columns 39 and 20. Seen in perspective, their points on the near side lie
    // roughly 30 and 70 degrees from the hit. A spot of width 0.5 reaches 60 degrees, so the
    // second one shows the glow alone.
    const int towards = bright(at(px, 32 + int(8.0f * k), 32));
    const int away = bright(at(px, 32 - int(14.0f * k), 32));
    EXPECT_GT(towards, away + 40) << "the spot lies towards the hit";
    EXPECT_GT(away, 0) << "the whole shell glows after a hit";
    EXPECT_EQ(bright(at(px, 1, 1)), 0) << "nothing outside the shell";
    // This is 870 ms after the hit. The glow needs 30 / 50 = 0.6 s to fade and the spot 0.85 s, so
    // both have ended.
    EXPECT_EQ(lit(frame_after(850)), 0u) << "dark again after 0.85 s";
}

}  // namespace
