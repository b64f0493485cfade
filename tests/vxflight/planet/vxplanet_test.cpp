// The planet meshes: vertex and triangle counts of the eight levels, the
// pole copies, the seam vertex of every ring, the texture tiles by band, the
// ring and its outline, the "RING" bands, and planet_init without and with a
// renderer (the recording null device).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/graphics/adapterlist.h"
#include "engine/graphics/bitmap.h"
#include "engine/graphics/displaydevice.h"
#include "engine/models/mesh.h"
#include "host/gpu/object.h"
#include "host/win/crand.h"
#include "vxflight/planet/vxplanet.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/angles.h"

namespace {

// One row ties a detail level to its band count and expected mesh size, and the tests loop over
// these rows, so a changed level table must be matched here. For n bands the sphere has 2n² + n +
// 15 vertices and 4n² triangles, and the flat ring adds 192 of each. Level 7 with 14 bands gives
// 421 + 192 = 613 vertices and 784 + 192 = 976 triangles.
struct LevelRow {
    int level, bands, vertices, triangles;
};
constexpr LevelRow kLevels[] = {{0, 40, 3447, 6592}, {1, 32, 2287, 4288}, {2, 28, 1803, 3328},
                                {3, 24, 1383, 2496}, {4, 20, 1027, 1792}, {5, 18, 873, 1488},
                                {6, 16, 735, 1216},  {7, 14, 613, 976}};

// The first vertex of ring k (0: the north pole copies, n: the south ones).
int ring_start(int n, int k)
{
    // Ring 0 takes eight places, one pole copy for each of its triangles. Every later ring k has 8
    // x its distance in rings from the nearer pole, plus one seam vertex. With n = 14, ring 2
    // starts at 8 + 9 = 17 and the south pole at 413.
    int v = k > 0 ? 8 : 0;
    for (int i = 1; i < k; ++i) v += 8 * (i <= n / 2 ? i : n - i) + 1;
    return v;
}

// Must agree with the sum in ring_start, since the seam check finds a ring's last vertex as start
// + size - 1.
int ring_size(int n, int k)
{
    return k == 0 || k == n ? 8 : 8 * (k <= n / 2 ? k : n - k) + 1;
}

// Triangles of band k.
int band_triangles(int n, int k)
{
    // The count grows by 16 a band towards the equator and mirrors south of it. For n = 14 the
    // bands run 8, 24, ... 104, then 104 down to 8 again.
    const int h = n / 2;
    return k < h ? 8 + 16 * k : 8 + 16 * (n - 1 - k);
}

// The sine table is filled before each test because the meshes take their angles from it.
class PlanetMesh : public ::testing::Test {
protected:
    void SetUp() override { sine_table_init(); }
};

TEST_F(PlanetMesh, EveryLevelHasTheTablesCountsAndItsFacesStayInsideIt)
{
    for (const LevelRow& row : kLevels) {
        SCOPED_TRACE(row.level);
        EXPECT_EQ(planet_level_bands(row.level), row.bands);
        Mesh mesh;
        planet_mesh_fill(&mesh, row.level, nullptr);
        EXPECT_EQ(mesh.vertexCount, row.vertices);
        EXPECT_EQ(mesh.faceCount, row.triangles);
        // PLANET_RING_POINTS counts both edges of the flat ring, 96 inner and 96 outer points,
        // stored after the sphere's vertices.
        EXPECT_EQ(planet_sphere_vertices(row.bands) + PLANET_RING_POINTS, row.vertices);
        char name[32];
        std::snprintf(name, sizeof name, "planet_mesh:LOD %d", row.level);
        EXPECT_STREQ(mesh.name, name);
        // Eight texture tiles, materials 0 to 7, and the ring as material 8.
        ASSERT_EQ(mesh.materialCount, 9);
        // One new coordinate pair a corner, none shared.
        EXPECT_EQ(mesh.texCoordCount, 3 * mesh.faceCount);
        // With exactly three pairs a face, a count of 1 for each pair means that no corner shares
        // one and none is left over. Corners at one vertex can therefore carry different
        // coordinates on either side of a tile edge.
        std::vector<int> used(size_t(mesh.texCoordCount), 0);
        for (int f = 0; f < mesh.faceCount; ++f)
            for (int k = 0; k < 3; ++k) {
                ASSERT_LT(mesh.faces[f].position[k], mesh.vertexCount);
                ASSERT_LT(mesh.faces[f].texCoord[k], mesh.texCoordCount);
                ++used[mesh.faces[f].texCoord[k]];
            }
        for (int u : used) ASSERT_EQ(u, 1);
        // No face is degenerate in its vertices except where the poles meet.
        for (int f = 0; f < mesh.faceCount; ++f) {
            const MeshFace& face = mesh.faces[f];
            // These compare vertex numbers, not positions: the pole copies lie on one point but
            // have different numbers.
            EXPECT_NE(face.position[0], face.position[1]);
            EXPECT_NE(face.position[1], face.position[2]);
            EXPECT_NE(face.position[0], face.position[2]);
        }
    }
}

TEST_F(PlanetMesh, PolesRingsAndSeamsLieWhereTheSphereNeedsThem)
{
    for (const LevelRow& row : kLevels) {
        SCOPED_TRACE(row.level);
        const int n = row.bands;
        Mesh mesh;
        // Receives one value a vertex, the position round the planet, running from 0 to just under
        // 4 across the four texture columns.
        std::vector<float> u;
        planet_mesh_fill(&mesh, row.level, &u);
        ASSERT_EQ(int(u.size()), mesh.vertexCount);
        const float* p = mesh.positions;
        // For ring n, ring_start gives the first south pole copy; the eight copies after it must
        // end the sphere's vertices.
        const int south = ring_start(n, n);
        EXPECT_EQ(south + 8, planet_sphere_vertices(n));
        for (int i = 0; i < 8; ++i) {
            // The y axis runs through the poles, and the sphere is built with a radius of
            // 1,000,000 units. The pole heights are compared exactly, without a tolerance.
            EXPECT_EQ(p[3 * i + 1], 1000000.0f);
            EXPECT_EQ(p[3 * (south + i) + 1], -1000000.0f);
            EXPECT_EQ(p[3 * i], 0.0f);
            EXPECT_EQ(p[3 * (south + i) + 2], 0.0f);
        }
        // The value stops short of 4, so its whole part is still 3, the last column.
        EXPECT_FLOAT_EQ(u[7], 3.996f);
        EXPECT_FLOAT_EQ(u[size_t(south) + 7], 3.5f);
        for (int k = 1; k < n; ++k) {
            const int first = ring_start(n, k), last = first + ring_size(n, k) - 1;
            // The seam vertex repeats the first one's position exactly, as even a small difference
            // would open a crack. It exists only to carry 3.996 where the first carries 0; without
            // it the last faces would run backwards across the whole picture.
            for (int a = 0; a < 3; ++a) ASSERT_EQ(p[3 * last + a], p[3 * first + a]) << "ring " << k;
            EXPECT_FLOAT_EQ(u[size_t(last)], 3.996f) << "ring " << k;
            EXPECT_EQ(u[size_t(first)], 0.0f);
            // All of a ring at one height, north above south, on the sphere.
            EXPECT_EQ(p[3 * (first + 1) + 1], p[3 * first + 1]);
            // Ring 1 has only the pole above it, whose height is already checked.
            if (k > 1) {
                EXPECT_LT(p[3 * first + 1], p[3 * ring_start(n, k - 1) + 1]);
            }
            const double r = std::sqrt(double(p[3 * first]) * p[3 * first] + double(p[3 * first + 1]) * p[3 * first + 1] +
                                       double(p[3 * first + 2]) * p[3 * first + 2]);
            // The tolerance is 0.3 percent of the radius, so a ring may lie slightly off the true
            // sphere.
            EXPECT_NEAR(r, 1000000.0, 3000.0) << "ring " << k;
        }
        // The equator ring at height 0 has 8 (n / 2) + 1 vertices.
        EXPECT_EQ(ring_size(n, n / 2), 4 * n + 1);
        EXPECT_NEAR(p[3 * ring_start(n, n / 2) + 1], 0.0f, 1.0f);
    }
}

TEST_F(PlanetMesh, SphereFacesFallInOneTileNorthOrSouthByTheirBand)
{
    // The mesh code reports a face that spans two columns to DebugLog. A temporary file takes its
    // place so that a single byte written there can be noticed at the end.
    FILE* saved = DebugLog;
    DebugLog = std::tmpfile();
    for (const LevelRow& row : kLevels) {
        SCOPED_TRACE(row.level);
        const int n = row.bands;
        Mesh mesh;
        planet_mesh_fill(&mesh, row.level, nullptr);
        // Runs on through all bands without a reset, so the test relies on faces being stored band
        // by band from the north. After the loop it stands on the first ring face.
        int f = 0;
        for (int k = 0; k < n; ++k) {
            int columns[4] = {};
            for (int t = 0; t < band_triangles(n, k); ++t, ++f) {
                const MeshFace& face = mesh.faces[f];
                ASSERT_LT(face.material, 8);
                // Materials 0 to 3 are the northern tiles and 4 to 7 the southern, the remainder
                // by 4 being the column. Material 6 is thus the south's column 2.
                EXPECT_EQ(face.material >= 4, k >= n / 2) << "band " << k;
                ++columns[face.material % 4];
                for (int c = 0; c < 3; ++c) {
                    const float* uv = mesh.texCoords + 2 * face.texCoord[c];
                    ASSERT_GE(uv[0], 0.0f);
                    ASSERT_LE(uv[0], 1.0f);
                    ASSERT_GE(uv[1], 0.0f);
                    ASSERT_LE(uv[1], 1.0f);
                }
            }
            // Every band goes all the way round: each column has a quarter.
            for (int c : columns) EXPECT_EQ(c, band_triangles(n, k) / 4) << "band " << k;
        }
        // The northern edge of the northern tiles is v = 1, the equator 0.
        const MeshFace& top = mesh.faces[0];
        // The first corner of face 0 is a north pole copy.
        EXPECT_EQ(mesh.texCoords[2 * top.texCoord[0] + 1], 1.0f);
        // The ring's faces follow, all of material 8.
        ASSERT_EQ(mesh.faceCount - f, PLANET_RING_POINTS);
        for (; f < mesh.faceCount; ++f) ASSERT_EQ(mesh.faces[f].material, 8);
    }
    // Buffered text is pushed out first so that the file position counts everything written.
    std::fflush(DebugLog);
    EXPECT_EQ(std::ftell(DebugLog), 0) << "no face spans two texture columns";
    std::fclose(DebugLog);
    DebugLog = saved;
}

// The outline and the two radii are globals which the mesh fill overwrites as a side effect, so
// they describe whichever ring was built last.
TEST_F(PlanetMesh, TheRingAndItsOutlineFollowTheRadiiLastBuilt)
{
    Mesh mesh;
    planet_mesh_fill(&mesh, 7, nullptr);
    // Radii are in hundredths of the planet's radius: 120 x 10,000 = 1,200,000 units, against a
    // sphere of 1,000,000.
    EXPECT_EQ(planet_ring_radii[0], 120);
    EXPECT_EQ(planet_ring_radii[1], 250);
    EXPECT_EQ(planet_ring_outline[0].x, 1200000.0f);
    EXPECT_EQ(planet_ring_outline[0].y, 0.0f);
    EXPECT_EQ(planet_ring_outline[0].z, 0.0f);
    // Points 0 to 95 go round the inner edge and 96 to 191 round the outer, so point i + 96 lies
    // outside point i.
    EXPECT_EQ(planet_ring_outline[96].x, 2500000.0f);
    EXPECT_EQ(planet_ring_outline[96].z, 0.0f);
    const int first = planet_sphere_vertices(14);
    EXPECT_EQ(mesh.positions[3 * first], 1200000.0f);
    EXPECT_EQ(mesh.positions[3 * (first + 96)], 2500000.0f);
    // A quarter round: -z (the ring turns from x towards -z).
    EXPECT_NEAR(planet_ring_outline[24].x, 0.0f, 2000.0f);
    EXPECT_NEAR(planet_ring_outline[24].z, -1200000.0f, 2000.0f);
    // The ring's coordinates: v 0.99 inside, 0 outside, u 0.5 inside.
    const MeshFace& ring = mesh.faces[mesh.faceCount - PLANET_RING_POINTS];
    EXPECT_EQ(ring.position[0], first);
    EXPECT_FLOAT_EQ(mesh.texCoords[2 * ring.texCoord[0]], 0.5f);
    EXPECT_FLOAT_EQ(mesh.texCoords[2 * ring.texCoord[0] + 1], 0.99f);
    EXPECT_EQ(mesh.texCoords[2 * ring.texCoord[2] + 1], 0.0f);
    // The last segment closes on the first.
    const MeshFace& last = mesh.faces[mesh.faceCount - 1];
    // The ring has no seam copy: its last segment goes back to points 0 and 96. That works because
    // each corner has its own texture coordinates.
    EXPECT_EQ(last.position[1], first);
    EXPECT_EQ(last.position[2], first + 96);

    // Another planet's radii move the outline and remember them.
    planet_ring_build(&mesh, 150, 300, first, 96);
    EXPECT_EQ(planet_ring_outline[0].x, 1500000.0f);
    EXPECT_EQ(planet_ring_outline[96].x, 3000000.0f);
    EXPECT_EQ(planet_ring_radii[0], 150);
    EXPECT_EQ(planet_ring_radii[1], 300);
}

TEST_F(PlanetMesh, TheRingBitmapHoldsGreyBandsOfEightRows)
{
    // A fixed seed makes the random sequence, and so the bands, the same on each run.
    crt_srand(7);
    BitmapNode* ring = bitmap_new(128, 128, "RING", 0, 0);
    planet_ring_rows(ring);
    EXPECT_EQ(ring->rows[0][0], 16);
    for (int y = 0; y < 128; ++y) {
        const uint8_t level = ring->rows[y][0];
        ASSERT_GE(level, 16) << y;
        ASSERT_LE(level, 47) << y;
        // A row has one level throughout, so the grey changes only from row to row.
        for (int x = 1; x < 128; ++x) ASSERT_EQ(ring->rows[y][x], level) << y;
    }
    // Rows 0..7 climb (or fall) evenly from 16 towards the next band's start.
    for (int y = 1; y < 8; ++y) {
        const int a = ring->rows[y][0] - 16, b = ring->rows[y - 1][0] - 16;
        // The 16 cancels out, so this limits the step between neighbouring rows to 2 levels, up or
        // down.
        EXPECT_LE(std::abs(a - b), 2);
    }
    bitmap_free(ring);
}

// planet_init on the recording null device.
class PlanetInit : public ::testing::Test {
protected:
    // Frees what an earlier test may have built, since planet_init leaves existing meshes alone
    // and would otherwise have nothing to do.
    void SetUp() override
    {
        sine_table_init();
        saved = g_renderer;
        g_renderer = nullptr;
        planet_free();
    }
    // The order matters: the meshes hold device buffers, so they are freed while the renderer
    // still exists and is still installed. Only then is the old pointer put back and the device
    // destroyed.
    void TearDown() override
    {
        planet_free();
        g_renderer = saved;
        renderer.reset();
        AdapterList::Clear();
    }
    // Lists the adapters of a null object, opens the first and publishes it as g_renderer, the
    // pointer that planet_init looks at.
    void open()
    {
        ASSERT_TRUE(AdapterList::Build(std::make_unique<D3DObject>(gpu::create_null_object(gpu::NullConfig{}))));
        renderer = std::make_unique<D3DDisplayDevice>(0);
        ASSERT_EQ(renderer->InitDevice(nullptr, nullptr), 1);
        g_renderer = renderer.get();
    }
    D3DDisplayDevice* saved = nullptr;
    // Owns the device; g_renderer only borrows it.
    std::unique_ptr<D3DDisplayDevice> renderer;
};

TEST_F(PlanetInit, WithoutARendererNothingIsBuiltAndALaterCallBuildsEverything)
{
    // This early call must not count as done, or the call after open() would build nothing.
    planet_init();
    for (Mesh* m : planet_lod_meshes) EXPECT_EQ(m, nullptr);
    EXPECT_EQ(planet_flat_bitmap, nullptr);
    EXPECT_EQ(planet_ring_bitmap, nullptr);

    open();
    planet_init();
    for (const LevelRow& row : kLevels) {
        Mesh* m = planet_lod_meshes[row.level];
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->vertexCount, row.vertices);
        EXPECT_EQ(m->TriangleCount(), row.triangles);
        // Buffer handles start at 0, so a negative one means that the mesh never reached the
        // device.
        EXPECT_GE(m->vertexBuffer, 0);
        EXPECT_GE(m->indexBuffer, 0);
        // A draw section for each tile and the ring.
        for (int s = 0; s < 8; ++s) EXPECT_TRUE(m->RangeHasFaces(s)) << row.level << " " << s;
        EXPECT_EQ(m->drawRanges[8].primitiveCount, PLANET_RING_POINTS);
        // The bounds are 1.42 times the sphere's radius, less than the ring's outer edge at 2.5
        // times, so they are not the extent of all vertices.
        EXPECT_EQ(m->boundsMax[0], 1420000.0f);
        EXPECT_EQ(m->boundsMin[2], -1420000.0f);
        // Normals are the positions made unit length.
        const MeshVertex& v = m->BuiltVertices()[0];
        EXPECT_NEAR(v.normal[0] * v.normal[0] + v.normal[1] * v.normal[1] + v.normal[2] * v.normal[2], 1.0f, 1e-4f);
    }
    ASSERT_NE(planet_flat_bitmap, nullptr);
    EXPECT_STREQ(planet_flat_bitmap->name, "FLAT_PLANET");
    const uint8_t* grey = planet_flat_bitmap->rows[0];
    EXPECT_EQ(grey[0], 128);
    EXPECT_EQ(grey[1], 128);
    EXPECT_EQ(grey[2], 128);
    EXPECT_EQ(grey[3], 255);
    ASSERT_NE(planet_ring_bitmap, nullptr);
    EXPECT_EQ(planet_ring_bitmap->width, 128);
    // One byte a pixel, a grey level, where the flat bitmap has four bytes a pixel.
    EXPECT_EQ(bitmap_bytes_per_pixel(planet_ring_bitmap->flags), 1);

    // Again: nothing new.
    Mesh* first = planet_lod_meshes[0];
    // Comparing the pointers shows that the second call kept the first one's objects instead of
    // replacing them.
    BitmapNode* flat = planet_flat_bitmap;
    planet_init();
    EXPECT_EQ(planet_lod_meshes[0], first);
    EXPECT_EQ(planet_flat_bitmap, flat);

    // Freeing also clears the pointers, so a later planet_init sees nothing built and can start
    // again.
    planet_free();
    for (Mesh* m : planet_lod_meshes) EXPECT_EQ(m, nullptr);
    EXPECT_EQ(planet_flat_bitmap, nullptr);
    EXPECT_EQ(planet_ring_bitmap, nullptr);
}

}  // namespace
