// The lens flares on the OpenGL device in a hidden window: the rows light
// the pixels at their computed centres, the one on the sun sits where the
// sun's glare is drawn, the glare greys a view that looks into the sun, and
// an object between the eye and the sun leaves the frame without flares
// (the controlled object only in the external and tactical views).
#include "tests/vxflight/view/flight_frame_gl_fixture.h"
#include "vxflight/hud/hud.h"
#include "vxflight/view/horizon.h"

using namespace flightframe;

namespace {

class LensFlareGl : public FlightFrameGl {
protected:
    void SetUp() override
    {
        width = 320;
        height = 240;
        FlightFrameGl::SetUp();
        saved_bitmaps = archive_handles[2];
        archive_handles[2] = ResOpenArchive("RESLIB3.RES");   // the flare pictures
        ASSERT_GT(archive_handles[2], 0);
        OpenWindow();
        OpenDevice();
        // A first frame sets the projection and the frame's centre values.
        Frame(pixels);
        vec3d_zero(&camera_anchor);
        vec3d_zero(&camera_offset);
        const vec3d sun{1.0, 0.0, 0.0};
        sun_direction = sun;
    }
    void TearDown() override
    {
        sun_on_screen = 0;
        FlightFrameGl::TearDown();
        archive_handles[2] = saved_bitmaps;
    }
    // A black frame with nothing but the flares of the sun seen along v.
    void FlareFrame(const vec3d& v)
    {
        renderer->BeginScene();
        hud_clip_full_screen();
        g2d_clear_screen();
        sun_on_screen = 1;
        sun_view_direction = v;
        lens_flare_draw(&space);
        renderer->EndScene();
        ReadBack(pixels);
    }
    static int level(Color c) { return int(c & 255) + int(c >> 8 & 255) + int(c >> 16 & 255); }
    // The flare rows as the frame lays them out.
    int Layout(const vec3d& v, FlareSpot* spots, int* glare) const
    {
        const double fx = g2d_projection.m[0] * (width / 2), fy = g2d_projection.m[5] * (height / 2);
        return lens_flare_layout(&v, frame_centre_x, frame_centre_y, frame_half_width, fx, fy, spots, glare);
    }
    int saved_bitmaps = 0;
    std::vector<Color> pixels;
};

TEST_F(LensFlareGl, TheRowsLightThePixelsAtTheirCentres)
{
    const vec3d v{0.25, 0.15, 1.0};
    FlareSpot spots[LENS_FLARE_ROWS];
    int glare = 0;
    const int n = Layout(v, spots, &glare);
    ASSERT_EQ(n, 14);
    EXPECT_LE(glare, 32) << "no screen glare this far off the centre";
    // The row on the sun sits on the sun's glare.
    int sx = 0, sy = 0;
    ASSERT_TRUE(sun_screen_point(&v, width, height, &sx, &sy));
    const FlareSpot* on_sun = nullptr;
    for (int i = 0; i < n; ++i)
        if (spots[i].step == 12) on_sun = &spots[i];
    ASSERT_NE(on_sun, nullptr);
    EXPECT_NEAR(on_sun->x, sx, 1);
    EXPECT_NEAR(on_sun->y, sy, 1);

    FlareFrame(v);
    int checked = 0;
    for (int i = 0; i < n; ++i) {
        const FlareSpot& f = spots[i];
        if (f.radius < 4 || f.x < 1 || f.y < 1 || f.x >= width - 1 || f.y >= height - 1) continue;
        SCOPED_TRACE(f.step);
        EXPECT_GT(level(at(pixels, f.x, f.y)), 30) << "the row lights its centre";
        ++checked;
    }
    EXPECT_GE(checked, 6);
    // The bright red row 17 (64 pixels) is redder at its centre than the
    // screen's far corner from it.
    for (int i = 0; i < n; ++i)
        if (spots[i].step == 17) {
            const Color c = at(pixels, spots[i].x, spots[i].y);
            EXPECT_GT(int(c >> 16 & 255), int(c >> 8 & 255) + 20);
        }
}

TEST_F(LensFlareGl, LookingIntoTheSunGreysTheWholeScreen)
{
    FlareFrame(vec3d{0.0, 0.0, 1.0});
    // Grey 255 at alpha 127 (plus the wide far rows) in the corners.
    for (auto [x, y] : {std::pair{2, 2}, std::pair{width - 3, 2}, std::pair{2, height - 3}}) {
        const Color c = at(pixels, x, y);
        EXPECT_GE(int(c & 255), 120);
        EXPECT_GE(int(c >> 8 & 255), 120);
    }
}

TEST_F(LensFlareGl, AnObjectBetweenTheEyeAndTheSunHidesTheFlares)
{
    LoadCraft();
    const vec3d v{0.25, 0.15, 1.0};
    struct Case {
        const char* what;
        vec3d place;
        bool controlled;
        int view;
        bool hidden;
    } cases[] = {
        {"a craft on the line", {60.0, 0.0, 0.0}, false, 6, true},
        {"a craft off the line", {60.0, 400.0, 0.0}, false, 6, false},
        {"the controlled craft in the cockpit", {60.0, 0.0, 0.0}, true, 6, false},
        {"the controlled craft in the external view", {60.0, 0.0, 0.0}, true, 31, true},
        {"the controlled craft in the tactical map", {60.0, 0.0, 0.0}, true, 32, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        other.position = c.place;
        other.orientation.position = c.place;
        fighter->next = &other;
        dynamic* const saved = player_object;
        if (c.controlled) player_object = &other;
        view_state = c.view;
        EXPECT_EQ(lens_flare_occluded(&space), c.hidden);
        FlareFrame(v);
        player_object = saved;
        view_state = 6;
        fighter->next = nullptr;
        EXPECT_EQ(lit_pixels(pixels) == 0, c.hidden);
    }
    // An object without a model is passed over.
    other.position = vec3d{60.0, 0.0, 0.0};
    model_group* group = other.group;
    other.group = nullptr;
    fighter->next = &other;
    EXPECT_FALSE(lens_flare_occluded(&space));
    fighter->next = nullptr;
    other.group = group;
}

}  // namespace
