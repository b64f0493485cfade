// The command craft's probes: the scan bonus of a probed region and its
// cache, the reports, the restore from the asset manager's records and the
// launch refusals.
#include "vxflight/dynamics/probes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "../world/world_fixture.h"
#include "player_assets/papi.h"
#include "tests/player_assets/asset_fixture.h"
#include "vxflight/people/people.h"
#include "vxflight/world/anomaly.h"

namespace {

// Checks command craft probes by writing probe slots and asset records directly, then calling the
// bonus, report, restore and launch functions and reading back slots, regions and spoken lines.
// Two sets of state must agree: the craft's own probe slots and the records in the global papi.
// Setup mans the craft, starts its reactor and makes it the player object, because the restore
// does nothing without one. Each test then breaks one condition at a time from that working state.
// Item levels are checked separately, without a world.
class Probes : public WorldFixture {
protected:
    craft_slot* cc = nullptr;

    void SetUp() override
    {
        WorldFixture::SetUp();
        people_clear();
        papi = papi_reset();
        // The allotment of system n is value n, as the tests set them.
        papi->asset_class_cache = &asset_fixture::fixed_power_class();
        // Stays set in every test, so the "no power" refusal comes from the reactor flag alone.
        papi->values[5] = 2;   // the power a launch needs
        cc = man_slot(SLOT_COMMAND_CRAFT, KIND_FLAG_COMMAND_CRAFT);
        cc->reactor_running = 1;
        for (probe_slot& p : cc->probes) probe_slot_clear(&p);
        player_object = cc;
    }
    void TearDown() override
    {
        // The slots are emptied while the craft is still manned, and the base teardown runs last
        // because the probes were added to its regions.
        for (probe_slot& p : cc->probes) probe_slot_clear(&p);
        release_slot(cc);
        papi_delete(papi, 1);
        // papi is a global, so it would otherwise keep pointing at the deleted manager.
        papi = nullptr;
        WorldFixture::TearDown();
    }
    // Puts slot i straight into the launched state without going through probe_launch, so neither
    // power nor an asset record is needed. The detached flag is left as it was.
    dynamic* launched(int i, int32_t item, region& r)
    {
        dynamic* p = add(r, DEF_CRAFT);
        probe_slot& s = cc->probes[i];
        s.object = p;
        s.item = item;
        s.state = 2;
        s.number = i;
        return p;
    }
};

// The bonus is a sum per region: 100 for each item 196, 75 for 197, 50 for 198. Two 196 probes in
// space therefore give 200, and one 198 on the surface gives 50.
TEST_F(Probes, ProbesInARegionAddTheirBonusCachedUntilTheListChanges)
{
    launched(0, 196, space);
    launched(1, 196, space);
    launched(2, 198, surface);
    EXPECT_EQ(probe_region_bonus(&space), 200);
    EXPECT_EQ(probe_region_bonus(&surface), 50);
    cc->probes[1].detached = 1;
    EXPECT_EQ(probe_region_bonus(&space), 200) << "cached";
    add(space, DEF_CRAFT);   // an object enters
    // Slot 1 is detached by now, so only slot 0 still counts: 100 instead of 200.
    EXPECT_EQ(probe_region_bonus(&space), 100);
    // State 3 counts like 2; other items give nothing.
    cc->probes[0].state = 3;
    cc->probes[0].item = 199;
    add(space, DEF_CRAFT);
    EXPECT_EQ(probe_region_bonus(&space), 0);
    // Unmanned: no bonus, nothing cached.
    cc->probes[0].item = 197;
    cc->launch_state = 0;
    EXPECT_EQ(probe_region_bonus(&space), 0);
    cc->launch_state = LAUNCH_IN_WORLD;
    // No object has entered since item 199 gave 0, so 75 also shows that neither earlier zero is
    // served from the cache.
    EXPECT_EQ(probe_region_bonus(&space), 75);
}

TEST_F(Probes, AWorkingProbeReportsTheEventsOfItsRegion)
{
    std::snprintf(probe_report_text, sizeof probe_report_text, "%s", "RAIDER 1 destroyed");
    struct Case {
        const char* name;
        region* probed;
        int32_t state, detached;
        uint8_t launch_state;
        bool reported;
    };
    const Case cases[] = {
        {"watching", &space, 2, 0, LAUNCH_IN_WORLD, true},
        {"second launched state", &space, 3, 0, LAUNCH_IN_WORLD, true},
        {"elsewhere", &surface, 2, 0, LAUNCH_IN_WORLD, false},
        {"detached", &space, 2, 1, LAUNCH_IN_WORLD, false},
        {"loaded only", &space, 1, 0, LAUNCH_IN_WORLD, false},
        {"ship unmanned", &space, 2, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (probe_slot& p : cc->probes) probe_slot_clear(&p);
        launched(4, 197, *c.probed);
        // Overrides the state 2 that the helper has just set.
        cc->probes[4].state = c.state;
        cc->probes[4].detached = c.detached;
        cc->launch_state = c.launch_state;
        const int before = people_said_count();
        probe_report_event(1, &space);
        EXPECT_EQ(people_said_count(), before + (c.reported ? 1 : 0));
        if (c.reported) {
            EXPECT_STREQ(people_last_text(), "RAIDER 1 destroyed");
        }
    }
    // Two probes watching: one report.
    cc->launch_state = LAUNCH_IN_WORLD;
    // Slot 4 still holds the last case's probe in space, so it watches along with these two.
    launched(5, 196, space);
    launched(6, 196, space);
    const int before = people_said_count();
    probe_report_event(1, &space);
    EXPECT_EQ(people_said_count(), before + 1);
}

TEST_F(Probes, TheRestoreFollowsTheAssetManagersRecords)
{
    // Slot 0 deployed but its item gone: the slot stays, the probe dies.
    dynamic* gone = launched(0, 196, space);
    papi->probe_states[0] = PAPI_PROBE_DEPLOYED;
    papi_set_probe_item(papi, 0, PROBE_ITEM_NONE);
    // Slot 1 deployed with its item: left as it is.
    dynamic* kept = launched(1, 197, space);
    papi->probe_states[1] = PAPI_PROBE_DEPLOYED;
    papi_set_probe_item(papi, 1, 197);
    // Slot 2 not deployed with a stale probe: destroyed and loaded again.
    dynamic* stale = launched(2, 198, space);
    papi->probe_states[2] = 0;
    papi_set_probe_item(papi, 2, 198);
    // Slot 3 empty in the records.
    papi_set_probe_item(papi, 3, PROBE_ITEM_NONE);
    probe_slots_restore();
    EXPECT_NE(gone->presence, PRESENCE_IN_WORLD);
    // One string serves both kills of this restore, so it does not tell which probe set it.
    EXPECT_STREQ(dynamic_last_kill_reason, "Probe Detachment");
    EXPECT_EQ(cc->probes[0].state, 2) << "a deployed slot is left unchanged";
    EXPECT_EQ(kept->presence, PRESENCE_IN_WORLD);
    EXPECT_EQ(cc->probes[1].object, kept);
    EXPECT_NE(stale->presence, PRESENCE_IN_WORLD);
    EXPECT_EQ(cc->probes[2].object, nullptr);
    EXPECT_EQ(cc->probes[2].state, 1);
    EXPECT_EQ(cc->probes[2].item, 198);
    EXPECT_EQ(cc->probes[2].number, 2);
    EXPECT_EQ(cc->probes[3].state, 0);
    EXPECT_EQ(cc->probes[3].item, PROBE_ITEM_NONE);
    EXPECT_EQ(cc->probes[3].number, 3);
    // Nothing without a controlled object.
    player_object = nullptr;
    // A restore would write 3 here, the slot's own index, so a surviving 7 proves that the slot
    // was not touched.
    cc->probes[3].number = 7;
    probe_slots_restore();
    EXPECT_EQ(cc->probes[3].number, 7);
}

TEST_F(Probes, LaunchRefusals)
{
    struct Case {
        const char* name;
        int32_t item;
        bool reactor, jump;
        const char* said;   // null: silent
    };
    const Case cases[] = {
        {"empty slot", PROBE_ITEM_NONE, true, false, nullptr},
        {"unusable item", 9998, true, false, nullptr},
        {"in a jump", 196, true, true, nullptr},
        {"no power", 196, false, false, "VXV83KCM"},
    };
    // Only its address matters here: a non-null anomaly pointer puts the craft in a jump.
    anomaly_node jump{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        papi_set_probe_item(papi, 0, c.item);
        cc->reactor_running = c.reactor ? 1 : 0;
        cc->anomaly = c.jump ? &jump : nullptr;
        const int before = people_said_count();
        EXPECT_EQ(probe_launch(0), nullptr);
        if (c.said) {
            EXPECT_STREQ(people_last_text(), c.said);
            EXPECT_STREQ(people_last_voice(), "VXV83KCM.WAV");
        } else {
            EXPECT_EQ(people_said_count(), before) << people_last_text();
        }
        EXPECT_EQ(cc->probes[0].state, 0);
    }
    // The jump node is a local, so the craft must not keep its address past this test.
    cc->anomaly = nullptr;
    // Valid slots run from 0 to PROBE_SLOTS - 1; these two calls are one step outside each end.
    EXPECT_EQ(probe_launch(-1), nullptr);
    EXPECT_EQ(probe_launch(PROBE_SLOTS), nullptr);
}

TEST(ProbeItems, LevelsByItem)
{
    struct Case {
        int32_t item;
        int level;
    };
    // The levels 8, 6 and 4 stand in the same ratio as the region bonuses 100, 75 and 50, which is
    // 12.5 per level.
    for (const Case& c : {Case{196, 8}, Case{197, 6}, Case{198, 4}, Case{199, 0}, Case{PROBE_ITEM_NONE, 0}}) {
        probe_slot s;
        s.item = c.item;
        EXPECT_EQ(probe_item_level(&s), c.level) << c.item;
    }
    EXPECT_EQ(probe_item_level(nullptr), 0);
}

}  // namespace
