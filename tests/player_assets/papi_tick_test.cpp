// The asset tick's clock (every fifth tick starts a game minute) and the
// date line of the event log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "host/win/files.h"
#include "player_assets/papi.h"
#include "player_assets/papi_util.h"
#include "tests/support/testenv.h"

namespace {

TEST(PapiTick, FiveTicksMakeAGameMinute)
{
    PlayerAssets assets;
    papi_tick_hook = nullptr;
    // Up to the start of a cycle: the tick that moves the clock.
    const int32_t start = assets.game_minutes;
    for (int i = 0; i < 5 && assets.game_minutes == start; ++i) EXPECT_EQ(papi_tick(&assets), 0);
    ASSERT_EQ(assets.game_minutes, start + 1);
    for (int i = 0; i < 4; ++i) papi_tick(&assets);
    EXPECT_EQ(assets.game_minutes, start + 1);
    papi_tick(&assets);
    EXPECT_EQ(assets.game_minutes, start + 2);
    // A hook answers in the tick's place.
    papi_tick_hook = [](PlayerAssets*) { return 5; };
    EXPECT_EQ(papi_tick(&assets), 5);
    EXPECT_EQ(assets.game_minutes, start + 2);
    papi_tick_hook = nullptr;
}

TEST(PapiEventLog, TheDateLineAndAppendedLinesEndWithNul)
{
    testenv::TempDir dir("PapiLog");
    const std::string cwd = files_current_folder();
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    store_working_dir();
    PlayerAssets* saved = papi;
    PlayerAssets assets;
    assets.game_minutes = 0;   // 1 January 3000
    papi = &assets;
    papi_log_date_header();
    EXPECT_TRUE(papi_event_log_append(std::string("line\0", 5)));
    std::string log;
    EXPECT_TRUE(testenv::read_file(dir / "save/player.log", log));
    EXPECT_EQ(log, std::string("[") + format_game_date(0) + std::string("]\0 \0line\0", 9));
    papi = saved;
    game_folder_clear();
    EXPECT_EQ(chdir(cwd.c_str()), 0);
}

}  // namespace
