// The tactical map's command bar, information block, target panel and
// tracking list: which bar buttons are active on which terms, what the
// collapsed bar and the pages show, the launch countdown, the transporter
// counters, the cursor read-out's two forms, the panel's place and its empty
// state, and the rows of the hover list with its end after 26 objects.
#include "tests/vxflight/menus/tacops_fixture.h"

#include <string>
#include <vector>

#include "player_assets/gamedata.h"
#include "player_assets/papi.h"
#include "terrain/pte2.h"
#include "vxflight/hud/hud.h"
#include "vxflight/menus/menu.h"
#include "vxflight/sound/vxsound.h"
#include "vxflight/view/g2d.h"

namespace {

using namespace tacopstest;

// Builds on the tactical map fixture: career 0, an empty voice queue and a clip rectangle covering
// the 640 x 480 screen. The helpers draw the bar into the text recorder and read back what was
// written and in which colour. Several later fixtures derive from this class and rely on the same
// starting state.
class TacopsBar : public Tacops {
protected:
    void SetUp() override
    {
        // The base set-up goes first because papi is used right after it. In TearDown the order is
        // reversed, so papi->career is restored before the base takes its state down.
        Tacops::SetUp();
        saved_career = papi->career;
        papi->career = 0;
        saved_sound = sound_fx_on;
        sound_voice_queue_free();
        g2d_set_clip(0, 0, 639, 479);
    }
    void TearDown() override
    {
        sound_voice_queue_free();
        sound_fx_on = saved_sound;
        papi->career = saved_career;
        opt_cheats = 0;
        // Tests point this at planets of their own, one of them a member of a derived fixture, so
        // it must be cleared before that fixture is destroyed.
        pte2CurrentPlanet = nullptr;
        menu_close_all();
        Tacops::TearDown();
    }

    // The texts the bar drew, in order (shadows left out).
    std::vector<std::string> bar_texts()
    {
        // Clearing first limits the result to this one draw. The recorder keeps the draw
        // afterwards, so colour_of reads the state of the latest bar_texts call; tests that change
        // a setting must call bar_texts again before they ask for colours.
        recorder.drawn.clear();
        tacops_second_bar();
        std::vector<std::string> out;
        for (const auto& t : recorder.drawn)
            if (t.colour != 0xFF000000u) out.push_back(t.text);
        return out;
    }
    static uint32_t palette_colour(int index) { return hud_palette_argb(index, 0xFF); }
    // The colour of a drawn text, 0 when it was not drawn.
    uint32_t colour_of(const std::string& text) const
    {
        // The extra comparison lets only a whole-text match count, whatever find accepts. The 0
        // for a missing text cannot be mistaken for a palette colour, as those are made with alpha
        // 0xFF.
        const hudtest::TextRecorder::Text* t = recorder.find(text);
        return t && t->text == text ? t->colour : 0;
    }

