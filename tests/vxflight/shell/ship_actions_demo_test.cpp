// The ship actions, work points and probes on the demo world built in the
// test process: the launched command ship stops and starts its reactor,
// cloaks, keeps its guns charged and launches the probe of its first slot.
#include <gtest/gtest.h>

#include "player_assets/papi.h"
#include "tests/vxflight/world/demo_archive.h"
#include "vxflight/dynamics/probes.h"
#include "vxflight/dynamics/workpoints.h"
#include "vxflight/hud/info.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/keymap.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/restart.h"

namespace {

// Fixture that runs the command ship's actions directly on global game state, without the main
// loop. SetUp builds the demo world, then restart() sets up play in it. Each test writes or checks
// fields of the command craft's slot, calls one action and reads the result back from the slot,
// the player object or the last crew message.
class ShipActionsDemo : public demo_archive::World {
protected:
    ShipActionsDemo() : World("ShipActionsDemo", false) {}
    // A reference into the global slot array, so it shows what restart() and the actions write
    // there later.
    craft_slot& cc = craft_slots[SLOT_COMMAND_CRAFT];

    void SetUp() override
    {
        World::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check restart() would run on a world that failed to build.
        if (HasFatalFailure()) return;
        info_item_def_cache_reset();
        restart();
        frame_ms = 100;
    }
    void TearDown() override
    {
        // Cleared at both ends, so that item definitions cached in one test do not carry over to
        // the next.
        info_item_def_cache_reset();
        World::TearDown();
    }
};

TEST_F(ShipActionsDemo, TheReactorStopsAndStartsAgain)
{
    ASSERT_EQ(player_object, &cc);
    ASSERT_EQ(cc.reactor_running, 1);
    // Non-zero values first, so that the zeros checked below must come from the stop.
    cc.engines_running = 1;
    cc.throttle = 100;
    cc.shield_setting = 20;
    craft_reactor_stop(&cc);
    EXPECT_EQ(cc.reactor_running, 0);
    EXPECT_EQ(cc.engines_running, 0);
    EXPECT_EQ(cc.throttle, 0) << "the ship coasts";
    EXPECT_EQ(cc.shield_setting, 0);
    EXPECT_EQ(papi_reactor_output(papi), 0);
    craft_reactor_start(&cc);
    EXPECT_EQ(cc.reactor_running, 1);
    EXPECT_EQ(papi_reactor_output(papi), 100);
}

TEST_F(ShipActionsDemo, TheShipCloaksOnItsSupply)
{
    ASSERT_EQ(cc.cloak_state, CLOAK_OFF);
    cloak_engage(&cc);
    EXPECT_EQ(cc.cloak_state, CLOAK_ENGAGING);
    EXPECT_STREQ(people_last_text(), msg_lookup("VXV87CTO"));
    // No frame runs in between, so the ship is still engaging when it is told to disengage.
    cloak_disengage(&cc);
    EXPECT_STREQ(people_last_text(), msg_lookup("VXV87DTO"));
}

TEST_F(ShipActionsDemo, TheGunsChargeAgainAfterTheFirstChargeIsSpent)
{
    cc.main_gun_charge = 0;
    for (int frame = 0; frame < 10; ++frame) work_allocation_update(&cc);
    EXPECT_EQ(cc.main_gun_charge, MAIN_GUN_CHARGE_MAX);
    EXPECT_EQ(cc.work_points, 100);
}

TEST_F(ShipActionsDemo, TheFirstProbeLaunchesAndWatchesTheShipsRegion)
{
    ASSERT_EQ(papi_probe_item(papi, 0), 196);
    probe_slots_restore();
    ASSERT_EQ(cc.probes[0].state, 1) << "loaded";
    dynamic* probe = probe_launch(0);
    // Fatal, because the next lines dereference the probe.
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->region_ptr, cc.region_ptr);
    EXPECT_EQ(probe->order, ORDER_PATROL);
    EXPECT_EQ(cc.probes[0].object, probe);
    // The slot's state goes from 1, loaded, to 2 on launch.
    EXPECT_EQ(cc.probes[0].state, 2);
    EXPECT_EQ(papi_probe_status(papi, 0), PAPI_PROBE_DEPLOYED);
    EXPECT_STREQ(people_last_text(), msg_lookup("VXV82JNO"));
    EXPECT_EQ(probe_item_level(&cc.probes[0]), 8);
    EXPECT_EQ(probe_region_bonus(cc.region_ptr), 100);
    // A restore keeps the deployed slot and its probe.
    probe_slots_restore();
    EXPECT_EQ(cc.probes[0].object, probe);
}

}  // namespace
