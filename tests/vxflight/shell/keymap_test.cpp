// The flight key commands: the Alt tap, mouse fire, the key loop's end and
// hand-over rules, and the ship actions the keys run.
#include "vxflight/menus/menu.h"
#include "vxflight/shell/keymap.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "host/input/input.h"
#include "host/win/crand.h"
#include "host/win/keys.h"
#include "vxflight/shell/input.h"
#include "platform/settings.h"
#include "player_assets/papi.h"
#include "tests/player_assets/asset_fixture.h"
#include "tests/support/kept_globals.h"
#include "vxflight/view/camera.h"
#include "vxflight/shell/control.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/shell/orders.h"
#include "vxflight/people/people.h"
#include "vxflight/people/people_msg.h"
#include "vxflight/scripts/mission_file.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/world/region.h"
#include "vxflight/dynamics/regupdate.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/shell/worldframe.h"
#include "vxflight/world/waypoint.h"
#include "vxflight/view/weather.h"

namespace {

class FlightKeys : public ::testing::Test {
protected:
    object_def def{};
    region space{}, surface{};
    craft_slot* craft = nullptr;
    testenv::KeptGlobals kept_;

    void SetUp() override
    {
        settings_construct();
        ASSERT_NE(directinput_create(), nullptr);
        ASSERT_TRUE(game_settings().SettingsOpenDevices(nullptr, directinput_object()));
        key_state_clear();
        keyboard_open();
        controller_state = controller_state_record{};
        mouse_flight = 0;
        joystick_turret_aim = 0;
        other_key_pressed = 0;
        alt_was_held = 0;
        perscan_shown = 0;
        menu_state = 0;
        pending_question = 0;
        people_clear();   // no message of an earlier test speaks or asks here
        // No radar contact table, as at start-up before the world's first
        // frame: a key that marks the contacts stale leaves them so.
        kept_.keep(radar_contacts, radar_contact_count, radar_contact_region);
        radar_contacts = nullptr;
        radar_contact_count = -1;
        radar_contact_region = nullptr;
        view_state = 0;
        opt_cheats = 0;
        player_gun_request = player_missile_request = player_missile_latch = 0;
        screenshot_request = 0;
        active_screen = 20;
        def.vmax = 1000;
        region_clear(&space);
        region_clear(&surface);
        surface.kind = 1;
        craft = &craft_slots[0];
        craft_slot_reset(craft);
        craft->slot_index = 0;
        std::memset(craft->kind_flags, 0, sizeof craft->kind_flags);
        craft->kind_flags[KIND_FLAG_COMMAND_CRAFT] = 1;
        craft->def = &def;
        craft->region_ptr = &space;
        craft->presence = PRESENCE_IN_WORLD;
        craft->launch_state = LAUNCH_IN_WORLD;
        craft->shields_max = 100;
        player_object = craft;
        papi = papi_reset();
        papi->asset_class_cache = &asset_fixture::fixed_power_class();
        papi->values[8] = 10;  // shield power allotted
    }
    void TearDown() override
    {
        keyboard_open();
        active_screen = return_screen = SCREEN_FLIGHT;
        key_state_clear();
        for (int b = 1; b <= 8; ++b) mouse(b, false);
        player_object = nullptr;
        craft_slot_reset(craft);
        // The slot outlives the fixture: nothing may point into it.
        craft->def = nullptr;
        craft->region_ptr = nullptr;
        craft->matched = nullptr;
        craft->selected_target = nullptr;
        craft->presence = 0;
        craft->slot_index = 0;
        papi_delete(papi, 1);
        papi = nullptr;
        settings_destroy();
        directinput_release();
        kept_.restore();
    }
    void hold(SDL_Scancode sc, bool down = true)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = sc;
        input_feed_event(e);
        key_state_note(sc, down);
    }
    void mouse(int button, bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = static_cast<uint8_t>(button);
        input_feed_event(e);
    }
    void press(std::initializer_list<int32_t> codes)
    {
        for (int32_t c : codes) ASSERT_GT(inject_key(c), 0);
    }
};

