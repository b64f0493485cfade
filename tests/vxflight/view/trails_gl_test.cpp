// The trails pass on the OpenGL device in a hidden window, in the flight
// frame of an open-space region: a trail triangle and a laser bolt land
// where their camera-space corners project, and a trail half through its
// life shows at half colour.
#include <cstdlib>
#include <cstring>

#include "tests/vxflight/view/flight_frame_gl_fixture.h"
#include "engine/effects/scenelight.h"
#include "terrain/pte.h"
#include "vxflight/menus/menu.h"
#include "vxflight/view/weather.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/view/drawworld.h"
#include "vxflight/world/angles.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/view/scene.h"

using namespace flightframe;

namespace {

class TrailsGl : public FlightFrameGl {
protected:
    void SetUp() override
    {
        FlightFrameGl::SetUp();
        // The test stands its own terrain planet in.
        environment_view_update = [](region*, const mat3f*, int, int) { return 0; };
        saved_bitmaps = archive_handles[2];
        archive_handles[2] = ResOpenArchive("RESLIB3.RES");   // the trail and shot pictures
        ASSERT_GT(archive_handles[2], 0);
        laser.flags = 0x40000u | 0x400u;
        laser.beam_texture = strdup("laser1.tga");
        OpenWindow();
        OpenDevice();
        // The first frame settles the camera.
        Frame(empty);
    }
    void TearDown() override
    {
        region_clear_timed_entries(&space);
        environment_view_update = pte_update_view;
        space.shots = nullptr;
        std::free(laser.beam_texture);
        laser.beam_texture = nullptr;
        FlightFrameGl::TearDown();
        archive_handles[2] = saved_bitmaps;
    }
    // The world point seen at a camera-space point.
    vec3d world_of(const vec3d& c) const
    {
        vec3d d{c.x - camera_transform.position.x, c.y - camera_transform.position.y,
                c.z - camera_transform.position.z};
        vec3d w;
        mat3f_transform_transposed(&w, &d, &camera_transform.rotation);
        return {w.x + render_origin.x, w.y + render_origin.y, w.z + render_origin.z};
    }
    // The pixel a camera-space point projects to.
    void pixel_of(const vec3d& c, int* x, int* y) const
    {
        const float* m = g2d_projection.m;
        const double px = c.x * m[0] + c.y * m[4] + c.z * m[8] + m[12];
        const double py = c.x * m[1] + c.y * m[5] + c.z * m[9] + m[13];
        const double pw = c.x * m[3] + c.y * m[7] + c.z * m[11] + m[15];
        *x = int((px / pw + 1.0) * 0.5 * width);
        *y = int((1.0 - py / pw) * 0.5 * height);
    }
    // Whether the pixel under a camera-space point differs from the empty frame.
    bool lit(const std::vector<Color>& p, const vec3d& c) const
    {
        int x = 0, y = 0;
        pixel_of(c, &x, &y);
        return !close(at(p, x, y), at(empty, x, y), 4);
    }
    int brightness(const std::vector<Color>& p, const vec3d& c) const
    {
        int x = 0, y = 0;
        pixel_of(c, &x, &y);
        const Color k = at(p, x, y);
        return int(k >> 16 & 255) + int(k >> 8 & 255) + int(k & 255);
    }
    static vec3d lerp(const vec3d& a, const vec3d& b, double t)
    {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }

