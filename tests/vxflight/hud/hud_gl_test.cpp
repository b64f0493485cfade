// The HUD's own drawing on the OpenGL device at 640 x 480, from the demo
// icon sheet: gauge colours at their step columns, segment digits, the
// status icon row of a fighter, the mode buttons beside the displays, the
// command craft's launch boxes and the radar scope's contact dots, target
// texts, range tags and malfunction text. 2-D lines
// may land a pixel up and left of their ends on this device, so line pixels
// are looked for in the 3 x 3 around their place.
#include "tests/vxflight/view/flight_frame_gl_fixture.h"
#include "tests/vxflight/hud/radar_table.h"

#include "player_assets/assetclass.h"
#include "player_assets/papi.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/menu.h"
#include "vxflight/shell/worldframe.h"
#include "vxflight/world/alliance.h"
#include "tests/player_assets/asset_fixture.h"
#include "tests/vxflight/hud/straight_projection.h"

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
        palette_load(0);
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
    hudtest::RadarTable radar_table_;   // freed with the fixture
    void SetUp() override
    {
        HudGl::SetUp();
        saved_table = object_def_table;
        saved_count = object_def_count;
        saved_info = object_def_info;
        defs[1].flags = 0x20;                 // craft
        infos[1].env_flags = 0x1000;          // in space
        defs[2].flags = 0x20 | 0x2;           // a site
        infos[2].env_flags = 0x1000;
        object_def_table = defs;
        object_def_count = 3;
        object_def_info = infos;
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
    // The scope in the centre display's design rectangle, its list rebuilt.
    std::vector<Color> Scope()
    {
        radar_contact_count = -1;
        return Draw([&] {
            QuadBatch2D batch;
            radar_scope(&batch, 220, 419, 344, 477, &view);
        });
    }
    object_def defs[3] = {};
    object_def_info_rec infos[3] = {};
    dynamic contacts[10];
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

// With the tracking flag only the target's dot is drawn; radar mode 3 (all
// categories) clears the flag each time the scope is drawn.
TEST_F(RadarGl, TrackingShowsOnlyTheTargetAndModeThreeClearsIt)
{
    const vec3d where[2] = {{1000, 0, 0}, {0, 1000, 0}};   // ahead, square to the right
    for (int i = 0; i < 2; ++i) place(i, where[i]);
    fighter->target = &contacts[0];
    fighter->target_lock = 1;
    const int cx = (224 + 415) / 2, cy = (346 + 475) / 2, R = cy - 346 + 1;
    const auto dot = [&](const std::vector<Color>& p, int i) {
        int x = 0, y = 0;
        const vec3d v = {where[i].y, where[i].z, where[i].x};
        EXPECT_TRUE(radar_project_scope(&v, &x, &y, R));
        const int index = contacts[i].radar_index;
        return index >= 0 && at(p, cx + x, cy - y) == (radar_palette_argb(radar_contacts[index].colour, 255) & 0xFFFFFFu);
    };
    auto p = Scope();
    EXPECT_TRUE(dot(p, 0)) << "the target";
    EXPECT_FALSE(dot(p, 1)) << "another contact while tracking";
    EXPECT_EQ(fighter->target_lock, 1);
    fighter->target_lock = 0;
    p = Scope();
    EXPECT_TRUE(dot(p, 1));
    fighter->target_lock = 1;
    fighter->radar_mode = 3;
    Scope();
    EXPECT_EQ(fighter->target_lock, 0) << "mode 3 clears the tracking flag";
}

// The contact marker: nothing for a point behind the eye or off the view's
// sides; a marker that would be over 200 pixels falls back to the smallest
// box (2 pixels), as does one of an object without a radius.
TEST_F(RadarGl, MarkerRejectsPointsOffTheViewAndFallsBackToTheSmallBox)
{
    hudtest::StraightProjection projection;
    projection.apply();
    hud_view_rect = {0, 0, 639, 479};
    place(0, {100, 0, 0});
    dynamic& d = contacts[0];
    const Color c = radar_palette_argb(79, 255) & 0xFFFFFFu;
    const auto marker = [&](vec3d point, float radius) {
        d.radius = radius;
        return Draw([&] { hud_draw_contact(&d, &fighter->position, &point, 79, 8, 1, 0, 0); });
    };
    const auto lit = [&](const std::vector<Color>& p) {
        int n = 0;
        for (Color k : p) n += (k & 0xFFFFFFu) != 0;
        return n;
    };
    struct Case {
        vec3d point;
        const char* what;
    } off[] = {{{0, 0, -100}, "behind"}, {{0, 0, 0}, "at the eye"}, {{150, 0, 100}, "right of the view"},
               {{0, -80, 100}, "below the view"}};
    for (const Case& k : off) EXPECT_EQ(lit(marker(k.point, 2.0f)), 0) << k.what;

    // 600 x radius / distance pixels: 30 for radius 5 at 100; 300 (over 200)
    // for radius 50 falls back to 2; radius 0 gives the least size, 2.
    auto p = marker({0, 0, 100}, 5.0f);
    EXPECT_TRUE(near(p, 320 + 30, 240, c, 0)) << "a box of 30 about the point";
    p = marker({0, 0, 100}, 50.0f);
    EXPECT_TRUE(near(p, 320 + 2, 240, c, 0)) << "over 200: the smallest box";
    EXPECT_FALSE(near(p, 320 + 30, 240, c, 0));
    p = marker({0, 0, 100}, 0.0f);
    EXPECT_TRUE(near(p, 320 + 2, 240, c, 0));
}

// The target's weapon markers with the weapons armed: for the gun of a
// shot weapon the corner brackets at the lead point, red (4) when the shot's
// life ends before the intercept, else green (2); for a beam weapon one
// marker at the centre ahead of the nose, red while the gap between the
// hulls is within the gun range, else green.
TEST_F(RadarGl, LeadAndBeamMarkersOfTheArmedCraft)
{
    hudtest::StraightProjection projection;
    projection.apply();
    hud_view_rect = {0, 0, 639, 479};
    // Definitions 2 and 3: a shot weapon of speed 500 and a beam weapon.
    object_def all[4] = {defs[0], defs[1], {}, {}};
    all[2].vmax = 500;
    all[3].flags = 0x20000;
    object_def_info_rec all_infos[4] = {infos[0], infos[1], {}, {}};
    object_def_table = all;
    object_def_info = all_infos;
    object_def_count = 4;
    object_def own = def;
    own.gun_tags.count = 2;
    own.gun_range = 2000;
    fighter->def = &own;
    gun_record guns[2] = {};
    guns[0].weapon_def = 2;
    guns[1].weapon_def = 3;
    fighter->guns = guns;
    fighter->weapons_armed = 1;
    place(0, {1000, -300, 0});
    dynamic& target = contacts[0];
    target.def = &all[1];
    target.velocity = {0, 100, 0};
    fighter->target = &target;

    // The intercept: t = |P - C| / sqrt(s^2 - |V|^2), the lead point P + V t.
    const double range = std::sqrt(1000.0 * 1000.0 + 300.0 * 300.0);
    const double t = range / std::sqrt(500.0 * 500.0 - 100.0 * 100.0);
    const double lx = 1000.0, ly = -300.0 + 100.0 * t;
    const int sx = 320 + int(320.0 * ly / lx), sy = 240;
    const int arm = 4;   // the brackets' corners lie 4 pixels out
    const Color red = radar_palette_argb(4, 255) & 0xFFFFFFu, green = radar_palette_argb(2, 255) & 0xFFFFFFu;
    struct Case {
        int life_ms, gun_range;
        Color lead, beam;
    } cases[] = {{1000, 2000, red, red}, {int(t * 1000.0) + 500, 500, green, green}};
    for (const Case& c : cases) {
        all[2].life_ms = c.life_ms;
        own.gun_range = c.gun_range;
        const auto p = Scope();
        EXPECT_TRUE(near(p, sx + arm, sy + arm, c.lead, 2)) << "lead at " << sx << " life " << c.life_ms;
        EXPECT_TRUE(near(p, sx - arm, sy - arm, c.lead, 2));
        EXPECT_TRUE(near(p, 320 + arm, 240 + arm, c.beam, 2)) << "beam, range " << c.gun_range;
    }
    // Weapons safe: the box alone.
    fighter->weapons_armed = 0;
    const auto p = Scope();
    EXPECT_FALSE(near(p, sx + arm, sy + arm, red, 2));
    EXPECT_FALSE(near(p, 320 + arm, 240 + arm, red, 2));
    fighter->guns = nullptr;
    fighter->def = &def;
    object_def_table = defs;
    object_def_info = infos;
    object_def_count = 3;
}

// The command ship's scope with one contact of each colour: a hostile one
// ahead (the target), a friendly one 90 degrees to the right, an unscanned
// one (42 %) straight behind, a wreck (a scene object) 45 degrees up and
// left, a disabled one below, a tractored one to the left and a designated
// one above; one within 10 units and a site are not drawn. The target's
// label tops the scope, its range and closure stand under it and its box
// in the view; range setting 3 gives the others their range tags in the
// view; with the reactor off the scope shows only "MALFUNCTION".
TEST_F(RadarGl, TheCommandShipsScopeColoursTargetTextsTagsAndMalfunction)
{
    hudtest::StraightProjection projection;
    projection.apply();
    for (uint8_t& k : fighter->kind_flags) k = 0;
    fighter->kind_flags[KIND_FLAG_COMMAND_CRAFT] = 1;
    fighter->slot_index = SLOT_COMMAND_CRAFT;
    fighter->reactor_running = 1;
    fighter->weapons_armed = 1;
    fighter->cockpit_mode[HUD_COLOUR_INDEX] = 3;   // palette 10
    target_entry entries[COMMAND_CRAFT_TARGET_ENTRIES];
    fighter->target_entries = entries;
    PlayerAssets assets;
    assets.asset_class_cache = &asset_fixture::fixed_power_class();
    assets.values[4] = 5;   // the radar's power
    PlayerAssets* saved_papi = papi;
    papi = &assets;
    defs[1].kind = 1;   // a class kind that takes range tags

    // 2,000 units away: range tags are for objects beyond 1,000.
    const double d = 2000.0, e = 2000.0 / std::sqrt(2.0);
    const vec3d where[8] = {{d, 0, 0}, {0, d, 0}, {-d, 0, 0}, {e, -e / std::sqrt(2.0), e / std::sqrt(2.0)},
                            {e, 0, -e}, {e, -e, 0}, {e, 0, e}, {5, 0, 0}};
    for (int i = 0; i < 8; ++i) place(i, where[i]);
    place(8, {e, e, 0});
    contacts[8].def_index = 2;   // the site, 45 degrees to the right
    contacts[8].def = &defs[2];
    dynamic& hostile = contacts[0];
    alliance_link(fighter, &hostile, true);
    // Castes 1 and 2 on friendly terms.
    fighter->caste = 1;
    contacts[1].caste = 2;
    const uint8_t saved_terms = caste_relation_table[1][2];
    caste_relation_table[1][2] = 2;
    contacts[2].ident_progress = 0x7FFFFF * 42 / 100;
    contacts[3].flags = OBJFLAG_HEADER;   // a scene object: no dynamic of its own
    contacts[3].dead = 1;
    contacts[4].dead = 1;                 // disabled
    fighter->tractor_target = &contacts[5];
    entries[3].object = &contacts[6];
    fighter->target = &hostile;
    hostile.velocity = {-50, 0, 0};       // closing at 50

    auto p = Scope();
    const int cx = (224 + 415) / 2, cy = (346 + 475) / 2, R = cy - 346 - 2 + 1;
    const int expected[7] = {79, 101, 9, 7, 8, 11, 14};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        int x = 0, y = 0;
        const vec3d v = {where[i].y, where[i].z, where[i].x};
        ASSERT_TRUE(radar_project_scope(&v, &x, &y, R));
        int colour = -1;
        for (int k = 0; k < radar_contact_count; ++k)
            if (radar_contacts[k].object == &contacts[i]) colour = radar_contacts[k].colour;
        EXPECT_EQ(colour, expected[i]);
        if (i == 0) continue;   // the target's dot blinks with the fast blink; drawn below
        EXPECT_EQ(at(p, cx + x, cy - y), radar_palette_argb(expected[i], 255) & 0xFFFFFFu);
    }
    EXPECT_EQ(hud_last_marker_colour, 79) << "the target's box in its colour";
    // The near one projects nowhere; the site is in the list but not drawn.
    int x = 0, y = 0;
    const vec3d close_by = {0, 0, 5}, site = {e, 0, e};
    EXPECT_FALSE(radar_project_scope(&close_by, &x, &y, R));
    ASSERT_TRUE(radar_project_scope(&site, &x, &y, R));
    ASSERT_GE(contacts[8].radar_index, 0);
    const int site_colour = radar_contacts[contacts[8].radar_index].colour;
    EXPECT_FALSE(near(p, cx + x, cy - y, radar_palette_argb(site_colour, 255) & 0xFFFFFFu, 0))
        << "no dot at the site's place";

    // The target's texts over the scope: its label centred at the top in the
    // HUD colour, "R ..." at the left in colour 79, "C 50" at the right in
    // the closure colour (the given 95, as it closes).
    const Color hud = radar_palette_argb(10, 255) & 0xFFFFFFu;
    const auto count = [&](const std::vector<Color>& q, int x0, int y0, int x1, int y1, Color c) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) n += close(at(q, x, y), c, 60);
        return n;
    };
    EXPECT_GT(count(p, 250, 347, 390, 357, hud), 50) << "the label";
    EXPECT_GT(count(p, 225, 356, 300, 370, radar_palette_argb(79, 255) & 0xFFFFFFu), 30) << "R in 79";
    EXPECT_GT(count(p, 340, 356, 414, 370, radar_palette_argb(95, 255) & 0xFFFFFFu), 30) << "C in 95";
    // The target's box in the view about its projected point, the centre.
    EXPECT_GT(count(p, 300, 220, 340, 260, radar_palette_argb(79, 255) & 0xFFFFFFu), 8) << "the box";

    // Range setting 3: the others get their range tags in the view; the one
    // up and left is ahead enough to stand on the screen.
    int tags_before = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 280; ++x) tags_before += at(p, x, y) != 0u;
    fighter->sensor_mode = 3;
    p = Scope();
    int tags = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 280; ++x) tags += at(p, x, y) != 0u;
    EXPECT_EQ(tags_before, 0);
    EXPECT_GT(tags, 50) << "the range tag of the one up and left";

    // Without power: "MALFUNCTION" on the background, no dot.
    fighter->reactor_running = 0;
    fighter->sensor_mode = 0;
    p = Scope();
    int red = 0, dots = 0;
    for (int y = 346; y <= 475; ++y)
        for (int x = 224; x <= 415; ++x) red += close(at(p, x, y), radar_palette_argb(4, 255) & 0xFFFFFFu, 60);
    for (int i = 1; i < 7; ++i) {
        const vec3d v = {where[i].y, where[i].z, where[i].x};
        radar_project_scope(&v, &x, &y, R);
        dots += at(p, cx + x, cy - y) == (radar_palette_argb(expected[i], 255) & 0xFFFFFFu);
    }
    EXPECT_GT(red, 100) << "MALFUNCTION";
    EXPECT_EQ(dots, 0);

    caste_relation_table[1][2] = saved_terms;
    fighter->target_entries = nullptr;
    fighter->tractor_target = nullptr;
    papi = saved_papi;
}

