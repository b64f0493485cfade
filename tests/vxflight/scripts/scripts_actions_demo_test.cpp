// The script actions on the demo world built in the test process: the
// HAULER's restart block fills its hold.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

#include "tests/support/testenv.h"
#include "tests/vxflight/world/demo_archive.h"

#include <cstdlib>
#include "vxflight/scripts/script_code.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/world/restart.h"

namespace {

class DemoScripts : public demo_archive::World {
protected:
    DemoScripts() : World("DemoScripts", false) {}
    void SetUp() override
    {
        World::SetUp();
        if (HasFatalFailure()) return;
        papi->scenario_file = "cmdr_R0000";
        restart();
    }
    void TearDown() override
    {
        World::TearDown();
    }
    static dynamic* object_of(region* r, int id)
    {
        for (object_header* h = r ? r->objects : nullptr; h; h = h->next)
            if ((h->flags & OBJFLAG_DYNAMIC) && static_cast<dynamic*>(h)->script_id == id)
                return static_cast<dynamic*>(h);
        return nullptr;
    }
    // Runs the object's first block of that type.
    static bool run_block(dynamic* obj, uint8_t type)
    {
        for (const uint8_t* b = script_first_block(obj); b; b = script_next_block(obj, b)) {
            if (*b != type) continue;
            script_run(obj, b);
            return true;
        }
        return false;
    }
};

TEST_F(DemoScripts, TheHaulerFillsItsHold)
{
    dynamic* hauler = object_of(region_find("EARTHZ"), 2051);
    ASSERT_NE(hauler, nullptr);
    // The world's restart signal filled it once already: from an empty hold.
    std::free(hauler->cargo);
    hauler->cargo = nullptr;
    hauler->cargo_entries = 0;
    ASSERT_TRUE(run_block(hauler, SBLK_RESTART));
    ASSERT_EQ(hauler->cargo_entries, 3);
    const int16_t* pairs = static_cast<const int16_t*>(hauler->cargo);
    // add_store self 4 25 6 26 2 38: four of item 25, six of 26, two of 38.
    EXPECT_EQ(pairs[0], 25);
    EXPECT_EQ(pairs[1], 4);
    EXPECT_EQ(pairs[2], 26);
    EXPECT_EQ(pairs[3], 6);
    EXPECT_EQ(pairs[4], 38);
    EXPECT_EQ(pairs[5], 2);
}

}  // namespace