TEST_F(FlightKeys, ThePauseKeyTogglesTheOnePauseAndAKeyClosesTheMenus)
{
    opt_cheats = 1;
    press({331});
    key_commands();
    EXPECT_EQ(pause_count, 1);
    press({331});
    key_commands();
    EXPECT_EQ(pause_count, 0);
    PopupMenu* m = new PopupMenu(1);
    menu_build_from_text(nullptr, m, "T|a", 100, 100, 1, 0);
    EXPECT_EQ(pause_count, 1) << "the open menu holds the pause";
    press({331});
    key_commands();
    EXPECT_EQ(menu_root, nullptr) << "a key closes the menus";
    EXPECT_EQ(pause_count, 1) << "and then pauses";
    press({331});
    key_commands();
    EXPECT_EQ(pause_count, 0);
    opt_cheats = 0;
}

TEST_F(FlightKeys, LoneAltTapTogglesMouseFlight)
{
    controller_state.kind = CONTROLLER_MOUSE;
    hold(SDL_SCANCODE_LALT);
    key_commands();
    hold(SDL_SCANCODE_LALT, false);
    key_commands();
    EXPECT_EQ(mouse_flight, 1);
    // Alt with another key in between does not toggle.
    hold(SDL_SCANCODE_LALT);
    key_commands();
    press({245});  // Alt+X arrives while Alt is held
    key_commands();
    hold(SDL_SCANCODE_LALT, false);
    key_commands();
    EXPECT_EQ(mouse_flight, 1);
    // Without the mouse controller mouse flight is off.
    controller_state.kind = CONTROLLER_NONE;
    key_commands();
    EXPECT_EQ(mouse_flight, 0);
}

TEST_F(FlightKeys, RightButtonRaisesOneRequestPerFrameAndTheLatchHoldsIt)
{
    controller_state.kind = CONTROLLER_MOUSE;
    mouse_flight = 1;
    mouse(3, true);  // SDL's right button
    // The buttons are read from the devices' last snapshot, which the bound
    // actions of the pass before took.
    key_commands();
    for (int frame = 0; frame < 3; ++frame) {
        key_commands();
        EXPECT_EQ(player_missile_request, 1) << frame;
        player_missile_latch = 1;  // the region update launched one and latched
    }
    EXPECT_EQ(player_missile_latch, 1);
    mouse(3, false);
    key_commands();
    key_commands();
    EXPECT_EQ(player_missile_request, 0);
    EXPECT_EQ(player_missile_latch, 0);
}

TEST_F(FlightKeys, AnUnlistedCodeEndsThePassAndLeavesTheRest)
{
    press({28, 417, 57});  // Enter, Ctrl+W (not listed), Space
    key_commands();
    EXPECT_EQ(player_gun_request, 1);
    EXPECT_EQ(player_missile_request, 0);
    key_commands();
    EXPECT_EQ(player_missile_request, 1);
}

TEST_F(FlightKeys, ScannerTakesTheFirstKeyButNotTheScreenshotKey)
{
    perscan_shown = 1;
    press({434});
    key_commands();
    EXPECT_EQ(screenshot_request, 1);
    EXPECT_EQ(perscan_shown, 1);
    press({28, 28});
    key_commands();
    EXPECT_EQ(perscan_shown, 0);
    EXPECT_EQ(player_gun_request, 1);  // the second Enter fired
}

