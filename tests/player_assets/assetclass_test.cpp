// Asset classes: the demo ASSETS.INI through the archive and its digest
// test, the block rules of the class parser, the resolution of carried
// craft, damaged files, and the player's cached class.

#include "player_assets/assetclass.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "player_assets/gamedata.h"
#include "player_assets/papi.h"
#include "tests/player_assets/asset_fixture.h"

namespace {

// Both ends are included: range(62, 74) gives 13 values. A last below first - 1 would turn into a
// huge size.
std::vector<int32_t> range(int first, int last)
{
    std::vector<int32_t> v(size_t(last - first + 1));
    std::iota(v.begin(), v.end(), first);
    return v;
}

// Order and further entries in the list do not matter, so a list may hold more than the values
// asked for.
bool holds_all(const std::vector<int32_t>& list, const std::vector<int32_t>& values)
{
    for (int32_t v : values)
        if (std::find(list.begin(), list.end(), v) == list.end()) return false;
    return true;
}

// Works with two tables: the global asset_class_table for files loaded through the archive, and
// its own table for class texts parsed directly. The global player object is set aside and is null
// until a case makes one, so no case sees another's cached class.
class AssetClasses : public asset_fixture::DataFolder {
protected:
    AssetClassTable table;
    PlayerAssets* saved_papi = nullptr;

