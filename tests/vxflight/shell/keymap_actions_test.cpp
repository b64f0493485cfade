// The ship actions: tractor beam, cloak, reactor, jump and the cheat repair,
// with their refusals and the crew's reports.
#include <gtest/gtest.h>

#include <cstring>

#include "../world/world_fixture.h"
#include "player_assets/assetclass.h"
#include "player_assets/papi.h"
#include "tests/player_assets/asset_fixture.h"
#include "player_assets/papi_damage.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/keymap.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/anomaly.h"

namespace {

// Every test starts from the same ready state: shields, cloak and tractor have power, the command
// craft is manned with its reactor running and is the player's, and a second craft 1000 units away
// along y is its selected target. A test then breaks or changes just what it is about. Much of
// this state is global (papi, opt_cheats, player_object), so it is built anew for each test.
class ShipActions : public WorldFixture {
public:
    craft_slot* cc = nullptr;
    dynamic* target = nullptr;

    void SetUp() override
    {
        WorldFixture::SetUp();
        people_clear();
        opt_cheats = 0;
        // papi has to be set before the lines below, which write through it.
        papi = papi_reset();
        // The allotment of system n is value n, as the tests set them.
        papi->asset_class_cache = &asset_fixture::fixed_power_class();
        papi_damage_reset();
        papi->values[8] = 5;    // shields
        papi->values[13] = 10;  // cloak
        papi->values[17] = 5;   // tractor
        papi->items[58] = 1;    // cloak supply
        cc = man_slot(SLOT_COMMAND_CRAFT, KIND_FLAG_COMMAND_CRAFT);
        cc->reactor_running = 1;
        cc->shields_max = 100;
        cc->shield_setting = 0;
        player_object = cc;
        target = add(space, DEF_CRAFT, {0.0, 1000.0, 0.0});
        cc->selected_target = target;
    }
    // The slots are released while papi and the world still exist, so the base class comes last.
    // This runs even when a failed ASSERT leaves a test early, which is why opt_cheats is put back
    // here too.
    void TearDown() override
    {
        release_slot(cc);
        release_slot(&craft_slots[SLOT_FIRST_SHUTTLE]);
        opt_cheats = 0;
        papi_delete(papi, 1);
        papi = nullptr;
        WorldFixture::TearDown();
    }
    // A beam is a link with two ends, one pointer in each object, and both must agree. Setting
    // them by hand gives a held target without meeting the conditions of tractor_engage.
    void hold(dynamic* craft, dynamic* held)
    {
        craft->tractor_target = held;
        held->tractor_holder = craft;
    }
};

TEST_F(ShipActions, RaisingShieldsReleasesTheTractorBeforeTheShieldReport)
{
    hold(cc, target);
    // The count of reports keeps growing, so the tests compare it with a value taken just before
    // the call.
    const int before = people_said_count();
    player_set_shields(1, 0);
    EXPECT_EQ(cc->shield_setting, 25);
    EXPECT_EQ(cc->tractor_target, nullptr);
    EXPECT_EQ(target->tractor_holder, nullptr);
    // Only the newest report can be read back. Two new reports with the shield report as the last
    // one show that the other came before it.
    ASSERT_EQ(people_said_count(), before + 2) << "\"VXV88ITO\", then the shield report";
    EXPECT_STREQ(people_last_text(), "VXV87FTO");
    // In a jump the beam holds.
    anomaly_node jump{};
    // The shields have just broken the link, so it is made again. The jump node is a local whose
    // address goes into the craft, and the pointer is cleared before the node goes out of scope.
    hold(cc, target);
    cc->anomaly = &jump;
    tractor_release(cc);
    EXPECT_EQ(cc->tractor_target, target);
    cc->anomaly = nullptr;
}

TEST_F(ShipActions, TheTractorEngagesOnlyWithEverythingItNeeds)
{
    // One case points papi at this local class, so the shared class has to be back in place before
    // the test returns, because TearDown still uses papi.
    AssetClass without_tractor;
    without_tractor.system_exclusions.push_back(29);
    struct Case {
        const char* name;
        // A lambda without captures converts to this plain function pointer, so the fixture and
        // the class come in as parameters, while papi is reached as a global.
        void (*arrange)(ShipActions& t, AssetClass& c);
        const char* said;   // the report, null when silent
    };
    const Case cases[] = {
        {"no target", [](ShipActions& t, AssetClass&) { t.cc->selected_target = nullptr; }, nullptr},
        {"immobile", [](ShipActions& t, AssetClass&) { t.cc->dead = 1; }, nullptr},
        {"no system", [](ShipActions&, AssetClass& c) { papi->asset_class_cache = &c; }, nullptr},
        {"no fuel",
         [](ShipActions& t, AssetClass&) {
             // Fuel can come from the craft itself or from item 71 in the stores, so both must be
             // empty for a refusal.
             t.cc->fuel = 0;
             papi->items[71] = 0;
         },
         nullptr},
        {"no power", [](ShipActions& t, AssetClass&) { t.cc->reactor_running = 0; }, nullptr},
        {"strength 15", [](ShipActions&, AssetClass&) { papi_damage_system(29, 85); }, "MAINLOOP_TRACTOR_DAMAGED"},
    };
    // Each round first restores all that the tractor needs and then lets the case take one thing
    // away, so a refusal has a single cause. Item 71 stays at 0 after the fuel case, but the
    // craft's own 10000 is enough.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        papi_damage_reset();
        papi->asset_class_cache = &asset_fixture::fixed_power_class();
        asset_fixture::set_power_surplus(papi, 0);
        cc->dead = 0;
        cc->fuel = 10000;
        cc->reactor_running = 1;
        cc->selected_target = target;
        c.arrange(*this, without_tractor);
        // Taken after arrange, so that a report made during the setup would not count.
        const int before = people_said_count();
        tractor_engage(cc);
        EXPECT_EQ(cc->tractor_target, nullptr);
        if (c.said) {
            EXPECT_STREQ(people_last_text(), c.said);
            EXPECT_STREQ(people_last_voice(), "BEEP01.WAV");
        } else {
            EXPECT_EQ(people_said_count(), before);
        }
    }
    papi->asset_class_cache = &asset_fixture::fixed_power_class();
    papi_damage_reset();
    // Damage of 80 leaves 100 - 80 = 20, which engages, while the 85 in the table leaves 15 and is
    // refused with a report.
    papi_damage_system(29, 80);   // 20 is strong enough
    cc->dead = 0;
    cc->selected_target = target;
    cc->shield_setting = 50;
    tractor_engage(cc);
    EXPECT_EQ(cc->tractor_target, target);
    EXPECT_EQ(cc->shield_setting, 0) << "shields and beam exclude each other";
    // The order parameter carries 4 in its upper 16 bits, with the lower 16 bits zero.
    EXPECT_EQ(cc->order_param, 4 << 16);
}

