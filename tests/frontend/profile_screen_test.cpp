// The profile pages on real files in a working folder, driven by clicks:
// starting a career in a free profile, deleting the current profile,
// restoring, the back path and the yes/no prompt; the player record a new
// career writes (models, portrait, scenario, placement by the asset's kind,
// loadout) and deleting a profile's files.
#include <unistd.h>

#include <string>
#include <vector>

#include "frontend/career_form.h"
#include "frontend/entity.h"
#include "frontend/profile.h"
#include "frontend/profile_slots.h"
#include "frontend/screens.h"
#include "host/win/files.h"
#include "platform/settings.h"
#include "player_assets/assetclass.h"
#include "player_assets/crewmember.h"
#include "player_assets/gamedata.h"
#include "player_assets/papi_locations.h"
#include "player_assets/papi_save.h"
#include "player_assets/papi_util.h"
#include "tests/frontend/career_fixture.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/support/testenv.h"
#include "vxflight/scripts/loadsave.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/group.h"

namespace {

using fetest::Frontend;
using fetest::MouseState;

const char* const ENTITY_TEXT = R"(
CASTE
{
    NAME { MILITARY }
    CAREER
    {
        NAME { COMMANDER }
        TYPE { command ship, interceptor fighter, transport }
    }
    CAREER
    {
        NAME { PLANETARY SUPPORT PILOT }
        TYPE { interceptor fighter }
    }
    CAREER
    {
        NAME { MOBILE INFANTRY MARINE }
    }
    CAREER
    {
        NAME { ASSAULT FORCE MARINE }
    }
    CAREER
    {
        NAME { SPACE FORCE MARINE }
        TYPE { transport }
    }
}
)";

const char* const ASSETS_TEXT = R"(
CLASS
{
    ASSET { carrier, command ship, BASTION, bastion.3d, 0}
}
CLASS
{
    ASSET { fighter, interceptor fighter, WASP, wasp.3d, 0}
}
CLASS
{
    ASSET { shuttle, transport, MULE, mule.3d, 0}
}
)";

std::string base_line(const std::string& region, const std::string& base, const std::string& zone)
{
    char line[160];
    std::snprintf(line, sizeof line, "%-16s%-16s%-10s%-12s%s\n", region.c_str(), base.c_str(), "MIXED", "military",
                  zone.c_str());
    return line;
}

// The profiles that "exist" for the asset manager's load, by number, with
// the name their record holds; every save is noted.
struct SavedProfiles {
    std::vector<std::string> names = std::vector<std::string>(10);
    int loads_left = -1;   // loads that still succeed, -1 without end
    std::vector<int> saves;
    std::vector<bool> files_at_form;   // whether the selected profile's files existed as the form opened
    std::vector<size_t> saves_at_form;  // the saves made before the form opened
    bool object_at_form = false;
};
SavedProfiles* saved = nullptr;

int16_t test_load(PlayerAssets* p, int16_t profile)
{
    if (profile < 0 || profile > 9 || saved->names[size_t(profile)].empty() || saved->loads_left == 0) return 1;
    if (saved->loads_left > 0) --saved->loads_left;
    p->player_name = saved->names[size_t(profile)];
    return 0;
}
int16_t test_save(PlayerAssets*, int16_t profile)
{
    saved->saves.push_back(profile);
    return 0;
}
int test_load_profile(PlayerAssets* p) { return test_load(p, int16_t(settings_player_profile())); }
int test_save_current(PlayerAssets* p) { return test_save(p, int16_t(settings_player_profile())); }
// The form takes the clicks while it runs: the button is up when it ends.
int test_form_ok()
{
    fetest::fake->mouse = {5, 5, 0};
    saved->files_at_form.push_back(files_exists("save/player2.sgd"));
    saved->saves_at_form.push_back(saved->saves.size());
    saved->object_at_form = papi != nullptr;
    std::snprintf(career_player_name, sizeof career_player_name, "%s", "Ada Quill");
    return 1;
}
int test_form_cancel()
{
    fetest::fake->mouse = {5, 5, 0};
    return -1;
}

