// The Tactical screen: its tabs and destroyed computer; the crew page's
// tables, paging, view modes, rows and portraits; the assignment choices by
// category, craft state, holders and condition, and the list that offers
// them without acting on the member.
#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "frontend/crew_assign.h"
#include "frontend/crew_page.h"
#include "frontend/roster.h"
#include "frontend/tactical.h"
#include "player_assets/assetclass.h"
#include "player_assets/crewmember.h"
#include "player_assets/messages.h"
#include "player_assets/papi_crew.h"
#include "tests/frontend/tactical_fixture.h"
#include "vxflight/shell/msgtree.h"

namespace {

using fetest::Tactical;

using fetest::next_pass;
using fetest::passes;

// --- the crew page's tables ----------------------------------------------------------------

TEST(CrewTables, LayoutsAreCentredAndPaged)
{
    // Categories count from 1 but both tables are indexed from 0, hence the minus one on the
    // lookups. The slot ranges join without gaps: each first_slot is the one before it plus that
    // row's slots, as in 77 + 40 = 117 for categories 6 and 7, so changing one crew size moves the
    // categories after it.
    struct Row {
        int category, width, left, rows_per_page, slots, first_slot;
    };
    for (const Row& r : {Row{1, 545, 38, 9, 9, 0}, Row{2, 545, 38, 8, 8, 9}, Row{3, 445, 88, 20, 20, 17},
                         Row{4, 445, 88, 20, 20, 37}, Row{5, 445, 88, 20, 20, 57}, Row{6, 500, 60, 20, 40, 77},
                         Row{7, 545, 38, 10, 40, 117}, Row{8, 445, 88, 20, 40, 157}}) {
        CrewTableLayout& layout = crew_table_layouts[r.category - 1];
        EXPECT_EQ(crew_table_left(layout), r.left) << r.category;
        EXPECT_EQ(layout.table_left, r.left) << r.category;
        // The table is centred on x 310 and the halving drops the remainder: 545 / 2 is 272, which
        // gives 38, and 445 / 2 is 222, which gives 88.
        EXPECT_EQ(r.left, 310 - r.width / 2) << r.category;
        EXPECT_EQ(crew_table_right(layout), r.left + r.width) << r.category;
        EXPECT_EQ(layout.rows_per_page, r.rows_per_page) << r.category;
        EXPECT_EQ(layout.slots, r.slots) << r.category;
        EXPECT_EQ(crew_category_first_slot[r.category - 1], r.first_slot) << r.category;
        EXPECT_EQ(crew_category_of_slot(r.first_slot), r.category);
        // Testing both ends of a range catches an off-by-one at the borders: slot 116 must still
        // be category 6, and 117 is already category 7.
        EXPECT_EQ(crew_category_of_slot(r.first_slot + r.slots - 1), r.category);
    }
    // The last category covers 157 to 196, so 197 is the first slot past the tables. Zero means no
    // category, which is why a result must be checked before it is used as category - 1.
    EXPECT_EQ(crew_category_of_slot(197), 0) << "intruders are never listed";
    EXPECT_EQ(crew_category_of_slot(-1), 0);
}

TEST(CrewTables, ViewModesCycleAndCommanderPortraitNames)
{
    // Three steps must come back to the starting mode, so a new view mode has to be linked into
    // the cycle at both ends.
    EXPECT_EQ(crew_view_mode_next(CREW_VIEW_ASSIGNMENT), CREW_VIEW_LOCATION);
    EXPECT_EQ(crew_view_mode_next(CREW_VIEW_LOCATION), CREW_VIEW_INVENTORY);
    EXPECT_EQ(crew_view_mode_next(CREW_VIEW_INVENTORY), CREW_VIEW_ASSIGNMENT);
    struct Name {
        int sex, race;
        const char* file;
    };
    // Sex picks the first letter and race the name after the underscore. Races 0 and 13 lie just
    // outside the named range 1 to 12 and leave that part blank rather than reading past the
    // names.
    for (const Name& n : {Name{1, 1, "fcmdr_TERRAN.bmp"}, Name{0, 1, "mcmdr_TERRAN.bmp"},
                          Name{0, 12, "mcmdr_DROIDAN.bmp"}, Name{1, 3, "fcmdr_VESPERON.bmp"},
                          Name{0, 0, "mcmdr_.bmp"}, Name{1, 13, "fcmdr_.bmp"}})
        EXPECT_EQ(commander_portrait_name(n.sex, n.race), n.file) << n.sex << "," << n.race;
}

TEST_F(Tactical, OneLineHeadersStandOnTheSecondLine)
{
    // The page is drawn here without tactical_screen, so the test prepares the font and tab
    // pictures itself. TearDown frees the pictures and portraits but not the font, so the test
    // must delete that before it ends.
    create_screen_font(&tactical_font);
    roster_tab_pictures(1);
    crew_page_show(CREW_CATEGORY_OFFICERS);
    // Officers: header top 90, second line 104; the table from x 38.
    ASSERT_NE(text_on("TITLE", 104), nullptr);
    EXPECT_EQ(text_on("TITLE", 104)->x, 38);
    EXPECT_EQ(text_on("TITLE", 90), nullptr);
    EXPECT_NE(text_on("LIFE", 90), nullptr);
    EXPECT_NE(text_on("INTELLIGENCE", 104), nullptr);
    // The sum is the table's left edge plus the column widths through STATUS: 453. The recorder
    // counts 6 pixels a letter, so the six letters must start at 417 for right_text to find them.
    EXPECT_NE(right_text(38 + 120 + 55 + 55 + 80 + 50 + 55, 104), nullptr) << "STATUS ends at its right edge";
    EXPECT_EQ(right_text(38 + 120 + 55 + 55 + 80 + 50 + 55, 104)->text, "STATUS");
    EXPECT_NE(text_on(msg_lookup("TACTICAL_ASSIGNMENT"), 104), nullptr);
    // Two lines under the header across the table.
    int lines = 0;
    // Each matching line adds one, and both the x range 38 to 583 and the y must fit. A line drawn
    // twice would therefore raise the count and fail the test too.
    for (const auto& l : renderer.lines)
        lines += l.x1 == 38 && l.x2 == 38 + 545 && (l.y1 == 118 || l.y1 == 120);
    EXPECT_EQ(lines, 2);
    // The view mode's step button: the second line reads the mode's key.
    renderer.forget();
    // The mode is read when the page is drawn, so it is set before the call. The earlier texts had
    // to be forgotten first, or the old ASSIGNMENT label would still be found at y 104.
    crew_view_mode = CREW_VIEW_LOCATION;
    crew_page_show(CREW_CATEGORY_OFFICERS);
    EXPECT_NE(text_on(msg_lookup("TACTICAL_LOCATION"), 104), nullptr);
    EXPECT_EQ(text_on(msg_lookup("TACTICAL_ASSIGNMENT"), 104), nullptr);
    delete_screen_font(&tactical_font);
}

TEST_F(Tactical, FortyMarinesPageByTwenty)
{
    create_screen_font(&tactical_font);
    roster_tab_pictures(1);
    // Row numbers are told from other texts by their final dot and by ending at x 80, 20 pixels
    // into the marines' table. "1." therefore starts at 68 and "20." at 62.
    auto numbers = [&] {
        std::vector<std::string> out;
        for (const auto& t : renderer.texts)
            if (!t.text.empty() && t.text.back() == '.' && t.x == 60 + 20 - 6 * int(t.text.size())) out.push_back(t.text);
        return out;
    };
    crew_page_number = 0;
    crew_page_show(CREW_CATEGORY_MARINES);
    std::vector<std::string> first = numbers();
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(first.front(), "1.");
    EXPECT_EQ(first.back(), "20.");
    // Page 0: the down arrow is live (a hotspot), the up arrow is not.
    const int arrow_left = 60 - (16 + 5);
    // find_hotspot takes y before x, the reverse of click. The points lie two pixels inside the
    // arrows, which stand left of the table at x 39, the down arrow 20 pixels below the up arrow.
    EXPECT_NE(find_hotspot(69 + 62 + 2, arrow_left + 2, hotspot_layers, HOTSPOT_LAYERS, 0), nullptr);
    EXPECT_EQ(find_hotspot(69 + 42 + 2, arrow_left + 2, hotspot_layers, HOTSPOT_LAYERS, 0), nullptr);
    renderer.forget();
    // Pages count from 0, so page 1 skips 20 members and its first number is 1 * 20 + 1 = 21.
    crew_page_number = 1;
    crew_page_show(CREW_CATEGORY_MARINES);
    std::vector<std::string> second = numbers();
    ASSERT_EQ(second.size(), 20u);
    EXPECT_EQ(second.front(), "21.");
    EXPECT_EQ(second.back(), "40.");
    // The last page of a full category: the down arrow is drawn inactive.
    EXPECT_EQ(find_hotspot(69 + 62 + 2, arrow_left + 2, hotspot_layers, HOTSPOT_LAYERS, 0), nullptr);
    EXPECT_NE(find_hotspot(69 + 42 + 2, arrow_left + 2, hotspot_layers, HOTSPOT_LAYERS, 0), nullptr);
    delete_screen_font(&tactical_font);
}

TEST_F(Tactical, RowTextsByStateAndView)
{
    CrewMember* ce = slot(1);
    ce->SetHealth(80);
    ce->Assign(CREW_ON_STATION);
    // The second argument is a row within the category, not a crew slot. They agree here only
    // because the officers start at slot 0.
    std::vector<CrewCell> cells = crew_row_texts(CREW_CATEGORY_OFFICERS, 1);
    ASSERT_EQ(cells.size(), 7u);
    EXPECT_EQ(cells[1].text, "80%");
    EXPECT_EQ(cells[5].text, ce->StatusText());
    EXPECT_EQ(cells[6].text, papi_crew_duty_text(&assets, 1));
    // No assignment: "OFF DUTY" with a location, the duty text without one.
    ce->assignment = CREW_NO_ASSIGNMENT;
    // Both fields matter: with no assignment, the location alone decides between the duty text and
    // OFF DUTY, so the test changes it while the assignment stays empty.
    ce->location_id = -1;
    EXPECT_EQ(crew_row_texts(CREW_CATEGORY_OFFICERS, 1)[6].text, papi_crew_duty_text(&assets, 1));
    ce->location_id = CREW_AT_BRIDGE;
    EXPECT_EQ(crew_row_texts(CREW_CATEGORY_OFFICERS, 1)[6].text, "OFF DUTY");
    EXPECT_EQ(crew_row_texts(CREW_CATEGORY_OFFICERS, 1)[6].colour, TEXT_GREY);
    // A dead member: N/A without "%".
    CrewMember* se = slot(17);
    // Slot 17 is the first system engineer, so it is row 0 of that category and is numbered "1.".
    se->Kill();
    cells = crew_row_texts(CREW_CATEGORY_SYSTEM_ENGINEERS, 0);
    ASSERT_EQ(cells.size(), 7u);
    EXPECT_EQ(cells[0].text, "1.");
    for (int c : {1, 2, 3, 4}) EXPECT_EQ(cells[size_t(c)].text, "N/A") << c;
    // Marines add their type; the LOCATION view shows "N/A" without a place.
    crew_view_mode = CREW_VIEW_LOCATION;
    // crew_row_texts reads the global view mode, which changes only the last cell. For marines the
    // type is put in before it, so that cell moves from index 6 to 7.
    cells = crew_row_texts(CREW_CATEGORY_MARINES, 0);
    ASSERT_EQ(cells.size(), 8u);
    // Kind() is used directly as the index, so the blank entry at 0 must stay to keep kind 1 on
    // "EFM".
    static const char* const TYPES[8] = {"", "EFM", "MIM", "SFM", "AFM", "RFM", "ECM", "MCM"};
    EXPECT_EQ(cells[6].text, TYPES[slot(77)->Kind()]);
    EXPECT_EQ(cells[7].text, slot(77)->GetLocation() ? slot(77)->GetLocation()->Name() : "N/A");
    // Row 20 is on the second page, yet it is passed as it is: rows count through the whole
    // category, giving slot 77 + 20 = 97. The check below makes sure the two marines differ in
    // kind, so a page-relative row would be noticed.
    EXPECT_EQ(crew_row_texts(CREW_CATEGORY_MARINES, 20)[6].text, TYPES[slot(97)->Kind()]);
    EXPECT_NE(slot(77)->Kind(), slot(97)->Kind());
}

TEST_F(Tactical, NoAssignmentButtonForTheDeadOrPrisonersButInventoryForAll)
{
    create_screen_font(&tactical_font);
    roster_tab_pictures(1);
    slot(17)->Kill();
    // Finds a row's button from the layout: rows begin 42 pixels below the header top, and the
    // button stands 5 pixels right of the table. The extra 1 and 2 put the point inside it rather
    // than on its edge.
    auto button_at = [&](int category, int row) {
        CrewTableLayout& l = crew_table_layouts[category - 1];
        const int top = l.header_top + 42 + row * l.row_height;
        return find_hotspot(top + 1, crew_table_right(l) + 5 + 2, hotspot_layers, HOTSPOT_LAYERS, 0);
    };
    crew_page_show(CREW_CATEGORY_SYSTEM_ENGINEERS);
    EXPECT_EQ(button_at(3, 0), nullptr) << "dead";
    EXPECT_NE(button_at(3, 1), nullptr);
    crew_page_show(CREW_CATEGORY_PRISONERS);
    EXPECT_EQ(button_at(8, 0), nullptr);
    // Whether a row gets a button is settled while the page is shown, so the page must be shown
    // again after the mode changes before looking for one.
    crew_view_mode = CREW_VIEW_INVENTORY;
    crew_page_show(CREW_CATEGORY_PRISONERS);
    EXPECT_NE(button_at(8, 0), nullptr);
    crew_page_show(CREW_CATEGORY_SYSTEM_ENGINEERS);
    EXPECT_NE(button_at(3, 0), nullptr) << "the inventory of the dead";
    delete_screen_font(&tactical_font);
}

// --- the screen ---------------------------------------------------------------------------

TEST_F(Tactical, TheLaunchTabNeedsPilots)
{
    auto tab_at = [](int x) { return find_hotspot(440, x, hotspot_layers, HOTSPOT_LAYERS, 0); };
    tactical_register_tabs();
    ASSERT_NE(tab_at(130), nullptr);
    EXPECT_EQ(tab_at(130)->result, TACTICAL_PAGE_LAUNCH);
    EXPECT_EQ(tab_at(80)->result, TACTICAL_PAGE_CREW);
    EXPECT_EQ(tab_at(190)->result, TACTICAL_PAGE_LOADOUT);
    EXPECT_EQ(tab_at(250)->result, TACTICAL_PAGE_MEDIBAY);
    // Without this the launch tab registered above would still be found, and the check for its
    // absence would fail.
    clear_hotspots(1, true);
    // Index 1 is category 2, the pilots. The count comes from the ship class, not from the living
    // crew, so the tab depends on what the class can carry.
    ship.crew[1].count = 0;
    EXPECT_FALSE(tactical_has_launch_tab());
    tactical_register_tabs();
    EXPECT_EQ(tab_at(130), nullptr) << "clicking its place does nothing";
    EXPECT_NE(tab_at(80), nullptr);
}

TEST_F(Tactical, TheDestroyedComputerInSpaceStillLeavesByTheScreenMenu)
{
    // Either system alone is enough to close the computer. The integrities are restored on each
    // pass so that the second system is tested by itself.
    for (int system : {12, 3}) {
        for (auto& c : assets.ship_systems) c.integrity = 100;
        assets.ship_systems[system].integrity = 10;
        renderer.forget();
        // The hot key (screen menu row) leaves at once.
        EXPECT_EQ(tactical_screen(), SCREEN_FLIGHT) << system;
        EXPECT_NE(renderer.find_text("TACTICAL COMPUTER IS DESTROYED"), nullptr) << system;
        EXPECT_EQ(hotspot_layers[1], nullptr);
        EXPECT_EQ(return_screen, SCREEN_TACTICAL);
    }
    // Docked at a base the computer works: a click on the crew tab shows the page.
    assets.dock_location = "FLEETCOMHQ";
    // System 3 still has integrity 10 from the last pass of the loop, so it is the dock location
    // alone that brings the computer back.
    renderer.forget();
    // The press and release must be queued before tactical_screen is called, because that call
    // returns only when the screen is left.
    click(80, 440);
    EXPECT_EQ(tactical_screen(), SCREEN_FLIGHT);
    EXPECT_EQ(renderer.find_text("TACTICAL COMPUTER IS DESTROYED"), nullptr);
    EXPECT_NE(renderer.find_text("TITLE"), nullptr) << "the crew page ran";
    EXPECT_EQ(step_callback, nullptr);
}

TEST_F(Tactical, TheCrewPageKeepsItsViewModeAndFreesItsPictures)
{
    crew_view_mode = CREW_VIEW_INVENTORY;
    click(80, 440);
    EXPECT_EQ(tactical_screen(), SCREEN_FLIGHT);
    EXPECT_EQ(crew_view_mode, CREW_VIEW_INVENTORY);
    EXPECT_NE(renderer.find_text(msg_lookup("TACTICAL_INVENTORY")), nullptr);
    // rfind with position 0 tests for a prefix. Textures still live on leaving must not be tab
    // pictures or portraits, while the shared pictures loaded by the fixture may stay.
    for (const auto& [id, t] : renderer.live)
        EXPECT_TRUE(t.name.rfind("ros", 0) != 0 && t.name.rfind("officer_", 0) != 0 && t.name.rfind("pilot_", 0) != 0)
            << t.name << " is still loaded";
    EXPECT_EQ(tactical_font, -1);
}

// --- the assignment choices ---------------------------------------------------------------

TEST_F(Tactical, AssignmentCyclesByCategoryCraftHoldersAndCondition)
{
    constexpr int NONE = CREW_NO_ASSIGNMENT;
    // Setups look up slot() when they run, not when the table is built, because reset_ship creates
    // the crew anew before each case.
    struct Case {
        const char* what;
        int slot;
        std::function<void()> setup;
        std::vector<int> codes;
    };
    // Read a changed case against the plain one for the same slot. Fighter 2 DESTROYED drops 746
    // and 762, its pilot and copilot codes, but another pilot holding 745 drops only 745 and
    // leaves copilot code 761.
    const std::vector<Case> cases = {
        {"an officer", 1, [] {}, {744, 841, 842, 860, 861, 883, NONE}},
        {"the commander flies, never as copilot", 0, [] {}, {744, 745, 746, 841, 842, 860, 861, 883, NONE}},
        {"a pilot, fighters READY", 9, [] {},
         {744, 745, 746, 761, 762, 841, 842, 860, 861, 883, NONE}},
        {"a pilot, fighter 2 DESTROYED", 9, [this] { assets.fighters[1].state = CRAFT_DESTROYED; },
         {744, 745, 761, 841, 842, 860, 861, 883, NONE}},
        {"a pilot, fighter 2 DEPLOYED", 9, [this] { assets.fighters[1].state = CRAFT_DEPLOYED; },
         {744, 745, 761, 841, 842, 860, 861, 883, NONE}},
        {"a pilot, fighter 1 flown by the other pilot", 9, [this] { slot(10)->assignment = 745; },
         {744, 746, 761, 762, 841, 842, 860, 861, 883, NONE}},
        {"a pilot aboard launched fighter 1", 9,
         [this] {
             // Fighter 1 is out, and the pilot is both assigned to it and located in it. The list
             // then shrinks to the current code, so nobody can be reassigned off a craft in
             // flight.
             assets.fighters[0].state = CRAFT_DEPLOYED;
             slot(9)->assignment = 745;
             slot(9)->location_id = CREW_AT_FIGHTER_1;
         },
         {745}},
        {"a flight engineer", 37, [] {}, {744, 793, 794, 841, 842, 860, 861, 883, NONE}},
        {"a third flight engineer", 37,
         [this] {
             // Code 793 takes two holders. With both places filled it is no longer offered to slot
             // 37, while the next case has one holder and still offers it.
             slot(38)->assignment = 793;
             slot(39)->assignment = 793;
         },
         {744, 794, 841, 842, 860, 861, 883, NONE}},
        {"a second flight engineer", 37, [this] { slot(38)->assignment = 793; },
         {744, 793, 794, 841, 842, 860, 861, 883, NONE}},
        {"a marine", 77, [] {}, {744, 841, 842, 858, 860, 861, 879, 883, NONE}},
        {"a READY marine", 77, [this] { slot(77)->SetFlags(CREW_READY); },
         {744, 841, 842, 858, 860, 861, 883, NONE}},
        {"a marine in EVACUATE", 77, [this] { assets.ship_condition = SHIP_CONDITION_EVACUATE; },
         {841, 842, 861, 883, NONE}},
        {"a pilot in EVACUATE keeps PILOT and COPILOT", 9,
         [this] {
             // READYING does not rule a fighter out as DESTROYED or DEPLOYED does: 746 and 762
             // stay. EVACUATE itself removes 744 and 860.
             assets.ship_condition = SHIP_CONDITION_EVACUATE;
             assets.fighters[1].state = CRAFT_READYING;
         },
         {745, 746, 761, 762, 841, 842, 861, 883, NONE}},
        {"a member aboard deployed shuttle 1", 77,
         [this] {
             assets.shuttles[0].state = CRAFT_DEPLOYED;
             slot(77)->assignment = 842;
             slot(77)->location_id = CREW_AT_SHUTTLE_1;
         },
         {842}},
        {"the transporter room destroyed, shuttle 1 DESTROYED", 1,
         [this] {
             // Two causes are tested at once: the room's loss removes 841 and the shuttle's loss
             // removes 842. The other craft's code 883 is untouched, since its own state is still
             // READY.
             assets.ship_systems[6].integrity = 5;
             assets.shuttles[0].state = CRAFT_DESTROYED;
         },
         {744, 860, 861, 883, NONE}},
        {"other craft 1 carried by a deployed shuttle", 1,
         [this] {
             // other_craft holds an index, so 0 means other craft 1 is aboard and not that nothing
             // is carried; that is CRAFT_CARRIES_NONE. Both 842 and 883 go, as the carried craft
             // is away with its shuttle.
             assets.shuttles[0].state = CRAFT_DEPLOYED;
             assets.shuttles[0].other_craft = 0;
         },
         {744, 841, 860, 861, NONE}},
        {"a member on other craft 1 while its shuttle is out", 78,
         [this] {
             // The same flight as in the case before, but this member is aboard the carried craft.
             // Instead of losing 883, the member is held to it.
             assets.shuttles[0].state = CRAFT_DEPLOYED;
             assets.shuttles[0].other_craft = 0;
             slot(78)->assignment = 883;
             slot(78)->location_id = CREW_AT_OTHER_CRAFT_1;
         },
         {883}},
        {"away, escaped and extraction are locked", 157, [this] { slot(157)->assignment = 859; }, {859}},
    };
    for (const Case& c : cases) {
        // Reset comes before setup, since the cases change shared ship state and a destroyed
        // shuttle would otherwise carry over into the next one.
        reset_ship();
        c.setup();
        EXPECT_EQ(codes_of(c.slot), c.codes) << c.what;
    }
    reset_ship();
    // A repair code enters the cycle at 743: the first allowed is 744.
    EXPECT_EQ(next_assignment(17, 100, +1), 744);
    EXPECT_EQ(next_assignment(17, 742, +1), 744);
    EXPECT_EQ(next_assignment(17, NONE, +1), 744);
    // 899 lies above 883, the last allowed code, so the step up ends at none and does not wrap
    // round to 744.
    EXPECT_EQ(next_assignment(17, 899, +1), NONE);
    // Backwards: from none to the last allowed code, from a repair code to none.
    EXPECT_EQ(next_assignment(17, NONE, -1), 883);
    EXPECT_EQ(next_assignment(17, 100, -1), NONE);
    // None sits between the two ends of the cycle: back from the first allowed code gives none,
    // and one more step back gives 883.
    EXPECT_EQ(next_assignment(17, 744, -1), NONE);
}

TEST_F(Tactical, TheChoicesShowEachCodesOwnText)
{
    const std::vector<AssignmentChoice> list = assignment_choices(37);
    ASSERT_FALSE(list.empty());
    // The location is set before the choices are built again, because a member with no assignment
    // reads OFF DUTY in the crew rows only when a place is known.
    slot(37)->location_id = CREW_AT_FLIGHT_DECK;
    for (const AssignmentChoice& c : assignment_choices(37)) {
        if (c.code == CREW_NO_ASSIGNMENT) {
            EXPECT_EQ(c.text, "OFF DUTY");
            continue;
        }
        EXPECT_EQ(c.text, papi_crew_code_duty_text(&assets, 37, c.code)) << c.code;
    }
    // The std::string makes this compare the letters and not two pointers.
    EXPECT_EQ(std::string(papi_crew_code_duty_text(&assets, 37, CREW_ON_STATION)), msg_lookup("PAPI_ONSTATION"));
}

// Opening the list and leaving it without a choice changes nothing; a
// choice assigns that code only, in EVACUATE on temporary duty.
TEST_F(Tactical, BrowsingTheListActsOnNoOne)
{
    create_screen_font(&tactical_font);
    roster_tab_pictures(1);
    assets.ship_condition = SHIP_CONDITION_EVACUATE;
    CrewMember* se = slot(17);
    se->Assign(CREW_MEDIBAY);
    assets.ship_condition = SHIP_CONDITION_EVACUATE;
    // These values are taken after the MEDIBAY assignment and before the page is shown, so any
    // later difference comes from the page or the list.
    const int code = se->GetAssignment(), flags = se->GetFlags();
    ShipLocation* destination = se->GetDestination();
    const int destination_id = se->GetDestinationId();
    const int messages = assets.messages.Count();
    crew_page_show(CREW_CATEGORY_SYSTEM_ENGINEERS);
    CrewTableLayout& l = crew_table_layouts[2];
    // Index 2 is category 3, and row 0 is slot 17, the member whose state was just saved.
    const int top = l.header_top + 42, x = crew_table_right(l) + 5 + 2;
    Hotspot* button = find_hotspot(top + 1, x, hotspot_layers, HOTSPOT_LAYERS, 0);
    ASSERT_NE(button, nullptr);
    // Pressed: the list opens after the button is let go; the pointer leaves it.
    screen_mouse_buttons = 1;
    input.mouse = {x, top + 1, 0};
    input.script = {{x, top + 1, 0}, {x, top + 1, 0}, {0, 470, 0}, {0, 470, 0}};
    // The callback gets a copy with the press event filled in, so the registered hotspot keeps its
    // own event value.
    Hotspot copy = *button;
    copy.event = 1;
    renderer.forget();
    button->callback(copy);
    // This proves that the list really opened. Without it the unchanged values below would also
    // pass if the callback had returned at once.
    EXPECT_NE(renderer.find_text(msg_lookup("PAPI_DETENTION")), nullptr) << "the list showed its choices";
    EXPECT_EQ(se->GetAssignment(), code);
    EXPECT_EQ(se->GetFlags(), flags);
    EXPECT_EQ(se->GetDestination(), destination);
    EXPECT_EQ(se->GetDestinationId(), destination_id);
    EXPECT_EQ(assets.messages.Count(), messages);
    // A choice: DETENTION (861) is assigned, and in EVACUATE marks the member.
    const std::vector<AssignmentChoice> list = assignment_choices(17);
    ASSERT_FALSE(list.empty());
    // The choice is made directly, without the mouse. The ship is still in EVACUATE, which the
    // temporary duty check below depends on.
    assignment_take(17, 861);
    EXPECT_EQ(se->GetAssignment(), 861);
    EXPECT_TRUE(se->GetFlags() & CREW_TEMPORARY_DUTY);
    delete_screen_font(&tactical_font);
}

}  // namespace
