// The HUD's own drawing on the OpenGL device at 640 x 480, from the demo
// icon sheet: gauge colours at their step columns, segment digits, the
// status icon row of a fighter, the mode buttons beside the displays, the
// command craft's launch boxes and the radar scope's contact dots. 2-D lines
// may land a pixel up and left of their ends on this device, so line pixels
// are looked for in the 3 x 3 around their place.
#include "tests/vxflight/view/flight_frame_gl_fixture.h"

#include "player_assets/assetclass.h"
#include "player_assets/papi.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/menu.h"
#include "vxflight/shell/worldframe.h"
#include "vxflight/world/alliance.h"

namespace {

using namespace flightframe;

class HudGl : public FlightFrameGl {
protected:
    HudGl()
    {
        width = 640;
        height = 480;
    }
    void SetUp() override
    {
        FlightFrameGl::SetUp();
        saved_bitmaps = archive_handles[2];
        archive_handles[2] = ResOpenArchive("RESLIB3.RES");   // the icon sheets
        ASSERT_GT(archive_handles[2], 0);
        palette_load(0, 0);
        def.flags |= 0x20;   // flight instruments
        for (uint8_t& on : fighter->display_toggles) on = 1;
        fighter->target = nullptr;
        fighter->autopilot = 0;
        fighter->dead = 0;
        fast_blink = 0;
        blink_750 = 0;
        OpenWindow();
        OpenDevice();
    }
    void TearDown() override
    {
        fast_blink = 0;
        FlightFrameGl::TearDown();
        archive_handles[2] = saved_bitmaps;
    }
    // Draws what the step queues on a black screen and reads it back.
    template <typename F>
    std::vector<Color> Draw(F step)
    {
        std::vector<Color> p;
        renderer->BeginScene();
        g2d_clear_screen();
        step();
        renderer->EndScene();
        ReadBack(p);
        return p;
    }
    Color at(const std::vector<Color>& p, int x, int y) const { return p[size_t(y) * width + x] & 0xFFFFFFu; }
    static bool close(Color a, Color b, int tolerance)
    {
        for (int shift : {0, 8, 16})
            if (std::abs(int(a >> shift & 255) - int(b >> shift & 255)) > tolerance) return false;
        return true;
    }
    bool near(const std::vector<Color>& p, int x, int y, Color c, int tolerance = 2) const
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (close(at(p, x + dx, y + dy), c, tolerance)) return true;
        return false;
    }
    // An ARGB word blended over black.
    static Color over_black(uint32_t argb)
    {
        const uint32_t a = argb >> 24;
        const auto ch = [&](int shift) { return Color((argb >> shift & 255) * a / 255) << shift; };
        return ch(16) | ch(8) | ch(0);
    }

    int saved_bitmaps = 0;
};

TEST_F(HudGl, GaugeStepsInBothSchemesAtTheirColumns)
{
    // Unshaded bars from x 100 towards 300: the tick of step k at 100 + trunc(1.99 k).
    for (int scheme : {0, 1})
        for (int level : {0, 50, 100}) {
            SCOPED_TRACE(scheme * 1000 + level);
            const auto p = Draw([&] { hud_bar_gauge(100, 60, 300, 50, level, level, scheme, 0, 0, nullptr, 0); });
            for (const auto& [k, x] : {std::pair{0, 100}, {50, 199}, {100, 299}}) {
                const Color expected = over_black(bar_colour_table[scheme][k / 5]);
                EXPECT_EQ(near(p, x, 55, expected), k <= level) << "step " << k;
            }
            EXPECT_EQ(at(p, 150, 40), 0u) << "nothing above the bar";
        }
    EXPECT_EQ(bar_colour_table[0][20], 0xE7E7E7FFu);
    EXPECT_EQ(bar_colour_table[1][0], 0xFFC01010u);
    EXPECT_EQ(bar_colour_table[1][10], 0xFFF0F010u);
    EXPECT_EQ(bar_colour_table[1][20], 0xFF25F010u);
}

TEST_F(HudGl, SegmentDigitsLitAndDim)
{
    const Color lit = 0xFFC000u, dim = 0x807010u;
    const auto p = Draw([] {
        hud_segment_char(100, 200, 20, 20, 4, '8');
        hud_segment_char(150, 200, 20, 20, 4, 'T');
        hud_segment_char(200, 200, 20, 20, 4, ' ');
    });
    // Top bar, upper-left bar, middle bar, lower-right bar of each cell.
    const int top[2] = {10, 2}, upper_left[2] = {2, 10}, middle[2] = {10, 20}, lower_right[2] = {18, 30};
    for (const int* s : {top, upper_left, middle, lower_right}) {
        EXPECT_TRUE(close(at(p, 100 + s[0], 200 + s[1]), lit, 2)) << "8 at " << s[0] << "," << s[1];
        EXPECT_TRUE(close(at(p, 200 + s[0], 200 + s[1]), dim, 2)) << "blank at " << s[0] << "," << s[1];
    }
    EXPECT_TRUE(close(at(p, 160, 202), lit, 2)) << "T's top";
    EXPECT_TRUE(close(at(p, 160, 212), lit, 2)) << "T's centre line";
    for (const int* s : {upper_left, lower_right}) EXPECT_EQ(at(p, 150 + s[0], 200 + s[1]), 0u) << "no dim pass for T";
    EXPECT_EQ(at(p, 160, 235), 0u) << "T's centre line is the upper half only";
}

