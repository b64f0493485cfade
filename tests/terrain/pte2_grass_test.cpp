// Grass: tufts by ground type, kept on the ground across a tile border,
// re-placed after a jump, and drawn only close to the ground.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/terrain/pte2_vegetation_fixture.h"

namespace {

using Pte2GrassTest = Pte2VegetationPlanet;

// Places one tuft again and again at a point 5 units from the camera on both axes, while the test
// rewrites the tile type and the ground height under it.
TEST_F(Pte2GrassTest, TuftsFollowTheGroundTypeUnderThem)
{
    const Pte2Camera& c = pte2Camera;
    Pte2GrassTuft& t = pte2Grass.tufts[0];
    const float x = c.inTileX + 5.0f, z = c.inTileZ - 5.0f;
    uint8_t& type = pte2TileMap[pte2VegetationTile(c.tileX, x)][pte2VegetationTile(c.tileZ, z)].type;
    int32_t a = 0, b = 0;
    pte2HeightCellAt(float(c.tileX) * PTE2_TILE + x, float(c.tileZ) * PTE2_TILE + z, &a, &b);
    // All four corners of the cell get the same height, so the ground is exactly h wherever in the
    // cell the tuft stands.
    const auto level = [&](float h) {
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) pte2BlendMap.cells[a + i][b + j].height = h;
    };
    // Types 40 and 33 hide the tuft; 1 and 32 show kinds 0 to 3. Type 0 depends on depth: ground
    // at -3.7 puts the tuft at -3.9 and hides it, ground at -4.0 puts it at -4.2 and shows kinds
    // 12 to 15.
    const struct {
        uint8_t type;
        float ground;
        bool visible;
        int kindLow, kindHigh;
    } cases[] = {
        {40, 10.0f, false, 0, 0}, {33, 10.0f, false, 0, 0}, {0, -3.7f, false, 0, 0},
        {0, -4.0f, true, 12, 15}, {0, -30.0f, true, 12, 15}, {1, 10.0f, true, 0, 3}, {32, 10.0f, true, 0, 3},
    };
    for (const auto& k : cases) {
        type = k.type;
        level(k.ground);
        for (int round = 0; round < 8; ++round) {
            // The flag requests the placement, and visible starts at 1 so that a hidden case
            // proves the placement cleared it.
            t.x = x, t.z = z, t.needsPlacement = 1, t.visible = 1;
            pte2PlaceGrassTuft(&t, 0);
            EXPECT_NEAR(t.height, k.ground - 0.2f, 1e-3f);
            EXPECT_EQ(t.needsPlacement, 0);
            EXPECT_EQ(t.visible, k.visible ? 1 : 0) << int(k.type) << " at " << k.ground;
            if (!k.visible) continue;
            const int kind = int(t.kind - pte2Grass.kinds);
            EXPECT_GE(kind, k.kindLow);
            EXPECT_LE(kind, k.kindHigh);
        }
    }
    // Switched off, nothing is placed.
    pte2Vegetation.grass = 0;
    t.needsPlacement = 1;
    pte2PlaceGrassTuft(&t, 0);
    // The request stays pending, so the tuft is not taken for a placed one.
    EXPECT_EQ(t.needsPlacement, 1);
}

TEST_F(Pte2GrassTest, KindsAreTheAtlasCellsOfGrass01)
{
    // Kind 5 (column 1, row 1): top-left ((r + 1) / 4, c / 4), bottom-right (r / 4, (c + 1) / 4).
    const Pte2GrassQuad& q = pte2Grass.kinds[5];
    // With four cells to a row, 5 = 1 x 4 + 1. Corner 0 gets u = (1 + 1) / 4 = 0.5 and v = 1 / 4 =
    // 0.25; corner 2 has the two values exchanged.
    EXPECT_FLOAT_EQ(q.corners[0].u, 0.5f);
    EXPECT_FLOAT_EQ(q.corners[0].v, 0.25f);
    EXPECT_FLOAT_EQ(q.corners[2].u, 0.25f);
    EXPECT_FLOAT_EQ(q.corners[2].v, 0.5f);
    EXPECT_FLOAT_EQ(q.corners[0].h, -0.5f);
    EXPECT_FLOAT_EQ(q.corners[0].cv, 1.0f);
}

