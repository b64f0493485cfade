// The Tactical loadout page's menu strip and craft replacement: the top
// strip's areas by the kinds the class carries, the craft strip with its
// scroll buttons and the offset kept across kinds and page runs, the rows
// of the command craft and of a chosen craft, the destroyed-craft notices
// with and without a replacement, the not-available notice, and replacing
// a destroyed fighter and a destroyed drone from a spare.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/frontend/loadout_fixture.h"

namespace {

using fetest::passes;
using fetest::Spot;

constexpr int KIND_FIGHTERS = 1, KIND_SHUTTLES = 2, KIND_OTHER_CRAFT = 3;
constexpr int SPARE_FIGHTER = 168, SPARE_SHUTTLE = 225, SPARE_OTHER_CRAFT = 98, SPARE_UNIT = 188;

class LoadoutMenu : public fetest::Loadout {
protected:
    int run() { return loadout_page(); }
    bool shown(const char* key) const { return renderer.find_text(msg_lookup(key)) != nullptr; }
    // The sections opened since the sounds were cleared (each opening plays fe02).
    int sections_opened() const { return int(std::count(input.sounds.begin(), input.sounds.end(), "fe02.wav")); }
    std::string first_line(int kind, int n, const char* key) const
    {
        return std::string(craft_label(kind, n)) + " " + msg_lookup(key);
    }
};

TEST_F(LoadoutMenu, TheTopStripHasAnAreaForEachKindTheClassCarries)
{
    struct Case {
        int fighters, shuttles, other_craft;
        std::vector<int> areas;   // the fifths with a hotspot
    };
    for (const Case& c : {Case{2, 1, 1, {0, 1, 2, 3, 4}}, Case{2, 1, 0, {0, 1, 2, 3}}, Case{0, 0, 1, {0, 1, 4}},
                          Case{0, 0, 0, {0, 1}}}) {
        ship.fighter_classes.assign(size_t(c.fighters), &craft);
        ship.shuttle_classes.assign(size_t(c.shuttles), &craft);
        ship.other_craft_classes.assign(size_t(c.other_craft), &craft);
        EXPECT_EQ(run(), SCREEN_FLIGHT);
        std::vector<int> areas;
        for (int area = 0; area < 5; ++area)
            if (spot_at(2, area_x(area), STRIP_Y)) areas.push_back(area);
        EXPECT_EQ(areas, c.areas) << c.fighters << " " << c.shuttles << " " << c.other_craft;
        EXPECT_TRUE(spots(3).empty());
    }
}

TEST_F(LoadoutMenu, EightFightersScrollRightAndBack)
{
    ship.fighter_classes.assign(8, &craft);
    click(area_x(2), STRIP_Y);
    EXPECT_EQ(run(), SCREEN_FLIGHT);
    EXPECT_EQ(selected_kind, KIND_FIGHTERS);
    // The back area at 78, fighters 1-4 from x 94, the scroll-right button
    // five buttons on.
    EXPECT_EQ(results(2), (std::vector<int>{-1, 0, 1, 2, 3, 4}));
    const Spot* right = spot_at(2, 300, 30);
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(right->bitmap);
    EXPECT_EQ(right->left, 94 + 5 * 40);
    const Spot* back = spot_at(2, 85, 30);
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->bitmap) << "the back area, not the scroll-left button";

    click(area_x(2), STRIP_Y);
    click(300, 30);
    EXPECT_EQ(run(), SCREEN_FLIGHT);
    EXPECT_EQ(loadout_scroll_offset, 4);
    EXPECT_EQ(results(2), (std::vector<int>{-4, 4, 5, 6, 7})) << "fighters 5-8, the back tab scrolls left";
    EXPECT_TRUE(spot_at(2, 85, 30)->bitmap);
    EXPECT_EQ(spot_at(2, 100, 30)->result, 4);

    click(area_x(2), STRIP_Y);
    click(85, 30);
    EXPECT_EQ(run(), SCREEN_FLIGHT);
    EXPECT_EQ(loadout_scroll_offset, 0);
    EXPECT_EQ(results(2), (std::vector<int>{-1, 0, 1, 2, 3, 4}));
}

