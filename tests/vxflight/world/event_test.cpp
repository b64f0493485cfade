// Timed event queues: order and ties, firing by time on both queues, what each
// type does, events that post themselves again while firing, forgetting an
// object, clearing, and the saved-game record with damaged images.
//
// The services an event calls go through event_hooks, replaced here by
// recorders: the script, craft-AI and sound services are stand-ins so far, and
// recording them also shows what a real wing generator or sound manager would
// be asked to do.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/bytes.h"
#include "player_assets/papi.h"
#include "player_assets/papi_util.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/event.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/region.h"
#include "vxflight/shell/vxmain.h"

namespace {

// One record per hook call, so tests can check order and arguments afterwards. The subject is a
// borrowed pointer used for comparison. value holds the signal key, the arm offset or the sound
// volume, and text holds a region key or a sound name.
struct Call {
    std::string what;
    const void* subject;
    int value;
    std::string text;
};
// All recorders append here in the order of the calls. SetUp empties the list, and a test with
// several stages has to clear it between them or it will count earlier calls again.
std::vector<Call> calls;

// A null region is recorded as "(none)", so a test can tell a wing generated without a region from
// one generated in a named region.
void rec_wing(wing_record* w, region* r) { calls.push_back({"wing", w, 0, r ? r->key : "(none)"}); }
void rec_signal(int key) { calls.push_back({"signal", nullptr, key, ""}); }
void rec_arm(dynamic* d, int offset) { calls.push_back({"arm", d, offset, ""}); }
void rec_weapons(dynamic* d) { calls.push_back({"weapons", d, 0, ""}); }
void rec_bays(dynamic* d) { calls.push_back({"bays", d, 0, ""}); }
void rec_repair(dynamic* d) { calls.push_back({"repair", d, 0, ""}); }
void rec_sound(const char* name, const char* follow_on, dynamic* source, float pan, float volume,
               float loudness)
{
    // The sound events pass no tag, no object, pan 0 and loudness 0.
    EXPECT_EQ(follow_on, nullptr);
    EXPECT_EQ(source, nullptr);
    EXPECT_EQ(pan, 0.0f);
    EXPECT_EQ(loudness, 0.0f);
    calls.push_back({"sound", nullptr, static_cast<int>(volume), name});
}

// Walks the links from the head without changing the queue, so the result is the firing order and
// not the posting order. A null head gives an empty list.
std::vector<int> queue_dues(int queue)
{
    std::vector<int> out;
    for (game_event* e = event_queue_head(queue); e; e = e->next)
        out.push_back(e->due);
    return out;
}

std::vector<int> queue_numbers(int queue)
{
    std::vector<int> out;
    for (game_event* e = event_queue_head(queue); e; e = e->next)
        out.push_back(e->number);
    return out;
}

// Keeps the order of the signals but drops the other calls between them, so a test can check user
// events in a queue that also holds sounds or detections.
std::vector<int> signalled()
{
    std::vector<int> out;
    for (const Call& c : calls)
        if (c.what == "signal")
            out.push_back(c.value);
    return out;
}

// Replaces the globals the event code works on with a small world of three regions, two usable
// wings and three objects, and puts the region table, its count and papi back afterwards.
// GoogleTest builds a new fixture for each test, so a test may change ids or links without undoing
// it.
class Events : public ::testing::Test {
protected:
    region table[3];
    wing_record wings[3];
    std::unique_ptr<dynamic> objects[3];
    region* saved_table = nullptr;
    int saved_count = 0;
    PlayerAssets* saved_papi = nullptr;