TEST_F(HudGl, FighterIconRowAndItsAutopilotHotArea)
{
    const Color dark = 0x3F3FFFu, green = 0x3FFF3Fu;
    auto p = Draw([] {
        QuadBatch2D batch;
        hud_status_icons(&batch);
    });
    for (int x : {291, 319, 347}) EXPECT_TRUE(close(at(p, x, 332), dark, 3)) << x;
    EXPECT_EQ(at(p, 272, 332), 0u) << "the row starts at 278";
    EXPECT_EQ(at(p, 366, 332), 0u) << "and ends at 361";
    EXPECT_EQ(at(p, 291, 322), 0u) << "rows 326-338 only";
    const HotArea* table = menu_hot_area_table();
    ASSERT_NE(table, nullptr);
    const HotArea* a = table;
    while (a->kind != HOT_AREA_END && a->command != 50) ++a;
    EXPECT_EQ(a->left, 333);
    EXPECT_EQ(a->right, 362);
    fighter->autopilot = 1;
    fast_blink = 1;
    p = Draw([] {
        QuadBatch2D batch;
        hud_status_icons(&batch);
    });
    EXPECT_TRUE(close(at(p, 347, 332), green, 3)) << "the engaged autopilot, fast blink on";
}

TEST_F(HudGl, ModeButtonsOfTheSwitchedOnDisplays)
{
    const Color lit = 0xFFFF3Fu, dark = 0x3F3FFFu;
    const auto buttons = [&] {
        return Draw([] {
            QuadBatch2D batch;
            hud_mode_buttons(&batch);
        });
    };
    // An other craft: three radar buttons, radar mode 1 lit.
    fighter->kind_flags[KIND_FLAG_FIGHTER] = 0;
    fighter->kind_flags[KIND_FLAG_OTHER_CRAFT] = 1;
    fighter->radar_mode = 1;
    fighter->left_display = 2;
    fighter->right_display = 0;
    auto p = buttons();
    EXPECT_EQ(at(p, 208, 356), 0u) << "no space-targets button for an other craft";
    EXPECT_TRUE(close(at(p, 208, 369), dark, 3));
    EXPECT_TRUE(close(at(p, 208, 383), lit, 3));
    EXPECT_TRUE(close(at(p, 208, 397), dark, 3));
    EXPECT_TRUE(close(at(p, 204, 452), lit, 3)) << "left mode 2";
    EXPECT_EQ(at(p, 204, 466), 0u) << "the fourth left button is the command craft's";
    EXPECT_TRUE(close(at(p, 430, 372), lit, 3)) << "right mode 0 at 366-378";
    // A fighter in right modes 3-5: all five right buttons dark.
    fighter->kind_flags[KIND_FLAG_OTHER_CRAFT] = 0;
    fighter->kind_flags[KIND_FLAG_FIGHTER] = 1;
    for (uint8_t mode : {3, 4, 5}) {
        fighter->right_display = mode;
        p = buttons();
        EXPECT_TRUE(close(at(p, 208, 356), dark, 3)) << "a fighter has the space-targets button";
        for (int y : {372, 386, 400, 414, 428}) EXPECT_TRUE(close(at(p, 430, y), dark, 3)) << int(mode) << " " << y;
        EXPECT_EQ(at(p, 430, 442), 0u);
    }
    // A display switched off shows no buttons.
    fighter->display_toggles[1] = 0;
    p = buttons();
    EXPECT_EQ(at(p, 208, 383), 0u);
    EXPECT_TRUE(close(at(p, 204, 452), lit, 3));
}

