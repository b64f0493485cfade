// The craft orders menus, the Systems menu and the hyperspace destination
// menus: which items a craft's menus offer in each state, the wing menus,
// the gag item, the select and support-craft menus, the Systems menu's
// items and actions, the destination lists with their caps, exclusions and
// equal-name test, and, on the demo universe, orders that launch docked
// craft first.
#include "tests/vxflight/hud/hud_fixture.h"
#include "tests/vxflight/menus/menu_fixture.h"
#include "tests/vxflight/world/demo_archive.h"

#include <string>
#include <vector>

#include "vxflight/shell/input.h"
#include "player_assets/craftrecords.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/world/dyn_access.h"

namespace {

using hudtest::HudFixture;

using menutest::has_item;
using menutest::item_of;
using menutest::item_texts;
using menutest::title_of;

// Chooses an item of the current menu by its text, the way a press does.
void choose(PopupMenu* m, MenuHandler f, const std::string& text)
{
    // item_of gives the number a press would pass, and the numbers count from 1, so 0 or less
    // means the text is not on the menu. The ASSERT leaves only this helper: the handler is then
    // not called with a bad number, but the calling test goes on after the recorded failure.
    const int item = item_of(m, text);
    ASSERT_GT(item, 0) << text << " is offered";
    f(m, item);
}

// Empties the queue as it reads, so each check sees only the keys injected since the last one. A
// key of 0 is what next_key gives when nothing is waiting, and it ends the loop.
std::vector<int32_t> drain_injected_keys()
{
    std::vector<int32_t> keys;
    while (const int32_t k = next_key()) keys.push_back(k);
    return keys;
}

// The fighters, shuttles and other craft of the demo ship (two fighters, one
// shuttle, one rover) on the HUD tests' world: FC-1 has Scorpion and
// Nightwing aboard, FC-2 nobody; the language is not loaded, so every text
// is its message key.
class CraftMenus : public HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        // Slot 2 is a shared global, so it is saved whole before FC-2 is built in it, and TearDown
        // puts it back. The copy has to be taken after the base SetUp and before the first change.
        fc2_saved = craft_slots[2];
        craft_slot& fc2 = craft_slots[2];
        fc2.model = nullptr;
        fc2.slot_index = 2;
        fc2.region_ptr = &space;
        for (uint8_t& k : fc2.kind_flags) k = 0;
        // The slot numbers carry the kinds: fighters start at 1, shuttles at 17 and the other
        // craft at 33. Menu numbers count from 0 within a kind, so menu number 0 is slot 1 for
        // fighters, 17 for shuttles and 33 for other craft.
        for (int slot : {1, 2}) {
            craft_slots[slot].kind_flags[KIND_FLAG_FIGHTER] = 1;
            craft_slots[slot].launch_state = LAUNCH_ABOARD;
        }
        craft_slots[17].kind_flags[KIND_FLAG_SHUTTLE] = 1;
        craft_slots[33].kind_flags[KIND_FLAG_OTHER_CRAFT] = 1;
        info_tally_crew_aboard();
        reset_menus();
    }
    // Menus close first, while the slots they were opened on are still set up, and the base
    // fixture is torn down last. The saved copy drops its model pointer once slot 2 has been
    // restored, so it no longer refers to the model when the fixture is destroyed.
    void TearDown() override
    {
        reset_menus();
        craft_slots[2] = fc2_saved;
        fc2_saved.model = nullptr;
        HudFixture::TearDown();
    }
    // No menu open, no shared menu state, no injected key, the loop going on.
    static void reset_menus()
    {
        // All of this is global and outlives a test, so it is reset both before and after each
        // one. A leftover selection, pending action or injected key would otherwise change which
        // items the next test is offered or which keys it drains.
        menu_close_all();
        pause_count = 0;
        menu_from_tacops = false;
        menu_selection_count = 0;
        menu_craft_number = 0;
        menu_offer_systems = 0;
        menu_target_region = nullptr;
        menu_pending_action = 0;
        key_flush();
        loop_state = 0;
        active_screen = SCREEN_FLIGHT;
    }
    // The menu handlers have two roles: called with a null menu and item 0 they open the menu,
    // called with an open menu and an item number they carry out that item. The craft number is
    // set first because the opening call reads it; n counts from 0, so fighter_menu(0) is FC-1 in
    // slot 1.
    static PopupMenu* fighter_menu(int n)
    {
        menu_craft_number = n;
        return menu_fighter(nullptr, 0);
    }
    // Fills the shared selection directly, for the orders menus that work on it without a craft
    // menu opened first. It takes slot numbers, not menu numbers: {1} is FC-1 and {1, 2} is a wing
    // of both fighters.
    static void select_fighters(std::initializer_list<int> slots)
    {
        menu_selection_count = 0;
        for (int s : slots) menu_selection[menu_selection_count++] = &craft_slots[s];
    }
    craft_slot fc2_saved;
};

