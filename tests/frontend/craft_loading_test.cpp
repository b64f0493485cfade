// The loadout page's crew and cargo sections: the craft crew lists and
// their limits, the board and leave rules, prisoners without buttons, the
// marine's readiness on boarding, loading within the craft's free space,
// unloading into full bays, unload all with its remainder, the gauges of a
// class with one cargo bay and of a hold without capacity, and the page run
// with injected clicks.
#include <unistd.h>

#include <string>
#include <vector>

#include "player_assets/crew_workers.h"
#include "tests/frontend/craft_loading_fixture.h"
#include "tests/support/testenv.h"

namespace {

using fetest::passes;

// Puts every marine on station, so a craft's list starts without marines unless a test gives them
// its code. The crew calls take only a member, not a craft: a test first picks the craft with at()
// and then fills the list with craft_crew_collect for the same craft.
class CraftCrew : public fetest::CraftLoading {
protected:
    // Every marine on station, ready to board.
    void SetUp() override
    {
        CraftLoading::SetUp();
        // The range stops before PAPI_FIRST_GUEST. Pilots and guests keep the assignment the base
        // set-up left them, so a test that needs one of them must write it itself.
        for (int s = PAPI_FIRST_MARINE; s < PAPI_FIRST_GUEST; ++s) slot(s)->assignment = CREW_ON_STATION;
    }
    // Walks the places of selected_kind, not of the kind last collected, so at() and
    // craft_crew_collect must name the same kind. Free places are skipped and the others keep
    // their order; front() and back() on the result need a non-empty list.
    std::vector<int> listed()
    {
        std::vector<int> out;
        for (int i = 0; i < craft_crew_places(selected_kind); ++i)
            if (craft_crew_at(i) != CRAFT_CREW_FREE) out.push_back(craft_crew_at(i));
        return out;
    }
};

TEST_F(CraftCrew, ListsHoldTheCraftsCodeUpToTheirPlaces)
{
    struct Case {
        int kind, craft, places, code;
    };
    // Codes follow the craft's index within its kind: shuttle 0 has 842 and shuttle 2 has 844,
    // other craft 0 and 1 have 883 and 884. The transporter has the single code 841.
    for (const Case& c : {Case{KIND_TRANSPORTER, 0, 10, 841}, Case{KIND_SHUTTLE, 0, 20, 842},
                          Case{KIND_SHUTTLE, 2, 20, 844}, Case{KIND_OTHER_CRAFT, 0, 4, 883},
                          Case{KIND_OTHER_CRAFT, 1, 4, 884}}) {
        EXPECT_EQ(craft_crew_places(c.kind), c.places) << c.kind;
        EXPECT_EQ(craft_crew_code(c.kind, c.craft), c.code) << c.kind << " " << c.craft;
        // One more member than the places holds the code: the list keeps the
        // first ones in slot order.
        for (int s = PAPI_FIRST_MARINE; s < PAPI_FIRST_GUEST; ++s)
            slot(s)->assignment = s < PAPI_FIRST_MARINE + c.places + 1 ? int16_t(c.code) : CREW_ON_STATION;
        at(c.kind, c.craft);
        craft_crew_collect(c.kind, c.craft);
        const std::vector<int> in_list = listed();
        // Has to be an ASSERT: front() and back() below are undefined on an empty vector. For the
        // four places of an other craft, marines 0 to 4 hold the code and the list must end with
        // marine 3.
        ASSERT_EQ(int(in_list.size()), c.places) << c.kind;
        EXPECT_EQ(in_list.front(), PAPI_FIRST_MARINE);
        EXPECT_EQ(in_list.back(), PAPI_FIRST_MARINE + c.places - 1);
    }
    EXPECT_EQ(craft_crew_places(1), 0) << "fighters carry no crew list";
    // An index past the shuttles gives -1, not the 858 that plain addition to 842 would yield.
    EXPECT_EQ(craft_crew_code(KIND_SHUTTLE, 16), -1);
}

TEST_F(CraftCrew, OneMemberMoreThanThePlacesIsRefused)
{
    // Only the first element needs to spell out std::pair; it fixes the element type, and the bare
    // braces after it convert to that.
    for (const auto& [kind, places] : {std::pair{KIND_TRANSPORTER, 10}, {KIND_SHUTTLE, 20}, {KIND_OTHER_CRAFT, 4}}) {
        // Without this reset the marines boarded in the previous round would begin the next one
        // with another craft's code.
        for (int s = PAPI_FIRST_MARINE; s < PAPI_FIRST_GUEST; ++s) slot(s)->assignment = CREW_ON_STATION;
        at(kind, 0);
        craft_crew_collect(kind, 0);
        for (int i = 0; i < places; ++i) EXPECT_TRUE(craft_crew_board(PAPI_FIRST_MARINE + i)) << kind << " " << i;
        const int next = PAPI_FIRST_MARINE + places;
        // With the transporter, marines 0 to 9 fill the ten places and marine 10 is refused. The
        // refusal must change neither that marine's assignment nor the list.
        EXPECT_FALSE(craft_crew_board(next)) << kind;
        EXPECT_EQ(slot(next)->GetAssignment(), CREW_ON_STATION) << kind;
        EXPECT_EQ(int(listed().size()), places);
    }
}

TEST_F(CraftCrew, BoardingRulesByTheMembersAssignment)
{
    // slot and assignment describe the member before boarding. fighter_state goes to the first two
    // fighters and shuttle_state to shuttle 1, while the craft to board is shuttle 0 in each case.
    struct Case {
        const char* what;
        int slot, assignment;
        int16_t fighter_state, shuttle_state;
        bool boards;
    };
    const int pilot = PAPI_FIRST_PILOT, marine = PAPI_FIRST_MARINE;
    for (const Case& c : {
             Case{"a pilot seated in a ready fighter", pilot, CREW_PILOT_FC1, CRAFT_READY, CRAFT_READY, true},
             Case{"a pilot seated in a launched fighter", pilot, CREW_PILOT_FC1, CRAFT_DEPLOYED, CRAFT_READY, false},
             Case{"a co-pilot of a launched fighter 2", pilot, CREW_COPILOT_FC1 + 1, CRAFT_READY, CRAFT_READY, true},
             Case{"a member aboard a deployed shuttle", marine, CREW_SHUTTLE_POST_1 + 1, CRAFT_READY, CRAFT_DEPLOYED,
                  false},
             Case{"a member aboard a destroyed shuttle", marine, CREW_SHUTTLE_POST_1 + 1, CRAFT_READY,
                  CRAFT_DESTROYED, false},
             Case{"a member aboard a ready shuttle", marine, CREW_SHUTTLE_POST_1 + 1, CRAFT_READY, CRAFT_READY, true},
             Case{"a member hijacking a deployed shuttle", marine, 864, CRAFT_READY, CRAFT_DEPLOYED, false},
             Case{"a member readying a flight", marine, 777, CRAFT_READY, CRAFT_READY, false},
             Case{"a member away from the ship", marine, CREW_AWAY, CRAFT_READY, CRAFT_READY, false},
             Case{"a member aboard an other craft", marine, CREW_OTHER_CRAFT_POST_1, CRAFT_READY, CRAFT_READY, true},
         }) {
        // The reset comes before the case's values are written, so it cannot overwrite them.
        reset_ship();
        slot(c.slot)->assignment = int16_t(c.assignment);
        assets.fighters[0].state = assets.fighters[1].state = c.fighter_state;
        // In this one case only fighters[0] is deployed. fighters[1] keeps the ready state from
        // the line above, and the member is expected to board.
        if (c.assignment == CREW_COPILOT_FC1 + 1) assets.fighters[0].state = CRAFT_DEPLOYED;
        // Shuttle 1 is the craft the member leaves (CREW_SHUTTLE_POST_1 + 1), not the one to
        // board. A refusal in those cases therefore comes from the old post's state and not from
        // the target's.
        assets.shuttles[1].state = c.shuttle_state;
        at(KIND_SHUTTLE, 0);
        craft_crew_collect(KIND_SHUTTLE, 0);
        EXPECT_EQ(craft_crew_board(c.slot), c.boards) << c.what;
        EXPECT_EQ(slot(c.slot)->GetAssignment(), c.boards ? CREW_SHUTTLE_POST_1 : c.assignment) << c.what;
    }
}

TEST_F(CraftCrew, RefusedCraftAndMembers)
{
    const int marine = PAPI_FIRST_MARINE;
    at(KIND_SHUTTLE, 0);
    // A member who already holds the craft's code changes nothing.
    slot(marine)->assignment = CREW_SHUTTLE_POST_1;
    // The list is filled from the members' codes, so the assignment has to be written before this
    // call.
    craft_crew_collect(KIND_SHUTTLE, 0);
    ASSERT_EQ(listed(), std::vector<int>{marine});
    EXPECT_FALSE(craft_crew_board(marine));
    EXPECT_EQ(listed(), std::vector<int>{marine}) << "not listed twice";
    // A member who is not active cannot board.
    slot(marine + 1)->ClearFlags(CREW_ACTIVE);
    EXPECT_FALSE(craft_crew_board(marine + 1));
    // A deployed or offline craft takes no one and lets no one leave.
    for (int16_t state : {CRAFT_DEPLOYED, CRAFT_OFFLINE}) {
        assets.shuttles[0].state = state;
        // marine + 2 is still active and on station, so the shuttle's state is the only thing left
        // that can refuse it; marine + 1 has just lost its active flag.
        EXPECT_FALSE(craft_crew_board(marine + 2)) << state;
        EXPECT_FALSE(craft_crew_leave(marine)) << state;
        EXPECT_EQ(slot(marine)->GetAssignment(), CREW_SHUTTLE_POST_1) << state;
    }
    // The state must be ready again before the leave checks, or the craft's state would refuse
    // them whatever the member.
    assets.shuttles[0].state = CRAFT_READY;
    // Leaving sends the member ON STATION and frees the place; a member
    // outside the list cannot leave.
    EXPECT_FALSE(craft_crew_leave(marine + 2));
    EXPECT_TRUE(craft_crew_leave(marine));
    EXPECT_EQ(slot(marine)->GetAssignment(), CREW_ON_STATION);
    EXPECT_TRUE(listed().empty());
    EXPECT_FALSE(craft_crew_board(9999)) << "a slot outside the crew";
}

TEST_F(CraftCrew, AMarineRunsTheCombatReadinessFirst)
{
    Marine* m = dynamic_cast<Marine*>(slot(PAPI_FIRST_MARINE));
    ASSERT_NE(m, nullptr);
    // Starts from 0 so that the -1 checked below can only come from the boarding call.
    m->readiness = 0;
    at(KIND_TRANSPORTER, 0);
    craft_crew_collect(KIND_TRANSPORTER, 0);
    EXPECT_TRUE(craft_crew_board(PAPI_FIRST_MARINE));
    EXPECT_EQ(m->readiness, -1) << "the preparing code started its readiness again";
    EXPECT_EQ(m->GetAssignment(), CREW_TRANSPORTER);
    // Refused marines run it as well, and keep their own code.
    Marine* away = dynamic_cast<Marine*>(slot(PAPI_FIRST_MARINE + 1));
    away->assignment = CREW_AWAY;
    away->readiness = 0;
    // The readiness runs before the refusal is decided. Testing the assignment first and returning
    // early would leave readiness at 0 here.
    EXPECT_FALSE(craft_crew_board(PAPI_FIRST_MARINE + 1));
    EXPECT_EQ(away->readiness, -1);
    EXPECT_EQ(away->GetAssignment(), CREW_AWAY);
}

TEST_F(CraftCrew, PrisonersAreListedWithoutButtons)
{
    // Category 7 prisoners, 5 marines: the rows and their board and leave buttons.
    struct Case {
        int category, rows, row_buttons;
    };
    for (const Case& c : {Case{7, 4, 0}, Case{5, 20, 40}, Case{2, 4, 8}}) {
        // Hotspots and recorded texts of the previous category would otherwise be counted again.
        clear_hotspots(0, true);
        renderer.forget();
        craft_crew_page(c.category, true);
        int row_buttons = 0;
        // A row's board button starts at x 405 and its leave button at 420, so 20 marine rows give
        // 40 hotspots and the four prisoner rows none.
        for (const Hotspot* h = hotspot_layers[5]; h; h = h->next) row_buttons += h->left == 405 || h->left == 420;
        EXPECT_EQ(row_buttons, c.row_buttons) << c.category;
        int rows = 0;
        for (int r = 0; r < 20; ++r)
            for (const auto& t : renderer.texts) rows += t.y == 100 + 15 * r && t.x == 43;
        EXPECT_EQ(rows, c.rows) << c.category;
    }
}

TEST_F(CraftCrew, InjectedClicksBoardAndScroll)
{
    at(KIND_SHUTTLE, 0);
    craft_crew_collect(KIND_SHUTTLE, 0);
    craft_crew_page(5, true);
    // Row 1's board button, then the down arrow and row 0 of the second
    // page (marine 20).
    click(410, 100 + 15 + 2);
    // x 410 lies in the board button that starts at 405, and y 117 is two pixels into row 1, as
    // rows are 15 high from y 100.
    click(28, 125);
    click(410, 102);
    EXPECT_EQ(run_passes(100), SCREEN_FLIGHT);
    EXPECT_EQ(slot(PAPI_FIRST_MARINE + 1)->GetAssignment(), CREW_SHUTTLE_POST_1);
    EXPECT_EQ(slot(PAPI_FIRST_MARINE + 20)->GetAssignment(), CREW_SHUTTLE_POST_1);
    // Marine 0 still on station shows that the last click met the scrolled page: on the first page
    // the same point is marine 0's board button.
    EXPECT_EQ(slot(PAPI_FIRST_MARINE)->GetAssignment(), CREW_ON_STATION);
    EXPECT_EQ(listed(), (std::vector<int>{PAPI_FIRST_MARINE + 1, PAPI_FIRST_MARINE + 20}));
    // The leave button of the same row sends the member back.
    click(425, 102);
    EXPECT_EQ(run_passes(100), SCREEN_FLIGHT);
    EXPECT_EQ(slot(PAPI_FIRST_MARINE + 20)->GetAssignment(), CREW_ON_STATION);
}

TEST_F(CraftCrew, TheCategoryListSwitchesTheCategory)
{
    at(KIND_SHUTTLE, 0);
    craft_crew_collect(KIND_SHUTTLE, 0);
    craft_crew_page(0, true);
    // The tabs are 20 high, one a 21-pixel row from y 70: row 5 the marines.
    renderer.forget();
    // The target y is 70 + 105 + 5 = 180, five pixels into row 5. The texts were forgotten just
    // before, so the count below sees only what the choice drew.
    choose(460, 75, 470, 70 + 5 * 21 + 5);
    int rows = 0;
    for (const auto& t : renderer.texts) rows += t.x == 43;
    EXPECT_EQ(rows, 20) << "the first page of the marines";
    EXPECT_EQ(at_point(410, 102)->result, 0);
    click(410, 102);
    EXPECT_EQ(run_passes(100), SCREEN_FLIGHT);
    EXPECT_EQ(slot(PAPI_FIRST_MARINE)->GetAssignment(), CREW_SHUTTLE_POST_1);
}

TEST(CraftLoadingTexts, TheDemoLanguageHoldsTheSectionsTexts)
{
    // The working directory belongs to the whole process, so it is saved here and restored at the
    // end for the tests that follow.
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(testenv::built_data_folder().c_str()), 0);
    msgtree_free();
    lang_select(0);
    for (const char* key :
         {"TACTICAL_ITEM", "TACTICAL_CARGOBAY", "TACTICAL_CRAFTLOADED", "TACTICAL_DRONELOADED", "TACTICAL_UNLOADED",
          "TACTICAL_AVAILABLE", "TACTICAL_UNAVAILABLE", "TACTICAL_DEPLOYED", "TACTICAL_DESTROYED",
          "TACTICAL_LOADEDINSC", "TACTICAL_STATUS", "TACTICAL_LEVEL", "TACTICAL_ASSIGNMENT", "TACTICAL_QUANTITY",
          "TACTICAL_NOCARGO", "TRADCOM_MSG3", "TRADCOM_MSG4", "TRADCOM_MSG5", "TRADCOM_MSG6", "TRADCOM_MSG7"})
        EXPECT_STRNE(msg_lookup(key), key) << key;
    msgtree_free();
    EXPECT_EQ(chdir(old), 0);
}

