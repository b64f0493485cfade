// The officers' duty passes on the demo ship: the report forms, the
// officers' places, the craft, supply, device and launch-lock reports, the
// repair-target order and the rosters of the engineers and medics.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/bytes.h"
#include "host/win/crand.h"
#include "player_assets/assetclass.h"
#include "player_assets/compartment.h"
#include "player_assets/crew_workers.h"
#include "player_assets/crewmember.h"
#include "player_assets/messages.h"
#include "player_assets/papi.h"
#include "player_assets/papi_cargo.h"
#include "player_assets/papi_craft.h"
#include "player_assets/papi_crew.h"
#include "player_assets/papi_damage.h"
#include "player_assets/papi_duty.h"
#include "player_assets/papi_image.h"
#include "player_assets/papi_tick.h"
#include "tests/player_assets/asset_fixture.h"

namespace {

using Said = std::vector<std::pair<int, int>>;

// Runs the duty passes by hand on the demo ship. The tick hook, tick phase and start of the
// fatigue checks are globals that outlive the ship object, so they are reset around each test.
class DutyPasses : public asset_fixture::DemoGame {
protected:
    void SetUp() override
    {
        DemoGame::SetUp();
        papi_tick_hook = nullptr;
        papi_tick_phase = 0;
        papi_fatigue_check_start = -1;
        // A pending event silences its report. Clearing the events lets the first pass of a test
        // report what it finds.
        p->events.Clear();
    }
    void TearDown() override
    {
        // Put back here as well, so that tests using other fixtures do not inherit a half-finished
        // tick or an old start of the fatigue checks.
        papi_tick_phase = 0;
        papi_fatigue_check_start = -1;
        DemoGame::TearDown();
    }
    // The demo ship with every engineer and medic post filled.
    void start_full_crew()
    {
        // The crew sizes are changed in the text the ship is built from, and the ship is then
        // started again. Pointers to crew members taken before this call belong to the earlier
        // ship and must be fetched again.
        std::string text = asset_fixture::demo_assets_text();
        for (auto [from, to] : {std::pair{"CREW { Syseng, 4, 4}", "CREW { Syseng, 20, 20}"},
                                std::pair{"CREW { Medic, 2, 2}", "CREW { Medic, 20, 20}"}}) {
            const size_t at = text.find(from);
            // Fails the test if the demo text no longer holds the entry. An ASSERT leaves this
            // helper but not the calling test.
            ASSERT_NE(at, std::string::npos) << from;
            text.replace(at, std::string(from).size(), to);
        }
        DemoShip::start(text);
        // Starting the ship sets the global papi anew, and p has to follow it before it is used
        // again.
        p = papi;
        drain();
        p->events.Clear();
    }
    // Uses EXPECT because gtest's fatal ASSERT can be used only in functions that return void.
    CrewMember* slot(int s)
    {
        CrewMember* m = papi_crew_slot(p, s);
        EXPECT_NE(m, nullptr) << "slot " << s;
        return m;
    }
    // A member with a code, standing at a location, at full life and rest.
    CrewMember* put(int s, int code, int location)
    {
        CrewMember* m = slot(s);
        m->Assign(code);
        m->PlaceAt(papi_ship_location(p, location));
        m->SetHealth(100);
        m->SetFatigue(0);
        return m;
    }
    // One round of duty passes and the messages it produced. The queue is empty afterwards, so the
    // next call returns new messages alone.
    Said pass()
    {
        papi_duty_passes(p);
        return drain();
    }
    static int count(const Said& said, int speaker, int n) { return int(std::count(said.begin(), said.end(), std::pair{speaker, n})); }
    // Tells whether the event behind a report still stands, which is separate from whether the
    // message was spoken in this pass.
    bool pending(int n) { return papi_find_event(p, n, 0, 0); }
};

// --- the report forms and the officers' places -----------------------------------------------

TEST_F(DutyPasses, TheSwitchFormReportsTheNewStateOnceAndClearsTheOldOnePassLater)
{
    // The officer in slot 2 is followed over four passes: 163 is spoken, then nothing, then 164
    // after the change of duty, then nothing again.
    put(2, CREW_NO_ASSIGNMENT, CREW_AT_OFFICERS_QTRS);
    EXPECT_EQ(count(pass(), 2, 163), 1) << "off duty";
    EXPECT_EQ(count(pass(), 2, 163), 0) << "once";
    put(2, CREW_ON_STATION, CREW_AT_BRIDGE);
    EXPECT_EQ(count(pass(), 2, 164), 1);
    EXPECT_TRUE(pending(163)) << "the old state's report stands one pass longer";
    EXPECT_EQ(count(pass(), 2, 164), 0);
    // The pass that reported 164 left 163 standing; the pass after it removes 163. Code that reads
    // both events must expect them together for one pass.
    EXPECT_FALSE(pending(163));
    EXPECT_TRUE(pending(164));
}

TEST_F(DutyPasses, AnOfficerElsewhereDoesNothingAndOneAwayFromHisStationOnlyWhatHoldsOnStation)
{
    // Elsewhere: the chief engineer in the medibay reports nothing.
    put(1, CREW_MEDIBAY, CREW_AT_MEDIBAY);
    const Said elsewhere = pass();
    // Looks at the speaker alone, so a message of any number from the chief engineer would fail
    // the check.
    EXPECT_EQ(std::count_if(elsewhere.begin(), elsewhere.end(), [](auto m) { return m.first == 1; }), 0);
    EXPECT_FALSE(pending(430));

    // ON STATION on the bridge: the medical officer makes no supply or
    // station reports, but the fatigue check still runs.
    CrewMember* medical = put(6, CREW_ON_STATION, CREW_AT_BRIDGE);
    // With the highest rating and an empty stock of kind 26, a low skill or a full store cannot
    // explain the missing supply report. What is left is that the officer is away from the
    // medibay.
    medical->skill_rating = 100;
    p->items[26] = 0;
    // Gives the fatigue check someone to report: the member in slot 0 is tired.
    slot(0)->SetFatigue(40);
    papi_fatigue_check_start = -1;   // the first pass above made the run's first check
    const Said said = pass();
    EXPECT_EQ(count(said, 6, 324), 0);
    EXPECT_EQ(count(said, 6, 355), 0);
    EXPECT_EQ(count(said, 6, 353), 1) << "the first check comes at once";
    // Nothing at all for an officer that is not ACTIVE.
    slot(6)->Kill();
    // Removing the event and moving the clock on by 30 minutes makes a new fatigue report due. The
    // silence then comes from the officer's death.
    papi_remove_event(p, 353, 0, 0);
    p->game_minutes += 30;
    EXPECT_EQ(count(pass(), 6, 353), 0);
}

// --- the medical officer ---------------------------------------------------------------------

TEST_F(DutyPasses, TheMedicalOfficersSupplyBandsAndSystemReports)
{
    CrewMember* medical = put(6, CREW_ON_STATION, CREW_AT_MEDIBAY);
    // Rating 20: no supply reports, the cloning module still reported.
    medical->skill_rating = 20;
    // The shortage is real, but a rating of 20 is too low for supply reports. The system report
    // below does not depend on that rating.
    p->items[26] = 0;
    p->ship_systems[23].integrity = 10;
    Said said = pass();
    EXPECT_EQ(count(said, 6, 324), 0);
    EXPECT_EQ(count(said, 6, 331), 1);
    p->ship_systems[23].integrity = 100;
    said = pass();
    EXPECT_EQ(count(said, 6, 332), 1) << "back: the all-clear once";
    EXPECT_FALSE(pending(331));
    EXPECT_EQ(count(pass(), 6, 332), 0);

    medical->skill_rating = 90;
    // One row sets the stock of one item kind and lists the reports expected to be spoken and
    // those expected to be withdrawn.
    struct Case {
        int kind, held;
        std::vector<int> reported, cleared;
    };
    const Case cases[] = {
        {26, 0, {324}, {}},
        {26, 30, {322}, {323, 324}},
        {26, 100, {}, {322, 323, 324}},
        {25, 2, {326}, {327}},
        {38, 5, {328}, {329, 330}},
    };
    for (const Case& c : cases) {
        p->events.Clear();
        // The supply events are first made pending, so that a withdrawal can be seen. Those the
        // row expects to hear are then removed, because a standing event is not spoken again.
        for (int n : {322, 323, 324, 325, 326, 327, 328, 329, 330}) papi_add_event(p, n, 0, 0);
        for (int n : c.reported) papi_remove_event(p, n, 0, 0);
        // The three kinds get ample stock before the row's own value is written, so the kind under
        // test is the one that is short. The order matters: written later, these values would
        // overwrite it.
        p->items[25] = p->items[38] = 10;
        p->items[26] = 200;
        p->items[c.kind] = c.held;
        said = pass();
        for (int n : c.reported) {
            EXPECT_EQ(count(said, 6, n), 1) << c.kind << " at " << c.held;
            EXPECT_TRUE(pending(n));
        }
        // With 30 of kind 26, for example, 322 is spoken and 323 and 324 are withdrawn. At 100 the
        // three are withdrawn and nothing is spoken.
        for (int n : c.cleared) EXPECT_FALSE(pending(n)) << c.kind << " at " << c.held << ": " << n;
        // A row without expected reports has no first number to look for, so 0 stands in and the
        // index into an empty list is avoided.
        EXPECT_EQ(count(pass(), 6, c.reported.empty() ? 0 : c.reported[0]), 0) << "once";
    }

    // Life support: damaged main, destroyed auxiliary, and the summary.
    p->ship_systems[14].integrity = 60;
    p->ship_systems[5].integrity = 5;
    p->ship_systems[17].integrity = 80;
    said = pass();
    // One pass reports on the three systems together. System 14 at 60 counts as damaged but not
    // destroyed, so 337 must stay unspoken.
    for (int n : {336, 339, 340, 341}) EXPECT_EQ(count(said, 6, n), 1) << n;
    EXPECT_EQ(count(said, 6, 337), 0);
}

// The check runs at the first pass and then at 30-minute intervals counted from there, whatever
// the medical officer's rating; it is 10 here.
TEST_F(DutyPasses, TheFatigueCheckComesEveryThirtyMinutesFromTheFirst)
{
    put(6, CREW_ON_STATION, CREW_AT_MEDIBAY)->skill_rating = 10;
    const int32_t start = p->game_minutes;
    pass();
    EXPECT_EQ(papi_fatigue_check_start, start);
    slot(0)->SetFatigue(40);
    p->game_minutes = start + 29;
    EXPECT_EQ(count(pass(), 6, 353), 0);
    // Three intervals have passed in 95 minutes. One report is made and the start moves on by 90,
    // not 95, so the next check is due at minute 120.
    p->game_minutes = start + 95;
    EXPECT_EQ(count(pass(), 6, 353), 1);
    EXPECT_EQ(papi_fatigue_check_start, start + 90) << "in steps of 30";
    // A clock behind the start (another game) starts the checks again.
    p->game_minutes = start - 500;
    // The clock now reads earlier than the stored start. Measured from that start, the next check
    // would be hundreds of minutes away, so the pass takes the present minute as the new start.
    pass();
    EXPECT_EQ(papi_fatigue_check_start, start - 500);
}

// --- communications, tactical, combat ----------------------------------------------------------

TEST_F(DutyPasses, ADeployedFighterOutOfContactIsReportedOnceForAllAndClearedWhenNoneIs)
{
    put(3, CREW_ON_STATION, CREW_AT_BRIDGE);
    ASSERT_GE(asset_class_fighter_count(papi_asset_class(p)), 2);
    p->fighters[0].state = p->fighters[1].state = CRAFT_DEPLOYED;
    // The second fighter is the one that loses contact, which shows that the search does not stop
    // at the first.
    p->fighters[1].systems[4].integrity = 10;
    Said said = pass();
    EXPECT_EQ(count(said, 3, 196), 1) << "the second of two fighters";
    said = pass();
    p->fighters[0].systems[4].integrity = 10;
    // Messages of two passes are gathered in one list, so that a repeat of 196 in either of them
    // would be found.
    for (const auto& m : pass()) said.push_back(m);
    EXPECT_EQ(count(said, 3, 196), 0) << "it stands: not again, whatever the other fighter does";
    EXPECT_TRUE(pending(196));
    p->fighters[0].systems[4].integrity = p->fighters[1].systems[4].integrity = 100;
    pass();
    EXPECT_FALSE(pending(196)) << "none out of contact";
    p->fighters[1].systems[4].integrity = 5;
    // The fighter's system 4 is at 5, worse than before, but the craft is back aboard. The state
    // must be checked as well as the system.
    p->fighters[1].state = CRAFT_READY;
    pass();
    EXPECT_FALSE(pending(196)) << "only a deployed craft is out of contact";
}

// The lock works as a one-shot trigger. A pass without intruders sets it, and the first pass with
// an intruder aboard uses it up and cuts launch control to 0.
TEST_F(DutyPasses, TheLaunchLockCutsLaunchControlOnceWhenIntrudersComeAboard)
{
    CrewMember* tactical = put(8, CREW_ON_STATION, CREW_AT_OPERATIONS);   // on station, away from the bridge
    tactical->skill_rating = 50;
    const int launch = papi_system_index(p, 14);
    // The index found is used to read and write values directly, so its range is checked first.
    ASSERT_LT(launch, 19);
    p->values[launch] = 5;
    pass();
    EXPECT_EQ(p->launch_lock, 1) << "no intruder: the lock is set";
    EXPECT_EQ(p->values[launch], 5);
    ASSERT_NE(papi_add_intruder(p, CREW_AT_GALLEY), PAPI_NO_SLOT);
    pass();
    EXPECT_EQ(p->launch_lock, 0);
    EXPECT_EQ(p->values[launch], 0);
    // Launch control is turned on again with the intruder still aboard. The lock is already used
    // up, so the pass must leave the setting alone.
    p->values[launch] = 5;
    pass();
    EXPECT_EQ(p->values[launch], 5) << "once per lock";
    // The lock is kept with the object, at byte 962.
    p->launch_lock = 1;
    ByteWriter out;
    papi_write_object(*p, out);
    ASSERT_EQ(out.bytes().size(), PAPI_IMAGE_SIZE);
    EXPECT_EQ(out.bytes()[962], 1);
    // Clearing the field before reading ensures that the 1 found afterwards came from the image
    // and was not left in the object.
    p->launch_lock = 0;
    ByteReader in(out.bytes().data(), out.bytes().size());
    ASSERT_TRUE(papi_read_object(*p, in));
    EXPECT_EQ(p->launch_lock, 1);
    // A rating below 45 leaves the lock alone.
    tactical->skill_rating = 40;
    pass();
    EXPECT_EQ(p->launch_lock, 1);
    // The lock is set and the intruder is still aboard, so the cut is due. Only the rating of 40
    // holds it back.
    EXPECT_EQ(p->values[launch], 5);
}

// Covers three duties with different conditions. The deck alerts are cleared even with the officer
// in the medibay, while the kit reports and the faster readying are tested with the officer on
// station.
TEST_F(DutyPasses, TheCombatOfficerClearsTheDeckAlertsReportsKitsAndHurriesPreparingMarines)
{
    for (uint8_t& a : p->deck_alerts) a = 1;
    put(5, CREW_MEDIBAY, CREW_AT_MEDIBAY);
    pass();
    for (uint8_t a : p->deck_alerts) EXPECT_EQ(a, 0) << "with no intruder aboard, whatever the officer does";

    put(5, CREW_ON_STATION, CREW_AT_OPERATIONS);
    // The stock of kind 6 climbs through the bands: 0 gives 298, 4 gives 297 and withdraws 298,
    // and 12 withdraws 297 as well.
    p->items[6] = 0;
    EXPECT_EQ(count(pass(), 5, 298), 1);
    p->items[6] = 4;
    EXPECT_EQ(count(pass(), 5, 297), 1);
    EXPECT_FALSE(pending(298));
    p->items[6] = 12;
    pass();
    EXPECT_FALSE(pending(297));

    auto* marine = dynamic_cast<Marine*>(slot(PAPI_FIRST_MARINE));
    ASSERT_NE(marine, nullptr);
    // Readiness counts down towards ready, so faster readying shows as a smaller number after the
    // pass.
    marine->readiness = 10;
    marine->PlaceAt(papi_ship_location(p, CREW_AT_TROOP_DEPLOYMENT_BAY));
    ASSERT_TRUE(marine->IsPreparing());
    pass();
    EXPECT_LT(marine->readiness, 10) << "readying goes faster with the combat officer at his station";
}

// --- the research engineer ---------------------------------------------------------------------

TEST_F(DutyPasses, TheResearchEngineerStartsADeviceOnlyWithTheRatingAndEngagesItNowAndThen)
{
    CrewMember* research = put(7, CREW_ON_STATION, CREW_AT_RESEARCH_LAB);
    // A rating of 60 is too low for device 443. The two passes below must give 471 once and leave
    // the device in state 0.
    research->skill_rating = 60;
    p->items[443] = 1;
    Said said = pass();
    for (const auto& m : pass()) said.push_back(m);
    EXPECT_EQ(count(said, 7, 471), 1);
    EXPECT_EQ(papi_device_state(p, 443), 0);

    research->skill_rating = 85;
    EXPECT_EQ(count(pass(), 7, 469), 1);
    EXPECT_EQ(papi_device_state(p, 443), 1);
    // Holds the random draw at a fixed value. The device is engaged when the draw is divisible by
    // 5, so 1 leaves it in state 1 and 5 moves it to state 2.
    crt_rand_hold(1);   // 1 % 5: not yet
    pass();
    EXPECT_EQ(papi_device_state(p, 443), 1);
    crt_rand_hold(5);
    EXPECT_EQ(count(pass(), 7, 479), 1);
    EXPECT_EQ(papi_device_state(p, 443), 2);
    // Ends the fixed draws, so that the rest of the test runs on the normal random sequence.
    crt_rand_release();

    // The dimensional device needs its part (439) too; 440 reports 466.
    research->skill_rating = 100;
    // The rating is now 100, so the missing part 439 is what keeps the device in state 0.
    p->items[438] = 1;
    pass();
    EXPECT_EQ(papi_device_state(p, 438), 0);
    p->items[439] = 1;
    p->items[440] = 1;
    said = pass();
    EXPECT_EQ(count(said, 7, 465), 1);
    EXPECT_EQ(count(said, 7, 466), 1);
}

// --- the chief engineer and the engineering roster -----------------------------------------------

TEST_F(DutyPasses, TheDemoHoldGivesTheChiefEngineersSupplyReportInTheFirstMinute)
{
    // The reports expected below depend on this stock, so a change to the demo cargo fails here
    // first.
    ASSERT_EQ(p->items[67], 20);
    // Goes through the normal cycle instead of calling the duty passes directly, which shows that
    // the passes are part of a running minute.
    papi_run_cycles(p, 1);
    const Said said = drain();
    EXPECT_EQ(count(said, 1, 430), 1);
    EXPECT_EQ(count(said, 1, 444), 1);
    EXPECT_TRUE(pending(430));
}

// Checks which repair is chosen when several compete. The rows set two candidates against each
// other, or leave out the better one, so that each step of the order is seen by itself.
TEST_F(DutyPasses, TheRepairTargetOrder)
{
    AssetClass* c = papi_asset_class(p);
    ASSERT_NE(c, nullptr);
    c->upgrades[0] = {300, 440};
    // List 2 belongs to the hull, system 63. Item 312 is at position 2, which is why that cargo
    // gives target 63 with variant 2.
    c->upgrades[2] = {310, 311, 312};
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> damage;   // system, integrity
        std::vector<int> cargo;
        int reactor_variant;
        int target, variant;
    };
    const Case cases[] = {
        {"nothing to do", {}, {}, 0, -1, -1},
        {"the reactor core before the hull", {{63, 50}, {54, 80}}, {}, 0, 54, -1},
        {"the hull", {{63, 50}}, {}, 0, 63, -1},
        {"a self-mending reactor is left", {{51, 50}, {14, 80}}, {}, 1, 14, -1},
        {"the reactor", {{51, 50}, {14, 80}}, {}, 0, 51, -1},
        {"life support before the engine", {{52, 50}, {5, 80}}, {}, 0, 5, -1},
        {"a damaged system before a variant", {{10, 80}}, {312}, 0, 10, -1},
        {"a variant in the cargo last", {}, {312}, 0, 63, 2},
        {"not a spare of the fitted variant", {}, {310}, 0, -1, -1},
    };
    for (const Case& t : cases) {
        // A row sets just what it needs, so the damage and the variant items of the row before are
        // removed first.
        for (CompartmentRecord& r : p->ship_systems) r.integrity = 100;
        for (int k : {310, 311, 312}) p->items[k] = 0;
        for (auto [s, integrity] : t.damage) p->ship_systems[s].integrity = int8_t(integrity);
        for (int k : t.cargo) p->items[k] = 1;
        // Variant 1 of list 0 is item 440, the reactor that mends itself. With it fitted, the
        // choice passes over the reactor at 50 and takes system 14.
        p->time_records.upgrade_levels[0] = uint8_t(t.reactor_variant);
        // Starts at a value that no row expects, so a call that left the output untouched would
        // fail even where -1 is wanted.
        int variant = 99;
        EXPECT_EQ(papi_choose_repair_target(p, variant), t.target) << t.what;
        EXPECT_EQ(variant, t.variant) << t.what;
    }
    // A readying shuttle's damaged system comes after the ship's.
    p->shuttles[0].state = CRAFT_READYING;
    p->shuttles[0].systems[3].integrity = 50;
    int variant = 0;
    EXPECT_EQ(papi_choose_repair_target(p, variant), SHUTTLE_FIRST_SYSTEM + 3);
    // The shuttle's system is still damaged, so system 20 has to win on order alone.
    p->ship_systems[20].integrity = 50;
    EXPECT_EQ(papi_choose_repair_target(p, variant), 20);
}

