// Hits on the ship's systems on the demo ship: the officers' reports, what a
// hit or a loss costs, the ship condition, repair plans in their modes, the
// engineers and repair teams put on a system, and a repair carried out
// minute by minute.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/bytes.h"
#include "host/win/crand.h"
#include "player_assets/assetclass.h"
#include "player_assets/crewmember.h"
#include "player_assets/gamedata.h"
#include "player_assets/messages.h"
#include "player_assets/papi.h"
#include "player_assets/papi_damage.h"
#include "player_assets/papi_systems.h"
#include "tests/player_assets/asset_fixture.h"

namespace {

// These numbers serve twice: as crew slots to look up, and as the first half of the pairs that
// drain() returns, so {CHIEF, 407} reads as message 407 spoken by the officer in slot 1.
constexpr int CHIEF = 1, COMBAT = 5, TACTICAL = 8;

// Starts each test with the three reporting officers on station, a fixed random seed and an empty
// message queue, so that whatever drain() returns in a test was caused by that test.
class ShipSystems : public asset_fixture::DemoGame {
protected:
    void SetUp() override
    {
        DemoGame::SetUp();
        // A hit is reported only if its officer is on station; with the chief engineer unassigned,
        // the last check of ReportsBeforeTheHit gets no message.
        for (int officer : {CHIEF, COMBAT, TACTICAL}) slot(officer)->Assign(CREW_ON_STATION);
        crt_srand(1);
        drain();
    }
    static CrewMember* slot(int n) { return papi_crew_slot(papi, n); }
    CompartmentRecord& sys(int n) { return p->ship_systems[n]; }
    // Writes the integrity alone. Status, damaged parts, reports and the ship condition stay as
    // they were, so a test that needs those must set them or call the function that works them
    // out.
    void set_condition(int n, int c) { sys(n).integrity = int8_t(c); }
    // Serialises the ship's system records into one byte string, so that comparing two runs covers
    // whatever Save writes and not just a few chosen fields.
    std::vector<uint8_t> images()
    {
        ByteWriter w;
        for (const CompartmentRecord& r : p->ship_systems) r.Save(w);
        return w.bytes();
    }
};

TEST_F(ShipSystems, TheHullHitOfTheDemoShipIsReportedAndRepairedMinuteByMinute)
{
    ASSERT_TRUE(crew_slot_on_station(CHIEF));
    ASSERT_EQ(p->ship_condition, SHIP_CONDITION_GREEN);
    // Kind 88 is the item behind part entry 1 of system 63. The stock is noted before the hit, to
    // compare with what the plan leaves.
    const int plating = p->items[88];
    papi_damage_system(63, 70);
    EXPECT_EQ(sys(63).integrity, 30);
    EXPECT_EQ(sys(63).status, COMPARTMENT_DAMAGED);
    EXPECT_EQ(drain(), (std::vector<std::pair<int, int>>{{CHIEF, 407}}));
    EXPECT_EQ(p->ship_condition, SHIP_CONDITION_YELLOW);
    // Event 407 was not removed after the first hit, so this second hit must stay silent.
    papi_damage_system(63, 1);
    EXPECT_TRUE(drain().empty()) << "the report stands while its event is pending";
    // The extra point of damage is undone, so that the repair below starts from the 30 left by the
    // first hit.
    set_condition(63, 30);

    // A parts repair from the hold: every damaged unit is in stock.
    int units = 0;
    // Starts at 1 because entry 0 is the flag for the whole unit, not a count of parts. The
    // expected sum is 910 / 150, which integer division cuts to 6.
    for (int i = 1; i < 4; ++i) units += sys(63).damaged_parts[i];
    EXPECT_EQ(units, 6);   // (70 x 11 + 140) / 150
    sys(63).repair_mode = REPAIR_PARTS;
    // The last argument asks for the halving given at a base; false keeps the full work.
    papi_plan_repair(p, 63, false);
    EXPECT_EQ(sys(63).status, COMPARTMENT_REPAIR_ORDERED);
    EXPECT_EQ(sys(63).target, 100);
    EXPECT_EQ(sys(63).damaged_parts[0], 0) << "nothing missing: the unit flag cleared";
    // An upper bound is enough here: the six units are spread over three part entries, and this
    // test does not fix how many of them are of kind 88.
    EXPECT_LE(p->items[88], plating);
    const int work = sys(63).RemainingWork();
    ASSERT_GT(work, 0);
    EXPECT_EQ(papi_system_repair_time(p, 63), 0u) << "nobody on it yet";

    papi_change_system_engineers(p, 63, 2);
    EXPECT_EQ(papi_count_engineers_on_system(p, 63), 2);
    EXPECT_EQ(sys(63).status, COMPARTMENT_UNDER_REPAIR);
    // The forecast divides the work by the engineers and rounds down, while the loop below counts
    // whole minutes and rounds up. With 101 minutes of work, the forecast is 50 minutes ahead but
    // the repair ends in minute 51.
    EXPECT_EQ(papi_system_repair_time(p, 63), uint32_t(p->game_minutes + work / 2));

    // Each engineer works one minute a minute.
    int minutes = 0;
    bool done = false;
    // The limit makes a repair that does not finish fail the checks below instead of hanging the
    // test run.
    while (!done && minutes < 10000) {
        ++minutes;
        // RepairStep takes one engineer's minute off the work and returns 1 when the repair is
        // complete. Testing done inside the loop keeps the second engineer from stepping a
        // finished record when the work is odd.
        for (int e = 0; e < 2 && !done; ++e) done = sys(63).RepairStep() == 1;
        if (!done) {
            ASSERT_EQ(sys(63).status, COMPARTMENT_UNDER_REPAIR);
        }
    }
    EXPECT_EQ(minutes, (work + 1) / 2);
    EXPECT_EQ(sys(63).integrity, 100);
    EXPECT_EQ(sys(63).status, COMPARTMENT_OPERATIONAL);
    EXPECT_EQ(sys(63).repair_mode, REPAIR_NONE);
    papi_update_ship_condition(p);
    EXPECT_EQ(p->ship_condition, SHIP_CONDITION_GREEN);
}

// Runs a table of hits and compares the exact messages, in order. Several rows sit on either side
// of a limit: system 7 reports from 90 but not from 89, and system 60 at 90 reports damage of 76
// but not of 75.
TEST_F(ShipSystems, ReportsBeforeTheHit)
{
    const struct {
        int system, condition, damage;
        std::vector<std::pair<int, int>> reports;
    } cases[] = {
        {64, 100, 90, {{CHIEF, 409}}},   // the first rule matches
        {64, 40, 30, {{TACTICAL, 242}, {CHIEF, 410}}},
        {64, 100, 0, {}},
        {63, 100, 5, {{CHIEF, 407}}},
        {63, 20, 10, {{TACTICAL, 244}, {CHIEF, 407}}},
        {63, 15, 10, {}},   // not above 15
        {7, 90, 1, {{COMBAT, 279}}},
        {7, 89, 50, {}},
        {40, 95, 10, {{COMBAT, 284}}},
        {58, 100, 20, {{COMBAT, 288}}},
        {60, 90, 76, {{COMBAT, 280}}},
        {60, 90, 75, {}},
        {31, 100, 90, {{CHIEF, 437}}},
        {26, 100, 86, {{TACTICAL, 234}}},
        {12, 100, 100, {}},
    };
    for (const auto& k : cases) {
        // A pending event silences its report, so the numbers used in the table are removed before
        // each row; otherwise the second hull row would lose its 407 to the first.
        for (const int m : {409, 410, 242, 244, 407, 279, 284, 288, 280, 437, 234}) papi_remove_event(p, m, 0, 0);
        papi_damage_reset();
        // Must follow papi_damage_reset, which makes the systems whole again and would overwrite
        // the condition set here.
        set_condition(k.system, k.condition);
        drain();
        papi_damage_system(k.system, k.damage);
        EXPECT_EQ(drain(), k.reports) << k.system << " from " << k.condition << " by " << k.damage;
    }
    // Nobody on station: no report.
    slot(CHIEF)->Assign(CREW_NO_ASSIGNMENT);
    // With 407 still pending the hit would be silent anyway. Removing it leaves the chief
    // engineer's absence as the reason for the silence.
    papi_remove_event(p, 407, 0, 0);
    papi_damage_reset();
    papi_damage_system(63, 10);
    EXPECT_TRUE(drain().empty());
}

// A hit on system 21 costs some of the item kinds stowed in bay 0, and its destruction costs the
// rest. Bay 1 must keep its counts through both hits.
TEST_F(ShipSystems, CargoBayOneDestroyedOrHit)
{
    std::vector<int> bay0, bay1;
    for (int k = 0; k < PAPI_ITEM_KINDS; ++k) {
        // Kinds that are not held are left out, as a count of zero could not show whether the kind
        // was lost or kept.
        if (p->items[k] <= 0) continue;
        if (ItemRecord::CargoBay(k) == 0) bay0.push_back(k);
        if (ItemRecord::CargoBay(k) == 1) bay1.push_back(k);
    }
    // Several kinds are needed in bay 0, because the checks below want at least one lost and at
    // least one kept by the same hit.
    ASSERT_GE(bay0.size(), 5u);
    ASSERT_FALSE(bay1.empty());
    int32_t before[PAPI_ITEM_KINDS];
    std::copy(std::begin(p->items), std::end(p->items), before);
    // Which kinds go is a matter of chance. The fixed seed gives the same draws on each run, so
    // the two checks for lost and kept kinds are repeatable.
    crt_srand(11);
    papi_damage_system(21, 30);
    int lost = 0, kept = 0;
    for (int k : bay0) {
        EXPECT_TRUE(p->items[k] == 0 || p->items[k] == before[k]) << k << ": a kind goes whole or stays";
        (p->items[k] == 0 ? lost : kept) += 1;
    }
    EXPECT_GT(lost, 0);
    EXPECT_GT(kept, 0);
    for (int k : bay1) EXPECT_EQ(p->items[k], before[k]);
    // Destroyed: every bay-0 count goes.
    papi_damage_system(21, 60);
    // From 100, the hits of 30 and 60 leave 10. A system therefore counts as destroyed before its
    // integrity reaches zero.
    ASSERT_TRUE(sys(21).IsDestroyed());
    for (int k : bay0) EXPECT_EQ(p->items[k], 0) << k;
    for (int k : bay1) EXPECT_EQ(p->items[k], before[k]);
}

TEST_F(ShipSystems, AnFcBayDestroyedLosesOnlyTheFighterItHolds)
{
    // Bay 1 (system 35) empty, bay 0 (system 34) holding fighter 0.
    p->fighter_bays[1] = 255;
    // The array is indexed by bay and holds the number of the fighter inside, with 255 for an
    // empty bay. Bay b belongs to system 34 + b.
    p->fighter_bays[0] = 0;
    // Fighter 1 has the same number as the empty bay. If the hit were applied by bay number
    // instead of by the bay's contents, this state would change.
    const int16_t state1 = p->fighters[1].state;
    papi_damage_system(35, 100);
    EXPECT_EQ(p->fighters[1].state, state1);
    EXPECT_EQ(p->fighters[0].state, CRAFT_READY);
    EXPECT_EQ(p->fighter_bays[1], 255);
    papi_damage_system(34, 50);
    EXPECT_LT(p->fighters[0].systems[15].integrity, 100) << "the fighter in a hit bay shares the hit";
    // The second 50 brings the bay from 50 to 0, which destroys the fighter inside and marks the
    // bay empty.
    papi_damage_system(34, 50);
    EXPECT_EQ(p->fighters[0].state, CRAFT_DESTROYED);
    EXPECT_EQ(p->fighter_bays[0], 255);
}

TEST_F(ShipSystems, LaunchSlotsAndRadiation)
{
    // Twenty slots are filled with one item so that a slot emptied by the hit stands out. They lie
    // in values[24] to values[43].
    for (int i = 0; i < 20; ++i) papi_set_weapon_slot_item(p, i, 269);
    papi_damage_system(25, 100);
    // System 25 serves the first ten slots, values[24] to values[33]; the other ten must keep
    // their item.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(p->values[24 + i], PAPI_SLOT_EMPTY) << i;
    for (int i = 10; i < 20; ++i) EXPECT_EQ(p->values[24 + i], 269) << i;
    // The shield falls below 35 with the reactor core below 35: deck 3.
    EXPECT_FALSE(papi_any_deck_irradiated(p));
    // Both conditions have to hold: the core is set to 30 here, and the next hit takes the shield
    // from 100 to 30. Radiation then follows from the hit itself, with no separate update call.
    set_condition(54, 30);
    papi_damage_system(64, 70);
    EXPECT_TRUE(papi_ship_location(p, 50)->IsContaminated());
    EXPECT_TRUE(papi_ship_location(p, 58)->IsContaminated());
    // Location 49 lies just below the contaminated ones and pins the lower edge of the deck's
    // range.
    EXPECT_FALSE(papi_ship_location(p, 49)->IsContaminated());
    EXPECT_TRUE(papi_any_deck_irradiated(p));
    // The transporter room irradiated when system 6 falls below 65.
    papi_damage_system(6, 40);
    // The hit took system 6 from 100 to 60, below the limit of 65, so location 5 is contaminated.
    EXPECT_TRUE(papi_ship_location(p, 5)->IsContaminated());
}

TEST_F(ShipSystems, TheFourShipConditions)
{
    // A system of -1 means that no system is changed. The rows start with a whole ship and end
    // with a reactor at 76, which is damaged and still counts as GREEN.
    const struct {
        const char* name;
        int system, condition;
        bool contaminated;
        int16_t expected;
    } cases[] = {
        {"every system whole", -1, 0, false, SHIP_CONDITION_GREEN},
        {"reactor core at 25", 54, 25, false, SHIP_CONDITION_EVACUATE},
        {"reactor at 15", 51, 15, false, SHIP_CONDITION_EVACUATE},
        {"main life support at 0", 14, 0, false, SHIP_CONDITION_EVACUATE},
        {"shield at 11", 64, 11, false, SHIP_CONDITION_RED},
        {"reactor core at 50", 54, 50, false, SHIP_CONDITION_RED},
        {"a contaminated deck", -1, 0, true, SHIP_CONDITION_RED},
        {"hull at 35", 63, 35, false, SHIP_CONDITION_YELLOW},
        {"aux life support at 50", 5, 50, false, SHIP_CONDITION_YELLOW},
        {"reactor at 76", 51, 76, false, SHIP_CONDITION_GREEN},
    };
    for (const auto& k : cases) {
        papi_damage_reset();
        // Contamination belongs to the location and not to the system records, so it is cleared
        // separately; left over, it would turn the YELLOW and GREEN rows after it RED.
        papi_ship_location(p, 20)->ClearProperty(LOC_CONTAMINATED);
        if (k.system >= 0) set_condition(k.system, k.condition);
        if (k.contaminated) papi_ship_location(p, 20)->SetProperty(LOC_CONTAMINATED);
        // The condition is derived from the current state on request. The lines above write that
        // state directly, so without this call the old value would be compared.
        papi_update_ship_condition(p);
        EXPECT_EQ(p->ship_condition, k.expected) << k.name;
    }
    papi_ship_location(p, 20)->ClearProperty(LOC_CONTAMINATED);
    papi_damage_reset();
    // The ship is whole and uncontaminated at this point, so the intruder alone must raise the
    // condition to YELLOW. A result of 255 would mean that no slot was found for it.
    ASSERT_NE(papi_add_intruder(p, 20), 255);
    papi_update_ship_condition(p);
    EXPECT_EQ(p->ship_condition, SHIP_CONDITION_YELLOW) << "an intruder aboard";
}

TEST_F(ShipSystems, RepairPlansByMode)
{
    // The base halving leaves the larger half; any other mode uses nothing.
    sys(12).remaining_work = 101;
    // Halving 101 takes off 50 and leaves 51. The true argument asks for this, and the status
    // becomes REPAIR_ORDERED although system 12 was not damaged first.
    papi_plan_repair(p, 12, true);
    EXPECT_EQ(sys(12).RemainingWork(), 51);
    EXPECT_EQ(sys(12).status, COMPARTMENT_REPAIR_ORDERED);

    // A unit replacement without the unit in stock is refused, the mode unset.
    papi_damage_system(2, 50);
    ASSERT_EQ(sys(2).damaged_parts[0], 1);
    // Part entry 0 names the item that replaces the whole unit; entries from 1 on name the single
    // parts.
    const int unit = system_record(2).PartKind(0);
    p->items[unit] = 0;
    sys(2).repair_mode = REPAIR_REPLACE_UNIT;
    papi_plan_repair(p, 2, false);
    EXPECT_EQ(sys(2).repair_mode, REPAIR_NONE);
    EXPECT_EQ(sys(2).status, COMPARTMENT_DAMAGED);
    EXPECT_EQ(sys(2).RemainingWork(), 0);
    // With the unit: taken, every part cleared, half the work.
    p->items[unit] = 2;
    // The refusal above reset the mode to REPAIR_NONE, so it has to be chosen again before the
    // second attempt.
    sys(2).repair_mode = REPAIR_REPLACE_UNIT;
    papi_plan_repair(p, 2, false);
    EXPECT_EQ(p->items[unit], 1);
    for (uint8_t u : sys(2).damaged_parts) EXPECT_EQ(u, 0);
    EXPECT_EQ(sys(2).status, COMPARTMENT_REPAIR_ORDERED);
    EXPECT_GT(sys(2).RemainingWork(), 0);

    // The chief engineer away: 5-26 minutes more.
    papi_damage_reset();
    set_condition(63, 50);
    // One damaged part gives the parts repair something to use from stock. set_condition alone
    // would leave the part counts at zero.
    sys(63).damaged_parts[1] = 1;
    sys(63).repair_mode = REPAIR_PARTS;
    slot(CHIEF)->Assign(CREW_NO_ASSIGNMENT);
    papi_plan_repair(p, 63, false);
    // A repair from 0 to 100 takes 20 hours, or 1200 minutes, so the 50 missing points take 600.
    // With the chief engineer away, the work must lie between 605 and 626 minutes.
    const int base = 50 * 20 * 60 / 100;
    EXPECT_GE(sys(63).RemainingWork(), base + 5);
    EXPECT_LE(sys(63).RemainingWork(), base + 26);
    // Too few parts: what there is, a lower target, the unit flag kept.
    papi_damage_reset();
    set_condition(63, 40);
    sys(63).damaged_parts[0] = 1;
    sys(63).damaged_parts[1] = 3;
    // Three units are needed and one is in stock, so a third of the repair can be done.
    p->items[88] = 1;
    sys(63).repair_mode = REPAIR_PARTS;
    papi_plan_repair(p, 63, false);
    EXPECT_EQ(p->items[88], 0);
    EXPECT_EQ(sys(63).damaged_parts[1], 2);
    EXPECT_EQ(sys(63).damaged_parts[0], 1);
    // One third of the 60 missing points is 20, which makes the target 60 instead of 100. Two
    // units stay damaged and the unit flag stays set.
    EXPECT_EQ(sys(63).target, 40 + 60 / 3);
}

TEST_F(ShipSystems, AnotherVariantComesFromTheCargo)
{
    // The reactor's unit is the item of the class's list 0 at its selection.
    std::string table;
    // Builds a systems table of 52 rows with 22 numbers each. The rows are alike except for row
    // 51, the reactor, whose second number differs from the item 83 in the others.
    for (int n = 0; n < 52; ++n) {
        std::string line = "   ";
        // Room for a space, three digits and the terminator; the values written here have at most
        // three digits.
        char field[8];
        for (int k = 1; k <= 22; ++k) {
            const int v = k == 1 ? 2 : k == 2 ? (n == 51 ? 990 : 83) : k == 3 ? 96 : k == 22 ? 30 : 0;
            std::snprintf(field, sizeof field, " %3d", v);
            line += field;
        }
        table += line + "\n";
    }
    std::istringstream stream(table);
    parse_systems_ini(stream);
    AssetClass* cls = papi_asset_class(p);
    ASSERT_NE(cls, nullptr);
    // Position in this list is the variant number: 0 is item 83 and 1 is item 84.
    // upgrade_levels[0] holds the variant now fitted.
    cls->upgrades[0] = {83, 84};
    p->time_records.upgrade_levels[0] = 0;
    p->items[83] = 3;
    p->items[84] = 0;
    // The counts were written directly, so the cargo bays are rebuilt from them before the plan
    // looks for the new variant there.
    papi_rebuild_bays(p);
    sys(51).repair_mode = REPAIR_NEW_VARIANT;
    // The fourth argument is the variant wanted. A refused swap must leave the fitted variant as
    // it was as well as reset the mode.
    papi_plan_repair(p, 51, false, 1);
    EXPECT_EQ(sys(51).repair_mode, REPAIR_NONE) << "variant 1 (84) is not in the cargo";
    EXPECT_EQ(p->time_records.upgrade_levels[0], 0);
    p->items[84] = 1;
    papi_rebuild_bays(p);
    sys(51).repair_mode = REPAIR_NEW_VARIANT;
    papi_plan_repair(p, 51, false, 1);
    EXPECT_EQ(p->time_records.upgrade_levels[0], 1);
    EXPECT_EQ(p->items[84], 0);
    EXPECT_EQ(p->items[83], 4) << "the intact unit goes back into the cargo";
    // A swap sets even a whole reactor to 50, and the work ordered then brings it back to 100.
    EXPECT_EQ(sys(51).integrity, 50);
    EXPECT_EQ(sys(51).target, 100);
    EXPECT_EQ(sys(51).status, COMPARTMENT_REPAIR_ORDERED);
    // Replacing the unit takes the selected variant's item.
    papi_damage_system(51, 10);
    ASSERT_EQ(sys(51).damaged_parts[0], 1);
    // The swap used up the one item 84, so another is put in stock. Replacement must now take kind
    // 84, since variant 1 is fitted, although four of kind 83 are held.
    p->items[84] = 1;
    sys(51).repair_mode = REPAIR_REPLACE_UNIT;
    papi_plan_repair(p, 51, false);
    EXPECT_EQ(p->items[84], 0);
    EXPECT_EQ(sys(51).damaged_parts[0], 0);
}

TEST_F(ShipSystems, ACraftSystemPutsItsCraftInRepair)
{
    // Craft systems are numbered after the ship's own: fighter f, system s is 65 + 16 * f + s,
    // which gives 84 here. Shuttles begin at 321 and the other craft at 513, with 14 systems to a
    // craft.
    papi_plan_repair(p, 65 + 16 + 3, false);   // fighter 1, system 3
    EXPECT_EQ(p->fighters[1].state, CRAFT_ENGINEERING);
    EXPECT_TRUE(drain().empty());
    p->shuttles[0].state = CRAFT_READY;
    papi_plan_repair(p, 321 + 2, false);
    EXPECT_EQ(p->shuttles[0].state, CRAFT_ENGINEERING);
    papi_plan_repair(p, 321 + 3, false);
    // The queue was not drained between the two shuttle plans, so one 291 for both shows that a
    // craft already in engineering is not reported again.
    EXPECT_EQ(drain(), (std::vector<std::pair<int, int>>{{COMBAT, 291}}));
    p->other_craft[2].state = CRAFT_READY;
    papi_plan_repair(p, 513 + 28 + 1, false);
    EXPECT_EQ(p->other_craft[2].state, CRAFT_ENGINEERING);
    EXPECT_EQ(drain(), (std::vector<std::pair<int, int>>{{COMBAT, 295}}));
}

// A hit can undo a repair that is under way. The record then notes the hit, and the next
// RepairStep draws up a new plan in the same mode instead of finishing at a target of zero.
TEST_F(ShipSystems, AHitDuringRepairThatTakesTheTargetToZeroIsPlannedAgain)
{
    set_condition(63, 30);
    sys(63).damaged_parts[1] = 2;
    sys(63).repair_mode = REPAIR_PARTS;
    papi_plan_repair(p, 63, false);
    papi_change_system_engineers(p, 63, 1);
    ASSERT_EQ(sys(63).status, COMPARTMENT_UNDER_REPAIR);
    sys(63).RepairStep();
    papi_damage_system(63, 100);
    EXPECT_EQ(sys(63).target, 0);
    EXPECT_EQ(sys(63).HitDuringRepair(), 1);
    // One step does three things here: it clears the hit mark, orders the repair again and gives
    // it new work. It returns 0, so a caller that counts finished repairs does not count this one.
    EXPECT_EQ(sys(63).RepairStep(), 0) << "planned again, not done";
    EXPECT_EQ(sys(63).integrity, 0);
    EXPECT_EQ(sys(63).HitDuringRepair(), 0);
    EXPECT_EQ(sys(63).status, COMPARTMENT_REPAIR_ORDERED);
    EXPECT_EQ(sys(63).repair_mode, REPAIR_PARTS);
    EXPECT_GT(sys(63).RemainingWork(), 0);
}

TEST_F(ShipSystems, EngineersAndTeamsPutOnASystem)
{
    // Engineers 17-20 only: 17 and 18 without assignment, 19 and 20 on station.
    for (int s = 17; s <= 36; ++s)
        if (CrewMember* m = slot(s)) m->Assign(s <= 20 ? CREW_NO_ASSIGNMENT : 30);
    // Two engineers are on station and two are unassigned, so the order of choice shows in who is
    // taken. Asking for three must take 19 and 20 first and then 17, the lower of the other two.
    slot(19)->Assign(CREW_ON_STATION);
    slot(20)->Assign(CREW_ON_STATION);
    p->game_minutes = 500;
    papi_assign_system_engineers(p, 40, 3);
    EXPECT_EQ(slot(19)->GetAssignment(), 40) << "on-station engineers first";
    EXPECT_EQ(slot(20)->GetAssignment(), 40);
    EXPECT_EQ(slot(17)->GetAssignment(), 40);
    EXPECT_EQ(slot(18)->GetAssignment(), CREW_NO_ASSIGNMENT);
    EXPECT_EQ(sys(40).crew_time, 500u);
    p->game_minutes = 600;
    // Three are already at work and three are asked for. The later clock reading of 600 would show
    // if crew_time were stamped without a change of crew.
    papi_assign_system_engineers(p, 40, 3);
    EXPECT_EQ(sys(40).crew_time, 500u) << "no change, no new crew time";
    papi_assign_system_engineers(p, 40, 1);
    EXPECT_EQ(slot(20)->GetAssignment(), CREW_ON_STATION) << "released from slot 36 down";
    EXPECT_EQ(slot(19)->GetAssignment(), CREW_ON_STATION);
    EXPECT_EQ(slot(17)->GetAssignment(), 40);
    EXPECT_EQ(sys(40).crew_time, 600u);
    // The count includes engineers without an assignment: 19 and 20 are on station, 18 is
    // unassigned, and 17 is still on system 40.
    EXPECT_EQ(papi_count_engineers_on_station(p), 3);

    // This function takes a difference, while papi_assign_system_engineers takes the number
    // wanted. Removing the last engineer suspends the repair.
    papi_change_system_engineers(p, 40, -1);
    EXPECT_EQ(sys(40).status, COMPARTMENT_SUSPENDED);
    EXPECT_EQ(papi_count_engineers_on_system(p, 40), 0);
    EXPECT_EQ(slot(17)->GetAssignment(), CREW_ON_STATION);

    // Teams: those without an assignment, released to none from the last.
    ASSERT_EQ(papi_count_teams_on_station(p), PAPI_REPAIR_TEAMS);
    // With no engineers left on the system, three teams share 90 minutes of work and finish 30
    // minutes from now, at 630.
    sys(40).remaining_work = 90;
    papi_change_repair_teams(p, 40, 3);
    EXPECT_EQ(sys(40).status, COMPARTMENT_UNDER_REPAIR);
    for (int t = 0; t < PAPI_REPAIR_TEAMS; ++t)
        EXPECT_EQ(papi_repair_team_assignment(p, t), t < 3 ? 40 : PAPI_NO_ASSIGNMENT) << t;
    EXPECT_EQ(papi_system_repair_time(p, 40), 600u + 30u);
    papi_assign_repair_teams(p, 40, 2);
    EXPECT_EQ(papi_repair_team_assignment(p, 2), PAPI_NO_ASSIGNMENT);
    EXPECT_EQ(papi_repair_team_assignment(p, 1), 40);
    EXPECT_EQ(papi_count_repair_teams(p, 40), 2);
    // Numbers outside the systems: nothing.
    papi_assign_system_engineers(p, 737, 2);
    // Engineer 17 is free again, which makes four. The request for system 737 must not have taken
    // one of them.
    EXPECT_EQ(papi_count_engineers_on_station(p), 4);
    EXPECT_EQ(papi_system_repair_time(p, -1), 0u);
}

// Damage draws on the random generator, so equal seeds and equal starting records must give equal
// results byte for byte. System 63 is hit twice, to cover a hit on a system that is already
// damaged.
TEST_F(ShipSystems, TheSameHitsWithOneSeedGiveEqualRecords)
{
    std::vector<uint8_t> runs[2];
    for (std::vector<uint8_t>& run : runs) {
        // Without the reset the second run would start from the damage of the first, and the
        // images would differ whatever the seed.
        papi_damage_reset();
        crt_srand(42);
        for (const auto& [s, d] : std::vector<std::pair<int, int>>{{63, 30}, {51, 45}, {64, 80}, {63, 12}, {22, 20}})
            papi_damage_system(s, d);
        run = images();
    }
    EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