TEST_F(ShipActions, AShuttleTractorsWithItsOwnRecord)
{
    craft_slot* shuttle = man_slot(SLOT_FIRST_SHUTTLE, KIND_FLAG_SHUTTLE);
    shuttle->selected_target = target;
    // Damage of 90 to system 10 of shuttle 0 leaves 10. The command craft's system 29 is
    // untouched, so the refusal can only come from the shuttle's own record, and resetting that
    // one record lets the same call succeed.
    papi_damage_shuttle_system(0, 10, 90);
    tractor_engage(shuttle);
    EXPECT_EQ(shuttle->tractor_target, nullptr) << "strength 10";
    papi->shuttles[0].systems[10].Reset();
    tractor_engage(shuttle);
    EXPECT_EQ(shuttle->tractor_target, target);
    // The far end of the link is set by hand, so that the release starts from a complete link.
    target->tractor_holder = shuttle;
    tractor_release(shuttle);
    EXPECT_EQ(shuttle->tractor_target, nullptr);
    EXPECT_STREQ(people_last_text(), "VXV88ITO");
    shuttle->selected_target = nullptr;
}

TEST_F(ShipActions, TheCloakTogglesWithPowerAndSupply)
{
    struct Case {
        int32_t state_before;
        int power;
        int supply;
        int32_t state_after;
        const char* said;
    };
    // A cloak already engaging or on keeps its state and stays silent. Lack of power and lack of
    // supply both leave it off, but each has its own report.
    const Case cases[] = {
        {CLOAK_OFF, 10, 1, CLOAK_ENGAGING, "VXV87CTO"},
        {CLOAK_ENGAGING, 10, 1, CLOAK_ENGAGING, nullptr},   // only keeps engaging
        {CLOAK_ON, 10, 1, CLOAK_ON, nullptr},
        {CLOAK_OFF, 0, 1, CLOAK_OFF, "MAINLOOP_NO_CLOAK_POWER"},
        {CLOAK_OFF, 10, 0, CLOAK_OFF, "VXV97CCE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state_before * 100 + c.power * 10 + c.supply);
        cc->cloak_state = c.state_before;
        papi->values[13] = static_cast<int16_t>(c.power);
        asset_fixture::set_power_surplus(papi, 0);
        papi->items[58] = c.supply;
        // With the craft's own supply at 0, the stores alone decide the outcome of each case.
        cc->cloak_supply = 0;
        const int before = people_said_count();
        cloak_engage(cc);
        EXPECT_EQ(cc->cloak_state, c.state_after);
        if (c.said) {
            EXPECT_EQ(people_said_count(), before + 1);
            EXPECT_STREQ(people_last_text(), c.said);
        } else {
            EXPECT_EQ(people_said_count(), before);
        }
    }
    // The craft's own supply serves when the stores hold none.
    cc->cloak_state = CLOAK_OFF;
    papi->items[58] = 0;
    cc->cloak_supply = 5;
    cloak_engage(cc);
    EXPECT_EQ(cc->cloak_state, CLOAK_ENGAGING);
    // Disengaging reports first.
    cc->cloak_state = CLOAK_ON;
    cloak_disengage(cc);
    EXPECT_STREQ(people_last_text(), "VXV87DTO");
    EXPECT_NE(cc->cloak_state, CLOAK_ON);
}

TEST_F(ShipActions, TheReactorStopShutsEverythingDownInOrder)
{
    // Everything that hangs on the reactor is switched on first, so that each check below sees a
    // real change.
    cc->shield_setting = 50;
    cc->shield_charge = 1000;
    cc->engines_running = 1;
    cc->throttle = 300;
    cc->object_flags = 0x80;   // disruptor
    cc->cloak_state = CLOAK_ON;
    hold(cc, target);
    const int before = people_said_count();
    craft_reactor_stop(cc);
    EXPECT_EQ(cc->reactor_running, 0);
    EXPECT_EQ(papi_reactor_output(papi), 0);
    EXPECT_EQ(cc->object_flags & 0x80, 0);
    EXPECT_EQ(cc->shield_setting, 0);
    EXPECT_EQ(cc->shield_charge, 0);
    EXPECT_EQ(cc->engines_running, 0);
    EXPECT_EQ(cc->throttle, 0);
    EXPECT_EQ(cc->tractor_target, nullptr);
    EXPECT_NE(cc->cloak_state, CLOAK_ON);
    // Shields, engines and throttle go down without a report of their own; only the beam and the
    // cloak speak.
    ASSERT_EQ(people_said_count(), before + 2) << "the beam's release, then the cloak's";
    EXPECT_STREQ(people_last_text(), "VXV87DTO");

    // The start needs the world, mobility and fuel.
    cc->fuel = 0;
    papi->items[71] = 0;
    craft_reactor_start(cc);
    EXPECT_EQ(cc->reactor_running, 0) << "no fuel";
    // From here each obstacle is removed as the next is set, so every refused start has one
    // reason. The 100 units in the craft suffice with the stores still empty.
    cc->fuel = 100;
    cc->launch_state = 2;
    craft_reactor_start(cc);
    EXPECT_EQ(cc->reactor_running, 0) << "not in the world";
    cc->launch_state = LAUNCH_IN_WORLD;
    cc->dead = 1;
    craft_reactor_start(cc);
    EXPECT_EQ(cc->reactor_running, 0) << "immobile";
    cc->dead = 0;
    craft_reactor_start(cc);
    EXPECT_EQ(cc->reactor_running, 1);
    EXPECT_EQ(papi_reactor_output(papi), 100);
    // The asset manager's stop acts on the player's craft.
    player_reactor_stop();
    // The call names no craft; it reaches this one because SetUp made it player_object.
    EXPECT_EQ(cc->reactor_running, 0);
}

TEST_F(ShipActions, TheJumpNeedsEnginesAtThreeQuartersAndLastsByThem)
{
    opt_cheats = 1;   // the drive counts as ready
    papi->items[ITEM_DRIVE_FUEL] = 100;
    dynamic* far = add(space, DEF_STATION, {10000000.0, 0.0, 0.0});
    cc->selected_target = far;
    cc->order_region = -1;
    cc->engines_running = 1;
    defs[DEF_CRAFT].jump_time_base = 4000;
    target_entry entries[COMMAND_CRAFT_TARGET_ENTRIES];
    // The craft only borrows this local array, so the pointer is cleared at the end of the test,
    // before TearDown releases the slot.
    cc->target_entries = entries;
    struct Case {
        int engines;
        int32_t recharge;
        int32_t duration;   // 0: no jump
        const char* said;
    };
    // Engines at 60 are too weak, and engines at 90 still fail while 500 of recharge remains, with
    // the same report. At 80 the jump starts and lasts 4000 * 100 / 80 = 5000, so weaker engines
    // make a longer jump.
    for (const Case& c : {Case{60, 0, 0, "VXV81FFO"}, Case{90, 500, 0, "VXV81FFO"}, Case{80, 0, 5000, "VXV81DFO"}}) {
        SCOPED_TRACE(c.engines);
        cc->integrity[0] = static_cast<uint8_t>(c.engines);
        cc->jump_recharge = c.recharge;
        cc->anomaly = nullptr;
        // Filled again each round, so that the drop of entry 0 by a successful jump can be seen.
        entries[0].object = far;
        jump_request(cc);
        EXPECT_STREQ(people_last_text(), c.said);
        if (c.duration == 0) {
            EXPECT_EQ(cc->anomaly, nullptr);
        } else {
            ASSERT_NE(cc->anomaly, nullptr);
            EXPECT_EQ(cc->anomaly->duration, c.duration);
            EXPECT_EQ(cc->target, far);
            EXPECT_EQ(entries[0].object, nullptr) << "the jump drops designation 0";
        }
    }
    // Held in a tractor beam: no jump.
    cc->anomaly = nullptr;
    dynamic* tug = add(space, DEF_CRAFT);
    // The roles are reversed here: the player's craft is the one held, and that alone stops the
    // jump.
    hold(tug, cc);
    jump_request(cc);
    EXPECT_EQ(cc->anomaly, nullptr);
    EXPECT_STREQ(people_last_text(), "VXV81IFO");
    tug->tractor_target = nullptr;
    cc->tractor_holder = nullptr;
    cc->target_entries = nullptr;
}

TEST_F(ShipActions, TheCheatRepairsARemovedObjectDueToRespawn)
{
    opt_cheats = 1;
    // A rebuild time above zero is what makes the removed station repairable; the second half
    // repeats the call with 0.
    defs[DEF_STATION].rebuild_minutes = 30;
    dynamic* removed = add(space, DEF_STATION);
    removed->presence = PRESENCE_REMOVED;
    removed->hold_timer = 5000;
    removed->condition = 20;
    cheat_kill_or_repair(removed);
    EXPECT_EQ(removed->presence, PRESENCE_IN_WORLD);
    EXPECT_EQ(removed->hold_timer, 0);
    EXPECT_EQ(removed->decal_level, -1);
    // Without a respawn time it stays removed.
    defs[DEF_STATION].rebuild_minutes = 0;
    // The first repair put the station back in the world and cleared its timer, so both are set
    // again.
    removed->presence = PRESENCE_REMOVED;
    removed->hold_timer = 5000;
    cheat_kill_or_repair(removed);
    EXPECT_EQ(removed->presence, PRESENCE_REMOVED);
    // One in the world dies.
    dynamic* alive = add(space, DEF_CRAFT);
    cheat_kill_or_repair(alive);
    // The recorded reason shows that this kill came from the cheat.
    EXPECT_STREQ(dynamic_last_kill_reason, "ALT-X");
    opt_cheats = 0;
}

TEST_F(ShipActions, WeaponsOnSafeByKind)
{
    target_entry entries[COMMAND_CRAFT_TARGET_ENTRIES];
    // All entries start filled, so the loop below can tell a cleared entry from one that was empty
    // before.
    for (target_entry& e : entries) e.object = target;
    cc->target_entries = entries;
    cc->weapons_armed = 1;
    weapons_safe(cc);
    EXPECT_EQ(cc->weapons_armed, 1) << "the command craft stays armed";
    EXPECT_EQ(entries[0].object, target);
    // Entry 0 keeps its target and every later one is emptied, the reverse of the jump, which
    // drops entry 0.
    for (int i = 1; i < COMMAND_CRAFT_TARGET_ENTRIES; ++i) EXPECT_EQ(entries[i].object, nullptr) << i;
    cc->target_entries = nullptr;
    craft_slot* shuttle = man_slot(SLOT_FIRST_SHUTTLE, KIND_FLAG_SHUTTLE);
    // The same call on a shuttle does disarm, so the outcome depends on the kind of craft.
    shuttle->weapons_armed = 1;
    weapons_safe(shuttle);
    EXPECT_EQ(shuttle->weapons_armed, 0);
}

}  // namespace