TEST_F(FlightKeys, TheScannerKeyOpensItOnceAndAKeyThatHidesItResetsItsLayout)
{
    perscan_init_categories();
    press({225});
    key_commands();
    EXPECT_EQ(perscan_shown, 1);
    EXPECT_EQ(perscan.opened, 1);
    EXPECT_EQ(perscan.measuring, 1);
    perscan.measuring = 0;   // as after its first frame
    press({225});
    key_commands();
    EXPECT_EQ(perscan_shown, 0);
    EXPECT_EQ(perscan.measuring, 1) << "measured afresh when shown again";
    perscan.measuring = 0;
    press({225});
    key_commands();
    EXPECT_EQ(perscan_shown, 1);
    EXPECT_EQ(perscan.measuring, 0) << "showing again keeps the layout";
    perscan_shown = 0;
}

TEST_F(FlightKeys, DigitsSetTheThrottleOrTheRadarFilter)
{
    craft->reactor_running = 1;
    craft->engines_running = 1;
    press({2});  // '1': step 0, 1 % of VMAX
    key_commands();
    EXPECT_EQ(craft->throttle, 10);
    EXPECT_EQ(boost_reference_speed, 10);
    craft->right_display = 7;
    craft->radar_mode = 0;
    const uint32_t filter = craft->radar_filter;
    press({2});
    key_commands();
    EXPECT_EQ(craft->throttle, 10);
    EXPECT_EQ(craft->radar_filter, filter ^ 32u);
    EXPECT_EQ(radar_contact_count, -1);
    // On the surface radar digit 7 sets all seven bits, 8 clears them.
    craft->radar_mode = 3;
    press({9});
    key_commands();
    EXPECT_EQ(craft->radar_filter & 0x7F0000u, 0x7F0000u);
    press({10});
    key_commands();
    EXPECT_EQ(craft->radar_filter & 0x7F0000u, 0u);
}

TEST_F(FlightKeys, MinusRaisesAndKeypadMinusLowersTheThrottle)
{
    craft->throttle = 40;
    press({12, 12, 74});
    key_commands();
    EXPECT_EQ(craft->throttle, 41);
    craft->kind_flags[KIND_FLAG_COMMAND_CRAFT] = 0;
    craft->kind_flags[KIND_FLAG_OTHER_CRAFT] = 1;
    press({78});
    key_commands();
    EXPECT_EQ(craft->throttle, 41);
}

TEST_F(FlightKeys, ScreensPowerAndViews)
{
    // Alt+L flying a fighter ends the pass without a screen; the computer
    // says why.
    view_state = 6;
    const int before = people_said_count();
    press({238, 28});
    key_commands();
    EXPECT_EQ(active_screen, 20);
    EXPECT_EQ(people_said_count(), before + 1);
    EXPECT_STREQ(people_last_text(), "MAINLOOP_NO_LOGISTIX");
    EXPECT_EQ(player_gun_request, 0);
    key_commands();  // the Enter behind it waits for the next pass
    EXPECT_EQ(player_gun_request, 1);
    view_state = 0;
    press({238});
    key_commands();
    EXPECT_EQ(active_screen, 18);
    // F1-F6 do nothing once the evacuation pod is out.
    view_state = 3;
    craft->launch_state = LAUNCH_POD_OUT;
    press({59});
    key_commands();
    EXPECT_EQ(view_state, 3);
    craft->launch_state = LAUNCH_IN_WORLD;
    press({59});
    key_commands();
    EXPECT_EQ(view_state, 0);
}

TEST_F(FlightKeys, ShiftNineInSpaceStartsAJumpRequest)
{
    dynamic station;
    craft->selected_target = &station;  // not a planet: a jump
    const int before = people_said_count();
    press({110});
    key_commands();
    EXPECT_EQ(people_said_count(), before + 1);
    EXPECT_STREQ(people_last_text(), "VXV81FFO");  // the engines stand: the drive is not ready
}

