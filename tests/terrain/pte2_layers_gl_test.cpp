// Pictures of the surface layers on the OpenGL device, each against the same
// frame without the layer: the sea over the sea floor in the fog colour,
// fading with distance; the cloud plane above the horizon; the distant
// ground out to the horizon; the underwater colour; a gas giant's planes;
// the ground spot under a low camera.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/terrain/pte2_surface_gl.h"

namespace {

using namespace surface_gl;

struct Pte2LayersGl : Pte2SurfaceGl {
    void SetUp() override
    {
        Pte2SurfaceGl::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(pte2LoadPlanet("earth"));
        pte2SetWeather(0);
        pte2SetLocalTimeHM(12, 0);
        pte2ClimateState.counter = 60;
        renderer->SetPerspective(90.0f, 1.0f, 250000.0f);
    }
    void TearDown() override
    {
        pte2EnvironmentLayer.mode = 2;
        pte2Engine.detailMode = 2;
        Pte2SurfaceGl::TearDown();
    }
    // A place over open sea (sea floor five tiles around) with land within
    // twelve tiles, from the tile map around tile (384, 640).
    bool findShore(double* x, double* z)
    {
        place(384 * 800.0 + 400.0, 100.0, 640 * 800.0 + 400.0, false);
        const auto sea = [](int i, int j) { return pte2TileMap[(i + 256) & 255][(j + 256) & 255].type == PTE2_TYPE_WATER; };
        for (int i = 0; i < 256; i += 2)
            for (int j = 0; j < 256; j += 2) {
                bool open = true, land = false;
                for (int di = -5; di <= 5 && open; ++di)
                    for (int dj = -5; dj <= 5 && open; ++dj) open = sea(i + di, j + dj);
                for (int di = -12; di <= 12 && open && !land; ++di) land = !sea(i + di, j) || !sea(i, j + di);
                if (!open || !land) continue;
                *x = double(pte2Camera.cellX) * PTE2_CELL + i * 800.0 + 400.0;
                *z = double(pte2Camera.cellZ) * PTE2_CELL + j * 800.0 + 400.0;
                return true;
            }
        return false;
    }
    // The camera at a place, and one frame drawn there so that the sky and
    // fog colours of its local time are set.
    void place(double x, double height, double z, bool settle = true)
    {
        pte2SetCamera(x, 0.0, z);
        pte2SetCamera(x, height, z);
        pte2Engine.forceRebuild = 1;
        pte2UpdateTerrain(1);
        if (settle) frame(0.0);
    }
    static int changed(const std::vector<Color>& a, const std::vector<Color>& b, int y0, int y1)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < W; ++x) n += difference(a[size_t(y) * W + x], b[size_t(y) * W + x]) > 24;
        return n;
    }
    static double meanDifference(const std::vector<Color>& a, Color c, int y0, int y1)
    {
        double sum = 0.0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < W; ++x) sum += difference(a[size_t(y) * W + x] | 0xFF000000u, c | 0xFF000000u);
        return sum / double(W * (y1 - y0));
    }
};

TEST_F(Pte2LayersGl, TheSeaLiesOverTheSeaFloorInTheFogColour)
{
    double x = 0.0, z = 0.0;
    ASSERT_TRUE(findShore(&x, &z)) << "the demo planet has a sea";
    place(x, 50.0, z);
    ASSERT_EQ(pte2BlendMap.waterFloor, 1);
    const std::vector<Color> sea = frame(M_PI);
    pte2WaterLayer.hasWaterMap = 0;
    const std::vector<Color> floor = frame(M_PI);
    pte2WaterLayer.hasWaterMap = 1;
    ASSERT_EQ(sea.size(), size_t(W * H));
    const Color fog = pte2SkyDome.sceneFogColour;
    // Near the camera the water covers the floor and takes the fog colour.
    const int near0 = H * 7 / 8;
    EXPECT_GT(changed(sea, floor, near0, H), W * (H - near0) / 2);
    EXPECT_LT(meanDifference(sea, fog, near0, H), meanDifference(floor, fog, near0, H));
    // It fades out with the distance: the rows just below the horizon
    // change less than those under the camera.
    const int horizon = H / 2;
    const double nearChange = double(changed(sea, floor, near0, H)) / (H - near0);
    const double farChange = double(changed(sea, floor, horizon + 2, horizon + 8)) / 6.0;
    EXPECT_GT(nearChange, farChange);
    // Nothing above the horizon.
    EXPECT_EQ(changed(sea, floor, 0, horizon - 4), 0);
}