// Each draw sets the filter's category bits from the radar mode (other bits
// kept); the command craft has no modes above 3 and mode 3 drops tracking.
TEST_F(RadarGl, TheRadarModeSetsTheFilterCategoriesAndTheCommandCraftsModes)
{
    PlayerAssets assets;
    assets.asset_class_cache = &asset_fixture::fixed_power_class();
    assets.values[4] = 5;   // the radar's power
    PlayerAssets* saved_papi = papi;
    papi = &assets;
    struct Case {
        int mode;
        bool command;
        int mode_after;
        uint32_t categories;
        int lock_after;
    } cases[] = {
        {0, false, 0, 0x800, 1},  {1, false, 1, 0x400, 1},  {2, false, 2, 0x1000, 1},
        {3, false, 3, 0x1C00, 0}, {4, false, 4, 0x400, 1},  {5, false, 5, 0x400, 1},
        {3, true, 3, 0x1C00, 0},  {4, true, 2, 0x1000, 1},  {5, true, 2, 0x1000, 1},
        {2, true, 2, 0x1000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.command ? " command craft" : " fighter"));
        for (uint8_t& k : fighter->kind_flags) k = 0;
        fighter->kind_flags[c.command ? KIND_FLAG_COMMAND_CRAFT : KIND_FLAG_FIGHTER] = 1;
        fighter->slot_index = c.command ? SLOT_COMMAND_CRAFT : SLOT_FIRST_FIGHTER;
        fighter->reactor_running = 1;
        fighter->radar_mode = uint8_t(c.mode);
        fighter->radar_filter = 0x63FDu | 0x1C00u;
        fighter->target_lock = 1;
        ASSERT_TRUE(info_power_available(fighter, 4, 5));
        Scope();
        EXPECT_EQ(fighter->radar_mode, c.mode_after);
        EXPECT_EQ(fighter->radar_filter, (0x63FDu & ~0x1C00u) | c.categories);
        EXPECT_EQ(fighter->target_lock, c.lock_after);
    }
    papi = saved_papi;
}

