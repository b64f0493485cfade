// The script signals on the small script world: which blocks of which
// scripts run, with which object as self, and the flags they record; the
// detection scan and its re-arming, the 12-second step, the reference ids
// and the bound on runs nested through signals.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/vxflight/scripts/script_fixture.h"
#include "vxflight/scripts/script_code.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/class.h"
#include "vxflight/world/event.h"

using namespace sc;

namespace {

// The body of a block that marks which block ran: the flag1 action on a
// marker id; the recording action hook notes (self, marker).
std::vector<uint8_t> mark(int marker)
{
    // The marker starts two bytes in, after the opcode 90 and a byte 1. The recording hooks read
    // it at pos + 2, so this layout and their offset must change together.
    std::vector<uint8_t> v = {90, 1};
    i16(v, marker);
    return v;
}

// One 16-bit value as a block's whole parameter list, used for keys, region numbers and object
// selectors alike.
std::vector<uint8_t> p16(int x)
{
    std::vector<uint8_t> v;
    i16(v, x);
    return v;
}

// Runs compare by the address of self, so two objects with equal contents still count as
// different, and an expected list checks both the order of the runs and who ran them.
struct BlockRun {
    const dynamic* self;
    int marker;
    bool operator==(const BlockRun& o) const { return self == o.self && marker == o.marker; }
};

// The action hook is a plain function pointer and cannot carry a fixture, so it reaches the
// current test's list through this pointer. The hook does not check it for null, so no block may
// run outside SetUp and TearDown while the hook is installed.
std::vector<BlockRun>* recorded = nullptr;

// Stands in for the real actions: nothing in the script takes effect, marks are noted and other
// instructions are stepped over until a return ends the run.
ScriptActionResult record_action(dynamic* self, const uint8_t* pos, const uint8_t*)
{
    if (*pos == 90) recorded->push_back({self, bytes_get<int16_t>(pos + 2)});
    return *pos != SOP_RETURN ? SCRIPT_ACTION_NEXT : SCRIPT_ACTION_END;
}

// Lets gtest print a run as (self,marker) when two lists differ. It has to live in the namespace
// of BlockRun to be found by argument lookup.
std::ostream& operator<<(std::ostream& os, const BlockRun& r)
{
    return os << "(" << static_cast<const void*>(r.self) << "," << r.marker << ")";
}

}  // namespace

// Script world whose action hook records marks. A test builds objects with scripted(), raises a
// signal and compares take() with the expected runs.
class ScriptSignals : public ScriptWorld {
protected:
    std::vector<BlockRun> runs;
    ScriptActionResult (*saved_hook)(dynamic*, const uint8_t*, const uint8_t*) = nullptr;

    void SetUp() override
    {
        ScriptWorld::SetUp();
        // The list is set before the hook, so that a block run from here on finds somewhere to
        // record. TearDown goes the other way and puts the old hook back first.
        recorded = &runs;
        saved_hook = script_action_hook;
        script_action_hook = record_action;
    }
    void TearDown() override
    {
        script_action_hook = saved_hook;
        recorded = nullptr;
        ScriptWorld::TearDown();
    }
    // An object of the space region with a script id and a group of blocks.
    dynamic* scripted(int id, const std::vector<uint8_t>& blocks, region& r)
    {
        dynamic* d = add(r, DEF_CRAFT);
        d->script_id = uint16_t(id);
        // -1 stands for no waypoint signalled yet. A reach signal with an id equal to this field
        // is ignored, so another start value could swallow a test's first signal.
        d->last_waypoint_signal = -1;
        // The blocks go into a single group 0 behind the preamble, so their order in the vector is
        // the order in which a signal meets them.
        give_script(d, cat({preamble(), group(0, blocks)}));
        return d;
    }
    dynamic* scripted(int id, const std::vector<uint8_t>& blocks) { return scripted(id, blocks, space); }
    // Hands over the runs since the last call and empties the list, so each expectation sees just
    // the signals raised after the one before it.
    std::vector<BlockRun> take()
    {
        std::vector<BlockRun> r = runs;
        runs.clear();
        return r;
    }
};

