// The crew message queue: display times, queue choice and order, officer
// gating, voice names, the step states, text lines and the logs.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/vxflight/hud/hud_fixture.h"
#include "vxflight/menus/commlink_settings.h"
#include "vxflight/people/people.h"
#include "vxflight/people/people_msg.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/orders.h"

namespace {

// Drives the crew message queues through people_say and then through whole main-loop passes,
// checking queue state, the recorded text and the log. A message waits in the queue picked for its
// speaker, steps down from state 4 to 0, stands there for its display time, runs on to -6 and is
// retired into people_message_log. Queues, log, settings and frame_ms are globals, so each test
// starts from the values set in SetUp and TearDown empties and restores them. Expected frame
// counts rest on a frame of 125 ms and a delay of 5.
class CrewMessages : public hudtest::HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        people_init();
        pending_question = 0;
        commlink_delay = 5;
        commlink_lines = 8;
        commlink_icons = 8;
        saved_screen = active_screen;
        saved_frame = frame_ms;
        active_screen = SCREEN_FLIGHT;
        // The timed tests count on this value: 3750 ms of display time is 30 frames of 125 ms.
        frame_ms = 125;
        // With the reactor off the box shows MALFUNCTION in place of the messages, so the tests
        // that look for drawn text need it running.
        craft_slots[SLOT_COMMAND_CRAFT].reactor_running = 1;
    }
    void TearDown() override
    {
        // Empties the queues and the log while the base fixture is still up, so no message reaches
        // the next test.
        people_clear();
        active_screen = saved_screen;
        frame_ms = saved_frame;
        HudFixture::TearDown();
    }
    // An officer able to speak: active and on station.
    void on_station(int slot) { crew(slot, 0, CREW_ON_STATION); }
    // One main-loop pass: steps and draws the full-width box.
    void frame()
    {
        // Opens a new pass. Without it a further draw call would not step the queues, and the
        // frame counts would stand still.
        people_frame_begin();
        people_draw_messages(0, 639, 0, 12);
    }
    // Runs frames until the text is in the log and returns how many it took, counted from 1, or -1
    // at the limit. The log is searched after each frame, so a text already logged before the call
    // would give 1.
    int frames_until_logged(const char* text, int limit = 200)
    {
        for (int f = 1; f <= limit; ++f) {
            frame();
            for (const char* entry : people_message_log)
                if (entry && std::strcmp(entry, text) == 0) return f;
        }
        return -1;
    }
    // The recorder keeps texts from earlier frames, so a test that asks about one certain frame
    // clears recorder.drawn first.
    bool drawn(const char* text) const { return recorder.find(text) != nullptr; }
    int16_t saved_screen = 0;
    int32_t saved_frame = 0;
};

TEST_F(CrewMessages, DisplayTimeIsTheDurationWithTheFrameMarginTimesTheDelay)
{
    // The time is (duration + frame_ms) * (delay + 1): (500 + 125) * 6 = 3750 and (1000 + 125) *
    // 10 = 11250. A delay of 12 gives the same result as 5, and a duration of 0 stays 0 with no
    // margin added.
    struct Case {
        int delay, duration, time;
    } cases[] = {{5, 500, 3750}, {0, 500, 625}, {9, 1000, 11250}, {12, 500, 3750}, {5, 0, 0}};
    for (const Case& c : cases) {
        commlink_delay = c.delay;
        ASSERT_EQ(people_say(0, "SOME TEXT", nullptr, c.duration, 15, 0), 0);
        // The queue is not cleared between cases, so the message just said is the last one, not
        // the head.
        CrewMessage* m = people_queues[0].head;
        while (m->next) m = m->next;
        EXPECT_EQ(m->time, c.time) << c.delay << " " << c.duration;
        EXPECT_EQ(m->state, 4);
        EXPECT_EQ(m->line, -1);
        EXPECT_EQ(m->face, -1);
    }
}

TEST_F(CrewMessages, TextLosesControlCharactersAndVoicesTakeTheWavName)
{
    // The name is cut at its first dot and gets ".WAV", so "A.B.C" becomes "A.WAV". The last two
    // cases are the length limit: 40 characters are dropped, 39 are kept.
    struct Case {
        const char* given;
        const char* kept;   // null: dropped
    } cases[] = {{"BEEP12.wav", "BEEP12.WAV"},
                 {"VXV81IFO", "VXV81IFO.WAV"},
                 {"A.B.C", "A.WAV"},
                 {"0123456789012345678901234567890123456789", nullptr},
                 {"012345678901234567890123456789012345678", "012345678901234567890123456789012345678.WAV"}};
    for (const Case& c : cases) {
        people_clear();
        const char* const voices[2] = {c.given, "SECOND.wav"};
        people_say(0, "LINE\tONE\n", voices, 500, 15, 0);
        const CrewMessage* m = people_queues[0].head;
        ASSERT_NE(m, nullptr);
        EXPECT_STREQ(m->text, "LINEONE");
        if (c.kept)
            EXPECT_STREQ(m->voice[0], c.kept);
        else
            EXPECT_EQ(m->voice[0], nullptr) << c.given;
        // The second voice holds its own place even when the first name was dropped.
        EXPECT_STREQ(m->voice[1], "SECOND.WAV");
    }
}

