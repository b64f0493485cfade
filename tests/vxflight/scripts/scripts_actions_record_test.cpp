// The cargo, world and player-record actions: cargo moved through the work
// table, race relations, automatic generation, weather, time of day, the
// destruction of a planet, the player record and its career texts, and the
// range checks of their index operands.
#include <gtest/gtest.h>

#include <string>

#include "player_assets/crewmember.h"
#include "tests/player_assets/crew_fixture.h"
#include "player_assets/craftrecords.h"
#include "player_assets/papi_craft.h"
#include "player_assets/papi_damage.h"
#include "tests/vxflight/scripts/action_fixture.h"
#include "vxflight/ai/cargo.h"
#include "vxflight/dynamics/xpldefs.h"
#include "vxflight/scripts/scripts_actions.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/group.h"
#include "vxflight/world/restart.h"
#include "vxflight/view/weather.h"

namespace {

// The tests build instructions with Ins, whose number picks the action and whose chained calls add
// the operands, run them with run or run_table, and then read the object structs, the player
// record and the world's globals. The ids 2049 and 2050 address the fixture's objects other and
// third. Steps within a test build on each other, so their order matters. Globals such as the
// weather index outlive a test, which is why several tests put values back by hand at the end.
constexpr int SELF = 2048, OTHER = 2049, THIRD = 2050;

// Cargo is a flat list of 16-bit pairs, item first and amount second, and cargo_entries counts
// pairs, not numbers. A null list and a missing item both give 0, so a caller that must know
// whether an entry is gone has to check cargo_entries as well.
int cargo_of(const dynamic* obj, int item)
{
    const int16_t* pairs = static_cast<const int16_t*>(obj->cargo);
    for (int i = 0; pairs && i < obj->cargo_entries; ++i)
        if (pairs[2 * i] == item) return pairs[2 * i + 1];
    return 0;
}

TEST_F(ActionWorld, CargoActionsMoveItemsThroughTheWorkTable)
{
    // After the id comes the number of pairs, here 2, and each pair names the amount before the
    // item: 25 of item 6, 26 of item 2. The stored list has the opposite order.
    run({Ins(47).h(THIRD).h(2).h(25).h(6).h(26).h(2)});
    EXPECT_EQ(cargo_of(third, 6), 25);
    EXPECT_EQ(cargo_of(third, 2), 26);
    EXPECT_EQ(third->cargo_entries, 2);
    // Taking 30 from 25 stops at 0 and the entry itself drops out, which only the fall of the
    // count from 2 to 1 shows, since cargo_of gives 0 either way.
    run({Ins(48).h(THIRD).h(1).h(30).h(6)});   // never below 0
    EXPECT_EQ(cargo_of(third, 6), 0);
    EXPECT_EQ(third->cargo_entries, 1);
    // The first id gives and the second receives: 26 - 10 leaves 16 behind.
    run({Ins(49).h(THIRD).h(OTHER).h(1).h(10).h(2)});
    EXPECT_EQ(cargo_of(third, 2), 16);
    EXPECT_EQ(cargo_of(other, 2), 10);
    // Without a list of pairs the whole store moves: the 16 left join the 10 already there to make
    // 26, and the giver ends with a null list instead of an empty one.
    run({Ins(50).h(THIRD).h(OTHER)});
    EXPECT_EQ(cargo_of(other, 2), 26);
    EXPECT_EQ(third->cargo, nullptr);
    run({Ins(51).h(OTHER)});
    EXPECT_EQ(other->cargo, nullptr);
    EXPECT_EQ(other->cargo_entries, 0);
}

TEST_F(ActionWorld, SetItemFillsTheCommandersItems)
{
    run({Ins(137).h(1).h(4).h(12)});   // no commander: nothing
    TestCrew commander;
    // The slot points at an object on this test's stack, so it must be null again before the test
    // ends.
    papi->crew[0] = &commander;
    // Again the count comes first and the amount stands before the item. Item 461 is the highest
    // one accepted; 462 is refused in the range tests.
    run({Ins(137).h(2).h(4).h(12).h(9).h(461)});
    EXPECT_EQ(commander.inventory[12], 4);
    EXPECT_EQ(commander.inventory[461], 9);
    papi->crew[0] = nullptr;
}

TEST_F(ActionWorld, WorldActions)
{
    const int32_t saved_weather = weather_condition_index;
    run({Ins(54).h(3).h(4).b(20)});
    EXPECT_EQ(race_relation_table[3][4], 20);
    // A relation has a direction: what race 3 holds towards 4 is stored apart from what 4 holds
    // towards 3.
    EXPECT_NE(race_relation_table[4][3], 20);
    // A region operand of -1 addresses the global switch; a region number addresses that region's
    // own flag instead.
    run({Ins(56).b(0).h(-1)});
    EXPECT_EQ(script_autogen, 0);
    EXPECT_TRUE(logged("autogen now OFF"));
    run({Ins(56).b(1).h(-1)});
    EXPECT_EQ(script_autogen, 1);
    // The region bit works the other way round from the operand: 0x8 means generation is off, so
    // operand 0 sets it and operand 1 clears it.
    run({Ins(56).b(0).h(2)});
    EXPECT_EQ(region_flags(&table[2]) & 0x8u, 0x8u);
    run({Ins(56).b(1).h(2)});
    EXPECT_EQ(region_flags(&table[2]) & 0x8u, 0u);
    // The operand is not stored as it stands: 9 leaves index 2.
    run({Ins(138).b(9)});
    EXPECT_EQ(weather_condition_index, 2);
    run({Ins(145).b(3)});
    EXPECT_EQ(fleet_command_override, 1);
    weather_condition_index = saved_weather;
    fleet_command_override = 0;
}

TEST_F(ActionWorld, SetTimeOfDayOffsets)
{
    // hhmm is a clock reading, hours times 100 plus minutes, while minute is the current minute of
    // a 1440-minute clock, so 750 is 12:30. day is the length of the planet's day in minutes, and
    // the offset is counted in that day's minutes.
    struct Row {
        int hhmm, minute;
        uint32_t day;
        bool changes;
        uint32_t offset;
    };
    // 1300 is minute 780, 30 after 750, and a day of 2880 doubles that to 60. The last row crosses
    // midnight: 0 + 1440 - 1439 = 1.
    const Row rows[] = {
        {1230, 750, 1440, false, 0},     // the current minute: nothing
        {1300, 750, 1440, true, 30},     // later today
        {600, 750, 1440, true, 1050},    // tomorrow: 360 + 1440 - 750
        {1300, 750, 2880, true, 60},     // a longer day scales the offset
        {0, 1439, 1440, true, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.hhmm);
        uint32_t offset = 0;
        // The offset starts at 0, so the first row also shows that a false result brings no offset
        // with it.
        EXPECT_EQ(script_time_of_day_offset(r.hhmm, r.minute, r.day, &offset), r.changes);
        EXPECT_EQ(offset, r.offset);
    }
    // Without a planet site under the player's craft nothing changes.
    script_time_offset = 5;
    run({Ins(139).h(1300)});
    EXPECT_EQ(script_time_offset, 5);
    script_time_offset = 0;
}

TEST_F(ActionWorld, DestroyPlanetEndsEverythingOnTheSurface)
{
    // Kind 1 makes region 2 a surface region, the condition the action asks for before it destroys
    // anything.
    table[2].kind = 1;
    dynamic* a = add(table[2], DEF_CRAFT);
    dynamic* b = add(table[2], DEF_CRAFT);
    a->slot_index = -1;
    run({Ins(144).h(1)});   // not a surface region: nothing
    EXPECT_EQ(script_planet_destroyed, 0);
    run({Ins(144).h(2)});
    EXPECT_EQ(script_planet_destroyed, 1);
    EXPECT_NE(region_flags(&table[2]) & 0x20u, 0u);
    EXPECT_EQ(table[2].objects, nullptr);   // vanished and purged
    (void)a;
    (void)b;
    script_planet_destroyed = 0;
}

TEST_F(ActionWorld, DestroyPlanetDetachesTheObjectsOfTheSurfaceRecords)
{
    // Two records: one that names its object, one whose object was killed
    // before (the record no longer names it, the object still points at it).
    // Both objects are still fading when the purge runs; none may be left
    // pointing at a freed record.
    table[2].kind = 1;
    dynamic* named = add(table[2], DEF_CRAFT);
    dynamic* unnamed = add(table[2], DEF_CRAFT);
    for (dynamic* d : {named, unnamed}) {
        // The record is handed over to the region and not deleted here; the destruction frees it.
        tio_record* rec = new tio_record;
        rec->object = d == named ? d : nullptr;
        region_add_tio(&table[2], rec);
        d->surface = rec;
        // A running fade keeps the object in the region's list through the purge, so its surface
        // pointer can still be read afterwards.
        d->fade_timer = 500;
    }
    run({Ins(144).h(2)});
    EXPECT_EQ(table[2].tios, nullptr);
    for (dynamic* d : {named, unnamed}) {
        // This has to stop the test on failure, because the lines below read through d, which need
        // not be valid once the region has let go of it.
        ASSERT_TRUE(region_holds(&table[2], d));
        EXPECT_EQ(d->presence, PRESENCE_REMOVED);
        // The second object cannot be found through its record, whose object field is null, so
        // following the records alone would leave its pointer dangling.
        EXPECT_EQ(d->surface, nullptr);
        // With the fade over, the next purge drops the object and the list can become empty.
        d->fade_timer = 0;
    }
    region_purge(&table[2], 0);
    EXPECT_EQ(table[2].objects, nullptr);
    script_planet_destroyed = 0;
}

TEST_F(ActionWorld, PlayerRecordActions)
{
    papi->career = 0;
    // The rows share one player record and run in order. 0x10005 adds only 5, as what lies above
    // 16 bits is dropped; 5 - 2 leaves 3 violations. Experience then runs 200 + 500 = 700 and 700
    // - 200 = 500. The court-martial has to be lifted before the second medal row, because status
    // 1 blocks the award.
    run_table({
        {"violation_add", Ins(67).i(0x10005), [this] { EXPECT_EQ(papi->time_records.violations, 5); }},
        // Taking two violations back gives 200 experience points back.
        {"violation_dec", Ins(129).i(2), [this] { EXPECT_EQ(papi->time_records.violations, 3); }},
        {"ep_add", Ins(68).i(500), [this] { EXPECT_EQ(papi->experience, 700); }},
        {"ep_dec", Ins(69).i(200), [this] { EXPECT_EQ(papi->experience, 500); }},
        {"courtmartial on", Ins(70).b(1), [this] { EXPECT_EQ(papi->status, 1); }},
        {"no medal while court-martialled", Ins(111).b(3).b(1), [this] { EXPECT_EQ(papi->medals[3], 0); }},
        {"courtmartial off", Ins(70).b(0), [this] { EXPECT_EQ(papi->status, 0); }},
        {"add_medal", Ins(111).b(3).b(2), [this] { EXPECT_EQ(papi->medals[3], 2); }},
        {"set_rank", Ins(132).b(3), [this] { EXPECT_EQ(papi->rank, 3); }},
        {"set_fc_loadout", Ins(121).b(4), [this] { EXPECT_EQ(papi_fighter_record(papi, 0)->Loadout(), 4); }},
        {"set_race", Ins(133).b(5),
         [this] {
             // The race is held both in the record and in a global, and the action has to keep the
             // two equal.
             EXPECT_EQ(papi->race, 5);
             EXPECT_EQ(player_race, 5);
         }},
        // World caste 7 (insurgents) is the player record's INSURGENT (1).
        {"set_caste", Ins(134).b(7),
         [this] {
             EXPECT_EQ(player_caste, 7);
             EXPECT_EQ(papi->caste, 1);
             EXPECT_EQ(papi->asset_name.substr(0, 4), "ICV-");
         }},
        {"set_craft", Ins(135).h(DEF_STATION + 1),
         [this] {
             // The operand counts classes from 1, so DEF_STATION + 1 names class DEF_STATION;
             // operand 0 comes out as class -1 in the range test.
             EXPECT_EQ(papi->ship_model, "TESTDEF5.3D");
         }},
    });
}

TEST_F(ActionWorld, AddMedalTwoForAPilotDoesNothing)
{
    papi->career = 1;
    // For career 1 medals 2 and 0 are refused. Medal 1 comes last in the same run, which shows
    // that a refusal does not end the block.
    run({Ins(111).b(2).b(1), Ins(111).b(0).b(1), Ins(111).b(1).b(1)});
    EXPECT_EQ(papi->medals[2], 0);
    EXPECT_EQ(papi->medals[0], 0);
    EXPECT_EQ(papi->medals[1], 1);
}

TEST_F(ActionWorld, SetRegionWritesTheStartFields)
{
    // The first operand is the region, recorded by name. The three wide operands are x, y and
    // altitude, the first two stored as floats, and the last operand is the heading, stored
    // unchanged.
    run({Ins(136).h(2).h(0).h(0).i(1200).i(-300).i(800).h(0x4000)});
    EXPECT_EQ(papi->start_region, "SURFACE");
    EXPECT_TRUE(papi->launch_base.empty());
    EXPECT_EQ(mission_start_x, 1200.0f);
    EXPECT_EQ(mission_start_y, -300.0f);
    EXPECT_EQ(mission_start_altitude, 800);
    EXPECT_EQ(mission_start_heading, 0x4000);
    mission_start_x = mission_start_y = -1.0f;
    mission_start_altitude = 0;
    mission_start_heading = 0;
}

TEST_F(ActionWorld, DamageObjectSetsTheSubsystemsOfTheDeathMask)
{
    // Death mask by kind: 1 -> 0x2, 2 -> 0x10, 10 -> 0xA, 11 -> 0xF, 13 -> 0x8,
    // 14 (a fighter) -> 0xE, 20 -> 0xD. Bit 0x1 is subsystem 3 from s1, 0x2
    // subsystem 2 from s2, 0x4 subsystem 1 from s0, 0x8 (or 0x10) subsystem 4
    // from s3; "all" replaces the four single values.
    struct Row {
        // In all, -1 means that the single values count. integrity[k] is subsystem k + 1.
        int kind, all;
        int integrity[4];
        int condition;
    };
    // The condition is the mean of the subsystems in the mask, cut to a whole number. Those
    // outside it keep 100 and are not counted: kind 20 gives (10 + 20 + 40) / 3 = 23.
    const Row rows[] = {
        {14, -1, {10, 30, 100, 40}, 26},   // (10 + 30 + 40) / 3
        {14, 0, {0, 0, 100, 0}, 0},
        {11, -1, {10, 30, 20, 40}, 25},
        {11, 0, {0, 0, 0, 0}, 0},
        {1, -1, {100, 30, 100, 100}, 30},
        {2, -1, {100, 100, 100, 40}, 40},  // 0x10 turns on 0x8
        {10, -1, {100, 30, 100, 40}, 35},
        {13, 55, {100, 100, 100, 55}, 55},
        {20, -1, {10, 100, 20, 40}, 23},
    };
    // The kind is changed on a private copy, so that anything else using the same definition keeps
    // its own kind. The copy lives on the stack, so the saved pointer must go back before the test
    // ends.
    object_def def = *third->def;
    object_def* saved = third->def;
    third->def = &def;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind * 1000 + row.all);
        def.kind = row.kind;
        // The action writes only the subsystems of the mask, so values from the row before would
        // otherwise show through in the others.
        for (uint8_t& s : third->integrity) s = 100;
        // After the id come shields, hull, s0 to s3 and the value for all; -1 leaves shields and
        // hull alone.
        run({Ins(124).h(THIRD).b(-1).b(-1).b(10).b(20).b(30).b(40).b(row.all)});
        for (int k = 0; k < 4; ++k) EXPECT_EQ(third->integrity[k], row.integrity[k]) << k;
        EXPECT_EQ(third->condition, row.condition);
    }
    third->def = saved;
}

