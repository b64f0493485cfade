// The personnel scanner on the OpenGL device at 640 x 480 with the demo
// ship's crew and forty marines: the first column's headers, rows and
// orange rows frames, the marines going on in the second column under a
// repeated header, the exit button, and nothing drawn past the screen.
#include "tests/vxflight/view/flight_frame_gl_fixture.h"

#include "player_assets/assetclass.h"
#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "tests/support/testenv.h"
#include "vxflight/hud/hud.h"
#include "vxflight/menus/menu.h"
#include "vxflight/people/perscan.h"

namespace {

using namespace flightframe;

class PerscanGl : public FlightFrameGl {
protected:
    PerscanGl()
    {
        width = 640;
        height = 480;
    }
    void SetUp() override
    {
        FlightFrameGl::SetUp();
        palette_load(0);
        std::string assets;
        testenv::read_file(testenv::source_dir() + "/content/reslib1a/assets.ini.sealed", assets);
        asset_class_table.Parse(assets.c_str());
        asset_class_table.ResolveAll();
        saved_papi = papi;
        // The demo ship's class and crew without the game data (whose
        // loaders would log into the data folder the program tests copy).
        papi = new PlayerAssets;
        papi->asset_class_cache = asset_class_table.ClassAt(0);
        papi->asset_class_cache->crew[CREW_MARINE].count = 40;
        papi_create_crew(papi);
        // Nobody aboard but the crew, as a new game leaves it.
        for (int slot = PAPI_FIRST_GUEST; slot < PAPI_CREW_SLOTS; ++slot) papi->crew[slot]->Vacate();
        mouse_x = mouse_y = -1;
        mouse_buttons = 0;
        perscan_shown = 0;
        perscan_init_categories();
        OpenWindow();
        OpenDevice();
    }
    void TearDown() override
    {
        perscan_shown = 0;
        perscan_init_categories();
        mouse_x = mouse_y = mouse_buttons = 0;
        papi_delete(papi, 1);
        papi = saved_papi;
        asset_class_table.Clear();
        FlightFrameGl::TearDown();
    }
    std::vector<Color> Step()
    {
        std::vector<Color> p;
        renderer->BeginScene();
        g2d_clear_screen();
        hud_clip_full_screen();
        perscan_draw();
        renderer->EndScene();
        ReadBack(p);
        return p;
    }
    int count(const std::vector<Color>& p, int x0, int y0, int x1, int y1, Color c, int tolerance) const
    {
        int n = 0;
        for (int y = std::max(0, y0); y <= std::min(height - 1, y1); ++y)
            for (int x = std::max(0, x0); x <= std::min(width - 1, x1); ++x) n += close(at(p, x, y), c, tolerance);
        return n;
    }
    int lit(const std::vector<Color>& p, int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) n += at(p, x, y) != 0;
        return n;
    }
    static Color rgb(int i)
    {
        const uint8_t* e = palette_default + i * 3;
        return Color(e[0] * 4) << 16 | Color(e[1] * 4) << 8 | Color(e[2] * 4);
    }
    PlayerAssets* saved_papi = nullptr;
};

TEST_F(PerscanGl, TwoColumnsWithTheMarinesGoingOnUnderMore)
{
    perscan_toggle();
    std::vector<Color> p = Step();
    ASSERT_EQ(perscan.breaks, 1);
    const PerscanCategory& marines = perscan_categories[PERSCAN_MARINES];
    ASSERT_EQ(marines.areas, 2) << "the marines continue in the second column";
    const PerscanRect first = marines.area[0], second = marines.area[1];
    EXPECT_LT(first.right, 320);
    EXPECT_GE(second.left, 320);

    // The rows frames in orange, in both columns.
    const Color orange = 0xFFC000u;
    for (const PerscanRect& r : {first, second}) {
        // (A line on column 0 may land a pixel left, off the screen.)
        if (r.left > 0) {
            EXPECT_TRUE(near(p, r.left, (r.top + r.bottom) / 2, orange, 8)) << r.left;
        }
        EXPECT_TRUE(near(p, r.right, (r.top + r.bottom) / 2, orange, 8)) << r.right;
        EXPECT_TRUE(near(p, (r.left + r.right) / 2, r.bottom, orange, 8)) << r.bottom;
        // Row texts inside the frame.
        EXPECT_GT(lit(p, r.left + 2, r.top + 2, r.right - 2, r.bottom - 2), 200);
    }
    // The repeated header tops the second column, its text in colour 90.
    const PerscanRect& h = marines.header;
    EXPECT_EQ(h.left, 320);
    EXPECT_EQ(h.top, 0);
    EXPECT_GT(count(p, h.left + 2, h.top + 1, h.left + 150, h.bottom - 1, rgb(90), 40), 20);
    // The first column's headers too.
    const PerscanRect& officers = perscan_categories[PERSCAN_OFFICERS].header;
    EXPECT_EQ(officers.left, 0);
    EXPECT_GT(count(p, officers.left + 2, officers.top + 1, officers.left + 100, officers.bottom - 1, rgb(90), 40),
              20);
    // The exit button in the bottom line.
    EXPECT_GT(count(p, 1, 480 - 12, 60, 478, rgb(90), 40), 20);
    // Nothing beyond the second column's right edge but the frame.
    EXPECT_EQ(lit(p, 320 + 320 - 1, 0, 639, 479 - 14), 0);
}

}  // namespace