    int16_t saved_career = 0;
    bool saved_sound = false;
};

bool contains(const std::vector<std::string>& v, const std::string& s)
{
    // Whole strings are compared, so looking for "1" is not satisfied by "0 / 1500".
    for (const std::string& x : v)
        if (x == s) return true;
    return false;
}

// --- the buttons ---------------------------------------------------------------------------

TEST_F(TacopsBar, ButtonAvailabilityFollowsCareerShipAndCheats)
{
    craft_slot& ship = craft_slots[SLOT_COMMAND_CRAFT];
    struct Case {
        int career;
        bool ship_present;
        int cheats;
        int id;
        // Rows for one button differ in as few conditions as possible. TRANSPORTER (12) is
        // available with career 0 and the ship, is lost when the ship goes, and comes back in
        // career 1 through the cheat flag alone.
        bool want;
    } cases[] = {
        {0, true, 0, 1, true},    {1, false, 0, 1, true},   // MENU always
        {1, true, 0, 4, true},    {1, true, 0, 6, true},    // HOLD, COMMLINK always
        {0, true, 0, 5, true},    {1, true, 0, 5, false},   // the computer screens need career 0
        {1, true, 0, 7, false},   {1, true, 0, 8, false},   {1, true, 0, 9, false},
        {0, true, 0, 13, true},   {1, true, 0, 13, false},  // OTS
        {0, true, 0, 12, true},   {0, false, 0, 12, false}, // TRANSPORTER: career 0 and the ship,
        {1, true, 1, 12, true},                             // or the cheat flag
        {0, true, 0, 17, true},   {0, false, 0, 17, false}, {1, true, 0, 17, false},   // craft selection
        {0, true, 1, 29, false},  {0, true, 1, 32, false},  {0, true, 1, 33, false},   // the transporter: never
        {0, true, 0, 30, true},   {1, false, 0, 31, true},  // its counters always
        {1, false, 0, 34, true},  {1, false, 0, 156, true}, // above 33 always
    };
    for (const Case& c : cases) {
        papi->career = int16_t(c.career);
        // A launch_state of 0 stands for an absent command ship.
        ship.launch_state = c.ship_present ? LAUNCH_IN_WORLD : 0;
        opt_cheats = c.cheats;
        EXPECT_EQ(tacops_button_available(c.id), c.want)
            << "button " << c.id << " career " << c.career << " ship " << c.ship_present << " cheats " << c.cheats;
    }
    // The last row leaves the ship absent, so it is put back into the world here.
    ship.launch_state = LAUNCH_IN_WORLD;
}

TEST_F(TacopsBar, WaypointButtonsFollowTheSetOfTheSelectedCraft)
{
    tacops_selected_craft = 0;
    // Gives one digit per button in the order asked, so a failed comparison shows at once which
    // button differs.
    const auto available = [](std::initializer_list<int> ids) {
        std::string s;
        for (int id : ids) s += tacops_button_available(id) ? '1' : '0';
        return s;
    };
    // 20 number, 21 ADD, 22 DEL, 23 SETPOS, 24 TARGET, 25 action.
    EXPECT_EQ(available({20, 21, 22, 23, 24, 25}), "010000") << "an empty set: only ADD";
    ASSERT_EQ(waypoint_insert(0), 0);
    // The fifth digit is TARGET: it stays 0 because the new waypoint's action needs no object.
    EXPECT_EQ(available({20, 21, 22, 23, 24, 25}), "111101") << "Proceed needs no object";
    // With an action on an object the last two digits swap: TARGET becomes available and the
    // action button does not.
    waypoint_table[0].action[0] = 203;
    EXPECT_EQ(available({20, 21, 22, 23, 24, 25}), "111011") << "an action on an object";
    // Starts at 1 because the set already holds one waypoint; the loop fills it to its limit,
    // where ADD goes off.
    for (int i = 1; i < WAYPOINTS_PER_SET; ++i) waypoint_insert(0);
    ASSERT_EQ(waypoint_count(0), WAYPOINTS_PER_SET);
    EXPECT_FALSE(tacops_button_available(21)) << "no ninth waypoint";
    // The set is still full, so the zeros come from the scale level alone: at level 1 it overrides
    // what the waypoints would allow.
    tacops_scale_level = 1;
    EXPECT_EQ(available({20, 21, 22, 23, 24, 25}), "000000") << "nothing is edited on the whole planet";
}

TEST_F(TacopsBar, WithoutTheShipTheSelectionFollowsThePlayersCraft)
{
    craft_slot& fighter = craft_slots[3];
    fighter.kind_flags[KIND_FLAG_FIGHTER] = 1;
    player_object = &fighter;
    tacops_selected_craft = 0;
    papi->career = 2;
    // Called for its side effect, so the result is ignored: asking about a button also corrects
    // tacops_selected_craft. In career 2 the selection moves from 0 to 3, the slot the player sits
    // in.
    tacops_button_available(20);
    EXPECT_EQ(tacops_selected_craft, 3);
    papi->career = 0;
    // The player still sits in slot 3, so a selection that stays at 17 shows that career 0
    // switches the correction off.
    tacops_selected_craft = 17;
    tacops_button_available(20);
    EXPECT_EQ(tacops_selected_craft, 17) << "the commander picks any craft";
}

TEST_F(TacopsBar, TheSurfaceWeaponButtonsNeedAWeaponAndNoneInFlight)
{
    viewed_region = &surface;
    EXPECT_TRUE(tacops_button_available(26));
    tacops_weapon_slot = -1;
    EXPECT_FALSE(tacops_button_available(27)) << "no weapon chosen";
    tacops_weapon_slot = 3;
    EXPECT_TRUE(tacops_button_available(27));
    EXPECT_FALSE(tacops_button_available(28)) << "no target point armed";
    // The value 2 marks an armed target point. It stays set for the rest of the test, so the
    // refusals further down come from the weapon in flight.
    tacops_weapon_target_set = 2;
    EXPECT_TRUE(tacops_button_available(28));
    dynamic* missile = add(surface, DEF_MISSILE);
    tacops_weapon_in_flight = missile;
    EXPECT_FALSE(tacops_button_available(27));
    EXPECT_FALSE(tacops_button_available(28));
    // Forgetting the object clears the in-flight pointer, and with the point still armed button 28
    // is available again at once.
    tacops_forget_object(missile);
    EXPECT_EQ(tacops_weapon_in_flight, nullptr) << "a removed weapon is no longer in flight";
    EXPECT_TRUE(tacops_button_available(28));
    viewed_region = &space;
    EXPECT_FALSE(tacops_button_available(26)) << "only over a planet surface";
}

// --- the bar pages ---------------------------------------------------------------------------

TEST_F(TacopsBar, ACollapsedBarShowsOnlyMenuAndThePanelMovesLeft)
{
    tacops_bar_page = 0;
    EXPECT_EQ(bar_texts(), std::vector<std::string>{"MENU"});
    int left, right, top, bottom;
    // The panel keeps its width of 194 in both states (195 - 1 and 257 - 63) and only shifts by
    // 62, to make room for the expanded column.
    tacops_target_panel_rect(&left, &right, &top, &bottom);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 195);
    EXPECT_EQ(top, 340);
    EXPECT_EQ(bottom, 463);

