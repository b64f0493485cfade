// The target and priority-list menus and the fleet and group orders menus:
// the pending actions a target choice carries out, the items of the region,
// class, tactical and priority menus, add all and remove all, the orders a
// commanded object is offered, the missile and bay craft lists and the
// launches they lead to; on the demo universe the fleet orders reach the
// station's orders and the priority list keeps the fighter.
#include "tests/vxflight/hud/hud_fixture.h"
#include "tests/vxflight/menus/menu_fixture.h"
#include "tests/vxflight/world/demo_archive.h"

#include <cstdlib>
#include <cstring>

#include <string>
#include <vector>

#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/class.h"
#include "vxflight/world/group.h"
#include "vxflight/world/restart.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/objdefs.h"

namespace {

using hudtest::HudFixture;

using menutest::has_item;
using menutest::item_of;
using menutest::item_texts;
using menutest::title_of;

// The texts are upper-cased by the menus; items compare in upper case.
std::string up(std::string s)
{
    // std::toupper is defined for EOF and the values of unsigned char only. Where char is signed,
    // a byte above 127 would arrive as a negative number, so it is cast before the call, and the
    // int that comes back is narrowed again.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// No menu open and no shared menu state.
void reset_menus()
{
    // The menu state is held in plain globals that outlive a test, and the target tests leave
    // actions, selections and launch keys behind. Both fixtures therefore call this in SetUp and
    // in TearDown. State added to the menus and shared between tests belongs here too, or a result
    // could depend on the order of the tests.
    menu_close_all();
    pause_count = 0;
    menu_from_tacops = false;
    menu_selection_count = 0;
    menu_pending_action = 0;
    menu_launch_key = 0;
    // Entry numbers start at 0, so -1 is the value for "no missile chosen". The missile test below
    // expects 0 after picking the first tube and -1 once the missile has left.
    menu_missile_entry = -1;
    menu_preset_target = nullptr;
    menu_chosen_object = nullptr;
    menu_chosen_region = nullptr;
    menu_target_region = nullptr;
    menu_priority_all_mode = 0;
    menu_lists_clear();
    tacops_selection = nullptr;
    fleet_command_level = 0;
    fleet_command_reason_count = 0;
    // The loop variable is a reference to the pointer, so the array itself is cleared; a plain
    // copy would leave the old reasons in place.
    for (const char*& r : fleet_command_reasons) r = nullptr;
}

// The HUD tests' world with the radar set up to list what is in space; the
// language is not loaded, so every text is its key.
class TargetMenus : public HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        // Allocated on first use and kept for later tests, as neither TearDown deletes it. The
        // empty parentheses zero every contact.
        if (!radar_contacts) radar_contacts = new radar_contact[RADAR_CONTACT_MAX]();
        // The contact count and its region are globals as well. SetUp and TearDown set both to the
        // same start, so that no list gathered for one test's objects is taken up by the next.
        radar_contact_count = -1;
        radar_contact_region = nullptr;
        for (auto& i : infos) i.env_flags = 0x1000;
        ship = &craft_slots[SLOT_COMMAND_CRAFT];
        ship->position = {};
        ship->radar_mode = 2;
        // 0x63FD has bit 0x1000 clear, so the OR gives 0x73FD. The added bit is the one just
        // stored in the env_flags of every info.
        ship->radar_filter = 0x63FD | 0x1000;
        ship->sensor_mode = 0;
        ship->target = nullptr;
        ship->target_entries = nullptr;
        // Race 1 and caste 2 are the reference for the whole fixture. craft() copies them, the
        // fleet command test uses caste 3 as "not ours", and the race menu test reaches race 1
        // through item 2.
        ship->race = 1;
        ship->caste = 2;
        ship->hold_timer = 0;
        ship->damage_flags = 0;
        // A plain assignment, so bit 0x1 of the craft definition starts clear. The class test sets
        // that bit for some of its checks and clears it again afterwards.
        defs[DEF_CRAFT].flags = 0x20;
        defs[DEF_STATION].flags = 0x40;
        reset_menus();
    }
    void TearDown() override
    {
        // The menus are closed and the shared pointers dropped before the base fixture is torn
        // down, while the test's objects can still be reached. The sites are detached because a
        // test may have pointed space.sites at an array on its own stack, which no longer exists
        // here.
        reset_menus();
        relation_list_free(ship);
        space.sites = nullptr;
        space.site_count = 0;
        radar_contact_count = -1;
        radar_contact_region = nullptr;
        HudFixture::TearDown();
    }
    // Adds an object to space with the ship's race and caste, so it starts out on the ship's own
    // side. Tests that need a stranger change the caste or link a hostile relation afterwards.
    dynamic* craft(vec3d p, int def = DEF_CRAFT)
    {
        dynamic* d = add(space, def, p);
        d->race = ship->race;
        d->caste = ship->caste;
        return d;
    }
    // Replaces the selection, filling it from index 0, so the first object given is the one that
    // single-object actions use. Carrying out a choice empties the selection, which is why the
    // tests call this again before each choice. The number of objects is not checked against the
    // array, so callers keep the list short.
    static void select(std::initializer_list<dynamic*> objects)
    {
        menu_selection_count = 0;
        for (dynamic* o : objects) menu_selection[menu_selection_count++] = o;
    }
    craft_slot* ship = nullptr;
};

// --- the pending actions ---------------------------------------------------------------------

TEST_F(TargetMenus, EachPendingActionGivesItsOrderAndEmptiesTheSelection)
{
    dynamic* a = craft({100, 0, 0});
    dynamic* b = craft({200, 0, 0});
    const struct {
        int32_t action;
        uint8_t order;   // the order a takes, ORDER_NONE to skip the check
        // A pointer to member lets each row name the field in which the chosen object must turn
        // up. Escort and defend both give ORDER_ESCORT, and only this field tells them apart:
        // escort fills escorted, defend fills target.
        dynamic* dynamic::*field;
    } cases[] = {
        {PENDING_FLY_TO, ORDER_SAD, &dynamic::target},
        {PENDING_ATTACK, ORDER_STRIKE, &dynamic::target},
        {PENDING_ESCORT, ORDER_ESCORT, &dynamic::escorted},
        {PENDING_DEFEND, ORDER_ESCORT, &dynamic::target},
    };
    for (const auto& c : cases) {
        // The order and both fields are cleared in each round. Otherwise defend could pass on the
        // ORDER_ESCORT left by the escort row before it.
        a->order = ORDER_NONE;
        a->target = a->escorted = nullptr;
        select({a});
        menu_pending_action = c.action;
        menu_chosen_object = b;
        EXPECT_EQ(menu_apply_target_choice(), nullptr);
        EXPECT_EQ(a->order, c.order) << c.action;
        EXPECT_EQ(a->*c.field, b) << c.action;
        EXPECT_EQ(menu_selection_count, 0) << c.action;
    }
    // Without a selection an order is dropped.
    a->target = nullptr;
    // The selection is still empty from the last round and the chosen object is still b, so the
    // missing selection is the one reason for the target to stay null.
    menu_pending_action = PENDING_ATTACK;
    EXPECT_EQ(menu_apply_target_choice(), nullptr);
    EXPECT_EQ(a->target, nullptr);
    // "Nothing" with attack clears each selected craft's target.
    a->target = b;
    select({a});
    // The action is not set again here: the step counts on PENDING_ATTACK still being in place
    // after the dropped order above. A null chosen object stands for the "Nothing" row.
    menu_chosen_object = nullptr;
    EXPECT_EQ(menu_apply_target_choice(), nullptr);
    EXPECT_EQ(a->target, nullptr);
}

