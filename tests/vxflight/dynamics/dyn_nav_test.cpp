// Navigation objects and the shared orientation operations: which object a
// craft heads for, halting crew and craft that cannot follow, orientations
// from directions, the tow point and the drive percents.

#include <gtest/gtest.h>

#include <cmath>

#include "vxflight/world/dyn_access.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

namespace {

// Three regions: 0 open space, 1 another open space, 2 a planet surface
// whose parent is region 0.
class Navigation : public ::testing::Test {
protected:
    // Each region's index equals its place in this array, so an order_region of 1 or 2 in a test
    // means regions[1] or regions[2].
    region regions[3];
    region_site sites0[1];
    region_site planet_entrance;
    dynamic gate;          // the first site of region 0
    dynamic planet_site;   // the planet's object in region 0
    object_def flying{};
    object_def grounded{};
    // region_table, region_count and nulspace_index are globals. Without the restore in TearDown,
    // region_table would go on pointing into a destroyed fixture.
    region* saved_table = nullptr;
    int saved_count = 0;
    int saved_nulspace = 0;

    void SetUp() override
    {
        saved_table = region_table;
        saved_count = region_count;
        saved_nulspace = nulspace_index;
        for (int i = 0; i < 3; ++i)
            regions[i].index = static_cast<int16_t>(i);
        // Region 2 is tied to region 0 by its parent pointer and by an entrance whose object is
        // planet_site. A craft in region 0 can therefore be sent to an object in its own region
        // when its goal lies on the surface.
        regions[2].kind = 1;
        regions[2].flag2 = 0;
        regions[2].parent = &regions[0];
        regions[2].entrance = &planet_entrance;
        planet_entrance.object = &planet_site;
        sites0[0].object = &gate;
        regions[0].sites = sites0;
        regions[0].site_count = 1;
        region_table = regions;
        region_count = 3;
        // -1 matches none of the indexes 0 to 2, so no region of the fixture counts as the
        // nulspace.
        nulspace_index = -1;
        flying.flags = OBJDEF_FREE_FLYING;
        grounded.flags = 0;
    }
    void TearDown() override
    {
        region_table = saved_table;
        region_count = saved_count;
        nulspace_index = saved_nulspace;
    }