TEST_F(LoadoutMenu, TheOffsetIsKeptWhenAKindWithTwoCraftOpens)
{
    ship.fighter_classes.assign(8, &craft);
    ship.shuttle_classes.assign(2, &craft);
    click(area_x(2), STRIP_Y);
    click(300, 30);
    EXPECT_EQ(run(), SCREEN_FLIGHT);
    ASSERT_EQ(loadout_scroll_offset, 4);
    // The next run of the page: the shuttles show no buttons, only the
    // scroll-left tab, until scrolled back.
    click(area_x(3), STRIP_Y);
    EXPECT_EQ(run(), SCREEN_FLIGHT);
    EXPECT_EQ(selected_kind, KIND_SHUTTLES);
    EXPECT_EQ(results(2), (std::vector<int>{-4}));
    click(area_x(3), STRIP_Y);
    click(85, 30);
    EXPECT_EQ(run(), SCREEN_FLIGHT);
    EXPECT_EQ(results(2), (std::vector<int>{-1, 0, 1}));
}

TEST_F(LoadoutMenu, TheRowsOfTheCommandCraftAndOfAChosenCraft)
{
    struct Case {
        std::string role;
        std::vector<int> results;   // back, then the sections
    };
    // Back 16 and three tabs of 70, centred on the 280-pixel panel from x 105.
    for (const Case& c : {Case{"command ship", {-1, 0, 1, 2}}, Case{"Unarmed Transport", {-1, 1}},
                          Case{"armed transport", {-1, 1, 2}}}) {
        ship.role = c.role;
        click(area_x(1), STRIP_Y);
        EXPECT_EQ(run(), SCREEN_FLIGHT);
        EXPECT_EQ(selected_kind, 0);
        EXPECT_EQ(results(2), c.results) << c.role;
    }
    ship.role = "command ship";
    click(area_x(1), STRIP_Y);
    renderer.forget();
    EXPECT_EQ(run(), SCREEN_FLIGHT);
    // Only the row's own tabs go into the panel: none past the row's end.
    int empty_blits = 0;
    for (const auto& b : renderer.blits) empty_blits += b.to != -1 && (b.w <= 0 || b.h <= 0);
    EXPECT_EQ(empty_blits, 0);
    EXPECT_EQ(spot_at(2, 110, 30)->result, -1);
    EXPECT_EQ(spot_at(2, 125, 30)->result, 0) << "weapons";
    EXPECT_EQ(spot_at(2, 195, 30)->result, 2) << "mines";
    EXPECT_EQ(spot_at(2, 265, 30)->result, 1) << "probes";
    // A section of the command craft: its number is the selected craft and
    // the weapons page's kind.
    click(area_x(1), STRIP_Y);
    click(195, 30);
    renderer.forget();
    EXPECT_EQ(run(), SCREEN_FLIGHT);
    EXPECT_EQ(selected_craft, 2);
    ASSERT_NE(text_at(110, 75), nullptr);
    EXPECT_EQ(text_at(110, 75)->text, "MINES");
    EXPECT_EQ(std::count(input.sounds.begin(), input.sounds.end(), "fe02.wav"), 1);

    // A shuttle: back, cargo, crew, drones; an other craft: back, weapons,
    // cargo, crew. The back tab returns to the craft strip.
    for (int kind : {KIND_SHUTTLES, KIND_OTHER_CRAFT}) {
        click(area_x(kind + 1), STRIP_Y);
        click(100, 30);
        EXPECT_EQ(run(), SCREEN_FLIGHT);
        EXPECT_EQ(selected_kind, kind);
        EXPECT_EQ(selected_craft, 0);
        EXPECT_EQ(results(2), kind == KIND_SHUTTLES ? (std::vector<int>{-1, 3, 4, 5}) : (std::vector<int>{-1, 0, 3, 4}));
        EXPECT_EQ(spot_at(2, 125, 30)->result, kind == KIND_SHUTTLES ? 4 : 0);
        click(area_x(kind + 1), STRIP_Y);
        click(100, 30);
        click(110, 30);
        EXPECT_EQ(run(), SCREEN_FLIGHT);
        EXPECT_EQ(results(2), (std::vector<int>{-1, 0})) << "back on the strip of one craft";
    }
    // The transporter: back, crew, cargo.
    click(area_x(0), STRIP_Y);
    EXPECT_EQ(run(), SCREEN_FLIGHT);
    EXPECT_EQ(selected_kind, 4);
    EXPECT_EQ(results(2), (std::vector<int>{-1, 3, 4}));
}