TEST_F(ScriptSignals, OwnScriptSignalsRunTheirBlocksWithTheObjectAsSelf)
{
    // Most signals get two blocks with the same key, which tells a signal that runs every match
    // (enter, both map-leave blocks) from one that stops at the first (restart, command).
    dynamic* a = scripted(2048, cat({block(SBLK_ENTER, {}, mark(1)), block(SBLK_ENTER, {}, mark(2)),
                                     block(SBLK_RESTART, {}, mark(3)), block(SBLK_RESTART, {}, mark(4)),
                                     block(SBLK_COMMAND, p16(5), mark(5)), block(SBLK_COMMAND, p16(5), mark(6)),
                                     block(SBLK_DOCKED, p16(7), mark(7)), block(SBLK_DOCKED, p16(8), mark(8)),
                                     block(SBLK_MAP_LEAVE, p16(3), mark(9)), block(SBLK_MAP_LEAVE, p16(-1), mark(10)),
                                     block(SBLK_USER, p16(12), mark(11))}));
    // Listens for the same user key as the last block of a, to show that a user event is not bound
    // to one object.
    dynamic* b = scripted(2049, block(SBLK_USER, p16(12), mark(12)));
    struct Case {
        const char* what;
        // Lambdas without captures convert to this pointer type, so a case can raise its signal
        // with its own extra arguments.
        void (*signal)(dynamic*);
        std::vector<int> markers;
    };
    const Case cases[] = {
        {"enter runs every enter block", [](dynamic* o) { script_signal_enter(o); }, {1, 2}},
        {"restart runs the first", [](dynamic* o) { script_signal_restart(o); }, {3}},
        {"command runs the first of its id", [](dynamic* o) { script_signal_command(o, 5); }, {5}},
        {"command of another id runs none", [](dynamic* o) { script_signal_command(o, 6); }, {}},
        {"command -1 runs none", [](dynamic* o) { script_signal_command(o, -1); }, {}},
        {"docked runs the block of its id", [](dynamic* o) { script_signal_docked(o, 8); }, {8}},
        {"docked -1 runs none", [](dynamic* o) { script_signal_docked(o, -1); }, {}},
        {"map leave: its key and key -1", [](dynamic* o) { script_signal_map_leave(o, 3); }, {9, 10}},
        {"map leave: key -1 answers any key", [](dynamic* o) { script_signal_map_leave(o, 77); }, {10}},
    };
    for (const Case& c : cases) {
        c.signal(a);
        std::vector<BlockRun> want;
        for (int m : c.markers) want.push_back({a, m});
        EXPECT_EQ(take(), want) << c.what;
    }
    // The docked and map-leave flags are set also when no block runs.
    EXPECT_NE(script_id_flag_test(SCRIPT_FLAG_DOCKED, 2048), 0u);
    EXPECT_NE(script_id_flag_test(SCRIPT_FLAG_MAP_LEFT, 2048), 0u);
    // A user event runs the blocks of that key in every script.
    script_signal_user_event(12);
    // Each run has the owner of its script as self, and the scripts come in the order in which the
    // objects were added.
    EXPECT_EQ(take(), (std::vector<BlockRun>{{a, 11}, {b, 12}}));
    script_signal_user_event(13);
    EXPECT_TRUE(take().empty());
}

// Here a block with the key -1 does exist and still does not run: for docking -1 is no wildcard,
// unlike the map-leave key of -1 in the test above.
TEST_F(ScriptSignals, DockedWithIdMinusOneSetsTheFlagOnly)
{
    dynamic* a = scripted(2048, block(SBLK_DOCKED, p16(-1), mark(1)));
    script_signal_docked(a, -1);
    EXPECT_TRUE(take().empty());
    EXPECT_NE(script_id_flag_test(SCRIPT_FLAG_DOCKED, 2048), 0u);
}

TEST_F(ScriptSignals, ReachIgnoresTheSameIdTwiceAndNegativeIds)
{
    // Reach parameters are one key byte followed by the 16-bit waypoint id, so the two blocks
    // differ in their key alone.
    std::vector<uint8_t> reach_params = {0};
    i16(reach_params, 40);
    std::vector<uint8_t> other_key = {1};
    i16(other_key, 40);
    dynamic* a = scripted(2048, cat({block(SBLK_REACH, reach_params, mark(1)), block(SBLK_REACH, other_key, mark(2))}));
    struct Case {
        int id, key;
        std::vector<int> markers;
        int last_after;
    };
    // The cases share one object and build on each other through last_waypoint_signal: it goes
    // from -1 to 40, stays 40 for the repeat and for -1, moves to 41 though no block answers, and
    // so lets id 40 fire again. Reordering them changes the results.
    const Case cases[] = {
        {40, 0, {1}, 40},   // the block of that key and id
        {40, 0, {}, 40},    // the same id again
        {-1, 0, {}, 40},    // a negative id: nothing, the last id kept
        {41, 0, {}, 41},    // another id without a block
        {40, 1, {2}, 40},   // id 40 again after 41, key 1
    };
    for (const Case& c : cases) {
        script_signal_reach(a, c.id, c.key);
        std::vector<BlockRun> want;
        for (int m : c.markers) want.push_back({a, m});
        EXPECT_EQ(take(), want) << c.id << "," << c.key;
        EXPECT_EQ(a->last_waypoint_signal, c.last_after) << c.id;
    }
    bool logged = false;
    // rfind with position 0 can match at the start alone, so this is a test for the line's prefix.
    for (const std::string& l : log_lines()) logged |= l.rfind("signalling reach id: 40 for ", 0) == 0;
    EXPECT_TRUE(logged);
}

