// The Tactical launch-control page: the mission steps, the lost and the
// unavailable craft, the flight engineers readying a fighter, the pilot
// seats, the kind chooser and craft arrows, the state names, the average
// condition without listed systems, a class without carried craft, and the
// page run with injected clicks.
#include <functional>
#include <string>
#include <vector>

#include "frontend/launch_control.h"
#include "player_assets/craftrecords.h"
#include "tests/frontend/tactical_fixture.h"
#include "vxflight/shell/msgtree.h"

namespace {

using fetest::passes;

// The values of selected_kind, where 0 means no kind at all. launch_choose_kind takes a position
// counted from 0 instead, so position 1 selects KIND_SHUTTLES.
constexpr int KIND_FIGHTERS = 1, KIND_SHUTTLES = 2, KIND_OTHER_CRAFT = 3;

// Builds on the Tactical fixture by loading the page's pictures and selecting the first fighter,
// so a test can call flight_status_draw directly and then inspect the recorded texts and the
// hotspot layers. Layer 2 holds the page's buttons, layer 3 the rows of the pilots' table.
class LaunchControl : public fetest::Tactical {
protected:
    void SetUp() override
    {
        // The base comes first because the lines below write into its renderer and its assets.
        Tactical::SetUp();
        renderer.files["lamenu0.bmp"] = {100, 69};
        renderer.files["lamenu1.bmp"] = {100, 69};
        // Registers a size for two pictures of each of the 16 craft buttons, from crabut010.bmp
        // and crabut011.bmp up to crabut161.bmp. The number is padded to two digits and the last
        // digit is the picture's variant. This has to precede craft_buttons_load.
        for (int i = 1; i <= 16; ++i)
            for (int s = 0; s < 2; ++s)
                renderer.files["crabut" + std::string(i < 10 ? "0" : "") + std::to_string(i) + std::to_string(s) +
                               ".bmp"] = {40, 20};
        for (int i = 0; i < 2; ++i) load_bitmap(i ? "lamenu1.bmp" : "lamenu0.bmp", &launch_kind_pictures[i]);
        craft_buttons_load(1);
        // Gives each fighter the same known start, loadout 0 and automatic arming, which the tests
        // later read as "STRIKE" and the auto-arm text.
        for (FighterRecord& f : assets.fighters) {
            f.loadout_type = 0;
            f.mode[1] = CRAFT_AUTO;
        }
        selected_kind = KIND_FIGHTERS;
        selected_craft = 0;
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the pictures go first, while the base fixture is still
        // standing.
        craft_buttons_load(0);
        for (BitmapHandle& h : launch_kind_pictures) free_bitmap(&h);
        Tactical::TearDown();
    }
    // The hotspot under a point of layer 2 or 3, null for none.
    const Hotspot* at(int x, int y) const { return find_hotspot(y, x, hotspot_layers, HOTSPOT_LAYERS, 0); }
    // Counts the hotspots of one layer that can be hit; passive ones are left out.
    int hotspots_in(int layer) const
    {
        int n = 0;
        for (const Hotspot* h = hotspot_layers[layer]; h; h = h->next) n += !(h->flags & HOTSPOT_PASSIVE);
        return n;
    }
    bool shown(const char* key) const { return renderer.find_text(msg_lookup(key)) != nullptr; }
    // The text drawn right-aligned on x at the row's top.
    std::string value_at(int x, int y) const
    {
        // A character is 6 pixels wide in the recording font, so "READY" ending on x 240 starts at
        // 210. If several texts match, the last one drawn wins; without a match the answer is
        // empty, which tests use to show that a line is absent.
        std::string found;
        for (const auto& t : renderer.texts)
            if (t.y == y && t.x + 6 * int(t.text.size()) == x) found = t.text;
        return found;
    }
};

TEST(LaunchControlRules, MissionStepsWrapByKind)
{
    // Fighters have missions 0 to 9, shuttles 0 to 8 and the other craft 0 to 3, so each kind
    // wraps at its own end: one step down from 0 gives 9, 8 or 3.
    struct Case {
        int kind, mission, step, next;
    };
    for (const Case& c : {Case{KIND_FIGHTERS, 0, -1, 9}, Case{KIND_FIGHTERS, 9, +1, 0}, Case{KIND_FIGHTERS, 4, +1, 5},
                          Case{KIND_FIGHTERS, 5, -1, 4}, Case{KIND_SHUTTLES, 0, -1, 8}, Case{KIND_SHUTTLES, 8, +1, 0},
                          Case{KIND_OTHER_CRAFT, 0, -1, 3}, Case{KIND_OTHER_CRAFT, 3, +1, 0},
                          // A fighter without a loadout type starts from either end.
                          Case{KIND_FIGHTERS, CRAFT_LOADOUT_NONE, +1, 0},
                          Case{KIND_FIGHTERS, CRAFT_LOADOUT_NONE, -1, 9}})
        EXPECT_EQ(launch_mission_step(c.kind, c.mission, c.step), c.next)
            << c.kind << ": " << c.mission << " " << c.step;
}

TEST(LaunchControlRules, StateNamesAndTheAverageWithoutSystems)
{
    // The position in this table is the state's number, so the order matters. States 3 and 13
    // share the text "DESTROYED".
    const char* const names[14] = {"NOT SCHEDULED", "OPERATIONAL", "DAMAGED",     "DESTROYED", "UNDER REPAIR",
                                   "SUSPENDED",     "READY",       "READYING",    "ENGINEERING", "OFFLINE",
                                   "DEPLOYED",      "AUTO",        "MANUAL",      "DESTROYED"};
    for (int s = 0; s < 14; ++s) EXPECT_STREQ(craft_state_text(s), names[s]) << s;
    // The arguments are the sum and the number of systems. A count of 0 must answer 0 and not
    // divide.
    EXPECT_EQ(launch_average_condition(0, 0), 0);
    EXPECT_EQ(launch_average_condition(190, 2), 95);
    // The seat numbers run from 745 to 776, two seats for each of 16 fighters; 744, just below the
    // range, gives an empty text. The std::string on one side makes the comparison one of
    // characters, not of pointers.
    EXPECT_EQ(launch_seat_text(745), std::string("FC1 PILOT"));
    EXPECT_EQ(launch_seat_text(776), std::string("FC16 COPILOT"));
    EXPECT_EQ(launch_seat_text(744), std::string(""));
}

TEST_F(LaunchControl, LostCraft)
{
    // The ejected state counts as lost for a fighter but not for a shuttle, and kind 0 is not lost
    // whatever the state says.
    struct Case {
        int kind, state;
        bool lost;
    };
    for (const Case& c : {Case{KIND_FIGHTERS, CRAFT_DESTROYED, true}, Case{KIND_FIGHTERS, CRAFT_DESTROYED_EJECTED, true},
                          Case{KIND_FIGHTERS, CRAFT_READY, false}, Case{KIND_SHUTTLES, CRAFT_DESTROYED, true},
                          Case{KIND_SHUTTLES, CRAFT_DESTROYED_EJECTED, false}, Case{KIND_OTHER_CRAFT, CRAFT_DESTROYED, true},
                          Case{CRAFT_KIND_UNIT, CRAFT_DESTROYED, true}, Case{0, CRAFT_DESTROYED, false}}) {
        // All four kinds of craft get the same state, so the answer can differ only through the
        // kind passed in.
        assets.fighters[0].state = assets.shuttles[0].state = assets.other_craft[0].state = assets.units[0].state =
            int16_t(c.state);
        EXPECT_EQ(craft_is_lost(c.kind, 0), c.lost) << c.kind << " " << c.state;
    }
    // A lost fighter shows its destroyed line and the selector only.
    for (int16_t state : {CRAFT_DESTROYED, CRAFT_DESTROYED_EJECTED}) {
        assets.fighters[0].state = state;
        // Without this the second round could find texts left from the first.
        renderer.forget();
        flight_status_draw();
        EXPECT_TRUE(shown("TACTICAL_FLIGHTSTATUS")) << state;
        EXPECT_EQ(value_at(240, 50), msg_lookup("TACTICAL_DESTROYED")) << state;
        EXPECT_EQ(renderer.find_text(msg_lookup("TACTICAL_DESTROYED"))->colour, TEXT_RED);
        EXPECT_FALSE(shown("TACTICAL_CREWSTAT8")) << state;
        EXPECT_FALSE(shown("TACTICAL_OPERATIONAVG")) << state;
        // The count is 3 in both rounds, so a redraw has to replace the page's hotspots and not
        // add to them.
        EXPECT_EQ(hotspots_in(2), 3) << "the kind chooser and the two craft arrows";
    }
}

TEST_F(LaunchControl, AFighterOfTheBayWithItsSystemsAndControls)
{
    // The charge and one system are moved off 100 so that their lines can be told from the others.
    assets.fighters[0].charge = 80;
    assets.fighters[0].systems[2].integrity = 50;
    flight_status_draw();
    EXPECT_EQ(value_at(240, 50), "READY");
    EXPECT_EQ(value_at(240, 78), "STRIKE");
    EXPECT_EQ(value_at(240, 92), msg_lookup("TACTICAL_AUTOARMON"));
    // Sixteen systems from y 145; the average and the charge below them.
    EXPECT_EQ(value_at(240, 145), "100%");
    // Lines are 14 pixels apart, so system 2 stands two lines below the first.
    EXPECT_EQ(value_at(240, 145 + 28), "50%");
    // Fifteen systems at 100 and one at 50 make 1550, and 1550 / 16 is cut down to 96. Both
    // closing lines sit at 155 plus 14 for each listed system, the charge one line further down.
    EXPECT_EQ(value_at(240, 155 + 14 * 16), "96%");
    EXPECT_EQ(value_at(240, 155 + 14 * 17), "80%");
    // Step buttons beside the engineers, the mission and the arming; pick
    // buttons beside both seats.
    for (int y : {64, 78, 92, 106, 120}) EXPECT_NE(at(250, y + 4), nullptr) << y;
    // The second button column is at x 263. The y values are the row's top plus 4, to land inside
    // the button.
    EXPECT_NE(at(263, 68), nullptr) << "the engineers' step-down button";
    EXPECT_EQ(at(263, 96), nullptr) << "the arming has one button";
    // The pilots' table: two pilots, their rows on layer 3.
    EXPECT_TRUE(shown("TACTICAL_COMBATPILOTS"));
    // The pilots' rows are 17 pixels apart, so 139 would be the third row.
    EXPECT_NE(at(400, 105), nullptr);
    EXPECT_NE(at(400, 122), nullptr);
    EXPECT_EQ(at(400, 139), nullptr) << "only the filled pilots";
}

TEST_F(LaunchControl, AnUnavailableCraftHasNoButtonsButTakesAPilot)
{
    assets.fighters[0].state = CRAFT_DEPLOYED;
    flight_status_draw();
    EXPECT_EQ(value_at(240, 50), "DEPLOYED");
    EXPECT_TRUE(shown("TACTICAL_CREWSTAT8"));
    EXPECT_TRUE(shown("TACTICAL_OPERATIONAVG"));
    for (int y : {64, 78, 92, 106, 120}) EXPECT_EQ(at(250, y + 4), nullptr) << y;
    EXPECT_NE(at(400, 105), nullptr) << "the pilots' rows stay";
    // A deployed fighter still accepts a pilot. Pilot 0 of the table is crew slot 9, and pilot n
    // is slot 9 + n.
    EXPECT_TRUE(launch_seat_pilot(0, 0));
    EXPECT_EQ(slot(9)->GetAssignment(), CREW_PILOT_FC1);
}

TEST_F(LaunchControl, ReadyingByTheFlightEngineers)
{
    // A craft takes at most two flight engineers. One assigned to craft n carries the number 793 +
    // n, so 793 stands for the first fighter and 794 for the second.
    struct Case {
        const char* what;
        // The change is kept as a function because it must run after reset_ship, which would
        // otherwise undo it.
        std::function<void()> setup;
        int step;
        int readying;
        int16_t state;
    };
    const std::vector<Case> cases = {
        {"one more", [] {}, +1, 1, CRAFT_READY},
        {"two already", [this] { slot(38)->assignment = 793, slot(39)->assignment = 793; }, +1, 2, CRAFT_READY},
        {"nobody on station",
         [this] {
             for (int s = 37; s < 57; ++s)
                 if (slot(s)) slot(s)->assignment = CREW_TRANSPORTER;
         },
         +1, 0, CRAFT_READY},
        {"an OFFLINE fighter starts READYING", [this] { assets.fighters[0].state = CRAFT_OFFLINE; }, +1, 1,
         CRAFT_READYING},
        {"one back on station", [this] { slot(38)->assignment = 793, slot(39)->assignment = 793; }, -1, 1, CRAFT_READY},
        {"none to send back", [] {}, -1, 0, CRAFT_READY},
    };
    for (const Case& c : cases) {
        // The cases alter crew slots and the fighter's state, so each one starts from a fresh
        // ship.
        reset_ship();
        c.setup();
        launch_change_readying(0, c.step);
        EXPECT_EQ(launch_readying_count(0), c.readying) << c.what;
        EXPECT_EQ(assets.fighters[0].state, c.state) << c.what;
        if (c.state == CRAFT_READYING) {
            // Starting to ready an OFFLINE fighter also sets its work counter to 30; a READY
            // fighter keeps its state when an engineer joins.
            EXPECT_EQ(assets.fighters[0].readying_work, 30) << c.what;
        }
    }
    // On station first, before the off-duty ones.
    reset_ship();
    // Slot 37 comes earlier in the crew list but is off duty, so a plain first-match search would
    // take the wrong engineer.
    slot(40)->assignment = CREW_ON_STATION;
    launch_change_readying(1, +1);
    EXPECT_EQ(slot(40)->GetAssignment(), 794);
    EXPECT_EQ(slot(37)->GetAssignment(), CREW_NO_ASSIGNMENT);
    // Only the engineer now busy with the second fighter is missing from the count; those without
    // an assignment, such as slot 37, are still included.
    EXPECT_EQ(launch_engineers_on_station(), papi_count_flight_engineers(&assets) - 1);
}

TEST_F(LaunchControl, SeatingPilots)
{
    // The assignment is what the pilot's slot must hold afterwards. A refusal leaves it as it was:
    // the busy pilot keeps CREW_TRANSPORTER.
    struct Case {
        const char* what;
        std::function<void()> setup;
        int pilot;
        bool seated;
        int assignment;
    };
    // The pilot seat is filled first and the copilot seat second. For the case with both taken,
    // slots 0 and 10 occupy them, so pilot 0 in slot 9 is free himself and is refused only for
    // want of a seat.
    const std::vector<Case> cases = {
        {"an empty fighter: the pilot seat", [] {}, 0, true, CREW_PILOT_FC1},
        {"a pilot aboard: the copilot seat", [this] { slot(10)->assignment = CREW_PILOT_FC1; }, 0, true,
         CREW_COPILOT_FC1},
        {"both seats taken",
         [this] { slot(0)->assignment = CREW_PILOT_FC1, slot(10)->assignment = CREW_COPILOT_FC1; }, 0, false,
         CREW_NO_ASSIGNMENT},
        {"a busy pilot", [this] { slot(9)->assignment = CREW_TRANSPORTER; }, 0, false, CREW_TRANSPORTER},
        {"a dead pilot", [this] { slot(9)->Kill(); }, 0, false, CREW_NO_ASSIGNMENT},
        {"an empty post of the table", [] {}, 3, false, CREW_NO_ASSIGNMENT},
        {"a vacated pilot", [this] { slot(10)->Vacate(); }, 1, false, CREW_NO_ASSIGNMENT},
    };
    for (const Case& c : cases) {
        reset_ship();
        c.setup();
        EXPECT_EQ(launch_seat_pilot(0, c.pilot), c.seated) << c.what;
        // A post without a pilot still has a slot object, so the next line can read its
        // assignment.
        ASSERT_NE(slot(9 + c.pilot), nullptr) << c.what;
        EXPECT_EQ(slot(9 + c.pilot)->GetAssignment(), c.assignment) << c.what;
    }
    // Unseating: the commander from his slot, a pilot from his.
    reset_ship();
    slot(0)->assignment = CREW_PILOT_FC1;
    slot(10)->assignment = CREW_COPILOT_FC1;
    // The flag picks the seat: false empties the pilot's, true the copilot's. Whoever sits there
    // is released, a commander from slot 0 as well as a pilot.
    launch_unseat(0, false);
    EXPECT_EQ(slot(0)->GetAssignment(), CREW_NO_ASSIGNMENT);
    launch_unseat(0, true);
    EXPECT_EQ(slot(10)->GetAssignment(), CREW_NO_ASSIGNMENT);
}

TEST_F(LaunchControl, KindsAndCraftArrows)
{
    // Leaves fighters and shuttles only, so that position 2 of the chooser has nothing to offer.
    ship.other_craft_classes.clear();
    EXPECT_EQ(launch_first_kind(), KIND_FIGHTERS);
    EXPECT_FALSE(launch_choose_kind(0)) << "the current kind";
    EXPECT_FALSE(launch_choose_kind(2)) << "no other craft";
    EXPECT_FALSE(launch_choose_kind(5)) << "beyond the three kinds";
    EXPECT_EQ(selected_kind, KIND_FIGHTERS);
    // Two fighters: the arrows wrap both ways.
    launch_step_craft(-1);
    // One step down from craft 0 wraps to the last of two, and the step up wraps back to 0.
    EXPECT_EQ(selected_craft, 1);
    launch_step_craft(+1);
    EXPECT_EQ(selected_craft, 0);
    ASSERT_TRUE(launch_choose_kind(1));
    EXPECT_EQ(selected_kind, KIND_SHUTTLES);
    EXPECT_EQ(selected_craft, 0);
    launch_step_craft(+1);
    // With a single craft the step wraps onto the same one.
    EXPECT_EQ(selected_craft, 0) << "one shuttle";
    // A shuttle: crew aboard in place of the fighter's lines.
    renderer.forget();
    flight_status_draw();
    EXPECT_TRUE(shown("TACTICAL_TOTALCREW"));
    EXPECT_FALSE(shown("TACTICAL_AUTOARM"));
    EXPECT_FALSE(shown("TACTICAL_COMBATPILOTS"));
    // The pilots' table belongs to fighters, so its layer has to be empty for a shuttle.
    EXPECT_EQ(hotspot_layers[3], nullptr);
}

TEST_F(LaunchControl, NoListedSystemsAverageZero)
{
    // Excludes all sixteen systems of the craft class, which leaves nothing to average.
    for (int n = 0; n < 16; ++n) craft.system_exclusions.push_back(n);
    flight_status_draw();
    // With no system lines the closing lines move up to 155 + 14 * 0 and 155 + 14 * 1, hence the
    // charge at 169.
    EXPECT_EQ(value_at(240, 155), "0%") << "the average of no system";
    EXPECT_EQ(value_at(240, 145), "") << "no system line";
    EXPECT_EQ(value_at(240, 169), std::to_string(assets.fighters[0].charge) + "%") << "the reactor charge";
}

TEST_F(LaunchControl, AClassWithoutCraftShowsTheChooserAlone)
{
    ship.fighter_classes.clear();
    ship.shuttle_classes.clear();
    ship.other_craft_classes.clear();
    ASSERT_EQ(launch_first_kind(), 0);
    // SetUp selected the fighters, which this class no longer has, so the selection is set to what
    // launch_first_kind answers.
    selected_kind = 0;
    flight_status_draw();
    // The kind chooser stays alone on the layer; the two craft arrows are gone too.
    EXPECT_EQ(hotspots_in(2), 1);
    EXPECT_FALSE(shown("TACTICAL_FLIGHTSTATUS"));
    EXPECT_FALSE(launch_choose_kind(0));
}

TEST_F(LaunchControl, ThePageRunWithClicks)
{
    // The mission up once, the arming toggled, the pilot seat emptied and
    // the second pilot picked from his row (y 117), all on fighter 1.
    craft_buttons_load(0);
    // The page loads its own pictures, so the fixture's copies are released first; otherwise they
    // would still be live at the check below that nothing is left loaded.
    for (BitmapHandle& h : launch_kind_pictures) free_bitmap(&h);
    slot(9)->assignment = CREW_PILOT_FC1;
    // The three clicks at x 250 hit the rows at 78, 92 and 106, each 4 pixels below the top: the
    // mission, the arming and the pilot seat.
    click(250, 82);
    click(250, 96);
    click(250, 110);
    // A pass with no button pressed, so that the pilot is hovered before he is clicked.
    passes.push_back({400, 121, 0});
    click(400, 121);
    EXPECT_EQ(launch_page(), SCREEN_FLIGHT);
    EXPECT_EQ(assets.fighters[0].loadout_type, 1);
    EXPECT_EQ(assets.fighters[0].mode[1], CRAFT_MANUAL);
    EXPECT_EQ(slot(9)->GetAssignment(), CREW_NO_ASSIGNMENT);
    // He gets the pilot seat only because the click at y 110 emptied it first; with slot 9 still
    // aboard he would have become the copilot.
    EXPECT_EQ(slot(10)->GetAssignment(), CREW_PILOT_FC1);
    EXPECT_NE(renderer.find_text("FC1 PILOT"), nullptr) << "the hovered pilot's seat";
    EXPECT_NE(renderer.find_text("NIGHTWING"), nullptr);
    // Everything the page loaded is freed.
    for (const auto& [id, t] : renderer.live)
        EXPECT_TRUE(t.name.rfind("lamenu", 0) != 0 && t.name.rfind("pilot_", 0) != 0) << t.name << " is still loaded";
}

}  // namespace
