// The effects scene on the OpenGL device with the demo pictures: the
// hyperspace tunnel fills the view after EnterHyperspace; a beam across the
// view lights a thin strip with a flare at each end; snow falls.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/effects/effectscene.h"
#include "engine/effects/weathernode.h"
#include "engine/graphics/screen2d.h"
#include "host/gpu/d3dx_math.h"
#include "tests/engine/effects/effects_gl_fixture.h"

using namespace efxgl;

namespace {

class SceneGl : public ArchiveEffectsGl {
protected:
    void SetUp() override
    {
        ArchiveEffectsGl::SetUp();
        saved_projection = g2d_projection;
        EffectScene::Instance()->CreateJumpShaders();
    }
    void TearDown() override
    {
        EffectScene::Instance()->ReleaseDeviceObjects();
        g2d_projection = saved_projection;
        ArchiveEffectsGl::TearDown();
    }
    bool on(const std::vector<Color>& px, int x, int y) const { return (px[size_t(y) * W + size_t(x)] & 0xFFFFFF) != 0; }
    // The lit pixels of one column.
    int column(const std::vector<Color>& px, int x) const
    {
        int n = 0;
        for (int y = 0; y < H; ++y) n += on(px, x, y);
        return n;
    }
    static double mean_row(const std::vector<Color>& px)
    {
        double sum = 0;
        size_t n = 0;
        for (size_t i = 0; i < px.size(); ++i)
            if (px[i] & 0xFFFFFF) {
                sum += double(i / W);
                ++n;
            }
        return n ? sum / double(n) : -1.0;
    }
    Matrix4 saved_projection;
};

TEST_F(SceneGl, TheTunnelFillsTheViewAfterEnteringHyperspace)
{
    EffectScene* scene = EffectScene::Instance();
    ASSERT_NE(scene->tunnel_texture, nullptr) << "hspace.png";
    // The frame's projection, as the world drawing keeps it.
    frame_begin(0xFF000000u);
    renderer->GetProjMatrix(g2d_projection);
    renderer->EndScene();
    EXPECT_EQ(lit(scene_frame(20, {}, 0.0f)), 0u);
    scene->EnterHyperspace(Matrix4());
    scene->seen_hyperspace = true;  // no grey glare over the tunnel
    const std::vector<Color> px = scene_frame(20, {}, 0.0f);
    EXPECT_EQ(scene->glare_countdown, 0);
    EXPECT_GT(lit(px), size_t(W * H * 8 / 10));
}

TEST_F(SceneGl, ABeamAcrossTheViewLightsAStripWithFlaresAtItsEnds)
{
    EffectScene* scene = EffectScene::Instance();
    scene->AddBeam(Vector4(-8.0f, 0.0f, 20.0f), Vector4(8.0f, 0.0f, 20.0f), Vector4(8.0f, 0.0f, 20.0f), Matrix4(), false);
    const std::vector<Color> px = scene_frame(20, {}, 0.0f);
    EXPECT_TRUE(on(px, W / 2, H / 2)) << "the strip's middle";
    EXPECT_FALSE(on(px, W / 2, H / 2 - 8)) << "the strip is thin";
    EXPECT_FALSE(on(px, W / 2, H / 2 + 8));
    // The end flare (half-size 2 units) is taller than the strip (2 units wide).
    const int end_x = W / 2 + int(8.0f / (20.0f * 0.57735f) * (W / 2)) - 1;
    EXPECT_GT(column(px, end_x), column(px, W / 2));
    EXPECT_GE(column(px, W / 2 - int(8.0f / (20.0f * 0.57735f) * (W / 2)) + 1), column(px, W / 2))
        << "the start flare";
    scene->ClearBeams();
    EXPECT_EQ(lit(scene_frame(20, {}, 0.0f)), 0u);
}

TEST_F(SceneGl, SnowFalls)
{
    auto* snow = new SnowNode(8000, nullptr);
    ASSERT_GE(snow->texture, 0) << "particle_snow.tga";
    EffectScene::Instance()->AddNode(snow);
    const std::vector<Color> first = scene_frame(0, {snow}, 0.0f);
    ASSERT_GT(lit(first), 50u);
    const std::vector<Color> later = scene_frame(400, {snow}, 0.0f);
    EXPECT_GT(mean_row(later), mean_row(first) + 1.0) << "the flakes moved down the screen";
}

}  // namespace
