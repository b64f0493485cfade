// The light effect on the recording null device: the cone's shape and
// colours, the one renderer light it owns and follows, and its draw.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/effects/effectlist.h"
#include "engine/effects/light.h"
#include "host/gpu/device.h"
#include "tests/engine/effects/node_fixture.h"

namespace {

using Light = nodes::ClockedEffectTest;

// The straight distance in all three axes, so a width can be measured whichever way the cone lies
// in view space.
float distance(const FlareVertex& a, const FlareVertex& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// The half angle is 0.5235988 (30 degrees), so one unit along the cone is 2 * tan(30 degrees) =
// 1.1547 wide. Corners 0 and 1 share the tip, 2 is the far centre, and 3 and 4 are the far edges.
TEST_F(Light, TheDefaultConeIsAPointedVOfWidth1155ThatAddsNothing)
{
    renderer->LoadViewIdentity();
    // The light 10 units ahead, shining sideways.
    LightParams p;
    p.direction = Vector4(1.0f, 0.0f, 0.0f);
    // Only the cone is wanted here, so the effect is told not to create a renderer light.
    p.light = false;
    LightEffect e(Vector4(0.0f, 0.0f, 10.0f), &p, EFFECT_BLEND_ADD, nullptr);
    e.SubmitToBatch();
    EXPECT_EQ(distance(e.cone[0], e.cone[1]), 0.0f) << "the tip is a point";
    EXPECT_NEAR(distance(e.cone[3], e.cone[4]), 2.0f * std::tan(0.5235988f), 1e-4f);
    EXPECT_NEAR(distance(e.cone[3], e.cone[4]), 1.155f, 1e-3f);
    EXPECT_NEAR(e.cone[2].x, 1.0f, 1e-5f) << "the far centre one range along";
    EXPECT_EQ(e.cone[0].colour, 0x00FFFFFFu) << "alpha byte 0: nothing added";
    EXPECT_EQ(e.cone[3].colour, 0u);
    for (const FlareVertex& v : e.cone) EXPECT_FLOAT_EQ(v.v, 0.5f);
    dev()->draws.clear();
    e.RenderSelf();
    ASSERT_EQ(dev()->draws.size(), 1u);
    EXPECT_EQ(dev()->draws[0].primitive_count, 2u);
    // Two triangles meet along the line from the tip to the far centre, each with its own tip
    // vertex.
    EXPECT_EQ(dev()->draws[0].indices, (std::vector<uint16_t>{0, 2, 4, 1, 2, 3}));
    EXPECT_EQ(dev()->draws[0].state->render[gpu::rs::lighting], 0u);
}

TEST_F(Light, OneLightPerEffectFollowingItsAnchorAndGoneWithIt)
{
    const int before = renderer->GetLightCount();
    Matrix4 world;
    world.SetTranslation(Vector4(5.0f, 0.0f, 0.0f));
    LightParams p;
    p.range = 40.0f;
    p.colour = 0x80FF0000u;
    auto* e = new LightEffect(Vector4(0.0f, 1.0f, 0.0f), &p, EFFECT_BLEND_ADD, nullptr);
    e->anchor.AttachToMatrix(&world);
    // The constructor has already loaded the resources and made the light. Loading again must
    // reuse it, or the count would rise by two.
    e->LoadResources();
    EXPECT_EQ(renderer->GetLightCount(), before + 1) << "one light after two loads";
    ASSERT_GE(e->light_index, 0);
    int type = 0;
    float range = 0.0f, inner = 0.0f, outer = 0.0f;
    bool on = false;
    renderer->GetLightType(e->light_index, &type);
    renderer->GetLightRange(e->light_index, &range);
    renderer->GetLightCone(e->light_index, &inner, &outer);
    renderer->IsLightEnabled(e->light_index, &on);
    EXPECT_EQ(type, 2);
    EXPECT_FLOAT_EQ(range, 40.0f);
    // The inner cone is nine tenths of the full angle of 60 degrees: 0.9 * 1.0471976 = 0.9425
    // radians.
    EXPECT_NEAR(inner, 0.9f * 1.0471976f, 1e-5f);
    EXPECT_TRUE(on);
    // The anchor keeps the matrix's address, so world has to outlive the effect. UpdateTransform
    // picks up the move and SubmitToBatch passes it to the light: (-3, 0, 0) plus the effect's
    // offset (0, 1, 0) gives (-3, 1, 0).
    world.SetTranslation(Vector4(-3.0f, 0.0f, 0.0f));
    e->UpdateTransform();
    e->SubmitToBatch();
    Vector4 at;
    renderer->GetLightPosition(e->light_index, at);
    EXPECT_FLOAT_EQ(at.x, -3.0f);
    EXPECT_FLOAT_EQ(at.y, 1.0f);
    EffectList::Global().Add(e);
    // Removing the effect also deletes it and frees its light, so e is not used from here on.
    EffectList::Global().Remove(e);
    EXPECT_EQ(renderer->GetLightCount(), before) << "none after deletion";

    p.light = false;
    LightEffect sprite(Vector4(), &p, EFFECT_BLEND_ADD, nullptr);
    EXPECT_EQ(sprite.light_index, -1);
    EXPECT_EQ(renderer->GetLightCount(), before);
}

}  // namespace
