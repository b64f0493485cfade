// The terrain link: ground queries in game coordinates, the view update's
// camera and planet loading, the map picture's rectangle, the site table,
// locations and local time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "terrain/pte.h"
#include "terrain/pte2.h"
#include "tests/terrain/pte2_demo_archive.h"
#include "vxflight/planet/planets.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/planet/vxpte2_internal.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/region.h"

namespace {

// A 4 x 4-cell planet the test fills: its tile map, near-ground grid and
// camera are set directly; one zone ALPHA at cell (1, 2) with two
// placements, a region over the whole map.
struct LinkPlanet : ::testing::Test {
    // Half the map's side: 4 cells of 204,800 make 819,200, so H is 409,600. The game's origin
    // lies at the map's centre, which makes H the offset between terrain and game coordinates
    // throughout these tests.
    static constexpr double H = 4 * 102400.0;
    Pte2PlanetType type;
    Pte2Planet planet;
    Pte2Mzone zone;
    Pte2Region owner;
    Pte2Scene scene;
    Pte2ObjectModel model;
    Pte2SceneObject objects[3];
    Pte2ScenePlacement placements[2];
    Pte2Planet* savedPlanets = nullptr;
    int savedCount = 0;

    void SetUp() override
    {
        // The engine's planet table is about to point at members of this fixture, which die with
        // it, so the previous table and count are kept for TearDown to put back.
        savedPlanets = pte2Planets;
        savedCount = pte2PlanetCount;
        std::strcpy(planet.name, "TESTWORLD");
        planet.size = 4;
        planet.type = &type;
        planet.index = 0;
        pte2Planets = &planet;
        pte2PlanetCount = 1;
        pte2CurrentPlanet = &planet;
        pte2CurrentPlanetType = &type;
        pte2CurrentPlanetIndex = 0;
        pte2Engine.size = 4;
        pte2Engine.worldWidth = int32_t(4 * 204800);
        pte2Engine.detailMode = 2;

        std::strcpy(owner.race, "TERRAN");
        std::strcpy(owner.caste, "MILITARY");
        owner.x0 = 0, owner.z0 = 0, owner.x1 = 3, owner.z1 = 3;
        planet.regions = &owner;

        std::strcpy(model.name, "bunker");
        std::strcpy(scene.name, "SCENE_OUTPOST");
        scene.xMin = scene.zMin = -400.0;
        scene.xMax = scene.zMax = 400.0;
        // One linked list of three objects, ordinals 0 to 2. Their x offsets of 0, 250 and -250
        // are what the edge cases of the site search rely on.
        for (int i = 0; i < 3; ++i) {
            objects[i].model = &model;
            objects[i].ordinal = i;
            objects[i].next = i < 2 ? &objects[i + 1] : nullptr;
        }
        objects[0].x = 0.0f;
        objects[1].x = 250.0f;
        objects[2].x = -250.0f;
        scene.objects = &objects[0];

        // Mixed case on purpose: the lookups below ask for "ALPHA" and the zone name comes back in
        // capitals.
        std::strcpy(zone.name, "Alpha");
        zone.xCell = 1, zone.zCell = 2;
        zone.region = &owner;
        zone.id = 0;
        // The first placement stands at the centre of cell (1, 2), terrain (307,200, 512,000). The
        // second lies 4,000 further along x at (311,200, 512,000), outside a search of 1,000
        // around the first.
        for (int i = 0; i < 2; ++i) {
            placements[i].scene = &scene;
            placements[i].ordinal = i;
            placements[i].x = 204800.0 + 102400.0 + 4000.0 * i;
            placements[i].z = 2 * 204800.0 + 102400.0;
            placements[i].next = i == 0 ? &placements[1] : nullptr;
        }
        // The first placement alone gets a race and caste; the site name takes the codes in its
        // brackets from them.
        std::strcpy(placements[0].race, "TERRAN");
        std::strcpy(placements[0].caste, "MILITARY");
        zone.placements = &placements[0];
        zone.placementCount = 2;
        planet.zones = &zone;

        for (auto& column : pte2TileMap)
            for (auto& t : column) t = Pte2TileRecord{};
        // A flat 5 on the near grid, while the tile map is at its default, lets a ground query
        // show which of the two it read.
        for (auto& column : pte2BlendMap.cells)
            for (auto& c : column) c.height = 5.0f;
        // Terrain (459,600, 409,600): cell (2, 2), local (50,000, 0), tile (62, 0).
        placeCamera(H + 50000.0, H);
        // Location names are cached between calls, so an answer from an earlier test could
        // otherwise be given again here.
        pte_forget_location_caches();
        pte_region_backoff = pte_zone_backoff = pte_site_backoff = 0;
    }
    void TearDown() override
    {
        pte2Planets = savedPlanets;
        pte2PlanetCount = savedCount;
        pte2CurrentPlanet = nullptr;
        pte2CurrentPlanetType = nullptr;
        pte2CurrentPlanetIndex = -1;
        // The site table refers to this fixture's models and regions, so it is emptied before they
        // go away.
        pte2SiteTable.count = 0;
        pte_forget_location_caches();
        // The engine's globals as a fresh program has them, for later tests.
        for (auto& column : pte2TileMap)
            for (auto& t : column) t = Pte2TileRecord{};
        for (auto& column : pte2BlendMap.cells)
            for (auto& c : column) c.height = 0.0f;
        pte2Camera = Pte2Camera{};
        pte2Engine.size = 0;
        pte2Engine.worldWidth = 0;
        pte2Engine.detailMode = 2;
        pte2Engine.timeOfDay = 0;
        pte2Engine.planetDay = 0;
    }
    // The engine camera at an absolute terrain point, without the terrain
    // update.
    static void placeCamera(double x, double z)
    {
        Pte2Camera& c = pte2Camera;
        c.worldX = x;
        c.worldZ = z;
        // The cast truncates, which equals rounding down as long as x and z are not negative. The
        // local position is what remains, 0 up to 204,800, or 256 tiles of 800.
        c.cellX = int32_t(x / 204800.0);
        c.cellZ = int32_t(z / 204800.0);
        c.localX = float(x - c.cellX * 204800.0);
        c.localZ = float(z - c.cellZ * 204800.0);
        c.tileX = int32_t(std::floor(c.localX / 800.0f));
        c.tileZ = int32_t(std::floor(c.localZ / 800.0f));
    }
};

// Game x and y of a terrain point of the test planet.
vec3d game_point(double tx, double tz)
{
    // The two systems are turned against each other: game x runs against terrain z, and game y
    // runs along terrain x. The map's centre (H, H) becomes (0, 0).
    return vec3d{LinkPlanet::H - tz, tx - LinkPlanet::H, 0.0};
}

} // namespace