class ProfileScreen : public Frontend {
protected:
    void SetUp() override
    {
        Frontend::SetUp();
        saved_cwd_ = getcwd(nullptr, 0);
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
        store_working_dir();
        ASSERT_TRUE(files_make_folders("save"));
        settings_set_player_profile(game_settings(), 99);
        renderer.any_file = true;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 2; ++j) renderer.files["srb" + std::to_string(i) + std::to_string(j) + ".bmp"] = {60, 24};
        renderer.files["blnkbut.bmp"] = {280, 22};
        renderer.files["prompt.bmp"] = {300, 100};
        frontend_choice_made = 1;
        parse_entity_text(entity_definitions, ENTITY_TEXT);
        ASSERT_EQ(asset_class_table.Parse(ASSETS_TEXT), 0);
        parse_lbases_ini(base_line("EARTHZ", "FLEETCOMHQ", "EARTH ORBIT") + base_line("LUNA", "TRANQUILITY", ""));
        parse_loadouts_ini("1,1,1,1,1,1,1,1,1,1\n2,2,3,3,3,9999,9999,9999,9999,9999\n");
        career_choices_reset();
        saved = &profiles_;
        profile_screen_hooks = {test_load, test_save, test_load_profile, test_save_current, test_form_ok};
        papi = nullptr;
        input.keys = {'A'};
    }
    void TearDown() override
    {
        if (papi) papi_delete(papi, 1);
        papi = nullptr;
        profile_screen_hooks = profile_screen_hooks_defaults();
        papi_world_save_hook = save_game;
        saved = nullptr;
        line_input_free();
        fetest::free_career_tables();
        settings_set_exit_option(0);
        // Made in this folder, the settings object would write it there again
        // after the folder is gone.
        settings_destroy();
        game_folder_clear();
        EXPECT_EQ(chdir(saved_cwd_), 0);
        free(saved_cwd_);
        Frontend::TearDown();
    }

    void touch(const std::string& rel) { ASSERT_TRUE(testenv::write_file(dir_ / rel, "x")); }
    bool exists(const std::string& rel) const { return files_exists((dir_ / rel).c_str()); }

    // One click: the pointer rests, is pressed, then released.
    void click(int x, int y)
    {
        for (int i = 0; i < 3; ++i) input.script.push_back({x, y, 0});
        input.script.push_back({x, y, 1});
        for (int i = 0; i < 3; ++i) input.script.push_back({x, y, 0});
    }
    void click_row(int row) { click(100, 80 + 30 * row + 5); }
    void click_button(int left) { click(left + 5, 435); }
    // The prompt (300 x 100, centred): no on its first quarter, yes on its third.
    void answer(bool yes) { click(yes ? 320 - 150 + 225 : 320 - 150 + 75, 240); }
    static constexpr int DELETE_BUTTON = 60, START_BUTTON = 130, BACK_BUTTON = 200;

    // The career form's choices as the cascade makes them, for a career and an asset category.
    static void choose(const char* career, const char* category, int sex = 0)
    {
        career_choices_reset();
        career_choices[CAREER_FIELD_SEX] = sex;
        career_choice_changed(CAREER_FIELD_ALL);
        for (size_t i = 0; i < career_lists.careers.size(); ++i)
            if (career_lists.careers[i] == career) career_choices[CAREER_FIELD_CAREER] = int(i);
        career_choice_changed(CAREER_FIELD_CAREER);
        if (category)
            for (size_t i = 0; i < career_lists.asset_classes.size(); ++i)
                if (career_lists.asset_classes[i] == category) career_choices[CAREER_FIELD_ASSET_CLASS] = int(i);
        career_choice_changed(CAREER_FIELD_ASSET_CLASS);
    }
    // A new game in free profile 2 from the chosen choices.
    PlayerAssets* apply_in_free_profile()
    {
        papi = new PlayerAssets;
        papi_build_ship_locations(papi);
        profile_current_row = 2;
        profile_row_state[2] = 3;
        career_apply();
        return papi;
    }

    SavedProfiles profiles_;
    testenv::TempDir dir_{"ProfileScreen"};
    char* saved_cwd_ = nullptr;
};

