// Anomaly nodes: the region's list, the ageing by state, the end of a
// transit, the placement of the two points by the jump geometry, the test
// whether a jump is possible with the command craft's fuel, and the AI's
// transit carrying an object from the entry to the exit point.
#include <gtest/gtest.h>

#include "vxflight/view/camera.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "player_assets/papi.h"
#include "tests/support/testenv.h"
#include "tests/vxflight/hud/hud_fixture.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/anomaly.h"

namespace {

double dist(const vec3d& a, const vec3d& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

class Anomaly : public hudtest::HudFixture {
protected:
    void TearDown() override
    {
        // Reset here and not in the test that sets it, because a failed ASSERT there returns early
        // and would leave the option on for later tests.
        opt_cheats = 0;
        hudtest::HudFixture::TearDown();
    }
    // A ship at the origin heading for a destination object on the x axis.
    dynamic* ship_to(double x, float dest_radius, dynamic** dest_out = nullptr)
    {
        // The target is set directly on the ship. The ship's radius of 100 puts the entry point
        // 500 along the x axis, and dest_radius selects how the exit point is placed. dest_out may
        // be left null.
        dynamic* dest = add(space, DEF_STATION, {x, 0.0, 0.0});
        dest->radius = dest_radius;
        dynamic* ship = add(space, DEF_CRAFT, {0.0, 0.0, 0.0});
        ship->radius = 100.0f;
        ship->target = dest;
        ship->order_region = -1;
        if (dest_out) *dest_out = dest;
        return ship;
    }
};

TEST_F(Anomaly, NewNodesGoToTheFrontOfTheList)
{
    anomaly_node* a = anomaly_add(&space, 4000);
    anomaly_node* b = anomaly_add(&space, 2500);
    // The region stores its list head under another type, hence the cast.
    EXPECT_EQ(reinterpret_cast<anomaly_node*>(space.anomalies), b);
    EXPECT_EQ(b->next, a);
    EXPECT_EQ(b->state, ANOMALY_NEW);
    EXPECT_EQ(b->elapsed, 0);
    EXPECT_EQ(b->duration, 2500);
}

TEST_F(Anomaly, OnlyRunningNodesAge)
{
    struct Case {
        int state, elapsed, duration, ms;
        int state_after, elapsed_after;
    } cases[] = {
        {ANOMALY_RUNNING, 0, 1000, 400, ANOMALY_RUNNING, 400},
        {ANOMALY_RUNNING, 800, 1000, 400, ANOMALY_EXPIRED, 1000},   // clamped to the duration
        {ANOMALY_RUNNING, 600, 1000, 400, ANOMALY_EXPIRED, 1000},
        {ANOMALY_EXPIRED, 1000, 1000, 400, ANOMALY_EXPIRED, 1000},
        {ANOMALY_NEW, 0, 1000, 400, ANOMALY_NEW, 0},
        {ANOMALY_ALIGNING, 10, 1000, 400, ANOMALY_ALIGNING, 10},
        {ANOMALY_ENTERING, 10, 1000, 400, ANOMALY_ENTERING, 10},
        {ANOMALY_LEAVING, 10, 1000, 400, ANOMALY_LEAVING, 10},
    };
    // Nodes of earlier cases stay in the list and are updated again, but each check looks at the
    // node just added. 800 + 400 would be 1200 and is held at 1000; 600 + 400 reaches the duration
    // exactly and already counts as expired.
    for (const Case& c : cases) {
        anomaly_node* n = anomaly_add(&space, c.duration);
        n->state = c.state;
        n->elapsed = c.elapsed;
        anomaly_update(&space, c.ms);
        EXPECT_EQ(n->state, c.state_after) << "state " << c.state;
        EXPECT_EQ(n->elapsed, c.elapsed_after) << "state " << c.state;
    }
}

TEST_F(Anomaly, AFinishedNodeIsFreedAndItsObjectsLeaveHyperspace)
{
    std::FILE* log = std::tmpfile();
    DebugLog = log;
    anomaly_node* keep = anomaly_add(&space, 1000);
    // Added last, so it stands at the head of the list: freeing it has to move the region's head
    // pointer on to keep.
    anomaly_node* done = anomaly_add(&space, 1000);
    done->state = ANOMALY_FINISHED;
    defs[DEF_CRAFT].jump_recharge_ms = 30000;
    dynamic* ready = add(space, DEF_CRAFT);
    dynamic* charging = add(space, DEF_CRAFT);
    dynamic* other = add(space, DEF_CRAFT);
    // Two objects share the finished node and one uses the other node. The update has to clear the
    // pointer of every object that uses the freed node, or it would be left dangling.
    ready->anomaly = charging->anomaly = done;
    charging->jump_recharge = 5;
    other->anomaly = keep;
    anomaly_update(&space, 16);
    EXPECT_EQ(reinterpret_cast<anomaly_node*>(space.anomalies), keep);
    EXPECT_EQ(keep->next, nullptr);
    EXPECT_EQ(ready->anomaly, nullptr);
    EXPECT_EQ(ready->jump_recharge, 30000) << "a ready drive starts recharging";
    EXPECT_EQ(charging->jump_recharge, 5);
    EXPECT_EQ(other->anomaly, keep);
    int lines = 0;
    for (const std::string& l : testenv::log_file_lines(log))
        if (l.find("leaving hyperspace") != std::string::npos) ++lines;
    // One line for each object released; the object on the kept node logs nothing.
    EXPECT_EQ(lines, 2);
    // Detached before the file is closed, so that nothing logs to a closed stream.
    DebugLog = nullptr;
    std::fclose(log);
    defs[DEF_CRAFT].jump_recharge_ms = 0;
}

TEST_F(Anomaly, PointsAreNearSmallDestinationsAndFarBeforeLargeOnes)
{
    struct Case {
        float radius;
        bool shell;
    } cases[] = {{190000.0f, true}, {190001.0f, false}, {5000.0f, true}};
    for (const Case& c : cases) {
        dynamic* dest = nullptr;
        dynamic* ship = ship_to(10000000.0, c.radius, &dest);
        anomaly_node* n = anomaly_add(&space, 1000);
        anomaly_point(n, ship);
        EXPECT_NEAR(n->entry.x, 500.0, 1e-3) << "five radii ahead";
        EXPECT_DOUBLE_EQ(n->entry.y, 0.0);
        if (c.shell) {
            // For a small destination the exit lies 100 to 200 units from a centre five radii
            // before it, with the radius capped at 20000: 190000 gives 100000 back, 5000 gives
            // 25000. The checks allow one unit of slack.
            const double back = std::fmin(c.radius, 20000.0) * 5.0;
            const vec3d centre{dest->position.x - back, 0.0, 0.0};
            const double off = dist(n->exit, centre);
            EXPECT_GE(off, 99.0) << c.radius;
            EXPECT_LE(off, 201.0) << c.radius;
        } else {
            // A large destination has its exit on the line of approach, its radius plus 150000
            // before it: 10000000 - 340001 = 9659999.
            EXPECT_NEAR(n->exit.x, 10000000.0 - (190001.0 + 150000.0), 1.0);
            EXPECT_DOUBLE_EQ(n->exit.y, 0.0);
        }
    }
}

TEST_F(Anomaly, PlacingLeavesAPlacedNodeAndFollowsAJumpingDestination)
{
    dynamic* dest = nullptr;
    dynamic* ship = ship_to(10000000.0, 1000000.0f, &dest);
    anomaly_node* n = anomaly_add(&space, 1000);
    n->state = ANOMALY_RUNNING;
    n->entry = {1.0, 2.0, 3.0};
    n->exit = {4.0, 5.0, 6.0};
    // Once the node is running its points are fixed. Placing them again would move the path under
    // an object in transit.
    anomaly_point(n, ship);
    EXPECT_DOUBLE_EQ(n->entry.x, 1.0);
    EXPECT_DOUBLE_EQ(n->exit.z, 6.0);
    // A destination in its own jump: the ship makes for that jump's exit.
    anomaly_node* theirs = anomaly_add(&space, 1000);
    theirs->state = ANOMALY_RUNNING;
    theirs->exit = {0.0, 20000000.0, 0.0};
    dest->anomaly = theirs;
    anomaly_node* mine = anomaly_add(&space, 1000);
    anomaly_point(mine, ship);
    EXPECT_NEAR(mine->entry.y, 500.0, 1e-3);
    // The destination counts as being at its own exit, 20000000 up the y axis, so both points lie
    // along y although the object itself is on the x axis. The exit is 1000000 + 150000 before
    // that place.
    EXPECT_NEAR(mine->exit.y, 20000000.0 - 1150000.0, 1.0);
    dest->anomaly = nullptr;
}

TEST_F(Anomaly, AJumpNeedsSpaceDistanceAndNoTower)
{
    dynamic* far = ship_to(10000000.0, 1000.0f);
    // Far enough, in space, with a target and no tower. The ships that follow each drop one of
    // these conditions.
    EXPECT_TRUE(anomaly_jump_possible(far));
    dynamic* near = ship_to(150000.0, 1000.0f);   // the exit lies 5,000 before it
    EXPECT_FALSE(anomaly_jump_possible(near));
    dynamic* towed = ship_to(10000000.0, 1000.0f);
    towed->tower = near;
    EXPECT_FALSE(anomaly_jump_possible(towed));
    dynamic* lost = ship_to(10000000.0, 1000.0f);
    lost->target = nullptr;
    EXPECT_FALSE(anomaly_jump_possible(lost)) << "nowhere to go";
    dynamic* below = add(surface, DEF_CRAFT);
    EXPECT_FALSE(anomaly_jump_possible(below));
}

TEST_F(Anomaly, TheCommandCraftPaysItsFuelOnlyWhenItCan)
{
    opt_cheats = 1;   // the drive counts as ready: a jump costs 10
    craft_slot& cc = craft_slots[SLOT_COMMAND_CRAFT];
    dynamic* dest = add(space, DEF_STATION, {10000000.0, 0.0, 0.0});
    cc.position = {0.0, 0.0, 0.0};
    cc.target = dest;
    cc.order_region = -1;
    cc.next_nav = nullptr;
    cc.tower = nullptr;
    // Empties the stock first, so that the counts below do not depend on what the fixture put
    // there.
    papi_move_items(papi, ITEM_DRIVE_FUEL, -papi_item_count(papi, ITEM_DRIVE_FUEL));
    papi_move_items(papi, ITEM_DRIVE_FUEL, 9);
    ASSERT_EQ(papi_item_count(papi, ITEM_DRIVE_FUEL), 9);
    EXPECT_FALSE(anomaly_jump_possible(&cc));
    EXPECT_EQ(papi_item_count(papi, ITEM_DRIVE_FUEL), 9) << "nothing is taken";
    papi_move_items(papi, ITEM_DRIVE_FUEL, 3);
    // For the command craft the question has a side effect: a yes takes the fuel, 12 - 10 = 2, so
    // asking twice would pay twice. A no leaves the stock as it was.
    EXPECT_TRUE(anomaly_jump_possible(&cc));
    EXPECT_EQ(papi_item_count(papi, ITEM_DRIVE_FUEL), 2);
    // The slot is global, so it must not keep a pointer to this test's object.
    cc.target = nullptr;
}

// The node as the transit uses it: its points placed when the transit
// starts, aged by the region's update while it runs (half way at half
// time), finished once expired and then freed.
TEST_F(Anomaly, TheTransitCarriesTheObjectFromEntryToExit)
{
    // One unit above the limit for small destinations, so the exit is a fixed point on the x axis.
    dynamic* ship = ship_to(10000000.0, 190001.0f);
    anomaly_node* n = anomaly_add(&space, 1000);
    ship->anomaly = n;
    ship->value_775 = -200.0f;   // the unseen entry's delay at rest
    region elsewhere{};
    viewed_region = &elsewhere;  // the player looks at another region: an unseen entry
    // The first call places both points and moves the node from new to aligning. A later call
    // starts the run once the delay is used up.
    anomaly_transit_move(ship, 16);
    EXPECT_EQ(n->state, ANOMALY_ALIGNING) << "out of view: the short delay first";
    EXPECT_NEAR(n->entry.x, 500.0, 1e-3);
    ship->value_775 = -0.01f;   // the delay has run out
    anomaly_transit_move(ship, 16);
    EXPECT_EQ(n->state, ANOMALY_RUNNING);
    anomaly_transit_move(ship, 16);
    // Nothing has elapsed yet, so the object is still at the entry point. The move leaves its
    // result in the global working_position.
    EXPECT_DOUBLE_EQ(working_position.x, n->entry.x);
    // The region's update advances the time and the move turns it into a place: 500 of 1000 is
    // half way.
    anomaly_update(&space, 500);
    anomaly_transit_move(ship, 16);
    EXPECT_NEAR(working_position.x, (n->entry.x + n->exit.x) / 2.0, 1e-6);
    anomaly_update(&space, 600);
    EXPECT_EQ(n->state, ANOMALY_EXPIRED);
    anomaly_transit_move(ship, 16);
    // The steps are shared out: the update expires the node, the move marks it finished, and the
    // next update frees it. After that n must not be read, and the ship's pointer has been
    // cleared.
    EXPECT_EQ(n->state, ANOMALY_FINISHED);
    anomaly_update(&space, 16);
    EXPECT_EQ(ship->anomaly, nullptr);
    EXPECT_EQ(space.anomalies, nullptr);
    // The region is a local variable, so the global pointer is dropped before it goes out of
    // scope.
    viewed_region = nullptr;
}

}  // namespace