// The background over black (alpha 0x80, or 0x40 when the centre display is
// not the active one) and the grid's colour by the range setting.
TEST_F(RadarGl, BackgroundAndGridColoursByDisplayAndRangeSetting)
{
    struct Case {
        int stepped, setting;
        Color background;
        int grid;
    } cases[] = {
        {0, 0, 0x0C0C32, 24}, {1, 0, 0x060619, 24}, {0, 1, 0x0C0C32, 24},
        {0, 2, 0x0C0C32, 1},  {0, 3, 0x0C0C32, 9},
    };
    const int cx = (224 + 415) / 2, cy = (346 + 475) / 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stepped " << c.stepped << " setting " << c.setting);
        fighter->display_stepped = uint8_t(c.stepped);
        fighter->sensor_mode = uint8_t(c.setting);
        const auto p = Scope();
        EXPECT_TRUE(close(at(p, 221, 345), c.background, 1)) << std::hex << at(p, 221, 345);
        // The axes within a pixel of the centre lines (the rasteriser's rounding).
        const Color grid = radar_palette_argb(c.grid, 255) & 0xFFFFFFu;
        const auto on_axis = [&](int x, int y, int dx, int dy) {
            for (int k = -1; k <= 1; ++k)
                if (at(p, x + k * dx, y + k * dy) == grid) return true;
            return false;
        };
        EXPECT_TRUE(on_axis(cx + 7, cy, 0, 1)) << "horizontal axis";
        EXPECT_TRUE(on_axis(cx, cy - 7, 1, 0)) << "vertical axis";
    }
}

}  // namespace