TEST_F(ScriptSignals, ArrivalRunsTheFirstMatchOfEveryScriptWithTheArrivingObjectAsSelf)
{
    // Both blocks match the arrival of 2050, the first by id and the second because 4097 accepts
    // any object, so marker 1 alone shows that a script stops at its first match.
    dynamic* a = scripted(2048, cat({block(SBLK_ARRIVAL, p16(2050), mark(1)), block(SBLK_ARRIVAL, p16(4097), mark(2))}));
    dynamic* b = scripted(2049, block(SBLK_ARRIVAL, p16(2049), mark(3)), surface);
    // 4096 means the owner of the script. This block answers its own arrival and stays silent when
    // the plain object arrives below.
    dynamic* arriving = scripted(2050, block(SBLK_ARRIVAL, p16(4096), mark(4)));
    EXPECT_FALSE(dynamic_arrival_signalled(arriving));
    script_signal_arrival(arriving);
    // A's first matching block, with the arriving object as self; B's block
    // names B itself; the arriving object's own "self" block matches it.
    EXPECT_EQ(take(), (std::vector<BlockRun>{{arriving, 1}, {arriving, 4}}));
    EXPECT_TRUE(dynamic_arrival_signalled(arriving));
    EXPECT_FALSE(dynamic_arrival_signalled(b));
    // An object without a script id is never "signalled".
    dynamic* plain = add(space, DEF_CRAFT);
    script_signal_arrival(plain);
    EXPECT_FALSE(dynamic_arrival_signalled(plain));
    // With no script id to match, the plain object gets past the 2050 block and is taken by the
    // 4097 one. Self is again the arriving object, not the owner of the script.
    EXPECT_EQ(take(), (std::vector<BlockRun>{{plain, 2}}));
    (void)a;
}

TEST_F(ScriptSignals, DamageLevelFiresTheFirstBlockOfTheRegionWhoseThresholdWasCrossed)
{
    // The parameters are a 16-bit selector and the threshold as one signed byte.
    auto level = [](int sel, int t) {
        std::vector<uint8_t> p = p16(sel);
        p.push_back(uint8_t(int8_t(t)));
        return p;
    };
    dynamic* victim = scripted(2048, block(SBLK_DAMAGE_LEVEL, level(4096, 20), mark(1)));
    dynamic* watcher = scripted(2049, cat({block(SBLK_DAMAGE_LEVEL, level(2048, 50), mark(2)),
                                           block(SBLK_DAMAGE_LEVEL, level(2048, 40), mark(3))}));
    struct Case {
        int old_health, new_health;
        std::vector<BlockRun> want;
    };
    // A threshold t fires when new <= t < old. For 49 to 40 the 50 block fails, as 50 is not below
    // 49, and the 40 block passes on 40 <= 40 < 49. For 100 to 0 all three thresholds were
    // crossed, and the victim's 20 wins because its script comes first.
    const Case cases[] = {
        {60, 45, {{watcher, 2}}},   // 45 <= 50 < 60
        {50, 45, {}},               // t = old: nothing
        {49, 40, {{watcher, 3}}},   // new = t fires
        {30, 10, {{victim, 1}}},    // the victim's own block first in list order
        {100, 0, {{victim, 1}}},    // only the first match of the region
        {45, 50, {}},               // a rise fires nothing
    };
    // Self is the owner of the block that fires, so the watcher appears here although the victim
    // took the damage. Arrival blocks work the other way round.
    for (const Case& c : cases) {
        script_signal_damage_level(victim, c.old_health, c.new_health);
        EXPECT_EQ(take(), c.want) << c.old_health << "->" << c.new_health;
    }
    // Scripts of another region do not hear it.
    scripted(2050, block(SBLK_DAMAGE_LEVEL, level(2048, 50), mark(4)), surface);
    script_signal_damage_level(victim, 60, 45);
    EXPECT_EQ(take(), (std::vector<BlockRun>{{watcher, 2}}));
}