TEST_F(Pte2LayersGl, TheCloudPlaneShowsAboveTheHorizon)
{
    const double x = 384 * 800.0 + 400.0 - 8000.0, z = 640 * 800.0 + 400.0;
    place(x, 0.0, z, false);
    place(x, double(pte2Camera.ground) + 30.0, z);
    pte2WeatherState.cloudCover = 255;
    pte2WeatherState.cloudDark = 60;
    const std::vector<Color> clouds = frame(0.0);
    pte2CloudLayer.hasCloudMap = 0;
    const std::vector<Color> clear = frame(0.0);
    pte2CloudLayer.hasCloudMap = 1;
    ASSERT_EQ(clouds.size(), size_t(W * H));
    EXPECT_GT(changed(clouds, clear, 0, H / 2 - 4), W * H / 80);
    EXPECT_EQ(changed(clouds, clear, H * 3 / 4, H), 0);
}

TEST_F(Pte2LayersGl, TheDistantGroundReachesTheHorizon)
{
    const double x = 384 * 800.0 + 400.0 - 8000.0, z = 640 * 800.0 + 400.0;
    place(x, 0.0, z, false);
    place(x, double(pte2Camera.ground) + 3000.0, z);
    pte2CloudLayer.hasCloudMap = 0;
    const std::vector<Color> with = frame(0.0);
    pte2EnvironmentLayer.mode = 0;
    const std::vector<Color> without = frame(0.0);
    ASSERT_EQ(with.size(), size_t(W * H));
    // Between the far patches' edge and the horizon the sky showed through;
    // above the horizon nothing changes.
    EXPECT_GT(changed(with, without, H / 2, H), W * 4);
    EXPECT_EQ(changed(with, without, 0, H / 2 - 8), 0);
    EXPECT_EQ(pte2DetailMap.created, 1);
}

TEST_F(Pte2LayersGl, UnderTheSeaItsUndersideAndTheUnderwaterColour)
{
    double x = 0.0, z = 0.0;
    ASSERT_TRUE(findShore(&x, &z));
    place(x, -100.0, z);
    // The sky pass of a frame finds the underwater colour of the next.
    const std::vector<Color> below = frame(M_PI);
    ASSERT_EQ(below.size(), size_t(W * H));
    // The sea's underside hangs over the camera; the sea floor below.
    pte2WaterLayer.hasWaterMap = 0;
    const std::vector<Color> dry = frame(M_PI);
    pte2WaterLayer.hasWaterMap = 1;
    EXPECT_GT(changed(below, dry, H / 4, H / 2), W * H / 16);
    EXPECT_EQ(pte2SkyDome.underwaterColour & 0xFFFFFFu,
              uint32_t(int(float(pte2SkyDome.domeColour >> 16 & 255) / 3.5f)) << 16 |
                  uint32_t(int(float(pte2SkyDome.domeColour >> 8 & 255) / 3.2f)) << 8 |
                  uint32_t((pte2SkyDome.domeColour & 255) / 3));
}

TEST_F(Pte2LayersGl, AGasGiantDrawsItsPlanes)
{
    std::string error;
    ASSERT_TRUE(pte2ParsePlanets("[planet]\nname JOVE\ntype GASEOUS\nsize 8\ngasmap skyplane\nheightmap none\n"
                                 "[endplanet]\n",
                                 &error));
    ASSERT_TRUE(pte2LoadPlanet("jove"));
    ASSERT_TRUE(pte2Gaseous());
    pte2Camera.height = 1100.0f;
    const std::vector<Color> planes = frame(0.0);
    const int first = pte2GasLayers.firstPlane;
    EXPECT_EQ(first, 5);
    pte2DrawingSwitch = 0;
    const std::vector<Color> none = frame(0.0);
    pte2DrawingSwitch = 1;
    ASSERT_EQ(planes.size(), size_t(W * H));
    // Planes above and below the viewer.
    EXPECT_GT(changed(planes, none, 0, H / 2 - 2), W * H / 20);
    EXPECT_GT(changed(planes, none, H / 2 + 2, H), W * H / 20);
}

TEST_F(Pte2LayersGl, TheGroundSpotFollowsALowCamera)
{
    pte2Engine.detailMode = 1;
    pte2CloudLayer.hasCloudMap = 0;
    const double x = 384 * 800.0 + 400.0 - 8000.0, z = 640 * 800.0 + 400.0;
    for (double dx : {0.0, 150.0}) {
        place(x + dx, 0.0, z, false);
        place(x + dx, double(pte2Camera.ground) + 3.0, z);
        pte2Engine.groundSpot = 1;
        const std::vector<Color> spot = frame(0.0);
        pte2Engine.groundSpot = 0;
        const std::vector<Color> bare = frame(0.0);
        pte2Engine.groundSpot = 1;
        ASSERT_EQ(spot.size(), size_t(W * H));
        EXPECT_GT(changed(spot, bare, H * 7 / 8, H), W * (H / 8) / 4) << dx;
        EXPECT_EQ(changed(spot, bare, 0, H / 4), 0) << dx;
    }
}

}  // namespace
