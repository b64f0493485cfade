// The system record: its fresh states, status from the condition, effective
// level, and its 52-byte image; a hit's part lottery, the repair work and
// its steps, texts and colours, and the record of each system number.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/math/bytes.h"
#include "host/win/crand.h"
#include "player_assets/compartment.h"
#include "player_assets/gamedata.h"
#include "player_assets/papi.h"
#include "player_assets/shiplocation.h"
#include "tests/player_assets/asset_fixture.h"
#include "tests/player_assets/crew_fixture.h"

namespace {

// Runs one record through Init, Damage, Reset and a second Init to separate what the two resets
// clear. Reset restores condition, status, repair mode and part counts but keeps the location and
// power link; Init drops those two as well.
TEST(CompartmentRecord, InitResetAndStatus)
{
    CompartmentRecord c;
    c.Init(14, 14);
    int16_t level = 3;
    // The record keeps this address, not a copy of the level, so the variable has to outlive every
    // read of the effective level.
    c.SetPowerLink(&level);
    ShipLocation engineering(30, 6, 0, "ENGINEERING");
    c.AttachLocation(&engineering);
    c.Damage(40);
    c.repair_mode = 2;
    c.damaged_parts[20] = 1;
    EXPECT_EQ(c.integrity, 60);
    // The linked level multiplies the condition: 60 x 3 = 180. Once Init has dropped the link, the
    // condition stands alone, which is why a full record then reads 100.
    EXPECT_EQ(c.EffectiveLevel(), 180);
    c.Reset();
    EXPECT_EQ(c.integrity, 100);
    EXPECT_EQ(c.status, COMPARTMENT_OPERATIONAL);
    EXPECT_EQ(c.repair_mode, 0);
    EXPECT_EQ(c.damaged_parts[20], 0);
    EXPECT_EQ(c.LocationId(), 30) << "location and link kept";
    EXPECT_EQ(c.power_link, &level);
    c.Init(5, 5);
    EXPECT_EQ(c.LocationId(), -1);
    EXPECT_EQ(c.power_link, nullptr);
    EXPECT_EQ(c.EffectiveLevel(), 100);

    // The conditions sit on both sides of the two limits: below 15 is destroyed, 15 to 89 damaged,
    // 90 and up operational.
    const struct {
        int condition;
        int16_t status;
    } cases[] = {{0, COMPARTMENT_DESTROYED}, {14, COMPARTMENT_DESTROYED}, {15, COMPARTMENT_DAMAGED},
                 {89, COMPARTMENT_DAMAGED}, {90, COMPARTMENT_OPERATIONAL}, {100, COMPARTMENT_OPERATIONAL}};
    for (const auto& k : cases) {
        // The condition is written directly here, past Damage, so UpdateStatus has to run before
        // the status is read.
        c.integrity = int8_t(k.condition);
        c.UpdateStatus();
        EXPECT_EQ(c.status, k.status) << k.condition;
        // IsDamaged covers destroyed systems too: conditions 0 and 14 count as damaged, just as 15
        // and 89 do.
        EXPECT_EQ(c.IsDamaged(), k.condition < 90);
    }
    c.integrity = 10;
    // 10 - 50 would be -40; the condition stops at 0, and the effective level is then 0 as well.
    c.Damage(50);
    EXPECT_EQ(c.integrity, 0) << "not below 0";
    EXPECT_EQ(c.EffectiveLevel(), 0);
    EXPECT_EQ(c.RepairStep(), 1) << "no work left: the worker is done";
}

// Fixes the byte layout of a saved record. The fields hold differing values where possible, so two
// swapped fields or a shifted offset show up as a wrong number.
TEST(CompartmentRecord, TheImageHoldsTheFieldsAtTheirOffsets)
{
    CompartmentRecord c;
    c.Init(321, 81);
    c.crew_time = 0x01020304;
    c.status = COMPARTMENT_UNDER_REPAIR;
    c.integrity = 55;
    c.planned_from = 40;
    c.target = 100;
    c.segment_start = 50;
    c.remaining_work = 600;
    c.segment_work = -3;
    c.repair_mode = 1;
    c.location_id = 75;
    c.hit_during_repair = 1;
    c.damaged_parts[0] = 1;
    c.damaged_parts[20] = 9;
    int16_t level = 4;
    // A live link is set so that the zeros checked in the reference slots show that Save leaves
    // the address out, and not merely that there was no link to write.
    c.power_link = &level;
    ByteWriter w;
    c.Save(w);
    // Has to be an ASSERT: the checks below index the raw bytes up to 51 and would read past the
    // end of a shorter image.
    ASSERT_EQ(w.size(), COMPARTMENT_IMAGE_SIZE);
    const uint8_t* b = w.bytes().data();
    // The image is packed, with no padding: a 4-byte reference sits at offset 26, which is not a
    // multiple of 4. It therefore can't be replaced by a plain copy of an aligned struct.
    EXPECT_EQ(bytes_get<uint32_t>(b + 0), 0x01020304u);
    EXPECT_EQ(bytes_get<int16_t>(b + 4), 4);
    EXPECT_EQ(b[6], 55);
    EXPECT_EQ(b[7], 40);
    EXPECT_EQ(b[8], 100);
    EXPECT_EQ(b[9], 50);
    EXPECT_EQ(bytes_get<int16_t>(b + 10), 600);
    EXPECT_EQ(bytes_get<int16_t>(b + 12), -3);
    EXPECT_EQ(bytes_get<int16_t>(b + 14), 1);
    EXPECT_EQ(bytes_get<int16_t>(b + 16), 321);
    EXPECT_EQ(bytes_get<int16_t>(b + 18), 81);
    EXPECT_EQ(bytes_get<uint32_t>(b + 20), 0u) << "references are written as 0";
    EXPECT_EQ(bytes_get<int16_t>(b + 24), 75);
    EXPECT_EQ(bytes_get<uint32_t>(b + 26), 0u);
    EXPECT_EQ(b[30], 1);
    EXPECT_EQ(b[31], 1);
    // The part counts take one byte each from offset 31, so index 20 lands on 31 + 20 = 51, the
    // last byte of the image.
    EXPECT_EQ(b[51], 9);

    CompartmentRecord back;
    ByteReader r(w.bytes().data(), w.size());
    ASSERT_TRUE(back.Load(r));
    EXPECT_EQ(back.remaining_work, 600);
    EXPECT_EQ(back.system_number, 321);
    EXPECT_EQ(back.location_id, 75);
    // The image carries no address, so a record loaded into a fresh object has no power link until
    // its owner sets one again.
    EXPECT_EQ(back.power_link, nullptr);
    EXPECT_EQ(back.damaged_parts[20], 9);

    CompartmentRecord untouched;
    ByteReader shorter(w.bytes().data(), COMPARTMENT_IMAGE_SIZE - 1);
    EXPECT_FALSE(untouched.Load(shorter));
    // 100 and 0 are the values of a default-constructed record; the image holds 55 and 321, so
    // even a partial load of either field would be seen.
    EXPECT_EQ(untouched.integrity, 100) << "a refusal leaves the record as it was";
    EXPECT_EQ(untouched.system_number, 0);
}

using asset_fixture::system_line;

// Test system types: 0 one part (the unit 88); 1 a unit with parts of
// weights 5, 5 and 1 (88, 92, 96), repair time 20; 2 no unit item and one
// weight-5 part; 3 no unit and two weight-1 parts; 4 three weight-1 parts.
class Records : public ::testing::Test {
protected:
    std::unique_ptr<PlayerAssets> assets = std::make_unique<PlayerAssets>();
    PlayerAssets* saved = nullptr;
    // Owned by the fixture and only lent to the crew table by address.
    TestCrew chief;

