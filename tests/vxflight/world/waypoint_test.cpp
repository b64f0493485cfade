// Waypoint sets: the editing of the selected waypoint (insert, delete,
// stepping, actions), the sets units and persons follow, positions and
// forgotten targets, the action lists, the route keys of the flight
// commands, and the saved-game record with its damaged images.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/math/bytes.h"
#include "player_assets/papi.h"
#include "tests/support/testenv.h"
#include "tests/vxflight/world/world_fixture.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/planet/planets.h"
#include "vxflight/scripts/loadsave.h"
#include "vxflight/world/waypoint.h"

namespace {

// Runs the waypoint calls against the game's static tables: the sets, the action lists and the map
// from persons to sets. The fixture empties the sets and the map around a test; fill() writes
// slots directly, the calls under test run, and the fields are read back, with same() showing that
// a refused call changed nothing. WaypointRecord adds a small region table of its own. Its tests
// turn the tables into bytes, empty them and load those bytes or damaged copies.
class Waypoints : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        waypoint_init_all();
        waypoint_action_lists_init();
    }
    // The sets are emptied before the base fixture is torn down, since their slots may point at
    // its objects and regions. Pending fix-ups go too, or the next test would start its count
    // above zero.
    void TearDown() override
    {
        waypoint_init_all();
        save_fixups_clear();
        WorldFixture::TearDown();
    }
    static waypoint_set& set(int s) { return waypoint_table[s]; }
    static std::vector<int> list(int n)
    {
        std::vector<int> v;
        // The lists end with a zero, so 0 cannot be a code in one.
        for (const uint8_t* p = waypoint_action_lists[n]; *p; ++p) v.push_back(*p);
        return v;
    }
    // Field by field (the record has padding).
    static bool same(const waypoint_set& a, const waypoint_set& b)
    {
        return std::memcmp(a.points, b.points, sizeof a.points) == 0 &&
               std::memcmp(a.targets, b.targets, sizeof a.targets) == 0 &&
               std::memcmp(a.regions, b.regions, sizeof a.regions) == 0 &&
               std::memcmp(a.ground, b.ground, sizeof a.ground) == 0 &&
               std::memcmp(a.kind, b.kind, sizeof a.kind) == 0 &&
               std::memcmp(a.action, b.action, sizeof a.action) == 0 && a.selected == b.selected &&
               a.executing == b.executing && a.wait_timer == b.wait_timer;
    }
    // Fills set s with point waypoints of the given actions, selecting the
    // last one.
    static void fill(int s, std::initializer_list<int> actions)
    {
        // Slot i gets its own index as x, so a test can tell which waypoint moved where. Slots
        // past the list keep what they held, so the tests fill sets that are still empty.
        int i = 0;
        for (int a : actions) {
            set(s).action[i] = uint8_t(a);
            set(s).kind[i] = WAYPOINT_POINT;
            set(s).points[i] = {double(i), 0.0, 0.0};
            ++i;
        }
        set(s).selected = int8_t(i - 1);
    }
};

TEST_F(Waypoints, AClearedTableHasNoWaypointsAndNoPersons)
{
    set(5).action[2] = 203;
    set(5).selected = 2;
    crew_person_map[7] = 5;
    waypoint_init_all();
    for (int s = 0; s < WAYPOINT_SETS; ++s) {
        EXPECT_EQ(waypoint_count(s), 0);
        EXPECT_EQ(waypoint_current_index(s), -1);
    }
    for (int8_t e : crew_person_map) EXPECT_EQ(e, -1);
    EXPECT_EQ(waypoint_count(-1), -1);
    EXPECT_EQ(waypoint_count(WAYPOINT_SETS), -1);
    EXPECT_EQ(waypoint_current_action(3), 0);
}