// --- the flight instruments and aim markers on the device ---------------------------

#include "engine/models/model_instance.h"
#include "engine/models/model_tag.h"
#include "vxflight/shell/input.h"
#include "tests/vxflight/dynamics/launch_world.h"
#include "tests/vxflight/hud/straight_projection.h"
#include "vxflight/hud/hud_instruments.h"

namespace {

class InstrumentsGl : public HudGl {
protected:
    void SetUp() override
    {
        HudGl::SetUp();
        region_clear(&ground);
        ground.kind = 1;
        fighter->cockpit_mode[HUD_COLOUR_INDEX] = 3;   // palette 10
        fighter->velocity = {100, 0, 0};
        fighter->orientation.rotation = mat3f{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
        fighter->weapons_armed = 0;
        fighter->special_aim_mode = 0;
        fighter->lookahead_clearance = -1.0f;
        fighter->throttle = 0;
        fighter->matched = nullptr;
        fighter->gun_level = 0;
        fighter->radius = 2.0f;
        hud_centre_y = 240;
        hud_view_rect = {190, 110, 450, 325};
        hud_steering_cue = 0.0f;
        hud_cue_voice_cooldown = 0;
        frame_ms = 100;
        projection.apply();
        const uint8_t* p = &palette_working[10 * 3];
        hud = Color(p[0] * 4) << 16 | Color(p[1] * 4) << 8 | Color(p[2] * 4);
        const uint8_t* r = &palette_working[4 * 3];
        red = Color(r[0] * 4) << 16 | Color(r[1] * 4) << 8 | Color(r[2] * 4);
    }
    void TearDown() override
    {
        delete fighter->model;
        fighter->model = nullptr;
        for (turret_mount& m : fighter->turret_mounts) m = turret_mount{};
        fighter->turret_table_built = 0;
        fighter->region_ptr = &space;
        fighter->target = nullptr;
        hud_steering_cue = 0.0f;
        HudGl::TearDown();
    }
    template <typename F>
    std::vector<Color> Instrument(F step)
    {
        return Draw([&] {
            g2d_set_clip(0, 0, width - 1, height - 1);
            step();
            renderer->FlushText();
        });
    }
    int lit_in(const std::vector<Color>& p, int left, int top, int right, int bottom) const
    {
        int n = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) n += at(p, x, y) != 0u;
        return n;
    }