    // Gives d a region, a presence and a def, but links it into no list of the region. The -1
    // values and SLOT_NONE mean no crew person, no slot and no ordered region. A test changes only
    // the fields it is about, after this call.
    void place(dynamic& d, int r)
    {
        d.region_ptr = &regions[r];
        d.flags = OBJFLAG_HEADER | OBJFLAG_DYNAMIC;
        d.presence = PRESENCE_IN_WORLD;
        d.crew_index = -1;
        d.slot_index = SLOT_NONE;
        d.order_region = -1;
        d.def = &flying;
    }
};

TEST_F(Navigation, OwnRegionAsTargetRegionIsCleared)
{
    dynamic d;
    place(d, 1);
    // The ordered region is the one d is already in, so the order is used up: it goes back to -1
    // and, with no target, d itself is the result.
    d.order_region = 1;
    EXPECT_EQ(dynamic_next_nav_object(&d), &d);
    EXPECT_EQ(d.order_region, -1);
}

TEST_F(Navigation, CrewPersonOrderedAwayHalts)
{
    dynamic d;
    place(d, 0);
    // Any value other than the -1 from place() marks d as a crew person.
    d.crew_index = 3;
    d.order_region = 1;
    d.order = ORDER_STRIKE;
    // Null is the halted result, and it comes with a change of state: the ordered region is
    // dropped, the strike order becomes a hold, and both the tactical value and the flag record
    // the halt.
    EXPECT_EQ(dynamic_next_nav_object(&d), nullptr);
    EXPECT_EQ(d.order_region, -1);
    EXPECT_EQ(d.order, ORDER_HOLD);
    EXPECT_EQ(d.tactical, TACTICAL_HALT);
    EXPECT_TRUE(d.flags & OBJFLAG_NAV_HALTED);
}

TEST_F(Navigation, PlanetRegionOrderFromItsParentHeadsForThePlanetSite)
{
    dynamic d;
    place(d, 0);
    // Region 2 is not entered directly. Its parent is d's region, so the result is the object of
    // regions[2].entrance, which is also stored in next_nav, while planet_entry_value takes the
    // region number 2.
    d.order_region = 2;
    EXPECT_EQ(dynamic_next_nav_object(&d), &planet_site);
    EXPECT_EQ(d.next_nav, &planet_site);
    EXPECT_EQ(d.planet_entry_value, 2);
    // The cached object is kept on the next call.
    EXPECT_EQ(dynamic_next_nav_object(&d), &planet_site);
}

TEST_F(Navigation, TargetOnASurfaceTable)
{
    struct Case {
        const char* what;
        bool flies;
        dynamic* want;   // null: halted
    };
    const Case cases[] = {
        {"craft with flag 8 heads for the planet site", true, &planet_site},
        {"craft without flag 8 halts", false, nullptr},
    };
    for (const Case& c : cases) {
        dynamic d, t;
        place(d, 0);
        // No region is ordered here; the need to go to the surface follows only from the target's
        // region (2) differing from d's (0).
        place(t, 2);
        d.def = c.flies ? &flying : &grounded;
        d.target = &t;
        d.order = ORDER_STRIKE;
        dynamic* got = dynamic_next_nav_object(&d);
        if (c.want) {
            EXPECT_EQ(got, c.want) << c.what;
        } else {
            EXPECT_EQ(got, nullptr) << c.what;
            // A halt that comes from a target must clear the target too, or the next call would
            // meet the same goal that cannot be reached.
            EXPECT_EQ(d.order, ORDER_HOLD) << c.what;
            EXPECT_EQ(d.target, nullptr) << c.what;
        }
    }
}

TEST_F(Navigation, TargetInTheSameRegion)
{
    struct Case {
        const char* what;
        uint8_t presence;
        bool target_is_result;
    } cases[] = {
        {"in the world", PRESENCE_IN_WORLD, true},
        {"removed, waiting for the purge", PRESENCE_REMOVED, true},
        {"hidden", PRESENCE_OUTSIDE, false},
    };
    for (const Case& c : cases) {
        dynamic d, t;
        place(d, 1);
        place(t, 1);
        t.presence = c.presence;
        d.target = &t;
        // Starts with a leftover next_nav so that clearing it shows. Within one region no
        // intermediate object is needed, whichever presence the target has.
        d.next_nav = &gate;
        dynamic* got = dynamic_next_nav_object(&d);
        // A hidden target is treated like no target, giving d itself, while a removed one is still
        // headed for.
        EXPECT_EQ(got, c.target_is_result ? &t : &d) << c.what;
        EXPECT_EQ(d.next_nav, nullptr) << c.what;
    }
}

TEST_F(Navigation, NoTargetGivesTheObjectItself)
{
    dynamic d;
    place(d, 1);
    d.next_nav = &gate;
    EXPECT_EQ(dynamic_next_nav_object(&d), &d);
    EXPECT_EQ(d.next_nav, nullptr);
    vec3d p;
    vec3d_set(&d.position, 1.0, 2.0, 3.0);
    // With d as its own navigation object the point is simply d's position, here (1, 2, 3).
    dynamic_nav_point(&d, &p, 0);
    EXPECT_EQ(p.x, 1.0);
    EXPECT_EQ(p.z, 3.0);
}

// Reads the matrix through mat3f_column, so the tables below don't depend on the storage order.
// The tolerance is there because the elements are floats.
void expect_columns(const mat3f& m, const vec3d (&want)[3], const char* what)
{
    for (int c = 0; c < 3; ++c) {
        vec3d got;
        mat3f_column(&m, &got, c);
        EXPECT_NEAR(got.x, want[c].x, 1e-6) << what << " column " << c;
        EXPECT_NEAR(got.y, want[c].y, 1e-6) << what << " column " << c;
        EXPECT_NEAR(got.z, want[c].z, 1e-6) << what << " column " << c;
    }
}

TEST_F(Navigation, OrientationFromAxisDirections)
{
    struct Case {
        const char* what;
        vec3d d;
        // Column 0 is the direction at unit length, so (0, 0, 5) gives (0, 0, 1). A vertical
        // direction has no horizontal part to take a side axis from; column 1 then stays (0, 1, 0)
        // and column 2 lies along x, with the sign of the direction.
        vec3d want[3];
    } cases[] = {
        {"straight up", {0, 0, 5}, {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}},
        {"straight down", {0, 0, -2}, {{0, 0, -1}, {0, 1, 0}, {-1, 0, 0}}},
        {"forward", {1, 0, 0}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {"left", {0, 3, 0}, {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}},
    };
    for (const Case& c : cases) {
        mat3f m;
        orientation_from_direction(&m, c.d);
        expect_columns(m, c.want, c.what);
    }
}

TEST_F(Navigation, OrthonormalizeRepairsAndClearsTheByte)
{
    xform3d x;
    x.rotation.m[0] = 2.0f;   // forward stretched
    x.rotation.m[3] = 0.1f;   // and skewed
    // Marks the rotation as changed; the repair must reset the byte along with the columns.
    x.rotated = 1;
    orientation_orthonormalize(&x);
    EXPECT_EQ(x.rotated, 0);
    vec3d a, b, c;
    mat3f_column(&x.rotation, &a, 0);
    mat3f_column(&x.rotation, &b, 1);
    mat3f_column(&x.rotation, &c, 2);
    EXPECT_NEAR(vec3d_length(&a), 1.0, 1e-6);
    EXPECT_NEAR(vec3d_length(&b), 1.0, 1e-6);
    EXPECT_NEAR(vec3d_dot(&a, &b), 0.0, 1e-6);
    EXPECT_NEAR(vec3d_dot(&a, &c), 0.0, 1e-6);
}

TEST_F(Navigation, CommitStoresTheWorkingPosition)
{
    dynamic d;
    // The position travels through this global, not through an argument. The commit copies it to
    // position, orientation.position and snapshot, and also repairs the rotation, bringing the
    // stretched 3.0 back to 1.0.
    vec3d_set(&working_position, 5.0, 6.0, 7.0);
    d.orientation.rotation.m[0] = 3.0f;
    d.orientation.rotated = 1;
    dynamic_commit_position(&d);
    EXPECT_EQ(d.position.y, 6.0);
    EXPECT_EQ(d.orientation.position.z, 7.0);
    EXPECT_EQ(d.snapshot.x, 5.0);
    EXPECT_NEAR(d.orientation.rotation.m[0], 1.0f, 1e-6);
    // Zeroed again because the global outlives the test.
    vec3d_zero(&working_position);
}

TEST_F(Navigation, TowPercents)
{
    // The percent is the tug's share of the summed radii: 10 / (10 + 30) gives 25 and 30 / (30 +
    // 10) gives 75. Two zero radii give 100 instead of a division by zero.
    struct Case {
        float tug, towed;
        int want;
    } cases[] = {
        {10.0f, 30.0f, 25},
        {30.0f, 10.0f, 75},
        {10.0f, 0.0f, 100},
        {0.0f, 0.0f, 100},
    };
    for (const Case& c : cases) {
        dynamic tug, towed;
        tug.radius = c.tug;
        towed.radius = c.towed;
        tug.tractor_target = &towed;
        EXPECT_EQ(dynamic_tow_percent(&tug), c.want) << c.tug << " towing " << c.towed;
    }
    // A chain adds every object it holds; the towed object itself runs free.
    dynamic a, b, c;
    a.radius = 10.0f;
    b.radius = 10.0f;
    c.radius = 20.0f;
    a.tractor_target = &b;
    b.tractor_target = &c;
    b.tractor_holder = &a;
    // For a the sum runs down the chain: 10 / (10 + 10 + 20) gives 25. b also tows c, but its
    // tractor_holder is set, so it gets 100.
    EXPECT_EQ(dynamic_tow_percent(&a), 25);
    EXPECT_EQ(dynamic_tow_percent(&b), 100);
    dynamic lone;
    EXPECT_EQ(dynamic_tow_percent(&lone), 100);
}

TEST_F(Navigation, TowPointBehindAndBelow)
{
    dynamic tug, towed;
    tug.radius = 6.0f;
    towed.radius = 4.0f;
    tug.tractor_target = &towed;
    vec3d_set(&tug.position, 100.0, 0.0, 0.0);
    vec3d p;
    dynamic_tow_offset(&tug, &p);
    // The distance is the sum of both radii, 6 + 4 = 10, of which 0.866 goes backwards and 0.5
    // down. The tolerance of 1e-9 holds the factor to exactly 0.866; the true cosine of 30 degrees
    // would give 8.66025 and fail.
    EXPECT_NEAR(p.x, 100.0 - 8.66, 1e-9);
    EXPECT_NEAR(p.z, -5.0, 1e-9);
    tug.tractor_target = nullptr;
    dynamic_tow_offset(&tug, &p);
    // With nothing in tow the point is the tug's own position.
    EXPECT_EQ(p.x, 100.0);
}

} // namespace

namespace {

TEST(DrivePercent, EnginePercentTable)
{
    object_def driven = object_def_blank();
    driven.flags = OBJDEF_PROPULSION;
    object_def inert = object_def_blank();
    // The integrity is 70 in each row, so a result of 0 can come only from the dead byte or from
    // the missing propulsion flag.
    struct Case {
        const char* what;
        object_def* def;
        uint8_t dead;
        uint8_t integrity;
        int want;
    } cases[] = {
        {"driven object: its first integrity", &driven, 0, 70, 70},
        {"dead", &driven, 1, 70, 0},
        {"no propulsion flag", &inert, 0, 70, 0},
    };
    for (const Case& c : cases) {
        dynamic d;
        d.slot_index = SLOT_NONE;
        d.def = c.def;
        d.dead = c.dead;
        d.integrity[0] = c.integrity;
        EXPECT_EQ(dynamic_engine_percent(&d), c.want) << c.what;
    }
}

} // namespace