TEST_F(CrewMessages, PlainMessageWithoutTimeIsLoggedUnseenAfterTheVoiceFrames)
{
    people_say(0, "QUIET NOTE", nullptr, 0, 15, 0);
    // 4 voice frames, time ended, state -1, on to -6, retired.
    EXPECT_EQ(frames_until_logged("QUIET NOTE"), 12);
    EXPECT_EQ(people_queues[0].head, nullptr);
    EXPECT_FALSE(drawn("QUIET NOTE"));
}

TEST_F(CrewMessages, TimedMessageShowsForItsDisplayTimeThenGoesToTheLog)
{
    people_say(0, "TIMED NOTE", nullptr, 500, 15, 0);
    // 4 voice frames, 3,750 / 125 timed frames, state -1, on to -6, retired.
    EXPECT_EQ(frames_until_logged("TIMED NOTE"), 4 + 30 + 1 + 5 + 1);
    EXPECT_TRUE(drawn("TIMED NOTE"));
}

TEST_F(CrewMessages, QuestionGoesBehindTheHeadsRunOfItsSpeaker)
{
    // Speakers 0 and below share queue 0, so all six messages land in one list and their order can
    // be compared.
    people_say(-1, "HEAD", nullptr, 500, 15, 0);
    people_say(-2, "SAME 1", nullptr, 500, 15, 0);
    people_say(-2, "SAME 2", nullptr, 500, 15, 0);
    people_say(-3, "OTHER", nullptr, 500, 15, 0);
    // Goes behind SAME 2, the last waiting message of speaker -2, and ahead of OTHER. ASK HEAD? in
    // turn goes right behind HEAD, not in front of it, so the message being shown stays the same.
    people_say(-2, "ASK?", nullptr, 0, 271, 14);
    people_say(-1, "ASK HEAD?", nullptr, 0, 271, 13);
    std::string order;
    for (const CrewMessage* m = people_queues[0].head; m; m = m->next) order += std::string(m->text) + "|";
    EXPECT_EQ(order, "HEAD|ASK HEAD?|SAME 1|SAME 2|ASK?|OTHER|");
    EXPECT_EQ(people_shown_message(), people_queues[0].head);
}

TEST_F(CrewMessages, QuestionIsHeldUntilAnsweredAndBlinks)
{
    people_say(0, "MAINLOOP_QUIT?", nullptr, 0, 271, 18);
    // Four frames bring the state from 4 to 0; the question's number, 18, is posted only by the
    // fifth.
    for (int f = 0; f < 4; ++f) frame();
    EXPECT_EQ(pending_question, 0);
    frame();
    EXPECT_EQ(pending_question, 18);
    // The question has a duration of 0, yet 50 more frames leave it in state 0, where a plain
    // message would have been logged after 12.
    for (int f = 0; f < 50; ++f) frame();
    ASSERT_EQ(people_shown_message()->state, 0);
    blink_bit = 1;
    recorder.drawn.clear();
    frame();
    EXPECT_TRUE(drawn("MAINLOOP_QUIT?"));
    blink_bit = 0;
    recorder.drawn.clear();
    frame();
    EXPECT_FALSE(drawn("MAINLOOP_QUIT?"));
    // The answer ends the message: it is retired into the log.
    pending_question = 0;
    // A negative time lets the held message go on: one frame to state -1, five to -6 and one to
    // retire make the 7 below.
    people_shown_message()->time = -1;
    EXPECT_EQ(frames_until_logged("MAINLOOP_QUIT?"), 7);
}

TEST_F(CrewMessages, OfficersSpeakOnlyOnStationAndGaggedOnesOnlyLog)
{
    // The slot is set to null at once so that nothing reads the deleted member.
    delete papi->crew[3];
    papi->crew[3] = nullptr;
    EXPECT_EQ(people_say(3, "OFF DUTY", nullptr, 500, 15, 0), -1);   // nobody in the slot
    crew(3, 0, CREW_NO_ASSIGNMENT);
    EXPECT_EQ(people_say(3, "NOT ON STATION", nullptr, 500, 15, 0), -1);
    on_station(3);
    papi->career = 1;
    EXPECT_EQ(people_say(3, "OTHER CAREER", nullptr, 500, 15, 0), -1);
    papi->career = 0;
    papi->crew[3]->gag = 1;
    EXPECT_EQ(people_say(3, "GAGGED", nullptr, 500, 15, 0), -1);
    papi->crew[3]->gag = 0;
    // Puts the player in another craft than the command craft; the officer is otherwise able to
    // speak, so the place alone makes the refusal.
    player_object = &craft_slots[1];
    EXPECT_EQ(people_say(3, "OFF THE SHIP", nullptr, 500, 15, 0), -1);
    player_object = &craft_slots[SLOT_COMMAND_CRAFT];
    EXPECT_EQ(people_queues[3].head, nullptr);
    EXPECT_EQ(people_say(3, "REPORTING", nullptr, 500, 15, 0), 3);
    EXPECT_STREQ(people_queues[3].head->text, "REPORTING");
    // Every call is counted, said or not.
    EXPECT_EQ(people_said_count(), 6);
    EXPECT_STREQ(people_last_text(), "REPORTING");
}

