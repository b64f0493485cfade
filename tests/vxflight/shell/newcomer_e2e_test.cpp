// A newcomer's first careers, played by keys and clicks alone under an X
// server whose screen is read back at every step: the main menu (its picture
// fills the window, the game's cursor follows the pointer), P, a free
// profile, the career form (filled in by clicks and typing; its YES clicked
// where it is drawn), the scenario with its ACCEPT, the screen menu's FLIGHT
// and the launch; Alt+Q and Y back to the main menu, where P continues the
// profile. The second career picks the command ship on the form: it starts
// aboard the ship with its fighters, and Alt+L opens Logistix. The front-end
// screens stand centred in the window at both sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "tests/support/screen_capture.h"
#include "tests/support/testenv.h"

namespace {

using testenv::Picture;

constexpr uint32_t FRAME = 0xD88A01, BUTTON = 0x1C3060;

bool dark(uint32_t c) { return (c >> 16 & 0xFF) < 8 && (c >> 8 & 0xFF) < 8 && (c & 0xFF) < 8; }

// A picture of the session: the game's window within the screen.
Picture shot(const testenv::TempDir& dir, const std::string& name)
{
    Picture screen, p;
    EXPECT_TRUE(testenv::read_xwd(dir / ("shots/" + name + ".xwd"), screen)) << "no picture " << name;
    EXPECT_TRUE(testenv::window_part(screen, dir / ("shots/" + name + ".window"), p)) << "no window for " << name;
    return p;
}

// The share of pixels of a window rectangle that are not black.
double lit_share(const Picture& p, int left, int top, int right, int bottom)
{
    int lit = 0, all = 0;
    for (int y = top; y <= bottom && y < int(p.height); ++y)
        for (int x = left; x <= right && x < int(p.width); ++x, ++all) lit += !dark(p.at(uint32_t(x), uint32_t(y)));
    return all ? double(lit) / all : 0.0;
}

// The box around every pixel that is not black, "l,t-r,b".
std::string lit_box(const Picture& p)
{
    int l = int(p.width), t = int(p.height), r = -1, b = -1;
    for (int y = 0; y < int(p.height); ++y)
        for (int x = 0; x < int(p.width); ++x)
            if (!dark(p.at(uint32_t(x), uint32_t(y)))) l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
    return std::to_string(l) + "," + std::to_string(t) + "-" + std::to_string(r) + "," + std::to_string(b);
}

// A front-end screen centred in the window: its 640 x 480 area and nothing
// around it.
std::string centred_box(const Picture& p)
{
    const int ox = (int(p.width) - 640) / 2, oy = (int(p.height) - 480) / 2;
    return std::to_string(ox) + "," + std::to_string(oy) + "-" + std::to_string(ox + 639) + "," + std::to_string(oy + 479);
}

// A button of the front end drawn at its rectangle (640 x 480 coordinates):
// its frame along the top and the left edge, its face inside.
void expect_button(const Picture& p, int left, int top, int right, int bottom, uint32_t face, const char* what)
{
    const int ox = (int(p.width) - 640) / 2, oy = (int(p.height) - 480) / 2;
    int frame = 0;
    for (int x = left; x <= right; ++x) frame += p.at(uint32_t(x + ox), uint32_t(top + oy)) == FRAME;
    for (int y = top; y <= bottom; ++y) frame += p.at(uint32_t(left + ox), uint32_t(y + oy)) == FRAME;
    EXPECT_GT(frame, (right - left + bottom - top) * 9 / 10) << what << ": its frame";
    EXPECT_EQ(p.at(uint32_t(left + 3 + ox), uint32_t(top + 3 + oy)), face) << what << ": its face";
}

// The game's cursor follows the pointer: between two pictures of a still
// screen with the pointer at a and at b, every change lies at the two
// places, and each place has some.
void expect_cursor_moved(const Picture& a, const Picture& b, int ax, int ay, int bx, int by)
{
    int near_a = 0, near_b = 0, elsewhere = 0;
    for (int y = 0; y < int(std::min(a.height, b.height)); ++y)
        for (int x = 0; x < int(std::min(a.width, b.width)); ++x) {
            if (a.at(uint32_t(x), uint32_t(y)) == b.at(uint32_t(x), uint32_t(y))) continue;
            if (x >= ax - 2 && x < ax + 32 && y >= ay - 2 && y < ay + 32) ++near_a;
            else if (x >= bx - 2 && x < bx + 32 && y >= by - 2 && y < by + 32) ++near_b;
            else ++elsewhere;
        }
    EXPECT_GT(near_a, 20) << "the cursor at the first place";
    EXPECT_GT(near_b, 20) << "the cursor at the second place";
    EXPECT_LT(elsewhere, 10) << "nothing else moved";
}

// The main menu's picture fills the window: its sky reaches the right and
// bottom edges.
void expect_menu_fills(const Picture& p, const char* what)
{
    EXPECT_GT(lit_share(p, int(p.width) - 120, 100, int(p.width) - 1, int(p.height) * 3 / 4), 0.9) << what;
    EXPECT_GT(lit_share(p, 0, int(p.height) - 140, int(p.width) - 1, int(p.height) - 40), 0.9) << what;
}

// From the main menu to flight through a new career in profile row 0; the
// steps in `form` fill the form after the name.
std::string career_start(const std::string& form)
{
    return
        // The main menu once drawn (its picture is scaled to the window
        // first), the pointer at two places.
        "settled menu\n"
        "xdotool mousemove --window $w 200 150; frame; grab menu_a\n"
        "xdotool mousemove --window $w 520 260; frame; grab menu_b\n"
        // P: the new-game page; profile row 0 opens the form.
        "k=0; while [ $k -lt 10 ] && ! grep -q 'Initializing frontend with 27' zkdebug.log; do key p; "
        "wait_log 'Initializing frontend with 27' 3 >/dev/null; k=$((k+1)); done\n"
        "logged 'Initializing frontend with 27'\n"
        "rest 400 300; settled profiles\n"
        "click 100 85; settled form_open\n"
        "click 150 88; typed ADA; frame\n" +
        form +
        "rest 560 300; settled form\n"
        // YES where it is drawn, then the scenario and its ACCEPT.
        "click 420 397; settled scenarios\n"
        "click 170 86; settled description\n"
        "click 90 440; rest 400 300; settled accepted\n"
        // The screen menu, top right: FLIGHT leaves the computers (the
        // profile's change is then taken up) and launches from the base. A
        // slow frame may miss the pointer in the corner: again until then.
        "k=0\n"
        "while [ $k -lt 8 ] && ! grep -q 'PLAYER CHANGED' zkdebug.log; do\n"
        "  rest 596 35; frame; rest 540 52; [ $k -eq 0 ] && grab menu_open\n"
        "  click 540 70; rest 320 300; wait_log 'PLAYER CHANGED' 10 >/dev/null; k=$((k+1))\n"
        "done\n"
        "logged \"Launch from station : 'FLEETCOMHQ'\"\n"
        "frame\n";
}

// Alt+Q and Y until the flight has ended, then P at the main menu.
const char* const BACK_AND_CONTINUE =
    "n=$(grep -c 'Flushing regions' zkdebug.log)\n"
    "key alt+q\n"
    "k=0\n"
    "while [ $k -lt 40 ] && [ $(grep -c 'Flushing regions' zkdebug.log) -le $n ]; do key y; "
    "wait_log 'Flushing regions' 1 $n >/dev/null; k=$((k+1)); done\n"
    // The main menu once the screen is its picture again (less than a
    // quarter of the bytes differ from the first one's; the log's lines of
    // the way back reach the file late) and stands still.
    "xdotool mousemove --window $w 300 200\n"
    "s=$(stat -c %s shots/menu_a.xwd); i=0\n"
    "while [ $i -lt 120 ] && [ $(cmp -l \"$fb\" shots/menu_a.xwd 2>/dev/null | wc -l) -gt $(( s / 4 )) ]; do sleep 0.5; "
    "i=$((i+1)); done\n"
    "settled menu_again\n"
    "key p\n"
    "logged 'Loaded ' 1\n";

void expect_front_end(const testenv::TempDir& dir)
{
    const Picture menu_a = shot(dir, "menu_a"), menu_b = shot(dir, "menu_b");
    expect_menu_fills(menu_a, "the main menu");
    expect_cursor_moved(menu_a, menu_b, 200, 150, 520, 260);
    for (const char* name : {"profiles", "form", "scenarios", "description", "accepted"}) {
        const Picture p = shot(dir, name);
        EXPECT_EQ(lit_box(p), centred_box(p)) << name << " stands centred in the window";
    }
    const Picture form = shot(dir, "form");
    expect_button(form, 390, 385, 449, 408, BUTTON, "the form's YES");
    expect_button(form, 470, 385, 529, 408, BUTTON, "the form's NO");
    expect_button(shot(dir, "description"), 52, 429, 133, 458, BUTTON, "ACCEPT");
    expect_button(shot(dir, "accepted"), 572, 20, 620, 50, BUTTON, "the screen menu's MENU");
    expect_menu_fills(shot(dir, "menu_again"), "the main menu again");
}

// A message id shown without its text: "REPORT n" (a message entry with
// none), a language key ("TRANSIT_DELIVER?", "VXV88CTO"), a format left
// unfilled ("%s") or a number with all its decimals.
bool raw_text(const std::string& text)
{
    static const std::regex raw("REPORT [0-9]+|\\b[A-Z][A-Z0-9]*_[A-Z0-9_]+\\b|\\bVXV[0-9]{2,3}[A-Z0-9]+\\b|"
                                "%[0-9.]*[sdifcx]|[0-9]\\.[0-9]{5}");
    return std::regex_search(text, raw);
}

// The crew messages the debug log kept (each once it has left the message
// line) and the lines of the event log that Commlink shows: all plain text.
void expect_plain_messages(const testenv::TempDir& dir)
{
    std::string log;
    ASSERT_TRUE(testenv::read_file(dir / "zkdebug.log", log));
    int messages = 0;
    for (const std::string& line : testenv::lines_of(log)) {
        if (line.rfind("Crew message: ", 0) != 0) continue;
        ++messages;
        EXPECT_FALSE(raw_text(line)) << line;
    }
    EXPECT_GT(messages, 0) << "the run showed crew messages";
    // The event log's lines each end with a NUL byte.
    std::string events;
    ASSERT_TRUE(testenv::read_file(dir / "save/player.log", events)) << "Commlink's log was written";
    std::replace(events.begin(), events.end(), '\0', '\n');
    for (const std::string& line : testenv::lines_of(events)) EXPECT_FALSE(raw_text(line)) << "Commlink log: " << line;
}

// Each session plays in a fresh copy of the demo data.
class NewcomerProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
            GTEST_SKIP() << "xvfb-run or xdotool is not installed";
        ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    }
    testenv::TempDir dir{"TalvornNewcomer"};
};