TEST_F(ScriptSignals, KilledByMatchesKillerAndVictimAndClearsTargets)
{
    // Two selectors, the victim first and then the killer. Swapping them would still give a block
    // of the right size, but one that matches other deaths.
    auto pair = [](int victim, int killer) { return cat({p16(victim), p16(killer)}); };
    dynamic* victim = scripted(2048, block(SBLK_KILLED_BY, pair(4096, 4097), mark(1)));
    // The first block matches because 4096 as killer means this script's owner. The second names
    // 2050, which is not the killer here, and must stay silent.
    dynamic* killer = scripted(2049, cat({block(SBLK_KILLED_BY, pair(2048, 4096), mark(2)),
                                          block(SBLK_KILLED_BY, pair(2048, 2050), mark(3))}));
    // Placed in the other region on purpose: a death is heard there and targets there are dropped
    // as well, whereas a damage level stays within its region.
    dynamic* hunter = scripted(2050, block(SBLK_KILLED_BY, pair(2048, 4097), mark(4)), surface);
    hunter->target = victim;
    killer->target = victim;
    script_signal_killed_by(victim, killer);
    // Own script first; the killer's block naming itself; any killer.
    EXPECT_EQ(take(), (std::vector<BlockRun>{{victim, 1}, {killer, 2}, {hunter, 4}}));
    EXPECT_EQ(hunter->target, nullptr);
    EXPECT_EQ(killer->target, nullptr);
    EXPECT_NE(script_id_flag_test(SCRIPT_FLAG_KILLED, 2048), 0u);
    // Killer 4097 fires for a null killer too; a named killer does not.
    script_signal_killed_by(victim, nullptr);
    // Marker 2 is missing because its killer selector stands for the object 2049, which a null
    // killer cannot equal.
    EXPECT_EQ(take(), (std::vector<BlockRun>{{victim, 1}, {hunter, 4}}));
}

TEST_F(ScriptSignals, ContactDestroyedDisabledAndAttackedFanOut)
{
    // The destroyed, disabled and attacked signals take one block from each script that matches.
    // The doubled blocks (markers 2, 6 and 9) exist to show that a second match in the same script
    // is left out.
    dynamic* subject = scripted(2048, cat({block(SBLK_DESTROYED, p16(4096), mark(1)),
                                           block(SBLK_DESTROYED, p16(4096), mark(2)),
                                           block(SBLK_DISABLED, p16(4096), mark(3))}));
    dynamic* other = scripted(2049, cat({block(SBLK_CONTACT, cat({p16(2048), p16(4096)}), mark(4)),
                                         block(SBLK_ATTACKED, p16(2048), mark(5)),
                                         block(SBLK_ATTACKED, p16(2048), mark(6)),
                                         block(SBLK_DESTROYED, p16(2048), mark(7)),
                                         block(SBLK_DISABLED, p16(2048), mark(8)),
                                         block(SBLK_DISABLED, p16(2048), mark(9))}));
    script_signal_contact(subject, other);
    // The contact block names 2048 as one side and its own owner, 4096, as the other. Only the
    // script of other holds such a block, and its owner is self.
    EXPECT_EQ(take(), (std::vector<BlockRun>{{other, 4}}));
    EXPECT_NE(script_id_flag_test(SCRIPT_FLAG_CONTACT, 2048), 0u);
    script_signal_attacked(subject);
    EXPECT_EQ(take(), (std::vector<BlockRun>{{other, 5}}));
    script_signal_disabled(subject);
    EXPECT_EQ(take(), (std::vector<BlockRun>{{subject, 3}, {other, 8}}));
    EXPECT_NE(script_id_flag_test(SCRIPT_FLAG_DISABLED, 2048), 0u);
    // Arrival is raised first so that the zero ARRIVED flag checked after the destruction shows a
    // change and not merely the starting state. The take() that follows keeps any runs of this
    // step out of the next comparison.
    script_signal_arrival(subject);
    take();
    other->target = subject;
    script_signal_destroyed(subject);
    EXPECT_EQ(take(), (std::vector<BlockRun>{{subject, 1}, {other, 7}}));
    EXPECT_EQ(script_id_flag_test(SCRIPT_FLAG_ARRIVED, 2048), 0u);
    EXPECT_EQ(other->target, nullptr);
}

// --- detection -------------------------------------------------------------------------