    region ground{};
    Color hud = 0, red = 0;
    hudtest::StraightProjection projection;
};

TEST_F(InstrumentsGl, FullAltitudeTapeAtTwelveThousandFeet)
{
    fighter->region_ptr = &ground;
    fighter->velocity = {};
    fighter->position = {0, 0, 12345.5 * 0.3048};
    const auto p = Instrument([] { hud_altitude_tape(320, 240, 80, 0); });
    // Marks on the tape column 348 every 4 rows from the label's row 249
    // (2,345 x 4 / 1000 below the readout's 240); nothing between them.
    for (int row = 249 - 4 * 20; row <= 289; row += 4) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(near(p, 347, row, hud));
        EXPECT_FALSE(close(at(p, 346, row + 2), hud, 2));
    }
    EXPECT_GT(lit_in(p, 330, 245, 343, 253), 3) << "the label 1 beside its mark";
    EXPECT_GT(lit_in(p, 300, 234, 340, 246), 10) << "the readout in its box";
    EXPECT_TRUE(near(p, 350, 240 + 49 + 4, hud)) << "the ground 49 rows down";
}

TEST_F(InstrumentsGl, ReversingSpeedBlinks)
{
    fighter->velocity = {-120.5, 0, 0};
    blink_750 = 0;
    auto p = Instrument([] { hud_speed_tape(200, 219, 80, 0); });
    EXPECT_GT(lit_in(p, 186, 212, 214, 226), 10) << "120 shown";
    blink_750 = 1;
    p = Instrument([] { hud_speed_tape(200, 219, 80, 0); });
    EXPECT_EQ(lit_in(p, 186, 212, 214, 226), 0) << "and blinked off";
}

