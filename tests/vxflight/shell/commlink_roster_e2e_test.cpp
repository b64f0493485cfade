// The Commlink and the Roster as the player meets them in instant action,
// under an X server. Once the combat mission's orders from Fleet Command are
// in the event log, Alt+C shows them on the log page, the long order wrapped
// onto a second line inside the column; the clear tab and "yes" leave only a
// fresh date header. The Roster, reached through the screen menu, shows the
// statistics beside the medals (a MILITARY player) and the crew head count;
// its tab picker lists the pilots, and a pilot's row shows its portrait. The
// main loop's request for the killed-in-action memo (screen 17, "K") shows
// the instant-action memo with the experience and the tally and no header,
// and its footer leaves for the main menu.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/flight_script.h"
#include "tests/support/screen_pixels.h"
#include "tests/support/png_picture.h"
#include "tests/support/testenv.h"

namespace {

using testenv::screen_light;
using testenv::Picture;
using testenv::read_png;

// Steps beside the computers' functions: `commlink NNN` presses Alt+C from
// the forward view until photograph NNN is taken; `orders` waits for Fleet
// Command's orders in the event log.
std::string functions()
{
    return testenv::computer_screen_functions() +
           "commlink() {\n"
           "  k=0\n"
           "  while [ $k -lt 10 ] && [ ! -f SHOTS/PHOTO$1.png ]; do key alt+c; sshot $1; k=$((k+1)); done\n"
           "}\n"
           "orders() {\n"
           "  i=0\n"
           "  while [ $i -lt 1800 ] && ! grep -aq 'its escorts are few' save/player.log 2>/dev/null; do\n"
           "    sleep 0.1; i=$((i+1))\n"
           "  done\n"
           "}\n"
           "key F1\n";
}

testenv::ProcessResult play(const std::string& steps, const testenv::TempDir& dir, const std::string& keys = "23")
{
    return testenv::run_flight_screen(functions() + steps + "kill -KILL $p\n", dir.path(), "", keys);
}

bool can_play()
{
#ifdef NDEBUG
    return false;   // only a debug build of the game reads the key script
#else
    return testenv::file_exists("/usr/bin/xvfb-run") && testenv::file_exists("/usr/bin/xdotool");
#endif
}

// The log's rows: 14 pixels apart from y 80, each with its text's extent.
struct Row {
    int left = -1, right = -1;
    bool text() const { return right >= 0; }
};
std::vector<Row> log_rows(const Picture& p)
{
    std::vector<Row> rows(24);
    for (int r = 0; r < 24; ++r)
        for (int x = 40; x <= 600; ++x)
            if (screen_light(p, x, 80 + 14 * r, x, 80 + 14 * r + 11) > 0) {
                if (rows[size_t(r)].left < 0) rows[size_t(r)].left = x;
                rows[size_t(r)].right = x;
            }
    return rows;
}

TEST(CommlinkProgram, TheOrdersOnTheLogPageWrappedAndTheClearPageLeavesADateHeader)
{
    if (!can_play()) GTEST_SKIP() << "a debug build with xvfb-run and xdotool is needed";
    testenv::TempDir dir("TalvornCommlink");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    // The clear tab spans x 165-219 at y 427-458; "yes" stands centred on
    // x 400 at y 190.
    const std::string steps =
        "orders\n"
        "commlink 000\n"
        "rest 320 470\n"
        "sshot 001\n"
        "click 190 440\n"
        "rest 320 470\n"
        "sshot 002\n"
        "click 400 196\n"
        "rest 320 470\n"
        "sshot 003\n"
        "cp save/player.log cleared.log\n";
    const testenv::ProcessResult r = play(steps, dir);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    Picture log, clear, cleared;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO001.png", log)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO002.png", clear)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO003.png", cleared)) << r.err;

    // The long order fills its row close to the column's end and goes on in
    // the next row, which is followed by the entry's empty line; nothing
    // passes the column (x 45 + 500).
    const std::vector<Row> rows = log_rows(log);
    int wrapped = -1;
    for (size_t i = 0; i + 2 < rows.size(); ++i)
        if (rows[i].right > 400 && rows[i + 1].text() && rows[i + 1].right < 400 && !rows[i + 2].text())
            wrapped = int(i);
    ASSERT_GE(wrapped, 1) << "the order and its second line";
    EXPECT_GE(rows[size_t(wrapped + 1)].left, rows[size_t(wrapped)].left) << "the second line is indented";
    for (const Row& row : rows) EXPECT_LE(row.right, 550);
    EXPECT_GT(screen_light(clear, 240, 190, 380, 202), 20) << "the clear page's question";