TEST_F(FlightKeys, CombatMissionSkipAndAdvanceKeysByState)
{
    // Ctrl+Alt+A (630) skips phase 2 when the mission allows it; Ctrl+Alt+C
    // (646) ends a resolved mission (phase 3). A schedule of two records,
    // phases of 2, 5 and 5 minutes, at game minute 0.
    struct Row {
        int key, state, skip, current;
        const char* said;   // null: nothing said
        int state_after, current_after, due_after, skip_after;
    };
    const Row rows[] = {
        {630, 0, 0, 0, "SYS_ACM_NOT_ACTIVE", 0, 0, 40, 0},
        {630, 4, 1, 0, "SYS_ACM_NOT_ACTIVE", 4, 0, 40, 1},
        {630, 1, 1, 0, "SYS_ACM_NOT_IN_THEATRE", 1, 0, 40, 1},
        {630, 2, 0, 0, "SYS_ACM_NO_SKIP", 2, 0, 40, 0},
        {630, 2, 1, 0, nullptr, 3, 0, 5, 0},   // phase 3 starts now
        {630, 3, 1, 0, "SYS_ACM_RESOLVED", 3, 0, 40, 1},
        {630, 5, 1, 0, nullptr, 5, 0, 40, 1},
        {646, 0, 0, 0, "MAINLOOP_NO_ACM", 0, 0, 40, 0},
        {646, 4, 0, 0, "MAINLOOP_NO_ACM", 4, 0, 40, 0},
        {646, 1, 0, 0, "MAINLOOP_ACM_UNRESOLVED", 1, 0, 40, 0},
        {646, 2, 1, 0, "MAINLOOP_ACM_UNRESOLVED", 2, 0, 40, 1},
        {646, 3, 0, 0, "VXV24", 1, 1, 2, 0},   // the next record begins
        {646, 3, 0, 1, nullptr, 3, 1, 0, 0},   // the last one rests in phase 3
        {646, 5, 0, 0, nullptr, 5, 0, 40, 0},
    };
    bool (*saved_log)(const int16_t*, int) = acm_hq_log_hook;
    acm_hq_log_hook = [](const int16_t*, int) { return true; };
    acm_table = new AcmRecord[2];
    acm_count = 2;
    for (int i = 0; i < 2; ++i) {
        acm_table[i].phase_minutes[0] = 2;
        acm_table[i].phase_minutes[1] = 5;
        acm_table[i].phase_minutes[2] = 5;
    }
    papi->game_minutes = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.key) + " in state " + std::to_string(r.state));
        acm_state = r.state;
        acm_skip_enabled = r.skip;
        acm_current = &acm_table[r.current];
        acm_due_minute = 40;
        const int before = people_said_count();
        press({r.key});
        key_commands();
        if (r.said) {
            EXPECT_EQ(people_said_count(), before + 1);
            EXPECT_STREQ(people_last_text(), r.said);
        } else {
            EXPECT_EQ(people_said_count(), before);
        }
        if (r.said && std::strncmp(r.said, "VXV", 3) != 0) {
            EXPECT_STREQ(people_last_voice(), "BEEP01.WAV");
        }
        EXPECT_EQ(acm_state, r.state_after);
        EXPECT_EQ(acm_current, &acm_table[r.current_after]);
        EXPECT_EQ(acm_due_minute, r.due_after);
        EXPECT_EQ(acm_skip_enabled, r.skip_after);
        people_clear();
    }
    acm_free();
    acm_skip_enabled = 0;
    acm_hq_log_hook = saved_log;
}

TEST_F(FlightKeys, ShieldSetterSteps)
{
    struct Step { int mode; int16_t level; const char* said; };
    craft->shield_setting = 0;
    const Step steps[] = {{1, 25, "VXV87FTO"}, {1, 50, "VXV87HTO"}, {2, 100, "VXV87HTO"}, {1, 100, nullptr},
                          {3, 75, "VXV87HTO"}, {4, 0, "VXV87GTO"}};
    for (const Step& s : steps) {
        const int before = people_said_count();
        player_set_shields(s.mode, 0);
        EXPECT_EQ(craft->shield_setting, s.level) << s.mode;
        if (s.said) {
            EXPECT_STREQ(people_last_text(), s.said);
        } else {
            EXPECT_EQ(people_said_count(), before);
        }
    }
    craft->shield_setting = 10;
    player_set_shields(3, 0);
    EXPECT_EQ(craft->shield_setting, 0);  // not -15
    EXPECT_STREQ(people_last_text(), "VXV87GTO");
    // Without shield power nothing changes.
    papi->values[8] = 0;
    player_set_shields(2, 0);
    EXPECT_EQ(craft->shield_setting, 0);
}

