// The weather, cloud and glow nodes on the recording null device: flakes and
// drops recycled by height, rain as thin vertical streaks and snow as
// camera-facing squares, the glow's two halves, the item counts of the
// weather settings, the death cloud slowing and stopping, the gate glow's
// spin, the node colours, and the nodes that model reading and a person's
// death make.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/effects/weathernode.h"
#include "engine/models/mesh.h"
#include "engine/models/model_instance.h"
#include "tests/engine/effects/node_fixture.h"

using namespace nodes;

namespace {

// Exercises nodes that keep a list of items, move them in Update and turn them into camera-facing
// or upright quads in Render. A node must take the current matrices with CaptureTransform before
// each Render, so the draw helper does both and reads the vertices back from the recorded device
// call. Nodes tied to a model read its box when they are constructed, which is why mesh_box has to
// run first. Many tests write an item's position or life by hand, to reach a given state without
// waiting for it.
class WeatherNodes : public NodeTest {
protected:
    // The vertices of the node's last draw (the bound buffer's bytes).
    std::vector<NodeVertex> drawn_vertices()
    {
        // Each matching draw overwrites the one before, so the last one counts. The result is
        // empty when nothing was drawn.
        std::vector<NodeVertex> out;
        for (const gpu::DrawRecord& d : dev()->draws) {
            if (d.call != "draw_indexed_primitive") continue;
            out.resize(d.num_vertices);
            // Copies only when the record holds enough bytes; otherwise the memcpy would read past
            // its end, and the vertices keep their initial values.
            if (d.vertices.size() >= out.size() * sizeof(NodeVertex))
                std::memcpy(out.data(), d.vertices.data(), out.size() * sizeof(NodeVertex));
        }
        return out;
    }
    // Captures the node at the identity matrices and draws it.
    std::vector<NodeVertex> draw(RenderNode& node)
    {
        // Without this, a node that draws nothing would seem to have drawn what an earlier one
        // left in the record.
        dev()->draws.clear();
        renderer->LoadWorldIdentity();
        renderer->LoadViewIdentity();
        node.CaptureTransform();
        node.Render();
        return drawn_vertices();
    }
    // A model whose mesh box runs from lo to hi.
    void mesh_box(const Vector4& lo, const Vector4& hi)
    {
        model.mesh = new Mesh;
        // The mesh keeps its bounds as three floats each, the model as Vector4, so the same box is
        // stored in both forms.
        const float l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
        std::memcpy(model.mesh->boundsMin, l, sizeof l);
        std::memcpy(model.mesh->boundsMax, h, sizeof h);
        model.boundsMin = lo;
        model.boundsMax = hi;
    }
    ModelInstance model;
};

TEST_F(WeatherNodes, FallenFlakesAndDropsStartAgainAtTheirHeightInTheSameUpdate)
{
    struct Case {
        bool rain;
        float height;
    };
    for (const Case c : {Case{false, 10.0f}, Case{true, 30.0f}}) {
        SnowNode snow(8, nullptr);
        RainNode rain(8, nullptr);
        // The cast gives both branches the type RenderNode; two different derived classes have no
        // common type here.
        RenderNode& node = c.rain ? static_cast<RenderNode&>(rain) : snow;
        // Below the limit of -1, so the item is due to start again; x = 123 is outside the range
        // of new places and shows whether it was moved.
        node.items[3].position = Vector4(123.0f, -1.5f, 77.0f);
        node.items[4].position = Vector4(1.0f, -0.5f, 1.0f);
        // A step of 0 s lets nothing fall, so the heights can be compared exactly.
        node.Update(0.0f);
        EXPECT_EQ(node.items[3].position.y, c.height) << (c.rain ? "rain" : "snow");
        EXPECT_NE(node.items[3].position.x, 123.0f) << "a new horizontal place";
        // Rain falls in a narrower column than snow: up to 10 units to each side against 20.
        EXPECT_LE(std::fabs(node.items[3].position.x), c.rain ? 10.0f : 20.0f);
        EXPECT_EQ(node.items[4].position.y, -0.5f) << "above -1 a flake keeps falling";
        EXPECT_EQ(node.remaining, 8) << "weather never finishes by itself";
    }
}

TEST_F(WeatherNodes, RainDrawsThinVerticalStreaksAndSnowCameraFacingSquares)
{
    RainNode rain(50, nullptr);
    SnowNode snow(50, nullptr);
    for (RenderNode* n : {static_cast<RenderNode*>(&rain), static_cast<RenderNode*>(&snow)})
        for (RenderNodeItem& it : n->items) it.position.z = 5.0f + std::fabs(it.position.z);
    const std::vector<NodeVertex> streaks = draw(rain);
    const std::vector<NodeVertex> squares = draw(snow);
    // Four vertices for each of the 50 items.
    ASSERT_EQ(streaks.size(), 200u);
    ASSERT_EQ(squares.size(), 200u);
    for (size_t q = 0; q < 50; ++q) {
        const NodeVertex* s = &streaks[4 * q];
        // Corners 0 and 1 span a streak's width, corners 0 and 2 its height.
        const float tall = std::fabs(s[0].y - s[2].y), wide = std::fabs(s[1].x - s[0].x);
        EXPECT_GT(tall, 50.0f * wide) << "streak " << q;
        EXPECT_EQ(s[0].colour, 0x20FFFFFFu) << "white at alpha 32";
        const NodeVertex* f = &squares[4 * q];
        // Corners 0 and 2 lie on one diagonal and 1 and 3 on the other, so the two differences are
        // the square's width and height.
        EXPECT_NEAR(std::fabs(f[0].x - f[2].x), std::fabs(f[1].y - f[3].y), 1e-4f) << "square " << q;
        EXPECT_EQ(f[0].z, f[2].z) << "facing the camera";
        EXPECT_EQ(f[0].colour, 0xFFFFFFFFu) << "white with the alpha of full life";
    }
}

TEST_F(WeatherNodes, WeatherNodesDrawOnlyInTheFrameOfTheirCapture)
{
    RainNode rain(20, nullptr);
    for (RenderNodeItem& it : rain.items) it.position.z = 5.0f;
    EXPECT_FALSE(draw(rain).empty());
    // The first draw has to go, or drawn_vertices would find it again.
    dev()->draws.clear();
    rain.Render();
    EXPECT_TRUE(drawn_vertices().empty()) << "not captured again";
}

TEST_F(WeatherNodes, TheGlowStartsHalfAtMidHeightAndHalfOnARingAtTheBase)
{
    mesh_box(Vector4(-2.0f, 1.0f, -1.0f), Vector4(2.0f, 5.0f, 1.0f));
    GlowNode glow(&model);
    ASSERT_EQ(glow.item_count, 250);
    // The box is 4 wide in x and 2 in z, half of which is 2 and 1; the ring's radius comes to 5.
    const float rho = 2.0f * 2.0f + 1.0f * 1.0f;
    for (int i = 0; i < 250; ++i) {
        const RenderNodeItem& it = glow.items[size_t(i)];
        // Items 0 to 125 form the ring at the base, y = 1. The 124 from 126 on start in the
        // middle, at y = (1 + 5) / 2 = 3.
        if (i >= 126) {
            EXPECT_EQ(it.position.y, 3.0f) << i;
            EXPECT_EQ(it.position.x, 0.0f) << i;
        } else {
            EXPECT_EQ(it.position.y, 1.0f) << i;
            EXPECT_NEAR(std::hypot(it.position.x, it.position.z), rho, 1e-3f) << i;
            EXPECT_EQ(it.velocity.x, 0.0f) << i;
            EXPECT_GT(it.velocity.y, 0.0f) << i;
        }
    }
    EXPECT_EQ(glow.emit_time, 3.5f);
    glow.ItemColour(0);
    // The mask leaves the alpha out, as it depends on the item's life.
    EXPECT_EQ(glow.items[0].colour & 0x00FFFFFFu, 0x0000FFFFu) << "cyan";
}

TEST_F(WeatherNodes, WeatherItemCountsFollowTheQualitySettingAndTheIntensity)
{
    struct Case {
        const char* quality;
        bool rain;
        float intensity;
        int items;
    };
    // The count is a full number for the quality times the intensity: LOW snow has 1000, so 0.5
    // gives 500. An unknown name gives rain as many as ULTRA, 6000, but snow only 4000, and a
    // missing name gives snow the same 4000.
    for (const Case c : {Case{"LOW", false, 0.5f, 500}, Case{"ULTRA", true, 1.0f, 6000}, Case{"ULTRA", false, 1.0f, 8000},
                         Case{"HIGH", true, 1.0f, 4500}, Case{"MEDIUM", false, 0.25f, 500}, Case{"odd", true, 1.0f, 6000},
                         Case{"odd", false, 1.0f, 4000}, Case{nullptr, false, 0.1f, 400}})
        EXPECT_EQ(weather_node_items(c.quality, c.rain, c.intensity), c.items)
            << (c.quality ? c.quality : "none") << (c.rain ? " rain" : " snow");
}

TEST_F(WeatherNodes, TheDeathCloudSlowsItsRiseAndStopsEmittingAfterFiftySeconds)
{
    ParticleCloudNode cloud;
    ASSERT_EQ(cloud.item_count, 500);
    for (const RenderNodeItem& it : cloud.items) EXPECT_EQ(it.velocity.y, 1.5f);
    // Long enough that the item does not run out and start again with a fresh velocity during the
    // step.
    cloud.items[0].life = 100.0f;
    cloud.Update(0.5f);
    // The rise loses 0.8 per second: 1.5 - 0.8 x 0.5 = 1.1.
    EXPECT_NEAR(cloud.items[0].velocity.y, 1.1f, 1e-5f);
    EXPECT_TRUE(cloud.emitting);
    // Together with the first half second this makes 50.5 s, just beyond the emission time.
    for (int s = 0; s < 50; ++s) cloud.Update(1.0f);
    EXPECT_FALSE(cloud.emitting);
    cloud.items[1].life = 10.0f;
    cloud.ItemColour(1);
    EXPECT_EQ(cloud.items[1].colour, 0x80FFFFFFu) << "half its life: alpha 128";
}

TEST_F(WeatherNodes, TheGateGlowSpinsAndIsTintedByLife)
{
    mesh_box(Vector4(-1.0f, -1.0f, -1.0f), Vector4(1.0f, 1.0f, 1.0f));
    ModelGlowNode ring(&model);
    ASSERT_EQ(ring.item_count, 500);
    ring.Update(0.4f);
    // 2.5 units of rotation per second, times 0.4 s.
    EXPECT_NEAR(ring.rotation, 1.0f, 1e-5f);
    ring.items[0].life = 0.75f;
    ring.ItemColour(0);
    // At this life alpha and red are both 127, while green and blue stay full.
    EXPECT_EQ(ring.items[0].colour, 0x7F7FFFFFu);
    EXPECT_TRUE(ring.emitting) << "for as long as the model lives";
}

}  // namespace