TEST_F(ProfileScreen, StartingACareerInAFreeProfileDeletesItsFilesFirst)
{
    // A running game in profile 0: it is saved before the form can change
    // its gear.
    profiles_.names[0] = "Old Timer";
    settings_set_player_profile(game_settings(), 0);
    papi = new PlayerAssets;
    for (const char* f : {"save/player2.sgd", "save/player2.sg0", "save/player2.sg9", "save/player3.sg0",
                          "save/player.sav", "save/player.log"})
        touch(f);
    click_row(2);   // a free row starts the career at once
    EXPECT_EQ(profile_screen(1), SCREEN_MISCON);
    ASSERT_EQ(profiles_.files_at_form.size(), 1u);
    EXPECT_TRUE(profiles_.files_at_form[0]) << "the form runs before anything is deleted";
    for (const char* f : {"save/player2.sgd", "save/player2.sg0", "save/player2.sg9", "save/player.sav"})
        EXPECT_FALSE(exists(f)) << f;
    std::string log;
    files_read_all("save/player.log", log);
    EXPECT_EQ(log.find('x'), std::string::npos) << "the new career's log begins afresh";
    EXPECT_TRUE(exists("save/player3.sg0"));
    EXPECT_EQ(settings_player_profile(), 2);
    ASSERT_NE(papi, nullptr);
    EXPECT_EQ(papi->player_name, "Ada Quill");
    EXPECT_EQ(papi->profile_slot, 2);
    EXPECT_EQ(active_screen, SCREEN_ROSTER);
    EXPECT_EQ(settings_exit_option(), EXIT_OPTION_RESTART);
    EXPECT_EQ(profiles_.saves, std::vector<int>{0});
    ASSERT_EQ(profiles_.saves_at_form.size(), 1u);
    EXPECT_EQ(profiles_.saves_at_form[0], 1u) << "the old profile is saved before the form opens";
    EXPECT_FALSE(profiles_.object_at_form) << "the form's gear reaches no object";
    // The page let go of its pictures, font and hotspots.
    for (int layer = 1; layer < HOTSPOT_LAYERS; ++layer) EXPECT_EQ(hotspot_layers[layer], nullptr) << layer;
    EXPECT_EQ(profile_screen_font, -1);
    EXPECT_EQ(screen_menu_lock(0), 0);
}

TEST_F(ProfileScreen, ACancelledFormBuildsThePageAgain)
{
    profile_screen_hooks.career_form = test_form_cancel;
    touch("save/player2.sgd");
    click_row(2);
    click_button(BACK_BUTTON);
    profile_screen(1);
    EXPECT_TRUE(exists("save/player2.sgd"));
    EXPECT_EQ(settings_player_profile(), 99);
    EXPECT_EQ(papi, nullptr);
    EXPECT_EQ(loop_state, 2);
    loop_state = 0;
}

