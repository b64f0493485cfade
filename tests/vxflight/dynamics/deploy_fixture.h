#pragma once
// The demo world with shuttle 1 landed on the EARTH surface (a flat test
// ground 10 high), carrying drone 1 and ground vehicle 1, and a helper that
// lists the persons made from crew slots there.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "player_assets/crewmember.h"
#include "player_assets/gamedata.h"
#include "player_assets/papi.h"
#include "player_assets/papi_craft.h"
#include "player_assets/papi_crew.h"
#include "tests/player_assets/crew_fixture.h"
#include "tests/vxflight/world/demo_archive.h"
#include "tests/vxflight/world/world_fixture.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/deploy.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_launch.h"
#include "vxflight/dynamics/dyn_status.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/hud/info.h"
#include "vxflight/people/people.h"
#include "vxflight/world/class.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/world/restart.h"

namespace deploy_fixture {

inline double flat_ground(double, double) { return 10.0; }
inline double deep_water(double, double) { return -40.0; }

class Deploy : public demo_archive::World {
protected:
    Deploy() : demo_archive::World("Deploy", false) {}
    void SetUp() override
    {
        demo_archive::World::SetUp();
        if (HasFatalFailure()) return;
        restart();
        earth_ = region_find("EARTH");
        ASSERT_NE(earth_, nullptr);
        ASSERT_TRUE(region_is_surface(earth_));
        ASSERT_GT(papi_shuttle_count(papi), 0);
        // Shuttle 1 lands on EARTH carrying drone 1 and ground vehicle 1.
        ShuttleRecord& r = papi->shuttles[0];
        r.state = CRAFT_READY;
        r.unit = 0;
        r.other_craft = 0;
        papi->units[0].state = CRAFT_READY;
        papi->other_craft[0].state = CRAFT_READY;
        TestCrew* crew = new TestCrew;
        replace_crew(papi->crew[PAPI_CREW_SLOTS - 1], crew);
        crew->assignment = CREW_SHUTTLE_POST_1;
        crew->location_id = CREW_AT_SHUTTLE_1;
        ASSERT_NE(launch_craft(&shuttle(), &cc(), earth_), nullptr);
        land(shuttle(), {1000.0, 2000.0});
    }
    void TearDown() override
    {
        for (dynamic*& d : craft_slots[SLOT_COMMAND_CRAFT].deployed) d = nullptr;
        demo_archive::World::TearDown();
    }

    static craft_slot& cc() { return craft_slots[SLOT_COMMAND_CRAFT]; }
    static craft_slot& shuttle() { return craft_slots[SLOT_FIRST_SHUTTLE]; }

    // Puts a craft down at (x, y) on the test ground.
    void land(craft_slot& s, vec3d at)
    {
        if (s.region_ptr != earth_) {
            if (s.region_ptr) region_remove_object(s.region_ptr, &s, 0);
            s.region_ptr = earth_;
            region_add_object(earth_, &s, nullptr);
        }
        at.z = 10.0 + s.radius;
        vec3d aim = at;
        aim.x += 1000.0;
        dynamic_place_facing(&s, &at, &aim);
        vec3d_zero(&s.velocity);
        s.contact_flag = 1;
    }

    // The player on foot (a test-made person in slot 66) beside shuttle 1.
    craft_slot* step_out()
    {
        craft_slot* me = &craft_slots[SLOT_ON_FOOT];
        const object_class* cls = object_class_find("MARINE_SFORCE");
        if (!cls) return nullptr;
        dynamic_init(me, earth_, cls->def_index, nullptr, 1);
        me->slot_index = SLOT_ON_FOOT;
        me->launch_state = LAUNCH_IN_WORLD;
        vec3d at = shuttle().position, aim = at;
        at.x -= 2.0 * shuttle().radius;
        aim.x += 1000.0;
        dynamic_place_facing(me, &at, &aim);
        region_add_object(earth_, me, nullptr);
        player_object = me;
        return me;
    }

    // The persons of the region made from crew slots, in list order.
    std::vector<dynamic*> persons()
    {
        std::vector<dynamic*> out;
        for (object_header* h = earth_->objects; h; h = h->next)
            if (h->flags & OBJFLAG_DYNAMIC) {
                auto* d = static_cast<dynamic*>(h);
                if (d->slot_index == -1 && d->def && object_def_is_person(d->def)) out.push_back(d);
            }
        return out;
    }

    // A person made beside the shuttle.
    dynamic* launch_person()
    {
        shot* s = dynamic_launch(earth_, LAUNCH_AHEAD, 0, nullptr, &shuttle(), 0, "MARINE_SFORCE.3D", 1.0f, -1);
        return s && (s->flags & OBJFLAG_DYNAMIC) ? static_cast<dynamic*>(s) : nullptr;
    }

    region* earth_ = nullptr;
    TestGround ground_{flat_ground};
};

}  // namespace deploy_fixture