    void SetUp() override
    {
        calls.clear();
        event_hooks = EventHooks{rec_wing, rec_signal, rec_arm, rec_weapons,
                                 rec_bays, rec_repair, rec_sound};
        // The old values are taken before the first overwrite below, since TearDown has no other
        // source for them.
        saved_table = region_table;
        saved_count = region_count;
        saved_papi = papi;
        papi = nullptr;
        const char* keys[3] = {"SOLZ", "VEGAZ", "RIGELZ"};
        for (int i = 0; i < 3; ++i) {
            region_clear(&table[i]);
            table[i].index = static_cast<int16_t>(i);
            table[i].key = keys[i];
        }
        region_table = table;
        region_count = 3;
        // Two wings in VEGAZ.
        table[1].wings = wings;
        // The array has three wings but the region admits to two, so index 2 is out of bounds for
        // a loaded record even though memory exists there. DamagedRecordsAreRejected depends on
        // this.
        table[1].wing_count = 2;
        wings[0].region_index = 1;
        wings[1].region_index = 1;
        // Objects 501 and 502 in RIGELZ (502 by its fixed id), 503 nowhere.
        const uint16_t ids[3] = {501, 0, 503};
        for (int i = 0; i < 3; ++i) {
            objects[i] = std::make_unique<dynamic>();
            objects[i]->flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
            objects[i]->script_id = ids[i];
        }
        // This object has script id 0, so a saved event can find it again through the fixed id
        // alone. The list of RIGELZ runs from object 0 to object 1, while object 2 is in no list
        // and has no region.
        objects[1]->fixed_id = 502;
        objects[0]->next = objects[1].get();
        objects[0]->region_ptr = &table[2];
        objects[1]->region_ptr = &table[2];
        table[2].objects = objects[0].get();
        event_clock_ms = 0;
        game_minute = 0;
        player_object = nullptr;
    }
    void TearDown() override
    {
        // Queued events point at the objects and wings of this fixture, so both queues are emptied
        // while these still exist. An event left behind would carry a dangling subject into the
        // next test.
        event_queue_clear(EVENT_QUEUE_MINUTE);
        event_queue_clear(EVENT_QUEUE_MS);
        event_hooks = event_default_hooks();
        table[2].objects = nullptr;
        objects[0]->next = nullptr;
        region_table = saved_table;
        region_count = saved_count;
        papi = saved_papi;
        event_clock_ms = 0;
        game_minute = 0;
        player_object = nullptr;
    }
    dynamic* obj(int i) { return objects[i].get(); }
};

// --- order and firing by time ------------------------------------------------------

TEST_F(Events, EqualDueTimesFireInReverseOrderOfPosting)
{
    for (int q : {int(EVENT_QUEUE_MINUTE), int(EVENT_QUEUE_MS)}) {
        calls.clear();
        // A new event goes before the first one due at the same time or later. Number 3 lands
        // before 1, and 5 before 3, while 4 goes to the end, which gives 2, 5, 3, 1, 4. Firing at
        // 5 then takes events from the head and stops at the one due at 7.
        event_post(EVENT_ONE_OFF, nullptr, 5, q, 0, 1, 0);
        event_post(EVENT_ONE_OFF, nullptr, 3, q, 0, 2, 0);
        event_post(EVENT_ONE_OFF, nullptr, 5, q, 0, 3, 0);
        event_post(EVENT_ONE_OFF, nullptr, 7, q, 0, 4, 0);
        event_post(EVENT_ONE_OFF, nullptr, 5, q, 0, 5, 0);
        EXPECT_EQ(queue_dues(q), (std::vector<int>{3, 5, 5, 5, 7}));
        EXPECT_EQ(queue_numbers(q), (std::vector<int>{2, 5, 3, 1, 4}));
        event_fire_due(q, 5);
        EXPECT_EQ(signalled(), (std::vector<int>{2, 5, 3, 1}));
        EXPECT_EQ(queue_numbers(q), (std::vector<int>{4}));
        event_queue_clear(q);
    }
}

TEST_F(Events, AnEventFiresOnceNowReachesItsDueTime)
{
    struct Case {
        int queue;
        int32_t due;
        int32_t now;
        bool fires;
    };
    // The last two rows hold the unsigned rule. As a signed number 0x80000010 is negative, so a
    // signed comparison would fire it at 0x7FFFFFFF. Compared unsigned it is the larger of the two
    // and has to wait.
    const Case cases[] = {
        {EVENT_QUEUE_MINUTE, 100, 99, false},
        {EVENT_QUEUE_MINUTE, 100, 100, true},
        {EVENT_QUEUE_MINUTE, 100, 101, true},
        {EVENT_QUEUE_MS, 2500, 2499, false},
        {EVENT_QUEUE_MS, 2500, 2500, true},
        {EVENT_QUEUE_MS, 0, 0, true},
        // Due times compare unsigned: a clock past 2^31 still fires.
        {EVENT_QUEUE_MS, int32_t(0x80000010u), int32_t(0x80000010u), true},
        {EVENT_QUEUE_MS, int32_t(0x80000010u), 0x7FFFFFFF, false},
    };
    for (const Case& c : cases) {
        calls.clear();
        event_post(EVENT_ONE_OFF, nullptr, c.due, c.queue, 0, 9, 0);
        event_fire_due(c.queue, c.now);
        EXPECT_EQ(signalled().size(), c.fires ? 1u : 0u) << c.due << " at " << c.now;
        EXPECT_EQ(event_queue_head(c.queue) == nullptr, c.fires) << c.due << " at " << c.now;
        // A second call at the same time must not fire the event again. This is why the count of
        // signals may be at most 1 afterwards, whether or not the case fires.
        event_fire_due(c.queue, c.now);
        EXPECT_LE(signalled().size(), 1u);
        event_queue_clear(c.queue);
    }
}

TEST_F(Events, TheQueuesFireApart)
{
    event_post(EVENT_ONE_OFF, nullptr, 10, EVENT_QUEUE_MINUTE, 0, 1, 0);
    event_post(EVENT_ONE_OFF, nullptr, 10, EVENT_QUEUE_MS, 0, 2, 0);
    event_fire_due(EVENT_QUEUE_MS, 10);
    EXPECT_EQ(signalled(), (std::vector<int>{2}));
    event_fire_due(EVENT_QUEUE_MINUTE, 10);
    EXPECT_EQ(signalled(), (std::vector<int>{2, 1}));
    // Unknown queue ids are ignored.
    EXPECT_EQ(event_post(EVENT_ONE_OFF, nullptr, 1, 2, 0, 1, 0), nullptr);
    // Firing an unknown queue must do nothing. Posting to one returns null, so a caller that uses
    // the returned event has to check it first.
    event_fire_due(-1, 100);
    EXPECT_EQ(event_queue_head(2), nullptr);
}

// --- what each type does -------------------------------------------------------------

TEST_F(Events, AgGeneratesTheWingInTheRegionOfTheControlledObject)
{
    // Both wings are due at 4, and the one posted last fires first, so wings[0] is expected before
    // wings[1]. The first call leaves out the queue, and the test finds both events on the minute
    // queue, which is therefore the default.
    event_post_wing(&wings[1], 4);
    event_post_wing(&wings[0], 4, EVENT_QUEUE_MINUTE);
    game_event* e = event_queue_head(EVENT_QUEUE_MINUTE);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type, EVENT_AG);
    EXPECT_EQ(e->parameter, 0);
    EXPECT_EQ(e->number, 0);
    // Both wings belong to region 1, VEGAZ, but the controlled object is in region 2. The expected
    // RIGELZ thus shows that the region comes from player_object at the moment of firing and not
    // from the wing.
    player_object = obj(0);
    event_fire_due(EVENT_QUEUE_MINUTE, 4);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].subject, &wings[0]);
    EXPECT_EQ(calls[0].text, "RIGELZ");
    EXPECT_EQ(calls[1].subject, &wings[1]);

    calls.clear();
    // Without a controlled object the wing is still handed to the generator, with a null region,
    // so a hook has to be able to cope with null.
    player_object = nullptr;
    event_post_wing(&wings[0], 5);
    event_fire_due(EVENT_QUEUE_MINUTE, 5);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "(none)");
}

TEST_F(Events, ResupplyActsByItsFlagsInOrder)
{
    // The flags are single bits: 0x29 is 0x01 + 0x08 + 0x20 and calls weapons, bays and repair in
    // that order. 0x16 is 0x02 + 0x04 + 0x10 and calls none of them.
    struct Case {
        int32_t flags;
        std::vector<std::string> expect;
    };
    const Case cases[] = {
        {0x29, {"weapons", "bays", "repair"}},
        {0x01, {"weapons"}},
        {0x08, {"bays"}},
        {0x20, {"repair"}},
        {0x16, {}},
    };
    for (const Case& c : cases) {
        calls.clear();
        // The parameter argument is ignored: the flags argument is the parameter.
        game_event* e = event_post(EVENT_RESUPPLY, obj(0), 5, EVENT_QUEUE_MINUTE, 0x7F, 0, c.flags);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->parameter, c.flags);
        event_fire_due(EVENT_QUEUE_MINUTE, 5);
        std::vector<std::string> got;
        for (const Call& k : calls) {
            got.push_back(k.what);
            EXPECT_EQ(k.subject, obj(0));
        }
        EXPECT_EQ(got, c.expect) << c.flags;
    }
    // Without a subject nothing happens.
    calls.clear();
    // The flags ask for all three services, so the missing calls can only be due to the null
    // subject.
    event_post(EVENT_RESUPPLY, nullptr, 5, EVENT_QUEUE_MINUTE, 0, 0, 0x29);
    event_fire_due(EVENT_QUEUE_MINUTE, 5);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Events, OneOffCyclicAndDetection)
{
    game_minute = 50;   // the game clock without a player asset object
    // All events here are due at minute 50, so they fire from the last posted to the first. That
    // puts the detection before the signals, and signal 3 before signal 7.
    event_post(EVENT_CYCLIC, nullptr, 50, EVENT_QUEUE_MINUTE, 15, 7, 0);
    event_post(EVENT_ONE_OFF, nullptr, 50, EVENT_QUEUE_MINUTE, 0, 3, 0);
    event_post(EVENT_RST_DETECT, obj(1), 50, EVENT_QUEUE_MINUTE, 44, 0, 0);
    event_post(EVENT_RST_DETECT, nullptr, 50, EVENT_QUEUE_MINUTE, 45, 0, 0);
    for (int32_t type : {int32_t(EVENT_REGION_UPDATE), int32_t(EVENT_REACH), int32_t(12)})
        event_post(type, obj(0), 50, EVENT_QUEUE_MINUTE, 0, 0, 0);
    event_fire_due(EVENT_QUEUE_MINUTE, 50);
    // Three calls come from seven events: one detection and two signals. The detection without a
    // subject and the types Region Update, Reach and 12 fire without calling a hook, and they
    // leave the queue all the same.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].what, "arm");
    EXPECT_EQ(calls[0].subject, obj(1));
    EXPECT_EQ(calls[0].value, 44);
    EXPECT_EQ(signalled(), (std::vector<int>{3, 7}));
    // The Cyclic event is queued again at the game minute + its interval.
    game_event* e = event_queue_head(EVENT_QUEUE_MINUTE);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->next, nullptr);
    EXPECT_EQ(e->type, EVENT_CYCLIC);
    // 50 + 15 = 65. The interval and the number travel with the event, so it can go on repeating.
    EXPECT_EQ(e->due, 65);
    EXPECT_EQ(e->parameter, 15);
    EXPECT_EQ(e->number, 7);
    EXPECT_TRUE(event_user_queued(EVENT_QUEUE_MINUTE, 7));
    EXPECT_FALSE(event_user_queued(EVENT_QUEUE_MINUTE, 3));
    EXPECT_FALSE(event_user_queued(EVENT_QUEUE_MS, 7));

    // With the player asset object its clock counts.
    PlayerAssets p;
    // game_minute is still 50, so the new due time shows which clock was read: 1000 + 15 = 1015
    // with the asset object, against 65 without it.
    p.game_minutes = 1000;
    papi = &p;
    event_fire_due(EVENT_QUEUE_MINUTE, 65);
    // papi points at a local variable, so it is taken back before the ASSERT below, which leaves
    // the function when it fails.
    papi = nullptr;
    ASSERT_NE(event_queue_head(EVENT_QUEUE_MINUTE), nullptr);
    EXPECT_EQ(event_queue_head(EVENT_QUEUE_MINUTE)->due, 1015);
}