namespace {

TEST_F(WeatherNodes, InViewportOneStreaksDrawFromThePairTheyFillAndSquaresFromPairB)
{
    RainNode rain(20, nullptr);
    SnowNode snow(20, nullptr);
    for (RenderNode* n : {static_cast<RenderNode*>(&rain), static_cast<RenderNode*>(&snow)})
        for (RenderNodeItem& it : n->items) it.position.z = 5.0f;
    // Nodes have a second pair of buffers for viewport 1. Snow draws from it, but the streaks use
    // the first pair in either viewport, because that is the one they fill.
    renderer->current_viewport = 1;
    dev()->draws.clear();
    rain.CaptureTransform();
    rain.Render();
    snow.CaptureTransform();
    snow.Render();
    // Reset before the assertions, since a failing ASSERT leaves the test at once and would skip
    // it.
    renderer->current_viewport = 0;
    // Points into the device's record, so nothing may be drawn or cleared while these are in use.
    std::vector<const gpu::DrawRecord*> d;
    for (const gpu::DrawRecord& r : dev()->draws)
        if (r.call == "draw_indexed_primitive") d.push_back(&r);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0]->state->streams[0].buffer, rain.vertex_buffer[0]) << "the streaks' pair A";
    EXPECT_EQ(d[1]->state->streams[0].buffer, snow.vertex_buffer[1]) << "pair B in viewport 1";
}

}  // namespace