TEST_F(FlightKeys, ThrottleStepsTowAndRadarModes)
{
    craft->engines_running = 1;
    struct Case { int step; int32_t throttle; };
    for (Case c : {Case{8, 1000}, Case{0, 10}, Case{9, 0}, Case{4, 350}}) {
        craft_throttle_set(craft, c.step);
        EXPECT_EQ(craft->throttle, c.throttle) << c.step;
        EXPECT_EQ(craft->engines_running, 1);
    }
    // Tows are due 15 minutes per request from now.
    game_minute = 100;
    papi->tow_state = 0;
    crt_srand(0);
    tow_request(craft);
    EXPECT_EQ(papi->tow_due_minute, 115);
    papi->tow_state = 0;
    tow_request(craft);
    EXPECT_EQ(papi->tow_due_minute, 130);
    // Radar modes: space wraps past 3 to 2, a surface skips 2.
    craft->radar_mode = 3;
    radar_mode_cycle(craft);
    EXPECT_EQ(craft->radar_mode, 2);
    craft->region_ptr = &surface;
    craft->radar_mode = 1;
    radar_mode_cycle(craft);
    EXPECT_EQ(craft->radar_mode, 3);
    // A stepped display only acknowledges.
    craft->display_stepped = 1;
    radar_mode_cycle(craft);
    EXPECT_EQ(craft->radar_mode, 3);
    EXPECT_EQ(craft->display_stepped, 0);
}

TEST_F(FlightKeys, TargetClearKeepsAHeldSelectionOnce)
{
    dynamic target;
    craft->selected_target = &target;
    craft->target_lock = 1;
    press({45});
    key_commands();
    EXPECT_EQ(craft->selected_target, &target);
    EXPECT_EQ(craft->target_lock, 0);
    press({45});
    key_commands();
    EXPECT_EQ(craft->selected_target, nullptr);
}

}  // namespace

namespace {

TEST_F(FlightKeys, CameraKeysAndTheWingView)
{
    // KP5 resets the external camera.
    camera_mode = 3;
    external_distance = 7.0f;
    external_yaw = 123;
    press({76});
    key_commands();
    EXPECT_EQ(camera_mode, 0);
    EXPECT_FLOAT_EQ(external_distance, 2.0f);
    EXPECT_EQ(external_yaw, 0u);
    // F11 steps through the objects the player's craft leads, in list order.
    dynamic* members[3];
    for (dynamic*& m : members) {
        m = new dynamic;
        m->flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
        m->ident_progress = INT32_MAX;
        m->wing_leader = craft;
        m->region_ptr = &space;
        region_add_object(&space, m, nullptr);
    }
    members[1]->wing_leader = nullptr;  // not led by the player
    // A selected wing member becomes the camera object.
    watched_object = nullptr;
    craft->selected_target = members[2];
    craft->target = members[2];  // the external view of the target follows the craft's target
    press({87});
    key_commands();
    EXPECT_EQ(watched_object, members[2]);
    EXPECT_EQ(view_state, 31);
    // In the external view the next led object after the camera object
    // becomes the selected target, wrapping to the first.
    press({87});
    key_commands();
    EXPECT_EQ(craft->selected_target, members[0]);
    watched_object = members[0];
    press({87});
    key_commands();
    EXPECT_EQ(craft->selected_target, members[2]);
    watched_object = nullptr;
    craft->selected_target = nullptr;
    craft->target = nullptr;
    for (dynamic* m : members) {
        region_remove_object(&space, m, 0);
        delete m;
    }
    // Shift+\\ and Ctrl+V flip their switches; Ctrl+K/L step the weather only in debug.
    press({143, 447, 438});
    key_commands();
    EXPECT_TRUE(camera_extra_layer);
    EXPECT_TRUE(camera_debug_offsets_on);
    EXPECT_EQ(weather_condition_index, 0);
    opt_cheats = 1;
    press({437, 437, 438});
    key_commands();
    EXPECT_EQ(weather_condition_index, 6);
    camera_extra_layer = camera_debug_offsets_on = false;
    weather_condition_index = 0;
}

}  // namespace