TEST_F(LinkPlanet, GroundHeightNormalAndFlagsByWhereThePointLies)
{
    // Tiles rising by 800 per tile in terrain x.
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 256; ++k) pte2TileMap[i][k].height = 800.0f * float(i % 128);
    // Cases are given as offsets from the camera, because both the near grid and the tile map are
    // looked up around it.
    const double cx = pte2Camera.worldX, cz = pte2Camera.worldZ;
    struct Case {
        const char* what;
        double dx, dz;
        double height;
        bool on, fine;
        vec3d normal;
    };
    const double s = std::sqrt(0.5);
    // The first two cases lie one unit past 102,400, half a cell. There the height is 0, the
    // normal points straight up and the flags are clear. On the slope the ground rises 800 per 800
    // along terrain x, which is game y, so the normal is (0, -1, 1) scaled to length 1.
    const Case cases[] = {
        {"102,401 away in x", 102401.0, 0.0, 0.0, false, false, {0, 0, 1}},
        {"102,401 away in z", 0.0, -102401.0, 0.0, false, false, {0, 0, 1}},
        {"on the near grid: flat at 5", 10.0, 10.0, 5.0, true, true, {0, 0, 1}},
        {"on the tile map: the slope", 20000.4, 400.0, -1.0, true, false, {0, -s, s}},
    };
    for (const Case& c : cases) {
        const vec3d p = game_point(cx + c.dx, cz + c.dz);
        const double h = planet_ground_height(&p);
        // A height of -1 in the table means the value is not compared; the slope case checks its
        // flags and normal here and its height by a difference further down.
        if (c.height >= 0.0) {
            EXPECT_DOUBLE_EQ(h, c.height) << c.what;
        }
        EXPECT_EQ(planet_ground_on_cell, c.on ? 1 : 0) << c.what;
        EXPECT_EQ(ground_normal_valid, c.on ? 1 : 0) << c.what;
        EXPECT_EQ(pte_fine_ground, c.fine ? 1 : 0) << c.what;
        EXPECT_NEAR(ground_normal.x, c.normal.x, 1e-6) << c.what;
        EXPECT_NEAR(ground_normal.y, c.normal.y, 1e-6) << c.what;
        EXPECT_NEAR(ground_normal.z, c.normal.z, 1e-6) << c.what;
    }
    // The tile map height follows the slope: 800 per tile along terrain x.
    const vec3d a = game_point(cx + 20000.0, cz + 400.0), b = game_point(cx + 20800.0, cz + 400.0);
    // The two points lie one tile apart, in tiles 87 and 88 of the cell, well before the drop back
    // to 0 at tile 128. Their difference needs no knowledge of where a tile's height is anchored.
    EXPECT_NEAR(planet_ground_height(&b) - planet_ground_height(&a), 800.0, 0.01);
    // Without a planet every query answers nothing.
    pte2CurrentPlanet = nullptr;
    const vec3d p = game_point(cx, cz);
    EXPECT_EQ(planet_ground_height(&p), 0.0);
    EXPECT_FALSE(planet_on_terrain(p.x, p.y));
    EXPECT_EQ(pte_camera_x_km(), 0);
    // The map range is the exception among the empty answers: without a planet it falls back to a
    // large fixed value and not to 0.
    EXPECT_EQ(planet_map_range(), 33554432.0);
}

