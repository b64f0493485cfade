// The smoke effect on the recording null device with a clock moved by hand:
// birth spacing, fading by energy, the life window of a birth rate,
// re-emission, the packed alpha, the wind and the settings.
#include <gtest/gtest.h>

#include "engine/effects/effectlist.h"
#include "engine/effects/smoke.h"
#include "tests/engine/effects/effect_fixture.h"
#include "tests/engine/effects/node_fixture.h"

using efx::read_ini;

namespace {

// Follows single puffs through birth, fading and rebirth by reading the particles after each
// Update. The first Update sets the birth times, and later ones age the puffs by the time passed.
// Update returns false once no puff is left and none will be born again. Tests that need exact
// numbers set the minimum and maximum of a range to the same value, which takes chance out of the
// result.
class Smoke : public nodes::ClockedEffectTest {
protected:
    static SmokeParams energy(float e)
    {
        SmokeParams p;
        p.init_energy_min = p.init_energy_max = e;
        return p;
    }
};

TEST_F(Smoke, DefaultsSpacePuffsOverOneAverageLife)
{
    SmokeEffect e(10, Vector4(0.0f, 0.0f, 0.0f), nullptr, EFFECT_BLEND_ADD, nullptr);
    // Ten puffs share one average life of 2.625 s, so they are born 0.2625 s apart and the last is
    // due before an average first one has faded.
    EXPECT_FLOAT_EQ(e.emission_spacing, 0.2625f);
    EXPECT_FLOAT_EQ(e.params.wind_direction.y, 0.5f);
    const float t0 = now_s();
    ASSERT_TRUE(e.Update());
    // Puff 3 gets its birth time in advance, 0.7875 s after the first update.
    EXPECT_NEAR(e.particles[3].birth_time, t0 + 3 * 0.2625f, 1e-4f);
    EXPECT_EQ(e.LiveCount(), 10) << "puffs still due count as live";
}

TEST_F(Smoke, PuffsFadeByTheirEnergy)
{
    struct Case {
        float energy;
        float alpha_at_birth;
        uint32_t life_ms;
    } cases[] = {{10.0f, 100.0f, 5000}, {0.5f, 5.0f, 250}};
    // Alpha is ten times the energy, and energy drains at 2 a second. So 10 starts at alpha 100
    // and lasts 5 s, while 0.5 starts at 5 and lasts 250 ms.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.energy);
        const SmokeParams p = energy(c.energy);
        SmokeEffect e(1, Vector4(0.0f, 0.0f, 0.0f), &p, EFFECT_BLEND_ADD, nullptr);
        ASSERT_TRUE(e.Update());
        EXPECT_FLOAT_EQ(e.particles[0].alpha, c.alpha_at_birth);
        advance(c.life_ms - 10);
        EXPECT_TRUE(e.Update());
        advance(10);
        EXPECT_FALSE(e.Update()) << "faded out, the effect ends";
    }
}

TEST_F(Smoke, BirthRateSetsTheLifeWindowOfAlwaysAlivePuffs)
{
    SmokeParams p = energy(10.0f);
    p.birth_rate = 4.0f;
    p.always_alive = true;
    SmokeEffect e(10, Vector4(0.0f, 0.0f, 0.0f), &p, EFFECT_BLEND_ADD, nullptr);
    // The spacing is 1 / 4 s from the birth rate, not from the average life. Ten puffs make a
    // window of 10 * 0.25 = 2.5 s.
    EXPECT_FLOAT_EQ(e.emission_spacing, 0.25f);
    const float t0 = now_s();
    e.Update();
    advance(2400);
    e.Update();
    // At 2.4 s the window is still open, so the birth time has not moved.
    EXPECT_FLOAT_EQ(e.particles[0].birth_time, t0);
    advance(200);  // 2.6 s: past the 2.5 s window while still at alpha 48
    e.Update();
    // The energy would have lasted 5 s, so the later birth time shows that the window ended this
    // life.
    EXPECT_GT(e.particles[0].birth_time, t0 + 2.4f);
    EXPECT_TRUE(e.particles[0].alive());
}

