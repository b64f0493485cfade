// The cockpit hot areas on a 640 x 480 screen (design units are pixels):
// the tables, which area answers under the mouse, clicks with and without
// an open menu, the display-mode previews, the weapon cells, the tooltip's
// contact labels, the information pop-ups, and the ship system menus they
// open.
#include "tests/vxflight/hud/hud_fixture.h"
#include "tests/vxflight/menus/menu_fixture.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "player_assets/papi_craft.h"
#include "player_assets/papi_damage.h"
#include "vxflight/dynamics/probes.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/commlink_settings.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/people/people_msg.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/orders.h"

namespace {

using hudtest::HudFixture;

// Fixture for the hot-area tests, built on the HUD fixture. SetUp gives the command craft known
// display modes and loads the menu wording. A test then places the mouse through frame() or
// click() and reads the globals that the hot-area pass changed: the information text, the open
// menu chain, the modes of the craft. As those are globals, TearDown resets them too, so that one
// test does not set the start of the next.
class HotAreas : public HudFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first, because the lines below overwrite parts of the state shared
        // with it, such as the slot of the command craft.
        HudFixture::SetUp();
        saved_frame = frame_ms;
        frame_ms = 20;
        menu_close_all();
        pause_count = 0;
        // With the mouse buttons and the remembered buttons both zero, the first frame of a test
        // sees no press left from the test before.
        mouse_x = mouse_y = mouse_buttons = 0;
        menu_prev_buttons = 0;
        menu_state = 0;
        opt_cheats = 0;
        craft_slot& ship = craft_slots[SLOT_COMMAND_CRAFT];
        for (uint8_t& on : ship.display_toggles) on = 1;
        ship.flags_5008 = 0;
        ship.radar_mode = 0;
        // Left display 2 and right display 0 are the starting modes that the preview tests compare
        // with: a preview that is put back must return the left one to 2.
        ship.left_display = 2;
        ship.right_display = 0;
        ship.weapons_armed = 0;
        ship.target_entries = entries;
        ship.target = nullptr;
        ship.shields_max = 100;
        // Radar mode 0 and display mode 0 are real modes, so the saved modes start at -1, a value
        // none of the modes here takes.
        saved_radar_mode = saved_left_mode = saved_right_mode = -1;
        hot_area_reset();
        people_clear();
        // The menus' wording comes from the demo language file.
        ASSERT_EQ(menutest::read_demo_language(), 0);
    }
    void TearDown() override
    {
        // Releases the texts that SetUp read from the language file.
        msgtree_free();
        // The entries array dies with the fixture object while the craft slots outlive it, so the
        // pointer must not stay in the slot.
        craft_slots[SLOT_COMMAND_CRAFT].target_entries = nullptr;
        menu_close_all();
        pause_count = 0;
        mouse_x = mouse_y = mouse_buttons = 0;
        menu_prev_buttons = 0;
        view_state = -1;
        radar_contact_count = -1;
        opt_cheats = 0;
        hot_area_reset();
        frame_ms = saved_frame;
        people_clear();
        HudFixture::TearDown();
    }
    // Clears what hovering leaves behind. Both SetUp and TearDown call it, so a test starts
    // without a tooltip, text or hover flag, even after other fixtures have run.
    static void hot_area_reset()
    {
        menu_tooltip_area = nullptr;
        menu_info_text[0] = 0;
        for (uint8_t& f : hot_area_hover_flags) f = 0;
        hud_reveal_mask = 0;
        menu_reveal_ms = 0;
        people_message_box_hover = 0;
    }

    static void frame(int x, int y, int buttons) { menutest::frame(x, y, buttons); }
    static void click(int x, int y) { menutest::click(x, y); }
    // The area whose tooltip the mouse resting at (x, y) leaves.
    const HotArea* rest(int x, int y)
    {
        // The first pass brings the mouse to the point at the normal 20 ms. The second takes 600
        // ms, which stands for a long rest in one step. The tooltip area is cleared between the
        // two, so the result can only come from the second pass.
        frame(x, y, 0);
        frame_ms = 600;
        menu_tooltip_area = nullptr;
        frame(x, y, 0);
        frame_ms = 20;
        const HotArea* a = menu_tooltip_area;
        menu_tooltip_area = nullptr;
        return a;
    }
    // No area gives 0, so a check that a command is not some number also holds where nothing
    // answers at the point.
    static int command_at_rest(const HotArea* a) { return a ? a->command : 0; }
    // Takes the selectable items only and leaves out titles and other kinds. A null menu gives an
    // empty list, and an item without text gives an empty string, so that the number of items
    // stays right.
    static std::vector<std::string> item_texts(const PopupMenu* m)
    {
        std::vector<std::string> out;
        for (int i = 0; m && i < m->used; ++i)
            if (m->entries[i].kind == MENU_ITEM) out.push_back(m->entries[i].text ? m->entries[i].text : "");
        return out;
    }
    static int count_items(const PopupMenu* m) { return int(item_texts(m).size()); }

    // Backing store for the target entries of the craft. A test that points another slot at it
    // must clear that pointer itself, since TearDown does so only for the command craft.
    target_entry entries[9];
    int saved_frame = 0;
};

