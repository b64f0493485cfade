// The order operations: halting, towing, escorting and the path buffers.

#include <gtest/gtest.h>

#include <cstring>

#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

namespace {

// Calls the halt, tow, escort and path operations directly on four bare objects and reads back the
// order fields they leave. The objects share one definition and stand in a two-entry region table
// that replaces the global one for the length of a test. No simulation step runs, so state that
// would come from flight, such as a tractor that has taken hold, is written by hand between calls.
class NavOrders : public ::testing::Test {
protected:
    region regions[2];
    object_def craft{};
    object_def kinds[4]{};
    dynamic tug, cargo, dest, other;
    region* saved_table = nullptr;
    int saved_count = 0;

    // Each region's index equals its place in the table, so an order_region of 1 names a real
    // entry. The global table and count are saved before they are overwritten.
    void SetUp() override
    {
        saved_table = region_table;
        saved_count = region_count;
        for (int i = 0; i < 2; ++i)
            regions[i].index = static_cast<int16_t>(i);
        region_table = regions;
        region_count = 2;
        for (dynamic* d : {&tug, &cargo, &dest, &other}) {
            d->region_ptr = &regions[0];
            d->flags = OBJFLAG_HEADER | OBJFLAG_DYNAMIC;
            d->presence = PRESENCE_IN_WORLD;
            d->crew_index = -1;
            d->slot_index = SLOT_NONE;
            d->order_region = -1;
            d->def = &craft;
        }
    }
    // The global table must go back before the fixture dies, or it would point into the destroyed
    // regions array.
    void TearDown() override
    {
        region_table = saved_table;
        region_count = saved_count;
    }
};

TEST_F(NavOrders, HaltKeepsTheModeOfObjectsThatCannotManoeuvre)
{
    const struct {
        uint8_t mode;
        uint8_t after;
    } cases[] = {
        {MANOEUVRE_BEACHED, MANOEUVRE_BEACHED},
        {MANOEUVRE_FLOATING, MANOEUVRE_FLOATING},
        {MANOEUVRE_SINKING_LISTED, MANOEUVRE_SINKING_LISTED},
        {MANOEUVRE_FOLLOW, MANOEUVRE_NONE},
    };
    for (const auto& c : cases) {
        // Every field is dirtied again on each pass, because the halt of the pass before has
        // already cleared them.
        tug.manoeuvre = c.mode;
        tug.order = ORDER_SAD;
        tug.target = &other;
        tug.order_region = 1;
        dynamic_halt(&tug);
        // The cast makes a failure print the mode as a number; a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(tug.manoeuvre, c.after) << int(c.mode);
        EXPECT_EQ(tug.order, ORDER_HOLD);
        EXPECT_EQ(tug.tactical, TACTICAL_HALT);
        EXPECT_EQ(tug.target, nullptr);
        EXPECT_EQ(tug.order_region, -1);
    }
}

TEST_F(NavOrders, SecondTowOrderDeliversWhatTheTractorHolds)
{
    // Nobody holds the cargo yet, so the order is to chase it: the low word of order_param keeps
    // the 3 passed in.
    dynamic_order_tow(&tug, &cargo, 3, &dest, 0);
    EXPECT_EQ(tug.order, ORDER_TOW);
    EXPECT_EQ(tug.tactical, TACTICAL_PURSUE);
    EXPECT_EQ(tug.target, &cargo);
    EXPECT_EQ(tug.order_object, &cargo);
    EXPECT_EQ(tug.tractor_target, &cargo);
    EXPECT_EQ(tug.tow_destination, &dest);
    EXPECT_EQ(tug.order_param & 0xFFFF, 3);

    // Only this back link differs between the two identical calls. It turns the pursuit of the
    // cargo into a run to the destination.
    cargo.tractor_holder = &tug;   // the tractor has taken hold
    dynamic_order_tow(&tug, &cargo, 3, &dest, 0);
    EXPECT_EQ(tug.tactical, TACTICAL_COLLIDE);
    EXPECT_EQ(tug.target, &dest);
    EXPECT_EQ(tug.order_object, nullptr);
    EXPECT_EQ(tug.order_param & 0xFFFF, 0);
    EXPECT_EQ(ai_order_flag_low(&tug), 1);
}

TEST_F(NavOrders, TowEdgeCases)
{
    // Towing the destination itself: no destination, mode 2, flag 1.
    dynamic_order_tow(&tug, &dest, 5, &dest, 0);
    EXPECT_EQ(tug.tow_destination, nullptr);
    EXPECT_EQ(tug.order_param & 0xFFFF, 2);
    EXPECT_EQ(ai_order_flag_low(&tug), 1);

    // A new tractor target frees the one held before.
    dest.tractor_holder = &tug;
    // The steps of this test share one tug and build on each other, so their order matters.
    dynamic_order_tow(&tug, &cargo, 1, &other, 0);
    EXPECT_EQ(dest.tractor_holder, nullptr);
    EXPECT_EQ(tug.tractor_target, &cargo);

    // Null drops the tractor target and the links to it.
    dynamic_order_tow(&tug, nullptr, 0, nullptr, 0);
    EXPECT_EQ(tug.tractor_target, nullptr);
    EXPECT_EQ(tug.target, nullptr);
    EXPECT_EQ(tug.order_object, nullptr);

    // Never itself.
    dynamic_order_tow(&tug, &tug, 1, &dest, 0);
    EXPECT_EQ(tug.tractor_target, nullptr);
}

TEST_F(NavOrders, EscortSetsAndDropsTheLinks)
{
    dynamic_set_escort(&tug, &other);
    EXPECT_EQ(tug.order, ORDER_ESCORT);
    EXPECT_EQ(tug.tactical, TACTICAL_PURSUE);
    EXPECT_EQ(tug.target, &other);
    EXPECT_EQ(tug.escorted, &other);
    EXPECT_EQ(tug.wing_leader, &other);
    EXPECT_EQ(tug.order_object, &other);

    // The link named the escorted object until now. Dropping the escort clears order_object only
    // when it still does.
    tug.order_object = &cargo;   // a link of another order stays
    dynamic_set_escort(&tug, nullptr);
    EXPECT_EQ(tug.wing_leader, nullptr);
    EXPECT_EQ(tug.escorted, nullptr);
    EXPECT_EQ(tug.target, nullptr);
    EXPECT_EQ(tug.order_object, &cargo);

    dynamic_set_escort(&tug, &tug);
    EXPECT_EQ(tug.escorted, nullptr);
}

TEST_F(NavOrders, PathsGrowByOneEntry)
{
    const vec3d points[3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    for (int i = 0; i < 3; ++i)
        dynamic_add_avoid_point(&tug, &points[i], 10 + i);
    ASSERT_EQ(tug.avoid_count, 3);
    for (int i = 0; i < 3; ++i) {
        const vec3d p = path_point_position(tug.avoid_path, i);
        EXPECT_EQ(p.y, points[i].y);
        int32_t kind = 0;
        // Entry i starts at i * PATH_POINT_SIZE, with the kind 24 bytes in and a flag byte at 28.
        // The buffer is untyped, so the kind is copied out rather than read through a cast
        // pointer.
        std::memcpy(&kind, static_cast<const char*>(tug.avoid_path) + i * PATH_POINT_SIZE + 24, 4);
        EXPECT_EQ(kind, 10 + i);
        EXPECT_EQ(static_cast<const char*>(tug.avoid_path)[i * PATH_POINT_SIZE + 28], 0);
    }
    // Clearing the path must also end the avoiding mode, which falls back to plain following.
    tug.manoeuvre = MANOEUVRE_AVOID_FOLLOW;
    dynamic_clear_avoid_path(&tug);
    EXPECT_EQ(tug.avoid_path, nullptr);
    EXPECT_EQ(tug.manoeuvre, MANOEUVRE_FOLLOW);
}

} // namespace
