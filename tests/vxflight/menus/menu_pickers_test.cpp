// The tactical map's pickers: the fighter profile menu's highlight and the
// type it stores, the craft menu's rows for the ship's classes and the craft
// each selects, the waypoint menu's steps and the choice it remembers, the
// action menu's steps through the craft's action list.
#include "tests/vxflight/menus/tacops_fixture.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "player_assets/assetclass.h"
#include "player_assets/papi.h"
#include "tests/vxflight/menus/menu_fixture.h"
#include "vxflight/hud/info.h"
#include "vxflight/menus/menu.h"

namespace {

using namespace tacopstest;
using menutest::item_texts;
using menutest::title_of;

// Opens the pickers with a null menu and item 0, then chooses by calling a picker again with the
// menu and an item number, or by a click on the row, and checks the game state that results. The
// tests share tacops_selected_craft, which tells a picker whose data to read, and the menu globals
// that SetUp resets. A picker hands back the open menu while it stays, and null once a choice
// closes it or when it has nothing to open.
class Pickers : public Tacops {
protected:
    void SetUp() override
    {
        Tacops::SetUp();
        menu_close_all();
        pause_count = 0;
        menu_prev_buttons = 0;
        menu_mouse_x = 200;
        menu_mouse_y = 200;
        // 0 stands for no choice yet, so the first waypoint menu falls back to the current
        // waypoint for its highlight.
        menu_waypoint_choice = 0;
        // The action test overwrites list 1 of this global table, so the whole table is copied
        // here and put back in TearDown.
        std::memcpy(saved_lists, waypoint_action_lists, sizeof saved_lists);
    }
    void TearDown() override
    {
        menu_close_all();
        std::memcpy(waypoint_action_lists, saved_lists, sizeof saved_lists);
        menu_waypoint_choice = 0;
        // The craft test lowers this limit to 3; resetting it here keeps that from reaching the
        // next test.
        tacops_craft_menu_limit = 64;
        Tacops::TearDown();
    }
    // The item the open menu shows highlighted, 0 for none.
    static int highlighted(const PopupMenu* m) { return m && m->selected ? m->selected->item : 0; }
    // A click on item n of the root menu, as a player makes it.
    static void click_item(int n)
    {
        // A fatal assertion ends only this helper, not the calling test, and needs it to return
        // void.
        ASSERT_NE(menu_root, nullptr);
        // Rows are found by item number, not index, because the title also takes an entry.
        for (int i = 0; i < menu_root->used; ++i) {
            const MenuEntry& e = menu_root->entries[i];
            if (e.kind == MENU_ITEM && e.item == n) {
                menutest::click((e.left + e.right) / 2, (e.top + e.bottom) / 2);
                return;
            }
        }
        FAIL() << "no item " << n;
    }
    uint8_t saved_lists[WAYPOINT_ACTION_LISTS][WAYPOINT_ACTION_LIST_SIZE + 1];
};

TEST_F(Pickers, ProfileMenuHighlightsTheStoredTypeAndStoresTheChoice)
{
    // Craft codes put the CC at 0 and the fighters from 1, so craft 2 is fighters[1].
    tacops_selected_craft = 2;
    FighterRecord& f = papi->fighters[1];
    // The highlighted item is the stored type plus one: 9 shows item 10. The values 10, -3 and
    // CRAFT_LOADOUT_NONE show item 1 instead.
    struct Case {
        int16_t stored;
        int item;
    } cases[] = {{0, 1}, {1, 2}, {5, 6}, {9, 10}, {10, 1}, {CRAFT_LOADOUT_NONE, 1}, {-3, 1}};
    for (const Case& c : cases) {
        f.loadout_type = c.stored;
        PopupMenu* m = menu_select_profile(nullptr, 0);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(title_of(m), "SELECT PROFILE");
        EXPECT_EQ(item_texts(m).size(), 10u);
        EXPECT_EQ(highlighted(m), c.item) << "stored " << c.stored;
        menu_close_all();
    }
    menu_select_profile(nullptr, 0);
    EXPECT_EQ(menu_select_profile(menu_root, 11), menu_root) << "outside the items the menu stays";
    // The choice is stored as the item less one, so item 4 stores type 3.
    EXPECT_EQ(menu_select_profile(menu_root, 4), nullptr);
    EXPECT_EQ(f.loadout_type, 3);
    EXPECT_EQ(menu_root, nullptr);

    tacops_selected_craft = 17;
    EXPECT_EQ(menu_select_profile(nullptr, 0), nullptr) << "only fighters fly profiles";
}

TEST_F(Pickers, CraftMenuListsTheShipsClassesAndSelectsByCode)
{
    AssetClass* cls = player_asset_class();
    ASSERT_NE(cls, nullptr);
    // Copies by value: the test replaces the lists in the class itself and puts these back at its
    // end.
    const auto fighters = cls->fighter_classes, shuttles = cls->shuttle_classes, others = cls->other_craft_classes;
    ASSERT_FALSE(fighters.empty());
    ASSERT_FALSE(shuttles.empty());
    // Repeating one class makes the names predictable. The menu then has 1 + 4 + 2 = 7 items.
    cls->fighter_classes.assign(4, fighters[0]);
    cls->shuttle_classes.assign(2, shuttles[0]);
    cls->other_craft_classes.clear();

    PopupMenu* m = menu_select_craft(nullptr, 0);
    ASSERT_NE(m, nullptr);
    const std::string fighter = std::string(asset_class_fighter_name(0)), shuttle = asset_class_shuttle_name(0);
    std::vector<std::string> want = {"CC"};
    for (int i = 1; i <= 4; ++i) want.push_back("FC-" + std::to_string(i) + " (" + fighter + ")");
    for (int i = 1; i <= 2; ++i) want.push_back("SC-" + std::to_string(i) + " (" + shuttle + ")");
    // The menu shows its texts in upper case. The cast is needed because toupper is undefined for
    // negative char values.
    for (std::string& w : want)
        for (char& ch : w) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(item_texts(m), want);
    EXPECT_EQ(title_of(m), "SELECT CRAFT");

    // The CC is item 1, the fighters items 2 to 5 and the shuttles 6 and 7. Shuttle codes start at
    // 17 even with four fighters listed, so SC-2 is 18.
    click_item(7);
    EXPECT_EQ(tacops_selected_craft, 18) << "SC-2";
    EXPECT_EQ(menu_root, nullptr);

    tacops_craft_menu_limit = 3;
    m = menu_select_craft(nullptr, 0);
    EXPECT_EQ(menu_select_craft(m, 7), m) << "past the limit the menu stays";
    EXPECT_EQ(menu_select_craft(m, 1), nullptr);
    EXPECT_EQ(tacops_selected_craft, 0);

    cls->fighter_classes = fighters;
    cls->shuttle_classes = shuttles;
    cls->other_craft_classes = others;
}

TEST_F(Pickers, WaypointMenuStepsToTheChoiceAndRemembersIt)
{
    const int set = 5;
    tacops_selected_craft = set;
    EXPECT_EQ(menu_select_waypoint(nullptr, 0), nullptr) << "no current waypoint";
    for (int i = 0; i < 4; ++i) waypoint_insert(set);
    // The index counts from 0 and the items from 1, so index 2 is highlighted as item 3.
    waypoint_set_current(set, 2);

    PopupMenu* m = menu_select_waypoint(nullptr, 0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(item_texts(m).size(), 4u);
    // rfind with position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(item_texts(m)[0].rfind("1:", 0), 0u);
    EXPECT_EQ(highlighted(m), 3) << "the first menu shows the current waypoint";
    click_item(1);
    EXPECT_EQ(waypoint_current_index(set), 0) << "two steps back";
    EXPECT_EQ(menu_root, nullptr);

    // The current waypoint is now item 4, yet item 1, the last choice, is highlighted. The steps
    // still count from the current waypoint.
    waypoint_set_current(set, 3);
    m = menu_select_waypoint(nullptr, 0);
    EXPECT_EQ(highlighted(m), 1) << "a reopened menu shows the last choice";
    click_item(4);
    EXPECT_EQ(waypoint_current_index(set), 3) << "the current waypoint chosen: nothing moves";

    m = menu_select_waypoint(nullptr, 0);
    click_item(2);
    EXPECT_EQ(waypoint_current_index(set), 1);

    tacops_selected_craft = -1;
    EXPECT_EQ(menu_select_waypoint(nullptr, 0), nullptr) << "no set";
}

TEST_F(Pickers, ActionMenuStepsThroughTheCraftsList)
{
    const int set = 3;   // a fighter: list 1
    tacops_selected_craft = set;
    // The 0 ends the list, leaving four actions and so four items.
    const uint8_t list[] = {201, 202, 203, 209, 0};
    std::memcpy(waypoint_action_lists[1], list, sizeof list);
    EXPECT_EQ(menu_waypoint_action(nullptr, 0), nullptr) << "no current waypoint";
    waypoint_insert(set);
    // A new waypoint starts with the first action of its list, which is why item 1 is highlighted
    // below.
    ASSERT_EQ(waypoint_current_action(set), 201);

    PopupMenu* m = menu_waypoint_action(nullptr, 0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(title_of(m), "SELECT WAYPOINT ACTION");
    ASSERT_EQ(item_texts(m).size(), 4u);
    std::string wait = info_wing_order_text(209);
    for (char& ch : wait) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(item_texts(m)[3], wait);
    EXPECT_EQ(highlighted(m), 1);
    click_item(3);
    EXPECT_EQ(waypoint_current_action(set), 203);

    m = menu_waypoint_action(nullptr, 0);
    EXPECT_EQ(highlighted(m), 3);
    EXPECT_EQ(menu_waypoint_action(m, 5), m) << "outside the list the menu stays";
    click_item(2);
    EXPECT_EQ(waypoint_current_action(set), 202);

    tacops_selected_craft = 65;
    EXPECT_EQ(menu_waypoint_action(nullptr, 0), nullptr) << "a set without an action list";
}

}  // namespace
