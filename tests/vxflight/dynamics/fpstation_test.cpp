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

// A fighter of the lancer class standing on the test ground within the
// player's reach, on his left (side 1) or right (-1): a plain object of the
// world, no craft of his.
dynamic* stray_lancer(region* r, const dynamic* me, int side)
{
    const object_class* cls = object_class_find("DEMO_LANCER");
    if (!cls) return nullptr;
    const vec3d at{me->position.x, me->position.y, 0.0}, aim{at.x + 1000.0, at.y, 0.0};
    dynamic* d = region_create_object(r, cls->def_index, &at, &aim);
    if (!d) return nullptr;
    d->position.y += side * (d->radius + me->radius + 0.5);
    d->position.z = 10.0 + d->radius;
    object_moved(d);
    return d;
}

// The player on foot takes over a stray fighter at its station: it becomes
// fighter slot 16 with a fresh record of the asset manager and he boards
// it. A second stray taken so leaves the first one standing as a plain
// object that carries the slot's record; taken over again, it brings that
// record back.
TEST_F(Stations, TheStationTakesOverAStrayFighterAndItsRecordGoesWithIt)
{
    craft_slot& fc16 = craft_slots[SLOT_LAST_FIGHTER];
    ASSERT_EQ(fc16.launch_state, LAUNCH_ABOARD);
    craft_slot* me = step_out();
    ASSERT_NE(me, nullptr);
    dynamic* first = stray_lancer(earth_, me, 1);
    ASSERT_NE(first, nullptr);
    const int def = first->def_index;
    papi->fighters[CRAFT_RECORDS - 1].state = CRAFT_NOT_SCHEDULED;
    me->selected_target = first;
    fp_use_station();
    EXPECT_NE(first->presence, PRESENCE_IN_WORLD) << "the stray leaves play";
    EXPECT_EQ(fc16.launch_state, LAUNCH_IN_WORLD);
    EXPECT_EQ(fc16.region_ptr, earth_);
    EXPECT_EQ(fc16.def_index, def);
    EXPECT_EQ(fc16.slot_index, SLOT_LAST_FIGHTER);
    EXPECT_NE(fc16.asset_class, nullptr) << "the slot remembers the stray's asset class";
    EXPECT_EQ(papi->fighters[CRAFT_RECORDS - 1].state, CRAFT_READY) << "a fresh record";
    EXPECT_EQ(player_object, &fc16) << "the player boards it: " << people_last_text();

    // Out again beside it (away from his seat, as leaving on foot makes
    // him), a second stray: the first stays as it was.
    papi->fighters[CRAFT_RECORDS - 1].charge = 42;
    me = step_out();
    ASSERT_NE(me, nullptr);
    papi_crew_slot(papi, 0)->Assign(CREW_AWAY);
    dynamic* second = stray_lancer(earth_, me, -1);
    ASSERT_NE(second, nullptr);
    const vec3d first_place = fc16.position;
    me->selected_target = second;
    fp_use_station();
    ASSERT_EQ(player_object, &fc16) << people_last_text();
    EXPECT_EQ(papi->fighters[CRAFT_RECORDS - 1].charge, 100) << "the second stray's fresh record";
    dynamic* left = nullptr;
    for (object_header* h = earth_->objects; h; h = h->next) {
        auto* d = static_cast<dynamic*>(h);
        if ((h->flags & OBJFLAG_DYNAMIC) && d != &fc16 && d->presence == PRESENCE_IN_WORLD && d->asset_kind == 2)
            left = d;
    }
    ASSERT_NE(left, nullptr) << "the first fighter stays in the world";
    EXPECT_EQ(left->slot_index, SLOT_NONE);
    EXPECT_EQ(left->def_index, def);
    EXPECT_NEAR(left->position.x, first_place.x, 0.01);
    EXPECT_NEAR(left->position.y, first_place.y, 0.01);
    ASSERT_NE(left->asset_record, nullptr);
    EXPECT_EQ(static_cast<const FighterRecord*>(left->asset_record)->charge, 42) << "with its record";
    EXPECT_EQ(left->order, ORDER_HOLD) << "halted";

    // Taken over again, it brings its record back; the second one stays.
    me = step_out();
    ASSERT_NE(me, nullptr);
    papi_crew_slot(papi, 0)->Assign(CREW_AWAY);
    me->selected_target = left;
    fp_use_station();
    EXPECT_EQ(player_object, &fc16);
    EXPECT_EQ(papi->fighters[CRAFT_RECORDS - 1].charge, 42);
    EXPECT_EQ(left->asset_record, nullptr) << "the carried record went back and was freed";

    // A freighter is no craft to take over.
    me = step_out();
    ASSERT_NE(me, nullptr);
    papi_crew_slot(papi, 0)->Assign(CREW_AWAY);
    const object_class* freighter = object_class_find("FREIGHTER");
    ASSERT_NE(freighter, nullptr);
    const vec3d at{me->position.x + 30.0, me->position.y, 0.0}, aim{at.x + 1000.0, at.y, 0.0};
    dynamic* big = region_create_object(earth_, freighter->def_index, &at, &aim);
    ASSERT_NE(big, nullptr);
    me->selected_target = big;
    fp_use_station();
    EXPECT_EQ(player_object, me);
    EXPECT_EQ(big->presence, PRESENCE_IN_WORLD);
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
