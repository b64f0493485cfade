// Game-data loaders: the demo data through the archive, the line rules of
// each file, the load order and "already loaded" rules, and damaged files.

#include "player_assets/gamedata.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "player_assets/itemmgr.h"
#include "player_assets/market.h"
#include "player_assets/navigation.h"
#include "tests/player_assets/asset_fixture.h"

namespace {

// The game-data tables are global: every test starts and ends without them.
class GameData : public asset_fixture::DataFolder {
protected:
    // The base class sets up first, then the tables are emptied, because they belong to the whole
    // process and not to the fixture. A load that finds a filled table skips its file, so a
    // leftover from an earlier test would hide what this one puts in the folder.
    void SetUp() override
    {
        DataFolder::SetUp();
        reset();
    }
    // Runs in the opposite order to SetUp: the tables go first, while the folder of the base class
    // is still set up.
    void TearDown() override
    {
        reset();
        DataFolder::TearDown();
    }
    // Clears the gear entries and the markets by hand next to free_game_data. It is static and
    // needs no folder, so a test may also call it halfway through to force a fresh load.
    static void reset()
    {
        free_game_data();
        GearTable::Instance().entries.clear();
        market_table.markets.clear();
    }
    void put_all_demo() { put_demo_game_data(); }
};

// An items.ini record line with the name at column 3 and the default stock
// at column 75.
std::string item_line(const std::string& name, int default_stock)
{
    // The replace calls overwrite as many characters as they insert, so the line keeps its 88
    // columns and the stock stays at column 75 whatever the length of a short name. A long name
    // simply runs on into the columns behind its field.
    std::string line(88, ' ');
    line.replace(3, name.size(), name);
    const std::string n = std::to_string(default_stock);
    line.replace(75, n.size(), n);
    return line;
}

TEST_F(GameData, DemoDataLoadsWholeWithAnEmptyLog)
{
    put_all_demo();
    // A result of 0 means that every file loaded. The checks below then take samples from each
    // table, and the empty log at the end shows that no line was cut, skipped or refused on the
    // way.
    EXPECT_EQ(load_game_data(), 0);
    EXPECT_TRUE(item_records_loaded());
    EXPECT_STREQ(item_record(71).name, "REACTOR FUEL");
    EXPECT_EQ(ItemRecord::DefaultInventory(71), 200);
    EXPECT_EQ(ItemRecord::DefaultInventory(67), 20);
    EXPECT_EQ(ItemRecord::DefaultInventory(58), 10);
    EXPECT_STREQ(item_record(461).name, "INTRUDER");
    EXPECT_TRUE(system_records_loaded());
    EXPECT_STREQ(system_record(106).name, "HULL/ARMOR");
    EXPECT_EQ(system_record(3).part_count, 2);
    ASSERT_EQ(navchart_systems().size(), 2u);
    ASSERT_EQ(navchart_entries().size(), 2u);
    ASSERT_EQ(navchart_bases().size(), 2u);
    EXPECT_STREQ(navchart_entries()[1].system_name, "SIRIUS");
    EXPECT_EQ(navchart_entries()[0].PrimaryBaseAt(0).name, "FLEETCOMHQ");
    EXPECT_EQ(navchart_entries()[1].PrimaryBaseAt(0).name, "SIRIUS OUTPOST");
    EXPECT_STREQ(place_name_by_id(1002), "SIRIUS");
    EXPECT_EQ(place_name_tree().FindLastByName("earth")->id, 1001);
    EXPECT_EQ(message_entry_count(), GAME_MESSAGES);
    EXPECT_EQ(message_entry(439).text, "ENGINEERING: %s DAMAGED.");
    EXPECT_EQ(message_entry(0).voice, "PAPI_MSG");
    EXPECT_EQ(launch_base_count(), 2);
    // The base is found although its name is given here in lower case, so the lookup ignores case.
    // The index is the position in the launch-base table.
    EXPECT_EQ(launch_base_index("sirius outpost"), 1);
    EXPECT_STREQ(launch_base_at(0).Text(1), "EARTHZ");
    EXPECT_EQ(loadout_row_count(), 10);
    EXPECT_EQ(loadout_row(0)[0], 269);
    // The count equals the table's minimum because the weapon parser fills the table up to that
    // size with empty records.
    EXPECT_EQ(weapon_record_count(), WEAPON_TABLE_MINIMUM);
    EXPECT_EQ(weapon_record(5).mode_count, 4);
    EXPECT_EQ(weapon_record(0).item_kind, 316);
    ASSERT_EQ(GearTable::Instance().entries.size(), 1u);
    EXPECT_EQ(GearTable::Instance().entries[0].profiles.size(), 10u);
    EXPECT_EQ(market_table.Count(), 2);
    EXPECT_EQ(debug_log(), "");
}

TEST_F(GameData, ItemsKeepKindsAcrossCommentsAndStopAtTheTable)
{
    // The comment stands between the two records, so KIND ONE would land at kind 2 if comments
    // were counted. It must be kind 1, since a kind is nothing but the number of record lines
    // before it.
    std::string text = item_line("KIND ZERO", 1) + "\n; a comment takes no kind\n" + item_line("KIND ONE", 2) + "\n";
    parse_items_ini(text);
    EXPECT_STREQ(item_record(1).name, "KIND ONE");
    EXPECT_EQ(ItemRecord::DefaultInventory(1), 2);
    EXPECT_STREQ(item_record(2).name, "");   // not read: empty

    std::string full;
    // One line for each kind fills the table exactly: K0 is kind 0 and K461 is the last. PAST
    // comes after that and must not appear, so asking for record 462 gives an empty name.
    for (int k = 0; k < GAME_ITEM_KINDS; ++k) full += item_line("K" + std::to_string(k), k) + "\r\n";
    parse_items_ini(full + "$\r\n" + item_line("PAST", 9) + "\n");
    EXPECT_STREQ(item_record(461).name, "K461");
    EXPECT_STREQ(item_record(462).name, "");
    // A kind below the table gives a unit size of 0 and does not read in front of the first
    // record.
    EXPECT_EQ(item_kind_unit_size(-1), 0);

    // A '$' line is stored as a record and ends the table.
    parse_items_ini(item_line("FIRST", 1) + "\n$  END\n" + item_line("AFTER", 1) + "\n");
    // In the '$' line the word END begins at column 3, the name column, so it becomes the name of
    // record 1. AFTER is never read and record 2 stays empty.
    EXPECT_STREQ(item_record(1).name, "END");
    EXPECT_STREQ(item_record(2).name, "");
}

TEST_F(GameData, SystemsSkipCommentsAndReadNumbersAtEveryFourthColumn)
{
    std::string line = "   ";   // number k right-aligned in columns 4k to 4k + 2
    for (int k = 1; k <= 22; ++k) {
        char field[8];
        // Field 1 is the part count (3), fields 2 to 21 are the parts (82 to 101) and field 22 is
        // the repair time (45). So parts[0] is 80 + 2 = 82 and parts[19] is 80 + 21 = 101. Each
        // field is one blank and three digits, which keeps the step at four columns.
        std::snprintf(field, sizeof field, " %3d", k == 1 ? 3 : k == 22 ? 45 : 80 + k);
        line += field;
    }
    std::istringstream stream("; first comment\n;second\n" + line + "\n" + line + "\n");
    // The two comment lines take no record number, so the two equal lines become records 0 and 1.
    parse_systems_ini(stream);
    EXPECT_EQ(system_record(0).part_count, 3);
    EXPECT_EQ(system_record(0).parts[0], 82);
    EXPECT_EQ(system_record(0).parts[19], 101);
    EXPECT_EQ(system_record(0).repair_time, 45);
    EXPECT_EQ(system_record(1).part_count, 3);
    // Records past the end of the file are named and empty.
    EXPECT_STREQ(system_record(64).name, "SHIELD");
    EXPECT_EQ(system_record(64).part_count, 0);
    // Record 106 still has a name in the demo test; 107 lies past the last name and comes back
    // empty.
    EXPECT_STREQ(system_record(107).name, "");
}

TEST_F(GameData, LaunchBaseContinuationLinesAddCopies)
{
    // The fields stand at fixed columns, so each text is laid over a blank line. The continuation
    // lines leave column 0 blank and carry only two texts, at columns 1 and 33.
    std::string base(150, ' ');
    base.replace(0, 6, "EARTHZ");
    base.replace(16, 10, "FLEETCOMHQ");
    base.replace(32, 5, "MIXED");
    base.replace(42, 8, "military");
    base.replace(54, 4, "ZONE");
    std::string more(97, ' ');
    more.replace(1, 5, "ZONE2");
    more.replace(33, 6, "SCENE2");
    std::string third = more;
    third.replace(1, 5, "ZONE3");
    parse_lbases_ini("; comment\n\n" + base + "\n" + more + "\r\n" + third + "\n");
    // One base line and two continuation lines give two records, not three. Record 0 shows the
    // texts of the first continuation line and record 1 those of the second.
    ASSERT_EQ(launch_base_count(), 2);
    EXPECT_STREQ(launch_base_at(0).Text(5), "ZONE2");
    EXPECT_STREQ(launch_base_at(0).Text(6), "SCENE2");
    EXPECT_STREQ(launch_base_at(1).Text(5), "ZONE3");
    // Texts 1 to 4 exist only on the base line, so the second record can have them only by copying
    // the first.
    for (int t = 1; t <= 4; ++t) EXPECT_STREQ(launch_base_at(1).Text(t), launch_base_at(0).Text(t));
    EXPECT_EQ(launch_base_at(2).Text(2), nullptr);   // the end mark
    EXPECT_EQ(launch_base_index("FLEETCOMHQ"), -1);   // no chart bases: no market names
}

TEST_F(GameData, NavchartListsBasesByTheFlagAtColumn16)
{
    // The first character tells the kind of line: ':' a star system, '.' an entry in it, ',' a
    // base of that entry and '$' the end. ORPHAN and NOSYSTEM come before the line they depend on,
    // and SHORT has only three fields. These three are logged and left out.
    parse_navchart_ini(
        ",ORPHAN\r\n"
        ".NOSYSTEM   M\r\n"
        ":SOL,TERRAN,EARTHCOM,SECTOR,1,1,1,SOL,10,20\r\n"
        ":SHORT,A,B\r\n"
        ".EARTH      M 1  3\r\n"
        ",PRIMARY BASE      5 WP  1  0\r\n"
        ",STARBASE       S  5 WP  1  0\r\n"
        ",SMALL S        s  5 WP  1  0\r\n"
        "$\r\n"
        ":AFTER,A,B,C,1,1,1,X,1,1\r\n");
    ASSERT_EQ(navchart_systems().size(), 1u);
    ASSERT_EQ(navchart_entries().size(), 1u);
    const NavchartEntry& e = navchart_entries()[0];
    // EARTH still belongs to SOL although SHORT stands between them: a refused system line does
    // not replace the current system.
    EXPECT_STREQ(e.system_name, "SOL");
    // PRIMARY BASE has a blank at column 16 and goes to the primary list. STARBASE has 'S' there
    // and SMALL S has 's', and both go to the secondary list, so the flag's case does not matter.
    EXPECT_EQ(e.PrimaryBaseCount(), 1);
    EXPECT_EQ(e.SecondaryBaseCount(), 2);
    EXPECT_EQ(e.SecondaryBaseAt(0).name, "STARBASE");
    EXPECT_EQ(navchart_bases().size(), 3u);
    const std::string log = debug_log();
    EXPECT_NE(log.find("base before any entry"), std::string::npos);
    EXPECT_NE(log.find("entry before any star system"), std::string::npos);
    EXPECT_NE(log.find("fewer than ten fields"), std::string::npos);
    // The computer screens' chart: the place with its star system as the
    // region key, its word as the start-zone text and both base lists.
    ASSERT_EQ(navigation_chart().size(), 1u);
    const NavChartSystem& s = navigation_chart()[0];
    EXPECT_EQ(s.name, "EARTH");
    EXPECT_EQ(s.region_key, "SOL");
    EXPECT_EQ(s.start_zone, "");
    EXPECT_EQ(s.primary_bases, std::vector<std::string>{"PRIMARY BASE"});
    EXPECT_EQ(s.secondary_bases, (std::vector<std::string>{"STARBASE", "SMALL S"}));
    // The chart of the computer screens has to go together with the tables, or the screens would
    // go on showing places that are no longer loaded.
    free_game_data();
    EXPECT_TRUE(navigation_chart().empty());
}

TEST_F(GameData, PlaceNamesFormATreeInFileOrder)
{
    // The nodes keep the order of the file. MIDDLE (50) is the root, LOW (10) goes to its lower
    // side, SAME (50) to its higher side, and HIGH (90) passes MIDDLE and SAME on the higher side
    // to end below SAME. The broken line takes no node, and '$' stops the reading before AFTER.
    parse_navdata_ini(":comment\nP,MIDDLE,50\nP,LOW,10\nP,SAME,50\nP,HIGH,90\nbroken line\n$\nP,AFTER,7\n");
    const PlaceNameTree& tree = place_name_tree();
    ASSERT_EQ(tree.Count(), 4);
    EXPECT_EQ(tree.At(0).lower, 1);
    EXPECT_EQ(tree.At(0).higher, 2);   // an equal key goes to the higher subtree
    EXPECT_EQ(tree.At(2).higher, 3);
    // Two places share key 50. The search by id gives MIDDLE, the one nearer the root, so SAME can
    // be reached only by its name.
    EXPECT_STREQ(place_name_by_id(50), "MIDDLE");
    EXPECT_STREQ(place_name_by_id(90), "HIGH");
    // Key 7 stands behind the '$', so it is unknown here, and an unknown id gives the name SPACE,
    // not null.
    EXPECT_STREQ(place_name_by_id(7), "SPACE");
    EXPECT_EQ(tree.FindLastByName("same")->id, 50);
    EXPECT_NE(debug_log().find("fewer than three fields"), std::string::npos);
    std::vector<std::string> names;
    for (const NavDataRecord& r : navigation_data()) names.push_back(r.name + ":" + std::to_string(r.key));
    EXPECT_EQ(names, (std::vector<std::string>{"MIDDLE:50", "LOW:10", "SAME:50", "HIGH:90"}));
}

TEST_F(GameData, MessagesCutTheVoiceAndCapitaliseAllButFormats)
{
    // Only two of these lines become messages: '!' marks a comment, NOQUOTE has no quoted text,
    // and X stands behind the '$'.
    parse_soundfx_ini("! comment\nCALL.WAV \"report %s now, %d left\"\nPLAIN \"plain\"\nNOQUOTE text\n$\nX \"after\"\n");
    EXPECT_EQ(message_entry_count(), 2);
    EXPECT_EQ(message_entry(0).voice, "CALL");
    // The letters directly after a '%' stay small, because "%S" or "%D" would no longer be the
    // same printf conversion.
    EXPECT_EQ(message_entry(0).text, "REPORT %s NOW, %d LEFT");
    EXPECT_EQ(message_entry(1).voice, "PLAIN");
    // Index 482 is the last slot and was not filled; 483 is past the table. Both give an empty
    // text, so a caller need not check the index first.
    EXPECT_EQ(message_entry(482).text, "");
    EXPECT_EQ(message_entry(483).text, "");
    // The 's' stays small even after a doubled '%': the rule looks only at the character just
    // before the letter and does not pair up the signs.
    EXPECT_EQ(message_text_upper("%%s 100%x"), "%%s 100%x");
    // The cut is at the first dot, not at the extension, so "A.B.WAV" leaves only "A".
    EXPECT_EQ(message_key_cut("A.B.WAV rest"), "A");
}

TEST_F(GameData, LoadoutRowsKeepTheNumbersALineLacks)
{
    // One working row is carried from line to line, and a line overwrites only the numbers it
    // gives. Row 1 is therefore 11, 12, 13 followed by 4 to 10 from row 0, the empty line repeats
    // it as row 2, and "21,x" changes just the first number, since 'x' is no number. The comment
    // line takes no row.
    parse_loadouts_ini("; rows\n1,2,3,4,5,6,7,8,9,10\n11,12,13\n\n21,x\n");
    ASSERT_EQ(loadout_row_count(), 5);   // the empty read after the last line end is a row too
    EXPECT_EQ(loadout_row(1)[2], 13);
    EXPECT_EQ(loadout_row(1)[3], 4);
    EXPECT_EQ(loadout_row(1)[9], 10);
    EXPECT_EQ(loadout_row(2), loadout_row(1));
    EXPECT_EQ(loadout_row(3)[0], 21);
    EXPECT_EQ(loadout_row(3)[1], 12);
    EXPECT_EQ(loadout_row(4), loadout_row(3));
    // Rows past the last one read are all zeros; the working row does not spill into them.
    EXPECT_EQ(loadout_row(9)[0], 0);
}

TEST_F(GameData, LoadedTablesAreNotReadAgain)
{
    put_all_demo();
    ASSERT_EQ(load_game_data(), 0);
    // Damaged files now: only the loadouts, the weapons and the gear are read again.
    for (const char* name : {"systems.ini", "items.ini", "navdata.ini", "soundfx.ini", "lbases.ini", "navchart.ini"})
        put(name, "damaged", false);
    put("loadouts.ini", "5,5\n");
    // The six files now hold text without a valid digest, which would make the load fail if they
    // were opened. The result 0 therefore proves that they were passed over.
    EXPECT_EQ(load_game_data(), 0);
    // The file has one line, and the empty read after its line end counts as the second row.
    EXPECT_EQ(loadout_row_count(), 2);
    EXPECT_EQ(loadout_row(0)[0], 5);
    EXPECT_STREQ(item_record(71).name, "REACTOR FUEL");
    EXPECT_EQ(navchart_bases().size(), 2u);
    EXPECT_EQ(debug_log(), "");

    // A chart without entries counts as not loaded and is read again.
    free_game_data();
    put("navchart.ini", ":SOL,TERRAN,EARTHCOM,SECTOR,1,1,1,SOL,10,20\r\n$\r\n");
    EXPECT_EQ(load_navchart_ini(), 0);
    EXPECT_EQ(navchart_systems().size(), 1u);
    put_demo("navchart.ini");
    EXPECT_EQ(load_navchart_ini(), 0);
    EXPECT_EQ(navchart_entries().size(), 2u);
}

// Pairs the name a file has in the folder with the upper-case name that the log messages use.
struct DamagedCase {
    const char* file;
    const char* upper;
};

TEST_F(GameData, AMissingOrUnsealedFileStopsTheLoad)
{
    const DamagedCase cases[] = {{"systems.ini", "SYSTEMS.INI"},   {"items.ini", "ITEMS.INI"},
                                 {"navchart.ini", "NAVCHART.INI"}, {"navdata.ini", "NAVDATA.INI"},
                                 {"soundfx.ini", "SOUNDFX.INI"},   {"lbases.ini", "LBASES.INI"},
                                 {"loadouts.ini", "LOADOUTS.INI"}};
    for (const DamagedCase& c : cases) {
        for (bool missing : {true, false}) {
            SCOPED_TRACE(std::string(c.file) + (missing ? " missing" : " unsealed"));
            // Tables filled in the round before would be skipped by the load, and the damage to
            // their file would go unnoticed.
            reset();
            std::filesystem::remove_all(dir / "res");
            std::filesystem::create_directories(dir / "res");
            ASSERT_TRUE(testenv::write_file(dir / "res/resinfo1.txt", "data\n"));
            // Starts each round with an empty log, so that the message found below must come from
            // this round.
            std::filesystem::remove(dir / PAPI_DEBUG_LOG);
            put_all_demo();
            if (missing)
                std::filesystem::remove(dir / ("res/" + std::string(c.file)));
            else
                put(c.file, member(c.file).substr(DIGEST_PAYLOAD_OFFSET), false);
            ResCloseAll();
            ASSERT_EQ(ResOpenArchive("RESLIB1A.RES"), 1);
            // Both kinds of damage give the same result, 1. Only the log tells a missing file from
            // one that failed its check.
            EXPECT_EQ(load_game_data(), 1);
            const std::string expected = missing ? std::string("unable to access ") + c.upper
                                                 : std::string("File ") + c.upper + " authenticity verification failed";
            EXPECT_NE(debug_log().find(expected), std::string::npos) << debug_log();
            // The weapon table and the markets come only after every line file.
            EXPECT_EQ(weapon_record_count(), 0);
            EXPECT_EQ(market_table.Count(), 0);
        }
    }
    // A soundfx table that failed stays created and empty: it is not read again.
    reset();
    put("soundfx.ini", "unsealed", false);
    EXPECT_EQ(load_soundfx_ini(), 1);
    put_demo("soundfx.ini");
    // The 0 says only that nothing failed in this call. The table is still empty, so a caller
    // cannot take it as proof that there are messages.
    EXPECT_EQ(load_soundfx_ini(), 0);
    EXPECT_EQ(message_entry_count(), 0);
}

TEST_F(GameData, OverlongInputIsCutOrSkippedAndLogged)
{
    std::string many;
    // The first 483 entries, V0 to V482, are kept. The other 517 are dropped and logged; they do
    // not overwrite earlier ones.
    for (int i = 0; i < 1000; ++i) many += "V" + std::to_string(i) + ".WAV \"message " + std::to_string(i) + "\"\n";
    parse_soundfx_ini(many + "$\n");
    EXPECT_EQ(message_entry_count(), GAME_MESSAGES);
    EXPECT_EQ(message_entry(482).voice, "V482");
    EXPECT_NE(debug_log().find("entries past 483"), std::string::npos);

    // A navdata line past 254 characters is cut: its name stays, its key is lost.
    parse_navdata_ini("P,LONG," + std::string(300, '1') + "\n$\n");
    EXPECT_EQ(place_name_tree().Count(), 1);
    EXPECT_NE(debug_log().find("NAVDATA.INI: line longer than 254 characters cut"), std::string::npos);

    // Item names longer than their columns are cut to the field.
    parse_items_ini(item_line("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0) + "\n");
    EXPECT_STREQ(item_record(0).name, "ABCDEFGHIJKLMNOPQRST");
}

}  // namespace