TEST_F(DutyPasses, ElevenRestedEngineersAndNoneOnStationLeaveTenOnStation)
{
    start_full_crew();
    put(1, CREW_ON_STATION, CREW_AT_ENGINEERING);
    for (int i = 0; i < PAPI_SYSTEM_ENGINEERS; ++i) {
        CrewMember* e = put(PAPI_FIRST_SYSTEM_ENGINEER + i, CREW_NO_ASSIGNMENT, CREW_AT_PERSONNEL_QTRS_1);
        // Leaves 11 of the engineers alive, one more than the roster wants on station.
        if (i >= 11) e->Kill();
    }
    papi_engineering_roster(p);
    int on_station = 0, off = 0;
    for (int i = 0; i < 11; ++i) {
        const int code = slot(PAPI_FIRST_SYSTEM_ENGINEER + i)->GetAssignment();
        // A comparison gives 0 or 1, so the sums count the engineers in each state. Ten and one
        // account for the 11.
        on_station += code == CREW_ON_STATION;
        off += code == CREW_NO_ASSIGNMENT;
    }
    EXPECT_EQ(on_station, 10);
    EXPECT_EQ(off, 1);
    EXPECT_EQ(count(drain(), 1, 438), 0);
}

// One roster run must settle two things: a tired engineer is replaced without leaving system 40
// unstaffed, and free engineers go to the most urgent repair.
TEST_F(DutyPasses, TheEngineeringRosterRelievesTiredRepairersAndStaffsTheChosenRepair)
{
    start_full_crew();
    put(1, CREW_ON_STATION, CREW_AT_ENGINEERING)->skill_rating = 50;
    for (int i = 0; i < PAPI_SYSTEM_ENGINEERS; ++i)
        put(PAPI_FIRST_SYSTEM_ENGINEER + i, CREW_NO_ASSIGNMENT, CREW_AT_PERSONNEL_QTRS_1);
    CrewMember* tired = slot(PAPI_FIRST_SYSTEM_ENGINEER);
    tired->Assign(40);
    tired->SetFatigue(60);
    // Three rested engineers on station can step in at once; the others are unassigned and in
    // their quarters.
    for (int i = 1; i < 4; ++i) put(PAPI_FIRST_SYSTEM_ENGINEER + i, CREW_ON_STATION, CREW_AT_ENGINEERING);
    papi_damage_system(54, 30);
    p->items[67] = 100;
    // The hit on system 54 may have brought its own report, which is dropped here so that the last
    // drain holds what the roster said.
    drain();
    papi_engineering_roster(p);
    EXPECT_EQ(tired->GetAssignment(), CREW_NO_ASSIGNMENT) << "relieved";
    EXPECT_EQ(papi_count_engineers_on_system(p, 40), 1) << "the relief took over";
    EXPECT_GT(papi_count_engineers_on_system(p, 54), 0) << "the reactor core staffed";
    EXPECT_EQ(p->ship_systems[54].status, COMPARTMENT_UNDER_REPAIR);
    EXPECT_EQ(count(drain(), 1, 438), 0);

    // Too few engineers left: report 438.
    for (int i = 0; i < PAPI_SYSTEM_ENGINEERS; ++i) slot(PAPI_FIRST_SYSTEM_ENGINEER + i)->Kill();
    papi_engineering_roster(p);
    EXPECT_EQ(count(drain(), 1, 438), 1);
}

