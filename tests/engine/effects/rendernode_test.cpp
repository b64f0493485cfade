// Render nodes and the effects scene on the null device: ageing, emission,
// lingering, the fire ramp, the buffer pair of viewport 1, hidden nodes and
// children, the deferred deletion of retired nodes, the node pass's clock,
// hyperspace and the grey glare, the beam list.
#include <gtest/gtest.h>

#include <memory>

#include "engine/graphics/shadermanager.h"
#include "engine/graphics/skybox.h"
#include "host/gpu/device.h"
#include "tests/engine/effects/node_fixture.h"

using namespace nodes;

namespace {

// A counting node that reports its own destruction.
class TrackedNode : public CountingNode {
public:
    // The counter belongs to the test and is written in the destructor, so it must outlive the
    // node. Tests declare it before the node for that reason.
    TrackedNode(int count, int* deaths) : CountingNode(count), deaths_(deaths) {}
    ~TrackedNode() override { ++*deaths_; }
    // Counts the call and passes it on, so the node ages exactly as its base class does.
    void Update(float dt) override
    {
        ++updates;
        CountingNode::Update(dt);
    }
    int updates = 0;

private:
    int* deaths_;
};

class RenderNodes : public NodeTest {};

uint32_t rgb(uint32_t c) { return c & 0xFFFFFFu; }
uint32_t alpha(uint32_t c) { return c >> 24; }

TEST_F(RenderNodes, EmissionRestartsDeadItemsUntilItsTimeIsUpThenTheNodeCountsDown)
{
    CountingNode node(4);
    node.emit_time = 7.5f;
    // Kills the items first, so that the next update has four dead ones to restart.
    node.Kill();
    node.Update(0.1f);
    EXPECT_EQ(node.restarts, 4) << "every dead item restarts in the same update";
    for (const RenderNodeItem& it : node.items) EXPECT_GT(it.life, 0.0f);
    // With the first 0.1 s, these 15 steps of 0.5 s make 7.6 s, just past the emission time of 7.5
    // s. The time left ends at exactly 0 and not at a negative rest.
    for (int step = 0; step < 15; ++step) node.Update(0.5f);  // 7.6 s in all
    EXPECT_FALSE(node.emitting);
    EXPECT_EQ(node.emit_time, 0.0f);
    const int restarts = node.restarts;
    EXPECT_EQ(node.remaining, 4);
    node.Update(1.0f);  // the last lives run out
    EXPECT_EQ(node.restarts, restarts) << "no restarts once the emission has ended";
    EXPECT_EQ(node.remaining, 0);
    EXPECT_TRUE(EffectScene::Instance()->IsRetired(&node));
    // The node is on the stack but has been retired. Taking it back from the scene is needed,
    // because flushing the retired nodes would delete it.
    EffectScene::Instance()->RemoveNode(&node);
}

TEST_F(RenderNodes, AnItemThatStaysDeadLowersTheCountOnEveryUpdate)
{
    CountingNode node(4);
    node.emitting = false;
    node.items[0].life = 0.0f;
    // Turns the item set to 0 above into a dead one at -1 and gives the others lives too long to
    // run out during the test.
    for (RenderNodeItem& it : node.items) it.life = it.life > 0.0f ? 100.0f : -1.0f;
    for (int i = 0; i < 3; ++i) node.Update(0.1f);
    // The count falls once per dead item per update, not once per death: 4 - 3 = 1 after three
    // updates, although three items are still alive. It is therefore no measure of the live items.
    EXPECT_EQ(node.remaining, 1);
}

TEST_F(RenderNodes, AnIdleLingeringNodeRetiresAfterTenSecondsWithItemsLeft)
{
    CountingNode node(4);
    node.emitting = false;
    node.linger_enabled = true;
    // The lives are far longer than the test, so the retirement can come only from the linger time
    // and not from items running out.
    for (RenderNodeItem& it : node.items) it.life = 1000.0f;
    node.Update(5.0f);
    node.Update(5.0f);
    EXPECT_FALSE(EffectScene::Instance()->IsRetired(&node)) << "exactly ten seconds is not yet over";
    node.Update(0.5f);
    EXPECT_TRUE(EffectScene::Instance()->IsRetired(&node));
    EXPECT_EQ(node.remaining, 4);
    EffectScene::Instance()->RemoveNode(&node);

    CountingNode drawn(4);  // a node that builds quads keeps its linger time
    drawn.emitting = false;
    drawn.linger_enabled = true;
    // A nonzero quad count marks the node as still being drawn. After 20 s of updates its linger
    // time is still the full 10 s, where the node above was retired after 10.5 s.
    drawn.quad_count = 1;
    for (RenderNodeItem& it : drawn.items) it.life = 1000.0f;
    for (int i = 0; i < 4; ++i) drawn.Update(5.0f);
    EXPECT_EQ(drawn.linger_time, 10.0f);
    EXPECT_FALSE(EffectScene::Instance()->IsRetired(&drawn));
}

TEST_F(RenderNodes, AParentWithoutQuadsDrawsNoneOfItsChildren)
{
    EffectScene* scene = EffectScene::Instance();
    auto* parent = new CountingNode(2);
    parent->AddChild(new CountingNode(2));
    parent->Kill();
    forget();
    // Reset once and not again before the second Render. The first call adds 1 for the parent
    // alone, the second adds 2 more for parent and child, which gives the 3 below.
    scene->drawn_node_count = 0;
    parent->Render();
    EXPECT_EQ(scene->drawn_node_count, 1);
    EXPECT_TRUE(dev()->draws.empty());

    // Start brings the items back to life, so the parent has quads again and its child, which was
    // alive all along, is drawn too.
    parent->Start(0);
    parent->Render();
    EXPECT_EQ(scene->drawn_node_count, 3) << "the parent and then its child";
    EXPECT_EQ(dev()->draws.size(), 2u);
    // Deletes the child as well, since a parent owns its children.
    delete parent;
}

// A remaining life from 1 down to 0 and the colour expected for it, with alpha in the top byte.
struct RampCase {
    float life;
    uint32_t argb;
};

TEST_F(RenderNodes, TheFireRampRunsFromWhiteThroughYellowAndRedToDark)
{
    // Needs more than 351 items, because the colour also depends on the item's index, as the
    // second loop shows.
    CountingNode node(400);
    const RampCase cases[] = {
        {1.0f, 0xFFFFFFFFu},    // full life: white, opaque
        {0.875f, 0xDFFFFF7Fu},  // blue fading
        {0.75f, 0xBFFFFF00u},   // yellow
        {0.5001f, 0x7FFF7F00u}, // green starts at 127 just above the half
        {0.5f, 0x7FFF0000u},    // red
        {0.25f, 0x3F7F0000u},
        {0.0f, 0x00000000u},
    };
    // Alpha is life times 255, cut to an integer: 0.875 gives 223, which is DF. Below half life
    // red fades alone, from 255 at 0.5 to 127 at 0.25.
    for (const RampCase& c : cases) {
        node.items[0].life = c.life;
        node.ItemColour(0);
        EXPECT_EQ(node.items[0].colour, c.argb) << "life " << c.life;
    }
    for (int i : {350, 351, 352, 399}) {
        node.items[size_t(i)].life = 0.6f;
        node.ItemColour(i);
        // Items from index 351 on are a fixed dark grey instead of following the ramp. Their alpha
        // still follows life: 0.6 * 255 = 153.
        if (i < 351) EXPECT_EQ(node.items[size_t(i)].colour >> 16 & 0xFF, 255u) << "item " << i;
        else EXPECT_EQ(rgb(node.items[size_t(i)].colour), 0x101010u) << "item " << i;
        EXPECT_EQ(alpha(node.items[size_t(i)].colour), 153u) << "item " << i;
    }
}

TEST_F(RenderNodes, AFullLifeItemIsAtAgeZeroAndAHalfLivedOneHalfway)
{
    CountingNode node(2);
    node.items[1].life = 0.5f;
    forget();
    node.Render();
    ASSERT_EQ(dev()->draws.size(), 1u);
    const std::vector<uint8_t>& bytes = dev()->draws[0].vertices;
    // Two items make two quads of four vertices each, so the second item's vertices begin at index
    // 4. The size is checked before the bytes are read as vertices.
    ASSERT_GE(bytes.size(), 8 * sizeof(NodeVertex));
    const NodeVertex* v = reinterpret_cast<const NodeVertex*>(bytes.data());
    // The age is one minus the remaining life: 0 for the item at full life, 0.5 for the half-lived
    // one.
    EXPECT_EQ(v[0].w, 0.0f);
    EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);
    EXPECT_EQ(v[4].w, 0.5f);
    // The corners turn with the node: unturned, (x + size, y), (x, y - size), ...
    EXPECT_FLOAT_EQ(v[0].x, 1.0f);
    EXPECT_FLOAT_EQ(v[1].y, -1.0f);
    EXPECT_FLOAT_EQ(v[0].z, 10.0f);
    EXPECT_EQ(dev()->draws[0].primitive_count, 4u);
    EXPECT_EQ(dev()->draws[0].indices, (std::vector<uint16_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
}

TEST_F(RenderNodes, ItemsBehindTheNearPlaneAndDeadItemsGiveNoQuad)
{
    // The second argument sets the depth at which the items start. At 0.5 item 0 is too near, item
    // 1 is moved out to 5, and item 2 is moved out as well but is dead, so one quad remains.
    CountingNode near(3, 0.5f);
    near.items[1].position = Vector4(0.0f, 0.0f, 5.0f);
    near.items[2].position = Vector4(0.0f, 0.0f, 5.0f);
    near.items[2].life = 0.0f;
    near.BuildQuads();
    EXPECT_EQ(near.quad_count, 1);
}

TEST_F(RenderNodes, ViewportOneDrawsFromTheSecondBufferPair)
{
    CountingNode node(1);
    // Only viewport 1 has a buffer pair of its own; viewports 0 and 2 share the first pair.
    for (int viewport : {0, 1, 2}) {
        renderer->current_viewport = viewport;
        forget();
        dev()->draws.clear();
        node.Render();
        ASSERT_EQ(dev()->draws.size(), 1u) << "viewport " << viewport;
        EXPECT_EQ(dev()->draws[0].state->streams[0].buffer, node.vertex_buffer[viewport == 1 ? 1 : 0])
            << "viewport " << viewport;
    }
    renderer->current_viewport = 0;
}

TEST_F(RenderNodes, AnOwnMatrixNodeDrawsOnlyWhenCapturedAndInItsViewport)
{
    // The items start at depth 0, so the 20 found in the vertices can come only from the captured
    // matrix.
    CountingNode node(1, 0.0f);
    node.own_matrix = true;
    dev()->draws.clear();
    node.Render();
    EXPECT_TRUE(dev()->draws.empty()) << "not captured";
    Matrix4 world;
    world.SetTranslation(Vector4(0.0f, 0.0f, 20.0f));
    renderer->LoadWorldMatrix(world);
    node.CaptureTransform();
    // The world matrix is reset between capture and drawing, which proves that the node uses its
    // own copy and not the renderer's current matrix.
    renderer->LoadWorldIdentity();
    node.Render();
    ASSERT_EQ(dev()->draws.size(), 1u);
    const NodeVertex* v = reinterpret_cast<const NodeVertex*>(dev()->draws[0].vertices.data());
    EXPECT_FLOAT_EQ(v[0].z, 20.0f) << "built from the captured matrix";
    // Drawing used up the capture, so this second call adds nothing and the record still holds one
    // draw. Such a node has to be captured again before each draw.
    node.Render();
    EXPECT_EQ(dev()->draws.size(), 1u) << "a capture is used once";
}

TEST_F(RenderNodes, AHiddenNodeNeitherAgesNorDrawsAndFreezesItsChildren)
{
    auto* parent = new CountingNode(1);
    auto* child = new CountingNode(1);
    parent->AddChild(child);
    parent->Hide();
    // Children are updated through their parent, so hiding the parent stops the child's ageing
    // too, although the child itself is not hidden. After Show, the same step of 0.5 s brings the
    // child from 1.0 to 0.5.
    parent->Update(0.5f);
    EXPECT_EQ(parent->items[0].life, 1.0f);
    EXPECT_EQ(child->items[0].life, 1.0f);
    dev()->draws.clear();
    parent->Render();
    EXPECT_TRUE(dev()->draws.empty());
    parent->Show();
    parent->Update(0.5f);
    EXPECT_EQ(child->items[0].life, 0.5f);
    delete parent;
}

TEST_F(RenderNodes, TheBlendModesDrawWithTheirFactors)
{
    struct Case {
        int mode;
        uint32_t dest;
    };
    // Modes 0 and 2 both add to the picture, and mode 1 blends by alpha. Depth is not written in
    // any of the three.
    for (const Case c : {Case{0, gpu::blend::one}, Case{1, gpu::blend::inv_src_alpha}, Case{2, gpu::blend::one}}) {
        CountingNode node(1);
        node.blend_mode = c.mode;
        dev()->draws.clear();
        node.Render();
        ASSERT_EQ(dev()->draws.size(), 1u);
        EXPECT_EQ(dev()->draws[0].state->render[gpu::rs::dest_blend], c.dest) << "mode " << c.mode;
        EXPECT_EQ(dev()->draws[0].state->render[gpu::rs::zwrite_enable], 0u);
    }
}

// ---- the scene's node pass and the deferred deletion

TEST_F(RenderNodes, AFinishedChildLeavesItsParentAtTheEndOfThePass)
{
    int deaths = 0;
    auto* parent = new CountingNode(1);
    auto* child = new TrackedNode(2, &deaths);
    child->emitting = false;
    // Lives of 0.1 s run out in the pass of 200 ms. The pass of 0 ms before it only starts the
    // clock, since the first pass ages nothing.
    for (RenderNodeItem& it : child->items) it.life = 0.1f;
    parent->AddChild(child);
    EffectScene* scene = EffectScene::Instance();
    scene->AddNode(parent);
    Pass(0);
    Pass(200);
    // The child was deleted and also taken out of its parent's list; a pointer left there would be
    // followed by the next pass. The parent itself stays listed.
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(parent->children.empty());
    EXPECT_TRUE(scene->IsListed(parent));
    dev()->draws.clear();
    Pass(10);
    EXPECT_EQ(dev()->draws.size(), 1u) << "the parent keeps drawing its own items";
    scene->RemoveNode(parent);
    delete parent;
}

TEST_F(RenderNodes, RetiredNodesAreDeletedOnceWhateverTheOrder)
{
    EffectScene* scene = EffectScene::Instance();
    int deaths = 0;
    auto* twice = new TrackedNode(1, &deaths);
    scene->AddNode(twice);
    scene->RetireNode(twice);
    // Retiring a node again must not add a second entry, or the flush would delete it twice.
    scene->RetireNode(twice);
    EXPECT_EQ(scene->retired.size(), 1u);
    scene->FlushRetiredNodes();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(scene->NodeCount(), 0);

    // A child retired after its parent, outside a node pass, and the other way round.
    for (bool parent_first : {true, false}) {
        deaths = 0;
        auto* parent = new TrackedNode(1, &deaths);
        auto* child = new TrackedNode(1, &deaths);
        parent->AddChild(child);
        scene->AddNode(parent);
        scene->RetireNode(parent_first ? parent : child);
        scene->RetireNode(parent_first ? child : parent);
        scene->FlushRetiredNodes();
        EXPECT_EQ(deaths, 2) << (parent_first ? "parent first" : "child first");
        EXPECT_TRUE(scene->retired.empty());
        EXPECT_EQ(scene->NodeCount(), 0);
    }

    // A node its owner takes back is not deleted.
    deaths = 0;
    auto* kept = new TrackedNode(1, &deaths);
    scene->AddNode(kept);
    scene->RetireNode(kept);
    // Removing a node also cancels its retirement and gives it back to the caller, who must then
    // delete it.
    scene->RemoveNode(kept);
    scene->FlushRetiredNodes();
    EXPECT_EQ(deaths, 0);
    delete kept;

    // A node its owner deletes leaves the scene's lists with it.
    auto* owned = new TrackedNode(1, &deaths);
    scene->AddNode(owned);
    scene->RetireNode(owned);
    // The destructor takes the node out of both the scene's list and the retired list, so a later
    // flush finds no dangling pointer.
    delete owned;
    EXPECT_EQ(scene->NodeCount(), 0);
    EXPECT_TRUE(scene->retired.empty());
}

TEST_F(RenderNodes, ANodeAddedTwiceIsUpdatedAndDrawnTwiceAndRemovedAtOnce)
{
    EffectScene* scene = EffectScene::Instance();
    int deaths = 0;
    TrackedNode node(1, &deaths);
    node.items[0].life = 100.0f;
    scene->AddNode(&node);
    scene->AddNode(&node);
    Pass(0);
    EXPECT_EQ(node.updates, 2);
    EXPECT_EQ(scene->DrawnNodeCount(), 2);
    // One call drops both entries. That matters here because the node lives on the stack, and an
    // entry left behind would point at a dead object.
    scene->RemoveNode(&node);
    EXPECT_EQ(scene->NodeCount(), 0);
}

TEST_F(RenderNodes, ANodeThatRunsOutIsDrawnOnceMoreAndDeletedInThatPass)
{
    EffectScene* scene = EffectScene::Instance();
    int deaths = 0;
    auto* node = new TrackedNode(1, &deaths);
    node->emitting = false;
    node->remaining = 1;
    // Half of the 0.1 s that the second pass ages it by, so the node runs out during that pass.
    node->items[0].life = 0.05f;
    scene->AddNode(node);
    Pass(0);
    EXPECT_EQ(deaths, 0);
    Pass(100);
    // The node was retired in the update but deleted only after drawing, so it still counts as
    // drawn in its last pass. The pointer is dead from here on.
    EXPECT_EQ(scene->DrawnNodeCount(), 1);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(scene->NodeCount(), 0);
}

TEST_F(RenderNodes, TheFirstNodePassAgesByNothing)
{
    EffectScene* scene = EffectScene::Instance();
    CountingNode node(1);
    node.items[0].life = 100.0f;
    node.items[0].velocity = Vector4(0.0f, 2.0f, 0.0f);
    scene->AddNode(&node);
    // Five seconds pass before the scene has drawn any nodes. There is no earlier pass to measure
    // from, so the step is 0; otherwise the speed of 2 would have moved the item by 10.
    clock_now() += 5000;
    scene->DrawNodes();
    EXPECT_EQ(node.items[0].position.y, 0.0f);
    // Half a second after the first pass, the same speed moves the item by 2 * 0.5 = 1.
    Pass(500);
    EXPECT_FLOAT_EQ(node.items[0].position.y, 1.0f);
    scene->RemoveNode(&node);
}

TEST_F(RenderNodes, OneHyperspaceFrameDrawsTheTunnelOnceAndEachChangeStartsTheGlare)
{
    EffectScene* scene = EffectScene::Instance();
    Matrix4 m;
    m.SetTranslation(Vector4(1.0f, 2.0f, 3.0f));
    // The scene keeps the matrix it is given as the tunnel's orientation; the 2.0 checked next is
    // the second part of the translation set above.
    scene->EnterHyperspace(m);
    EXPECT_EQ(scene->tunnel_orientation.m[13], 2.0f);
    scene->Draw();
    EXPECT_FALSE(scene->in_hyperspace) << "auto-clear ends the hyperspace after one frame";
    EXPECT_EQ(scene->glare_countdown, 31);
    scene->Draw();
    // The second draw notices that hyperspace has ended and sets the countdown to 31 again.
    // Without that restart it would have gone down by now.
    EXPECT_EQ(scene->glare_countdown, 31) << "leaving restarts the glare";
    // Forty draws are more than the 31 needed, so this also shows that the countdown stops at 0.
    for (int i = 0; i < 40; ++i) scene->Draw();
    EXPECT_EQ(scene->glare_countdown, 0);

    EffectScene::SetHyperspaceFX(false);
    scene->EnterHyperspace(m);
    scene->Draw();
    scene->Draw();
    EXPECT_EQ(scene->glare_countdown, 0) << "no glare without HyperspaceFX";
    // The setting belongs to the class and not to one scene, so it is switched back on for the
    // tests that follow.
    EffectScene::SetHyperspaceFX(true);
}

TEST_F(RenderNodes, OnlyClearingEmptiesTheBeamList)
{
    EffectScene* scene = EffectScene::Instance();
    // The two beams differ in their last argument, the thick flag, so the check on the second one
    // also shows that the order is kept.
    scene->AddBeam(Vector4(0, 0, 10), Vector4(0, 0, 20), Vector4(0, 0, 20), Matrix4(), false);
    scene->AddBeam(Vector4(0, 0, 10), Vector4(0, 0, 30), Vector4(0, 0, 30), Matrix4(), true);
    scene->Draw();
    scene->Draw();
    // Two draws have gone by and both beams are still listed. Code that adds beams for each frame
    // has to clear the list itself.
    ASSERT_EQ(scene->beams.size(), 2u);
    EXPECT_TRUE(scene->beams[1].thick);
    scene->ClearBeams();
    EXPECT_TRUE(scene->beams.empty());
}

TEST_F(RenderNodes, ADeviceResetReleasesAndRemakesEveryNodesBuffers)
{
    EffectScene* scene = EffectScene::Instance();
    auto* node = new CountingNode(1);
    node->AddChild(new CountingNode(1));
    scene->AddNode(node);
    // Reaches the children as well as the listed node and releases both buffer pairs, which is why
    // the checks look at different indices of parent and child.
    scene->ReleaseNodeBuffers();
    EXPECT_EQ(node->vertex_buffer[0], nullptr);
    EXPECT_EQ(node->children[0]->index_buffer[1], nullptr);
    scene->RestoreNodeBuffers();
    EXPECT_NE(node->vertex_buffer[1], nullptr);
    EXPECT_NE(node->children[0]->vertex_buffer[0], nullptr);
    dev()->draws.clear();
    node->Render();
    // The items live in ordinary memory and the buffers are filled from them when drawing, so
    // parent and child draw at once after the restore, without a new Start.
    EXPECT_EQ(dev()->draws.size(), 2u) << "the items survive the reset";
    scene->RemoveNode(node);
    delete node;
}

}  // namespace