TEST_F(Waypoints, InsertAfterTheSelectionOrAtTheStart)
{
    // No selection: slot 0 becomes PROCEED and is selected.
    EXPECT_EQ(waypoint_insert(1), 0);
    EXPECT_EQ(set(1).action[0], WAYPOINT_PROCEED);
    EXPECT_EQ(set(1).kind[0], WAYPOINT_NONE);
    EXPECT_EQ(set(1).selected, 0);
    // After slot 1 of three: the third moves up, with its point.
    fill(2, {203, 204, 209});
    set(2).selected = 1;
    set(2).executing = 2;
    // 209 was written to slot 2 with x = 2.0 and must turn up in slot 3 with the same x: the
    // arrays of a set shift together.
    EXPECT_EQ(waypoint_insert(2), 2);
    EXPECT_EQ(waypoint_count(2), 4);
    EXPECT_EQ(set(2).action[2], WAYPOINT_PROCEED);
    EXPECT_EQ(set(2).action[3], 209);
    EXPECT_EQ(set(2).points[3].x, 2.0);
    EXPECT_EQ(set(2).selected, 2);
    EXPECT_EQ(set(2).executing, 2) << "not past the new one";
    set(2).executing = 3;
    set(2).selected = 0;
    // The new waypoint lands in slot 1, below the executing index 3, so that index is pulled back
    // to the slot before it, 0. In the first call index 2 equalled the new slot and stayed.
    waypoint_insert(2);
    EXPECT_EQ(set(2).executing, 0);
    // A full set, a selection of 7 and no set refuse, changing nothing.
    fill(3, {201, 201, 201, 201, 201, 201, 201, 203});
    set(3).selected = 2;
    const waypoint_set before = set(3);
    EXPECT_EQ(waypoint_insert(3), -1);
    EXPECT_TRUE(same(before, set(3)));
    fill(4, {201});
    set(4).selected = 7;
    // Set 4 has plenty of room, so it is the selection that refuses: the slot after 7 would lie
    // outside the set.
    EXPECT_EQ(waypoint_insert(4), -1);
    EXPECT_EQ(waypoint_insert(-1), -1);
}

TEST_F(Waypoints, DeleteTheSelectedWaypoint)
{
    fill(1, {203, 204, 209});
    set(1).selected = 0;
    set(1).executing = 2;
    // Slots 1 and 2 close up into 0 and 1. The executing index becomes the selection minus one,
    // here 0 - 1 = -1, so the waypoint that moved into the gap is the next one flown.
    waypoint_delete_current(1);
    EXPECT_EQ(waypoint_count(1), 2);
    EXPECT_EQ(set(1).action[0], 204);
    EXPECT_EQ(set(1).points[0].x, 1.0);
    EXPECT_EQ(set(1).action[7], WAYPOINT_EMPTY);
    EXPECT_EQ(set(1).selected, 0);
    EXPECT_EQ(set(1).executing, -1);
    // The last one: the selection steps back to the one before.
    set(1).selected = 1;
    waypoint_delete_current(1);
    EXPECT_EQ(set(1).selected, 0);
    // The only waypoint: an empty set with no selection.
    fill(2, {201});
    set(2).executing = 0;
    // The selection drops to -1, and the same rule gives an executing index of -2.
    waypoint_delete_current(2);
    EXPECT_EQ(waypoint_count(2), 0);
    EXPECT_EQ(set(2).selected, -1);
    EXPECT_EQ(set(2).executing, -2);
    // An empty selected slot or no selection: nothing.
    set(2).selected = 3;
    // The copy includes the selection, so the test sets it back to 3 before comparing; what could
    // still differ would come from the deletions.
    const waypoint_set before = set(2);
    waypoint_delete_current(2);
    set(2).selected = -1;
    waypoint_delete_current(2);
    set(2).selected = 3;
    EXPECT_TRUE(same(before, set(2)));
}

TEST_F(Waypoints, SteppingTheSelectionWraps)
{
    fill(1, {201, 202, 203});
    struct Case {
        int from;
        bool forward;
        int to;
    } cases[] = {{0, true, 1}, {2, true, 0}, {-1, true, 0}, {1, false, 0}, {0, false, 2}, {-1, false, 0}};
    // Wrapping goes by the occupied slots: with three waypoints, 2 steps forward to 0 and 0 steps
    // back to 2, not to the empty slot 7. Without a selection both directions start at slot 0.
    for (const Case& c : cases) {
        set(1).selected = int8_t(c.from);
        waypoint_advance(1, c.forward);
        EXPECT_EQ(set(1).selected, c.to) << c.from << (c.forward ? " forward" : " back");
    }
    fill(2, {201, 201, 201, 201, 201, 201, 201, 201});
    set(2).selected = 7;
    waypoint_advance(2, true);
    EXPECT_EQ(set(2).selected, 0);
    // Leaving a WAIT just after the executing one ends the wait.
    set(1).executing = 0;
    set(1).selected = 1;
    set(1).wait_timer = 5000;
    // Slot 1 holds 202, the WAIT code, and is executing + 1, the waypoint now being flown. Its
    // 5000 must not carry over to another waypoint.
    waypoint_advance(1, true);
    EXPECT_EQ(set(1).wait_timer, 0);
}

