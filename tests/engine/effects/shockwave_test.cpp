// The shock waves on the recording null device: lifetimes and radii of the
// defaults on the multimedia clock, vertex and index counts, the ring in the
// anchor's x-z plane, the texture coordinates without ScrollFX, counts
// clamped and rebuilt from the settings, and the draw.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/effects/effectlist.h"
#include "engine/effects/shockwave.h"
#include "host/gpu/device.h"
#include "tests/engine/effects/effect_fixture.h"
#include "tests/engine/effects/node_fixture.h"

using efx::read_ini;

namespace {

// Runs the flat ring and the sphere through their whole lives and checks the geometry they build.
// The lifetime tests leave the effect to the global list, which drops it once it has faded. The
// geometry tests keep it on the stack and call SubmitToBatch, after which the vertices and indices
// fit the current parameters. RenderSelf then turns them into the recorded draw, so it comes last.
class ShockWave : public nodes::ClockedEffectTest {
};

TEST_F(ShockWave, DefaultRingFadesItsInnerEdgeAt2sAndEndsAt255s)
{
    auto* e = new ShockWaveEffect(Vector4(), nullptr, EFFECT_BLEND_ADD, nullptr);
    EffectList::Global().Add(e);
    // The first update only starts the clock; the 2 s are counted from here.
    EffectList::Global().UpdateAll();
    for (int t = 0; t < 2000; t += 10) {
        advance(10);
        EffectList::Global().UpdateAll();
    }
    // The inner edge starts at alpha 200 and the outer at 255. Losing 100 a second, they stand at
    // 0 and 55 after 2 s, and the outer edge ends at 2.55 s.
    EXPECT_NEAR(e->params.inner_alpha, 0.0f, 1e-3f);
    EXPECT_GT(e->params.outer_alpha, 50.0f);
    float outer = 0.0f, inner = 0.0f;
    int t = 2000;
    // The loop ends when the list lets the effect go. The radii are copied before each step,
    // because e must not be read after that.
    while (EffectList::Global().Contains(e)) {
        outer = e->params.outer_radius;
        inner = e->params.inner_radius;
        advance(10);
        t += 10;
        EffectList::Global().UpdateAll();
    }
    EXPECT_NEAR(t, 2550, 10);
    // At 10 and 5 units a second, 2.55 s give 25.5 and 12.75. The tolerance covers the last step,
    // which the copies miss.
    EXPECT_NEAR(outer, 25.5f, 0.15f);
    EXPECT_NEAR(inner, 12.75f, 0.1f);
}

TEST_F(ShockWave, DefaultSphereLives255sToARadiusOf265)
{
    auto* e = new ShockWave3DEffect(Vector4(), nullptr, EFFECT_BLEND_ADD, nullptr);
    EffectList::Global().Add(e);
    float radius = 0.0f;
    EffectList::Global().UpdateAll();
    int t = 0;
    while (EffectList::Global().Contains(e)) {
        radius = e->params.radius;
        advance(10);
        t += 10;
        EffectList::Global().UpdateAll();
    }
    EXPECT_NEAR(t, 2550, 10);
    // The radius was read one 10 ms step before the end; the added 0.1 is the growth in that step.
    EXPECT_NEAR(radius + 0.1f, 26.5f, 0.15f);
}

TEST_F(ShockWave, CountsAreClampedAndGiveTheStripSizes)
{
    struct Case {
        int segments, vertices, indices;
    } ring[] = {{32, 66, 66}, {0, 8, 8}, {-5, 8, 8}, {1000, 258, 258}};
    for (const Case& c : ring) {
        SCOPED_TRACE(c.segments);
        ShockWaveParams p;
        p.segments = c.segments;
        ShockWaveEffect e(Vector4(), &p, EFFECT_BLEND_ADD, nullptr);
        e.SubmitToBatch();
        EXPECT_EQ(int(e.vertices.size()), c.vertices);
        EXPECT_EQ(int(e.indices.size()), c.indices);
    }
    struct Case3 {
        int nu, nv, vertices, indices;
    } sphere[] = {{32, 32, 1089, 2048}, {0, 2, 16, 18}, {500, 500, 129 * 129, 2 * 128 * 128}};
    for (const Case3& c : sphere) {
        SCOPED_TRACE(c.nu);
        ShockWave3DParams p;
        p.u_segments = c.nu;
        p.v_segments = c.nv;
        ShockWave3DEffect e(Vector4(), &p, EFFECT_BLEND_ADD, nullptr);
        e.SubmitToBatch();
        EXPECT_EQ(int(e.vertices.size()), c.vertices);
        EXPECT_EQ(int(e.indices.size()), c.indices);
        // At the upper limit there are 16641 vertices, still within reach of a 16-bit index.
        for (uint16_t i : e.indices) ASSERT_LT(i, e.vertices.size());
    }
}

TEST_F(ShockWave, TheRingLiesInTheAnchorsXzPlaneAndIsDrawnAsOneStrip)
{
    Matrix4 world;
    world.RotateX(90.0f);  // the anchor's z axis turned
    world.SetTranslation(Vector4(0.0f, 0.0f, 50.0f));
    ShockWaveParams p;
    p.outer_radius = 10.0f;
    p.inner_radius = 5.0f;
    ShockWaveEffect e(Vector4(), &p, EFFECT_BLEND_ADD, nullptr);
    e.anchor.AttachToMatrix(&world);
    e.SubmitToBatch();
    Vector4 y_axis;
    Matrix4 r = world;
    // The translation is removed so that the transformed y axis is a pure direction, the ring's
    // normal. A point in the ring's plane then has a dot product of 0 with it.
    r.ClearTranslation();
    r.TransformPoint(y_axis, Vector4(0.0f, 1.0f, 0.0f));
    for (int i = 0; i < 66; ++i) {
        const ShockVertex& v = e.vertices[size_t(i)];
        const Vector4 d(v.x, v.y, v.z - 50.0f);
        // Vertices 0 to 32 form the outer circle and 33 to 65 the inner one. Each has 33 for 32
        // segments, as the last closes the circle.
        EXPECT_NEAR(d.Length(), i <= 32 ? 10.0f : 5.0f, 1e-3f);
        EXPECT_NEAR(d.Dot(y_axis), 0.0f, 1e-3f) << "off the plane at " << i;
    }
    EXPECT_EQ(e.vertices[0].colour >> 24, 255u);
    EXPECT_EQ(e.vertices[33].colour >> 24, 200u);
    EXPECT_FLOAT_EQ(e.vertices[33].v1, 1.0f);
    // The strip zigzags between the circles, so outer vertex 0 is followed by inner vertex 33.
    EXPECT_EQ(e.indices[1], 33);
    dev()->draws.clear();
    e.RenderSelf();
    ASSERT_EQ(dev()->draws.size(), 1u);
    // A strip of 66 indices makes 66 - 2 = 64 triangles.
    EXPECT_EQ(dev()->draws[0].primitive_count, 64u);
    EXPECT_EQ(dev()->draws[0].primitive_type, gpu::pt::triangle_strip);
}

TEST_F(ShockWave, WithoutScrollFxTheTextureStartsAsOneTexelAndSpreads)
{
    ShockWave3DParams p;
    p.scroll_fx = false;
    ShockWave3DEffect e(Vector4(), &p, EFFECT_BLEND_ADD, nullptr);
    e.Update();
    e.SubmitToBatch();
    for (const ShockVertex& v : e.vertices) {
        ASSERT_FLOAT_EQ(v.u1, 0.0f);
        ASSERT_FLOAT_EQ(v.v1, 0.0f);
    }
    advance(500);
    e.Update();
    e.SubmitToBatch();
    float spread = 0.0f;
    // Coordinates may run either way from 0, so the largest magnitude is taken. It grows by 1 a
    // second, which makes 0.5 after 500 ms.
    for (const ShockVertex& v : e.vertices) spread = std::max(spread, std::fabs(v.u1));
    EXPECT_NEAR(spread, 0.5f, 0.01f);
}

TEST_F(ShockWave, SettingsRebuildWithNewCountsAndAMissingSectionKeepsDefaults)
{
    read_ini("[ship.ShockWave.ring]\nNRSegments=8\nOuterAlpha=100\n\n[ship.ShockWave3D.ball]\nnrUSegs=4\nnrVSegs=4\n"
             "SecondTexture=missing.tga\n");
    ShockWaveEffect ring(Vector4(), nullptr, EFFECT_BLEND_ADD, nullptr);
    ring.SubmitToBatch();
    EXPECT_EQ(ring.vertices.size(), 66u);
    EXPECT_EQ(ring.ReadSettings("ship", "ring"), 0);
    // The new count of 8 shows in the vertices after another SubmitToBatch: 2 * (8 + 1) = 18.
    ring.SubmitToBatch();
    EXPECT_EQ(ring.vertices.size(), 18u);
    EXPECT_FLOAT_EQ(ring.params.outer_alpha, 100.0f);
    // The missing section puts back the default of 32 segments, not the 8 read before.
    EXPECT_EQ(ring.ReadSettings("ship", "none"), -1);
    EXPECT_EQ(ring.params.segments, 32);

    ShockWave3DEffect ball(Vector4(), nullptr, EFFECT_BLEND_ADD, nullptr);
    ASSERT_EQ(ball.ReadSettings("ship", "ball"), 0);
    EXPECT_EQ(ball.second_texture_id, -1) << "a missing second picture";
    ball.SubmitToBatch();
    // Four segments each way give 5 * 5 vertices.
    EXPECT_EQ(ball.vertices.size(), 25u);
    dev()->draws.clear();
    ball.RenderSelf();
    ASSERT_EQ(dev()->draws.size(), 1u) << "drawn with the first texture alone";
    EXPECT_EQ(dev()->draws[0].state->render[gpu::rs::cull_mode], gpu::cull::ccw);

    // Round trip through the writer.
    EffectIniTree::Clear();
    // 12 is neither the default nor the value read earlier, and the settings were just cleared, so
    // it can only come back through the writer.
    ring.params.segments = 12;
    EXPECT_EQ(ring.WriteSettings("ship", "ring"), 0);
    ShockWaveEffect back(Vector4(), nullptr, EFFECT_BLEND_ADD, nullptr);
    EXPECT_EQ(back.ReadSettings("ship", "ring"), 0);
    EXPECT_EQ(back.params.segments, 12);
}

}  // namespace
