// The Commlink screen: the log's line reading and word wrap, its last page
// and paging arrows, the big-log prompt, a missing log, the destroyed
// computers, the clear page, the court-martial verdict, and each memo's log
// entry, career status, profile setting and way out.
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/commlink.h"
#include "frontend/dispatcher.h"
#include "host/win/crand.h"
#include "host/win/files.h"
#include "platform/settings.h"
#include "player_assets/assetclass.h"
#include "player_assets/messages.h"
#include "player_assets/papi_crew.h"
#include "player_assets/papi_util.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/support/testenv.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/drawsource.h"

namespace {

using fetest::Frontend;
using Text = fetest::RecordingRenderer::Text;

// Stands in for the font measure that the wrap asks for a text's width: 83 characters make 498
// pixels and stay within the 500-pixel column, while 84 make 504 and overflow it.
int six_pixels(const char* text) { return 6 * int(std::strlen(text)); }

// Copies the wrapped lines out of the PapiList so that a case can compare them as plain strings.
// The count comes back through the pointer, apart from the lines, because it counts characters of
// the log and not rows on the screen.
std::vector<std::string> wrap(const std::string& bytes, int* count)
{
    // The list holds pointers to strings, so the loop below copies each string while the list is
    // still alive.
    PapiList<std::string> lines;
    *count = commlink_wrap_log(bytes.data(), bytes.size(), lines, six_pixels);
    std::vector<std::string> out;
    for (const std::string* s : lines) out.push_back(*s);
    return out;
}

// Builds n four-letter words with one blank between them, 5n - 1 characters long: 16 words take 79
// characters and fit in 83, while 17 would take 84. That is why the 20-word case breaks after the
// sixteenth.
std::string words(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += i ? " abcd" : "abcd";
    return s;
}

TEST(CommlinkLog, LinesAreReadAndWrappedForTheColumn)
{
    // 6 pixels a character: 83 fit in 500 pixels.
    const std::string fits(83, 'x'), long_word(200, 'y'), overlong(300, 'z');
    // The expected count is the characters of each line plus one for its end, whatever ended it.
    // "a", "b" and "c" give 2 + 2 + 2 = 6, with CR LF counted once. The overlong line gives 255 +
    // 1, then 45 + 1, although it holds no NUL at all.
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
        int count;
    };
    // A continuation row starts with four blanks that count towards the width, which leaves 79 of
    // the 83 characters for text: 200 letters split into 83 + 79 + 38. The line after an end of
    // line starts at the margin again, as the 45 letters of the overlong case show.
    const std::vector<Case> cases = {
        {"a line that fits", fits + '\0', {fits}, 84},
        {"words break at the last blank that fits", words(20) + '\0',
         {words(16), "    " + words(4)}, 100},
        {"a word without blanks breaks where it overflows", long_word + '\0',
         {std::string(83, 'y'), "    " + std::string(79, 'y'), "    " + std::string(38, 'y')}, 201},
        {"a line above 255 characters is read as two", overlong,
         {std::string(83, 'z'), "    " + std::string(79, 'z'), "    " + std::string(79, 'z'),
          "    " + std::string(14, 'z'), std::string(45, 'z')},
         256 + 46},
        {"a line of 255 characters ends at its own NUL", std::string(255, 'v') + '\0' + "next" + '\0',
         {std::string(83, 'v'), "    " + std::string(79, 'v'), "    " + std::string(79, 'v'),
          "    " + std::string(14, 'v'), "next"},
         256 + 5},
        {"NUL, LF and CR LF end lines", std::string("a\0b\r\nc", 6), {"a", "b", "c"}, 6},
        {"a run of NULs is empty lines", std::string(3, '\0'), {"", "", ""}, 3},
        {"the blanks after a break are skipped", std::string(80, 'w') + "      tail" + '\0',
         {std::string(80, 'w'), "    tail"}, 91},
        {"nothing", "", {}, 0},
    };
    for (const Case& c : cases) {
        int count = 0;
        EXPECT_EQ(wrap(c.bytes, &count), c.lines) << c.what;
        EXPECT_EQ(count, c.count) << c.what;
    }
}