    tacops_bar_page = 1;
    const std::vector<std::string> page1 = bar_texts();
    for (const char* label : {"MENU", "VIDEO", "TACOPS_GRID", "TACOPS_HOLD", "PERSCAN", "COMMLINK", "NAVITRON",
                              "LOGISTIX", "TACTICAL", "TACOPS_BRIDGE", "WAYPOINT", "TRANSPORTER", "OTS"})
        EXPECT_TRUE(contains(page1, label)) << label;
    // ADD belongs to the waypoint page, so its absence shows that page 1 does not draw the other
    // pages' buttons.
    EXPECT_FALSE(contains(page1, "ADD"));
    tacops_target_panel_rect(&left, &right, &top, &bottom);
    EXPECT_EQ(left, 63);
    EXPECT_EQ(right, 257);
}

TEST_F(TacopsBar, TheWaypointPageNamesTheCraftItsWaypointAndItsAction)
{
    tacops_bar_page = 2;
    tacops_selected_craft = 0;
    std::vector<std::string> texts = bar_texts();
    EXPECT_TRUE(contains(texts, "CC"));
    EXPECT_TRUE(contains(texts, "NONE")) << "the command craft flies no profile and has no waypoint";
    EXPECT_TRUE(contains(texts, "ADD"));
    // Colour 90 marks an available button and 79 an unavailable one. DEL changes from 79 to 90 as
    // soon as the set has a waypoint.
    EXPECT_EQ(colour_of("ADD"), palette_colour(90));
    EXPECT_EQ(colour_of("DEL"), palette_colour(79)) << "nothing to delete";
    waypoint_insert(0);
    texts = bar_texts();
    EXPECT_TRUE(contains(texts, "1"));
    EXPECT_EQ(colour_of("DEL"), palette_colour(90));
}

TEST_F(TacopsBar, SwitchButtonsShowTheirState)
{
    tacops_bar_page = 1;
    // VIDEO and TACOPS_GRID take their state from these two filter bits, TACOPS_HOLD from
    // pause_count. Colour 83 is off and 90 is on.
    tacops_filter &= ~(TACOPS_TARGET_CAMERA | TACOPS_GRIDLINES);
    pause_count = 0;
    bar_texts();
    EXPECT_EQ(colour_of("VIDEO"), palette_colour(83));
    EXPECT_EQ(colour_of("TACOPS_GRID"), palette_colour(83));
    EXPECT_EQ(colour_of("TACOPS_HOLD"), palette_colour(83));
    tacops_filter |= TACOPS_TARGET_CAMERA | TACOPS_GRIDLINES;
    pause_count = 1;
    // Draws the bar again for its colours; the returned texts are not needed.
    bar_texts();
    EXPECT_EQ(colour_of("VIDEO"), palette_colour(90));
    EXPECT_EQ(colour_of("TACOPS_GRID"), palette_colour(90));
    EXPECT_EQ(colour_of("TACOPS_HOLD"), palette_colour(90));
    papi->career = 3;
    bar_texts();
    // Both buttons are unavailable outside career 0, yet they use different colours: PERSCAN takes
    // the 83 of a switch that is off, OTS the 79 of the other buttons.
    EXPECT_EQ(colour_of("PERSCAN"), palette_colour(83)) << "the screens grey out as 83";
    EXPECT_EQ(colour_of("OTS"), palette_colour(79));
}