TEST_F(Waypoints, ActionsCycleThroughTheSetsList)
{
    waypoint_insert(1);
    set(1).action[0] = WAYPOINT_EMPTY;
    waypoint_assign_action(1, true);
    EXPECT_EQ(set(1).action[0], WAYPOINT_PROCEED) << "an empty slot becomes PROCEED";
    waypoint_assign_action(1, false);
    EXPECT_EQ(set(1).action[0], WAYPOINT_LAND) << "back from the fighters' first code";
    waypoint_assign_action(1, true);
    EXPECT_EQ(set(1).action[0], WAYPOINT_PROCEED);
    waypoint_assign_action(1, true);
    EXPECT_EQ(set(1).action[0], 204);
    set(1).action[0] = 240;   // not in the list
    waypoint_assign_action(1, true);
    EXPECT_EQ(set(1).action[0], 240);
    // Sets without a list keep their code; no selection changes nothing.
    fill(65, {201});
    waypoint_assign_action(65, true);
    EXPECT_EQ(set(65).action[0], WAYPOINT_PROCEED);
    EXPECT_EQ(waypoint_group_record(65), nullptr);
    EXPECT_EQ(waypoint_group_record(-1), nullptr);
    // The pairs 16 and 17, and 64 and 65, sit on either side of a boundary, so a limit moved by
    // one shows up here.
    EXPECT_EQ(waypoint_group_record(0), waypoint_action_lists[0]);
    EXPECT_EQ(waypoint_group_record(16), waypoint_action_lists[1]);
    EXPECT_EQ(waypoint_group_record(17), waypoint_action_lists[2]);
    EXPECT_EQ(waypoint_group_record(48), waypoint_action_lists[3]);
    EXPECT_EQ(waypoint_group_record(64), waypoint_action_lists[4]);
}

TEST_F(Waypoints, TheSetsUnitsAndPersonsFollow)
{
    dynamic* craft = add(space, DEF_CRAFT);
    craft->slot_index = 3;
    EXPECT_EQ(waypoint_set_of(craft), nullptr) << "a first waypoint of kind 0: no set";
    fill(3, {201});
    set(3).executing = -5;
    // The lookup also writes: an executing index below -1 is raised to -1, from where slot 0 is
    // the next waypoint flown.
    EXPECT_EQ(waypoint_set_of(craft), &set(3));
    EXPECT_EQ(set(3).executing, -1);
    dynamic* person = add(space, DEF_PERSON);
    person->crew_index = 12;
    EXPECT_EQ(waypoint_set_of(person), nullptr);
    // A person's set is found in two steps: crew_index 12 picks the map entry and the entry names
    // the set. Until here the entry is the -1 of waypoint_init_all(), hence the null above.
    crew_person_map[12] = 3;
    EXPECT_EQ(waypoint_set_of(person), &set(3));
    crew_person_map[12] = 100;   // outside the table
    EXPECT_EQ(waypoint_set_of(person), nullptr);
    // The map has 237 entries, 0 to 236, so this index is one past its end.
    person->crew_index = 237;
    EXPECT_EQ(waypoint_set_of(person), nullptr);
    // Clearing a player craft's set.
    dynamic_clear_waypoints(craft);
    EXPECT_EQ(waypoint_count(3), 0);
    craft->slot_index = -1;   // the region frees it as a world object
}