class ScriptDetection : public ScriptSignals {
protected:
    // The contact array belongs to the fixture and the object merely points at it. There is one
    // array, so contacts can be given to one object at a time.
    dynamic* contacts_store[4] = {};
    // Takes at most four entries, as the index is not checked. Entries after the list keep what
    // they held, which is null on the first call of a test.
    void give_contacts(dynamic* obj, std::initializer_list<dynamic*> list)
    {
        int i = 0;
        for (dynamic* c : list) contacts_store[i++] = c;
        obj->contacts = contacts_store;
        obj->contact_capacity = 4;
    }
    // The contact pointers lead into this fixture and not to memory of the objects, so they are
    // detached before the base takes the world down. The walk covers the space region alone, so
    // contacts must be given to objects there.
    void TearDown() override
    {
        for (object_header* h = space.objects; h; h = h->next)
            if (h->flags & OBJFLAG_DYNAMIC) static_cast<dynamic*>(h)->contacts = nullptr;
        ScriptSignals::TearDown();
    }
    // A type-31 block: masks, then the selectors, spares, class ids and items.
    static std::vector<uint8_t> detect_by(int32_t race_mask, int32_t caste_mask, std::vector<int> sels,
                                          std::vector<int> spares, std::vector<int> classes, int marker)
    {
        std::vector<uint8_t> p;
        // Both masks are written as four bytes, lowest first. Going through uint32_t keeps the
        // shift well defined for a mask with the top bit set.
        for (int32_t m : {race_mask, caste_mask})
            for (int i = 0; i < 4; ++i) p.push_back(uint8_t(uint32_t(m) >> (8 * i)));
        i16(p, int(sels.size() + spares.size() + classes.size()));
        // After the total come four separate counts, the last for items, which is always zero
        // here. The values follow in the same order as their counts. A race mask of 1 << 3 with
        // class 100 gives 8 mask bytes, total 1, counts 0, 0, 1, 0 and then 100.
        for (size_t n : {sels.size(), spares.size(), classes.size(), size_t(0)}) i16(p, int(n));
        for (const auto* list : {&sels, &spares, &classes})
            for (int v : *list) i16(p, v);
        return block(SBLK_DETECT_BY, p, mark(marker));
    }
};

TEST_F(ScriptDetection, ADetectBlockFiresOnceUntilRearmed)
{
    // The raider matches both blocks, 2049 by id and 4097 as any object, so which marker is
    // recorded depends purely on which blocks are still armed.
    dynamic* watcher = scripted(2048, cat({block(SBLK_DETECT, p16(2049), mark(1)), block(SBLK_DETECT, p16(4097), mark(2))}));
    dynamic* raider = scripted(2049, {});
    // The null entry in front makes the scan pass over an empty contact slot before it finds the
    // raider.
    give_contacts(watcher, {nullptr, raider});
    const uint8_t* first = script_first_block(watcher);
    const int offset = int(first - script_begin(watcher));
    script_signal_detection(watcher);
    EXPECT_EQ(take(), (std::vector<BlockRun>{{watcher, 1}}));   // the first detecting block only
    // Disarming rewrites the opcode byte inside the script itself, so the pointer taken before the
    // scan shows the new state.
    EXPECT_EQ(*first, SBLK_DETECT_OFF);
    EXPECT_EQ(script_reenable_object, nullptr);            // cleared after the run
    EXPECT_EQ(script_reenable_offset, offset);             // kept
    EXPECT_EQ(script_detect_object, nullptr);
    // Disarmed: the next scan goes on to the second block.
    script_signal_detection(watcher);
    EXPECT_EQ(take(), (std::vector<BlockRun>{{watcher, 2}}));
    // Both blocks are off by now, so the scan finds nothing to run although the raider is still in
    // contact.
    script_signal_detection(watcher);
    EXPECT_TRUE(take().empty());
    // The "RST detect" event that the re-enable action posts puts the first
    // block back when it fires.
    event_post(EVENT_RST_DETECT, watcher, 0, EVENT_QUEUE_MINUTE, offset, 0, 0);
    event_fire_due(EVENT_QUEUE_MINUTE, 1);
    EXPECT_EQ(*first, SBLK_DETECT);
    // The raider never left the contacts, so re-arming alone is enough for the first block to fire
    // again, and it does so ahead of the second, which is still off.
    script_signal_detection(watcher);
    EXPECT_EQ(take(), (std::vector<BlockRun>{{watcher, 1}}));
    bool logged = false;
    for (const std::string& l : log_lines()) logged |= l.find(" as id:2049)") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(ScriptDetection, ARunSeesTheDetectedObjectAndTheReenablePair)
{
    dynamic* watcher = scripted(2048, block(SBLK_DETECT, p16(2049), mark(1)));
    dynamic* raider = scripted(2049, {});
    give_contacts(watcher, {raider});
    // Static because the hook below has to convert to a plain function pointer and so cannot
    // capture locals. The two globals it copies are null again once the scan returns, so they can
    // be observed only from inside the run.
    static dynamic* seen_detected;
    static dynamic* seen_reenable;
    script_action_hook = [](dynamic*, const uint8_t* pos, const uint8_t*) {
        seen_detected = script_detect_object;
        seen_reenable = script_reenable_object;
        return *pos != SOP_RETURN ? SCRIPT_ACTION_NEXT : SCRIPT_ACTION_END;
    };
    script_signal_detection(watcher);
    EXPECT_EQ(seen_detected, raider);
    EXPECT_EQ(seen_reenable, watcher);
}

TEST_F(ScriptDetection, ArmingWritesOnlyAtADetectionBlockInsideTheScript)
{
    dynamic* watcher = scripted(2048, cat({block(SBLK_DETECT_OFF, p16(1), mark(1)), detect_by(0, 0, {}, {}, {}, 2)}));
    uint8_t* bytes = static_cast<uint8_t*>(watcher->script);
    const int first = int(script_first_block(watcher) - bytes);
    const int second = int(script_next_block(watcher, script_first_block(watcher)) - bytes);
    // detect_by builds an armed block, so its opcode is switched off by hand. With both blocks
    // off, any arming at a wrong offset shows up as a changed byte.
    bytes[second] = SBLK_DETECT_BY_OFF;
    // The copy covers offsets 0 up to and including script_value_707, which makes before.size()
    // the first offset past the end. That one and -1 test both edges of the script.
    const std::vector<uint8_t> before(bytes, bytes + watcher->script_value_707 + 1);
    // Offsets outside the script, and offsets of bytes that are no detection block.
    for (int offset : {-1, int(before.size()), 100000, 0, first + 1, first + 5})
        script_arm_detection(watcher, offset);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + before.size()), before);
    struct Case {
        uint8_t before, after;
    };
    // An opcode in its off form becomes its armed partner, and one that is armed already stays as
    // it is, so arming twice does no harm.
    for (const Case c : {Case{SBLK_DETECT_OFF, SBLK_DETECT}, Case{SBLK_DETECT_BY_OFF, SBLK_DETECT_BY},
                         Case{SBLK_DETECT, SBLK_DETECT}, Case{SBLK_DETECT_BY, SBLK_DETECT_BY}}) {
        bytes[second] = c.before;
        script_arm_detection(watcher, second);
        EXPECT_EQ(bytes[second], c.after) << int(c.before);
    }
    // No object at all is accepted and ignored; the test is that the call returns.
    script_arm_detection(nullptr, 0);
}