// A press held on over a step (as a slow machine sees a click) works that
// step once: the row it slides in puts another tab under the pointer (the
// shuttle's back tab over shuttle 1's button, the command craft's weapons
// tab over its area), which the same press leaves alone until it is
// released or moves.
TEST_F(LoadoutMenu, APressHeldOnWorksOneStep)
{
    struct Case {
        int area, x;              // the kind's area, then the tab pressed in its row (0: the area)
        int kind;
        std::vector<int> row;     // the results of the row then shown
    };
    for (const Case& c : {Case{3, 113, KIND_SHUTTLES, {-1, 3, 4, 5}}, Case{1, 0, 0, {-1, 0, 1, 2}}}) {
        if (c.x) click(area_x(c.area), STRIP_Y);
        const int x = c.x ? c.x : area_x(c.area);
        for (int pass = 0; pass < 4; ++pass) passes.push_back({x, STRIP_Y, 1});
        passes.push_back({x, STRIP_Y, 0});
        input.sounds.clear();
        EXPECT_EQ(run(), SCREEN_FLIGHT);
        EXPECT_EQ(selected_kind, c.kind) << c.area;
        EXPECT_EQ(results(2), c.row) << c.area;
        EXPECT_EQ(sections_opened(), 0) << c.area;
        // Moved while held, the press works the tab it reaches.
        if (c.x) click(area_x(c.area), STRIP_Y);
        passes.push_back({x, STRIP_Y, 1});
        passes.push_back({x + 1, STRIP_Y, 1});
        passes.push_back({x + 1, STRIP_Y, 0});
        input.sounds.clear();
        EXPECT_EQ(run(), SCREEN_FLIGHT);
        EXPECT_EQ(results(2), c.x ? (std::vector<int>{-1, 0}) : c.row) << c.area << ": the back tab, or weapons";
        EXPECT_EQ(sections_opened(), c.x ? 0 : 1) << c.area;
    }
}

TEST_F(LoadoutMenu, HoverMovesOnlyTheFrame)
{
    // The pointer resting on the fighters' area, then on the back tab of
    // the command craft's row: nothing changes but the frame.
    passes.push_back({area_x(2), STRIP_Y, 0});
    passes.push_back({area_x(2), STRIP_Y, 0});
    EXPECT_EQ(run(), SCREEN_FLIGHT);
    EXPECT_EQ(selected_kind, 0);
    EXPECT_EQ(results(2), (std::vector<int>{0, 0, 1, 2, 3}));
    EXPECT_EQ(std::count(input.sounds.begin(), input.sounds.end(), "fe02.wav"), 0);
}

TEST_F(LoadoutMenu, ADestroyedFighterIsReplacedFromASpare)
{
    assets.fighters[0].state = CRAFT_DESTROYED;
    assets.items[SPARE_FIGHTER] = 1;
    assets.fighter_bays[1] = 1;
    assets.items[269] = 2;
    // Fighters, fighter 1 (the weapons section opens at once): the notice.
    click(area_x(2), STRIP_Y);
    click(100, 30);
    EXPECT_EQ(run(), SCREEN_FLIGHT);
    EXPECT_EQ(selected_craft, 0);
    const auto* line = text_at(50, 150);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text, first_line(KIND_FIGHTERS, 0, "TACTICAL_UNITDESTROYED"));
    EXPECT_EQ(line->colour, TEXT_RED);
    ASSERT_NE(text_at(50, 170), nullptr);
    EXPECT_EQ(text_at(50, 170)->text, msg_lookup("TACTICAL_REPLACEFC"));
    EXPECT_FALSE(shown("TACTICAL_INSTOCK")) << "no weapons page";
    ASSERT_EQ(spots(3).size(), 1u);
    EXPECT_EQ(spots(3)[0].left, 30);
    EXPECT_EQ(spots(3)[0].top, 170);
    EXPECT_GE(std::count(input.sounds.begin(), input.sounds.end(), "fe02.wav"), 1);

    // Accepted: the spare taken, the fighter READY in the free bay, and its
    // weapons page opens.
    renderer.forget();
    click(area_x(2), STRIP_Y);
    click(100, 30);
    click(36, 176);
    EXPECT_EQ(run(), SCREEN_FLIGHT);
    EXPECT_EQ(assets.items[SPARE_FIGHTER], 0);
    EXPECT_EQ(assets.fighters[0].state, CRAFT_READY);
    EXPECT_EQ(assets.fighter_bays[0], 0) << "bay position 1 holds fighter 1";
    EXPECT_TRUE(shown("TACTICAL_INSTOCK"));
    EXPECT_FALSE(spots(5).empty()) << "the load buttons of the fighter's weapons";
}