TEST_F(LinkPlanet, NearGridIndicesAndTheTwoTriangles)
{
    // A plane rising 1 per cell in x and 2 per cell in z of the grid.
    for (int x = 0; x < PTE2_BLEND_SIDE; ++x)
        for (int z = 0; z < PTE2_BLEND_SIDE; ++z) pte2BlendMap.cells[x][z].height = float(x + 2 * z);
    const double cx = pte2Camera.worldX, cz = pte2Camera.worldZ;
    const vec3d p = game_point(cx, cz);
    EXPECT_TRUE(planet_on_terrain(p.x, p.y));
    // Either triangle of a cell gives the same plane.
    const double h1 = planet_ground_height(&p);
    // A grid cell is 25 units wide. Moving 5 in x adds 0.2, and moving 20 in z takes away 1.6,
    // because the grid's z index runs against terrain z. The expected change is -1.4.
    const vec3d q = game_point(cx + 5.0, cz + 20.0);
    const double h2 = planet_ground_height(&q);
    EXPECT_NEAR(h2 - h1, 5.0 / 25.0 - 2.0 * 20.0 / 25.0, 1e-3);
    // 2,500 units off lies outside the 96 x 96 grid but on the tile map.
    const vec3d far = game_point(cx + 2500.0, cz);
    EXPECT_FALSE(planet_on_terrain(far.x, far.y));
    // Called for its side effects: the two flags checked next describe the most recent ground
    // query, so another query in between would change them.
    planet_ground_height(&far);
    EXPECT_EQ(pte_fine_ground, 0);
    EXPECT_EQ(planet_ground_on_cell, 1);
}

TEST(TerrainLinkMap, RectangleAroundTexel128)
{
    struct Case {
        int l, t, r, b;
        float s[4];
        int cl, ct, cr, cb;
    };
    // The 100 x 60 rectangle takes 50 and 30 texels to either side of 128, which gives 78-178 and
    // 98-158. The 400 x 300 one is cut to 254 x 254 around its own centre (200, 150), giving
    // 73-327 and 23-277. From 254 on, the source is the full 0-255.
    const Case cases[] = {
        {0, 0, 100, 60, {78, 98, 178, 158}, 0, 0, 100, 60},
        {0, 0, 400, 300, {0, 0, 255, 255}, 73, 23, 327, 277},
        {10, 10, 264, 264, {0, 0, 255, 255}, 10, 10, 264, 264},
    };
    for (const Case& c : cases) {
        // The function may shrink the rectangle in place, so it works on copies and the case keeps
        // its input for the failure message.
        int l = c.l, t = c.t, r = c.r, b = c.b;
        float s[4];
        pte_map_rectangle(&l, &t, &r, &b, s);
        EXPECT_EQ(l, c.cl);
        EXPECT_EQ(t, c.ct);
        EXPECT_EQ(r, c.cr);
        EXPECT_EQ(b, c.cb);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(s[i], c.s[i]) << c.l << "," << c.t << " source " << i;
    }
}

// ---- the site table ------------------------------------------------------------------------