// One fighter is taken through its states by changing only launch_state or region_ptr between
// openings. The changes add up: FC-1 is still LAUNCH_IN_WORLD when its region is switched, so the
// missing target item there comes from the region alone.
TEST_F(CraftMenus, AFighterOffersLaunchOrOrdersByItsState)
{
    // In its bay with crew aboard: launch, no orders.
    PopupMenu* m = fighter_menu(0);
    EXPECT_EQ(title_of(m), "FC-1 (DEMO FIGHTER)");
    EXPECT_TRUE(has_item(m, "MENU_GEN_LAUNCH"));
    EXPECT_FALSE(has_item(m, "MENU_GEN_ORDERS"));
    EXPECT_FALSE(has_item(m, "MENU_GEN_TARGET"));
    EXPECT_TRUE(has_item(m, "MENU_GEN_GAG"));
    // Opening a single craft's menu already makes that craft the whole selection. The loadout and
    // orders menus behind it act on the selection, so they depend on this step.
    ASSERT_EQ(menu_selection_count, 1);
    EXPECT_EQ(menu_selection[0], &craft_slots[1]);
    menu_close_all();

    // In its bay without crew: neither.
    m = fighter_menu(1);
    EXPECT_EQ(title_of(m), "FC-2 (DEMO FIGHTER)");
    EXPECT_FALSE(has_item(m, "MENU_GEN_LAUNCH"));
    EXPECT_FALSE(has_item(m, "MENU_GEN_ORDERS"));
    menu_close_all();

    // Flying in the controlled craft's region: orders and target, no launch.
    craft_slots[1].launch_state = LAUNCH_IN_WORLD;
    m = fighter_menu(0);
    EXPECT_FALSE(has_item(m, "MENU_GEN_LAUNCH"));
    EXPECT_TRUE(has_item(m, "MENU_GEN_ORDERS"));
    EXPECT_TRUE(has_item(m, "MENU_GEN_TARGET"));
    menu_close_all();

    // In another region: no target item.
    craft_slots[1].region_ptr = &surface;
    m = fighter_menu(0);
    EXPECT_TRUE(has_item(m, "MENU_GEN_ORDERS"));
    EXPECT_FALSE(has_item(m, "MENU_GEN_TARGET"));
    menu_close_all();

    // Pilot bailed out: nothing but the gag item.
    craft_slots[1].launch_state = LAUNCH_POD_OUT;
    m = fighter_menu(0);
    // The whole list is compared, so this also shows that Launch, Orders and Target are all gone.
    EXPECT_EQ(item_texts(m), std::vector<std::string>{"MENU_GEN_GAG"});
}

TEST_F(CraftMenus, TargetMakesTheFighterTheControlledCraftsTarget)
{
    craft_slots[1].launch_state = LAUNCH_IN_WORLD;
    craft_slot& ship = craft_slots[SLOT_COMMAND_CRAFT];
    // The display fields start at 0 so that the 1, 2 and 1 checked below can only have been
    // written by the target item.
    ship.right_display = 0;
    ship.display_stepped = 0;
    ship.display_key = 0;
    PopupMenu* m = fighter_menu(0);
    choose(m, menu_fighter, "MENU_GEN_TARGET");
    EXPECT_EQ(menu_root, nullptr) << "the chain closes";
    EXPECT_EQ(ship.target, &craft_slots[1]);
    EXPECT_EQ(ship.right_display, 1);
    EXPECT_EQ(ship.display_stepped, 2);
    EXPECT_EQ(ship.display_key, 1);
}

TEST_F(CraftMenus, OrdersOpenTheOrdersMenuWithoutSystems)
{
    craft_slots[1].launch_state = LAUNCH_IN_WORLD;
    // Set to 1 on purpose: the 0 expected below shows that the Orders item withdraws the Systems
    // offer before it opens the child menu, which is why SYSTEMS is missing there.
    menu_offer_systems = 1;
    PopupMenu* m = fighter_menu(0);
    choose(m, menu_fighter, "MENU_GEN_ORDERS");
    ASSERT_NE(m->child, nullptr);
    EXPECT_EQ(title_of(m->child), "FC-1 (DEMO FIGHTER) MENU_GEN_ORDERS");
    EXPECT_EQ(menu_order_groups, 7);
    EXPECT_EQ(menu_offer_systems, 0);
    EXPECT_FALSE(has_item(m->child, "SYSTEMS"));
    EXPECT_TRUE(has_item(m->child, "MENU_GEN_HALT"));
}

// Items of the fighter orders menu by the selection, the groups and the
// debug log.
TEST_F(CraftMenus, FighterOrdersItemsFollowTheGroupsTheWingAndTheLog)
{
    // A real stream to stand behind DebugLog in the cases that want a log. tmpfile removes the
    // file when it is closed.
    std::FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    struct Case {
        std::initializer_list<int> slots;
        int32_t groups;
        bool log;
        const char* title;
        std::vector<std::string> items;
    };
    const std::vector<std::string> all = {"MENU_GEN_LAUNCH", "MENU_GEN_RESUME_WAY", "MENU_GEN_FLYTO",
                                          "MENU_GEN_JUMP_AT", "MENU_GEN_ESCORT", "MENU_GEN_DEFEND",
                                          "MENU_GEN_ATTACK", "MENU_GEN_SAD", "MENU_GEN_CAP",
                                          "MENU_GEN_SEAD", "MENU_GEN_PATROL", "MENU_GEN_MINESWEEP",
                                          "MENU_GEN_HALT", "MENU_GEN_RTB"};
    std::vector<std::string> with_jump = all;
    with_jump.push_back("HYPERJUMP");
    // The groups value is a set of bits. Group 1 alone adds jump-at, group 2 alone adds escort,
    // defend and attack, and launch and fly-to are there in both. With 7 the full list appears.
    // The second and third rows differ only in the selection, so HYPERJUMP needs the log and a
    // single craft: the wing does not get it even with the log open.
    const Case cases[] = {
        {{1}, 7, false, "FC-1 (DEMO FIGHTER) MENU_GEN_ORDERS", all},
        {{1}, 7, true, "FC-1 (DEMO FIGHTER) MENU_GEN_ORDERS", with_jump},
        {{1, 2}, 7, true, "FIGHTER WING MENU_GEN_ORDERS", all},
        {{2}, 1, false, "FC-2 (DEMO FIGHTER) MENU_GEN_ORDERS",
         {"MENU_GEN_LAUNCH", "MENU_GEN_FLYTO", "MENU_GEN_JUMP_AT"}},
        {{2}, 2, false, "FC-2 (DEMO FIGHTER) MENU_GEN_ORDERS",
         {"MENU_GEN_LAUNCH", "MENU_GEN_FLYTO", "MENU_GEN_ESCORT", "MENU_GEN_DEFEND", "MENU_GEN_ATTACK"}},
    };
    for (const Case& c : cases) {
        // Selection, groups and log must be set before the menu is opened, because the title and
        // items are built from them at that moment.
        select_fighters(c.slots);
        menu_order_groups = c.groups;
        DebugLog = c.log ? log : nullptr;
        PopupMenu* m = menu_fighter_orders(nullptr, 0);
        EXPECT_EQ(title_of(m), c.title);
        EXPECT_EQ(item_texts(m), c.items) << c.title << " groups " << c.groups;
        menu_close_all();
    }
    // The global lets go of the stream before it is closed, so that nothing can write to a closed
    // file afterwards.
    DebugLog = nullptr;
    std::fclose(log);
    // With the Systems offer the menu ends with it.
    select_fighters({1});
    menu_order_groups = 4;
    menu_offer_systems = 1;
    EXPECT_EQ(item_texts(menu_fighter_orders(nullptr, 0)).back(), "SYSTEMS");
}

