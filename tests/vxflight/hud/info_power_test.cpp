// Power, condition and efficiency of the player's craft: the power test with
// the allotment raised from the reserve, the condition by kind of object,
// the disruptor's availability and level, the emitter that takes a shot and
// the cost of a long transit.
#include "tests/vxflight/hud/hud_fixture.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "player_assets/papi.h"
#include "player_assets/papi_damage.h"
#include "tests/player_assets/asset_fixture.h"
#include "vxflight/world/alliance.h"

namespace {

using hudtest::HudFixture;

// Starts each test with undamaged systems and four player craft in the world, uncloaked, reactor
// on, engines off and without fuel. The helpers take systems from the ship's class or lower a
// compartment. Damage and class exclusions outlive a fixture object, so TearDown clears both.
class InfoPower : public HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        papi_damage_reset();
        for (int i : {SLOT_COMMAND_CRAFT, 1, 17, 33}) {
            craft_slot& s = craft_slots[i];
            s.presence = PRESENCE_IN_WORLD;
            s.lowest_condition = 100;
            s.cloak_state = CLOAK_OFF;
            s.reactor_running = 1;
            s.engines_running = 0;
            s.fuel = 0;
            s.system_control[SYSCTL_EXCLUDED] = 0;
        }
    }
    void TearDown() override
    {
        ship_class()->system_exclusions.clear();
        papi_damage_reset();
        HudFixture::TearDown();
    }
    static craft_slot& ship() { return craft_slots[SLOT_COMMAND_CRAFT]; }
    static AssetClass* ship_class() { return papi_asset_class(papi); }
    // The ship's class keeps only the systems given.
    static void ship_has_only(std::initializer_list<int> kept)
    {
        // The class stores what it lacks, so the list is turned round: numbers 0 to 64 that are
        // not in kept are excluded. {3, 4} gives 63 exclusions, and an empty list leaves no system
        // at all.
        std::vector<int32_t>& out = ship_class()->system_exclusions;
        out.clear();
        for (int n = 0; n < 65; ++n)
            if (std::find(kept.begin(), kept.end(), n) == kept.end()) out.push_back(n);
    }
    // Sets ship compartment n to an integrity.
    static void ship_compartment(int n, int integrity)
    {
        // Damage is given in points to take off, so an intact compartment set to 35 loses 65. The
        // integrity asked for must not exceed the present one, or the damage would be negative.
        papi_damage_system(n, papi_system_integrity(PAPI_GROUP_SHIP, 0, n) - integrity);
    }
};

TEST_F(InfoPower, TheCommandCraftTakesALevelFromTheReserve)
{
    ASSERT_NE(ship_class(), nullptr);
    // The cases write values[4] and ask for consumer 4, which is the same entry only while the
    // index maps 4 to itself.
    ASSERT_EQ(papi_system_index(papi, 4), 4) << "the demo consumers follow the fixed system names";
    // The shortfall is taken from the reserve and the raised allotment is kept: level 4 with 2
    // allotted takes 2 and leaves 3 - 2 = 1. A reserve of 1 cannot cover 2, so neither number
    // changes.
    struct Case {
        const char* name;
        int allotment, reserve, level;
        bool reactor, available;
        int allotment_after, reserve_after;
    } cases[] = {
        {"allotment 2, reserve 3: raised to 4", 2, 3, 4, true, true, 4, 1},
        {"reserve 1: refused, unchanged", 2, 1, 4, true, false, 2, 1},
        {"level within the allotment", 5, 0, 4, true, true, 5, 0},
        {"reactor off", 5, 10, 4, false, false, 5, 10},
    };
    for (const Case& c : cases) {
        papi->values[4] = int16_t(c.allotment);
        asset_fixture::set_power_surplus(papi, c.reserve);
        ship().reactor_running = c.reactor;
        EXPECT_EQ(info_power_available(&ship(), 4, c.level), c.available) << c.name;
        EXPECT_EQ(papi->values[4], c.allotment_after) << c.name;
        EXPECT_EQ(papi_power_surplus(papi), c.reserve_after) << c.name;
    }
    // The last case left the reactor off, so this level 5 passes just because no craft is
    // controlled.
    player_object = nullptr;
    EXPECT_TRUE(info_power_available(&ship(), 4, 5)) << "no controlled craft";
}