// Counts the rows up to and including the end row, which is why n starts at 1: two areas and the
// end row give 3. The table must hold an end row, or the loop runs past it.
int table_rows(const HotArea* t)
{
    int n = 1;
    for (; t->kind != HOT_AREA_END; ++t) ++n;
    return n;
}

TEST_F(HotAreas, TablesHoldTheirRowsWithTheEndRow)
{
    // The counts include the end row, so the table with 2 rows holds a single area. A new area in
    // a table changes its number here.
    const int rows[6] = {103, 37, 30, 37, 2, 104};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(table_rows(menu_hot_area_table_of(i)), rows[i]) << "table " << i;
    // Six tables exist, 0 to 5; the first index past them gives null.
    EXPECT_EQ(menu_hot_area_table_of(6), nullptr);
    EXPECT_EQ(menu_hot_area_table(), menu_hot_area_table_of(0));
    // The other craft's box 85 ends short on the map.
    for (const HotArea* a = menu_hot_area_table_of(5); a->kind != HOT_AREA_END; ++a) {
        if (a->command == 85) {
            EXPECT_EQ(a->right, 574);
        }
    }
}

TEST_F(HotAreas, DiagnosticsOnlyWithTheCheatOption)
{
    // Only command 174 is excluded: another area may still answer at this point while the cheat
    // option is off.
    EXPECT_NE(command_at_rest(rest(600, 260)), 174);
    opt_cheats = 1;
    EXPECT_EQ(command_at_rest(rest(600, 260)), 174);
}

TEST_F(HotAreas, FleetCommandWithTheDebugLogWhateverItsBits)
{
    view_state = 32;
    tacops_bar_page = 0;
    craft_slots[SLOT_COMMAND_CRAFT].launch_state = LAUNCH_ABOARD;   // bit 0x400 fails
    EXPECT_NE(command_at_rest(rest(600, 302)), 151);
    FILE* log = std::tmpfile();
    // An open log is what matters here; the temporary file only provides a non-null one.
    DebugLog = log;
    EXPECT_EQ(command_at_rest(rest(600, 302)), 151);
    // The global is cleared before the file is closed, so it does not point to a closed file.
    DebugLog = nullptr;
    std::fclose(log);
}

TEST_F(HotAreas, AFighterCellBeyondTheClassCountIsNeverHit)
{
    // The count must lie between 1 and 15 so that a cell exists and the index one past the last
    // class is still a plausible cell position to probe.
    const int fighters = asset_class_fighter_count(player_asset_class());
    ASSERT_GT(fighters, 0);
    ASSERT_LT(fighters, 16);
    craft_slots[SLOT_COMMAND_CRAFT].flags_5008 = 0x1;
    // The cells run from right to left, 10 pixels apart: cell 0 at 576, cell 3 at 546.
    const auto cell_x = [](int k) { return 576 - 10 * k; };
    // Resting on the first cell of a craft in its bay names its class.
    frame(cell_x(0), 298, 0);
    EXPECT_EQ(std::string(menu_info_text), std::string(" ") + asset_class_fighter_name(0) + " ");
    // The text is emptied before the next frame, so an empty text afterwards shows that the frame
    // wrote nothing.
    menu_info_text[0] = 0;
    frame(cell_x(fighters), 298, 0);
    EXPECT_EQ(menu_info_text[0], 0) << "no cell behind the last class";
    // The press makes the cell's craft the menus' subject (the next pass
    // without a menu gives it back to the controlled craft).
    frame(cell_x(fighters), 298, 0);
    // The press is made by hand and not with click(), whose closing frame with the button up would
    // run before the subject could be checked.
    frame(cell_x(fighters), 298, 1);
    EXPECT_EQ(menu_subject_object, &craft_slots[SLOT_COMMAND_CRAFT]);
    frame(cell_x(0), 298, 0);
    frame(cell_x(0), 298, 1);
    // Fighter numbers start at 0 and their slots at 1, so cell 0 is craft number 0 in slot 1.
    EXPECT_EQ(menu_subject_object, &craft_slots[1]);
    EXPECT_EQ(menu_craft_number, 0);
    frame(cell_x(0), 298, 0);
    // A closed group hides every cell.
    craft_slots[SLOT_COMMAND_CRAFT].flags_5008 = 0;
    menu_info_text[0] = 0;
    frame(cell_x(0), 298, 0);
    EXPECT_EQ(menu_info_text[0], 0);
}

