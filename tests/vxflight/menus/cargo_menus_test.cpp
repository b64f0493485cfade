// The cargo menus: the hold listed by kind, a line marking its kind's whole
// count or unmarking it, the destinations offered by what the shuttle
// carries, the move into a vehicle stopping when it is full, and a targeted
// pod collected only within reach and only when it is a cargo pod. The
// vehicle menus: only on a surface, deploy only when not afloat, the extract
// list of manned vehicles in the region. The drone menus: the drones out in
// the region listed, targeting only the first four, a drone's cargo.
#include "tests/vxflight/hud/hud_fixture.h"
#include "tests/vxflight/menus/menu_fixture.h"
#include "tests/player_assets/asset_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "player_assets/craftrecords.h"
#include "player_assets/gamedata.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/people/people.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/objdefs.h"
#include "player_assets/assetclass.h"

namespace {

using hudtest::HudFixture;
using menutest::has_item;
using menutest::item_of;
using menutest::item_texts;

// Shuttle SC-1 (slot 17) with an emptied hold; the demo shuttle carries the
// rover (other craft 0), taken out unless a test needs it. The language is
// not loaded: texts are their keys.
class CargoMenus : public HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        std::fill(std::begin(papi->shuttles[0].cargo), std::end(papi->shuttles[0].cargo), int16_t(0));
        std::fill(std::begin(papi->other_craft[0].cargo), std::end(papi->other_craft[0].cargo), int16_t(0));
        papi->shuttles[0].other_craft = CRAFT_CARRIES_NONE;
        menu_close_all();
        menu_clear_cargo_marks();
        menu_craft_kind = 2;
        menu_craft_number = 0;
        free_game_data();
        asset_fixture::load_items({{SIZED, {"CRATES", 10, 0, 10}}});
    }
    void TearDown() override
    {
        free_game_data();
        menu_close_all();
        menu_clear_cargo_marks();
        HudFixture::TearDown();
    }
    static int16_t* shuttle_hold() { return papi->shuttles[0].cargo; }
    static int16_t* vehicle_hold() { return papi->other_craft[0].cargo; }
    // Kind 50 takes 10 units of hold space.
    static constexpr int SIZED = 50;
    static std::string last_said() { return people_last_text() ? people_last_text() : ""; }
};

TEST_F(CargoMenus, TheHoldIsListedByKindAndALineMarksTheWholeCountOrNothing)
{
    shuttle_hold()[12] = 5;
    shuttle_hold()[30] = 3;
    PopupMenu* m = menu_shuttle_cargo(nullptr, 0);
    ASSERT_NE(m, nullptr);
    const std::vector<std::string> items = item_texts(m);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0], "SC-1 MENU_GEN_CARGO");
    EXPECT_EQ(items[3].substr(0, 5), "5 \tX ");
    EXPECT_EQ(items[4].substr(0, 5), "3 \tX ");
    EXPECT_EQ(menu_shuttle_cargo(m, 2), m) << "nothing marked: no destinations";
    EXPECT_EQ(menu_current, m);
    EXPECT_EQ(menu_shuttle_cargo(m, 5), m);
    EXPECT_EQ(menu_cargo_amounts[30], 3) << "the whole count";
    EXPECT_EQ(menu_cargo_amounts[12], 0);
    menu_shuttle_cargo(m, 5);
    EXPECT_EQ(menu_cargo_amounts[30], 0) << "a second click unmarks";
    menu_shuttle_cargo(m, 4);
    EXPECT_EQ(menu_cargo_amounts[12], 5);

    // Destinations: a cargo pod only, or the vehicle too when one is aboard.
    menu_shuttle_cargo(m, 2);
    EXPECT_EQ(menu_cargo_dest_mask, 4);
    EXPECT_EQ(menu_cargo_source, 0);
    PopupMenu* to = menu_current;
    ASSERT_NE(to, m);
    EXPECT_EQ(item_texts(to), (std::vector<std::string>{"CARGO POD"}));
    menu_close_all();
    papi->shuttles[0].other_craft = 0;
    m = menu_shuttle_cargo(nullptr, 0);
    menu_shuttle_cargo(m, 4);
    menu_shuttle_cargo(m, 2);
    EXPECT_EQ(menu_cargo_dest_mask, 6);
    EXPECT_EQ(item_texts(menu_current), (std::vector<std::string>{"MENU_GEN_ATV", "CARGO POD"}));
}

