// The left display's surface map on the OpenGL device at 640 x 480: a
// fighter on a planet surface at zoom 16 with one map contact (a gate site)
// 3 km east of it. Range setting 1 draws the sweep line and lights the
// contact as the line passes; setting 2 the growing ring; the contact's dot
// turns from near white to its colour as its echo ages.
#include "tests/vxflight/view/flight_frame_gl_fixture.h"
#include "tests/vxflight/hud/radar_table.h"

#include "player_assets/papi.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/menu.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/worldframe.h"

namespace {

using namespace flightframe;

class LeftDisplayGl : public FlightFrameGl {
protected:
    hudtest::RadarTable radar_table_;   // freed with the fixture
    LeftDisplayGl()
    {
        width = 640;
        height = 480;
    }
    void SetUp() override
    {
        FlightFrameGl::SetUp();
        palette_load(0);
        radar_contact_count = -1;
        region_clear(&ground);
        ground.kind = 1;
        ground.index = 2;
        site.type = 4;   // a gate: class flags 0x100A, a map contact
        ground.sites = &site;
        ground.site_count = 1;
        ground.first_site_id = 500;
        fighter->region_ptr = &ground;
        fighter->slot_index = SLOT_FIRST_FIGHTER;
        fighter->engines_running = 1;
        fighter->display_toggles[0] = 1;
        fighter->left_display = 0;
        fighter->display_stepped = 1;
        fighter->value_4234 = 16;
        fighter->radar_filter = 0x63FD | 0x1C00;
        fighter->radar_mode = 2;
        fighter->target = nullptr;
        fighter->object_flags = 0;
        fighter->flags_5008 = 0;
        fighter->target_entries = nullptr;
        fighter->next = &gate;
        gate.flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
        gate.presence = PRESENCE_IN_WORLD;
        gate.region_ptr = &ground;
        gate.def_index = 500;
        gate.ident_progress = INT32_MAX;
        gate.position = {0.0, 3000.0, 0.0};   // 29 pixels right of the centre
        gate.value_118 = 0;
        ground.objects = fighter;
        saved_papi = papi;
        papi = new PlayerAssets;
        hud_hidden = false;
        fast_blink = 0;
        blink_750 = 0;
        mouse_x = mouse_y = -1;
        OpenWindow();
        OpenDevice();
    }
    void TearDown() override
    {
        ground.objects = nullptr;
        fighter->next = nullptr;
        radar_contact_count = -1;
        papi_delete(papi, 1);
        papi = saved_papi;
        FlightFrameGl::TearDown();
    }
    std::vector<Color> Display()
    {
        radar_contact_count = -1;
        std::vector<Color> p;
        renderer->BeginScene();
        g2d_clear_screen();
        hud_nav_display(2, 197, 344, 477, &camera_transform);
        renderer->EndScene();
        ReadBack(p);
        return p;
    }
    // Something other than the background in the 3 x 3 about a point.
    bool drawn_near(const std::vector<Color>& p, int x, int y, Color background) const
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (!close(at(p, x + dx, y + dy), background, 8)) return true;
        return false;
    }
    static Color faded(int colour, int depth)
    {
        int r, g, b, a;
        hud_map_fade(&r, &g, &b, &a, colour, depth);
        return Color(r) << 16 | Color(g) << 8 | Color(b);
    }
    static constexpr int cx = (4 + 195) / 2, cy = (346 + 475) / 2;
    region ground{};
    region_site site{};
    dynamic gate;
    PlayerAssets* saved_papi = nullptr;
};

TEST_F(LeftDisplayGl, TheSweepLightsTheContactAndItsEchoFades)
{
    fighter->sensor_mode = 1;
    radar_sweep_ms = 1000;   // the line points left: the contact stays dark
    gate.phase = 0;
    auto p = Display();
    EXPECT_EQ(gate.phase, 0);
    const Color background = at(p, cx + 29, cy);
    EXPECT_TRUE(close(background, at(p, cx + 60, cy - 40), 2)) << "nothing drawn at the contact";
    EXPECT_TRUE(drawn_near(p, cx - 40, cy, background)) << "the sweep line, to the left";
    EXPECT_FALSE(drawn_near(p, cx + 40, cy, background));

    radar_sweep_ms = 0;   // the line points right, over the contact
    p = Display();
    ASSERT_EQ(gate.phase, 1);
    ASSERT_EQ(radar_contact_count, 1);
    const int colour = radar_contacts[0].colour;
    EXPECT_TRUE(near(p, cx + 29, cy - 1, faded(colour, 1), 8)) << std::hex << at(p, cx + 29, cy);
    EXPECT_TRUE(drawn_near(p, cx + 60, cy, background)) << "the sweep line, to the right";
    EXPECT_FALSE(drawn_near(p, cx - 40, cy, background));

    // The main loop ages the echo; the dot turns to the contact's colour.
    radar_sweep_ms = 1000;
    gate.phase = 223;
    p = Display();
    EXPECT_TRUE(near(p, cx + 29, cy - 1, faded(colour, 223), 8)) << std::hex << at(p, cx + 29, cy);
    EXPECT_FALSE(close(faded(colour, 1), faded(colour, 223), 30)) << "the two differ";
}

TEST_F(LeftDisplayGl, TheRingLightsTheContactItReaches)
{
    fighter->sensor_mode = 2;
    gate.phase = 0;
    // rho = (cx - left) x (2000 - t) / 500 = 40 pixels.
    const int half = cx - 4;
    radar_sweep_ms = 2000 - 40 * 500 / half;
    const auto p = Display();
    EXPECT_EQ(gate.phase, 1) << "within the ring";
    const Color background = at(p, cx + 60, cy - 60);
    // The ring near 40 pixels (the fixed-point radius and the polyline
    // give a pixel or two less).
    EXPECT_TRUE(drawn_near(p, cx + 39, cy, background)) << "the ring at 40 pixels";
    EXPECT_TRUE(drawn_near(p, cx, cy - 39, background));
    EXPECT_TRUE(near(p, cx + 29, cy - 1, faded(radar_contacts[0].colour, 1), 8)) << "the lit contact";
    EXPECT_FALSE(drawn_near(p, cx + 50, cy, background));
}

}  // namespace