TEST_F(DutyPasses, AStaffedRepairIsPlannedOnceEvenAtABase)
{
    start_full_crew();
    put(1, CREW_ON_STATION, CREW_AT_ENGINEERING)->skill_rating = 50;
    for (int i = 0; i < 4; ++i) put(PAPI_FIRST_SYSTEM_ENGINEER + i, CREW_ON_STATION, CREW_AT_ENGINEERING);
    // A dock location makes the ship count as docked. Repair teams then join, and plans ask for
    // the halving given at a base.
    p->dock_location = "FLEETCOMHQ";
    papi_damage_system(54, 30);
    p->items[67] = 100;
    papi_engineering_roster(p);
    CompartmentRecord& core = p->ship_systems[54];
    ASSERT_GT(papi_count_repair_teams(p, 54), 0) << "docked: the base's repair teams";
    EXPECT_EQ(core.status, COMPARTMENT_UNDER_REPAIR);
    core.AddRepairWork(100);   // the base's market sold no parts: work of its own
    // The roster runs twice more from here. If it planned the repair again, 100 minutes of work
    // would fall to 50 and then to 25.
    const int work = core.RemainingWork();
    papi_engineering_roster(p);
    papi_engineering_roster(p);
    EXPECT_EQ(core.RemainingWork(), work) << "not halved again each minute";

    // A suspended repair that is staffed again is under way.
    core.SetStatus(COMPARTMENT_SUSPENDED);
    papi_engineering_roster(p);
    EXPECT_EQ(core.status, COMPARTMENT_UNDER_REPAIR);
    // Staffing a suspended repair changes its status and keeps the work left. A new plan would
    // have halved it.
    EXPECT_EQ(core.RemainingWork(), work);
}