TEST_F(CargoMenus, IntoTheVehicleTheMoveStopsWhenItIsFullAndWhatMovedStays)
{
    const int c = SIZED;
    papi->shuttles[0].other_craft = 0;
    const int size = item_kind_unit_size(c);
    ASSERT_EQ(size, 10);
    const int free_space = papi_other_craft_cargo_free(0);
    const int fits = free_space / size;
    ASSERT_GE(fits, 1) << free_space;
    ASSERT_LT(fits + 3, 30000);
    shuttle_hold()[c] = int16_t(fits + 3);
    PopupMenu* m = menu_shuttle_cargo(nullptr, 0);
    menu_shuttle_cargo(m, 4);
    menu_shuttle_cargo(m, 2);
    PopupMenu* to = menu_current;
    EXPECT_EQ(menu_cargo_transfer_to(to, item_of(to, "MENU_GEN_ATV")), nullptr) << "every choice closes";
    EXPECT_EQ(vehicle_hold()[c], fits);
    EXPECT_EQ(shuttle_hold()[c], 3);
    EXPECT_EQ(last_said(), "OC1: DYN_AI_FULL");
    EXPECT_EQ(menu_cargo_amounts[c], 0) << "the marks are cleared";

    // And back: the vehicle's cargo into the shuttle from the vehicle's menu.
    m = menu_other_craft_cargo(nullptr, 0);
    ASSERT_EQ(item_texts(m)[0], "OC-1 MENU_GEN_CARGO");
    menu_other_craft_cargo(m, 4);
    menu_other_craft_cargo(m, 2);
    EXPECT_EQ(menu_cargo_dest_mask, 1);
    EXPECT_EQ(menu_cargo_source, 1);
    menu_cargo_transfer_to(menu_current, item_of(menu_current, "MENU_GEN_SHUTTLE"));
    EXPECT_EQ(vehicle_hold()[c], 0);
    EXPECT_EQ(shuttle_hold()[c], fits + 3);
}

TEST_F(CargoMenus, ACargoPodIsCollectedOnlyWhenTargetedWithinReach)
{
    craft_slot* shuttle = &craft_slots[17];
    shuttle->position = {0, 0, 0};
    shuttle->radius = 20.0f;
    shuttle->selected_target = nullptr;
    PopupMenu* m = menu_shuttle_cargo(nullptr, 0);
    EXPECT_EQ(menu_shuttle_cargo(m, 3), nullptr);
    EXPECT_EQ(last_said(), "SYS_NO_CARGOPOD_TARGETED");

    dynamic* craft = add(space, DEF_CRAFT);
    shuttle->selected_target = craft;
    m = menu_shuttle_cargo(nullptr, 0);
    menu_shuttle_cargo(m, 3);
    EXPECT_EQ(last_said(), "SYS_TARGET_ISNOT_CARGOPOD");

    // A pod: reach is both radii and 100; just beyond is out of range.
    craft->def->kind = OBJKIND_CARGO;
    craft->radius = 10.0f;
    craft->position = {131.0, 0, 0};
    m = menu_shuttle_cargo(nullptr, 0);
    menu_shuttle_cargo(m, 3);
    EXPECT_EQ(last_said(), "SYS_CARGOPOD_OUT_OF_RANGE");
    craft->position = {129.0, 0, 0};
    people_say(0, "-", nullptr, 1000, 15, 0);
    m = menu_shuttle_cargo(nullptr, 0);
    menu_shuttle_cargo(m, 3);
    EXPECT_NE(last_said(), "SYS_CARGOPOD_OUT_OF_RANGE") << "within reach: loaded";
    EXPECT_EQ(menu_root, nullptr);

    // A vehicle still aboard the shuttle cannot collect; the last
    // other-craft slot never does.
    papi->shuttles[0].other_craft = 0;
    people_say(0, "-", nullptr, 1000, 15, 0);
    m = menu_other_craft_cargo(nullptr, 0);
    menu_other_craft_cargo(m, 3);
    EXPECT_EQ(last_said(), "SYS_CANNOT_COLLECT_CARGOPOD");
    menu_craft_kind = 3;
    menu_craft_number = 15;
    m = menu_other_craft_cargo(nullptr, 0);
    menu_other_craft_cargo(m, 3);
    EXPECT_EQ(last_said(), "SYS_CANNOT_COLLECT_CARGOPOD");
}

TEST_F(CargoMenus, TheVehicleMenuOffersItsItemsOnlyOnASurface)
{
    craft_slot& shuttle = craft_slots[17];
    region* saved = shuttle.region_ptr;
    player_object = &shuttle;
    papi->shuttles[0].other_craft = 0;
    shuttle.region_ptr = &space;
    EXPECT_TRUE(item_texts(menu_atv_options(nullptr, 0)).empty()) << "in space only the title";
    menu_close_all();

    shuttle.region_ptr = &surface;
    const uint8_t mode = shuttle.manoeuvre;
    PopupMenu* m = menu_atv_options(nullptr, 0);
    std::vector<std::string> items = item_texts(m);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].substr(0, 20), "MENU_GEN_DEPLOY OC-1");
    EXPECT_EQ(items[1], "OC-1 MENU_GEN_CARGO");
    EXPECT_NE(menu_atv_options(m, 2), nullptr);
    EXPECT_NE(menu_current, m) << "the vehicle's cargo opens beside it";
    menu_close_all();
    shuttle.manoeuvre = MANOEUVRE_FLOATING;
    EXPECT_EQ(item_texts(menu_atv_options(nullptr, 0)), (std::vector<std::string>{"OC-1 MENU_GEN_CARGO"}))
        << "afloat: no deploy";
    menu_close_all();
    shuttle.manoeuvre = mode;

    // Without a vehicle aboard: extract a manned one of the region.
    papi->shuttles[0].other_craft = CRAFT_CARRIES_NONE;
    ASSERT_GT(asset_class_other_craft_count(player_asset_class()), 0) << "the demo class carries vehicles";
    {
        craft_slot& rover = craft_slots[33];
        region* rover_region = rover.region_ptr;
        const uint8_t rover_state = rover.launch_state;
        rover.region_ptr = &surface;
        rover.launch_state = LAUNCH_IN_WORLD;
        m = menu_atv_options(nullptr, 0);
        ASSERT_TRUE(has_item(m, "MENU_GEN_EXTRACT"));
        menu_atv_options(m, item_of(m, "MENU_GEN_EXTRACT"));
        items = item_texts(menu_current);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].substr(0, 6), "OC-1 (");
        rover.launch_state = LAUNCH_ABOARD;
        menu_close_all();
        EXPECT_FALSE(has_item(menu_atv_options(nullptr, 0), "MENU_GEN_EXTRACT")) << "nobody out to take back";
        rover.region_ptr = rover_region;
        rover.launch_state = rover_state;
    }
    shuttle.region_ptr = saved;
    player_object = nullptr;
}

