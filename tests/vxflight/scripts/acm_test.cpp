// The active combat mission schedule on the small script world: the phases
// by the game clock, the events they raise, the repeat countdown, the
// theatre, the HQ log and the groups the current record makes active.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "host/win/files.h"
#include "player_assets/papi.h"
#include "player_assets/papi_util.h"
#include "tests/support/testenv.h"
#include "tests/vxflight/scripts/script_fixture.h"
#include "vxflight/people/people.h"
#include "vxflight/scripts/mission_file.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/event.h"
#include "platform/resource.h"

using namespace sc;

namespace {

std::vector<std::string> events;   // "key" of every user event raised, and "log" calls
int log_calls = 0;
bool log_result = true;

bool fake_log(const int16_t*, int n)
{
    ++log_calls;
    events.push_back("log" + std::to_string(n));
    return log_result;
}

}  // namespace

class AcmSchedule : public ScriptWorld {
protected:
    dynamic* listener = nullptr;
    bool (*saved_log)(const int16_t*, int) = nullptr;
    ScriptActionResult (*saved_action)(dynamic*, const uint8_t*, const uint8_t*) = nullptr;
    int32_t saved_frame = 0;
    dynamic* saved_player = nullptr;

    void SetUp() override
    {
        ScriptWorld::SetUp();
        acm_free();
        events.clear();
        log_calls = 0;
        log_result = true;
        saved_log = acm_hq_log_hook;
        acm_hq_log_hook = fake_log;
        saved_frame = frame_ms;
        frame_ms = 100;
        saved_player = player_object;
        // One object whose user-event blocks note every key 1-9 and 50-59 raised.
        listener = add(space, DEF_CRAFT);
        std::vector<uint8_t> blocks;
        for (int key : {1, 2, 3, 4, 5, 6, 7, 8, 9, 50, 51}) {
            std::vector<uint8_t> k;
            i16(k, key);
            std::vector<uint8_t> body = {90, 1};
            i16(body, key);
            blocks = cat({blocks, block(SBLK_USER, k, body)});
        }
        give_script(listener, cat({preamble(), group(0, blocks)}));
        saved_action = script_action_hook;
        script_action_hook = [](dynamic*, const uint8_t* pos, const uint8_t*) {
            if (*pos == 90) events.push_back(std::to_string(bytes_get<int16_t>(pos + 2)));
            return SCRIPT_ACTION_NEXT;
        };
        papi->game_minutes = 1000;
    }
    void TearDown() override
    {
        acm_free();
        script_action_hook = saved_action;
        acm_hq_log_hook = saved_log;
        frame_ms = saved_frame;
        player_object = saved_player;
        ScriptWorld::TearDown();
    }
    // A schedule of `n` records: record i has id 10 + i, theatre region 2,
    // phase keys 1-3 (50 + i for the first), repeat key 9, lengths 2, 5, 5.
    void schedule(int n)
    {
        acm_table = new AcmRecord[n];
        acm_count = n;
        for (int i = 0; i < n; ++i) {
            AcmRecord& r = acm_table[i];
            r.acm_id = 10 + i;
            r.region = 2;
            r.phase_key[0] = 50 + i;
            r.phase_key[1] = 2;
            r.phase_key[2] = 3;
            r.repeat_key = 9;
            r.phase_minutes[0] = 2;
            r.phase_minutes[1] = 5;
            r.phase_minutes[2] = 5;
            r.string_count = 2;
            r.strings = new int16_t[2]{1, 2};
        }
    }
    std::vector<std::string> take()
    {
        std::vector<std::string> e = events;
        events.clear();
        return e;
    }
    void at(int minute) { papi->game_minutes = minute; }
};

TEST_F(AcmSchedule, PhasesFollowTheClockAndRaiseTheirKeysAfterTheLogAndTheVoice)
{
    schedule(2);
    const int said = people_said_count();
    acm_tick();   // the first record starts a minute later, not at once
    EXPECT_EQ(acm_state, 0);
    EXPECT_EQ(acm_current, &acm_table[0]);
    EXPECT_EQ(acm_due_minute, 1001);
    EXPECT_TRUE(take().empty());
    at(1001);
    acm_tick();
    EXPECT_EQ(acm_state, 1);
    EXPECT_EQ(acm_due_minute, 1003);
    EXPECT_EQ(take(), (std::vector<std::string>{"log2", "50"}));
    EXPECT_EQ(people_said_count(), said + 1);
    EXPECT_STREQ(people_last_voice(), "VXV24.WAV");
    at(1003);
    acm_tick();
    EXPECT_EQ(acm_state, 2);
    EXPECT_EQ(take(), (std::vector<std::string>{"2"}));
    at(1008);
    acm_tick();
    EXPECT_EQ(acm_state, 3);
    EXPECT_EQ(take(), (std::vector<std::string>{"3"}));
    // The next record starts as the first did.
    at(1013);
    acm_tick();
    EXPECT_EQ(acm_current, &acm_table[1]);
    EXPECT_EQ(acm_state, 1);
    EXPECT_EQ(take(), (std::vector<std::string>{"log2", "51"}));
}