TEST_F(HotAreas, TheCommlinkStripOpensTheCentredLogMenuAndTheWorldStops)
{
    // The text is put on the heap and handed to the log; the test neither uses nor frees it after
    // the push.
    char* line = static_cast<char*>(std::malloc(32));
    std::strcpy(line, "Hello|from the bridge");
    people_log_push(line);
    click(300, 5);
    ASSERT_NE(menu_root, nullptr);
    EXPECT_EQ(menu_root->handler, &menu_commlink);
    EXPECT_EQ(count_items(menu_root), 4) << "three settings and the log line";
    // The bar in a logged message must reach the menu as a plain character. If the line were read
    // as menu text, the item count above could change with what the crew says.
    EXPECT_EQ(item_texts(menu_root).back(), "HELLO|FROM THE BRIDGE") << "one raw item: no markup";
    EXPECT_EQ(menu_root->show_anchor, 0);
    // The middle is an integer division, so an odd width may put it one pixel off.
    EXPECT_NEAR((menu_root->left + menu_root->right) / 2, 320, 1) << "centred";
    // The click has already run its frame with the button up, so the pause lasts beyond the press.
    EXPECT_GT(pause_count, 0);
}

TEST_F(HotAreas, AClickOutsideAnOpenMenuClosesItAndTriggersNothingBelow)
{
    // The flag is set to 0 before each press that is checked, so a 1 afterwards comes from that
    // press.
    menu_click_flag = 0;
    click(300, 5);
    ASSERT_NE(menu_root, nullptr);
    EXPECT_EQ(menu_click_flag, 1) << "the hot area took the press";
    menu_click_flag = 0;
    click(20, 150);   // the Shield Level panel
    EXPECT_EQ(menu_root, nullptr);
    EXPECT_EQ(menu_click_flag, 1) << "the open menu took the press";
    EXPECT_EQ(pause_count, 0);
    // The same point is clicked again to prove that it is a live area: the first click had no
    // effect there only because the open menu came first.
    click(20, 150);
    ASSERT_NE(menu_root, nullptr) << "with no menu open the panel opens its menu";
    EXPECT_EQ(menu_root->handler, &menu_shield_set);
}

TEST_F(HotAreas, SpaceTargetsPreviewsOnlyInSpace)
{
    craft_slot& ship = craft_slots[SLOT_COMMAND_CRAFT];
    ship.region_ptr = &surface;
    frame(210, 356, 0);
    EXPECT_EQ(ship.radar_mode, 0) << "in an atmosphere the mode stays";
    ship.region_ptr = &space;
    frame(210, 356, 0);
    EXPECT_EQ(ship.radar_mode, 2) << "previewed";
    // The middle of the view lies off the radar button, so this frame is the mouse leaving it.
    frame(320, 200, 0);
    EXPECT_EQ(ship.radar_mode, 0) << "put back when the mouse leaves";
}

TEST_F(HotAreas, RegionMapClickedKeepsItsModeHoveredDoesNot)
{
    craft_slot& ship = craft_slots[SLOT_COMMAND_CRAFT];
    // Hovering previews mode 0 in the left display; SetUp put it at 2.
    frame(205, 422, 0);
    EXPECT_EQ(ship.left_display, 0);
    frame(320, 200, 0);
    EXPECT_EQ(ship.left_display, 2);
    click(205, 422);
    // Closes whatever the click may have opened, so that the next frame tests the hover logic
    // without a menu in the way.
    menu_close_all();
    frame(320, 200, 0);
    EXPECT_EQ(ship.left_display, 0);
    // The step mark tells a chosen mode from a previewed one: after the click the mode stays at 0
    // when the mouse leaves, where the hover above went back to 2.
    EXPECT_EQ(ship.display_stepped, 1);
}

