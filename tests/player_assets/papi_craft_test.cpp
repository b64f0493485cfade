// Craft operations on the demo ship: fighter launch and docking with their
// refusals, the bay choice, readying with the flight engineers, shuttle
// launch and docking, and the crew look-ups by craft.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/win/crand.h"
#include "player_assets/assetclass.h"
#include "player_assets/crew_officers.h"
#include "player_assets/crew_workers.h"
#include "player_assets/gamedata.h"
#include "player_assets/messages.h"
#include "player_assets/papi.h"
#include "player_assets/papi_cargo.h"
#include "player_assets/papi_craft.h"
#include "player_assets/papi_crew.h"
#include "player_assets/papi_damage.h"
#include "player_assets/shiplocation.h"
#include "tests/player_assets/asset_fixture.h"
#include "tests/support/testenv.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/view/drawsource.h"

namespace {

// Fixture for tests on the global demo game. Each test writes records straight into the assets to
// set a scene, calls the papi functions by index, and then reads back the records, the refusal
// text and the posted messages. Craft indexes start at 0 while the texts count from 1, so fighter
// 0 is reported as "FC 1". A launch or docking call returns null when it succeeds and the refusal
// text when it does not.
class CraftOps : public asset_fixture::DemoShip {
protected:
    // The same game as the global papi, which slot() reads. It is set again in start(), because
    // some tests start a second game halfway through.
    PlayerAssets* p = nullptr;

