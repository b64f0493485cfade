// The trees: placement by vegetation, ground type and the climate's tree
// sets, the 25-unit rebuild rule, far-to-near billboards, the near-tree list,
// the draw's states and a device reset between two frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/terrain/pte2_vegetation_fixture.h"

namespace {

struct Pte2TreesTest : Pte2VegetationPlanet {
    // Puts the ground under a point (relative to the viewer's tile origin):
    // ground type, vegetation and a level height h over the blend cells.
    void ground(float x, float z, uint8_t type, int32_t vegetation, float h)
    {
        const Pte2Camera& c = pte2Camera;
        int32_t a = 0, b = 0;
        pte2HeightCellAt(float(c.tileX) * PTE2_TILE + x, float(c.tileZ) * PTE2_TILE + z, &a, &b);
        ASSERT_GT(a, 0);
        ASSERT_LT(a, 95);
        ASSERT_LT(b, 95);
        pte2BlendMap.cells[a][b].vegetation = vegetation;
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) pte2BlendMap.cells[a + i][b + j].height = h;
        pte2TileMap[pte2VegetationTile(c.tileX, x)][pte2VegetationTile(c.tileZ, z)].type = type;
    }
    Pte2Tree& tree(float x, float z)
    {
        Pte2Tree& t = pte2Trees.trees[0];
        t = Pte2Tree{};
        t.x = x;
        t.z = z;
        t.variant = 2;
        t.groundType = 99;
        return t;
    }
    // The squared horizontal distance of each written billboard from the viewer.
    std::vector<float> writtenDistances(const gpu::DrawRecord& d)
    {
        std::vector<float> out;
        const auto* v = reinterpret_cast<const Pte2GrassVertex*>(d.vertices.data());
        for (uint32_t k = 0; k < d.primitive_count / 2; ++k) {
            const float dx = v[6 * k].x - pte2Camera.inTileX, dz = -v[6 * k].z - pte2Camera.inTileZ;
            out.push_back(std::sqrt(dx * dx + dz * dz));
        }
        return out;
    }
};

TEST_F(Pte2TreesTest, PlacementFollowsVegetationGroundTypeAndTheTreeSets)
{
    ASSERT_EQ(pte2Trees.quadCount, 4);
    const float x = pte2Camera.inTileX + 40.0f, z = pte2Camera.inTileZ;
    const struct {
        const char* what;
        uint8_t type;
        int32_t vegetation;
        float height;
        bool visible, placedAgain;
    } cases[] = {
        {"bare ground", 0 + 3, 255, 60.0f, false, false},
        {"cover exactly 10", 3, 245, 60.0f, true, false},
        {"ground type 33", 33, 0, 60.0f, false, false},
        {"water floor below 4", 0, 0, 4.9f, false, false},
        {"water floor at 4", 0, 0, 5.0f, true, false},
        {"a type no set lists", 2, 0, 60.0f, false, true},
    };
    // The demo set lists types 1 and 3; the water floor joins it here.
    Pte2TreeSet* set = pte2ClimateState.treeSets;
    ASSERT_NE(set, nullptr);
    const uint8_t listed = set->textureCount;
    set->textures[set->textureCount++] = PTE2_TYPE_WATER;
    for (const auto& c : cases) {
        ground(x, z, c.type, c.vegetation, c.height);
        Pte2Tree& t = tree(x, z);
        pte2PlaceTree(&t, 0);
        EXPECT_EQ(t.visible, c.visible ? 1 : 0) << c.what;
        EXPECT_EQ(t.needsPlacement, c.placedAgain ? 1 : 0) << c.what;
        EXPECT_NEAR(t.height, c.height - 1.0f, 1e-3f) << c.what;
        if (c.visible) {
            // Any kind of the group of four; the variant picks the entry.
            EXPECT_EQ(t.quad, &pte2Trees.quads[2]) << c.what;
            EXPECT_EQ(t.groundType, c.type) << c.what;
        }
    }
    set->textureCount = listed;
    // Mode 1 refreshes only the height.
    ground(x, z, 3, 0, 70.0f);
    Pte2Tree& t = tree(x, z);
    pte2PlaceTree(&t, 1);
    EXPECT_NEAR(t.height, 69.0f, 1e-3f);
    EXPECT_EQ(t.needsPlacement, 1);
    EXPECT_EQ(t.quad, nullptr);
}

TEST_F(Pte2TreesTest, ASetWithoutTreesHidesItsGround)
{
    const float x = pte2Camera.inTileX - 30.0f, z = pte2Camera.inTileZ + 10.0f;
    ground(x, z, 3, 0, 60.0f);
    ASSERT_NE(pte2ClimateState.treeSets, nullptr);
    const uint8_t kept = pte2ClimateState.treeSets->treeCount;
    pte2ClimateState.treeSets->treeCount = 0;
    Pte2Tree& t = tree(x, z);
    pte2PlaceTree(&t, 0);
    pte2ClimateState.treeSets->treeCount = kept;
    EXPECT_EQ(t.visible, 0);
    EXPECT_EQ(t.needsPlacement, 0);
}