TEST_F(TacopsBar, TransporterCountersReadDashesWithoutTheShip)
{
    tacops_bar_page = 3;
    std::vector<std::string> texts = bar_texts();
    EXPECT_TRUE(contains(texts, "0"));
    EXPECT_TRUE(contains(texts, "0 / 1500"));
    EXPECT_EQ(colour_of("SETPOS"), palette_colour(79)) << "the transporter is never ready";
    EXPECT_EQ(colour_of("TACOPS_DEPLOY"), palette_colour(79));
    EXPECT_EQ(colour_of("TACOPS_EVAC"), palette_colour(79));

    // Two people stand in the same place, but the counter must read 1, because only the one with
    // 841 counts.
    crew(40, 5, 841);
    crew(41, 5, 100);   // standing there on another duty
    papi->transporter_store[12] = 3;
    texts = bar_texts();
    EXPECT_TRUE(contains(texts, "1"));
    // The left number is a size, not a count of items: three items of kind 12 take three times
    // that kind's unit size out of 1500.
    EXPECT_TRUE(contains(texts, std::to_string(3 * item_kind_unit_size(12)) + " / 1500"));
    papi->transporter_store[12] = 0;

    // Each pass breaks one condition: career 1 with the ship present, then career 0 with the ship
    // gone. Either one alone turns both counters into dashes.
    for (int career : {1, 0}) {
        papi->career = int16_t(career);
        craft_slots[SLOT_COMMAND_CRAFT].launch_state = career == 0 ? 0 : LAUNCH_IN_WORLD;
        texts = bar_texts();
        int dashes = 0;
        for (const std::string& t : texts) dashes += t == "---";
        EXPECT_EQ(dashes, 2) << "career " << career;
    }
    craft_slots[SLOT_COMMAND_CRAFT].launch_state = LAUNCH_IN_WORLD;
}

TEST_F(TacopsBar, APressOnABarButtonIsTheBarsWhenTheKeysReadItFirst)
{
    // The key pass reads the mouse before the next frame's bar: the map must
    // leave a press on a button to the hot-area pass.
    tacops_bar_page = 0;
    const float distance = tacops_view_distance;
    // An idle frame, a press held for two frames, then the release. Within a frame tacops_key runs
    // before tacops_command_bar, the order in which the map could take the press for itself. The
    // page must end at 1, so the held press counts once.
    for (int buttons : {0, 1, 1, 0, 0}) {
        mouse_x = 30;
        mouse_y = 470;
        mouse_buttons = buttons;
        tacops_key(0, 0);
        tacops_command_bar(16);
    }
    EXPECT_EQ(tacops_bar_page, 1);
    EXPECT_EQ(tacops_view_distance, distance) << "the press neither zoomed nor panned the map";
    EXPECT_FALSE(tacops_mouse.pan_active);
}

// --- the launch countdown --------------------------------------------------------------------

TEST_F(TacopsBar, TheCountdownArmsTheLaunchOnlyOutsideTheTargetMode)
{
    sound_fx_on = true;
    struct Case {
        int32_t countdown, mode, frame;
        int32_t want_set;
        const char* label;
        int voices;
    } cases[] = {
        {1500, TACOPS_MOUSE_NORMAL, 20, 1, "001.48", 0},             // still counting
        {10, TACOPS_MOUSE_WEAPON_TARGET, 20, 1, "000.00", 0},        // run out while the point is chosen
        {10, TACOPS_MOUSE_NORMAL, 20, 2, "TACOPS_LAUNCH", 1},        // run out: armed and announced
        {0, TACOPS_MOUSE_NORMAL, 20, 2, "TACOPS_LAUNCH", 1},
    };
    for (const Case& c : cases) {
        // Emptied for each row, so that an announcement from the row before is not counted again.
        sound_voice_queue_free();
        tacops_weapon_target_set = 1;
        tacops_launch_countdown = c.countdown;
        tacops_mouse_mode = c.mode;
        tacops_wait_release = 1;   // the map keeps a click to itself
        tacops_command_bar(c.frame);
        EXPECT_EQ(tacops_weapon_target_set, c.want_set) << c.countdown << " in mode " << c.mode;
        EXPECT_STREQ(tacops_launch_label(), c.label);
        EXPECT_EQ(sound_voice_queue_length(), c.voices);
    }
    tacops_mouse_mode = TACOPS_MOUSE_NORMAL;
    tacops_weapon_target_set = 0;
}