// --- the medic roster ------------------------------------------------------------------------

TEST_F(DutyPasses, FiveTiredSearchersAreRelievedAndTheWatchFilled)
{
    // Sets up five tired searchers, three medics on watch and twelve rested without assignment, so
    // 15 are fit to serve.
    start_full_crew();
    put(6, CREW_ON_STATION, CREW_AT_MEDIBAY);
    for (int i = 0; i < 20; ++i) {
        const int code = i < 5 ? CREW_SEARCHING : i < 8 ? CREW_ON_STATION : CREW_NO_ASSIGNMENT;
        CrewMember* m = put(PAPI_FIRST_MEDIC + i, code, CREW_AT_MEDIBAY);
        if (i < 5) m->SetFatigue(40);
    }
    papi_medic_roster(p);
    int searching = 0, on_station = 0, off = 0;
    for (int i = 0; i < 20; ++i) {
        const CrewMember* m = slot(PAPI_FIRST_MEDIC + i);
        if (i < 5) {
            EXPECT_EQ(m->GetAssignment(), CREW_NO_ASSIGNMENT) << "tired searcher " << i;
        }
        searching += m->GetAssignment() == CREW_SEARCHING;
        on_station += m->GetAssignment() == CREW_ON_STATION;
        off += m->GetAssignment() == CREW_NO_ASSIGNMENT;
    }
    EXPECT_EQ(searching, 5);
    EXPECT_EQ(on_station, 5) << "ten fit on watch or searching";
    // The tired five are off, and so are five of the fit ones: of the 15 fit, five search and five
    // keep watch.
    EXPECT_EQ(off, 10);
    EXPECT_EQ(count(drain(), 6, 343), 0);

    for (int i = 0; i < 20; ++i) slot(PAPI_FIRST_MEDIC + i)->Kill();
    papi_medic_roster(p);
    EXPECT_EQ(count(drain(), 6, 343), 1) << "no fit searcher";
}

