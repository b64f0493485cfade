// The player asset object's crew creation and new game: the crew of the
// demo class and of classes written for a case, the seats and posts, the
// clock, the scenario name, the launch slots and power, the pilot look-ups
// by code, and the player record in the settings.

#include <gtest/gtest.h>

#include <string>

#include "platform/settings.h"
#include "player_assets/assetclass.h"
#include "player_assets/crew_occupants.h"
#include "player_assets/crew_officers.h"
#include "player_assets/crew_workers.h"
#include "player_assets/messages.h"
#include "player_assets/papi.h"
#include "tests/player_assets/asset_fixture.h"
#include "tests/player_assets/crew_fixture.h"
#include "vxflight/shell/vxflight.h"

namespace {

// A carrier class written for a case: its crew block lines and its second
// name, with the fighters and shuttles of the demo.
std::string carrier(const std::string& role, const std::string& crew)
{
    return "CLASS\n{\n    ASSET { carrier, " + role + ", CASE SHIP, case.3d, 0}\n"
           "    POWER { solar reactor, 20, 0}\n    POWER { engine, 10, 0}\n    POWER { cloning module, 10, 0}\n"
           "    POWER { launch control, 5, 0}\n" +
           crew + "}\n";
}

class NewGame : public asset_fixture::DataFolder {
protected:
    PlayerAssets* saved = nullptr;