TEST_F(LinkPlanet, SitesInTheSquareWithTheirIdsHeightsAndEdges)
{
    const Pte2ScenePlacement& p0 = placements[0];
    // Planet index 2, zone 5, placement 3, object 7.
    static Pte2Planet table[3];
    // The copy still points at the fixture's zone and placement, so the ordinals set below are
    // seen through it.
    table[2] = planet;
    table[2].index = 2;
    pte2Planets = table;
    pte2PlanetCount = 3;
    zone.id = 5;
    placements[0].ordinal = 3;
    objects[0].ordinal = 7;
    // The site's angle is the sum of the scene's and the object's: 10 + 80 = 90.
    scene.angle2 = 10.0f;
    objects[0].angle2 = 80.0f;
    const int n = pte2SitesNear(2, p0.x, p0.z, 1000.0f, 0);
    ASSERT_EQ(n, 3) << "three objects of the first placement; the second lies 4,000 off";
    const Pte2Site& s = pte2SiteTable.sites[0];
    // The id packs seven bits each for object, placement and zone, with the planet above them: 2 x
    // 2,097,152 + 5 x 16,384 + 3 x 128 + 7 = 4,276,615.
    EXPECT_EQ(s.id, 4276615);
    EXPECT_EQ(s.model, &model);
    EXPECT_DOUBLE_EQ(s.x, p0.x);
    EXPECT_FLOAT_EQ(s.angle2, 90.0f);
    EXPECT_EQ(s.region, &owner);
    // The search also writes back into the scene's objects: each object found remembers its place
    // in the table.
    EXPECT_EQ(objects[1].siteIndex, 1);
    EXPECT_EQ(pte2SitesNear(1, p0.x, p0.z, 1000.0f, 0), -1) << "planet 1 has no zones";

    // An object on the square's low edge (x - r) is outside, one on its
    // high edge (x + r) inside: objects lie at p0.x - 250, p0.x, p0.x + 250.
    EXPECT_EQ(pte2SitesNear(2, p0.x - 250.0 + 1000.0, p0.z, 1000.0f, 0), 2) << "low edge excluded";
    // The centre is p0.x - 750, so the square ends exactly at p0.x + 250, where the second object
    // stands.
    EXPECT_EQ(pte2SitesNear(2, p0.x + 250.0 - 1000.0, p0.z, 1000.0f, 0), 3) << "high edge included";

    // Ordinal -1 contributes nothing.
    placements[0].ordinal = -1;
    EXPECT_EQ(pte2SitesNear(2, p0.x, p0.z, 1000.0f, 0), -1);
    // A search in mode 0 that finds nothing returns -1, not 0, and still empties the table, so
    // sites of the previous search do not linger.
    EXPECT_EQ(pte2SiteTable.count, 0);
}

TEST_F(LinkPlanet, SiteHeightOnLevelAndUnlevelScenes)
{
    for (auto& column : pte2TileMap)
        for (auto& t : column) t.height = -30.0f;
    pte2Engine.detailMode = 0;
    objects[0].y = 2.0f;
    const Pte2ScenePlacement& p0 = placements[0];
    ASSERT_EQ(pte2SitesNear(0, p0.x, p0.z, 1000.0f, 0), 3);
    // The ground of -30 is raised to 0 before the object's own 2 is added: 0 + 2 = 2.
    EXPECT_DOUBLE_EQ(pte2SiteTable.sites[0].height, 2.0) << "ground taken as at least 0";
    scene.flags = 1;
    ASSERT_EQ(pte2SitesNear(0, p0.x, p0.z, 1000.0f, 0), 3);
    // With the flag set the ground is not raised: -30 + 2 = -28.
    EXPECT_DOUBLE_EQ(pte2SiteTable.sites[0].height, -28.0) << "flags 1: the ground as it is";
}

TEST_F(LinkPlanet, StampsLevelTilesAndSkipWhatFallsOutside)
{
    for (auto& column : pte2TileMap)
        for (auto& t : column) t.height = 50.0f;
    // One object at tile (0, 128) of the zone's cell with its stamps.
    objects[0].next = nullptr;
    objects[0].groundType = 0;
    objects[0].level = 0;
    placements[0].next = nullptr;
    placements[0].x = 204800.0 + 100.0;
    placements[0].z = 2 * 204800.0 + 128 * 800.0 + 100.0;
    scene.stampCount = 3;
    scene.stamps[0] = Pte2TextureStamp{-1, 0, 130, 1};   // tile (-1, 128): outside
    // A stamp's second offset counts against tile z: object tile (0, 128) with offsets (2, 1)
    // gives tile (2, 127).
    scene.stamps[1] = Pte2TextureStamp{2, 1, 131, 1};    // tile (2, 127)
    scene.stamps[2] = Pte2TextureStamp{0, 0, 132, 0};    // tile (0, 128), no levelling
    // Unlike the 50 around it, this height can be recognised in the neighbours once the stamp has
    // levelled them.
    pte2TileMap[2][127].height = 70.0f;
    // An arbitrary count that shows whether the call touches the table.
    const int before = pte2SiteTable.count = 5;
    // In mode 1 the result of -1 is no sign of failure: the tiles checked below have been changed
    // by this very call.
    EXPECT_EQ(pte2SitesNear(0, placements[0].x, placements[0].z, 0.0f, 1), -1);
    EXPECT_EQ(pte2SiteTable.count, before) << "mode 1 leaves the table";
    EXPECT_EQ(pte2TileMap[2][127].type, 131);
    EXPECT_EQ(pte2TileMap[2][127].variant, PTE2_VARIANT_WHOLE);
    EXPECT_EQ(pte2TileMap[2][127].site, 1);
    // Levelling covers four by four tiles, from one below the stamp's tile to two above it in both
    // directions. For (2, 127) that is 1-4 by 126-129, and the two corners are checked.
    EXPECT_FLOAT_EQ(pte2TileMap[1][126].height, 70.0f) << "levelled to the stamp tile's height";
    EXPECT_FLOAT_EQ(pte2TileMap[4][129].height, 70.0f);
    EXPECT_EQ(pte2TileMap[0][128].type, 132);
    // Tile x of -1 would wrap to 255. Stamps are dropped at the cell's edge, whereas the levelling
    // tested next does wrap.
    EXPECT_EQ(pte2TileMap[255][128].type, 0) << "the stamp outside 0-255 is skipped";

    // Levelling wraps at the tile map's edges.
    pte2LevelTiles(0, 255, 9.0f);
    // From (0, 255) the block runs from 0 - 1, which wraps to 255, to 0 + 2 = 2 in x, and from 254
    // to 255 + 2, which wraps to 1, in z.
    EXPECT_FLOAT_EQ(pte2TileMap[255][254].height, 9.0f);
    EXPECT_FLOAT_EQ(pte2TileMap[2][1].height, 9.0f);
    EXPECT_EQ(pte2TileMap[0][255].site, 1);
}