class CraftCargo : public fetest::CraftLoading {};

TEST_F(CraftCargo, LoadingStopsAtTheCraftsFreeSpace)
{
    // All shuttles and other craft of the fixture share this one class record, so the change
    // reaches each of them. At one unit of displacement per item, three items fill the hold.
    craft.cargo_capacity = 3;
    assets.items[5] = 10;
    papi_rebuild_bays(&assets);
    at(KIND_SHUTTLE, 0);
    cargo_page(0, true);
    for (int i = 0; i < 3; ++i) cargo_load_one(5);
    EXPECT_EQ(assets.shuttles[0].cargo[5], 3);
    EXPECT_EQ(assets.items[5], 7);
    EXPECT_FALSE(shown("TRADCOM_MSG6"));
    cargo_load_one(5);
    EXPECT_TRUE(shown("TRADCOM_MSG6"));
    EXPECT_EQ(assets.shuttles[0].cargo[5], 3);
    EXPECT_EQ(assets.items[5], 7);
    // Nothing in stock: nothing happens.
    cargo_load_one(6);
    EXPECT_EQ(assets.shuttles[0].cargo[6], 0);
}

TEST_F(CraftCargo, EachCraftKeepsItsOwnCount)
{
    assets.items[7] = 5;
    papi_rebuild_bays(&assets);
    // Taken after the rebuild and before any loading, as the base for the check below: three items
    // of one unit leave bay 0, so its free space must grow by 3.
    const int ship_free = papi_bay_capacity_for_item(&assets, 0);
    for (const auto& [kind, craft_n] : {std::pair{KIND_TRANSPORTER, 0}, {KIND_OTHER_CRAFT, 1}, {KIND_SHUTTLE, 2}}) {
        at(kind, craft_n);
        const int free_before = craft_free_space();
        cargo_load_one(7);
        EXPECT_EQ(craft_item_count(7), 1) << kind;
        EXPECT_EQ(craft_free_space(), free_before - 1) << kind;
    }
    EXPECT_EQ(assets.transporter_store[7], 1);
    EXPECT_EQ(assets.other_craft[1].cargo[7], 1);
    EXPECT_EQ(assets.shuttles[2].cargo[7], 1);
    EXPECT_EQ(assets.items[7], 2);
    EXPECT_EQ(papi_bay_capacity_for_item(&assets, 0), ship_free + 3);
    at(KIND_TRANSPORTER, 0);
    // The transporter's hold does not follow the craft class, whose capacity is 1000 here.
    EXPECT_EQ(craft_hold_capacity(), 1500);
    cargo_unload_one(7);
    EXPECT_EQ(assets.transporter_store[7], 0);
    EXPECT_EQ(assets.items[7], 3);
    EXPECT_EQ(craft_free_space(), 1500);
}