TEST_F(Waypoints, PositionsTargetsAndForgottenObjects)
{
    dynamic* craft = add(space, DEF_CRAFT, {0.0, 0.0, 700.0});
    dynamic* target = add(space, DEF_STATION, {5000.0, 6000.0, 70.0});
    target->radius = 350.0f;
    // An insert selects the new slot and the two set calls write to the selected one, so the
    // object becomes waypoint 0 and the point waypoint 1.
    waypoint_insert(1);
    waypoint_set_object(&space, 1, target);
    waypoint_insert(1);
    waypoint_set_point(&space, 1, 10.0, 20.0);
    EXPECT_EQ(set(1).points[1].z, WAYPOINT_POINT_HEIGHT);
    vec3d p;
    waypoint_position(1, &p, craft, 0);
    EXPECT_EQ(p.x, 5000.0);
    EXPECT_EQ(p.z, 70.0) << "an object waypoint answers the whole point";
    waypoint_position(1, &p, craft, 1);
    EXPECT_EQ(p.x, 10.0);
    EXPECT_EQ(p.z, 700.0) << "a point waypoint at the object's own height";
    // Slot 2 is empty, and the answer is then the asking object's own place, here x 0 and z 700.
    waypoint_position(1, &p, craft, 2);
    EXPECT_EQ(p.x, 0.0);
    EXPECT_EQ(p.z, 700.0);
    EXPECT_EQ(waypoint_target_object(1, 0), target);
    EXPECT_EQ(waypoint_target_object(1, 1), nullptr);
    EXPECT_EQ(waypoint_radius(1, 0), 350.0f);
    EXPECT_EQ(waypoint_radius(1, 1), 100.0f);
    EXPECT_EQ(waypoint_goal_object(1, 0), &space);
    EXPECT_TRUE(waypoint_action_needs_object(203));
    EXPECT_FALSE(waypoint_action_needs_object(201));
    // The target is destroyed: its waypoint is a point where it was.
    target->position = {5100.0, 6100.0, 80.0};
    // The target moved after it was set, so the 5100 below shows that the position is taken at the
    // moment of forgetting, not when the waypoint was made.
    waypoint_forget_object(target);
    EXPECT_EQ(set(1).kind[0], WAYPOINT_POINT);
    EXPECT_EQ(set(1).points[0].x, 5100.0);
    EXPECT_EQ(set(1).regions[0], &space);
    EXPECT_EQ(waypoint_target_object(1, 0), nullptr);
}

TEST_F(Waypoints, TheGroundHeightIsAppliedOnceWithTerrain)
{
    dynamic* walker = add(surface, DEF_CRAFT, {0.0, 0.0, 30.0});
    waypoint_insert(1);
    waypoint_set_point(&surface, 1, 1.0, 2.0);
    const uint8_t saved = terrain_present;
    terrain_present = 0;
    vec3d p;
    waypoint_position(1, &p, walker, 0);
    EXPECT_EQ(set(1).ground[0], 0) << "no terrain: asked again next time";
    terrain_present = 1;
    waypoint_position(1, &p, walker, 0);
    EXPECT_EQ(set(1).ground[0], 1);
    EXPECT_EQ(p.z, 30.0);
    terrain_present = saved;
    dynamic* flyer = add(space, DEF_CRAFT);
    waypoint_insert(2);
    waypoint_set_point(&space, 2, 1.0, 2.0);
    waypoint_position(2, &p, flyer, 0);
    EXPECT_EQ(set(2).ground[0], 0) << "only on a planet";
}

TEST_F(Waypoints, WithoutAnAssetClassTheShuttleListHasNoCraftCodes)
{
    PlayerAssets* saved = papi;
    // The asset class matters only while the lists are built, so papi is null for that one call.
    // The lists stay in this state until the next SetUp builds them again.
    papi = nullptr;
    waypoint_action_lists_init();
    papi = saved;
    EXPECT_EQ(list(2), (std::vector<int>{201, 209, 233, 212, 235, 216, 213, 217, 211, 202, 237, 245}));
    EXPECT_EQ(list(0), (std::vector<int>{201, 204, 203, 210, 207, 209, 234, 231, 236, 211, 233, 202, 237, 245}));
    EXPECT_EQ(list(4), (std::vector<int>{201, 204, 203, 210, 207, 208, 209, 211, 202, 237}));
}

TEST_F(Waypoints, TheRouteStepsAndRepeats)
{
    // The index is the last waypoint passed; the one flown to is the next.
    fill(1, {201, 211});
    set(1).executing = -1;
    // A step needs something behind the waypoint now flown to: from -1 that waypoint is slot 0,
    // slot 1 holds 211, and the index moves to 0.
    EXPECT_TRUE(route_next_waypoint(&set(1)));
    EXPECT_EQ(set(1).executing, 0);
    EXPECT_TRUE(route_next_waypoint(&set(1))) << "REPEAT starts again";
    EXPECT_EQ(set(1).executing, -1);
    EXPECT_TRUE(route_next_waypoint(&set(1)));
    EXPECT_EQ(set(1).executing, 0);
    fill(2, {201});
    set(2).executing = -1;
    // Slot 0 is flown to and slot 1 is empty, so there is nothing to step on to and the index
    // stays.
    EXPECT_FALSE(route_next_waypoint(&set(2)));
    EXPECT_EQ(set(2).executing, -1);
    // At the eighth waypoint the route ends: nothing past the set is read.
    fill(3, {201, 201, 201, 201, 201, 201, 201, 201});
    set(3).executing = 6;
    // With index 6 slot 7 is flown to, and the slot behind it would be 8, outside the set.
    EXPECT_FALSE(route_next_waypoint(&set(3)));
    EXPECT_EQ(set(3).executing, 6);
    set(3).executing = 7;   // past the last: nothing to fly
    EXPECT_FALSE(route_next_waypoint(&set(3)));
}

