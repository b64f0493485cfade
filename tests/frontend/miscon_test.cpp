// The Miscon screen on a small folder archive of description files: the
// listing patterns and the current entry, the list and description pages,
// accepting a scenario, the exit rules while a scenario must be chosen, the
// instant-action start, and damaged description files.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/miscon.h"
#include "platform/resource.h"
#include "player_assets/papi.h"
#include "player_assets/papi_util.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/support/testenv.h"
#include "vxflight/shell/vxflight.h"

namespace {

using fetest::Frontend;
using namespace std::string_literals;

// A description file of a title and description lines, with CR LF.
std::string des(const std::string& title, const std::vector<std::string>& lines = {"A description."})
{
    std::string s = "[scenario]\r\n" + title + "\r\n[description]\r\n";
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
}

// "cmdr_R0000.DES" .. : n roam scenarios titled "Scenario <i>".
std::vector<std::pair<std::string, std::string>> numbered_scenarios(int n)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < n; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "cmdr_R%04d.DES", i);
        files.push_back({name, des("Scenario " + std::to_string(i))});
    }
    return files;
}

class Miscon : public Frontend {
protected:
    void SetUp() override
    {
        Frontend::SetUp();
        for (const char* name : {"mis-back.bmp", "mis-on.bmp", "ia-back.bmp", "ia-on.bmp"})
            renderer.files[name] = {640, 480};
        std::copy(std::begin(archive_handles), std::end(archive_handles), saved_handles_);
        std::fill(std::begin(archive_handles), std::end(archive_handles), 0);
        saved_cwd_ = getcwd(nullptr, 0);
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
        store_working_dir();
        ASSERT_TRUE(testenv::write_file(dir_ / "zksetup.ini", "[RESOURCE]\narchive = RESLIB1A.RES\n"
                                                              "directory = arch\\\ninclude = *.*\n"));
        std::filesystem::create_directories(dir_ / "arch");
        std::filesystem::create_directories(dir_ / "save");
        ASSERT_TRUE(testenv::write_file(dir_ / "arch/resinfo1.txt", "archive"));
        ResCloseAll();
        ResClearSetup();
        ASSERT_TRUE(ResReadSetupFile((dir_ / "zksetup.ini").c_str()));
        papi_new_career_flag = 0;
        active_screen = SCREEN_MISCON;
        assets.scenario_file = "cmdr_R0000";
    }
    void TearDown() override
    {
        ResCloseAll();
        ResClearSetup();
        std::copy(std::begin(saved_handles_), std::end(saved_handles_), archive_handles);
        papi_new_career_flag = 0;
        game_folder_clear();
        EXPECT_EQ(chdir(saved_cwd_), 0);
        free(saved_cwd_);
        Frontend::TearDown();
    }
    // Writes the members and opens the archive afresh (its index is made
    // when it opens).
    void members(const std::vector<std::pair<std::string, std::string>>& files)
    {
        for (const auto& [name, text] : files) ASSERT_TRUE(testenv::write_file(dir_ / ("arch/" + name), text));
        ResCloseAll();
        archive_handles[0] = ResOpenArchive("RESLIB1A.RES");
        ASSERT_GT(archive_handles[0], 0);
    }
    std::vector<std::string> listed() const
    {
        std::vector<std::string> out;
        for (const ScenarioEntry& e : scenario_list.entries) out.push_back(e.member);
        return out;
    }
    bool live_named(const std::string& name) const
    {
        for (const auto& [id, t] : renderer.live)
            if (t.name == name) return true;
        return false;
    }
    const fetest::RecordingRenderer::Text* text_at(const std::string& text) const { return renderer.find_text(text); }
    int count_of(const std::string& text) const
    {
        const std::vector<std::string> all = renderer.text_list();
        return int(std::count(all.begin(), all.end(), text));
    }
    // A hotspot of layer 0 under a pressed button: the screen loop answers r
    // on its first pass (the screen frees layers 1-7 only).
    void loop_answers(int r)
    {
        add_area_hotspot(470, 630, 479, 639, 0, r, nullptr);
        input.mouse = {635, 475, 1};
    }
    // A fresh asset object of the heap, as start_instant_action replaces it.
    void heap_assets()
    {
        papi = papi_reset();
        papi->scenario_file = assets.scenario_file;
    }