TEST_F(HotAreas, WeaponCellsActByTheirItem)
{
    // A fighter: slot 0 a missile, slot 1 a mine, slot 2 empty.
    player_object = &craft_slots[1];
    craft_slot& f = craft_slots[1];
    f.kind_flags[KIND_FLAG_FIGHTER] = 1;
    f.flags_5008 = 0x10;
    f.weapons_armed = 0;
    f.target_entries = entries;
    // The loadout row belongs to the shared craft data, not to the slot, so the items are written
    // there and the cells read them by slot number.
    int16_t* r = papi_craft_loadout(1, 0);
    ASSERT_NE(r, nullptr);
    r[0] = 269;
    r[1] = 287;
    r[2] = 9999;
    // Cells run to the right, 12 pixels apart: 65, 77 and 89 for slots 0, 1 and 2.
    const auto cell = [](int k) { return 65 + 12 * k; };
    // Starts from a selector other than 255, so that the clearing can be seen.
    entries[0].selector = 4;
    click(cell(2), 298);
    EXPECT_EQ(entries[0].selector, 255) << "an empty slot clears the selector";
    click(cell(1), 298);
    EXPECT_EQ(menu_weapon_slot, 1);
    EXPECT_EQ(f.weapons_armed, 0) << "mines do not arm";
    ASSERT_NE(menu_root, nullptr);
    EXPECT_EQ(menu_root->handler, menu_launch_mine) << "a mine asks first";
    // An open menu would take the next click, so it is closed before the next cell is tried.
    menu_close_all();
    click(cell(0), 298);
    EXPECT_EQ(menu_weapon_slot, 0);
    EXPECT_EQ(f.weapons_armed, 1);
    ASSERT_NE(menu_root, nullptr);
    EXPECT_EQ(menu_root->handler, menu_weapon_select);
    menu_close_all();
    // An other craft toggles the selector instead.
    f.kind_flags[KIND_FLAG_FIGHTER] = 0;
    player_object = &craft_slots[33];
    craft_slot& o = craft_slots[33];
    o.kind_flags[KIND_FLAG_OTHER_CRAFT] = 1;
    o.flags_5008 = 0x10;
    o.target_entries = entries;
    int16_t* oc = papi_craft_loadout(3, 0);
    ASSERT_NE(oc, nullptr);
    oc[0] = 269;
    // 255 means no slot selected. The first click sets slot 0 and the second, on the slot already
    // selected, goes back to 255.
    entries[0].selector = 255;
    click(cell(0), 298);
    EXPECT_EQ(entries[0].selector, 0);
    click(cell(0), 298);
    EXPECT_EQ(entries[0].selector, 255);
    // Both slots point into the fixture's array and TearDown does not reset them, so it is done
    // here.
    f.target_entries = o.target_entries = nullptr;
}

TEST_F(HotAreas, WeaponSlotTextsOnRedAndWhiteBoxes)
{
    player_object = &craft_slots[1];
    craft_slots[1].kind_flags[KIND_FLAG_FIGHTER] = 1;
    craft_slots[1].flags_5008 = 0x10;
    int16_t* r = papi_craft_loadout(1, 0);
    ASSERT_NE(r, nullptr);
    r[0] = 269;
    r[1] = 9999;
    frame(65 + 12, 298, 0);
    EXPECT_STREQ(menu_info_text, " EMPTY ");
    // The colour sits in the upper 16 bits: 4 for the empty slot, 15 for a loaded one.
    EXPECT_EQ(menu_info_colour, 4 << 16);
    frame(65, 298, 0);
    EXPECT_EQ(std::string(menu_info_text), std::string(info_weapon_item_name(269)) + " ");
    EXPECT_EQ(menu_info_colour, 15 << 16);
    // Drops earlier drawings, so that what is found below was drawn by the tooltip.
    recorder.drawn.clear();
    menu_draw_tooltip();
    EXPECT_NE(recorder.find(info_weapon_item_name(269)), nullptr);
    EXPECT_EQ(menu_info_text[0], 0) << "drawn once";
}

TEST_F(HotAreas, ThreeContactsUnderTheMouseStackThreeLabels)
{
    // The contact list may not exist yet when this test runs; it is made once, zeroed, and reused
    // if present.
    if (!radar_contacts) radar_contacts = new radar_contact[RADAR_CONTACT_MAX]();
    dynamic* objs[3] = {&craft_slots[1], &craft_slots[3], &craft_slots[16]};
    // The contacts lie at x 300, 301 and 302 on one row, so the mouse at 301 is at most one pixel
    // from each.
    for (int i = 0; i < 3; ++i) radar_contacts[i] = {objs[i], uint16_t(10 + i), {}, int16_t(300 + i), 400};
    radar_contact_count = 3;
    ASSERT_EQ(command_at_rest(nullptr), 0);
    frame(301, 400, 0);
    ASSERT_NE(menu_tooltip_area, nullptr);
    EXPECT_EQ(menu_tooltip_area->command, 101);
    recorder.drawn.clear();
    menu_draw_tooltip();
    // Collects the rows of the labels in drawing order. A text drawn several times on the same
    // row, one after the other, counts once.
    std::vector<int> ys;
    for (const auto& t : recorder.drawn)
        for (dynamic* o : objs)
            if (t.text == info_object_label_ex(o, 0) && (ys.empty() || ys.back() != t.y)) ys.push_back(t.y);
    ASSERT_EQ(ys.size(), 3u);
    // Screen y grows downwards, so each further label stands 12 pixels above the one before.
    EXPECT_EQ(ys[0] - ys[1], 12);
    EXPECT_EQ(ys[1] - ys[2], 12);
    // The pick steps through them: the first, then the next.
    EXPECT_TRUE(menu_pick_radar_contact());
    // The pick follows the order of the contact list. The target starts as null, so the first call
    // takes the first contact, and the second moves on from the current target.
    EXPECT_EQ(craft_slots[SLOT_COMMAND_CRAFT].target, objs[0]);
    EXPECT_TRUE(menu_pick_radar_contact());
    EXPECT_EQ(craft_slots[SLOT_COMMAND_CRAFT].target, objs[1]);
    // With no contacts the pick must report failure and not use the entries still in the array.
    radar_contact_count = 0;
    EXPECT_FALSE(menu_pick_radar_contact());
}

