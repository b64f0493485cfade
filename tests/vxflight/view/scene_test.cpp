// The region scene pass's rules: light levels by local time, planet detail
// levels by distance, the depth ranges (nothing in front, objects ahead and
// behind, planets), the sites objects stand for, the model matrix of a
// drawn object, the planet-shine colour and the extreme points of a group.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/matrix4.h"
#include "engine/models/mesh.h"
#include "engine/models/model_instance.h"
#include "vxflight/world/angles.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/drawsource.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/view/horizon.h"
#include "vxflight/hud/info.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/menus/menu.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/g2d.h"
#include "engine/graphics/displaydevice.h"
#include "vxflight/view/objdraw.h"
#include "vxflight/world/region.h"
#include "vxflight/view/scene.h"
#include "vxflight/planet/vxplanet.h"

namespace {

// The table samples both ramps at their ends and middle. 390 lies halfway between 300 and 480, and
// 1170 halfway between 1080 and 1260, so both expect half of 255 cut to 127. Outside the ramps the
// levels hold flat, down to 16 ambient at night.
TEST(SceneLights, LevelsByLocalTime)
{
    struct Case {
        int t;
        bool specular;
        int diffuse, ambient, spec;
    } cases[] = {
        {0, true, 0, 16, 0},      {299, true, 0, 16, 0},     {300, true, 0, 16, 0},
        {390, true, 127, 40, 127}, {390, false, 127, 40, 0}, {480, true, 255, 63, 255},
        {720, true, 255, 63, 255}, {1080, true, 255, 63, 255}, {1170, true, 127, 40, 127},
        {1260, true, 0, 16, 0},   {1261, true, 0, 16, 0},
    };
    for (const Case& c : cases) {
        // No expected level is negative, so an output the call leaves unwritten fails its check.
        // That matters most with specular off, where 0 must really be stored.
        int d = -1, a = -1, s = -1;
        scene_surface_light_levels(c.t, c.specular, &d, &a, &s);
        EXPECT_EQ(d, c.diffuse) << c.t;
        EXPECT_EQ(a, c.ambient) << c.t;
        EXPECT_EQ(s, c.spec) << c.t;
    }
}

TEST(ScenePlanets, DetailLevelsByDistance)
{
    // The expected levels follow the whole part of log2 of the distance in radii: 64 gives 6, 63
    // gives 5, 10 gives 3. Anything closer than one radius is held at 0, and from 80 radii on the
    // answer is -1, no detail.
    struct Case {
        double distance;  // in radii, along z
        int level;
    } cases[] = {{200, -1}, {80, -1}, {79, 6}, {64, 6}, {63, 5}, {10, 3}, {5, 2}, {1.5, 0}, {0.5, 0}};
    for (const Case& c : cases) {
        const vec3d p{0.0, 0.0, c.distance * 1000.0};
        EXPECT_EQ(scene_planet_detail(&p, 1000.0f), c.level) << c.distance;
    }
}

// Sets up a region with three sites and objects that refer to them by number. The camera and
// render origin are reset, so an object's z is directly its distance ahead and the tests can write
// expected depths from the positions they set.
class SceneRegion : public ::testing::Test {
protected:
    region r{};
    region_site sites[3]{};
    model_group group;
    object_header planet, station, craft;

