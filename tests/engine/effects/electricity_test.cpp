// The electric arc and the lightning bolt on the recording null device: the
// fade per frame, the tree's shapes, the ribbons, the buffer guards, the
// bolt's growth to the floor, its lifetime and its additive draw.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/effects/effectlist.h"
#include "engine/effects/electricity.h"
#include "engine/effects/lightning.h"
#include "engine/effects/sparks.h"
#include "host/gpu/device.h"
#include "host/win/crand.h"
#include "tests/engine/effects/effect_fixture.h"
#include "tests/engine/effects/node_fixture.h"

using efx::read_ini;

namespace {

// Tests that run arcs and bolts in two ways: some go to the global effect list and live through
// RunFramePasses, others sit on the stack and have SubmitToBatch, which builds the node tree and
// its ribbons, and RenderSelf called by hand in that order. The null device records the draws, and
// the tests read them back along with the tree. The list, the C random generator and the device
// records are shared state, so the set-up starts the first two afresh and the tests clear the
// records before they count.
class Strands : public nodes::ClockedEffectTest {
protected:
    void SetUp() override
    {
        ClockedEffectTest::SetUp();
        EffectList::Global().Init();
        // A fixed seed makes the random displacements the same on each run, so the tests that look
        // at node positions can be repeated.
        crt_srand(7);
    }
    void TearDown() override
    {
        // Runs before the base class tears down, so the effect list is reset while what the base
        // set up still stands.
        EffectList::Global().Init();
        ClockedEffectTest::TearDown();
    }
    static ElectricityParams arc_to(const Vector4& end)
    {
        ElectricityParams p;
        p.end_point = end;
        return p;
    }
    // The vertices of the last recorded draw.
    std::vector<FlareVertex> drawn()
    {
        // Without a draw the result is empty. If the record holds fewer bytes than num_vertices
        // needs, the vertices keep their initial values instead of being read past the end.
        std::vector<FlareVertex> out;
        if (dev()->draws.empty()) return out;
        const gpu::DrawRecord& d = dev()->draws.back();
        out.resize(d.num_vertices);
        if (d.vertices.size() >= out.size() * sizeof(FlareVertex))
            std::memcpy(out.data(), d.vertices.data(), out.size() * sizeof(FlareVertex));
        return out;
    }
    // Visits a parent before its children, with depth 0 at the root. The bolt test passes its own
    // root here, so the two node types have to stay interchangeable.
    static void each_node(const ElectricityNode& n, const std::function<void(const ElectricityNode&, int)>& f,
                          int depth = 0)
    {
        f(n, depth);
        for (const auto& c : n.children) each_node(*c, f, depth + 1);
    }
};

TEST_F(Strands, ADefaultArcIsDrawnForOneFrameAtAlpha105)
{
    const ElectricityParams p = arc_to(Vector4(0.0f, 10.0f, 0.0f));
    auto* e = new ElectricityEffect(Vector4(), &p, EFFECT_BLEND_ADD, nullptr);
    EffectList::Global().Add(e);
    dev()->draws.clear();
    EffectList::Global().RunFramePasses();
    ASSERT_EQ(dev()->draws.size(), 1u);
    const std::vector<FlareVertex> v = drawn();
    ASSERT_FALSE(v.empty());
    // 0x69 is 105, which fits an alpha of 255 less one step of 150. A second step would take it
    // below zero, so the next pass removes the effect.
    EXPECT_EQ(v[0].colour, 0x69FFFFFFu) << "alpha 105";
    EffectList::Global().RunFramePasses();
    EXPECT_EQ(EffectList::Global().Count(), 0);
}

TEST_F(Strands, AnArcOfTheElectricalStepLasts12To25Frames)
{
    struct Case {
        float speed;
        // The counts fit an alpha that starts at 255, loses the step before each draw and ends at
        // zero. A step of 10 leaves 5 after 25 frames, and 20 leaves 15 after 12. A step of 15
        // leaves 15 after 16 and reaches exactly 0 at the 17th, which is no longer drawn.
        int frames;
    } cases[] = {{10.0f, 25}, {20.0f, 12}, {15.0f, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        ElectricityParams p = arc_to(Vector4(0.0f, 10.0f, 0.0f));
        p.alpha_speed = c.speed;
        EffectList::Global().Add(new ElectricityEffect(Vector4(), &p, EFFECT_BLEND_ADD, nullptr));
        dev()->draws.clear();
        // The bound of 40 lies above the longest expected life, so an arc that failed to end gives
        // a wrong count and not an endless loop.
        for (int f = 0; f < 40 && EffectList::Global().Count() > 0; ++f) EffectList::Global().RunFramePasses();
        EXPECT_EQ(int(dev()->draws.size()), c.frames);
    }
}

TEST_F(Strands, TreeShapesOfTheMainStrandAndItsBranches)
{
    // No inner nodes: one straight segment from the start to the end point.
    ElectricityParams p = arc_to(Vector4(0.0f, 10.0f, 0.0f));
    p.main_subdivs = 0;
    ElectricityEffect straight(Vector4(1.0f, 0.0f, 0.0f), &p, EFFECT_BLEND_ADD, nullptr);
    straight.SubmitToBatch();
    ASSERT_NE(straight.root, nullptr);
    ASSERT_EQ(straight.root->children.size(), 1u);
    EXPECT_EQ(straight.root->children[0].get(), straight.end_node);
    EXPECT_FLOAT_EQ(straight.root->position.x, 1.0f);
    EXPECT_EQ(straight.ribbons.vertex_count, 4);
    EXPECT_EQ(straight.ribbons.index_count, 6);

    // No side branches: a single chain of MainSubDivs + 2 nodes.
    p.main_subdivs = 8;
    p.max_tree_depth = 0;
    ElectricityEffect chain(Vector4(), &p, EFFECT_BLEND_ADD, nullptr);
    chain.SubmitToBatch();
    int nodes = 0;
    each_node(*chain.root, [&](const ElectricityNode& n, int) {
        ++nodes;
        EXPECT_LE(n.children.size(), 1u);
    });
    EXPECT_EQ(nodes, 10);
    // Ten nodes are joined by nine segments, and each segment is a quad of four vertices: 9 * 4 =
    // 36.
    EXPECT_EQ(chain.ribbons.vertex_count, 36);
    EXPECT_FLOAT_EQ(chain.end_node->position.y, 10.0f) << "the end is not displaced";

    // With branches every displaced main node lies Spread from its point
    // on the strand, on either side in z (the direction covers the sphere).
    p.max_tree_depth = 10;
    p.spread = 2.0f;
    // 200 inner nodes cut the strand into 201 equal parts, hence the divisor below: node 1 belongs
    // at y 10/201 and node 200 at 2000/201. So many samples also make it practically certain that
    // both sides in z occur.
    p.main_subdivs = 200;
    ElectricityEffect full(Vector4(), &p, EFFECT_BLEND_ADD, nullptr);
    full.SubmitToBatch();
    const ElectricityNode* n = full.root.get();
    int k = 0, below = 0, above = 0;
    while (n != full.end_node) {
        n = n->children.back().get();  // the main strand continues last
        // The end node is left out of the measuring because it keeps its place, so its distance
        // from the strand would be 0 and not Spread.
        if (n == full.end_node) break;
        ++k;
        const Vector4 on_strand(0.0f, 10.0f * float(k) / 201.0f, 0.0f);
        Vector4 d;
        // Sub writes its result to the first argument: d becomes rest minus the point on the
        // strand.
        n->rest.Sub(d, on_strand);
        EXPECT_NEAR(d.Length(), 2.0f, 1e-3f);
        (d.z < 0.0f ? below : above) += 1;
    }
    EXPECT_EQ(k, 200);
    EXPECT_GT(below, 0);
    EXPECT_GT(above, 0);
    // A node other than the root brings one quad, so vertex_count / 4 + 1 is the number of nodes.
    // The straight arc above would give 4 / 4 + 1 = 2 nodes and a live count of 3.
    EXPECT_EQ(full.live_count, 1 + full.ribbons.vertex_count / 4 + 1) << "alive plus the nodes";
}

TEST_F(Strands, ASegmentAlongZHasNoRibbonAndNoNaN)
{
    ElectricityParams p = arc_to(Vector4(0.0f, 0.0f, 10.0f));
    // One segment with no extent in x or y gives no sideways direction in that plane, and dividing
    // by its zero length would produce NaN. The four vertices are still written, so the counts
    // stay regular while the quad has no width in x.
    p.main_subdivs = 0;
    ElectricityEffect e(Vector4(), &p, EFFECT_BLEND_ADD, nullptr);
    e.SubmitToBatch();
    dev()->draws.clear();
    e.RenderSelf();
    const std::vector<FlareVertex> v = drawn();
    ASSERT_EQ(v.size(), 4u);
    for (const FlareVertex& x : v) {
        EXPECT_FALSE(std::isnan(x.x) || std::isnan(x.y));
        EXPECT_FLOAT_EQ(x.x, 0.0f);
    }
}

TEST_F(Strands, ABufferThatCannotBeMadeSkipsTheDrawAndAResetMakesItAgain)
{
    const ElectricityParams p = arc_to(Vector4(0.0f, 10.0f, 0.0f));
    ElectricityEffect e(Vector4(), &p, EFFECT_BLEND_ADD, nullptr);
    // The arc is submitted three times below, and with the default step it would be gone after its
    // first frame.
    e.params.alpha_speed = 1.0f;
    dev()->script().fail_next("create_vertex_buffer", gpu::err_out_of_video_memory);
    e.SubmitToBatch();
    dev()->draws.clear();
    e.RenderSelf();
    EXPECT_TRUE(dev()->draws.empty());
    e.SubmitToBatch();
    e.RenderSelf();
    EXPECT_EQ(dev()->draws.size(), 1u) << "tried again at the next frame";
    e.ReleaseDeviceObjects();
    EXPECT_EQ(e.ribbons.vertex_buffer, nullptr);
    EXPECT_NE(e.ribbons.index_buffer, nullptr) << "the managed indices stay";
    e.SubmitToBatch();
    e.RenderSelf();
    EXPECT_EQ(dev()->draws.size(), 2u);
}

TEST_F(Strands, ArcSettingsRoundTripAndAMissingSectionKeepsDefaults)
{
    read_ini("[ship.Electricity.arc]\nMainSubDivs=3\nThickness=0.25\nAnimate=0\n");
    ElectricityEffect e(Vector4(), nullptr, EFFECT_BLEND_ADD, nullptr);
    // The missing section is tried first, while the parameters are still untouched; after the good
    // read the default of 8 could no longer be seen.
    EXPECT_EQ(e.ReadSettings("ship", "none"), -1);
    EXPECT_EQ(e.params.main_subdivs, 8);
    ASSERT_EQ(e.ReadSettings("ship", "arc"), 0);
    EXPECT_EQ(e.params.main_subdivs, 3);
    EXPECT_FALSE(e.params.animate);
    // With the tree emptied, the second effect can find only what WriteSettings has put there.
    EffectIniTree::Clear();
    EXPECT_EQ(e.WriteSettings("ship", "arc"), 0);
    ElectricityEffect back(Vector4(), nullptr, EFFECT_BLEND_ADD, nullptr);
    ASSERT_EQ(back.ReadSettings("ship", "arc"), 0);
    EXPECT_FLOAT_EQ(back.params.thickness, 0.25f);
    EXPECT_EQ(back.params.main_subdivs, 3);
}

TEST_F(Strands, HugeCountsFromTheSettingsStopAtTheNodeLimit)
{
    // Both values are the largest 32-bit int, so even adding the two end nodes to the count would
    // overflow. The limit has to apply before such a sum is used.
    read_ini("[ship.Electricity.storm]\nMainSubDivs=2147483647\nMaxTreeDepth=2147483647\n");
    ElectricityEffect e(Vector4(), nullptr, EFFECT_BLEND_ADD, nullptr);
    e.params.end_point = Vector4(0.0f, 100.0f, 0.0f);
    ASSERT_EQ(e.ReadSettings("ship", "storm"), 0);
    // Set again after the read, so the arc has its length whether or not the read touched the end
    // point.
    e.params.end_point = Vector4(0.0f, 100.0f, 0.0f);
    e.SubmitToBatch();
    ASSERT_NE(e.end_node, nullptr);
    EXPECT_LE(e.live_count, STRAND_NODE_LIMIT + 2);
    // With 65536 vertices the highest index is 65535, the last one a uint16_t can hold.
    EXPECT_LE(e.ribbons.vertex_count, 65536) << "every index fits 16 bits";
    dev()->draws.clear();
    e.RenderSelf();
    ASSERT_EQ(dev()->draws.size(), 1u);
    for (uint16_t i : dev()->draws[0].indices) ASSERT_LT(i, dev()->draws[0].num_vertices);
}

// The weather's bolt: floor 0, width 15, 0.1 s, segments of 100 to 300.
LightningParams weather_bolt()
{
    LightningParams p;
    p.floor = 0.0f;
    p.width = 15.0f;
    p.lifetime = 0.1f;
    p.min_segment = 100.0f;
    p.max_segment = 300.0f;
    return p;
}

TEST_F(Strands, ABoltGrowsDownToTheFloorInSegmentsOf100To300)
{
    const LightningParams p = weather_bolt();
    // Several seeds give differently shaped trees. From 1000 down to 0, with at most 300 a
    // segment, a branch needs at least four segments.
    for (int seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE(seed);
        crt_srand(uint32_t(seed));
        LightningEffect e(Vector4(0.0f, 1000.0f, 0.0f), &p, EFFECT_BLEND_ADD, nullptr);
        e.SubmitToBatch();
        ASSERT_NE(e.root, nullptr);
        int nodes = 0;
        each_node(*e.root, [&](const LightningNode& n, int) {
            ++nodes;
            if (n.children.empty()) {
                // The last segment keeps the minimum length too and is not cut at the floor, so a
                // leaf may lie below 0.
                EXPECT_LE(n.position.y, 0.0f) << "every branch reaches the floor";
            } else {
                EXPECT_GT(n.position.y, 0.0f) << "and stops there";
            }
            for (const auto& c : n.children) {
                Vector4 d;
                c->position.Sub(d, n.position);
                EXPECT_GE(d.Length(), 100.0f - 1e-2f);
                EXPECT_LE(d.Length(), 300.0f + 1e-2f);
                EXPECT_LE(d.y, 0.0f) << "a branch never rises";
            }
        });
        EXPECT_EQ(e.live_count, nodes + 1);
        EXPECT_EQ(e.ribbons.vertex_count, 4 * (nodes - 1));
    }
}

TEST_F(Strands, ABoltShowsFor100msAlwaysAdditive)
{
    const LightningParams p = weather_bolt();
    auto* e = new LightningEffect(Vector4(0.0f, 1000.0f, 0.0f), &p, EFFECT_BLEND_ALPHA, nullptr);
    EffectList::Global().Add(e);
    dev()->draws.clear();
    int frames = 0;
    for (int f = 0; f < 20 && EffectList::Global().Count() > 0; ++f) {
        EffectList::Global().RunFramePasses();
        // The pass that removes the effect is not counted. The clock moves after the pass, so the
        // first one sees age 0 and the one at 120 ms finds the bolt expired.
        if (EffectList::Global().Count() > 0) ++frames;
        advance(20);
    }
    EXPECT_EQ(frames, 6) << "frames beginning at 0, 20, ... 100 ms";
    ASSERT_EQ(int(dev()->draws.size()), 6);
    const gpu::DrawRecord& d = dev()->draws.back();
    // The bolt was created with alpha blending, yet source and destination factors are both one:
    // the requested mode does not reach the draw.
    EXPECT_EQ(d.state->render[gpu::rs::src_blend], gpu::blend::one);
    EXPECT_EQ(d.state->render[gpu::rs::dest_blend], gpu::blend::one);
    EXPECT_EQ(drawn()[0].colour, 0xFFFFFFFFu);
}

TEST_F(Strands, ABoltStartingAtTheFloorDrawsNothing)
{
    const LightningParams p = weather_bolt();
    LightningEffect e(Vector4(0.0f, -5.0f, 0.0f), &p, EFFECT_BLEND_ADD, nullptr);
    e.SubmitToBatch();
    ASSERT_NE(e.root, nullptr);
    // The start at -5 is already under the floor of 0, so the tree is its root alone. That makes 4
    // * (1 - 1) = 0 vertices, and RenderSelf has to leave out the draw.
    EXPECT_TRUE(e.root->children.empty());
    dev()->draws.clear();
    e.RenderSelf();
    EXPECT_TRUE(dev()->draws.empty());
}

}  // namespace
