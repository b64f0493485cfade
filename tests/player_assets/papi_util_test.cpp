// Game-time texts, the debug log's restart above 16,384 bytes, trim_right
// and the index draw.

#include "player_assets/papi_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "host/win/crand.h"
#include "host/win/files.h"
#include "tests/player_assets/asset_fixture.h"

namespace {

// Each text comes from a count of minutes since the start of the year 3000. 86400 minutes are 60
// days: 31 for January and 28 for February leave one day more, hence 2 March. 1051200 minutes are
// 730 days, two years of 365. The last count is 2147483640 seconds; one minute more would no
// longer fit a signed 32-bit count of seconds.
TEST(PapiUtil, GameTimeTexts)
{
    struct Case {
        uint32_t minutes;
        const char* date;
        const char* clock;
    } cases[] = {
        {0, "01/01/3000", "00:00"},
        {1439, "01/01/3000", "23:59"},
        {86400, "03/02/3000", "00:00"},                 // 3000 is no leap year here
        {1051200, "01/01/3002", "00:00"},
        {1051200 + 59 * 1440, "02/29/3002", "00:00"},   // 3002 is
        {35791394, "01/19/3068", "03:14"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        EXPECT_STREQ(format_game_date(c.minutes), c.date);
        EXPECT_STREQ(format_game_clock(c.minutes), c.clock);
        EXPECT_EQ(std::string(format_game_time(c.minutes)), std::string(c.date) + " " + c.clock);
    }
    // Each function has its own buffer.
    const char* date = format_game_date(0);
    // With a shared buffer these two calls would overwrite the date held above, which would then
    // read as the clock text 23:59.
    format_game_time(1439);
    format_game_clock(1439);
    EXPECT_STREQ(date, "01/01/3000");
}

// The position is the index of the last character to look at, and the result is the index of the
// last one kept, or -1 for none. For "a b " at position 1 the space there goes, and the text ends
// after "a" although a letter follows. Position -1 changes nothing.
TEST(PapiUtil, TrimRight)
{
    struct Case {
        const char* text;
        int pos;
        const char* kept;
        int result;
    } cases[] = {
        {"    ", 3, "", -1},
        {"ab  ", 3, "ab", 1},
        {"ab\r\n", 3, "ab", 1},
        {"ab\xE9\x7F", 3, "ab\xE9\x7F", 3},   // 0x7F is above 32, 0xE9 is negative
        {"ab\x7F\xE9", 3, "ab\x7F", 2},
        {"a b ", 1, "a", 0},
        {"abc", -1, "abc", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // trim_right cuts the text in place, so each case works on a copy that may be written to.
        char text[16];
        std::snprintf(text, sizeof text, "%s", c.text);
        EXPECT_EQ(trim_right(text, c.pos), c.result);
        EXPECT_STREQ(text, c.kept);
    }
}

TEST(PapiUtil, RandIndexStaysBelowK)
{
    // A fixed seed makes the counts repeat. An even draw gives about 1000 of each index, so the
    // bound of 500 is wide and catches only an index that is hardly ever drawn.
    crt_srand(7);
    int seen[3] = {};
    for (int i = 0; i < 3000; ++i) {
        const int n = rand_index(3);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 3);
        ++seen[n];
    }
    for (int n : seen) EXPECT_GT(n, 500);
    EXPECT_EQ(rand_index(1), 0);
    // A count of zero or below gives 0 as well, so a result of 0 does not tell the caller that
    // there is an entry to pick.
    EXPECT_EQ(rand_index(0), 0);
    EXPECT_EQ(rand_index(-4), 0);
}

class PapiDebugLog : public asset_fixture::DataFolder {};

TEST_F(PapiDebugLog, AppendsLinesAndStartsAnewAbove16384Bytes)
{
    papi_debug_log("first");
    papi_debug_log("second");
    EXPECT_EQ(debug_log(), "first\nsecond\n");

    // The size is looked at before the line is written. A file of exactly 16384 bytes still takes
    // the line and grows past the limit; with one byte more, the old text is dropped first.
    ASSERT_TRUE(testenv::write_file(dir / PAPI_DEBUG_LOG, std::string(16384, 'x')));
    papi_debug_log("kept");
    std::string text = debug_log();
    EXPECT_EQ(text.size(), 16384u + 5u);
    EXPECT_EQ(text.substr(16384), "kept\n");

    ASSERT_TRUE(testenv::write_file(dir / PAPI_DEBUG_LOG, std::string(16385, 'x')));
    papi_debug_log("anew");
    EXPECT_EQ(debug_log(), "anew\n");
}

// A run of lines written at once leaves the file as that many single lines
// do, across the new starts above the limit (3,000 lines of 21 bytes start
// it anew three times).
TEST_F(PapiDebugLog, ARunOfLinesLeavesTheFileAsSingleLinesDo)
{
    const char* line = "error loading COMLST";
    const std::filesystem::path one = dir / "one", run = dir / "run";
    // The sizes lie around the limit. -1 means no file at all; from 16380 the first line still
    // fits and the second starts the file anew; from 16385 the first line does.
    for (int before : {-1, 0, 16380, 16385})
        for (size_t count : {size_t(1), size_t(2), size_t(781), size_t(782), size_t(3000)}) {
            for (const auto& folder : {one, run}) {
                std::filesystem::remove_all(folder);
                std::filesystem::create_directories(folder);
                if (before >= 0)
                    ASSERT_TRUE(testenv::write_file(folder / PAPI_DEBUG_LOG, std::string(size_t(before), 'x')));
            }
            // The log goes to the current folder, so changing it decides which of the two files is
            // written.
            ASSERT_EQ(chdir(one.c_str()), 0);
            for (size_t i = 0; i < count; ++i) papi_debug_log(line);
            ASSERT_EQ(chdir(run.c_str()), 0);
            papi_debug_log_lines(line, count);
            std::string single, batched;
            ASSERT_TRUE(testenv::read_file(one / PAPI_DEBUG_LOG, single));
            ASSERT_TRUE(testenv::read_file(run / PAPI_DEBUG_LOG, batched));
            EXPECT_EQ(batched, single) << "before " << before << ", " << count << " lines";
            EXPECT_LE(single.size(), PAPI_DEBUG_LOG_LIMIT + 21 + std::max(before, 0));
        }
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    papi_debug_log_lines(line, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / PAPI_DEBUG_LOG)) << "no line, no file";
}

// Clearing leaves an empty name and not the current folder, so the folder has to be stored again
// before it is used.
TEST_F(PapiDebugLog, WorkingFolderIsStoredAndForgotten)
{
    store_working_dir();
    EXPECT_EQ(game_folder(), files_current_folder());
    EXPECT_FALSE(game_folder().empty());
    game_folder_clear();
    EXPECT_EQ(game_folder(), "");
}

}  // namespace