    void SetUp() override
    {
        // The depth code and the expected values both read this table through table_sqrt, so it
        // has to be filled before any distance is taken.
        sqrt_table_init();
        region_clear(&r);
        vec3d_zero(&render_origin);
        xform3d_reset(&camera_transform);
        r.first_site_id = 900;
        r.site_count = 3;
        r.sites = sites;
        sites[0].type = 1;
        sites[1].type = 5;
        sites[2].type = 8;
        for (object_header* h : {&planet, &station, &craft}) {
            h->flags = OBJFLAG_HEADER;
            h->region_ptr = &r;
            h->presence = PRESENCE_IN_WORLD;
        }
        // An object's site is found by def_index minus first_site_id: 900 is sites[0] and 901 is
        // sites[1]. The craft's 3 lies below the first id and stands for no site.
        planet.def_index = 900;
        station.def_index = 901;
        craft.def_index = 3;
        saved_player_ = player_object;
        // With no controlled craft, no listed object gets the special treatment of the player's
        // own ship. Tests that need it set player_object themselves.
        player_object = nullptr;
    }
    void TearDown() override
    {
        // Some tests list objects from their own stack, which are gone by now, so the region must
        // let go of them here.
        r.objects = nullptr;
        player_object = saved_player_;
    }
    // Chains the objects in the order given and makes the first the region's head. Each next is
    // cleared first, so an object reused from an earlier list does not drag its old followers
    // along. An empty list leaves r.objects untouched, so list({}) suits only a region that holds
    // nothing yet.
    void list(std::initializer_list<object_header*> objects)
    {
        object_header* prev = nullptr;
        for (object_header* h : objects) {
            h->next = nullptr;
            if (prev)
                prev->next = h;
            else
                r.objects = h;
            prev = h;
        }
    }
    dynamic* saved_player_ = nullptr;
};

TEST_F(SceneRegion, ObjectsStandForTheSitesOfTheirDefinitionField)
{
    EXPECT_EQ(info_object_site(&planet), &sites[0]);
    EXPECT_EQ(info_object_site(&station), &sites[1]);
    EXPECT_EQ(info_object_site(&craft), nullptr) << "below the first site id (unsigned)";
    object_header past = planet;
    // 903 - 900 = 3 equals site_count, the first index past the table.
    past.def_index = 903;
    EXPECT_EQ(info_object_site(&past), nullptr);
    EXPECT_EQ(info_object_site(nullptr), nullptr);
    // The range runs past both ends of the planetary types 1 to 3, including a negative type.
    for (int t = -1; t <= 13; ++t)
        EXPECT_EQ(info_site_is_planetary(t), t >= 1 && t <= 3) << t;
    dynamic d;
    // The site is looked up through the object's own region, so region_ptr must be set before
    // def_index means anything.
    d.region_ptr = &r;
    d.def_index = 900;
    EXPECT_TRUE(info_object_is_planetary(&d));
    EXPECT_FALSE(info_object_is_nav_site(&d));
    d.def_index = 901;
    EXPECT_FALSE(info_object_is_planetary(&d));
    EXPECT_TRUE(info_object_is_nav_site(&d));
}

TEST_F(SceneRegion, DepthRangesWithNothingInFront)
{
    list({});
    region_depth_ranges(&r, &camera_transform);
    EXPECT_FLOAT_EQ(object_depth_near, 0.1f);
    EXPECT_FLOAT_EQ(object_depth_far, 500.0f);
    // The planet range starts inverted, the largest float as near and 0 as far, so the first
    // planet counted replaces both ends. Left like this, it tells that no planet was ahead.
    EXPECT_FLOAT_EQ(planet_depth_near, 3.4028235e38f);
    EXPECT_FLOAT_EQ(planet_depth_far, 0.0f);
    EXPECT_FLOAT_EQ(object_depth_near * 0.95f, 0.095f);
    EXPECT_FLOAT_EQ(object_depth_far * 1.05f, 525.0f);

    // A craft behind the camera counts for nothing; one without a model
    // group neither.
    craft.group = &group;
    craft.radius = 10.0f;
    // Even with its radius added the craft ends well behind the camera, so both planes keep their
    // defaults.
    craft.position = vec3d{0.0, 0.0, -100.0};
    list({&craft});
    region_depth_ranges(&r, &camera_transform);
    EXPECT_FLOAT_EQ(object_depth_near, 0.1f);
    craft.group = nullptr;
    // Now ahead of the camera, the craft can be left out only for its missing group.
    craft.position = vec3d{0.0, 0.0, 3000.0};
    region_depth_ranges(&r, &camera_transform);
    EXPECT_FLOAT_EQ(object_depth_far, 500.0f);
}

// Objects count with 1.3 times their radius plus a margin of 500 on both sides; planets use their
// plain radius and have a range of their own. The planet is given no group here and still counts,
// unlike the craft.
TEST_F(SceneRegion, DepthRangesOfObjectsAndPlanetsAhead)
{
    craft.group = &group;
    craft.radius = 10.0f;
    craft.position = vec3d{0.0, 0.0, 3000.0};
    planet.radius = 1000.0f;
    planet.position = vec3d{0.0, 0.0, 50000.0};
    station.group = &group;  // type 5: counted with the objects
    station.radius = 100.0f;
    station.position = vec3d{0.0, 0.0, 600.0};
    list({&planet, &station, &craft});
    region_depth_ranges(&r, &camera_transform);
    // Distances come from the table square root (seven mantissa bits).
    const float d_craft = table_sqrt(sqrt_table, 3000.0f * 3000.0f);
    const float d_planet = table_sqrt(sqrt_table, 50000.0f * 50000.0f);
    EXPECT_FLOAT_EQ(object_depth_near, 1.0f) << "600 - 130 - 500 is below 1";
    EXPECT_FLOAT_EQ(object_depth_far, d_craft + 13.0f + 500.0f);
    // About (50000 - 1000) / 2 = 24500: the near plane is set at half the distance to the planet's
    // surface.
    EXPECT_FLOAT_EQ(planet_depth_near, (d_planet - 1000.0f) * 0.5f);
    EXPECT_FLOAT_EQ(planet_depth_far, d_planet + 1000.0f);

    // A far craft: the near plane moves out, never past the nearest point.
    list({&craft});
    region_depth_ranges(&r, &camera_transform);
    // About 3000 - 13 - 500 = 2487. The planet range is back at its starting values too, so each
    // call begins afresh and keeps nothing from the last list.
    EXPECT_FLOAT_EQ(object_depth_near, d_craft - 13.0f - 500.0f);
    EXPECT_FLOAT_EQ(planet_depth_near, 3.4028235e38f) << "no planet ahead";
    // A planet whose near half-distance is below 100 is held at 100.
    planet.position = vec3d{0.0, 0.0, 1100.0};
    list({&planet});
    region_depth_ranges(&r, &camera_transform);
    EXPECT_FLOAT_EQ(planet_depth_near, 100.0f);
    // Beyond 2,000,000 the far plane is not widened.
    craft.position = vec3d{0.0, 0.0, 2500000.0};
    region_depth_ranges(&r, &camera_transform);
    EXPECT_FLOAT_EQ(object_depth_far, 500.0f);
}

TEST_F(SceneRegion, TheControlledObjectAndBeamsInTheDepthRanges)
{
    // The controlled craft counts only when seen from outside, or when a
    // map view of its region has no view target.
    dynamic ship;
    ship.flags = OBJFLAG_HEADER | OBJFLAG_DYNAMIC;
    ship.group = &group;
    ship.radius = 10.0f;
    ship.position = vec3d{0.0, 0.0, 3000.0};
    list({&ship});
    // About 3000 + 13 + 500 = 3513 when the ship counts; the default 500 shows that it was
    // skipped.
    const float far_with_ship = table_sqrt(sqrt_table, 3000.0f * 3000.0f) + 13.0f + 500.0f;
    player_object = &ship;
    region map_view{};
    dynamic target;
    struct Case {
        const char* what;
        int external;
        region* viewed;
        dynamic* watched;
        bool counts;
    };
    const Case cases[] = {
        {"cockpit", 0, nullptr, nullptr, false},
        {"external camera", 1, nullptr, nullptr, true},
        {"map view without a target", 0, &map_view, nullptr, true},
        {"map view with a target", 0, &map_view, &target, false},
    };
    for (const Case& c : cases) {
        external_view_on = c.external;
        viewed_region = c.viewed;
        watched_object = c.watched;
        region_depth_ranges(&r, &camera_transform);
        EXPECT_FLOAT_EQ(object_depth_far, c.counts ? far_with_ship : 500.0f) << c.what;
    }
    // These globals outlive the test, and two of them point at its locals, so they are cleared
    // before the beam checks and before the test returns.
    external_view_on = 0;
    viewed_region = nullptr;
    watched_object = nullptr;
    player_object = nullptr;

    // A beam reaches back to its previous position; a plain shot does not.
    object_def beam_def = object_def_blank(), bolt_def = object_def_blank();
    // The two definitions differ only in the 0x400 bit, so that bit alone decides whether the
    // previous position counts.
    beam_def.flags = 0x40000 | 0x400;
    bolt_def.flags = 0x40000;
    shot beam;
    beam.flags = OBJFLAG_HEADER | OBJFLAG_SHOT;
    beam.group = &group;
    beam.radius = 1.0f;
    beam.position = vec3d{0.0, 0.0, 100.0};
    beam.prev_position = vec3d{0.0, 0.0, 4000.0};
    list({&beam});
    // The far end takes the plain radius, about 4000 + 1 + 500, while the shot's own position
    // takes 1.3 times the radius, about 100 + 1.3 + 500.
    const float back = table_sqrt(sqrt_table, 4000.0f * 4000.0f) + 1.0f + 500.0f;
    const float front = table_sqrt(sqrt_table, 100.0f * 100.0f) + 1.3f + 500.0f;
    beam.weapon_def = &beam_def;
    region_depth_ranges(&r, &camera_transform);
    EXPECT_FLOAT_EQ(object_depth_far, back);
    beam.weapon_def = &bolt_def;
    region_depth_ranges(&r, &camera_transform);
    EXPECT_FLOAT_EQ(object_depth_far, front);
    // Relative to its owner: both ends move with the owner; without an owner
    // the beam counts for nothing.
    dynamic owner;
    owner.position = vec3d{0.0, 0.0, 1000.0};
    beam.weapon_def = &beam_def;
    beam.flags |= 0x20000;
    beam.owner = &owner;
    region_depth_ranges(&r, &camera_transform);
    // The owner's 1000 is added to the previous position's 4000, giving a far end at about 5000.
    EXPECT_FLOAT_EQ(object_depth_far, table_sqrt(sqrt_table, 5000.0f * 5000.0f) + 1.0f + 500.0f);
    beam.owner = nullptr;
    region_depth_ranges(&r, &camera_transform);
    EXPECT_FLOAT_EQ(object_depth_far, 500.0f);
}

// A planet at 10 radii is within detail range, so five of them show the limit per frame. The later
// draws expect 0 after a draw that counted 4, so the count must restart with each draw.
TEST_F(SceneRegion, AtMostFourPlanetsAFrameGetTheirDetail)
{
    D3DDisplayDevice renderer;
    D3DDisplayDevice* saved = g_renderer;
    g_renderer = &renderer;
    const int saved_w = screen_width, saved_h = screen_height;
    screen_width = 640;
    screen_height = 480;
    object_header planets[5];
    for (object_header& p : planets) {
        p = planet;
        p.radius = 1000.0f;
        p.position = vec3d{0.0, 0.0, 10000.0};
    }
    list({&planets[0], &planets[1], &planets[2], &planets[3], &planets[4]});
    region_draw_scene(&r);
    EXPECT_EQ(planets_drawn, 4) << "the fifth is drawn without detail";
    // Beyond 80 radii none gets its detail.
    for (object_header& p : planets)
        p.position = vec3d{0.0, 0.0, 90000.0};
    region_draw_scene(&r);
    EXPECT_EQ(planets_drawn, 0);
    for (object_header& p : planets)
        p.position = vec3d{0.0, 0.0, 10000.0};
    // The planets are back within range, so only the switch can keep the count at 0.
    diag_disable_planet_rendering = 1;
    region_draw_scene(&r);
    EXPECT_EQ(planets_drawn, 0);
    diag_disable_planet_rendering = 0;
    planet_free();   // the meshes and pictures made for this renderer go with it
    // Put back only after planet_free, while g_renderer still names the device the planet
    // resources were made for.
    g_renderer = saved;
    screen_width = saved_w;
    screen_height = saved_h;
}

TEST(SceneHelpers, InFrontAndExtend)
{
    sqrt_table_init();
    // The test is z plus radius against zero: -5 + 5 = 0 still counts as in front, -5.1 + 5 does
    // not.
    const vec3d touching{0, 0, -5}, behind{0, 0, -5.1};
    EXPECT_TRUE(depth_range_in_front(&touching, 5.0f));
    EXPECT_FALSE(depth_range_in_front(&behind, 5.0f));
    // An inverted range lets the first extension set both ends.
    object_depth_near = 3.4028235e38f;
    object_depth_far = 0.0f;
    // Distance is the length of the whole vector, not its z: (3, 4, 0) is 5 away, and the radius
    // of 1 gives 4 and 6.
    depth_range_extend(vec3d{3, 4, 0}, 1.0f);
    EXPECT_FLOAT_EQ(object_depth_near, 4.0f);  // 5 is exact in seven bits
    EXPECT_FLOAT_EQ(object_depth_far, 6.0f);
    depth_range_extend(vec3d{0, 0, 2100000}, 10.0f);
    EXPECT_FLOAT_EQ(object_depth_far, 6.0f) << "not widened to 2,000,000 or more";
}

TEST(ObjectDrawing, ModelMatrixRowsAndTheirInverse)
{
    xform3d x;
    xform3d_reset(&x);
    // Axis k is column k of the rotation.
    const float rot[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
    for (int i = 0; i < 9; ++i)
        x.rotation.m[i] = rot[i];
    x.position = vec3d{1.5, -2.0, 3.0};
    Matrix4 m;
    xform3d_to_model_matrix(&m, &x);
    const float want[16] = {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 1.5f, -2.0f, 3.0f, 1};
    // -axis 1 = -(1, 0, 0); axis 2 = (0, 1, 0)... as columns of rot.
    const float axis1[3] = {rot[1], rot[4], rot[7]}, axis2[3] = {rot[2], rot[5], rot[8]},
                axis0[3] = {rot[0], rot[3], rot[6]};
    for (int c = 0; c < 3; ++c) {
        // The rows are minus axis 1, axis 2 and axis 0, here (-1, 0, 0), (0, 1, 0) and (0, 0, 1).
        EXPECT_FLOAT_EQ(m.m[c], -axis1[c]);
        EXPECT_FLOAT_EQ(m.m[4 + c], axis2[c]);
        EXPECT_FLOAT_EQ(m.m[8 + c], axis0[c]);
    }
    // The last row carries the position with its signs unchanged, followed by 1.
    for (int k = 12; k < 16; ++k)
        EXPECT_FLOAT_EQ(m.m[k], want[k]);
}

TEST(ObjectDrawing, PlanetShineIsThreeQuartersOfThePlanetLight)
{
    // With the sun along +x, the three points below have cosines 1, 0 and -1.
    sun_direction = vec3d{1.0, 0.0, 0.0};
    const int32_t saved[3] = {planet_average_colour[0], planet_average_colour[1], planet_average_colour[2]};
    planet_average_colour[0] = 255;
    planet_average_colour[1] = 128;
    planet_average_colour[2] = 0;
    // The cosine is truncated to an integer: 1 and 0 give the full three
    // quarters, -1 one step less.
    struct Case {
        vec3d p;
        uint32_t colour;
    } cases[] = {
        {{100, 0, 0}, 0xFF000000u | (191u << 16) | (96u << 8)},
        {{0, 50, 0}, 0xFF000000u | (191u << 16) | (96u << 8)},
        {{-100, 0, 0}, 0xFF000000u | (191u << 16) | (95u << 8)},
    };
    // Only green moves in the last case: three quarters of 128 is exactly 96, so the smallest
    // reduction truncates to 95, while red's 191.25 still gives 191.
    for (const Case& c : cases)
        EXPECT_EQ(object_planet_shine(&c.p), c.colour) << c.p.x;
    for (int i = 0; i < 3; ++i)
        planet_average_colour[i] = saved[i];
    sun_direction = vec3d{};
}

TEST(ObjectDrawing, ExtremePointsTakeTheFirstSlotThatPasses)
{
    model_group g;
    ModelInstance* node = new ModelInstance;
    Mesh* mesh = new Mesh;
    mesh->refCount = 1;
    // Renderer axes (x, y, z) -> game (z, -x, y).
    const float pts[][3] = {{0, 0, 5}, {0, 0, -4}, {-3, 0, 0}, {2, 0, 0}, {0, 7, 0}, {0, -6, 0}, {0, 0, 1}, {0, 0, 9}};
    mesh->vertexCount = 8;
    mesh->positions = new float[24];
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 3; ++k)
            mesh->positions[3 * i + k] = pts[i][k];
    node->mesh = mesh;
    g.model = node;
    object_header h;
    h.group = &g;
    model_group_find_extremes(&h, node, nullptr);
    ASSERT_NE(g.bounds, nullptr);
    // Entry 1 onwards is read as one flat run of points, which relies on the entries holding
    // nothing but vec3d values back to back.
    const vec3d* s = &g.bounds[1].first;
    EXPECT_DOUBLE_EQ(s[0].x, 9.0) << "largest x, the last point that beat it";
    EXPECT_DOUBLE_EQ(s[1].x, -4.0);
    EXPECT_DOUBLE_EQ(s[2].y, 3.0);
    EXPECT_DOUBLE_EQ(s[3].y, -2.0);
    EXPECT_DOUBLE_EQ(s[4].z, 7.0);
    EXPECT_DOUBLE_EQ(s[5].z, -6.0);
    EXPECT_DOUBLE_EQ(s[6].x, 1.0) << "a point that beats no slot lands in slot 6";
    EXPECT_DOUBLE_EQ(s[7].x, 0.0);
    EXPECT_TRUE(g.flags & GROUP_BOUNDS_NEW);
    // Collected once.
    mesh->positions[0] = 0;
    // Point 0 would now have x 100 and win slot 0; the 9 stays because the group already has its
    // bounds.
    mesh->positions[2] = 100;
    model_group_find_extremes(&h, node, nullptr);
    EXPECT_DOUBLE_EQ(s[0].x, 9.0);
    // The mesh is detached and freed by hand, each pointer cleared first, so deleting the node or
    // the mesh cannot reach memory that is released here.
    node->mesh = nullptr;
    delete[] mesh->positions;
    mesh->positions = nullptr;
    delete mesh;
    delete node;
    g.model = nullptr;
    // The bounds are released with std::free rather than delete, and cleared so that the group
    // holds no stale pointer when it goes out of scope.
    std::free(g.bounds);
    g.bounds = nullptr;
}

}  // namespace