TEST_F(ScriptDetection, DetectByMatchesSelectorsRaceCasteAndClass)
{
    dynamic* watcher = add(space, DEF_CRAFT);
    watcher->script_id = 2048;
    dynamic* contact = add(space, DEF_CRAFT);
    contact->script_id = 2049;
    contact->race = 3;
    contact->caste = 7;
    contact->cls = &classes[DEF_CRAFT];   // id 100
    give_contacts(watcher, {contact});
    struct Case {
        const char* what;
        std::vector<uint8_t> block;
        bool fires;
    };
    // A selector match is enough by itself. Otherwise a non-zero mask is needed, a zero mask
    // leaves that property open, and two masks must both match: race 3 passes 1 << 3, but caste 7
    // fails 1 << 6. Listed classes narrow a mask match further, and a spare without a class blocks
    // it.
    const Case cases[] = {
        {"a selector", detect_by(0, 0, {2049}, {}, {}, 1), true},
        {"another selector", detect_by(0, 0, {2050}, {}, {}, 1), false},
        {"no mask, no selector", detect_by(0, 0, {}, {}, {}, 1), false},
        {"race bit", detect_by(1 << 3, 0, {}, {}, {}, 1), true},
        {"another race", detect_by(1 << 4, 0, {}, {}, {}, 1), false},
        {"caste bit with any race", detect_by(0, 1 << 7, {}, {}, {}, 1), true},
        {"race right, caste wrong", detect_by(1 << 3, 1 << 6, {}, {}, {}, 1), false},
        {"race and its class", detect_by(1 << 3, 0, {}, {}, {100}, 1), true},
        {"race and another class", detect_by(1 << 3, 0, {}, {}, {101}, 1), false},
        {"race, a spare and no class", detect_by(1 << 3, 0, {}, {5}, {}, 1), false},
    };
    for (const Case& c : cases) {
        // A detection that fires switches its block off, so every case starts from a freshly built
        // script.
        give_script(watcher, cat({preamble(), group(0, c.block)}));
        script_signal_detection(watcher);
        EXPECT_EQ(take().size(), c.fires ? 1u : 0u) << c.what;
    }
    // The scan lines above debug level 3: the contact with '*' for a selector.
    debug_level = 4;
    // The checks below go by line index, so the log must start with this scan.
    clear_log();
    give_script(watcher, cat({preamble(), group(0, detect_by(0, 0, {2049}, {}, {}, 1))}));
    script_signal_detection(watcher);
    const std::vector<std::string> lines = log_lines();
    // An assertion and not an expectation, because the indexing after it would read past the end
    // of a shorter log.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_NE(lines[0].find(" searching in:"), std::string::npos);
    // The seven characters compared are the id in brackets and the star that marks a contact
    // matched by a selector.
    EXPECT_EQ(lines[1].substr(lines[1].size() - 7), "(2049)*");
    EXPECT_EQ(lines[2], "for:");
    EXPECT_EQ(lines[3], "2049 ");
}

// --- the 12-second step ----------------------------------------------------------------

