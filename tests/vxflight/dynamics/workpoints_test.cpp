// Work-point allocation: generation from fuel, exact and proportional
// grants, the charges that follow them, the command craft's compartments and
// power, and the scan progress the sensors add.
#include "vxflight/dynamics/workpoints.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "../world/world_fixture.h"
#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "player_assets/assetclass.h"
#include "player_assets/papi_locations.h"
#include "tests/player_assets/asset_fixture.h"
#include "player_assets/papi_damage.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/hud/radar.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/horizon.h"

namespace {

class WorkPoints : public WorldFixture {
protected:
    int32_t saved_frame_ms = 0;
    vec3d saved_sun{};

    void SetUp() override
    {
        WorldFixture::SetUp();
        saved_frame_ms = frame_ms;
        saved_sun = sun_direction;
        frame_ms = 100;
        papi = papi_reset();
        // The allotment of system n is value n, as the tests set them.
        papi->asset_class_cache = &asset_fixture::fixed_power_class();
        papi_damage_reset();
        defs[DEF_CRAFT].gun_recharge_ms = 0;
    }
    void TearDown() override
    {
        for (int i : {int(SLOT_COMMAND_CRAFT), int(SLOT_FIRST_FIGHTER), int(SLOT_FIRST_SHUTTLE),
                      int(SLOT_FIRST_OTHER_CRAFT)})
            release_slot(&craft_slots[i]);
        frame_ms = saved_frame_ms;
        sun_direction = saved_sun;
        papi_delete(papi, 1);
        papi = nullptr;
        WorldFixture::TearDown();
    }
    // A manned slot of a kind, with no demand of its own: shields set to 0,
    // generator off, the work points given.
    craft_slot* slot(int index, int kind_flag, int32_t points = 0)
    {
        craft_slot* s = man_slot(index, kind_flag);
        // At the origin, wherever an earlier test left the slot.
        s->orientation.position = {0.0, 0.0, 0.0};
        s->shield_setting = 0;
        s->engines_running = 0;
        s->work_points = points;
        return s;
    }
};

TEST_F(WorkPoints, GrantsAreExactWhenThePointsSufficeAndProportionalWhenShort)
{
    struct Case {
        int32_t points, demand3, demand4;
        int32_t grant3, grant4, points_after;
    };
    // Short: f = (300 << 16) / 600 - 1 = 32767; 32767 * 400 >> 16 = 199.
    const Case cases[] = {{1000, 100, 200, 100, 200, 700}, {300, 400, 200, 199, 99, 0}, {600, 400, 200, 400, 200, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        craft_slot* s = slot(SLOT_FIRST_SHUTTLE, KIND_FLAG_SHUTTLE, c.points);
        s->work_bins[3].demand = c.demand3;
        s->work_bins[4].demand = c.demand4;
        work_allocation_update(s);
        EXPECT_EQ(s->work_bins[3].grant, c.grant3);
        EXPECT_EQ(s->work_bins[4].grant, c.grant4);
        EXPECT_EQ(s->work_bins[3].demand, 0);
        EXPECT_EQ(s->work_points, c.points_after);
    }
    // Weight halves a grant when short.
    craft_slot* s = slot(SLOT_FIRST_SHUTTLE, KIND_FLAG_SHUTTLE, 300);
    s->work_bins[3].weight = 128;
    s->work_bins[3].demand = 400;
    s->work_bins[4].demand = 200;
    work_allocation_update(s);
    EXPECT_EQ(s->work_bins[3].grant, 99);
}

TEST_F(WorkPoints, TheGeneratorTurnsFuelIntoPointsUntilTheFuelRunsOut)
{
    craft_slot* s = slot(SLOT_FIRST_SHUTTLE, KIND_FLAG_SHUTTLE);
    s->engines_running = 1;
    s->fuel = 10000;
    // (32767 * 256 / 256) * 100 / 1000 = 3276.
    work_allocation_update(s);
    EXPECT_EQ(s->work_points, 3276);
    EXPECT_EQ(s->fuel, 10000 - 3276);
    s->fuel = 1000;
    s->work_points = 0;
    work_allocation_update(s);
    EXPECT_EQ(s->work_points, 1000) << "no more than the fuel left";
    EXPECT_EQ(s->fuel, 0);
    work_allocation_update(s);
    EXPECT_EQ(s->work_points, 1000);
    // Generator off with demands: proportional grants until exhausted.
    s->engines_running = 0;
    s->fuel = 5000;
    s->work_bins[3].demand = 4000;
    work_allocation_update(s);
    EXPECT_EQ(s->work_points, 0);
    EXPECT_EQ(s->work_bins[3].grant, 999);
    EXPECT_EQ(s->fuel, 5000);
    // A generator bin without weight or period makes nothing.
    s->engines_running = 1;
    s->work_bins[0].period = 0;
    work_allocation_update(s);
    EXPECT_EQ(s->work_points, 0);
    EXPECT_EQ(s->fuel, 5000);
    // Above the cap the points stay at 32,767.
    s->work_points = 40000;
    work_allocation_update(s);
    EXPECT_EQ(s->work_points, WORK_POINTS_MAX);
}

TEST_F(WorkPoints, ShieldsAndGunChargeFollowTheGrants)
{
    craft_slot* s = slot(SLOT_FIRST_FIGHTER, KIND_FLAG_FIGHTER, 30000);
    s->shields_max = 100;
    s->shield_setting = 100;   // the maximum: aim at 50,000
    s->main_gun_charge = 0;
    defs[DEF_CRAFT].gun_recharge_ms = 1000;
    work_allocation_update(s);
    // Gun: mul_div(100 * 30000, 100, 300000) + 1 = 1001 asked and granted.
    EXPECT_EQ(s->work_bins[1].grant, 1001);
    EXPECT_EQ(s->main_gun_charge, 3003);
    // Shields: |50000 - 0| asked with period 200: 50000 * 100 / 200 = 25000.
    EXPECT_EQ(s->work_bins[2].grant, 25000);
    EXPECT_EQ(s->shield_charge, 5000);
    s->shield_charge = 50000;
    s->work_points = 0;
    work_allocation_update(s);
    EXPECT_EQ(s->shields, 100) << "(2 * 100 + 1) / 2, capped at the maximum";
    // A definition without a gun recharge time asks nothing and never overflows.
    defs[DEF_CRAFT].gun_recharge_ms = 0;
    s->work_points = 30000;
    s->main_gun_charge = 100;
    work_allocation_update(s);
    EXPECT_EQ(s->work_bins[1].grant, 0);
    EXPECT_EQ(s->main_gun_charge, 100);
}

TEST_F(WorkPoints, TheFinalClampsHoldEveryCharge)
{
    struct Case {
        int32_t gun, shield, gun_after, shield_after;
    };
    for (const Case& c : {Case{40000, 60000, 30000, 50000}, Case{-5, -7, 0, 0}}) {
        craft_slot* s = slot(SLOT_FIRST_OTHER_CRAFT, KIND_FLAG_OTHER_CRAFT);
        s->shields_max = 0;
        s->main_gun_charge = c.gun;
        s->shield_charge = c.shield;
        work_allocation_update(s);
        EXPECT_EQ(s->main_gun_charge, c.gun_after);
        EXPECT_EQ(s->shield_charge, c.shield_after);
        EXPECT_EQ(s->shields, 0);
    }
    // Unmanned slots are left alone.
    craft_slot* s = slot(SLOT_FIRST_OTHER_CRAFT, KIND_FLAG_OTHER_CRAFT);
    s->launch_state = 0;
    s->main_gun_charge = 40000;
    work_allocation_update(s);
    EXPECT_EQ(s->main_gun_charge, 40000);
}

TEST_F(WorkPoints, TheCommandCraftRunsOnItsCompartmentsAndPower)
{
    craft_slot* s = slot(SLOT_COMMAND_CRAFT, KIND_FLAG_COMMAND_CRAFT);
    defs[DEF_CRAFT].gun_recharge_ms = 1000;
    papi->values[8] = 5;
    papi->values[9] = 5;
    s->shields_max = 100;
    s->shield_setting = 100;
    s->shield_reserve = 1000;
    s->main_gun_charge = 0;
    s->shield_charge = 0;
    sun_direction = {0.0, 0.0, 1.0};
    work_allocation_update(s);
    EXPECT_EQ(s->work_points, 100) << "compartments 49, 48, 52 whole";
    // mul_div(100 * 30000, 100 * 5, 1000 * 500) + 1.
    EXPECT_EQ(s->main_gun_charge, 3001);
    // h = 100 * 5; mul_div(50000, 500 * 100 / 5000, 1000) + 1.
    EXPECT_EQ(s->shield_charge, 501);
    EXPECT_EQ(s->shields, 1);
    EXPECT_EQ(s->solar_value, 100);
    EXPECT_EQ(papi->solar_display, 100);
    // Damaged solar collectors and the sun below.
    papi_damage_system(54, 50);
    work_allocation_update(s);
    EXPECT_EQ(s->solar_value, 75);
    sun_direction = {0.0, 0.0, -1.0};
    work_allocation_update(s);
    EXPECT_EQ(s->solar_value, 0);
    // Without gun power and with a half gun compartment.
    s->main_gun_charge = 0;
    papi->values[9] = 0;
    work_allocation_update(s);
    EXPECT_EQ(s->main_gun_charge, 1);
    s->main_gun_charge = 29999;
    papi->values[9] = 5;
    work_allocation_update(s);
    EXPECT_EQ(s->main_gun_charge, MAIN_GUN_CHARGE_MAX);
    // An empty shield reserve drops the shields.
    s->shield_reserve = 0;
    work_allocation_update(s);
    EXPECT_EQ(s->shield_charge, 0);
    EXPECT_EQ(s->shields, 0);
}

TEST_F(WorkPoints, ScanProgressByDistanceSizeAndStance)
{
    craft_slot* s = slot(SLOT_FIRST_SHUTTLE, KIND_FLAG_SHUTTLE);
    s->damage_flags |= 1;   // never friendly: the full frame counts
    dynamic* t = add(space, DEF_CRAFT, {969.0, 0.0, 0.0});
    t->radius = 100.0f;
    t->ident_progress = 0;
    // d = 100; e = mul_div(100, 100, 1000) = 10; f = points * 10 / 1000.
    craft_scan_progress(t, s, 1000, 0);
    EXPECT_EQ(t->ident_progress, 10);
    t->effect_flags = 0x04;   // busy with the scanner: five times the frame
    craft_scan_progress(t, s, 1000, 0);
    EXPECT_EQ(t->ident_progress, 10 + 50);
    t->effect_flags = 0x20;
    craft_scan_progress(t, s, 1000, 0);
    EXPECT_EQ(t->ident_progress, 60) << "effect flag 5 stops the scan";
    t->effect_flags = 0;
    t->cloak_state = CLOAK_ON;
    craft_scan_progress(t, s, 1000, 0);
    EXPECT_EQ(t->ident_progress, 60) << "cloaked";
    craft_scan_progress(t, s, 1000, 1);
    EXPECT_EQ(t->ident_progress, 70) << "seen cloaked";
    t->cloak_state = CLOAK_OFF;
    // Completion.
    radar_contact_count = 3;
    t->ident_progress = 0x7FFFF0;
    craft_scan_progress(t, s, 10000, 0);
    EXPECT_EQ(t->ident_progress, 0x7FFFFFFF);
    EXPECT_EQ(radar_contact_count, -1);
    craft_scan_progress(t, s, 10000, 0);
    EXPECT_EQ(t->ident_progress, 0x7FFFFFFF);
    // With the debug log open a scan completes at once.
    FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    FILE* saved = DebugLog;
    DebugLog = log;
    t->ident_progress = 0;
    craft_scan_progress(t, s, 1, 0);
    DebugLog = saved;
    std::fclose(log);
    EXPECT_EQ(t->ident_progress, 0x7FFFFFFF);
}

TEST_F(WorkPoints, AFighterScansWithTheCrewAboard)
{
    craft_slot* s = slot(SLOT_FIRST_FIGHTER, KIND_FLAG_FIGHTER);
    s->damage_flags |= 1;
    dynamic* t = add(space, DEF_CRAFT, {969.0, 0.0, 0.0});
    dynamic* twin = add(space, DEF_CRAFT, {969.0, 0.0, 0.0});
    for (dynamic* d : {t, twin}) {
        d->radius = 100.0f;
        d->ident_progress = 0;
    }
    s->selected_target = t;
    // The new game seats Scorpion (code 0) and Nightwing (code 1) in
    // fighter 1; Nightwing leaves it, so only the pilot (rating 100) scans.
    asset_class_table.Clear();
    asset_class_table.Parse(asset_fixture::demo_assets_text().c_str());
    asset_class_table.ResolveAll();
    papi->ship_model = asset_class_table.ClassAt(0)->model;
    papi_new_game(papi, 33);
    ASSERT_NE(papi->crew[9], nullptr);
    ASSERT_NE(papi->crew[10], nullptr);
    papi->crew[9]->Restore();
    papi->crew[10]->PlaceAt(papi->locations.ItemAt(CREW_AT_FLIGHT_DECK));
    ASSERT_EQ(papi_pilot_aboard_fighter(papi, 0), 0);
    ASSERT_EQ(papi_copilot_aboard_fighter(papi, 0), PAPI_CREW_NONE);
    work_allocation_update(s);
    // (130 * 120 * 110) / 10000 = 171; * 2 (no lock) * 3 (sensor mode 0).
    craft_scan_progress(twin, s, 171 * 2 * 3 * 100, 0);
    EXPECT_EQ(t->ident_progress, twin->ident_progress);
    EXPECT_GT(t->ident_progress, 0);
    // A fully scanned target stops the scan before any points.
    t->ident_progress = 0x7FFFFF;
    work_allocation_update(s);
    EXPECT_EQ(t->ident_progress, 0x7FFFFFFF) << "scan percentage 100 marks it done";
    asset_class_table.Clear();
}

}  // namespace