TEST(CommlinkLog, TheLastPageAndTheVerdict)
{
    // A page holds 24 lines and the answer is the index of the page's first line. A full last page
    // does not open an empty one after it: 48 lines still answer 24, and 49 are the first to
    // answer 48.
    for (auto [lines, first] : {std::pair{0, 0}, {1, 0}, {24, 0}, {25, 24}, {48, 24}, {49, 48}})
        EXPECT_EQ(commlink_last_page(lines), first) << lines;
    // More than seven weeks: always guilty; none and no violations: never.
    for (unsigned seed = 1; seed < 40; ++seed) {
        // Several seeds are tried because the verdict depends on a random draw; these two outcomes
        // have to hold whatever is drawn.
        crt_srand(seed);
        EXPECT_EQ(commlink_verdict(9, 0), COMMLINK_GUILTY) << seed;
        EXPECT_EQ(commlink_verdict(0, 0), COMMLINK_INNOCENT) << seed;
    }
    // Between: violations + 2 x weeks against a draw of 0-30.
    crt_srand(11);
    // Takes the draw that the verdict will make after the same seed, so that the arguments below
    // can be put exactly on the limit.
    const int x = int(rand_float(30.0f));
    // Weeks stay at three or fewer, well below the range that is guilty without regard to the
    // draw, and 2 x weeks never exceeds x, so the violations passed below cannot go negative. A
    // draw of 7 gives 3 weeks.
    const int weeks = x / 2 >= 3 ? 3 : x / 2;
    // The generator is seeded again before each verdict, because the call before has used up the
    // first draw. For a draw of 7, 3 weeks and 2 violations make 8 and are guilty; 3 weeks and 1
    // violation make 7, and a tie is innocent.
    crt_srand(11);
    EXPECT_EQ(commlink_verdict(weeks, x - 2 * weeks + 1), COMMLINK_GUILTY) << x;
    crt_srand(11);
    EXPECT_EQ(commlink_verdict(weeks, x - 2 * weeks), COMMLINK_INNOCENT) << x;
}

TEST(CommlinkLog, PageCodes)
{
    struct Case {
        const char* code;
        bool instant;
        int32_t state;
        int weeks;
    };
    for (const Case& c : {Case{"", false, COMMLINK_LOG, -1}, Case{"C", false, COMMLINK_CLEAR, -1},
                          Case{"K", false, COMMLINK_KILLED, -1}, Case{"D", true, COMMLINK_KILLED_INSTANT, -1},
                          Case{"M", false, COMMLINK_COURT_MARTIAL, -1}, Case{"R", false, COMMLINK_SCENARIO_END, -1},
                          Case{"R", true, COMMLINK_SCENARIO_END_INSTANT, -1}, Case{"S", true, COMMLINK_MISSING, -1},
                          Case{"T12", false, COMMLINK_VERDICT, 12}}) {
        // Starts at -1 in each round so that the check shows both sides: the T code stores its
        // number, and the other codes leave the caller's variable untouched.
        int weeks = -1;
        EXPECT_EQ(commlink_parse_code(c.code, c.instant, &weeks), c.state) << c.code;
        EXPECT_EQ(weeks, c.weeks) << c.code;
    }
}

// What the screen offered while it ran, taken at its first pass.
struct Offered {
    // Counts the calls of snapshot_then_leave. Only the call that finds zero here records the
    // screen, so a test that runs the screen again has to reset the whole struct first.
    int passes = 0;
    int32_t state = -1;
    int position = -1;
    std::vector<int> layer1, layer2;
};
Offered offered;
// Mouse states still to be played, one for each pass. A press and its release are separate
// entries, and a test fills the list before run().
std::vector<fetest::MouseState> clicks;

// Lists the results of a layer's hotspots in the order of the linked list, which is the order the
// tests compare. Passive hotspots are left out, so an empty answer means that nothing on the layer
// can be clicked.
std::vector<int> results(int layer)
{
    std::vector<int> out;
    for (Hotspot* h = hotspot_layers[layer]; h; h = h->next)
        if (!(h->flags & HOTSPOT_PASSIVE)) out.push_back(h->result);
    return out;
}

// Installed as the host's next_action, so the screen loop calls it on each pass. The snapshot
// comes before the first scripted click is handed over, and therefore shows the screen as it
// opened.
int snapshot_then_leave()
{
    if (offered.passes++ == 0) {
        offered.state = commlink_state;
        offered.position = commlink_position;
        offered.layer1 = results(1);
        offered.layer2 = results(2);
    }
    // One mouse state is consumed per call with the answer 0, which keeps the screen running. Once
    // the list is empty the answer is 15 and the run ends, so a test without clicks leaves on the
    // first pass.
    if (!clicks.empty()) {
        fetest::fake->mouse = clicks.front();
        clicks.erase(clicks.begin());
        return 0;
    }
    return 15;
}