TEST_F(ActionWorld, DamageObjectScalesShieldsAndHull)
{
    third->shields_max = 1000;
    third->hull_max = 300;
    third->shields = 1000;
    third->hull = 300;
    // The operand is the percentage that remains, not the loss: 50 leaves 500 of 1000, and 33
    // below leaves 99 of 300.
    run({Ins(124).h(THIRD).b(50).b(-1).b(-1).b(-1).b(-1).b(-1).b(-1)});
    EXPECT_EQ(third->shields, 500);
    EXPECT_EQ(third->hull, 300);
    run({Ins(124).h(THIRD).b(-1).b(33).b(-1).b(-1).b(-1).b(-1).b(-1)});
    EXPECT_EQ(third->shields, 500);
    EXPECT_EQ(third->hull, 99);
}

TEST_F(ActionWorld, DamageSystemIsCappedByTheIntegrity)
{
    papi_damage_reset();
    // Here the operand is the damage itself, so 40 leaves 60. The first operand is the owner: 0 is
    // the ship, and fighters follow from 1, so owner 2 is fighter 1.
    run({Ins(123).b(0).b(3).b(40)});
    EXPECT_EQ(papi_system_integrity(PAPI_GROUP_SHIP, 0, 3), 60);
    run({Ins(123).b(2).b(1).b(90)});   // fighter 1
    EXPECT_EQ(papi_system_integrity(PAPI_GROUP_FIGHTER, 1, 1), 10);
    run({Ins(123).b(60).b(1).b(90)});  // no such owner
    papi_damage_reset();
}