    testenv::TempDir dir_{"MisconTest"};
    int saved_handles_[5] = {};
    char* saved_cwd_ = nullptr;
};

TEST_F(Miscon, ThePatternFollowsTheCareerTheGameModeAndInstantAction)
{
    members({{"cmdr_R0000.DES", des("c0")}, {"cmdr_R0001.des", des("c1")}, {"mrn_R0001.DES", des("m1")},
             {"psp_C0001.DES", des("p1")}, {"mrn_c0002.DES", des("m2")}, {"IA0001.DES", des("i1")},
             {"ia0002.des", des("i2")}, {"sfm_R0003.DES", des("s3")}, {"cmdr_R0002.TXT", des("not a DES")}});
    struct Case {
        const char* name;
        int career, mode, selection;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"commander roam", 0, GAME_MODE_ROAM, 0, {"cmdr_r0000.des", "cmdr_r0001.des"}},
        {"career 4 roam lists mrn", 4, GAME_MODE_ROAM, 0, {"mrn_r0001.des"}},
        {"career 9 roam lists sfm", 9, GAME_MODE_ROAM, 0, {"sfm_r0003.des"}},
        {"a campaign lists every _C", 4, GAME_MODE_CAMPAIGN, 0, {"mrn_c0002.des", "psp_c0001.des"}},
        {"instant action lists IA only", 0, GAME_MODE_CAMPAIGN, 1, {"ia0001.des", "ia0002.des"}},
        {"a career without a prefix", 12, GAME_MODE_ROAM, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        assets.career = int16_t(c.career);
        assets.game_mode = int16_t(c.mode);
        assets.instant_action_entered = c.selection;
        list_scenarios();
        EXPECT_EQ(listed(), c.want);
    }
    EXPECT_EQ(scenario_game_mode("mrn_c0002.des"), GAME_MODE_CAMPAIGN);
    EXPECT_EQ(scenario_game_mode("psp_C0001.des"), GAME_MODE_CAMPAIGN);
    EXPECT_EQ(scenario_game_mode("cmdr_r0000.des"), GAME_MODE_ROAM);
    EXPECT_EQ(scenario_game_mode("nobar.des"), GAME_MODE_ROAM);
    EXPECT_EQ(scenario_game_mode("end_"), GAME_MODE_ROAM);
}

TEST_F(Miscon, TheLastPrefixMatchIsCurrentAndTheFirstShownFollowsIt)
{
    members(numbered_scenarios(25));
    struct Case {
        const char* mission;
        int current, first_shown;
    };
    const Case cases[] = {
        {"cmdr_R0022", 22, 5},       // 25 scenarios: at most count - 20
        {"CMDR_r0003", 3, 3},        // without regard to case
        {"cmdr_R001", 19, 5},        // ten members begin with it: the last wins
        {"", 24, 5},                 // every member matches
        {"cmdr_R9999", 0, 0},        // none: the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mission);
        assets.scenario_file = c.mission;
        list_scenarios();
        ASSERT_EQ(scenario_list.entries.size(), 25u);
        EXPECT_EQ(scenario_list.current, c.current);
        EXPECT_EQ(scenario_list.first_shown, c.first_shown);
    }
    EXPECT_EQ(scenario_list.entries[7].title, "Scenario 7");
}

// 25 scenarios with the current at 22: the page starts at entry 5 with the
// paging button above the list and none below; leaving for flight before
// choosing gives the exit box with this screen next.
TEST_F(Miscon, AFullListPageAndNoLeavingBeforeChoosing)
{
    members(numbered_scenarios(25));
    assets.scenario_file = "cmdr_R0022";
    papi_new_career_flag = 1;
    loop_answers(SCREEN_FLIGHT);
    EXPECT_EQ(miscon_screen(), SCREEN_EXIT_BOX);
    EXPECT_EQ(active_screen, SCREEN_MISCON);
    EXPECT_EQ(papi_new_career_flag, 1);
    EXPECT_EQ(screen_menu_lock(0), 0) << "the lock is given back";

    EXPECT_TRUE(live_named("mis-back.bmp"));
    ASSERT_EQ(count_of("MISCON_SCENARIOS1"), 1);
    EXPECT_EQ(text_at("MISCON_SCENARIOS1")->y, 63);
    EXPECT_EQ(count_of("Scenario 4"), 0);
    for (int i = 5; i < 25; ++i) EXPECT_EQ(count_of("Scenario " + std::to_string(i)), 1) << i;
    const auto* current = text_at("Scenario 22");
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->colour, 0xFFFFFFFFu) << "the current entry is white";
    EXPECT_EQ(current->x, 95);
    EXPECT_EQ(current->y, 80 + 17 * 17);
    EXPECT_EQ(text_at("Scenario 5")->colour, TEXT_GREY);
    EXPECT_EQ(text_at("ROAM")->colour, TEXT_YELLOW);
    EXPECT_EQ(text_at("ROAM")->x, 80 - 6 * 4) << "right-aligned at 80";
}