// A profile whose saved game is damaged is kept under its damaged name and
// its row marked damaged, not free: a click asks first, "no" changes
// nothing, "yes" starts the career there and the damaged copy stays.
TEST_F(ProfileScreen, ANewCareerOverADamagedProfileWaitsForYes)
{
    profile_screen_hooks = profile_screen_hooks_defaults();
    profile_screen_hooks.career_form = test_form_ok;
    touch("save/player2.sgd");   // no seal: damaged
    click_row(2);
    answer(false);
    click_button(BACK_BUTTON);
    testing::internal::CaptureStderr();
    profile_screen(1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Cannot load the saved game " + files_display_path(profile_save_file("player2.sgd"))),
              std::string::npos)
        << said;
    EXPECT_EQ(profile_row_state[2], PROFILE_ROW_DAMAGED);
    EXPECT_EQ(profile_row_state[3], PROFILE_ROW_FREE);
    EXPECT_TRUE(exists("save/player2.sgd.damaged"));
    EXPECT_FALSE(exists("save/player2.sgd"));
    EXPECT_TRUE(profiles_.files_at_form.empty()) << "no career without a yes";
    EXPECT_EQ(papi, nullptr);
    loop_state = 0;
    input.script.clear();   // the back button's release
    input.mouse = {5, 5, 0};

    click_row(2);
    answer(true);
    EXPECT_EQ(profile_screen(1), SCREEN_MISCON);
    EXPECT_EQ(profiles_.files_at_form.size(), 1u);
    EXPECT_EQ(settings_player_profile(), 2);
    ASSERT_NE(papi, nullptr);
    EXPECT_EQ(papi->player_name, "Ada Quill");
    std::string kept;
    ASSERT_TRUE(files_read_all("save/player2.sgd.damaged", kept));
    EXPECT_EQ(kept, "x") << "the damaged copy stays beside the new career";
}

TEST_F(ProfileScreen, DeletingTheCurrentProfileLeavesNoObject)
{
    profiles_.names[4] = "Ada Quill";
    settings_set_player_profile(game_settings(), 4);
    papi = new PlayerAssets;
    touch("save/player4.sgd");
    touch("save/player4.sg3");
    click_row(4);
    click_button(DELETE_BUTTON);
    answer(true);
    click_button(BACK_BUTTON);
    profile_screen(0);
    EXPECT_EQ(profiles_.saves, std::vector<int>{4}) << "the running game was saved as the page opened";
    EXPECT_FALSE(exists("save/player4.sgd"));
    EXPECT_FALSE(exists("save/player4.sg3"));
    EXPECT_EQ(settings_player_profile(), 99);
    EXPECT_EQ(papi, nullptr);
    EXPECT_EQ(loop_state, 2);
    loop_state = 0;
}

TEST_F(ProfileScreen, NoInThePromptChangesNothing)
{
    profiles_.names[4] = "Ada Quill";
    settings_set_player_profile(game_settings(), 4);
    touch("save/player4.sgd");
    click_row(4);
    click_button(DELETE_BUTTON);
    answer(false);
    click_button(BACK_BUTTON);
    profile_screen(0);
    EXPECT_TRUE(exists("save/player4.sgd"));
    EXPECT_EQ(settings_player_profile(), 4);
    ASSERT_NE(papi, nullptr) << "the back path loads the current profile again";
    EXPECT_EQ(papi->player_name, "Ada Quill");
    EXPECT_EQ(loop_state, 2);
    loop_state = 0;
}

TEST_F(ProfileScreen, TheRestorePageOffersNoFreeProfileAndItsBackGoesToTheMenu)
{
    profiles_.names[1] = "Ada Quill";
    click_button(BACK_BUTTON);
    profile_screen(0);
    EXPECT_EQ(profile_row_state[1], 1);
    for (int row : {0, 2, 9}) EXPECT_EQ(profile_row_state[row], 0) << row;
    EXPECT_EQ(loop_state, 2);
    EXPECT_EQ(papi, nullptr) << "profile 99 loads nothing";
    loop_state = 0;

    // The new-game page offers them.
    click_button(BACK_BUTTON);
    profile_screen(1);
    EXPECT_EQ(profile_row_state[1], 1);
    EXPECT_EQ(profile_row_state[2], 3);
    loop_state = 0;
}

TEST_F(ProfileScreen, RestoringAProfileThatDoesNotLoadStartsANewGameInIt)
{
    profiles_.names[3] = "Ada Quill";
    profiles_.loads_left = 1;   // listed, then damaged
    click_row(3);
    click_button(START_BUTTON);   // the restore button stands where start does
    answer(true);
    EXPECT_EQ(profile_screen(0), SCREEN_FLIGHT);
    ASSERT_NE(papi, nullptr);
    EXPECT_EQ(papi->profile_slot, 3);
    EXPECT_EQ(settings_player_profile(), 3);
    EXPECT_EQ(active_screen, SCREEN_FLIGHT);
    EXPECT_EQ(return_screen, SCREEN_FLIGHT);
    // The restore mark over the row.
    EXPECT_EQ(line_input.active, 1);
    EXPECT_STREQ(line_input.template_text, "XXXXXXXXXXXXX");
    EXPECT_EQ(line_input.x, 110);
    EXPECT_EQ(line_input.y, 88 + 31 * 3);
}

