// The terrain viewer and ground heights, the time of day, the climate bands
// and the weather, on a tile map and planet the fixture fills.
#include <gtest/gtest.h>

#include <cstring>

#include "terrain/pte.h"
#include "terrain/pte2.h"
#include "tests/support/kept_globals.h"

namespace {

// Four cells of 204800 units, each 256 tiles of 800. It must agree with the size and worldWidth
// that SetUp gives the engine.
constexpr double W = 4 * 204800.0;

struct Pte2World : ::testing::Test {
    Pte2PlanetType type;
    Pte2Planet planet;
    Pte2WeatherEntry weather[3];

    // The engine, camera, climate and weather this fixture fills are given
    // back as they were: a later planet's tests read them.
    testenv::KeptGlobals kept;

    void SetUp() override
    {
        // Has to come before the first write below, or restore would hand back this fixture's
        // values.
        kept.keep(pte2Engine, pte2Camera, pte2ClimateState, pte2WeatherState);
        Pte2Engine& e = pte2Engine;
        e.size = 4;
        e.worldWidth = int32_t(W);
        e.planetDay = 1440;
        e.detailMode = 0;
        e.terrainEnabled = 1;
        e.forceRebuild = 0;
        e.changed = 0;
        e.hasClimates = 0;
        e.timeOfDay = 0;
        for (int k = 0; k < 3; ++k) e.fogColour[k] = e.climateTint[k] = 0;
        std::memset(e.globalHeights, 0, sizeof e.globalHeights);
        std::memset(e.fineHeights, 0, sizeof e.fineHeights);
        for (auto& column : pte2TileMap)
            for (auto& tile : column) tile.height = 0.0f;
        // The engine's globals point straight at the fixture's members, so a test can edit type,
        // planet or weather and the next call sees it.
        pte2CurrentPlanetType = &type;
        pte2CurrentPlanet = &planet;
        pte2Camera = Pte2Camera{};
        pte2ClimateState = Pte2ClimateState{};
        pte2WeatherState = Pte2WeatherState{};
        // Levels rise through the table, while cover and rain peak at different entries, so a
        // blend from the wrong pair shows up.
        weather[0].level = 0;
        weather[0].cloudCover = 0;
        weather[0].rain = 0;
        weather[1].level = 100;
        weather[1].cloudCover = 200;
        weather[1].rain = 50;
        weather[2].level = 200;
        weather[2].cloudCover = 100;
        weather[2].rain = 250;
        pte2WeatherTable = weather;
        pte2WeatherCount = 3;
    }
    void TearDown() override
    {
        // These point into the fixture, which is destroyed after each test, so they are cleared
        // while it still exists.
        pte2CurrentPlanetType = nullptr;
        pte2CurrentPlanet = nullptr;
        pte2WeatherTable = nullptr;
        pte2WeatherCount = 0;
        kept.restore();
    }
};

// A move leaves its length in moveX and a jump leaves 0, which is how the two are told apart here.
// The limit itself, 19200, already counts as a jump, in both directions.
TEST_F(Pte2World, StepsBelow19200MoveAndLargerOnesJump)
{
    pte2SetCamera(1000.0, 10.0, 1000.0);
    pte2SetCamera(1000.0 + 19199.9, 10.0, 1000.0);
    EXPECT_NEAR(pte2Camera.moveX, 19199.9f, 0.01f);
    pte2SetCamera(1000.0 + 19199.9 + 19200.0, 10.0, 1000.0);
    EXPECT_EQ(pte2Camera.moveX, 0.0f);
    EXPECT_NEAR(pte2Camera.worldX, 39399.9, 0.01);
    pte2SetCamera(39399.9 - 19200.0, 10.0, 1000.0);
    EXPECT_EQ(pte2Camera.moveX, 0.0f);
    // With a rebuild pending every placement is a jump.
    pte2Engine.forceRebuild = 1;
    // The viewer is at 20199.9, so this step is only 0.1 long and would be a move without the
    // pending rebuild.
    pte2SetCamera(20200.0, 10.0, 1000.0);
    EXPECT_EQ(pte2Camera.moveX, 0.0f);
}

TEST_F(Pte2World, MovesWrapOneCellAndTheDerivedIndicesFollow)
{
    pte2SetCamera(3 * 204800.0 + 204799.0, 10.0, 100.0);
    EXPECT_EQ(pte2Camera.cellX, 3);
    // In x, 204799 + 2 passes the end of cell 3 and comes out at 1 in cell 0. In z, 100 - 200
    // gives -100, which becomes 204700 in cell 3: tile 255 (starting at 204000) and 700 units into
    // it.
    pte2MoveCamera(2.0f, 0.0f, -200.0f);
    EXPECT_EQ(pte2Camera.cellX, 0);
    EXPECT_NEAR(pte2Camera.localX, 1.0f, 0.05f);   // the jump computes in single precision
    EXPECT_EQ(pte2Camera.cellZ, 3);
    EXPECT_NEAR(pte2Camera.localZ, 204700.0f, 0.02f);
    EXPECT_EQ(pte2Camera.tileZ, 255);
    EXPECT_EQ(pte2Camera.globalTileZ, 3 * 256 + 255);
    EXPECT_EQ(pte2Camera.ringZ, 3 * 256 + 255);
    EXPECT_NEAR(pte2Camera.worldZ, 3 * 204800.0 + 204700.0, 0.02);
    EXPECT_NEAR(pte2Camera.inTileZ, 700.0f, 0.02f);
}

// Tiles are split along the line from h00 to h11. The centre is therefore (100 + 500) / 2 = 300,
// where the other diagonal would give 250. At 8600, 16200 the point is 0.75 and 0.25 into the
// tile, on the h10 side: 200 - 25 + 75 = 250.
TEST_F(Pte2World, HeightsUseTwoTrianglesOnTheTileMap)
{
    pte2TileMap[10][20].height = 100.0f;   // h00
    pte2TileMap[11][20].height = 200.0f;   // h10
    pte2TileMap[10][21].height = 300.0f;   // h01
    pte2TileMap[11][21].height = 500.0f;   // h11
    struct Case {
        float x, z, want;
    } cases[] = {
        {8000.0f, 16000.0f, 100.0f}, {8800.0f, 16000.0f, 200.0f}, {8000.0f, 16800.0f, 300.0f},
        {8800.0f, 16800.0f, 500.0f}, {8400.0f, 16400.0f, 300.0f},   // diagonal: (h10 + h00 - h10 ... ) = 300
        {8200.0f, 16600.0f, 300.0f + 200.0f * 0.25f - 200.0f * 0.25f},
        {8600.0f, 16200.0f, 200.0f - 100.0f * 0.25f + 300.0f * 0.25f},
    };
    for (const Case& c : cases) EXPECT_NEAR(pte2HeightAt(c.x, c.z), c.want, 0.01f) << c.x << "," << c.z;
    // One wrap either way is tolerated; the absolute query ignores the cell.
    pte2TileMap[255][0].height = 40.0f;
    // -800 is tile -1, which wraps to column 255.
    EXPECT_EQ(pte2HeightAt(-800.0f, 0.0f), 40.0f);
    EXPECT_EQ(pte2HeightAt(8000.0f + 204800.0f, 16000.0f), 100.0f);
    EXPECT_EQ(pte2GroundHeight(2 * 204800.0 + 8000.0, 16000.0), 100.0);
    // Detail mode 2 asks the blend map first; outside it the tiles answer.
    pte2Engine.detailMode = 2;
    EXPECT_EQ(pte2HeightAt(8000.0f, 16000.0f), 100.0f);
}

TEST_F(Pte2World, TheViewerStaysHalfAUnitAboveTheGround)
{
    // The tile map stays as set: no terrain update regenerates it.
    pte2Engine.terrainEnabled = 0;
    for (auto& column : pte2TileMap)
        for (auto& tile : column) tile.height = 50.0f;
    pte2SetCamera(1000.0, 10.0, 1000.0);
    EXPECT_EQ(pte2Camera.height, 50.5f);
    EXPECT_EQ(pte2Camera.ground, 50.0f);
    // The drop ends at the limit, and the next rise starts from that clamped 50.5, not from the
    // height asked for.
    pte2MoveCamera(10.0f, -100.0f, 0.0f);
    EXPECT_EQ(pte2Camera.height, 50.5f);
    pte2MoveCamera(10.0f, 100.0f, 0.0f);
    EXPECT_EQ(pte2Camera.height, 150.5f);
    // The tile map still holds 50, but a gaseous planet answers 0 for its ground, so the lowest
    // viewer height becomes 0.5.
    type.gaseous = 1;
    EXPECT_EQ(pte2HeightAt(1000.0f, 1000.0f), 0.0f);
    pte2Engine.forceRebuild = 1;
    pte2SetCamera(1000.0, -30.0, 1000.0);
    EXPECT_EQ(pte2Camera.height, 0.5f);
}

// The grid has 512 columns and 256 rows, indexed row first. Its cells split from h01 to h10, so
// the middle is (20 + 30) / 2 = 25; the tile map's diagonal would give 35. At 0.75, 0.75 the far
// triangle counts back from h11: 60 - 7.5 - 10 = 42.5.
TEST_F(Pte2World, GlobalGridUsesTheOtherDiagonalAndWrapsAtTheWidth)
{
    pte2Engine.globalHeights[0][0] = 10;
    pte2Engine.globalHeights[0][1] = 20;
    pte2Engine.globalHeights[1][0] = 30;
    pte2Engine.globalHeights[1][1] = 60;
    const double col = W / 512, row = W / 256;
    EXPECT_NEAR(pte2GlobalHeight(0.0, 0.0), 10.0f, 1e-4);
    EXPECT_NEAR(pte2GlobalHeight(col, row), 60.0f, 1e-4);
    EXPECT_NEAR(pte2GlobalHeight(col * 0.5, row * 0.5), 10.0f + 5.0f + 10.0f, 1e-3);   // fx + fz = 1
    EXPECT_NEAR(pte2GlobalHeight(col * 0.75, row * 0.75), 60.0f - 30.0f * 0.25f - 40.0f * 0.25f, 1e-3);
    EXPECT_NEAR(pte2GlobalHeight(W, 0.0), 10.0f, 1e-4);
    EXPECT_EQ(pte2GlobalHeightByte(512, 256), 10);
    EXPECT_EQ(pte2GlobalHeightByte(-1, 0), pte2Engine.globalHeights[0][511]);
    EXPECT_EQ(pte2FineHeightByte(1024, -1), pte2Engine.fineHeights[1023][0]);
}

// Negation is modulo 256 in a byte: 1 becomes 255, while 0 and 128 map to themselves. Only the
// global grid is marked, so the fine grid keeps its 5.
TEST_F(Pte2World, InversionNegatesTheMarkedGrids)
{
    pte2Engine.globalHeights[0][0] = 1;
    pte2Engine.globalHeights[0][1] = 128;
    pte2Engine.fineHeights[0][0] = 5;
    planet.invertGlobalHeightMap = 1;
    pte2InvertHeightGrids();
    EXPECT_EQ(pte2Engine.globalHeights[0][0], 255);
    EXPECT_EQ(pte2Engine.globalHeights[0][1], 128);
    EXPECT_EQ(pte2Engine.globalHeights[0][2], 0);
    EXPECT_EQ(pte2Engine.fineHeights[0][0], 5);
}

// Wrapping adds or subtracts high itself, not high + 1: with 0..255, -1 becomes 254 and 256
// becomes 1.
TEST(Pte2Range, WrapKeepsThePeriodHighAndClampBounds)
{
    struct Case {
        int32_t low, high, value;
        bool clamp;
        int32_t want;
    } cases[] = {
        {0, 255, -1, false, 254}, {0, 255, 256, false, 1},  {0, 255, 300, false, 45},
        {20, 255, 300, true, 255}, {20, 255, 5, true, 20}, {0, 255, 100, false, 100},
    };
    for (const Case& c : cases) {
        int32_t v = c.value;
        pte2WrapOrClamp(c.low, c.high, &v, c.clamp);
        EXPECT_EQ(v, c.want) << c.value;
    }
    EXPECT_EQ(pte2TileIndex(1599.0f), 1);
    EXPECT_NEAR(pte2LocalFromWorld(0.0), 0.0f, 1e-3);
}

// --- time of day, climate and weather --------------------------------------------------

void runClimateStep()
{
    pte2Engine.forceRebuild = 1;
    pte2UpdateClimate();
    pte2Engine.forceRebuild = 0;
}

TEST_F(Pte2World, DarknessFollowsTheLocalTimeUnderTheViewer)
{
    pte2Camera.worldX = W / 2;   // no longitude shift
    // The early values fit a line from 255 at 0 to 200 at 180: 90 gives 227.5, cut to 227. 1440
    // counts as 0.
    struct Case {
        int32_t time, darkness;
    } cases[] = {{90, 227}, {720, 40}, {0, 255}, {1439, 254}, {1440, 255}, {180, 200}, {990, 70}};
    for (const Case& c : cases) {
        pte2SetTimeOfDay(c.time);
        runClimateStep();
        EXPECT_EQ(pte2Engine.darkness, c.darkness) << c.time;
    }
    // Half a day east of the middle the local time is shifted by half a day.
    pte2Camera.worldX = W;
    pte2SetTimeOfDay(0);
    runClimateStep();
    EXPECT_EQ(pte2Engine.localTime, 720);
    EXPECT_EQ(pte2Engine.darkness, 40);
}

// The setter wraps only values past the day's length, so 1440 is stored as it is until the climate
// step turns it into 0. 1500 and -60 wrap at once to 60 and 1380.
TEST_F(Pte2World, TimeSettersWrapOnceAndADayOfZeroCountsAsAFullDay)
{
    pte2SetTimeOfDay(1440);
    EXPECT_EQ(pte2GetTimeOfDay(), 1440);
    runClimateStep();
    EXPECT_EQ(pte2GetTimeOfDay(), 0);
    pte2SetTimeOfDay(1500);
    EXPECT_EQ(pte2GetTimeOfDay(), 60);
    pte2SetTimeOfDay(-60);
    EXPECT_EQ(pte2GetTimeOfDay(), 1380);
    EXPECT_EQ(pte2ClimateState.counter, 60);
    pte2Engine.planetDay = 720;
    // Clock times are on a 1440-minute scale and are stretched to the planet's day: 12:00 is 720,
    // or 360 in a day of 720. pte2SetTimeOfDayHM does not scale, so 1:30 is 90.
    pte2SetClockHM(12, 0);
    EXPECT_EQ(pte2GetTimeOfDay(), 360);
    EXPECT_EQ(pte2GetClockMinutes(), 720);
    pte2SetTimeOfDayHM(1, 30);
    EXPECT_EQ(pte2GetTimeOfDay(), 90);
    pte2Engine.planetDay = 0;
    pte2Camera.worldX = W / 2;
    pte2SetClockMinutes(600);
    EXPECT_EQ(pte2GetTimeOfDay(), 600);
    runClimateStep();
    EXPECT_EQ(pte2Engine.localTime, 600);
    pte2SetLocalTimeHM(6, 0);
    EXPECT_EQ(pte2GetTimeOfDay(), 360);
}

TEST_F(Pte2World, TheClimateStepRunsEvery60CallsUnlessSomethingChanged)
{
    pte2Camera.worldX = W / 2;
    pte2SetTimeOfDay(720);
    pte2UpdateClimate();
    EXPECT_EQ(pte2Engine.darkness, 40);
    pte2Engine.changed = 0;   // as the terrain update clears it
    pte2Engine.timeOfDay = 90;   // not through the setter: no step requested
    for (int i = 0; i < 59; ++i) pte2UpdateClimate();
    EXPECT_EQ(pte2Engine.darkness, 40);
    pte2UpdateClimate();
    EXPECT_EQ(pte2Engine.darkness, 227);
}

// Band 125 lies halfway between the end of climate a (100) and the start of b (150), so each value
// there is the mean: scale 2, water 60, second threshold (20 + 60) / 2 = 40.
TEST_F(Pte2World, BandsFollowTheLatitudeAndBlendBetweenClimates)
{
    type.climateCount = 2;
    Pte2Climate& a = type.climates[0];
    Pte2Climate& b = type.climates[1];
    a.rangeLow = 0, a.rangeHigh = 100, a.scale = 1.0f, a.water = 40, a.tint[0] = 100;
    a.texhgtCount = 2, a.texhgt[0] = 10, a.texhgt[1] = 20, a.weatherLow = 0, a.weatherHigh = 100;
    b.rangeLow = 150, b.rangeHigh = 254, b.scale = 3.0f, b.water = 80, b.tint[0] = 200;
    b.texhgtCount = 2, b.texhgt[0] = 30, b.texhgt[1] = 60, b.weatherLow = 100, b.weatherHigh = 200;
    pte2Engine.hasClimates = 1;
    pte2BuildClimateBands();
    EXPECT_EQ(pte2BandScale[100], 1.0f);
    EXPECT_EQ(pte2BandScale[125], 2.0f);
    EXPECT_EQ(pte2BandWater[125], 60.0f);
    EXPECT_EQ(pte2BandThreshold[125][1], 40);
    EXPECT_EQ(pte2BandScale[200], 3.0f);
    EXPECT_EQ(pte2ClimateState.thresholdCount, 2);

    // The world's depth makes 510 steps, mirrored past 255: W - 1 is step 509, hence band 510 -
    // 509 = 1. The added 1.0 keeps rounding from dropping a position into the band below.
    struct Case {
        double z;
        int32_t band, tint;
    } cases[] = {
        {W / 2, 255, 200}, {0.0, 0, 100}, {W - 1.0, 1, 100}, {W * 125 / 510 + 1.0, 125, 150}, {W * 100 / 510 + 1.0, 100, 100},
    };
    for (const Case& c : cases) {
        pte2Camera.worldZ = c.z;
        runClimateStep();
        EXPECT_EQ(pte2ClimateState.band, c.band) << c.z;
        EXPECT_EQ(pte2Engine.climateTint[0], c.tint) << c.z;
    }
    // Past the last climate the nearest one holds, read inside the list.
    b.rangeHigh = 200;
    pte2Camera.worldZ = W / 2;
    runClimateStep();
    EXPECT_EQ(pte2Engine.climateTint[0], 200);
    EXPECT_EQ(pte2ClimateState.weatherHigh, 200);
    // The same holds before the first climate: band 0 now lies below a's range and still takes a's
    // tint.
    a.rangeLow = 50;
    pte2Camera.worldZ = 0.0;
    runClimateStep();
    EXPECT_EQ(pte2Engine.climateTint[0], 100);
}

TEST_F(Pte2World, WeatherBlendsTheTableAndStaysInsideIt)
{
    // Level 50 is halfway between the first two entries, so cover is 100 and rain 25. Levels are
    // stored within 0..255, and past the last entry (200) that entry's values hold.
    struct Case {
        int32_t level, stored, cover, rain;
    } cases[] = {
        {100, 100, 200, 50}, {50, 50, 100, 25}, {150, 150, 150, 150}, {0, 0, 0, 0},
        {300, 255, 100, 250}, {-5, 0, 0, 0},   {200, 200, 100, 250},
    };
    for (const Case& c : cases) {
        pte2SetWeather(c.level);
        EXPECT_EQ(pte2WeatherState.weatherLevel, c.stored) << c.level;
        EXPECT_EQ(pte2WeatherState.cloudCover, c.cover) << c.level;
        EXPECT_EQ(pte2WeatherState.rain, c.rain) << c.level;
    }
    // One entry, or two at one level: that entry alone.
    pte2WeatherCount = 1;
    pte2SetWeather(77);
    EXPECT_EQ(pte2WeatherState.cloudCover, 0);
    // Two entries at the same level leave a span of zero to blend over.
    weather[1].level = 0;
    pte2WeatherCount = 2;
    pte2SetWeather(0);
    EXPECT_EQ(pte2WeatherState.weatherLevel, 0);
    // A gaseous planet keeps no level and clears rain and snow.
    type.gaseous = 1;
    pte2WeatherState.rain = 9;
    pte2SetWeather(128);
    EXPECT_EQ(pte2WeatherState.weatherLevel, 0);
    EXPECT_EQ(pte2WeatherState.rain, 0);
}

TEST_F(Pte2World, WeatherFollowsTheClimateRangeAndSetsTheSkyColour)
{
    // The step pulls the level into this range: 10 rises to 50 and 180 drops to 100.
    pte2ClimateState.weatherLow = 50;
    pte2ClimateState.weatherHigh = 100;
    pte2SetWeather(10);
    runClimateStep();
    EXPECT_EQ(pte2WeatherState.weatherLevel, 50);
    pte2SetWeather(180);
    runClimateStep();
    EXPECT_EQ(pte2WeatherState.weatherLevel, 100);
    // Sky and fog: ((F + T) >> 1) - darkness + weather colour - 200, clamped.
    pte2Camera.worldX = W / 2;
    pte2Engine.fogColour[0] = 255;
    pte2Engine.climateTint[0] = 255;
    // Set after the steps above, since the weather level has settled at 100 by now and this value
    // has to last into the next step.
    pte2WeatherState.weatherColour[0] = 240;
    pte2SetTimeOfDay(720);
    runClimateStep();
    EXPECT_EQ(pte2ClimateState.fog[0], 255 - 40 + 240 - 200);
    EXPECT_EQ((pte2Engine.skyVertexColour >> 16) & 0xFF, 255u);
    EXPECT_EQ(pte2Engine.skyVertexColour >> 24, 0xFFu);
    EXPECT_EQ(pte2ClimateState.fog[1], 0);
    // With sky planes the sky's red stays 255 at midnight, while the fog still takes the full
    // darkness and falls to 40.
    planet.skyPlanes = 1;
    pte2SetTimeOfDay(0);
    runClimateStep();
    EXPECT_EQ((pte2Engine.skyVertexColour >> 16) & 0xFF, 255u);
    EXPECT_EQ(pte2ClimateState.fog[0], 255 - 255 + 240 - 200);
}

}  // namespace