TEST(PlayerSetCareer, TextsOfEveryCareer)
{
    PlayerAssets* saved = papi;
    // This test has no fixture, so it puts a fresh record in place of the global one. Race 1
    // supplies the "_terran" ending of the portrait names.
    papi = new PlayerAssets();
    papi->race = 1;
    // The index is the career. Career 0 is checked apart because only there do model and portrait
    // depend on the sex.
    const char* models[10] = {"officer_mcmdr.3d",   "pilot_male.3d",      "pilot_female.3d",    "marine_infantry.3d",
                              "marine_eforce.3d",   "marine_aforce.3d",   "marine_rforce.3d",   "marine_ecorps.3d",
                              "marine_mcorps.3d",   "marine_sforce.3d"};
    for (int female = 0; female < 2; ++female) {
        for (int career = 0; career < 10; ++career) {
            SCOPED_TRACE(career * 10 + female);
            // Both texts are reset before each call, so that a value left by the previous career
            // cannot pass for a new one.
            papi->self_model = "old";
            player_portrait_texture[0] = 0;
            player_set_career(career, -1, female != 0);
            EXPECT_EQ(papi->career, career);
            EXPECT_EQ(papi->asset_class, "NONE");
            EXPECT_EQ(papi->ship_model, "NONE");
            if (career == 0) {
                EXPECT_EQ(papi->self_model, female ? "officer_fcmdr.3d" : "officer_mcmdr.3d");
                EXPECT_EQ(papi->sex, female);
                EXPECT_STREQ(player_portrait_texture, female ? "officer_fcmdr_terran.tga" : "officer_mcmdr_terran.tga");
            } else {
                EXPECT_EQ(papi->self_model, models[career]);
                EXPECT_STREQ(player_portrait_texture, "");
            }
        }
    }
    papi->self_model = "kept";
    // A career without texts is still stored, but the model stays as it was.
    player_set_career(12, -1, false);
    EXPECT_EQ(papi->career, 12);
    EXPECT_EQ(papi->self_model, "kept");
    EXPECT_STREQ(player_career_name(0), "COMMANDER");
    EXPECT_STREQ(player_career_name(9), "SPACE FORCE MARINE");
    // Names end at career 9; beyond that the result is null, which a caller must test before using
    // it as text.
    EXPECT_EQ(player_career_name(10), nullptr);
    player_portrait_texture[0] = 0;
    // The delete goes through papi, so it has to come before the saved pointer returns; the other
    // order would delete the saved record.
    delete papi;
    papi = saved;
}

