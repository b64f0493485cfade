// The modal screen loop: auto-repeat of a held button, callbacks and their
// return flag, hover frames, the allowed-screens rows of the hot keys and of
// the screen menu, the front-end tick, the screenshots and the game-time
// step on the shared countdown.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/win/files.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/support/testenv.h"

namespace {

using fetest::Frontend;

class ScreenLoop : public Frontend {};

// The passes on which a held button's callback fired, by hotspot; after 60
// fires on the first one the pointer moves to the second, and its second
// fire ends the loop.
std::vector<int> fires_a, fires_b;
int fire(Hotspot h)
{
    std::vector<int>& fires = h.top == 100 ? fires_a : fires_b;
    fires.push_back(fetest::fake->sleeps);
    if (h.top == 100 && fires_a.size() == 60) fetest::fake->mouse = {110, 210, 1};
    return h.top == 200 && fires_b.size() == 2 ? 1 : 0;
}

TEST_F(ScreenLoop, AHeldButtonFiresAtOnceThenAfterFiveTicksEverFasterThenEveryPass)
{
    // One tick (32 ms) per pass.
    input.ms_per_sleep = 32;
    input.ms_per_read = 0;
    add_area_hotspot(100, 100, 120, 160, 1, 0, fire)->flags = HOTSPOT_RETURN;
    add_area_hotspot(200, 100, 220, 160, 1, 0, fire)->flags = HOTSPOT_RETURN;
    fires_a.clear();
    fires_b.clear();
    input.mouse = {110, 110, 1};
    EXPECT_EQ(screen_loop(0), 1);
    ASSERT_EQ(fires_a.size(), 60u);
    EXPECT_EQ(fires_a[0], 0);
    EXPECT_EQ(fires_a[1] - fires_a[0], 6);   // more than 5 ticks later
    for (size_t i = 2; i < fires_a.size(); ++i)
        EXPECT_LE(fires_a[i] - fires_a[i - 1], fires_a[i - 1] - fires_a[i - 2]) << i;
    EXPECT_GT(fires_a[10] - fires_a[9], fires_a[30] - fires_a[29]);
    for (size_t i = 54; i < fires_a.size(); ++i) EXPECT_EQ(fires_a[i] - fires_a[i - 1], 1) << i;
    // On the other hotspot the first fire comes on the next pass, the second
    // after the wait again.
    ASSERT_EQ(fires_b.size(), 2u);
    EXPECT_EQ(fires_b[0], fires_a.back() + 1);
    EXPECT_EQ(fires_b[1] - fires_b[0], 6);
    // Every modal run starts afresh: a held button fires at once.
    fires_a.clear();
    fires_b.clear();
    input.mouse = {110, 210, 1};
    EXPECT_EQ(screen_loop(SCREEN_LOOP_ONE_PASS), -1);
    EXPECT_EQ(fires_b.size(), 1u);
}

TEST_F(ScreenLoop, CallbackResultsEndTheLoopOnlyWithTheReturnFlag)
{
    Hotspot* quiet = add_area_hotspot(0, 0, 10, 10, 1, 0, [](Hotspot h) { return h.event == 1 ? 33 : 0; });
    Hotspot* loud = add_area_hotspot(20, 0, 30, 10, 1, 0, [](Hotspot h) { return h.event == 1 ? 44 : 0; });
    loud->flags = HOTSPOT_RETURN;
    add_area_hotspot(40, 0, 50, 10, 1, 55, nullptr);
    ASSERT_NE(quiet, nullptr);
    input.mouse = {5, 5, 1};
    EXPECT_EQ(screen_loop(SCREEN_LOOP_ONE_PASS), -1);
    input.mouse = {5, 25, 1};
    EXPECT_EQ(screen_loop(SCREEN_LOOP_ONE_PASS), 44);
    input.mouse = {5, 45, 1};
    EXPECT_EQ(screen_loop(SCREEN_LOOP_ONE_PASS), 55);
    // The modal run goes on until a result comes.
    input.mouse = {5, 300, 0};
    input.script = {{5, 300, 0}, {5, 300, 0}, {5, 45, 1}};
    EXPECT_EQ(screen_loop(0), 55);
}

TEST_F(ScreenLoop, HoverCallbacksRunWhileNoButtonIsDown)
{
    static int hovers = 0;
    hovers = 0;
    Hotspot* h = add_area_hotspot(0, 0, 10, 10, 1, 0, [](Hotspot c) {
        hovers += c.event;
        return 99;
    });
    h->flags = HOTSPOT_HOVER;
    input.mouse = {5, 5, 0};
    EXPECT_EQ(screen_loop(SCREEN_LOOP_ONE_PASS), -1);   // a hover's result is ignored
    EXPECT_EQ(hovers, 1);
}

TEST_F(ScreenLoop, ABitmapButtonIsFramedWhileHoveredAndRedrawnWhenLeft)
{
    BitmapHandle picture;
    picture.height = 20;
    picture.width = 40;
    picture.texture = 7;
    Hotspot* h = add_bitmap_button(&picture, 100, 200, 1, 3, nullptr);
    input.mouse = {210, 110, 0};
    screen_loop(SCREEN_LOOP_ONE_PASS);
    EXPECT_EQ(screen_hover_copy().hover_bitmap, &picture);
    EXPECT_EQ(screen_hover_copy().top, h->top);
    renderer.forget();
    input.mouse = {500, 400, 0};
    screen_loop(SCREEN_LOOP_ONE_PASS);
    EXPECT_EQ(screen_hover_copy().result, -1);
    // Left: the picture is blitted again, unkeyed, at its place.
    ASSERT_FALSE(renderer.blits.empty());
    const auto& b = renderer.blits.back();
    EXPECT_EQ(b.id, 7);
    EXPECT_EQ(b.dst_x, 200);
    EXPECT_EQ(b.dst_y, 100);
    EXPECT_EQ(b.key, 0u);
}

// --- the allowed screens --------------------------------------------------------------

struct RowCase {
    const char* what;
    int16_t mode;
    int32_t run_flag;
    int group;
    const char* dock;
    const char* asset_class;
    int hot_key_row;
    int menu_row;
};

TEST_F(ScreenLoop, RowsOfTheHotKeysAndOfTheScreenMenu)
{
    const RowCase cases[] = {
        {"ship in space", 0, 0, 0, "", "CARRIER", 0, 0},
        {"ship docked", 0, 0, 0, "FLEETCOMHQ", "CARRIER", 1, 1},
        {"fighter in space", 0, 0, 1, "", "CARRIER", 4, 4},
        {"fighter docked", 0, 0, 1, "FLEETCOMHQ", "CARRIER", 2, 2},
        {"shuttle in space", 0, 0, 2, "", "CARRIER", 2, 2},
        {"shuttle docked", 0, 0, 2, "FLEETCOMHQ", "CARRIER", 3, 3},
        {"other craft docked", 0, 0, 3, "FLEETCOMHQ", "CARRIER", 2, 3},
        {"on foot", 0, 0, 4, "FLEETCOMHQ", "CARRIER", 4, 4},
        {"class None", 0, 0, 0, "FLEETCOMHQ", "None", 4, 1},
        {"class text empty", 0, 0, 0, "", "", 0, 0},
        {"instant action running", GAME_MODE_INSTANT_ACTION, 1, 0, "", "CARRIER", 5, 0},
        {"instant action not running", GAME_MODE_INSTANT_ACTION, 0, 0, "", "CARRIER", 0, 5},
    };
    for (const RowCase& c : cases) {
        assets.game_mode = c.mode;
        assets.instant_action_entered = c.run_flag;
        assets.current_craft_kind = c.group;
        assets.dock_location = c.dock;
        assets.asset_class = c.asset_class;
        EXPECT_EQ(hot_key_row(), c.hot_key_row) << c.what;
        EXPECT_EQ(screen_menu_row(), c.menu_row) << c.what;
    }
    screen_menu_lock(1);
    EXPECT_EQ(screen_menu_row(), -1);
    EXPECT_EQ(screen_menu_lock(0), 1);
}

TEST_F(ScreenLoop, HotKeysLeaveOnlyForScreensOfTheRow)
{
    assets.asset_class = "CARRIER";
    assets.current_craft_kind = 0;
    assets.dock_location = "";   // row 0: no Tradcom
    input.keys = {'L'};
    input.mouse = {600, 470, 0};
    input.actions = {4};   // Tradcom
    EXPECT_EQ(screen_loop(SCREEN_LOOP_ONE_PASS), -1);
    input.actions = {2};   // Tactical
    EXPECT_EQ(screen_loop(SCREEN_LOOP_ONE_PASS), SCREEN_TACTICAL);
    input.actions = {1};   // the active screen itself
    EXPECT_EQ(screen_loop(SCREEN_LOOP_ONE_PASS), -1);
    // Instant action with the run flag: only flight.
    assets.game_mode = GAME_MODE_INSTANT_ACTION;
    assets.instant_action_entered = 1;
    input.actions = {2};
    EXPECT_EQ(screen_loop(SCREEN_LOOP_ONE_PASS), -1);
    input.actions = {15};
    EXPECT_EQ(screen_loop(SCREEN_LOOP_ONE_PASS), SCREEN_FLIGHT);
    // Without the player asset object no hot key is read.
    papi = nullptr;
    input.actions = {15};
    EXPECT_EQ(screen_loop(SCREEN_LOOP_ONE_PASS), -1);
    EXPECT_EQ(input.actions.size(), 1u);
    papi = &assets;
    // The exit box is open to every screen, even where only flight is.
    EXPECT_EQ(hot_key_screen(11), SCREEN_EXIT_BOX);
    input.actions = {11};
    EXPECT_EQ(screen_loop(SCREEN_LOOP_ONE_PASS), SCREEN_EXIT_BOX);
}

TEST_F(ScreenLoop, TheScreenMenuOffersTheRowAndItsChoiceEndsTheLoop)
{
    load_shared_pictures();
    assets.asset_class = "CARRIER";
    assets.current_craft_kind = 0;
    assets.dock_location = "FLEETCOMHQ";   // row 1: 20, 18, 19, 9, 8, 10, 17, 7
    // Into the corner, then down to the fourth item (Tradcom) and click.
    const int item_y = 50 + 11 + 3 * 19 + 5;
    input.mouse = {590, 30, 0};
    input.script = {{500, item_y, 0}, {500, item_y, 1}, {500, item_y, 0}};
    EXPECT_EQ(screen_loop(SCREEN_LOOP_MENU | SCREEN_LOOP_ONE_PASS), SCREEN_TRADCOM);
    EXPECT_EQ(input.sounds.front(), "fe04.wav");
    // The first item is flight; choosing the active screen goes on.
    active_screen = SCREEN_FLIGHT;
    input.mouse = {590, 30, 0};
    input.script = {{500, 62, 0}, {500, 62, 1}, {500, 62, 0}};
    EXPECT_EQ(screen_loop(SCREEN_LOOP_MENU | SCREEN_LOOP_ONE_PASS), -1);
    // Locked, the corner offers nothing.
    active_screen = SCREEN_LOGISTIX;
    screen_menu_lock(1);
    input.sounds.clear();
    input.mouse = {590, 30, 0};
    EXPECT_EQ(screen_loop(SCREEN_LOOP_MENU | SCREEN_LOOP_ONE_PASS), -1);
    EXPECT_TRUE(input.sounds.empty());
    close_computer_screens();
}

// --- the tick, the screenshots, the game step ------------------------------------------

TEST_F(ScreenLoop, TheTickStartsAtZeroCountsWholeStepsAndWraps)
{
    input.ms_per_read = 0;
    input.now = 5000;
    EXPECT_EQ(ui_tick(), 0);
    struct Step {
        uint32_t advance;
        int tick;
    };
    // 4-ms steps with the rest dropped at every reading that moves them.
    for (const Step s : {Step{31, 0}, Step{1, 0}, Step{2, 0}, Step{7, 1}, Step{32, 2}, Step{320, 12}}) {
        input.now += s.advance;
        EXPECT_EQ(ui_tick(), s.tick) << s.advance;
    }
    // The 4-ms count is a signed 32-bit number: where it turns negative the
    // quotient falls back and the wrap offset is added.
    // 97 steps so far (the rest of the 10-ms reading was dropped).
    input.now += 0xFFFFFFFCu;   // + 0x3FFFFFFF steps
    EXPECT_EQ(ui_tick(), 0x40000060 / 8);
    input.now += 0xFFFFFE00u;   // + 0x3FFFFF80 steps: 0x7FFFFFE0
    const int before = ui_tick();
    EXPECT_EQ(before, 0x7FFFFFE0 / 8);
    input.now += 160;           // + 40 steps: 0x80000008
    const int after = ui_tick();
    EXPECT_EQ(after, int32_t(0x80000008u) / 8 + 1573041);
    input.now += 32;
    EXPECT_EQ(ui_tick(), after + 1);
}

class Screenshots : public Frontend {
protected:
    void SetUp() override
    {
        Frontend::SetUp();
        ASSERT_NE(getcwd(cwd_, sizeof cwd_), nullptr);
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
        fe_screenshot_counter = 0;
    }
    void TearDown() override
    {
        ASSERT_EQ(chdir(cwd_), 0);
        fe_screenshot_counter = 0;
        Frontend::TearDown();
    }
    void make_photo(int n)
    {
        char name[64];
        std::snprintf(name, sizeof name, "SHOTS/PHOTO%03d.png", n);
        ASSERT_TRUE(testenv::write_file(dir_ / name, "x"));
    }
    testenv::TempDir dir_;
    char cwd_[4096] = {};
};

TEST_F(Screenshots, TheFirstFreeNameIsWrittenAndAllTakenWritesNone)
{
    save_screenshot();
    ASSERT_EQ(renderer.screenshots.size(), 1u);
    EXPECT_EQ(renderer.screenshots[0], ".\\SHOTS\\PHOTO000.png");
    EXPECT_TRUE(files_is_folder("SHOTS"));
    for (int n = 0; n < 5; ++n) make_photo(n);
    save_screenshot();
    EXPECT_EQ(renderer.screenshots.back(), ".\\SHOTS\\PHOTO005.png");
    EXPECT_EQ(fe_screenshot_counter, 5);
    for (int n = 5; n < 999; ++n) make_photo(n);
    renderer.screenshots.clear();
    save_screenshot();
    EXPECT_TRUE(renderer.screenshots.empty());
}

TEST_F(Screenshots, TheScreenshotKeyWaitsUntilItIsReleased)
{
    input.keys = {'G'};
    input.actions = {10, 10, 10, 0};
    input.mouse = {600, 470, 0};
    EXPECT_EQ(screen_loop(SCREEN_LOOP_ONE_PASS), -1);
    EXPECT_EQ(renderer.screenshots.size(), 1u);
    EXPECT_TRUE(input.actions.empty());
}

TEST_F(ScreenLoop, TheGameStepRunsAfterTwelveSecondsOfPassesAndRedrawsTheHeader)
{
    static int step_callbacks = 0;
    step_callbacks = 0;
    step_callback = [] { ++step_callbacks; };
    input.ms_per_read = 0;
    input.mouse = {600, 470, 0};
    game_step_ms = GAME_STEP_MS;
    for (int i = 0; i < 600; ++i) screen_loop(SCREEN_LOOP_ONE_PASS);   // 20 ms each
    EXPECT_EQ(input.game_steps, 0);
    EXPECT_EQ(game_step_ms, 0);
    renderer.forget();
    screen_loop(SCREEN_LOOP_ONE_PASS);
    EXPECT_EQ(input.game_steps, 1);
    EXPECT_EQ(step_callbacks, 1);
    EXPECT_EQ(game_step_ms, GAME_STEP_MS - 20);
    // On Logistix the header is drawn again at row 450, centred on 470.
    ASSERT_FALSE(renderer.texts.empty());
    EXPECT_EQ(renderer.texts.back().y, 450);
    EXPECT_EQ(renderer.texts.back().text.rfind("LOGISTIX_CONDITION GREEN", 0), 0u) << renderer.texts.back().text;
    // Elsewhere the step runs without the header; without the asset object
    // the countdown runs but nothing steps.
    active_screen = SCREEN_ROSTER;
    game_step_ms = 10;
    renderer.forget();
    screen_loop(SCREEN_LOOP_ONE_PASS);
    EXPECT_EQ(input.game_steps, 2);
    EXPECT_TRUE(renderer.texts.empty());
    papi = nullptr;
    game_step_ms = 10;
    screen_loop(SCREEN_LOOP_ONE_PASS);
    EXPECT_EQ(input.game_steps, 2);
    EXPECT_EQ(game_step_ms, GAME_STEP_MS - 10);
}

}  // namespace