TEST_F(NewcomerProgram, ACareerFromTheMainMenuToFlightAndBack)
{
    // In the fighter Alt+L opens no screen: the computer says why.
    // The launch is watched from outside for a while: F1 and Alt+L again
    // until the computer's answer has been on the message line.
    const std::string fighter = "k=0\n"
                                "while [ $k -lt 12 ] && ! grep -q 'Crew message: .*Logistix runs aboard' zkdebug.log; do "
                                "key F1; key alt+l; wait_log 'Crew message: .*Logistix runs aboard' 8 >/dev/null; "
                                "k=$((k+1)); done\n"
                                "logged 'Crew message: .*Logistix runs aboard the command ship'\n";
    const std::string script = testenv::player_session_script(" -n -d2", "init() completed") + career_start("") +
                               fighter + BACK_AND_CONTINUE + "kill -KILL $p\nwait $p\n";
    const testenv::ProcessResult r = testenv::run_player_session(script, dir.path(), 800, 600);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.out.find("NOT LOGGED"), std::string::npos) << r.out;
    expect_front_end(dir);

    std::string log;
    ASSERT_TRUE(testenv::read_file(dir / "zkdebug.log", log));
    const size_t launch = log.find("Launch from station : 'FLEETCOMHQ'");
    const size_t flushed = log.find("Flushing regions", launch);
    const size_t loaded = log.find("Loaded ", flushed);
    ASSERT_NE(launch, std::string::npos) << log;
    EXPECT_NE(flushed, std::string::npos) << "Alt+Q and Y end the flight\n" << log;
    EXPECT_NE(loaded, std::string::npos) << "P continues the profile\n" << log;
    EXPECT_TRUE(testenv::file_exists(dir / "save/player0.sgd"));
    EXPECT_EQ(log.find("Initializing frontend with 18"), std::string::npos) << "no Logistix in the fighter";
    expect_plain_messages(dir);
}

