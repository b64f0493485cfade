// Instant action's mission in the test process, on the built demo data: the
// start instructions place the mission objects, the restart signals run
// their blocks, the hauler is sent on, the raiders wait hidden, and the
// combat mission schedule of VEGAZ starts with its HQ log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "player_assets/papi.h"
#include "tests/support/testenv.h"
#include "tests/vxflight/world/demo_archive.h"
#include "vxflight/scripts/mission_file.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/angles.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/region.h"
#include "vxflight/world/restart.h"

namespace {

class DemoMission : public demo_archive::World {
protected:
    void SetUp() override
    {
        World::SetUp();
        if (HasFatalFailure()) return;
        papi->scenario_file = "IA0001";
        restart();
    }
    static dynamic* object(int id)
    {
        for (int i = 0; i < region_count; ++i)
            for (object_header* h = region_table[i].objects; h; h = h->next)
                if ((h->flags & OBJFLAG_DYNAMIC) && static_cast<dynamic*>(h)->script_id == id)
                    return static_cast<dynamic*>(h);
        return nullptr;
    }
    bool logged(const std::string& part)
    {
        for (const std::string& l : log_lines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(DemoMission, TheStartInstructionsPlaceTheObjectsAndTheirBlocksRun)
{
    dynamic* hq = object(2048);
    dynamic* blue1 = object(2049);
    dynamic* hauler = object(2051);
    dynamic* raider = object(2052);
    ASSERT_TRUE(hq && blue1 && hauler && raider);
    // BLUE 1 flies in formation on the station, 400 units and both radii out.
    EXPECT_EQ(blue1->order, ORDER_ESCORT);
    EXPECT_EQ(blue1->escorted, hq);
    vec3d d;
    vec3d_sub(&d, &blue1->position, &hq->position);
    EXPECT_NEAR(vec3d_length(&d), 400.0 + blue1->radius + hq->radius, 2.0);
    EXPECT_NE(hq->flags & OBJFLAG_IN_PLAY, 0u);
    // The hauler's navigation was stepped at the restart: it leaves for SIRIUSZ.
    EXPECT_EQ(hauler->order, ORDER_LEAVE);
    EXPECT_STREQ(region_table[hauler->order_region].key, "SIRIUSZ");
    EXPECT_EQ(script_nav_cursor(hauler)[0], 18);
    // The raiders wait hidden for 20 s, not yet in play nor arrived, some
    // 13 km out from the station's anchorage: within a fighter's reach of
    // the station, not at the far gate.
    EXPECT_EQ(raider->presence, PRESENCE_OUTSIDE);
    EXPECT_EQ(raider->hold_timer, 20000);
    EXPECT_FALSE(dynamic_arrival_signalled(raider));
    EXPECT_TRUE(dynamic_arrival_signalled(hq));
    vec3d_sub(&d, &raider->position, &hq->position);
    EXPECT_GT(vec3d_length(&d), 8000.0);
    EXPECT_LT(vec3d_length(&d), 25000.0);
    // The station's restart block ran its signal; every selector of the
    // start instructions found its object.
    EXPECT_TRUE(logged("FLEETCOMHQ:signal"));
    EXPECT_FALSE(logged("SCRIPT ERROR"));
}

TEST_F(DemoMission, TheCombatMissionOfVegazBeginsWithItsHqLog)
{
    ASSERT_EQ(acm_count, 1);
    EXPECT_STREQ(region_table[acm_table[0].region].key, "VEGAZ");
    acm_tick();
    EXPECT_EQ(acm_state, 0);
    papi->game_minutes += 1;
    acm_tick();
    EXPECT_EQ(acm_state, 1);
    std::string log;
    ASSERT_TRUE(testenv::read_file(dir_ / "save/player.log", log));
    // Without the language file a key stands for its text.
    EXPECT_NE(log.find(std::string(" - SCRIPT_LOG_HQ\0", 17)), std::string::npos);
    EXPECT_NE(log.find(std::string("    Raiders gather at their nest in the Vega system.\0", 53)), std::string::npos);
    // The nest's ACM group is active now and answers the phase keys.
    EXPECT_TRUE(logged("RAIDER NEST:say"));
}

}  // namespace