TEST_F(Pte2GrassTest, CrossingATileBorderKeepsTheTuftsOnTheGround)
{
    // Close to the tile's +x border.
    stand(2.0, 395.0);
    pte2DrawGrass();
    EXPECT_EQ(pte2Grass.placed, PTE2_GRASS_TUFTS) << "the jump places every tuft";
    EXPECT_EQ(pte2Engine.vegetationRebuild, 0) << "the grass clears the flag";
    ASSERT_GT(pte2Grass.visibleCount, 1000);
    // A copy, because the next draw changes the tufts in place.
    std::vector<Pte2GrassTuft> before(pte2Grass.tufts, pte2Grass.tufts + PTE2_GRASS_TUFTS);
    const int32_t tileX = pte2Camera.globalTileX;
    pte2MoveCamera(10.0f, 0.0f, 0.0f);
    pte2UpdateTerrain(1);
    ASSERT_EQ(pte2Camera.globalTileX, tileX + 1);
    pte2DrawGrass();
    // The window reaches 30 to either side, so a move of 10 drops about 10 / 60, a sixth of evenly
    // spread tufts, which is under the quarter allowed.
    EXPECT_LT(pte2Grass.placed, PTE2_GRASS_TUFTS / 4) << "only the tufts that left the window";
    int kept = 0;
    for (int i = 0; i < PTE2_GRASS_TUFTS; ++i) {
        const Pte2GrassTuft& t = pte2Grass.tufts[i];
        // A kept tuft stays where it is in the world. Its x counts from the tile's origin, which
        // moved on by 800, so x falls by 800.
        if (t.x == before[i].x - 800.0f && t.z == before[i].z) {
            ++kept;
            EXPECT_EQ(t.kind, before[i].kind);
        }
        EXPECT_LE(std::fabs(t.x - pte2Camera.inTileX), 30.0f);
    }
    // Each tuft is either shifted or placed anew, so the two counts add up to the whole table.
    EXPECT_EQ(kept, PTE2_GRASS_TUFTS - pte2Grass.placed);
    // Two tiles further: every tuft again.
    pte2MoveCamera(1600.0f, 0.0f, 0.0f);
    pte2UpdateTerrain(1);
    pte2DrawGrass();
    EXPECT_EQ(pte2Grass.placed, PTE2_GRASS_TUFTS);
}

TEST_F(Pte2GrassTest, DrawnFromMemoryOnlyCloseToTheGround)
{
    forget();
    pte2DrawGrass();
    const gpu::DrawRecord* d = lastDraw("draw_primitive_up");
    ASSERT_NE(d, nullptr);
    // Each visible tuft is one quad of two triangles.
    EXPECT_EQ(int(d->primitive_count), 2 * pte2Grass.visibleCount);
    EXPECT_EQ(d->state->render[gpu::rs::zwrite_enable], 0u);
    EXPECT_EQ(d->state->render[gpu::rs::cull_mode], 1u);
    EXPECT_EQ(d->state->render[gpu::rs::dest_blend], gpu::blend::inv_src_alpha);
    const auto* v = reinterpret_cast<const Pte2GrassVertex*>(d->vertices.data());
    EXPECT_EQ(v[0].colour, 0xFFFF0000u);
    // Corner 0 of a kind has h = -0.5, which the tuft's size scales.
    EXPECT_FLOAT_EQ(v[0].h, -pte2Grass.tufts[0].size / 2);
    EXPECT_TRUE(balanced());
    const float phase = pte2Grass.phase;
    // 31 above the ground: nothing drawn, the tufts still kept in the window.
    pte2Camera.height = pte2Camera.ground + 31.0f;
    // Further than the window's 30, so tufts fall outside it and must be brought back although
    // nothing is drawn.
    pte2Camera.inTileX += 40.0f;
    forget();
    pte2DrawGrass();
    EXPECT_EQ(draws("draw_primitive_up"), 0);
    // The phase stands still while the grass is not drawn.
    EXPECT_FLOAT_EQ(pte2Grass.phase, phase);
    for (const Pte2GrassTuft& t : pte2Grass.tufts) ASSERT_LE(std::fabs(t.x - pte2Camera.inTileX), 30.0f);
    EXPECT_TRUE(balanced());
}

}  // namespace