constexpr const char* CREW = "CREW { Officer, 8, 8, CE, FO, CMO, NO, CO, MO, RE, TO}\n}\n";

class Commlink : public Frontend {
protected:
    void SetUp() override
    {
        Frontend::SetUp();
        saved_cwd_ = getcwd(nullptr, 0);
        // The log is reached by a path relative to the working directory, so the test moves into
        // its own folder before store_working_dir() and the making of "save".
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
        store_working_dir();
        ASSERT_TRUE(files_make_folders("save"));
        renderer.any_file = true;
        load_shared_pictures();
        ship.parse_assets_ini(CREW);
        saved_class_ = assets.asset_class_cache;
        // The ship's class has to be in place before the crew is created for these assets. The
        // pointer that stood there is kept for TearDown, because ship dies with the fixture.
        assets.asset_class_cache = &ship;
        papi_create_crew(&assets);
        assets.player_name = "JANE ROE";
        assets.game_minutes = int32_t(game_time_from_date(5, 4, 3035, 10, 30));
        assets.game_mode = GAME_MODE_CAMPAIGN;
        // The memo tests look for these figures in the drawn texts: 1234 here and the three kills
        // added below appear as "COMMLINK_EP 1234" and "COMMLINK_CK 3".
        assets.experience = 1234;
        for (int i = 0; i < 3; ++i) papi_crew_add_kill(0);
        for (auto& s : assets.ship_systems) s.integrity = 100;
        active_screen = SCREEN_COMMLINK;
        return_screen = SCREEN_FLIGHT;
        // Profile 3 is the selected one at the start, so a memo that ends the career is recognised
        // by the 99 it leaves in its place.
        settings_set_player_profile(game_settings(), 3);
        input.keys.insert(0x4C);
        fe_host.next_action = snapshot_then_leave;
        offered = Offered{};
        clicks.clear();
        loop_state = 0;
    }
    void TearDown() override
    {
        loop_state = 0;
        commlink_code.clear();
        // The assets are torn down while their class is still the fixture's ship; only then does
        // the earlier class pointer go back.
        papi_delete(&assets, 0);
        assets.asset_class_cache = saved_class_;
        game_folder_clear();
        // Leaves the temporary folder before the fixture's members are destroyed and the folder
        // with them. The path came from getcwd with its own allocation, so it is freed after this
        // last use.
        EXPECT_EQ(chdir(saved_cwd_), 0);
        free(saved_cwd_);
        Frontend::TearDown();
    }
    void write_log(const std::string& bytes) { ASSERT_TRUE(testenv::write_file(dir_ / "save/player.log", bytes)); }
    // The result of the read is dropped on purpose: a log that was never written comes back as an
    // empty string, which a test can check for directly.
    std::string read_log() const
    {
        std::string bytes;
        testenv::read_file(dir_ / "save/player.log", bytes);
        return bytes;
    }
    static std::string numbered_lines(int n)
    {
        std::string s;
        for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + '\0';
        return s;
    }
    // The last text drawn at (x, y).
    const Text* at(int x, int y) const
    {
        // The search runs on after a match because the renderer keeps the texts of every redraw:
        // the last match is what the screen shows in the end. Null means that nothing was drawn at
        // this point.
        const Text* found = nullptr;
        for (const Text& t : renderer.texts)
            if (t.x == x && t.y == y) found = &t;
        return found;
    }
    // Opens the screen as the dispatcher does, with the Commlink active.
    int run()
    {
        // Set again for each run, because leaving the screen before has changed it.
        active_screen = SCREEN_COMMLINK;
        return commlink_screen();
    }
    static bool has(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

    testenv::TempDir dir_{"Commlink"};
    char* saved_cwd_ = nullptr;
    AssetClass ship;
    AssetClass* saved_class_ = nullptr;
};

TEST_F(Commlink, LogsOf24And25LinesOpenOnTheirLastPage)
{
    write_log(numbered_lines(24));
    run();
    EXPECT_EQ(offered.state, COMMLINK_LOG);
    EXPECT_EQ(offered.position, 0);
    EXPECT_FALSE(has(offered.layer2, 1)) << "no up arrow";
    EXPECT_FALSE(has(offered.layer2, 2)) << "no down arrow";
    EXPECT_EQ(offered.layer1, (std::vector<int>{7, 6, 5})) << "the three tabs";
    ASSERT_NE(at(45, 80), nullptr);
    EXPECT_EQ(at(45, 80)->text, "line 1");
    EXPECT_EQ(at(45, 80 + 23 * 14)->text, "line 24");
    EXPECT_EQ(at(45, 80)->colour, TEXT_GREY);

    renderer.forget();
    offered = Offered{};
    write_log(numbered_lines(25));
    run();
    EXPECT_EQ(offered.position, 24);
    EXPECT_TRUE(has(offered.layer2, 1)) << "the up arrow is live";
    EXPECT_FALSE(has(offered.layer2, 2));
    ASSERT_NE(at(45, 80), nullptr);
    EXPECT_EQ(at(45, 80)->text, "line 25");
    EXPECT_EQ(renderer.find_text("line 1"), nullptr);
    EXPECT_EQ(active_screen, SCREEN_FLIGHT) << "the log page goes back where it came from";
}

TEST_F(Commlink, PagingUpAndDownAndEmptyLinesTakeHalfARow)
{
    // The explicit length keeps the NULs inside the literal. The log then has 33 lines: 30
    // numbered ones, two empty ones and "last", so it opens at index 24 on its second page.
    write_log(numbered_lines(30) + std::string("\0\0last\0", 7));
    // The up arrow (x 25, y 80), then the down arrow (y 100).
    clicks = {{30, 85, 1}, {30, 85, 0}, {300, 300, 0}, {30, 105, 1}, {30, 105, 0}};
    run();
    // The position is the one before the first click took effect, so it stays 24 although the
    // script pages afterwards.
    EXPECT_EQ(offered.position, 24);
    int seen_first = 0, last_y = -1;
    for (const Text& t : renderer.texts) {
        seen_first += t.text == "line 1" && t.x == 45 && t.y == 80;
        if (t.text == "last") last_y = t.y;
    }
    EXPECT_EQ(seen_first, 1) << "page up shows the first page";
    // Second page again: lines 25-30 (14 each), two empty lines (7 each).
    EXPECT_EQ(last_y, 80 + 6 * 14 + 2 * 7);
}

TEST_F(Commlink, TheBigLogPromptAtThirtyTwoThousandCharacters)
{
    const std::string line255(255, 'q');
    std::string below, at_limit;
    // Each line of 255 characters counts as 256 with its NUL, so 127 of them make 32,512. The
    // 128th line decides: 256 more reach 32,768 and bring the prompt, 255 more stay one short.
    for (int i = 0; i < 127; ++i) below += line255 + '\0';
    at_limit = below + line255 + '\0';
    below += std::string(254, 'q') + '\0';   // 127 x 256 + 255 = 32,767
    write_log(below);
    run();
    EXPECT_EQ(offered.state, COMMLINK_LOG);
    EXPECT_EQ(renderer.find_text("COMMLINK_DELETELOG1"), nullptr);

    renderer.forget();
    offered = Offered{};
    write_log(at_limit);
    run();
    EXPECT_EQ(offered.state, COMMLINK_BIG_LOG);
    const Text* prompt = renderer.find_text("COMMLINK_DELETELOG1");
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->y, 190);
    EXPECT_TRUE(has(offered.layer2, 1) && has(offered.layer2, 0)) << "yes and no";
    EXPECT_EQ(offered.layer1.size(), 3u) << "the tabs";
    for (const Text& t : renderer.texts) EXPECT_NE(t.text.substr(0, 4), "qqqq") << "the log is not shown";
}