// --- the information block -----------------------------------------------------------------

class TacopsReadout : public TacopsBar {
protected:
    void SetUp() override
    {
        TacopsBar::SetUp();
        planet.size = 4;   // half = 409,600
        zone.xCell = 1;
        zone.zCell = 2;
        planet.zones = &zone;
        pte2CurrentPlanet = &planet;
        viewed_region = &surface;
        player_object->region_ptr = &surface;
    }
    void TearDown() override
    {
        // The player goes back to space before the base fixture is taken down.
        player_object->region_ptr = &space;
        TacopsBar::TearDown();
    }
    // The first line of the block: the cursor read-out at y 456.
    std::string readout()
    {
        recorder.drawn.clear();
        tacops_wait_release = 1;
        tacops_command_bar(16);
        for (const auto& t : recorder.drawn)
            if (t.y == 456 && t.x == 632 && t.colour != 0xFF000000u) return t.text;
        return "<none>";
    }
    Pte2Planet planet;
    Pte2Mzone zone;
};

TEST_F(TacopsReadout, CursorReadOutInTheZoneCellOrByTheCompass)
{
    struct Case {
        int level;
        bool locked;
        vec3d cursor;
        const char* want;
    } cases[] = {
        {2, false, {-123456.0, 45678.0, 0.0}, "00000123 HUD_L_SOUTH 00000045 HUD_L_EAST "},   // n = -x / 1,000
        {2, false, {250000.0, -7000.0, 0.0}, "00000250 HUD_L_NORTH 00000007 HUD_L_WEST "},
        {1, false, {-100000.0, 2000.0, 0.0}, "00000100 HUD_L_SOUTH 00000002 HUD_L_EAST "},
        // Cell a = 1 x 204,800 - 409,600, b = -(2 x 204,800 - 409,600) = 0.
        {2, true, {-1000.0, -200000.0, 0.0}, "MZ X: 4800 m,Y: 1000 m"},
        {3, true, {-50.0, -204000.0, 0.0}, "MZ X: 800 m,Y: 50 m"},
        {2, false, {0.0, 500000.0, 0.0}, ""},   // off the map
        {1, false, {300000.0, 0.0, 0.0}, ""},   // outside the half-width planet
    };
    for (const Case& c : cases) {
        tacops_scale_level = c.level;
        tacops_zone = c.locked ? &zone : nullptr;
        tacops_zone_locked = c.locked;
        tacops_zone_cell_a = -204800;
        tacops_zone_cell_b = 0;
        tacops_cursor_pos = c.cursor;
        EXPECT_EQ(readout(), c.want) << "level " << c.level << " at " << c.cursor.x << ", " << c.cursor.y;
    }
    viewed_region = &space;
    tacops_scale_level = 0;
    // The pointer refers to this fixture's zone and must not outlive it.
    tacops_zone = nullptr;
    tacops_zone_locked = 0;
    // The same cursor as in the first row, which did give a read-out, so the blank here is due to
    // the region.
    tacops_cursor_pos = vec3d{-123456.0, 45678.0, 0.0};
    EXPECT_EQ(readout(), "") << "no read-out in space";
}

