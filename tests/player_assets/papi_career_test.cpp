// The rank and salary rule and a new career's fresh object.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/math/bytes.h"
#include "host/win/crand.h"
#include "player_assets/gamedata.h"
#include "player_assets/itemmgr.h"
#include "player_assets/market.h"
#include "player_assets/papi.h"
#include "player_assets/papi_image.h"
#include "player_assets/papi_save.h"
#include "player_assets/papi_util.h"
#include "tests/player_assets/asset_fixture.h"
#include "tests/support/testenv.h"
#include "vxflight/shell/vxflight.h"

namespace {

TEST(PapiRank, ThresholdsOfTheCareerGroupAndThePayOfTheMode)
{
    struct Case {
        const char* name;
        int career, caste, status, mode, experience;
        int rank, salary;
    };
    const Case cases[] = {
        {"commander below the first", 0, 2, 0, GAME_MODE_ROAM, 24999, 0, 75000},
        {"commander at the first", 0, 2, 0, GAME_MODE_ROAM, 25000, 1, 125000},
        {"commander at the top", 0, 0, 0, GAME_MODE_CAMPAIGN, 200000, 4, 600000},
        {"pilot", 1, 1, 0, GAME_MODE_CAMPAIGN, 15000, 1, 150000},
        {"marine", 5, 6, 0, GAME_MODE_INSTANT_ACTION, 99999, 3, 300000},
        {"another caste", 0, 3, 0, GAME_MODE_ROAM, 200000, 0, 0},
        {"status 1 keeps the rank", 0, 2, 1, GAME_MODE_ROAM, 200000, 2, 1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerAssets p;
        p.career = int16_t(c.career);
        p.caste = int16_t(c.caste);
        p.status = int16_t(c.status);
        p.game_mode = int16_t(c.mode);
        p.experience = c.experience;
        p.rank = 2;
        p.salary = 1234;
        EXPECT_EQ(papi_update_rank(&p), c.rank);
        EXPECT_EQ(p.rank, c.rank);
        EXPECT_EQ(p.salary, c.salary);
    }
    EXPECT_EQ(papi_update_rank(nullptr), 0);
}

// A new career keeps who the player is and what is chosen, and flags an
// "ia" mission as instant action; in instant action it starts from the
// working files deleted.
TEST(PapiNewCareer, AFreshObjectKeepsThePlayerAndTheChoices)
{
    testenv::TempDir dir("PapiNewCareer");
    char* cwd = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    store_working_dir();
    std::filesystem::create_directories(dir / "save");
    ASSERT_TRUE(testenv::write_file(dir / "save/player.sav", "s"));
    ASSERT_TRUE(testenv::write_file(dir / "save/player.log", "l"));
    PlayerAssets* saved = papi;

    papi = papi_reset();
    papi_new_game(papi, 3);
    papi->player_name = "Ada";
    papi->scenario_file = "mrn_R0002";
    papi->ship_model = "ship.3d";
    papi->asset_name = "Ember";
    papi->career = 4;
    papi->caste = 6;
    papi->rank = 2;
    papi->dock_location = "LUNA BASE";
    papi->game_mode = GAME_MODE_CAMPAIGN;
    papi->experience = 5000;
    papi_new_career();
    ASSERT_NE(papi, nullptr);
    EXPECT_EQ(papi->player_name, "Ada");
    EXPECT_EQ(papi->scenario_file, "mrn_R0002");
    EXPECT_EQ(papi->ship_model, "ship.3d");
    EXPECT_EQ(papi->asset_name, "Ember");
    EXPECT_EQ(papi->career, 4);
    EXPECT_EQ(papi->caste, 6);
    EXPECT_EQ(papi->rank, 2);
    EXPECT_EQ(papi->dock_location, "LUNA BASE");
    EXPECT_EQ(papi->game_mode, GAME_MODE_CAMPAIGN);
    EXPECT_EQ(papi->profile_slot, 3);
    EXPECT_EQ(papi->experience, 0) << "the rest starts afresh";
    EXPECT_EQ(papi->instant_action_entered, 0);
    EXPECT_EQ(papi_new_career_flag, 1) << "kept from the new game";
    EXPECT_TRUE(testenv::file_exists(dir / "save/player.sav"));

    papi->game_mode = GAME_MODE_INSTANT_ACTION;
    papi->scenario_file = "IA0001";
    papi_new_career();
    EXPECT_EQ(papi->profile_slot, 33);
    EXPECT_EQ(papi->instant_action_entered, 1) << "an \"ia\" mission";
    EXPECT_EQ(papi->player_name, "John Doe");
    EXPECT_FALSE(testenv::file_exists(dir / "save/player.sav"));
    EXPECT_FALSE(testenv::file_exists(dir / "save/player.log"));

    papi_delete(papi, 1);
    papi = saved;
    papi_new_career_flag = 0;
    game_folder_clear();
    EXPECT_EQ(chdir(cwd), 0);
    free(cwd);
}

// A fresh object for a new game reads the game data files once (the reset
// that makes it reads them, the new game only draws its markets), and the
// game comes out as the reset and new game that read them twice made it:
// the saved state byte for byte, the markets, the tables of the files and
// the random draws that follow.
class FreshCareer : public asset_fixture::DemoShip {
protected:
    struct Outcome {
        std::vector<uint8_t> state;
        std::string markets;
        std::vector<int> draws;
        int weapons = 0, loadouts = 0;
        size_t gear = 0;
        uint8_t new_career = 0;
    };
    static Outcome outcome()
    {
        Outcome o;
        ByteWriter out;
        papi_write_object(*papi, out);
        papi_write_lists(papi, out);
        o.state = out.bytes();
        std::ostringstream m;
        market_table.Write(m);
        o.markets = m.str();
        for (int i = 0; i < 8; ++i) o.draws.push_back(crt_rand());
        o.weapons = weapon_record_count();
        o.loadouts = loadout_row_count();
        o.gear = GearTable::Instance().entries.size();
        o.new_career = papi_new_career_flag;
        return o;
    }
    static void expect_same(const Outcome& fresh, const Outcome& twice)
    {
        EXPECT_EQ(fresh.state, twice.state);
        EXPECT_EQ(fresh.markets, twice.markets);
        EXPECT_EQ(fresh.draws, twice.draws);
        EXPECT_EQ(fresh.weapons, twice.weapons);
        EXPECT_EQ(fresh.loadouts, twice.loadouts);
        EXPECT_EQ(fresh.gear, twice.gear);
        EXPECT_EQ(fresh.new_career, twice.new_career);
    }
};

TEST_F(FreshCareer, OneReadOfTheGameFilesGivesTheGameTwoReadsGave)
{
    testenv::TempDir dir("FreshCareer");
    store_working_dir();
    ASSERT_EQ(asset_class_table.Parse(asset_fixture::demo_assets_text().c_str()), 0);
    asset_class_table.ResolveAll();
    ASSERT_EQ(load_game_data(), 0);
    ASSERT_GT(weapon_record_count(), 0);
    ASSERT_GT(market_table.markets.size(), 0u);

    // Instant action.
    crt_srand(11);
    papi_delete(papi, 1);
    papi = nullptr;
    papi_start_instant_action();
    const Outcome fresh = outcome();
    crt_srand(11);
    papi_delete(papi, 1);
    papi = papi_reset();
    papi->ship_model = "icmk2.3d";
    papi->self_model = "officer_mcmdr.3d";
    papi_new_game(papi, 33);
    papi->game_mode = GAME_MODE_INSTANT_ACTION;
    expect_same(fresh, outcome());

    // A new career of a roaming player: what the career keeps, set on a new
    // game, and the rest made afresh.
    auto keep = [] {
        papi->player_name = "Ada";
        papi->scenario_file = "cmdr_R0002";
        papi->asset_name = "Ember";
        papi->career = 4;
        papi->caste = 6;
        papi->rank = 2;
        papi->sex = 1;
        papi->race = 3;
        papi->dock_location = "LUNA BASE";
        papi->start_region = "EARTHZ";
        papi->self_model = "officer_fcmdr.3d";
        papi->portrait = "face2";
        papi->game_mode = GAME_MODE_CAMPAIGN;
    };
    auto before = [&keep] {
        papi_delete(papi, 1);
        papi = papi_reset();
        papi->ship_model = "icmk2.3d";
        papi_new_game(papi, 3);
        keep();
        papi->experience = 5000;
    };
    before();
    crt_srand(12);
    papi_new_career();
    const Outcome career = outcome();
    // The same career as the new game before read the files twice: the
    // reset and the new game, then what the career keeps and the carrier's
    // craft (the demo class is one).
    before();
    const std::string asset_class = papi->asset_class;
    const uint8_t new_career = papi_new_career_flag;
    crt_srand(12);
    papi_delete(papi, 1);
    papi = papi_reset();
    papi->ship_model = "icmk2.3d";
    papi->asset_class = asset_class;
    papi->instant_action_entered = 0;
    papi_new_game(papi, 3);
    keep();
    papi_new_career_flag = new_career;
    papi->current_craft_number = 0;
    papi->current_craft_kind = 0;
    papi->command_ship = 1;
    expect_same(career, outcome());
    EXPECT_EQ(papi->player_name, "Ada");
    EXPECT_EQ(papi->experience, 0);
    game_folder_clear();
}

}  // namespace