// ---- the saved-game record -------------------------------------------------------------

class WaypointRecord : public Waypoints {
protected:
    // The record names regions by number, so loading needs a table whose entries lead back to the
    // same pointers.
    region table[3];
    region* saved_table = nullptr;
    int saved_count = 0;
    void SetUp() override
    {
        Waypoints::SetUp();
        saved_table = region_table;
        saved_count = region_count;
        for (int i = 0; i < 3; ++i) {
            region_clear(&table[i]);
            table[i].index = int16_t(i);
        }
        region_table = table;
        region_count = 3;
    }
    void TearDown() override
    {
        // The old table returns before the base TearDown, which would otherwise work on these
        // three regions.
        region_table = saved_table;
        region_count = saved_count;
        Waypoints::TearDown();
    }
    // Every kind in the table: points with regions, an object, empty slots.
    object_header target;
    void fill_all()
    {
        object_set_save_serial(&target, 17);
        object_set_save_region(&target, 2);
        fill(0, {201, 203});
        set(0).regions[0] = &table[1];
        set(0).ground[1] = 1;
        set(0).kind[1] = WAYPOINT_OBJECT;
        set(0).targets[1] = &target;
        set(0).executing = 1;
        set(0).wait_timer = 123456;
        // Set 66 is the last of the 67, so a writer or reader that stops early is noticed. The
        // coordinates must come back bit for bit.
        fill(66, {202});
        set(66).points[0] = {-1.5, 2.25, 1e9};
        set(66).regions[0] = &table[2];
        crew_person_map[0] = 66;
        crew_person_map[236] = 3;
    }
    static std::vector<uint8_t> image()
    {
        ByteWriter out;
        waypoint_save(out);
        return out.bytes();
    }
};

