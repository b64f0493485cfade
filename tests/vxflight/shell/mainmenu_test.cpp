// The main menu in a real (offscreen) window: choices by click on its hot
// rectangles and by coded key press, modifiers ignored.
#include "frontend/screenloop.h"
#include "frontend/screens.h"
#include "vxflight/shell/input.h"
#include "player_assets/papi.h"
#include "tests/vxflight/shell/vxmain_fixture.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/menus/menu.h"
#include "vxflight/shell/frontlink.h"
#include "vxflight/shell/vxflight.h"

namespace {

class MainMenuWindow : public WindowGlobals {
protected:
    void SetUp() override
    {
        WindowGlobals::SetUp();
        window_mode = 2;
        ASSERT_NE(window_create("Menu", 0, 0, 640, 480, WINDOW_FRAMED, window_proc), nullptr);
        window_show(game_window, 1);
        run_queue();
        screen_width = 640;
        screen_height = 480;
        keyboard_open();
        // The options screen the menu's O opens is left at once.
        kept_hooks_ = frontlink_hooks;
        frontlink_hooks.open_screen = [](int) { return 0; };
    }
    void TearDown() override
    {
        frontlink_hooks = kept_hooks_;
        WindowGlobals::TearDown();
    }
    FrontLinkHooks kept_hooks_;

    void click(int x, int y)
    {
        WinMsg m;
        m.window = game_window;
        m.message = WMSG_LBUTTONDOWN;
        m.wparam = MOUSE_KEY_LEFT;
        m.lparam = static_cast<intptr_t>((static_cast<uint32_t>(y) << 16) | static_cast<uint32_t>(x));
        msg_post(m);
    }
};

TEST_F(MainMenuWindow, ClicksOnTheHotRectangles)
{
    click(150, 465);   // id 23, instant action
    EXPECT_EQ(main_menu_run(-1), MENU_INSTANT_ACTION);
    EXPECT_EQ(frontend_choice_made, 1);
    EXPECT_EQ(return_screen, SCREEN_FLIGHT);
    click(300, 468);   // id 25, play
    EXPECT_EQ(main_menu_run(-1), MENU_PLAY);
    click(600, 470);   // id 16, quit
    EXPECT_EQ(main_menu_run(-1), MENU_QUIT);
    // Outside every rectangle a click is no choice; the key after it is.
    click(300, 200);
    inject_key(1);
    EXPECT_EQ(main_menu_run(-1), MENU_QUIT);
}

TEST_F(MainMenuWindow, KeysModuloOneHundred)
{
    struct Case {
        int32_t code;
        int result;
    };
    const Case cases[] = {{1, MENU_QUIT},   {16, MENU_QUIT},  {116, MENU_QUIT},          {401, MENU_QUIT},
                          {23, MENU_INSTANT_ACTION}, {223, MENU_INSTANT_ACTION}, {24, MENU_AGAIN},
                          {25, MENU_PLAY},  {125, MENU_PLAY}};
    for (const Case& c : cases) {
        inject_key(c.code);
        EXPECT_EQ(main_menu_run(-1), c.result) << c.code;
    }
    // Other keys are no choice: the next one is taken.
    inject_key(30);
    inject_key(2);
    inject_key(16);
    EXPECT_EQ(main_menu_run(-1), MENU_QUIT);
}

// After PLAY the game opens the new-game page without a profile (and keeps
// no object) and the return screen the menu set with a loaded one.
TEST_F(MainMenuWindow, PlayOpensTheProfilePagesOrTheLoadedGame)
{
    inject_key(25);
    EXPECT_EQ(main_menu_run(-1), MENU_PLAY);
    EXPECT_EQ(return_screen, SCREEN_FLIGHT);
    PlayerAssets* kept = papi;
    papi = new PlayerAssets;
    no_profile = 1;
    outer_loop_choice(MENU_PLAY);
    EXPECT_EQ(active_screen, SCREEN_PROFILE);
    EXPECT_EQ(papi, nullptr);

    papi = new PlayerAssets;
    no_profile = 0;
    return_screen = SCREEN_FLIGHT;
    active_screen = SCREEN_MISCON;
    outer_loop_choice(MENU_PLAY);
    EXPECT_EQ(active_screen, SCREEN_FLIGHT);
    EXPECT_NE(papi, nullptr);
    papi_delete(papi, 1);
    papi = kept;
}

// The menu hides the controlled object while it runs and leaves the watched
// mode of the in-flight menus at none.
TEST_F(MainMenuWindow, MenuHidesTheControlledObject)
{
    dynamic* someone = reinterpret_cast<dynamic*>(&renderer_);
    player_object = someone;
    menu_watched_mode = 7;
    // Options: the menu is built again. Leaving them resets the key layer,
    // so the window is closed from inside them.
    frontlink_hooks.open_screen = [](int) {
        close_requested = 1;
        return 0;
    };
    inject_key(24);
    EXPECT_EQ(main_menu(), MENU_QUIT);
    EXPECT_EQ(player_object, someone);
    EXPECT_EQ(menu_watched_mode, -1);
    player_object = nullptr;
}

}  // namespace