TEST_F(Commlink, AMissingLogIsEmptyAndADestroyedComputerSilencesIt)
{
    // No log has been written yet, so this run opens on a file that does not exist.
    run();
    EXPECT_EQ(offered.state, COMMLINK_LOG);
    EXPECT_EQ(at(45, 80), nullptr);
    EXPECT_EQ(load_log(), 1);
    EXPECT_EQ(commlink_lines.Count(), 0);

    write_log(numbered_lines(3));
    for (int system : {3, 4}) {
        renderer.forget();
        offered = Offered{};
        // Every system is restored first, so that in each round only one is down. Either of the
        // two alone has to silence the log.
        for (auto& s : assets.ship_systems) s.integrity = 100;
        assets.ship_systems[system].integrity = 14;
        run();
        const Text* notice = renderer.find_text("COMMLINK_MALFUNCTION");
        ASSERT_NE(notice, nullptr) << system;
        EXPECT_EQ(notice->x, 50);
        EXPECT_EQ(notice->y, 106);
        EXPECT_EQ(notice->colour, TEXT_RED);
        EXPECT_TRUE(offered.layer1.empty()) << "no tabs";
        EXPECT_TRUE(offered.layer2.empty()) << "no arrows";
        EXPECT_EQ(renderer.find_text("line 1"), nullptr) << system;
    }
}

