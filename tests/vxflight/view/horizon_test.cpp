// The space background's rules: star placement and colours, the sun's and
// the stars' screen points, the day angle, the fixed sun of space regions.

#include <gtest/gtest.h>
#include "engine/math/matrix4.h"
#include "vxflight/view/drawworld.h"
#include <cstring>

#include <cmath>

#include "host/win/crand.h"
#include "vxflight/world/angles.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/horizon.h"
#include "vxflight/world/region.h"
#include "terrain/pte.h"
#include "terrain/pte2.h"

namespace {

double distance(const vec3d& a, const vec3d& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

TEST(Stars, ResetScattersAroundTheAnchorWithPaleColours)
{
    crt_srand(7);
    const vec3d saved = camera_anchor;
    camera_anchor = vec3d{1000.0, -2000.0, 50.0};
    horizon_reset_stars();
    EXPECT_NEAR(std::sqrt(sun_direction.x * sun_direction.x + sun_direction.y * sun_direction.y +
                          sun_direction.z * sun_direction.z),
                1.0, 1e-6);
    double farthest = 0.0;
    for (int i = 0; i < STAR_COUNT; ++i) {
        farthest = std::fmax(farthest, distance(star_positions[i], camera_anchor));
        EXPECT_EQ(star_colours[i] >> 24, 0xC0u);
        for (int shift : {0, 8, 16}) {
            const uint32_t ch = (star_colours[i] >> shift) & 0xFFu;
            EXPECT_GE(ch, 127u);
            EXPECT_LE(ch, 255u);
        }
    }
    EXPECT_LE(farthest, 30000.0 + 1e-6);
    EXPECT_GT(farthest, 20000.0);
    // A star put again (it fell behind) lies at exactly 27,000.
    horizon_star_place(&camera_anchor, 5, false);
    EXPECT_NEAR(distance(star_positions[5], camera_anchor), 27000.0, 1e-6);
    camera_anchor = saved;
}

TEST(Sun, ScreenPointsOfTheSunAndTheStars)
{
    // Without a projection both axes are scaled by w/2.
    const Matrix4 saved = g2d_projection;
    std::memset(g2d_projection.m, 0, sizeof g2d_projection.m);
    struct Case {
        vec3d v;
        bool on;
        int x, y;
    } sun[] = {
        {{0, 0, 1}, true, 320, 240},
        {{0, 0, 0}, false, 0, 0},            // at 90 degrees to the view
        {{0, 0, -1}, false, 0, 0},
        {{0.5, 0.25, 1}, true, 480, 160},
        {{1.0, 0, 1}, false, 0, 0},          // x = 640 is off the screen
        {{-1.0, -0.75, 1}, false, 0, 0},     // y = 480
        {{1e300, -1e300, 1e-6}, false, 0, 0},
    };
    for (const Case& c : sun) {
        int x = -1, y = -1;
        EXPECT_EQ(sun_screen_point(&c.v, 640, 480, &x, &y), c.on) << c.v.x << " " << c.v.y;
        if (c.on) {
            EXPECT_EQ(x, c.x);
            EXPECT_EQ(y, c.y);
        }
    }
    Case star[] = {
        {{0, 0, 100}, true, 320, 240},
        {{10, 10, 100}, true, 352, 208},
        {{-10, -10, 100}, true, 288, 272},
        {{0, 0, 0}, false, 0, 0},
        // Almost across the view: far beyond an int, simply off the screen.
        {{1, -1, 1e-12}, false, 0, 0},
        {{-1e300, 1e300, 1e-3}, false, 0, 0},
    };
    for (const Case& c : star) {
        int x = -1, y = -1;
        EXPECT_EQ(star_screen_point(&c.v, 640, 480, &x, &y), c.on) << c.v.x;
        if (c.on) {
            EXPECT_EQ(x, c.x);
            EXPECT_EQ(y, c.y);
        }
    }

    // With the frame's projection the sun and the stars land where the
    // projection puts a far point in that direction.
    const float fov = 60.0f * 3.14159265f / 180.0f;
    const float cot = 1.0f / std::tan(fov / 2);
    g2d_projection = Matrix4();
    g2d_projection.m[0] = cot * 480.0f / 640.0f;
    g2d_projection.m[5] = cot;
    const vec3d dirs[] = {{0.2, 0.1, 1.0}, {-0.3, 0.2, 1.0}, {0.05, -0.25, 1.0}};
    for (const vec3d& d : dirs) {
        int sx = -1, sy = -1, tx = -1, ty = -1;
        ASSERT_TRUE(sun_screen_point(&d, 640, 480, &sx, &sy));
        const vec3d far{d.x * 20000.0, d.y * 20000.0, d.z * 20000.0};
        ASSERT_TRUE(star_screen_point(&far, 640, 480, &tx, &ty));
        const double px = 320.0 + g2d_projection.m[0] * 320.0 * d.x / d.z;
        const double py = 240.0 - g2d_projection.m[5] * 240.0 * d.y / d.z;
        EXPECT_NEAR(sx, px, 1.0);
        EXPECT_NEAR(sy, py, 1.0);
        EXPECT_NEAR(tx, px, 1.0);
        EXPECT_NEAR(ty, py, 1.0);
    }
    // A zoomed view (a narrower angle) moves them out from the centre.
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_TRUE(sun_screen_point(&dirs[0], 640, 480, &x1, &y1));
    g2d_projection.m[0] *= 2.0f;
    g2d_projection.m[5] *= 2.0f;
    ASSERT_TRUE(sun_screen_point(&dirs[0], 640, 480, &x2, &y2));
    EXPECT_GT(x2 - 320, x1 - 320);
    EXPECT_GT(240 - y2, 240 - y1);
    g2d_projection = saved;
}

TEST(Sun, DayAngleAndTheFixedSunOfSpace)
{
    EXPECT_EQ(sky_day_angle(720), 32768);
    EXPECT_EQ(sky_day_angle(0), 0);
    EXPECT_EQ(sky_day_angle(1440), 0);
    EXPECT_EQ(sky_day_angle(360), 16384);

    sine_table_init();
    region space{};
    xform3d camera, out;
    xform3d_reset(&camera);
    sky_orientation_update(&space, 0, &out, &camera);
    const vec3d fixed = sun_direction;
    EXPECT_NEAR(std::sqrt(fixed.x * fixed.x + fixed.y * fixed.y + fixed.z * fixed.z), 1.0, 1e-6);
    // With the identity camera the sun in camera axes is the sun itself.
    EXPECT_NEAR(sun_view_direction.x, fixed.x, 1e-6);
    EXPECT_NEAR(sun_view_direction.y, fixed.y, 1e-6);
    EXPECT_NEAR(sun_view_direction.z, fixed.z, 1e-6);
    // Turning the camera moves the sun on the view, not in the world.
    xform3d_rotate_z(&camera, 0x40000000u);
    sky_orientation_update(&space, 0, &out, &camera);
    EXPECT_NEAR(sun_direction.x, fixed.x, 1e-9);
    EXPECT_GT(std::fabs(sun_view_direction.x - fixed.x) + std::fabs(sun_view_direction.y - fixed.y), 0.1);
}

// On a surface the sun follows the local time: the terrain's time of day in
// the planet's day, shifted by the camera's y across the planet's width.
TEST(Sun, ASurfaceSkyTurnsWithTheLocalTime)
{
    sine_table_init();
    Pte2Planet planet{};
    Pte2Planet* const saved_planet = pte2CurrentPlanet;
    const int32_t saved_size = pte2Engine.size, saved_time = pte2Engine.timeOfDay, saved_day = pte2Engine.planetDay;
    region surface{};
    region_site site{};
    site.value_20 = 720;   // a day of 12 hours
    surface.entrance = &site;
    xform3d camera, out;
    xform3d_reset(&camera);

    EXPECT_EQ(sky_local_minutes(&surface, &camera), 0) << "no terrain planet";
    planet.size = 4;
    pte2CurrentPlanet = &planet;
    pte2Engine.size = 4;
    const double width = 4.0 * 800.0 * 256.0;
    struct Case {
        const char* name;
        int32_t time_of_day;
        double y;
        int minutes;
    };
    const Case cases[] = {
        {"midnight at the centre", 0, 0.0, 0},
        {"a quarter of the site's day", 180, 0.0, 360},
        {"half the planet's width east is half a day on", 0, width / 2.0, 720},
        {"a quarter west is a quarter back", 360, -width / 4.0, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pte2Engine.timeOfDay = c.time_of_day;
        camera.position.y = c.y;
        EXPECT_EQ(sky_local_minutes(&surface, &camera), c.minutes);
    }
    // Noon turns the sun half a turn from midnight's.
    pte2Engine.timeOfDay = 0;
    camera.position.y = 0.0;
    sky_orientation_update(&surface, 1, &out, &camera);
    const vec3d midnight = sun_direction;
    pte2Engine.timeOfDay = 360;
    sky_orientation_update(&surface, 1, &out, &camera);
    EXPECT_NEAR(sun_direction.y, -midnight.y, 1e-5);
    EXPECT_NEAR(sun_direction.z, -midnight.z, 1e-5);
    // Without a site day the terrain planet's own day counts.
    surface.entrance = nullptr;
    pte2Engine.planetDay = 2880;
    pte2Engine.timeOfDay = 720;
    EXPECT_EQ(sky_local_minutes(&surface, &camera), 360);

    pte2CurrentPlanet = saved_planet;
    pte2Engine.size = saved_size;
    pte2Engine.timeOfDay = saved_time;
    pte2Engine.planetDay = saved_day;
}

}  // namespace