TEST_F(InfoPower, OtherCraftRunOnTheirEnginesOrTheReactorEnergy)
{
    craft_slot& fighter = craft_slots[1];
    // The two numbers of a request are multiplied and compared with a limit, 10 at this fuel: 2 *
    // 4 = 8 passes, 5 * 2 = 10 does not. With the engines running the same 5 and 2 pass.
    fighter.fuel = 50000;
    EXPECT_TRUE(info_power_available(&fighter, 2, 4)) << "8 is below 10";
    EXPECT_FALSE(info_power_available(&fighter, 5, 2)) << "10 is not below 10";
    fighter.engines_running = 1;
    EXPECT_TRUE(info_power_available(&fighter, 5, 2));
}

TEST_F(InfoPower, ConditionByKind)
{
    EXPECT_EQ(info_craft_condition(&ship()), 100);
    ship_compartment(3, 35);
    int systems = 0;   // the demo carrier lacks the bays of craft it does not carry
    for (int n = 0; n < 65; ++n) systems += asset_class_has_system(ship_class(), n);
    ASSERT_GT(systems, 1);
    // The condition is a whole-number mean over the systems the class has: one at 35, the others
    // at 100.
    EXPECT_EQ(info_craft_condition(&ship()), ((systems - 1) * 100 + 35) / systems);
    ship_has_only({3, 4});
    EXPECT_EQ(info_craft_condition(&ship()), (35 + 100) / 2) << "systems the class lacks are left out";
    // With every system excluded there is nothing to average, and the answer is 100 and no
    // division by zero.
    ship_has_only({});
    EXPECT_EQ(info_craft_condition(&ship()), 100) << "none counts";
    ship_class()->system_exclusions.clear();

    // A fighter's 16 record compartments, a shuttle's 12, an other craft's 14
    // (the shuttle carrying nothing, so its hull hit stays its own).
    papi->shuttles[0].other_craft = papi->shuttles[0].unit = CRAFT_CARRIES_NONE;
    // Damage is what is taken off, so 64 leaves 36: the fighter's mean is 1536 / 16 = 96. The
    // shuttle has 1176 / 12 = 98 and the other craft 1372 / 14 = 98.
    papi_damage_fighter_system(0, 15, 64);
    papi_damage_shuttle_system(0, 11, 24);
    papi_damage_other_craft_system(0, 13, 28);
    // Counted as a fifteenth compartment at 0, it would pull the mean down to 1372 / 15 = 91.
    papi_damage_other_craft_system(0, 14, 100);   // past its 14: not a compartment
    EXPECT_EQ(info_craft_condition(&craft_slots[1]), (15 * 100 + 36) / 16);
    EXPECT_EQ(info_craft_condition(&craft_slots[17]), (11 * 100 + 76) / 12);
    EXPECT_EQ(info_craft_condition(&craft_slots[33]), (13 * 100 + 72) / 14);

    // A person on foot: the health of its crew member.
    craft_slot& me = craft_slots[SLOT_ON_FOOT];
    me.def = &defs[DEF_PERSON];
    // crew_index ties the slot to crew member 3, whose last argument below, 42, comes back as the
    // condition.
    me.crew_index = 3;
    crew(3, 3, CREW_ON_STATION, 0, 42);
    EXPECT_EQ(info_craft_condition(&me), 42);
    dynamic* station = add(space, DEF_STATION);
    EXPECT_EQ(info_craft_condition(station), 100);
    EXPECT_EQ(info_craft_condition(nullptr), 100);
}