    void SetUp() override
    {
        DemoShip::SetUp();
        start();
    }
    // A new demo game, the random numbers seeded, no messages yet.
    void start(unsigned seed = 1)
    {
        DemoShip::start(asset_fixture::demo_assets_text());
        p = papi;
        // Seeded after the game is loaded, so whatever loading draws cannot shift the random
        // sequence that the test sees.
        crt_srand(seed);
        while (papi_messages_rewind(p) > 0) papi_message_remove(p);
    }
    static CrewMember* slot(int n) { return papi_crew_slot(papi, n); }
    // The speakers and numbers posted since the list was last emptied.
    std::vector<int> messages_of(int speaker)
    {
        // Counting is destructive: the loop removes the messages of every speaker, not just the
        // one asked for. If two speakers have posted, asking for the first also discards what the
        // second said. The values returned are the positions that the matching messages had in the
        // list.
        std::vector<int> out;
        const int n = papi_messages_rewind(p);
        for (int i = 0; i < n; ++i) {
            if (papi_message_speaker(p) == speaker) out.push_back(i);
            papi_message_remove(p);
        }
        return out;
    }
    // A second call gives 0 until something new is posted, so each count in a test covers the time
    // since the previous count or start().
    int speaker_count(int speaker) { return int(messages_of(speaker).size()); }
    // Writes the integrity directly instead of going through the damage functions, so the test
    // gets a destroyed system without their other effects.
    void destroy_system(int n) { p->ship_systems[n].integrity = 0; }
    int readying_engineers(int fc)
    {
        // papi_find_readying_crew takes a running number and answers 255 when there is no such
        // engineer, so the first 255 ends the count.
        int n = 0;
        while (papi_find_readying_crew(fc, n) != 255) ++n;
        return n;
    }
};

// Takes the number shown to the player, one above the index: fighter 0 needs fc_text(1, ...).
std::string fc_text(int fc, const char* key) { return "FC " + std::to_string(fc) + " " + msg_lookup(key); }

TEST_F(CraftOps, TheDemoShipLaunchesDocksAndReadiesFighterOne)
{
    ASSERT_GE(papi_fighter_count(p), 2);
    ASSERT_EQ(p->fighters[0].state, CRAFT_READY);
    ASSERT_EQ(p->fighters[1].state, CRAFT_READY);
    // FC-2 has nobody aboard.
    const char* refused = papi_fighter_launch(1);
    // Null means launched, so the test stops here before a null pointer could be turned into a
    // string.
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(std::string(refused), fc_text(2, "PAPI_NOPILOTS"));
    EXPECT_EQ(p->fighters[1].state, CRAFT_READY);

    // Slots 9 and 10 are the two aboard fighter 0. The cast is needed because slot() gives a
    // CrewMember, while the mission count is read through CrewPilot.
    auto* scorpion = dynamic_cast<CrewPilot*>(slot(9));
    auto* nightwing = dynamic_cast<CrewPilot*>(slot(10));
    ASSERT_NE(scorpion, nullptr);
    ASSERT_NE(nightwing, nullptr);
    const int sorties[2] = {scorpion->missions, nightwing->missions};
    // fighter_bays maps a bay position to the index of the fighter in it. Since 0 is a valid
    // fighter, an empty bay is marked 255, and the search has to look for 0 explicitly.
    const int bay = [this] {
        for (int b = 0; b < 16; ++b)
            if (p->fighter_bays[b] == 0) return b;
        return -1;
    }();
    ASSERT_GE(bay, 0);
    // Location 59 is the inside of fighter 0 (60 is that of fighter 1), and 33 plus the position
    // is the bay. A docked fighter is joined to its bay as a neighbour, and its systems are listed
    // there.
    ShipLocation* inside = papi_ship_location(p, 59);
    ShipLocation* bay_location = papi_ship_location(p, 33 + bay);
    ASSERT_NE(inside, nullptr);
    ASSERT_NE(bay_location, nullptr);
    EXPECT_TRUE(inside->Neighbours().Contains(bay_location));

    EXPECT_EQ(papi_fighter_launch(0), nullptr);
    EXPECT_EQ(p->fighters[0].state, CRAFT_DEPLOYED);
    EXPECT_EQ(scorpion->missions, sorties[0] + 1);
    EXPECT_EQ(nightwing->missions, sorties[1] + 1);
    EXPECT_EQ(p->fighter_bays[bay], 255);
    // The link is held on both sides, so launching has to cut it on both; a leftover half would
    // still lead from one location to a craft that has gone, or back.
    EXPECT_FALSE(inside->Neighbours().Contains(bay_location));
    EXPECT_FALSE(bay_location->Neighbours().Contains(inside));
    EXPECT_FALSE(bay_location->Systems().Contains(&p->fighters[0].systems[0]));
    EXPECT_EQ(speaker_count(PAPI_TACTICAL_OFFICER), 1) << "message 201";
    EXPECT_EQ(std::string(papi_fighter_launch(0)), fc_text(1, "PAPI_FCDEPLOYED"));

    // Back aboard: a bay, message 203, readying by the flight engineers. The
    // rota runs for a combat officer rated 50 or more (the demo's has 15-25).
    p->fighters[0].charge = 100;
    // Raised before docking, because docking is where the engineers are sent: the state read right
    // after it already depends on the rating.
    slot(PAPI_COMBAT_OFFICER)->skill_rating = 50;
    EXPECT_EQ(papi_fighter_docked(0), nullptr);
    EXPECT_EQ(speaker_count(PAPI_TACTICAL_OFFICER), 1) << "message 203";
    ASSERT_EQ(p->fighters[0].state, CRAFT_READYING);
    const int engineers = readying_engineers(0);
    // At least one is required, since the number divides the expected time below.
    ASSERT_GE(engineers, 1);
    EXPECT_LE(engineers, 2);
    EXPECT_EQ(std::string(papi_fighter_launch(0)), fc_text(1, "PAPI_FCREADYING"));
    int ticks = 0;
    // The limit of 100 makes a fighter that never leaves READYING fail the checks below instead of
    // hanging the test.
    while (p->fighters[0].state == CRAFT_READYING && ticks < 100) {
        papi_fighter_tick(0);
        ++ticks;
    }
    EXPECT_EQ(p->fighters[0].state, CRAFT_READY);
    // Each engineer takes one unit of work off per tick, and a part tick counts as a whole one:
    // one engineer needs 15 ticks, two need (15 + 1) / 2 = 8. The charge was set to 100 before
    // docking so that refuelling does not add to this.
    EXPECT_EQ(ticks, (15 + engineers - 1) / engineers)
        << "15 work with the combat officer on station";
    EXPECT_EQ(readying_engineers(0), 0) << "the engineers went back on station";

    // With the demo's own combat officer nobody is sent to ready it.
    slot(PAPI_COMBAT_OFFICER)->skill_rating = 20;
    // The rating is lowered before this second round, so docking finds no one to send and leaves
    // the fighter OFFLINE rather than READYING.
    ASSERT_EQ(papi_fighter_launch(0), nullptr);
    ASSERT_EQ(papi_fighter_docked(0), nullptr);
    EXPECT_EQ(p->fighters[0].state, CRAFT_OFFLINE);
    // Until the player sends an engineer: the next tick readies it.
    slot(PAPI_FIRST_FLIGHT_ENGINEER)->Assign(793);
    // 793 is the assignment for readying fighter 0. With somebody holding it, a tick takes the
    // fighter from OFFLINE back to READYING without another docking.
    papi_fighter_tick(0);
    EXPECT_EQ(p->fighters[0].state, CRAFT_READYING);
}

TEST_F(CraftOps, LaunchRefusalsComeInOrder)
{
    // Every refusal at once: each removed in turn shows the next.
    destroy_system(34);
    destroy_system(55);
    // values is indexed by what papi_system_index returns, not by the system number itself. At 0
    // the launch is refused for want of power.
    p->values[papi_system_index(p, 14)] = 0;
    destroy_system(32);
    // Read before the first attempt, so that the difference below covers all four refused
    // launches.
    const int16_t fuel = p->fighters[0].charge;
    const std::string bay = std::string(msg_lookup("PAPI_FCBAY")) + " 1 " + msg_lookup("PAPI_FCBAYDAMAGED");
    EXPECT_EQ(std::string(papi_fighter_launch(0)), bay);
    p->ship_systems[34].integrity = 100;
    EXPECT_STREQ(papi_fighter_launch(0), msg_lookup("PAPI_FLIGHTDECKDAMAGED"));
    p->ship_systems[55].integrity = 100;
    EXPECT_STREQ(papi_fighter_launch(0), msg_lookup("PAPI_LCNEEDPOWER"));
    p->values[papi_system_index(p, 14)] = 5;
    EXPECT_EQ(std::string(papi_fighter_launch(0)), fc_text(1, "PAPI_FCCHARGERDAMAGED"));
    // A refused launch can still burn fuel: the four attempts so far took 5 to 21 between them,
    // although the fighter has stayed READY.
    EXPECT_GE(fuel - p->fighters[0].charge, 5);
    EXPECT_LE(fuel - p->fighters[0].charge, 21);
    EXPECT_EQ(p->fighters[0].state, CRAFT_READY);
    p->ship_systems[32].integrity = 100;
    p->fighters[0].charge = 9;
    // This refusal changes the fighter too. A charge of 9 is too low and puts it OFFLINE, so the
    // same call repeated gives a different text.
    EXPECT_EQ(std::string(papi_fighter_launch(0)), fc_text(1, "PAPI_FCLOWREACTORPOWER"));
    EXPECT_EQ(p->fighters[0].state, CRAFT_OFFLINE);
    EXPECT_EQ(std::string(papi_fighter_launch(0)), fc_text(1, "PAPI_FCOFFLINE"));

    const struct {
        int16_t state;
        const char* key;
    } states[] = {{CRAFT_DESTROYED, "PAPI_FCDESTROYED"}, {CRAFT_DESTROYED_EJECTED, "PAPI_FCDESTROYED"},
                  {CRAFT_ENGINEERING, "PAPI_FCREPAIR"},   {CRAFT_STOLEN, "PAPI_FCNOTREADY"},
                  {CRAFT_NOT_SCHEDULED, "PAPI_FCNOTREADY"}};
    // Nothing has refuelled the fighter since its charge was set to 9, so getting these texts also
    // shows that the state is checked ahead of the reactor power.
    for (const auto& s : states) {
        p->fighters[0].state = s.state;
        EXPECT_EQ(std::string(papi_fighter_launch(0)), fc_text(1, s.key)) << s.state;
    }
}

TEST_F(CraftOps, AHostileAboardWithoutAPilotLaunches)
{
    // Location 60 is the inside of fighter 1, the one with no crew. papi_add_intruder gives a crew
    // slot, or 255 if there is none.
    const int intruder = papi_add_intruder(p, 60);
    ASSERT_NE(intruder, 255);
    ASSERT_EQ(slot(intruder)->GetLocationId(), 60);
    slot(intruder)->SetFlags(CREW_HOSTILE);
    EXPECT_EQ(papi_fighter_has_hostile(1), 1);
    EXPECT_EQ(papi_fighter_launch(1), nullptr);
    EXPECT_EQ(p->fighters[1].state, CRAFT_DEPLOYED);
    // A launch with crew posts one message from this officer, so the zero tells the two kinds of
    // launch apart.
    EXPECT_EQ(speaker_count(PAPI_TACTICAL_OFFICER), 0) << "no crew aboard to report";
}

TEST_F(CraftOps, DockingRefusalsAndTheBayChoice)
{
    // Two fighters out; their positions free.
    p->fighters[0].state = p->fighters[1].state = CRAFT_DEPLOYED;
    for (int b = 0; b < 16; ++b) p->fighter_bays[b] = 255;
    destroy_system(55);
    // Docking checks the flight deck first, then the power, and only then looks for a bay.
    EXPECT_STREQ(papi_fighter_docked(0), msg_lookup("PAPI_FLIGHTDECKDAMAGED"));
    p->ship_systems[55].integrity = 100;
    p->values[papi_system_index(p, 14)] = 0;
    EXPECT_STREQ(papi_fighter_docked(0), msg_lookup("PAPI_LCNEEDPOWER"));
    p->values[papi_system_index(p, 14)] = 5;

    const int count = papi_fighter_count(p);
    ASSERT_GE(count, 2);
    // want is the position expected to take fighter 0, or -1 when it should get none.
    struct Case {
        const char* what;
        int bay0, bay1, charger32, charger33, want;
    };
    // Conditions of bays 34, 35 and chargers 32, 33; the position taken.
    const Case cases[] = {
        {"ties keep the lower position", 80, 80, 80, 80, 0},
        {"the higher mean wins", 60, 90, 60, 60, 1},
        {"a destroyed charger leaves the bay for the fallback", 50, 90, 0, 0, 1},
        {"fallback: the better intact bay", 40, 30, 0, 0, 0},
        {"nothing intact", 0, 0, 100, 100, -1},
    };
    // With working chargers a position is rated by the mean of bay and charger: 60 and 60 give 60,
    // 90 and 60 give 75, so position 1 wins. With both chargers at 0 the bays are compared alone,
    // so 90 beats 50 and 40 beats 30. A bay at 0 is not taken even if its charger is at 100.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int b = 0; b < 16; ++b) p->fighter_bays[b] = 255;
        p->ship_systems[34].integrity = int8_t(c.bay0);
        p->ship_systems[35].integrity = int8_t(c.bay1);
        p->ship_systems[32].integrity = int8_t(c.charger32);
        p->ship_systems[33].integrity = int8_t(c.charger33);
        // Positions 2 to 15 are knocked out so that only the two in the table can compete.
        for (int b = 2; b < 16; ++b) p->ship_systems[34 + b].integrity = 0;
        papi_assign_fighter_bay(0);
        int got = -1;
        for (int b = 0; b < 16; ++b)
            if (p->fighter_bays[b] == 0) got = b;
        EXPECT_EQ(got, c.want);
        if (got >= 0) {
            ShipLocation* bay = papi_ship_location(p, 33 + got);
            EXPECT_TRUE(bay->Neighbours().Contains(papi_ship_location(p, 59)));
            EXPECT_TRUE(bay->Systems().Contains(&p->fighters[0].systems[15]));
            // Taken off the bay's list again, so that the Contains check of a later case cannot be
            // met by this one.
            bay->RemoveSystem(&p->fighters[0].systems[15]);
        }
    }
    for (int b = 0; b < 16; ++b) p->fighter_bays[b] = 255;
    // The last case left the bays at 0 while the flight deck and the power are sound, so the
    // search for a bay is the step that refuses.
    EXPECT_STREQ(papi_fighter_docked(0), msg_lookup("PAPI_NOFCBAY"));
}

