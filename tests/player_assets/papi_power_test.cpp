// The ship's power on the demo ship: the outputs by the reactor systems'
// conditions, one level's change within its limits with the officers'
// switch reports, and the re-balancing (evacuation, cutting to the minima,
// switching off) with the chief engineer's reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "player_assets/assetclass.h"
#include "player_assets/crewmember.h"
#include "player_assets/messages.h"
#include "player_assets/papi.h"
#include "player_assets/papi_power.h"
#include "tests/player_assets/asset_fixture.h"

namespace {

// Crew slots. They also stand first in each pair that drain() returns; the second number is the
// message.
constexpr int CHIEF = 1, NAVIGATOR = 4, COMBAT = 5, TACTICAL = 8;
// Consumers by fixed system name in the classes below (and the demo's).
constexpr int NAVIGATION = 6, WEAPONS = 7, ION_DISRUPTOR = 9, LAUNCH_CONTROL = 14, TRANSPORTER = 16,
              CLONING = 18;
using Messages = std::vector<std::pair<int, int>>;

// Tests run on the demo ship's own class until use_limits() puts the flat class below in its
// place. After that the limits are the same for all 19 consumers, so the expected levels can be
// worked out by hand.
class Power : public asset_fixture::DemoGame {
protected:
    // The ship points at this object after use_limits(), so it is a member: a local would leave
    // that pointer dangling by the time TearDown runs.
    AssetClass limits;

