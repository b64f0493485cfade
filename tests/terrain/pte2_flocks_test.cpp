// The terrain objects: which kinds show at which viewer height, placement
// by movement class, the coast-or-site rule, re-placement after a jump, the
// 256-member limit and the steering's obstacle tests.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/terrain/pte2_vegetation_fixture.h"

namespace {

// Runs the flock pass over the fixture's planet with a flock set owned by the test in place of the
// climate's, so only kinds that a test adds can take members. A test adds kinds through kind(),
// sets camera, tile or height fields, calls pte2DrawObjects and reads the result from the shared
// pte2Flocks state. Placement, the obstacle tests and the leader and follower steps are also
// called directly on single members. Kinds must be added before the draw that is to show them.
struct Pte2FlocksTest : Pte2VegetationPlanet {
    Pte2FlockSet set;
    Pte2FlockSet* kept = nullptr;

    void SetUp() override
    {
        Pte2VegetationPlanet::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // lines below would run on a half-built planet.
        if (HasFatalFailure()) return;
        kept = pte2ClimateState.flockSets;
        pte2ClimateState.flockSets = &set;
    }
    void TearDown() override
    {
        // The set is a member of this fixture and ends with it, so the climate state must stop
        // pointing at it before the planet is taken down.
        pte2ClimateState.flockSets = kept;
        Pte2VegetationPlanet::TearDown();
    }
    // A kind of the given class joined to the test's flock set.
    Pte2FlockKind* kind(int32_t cls, int32_t members, int32_t spacing = 400, float speedMin = 800.0f,
                        float speedMax = 1600.0f)
    {
        // Speeds are given in thousandths of a member's speed: 800 to 1600 here becomes 0.8 to 1.6
        // after placement.
        Pte2FlockKind* k = pte2AddFlockKind("test", "none", cls, speedMin, speedMax, 0.5f, 0, members, 0, spacing, 20);
        // The order of calls is the order in the set. The member-limit test relies on it, as its
        // large kind has to come before the late one.
        set.flocks[set.flockCount++] = k;
        return k;
    }
    int membersOf(const Pte2FlockKind* k)
    {
        int n = 0;
        for (const Pte2FlockMember& m : pte2Flocks.members) n += m.kind == k;
        return n;
    }
};

TEST_F(Pte2FlocksTest, KindsShowByTheViewersHeightAboveTheSea)
{
    // The counts differ so that a total tells which classes were drawn: 3 + 4 = 7 is classes 0 and
    // 1, while 5 is class 2 alone.
    kind(0, 3);
    kind(1, 4);
    kind(2, 5);
    const struct {
        float height;
        // Height 0 belongs to the underwater side, so class 2 shows there and not the other two.
        int drawn;
    } cases[] = {{10.0f, 7}, {0.0f, 5}, {-20.0f, 5}};
    for (const auto& c : cases) {
        pte2Camera.height = c.height;
        pte2DrawObjects();
        EXPECT_EQ(pte2Flocks.drawn, c.drawn) << c.height;
        EXPECT_TRUE(balanced());
    }
    // Every kind of the list has its model, whether its set is current or not.
    for (const Pte2FlockKind* k = pte2FlockKinds; k; k = k->next) EXPECT_NE(k->model, nullptr);
}

TEST_F(Pte2FlocksTest, SwitchedOffOrWithoutASetNothingIsDrawn)
{
    kind(1, 4);
    pte2Vegetation.flocks = 0;
    pte2DrawObjects();
    for (const Pte2FlockKind* k = pte2FlockKinds; k; k = k->next) EXPECT_EQ(k->model, nullptr);
    pte2Vegetation.flocks = 1;
    pte2ClimateState.flockSets = nullptr;
    // A marker value: a pass that stored the camera's tile would overwrite it.
    pte2Flocks.tileX = -7;
    pte2DrawObjects();
    EXPECT_EQ(pte2Flocks.drawn, 0);
    EXPECT_EQ(pte2Flocks.tileX, -7) << "the tile is kept";
    for (const Pte2FlockKind* k = pte2FlockKinds; k; k = k->next) EXPECT_NE(k->model, nullptr) << "still animated";
    EXPECT_TRUE(balanced());
}

TEST_F(Pte2FlocksTest, PlacementByMovementClass)
{
    Pte2FlockMember m;
    const float ground = pte2GroundHeightUnder(m.x, m.z);
    Pte2FlockKind* air = kind(1, 1);
    // The upper bound is less than one unit above the lower, and the expected speed is the lower
    // one itself, 500 / 1000 = 0.5, in every round.
    Pte2FlockKind* slow = kind(0, 1, 400, 500.0f, 500.9f);
    Pte2FlockKind* water = kind(2, 1);
    for (int round = 0; round < 20; ++round) {
        // Cleared in each round, so that the heading check cannot pass on the value left by the
        // round before.
        m.heading = 0.0f;
        pte2PlaceFlockMember(&m, air);
        EXPECT_GE(m.height, ground + 20.0f);
        EXPECT_LT(m.height, ground + 35.0f);
        EXPECT_GE(m.speed, 0.8f);
        EXPECT_LT(m.speed, 1.6f);
        EXPECT_NE(m.heading, 0.0f) << "a heading of exactly 0 is drawn again";
        EXPECT_EQ(m.needsPlacement, 0);
        EXPECT_EQ(m.visible, 1);
        // A slow kind moves at its lowest speed.
        pte2PlaceFlockMember(&m, slow);
        EXPECT_FLOAT_EQ(m.speed, 0.5f);
        EXPECT_FLOAT_EQ(m.height, ground);
        // Water kinds stay at 5 or below, and above the ground under them.
        pte2Camera.height = 100.0f;
        pte2PlaceFlockMember(&m, water);
        // The limits are 5 and ground + 5, in whichever order they fall: ground at -30 allows -25
        // to 5, ground at 10 allows 5 to 15.
        EXPECT_LE(m.height, std::fmax(5.0f, ground + 5.0f));
        EXPECT_GE(m.height, std::fmin(5.0f, ground + 5.0f) - 0.001f);
    }
}

TEST_F(Pte2FlocksTest, CoastOrSiteHidesGroundMembersAndLiftsTheBirds)
{
    Pte2FlockKind* ground = kind(0, 3);
    Pte2FlockKind* air = kind(1, 4);
    pte2DrawObjects();
    ASSERT_EQ(pte2Flocks.drawn, 7);
    // The slot is used as an index on the next line, so a negative one has to end the test here.
    ASSERT_GE(pte2PatchState.nearSlots[4], 0);
    // A reference into the live tile cache: writing to it changes what the next draw reads, which
    // is why the old value is kept and put back.
    uint8_t& type = pte2Engine.tileCache->records[pte2PatchState.nearSlots[4]].type[0];
    const uint8_t was = type;
    type = PTE2_TYPE_COAST;
    pte2DrawObjects();
    type = was;
    EXPECT_EQ(pte2Flocks.coastOrSite, 1);
    EXPECT_EQ(pte2Flocks.drawn, 4);
    for (const Pte2FlockMember& m : pte2Flocks.members) {
        if (m.kind == air) {
            // Placement alone puts a bird 20 to 35 above the ground, so a height in this band can
            // only come from the lift.
            EXPECT_GE(m.height, pte2Camera.ground + 500.0f);
            EXPECT_LT(m.height, pte2Camera.ground + 540.0f);
        }
        if (m.kind == ground) {
            EXPECT_EQ(m.visible, 0);
        }
    }
}

TEST_F(Pte2FlocksTest, SunkenGroundMembersAreNotDrawn)
{
    kind(0, 6, 1);
    // Every cell is lowered, so the result does not depend on where a member is placed.
    for (auto& column : pte2BlendMap.cells)
        for (Pte2BlendCell& c : column) c.height = -10.0f;
    pte2DrawObjects();
    EXPECT_EQ(pte2Flocks.drawn, 0);
    // Members left undrawn must also stay out of the list that pte2HitsGroundMember searches.
    EXPECT_EQ(pte2Flocks.groundCount, 0);
}

TEST_F(Pte2FlocksTest, AJumpOfTwoTilesPlacesEveryActiveMemberAgain)
{
    Pte2FlockKind* air = kind(1, 5, 100000);
    Pte2FlockKind* water = kind(2, 5, 100000);
    pte2DrawObjects();
    // Placement sets this flag back to 0, so a member that still has 1 after a draw was not placed
    // again.
    for (Pte2FlockMember& m : pte2Flocks.members) m.animationFlag = 1;
    pte2DrawObjects();
    int placed = 0;
    for (const Pte2FlockMember& m : pte2Flocks.members) placed += m.kind == air && m.animationFlag == 0;
    EXPECT_EQ(placed, 0) << "no placement without a jump";
    pte2Camera.globalTileX += 2;
    pte2DrawObjects();
    for (const Pte2FlockMember& m : pte2Flocks.members) placed += m.kind == air && m.animationFlag == 0;
    EXPECT_EQ(placed, 5);
    EXPECT_EQ(membersOf(water), 0) << "an inactive kind takes no slot";
}

TEST_F(Pte2FlocksTest, TheTwoHundredFiftySixthMemberEndsThePass)
{
    // More members than the 256 slots, so this kind alone fills the table and the next finds no
    // room.
    kind(1, 300);
    Pte2FlockKind* late = kind(1, 5);
    pte2DrawObjects();
    EXPECT_EQ(pte2Flocks.drawn, PTE2_FLOCK_MEMBERS);
    EXPECT_EQ(membersOf(late), 0);
    // Starts as true, so the check fails if the query leaves it unwritten.
    bool on = true;
    renderer->IsLightEnabled(pte2Flocks.light, &on);
    EXPECT_FALSE(on);
    EXPECT_TRUE(balanced());
    // The tile is stored even when the pass ends early; otherwise the next draw could take the old
    // tile for a jump.
    EXPECT_EQ(pte2Flocks.tileX, pte2Camera.globalTileX);
}

TEST_F(Pte2FlocksTest, ObstacleTestsLeaveTheirAvoidanceSign)
{
    // Ground members: the sign by the two headings.
    const struct {
        // The sign is 1 if the mover's heading is the larger number and -1 otherwise, equal
        // headings included. The plain numbers count, not the shorter way round: 80 against 280
        // gives -1, although 280 is also -80.
        float heading, other, sign;
    } headings[] = {{80, 280, -1}, {280, 80, 1}, {100, 50, 1}, {50, 100, -1}, {0, 0, -1}};
    for (const auto& h : headings) {
        pte2Flocks.groundCount = 1;
        pte2Flocks.ground[0] = Pte2GroundMember{};
        pte2Flocks.ground[0].x = 3.0;
        pte2Flocks.ground[0].heading = h.other;
        EXPECT_TRUE(pte2HitsGroundMember(0.0f, 0.0f, 1.0f, 0.0f, 2.0f, h.heading));
        EXPECT_EQ(pte2Flocks.avoidanceSign, h.sign) << h.heading << " " << h.other;
    }
    EXPECT_FALSE(pte2HitsGroundMember(0.0f, 6.5f, 1.0f, 0.0f, 2.0f, 10.0f)) << "6.5 is beyond 2 + 4";
    // Emptied so that only the tree can turn the leader stepped below.
    pte2Flocks.groundCount = 0;
    // Trees: within the radius + 2.
    pte2Trees.nearCount = 1;
    pte2Trees.near[0] = Pte2NearTree{};
    // Radius 2 gives a limit of 4, so 3.9 hits and 4.1 misses. A tree on the +x side gives -1, one
    // on the -x side 1.
    pte2Trees.near[0].x = 3.9;
    EXPECT_TRUE(pte2HitsTree(0.0f, 0.0f, 1.0f, 0.0f, 2.0f));
    EXPECT_EQ(pte2Flocks.avoidanceSign, -1.0f);
    pte2Trees.near[0].x = -3.0;
    EXPECT_TRUE(pte2HitsTree(0.0f, 0.0f, 1.0f, 0.0f, 2.0f));
    EXPECT_EQ(pte2Flocks.avoidanceSign, 1.0f);
    pte2Trees.near[0].x = 4.1;
    EXPECT_FALSE(pte2HitsTree(0.0f, 0.0f, 1.0f, 0.0f, 2.0f));
    // A leader turned by a hit steps aside and its avoidance decays.
    Pte2FlockKind* k = kind(0, 1);
    Pte2FlockMember m;
    m.kind = k;
    m.speed = 1.0f;
    m.heading = 0.0f;
    pte2Trees.near[0].x = 1.0;
    pte2StepFlockLeader(&m);
    EXPECT_EQ(std::fabs(m.avoidance), 40.0f);
    // The tree has to go first, as another hit would renew the avoidance. Four free steps then
    // bring 40 down to exactly 0.
    pte2Trees.nearCount = 0;
    for (int i = 0; i < 4; ++i) pte2StepFlockLeader(&m);
    EXPECT_EQ(m.avoidance, 0.0f);
    // A bird follows its leader's heading within 9 degrees.
    Pte2FlockKind* bird = kind(1, 2);
    Pte2FlockMember leader, follower;
    leader.kind = follower.kind = bird;
    leader.heading = 200.0f;
    // Far more drift than the limit allows, so the follower must end at the limit: 200 + 9 = 209.
    follower.drift = 5000.0f;
    pte2StepFlockFollower(&follower, &leader);
    EXPECT_NEAR(follower.heading, 209.0f, 0.011f);
}

}  // namespace
