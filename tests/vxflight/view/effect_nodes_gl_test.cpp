// The effect nodes in the flight frame on the OpenGL device: a craft killed
// where it leaves a wreck burns with a fire column, a craft below half
// condition puffs leak blasts, at most one every three seconds, and a dying
// person leaves a rising cloud.
#include <gtest/gtest.h>

#include "engine/effects/effectini.h"
#include "engine/effects/effectlist.h"
#include "engine/effects/effectscene.h"
#include "engine/models/model_instance.h"
#include "host/win/clock.h"
#include "tests/engine/effects/node_fixture.h"
#include "tests/vxflight/view/flight_frame_gl_fixture.h"
#include "platform/settings.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_tags.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/dynamics/regupdate.h"

using namespace flightframe;

namespace {

int& game_clock()
{
    static int now = 0;
    return now;
}

class EffectNodesGl : public FlightFrameGl {
protected:
    void SetUp() override
    {
        FlightFrameGl::SetUp();
        nodes::clock_now() = 50000;
        mm_clock_inject([] { return nodes::clock_now(); });
        game_clock() = 50000000;
        saved_clock = dyn_update_clock;
        dyn_update_clock = [] { return game_clock(); };
        EffectScene::Instance()->Reset();
        saved_camera = event_camera_state;
        event_camera_state = 0;
    }
    void TearDown() override
    {
        nodes::clear_scene();
        event_camera_state = saved_camera;
        dyn_update_clock = saved_clock;
        mm_clock_inject(nullptr);
        FlightFrameGl::TearDown();
    }
    // The pixels the scene's nodes add to the frame with the craft: the
    // same frame (no time passes) drawn with and without them.
    size_t node_pixels(size_t* fiery)
    {
        fighter->next = &other;
        std::vector<Color> with, without;
        Frame(with);
        for (RenderNode* n : EffectScene::Instance()->nodes) n->Hide();
        Frame(without);
        for (RenderNode* n : EffectScene::Instance()->nodes) n->Show();
        fighter->next = nullptr;
        size_t n = 0;
        *fiery = 0;
        for (size_t i = 0; i < with.size(); ++i) {
            if ((with[i] & 0xFFFFFFu) == (without[i] & 0xFFFFFFu)) continue;
            ++n;
            const int r = int(with[i] >> 16 & 0xFF) - int(without[i] >> 16 & 0xFF);
            const int b = int(with[i] & 0xFF) - int(without[i] & 0xFF);
            *fiery += r >= b;
        }
        return n;
    }
    // Two frames with the other craft beside the player, `ms` apart (the
    // first node pass ages by nothing).
    void two_frames(uint32_t ms)
    {
        fighter->next = &other;
        std::vector<Color> px;
        Frame(px);
        nodes::clock_now() += ms;
        Frame(px);
        fighter->next = nullptr;
    }
    int (*saved_clock)() = nullptr;
    int32_t saved_camera = 0;
};

TEST_F(EffectNodesGl, AKilledCraftThatLeavesAWreckBurnsWithAFireColumn)
{
    OpenWindow();
    OpenDevice();
    LoadCraft();
    def.kind = 2;
    def.rebuild_minutes = 30;  // a craft that is rebuilt leaves a wreck
    other.def = &def;
    other.presence = PRESENCE_IN_WORLD;
    other.slot_index = -1;  // a world object, crewless
    other.crew_index = -1;
    fighter->next = &other;
    dynamic_explode(&other, nullptr, 0, "Excessive Damage");
    fighter->next = nullptr;
    ASSERT_EQ(player_object, fighter);
    EffectScene* scene = EffectScene::Instance();
    ASSERT_EQ(scene->NodeCount(), 1);
    EXPECT_EQ(scene->nodes[0]->emit_time, 7.5f);
    ASSERT_NE(other.model, nullptr);
    EXPECT_EQ(other.model->renderNodes.size(), 1u);

    two_frames(500);  // the column rises for half a second
    size_t fiery = 0;
    const size_t lit = node_pixels(&fiery);
    EXPECT_GT(lit, 10u) << "the fire column shows";
    EXPECT_GE(fiery * 10, lit * 9) << "in fire colours";
}

TEST_F(EffectNodesGl, ADamagedCraftPuffsALeakBlastAtMostEveryThreeSeconds)
{
    OpenWindow();
    OpenDevice();
    LoadCraft();
    def.kind = 2;
    other.def = &def;
    other.condition = 40;
    other.integrity[3] = 100;  // the hull part a craft dies by
    EffectScene* scene = EffectScene::Instance();
    dynamic_spawn_blast_effect(&other);
    ASSERT_EQ(scene->NodeCount(), 1);
    EXPECT_EQ(scene->nodes[0]->emit_time, 3.0f);
    EXPECT_EQ(scene->nodes[0]->base_velocity.z, -25.0f);
    game_clock() += 2999;
    dynamic_spawn_blast_effect(&other);
    EXPECT_EQ(scene->NodeCount(), 1);
    game_clock() += 1;
    dynamic_spawn_blast_effect(&other);
    EXPECT_EQ(scene->NodeCount(), 2);
    other.condition = 60;
    game_clock() += 5000;
    dynamic_spawn_blast_effect(&other);
    EXPECT_EQ(scene->NodeCount(), 2) << "no leak above half condition";

    two_frames(300);
    size_t fiery = 0;
    EXPECT_GT(node_pixels(&fiery), 5u) << "the puffs show";
}

// The other craft's wingtip contrails: the beams of "ContrailFX" "bitmap"
// and the particle bursts of "particle" (the demo file's Sparks sections),
// each against the frame without contrails.
TEST_F(EffectNodesGl, TheWingtipContrailsShowAsBeamsOrAsParticleBursts)
{
    OpenWindow();
    OpenDevice();
    LoadCraft();
    other.def = &def;
    SettingsFile& settings = game_settings();
    const std::string saved_setting = settings.SettingGetString("ContrailFX");
    FILE* f = std::fopen("zksfx.ini", "rt");
    ASSERT_NE(f, nullptr);
    EffectIniTree::Read(f);
    std::fclose(f);
    EffectList::Global().Init();
    renderer->frame_seconds = 0.05f;

    fighter->next = &other;
    std::vector<Color> plain, beams, bursts, again;
    Frame(plain);
    settings.SettingSetString("ContrailFX", "bitmap");
    bool made = false;
    dynamic_attach_tag_effects(other.model, "fighter", &made, 0);
    ASSERT_TRUE(made);
    Frame(beams);
    Frame(beams);   // steady: the beams do not fade
    EXPECT_GT(differing(plain, beams), 10u) << "the beams show";
    model_remove_tag_effects(other.model);
    EXPECT_EQ(EffectList::Global().Count(), 0);
    Frame(again);
    EXPECT_EQ(differing(plain, again), 0u) << "gone with the tags' effects";

    settings.SettingSetString("ContrailFX", "particle");
    dynamic_attach_tag_effects(other.model, "fighter", &made, 0);
    EXPECT_EQ(EffectScene::Instance()->NodeCount(), 2);   // one burst per wingtip
    EXPECT_EQ(EffectList::Global().Count(), 0);
    Frame(bursts);
    nodes::clock_now() += 300;
    Frame(bursts);
    EXPECT_GT(differing(plain, bursts), 10u) << "the bursts show";
    model_remove_tag_effects(other.model);
    EXPECT_EQ(EffectScene::Instance()->NodeCount(), 0);
    fighter->next = nullptr;
    EffectIniTree::Clear();
    settings.SettingSetString("ContrailFX", saved_setting.c_str());
}

}  // namespace

