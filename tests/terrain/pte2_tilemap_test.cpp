// The rolling tile map on a planet the fixture fills: the generation rules
// of one tile, the scrolling of the window in all directions and across the
// map border (every scroll must leave the map as a full rebuild at the new
// tile would), the crater stamps' strict bounds, the marker selection and
// the crater stamp reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/terrain/pte2_tile_fixture.h"

namespace {

// These tests set the global engine state by hand (fine height bytes, thresholds, markers, a fixed
// random value), generate tiles one at a time or by updating the window, and compare the tile
// records and colour pixels with worked values. The site field doubles as a probe: generation sets
// it to 0, so a tile filled with 7 beforehand shows whether it was generated again. Markers reach
// a tile only through the selected list, so selection has to run before the tile is generated. The
// last test needs no planet and checks only the copying of crater stamps.
struct Pte2TileMap : Pte2TileFixture {};

// What a tile's generation depends on besides the random bytes.
struct TileFacts {
    uint8_t type;
    int8_t roughness;
    float height;
    uint32_t shade;
    // Heights compare exactly, with no tolerance, so a scrolled tile must reach the very same
    // float as a rebuilt one.
    bool operator==(const TileFacts&) const = default;
};

std::vector<TileFacts> snapshot()
{
    std::vector<TileFacts> out;
    out.reserve(65536);
    // The order is ring x outside and ring z inside, so entry i is ring x i / 256 and ring z i %
    // 256. The scrolling test decodes its first difference that way.
    for (auto& column : pte2TileMap)
        for (auto& t : column) out.push_back({t.type, t.roughness, t.height, t.shade});
    return out;
}

TEST_F(Pte2TileMap, OneTileFollowsTheTypeRules)
{
    struct Case {
        const char* what;
        int h, h1, h2;   // H(gx, gz), H(gx + 1, gz), H(gx + 1, gz + 1)
        // The height is (h - offset) x scale x 50: 70 gives 3500, and 49 with offset 50 and scale
        // 0.5 gives -25. Whether a tile lies under the sea is decided on the truncated value
        // before the factor 50, so -0.5 still counts as land and takes a land type.
        int offset;      // terrain height offset
        float scale;
        bool water;
        int type;
        float height;
    };
    // With both neighbours equal the roughness is half the drop to them: (70 - 58) / 2 = 6 lowers
    // the type and (70 - 60) / 2 = 5 does not. Lowering stops at type 1, which is why a rough type
    // 0 goes up to 1.
    const Case cases[] = {
        {"below every threshold: 2, not 0", 10, 10, 10, 0, 1.0f, true, 2, 500.0f},
        {"past the first", 30, 30, 30, 0, 1.0f, true, 0, 1500.0f},
        {"past the second", 50, 50, 50, 0, 1.0f, true, 1, 2500.0f},
        {"past all three: the highest wins", 70, 70, 70, 0, 1.0f, true, 2, 3500.0f},
        {"roughness +6 lowers", 70, 58, 58, 0, 1.0f, true, 1, 3500.0f},
        {"roughness -6 lowers alike", 70, 82, 82, 0, 1.0f, true, 1, 3500.0f},
        {"roughness +5 does not", 70, 60, 60, 0, 1.0f, true, 2, 3500.0f},
        {"roughness -5 does not", 70, 80, 80, 0, 1.0f, true, 2, 3500.0f},
        {"a rough type 1 stays 1", 50, 38, 38, 0, 1.0f, true, 1, 2500.0f},
        {"a rough type 0 becomes 1", 30, 18, 18, 0, 1.0f, true, 1, 1500.0f},
        {"below the sea", 10, 10, 10, 50, 1.0f, true, 0, -2000.0f},
        {"below the sea without water: level", 10, 10, 10, 50, 1.0f, false, 0, 0.0f},
        {"-0.5 truncates to 0: land", 49, 49, 49, 50, 0.5f, false, 2, -25.0f},
    };
    pte2ClimateState.thresholdCount = 3;
    // Every latitude band gets the same thresholds, so the tile's place on the planet can't change
    // the result. Passing threshold i gives type i, and passing none gives 2.
    for (auto& band : pte2BandThreshold) band[0] = 20, band[1] = 40, band[2] = 60;
    crt_rand_hold(0);
    for (const Case& c : cases) {
        Pte2Engine& e = pte2Engine;
        // The fine grid is indexed row (z) first, while pte2GenerateTile takes x before z for both
        // the tile and the grid position.
        e.fineHeights[10][10] = uint8_t(c.h);
        e.fineHeights[10][11] = uint8_t(c.h1);
        e.fineHeights[11][11] = uint8_t(c.h2);
        e.heightOffset = c.offset;
        for (float& s : pte2BandScale) s = c.scale;
        type.hasWaterMap = c.water;
        pte2GenerateTile(pte2TileWindow.centreX + 3, pte2TileWindow.centreZ + 4, 10, 10);
        const Pte2TileRecord& t = tile(pte2TileWindow.centreX + 3, pte2TileWindow.centreZ + 4);
        EXPECT_EQ(t.type, c.type) << c.what;
        EXPECT_FLOAT_EQ(t.height, c.height) << c.what;
        // The scrolling tests rely on this reset of site to tell new tiles from old ones.
        EXPECT_EQ(t.site, 0) << c.what;
        EXPECT_EQ(t.coast, 0) << c.what;
    }
}

TEST_F(Pte2TileMap, VariantAuxShadeAndColourPixel)
{
    struct Case {
        // The rare groups are hit on a remainder of 1 and the later one wins: 31 % 30 = 1 gives 8
        // + 3 = 11, while 61 satisfies both and gives 12 + 1 = 13. 300 leaves 0 in both and keeps
        // 300 & 7 = 4. It also shows that aux is the remainder by 255, which is 45, and not the
        // low byte, which would be 44.
        int hold, variant, aux;
    };
    // rand() & 7, then 1 in 30 gives 8-11, then 1 in 60 gives 12-15.
    const Case cases[] = {{0, 0, 0}, {2, 2, 2}, {31, 11, 31}, {61, 13, 61}, {1, 13, 1}, {300, 4, 45}};
    Pte2Engine& e = pte2Engine;
    e.fineHeights[10][10] = 70;
    e.fineHeights[10][11] = 70;
    e.fineHeights[11][11] = 70;
    e.fineHeights[9][11] = 72;   // H(gx + 1, gz - 1)
    for (const Case& c : cases) {
        crt_rand_hold(c.hold);
        // The tile comes out as type 2, so its pixel is taken from this texture's cell for the
        // chosen variant. The channels work out as 192 + 68 - 190 = 70, 160 + 88 - 190 = 58 and 32
        // + 108 - 190 = -50, which is held at 0. The colour map is indexed z first, unlike the
        // tile map.
        e.groundTextures[2].cellColour[c.variant] = 0x00C0A020;
        pte2GenerateTile(7, 9, 10, 10);
        const Pte2TileRecord& t = tile(7, 9);
        EXPECT_EQ(t.variant, c.variant) << c.hold;
        EXPECT_EQ(t.aux, c.aux) << c.hold;
        // s = (72 - 70) x truncate(1.0 x 16) = 32 below the fog colour.
        EXPECT_EQ(t.shade, 0x0044586Cu) << c.hold;
        // Each channel: cell + shade - 190, held to 0-255.
        EXPECT_EQ(pte2ColourMap[9][7], 0xFF000000u | uint32_t(0xC0 + 0x44 - 190) << 16 |
                                           uint32_t(0xA0 + 0x58 - 190) << 8 | 0u)
            << c.hold;
    }
    // Under the sea the shade darkens by twice the depth instead.
    e.heightOffset = 110;
    crt_rand_hold(0);
    // The height is now 70 - 110 = -40, so each channel of the fog colour (100, 120, 140) loses 80
    // and the slope plays no part.
    pte2GenerateTile(7, 9, 10, 10);
    EXPECT_EQ(tile(7, 9).shade, uint32_t(100 - 80) << 16 | uint32_t(120 - 80) << 8 | uint32_t(140 - 80));
}

TEST_F(Pte2TileMap, LatitudeBands)
{
    // The band climbs from 0 to 255 over the first half of the world and mirrors back over the
    // second. Truncation comes before mirroring, so three quarters gives 128 where one quarter
    // gives 127, and the last unit before the wrap gives 1 rather than 0.
    EXPECT_EQ(pte2LatitudeBand(0.0), 0);
    EXPECT_EQ(pte2LatitudeBand(W / 4), 127);
    EXPECT_EQ(pte2LatitudeBand(W / 2), 255);
    EXPECT_EQ(pte2LatitudeBand(W * 3 / 4), 128);
    EXPECT_EQ(pte2LatitudeBand(W - 1.0), 1);
}

// Every scroll leaves the map as a full rebuild at the new tile would, and
// regenerates only the columns and rows that entered the window.
TEST_F(Pte2TileMap, ScrollingMatchesAFullRebuild)
{
    struct Step {
        const char* what;
        int fromX, fromZ, toX, toZ;
        // Counts distinct tiles: where an entering column crosses an entering row the tile counts
        // once, so a diagonal step gives 256 + 256 - 1 = 511, and three columns with two rows give
        // 768 + 512 - 6 = 1274.
        int regenerated;
    };
    const Step steps[] = {
        {"+x", 500, 500, 501, 500, 256},
        {"-x", 500, 500, 499, 500, 256},
        {"+z", 500, 500, 500, 501, 256},
        {"-z", 500, 500, 500, 499, 256},
        {"diagonal +x +z", 500, 500, 501, 501, 511},
        {"diagonal -x +z", 500, 500, 499, 501, 511},
        {"diagonal +x -z", 500, 500, 501, 499, 511},
        {"three and two", 500, 500, 503, 498, 3 * 256 + 2 * 256 - 6},
        {"x border 255 to 0 of the map", 511, 40, 512, 40, 256},
        {"x border 0 to 255", 512, 40, 511, 40, 256},
        {"z border across the world's wrap", 40, 1023, 40, 1024, 256},
        {"both borders", 767, 255, 768, 256, 511},
        // A move steps less than 19,200 units: at most 24 tiles.
        {"the largest move", 500, 500, 524, 476, 24 * 256 * 2 - 24 * 24},
    };
    for (const Step& s : steps) {
        place(s.fromX, s.fromZ);
        // A forced update first, so that each step starts from a complete window at its own tile
        // and inherits nothing from the step before.
        update(true);
        for (auto& column : pte2TileMap)
            for (auto& t : column) t.site = 7;
        place(s.toX, s.toZ);
        update(false);
        int regenerated = 0;
        for (auto& column : pte2TileMap)
            for (auto& t : column) regenerated += t.site == 0;
        EXPECT_EQ(regenerated, s.regenerated) << s.what;
        EXPECT_EQ(pte2TileWindow.centreX, s.toX & 255) << s.what;
        EXPECT_EQ(pte2TileWindow.centreZ, s.toZ & 255) << s.what;
        EXPECT_EQ(pte2TileWindow.lastX, s.toX & 255) << s.what;
        EXPECT_EQ(pte2TileWindow.lastZ, s.toZ & 255) << s.what;
        // The snapshot must be taken before the forced update below, which overwrites the whole
        // map with the reference result.
        const std::vector<TileFacts> scrolled = snapshot();
        update(true);
        const std::vector<TileFacts> rebuilt = snapshot();
        int differing = 0, first = -1;
        // Differences are counted and only the first is reported, as one scrolling mistake can
        // spoil hundreds of tiles.
        for (size_t i = 0; i < rebuilt.size(); ++i)
            if (!(scrolled[i] == rebuilt[i])) differing += 1, first = first < 0 ? int(i) : first;
        EXPECT_EQ(differing, 0) << s.what << ": first at ring x " << first / 256 << ", z " << first % 256;
    }
}

TEST_F(Pte2TileMap, TheSameTileDoesNothingUnlessForced)
{
    update(true);
    for (auto& column : pte2TileMap)
        for (auto& t : column) t.site = 7;
    update(false);
    EXPECT_EQ(tile(0, 0).site, 7);
    pte2Engine.forceRebuild = 1;
    // The camera's tile hasn't changed, so the flag alone must cause the rebuild.
    pte2UpdatePatches(pte2Camera.tileX, pte2Camera.tileZ, pte2Camera.ringX, pte2Camera.ringZ);
    for (auto& column : pte2TileMap)
        for (auto& t : column) ASSERT_EQ(t.site, 0);
}

TEST_F(Pte2TileMap, GaseousPlanetsGetNoTiles)
{
    type.gaseous = 1;
    for (auto& column : pte2TileMap)
        for (auto& t : column) t.site = 7;
    update(true);
    place(501, 502);
    update(false);
    EXPECT_EQ(tile(0, 0).site, 7);
    // The window still follows the camera although no tile was touched.
    EXPECT_EQ(pte2TileWindow.centreX, 501 & 255);
    EXPECT_EQ(pte2TileWindow.centreZ, 502 & 255);
}

struct Pte2Craters : Pte2TileMap {
    void SetUp() override
    {
        Pte2TileMap::SetUp();
        pte2CraterCount = 1;
        // A stamp row holds 128 height bytes followed by 128 ground codes. Heights are biased by
        // 128 and scaled by radius / 128, so 64 means -64 at radius 128 and (64 - 128) x 4 / 128 =
        // -2 at radius 4. Code 0 leaves the tile's type alone.
        for (auto& row : pte2CraterStamps[0]) {
            std::fill(row, row + 128, uint8_t(64));   // 64 units down before the radius
            std::fill(row + 128, row + 256, uint8_t(0));
        }
        crt_rand_hold(0);
        // stamped() reads the window's centre and grid position, so the window has to be placed
        // before any test body runs.
        update(true);
    }
    // The height change (in height units) that the markers give the tile at
    // window offset (dx, dz).
    float stamped(int dx, int dz)
    {
        const Pte2TileWindow& w = pte2TileWindow;
        pte2SelectMarkers();
        const int gx = w.gridX + dx, gz = w.gridZ + dz;
        pte2GenerateTile(w.centreX + dx, w.centreZ + dz, gx, gz);
        const float with = tile(w.centreX + dx, w.centreZ + dz).height;
        // The same tile is generated again with the marker list hidden, and the difference is the
        // stamp's share. Selecting again is what empties the selected list; without it the old
        // selection would still apply. The list itself is put back, but the selection stays empty,
        // so a later caller must select anew.
        Pte2Marker* saved = planet.markers;
        planet.markers = nullptr;
        pte2SelectMarkers();
        pte2GenerateTile(w.centreX + dx, w.centreZ + dz, gx, gz);
        planet.markers = saved;
        return (with - tile(w.centreX + dx, w.centreZ + dz).height) / 50.0f;
    }
    void marker(int relX, int relZ, int radius)
    {
        // A tile is 800 units wide, and the extra 400 puts the marker in its middle, clear of
        // rounding at the tile's edge.
        pte2PlanetAddMarker(&planet, (pte2Camera.globalTileX + relX) * 800.0 + 400.0,
                            (pte2Camera.globalTileZ + relZ) * 800.0 + 400.0, radius);
    }
};

TEST_F(Pte2Craters, StampsOnlyStrictlyInsideTheRectangleAndTheStamp)
{
    struct Case {
        const char* what;
        int radius, dx, dz;
        float change;
    };
    // A marker of radius 4 covers offsets -4 to 4 with the edges left out. At radius 128 the stamp
    // column is (dx + 128) / 2 truncated: -127 gives 0, -126 gives 1, 125 gives 126 and 126 gives
    // 127. Columns and rows 0 and 127 stamp nothing even though they lie inside the rectangle.
    const Case cases[] = {
        {"centre", 4, 0, 0, -2.0f},
        {"touching the left edge", 4, -4, 0, 0.0f},
        {"inside the left edge", 4, -3, 0, -2.0f},
        {"touching the right edge", 4, 4, 0, 0.0f},
        {"inside the right edge", 4, 3, 0, -2.0f},
        {"touching the top", 4, 0, -4, 0.0f},
        {"touching the bottom", 4, 0, 4, 0.0f},
        {"u of 0", 128, -127, 0, 0.0f},
        {"u of 1", 128, -126, 0, -64.0f},
        {"u of 126", 128, 125, 0, -64.0f},
        {"u of 127", 128, 126, 0, 0.0f},
        {"v of 0", 128, 0, -127, 0.0f},
        {"v of 127", 128, 0, 126, 0.0f},
        {"radius 0 stamps nothing", 0, 0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        pte2FreeMarkers(&planet);
        marker(0, 0, c.radius);
        EXPECT_FLOAT_EQ(stamped(c.dx, c.dz), c.change) << c.what;
    }
    // Markers add up; a marker off the camera's tile moves its rectangle.
    pte2FreeMarkers(&planet);
    marker(0, 0, 4);
    marker(1, 0, 4);
    // The rectangles span -4 to 4 and -3 to 5. Offset 0 is inside both, offset 4 only touches the
    // first one's right edge, and offset -3 only touches the second one's left edge.
    EXPECT_FLOAT_EQ(stamped(0, 0), -4.0f);
    EXPECT_FLOAT_EQ(stamped(4, 0), -2.0f);
    EXPECT_FLOAT_EQ(stamped(-3, 0), -2.0f);
    // Without a crater stamp loaded nothing is stamped.
    pte2CraterCount = 0;
    EXPECT_FLOAT_EQ(stamped(0, 0), 0.0f);
}

TEST_F(Pte2Craters, GroundCodesOverrideTheTypeAndUnknownCodesKeepIt)
{
    pte2CraterGroundCodes[1] = 5, pte2CraterGroundCodes[2] = 6, pte2CraterGroundCodes[3] = 7;
    // At radius 64 the centre tile maps to stamp column and row (0 + 64) x 128 / 128 = 64, which
    // is the cell the loop below changes.
    marker(0, 0, 64);
    const Pte2TileWindow& w = pte2TileWindow;
    // Level ground: no roughness lowers the type.
    pte2Engine.fineHeights[w.gridZ][w.gridX] = pte2Engine.fineHeights[w.gridZ][w.gridX + 1] =
        pte2Engine.fineHeights[w.gridZ + 1][w.gridX + 1] = 100;
    struct Case {
        uint8_t code;
        int type;
    };
    const Case cases[] = {{0, 2}, {1, 5}, {2, 6}, {3, 7}, {4, 2}, {255, 2}};
    // One selection serves all cases, because the ground code is read from the stamp when the tile
    // is generated.
    pte2SelectMarkers();
    for (const Case& c : cases) {
        pte2CraterStamps[0][64][128 + 64] = c.code;
        pte2GenerateTile(w.centreX, w.centreZ, w.gridX, w.gridZ);
        EXPECT_EQ(tile(w.centreX, w.centreZ).type, c.type) << int(c.code);
    }
    // The code table is global and outlives the fixture's test, so the entries are set to 255
    // before leaving.
    pte2CraterGroundCodes[1] = pte2CraterGroundCodes[2] = pte2CraterGroundCodes[3] = 255;
}

TEST_F(Pte2Craters, SelectionKeepsTheFirst33NearTheWindow)
{
    struct Case {
        int relX, relZ, radius;
        bool selected;
    };
    // The rectangle's near edge decides, not the marker's centre: 131 - 4 = 127 still reaches the
    // window and 132 - 4 = 128 doesn't. The marker at 400 with radius 300 is far outside but its
    // edge at 100 brings it in.
    const Case cases[] = {
        {131, 0, 4, true},    // left 127
        {132, 0, 4, false},   // left 128
        {-131, 0, 4, true},   // right -127
        {-132, 0, 4, false},  // right -128
        {0, 131, 4, true},    {0, 132, 4, false}, {0, -132, 4, false}, {400, 400, 300, true},
    };
    for (const Case& c : cases) {
        pte2FreeMarkers(&planet);
        marker(c.relX, c.relZ, c.radius);
        pte2SelectMarkers();
        EXPECT_EQ(pte2SelectedMarkerCount, c.selected ? 1 : 0) << c.relX << ", " << c.relZ;
        // The rectangle relative to the camera is filled in for rejected markers too.
        const Pte2Marker& m = *planet.markers;
        EXPECT_EQ(m.left, float(c.relX - c.radius));
        EXPECT_EQ(m.top, float(c.relZ - c.radius));
        EXPECT_EQ(m.right, float(c.relX + c.radius));
        EXPECT_EQ(m.bottom, float(c.relZ + c.radius));
    }
    pte2FreeMarkers(&planet);
    // Forty markers within reach overfill the selection, which keeps the earliest ones in list
    // order. The 41st is out of reach and serves the numbering check below.
    for (int i = 0; i < 40; ++i) marker(i % 5, 0, 2);
    marker(300, 0, 2);
    pte2SelectMarkers();
    ASSERT_EQ(pte2SelectedMarkerCount, PTE2_SELECTED_MARKERS);
    for (int i = 0; i < PTE2_SELECTED_MARKERS; ++i) EXPECT_EQ(pte2SelectedMarkers[i]->index, i);
    // Markers number on, with their absolute tiles and the fixed strength.
    const Pte2Marker* last = planet.markers;
    while (last->next) last = last->next;
    // Numbering counts from 0 in the list, so the 41st marker has index 40 whether or not it was
    // selected.
    EXPECT_EQ(last->index, 40);
    EXPECT_EQ(last->tileX, 500 + 300);
    EXPECT_EQ(last->tileZ, 500);
    EXPECT_EQ(last->strength, 100);
}

TEST_F(Pte2Craters, AddingAMarkerByNameAsksForAFullRebuild)
{
    std::string error;
    ASSERT_TRUE(pte2ParsePlanets("[planet]\nname EARTH\ntype TEMPERATE\nsize 4\n[endplanet]\n", &error));
    // Cleared here so that the 1 below can only come from adding the marker.
    pte2Engine.forceRebuild = 0;
    pte2AddMarker("EARTH", 1000.0, 2000.0, 3);
    EXPECT_EQ(pte2Engine.forceRebuild, 1);
    ASSERT_TRUE(pte2Planets[0].markers);
    // World units become tiles by dividing by 800 and truncating: 1000 / 800 = 1.25 gives 1 and
    // 2000 / 800 = 2.5 gives 2.
    EXPECT_EQ(pte2Planets[0].markers->tileX, 1);
    EXPECT_EQ(pte2Planets[0].markers->tileZ, 2);
    EXPECT_EQ(pte2Planets[0].markers->radius, 3);
    pte2FreePlanets();
}

TEST(Pte2CraterStamps, TakeExactly32768Bytes)
{
    const std::vector<uint8_t> stamp(PTE2_CRATER_BYTES, 77);
    struct Case {
        const char* what;
        size_t size;
        int slot;
        bool taken;
    };
    const Case cases[] = {
        {"empty", 0, 1, false},       {"one short", PTE2_CRATER_BYTES - 1, 1, false},
        {"whole", PTE2_CRATER_BYTES, 1, true}, {"slot -1", PTE2_CRATER_BYTES, -1, false},
        {"slot 32", PTE2_CRATER_BYTES, 32, false},
    };
    // One byte longer than a stamp, so the oversized call still passes a buffer that really has
    // that many bytes.
    std::vector<uint8_t> bytes(PTE2_CRATER_BYTES + 1, 77);
    for (const Case& c : cases) {
        // A known byte in slot 1 shows that a refused copy leaves the stamp as it was, including
        // when the slot is out of range.
        pte2CraterStamps[1][0][0] = 3;
        EXPECT_EQ(pte2CopyCrater(bytes.data(), c.size, c.slot), c.taken) << c.what;
        EXPECT_EQ(pte2CraterStamps[1][0][0], c.taken ? 77 : 3) << c.what;
    }
    EXPECT_FALSE(pte2CopyCrater(bytes.data(), bytes.size(), 1)) << "one long";
    EXPECT_FALSE(pte2CopyCrater(nullptr, PTE2_CRATER_BYTES, 1));
    // Slot 31 is the last valid one, the counterpart of the refused slot 32.
    EXPECT_TRUE(pte2CopyCrater(stamp.data(), stamp.size(), 31));
}

}  // namespace