TEST_F(CraftOps, ReadyingStepsFuelWorkAndOffline)
{
    slot(PAPI_COMBAT_OFFICER)->skill_rating = 50;
    ASSERT_EQ(papi_fighter_launch(0), nullptr);
    // Set between launch and docking, because the launch itself uses fuel; the steps below need a
    // start of exactly 75.
    p->fighters[0].charge = 75;
    p->items[71] = 100;
    ASSERT_EQ(papi_fighter_docked(0), nullptr);
    ASSERT_EQ(p->fighters[0].state, CRAFT_READYING);
    // Fuel first: 75 → 85 → 95 → 100, while the work runs down.
    std::vector<int> fuel;
    // Sampled after each tick. The limit of 40 ends the loop if the fighter never gets ready.
    while (p->fighters[0].state == CRAFT_READYING && fuel.size() < 40) {
        papi_fighter_tick(0);
        fuel.push_back(p->fighters[0].charge);
    }
    ASSERT_GE(fuel.size(), 3u);
    // A tick adds up to 10 and stops at 100, so the third step is only 5. Item 71 in the hold pays
    // for it one for one: 25 taken in, 100 down to 75.
    EXPECT_EQ(fuel[0], 85);
    EXPECT_EQ(fuel[1], 95);
    EXPECT_EQ(fuel[2], 100);
    EXPECT_EQ(p->items[71], 75);
    EXPECT_EQ(p->fighters[0].state, CRAFT_READY);

    // Nobody to ready it: OFFLINE, then readied again once the charger is sound.
    p->fighters[0].state = CRAFT_READYING;
    p->fighters[0].readying_work = 5;
    EXPECT_EQ(readying_engineers(0), 0);
    papi_fighter_tick(0);
    EXPECT_EQ(p->fighters[0].state, CRAFT_OFFLINE);
    destroy_system(32);
    papi_fighter_tick(0);
    EXPECT_EQ(p->fighters[0].state, CRAFT_OFFLINE);
    p->ship_systems[32].integrity = 100;
    papi_fighter_tick(0);
    EXPECT_EQ(p->fighters[0].state, CRAFT_READYING);

    // A destroyed engine: done readying, but OFFLINE.
    p->fighters[0].systems[7].integrity = 0;
    p->fighters[0].readying_work = 1;
    // Fuel is set level with the integrity of system 6, so that refuelling does not hold up the
    // end of the readying and the engine alone decides the result.
    p->fighters[0].charge = p->fighters[0].systems[6].integrity;
    papi_fighter_tick(0);
    EXPECT_EQ(p->fighters[0].state, CRAFT_OFFLINE);
}

TEST_F(CraftOps, OneEngineerAndFifteenWorkLeftTakeFifteenTicks)
{
    p->fighters[0].state = CRAFT_READYING;
    p->fighters[0].readying_work = 15;
    p->fighters[0].charge = p->fighters[0].systems[6].integrity;
    slot(37)->Assign(793);
    ASSERT_EQ(readying_engineers(0), 1);
    // Fourteen ticks bring the work from 15 down to 1, which must still count as unfinished; the
    // next tick takes the last unit.
    for (int t = 0; t < 14; ++t) papi_fighter_tick(0);
    EXPECT_EQ(p->fighters[0].state, CRAFT_READYING);
    papi_fighter_tick(0);
    EXPECT_EQ(p->fighters[0].state, CRAFT_READY);
}

TEST_F(CraftOps, TheRotaSortsTheFlightEngineers)
{
    // Six classes: readying tired / fit, on station tired / fit, off duty tired / fit.
    const int fe = papi_count_flight_engineers(p);
    ASSERT_EQ(fe, 4);
    p->fighters[0].state = CRAFT_READYING;
    p->fighters[1].state = CRAFT_READY;
    slot(37)->Assign(793);       // readying FC1, tired: hands over, goes off duty
    slot(37)->SetFatigue(30);
    slot(38)->Assign(794);       // readying FC2 (READY): released on station
    slot(39)->Assign(744);       // on station, tired: off duty
    slot(39)->SetHealth(70);
    slot(40)->Assign(0x7FFF);    // off duty, fit: called in
    // Traced through: 37 and 39 are tired or hurt and go off duty, 38 is freed because fighter 1
    // is already READY, and 40 is called in. That leaves 38 and 40 as the two that must end up on
    // fighter 0.
    papi_flight_engineer_rota();
    EXPECT_EQ(slot(37)->GetAssignment(), 0x7FFF);
    EXPECT_EQ(slot(39)->GetAssignment(), 0x7FFF);
    int readying_fc1 = 0, fc2 = 0;
    for (int s = 37; s <= 40; ++s) {
        readying_fc1 += slot(s)->GetAssignment() == 793;
        fc2 += slot(s)->GetAssignment() == 794;
    }
    EXPECT_EQ(readying_fc1, 2) << "two fit engineers ready FC1";
    EXPECT_EQ(fc2, 0);
    // Somebody fit was off duty and could be called in, so there is nothing to complain about yet.
    EXPECT_EQ(speaker_count(PAPI_COMBAT_OFFICER), 0);
    // Nobody off duty: the combat officer reports it once.
    for (int s = 37; s <= 40; ++s) slot(s)->Assign(744), slot(s)->SetFatigue(0), slot(s)->SetHealth(100);
    papi_flight_engineer_rota();
    // Run a second time on the same shortage, to show that the report is not repeated.
    papi_flight_engineer_rota();
    EXPECT_EQ(speaker_count(PAPI_COMBAT_OFFICER), 1);
}

TEST_F(CraftOps, ShuttleLaunchAndDocking)
{
    ASSERT_GE(papi_shuttle_count(p), 1);
    ASSERT_EQ(p->shuttles[0].state, CRAFT_READY);
    EXPECT_EQ(std::string(papi_shuttle_launch(0)), "SHUTTLE 1 " + std::string(msg_lookup("PAPI_SCNOCREW")));
    // A crew member posted to the shuttle but not aboard keeps nobody aboard.
    slot(17)->Assign(842);
    // The look-up goes by the assignment, 842 for shuttle 0, and so finds slot 17 wherever that
    // person is. The launch goes by who is really inside, which is why it still refuses below.
    EXPECT_EQ(papi_find_crew_on_shuttle(0, 0), 17);
    EXPECT_EQ(papi_find_crew_on_shuttle(0, 1), 255);
    EXPECT_EQ(std::string(papi_shuttle_launch(0)), "SHUTTLE 1 " + std::string(msg_lookup("PAPI_SCNOCREW")));
    // Location 75 is the inside of shuttle 0. With somebody there the crew check passes, and the
    // next refusals show in turn: first the bay, then the power.
    ASSERT_TRUE(papi_move_crew_to_location(p, slot(17), 75));
    destroy_system(58);
    EXPECT_STREQ(papi_shuttle_launch(0), msg_lookup("PAPI_SCLBAYDESTROYED"));
    p->ship_systems[58].integrity = 100;
    p->values[papi_system_index(p, 14)] = 0;
    EXPECT_STREQ(papi_shuttle_launch(0), msg_lookup("PAPI_LCNEEDPOWER"));
    p->values[papi_system_index(p, 14)] = 5;

    ShipLocation* bay = papi_ship_location(p, 53);
    ShipLocation* inside = papi_ship_location(p, 75);
    ASSERT_TRUE(bay->Neighbours().Contains(inside));
    EXPECT_EQ(papi_shuttle_launch(0), nullptr);
    EXPECT_EQ(p->shuttles[0].state, CRAFT_DEPLOYED);
    EXPECT_FALSE(bay->Neighbours().Contains(inside));
    // The launch is checked on the first system of the shuttle and the docking on the last, index
    // 11, so the two together cover both ends of the list.
    EXPECT_FALSE(bay->Systems().Contains(&p->shuttles[0].systems[0]));
    EXPECT_EQ(std::string(papi_shuttle_launch(0)), "SHUTTLE 1 " + std::string(msg_lookup("PAPI_DEPLOYED")));
    EXPECT_EQ(speaker_count(PAPI_TACTICAL_OFFICER), 1) << "message 211";

    // Set low so that refuelling shows. Unlike a fighter, a shuttle is READY straight after
    // docking, with its charge brought at once to the integrity of ship system 57.
    p->shuttles[0].charge = 10;
    EXPECT_EQ(papi_shuttle_docked(0), nullptr);
    EXPECT_EQ(p->shuttles[0].state, CRAFT_READY);
    EXPECT_EQ(p->shuttles[0].charge, p->ship_systems[57].integrity);
    EXPECT_TRUE(bay->Neighbours().Contains(inside));
    EXPECT_TRUE(inside->Neighbours().Contains(bay));
    EXPECT_TRUE(bay->Systems().Contains(&p->shuttles[0].systems[11]));
    EXPECT_EQ(speaker_count(PAPI_TACTICAL_OFFICER), 1) << "message 213";
}