    void SetUp() override
    {
        // The first argument is the length of the list, and the list's first entry is the unit,
        // with 999 where there is none. Types are numbered by the order of these lines, so a line
        // inserted in the middle would shift the types the tests use.
        std::istringstream table(system_line(1, {88}, 10) + system_line(4, {88, 88, 92, 96}, 20) +
                                 system_line(2, {999, 88}, 20) + system_line(3, {999, 96, 96}, 20) +
                                 system_line(4, {88, 96, 96, 96}, 20));
        parse_systems_ini(table);
        saved = papi;
        papi = assets.get();
        // A fixed seed makes the part draws in the tests repeatable from run to run.
        crt_srand(5);
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order, the chief before the assets, so the table must
        // let go of his address first.
        assets->crew[1] = nullptr;
        papi = saved;
        free_game_data();
    }
    // Uses the type as system number too. Only the condition is set and the status is not
    // recomputed, so record(1, 30) doesn't read as damaged until a test sets the status or calls
    // Damage.
    static CompartmentRecord record(int type, int condition = 100)
    {
        CompartmentRecord c;
        c.Init(type, type);
        c.integrity = int8_t(condition);
        return c;
    }
    static int damaged_units(const CompartmentRecord& c)
    {
        int n = 0;
        // Starts at 1 because index 0 is the flag of the unit itself, not a count of damaged
        // parts.
        for (int i = 1; i < COMPARTMENT_PARTS; ++i) n += c.damaged_parts[i];
        return n;
    }
    // The chief engineer on station with an AI rating.
    void chief_on_station(int rating)
    {
        // The chief shortens repair work only when he sits in crew slot 1, so the rating, the
        // station and the slot are set together.
        chief.skill_rating = uint8_t(rating);
        chief.Assign(CREW_ON_STATION);
        assets->crew[1] = &chief;
    }
};

// A hit draws (damage x total weight + 140) / 150 units in whole numbers, and each part holds as
// many tickets as its weight less its damaged count. The cases cover the minimum draw, full parts
// and counts out of range.
TEST_F(Records, TheHitsPartLottery)
{
    // A hit of 0 changes nothing.
    CompartmentRecord c = record(1);
    c.Damage(0);
    EXPECT_EQ(c.integrity, 100);
    EXPECT_EQ(damaged_units(c), 0);
    EXPECT_EQ(c.damaged_parts[0], 0);
    // One part only (the unit): no part damaged, the unit flag clear.
    c = record(0);
    c.Damage(50);
    EXPECT_EQ(c.integrity, 50);
    EXPECT_EQ(c.status, COMPARTMENT_DAMAGED);
    EXPECT_EQ(damaged_units(c), 0);
    EXPECT_EQ(c.damaged_parts[0], 0);
    // A first small hit: (3 x 3 + 140) / 150 is 0, yet one part is damaged.
    c = record(4);
    c.Damage(3);
    EXPECT_EQ(damaged_units(c), 1);
    EXPECT_EQ(c.damaged_parts[0], 1) << "the unit is an item";
    // The sum is again 149 / 150 = 0, and the minimum of one part applies only while nothing is
    // damaged yet.
    c.Damage(3);
    EXPECT_EQ(damaged_units(c), 1) << "after that a small hit draws nothing";
    // Weights 5, 5 and 1 with a hit of 70: (70 x 11 + 140) / 150 = 6 units.
    c = record(1);
    c.Damage(70);
    EXPECT_EQ(c.integrity, 30);
    EXPECT_EQ(damaged_units(c), 6);
    // The third part has weight 1, so one draw uses up its only ticket, however many of the 6
    // units remain.
    EXPECT_LE(c.damaged_parts[3], 1);
    // A full weight-5 part takes no more tickets; with none left the lottery
    // stops. No unit item: the unit flag stays clear.
    c = record(2);
    c.damaged_parts[1] = 5;
    // The formula asks for (100 x 5 + 140) / 150 = 4 units, but the only part is full. Without the
    // stop on zero tickets the draw would have nothing to pick from.
    c.Damage(100);
    EXPECT_EQ(c.damaged_parts[1], 5);
    EXPECT_EQ(c.damaged_parts[0], 0);
    EXPECT_EQ(c.status, COMPARTMENT_DESTROYED);
    c = record(3);
    // (100 x 2 + 140) / 150 = 2 units, which takes both weight-1 parts. The second hit finds no
    // tickets and must leave the sum at 2.
    c.Damage(100);
    EXPECT_EQ(c.damaged_parts[1] + c.damaged_parts[2], 2);
    c.Damage(100);
    EXPECT_EQ(c.damaged_parts[1] + c.damaged_parts[2], 2);
    // More than 100 counts as 100; a tampered count above the weight holds
    // no tickets.
    c = record(3);
    c.damaged_parts[1] = 9;
    // A count of 9 against a weight of 1 would give -8 tickets if taken as it is. It must count as
    // none, leaving the single ticket of part 2 to be drawn.
    c.Damage(250);
    EXPECT_EQ(c.integrity, 0);
    EXPECT_EQ(c.damaged_parts[1], 9);
    EXPECT_EQ(c.damaged_parts[2], 1);
}

TEST_F(Records, AHitUnderRepairLowersThePlanAndMarksIt)
{
    for (int16_t status : {COMPARTMENT_UNDER_REPAIR, COMPARTMENT_SUSPENDED}) {
        CompartmentRecord c = record(1, 50);
        c.status = status;
        c.target = 80;
        c.planned_from = 40;
        c.segment_start = 50;
        // The hit comes off the whole plan, not just the condition: target 80 - 45 = 35, segment
        // start 50 - 45 = 5, and the planned start 40 - 45 stops at 0. The status stays even
        // though a condition of 5 would otherwise mean destroyed.
        c.Damage(45);
        EXPECT_EQ(c.integrity, 5);
        EXPECT_EQ(c.status, status) << "the status stays";
        EXPECT_EQ(c.target, 35);
        EXPECT_EQ(c.planned_from, 0);
        EXPECT_EQ(c.segment_start, 5);
        EXPECT_EQ(c.HitDuringRepair(), 1);
    }
}

TEST_F(Records, TheSameHitsWithOneSeedGiveEqualRecords)
{
    std::vector<uint8_t> images[2];
    for (std::vector<uint8_t>& image : images) {
        // Seeded again inside the loop, so both passes draw the same random numbers.
        crt_srand(77);
        CompartmentRecord c = record(1);
        // The hits add up to 104, so the sequence also runs through the floor at condition 0.
        for (int d : {7, 30, 12, 55}) c.Damage(d);
        ByteWriter w;
        c.Save(w);
        image = w.bytes();
    }
    EXPECT_EQ(images[0], images[1]);
}

TEST_F(Records, TheWorkOfARepairPlan)
{
    struct Case {
        const char* name;
        int mode, replaced, missing, rating;   // rating -1: no chief engineer on station
        int work, target;
    } cases[] = {
        {"nothing replaced", 1, 0, 0, -1, 0, 0},
        {"everything", 1, 3, 0, -1, 840, 100},   // (100 - 30) x 20 x 60 / 100
        {"half missing", 1, 1, 1, -1, 420, 65},  // 35 of the 70 left
        {"a unit replaced", 2, 1, 0, -1, 420, 100},
        {"chief rated 100", 1, 3, 0, 100, 420, 100},
        {"chief rated 15", 1, 3, 0, 15, 840, 100},
        {"chief rated 49", 1, 3, 0, 49, 672, 100},   // 51 / 170 + 0.5 = 0.8
    };
    for (const Case& k : cases) {
        // Empties the seat first, so a chief from the case before doesn't shorten the work of a
        // case without one.
        assets->crew[1] = nullptr;
        if (k.rating >= 0) chief_on_station(k.rating);
        CompartmentRecord c = record(1, 30);
        c.repair_mode = int16_t(k.mode);
        c.ScheduleRepair(k.replaced, k.missing);
        EXPECT_EQ(c.remaining_work, k.work) << k.name;
        EXPECT_EQ(c.segment_work, k.work) << k.name;
        EXPECT_EQ(c.target, k.target) << k.name;
        if (k.replaced) {
            EXPECT_EQ(c.planned_from, 30) << k.name;
            EXPECT_EQ(c.segment_start, 30) << k.name;
        }
    }
    // A target below the condition is first raised to it; the work adds to
    // what is left.
    assets->crew[1] = nullptr;
    CompartmentRecord c = record(1, 60);
    c.repair_mode = REPAIR_PARTS;
    c.remaining_work = 100;
    c.target = 10;
    c.ScheduleRepair(1, 0);
    // Target 10 is raised to the condition 60, leaving 40 points: 40 x 20 x 60 / 100 = 480, added
    // to the 100 already there.
    EXPECT_EQ(c.remaining_work, 100 + 480);
    c.AddRepairWork(-80);
    EXPECT_EQ(c.remaining_work, 500);
    // A negative amount is allowed, and segment_work is brought level with the new remaining work.
    EXPECT_EQ(c.segment_work, 500);
}

TEST_F(Records, RepairStepsReachTheTargetWithoutPassing100)
{
    CompartmentRecord c = record(1, 30);
    c.repair_mode = REPAIR_PARTS;
    c.ScheduleRepair(3, 0);
    // The percentage is reported only under repair, so the status has to be set before
    // RepairPercent means anything.
    c.status = COMPARTMENT_UNDER_REPAIR;
    EXPECT_EQ(c.RepairPercent(), 0);
    int steps = 0, last = c.integrity;
    while (c.RepairStep() == 0) {
        ++steps;
        ASSERT_GE(c.integrity, last);
        ASSERT_LE(c.integrity, 100);
        last = c.integrity;
        if (steps == 420) {
            // Half of the 840 minutes is done: 30 + 70 x 420 / 840 = 65, and 35 of the 70 planned
            // points is 50 percent.
            EXPECT_EQ(c.integrity, 65);
            EXPECT_EQ(c.RepairPercent(), 50);
        }
    }
    // The call that finishes the work returns 1 and leaves the loop before the counter moves,
    // hence 839 and not 840.
    EXPECT_EQ(steps, 839) << "the 840th minute ends the work";
    EXPECT_EQ(c.integrity, 100);
    EXPECT_EQ(c.status, COMPARTMENT_OPERATIONAL);
    EXPECT_EQ(c.repair_mode, REPAIR_NONE);
    EXPECT_EQ(c.target, 0);
    EXPECT_EQ(c.planned_from, 0);
    EXPECT_EQ(c.RemainingWork(), 0);
    // Without work a suspended record is operational again.
    c.status = COMPARTMENT_SUSPENDED;
    EXPECT_EQ(c.RepairStep(), 1);
    EXPECT_EQ(c.status, COMPARTMENT_OPERATIONAL);
    // A stretch that starts above the target never passes 100 either.
    c = record(1, 99);
    c.status = COMPARTMENT_UNDER_REPAIR;
    c.target = 100;
    c.segment_start = 99;
    c.remaining_work = c.segment_work = 3;
    EXPECT_EQ(c.RepairStep(), 0);
    EXPECT_LE(c.integrity, 100);
}

TEST_F(Records, PercentTextsAndColours)
{
    CompartmentRecord c = record(1, 50);
    c.status = COMPARTMENT_UNDER_REPAIR;
    c.planned_from = 20;
    c.target = 80;
    // Progress is measured along the plan: (50 - 20) / (80 - 20) is one half.
    EXPECT_EQ(c.RepairPercent(), 50);
    // With target and planned start equal the span is 0; the result is 100 instead of a division
    // by zero.
    c.target = 20;
    EXPECT_EQ(c.RepairPercent(), 100);
    const struct {
        int16_t status;
        int condition;
        const char* status_text;
        const char* schedule;
        uint32_t colour;
    } cases[] = {
        {COMPARTMENT_REPAIR_ORDERED, 50, "STATUSUNKNOWN", "PAPI_UNSCHEDULED", COMPARTMENT_COLOUR_WAITING},
        {COMPARTMENT_OPERATIONAL, 95, "PAPI_OPERATIONAL", "PAPI_UNSCHEDULED", COMPARTMENT_COLOUR_INTACT},
        {COMPARTMENT_DAMAGED, 50, "PAPI_DAMAGED", "PAPI_UNSCHEDULED", COMPARTMENT_COLOUR_DAMAGED},
        {COMPARTMENT_DESTROYED, 14, "PAPI_DESTROYED", "PAPI_UNSCHEDULED", COMPARTMENT_COLOUR_DESTROYED},
        {COMPARTMENT_UNDER_REPAIR, 5, "PAPI_UNDERREPAIR", "PAPI_SCHEDULED", COMPARTMENT_COLOUR_REPAIR},
        {COMPARTMENT_SUSPENDED, 95, "PAPI_SUSPENDED", "PAPI_SUSPENDED", COMPARTMENT_COLOUR_WAITING},
        {9, 15, "STATUSUNKNOWN", "PAPI_UNSCHEDULED", COMPARTMENT_COLOUR_DAMAGED},
    };
    // The status decides the texts. Under repair, suspended and ordered have their own colours
    // whatever the condition; the unknown status 9 takes its colour from the condition, here 15,
    // the lowest that still counts as damaged.
    for (const auto& k : cases) {
        c.status = k.status;
        c.integrity = int8_t(k.condition);
        EXPECT_STREQ(c.StatusText(), k.status_text) << k.status;
        EXPECT_STREQ(c.ScheduleText(), k.schedule) << k.status;
        EXPECT_EQ(c.StatusColor(), k.colour) << k.status;
    }
    EXPECT_EQ(c.RepairPercent(), 0) << "only under repair";
}

// Numbers run without gaps: 0-64 the ship, then 16 per fighter from 65, 12 per shuttle from 321
// and 14 per other craft from 513 to 736. So 333 = 321 + 12 is the first system of shuttle 1. The
// cases stand on both sides of each border.
TEST_F(Records, EachSystemNumberHasItsRecord)
{
    PlayerAssets& p = *assets;
    const struct {
        int n;
        const CompartmentRecord* record;
    } cases[] = {
        {0, &p.ship_systems[0]},
        {64, &p.ship_systems[64]},
        {65, &p.fighters[0].systems[0]},
        {80, &p.fighters[0].systems[15]},
        {81, &p.fighters[1].systems[0]},
        {320, &p.fighters[15].systems[15]},
        {321, &p.shuttles[0].systems[0]},
        {333, &p.shuttles[1].systems[0]},
        {512, &p.shuttles[15].systems[11]},
        {513, &p.other_craft[0].systems[0]},
        {736, &p.other_craft[15].systems[13]},
        {737, nullptr},
        {-1, nullptr},
    };
    // Compares addresses, so the result must be the live record inside the assets and not a copy
    // of it.
    for (const auto& k : cases) EXPECT_EQ(CompartmentAt(&p, k.n), k.record) << k.n;
    EXPECT_EQ(CompartmentAt(nullptr, 0), nullptr);
}

}  // namespace
