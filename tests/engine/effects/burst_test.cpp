// The timed burst and the interval emitter on the recording null device
// with a clock moved by hand: the burst's growth and restarts, the
// emitter's life and spacing, its spiral, its end, the rhythm of a repeating
// emitter after a pause, and the quads and draws.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/effects/burst.h"
#include "engine/effects/effectlist.h"
#include "host/win/crand.h"
#include "tests/engine/effects/node_fixture.h"

namespace {

// Growth, fades and spirals are checked from differences between two updates, since sizes and
// launch directions are random. Each test begins from the same seed.
class Burst : public nodes::ListedEffectTest {
protected:
    void SetUp() override
    {
        nodes::ListedEffectTest::SetUp();
        // Seeded after the base set-up, so that every test sees the same sequence whichever tests
        // ran before it.
        crt_srand(11);
    }
    // The particle's distance from the emitter and its angle about the
    // vertical axis through it (measured as the spiral measures it).
    static void polar(const Particle& p, const Vector4& emitter, float& r, float& theta)
    {
        const float dx = p.position.x - emitter.x, dz = p.position.z - emitter.z;
        r = std::sqrt(dx * dx + dz * dz);
        // The arguments are swapped against the usual order: the angle is 0 along +z and grows
        // towards +x, so (dx, dz) = (1, 0) gives a quarter turn.
        theta = std::atan2(dx, dz);
    }
};

TEST_F(Burst, ATimedBurstGrowsWithTheFrameTimeAndRestartsWhenUsedUp)
{
    TimedBurstEffect e(4, Vector4(0.0f, 0.0f, 5.0f), nullptr, EFFECT_BLEND_ADD, nullptr);
    for (const Particle& p : e.particles) {
        EXPECT_GE(p.size, 0.1f);
        EXPECT_LE(p.size, 1.0f);
        EXPECT_FLOAT_EQ(p.position.z, 5.0f) << "starts at the emitter";
        EXPECT_FLOAT_EQ(p.alpha, 255.0f);
    }
    ASSERT_TRUE(e.Update());
    // The size is remembered after the first update and compared after exactly one second, so the
    // difference is the growth rate itself, 1.5.
    const float size = e.particles[0].size;
    advance(1000);
    ASSERT_TRUE(e.Update());
    EXPECT_NEAR(e.particles[0].size, size + 1.5f, 1e-4f);
    EXPECT_NEAR(e.particles[0].position.y, 1.0f, 1e-4f) << "one unit a second upwards";
    EXPECT_EQ(e.LiveCount(), 4) << "never retired";

    TimedBurstParams shrink;
    shrink.growth = -1.0f;
    shrink.velocity = Vector4(2.0f, 0.0f, 0.0f);
    TimedBurstEffect s(1, Vector4(), &shrink, EFFECT_BLEND_ADD, nullptr);
    s.Update();
    const float base = s.particles[0].size;
    // At a growth of -1 the size lasts as many seconds as its value. A base of 0.4 is updated at
    // 395 ms with 0.005 left, and the 10 ms below take it past zero. As sizes start at 0.1 or
    // more, the unsigned subtraction cannot wrap.
    advance(uint32_t(base * 1000.0f) - 5);
    s.Update();
    EXPECT_GT(s.particles[0].size, 0.0f);
    EXPECT_GT(s.particles[0].position.x, 0.0f);
    advance(10);
    ASSERT_TRUE(s.Update());
    EXPECT_FLOAT_EQ(s.particles[0].position.x, 0.0f) << "used up: restarted at the emitter";
    EXPECT_FLOAT_EQ(s.particles[0].size, s.particles[0].base_size);
}

TEST_F(Burst, IntervalDefaultsLiveAThirdOfASecondAndSpiralOut)
{
    IntervalEmitterEffect e(8, Vector4(), nullptr, EFFECT_BLEND_ADD, nullptr);
    EXPECT_FLOAT_EQ(e.emission_spacing, 0.04f);
    const float t0 = now_s();
    ASSERT_TRUE(e.Update());
    EXPECT_NEAR(e.particles[5].birth_time, t0 + 0.2f, 1e-4f);
    const Particle& p = e.particles[0];
    float r0, theta0;
    polar(p, Vector4(), r0, theta0);
    // The particle does not start on the emitter itself but a tenth of its velocity away from it.
    EXPECT_NEAR(r0, 0.1f * std::sqrt(p.velocity.x * p.velocity.x + p.velocity.z * p.velocity.z), 1e-4f);
    const float y0 = p.position.y;
    advance(100);
    ASSERT_TRUE(e.Update());
    float r, theta;
    polar(p, Vector4(), r, theta);
    EXPECT_NEAR(r, r0 + 0.1f, 1e-3f) << "one unit a second outwards";
    // The remainder folds the difference into one turn around zero, because atan2 jumps by a full
    // turn at its seam. The expected turn is 0.1 s x 5 = 0.5.
    EXPECT_NEAR(std::remainder(theta - theta0 - 0.5f, 2.0f * 3.14159265f), 0.0f, 1e-3f) << "5 radians a second";
    EXPECT_NEAR(p.position.y, y0 + 0.1f * p.velocity.y, 1e-3f);
    EXPECT_NEAR(p.alpha, 255.0f - 80.0f, 1e-2f);
    // The age is now 318 ms, and 255 - 0.318 x 800 leaves 0.6: still alive, but 2 ms before the
    // end.
    advance(218);
    e.Update();
    EXPECT_TRUE(p.alive());
    EXPECT_NEAR(p.alpha, 255.0f - 0.318f * 800.0f, 0.05f);
    advance(2);
    e.Update();
    EXPECT_FALSE(p.alive()) << "faded out after 0.32 s";
}

TEST_F(Burst, ABirthRateFixesTheSpacing)
{
    // Without a rate, 8 particles were 0.04 s apart; with one the spacing is 1 / 20 = 0.05 s for
    // any of these counts.
    for (int count : {3, 8, 40}) {
        IntervalEmitterParams p;
        p.birth_rate = 20.0f;
        IntervalEmitterEffect e(count, Vector4(), &p, EFFECT_BLEND_ADD, nullptr);
        EXPECT_FLOAT_EQ(e.emission_spacing, 0.05f) << count;
    }
}

TEST_F(Burst, WithoutRepeatTheEmitterEndsAfterItsLastParticle)
{
    IntervalEmitterEffect e(8, Vector4(), nullptr, EFFECT_BLEND_ADD, nullptr);
    int steps = 0;
    ASSERT_TRUE(e.Update());
    for (; steps < 200; ++steps) {
        advance(10);
        if (!e.Update()) break;
    }
    // steps counts from zero and the clock is advanced before the check, hence the + 1: ending in
    // step 59 means 0.6 s.
    EXPECT_NEAR(float(steps + 1) * 0.01f, 0.6f, 0.011f) << "last birth at 0.28 s, then 0.32 s";
}

TEST_F(Burst, RepeatingKeepsTheRhythmAfterAPause)
{
    IntervalEmitterParams p;
    p.repeat = true;
    IntervalEmitterEffect e(8, Vector4(), &p, EFFECT_BLEND_ADD, nullptr);
    const float t0 = now_s();
    ASSERT_TRUE(e.Update());
    // The pause is no multiple of the 0.32 s life. Particle 0 has to skip 31 lives, 9.92 s, and so
    // is 0.085 s old afterwards.
    advance(10005);
    ASSERT_TRUE(e.Update());
    for (size_t i = 0; i < e.particles.size(); ++i) {
        SCOPED_TRACE(i);
        const Particle& q = e.particles[i];
        EXPECT_LE(q.birth_time, now_s());
        EXPECT_GT(q.birth_time, now_s() - 0.32f);
        // Counts how many lives the birth was moved; restarting everything at the current time
        // would give fractions and lose the spacing between the particles.
        const float lives = (q.birth_time - (t0 + 0.04f * float(i))) / 0.32f;
        EXPECT_NEAR(lives, std::round(lives), 2e-3f) << "moved by whole lives";
    }
    EXPECT_GE(e.LiveCount(), 7);

    IntervalEmitterParams brief = p;
    brief.decay_rate = 1e7f;  // a life far below the clock's float step
    IntervalEmitterEffect quick(2, Vector4(), &brief, EFFECT_BLEND_ADD, nullptr);
    quick.Update();
    // A life is now some 26 microseconds, so 600 s hold over twenty million of them. At such clock
    // values adding one life to a float may not even change it, so catching up life by life might
    // never end.
    advance(600000);
    EXPECT_TRUE(quick.Update()) << "returns after a long pause";
}

TEST_F(Burst, TheSpiralTurnsAboutTheEmitter)
{
    IntervalEmitterEffect e(4, Vector4(10.0f, 2.0f, -3.0f), nullptr, EFFECT_BLEND_ADD, nullptr);
    e.Update();
    advance(150);
    e.Update();
    for (const Particle& q : e.particles) {
        if (!q.alive()) continue;
        float r, theta;
        polar(q, Vector4(10.0f, 2.0f, -3.0f), r, theta);
        // The launch offset is at most 0.5 and 0.15 s at one unit a second adds 0.15. Turning
        // about the world's origin instead would carry particles far outside this bound.
        EXPECT_LE(r, 0.5f + 0.15f + 1e-3f) << "within launch spread and radial growth of the emitter";
    }
}

TEST_F(Burst, DeadParticlesGetNoQuadAndTheEmitterDrawsItself)
{
    auto* e = new IntervalEmitterEffect(8, Vector4(0.0f, 0.0f, 20.0f), nullptr, EFFECT_BLEND_ADD, nullptr);
    EffectList& list = EffectList::Global();
    list.Add(e);
    forget();
    list.RunFramePasses();
    EXPECT_NE(e->quads[0].colour, 0u);
    // Particles not yet born keep their place in the quad array, and a colour of 0 marks them as
    // not to be seen.
    for (size_t i = 1; i < e->quads.size(); ++i) EXPECT_EQ(e->quads[i].colour, 0u) << i;
    EXPECT_EQ(count("draw_indexed_primitive"), 1);
    EXPECT_EQ(list.Batches().size(), 0u);

    auto* burst = new TimedBurstEffect(3, Vector4(0.0f, 0.0f, 20.0f), nullptr, EFFECT_BLEND_ALPHA, nullptr);
    list.Add(burst);
    forget();
    list.RunFramePasses();
    // Each effect issues one draw of its own, however many quads it holds.
    EXPECT_EQ(count("draw_indexed_primitive"), 2) << "the emitter's quad and the burst's three";
    EXPECT_EQ(list.Batches().size(), 0u) << "neither is batched";
}

}  // namespace