TEST_F(CraftOps, CrewLookUpsByCraft)
{
    slot(17)->Assign(CREW_TRANSPORTER);
    slot(18)->Assign(CREW_TRANSPORTER);
    EXPECT_EQ(papi_find_transporter_crew(0), 17);
    // The second argument picks the nth match, counted from 0 in slot order; past the last match
    // the answer is 255.
    EXPECT_EQ(papi_find_transporter_crew(1), 18);
    EXPECT_EQ(papi_find_transporter_crew(2), 255);
    slot(19)->Assign(884);
    // Assignment 884 belongs to other craft 1 and 883 to craft 0, so the same person is not found
    // for craft 0.
    EXPECT_EQ(papi_find_crew_on_other_craft(1, 0), 19);
    EXPECT_EQ(papi_find_crew_on_other_craft(0, 0), 255);
    EXPECT_EQ(papi_find_crew_on_shuttle(-1, 0), 255);
    EXPECT_EQ(papi_find_readying_crew(0, 0), 255);
    slot(40)->Assign(793);
    // The shuttle and transporter look-ups give a crew slot, but this one counts from the first
    // flight engineer, slot 37: slot 40 gives 3. Using the result as a slot would pick the wrong
    // person.
    EXPECT_EQ(papi_find_readying_crew(0, 0), 3) << "an index among the flight engineers";
    // These are indexes as well: 0 and 1 stand for slots 9 and 10.
    EXPECT_EQ(papi_find_fighter_pilot(0), 0);
    EXPECT_EQ(papi_find_fighter_copilot(0), 1);
    EXPECT_EQ(papi_fighter_has_hostile(0), 0);
}

TEST_F(CraftOps, SeededRunsGiveEqualRecords)
{
    auto run = [this](unsigned seed) {
        // A whole new game for each run, so the second starts from the same records as the first
        // and not from what the first left behind.
        start(seed);
        slot(5)->Assign(0x7FFF);    // the combat officer away: the work is drawn
        papi_fighter_launch(0);
        papi_fighter_docked(0);
        std::vector<int> out;
        for (int t = 0; t < 30; ++t) {
            papi_fighter_tick(0);
            out.push_back(p->fighters[0].state);
            out.push_back(p->fighters[0].readying_work);
            out.push_back(p->fighters[0].charge);
        }
        return out;
    };
    const std::vector<int> a = run(7);
    // Compares the state, the work left and the charge after each of 30 ticks, so a difference on
    // any tick shows, not just one in the final result.
    EXPECT_EQ(run(7), a);
}

}  // namespace

namespace {

// Adds a transporter party to the craft fixture. Slots 17 to 19 get the transporter assignment and
// are moved to location 5, since the tests need them both assigned and present in the room.
class Transporter : public CraftOps {
protected:
    // Three engineers assigned to the transporter, in the transporter room.
    void three_in_the_room()
    {
        for (int s = 17; s < 20; ++s) {
            slot(s)->Assign(CREW_TRANSPORTER);
            // ASSERT returns from the function it stands in, so this helper has to be void, and a
            // failure here ends the helper but not the test that called it.
            ASSERT_TRUE(papi_move_crew_to_location(p, slot(s), 5));
        }
    }
};

TEST_F(Transporter, RefusalsInOrder)
{
    three_in_the_room();
    // With slots 1 and 8 both off duty there is nobody to work the transporter. Bringing back slot
    // 1 alone is enough to get past this refusal.
    slot(1)->Assign(0x7FFF);
    slot(8)->Assign(0x7FFF);
    destroy_system(6);
    destroy_system(12);
    EXPECT_STREQ(papi_transporter_deploy(1200), msg_lookup("PAPI_TPNEEDCREW"));
    slot(1)->Assign(CREW_ON_STATION);
    EXPECT_STREQ(papi_transporter_deploy(1200), msg_lookup("PAPI_TPDESTROYED"));
    p->ship_systems[6].integrity = 100;
    EXPECT_STREQ(papi_transporter_retrieve(1200), msg_lookup("PAPI_TPNEEDTACTICAL"));
    p->ship_systems[12].integrity = 100;
    EXPECT_EQ(slot(17)->GetLocationId(), 5) << "refusals move nobody";
    // The three in the room do not count for a retrieval, which looks for people waiting at the
    // place given, here 1200.
    EXPECT_STREQ(papi_transporter_retrieve(1200), msg_lookup("PAPI_TPNOBODY"));
}

TEST_F(Transporter, ThreeSentAtConditionTwentyWithOneSeededDeath)
{
    // A seed whose three draws give exactly one 0 of (int) rand_float (10).
    unsigned seed = 0;
    // The search starts at 1 because 0 stands for "none found", which the check after the loop
    // relies on.
    for (unsigned s = 1; s < 2000 && !seed; ++s) {
        crt_srand(s);
        int zeros = 0;
        // The cast cuts off the fraction, so a draw from 0 up to but not including 1 counts as a
        // zero.
        for (int i = 0; i < 3; ++i) zeros += static_cast<int>(rand_float(10.0f)) == 0;
        if (zeros == 1) seed = s;
    }
    ASSERT_NE(seed, 0u);
    three_in_the_room();
    p->ship_systems[6].integrity = 20;
    p->transporter_store[3] = 7;
    // Seeded again right before the call: the search and the set-up may have used up draws, and
    // the deployment must begin with the three that were tested.
    crt_srand(seed);
    EXPECT_EQ(std::string(papi_transporter_deploy(1200)),
              std::string(msg_lookup("PAPI_TPMALFUNCTION")) + " 1 " + msg_lookup("PAPI_TPDEAD"));
    // Who dies depends on the seed found, so the loop counts the dead and checks the others
    // instead of naming slots.
    int away = 0, dead = 0;
    for (int s = 17; s < 20; ++s) {
        if (slot(s)->GetFlags() & CREW_DEAD) {
            ++dead;
            continue;
        }
        ++away;
        EXPECT_EQ(slot(s)->GetLocationId(), 107);
        EXPECT_EQ(slot(s)->GetAssignment(), CREW_AWAY);
        EXPECT_EQ(slot(s)->GetRegion(), 1200);
    }
    EXPECT_EQ(away, 2);
    EXPECT_EQ(dead, 1);
    // The store goes out with the party: its items drop to 0 and the free space is back at 1500.
    EXPECT_EQ(p->transporter_store[3], 0);
    EXPECT_EQ(p->transporter_free, 1500);

    // Back: the two waiting for extraction there, one engineer slot off duty.
    for (int s = 17; s < 20; ++s)
        if (!(slot(s)->GetFlags() & CREW_DEAD)) slot(s)->Assign(882);
    p->ship_systems[6].integrity = 100;
    EXPECT_EQ(std::string(papi_transporter_retrieve(1200)), "2 " + std::string(msg_lookup("PAPI_TPPEOPLEEXTRACTED")));
    for (int s = 17; s < 20; ++s)
        if (!(slot(s)->GetFlags() & CREW_DEAD)) {
            EXPECT_EQ(slot(s)->GetLocationId(), 5);
            EXPECT_EQ(slot(s)->GetAssignment(), 0x7FFF);
        }
}

TEST_F(Transporter, OnePersonSentWhole)
{
    slot(17)->Assign(CREW_TRANSPORTER);
    ASSERT_TRUE(papi_move_crew_to_location(p, slot(17), 5));
    EXPECT_STREQ(papi_transporter_deploy(1300), msg_lookup("PAPI_TPPERSONDEPLOYED"));
    // The first call has already moved slot 17 away, so the same call now finds nobody to send.
    EXPECT_STREQ(papi_transporter_deploy(1300), msg_lookup("PAPI_TPNOBODY"));
}

}  // namespace