TEST_F(LinkPlanet, TheSiteTableStopsAtItsSize)
{
    // 300 objects in one scene: the table keeps 256.
    static Pte2SceneObject many[300];
    for (int i = 0; i < 300; ++i) {
        many[i] = Pte2SceneObject{};
        many[i].model = &model;
        // The object part of a site id holds seven bits, so ordinals stay below 128 and repeat
        // here. Repeated ordinals still take a table entry each.
        many[i].ordinal = i % 128;
        many[i].next = i < 299 ? &many[i + 1] : nullptr;
    }
    scene.objects = &many[0];
    // All 300 objects lie at the placement's own position, inside the square, so the table's size
    // is what limits the result. The return value is the number kept, not the number found.
    EXPECT_EQ(pte2SitesNear(0, placements[0].x, placements[0].z, 1000.0f, 0), PTE2_SITES);
}

TEST_F(LinkPlanet, ZoneAndPlacementLookUps)
{
    EXPECT_EQ(pte2ZoneSceneCount(&zone), 2);
    EXPECT_EQ(pte2ZoneSceneCount(nullptr), 0);
    placements[0].ordinal = 4;
    EXPECT_EQ(pte2ZoneSceneAt(&zone, 4), &placements[0]) << "by ordinal, not position";
    EXPECT_EQ(pte2ZoneSceneAt(&zone, 0), nullptr);
    EXPECT_EQ(pte2ZoneSceneAt(nullptr, 1), nullptr);
    EXPECT_EQ(pte2ZoneById(&planet, 0), &zone);
    EXPECT_EQ(pte2ZoneById(&planet, 1), nullptr);
    // The cell's low edges are outside, its high edges inside.
    EXPECT_EQ(pte2ZoneAt(204800.0, 2 * 204800.0 + 1.0), nullptr);
    // The far corner of cell (1, 2) still belongs to it, so a point on the border between two
    // cells goes to the lower one.
    EXPECT_EQ(pte2ZoneAt(2 * 204800.0, 3 * 204800.0), &zone);
    EXPECT_EQ(pte2ZoneAt(204800.0 + 1.0, 2 * 204800.0 + 1.0), &zone);
    EXPECT_TRUE(pte2ZoneListHasCell(planet.zones, 1, 2));
    EXPECT_FALSE(pte2ZoneListHasCell(planet.zones, 2, 1));
    // The scene reaches 400 to each side, yet 450 is accepted and 600 is not: this lookup allows a
    // margin around the extents. pte_scene_at, tested further down, stops at 400 exactly.
    EXPECT_EQ(pte2ScenePlacementAt(placements[0].x + 450.0, placements[0].z), &placements[0]);
    EXPECT_EQ(pte2ScenePlacementAt(placements[0].x + 600.0, placements[0].z), nullptr);
}

