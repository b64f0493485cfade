// The sparks effect on the recording null device with a clock moved by
// hand: birth spacing and fading, when a stream ends, the colour ramp, the
// flare's fade, a moving emitter's spread, settings and the flare's draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/effects/effectlist.h"
#include "engine/effects/sparks.h"
#include "host/gpu/device.h"
#include "tests/engine/effects/effect_fixture.h"
#include "tests/engine/effects/node_fixture.h"

using efx::read_ini;

namespace {

// Steps a single spark emitter through its life: Update gives sparks their birth times, starts and
// fading, and BuildQuads turns the live ones and the flare into coloured quads. Most tests work on
// a local effect and read its particles, quads and flare directly; the last one goes through the
// global list and checks the recorded device calls. Time comes from the hand-moved clock for the
// sparks and from the renderer's frame_seconds for the flare's fade, so the two are advanced
// separately.
class Sparks : public nodes::ClockedEffectTest {
protected:
    // Updates every `step` ms until the effect reports its end; the seconds
    // from the first update, or -1 when it outlives `limit_s`.
    static float run_to_end(ParticleEffect& e, uint32_t step, float limit_s)
    {
        // The unsigned difference from this start stays right even if the millisecond counter
        // wraps.
        const uint32_t start = nodes::clock_now();
        if (!e.Update()) return 0.0f;
        // The limit is tested before each step, so the last update can fall up to one step beyond
        // it.
        while (float(nodes::clock_now() - start) * 0.001f < limit_s) {
            advance(step);
            if (!e.Update()) return float(nodes::clock_now() - start) * 0.001f;
        }
        return -1.0f;
    }
};

TEST_F(Sparks, DefaultsSpreadTenSparksOverOneLife)
{
    SparksEffect e(10, Vector4(0.0f, 0.0f, 0.0f), nullptr, EFFECT_BLEND_ADD, nullptr);
    // Ten spacings are 2.56 s, just over the 2.55 s a spark takes to fade, so the births cover one
    // life.
    EXPECT_FLOAT_EQ(e.emission_spacing, 0.256f);
    const float t0 = now_s();
    ASSERT_TRUE(e.Update());
    // The first update lays out the births of all sparks at once; those with a later time wait for
    // it.
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(e.particles[size_t(i)].birth_time, t0 + 0.256f * float(i), 1e-4f);
    EXPECT_EQ(e.LiveCount(), 1) << "only the first spark is due";
    const Particle& first = e.particles[0];
    EXPECT_NEAR(first.velocity.Length(), 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(first.alpha, 255.0f);
    // Alpha falls by 100 per second from 255: after 2.54 s it is 1, and 10 ms later it reaches 0
    // and the spark dies.
    advance(2540);
    e.Update();
    EXPECT_TRUE(e.particles[0].alive());
    EXPECT_NEAR(e.particles[0].alpha, 1.0f, 0.01f);
    advance(10);
    e.Update();
    EXPECT_FALSE(e.particles[0].alive()) << "alpha 0 after 2.55 s";
}

TEST_F(Sparks, StreamsEndWhenNoSparkLives)
{
    struct Case {
        float birth_rate;
        float decay;
        float end_s;  // seconds from the first update
    } cases[] = {
        {2.0f, 100.0f, 7.05f},    // last birth at 4.5 s, then 2.55 s of fading
        {0.2f, 100.0f, 2.55f},    // the second spark is due only at 5 s
        {0.0f, 100.0f, 4.854f},   // nine spacings of 0.256 s, then 2.55 s
        {0.0f, 1000.0f, 0.4854f}, // 0.0256 s spacing, 0.255 s life
    };
    // A birth rate above 0 sets the spacing to its inverse, 0.5 s for a rate of 2. A rate of 0
    // derives it from the decay speed and the number of sparks. The second case ends with nine
    // sparks still unborn, because the effect stops as soon as none is alive.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.birth_rate);
        SCOPED_TRACE(c.decay);
        SparksParams p;
        p.birth_rate = c.birth_rate;
        p.decay_speed = c.decay;
        SparksEffect e(10, Vector4(0.0f, 0.0f, 0.0f), &p, EFFECT_BLEND_ADD, nullptr);
        const float end = run_to_end(e, 5, 20.0f);
        // The end is noticed only at an update, up to one 5 ms step late; the rest of the margin
        // is for float rounding.
        EXPECT_GE(end, c.end_s - 0.001f);
        EXPECT_LE(end, c.end_s + 0.006f);
    }
    SparksParams forever;
    forever.always_alive = true;
    // A life of 0.255 s, so the 5 s limit covers many generations of the three sparks.
    forever.decay_speed = 1000.0f;
    SparksEffect e(3, Vector4(0.0f, 0.0f, 0.0f), &forever, EFFECT_BLEND_ADD, nullptr);
    EXPECT_EQ(run_to_end(e, 50, 5.0f), -1.0f) << "always alive never ends by itself";
}

TEST_F(Sparks, ColourRampFromWhiteThroughYellowAndRedToBlue)
{
    // Colours are ARGB. Between the fixed points the ramp is linear: 160 lies halfway from yellow
    // at 192 to red at 128, so green is 0x80. Below 64 the alpha and the blue fall together, and
    // values outside 0 to 255 take the colour at the nearer end.
    struct Case {
        float alpha;
        uint32_t colour;
    } cases[] = {
        {300.0f, 0xFFFFFFFFu}, {255.0f, 0xFFFFFFFFu}, {192.0f, 0xFFFFFF00u}, {160.0f, 0xFFFF8000u},
        {128.0f, 0xFFFF0000u}, {64.0f, 0xFF0000FFu},  {32.0f, 0x80000080u},  {0.0f, 0u},
        {-5.0f, 0u},
    };
    for (const Case& c : cases) EXPECT_EQ(sparks_colour_ramp(c.alpha), c.colour) << c.alpha;

    SparksParams p;
    p.colorify = true;
    SparksEffect e(1, Vector4(0.0f, 0.0f, 0.0f), &p, EFFECT_BLEND_ADD, nullptr);
    // Makes the spark live, as only then does it get a quad.
    e.Update();
    // Set after Update, which works out alpha from the age. BuildQuads reads the value as it
    // stands.
    e.particles[0].alpha = 160.0f;
    e.BuildQuads();
    EXPECT_EQ(e.quads[0].colour, 0xFFFF8000u);
}

TEST_F(Sparks, FlareFadesInAndOutWithTheView)
{
    SparksParams p;
    p.flare_size = 2.0f;
    SparksEffect e(1, Vector4(0.0f, 0.0f, 5.0f), &p, EFFECT_BLEND_ADD, nullptr);
    // Stands in for a loaded texture, so that the flare is built.
    e.flare_texture_id = 7;
    // Each frame moves the flare's alpha by 15, that is 1000 per second: 240 after frame 16 and
    // 255 after frame 17.
    renderer->frame_seconds = 0.015f;
    auto look_from = [&](float y) {
        Matrix4 view;
        // A view matrix holds the inverse of the camera's place: this one puts the camera at (0,
        // y, 5), straight above or below the emitter.
        view.SetTranslation(Vector4(0.0f, -y, -5.0f));
        renderer->LoadViewMatrix(view);
    };
    look_from(10.0f);  // along the direction (0, 1, 0)
    for (int frame = 1; frame <= 17; ++frame) {
        e.BuildQuads();
        if (frame == 16) {
            EXPECT_LT(e.flare_alpha, 255.0f);
        }
    }
    EXPECT_FLOAT_EQ(e.flare_alpha, 255.0f) << "full after 0.255 s";
    EXPECT_EQ(e.flare[0].colour, 0xFFFFFFFFu);
    // The flare is two spark sizes wide and sits on the emitter.
    EXPECT_NEAR(std::fabs(e.flare[2].x - e.flare[0].x), 2.0f, 1e-4f);
    EXPECT_NEAR((e.flare[0].z + e.flare[2].z) / 2.0f, 5.0f, 1e-4f);
    look_from(-10.0f);  // from behind
    for (int frame = 1; frame <= 17; ++frame) e.BuildQuads();
    EXPECT_FLOAT_EQ(e.flare_alpha, 0.0f);

    // With fade_flare the alpha follows the view angle at once and not by steps: 255 x cos 60 =
    // 127.5 after a single frame, where the timed fade would have reached 15.
    e.params.fade_flare = true;
    Matrix4 view;
    view.SetTranslation(Vector4(-std::sqrt(3.0f) * 5.0f, -5.0f, 0.0f));  // 60 degrees off the axis
    renderer->LoadViewMatrix(view);
    // The camera is now at (8.66, 5, 0). With the emitter at the origin the distance is 10 and the
    // cosine to the y axis 5 / 10.
    e.anchor.SetOffset(Vector4(0.0f, 0.0f, 0.0f));
    e.BuildQuads();
    EXPECT_NEAR(e.flare_alpha, 127.5f, 0.1f);
}

TEST_F(Sparks, MovingEmitterSpreadsAFramesSparksAlongItsPath)
{
    SparksParams p;
    p.always_alive = true;
    p.decay_speed = 10000.0f;  // every spark's life is over by the next frame
    SparksEffect e(10, Vector4(0.0f, 0.0f, 0.0f), &p, EFFECT_BLEND_ADD, nullptr);
    // Fixes the emitter's first position; the next update spreads the starts between it and the
    // new one.
    e.Update();
    EXPECT_FLOAT_EQ(e.particles[0].start.x, 0.0f);
    // Longer than the life of 0.0255 s, so each spark is born again within this one step.
    advance(50);
    e.anchor.SetOffset(Vector4(10.0f, 0.0f, 0.0f));
    e.Update();
    float low = 1e9f, high = -1e9f;
    for (const Particle& s : e.particles) {
        EXPECT_GE(s.start.x, 0.0f);
        EXPECT_LE(s.start.x, 10.0f);
        EXPECT_FLOAT_EQ(s.start.y, 0.0f);
        low = std::min(low, s.start.x);
        high = std::max(high, s.start.x);
    }
    EXPECT_GT(high - low, 3.0f) << "spread along the 10 units, not bunched";
}

TEST_F(Sparks, FirstSparksLeaveAnOffsetEmitter)
{
    SparksEffect e(2, Vector4(4.0f, 5.0f, 6.0f), nullptr, EFFECT_BLEND_ADD, nullptr);
    e.Update();
    // The path has to begin at the emitter's own offset. If it began at the origin, the first
    // sparks would start short of x = 4.
    EXPECT_FLOAT_EQ(e.particles[0].start.x, 4.0f);
    EXPECT_FLOAT_EQ(e.particles[0].start.z, 6.0f);
    advance(300);
    e.Update();
    EXPECT_FLOAT_EQ(e.particles[1].start.y, 5.0f);
}

TEST_F(Sparks, SettingsKeepTheCreatorsValuesWithoutASection)
{
    SparksParams p;
    p.always_alive = true;
    p.speed = 7.0f;
    SparksEffect e(1, Vector4(0.0f, 0.0f, 0.0f), &p, EFFECT_BLEND_ADD, "particle_fire1.tga");
    // Without a section nothing is touched, not even reset to defaults, and -1 is the only sign of
    // it.
    EXPECT_EQ(e.ReadSettings("grenade", "trail"), -1);
    EXPECT_TRUE(e.params.always_alive);
    EXPECT_FLOAT_EQ(e.params.speed, 7.0f);
    EXPECT_EQ(e.ParticleCount(), 1);

    read_ini("[grenade.Sparks.trail]\nTexture=particle_fire1.tga\nNumParticles=20\nSpeed=3\nBirthRate=4\nColorify=yes\nGravity=-9\n"
             "FlareSize=1.5\nFadeFlare=yes\n");
    ASSERT_EQ(e.ReadSettings("grenade", "trail"), 0);
    // The particle storage is resized from 1 to the number read.
    EXPECT_EQ(e.ParticleCount(), 20);
    EXPECT_FALSE(e.params.always_alive) << "a section resets what it does not set";
    EXPECT_FLOAT_EQ(e.params.speed, 3.0f);
    EXPECT_FLOAT_EQ(e.params.gravity, -9.0f);
    EXPECT_TRUE(e.params.colorify);
    EXPECT_TRUE(e.params.fade_flare);
    // The spacing is worked out again from the new birth rate: 1 / 4 s.
    EXPECT_FLOAT_EQ(e.emission_spacing, 0.25f);

    ASSERT_EQ(e.WriteSettings("grenade", "copy"), 0);
    // Created with one particle, no texture and default parameters, so the values checked below
    // can only come from the written section.
    SparksEffect back(1, Vector4(0.0f, 0.0f, 0.0f), nullptr, EFFECT_BLEND_ADD, nullptr);
    ASSERT_EQ(back.ReadSettings("grenade", "copy"), 0);
    EXPECT_EQ(back.ParticleCount(), 20);
    EXPECT_FLOAT_EQ(back.params.speed, 3.0f);
    EXPECT_FLOAT_EQ(back.params.flare_size, 1.5f);
    EXPECT_FLOAT_EQ(back.params.birth_rate, 4.0f);
    EXPECT_TRUE(back.params.colorify);
    EXPECT_EQ(back.texture_name, "particle_fire1.tga");
}

TEST_F(Sparks, DrawsItsQuadsInTheAnchorsFrameAndTheFlareOverEverything)
{
    Matrix4 place;
    place.SetTranslation(Vector4(0.0f, 0.0f, 40.0f));
    SparksParams p;
    p.flare_size = 3.0f;
    auto* e = new SparksEffect(4, Vector4(0.0f, 0.0f, 0.0f), &p, EFFECT_BLEND_ADD, nullptr);
    e->anchor.AttachToMatrix(&place);
    EffectList::Global().Add(e);
    // Without a texture id no flare would be drawn.
    e->flare_texture_id = 3;
    // Drops the calls recorded during the setup, so that the counts below belong to this frame
    // only.
    forget();
    EffectList::Global().RunFramePasses();
    EXPECT_EQ(count("draw_indexed_primitive"), 1) << "the due spark, through the ring";
    EXPECT_EQ(count("draw_indexed_primitive_up"), 1) << "the flare";
    const auto states = render_states();
    // The flare is drawn with the depth test always passing, so geometry in front does not hide
    // it. Left in place, that state would affect whatever is drawn next.
    EXPECT_NE(std::find(states.begin(), states.end(), std::make_pair(gpu::rs::zfunc, gpu::cmp::always)),
              states.end());
    EXPECT_EQ(states.back() == std::make_pair(gpu::rs::zfunc, gpu::cmp::always), false)
        << "the depth comparison is restored";
    EXPECT_EQ(EffectList::Global().Batches().size(), 0u) << "sparks are not batched";
    // Ends the effect while place, whose address it was given, is still in scope.
    EffectList::Global().Clear();
}

}  // namespace