TEST_F(CraftCargo, UnloadingIntoFullBaysStopsSilently)
{
    assets.shuttles[0].cargo[3] = 4;
    ship.cargo_capacity = 0;
    papi_rebuild_bays(&assets);
    at(KIND_SHUTTLE, 0);
    renderer.forget();
    cargo_unload_one(3);
    EXPECT_EQ(assets.shuttles[0].cargo[3], 4);
    EXPECT_EQ(assets.items[3], 0);
    EXPECT_TRUE(renderer.texts.empty()) << "no message";
    ship.cargo_capacity = 2000;
    // A changed capacity is followed by a rebuild of the bays before the next unload, which now
    // moves one item where the same call moved none.
    papi_rebuild_bays(&assets);
    cargo_unload_one(3);
    EXPECT_EQ(assets.shuttles[0].cargo[3], 3);
    EXPECT_EQ(assets.items[3], 1);
    cargo_unload_one(4);
    EXPECT_EQ(assets.items[4], 0) << "the craft holds none";
}

TEST_F(CraftCargo, UnloadAllReportsWhatStayed)
{
    struct Case {
        int ship_room;
        const char* message;
        int left_of_1, left_of_2;
    };
    // Two cargo bays of half the capacity each: cargo goes to bay 0.
    for (const Case& c : {Case{2 * 10, "TRADCOM_MSG5", 0, 0}, Case{2 * 6, "TRADCOM_MSG4", 0, 4},
                          Case{2 * 3, "TRADCOM_MSG4", 2, 5}}) {
        // Stock is emptied and the shuttle refilled for each case, as units unloaded in the
        // previous one would still take up bay 0.
        for (int16_t& k : assets.items) k = 0;
        assets.shuttles[1].cargo[1] = 5;
        assets.shuttles[1].cargo[2] = 5;
        ship.cargo_capacity = c.ship_room;
        papi_rebuild_bays(&assets);
        at(KIND_SHUTTLE, 1);
        cargo_page(0, true);
        renderer.forget();
        // Kind 1 goes first, then kind 2. With room for 6 in bay 0, all five of kind 1 and one of
        // kind 2 fit, leaving 4; with room for 3, two of kind 1 and all five of kind 2 stay.
        cargo_unload_all();
        EXPECT_TRUE(shown(c.message)) << c.ship_room;
        EXPECT_EQ(assets.shuttles[1].cargo[1], c.left_of_1) << c.ship_room;
        EXPECT_EQ(assets.shuttles[1].cargo[2], c.left_of_2) << c.ship_room;
        EXPECT_EQ(assets.items[1] + assets.items[2], 10 - c.left_of_1 - c.left_of_2) << c.ship_room;
    }
    // The last case left 2 and 5 items aboard, so the hold is emptied by hand to reach the message
    // for an empty craft.
    assets.shuttles[1].cargo[1] = assets.shuttles[1].cargo[2] = 0;
    renderer.forget();
    cargo_unload_all();
    EXPECT_TRUE(shown("TRADCOM_MSG3")) << "nothing to unload";
}