    void SetUp() override
    {
        DataFolder::SetUp();
        saved = papi;
        papi = nullptr;
    }
    void TearDown() override
    {
        papi_delete(papi, 1);
        papi = saved;
        papi_new_career_flag = 0;
        asset_class_table.Clear();
        DataFolder::TearDown();
    }
    // The global object of a new game of the classes' first class.
    PlayerAssets& start(const std::string& classes, int slot = 33, int career = 0)
    {
        asset_class_table.Clear();
        asset_class_table.Parse(classes.c_str());
        asset_class_table.ResolveAll();
        papi_delete(papi, 1);
        papi = papi_reset();
        papi->ship_model = asset_class_table.ClassAt(0)->model;
        papi->career = int16_t(career);
        papi_new_game(papi, slot);
        return *papi;
    }
    static CrewMember* slot(int n) { return papi_crew_slot(papi, n); }
};

TEST_F(NewGame, TheDemoClassCrewIsSeatedAtItsPosts)
{
    PlayerAssets& p = start(asset_fixture::demo_assets_text());
    ASSERT_NE(papi_asset_class(&p), nullptr);
    // The commander and the eight officers at their posts, ON STATION.
    const int posts[9] = {3, 30, 3, 3, 3, 6, 17, 18, 3};
    for (int s = 0; s <= 8; ++s) {
        SCOPED_TRACE(s);
        ASSERT_NE(slot(s), nullptr);
        EXPECT_TRUE(slot(s)->IsFilled());
        ASSERT_NE(slot(s)->GetLocation(), nullptr);
        EXPECT_EQ(slot(s)->GetLocation()->GetId(), posts[s]);
        EXPECT_EQ(slot(s)->GetAssignment(), CREW_ON_STATION);
        EXPECT_EQ(slot(s)->GetSlot(), s);
    }
    EXPECT_NE(dynamic_cast<CrewCommander*>(slot(0)), nullptr);
    EXPECT_NE(dynamic_cast<ChiefEngineer*>(slot(1)), nullptr);
    EXPECT_NE(dynamic_cast<TacticalOfficer*>(slot(8)), nullptr);
    // Scorpion and Nightwing in fighter 1; the other six pilot posts vacant.
    EXPECT_STREQ(slot(9)->Name(), "SCORPION");
    EXPECT_EQ(slot(9)->GetLocationId(), CREW_AT_FIGHTER_1);
    EXPECT_EQ(slot(9)->GetAssignment(), CREW_PILOT_FC1);
    EXPECT_STREQ(slot(10)->Name(), "NIGHTWING");
    EXPECT_EQ(slot(10)->GetLocationId(), CREW_AT_FIGHTER_1);
    EXPECT_EQ(slot(10)->GetAssignment(), CREW_COPILOT_FC1);
    for (int s = 11; s <= 16; ++s) {
        EXPECT_FALSE(slot(s)->IsFilled()) << s;
        EXPECT_TRUE(slot(s)->GetFlags() & CREW_DEAD) << s;
    }
    // Four system engineers, the first ON STATION in their quarters; the
    // ten repair teams on the PLANET location, slot numbers 17-26.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(slot(17 + i)->IsFilled(), i < 4) << i;
    EXPECT_EQ(slot(17)->GetLocationId(), CREW_AT_PERSONNEL_QTRS_2);
    EXPECT_EQ(slot(17)->GetAssignment(), CREW_ON_STATION);
    for (int t = 0; t < PAPI_REPAIR_TEAMS; ++t) {
        CrewMember* team = papi_crew_entry(&p, 37 + t);
        ASSERT_EQ(team, p.repair_teams[t]);
        EXPECT_TRUE(team->IsFilled());
        EXPECT_EQ(team->GetSlot(), 17 + t);
        EXPECT_EQ(team->GetLocationId(), 107);
    }
    EXPECT_EQ(papi_crew_entry(&p, 47), slot(37)) << "the flight engineers follow the teams";
    EXPECT_EQ(papi_crew_entry(&p, 246), slot(236));
    EXPECT_EQ(papi_crew_entry(&p, 247), nullptr);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(slot(37 + i)->IsFilled(), i < 4) << "flight engineer " << i;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(slot(57 + i)->IsFilled(), i < 2) << "medic " << i;
    EXPECT_EQ(slot(57)->GetLocationId(), CREW_AT_PERSONNEL_QTRS_1);
    // Marines 2, 2 of kinds 0 and 1: the kind-0 class (unit kind 2), then
    // the kind-1 class (unit kind 1), then vacant marines.
    const int kinds[5] = {2, 2, 1, 1, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(slot(77 + i)->Kind(), kinds[i]) << "marine " << i;
    EXPECT_EQ(slot(116)->Kind(), 0);
    EXPECT_EQ(slot(77)->GetLocationId(), CREW_AT_TROOP_QTRS);
    // Guests, prisoners and intruders stand vacant.
    for (int s : {117, 156, 157, 196, 197, 236}) EXPECT_TRUE(slot(s)->flags & CREW_VACANT) << s;
    EXPECT_NE(dynamic_cast<Intruder*>(slot(197)), nullptr);
}

TEST_F(NewGame, TheRecordClockListsAndCraft)
{
    PlayerAssets& p = start(asset_fixture::demo_assets_text(), 4);
    EXPECT_EQ(papi_game_minutes(&p), 18544140u);
    EXPECT_EQ(p.game_minutes + p.log_line_minutes, int32_t(game_time_from_date(5, 4, 3035, 0, 0)))
        << "the first date line at midnight";
    EXPECT_EQ(p.profile_slot, 4);
    EXPECT_EQ(p.new_game_mark, 1);
    EXPECT_EQ(papi_new_career_flag, 1);
    EXPECT_EQ(p.scenario_file, "cmdr_R0000");
    EXPECT_EQ(p.game_mode, GAME_MODE_ROAM);
    EXPECT_EQ(p.lost_craft_word, 6);
    EXPECT_EQ(p.transporter_free, 1500);
    EXPECT_EQ(p.locations.Count(), 109);
    EXPECT_EQ(p.events.Count(), 8);
    for (int e : {164, 183, 200, 273, 310, 355, 444, 482}) EXPECT_TRUE(papi_find_event(&p, e, 0, 0)) << e;
    // Power: the maxima, the solar reactor and engine halved, cloning off.
    EXPECT_EQ(p.values[0], 10);
    EXPECT_EQ(p.values[1], 5);
    EXPECT_EQ(p.values[3], 5);
    EXPECT_EQ(p.values[18], 0);
    EXPECT_EQ(papi_system_power(&p, 14), 5) << "launch control";
    EXPECT_EQ(p.ship_systems[5].power_link, &p.values[2]) << "auxiliary life support";
    EXPECT_EQ(p.ship_systems[14].power_link, &p.values[1]) << "main life support";
    EXPECT_EQ(papi_hull_integrity(&p), 100);
    // Launch slots: five of each missile, the probes READY, the mines.
    const int weapons[4] = {269, 277, 275, 272};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(p.values[24 + i], weapons[i / 5]) << i;
    const int probes[10] = {196, 196, 197, 197, 198, 198, 9999, 9999, 9999, 9999};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(p.values[44 + i], probes[i]) << i;
        EXPECT_EQ(p.probe_states[i], i < 6 ? CRAFT_READY : CRAFT_OFFLINE) << i;
        EXPECT_EQ(papi_aux_slot_item(&p, i), i < 5 ? 287 : 288) << i;
    }
    // Craft records: fighter 0 with the class's default loadout, each bay
    // position holding its fighter, the shuttles carrying their markers.
    const int defaults[10] = {269, 269, 277, 277, 275, 275, 272, 272, 278, 278};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(p.fighters[0].loadout[i], defaults[i]) << i;
    EXPECT_EQ(p.fighters[1].Loadout(), 1);
    for (int n = 0; n < 16; ++n) {
        EXPECT_EQ(p.fighter_bays[n], n);
        EXPECT_EQ(p.shuttles[n].unit, n);
        EXPECT_EQ(p.shuttles[n].other_craft, n < 1 ? n : 99) << n;
    }
    EXPECT_EQ(p.fighters[0].state, CRAFT_READY);
}

TEST_F(NewGame, EdgeCasesOfTheClassAndTheCareer)
{
    // Careers: 5 a marine's scenario, 12 none.
    EXPECT_EQ(start(asset_fixture::demo_assets_text(), 33, 5).scenario_file, "mrn_R0000");
    EXPECT_EQ(start(asset_fixture::demo_assets_text(), 33, 12).scenario_file, "_R0000");
    EXPECT_EQ(start(asset_fixture::demo_assets_text(), 33, 9).scenario_file, "sfm_R0000");

    // An unarmed transport: no missiles and no mines, the probes loaded.
    PlayerAssets& u = start(carrier("Unarmed Transport", ""));
    for (int i = 0; i < 20; ++i) EXPECT_EQ(u.values[24 + i], 9999) << i;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(papi_aux_slot_item(&u, i), 9999) << i;
    EXPECT_EQ(u.values[44], 196);
    EXPECT_EQ(u.values[0], 10) << "solar reactor halved";
    EXPECT_EQ(u.values[1], 5) << "engine halved";
    EXPECT_EQ(u.values[2], 0) << "cloning module off";
    EXPECT_EQ(u.values[3], 5) << "launch control at its maximum";

    // Marine numbers 3, 0, 2: kind-0 class, kind-2 class, then vacant.
    PlayerAssets& m = start(carrier("marine carrier", "    CREW { Marine, 5, 40, 3, 0, 2, 0, 0, 0, 0}\n"));
    const int kinds[6] = {2, 2, 2, 3, 3, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(papi_crew_slot(&m, 77 + i)->Kind(), kinds[i]) << i;
    EXPECT_EQ(papi_crew_slot(&m, 116)->Kind(), 0);
    EXPECT_NE(dynamic_cast<MarineKind3*>(papi_crew_slot(&m, 80)), nullptr);

    // More marines than the 40 entries: the first 40 are made.
    PlayerAssets& many = start(carrier("troop carrier", "    CREW { Marine, 5, 40, 30, 30, 0, 0, 0, 0, 0}\n"));
    EXPECT_EQ(papi_crew_slot(&many, 77 + 29)->Kind(), 2);
    EXPECT_EQ(papi_crew_slot(&many, 77 + 30)->Kind(), 1);
    EXPECT_EQ(papi_crew_slot(&many, 116)->Kind(), 1);
    EXPECT_EQ(papi_crew_slot(&many, 117)->Kind(), 0) << "the guests are untouched";

    // The capacity of a category decides, not its count: a marine capacity
    // of 0 makes every marine vacant, whatever the count and numbers; a
    // capacity of 4 with a count of 0 makes them. Guests and engineers the
    // same: the class has room for as many as its capacity.
    struct Quota {
        const char* crew;
        int slot;
        bool filled;
    };
    const Quota quotas[] = {
        {"    CREW { Marine, 4, 0, 2, 2, 0, 0, 0, 0, 0}\n", 77, false},
        {"    CREW { Marine, 0, 4, 2, 2, 0, 0, 0, 0, 0}\n", 77, true},
        {"    CREW { Guest, 0, 2}\n", 118, true},
        {"    CREW { Guest, 3, 0}\n", 117, false},
        {"    CREW { Syseng, 0, 3}\n", 19, true},
        {"    CREW { Syseng, 0, 3}\n", 20, false},
    };
    for (const Quota& q : quotas) {
        PlayerAssets& ferry = start(carrier("ferry", q.crew));
        const CrewMember* m = papi_crew_slot(&ferry, q.slot);
        ASSERT_NE(m, nullptr) << q.crew;
        const bool vacant_class = dynamic_cast<const VacantMarine*>(m) || dynamic_cast<const VacantGuest*>(m) ||
                                  dynamic_cast<const VacantSystemEngineer*>(m);
        EXPECT_EQ(!vacant_class, q.filled) << q.crew << " slot " << q.slot;
    }
}

TEST(GameTime, FromADateCountsTheCalendarOf1024YearsEarlier)
{
    struct Case {
        int day, month, year, hour, minute;
        uint32_t minutes;
    } cases[] = {
        {1, 1, 3000, 0, 0, 0},
        {1, 3, 3000, 0, 0, 86400},        // 3000 has 29 February
        {1, 1, 3001, 0, 0, 527040},
        {4, 4, 3035, 21, 0, 18544140},
        {5, 4, 3035, 0, 0, 18544320},     // 180 minutes after the new game's clock
    };
    for (const Case& c : cases)
        EXPECT_EQ(game_time_from_date(c.day, c.month, c.year, c.hour, c.minute), c.minutes)
            << c.day << "." << c.month << "." << c.year;
}

// The seat look-ups answer pilot codes: pilot index 0-7 (slot 9 + index),
// 253 the commander, 255 nobody.
TEST_F(NewGame, SeatLookUpsAnswerPilotCodes)
{
    PlayerAssets& p = start(asset_fixture::demo_assets_text());
    EXPECT_EQ(papi_crew_slot_of_code(0), 9);
    EXPECT_EQ(papi_crew_slot_of_code(7), 16);
    EXPECT_EQ(papi_crew_slot_of_code(253), 0);
    EXPECT_EQ(papi_crew_slot_of_code(8), -1);
    EXPECT_EQ(papi_crew_slot_of_code(255), -1);
    EXPECT_EQ(papi_station_occupant(&p, 3), p.crew[12]);
    EXPECT_EQ(papi_station_occupant(&p, 253), p.crew[0]);
    EXPECT_EQ(papi_station_occupant(&p, 255), nullptr);
    EXPECT_EQ(papi_station_occupant(&p, 9), nullptr) << "a slot number is no code";
    EXPECT_EQ(papi_crew_slot(&p, 255), nullptr);

    EXPECT_EQ(papi_fighter_pilot(0), 0);
    EXPECT_EQ(papi_fighter_copilot(0), 1);
    EXPECT_EQ(papi_pilot_aboard_fighter(&p, 0), 0);
    EXPECT_EQ(papi_copilot_aboard_fighter(&p, 0), 1);
    EXPECT_EQ(papi_fighter_pilot(1), PAPI_CREW_NONE);
    EXPECT_EQ(papi_fighter_pilot(16), PAPI_CREW_NONE);

    // Scorpion leaves the seat: still the pilot of fighter 1, not aboard.
    CrewMember* scorpion = p.crew[9];
    scorpion->PlaceAt(p.locations.ItemAt(CREW_AT_FLIGHT_DECK));
    EXPECT_EQ(papi_fighter_pilot(0), 0);
    EXPECT_EQ(papi_pilot_aboard_fighter(&p, 0), PAPI_CREW_NONE);
    // A code remembered under a newer one still matches.
    scorpion->PushAssignment(CREW_MEDIBAY, CREW_AT_MEDIBAY);
    EXPECT_EQ(papi_fighter_pilot(0), 0);
    scorpion->Assign(CREW_NO_ASSIGNMENT);
    EXPECT_EQ(papi_fighter_pilot(0), PAPI_CREW_NONE);
    // The commander in the pilot's seat answers 253.
    p.crew[0]->PlaceAt(p.locations.ItemAt(CREW_AT_FIGHTER_1));
    p.crew[0]->Assign(CREW_PILOT_FC1);
    EXPECT_EQ(papi_fighter_pilot(0), PAPI_CREW_COMMANDER);
    EXPECT_EQ(papi_pilot_aboard_fighter(&p, 0), PAPI_CREW_COMMANDER);
}

// A second new game on the same object makes its crew afresh.
TEST_F(NewGame, ANewGameAgainReplacesTheCrew)
{
    PlayerAssets& p = start(asset_fixture::demo_assets_text());
    papi_new_game(&p, 33);
    EXPECT_EQ(p.locations.ItemAt(CREW_AT_BRIDGE)->Occupants().Count(), 5)
        << "the commander and the flight, communications, navigation and tactical officers";
    EXPECT_EQ(p.events.Count(), 8);
}

}  // namespace

namespace {

const char* setting(const char* name)
{
    return game_settings().SettingGetString(name);
}

// The player record in the settings section "player": names from the
// tables, "UNKNOWN" outside them, the game mode's assignment only with an
// instant-action flag of 0 or 1.
TEST_F(NewGame, ThePlayerRecordGoesIntoTheSettings)
{
    store_working_dir();
    PlayerAssets& p = start(asset_fixture::demo_assets_text());
    p.player_name = "Ada Rook";
    p.sex = 1;
    p.race = 5;
    p.caste = 13;
    p.career = 3;
    p.status = 2;
    p.self_model = "self.3d";
    p.asset_class = "";
    p.asset_name = "Ember";
    p.launch_zone = "ALPHA";
    p.current_destination = "MARSZ";
    p.navpoint = "NAV1";
    p.jump_navpoint = "SOLZ";
    p.game_mode = GAME_MODE_CAMPAIGN;
    EXPECT_EQ(papi_store_player_settings(&p), 0);
    const struct {
        const char* key;
        const char* value;
    } keys[] = {
        {"Name", "Ada Rook"}, {"Sex", "FEMALE"}, {"Race", "KANDORIAN"}, {"Rank", "PRIVATE"}, {"Status", "KIA"},
        {"Caste", "TRADER"}, {"Career", "MOBILE INFANTRY MARINE"}, {"SelfModel", "self.3d"}, {"AssetClass", ""},
        {"AssetModel", "icmk2.3d"}, {"AssetName", "Ember"}, {"PrimaryLaunchBase", "FLEETCOMHQ"},
        {"PrimaryLaunchZone", "ALPHA"}, {"PrimaryLaunchScene", ""}, {"ScenarioFile", "cmdr_R0000"},
        {"DockLocation", ""}, {"StartRegion", "EARTHZ"}, {"Currentloc", "MARSZ"}, {"Setnavpoint", "NAV1"},
        {"Sethsdnavpoint", "SOLZ"}, {"Assignment", "CAMPAIGN"},
    };
    for (const auto& k : keys) EXPECT_STREQ(setting(k.key), k.value) << k.key;
    EXPECT_EQ(game_settings().SettingGetInt("Age"), 25);

    // Outside the tables, and the codes the tables leave without a name.
    const struct {
        int race, caste, career, status;
        const char *race_name, *caste_name, *career_name, *status_name;
    } outside[] = {
        {40, 30, 12, 9, "UNKNOWN", "UNKNOWN", "UNKNOWN", "UNKNOWN"},
        {0, 4, 0, 0, "UNKNOWN", "UNKNOWN", "COMMANDER", "ACTIVE"},   // race 0 and caste 4 have no name
        {-1, -1, -1, -1, "UNKNOWN", "UNKNOWN", "UNKNOWN", "UNKNOWN"},
    };
    for (const auto& o : outside) {
        p.race = int16_t(o.race);
        p.caste = int16_t(o.caste);
        p.career = int16_t(o.career);
        p.status = int16_t(o.status);
        papi_store_player_settings(&p);
        EXPECT_STREQ(setting("Race"), o.race_name) << o.race;
        EXPECT_STREQ(setting("Caste"), o.caste_name) << o.caste;
        EXPECT_STREQ(setting("Career"), o.career_name) << o.career;
        EXPECT_STREQ(setting("Status"), o.status_name) << o.status;
    }

    // Instant action: named with the flag 0 (or 1), left alone with 2.
    p.game_mode = GAME_MODE_INSTANT_ACTION;
    p.instant_action_entered = 0;
    papi_store_player_settings(&p);
    EXPECT_STREQ(setting("Assignment"), "INSTANT ACTION");
    game_settings().SettingSetString("Assignment", "ROAM");
    p.instant_action_entered = 2;
    papi_store_player_settings(&p);
    EXPECT_STREQ(setting("Assignment"), "ROAM") << "no Assignment written";
    EXPECT_EQ(papi_store_player_settings(nullptr), 0);
    game_folder_clear();
}

// A new career in instant action keeps career, rank, sex, race and caste
// and names the player after the sex; a fighter class seats the commander
// in fighter 1 and launches it.
TEST_F(NewGame, AnInstantActionCareerNamesThePlayerAfterTheSex)
{
    store_working_dir();
    for (int sex : {0, 1}) {
        PlayerAssets& p = start(asset_fixture::demo_assets_text());
        p.game_mode = GAME_MODE_INSTANT_ACTION;
        p.player_name = "Ada Rook";
        p.sex = uint8_t(sex);
        p.career = 2;
        p.rank = 3;
        p.race = 7;
        p.caste = 6;
        p.asset_name = "interceptor mk2";
        papi_new_career();
        EXPECT_EQ(papi->player_name, sex ? "Jane Doe" : "John Doe");
        EXPECT_EQ(papi->career, 2);
        EXPECT_EQ(papi->rank, 3);
        EXPECT_EQ(papi->sex, sex);
        EXPECT_EQ(papi->race, 7);
        EXPECT_EQ(papi->caste, 6);
        EXPECT_EQ(papi->game_mode, GAME_MODE_INSTANT_ACTION);
        EXPECT_EQ(papi->profile_slot, 33);
        EXPECT_EQ(papi->asset_name, "interceptor mk2");
        EXPECT_EQ(papi->command_ship, 1) << "the demo carrier";
        EXPECT_EQ(papi->current_craft_kind, 0);
    }
    // A fighter as the player's asset: the commander in its seat, and the
    // launch as the launch rules have it. The demo fighter has no launch
    // control to power, so the launch is refused and the fighter stays
    // ready; one that powers launch control goes out.
    struct Case {
        const char* name;
        std::string classes;
        const char* model;
        int16_t state;
    };
    const Case cases[] = {
        {"the demo fighter", asset_fixture::demo_assets_text(), "demo_fighter.3d", CRAFT_READY},
        {"a fighter with launch control",
         "CLASS\n{\n    ASSET { fighter, interceptor fighter, LAUNCHER, launcher.3d, 0}\n"
         "    FUEL { reactor, 100, 100}\n    POWER { launch control, 5, 5}\n    CREW { Pilot, 1, 1}\n}\n",
         "launcher.3d", CRAFT_DEPLOYED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerAssets& f = start(c.classes);
        f.ship_model = c.model;
        f.game_mode = GAME_MODE_ROAM;
        papi_new_career();
        EXPECT_EQ(papi->current_craft_kind, 1);
        EXPECT_EQ(papi->command_ship, 0);
        EXPECT_EQ(papi_crew_slot(papi, 0)->GetAssignment(), CREW_PILOT_FC1);
        EXPECT_EQ(papi->fighters[0].state, c.state);
    }
    game_folder_clear();
}

// Instant action's commander has the career-0 model, which names the
// person class on a planet; a new career there keeps it.
TEST_F(NewGame, InstantActionGivesTheCommanderTheCareerModel)
{
    store_working_dir();
    asset_class_table.Clear();
    asset_class_table.Parse(asset_fixture::demo_assets_text().c_str());
    asset_class_table.ResolveAll();
    papi_delete(papi, 1);
    papi = nullptr;
    PlayerAssets* p = papi_start_instant_action();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->self_model, "officer_mcmdr.3d");
    EXPECT_EQ(p->career, 0);
    papi_new_career();
    EXPECT_EQ(papi->self_model, "officer_mcmdr.3d");
    game_folder_clear();
}

// The seven debug grants.
TEST_F(NewGame, DebugGrants)
{
    PlayerAssets& p = start(asset_fixture::demo_assets_text());
    p.crew[1]->Kill();
    p.crew[17]->SetHealth(10);
    papi_debug_grant(&p, 1);
    EXPECT_TRUE(p.crew[1]->IsActive());
    EXPECT_EQ(p.crew[1]->GetHealth(), 100);
    EXPECT_EQ(p.crew[17]->GetHealth(), 100);

    p.ship_systems[10].integrity = 20;
    p.fighters[0].state = CRAFT_DESTROYED;
    p.fighters[1].systems[3].integrity = 30;
    p.shuttles[0].state = CRAFT_DESTROYED;
    p.crew[17]->Assign(12);   // repairing a system
    p.crew[37]->Assign(CREW_READYING_FC1 + 1);
    papi_debug_grant(&p, 2);
    EXPECT_EQ(p.ship_systems[10].integrity, 100);
    EXPECT_EQ(p.fighters[0].state, CRAFT_READY);
    EXPECT_EQ(p.fighters[1].systems[3].integrity, 100);
    EXPECT_EQ(p.shuttles[0].state, CRAFT_READY);
    EXPECT_EQ(p.crew[17]->GetAssignment(), CREW_NO_ASSIGNMENT);
    EXPECT_EQ(p.crew[37]->GetAssignment(), CREW_NO_ASSIGNMENT);

    papi_debug_grant(&p, 3);
    EXPECT_EQ(p.time_records.upgrade_levels[0], 5);
    EXPECT_EQ(p.time_records.upgrade_levels[1], 4);
    EXPECT_EQ(p.time_records.upgrade_levels[2], 3);
    EXPECT_EQ(p.time_records.upgrade_levels[3], 3);

    p.experience = 1000;
    p.status = 3;
    p.time_records.violations = 4;
    p.money = 500;
    papi_debug_grant(&p, 4);
    EXPECT_EQ(p.experience, 200000);
    EXPECT_EQ(p.rank, 4);
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.time_records.violations, 0);
    EXPECT_EQ(p.money, 1000000000u);
    p.money = 0x1'0000'0000ull;
    papi_debug_grant(&p, 4);
    EXPECT_EQ(p.money, 0x1'0000'0000ull) << "a high word set keeps the money";

    p.unlimited_stock = 1;
    const int before = p.items[280];
    papi_debug_grant(&p, 5);
    EXPECT_EQ(p.unlimited_stock, 0);
    EXPECT_EQ(p.items[280], before + 2);

    papi_debug_grant(&p, 6);
    for (int k = 435; k <= 444; ++k) EXPECT_EQ(p.items[k], 1) << k;

    const int parts = p.items[316], cells = p.items[302];
    papi_debug_grant(&p, 7);
    EXPECT_EQ(p.items[316], parts + 1);
    EXPECT_EQ(p.items[344], 1);
    EXPECT_EQ(p.items[302], cells + 99);
    EXPECT_EQ(p.items[315], 99);
    papi_debug_grant(&p, 8);   // nothing
}

}  // namespace