TEST_F(CraftMenus, OrdersAgainstAnObjectNeedARegion)
{
    craft_slots[1].launch_state = LAUNCH_IN_WORLD;
    // The selection is set by hand because the orders menu is opened directly here, without the
    // fighter menu that would normally fill it.
    select_fighters({1});
    menu_order_groups = 7;
    menu_craft_number = 0;
    craft_slots[1].region_ptr = nullptr;
    PopupMenu* m = menu_fighter_orders(nullptr, 0);
    choose(m, menu_fighter_orders, "MENU_GEN_ATTACK");
    // The pending action is recorded even though no region was found, so the action and the region
    // have to be checked separately.
    EXPECT_EQ(menu_root, m) << "without a region the menu stays open";
    EXPECT_EQ(menu_pending_action, PENDING_ATTACK);
    EXPECT_EQ(menu_target_region, nullptr);
    // The region is given back while the same menu is still open, and the next choice picks it up.
    // It is therefore read when an item is chosen, not when the menu is opened.
    craft_slots[1].region_ptr = &space;
    choose(m, menu_fighter_orders, "MENU_GEN_ESCORT");
    EXPECT_EQ(menu_pending_action, PENDING_ESCORT);
    EXPECT_EQ(menu_target_region, &space);
    EXPECT_EQ(menu_root, m);
    // A preset target stands for an object picked beforehand. With it the jump-at order needs no
    // further choice: the order is given, the preset is used up and the chain closes, where escort
    // above left the menu open to wait for a target.
    menu_preset_target = &craft_slots[3];
    choose(m, menu_fighter_orders, "MENU_GEN_JUMP_AT");
    EXPECT_EQ(menu_target_class_filter, TARGET_CLASS_NAVIGATION);
    // Jump at keeps a preset object, which the class list takes at once.
    EXPECT_EQ(menu_selection_count, 0) << "jump at keeps a preset object: the order was given";
    EXPECT_EQ(menu_preset_target, nullptr);
    EXPECT_EQ(menu_root, nullptr);
}

TEST_F(CraftMenus, TheGagItemGagsAndUngagsBothPilots)
{
    // Two steps: the first call finds the station the pilot of fighter 0 sits at, the second the
    // crew member there. Pilot and co-pilot must be two different people, or the two gag flags
    // checked below would be one and the same.
    CrewMember* pilot = papi_station_occupant(papi, papi_pilot_aboard_fighter(papi, 0));
    CrewMember* copilot = papi_station_occupant(papi, papi_copilot_aboard_fighter(papi, 0));
    ASSERT_NE(pilot, nullptr);
    ASSERT_NE(copilot, nullptr);
    ASSERT_NE(pilot, copilot);
    EXPECT_STREQ(pilot->Name(), "SCORPION");
    EXPECT_STREQ(copilot->Name(), "NIGHTWING");

    // Only the co-pilot gagged: the item ungags, and ungags both.
    pilot->gag = 0;
    // The flags start unequal so that toggling each one would be caught: 0 and 1 would become 1
    // and 0, while the item must leave both at 0. One gagged crew member is enough to turn the
    // item into UNGAG.
    copilot->gag = 1;
    PopupMenu* m = fighter_menu(0);
    EXPECT_FALSE(has_item(m, "MENU_GEN_GAG"));
    choose(m, menu_fighter, "MENU_GEN_UNGAG");
    EXPECT_EQ(menu_root, nullptr);
    EXPECT_EQ(pilot->gag, 0);
    EXPECT_EQ(copilot->gag, 0);

    // Neither gagged: the item gags both.
    m = fighter_menu(0);
    choose(m, menu_fighter, "MENU_GEN_GAG");
    EXPECT_EQ(pilot->gag, 1);
    EXPECT_EQ(copilot->gag, 1);

    // No crew aboard: "GAG", and nothing to change.
    m = fighter_menu(1);
    // FC-2 has nobody in either seat, so the handler has to cope with empty stations and still
    // close the menu.
    choose(m, menu_fighter, "MENU_GEN_GAG");
    EXPECT_EQ(menu_root, nullptr);
}

