// The switch actions, the script flags and timed events, the ACM switches,
// the visitor actions with their skip, speech and the control actions.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "tests/support/kept_globals.h"
#include "tests/vxflight/scripts/action_fixture.h"
#include "vxflight/hud/info.h"
#include "vxflight/people/people.h"
#include "vxflight/scripts/mission_file.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/scripts/scripts_actions.h"
#include "vxflight/view/weather.h"
#include "vxflight/world/alliance.h"

namespace {

// The tests run script instructions on the fixture's objects and check what each leaves behind:
// bytes in the object, flag bits kept by id, queued events, globals or log text. The ids 2048 to
// 2050 address self, other and third, and self is the object whose script runs. Several actions
// act on state set by earlier steps, so the order within a test counts. Event queues and flags are
// also used to show that something did not happen.
constexpr int SELF = 2048, OTHER = 2049, THIRD = 2050;

TEST_F(ActionWorld, SwitchActionsSetTheBehaviourBytes)
{
    // The bytes differ in sense. Invincible, ignore and slave store 1 for on, but cloaking,
    // weapons and launches store a lock, so off gives 1 and on gives 0. In the last row 0x105
    // becomes race 5 and 0x207 caste 7, as the upper byte is dropped.
    run_table({
        {"invincible", Ins(65).b(1).h(THIRD),
         [this] {
             EXPECT_EQ(third->system_control[SYSCTL_DAMAGE], 1);
             EXPECT_TRUE(logged("invincible"));
             EXPECT_TRUE(logged(" ON"));
         }},
        {"ignore", Ins(66).b(1).h(THIRD), [this] { EXPECT_EQ(third->system_control[SYSCTL_EXCLUDED], 1); }},
        {"halt", Ins(84).b(1).h(THIRD), [this] { EXPECT_EQ(third->script_halt, 1); }},
        {"cloaking off disables", Ins(86).b(0).h(THIRD), [this] { EXPECT_EQ(third->system_control[SYSCTL_CLOAK], 1); }},
        {"cloak on", Ins(87).b(1).h(THIRD), [this] { EXPECT_EQ(third->cloak_state, CLOAK_ON); }},
        {"cloak off", Ins(87).b(0).h(THIRD), [this] { EXPECT_EQ(third->cloak_state, CLOAK_OFF); }},
        {"weapons on enables", Ins(88).b(1).h(THIRD), [this] { EXPECT_EQ(third->system_control[SYSCTL_WEAPONS], 0); }},
        {"launches off disables", Ins(89).b(0).h(THIRD),
         [this] { EXPECT_EQ(third->system_control[SYSCTL_LAUNCHING], 1); }},
        {"slave", Ins(131).b(1).h(THIRD), [this] { EXPECT_EQ(third->system_control[SYSCTL_PLAYER_ORDERS], 1); }},
        {"reset under attack", Ins(113).h(THIRD), [this] { EXPECT_EQ(third->damage_value, 0); }},
        {"mod_racecaste takes the low bytes", Ins(143).h(THIRD).h(0x105).h(0x207),
         [this] {
             EXPECT_EQ(third->race, 5);
             EXPECT_EQ(third->caste, 7);
         }},
    });
}

TEST_F(ActionWorld, EmitSosSetsTheFlagOfTheId)
{
    // The signal is held twice, in the object and as a flag under its id, and the action has to
    // set both.
    run({Ins(85).b(1).h(THIRD)});
    EXPECT_EQ(third->sos_signal, 1);
    EXPECT_TRUE(script_id_flag_test(SCRIPT_FLAG_SOS, THIRD));
    run({Ins(85).b(0).h(THIRD)});
    EXPECT_FALSE(script_id_flag_test(SCRIPT_FLAG_SOS, THIRD));
}

TEST_F(ActionWorld, HiddenObjectsComeBack)
{
    third->hold_timer = 50000;
    third->presence = PRESENCE_OUTSIDE;
    run({Ins(103).h(THIRD)});   // sleep changes nothing
    EXPECT_EQ(third->hold_timer, 50000);
    EXPECT_TRUE(logged("sleep"));
    // Waking cuts the remaining hold to 1 and not to 0, the value that stands for no hold.
    run({Ins(104).h(THIRD)});
    EXPECT_EQ(third->hold_timer, 1);
    third->hold_timer = 0;
    // This action also brings the object back into the world, and it sets the timer to 1 even when
    // it was 0.
    run({Ins(105).h(THIRD)});
    EXPECT_EQ(third->presence, PRESENCE_IN_WORLD);
    EXPECT_EQ(third->hold_timer, 1);
    third->hold_timer = 9000;
    run({Ins(55).h(THIRD)});
    EXPECT_EQ(third->hold_timer, 1);
    // Hiding an object in play holds it; hiding it again while it is held
    // removes it for good.
    third->hold_timer = 0;
    run({Ins(57).h(THIRD)});
    EXPECT_EQ(third->presence, PRESENCE_OUTSIDE);
    // INT_MAX is the longest hold an int can carry, so in practice only another action ends it.
    EXPECT_EQ(third->hold_timer, INT_MAX);
    run({Ins(57).h(THIRD)});
    EXPECT_EQ(third->presence, PRESENCE_REMOVED);
}

TEST_F(ActionWorld, PatrolZonesReplaceTheList)
{
    // The 3 after the wide operand is the number of zones that follow. Zone 1 appears twice and
    // both entries are kept, so a route may return to a zone.
    run({Ins(64).h(THIRD).i(0).h(3).h(1).h(2).h(1)});
    ASSERT_EQ(third->mine_count, 3);
    EXPECT_EQ(static_cast<int16_t*>(third->mine_list)[1], 2);
    // A count of 0 clears the list, and pointer and count are reset together so that neither
    // outlives the other.
    run({Ins(64).h(THIRD).i(0).h(0)});
    EXPECT_EQ(third->mine_count, 0);
    EXPECT_EQ(third->mine_list, nullptr);
}

TEST_F(ActionWorld, FlagActionsSetAndClearTheirBits)
{
    // Flags 1 to 9 are actions 90 to 98, each with its own bit: n = 3 runs action 92 and tests the
    // first user bit shifted left by 2.
    for (int n = 1; n <= 9; ++n) {
        SCOPED_TRACE(n);
        const uint32_t bit = SCRIPT_FLAG_USER1 << (n - 1);
        run({Ins(89 + n).b(1).h(THIRD)});
        EXPECT_TRUE(script_id_flag_test(bit, THIRD));
        EXPECT_TRUE(logged("flag" + std::to_string(n) + " 2050 SET"));
        run({Ins(89 + n).b(0).h(THIRD)});
        EXPECT_FALSE(script_id_flag_test(bit, THIRD));
    }
}

TEST_F(ActionWorld, SignalQueuesOnceAndRaisesAtOnceForZeroMinutes)
{
    run({Ins(102).h(7).i(30)});
    ASSERT_TRUE(event_user_queued(EVENT_QUEUE_MINUTE, 7));
    const game_event* e = event_queue_head(EVENT_QUEUE_MINUTE);
    EXPECT_EQ(e->type, EVENT_ONE_OFF);
    // The event stores the minute at which it falls due on the game clock, not the delay.
    EXPECT_EQ(e->due, info_game_minutes() + 30);
    EXPECT_TRUE(logged("adding 30 minutes"));
    // A key already queued changes nothing.
    clear_log();
    // The log was cleared because the earlier "adding 30 minutes" would match too. A null next
    // shows that the queue still holds a single event.
    run({Ins(102).h(7).i(5)});
    EXPECT_EQ(event_queue_head(EVENT_QUEUE_MINUTE)->next, nullptr);
    EXPECT_FALSE(logged("adding"));
    run({Ins(102).h(8).i(0)});
    EXPECT_TRUE(logged("as user event"));
    // With a delay of 0 the event is raised directly and never waits in the queue.
    EXPECT_FALSE(event_user_queued(EVENT_QUEUE_MINUTE, 8));
}

TEST_F(ActionWorld, ReenablePostsTheDetectionEvent)
{
    run({Ins(112).i(4)});
    EXPECT_EQ(event_queue_head(EVENT_QUEUE_MINUTE), nullptr);   // nothing disarmed
    // The two globals remember which object was disarmed and its offset; the action turns them
    // into the subject and parameter of the event.
    script_reenable_object = third;
    script_reenable_offset = 40;
    run({Ins(112).i(4)});
    const game_event* e = event_queue_head(EVENT_QUEUE_MINUTE);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type, EVENT_RST_DETECT);
    EXPECT_EQ(e->subject, third);
    EXPECT_EQ(e->parameter, 40);
    script_reenable_object = nullptr;
    script_reenable_offset = -1;
}