TEST_F(ScriptSignals, RegionClearOfHostilesIgnoresWeaponsButMines)
{
    dynamic* self = add(space, DEF_CRAFT);
    dynamic* missile = add(space, DEF_MISSILE);
    EXPECT_TRUE(region_clear_of_hostiles(&space, self));
    alliance_link(missile, self, true);
    EXPECT_TRUE(region_clear_of_hostiles(&space, self)) << "a hostile weapon";
    // Changes the definition and not the object, so the same missile with the same hostile link
    // now counts. It is set back to 1 below, so that the later failures are due to the enemy craft
    // alone.
    defs[DEF_MISSILE].kind = OBJKIND_MINE;
    EXPECT_FALSE(region_clear_of_hostiles(&space, self)) << "a hostile mine";
    defs[DEF_MISSILE].kind = 1;
    dynamic* enemy = add(space, DEF_CRAFT);
    // The link is made from self towards the enemy. Asking for each of the two in turn shows that
    // hostility in either direction is enough.
    alliance_link(self, enemy, true);
    EXPECT_FALSE(region_clear_of_hostiles(&space, self)) << "self hostile to it";
    EXPECT_FALSE(region_clear_of_hostiles(&space, enemy)) << "it hostile to the other";
    EXPECT_TRUE(region_clear_of_hostiles(&surface, self)) << "another region";
    for (dynamic* d : {self, missile, enemy}) relation_list_free(d);
}

TEST_F(ScriptSignals, TickRunsTheClearBlocksOfRegionsWithoutHostiles)
{
    // All clear blocks whose region is free run, not just the first. 99 and -1 name no region of
    // the table, so their blocks have to be passed over.
    dynamic* a = scripted(2048, cat({block(SBLK_CLEAR, p16(1), mark(1)), block(SBLK_CLEAR, p16(2), mark(2)),
                                     block(SBLK_CLEAR, p16(99), mark(3)), block(SBLK_CLEAR, p16(-1), mark(4))}));
    // Regions 1 and 2 of the table are SPACE's and SURFACE's twins, empty.
    script_tick();
    EXPECT_EQ(take(), (std::vector<BlockRun>{{a, 1}, {a, 2}}));
    // The enemy stands in region 1 while a stays in space: what counts is who is in the region the
    // block names, not where the script's owner is.
    dynamic* enemy = add(table[1], DEF_CRAFT);
    alliance_link(enemy, a, true);
    script_tick();
    EXPECT_EQ(take(), (std::vector<BlockRun>{{a, 2}}));
    // The relations of both go while both objects still exist, and the enemy leaves its region
    // before it is deleted, so that the region's list is not left with a dangling pointer.
    relation_list_free(enemy);
    relation_list_free(a);
    region_remove_object(&table[1], enemy, 0);
    delete enemy;
}

// --- reference ids and nesting ---------------------------------------------------------------

TEST_F(ScriptSignals, ObjectRefIdsOfFullAndStaticObjects)
{
    dynamic* scripted_obj = add(space, DEF_CRAFT);
    scripted_obj->script_id = 2060;
    dynamic* fixed = add(space, DEF_CRAFT);
    fixed->fixed_id = 4100;
    // A bare header has no script id or fixed id to read, so its reference id must come from its
    // place among the region's own objects. This one belongs to no region and gives -1, as does a
    // site object looked up in the wrong region.
    object_header stray{};
    stray.flags = OBJFLAG_HEADER;
    EXPECT_EQ(object_ref_id(&space, nullptr), -1);
    EXPECT_EQ(object_ref_id(&space, scripted_obj), 2060);
    EXPECT_EQ(object_ref_id(&space, fixed), 4100);
    EXPECT_EQ(object_ref_id(&space, &site_objects[0]), 10);
    EXPECT_EQ(object_ref_id(&space, &site_objects[1]), 11);
    EXPECT_EQ(object_ref_id(&space, &stray), -1);
    EXPECT_EQ(object_ref_id(&surface, &site_objects[0]), -1);
}

namespace {

// Records marks as record_action does, and the user-event action raises its
// key at once.
ScriptActionResult record_and_signal(dynamic* self, const uint8_t* pos, const uint8_t*)
{
    if (*pos == 90) recorded->push_back({self, bytes_get<int16_t>(pos + 2)});
    if (*pos == 102) script_signal_user_event(bytes_get<int16_t>(pos + 1));
    return SCRIPT_ACTION_NEXT;
}

// The user-event action raising key.
std::vector<uint8_t> user_event(int key)
{
    // Seven bytes: the opcode, the key at offset 1 where the hook reads it, and four zero bytes.
    std::vector<uint8_t> signal = {102};
    i16(signal, key);
    signal.insert(signal.end(), {0, 0, 0, 0});
    return signal;
}

}  // namespace

