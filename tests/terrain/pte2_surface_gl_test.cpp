// The planet surface on the OpenGL device: the terrain program's distance
// fade, and pictures of EARTH drawn in the surface pass's order (terrain
// update, sky, modes 1 and 3, terrain passes 1-3) from a camera 30 units
// above the ground, looking level, at noon, 18:00 and midnight.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "tests/terrain/pte2_surface_gl.h"

namespace {

using namespace surface_gl;

TEST_F(Pte2SurfaceGl, TheTerrainProgramFadesWithClipDepth)
{
    pte2CreateTerrainShader();
    renderer->SetPerspective(90.0f, 1.0f, 20000.0f);
    renderer->LoadViewIdentity();
    const int vb = renderer->CreateVertexBuffer(4, 2, usage::write_only);
    const int ib = renderer->CreateIndexBuffer(6);
    ASSERT_GE(vb, 0);
    ASSERT_GE(ib, 0);
    const uint16_t quad[6] = {0, 1, 2, 1, 3, 2};
    std::memcpy(renderer->LockIndexBuffer(ib, 0, 6), quad, sizeof quad);
    renderer->UnlockIndexBuffer(ib);
    const struct {
        float depth;
        int red;   // white at that alpha over black
    } cases[] = {{3000.0f, 255}, {4000.0f, 255}, {5000.0f, 128}, {6000.0f, 0}, {7000.0f, 0}};
    for (const auto& c : cases) {
        auto* v = static_cast<Pte2TerrainVertex*>(renderer->LockVertexBuffer(vb, 0, 4, 0));
        ASSERT_NE(v, nullptr);
        const float s = 2.0f * c.depth;
        const float xy[4][2] = {{-s, s}, {s, s}, {-s, -s}, {s, -s}};
        for (int k = 0; k < 4; ++k) v[k] = {xy[k][0], xy[k][1], c.depth, 0xFFFFFFFFu, 0, 0, 0, 0};
        renderer->UnlockVertexBuffer(vb);
        renderer->BeginScene();
        renderer->Clear(CLEAR_COLOUR | CLEAR_DEPTH);
        renderer->SetTexture(-1, 0);
        renderer->SetTextureStageState(0, tss::color_op, top::select_arg1);
        renderer->SetTextureStageState(0, tss::color_arg1, ta::diffuse);
        renderer->SetTextureStageState(0, tss::alpha_op, top::select_arg1);
        renderer->SetTextureStageState(0, tss::alpha_arg1, ta::diffuse);
        renderer->SetState(RS_DEPTH_TEST, 0);
        renderer->SetState(RS_CULL_MODE, CULL_NONE);
        renderer->SetState(RS_ALPHA_BLEND, 1);
        renderer->SetState(RS_SRC_BLEND, blend::src_alpha);
        renderer->SetState(RS_DEST_BLEND, blend::inv_src_alpha);
        pte2SetTerrainShaderConstants(0.0001f);
        renderer->DrawIndexed(vb, 0, 4, ib, 0, 2, pt::triangle_list);
        renderer->EndScene();
        const std::vector<Color> p = picture();
        ASSERT_EQ(p.size(), size_t(W * H));
        EXPECT_NEAR(int(p[size_t(H / 2) * W + W / 2] >> 16 & 255), c.red, 2) << c.depth;
    }
    renderer->ReleaseVertexBuffer(vb);
    renderer->ReleaseIndexBuffer(ib);
}

TEST_F(Pte2SurfaceGl, EarthAtNoonDuskAndMidnight)
{
    ASSERT_TRUE(pte2LoadPlanet("earth"));
    // Clear weather, as the weather pass sets it each frame.
    pte2SetWeather(0);
    // Ten tiles west of tile (384, 640), 30 units up.
    const double x = 384 * 800.0 + 400.0 - 8000.0, z = 640 * 800.0 + 400.0;
    pte2SetCamera(x, 0.0, z);
    pte2SetCamera(x, double(pte2Camera.ground) + 30.0, z);
    renderer->SetPerspective(90.0f, 1.0f, 250000.0f);
    // Looking towards a star a little above the horizon, so that the night
    // shows it.
    double azimuth = 0.0, best = -1.0;
    const Pte2SkyDome& dome = pte2SkyDome;
    for (int i = 0; i < dome.starCount; ++i) {
        const Pte2SkyVertex& s = dome.stars[i];
        const double flat = std::hypot(s.x, s.z), elevation = std::atan2(s.y, flat);
        if (elevation > 0.05 && elevation < 0.5 && (s.colour & 255) > best)
            best = s.colour & 255, azimuth = std::atan2(s.z, s.x);
    }
    ASSERT_GT(best, 0.0) << "a star low over the horizon";
    const Shot noon = shoot(12, azimuth), dusk = shoot(18, azimuth), night = shoot(0, azimuth);
    ASSERT_EQ(noon.pixels.size(), size_t(W * H));
    // Noon: the table's sky at the top, ground below, the horizon near the middle.
    EXPECT_EQ(noon.sky, dome.table[2 * 384 + 1] | 0xFF000000u) << "clear weather darkens nothing";
    for (int x : {5, W / 2, W - 5}) EXPECT_LE(difference(noon.pixels[size_t(4) * W + x] | 0xFF000000u, noon.sky), 6) << x;
    EXPECT_GT(noon.horizon, H / 4);
    EXPECT_LT(noon.horizon, H * 3 / 4);
    EXPECT_GE(noon.groundColours, 8) << "textured ground of several colours";
    for (int y = H * 3 / 4; y < H; y += 7)
        for (int x = 0; x < W; x += 13)
            ASSERT_GT(difference(noon.pixels[size_t(y) * W + x] | 0xFF000000u, noon.sky), 12) << x << ", " << y;
    // Darkness by local time.
    EXPECT_GT(noon.ground, dusk.ground);
    EXPECT_GT(noon.ground, night.ground);
    // Stars at night only.
    EXPECT_EQ(noon.starPixels, 0);
    EXPECT_GT(night.starPixels, 0);
}

}  // namespace