TEST_F(InstrumentsGl, SteeringCueChevronsAndTheirVoice)
{
    const auto cue = [&](float value, int blink) {
        fast_blink = blink;
        hud_set_steering_cue(value);
        return Instrument([] { hud_pitch_ladder(241, 140, 402, 317); });
    };
    // 80: chevrons 10 pixels out; a point of the lower right one.
    auto p = cue(80, 0);
    EXPECT_TRUE(near(p, 320 + 15, 240 + 5, hud));
    EXPECT_TRUE(near(p, 320 - 15, 240 - 5, hud));
    // 101: only on blink frames, from the centre.
    p = cue(101, 0);
    EXPECT_FALSE(near(p, 320 + 5, 240 + 5, hud));
    p = cue(101, 1);
    EXPECT_TRUE(near(p, 320 + 5, 240 + 5, hud));
    EXPECT_EQ(hud_cue_voice_cooldown, 0);
    // 102: the large chevrons and the voice, then 500 ms of quiet.
    p = cue(102, 1);
    EXPECT_TRUE(near(p, 320 + 12, 240 + 13, hud));
    EXPECT_EQ(hud_cue_voice_cooldown, 500);
    cue(102, 1);
    EXPECT_EQ(hud_cue_voice_cooldown, 400);
}

TEST_F(InstrumentsGl, ApproachBoxBlinksWhenAllFourHold)
{
    fighter->region_ptr = &ground;
    fighter->position = {};
    object_def target_def{};
    target_def.kind = 2;
    target_def.ceiling = 500.0f;
    target_def.min_range = 3000.0f;
    dynamic target;
    target.flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
    target.presence = PRESENCE_IN_WORLD;
    target.def = &target_def;
    target.position = {2000, 0, -100};
    target.radius = 10.0f;
    target.model = nullptr;
    fighter->target = &target;
    fighter->sensor_mode = 2;
    blink_750 = 0;
    auto p = Instrument([] { hud_approach_indicator(190, 140, 12, 6); });
    EXPECT_TRUE(near(p, 190, 140 - 12, hud)) << "the box's top edge";
    blink_750 = 1;
    p = Instrument([] { hud_approach_indicator(190, 140, 12, 6); });
    EXPECT_EQ(lit_in(p, 170, 120, 210, 160), 0);
}

