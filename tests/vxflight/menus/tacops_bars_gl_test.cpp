// The tactical map's control layer on the OpenGL device at 640 x 480: the
// collapsed bar draws only its "MENU" frame and the target panel sits at the
// left edge; an expanded bar draws its column and moves the panel right;
// the craft rows of the control column are framed amber, or grey for a
// ship class without craft of that kind; a pick item under the resting
// mouse draws the tracking list beside it, gone again after the frame.
#include "tests/vxflight/view/flight_frame_gl_fixture.h"

#include <string>

#include "player_assets/assetclass.h"
#include "player_assets/papi.h"
#include "tests/support/testenv.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/menu.h"
#include "vxflight/menus/tacops.h"

namespace {

using namespace flightframe;

constexpr Color AMBER = 0xFFC000u, GREY = 0x606060u;

class TacopsBarGl : public FlightFrameGl {
protected:
    TacopsBarGl()
    {
        width = 640;
        height = 480;
    }
    void SetUp() override
    {
        FlightFrameGl::SetUp();
        palette_load(0);
        menu_close_all();
        pause_count = 0;
        menu_prev_buttons = 0;
        // The demo ship's class and a new game, as start-up makes them.
        std::string assets;
        testenv::read_file(testenv::source_dir() + "/content/reslib1a/assets.ini.sealed", assets);
        asset_class_table.Parse(assets.c_str());
        asset_class_table.ResolveAll();
        saved_papi = papi;
        papi = papi_reset();
        papi_new_game(papi, 33);
        papi->career = 0;
        saved_ship = craft_slots[SLOT_COMMAND_CRAFT];
        craft_slots[SLOT_COMMAND_CRAFT].launch_state = LAUNCH_IN_WORLD;
        if (!radar_contacts) radar_contacts = new radar_contact[RADAR_CONTACT_MAX]();
        tacops_reset_state();
        viewed_region = &space;
        view_state = VIEW_STATE_TACTICAL_MAP;
        other.def = &def;
        mouse_x = 320;
        mouse_y = 120;
        mouse_buttons = 0;
        OpenWindow();
        OpenDevice();
    }
    void TearDown() override
    {
        menu_close_all();
        pause_count = 0;
        tacops_reset_state();
        tacops_pick_count = 0;
        radar_contact_count = -1;
        viewed_region = nullptr;
        craft_slots[SLOT_COMMAND_CRAFT] = saved_ship;
        saved_ship.model = nullptr;
        papi_delete(papi, 1);
        papi = saved_papi;
        asset_class_table.Clear();
        mouse_x = mouse_y = mouse_buttons = 0;
        FlightFrameGl::TearDown();
    }
    // One layer over a black screen, read back.
    std::vector<Color> Layer()
    {
        std::vector<Color> p;
        renderer->BeginScene();
        g2d_clear_screen();
        hud_clip_full_screen();
        tacops_command_bar(16);
        renderer->EndScene();
        ReadBack(p);
        return p;
    }
    PlayerAssets* saved_papi = nullptr;
    craft_slot saved_ship{};
};

TEST_F(TacopsBarGl, CollapsedAndExpandedBarWithThePanel)
{
    tacops_filter |= TACOPS_TARGET_CAMERA;
    const Color panel = over_black(0xB0181864u);

    tacops_bar_page = 0;
    std::vector<Color> p = Layer();
    EXPECT_TRUE(near(p, 30, 466, AMBER, 8)) << std::hex << at(p, 30, 466);
    EXPECT_FALSE(near(p, 30, 452, AMBER, 40)) << "no VIDEO button on a collapsed bar";
    EXPECT_TRUE(close(at(p, 20, 360), panel, 6)) << std::hex << at(p, 20, 360);
    EXPECT_TRUE(near(p, 120, 340, AMBER, 8)) << "the panel's top edge";

    tacops_bar_page = 1;
    p = Layer();
    EXPECT_TRUE(near(p, 30, 452, AMBER, 8)) << "the VIDEO button's frame";
    EXPECT_TRUE(near(p, 90, 466, AMBER, 8)) << "the WAYPOINT button's frame";
    EXPECT_FALSE(close(at(p, 40, 360), panel, 6)) << "the panel moved right";
    EXPECT_TRUE(close(at(p, 80, 360), panel, 6)) << std::hex << at(p, 80, 360);
}

TEST_F(TacopsBarGl, ThePanelShowsTheSelectionThroughItsCamera)
{
    tacops_filter |= TACOPS_TARGET_CAMERA;
    const std::vector<Color> empty = Layer();
    LoadCraft();
    tacops_selection = &other;
    const std::vector<Color> shown = Layer();
    EXPECT_EQ(tacops_selection, &other);
    size_t changed = 0;
    for (int y = 342; y < 462; ++y)
        for (int x = 3; x < 194; ++x) changed += close(at(empty, x, y), at(shown, x, y), 4) ? 0 : 1;
    EXPECT_GT(changed, 300u) << "the craft and its data lines in place of the no-target text";
    // Turned half round by the panel's yaw, the craft shows its other side.
    tacops_target_yaw = 0x80000000u;
    const std::vector<Color> turned = Layer();
    EXPECT_GT(differing(shown, turned), 100u);
    tacops_selection = nullptr;
}

TEST_F(TacopsBarGl, CraftRowsOfAClassWithoutThemAreFramedGrey)
{
    AssetClass* cls = player_asset_class();
    ASSERT_NE(cls, nullptr);
    ASSERT_GT(asset_class_fighter_count(cls), 0);
    std::vector<Color> p = Layer();
    EXPECT_TRUE(near(p, 610, 326, AMBER, 8)) << std::hex << at(p, 610, 326);
    EXPECT_TRUE(near(p, 610, 368, AMBER, 8)) << "probes";

    const auto fighters = cls->fighter_classes;
    cls->fighter_classes.clear();
    p = Layer();
    EXPECT_TRUE(near(p, 610, 326, GREY, 8)) << std::hex << at(p, 610, 326);
    EXPECT_TRUE(near(p, 610, 368, AMBER, 8)) << "probes stay amber";
    cls->fighter_classes = fighters;

    craft_slots[SLOT_COMMAND_CRAFT].launch_state = 0;
    p = Layer();
    EXPECT_FALSE(near(p, 610, 326, AMBER, 40)) << "no craft rows without the command ship";
    EXPECT_TRUE(near(p, 610, 256, AMBER, 8)) << "the options row stays";
}

TEST_F(TacopsBarGl, TheTrackingListIsDrawnBesideTheMouseForOneFrame)
{
    const std::vector<Color> before = Layer();
    radar_contacts[0].object = &other;
    radar_contacts[0].colour = 10;
    radar_contact_count = 1;
    tacops_pick_add(300, 200, 0, 0, TACOPS_PICK_OBJECT, nullptr);
    mouse_x = 302;
    mouse_y = 201;
    const std::vector<Color> with = Layer();
    size_t changed = 0;
    for (int y = 190; y < 240; ++y)
        for (int x = 304; x < 460; ++x) changed += close(at(before, x, y), at(with, x, y), 4) ? 0 : 1;
    EXPECT_GT(changed, 500u) << "the list opens right of the mouse on the screen's left half";
    EXPECT_EQ(menu_root, nullptr);
    EXPECT_EQ(pause_count, 0);

    mouse_x = 500;
    const std::vector<Color> away = Layer();
    EXPECT_LT(differing(before, away), 50u) << "nothing under the mouse: no list";
}

}  // namespace
