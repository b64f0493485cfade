// The weapon, mine, probe and navigation menus on the HUD tests' world with
// the demo language: the weapon select title and its FATAL items, the mine
// confirmation, what a probe slot's menu offers in each state and what its
// items do, the detach, and the navigation map's zoom and route items.
#include "tests/vxflight/hud/hud_fixture.h"
#include "tests/vxflight/menus/menu_fixture.h"

#include <unistd.h>

#include <string>
#include <vector>

#include "player_assets/papi_cargo.h"
#include "player_assets/papi_craft.h"
#include "vxflight/world/anomaly.h"
#include "vxflight/dynamics/probes.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"

namespace {

using hudtest::HudFixture;
using menutest::act_last;
using menutest::item_of;
using menutest::item_texts;
using menutest::title_of;

// Fixture for the weapon, mine, probe and navigation menus. The command craft is the ship under
// test and its target entries point at an array of the fixture, so a test can set and read them
// directly. Tests open a menu, then call its handler with an item number as a click would. A null
// answer means the menu is done, the menu itself that it stays open.
class WeaponMenus : public HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        menu_close_all();
        pause_count = 0;
        ship = &craft_slots[SLOT_COMMAND_CRAFT];
        ship->target_entries = entries;
        ship->weapons_armed = 0;
        ship->anomaly = nullptr;
        // Slots, selection and pending action are globals, so what an earlier test left there
        // would change which items a menu offers.
        for (probe_slot& p : ship->probes) probe_slot_clear(&p);
        menu_from_tacops = false;
        menu_pending_action = 0;
        menu_selection_count = 0;
        people_clear();
        // The menus' wording comes from the demo language file.
        ASSERT_EQ(menutest::read_demo_language(), 0);
    }
    void TearDown() override
    {
        msgtree_free();
        menu_close_all();
        pause_count = 0;
        for (probe_slot& p : ship->probes) probe_slot_clear(&p);
        // The entries are a member of this fixture, so the global craft slot must let go of them
        // before they are destroyed.
        ship->target_entries = nullptr;
        menu_from_tacops = false;
        menu_pending_action = 0;
        menu_selection_count = 0;
        radar_contact_count = -1;
        people_clear();
        HudFixture::TearDown();
    }
    static std::string upper(std::string s)
    {
        // The cast matters for letters outside ASCII: toupper is undefined for negative values
        // other than EOF, and a plain char may be negative.
        for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }
    // The text of a language key as a menu shows it.
    static std::string shown(const char* key) { return upper(msg_lookup(key)); }
    // Acts on the open root menu's item.
    static PopupMenu* act(int item) { return menu_root->handler(menu_root, item); }

    craft_slot* ship = nullptr;
    target_entry entries[16];
};

// --- weapon slots ----------------------------------------------------------------------------