TEST_F(AcmSchedule, AFailedLogIsTriedOnceMore)
{
    schedule(1);
    log_result = false;
    acm_tick();
    at(1001);
    acm_tick();
    EXPECT_EQ(log_calls, 2);
    EXPECT_EQ(acm_state, 1);
    EXPECT_EQ(take().back(), "50");
}

TEST_F(AcmSchedule, TheRepeatCountdownRunsOnlyInPhasesTwoAndThree)
{
    schedule(1);
    struct Case {
        int state;
        int32_t frame;
        int passes;
        int repeats;
    };
    const Case cases[] = {
        {0, 100, 60, 0},     // reset to 5,000 on every pass
        {1, 4900, 10, 0},
        {1, 5001, 1, 1},     // only one frame longer than 5,000 ms
        {2, 100, 50, 0},     // 5,000 - 50 x 100 = 0: not below 0 yet
        {2, 100, 51, 1},
        {3, 1000, 12, 2},    // below 0 on the 6th pass, then again from 5,000
    };
    for (const Case& c : cases) {
        acm_current = &acm_table[0];
        acm_state = c.state;
        acm_due_minute = 2000;
        acm_repeat_countdown = 5000;
        frame_ms = c.frame;
        take();
        for (int i = 0; i < c.passes; ++i) acm_tick();
        int repeats = 0;
        for (const std::string& e : take()) repeats += e == "9";
        EXPECT_EQ(repeats, c.repeats) << c.state << " " << c.frame << " x" << c.passes;
    }
}

TEST_F(AcmSchedule, EnteringTheTheatreEndsPhaseOneOnTheNextPass)
{
    schedule(1);
    acm_tick();
    at(1001);
    acm_tick();
    ASSERT_EQ(acm_state, 1);
    dynamic* craft = add(table[2], DEF_CRAFT);
    craft->region_ptr = &table[2];
    player_object = craft;
    acm_tick();
    EXPECT_EQ(acm_due_minute, 0);
    EXPECT_EQ(acm_state, 1);
    acm_tick();
    EXPECT_EQ(acm_state, 2);
    // In phase 2 the theatre no longer moves the clock.
    acm_tick();
    EXPECT_EQ(acm_due_minute, 1006);
    player_object = nullptr;
    region_remove_object(&table[2], craft, 0);
    delete craft;
}

TEST_F(AcmSchedule, OneRecordRestsInPhaseThreeAndAnEmptyScheduleDoesNothing)
{
    schedule(1);
    acm_tick();
    for (int minute : {1001, 1003, 1008, 1013, 1100}) {
        at(minute);
        acm_tick();
    }
    EXPECT_EQ(acm_state, 3);
    EXPECT_EQ(acm_current, &acm_table[0]);
    // The advance key's due minute 0 changes nothing.
    acm_due_minute = 0;
    acm_tick();
    EXPECT_EQ(acm_state, 3);
    // The finished state and an empty table tick without effect.
    acm_state = 4;
    acm_tick();
    EXPECT_EQ(acm_state, 4);
    acm_free();
    take();
    acm_tick();
    EXPECT_EQ(acm_current, nullptr);
    EXPECT_TRUE(take().empty());
}

// The schedule as the scripts' acm_off (106) and acm_next (107) leave it.
TEST_F(AcmSchedule, TheScriptsEndAndAdvanceTheSchedule)
{
    schedule(2);
    acm_tick();
    at(1001);
    acm_tick();
    at(1003);
    acm_tick();
    ASSERT_EQ(acm_state, 2);
    take();
    // acm_next: phase 2 ends on the next pass.
    acm_due_minute = 1;
    acm_tick();
    EXPECT_EQ(acm_state, 3);
    EXPECT_EQ(take(), (std::vector<std::string>{"3"}));
    // acm_off 0: the last record in phase 3, due now; it then rests there.
    acm_current = &acm_table[acm_count - 1];
    acm_state = 3;
    acm_due_minute = 0;
    acm_tick();
    acm_tick();
    EXPECT_EQ(acm_state, 3);
    EXPECT_EQ(acm_current, &acm_table[1]);
    EXPECT_TRUE(take().empty());
    // acm_off 1: finished for good.
    acm_state = 4;
    at(5000);
    acm_tick();
    EXPECT_EQ(acm_state, 4);
    EXPECT_TRUE(take().empty());
}