TEST_F(CraftMenus, SelectFightersTicksAndOrdersTheCheckedCraft)
{
    craft_slots[1].launch_state = LAUNCH_IN_WORLD;
    // Five items: NONE, ALL, ORDERS and the two fighters. The fighters' ticks are in entries[2]
    // for FC-1 and entries[3] for FC-2.
    PopupMenu* m = menu_select_fighters(nullptr, 0);
    EXPECT_EQ(title_of(m), "SELECT FIGHTERS");
    ASSERT_EQ(item_texts(m).size(), 5u);
    // A flying fighter starts ticked.
    EXPECT_TRUE(m->entries[2].checked);
    EXPECT_FALSE(m->entries[3].checked);

    // None, then Orders: the chain closes and nothing is ordered.
    menu_selection_count = 7;
    menu_select_fighters(m, item_of(m, "NONE"));
    EXPECT_FALSE(m->entries[2].checked);
    menu_select_fighters(m, item_of(m, "ORDERS"));
    EXPECT_EQ(menu_root, nullptr);
    // The count was set to a stale 7 before NONE was chosen. Orders rebuilds the selection from
    // the ticks, so with none ticked it must come down to 0 and no orders menu may open.
    EXPECT_EQ(menu_selection_count, 0);

    // All, then Orders: a wing of both, the HUD's region as the lists'.
    m = menu_select_fighters(nullptr, 0);
    menu_select_fighters(m, item_of(m, "ALL"));
    menu_offer_systems = 1;
    menu_select_fighters(m, item_of(m, "ORDERS"));
    ASSERT_EQ(menu_selection_count, 2);
    EXPECT_EQ(menu_selection[0], &craft_slots[1]);
    EXPECT_EQ(menu_selection[1], &craft_slots[2]);
    EXPECT_EQ(menu_target_region, &space);
    EXPECT_EQ(menu_offer_systems, 0);
    ASSERT_NE(m->child, nullptr);
    EXPECT_EQ(title_of(m->child), "FIGHTER WING MENU_GEN_ORDERS");
    EXPECT_TRUE(has_item(m->child, "MENU_GEN_LAUNCH"));
    menu_close_all();

    // A single craft item toggles.
    m = menu_select_fighters(nullptr, 0);
    // A press also marks the entry under it as selected, so the test sets that pointer itself
    // before it calls the handler. The tick is expected on that entry, FC-2.
    m->selected = &m->entries[3];
    menu_select_fighters(m, 2);
    EXPECT_TRUE(m->entries[3].checked);
    menu_select_fighters(m, item_of(m, "ORDERS"));
    // Two craft although only one was clicked: FC-1 started ticked because it is flying, and the
    // toggle added FC-2.
    ASSERT_EQ(menu_selection_count, 2);
    EXPECT_EQ(title_of(m->child), "FIGHTER WING MENU_GEN_ORDERS");
}

TEST_F(CraftMenus, TheCraftMenuCountsFightersFirst)
{
    craft_slot& ship = craft_slots[SLOT_COMMAND_CRAFT];
    PopupMenu* m = menu_craft(nullptr, 0);
    EXPECT_EQ(item_texts(m), (std::vector<std::string>{"FC-1 (DEMO FIGHTER)", "FC-2 (DEMO FIGHTER)",
                                                       "SC-1 (DEMO SHUTTLE)", "OC-1 (DEMO ROVER)"}));
    // Items are numbered across all kinds in menu order and the stored index is one less. With two
    // fighters in front, item 3 is SC-1 and gives index 2. The counter written is the one for
    // display 5, the display the handler switches to.
    menu_craft(m, 3);
    EXPECT_EQ(ship.right_display, 5);
    EXPECT_EQ(ship.right_counters[1][5], 2);
    EXPECT_EQ(menu_root, nullptr);

    // Without fighter classes item 1 is the first shuttle, still index 0.
    AssetClass* cls = player_asset_class();
    ASSERT_NE(cls, nullptr);
    // Taken by value, so the list survives the clear below. The asset class is shared with other
    // tests, which is why the fighters are put back at the end.
    const auto fighters = cls->fighter_classes;
    cls->fighter_classes.clear();
    m = menu_craft(nullptr, 0);
    EXPECT_EQ(item_texts(m).front(), "SC-1 (DEMO SHUTTLE)");
    // Seeded with 9 so that the 0 below has to come from the handler: with no fighters, item 1 is
    // the first shuttle and 1 - 1 = 0.
    ship.right_counters[1][5] = 9;
    menu_craft(m, 1);
    EXPECT_EQ(ship.right_counters[1][5], 0);
    cls->fighter_classes = fighters;
}

TEST_F(CraftMenus, TheCommandCraftMenuByClassTargetAndFleetCommand)
{
    craft_slot& ship = craft_slots[SLOT_COMMAND_CRAFT];
    const int32_t saved_level = fleet_command_level;
    // Two openings that differ in the fleet command level and the ship's target. Level 1 puts
    // FLEET C&C at the front and a target puts CURRENT TARGET before SYSTEMS; the four other items
    // keep their order.
    fleet_command_level = 0;
    ship.target = nullptr;
    PopupMenu* m = menu_command_craft(nullptr, 0);
    EXPECT_EQ(item_texts(m),
              (std::vector<std::string>{"SHUTTLES", "FIGHTERS", "COMMAND CRAFT ORDERS", "SYSTEMS"}));
    menu_close_all();
    fleet_command_level = 1;
    ship.target = &craft_slots[3];
    m = menu_command_craft(nullptr, 0);
    EXPECT_EQ(item_texts(m), (std::vector<std::string>{"FLEET C&C", "SHUTTLES", "FIGHTERS", "COMMAND CRAFT ORDERS",
                                                       "CURRENT TARGET", "SYSTEMS"}));
    choose(m, menu_command_craft, "CURRENT TARGET");
    // The ship's target is handed to the tactical map as its selected object. The pointer is
    // cleared at the end so that later tests do not start with it.
    EXPECT_EQ(tacops_selection, &craft_slots[3]);
    fleet_command_level = saved_level;
    tacops_selection = nullptr;
}