TEST_F(WeaponMenus, AnEmptySlotIsTitledUnknownAndSelectSetsEntryZero)
{
    player_object = &craft_slots[1];
    craft_slot& f = craft_slots[1];
    // The fighter flag takes the cancel item out of the menu and leaves the two items expected
    // below.
    f.kind_flags[KIND_FLAG_FIGHTER] = 1;
    f.target_entries = entries;
    int16_t* loadout = papi_craft_loadout(1, 0);
    ASSERT_NE(loadout, nullptr);
    // This number in place 3 of the loadout is what gives the title its UNKNOWN.
    loadout[3] = 9999;
    menu_weapon_slot = 3;
    PopupMenu* m = menu_weapon_select(nullptr, 0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(title_of(m), "WEAPON SELECT (UNKNOWN)");
    EXPECT_EQ(item_texts(m), (std::vector<std::string>{"SELECT", "DESIGNATE FATAL TARGET"}))
        << "a fighter never has FATAL designations to cancel";
    EXPECT_EQ(act(1), nullptr);
    // Select stores the slot number in the selector of entry 0, which stands for the selected
    // weapon.
    EXPECT_EQ(entries[0].selector, 3);
    EXPECT_EQ(menu_root, nullptr);
    // TearDown restores the command craft but not this slot, so the test undoes its own changes.
    f.target_entries = nullptr;
    f.kind_flags[KIND_FLAG_FIGHTER] = 0;
}

TEST_F(WeaponMenus, CancellingAFatalDesignationEmptiesOnlyTheFirstEntryOfTheSlot)
{
    dynamic* a = add(space, DEF_CRAFT, {100, 0, 0});
    dynamic* b = add(space, DEF_CRAFT, {200, 0, 0});
    // Entries 2 and 4 both belong to slot 5 and entry 6 to another slot. The search must stop at
    // its first match, entry 2.
    entries[2].selector = 5;
    entries[2].object = a;
    entries[4].selector = 5;
    entries[4].object = b;
    entries[6].selector = 7;
    entries[6].object = a;
    menu_weapon_slot = 5;
    PopupMenu* m = menu_weapon_select(nullptr, 0);
    // Cancel takes the place of item 1, where the fighter's menu has Select.
    ASSERT_EQ(item_of(m, "CANCEL FATAL DESIGNATION"), 1);
    EXPECT_EQ(act(1), nullptr);
    // An emptied entry has selector 255 and no object.
    EXPECT_EQ(entries[2].selector, 255);
    EXPECT_EQ(entries[2].object, nullptr);
    EXPECT_EQ(entries[4].selector, 5) << "the second entry of the slot stays";
    EXPECT_EQ(entries[4].object, b);
    EXPECT_EQ(entries[6].object, a);
}

TEST_F(WeaponMenus, DesignatingAFatalTargetOpensTheHostileListAndAFullSetStaysAsItWas)
{
    // The class list works on the radar contacts, so an array is supplied if there is none yet.
    // The parentheses zero it.
    if (!radar_contacts) radar_contacts = new radar_contact[RADAR_CONTACT_MAX]();
    dynamic* held = add(space, DEF_CRAFT, {100, 0, 0});
    dynamic* chosen = add(space, DEF_CRAFT, {200, 0, 0});
    // Entries 1 to 8 are the places for designations. With all of them taken, a new target has
    // nowhere to go.
    for (int i = 1; i <= 8; ++i) {
        entries[i].selector = uint8_t(i);
        entries[i].object = held;
    }
    entries[0].selector = 1;
    menu_weapon_slot = 9;
    menu_weapon_select(nullptr, 0);
    ASSERT_NE(menu_root, nullptr);
    EXPECT_EQ(act(2), menu_root) << "the class list opens as its submenu";
    EXPECT_NE(menu_root->child, nullptr);
    EXPECT_EQ(menu_pending_action, PENDING_FATAL_TARGET);
    EXPECT_EQ(menu_target_class_filter, 13);
    EXPECT_EQ(entries[0].selector, 255) << "a slot other than 0 empties entry 0";
    // The choice is set by hand as if an object had been picked from the list, then the pending
    // action is applied with the menus closed.
    menu_chosen_object = chosen;
    menu_close_all();
    menu_apply_target_choice();
    for (int i = 1; i <= 8; ++i) {
        EXPECT_EQ(entries[i].object, held) << i;
        EXPECT_EQ(entries[i].selector, i) << i;
    }
    // This global is not reset by TearDown.
    menu_chosen_object = nullptr;
}

TEST_F(WeaponMenus, ConfirmingAMineArmsAndKeepsTheSelectedWeapon)
{
    // Weapon 2 is selected beforehand, so that a mine laid from slot 24 can be seen to leave the
    // selection alone.
    entries[0].selector = 2;
    menu_weapon_slot = 24;
    PopupMenu* m = menu_launch_mine(nullptr, 0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(title_of(m), "LAUNCH MINE?");
    EXPECT_EQ(item_texts(m), (std::vector<std::string>{"CONFIRM", "CANCEL"}));
    EXPECT_EQ(act(3), menu_root) << "no such item: the menu stays";
    EXPECT_EQ(act(1), nullptr);
    EXPECT_EQ(ship->weapons_armed, 1);
    EXPECT_EQ(entries[0].selector, 2);
    // Confirm closed the menu, so it is opened again to try Cancel.
    menu_launch_mine(nullptr, 0);
    EXPECT_EQ(act(2), nullptr);
    EXPECT_EQ(menu_root, nullptr);
}

// --- probes ----------------------------------------------------------------------------------

TEST_F(WeaponMenus, TheProbeMenuOffersByTheSlotsState)
{
    dynamic* probe = add(space, DEF_CRAFT, {500, 0, 0});
    anomaly_node jump{};
    const std::string launch = shown("MENU_GEN_LAUNCH");
    const std::string zoom_back = shown("MENU_GEN_ZOOM_BACK");
    // State 1 offers the launch unless the ship is in a jump. State 2 with an object out offers
    // the four orders. An empty slot offers nothing, except when the menu is opened from the
    // tactical map, where zoom back and the priority item are added.
    const struct {
        int32_t state;
        bool out;
        bool in_jump;
        bool from_map;
        std::vector<std::string> items;
    } cases[] = {
        {0, false, false, false, {}},
        {0, false, false, true, {zoom_back, "ADD TO PRIORITY LIST"}},
        {1, false, false, false, {launch}},
        {1, false, true, false, {}},
        {2, true, false, false,
         {shown("MENU_GEN_JUMP_AT"), shown("MENU_GEN_NORMAL"), shown("MENU_GEN_SILENT"), shown("MENU_GEN_DETACH")}},
    };
    for (const auto& c : cases) {
        probe_slot& p = ship->probes[3];
        // Cleared for each case, so no object or state carries over from the one before.
        probe_slot_clear(&p);
        p.state = c.state;
        p.object = c.out ? probe : nullptr;
        ship->anomaly = c.in_jump ? &jump : nullptr;
        menu_from_tacops = c.from_map;
        menu_probe_number = 3;
        PopupMenu* m = menu_probe(nullptr, 0);
        ASSERT_NE(m, nullptr);
        // Slot 3 is titled as probe 4, since the player counts from 1. Searching backwards from
        // position 0 matches at the start or nowhere, so this compares just the beginning of the
        // title.
        EXPECT_EQ(title_of(m).rfind(shown("MENU_GEN_PROBE") + " 4", 0), 0u) << title_of(m);
        EXPECT_EQ(item_texts(m), c.items) << c.state << c.out << c.in_jump << c.from_map;
        menu_close_all();
    }
    // The jump node is a local of this test, so the ship must not keep pointing at it.
    ship->anomaly = nullptr;
}

TEST_F(WeaponMenus, AProbeOutRunsSilentAndItsRegionsOnTheMap)
{
    // The probe is in the surface region while the ship is in the other one, so there is a second
    // region for the map to show.
    dynamic* probe = add(surface, DEF_CRAFT, {500, 0, 0});
    probe_slot& p = ship->probes[1];
    p.state = 2;
    p.object = probe;
    menu_probe_number = 1;
    menu_probe(nullptr, 0);
    EXPECT_NE(title_of(menu_root).find(shown("MENU_GEN_IN")), std::string::npos);
    EXPECT_EQ(menu_selection_count, 1);
    EXPECT_EQ(menu_selection[0], probe) << "the probe alone is the selection";
    EXPECT_EQ(act(3), nullptr) << "Silent";
    // Silent is held as 1 in the slot's detached field, and Normal puts it back to 0. Each of them
    // closes the menu, which is why it is opened again in between.
    EXPECT_EQ(p.detached, 1);
    menu_probe(nullptr, 0);
    EXPECT_EQ(act(2), nullptr) << "Normal";
    EXPECT_EQ(p.detached, 0);
    // On the map showing the ship's region: the probe's region to view.
    view_state = VIEW_STATE_TACTICAL_MAP;
    viewed_region = &space;
    PopupMenu* m = menu_probe(nullptr, 0);
    const std::vector<std::string> items = item_texts(m);
    ASSERT_EQ(items.size(), 5u);
    // A fifth item joins the four orders, and only its beginning is compared. Which way it leads
    // depends on the region now viewed.
    EXPECT_EQ(items[4].rfind(shown("MENU_VIEW_PROBE_R"), 0), 0u) << items[4];
    menu_close_all();
    // Showing the probe's region: back to the ship's.
    viewed_region = &surface;
    m = menu_probe(nullptr, 0);
    ASSERT_EQ(item_texts(m).size(), 5u);
    EXPECT_EQ(item_texts(m)[4].rfind(shown("MENU_VIEW_LOCAL_R"), 0), 0u);
    menu_close_all();
    // The view state and the viewed region are globals that TearDown leaves alone.
    view_state = 0;
    viewed_region = nullptr;
}

TEST_F(WeaponMenus, ProbeSelectChoosesTheSlotAndDetachClearsIt)
{
    craft_slot* s = ship;
    PopupMenu* m = menu_probe_select(nullptr, 0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(item_texts(m).size(), 10u);
    dynamic* probe = add(space, DEF_CRAFT, {500, 0, 0});
    probe_slot& p = ship->probes[6];
    p.state = 2;
    p.object = probe;
    p.number = 6;
    p.item = 196;
    // Item 7 stands for slot 6. The select menu stays open because the probe's own menu hangs
    // below it as a child.
    EXPECT_EQ(act(7), menu_root);
    EXPECT_EQ(menu_probe_number, 6);
    EXPECT_EQ(s->left_counters[1][3], 6);
    ASSERT_NE(menu_root->child, nullptr) << "the probe's menu";
    EXPECT_EQ(menu_root->child->handler, menu_probe);
    // Detach (code 7 is the fourth item) asks first; Cancel keeps the probe.
    PopupMenu* probe_menu = menu_root->child;
    EXPECT_EQ(act_last(4), probe_menu);
    PopupMenu* confirm = probe_menu->child;
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(item_texts(confirm).size(), 2u);
    EXPECT_EQ(confirm->handler(confirm, 2), nullptr);
    EXPECT_EQ(p.object, probe);
    // Marked as deployed first, so that the check after the detach can see the state change.
    papi->probe_states[6] = PAPI_PROBE_DEPLOYED;
    // Opened here as a root menu, with the probe number 6 still set from the selection above.
    menu_detach_confirm(nullptr, 0);
    EXPECT_EQ(act(1), nullptr);
    EXPECT_EQ(p.object, nullptr);
    EXPECT_EQ(p.state, 0);
    EXPECT_EQ(p.item, PROBE_ITEM_NONE);
    EXPECT_NE(papi->probe_states[6], PAPI_PROBE_DEPLOYED) << "the launch slot is reloaded or emptied";
    EXPECT_STREQ(dynamic_last_kill_reason, "Probe Detach");
    // A slot without a probe object: nothing but closing.
    menu_detach_confirm(nullptr, 0);
    EXPECT_EQ(act(1), nullptr);
}

// --- the navigation map ----------------------------------------------------------------------

TEST_F(WeaponMenus, NavigationZoomItemsStore29MinusTheItem)
{
    // The stored value is 29 minus the item: item 3 gives 26, item 11 gives 18 and item 19 gives
    // 10.
    const struct {
        int item;
        int32_t value;
    } cases[] = {{3, 26}, {11, 18}, {19, 10}};
    for (const auto& c : cases) {
        ship->value_4234 = 0;
        PopupMenu* m = menu_nid_map(nullptr, 0);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(item_texts(m).size(), 19u) << "no route: no clear item";
        // The labels double from item 3 on: item 3 reads 1, item 11 reads 256 and item 19 reads
        // 65536. Two leading items and these seventeen steps make the nineteen.
        EXPECT_EQ(item_texts(m)[c.item - 1], std::to_string(1 << (c.item - 3)));
        EXPECT_EQ(act(c.item), nullptr);
        EXPECT_EQ(ship->value_4234, c.value) << c.item;
    }
    menu_nid_map(nullptr, 0);
    EXPECT_EQ(act(2), menu_root) << "the zoom heading stays open";
    EXPECT_EQ(act(1), menu_root);
    EXPECT_EQ(menu_pending_action, PENDING_SELECT_TARGET);
    EXPECT_NE(menu_root->child, nullptr) << "the navigation targets";
}

TEST_F(WeaponMenus, SetNavigationRouteAsksForTheNavitronOfThisRegion)
{
    active_screen = SCREEN_FLIGHT;
    menu_nid_wts(nullptr, 0);
    EXPECT_EQ(item_texts(menu_root), (std::vector<std::string>{"SET NAVIGATION ROUTE"}));
    EXPECT_EQ(act(3), menu_root) << "no such item: stays open";
    // Taken before the click, so that exactly one message can be counted whatever was said
    // earlier.
    const int said = people_said_count();
    EXPECT_EQ(act(1), nullptr);
    EXPECT_EQ(active_screen, 8);
    // The screen left behind is remembered as the one to return to, and the end reason carries the
    // display name of the ship's region.
    EXPECT_EQ(return_screen, SCREEN_FLIGHT);
    EXPECT_EQ(end_reason, hud_display_name(region_name(&space)));
    EXPECT_EQ(view_state, VIEW_STATE_TACTICAL_MAP);
    EXPECT_EQ(people_said_count(), said + 1);
    EXPECT_STREQ(people_last_voice(), "VXV82ONO.WAV");
    active_screen = SCREEN_FLIGHT;
    view_state = 0;
}

}  // namespace
