// The tile builder on tile maps the tests lay out: every neighbour mask of
// the shape table, the layers and their order, coast tiles, the ring wrap;
// the UV table; the engine object's defaults; and the per-frame terrain
// update with the far patch packing and its capacity guard.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "tests/terrain/pte2_tile_fixture.h"

namespace {

// One bit for each neighbour of a tile, row by row with the tile itself left out: A, B, C lie at z
// - 1, D and E at z to the left and right, F, G, H at z + 1. So A, C, F, H are the corners and B,
// D, E, G the edges.
enum : uint32_t { A = 1, B = 2, C = 4, D = 8, E = 16, F = 32, G = 64, H = 128 };

TEST(Pte2Shapes, EveryMaskOfTheTableGivesItsShapeAndRotation)
{
    // Rotation counts quarter turns of one shape, so a single edge gives shape 1 four times: G is
    // 0, E is 1, B is 2 and D is 3.
    struct Row {
        uint32_t mask;
        int shape, rotation;
    };
    const Row rows[] = {
        {A, 5, 0},          {C, 5, 3},          {F, 5, 1},          {H, 5, 2},          {A | H, 16, 0},
        {C | F, 16, 1},     {A | C, 4, 0},      {C | H, 4, 3},      {H | F, 4, 2},      {F | A, 4, 1},
        {A | C | F, 7, 0},  {C | H | A, 7, 3},  {H | F | C, 7, 2},  {F | A | H, 7, 1},  {A | C | F | H, 8, 3},
        {B, 1, 2},          {D, 1, 3},          {E, 1, 1},          {G, 1, 0},          {B | F, 9, 0},
        {D | H, 9, 1},      {E | A, 9, 3},      {G | C, 9, 2},      {B | H, 10, 0},     {D | C, 10, 1},
        {E | F, 10, 3},     {G | A, 10, 2},     {B | F | H, 11, 0}, {D | C | H, 11, 1}, {E | F | A, 11, 3},
        {G | A | C, 11, 2}, {B | G, 13, 2},     {D | E, 13, 1},     {B | D, 3, 3},      {D | G, 3, 0},
        {E | B, 3, 2},      {G | E, 3, 1},      {B | D | H, 12, 0}, {D | G | C, 12, 1}, {E | B | F, 12, 3},
        {G | E | A, 12, 2}, {B | D | E, 14, 1}, {D | G | B, 14, 2}, {E | B | G, 14, 0}, {G | E | D, 14, 3},
        {B | D | E | G, 15, 0},
        // The last match wins: the corners alone, all edges, everything, none.
        {A | C | F | H, 8, 3}, {B | D | E | G, 15, 0}, {0xFF, 15, 0}, {0, 1, 1},
        // A corner beside an edge: the edge's later rule wins.
        {A | B, 1, 2}, {H | E, 1, 1},
    };
    for (const Row& r : rows) {
        // Both results start at 0, which no row expects as a shape. Even the empty mask must
        // therefore be written by the call: it gives shape 1, rotation 1.
        uint8_t shape = 0, rotation = 0;
        pte2ShapeOfMask(r.mask, &shape, &rotation);
        EXPECT_EQ(shape, r.shape) << "mask " << r.mask;
        EXPECT_EQ(rotation, r.rotation) << "mask " << r.mask;
    }
}

TEST(Pte2UV, TheTableAndTheOppositeCornersEntry)
{
    // Entries 0-15 are the cells of a 4 x 4 atlas, each 0.25 wide: entry e starts at column e % 4,
    // row e / 4. Entry 7 is column 3, row 1, hence (0.75, 0.25). The rotation shifts which corner
    // of the cell pair 0 names, so entry 15 turned by 3 starts at its other u edge, (1.0, 0.75).
    const Pte2UVTable& t = pte2Engine.uvTable;
    auto pair = [&](int e, int r, int p) { return std::make_pair(t[e][r][p][0], t[e][r][p][1]); };
    using P = std::pair<float, float>;
    EXPECT_EQ(pair(0, 0, 0), P(0.0f, 0.0f));
    EXPECT_EQ(pair(0, 0, 2), P(0.25f, 0.25f));
    EXPECT_EQ(pair(0, 1, 0), P(0.0f, 0.25f));
    EXPECT_EQ(pair(7, 0, 0), P(0.75f, 0.25f));
    EXPECT_EQ(pair(15, 3, 0), P(1.0f, 0.75f));
    EXPECT_EQ(pair(17, 2, 0), pair(0, 2, 0));
    // Entries past the atlas span whole textures: 18 repeats one 16 times over the quad, 19
    // repeats it 200 times, and 20 lays it down exactly once.
    EXPECT_EQ(pair(18, 0, 2), P(16.0f, 16.0f));
    EXPECT_EQ(pair(19, 0, 1), P(0.0f, 200.0f));
    EXPECT_EQ(pair(20, 3, 0), P(1.0f, 0.0f));
    // Entry 16: cell 10 with folded corners, odd rotations from cell 5.
    EXPECT_EQ(pair(16, 0, 0), P(0.5f, 0.5f));
    // Pairs 0 and 2 fall on the same point of cell 10, while pair 1 keeps its normal place 0.25
    // further along v. That is the fold.
    EXPECT_EQ(pair(16, 0, 2), P(0.5f, 0.5f));
    EXPECT_EQ(pair(16, 0, 1), P(0.5f, 0.75f));
    EXPECT_EQ(pair(16, 2, 0), P(0.5f, 0.5f));
    EXPECT_EQ(pair(16, 2, 2), P(0.5f, 0.5f));
    EXPECT_EQ(pair(16, 1, 0), pair(5, 1, 0));
    EXPECT_EQ(pair(16, 1, 1), pair(5, 1, 1));
    EXPECT_EQ(pair(16, 1, 2), pair(5, 1, 0));
    EXPECT_EQ(pair(16, 3, 0), pair(5, 3, 2));
    EXPECT_EQ(pair(16, 3, 3), pair(5, 3, 3));

    // A record's corner j takes pair (2, 3, 1, 0)[j].
    Pte2TileRenderRecord r;
    r.type[0] = 5;
    r.layerCount = 1;
    r.type[1] = 9;
    r.variant[1] = 20;
    r.shape[1] = 4;
    r.rotation[1] = 3;
    // The second argument is the atlas entry for a plain base, here 6. Layer 1 reads its texture
    // from its own variant 20, always at rotation 0, and its mask from shape 4 turned by 3; the
    // layer's rotation never turns the texture itself.
    pte2SetTileUV(&r, 6);
    const int p[4] = {2, 3, 1, 0};
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(r.u[0][j], t[6][0][p[j]][0]) << j;
        EXPECT_EQ(r.v[0][j], t[6][0][p[j]][1]) << j;
        EXPECT_EQ(r.u[1][j], t[20][0][p[j]][0]) << j;
        EXPECT_EQ(r.maskU[1][j], t[4][3][p[j]][0]) << j;
        EXPECT_EQ(r.maskV[1][j], t[4][3][p[j]][1]) << j;
    }
    // A coast record takes its shape and rotation.
    r.type[0] = PTE2_TYPE_COAST;
    r.variant[0] = 9;
    r.rotation[0] = 2;
    // The argument is still 6, but a coast base must ignore it and read entry 9 at rotation 2 from
    // the record.
    pte2SetTileUV(&r, 6);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(r.u[0][j], t[9][2][p[j]][0]) << j;
}

