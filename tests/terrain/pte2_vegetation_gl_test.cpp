// The vegetation on the OpenGL device: the billboard programs' fade with
// depth, and a picture of a meadow (ten tiles west of tile 384, 640) at
// noon from 2 units above the ground, with and without the trees and the
// grass.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/graphics/adapterlist.h"
#include "engine/graphics/devicehooks.h"
#include "engine/graphics/displaydevice.h"
#include "host/gpu/device.h"
#include "host/gpu/object.h"
#include "terrain/pte.h"
#include "terrain/vegetation.h"
#include "tests/terrain/pte2_gl_fixture.h"

namespace {

using namespace gpu;

constexpr int W = Pte2GlPlanet::W, H = Pte2GlPlanet::H;

struct Pte2VegetationGl : Pte2GlPlanet {
    // The switches are global and the meadow test turns trees and grass off and on, so the
    // defaults go back for whichever test runs next.
    void TearDown() override
    {
        Pte2GlPlanet::TearDown();
        pte2Vegetation = Pte2VegetationSwitches{};
    }
    // Draws one white billboard straight ahead at the given depth and returns the red of the
    // centre pixel, 0 to 255, so the result is the shader's fade alone. A picture of the wrong
    // size gives -1, which no expected value comes near.
    int centreRed(const Pte2BillboardShader& shader, float depth, float size, bool grass)
    {
        Pte2GrassVertex corners[4], v[6];
        pte2AtlasQuad(0, 1.0f, 1.0f, corners);
        // A billboard rises from its base, so the base sits half its size below the axis to put
        // the middle of the square at the centre pixel.
        pte2WriteBillboard(corners, 0.0f, -size / 2, -depth, size, 0xFFFFFFFFu, v);
        renderer->BeginScene();
        renderer->Clear(CLEAR_COLOUR | CLEAR_DEPTH);
        plainStages();
        if (grass)
            pte2SetGrassShaderConstants(0.1f);
        else
            pte2SetTreeShaderConstants(0.003f);
        renderer->device->set_vertex_declaration(shader.declaration);
        renderer->DrawUserPrimitivesShader(v, 2, 32, shader.shader, pt::triangle_list);
        renderer->EndScene();
        const std::vector<Color> p = picture();
        return p.size() == size_t(W * H) ? int(p[size_t(H / 2) * W + W / 2] >> 16 & 255) : -1;
    }
};

TEST_F(Pte2VegetationGl, TheBillboardProgramsFadeWithDepth)
{
    renderer->SetPerspective(90.0f, 1.0f, 20000.0f);
    renderer->LoadViewIdentity();
    ASSERT_NE(pte2Grass.shader.shader, nullptr);
    ASSERT_NE(pte2Trees.shader.shader, nullptr);
    // The values fit 2 - constant * depth, clamped to 0..1. Grass with 0.1 gives 0.5 at depth 15,
    // hence 128; trees with 0.003 give 0.5 at 500, while 300 (1.1) and 700 (-0.1) fall on the
    // clamps.
    const struct {
        bool grass;
        float depth;
        int red;
    } cases[] = {{true, 5.0f, 255},    {true, 10.0f, 255},   {true, 15.0f, 128},   {true, 20.0f, 0},
                 {false, 300.0f, 255}, {false, 500.0f, 128}, {false, 700.0f, 0}};
    // At 90 degrees the view spans 2 * depth, so a size of 4 * depth covers the centre at each
    // distance and only the fade can change the pixel.
    for (const auto& c : cases)
        EXPECT_NEAR(centreRed(c.grass ? pte2Grass.shader : pte2Trees.shader, c.depth, 4.0f * c.depth, c.grass), c.red, 3)
            << (c.grass ? "grass at " : "tree at ") << c.depth;
}

TEST_F(Pte2VegetationGl, TheMeadowAtNoonShowsTreesAndGrass)
{
    ASSERT_TRUE(pte2LoadPlanet("earth"));
    pte2SetWeather(0);
    const double x = 384 * 800.0 + 400.0 - 8000.0, z = 640 * 800.0 + 400.0;
    // The first call only finds the ground under the point; the second can then place the viewer 2
    // units above it.
    pte2SetCamera(x, 0.0, z);
    pte2SetCamera(x, double(pte2Camera.ground) + 2.0, z);
    pte2SetLocalTimeHM(12, 0);
    // A counter of 60 makes the climate step due on the next update, so the first picture already
    // has noon light.
    pte2ClimateState.counter = 60;
    renderer->SetPerspective(90.0f, 0.5f, 250000.0f);
    // Takes one picture with the given switches. The terrain is rebuilt for each one, so the
    // pictures differ only by the vegetation.
    const auto shoot = [&](bool trees, bool grass) {
        pte2Vegetation.trees = trees;
        pte2Vegetation.grass = grass;
        pte2Engine.forceRebuild = 1;
        renderer->BeginScene();
        renderer->Clear(CLEAR_COLOUR | CLEAR_DEPTH);
        pte2UpdateTerrain(1);
        pte2UpdateClimate();
        // The drawing frame runs z the other way from the tiles, hence the minus.
        const float ex = pte2Camera.inTileX, ez = -pte2Camera.inTileZ;
        // Level, looking along +x of the drawing frame.
        const Matrix4 view = levelView(ex, pte2Camera.height, ez, 0.0, false);
        renderer->LoadViewMatrix(view);
        renderer->SetState(RS_DEPTH_TEST, 1);
        renderer->SetState(RS_DEPTH_WRITE, 1);
        pte2SetRenderState(1);
        pte2SetRenderState(3);
        for (int pass = 1; pass <= 3; ++pass) pte2DrawTerrain(pass);
        pte2DrawTrees();
        pte2DrawObjects();
        pte2DrawGrass();
        renderer->EndScene();
        return picture();
    };
    const std::vector<Color> bare = shoot(false, false), trees = shoot(true, false), both = shoot(true, true);
    ASSERT_EQ(bare.size(), size_t(W * H));
    ASSERT_GT(pte2Trees.triangles, 0);
    ASSERT_GT(pte2Grass.visibleCount, 0);
    // Trees change the picture above the horizon too (they stand up from
    // the ground into the sky); the grass changes the ground close by.
    const auto changed = [&](const std::vector<Color>& a, const std::vector<Color>& b, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < W; ++x) n += (a[size_t(y) * W + x] & 0xFFFFFFu) != (b[size_t(y) * W + x] & 0xFFFFFFu);
        return n;
    };
    // The view is level, so the horizon lies at half height. The limit is 0.5% of the whole
    // picture, or 1% of this upper half.
    EXPECT_GT(changed(bare, trees, 0, H / 2), W * H / 200) << "trees above the horizon";
    EXPECT_GT(changed(trees, both, H * 3 / 4, H), W * H / 100) << "grass in the near ground";
    // Tree pixels are green: more green than red or blue.
    int green = 0;
    for (size_t i = 0; i < bare.size(); ++i)
        if (bare[i] != trees[i]) {
            const Color c = trees[i];
            green += (c >> 8 & 255) > (c >> 16 & 255) && (c >> 8 & 255) > (c & 255);
        }
    EXPECT_GT(green, W * H / 400);
}

}  // namespace