TEST_F(LinkPlanet, RegionAtPrefersARegionInsideTheFirst)
{
    Pte2Region inner;
    inner.x0 = 1, inner.z0 = 1, inner.x1 = 2, inner.z1 = 2;
    owner.next = &inner;
    // Both regions contain this point and the larger one comes first in the list, so taking the
    // first match would give the wrong answer.
    EXPECT_EQ(pte2RegionAt(1.5 * 204800.0, 1.5 * 204800.0), &inner);
    EXPECT_EQ(pte2RegionAt(0.5 * 204800.0, 0.5 * 204800.0), &owner);
    EXPECT_EQ(pte2RegionAt(3.5 * 204800.0, 0.5 * 204800.0), nullptr) << "x1 x 204,800 is the high edge";
    // The inner region is local to this test and must not stay linked to the fixture's region
    // after it is gone.
    owner.next = nullptr;
}

// ---- locations and local time ----------------------------------------------------------------

TEST_F(LinkPlanet, LocalTimeAcrossTheMap)
{
    region r{};
    region_site site{};
    site.value_20 = 1440;
    r.entrance = &site;
    pte2Engine.timeOfDay = 360;
    pte2Engine.planetDay = 1440;
    struct Case {
        const char* what;
        double x, y;
        bool known;
        int minutes;
    };
    // Time moves with game y, half a day per half map, starting from 360 at the centre. At +H it
    // is 360 + 720 = 1,080; at -H it is 360 - 720 = -360, which wraps by 1,440 to 1,080 as well.
    // Both edges of the map are therefore the same time, and x has no influence.
    const Case cases[] = {
        {"y = 0", 0.0, 0.0, true, 360},
        {"y = +half", 0.0, H, true, 1080},
        {"y = -half", 0.0, -H, true, 1080},
        {"x on the edge", H, 0.0, true, 360},
        {"beyond the edge", H + 1.0, 0.0, false, 0},
        {"a quarter map on", 0.0, H / 2.0, true, 720},
    };
    for (const Case& c : cases) {
        // A value that is no time of day, so that a call which reports success without writing the
        // minutes is noticed.
        int m = -1;
        EXPECT_EQ(pte_local_time(&r, c.x, c.y, &m), c.known) << c.what;
        if (c.known) {
            EXPECT_EQ(m, c.minutes) << c.what;
        }
    }
    site.value_20 = 0;   // no day length of its own: the planet's
    int m = -1;
    EXPECT_TRUE(pte_local_time(&r, 0.0, 0.0, &m));
    EXPECT_EQ(m, 360);

    char text[64];
    site.value_20 = 1440;
    blink_750 = 0;
    pte_local_time_text(&r, text, sizeof text, 0.0, 0.0);
    // The first six characters alone are compared; what follows the time is left open.
    EXPECT_EQ(std::string(text).substr(0, 6), "06:00 ");
    // The colon blinks: it is drawn while blink_750 is 0 and replaced by a space while it is 1,
    // which keeps the text's width.
    blink_750 = 1;
    pte_local_time_text(&r, text, sizeof text, 0.0, 0.0);
    EXPECT_EQ(std::string(text).substr(0, 6), "06 00 ");
    blink_750 = 0;
    pte_local_time_text(&r, text, sizeof text, H + 1.0, 0.0);
    EXPECT_EQ(std::string(text).substr(0, 10), "--- : --- ");
    // Without an entrance there is no site to take a day from, and the text is a message from the
    // message table instead of a time.
    r.entrance = nullptr;
    pte_local_time_text(&r, text, sizeof text, 0.0, 0.0);
    EXPECT_STREQ(text, msg_lookup("INFO_NO_PLANET"));
}

TEST_F(LinkPlanet, FindZoneByNamesInAnyCase)
{
    double half = 0.0;
    EXPECT_EQ(pte_find_mzone("testworld", "ALPHA", &half), &zone);
    // Besides the zone, the search hands back half the planet's width, 4 x 102,400, the offset
    // needed to turn its cell into game coordinates.
    EXPECT_DOUBLE_EQ(half, 409600.0);
    EXPECT_EQ(pte_find_mzone("TESTWORLD", "BETA", &half), nullptr);
    EXPECT_EQ(pte_find_mzone("MARS", "ALPHA", &half), nullptr);
}