TEST_F(CraftMenus, CommandCraftOrdersActOnTheShipAndRememberIt)
{
    craft_slot& ship = craft_slots[SLOT_COMMAND_CRAFT];
    // Empties the list of ordered objects first, so that finding the ship in place 0 after the
    // halt shows that this order put it there.
    menu_lists_clear();
    PopupMenu* m = menu_command_craft_orders(nullptr, 0);
    EXPECT_EQ(item_texts(m).size(), 12u) << "no hyperjump without the debug log";
    // Items are passed by number here. 12, the last one, is halt and gives ORDER_HOLD; 10 gives
    // ORDER_LAY. Both act on the ship at once, with no selection made by the test.
    menu_command_craft_orders(m, 12);
    EXPECT_EQ(menu_root, nullptr);
    EXPECT_EQ(ship.order, ORDER_HOLD);
    EXPECT_EQ(menu_ordered_objects[0], &ship);
    m = menu_command_craft_orders(nullptr, 0);
    menu_command_craft_orders(m, 10);
    EXPECT_EQ(ship.order, ORDER_LAY);
    m = menu_command_craft_orders(nullptr, 0);
    // Tow needs something to tow, so unlike the two orders before it, it only records the pending
    // action and keeps the chain open. That is why the lists are cleared afterwards.
    menu_command_craft_orders(m, 7);
    EXPECT_EQ(menu_pending_action, PENDING_TOW);
    EXPECT_EQ(menu_root, m) << "tow opens the tactical targets";
    menu_lists_clear();
}

TEST_F(CraftMenus, ShuttleAndOtherCraftMenus)
{
    // The shuttle is aboard without crew: no launch; crew always.
    menu_craft_number = 0;
    PopupMenu* m = menu_shuttle(nullptr, 0);
    EXPECT_EQ(title_of(m), "SC-1 (DEMO SHUTTLE)");
    EXPECT_EQ(item_texts(m), std::vector<std::string>{"MENU_GEN_CREW"});
    menu_close_all();
    // Flying: a single shuttle's orders have collect and tow, a wing's the
    // launch item and neither.
    craft_slots[17].launch_state = LAUNCH_IN_WORLD;
    menu_order_groups = 7;
    // Makes slot 17 the selection, the way opening its craft menu would, so the orders menu can be
    // opened directly.
    menu_set_subject_craft(17);
    m = menu_shuttle_orders(nullptr, 0);
    EXPECT_TRUE(has_item(m, "MENU_GEN_COLLECT"));
    EXPECT_TRUE(has_item(m, "MENU_GEN_TOW"));
    EXPECT_FALSE(has_item(m, "MENU_GEN_LAUNCH"));
    menu_close_all();
    // The shuttle stays in place 0 from the call above. Slot 32 joins it only to raise the count
    // to two, which is what switches the title and the items to those of a wing.
    menu_selection[1] = &craft_slots[32];
    menu_selection_count = 2;
    m = menu_shuttle_orders(nullptr, 0);
    EXPECT_EQ(title_of(m), "SHUTTLE WING MENU_GEN_ORDERS");
    EXPECT_EQ(item_texts(m).front(), "MENU_GEN_LAUNCH");
    EXPECT_FALSE(has_item(m, "MENU_GEN_COLLECT"));
    menu_close_all();

    // The other craft: kind 3, orders while flying, every order item shown.
    menu_craft_kind = 0;
    craft_slots[33].launch_state = LAUNCH_IN_WORLD;
    m = menu_other_craft(nullptr, 0);
    EXPECT_EQ(menu_craft_kind, 3);
    EXPECT_EQ(item_texts(m), (std::vector<std::string>{"MENU_GEN_ORDERS", "MENU_GEN_TARGET", "MENU_GEN_CREW"}));
    choose(m, menu_other_craft, "MENU_GEN_ORDERS");
    ASSERT_NE(m->child, nullptr);
    EXPECT_EQ(item_texts(m->child).size(), 10u);
    // Item 9 of the ten is halt: it acts at once on the craft in slot 33 and closes the whole
    // chain, parent menu included.
    menu_other_craft_orders(m->child, 9);
    EXPECT_EQ(menu_root, nullptr);
    EXPECT_EQ(craft_slots[33].order, ORDER_HOLD);
}

// --- the Systems menu ----------------------------------------------------------------------

TEST_F(CraftMenus, SystemsItemsByCraftCareerAndGameMode)
{
    const std::vector<std::string> full = {"TACOPS", "PERSCAN",  "LOGISTIX", "NAVITRON", "TACTICAL", "ROSTER",
                                           "MISCON", "COMMLINK", "CONFIG",   "QUIT",     "QUIT & SAVE GAME"};
    // The full list without PERSCAN, LOGISTIX, NAVITRON and TACTICAL. It is offered when the
    // player flies something other than the command craft, or is aboard it with career 5; either
    // one is enough.
    const std::vector<std::string> reduced = {"TACOPS", "ROSTER", "MISCON",          "COMMLINK",
                                              "CONFIG", "QUIT",   "QUIT & SAVE GAME"};
    struct Case {
        int slot;
        int16_t career;
        int16_t mode;
        std::vector<std::string> items;
    } cases[] = {
        {SLOT_COMMAND_CRAFT, 0, GAME_MODE_CAMPAIGN, full},
        {SLOT_COMMAND_CRAFT, 5, GAME_MODE_CAMPAIGN, reduced},
        {1, 0, GAME_MODE_ROAM, reduced},
        {SLOT_COMMAND_CRAFT, 0, GAME_MODE_INSTANT_ACTION,
         std::vector<std::string>(full.begin(), full.end() - 1)},
    };
    // Each row sets craft, career and mode together before opening. menu_from_tacops is set to
    // true each time so that the false after it shows that opening the menu clears it. In instant
    // action only the last item, QUIT & SAVE GAME, falls away, hence end() - 1.
    for (const Case& c : cases) {
        player_object = &craft_slots[c.slot];
        papi->career = c.career;
        papi->game_mode = c.mode;
        menu_from_tacops = true;
        PopupMenu* m = menu_systems(nullptr, 0);
        EXPECT_FALSE(menu_from_tacops);
        EXPECT_EQ(title_of(m), "SYSTEMS MENU");
        EXPECT_EQ(item_texts(m), c.items) << "slot " << c.slot << " career " << c.career << " mode " << c.mode;
        menu_close_all();
    }
    // The loop leaves the last row's values behind, so craft and career go back to the usual ones
    // here.
    player_object = &craft_slots[SLOT_COMMAND_CRAFT];
    papi->career = 0;
}