TEST_F(ActionWorld, AcmSwitchesSetTheScheduleGlobals)
{
    AcmRecord records[3] = {};
    AcmRecord* saved_table = acm_table;
    const int saved_count = acm_count;
    // The schedule is pointed at three records on the stack, so the table and every pointer into
    // it must be put back before the test ends.
    acm_table = records;
    acm_count = 3;
    acm_state = 2;
    acm_due_minute = 77;
    // The due minute falls from 77 to 1.
    run({Ins(107)});
    EXPECT_EQ(acm_due_minute, 1);
    // Operand 0 selects the last record, index 3 - 1 = 2, with state 3 and a due minute of 0;
    // operand 1 gives state 4.
    run({Ins(106).b(0)});
    EXPECT_EQ(acm_current, &records[2]);
    EXPECT_EQ(acm_state, 3);
    EXPECT_EQ(acm_due_minute, 0);
    run({Ins(106).b(1)});
    EXPECT_EQ(acm_state, 4);
    // The switch is stored as 0 or 1, so 5 becomes 1.
    run({Ins(108).b(5)});
    EXPECT_EQ(acm_skip_enabled, 1);
    run({Ins(108).b(0)});
    EXPECT_EQ(acm_skip_enabled, 0);
    acm_table = saved_table;
    acm_count = saved_count;
    // This still points into the local records and would dangle.
    acm_current = nullptr;
    acm_state = 0;
    acm_due_minute = 0;
}

