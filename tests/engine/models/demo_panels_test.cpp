// The demo data's panels on the recording device: the command ship's three
// screens play the clips of "gfx\avi\" (16, 24 and 32 bits), its strobe and
// flare have their pictures, the trade outpost's sign is an atlas and its
// scanner a sequence of twelve frames.
#include <gtest/gtest.h>

#include <map>

#include "engine/graphics/framesequence.h"
#include "engine/graphics/videotexture.h"
#include "engine/models/model_instance.h"
#include "engine/models/model_panels.h"
#include "platform/resource.h"
#include "tests/engine/graphics/renderer_fixture.h"
#include "tests/engine/models/demo_archive_fixture.h"

namespace {

class DemoPanels : public rtest::NullRenderer {
protected:
    void SetUp() override
    {
        folder_.enter();
        VideoTexture::SetGameFolder("");
        NullRenderer::SetUp();
        g_renderer = renderer.get();
    }
    void TearDown() override
    {
        renderer->ClearQuadQueue();
        NullRenderer::TearDown();
        g_renderer = nullptr;
        folder_.leave();
    }
    // The panels of a model's root by panel or texture name (the model keeps
    // its tags in capitals), after one draw of its hardpoints.
    std::map<std::string, ModelNodeTag*> panels(ModelInstance& m)
    {
        m.UpdateHardpointEffects(0);
        std::map<std::string, ModelNodeTag*> out;
        for (ModelNodeTag* t = m.hardpoints; t; t = t->next)
            if (t->kind == TAG_ANIMATE || t->kind == TAG_SINGLEFRAME) out[t->animName] = t;
            else if (t->kind == TAG_STROBE || t->kind == TAG_FLARE) out[t->text] = t;
        return out;
    }
    DemoDataFolder folder_;
};

TEST_F(DemoPanels, TheCommandShipsScreensStrobeAndFlare)
{
    ModelInstance ship("icmk2.3d", nullptr, 0);
    ASSERT_NE(ship.mesh, nullptr);
    ship.UpdateTransforms(0.0f);
    std::map<std::string, ModelNodeTag*> p = panels(ship);
    const std::pair<const char*, int> screens[] = {{"SCREEN16", 23}, {"SCREEN24", 20}, {"SCREEN32", 21}};
    for (const auto& [name, format] : screens) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(p.count(name));
        EXPECT_EQ(p[name]->facing, 0);
        EXPECT_EQ(p[name]->textureState, 1);
        EXPECT_GE(p[name]->videoTexture, 0);
        ASSERT_NE(panel_video(name), nullptr);
        EXPECT_EQ(panel_video(name)->format, format);
        EXPECT_EQ(panel_video(name)->FrameCount(), 30);
        EXPECT_EQ(panel_video(name)->width, 64);
    }
    ASSERT_TRUE(p.count("PANEL_STROBE.TGA"));
    ASSERT_TRUE(p.count("PANEL_FLARE.TGA"));
    EXPECT_EQ(p["PANEL_STROBE.TGA"]->kind, TAG_STROBE);
    EXPECT_EQ(p["PANEL_FLARE.TGA"]->EffectValue(), 6.0f);
    EXPECT_GE(renderer->FindTexture("PANEL_STROBE.TGA", false, 0, 0, 0), 0);
    EXPECT_GE(renderer->FindTexture("PANEL_FLARE.TGA", false, 0, 0, 0), 0);
    // Three screens and the always lit flare at least (the strobe may be dark).
    EXPECT_GE(renderer->quad_queue.size(), 4u);
}

TEST_F(DemoPanels, TheOutpostsSignAndScanner)
{
    ModelInstance station("station_trade.3d", nullptr, 0);
    ASSERT_NE(station.mesh, nullptr);
    station.UpdateTransforms(0.0f);
    std::map<std::string, ModelNodeTag*> p = panels(station);
    ASSERT_TRUE(p.count("HQSIGN"));
    ASSERT_TRUE(p.count("HQSCAN"));
    EXPECT_EQ(p["HQSIGN"]->textureState, 0);
    EXPECT_EQ(p["HQSCAN"]->textureState, 2);
    ASSERT_NE(panel_sequence("HQSCAN"), nullptr);
    EXPECT_EQ(panel_sequence("HQSCAN")->FrameCount(), 12);
    EXPECT_EQ(renderer->quad_queue.size(), 2u);
}

}  // namespace
