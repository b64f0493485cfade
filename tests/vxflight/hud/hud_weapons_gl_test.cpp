// The HUD's weapons elements on the OpenGL device at 640 x 480: the pointer,
// plus and double square of a target left of the HUD view, the range ring of
// a weapon with MAX R 55,000 m and its target mark at three o'clock, a
// searching seeker that stands still while a menu is open, and the target
// list panel with its arrows. 2-D lines may land a pixel up and left of
// their ends on this device, so line pixels are looked for in the 3 x 3
// around their place.
#include "tests/vxflight/view/flight_frame_gl_fixture.h"

#include "player_assets/papi.h"
#include "player_assets/papi_craft.h"
#include "player_assets/papi_damage.h"
#include "tests/vxflight/hud/straight_projection.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/menu.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/worldframe.h"

namespace {

using namespace flightframe;

// Item number placed in the fighter's loadout slot 2. The ring checks expect it to lead to
// definition 2, the STS_ANALOG.3D model with the 55,000 m range.
constexpr int ANALOG = 269;

class WeaponsGl : public FlightFrameGl {
protected:
    WeaponsGl()
    {
        width = 640;
        height = 480;
    }
    // The global tables are saved before they are replaced, and TearDown puts the same pointers
    // back. The item-to-definition cache is reset after the swap so that no answer from the
    // previous table is used.
    void SetUp() override
    {
        FlightFrameGl::SetUp();
        palette_load(0);
        saved_table = object_def_table;
        saved_count = object_def_count;
        saved_info = object_def_info;
        const char* models[3] = {"NOTHING.3D", "CRAFT.3D", "STS_ANALOG.3D"};
        // The models are string literals behind a non-const field, so nothing may write through
        // model_file during these tests.
        for (int i = 0; i < 3; ++i) infos[i].model_file = const_cast<char*>(models[i]);
        infos[1].env_flags = 0x1000;   // a space craft
        infos[2].env_flags = 0x1800;   // an air and space missile
        defs[2].min_range = 100.0f;
        defs[2].max_range = 55000.0f;
        object_def_table = defs;
        object_def_count = 3;
        object_def_info = infos;
        info_item_def_cache_reset();
        // The fighter's loadout is read from an asset object of the test's own.
        saved_papi = papi;
        // papi must point at the test's assets before the loadout is fetched, since the slots
        // filled below belong to that object.
        papi = &assets;
        int16_t* slots = papi_craft_loadout(PAPI_GROUP_FIGHTER, 0);
        std::fill(slots, slots + 10, int16_t(INFO_ITEM_NONE));
        slots[2] = ANALOG;
        fighter->slot_index = SLOT_FIRST_FIGHTER;
        fighter->target_entries = &entry;
        target_slot_clear(&entry);
        fighter->weapons_armed = 1;
        fighter->cockpit_mode[HUD_COLOUR_INDEX] = 3;   // palette 10
        fighter->radius = 2.0f;
        fighter->relations = nullptr;
        target.flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
        target.presence = PRESENCE_IN_WORLD;
        target.region_ptr = &space;
        target.def_index = 1;
        target.def = &defs[1];
        target.radius = 2.0f;
        target.slot_index = -1;
        target.crew_index = -1;
        target.ident_progress = INT32_MAX;
        projection.apply();
        // With an identity rotation and the view at the origin, world coordinates are view
        // coordinates, so screen places can be worked out by hand.
        view.rotation = mat3f{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
        vec3d_zero(&view.position);
        hud_view_rect = {190, 110, 450, 325};
        hud_centre_y = 220;
        fast_blink = 0;
        blink_750 = 0;
        // A fixed frame time makes the seeker's step predictable: 100 ms move search_alpha by
        // 6400, or 64 for a millisecond.
        frame_ms = 100;
        open_menu_count = 0;
        hud_last_marker_colour = 0;
        OpenWindow();
        OpenDevice();
        hud = palette(10);
    }
    // The fighter, the menu list and papi are globals that outlive this object, so their pointers
    // to its members are cleared or restored before the members go away. The cache is reset again
    // once the old table is back.
    void TearDown() override
    {
        fighter->target = nullptr;
        fighter->target_entries = nullptr;
        for (dynamic*& d : menu_priority_objects) d = nullptr;
        hud_target_info_timer = 0;
        open_menu_count = 0;
        hud_last_marker_colour = 0;
        papi = saved_papi;
        object_def_table = saved_table;
        object_def_count = saved_count;
        object_def_info = saved_info;
        info_item_def_cache_reset();
        FlightFrameGl::TearDown();
    }
    // Runs one drawing step in a scene of its own on a cleared screen and returns the pixels. Text
    // is flushed before the scene ends so that it is part of what is read back. The tests take a
    // pixel of 0 as untouched background.
    template <typename F>
    std::vector<Color> Draw(F step)
    {
        std::vector<Color> p;
        renderer->BeginScene();
        g2d_clear_screen();
        g2d_set_clip(0, 0, width - 1, height - 1);
        step();
        renderer->FlushText();
        renderer->EndScene();
        ReadBack(p);
        return p;
    }
    // Palette components are scaled by four to match the pixels read back, so 63 becomes 252. The
    // top byte stays 0.
    static Color palette(int index)
    {
        const uint8_t* c = &palette_working[index * 3];
        return Color(c[0] * 4) << 16 | Color(c[1] * 4) << 8 | Color(c[2] * 4);
    }

    object_def defs[3] = {};
    object_def_info_rec infos[3] = {};
    object_def* saved_table = nullptr;
    int saved_count = 0;
    object_def_info_rec* saved_info = nullptr;
    PlayerAssets assets;
    PlayerAssets* saved_papi = nullptr;
    target_entry entry;
    dynamic target;
    xform3d view;
    hudtest::StraightProjection projection;
    Color hud = 0;
};

TEST_F(WeaponsGl, TargetBoxLeftOfTheView)
{
    // The projection scales x by 320 and y by 240 about (320, 240): 320 - 320 * 1012.5 / 1200 is
    // 50, and 240 - 240 * 100 / 1200 is 220.
    target.position = {-1012.5, 100, 1200};   // (50, 220) on the screen
    fighter->target = &target;
    hud_last_marker_colour = 79;
    const Color marker = palette(79);
    const auto p = Draw([&] { hud_target_box(148, &view, 200, 128, 440, 311); });
    // (260, 164) is the midpoint of the pointer line.
    EXPECT_TRUE(near(p, 260, 164, marker)) << "the pointer from (200, 180) to (320, 148)";
    EXPECT_TRUE(near(p, 318, 148, hud)) << "the plus in the HUD colour";
    EXPECT_TRUE(near(p, 206, 220, marker)) << "the outer square about (212, 220)";
    EXPECT_TRUE(near(p, 212, 214, marker));
    EXPECT_TRUE(near(p, 207, 220, marker)) << "two pixels thick";
    EXPECT_EQ(at(p, 150, 220), 0u) << "nothing beyond the box rectangle";
    EXPECT_TRUE(near(p, 212, 220, marker)) << "the cross through its centre";
    // The cross runs diagonally, so at y 217 its arms are at x 209 and 215 and leave x 212 empty,
    // below the two-pixel top edge.
    EXPECT_EQ(at(p, 212, 217), 0u) << "the square is hollow beside the cross";
}

TEST_F(WeaponsGl, RingMarksAndASeekerThatAMenuHolds)
{
    // The distance shown is 27,504 less a radius of 2 for each craft. That is half the maximum
    // range, which puts the target a quarter turn round the dial and the maximum-range mark half a
    // turn round.
    target.position = {0, 0, 27504};   // 27,500 m after both radii
    fighter->target = &target;
    entry.selector = 2;
    entry.object = &target;
    const auto p = Draw([] { hud_weapon_ring(320, 220, 40, 0); });
    EXPECT_TRUE(near(p, 300, 220, hud)) << "the ring of radius 20 for 55,000 m";
    EXPECT_EQ(at(p, 290, 220), 0u);
    EXPECT_TRUE(close(at(p, 345, 220), hud, 2)) << "the filled target mark at three o'clock";
    EXPECT_TRUE(near(p, 320, 240, hud)) << "the maximum-range mark at six o'clock";
    EXPECT_TRUE(near(p, 384, 246, hud)) << "the seeker's diamond about (384, 252)";
    // The middle of the diamond's upper left edge, which runs from (384, 246) to (378, 252).
    EXPECT_TRUE(near(p, 381, 249, hud));
    EXPECT_EQ(at(p, 384, 252), 0u);
    EXPECT_EQ(entry.search_alpha, 6400);

    open_menu_count = 1;
    // Both angles go back to zero, whose place on the figure is (384, 252). Two draws follow, so a
    // seeker that still moved would have left that place by the second one.
    entry.search_alpha = entry.search_beta = 0;
    Draw([] { hud_weapon_ring(320, 220, 40, 0); });
    const auto held = Draw([] { hud_weapon_ring(320, 220, 40, 0); });
    EXPECT_EQ(entry.search_alpha, 0) << "a menu holds the search figure";
    EXPECT_TRUE(near(held, 384, 246, hud));
}

// One listed object gives a head row of 14 and a list row of 10, so the panel runs from y 15 to 39
// and y 42 is already background. The list row starts at 29 and its arrow sits 6 lower, at 35.
TEST_F(WeaponsGl, TargetListPanelWithItsArrows)
{
    target.position = {0, 0, 5000};
    fighter->target = &target;
    menu_priority_objects[0] = &target;
    hud_target_info_timer = 4000;
    const auto p = Draw([] { hud_target_text(); });
    EXPECT_NE(at(p, 4, 27), 0u) << "the panel's left edge at x 4";
    EXPECT_EQ(at(p, 2, 27), 0u);
    EXPECT_NE(at(p, 30, 16), 0u) << "its top at 15";
    EXPECT_EQ(at(p, 30, 12), 0u);
    EXPECT_EQ(at(p, 30, 42), 0u) << "two rows: 24 high";
    EXPECT_TRUE(near(p, 8, 35, palette(14), 8)) << "the arrow on the target's list row";
    hud_target_info_timer = 0;
    const auto none = Draw([] { hud_target_text(); });
    EXPECT_EQ(at(none, 4, 27), 0u) << "nothing once the timer has run out";
}

}  // namespace