TEST_F(TargetMenus, TowCollectDockAndHyperjumpActOnTheFirstSelectedOnly)
{
    dynamic* a = craft({100, 0, 0});
    dynamic* second = craft({150, 0, 0});
    dynamic* b = craft({200, 0, 0});
    dynamic* pod = craft({250, 0, 0}, DEF_PERSON);
    // The owner matters twice: it is where the tow leads, and it is the object the dock step must
    // refuse.
    a->owner = second;
    // Tow: the first selected tows the chosen object to its owner.
    select({a, second});
    menu_pending_action = PENDING_TOW;
    menu_chosen_object = b;
    menu_apply_target_choice();
    EXPECT_EQ(a->target, b);
    // The second object was selected too, so its empty target shows that the tow went to index 0
    // alone.
    EXPECT_EQ(second->target, nullptr);
    // Collect: value 1 for anything but a cargo pod.
    a->target = nullptr;
    select({a, second});
    menu_pending_action = PENDING_COLLECT;
    menu_chosen_object = pod;
    menu_apply_target_choice();
    EXPECT_EQ(a->order, ORDER_RECOVER);
    EXPECT_EQ(a->order_param, 1);
    // ORDER_HOLD is what this object had from the start, as nothing in the test gave it another
    // order; it shows that the second selected craft was passed over.
    EXPECT_EQ(second->order, ORDER_HOLD);
    // Dock: not at the object's own owner.
    a->order = ORDER_HOLD;
    a->target = nullptr;
    select({a});
    menu_pending_action = PENDING_DOCK;
    menu_chosen_object = second;
    menu_apply_target_choice();
    EXPECT_EQ(a->target, nullptr) << "the chosen object is its owner";
    // The refused dock is followed by a full new set-up of selection, action and object, so the
    // accepted one does not lean on anything the refusal left behind.
    select({a});
    menu_pending_action = PENDING_DOCK;
    menu_chosen_object = b;
    menu_apply_target_choice();
    EXPECT_EQ(a->home_station, b);
    // Hyperjump: the chosen region's table index; a region outside the table does nothing.
    region* saved_table = region_table;
    // The global table is swapped for a local one of two regions, so the expected index is known:
    // &table[1] must come out as order_region 1. The address of space lies outside that table and
    // must leave the order at ORDER_HOLD.
    const int saved_count = region_count;
    region table[2] = {};
    region_table = table;
    region_count = 2;
    select({a});
    menu_pending_action = PENDING_HYPERJUMP;
    menu_chosen_region = &table[1];
    menu_apply_target_choice();
    EXPECT_EQ(a->order, ORDER_LEAVE);
    EXPECT_EQ(a->order_region, 1);
    a->order = ORDER_HOLD;
    select({a});
    menu_pending_action = PENDING_HYPERJUMP;
    menu_chosen_region = &space;
    menu_apply_target_choice();
    EXPECT_EQ(a->order, ORDER_HOLD);
    // The real table has to come back before the local one goes out of scope. The checks in
    // between are EXPECT, which carry on after a failure, so this point is reached even when one
    // of them fails; an ASSERT there would skip it.
    region_table = saved_table;
    region_count = saved_count;
}

TEST_F(TargetMenus, WhoTakesThePlayersOrders)
{
    dynamic* d = craft({100, 0, 0}, DEF_STATION);
    // reset_menus left fleet_command_level at 0, and at that level an ordinary object refuses even
    // though its race and caste match the ship's. The next two checks are the ways round the
    // level: being a craft slot, or having the player's ship as wing leader.
    EXPECT_FALSE(dynamic_takes_player_orders(d)) << "fleet command off";
    EXPECT_TRUE(dynamic_takes_player_orders(&craft_slots[1])) << "a craft slot";
    d->wing_leader = ship;
    EXPECT_TRUE(dynamic_takes_player_orders(d)) << "the player craft's wingman";
    d->wing_leader = nullptr;
    fleet_command_level = 1;
    EXPECT_TRUE(dynamic_takes_player_orders(d));
    // The ship's caste is 2, so 3 makes the object a stranger of the same race. Level 1 then
    // refuses it and level 2 accepts it.
    d->caste = 3;
    EXPECT_FALSE(dynamic_takes_player_orders(d)) << "level 1: own race and caste only";
    fleet_command_level = 2;
    EXPECT_TRUE(dynamic_takes_player_orders(d));
    dynamic* shot_like = craft({200, 0, 0}, DEF_MISSILE);
    EXPECT_FALSE(dynamic_takes_player_orders(shot_like)) << "class kind 1";
    // Just the address is used, as a script pointer that is not null.
    int script_stand_in = 0;
    d->script = &script_stand_in;
    EXPECT_FALSE(dynamic_takes_player_orders(d)) << "a scripted object refuses";
    d->system_control[SYSCTL_PLAYER_ORDERS] = 1;
    EXPECT_TRUE(dynamic_takes_player_orders(d));
    // The script is removed before the dynamic flag is cleared, so the refusal that follows can
    // come from the flag alone.
    d->script = nullptr;
    d->flags &= ~OBJFLAG_DYNAMIC;
    EXPECT_FALSE(dynamic_takes_player_orders(d));
    d->flags |= OBJFLAG_DYNAMIC;
    // The player's side: craft slots and crew persons.
    EXPECT_TRUE(dynamic_is_player_side(&craft_slots[1]));
    // The station takes orders at level 2 and still is not on the player's side. The two functions
    // answer different questions and cannot stand in for each other.
    EXPECT_FALSE(dynamic_is_player_side(d));
}