TEST_F(Commlink, TheClearTabAndYesLeaveAFreshDateHeader)
{
    write_log(numbered_lines(5));
    // The clear tab, then "yes" centred at (190, 400); the key's text is long
    // here, so the click stays left of "no" at 430.
    clicks = {{190, 440, 0}, {190, 440, 1}, {190, 440, 0}, {370, 195, 0}, {370, 195, 1}, {370, 195, 0}};
    run();
    // The header is built from the game time, not the clock of the machine, so the bytes of the
    // cleared log can be compared exactly: the date in brackets, a NUL, one blank, a NUL.
    const std::string header = std::string("[") + format_game_date(uint32_t(assets.game_minutes)) + "]";
    EXPECT_EQ(read_log(), header + '\0' + " " + '\0');
    EXPECT_NE(at(45, 80), nullptr);
    EXPECT_EQ(at(45, 80)->text, header) << "the fresh log is shown";
    EXPECT_EQ(active_screen, SCREEN_FLIGHT);

    // The code "C" clears it at once and shows the log page.
    write_log(numbered_lines(5));
    renderer.forget();
    offered = Offered{};
    commlink_code = "C";
    run();
    EXPECT_EQ(read_log(), header + '\0' + " " + '\0');
    // The snapshot at the first pass already shows the log page: the code clears the log before
    // the loop starts and asks for no confirmation.
    EXPECT_EQ(offered.state, COMMLINK_LOG);
    EXPECT_EQ(offered.layer1.size(), 3u) << "the tabs";
    EXPECT_EQ(renderer.find_text("line 1"), nullptr);
}

TEST_F(Commlink, AnUnknownCodeIsLoggedAndShowsTheLog)
{
    write_log(numbered_lines(2));
    // No page answers to this letter. The screen has to report it and then behave as if it had
    // been opened without a code.
    commlink_code = "X";
    const int result = run();
    std::string debug;
    ASSERT_TRUE(testenv::read_file(dir_ / PAPI_DEBUG_LOG, debug));
    EXPECT_NE(debug.find("COMMLINK_INVALIDARG"), std::string::npos);
    EXPECT_EQ(offered.state, COMMLINK_LOG);
    EXPECT_NE(renderer.find_text("line 1"), nullptr);
    EXPECT_EQ(loop_state, 0);
    EXPECT_EQ(result, SCREEN_FLIGHT);
    EXPECT_TRUE(commlink_code.empty()) << "the code is used once";
}