TEST_F(Events, SoundEventsPlayTheirCountOrUntilStopped)
{
    // Three plays: heard three times, 200 ms apart, then the event ends.
    EXPECT_FALSE(event_post_sound("alarm.wav", 100, EVENT_QUEUE_MS, 3, 200, 80, 0));
    // The event clock is moved along with the firing time because a repeat is queued at the event
    // clock plus the interval. The plays fall at 100, 300 and 500, and the loop runs on to 1500 to
    // show that no fourth one follows.
    for (int32_t t = 100; t <= 1500; t += 100) {
        event_clock_ms = t;
        event_fire_due(EVENT_QUEUE_MS, t);
    }
    ASSERT_EQ(calls.size(), 3u);
    for (const Call& c : calls) {
        EXPECT_EQ(c.text, "alarm.wav");
        EXPECT_EQ(c.value, 80);
    }
    EXPECT_EQ(event_queue_head(EVENT_QUEUE_MS), nullptr);

    // No count: repeats every interval until the sounds are stopped.
    calls.clear();
    event_clock_ms = 0;
    event_post_sound("hum.wav", 0, EVENT_QUEUE_MS, 0, 500, 40, 0);
    // The times 0 to 4500 in steps of 500 make ten plays, and the repeat after the last is due at
    // 5000.
    for (int32_t t = 0; t <= 4500; t += 500) {
        event_clock_ms = t;
        event_fire_due(EVENT_QUEUE_MS, t);
    }
    EXPECT_EQ(calls.size(), 10u);
    ASSERT_NE(event_queue_head(EVENT_QUEUE_MS), nullptr);
    EXPECT_EQ(event_queue_head(EVENT_QUEUE_MS)->due, 5000);
    // Stopping does not take the event off the queue. It sets plays to -1, and the next firing
    // drops the event without a sound, so code that walks the queue can still meet a stopped
    // sound.
    event_stop_sounds(EVENT_QUEUE_MS);
    EXPECT_EQ(event_queue_head(EVENT_QUEUE_MS)->plays, -1);
    event_clock_ms = 5000;
    event_fire_due(EVENT_QUEUE_MS, 5000);
    EXPECT_EQ(calls.size(), 10u);
    EXPECT_EQ(event_queue_head(EVENT_QUEUE_MS), nullptr);

    // A sound event on the minute queue is repeated on the millisecond queue.
    calls.clear();
    // The repeat is timed by the millisecond clock: 70 + 30 = 100. One of the two plays is used
    // up, which leaves 1 for the event on the other queue.
    event_clock_ms = 70;
    event_post_sound("bell.wav", 2, EVENT_QUEUE_MINUTE, 2, 30, 10, 0);
    event_fire_due(EVENT_QUEUE_MINUTE, 2);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(event_queue_head(EVENT_QUEUE_MINUTE), nullptr);
    ASSERT_NE(event_queue_head(EVENT_QUEUE_MS), nullptr);
    EXPECT_EQ(event_queue_head(EVENT_QUEUE_MS)->due, 100);
    EXPECT_EQ(event_queue_head(EVENT_QUEUE_MS)->plays, 1);
}

TEST_F(Events, AKeyedSoundReplacesTheQueuedOneAndKeepsItsDueTime)
{
    event_post_sound("first.wav", 900, EVENT_QUEUE_MS, 5, 100, 60, 0);
    event_post_sound("other.wav", 950, EVENT_QUEUE_MS, 1, 100, 61, 0);
    // The key is matched against the number, which holds the volume.
    EXPECT_TRUE(event_post_sound("second.wav", 20, EVENT_QUEUE_MS, 2, 300, 75, 60));
    // Key 60 finds first.wav through its volume of 60. The queued event takes the new name,
    // interval, plays and volume, but stays due at 900 although the post asked for 20. A return
    // value of true means that a queued event was changed and none was added.
    game_event* e = event_queue_head(EVENT_QUEUE_MS);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(static_cast<const char*>(e->subject), "second.wav");
    EXPECT_EQ(e->due, 900);
    EXPECT_EQ(e->parameter, 300);
    EXPECT_EQ(e->plays, 2);
    EXPECT_EQ(e->number, 75);
    // Still two events, so the replacement took the place of first.wav, and other.wav, with number
    // 61, was left alone.
    EXPECT_EQ(queue_dues(EVENT_QUEUE_MS).size(), 2u);
    // No match, or key 0: a new event.
    EXPECT_FALSE(event_post_sound("third.wav", 20, EVENT_QUEUE_MS, 2, 300, 75, 99));
    EXPECT_FALSE(event_post_sound("fourth.wav", 30, EVENT_QUEUE_MS, 2, 300, 75, 0));
    EXPECT_EQ(queue_dues(EVENT_QUEUE_MS), (std::vector<int>{20, 30, 900, 950}));
}

// --- events posting themselves again while firing --------------------------------