TEST_F(Miscon, ExitRulesWhileAScenarioMustBeChosen)
{
    members({{"cmdr_R0000.DES", des("Roam")}, {"IA0001.DES", des("Patrol [orbit]")}});
    ASSERT_TRUE(testenv::write_file(dir_ / "save/player.sav", "s"));
    struct Case {
        const char* name;
        int flag, selection, answer, want;
    };
    const Case cases[] = {
        {"flight while choosing", 1, 0, SCREEN_FLIGHT, SCREEN_EXIT_BOX},
        {"screen 4 while choosing", 1, 0, 4, SCREEN_EXIT_BOX},
        {"flight after choosing", 0, 0, SCREEN_FLIGHT, SCREEN_FLIGHT},
        {"another screen while choosing", 1, 0, SCREEN_COMMLINK, SCREEN_COMMLINK},
        {"instant action accepted", 0, 1, MISCON_ACCEPT_INSTANT_ACTION, SCREEN_FLIGHT},
        {"instant action, flight while choosing", 1, 1, SCREEN_FLIGHT, SCREEN_EXIT_BOX},
        {"instant action, screen 4 is let through", 1, 1, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.selection) heap_assets();
        papi->instant_action_entered = c.selection;
        papi_new_career_flag = uint8_t(c.flag);
        active_screen = SCREEN_MISCON;
        const int sleeps = input.sleeps;
        loop_answers(c.answer);
        EXPECT_EQ(miscon_screen(), c.want);
        if (c.want == SCREEN_EXIT_BOX) {
            EXPECT_EQ(active_screen, SCREEN_MISCON);
            if (!c.selection) {
                EXPECT_EQ(input.sleeps - sleeps, 1) << "the 20-ms wait";
            }
        }
        EXPECT_EQ(testenv::file_exists(dir_ / "save/player.sav"), !c.selection) << "deleted from the main menu";
        if (c.selection) {
            EXPECT_NE(papi, &assets) << "instant action starts afresh";
            EXPECT_EQ(papi->instant_action_entered, 1);
            papi_delete(papi, 1);
            papi = &assets;
        }
        clear_hotspots(0, true);
    }
}

// A click on an entry shows its description with the TAB columns; the
// accept area takes the scenario: the mission name, the game mode, the
// rank and the salary, and the choose flag cleared.
TEST_F(Miscon, ClickingAnEntryAndAcceptingIt)
{
    members({{"cmdr_C0001.DES", des("Campaign one", {"ab\tcd", "12345678\tx", "123456789\ty", "\tz", "plain"})},
             {"psp_c0002.DES", des("Campaign two")}});
    assets.game_mode = GAME_MODE_CAMPAIGN;
    assets.scenario_file = "psp_c0002";
    assets.career = 0;
    assets.caste = 2;
    assets.experience = 30000;
    assets.money = 75000;
    assets.salary = 75000;
    papi_new_career_flag = 1;
    assets.game_mode = GAME_MODE_CAMPAIGN;
    // Entry 0's title at (95, 80), then the release, then the accept area.
    input.mouse = {100, 84, 1};
    input.script = {{100, 84, 0}, {90, 440, 0}, {90, 440, 1}};
    EXPECT_EQ(miscon_screen(), SCREEN_MISCON);
    EXPECT_EQ(papi->scenario_file, "cmdr_c0001");
    EXPECT_EQ(papi->game_mode, GAME_MODE_CAMPAIGN);
    EXPECT_EQ(papi->rank, 1);
    EXPECT_EQ(papi->salary, 150000);
    EXPECT_EQ(papi->money, 150000u) << "the balance was the old salary";
    EXPECT_EQ(papi_new_career_flag, 0);
    EXPECT_TRUE(live_named("mis-on.bmp"));

    // 6 pixels a character: a step of 8 "W" is 48.
    struct Column {
        const char* text;
        int x, y;
    };
    const Column columns[] = {{"ab", 40, 80},      {"cd", 88, 80},  {"12345678", 40, 94}, {"x", 88, 94},
                              {"123456789", 40, 108}, {"y", 136, 108}, {"z", 88, 122},     {"plain", 40, 136}};
    for (const Column& c : columns) {
        SCOPED_TRACE(c.text);
        const auto* t = text_at(c.text);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->x, c.x);
        EXPECT_EQ(t->y, c.y);
        EXPECT_EQ(t->colour, TEXT_GREY);
    }

    // A roam scenario accepted with another balance: the roam mode and the
    // mission name; the money stays.
    renderer.forget();
    members({{"cmdr_R0000.DES", des("Roam zero")}});
    assets.game_mode = GAME_MODE_ROAM;
    assets.scenario_file = "";
    assets.money = 5;
    papi_new_career_flag = 1;
    input.mouse = {100, 84, 1};
    input.script = {{100, 84, 0}, {90, 440, 0}, {90, 440, 1}};
    EXPECT_EQ(miscon_screen(), SCREEN_MISCON);
    EXPECT_EQ(papi->scenario_file, "cmdr_r0000");
    EXPECT_EQ(papi->game_mode, GAME_MODE_ROAM);
    EXPECT_EQ(papi->salary, 125000);
    EXPECT_EQ(papi->money, 5u);
}

