// Fleet command-and-control on the HUD tests' world: the demo crew on
// station, rank 2, every compartment whole and the systems powered.

#include "tests/vxflight/hud/hud_fixture.h"
#include "vxflight/scripts/scripts.h"

namespace {

using hudtest::HudFixture;

// Each test changes one or more conditions for fleet command, calls info_fleet_command_update, and
// reads back the level, the reasons and what was said. The level is both a result and the memory
// of the frame before: the update announces a change against it, so a test that studies a loss
// must first gain command. The globals are cleared before and after each test to keep that memory
// from leaking into the next.
class FleetCommandTest : public HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        // Fleet command needs a rank above 1; a new game starts at rank 0.
        if (papi) papi->rank = 2;
        fleet_command_level = 0;
        fleet_command_override = 0;
        opt_cheats = 0;
    }
    void TearDown() override
    {
        fleet_command_level = 0;
        fleet_command_override = 0;
        opt_cheats = 0;
        HudFixture::TearDown();
    }
    std::vector<std::string> reasons() const
    {
        std::vector<std::string> out;
        // Only the first fleet_command_reason_count entries belong to the latest update. Copying
        // them to strings makes the comparisons go by text and in order.
        for (int i = 0; i < fleet_command_reason_count; ++i) out.push_back(fleet_command_reasons[i]);
        return out;
    }
};

TEST_F(FleetCommandTest, TheDemoShipUnderAStrategicCommanderHasCommandAndSaysSoOnce)
{
    // The count of spoken lines runs on, so the tests compare with a value taken beforehand.
    const int said = people_said_count();
    info_fleet_command_update();
    EXPECT_EQ(fleet_command_level, 1);
    EXPECT_TRUE(reasons().empty());
    EXPECT_EQ(people_said_count(), said + 1);
    EXPECT_STREQ(people_last_text(), "SYS_FLEETC&C_ON");
    EXPECT_STREQ(people_last_voice(), "BEEP12.WAV");
    info_fleet_command_update();
    EXPECT_EQ(people_said_count(), said + 1);   // no change, no announcement
}

TEST_F(FleetCommandTest, ReasonsInOrderAndOneAnnouncementPerChange)
{
    // Command is gained first, because starting from level 0 the failed update would be no change
    // and would say nothing.
    info_fleet_command_update();
    papi->rank = 1;
    papi->crew[3]->assignment = 0;   // the communications officer off station
    const int said = people_said_count();
    info_fleet_command_update();
    // The second update with the same faults must neither speak again nor add to the list, which
    // still holds two reasons and not four.
    info_fleet_command_update();
    EXPECT_EQ(fleet_command_level, 0);
    EXPECT_EQ(reasons(), (std::vector<std::string>{"SYS_FLEETC&C_NEED_RANK", "SYS_FLEETC&C_CMO_OFFSTATION"}));
    EXPECT_EQ(people_said_count(), said + 1);
    EXPECT_STREQ(people_last_text(), "SYS_FLEETC&C_OFF");
}

// Losing command for rank sends the craft under fleet command home once:
// on the frame it is lost, not on the frames after.
TEST_F(FleetCommandTest, LosingCommandSendsTheFleetHomeOnce)
{
    region* saved = loaded_regions;
    // The update finds craft through the loaded regions, so the global is pointed at the test's
    // own region and put back at the end.
    loaded_regions = &space;
    dynamic* base = add(space, DEF_STATION, {5000, 0, 0});
    dynamic* wing = add(space, DEF_CRAFT, {100, 0, 0});
    dynamic* free = add(space, DEF_CRAFT, {200, 0, 0});
    // Both craft have the same owner, so the order bit set below on one of them is all that tells
    // them apart.
    for (dynamic* d : {wing, free}) d->owner = base;
    wing->system_control[SYSCTL_PLAYER_ORDERS] = 0x08;   // under fleet command
    info_fleet_command_update();
    ASSERT_EQ(fleet_command_level, 1);
    EXPECT_EQ(wing->order, ORDER_HOLD);
    papi->rank = 1;
    info_fleet_command_update();
    EXPECT_EQ(wing->order, ORDER_DOCK) << "sent home";
    // Home is the craft's owner.
    EXPECT_EQ(wing->order_object, base);
    EXPECT_EQ(free->order, ORDER_HOLD) << "not under fleet command";
    // The order is put back by hand, so that a second recall would show as ORDER_DOCK again.
    wing->order = ORDER_HOLD;
    info_fleet_command_update();
    EXPECT_EQ(wing->order, ORDER_HOLD) << "once";
    loaded_regions = saved;
}