TEST_F(LinkPlanet, RegionZoneAndSceneAtAGamePosition)
{
    // The zone's cell (1, 2): terrain x 204,800-409,600, z 409,600-614,400.
    const vec3d in = game_point(204800.0 + 10.0, 2 * 204800.0 + 10.0);
    EXPECT_EQ(pte_zone_at(in.x, in.y, nullptr), &zone);
    const vec3d out = game_point(204800.0 - 10.0, 2 * 204800.0 + 10.0);
    EXPECT_EQ(pte_zone_at(out.x, out.y, nullptr), nullptr);
    // The region's rectangle includes both x0 and x1.
    const vec3d corner = game_point(3 * 204800.0 + 5.0, 10.0);
    EXPECT_EQ(pte_region_at(corner.x, corner.y, nullptr), &owner);
    // The point lies in cell 3, which counts as inside while x1 is 3 and drops out at 2.
    // pte2RegionAt differs: it ends the region at x1 x 204,800, the low edge of that cell.
    owner.x1 = 2;
    EXPECT_EQ(pte_region_at(corner.x, corner.y, nullptr), nullptr);
    owner.x1 = 3;
    // A scene's extents are inclusive.
    const vec3d edge = game_point(placements[0].x + 400.0, placements[0].z - 400.0);
    // Exactly 400 off in both directions, the corner of the scene; one unit more in x is already
    // outside.
    EXPECT_EQ(pte_scene_at(edge.x, edge.y, nullptr), &placements[0]);
    const vec3d past = game_point(placements[0].x + 401.0, placements[0].z);
    EXPECT_EQ(pte_scene_at(past.x, past.y, nullptr), nullptr);
    EXPECT_TRUE(pte_scene_contains(&placements[1], game_point(placements[1].x, placements[1].z).x,
                                   game_point(placements[1].x, placements[1].z).y, nullptr));
}

TEST_F(LinkPlanet, CachedNamesAndTheirBackOff)
{
    const vec3d site = game_point(placements[0].x, placements[0].z);
    // "SCENE_" cut off, race and caste codes in brackets.
    const std::string name = pte_site_name_at(&site, nullptr);
    EXPECT_EQ(name.substr(0, 8), "OUTPOST[");
    EXPECT_EQ(name.back(), ']');
    EXPECT_NE(name.find('/'), std::string::npos);
    EXPECT_STREQ(pte_zone_name_at(&site, nullptr), "ALPHA");
    const std::string label = pte_region_label_at(&site, '/', nullptr);
    // Two codes of three characters with the separator between them.
    EXPECT_EQ(label.size(), 7u) << label;
    EXPECT_EQ(label[3], '/');

    // From the cached zone into a cell without one: "NONE", and for 1,000
    // ms of frame time also inside another zone.
    Pte2Mzone second;
    std::strcpy(second.name, "beta");
    second.xCell = 2, second.zCell = 2;
    zone.next = &second;
    const vec3d empty = game_point(10.0, 10.0);
    const vec3d other = game_point(2 * 204800.0 + 10.0, 2 * 204800.0 + 10.0);
    // Each call while the back-off runs takes one frame's 400 from it: 1,000, 600, 200, then 0
    // rather than -200. The call that reaches 0 still answers "NONE", and the zone is looked up
    // again on the one after it.
    frame_ms = 400;
    EXPECT_STREQ(pte_zone_name_at(&empty, nullptr), "NONE");
    EXPECT_EQ(pte_zone_backoff, 1000);
    EXPECT_STREQ(pte_zone_name_at(&other, nullptr), "NONE");
    EXPECT_STREQ(pte_zone_name_at(&other, nullptr), "NONE");
    EXPECT_EQ(pte_zone_backoff, 200);
    EXPECT_STREQ(pte_zone_name_at(&other, nullptr), "NONE");
    EXPECT_EQ(pte_zone_backoff, 0);
    EXPECT_STREQ(pte_zone_name_at(&other, nullptr), "BETA");
    // The second zone is a local variable and the cache has just answered from it, so it is both
    // unlinked and forgotten.
    zone.next = nullptr;
    pte_forget_location_caches();
    frame_ms = 100;

    // A "SITE_" name loses its prefix; any other stays whole.
    std::strcpy(scene.name, "site_depot");
    // With an empty race the name carries no codes in brackets. The prefix is recognised in small
    // letters too, and the result is in capitals.
    placements[0].race[0] = 0;
    EXPECT_STREQ(pte_site_name_at(&site, nullptr), "DEPOT");
    // The scene is renamed in place while the position stays the same, so the cached name has to
    // be dropped for the new one to be read.
    pte_forget_location_caches();
    std::strcpy(scene.name, "camp");
    EXPECT_STREQ(pte_site_name_at(&site, nullptr), "CAMP");
}

// ---- the view update on the demo planet -------------------------------------------------------

namespace {

struct LinkEarth : Pte2DemoPlanet {
    region earth{};
    region_site site{};

    void SetUp() override
    {
        Pte2DemoPlanet::SetUp();
        // A fatal assertion in the base class ends its own SetUp but not this one, so the failure
        // has to be checked before going on without a planet.
        if (HasFatalFailure()) return;
        pte_link_ready = 1;
        earth.key = "EARTH";
        site.value_20 = 1440;
        earth.entrance = &site;
        earth.kind = 7;
        camera_transform = xform3d{};
        render_origin = vec3d{};
    }
    void TearDown() override
    {
        // The link is marked as not ready before the base class takes the planet down beneath it.
        pte_link_ready = 0;
        Pte2DemoPlanet::TearDown();
    }
};

} // namespace

