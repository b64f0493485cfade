// The small accessors of asset records: compartments, crew names, power
// allotments and bay slots, violations, ship kinds.
#include "tests/vxflight/hud/hud_fixture.h"

#include "player_assets/compartment.h"

namespace {

using hudtest::HudFixture;

// Checks the accessors at the edges of their ranges and on null; the base fixture's state is
// enough, so it adds no set-up.
class InfoAccessors : public HudFixture {};

TEST_F(InfoAccessors, CompartmentsAndCrewNames)
{
    CompartmentRecord c;
    c.status = 4;
    // 89 and 90 are the two sides of the limit: the level is good from 90 up.
    c.integrity = 89;
    EXPECT_EQ(compartment_status(&c), 4);
    EXPECT_FALSE(compartment_level_ok(&c));
    c.integrity = 90;
    EXPECT_TRUE(compartment_level_ok(&c));
    EXPECT_FALSE(compartment_level_ok(nullptr));
    EXPECT_STREQ(crew_object_name(crew_member(1)), "Mara Quist");
    EXPECT_STREQ(crew_object_name(nullptr), "");
}

TEST_F(InfoAccessors, BaySlotsFollowThePowerAllotments)
{
    // Bay slots share the array with the power allotments and begin at index 24, so slot n is
    // values[24 + n] and slot 19 is values[43]. A slot past that reads 9999, as for an empty one.
    papi->values[23] = 7;
    papi->values[24] = 269;
    papi->values[43] = 288;
    EXPECT_EQ(papi_power_level(papi, 23), 7);
    EXPECT_EQ(papi_power_level(papi, 24), 0) << "past the allotments";
    EXPECT_EQ(papi_bay_slot_item(papi, 0), 269);
    EXPECT_EQ(papi_bay_slot_item(papi, 19), 288);
    EXPECT_EQ(papi_bay_slot_item(papi, 20), 9999);
    EXPECT_EQ(papi_bay_slot_item(nullptr, 0), 9999);
    papi->time_records.violations = 3;
    EXPECT_EQ(papi_violations(papi), 3);
}

TEST_F(InfoAccessors, ShipKinds)
{
    // The loop runs two kinds past either end of 22 to 24, so a shifted bound shows.
    for (int kind = 20; kind <= 26; ++kind) {
        object_def d{};
        d.kind = int16_t(kind);
        EXPECT_EQ(object_def_is_ship_kind(&d), kind >= 22 && kind <= 24) << kind;
    }
    EXPECT_FALSE(object_def_is_ship_kind(nullptr));
}

}  // namespace