TEST_F(CargoMenus, TheDroneMenusListTheDronesOutInTheRegion)
{
    craft_slot& shuttle = craft_slots[17];
    region* saved = shuttle.region_ptr;
    player_object = &shuttle;
    dynamic drones[6];
    dynamic* (&out)[DEPLOYED_UNITS] = craft_slots[SLOT_COMMAND_CRAFT].deployed;
    dynamic* saved_out[DEPLOYED_UNITS];
    std::copy(std::begin(out), std::end(out), saved_out);
    std::fill(std::begin(out), std::end(out), nullptr);
    papi->shuttles[0].unit = 2;   // drone 2 aboard

    shuttle.region_ptr = &space;
    EXPECT_TRUE(item_texts(menu_drone_options(nullptr, 0)).empty()) << "in space only the title";
    menu_close_all();

    shuttle.region_ptr = &surface;
    EXPECT_EQ(item_texts(menu_drone_options(nullptr, 0)),
              (std::vector<std::string>{"MENU_SHOW_CARGO", "MENU_GEN_DEPLOY MENU_GEN_DRONE-3"}))
        << "nothing out: no target or extract";
    menu_close_all();

    // Drones 1 and 5 out in the region, drone 3 elsewhere.
    for (int i : {1, 3, 5}) {
        drones[i] = dynamic{};
        drones[i].region_ptr = i == 3 ? &space : &surface;
        out[i] = &drones[i];
    }
    PopupMenu* m = menu_drone_options(nullptr, 0);
    EXPECT_TRUE(has_item(m, "MENU_GEN_TARGET"));
    EXPECT_FALSE(has_item(m, "MENU_GEN_EXTRACT")) << "a drone is aboard";
    menu_drone_options(m, item_of(m, "MENU_GEN_TARGET"));
    PopupMenu* list = menu_current;
    EXPECT_EQ(item_texts(list), (std::vector<std::string>{"DRN-2", "DRN-6"}));
    EXPECT_EQ(menu_drone_target(list, item_of(list, "DRN-6")), list) << "drone 6 cannot be targeted";
    EXPECT_EQ(menu_drone_target(list, item_of(list, "DRN-2")), nullptr);
    EXPECT_EQ(shuttle.target, &drones[1]);
    EXPECT_EQ(shuttle.right_display, 1);
    EXPECT_EQ(shuttle.left_display, 0);
    EXPECT_EQ(shuttle.display_stepped, 2);

    // The cargo list also names the drone aboard the controlled shuttle; a
    // drone's cargo by kind.
    const uint8_t flag = shuttle.kind_flags[KIND_FLAG_SHUTTLE];
    shuttle.kind_flags[KIND_FLAG_SHUTTLE] = 1;
    papi->units[1].kind[0] = 12;
    papi->units[1].count[0] = 7;
    papi->units[1].count[1] = 0;
    m = menu_drone_cargo(nullptr, 0);
    EXPECT_EQ(item_texts(m), (std::vector<std::string>{"DRN-2", "DRN-3", "DRN-6"}));
    menu_drone_cargo(m, item_of(m, "DRN-2"));
    EXPECT_EQ(menu_drone_selected, 1);
    const std::vector<std::string> cargo = item_texts(menu_current);
    ASSERT_GE(cargo.size(), 2u);
    EXPECT_EQ(cargo[0], "DRN-2 MENU_GEN_CARGO");
    EXPECT_EQ(cargo[1].substr(cargo[1].size() - 2), "\t7");
    menu_close_all();
    shuttle.kind_flags[KIND_FLAG_SHUTTLE] = flag;

    std::copy(std::begin(saved_out), std::end(saved_out), std::begin(out));
    shuttle.region_ptr = saved;
    player_object = nullptr;
}

}  // namespace