TEST_F(Events, AnEventDueAgainAtOnceFiresOncePerCall)
{
    // The clock equals the due time and the interval is 0, so the cyclic event is due again at
    // minute 8 the moment it has fired. If a call also fired what was posted during it, this would
    // never end.
    game_minute = 8;
    event_post(EVENT_CYCLIC, nullptr, 8, EVENT_QUEUE_MINUTE, 0, 4, 0);
    event_post(EVENT_ONE_OFF, nullptr, 8, EVENT_QUEUE_MINUTE, 0, 5, 0);
    event_post_sound("tick.wav", 0, EVENT_QUEUE_MS, 0, 0, 30, 0);
    event_post(EVENT_ONE_OFF, nullptr, 0, EVENT_QUEUE_MS, 0, 6, 0);
    // The first pass signals 5 and 4 from the minute queue and 6 from the millisecond queue. Each
    // later pass adds one more 4, which gives 5, 4, 6, 4, 4, while the sound plays once per pass.
    for (int pass = 1; pass <= 3; ++pass) {
        event_fire_due(EVENT_QUEUE_MINUTE, 8);
        event_fire_due(EVENT_QUEUE_MS, 0);
    }
    // The one-off events fire with the first call; the repeating ones once per call.
    EXPECT_EQ(signalled(), (std::vector<int>{5, 4, 6, 4, 4}));
    int sounds = 0;
    for (const Call& c : calls)
        sounds += c.what == "sound";
    EXPECT_EQ(sounds, 3);
    EXPECT_EQ(queue_dues(EVENT_QUEUE_MINUTE), (std::vector<int>{8}));
    EXPECT_EQ(queue_dues(EVENT_QUEUE_MS), (std::vector<int>{0}));
}

TEST_F(Events, AnEventPostedWhileFiringForLaterWaitsItsTurn)
{
    // A cyclic event due again within the same call's time still waits.
    game_minute = 10;
    // The repeat is due at 10 + 2 = 12, counted from the game clock and not from the 20 passed
    // below. Both it and the one-off at 12 are due by then, but just the one-off fires, because it
    // was queued before the call began.
    event_post(EVENT_CYCLIC, nullptr, 10, EVENT_QUEUE_MINUTE, 2, 1, 0);
    event_post(EVENT_ONE_OFF, nullptr, 12, EVENT_QUEUE_MINUTE, 0, 2, 0);
    event_fire_due(EVENT_QUEUE_MINUTE, 20);
    EXPECT_EQ(signalled(), (std::vector<int>{1, 2}));
    EXPECT_EQ(queue_dues(EVENT_QUEUE_MINUTE), (std::vector<int>{12}));
}

// --- forgetting and clearing -----------------------------------------------------------

TEST_F(Events, ForgettingAnObjectDropsOnlyItsEvents)
{
    event_post(EVENT_RESUPPLY, obj(0), 1, EVENT_QUEUE_MINUTE, 0, 0, 1);
    event_post(EVENT_RST_DETECT, obj(1), 2, EVENT_QUEUE_MINUTE, 0, 0, 0);
    event_post(EVENT_RST_DETECT, obj(0), 3, EVENT_QUEUE_MINUTE, 0, 0, 0);
    event_post(EVENT_ONE_OFF, nullptr, 4, EVENT_QUEUE_MINUTE, 0, 1, 0);
    event_post(EVENT_RESUPPLY, obj(0), 5, EVENT_QUEUE_MINUTE, 0, 0, 1);
    event_post(EVENT_RESUPPLY, obj(0), 5, EVENT_QUEUE_MS, 0, 0, 1);
    // Forgetting works on one queue at a time: the event of the same object on the millisecond
    // queue stays. Code that destroys an object has to call this for both queues.
    event_forget_object(EVENT_QUEUE_MINUTE, obj(0));
    EXPECT_EQ(queue_dues(EVENT_QUEUE_MINUTE), (std::vector<int>{2, 4}));
    EXPECT_EQ(queue_dues(EVENT_QUEUE_MS), (std::vector<int>{5}));
    // The one-off event left in the queue has a null subject. Forgetting null must not be taken as
    // a match for it, or such events would vanish.
    event_forget_object(EVENT_QUEUE_MINUTE, nullptr);
    EXPECT_EQ(queue_dues(EVENT_QUEUE_MINUTE), (std::vector<int>{2, 4}));
    event_forget_object(EVENT_QUEUE_MINUTE, obj(1));
    EXPECT_EQ(queue_dues(EVENT_QUEUE_MINUTE), (std::vector<int>{4}));
}

TEST_F(Events, ClearingFreesEveryEventAndName)
{
    for (int i = 0; i < 5; ++i) {
        // The two types differ in what they hold: a sound event has a name as its subject, a
        // cyclic one has none. Clearing a mixed queue therefore runs both ways of freeing an
        // event.
        event_post_sound("loop.wav", i, EVENT_QUEUE_MS, 0, 100, 10, 0);
        event_post(EVENT_CYCLIC, nullptr, i, EVENT_QUEUE_MS, 1, 2, 0);
    }
    event_queue_clear(EVENT_QUEUE_MS);
    EXPECT_EQ(event_queue_head(EVENT_QUEUE_MS), nullptr);
    event_queue_clear(EVENT_QUEUE_MS);   // an empty queue
    event_queue_clear(7);                // an unknown one
    // The sanitizer's leak check at exit holds the frees.
}

// --- the saved-game record ----------------------------------------------------------------

std::vector<uint8_t> save(int queue)
{
    ByteWriter w;
    event_save(w, queue);
    return w.bytes();
}

// A good load must also use up the image to its last byte, since a second queue may follow in the
// same stream. The caller's error text is filled if one is given, otherwise a local string takes
// it.
bool load(const std::vector<uint8_t>& image, int queue, std::string* error = nullptr)
{
    ByteReader r(image.data(), image.size());
    std::string e;
    const bool ok = event_load(r, queue, error ? error : &e);
    if (ok) {
        EXPECT_TRUE(r.at_end());
    }
    return ok;
}