    void SetUp() override
    {
        DataFolder::SetUp();
        saved_papi = papi;
        papi = nullptr;
    }
    void TearDown() override
    {
        // The table is cleared while papi is still alive, because clearing it also resets the
        // class cached in that object. Deleting papi is fine for cases that never made one, since
        // it is then null. The base comes last, as it closes the archive and leaves the folder.
        asset_class_table.Clear();
        free_game_data();
        delete papi;
        papi = saved_papi;
        DataFolder::TearDown();
    }
    // The classes of a payload, resolved.
    void parse(const std::string& payload)
    {
        // The table is emptied first, so Count() speaks of this payload alone. Craft are resolved
        // after the whole text has been read, which lets a ship name craft whose classes stand
        // further down.
        table.Clear();
        table.Parse(payload.c_str());
        table.ResolveAll();
    }
    // One class of the given blocks.
    const AssetClass& one(const std::string& blocks)
    {
        // The reference returned points into the table and holds only until the next parse. A
        // fatal ASSERT cannot be used in a function that returns a value, so a wrong count is only
        // noted here.
        parse("CLASS\n{\n" + blocks + "\n}\n");
        EXPECT_EQ(table.Count(), 1);
        // Static, so that the reference outlives the call; the caller's checks then fail one by
        // one instead of crashing on a missing class.
        static AssetClass empty;
        return table.Count() > 0 ? *table.ClassAt(0) : empty;
    }
};

TEST_F(AssetClasses, DemoFileLoadsTheCarrierAndItsCraft)
{
    put("assets.ini", asset_fixture::demo_assets_text());
    // put() has sealed the text and reopened the archive, so this load goes through the digest
    // test; 0 means success.
    ASSERT_EQ(asset_class_table.load_assets_ini("assets.ini"), 0);
    ASSERT_EQ(asset_class_table.Count(), 6);   // the carrier, its three craft, two more interceptors
    const AssetClass* ship = asset_class_table.ClassAt(0);
    EXPECT_STREQ(ship->Name(), "carrier");
    EXPECT_STREQ(ship->SecondName(), "command ship");
    EXPECT_STREQ(asset_class_display_name(ship), "INTERCEPTOR MK2");
    EXPECT_STREQ(asset_class_name(ship), "icmk2.3d");
    EXPECT_EQ(ship->CargoBayCount(), 4);
    EXPECT_EQ(asset_class_cargo_capacity(ship), 2000);
    EXPECT_EQ(ship->WeaponBayCount(), 2);
    EXPECT_EQ(ship->FuelLimit(FUEL_REACTOR), 2000);
    EXPECT_EQ(ship->FuelStart(FUEL_OTHER), -1);

    // The 19 consumers stand in the order of the fixed names.
    ASSERT_EQ(asset_class_power_consumer_count(ship), ASSET_FIXED_SYSTEMS);
    // FindSystem turns a fixed system number into its place in the class's own list. The two agree
    // here only because the demo file lists its consumers in the fixed order.
    for (int k = 0; k < ASSET_FIXED_SYSTEMS; ++k) EXPECT_EQ(ship->FindSystem(k), k) << asset_fixed_system_name(k);
    // An output of 100 feeds every maximum once a new game halves the solar
    // reactor and the engine and switches the cloning module off.
    int sum = 0;
    for (int k = 0; k < ASSET_FIXED_SYSTEMS; ++k) {
        const int max = ship->SystemEntry(k).maximum;
        // Numbers 0, 3 and 18 are the solar reactor, the engine and the cloning module. The
        // engine's maximum of 10, for example, counts as 5, and the cloning module's as 0.
        sum += k == 0 || k == 3 ? max / 2 : k == 18 ? 0 : max;
    }
    EXPECT_LE(sum, 100);
    EXPECT_EQ(ship->SystemEntry(14).maximum, 5);    // launch control
    EXPECT_EQ(ship->SystemEntry(3).maximum, 10);    // engine
    EXPECT_EQ(ship->SystemEntry(13).maximum, 10);   // cloaking system
    EXPECT_EQ(ship->SystemEntry(17).maximum, 5);    // tractor beam
    EXPECT_GE(ship->SystemEntry(5).maximum, 2);     // communication
    for (int k : {1, 2, 8}) EXPECT_GT(ship->SystemEntry(k).maximum, 0) << k;

    EXPECT_EQ(ship->OfficerPosts(), range(0, 7));
    // Crew positions can be fewer than officer posts: eight posts, but two positions.
    EXPECT_EQ(asset_class_crew_positions(ship), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(ship->MarineCounts(), (std::vector<int32_t>{2, 2, 0, 0, 0, 0, 0}));
    const int capacities[8] = {8, 4, 4, 4, 2, 4, 4, 4};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(ship->CrewQuota(i).capacity, capacities[i]) << i;
    EXPECT_TRUE(asset_class_has_defaults(ship));
    // Items 0 and 9 are the first and last of the ten places of a loadout.
    EXPECT_EQ(asset_class_default_item(ship, 0), 269);
    EXPECT_EQ(asset_class_default_item(ship, 9), 278);

    ASSERT_EQ(asset_class_fighter_count(ship), 2);
    EXPECT_STREQ(asset_class_display_name(asset_class_fighter_class(ship, 1)), "DEMO FIGHTER");
    EXPECT_STREQ(asset_class_display_name(asset_class_shuttle_class(ship, 0)), "DEMO SHUTTLE");
    EXPECT_STREQ(asset_class_display_name(asset_class_other_craft_class(ship, 0)), "DEMO ROVER");
    EXPECT_EQ(asset_class_shuttle_count(ship), 1);
    EXPECT_EQ(asset_class_other_craft_count(ship), 1);
    // Locations and systems are numbered and excluded separately: 35 is shut out as a location,
    // yet present as a system.
    EXPECT_TRUE(ship->NotListed(33));
    EXPECT_FALSE(ship->NotListed(35));
    EXPECT_TRUE(asset_class_has_system(ship, 35));
    EXPECT_FALSE(asset_class_has_system(ship, 36));

    // The player's class is the one of the ship model, and names its craft.
    put_demo_game_data();
    papi = papi_reset();
    // The class has "icmk2.3d"; the model is matched without regard to case.
    papi->ship_model = "ICMK2.3D";
    EXPECT_EQ(papi_asset_class(papi), ship);
    EXPECT_EQ(player_asset_class(), ship);
    EXPECT_EQ(papi_system_index(papi, 14), 14);
    EXPECT_STREQ(asset_class_fighter_name(0), "DEMO FIGHTER");
    // An index past the last craft gives an empty string, not null.
    EXPECT_STREQ(asset_class_fighter_name(2), "");
    EXPECT_STREQ(asset_class_shuttle_name(0), "DEMO SHUTTLE");
    EXPECT_STREQ(asset_class_other_craft_name(0), "DEMO ROVER");
    EXPECT_EQ(debug_log(), "");
}

TEST_F(AssetClasses, LoadFailuresLeaveAnEmptyTable)
{
    put("assets.ini", asset_fixture::demo_assets_text());
    ASSERT_EQ(asset_class_table.load_assets_ini("assets.ini"), 0);
    // The good load before it gives this failure something to empty. A missing file returns -1 and
    // logs nothing, unlike a file that fails its digest test, which returns 1.
    EXPECT_EQ(asset_class_table.load_assets_ini("missing.ini"), -1);
    EXPECT_EQ(asset_class_table.Count(), 0);
    EXPECT_EQ(debug_log(), "");

    std::string sealed = member("assets.ini");
    // One changed bit in the middle is enough to break the digest. The file is put back unsealed,
    // since sealing it again would make the damaged text valid.
    sealed[sealed.size() / 2] ^= 0x20;
    put("assets.ini", sealed, false);
    EXPECT_EQ(asset_class_table.load_assets_ini("assets.ini"), 1);
    EXPECT_EQ(asset_class_table.Count(), 0);
    // The whole log is compared, so the line must appear exactly once.
    EXPECT_EQ(debug_log(), "File ASSETS.INI authenticity verification failed\n");

    put("assets.ini", asset_fixture::demo_assets_text(), false);   // no digest line
    EXPECT_EQ(asset_class_table.load_assets_ini("assets.ini"), 1);
    EXPECT_EQ(asset_class_table.Count(), 0);
}

TEST_F(AssetClasses, BlockRulesOfOneClass)
{
    {
        SCOPED_TRACE("absent blocks");
        const AssetClass& c = one("ASSET { fighter, a, B, b.3d, 0}");
        EXPECT_EQ(c.CargoBayCount(), 0);
        EXPECT_EQ(asset_class_cargo_capacity(&c), 0);
        EXPECT_EQ(c.WeaponBayCount(), 0);
        EXPECT_EQ(c.WeaponCapacity(), 0);
        // -1 stands for a limit that was never given. Held in 16 unsigned bits it wraps to 65535,
        // the largest value there.
        EXPECT_EQ(c.FuelLimit(FUEL_REACTOR), -1);
        EXPECT_EQ(uint16_t(c.FuelLimit(FUEL_REACTOR)), 65535);
        EXPECT_FALSE(asset_class_has_defaults(&c));
        EXPECT_EQ(c.ListLength(ASSET_LIST_LOADOUT), 0);
        // The fixed systems are 0 to 18, so 19 means not found. SystemEntry still returns an
        // entry, named "default" with a maximum of 0, and callers need no null check.
        EXPECT_EQ(c.FindSystem(3), 19);
        EXPECT_STREQ(c.SystemEntry(3).name.c_str(), "default");
        EXPECT_EQ(c.SystemEntry(3).maximum, 0);
        // There are seven marine counts even without a CREW block; those not given are 0.
        EXPECT_EQ(c.MarineCounts(), std::vector<int32_t>(7, 0));
    }
    {
        SCOPED_TRACE("empty LOADOUT, repeated first-only blocks, FUEL overwritten");
        const AssetClass& c = one(
            "LOADOUT { }\nLOADOUT { 5, 6}\n"
            "IEXCLUDE { 7, 8}\nIEXCLUDE { 9}\n"
            "LEXCLUDE { LOC_BRIDGE}\nLEXCLUDE { LOC_GALLEY}\n"
            "SEXCLUDE { SH_ENGINE, VX_HULL}\nSEXCLUDE { VX_SHIELD}\n"
            "RUPGRADE { 100, 101}\nRUPGRADE { 102}\nSUPGRADE { 103}\n"
            "FUEL { reactor, 1, 2}\nFUEL { REACTOR, 3, 4}\nFUEL { other, 5, 6}\n"
            "FUEL { shield, 7}");
        EXPECT_TRUE(asset_class_has_defaults(&c));
        // The first LOADOUT wins even though it is empty: it gives ten items of 0, and the 5 and 6
        // of the second are ignored. Having defaults thus depends on the block being there, not on
        // its contents.
        EXPECT_EQ(c.ListLength(ASSET_LIST_LOADOUT), 10);
        for (int i = 0; i < 10; ++i) EXPECT_EQ(asset_class_default_item(&c, i), 0);
        // Only the first IEXCLUDE counts, which bars 7 and 8 and leaves the 9 of the second
        // allowed. LEXCLUDE and SEXCLUDE follow the same rule below.
        EXPECT_EQ(c.ExcludedItemCount(), 2);
        EXPECT_FALSE(c.ItemAllowed(8));
        EXPECT_TRUE(c.ItemAllowed(9));
        EXPECT_FALSE(c.NotListed(3));
        EXPECT_TRUE(c.NotListed(8));
        EXPECT_FALSE(asset_class_has_system(&c, 4));    // SH_ENGINE: shuttle system 4
        EXPECT_FALSE(asset_class_has_system(&c, 63));   // VX_HULL
        EXPECT_TRUE(asset_class_has_system(&c, 64));
        // RUPGRADE fills list 0 and SUPGRADE list 3. The second RUPGRADE is not appended, so 102
        // is missing and the length stays 2.
        EXPECT_EQ(c.ListLength(0), 2);
        EXPECT_EQ(c.ListValue(0, 1), 101);
        EXPECT_EQ(c.ListValue(3, 0), 103);
        EXPECT_EQ(c.ListLength(1), 0);
        // FUEL goes the other way: the later block for the same fuel replaces the earlier, 3 and 4
        // instead of 1 and 2. The fuel name is matched without regard to case.
        EXPECT_EQ(c.FuelStart(FUEL_REACTOR), 3);
        EXPECT_EQ(c.FuelLimit(FUEL_REACTOR), 4);
        EXPECT_EQ(c.FuelStart(FUEL_OTHER), 5);
        // With one number only the start is set, and the limit stays at -1.
        EXPECT_EQ(c.FuelStart(FUEL_SHIELD), 7);
        EXPECT_EQ(c.FuelLimit(FUEL_SHIELD), -1);
    }
    {
        SCOPED_TRACE("POWERPLANT, crew lists");
        const AssetClass& c = one(
            "POWERPLANT { engine, 8, 2}\nPOWER { solar reactor, 4, 1}\n"
            "CREW { Officer, 3, 5, co, XX, TO}\nCREW { Pilot, 2, 2, Lace, Starfire}\n"
            "CREW { Marine, 1, 9, 4, 5}\nCREW { medic, 2, 3, ignored}");
        // POWERPLANT and POWER both add a consumer to the same list.
        ASSERT_EQ(asset_class_power_consumer_count(&c), 2);
        // The place follows the order in the text: the engine is fixed system 3 but was read
        // first, so it is at 0. The numbers in its block are the maximum, 8, then the minimum, 2.
        EXPECT_EQ(c.FindSystem(3), 0);
        EXPECT_EQ(c.SystemEntry(3).maximum, 8);
        EXPECT_EQ(c.SystemEntry(3).minimum, 2);
        EXPECT_EQ(c.FindSystem(0), 1);
        // An unknown post such as XX keeps its place as -1, so the posts after it do not move up.
        // The crew positions leave it out.
        EXPECT_EQ(c.OfficerPosts(), (std::vector<int32_t>{4, -1, 7}));
        EXPECT_EQ(asset_class_crew_positions(&c), (std::vector<int32_t>{4, 7}));
        EXPECT_EQ(c.MarineCounts(), (std::vector<int32_t>{4, 5, 0, 0, 0, 0, 0}));
        EXPECT_EQ(c.CrewQuota(CREW_MARINE).capacity, 9);
        EXPECT_EQ(c.CrewQuota(CREW_MEDIC).count, 2);
        // For a category without a list of its own, the text after the two numbers has no effect.
        EXPECT_EQ(c.CrewQuota(CREW_MEDIC).capacity, 3);
        // The categories are 0 to 7; a number outside them gives a quota of zeros instead of
        // reading past the array.
        EXPECT_EQ(c.CrewQuota(8).capacity, 0);
        EXPECT_EQ(c.CrewQuota(-1).count, 0);
    }
}

TEST_F(AssetClasses, CraftResolveToClassesAndExcludeTheRest)
{
    parse("CLASS { ASSET { carrier, cs, SHIP, ship.3d, 0}\n"
          "  CRAFTS { close air, strike, f.3d, 0, 3}\n"
          "  CRAFTS { gv, rover, g.3d, 0, 1}\n"
          "}\n"
          "CLASS { ASSET { CLOSE AIR, Strike, FIGHTER A, F.3D, 0} }\n"
          "CLASS { ASSET { gv, rover, ROVER, g.3d, 0} }\n");
    ASSERT_EQ(table.Count(), 3);
    const AssetClass* ship = table.ClassAt(0);
    // The last number of a CRAFTS block is how many are carried: 3 makes three entries, all
    // pointing at the one class. The names match although their case differs.
    ASSERT_EQ(asset_class_fighter_count(ship), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(asset_class_fighter_class(ship, i), table.ClassAt(1));
    EXPECT_EQ(asset_class_fighter_class(ship, 3), nullptr);
    EXPECT_EQ(asset_class_other_craft_class(ship, 0), table.ClassAt(2));
    // The entries as read are used up by the resolution; from then on only the class pointers
    // count.
    EXPECT_TRUE(ship->fighter_entries.empty());
    // The text has no LEXCLUDE or SEXCLUDE, so these exclusions follow from the craft carried:
    // three fighters, one rover and no shuttle. Locations 35, 61 and 91, each just before an
    // excluded range, must stay open; an error of one at the edge would show there. System 36 is
    // the same kind of edge before 37 to 49.
    EXPECT_TRUE(holds_all(ship->location_exclusions, range(62, 74)));
    EXPECT_TRUE(holds_all(ship->location_exclusions, range(36, 48)));
    EXPECT_TRUE(holds_all(ship->location_exclusions, range(75, 90)));
    EXPECT_TRUE(holds_all(ship->location_exclusions, range(92, 106)));
    EXPECT_TRUE(ship->NotListed(35));
    EXPECT_TRUE(ship->NotListed(61));
    EXPECT_TRUE(ship->NotListed(91));
    EXPECT_TRUE(holds_all(ship->system_exclusions, range(37, 49)));
    EXPECT_TRUE(asset_class_has_system(ship, 36));

    CraftRef ref{"Close Air", "STRIKE", "f.3d"};
    EXPECT_EQ(table.FindByRef(ref), table.ClassAt(1));
    // Kind, second name and model must all match; one that differs is enough to find nothing.
    ref.model = "other.3d";
    EXPECT_EQ(table.FindByRef(ref), nullptr);
    EXPECT_EQ(table.ClassAt(3), nullptr);
    EXPECT_EQ(table.ClassAt(-1), nullptr);
}

TEST_F(AssetClasses, DamagedTextsAreCutDroppedOrLogged)
{
    const std::string long_text(300, 'x');
    std::string power, fighters;
    // p0 to p20, one more than the 20 consumers a class can hold.
    for (int i = 0; i < 21; ++i) power += "POWER { p" + std::to_string(i) + ", 1, 0}\n";
    struct Case {
        const char* name;
        std::string payload;
        int classes;
        const char* logged;   // a part of the debug log, or null for none
    } cases[] = {
        {"unclosed class runs to the end", "CLASS { ASSET { a, b, C, m, 0}\nCLASS { ASSET { x}", 1, nullptr},
        {"stray closing brace ends the table", "CLASS { ASSET { a, b, C, m, 0} } }\nCLASS { }", 1, nullptr},
        {"300-character texts", "CLASS { ASSET { " + long_text + ", r, " + long_text + ", " + long_text + ", 0} }",
         1, "value longer than 31 characters cut"},
        {"300-character line", "CLASS {\nASSET { a, b, C, m, 0}" + std::string(300, ' ') + "}\n}", 1,
         "line longer than 255 characters cut"},
        {"unknown crew category", "CLASS { CREW { Cook, 3, 3} }", 1, "unknown category \"Cook\" ignored"},
        {"unknown location", "CLASS { LEXCLUDE { LOC_NOWHERE, LOC_BRIDGE} }", 1, "unknown location LOC_NOWHERE"},
        {"unknown system", "CLASS { SEXCLUDE { VX_NOTHING} }", 1, "unknown system VX_NOTHING"},
        {"unknown craft kind", "CLASS { CRAFTS { boat, r, m, 0, 1} }", 1, "kind \"boat\" dropped"},
        {"unresolved craft", "CLASS { CRAFTS { fighter, r, nowhere.3d, 0, 1} }", 1, "nowhere.3d matches no class"},
        {"21 POWER blocks", "CLASS { " + power + "}", 1, "POWER block \"p20\" past the 20th dropped"},
        {"20 fighters", "CLASS { ASSET { fighter, r, F, f.3d, 0}\nCRAFTS { fighter, r, f.3d, 0, 20} }", 1,
         "past the 16th of its kind dropped"},
        {"huge counts", "CLASS { CREW { Officer, 2000000000, 1, CE}\nCRAFTS { fighter, r, f.3d, 0, 2000000000} }",
         1, "past the 16th"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is emptied for each case, or a message left by an earlier one could satisfy this
        // one.
        testenv::write_file(dir / PAPI_DEBUG_LOG, "");
        parse(c.payload);
        // An unclosed class swallows the CLASS after it, and a stray closing brace stops the
        // reading before the next one, so both texts leave one class. The check is fatal because
        // the lines below use that class.
        ASSERT_EQ(table.Count(), c.classes);
        const AssetClass* cls = table.ClassAt(0);
        EXPECT_LE(cls->kind.size(), 31u);
        EXPECT_LE(cls->display_name.size(), 31u);
        EXPECT_LE(cls->model.size(), 255u);
        EXPECT_LE(cls->consumers.size(), 20u);
        // The limit holds for any count in the text: 20 fighters and 2000000000 both end at 16 or
        // fewer.
        EXPECT_LE(cls->fighter_classes.size(), 16u);
        // A craft that matches no class is dropped, not kept as a null pointer.
        for (const AssetClass* f : cls->fighter_classes) EXPECT_NE(f, nullptr);
        if (c.logged) {
            // Only a part is looked for, since one text may log further messages.
            EXPECT_NE(debug_log().find(c.logged), std::string::npos) << debug_log();
        } else {
            EXPECT_EQ(debug_log(), "");
        }
    }
    // The cut texts keep their first characters.
    parse("CLASS { ASSET { " + long_text + ", r, D, " + long_text + ", 0} }");
    EXPECT_EQ(table.ClassAt(0)->kind, std::string(31, 'x'));
    EXPECT_EQ(table.ClassAt(0)->model, std::string(255, 'x'));
    // A sealed file with 21 POWER blocks loads with 20 consumers.
    put("assets.ini", "CLASS { ASSET { carrier, r, S, s.3d, 0}\n" + power + "}\n");
    // The 21st block is dropped without failing the load, so the result is still 0.
    EXPECT_EQ(asset_class_table.load_assets_ini("assets.ini"), 0);
    EXPECT_EQ(asset_class_power_consumer_count(asset_class_table.ClassAt(0)), 20);
}

TEST_F(AssetClasses, ThePlayersClassIsCachedUntilReset)
{
    put("assets.ini", asset_fixture::demo_assets_text());
    ASSERT_EQ(asset_class_table.load_assets_ini("assets.ini"), 0);
    // Without a player object there is no class, and the system index is the not-found value 19.
    EXPECT_EQ(papi_asset_class(nullptr), nullptr);
    EXPECT_EQ(player_asset_class(), nullptr);
    EXPECT_EQ(papi_system_index(nullptr, 3), 19);
    papi = papi_reset();
    papi->ship_model.clear();
    EXPECT_EQ(papi_asset_class(papi), nullptr);
    // A failed lookup is not remembered. That is why the same object can find its class below,
    // once it has a model that exists.
    EXPECT_EQ(papi->asset_class_cache, nullptr);
    papi->ship_model = "nothing.3d";
    EXPECT_EQ(papi_asset_class(papi), nullptr);
    EXPECT_EQ(papi->asset_class_cache, nullptr);
    papi->ship_model = "demo_fighter.3d";
    AssetClass* fighter = papi_asset_class(papi);
    ASSERT_NE(fighter, nullptr);
    EXPECT_STREQ(asset_class_display_name(fighter), "DEMO FIGHTER");
    // A changed model counts only after a reset of the object.
    papi->ship_model = "icmk2.3d";
    // The first class found stays in the object, so the new model name is not even looked at.
    EXPECT_EQ(papi_asset_class(papi), fighter);
    // A new object starts with an empty cache, and the same model name now leads to the other
    // class.
    delete papi;
    papi = papi_reset();
    papi->ship_model = "icmk2.3d";
    EXPECT_STREQ(asset_class_display_name(papi_asset_class(papi)), "INTERCEPTOR MK2");
    // Emptying the table forgets the cached class.
    asset_class_table.Clear();
    // The pointer must go with the table, or it would point at a class that no longer exists. The
    // next lookup searches the empty table and finds nothing.
    EXPECT_EQ(papi->asset_class_cache, nullptr);
    EXPECT_EQ(papi_asset_class(papi), nullptr);
}

}  // namespace