TEST_F(InstrumentsGl, TargetStraightBehindIsPinnedAtTheBandEndAndBlinks)
{
    dynamic target;
    target.flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
    target.position = {-5000, 0, 0};
    target.model = nullptr;
    fighter->target = &target;
    blink_750 = 0;
    auto p = Instrument([] { hud_heading_tape(320, 123, 100, 0); });
    EXPECT_TRUE(near(p, 420 - 2, 123 + 9 + 5 + 2, hud)) << "the caret at the right end";
    blink_750 = 1;
    p = Instrument([] { hud_heading_tape(320, 123, 100, 0); });
    EXPECT_EQ(lit_in(p, 410, 135, 430, 145), 0);
}

TEST_F(InstrumentsGl, UnchargedGunCrossIsRed)
{
    fighter->model = new ModelInstance;
    ModelInstance* turret = new ModelInstance;
    turret->name = "turret_0";
    ModelInstance* gun = new ModelInstance;
    gun->name = "gun_0";
    launch_world::add_tag(gun, TAGTYPE_GUN, {1, 0, 0}, {5, 0, 0});
    turret->AppendChild(gun);
    fighter->model->AppendChild(turret);
    fighter->turret_table_built = 0;
    fighter->gun_seat[0] = fighter->gun_seat[1] = 0;
    xform3d view;
    view.rotation = mat3f{{0, 1, 0, 0, 0, 1, 1, 0, 0}};
    const auto p = Instrument([&] { hud_gun_markers(&view); });
    EXPECT_TRUE(near(p, 320 - 8, 240, red)) << "the left arm";
    EXPECT_TRUE(near(p, 320, 240 + 8, red)) << "the lower arm";
    EXPECT_EQ(at(p, 320, 240), 0u) << "open in the middle";
}

TEST_F(InstrumentsGl, GunAimReticleShowsTheOrdnanceState)
{
    fighter->special_aim_mode = 1;
    xform3d_set_identity(&fighter->special_orientation);
    // The reticle straight ahead: its ring, 28 of 64 texels out, lands 14
    // pixels left of the centre on the 33-pixel square.
    const auto ring_colour = [&](int cheats) {
        opt_cheats = cheats;   // the readied ordnance with cheats on
        const auto p = Instrument([] { hud_pitch_ladder(241, 140, 402, 317); });
        // The first lit pixel from the square's left edge along the row
        // above the centre (the centre row holds the cross's arm).
        for (int x = 320 - 16; x <= 320 - 10; ++x)
            if (at(p, x, 240 - 4) != 0u) return at(p, x, 240 - 4);
        return Color(0);
    };
    const Color plain = ring_colour(0), readied = ring_colour(1);
    opt_cheats = 0;
    ASSERT_NE(plain, 0u);
    ASSERT_NE(readied, 0u);
    EXPECT_GT(plain >> 8 & 255, plain >> 16 & 255) << "green: columns 0-63";
    EXPECT_GT(readied >> 16 & 255, readied >> 8 & 255) << "amber: columns 64-127";
}

TEST_F(InstrumentsGl, MouseSteeringArrowGrowsAPixelPer64)
{
    const auto saved_kind = controller_state.kind;
    controller_state.kind = CONTROLLER_MOUSE;
    turret_control_mode = 1;
    // Lit rows of the arrow below the ring (row 252) in the centre column.
    const auto arrow_rows = [&](int distance) {
        mouse_x = 320;
        mouse_y = 240 + distance;
        const auto p = Instrument([] { hud_mouse_steering_marker(); });
        return lit_in(p, 320, 253, 320, 270);
    };
    const int near64 = arrow_rows(64), near128 = arrow_rows(128);
    EXPECT_GT(near64, 2);
    EXPECT_EQ(near128 - near64, 1);
    turret_control_mode = 0;
    controller_state.kind = saved_kind;
    mouse_x = mouse_y = 0;
}

}  // namespace