TEST_F(TacopsBar, TheBlockNamesTheRegionTheTitleAndTheFollowedObject)
{
    std::snprintf(tacops_title, sizeof tacops_title, "TACLINK TEST");
    dynamic* followed = add(space, DEF_STATION);
    tacops_followed = followed;
    recorder.drawn.clear();
    tacops_wait_release = 1;
    tacops_command_bar(16);
    const hudtest::TextRecorder::Text* title = recorder.find("TACLINK TEST");
    ASSERT_NE(title, nullptr);
    // The block is stacked upwards from the read-out at 456 in lines of 12: the title is four
    // lines up at 408, the tracking line five up at 396.
    EXPECT_EQ(title->y, 456 - 4 * 12);
    EXPECT_NE(recorder.find("LOCATION:"), nullptr);
    const hudtest::TextRecorder::Text* tracking = recorder.find("TACOPS_TRACKING:");
    ASSERT_NE(tracking, nullptr);
    EXPECT_EQ(tracking->y, 456 - 5 * 12);
    EXPECT_EQ(tracking->colour, palette_colour(15));
    tacops_followed = nullptr;
}

// --- the target panel ------------------------------------------------------------------------

TEST_F(TacopsBar, ThePanelShowsNoTargetAndDropsASelectionElsewhere)
{
    tacops_filter |= TACOPS_TARGET_CAMERA;
    tacops_bar_page = 0;
    dynamic* here = add(space, DEF_STATION);   // no model group
    tacops_selection = here;
    recorder.drawn.clear();
    tacops_target_panel();
    const hudtest::TextRecorder::Text* none = recorder.find("HUD_NO_TARGET");
    ASSERT_NE(none, nullptr);
    // The text is centred in the panel of the collapsed bar: x = 196 / 2 = 98 and y = 803 / 2 =
    // 401, rounded down.
    EXPECT_EQ(none->x, (1 + 195) / 2);
    EXPECT_EQ(none->y, (340 + 463) / 2);
    EXPECT_EQ(tacops_selection, here);

    // The map shows space, so an object on the surface is not in the viewed region. Drawing the
    // panel is what clears such a selection.
    dynamic* away = add(surface, DEF_STATION);
    tacops_selection = away;
    tacops_target_panel();
    EXPECT_EQ(tacops_selection, nullptr) << "a selection in another region is dropped";

    tacops_filter &= ~TACOPS_TARGET_CAMERA;
    // The same selection as was dropped above. With the camera off the panel returns without
    // drawing and without checking it, so it stays.
    tacops_selection = away;
    recorder.drawn.clear();
    tacops_target_panel();
    EXPECT_TRUE(recorder.drawn.empty()) << "no panel without the target camera";
    EXPECT_EQ(tacops_selection, away);
    tacops_selection = nullptr;
}

TEST_F(TacopsBar, APressInThePanelAreaActsOnTheMapWhileTheCameraIsOff)
{
    tacops_filter &= ~TACOPS_TARGET_CAMERA;
    mouse_x = 100;
    mouse_y = 400;
    EXPECT_EQ(tacops_mouse_in_target_panel(), 0);
    // The point lies inside the panel's rectangle, but with the camera off the press belongs to
    // the map and starts a pan.
    mouse(100, 400, 1);
    EXPECT_TRUE(tacops_mouse.pan_active) << "the press began a pan of the map";
    EXPECT_FALSE(tacops_mouse.press_in_panel);
    mouse(100, 400, 0);

    tacops_filter |= TACOPS_TARGET_CAMERA;
    EXPECT_EQ(tacops_mouse_in_target_panel(), 1);
    // The bottom right corner of the collapsed bar's panel still counts as inside; one pixel
    // further right does not.
    mouse_x = 195;
    mouse_y = 463;
    EXPECT_EQ(tacops_mouse_in_target_panel(), 1) << "edges included";
    mouse_x = 196;
    EXPECT_EQ(tacops_mouse_in_target_panel(), 0);

    // A right drag that starts in the panel turns the panel's camera.
    const uint32_t yaw = external_yaw;
    // Which camera turns is decided by where the drag began. After 160 pixels the panel's yaw has
    // changed and external_yaw has not.
    mouse(100, 400, 2);
    mouse(100 + 160, 400, 2);
    EXPECT_EQ(external_yaw, yaw);
    EXPECT_NE(tacops_target_yaw, 0u);
    mouse(260, 400, 0);
}