TEST_F(CrewMessages, PilotAboardAFighterUsesThatFightersQueue)
{
    // Speaker 13 is pilot 4, but the queue follows the seat: fighter 3 has queue 9 + 2 = 11. A
    // pilot aboard no fighter and a speaker such as 40 fall back to queue 0.
    AssetClass carrier, fighter;
    carrier.fighter_classes = {&fighter, &fighter, &fighter};
    papi->asset_class_cache = &carrier;
    // Pilot 4 (slot 13) in the co-pilot's seat of fighter 3.
    CrewMember* copilot = new TestCrew;
    copilot->assignment = CREW_COPILOT_FC1 + 2;
    copilot->location_id = CREW_AT_FIGHTER_1 + 2;
    replace_crew(papi->crew[PAPI_FIRST_PILOT + 4], copilot);
    EXPECT_EQ(people_say(9 + 4, "WINGMAN", nullptr, 500, 15, 0), 9 + 2);
    EXPECT_EQ(people_say(9 + 5, "GROUNDED", nullptr, 500, 15, 0), 0);
    EXPECT_EQ(people_say(40, "ENGINEER", nullptr, 500, 15, 0), 0);
    // The cache points at a local object, so it must be cleared before the test returns and
    // TearDown runs.
    papi->asset_class_cache = nullptr;
}

TEST_F(CrewMessages, TwoTextLinesLeaveTheThirdMessageWaitingUndrawn)
{
    commlink_lines = 2;
    on_station(1);
    on_station(2);
    people_say(0, "FIRST", nullptr, 500, 15, 0);
    people_say(1, "SECOND", nullptr, 500, 15, 0);
    // The longer duration gives (2000 + 125) * 6 = 12750 ms, so THIRD is still waiting when FIRST
    // retires after 3750 ms.
    people_say(2, "THIRD", nullptr, 2000, 15, 0);
    for (int f = 0; f < 6; ++f) frame();
    EXPECT_EQ(people_queues[0].head->line, 0);
    EXPECT_EQ(people_queues[1].head->line, 1);
    // A line number equal to commlink_lines means waiting: the message has a place in the order
    // but is not drawn.
    EXPECT_EQ(people_queues[2].head->line, 2);
    EXPECT_TRUE(drawn("FIRST"));
    EXPECT_TRUE(drawn("SECOND"));
    EXPECT_FALSE(drawn("THIRD"));
    // Once the first retires its line goes to the waiting one.
    frames_until_logged("FIRST");
    recorder.drawn.clear();
    frame();
    EXPECT_EQ(people_queues[2].head->line, 0);
    EXPECT_TRUE(drawn("THIRD"));
}

TEST_F(CrewMessages, OnlyThePassesFirstCallStepsTheQueues)
{
    people_say(0, "ONCE", nullptr, 500, 15, 0);
    people_frame_begin();
    // An empty box still counts as the first call and takes the step from 4 to 3; the two full
    // draws after it change nothing.
    people_draw_messages(0, 0, 0, 0);
    people_draw_messages(0, 639, 0, 12);
    people_draw_messages(0, 639, 0, 12);
    EXPECT_EQ(people_queues[0].head->state, 3);
}

TEST_F(CrewMessages, OffTheFlightScreenOnlyTheCrewQueuesMove)
{
    on_station(1);
    people_say(0, "COMPUTER", nullptr, 500, 15, 0);
    people_say(1, "OFFICER", nullptr, 0, 15, 0);
    active_screen = 5;
    // The officer's message takes the same 12 frames as on the flight screen, though nothing of it
    // is drawn, while the computer's message in queue 0 keeps state 4.
    EXPECT_EQ(frames_until_logged("OFFICER"), 12);
    EXPECT_EQ(people_queues[0].head->state, 4);
    EXPECT_FALSE(drawn("OFFICER"));
}

TEST_F(CrewMessages, CommsDownShowsMalfunctionWhileMessagesStillExpire)
{
    craft_slots[SLOT_COMMAND_CRAFT].reactor_running = 0;
    people_say(0, "UNHEARD", nullptr, 500, 15, 0);
    frame();
    EXPECT_TRUE(drawn("MALFUNCTION"));
    EXPECT_GT(frames_until_logged("UNHEARD"), 0);
    EXPECT_FALSE(drawn("UNHEARD"));
}

TEST_F(CrewMessages, FullLogDropsItsOldestText)
{
    // Pushes one text more than the log holds, "0" to "15" for 15 places, so "0" falls out and the
    // rest move down by one.
    for (int i = 0; i < PEOPLE_LOG_SIZE + 1; ++i) people_log_push(strdup(std::to_string(i).c_str()));
    EXPECT_STREQ(people_message_log[0], "1");
    EXPECT_STREQ(people_message_log[PEOPLE_LOG_SIZE - 1], "15");
    people_clear();
    EXPECT_EQ(people_message_log[0], nullptr);
}

}  // namespace