TEST_F(HudGl, LaunchBoxesOfTheCommandCraft)
{
    fighter->kind_flags[KIND_FLAG_FIGHTER] = 0;
    fighter->kind_flags[KIND_FLAG_COMMAND_CRAFT] = 1;
    fighter->flags_5008 = 0x3;
    fighter->shields_max = 0;
    AssetClass cls;
    for (int i = 0; i < 16; ++i) cls.fighter_classes.push_back(&cls);
    for (int i = 0; i < 3; ++i) cls.shuttle_classes.push_back(&cls);
    // A bare asset object: loading the game data here would log its absence
    // into the data folder.
    PlayerAssets assets;
    assets.asset_class_cache = &cls;
    PlayerAssets* saved = papi;
    papi = &assets;
    const auto p = Draw([] { hud_craft_strip(); });
    papi = saved;
    // Any lit pixel inside a box's 9 x 9 pixels.
    const auto box_lit = [&](int left, int top) {
        for (int y = top + 1; y < top + 8; ++y)
            for (int x = left + 1; x < left + 8; ++x)
                if (at(p, x, y) != 0u) return true;
        return false;
    };
    for (int k = 0; k < 16; ++k) EXPECT_TRUE(box_lit(572 - 10 * k, 294)) << "fighter box " << k + 1;
    EXPECT_FALSE(box_lit(412, 294)) << "16 boxes end at x 422";
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(box_lit(572 - 10 * k, 276)) << "shuttle box " << k + 1;
    EXPECT_FALSE(box_lit(542, 276));
}

// The radar scope: the fighter's nose along +x, contacts ahead, square to
// the nose and behind, each dot where the scope projection puts it, in its
// contact colour; one within 10 units is not drawn.
class RadarGl : public HudGl {
protected:
    void SetUp() override
    {
        HudGl::SetUp();
        saved_table = object_def_table;
        saved_count = object_def_count;
        saved_info = object_def_info;
        defs[1].flags = 0x20;                 // craft
        infos[1].env_flags = 0x1000;          // in space
        object_def_table = defs;
        object_def_count = 2;
        object_def_info = infos;
        if (!radar_contacts) radar_contacts = new radar_contact[RADAR_CONTACT_MAX]();
        radar_contact_count = -1;
        radar_contact_region = nullptr;
        fighter->radar_mode = 2;
        fighter->radar_filter = 0x63FD;
        fighter->slot_index = SLOT_FIRST_FIGHTER;
        fighter->engines_running = 1;
        fighter->target = nullptr;
        fighter->target_lock = 0;
        fighter->sensor_mode = 0;
        fighter->ident_progress = INT32_MAX;
        // The view of the fighter's nose: rows its axes 1, 2 and 0.
        view.rotation = mat3f{{0, 1, 0, 0, 0, 1, 1, 0, 0}};
        vec3d_zero(&view.position);
    }
    void TearDown() override
    {
        for (dynamic& c : contacts) relation_list_free(&c);
        relation_list_free(fighter);
        space.objects = fighter;
        fighter->next = nullptr;
        radar_contact_count = -1;
        radar_contact_region = nullptr;
        object_def_table = saved_table;
        object_def_count = saved_count;
        object_def_info = saved_info;
        HudGl::TearDown();
    }
    void place(int i, vec3d p)
    {
        dynamic& c = contacts[i];
        c.flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
        c.presence = PRESENCE_IN_WORLD;
        c.region_ptr = &space;
        c.def_index = 1;
        c.def = &defs[1];
        c.radius = 2.0f;
        c.ident_progress = INT32_MAX;
        c.slot_index = -1;
        c.crew_index = -1;
        c.position = p;
        c.orientation.position = p;
        c.next = fighter->next;
        fighter->next = &c;
    }
    object_def defs[2] = {};
    object_def_info_rec infos[2] = {};
    dynamic contacts[4];
    xform3d view;
    object_def* saved_table = nullptr;
    int saved_count = 0;
    object_def_info_rec* saved_info = nullptr;
};

TEST_F(RadarGl, DotsLieWhereTheScopeProjectionPutsThem)
{
    const vec3d where[3] = {{1000, 0, 0}, {0, 1000, 0}, {-1000, 0, 0}};   // ahead, square, behind
    for (int i = 0; i < 3; ++i) place(i, where[i]);
    place(3, {5, 0, 0});   // within 10 units
    alliance_link(fighter, &contacts[0], true);
    ASSERT_TRUE(info_power_available(fighter, 4, 5));
    const auto p = Draw([&] {
        QuadBatch2D batch;
        radar_scope(&batch, 220, 419, 344, 477, &view);
    });
    // The scope's circle: the rectangle less 4 and 2 pixels a side.
    const int cx = (224 + 415) / 2, cy = (346 + 475) / 2, R = cy - 346 + 1;
    ASSERT_GE(radar_contact_count, 4);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        int x = 0, y = 0;
        const vec3d v = {where[i].y, where[i].z, where[i].x};
        ASSERT_TRUE(radar_project_scope(&v, &x, &y, R));
        const int index = contacts[i].radar_index;
        ASSERT_GE(index, 0);
        const Color expected = radar_palette_argb(radar_contacts[index].colour, 255) & 0xFFFFFFu;
        EXPECT_EQ(at(p, cx + x, cy - y), expected);
    }
    EXPECT_EQ(radar_contacts[contacts[0].radar_index].colour, 79) << "the hostile one";
    int x = 0, y = 0;
    const vec3d near = {0, 0, 5};
    EXPECT_FALSE(radar_project_scope(&near, &x, &y, R));
}

}  // namespace