TEST_F(HotAreas, AFighterPopupShowsPilotHeadingAndSpeed)
{
    craft_slot& f = craft_slots[1];
    f.kind_flags[KIND_FLAG_FIGHTER] = 1;
    f.launch_state = LAUNCH_IN_WORLD;
    // A velocity of -120 on the first axis must show as SPD:120, without a sign.
    f.velocity = {-120.0, 5.0, 0.0};
    craft_slots[SLOT_COMMAND_CRAFT].flags_5008 = 0x1;
    mouse_x = 576;
    mouse_y = 298;
    // The hot-area pass alone builds the pop-up, with no button pressed. It is a transient menu,
    // apart from the root chain, so the root stays null and the world is not held by it.
    menu_hot_area_click();
    ASSERT_NE(menu_transient, nullptr);
    const std::vector<std::string> rows = item_texts(menu_transient);
    bool speed = false, space_alt = false, weapons = false;
    for (const std::string& r : rows) {
        // Each flag stays set once a row has matched, so the order of the rows does not matter.
        speed = speed || r.find("SPD:120") != std::string::npos;
        space_alt = space_alt || r.find("ALT:------") != std::string::npos;
        weapons = weapons || r.rfind("WEAPONS", 0) == 0;
    }
    EXPECT_TRUE(speed) << "the speed along the nose";
    EXPECT_TRUE(space_alt) << "dashes in space";
    EXPECT_TRUE(weapons);
    menu_run_frame();
    EXPECT_EQ(menu_transient, nullptr) << "one frame";
    EXPECT_EQ(menu_root, nullptr);
}