TEST_F(CraftCargo, GaugesFollowTheClassesBays)
{
    ship.cargo_bays = 1;
    papi_rebuild_bays(&assets);
    // A single cargo bay takes the whole 2000. Index 1 then has no capacity, but the weapon bays
    // stay at 2 and 3 with half of 600 each.
    EXPECT_EQ(ship_bay_capacity(0), 2000);
    EXPECT_EQ(ship_bay_capacity(1), 0);
    EXPECT_EQ(ship_bay_capacity(2), 300);
    EXPECT_EQ(ship_bay_capacity(3), 300);
    at(KIND_SHUTTLE, 0);
    renderer.forget();
    cargo_gauges(false);
    std::vector<std::string> labels;
    for (const auto& t : renderer.texts)
        if (t.x == 444) labels.push_back(t.text + "@" + std::to_string(t.y));
    // Text and y are compared together, so a label for a second cargo bay or a shifted gauge fails
    // the test.
    EXPECT_EQ(labels, (std::vector<std::string>{"CARGO BAY 1:@185", "WEAPON BAY 1:@215", "WEAPON BAY 2:@245",
                                                 "SC1 " + std::string(msg_lookup("TACTICAL_CARGOBAY")) + "@350"}));
    EXPECT_EQ(value_at(597, 185), "2000");
    EXPECT_EQ(value_at(597, 350), "1000");
    // A hold without capacity shows nothing free, and its gauge empty.
    craft.cargo_capacity = 0;
    assets.shuttles[0].cargo[9] = 2;
    renderer.forget();
    cargo_gauges(true);
    // Two units in a hold of 0 must read "0", not -2.
    EXPECT_EQ(value_at(597, 350), "0");
}