TEST_F(AcmSchedule, GroupsFollowTheCurrentRecordAndNoTableActivatesNone)
{
    std::vector<uint8_t> k;
    i16(k, 40);
    std::vector<uint8_t> mark = {90, 1};
    i16(mark, 40);
    dynamic* d = add(space, DEF_CRAFT);
    give_script(d, cat({preamble(), group(10, block(SBLK_USER, k, mark)), group(0, {})}));
    script_signal_user_event(40);
    EXPECT_TRUE(take().empty()) << "no table";
    schedule(1);
    acm_tick();   // the current record is set at once
    script_signal_user_event(40);
    EXPECT_EQ(take(), (std::vector<std::string>{"40"}));
    EXPECT_TRUE(script_condition(d, 3, 10, 0, nullptr));
    EXPECT_FALSE(script_condition(d, 3, 11, 0, nullptr));
}

// --- the HQ log ------------------------------------------------------------------------

class AcmHqLog : public ScriptWorld {
protected:
    testenv::TempDir dir{"AcmLog"};
    std::string saved_cwd;

    void SetUp() override
    {
        ScriptWorld::SetUp();
        saved_cwd = files_current_folder();
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        store_working_dir();
        papi->game_minutes = 21 * 60 + 7;
        // The mission's string table, in an archive folder as the game reads it.
        papi->scenario_file = "TESTMIS";
        const std::vector<uint8_t> dat = string_table_image({"", "Raiders in VEGA.", "All wings go."});
        ASSERT_TRUE(files_make_folders((dir / "save").c_str()));
        open_mission_folder(dir, {{"TESTMIS.DAT", dat}});
    }
    void TearDown() override
    {
        script_strings_free();
        ResCloseAll();
        ResClearSetup();
        if (chdir(saved_cwd.c_str()) != 0) ADD_FAILURE() << "chdir back";
        game_folder_clear();
        ScriptWorld::TearDown();
    }
};

TEST_F(AcmHqLog, AppendsNulEndedLinesToTheEventLog)
{
    ASSERT_TRUE(testenv::write_file(dir / "save/player.log", std::string("[old]\0", 6)));
    const int16_t strings[] = {2, 1, 99};
    EXPECT_TRUE(acm_hq_log(strings, 3));
    std::string log;
    ASSERT_TRUE(testenv::read_file(dir / "save/player.log", log));
    const std::string want = std::string("[old]\0", 6) + std::string("    21:07 - SCRIPT_LOG_HQ\0", 26) +
                             std::string("    All wings go.\0", 18) + std::string("    Raiders in VEGA.\0", 21) +
                             std::string("    \0", 5) + std::string(" \0", 2);
    EXPECT_EQ(log, want);
    // A missing log is made.
    ASSERT_TRUE(files_delete((dir / "save/player.log").c_str()));
    EXPECT_TRUE(acm_hq_log(strings, 0));
    ASSERT_TRUE(testenv::read_file(dir / "save/player.log", log));
    EXPECT_EQ(log, std::string("    21:07 - SCRIPT_LOG_HQ\0 \0", 28));
}

TEST_F(AcmHqLog, ALogThatCannotBeWrittenFailsAndTheScheduleGoesOn)
{
    // A folder where the log should be: neither the lines nor the date line
    // can be written.
    ASSERT_TRUE(files_make_folders((dir / "save/player.log").c_str()));
    const int16_t strings[] = {1};
    EXPECT_FALSE(acm_hq_log(strings, 1));
    EXPECT_TRUE(files_is_folder((dir / "save/player.log").c_str()));
    acm_table = new AcmRecord[1];
    acm_count = 1;
    acm_table[0].string_count = 1;
    acm_table[0].strings = new int16_t[1]{1};
    acm_tick();
    papi->game_minutes += 1;
    acm_tick();
    EXPECT_EQ(acm_state, 1);
    acm_free();
}
