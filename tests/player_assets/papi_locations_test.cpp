// The ship's interior: the 109 locations, their links for the demo class
// and others, and where the systems stand.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "player_assets/assetclass.h"
#include "player_assets/papi.h"
#include "player_assets/papi_locations.h"
#include "tests/player_assets/asset_fixture.h"

namespace {

// Builds the ship's interior on a bare PlayerAssets, without a new game or the global papi, and
// inspects the resulting graph of locations. A test normally picks a class with use_classes and
// then calls build, which makes and links the locations before standing the systems in them. Links
// and craft systems depend on the class, so it has to be set, exclusions included, before build
// runs. Checks of what can be reached start from location 3, the bridge, and follow the links from
// there.
class ShipInterior : public ::testing::Test {
protected:
    AssetClassTable table;
    // Declared after table so that it is destroyed first: its asset_class_cache points into the
    // table.
    std::unique_ptr<PlayerAssets> p = std::make_unique<PlayerAssets>();

    // The player's class: the first of the parsed blocks.
    void use_classes(const std::string& payload)
    {
        table.Parse(payload.c_str());
        table.ResolveAll();
        ASSERT_GT(table.Count(), 0);
        p->asset_class_cache = table.ClassAt(0);
    }
    void build()
    {
        // The order matters: systems are attached to entries of the location list, which must
        // exist by then.
        papi_build_ship_locations(p.get());
        papi_place_systems(p.get());
    }
    ShipLocation* at(int id) const { return p->locations.ItemAt(id); }
    bool reachable(int id) const { return at(3)->FindId(id) != nullptr; }
};

TEST_F(ShipInterior, DemoClassReachesItsCraftFromTheBridge)
{
    use_classes(asset_fixture::demo_assets_text());
    ASSERT_EQ(asset_class_fighter_count(p->asset_class_cache), 2);
    build();
    ASSERT_EQ(p->locations.Count(), PAPI_LOCATIONS);
    // at() looks up by list position while the links go by id, so the two have to agree for the
    // whole list.
    for (int id = 0; id < PAPI_LOCATIONS; ++id) EXPECT_EQ(at(id)->GetId(), id);
    // Craft places are numbered from a base: fighter bays from 33, fighters from 59, shuttles from
    // 75, other craft from 91. With two fighters, 33, 34, 59 and 60 are linked, and 35 to 48 and
    // 61 to 74 have no neighbours.
    for (int id : {33, 34, 59, 60, 75, 91, 1, 2, 13, 22, 30, 49, 50, 54, 58}) EXPECT_TRUE(reachable(id)) << id;
    for (int id = 35; id <= 48; ++id) EXPECT_EQ(at(id)->Neighbours().Count(), 0) << id;
    for (int id = 61; id <= 74; ++id) EXPECT_EQ(at(id)->Neighbours().Count(), 0) << id;
    for (int id = 76; id <= 90; ++id) EXPECT_EQ(at(id)->Neighbours().Count(), 0) << id;
    for (int id = 92; id <= 106; ++id) EXPECT_EQ(at(id)->Neighbours().Count(), 0) << id;
    // Systems where they stand, found by the tree search from the bridge.
    const struct {
        int system, location;
    } found[] = {{1, 3}, {4, 3}, {14, 13}, {23, 17}, {31, 30}, {34, 33}, {35, 34}, {55, 32}, {54, 49},
                 {57, 53}, {64, 56}, {65, 33}, {65 + 16 + 15, 34}, {321, 53}, {321 + 11, 53}, {513, 53}, {513 + 13, 53}};
    for (const auto& f : found) {
        ShipLocation* l = at(3)->FindSystem(f.system);
        ASSERT_NE(l, nullptr) << f.system;
        EXPECT_EQ(l->GetId(), f.location) << f.system;
    }
    // Systems of craft the class does not carry stand nowhere.
    EXPECT_EQ(at(3)->FindSystem(65 + 32), nullptr);
    EXPECT_EQ(p->fighters[2].systems[0].LocationId(), -1);
    EXPECT_EQ(p->shuttles[0].systems[0].LocationId(), 53);
}

TEST_F(ShipInterior, LocationsCarryTheTableValues)
{
    use_classes(asset_fixture::demo_assets_text());
    build();
    // life_support is compared as a pointer, so a row names the very record that governs the
    // place: one of two ship systems, or for a craft's interior a system of that same craft, such
    // as fighters[15].systems[9] for FC 16.
    const struct {
        int id;
        const char* name;
        int capacity, properties, system;
        const CompartmentRecord* life_support;
    } rows[] = {
        {0, "STORMHULL", 0, 0, -1, nullptr},
        {3, "BRIDGE", 50, 0, 1, &p->ship_systems[14]},
        {5, "TRANSPORTER ROOM", 10, LOC_REEQUIP, 6, &p->ship_systems[5]},
        {17, "MEDIBAY", 200, LOC_MEDIBAY, 17, &p->ship_systems[14]},
        {19, "DETENTION HOLD", 80, LOC_REST_PLACE, 19, &p->ship_systems[14]},
        {33, "FC BAY 1", 15, 0, 34, &p->ship_systems[5]},
        {48, "FC BAY 16", 15, 0, 49, &p->ship_systems[5]},
        {53, "SHUTTLE LAUNCH BAY", 200, LOC_REEQUIP, 58, &p->ship_systems[5]},
        {54, "TROOP DEPLOYMENT BAY", 200, LOC_KIT, 60, &p->ship_systems[5]},
        {58, "LIBRARY", 25, LOC_REST_PLACE, -1, &p->ship_systems[5]},
        {59, "FC 1", 2, 0, -1, &p->fighters[0].systems[9]},
        {74, "FC 16", 2, 0, -1, &p->fighters[15].systems[9]},
        {75, "SHUTTLE 1", 20, 0, -1, &p->shuttles[0].systems[9]},
        {106, "OC 16", 4, 0, -1, &p->other_craft[15].systems[12]},
        {107, "PLANET", 0, 0, -1, nullptr},
        {108, "SPACE", 0, 0, -1, nullptr},
    };
    for (const auto& r : rows) {
        const ShipLocation* l = at(r.id);
        EXPECT_STREQ(l->Name(), r.name) << r.id;
        EXPECT_EQ(l->Capacity(), r.capacity) << r.id;
        EXPECT_EQ(l->StoredProperties(), r.properties) << r.id;
        EXPECT_EQ(l->SystemNumber(), r.system) << r.id;
        EXPECT_EQ(l->Governing(), r.life_support) << r.id;
    }
    // Set after build, so the bridge must read the condition from the object when asked and not
    // from a copy taken while building. The fighter and the hull answer 0 regardless.
    p->ship_condition = SHIP_CONDITION_RED;
    EXPECT_EQ(at(3)->ShipCondition(), SHIP_CONDITION_RED);
    EXPECT_EQ(at(59)->ShipCondition(), 0);
    EXPECT_EQ(at(0)->ShipCondition(), 0);
    EXPECT_STREQ(p->locations.ItemAt(53)->Name(), "SHUTTLE LAUNCH BAY");
    for (int id : {0, 107, 108}) {
        EXPECT_EQ(at(id)->Neighbours().Count(), 0);
        EXPECT_EQ(at(id)->Systems().Count(), 0);
    }
}

TEST_F(ShipInterior, StoresFollowTheirItemCounts)
{
    // No class is chosen here: the locations and their stores work without one.
    build();
    for (int id : {8, 17, 19}) EXPECT_FALSE(at(id)->HasFood()) << id;
    p->items[26] = 3;
    p->items[6] = 1;
    for (int id : {8, 17, 19}) EXPECT_TRUE(at(id)->HasFood()) << id;
    EXPECT_TRUE(at(54)->Properties() & LOC_KIT);   // a deployment bay by its base properties too
    EXPECT_FALSE(at(9)->HasFood());
    // Consuming lowers the item count and gives room back to the bay: items[26] goes from 3 to 2
    // and bay_free[0] stands at 1. The item used at 54 gives back 2 more, hence 3 below.
    at(8)->Consume(1);
    EXPECT_EQ(p->items[26], 2);
    EXPECT_EQ(p->bay_free[0], 1);   // without the item table, bay class 0: the first bay
    at(54)->Consume(1);
    EXPECT_EQ(p->items[6], 0);
    EXPECT_EQ(p->bay_free[0], 3);
}

TEST_F(ShipInterior, ExcludedLocationsAndThreeFighters)
{
    use_classes("CLASS { ASSET { carrier, cs, SHIP, ship.3d, 0}\n"
                "  CRAFTS { close air, strike, f.3d, 0, 3}\n"
                "  EXCLUDE_LOCATIONS { 20 }\n"
                "}\n"
                "CLASS { ASSET { CLOSE AIR, Strike, FIGHTER A, F.3D, 0} }\n");
    // The craft line and the fighter's own block differ in letter case, yet they match and all
    // three fighters count.
    ASSERT_EQ(asset_class_fighter_count(p->asset_class_cache), 3);
    p->asset_class_cache->location_exclusions.push_back(20);   // CARGO BAY 1
    build();
    // Linking by hand is refused as well, so an excluded location cannot be joined on afterwards.
    EXPECT_FALSE(papi_link_locations(p.get(), 16, 20));
    EXPECT_EQ(at(20)->Neighbours().Count(), 0);
    EXPECT_FALSE(reachable(20));
    // Exclusion cuts the links only. The location keeps its place in the list and its system still
    // stands there, though no search from the bridge arrives at it.
    EXPECT_EQ(at(20)->Systems().Count(), 1);
    EXPECT_EQ(p->ship_systems[21].LocationId(), 20);
    for (int id : {33, 34, 35, 59, 60, 61}) EXPECT_TRUE(reachable(id)) << id;
    for (int id = 62; id <= 74; ++id) EXPECT_EQ(at(id)->Neighbours().Count(), 0) << id;
    EXPECT_EQ(at(36)->Neighbours().Count(), 0);
    EXPECT_EQ(at(32)->Neighbours().Count(), 4);   // the corridor and three bays
    // Without a shuttle nothing hangs off the shuttle bay but its corridor.
    EXPECT_EQ(at(53)->Neighbours().Count(), 1);
}

TEST_F(ShipInterior, ABuildStartsFromAnEmptyList)
{
    build();
    // A second build on the same object must replace the list; appending would give 218 entries
    // and break the match of position and id.
    papi_build_ship_locations(p.get());
    EXPECT_EQ(p->locations.Count(), PAPI_LOCATIONS);
    EXPECT_EQ(at(108)->GetId(), 108);
}

}  // namespace
