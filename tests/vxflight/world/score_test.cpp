// The score: what kills, captured prizes and captured stations are worth
// by kind and side, the caste-9 penalty in the player's zone, the station
// bonuses and awards, and the credits of captures.

#include <gtest/gtest.h>

#include <cstring>

#include "tests/vxflight/world/world_fixture.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/score.h"

namespace {

// The Part's kill tables: kind, H, E, F1, F2.
const int kKillTable[][5] = {
    {3, 125, 125, -1000, -250},   {5, 100, 100, -500, -200},      {7, 50, 50, -500, -100},
    {8, 50, 50, -500, -100},      {9, 75, 75, -500, -150},        {10, 15, 15, -50, -30},
    {11, 500, 500, -2500, -850},  {12, 5, 5, -100, -10},          {13, 100, 100, -1500, -200},
    {14, 150, 150, -500, -300},   {15, 150, 150, -350, -300},     {17, 250, 250, -1000, -500},
    {18, 125, 150, -500, -250},   {19, 50, 50, -150, -100},       {21, 100, 100, -500, -200},
    {22, 50, 50, -75, -100},      {23, 350, 500, -500, -700},     {24, 1500, 2000, -2500, -3000},
    {25, 3500, 5500, -7500, -7000}, {26, 5500, 7500, -8500, -8500}, {28, 25, 25, -100, -50},
    {32, 500, 500, -2500, -500},  {33, 25, 25, -25, -25},         {34, 75, 75, -500, -75},
    {35, 150, 150, -500, -150},   {36, 100, 100, -500, -100},     {37, 50, 50, -500, -50},
};

// Castes of the tests: the command craft 2, a hostile caste 1, a friendly
// caste 3 (both through the caste table).
constexpr int COMMAND_CASTE = 2, HOSTILE_CASTE = 1, FRIENDLY_CASTE = 3;

class Score : public WorldFixture {
protected:
    uint8_t saved_castes[CASTE_COUNT][CASTE_COUNT];
    craft_slot* command = nullptr;
    ScoreKeeper* keeper = nullptr;
    dynamic* ace = nullptr;   // the player's fighter pilot (crew)
    dynamic* npc_killer = nullptr;
    int16_t zone[2] = {};