TEST_F(LoadoutMenu, TheDestroyedNoticeByKindStateSpareAndBay)
{
    struct Case {
        const char* what;
        int kind, state, spare_kind, spares;
        int destroyed_system;   // -1 none; 34: every fighter bay position
        bool bays_taken;
        const char* first_key;
        const char* second_key;   // null: no second line
        bool button;
    };
    const Case cases[] = {
        {"a spare and a free bay", KIND_FIGHTERS, CRAFT_DESTROYED, SPARE_FIGHTER, 1, -1, false,
         "TACTICAL_UNITDESTROYED", "TACTICAL_REPLACEFC", true},
        {"every bay compartment destroyed", KIND_FIGHTERS, CRAFT_DESTROYED, SPARE_FIGHTER, 1, 34, false,
         "TACTICAL_UNITDESTROYED", "TACTICAL_NOFCBAY", false},
        {"every bay position taken", KIND_FIGHTERS, CRAFT_DESTROYED, SPARE_FIGHTER, 1, -1, true,
         "TACTICAL_UNITDESTROYED", "TACTICAL_NOFCBAY", false},
        {"no spare fighter", KIND_FIGHTERS, CRAFT_DESTROYED, SPARE_FIGHTER, 0, -1, false, "TACTICAL_UNITDESTROYED",
         "TACTICAL_NOSPAREUNIT", false},
        {"ejected, a spare", KIND_FIGHTERS, CRAFT_DESTROYED_EJECTED, SPARE_FIGHTER, 3, -1, false,
         "TACTICAL_CREWEJECTED", "TACTICAL_RECOVERPOD", false},
        {"ejected, no spare", KIND_FIGHTERS, CRAFT_DESTROYED_EJECTED, SPARE_FIGHTER, 0, -1, false,
         "TACTICAL_CREWEJECTED", nullptr, false},
        {"a shuttle with a spare", KIND_SHUTTLES, CRAFT_DESTROYED, SPARE_SHUTTLE, 1, -1, false,
         "TACTICAL_UNITDESTROYED", "TACTICAL_REPLACESC", true},
        {"a shuttle, the launch bay destroyed", KIND_SHUTTLES, CRAFT_DESTROYED, SPARE_SHUTTLE, 1, 58, false,
         "TACTICAL_UNITDESTROYED", "TACTICAL_SCBAYDAMAGED", false},
        {"a shuttle, no spare", KIND_SHUTTLES, CRAFT_DESTROYED, SPARE_SHUTTLE, 0, -1, false, "TACTICAL_UNITDESTROYED",
         "TACTICAL_NOSPAREUNIT", false},
        {"an other craft with a spare", KIND_OTHER_CRAFT, CRAFT_DESTROYED, SPARE_OTHER_CRAFT, 1, -1, false,
         "TACTICAL_UNITDESTROYED", "TACTICAL_USEINVENTORY", true},
        {"an other craft, the launch bay destroyed", KIND_OTHER_CRAFT, CRAFT_DESTROYED, SPARE_OTHER_CRAFT, 1, 58,
         false, "TACTICAL_UNITDESTROYED", "TACTICAL_SCBAYDESTROYED", false},
        {"a drone with a spare", CRAFT_KIND_UNIT, CRAFT_DESTROYED, SPARE_UNIT, 1, -1, false, "TACTICAL_UNITDESTROYED",
         "TACTICAL_USEINVENTORY", true},
        {"a drone, no spare", CRAFT_KIND_UNIT, CRAFT_DESTROYED, SPARE_UNIT, 0, -1, false, "TACTICAL_UNITDESTROYED",
         "TACTICAL_NOSPAREUNIT", false},
    };
    for (const Case& c : cases) {
        reset_ship();
        for (uint8_t& b : assets.fighter_bays) b = c.bays_taken ? 7 : 255;
        assets.fighters[1].state = assets.shuttles[1].state = assets.other_craft[1].state = CRAFT_READY;
        assets.units[1].state = CRAFT_READY;
        int16_t* state = c.kind == KIND_FIGHTERS   ? &assets.fighters[1].state
                         : c.kind == KIND_SHUTTLES ? &assets.shuttles[1].state
                         : c.kind == KIND_OTHER_CRAFT ? &assets.other_craft[1].state
                                                      : &assets.units[1].state;
        *state = int16_t(c.state);
        for (int k : {SPARE_FIGHTER, SPARE_SHUTTLE, SPARE_OTHER_CRAFT, SPARE_UNIT}) assets.items[k] = 0;
        assets.items[c.spare_kind] = int16_t(c.spares);
        if (c.destroyed_system == 34)
            for (int b = 0; b < 2; ++b) assets.ship_systems[34 + b].integrity = 0;
        else if (c.destroyed_system >= 0)
            assets.ship_systems[c.destroyed_system].integrity = 0;
        renderer.forget();
        clear_hotspots(2, true);
        EXPECT_EQ(craft_condition_check(c.kind, 1, 4), 1) << c.what;
        const auto* first = text_at(50, 150);
        ASSERT_NE(first, nullptr) << c.what;
        EXPECT_EQ(first->text, first_line(c.kind, 1, c.first_key)) << c.what;
        EXPECT_EQ(first->colour, TEXT_RED);
        const auto* second = text_at(50, 170);
        if (c.second_key) {
            ASSERT_NE(second, nullptr) << c.what;
            EXPECT_EQ(second->text, msg_lookup(c.second_key)) << c.what;
        } else {
            EXPECT_EQ(second, nullptr) << c.what;
        }
        fetest::record_loadout_spots();
        EXPECT_EQ(spots(3).size(), c.button ? 1u : 0u) << c.what;
        // The replace button answers the section, or for a drone its number.
        if (c.button) {
            EXPECT_EQ(spots(3)[0].result, c.kind == CRAFT_KIND_UNIT ? 1 : 4) << c.what;
        }
    }
}