TEST_F(NewcomerProgram, TheCommandShipCareerStartsAboardTheShipAtTheLargerWindow)
{
    // A window of 1024 x 768 on a larger screen.
    ASSERT_TRUE(testenv::write_file(dir / "zkconfig.ini", "[config]\nResolution=1024x768\n"));
    // The CAREER arrow (row 4) opens the caste's careers, COMMANDER first;
    // then the ASSET CLASS arrow (row 8) opens its list, "command ship"
    // first. Each choice waits for the form drawn again.
    const std::string form = "click 290 150; settled career_list\n"
                             "click 300 167; settled career_chosen\n"
                             "click 290 210; settled class_list\n"
                             "click 300 227; settled class_chosen\n";
    // Aboard: Alt+L opens Logistix, whose decks page lists the fighters the
    // ship carries; flying a carried craft it would say the craft has none.
    const std::string aboard = "key F1\n"
                               "k=0\n"
                               "while [ $k -lt 10 ] && ! grep -q 'Initializing frontend with 18' zkdebug.log; do "
                               "key alt+l; wait_log 'Initializing frontend with 18' 3 >/dev/null; k=$((k+1)); done\n"
                               "logged 'Initializing frontend with 18'\n"
                               "rest 320 300; settled logistix\n"
                               "click 80 443; settled decks\n"
                               "click 136 215; settled fighters\n"
                               // MENU and FLIGHT until flight resumes.
                               "n=$(grep -c 'Return Screen is' zkdebug.log)\n"
                               "k=0\n"
                               "while [ $k -lt 8 ] && [ $(grep -c 'Return Screen is' zkdebug.log) -le $n ]; do\n"
                               "  rest 596 35; frame; rest 540 52; click 540 70; "
                               "wait_log 'Return Screen is' 5 $n >/dev/null; k=$((k+1))\n"
                               "done\n"
                               "logged 'Return Screen is' $n\n"
                               // F9: the ship from outside; pictures for a
                               // while, as a slow frame may come late, 1.3 s
                               // of play apart: the screens' clips loop
                               // every 2 s, so the pictures fall at
                               // different frames.
                               "xdotool mousemove --window $w 1000 80; frame; key F9\n"
                               "for i in 0 1 2 3 4 5; do sleep 1.3; grab external$i; done\n"
                               // The cockpit, and the right display's pages
                               // to the ACM status (the sixth).
                               "key F1\n"
                               "for i in 1 2 3 4 5 6; do key v; done\n"
                               "frame; grab acm\n"
                               // Commlink's status page in flight: the ship
                               // launched is docked nowhere.
                               "k=0\n"
                               "while [ $k -lt 10 ] && ! grep -q 'Initializing frontend with 17' zkdebug.log; do "
                               "key alt+c; wait_log 'Initializing frontend with 17' 3 >/dev/null; k=$((k+1)); done\n"
                               "rest 320 300; settled commlink\n"
                               "click 137 443; settled status\n";
    const std::string script = testenv::player_session_script(" -n -d2", "init() completed") + career_start(form) +
                               aboard + "kill -KILL $p\nwait $p\n";
    const testenv::ProcessResult r = testenv::run_player_session(script, dir.path(), 1280, 1024);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.out.find("NOT LOGGED"), std::string::npos) << r.out;

    const Picture menu_a = shot(dir, "menu_a");
    expect_menu_fills(menu_a, "the main menu");
    for (const char* name : {"profiles", "form", "description", "logistix", "fighters", "status"}) {
        const Picture p = shot(dir, name);
        EXPECT_EQ(lit_box(p), centred_box(p)) << name << " stands centred in the window";
    }
    // The form after the choices: COMMANDER stays the career, the asset type
    // has changed from the interceptor DEMO LANCER to the command ship's
    // INTERCEPTOR MK2 (row 9).
    const Picture opened = shot(dir, "form_open"), chosen = shot(dir, "class_chosen");
    const uint32_t fx = (opened.width - 640) / 2, fy = (opened.height - 480) / 2;
    EXPECT_GT(testenv::differing(shot(dir, "career_list"), opened, fx + 282, fy + 150, fx + 480, fy + 230), 200)
        << "the CAREER arrow opens the careers";
    EXPECT_EQ(testenv::differing(chosen, opened, fx + 130, fy + 145, fx + 280, fy + 157), 0) << "the career row";
    EXPECT_GT(testenv::differing(chosen, opened, fx + 130, fy + 220, fx + 280, fy + 232), 30) << "the asset type row";

    // Flight aboard the command ship: the launch, then Logistix, which only
    // the command ship has; a carried craft's computer would have said so.
    std::string log;
    ASSERT_TRUE(testenv::read_file(dir / "zkdebug.log", log));
    const size_t launch = log.find("Launch from station : 'FLEETCOMHQ'");
    ASSERT_NE(launch, std::string::npos) << log;
    EXPECT_NE(log.find("Initializing frontend with 18", launch), std::string::npos) << "Alt+L opens Logistix\n" << log;
    EXPECT_EQ(log.find("Logistix runs aboard"), std::string::npos) << "no carried craft's answer\n" << log;
    // The fighters page shows a carried fighter's picture where the decks
    // page had none.
    const Picture decks = shot(dir, "decks"), fighters = shot(dir, "fighters");
    const uint32_t ox = (decks.width - 640) / 2, oy = (decks.height - 480) / 2;
    EXPECT_EQ(decks.width, 1024u);
    EXPECT_GT(testenv::differing(decks, fighters, ox + 50, oy + 40, ox + 305, oy + 199), 2000);
    // F9: the ship from outside, in the middle of the window, its bridge
    // screens playing their clips: the bar and the word of the rear screen
    // (orange), or of the port (green) or starboard (blue) one when the ship
    // has turned, in one of the pictures. No star of the sky has these
    // colours (a star adds 96 to 192 to each channel of the dark sky), so
    // the random star field cannot pass or fail it.
    int screen_lit = 0;
    for (int i = 0; i < 6; ++i) {
        const Picture external = shot(dir, "external" + std::to_string(i));
        int lit = 0;
        for (uint32_t y = external.height / 4; y < external.height * 3 / 4; ++y)
            for (uint32_t x = external.width / 4; x < external.width * 3 / 4; ++x) {
                const uint32_t c = external.at(x, y);
                const uint32_t r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
                const bool orange = r > 210 && g > 120 && g < 215 && b < 120;
                const bool green = g > 180 && r < 100 && b < 190;
                const bool blue = b > 200 && r < 100 && g > 130;
                lit += orange || green || blue;
            }
        screen_lit = std::max(screen_lit, lit);
    }
    EXPECT_GT(screen_lit, 10) << "the bridge screens in the external view";
    // The status page's LAUNCH STATUS row, its value right-aligned at x 320:
    // docked it would read "AT FLEETCOMHQ [...]" and reach left past x 200;
    // flying, "IN <region> SECTOR" or nothing stays right of it.
    const Picture status = shot(dir, "status");
    const uint32_t sx = (status.width - 640) / 2, sy = (status.height - 480) / 2;
    int value_pixels = 0;
    for (uint32_t y = sy + 341; y <= sy + 353; ++y)
        for (uint32_t x = sx + 140; x <= sx + 200; ++x) {
            const uint32_t c = status.at(x, y);
            value_pixels += (c >> 16 & 0xFF) > 120 && (c >> 8 & 0xFF) > 120 && (c & 0xFF) > 120;
        }
    EXPECT_LT(value_pixels, 5) << "in flight the launch status names no dock";
}