TEST_F(InfoPower, DisruptorAvailabilityAndLevel)
{
    ship_compartment(13, 60);
    ship_compartment(12, 81);
    EXPECT_TRUE(info_emd_available(&ship()));
    // The level is the mean of compartments 13 and 12, rounded down: (60 + 81) / 2 = 70.
    EXPECT_EQ(info_emd_level(&ship()), 70);
    struct Case {
        const char* name;
        void (*spoil)(craft_slot&);
    } refusals[] = {
        {"not in the world", [](craft_slot& s) { s.presence = PRESENCE_OUTSIDE; }},
        {"excluded from the alliances", [](craft_slot& s) { s.system_control[SYSCTL_EXCLUDED] = 1; }},
        {"integrity below 50", [](craft_slot& s) { s.lowest_condition = 49; }},
        {"cloaked", [](craft_slot& s) { s.cloak_state = CLOAK_ON; }},
        {"no ship kind", [](craft_slot& s) { s.def = nullptr; }},
    };
    for (const Case& c : refusals) {
        // The whole slot is copied before it is spoiled and put back after the checks, so that
        // each refusal has one cause.
        craft_slot saved = ship();
        c.spoil(ship());
        EXPECT_FALSE(info_emd_available(&ship())) << c.name;
        EXPECT_EQ(info_emd_level(&ship()), 0) << c.name;
        saved.model = nullptr;
        ship() = saved;
    }
    // Together with the refusal at 49 this fixes the limit: 50 is the lowest integrity that
    // passes.
    ship().lowest_condition = 50;
    EXPECT_TRUE(info_emd_available(&ship())) << "50 is enough";
    ship_has_only({12});
    EXPECT_FALSE(info_emd_available(&ship())) << "the class lacks system 13";
    ship_class()->system_exclusions.clear();

    // A fighter by system 2 of its class and its record's compartment 2;
    // shuttles and other craft never.
    papi_damage_fighter_system(0, 2, 45);
    EXPECT_TRUE(info_emd_available(&craft_slots[1]));
    // One compartment counts for a fighter, so the level is simply 100 - 45 = 55.
    EXPECT_EQ(info_emd_level(&craft_slots[1]), 55);
    EXPECT_FALSE(info_emd_available(&craft_slots[17]));
    EXPECT_FALSE(info_emd_available(&craft_slots[33]));

    // World ships: by a script id, else by their caste's stance.
    dynamic* npc = add(space, DEF_CRAFT);
    npc->presence = PRESENCE_IN_WORLD;
    npc->lowest_condition = 100;
    npc->caste = 4;
    // The stance table is shared by all objects of the caste, so the entry is saved here and put
    // back at the end.
    const uint8_t stance = caste_stance_table[4];
    caste_stance_table[4] = 1;
    EXPECT_FALSE(info_emd_available(npc));
    caste_stance_table[4] = 2;
    EXPECT_TRUE(info_emd_available(npc));
    EXPECT_EQ(info_emd_level(npc), 0) << "only the player's craft have a level";
    // Stance 1 refused the same ship above, so it is the script id that lets it through now.
    caste_stance_table[4] = 1;
    npc->script_id = 77;
    EXPECT_TRUE(info_emd_available(npc));
    caste_stance_table[4] = stance;
}

TEST_F(InfoPower, EmittersTakeTheShotsInTurn)
{
    // Even shot numbers go to emitter 61, odd ones to 62. Each unit of power is worth 20: 5 units
    // give 100, while 4 give 80, which the half-intact compartment 62 cuts to 40.
    ship_has_only({61, 62});
    papi->values[11] = 5;
    papi->values[12] = 4;
    ship_compartment(62, 50);
    const int expected[] = {100, 40, 100, 40};   // 61, 62, 61, 62
    for (int shot = 0; shot < 4; ++shot) EXPECT_EQ(info_pta_emitter_power(&ship(), shot), expected[shot]) << shot;
    // A single emitter takes every shot, whatever its number: 3 units of power give 60 for shot 5.
    ship_has_only({27});
    papi->values[10] = 3;
    EXPECT_EQ(info_pta_emitter_power(&ship(), 5), 60);
    ship_has_only({});
    EXPECT_EQ(info_pta_emitter_power(&ship(), 0), 100) << "without emitters";
}

TEST_F(InfoPower, TransitCostByTheDriveAndItsCompartments)
{
    // 20 is the lowest integrity that still works for these five compartments; the end of the test
    // sets one to 19.
    for (int n : {2, 52, 51, 54, 50}) ship_compartment(n, 20);
    // A selector out of range adds nothing: drive 7 with booster 2 leaves the booster's 15, and
    // with both out of range the cost is 0.
    struct Case {
        const char* name;
        int drive, booster, cost;
    } cases[] = {
        {"selectors 0 and 1", 0, 1, 50}, {"selectors 6 and 4", 6, 4, 5},  {"selectors 3 and 0", 3, 0, 40},
        {"drive out of range", 7, 2, 15}, {"booster out of range", 5, 5, 5}, {"both out of range", 200, 9, 0},
    };
    for (const Case& c : cases) {
        papi->drive_selectors[0] = uint8_t(c.drive);
        papi->drive_selectors[1] = uint8_t(c.booster);
        EXPECT_EQ(info_transit_fuel_cost(), c.cost) << c.name;
    }
    // This pair cost 50 in the first case, so the 0 below can come from compartment 51 alone.
    papi->drive_selectors[0] = 0;
    papi->drive_selectors[1] = 1;
    ship_compartment(51, 19);
    EXPECT_EQ(info_transit_fuel_cost(), 0) << "compartment 51 at 19 %";
}

}  // namespace
