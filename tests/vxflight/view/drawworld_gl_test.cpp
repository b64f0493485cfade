// Frames of the flight screen on the OpenGL device in a hidden window: a
// craft ahead of the player's fighter shows as its lit demo model (over the
// sky and stars), on the pixels the frame's projection gives for its box, in
// its paint colour, brighter on the side towards the sun and at the ambient
// level on the side away from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/vxflight/view/flight_frame_gl_fixture.h"

using namespace flightframe;

namespace {

struct Pixel {
    double x, y;
};

int brightness(Color c) { return int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF); }

// The screen point of a world point through the frame's camera and projection.
Pixel project(vec3d p)
{
    vec3d d, q;
    vec3d_sub(&d, &p, &render_origin);
    mat3f_transform(&q, &d, &camera_transform.rotation);
    vec3d_add_to(&q, &camera_transform.position);
    const float* m = g2d_projection.m;
    const double cx = q.x * m[0] + q.y * m[4] + q.z * m[8] + m[12];
    const double cy = q.x * m[1] + q.y * m[5] + q.z * m[9] + m[13];
    const double cw = q.x * m[3] + q.y * m[7] + q.z * m[11] + m[15];
    return {(cx / cw + 1.0) / 2.0 * W, (1.0 - cy / cw) / 2.0 * H};
}

class DrawWorldGl : public FlightFrameGl {};

TEST_F(DrawWorldGl, ACraftAheadShowsItsLitModelWhereTheProjectionPutsIt)
{
    OpenWindow();
    OpenDevice();
    LoadCraft();
    other.position = vec3d{200.0, 15.0, -40.0};
    other.orientation.position = other.position;
    // The frame without the craft, then with it: what the craft changes.
    std::vector<Color> empty, pixels;
    fighter->next = nullptr;
    Frame(empty);
    fighter->next = &other;
    Frame(pixels);

    // The model lies inside the projection of its bounding box (the bounds
    // of the whole node tree, in game axes), around the projected centre; the
    // craft is to the right of and below the boresight.
    vec3d lo, hi;
    ASSERT_TRUE(dynamic_model_bounds(&other, &lo, &hi));
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (int i = 0; i < 8; ++i) {
        const vec3d c{other.position.x + ((i & 1) ? hi.x : lo.x), other.position.y + ((i & 2) ? hi.y : lo.y),
                      other.position.z + ((i & 4) ? hi.z : lo.z)};
        const Pixel p = project(c);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    const Pixel centre = project(other.position);
    int lit = 0, outside = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const size_t at = size_t(y) * W + x;
            if ((pixels[at] & 0xFFFFFFu) == (empty[at] & 0xFFFFFFu)) continue;
            ++lit;
            if (x < x0 - 3 || x > x1 + 3 || y < y0 - 3 || y > y1 + 3) ++outside;
        }
    EXPECT_GT(lit, 4) << "the model is drawn";
    EXPECT_EQ(outside, 0) << "nothing lies outside the projected box";
    EXPECT_GT(centre.x, W / 2) << "the craft lies to the right of the boresight";
    EXPECT_GT(centre.y, H / 2) << "and below it";

    // Nearer, in the same direction: the model lit by the scene light. Every
    // covered pixel shows the fighter's blue paint, none is black; the side
    // towards the sun (its direction as the screen shows it) is brighter
    // than the side away from it, which keeps the ambient level.
    other.position = vec3d{80.0, 6.0, -16.0};
    other.orientation.position = other.position;
    Frame(pixels);
    const Pixel near_centre = project(other.position);
    vec3d towards_sun;
    vec3d_scale(&towards_sun, &sun_direction, 10.0);
    vec3d_add_to(&towards_sun, &other.position);
    const Pixel sun_point = project(towards_sun);
    double sx = sun_point.x - near_centre.x, sy = sun_point.y - near_centre.y;
    const double sun_len = std::hypot(sx, sy);
    ASSERT_GT(sun_len, 1.0) << "the sun lies off the line of sight, so the lit side shows";
    sx /= sun_len;
    sy /= sun_len;
    struct Covered {
        double along;  // pixels towards the sun from the centre
        Color colour;
    };
    std::vector<Covered> covered;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const size_t at = size_t(y) * W + x;
            if ((pixels[at] & 0xFFFFFFu) == (empty[at] & 0xFFFFFFu)) continue;
            covered.push_back({(x + 0.5 - near_centre.x) * sx + (y + 0.5 - near_centre.y) * sy, pixels[at]});
        }
    ASSERT_GT(covered.size(), 40u) << "the nearer model covers a patch";
    double reach = 0.0;
    for (const Covered& c : covered) reach = std::max(reach, std::abs(c.along));
    int lit_sum = 0, lit_count = 0, dark_sum = 0, dark_count = 0, darkest_blue = 255, brightest_blue = 0;
    for (const Covered& c : covered) {
        const int r = int((c.colour >> 16) & 0xFF), g = int((c.colour >> 8) & 0xFF), b = int(c.colour & 0xFF);
        EXPECT_TRUE(b > g && g > r && b >= r + 24) << std::hex << "bluish: 0x" << c.colour;
        darkest_blue = std::min(darkest_blue, b);
        brightest_blue = std::max(brightest_blue, b);
        if (c.along > reach / 3) {
            lit_sum += brightness(c.colour);
            ++lit_count;
        } else if (c.along < -reach / 3) {
            dark_sum += brightness(c.colour);
            ++dark_count;
        }
    }
    ASSERT_GT(lit_count, 0);
    ASSERT_GT(dark_count, 0);
    EXPECT_GT(lit_sum / lit_count, dark_sum / dark_count + 60) << "the sun side is brighter";
    EXPECT_GE(darkest_blue, 0x20) << "the ambient light reaches the side away from the sun";
    EXPECT_LT(darkest_blue * 2, brightest_blue) << "and only the ambient light";

}

}  // namespace