    // Cleared: the date header alone on the first row.
    const std::vector<Row> after = log_rows(cleared);
    EXPECT_TRUE(after[0].text());
    for (size_t i = 1; i < after.size(); ++i) EXPECT_FALSE(after[i].text()) << "row " << i;
    std::string bytes;
    ASSERT_TRUE(testenv::read_file(dir / "cleared.log", bytes));
    ASSERT_GT(bytes.size(), 14u);
    EXPECT_EQ(bytes[0], '[');
    EXPECT_EQ(bytes.substr(11, 4), std::string("]\0 \0", 4)) << "[MM/DD/YYYY], then the blank line";
    EXPECT_EQ(bytes.find("Fleet Command"), std::string::npos);
}

TEST(RosterProgram, StatisticsWithMedalsAndThePilotsWithTheirPortraits)
{
    if (!can_play()) GTEST_SKIP() << "a debug build with xvfb-run and xdotool is needed";
    testenv::TempDir dir("TalvornRoster");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    // The screen menu's fifth entry is the Roster; the tab button at (183,
    // 26) opens the picker on hover, whose third row (y 68-88) is the
    // pilots; the first pilot's row stands at y 132.
    const std::string steps =
        "commlink 000\n"
        "menu_entry 4 000 001\n"
        "rest 240 36; frame; rest 240 78; press\n"
        "rest 100 137\n"
        "sshot 002\n";
    const testenv::ProcessResult r = play(steps, dir);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    Picture statistics, pilots;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO001.png", statistics)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO002.png", pilots)) << r.err;
    // The statistics' labels and values (x 26-320), the eight medals (x
    // 344-610 from y 117) and the head count below them (from y 275).
    EXPECT_GT(screen_light(statistics, 26, 117, 320, 117 + 14 * 16), 1500) << "the statistics";
    EXPECT_GT(screen_light(statistics, 344, 117, 610, 117 + 8 * 16), 600) << "the medals";
    EXPECT_GT(screen_light(statistics, 344, 307, 610, 307 + 9 * 16), 600) << "the head count";
    // The pilots' list, and the hovered pilot's portrait at (256, 320).
    EXPECT_GT(screen_light(pilots, 25, 132, 125, 164), 60) << "two pilots";
    const auto portrait = [](uint32_t c) { return c == 0x4A3A1Au; };
    EXPECT_GT(testenv::screen_pixels(pilots, 256, 320, 375, 439, portrait), 2000) << "the portrait";
    EXPECT_LT(testenv::screen_pixels(statistics, 256, 320, 375, 439, portrait), 100);
}

TEST(CommlinkProgram, TheLossOfTheShipShowsTheInstantActionMemoThenTheMainMenu)
{
    if (!can_play()) GTEST_SKIP() << "a debug build with xvfb-run and xdotool is needed";
    testenv::TempDir dir("TalvornKilled");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    // The memo's footer spans x 50-220 at y 430-460; at the main menu Q ends
    // the game.
    const std::string steps =
        "wait_log 'Initializing frontend with 17' 120\n"
        "rest 320 300\n"
        "sshot 001\n"
        "click 135 445\n"
        // Back at the main menu, the player is loaded again.
        "wait_log 'Loaded player 0, status is 2' 60; frame\n"
        "key q\n"
        "i=0\n"
        "while [ $i -lt 200 ] && kill -0 $p 2>/dev/null; do sleep 0.05; i=$((i+1)); done\n"
        "kill -0 $p 2>/dev/null || echo ENDED-BY-ITSELF\n";
    const testenv::ProcessResult r = play(steps, dir, "23,S17K@120");
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    Picture memo;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO001.png", memo)) << r.err;
    // No header (its rows at y 90-120), the subject at y 135, the experience
    // points at y 195 and the tally at y 225.
    EXPECT_EQ(screen_light(memo, 100, 88, 600, 130), 0) << "no header";
    EXPECT_GT(screen_light(memo, 100, 135, 400, 147), 30) << "the subject";
    EXPECT_GT(screen_light(memo, 100, 195, 400, 207), 30) << "the experience points";
    EXPECT_GT(screen_light(memo, 100, 225, 400, 237), 30) << "the tally";
    EXPECT_NE(r.out.find("ENDED-BY-ITSELF"), std::string::npos) << "the footer leads to the main menu\n" << r.err;
}

}  // namespace