// Through the dispatcher in a career that must choose: flight before
// accepting brings the exit box; its "no" comes back to the list; after
// accepting, the screen shows the new scenario and flight is allowed.
int dispatcher_actions = 0;
TEST_F(Miscon, ACareerMustChooseBeforeFlight)
{
    members({{"cmdr_R0000.DES", des("Roam zero")}, {"cmdr_R0001.DES", des("Roam one")}});
    renderer.files["exit.bmp"] = {360, 150};
    renderer.files["srb01.bmp"] = {60, 24};
    renderer.files["srb11.bmp"] = {60, 24};
    assets.scenario_file = "";
    assets.dock_location = "FLEETCOMHQ";
    papi_new_career_flag = 1;
    input.keys = {'L'};   // the hot keys are read while a key is down
    dispatcher_actions = 0;
    // Flight (the quit action) at once and again once a scenario is taken.
    fe_host.next_action = [] { return ++dispatcher_actions == 1 || papi_new_career_flag == 0 ? 15 : 0; };
    // The exit box's "no" (box 360 x 150 centred, the button 100 down and
    // 270 right), entry 0, the release, the accept area.
    input.script = {{420, 270, 1}, {100, 84, 1}, {0, 0, 0}, {90, 440, 1}};
    EXPECT_EQ(run_computer_screens(SCREEN_MISCON), SCREEN_FLIGHT);
    EXPECT_EQ(std::count(renderer.loaded.begin(), renderer.loaded.end(), "exit.bmp"), 1);
    EXPECT_EQ(loop_state, 0) << "the exit box's no";
    EXPECT_EQ(papi->scenario_file, "cmdr_r0000");
    EXPECT_EQ(papi->game_mode, GAME_MODE_ROAM);
    EXPECT_EQ(papi_new_career_flag, 0);
    EXPECT_EQ(std::count(renderer.loaded.begin(), renderer.loaded.end(), "mis-back.bmp"), 2 * 3)
        << "the list, the list again, the description of the accepted scenario";
}