    void SetUp() override
    {
        WorldFixture::SetUp();
        std::memcpy(saved_castes, caste_relation_table, sizeof saved_castes);
        std::memset(caste_relation_table, 0, sizeof caste_relation_table);
        caste_relation_table[HOSTILE_CASTE][COMMAND_CASTE] = 5;
        caste_relation_table[FRIENDLY_CASTE][COMMAND_CASTE] = 3;
        command = man_slot(SLOT_COMMAND_CRAFT, KIND_FLAG_COMMAND_CRAFT);
        command->caste = COMMAND_CASTE;
        command->race = 1;
        keeper = new ScoreKeeper;
        keeper->controlled.region_ptr = &space;
        keeper->controlled.caste = COMMAND_CASTE;
        keeper->controlled.race = 1;
        ace = add(space, DEF_CRAFT);
        ace->crew_index = 0;
        npc_killer = add(space, DEF_CRAFT);
        stations_taken = 0;
    }
    void TearDown() override
    {
        command->mine_list = nullptr;
        command->mine_count = 0;
        release_slot(command);
        delete keeper;
        std::memcpy(caste_relation_table, saved_castes, sizeof saved_castes);
        stations_taken = 0;
        WorldFixture::TearDown();
    }
    dynamic& c() { return keeper->controlled; }
    // An object of a definition kind, race and caste in a region.
    dynamic* object(int kind, int race, int caste, region& r)
    {
        defs[DEF_STATION].kind = static_cast<int16_t>(kind);
        dynamic* d = add(r, DEF_STATION);
        d->race = static_cast<uint8_t>(race);
        d->caste = static_cast<uint8_t>(caste);
        d->lowest_condition = 100;
        return d;
    }
    // The score change of one kill.
    int32_t kill(dynamic* obj, dynamic* killer)
    {
        const int32_t before = keeper->score();
        award_kill_score(obj, killer);
        return keeper->score() - before;
    }
    // The command craft's zone: the surface region.
    void zone_is_surface()
    {
        zone[0] = 7;
        zone[1] = surface.index;
        command->mine_list = zone;
        command->mine_count = 2;
    }
};

TEST_F(Score, EveryKillTableValueByKindAndSide)
{
    zone_is_surface();
    for (const auto& row : kKillTable) {
        const int kind = row[0];
        c().caste = COMMAND_CASTE;
        EXPECT_EQ(kill(object(kind, 2, HOSTILE_CASTE, space), ace), row[1]) << "H " << kind;
        EXPECT_EQ(kill(object(kind, 2, FRIENDLY_CASTE, space), ace), row[3]) << "F1 " << kind;
        c().caste = 0;
        EXPECT_EQ(kill(object(kind, 10, HOSTILE_CASTE, space), ace), row[2]) << "E " << kind;
        EXPECT_EQ(kill(object(kind, 2, FRIENDLY_CASTE, surface), npc_killer), row[4]) << "F2 " << kind;
    }
    // A kind outside the tables adds nothing, however it dies.
    for (int kind : {0, 1, 2, 4, 6, 16, 20, 27, 29, 30, 31, 38, 42}) {
        c().caste = 0;
        EXPECT_EQ(kill(object(kind, 10, HOSTILE_CASTE, space), ace), 0) << kind;
        EXPECT_EQ(kill(object(kind, 2, FRIENDLY_CASTE, surface), nullptr), 0) << kind;
        c().caste = COMMAND_CASTE;
        EXPECT_EQ(kill(object(kind, 2, HOSTILE_CASTE, space), ace), 0) << kind;
    }
}

TEST_F(Score, TheSidesDecideWhichValueAKillScores)
{
    // A hostile carrier by the player: 1,500; of race 10 with the player's
    // caste 0, 4 or 7: 2,000; with caste 2 the race counts for nothing.
    EXPECT_EQ(kill(object(24, 2, HOSTILE_CASTE, space), ace), 1500);
    for (int caste : {0, 4, 7}) {
        c().caste = static_cast<uint8_t>(caste);
        EXPECT_EQ(kill(object(24, 10, HOSTILE_CASTE, space), ace), 2000) << caste;
    }
    c().caste = COMMAND_CASTE;
    EXPECT_EQ(kill(object(24, 10, HOSTILE_CASTE, space), ace), 1500);
    // Castes 0 and 7 against each other count as hostile whatever the
    // relations say.
    c().caste = 7;
    EXPECT_EQ(kill(object(22, 2, 0, space), ace), 50);
    c().caste = 0;
    EXPECT_EQ(kill(object(22, 2, 7, space), ace), 50);
    // The player's by its craft slot as well as by its crew index.
    dynamic* fighter = add(space, DEF_CRAFT);
    fighter->slot_index = 3;
    c().caste = COMMAND_CASTE;
    EXPECT_EQ(kill(object(22, 2, HOSTILE_CASTE, space), fighter), 50);
    fighter->slot_index = SLOT_NONE;   // the region frees it again
    // A kill by someone else outside the zone, or of a neutral object by
    // the player, scores nothing.
    EXPECT_EQ(kill(object(22, 2, HOSTILE_CASTE, space), npc_killer), 0);
    EXPECT_EQ(kill(object(22, 2, 5, space), ace), 0);
    // A friendly station destroyed: 8,500 by the player, and by someone
    // else in the zone while the player's caste is 0; elsewhere nothing.
    EXPECT_EQ(kill(object(26, 2, FRIENDLY_CASTE, space), ace), -8500);
    c().caste = 0;
    EXPECT_EQ(kill(object(26, 2, FRIENDLY_CASTE, surface), npc_killer), 0);
    zone_is_surface();
    EXPECT_EQ(kill(object(26, 2, FRIENDLY_CASTE, surface), npc_killer), -8500);
    EXPECT_EQ(kill(object(26, 2, FRIENDLY_CASTE, surface), nullptr), -8500);
    c().caste = COMMAND_CASTE;
    EXPECT_EQ(kill(object(26, 2, FRIENDLY_CASTE, surface), npc_killer), 0);
    // Nothing without the asset object or a controlled object.
    PlayerAssets* assets = papi;
    papi = nullptr;
    award_kill_score(object(26, 2, FRIENDLY_CASTE, space), ace);
    papi = assets;
    player_object = nullptr;
    EXPECT_EQ(kill(object(26, 2, FRIENDLY_CASTE, space), ace), 0);
}

TEST_F(Score, ACaste9ObjectInThePlayersZoneCosts5000WhoeverDestroyedIt)
{
    for (int player_caste : {0, 5}) {
        c().caste = static_cast<uint8_t>(player_caste);
        for (dynamic* killer : {ace, npc_killer, static_cast<dynamic*>(nullptr)})
            EXPECT_EQ(kill(object(22, 2, 9, space), killer), -5000) << player_caste;
    }
    // Another region counts only when it is in the command craft's list.
    c().caste = 0;
    EXPECT_EQ(kill(object(22, 2, 9, surface), npc_killer), 0);
    zone_is_surface();
    EXPECT_EQ(kill(object(22, 2, 9, surface), npc_killer), -5000);
    // Another caste of the player's: no penalty (and an unknown kind of
    // the object's caste scores nothing else).
    c().caste = COMMAND_CASTE;
    EXPECT_EQ(kill(object(22, 2, 9, space), npc_killer), 0);
    EXPECT_EQ(kill(object(42, 2, 9, space), npc_killer), 0);
}

TEST_F(Score, TheZoneListIsTheCommandCraftsMineLayingList)
{
    EXPECT_FALSE(region_in_zone(surface.index, command));
    EXPECT_FALSE(region_in_zone(surface.index, nullptr));
    zone_is_surface();
    EXPECT_TRUE(region_in_zone(surface.index, command));
    EXPECT_TRUE(region_in_zone(7, command));
    EXPECT_FALSE(region_in_zone(space.index, command));
    command->mine_count = 1;
    EXPECT_FALSE(region_in_zone(surface.index, command));
}

TEST_F(Score, CapturedPrizesAddScoreAndCredits)
{
    // The Part's capture table: kind, then (score, credits) of the four cases.
    const int table[][9] = {
        {21, 250, 2500, 300, 5000, 200, 2500, 500, 3500},
        {22, 150, 1000, 250, 500, 100, 250, 250, 500},
        {23, 500, 15000, 750, 12500, 500, 7500, 750, 15000},
        {24, 1500, 50000, 2000, 75000, 1000, 25000, 1000, 50000},
    };
    for (const auto& row : table) {
        struct Case {
            int player_caste, race, caste, health;
        } cases[4] = {
            {4, 10, HOSTILE_CASTE, 100},       // race 10
            {7, 2, 0, 100},                    // castes 7 and 0
            {COMMAND_CASTE, 2, HOSTILE_CASTE, 100},
            {COMMAND_CASTE, 2, FRIENDLY_CASTE, 15},
        };
        for (int i = 0; i < 4; ++i) {
            c().caste = static_cast<uint8_t>(cases[i].player_caste);
            dynamic* prize = object(row[0], cases[i].race, cases[i].caste, space);
            prize->lowest_condition = static_cast<int16_t>(cases[i].health);
            const int32_t score = keeper->score();
            const uint64_t credits = papi->money;
            award_capture_score(prize);
            EXPECT_EQ(keeper->score() - score, row[1 + 2 * i]) << row[0] << " case " << i;
            EXPECT_EQ(papi->money - credits, uint64_t(row[2 + 2 * i])) << row[0] << " case " << i;
        }
    }
    // A friendly prize above 15 % and a kind outside 21-24: nothing.
    c().caste = COMMAND_CASTE;
    const int32_t score = keeper->score();
    const uint64_t credits = papi->money;
    dynamic* fresh = object(23, 2, FRIENDLY_CASTE, space);
    fresh->lowest_condition = 16;
    award_capture_score(fresh);
    award_capture_score(object(25, 2, HOSTILE_CASTE, space));
    award_capture_score(object(20, 2, HOSTILE_CASTE, space));
    EXPECT_EQ(keeper->score(), score);
    EXPECT_EQ(papi->money, credits);
    // The credits carry into the high word.
    papi->money = 0xFFFFF000u;
    award_capture_score(object(24, 2, HOSTILE_CASTE, space));
    EXPECT_EQ(papi->money, 0xFFFFF000ull + 25000);
}

TEST_F(Score, CapturedStationsGiveTheirBonusesAndAwards)
{
    // A raider station (caste 7) taken by a caste-0 player of race 1: the
    // pair counts without the relation test, and awards count.
    c().caste = 0;
    const int32_t bonus[11] = {0, 0, 10000, 0, 0, 20000, 0, 0, 30000, 50000, 0};
    for (int n = 0; n < 11; ++n) {
        const int32_t before = keeper->score();
        award_station_score(object(26, 10, 7, space));
        EXPECT_EQ(keeper->score() - before, 5000 + bonus[n]) << "station " << n + 1;
        EXPECT_EQ(stations_taken, n + 1);
    }
    const int16_t medals[8] = {1, 1, 0, 1, 0, 1, 11, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(papi->medals[i], medals[i]) << "award " << i;
    // A kind other than 26 counts for nothing.
    award_station_score(object(24, 10, 7, space));
    EXPECT_EQ(stations_taken, 11);
}

TEST_F(Score, AStationCountsOnlyBetweenEnemiesAndAwardsOnlyForSomeCastes)
{
    // Castes 1 and 2: neither hostile code holds.
    caste_relation_table[HOSTILE_CASTE][COMMAND_CASTE] = 0;
    award_station_score(object(26, 2, HOSTILE_CASTE, space));
    EXPECT_EQ(keeper->score(), 0);
    EXPECT_EQ(stations_taken, 0);
    // Hostile both ways: it counts; the player's caste 2 earns no awards.
    caste_relation_table[HOSTILE_CASTE][COMMAND_CASTE] = 5;
    caste_relation_table[COMMAND_CASTE][HOSTILE_CASTE] = 5;
    for (int n = 0; n < 10; ++n) award_station_score(object(26, 2, HOSTILE_CASTE, space));
    EXPECT_EQ(keeper->score(), 10 * 5000 + 10000 + 20000 + 30000 + 50000);
    for (int16_t m : papi->medals) EXPECT_EQ(m, 0);
    // Caste 19 earns them, but the tenth station's award 0 only while the
    // player's location word is 0.
    stations_taken = 9;
    c().caste = 19;
    caste_relation_table[HOSTILE_CASTE][19] = caste_relation_table[19][HOSTILE_CASTE] = 5;
    papi->career = 1;
    award_station_score(object(26, 2, HOSTILE_CASTE, space));
    EXPECT_EQ(papi->medals[6], 1);
    EXPECT_EQ(papi->medals[0], 0);
}

}  // namespace
