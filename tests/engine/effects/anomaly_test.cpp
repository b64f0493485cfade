// The anomaly effects on the recording null device: the ring levels fading
// at both ends, the depth of each type's funnel or tube, both faces drawn,
// the glow queue of viewport 0 and the black hole's second draw in other
// viewports, time standing still, the particle nodes, the scene's anomaly
// list and a device reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/effects/anomaly.h"
#include "engine/graphics/shadermanager.h"
#include "tests/engine/effects/node_fixture.h"

using namespace nodes;

namespace {

// The glow queue belongs to a singleton and holds plain pointers to effects, many of them locals
// of a test. Emptying it before and after each test keeps counts exact and leaves no pointer to a
// dead effect.
class Anomalies : public NodeTest {
protected:
    void SetUp() override
    {
        NodeTest::SetUp();
        ShaderManager::Instance()->glowAnomalies.clear();
    }
    void TearDown() override
    {
        ShaderManager::Instance()->glowAnomalies.clear();
        NodeTest::TearDown();
    }
    // The ring draws (24-byte vertices, 420 triangles) since the last clear.
    std::vector<gpu::DrawRecord> ring_draws()
    {
        std::vector<gpu::DrawRecord> out;
        // Seven rings of 36 points make 252 vertices, and six bands of 35 quads make 420
        // triangles. Matching both numbers leaves the particle draws out.
        for (const gpu::DrawRecord& d : dev()->draws)
            if (d.call == "draw_indexed_primitive" && d.primitive_count == 420 && d.num_vertices == 252) out.push_back(d);
        return out;
    }
    static std::vector<AnomalyVertex> vertices_of(const gpu::DrawRecord& d)
    {
        // A record with too few bytes leaves these vertices value-initialised, so a check for a
        // radius such as 1500 fails instead of reading past the data.
        std::vector<AnomalyVertex> v(ANOMALY_VERTICES);
        if (d.vertices.size() >= v.size() * sizeof(AnomalyVertex))
            std::memcpy(v.data(), d.vertices.data(), v.size() * sizeof(AnomalyVertex));
        return v;
    }
};

TEST_F(Anomalies, TheEndRingsAreClearAndTheThirdRingIsTheBrightest)
{
    AnomalyEffect hole(1, nullptr);
    std::vector<AnomalyVertex> v(ANOMALY_VERTICES);
    hole.BuildRings(v.data(), false);
    // One level per ring, from the mouth to the far end. The first point of a ring stands for the
    // whole ring.
    const uint32_t levels[ANOMALY_RINGS] = {0, 140, 242, 224, 140, 89, 0};
    for (int i = 0; i < ANOMALY_RINGS; ++i) {
        const uint32_t c = v[size_t(i * ANOMALY_RING_POINTS)].colour;
        EXPECT_EQ(c >> 24, levels[i]) << "ring " << i;
        EXPECT_EQ(c & 0xFF, levels[i]) << "grey as the alpha";
    }
    // Point 35 closes the ring on point 0.
    EXPECT_NEAR(v[35].x, v[0].x, 1e-2f);
    EXPECT_NEAR(v[35].y, v[0].y, 1e-2f);
}

TEST_F(Anomalies, EachTypeRecedesToItsOwnDepth)
{
    struct Case {
        int type;
        float last_z;
        float first_x;  // ring 0, point 0
    };
    // Type 2 recedes towards +z and the others towards -z, so the sign matters as much as the
    // depth.
    for (const Case c : {Case{1, -1200.0f, 1500.0f}, Case{2, 1200.0f, 1500.0f}, Case{3, -120.0f, 1500.0f}}) {
        AnomalyEffect effect(c.type, nullptr);
        std::vector<AnomalyVertex> v(ANOMALY_VERTICES);
        effect.BuildRings(v.data(), false);
        EXPECT_EQ(v[0].z, 0.0f) << "type " << c.type;
        // Ring 6 is the last one and starts at vertex 6 x 36 = 216.
        EXPECT_EQ(v[size_t(6 * ANOMALY_RING_POINTS)].z, c.last_z) << "type " << c.type;
        EXPECT_NEAR(v[0].x, c.first_x, 1e-2f) << "type " << c.type;
    }
    AnomalyEffect hole(1, nullptr);
    std::vector<AnomalyVertex> glow(ANOMALY_VERTICES);
    hole.BuildRings(glow.data(), true);
    EXPECT_NEAR(glow[0].x, 2500.0f, 1e-2f) << "the glow variant is wider";
}

TEST_F(Anomalies, TheBandsJoinNeighbouringRings)
{
    std::vector<uint16_t> idx(ANOMALY_DRAWN_INDICES);
    AnomalyEffect::BuildIndices(idx.data());
    // The first quad: points 0 and 1 of ring 0 with their neighbours 36 and 37 on ring 1, split
    // along the diagonal from 0 to 37.
    const uint16_t first[6] = {0, 1, 37, 37, 36, 0};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(idx[size_t(k)], first[k]);
    // Each quad ends on the vertex it began with. The last begins at ring 5, point 34, which is
    // vertex 214.
    EXPECT_EQ(idx.back(), 5 * 36 + 34);
    // The highest index is the closing point of the last ring, so each ring is reached and none is
    // overrun.
    EXPECT_EQ(*std::max_element(idx.begin(), idx.end()), ANOMALY_VERTICES - 1);
}

TEST_F(Anomalies, InViewportZeroTheEffectIsQueuedForTheGlowPassAndDrawnOnceBothFaces)
{
    AnomalyEffect hole(1, nullptr);
    // Emptied after construction, so only what Draw itself records is counted.
    dev()->draws.clear();
    hole.Draw(false);
    const std::vector<gpu::DrawRecord> draws = ring_draws();
    ASSERT_EQ(draws.size(), 2u) << "both faces";
    EXPECT_EQ(draws[0].state->render[gpu::rs::cull_mode], gpu::cull::cw);
    EXPECT_EQ(draws[1].state->render[gpu::rs::cull_mode], gpu::cull::ccw);
    EXPECT_EQ(draws[0].state->stage[0][gpu::tss::alpha_op], gpu::top::select_arg2) << "the rings' alpha";
    EXPECT_EQ(draws[0].state->stage[0][gpu::tss::color_op], gpu::top::select_arg1) << "the picture's colour";
    EXPECT_NEAR(vertices_of(draws[0])[0].x, 1500.0f, 1e-2f);
    // The queue must hold this very object, not a copy, and only once.
    ASSERT_EQ(ShaderManager::Instance()->glowAnomalies.size(), 1u);
    EXPECT_EQ(ShaderManager::Instance()->glowAnomalies.front(), &hole);
    ASSERT_NE(hole.glow_node, nullptr) << "the black hole's particles";
    EXPECT_EQ(hole.glow_node->item_count, 1000);
}

TEST_F(Anomalies, ABlackHoleInAnotherViewportIsDrawnAgainAsItsGlowVariant)
{
    AnomalyEffect hole(1, nullptr);
    renderer->current_viewport = 2;
    dev()->draws.clear();
    hole.Draw(false);
    // Put back before the first ASSERT, which would otherwise leave the test with viewport 2 still
    // set.
    renderer->current_viewport = 0;
    const std::vector<gpu::DrawRecord> draws = ring_draws();
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_NEAR(vertices_of(draws[0])[0].x, 1500.0f, 1e-2f);
    // Each variant takes two draws, one per face, so record 2 is the first of the glow variant.
    EXPECT_NEAR(vertices_of(draws[2])[0].x, 2500.0f, 1e-2f);
    EXPECT_TRUE(ShaderManager::Instance()->glowAnomalies.empty());

    AnomalyEffect flux(3, nullptr);
    renderer->current_viewport = 2;
    dev()->draws.clear();
    flux.Draw(false);
    renderer->current_viewport = 0;
    EXPECT_EQ(ring_draws().size(), 2u) << "only the black hole has a glow variant";
}

TEST_F(Anomalies, WithoutTimePassingNothingMoves)
{
    AnomalyEffect flux(3, nullptr);
    flux.Draw(false);
    ASSERT_NE(flux.glow_node, nullptr);
    EXPECT_EQ(flux.glow_node->item_count, 500) << "the halo";
    const float elapsed = flux.elapsed;
    RenderNodeItem& it = flux.glow_node->items[7];
    // Set by hand to a known value, so the amounts lost later can be worked out exactly.
    it.life = 2.0f;
    const float z = it.position.z;
    flux.Draw(false);
    // Compared exactly: without a clock step the second draw must add nothing at all, not merely
    // little.
    EXPECT_EQ(flux.elapsed, elapsed);
    EXPECT_EQ(it.position.z, z);
    EXPECT_EQ(it.life, 2.0f);
    clock_now() += 100;
    flux.Draw(false);
    EXPECT_NEAR(flux.elapsed, elapsed + 0.1f, 1e-4f);
    // 100 ms is 0.1 s, four times that is 0.4, and 2.0 - 0.4 leaves 1.6. At 450 a second the
    // particle drops 450 x 0.4 = 180 over the same step.
    EXPECT_NEAR(it.life, 1.6f, 1e-4f) << "the halo runs four times faster";
    EXPECT_NEAR(it.position.z, z - 450.0f * 0.4f, 1e-2f);
}

TEST_F(Anomalies, TheSceneListsEveryEffectAndADeletedOneLeavesTheGlowQueue)
{
    EffectScene* scene = EffectScene::Instance();
    // Made with new because the moment of deletion is what is being tested.
    auto* a = new AnomalyEffect(2, nullptr);
    auto* b = new AnomalyEffect(3, nullptr);
    ASSERT_EQ(scene->anomalies.size(), 2u);
    a->Draw(false);
    delete a;
    EXPECT_EQ(scene->anomalies.size(), 1u);
    EXPECT_EQ(scene->anomalies[0], b);
    // Only the first effect was drawn and so queued. Its destructor has to take it out, or the
    // glow pass would follow a dangling pointer.
    EXPECT_TRUE(ShaderManager::Instance()->glowAnomalies.empty());
    delete b;
    EXPECT_TRUE(scene->anomalies.empty());
}

TEST_F(Anomalies, AfterADeviceResetTheEffectDrawsAgain)
{
    AnomalyEffect hole(1, nullptr);
    hole.Draw(false);
    EffectScene* scene = EffectScene::Instance();
    // The release has to reach both the effect's own ring buffer and the buffers of its particle
    // node.
    scene->ReleaseNodeBuffers();
    EXPECT_EQ(hole.vertex_buffer, nullptr);
    EXPECT_EQ(hole.glow_node->vertex_buffer[0], nullptr);
    scene->RestoreNodeBuffers();
    EXPECT_NE(hole.vertex_buffer, nullptr);
    dev()->draws.clear();
    hole.Draw(false);
    EXPECT_EQ(ring_draws().size(), 2u);
    // Released again, this time without a restore, so that Draw has to make the buffers itself.
    scene->ReleaseNodeBuffers();
    dev()->draws.clear();
    hole.Draw(false);
    EXPECT_EQ(ring_draws().size(), 2u) << "missing buffers are made again at the draw";
}

TEST_F(Anomalies, TheBlackHolesParticlesSpiralInAndFallAway)
{
    AnomalyGlowNode node;
    RenderNodeItem& it = node.items[0];
    it.life = 2.0f;
    // With 0 here the particle lies on the x axis, so its x equals the full radius.
    it.velocity.x = 0.0f;
    // A step of zero time places the particle without using up any of its life.
    node.Update(0.0f);
    // Life 2 of 4 is a half, its square 0.25, and the radius 625.
    EXPECT_NEAR(it.position.x, 0.25f * 2500.0f, 1e-2f) << "radius (life / max life) squared x 2500";
    EXPECT_NEAR(it.position.z, -1000.0f, 1e-2f);
    node.ItemColour(0);
    EXPECT_EQ(it.colour >> 24, 64u) << "half-way through its life";
    EXPECT_EQ(it.colour & 0xFFFFFFu, 0u);
    // Full life is the moment of birth: alpha is 0 there, so particles fade in instead of popping
    // up.
    it.life = 4.0f;
    node.ItemColour(0);
    EXPECT_EQ(it.colour, 0x00FFFF7Fu) << "born white-yellow and clear";
}

}  // namespace