TEST(Pte2EngineObject, ConstructionDefaults)
{
    // A fresh object is examined instead of the global engine, whose fields the fixtures of other
    // tests overwrite.
    const auto e = std::make_unique<Pte2Engine>();
    EXPECT_EQ(e->detailMode, 2);
    EXPECT_EQ(e->viewRadius, 12);
    EXPECT_EQ(e->terrainEnabled, 1);
    EXPECT_EQ(e->forceRebuild, 1);
    EXPECT_EQ(e->changed, 1);
    EXPECT_EQ(e->tileCache, nullptr);
    EXPECT_EQ(e->uvTable[18][0][2][0], 16.0f);
    const Pte2Camera c;
    EXPECT_EQ(c.localX, 100.0f);
    EXPECT_EQ(c.localZ, 100.0f);
    EXPECT_EQ(c.height, 10.0f);
    EXPECT_EQ(c.worldX, 100000.0);
    EXPECT_EQ(c.worldZ, 100000.0);
}

// Puts a chosen neighbourhood into the tile map and runs the builder on its middle tile. The map
// is global and keeps its contents between calls, so each test lays it out again before it builds.
struct Pte2Builder : Pte2TileFixture {
    // Lays out the 3 x 3 types around (x, z): rows z - 1, z, z + 1.
    void layout(int x, int z, const int (&types)[3][3])
    {
        // The whole map is reset to type 1 at height 50, not just the nine tiles, so marks such as
        // coast, special or a levelled height from an earlier build can't leak into the next one.
        for (auto& column : pte2TileMap)
            for (auto& t : column) t = Pte2TileRecord{}, t.type = 1, t.height = 50.0f;
        // The literal reads like a map: its rows run along z and its columns along x, whereas the
        // tile map itself is indexed by x first.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) tile(x - 1 + c, z - 1 + r).type = uint8_t(types[r][c]);
    }
    // Each call builds into slot 7 and returns a reference to that same record. A reference kept
    // from an earlier call shows the newer tile after the next build, so check one result before
    // building another.
    const Pte2TileRenderRecord& build(int x, int z)
    {
        pte2BuildTile(x, z, 7);
        return pte2Engine.tileCache->records[7];
    }
};