TEST_F(HotAreas, AProbePopupShowsItsJumpsOutOfItsLevel)
{
    // The jumps made and the jumps the probe's item allows: 8, 6 or 4.
    craft_slot& ship = craft_slots[SLOT_COMMAND_CRAFT];
    dynamic* probe = add(space, DEF_CRAFT);
    const struct {
        int item, jumps, state;
        // The item sets the second number and the slot the first: item 197 with 2 jumps gives 2/6.
        // Item 9999 is no item and allows 0.
        const char* row;
    } cases[] = {{196, 0, 2, ": 0/8"}, {197, 2, 2, ": 2/6"}, {198, 3, 3, ": 3/4"}, {9999, 1, 2, ": 1/0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        probe_slot& slot = ship.probes[4];
        // The slot is cleared first, so that nothing carries over from the case before.
        probe_slot_clear(&slot);
        slot.object = probe;
        slot.item = c.item;
        slot.jumps = c.jumps;
        slot.state = c.state;
        // Cleared so that the check below can only see a pop-up made for this case.
        menu_transient = nullptr;
        // The information is chosen by the command alone, so an otherwise zeroed area is enough;
        // command 144 shows the probe in slot 4.
        HotArea area{};
        area.command = 144;
        menu_hot_area_info(&area);
        ASSERT_NE(menu_transient, nullptr);
        const std::vector<std::string> rows = item_texts(menu_transient);
        ASSERT_FALSE(rows.empty());
        std::string jumps = msg_lookup("HUD_P_JUMPS");   // the menu shows its texts in capitals
        // The cast to an unsigned byte is needed because toupper is undefined for negative values,
        // which char can hold for letters beyond ASCII.
        for (char& ch : jumps) ch = char(std::toupper(uint8_t(ch)));
        EXPECT_EQ(rows.back(), jumps + c.row);
        menu_run_frame();
    }
    // The probe object belongs to the fixture, so the slot must not go on pointing to it.
    probe_slot_clear(&ship.probes[4]);
}

TEST_F(HotAreas, TheCommandCraftPopupEndsWithItsSystemLines)
{
    mouse_x = 600;
    mouse_y = 314;
    menu_hot_area_click();
    ASSERT_NE(menu_transient, nullptr);
    const std::vector<std::string> rows = item_texts(menu_transient);
    // The size is unsigned, so the minimum keeps the subtraction of 4 below from wrapping round,
    // and keeps the heading apart from the last four rows.
    ASSERT_GE(rows.size(), 5u);
    // Searching backwards from position 0 matches only at the start of the row, so this tests a
    // prefix.
    EXPECT_EQ(rows[0].rfind("COMMAND CRAFT", 0), 0u) << "the heading row: " << rows[0];
    EXPECT_EQ(rows[1].rfind("A/P: OFF", 0), 0u) << rows[1];
    EXPECT_EQ(rows[rows.size() - 4].rfind("SRE:", 0), 0u);
    EXPECT_EQ(rows[rows.size() - 3].rfind("WEA: OFF", 0), 0u);
    // The cloak part need not start its row, so it is searched for anywhere in it.
    EXPECT_NE(rows[rows.size() - 2].find("CLOAK: --:--"), std::string::npos);
    EXPECT_EQ(rows.back().rfind("HJ:", 0), 0u);
    menu_run_frame();
}

TEST_F(HotAreas, HoverFlagsOfTheStripPanels)
{
    frame(20, 150, 0);
    EXPECT_EQ(hot_area_hover_flags[HOVER_SHIELD], 1);
    frame(300, 5, 0);
    EXPECT_EQ(people_message_box_hover, 1) << "the message box shades";
}

TEST_F(HotAreas, MissileControlExpandsTheWeaponCellsOfTheCommandCraft)
{
    craft_slot& ship = craft_slots[SLOT_COMMAND_CRAFT];
    // These are the command craft's own weapon slots, kept in the same shared data: a missile in
    // slot 0, slot 1 empty.
    papi_set_weapon_slot_item(papi, 0, 269);
    papi_set_weapon_slot_item(papi, 1, 9999);
    frame(65, 293, 0);
    EXPECT_EQ(menu_info_text[0], 0) << "the cells are hidden";
    // Whether the button works depends on the loadout, so the expected bit follows the same query
    // and is not fixed.
    const bool missiles = info_has_missiles(&ship);
    click(20, 296);   // Missile Control (with missiles aboard) or nothing
    EXPECT_EQ((ship.flags_5008 & 0x10) != 0, missiles);
    // Opens the group in either case, so that the cells can be tested even if the button did
    // nothing.
    ship.flags_5008 |= 0x10;
    frame(65, 293, 0);
    EXPECT_EQ(std::string(menu_info_text), std::string(info_weapon_item_name(269)) + " ");
    EXPECT_EQ(menu_info_colour, 15 << 16);
    frame(77, 293, 0);
    EXPECT_STREQ(menu_info_text, " EMPTY ");
    EXPECT_EQ(menu_info_colour, 4 << 16);
}

TEST_F(HotAreas, AClickInsideTheOpenMenuGoesToTheMenu)
{
    click(300, 5);
    ASSERT_NE(menu_root, nullptr);
    const MenuEntry* lines = nullptr;
    // The entry is looked up by its item number because its box depends on the menu's layout; the
    // click then goes to the middle of that box.
    for (int i = 0; i < menu_root->used; ++i)
        if (menu_root->entries[i].kind == MENU_ITEM && menu_root->entries[i].item == 2) lines = &menu_root->entries[i];
    ASSERT_NE(lines, nullptr);
    click((lines->left + lines->right) / 2, (lines->top + lines->bottom) / 2);
    ASSERT_NE(menu_root, nullptr) << "the chain stays";
    ASSERT_NE(menu_root->child, nullptr);
    EXPECT_EQ(menu_root->child->handler, &menu_com_lines);
    // Its first item: two text lines, and the chain closes.
    const MenuEntry* first = nullptr;
    PopupMenu* sub = menu_root->child;
    // Titles come as entries too, so the search stops at the first real item.
    for (int i = 0; i < sub->used && !first; ++i)
        if (sub->entries[i].kind == MENU_ITEM) first = &sub->entries[i];
    ASSERT_NE(first, nullptr);
    click((first->left + first->right) / 2, (first->top + first->bottom) / 2);
    EXPECT_EQ(menu_root, nullptr);
    EXPECT_EQ(pause_count, 0) << "the world moves on";
    EXPECT_EQ(commlink_lines, 2);
    // The setting is a global that SetUp does not touch, so it is put to 8 here for the tests that
    // follow.
    commlink_lines = 8;
}

TEST_F(HotAreas, APilotRowAndTheHeadingOfAFighterStraightAhead)
{
    craft_slot& f = craft_slots[1];
    f.kind_flags[KIND_FLAG_FIGHTER] = 1;
    f.launch_state = LAUNCH_IN_WORLD;
    craft_slots[SLOT_COMMAND_CRAFT].flags_5008 = 0x1;
    crew(9, 59, CREW_PILOT_FC1);   // pilot code 0 in fighter 1's seat
    mouse_x = 576;
    mouse_y = 298;
    menu_hot_area_click();
    ASSERT_NE(menu_transient, nullptr);
    bool pilot = false, heading = false;
    for (const std::string& r : item_texts(menu_transient)) {
        // Tabs part the columns of a pop-up row, so the name and the value behind it are matched
        // together.
        pilot = pilot || r.rfind("PILOT\tCREW 9\tFF:", 0) == 0;
        heading = heading || r.rfind("HDG:000", 0) == 0;
    }
    EXPECT_TRUE(pilot);
    EXPECT_TRUE(heading) << "w = heading + 91 is below one degree";
    menu_run_frame();
}

TEST_F(HotAreas, TheMapsBarButtonsSwitchPagesAndTheGrid)
{
    view_state = 32;
    tacops_bar_page = 0;
    // The filter is kept to compare with and to restore, as TearDown does not reset it.
    const int32_t filter = tacops_filter;
    click(30, 470);   // Menu Toggle
    EXPECT_EQ(tacops_bar_page, 1);
    EXPECT_EQ(tacops_wait_release, 1) << "the map leaves the press alone";
    click(30, 442);   // Toggle Grid Display, shown with a page up
    // The exclusive or checks that only the grid bit changed, whatever the filter held before.
    EXPECT_EQ(tacops_filter, filter ^ TACOPS_GRIDLINES);
    click(90, 470);   // Set Waypoints: page 2, again back to page 1
    EXPECT_EQ(tacops_bar_page, 2);
    // The same point means something else on another page: on page 1 it opens page 2, on page 2 it
    // closes it.
    click(90, 470);   // now the page-2 Close button
    EXPECT_EQ(tacops_bar_page, 1);
    click(30, 470);
    EXPECT_EQ(tacops_bar_page, 0);
    tacops_filter = filter;
    tacops_wait_release = 0;
}

// --- the ship system menus -----------------------------------------------------------------

TEST_F(HotAreas, PtaLevelsArmAndSpeakOnlyWhenSwitchedOn)
{
    craft_slot& ship = craft_slots[SLOT_COMMAND_CRAFT];
    ship.second_level = 0;
    ship.display_toggle_4641 = 0;
    // A menu handler has two uses: null and item 0 build the menu and return it, while a menu and
    // an item number act on that item.
    PopupMenu* m = menu_pta_set(nullptr, 0);
    ASSERT_EQ(count_items(m), 11);
    // Item 1 switches off and the levels follow, so item 4 sets level 3.
    menu_pta_set(m, 4);
    EXPECT_EQ(ship.second_level, 3);
    EXPECT_EQ(ship.display_toggle_4641, 1);
    EXPECT_EQ(ship.weapons_armed, 1);
    EXPECT_STREQ(people_last_voice(), "VXV87PTO.WAV");
    const int said = people_said_count();
    // A different level and a cleared arming show that the second choice still sets the level but
    // does not arm again.
    ship.second_level = 2;
    ship.weapons_armed = 0;
    menu_pta_set(menu_pta_set(nullptr, 0), 4);
    EXPECT_EQ(ship.second_level, 3);
    EXPECT_EQ(ship.weapons_armed, 0) << "already on: not armed again";
    EXPECT_EQ(people_said_count(), said) << "and not spoken";
    menu_pta_set(menu_pta_set(nullptr, 0), 1);
    EXPECT_EQ(ship.display_toggle_4641, 0);
    EXPECT_EQ(people_said_count(), said);
    PopupMenu* open = menu_pta_set(nullptr, 0);
    // The menu has 11 items, so 12 is the first number beyond them; the same pointer comes back,
    // meaning the menu is still open.
    EXPECT_EQ(menu_pta_set(open, 12), open) << "outside the range the menu stays";
}

TEST_F(HotAreas, CommlinkSettingsFromTheirMenus)
{
    const int32_t delay = commlink_delay, lines = commlink_lines, icons = commlink_icons;
    // The inner call builds the menu and the outer one picks from it; here item 1 sets a delay of
    // 0.
    menu_com_delay(menu_com_delay(nullptr, 0), 1);
    EXPECT_EQ(commlink_delay, 0);
    const char* voices[] = {nullptr};
    const int q = people_say(0, "test", voices, 500, 15, 0);
    // The result is used as a queue index below, so a negative one must end the test here.
    ASSERT_GE(q, 0);
    // With the delay at 0, a message given 500 is queued with the time 625.
    EXPECT_EQ(people_queues[q].head->time, 625);
    menu_com_lines(menu_com_lines(nullptr, 0), 1);
    EXPECT_EQ(commlink_lines, 2);
    menu_com_icons(menu_com_icons(nullptr, 0), 8);
    EXPECT_EQ(commlink_icons, 8);
    EXPECT_EQ(menu_root, nullptr) << "every item closes the chain";
    commlink_delay = delay;
    commlink_lines = lines;
    commlink_icons = icons;
}

TEST_F(HotAreas, TheMenuTextsHoldTheirItemCounts)
{
    const struct {
        const char* key;
        int items;
    } menus[] = {{"MENU_MISSION", 2},   {"MENU_IOD_SET", 12},  {"MENU_PTA_SET", 11}, {"MENU_COMMLINK", 3},
                 {"MENU_COM_DELAY", 10}, {"MENU_COM_LINES", 7}, {"MENU_COM_ICONS", 8}, {"MENU_SHIELD_SET", 5}};
    for (const auto& m : menus) {
        PopupMenu* p = new PopupMenu(1);
        // A null parent makes this a root menu, which menu_close_all then removes before the next
        // text is built.
        menu_build_from_text(nullptr, p, msg_lookup(m.key), 100, 100, 1, 0);
        EXPECT_EQ(count_items(p), m.items) << m.key;
        menu_close_all();
    }
}

TEST_F(HotAreas, NoShieldItemWithoutShieldPower)
{
    // Value 8 is the shield power the menu looks at: 0 leaves it without items, 5 brings them
    // back.
    papi->values[8] = 0;
    PopupMenu* m = menu_shield_set(nullptr, 0);
    EXPECT_EQ(count_items(m), 0);
    menu_close_all();
    papi->values[8] = 5;
    craft_slot& ship = craft_slots[SLOT_COMMAND_CRAFT];
    // Starts at 100 so that the change to 0 by the first item can be seen.
    ship.shield_setting = 100;
    m = menu_shield_set(nullptr, 0);
    menu_shield_set(m, 1);
    EXPECT_EQ(ship.shield_setting, 0) << "the 0 % item";
}

TEST_F(HotAreas, AnEmptyLogGivesTheThreeItems)
{
    PopupMenu* m = menu_commlink(nullptr, 0);
    EXPECT_EQ(count_items(m), 3);
    PopupMenu* lines = menu_commlink(m, 2);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->handler, &menu_com_lines);
    // The submenu is returned, but it hangs below the root and does not replace it.
    EXPECT_EQ(menu_root, m) << "a submenu of the chain";
}

