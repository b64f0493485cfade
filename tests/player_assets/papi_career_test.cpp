// The rank and salary rule and a new career's fresh object.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "player_assets/papi.h"
#include "player_assets/papi_util.h"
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

}  // namespace
