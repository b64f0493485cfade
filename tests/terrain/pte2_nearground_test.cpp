// The near-ground blend map: where a position falls among the cells and
// what the height queries read there, the water floor, coast and site
// ground, shape 16's constant masks, the mask rotations and the mask files
// of the wrong length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <cstring>
#include <string>
#include <vector>

#include "tests/terrain/pte2_tile_fixture.h"

namespace {

struct Pte2BlendMapTest : Pte2TileFixture {
    void SetUp() override
    {
        Pte2TileFixture::SetUp();
        std::memset(pte2BlendMap.mask, 0, sizeof pte2BlendMap.mask);
        std::memset(pte2BlendMap.coastMask, 0, sizeof pte2BlendMap.coastMask);
        for (int t = 0; t < 256; ++t) {
            Pte2GroundTexture& g = pte2Engine.groundTextures[t];
            for (int k = 0; k < 32; ++k)
                for (int m = 0; m < 32; ++m) {
                    g.heightMap[k][m] = uint8_t((t * 7 + k * 3 + m) & 63);
                    g.vegetationMap[k][m] = uint8_t(k * 4 + m);
                }
        }
        pte2Engine.forceRebuild = 1;
        pte2UpdateTerrain(0);
        ASSERT_GE(pte2PatchState.nearSlots[4], 0);
    }
    // The centre near tile's record, made plain: one type, no layers, its
    // corners at one height.
    static Pte2TileRenderRecord& centre(int type, float cornerHeight)
    {
        Pte2TileRenderRecord& r = pte2Engine.tileCache->records[pte2PatchState.nearSlots[4]];
        r.type[0] = uint8_t(type);
        r.layerCount = 0;
        r.site = 0;
        for (int32_t c : r.corner) pte2Engine.tileCache->vertices[c].y = cornerHeight;
        return r;
    }
    static void fillMask(uint8_t* atlas, int shape, uint8_t value)
    {
        for (int row = 0; row < 32; ++row)
            for (int col = 0; col < 32; ++col) atlas[(32 * (shape / 4) + row) * 128 + 32 * (shape % 4) + col] = value;
    }
    static const Pte2BlendCell& at(int x, int z) { return pte2BlendMap.cells[x][z]; }
};

TEST_F(Pte2BlendMapTest, PositionsFallOnTheirCellsAndTheHeightQueriesReadThem)
{
    const float x0 = float(pte2Camera.tileX) * 800.0f, z0 = float(pte2Camera.tileZ) * 800.0f;
    const struct {
        const char* what;
        float x, z;
        int cellX, cellZ;   // 1, 1 outside
        bool inside;
    } cases[] = {
        {"camera tile, low corner", x0 + 1.0f, z0 + 1.0f, 32, 63, true},
        {"camera tile, high corner", x0 + 799.0f, z0 + 799.0f, 63, 32, true},
        {"one tile in +z", x0 + 400.0f, z0 + 801.0f, 48, 31, true},
        {"one tile in +z, last row inside", x0 + 400.0f, z0 + 800.0f + 774.0f, 48, 1, true},
        {"one tile in +z, row 0", x0 + 400.0f, z0 + 800.0f + 790.0f, 1, 1, false},
        {"one tile in -x, column 0", x0 - 790.0f, z0 + 400.0f, 1, 1, false},
        {"one tile in -x, column 1", x0 - 770.0f, z0 + 400.0f, 1, 47, true},
        {"one tile in +x", x0 + 1590.0f, z0 + 400.0f, 95, 47, true},
        {"two tiles in +x", x0 + 1700.0f, z0 + 400.0f, 1, 1, false},
        {"two tiles in -z", x0 + 400.0f, z0 - 900.0f, 1, 1, false},
    };
    for (const auto& c : cases) {
        int32_t cx = -7, cz = -7;
        const float h = pte2BlendHeightAt(c.x, c.z, &cx, &cz);
        EXPECT_EQ(cx, c.cellX) << c.what;
        EXPECT_EQ(cz, c.cellZ) << c.what;
        if (!c.inside) {
            EXPECT_EQ(h, -1.0f) << c.what;
        }
    }
    // On a cell corner the height is the next row's cell (fx 0, fz 1), and
    // the viewer's queries read the blend map in detail mode 2.
    for (int k : {3, 17, 30}) {
        const float x = x0 + 25.0f * float(k), z = z0 + 25.0f * float(k);
        int32_t cx = 0, cz = 0;
        const float h = pte2BlendHeightAt(x, z, &cx, &cz);
        EXPECT_EQ(cx, 32 + k);
        EXPECT_EQ(cz, 63 - k);
        EXPECT_FLOAT_EQ(h, pte2BlendCellHeight(cx, cz + 1)) << k;
        EXPECT_EQ(pte2HeightAt(x, z), h) << k;
    }
    // Between corners: the two triangles of the cell.
    const float x = x0 + 25.0f * 10.0f + 5.0f, z = z0 + 25.0f * 10.0f + 20.0f;
    const float fx = 0.2f, fz = 1.0f - 0.8f;
    const float A = pte2BlendCellHeight(42, 53), B = pte2BlendCellHeight(42, 54), D = pte2BlendCellHeight(43, 53);
    EXPECT_NEAR(pte2BlendHeightAt(x, z, nullptr, nullptr), A + fx * (D - A) + fz * (B - A), 1e-2f);
    // Outside the refined area, and in the other detail modes, the tiles
    // answer.
    const float blended = pte2HeightAt(x0 + 410.0f, z0 + 410.0f), far = pte2HeightAt(x0 + 3000.0f, z0 + 400.0f);
    pte2Engine.detailMode = 0;
    const float tiles = pte2HeightAt(x0 + 410.0f, z0 + 410.0f), farTiles = pte2HeightAt(x0 + 3000.0f, z0 + 400.0f);
    pte2Engine.detailMode = 2;
    EXPECT_EQ(far, farTiles);
    EXPECT_NE(blended, tiles) << "the blend map's relief, not the tile plane";
}

TEST_F(Pte2BlendMapTest, WaterFloorCoastAndSiteGroundTakeTheirHeightsAndAlphas)
{
    // Water floor on a planet with water, at the sea's level: -1.0, clear.
    centre(PTE2_TYPE_WATER, 0.0f);
    pte2BuildBlendMap();
    EXPECT_EQ(pte2BlendMap.waterFloor, 1);
    EXPECT_EQ(pte2BlendMap.patches[4].water, 1);
    for (int k : {33, 48, 62}) {
        EXPECT_EQ(at(k, k).kind, 1);
        EXPECT_EQ(at(k, k).height, -1.0f);
        EXPECT_EQ(at(k, k).colour >> 24, 0u) << k;
    }
    // Deeper water keeps its depth.
    centre(PTE2_TYPE_WATER, -30.0f);
    pte2BuildBlendMap();
    EXPECT_LE(at(48, 48).height, -1.0f);
    EXPECT_LT(at(48, 48).height, -20.0f);
    // Coast at or below 1.5: 0.0 and clear, as the ground around it.
    centre(PTE2_TYPE_COAST, -40.0f);
    pte2BuildBlendMap();
    EXPECT_EQ(at(48, 48).kind, 2);
    EXPECT_EQ(at(48, 48).height, 0.0f);
    EXPECT_EQ(at(48, 48).colour >> 24, 0u);
    EXPECT_EQ(pte2BlendMap.patches[4].water, 0);
    // Site ground: alpha 128, less one where the ground around is above 0.
    centre(PTE2_TYPE_SITE + 2, 40.0f);
    pte2BuildBlendMap();
    EXPECT_EQ(at(48, 48).kind, 3);
    EXPECT_EQ(at(48, 48).colour >> 24, 127u);
    EXPECT_EQ(at(48, 48).vegetation, 255);
    // Land: opaque less one; the wrap makes a clear cell opaque.
    centre(5, 40.0f);
    pte2BuildBlendMap();
    EXPECT_EQ(at(48, 48).kind, 0);
    EXPECT_EQ(at(48, 48).colour >> 24, 254u);
}

TEST_F(Pte2BlendMapTest, LayersBlendThroughTheirMasksAndSiteLayersLevelTheGround)
{
    Pte2TileRenderRecord& r = centre(3, 0.0f);
    r.layerCount = 2;
    r.type[1] = PTE2_TYPE_SITE + 1, r.shape[1] = 1, r.rotation[1] = 0;
    r.type[2] = 7, r.shape[2] = 16, r.rotation[2] = 2;
    // Shape 1: 200 on the mask's first half, 3 on the rest.
    for (int row = 0; row < 32; ++row)
        for (int col = 0; col < 32; ++col) pte2BlendMap.mask[row * 128 + 32 + col] = row < 16 ? 200 : 3;
    fillMask(pte2BlendMap.coastMask, 1, 9);
    pte2BuildBlendMap();
    const Pte2DetailPatch& p = pte2BlendMap.patches[4];
    EXPECT_EQ(p.layerCount, 2);
    const Pte2GroundTexture* g = pte2Engine.groundTextures;
    for (int l : {2, 20}) {
        const int m = 9;
        const Pte2BlendCell& c = at(32 + m, 32 + l);
        EXPECT_EQ(c.layerAlpha[0], l < 16 ? 200 : 3) << l;
        // Shape 16 samples 4 from the transition mask and 5 from the coast mask.
        EXPECT_EQ(c.layerAlpha[1], 4) << l;
        EXPECT_EQ(c.coastMask, 5) << l;
        float h = std::max(float(g[3].heightMap[l][m]) / 2.0f, 1.0f);
        const int E0 = c.layerAlpha[0];
        h = h * float(256 - E0) / 256.0f + float(g[PTE2_TYPE_SITE + 1].heightMap[l][m]) * float(E0) / 512.0f;
        if (E0 > 3) h = 1.0f;
        h = h * 252.0f / 256.0f + float(g[7].heightMap[l][m]) * 4.0f / 512.0f;
        EXPECT_FLOAT_EQ(c.height, h) << l;
        int veg = g[3].vegetationMap[l][m];
        veg = int(float(veg) * float(256 - E0) / 256.0f) + int(float(E0) * 255.0f / 256.0f);
        veg = int(float(veg) * 252.0f / 256.0f) + int(float(g[7].vegetationMap[l][m]) * 4.0f / 256.0f);
        EXPECT_EQ(c.vegetation, veg) << l;
    }
    // A tile with a site is level at 1.0 before its layers.
    r.layerCount = 0;
    r.site = 1;
    pte2BuildBlendMap();
    EXPECT_EQ(at(40, 40).height, 1.0f);
}

TEST_F(Pte2BlendMapTest, TheCornerPlaneLiesUnderTheRelief)
{
    Pte2TileRenderRecord& r = centre(3, 0.0f);
    float* y[4];
    for (int k = 0; k < 4; ++k) y[k] = &pte2Engine.tileCache->vertices[r.corner[k]].y;
    *y[0] = 100.0f, *y[1] = 300.0f, *y[2] = 200.0f, *y[3] = 500.0f;
    pte2BuildBlendMap();
    const Pte2GroundTexture& g = pte2Engine.groundTextures[3];
    const struct {
        int m, l;
        float plane;
    } cases[] = {
        {0, 0, 500.0f},                                     // corner 3
        {16, 8, 500.0f + (300.0f - 500.0f) * 0.5f + (200.0f - 500.0f) * 0.25f},
        {31, 31, 100.0f + (200.0f - 100.0f) * 1.0f / 32.0f + (300.0f - 100.0f) * 1.0f / 32.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(at(32 + c.m, 32 + c.l).height, std::max(float(g.heightMap[c.l][c.m]) / 2.0f, 1.0f) + c.plane)
            << c.m << ", " << c.l;
    // Each cell is shaded by the rise towards its (x + 1, z - 1) neighbour,
    // 50 a unit: slopes towards and away from the light differ (on a level
    // tile, where the relief rises and falls).
    for (float* corner : y) *corner = 10.0f;
    pte2BuildBlendMap();
    std::set<unsigned> shades;
    for (int x = 33; x < 63; ++x)
        for (int z = 33; z < 63; ++z) {
            const int rise = int(at(x + 1, z - 1).height) - int(at(x, z).height);
            uint32_t expected = 0;
            for (int k = 0; k < 3; ++k)
                expected = expected << 8 | uint32_t(std::clamp(pte2Engine.fogColour[k] - rise * 50, 0, 255));
            EXPECT_EQ(at(x, z).colour & 0xFFFFFFu, expected) << x << ", " << z;
            shades.insert(rise < 0 ? 1u : (rise > 0 ? 2u : 0u));
        }
    EXPECT_TRUE(shades.count(1) && shades.count(2)) << "cells rising and falling towards the light";
}

// The offered point queries over the same window.
TEST_F(Pte2BlendMapTest, HeightAndSlopeGroundColourAndGridHeight)
{
    const Pte2Camera& c = pte2Camera;
    const double ox = c.worldX - double(c.localX), oz = c.worldZ - double(c.localZ);   // the map cell's corner
    const double x0 = ox + double(c.tileX) * 800.0, z0 = oz + double(c.tileZ) * 800.0;
    double sx = -1, sz = -1, size = -1;
    // Inside the near-ground grid: its cells, 25 units each.
    const struct {
        double dx, dz;
    } inside[] = {{255.0, 270.0}, {260.0, 255.0}, {790.0, 10.0}, {-700.0, 1300.0}};
    for (const auto& p : inside) {
        const float h = pte2HeightAndSlope(x0 + p.dx, z0 + p.dz, &sx, &sz, &size);
        EXPECT_EQ(size, 25.0) << p.dx << ", " << p.dz;
        EXPECT_NEAR(h, pte2BlendHeightAt(float(x0 - ox + p.dx), float(z0 - oz + p.dz), nullptr, nullptr), 1e-2f);
        // The slopes carry the height on across the cell.
        const float ahead = pte2HeightAndSlope(x0 + p.dx + 1.0, z0 + p.dz, nullptr, nullptr, nullptr);
        EXPECT_NEAR(ahead - h, sx / 25.0, 1e-2) << p.dx << ", " << p.dz;
        const float up = pte2HeightAndSlope(x0 + p.dx, z0 + p.dz + 1.0, nullptr, nullptr, nullptr);
        EXPECT_NEAR(up - h, sz / 25.0, 1e-2) << p.dx << ", " << p.dz;
    }
    // Beyond it: the tile map, 800 units a cell, as the tile-plane height.
    pte2Engine.detailMode = 0;
    const float tiles = pte2HeightAt(float(x0 - ox + 3000.0), float(z0 - oz + 500.0));
    pte2Engine.detailMode = 2;
    EXPECT_NEAR(pte2HeightAndSlope(x0 + 3000.0, z0 + 500.0, &sx, &sz, &size), tiles, 1e-2f);
    EXPECT_EQ(size, 800.0);
    EXPECT_EQ(sx, double(pte2TileHeight(c.tileX + 4, c.tileZ) - pte2TileHeight(c.tileX + 3, c.tileZ)));
    // Too far from the viewer, or on a gas giant: 0 and no slopes.
    for (double far : {102401.0, -150000.0}) {
        EXPECT_EQ(pte2HeightAndSlope(c.worldX + far, c.worldZ, &sx, &sz, &size), 0.0f);
        EXPECT_EQ(sx, 0.0);
        EXPECT_EQ(size, 0.0);
        EXPECT_EQ(pte2HeightAndSlope(c.worldX, c.worldZ + far, &sx, &sz, &size), 0.0f);
    }
    type.gaseous = 1;
    EXPECT_EQ(pte2HeightAndSlope(x0 + 100.0, z0 + 100.0, &sx, &sz, &size), 0.0f);
    type.gaseous = 0;

    // The ground colour: the tile's atlas cell colour averaged with the sky.
    pte2SetSkyColour(200, 100, 10, 255);
    Pte2TileRecord& t = tile(c.tileX, c.tileZ);
    t.type = 3, t.variant = 5;
    pte2Engine.groundTextures[3].cellColour[5] = 0x00F0200Au;
    pte2Engine.groundTextures[3].cellColour[0] = 0x00102030u;
    EXPECT_EQ(pte2GroundColourAt(x0 + 10.0, z0 + 10.0), 0xFFDC420Au);
    t.variant = PTE2_VARIANT_WHOLE;
    EXPECT_EQ(pte2GroundColourAt(x0 + 10.0, z0 + 10.0), 0xFF6C421Du) << "the whole texture reads cell 0";

    // The grid height is what the generator gave the land tiles.
    int compared = 0;
    for (int d = -3; d <= 3; ++d) {
        const Pte2TileRecord& r = tile(c.tileX + d, c.tileZ - d);
        if (r.height <= 0.0f || r.coast) continue;
        EXPECT_EQ(pte2GridHeightAt(x0 + 800.0 * d + 1.0, z0 - 800.0 * d + 1.0), r.height) << d;
        ++compared;
    }
    EXPECT_GT(compared, 3);
}

// The transition under a point is the weight the blend map gives the tile's
// own ground in the cell there: 256 minus its first layer's mask byte.
TEST_F(Pte2BlendMapTest, TransitionAndGroundInfoFollowTheBlendMapsFirstLayer)
{
    const Pte2Camera& c = pte2Camera;
    const double ox = c.worldX - double(c.localX), oz = c.worldZ - double(c.localZ);
    const int tx = c.tileX, tz = c.tileZ;
    // A mask atlas that differs in every texel, so that a wrong row, column
    // or rotation shows.
    for (size_t i = 0; i < PTE2_MASK_BYTES; ++i) pte2BlendMap.mask[i] = uint8_t((i * 13 + i / 128 * 7) & 255);
    auto ring = [&](int type) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz) tile(tx + dx, tz + dz).type = uint8_t(type);
    };
    auto rebuild = [] {
        pte2BuildTile(pte2Camera.tileX, pte2Camera.tileZ, pte2PatchState.nearSlots[4]);
        pte2BuildBlendMap();
    };
    // Layer 0 is the lower of the two higher types, 4, beside the tile in +x
    // and at its (-x, -z) corner; 6 lies in +z.
    ring(1);
    tile(tx + 1, tz).type = 4, tile(tx - 1, tz - 1).type = 4, tile(tx, tz + 1).type = 6;
    rebuild();
    const Pte2TileRenderRecord& r = pte2Engine.tileCache->records[pte2PatchState.nearSlots[4]];
    ASSERT_EQ(r.layerCount, 2);
    ASSERT_EQ(r.type[1], 4);
    const struct {
        double dx, dz;
    } points[] = {{1.0, 1.0}, {799.0, 799.0}, {24.9, 775.2}, {400.0, 30.0}, {612.5, 250.0}, {790.0, 5.0}};
    for (const auto& p : points) {
        int32_t cx = 0, cz = 0;
        pte2BlendHeightAt(float(tx * 800.0 + p.dx), float(tz * 800.0 + p.dz), &cx, &cz);
        const double x = ox + tx * 800.0 + p.dx, z = oz + tz * 800.0 + p.dz;
        EXPECT_EQ(pte2TransitionAt(x, z), 256 - pte2BlendCellAlpha(cx, cz, 0)) << p.dx << ", " << p.dz;
        // The same on the planet's next copy of the map cell.
        EXPECT_EQ(pte2TransitionAt(x + 204800.0, z), pte2TransitionAt(x, z));
    }

    // Ground info: the colour and transition of the two queries, the height
    // of the viewer's query, and the class of the planet type's own grounds.
    for (int k = 0; k < PTE2_TYPE_TEXTURES; ++k) type.textureClass[k] = 10 + k;
    const double x = ox + tx * 800.0 + 300.0, z = oz + tz * 800.0 + 500.0;
    const struct {
        uint8_t ground;
        int32_t groundClass;
    } classes[] = {{0, 10}, {3, 13}, {15, 25}, {16, 7}, {20, 7}, {PTE2_TYPE_COAST, 7}, {65, 7}, {130, 7}, {255, 7}};
    for (const auto& k : classes) {
        tile(tx, tz).type = k.ground;
        uint32_t colour = 0;
        int32_t groundClass = -1, transition = -1;
        const float h = pte2GroundInfoAt(x, z, &colour, &groundClass, &transition);
        EXPECT_EQ(groundClass, k.groundClass) << int(k.ground);
        EXPECT_EQ(colour, pte2GroundColourAt(x, z)) << int(k.ground);
        EXPECT_EQ(transition, pte2TransitionAt(x, z)) << int(k.ground);
        EXPECT_EQ(h, pte2HeightAt(float(tx * 800.0 + 300.0), float(tz * 800.0 + 500.0))) << int(k.ground);
    }
    int32_t groundClass = 0;
    pte2CurrentPlanetType = nullptr;
    pte2GroundInfoAt(x, z, nullptr, &groundClass, nullptr);
    EXPECT_EQ(groundClass, 7) << "no planet type";
    pte2CurrentPlanetType = &type;

    // No layer: the highest ground around, site ground, one type all round.
    const double centre = ox + tx * 800.0 + 400.0, centreZ = oz + tz * 800.0 + 400.0;
    tile(tx, tz).type = 9;
    EXPECT_EQ(pte2TransitionAt(centre, centreZ), 0);
    tile(tx, tz).type = 130;
    EXPECT_EQ(pte2TransitionAt(centre, centreZ), 0);
    ring(2);
    EXPECT_EQ(pte2TransitionAt(centre, centreZ), 0);
    // Higher ground only at two opposite corners: shape 16, the constant
    // mask byte 4 everywhere in the tile.
    tile(tx - 1, tz - 1).type = 5, tile(tx + 1, tz + 1).type = 5;
    for (double d : {1.0, 400.0, 799.0}) EXPECT_EQ(pte2TransitionAt(ox + tx * 800.0 + d, oz + tz * 800.0 + 800.0 - d), 252);
}

TEST(Pte2Masks, RotationsClampingAndFilesOfTheWrongLength)
{
    std::vector<uint8_t> atlas(PTE2_MASK_BYTES, 0);
    // Pixel (column 5, row 2) of mask 6.
    atlas[(32 + 2) * 128 + 64 + 5] = 77;
    ASSERT_TRUE(pte2CopyMask(atlas.data(), atlas.size(), pte2BlendMap.mask));
    const struct {
        int rotation, u, v;
    } hits[] = {{0, 5, 2}, {1, 29, 5}, {2, 26, 29}, {3, 2, 26}, {4, 5, 2}};
    for (const auto& h : hits) {
        EXPECT_EQ(pte2SampleMask(6, h.rotation, h.u, h.v), 77) << h.rotation;
        EXPECT_EQ(pte2SampleMask(6, h.rotation, h.u + 1, h.v), 0) << h.rotation;
        EXPECT_EQ(pte2SampleMask(2, h.rotation, h.u, h.v), 0) << "another mask";
    }
    atlas[0] = 11;   // mask 0, pixel (0, 0)
    atlas[31] = 12;  // mask 0, pixel (31, 0)
    pte2CopyMask(atlas.data(), atlas.size(), pte2BlendMap.mask);
    EXPECT_EQ(pte2SampleMask(0, 0, -5, -9), 11);
    EXPECT_EQ(pte2SampleMask(0, 0, 40, 0), 12);
    EXPECT_EQ(pte2SampleMask(16, 0, 3, 3), 4);
    EXPECT_EQ(pte2SampleCoastMask(16, 1, 3, 3), 5);
    const struct {
        const char* what;
        size_t size;
    } damaged[] = {{"empty", 0}, {"short", PTE2_MASK_BYTES - 1}, {"long", PTE2_MASK_BYTES + 1}};
    std::vector<uint8_t> bytes(PTE2_MASK_BYTES + 1, 9);
    for (const auto& d : damaged) {
        pte2CopyMask(atlas.data(), atlas.size(), pte2BlendMap.mask);
        EXPECT_FALSE(pte2CopyMask(bytes.data(), d.size, pte2BlendMap.mask)) << d.what;
        EXPECT_EQ(pte2SampleMask(0, 0, 0, 0), 0) << d.what << ": a zero mask";
        EXPECT_EQ(pte2SampleMask(6, 0, 5, 2), 0) << d.what;
    }
}

}  // namespace