TEST_F(HotAreas, CloakLockedInAHyperjumpAndTheIodSwitch)
{
    craft_slot& ship = craft_slots[SLOT_COMMAND_CRAFT];
    // Only a non-null marker for a jump in progress, not a real node; it is set back to null
    // before the rest of the test.
    ship.anomaly = reinterpret_cast<anomaly_node*>(&ship);
    PopupMenu* m = menu_cloak(nullptr, 0);
    EXPECT_EQ(count_items(m), 1);
    // The single item shown during a jump has nothing to switch, and choosing it just closes the
    // menu.
    EXPECT_EQ(menu_cloak(m, 1), nullptr);
    ship.anomaly = nullptr;
    EXPECT_EQ(count_items(menu_cloak(nullptr, 0)), 2);
    menu_close_all();
    // The accessors return references, so the test can write through them. The companion starts at
    // 7 to show that the switch resets it.
    craft_slot_iod_switch(&ship) = 0;
    craft_slot_iod_companion(&ship) = 7;
    m = menu_iod_set(nullptr, 0);
    ASSERT_EQ(count_items(m), 12);
    // The switch is the last entry, item 12, and can carry a check mark; the items before it
    // choose levels, item 4 giving level 3.
    EXPECT_TRUE(m->entries[m->used - 1].checkable);
    menu_iod_set(m, 12);
    EXPECT_EQ(craft_slot_iod_switch(&ship), 1);
    EXPECT_EQ(craft_slot_iod_companion(&ship), 0);
    menu_iod_set(menu_iod_set(nullptr, 0), 4);
    EXPECT_EQ(ship.gun_level, 3);
}

}  // namespace