TEST_F(Pte2Builder, LayersAreTheHigherNeighbourTypesAscending)
{
    // Only strictly higher neighbour types lie over a tile. Here type 2 is surrounded by type 1,
    // so nothing is laid on it.
    layout(10, 10, {{1, 1, 1}, {1, 2, 1}, {1, 1, 1}});
    EXPECT_EQ(build(10, 10).layerCount, 0) << "no higher neighbour";

    layout(10, 10, {{5, 1, 3}, {1, 2, 7}, {3, 1, 1}});
    // The neighbours 5, 3, 7, 3 are met in map order but must come out as layers 3, 5, 7. The two
    // tiles of type 3 share one layer, with both their bits in a single mask.
    const Pte2TileRenderRecord& r = build(10, 10);
    ASSERT_EQ(r.layerCount, 3);
    EXPECT_EQ(r.type[0], 2);
    EXPECT_EQ(r.type[1], 3);
    EXPECT_EQ(r.type[2], 5);
    EXPECT_EQ(r.type[3], 7);
    // Type 3 stands at c and f: the two-opposite-corners shape.
    EXPECT_EQ(r.shape[1], 16);
    EXPECT_EQ(r.rotation[1], 1);
    EXPECT_EQ(r.shape[2], 5);   // a
    EXPECT_EQ(r.rotation[2], 0);
    EXPECT_EQ(r.shape[3], 1);   // e
    EXPECT_EQ(r.rotation[3], 1);
    EXPECT_EQ(r.variant[1], tile(10, 10).variant);

    // More than five higher types: the five lowest are kept.
    layout(10, 10, {{9, 2, 8}, {3, 1, 7}, {4, 6, 5}});
    const Pte2TileRenderRecord& many = build(10, 10);
    // The centre is type 1 and its eight neighbours are types 2 to 9, so layers k = 1 to 5 hold
    // types 2 to 6 and the types 7, 8 and 9 are left out.
    ASSERT_EQ(many.layerCount, 5);
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(many.type[k], k + 1);

    // Type 127 and above get no layers; site types take the whole texture.
    layout(10, 10, {{1, 1, 1}, {1, 127, 200}, {1, 1, 1}});
    EXPECT_EQ(build(10, 10).layerCount, 0);
    layout(10, 10, {{1, 1, 1}, {1, 126, 200}, {1, 1, 1}});
    const Pte2TileRenderRecord& site = build(10, 10);
    ASSERT_EQ(site.layerCount, 1);
    EXPECT_EQ(site.variant[1], PTE2_VARIANT_WHOLE);
    EXPECT_EQ(tile(10, 10).special, 1);
    layout(10, 10, {{1, 1, 1}, {1, 2, 100}, {1, 1, 1}});
    build(10, 10);
    EXPECT_EQ(tile(10, 10).special, 0);
}

TEST_F(Pte2Builder, WaterBesideLandBecomesCoastAndLevelsItsCorners)
{
    layout(20, 30, {{0, 64, 0}, {0, 0, 0}, {64, 0, 0}});
    for (int x = 18; x <= 22; ++x)
        for (int z = 28; z <= 32; ++z) tile(x, z).height = -100.0f;
    // The neighbours of type 64 are coast, which counts as water here: they must not turn the
    // middle tile into coast themselves.
    const Pte2TileRenderRecord& water = build(20, 30);
    EXPECT_EQ(water.type[0], 0) << "water without land is no coast";
    EXPECT_EQ(tile(20, 30).coast, 0);

    tile(21, 30).type = 3;   // e
    // Land at e alone gives mask E, and the shape table turns that into shape 1, rotation 1. For a
    // coast tile these two become the variant and rotation of the base itself.
    const Pte2TileRenderRecord& coast = build(20, 30);
    EXPECT_EQ(coast.type[0], PTE2_TYPE_COAST);
    EXPECT_EQ(coast.variant[0], 1);
    EXPECT_EQ(coast.rotation[0], 1);
    EXPECT_EQ(tile(20, 30).coast, 1);
    EXPECT_EQ(tile(20, 30).variant, 1);
    EXPECT_EQ(tile(20, 30).aux, 1);
    EXPECT_EQ(tile(20, 30).type, 0) << "the tile map keeps the water floor";
    // A tile's height belongs to its corner at the lowest x and z. The four corners of tile (20,
    // 30) are therefore stored in it and in its neighbours at x + 1, z + 1 and both; tiles outside
    // those four keep -100.
    for (auto [x, z] : {std::pair{20, 30}, {21, 30}, {20, 31}, {21, 31}}) EXPECT_EQ(tile(x, z).height, 0.0f) << x << z;
    for (auto [x, z] : {std::pair{19, 30}, {20, 29}, {19, 29}, {22, 30}, {20, 32}})
        EXPECT_EQ(tile(x, z).height, -100.0f) << x << z;
    // The land and the coast water around are both higher than the floor.
    ASSERT_EQ(coast.layerCount, 2);
    EXPECT_EQ(coast.type[1], 3);
    EXPECT_EQ(coast.type[2], 64);

    // Without water on the planet type there is no coast.
    type.hasWaterMap = 0;
    EXPECT_EQ(build(20, 30).type[0], 0);
}