// Outside list mode the description of the current entry is shown at once;
// a file of its name in the working folder replaces the member; without
// entries the mission name is shown with "MISCON_SCENARIOS3".
TEST_F(Miscon, TheDescriptionPageShownDirectly)
{
    members({{"cmdr_R0000.DES", des("Roam", {"from the archive"})}});
    loop_answers(SCREEN_COMMLINK);
    EXPECT_EQ(miscon_screen(), SCREEN_COMMLINK);
    EXPECT_NE(text_at("from the archive"), nullptr);
    EXPECT_TRUE(live_named("mis-back.bmp"));

    ASSERT_TRUE(testenv::write_file(dir_ / "CMDR_R0000.DES", des("Roam", {"from the folder"})));
    renderer.forget();
    loop_answers(SCREEN_COMMLINK);
    miscon_screen();
    EXPECT_NE(text_at("from the folder"), nullptr);
    EXPECT_EQ(text_at("from the archive"), nullptr);

    ASSERT_TRUE(testenv::write_file(dir_ / "CMDR_R0000.DES", "[scenario]\r\nRoam\r\n"));
    renderer.forget();
    loop_answers(SCREEN_COMMLINK);
    miscon_screen();
    EXPECT_NE(text_at("MISCON_SCENARIOS4 cmdr_r0000.des"), nullptr);

    assets.game_mode = GAME_MODE_CAMPAIGN;   // nothing is listed
    assets.scenario_file = "cmdr_R0000";
    renderer.forget();
    loop_answers(SCREEN_COMMLINK);
    miscon_screen();
    const auto* t = text_at("MISCON_SCENARIOS3 cmdr_R0000");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->x, 80);
    EXPECT_EQ(t->y, 110);
}

// From the main menu: the list of "IA*" in two columns; accepting starts a
// fresh instant-action game with the accepted mission.
TEST_F(Miscon, InstantActionFromTheMainMenu)
{
    members({{"IA0001.DES", des("Interceptor patrol [Earth orbit]")}, {"cmdr_R0000.DES", des("Roam")}});
    heap_assets();
    papi->ship_model = "other.3d";
    papi_new_game(papi, 33);
    papi->game_mode = GAME_MODE_INSTANT_ACTION;
    papi->instant_action_entered = 1;
    papi->launch_base = "ELSEWHERE";
    ASSERT_EQ(papi_new_career_flag, 1) << "a new game must choose";
    ASSERT_TRUE(testenv::write_file(dir_ / "save/player.log", "l"));
    input.mouse = {170, 84, 1};
    input.script = {{170, 84, 0}, {90, 440, 0}, {90, 440, 1}};
    EXPECT_EQ(miscon_screen(), SCREEN_FLIGHT);
    EXPECT_FALSE(testenv::file_exists(dir_ / "save/player.log"));
    EXPECT_TRUE(live_named("ia-on.bmp"));
    ASSERT_NE(text_at("[IA0001]"), nullptr);
    EXPECT_EQ(text_at("[IA0001]")->x, 85);
    ASSERT_NE(text_at("Interceptor patrol "), nullptr);
    EXPECT_EQ(text_at("Interceptor patrol ")->x, 160);
    ASSERT_NE(text_at("[Earth orbit]"), nullptr);
    EXPECT_EQ(text_at("[Earth orbit]")->x, 320);
    EXPECT_EQ(count_of("ROAM"), 0);

    EXPECT_EQ(papi->scenario_file, "ia0001");
    EXPECT_EQ(papi->ship_model, "icmk2.3d");
    EXPECT_EQ(papi->launch_base, "FLEETCOMHQ");
    EXPECT_EQ(papi->start_region, "EARTHZ");
    EXPECT_EQ(papi->asset_name, "interceptor mk2");
    EXPECT_EQ(papi->game_mode, GAME_MODE_INSTANT_ACTION);
    EXPECT_EQ(papi->profile_slot, 33);
    EXPECT_EQ(papi->instant_action_entered, 1) << "the selection flag is kept";
    papi_delete(papi, 1);
    papi = &assets;
}

