// The shield shell on the recording null device: the pulse and the hit
// fades on the multimedia clock, the spot written into the vertex alphas,
// the mesh sizes, the pulse range kept below 255, the shared program's
// constants and the texture switch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/effects/effectlist.h"
#include "engine/effects/shield.h"
#include "host/gpu/device.h"
#include "tests/engine/effects/effect_fixture.h"
#include "tests/engine/effects/node_fixture.h"

using efx::read_ini;

namespace {

// Steps a ShieldEffect by hand and reads its alphas, its vertices and the recorded draws. Two
// brightnesses are followed: overall_alpha for the whole shell, from the pulse or a hit, and
// spot_alpha for the spot a hit writes into the vertex colours. An effect needs one Update before
// time counts, so tests of the fades call it once and then use run. AddHit changes the vertices at
// once, which lets the spot tests do without the clock.
class Shield : public nodes::ClockedEffectTest {
protected:
    // The hit step's shell: no pulse, glowing at 30 after a hit.
    static ShieldParams hit_values()
    {
        ShieldParams p;
        p.pulse = false;
        p.alpha_start = 30.0f;
        p.alpha_speed = 50.0f;
        p.alpha_range = 10.0f;
        p.radius = 10.0f;
        return p;
    }
    // Updates in steps of `ms` until `total` ms have passed.
    static void run(ShieldEffect& e, int total, int ms = 10)
    {
        // The clock moves before each update. A total that is no multiple of the step is overshot:
        // 25 ms in steps of 10 gives three updates.
        for (int t = 0; t < total; t += ms) {
            advance(uint32_t(ms));
            e.Update();
        }
    }
    // Alpha is the top byte of the packed colour.
    static int alpha_of(const FlareVertex& v) { return int(v.colour >> 24); }
};

TEST_F(Shield, DefaultPulseRisesThenSwingsBetween35And75)
{
    ShieldEffect e(Vector4(), nullptr, EFFECT_BLEND_ADD, nullptr);
    e.Update();  // the first update starts the clock
    EXPECT_FLOAT_EQ(e.overall_alpha, 0.0f);
    run(e, 1000);
    EXPECT_NEAR(e.overall_alpha, 55.0f, 0.01f);
    // Sampling begins after the first second, or lo would catch the rise from 0. The next 4 s must
    // touch both bounds.
    float lo = 255.0f, hi = 0.0f;
    for (int i = 0; i < 400; ++i) {
        run(e, 10);
        lo = std::min(lo, e.overall_alpha);
        hi = std::max(hi, e.overall_alpha);
    }
    // The pulse may turn between two samples, so the extremes can miss the bounds by a little. The
    // one-sided checks that follow allow only rounding.
    EXPECT_NEAR(hi, 75.0f, 0.6f);
    EXPECT_NEAR(lo, 35.0f, 0.6f);
    EXPECT_GE(lo, 35.0f - 1e-3f) << "mirrored at the bounds, never past them";
    EXPECT_LE(hi, 75.0f + 1e-3f);
}

TEST_F(Shield, AHitGlowsAt30DarkAfter06sWithASpotGoneAfter085s)
{
    const ShieldParams p = hit_values();
    ShieldEffect e(Vector4(), &p, EFFECT_BLEND_ADD, nullptr);
    e.Update();
    e.AddHit(Vector4(0.0f, 0.0f, 5.0f), Vector4(), 0.5f, 0);
    EXPECT_FLOAT_EQ(e.overall_alpha, 30.0f);
    EXPECT_FLOAT_EQ(e.spot_alpha, 255.0f);
    // After 590 ms the glow is 30 - 50 * 0.59 = 0.5; at 610 ms it would be below zero and is held
    // at exactly 0.
    run(e, 590);
    EXPECT_GT(e.overall_alpha, 0.0f);
    run(e, 20);
    EXPECT_FLOAT_EQ(e.overall_alpha, 0.0f);
    EXPECT_GT(e.spot_alpha, 0.0f);
    // 860 ms have now passed, just beyond the spot's 0.85 s. The check accepts a value below zero
    // as gone.
    run(e, 250);
    EXPECT_LE(e.spot_alpha, 0.0f) << "gone after 0.85 s";
    // Nothing visible, nothing drawn.
    renderer->BeginScene();
    forget();
    e.RenderSelf();
    EXPECT_TRUE(dev()->draws.empty());
}

TEST_F(Shield, TheSpotCoversTheConeOfItsWidth)
{
    struct Case {
        float width;
        float degrees;  // lit within this angle of the hit (all for 180)
    } cases[] = {{0.5f, 60.0f}, {2.0f, 180.0f}, {1.0f, 90.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const ShieldParams p = hit_values();
        ShieldEffect e(Vector4(), &p, EFFECT_BLEND_ADD, nullptr);
        const Vector4 hit(1.0f, 0.0f, 0.0f);
        e.AddHit(hit, Vector4(), c.width, 1);
        int wrong = 0, lit = 0;
        for (const FlareVertex& v : e.vertices) {
            // The shell has no offset, so a vertex position, once normalised, is its direction
            // from the centre and can be compared with the hit.
            Vector4 n(v.x, v.y, v.z);
            n.Normalize();
            // Rounding can push the dot product just past 1, where acos gives NaN, and a NaN angle
            // would slip through the comparison unnoticed. The factor turns radians into degrees.
            const float angle = std::acos(std::clamp(n.Dot(hit), -1.0f, 1.0f)) * 57.29578f;
            const bool on = v.colour != 0;
            lit += on;
            // Vertices within one degree of the rim are left out, since rounding may put them on
            // either side.
            if (std::fabs(angle - c.degrees) > 1.0f && on != (angle < c.degrees)) ++wrong;
            if (on && c.width > 1.0f) {
                EXPECT_EQ(alpha_of(v), 255);
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(lit, 0);
    }
}

TEST_F(Shield, SpotAlphaRisesToFullAtTheHitAndAHullHitChangesNothing)
{
    const ShieldParams p = hit_values();
    ShieldEffect e(Vector4(), &p, EFFECT_BLEND_ADD, nullptr);
    e.AddHit(Vector4(0.0f, 10.0f, 0.0f), Vector4(), 0.5f, 0);
    // Row 0 is the pole at +y: straight at the hit.
    EXPECT_EQ(alpha_of(e.vertices[0]), 255);
    EXPECT_EQ(e.vertices.back().colour, 0u) << "the far pole is dark";
    const std::vector<FlareVertex> before = e.vertices;
    // The spot is put out first, so that a restart to 255 would show. The next hit is at the
    // opposite pole, so a rewritten spot would also darken vertex 0. Type 2 must do neither.
    e.spot_alpha = 0.0f;
    e.AddHit(Vector4(0.0f, -10.0f, 0.0f), Vector4(), 0.5f, 2);
    EXPECT_FLOAT_EQ(e.spot_alpha, 0.0f);
    EXPECT_EQ(e.vertices[0].colour, before[0].colour);
}

TEST_F(Shield, AHitWithoutDirectionLightsNoSpot)
{
    const ShieldParams p = hit_values();
    ShieldEffect e(Vector4(), &p, EFFECT_BLEND_ADD, nullptr);
    // A hit at the centre gives no direction to measure angles from, so no vertex may light up,
    // although type 0 does light a spot elsewhere.
    e.AddHit(Vector4(0.0f, 0.0f, 0.0f), Vector4(), 0.5f, 0);
    for (const FlareVertex& v : e.vertices) ASSERT_EQ(v.colour, 0u);
}

TEST_F(Shield, MeshOf64By64AndItsDraw)
{
    ShieldEffect e(Vector4(), nullptr, EFFECT_BLEND_ADD, nullptr);
    // The grid has one more vertex than segments each way, 65 * 65 = 4225, and two indices for
    // each cell, 2 * 64 * 64 = 8192.
    EXPECT_EQ(e.vertices.size(), 4225u);
    EXPECT_EQ(e.indices.size(), 8192u);
    e.Update();
    // Half a second of pulse lifts the overall alpha above zero before the draw.
    run(e, 500);
    e.AddHit(Vector4(0.0f, 0.0f, 1.0f), Vector4(), 0.5f, 0);
    forget();
    dev()->draws.clear();
    e.RenderSelf();
    ASSERT_EQ(dev()->draws.size(), 1u);
    const gpu::DrawRecord& d = dev()->draws[0];
    // The count stays within the 8190 triangles that a strip of 8192 indices can hold.
    EXPECT_EQ(d.primitive_count, 8189u);
    EXPECT_EQ(d.primitive_type, gpu::pt::triangle_strip);
    ASSERT_NE(d.state->pixel_shader, nullptr) << "the shared program";
    // No time has passed since the hit, so the spot is still 255 / 255 = 1. The fourth component
    // carries the overall alpha on the same scale.
    EXPECT_FLOAT_EQ(d.state->ps_const[0][2], 1.0f) << "the spot at 255";
    EXPECT_NEAR(d.state->ps_const[0][3], e.overall_alpha / 255.0f, 1e-6f);
    EXPECT_EQ(d.state->render[gpu::rs::dest_blend], gpu::blend::one) << "always additive";
    // The program must be unset again, or the next effect drawn would run through it.
    EXPECT_EQ(dev()->state().pixel_shader, nullptr) << "no program after the draw";
}

// A shell built again (a reload after a hit, from the same shape or another)
// is bit for bit the shell a new shield of that shape builds.
TEST_F(Shield, ARebuiltShellIsTheShellOfANewShield)
{
    struct Case {
        const char* what;
        float radius;
        Vector4 scale, offset;
        int around, pole;
    } cases[] = {
        {"default", 1000.0f, Vector4(1.0f, 1.0f, 1.0f), Vector4(), 64, 64},
        {"smaller", 10.0f, Vector4(1.0f, 1.0f, 1.0f), Vector4(), 64, 64},
        {"stretched", 10.0f, Vector4(1.0f, 2.0f, 0.5f), Vector4(), 64, 64},
        {"moved", 10.0f, Vector4(1.0f, 2.0f, 0.5f), Vector4(3.0f, -4.0f, 5.0f), 64, 64},
        {"coarse", 10.0f, Vector4(1.0f, 2.0f, 0.5f), Vector4(3.0f, -4.0f, 5.0f), 8, 12},
        {"zero", 0.0f, Vector4(1.0f, 1.0f, 1.0f), Vector4(), 8, 12},
        {"negative zero", -0.0f, Vector4(1.0f, 1.0f, 1.0f), Vector4(), 8, 12},
        {"not a number", NAN, Vector4(1.0f, 1.0f, 1.0f), Vector4(), 8, 12},
    };
    ShieldEffect reused(Vector4(), nullptr, EFFECT_BLEND_ADD, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShieldParams p;
        p.radius = c.radius;
        p.scale = c.scale;
        p.segments_around = c.around;
        p.segments_pole = c.pole;
        const ShieldEffect fresh(c.offset, &p, EFFECT_BLEND_ADD, nullptr);
        for (int pass = 0; pass < 2; ++pass) {  // a new shape, then the same one again
            // The hit writes colours into the old vertices; the rebuilt shell must not keep them.
            reused.AddHit(Vector4(1.0f, 0.0f, 0.0f), Vector4(), 0.5f, 0);
            // Shape and offset are set before LoadResources, since the rebuilt vertices depend on
            // both.
            reused.params = p;
            reused.anchor.SetOffset(c.offset);
            reused.LoadResources();
            ASSERT_EQ(reused.vertices.size(), fresh.vertices.size());
            // Bytes are compared because a float comparison would fail on equal NaNs and miss the
            // sign of a zero.
            EXPECT_EQ(std::memcmp(reused.vertices.data(), fresh.vertices.data(),
                                  fresh.vertices.size() * sizeof(FlareVertex)),
                      0);
            EXPECT_EQ(reused.indices, fresh.indices);
        }
    }
}

TEST_F(Shield, ThePulseStaysBelow255)
{
    read_ini("[ship.Shield.hull]\nAlphaStart=250\nAlphaRange=20\n\n[ship.Shield.low]\nAlphaStart=-30\nAlphaRange=10\n");
    ShieldEffect e(Vector4(), nullptr, EFFECT_BLEND_ADD, nullptr);
    EXPECT_EQ(e.ReadSettings("ship", "hull"), 0);
    // 250 + 20 would pass 255, so the range is cut until the top is 254.99. For the start of -30
    // the range becomes -30.01, and -30 - (-30.01) leaves the bottom at 0.01.
    EXPECT_NEAR(e.params.alpha_range, 4.99f, 1e-4f);
    EXPECT_EQ(e.ReadSettings("ship", "low"), 0);
    EXPECT_NEAR(e.params.alpha_range, -30.01f, 1e-4f);
    ShieldParams p = hit_values();
    ShieldEffect missing(Vector4(), &p, EFFECT_BLEND_ADD, nullptr);
    // A missing section returns -1 and also discards the creator's values: the pulse was off and
    // the radius 10 before the call.
    EXPECT_EQ(missing.ReadSettings("ship", "none"), -1);
    EXPECT_TRUE(missing.params.pulse) << "defaults on a missing section";
    EXPECT_FLOAT_EQ(missing.params.radius, 1000.0f);
}

TEST_F(Shield, TheSameTextureNameInAnyCaseIsNotReloaded)
{
    ShieldEffect e(Vector4(), nullptr, EFFECT_BLEND_ADD, "shock8.tga");
    e.texture_id = 7;  // stands for the loaded picture
    // The names differ only in case, so the call leaves both the id and the stored spelling alone.
    e.SetTexture("SHOCK8.TGA");
    EXPECT_EQ(e.texture_id, 7);
    EXPECT_EQ(e.texture_name, "shock8.tga");
    e.SetTexture("shock7.tga");
    EXPECT_EQ(e.texture_name, "shock7.tga");
    // The new name is stored even though its picture is not found.
    EXPECT_EQ(e.texture_id, -1) << "not in the test archive";
}

}  // namespace