// Events due at a few times, posted in turn between firings and forgets,
// keep the places of the rule: before the first event due at the same time
// or later. The queue is checked against that rule kept in a plain list.
TEST_F(Events, PostsOfAFewDueTimesKeepTheirPlacesBetweenFiringsAndForgets)
{
    // What the list needs to mirror a queued event: the due time for its place, the number to
    // recognise it, and the subject so that a forget can be repeated on the list.
    struct Entry {
        int32_t due;
        int16_t number;
        const void* subject;
    };
    std::vector<Entry> model;
    // Posts to the queue and enters the same event in the list by the rule, so both change
    // together. Other changes to the queue have to be repeated on the list by hand, as the loop
    // below does.
    auto post = [&](int32_t due, int16_t number, dynamic* subject) {
        event_post(EVENT_ONE_OFF, subject, due, EVENT_QUEUE_MINUTE, 0, number, 0);
        size_t at = 0;
        while (at < model.size() && model[at].due < due) ++at;
        model.insert(model.begin() + long(at), Entry{due, number, subject});
    };
    auto same = [&]() {
        std::vector<int> want;
        for (const Entry& e : model) want.push_back(e.number);
        return queue_numbers(EVENT_QUEUE_MINUTE) == want;
    };
    // The times repeat on purpose, to produce many ties. Places are found by signed comparison, so
    // -5 goes to the front, but firing compares unsigned, where -5 is 4294967291. At the head it
    // therefore holds back the events behind it until it is forgotten or now is -5 itself.
    const int32_t dues[] = {40, 10, 20, 10, 30, 20, -5, 10, 40, 20};
    // The fixed seed gives the same sequence of steps in each run, so a step number from a failure
    // message can be reached again.
    uint32_t seed = 7;
    int16_t number = 1;
    for (int step = 0; step < 400; ++step) {
        seed = seed * 1103515245u + 12345u;
        // Of the 23 values, 21 fires and 22 forgets, while the rest post an event. Posts thus
        // outnumber removals and the queue grows long. The higher bits are used because the low
        // bits of such a generator repeat after short periods.
        const uint32_t pick = (seed >> 16) % 23;
        if (pick == 21) {
            // Fires from the head while the head is due (unsigned) by now.
            const int32_t now = dues[(seed >> 8) % 10];
            event_fire_due(EVENT_QUEUE_MINUTE, now);
            while (!model.empty() && uint32_t(model.front().due) <= uint32_t(now)) model.erase(model.begin());
        } else if (pick == 22) {
            event_forget_object(EVENT_QUEUE_MINUTE, obj(1));
            std::erase_if(model, [&](const Entry& e) { return e.subject == obj(1); });
        } else {
            // A pick divisible by 4 gives the event a subject, so the forget step has something to
            // remove between events that must stay.
            post(dues[pick % 10], number++, pick % 4 == 0 ? obj(1) : nullptr);
        }
        ASSERT_TRUE(same()) << "step " << step;
    }
    // Guards the test itself: a queue that had stayed nearly empty would say little about places.
    EXPECT_GT(model.size(), 30u);
    // Loaded events go before what is queued, whatever their times.
    const std::vector<uint8_t> image = save(EVENT_QUEUE_MINUTE);
    // The queue is not cleared first, so it now holds the loaded events followed by the original
    // ones and is no longer sorted as a whole.
    ASSERT_TRUE(load(image, EVENT_QUEUE_MINUTE));
    std::vector<Entry> loaded = model;
    for (Entry& e : loaded) e.subject = nullptr;   // a one-off event keeps only its number
    model.insert(model.begin(), loaded.begin(), loaded.end());
    // Posts after the load still go before the first event, counted from the head, that is due at
    // the same time or later. The list finds places by the same scan, so it stays right even for
    // an unsorted queue; a search that assumes sorted times would not.
    for (int32_t due : {15, 40, -5, 35}) post(due, number++, nullptr);
    EXPECT_TRUE(same());
}

// A keyed sound post finds a queued sound of its number whichever way that
// sound came into its queue, and none once it has left or been renumbered.
TEST_F(Events, AKeyedSoundFindsOnlyTheSoundsStillQueued)
{
    // Posts one sound and returns whether a queued one was replaced. The volume becomes the number
    // that later keys are matched against, so each call below also sets up the next.
    auto keyed = [](int queue, int16_t volume, int16_t key) {
        return event_post_sound("k.wav", 50, queue, 1, 10, volume, key);
    };
    // Finds the first sound with the number and skips other types, so the one-off event numbered
    // 66 is never taken for a sound.
    auto numbered = [](int queue, int16_t number) -> game_event* {
        for (game_event* e = event_queue_head(queue); e; e = e->next)
            if (e->type == EVENT_SET_SOUND && e->number == number) return e;
        return nullptr;
    };
    event_clock_ms = 0;
    event_post_sound("m.wav", 5, EVENT_QUEUE_MINUTE, 0, 10, 61, 0);
    // No sound numbered 61 is on this queue, so a new one with number 62 is added. The next call
    // turns it into 63, and the one after that finds no 62 and adds 64.
    EXPECT_FALSE(keyed(EVENT_QUEUE_MS, 62, 61)) << "61 is queued on the other queue only";
    EXPECT_TRUE(keyed(EVENT_QUEUE_MS, 63, 62)) << "the sound queued just before";
    EXPECT_FALSE(keyed(EVENT_QUEUE_MS, 64, 62)) << "renumbered 63 by the post before";
    EXPECT_TRUE(keyed(EVENT_QUEUE_MS, 63, 63));
    // An event of another type with the number is not a sound.
    event_post(EVENT_ONE_OFF, nullptr, 70, EVENT_QUEUE_MS, 0, 66, 0);
    EXPECT_FALSE(keyed(EVENT_QUEUE_MS, 67, 66));

    // Forgotten (a sound's subject is its name).
    ASSERT_NE(numbered(EVENT_QUEUE_MS, 64), nullptr);
    // A forget matches by the subject's address, so the name pointer held by the event itself has
    // to be passed. Another string with the same text would not do.
    event_forget_object(EVENT_QUEUE_MS, numbered(EVENT_QUEUE_MS, 64)->subject);
    EXPECT_FALSE(keyed(EVENT_QUEUE_MS, 68, 64));

    // Fired: each played once and left; their numbers are free again.
    event_fire_due(EVENT_QUEUE_MS, 60);
    EXPECT_EQ(queue_numbers(EVENT_QUEUE_MS), (std::vector<int>{66}));
    // The failed lookups add new sounds. Their numbers are moved up by 100, for example from 63 to
    // 163, so that none of them answers to a key still to be tried.
    for (int16_t k : {63, 67, 68}) EXPECT_FALSE(keyed(EVENT_QUEUE_MS, int16_t(k + 100), k)) << k;
    // A sound firing with repeats left posts itself again, and is found.
    event_post_sound("r.wav", 60, EVENT_QUEUE_MS, 3, 10, 90, 0);
    // The sound has two plays left and is queued again at 0 + 10 under number 90, which the keyed
    // post below must find and renumber to 91.
    event_fire_due(EVENT_QUEUE_MS, 60);
    EXPECT_TRUE(keyed(EVENT_QUEUE_MS, 91, 90));

    // Saved, cleared, loaded.
    const std::vector<uint8_t> image = save(EVENT_QUEUE_MS);
    event_queue_clear(EVENT_QUEUE_MS);
    EXPECT_FALSE(keyed(EVENT_QUEUE_MS, 92, 91)) << "cleared";
    // The failed lookup has just added a sound numbered 92. It is cleared as well, so that the
    // match after the load can come from the image alone.
    event_queue_clear(EVENT_QUEUE_MS);
    ASSERT_TRUE(load(image, EVENT_QUEUE_MS));
    EXPECT_TRUE(keyed(EVENT_QUEUE_MS, 93, 91)) << "loaded";
    EXPECT_NE(numbered(EVENT_QUEUE_MS, 93), nullptr);
    // The sound put on the minute queue at the start is still there under 61, untouched by the
    // firing, clearing and loading of the other queue.
    EXPECT_TRUE(keyed(EVENT_QUEUE_MINUTE, 60, 61));
}

