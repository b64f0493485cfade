// Render nodes and the scene's flashes on the OpenGL device in a hidden
// window, with the demo textures: a fire plume in front of the camera draws
// in fire colours and changes as it burns; a short fire column is gone two
// seconds after its emission; the white flash holds and then fades over its
// second half, the red one fades over its whole time.
#include <gtest/gtest.h>

#include "engine/effects/effectscene.h"
#include "engine/effects/explosionnode.h"
#include "tests/engine/effects/effects_gl_fixture.h"

using namespace efxgl;

namespace {

TEST_F(ArchiveEffectsGl, AnUntimedPlumeDrawsFireColoursAndChangesAsItBurns)
{
    auto* plume = new ExplosionNode(nullptr, 250, false);
    ASSERT_GE(plume->texture, 0);
    EffectScene::Instance()->AddNode(plume);
    std::vector<Color> first = scene_frame(0, {plume}, 8.0f);
    first = scene_frame(50, {plume}, 8.0f);
    ASSERT_GT(lit(first), 20u);
    for (Color c : first) {
        const int r = channel(c, 16), g = channel(c, 8), b = channel(c, 0);
        EXPECT_GE(r + 2, g);
        EXPECT_GE(g + 2, b);
    }
    const std::vector<Color> later = scene_frame(300, {plume}, 8.0f);
    size_t differ = 0;
    for (size_t i = 0; i < later.size(); ++i) differ += (later[i] & 0xFFFFFFu) != (first[i] & 0xFFFFFFu);
    EXPECT_GT(differ, 20u);
    EXPECT_TRUE(plume->emitting) << "an untimed plume keeps burning";
    EXPECT_EQ(EffectScene::Instance()->NodeCount(), 1);
}

TEST_F(ArchiveEffectsGl, ANodeNotCapturedThisFrameDrawsNothing)
{
    auto* plume = new ExplosionNode(nullptr, 250, false);
    EffectScene::Instance()->AddNode(plume);
    scene_frame(0, {plume}, 8.0f);
    EXPECT_EQ(lit(scene_frame(50, {}, 8.0f)), 0u);
}

TEST_F(ArchiveEffectsGl, AHalfSecondColumnIsGoneWithinTwoAndAHalfSeconds)
{
    auto* column = new BlastExplosionNode(nullptr, Vector4(0.0f, 0.0f, 0.0f), 0.5f);
    ASSERT_GE(column->texture, 0);
    ASSERT_EQ(column->children.size(), 1u) << "sparks, as there is no glow pass";
    EXPECT_GE(column->children[0]->texture, 0) << "particle_1.png";
    EffectScene* scene = EffectScene::Instance();
    scene->AddNode(column);
    size_t drawn = 0;
    uint32_t elapsed = 0;
    scene_frame(0, {column}, 30.0f);
    while (scene->NodeCount() > 0 && elapsed < 4000) {
        drawn += lit(scene_frame(100, {column}, 30.0f));
        elapsed += 100;
    }
    EXPECT_GT(drawn, 0u) << "the column was seen";
    EXPECT_LE(elapsed, 2500u);
    EXPECT_EQ(scene->NodeCount(), 0);
    EXPECT_EQ(lit(scene_frame(100, {}, 30.0f)), 0u);
}

int middle(const std::vector<Color>& px, int shift)
{
    return channel(px[size_t(H / 2) * W + W / 2], shift);
}

TEST_F(ArchiveEffectsGl, TheWhiteFlashHoldsForHalfItsTimeThenFades)
{
    EffectScene* scene = EffectScene::Instance();
    scene->StartWhiteFlash(6000);
    std::vector<Color> px = scene_frame(2900, {}, 0.0f);
    EXPECT_EQ(middle(px, 16), 255);
    EXPECT_EQ(middle(px, 0), 255);
    px = scene_frame(1600, {}, 0.0f);  // 4,500 ms: a quarter of the time left
    EXPECT_NEAR(middle(px, 8), 128, 3);
    px = scene_frame(1500, {}, 0.0f);  // 6,000 ms
    EXPECT_EQ(middle(px, 8), 0);
    EXPECT_EQ(scene->white_flash.remaining, 0.0f);
}

TEST_F(ArchiveEffectsGl, TheDamageFlashFadesFromRedOverItsTime)
{
    EffectScene* scene = EffectScene::Instance();
    scene->StartDamageFlash(250);
    struct Step {
        uint32_t ms;
        int red;
    };
    for (const Step s : {Step{50, 204}, Step{100, 102}, Step{100, 0}}) {
        const std::vector<Color> px = scene_frame(s.ms, {}, 0.0f);
        EXPECT_NEAR(middle(px, 16), s.red, 3) << "after " << s.ms << " ms more";
        EXPECT_EQ(middle(px, 8), 0);
    }
}

}  // namespace