// The rosters may draw on the random generator, so the same state and seed must give the same
// assignments, engineers and medics alike.
TEST_F(DutyPasses, EachRosterRunTwiceFromOneStateWithOneSeedAssignsAlike)
{
    std::vector<int> runs[2];
    for (std::vector<int>& run : runs) {
        // A new ship is built for each run, so damage, crew and events of the first do not reach
        // the second. The seed follows, because draws made while the ship is built would shift the
        // sequence.
        start_full_crew();
        crt_srand(11);
        put(1, CREW_ON_STATION, CREW_AT_ENGINEERING)->skill_rating = 50;
        for (int i = 0; i < 20; ++i) {
            // The divisors 3 and 4 overlap, so engineers 0 and 12 are both assigned to a system
            // and tired, and the roster has reliefs to arrange.
            CrewMember* e = put(PAPI_FIRST_SYSTEM_ENGINEER + i, i % 3 ? CREW_NO_ASSIGNMENT : 30 + i, CREW_AT_ENGINEERING);
            e->SetFatigue(i % 4 ? 0 : 50);
            CrewMember* m = put(PAPI_FIRST_MEDIC + i, i % 3 ? CREW_NO_ASSIGNMENT : CREW_SEARCHING, CREW_AT_MEDIBAY);
            // In the same way, medics 0 and 15 are searching and tired at once.
            m->SetFatigue(i % 5 ? 0 : 50);
        }
        papi_damage_system(63, 40);
        papi_engineering_roster(p);
        papi_medic_roster(p);
        for (int i = 0; i < 20; ++i) {
            // Engineer and medic codes alternate in one list, so the comparison shows which member
            // was assigned where and not just how many were.
            run.push_back(slot(PAPI_FIRST_SYSTEM_ENGINEER + i)->GetAssignment());
            run.push_back(slot(PAPI_FIRST_MEDIC + i)->GetAssignment());
        }
    }
    EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