TEST_F(Events, TheRecordFollowsItsByteLayout)
{
    event_clock_ms = 1000;
    // Due times on the millisecond queue are written relative to the event clock. With the clock
    // at 1000, the times 40, 1600 and 1700 become -960, 600 and 700, so an overdue event is saved
    // as a negative time.
    event_post_wing(&wings[1], 40, EVENT_QUEUE_MS);
    event_post_sound("ab.wav", 1600, EVENT_QUEUE_MS, 0, 250, 90, 0);
    event_post(EVENT_RESUPPLY, obj(1), 1700, EVENT_QUEUE_MS, 0, 0, 0x21);
    const std::vector<uint8_t> image = save(EVENT_QUEUE_MS);
    ByteWriter x;
    x.write<int32_t>(3);
    x.write<int32_t>(EVENT_AG);
    x.write<int32_t>(40 - 1000);          // relative to the event clock
    x.write<int16_t>(1);                  // region of the wing
    x.write<int32_t>(1);                  // its index in the region's wing table
    x.write<int32_t>(EVENT_SET_SOUND);
    x.write<int32_t>(600);
    x.write<int32_t>(7);                  // the name with its zero
    x.write_bytes("ab.wav", 7);
    x.write<int32_t>(250);
    x.write<int16_t>(90);
    // The region index comes from the object's region pointer, and the id is 502 because this
    // object has a fixed id and script id 0. A loader needs both, as it looks for the object
    // within that region.
    x.write<int32_t>(EVENT_RESUPPLY);
    x.write<int32_t>(700);
    x.write<int16_t>(2);                  // region of the object
    x.write<int16_t>(502);                // its id
    x.write<int32_t>(0x21);
    EXPECT_EQ(image, x.bytes());

    event_post(EVENT_ONE_OFF, nullptr, 30, EVENT_QUEUE_MINUTE, 0, 11, 0);
    event_post(EVENT_CYCLIC, nullptr, 31, EVENT_QUEUE_MINUTE, 60, 12, 0);
    // This type writes no fields beyond its type and due time, so its record is 8 bytes long, the
    // shortest in this layout.
    event_post(EVENT_REACH, nullptr, 32, EVENT_QUEUE_MINUTE, 0, 0, 0);
    x = ByteWriter();
    x.write<int32_t>(3);
    x.write<int32_t>(EVENT_ONE_OFF);
    x.write<int32_t>(30);                 // minute due times stand as they are
    x.write<int16_t>(11);
    x.write<int32_t>(EVENT_CYCLIC);
    x.write<int32_t>(31);
    x.write<int32_t>(60);
    x.write<int16_t>(12);
    x.write<int32_t>(EVENT_REACH);
    x.write<int32_t>(32);
    EXPECT_EQ(save(EVENT_QUEUE_MINUTE), x.bytes());
}

TEST_F(Events, EventsWhoseSubjectCannotBeFoundAgainAreLeftOut)
{
    // An RST detect event without a subject: a count of 0.
    event_post(EVENT_RST_DETECT, nullptr, 5, EVENT_QUEUE_MINUTE, 3, 0, 0);
    // The event is still queued but not counted. The count has to match the records written,
    // because the loader reads exactly that many.
    EXPECT_EQ(save(EVENT_QUEUE_MINUTE), (std::vector<uint8_t>{0, 0, 0, 0}));
    // Nor a Resupply without one, an object outside any region, or a wing
    // outside its region's table.
    wing_record stray;
    // The region index is valid, yet this wing is a local variable and not an element of the
    // region's wing table, so it has no index that could be written.
    stray.region_index = 1;
    event_post(EVENT_RESUPPLY, nullptr, 6, EVENT_QUEUE_MINUTE, 0, 0, 1);
    event_post(EVENT_RESUPPLY, obj(2), 6, EVENT_QUEUE_MINUTE, 0, 0, 1);
    event_post_wing(&stray, 7);
    event_post(EVENT_ONE_OFF, nullptr, 8, EVENT_QUEUE_MINUTE, 0, 1, 0);
    const std::vector<uint8_t> image = save(EVENT_QUEUE_MINUTE);
    event_queue_clear(EVENT_QUEUE_MINUTE);
    ASSERT_TRUE(load(image, EVENT_QUEUE_MINUTE));
    EXPECT_EQ(queue_dues(EVENT_QUEUE_MINUTE), (std::vector<int>{8}));
}