namespace {

TEST_F(CraftOps, ReadyTimesByStateAndPhase)
{
    // A fixed clock and phase, so the times below can be worked out by hand. A result of 0 means
    // that there is no time to show.
    p->game_minutes = 1000;
    papi_tick_phase = 0;
    EXPECT_EQ(papi_fighter_ready_time(0), 0u) << "READY";
    p->fighters[0].state = CRAFT_READYING;
    p->fighters[0].readying_work = 15;
    EXPECT_EQ(papi_fighter_ready_time(0), 0u) << "nobody readying";
    slot(37)->Assign(793);
    // 15 work for one engineer is 15 minutes: 1000 + 15. With two it is 15 / 2 in whole numbers,
    // 7, giving 1007.
    EXPECT_EQ(papi_fighter_ready_time(0), 1015u);
    slot(38)->Assign(793);
    // The general form takes the craft group first; group 1 is the fighters. An unknown group such
    // as 4 gives 0.
    EXPECT_EQ(papi_craft_ready_time(1, 0), 1007u) << "two engineers: 15 / 2";
    const int16_t phases[] = {0, 1, 2, 3, 4};
    // The tick phase shifts the answer by at most a minute: phases 1 and 2 show 1006, the others
    // 1007, for the same work and crew.
    const uint32_t shown[] = {1007, 1006, 1006, 1007, 1007};
    for (int i = 0; i < 5; ++i) {
        papi_tick_phase = phases[i];
        EXPECT_EQ(papi_fighter_ready_time(0), shown[i]) << "phase " << phases[i];
    }
    papi_tick_phase = 0;
    EXPECT_EQ(papi_shuttle_ready_time(0), 0u);
    EXPECT_EQ(papi_other_craft_ready_time(0), 0u);
    EXPECT_EQ(papi_craft_ready_time(4, 0), 0u);
}

TEST_F(CraftOps, MissionNames)
{
    const struct {
        int mission;
        const char* shuttle;
        const char* other;
    } cases[] = {{0, "NONE", "NONE"},
                 {3, "DEPLOY DRONE", "SEARCH AND DESTROY"},
                 {4, "EXTRACT DRONE", "UNKNOWN"},
                 {8, "EXTRACT OC", "UNKNOWN"},
                 {9, "UNKNOWN", "UNKNOWN"},
                 {-1, "UNKNOWN", "UNKNOWN"}};
    for (const auto& c : cases) {
        // Both craft get the same number because each kind has its own list of names: 3 is "DEPLOY
        // DRONE" for a shuttle and "SEARCH AND DESTROY" for the other craft. Numbers outside a
        // list, negative ones included, give "UNKNOWN".
        p->shuttles[0].mission = p->other_craft[0].mission = int16_t(c.mission);
        EXPECT_STREQ(papi_shuttle_mission_name(0), c.shuttle) << c.mission;
        EXPECT_STREQ(papi_other_craft_mission_name(0), c.other) << c.mission;
    }
}

TEST_F(CraftOps, AShuttleUnderRepairIsReadyOnceNoRepairIsScheduled)
{
    ShuttleRecord& s = p->shuttles[0];
    s.state = CRAFT_ENGINEERING;
    s.systems[3].status = COMPARTMENT_UNDER_REPAIR;
    // An engineer works on a system by being assigned to its system number.
    slot(17)->Assign(s.systems[3].system_number);
    papi_shuttle_tick(0);
    EXPECT_EQ(s.state, CRAFT_ENGINEERING);
    EXPECT_EQ(s.systems[3].status, COMPARTMENT_UNDER_REPAIR) << "an engineer works on it";
    slot(17)->Assign(CREW_ON_STATION);
    // With the engineer gone, this tick suspends the repair but still counts it as scheduled, so
    // the shuttle is released one tick later. A suspended repair no longer holds it back.
    papi_shuttle_tick(0);
    EXPECT_EQ(s.systems[3].status, COMPARTMENT_SUSPENDED);
    EXPECT_EQ(s.state, CRAFT_ENGINEERING) << "it was scheduled this tick";
    papi_shuttle_tick(0);
    EXPECT_EQ(s.state, CRAFT_READY);
    // Put back under repair with nothing scheduled, so that the same report could come up again;
    // the count spans all the ticks and must still be 1.
    s.state = CRAFT_ENGINEERING;
    papi_shuttle_tick(0);
    EXPECT_EQ(speaker_count(PAPI_COMBAT_OFFICER), 1) << "message 290, once";
}

}  // namespace

namespace {

TEST_F(CraftOps, AFighterDestroyedKillsItsCrewAndFreesItsBay)
{
    // Looked up before the fighter is destroyed, because that clears the entry and the position
    // could not be found afterwards.
    const int bay = [this] {
        for (int b = 0; b < 16; ++b)
            if (p->fighter_bays[b] == 0) return b;
        return -1;
    }();
    ASSERT_GE(bay, 0);
    slot(37)->Assign(793);
    papi_fighter_destroyed(0);
    EXPECT_EQ(p->fighters[0].state, CRAFT_DESTROYED);
    EXPECT_TRUE(slot(9)->GetFlags() & CREW_DEAD);
    EXPECT_TRUE(slot(10)->GetFlags() & CREW_DEAD);
    EXPECT_EQ(p->fighter_bays[bay], 255);
    EXPECT_FALSE(papi_ship_location(p, 33 + bay)->Neighbours().Contains(papi_ship_location(p, 59)));
    // The engineer who was readying the fighter is released, as there is nothing left to work on.
    EXPECT_EQ(slot(37)->GetAssignment(), CREW_ON_STATION);
    EXPECT_EQ(speaker_count(PAPI_TACTICAL_OFFICER), 1) << "message 207";

    // A stolen one goes without a report.
    p->fighters[1].state = CRAFT_STOLEN;
    papi_fighter_destroyed(1);
    EXPECT_EQ(p->fighters[1].state, CRAFT_DESTROYED);
    // The count above emptied the list, so a zero here speaks for the stolen fighter alone.
    EXPECT_EQ(speaker_count(PAPI_TACTICAL_OFFICER), 0);
}

TEST_F(CraftOps, EjectedCrewComeBackInThePodOrAreLostWithIt)
{
    ASSERT_EQ(papi_fighter_launch(0), nullptr);
    papi_fighter_ejected(0);
    EXPECT_EQ(p->fighters[0].state, CRAFT_DESTROYED_EJECTED);
    // 777 is the assignment of those waiting in the pod. The fighter keeps its own state,
    // CRAFT_DESTROYED_EJECTED, until the pod is recovered or lost, and both endings turn it into
    // CRAFT_DESTROYED.
    EXPECT_EQ(slot(9)->GetAssignment(), 777);
    EXPECT_EQ(slot(10)->GetAssignment(), 777);
    papi_fighter_evacpod_recovered(0);
    EXPECT_EQ(p->fighters[0].state, CRAFT_DESTROYED);
    for (int s : {9, 10}) {
        EXPECT_EQ(slot(s)->GetLocationId(), 32) << s;
        EXPECT_EQ(slot(s)->GetAssignment(), 0x7FFF) << s;
    }
    // Nothing was counted earlier in this test, so the launch, the ejection and the recovery are
    // all in the list.
    EXPECT_EQ(speaker_count(PAPI_TACTICAL_OFFICER), 3) << "messages 201, 204, 205";

    // The other ending needs a living crew and an undamaged fighter, hence a new game.
    start();
    ASSERT_EQ(papi_fighter_launch(0), nullptr);
    papi_fighter_ejected(0);
    papi_fighter_evacpod_lost(0);
    EXPECT_EQ(p->fighters[0].state, CRAFT_DESTROYED);
    EXPECT_TRUE(slot(9)->GetFlags() & CREW_DEAD);
    EXPECT_TRUE(slot(10)->GetFlags() & CREW_DEAD);
}

TEST_F(CraftOps, AShuttleDestroyedTakesWhatItCarries)
{
    ShuttleRecord& s = p->shuttles[0];
    ASSERT_EQ(s.state, CRAFT_READY);
    s.unit = 2;
    s.other_craft = 0;
    slot(17)->Assign(842);
    // The crew member has to be inside the shuttle, not merely assigned to it, to be lost with it.
    ASSERT_TRUE(papi_move_crew_to_location(p, slot(17), 75));
    papi_shuttle_destroyed(0);
    EXPECT_EQ(s.state, CRAFT_DESTROYED);
    EXPECT_TRUE(slot(17)->GetFlags() & CREW_DEAD);
    EXPECT_EQ(p->units[2].state, CRAFT_DESTROYED);
    // 99 in these two fields means that nothing is carried; both are cleared so the wreck no
    // longer refers to what it held.
    EXPECT_EQ(s.unit, 99);
    EXPECT_EQ(s.other_craft, 99);
    EXPECT_EQ(p->other_craft[0].state, CRAFT_DESTROYED);
    ShipLocation* bay = papi_ship_location(p, 53);
    EXPECT_FALSE(bay->Neighbours().Contains(papi_ship_location(p, 75)));
    // Location 91 is the inside of other craft 0. Its link to the bay has to go along with the
    // shuttle's own.
    EXPECT_FALSE(bay->Neighbours().Contains(papi_ship_location(p, 91)));
    EXPECT_FALSE(bay->Systems().Contains(&s.systems[0]));
    EXPECT_EQ(speaker_count(PAPI_TACTICAL_OFFICER), 1) << "message 214";
}

}  // namespace

