// Surface deployment in the demo world: shuttle 1 stands on the EARTH
// surface (a flat test ground) and lets out its drone and ground vehicle and
// takes them back, the drone's cargo is loaded, marines are laid out beside
// it, and objects are stood on the ground or left floating.
#include "tests/vxflight/dynamics/deploy_fixture.h"

#include <gtest/gtest.h>

#include "player_assets/gamedata.h"
#include "vxflight/dynamics/dyn_status.h"

namespace {

using deploy_fixture::Deploy;
using deploy_fixture::deep_water;

// The steps build on one another: SetUp leaves unit 0 aboard a landed shuttle, and each later call
// starts from the state the one before it left. A message has to be checked before the next call,
// because people_last_text() gives only the latest one.
TEST_F(Deploy, TheDroneGoesOutAndComesBackWithItsCargoLoaded)
{
    shuttle_deploy_drone(&shuttle());
    EXPECT_STREQ(people_last_text(), "TRANSIT_DRONE_DEPLOY1 1 TRANSIT_DRONE_DEPLOY2 SC-1");
    // The pointer to a drone that is out sits with the command craft, not with the shuttle that
    // released it. Index 0 matches papi->units[0], the unit the shuttle's record named. TearDown
    // clears these pointers, so a test may end with a drone still out.
    dynamic* drone = cc().deployed[0];
    ASSERT_NE(drone, nullptr);
    EXPECT_EQ(drone->region_ptr, earth_);
    EXPECT_STREQ(objdef_model_file(drone->def_index), "MDRONE.3D");
    EXPECT_EQ(drone->tactical, TACTICAL_WALK_AHEAD);
    EXPECT_EQ(drone->order, ORDER_HOLD);
    EXPECT_EQ(drone->contact_flag, 1);
    EXPECT_EQ(papi->units[0].state, CRAFT_DEPLOYED);
    EXPECT_EQ(papi->units[0].place_id, info_region_entrance_id(earth_));
    EXPECT_EQ(papi->shuttles[0].unit, CRAFT_CARRIES_NONE);
    // The shuttle's record no longer names a unit, so this refusal speaks of a missing drone. The
    // DEPLOYED refusal in the next test needs a record that still names unit 0.
    shuttle_deploy_drone(&shuttle());
    EXPECT_STREQ(people_last_text(), "TRANSIT_MISSING_DRONE SC-1");

    // It gathers 3 of item 60 and is taken back: the first drone out, at any
    // distance.
    papi->units[0].kind[0] = 60;
    // kind and count are parallel arrays, so entry 0 now reads as three pieces of item 60.
    papi->units[0].count[0] = 3;
    drone->position.x += 500000.0;
    shuttle_retrieve_drone(&shuttle(), -1);
    EXPECT_STREQ(people_last_text(), "SC-1 TRANSIT_RETRIEVED_DRONE 1");
    EXPECT_EQ(cc().deployed[0], nullptr);
    EXPECT_EQ(papi->shuttles[0].unit, 0);
    EXPECT_EQ(papi->units[0].state, CRAFT_READY);
    EXPECT_TRUE(shuttle_drone_has_cargo(&shuttle()));
    // With unit 0 back aboard, the occupied place decides the answer, even though no drone is out
    // to be found either.
    shuttle_retrieve_drone(&shuttle(), -1);
    EXPECT_STREQ(people_last_text(), "SC-1 TRANSIT_DRONE_DOCK_CONFLICT");

    // The hold may already contain some of item 60, so the check goes by the increase and not by a
    // fixed total.
    const int16_t before = papi->shuttles[0].cargo[60];
    shuttle_drone_report(&shuttle());
    EXPECT_STREQ(people_last_text(), "SC-1: TRANSIT_DRONE_CARGO_LOADED");
    EXPECT_EQ(papi->shuttles[0].cargo[60], before + 3);
    EXPECT_EQ(papi->units[0].count[0], 0);
    EXPECT_FALSE(shuttle_drone_has_cargo(&shuttle()));
}

TEST_F(Deploy, DroneRefusals)
{
    // Clearing the flag alone makes the shuttle count as flying, although its position is still on
    // the ground. It is set again below so that the later cases get past this check.
    shuttle().contact_flag = 0;
    shuttle_deploy_drone(&shuttle());
    EXPECT_STREQ(people_last_text(), "CANNOT DEPLOY DURING FLIGHT");
    EXPECT_EQ(papi->units[0].state, CRAFT_READY);
    shuttle().contact_flag = 1;

    struct Case {
        int16_t state;
        const char* said;
    };
    // The shuttle's record names unit 0 in every row, so the unit's state alone selects the
    // message.
    const Case cases[] = {
        {CRAFT_DESTROYED, "TRANSIT_DRONE 1 TRANSIT_DRONE_DESTROYED"},
        {CRAFT_OFFLINE, "TRANSIT_DRONE 1 TRANSIT_DRONE_OFFLINE"},
        {CRAFT_DEPLOYED, "TRANSIT_DRONE 1 TRANSIT_DRONE_DEPLOYED"},
    };
    for (const Case& c : cases) {
        papi->units[0].state = c.state;
        shuttle_deploy_drone(&shuttle());
        EXPECT_STREQ(people_last_text(), c.said);
        EXPECT_EQ(cc().deployed[0], nullptr);
    }
    // Nothing deployed: retrieval finds no drone.
    papi->shuttles[0].unit = CRAFT_CARRIES_NONE;
    shuttle_retrieve_drone(&shuttle(), -1);
    EXPECT_STREQ(people_last_text(), "TRANSIT_DRONE_DISTANT");
    // In space the drone stays aboard.
    papi->shuttles[0].unit = 0;
    // The loop left the unit in state DEPLOYED. Without this reset the refusal could come from
    // that state and not from the craft being in space.
    papi->units[0].state = CRAFT_READY;
    shuttle_deploy_drone(&cc());
    EXPECT_STREQ(people_last_text(), "TRANSIT_DRONE_SPACE_DEPLOY");
}

// The drone's cargo stops at the first item that does not fit.
TEST_F(Deploy, DroneCargoStopsAtTheFirstItemThatDoesNotFit)
{
    const int kind = 60;
    const int size = item_kind_unit_size(kind);
    ASSERT_GT(size, 0);
    const int free = papi_shuttle_cargo_free(0);
    // Room for more than two pieces makes fits at least 2, so the test really sees a partial load
    // and not a plain refusal.
    ASSERT_GT(free, 2 * size);
    // The division rounds down. With 100 free and a size of 30, fits is 3 and the drone holds 5:
    // three are loaded, two stay with the drone, and the 10 left over are too small for another
    // piece.
    const int fits = free / size;
    papi->units[0].kind[0] = int16_t(kind);
    papi->units[0].count[0] = int16_t(fits + 2);
    const int16_t before = papi->shuttles[0].cargo[kind];
    shuttle_drone_report(&shuttle());
    EXPECT_STREQ(people_last_text(), "SC-1: DYN_AI_FULL");
    EXPECT_EQ(papi->units[0].count[0], 2);
    EXPECT_EQ(papi->shuttles[0].cargo[kind], before + fits);
}

TEST_F(Deploy, TheGroundVehicleGoesOutAndComesBack)
{
    shuttle_deploy_atv(&shuttle());
    craft_slot& ov = craft_slots[SLOT_FIRST_OTHER_CRAFT];
    // Unlike the drone, the vehicle is followed through its own fixed craft slot, whose
    // launch_state tells whether it is out. On failure the last message is printed, which shows
    // the reason for a refusal.
    ASSERT_EQ(ov.launch_state, LAUNCH_IN_WORLD) << people_last_text();
    EXPECT_EQ(ov.region_ptr, earth_);
    shuttle_retrieve_atv(&shuttle(), -1);
    EXPECT_STREQ(people_last_text(), "SC-1 TRANSIT_RETRIEVED_ATV 1");
    EXPECT_EQ(ov.launch_state, LAUNCH_ABOARD);
    EXPECT_EQ(papi->shuttles[0].other_craft, 0);
    shuttle_retrieve_atv(&shuttle(), -1);
    EXPECT_STREQ(people_last_text(), "SC-1 TRANSIT_ATV_DOCK_CONFLICT");
    // Taking the vehicle off the record changes both answers: there is nothing to let out, and the
    // place is free, so retrieval goes on to look for a vehicle and finds none in the world.
    papi->shuttles[0].other_craft = CRAFT_CARRIES_NONE;
    shuttle_deploy_atv(&shuttle());
    EXPECT_STREQ(people_last_text(), "OV TRANSIT_NOT_ON_BOARD");
    shuttle_retrieve_atv(&shuttle(), -1);
    EXPECT_STREQ(people_last_text(), "TRANSIT_ATV_DISTANT");
}

TEST_F(Deploy, MarinesStandThreeToARowTheLeaderFirst)
{
    // Five infantry marines; the commander and a space-force marine stay.
    const int slots[] = {77, 78, 79, 81, 82};
    // The crew set is emptied first so that nobody from the demo data is laid out along with the
    // members chosen here.
    for (int k = 0; k < CREW_SET_SIZE; ++k) shuttle().crew[k] = CREW_SET_EMPTY;
    shuttle().crew[0] = 0;
    for (int k = 0; k < 5; ++k) {
        replace_crew(papi->crew[slots[k]], new TestCrew);
        shuttle().crew[k + 1] = uint8_t(slots[k]);
    }
    auto* sforce = new TestCrew;
    // Number 80 lies between the marines that do go out, so a choice by crew number range would
    // wrongly include it. Its kind is what sets it apart.
    sforce->kind = 3;
    replace_crew(papi->crew[80], sforce);
    shuttle().crew[6] = 80;
    craft_deploy_marines(4, &shuttle());
    const std::vector<dynamic*> out = persons();
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(shuttle().crew[0], 0);
    EXPECT_EQ(shuttle().crew[6], 80);
    for (int k = 0; k < 5; ++k) {
        // Places are emptied where they stand and the set is not closed up, which is why member 80
        // is still found in place 6.
        EXPECT_EQ(shuttle().crew[k + 1], CREW_SET_EMPTY);
        EXPECT_EQ(marine_team[slots[k]], 4);
        CrewMember* m = papi->crew[slots[k]];
        EXPECT_EQ(m->GetAssignment(), CREW_AWAY);
        EXPECT_EQ(m->GetLocationId(), PAPI_LOC_PLANET);
        EXPECT_EQ(m->GetRegion(), info_region_entrance_id(earth_));
    }
    // Placed in crew-set order; the first leads, the rest escort it.
    dynamic* leader = nullptr;
    for (dynamic* p : out)
        if (p->crew_index == slots[0]) leader = p;
    ASSERT_NE(leader, nullptr);
    const vec3d a = dynamic_axis(&shuttle(), 0);
    for (dynamic* p : out) {
        // c is the marine's place in the deployment order, giving column c % 3 and row c / 3. Crew
        // 82 has c = 4, so it stands in column 1 of row 1, one spacing of three person radii along
        // both x and y from the leader.
        int c = 0;
        while (slots[c] != p->crew_index) ++c;
        const double s = 3.0 * p->radius;
        EXPECT_NEAR(p->position.x, shuttle().position.x + s * (c % 3) - a.x * 2.0 * shuttle().radius, 1e-6);
        EXPECT_NEAR(p->position.y, shuttle().position.y + s * (c / 3) + a.y * 2.0 * shuttle().radius, 1e-6);
        EXPECT_EQ(p->contact_flag, 1);
        if (p != leader) {
            EXPECT_EQ(p->escorted, leader) << c;
        }
    }
}

TEST_F(Deploy, StandingOnTheGroundOrFloating)
{
    dynamic* probe = launch_person();
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(dynamic_place_on_ground(probe, 5000.0, 6000.0));
    EXPECT_NEAR(probe->position.z, 10.0 + dynamic_model_base_height(probe), 1e-6);
    EXPECT_EQ(probe->contact_flag, 1);

    TestGround sea(deep_water);
    // The first placement set this flag to 1. Clearing it lets the check below show that floating
    // does not set it.
    probe->contact_flag = 0;
    EXPECT_FALSE(dynamic_place_on_ground(probe, 7000.0, 6000.0));
    // The ground here is at -40, yet the probe is put at height 0 and not on the bottom.
    EXPECT_EQ(probe->position.z, 0.0);
    EXPECT_EQ(probe->manoeuvre, MANOEUVRE_FLOATING);
    EXPECT_EQ(probe->contact_flag, 0);
    // In space nothing moves.
    const vec3d at = cc().position;
    // Floating also returns false, so the result alone does not tell the two cases apart; the
    // unchanged position does.
    EXPECT_FALSE(dynamic_place_on_ground(&cc(), 1.0, 2.0));
    EXPECT_EQ(cc().position.x, at.x);
}

}  // namespace
