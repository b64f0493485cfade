// The explosion nodes on the null device: the model scale and its enlarging
// of small models, spark children only without the glow pass, emission
// times, tags marked finished when their node goes, the fireball textures,
// the spark grey level at full life, the shock burst's one-second life.
#include <gtest/gtest.h>

#include "engine/effects/explosionnode.h"
#include "engine/graphics/shadermanager.h"
#include "engine/graphics/skybox.h"
#include "engine/models/model_instance.h"
#include "engine/models/model_tag.h"
#include "tests/engine/effects/node_fixture.h"

using namespace nodes;

namespace {

// Tests that build explosion nodes either on the stack, to read what the constructor set, or on
// the heap, handed to the EffectScene singleton and aged with Pass, whose argument is in
// milliseconds. The links between nodes, models, tags and the scene are the delicate part:
// whichever side goes first must clear the pointer held by the other. The shared model is a
// fixture member, so it outlives the nodes that a test keeps on its stack.
class ExplosionNodes : public NodeTest {
protected:
    // A model whose box is the reference size with its depth times z.
    void size_model(float z)
    {
        model.boundsMin = Vector4(0.0f, 0.0f, 0.0f);
        // Only the depth varies, so the box scale is 1 in x and y and z in depth: z 0.02 gives a
        // depth of about 0.228.
        model.boundsMax = Vector4(8.6314f, 7.083f, 11.38256f * z);
    }
    ModelInstance model;
};

struct ScaleCase {
    float z;
    // Below a depth scale of 0.05 the factor is 1 / z: 1 / 0.02 = 50 and 1 / 0.04 = 25. At 0.05
    // itself it is already back to 1, so the factor jumps there and does not run out smoothly.
    float factor;  // of the spark and tag fireball scale
};

TEST_F(ExplosionNodes, SmallModelsGetLargerSparksAndFireballs)
{
    for (const ScaleCase c : {ScaleCase{0.02f, 50.0f}, ScaleCase{0.04f, 25.0f}, ScaleCase{0.05f, 1.0f},
                              ScaleCase{1.0f, 1.0f}}) {
        size_model(c.z);
        SparkNode spark(&model, Vector4(), 0, 0);
        EXPECT_NEAR(spark.scale.x, c.factor, 1e-3) << "z " << c.z;
        // The factor multiplies all of the scale and not just the thin side: for z 0.02 the depth
        // becomes 0.02 * 50 = 1 while x becomes 50.
        EXPECT_NEAR(spark.scale.z, c.z * c.factor, 1e-4) << "z " << c.z;
        MultiExplosionNode fireball(&model, nullptr, 1);
        EXPECT_NEAR(fireball.scale.x, c.factor, 1e-3) << "z " << c.z;
        MultiExplosionNode part(&model);
        EXPECT_NEAR(part.scale.x, 1.0f, 1e-4) << "the break-up fireball keeps the box scale";
        ExplosionNode plume(&model, 25, true);
        EXPECT_NEAR(plume.scale.z, c.z, 1e-4);
    }
    // Without a model there is no box to measure, so the scale falls back to 1 even when enlarging
    // is asked for.
    const Vector4 unit = explosion_model_scale(nullptr, true);
    EXPECT_EQ(unit.x, 1.0f);
    EXPECT_EQ(unit.z, 1.0f);
}

TEST_F(ExplosionNodes, SparkChildrenComeOnlyWithoutTheGlowPass)
{
    ShaderManager* sm = ShaderManager::Instance();
    // The shader manager is a singleton that outlives this test, so its sky box is kept here and
    // put back at the end.
    SkyBox* saved = sm->GetSkyBox();
    sm->SetSkyBox(nullptr);
    {
        MultiExplosionNode fireball(nullptr, nullptr, 1);
        ASSERT_EQ(fireball.children.size(), 1u);
        EXPECT_EQ(static_cast<SparkNode*>(fireball.children[0])->mode, 0) << "the fireball's sparks run in mode 0";
        EXPECT_EQ(fireball.children[0]->emit_time, -1.0f);
        BlastExplosionNode column(nullptr, Vector4(), -1.0f);
        ASSERT_EQ(column.children.size(), 1u);
        EXPECT_EQ(static_cast<SparkNode*>(column.children[0])->mode, 1);
        // The column was given -1 and passes its replacement of 7.5 seconds on to its sparks,
        // while the fireball's sparks above keep -1.
        EXPECT_EQ(column.children[0]->emit_time, 7.5f);
        EXPECT_EQ(column.children[0]->blend_mode, 1);
    }
    SkyBox box(1.0f, 0);
    // The pointer is the address of the box itself and not a texture, so nothing may follow it
    // while it is set.
    box.cubeTexture = reinterpret_cast<gpu::CubeTexture*>(&box);  // only its presence is asked
    sm->SetSkyBox(&box);
    {
        MultiExplosionNode fireball(nullptr, nullptr, 1);
        BlastExplosionNode column(nullptr, Vector4(), -1.0f);
        EXPECT_TRUE(fireball.children.empty());
        EXPECT_TRUE(column.children.empty());
    }
    // Cleared before the box is destroyed, so that its destructor does not meet the made-up
    // pointer. The saved sky box then goes back while the local one still exists, or the manager
    // would be left pointing at a dead object.
    box.cubeTexture = nullptr;
    sm->SetSkyBox(saved);
}

TEST_F(ExplosionNodes, AColumnEmitsForItsGivenTimeAndThenBurnsOut)
{
    BlastExplosionNode forever(nullptr, Vector4(), -1.0f);
    // A negative time does not mean endless emission: it is replaced by 7.5 seconds.
    EXPECT_EQ(forever.emit_time, 7.5f);
    auto* column = new BlastExplosionNode(nullptr, Vector4(0.0f, 0.0f, -25.0f), 0.5f);
    EXPECT_EQ(column->emit_time, 0.5f);
    EXPECT_EQ(column->base_velocity.z, -25.0f);
    EffectScene* scene = EffectScene::Instance();
    scene->AddNode(column);
    Pass(0);
    // The emission of 0.5 s ends between these two steps: at 400 ms it still runs, at 600 ms it
    // has stopped.
    Pass(400);
    EXPECT_TRUE(column->emitting);
    Pass(200);
    EXPECT_FALSE(column->emitting);
    int passes = 0;
    // The bound of 30 keeps a node that never empties from hanging the test. Two seconds are 20
    // passes of 100 ms, and one more may be needed to notice the last death. The column may be
    // gone after the loop, so it is not touched again.
    while (scene->NodeCount() > 0 && passes < 30) {
        Pass(100);
        ++passes;
    }
    EXPECT_EQ(scene->NodeCount(), 0) << "every item has died within two seconds of the emission's end";
    EXPECT_LE(passes, 21);
}

TEST_F(ExplosionNodes, ATagsFireballIsMadeOnlyOnce)
{
    EffectScene* scene = EffectScene::Instance();
    {
        ModelNodeTag tag;
        auto* fireball = new MultiExplosionNode(&model, &tag, 1);
        tag.node = fireball;
        scene->AddNode(fireball);
        delete fireball;  // its creator lets it go
        // The tag still lives here and deletes its node when it ends, so a pointer left standing
        // would have the fireball deleted twice.
        EXPECT_EQ(tag.node, nullptr);
        EXPECT_EQ(tag.finished, 1) << "the tag is marked node-finished";
        EXPECT_EQ(scene->NodeCount(), 0);
    }
    {
        auto* tag = new ModelNodeTag;
        auto* fireball = new MultiExplosionNode(&model, tag, 1);
        tag->node = fireball;
        scene->AddNode(fireball);
        // The opposite order: the tag owns the node at this point, so the test must not delete the
        // fireball as well.
        delete tag;  // the tag's end deletes its node and takes it off the scene
        EXPECT_EQ(scene->NodeCount(), 0);
    }
}

TEST_F(ExplosionNodes, TheTwoFireballKindsMapOneDrawToDifferentTextures)
{
    struct Case {
        int k;
        const char* tagged;
        const char* part;
    };
    // The cases take both ends of each run of k: 0 to 3, 4 to 5 and 6 to 7. In none of them do the
    // two kinds share a texture.
    const Case cases[] = {{0, "explosion.dds", "explosion2.dds"},  {3, "explosion.dds", "explosion2.dds"},
                          {4, "explosion3.dds", "explosion.dds"},  {5, "explosion3.dds", "explosion.dds"},
                          {6, "explosion2.dds", "explosion3.dds"}, {7, "explosion2.dds", "explosion3.dds"}};
    for (const Case& c : cases) {
        EXPECT_STREQ(multi_explosion_texture(c.k, true), c.tagged) << "k " << c.k;
        EXPECT_STREQ(multi_explosion_texture(c.k, false), c.part) << "k " << c.k;
    }
}

TEST_F(ExplosionNodes, AFireballNeverFinishesByItselfButSpinsHalfATurnASecond)
{
    MultiExplosionNode fireball(nullptr);
    for (int i = 0; i < 30; ++i) fireball.Update(0.1f);
    // Three seconds of updates leave the count at 100 and the node unretired although its items
    // have no life left. Its end has to come from outside, as from the tag above.
    EXPECT_EQ(fireball.remaining, 100);
    EXPECT_FALSE(EffectScene::Instance()->IsRetired(&fireball));
    // Half a turn a second is pi radians, so three seconds make 3 * pi. The angle is not wrapped
    // at a full turn.
    EXPECT_NEAR(fireball.rotation, 3.0f * 3.14159265f, 1e-3);
    for (const RenderNodeItem& it : fireball.items) EXPECT_EQ(it.life, 0.0f);
}

TEST_F(ExplosionNodes, SparksAndContrailsFadeByGreyLevel)
{
    SparkNode spark(nullptr, Vector4(), 0, 0);
    spark.items[0].life = 2.0f;  // full life
    spark.ItemColour(0);
    // At 128 grey levels per second of life, 2.0 would give 256, one more than a byte holds;
    // without a cap it would wrap to 0 and the freshest spark would vanish.
    EXPECT_EQ(spark.items[0].colour, 0xFFFFFFFFu) << "full life stays opaque";
    spark.items[0].life = 1.0f;
    spark.ItemColour(0);
    EXPECT_EQ(spark.items[0].colour, 0x80808080u);
    BurstNode burst(nullptr, "glow01.tga", Vector4(0.0f, 1.0f, 0.0f), 0.5f, false);
    EXPECT_EQ(burst.item_count, 50);
    EXPECT_EQ(burst.items[0].size, 0.5f);
    burst.items[0].life = 1.0f;
    burst.ItemColour(0);
    // The burst gives 127 at life 1 where the spark gives 128, so the two colour rules are not
    // interchangeable.
    EXPECT_EQ(burst.items[0].colour, 0x7F7F7F7Fu);
}

TEST_F(ExplosionNodes, AShockBurstAttachesToItsModelAndEndsAfterOneSecond)
{
    model.largeShock = 1;
    EffectScene* scene = EffectScene::Instance();
    auto* shock = new ShockExplosionNode(&model, Vector4(1.0f, 2.0f, 3.0f), Vector4(0.0f, 0.0f, 1.0f));
    // The constructor has attached the node to the model by itself; no AttachRenderNode call is
    // needed, unlike in the next test.
    EXPECT_EQ(model.renderNodes.size(), 1u);
    EXPECT_EQ(shock->items[0].size, 1.0f);
    EXPECT_EQ(shock->items[0].position.y, 2.0f);
    EXPECT_NEAR(shock->items[0].velocity.Length(), 56.5f, 1e-3);
    EXPECT_TRUE(shock->white);
    scene->AddNode(shock);
    Pass(0);
    Pass(600);
    EXPECT_EQ(scene->NodeCount(), 1);
    // The age is now 1.2 s, past the one second. The node is gone, so from here only the scene and
    // the model are asked.
    Pass(600);
    EXPECT_EQ(scene->NodeCount(), 0);
    EXPECT_TRUE(model.renderNodes.empty()) << "the node left its model";
}

TEST_F(ExplosionNodes, AModelThatGoesFirstLeavesItsNodesWithoutIt)
{
    EffectScene* scene = EffectScene::Instance();
    auto* owner = new ModelInstance;
    auto* column = new BlastExplosionNode(owner, Vector4(), 0.5f);
    owner->AttachRenderNode(column);
    scene->AddNode(column);
    // The model lets go of its nodes without deleting them, and clears their pointer so that a
    // later update or destructor does not reach into freed memory. The column therefore still has
    // to be taken off the scene and deleted here.
    delete owner;
    EXPECT_EQ(column->model, nullptr);
    scene->RemoveNode(column);
    delete column;
}

}  // namespace