namespace {

// Rearming against a loadout row and item names of the test's own.
class Rearm : public CraftOps {
protected:
    void SetUp() override
    {
        CraftOps::SetUp();
        // A single row, type 0: four items, with 9999 in the entries that stay empty.
        parse_loadouts_ini("300,301,302,303,9999,9999,9999,9999,9999,9999\n");
        asset_fixture::load_items({{300, {"ALPHA ROCKET", 1, 1, 1}},
                                   {301, {"BRAVO GUN", 1, 1, 1}},
                                   {302, {"CHARLIE BOMB", 1, 1, 1}},
                                   {303, {"DELTA MINE", 1, 1, 1}},
                                   {270, {"BRAVO CANNON", 1, 1, 1}},
                                   {280, {"BRAVO LASER", 1, 1, 1}},
                                   {290, {"BRAVO BEAM", 1, 1, 1}},
                                   {310, {"ECHO POD", 1, 1, 1}},
                                   {311, {"FOXTROT CRATE", 1, 1, 30000}},
                                   {283, {"ROUNDS", 1, 1, 1}}});
        for (int k = 0; k < 462; ++k) p->items[k] = 0;
        // The counts were cleared directly, so the bays are rebuilt to agree with them before
        // anything is moved in.
        papi_rebuild_bays(p);
        ASSERT_GT(papi_bay_capacity_for_item(p, 1), 100);
        for (int k : {300, 280, 290}) papi_move_items(p, k, 2);
        for (int fc : {0, 1}) {
            FighterRecord& f = p->fighters[fc];
            f.loadout_type = 0;
            f.mode[1] = CRAFT_AUTO;
            f.state = CRAFT_READY;
            std::fill(std::begin(f.loadout), std::end(f.loadout), CRAFT_ITEM_EMPTY);
            // Entry 3 already holds what the row wants, while the hold has none of it; an entry
            // emptied first and refilled afterwards could show up here.
            f.loadout[3] = 303;
        }
    }
};

TEST_F(Rearm, EntriesTakeTheirRowItemOrOneOfTheSameThreeLetters)
{
    FighterRecord& f = p->fighters[1];
    f.loadout[0] = 310;
    papi_fighter_rearm(1);
    // Entry 0 gives 310 back to the hold and takes one of the two 300s, leaving one there.
    EXPECT_EQ(f.loadout[0], 300) << "the row's item, the old one back in the hold";
    EXPECT_EQ(p->items[310], 1);
    EXPECT_EQ(p->items[300], 1);
    // 301 is not held and neither is 270, so the lowest-numbered BRAVO in stock, 280, is fitted
    // and 290 is left alone.
    EXPECT_EQ(f.loadout[1], 280) << "BRAVO GUN missing: the first BRAVO the hold has";
    EXPECT_EQ(p->items[280], 1);
    EXPECT_EQ(p->items[290], 2);
    EXPECT_EQ(f.loadout[2], CRAFT_ITEM_EMPTY) << "nothing like CHARLIE BOMB held";
    EXPECT_EQ(f.loadout[3], 303);
    EXPECT_EQ(p->items[303], 0) << "an entry already right takes nothing";
    for (int i = 4; i < 10; ++i) EXPECT_EQ(f.loadout[i], CRAFT_ITEM_EMPTY) << i;

    // An item the hold has no room for stays in its entry.
    FighterRecord& g = p->fighters[0];
    g.loadout[0] = 311;
    papi_fighter_rearm(0);
    EXPECT_EQ(g.loadout[0], 311);
    EXPECT_EQ(p->items[311], 0);
    // One entry that cannot be exchanged does not stop the rest: entry 1 still gets the 280 that
    // the first fighter left.
    EXPECT_EQ(g.loadout[1], 280);
}

TEST_F(Rearm, ManualDeployedOrWithoutALoadoutTypeNothingChanges)
{
    struct Case {
        const char* name;
        void (*set)(FighterRecord&);
    } cases[] = {
        {"manual", [](FighterRecord& f) { f.mode[1] = CRAFT_MANUAL; }},
        {"deployed", [](FighterRecord& f) { f.state = CRAFT_DEPLOYED; }},
        {"no type", [](FighterRecord& f) { f.loadout_type = CRAFT_LOADOUT_NONE; }},
        {"type 10", [](FighterRecord& f) { f.loadout_type = 10; }},
    };
    // Each case spoils one condition and the end of the loop restores it, so every case is tested
    // with the other conditions in order.
    for (const Case& c : cases) {
        FighterRecord& f = p->fighters[0];
        c.set(f);
        papi_fighter_rearm(0);
        EXPECT_EQ(f.loadout[0], CRAFT_ITEM_EMPTY) << c.name;
        EXPECT_EQ(p->items[300], 2) << c.name;
        f.mode[1] = CRAFT_AUTO;
        f.state = CRAFT_READY;
        f.loadout_type = 0;
    }
}

TEST_F(Rearm, OtherCraftTakeRoundsWhileTheHoldHasThem)
{
    OtherCraftRecord& oc = p->other_craft[0];
    oc.state = CRAFT_READY;
    std::fill(std::begin(oc.loadout), std::end(oc.loadout), CRAFT_ITEM_EMPTY);
    oc.loadout[0] = 300;
    papi_move_items(p, 283, 4);
    ShuttleRecord& s = p->shuttles[0];
    s.other_craft = 0;
    // The craft itself is READY here; it is the state of the shuttle carrying it that blocks the
    // rearming.
    for (int16_t blocked : {CRAFT_DEPLOYED, CRAFT_DESTROYED}) {
        s.state = blocked;
        papi_other_craft_rearm(0);
        EXPECT_EQ(oc.loadout[1], CRAFT_ITEM_EMPTY) << "carried by a shuttle in state " << blocked;
    }
    s.state = CRAFT_READY;
    oc.state = CRAFT_DEPLOYED;
    papi_other_craft_rearm(0);
    EXPECT_EQ(oc.loadout[1], CRAFT_ITEM_EMPTY);
    oc.state = CRAFT_READY;
    papi_other_craft_rearm(0);
    EXPECT_EQ(oc.loadout[0], 300);
    // Four rounds were stocked, so entries 1 to 4 are filled in order and the rest stay empty once
    // the hold runs out. Entry 0 already had an item and keeps it.
    for (int i = 1; i < 5; ++i) EXPECT_EQ(oc.loadout[i], 283) << i;
    for (int i = 5; i < 10; ++i) EXPECT_EQ(oc.loadout[i], CRAFT_ITEM_EMPTY) << i;
    EXPECT_EQ(p->items[283], 0);
}

}  // namespace