    // White in the working palette the frame loads.
    static constexpr int PALETTE_ENTRY = 255;
    int saved_bitmaps = 0;
    object_def laser{};
    std::vector<Color> empty;
};

TEST_F(TrailsGl, ATrailTriangleLandsOnItsProjectedCornersAndFadesWithItsLife)
{
    // Corners P1, P2, P3 in camera space, the entry at their centre.
    const vec3d c[3] = {{0.0, 14.0, 80.0}, {-14.0, -10.0, 80.0}, {14.0, -10.0, 80.0}};
    const vec3d centre{0.0, -2.0, 80.0};
    trail_entry* e = region_add_timed_entry(&space);
    ASSERT_NE(e, nullptr);
    object_header* t = reinterpret_cast<object_header*>(e);
    t->flags = 0x100008;
    t->position = world_of(centre);
    for (int k = 0; k < 3; ++k) {
        const vec3d w = world_of(c[k]), o = world_of(centre);
        const vec3d side{w.x - o.x, w.y - o.y, w.z - o.z};
        t->orientation.rotation[k] = float(side.x);
        t->orientation.rotation[3 + k] = float(side.y);
        t->orientation.rotation[6 + k] = float(side.z);
    }
    trail_entry_colour(e) = PALETTE_ENTRY;

    trail_entry_countdown(e) = 5000;
    std::vector<Color> full, half;
    Frame(full);
    // The trail picture is a ribbon bright along v = 0.5: the middles of the
    // edges from P2 (v 0.998) to P1 and P3 (v 0) show; past them nothing.
    for (int k : {0, 2}) {
        const vec3d middle = lerp(c[1], c[k], 0.5);
        EXPECT_TRUE(lit(full, lerp(middle, centre, 0.15))) << "inside the edge to corner " << k;
        EXPECT_FALSE(lit(full, lerp(centre, middle, 1.4))) << "outside the edge to corner " << k;
    }
    EXPECT_FALSE(lit(full, lerp(centre, c[1], 1.4))) << "beyond P2";
    EXPECT_TRUE(lit(full, centre));
    trail_entry_countdown(e) = 2500;
    Frame(half);
    const int b_full = brightness(full, centre) - brightness(empty, centre);
    const int b_half = brightness(half, centre) - brightness(empty, centre);
    ASSERT_GT(b_full, 60) << "the full trail shows";
    // Added onto the frame with the picture's own alpha in space, the half
    // colour halves the brightness (the vertex alpha of 127 is checked on
    // the recording device).
    EXPECT_NEAR(double(b_half) / b_full, 0.5, 0.08) << "half colour";
}

TEST_F(TrailsGl, ALaserBoltsQuadsLandOnItsProjectedEnds)
{
    // A bolt running away below the view's centre, from A (now) back to B.
    const vec3d a{0.0, -6.0, 60.0}, b{0.0, -6.0, 120.0};
    shot bolt;
    bolt.flags = OBJFLAG_HEADER | OBJFLAG_SHOT;
    bolt.presence = PRESENCE_IN_WORLD;
    bolt.weapon_def = &laser;
    bolt.radius = 2.0f;
    bolt.position = world_of(a);
    bolt.prev_position = world_of(b);
    bolt.region_ptr = &space;
    space.shots = &bolt;
    std::vector<Color> drawn;
    Frame(drawn);
    EXPECT_TRUE(lit(drawn, lerp(a, b, 0.5))) << "the bolt's middle";
    EXPECT_TRUE(lit(drawn, lerp(a, b, 0.05))) << "near its head";
    EXPECT_FALSE(lit(drawn, lerp(a, b, -0.3))) << "before its head";
    EXPECT_FALSE(lit(drawn, {a.x + 6.0, a.y, a.z + 20.0})) << "beside it, past its half width";

    diag_disable_laser_rendering = 1;
    std::vector<Color> off;
    Frame(off);
    diag_disable_laser_rendering = 0;
    EXPECT_FALSE(lit(off, lerp(a, b, 0.5))) << "Disable Laser Rendering";
    space.shots = nullptr;
}

}  // namespace

namespace {

// The planet-surface frame with a terrain planet standing in (the terrain's
// own passes off): night vision tints the whole frame green unless the
// player walks, and the scene light's ambient is what it was after it.
TEST_F(TrailsGl, NightVisionTintsTheSurfaceFrameGreenAndGivesTheAmbientBack)
{
    Pte2PlanetType type;
    Pte2Planet planet;
    planet.type = &type;
    Pte2Planet* saved_planet = pte2CurrentPlanet;
    const uint8_t saved_terrain = pte2Engine.terrainEnabled, saved_switch = pte2DrawingSwitch;
    pte2CurrentPlanet = &planet;
    pte2Engine.terrainEnabled = 0;
    pte2DrawingSwitch = 0;
    space.kind = 1;
    SceneLight* light = SceneLight::Instance();
    const float saved_ambient[3] = {light->ambient[0], light->ambient[1], light->ambient[2]};

    std::vector<Color> plain, tinted, walking;
    Frame(plain);
    const float ambient[3] = {light->ambient[0], light->ambient[1], light->ambient[2]};
    night_vision_on = 1;
    Frame(tinted);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(light->ambient[i], ambient[i]) << "ambient " << i << " back";
    fighter->kind_flags[KIND_FLAG_ON_FOOT] = 1;
    Frame(walking);
    fighter->kind_flags[KIND_FLAG_ON_FOOT] = 0;
    night_vision_on = 0;

    size_t greener = 0, walking_greener = 0;
    const auto green_over = [](Color a, Color b) {
        return int(a >> 8 & 255) > int(b >> 8 & 255) + 20 && int(a >> 16 & 255) <= int(b >> 16 & 255) + 4;
    };
    for (int y = 0; y < height; y += 8)
        for (int x = 0; x < width; x += 8) {
            greener += green_over(at(tinted, x, y), at(plain, x, y));
            walking_greener += green_over(at(walking, x, y), at(plain, x, y));
        }
    const size_t samples = size_t(width / 8) * size_t(height / 8);
    EXPECT_GT(greener, samples * 9 / 10) << "the whole frame tinted";
    EXPECT_LT(walking_greener, samples / 10) << "no tint on foot";

    for (int i = 0; i < 3; ++i) light->ambient[i] = saved_ambient[i];
    space.kind = 0;
    pte2Engine.terrainEnabled = saved_terrain;
    pte2DrawingSwitch = saved_switch;
    pte2CurrentPlanet = saved_planet;
}

}  // namespace
