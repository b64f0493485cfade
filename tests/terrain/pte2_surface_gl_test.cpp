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

#include "engine/graphics/adapterlist.h"
#include "engine/graphics/devicehooks.h"
#include "engine/graphics/displaydevice.h"
#include "host/gpu/object.h"
#include "terrain/pte.h"
#include "tests/terrain/pte2_gl_fixture.h"

namespace {

using namespace gpu;

constexpr int W = Pte2GlPlanet::W, H = Pte2GlPlanet::H;

using Pte2SurfaceGl = Pte2GlPlanet;

float luminance(Color c)
{
    return 0.3f * float(c >> 16 & 255) + 0.59f * float(c >> 8 & 255) + 0.11f * float(c & 255);
}

int difference(Color a, Color b)
{
    int d = 0;
    for (int shift = 16; shift >= 0; shift -= 8) d += std::abs(int(a >> shift & 255) - int(b >> shift & 255));
    return d;
}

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
        plainStages();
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

// One surface picture at a local hour; the sky colour of its moment.
struct Shot {
    std::vector<Color> pixels;
    Color sky = 0;
    float ground = 0.0f;        // mean luminance of the bottom quarter
    int groundColours = 0;      // distinct colours there
    int horizon = -1;           // first row from the top off the sky in the middle column
    int starPixels = 0;         // bright points in the top half
};

TEST_F(Pte2SurfaceGl, EarthAtNoonDuskAndMidnight)
{
    ASSERT_TRUE(pte2LoadPlanet("earth"));
    // Clear weather, as the weather pass sets it each frame.
    pte2SetWeather(0);
    // Ten tiles west of the outpost, off its plateau, 30 units up.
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
    const auto shoot = [&](int hour) {
        Shot shot;
        pte2SetLocalTimeHM(hour, 0);
        pte2ClimateState.counter = 60;
        pte2Engine.forceRebuild = 1;
        renderer->BeginScene();
        renderer->Clear(CLEAR_COLOUR | CLEAR_DEPTH);
        pte2UpdateTerrain(1);
        const float ex = pte2Camera.localX - float(pte2Camera.tileX) * PTE2_TILE;
        const float ez = -(pte2Camera.localZ - float(pte2Camera.tileZ) * PTE2_TILE);
        // The sky about the eye, the terrain in the drawing frame.
        renderer->LoadViewMatrix(levelView(ex, pte2Camera.height, ez, azimuth, true));
        pte2DrawSky();
        renderer->LoadViewMatrix(levelView(ex, pte2Camera.height, ez, azimuth, false));
        renderer->SetFog(3, 5000.0f, 60000.0f, 0.0f, dome.sceneFogColour, 1);
        renderer->SetState(RS_FOG, 1);
        renderer->SetState(RS_DEPTH_TEST, 1);
        renderer->SetState(RS_DEPTH_WRITE, 1);
        pte2SetRenderState(1);
        pte2SetRenderState(3);
        for (int pass = 1; pass <= 3; ++pass) pte2DrawTerrain(pass);
        renderer->SetState(RS_FOG, 0);
        renderer->EndScene();
        shot.pixels = picture();
        shot.sky = dome.domeColour | 0xFF000000u;
        if (shot.pixels.size() != size_t(W * H)) return shot;
        std::set<Color> colours;
        double sum = 0.0;
        for (int y = H * 3 / 4; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const Color c = shot.pixels[size_t(y) * W + x] | 0xFF000000u;
                colours.insert(c);
                sum += luminance(c);
            }
        shot.groundColours = int(colours.size());
        shot.ground = float(sum / double(W * (H - H * 3 / 4)));
        for (int y = 0; y < H && shot.horizon < 0; ++y)
            if (difference(shot.pixels[size_t(y) * W + W / 2] | 0xFF000000u, shot.sky) > 12) shot.horizon = y;
        for (int y = 0; y < H / 2; ++y)
            for (int x = 0; x < W; ++x)
                shot.starPixels += luminance(shot.pixels[size_t(y) * W + x]) > luminance(shot.sky) + 60.0f;
        return shot;
    };
    const Shot noon = shoot(12), dusk = shoot(18), night = shoot(0);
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