TEST_F(EffectNodesGl, ADyingPersonLeavesAnUprightRisingCloudWhereItsModelWasDrawn)
{
    OpenWindow();
    OpenDevice();
    LoadCraft();
    other.def = &def;
    ASSERT_NE(other.model, nullptr);
    fighter->next = &other;
    std::vector<Color> px;
    Frame(px);  // the model records where it was drawn
    fighter->next = nullptr;
    EffectScene* scene = EffectScene::Instance();
    event_camera_state = 1;
    dynamic_death_effect_node(&other);
    EXPECT_EQ(scene->NodeCount(), 0) << "not while the event camera moves";
    event_camera_state = 0;
    dynamic_death_effect_node(&other);
    ASSERT_EQ(scene->NodeCount(), 1);
    RenderNode* cloud = scene->nodes[0];
    EXPECT_TRUE(cloud->follow);
    EXPECT_FALSE(cloud->own_matrix);
    EXPECT_EQ(cloud->item_count, 500);
    const Matrix4& drawn_at = other.model->hardpointMatrix;
    const float upright[12] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0};
    for (int k : {0, 1, 2, 4, 5, 6, 8, 9, 10}) EXPECT_EQ(cloud->matrix.m[k], upright[k]) << k;
    for (int k : {12, 13, 14}) EXPECT_EQ(cloud->matrix.m[k], drawn_at.m[k]) << k;

    two_frames(400);
    size_t fiery = 0;
    EXPECT_GT(node_pixels(&fiery), 5u) << "the cloud shows";
}