// Damaged description files are read up to where the reader stops, listed
// under "MISCON_SCENARIOS5" without a title, and never crash; a member
// without data is not listed.
TEST_F(Miscon, DamagedDescriptionFiles)
{
    std::string binary;
    for (int i = 0; i < 600; ++i) binary += char((i * 37 + 11) & 0xFF);
    binary += "\r\n[scenario]\r\n\xff\xfe\r\n";
    struct Case {
        const char* name;
        std::string text;
        std::string title;
        bool has_description;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"good", des("Title", {"one"}), "Title", true, {"one"}},
        {"a line of 255 characters", des(std::string(255, 't')), std::string(255, 't'), true, {"A description."}},
        {"a title of 256 characters", des(std::string(256, 't')), "MISCON_SCENARIOS5", false, {}},
        {"a long line stops the description", des("T", {"kept", std::string(256, 'x'), "lost"}), "T", true,
         {"kept"}},
        {"LF line ends", "[scenario]\nTitle\n[description]\nline\n", "MISCON_SCENARIOS5", false, {}},
        {"the last line without CR LF", "[scenario]\r\nT\r\n[description]\r\none\r\ntwo", "T", true, {"one"}},
        {"no [scenario]", "[description]\r\nonly\r\n", "MISCON_SCENARIOS5", true, {"only"}},
        {"no [description]", "[scenario]\r\nT\r\n", "T", false, {}},
        {"[scenario] with no title after it", "[scenario]\r\n\r\n\r\n", "MISCON_SCENARIOS5", false, {}},
        {"a NUL in the middle", "[scenario]\r\nTi\0tle\r\n[description]\r\na\0b\r\n"s, "Ti",
         true, {"a"}},
        {"binary bytes", binary, "MISCON_SCENARIOS5", false, {}},
        {"a bare CR", "[scenario]\rT\r\n", "MISCON_SCENARIOS5", false, {}},
    };
    std::vector<std::pair<std::string, std::string>> files;
    for (size_t i = 0; i < std::size(cases); ++i) files.push_back({"case" + std::to_string(i) + ".des", cases[i].text});
    files.push_back({"empty.des", ""});
    members(files);
    scenario_list.entries.clear();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(read_scenario_des(("case" + std::to_string(i) + ".des").c_str()));
        EXPECT_EQ(scenario_list.entries.back().title, c.title);
        const ScenarioText t = parse_scenario_des(c.text.data(), c.text.size());
        EXPECT_EQ(t.has_description, c.has_description);
        EXPECT_EQ(t.description, c.lines);
    }
    const size_t count = scenario_list.entries.size();
    EXPECT_FALSE(read_scenario_des("empty.des"));
    EXPECT_FALSE(read_scenario_des("missing.des"));
    EXPECT_EQ(scenario_list.entries.size(), count);
    EXPECT_EQ(parse_scenario_des(nullptr, 0).has_title, false);
}

// The demo data: the instant-action scenario and the commander's two roam
// scenarios, each with a title, TAB columns and its mission files.
TEST_F(Miscon, TheDemoScenarios)
{
    ResCloseAll();
    ResClearSetup();
    ASSERT_EQ(symlink((testenv::data_dir() + "/res/reslib1a").c_str(), (dir_ / "reslib1a").c_str()), 0);
    ASSERT_TRUE(testenv::write_file(dir_ / "demo.ini", "[RESOURCE]\narchive = RESLIB1A.RES\n"
                                                       "directory = reslib1a\\\ninclude = *.*\n"));
    ASSERT_TRUE(ResReadSetupFile((dir_ / "demo.ini").c_str()));
    archive_handles[0] = ResOpenArchive("RESLIB1A.RES");
    ASSERT_GT(archive_handles[0], 0);
    assets.instant_action_entered = 1;
    list_scenarios();
    ASSERT_EQ(listed(), std::vector<std::string>({"ia0001.des"}));
    EXPECT_EQ(scenario_list.entries[0].title, "Interceptor patrol [Earth orbit]");
    assets.instant_action_entered = 0;
    assets.game_mode = GAME_MODE_ROAM;
    assets.career = 0;
    assets.scenario_file = "cmdr_R0000";
    list_scenarios();
    ASSERT_EQ(listed(), std::vector<std::string>({"cmdr_r0000.des", "cmdr_r0001.des"}));
    EXPECT_EQ(scenario_list.current, 0);
    for (const char* name : {"IA0001", "cmdr_R0000", "cmdr_R0001"}) {
        SCOPED_TRACE(name);
        const int h = archive_handles[0];
        ResMember* m = ResFindMember(h, (std::string(name) + ".DES").c_str());
        ASSERT_NE(m, nullptr);
        const unsigned char* data = ResReadMember(h, m);
        ASSERT_NE(data, nullptr);
        const std::string bytes(reinterpret_cast<const char*>(data), size_t(m->size));
        const ScenarioText t = parse_scenario_des(bytes.data(), bytes.size());
        EXPECT_TRUE(t.has_title);
        EXPECT_TRUE(t.has_description);
        ASSERT_GE(t.description.size(), 3u);
        EXPECT_NE(t.description[2].find('\t'), std::string::npos) << "TAB columns";
        EXPECT_NE(ResFindMember(h, (std::string(name) + ".MIS").c_str()), nullptr);
        EXPECT_NE(ResFindMember(h, (std::string(name) + ".DAT").c_str()), nullptr);
    }
}

}  // namespace