TEST_F(Pte2TreesTest, RebuildsAfterMoreThan25UnitsAndWritesFarTreesFirst)
{
    forget();
    pte2DrawTrees();
    ASSERT_EQ(pte2Trees.rebuilds, 1);
    EXPECT_EQ(pte2Trees.placed, PTE2_TREES) << "the first pass places every tree";
    ASSERT_GT(pte2Trees.triangles, 100) << "the meadow carries trees";
    const gpu::DrawRecord* d = lastDraw("draw_primitive");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(int(d->primitive_count), pte2Trees.triangles);
    const std::vector<float> far = writtenDistances(*d);
    for (size_t k = 1; k < far.size(); ++k) ASSERT_LE(far[k], far[k - 1] + 1e-3f) << k;
    // The draw's own states.
    EXPECT_EQ(d->state->render[gpu::rs::alpha_test_enable], 1u);
    EXPECT_EQ(d->state->render[gpu::rs::alpha_func], gpu::cmp::greater);
    EXPECT_EQ(d->state->render[gpu::rs::alpha_ref], 79u);
    EXPECT_EQ(d->state->render[gpu::rs::cull_mode], 1u);
    EXPECT_EQ(dev()->state().render[gpu::rs::alpha_test_enable], 0u);
    EXPECT_TRUE(balanced());
    // Every listed near tree is visible, has a quad and stands within 100.
    ASSERT_GT(pte2Trees.nearCount, 0);
    for (int i = 0; i < pte2Trees.nearCount; ++i) {
        const Pte2NearTree& n = pte2Trees.near[i];
        EXPECT_LT(std::hypot(n.x - pte2Camera.inTileX, n.z - pte2Camera.inTileZ), 100.0);
        EXPECT_GT(n.width, 0.0f);
        // Standing on the ground: one unit sunk into it.
        EXPECT_NEAR(n.y, pte2GroundHeightUnder(float(n.x), float(n.z)) - 1.0, 1e-3);
    }

    // 25 units: the same billboards; 26 from the last rebuild: a new one
    // that places only the trees entering the window.
    pte2Engine.vegetationRebuild = 0;
    const struct {
        float step;
        int rebuilds;
    } moves[] = {{25.0f, 1}, {-50.0f, 1}, {51.0f, 2}};
    for (const auto& m : moves) {
        pte2Camera.inTileX += m.step;
        pte2DrawTrees();
        EXPECT_EQ(pte2Trees.rebuilds, m.rebuilds) << m.step;
    }
    EXPECT_LT(pte2Trees.placed, PTE2_TREES / 10);
    EXPECT_FLOAT_EQ(pte2Trees.anchorX, pte2Camera.inTileX);
    // A camera jump forces the next pass to place every tree again.
    pte2Engine.vegetationRebuild = 1;
    pte2DrawTrees();
    EXPECT_EQ(pte2Trees.placed, PTE2_TREES);
}

TEST_F(Pte2TreesTest, HighAboveTheGroundNothingIsDrawnButTheRebuildRuns)
{
    pte2Camera.height = pte2Camera.ground + 1000.5f;
    forget();
    pte2DrawTrees();
    EXPECT_EQ(pte2Trees.rebuilds, 1);
    EXPECT_GT(pte2Trees.nearCount, 0);
    EXPECT_EQ(pte2Trees.triangles, 0);
    EXPECT_EQ(draws("draw_primitive"), 0);
    EXPECT_FALSE(pte2Trees.buffer->is_locked());
    EXPECT_TRUE(balanced());
    // Switched off: nothing at all, not even a rebuild.
    pte2Camera.height = pte2Camera.ground + 2.0f;
    pte2Vegetation.trees = 0;
    pte2Engine.vegetationRebuild = 1;
    pte2DrawTrees();
    EXPECT_EQ(pte2Trees.rebuilds, 1);
}

TEST_F(Pte2TreesTest, ADeviceResetBetweenTwoFramesDrawsTheTreesInTheSecond)
{
    pte2DrawTrees();
    const int triangles = pte2Trees.triangles;
    ASSERT_GT(triangles, 0);
    pte2Engine.vegetationRebuild = 0;
    renderer->EndScene();
    ASSERT_TRUE(renderer->ResetViewport());
    EXPECT_NE(pte2Trees.buffer, nullptr) << "made again after the reset";
    EXPECT_EQ(pte2Engine.vegetationRebuild, 1);
    EXPECT_EQ(pte2Engine.forceRebuild, 1) << "the terrain's own restore ran too";
    renderer->BeginScene();
    forget();
    pte2DrawTrees();
    const gpu::DrawRecord* d = lastDraw("draw_primitive");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(int(d->primitive_count), triangles);
    const auto* v = reinterpret_cast<const Pte2GrassVertex*>(d->vertices.data());
    EXPECT_EQ(v[0].colour, 0xFFFFFFFFu) << "the new buffer holds the billboards";
}

TEST_F(Pte2TreesTest, QuadsAreCutFromTheAtlasAndShutdownGivesEverythingBack)
{
    // Kind 0 (pine1, cell 0, width 40): corners at -20..20 and 0..40.
    const Pte2TreeQuad& q = pte2Trees.quads[0];
    EXPECT_FLOAT_EQ(q.corners[0].h, -20.0f);
    EXPECT_FLOAT_EQ(q.corners[0].cv, 40.0f);
    EXPECT_FLOAT_EQ(q.corners[2].h, 20.0f);
    EXPECT_FLOAT_EQ(q.corners[2].cv, 0.0f);
    for (int c = 0; c < 4; ++c) {
        EXPECT_GE(q.corners[c].u, 0.0f);
        EXPECT_LE(q.corners[c].u, 0.25f);
        EXPECT_LE(q.corners[c].v, 0.25f);
    }
    EXPECT_EQ(terrain_restore_billboards, pte2RestoreBillboards);
    EXPECT_GE(pte2Flocks.light, 0);
    pte2Shutdown();
    EXPECT_EQ(pte2Trees.buffer, nullptr);
    EXPECT_EQ(pte2Flocks.light, -1);
    EXPECT_EQ(terrain_restore_billboards, nullptr);
    EXPECT_EQ(terrain_release_billboards, nullptr);
    EXPECT_EQ(dev()->live_default_pool_objects(), renderer->device->live_default_pool_objects());
}

}  // namespace
