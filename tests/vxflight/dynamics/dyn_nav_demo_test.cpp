// The navigation orders on the demo universe: a freighter leaving Earth's
// system for Sirius heads for the gate that leads there.

#include <gtest/gtest.h>

#include <cstring>

#include "tests/vxflight/world/demo_archive.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/region.h"
#include "vxflight/world/route.h"

namespace {

class NavDemo : public demo_archive::World {
protected:
    void TearDown() override
    {
        route_cache_free();
        demo_archive::World::TearDown();
    }
};

TEST_F(NavDemo, AFreighterLeavingForSiriusHeadsForTheSiriusGate)
{
    region* earth = find("EARTHZ");
    region* sirius = find("SIRIUSZ");
    ASSERT_TRUE(earth && sirius);
    region_site* site = nullptr;
    for (int i = 0; i < earth->site_count; ++i)
        if (earth->sites[i].id == 102) site = &earth->sites[i];
    ASSERT_NE(site, nullptr);
    EXPECT_STREQ(site->name2, "SIRIUS GATE");
    dynamic gate, freighter;
    for (dynamic* d : {&gate, &freighter}) {
        d->flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
        d->region_ptr = earth;
        d->presence = PRESENCE_IN_WORLD;
        d->slot_index = SLOT_NONE;
        d->crew_index = -1;
        d->order_region = -1;
    }
    site->object = &gate;   // the test binds the gate
    freighter.order = ORDER_PATROL;
    dynamic_order_leave(&freighter, sirius->index);
    EXPECT_EQ(freighter.order, ORDER_LEAVE);
    EXPECT_EQ(freighter.order_region, sirius->index);
    EXPECT_EQ(dynamic_next_nav_object(&freighter), &gate);
    // No gate leads out of the null space: the order is refused.
    region* nul = find("nulspace");
    ASSERT_NE(nul, nullptr);
    dynamic lost = freighter;
    lost.region_ptr = nul;
    lost.order = ORDER_PATROL;
    lost.order_region = -1;
    lost.next_nav = nullptr;
    dynamic_order_leave(&lost, sirius->index);
    EXPECT_EQ(lost.order, ORDER_PATROL);
    site->object = nullptr;
    for (dynamic* d : {&gate, &freighter, &lost}) d->region_ptr = nullptr;
}

}  // namespace