namespace {

// The keys the README's table tells a new player, each with what it does.
TEST_F(FlightKeys, TheKeysThePlayingSectionNames)
{
    struct Row {
        int32_t code;
        const char* key;
        std::function<bool()> done;
    };
    const Row rows[] = {
        {28, "Enter fires the guns", [] { return player_gun_request == 1; }},
        {57, "Space fires a missile", [] { return player_missile_request == 1; }},
        {59, "F1 is the forward cockpit view", [] { return view_state == 0 && !external_view_on; }},
        {67, "F9 is the external view", [] { return external_view_on == 1; }},
        {434, "Ctrl+G takes a screenshot", [] { return screenshot_request == 1; }},
        {238, "Alt+L opens Logistix", [] { return active_screen == 18; }},
        {246, "Alt+C opens Commlink", [] { return active_screen == 17; }},
    };
    for (const Row& r : rows) {
        player_gun_request = player_missile_request = screenshot_request = 0;
        external_view_on = 0;
        view_state = 3;
        active_screen = SCREEN_FLIGHT;
        if (r.code == 238 || r.code == 246) view_state = 0;   // the screens open from the bridge view
        press({r.code});
        key_commands();
        EXPECT_TRUE(r.done()) << r.key;
    }
}

}  // namespace

namespace {

// The route keys on the left display's route panel: X deletes the waypoint
// being flown, ',' steps the selection back and '.' moves the executing one
// on; elsewhere X clears the target.
TEST_F(FlightKeys, RouteKeysOnTheRoutePanel)
{
    waypoint_init_all();
    waypoint_set& w = waypoint_table[0];
    for (int i = 0; i < 4; ++i) {
        w.action[i] = uint8_t(203 + i);
        w.kind[i] = WAYPOINT_POINT;
    }
    w.selected = 3;
    w.executing = 1;
    craft->display_stepped = 1;
    craft->left_display = 1;
    press({45});
    key_commands();
    EXPECT_EQ(waypoint_count(0), 3);
    EXPECT_EQ(w.action[1], 205) << "the executing waypoint went";
    EXPECT_EQ(w.selected, 1);
    EXPECT_EQ(w.executing, 1);
    press({51});
    key_commands();
    EXPECT_EQ(w.selected, 0);
    // The index is the last waypoint passed: from 0 (flying 1) the route
    // moves on to flying 2; at the last waypoint it cannot.
    w.executing = 0;
    press({52});
    key_commands();
    EXPECT_EQ(w.executing, 1);
    press({52});
    key_commands();
    EXPECT_EQ(w.executing, 1);
    // Another left display: X clears the target, the set stays.
    craft->left_display = 0;
    dynamic target;
    craft->selected_target = &target;
    press({45});
    key_commands();
    EXPECT_EQ(craft->selected_target, nullptr);
    EXPECT_EQ(waypoint_count(0), 3);
    waypoint_init_all();
}

TEST_F(FlightKeys, TabShowsThePriorityListAndStepsItWhileShown)
{
    dynamic listed[2];
    for (dynamic*& d : menu_priority_objects) d = nullptr;
    menu_priority_objects[2] = &listed[0];
    menu_priority_objects[5] = &listed[1];
    hud_target_info_timer = 0;
    press({15});
    key_commands();
    EXPECT_EQ(hud_target_info_timer, 4000) << "the target-information timer runs";
    EXPECT_EQ(craft->selected_target, nullptr) << "a first Tab only shows the list";
    hud_target_info_timer = 1200;
    press({15, 15});
    key_commands();
    EXPECT_EQ(craft->selected_target, &listed[1]) << "the first listed object, then the next";
    EXPECT_EQ(hud_target_info_timer, 4000);
    for (dynamic*& d : menu_priority_objects) d = nullptr;
    craft->selected_target = nullptr;
    hud_target_info_timer = 0;
}

TEST_F(FlightKeys, TheRightDisplayKeysEndTheMissileTracking)
{
    dynamic missile;
    craft->display_stepped = 2;
    craft->right_display = 1;
    craft->display_toggles[2] = 0;
    // V while a missile is tracked: the tracking ends and nothing more.
    hud_tracked_missile = &missile;
    press({47});
    key_commands();
    EXPECT_EQ(hud_tracked_missile, nullptr);
    EXPECT_EQ(craft->right_display, 1) << "the mode does not step";
    EXPECT_EQ(craft->display_toggles[2], 1) << "the display is switched on all the same";
    press({47});
    key_commands();
    EXPECT_EQ(craft->right_display, 2) << "the next V steps the mode";
    // Shift+V and I end it first and then do their own work.
    hud_tracked_missile = &missile;
    press({147});
    key_commands();
    EXPECT_EQ(hud_tracked_missile, nullptr);
    EXPECT_EQ(craft->display_toggles[2], 0);
    hud_tracked_missile = &missile;
    craft->right_display = 4;
    press({23});
    key_commands();
    EXPECT_EQ(hud_tracked_missile, nullptr);
    EXPECT_EQ(craft->display_toggles[2], 1);
    hud_tracked_missile = nullptr;
}

// The questions and the orders menu take the keys of the key pass: Alt+Q then
// Y ends the loop, Ctrl+Alt+E asks the self-destruct question, and Esc on a
// target that takes no orders opens the "cannot issue" menu until Esc.
TEST_F(FlightKeys, QuestionsAndTheOrdersMenuTakeTheKeys)
{
    const auto show_question = [] {
        for (int f = 0; f < 20 && pending_question == 0; ++f) {
            people_frame_begin();
            people_draw_messages(0, 639, 0, 12);
        }
    };
    loop_state = 0;
    press({216});
    key_commands();
    show_question();
    ASSERT_EQ(pending_question, 18);
    press({65});
    key_commands();
    EXPECT_EQ(pending_question, 18) << "another key waits";
    press({21});
    key_commands();
    EXPECT_EQ(loop_state, 3);
    loop_state = 0;
    people_clear();

    press({618});
    key_commands();
    EXPECT_STREQ(people_last_text(), "Auto-Destruct and Eject Y/N ?");
    EXPECT_EQ(people_last_priority(), 8);
    show_question();
    ASSERT_EQ(pending_question, 8);
    press({49});
    key_commands();
    EXPECT_EQ(pending_question, 0);
    EXPECT_EQ(craft->presence, PRESENCE_IN_WORLD);
    people_clear();

    dynamic stranger;
    stranger.flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
    stranger.slot_index = -1;
    stranger.presence = PRESENCE_IN_WORLD;
    stranger.region_ptr = &space;
    craft->selected_target = &stranger;
    press({1});
    key_commands();
    EXPECT_EQ(menu_state, 13);
    ASSERT_NE(menu_root, nullptr);
    press({1});
    key_commands();
    EXPECT_EQ(menu_state, 0);
    EXPECT_EQ(menu_root, nullptr);
    craft->selected_target = nullptr;
}

}  // namespace