TEST_F(FleetCommandTest, APilotAboardAFighterLosesCommandSilently)
{
    info_fleet_command_update();
    player_object = &craft_slots[1];
    // Taken after the first update, which does speak, so that the count covers the silent loss
    // alone.
    const int said = people_said_count();
    papi->career = 0;   // the commander keeps it aboard a fighter
    info_fleet_command_update();
    EXPECT_EQ(fleet_command_level, 1);
    papi->career = 1;
    info_fleet_command_update();
    EXPECT_EQ(fleet_command_level, 0);
    // The rank is still 2 here. The career alone costs the command, and it is reported under the
    // rank text.
    EXPECT_EQ(reasons(), (std::vector<std::string>{"SYS_FLEETC&C_NEED_RANK"}));
    EXPECT_EQ(people_said_count(), said);
}

TEST_F(FleetCommandTest, SystemsAndPower)
{
    // A -1 leaves that part alone. Compartments and power systems are numbered apart: 4 is the
    // comm link in the first and tactical power in the second. For the comm link, 89 fails and 90
    // passes.
    struct Case {
        int compartment, integrity, power_system, power;
        const char* reason;
    } cases[] = {
        {4, 89, -1, 0, "SYS_FLEETC&C_NEED_COMMLINK"},
        {4, 90, -1, 0, nullptr},
        {3, 10, -1, 0, "SYS_FLEETC&C_NEED_COMPUTER"},
        {12, 0, -1, 0, "SYS_FLEETC&C_NEED_TACTICAL"},
        {2, 50, -1, 0, "SYS_FLEETC&C_NEED_NAVITRON"},
        {-1, 0, 4, 0, "SYS_FLEETC&C_TACT_NEED_POWER"},
        {-1, 0, 6, 0, "SYS_FLEETC&C_NAV_NEED_POWER"},
    };
    for (const Case& c : cases) {
        // Each row starts from whole compartments and full power, so exactly one reason can
        // appear.
        for (CompartmentRecord& r : papi->ship_systems) r.integrity = 100;
        papi->values[4] = papi->values[6] = 5;
        if (c.compartment >= 0) papi->ship_systems[c.compartment].integrity = int8_t(c.integrity);
        if (c.power_system >= 0) papi->values[c.power_system] = int16_t(c.power);
        info_fleet_command_update();
        if (c.reason) {
            EXPECT_EQ(reasons(), std::vector<std::string>{c.reason});
            EXPECT_EQ(fleet_command_level, 0) << c.reason;
        } else {
            EXPECT_TRUE(reasons().empty());
            EXPECT_EQ(fleet_command_level, 1);
        }
    }
}

TEST_F(FleetCommandTest, CheatsAndTheScriptOverride)
{
    const int said = people_said_count();
    opt_cheats = 1;
    info_fleet_command_update();
    EXPECT_EQ(fleet_command_level, 2);
    EXPECT_EQ(people_said_count(), said);
    opt_cheats = 0;
    // Cheats left the level at 2. It is set back to 0 so that the override has to raise it by
    // itself.
    fleet_command_level = 0;
    // With no crew the posts are empty, which would normally deny command. The override yields
    // level 1 and an empty list all the same.
    no_crew();
    fleet_command_override = 1;
    info_fleet_command_update();
    EXPECT_EQ(fleet_command_level, 1);
    EXPECT_TRUE(reasons().empty());
    fleet_command_override = 0;
    // Once the override is off, the missing crew counts again, so the reasons return: the override
    // had bypassed the checks, not met them.
    info_fleet_command_update();
    EXPECT_EQ(fleet_command_level, 0);
    EXPECT_FALSE(reasons().empty());
}

}  // namespace