// Checks the scaling by hand-worked edges. The screen is 2 times the design width and 1.5 times
// its height, so the corner (600, 240) lands at (1200, 360) for both kinds.
TEST(HotAreaTest, BothKindsScaleTheirCornerAndOnlyKindZeroItsSize)
{
    const int saved_w = screen_width, saved_h = screen_height;
    screen_width = 1280;
    screen_height = 720;
    // Kind 1 keeps its size in pixels: 32 wide and 20 high, so it ends at 1232 and 380.
    const HotArea pixel_sized{1, 5, 600, 240, 632, 20, 0, nullptr};
    // Kind 0 scales its size too: 64 wide and 30 high, so it ends at 1264 and 390. The fifth field
    // is the right edge, but the sixth is the height.
    const HotArea scaled{0, 5, 600, 240, 632, 20, 0, nullptr};
    struct Case {
        const HotArea* area;
        int x, y;
        bool inside;
    };
    // The points lie on each edge and one pixel beyond it, which shows that the edges belong to
    // the area.
    const Case cases[] = {
        {&pixel_sized, 1200, 360, true},  {&pixel_sized, 1199, 360, false}, {&pixel_sized, 1232, 360, true},
        {&pixel_sized, 1233, 360, false}, {&pixel_sized, 1210, 380, true},  {&pixel_sized, 1210, 381, false},
        {&pixel_sized, 1210, 359, false}, {&scaled, 1200, 360, true},       {&scaled, 1264, 360, true},
        {&scaled, 1265, 360, false},      {&scaled, 1210, 390, true},       {&scaled, 1210, 391, false},
        {&scaled, 1199, 370, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.area->Contains(c.x, c.y), c.inside) << c.area->kind << " at " << c.x << ", " << c.y;
    // This test has no fixture, so it must put the screen size back itself.
    screen_width = saved_w;
    screen_height = saved_h;
}