TEST_F(CraftMenus, SystemsItemsInjectTheScreenKeysOrQuit)
{
    papi->career = 0;
    papi->game_mode = GAME_MODE_CAMPAIGN;
    const struct {
        const char* item;
        int32_t key;
    } keys[] = {{"TACOPS", 231},   {"PERSCAN", 225}, {"LOGISTIX", 238}, {"NAVITRON", 249}, {"TACTICAL", 220},
                {"ROSTER", 219},   {"MISCON", 250},  {"COMMLINK", 246}, {"CONFIG", 224}};
    for (const auto& k : keys) {
        // Reset for each row, because the TACOPS row leaves it at 1 and the rows after it would
        // then fail. TACOPS is the one item here that sets it.
        tacops_wait_release = 0;
        PopupMenu* m = menu_systems(nullptr, 0);
        choose(m, menu_systems, k.item);
        EXPECT_EQ(menu_root, nullptr) << k.item;
        // The queue must hold this one key and nothing more. The items do not open a screen
        // themselves; they inject the key that does, and the menu has closed by then.
        EXPECT_EQ(drain_injected_keys(), std::vector<int32_t>{k.key}) << k.item;
        EXPECT_EQ(tacops_wait_release, std::string(k.item) == "TACOPS" ? 1 : 0) << k.item;
    }
    EXPECT_EQ(loop_state, 0);
    PopupMenu* m = menu_systems(nullptr, 0);
    // The two ways out use different globals: saving switches the active screen and leaves the
    // loop running, while plain QUIT sets loop_state to 3. Neither injects a key.
    choose(m, menu_systems, "QUIT & SAVE GAME");
    EXPECT_EQ(active_screen, SCREEN_LEAVE_FLIGHT);
    EXPECT_EQ(loop_state, 0);
    m = menu_systems(nullptr, 0);
    choose(m, menu_systems, "QUIT");
    EXPECT_EQ(loop_state, 3);
    EXPECT_TRUE(drain_injected_keys().empty());
    // An item outside the table leaves the menu open.
    m = menu_systems(nullptr, 0);
    // The handler returns the menu that should stay open, so an unknown number gives back the same
    // pointer and the root is unchanged.
    EXPECT_EQ(menu_systems(m, 40), m);
    EXPECT_EQ(menu_root, m);
}

// --- the hyperspace destinations -----------------------------------------------------------

class Destinations : public CraftMenus {
protected:
    void SetUp() override
    {
        CraftMenus::SetUp();
        // The world's region table is swapped for the fixture's own, which starts with no regions
        // in use. The menus and region_find then see only what add_region has put in.
        saved_table = region_table;
        saved_count = region_count;
        region_table = table;
        region_count = 0;
    }
    void TearDown() override
    {
        region_table = saved_table;
        region_count = saved_count;
        // It may point into the fixture's table, which goes away with the fixture, so it is
        // cleared here.
        menu_chosen_region = nullptr;
        CraftMenus::TearDown();
    }
    // A region of the table with its quadrant, system and key (the texts'
    // pointers stand for the interned names).
    region& add_region(const char* quadrant, const char* system, const char* key, uint8_t kind = 0)
    {
        // Takes the next free place and does not check the bound of 64; the fullest test adds 60
        // regions. The place is wiped first, so a test may set region_count back to 0 and fill the
        // table again. The index ends up equal to the region's own position. The texts are not
        // copied here, so they must outlive the table's use, and regions meant to share a name
        // should be given the same pointer.
        region& r = table[region_count];
        r = region{};
        r.index = int16_t(region_count++);
        r.quadrant = quadrant;
        r.display = system;
        r.key = key;
        r.kind = kind;
        return r;
    }
    region table[64];
    region* saved_table = nullptr;
    int saved_count = 0;
};

TEST_F(Destinations, QuadrantsAreOfferedOnceByNameWithoutTheHiddenOnes)
{
    const char* home = "HOME SECTOR";
    const char* vega_sector = "VEGA SECTOR";
    const char* vega = "VEGA";          // contained in an earlier name
    const char* quadrant = "QUADRANT";  // contained in the title
    const char* hidden[5] = {"Eluria", "BORANIS", "perula", "Ravix", "UNKNOWN"};
    add_region(home, "EARTH SYSTEM", "EARTHZ");
    add_region(home, "EARTH SYSTEM", "LUNAZ");
    add_region(vega_sector, "VEGA SYSTEM", "VEGAZ");
    for (const char* h : hidden) add_region(h, "HIDDEN", "HIDDENZ");
    add_region(vega, "VEGA MINOR", "VEGAMZ");
    add_region("SURFACE QUADRANT", "EARTH SYSTEM", "EARTH", 7);   // not space
    add_region(quadrant, "Q SYSTEM", "QZ");
    PopupMenu* m = menu_hsd_quadrant(nullptr, 0);
    EXPECT_EQ(title_of(m), "MENU_HSD_QUADRANT");
    // Eleven regions leave four items: the second HOME SECTOR, the five hidden names and the one
    // region of kind 7 drop out, and 11 - 1 - 5 - 1 = 4. The rest keep the order in which they
    // first appear in the table. VEGA and QUADRANT must survive, so a name counts as a duplicate
    // only when it is equal, not when another text contains it.
    EXPECT_EQ(item_texts(m), (std::vector<std::string>{"HOME SECTOR", "VEGA SECTOR", "VEGA", "QUADRANT"}));
    EXPECT_TRUE(m->entries[2].submenu);
}