TEST_F(ActionWorld, IndexOperandsOutOfRangeDoNothing)
{
    papi->career = 0;
    // The row for race 14 writes 7, or 8 if the entry already holds 7, so that the write always
    // shows as a change.
    const uint8_t before = race_relation_table[0][14];
    run_table({
        {"alliance race 15", Ins(54).h(15).h(0).b(1), [] {}},
        {"alliance race -1", Ins(54).h(0).h(-1).b(1), [] {}},
        {"alliance race 0/14 is in range", Ins(54).h(0).h(14).b(before == 7 ? 8 : 7),
         [before] { EXPECT_NE(race_relation_table[0][14], before); }},
        {"medal 8", Ins(111).b(8).b(1), [this] { EXPECT_TRUE(logged("medal 8 out of range")); }},
        {"item 462", Ins(47).h(THIRD).h(1).h(5).h(462),
         [this] {
             // A refused item must not leave an empty list behind either.
             EXPECT_EQ(third->cargo, nullptr);
             EXPECT_TRUE(logged("item 462 out of range"));
         }},
        {"item -1", Ins(48).h(THIRD).h(1).h(5).h(-1), [this] { EXPECT_EQ(third->cargo, nullptr); }},
        {"system 65", Ins(123).b(0).b(65).b(10), [this] { EXPECT_TRUE(logged("system 65 out of range")); }},
        {"set_region 3", Ins(136).h(3).h(0).h(0).i(0).i(0).i(0).h(0),
         [this] { EXPECT_TRUE(papi->start_region.empty()); }},
        {"destroy planet region 9", Ins(144).h(9), [] { EXPECT_EQ(script_planet_destroyed, 0); }},
        {"set_craft class 0", Ins(135).h(0), [this] { EXPECT_TRUE(logged("class -1 out of range")); }},
        {"set_race code 40", Ins(133).b(40), [this] { EXPECT_NE(papi->race, 40); }},
        {"set_caste code 30", Ins(134).b(30), [this] { EXPECT_NE(papi->caste, 30); }},
    });
    // Checked once after the whole table, this shows that no refused index changed a medal slot.
    for (int m = 0; m < PAPI_MEDALS; ++m) EXPECT_EQ(papi->medals[m], 0);
    (void)SELF;
}

}  // namespace

