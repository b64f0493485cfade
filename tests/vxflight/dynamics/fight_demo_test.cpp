// The player's weapons in the demo world, headless: the command ship's guns
// hit a raider fighter that sits on the view's centre line, near and at the
// end of their range.

#include <gtest/gtest.h>

#include <string>

#include "player_assets/papi.h"
#include "tests/vxflight/dynamics/raider_world.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_launch.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/regupdate.h"
#include "vxflight/shell/worldframe.h"
#include "vxflight/world/angles.h"
#include "vxflight/world/class.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/world/restart.h"

namespace {

// The instant-action start: the player's command ship is there.
class FightDemo : public RaiderWorld {
protected:
    FightDemo() : RaiderWorld("FightDemo", "IA0001") {}
    void SetUp() override
    {
        RaiderWorld::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(player_object, nullptr);
    }
    // A raider fighter at a point, facing back along -x.
    dynamic* raider(vec3d at) { return RaiderWorld::raider("RAIDER_FIGHTER", at, vec3d{-1.0, 0.0, 0.0}); }
};

TEST_F(FightDemo, TheShipsGunsHitARaiderOnTheViewsCentreLine)
{
    craft_slot& s = *craft_slot_of(player_object);
    const vec3d cockpit = player_object->def->cockpit_point;
    for (const double d : {400.0, 1000.0, 2000.0, 2800.0}) {
        const vec3d ship_at{9000000.0 + d * 10.0, 2000000.0, 0.0};
        orientation_from_direction(&player_object->orientation.rotation, vec3d{1.0, 0.0, 0.0});
        dynamic_set_position(player_object, ship_at);
        vec3d_zero(&player_object->velocity);
        dynamic* r = raider({ship_at.x + cockpit.x + d, ship_at.y + cockpit.y, ship_at.z + cockpit.z});
        s.selected_target = r;
        player_object->target = r;
        s.weapons_armed = 1;
        if (s.gun_level == 0) s.gun_level = 5;
        const int before = r->shields + r->hull;
        for (int volley = 0; volley < 3; ++volley) {
            s.main_gun_charge = 1000000;
            dynamic_launch_ordnance(player_object, 1);
            for (int f = 0; f < 20; ++f) region_update_objects(50, earthz, 0);
        }
        EXPECT_LT(r->shields + r->hull, before) << "at " << d << " m";
    }
}

// A raider flying head-on at the ship along the view's centre line is hit
// by the volleys fired while it comes.
TEST_F(FightDemo, TheShipsGunsHitARaiderComingHeadOn)
{
    craft_slot& s = *craft_slot_of(player_object);
    const vec3d cockpit = player_object->def->cockpit_point;
    const vec3d ship_at{9200000.0, 2000000.0, 0.0};
    orientation_from_direction(&player_object->orientation.rotation, vec3d{1.0, 0.0, 0.0});
    dynamic_set_position(player_object, ship_at);
    vec3d_zero(&player_object->velocity);
    dynamic* r = raider({ship_at.x + cockpit.x + 2500.0, ship_at.y + cockpit.y, ship_at.z + cockpit.z});
    orientation_from_direction(&r->orientation.rotation, vec3d{-1.0, 0.0, 0.0});
    r->velocity = {-400.0, 0.0, 0.0};
    s.selected_target = r;
    player_object->target = r;
    s.weapons_armed = 1;
    if (s.gun_level == 0) s.gun_level = 5;
    const int before = r->shields + r->hull;
    for (int f = 0; f < 80 && r->shields + r->hull == before; ++f) {
        if (f % 6 == 0) {
            s.main_gun_charge = 1000000;
            dynamic_launch_ordnance(player_object, 1);
        }
        r->velocity = {-400.0, 0.0, 0.0};   // coming on at full speed, not braking to hold
        region_update_objects(50, earthz, 0);
    }
    EXPECT_LT(r->shields + r->hull, before);
}

// A missile from the ship's first tube at a raider 2 km ahead, holding or
// flying at the ship, hits it.
TEST_F(FightDemo, AMissileOfTheShipHitsARaider)
{
    const object_class* analog = object_class_find("STS_ANALOG");
    ASSERT_NE(analog, nullptr);
    for (const double speed : {0.0, 400.0}) {
        const vec3d ship_at{9100000.0 + speed * 10.0, 2000000.0, 0.0};
        orientation_from_direction(&player_object->orientation.rotation, vec3d{1.0, 0.0, 0.0});
        dynamic_set_position(player_object, ship_at);
        vec3d_zero(&player_object->velocity);
        dynamic* r = raider({ship_at.x + 2000.0, ship_at.y, ship_at.z});
        orientation_from_direction(&r->orientation.rotation, vec3d{-1.0, 0.0, 0.0});
        r->velocity = {-speed, 0.0, 0.0};
        const int before = r->shields + r->hull;
        shot* m = dynamic_launch(earthz, 4, 0, r, player_object, analog->def_index, nullptr, 1.0f, -1);
        ASSERT_NE(m, nullptr);
        for (int f = 0; f < 200 && r->shields + r->hull == before; ++f) region_update_objects(50, earthz, 0);
        EXPECT_LT(r->shields + r->hull, before) << "raider at " << speed << " m/s";
    }
}

}  // namespace