TEST_F(CraftCargo, TheGroupListOpensAnotherGroup)
{
    assets.items[83] = 2;
    at(KIND_OTHER_CRAFT, 0);
    cargo_page(0, true);
    // Group pictures 20 high, a 21-pixel row each from y 63: row 2.
    renderer.forget();
    // The target y is 63 + 42 + 5 = 110, five pixels into row 2.
    choose(170, 70, 180, 63 + 2 * 21 + 5);
    const auto* name = text_on("ITEM83", 125);
    ASSERT_NE(name, nullptr) << "group 2 begins with kind 83";
    EXPECT_EQ(name->colour, TEXT_GREY);
    EXPECT_EQ(value_at(79, 125), "2");
    EXPECT_EQ(value_at(340, 99), "OC  1");
    // Group 2 has 12 kinds: no scrolling down.
    EXPECT_EQ(at_point(380, 115), nullptr);
}

TEST_F(CraftCargo, PageRowsAndInjectedClicks)
{
    assets.items[1] = 3;
    assets.shuttles[0].cargo[2] = 1;
    papi_rebuild_bays(&assets);
    at(KIND_SHUTTLE, 0);
    cargo_page(0, true);
    EXPECT_TRUE(shown("TACTICAL_INSTOCK"));
    EXPECT_EQ(value_at(340, 99), "SC  1");
    // Kinds 1 and 2 have load and unload buttons; kind 0 with nothing has none.
    EXPECT_EQ(at_point(345, 127), nullptr) << "kind 0, with none anywhere, has no buttons";
    ASSERT_NE(at_point(345, 141), nullptr);
    EXPECT_EQ(at_point(345, 141)->left, 343);
    // Load one of kind 1, unload kind 2, then unload all.
    click(350, 142);
    click(365, 157);
    EXPECT_EQ(run_passes(100), SCREEN_FLIGHT);
    EXPECT_EQ(assets.shuttles[0].cargo[1], 1);
    EXPECT_EQ(assets.shuttles[0].cargo[2], 0);
    EXPECT_EQ(assets.items[1], 2);
    EXPECT_EQ(assets.items[2], 1);
    EXPECT_EQ(value_at(340, 140), "1") << "the row drawn again";
    // The hold began with one unit, 999 free. Loading kind 1 takes it to 998 and unloading kind 2
    // back to 999.
    EXPECT_EQ(value_at(597, 350), "999") << "the hold's gauge moved";
    cargo_page(0, false);
    click(170, 390);
    EXPECT_EQ(run_passes(100), SCREEN_FLIGHT);
    EXPECT_EQ(assets.shuttles[0].cargo[1], 0);
    EXPECT_EQ(assets.items[1], 3);
}

}  // namespace