TEST_F(TargetMenus, TheMapsObjectOrdersHandOverByWhatIsSelected)
{
    // A commanded station opens its orders and is remembered.
    fleet_command_level = 1;
    dynamic* station = craft({100, 0, 0}, DEF_STATION);
    tacops_selection = station;
    // The calling convention of the menu functions in these tests: a null menu with item 0 opens
    // the menu and returns it, while an open menu with item n carries out row n, counted from 1. A
    // null result from an opening call means that no menu was shown.
    PopupMenu* m = menu_object_orders(nullptr, 0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(menu_orders_subject, station);
    EXPECT_EQ(menu_subject_kind, 26);
    EXPECT_EQ(menu_ordered_objects[0], station);
    EXPECT_TRUE(has_item(m, "SYSTEMS CONTROLS"));
    menu_close_all();
    // A person of the crew: the group orders.
    dynamic* person = craft({200, 0, 0}, DEF_PERSON);
    person->crew_index = 0;
    tacops_selection = person;
    m = menu_object_orders(nullptr, 0);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(item_texts(m).size(), 1u);
    // "EVACUATE" has 8 letters. Only this start is compared, so whatever follows it in the row is
    // left open.
    EXPECT_EQ(item_texts(m)[0].substr(0, 8), "EVACUATE");
    menu_group_orders_b(m, 1);
    EXPECT_NE(person->flags & OBJFLAG_EVACUATE, 0u);
    EXPECT_EQ(menu_root, m) << "the switch keeps the menu open";
    menu_close_all();
    // A fighter of the player whose pilot state is 5: no menu.
    craft_slots[1].launch_state = 5;
    tacops_selection = &craft_slots[1];
    EXPECT_EQ(menu_object_orders(nullptr, 0), nullptr);
    // craft_slots is global, so the state is put back before the next step, which expects a
    // command craft with fighters on hand.
    craft_slots[1].launch_state = LAUNCH_ABOARD;
    // Anything else, career 0, command craft out with fighters: the generic
    // menu offers the fighters and shuttles.
    fleet_command_level = 0;
    dynamic* other = craft({300, 0, 0});
    tacops_selection = other;
    m = menu_object_orders(nullptr, 0);
    ASSERT_NE(m, nullptr);
    // The variant records which kind of orders menu was opened. Level 0 matters here: with fleet
    // command on, the same craft would count as commanded and could get its own orders.
    EXPECT_EQ(menu_object_orders_variant, 4);
    EXPECT_EQ(title_of(m), up("MENU_GEN_ORDERS_FOR ") + up(info_object_label(other)));
}

TEST_F(TargetMenus, SelectTargetZoomAndFleetObjectsGoOnWithoutASelection)
{
    dynamic* b = craft({200, 0, 0});
    menu_pending_action = PENDING_SELECT_TARGET;
    menu_chosen_object = b;
    // Nothing is selected in this whole test. Selecting a target, zooming and opening fleet
    // objects concern the player's ship or the map, so an empty selection must not drop them as it
    // drops an attack.
    menu_apply_target_choice();
    EXPECT_EQ(ship->target, b);
    EXPECT_EQ(tacops_selection, b);
    // Zoom to: only with region flag 0x10 or the debug log.
    tacops_followed = nullptr;
    menu_pending_action = PENDING_ZOOM_TO;
    menu_apply_target_choice();
    EXPECT_EQ(tacops_followed, nullptr);
    // The flag is added to those the region already has and later removed by its inverse mask, so
    // its other flags survive the step. The same choice that did nothing a moment ago must now set
    // tacops_followed.
    region_set_flags(&space, region_flags(&space) | 0x10);
    viewed_region = &space;
    menu_pending_action = PENDING_ZOOM_TO;
    menu_apply_target_choice();
    EXPECT_EQ(tacops_followed, b);
    region_set_flags(&space, region_flags(&space) & ~0x10u);
    viewed_region = nullptr;
    view_state = 0;
    tacops_followed = nullptr;
    // Fleet objects: a kind outside 19-26 opens nothing and the action ends.
    menu_pending_action = PENDING_FLEET_OBJECTS;
    dynamic* pod = craft({300, 0, 0}, DEF_PERSON);
    menu_chosen_object = pod;
    EXPECT_EQ(menu_apply_target_choice(), nullptr);
    EXPECT_EQ(menu_pending_action, 0);
}

TEST_F(TargetMenus, FatalTargetsTakeTheFirstFreeOfEntriesOneToEight)
{
    target_entry entries[16] = {};
    ship->target_entries = entries;
    dynamic* b = craft({200, 0, 0});
    dynamic* c = craft({300, 0, 0});
    // With entry 1 taken, the first free one is 2, and that is where b and the weapon slot 7 must
    // appear. Entry 0 is free as well but lies outside the range 1 to 8.
    entries[1].object = c;
    menu_weapon_slot = 7;
    menu_pending_action = PENDING_FATAL_TARGET;
    menu_chosen_object = b;
    menu_apply_target_choice();
    EXPECT_EQ(entries[2].object, b);
    EXPECT_EQ(entries[2].selector, 7);
    for (int i = 1; i <= 8; ++i) entries[i].object = c;
    menu_pending_action = PENDING_FATAL_TARGET;
    menu_apply_target_choice();
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(entries[i].object, c) << "all eight in use: nothing happens";
    // The array has 16 entries although only 1 to 8 may be filled. Entries 0 and 9, just outside
    // the range, show that a full list does not spill over at either end.
    EXPECT_EQ(entries[0].object, nullptr);
    EXPECT_EQ(entries[9].object, nullptr);
    // The entries live on this test's stack, so the ship must let go of them before the function
    // returns.
    ship->target_entries = nullptr;
}

TEST_F(TargetMenus, AddingToAFullPriorityListOpensTheReplaceMenu)
{
    dynamic* filler = craft({100, 0, 0});
    dynamic* b = craft({200, 0, 0});
    // The list is written directly, with one object in every place. That fills it whatever its
    // length, and b is then surely not among the entries.
    for (dynamic*& d : menu_priority_objects) d = filler;
    menu_pending_action = PENDING_ADD_PRIORITY;
    menu_chosen_object = b;
    PopupMenu* m = menu_apply_target_choice();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(title_of(m), up("Select Priority Item To Replace"));
    EXPECT_EQ(menu_priority_candidate, b);
    EXPECT_FALSE(menu_priority_contains(b));
    // Closing the menu adds nothing.
    menu_close_all();
    EXPECT_FALSE(menu_priority_contains(b));
    // Picking an entry replaces it.
    menu_chosen_object = b;
    // Only the chosen object was set again. The step relies on PENDING_ADD_PRIORITY having
    // outlived the closed menu, so that the same choice opens the replace menu once more.
    m = menu_apply_target_choice();
    ASSERT_NE(m, nullptr);
    // Rows count from 1 and the array from 0, so row 3 replaces menu_priority_objects[2].
    menu_priority_items(m, 3);
    EXPECT_EQ(menu_priority_objects[2], b);
    EXPECT_EQ(menu_root, nullptr);
    // With room it goes to the front.
    menu_priority_objects[5] = nullptr;
    dynamic* c = craft({300, 0, 0});
    menu_pending_action = PENDING_ADD_PRIORITY;
    menu_chosen_object = c;
    EXPECT_EQ(menu_apply_target_choice(), nullptr);
    // The one free place was index 5, in the middle of the list. A gap anywhere counts as room,
    // and the new object still ends up at index 0 and not in the gap.
    EXPECT_EQ(menu_priority_objects[0], c);
}

TEST_F(TargetMenus, ALaunchKeyLaunchesOneBayCraftThatTakesTheOrder)
{
    dynamic* carrier = craft({0, 500, 0}, DEF_CARRIER);
    bay_slot bays[2] = {};
    bays[0].def_index = DEF_FLYER;
    bays[1].def_index = DEF_FLYER;
    carrier->bays = bays;
    carrier->bay_count = 2;
    // The tests that work with bay craft or a station's orders set this value to 100 as well; a
    // new one should do the same.
    carrier->integrity[2] = 100;
    // A launch that fails drops the order.
    select({carrier});
    // The launch key is the definition index of a bay craft, not a bay number: both bays hold
    // DEF_FLYER, and either would match it.
    menu_launch_key = DEF_FLYER;
    menu_pending_action = PENDING_ATTACK;
    dynamic* b = craft({200, 0, 0});
    menu_chosen_object = b;
    // This covers the failing launch: the key is cleared, the selection is emptied and the carrier
    // does not strike in the craft's place. The launch that succeeds is followed in
    // SadToABayGroupLaunchesExactlyOneCraftAndOrdersOnlyIt on the demo universe.
    EXPECT_EQ(menu_apply_target_choice(), nullptr);
    EXPECT_EQ(menu_launch_key, 0);
    EXPECT_EQ(carrier->target, nullptr) << "the carrier itself takes no order ";
    EXPECT_EQ(menu_selection_count, 0);
    // The bays are a local array, so the carrier is parted from them before the fixture takes the
    // object down.
    carrier->bays = nullptr;
    carrier->bay_count = 0;
}

// --- the region's targets ----------------------------------------------------------------

TEST_F(TargetMenus, TheRegionMenuByRegionKindAndPendingAction)
{
    const struct {
        region* r;
        int32_t action;
        // In these rows planets follows the kind of region, true for space and false for surface.
        // The priority row is missing only while adding to that very list, and "Nothing" is there
        // for attack and deliver but not for fly to, collect or add priority.
        bool planets, priority, nothing;
    } cases[] = {
        {&space, PENDING_FLY_TO, true, true, false},  {&space, PENDING_ATTACK, true, true, true},
        {&surface, PENDING_ATTACK, false, true, true}, {&space, PENDING_ADD_PRIORITY, true, false, false},
        {&space, PENDING_DELIVER, true, true, true},  {&space, PENDING_COLLECT, true, true, false},
    };
    for (const auto& c : cases) {
        menu_target_region = c.r;
        menu_pending_action = c.action;
        PopupMenu* m = menu_targets_in_region(nullptr, 0);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(title_of(m), up("Targets In " + std::string(hud_display_name(region_name(c.r)))));
        EXPECT_EQ(has_item(m, "PLANETS"), c.planets) << c.action;
        EXPECT_EQ(has_item(m, "HAZARD"), c.planets) << c.action;
        EXPECT_TRUE(has_item(m, "SUPPORT UNITS"));
        EXPECT_TRUE(has_item(m, "RECENTLY OBSERVED"));
        EXPECT_EQ(has_item(m, "PRIORITY LIST"), c.priority) << c.action;
        EXPECT_EQ(has_item(m, "NOTHING (DISABLE)"), c.nothing) << c.action;
        // Each round opens its menu as a root, so the one before has to be closed first.
        menu_close_all();
    }
}

TEST_F(TargetMenus, ClassItemsOpenTheirClassesAndAPresetIsAppliedAtOnce)
{
    menu_target_region = &space;
    menu_pending_action = PENDING_FLY_TO;
    PopupMenu* m = menu_targets_in_region(nullptr, 0);
    // The row is looked up by its text because its number shifts: the previous test shows rows
    // that come and go with the region and the action.
    menu_targets_in_region(m, item_of(m, "ENEMY"));
    EXPECT_EQ(menu_target_class_filter, 5);
    ASSERT_NE(m->child, nullptr);
    EXPECT_EQ(title_of(m->child), up("MENU_TC_ENEMY MENU_GEN_OBJECTS " + std::string(hud_display_name(region_name(&space)))));
    // The same open menu is used again. Another row changes the class filter from 5 to 15 without
    // the parent being reopened.
    menu_targets_in_region(m, item_of(m, "SUPPORT UNITS"));
    EXPECT_EQ(menu_target_class_filter, 15);
    menu_targets_in_region(m, item_of(m, "NAVIGATION"));
    EXPECT_EQ(menu_target_class_filter, 2);
    menu_close_all();
    // A preset target: the order is given and nothing is shown.
    dynamic* a = craft({100, 0, 0});
    dynamic* b = craft({200, 0, 0});
    select({a});
    menu_preset_target = b;
    // With a preset target the function goes straight to the order: a gets b as its target, the
    // preset is used up so that it cannot act twice, and the null result with no root means that
    // no menu appeared.
    EXPECT_EQ(menu_targets_in_region(nullptr, 0), nullptr);
    EXPECT_EQ(a->target, b);
    EXPECT_EQ(menu_preset_target, nullptr);
    EXPECT_EQ(menu_root, nullptr);
}

TEST_F(TargetMenus, TheClassTestsOfSitesAndObjects)
{
    region_site sites[8] = {};
    const int16_t types[8] = {1, 2, 3, 4, 5, 6, 7, 0};
    for (int i = 0; i < 8; ++i) sites[i].type = types[i];
    space.sites = sites;
    space.site_count = 8;
    space.first_site_id = 100;
    dynamic site_objects[8];
    for (int i = 0; i < 8; ++i) {
        // For a site object def_index holds a site id, not a definition. The site is found by
        // subtracting first_site_id: site_objects[4] has id 104, 104 - 100 = 4, and sites[4] has
        // type 5.
        site_objects[i].region_ptr = &space;
        site_objects[i].def_index = uint16_t(100 + i);
        site_objects[i].flags = OBJFLAG_HEADER;
    }
    const struct {
        // The site number is one less than the type for the first seven. Class 0 takes types 1 and
        // 3, class 1 type 2 and class 3 type 7. Class 2 also depends on the action: type 5 is
        // listed for action 1 but not for 2, while type 6 is listed for 2.
        int site;     // index into site_objects
        int32_t cls;
        int32_t action;
        bool listed;
    } site_cases[] = {
        {0, 0, 1, true},  {2, 0, 1, true},  {1, 0, 1, false}, {1, 1, 1, true},  {3, 2, 1, true},
        {4, 2, 1, true},  {4, 2, 2, false}, {5, 2, 2, true},  {6, 3, 1, true},  {0, 3, 1, false},
        {6, 11, 1, false}, {6, 12, 1, false}, {0, 4, 1, false}, {6, 4, 1, false},
    };
    for (const auto& c : site_cases) {
        menu_pending_action = c.action;
        // Colour 10 is passed for every site. An ordinary object of that colour belongs to class
        // 4, yet the sites tried with class 4 are refused, so colour does not bring a site into an
        // object class.
        EXPECT_EQ(menu_target_class_takes(&site_objects[c.site], c.cls, 10), c.listed)
            << "site type " << types[c.site] << " class " << c.cls << " action " << c.action;
    }
    menu_pending_action = PENDING_FLY_TO;
    // Objects by contact colour; class flag 0x1 only in classes 3, 11, 12, 14, 15.
    dynamic* o = craft({100, 0, 0});
    const struct {
        // One object is tried with different colours, so the result comes from the colour passed
        // in and not from the object. Class 4 takes both 10 and 101; classes 0 and 16 refuse even
        // 10.
        int colour;
        int32_t cls;
        bool listed;
    } colour_cases[] = {{10, 4, true}, {101, 4, true}, {79, 5, true}, {79, 4, false}, {7, 6, true}, {15, 7, true},
                        {11, 8, true}, {14, 9, true},  {8, 10, true}, {9, 11, true},  {10, 0, false}, {10, 16, false}};
    for (const auto& c : colour_cases)
        EXPECT_EQ(menu_target_class_takes(o, c.cls, c.colour), c.listed) << c.colour << " in " << c.cls;
    defs[DEF_CRAFT].flags |= 0x1;
    for (int32_t cls = 0; cls <= 16; ++cls) {
        // The loop checks the refusals only. The five classes named here may take such an object
        // under further conditions of their own, so apart from class 11, tested just below,
        // nothing is claimed for them.
        const bool may = cls == 3 || cls == 11 || cls == 12 || cls == 14 || cls == 15;
        if (!may) {
            EXPECT_FALSE(menu_target_class_takes(o, cls, 10)) << cls;
        }
    }
    // Colour 0 is accepted here although the table above reached class 11 with colour 9: for a
    // definition with flag 0x1 the class does not need that colour.
    EXPECT_TRUE(menu_target_class_takes(o, 11, 0));
    defs[DEF_CRAFT].flags &= ~0x1u;
    // Hostile: not missiles; the player's own only in class 15.
    dynamic* enemy = craft({300, 0, 0});
    alliance_link(ship, enemy, true);
    // One link from the ship to the enemy is enough for class 13. The object o, with the same
    // definition but no link, is refused.
    EXPECT_TRUE(menu_target_class_takes(enemy, 13, 79));
    EXPECT_FALSE(menu_target_class_takes(o, 13, 10));
    EXPECT_TRUE(menu_target_class_takes(&craft_slots[1], 15, 10));
    // Colour 10 would put an ordinary object into class 4, so this refusal comes from the slot
    // being the player's own.
    EXPECT_FALSE(menu_target_class_takes(&craft_slots[1], 4, 10));
    // Class 14: within the distance of the point, z left out.
    menu_scene_centre = {100, 0, 0};
    menu_scene_radius = 50.0;
    // The centre is (100, 0) and the radius 50. At x = 120 the object is 20 away and is taken,
    // while counting its z of 5000 would put it far outside. At x = 200 it is 100 away and is
    // refused.
    o->position = {120, 0, 5000};
    EXPECT_TRUE(menu_target_class_takes(o, 14, 0));
    o->position = {200, 0, 0};
    EXPECT_FALSE(menu_target_class_takes(o, 14, 0));
}

TEST_F(TargetMenus, TheClassListListsTheRegionsContactsAndChoosingGivesTheOrder)
{
    dynamic* a = craft({100, 0, 0});
    dynamic* enemy = craft({300, 0, 0});
    alliance_link(ship, enemy, true);
    // The relation is linked in both directions, so each of the two holds the other as hostile.
    alliance_link(enemy, ship, true);
    dynamic* friendly = craft({400, 0, 0});
    (void)friendly;
    select({a});
    menu_target_region = &space;
    menu_pending_action = PENDING_ATTACK;
    menu_target_class_filter = 13;
    PopupMenu* m = menu_target_class(nullptr, 0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(menu_class_list_objects[0], enemy);
    // The entry after the last listed object is null. With the single row expected below, this
    // shows that neither the selected craft nor the friendly one slipped into the hostile class.
    EXPECT_EQ(menu_class_list_objects[1], nullptr);
    EXPECT_EQ(item_texts(m).size(), 1u);
    EXPECT_EQ(m->collapsed_column, 3);
    // Row 1 stands for menu_class_list_objects[0]. Choosing it runs the pending attack on the
    // selection and closes the whole chain of menus, not just the list.
    menu_target_class(m, 1);
    EXPECT_EQ(a->target, enemy);
    EXPECT_EQ(a->order, ORDER_STRIKE);
    EXPECT_EQ(menu_root, nullptr);
}

TEST_F(TargetMenus, TheTacticalAndNavigationFamiliesNumberTheirItemsDirectly)
{
    // The language text is not loaded: the key stands for the title and no
    // class items, so the texts come from a test language entry.
    menu_target_region = &space;
    menu_pending_action = PENDING_COLLECT;
    PopupMenu* m = menu_tac_targets(nullptr, 0);
    ASSERT_NE(m, nullptr);
    // The region menu leaves this row out for the same action, as the table in
    // TheRegionMenuByRegionKindAndPendingAction shows. The two families have their own rules, so
    // changing one does not change the other.
    EXPECT_TRUE(has_item(m, "NOTHING (DISABLE)")) << "the tactical family offers it for collect";
    menu_close_all();
    m = menu_nav_targets(nullptr, 0);
    EXPECT_FALSE(has_item(m, "NOTHING (DISABLE)"));
    EXPECT_TRUE(has_item(m, "PRIORITY ITEMS"));
    // Items 1-4 of the navigation family are classes 0-3; 5 the recent list.
    menu_nav_targets(m, 3);
    // Row 3 became class 2, one less than the row number.
    EXPECT_EQ(menu_target_class_filter, 2);
    menu_nav_targets(m, 5);
    EXPECT_EQ(menu_list_context, 1);
    menu_close_all();
    m = menu_tac_targets(nullptr, 0);
    menu_tac_targets(m, 1);
    // The tactical family does not follow the "row minus one" rule: its row 1 is class 15.
    EXPECT_EQ(menu_target_class_filter, 15);
    menu_tac_targets(m, 11);
    EXPECT_EQ(menu_list_context, 2);
    // Row 11 opens the priority entries as a list of targets. Context 2 and mode 4 keep it apart
    // from the recent list, which has context 1, and from the zoom list, which has mode 3.
    EXPECT_EQ(menu_priority_mode, 4);
}

// --- the priority list -------------------------------------------------------------------------

TEST_F(TargetMenus, RemoveOneKeepsTheListOpenInPlaceUntilItIsEmpty)
{
    dynamic* a = craft({100, 0, 0});
    dynamic* b = craft({200, 0, 0});
    menu_list_push_front(MENU_LIST_PRIORITY, a);
    // Each push goes to the front, so b is row 1 and a is row 2. Removing row 1 must therefore
    // take b and leave a.
    menu_list_push_front(MENU_LIST_PRIORITY, b);
    PopupMenu* list = menu_priority_list(nullptr, 0);
    EXPECT_TRUE(has_item(list, "ADD ONE"));
    menu_priority_list(list, 1);
    PopupMenu* items = list->child;
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(title_of(items), up("Select Priority Item To Remove"));
    EXPECT_EQ(item_texts(items).size(), 2u);
    // The menu is moved off its opening place first. Without that, a list rebuilt at its default
    // position would pass the check as well.
    items->MoveBy(37, 11);
    // The position is copied before the removal because the call returns the menu to use from then
    // on; the checks must not read it from the old pointer.
    const int left = items->left, top = items->top;
    PopupMenu* again = menu_priority_items(items, 1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(list->child, again);
    EXPECT_EQ(again->left, left);
    EXPECT_EQ(again->top, top);
    EXPECT_EQ(item_texts(again).size(), 1u);
    EXPECT_FALSE(menu_priority_contains(b));
    PopupMenu* last = menu_priority_items(again, 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(title_of(last), up("No Priority Items"));
    EXPECT_TRUE(item_texts(last).empty());
}

TEST_F(TargetMenus, AddAllNeutralAndRemoveAllHostile)
{
    dynamic* hostile = craft({100, 0, 0});
    alliance_link(ship, hostile, true);
    dynamic* neutral = craft({200, 0, 0});
    dynamic* ally = craft({300, 0, 0});
    // A caste neither hostile nor friendly to the ship's.
    for (int caste = 0; caste < 20; ++caste) {
        neutral->caste = uint8_t(caste);
        // Stops at the first caste from 0 to 19 that is neither hostile nor friendly to the ship.
        // If none were found, the loop would end with caste 19, and the assertion below stops the
        // test if that one is hostile.
        if (!alliance_is_hostile(ship, neutral, false) && !alliance_is_friendly(ship, neutral)) break;
    }
    ASSERT_FALSE(alliance_is_hostile(ship, neutral, false));
    // The relation tables are not loaded: the others are neutral to the
    // ship (the demo universe's friends are tested with it below).
    ASSERT_FALSE(alliance_is_friendly(ship, ally));
    ally->caste = 0;
    viewed_region = &space;
    // Mode 1 adds and mode 2 removes; the same menu and rows serve both. The mode falls back to 0
    // once a row has been carried out, so it is set again before each opening.
    menu_priority_all_mode = 1;
    PopupMenu* m = menu_priority_all(nullptr, 0);
    EXPECT_EQ(title_of(m), up("Add All"));
    // Row 2 is neutral; rows 1 and 3, used further down, are hostile and friendly.
    menu_priority_all(m, 2);
    EXPECT_TRUE(menu_priority_contains(neutral));
    EXPECT_FALSE(menu_priority_contains(hostile));
    EXPECT_EQ(menu_priority_all_mode, 0);
    EXPECT_EQ(menu_root, nullptr);
    // Remove all hostile leaves the others and adds nothing.
    menu_list_push_front(MENU_LIST_PRIORITY, hostile);
    menu_list_push_front(MENU_LIST_PRIORITY, ally);
    menu_priority_all_mode = 2;
    m = menu_priority_all(nullptr, 0);
    EXPECT_EQ(title_of(m), up("Remove All"));
    menu_priority_all(m, 1);
    EXPECT_FALSE(menu_priority_contains(hostile));
    EXPECT_TRUE(menu_priority_contains(neutral));
    EXPECT_TRUE(menu_priority_contains(ally));
    // Add all friendly: nobody is.
    menu_priority_all_mode = 1;
    // The list is emptied by hand, so that anything found in it after this step was added by the
    // friendly row.
    for (dynamic*& d : menu_priority_objects) d = nullptr;
    // The inner call opens the menu, and its result is handed at once to the outer call, which
    // carries out row 3.
    menu_priority_all(menu_priority_all(nullptr, 0), 3);
    for (const dynamic* d : menu_priority_objects) EXPECT_EQ(d, nullptr);
    // By race: the whole region of race 1 is added, the ship among it.
    menu_priority_all_mode = 1;
    m = menu_priority_all_race(nullptr, 0);
    EXPECT_EQ(item_texts(m).size(), 14u) << "races without a name keep their items";
    // Row n stands for race n - 1, so row 2 is race 1, the one craft() copied from the ship. The
    // hostile object is added too: race alone decides here, not the relation.
    menu_priority_all_race(m, 2);
    EXPECT_TRUE(menu_priority_contains(hostile));
    // reset_menus does not touch the viewed region or the view state, so the test puts them back
    // itself.
    viewed_region = nullptr;
    view_state = 0;
}

TEST_F(TargetMenus, ZoomToAPriorityEntryNeedsTheRegionFlagOrTheLog)
{
    dynamic* a = craft({100, 0, 0});
    menu_list_push_front(MENU_LIST_PRIORITY, a);
    tacops_followed = nullptr;
    menu_priority_mode = 3;
    PopupMenu* m = menu_priority_items(nullptr, 0);
    menu_priority_items(m, 1);
    EXPECT_EQ(tacops_followed, nullptr);
    // The menu closes although nothing was followed: the row counts as carried out even when the
    // zoom is not allowed.
    EXPECT_EQ(menu_root, nullptr);
}

TEST_F(TargetMenus, FleetOrdersShowTheReasonsOrTheTwoLists)
{
    const char* reasons[2] = {"NO COMMS", "NO TACTICAL"};
    fleet_command_reasons[0] = reasons[0];
    fleet_command_reasons[1] = reasons[1];
    fleet_command_reason_count = 2;
    PopupMenu* m = menu_fleet_orders(nullptr, 0);
    EXPECT_EQ(title_of(m), "NO COMMS");
    // The first reason is the title and the others become rows, with "OK" added at the end. Two
    // reasons therefore give two rows, and OK is row 2.
    EXPECT_EQ(item_texts(m), (std::vector<std::string>{"NO TACTICAL", "OK"}));
    menu_fleet_orders(m, 2);
    EXPECT_EQ(menu_root, nullptr);
    fleet_command_reason_count = 0;
    fleet_command_reasons[0] = fleet_command_reasons[1] = nullptr;
    m = menu_fleet_orders(nullptr, 0);
    // Nothing has been ordered yet, so the second list is not offered. Once an object is in the
    // ordered list, the row "Recently Ordered" appears.
    EXPECT_EQ(item_texts(m), (std::vector<std::string>{"OBJECTS IN REGION"}));
    menu_close_all();
    menu_list_push_front(MENU_LIST_ORDERED, craft({100, 0, 0}));
    m = menu_fleet_orders(nullptr, 0);
    EXPECT_TRUE(has_item(m, "RECENTLY ORDERED"));
    menu_fleet_orders(m, 1);
    EXPECT_EQ(menu_pending_action, PENDING_FLEET_OBJECTS);
    EXPECT_EQ(menu_target_class_filter, TARGET_CLASS_FRIENDLY);
    EXPECT_EQ(menu_target_region, &space);
}

// --- orders of commanded objects ---------------------------------------------------------------

class FleetOrders : public TargetMenus {
protected:
    // Sets everything the orders menu reads: the object, its kind and a selection holding just
    // that object. The kind is passed in and not worked out from the object. The menu is left
    // open, so the caller closes it before asking for the next one.
    PopupMenu* orders_of(dynamic* s, int kind)
    {
        menu_orders_subject = s;
        menu_subject_kind = kind;
        select({s});
        return menu_orders_for(nullptr, 0);
    }
};

TEST_F(FleetOrders, TheItemSetsOfAStationAShuttleAndTheCommandCraft)
{
    // A station: bay groups, missiles and systems only.
    dynamic* station = craft({0, 800, 0}, DEF_STATION);
    station->integrity[2] = 100;
    bay_slot bays[1] = {};
    bays[0].def_index = DEF_CRAFT;
    station->bays = bays;
    station->bay_count = 1;
    // The first number is the count and the second the definition, so this is one tube of four
    // missiles, shown as "(4)" in the row.
    missile_stock_entry stock[1] = {{4, DEF_MISSILE}};
    station->stock = stock;
    station->stock_count = 1;
    PopupMenu* m = orders_of(station, 26);
    EXPECT_EQ(title_of(m), up("MENU_GEN_ORDERS_FOR ") + up(info_object_label(station)));
    EXPECT_EQ(item_texts(m),
              (std::vector<std::string>{"MENU_GEN_FIGHTERS (1)", "MENU_GEN_MISSILES (4)", "SYSTEMS CONTROLS"}));
    menu_close_all();
    // The local bay and stock arrays are detached as soon as the menu is closed; the steps that
    // follow then see a station without either.
    station->bays = nullptr;
    station->bay_count = 0;
    station->stock = nullptr;
    station->stock_count = 0;
    // Not in the world: only "Not Operational".
    station->presence = PRESENCE_REMOVED;
    m = orders_of(station, 26);
    EXPECT_EQ(item_texts(m), (std::vector<std::string>{"NOT OPERATIONAL"}));
    menu_close_all();
    station->presence = PRESENCE_IN_WORLD;

    // A shuttle: Deliver To only while towing.
    dynamic* shuttle = craft({0, 900, 0});
    m = orders_of(shuttle, 20);
    const std::vector<std::string> shuttle_items{"MENU_GEN_FLYTO", "MENU_GEN_JUMP_AT", "MENU_GEN_ESCORT",
                                                 "MENU_GEN_TOW",   "MENU_GEN_CARGOSWEEP", "MENU_GEN_COLLECT",
                                                 "MENU_GEN_HALT",  "MENU_GEN_RTB"};
    EXPECT_EQ(item_texts(m), shuttle_items);
    menu_close_all();
    // Having something in tow is what adds the deliver row; the pointer is cleared again so that
    // the later cases start without it.
    shuttle->tractor_target = station;
    m = orders_of(shuttle, 20);
    EXPECT_TRUE(has_item(m, "MENU_GEN_DELIVER_TO"));
    menu_close_all();
    shuttle->tractor_target = nullptr;

    // The command craft: no RTB; Defend Command Craft only with a pilot and career 0.
    ship->presence = PRESENCE_IN_WORLD;
    // Each of the last two rows changes a single condition against the first, the pilot or the
    // career. This shows that either one alone is enough to hide the defend row.
    const struct {
        uint8_t pilot;
        int32_t career;
        bool defend;
    } cases[] = {{1, 0, true}, {0, 0, false}, {1, 2, false}};
    for (const auto& c : cases) {
        ship->launch_state = c.pilot;
        papi->career = c.career;
        m = orders_of(ship, 23);
        EXPECT_FALSE(has_item(m, "MENU_GEN_RTB"));
        EXPECT_TRUE(has_item(m, "MENU_GEN_HALT"));
        EXPECT_EQ(has_item(m, "MENU_GEN_DEFENDVX"), c.defend) << int(c.pilot) << " " << c.career;
        menu_close_all();
    }
    ship->launch_state = LAUNCH_IN_WORLD;
    papi->career = 0;
}

TEST_F(FleetOrders, TubesAndBayGroupsAreListedByCount)
{
    dynamic* carrier = craft({0, 800, 0}, DEF_CARRIER);
    // Tubes are listed one by one, even when two hold the same definition: entries 0 and 2 give
    // two rows. Bay craft, tested next, are grouped by definition instead.
    missile_stock_entry stock[3] = {{2, DEF_MISSILE}, {0, DEF_GRENADE}, {5, DEF_MISSILE}};
    carrier->stock = stock;
    carrier->stock_count = 3;
    tacops_selection = carrier;
    PopupMenu* m = menu_select_missile(nullptr, 0);
    EXPECT_EQ(item_texts(m).size(), 2u) << "the tube with count 0 is not listed";
    EXPECT_EQ(title_of(m), "MENU_SELECT_MISSILE");
    menu_close_all();

    bay_slot bays[5] = {};
    const int16_t defs_in_bay[5] = {DEF_CRAFT, DEF_FLYER, DEF_CRAFT, DEF_CRAFT, DEF_STATION};
    for (int i = 0; i < 5; ++i) bays[i].def_index = defs_in_bay[i];
    carrier->bays = bays;
    carrier->bay_count = 5;
    menu_group_kind = 22;
    int32_t definitions[50], counts[50];
    // The five bays give two groups: DEF_CRAFT three times and DEF_FLYER once, in the order of
    // first appearance. The station in the last bay is not counted for kind 22. The result is the
    // number of groups, and the count after the last one is 0.
    EXPECT_EQ(menu_count_bay_craft(carrier, definitions, counts, 50), 2);
    EXPECT_EQ(definitions[0], DEF_CRAFT);
    EXPECT_EQ(counts[0], 3);
    EXPECT_EQ(definitions[1], DEF_FLYER);
    EXPECT_EQ(counts[1], 1);
    EXPECT_EQ(counts[2], 0);
    bays[2].state = 1;   // out of the bay
    // The launched craft leaves its group but the group stays: 3 - 1 = 2, still in first place.
    EXPECT_EQ(menu_count_bay_craft(carrier, definitions, counts, 50), 2);
    EXPECT_EQ(counts[0], 2);
    menu_orders_subject = carrier;
    m = menu_select_craft_group(nullptr, 0);
    EXPECT_EQ(item_texts(m), (std::vector<std::string>{"DEF0 (2)", "DEF9 (1)"}));
    menu_select_craft_group(m, 2);
    // Row 2 is the second group, so the launch key holds that group's definition. No craft has
    // left yet; the launch waits until an order or a target is chosen.
    EXPECT_EQ(menu_launch_key, DEF_FLYER);
    EXPECT_EQ(menu_pending_action, PENDING_CRAFT_GROUP);
    carrier->bays = nullptr;
    carrier->bay_count = 0;
    carrier->stock = nullptr;
    carrier->stock_count = 0;
}

TEST_F(FleetOrders, SystemControlsFlipTheHoldsOfTheFirstSelected)
{
    dynamic* carrier = craft({0, 800, 0}, DEF_CARRIER);
    carrier->system_control[SYSCTL_WEAPONS] = 0;
    carrier->system_control[SYSCTL_CLOAK] = 1;
    menu_subject_kind = 24;
    select({carrier});
    PopupMenu* m = menu_system_controls(nullptr, 0);
    EXPECT_EQ(item_texts(m), (std::vector<std::string>{"WEAPONS", "LAUNCHES", "CLOAKING", "DONE", "RECALL SHIPS"}));
    // Rows are carried out by position: weapons is 1, launches 2, cloaking 3 and done 4. One hold
    // starts at 0 and the other at 1, so the test sees a switch work in both directions.
    menu_system_controls(m, 1);
    EXPECT_EQ(carrier->system_control[SYSCTL_WEAPONS], 1);
    menu_system_controls(m, 3);
    EXPECT_EQ(carrier->system_control[SYSCTL_CLOAK], 0);
    EXPECT_EQ(menu_root, m) << "the switches keep the menu open";
    menu_system_controls(m, 4);
    EXPECT_EQ(menu_root, nullptr);
    // A fighter shows the minelay switch, which does nothing.
    menu_subject_kind = 22;
    m = menu_system_controls(nullptr, 0);
    EXPECT_EQ(item_texts(m), (std::vector<std::string>{"WEAPONS", "MINELAY", "DONE"}));
    // The same carrier is still selected although the kind now says fighter: the kind alone
    // decides which rows appear. All seven controls are copied, so a change to any of them by the
    // minelay row would be seen.
    const uint8_t before[7] = {carrier->system_control[0], carrier->system_control[1], carrier->system_control[2],
                               carrier->system_control[3], carrier->system_control[4], carrier->system_control[5],
                               carrier->system_control[6]};
    menu_system_controls(m, 2);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(carrier->system_control[i], before[i]);
}

}  // namespace

// --- on the demo universe ----------------------------------------------------------------------

namespace {

// Runs the menus against the loaded demo universe, where relations, definitions and regions are
// real data. Objects built by make() belong to the fixture and are taken out again in TearDown;
// craft launched from a bay are not among them.
class TargetMenusWorld : public demo_archive::World {
protected:
    TargetMenusWorld() : demo_archive::World("TargetMenusWorld", false) {}
    void SetUp() override
    {
        World::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here. Without the check the set-up would go on with a universe that did not load.
        if (HasFatalFailure()) return;
        restart();
        info_tally_crew_aboard();
        ASSERT_EQ(player_object, &craft_slots[SLOT_COMMAND_CRAFT]);
        view_state = 0;
        // The menus are reset after the restart, so that nothing the restart left in their globals
        // carries over into the test.
        reset_menus();
        if (!radar_contacts) radar_contacts = new radar_contact[RADAR_CONTACT_MAX]();
        radar_contact_count = -1;
    }
    void TearDown() override
    {
        reset_menus();
        for (dynamic* d : made_) {
            // An object is unlinked from its region before it is freed, otherwise the region's
            // list would keep a pointer to deleted memory. This also has to come before
            // World::TearDown, while the regions are still there. An object without a region has
            // nothing to be unlinked from.
            if (d->region_ptr) region_remove_object(d->region_ptr, d, 0);
            dynamic_free(d, 0);
            delete d;
        }
        radar_contact_count = -1;
        radar_contact_region = nullptr;
        World::TearDown();
    }
    static craft_slot& cc() { return craft_slots[SLOT_COMMAND_CRAFT]; }
    // An object of a definition beside the command ship, along its first axis.
    dynamic* make(int def_index, double distance, const char* call_sign, int race, int caste)
    {
        dynamic* d = new dynamic;
        dynamic_init(d, cc().region_ptr, def_index, nullptr, 0);
        vec3d p = cc().position;
        p.x += distance;
        vec3d aim = p;
        // The aim point lies 1000 further along the same axis, so the object faces away from the
        // command ship when the distance is positive.
        aim.x += 1000.0;
        dynamic_place_facing(d, &p, &aim);
        d->race = uint8_t(race);
        d->caste = uint8_t(caste);
        // One byte more than the length leaves room for the closing zero: "RAIDER 1" has 8
        // characters and takes 9 bytes.
        d->call_sign = static_cast<char*>(std::malloc(std::strlen(call_sign) + 1));
        std::strcpy(d->call_sign, call_sign);
        // The object joins the region only once its place, race, caste and call sign are set, so
        // it is complete from the moment others can find it.
        region_add_object(cc().region_ptr, d, nullptr);
        made_.push_back(d);
        return d;
    }
    // The row of a list whose text names the object, 0 when none.
    static int row_of(const PopupMenu* m, const dynamic* obj)
    {
        // Rows may hold more than the name, so the label is searched for inside the text, in upper
        // case as the menus show it. The result counts from 1 and can be passed on as a menu item;
        // 0 means not listed, so callers assert on it before choosing.
        const std::vector<std::string> items = item_texts(m);
        const std::string label = up(info_object_label_bare(obj));
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].find(label) != std::string::npos) return int(i) + 1;
        return 0;
    }
    std::vector<dynamic*> made_;
};

TEST_F(TargetMenusWorld, PriorityListFleetOrdersAndAttackOnTheDemoShip)
{
    dynamic* hq = make(object_class_find("HQ_STATION")->def_index, 3000.0, "FLEETCOMHQ", cc().race, cc().caste);
    const int raider_def = objdef_find_model("raider_fighter.3d");
    // A missing model must stop the test here, as a negative index would otherwise go on to make()
    // as a definition.
    ASSERT_GE(raider_def, 0);
    dynamic* raider = make(raider_def, 4000.0, "RAIDER 1", 10, 7);
    craft_slot& fc1 = craft_slots[SLOT_FIRST_FIGHTER];
    // This call does more than ask: it is what brings the fighter out, as the launch state checked
    // next shows. The support units list and the attack further down both use the fighter in
    // space.
    ASSERT_TRUE(menu_craft_order_ready(&fc1)) << "FC-1 launches with its crew";
    ASSERT_EQ(fc1.launch_state, LAUNCH_IN_WORLD);

    // Priority list -> Add One -> Support Units -> FC-1.
    PopupMenu* list = menu_priority_list(nullptr, 0);
    menu_priority_list(list, item_of(list, "ADD ONE"));
    PopupMenu* targets = list->child;
    ASSERT_NE(targets, nullptr);
    // The Add One path opens the region menu with the add action pending, and that leaves out the
    // priority list as a source for itself.
    EXPECT_FALSE(has_item(targets, "PRIORITY LIST"));
    menu_targets_in_region(targets, item_of(targets, "SUPPORT UNITS"));
    PopupMenu* support = targets->child;
    ASSERT_NE(support, nullptr);
    const int fc1_row = row_of(support, &fc1);
    ASSERT_GT(fc1_row, 0) << "the support units list FC-1";
    menu_target_class(support, fc1_row);
    EXPECT_TRUE(menu_priority_contains(&fc1));
    EXPECT_EQ(menu_root, nullptr);
    // Remove One lists it; removing it leaves "No Priority Items".
    list = menu_priority_list(nullptr, 0);
    // With an entry in the list, row 1 is Remove One.
    menu_priority_list(list, 1);
    ASSERT_NE(list->child, nullptr);
    EXPECT_EQ(row_of(list->child, &fc1), 1);
    PopupMenu* after = menu_priority_items(list->child, 1);
    EXPECT_EQ(title_of(after), "NO PRIORITY ITEMS");
    menu_close_all();

    // The raider under Enemy, the station under Friendly.
    menu_target_region = cc().region_ptr;
    menu_pending_action = PENDING_ATTACK;
    // Class 4 is friendly and class 5 enemy. Each list is checked for both objects, so one that
    // simply showed everything would fail.
    menu_target_class_filter = 4;
    PopupMenu* friendly = menu_target_class(nullptr, 0);
    EXPECT_GT(row_of(friendly, hq), 0);
    EXPECT_EQ(row_of(friendly, raider), 0);
    menu_close_all();
    // The selection is set just before the enemy list is used. It was not needed for the friendly
    // list, which was opened and closed without a choice.
    menu_selection[0] = &fc1;
    menu_selection_count = 1;
    menu_pending_action = PENDING_ATTACK;
    menu_target_class_filter = 5;
    PopupMenu* enemy = menu_target_class(nullptr, 0);
    const int raider_row = row_of(enemy, raider);
    ASSERT_GT(raider_row, 0);
    EXPECT_EQ(row_of(enemy, hq), 0);
    menu_target_class(enemy, raider_row);
    EXPECT_EQ(fc1.target, raider) << "attack: the selection strikes the raider";
    EXPECT_EQ(fc1.order, ORDER_STRIKE);

    // Fleet C&C -> Objects in region -> the station: its own orders.
    fleet_command_level = 1;
    menu_from_tacops = false;   // as each frame of the menus leaves it
    PopupMenu* ship_menu = menu_command_craft(nullptr, 0);
    ASSERT_TRUE(has_item(ship_menu, "FLEET C&C"));
    menu_command_craft(ship_menu, item_of(ship_menu, "FLEET C&C"));
    PopupMenu* fleet = ship_menu->child;
    ASSERT_NE(fleet, nullptr);
    menu_fleet_orders(fleet, item_of(fleet, "OBJECTS IN REGION"));
    PopupMenu* objects = fleet->child;
    ASSERT_NE(objects, nullptr);
    const int hq_row = row_of(objects, hq);
    ASSERT_GT(hq_row, 0) << "the station is listed";
    // With the fleet objects action pending, a chosen row does not give an order but opens the
    // orders of that object as a child of the list, so the menus stay open.
    menu_target_class(objects, hq_row);
    PopupMenu* orders = objects->child;
    ASSERT_NE(orders, nullptr);
    ASSERT_NE(menu_orders_subject, nullptr);
    EXPECT_STREQ(info_object_label_bare(menu_orders_subject), info_object_label_bare(hq));
    const std::vector<std::string> items = item_texts(orders);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back(), "SYSTEMS CONTROLS");
    for (const std::string& text : items)
        EXPECT_TRUE(text == "SYSTEMS CONTROLS" || text.find(" (") != std::string::npos)
            << text << ": only bay groups, missiles and the system controls";
}


TEST_F(TargetMenusWorld, SadToABayGroupLaunchesExactlyOneCraftAndOrdersOnlyIt)
{
    dynamic* hq = make(object_class_find("HQ_STATION")->def_index, 3000.0, "FLEETCOMHQ", cc().race, cc().caste);
    ASSERT_GT(hq->bay_count, 0);
    hq->integrity[2] = 100;
    menu_orders_subject = hq;
    menu_subject_kind = 26;
    menu_selection[0] = hq;
    menu_selection_count = 1;
    PopupMenu* orders = menu_orders_for(nullptr, 0);
    // The number in the row is the count of fighters in the station's bays, so the text matches
    // only while both are still inside.
    const int fighters = item_of(orders, "MENU_GEN_FIGHTERS (2)");
    ASSERT_GT(fighters, 0);
    menu_orders_for(orders, fighters);
    PopupMenu* groups = orders->child;
    ASSERT_NE(groups, nullptr);
    const std::vector<std::string> rows = item_texts(groups);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(rows[0].find("(2)"), std::string::npos);
    // Choosing the group only remembers its definition as the launch key. The launch itself
    // happens when the order is picked in the next menu.
    menu_select_craft_group(groups, 1);
    PopupMenu* group_orders = groups->child;
    ASSERT_NE(group_orders, nullptr);
    menu_craft_group_orders(group_orders, item_of(group_orders, "MENU_GEN_SAD"));
    EXPECT_EQ(menu_root, nullptr);
    int out = 0;
    dynamic* launched = nullptr;
    // A bay whose state is not 0 has sent its craft out. Counting over all bays catches a second
    // launch, which looking at the launched craft alone would miss.
    for (int i = 0; i < hq->bay_count; ++i)
        if (hq->bays[i].state != 0) {
            ++out;
            launched = hq->bays[i].object;
        }
    ASSERT_EQ(out, 1) << "exactly one craft launched";
    ASSERT_NE(launched, nullptr);
    EXPECT_EQ(launched->order, ORDER_SAD);
    EXPECT_EQ(menu_ordered_objects[0], launched);
    EXPECT_NE(launched->system_control[SYSCTL_PLAYER_ORDERS] & MENU_FLEET_COMMAND_BIT, 0);
    // The launched craft has taken the station's place in the selection, which is how the order
    // reaches the craft and not the station.
    EXPECT_EQ(menu_selection[0], launched);
    EXPECT_NE(hq->order, ORDER_SAD) << "the station itself takes no order";
    EXPECT_EQ(menu_launch_key, 0);
}

TEST_F(TargetMenusWorld, AChosenMissileTubeFiresOneMissileAtTheChosenObject)
{
    const int raider_def = objdef_find_model("raider_fighter.3d");
    ASSERT_GE(raider_def, 0);
    dynamic* raider = make(raider_def, 4000.0, "RAIDER 1", 10, 7);
    dynamic* hq = make(object_class_find("HQ_STATION")->def_index, 3000.0, "FLEETCOMHQ", cc().race, cc().caste);
    ASSERT_GT(raider->stock_count, 0);
    const int16_t before = raider->stock[0].count;
    ASSERT_GT(before, 0);
    // The test writes the subject and selection itself, so the raider can be given orders here
    // although it is not one of the player's craft.
    menu_orders_subject = raider;
    menu_subject_kind = 22;
    menu_selection[0] = raider;
    menu_selection_count = 1;
    PopupMenu* orders = menu_orders_for(nullptr, 0);
    char missiles[64];
    std::snprintf(missiles, sizeof missiles, "MENU_GEN_MISSILES (%d)", int(before));
    ASSERT_GT(item_of(orders, missiles), 0);
    menu_orders_for(orders, item_of(orders, missiles));
    EXPECT_EQ(tacops_selection, raider);
    PopupMenu* tubes = orders->child;
    ASSERT_NE(tubes, nullptr);
    menu_select_missile(tubes, 1);
    EXPECT_EQ(menu_pending_action, PENDING_MISSILE);
    EXPECT_EQ(menu_launch_key, 0) << "the tube is no bay craft";
    // Entry 0 is the first tube, chosen by row 1. The launch key stays 0, so the target choice
    // that follows fires a missile and does not launch a bay craft.
    EXPECT_EQ(menu_missile_entry, 0);
    ASSERT_NE(tubes->child, nullptr) << "the tactical targets open";
    // The target chosen: one missile leaves at it.
    menu_chosen_object = hq;
    menu_apply_target_choice();
    int at_hq = 0;
    // The missile is found by what it is: an object in the raider's region that has the raider as
    // owner and the station as target. Counting them shows that a single one left.
    for (object_header* h = raider->region_ptr->objects; h; h = h->next) {
        const dynamic* o = static_cast<const dynamic*>(h);
        if (o->owner == raider && o->target == hq) ++at_hq;
    }
    EXPECT_EQ(at_hq, 1);
    // If the last missile has gone, the stock may have no entry left to read. Its count is then
    // taken as 0, which still fits before - 1 for a tube that held one.
    EXPECT_EQ(raider->stock_count > 0 ? raider->stock[0].count : 0, before - 1);
    EXPECT_EQ(menu_missile_entry, -1);
}


TEST_F(TargetMenusWorld, TheHyperspaceJumpTakesTheShipToTheChosenRegion)
{
    region* from = cc().region_ptr;
    region* vega = region_find("VEGAZ");
    ASSERT_NE(vega, nullptr);
    ASSERT_NE(from, vega);
    menu_selection[0] = &cc();
    menu_selection_count = 1;
    menu_pending_action = PENDING_HYPERSPACE_JUMP;
    menu_chosen_region = vega;
    opt_cheats = 1;
    // A charge time is set on purpose, so that the jump has something to pass over and the 0
    // expected below cannot be a value left from the start.
    cc().jump_recharge = 5000;
    menu_apply_target_choice();
    // The option is global, so it is switched off right after the call and before the checks.
    opt_cheats = 0;
    EXPECT_EQ(cc().region_ptr, vega);
    EXPECT_EQ(cc().jump_recharge, 0) << "with cheats on the charge countdown is 0";
    EXPECT_EQ(menu_selection_count, 0);
    // A jump into the region it is in leaves it there.
    menu_selection[0] = &cc();
    menu_selection_count = 1;
    menu_pending_action = PENDING_HYPERSPACE_JUMP;
    // The chosen region is still the one from the first jump, and the ship is already in it.
    // Cheats are off by now, so this call goes without them.
    menu_apply_target_choice();
    EXPECT_EQ(cc().region_ptr, vega);
}

}  // namespace