TEST_F(TacopsBar, AZoomDragInThePanelZoomsThePanelsViewNotBelowAHundred)
{
    // Right button, then the left one too, then the mouse moves down or up:
    // in the panel the panel's zoom goes 4 a pixel from where it stood (never
    // below 100), elsewhere the map's distance goes 2^32 a screen height.
    tacops_filter |= TACOPS_TARGET_CAMERA;
    const struct {
        const char* what;
        int x, y, dy;
        float zoom;   // the panel's zoom after the drag; 0: as it was
        bool distance_moves;
    } cases[] = {
        {"down in the panel", 100, 400, 40, 161.0f, false},
        {"a little in the panel", 100, 400, 10, 100.0f, false},
        {"up in the panel", 100, 400, -30, 100.0f, false},
        {"on the map", 320, 200, 48, 0.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tacops_target_zoom = 1.0f;
        tacops_view_distance = 5000.0f;
        // The right button goes down first and the left joins it at the same point, so the zoom is
        // measured from there. The third call does the moving.
        mouse(c.x, c.y, 2);
        mouse(c.x, c.y, 3);
        mouse(c.x, c.y + c.dy, 3);
        EXPECT_FLOAT_EQ(tacops_target_zoom, c.zoom != 0.0f ? c.zoom : 1.0f);
        if (c.distance_moves) {
            // 48 pixels are a tenth of the 480-pixel screen height, so the distance grows by a
            // tenth of 2^32.
            EXPECT_FLOAT_EQ(tacops_view_distance, float(5000.0 + 48.0 * 4294967296.0 / 480.0));
        } else {
            EXPECT_FLOAT_EQ(tacops_view_distance, 5000.0f);
        }
        // The buttons are let go in reverse order and the mode is reset, so the next row begins
        // with a fresh drag.
        mouse(c.x, c.y + c.dy, 2);
        mouse(c.x, c.y + c.dy, 0);
        tacops_mouse_mode = TACOPS_MOUSE_NORMAL;
    }
    tacops_target_zoom = 1.0f;
}

// --- the tracking list -----------------------------------------------------------------------

class TacopsTracking : public TacopsBar {
protected:
    void TearDown() override
    {
        delete list;
        TacopsBar::TearDown();
    }
    std::vector<std::string> rows()
    {
        std::vector<std::string> out;
        // A missing text becomes an empty string, because building a std::string from a null
        // pointer is undefined. With no list the result is empty.
        for (int i = 0; list && i < list->used; ++i) out.push_back(list->entries[i].text ? list->entries[i].text : "");
        return out;
    }
    PopupMenu* list = nullptr;
};

TEST_F(TacopsTracking, ASingleHitHasNoHeadingAndItsRowBeginsWithZoomTo)
{
    dynamic* station = add(space, DEF_STATION, vec3d{10, 0, 0});
    contact_at(0, station, 300, 200);
    // The mouse is 3 right of the item and 4 below it, which still counts as a hit. At x = 320
    // further down it is 20 pixels away and misses.
    mouse_x = 303;
    mouse_y = 204;
    list = tacops_tracking_menu();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->used, 1);
    EXPECT_EQ(list->entries[0].item, 1);
    ASSERT_GE(list->entries[0].column_count, 1);
    // rfind with position 0 can match only at the start, so this checks the row's prefix.
    EXPECT_EQ(std::string(list->entries[0].columns[0]).rfind("TACOPS_ZOOM_TO ", 0), 0u) << list->entries[0].columns[0];
    EXPECT_EQ(list, menu_root) << "the list joins the chain for its frame";
    delete list;
    // Set to null so that TearDown does not delete the list a second time.
    list = nullptr;
    EXPECT_EQ(menu_root, nullptr);
    EXPECT_EQ(pause_count, 0) << "the world is not held by the list";

    mouse_x = 320;
    EXPECT_EQ(tacops_tracking_menu(), nullptr) << "nothing under the mouse: no list";
}