    void SetUp() override
    {
        DemoGame::SetUp();
        // An officer off station says nothing, so a missing one would look like a broken report
        // rule. The fatal check keeps the test body from running at all.
        for (int slot : {CHIEF, NAVIGATOR, COMBAT, TACTICAL}) {
            const CrewMember* m = papi_crew_slot(p, slot);
            ASSERT_TRUE(m && m->IsActive() && m->GetAssignment() == CREW_ON_STATION) << slot;
        }
    }
    // The ship's consumers become the 19 fixed system names in their order,
    // each with the limits given, at `level`; the reactor covers `output`.
    void use_limits(int minimum, int maximum, int level, int output)
    {
        // Starting from an empty list also drops what a test changed since the last call, such as
        // a raised minimum or a twentieth consumer.
        limits.consumers.clear();
        for (int k = 0; k < ASSET_FIXED_SYSTEMS; ++k)
            limits.consumers.push_back({asset_fixed_system_name(k), minimum, maximum});
        // The ship gets the address, not a copy, so a test may still edit `limits` after this call
        // and the ship sees the edit.
        p->asset_class_cache = &limits;
        // Only levels 0 to 18 are set. A test that uses index 19 must set and check it by itself,
        // since levels() stops there too.
        for (int i = 0; i < ASSET_FIXED_SYSTEMS; ++i) p->values[i] = int16_t(level);
        p->reactor_setting = int16_t(output);
        p->auxiliary_setting = 0;
    }
    std::vector<int> levels() const { return {p->values, p->values + ASSET_FIXED_SYSTEMS}; }
};

TEST_F(Power, TheDemoShipStartsWithItsOutputTakenWholeAndNoReport)
{
    EXPECT_EQ(papi_rated_reactor_output(p), 100);
    EXPECT_EQ(papi_rated_solar_output(p), 0);
    EXPECT_EQ(papi_power_output(p), 100);
    EXPECT_EQ(papi_power_demand(p), 100);
    EXPECT_EQ(papi_power_surplus(p), 0);
    // The cloning module's 10 counts although its level is 0 now; the two life supports add 1 each
    // and the comms 2.
    EXPECT_EQ(papi_power_min_total(p), 14) << "the cloning module runs from 10";
    EXPECT_EQ(papi_power_max_total(p), 125);
    EXPECT_EQ(papi_power_level(p, 13), 10) << "cloaking system";
    EXPECT_EQ(papi_power_level(p, 24), 0) << "past the levels";
    EXPECT_EQ(papi_power_level(p, -1), 0);
    EXPECT_EQ(papi_system_power(p, CLONING), 0);
    EXPECT_EQ(papi_power_surplus(nullptr), 0);
    EXPECT_TRUE(drain().empty());
}

TEST_F(Power, TheOutputsFollowTheWeakestReactorSystemAndTheSolarReactor)
{
    struct Case {
        const char* what;
        // The lowest of cooling, reactor and core scales the rated reactor output: 200 with
        // cooling at 30 gives 60. The solar reactor scales only the auxiliary output, so 40 at
        // half gives 20 and the reactor keeps its 100.
        int cooling, reactor, solar, core, rated, rated_solar;
        int reactor_output, auxiliary_output;
    } cases[] = {
        {"all whole", 100, 100, 100, 100, 100, 40, 100, 40},
        {"core 40, reactor 100, cooling 80", 80, 100, 100, 40, 100, 0, 40, 0},
        {"the cooling system weakest", 30, 90, 100, 60, 200, 0, 60, 0},
        {"the solar reactor at half", 100, 100, 50, 100, 100, 40, 100, 20},
        {"the reactor stopped", 100, 100, 100, 100, 0, 40, 0, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p->ship_systems[50].integrity = int8_t(c.cooling);
        p->ship_systems[51].integrity = int8_t(c.reactor);
        p->ship_systems[53].integrity = int8_t(c.solar);
        p->ship_systems[54].integrity = int8_t(c.core);
        p->reactor_setting = int16_t(c.rated);
        p->auxiliary_setting = int16_t(c.rated_solar);
        EXPECT_EQ(papi_reactor_output(p), c.reactor_output);
        EXPECT_EQ(papi_auxiliary_output(p), c.auxiliary_output);
        EXPECT_EQ(papi_power_output(p), c.reactor_output + c.auxiliary_output);
        // No level is touched here, so the demand stays at the demo's 100. The stopped reactor
        // therefore ends at 0 + 40 - 100 = -60.
        EXPECT_EQ(papi_power_surplus(p), c.reactor_output + c.auxiliary_output - 100);
    }
}

TEST_F(Power, AStepKeepsALevelOffOrBetweenItsLimits)
{
    struct Case {
        const char* what;
        // No level may rest between 1 and the minimum less 1. With limits 20 to 40, a rise from 0
        // to 1 is lifted to 20, a fall from 20 to 19 goes on to 0, and 38 + 5 is held to 40.
        int consumer, level, change, want;
    } cases[] = {
        {"+1 from 0 with minimum 20", NAVIGATION, 0, 1, 20},
        {"-1 from 20", NAVIGATION, 20, -1, 0},
        {"+1 within", NAVIGATION, 25, 1, 26},
        {"-1 within", NAVIGATION, 25, -1, 24},
        {"held to the maximum", NAVIGATION, 38, 5, 40},
        {"the minimum raised from 0", NAVIGATION, 0, 20, 20},
        {"consumer 18 can change", CLONING, 0, 1, 20},
        {"consumer 19 cannot", 19, 30, -1, 30},
        {"nor a negative one", -1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Nineteen levels at 30 take 570, so an output of 1000 leaves nothing to cut and every
        // change seen is the step's own.
        use_limits(20, 40, 30, 1000);
        if (c.consumer >= 0) p->values[c.consumer] = int16_t(c.level);
        std::vector<int> want = levels();
        // For consumers 19 and -1 the expected levels stay as copied: the step must leave
        // everything alone.
        if (c.consumer >= 0 && c.consumer < ASSET_FIXED_SYSTEMS) want[size_t(c.consumer)] = c.want;
        papi_adjust_power(p, c.consumer, c.change);
        EXPECT_EQ(levels(), want);
        if (c.consumer == 19) {
            EXPECT_EQ(p->values[19], 30);
        }
    }
}

TEST_F(Power, TheAnsweringOfficerReportsAConsumerSwitchedOnOrOffOnce)
{
    use_limits(2, 10, 5, 1000);
    // The rows share one event log and their order matters: the second "weapons on" is silent only
    // because the first one left its event behind.
    struct Case {
        const char* what;
        int consumer, level, change;
        Messages want;
    } cases[] = {
        {"weapons off", WEAPONS, 5, -5, {{TACTICAL, 231}}},
        {"weapons on", WEAPONS, 0, 1, {{TACTICAL, 248}}},
        {"weapons on again: its event stands", WEAPONS, 0, 1, {}},
        {"navigation off", NAVIGATION, 2, -1, {{NAVIGATOR, 178}}},
        {"navigation on: no message", NAVIGATION, 0, 1, {}},
        {"ion disruptor on", ION_DISRUPTOR, 0, 2, {{TACTICAL, 260}}},
        {"ion disruptor off: no message", ION_DISRUPTOR, 2, -1, {}},
        {"transporter off", TRANSPORTER, 3, -3, {{COMBAT, 281}}},
        {"a step within the limits", TRANSPORTER, 4, 1, {}},
        {"launch control has no row", LAUNCH_CONTROL, 5, -5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p->values[c.consumer] = int16_t(c.level);
        drain();
        papi_adjust_power(p, c.consumer, c.change);
        Messages said = drain();
        // A step can also bring the chief engineer's power reports through the same queue. They
        // depend on the surplus, not on the switch, so they are left out.
        said.erase(std::remove_if(said.begin(), said.end(), [](auto m) { return m.first == CHIEF; }), said.end());
        EXPECT_EQ(said, c.want);
    }
    // An officer off station says nothing.
    papi_remove_event(p, 231, 0, 0);
    // Event 231 had to go first. Were it still standing, the silence would show only that a report
    // comes once, not that the officer is absent.
    papi_crew_slot(p, TACTICAL)->Assign(CREW_NO_ASSIGNMENT);
    p->values[WEAPONS] = 5;
    drain();
    papi_adjust_power(p, WEAPONS, -5);
    EXPECT_EQ(p->values[WEAPONS], 0);
    for (auto m : drain()) EXPECT_EQ(m.first, CHIEF);
}

TEST_F(Power, ASurplusOfExactlyZeroIsReportedWithoutCuttingAnything)
{
    // The demo's output of 100 is taken whole, so one level less leaves 1 to spare, and the step
    // below takes exactly that.
    p->values[NAVIGATION] = 4;
    ASSERT_EQ(papi_power_surplus(p), 1);
    const std::vector<int> before = levels();
    papi_adjust_power(p, NAVIGATION, 1);
    EXPECT_EQ(papi_power_surplus(p), 0);
    std::vector<int> want = before;
    want[NAVIGATION] = 5;
    EXPECT_EQ(levels(), want);
    EXPECT_EQ(drain(), (Messages{{CHIEF, 412}}));
}

TEST_F(Power, AShortageCutsFromTheLastConsumerUpToTheMinimaThenSwitchesOff)
{
    struct Case {
        const char* what;
        // In the first row 19 levels of 10 need 190. Cutting consumer 18 leaves 182, still over
        // 180; cutting 17 leaves 174, a surplus of 6. In the second all the minima need 38, and
        // switching off from the last one up stops when four consumers use the 8.
        int output, surplus, report;
        std::vector<int> want;
    } cases[] = {
        // Levels 10; minima 2: the cut frees 8 each, from consumer 18 up.
        {"two cut to the minimum", 180, 6, 412,
         {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 2, 2}},
        {"all at the minimum, then 15 of them off", 8, 0, 413,
         {2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"everything off, still short", -5, -5, 414, std::vector<int>(19, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        use_limits(2, 10, 10, 0);
        // With everything off the demand is 0, so only an output below 0 can leave a shortage for
        // report 414.
        p->auxiliary_setting = int16_t(c.output);
        papi_rebalance_power(p);
        EXPECT_EQ(levels(), c.want);
        EXPECT_EQ(papi_power_surplus(p), c.surplus);
        // Only the last stage reached is reported: the second row passes through the minima but
        // says 413 alone, without 412.
        EXPECT_EQ(drain(), (Messages{{CHIEF, c.report}}));
    }
}

TEST_F(Power, TheShortageReportsComeOnceAndTheRestoredPowerAfterEveryShortage)
{
    const auto rebalance_at = [&](int output) {
        // Levels go back to 10 on each call, a demand of 190, so the output alone decides between
        // surplus and shortage. The events carry over from call to call, which is what the
        // sequence tests.
        use_limits(2, 10, 10, output);
        papi_rebalance_power(p);
        return drain();
    };
    EXPECT_EQ(rebalance_at(200), (Messages{{CHIEF, 422}}));
    EXPECT_EQ(rebalance_at(200), Messages{}) << "422 stands";
    EXPECT_EQ(rebalance_at(180), (Messages{{CHIEF, 412}}));
    EXPECT_EQ(rebalance_at(200), (Messages{{CHIEF, 422}})) << "again after a shortage";
    // The restored power in between did not clear 412, so a second shortage of the same stage is
    // silent.
    EXPECT_EQ(rebalance_at(170), Messages{}) << "412 stands";
    EXPECT_EQ(rebalance_at(20), (Messages{{CHIEF, 413}}));
    EXPECT_EQ(rebalance_at(20), Messages{});
    EXPECT_EQ(rebalance_at(200), (Messages{{CHIEF, 422}}));
    // The chief engineer off station: nothing said, the marker unchanged.
    papi_crew_slot(p, CHIEF)->Assign(CREW_NO_ASSIGNMENT);
    EXPECT_EQ(rebalance_at(100), Messages{});
    EXPECT_FALSE(papi_find_event(p, 422, 0, 0));
}

TEST_F(Power, AnEvacuatedShipGivesLaunchControlItsMinimumFirst)
{
    struct Case {
        const char* what;
        // Eighteen consumers at 10 need 180. At 180 nothing is spare, and two cuts free 16, enough
        // for launch control's 10. At 190 the spare 10 is just enough. When RED at 175, one cut
        // ends the shortage and launch control stays at 0.
        int condition, output;
        std::vector<int> want;
    } cases[] = {
        // Launch control (14) needs 10; the others at 10 with minimum 2.
        {"no surplus: two cut from the last one up", SHIP_CONDITION_EVACUATE, 180,
         {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 2, 2}},
        {"no cut with room", SHIP_CONDITION_EVACUATE, 190,
         {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10}},
        {"not when RED", SHIP_CONDITION_RED, 175,
         {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 0, 10, 10, 10, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        use_limits(2, 10, 10, c.output);
        // This must follow use_limits(), which sets every minimum to 2 again.
        limits.consumers[LAUNCH_CONTROL].minimum = 10;
        p->values[LAUNCH_CONTROL] = 0;
        p->ship_condition = int16_t(c.condition);
        papi_rebalance_power(p);
        EXPECT_EQ(levels(), c.want);
        EXPECT_GE(papi_power_surplus(p), 0);
    }
    // Not even every cut makes room: launch control stays off and the
    // shortage steps run as ever.
    use_limits(2, 10, 10, 40);
    limits.consumers[LAUNCH_CONTROL].minimum = 10;
    p->values[LAUNCH_CONTROL] = 0;
    p->ship_condition = SHIP_CONDITION_EVACUATE;
    drain();
    papi_rebalance_power(p);
    // The 18 others at their minimum take 36 of the 40. The 4 left do not reach the 10 that launch
    // control needs, yet they end the shortage, so nothing is switched off.
    std::vector<int> want(19, 2);
    want[LAUNCH_CONTROL] = 0;
    EXPECT_EQ(levels(), want);
    EXPECT_EQ(papi_power_surplus(p), 4);

    // A class without launch control: its twentieth consumer is not taken
    // for it.
    use_limits(2, 10, 10, 1000);
    // The ship is still in the evacuate condition and 1000 leaves ample room, so only the missing
    // name keeps launch control's rule from acting.
    limits.consumers[LAUNCH_CONTROL].name = "docking clamps";
    limits.consumers.push_back({"floodlights", 10, 10});
    // Starts at 0, so power given to it by mistake would show.
    p->values[ASSET_FIXED_SYSTEMS] = 0;
    papi_rebalance_power(p);
    EXPECT_EQ(p->values[ASSET_FIXED_SYSTEMS], 0);
}

TEST_F(Power, ADestroyedReactorSystemOrAStoppedReactorCutsThePowerThroughTheMainLoopRule)
{
    // Every consumer but the two life supports (1 each) and the comms (2)
    // can go down to 0 on the demo ship.
    p->ship_systems[54].integrity = 2;
    // The core at 2 leaves 2 of the rated 100 against a demand of 100: a surplus of -98.
    ASSERT_LT(papi_power_surplus(p), 0);
    ASSERT_TRUE(papi_power_surplus(p) & 0x8000) << "the shortage bit the main loop tests";
    papi_rebalance_power(p);
    EXPECT_EQ(papi_power_surplus(p), 0);
    EXPECT_EQ(papi_power_demand(p), 2);
    // The minima in use come to 4, still over the output of 2, so cutting is not enough and the
    // report is 413, not 412.
    EXPECT_EQ(drain(), (Messages{{CHIEF, 413}}));
}

}  // namespace