TEST_F(Destinations, EachListStopsAtItsCap)
{
    // Static because the regions keep pointers to these names. Each i gives a name of its own, N00
    // to N39, so none is dropped as a duplicate.
    static char names[40][16];
    for (int i = 0; i < 40; ++i) std::snprintf(names[i], sizeof names[i], "N%02d", i);
    // Ten quadrants: eight offered.
    for (int i = 0; i < 10; ++i) add_region(names[i], names[i], names[i]);
    PopupMenu* m = menu_hsd_quadrant(nullptr, 0);
    EXPECT_EQ(item_texts(m).size(), 8u);
    menu_close_all();
    // One quadrant of 30 systems (20 offered), one system of 30 locales (24).
    region_count = 0;
    const char* q = "ONE";
    const char* s = "SYS";
    for (int i = 0; i < 30; ++i) add_region(q, names[i], names[i]);
    for (int i = 0; i < 30; ++i) add_region(q, s, names[i]);
    m = menu_hsd_quadrant(nullptr, 0);
    ASSERT_EQ(item_texts(m).size(), 1u);
    menu_hsd_quadrant(m, 1);
    ASSERT_NE(m->child, nullptr);
    EXPECT_EQ(title_of(m->child), "MENU_HSD_SYSTEM");
    // The table holds 31 different systems, N00 to N29 and then SYS.
    EXPECT_EQ(item_texts(m->child).size(), 20u) << "the 30 systems and SYS: 20 offered";
    menu_close_all();
    // SYS came last in that table and fell beyond the cap of 20, so it could not be chosen. The
    // table is refilled with it as the only system to reach its locales.
    region_count = 0;   // one system of 30 locales
    for (int i = 0; i < 30; ++i) add_region(q, s, names[i]);
    m = menu_hsd_quadrant(nullptr, 0);
    menu_hsd_quadrant(m, 1);
    PopupMenu* systems = m->child;
    ASSERT_NE(systems, nullptr);
    menu_hsd_system(systems, item_of(systems, "SYS"));
    ASSERT_NE(systems->child, nullptr);
    EXPECT_EQ(title_of(systems->child), "MENU_HSD_LOCALE");
    EXPECT_EQ(item_texts(systems->child).size(), 24u);
}

TEST_F(Destinations, ALocaleClosesTheChainAndAppliesThePendingActionOnce)
{
    const char* home = "HOME SECTOR";
    const char* earth = "EARTH SYSTEM";
    const char* sirius = "SIRIUS SYSTEM";
    add_region(home, earth, "EARTHZ");
    add_region(home, sirius, "SIRIUSZ");
    add_region(home, sirius, "SIRIUSBZ");
    // Checked first, because the end of the test relies on this key leading to place 2 of the
    // swapped table.
    ASSERT_EQ(region_find("SIRIUSBZ"), &table[2]) << "the world finds a region by its key";

    dynamic& fighter = craft_slots[1];
    // Starts with a different order, so that ORDER_LEAVE below must come from the locale.
    fighter.order = ORDER_SAD;
    menu_selection[0] = &fighter;
    menu_selection_count = 1;
    menu_pending_action = PENDING_HYPERJUMP;
    PopupMenu* m = menu_hsd_quadrant(nullptr, 0);
    menu_hsd_quadrant(m, 1);
    menu_hsd_system(m->child, item_of(m->child, "SIRIUS SYSTEM"));
    PopupMenu* locales = m->child->child;
    ASSERT_NE(locales, nullptr);
    // A locale is shown as its key without the final Z: SIRIUSBZ becomes SIRIUSB. EARTHZ belongs
    // to another system and is not listed.
    EXPECT_EQ(item_texts(locales), (std::vector<std::string>{"SIRIUS", "SIRIUSB"}));
    // Item 2 is the second locale of the system, which is place 2 of the whole table because
    // EARTHZ is at 0. The region's index, 2, is what ends up in order_region. A null return means
    // that no menu stays open.
    EXPECT_EQ(menu_hsd_locale(locales, 2), nullptr);
    EXPECT_EQ(menu_root, nullptr);
    EXPECT_EQ(menu_chosen_region, &table[2]);
    EXPECT_EQ(fighter.order, ORDER_LEAVE);
    EXPECT_EQ(fighter.order_region, 2);
    EXPECT_EQ(menu_selection_count, 0) << "applied once: the selection is emptied";
}

// --- on the demo universe: orders that launch ------------------------------------------------

class CraftOrdersWorld : public demo_archive::World {
protected:
    CraftOrdersWorld() : demo_archive::World("CraftOrdersWorld", false) {}
    void SetUp() override
    {
        World::SetUp();
        // An ASSERT that fails in the base SetUp returns only from that function, so without this
        // check the lines below would run on a world that was not set up.
        if (HasFatalFailure()) return;
        restart();
        info_tally_crew_aboard();
        ASSERT_EQ(player_object, &craft_slots[SLOT_COMMAND_CRAFT]);
        view_state = 0;
        menu_close_all();
        pause_count = 0;
        menu_selection_count = 0;
    }
    void TearDown() override
    {
        menu_close_all();
        pause_count = 0;
        menu_selection_count = 0;
        World::TearDown();
    }
    // Counts from 0 like the menus' craft numbers: fc(0) is FC-1 and fc(1) is FC-2.
    static craft_slot& fc(int n) { return craft_slots[SLOT_FIRST_FIGHTER + n]; }
};