TEST_F(LinkEarth, TheCameraFollowsTheEyeOrTheViewedPoint)
{
    const double H = 4 * 102400.0;
    mat3f ahead{};   // rows right, up, forward: forward is game +x
    ahead.m[1] = 1.0f;
    ahead.m[5] = 1.0f;
    ahead.m[6] = 1.0f;
    struct Case {
        const char* what;
        vec3d anchor, offset;
        bool eye;
    };
    // The eye is the anchor minus the offset. In the first case it is (900, 2000), so the camera
    // stands at terrain (411,600, 408,700). In the second the anchor itself is used, giving
    // (411,600, 408,600). In the third the eye is (1000, -28000), giving (381,600, 408,600).
    const Case cases[] = {
        {"within 25,600: the eye", {1000, 2000, 3000}, {100, 0, 0}, true},
        {"long, ahead: the viewed point", {1000, 2000, 3000}, {30000, 0, 0}, false},
        {"long, across the view: the eye", {1000, 2000, 3000}, {0, 30000, 0}, true},
    };
    for (const Case& c : cases) {
        camera_anchor = c.anchor;
        camera_offset = c.offset;
        pte_refresh_camera = 1;
        // The third argument is keepHeight; with 1 the anchor's height is left alone and the cases
        // differ in their horizontal position only.
        ASSERT_EQ(pte_update_view(&earth, &ahead, 1, 0), 1) << c.what;
        vec3d P = c.anchor;
        if (c.eye) vec3d_sub(&P, &c.anchor, &c.offset);
        EXPECT_NEAR(pte2Camera.worldX, H + P.y, 1.0) << c.what;
        EXPECT_NEAR(pte2Camera.worldZ, H - P.x, 1.0) << c.what;
    }
    EXPECT_EQ(terrain_present, 1);
    EXPECT_EQ(planet_gas_atmosphere, 0);
    EXPECT_EQ(pte_camera_x_km(), int(pte2Camera.worldX * 0.001));
}

TEST_F(LinkEarth, APlanetLoadsOnceAndAnUnknownOneToo)
{
    camera_anchor = vec3d{0, 0, 5000};
    camera_offset = vec3d{};
    ASSERT_EQ(pte_update_view(&earth, &camera_transform.rotation, 1, 0), 1);
    const Pte2Planet* loaded = pte2CurrentPlanet;
    // Cleared so that it can serve as a trace: were the planet loaded a second time, the flag
    // would be expected to be set again after the call.
    pte2Engine.forceRebuild = 0;
    EXPECT_EQ(pte_update_view(&earth, &camera_transform.rotation, 1, 0), 1);
    EXPECT_EQ(pte2CurrentPlanet, loaded);
    EXPECT_EQ(pte2Engine.forceRebuild, 0) << "the current planet is not loaded again";

    region moon{};
    moon.key = "MOON";
    EXPECT_EQ(pte_update_view(&moon, &camera_transform.rotation, 1, 0), 1) << "the first planet stands in";
    pte2Engine.forceRebuild = 0;
    // The name asked for differs from that of the planet standing in, so comparing the two alone
    // would load it again on every update. The request itself has to be remembered.
    EXPECT_EQ(pte_update_view(&moon, &camera_transform.rotation, 1, 0), 1);
    EXPECT_EQ(pte2Engine.forceRebuild, 0) << "an unknown planet is loaded once";
}

TEST_F(LinkEarth, AViewBelowTheGroundIsRaisedAboveIt)
{
    camera_anchor = vec3d{0, 0, -500};
    camera_offset = vec3d{};
    render_origin = vec3d{};
    ASSERT_EQ(pte_update_view(&earth, &camera_transform.rotation, 0, 0), 1);
    // The lowest height allowed for the view is half a unit above the ground under the camera.
    const double g = double(pte2Camera.ground) + 0.5;
    EXPECT_NEAR(camera_anchor.z, g, 1e-3);
    // The render origin moves by the same amount as the anchor. The anchor goes from -500 to g, a
    // rise of g + 500, and the origin started at 0.
    EXPECT_NEAR(render_origin.z, g + 500.0, 1e-3);
    // With keepHeight nothing moves.
    camera_anchor = vec3d{0, 0, -500};
    render_origin = vec3d{};
    pte_update_view(&earth, &camera_transform.rotation, 1, 0);
    EXPECT_EQ(camera_anchor.z, -500.0);
}