// Instant action as a newcomer plays it: I, the scenario, its accept, the
// tactical map zoomed to the station, then five minutes aboard the ship
// trying the flight keys (the autopilot off first, so that picking a target
// does not start a jump); every crew message that reached the message line
// and every line of Commlink's log was plain text.
TEST_F(NewcomerProgram, InstantActionShowsTheCrewNoRawTexts)
{
    const std::string script = testenv::player_session_script(" -n -d2", "Loaded player 0") +
                               testenv::instant_action_by_hand() +
                               "wait_log 'Launch view over' 60; key F1\n"
                               "autopilot_off\n" +
                               // The tactical map, then ZOOM, its FRIENDLY list
                               // and the first object there: FLEETCOMHQ. The
                               // map takes a move during a press as a pan.
                               testenv::cockpit_click_functions() +
                               "key alt+s\n"
                               "wait_log 'Tactical map on screen'; to 400 560; grab map\n"
                               "still_click 763 344; to 670 185\n"
                               "still_click 660 186; still_click 420 249\n"
                               "to 700 100; settled zoomed\n"
                               "key alt+s; away\n"
                               // Five minutes of play, a key every four
                               // seconds and a step every ten: the crew's
                               // messages over that time are what is judged,
                               // so the pace is the player's, not a wait for
                               // a result. Targets, weapons, the sensor mode,
                               // the outside view, the reactor off and on, a
                               // missile, the quit question answered no, the
                               // cloak on and off.
                               "step() { for x in $(echo $1 | tr : ' '); do key $x; sleep 4; done; }\n"
                               "set -- period BackSpace r period F9:F1 ctrl+r:ctrl+r space alt+q:n:n "
                               "ctrl+c:ctrl+c\n"
                               "t0=$(date +%s)\n"
                               "while [ $(( $(date +%s) - t0 )) -lt 300 ]; do k=$1; shift; set -- \"$@\" $k; "
                               "step $k; sleep 6; done\n"
                               "kill -KILL $p\nwait $p\n";
    const testenv::ProcessResult r = testenv::run_player_session(script, dir.path(), 800, 600, 840);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.out.find("NOT LOGGED"), std::string::npos) << r.out;
    expect_plain_messages(dir);

    // The map opens over the whole region, its objects together at the
    // centre; zoomed to the station, the station fills the middle and the
    // labels stand at their objects, away from the centre.
    const Picture zoomed = shot(dir, "zoomed");
    EXPECT_GT(lit_share(zoomed, 340, 240, 460, 360), 0.3) << "the station close up";
    int far_labels = 0;
    for (uint32_t y = 0; y < zoomed.height; ++y)
        for (uint32_t x = 0; x < 700; ++x) {
            const uint32_t c = zoomed.at(x, y);
            const bool label = (c >> 8 & 0xFF) > 150 && (c >> 16 & 0xFF) < 100 && (c & 0xFF) < 100;
            const int dx = int(x) - 400, dy = int(y) - 300;
            far_labels += label && dx * dx + dy * dy > 40 * 40;
        }
    EXPECT_GT(far_labels, 100) << "green labels away from the centre";
}