TEST_F(Pte2Builder, NeighboursWrapAtTheRingBorder)
{
    struct Case {
        int x, z;           // the tile
        int nx, nz;         // its one higher neighbour
        int shape, rotation;
    };
    const Case cases[] = {
        {0, 0, 255, 255, 5, 0},   // a across both borders
        {255, 255, 0, 0, 5, 2},   // h across both borders
        {0, 10, 255, 10, 1, 3},   // d
        {255, 10, 0, 10, 1, 1},   // e
        {10, 0, 10, 255, 1, 2},   // b
        {10, 255, 10, 0, 1, 0},   // g
    };
    for (const Case& c : cases) {
        // An all-ones layout serves only to clear the map; the single higher tile is then placed
        // at the border. With exactly one neighbour of type 4, a wrong wrap shows up as a missing
        // layer or a wrong shape.
        layout(100, 100, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
        tile(c.nx, c.nz).type = 4;
        const Pte2TileRenderRecord& r = build(c.x, c.z);
        ASSERT_EQ(r.layerCount, 1) << c.x << ", " << c.z;
        EXPECT_EQ(r.shape[1], c.shape) << c.x << ", " << c.z;
        EXPECT_EQ(r.rotation[1], c.rotation) << c.x << ", " << c.z;
    }
}

TEST_F(Pte2Builder, TheCacheIsWholeAndFreesTwice)
{
    ASSERT_NE(pte2Engine.tileCache, nullptr);
    EXPECT_EQ(pte2Engine.tileCache->recordCapacity, PTE2_CACHE_RECORDS);
    EXPECT_EQ(pte2Engine.tileCache->vertexCount, PTE2_CACHE_VERTICES);
    pte2FreeTileCache();
    // The second call finds the cache pointer already null and must do nothing. TearDown relies on
    // the same thing when a test has freed the cache itself.
    pte2FreeTileCache();
    EXPECT_EQ(pte2Engine.tileCache, nullptr);
    // Without a cache nothing is built: the tile keeps its marks.
    pte2TileMap[1][1].special = 7;
    pte2BuildTile(1, 1, 0);
    EXPECT_EQ(pte2TileMap[1][1].special, 7);
    EXPECT_EQ(pte2Engine.tileCache, nullptr);
    // A new cache is whole again and builds into its records.
    pte2CreateTileCache();
    ASSERT_NE(pte2Engine.tileCache, nullptr);
    EXPECT_EQ(pte2Engine.tileCache->recordCapacity, PTE2_CACHE_RECORDS);
    pte2BuildTile(1, 1, 0);
    EXPECT_EQ(pte2TileMap[1][1].special, 0);
    EXPECT_EQ(pte2Engine.tileCache->records[0].type[0], pte2TileMap[1][1].type);
    EXPECT_EQ(pte2Engine.tileCache->records[0].variant[0], pte2TileMap[1][1].variant);
}

// --- the per-frame update ------------------------------------------------------------

struct Pte2Update : Pte2TileFixture {
    void SetUp() override
    {
        // The base set-up has to come first, because it clears forceRebuild itself.
        Pte2TileFixture::SetUp();
        // The first update after start rebuilds everything.
        pte2Engine.forceRebuild = 1;
    }
};

TEST_F(Pte2Update, GridAndTileCountsFollowTheRadius)
{
    struct Case {
        int radius, columns, tiles;
    };
    // The grid reaches s = radius + 1 tiles from the camera, which gives 2s + 1 vertex columns and
    // (2s) x (2s) tiles. Radius 12 gives s = 13, so 27 columns and 26 x 26 = 676 tiles. Radius 40
    // is held to 25 and -3 to 0.
    const Case cases[] = {{25, 53, 2704}, {0, 3, 4}, {12, 27, 676}, {16, 35, 1156}, {40, 53, 2704}, {-3, 3, 4}};
    for (const Case& c : cases) {
        pte2Engine.viewRadius = c.radius;
        // The camera stays on one tile through all the cases, so without this flag the later
        // updates would keep the old grid.
        pte2Engine.changed = 1;
        pte2UpdateTerrain(1);
        EXPECT_EQ(pte2PatchState.columns, c.columns) << c.radius;
        EXPECT_EQ(pte2PatchState.rows, c.columns) << c.radius;
        EXPECT_EQ(pte2Engine.tileCache->tileCount, c.tiles) << c.radius;
        EXPECT_EQ(pte2Engine.tileCache->vertexCount, c.columns * c.columns) << c.radius;
        EXPECT_EQ(pte2PatchState.rebuilt, 1) << c.radius;
        // The camera's tile is the centre slot of the near tiles.
        const int s = (c.columns - 1) / 2;
        // Records are stored row by row, 2s to a row. For s = 13 the centre is 13 x 26 + 13 = 351,
        // and near slot 0, one tile back on both axes, is 12 x 26 + 12 = 324.
        EXPECT_EQ(pte2PatchState.nearSlots[4], s * 2 * s + s) << c.radius;
        EXPECT_EQ(pte2PatchState.nearSlots[0], (s - 1) * 2 * s + (s - 1)) << c.radius;
        // Record t covers ring tile (centre - s + o, centre - s + l).
        const Pte2TileRenderRecord& centre = pte2Engine.tileCache->records[pte2PatchState.nearSlots[4]];
        EXPECT_EQ(centre.visible, 1);
        // Corner indices point into the vertex grid, which has one more column than there are
        // tiles in a row. Corner 2 is the tile's own vertex, 0 the next along x, 3 the next along
        // z and 1 the one diagonally across.
        EXPECT_EQ(centre.corner[2], s * c.columns + s);
        EXPECT_EQ(centre.corner[0], s * c.columns + s + 1);
        EXPECT_EQ(centre.corner[3], (s + 1) * c.columns + s);
        EXPECT_EQ(centre.corner[1], (s + 1) * c.columns + s + 1);
    }
    EXPECT_EQ(pte2Engine.viewRadius, 0) << "the radius is held to 0-25";
}

TEST_F(Pte2Update, GridVerticesFadeAtTheEdgeAndLandIsNeverBelowZero)
{
    pte2Engine.viewRadius = 2;   // s = 3, a 7 x 7 grid
    const int cx = pte2Camera.tileX, cz = pte2Camera.tileZ;
    // This first update fills the tile map from the planet, so the edits below have to come after
    // it or they would be overwritten.
    pte2UpdateTerrain(1);
    // Land below zero and sea tiles, then a forced rebuild of the records.
    tile(cx + 1, cz).height = -300.0f;
    tile(cx + 1, cz).type = 2;
    tile(cx - 1, cz).height = -300.0f;
    tile(cx - 1, cz).type = 0;
    type.hasWaterMap = 0;   // no coast pass levels the sea tile
    pte2Engine.changed = 1;
    pte2PatchState.lastTileX = -200;
    // The scroll finds the same tile: the map stays as laid out.
    pte2UpdateTerrain(1);
    const Pte2TerrainVertex* v = pte2Engine.tileCache->vertices;
    const int columns = 7;
    for (int l = 0; l < columns; ++l)
        for (int o = 0; o < columns; ++o) {
            // The outermost ring of vertices has alpha 0 and the rest 255, so the ground fades out
            // across the last tile on each side.
            const bool edge = l == 0 || o == 0 || l == columns - 1 || o == columns - 1;
            EXPECT_EQ(v[l * columns + o].colour >> 24, edge ? 0u : 255u) << l << ", " << o;
            EXPECT_EQ(v[l * columns + o].x, float(o - 3) * 800.0f);
            // Rows advance along world z, but the drawing frame has z reversed, hence the minus
            // sign.
            EXPECT_EQ(v[l * columns + o].z, -float(l - 3) * 800.0f);
            // The texture repeats every four tiles. Starting from the camera tile's remainder by 4
            // keeps the pattern fixed to the ground when the grid moves along with the camera.
            EXPECT_FLOAT_EQ(v[l * columns + o].u0, float(cx % 4) / 4.0f + 0.25f * float(o));
            EXPECT_FLOAT_EQ(v[l * columns + o].v0, float(cz % 4) / 4.0f + 0.25f * float(l));
        }
    EXPECT_EQ(tile(cx + 1, cz).height, 0.0f) << "land is written back at 0";
    EXPECT_EQ(v[3 * columns + 4].y, 0.0f);
    EXPECT_EQ(tile(cx - 1, cz).height, -300.0f) << "the sea floor keeps its depth";
    EXPECT_EQ(v[3 * columns + 2].y, -300.0f);
    // Under the sea the colour is halved.
    pte2Engine.climateTint[0] = 255;
    pte2WeatherState.weatherColour[0] = 255;
    tile(cx - 1, cz).shade = 0x00FFFFFF;
    pte2Engine.changed = 1;
    pte2UpdateTerrain(1);
    // The expected value repeats the blend: the mean of shade, fog and tint is (255 + 100 + 255) /
    // 3 = 203. With darkness 0 and weather 255 that becomes 203 + 255 - 200 = 258, held to 255 and
    // then halved to 127.
    const int red = std::clamp((255 + 100 + 255) / 3 - pte2Engine.darkness + pte2WeatherState.weatherColour[0] - 200,
                               0, 255);
    // At 0 the full and the halved colour are equal, so the next check would prove nothing.
    ASSERT_GT(red, 1);
    EXPECT_EQ(int(v[3 * columns + 2].colour >> 16 & 0xFF), red >> 1);
    // Above ground the same blend is not halved.
    const int shadeRed = int(tile(cx, cz).shade >> 16 & 0xFF);
    const int above = std::clamp((shadeRed + 100 + 255) / 3 - pte2Engine.darkness + pte2WeatherState.weatherColour[0] - 200,
                                 0, 255);
    EXPECT_EQ(int(v[3 * columns + 3].colour >> 16 & 0xFF), above);
}

TEST_F(Pte2Update, TheFirstCallRebuildsAndTheSameTileDoesNot)
{
    // The request from SetUp is withdrawn, so only the change of tile can cause this first
    // rebuild.
    pte2Engine.forceRebuild = 0;
    pte2UpdateTerrain(1);
    EXPECT_EQ(pte2PatchState.rebuilt, 1) << "the last tile starts at -200, -200";
    EXPECT_EQ(pte2PatchState.lastTileX, pte2Camera.tileX);
    pte2UpdateTerrain(1);
    EXPECT_EQ(pte2PatchState.rebuilt, 0);
    pte2Engine.changed = 1;
    pte2UpdateTerrain(1);
    EXPECT_EQ(pte2PatchState.rebuilt, 1);
    EXPECT_EQ(pte2Engine.changed, 0);
    pte2Engine.terrainEnabled = 0;
    pte2Engine.forceRebuild = 1;
    pte2UpdateTerrain(1);
    // The request stays pending while the terrain is off and is not used up.
    EXPECT_EQ(pte2Engine.forceRebuild, 1) << "disabled terrain does nothing";
    pte2Engine.terrainEnabled = 1;
    // A restored device asks for a rebuild.
    pte2Engine.forceRebuild = 0;
    pte2RestoreDeviceObjects();
    EXPECT_EQ(pte2Engine.forceRebuild, 1);
}

TEST_F(Pte2Update, AGaseousPlanetDrawsNoTerrain)
{
    type.gaseous = 1;
    pte2Engine.changed = 1;
    pte2UpdateTerrain(1);
    // Unlike disabled terrain, a gaseous planet does use up both requests, although it builds
    // nothing.
    EXPECT_EQ(pte2Engine.forceRebuild, 0);
    EXPECT_EQ(pte2Engine.changed, 0);
    EXPECT_EQ(pte2PatchState.rebuilt, 0);
    EXPECT_EQ(pte2PatchState.vertexCount, 0);
}

TEST_F(Pte2Update, PatchesGroupByBaseTypeThenByLayerType)
{
    pte2Engine.viewRadius = 0;   // 2 x 2 tiles on a 3 x 3 grid
    pte2UpdateTerrain(1);
    Pte2TileCache& cache = *pte2Engine.tileCache;
    // Records laid out by hand: types 3, 64 (coast), 3, 1 with layers.
    const uint8_t bases[4] = {3, PTE2_TYPE_COAST, 3, 1};
    // The records are overwritten after the update and packed by a direct call below; another
    // terrain update could build them anew from the tile map. The marker values 10-13 and 20-23
    // show where each coordinate ends up.
    for (int t = 0; t < 4; ++t) {
        Pte2TileRenderRecord& r = cache.records[t];
        r.type[0] = bases[t];
        r.layerCount = 0;
        for (int j = 0; j < 4; ++j) r.u[0][j] = 10.0f + float(j), r.v[0][j] = 20.0f + float(j);
    }
    cache.records[0].layerCount = 2;
    cache.records[0].type[1] = 7;
    cache.records[0].type[2] = 130;
    cache.records[3].layerCount = 1;
    cache.records[3].type[1] = 5;
    for (int k = 1; k <= 2; ++k)
        for (int j = 0; j < 4; ++j) cache.records[0].maskU[k][j] = 0.5f, cache.records[0].u[k][j] = 30.0f;
    pte2BuildPatches();
    const Pte2PatchState& p = pte2PatchState;
    // Base groups follow the order in which the records bring up their types: 3, 64, 1. Records 0
    // and 2 share the first group, hence its 4 triangles. Layer groups are instead sorted by type,
    // so 5 comes first although record 0 offers 7 and 130 earlier.
    ASSERT_EQ(p.baseGroupCount, 3);
    EXPECT_EQ(p.baseGroups[0].type, 3);
    EXPECT_EQ(p.baseGroups[0].mode, 3);
    EXPECT_EQ(p.baseGroups[0].triangles, 4);
    EXPECT_EQ(p.baseGroups[1].type, 64);
    EXPECT_EQ(p.baseGroups[1].mode, 10);
    EXPECT_EQ(p.baseGroups[1].vertices, 4);
    EXPECT_EQ(p.baseGroups[2].type, 1);
    ASSERT_EQ(p.layerGroupCount, 3);
    EXPECT_EQ(p.layerGroups[0].type, 5);
    EXPECT_EQ(p.layerGroups[1].type, 7);
    EXPECT_EQ(p.layerGroups[2].type, 130);
    EXPECT_EQ(p.layerGroups[1].mode, 5);
    EXPECT_EQ(p.layerGroups[1].firstVertex, 4);
    // 9 grid vertices, 4 for the coast quad, 4 for each of three layers.
    EXPECT_EQ(p.vertexCount, 9 + 4 + 12);
    // Seven quads of six indices each: four bases and three layers. The three land bases index the
    // shared grid and add no vertices; the coast quad and the layers need their own because their
    // coordinates differ from the grid's.
    EXPECT_EQ(p.indexCount, 6 * (4 + 3));
    // Record 0 (grid corners 1, 4, 0, 3) on the shared grid: 0, 1, 2, 1, 3, 2.
    const uint16_t shared[6] = {1, 4, 0, 4, 3, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(p.indices[i], shared[i]) << i;
    // The coast quad's own vertices carry its coordinates.
    const int coastFirst = p.indices[p.baseGroups[1].firstIndex];
    EXPECT_EQ(coastFirst, 9);
    EXPECT_EQ(p.vertices[9].u0, 10.0f);
    EXPECT_EQ(p.vertices[9].x, cache.vertices[cache.records[1].corner[0]].x);
    // A land layer's second pair is the grid's repeating one, a site layer's its own.
    const Pte2TerrainVertex& land = p.vertices[p.indices[p.layerGroups[1].firstIndex]];
    EXPECT_EQ(land.u0, 0.5f);
    EXPECT_EQ(land.u1, cache.vertices[cache.records[0].corner[0]].u0);
    const Pte2TerrainVertex& site = p.vertices[p.indices[p.layerGroups[2].firstIndex]];
    EXPECT_EQ(site.u1, 30.0f);
    for (int i = 0; i < p.indexCount; ++i) ASSERT_LT(p.indices[i], p.vertexCount);
}

TEST_F(Pte2Update, FiveLayersPerTileAtRadius25StayInsideTheBuffers)
{
    pte2Engine.viewRadius = 25;
    pte2UpdateTerrain(1);
    Pte2TileCache& cache = *pte2Engine.tileCache;
    ASSERT_EQ(cache.tileCount, 2704);
    for (int t = 0; t < cache.tileCount; ++t) {
        Pte2TileRenderRecord& r = cache.records[t];
        r.type[0] = uint8_t(1 + t % 40);   // 40 base types: more than 32 groups
        r.layerCount = 5;
        // Even tiles carry layers 41-45 and odd ones 46-50, which makes the 10 layer groups.
        // Together they ask for 2704 x 5 x 4 = 54080 vertices on top of the 53 x 53 = 2809 of the
        // grid, more than the buffer takes.
        for (int k = 1; k <= 5; ++k) r.type[k] = uint8_t(40 + k + (t % 2) * 5);
    }
    pte2BuildPatches();
    const Pte2PatchState& p = pte2PatchState;
    EXPECT_EQ(p.baseGroupCount, PTE2_PATCH_GROUPS);
    EXPECT_EQ(p.layerGroupCount, 10);
    EXPECT_GT(p.droppedGroups, 0);
    EXPECT_GT(p.droppedQuads, 0);
    EXPECT_LE(p.vertexCount, PTE2_PATCH_VERTICES);
    EXPECT_LE(p.indexCount, PTE2_PATCH_INDICES);
    // A quad needs four vertices, so packing must go on until fewer than four are free and not
    // give up earlier.
    EXPECT_GT(p.vertexCount, PTE2_PATCH_VERTICES - 4);
    for (int i = 0; i < p.indexCount; ++i) ASSERT_LT(p.indices[i], p.vertexCount);
    int triangles = 0;
    for (int g = 0; g < p.baseGroupCount; ++g) triangles += p.baseGroups[g].triangles;
    for (int g = 0; g < p.layerGroupCount; ++g) triangles += p.layerGroups[g].triangles;
    // A dropped quad must not be counted in its group either, or a draw call would read past the
    // indices that were written.
    EXPECT_EQ(triangles * 3, p.indexCount);
}

TEST_F(Pte2Update, OfferedOperations)
{
    pte2Engine.heightOffset = 40;
    pte2Engine.forceRebuild = 0;
    pte2LowerTerrain(15);
    EXPECT_EQ(pte2Engine.heightOffset, 25);
    EXPECT_EQ(pte2Engine.forceRebuild, 1);
    planet.waterLevel = 0;
    // The position is divided by 800 and cut to a cell, so 8005 still reads cell 10. The pattern
    // there is 60 + 2340 % 97 = 72, giving a level of 24. The height offset of 25 set above plays
    // no part.
    EXPECT_FLOAT_EQ(pte2CoarseGroundLevel(10 * 800.0 + 5, 20 * 800.0), float(pattern(10, 20)) / 3.0f);
    planet.waterLevel = 250;
    // The water level replaces the ground where it is higher: 250 is above every pattern height,
    // so the result is 250 / 3.
    EXPECT_FLOAT_EQ(pte2CoarseGroundLevel(10 * 800.0, 20 * 800.0), 250.0f / 3.0f);
    pte2Camera.moveX = pte2Camera.moveY = pte2Camera.moveZ = 3.0f;
    pte2ClearMoveDelta();
    EXPECT_EQ(pte2Camera.moveX, 0.0f);
    EXPECT_EQ(pte2Camera.moveZ, 0.0f);
}

TEST_F(Pte2Update, TheMapMeshFollowsTheCameraInStepsOfEight)
{
    // The mesh takes its heights from the tile map around the window's centre, so the map has to
    // be filled first.
    pte2UpdateTerrain(1);
    std::vector<Pte2TerrainVertex> v(33 * 33);
    pte2Engine.skyVertexColour = 0xFF102030;
    pte2MapMeshVertices(v.data());
    const int tx = pte2Camera.tileX, tz = pte2Camera.tileZ;
    // The mesh origin is rounded down to a multiple of 8 tiles. The fixture's camera stands on
    // tile 244, so both offsets are 240 - 244 = -4, and the mesh jumps only when the camera
    // crosses such a multiple.
    const int dx = tx / 8 * 8 - tx, dz = tz / 8 * 8 - tz;
    // Rows run along x and columns backwards along z, 8 tiles a step: row 5, column 7 lies 40
    // tiles on in x and 56 back in z. With the offset of -4, u0 is 36 / 256. The second pair grows
    // by 2 per step, hence 10 and 14.
    const Pte2TerrainVertex& inner = v[5 * 33 + 7];
    EXPECT_EQ(inner.colour, 0xFF102030u);
    EXPECT_EQ(v[0].colour, 0x00102030u);
    EXPECT_EQ(v[32 * 33 + 4].colour >> 24, 0u);
    EXPECT_FLOAT_EQ(inner.u0, float(dx + 40) / 256.0f);
    EXPECT_FLOAT_EQ(inner.v0, float(dz - 56) / 256.0f);
    EXPECT_EQ(inner.u1, 10.0f);
    EXPECT_EQ(inner.v1, 14.0f);
    const Pte2TileRecord& t = tile(pte2TileWindow.centreX - 128 + dx + 40, pte2TileWindow.centreZ - 128 + dz - 56);
    // Sea floor is raised to 0 before the whole mesh is sunk by 500, so water areas come out flat.
    EXPECT_EQ(inner.y, std::max(t.height, 0.0f) - 500.0f);
}

}  // namespace
