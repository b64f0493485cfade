// Model preloading: which set the settings choose at start-up, the Models
// folder's ".3D" files (letter case ignored), and freeing the lists.

#include <gtest/gtest.h>

#include <filesystem>

#include "host/win/files.h"
#include "platform/settings.h"
#include "player_assets/papi_util.h"
#include "tests/support/testenv.h"
#include "vxflight/people/people.h"

namespace {

// Runs the model preloading against a Models folder built in a temporary directory and counts what
// ends up in the two global lists, one for the folder and one for the crew. Each test writes its
// files with models(), loads, and compares list sizes. The process's working directory, the
// settings and both lists outlive a test, so SetUp clears the lists and TearDown puts everything
// back.
class Preload : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings_construct();
        saved_cwd = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        // Must follow the change of directory, so that the temporary folder is the one stored.
        store_working_dir();
        models_free_folder_list();
        models_free_crew_list();
    }
    void TearDown() override
    {
        models_free_folder_list();
        models_free_crew_list();
        game_settings().SettingSetBool("PreloadModels", false);
        game_settings().SettingSetBool("PreloadSkelModels", false);
        // Leaves the temporary folder before dir is destroyed, which happens after TearDown.
        std::filesystem::current_path(saved_cwd);
        game_folder_clear();
    }
    // An empty list still creates the folder, which tells "no folder" from "empty folder". The
    // one-byte files are enough, as the tests count entries and check them for null.
    void models(std::initializer_list<const char*> names)
    {
        std::filesystem::create_directories(dir / "Models");
        for (const char* n : names) ASSERT_TRUE(testenv::write_file(dir / ("Models/" + std::string(n)), "x"));
    }
    void start_up(bool all, bool crew)
    {
        game_settings().SettingSetBool("PreloadModels", all);
        game_settings().SettingSetBool("PreloadSkelModels", crew);
        models_preload_at_startup();
    }
    testenv::TempDir dir{"Preload"};
    std::filesystem::path saved_cwd;
};

TEST_F(Preload, TheSettingsChooseTheSet)
{
    models({"a.3d", "B.3D", "notes.txt", "c.3ds"});
    struct Case {
        bool all, crew;
        size_t folder, persons;
    };
    // Of the four files only "a.3d" and "B.3D" count. With both settings on the folder set wins
    // and the crew list stays empty.
    for (const Case& c : {Case{false, false, 0, 0}, Case{true, false, 2, 0}, Case{false, true, 0, 22},
                          Case{true, true, 2, 0}}) {
        SCOPED_TRACE(testing::Message() << c.all << c.crew);
        start_up(c.all, c.crew);
        EXPECT_EQ(preloaded_models.size(), c.folder);
        EXPECT_EQ(preloaded_crew_models.size(), c.persons);
        for (ModelInstance* m : preloaded_models) EXPECT_NE(m, nullptr);
        // Frees both lists in each round, so the next case's sizes start from zero.
        models_free_folder_list();
        models_free_crew_list();
    }
    EXPECT_STREQ(crew_preload_models[0], "marine_infantry.3d");
    EXPECT_STREQ(crew_preload_models[CREW_PRELOAD_MODELS - 1], "officer_to.3d");
}

TEST_F(Preload, AnEmptyOrMissingFolderLoadsNothingAndFreeingTwiceIsHarmless)
{
    models_preload_all();
    EXPECT_TRUE(preloaded_models.empty()) << "no Models folder";
    models({});
    models_preload_all();
    EXPECT_TRUE(preloaded_models.empty());
    models({"one.3D"});
    models_preload_all();
    EXPECT_EQ(preloaded_models.size(), 1u);
    // The second call meets a list that is already empty, and the crew list was not filled in this
    // test at all.
    models_free_folder_list();
    models_free_folder_list();
    models_free_crew_list();
    EXPECT_TRUE(preloaded_models.empty());
}

}  // namespace