// The logo clip plays before the game's window opens, scaled to the whole
// screen: its title reaches past the clip's own 640 x 480 (the screen is
// read back every fifth of a second while it plays).
TEST_F(NewcomerProgram, TheLogoClipFillsTheScreen)
{
    const std::string script = "mkdir -p shots\n"
                               "\"$0\" -w1 & p=$!\n"
                               "i=0; while [ $i -lt 60 ]; do sleep 0.2; cp \"$FBDIR/Xvfb_screen0\" shots/logo$i.xwd; "
                               "i=$((i+1)); done\n"
                               "kill -KILL $p\nwait $p\n";
    const testenv::ProcessResult r = testenv::run_player_session(script, dir.path(), 1024, 768);
    ASSERT_FALSE(r.timed_out);
    double best_right = 0.0, best_bottom = 0.0;
    for (int i = 0; i < 60; ++i) {
        Picture p;
        if (!testenv::read_xwd(dir / ("shots/logo" + std::to_string(i) + ".xwd"), p)) continue;
        // The game's window, once open, shows the main menu's sky: only the
        // clip's dark frames count.
        if (lit_share(p, 150, 100, 250, 150) > 0.5) continue;
        // The title's letters right of x 640, the star field below y 480.
        best_right = std::max(best_right, lit_share(p, 660, 250, 860, 420));
        best_bottom = std::max(best_bottom, lit_share(p, 0, 500, 1023, 767));
    }
    EXPECT_GT(best_right, 0.05) << "the title reaches right of the clip's own width";
    EXPECT_GT(best_bottom, 0.0001) << "stars below the clip's own height";
}

}  // namespace