TEST_F(TacopsTracking, RowsOfEachKind)
{
    // Static, because pte2CurrentPlanet keeps pointing at the planet after the test body ends,
    // until TearDown clears it.
    static Pte2Planet planet;
    static Pte2Mzone zone;
    planet.size = 4;
    std::snprintf(zone.name, sizeof zone.name, "Ridge");
    planet.zones = &zone;
    pte2CurrentPlanet = &planet;
    dynamic* craft = add(space, DEF_CRAFT, vec3d{5, 0, 0});
    contact_at(0, craft, 300, 200);
    tacops_pick_add(301, 200, 0, 0, TACOPS_PICK_ZONE, nullptr);     // the zone of ordinal 0
    tacops_pick_add(302, 200, 7, 0, TACOPS_PICK_ZONE, nullptr);     // an ordinal naming no zone
    tacops_pick_add(300, 201, 9, 0, TACOPS_PICK_SITE, nullptr);     // no focus zone: its number
    waypoint_insert(17);
    tacops_pick_add(300, 202, 17, 0, TACOPS_PICK_POINT_WAYPOINT, nullptr);
    mouse_x = 300;
    mouse_y = 200;
    list = tacops_tracking_menu();
    ASSERT_NE(list, nullptr);
    const std::vector<std::string> r = rows();
    // The heading plus one row for each of the five items, in the order they were added. Zone
    // names are shown in capitals, so "Ridge" reads RIDGE.
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0], "TACOPS_ZOOM_TO") << "several hits begin with the heading";
    EXPECT_EQ(list->entries[1].item, 0);
    EXPECT_EQ(r[2], "\t\tMZONE: RIDGE");
    EXPECT_EQ(r[3], "\t\tMZONE: ???");
    EXPECT_EQ(r[4], "\t\tSCENE: 9");
    EXPECT_EQ(r[5].rfind("SC1\tWAYPOINT 1:\t", 0), 0u) << r[5];
}

TEST_F(TacopsTracking, AnObjectWithoutDamageShowsThreeEmptyColumns)
{
    // This flag on the definition is what empties the damage columns. The craft beside it lacks
    // the flag and shows its shields as "SHE:7" in column 6.
    defs[DEF_STATION].flags |= 0x1000000;
    dynamic* station = add(space, DEF_STATION, vec3d{10, 0, 0});
    dynamic* craft = add(space, DEF_CRAFT, vec3d{12, 0, 0});
    craft->shields = 7;
    contact_at(0, station, 300, 200);
    contact_at(1, craft, 301, 200);
    mouse_x = 300;
    mouse_y = 200;
    list = tacops_tracking_menu();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->used, 3);
    const MenuEntry& plain = list->entries[1];
    ASSERT_GE(plain.column_count, 9);
    for (int c : {6, 7, 8}) EXPECT_STREQ(plain.columns[c], "") << "column " << c;
    EXPECT_EQ(std::string(list->entries[1].text).find("SHE:"), std::string::npos);
    const MenuEntry& damaged = list->entries[2];
    ASSERT_GE(damaged.column_count, 9);
    EXPECT_STREQ(damaged.columns[6], "SHE:7");
    // The definitions are shared, so the flag is taken off again.
    defs[DEF_STATION].flags &= ~0x1000000u;
}

TEST_F(TacopsTracking, TheListEndsAfterTheTwentySixthObject)
{
    struct Case {
        int objects;
        bool zone_after;   // a later item of another kind
        size_t rows;       // the heading, the object rows and the note
        // 26 objects and the heading make 27 rows. Whatever comes after the 26th object, another
        // object or a zone, is replaced by one note, and the list stops there at 28 rows; with 40
        // objects it is no longer than with 27.
        bool note;
    } cases[] = {{26, false, 27, false}, {26, true, 28, true}, {27, false, 28, true}, {40, true, 28, true}};
    for (const Case& c : cases) {
        // The objects of earlier rows stay in the region, but their contacts and pick items are
        // dropped, so each row lists only its own.
        tacops_pick_count = 0;
        radar_contact_count = 0;
        for (int i = 0; i < c.objects; ++i) contact_at(i, add(space, DEF_STATION, vec3d{double(i), 0, 0}), 300, 200);
        if (c.zone_after) tacops_pick_add(300, 200, 0, 0, TACOPS_PICK_ZONE, nullptr);
        mouse_x = 300;
        mouse_y = 200;
        list = tacops_tracking_menu();
        ASSERT_NE(list, nullptr);
        const std::vector<std::string> r = rows();
        EXPECT_EQ(r.size(), c.rows) << c.objects << " objects";
        int notes = 0;
        for (const std::string& t : r) notes += t == "TACOPS_MORE_NOT_SHOWN";
        EXPECT_EQ(notes, c.note ? 1 : 0) << c.objects << " objects";
        EXPECT_EQ(r.back() == "TACOPS_MORE_NOT_SHOWN", c.note);
        for (const std::string& t : r) EXPECT_EQ(t.find("MZONE"), std::string::npos) << "nothing follows the note";
        // Deleting takes the list out of the menu chain before the next row builds another.
        delete list;
        list = nullptr;
    }
}

}  // namespace