namespace {

TEST_F(ActionWorld, SetSoundQueuesTheRepeats)
{
    run({Ins(140).h(2).b(1).i(500).b(80).h(3)});   // once: nothing queued
    EXPECT_EQ(event_queue_head(EVENT_QUEUE_MS), nullptr);
    // The second operand is the number of plays. The first happens at once, so 3 plays leave an
    // event with 2 to go, and 500 travels along as its parameter.
    run({Ins(140).h(2).b(3).i(500).b(80).h(3)});
    const game_event* e = event_queue_head(EVENT_QUEUE_MS);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type, EVENT_SET_SOUND);
    EXPECT_EQ(e->plays, 2);
    EXPECT_EQ(e->parameter, 500);
    // The subject is an untyped pointer; it may be read as text here because the event is a sound
    // event.
    EXPECT_STREQ(static_cast<const char*>(e->subject), "VOICE1.WAV");
}

TEST_F(ActionWorld, RelocateIntoARegionMovesTheObject)
{
    run({Ins(126).h(2050).b(1).h(2).h(3).f(10).f(20).i(0).h(0)});
    // A move has to change three things together: the old list, the object's region pointer and
    // the new list.
    EXPECT_FALSE(holds(space, third));
    EXPECT_EQ(third->region_ptr, &table[2]);
    EXPECT_TRUE(region_holds(&table[2], third));
    // The object is unlinked from the region before it is linked into space, so that it never
    // stands in both lists.
    region_remove_object(&table[2], third, 0);   // back for the teardown
    third->region_ptr = &space;
    region_add_object(&space, third, nullptr);
}

TEST_F(ActionWorld, MoreIndexOperandsOutOfRangeDoNothing)
{
    TestCrew commander;
    // Without a commander set_item does nothing at all, so one is present to leave the item index
    // as the only ground for refusal.
    papi->crew[0] = &commander;
    run_table({
        {"move_store item 500", Ins(49).h(2050).h(2049).h(1).h(5).h(500),
         [this] {
             EXPECT_EQ(third->cargo, nullptr);
             EXPECT_EQ(other->cargo, nullptr);
         }},
        {"set_item item 462", Ins(137).h(1).h(5).h(462), [this] { EXPECT_TRUE(logged("item 462 out of range")); }},
    });
    papi->crew[0] = nullptr;
}

}  // namespace
