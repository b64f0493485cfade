// The asset tick's clock (every fifth tick starts a game minute), the date
// line of the event log, the phases on the demo ship, the two devices, the
// release of held decks and a seeded day run twice.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/bytes.h"
#include "host/win/crand.h"
#include "host/win/files.h"
#include "player_assets/compartment.h"
#include "player_assets/crewmember.h"
#include "player_assets/messages.h"
#include "player_assets/papi.h"
#include "player_assets/papi_cargo.h"
#include "player_assets/papi_craft.h"
#include "player_assets/papi_damage.h"
#include "player_assets/papi_image.h"
#include "player_assets/papi_systems.h"
#include "player_assets/papi_tick.h"
#include "player_assets/papi_util.h"
#include "player_assets/shiplocation.h"
#include "tests/player_assets/asset_fixture.h"
#include "tests/support/testenv.h"

namespace {

// The tick's place in its cycle is a global that other tests also move, so the test first finds
// the start of a cycle and counts from there.
TEST(PapiTick, FiveTicksMakeAGameMinute)
{
    PlayerAssets assets;
    assets.log_line_minutes = 1440;   // no date line in these minutes
    papi_tick_hook = nullptr;
    // Up to the start of a cycle: the tick that moves the clock.
    const int32_t start = assets.game_minutes;
    // Five ticks reach the next minute from any place in the cycle. The bound keeps a clock that
    // stands still from looping for ever; the assertion below then fails instead.
    for (int i = 0; i < 5 && assets.game_minutes == start; ++i) EXPECT_EQ(papi_tick(&assets), 0);
    ASSERT_EQ(assets.game_minutes, start + 1);
    // Four more ticks stay inside the minute and the fifth enters the next one, so the clock reads
    // start + 1 and then start + 2.
    for (int i = 0; i < 4; ++i) papi_tick(&assets);
    EXPECT_EQ(assets.game_minutes, start + 1);
    papi_tick(&assets);
    EXPECT_EQ(assets.game_minutes, start + 2);
    // A hook answers in the tick's place.
    papi_tick_hook = [](PlayerAssets*) { return 5; };
    EXPECT_EQ(papi_tick(&assets), 5);
    EXPECT_EQ(assets.game_minutes, start + 2);
    // The hook is global: left in place, it would answer for the tick in later tests too.
    papi_tick_hook = nullptr;
}

TEST(PapiEventLog, TheDateLineAndAppendedLinesEndWithNul)
{
    testenv::TempDir dir("PapiLog");
    const std::string cwd = files_current_folder();
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    // This stores the folder that is current at the call, so the change of folder has to come
    // first for the log to land in the temporary folder.
    store_working_dir();
    PlayerAssets* saved = papi;
    PlayerAssets assets;
    assets.game_minutes = 0;   // 1 January 3000
    // The log functions take no object and work on this global, so the test puts its own object
    // there.
    papi = &assets;
    papi_log_date_header();
    // The length is given so that the NUL goes along; built from the bare literal, the string
    // would end before it.
    EXPECT_TRUE(papi_event_log_append(std::string("line\0", 5)));
    std::string log;
    EXPECT_TRUE(testenv::read_file(dir / "save/player.log", log));
    // The nine bytes are a bracket, NUL, a space, NUL, the four letters of "line" and NUL. The
    // date line is thus followed by a lone space with a NUL of its own.
    EXPECT_EQ(log, std::string("[") + format_game_date(0) + std::string("]\0 \0line\0", 9));
    // The local object ends with the test, so the global must not keep pointing at it. The working
    // folder is changed back below for the same reason, before dir goes.
    papi = saved;
    game_folder_clear();
    EXPECT_EQ(chdir(cwd.c_str()), 0);
}

// --- the five phases on the demo ship ------------------------------------------------------

class AssetTick : public asset_fixture::DemoGame {
protected:
    void SetUp() override
    {
        DemoGame::SetUp();
        papi_tick_hook = nullptr;
        // Set after the base has started the game, so that each test begins on a whole cycle and
        // one call of papi_run_cycles(p, n) moves the clock by exactly n minutes.
        papi_tick_phase = 0;
    }
    void TearDown() override
    {
        papi_tick_phase = 0;
        DemoGame::TearDown();
    }
    // Whatever the tick can change: the object image, the crew records and
    // the messages and events.
    std::vector<uint8_t> state() const
    {
        // All parts go into one run of bytes in a fixed order, so two states can be compared as
        // plain vectors. Crew entries without a member add nothing.
        ByteWriter out;
        papi_write_object(*p, out);
        for (int e = 0; e < PAPI_CREW_OBJECTS; ++e)
            if (const CrewMember* m = papi_crew_entry(p, e)) m->Save(out);
        papi_messages_save(p->messages, out);
        papi_events_save(p->events, out);
        ship_locations_save(p->locations, out);
        return out.bytes();
    }
};

TEST_F(AssetTick, TheFirstDateLineComesAtMidnightAfterOneHundredEightyMinutesThenDaily)
{
    const int32_t start = p->game_minutes;
    // The counter falls by one each game minute: after 179 of its first 180 minutes it stands at 1
    // and no line has been written.
    papi_run_cycles(p, 179);
    EXPECT_EQ(p->log_line_minutes, 1);
    EXPECT_FALSE(testenv::file_exists(dir / "save/player.log"));
    // One more cycle, ticked by hand, brings the counter to zero. The line is written with the new
    // time and the counter starts again at 1440, a full day.
    for (int i = 0; i < 5; ++i) papi_tick(p);
    EXPECT_EQ(p->game_minutes, start + 180);
    EXPECT_EQ(p->game_minutes % 1440, 0) << "midnight";
    EXPECT_EQ(p->log_line_minutes, 1440);
    std::string log;
    ASSERT_TRUE(testenv::read_file(dir / "save/player.log", log));
    EXPECT_EQ(log.find(std::string("[") + format_game_date(uint32_t(p->game_minutes)) + "]"), 0u);
}

TEST_F(AssetTick, RunCyclesOfNoneOnlyCompletesTheCurrentCycle)
{
    const int32_t start = p->game_minutes;
    // Two ticks leave the cycle unfinished. A run of 0 cycles still plays out the rest of it,
    // which brings the clock to start + 1 and the phase back to 0; the three full cycles then end
    // at start + 4.
    papi_tick(p);
    papi_tick(p);
    EXPECT_EQ(papi_run_cycles(p, 0), 0);
    EXPECT_EQ(papi_tick_phase, 0);
    EXPECT_EQ(p->game_minutes, start + 1);
    papi_run_cycles(p, 3);
    EXPECT_EQ(p->game_minutes, start + 4);
    EXPECT_EQ(p->elapsed_minutes, 4);
}

TEST_F(AssetTick, ADamagedHullIsReportedByTheChiefEngineerInTheGameMinute)
{
    papi_damage_system(63, 30);
    // Empties the queue of whatever the damage call itself has said, so that the report found
    // below must come from the game minute.
    drain();
    papi_run_cycles(p, 1);
    const auto said = drain();
    // The first number of a pair is the speaker's crew slot, the second the message.
    EXPECT_NE(std::find(said.begin(), said.end(), std::pair{1, 403}), said.end());
    EXPECT_TRUE(papi_find_event(p, 403, 439, 0));
}

TEST_F(AssetTick, ASingleCraftInstantActionGameLeavesTheCrewAlone)
{
    CrewMember* pilot = papi_crew_slot(p, 9);
    ASSERT_NE(pilot, nullptr);
    const uint16_t hunger = pilot->hunger;
    // These three fields together make papi_phase_skipped true. The assertion on it keeps the
    // hunger check from passing for some other reason.
    p->game_mode = GAME_MODE_INSTANT_ACTION;
    p->command_ship = 0;
    p->instant_action_entered = 1;
    ASSERT_TRUE(papi_phase_skipped(p));
    const int32_t start = p->game_minutes;
    papi_run_cycles(p, 10);
    EXPECT_EQ(pilot->hunger, hunger) << "no crew phase";
    EXPECT_EQ(p->game_minutes, start + 10) << "the game minute still passes";

    // Only this field changes back, and over the same ten minutes the hunger rises again.
    p->instant_action_entered = 0;
    papi_run_cycles(p, 10);
    EXPECT_GT(pilot->hunger, hunger);
}

TEST_F(AssetTick, TheRepairDeviceMendsOnlyWhatIsDamaged)
{
    p->items[PAPI_REPAIR_DEVICE] = 1;
    papi_set_device_state(p, PAPI_REPAIR_DEVICE, 2);
    // With every system at 100 the device has nothing to mend, so a hundred minutes must leave
    // each value exactly where it is.
    for (CompartmentRecord& r : p->ship_systems) r.integrity = 100;
    papi_run_cycles(p, 100);
    for (const CompartmentRecord& r : p->ship_systems) EXPECT_EQ(r.integrity, 100);

    p->ship_systems[21].integrity = 40;
    int minutes = 0;
    // Mending depends on a random draw, so the number of minutes is not fixed. The limit of 1000
    // turns a device that never mends into a failed check instead of an endless loop.
    while (p->ship_systems[21].integrity < 100 && minutes < 1000) {
        papi_run_cycles(p, 1);
        ++minutes;
    }
    EXPECT_EQ(p->ship_systems[21].integrity, 100) << "one in ten duty phases mends the only damaged system";

    p->ship_systems[21].integrity = 40;
    papi_set_device_state(p, PAPI_REPAIR_DEVICE, 1);
    papi_crew_slot(p, PAPI_RESEARCH_ENGINEER)->Assign(CREW_MEDIBAY);   // at his station he would engage it
    papi_run_cycles(p, 200);
    EXPECT_EQ(p->ship_systems[21].integrity, 40) << "on but not engaged";
}

TEST_F(AssetTick, TheHealingDeviceHealsAndRestsOnEachCallOfEveryFifthMinute)
{
    CrewMember* pilot = papi_crew_slot(p, 9);
    p->items[PAPI_HEALING_DEVICE] = 1;
    papi_set_device_state(p, PAPI_HEALING_DEVICE, 2);
    papi_run_cycles(p, 0);
    while (p->game_minutes % 5 != 4) papi_run_cycles(p, 1);
    // Set only now, as the minutes run above could have changed it. Five calls at one point each
    // bring 50 to 45; the lower bound of 43 leaves room for two more points.
    pilot->SetFatigue(50);
    papi_run_cycles(p, 1);
    EXPECT_LE(pilot->GetInjury(), 45) << "five calls in the minute that is a multiple of 5";
    EXPECT_GE(pilot->GetInjury(), 43);
}

TEST_F(AssetTick, AHeldDeckIsReleasedOnceItIsClean)
{
    CrewMember* engineer = papi_crew_slot(p, PAPI_FIRST_SYSTEM_ENGINEER);
    ASSERT_NE(engineer, nullptr);
    // The sweep codes follow the deck index: deck 2 goes with CREW_DECK_SWEEP_1 + 2 and with
    // deck_timers[2].
    engineer->Assign(CREW_DECK_SWEEP_1 + 2);
    p->deck_timers[2] = 30;
    papi_irradiate_deck(p, 2);
    papi_release_decks(p);
    EXPECT_EQ(p->deck_timers[2], 30) << "still contaminated";
    EXPECT_EQ(engineer->GetAssignment(), CREW_DECK_SWEEP_1 + 2);
    papi_decontaminate_deck(p, 2);
    // The timer still stands at 30 here. Release goes by the contamination and not by the time
    // left: it sets the timer to 0 and sends the sweeper back on station.
    papi_release_decks(p);
    EXPECT_EQ(p->deck_timers[2], 0);
    EXPECT_EQ(engineer->GetAssignment(), CREW_ON_STATION);
}

TEST_F(AssetTick, ADayOfTheDemoShipRunsAlikeFromOneSeed)
{
    store_working_dir();
    std::vector<uint8_t> runs[2];
    std::string logs[2];
    for (int r = 0; r < 2; ++r) {
        // The log is appended to, so the second run would otherwise carry the lines of the first.
        std::filesystem::remove(dir / "save/player.log");
        // The seed comes before the ship is started, so that draws made during the start repeat as
        // well.
        crt_srand(7);
        DemoShip::start(asset_fixture::demo_assets_text());
        // Starting the ship again sets the global, so p and the state() that reads through it have
        // to follow.
        p = papi;
        papi_tick_phase = 0;
        papi_run_cycles(p, 1440);
        // The first line comes after 180 minutes and sets the counter to 1440; the other 1260
        // minutes of the day bring it down to 180.
        EXPECT_EQ(p->log_line_minutes, 180) << "a date line 180 minutes in, the next 1440 later";
        runs[r] = state();
        EXPECT_TRUE(testenv::read_file(dir / "save/player.log", logs[r]));
    }
    game_folder_clear();
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(logs[0], logs[1]);
    EXPECT_EQ(logs[0].rfind("[04/05/3035]", 0), 0u) << "the log starts with the first date line";
}

TEST_F(AssetTick, TheCombatOfficerReportsMarinesThatBecameReady)
{
    CrewMember* marine = papi_crew_slot(p, PAPI_FIRST_MARINE);
    CrewMember* combat = papi_crew_slot(p, 5);
    ASSERT_NE(marine, nullptr);
    ASSERT_TRUE(combat && combat->GetAssignment() == CREW_ON_STATION);
    // Makes the marine ready once more and returns how often slot 5 spoke message 308 meanwhile.
    // The queue is drained inside the loop, so the report of the very minute that sets the flag is
    // still counted.
    const auto readied = [&] {
        marine->ClearFlags(CREW_READY);
        marine->PlaceAt(papi_ship_location(p, CREW_AT_TROOP_DEPLOYMENT_BAY));
        marine->PushAssignment(CREW_PREPARING, CREW_AT_TROOP_DEPLOYMENT_BAY);
        std::vector<std::pair<int, int>> said;
        for (int minute = 0; minute < 60 && !(marine->GetFlags() & CREW_READY); ++minute) {
            papi_run_cycles(p, 1);
            for (auto m : drain()) said.push_back(m);
        }
        // Checked in both calls: without it, a count of 0 could also mean that the marine never
        // became ready.
        EXPECT_TRUE(marine->GetFlags() & CREW_READY);
        return std::count(said.begin(), said.end(), std::pair{5, 308});
    };
    EXPECT_EQ(readied(), 1);
    combat->Assign(CREW_MEDIBAY);
    EXPECT_EQ(readied(), 0) << "nobody on the combat station to report";
}


TEST_F(AssetTick, AnEvacuatedShipWalksItsCrewOnEveryCallEvenWithoutDutySteps)
{
    p->game_mode = GAME_MODE_INSTANT_ACTION;
    p->command_ship = 0;
    p->instant_action_entered = 1;
    CrewMember* engineer = papi_crew_slot(p, PAPI_FIRST_SYSTEM_ENGINEER);
    ASSERT_NE(engineer, nullptr);
    const int16_t from = engineer->GetLocationId();
    // Picks a target that differs from the present place, as otherwise the walk would be over
    // before it began.
    const int16_t to = from == CREW_AT_LIBRARY ? CREW_AT_BRIDGE : CREW_AT_LIBRARY;
    engineer->GoTo(to);
    papi_run_cycles(p, 5);
    EXPECT_EQ(engineer->GetLocationId(), from) << "no duty steps in a single-craft game";

    // With the three mode fields unchanged, only the ship's condition differs from the run above,
    // and the walk ordered there now goes on.
    p->ship_systems[63].integrity = 5;   // the hull all but gone
    papi_update_ship_condition(p);
    ASSERT_EQ(p->ship_condition, SHIP_CONDITION_EVACUATE);
    for (int call = 0; call < 500 && engineer->GetLocationId() != to; ++call) papi_tick(p);
    EXPECT_EQ(engineer->GetLocationId(), to) << "from " << from << " at " << engineer->GetDestinationId() << " ship " << engineer->GetLocation()->ShipCondition();
}

}  // namespace