TEST_F(ActionWorld, AFailedVisitorActionSkipsTheNextInstruction)
{
    struct Row {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Row rows[] = {{"clear_intruder", Ins(115).h(1)},       {"clear_prisoner", Ins(116).h(1)},
                        {"clear_guest", Ins(117).h(1)},          {"create_intruder", Ins(118).h(1).h(2)},
                        {"create_prisoner", Ins(119).h(1).h(2)}, {"create_guest", Ins(120).h(1).h(2).h(0)}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The rows share the flags, so a bit set by the row before would hide a failed skip.
        script_id_flags_clear();
        // None of the visitor actions can succeed here, and a failure skips exactly one
        // instruction. Their operand counts differ, so the skip must begin after the action's own
        // operands.
        run({r.bytes, Ins(90).b(1).h(THIRD), Ins(91).b(1).h(THIRD)});
        EXPECT_FALSE(script_id_flag_test(SCRIPT_FLAG_USER1, THIRD));    // skipped
        EXPECT_TRUE(script_id_flag_test(SCRIPT_FLAG_USER1 << 1, THIRD));   // ran
    }
}

TEST_F(ActionWorld, SayNamesTheRemoteSpeaker)
{
    run({Ins(58).b(0).h(0).h(0)});
    EXPECT_STREQ(script_remote_speaker, info_object_label(self));
    EXPECT_TRUE(logged("broadcast -34,,"));
    // The count is read after the first message and compared with itself plus 1, so earlier speech
    // does not matter.
    const int before = people_said_count();
    run({Ins(59).b(3).h(0).h(0)});
    EXPECT_TRUE(logged("broadcast 3,,"));
    EXPECT_EQ(people_said_count(), before + 1);
    EXPECT_STREQ(people_last_voice(), "MENU_SELECT.WAV");
}

TEST_F(ActionWorld, ControlActions)
{
    // return ends the run; skip continues after its bytes; nop, create and
    // the prefixes of length 8 do nothing when run.
    run({Ins(162), Ins(90).b(1).h(THIRD)});
    EXPECT_FALSE(script_id_flag_test(SCRIPT_FLAG_USER1, THIRD));
    // The operand is a number of bytes, counted from the end of the skip itself. The next
    // instruction is 4 long: 1 for the action, 1 for the switch and 2 for the id. Any other count
    // would resume in the middle of an instruction.
    run({Ins(163).h(4), Ins(90).b(1).h(THIRD), Ins(127), Ins(91).b(1).h(THIRD)});
    EXPECT_FALSE(script_id_flag_test(SCRIPT_FLAG_USER1, THIRD));
    EXPECT_TRUE(script_id_flag_test(SCRIPT_FLAG_USER1 << 1, THIRD));
    (void)SELF;
    (void)OTHER;
}

}  // namespace

namespace {

// The fuzz corpus's script of every action, one after the other, runs to
// its end on the script world.
TEST_F(ActionWorld, EveryActionRunsToTheEndOfItsBlock)
{
    // The game's switches the actions set are given back after the run.
    testenv::KeptGlobals kept;
    // As the script runs every action, an action that starts to write another global needs that
    // global listed here, or its value carries over into later tests.
    kept.keep(weather_condition_index, fleet_command_override, acm_skip_enabled, race_relation_table);
    kept.keep(script_autogen, script_first_navigation, script_gear_profile, script_planet_destroyed);
    kept.keep(script_remote_speaker, script_time_offset);
    std::FILE* f = std::fopen(TALVORN_SOURCE_DIR "/tests/fuzz/regress/script/every_action", "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> code(4096);
    // The buffer shrinks to the bytes actually read, so the script has to fit into 4096.
    code.resize(std::fread(code.data(), 1, code.size(), f));
    std::fclose(f);
    // The check sees a copy with SOP_END behind the code, while the length passed leaves that byte
    // out. The copy is a temporary that lives just long enough for the call.
    ASSERT_TRUE(script_check([&] {
        std::vector<uint8_t> with_end = code;
        with_end.push_back(SOP_END);
        return with_end;
    }().data(), code.size(), nullptr));
    // The script is handed over only after the check, since running it relies on well-formed
    // instructions.
    give_script(self, code);
    script_run(self, script_first_block(self));
    const std::vector<std::string> names = actions_run();
    // Calling back on an empty vector is undefined, so the test must stop here if nothing ran.
    ASSERT_FALSE(names.empty());
    // Return is the script's last action, so finding it last shows that no earlier action ended
    // the run.
    EXPECT_EQ(names.back(), "return");
    EXPECT_GT(names.size(), 90u);   // less the six skipped after the visitor actions
}

}  // namespace