TEST_F(Events, BothQueuesSurviveASaveAndALoad)
{
    event_clock_ms = 5000;
    event_post(EVENT_REGION_UPDATE, nullptr, 1, EVENT_QUEUE_MINUTE, 0, 0, 0);
    event_post_wing(&wings[0], 2);
    event_post(EVENT_ONE_OFF, nullptr, 3, EVENT_QUEUE_MINUTE, 0, 77, 0);
    event_post(EVENT_RESUPPLY, obj(0), 4, EVENT_QUEUE_MINUTE, 0, 0, 0x29);
    event_post(EVENT_CYCLIC, nullptr, 5, EVENT_QUEUE_MINUTE, 30, 78, 0);
    event_post(EVENT_RST_DETECT, obj(1), 6, EVENT_QUEUE_MINUTE, 120, 0, 0);
    event_post_sound("wind.wav", 7, EVENT_QUEUE_MINUTE, 4, 900, 50, 0);
    event_post_sound("rain.wav", 5400, EVENT_QUEUE_MS, 0, 700, 33, 0);
    event_post(EVENT_ONE_OFF, nullptr, 6000, EVENT_QUEUE_MS, 0, 79, 0);
    // The two records follow each other in one stream without a mark to tell them apart, so they
    // have to be loaded in the order they were saved.
    ByteWriter w;
    event_save(w, EVENT_QUEUE_MINUTE);
    event_save(w, EVENT_QUEUE_MS);
    event_queue_clear(EVENT_QUEUE_MINUTE);
    event_queue_clear(EVENT_QUEUE_MS);

    // A restart sets the event clock to 0 before the saved game loads.
    event_clock_ms = 0;
    ByteReader r(w.bytes().data(), w.size());
    std::string error;
    ASSERT_TRUE(event_load(r, EVENT_QUEUE_MINUTE, &error)) << error;
    ASSERT_TRUE(event_load(r, EVENT_QUEUE_MS, &error)) << error;
    EXPECT_TRUE(r.at_end());

    EXPECT_EQ(queue_dues(EVENT_QUEUE_MINUTE), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    game_event* e = event_queue_head(EVENT_QUEUE_MINUTE);
    EXPECT_EQ(e->type, EVENT_REGION_UPDATE);
    e = e->next;
    EXPECT_EQ(e->type, EVENT_AG);
    EXPECT_EQ(e->subject, &wings[0]);
    e = e->next;
    EXPECT_EQ(e->type, EVENT_ONE_OFF);
    EXPECT_EQ(e->number, 77);
    e = e->next;
    EXPECT_EQ(e->type, EVENT_RESUPPLY);
    EXPECT_EQ(e->subject, obj(0));
    EXPECT_EQ(e->parameter, 0x29);
    e = e->next;
    EXPECT_EQ(e->type, EVENT_CYCLIC);
    EXPECT_EQ(e->parameter, 30);
    EXPECT_EQ(e->number, 78);
    e = e->next;
    EXPECT_EQ(e->type, EVENT_RST_DETECT);
    EXPECT_EQ(e->subject, obj(1));   // found by its fixed id
    EXPECT_EQ(e->parameter, 120);
    e = e->next;
    EXPECT_EQ(e->type, EVENT_SET_SOUND);
    EXPECT_STREQ(static_cast<const char*>(e->subject), "wind.wav");
    EXPECT_EQ(e->parameter, 900);
    EXPECT_EQ(e->number, 50);
    EXPECT_EQ(e->plays, 0);   // the record has no plays: it repeats until stopped

    // Saved at clock 5000, the times 5400 and 6000 are stored as 400 and 1000. With the clock at 0
    // they are due at those values, so each sound or signal keeps its remaining wait.
    EXPECT_EQ(queue_dues(EVENT_QUEUE_MS), (std::vector<int>{400, 1000}));
    e = event_queue_head(EVENT_QUEUE_MS);
    EXPECT_STREQ(static_cast<const char*>(e->subject), "rain.wav");
    EXPECT_EQ(e->next->number, 79);

    // The loaded events fire as the saved ones would have.
    event_fire_due(EVENT_QUEUE_MINUTE, 7);
    std::vector<std::string> got;
    for (const Call& c : calls)
        got.push_back(c.what);
    // Seven events give eight calls: the region update makes none and the resupply with flags 0x29
    // makes three.
    EXPECT_EQ(got, (std::vector<std::string>{"wing", "signal", "weapons", "bays", "repair",
                                             "signal", "arm", "sound"}));
}

TEST_F(Events, AnObjectThatNoLongerExistsLoadsWithoutASubject)
{
    event_post(EVENT_RESUPPLY, obj(0), 4, EVENT_QUEUE_MINUTE, 0, 0, 0x29);
    const std::vector<uint8_t> image = save(EVENT_QUEUE_MINUTE);
    event_queue_clear(EVENT_QUEUE_MINUTE);
    // The record holds id 501, and after this change no object in the region answers to it. That
    // is not treated as damage: the load succeeds with a null subject, and the event later fires
    // without any effect.
    obj(0)->script_id = 999;
    ASSERT_TRUE(load(image, EVENT_QUEUE_MINUTE));
    ASSERT_NE(event_queue_head(EVENT_QUEUE_MINUTE), nullptr);
    EXPECT_EQ(event_queue_head(EVENT_QUEUE_MINUTE)->subject, nullptr);
    event_fire_due(EVENT_QUEUE_MINUTE, 4);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Events, LoadedEventsGoBeforeTheQueuedOnesInFileOrder)
{
    event_post(EVENT_ONE_OFF, nullptr, 9, EVENT_QUEUE_MINUTE, 0, 1, 0);
    event_post(EVENT_ONE_OFF, nullptr, 3, EVENT_QUEUE_MINUTE, 0, 2, 0);
    const std::vector<uint8_t> image = save(EVENT_QUEUE_MINUTE);
    event_queue_clear(EVENT_QUEUE_MINUTE);
    event_post(EVENT_ONE_OFF, nullptr, 1, EVENT_QUEUE_MINUTE, 0, 3, 0);
    ASSERT_TRUE(load(image, EVENT_QUEUE_MINUTE));
    // The due times now run 3, 9, 1. The loaded events keep their saved order and are not sorted
    // in among the queued ones, so a caller that wants a sorted queue has to clear it before
    // loading.
    EXPECT_EQ(queue_numbers(EVENT_QUEUE_MINUTE), (std::vector<int>{2, 1, 3}));
}

TEST_F(Events, DamagedRecordsAreRejected)
{
    // Each case: an image and the start of the message it must give.
    auto image = [](std::initializer_list<std::pair<int, int64_t>> fields) {
        // Each field: its size in bytes and its value.
        ByteWriter w;
        // Builds an image field by field: sizes 2 and 4 are written as integers of that width, and
        // any other size as one byte. A record starts with four bytes for the type and four for
        // the due time.
        for (auto [size, value] : fields) {
            if (size == 2)
                w.write<int16_t>(static_cast<int16_t>(value));
            else if (size == 4)
                w.write<int32_t>(static_cast<int32_t>(value));
            else
                w.write<uint8_t>(static_cast<uint8_t>(value));
        }
        return w.bytes();
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    // The messages quote the values in question. "(2,VEGAZ,2)" is the wing index, the key of its
    // region and that region's wing count, and "(3 of 3)" is a region index against the table
    // size. In "count past the bytes" a count of 2 meets 8 remaining bytes, too few for even two
    // of the shortest records.
    const Case cases[] = {
        {"empty", {}, "Saved events end before their count"},
        {"short count", {1, 0}, "Saved events end before their count"},
        {"negative count", image({{4, -1}}), "Saved events with a bad count (-1)"},
        {"count past the bytes", image({{4, 2}, {4, 0}, {4, 5}}), "Saved events with a bad count (2)"},
        {"huge count", image({{4, 0x7FFFFFFF}}), "Saved events with a bad count"},
        {"record cut short", image({{4, 1}, {4, EVENT_CYCLIC}, {4, 5}, {4, 10}}),
         "Saved events end inside a record"},
        {"wing region past the table", image({{4, 1}, {4, EVENT_AG}, {4, 5}, {2, 3}, {4, 0}}),
         "Loading out of bounds region (3 of 3)"},
        {"negative wing region", image({{4, 1}, {4, EVENT_AG}, {4, 5}, {2, -1}, {4, 0}}),
         "Loading out of bounds region (-1 of 3)"},
        {"wing index past the table", image({{4, 1}, {4, EVENT_AG}, {4, 5}, {2, 1}, {4, 2}}),
         "Loading out of bounds index (2,VEGAZ,2)"},
        {"negative wing index", image({{4, 1}, {4, EVENT_AG}, {4, 5}, {2, 1}, {4, -5}}),
         "Loading out of bounds index (-5,VEGAZ,2)"},
        {"region without wings", image({{4, 1}, {4, EVENT_AG}, {4, 5}, {2, 0}, {4, 0}}),
         "Loading out of bounds index (0,SOLZ,0)"},
        {"resupply region past the table",
         image({{4, 1}, {4, EVENT_RESUPPLY}, {4, 5}, {2, 40}, {2, 501}, {4, 1}}),
         "Loading out of bounds region (40 of 3)"},
        {"detection region past the table",
         image({{4, 1}, {4, EVENT_RST_DETECT}, {4, 5}, {2, -2}, {2, 501}, {4, 1}}),
         "Loading out of bounds region (-2 of 3)"},
        {"sound name length 0", image({{4, 1}, {4, EVENT_SET_SOUND}, {4, 5}, {4, 0}, {4, 1}, {2, 1}}),
         "Saved sound event with a bad name length"},
        {"negative sound name length",
         image({{4, 1}, {4, EVENT_SET_SOUND}, {4, 5}, {4, -3}, {4, 1}, {2, 1}}),
         "Saved sound event with a bad name length"},
        {"sound name past the bytes",
         image({{4, 1}, {4, EVENT_SET_SOUND}, {4, 5}, {4, 1000}, {1, 'a'}, {1, 0}}),
         "Saved sound event with a bad name length"},
        {"sound name without its zero",
         image({{4, 1}, {4, EVENT_SET_SOUND}, {4, 5}, {4, 2}, {1, 'a'}, {1, 'b'}, {4, 1}, {2, 1}}),
         "Saved sound event name without its end"},
        {"sound record cut after the name",
         image({{4, 1}, {4, EVENT_SET_SOUND}, {4, 5}, {4, 2}, {1, 'a'}, {1, 0}, {4, 1}}),
         "Saved events end inside a record"},
        {"second record damaged",
         image({{4, 2}, {4, EVENT_ONE_OFF}, {4, 5}, {2, 1}, {4, EVENT_AG}, {4, 5}, {2, 9}, {4, 0}}),
         "Loading out of bounds region (9 of 3)"},
    };
    for (const Case& c : cases) {
        event_queue_clear(EVENT_QUEUE_MS);
        // The event due at 42 marks the state before the load. It must be the only one afterwards,
        // even when the first of two records was good, so a load has to check the whole image
        // before it touches the queue.
        event_post(EVENT_ONE_OFF, nullptr, 42, EVENT_QUEUE_MS, 0, 1, 0);
        std::string error;
        EXPECT_FALSE(load(c.bytes, EVENT_QUEUE_MS, &error)) << c.what;
        // Searching backwards from position 0 can match just at the start, so this tests for a
        // prefix. A case may therefore leave out the end of its message, as "huge count" does.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.what << ": " << error;
        // The queue is left as it was.
        EXPECT_EQ(queue_dues(EVENT_QUEUE_MS), (std::vector<int>{42})) << c.what;
    }

    // Every cut of a good image is rejected.
    event_queue_clear(EVENT_QUEUE_MS);
    event_post_wing(&wings[1], 1, EVENT_QUEUE_MS);
    event_post_sound("cut.wav", 2, EVENT_QUEUE_MS, 0, 5, 6, 0);
    event_post(EVENT_RST_DETECT, obj(0), 3, EVENT_QUEUE_MS, 4, 0, 0);
    const std::vector<uint8_t> good = save(EVENT_QUEUE_MS);
    event_queue_clear(EVENT_QUEUE_MS);
    // The lengths run from 0 to one byte short of the full image, so cuts fall inside the count,
    // between records and within each kind of field. The queue starts empty here and must stay so.
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
        EXPECT_FALSE(load(cut, EVENT_QUEUE_MS)) << n;
        EXPECT_EQ(event_queue_head(EVENT_QUEUE_MS), nullptr) << n;
    }
    // The uncut image loads, which shows that the refusals above came from the cuts and not from
    // the image.
    EXPECT_TRUE(load(good, EVENT_QUEUE_MS));
    EXPECT_EQ(queue_dues(EVENT_QUEUE_MS).size(), 3u);
}

// The log was written through the same stream, and C requires a repositioning call between writing
// and reading. The rewind serves for that as well as for starting at the beginning.
std::string read_log(std::FILE* f)
{
    std::string text;
    std::rewind(f);
    char buf[256];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    return text;
}

TEST_F(Events, TheDebugLogTellsWhatIsAddedAndFired)
{
    std::FILE* saved_log = DebugLog;
    const int saved_level = debug_level;
    DebugLog = std::tmpfile();
    ASSERT_NE(DebugLog, nullptr);
    debug_level = 1;
    char name[] = "ALPHA";
    // The call sign points at a local array, so it is set back to null before the function ends
    // and the fixture destroys the object.
    obj(0)->call_sign = name;
    game_minute = 0;
    event_post(EVENT_ONE_OFF, obj(0), 60, EVENT_QUEUE_MINUTE, 0, 3, 0);
    event_post(EVENT_RESUPPLY, obj(0), 60, EVENT_QUEUE_MINUTE, 0, 0, 0x20);
    // This event is posted last for the same minute and so fires first. At level 1 it leaves no
    // line of its own, but the count of 3 in the expected log includes it.
    event_post_wing(&wings[0], 60);
    event_fire_due(EVENT_QUEUE_MINUTE, 60);
    // AG firing lines only above level 3.
    debug_level = 4;
    event_post_wing(&wings[0], 61);
    event_fire_due(EVENT_QUEUE_MINUTE, 61);
    const std::string log = read_log(DebugLog);
    std::fclose(DebugLog);
    DebugLog = saved_log;
    debug_level = saved_level;
    obj(0)->call_sign = nullptr;
    // The times after "at" read 00:00 because they come from the game clock, still 0, and not from
    // the 60 passed to the firing call. The due time of 60 shows as 01:00. The second firing, at
    // level 4, adds a line for the AG event, while posting it adds none at either level.
    EXPECT_EQ(log,
              "Adding one-off event for 01/01/3000 01:00 at 01/01/3000 00:00,(MUL/MIL ALPHA)\n"
              "Adding Resupply event for 01/01/3000 01:00 at 01/01/3000 00:00,(MUL/MIL ALPHA)\n"
              "Firing Resupply event at 01/01/3000 00:00\n"
              "resupply of MUL/MIL ALPHA complete\n"
              "Firing one-off event at 01/01/3000 00:00\n"
              "Signalling user event 3\n"
              "Events fired this frame 3\n"
              "Firing AG event at 01/01/3000 00:00\n"
              "Events fired this frame 1\n");
}

TEST(EventNames, TypesByNumber)
{
    // The position in this array is the type number, so a new type has to be added at its own
    // index. The numbers on either side of the range, 8 and -1, must give "Unknown" and not read
    // outside the names.
    const char* names[] = {"Region Update", "Reach", "AG", "one-off", "Resupply", "Cyclic",
                           "RST detect", "Set Sound"};
    for (int i = 0; i < 8; ++i)
        EXPECT_STREQ(event_type_name(i), names[i]);
    EXPECT_STREQ(event_type_name(8), "Unknown");
    EXPECT_STREQ(event_type_name(-1), "Unknown");
}

TEST(GameTime, MinutesPrintAsDatesFromTheYear3000)
{
    struct Case {
        uint32_t minutes;
        const char* text;
    };
    // The dates follow the calendar of 1970 moved by 1030 years. 1051200 minutes are two years of
    // 365 days, and 59 days later it is 29 February, so 3002 is a leap year as 1972 was. 86400
    // minutes are 60 days and give 2 March in 3000. The last row is the largest count whose
    // seconds, 2147483640, still fit a signed 32-bit number.
    const Case cases[] = {
        {0, "01/01/3000 00:00"},
        {1439, "01/01/3000 23:59"},
        {1051200, "01/01/3002 00:00"},
        {1051200 + 59 * 1440, "02/29/3002 00:00"},
        {86400, "03/02/3000 00:00"},
        {35791394, "01/19/3068 03:14"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(format_game_time(c.minutes), c.text) << c.minutes;
}

}  // namespace
