// The loadout page's weapons, probes and mines section: the kinds listed
// for each launcher with their stock and loaded counts, dim rows without
// buttons, loading and unloading one item with the refusals, a deployed
// probe and a full hold keeping their items, the unlimited stock, a kind
// outside the page's range in a slot, and the bay and slot gauges.
#include <string>
#include <vector>

#include "frontend/ordnance.h"
#include "player_assets/gamedata.h"
#include "player_assets/papi_cargo.h"
#include "player_assets/papi_craft.h"
#include "tests/frontend/items_fixture.h"
#include "tests/frontend/loadout_fixture.h"
#include "vxflight/hud/info.h"

namespace {

// Values for selected_kind, handed over by open(). The tests write the command craft's value as a
// bare 0.
constexpr int KIND_FIGHTERS = 1, KIND_OTHER_CRAFT = 3;
// The colour of a row whose kind has neither stock nor a loaded item. Rows with either are drawn
// in TEXT_GREY.
constexpr uint32_t DIM = 0xFF5A5F64u;

// The item table's line of a kind: named by its number, 100 credits.
std::string item_line(int kind, int bay, int displacement)
{
    return fetest::item_line("ITEM" + std::to_string(kind), 100, bay, kind >= 445 ? "CR" : "GD", displacement, '1');
}

// Weapons 20 units each in the first weapon bay, probes and mines 5 in the
// second, every other kind 1 unit of cargo; crew in quarters.
std::string items_text()
{
    std::string s;
    for (int k = 0; k < GAME_ITEM_KINDS; ++k) {
        // The defaults stand unless one of the ranges below claims the kind; the ranges don't
        // overlap. Kind 269, for example, gets bay 2 and 20 units, which is why the bay gauge
        // moves by 20 for one weapon in the tests.
        int bay = 0, displacement = 1;
        if (k >= 257 && k <= 286) bay = 2, displacement = 20;
        if ((k >= 196 && k <= 198) || (k >= 287 && k <= 289)) bay = 3, displacement = 5;
        if (k >= 445) bay = 4, displacement = 0;
        s += item_line(k, bay, displacement) + "\n";
    }
    return s;
}

// Opens the ordnance page on a known stock with every launcher empty, then works it through its
// hotspots as a player would. What was drawn is read back from the recording renderer and what
// really moved from assets, so most tests compare the two after a press.
class Ordnance : public fetest::Loadout {
protected:
    void SetUp() override
    {
        // The base fixture goes first, so that the item table, bays and slots set below are the
        // ones the tests see.
        Loadout::SetUp();
        parse_items_ini(items_text());
        ship.weapon_bays = 2;
        ship.weapon_capacity = 800;
        // The gauge pictures are held in globals that outlive a single test, so TearDown frees
        // both.
        load_bitmap("slider05.bmp", &loadout_gauge_frame);
        load_bitmap("slider06.bmp", &loadout_gauge_fill);
        // With all slots empty, loads fill from slot 0 upwards and the free counts start at the
        // launcher's full size: 20 for the command craft's weapons, 10 for the other launchers.
        for (int i = 0; i < PAPI_BAY_WEAPON_SLOTS; ++i) papi_set_weapon_slot_item(&assets, i, PAPI_SLOT_EMPTY);
        for (int i = 0; i < PAPI_LAUNCHER_SLOTS; ++i) {
            papi_set_mine_slot_item(&assets, i, PAPI_SLOT_EMPTY);
            papi_set_probe_slot_item(&assets, i, PAPI_SLOT_EMPTY);
        }
        for (FighterRecord& f : assets.fighters)
            for (int16_t& item : f.loadout) item = CRAFT_ITEM_EMPTY;
        for (OtherCraftRecord& o : assets.other_craft)
            for (int16_t& item : o.loadout) item = CRAFT_ITEM_EMPTY;
        // The rows follow from the first kind of each page: 269 is row 12 and 272 row 15 of the
        // weapons (from 257), 287 is row 0 of the mines, 196 and 197 are rows 0 and 1 of the
        // probes.
        stock(269, 8);
        stock(272, 6);
        stock(287, 6);
        stock(196, 4);
        stock(197, 4);
    }
    void TearDown() override
    {
        free_bitmap(&loadout_gauge_frame);
        free_bitmap(&loadout_gauge_fill);
        Loadout::TearDown();
    }
    // Writes the count directly, without a button press, so the bays have to be rebuilt for their
    // free space to agree with the new stock.
    void stock(int kind, int n)
    {
        assets.items[kind] = int16_t(n);
        papi_rebuild_bays(&assets);
    }
    // The selection has to be set before the page opens, as the page is built for the selected
    // craft. Earlier drawing is forgotten first so that lookups find only this page's text, and
    // the hotspots are recorded last, once they exist.
    void open(int kind, int craft, int page)
    {
        selected_kind = kind;
        selected_craft = craft;
        renderer.forget();
        ordnance_page_open(page);
        ordnance_gauges(false);
        fetest::record_loadout_spots();
    }
    // Row 0 is at y 100 and each further row 15 lower, so row 12 is at 280 and row 19, the last on
    // a page, at 385.
    static int row_y(int r) { return 100 + 15 * r; }
    // A press on the button at a point (the left button down).
    void press(int x, int y)
    {
        screen_mouse_buttons = 1;
        // The lookup takes y before x. A missing hotspot ends only this helper, by the way ASSERT
        // works, and the calling test runs on with the failure noted.
        Hotspot* h = find_hotspot(y, x, hotspot_layers, HOTSPOT_LAYERS, 0);
        ASSERT_NE(h, nullptr) << x << ", " << y;
        // The callback gets its own copy, which stays valid if the press rebuilds the page's
        // hotspots, and the event mark is not left on the registered one.
        Hotspot copy = *h;
        copy.event = 1;
        h->callback(copy);
        screen_mouse_buttons = 0;
        // A press can add or remove buttons, as the page arrows do, so the recorded spots are
        // taken afresh.
        fetest::record_loadout_spots();
    }
    // The load button is at x 350 and the unload button at 367; 4 below the row's top lands inside
    // either. Row 12 is pressed at y 284. Both need a row that has buttons, or press() fails.
    void load(int r) { press(350, row_y(r) + 4); }
    void unload(int r) { press(367, row_y(r) + 4); }
    // The last text drawn right-aligned on x at y, "" for none.
    std::string right_at(int x, int y) const
    {
        const auto* t = right_text(x, y);
        return t ? t->text : "";
    }
    std::string left_at(int x, int y) const
    {
        const auto* t = text_at(x, y);
        return t ? t->text : "";
    }
    // Each comparison adds 1 or 0, so the sum is the number of slots holding the kind.
    int loaded_in_bay_slots(int kind) const
    {
        int n = 0;
        for (int i = 0; i < PAPI_BAY_WEAPON_SLOTS; ++i) n += papi_bay_slot_item(&assets, i) == kind;
        return n;
    }
    // Searches everything drawn since the last renderer.forget(), so a test that cares which press
    // gave the message forgets just before it.
    bool flashed(const char* key) const { return renderer.find_text(msg_lookup(key)) != nullptr; }
};

TEST_F(Ordnance, TheCommandCraftsWeaponsWithStockAndLoadedCounts)
{
    // The slot is set directly, not through a load, so the stock stays at 8 while one counts as
    // loaded.
    papi_set_weapon_slot_item(&assets, 0, 269);
    open(0, 0, 0);
    EXPECT_EQ(left_at(23, 75), msg_lookup("TACTICAL_INSTOCK"));
    EXPECT_EQ(left_at(110, 75), "WEAPONS");
    EXPECT_EQ(right_at(340, 75), msg_lookup("TACTICAL_LOADED"));
    ASSERT_EQ(renderer.lines.size(), 2u);
    EXPECT_EQ(renderer.lines[0].y1, 89.0f);
    EXPECT_EQ(renderer.lines[1].y1, 91.0f);
    // Twenty rows, 257-276; kind 269 (row 12) holds 8 and has one loaded.
    for (int r = 0; r < 20; ++r) EXPECT_EQ(left_at(110, row_y(r)), "ITEM" + std::to_string(257 + r)) << r;
    EXPECT_EQ(left_at(110, row_y(20)), "");
    EXPECT_EQ(left_at(23, row_y(12)), " 8");
    EXPECT_EQ(right_at(340, row_y(12)), " 1");
    EXPECT_EQ(text_at(23, row_y(12))->colour, TEXT_GREY);
    // A kind with no stock and none loaded is dim and has no buttons.
    EXPECT_EQ(left_at(23, row_y(0)), " 0");
    EXPECT_EQ(text_at(23, row_y(0))->colour, DIM);
    EXPECT_EQ(spot_at(5, 350, row_y(0) + 4), nullptr);
    EXPECT_NE(spot_at(5, 350, row_y(12) + 4), nullptr);
    EXPECT_NE(spot_at(5, 367, row_y(15) + 4), nullptr) << "kind 272 in stock";
    // Layer 5 holds the row buttons, and each carries its row as the result. The load and unload
    // buttons of rows 12 and 15 make the four entries.
    EXPECT_EQ(results(5), (std::vector<int>{12, 12, 15, 15}));
    // The page arrows: up drawn inactive, down a button to 277-282.
    EXPECT_EQ(spot_at(4, 390, 104), nullptr);
    ASSERT_NE(spot_at(4, 390, 124), nullptr);
    press(390, 124);
    EXPECT_EQ(left_at(110, row_y(0)), "ITEM277");
    EXPECT_EQ(left_at(110, row_y(5)), "ITEM282");
    EXPECT_NE(spot_at(4, 390, 104), nullptr);
    EXPECT_EQ(spot_at(4, 390, 124), nullptr);
    press(390, 104);
    EXPECT_EQ(left_at(110, row_y(0)), "ITEM257");
}

TEST_F(Ordnance, LoadOneAndUnloadOneMoveTheCountsAndTheGauges)
{
    open(0, 0, 0);
    // Kept as a number because the test is about the change in free space, not its starting value.
    const int free_before = std::stoi(right_at(597, 185));
    EXPECT_EQ(left_at(444, 185), "WEAPON BAY 1:");
    EXPECT_EQ(left_at(444, 215), "WEAPON BAY 2:");
    EXPECT_EQ(left_at(444, 350), "CC WEAPON SLOTS");
    EXPECT_EQ(right_at(597, 350), "20");
    load(12);
    EXPECT_EQ(assets.items[269], 7);
    EXPECT_EQ(loaded_in_bay_slots(269), 1);
    EXPECT_EQ(papi_bay_slot_item(&assets, 0), 269);
    EXPECT_EQ(left_at(23, row_y(12)), " 7");
    EXPECT_EQ(right_at(340, row_y(12)), " 1");
    EXPECT_EQ(std::stoi(right_at(597, 185)), free_before + 20) << "the item left the weapon bay";
    EXPECT_EQ(right_at(597, 350), "19");
    load(15);
    EXPECT_EQ(papi_bay_slot_item(&assets, 1), 272);
    EXPECT_EQ(right_at(597, 350), "18");
    unload(12);
    EXPECT_EQ(assets.items[269], 8);
    EXPECT_EQ(papi_bay_slot_item(&assets, 0), PAPI_SLOT_EMPTY);
    EXPECT_EQ(right_at(340, row_y(12)), " 0");
    EXPECT_EQ(right_at(597, 350), "19");
    // Two weapons left the bay and one came back: 20 + 20 - 20 leaves 20 more than at the start.
    EXPECT_EQ(std::stoi(right_at(597, 185)), free_before + 20);
}

TEST_F(Ordnance, RefusalsAndWhatKeepsItsItem)
{
    // One press per case: the row and button to press, the message expected, the stock of that
    // row's kind afterwards, and one slot with the item it should then hold.
    struct Case {
        const char* what;
        int page;
        int row;
        bool unloading;
        const char* message;   // null: none
        int stock_after, slot, slot_after;
    };
    // Probes: rows 196-198; mines 287-289; weapons from 257.
    const Case cases[] = {
        {"the 21st weapon", 0, 12, false, "TRADCOM_MSG2", 8, 19, 272},
        {"nothing of the kind loaded", 0, 12, true, "TRADCOM_MSG1", 8, 0, 272},
        {"a deployed probe stays", 1, 0, true, nullptr, 4, 0, 196},
        {"an undeployed probe comes out", 1, 1, true, nullptr, 5, 1, PAPI_SLOT_EMPTY},
        {"a full hold keeps the weapon", 0, 15, true, nullptr, 6, 0, 272},
        {"no stock loads nothing", 2, 1, false, nullptr, 0, 1, PAPI_SLOT_EMPTY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stock and slots are set anew for every case, since an earlier press may have moved an
        // item.
        stock(269, 8);
        stock(272, 6);
        stock(196, 4);
        stock(197, 4);
        stock(287, 6);
        stock(288, 0);
        // All 20 weapon slots are taken, which makes the next load the 21st. None holds 269, so
        // unloading that kind finds nothing.
        for (int i = 0; i < PAPI_BAY_WEAPON_SLOTS; ++i) papi_set_weapon_slot_item(&assets, i, 272);
        for (int i = 0; i < PAPI_LAUNCHER_SLOTS; ++i) {
            papi_set_probe_slot_item(&assets, i, PAPI_SLOT_EMPTY);
            papi_set_mine_slot_item(&assets, i, PAPI_SLOT_EMPTY);
        }
        // Kind 288 has no stock, and a row with nothing in stock or loaded has no buttons. This
        // one loaded mine keeps the row's load button there to be pressed.
        papi_set_mine_slot_item(&assets, 0, 288);
        papi_set_probe_slot_item(&assets, 0, 196);
        assets.probe_states[0] = PAPI_PROBE_DEPLOYED;
        papi_set_probe_slot_item(&assets, 1, 197);
        // Has to come after the stock() calls, whose rebuild of the bays would work out the free
        // space again.
        if (c.row == 15 && c.unloading) assets.bay_free[2] = assets.bay_free[3] = 0;
        open(0, 0, c.page);
        // Clears a message left by the case before, then forgets the drawing, so only this press
        // can satisfy or break the message checks.
        flash_text_erase(true, false);
        renderer.forget();
        if (c.unloading) unload(c.row);
        else load(c.row);
        // The page's first kind plus the row: page 1, row 1 gives 196 + 1 = 197.
        const int kind = (c.page == 0 ? 257 : c.page == 1 ? 196 : 287) + c.row;
        if (c.message) {
            EXPECT_TRUE(flashed(c.message));
        } else {
            EXPECT_FALSE(flashed("TRADCOM_MSG1"));
            EXPECT_FALSE(flashed("TRADCOM_MSG2"));
        }
        EXPECT_EQ(assets.items[kind], c.stock_after);
        const int slot_item = c.page == 0   ? papi_bay_slot_item(&assets, c.slot)
                              : c.page == 1 ? papi_probe_item(&assets, c.slot)
                                            : papi_aux_slot_item(&assets, c.slot);
        EXPECT_EQ(slot_item, c.slot_after);
    }
}

TEST_F(Ordnance, TheUnlimitedStockTakesAndReturnsNothing)
{
    // Nothing in the game sets the flag; it is read as it stands.
    assets.unlimited_stock = 1;
    open(0, 0, 0);
    EXPECT_EQ(left_at(23, row_y(12)), "UNLIMITED");
    EXPECT_EQ(left_at(23, row_y(0)), "UNLIMITED");
    EXPECT_EQ(text_at(23, row_y(0))->colour, TEXT_GREY) << "counted as in stock";
    load(12);
    EXPECT_EQ(assets.items[269], 8);
    EXPECT_EQ(papi_bay_slot_item(&assets, 0), 269);
    unload(12);
    EXPECT_EQ(assets.items[269], 8);
    EXPECT_EQ(papi_bay_slot_item(&assets, 0), PAPI_SLOT_EMPTY);
    // Loading still needs some in stock.
    load(0);
    // Kind 257 has a real stock of 0. The flag gives its row a button, yet the press puts nothing
    // in the slot.
    EXPECT_EQ(papi_bay_slot_item(&assets, 0), PAPI_SLOT_EMPTY);
}

TEST_F(Ordnance, TheLaunchersOfEachPage)
{
    struct Case {
        const char* what;
        int kind, page;
        std::vector<std::string> names;   // the rows
        const char* title;
        std::string slots_label;
        bool more;
    };
    const Case cases[] = {
        {"probes", 0, 1, {"ITEM196", "ITEM197", "ITEM198"}, "PROBES", "CC PROBE SLOTS", false},
        {"mines", 0, 2, {"ITEM287", "ITEM288", "ITEM289"}, "MINES", "CC MINE SLOTS", false},
        {"an other craft", KIND_OTHER_CRAFT, 0, {"ITEM283"}, "WEAPONS",
         std::string("OC1 ") + msg_lookup("TACTICAL_WEAPONSLOT"), false},
        {"a fighter", KIND_FIGHTERS, 0, {}, "WEAPONS", std::string("FC1 ") + msg_lookup("TACTICAL_WEAPONSLOT"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.kind, 0, c.page);
        EXPECT_EQ(left_at(110, 75), c.title);
        std::vector<std::string> names;
        // Only rows with text are gathered, so the comparison below also catches a row too many.
        for (int r = 0; r < 20; ++r)
            if (const auto* t = text_at(110, row_y(r))) names.push_back(t->text);
        // A full first page is checked by its length and first name; the names in this case's
        // table entry are left empty.
        if (c.kind == KIND_FIGHTERS) {
            ASSERT_EQ(names.size(), 20u);
            EXPECT_EQ(names.front(), "ITEM257");
        } else {
            EXPECT_EQ(names, c.names);
        }
        EXPECT_EQ(left_at(444, 350), c.slots_label);
        EXPECT_EQ(right_at(597, 350), "10");
        EXPECT_EQ(spot_at(4, 390, 124) != nullptr, c.more);
    }
    // The fighter's last page ends at 277.
    renderer.forget();
    // Works on the page left open by the loop, so the fighter has to stay the last case in the
    // table.
    press(390, 124);
    EXPECT_EQ(text_at(110, row_y(0))->text, "ITEM277");
    EXPECT_EQ(text_at(110, row_y(1)), nullptr);
}

TEST_F(Ordnance, AFightersSlotsAndALaunchedFighter)
{
    open(KIND_FIGHTERS, 0, 0);
    // Ten presses on a stock of 8: the last two find none left and load nothing. The row keeps its
    // buttons at stock 0 because items of the kind are loaded.
    for (int i = 0; i < 10; ++i) load(12);
    EXPECT_EQ(assets.items[269], 0);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(assets.fighters[0].loadout[i], i < 8 ? 269 : CRAFT_ITEM_EMPTY) << i;
    EXPECT_EQ(right_at(340, row_y(12)), " 8");
    EXPECT_EQ(right_at(597, 350), "2");
    // Two of kind 272 fill the slots left over, 8 + 2 = 10, and bring its stock from 6 to 4. The
    // refused press after them must not lower it further.
    for (int i = 0; i < 2; ++i) load(15);
    renderer.forget();
    load(15);
    EXPECT_TRUE(flashed("TRADCOM_MSG2")) << "the eleventh";
    EXPECT_EQ(assets.items[272], 4);

    // Launched: the counts without buttons.
    assets.fighters[0].state = CRAFT_DEPLOYED;
    // Opened again so that the page is built for the launched state.
    open(KIND_FIGHTERS, 0, 0);
    EXPECT_EQ(right_at(340, row_y(12)), " 8");
    EXPECT_TRUE(spots(5).empty());
}

TEST_F(Ordnance, AKindOutsideThePagesRangeIsCountedNowhere)
{
    // The systems pass may refill a weapon slot with any weapon kind; a
    // fighter may hold the other craft's kind.
    papi_set_weapon_slot_item(&assets, 0, 300);
    papi_set_weapon_slot_item(&assets, 1, 414);
    papi_set_weapon_slot_item(&assets, 2, 200);
    papi_set_weapon_slot_item(&assets, 3, 257);
    open(0, 0, 0);
    for (int r = 0; r < 20; ++r) EXPECT_EQ(right_at(340, row_y(r)), r == 0 ? " 1" : " 0") << r;
    EXPECT_EQ(right_at(597, 350), "16") << "the slots are taken all the same";
    press(390, 124);
    for (int r = 0; r < 6; ++r) EXPECT_EQ(right_at(340, row_y(r)), " 0") << r;

    // The fighter's list ends at 277, so 283 and 282 are outside it although the command craft's
    // list runs to 282.
    assets.fighters[0].loadout[0] = 283;
    assets.fighters[0].loadout[1] = 282;
    assets.fighters[0].loadout[2] = 277;
    open(KIND_FIGHTERS, 0, 0);
    for (int r = 0; r < 20; ++r) EXPECT_EQ(right_at(340, row_y(r)), " 0") << r;
    press(390, 124);
    EXPECT_EQ(right_at(340, row_y(0)), " 1") << "277, the last of the range";
}

TEST_F(Ordnance, TheBayGaugesFollowTheClassesWeaponBays)
{
    struct Case {
        int bays, capacity;
        std::vector<std::string> labels;
    };
    // The middle case's capacity of 40 is less than the 280 units the 14 stocked weapons need; its
    // one gauge is still expected. With no weapon bays there is none.
    for (const Case& c : {Case{2, 400, {"WEAPON BAY 1:", "WEAPON BAY 2:"}}, Case{1, 40, {"WEAPON BAY 1:"}},
                          Case{0, 400, {}}}) {
        ship.weapon_bays = c.bays;
        ship.weapon_capacity = c.capacity;
        // The bays were last built for the previous sizes, so they are rebuilt before the page
        // draws its gauges.
        papi_rebuild_bays(&assets);
        open(0, 0, 0);
        std::vector<std::string> labels;
        for (int y : {185, 215})
            if (const auto* t = text_at(444, y)) labels.push_back(t->text);
        EXPECT_EQ(labels, c.labels) << c.bays;
    }
}

}  // namespace