// The pages on the asset manager's own saved games: opening the restore page
// saves the running game into "save/player3.sgd" with its event log and
// world save; the listing reads the file; restoring it brings the game back
// with its working files, and the profile's next save writes it again.
bool world_kept() { return true; }

TEST_F(ProfileScreen, ARealProfileIsSavedListedAndRestored)
{
    profile_screen_hooks = profile_screen_hooks_defaults();
    papi_world_save_hook = world_kept;
    settings_set_player_profile(game_settings(), 3);
    papi = new PlayerAssets;
    papi->player_name = "Ada Quill";
    papi->profile_slot = 3;
    papi->items[26] = 41;
    papi_create_crew(papi);
    papi_build_ship_locations(papi);
    papi_place_systems(papi);
    papi_add_event(papi, 196, 0, 0);
    const std::string log("[04/04/3035]\0    21:00 - FLEETCOMHQ\0", 36);
    const std::string world(1500, 'w');
    ASSERT_TRUE(testenv::write_file(dir_ / "save/player.log", log));
    ASSERT_TRUE(testenv::write_file(dir_ / "save/player.sav", world));

    click_row(3);
    click_button(START_BUTTON);   // restore
    answer(true);
    EXPECT_EQ(profile_screen(0), SCREEN_FLIGHT);
    EXPECT_TRUE(exists("save/player3.sgd"));
    EXPECT_EQ(profile_row_state[3], 1);
    for (int row : {0, 2, 9}) EXPECT_EQ(profile_row_state[row], 0) << row;
    ASSERT_NE(papi, nullptr);
    EXPECT_EQ(line_input.active, 0) << "the profile loaded: no restore mark";
    EXPECT_EQ(papi->player_name, "Ada Quill");
    EXPECT_EQ(papi->items[26], 41);
    EXPECT_TRUE(papi_find_event(papi, 196, 0, 0));
    EXPECT_EQ(papi->locations.Count(), PAPI_LOCATIONS);
    std::string restored_log, restored_world;
    ASSERT_TRUE(files_read_all("save/player.log", restored_log));
    EXPECT_EQ(restored_log.substr(0, log.size()), log);
    EXPECT_NE(restored_log.find("Restore Profile... 3"), std::string::npos);
    ASSERT_TRUE(files_read_all("save/player.sav", restored_world));
    EXPECT_EQ(restored_world, world);

    // The restored game saves into its profile again and loads from it.
    papi->items[26] = 7;
    EXPECT_EQ(papi_save_current_profile(papi), 0);
    PlayerAssets again;
    EXPECT_EQ(papi_load_profile(&again), 0);
    EXPECT_EQ(again.items[26], 7);
}

TEST_F(ProfileScreen, ThePromptAnswers)
{
    clear_hotspots(1, true);
    // A row under the prompt's "no": were it hit, its answer would read as "yes".
    add_area_hotspot(200, 100, 300, 300, 2, 101, nullptr);
    for (const bool yes : {true, false}) {
        input.mouse = {5, 5, 0};
        answer(yes);
        EXPECT_EQ(profile_confirm(), yes);
        EXPECT_FALSE(profile_prompt_open);
        EXPECT_NE(hotspot_layers[2], nullptr) << "the page's hotspots come back";
        EXPECT_EQ(hotspot_layers[5], nullptr);
    }
}

// --- the player record of a new career ---------------------------------------------------

