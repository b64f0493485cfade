// The player on foot at stations and the self-destruct, in the demo world
// with shuttle 1 landed on EARTH: the supply station's wait and menu, a
// landed fighter's pilot stepping out before the player boards, the
// self-destruct's answers in space and a landed shuttle's crews let out
// before it blows up.
#include "vxflight/dynamics/fpstation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "tests/vxflight/dynamics/deploy_fixture.h"
#include "engine/models/instance_list.h"
#include "engine/models/model_instance.h"
#include "terrain/pte2.h"
#include "vxflight/shell/worldframe.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/menus/menu.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/class.h"
#include "vxflight/world/group.h"

namespace {

class Stations : public deploy_fixture::Deploy {
protected:
    void TearDown() override
    {
        menu_close_all();
        station_object = nullptr;
        deploy_fixture::Deploy::TearDown();
    }
    // A marine of the tests' own class in a crew slot, at a ship location.
    static TestCrew* crew_at(int slot, int assignment, int location)
    {
        auto* m = new TestCrew;
        replace_crew(papi->crew[slot], m);
        m->assignment = int16_t(assignment);
        m->location_id = int16_t(location);
        info_tally_crew_aboard();
        return m;
    }
};

TEST_F(Stations, TheSupplyStationWaitsThenOpensItsMenu)
{
    craft_slot* me = step_out();
    ASSERT_NE(me, nullptr);
    struct Case {
        int32_t wait;
        const char* said;
    };
    for (const Case c : {Case{90000, "FP_STATION_WAIT2 2"}, Case{60000, "FP_STATION_WAIT2 2"},
                         Case{59999, "FP_STATION_WAIT1"}}) {
        fp_station_wait_timer(me) = c.wait;
        fp_station_wait();
        EXPECT_STREQ(people_last_text(), c.said) << c.wait;
        EXPECT_EQ(menu_current, nullptr);
    }
    fp_station_wait_timer(me) = 0;
    fp_station_wait();
    ASSERT_NE(menu_current, nullptr);
    EXPECT_EQ(menu_current->handler, fp_station_menu);
    EXPECT_EQ(fp_station_menu(menu_current, 3), menu_current) << "a resupply keeps the menu";
    EXPECT_EQ(fp_station_menu(menu_current, 1), nullptr);
    EXPECT_EQ(menu_root, nullptr);
}

TEST_F(Stations, ALandedFightersPilotStepsOutBeforeThePlayerBoards)
{
    // Pilot 0 (crew slot 9) flies fighter 1, landed beside the shuttle.
    crew_at(9, CREW_PILOT_FC1, CREW_AT_FIGHTER_1);
    craft_slot& fighter = craft_slots[SLOT_FIRST_FIGHTER];
    ASSERT_EQ(papi_fighter_pilot(0), 0);
    ASSERT_NE(launch_craft(&fighter, &cc(), earth_), nullptr);
    land(fighter, {1060.0, 2000.0});
    ASSERT_EQ(player_object, &cc()) << "the command ship stays the player's craft";
    craft_slot* me = step_out();
    ASSERT_NE(me, nullptr);
    me->position = fighter.position;
    me->position.y += fighter.radius + me->radius + 0.5;
    me->selected_target = &fighter;
    fp_use_station();
    EXPECT_EQ(station_object, &fighter);
    dynamic* pilot = nullptr;
    for (dynamic* p : persons())
        if (p->crew_index == 9) pilot = p;
    ASSERT_NE(pilot, nullptr) << "the pilot stands beside the fighter";
    EXPECT_TRUE(pilot->flags & 0x08000000u) << "marked for beam-up";
    EXPECT_EQ(papi->crew[9]->GetAssignment(), CREW_AWAY);
    EXPECT_EQ(papi->crew[9]->GetRegion(), info_region_entrance_id(earth_));
    EXPECT_EQ(player_object, &fighter) << people_last_text();

    // A fighter in the air is no station.
    player_object = me;
    fighter.contact_flag = 0;
    station_object = nullptr;
    fp_use_station();
    EXPECT_EQ(station_object, &fighter);
    EXPECT_EQ(player_object, me);
}

TEST_F(Stations, SelfDestructInSpaceAsksFirst)
{
    // The command ship in space.
    ASSERT_EQ(player_object, &cc());
    EXPECT_TRUE(player_self_destruct(false));
    EXPECT_EQ(cc().presence, PRESENCE_IN_WORLD);
    camera_sequence_state = 5;
    EXPECT_FALSE(player_self_destruct(false)) << "not during a camera sequence";
    camera_sequence_state = 0;

    // A fighter in space: true without confirm, nothing done.
    craft_slot& fighter = craft_slots[SLOT_FIRST_FIGHTER];
    crew_at(9, CREW_PILOT_FC1, CREW_AT_FIGHTER_1);
    ASSERT_NE(launch_craft(&fighter, &cc(), nullptr), nullptr);
    player_object = &fighter;
    EXPECT_TRUE(player_self_destruct(false));
    EXPECT_EQ(fighter.presence, PRESENCE_IN_WORLD);
    EXPECT_EQ(fighter.launch_state, LAUNCH_IN_WORLD);
    player_object = &cc();
}

TEST_F(Stations, ALandedShuttlesCrewsLeaveBeforeItBlowsUp)
{
    // Two marines aboard shuttle 1 and one in the ground vehicle it carries.
    crew_at(77, CREW_SHUTTLE_POST_1, CREW_AT_SHUTTLE_1);
    crew_at(78, CREW_SHUTTLE_POST_1, CREW_AT_SHUTTLE_1);
    crew_at(79, CREW_OTHER_CRAFT_POST_1, CREW_AT_OTHER_CRAFT_1);
    player_object = &shuttle();
    ASSERT_TRUE(player_self_destruct(true));
    std::vector<int> out;
    for (dynamic* p : persons()) out.push_back(p->crew_index);
    std::sort(out.begin(), out.end());
    const std::vector<int> want{77, 78, 79};
    for (int slot : want) {
        EXPECT_TRUE(std::find(out.begin(), out.end(), slot) != out.end()) << slot;
        EXPECT_EQ(marine_team[slot], 1);
    }
    EXPECT_NE(shuttle().presence, PRESENCE_IN_WORLD) << "then it blew up";
}

// The outpost scene of the demo data on a planet of the test's own: the
// landing pad has no model group, the bunker's "bunker.3dg" holds three
// portals.
TEST_F(Stations, PortalPositionsOfTheScenePlacementsAroundAPoint)
{
    ASSERT_GE(objdef_djp_index, 0) << "the demo data's portal definition";
    Pte2ObjectModel pad, bunker;
    std::strcpy(pad.name, "landingpad");
    std::strcpy(bunker.name, "bunker");
    Pte2SceneObject first, second;
    first.model = &pad;
    first.next = &second;
    second.model = &bunker;
    Pte2Scene scene;
    scene.xMin = scene.zMin = -400.0;
    scene.xMax = scene.zMax = 400.0;
    scene.objects = &first;
    Pte2ScenePlacement placement;
    placement.x = 300000.0;
    placement.z = 500000.0;
    placement.scene = &scene;
    Pte2Mzone zone;
    zone.placements = &placement;
    Pte2Planet planet;
    planet.size = 4;
    planet.zones = &zone;
    Pte2Planet* saved = pte2CurrentPlanet;
    pte2CurrentPlanet = &planet;
    const double H = 4 * 102400.0;

    // The terrain point (H - x, H + y) lies 100 inside the placement.
    std::vector<vec3d> found;
    place_3dg_group(H - placement.z - 100.0, placement.x - H + 100.0, &found);
    ASSERT_EQ(found.size(), 3u) << "the pad without a group does not end the search";
    int count = 0;
    ModelInstance** group = LoadInstances("bunker.3dg", &count);
    ASSERT_EQ(count, 3);
    for (int i = 0; i < count; ++i) {
        object_header at;
        group_item_set_xform(&at, group[i]);
        delete group[i];
        EXPECT_DOUBLE_EQ(found[i].x, H - placement.z + at.position.x) << i;
        EXPECT_DOUBLE_EQ(found[i].y, placement.x - H + at.position.y) << i;
        EXPECT_DOUBLE_EQ(found[i].z, at.position.z) << i;
    }
    delete[] group;
    // Outside the bounds nothing; at the node itself the same portals again.
    place_3dg_group(H - placement.z - 500.0, placement.x - H, &found);
    EXPECT_EQ(found.size(), 3u);
    place_3dg_group_at_node(&placement, &found);
    ASSERT_EQ(found.size(), 6u);
    EXPECT_DOUBLE_EQ(found[3].x, found[0].x);
    // A scene of the pad alone gives none.
    first.next = nullptr;
    place_3dg_group_at_node(&placement, &found);
    EXPECT_EQ(found.size(), 6u);
    pte2CurrentPlanet = saved;
}

}  // namespace