TEST_F(WaypointRecord, EveryKindComesBack)
{
    fill_all();
    const std::vector<uint8_t> bytes = image();
    // Set 0: a point (1 + 24 + 2 + 2), an object (1 + 6 + 2), six empty
    // (1 + 2 each), the indexes and the timer (6), the person map (237).
    const size_t set0 = (1 + 24 + 2 + 2) + (1 + 6 + 2) + 6 * 3 + 6 + CREW_PERSON_MAP_SIZE;
    EXPECT_EQ(bytes[set0 - CREW_PERSON_MAP_SIZE - 6], uint8_t(int8_t(1))) << "selected";
    // The person map follows each set instead of standing once in the record, so even an empty set
    // takes 24 + 6 + 237 = 267 bytes.
    const size_t empty_set = 8 * 3 + 6 + CREW_PERSON_MAP_SIZE;
    const size_t set66 = (1 + 24 + 2 + 2) + 7 * 3 + 6 + CREW_PERSON_MAP_SIZE;
    // Set 0 takes 299 bytes, the empty sets 65 * 267 = 17355 and set 66 takes 293: 17947 in all.
    ASSERT_EQ(bytes.size(), set0 + 65 * empty_set + set66);
    // The record stands in tests/fixtures/waypoints as the fuzz target's
    // seed (TALVORN_WRITE_FIXTURES=1 writes it anew).
    const std::string seed = std::string(TALVORN_FIXTURES_DIR) + "/waypoints/sets.wpt";
    const std::string written(bytes.begin(), bytes.end());
    // Writing comes before the comparison, so a run with the variable set compares the file it has
    // just made.
    if (std::getenv("TALVORN_WRITE_FIXTURES")) {
        ASSERT_TRUE(testenv::write_file(seed, written));
    }
    std::string stored;
    testenv::read_file(seed, stored);
    EXPECT_TRUE(stored == written) << seed << " is not the record the writer makes";
    // The tables are wiped before the load, so that a reader that did nothing would fail; the
    // expected values must be copied out first.
    const waypoint_set saved0 = set(0), saved66 = set(66);
    int8_t saved_map[CREW_PERSON_MAP_SIZE];
    std::memcpy(saved_map, crew_person_map, sizeof saved_map);
    waypoint_init_all();
    save_reader r(bytes.data(), bytes.size());
    ASSERT_TRUE(waypoint_load(r)) << r.error;
    EXPECT_TRUE(r.in.at_end());
    EXPECT_EQ(save_fixup_count(), 1) << "the object waits for its fix-up";
    for (const auto& [got, want] : {std::pair{&set(0), &saved0}, std::pair{&set(66), &saved66}}) {
        for (int i = 0; i < WAYPOINTS_PER_SET; ++i) {
            EXPECT_EQ(got->kind[i], want->kind[i]) << i;
            EXPECT_EQ(got->action[i], want->action[i]) << i;
            EXPECT_EQ(got->ground[i], want->ground[i]) << i;
            // Only points store coordinates and a region. An object waypoint stores 6 bytes for
            // its target instead, and an empty slot stores neither, so there is nothing to compare
            // for them.
            if (want->kind[i] == WAYPOINT_POINT) {
                EXPECT_EQ(std::memcmp(&got->points[i], &want->points[i], sizeof(vec3d)), 0) << i;
                EXPECT_EQ(got->regions[i], want->regions[i]) << i;
            }
        }
        EXPECT_EQ(got->selected, want->selected);
        EXPECT_EQ(got->executing, want->executing);
        EXPECT_EQ(got->wait_timer, want->wait_timer);
    }
    EXPECT_EQ(set(0).targets[1], nullptr) << "filled in by the fix-ups";
    EXPECT_EQ(std::memcmp(saved_map, crew_person_map, sizeof saved_map), 0);
    EXPECT_EQ(waypoint_count(5), 0);
}

TEST_F(WaypointRecord, DamagedImagesAreRejectedAndChangeNothing)
{
    fill_all();
    const std::vector<uint8_t> good = image();
    const size_t empty_set = 8 * 3 + 6 + CREW_PERSON_MAP_SIZE;
    const size_t set0 = (1 + 24 + 2 + 2) + (1 + 6 + 2) + 6 * 3 + 6 + CREW_PERSON_MAP_SIZE;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"cut inside a set", std::vector<uint8_t>(good.begin(), good.begin() + 20)});
    cases.push_back({"cut in the last person map", std::vector<uint8_t>(good.begin(), good.end() - 1)});
    // Set 1 ends at 299 + 267 = 566, so this cut at 561 leaves its map five bytes short.
    cases.push_back({"short person map of set 1", std::vector<uint8_t>(good.begin(), good.begin() + set0 + empty_set - 5)});
    cases.push_back({"empty", {}});
    std::vector<uint8_t> kind3 = good;
    kind3[set0] = 3;   // set 1, waypoint 0
    cases.push_back({"kind 3", kind3});
    std::vector<uint8_t> far = good;
    // The region number follows the kind byte and 24 bytes of coordinates and is stored as index
    // plus one, while the table has only indexes 0 to 2.
    far[1 + 24] = 9;   // set 0's first region: index 8 of 3
    cases.push_back({"region outside the table", far});
    // What the table holds while the damaged images are offered.
    waypoint_init_all();
    fill(7, {204});
    crew_person_map[4] = 7;
    const waypoint_set before = set(7);
    for (const Case& c : cases) {
        save_reader r(c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(waypoint_load(r)) << c.name;
        EXPECT_FALSE(r.error.empty()) << c.name;
        EXPECT_TRUE(same(before, set(7))) << c.name;
        // Set 0 itself is sound in several of these images, so a loader that stored sets as it
        // read them would leave two waypoints here. The whole record must be checked before the
        // table is written.
        EXPECT_EQ(waypoint_count(0), 0) << c.name;
        EXPECT_EQ(crew_person_map[4], 7) << c.name;
        EXPECT_EQ(crew_person_map[0], -1) << c.name;
        // Set 0's object waypoint asks for a fix-up, and a rejected load must not leave that
        // request behind.
        EXPECT_EQ(save_fixup_count(), 0) << c.name;
    }
}

}  // namespace