TEST_F(Smoke, AFadedPuffIsReEmittedInTheNextUpdate)
{
    SmokeParams p = energy(0.5f);
    p.always_alive = true;
    SmokeEffect e(1, Vector4(0.0f, 0.0f, 0.0f), &p, EFFECT_BLEND_ADD, nullptr);
    e.Update();
    // 300 ms is past the puff's life of 250 ms. This update only lets it die, yet returns true
    // because the puff is to come back; the next one gives it a new birth.
    advance(300);
    EXPECT_TRUE(e.Update());
    EXPECT_FALSE(e.particles[0].alive());
    const float faded_at = now_s();
    advance(40);
    e.Update();
    EXPECT_TRUE(e.particles[0].alive());
    EXPECT_GE(e.particles[0].birth_time, faded_at);

    const SmokeParams once = energy(0.5f);
    // Two puffs are used so that the effect outlasts the first: the second is born 0.25 / 2 =
    // 0.125 s later and is still there at 300 ms.
    SmokeEffect single(2, Vector4(0.0f, 0.0f, 0.0f), &once, EFFECT_BLEND_ADD, nullptr);
    single.Update();
    advance(300);
    single.Update();
    EXPECT_FALSE(single.particles[0].alive()) << "without always alive a puff lives once";
    advance(400);
    single.Update();
    EXPECT_FALSE(single.particles[0].alive());
}

TEST_F(Smoke, AlphaAboveFullIsHeldAtFull)
{
    const SmokeParams p = energy(30.0f);
    SmokeEffect e(1, Vector4(0.0f, 0.0f, 0.0f), &p, EFFECT_BLEND_ADD, nullptr);
    e.Update();
    // The particle keeps its 300; the limit is applied when BuildQuads packs the colour. The low
    // eight bits alone would be 44, a faint puff.
    EXPECT_FLOAT_EQ(e.particles[0].alpha, 300.0f);
    e.BuildQuads();
    EXPECT_EQ(e.quads[0].colour >> 24, 255u) << "not the low eight bits of 300";
}

TEST_F(Smoke, WithoutDistortionPuffsMoveWithTheWind)
{
    SmokeParams p;
    // With no distortion the velocity is exactly the wind, and the equal sizes fix the starting
    // size, so the results can be worked out.
    p.wind_distortion = 0.0f;
    p.wind_direction = Vector4(1.0f, 2.0f, 3.0f);
    p.init_size_min = p.init_size_max = 2.0f;
    SmokeEffect e(1, Vector4(5.0f, 0.0f, 0.0f), &p, EFFECT_BLEND_ADD, nullptr);
    e.Update();
    advance(1000);
    e.Update();
    const Particle& s = e.particles[0];
    EXPECT_FLOAT_EQ(s.velocity.x, 1.0f);
    EXPECT_FLOAT_EQ(s.velocity.z, 3.0f);
    EXPECT_NEAR(s.position.x, 6.0f, 1e-4f) << "from the emitter, one second of wind";
    EXPECT_NEAR(s.position.y, 2.0f, 1e-4f);
    // The puff grows by 0.3 in the one second, from 2.0.
    EXPECT_NEAR(s.size, 2.3f, 1e-4f) << "grown by the scale speed";
}

TEST_F(Smoke, SettingsKeepTheCreatorsValuesWithoutASection)
{
    SmokeParams p;
    p.always_alive = true;
    p.wind_direction = Vector4(0.0f, 0.0f, 4.0f);
    SmokeEffect e(10, Vector4(0.0f, 0.0f, 0.0f), &p, EFFECT_BLEND_ALPHA, "particle_smoke1.tga");
    // Unlike the shield and the shock waves, smoke keeps the values it was created with when its
    // section is missing.
    EXPECT_EQ(e.ReadSettings("ship", "dust"), -1);
    EXPECT_TRUE(e.params.always_alive);
    EXPECT_EQ(e.ParticleCount(), 10);

    read_ini("[ship.Smoke.dust]\nNumParticles=4\nEnergySpeed=4\nInitEnergyMax=7.5\nBirthRate=2\n");
    ASSERT_EQ(e.ReadSettings("ship", "dust"), 0);
    // The section exists but has no key for this flag, so it falls back to its default and loses
    // the creator's true.
    EXPECT_FALSE(e.params.always_alive);
    EXPECT_FLOAT_EQ(e.params.wind_direction.z, 4.0f) << "the wind keeps its value";
    EXPECT_EQ(e.ParticleCount(), 4);
    EXPECT_EQ(e.emitter_count, 10u) << "the constructor's count sizes the window";
    ASSERT_EQ(e.WriteSettings("ship", "copy"), 0);
    // The reader starts from other values, one puff and the defaults, so the numbers checked here
    // must come from the written section.
    SmokeEffect back(1, Vector4(0.0f, 0.0f, 0.0f), nullptr, EFFECT_BLEND_ADD, nullptr);
    ASSERT_EQ(back.ReadSettings("ship", "copy"), 0);
    EXPECT_FLOAT_EQ(back.params.energy_speed, 4.0f);
    EXPECT_FLOAT_EQ(back.params.init_energy_max, 7.5f);
    EXPECT_FLOAT_EQ(back.params.birth_rate, 2.0f);
    EXPECT_EQ(back.ParticleCount(), 4);
}

}  // namespace