namespace {

TEST_F(CraftOps, AShuttleHullHitCostsEachKindATenthToAFifthAtThirty)
{
    ShuttleRecord& s = p->shuttles[0];
    std::fill(std::begin(s.cargo), std::end(s.cargo), int16_t(0));
    const int kinds[] = {41, 71, 200, 300, 461};
    for (int k : kinds) s.cargo[k] = 90;
    s.cargo[100] = 3;   // 3 × 20 % drops to nothing lost
    s.other_craft = 0;
    s.unit = 1;
    UnitRecord& u = p->units[1];
    u.Init();
    u.kind[0] = 41, u.count[0] = 100;
    u.kind[1] = 42, u.count[1] = 1;
    // The damage is summed below as the distance from 100, so this system has to start there.
    p->other_craft[0].systems[13].integrity = 100;
    papi_damage_shuttle_system(0, 11, 30);
    EXPECT_EQ(s.systems[11].integrity, 70);
    for (int k : kinds) {
        // A hit of 30 costs each kind between a tenth and a fifth: 9 to 18 of 90, leaving 72 to
        // 81. The unit carried loses by the same measure, so its 100 items end between 80 and 90.
        EXPECT_GE(s.cargo[k], 90 - 18) << k;
        EXPECT_LE(s.cargo[k], 90 - 9) << k;
    }
    EXPECT_EQ(s.cargo[100], 3);
    EXPECT_EQ(s.cargo[0], 0);
    int lost = 0;
    for (const CompartmentRecord& r : p->other_craft[0].systems) lost += 100 - r.integrity;
    EXPECT_GE(lost, 1) << "the carried craft takes 1-30 on one system";
    EXPECT_LE(lost, 30);
    EXPECT_GE(u.count[0], 80);
    EXPECT_LE(u.count[0], 90);
    EXPECT_EQ(u.count[1], 1) << "a share of one item drops to nothing";

    // A hit on another system touches only that system; above 100 counts as 100.
    const int16_t before = s.cargo[41];
    papi_damage_shuttle_system(0, 2, 250);
    EXPECT_EQ(s.systems[2].integrity, 0);
    EXPECT_EQ(s.cargo[41], before);
    papi_damage_shuttle_system(0, 12, 50);   // past its 12: nothing
    papi_damage_other_craft_system(0, 13, 30);
    // An upper bound and not exactly 70, because the random hit passed on by the shuttle may
    // already have damaged this system.
    EXPECT_LE(p->other_craft[0].systems[13].integrity, 70);
}

TEST_F(CraftOps, AUnitOfTwentyHitForSixIsDestroyed)
{
    for (int i = 0; i < 3; ++i) p->units[i].Init();
    p->shuttles[0].unit = 2;
    p->units[2].condition = 20;
    // The limit lies between 15 and 14: 20 - 5 = 15 leaves the unit in service, while 20 - 6 = 14
    // destroys it.
    papi_damage_unit(2, 5);
    EXPECT_EQ(p->units[2].condition, 15);
    EXPECT_EQ(p->units[2].state, CRAFT_READY);
    p->units[2].condition = 20;
    papi_damage_unit(2, 6);
    EXPECT_EQ(p->units[2].state, CRAFT_DESTROYED);
    EXPECT_EQ(p->units[2].condition, 20) << "the condition is kept";
    EXPECT_EQ(p->shuttles[0].unit, 99);
    p->units[1].condition = 20;
    papi_damage_unit(1, 50);
    // Two units were destroyed by now, units 2 and 1, yet only one message was posted.
    EXPECT_EQ(speaker_count(1), 1) << "message 447 once";
    EXPECT_EQ(papi_unit_state(1), PAPI_UNIT_LOST);
    EXPECT_EQ(papi_unit_state(16), PAPI_UNIT_LOST) << "outside the records";
    papi_unit_lost(0);
    EXPECT_EQ(p->units[0].state, CRAFT_DESTROYED);
    papi_unit_set_place(0, 812);
    EXPECT_EQ(p->units[0].place_id, 812);
    papi_unit_clear_place(0);
    EXPECT_EQ(p->units[0].place_id, 0);
    papi_unit_set_ready(0);
    EXPECT_EQ(p->units[0].state, CRAFT_READY);
}

TEST_F(CraftOps, AFighterHullHitAndTheVitalSystems)
{
    papi_damage_fighter_system(0, 15, 40);
    EXPECT_EQ(p->fighters[0].systems[15].integrity, 60);
    EXPECT_EQ(papi_system_integrity(1, 0, 15), 60);
    // A fighter has systems 0 to 15. An index past them reads as 0, and a craft index out of range
    // gives a null system.
    EXPECT_EQ(papi_system_integrity(1, 0, 16), 0);
    EXPECT_EQ(papi_craft_system(1, 16, 0), nullptr);
    EXPECT_EQ(papi_second_vital_system(PAPI_GROUP_FIGHTER), 6);
    EXPECT_EQ(papi_second_vital_system(PAPI_GROUP_SHUTTLE), 3);
    EXPECT_EQ(papi_second_vital_system(PAPI_GROUP_OTHER_CRAFT), 5);
    EXPECT_EQ(papi_second_vital_system(PAPI_GROUP_SHIP), 0);
}

TEST_F(CraftOps, SeededHullHitsGiveEqualRecords)
{
    auto run = [this] {
        start(7);
        ShuttleRecord& s = p->shuttles[0];
        for (int k = 41; k < 60; ++k) s.cargo[k] = int16_t(k * 3);
        s.other_craft = 0;
        // Hits of 20, 30, 40 and 50 on the same hull add up to more than 100, so the comparison
        // also covers hits on a hull that is already destroyed.
        for (int i = 0; i < 4; ++i) papi_damage_shuttle_system(0, 11, 20 + 10 * i);
        std::vector<int> out(std::begin(s.cargo), std::end(s.cargo));
        for (const CompartmentRecord& r : p->other_craft[0].systems) out.push_back(r.integrity);
        return out;
    };
    EXPECT_EQ(run(), run());
}

}  // namespace