TEST_F(ScriptSignals, ABlockSignallingItsOwnKeyEndsAtTheNestingBound)
{
    script_action_hook = record_and_signal;
    dynamic* a = scripted(2048, block(SBLK_USER, p16(7), cat({mark(1), user_event(7)})));
    clear_log();
    script_signal_user_event(7);
    // Each run marks itself once and then raises its key once, so the number of marks equals the
    // depth that was reached.
    EXPECT_EQ(take().size(), size_t(SCRIPT_NEST_LIMIT));
    int errors = 0;
    for (const std::string& l : log_lines()) errors += l.rfind("SCRIPT ERROR: ", 0) == 0;
    // One error for the whole chain: the refused run reports, and the runs above it unwind without
    // adding lines.
    EXPECT_EQ(errors, 1);
    // The bound is free again afterwards.
    script_action_hook = record_action;
    script_signal_user_event(7);
    // With the plain recording hook the user-event action is merely stepped over, so a working
    // signal gives exactly one run.
    EXPECT_EQ(take(), (std::vector<BlockRun>{{a, 1}}));
}

TEST_F(ScriptSignals, BlocksSignallingTheirKeyManyTimesEndAtTheChainsBudget)
{
    // Each run raises its own key sixteen times: without a budget shared by
    // the chain, the nesting bound alone lets 16^7 runs start.
    script_action_hook = record_and_signal;
    std::vector<uint8_t> code = mark(1);
    for (int i = 0; i < 16; ++i) code = cat({code, user_event(7)});
    dynamic* a = scripted(2048, block(SBLK_USER, p16(7), code));
    clear_log();
    script_signal_user_event(7);
    // This local count hides the fixture's list of the same name for the rest of the test.
    const size_t runs = take().size();
    // More runs than the nesting bound means that sibling runs were started too, so it was the
    // budget and not the depth that ended the chain.
    EXPECT_GT(runs, size_t(SCRIPT_NEST_LIMIT));
    // A full run takes at least 17 instructions, one mark and sixteen signals. The extra one
    // allows for a run that the budget cuts short.
    EXPECT_LE(runs, size_t(SCRIPT_CHAIN_BUDGET / 17 + 1));
    int chain_errors = 0;
    // Matched by its text, because refused nesting logs lines with the same prefix in this test.
    for (const std::string& l : log_lines())
        chain_errors += l.rfind("SCRIPT ERROR: ", 0) == 0 && l.find("instructions, runs dropped") != std::string::npos;
    EXPECT_EQ(chain_errors, 1);
    // The next signal from outside a run starts with the whole budget.
    script_action_hook = record_action;
    script_signal_user_event(7);
    EXPECT_EQ(take(), (std::vector<BlockRun>{{a, 1}}));
}

TEST_F(ScriptSignals, NewCareersTakeARunsBudgetOfTheirChain)
{
    // A new career rebuilds the player's state: a chain makes a few, never
    // one for each instruction of its budget.
    static int careers;
    // The counter is static for the hook's sake and would otherwise keep its value if the test is
    // repeated in one process.
    careers = 0;
    script_action_hook = [](dynamic*, const uint8_t* pos, const uint8_t*) {
        careers += *pos == SOP_SET_CAREER || *pos == SOP_SET_CAREER_F || *pos == SOP_SET_CRAFT;
        return SCRIPT_ACTION_NEXT;
    };
    std::vector<uint8_t> code;
    // Twelve career actions in one block, which has to be more than the chain can afford or the
    // error expected below would not appear.
    for (int i = 0; i < 4; ++i)
        code = cat({code, {SOP_SET_CAREER, 1, 0, 0}, {SOP_SET_CAREER_F, 2, 0, 0}, {SOP_SET_CRAFT, 1, 0}});
    scripted(2048, block(SBLK_USER, p16(7), code));
    clear_log();
    script_signal_user_event(7);
    // Each of these actions is charged a whole run's budget, so the chain affords as many as that
    // budget fits into its own.
    EXPECT_EQ(careers, SCRIPT_CHAIN_BUDGET / SCRIPT_RUN_BUDGET);
    int chain_errors = 0;
    for (const std::string& l : log_lines())
        chain_errors += l.rfind("SCRIPT ERROR: ", 0) == 0 && l.find("instructions, runs dropped") != std::string::npos;
    EXPECT_EQ(chain_errors, 1);
    // Other actions take one instruction each: a block of marks runs whole.
    script_action_hook = record_action;
    std::vector<uint8_t> marks;
    // Forty marks are more than the twelve career actions that were cut short, so they would not
    // all run if a mark were charged like a career.
    for (int i = 0; i < 40; ++i) marks = cat({marks, mark(i)});
    scripted(2049, block(SBLK_USER, p16(8), marks));
    script_signal_user_event(8);
    EXPECT_EQ(take().size(), 40u);
}