TEST_F(CraftOrdersWorld, TheOrderReadyTestLaunchesADockedCrewedCraft)
{
    ASSERT_EQ(fc(0).launch_state, LAUNCH_ABOARD);
    // The whole test turns on this difference: both fighters are docked, but only FC-1 has a crew.
    ASSERT_TRUE(info_fighter_manned(0));
    ASSERT_FALSE(info_fighter_manned(1));
    EXPECT_FALSE(menu_craft_order_ready(nullptr));
    dynamic loose;
    loose.slot_index = -1;
    EXPECT_TRUE(menu_craft_order_ready(&loose)) << "objects that are not the player's craft";
    // Docked without crew: not ready, stays aboard.
    EXPECT_FALSE(menu_craft_order_ready(&fc(1)));
    EXPECT_EQ(fc(1).launch_state, LAUNCH_ABOARD);
    // Docked with crew: launched, then ready.
    EXPECT_TRUE(menu_craft_order_ready(&fc(0)));
    EXPECT_EQ(fc(0).launch_state, LAUNCH_IN_WORLD);
    EXPECT_TRUE(region_holds(craft_slots[SLOT_COMMAND_CRAFT].region_ptr, &fc(0)));
    // By pilot state.
    const struct {
        uint8_t state;
        bool ready;
    } states[] = {{LAUNCH_IN_WORLD, true}, {LAUNCH_POD_OUT, false}, {LAUNCH_STOLEN_FLYING, true}};
    // FC-2 still has no crew, so for a craft already out the answer follows from its launch state
    // alone. It is put back aboard afterwards.
    for (const auto& s : states) {
        fc(1).launch_state = s.state;
        EXPECT_EQ(menu_craft_order_ready(&fc(1)), s.ready) << int(s.state);
    }
    fc(1).launch_state = LAUNCH_ABOARD;
    // The command craft: ready while piloted with its kind flag.
    craft_slot& ship = craft_slots[SLOT_COMMAND_CRAFT];
    EXPECT_TRUE(menu_craft_order_ready(&ship));
    // With the flag cleared the same ship is no longer ready, which shows that its slot number
    // alone is not enough. The flag is set again at once.
    ship.kind_flags[KIND_FLAG_COMMAND_CRAFT] = 0;
    EXPECT_FALSE(menu_craft_order_ready(&ship));
    ship.kind_flags[KIND_FLAG_COMMAND_CRAFT] = 1;
}

TEST_F(CraftOrdersWorld, HaltToAWingLaunchesTheCrewedFighterAndSkipsTheOther)
{
    // Kept for comparison, because a craft that is not ready must be passed over with its old
    // order intact, without stopping the order for the rest of the wing.
    const uint8_t fc2_order = fc(1).order;
    menu_selection[0] = &fc(0);
    menu_selection[1] = &fc(1);
    menu_selection_count = 2;
    menu_order_groups = 7;
    PopupMenu* m = menu_fighter_orders(nullptr, 0);
    // One press does both things for FC-1: the readiness test launches it, then the order is
    // written. FC-2 fails the same test and stays in its bay.
    choose(m, menu_fighter_orders, "MENU_GEN_HALT");
    EXPECT_EQ(menu_root, nullptr);
    EXPECT_EQ(fc(0).launch_state, LAUNCH_IN_WORLD);
    EXPECT_EQ(fc(0).order, ORDER_HOLD);
    EXPECT_EQ(fc(0).tactical, TACTICAL_HALT);
    EXPECT_EQ(fc(1).launch_state, LAUNCH_ABOARD);
    EXPECT_EQ(fc(1).order, fc2_order);
    EXPECT_EQ(player_object, &craft_slots[SLOT_COMMAND_CRAFT]) << "the pilots fly it: the player stays aboard";
}

TEST_F(CraftOrdersWorld, LaunchThroughTheLoadoutThenOrders)
{
    menu_craft_number = 0;
    PopupMenu* m = menu_fighter(nullptr, 0);
    choose(m, menu_fighter, "MENU_GEN_LAUNCH");
    PopupMenu* loadouts = m->child;
    ASSERT_NE(loadouts, nullptr);
    EXPECT_EQ(title_of(loadouts), "MISSILE LOADOUT");
    EXPECT_EQ(item_texts(loadouts).size(), 10u);
    // The patrol loadout (item 7) is loadout 2; a fighter already flying in
    // the selection keeps its own.
    fc(1).launch_state = LAUNCH_IN_WORLD;
    papi->fighters[1].SetLoadout(5);
    // Opening the fighter menu put FC-1 in place 0, so adding FC-2 here makes a selection of one
    // docked and one flying fighter. Loadout 5 differs from the 2 chosen below, so overwriting it
    // would show.
    menu_selection[1] = &fc(1);
    menu_selection_count = 2;
    menu_missile_loadout(loadouts, 7);
    EXPECT_EQ(menu_root, nullptr);
    EXPECT_EQ(papi->fighters[0].Loadout(), 2);
    EXPECT_EQ(papi->fighters[1].Loadout(), 5);
    EXPECT_EQ(fc(0).launch_state, LAUNCH_IN_WORLD);
    fc(1).launch_state = LAUNCH_ABOARD;

    // Out now: orders, no launch; halt halts it.
    m = menu_fighter(nullptr, 0);
    EXPECT_FALSE(has_item(m, "MENU_GEN_LAUNCH"));
    // The same fighter, opened through its own menu again, now takes the orders path, and halt
    // closes both the orders menu and its parent.
    choose(m, menu_fighter, "MENU_GEN_ORDERS");
    ASSERT_NE(m->child, nullptr);
    choose(m->child, menu_fighter_orders, "MENU_GEN_HALT");
    EXPECT_EQ(fc(0).order, ORDER_HOLD);
    EXPECT_EQ(menu_root, nullptr);
}

}  // namespace
