#pragma once
// The demo world restarted with its debug log open and EARTHZ at hand, and
// objects of the raiders' side (race 10, caste 7) put there holding their
// place: the fixture of the fight and docking tests.

#include <gtest/gtest.h>

#include "player_assets/papi.h"
#include "tests/vxflight/world/demo_archive.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/world/class.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/region.h"
#include "vxflight/world/restart.h"

class RaiderWorld : public demo_archive::World {
protected:
    // `scenario` names the start the restart builds; null keeps the world's
    // own.
    explicit RaiderWorld(const char* folder, const char* scenario = nullptr) : World(folder, true), scenario_(scenario)
    {
    }
    void SetUp() override
    {
        World::SetUp();
        if (HasFatalFailure()) return;
        if (scenario_) papi->scenario_file = scenario_;
        restart();
        earthz = find("EARTHZ");
        ASSERT_NE(earthz, nullptr);
    }
    // A new object of a class in EARTHZ at a point, facing along a direction.
    dynamic* raider(const char* class_name, vec3d at, vec3d facing)
    {
        const object_class* cls = object_class_find(class_name);
        dynamic* d = new dynamic;
        dynamic_init(d, earthz, cls->def_index, nullptr, 0);
        orientation_from_direction(&d->orientation.rotation, facing);
        dynamic_set_position(d, at);
        d->race = 10;
        d->caste = 7;
        d->order = ORDER_HOLD;
        region_add_object(earthz, d, nullptr);
        return d;
    }
    region* earthz = nullptr;

private:
    const char* scenario_;
};