TEST_F(ProfileScreen, ModelsPortraitAndScenarioByCareer)
{
    struct Case {
        const char* career;
        int sex;
        bool single_player;
        const char* self_model;
        const char* portrait;
        const char* scenario;
    };
    const Case cases[] = {
        {"COMMANDER", 1, true, "officer_fcmdr.3d", "officer_fcmdr_terran.tga", "cmdr_R0000"},
        {"COMMANDER", 0, false, "officer_mcmdr.3d", "officer_mcmdr_terran.tga", "cmdr_C0000"},
        {"PLANETARY SUPPORT PILOT", 1, true, "pilot_male.3d", "", "psp_R0000"},
        {"SPACE FORCE MARINE", 0, true, "marine_sforce.3d", "", "sfm_R0000"},
        {"MOBILE INFANTRY MARINE", 0, true, "marine_infantry.3d", "", "mrn_R0000"},
        {"ASSAULT FORCE MARINE", 1, true, "marine_aforce.3d", "", "mrn_R0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.career) + (c.sex ? " female" : " male"));
        frontend_choice_made = c.single_player ? 1 : 0;
        choose(c.career, nullptr, c.sex);
        PlayerAssets* p = apply_in_free_profile();
        EXPECT_EQ(p->self_model, c.self_model);
        EXPECT_STREQ(player_portrait_texture, c.portrait);
        EXPECT_EQ(p->scenario_file, c.scenario);
        EXPECT_EQ(p->game_mode, c.single_player ? GAME_MODE_ROAM : GAME_MODE_CAMPAIGN);
        EXPECT_EQ(p->sex, c.sex);
        papi_delete(papi, 1);
        papi = nullptr;
    }
    player_portrait_texture[0] = 0;
}

TEST_F(ProfileScreen, TheAssetKindPlacesTheCommander)
{
    struct Case {
        const char* career;
        const char* category;
        int crew_flag, location_kind, location, assignment;
        const char* asset_class;
    };
    const Case cases[] = {
        {"COMMANDER", "interceptor fighter", 0, 1, 59, CREW_PILOT_FC1, "WASP"},
        {"COMMANDER", "transport", 2, 2, 75, CREW_SHUTTLE_POST_1, "MULE"},
        {"COMMANDER", "command ship", 1, 0, -1, -1, "BASTION"},
        {"PLANETARY SUPPORT PILOT", "interceptor fighter", 0, 1, 59, CREW_PILOT_FC1, "WASP"},
        // No asset kind leaves the flag as the object had it (a new object: 1).
        {"MOBILE INFANTRY MARINE", nullptr, 1, 0, -1, -1, "NONE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.career) + " / " + (c.category ? c.category : "none"));
        choose(c.career, c.category);
        PlayerAssets* p = apply_in_free_profile();
        EXPECT_EQ(p->command_ship, c.crew_flag);
        EXPECT_EQ(p->current_craft_kind, c.location_kind);
        EXPECT_EQ(p->asset_class, c.asset_class);
        ASSERT_NE(p->crew[0], nullptr);
        if (c.location >= 0) {
            EXPECT_EQ(p->crew[0]->assignment, c.assignment);
            EXPECT_EQ(p->crew[0]->GetLocationId(), c.location);
            EXPECT_EQ(p->crew[0]->GetDestinationId(), c.location);
        }
        if (c.location == 59)
            for (int slot : {9, 10}) {
                EXPECT_EQ(p->crew[slot]->GetLocationId(), 9) << slot;
                EXPECT_EQ(p->crew[slot]->assignment, CREW_NO_ASSIGNMENT) << slot;
            }
        // The shuttle carries nothing for every career but the commander's.
        if (std::string(c.career) != "COMMANDER") {
            EXPECT_EQ(p->shuttles[0].unit, CRAFT_CARRIES_NONE);
            EXPECT_EQ(p->shuttles[0].other_craft, CRAFT_CARRIES_NONE);
        }
        papi_delete(papi, 1);
        papi = nullptr;
    }
}

TEST_F(ProfileScreen, TheChoicesInTheRecord)
{
    choose("COMMANDER", "command ship");
    std::snprintf(career_player_name, sizeof career_player_name, "%s", "Ada Quill");
    std::snprintf(career_asset_name, sizeof career_asset_name, "%s", "Resolute");
    career_choices[CAREER_FIELD_LOADOUT] = 2;
    PlayerAssets* p = apply_in_free_profile();
    EXPECT_EQ(p->player_name, "Ada Quill");
    EXPECT_EQ(p->caste, 2);
    EXPECT_EQ(p->career, 0);
    EXPECT_EQ(p->asset_name, "GCV-Resolute");
    EXPECT_EQ(p->ship_model, "bastion.3d");
    EXPECT_EQ(p->start_region, "EARTHZ");
    EXPECT_EQ(p->home_region, "EARTH");
    EXPECT_EQ(p->launch_base, "FLEETCOMHQ");
    EXPECT_EQ(p->dock_location, "FLEETCOMHQ");
    EXPECT_EQ(p->launch_zone, "EARTH ORBIT");
    EXPECT_EQ(return_screen, 5) << "a region in space";
    EXPECT_TRUE(profile_changed);
    const int16_t want[10] = {2, 2, 3, 3, 3, 9999, 9999, 9999, 9999, 9999};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(p->fighters[0].loadout[i], want[i]) << i;
    papi_delete(papi, 1);
    papi = nullptr;

    // A fighter takes no asset name; a marine no asset at all.
    choose("COMMANDER", "interceptor fighter");
    std::snprintf(career_asset_name, sizeof career_asset_name, "%s", "Resolute");
    p = apply_in_free_profile();
    EXPECT_EQ(p->asset_name, "NONE");
    papi_delete(papi, 1);
    papi = nullptr;
    choose("MOBILE INFANTRY MARINE", nullptr);
    p = apply_in_free_profile();
    EXPECT_EQ(p->ship_model, "NONE");
    EXPECT_EQ(p->start_region, "LUNA");
    EXPECT_EQ(p->home_region, "LUNA");
    EXPECT_EQ(return_screen, 4) << "a planet region";
    papi_delete(papi, 1);
    papi = nullptr;
}

// --- deleting a profile's files -----------------------------------------------------------

TEST_F(ProfileScreen, DeletingAProfilesFiles)
{
    for (const char* f : {"save/player1.sgd", "save/player1.sg0", "save/PLAYER1.SG5", "save/player10.sgd",
                          "save/player11.sg0", "save/player2.sgd", "save/player1"})
        touch(f);
    ASSERT_TRUE(files_make_folders("save/player1.old"));   // a match that cannot be deleted
    EXPECT_EQ(profile_delete_files(1), 4);
    for (const char* f : {"save/player1.sgd", "save/player1.sg0", "save/PLAYER1.SG5", "save/player1"})
        EXPECT_FALSE(exists(f)) << f;
    for (const char* f : {"save/player10.sgd", "save/player11.sg0", "save/player2.sgd", "save/player1.old"})
        EXPECT_TRUE(exists(f)) << f;
    std::string log;
    ASSERT_TRUE(files_read_all("vxpapidebug.log", log));
    EXPECT_EQ(log, "Cannot delete " + files_display_path(profile_save_file("player1.old")) + "\n") << "reported once";
    // Called again, only the undeletable match is left: reported once more, and done.
    EXPECT_EQ(profile_delete_files(1), 0);
    EXPECT_EQ(profile_delete_files(7), 0) << "no files";
    // A new career keeps the damaged copies of the profile's saved game.
    for (const char* f : {"save/player7.sgd", "save/player7.sg2", "save/player7.sgd.damaged", "save/player7.sgd.damaged2"})
        touch(f);
    EXPECT_EQ(profile_delete_files(7, true), 2);
    EXPECT_TRUE(exists("save/player7.sgd.damaged"));
    EXPECT_TRUE(exists("save/player7.sgd.damaged2"));
    EXPECT_EQ(profile_delete_files(7), 2) << "the Delete button takes them too";
}

}  // namespace
