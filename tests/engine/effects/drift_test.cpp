// The drift effect on the recording null device with a clock moved by hand:
// life and birth spacing, placement and re-placement around the eye, the
// stretched quads, a base velocity without a vertical part, suspending and
// the draw with the anchor's matrix as the view.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/effects/drift.h"
#include "engine/effects/effectlist.h"
#include "tests/engine/effects/node_fixture.h"

namespace {

class Drift : public nodes::ListedEffectTest {
protected:
    static float distance(const Vector4& a, const Vector4& b)
    {
        const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    static float length(const Vector4& a, const Vector4& b) { return distance(a, b); }
};

TEST_F(Drift, DefaultsLiveFiftyOneSecondsAndAreBornHalfASecondApart)
{
    DriftEffect e(100, Vector4(), nullptr, EFFECT_BLEND_ADD, nullptr);
    EXPECT_FLOAT_EQ(e.params.FallTime() + e.params.extra_life, 51.0f);
    EXPECT_FLOAT_EQ(e.emission_spacing, 0.5f);
    const float t0 = now_s();
    ASSERT_TRUE(e.Update());
    EXPECT_NEAR(e.particles[7].birth_time, t0 + 3.5f, 1e-4f);
    EXPECT_EQ(e.LiveCount(), 1);

    // A sphere too wide to leave: particles are re-placed only when too old.
    DriftParams wide;
    wide.radius = 10000.0f;
    DriftEffect w(100, Vector4(), &wide, EFFECT_BLEND_ADD, nullptr);
    w.Update();
    advance(50000);
    w.Update();
    EXPECT_FLOAT_EQ(w.particles[0].birth_time, t0) << "50 s old: it drifts on";
    advance(1500);
    w.Update();
    EXPECT_FLOAT_EQ(w.particles[0].birth_time, now_s()) << "past 51 s: re-placed";
    EXPECT_NEAR(w.particles[0].position.Length(), 10000.0f, 1.0f);
}

TEST_F(Drift, FirstPlacementsLieWithinTheRadiusAndReplacementsOnIt)
{
    Matrix4 view;
    view.SetTranslation(Vector4(-10.0f, -20.0f, -30.0f));  // the eye at (10, 20, 30)
    DriftParams p;
    p.radius = 25.0f;
    DriftEffect e(200, Vector4(), &p, EFFECT_BLEND_ADD, nullptr);
    e.anchor.AttachToMatrix(&view);
    const Vector4 eye = e.Eye();
    EXPECT_FLOAT_EQ(eye.x, 10.0f);
    EXPECT_FLOAT_EQ(eye.z, 30.0f);
    e.Update();
    float farthest = 0.0f, nearest = 1e9f;
    for (const Particle& q : e.particles) {
        farthest = std::max(farthest, distance(q.start, eye));
        nearest = std::min(nearest, distance(q.start, eye));
    }
    EXPECT_LE(farthest, 25.0f + 1e-3f);
    EXPECT_LT(nearest, 12.0f) << "spread through the sphere, not only on its shell";

    // The eye jumps 200 units: every particle that is due is too far and is
    // re-placed on the sphere around the new eye, whatever its age.
    view.SetTranslation(Vector4(-210.0f, -20.0f, -30.0f));
    e.anchor.Update();
    advance(100);
    e.Update();
    int replaced = 0;
    for (const Particle& q : e.particles) {
        if (q.birth_time > now_s()) continue;
        ++replaced;
        EXPECT_FLOAT_EQ(q.birth_time, now_s());
        EXPECT_NEAR(distance(q.position, e.Eye()), 25.0f, 1e-2f);
    }
    EXPECT_GE(replaced, 1);
}

TEST_F(Drift, WithoutAFallTheLifeStaysFinite)
{
    struct Case {
        Vector4 velocity;
        float fall_time;
    } cases[] = {
        {Vector4(1.0f, -2.0f, 0.5f), 50.0f},
        {Vector4(0.0f, 4.0f, 0.0f), 25.0f},
        {Vector4(3.0f, 0.0f, 4.0f), 20.0f},  // no vertical part: the whole speed
        {Vector4(0.0f, 0.0f, 0.0f), 100.0f},  // no speed: one unit a second
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fall_time);
        DriftParams p;
        p.base_velocity = c.velocity;
        DriftEffect e(10, Vector4(), &p, EFFECT_BLEND_ADD, nullptr);
        EXPECT_FLOAT_EQ(p.FallTime(), c.fall_time);
        EXPECT_FLOAT_EQ(e.emission_spacing, c.fall_time / 10.0f);
        e.Update();
        advance(uint32_t(c.fall_time * 1000.0f));
        e.Update();
        for (const Particle& q : e.particles) {
            EXPECT_TRUE(std::isfinite(q.birth_time));
            EXPECT_TRUE(std::isfinite(q.position.x));
        }
        EXPECT_GE(e.LiveCount(), 9);
    }
}

TEST_F(Drift, QuadsStretchAlongTheDriftAsTheViewerSeesIt)
{
    struct Case {
        Vector4 velocity;
        float stretch;
        float along_x, along_y;  // the long side's direction on the screen
    } cases[] = {
        {Vector4(0.0f, -2.0f, 0.0f), 2.0f, 0.0f, 1.0f},
        {Vector4(3.0f, 0.0f, 0.0f), 2.0f, 1.0f, 0.0f},
        {Vector4(1.0f, 1.0f, 5.0f), 4.0f, 0.7071f, 0.7071f},
        {Vector4(0.0f, -2.0f, 0.0f), 1.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stretch);
        SCOPED_TRACE(c.velocity.x);
        DriftParams p;
        p.base_velocity = c.velocity;
        p.stretch = c.stretch;
        p.min_size = p.max_size = 4.0f;
        DriftEffect e(1, Vector4(), &p, EFFECT_BLEND_ADD, nullptr);
        e.Update();
        e.BuildQuads();
        const ParticleQuad& q = e.quads[0];
        // Corners 1 -> 2 run along the quad's long axis, 0 -> 1 across it.
        const float side_long = length(q.corners[2], q.corners[1]);
        const float side_short = length(q.corners[1], q.corners[0]);
        EXPECT_NEAR(side_long, 1.0f * c.stretch, 1e-3f) << "size 4 x 0.25, times the stretch";
        EXPECT_NEAR(side_short, 1.0f / c.stretch, 1e-3f);
        const float dx = (q.corners[2].x - q.corners[1].x) / side_long;
        const float dy = (q.corners[2].y - q.corners[1].y) / side_long;
        EXPECT_NEAR(std::fabs(dx), c.along_x, 1e-3f);
        EXPECT_NEAR(std::fabs(dy), c.along_y, 1e-3f);
        EXPECT_NEAR(q.corners[2].z, q.corners[1].z, 1e-4f) << "facing the viewer";
    }
}

TEST_F(Drift, SuspendedItFreezesAndIsNotDrawn)
{
    Matrix4 view;
    auto* e = new DriftEffect(20, Vector4(), nullptr, EFFECT_BLEND_ADD, nullptr);
    e->anchor.AttachToMatrix(&view);
    EffectList& list = EffectList::Global();
    list.Add(e);
    list.RunFramePasses();
    advance(100);
    e->Suspend();
    const Vector4 before = e->particles[0].position;
    forget();
    advance(2000);
    list.RunFramePasses();
    EXPECT_TRUE(list.Contains(e));
    EXPECT_FLOAT_EQ(e->particles[0].position.y, before.y);
    EXPECT_EQ(count("draw_indexed_primitive"), 0);
    e->Resume();
    list.RunFramePasses();
    EXPECT_NE(e->particles[0].position.y, before.y);
    EXPECT_EQ(count("draw_indexed_primitive"), 1) << "the particles due, through the ring";
    EXPECT_EQ(list.Batches().size(), 0u) << "not batched";
}

}  // namespace