TEST_F(Commlink, EachMemoWritesItsEntrySetsTheCareerAndLeaves)
{
    struct Case {
        const char* code;
        bool instant;
        int16_t status;
        // Whether the memo gives up the selected profile: the number goes from 3 to 99, or stays
        // 3.
        bool ends_profile;
        const char* log_key;
        const char* line;   // a text of the memo
        bool header;
    };
    const std::vector<Case> cases = {
        {"K", false, 2, true, "COMMLINK_LOGPLAYERKIA", "COMMLINK_INTELKIA", true},
        {"D", true, 2, true, "COMMLINK_LOGPLAYERKIA", "COMMLINK_EP 1234", false},
        {"M", false, 1, false, "COMMLINK_LOGPLAYERCMO", "COMMLINK_ROEVIOLATION7", true},
        {"T9", false, 5, true, "COMMLINK_LOGPLAYERCMAG", "COMMLINK_CMARESULTS5", true},
        {"T0", false, 0, false, "COMMLINK_LOGPLAYERCMAI", "COMMLINK_CMARESULTS12", true},
        {"S", false, 4, true, "COMMLINK_LOGPLAYERMIA", "COMMLINK_INTELMIA", true},
        {"R", true, 3, true, "COMMLINK_LOGPLAYERRET", "COMMLNK_EP 1234", false},
        {"R", false, 3, true, "COMMLINK_LOGPLAYERRET", "COMMLINK_SCENARIOEND5", true},
    };
    for (const Case& c : cases) {
        renderer.forget();
        offered = Offered{};
        loop_state = 0;
        active_screen = SCREEN_COMMLINK;
        assets.status = 1;   // under court-martial before a verdict
        // With no violations the two T cases do not depend on the random draw: nine weeks are
        // always guilty and zero weeks never are.
        assets.time_records.violations = c.code[0] == 'T' ? 0 : 4;
        assets.game_mode = c.instant ? GAME_MODE_INSTANT_ACTION : GAME_MODE_CAMPAIGN;
        settings_set_player_profile(game_settings(), 3);
        // Each case starts from a log without any of the entry texts, so an entry found later was
        // written by this memo and not by the one before.
        write_log("[header]" + std::string(1, '\0'));
        commlink_code = c.code;
        const int result = run();
        const std::string what = std::string(c.code) + (c.instant ? " instant" : "");
        EXPECT_EQ(assets.status, c.status) << what;
        EXPECT_NE(read_log().find(c.log_key), std::string::npos) << what;
        EXPECT_NE(renderer.find_text(c.line), nullptr) << what;
        // The date header belongs to the campaign memos; the instant-action ones are drawn without
        // it.
        EXPECT_EQ(renderer.find_text("COMMLINK_DATETIME") != nullptr, c.header) << what;
        EXPECT_EQ(settings_player_profile(), c.ends_profile ? 99 : 3) << what;
        EXPECT_EQ(offered.layer2, std::vector<int>{SCREEN_FLIGHT}) << what << ": the footer leaves";
        EXPECT_TRUE(offered.layer1.empty()) << what;
        // The career's end goes to the main menu; the instant-action memos
        // and the others go back to flight, where a lost career ends.
        const bool to_menu = c.ends_profile && !c.instant;
        // The K memo ends the career in a campaign and leaves with loop_state 2 and the answer 0.
        // The D memo ends it too, but in instant action, and goes to flight with loop_state still
        // 0.
        EXPECT_EQ(loop_state, to_menu ? 2 : 0) << what;
        EXPECT_EQ(result, to_menu ? 0 : SCREEN_FLIGHT) << what;
        if (c.status == 0) {
            EXPECT_EQ(assets.time_records.violations, 0) << "the innocent verdict clears them";
        }
    }
}

// The window's close (its close box, the session's end) while a debrief
// shows: the screen ends at once and the game quits, as after the exit
// box's yes, whether the memo would have led to the main menu or to flight.
TEST_F(Commlink, AWindowCloseOverADebriefQuitsTheGame)
{
    struct Case {
        const char* code;
        bool instant;
        const char* line;   // a text of the memo
    };
    for (const Case& c : {Case{"D", true, "COMMLINK_EP 1234"}, Case{"K", false, "COMMLINK_INTELKIA"}}) {
        renderer.forget();
        loop_state = 0;
        assets.status = 1;
        assets.game_mode = c.instant ? GAME_MODE_INSTANT_ACTION : GAME_MODE_CAMPAIGN;
        commlink_code = c.code;
        input.closing = true;
        // The counter runs on over the cases, so its value before the run is kept and compared
        // instead of being expected to be zero.
        const int presents = input.presents;
        run();
        // Without the close K would leave 2 here and D would leave 0, as the memo test shows; the
        // close has to override both.
        EXPECT_EQ(loop_state, 1) << c.code;
        EXPECT_EQ(input.presents, presents) << c.code << ": no pass of the screen loop";
        EXPECT_NE(renderer.find_text(c.line), nullptr) << c.code << ": the memo was drawn";
        input.closing = false;
    }
}

TEST_F(Commlink, TheInstantActionMemosShowTheTally)
{
    assets.game_mode = GAME_MODE_INSTANT_ACTION;
    // The code is the campaign's K, but the game mode decides the form of the memo: the tally
    // appears and the header does not.
    commlink_code = "K";
    run();
    ASSERT_NE(at(100, 195), nullptr);
    EXPECT_EQ(at(100, 195)->text, "COMMLINK_EP 1234");
    ASSERT_NE(at(100, 225), nullptr);
    EXPECT_EQ(at(100, 225)->text, "COMMLINK_CK 3");
    EXPECT_EQ(at(100, 90), nullptr) << "no header";
    EXPECT_TRUE(read_log().empty()) << "no log without a date header";
}

}  // namespace
