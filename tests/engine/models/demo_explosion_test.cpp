// The demo data's explosions: "zkxpl.ini" read from the archives, the fighter
// section put on the raider fighter (its wings are body parts that burn as
// they fly), a window opening before second 0, both particle kinds, and the
// break-up carrying the parts off and fading them.
#include <gtest/gtest.h>

#include "demo_archive_fixture.h"
#include "engine/effects/effect_settings.h"
#include "engine/effects/effectlist.h"
#include "engine/effects/effectscene.h"
#include "engine/models/explosion_defs.h"
#include "engine/models/model_instance.h"
#include "host/win/crand.h"

namespace {

class DemoExplosions : public DemoModelArchive {
protected:
    void SetUp() override
    {
        DemoModelArchive::SetUp();
        ASSERT_GT(ResOpenArchive("RESLIB1A.RES"), 0);
    }
    void TearDown() override
    {
        explosion_defs_file.Close();
        effect_settings.exploding_child_particles = false;
        DemoModelArchive::TearDown();
    }
};

TEST_F(DemoExplosions, TheRaiderBreaksUpWithItsFighterSection)
{
    ASSERT_TRUE(explosion_defs_file.Open("zkxpl.ini", 1));
    ModelInstance raider("raider_fighter.3d", nullptr, 0);
    ASSERT_NE(raider.mesh, nullptr);
    raider.UpdateTransforms(0.0f);
    ModelInstance* left = raider.FindNode("body_wing_left");
    ModelInstance* right = raider.FindNode("body_wing_right");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    const int own = raider.hardpointCount;
    ASSERT_EQ(raider.LoadEffectSection(explosion_defs_file.Stream(), "FIGHTER.XPL", true), 0);
    EXPECT_EQ(raider.hardpointCount, own + 3);
    EXPECT_EQ(left->hardpointCount, 1);
    EXPECT_EQ(right->hardpointCount, 1);
    int smoke = 0, sparks = 0, earliest = 0;
    for (ModelNodeTag* t = raider.hardpoints; t; t = t->next) {
        smoke += t->effectKind == 4;
        sparks += t->effectKind == 5;
        if (t->kind == TAG_ANIMATE) earliest = std::min(earliest, t->startSecond);
    }
    EXPECT_EQ(smoke, 1);
    EXPECT_EQ(sparks, 1);
    EXPECT_LT(earliest, 0);

    const int effects = EffectList::Global().Count();
    const int nodes = EffectScene::Instance()->NodeCount();
    effect_settings.exploding_child_particles = true;
    crt_srand(85);
    raider.StartBreakup();
    raider.UpdateHardpointEffects(1);
    EXPECT_GT(EffectScene::Instance()->NodeCount(), nodes) << "the early window opens at once";
    EXPECT_GT(EffectList::Global().Count(), effects) << "its shock wave";
    // 16 seconds of the death step: every part has passed its delay.
    for (int i = 0; i < 160; ++i) {
        raider.UpdateBreakup(100);
        raider.UpdateHardpointEffects(1);
    }
    EXPECT_NE(left->effectNode, nullptr) << "a burning wing";
    Matrix4 m = left->worldMatrix;
    ASSERT_TRUE(left->ApplyBreakupMotion(m));
    EXPECT_GT(left->breakupClock, 1);
    EXPECT_LT(left->opacity, 1.0f);
    raider.Reset();
    EXPECT_EQ(left->effectNode, nullptr);
}

}  // namespace