TEST_F(LoadoutMenu, ALaunchedCraftIsNotAvailableAndTheOthersOpen)
{
    assets.fighters[1].state = CRAFT_DEPLOYED;
    EXPECT_EQ(craft_condition_check(KIND_FIGHTERS, 1, 0), 2);
    const auto* notice = renderer.find_text(std::string(craft_label(KIND_FIGHTERS, 1)) + " " +
                                            msg_lookup("LOGISTIX_REPAIRSTAT19"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->colour, TEXT_RED);
    EXPECT_EQ(notice->y, 400);
    EXPECT_EQ(notice->halign, 0);
    EXPECT_EQ(notice->x + 3 * int(notice->text.size()), 470) << "centred on x 470";
    renderer.forget();
    for (int kind : {0, 4}) EXPECT_EQ(craft_condition_check(kind, 1, 0), 0) << kind;
    EXPECT_EQ(craft_condition_check(KIND_FIGHTERS, 0, 0), 0);
    EXPECT_TRUE(renderer.texts.empty());

    // Through the page: the launched fighter's weapons page does not open.
    click(area_x(2), STRIP_Y);
    click(140, 30);
    EXPECT_EQ(run(), SCREEN_FLIGHT);
    EXPECT_EQ(selected_craft, 1);
    EXPECT_FALSE(shown("TACTICAL_INSTOCK"));
    EXPECT_TRUE(spots(3).empty());
}

TEST_F(LoadoutMenu, ADestroyedDroneIsReplacedFromASpare)
{
    assets.units[2].state = CRAFT_DESTROYED;
    assets.units[2].condition = 0;
    assets.items[SPARE_UNIT] = 2;
    ASSERT_EQ(craft_condition_check(CRAFT_KIND_UNIT, 2, 5), 1);
    screen_mouse_buttons = 1;
    Hotspot* h = find_hotspot(176, 36, hotspot_layers, HOTSPOT_LAYERS, 0);
    ASSERT_NE(h, nullptr);
    h->callback(*h);
    EXPECT_EQ(assets.items[SPARE_UNIT], 1);
    EXPECT_EQ(assets.units[2].state, CRAFT_READY);
    EXPECT_EQ(assets.units[2].condition, 100);
    screen_mouse_buttons = 0;
}

}  // namespace