namespace {

class Carrying : public CraftOps {
protected:
    // Leaves shuttle 0 empty, with unit 3 and other craft 0 deployed and ready to be picked up.
    // The messages are cleared last, so that the counts start from this scene.
    void SetUp() override
    {
        CraftOps::SetUp();
        ShuttleRecord& s = p->shuttles[0];
        s.unit = s.other_craft = CRAFT_CARRIES_NONE;
        std::fill(std::begin(s.cargo), std::end(s.cargo), int16_t(0));
        for (UnitRecord& u : p->units) u.Init();
        p->units[3].state = CRAFT_DEPLOYED;
        p->units[3].place_id = 812;
        p->other_craft[0].state = CRAFT_DEPLOYED;
        while (papi_messages_rewind(p) > 0) papi_message_remove(p);
    }
    int capacity() { return asset_class_cargo_capacity(asset_class_shuttle_class(papi_asset_class(p), 0)); }
};

TEST_F(Carrying, FreeSpaceWithACarriedCraftAndUnit)
{
    ASSERT_GT(capacity(), item_kind_unit_size(98) + item_kind_unit_size(188));
    EXPECT_EQ(papi_shuttle_cargo_free(0), capacity());
    p->shuttles[0].cargo[41] = 3;
    const int held = 3 * item_kind_unit_size(41);
    EXPECT_EQ(papi_shuttle_cargo_free(0), capacity() - held);
    ASSERT_EQ(papi_shuttle_pick_up_unit(3, 0), 0);
    ASSERT_EQ(papi_shuttle_pick_up_other_craft(0, 0), 0);
    // What is carried takes hold space like an item: a unit the size of kind 98, the other craft
    // the size of kind 188.
    EXPECT_EQ(papi_shuttle_cargo_free(0), capacity() - held - item_kind_unit_size(98) - item_kind_unit_size(188));
    // An over-full hold reads negative instead of wrapping.
    p->shuttles[0].cargo[98] = 30000;
    EXPECT_LT(papi_shuttle_cargo_free(0), 0);
    EXPECT_GE(papi_shuttle_cargo_free(0), -32768);
    const int oc_capacity = asset_class_cargo_capacity(asset_class_other_craft_class(papi_asset_class(p), 0));
    std::fill(std::begin(p->other_craft[0].cargo), std::end(p->other_craft[0].cargo), int16_t(0));
    p->other_craft[0].cargo[41] = 2;
    EXPECT_EQ(papi_other_craft_cargo_free(0), oc_capacity - 2 * item_kind_unit_size(41));
}

TEST_F(Carrying, UnitsBoardAndLeaveShuttles)
{
    ShuttleRecord& s = p->shuttles[0];
    // The pick-up calls return 0 when they succeed and 1 when they refuse.
    EXPECT_EQ(papi_shuttle_pick_up_unit(2, 0), 1) << "not deployed";
    // One more of kind 98 than the hold can take, which leaves no room for a unit of the same
    // size.
    s.cargo[98] = int16_t(capacity() / item_kind_unit_size(98) + 1);
    EXPECT_EQ(papi_shuttle_pick_up_unit(3, 0), 1) << "no room";
    s.cargo[98] = 0;
    ASSERT_EQ(papi_shuttle_pick_up_unit(3, 0), 0);
    EXPECT_EQ(s.unit, 3);
    // Boarding turns a deployed unit into a READY one and clears its place; deploying it sets both
    // again.
    EXPECT_EQ(p->units[3].state, CRAFT_READY);
    EXPECT_EQ(p->units[3].place_id, 0);
    EXPECT_STREQ(papi_unit_status_text(3), (std::string(msg_lookup("PAPI_UNITLOADEDON")) + " 1").c_str());
    p->units[4].state = CRAFT_DEPLOYED;
    EXPECT_EQ(papi_shuttle_pick_up_unit(4, 0), 1) << "one unit at a time";
    papi_shuttle_deploy_unit(0, 813);
    EXPECT_EQ(s.unit, 99);
    EXPECT_EQ(p->units[3].state, CRAFT_DEPLOYED);
    EXPECT_EQ(p->units[3].place_id, 813);
    papi_shuttle_deploy_unit(0, 814);   // nothing carried
    EXPECT_EQ(p->units[3].place_id, 813);
    EXPECT_EQ(speaker_count(1), 2) << "messages 446 and 445, once each";
    ASSERT_EQ(papi_shuttle_pick_up_unit(3, 0), 0);
    papi_shuttle_deploy_unit(0, 813);
    // The second round trip posts nothing, since each of the two messages comes just once.
    EXPECT_EQ(speaker_count(1), 0);

    EXPECT_STREQ(papi_unit_status_text(5), msg_lookup("PAPI_STATUSAVAILABLE"));
    p->units[5].state = CRAFT_DESTROYED;
    EXPECT_STREQ(papi_unit_status_text(5), msg_lookup("PAPI_UNITDESTROYED"));
    p->units[5].state = CRAFT_DEPLOYED;
    EXPECT_STREQ(papi_unit_status_text(5), "0% FULL") << "no place: the fill text alone";
    p->units[5].state = CRAFT_OFFLINE;
    EXPECT_STREQ(papi_unit_status_text(5), "UNKNOWN");
    EXPECT_STREQ(papi_unit_status_text(16), "UNKNOWN");
}

TEST_F(Carrying, OtherCraftBoardAndLeaveShuttles)
{
    ShuttleRecord& s = p->shuttles[0];
    ASSERT_EQ(papi_shuttle_pick_up_other_craft(0, 0), 0);
    EXPECT_EQ(s.other_craft, 0);
    EXPECT_EQ(papi_other_craft_carrier(0), 0);
    EXPECT_EQ(papi_shuttle_carried_craft(0), 0);
    // As with units, the craft is READY while it is carried and DEPLOYED once set down. The
    // carrier is found through the shuttle's field and reads -1 when there is none.
    EXPECT_EQ(p->other_craft[0].state, CRAFT_READY);
    EXPECT_STREQ(papi_other_craft_status_text(0), (std::string(msg_lookup("PAPI_UNITLOADEDON")) + " 1").c_str());
    p->other_craft[1].state = CRAFT_DEPLOYED;
    EXPECT_EQ(papi_shuttle_pick_up_other_craft(1, 0), 1) << "one craft at a time";
    papi_shuttle_deploy_other_craft(0, 812);
    EXPECT_EQ(s.other_craft, 99);
    EXPECT_EQ(papi_other_craft_carrier(0), -1);
    EXPECT_EQ(p->other_craft[0].state, CRAFT_DEPLOYED);
    EXPECT_EQ(papi_other_craft_place_id(0), 812);
    EXPECT_EQ(std::string(papi_other_craft_status_text(0)),
              std::string(msg_lookup("PAPI_UNITDEPLOYED")) + " " + place_name_by_id(812));
    // Shuttle 16 is outside the records, so the call refuses instead of writing.
    EXPECT_EQ(papi_shuttle_pick_up_other_craft(0, 16), 1);
    EXPECT_STREQ(papi_other_craft_status_text(16), "UNKNOWN");
}

TEST_F(Carrying, CrewMovesBetweenShuttlePlaceAndCarriedCraft)
{
    ShuttleRecord& s = p->shuttles[0];
    s.mission = 0x0105;
    CrewMember* a = slot(17);
    CrewMember* b = slot(18);
    for (CrewMember* m : {a, b}) {
        m->Assign(842);
        ASSERT_TRUE(papi_move_crew_to_location(p, m, 75));
    }
    papi_shuttle_unload_crew(0, 812);
    for (CrewMember* m : {a, b}) {
        // 107 is the location for everybody who is away, wherever that is; the region holds the
        // actual place.
        EXPECT_EQ(m->GetLocationId(), 107);
        EXPECT_EQ(m->GetAssignment(), 859);
        EXPECT_EQ(m->GetRegion(), 812);
    }
    // Those waiting at another place stay.
    a->Assign(842);
    b->Assign(842);
    b->SetRegion(900);
    // Loading takes those assigned to the shuttle whose region is the place given. Both have the
    // assignment, but the region of b is 900 and not 812.
    papi_shuttle_load_crew(0, 812);
    EXPECT_EQ(a->GetLocationId(), 75);
    EXPECT_EQ(b->GetLocationId(), 107);

    // Into the carried craft and back.
    EXPECT_EQ(papi_crew_shuttle_to_other_craft(17, 0), 0) << "no craft carried";
    ASSERT_EQ(papi_shuttle_pick_up_other_craft(0, 0), 0);
    EXPECT_EQ(papi_crew_shuttle_to_other_craft(18, 0), 0) << "not in the shuttle";
    // The move changes the location and the assignment together, 75 and 842 to 91 and 883, and the
    // way back reverses both.
    ASSERT_EQ(papi_crew_shuttle_to_other_craft(17, 0), 1);
    EXPECT_EQ(a->GetLocationId(), 91);
    EXPECT_EQ(a->GetAssignment(), 883);
    ASSERT_EQ(papi_crew_other_craft_to_shuttle(17, 0), 1);
    EXPECT_EQ(a->GetLocationId(), 75);
    EXPECT_EQ(a->GetAssignment(), 842);

    // The other craft sets down its crew at its place; one assigned but
    // elsewhere only loses the assignment.
    ASSERT_EQ(papi_crew_shuttle_to_other_craft(17, 0), 1);
    // b is given the craft's assignment while still at 107, so the unloading must not treat b as
    // someone inside it.
    b->Assign(883);
    p->other_craft[0].place_id = 820;
    p->other_craft[0].mission = 2;
    papi_other_craft_unload_crew(0);
    EXPECT_EQ(a->GetLocationId(), 107);
    EXPECT_EQ(a->GetAssignment(), 859);
    EXPECT_EQ(a->GetRegion(), 820);
    EXPECT_NE(b->GetAssignment(), 883);
    a->Assign(883);
    papi_other_craft_load_crew(0, 820);
    EXPECT_EQ(a->GetLocationId(), 91);
}

}  // namespace

namespace {

TEST_F(CraftOps, TheTransporterStoreMovesAndThePowerConsumers)
{
    p->transporter_store[41] = 7;
    p->transporter_free = 1200;
    PlayerAssets other;
    papi_transfer_transporter_store(&other);
    EXPECT_EQ(other.transporter_store[41], 7);
    EXPECT_EQ(other.transporter_free, 1200);
    // The store is moved, not copied: the source ends with no items and its full free space of
    // 1500.
    EXPECT_EQ(p->transporter_store[41], 0);
    EXPECT_EQ(p->transporter_free, 1500);

    const AssetClass* c = papi_asset_class(p);
    ASSERT_GT(asset_class_power_consumer_count(c), 0);
    EXPECT_EQ(papi_power_consumer(0), asset_class_power_consumer(c, 0));
    EXPECT_EQ(papi_power_consumer(-1), nullptr);
    EXPECT_EQ(papi_system_power_consumer(16), &c->SystemEntry(16)) << "transporter control";
    // An unknown system still gives an entry that can be read, with a maximum of 0, whereas
    // papi_power_consumer gives null for an index outside its list.
    EXPECT_EQ(papi_system_power_consumer(999)->maximum, 0) << "not a fixed name: the empty default";
}

}  // namespace
