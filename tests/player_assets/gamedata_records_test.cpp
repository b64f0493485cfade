// The line parsers of the table files: one table of lines per record, short
// and over-long lines, the launch-base texts and the CR LF line reader.

#include "player_assets/gamedata_records.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "player_assets/compartment.h"
#include "player_assets/gamedata.h"
#include "tests/player_assets/asset_fixture.h"

namespace {

// A line of blanks with texts placed at their columns.
struct Columns {
    // Text under construction. Both placing calls return the object, so a line is built in one
    // chained expression, and c_str() of such a temporary stays valid until the statement that
    // uses it ends.
    std::string line;
    explicit Columns(size_t width = 0) : line(width, ' ') {}
    Columns& at(size_t column, const std::string& text)
    {
        // Grows the line with blanks only when the text would run past its end, so a later call at
        // a lower column never shortens it. The replace swaps equal lengths and leaves every other
        // column where it was.
        if (line.size() < column + text.size()) line.resize(column + text.size(), ' ');
        line.replace(column, text.size(), text);
        return *this;
    }
    // A number right-aligned so that it ends at column `last`.
    Columns& right(size_t last, int value)
    {
        // Works back from the last column: right(6, 25) has two digits and starts at 6 + 1 - 2 =
        // 5. The number must not have more digits than last + 1, as the subtraction is unsigned.
        const std::string text = std::to_string(value);
        return at(last + 1 - text.size(), text);
    }
    const char* c_str() const { return line.c_str(); }
};

// Takes the record as const void* so that one helper serves every record type; the callers pass a
// lambda without captures that casts back to the real type.
std::string printed(void (*print)(const void*, FILE*), const void* record)
{
    FILE* f = std::tmpfile();
    print(record, f);
    // The stream has just been written, so it must be repositioned before it can be read, and
    // reading has to start at the first byte.
    std::rewind(f);
    std::string text;
    char buffer[256];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, f)) text.append(buffer, n);
    std::fclose(f);
    return text;
}

// Supplies the folder and the debug log that the tests below write to and search; tests that need
// neither use plain TEST.
class TableLines : public asset_fixture::DataFolder {};

TEST_F(TableLines, SystemTypeReadsBothColumnRules)
{
    // The numbers of 12 systems: part count, 20 part kinds, repair time.
    int numbers[22] = {3, 101, 102, 999};
    numbers[21] = 45;
    Columns right_of_4k, right_of_4k_less_1;
    // Places the same 22 numbers in two layouts one column apart. The part count ends at column 6
    // or 5, the repair time at column 90 or 89, and both layouts must parse to the same values.
    for (int k = 1; k <= 22; ++k) {
        right_of_4k.right(size_t(4 * k + 2), numbers[k - 1]);
        right_of_4k_less_1.right(size_t(4 * k + 1), numbers[k - 1]);
    }
    for (const Columns* c : {&right_of_4k, &right_of_4k_less_1}) {
        // Comment lines ending in LF alone and in CR LF both stand before the data line, so Parse
        // has to skip either kind.
        std::istringstream in("; a comment\n;another\r\n" + c->line + "\r\nnext");
        SystemType s;
        ASSERT_TRUE(s.Parse(in));
        EXPECT_EQ(s.part_count, 3);
        EXPECT_EQ(s.parts[0], 101);
        EXPECT_EQ(s.parts[2], 999);
        EXPECT_EQ(s.parts[19], 0);
        EXPECT_EQ(s.repair_time, 45);
        EXPECT_EQ(s.PartKind(0), 101);
        // An index on either side of the array gives 0 instead of reading outside it.
        EXPECT_EQ(s.PartKind(-1), 0);
        EXPECT_EQ(s.PartKind(SYSTEM_TYPE_PARTS), 0);
        EXPECT_EQ(s.RepairTime(), 45);
        std::string rest;
        // Parse must consume exactly one data line with its line end, because consecutive records
        // are read from the same stream.
        std::getline(in, rest);
        EXPECT_EQ(rest, "next");
    }
    SystemType s;
    s.SetName("VX_A_VERY_LONG_SYSTEM_NAME_THAT_DOES_NOT_FIT");
    // Longer names are cut to 29 characters, not refused.
    EXPECT_EQ(std::string(s.name).size(), 29u);
    s.part_count = 3;
    s.parts[0] = 999;
    // Kind 999 is left out of the count, so 3 parts give 2. Slots 1 and 2 were not set here and
    // still count, which is why changing slot 0 to 5 gives 3.
    EXPECT_EQ(s.ReplaceablePartCount(), 2);
    s.parts[0] = 5;
    EXPECT_EQ(s.ReplaceablePartCount(), 3);

    // A null logged text means that the log is not checked for that case.
    struct Bad {
        const char* name;
        std::string text;
        bool parsed;
        const char* logged;
    } bad[] = {
        {"part count 25", Columns().right(6, 25).right(10, 7).line, false, "part count 25 outside 0-20"},
        {"part count -1", Columns().right(6, -1).line, false, "part count -1 outside 0-20"},
        {"only comments", ";x\n;y\n", false, nullptr},
        {"short line", "   2", true, nullptr},
        {"long line", Columns().right(6, 1).at(88, "  5").at(95, std::string(200, '7')).line, true,
         "longer than 92 characters cut"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        // Emptied for each case, so that a message logged by an earlier line cannot satisfy the
        // search below.
        testenv::write_file(dir / PAPI_DEBUG_LOG, "");
        std::istringstream in(b.text);
        SystemType t;
        EXPECT_EQ(t.Parse(in), b.parsed);
        // The count must stay within the part array even when the line is refused, since callers
        // may look at the record afterwards.
        EXPECT_GE(t.part_count, 0);
        EXPECT_LE(t.part_count, 20);
        if (b.logged) {
            EXPECT_NE(debug_log().find(b.logged), std::string::npos) << debug_log();
        }
    }
    std::istringstream in("   2");
    // The record still holds 3 parts and kind 5 from above. A short line must clear what it does
    // not supply, so slot 0 becomes 0.
    ASSERT_TRUE(s.Parse(in));
    EXPECT_EQ(s.part_count, 2);
    EXPECT_EQ(s.parts[0], 0);
}

TEST_F(TableLines, ItemRecordColumns)
{
    const Columns demo = Columns()
                             .at(0, "025")
                             .at(3, "MEDIPAK")
                             .at(23, "150")
                             .at(30, "2")
                             .at(36, "MD")
                             .at(42, "MEDICAL KT")
                             .at(55, "5")
                             .at(60, "1")
                             .at(61, "SUPPLIES")
                             .at(75, "100")
                             .at(81, "70000");
    ItemRecord r;
    r.Parse(demo.c_str());
    EXPECT_STREQ(r.name, "MEDIPAK");
    EXPECT_EQ(r.price, 150u);
    EXPECT_EQ(r.cargo_bay, 2);
    EXPECT_STREQ(r.type, "MD");
    EXPECT_STREQ(r.component, "MEDICAL KT");
    EXPECT_EQ(r.displacement, 5);
    // The index is the character at column 60 minus '1', so '1' is stored as 0 and '8' in the
    // cases below as 7.
    EXPECT_EQ(r.index_number, 0);
    EXPECT_STREQ(r.category, "SUPPLIES");
    EXPECT_EQ(r.default_inventory, 100);
    // The field has 16 bits: 70000 - 65536 = 4464, which is also the number Print shows.
    EXPECT_EQ(r.maximum_inventory, uint16_t(70000));
    EXPECT_EQ(printed([](const void* p, FILE* f) { static_cast<const ItemRecord*>(p)->Print(f); }, &r),
              "Item Name     : MEDIPAK\nCategory      : SUPPLIES\nPrice         : 150\nCargo Bay     : 2\n"
              "Item Type     : MD\nSys Component : MEDICAL KT\nComponent Disp: 5\nIndex Number  : 0\n"
              "Default Invent: 100\nMaximum Invent: 4464\n");

    // A line that ends before column 60 gives index 0, but a longer line with a blank there gives
    // ' ' - '1' = 32 - 49 = -17, stored in 8 bits as 239. A name stops at column 22, just before
    // the price, so 25 letters leave 20.
    struct Case {
        const char* name;
        std::string line;
        const char* item_name;
        uint8_t index_number;
        uint16_t maximum;
    } cases[] = {
        {"short line", "   NUTRIPAK", "NUTRIPAK", 0, 0},
        {"index '8'", Columns().at(3, "X").at(60, "8").line, "X", 7, 0},
        {"name runs into the price column", Columns().at(3, std::string(25, 'N')).line, "NNNNNNNNNNNNNNNNNNNN", 0,
         0},
        {"empty line", "", "", 0, 0},
        {"control bytes trimmed", Columns().at(3, "AB\t\x01").at(81, "9").line, "AB", uint8_t(' ' - '1'), 9},
        {"over-long line", Columns().at(3, "LONG").at(81, "12").at(90, std::string(300, 'z')).line, "LONG", uint8_t(' ' - '1'), 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemRecord item;
        item.Parse(c.line.c_str());
        EXPECT_STREQ(item.name, c.item_name);
        EXPECT_EQ(item.index_number, c.index_number);
        EXPECT_EQ(item.maximum_inventory, c.maximum);
    }
}

TEST_F(TableLines, NavchartLines)
{
    StarSystemRecord sys;
    // The leading colon and the CR LF are not part of any field, and a space inside a field is
    // kept, as in the location.
    ASSERT_TRUE(sys.Parse(":EARTH,TERRAN,ALLIED,HOME SECTOR,3,1,2,earth,100,-20\r\n"));
    EXPECT_STREQ(sys.name, "EARTH");
    EXPECT_STREQ(sys.location, "HOME SECTOR");
    EXPECT_EQ(sys.starbases, 2);
    EXPECT_STREQ(sys.image, "earth");
    EXPECT_EQ(sys.y, -20);
    EXPECT_EQ(printed([](const void* p, FILE* f) { static_cast<const StarSystemRecord*>(p)->Print(f); }, &sys),
              "Name           : EARTH\nSpecies        : TERRAN\nAlliance       : ALLIED\nLocation       : HOME SECTOR\n"
              "Planets        : 3\nStarstations   : 1\nStarbases      : 2\nImage Filename : earth\n"
              "X Coordinate   : 100\nY Coordinate   : -20\n");
    // Each line has one text a single character too long. The limits are 19, 11, 9, 14 and 8
    // characters, and the fitting line further down reaches all of them.
    struct Refused {
        const char* name;
        const char* line;
    } refused[] = {
        {"name of 20", ":NNNNNNNNNNNNNNNNNNNN,S,A,L,1,1,1,i,0,0,"},
        {"species of 12", ":N,SSSSSSSSSSSS,A,L,1,1,1,i,0,0,"},
        {"alliance of 10", ":N,S,AAAAAAAAAA,L,1,1,1,i,0,0,"},
        {"location of 15", ":N,S,A,LLLLLLLLLLLLLLL,1,1,1,i,0,0,"},
        {"image of 9", ":N,S,A,L,1,1,1,iiiiiiiii,0,0,"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        testenv::write_file(dir / PAPI_DEBUG_LOG, "");
        StarSystemRecord s;
        EXPECT_FALSE(s.Parse(r.line));
        // The name stays empty even where the name itself fits and a later field is too long, so a
        // refused line leaves no half-filled name.
        EXPECT_STREQ(s.name, "");
        EXPECT_NE(debug_log().find("line skipped"), std::string::npos);
    }
    StarSystemRecord fitting;
    EXPECT_TRUE(fitting.Parse(":NNNNNNNNNNNNNNNNNNN,SSSSSSSSSSS,AAAAAAAAA,LLLLLLLLLLLLLL,1,1,1,iiiiiiii,0,7"));
    EXPECT_EQ(fitting.y, 7);
    StarSystemRecord few;
    // Missing fields are not an error: the line is accepted and its numbers stay 0.
    EXPECT_TRUE(few.Parse(":ONLY"));
    EXPECT_STREQ(few.name, "ONLY");
    EXPECT_EQ(few.planets, 0);

    const Columns planet = Columns()
                               .at(0, ".EARTH")
                               .at(12, "B")
                               .at(14, "10")
                               .at(17, "20")
                               .at(20, "30")
                               .at(23, "40")
                               .at(26, "1.5")
                               .at(31, "C")
                               .at(34, "T")
                               .at(36, "1")
                               .at(39, "50")
                               .at(42, "60")
                               .at(45, "EARTHZ")
                               .at(55, "120")
                               .at(60, "-35");
    NavchartEntry e;
    // Added before Parse on purpose: parsing a planet line must drop the bases already listed,
    // which the count of 0 below checks.
    e.AddPrimaryBase(4);
    e.Parse(planet.c_str());
    EXPECT_STREQ(e.name, "EARTH");
    EXPECT_EQ(e.planet_type, 'B');
    EXPECT_EQ(e.small[3], 40);
    // The distance is kept as a whole number of tenths, so "1.5" becomes 15.
    EXPECT_EQ(e.tenths, 15);
    EXPECT_EQ(e.weather, 'C');
    EXPECT_EQ(e.temperature, 'T');
    EXPECT_EQ(e.minerals, 60);
    EXPECT_STREQ(e.word, "EARTHZ");
    EXPECT_EQ(e.MapX(), 120);
    EXPECT_EQ(e.MapY(), -35);
    EXPECT_EQ(e.PrimaryBaseCount(), 0);
    NavchartEntry shorter;
    shorter.Parse(".LONGPLANETNAME");
    // The name takes columns 1 to 9, and whatever follows is still read by column.
    EXPECT_STREQ(shorter.name, "LONGPLANE");
    EXPECT_EQ(shorter.planet_type, 'A');   // column 12 of the long name
    EXPECT_EQ(shorter.tenths, 0);
    // The widest number at the distance's columns wraps into the field.
    NavchartEntry wide;
    // Five characters of name and 21 blanks put the digits at column 26, where "1.5" stood in the
    // line above.
    wide.Parse((std::string(".WIDE") + std::string(21, ' ') + "2147483647").c_str());
    EXPECT_EQ(wide.tenths, -29963);

    // Bases: 's' or 'S' at column 16 is the starbase flag.
    std::vector<BaseRecord>& bases = navchart_bases();
    const std::vector<BaseRecord> saved = bases;
    // Entries refer to bases by their index in this shared list, so it is emptied to make the
    // indices below start at 0.
    bases.clear();
    const char* lines[] = {",FLEETCOMHQ     s  5 A1  3  0", ",SIRIUS OUTPOST    2 B   1  1", ",RAIDER NEST    S  1 C3  9  2"};
    for (const char* l : lines) {
        BaseRecord b;
        b.Parse(l);
        bases.push_back(b);
        // The base is already in the list, so its index is size - 1. The flag sends indices 0 and
        // 2 to the secondary bases and index 1 to the primary ones.
        if (b.starbase)
            e.AddSecondaryBase(int32_t(bases.size() - 1));
        else
            e.AddPrimaryBase(int32_t(bases.size() - 1));
    }
    EXPECT_EQ(bases[0].name, "FLEETCOMHQ");
    EXPECT_EQ(bases[0].tech_level, 5);
    EXPECT_STREQ(bases[0].class_level, "A1");
    EXPECT_EQ(bases[0].price_level, 3);
    EXPECT_EQ(bases[1].name, "SIRIUS OUTPOST");
    EXPECT_EQ(bases[1].security_level, 1);
    EXPECT_STREQ(bases[1].class_level, "B");
    ASSERT_EQ(e.SecondaryBaseCount(), 2);
    // The argument is a position in the entry's own list, not a base index: position 1 holds index
    // 2, the third line.
    EXPECT_EQ(e.SecondaryBaseAt(1).name, "RAIDER NEST");
    EXPECT_EQ(e.PrimaryBaseAt(0).name, "SIRIUS OUTPOST");
    // There is one primary base, so position 1 is past the end and yields a record without a name.
    EXPECT_EQ(e.PrimaryBaseAt(1).name, "");
    // Now position 1 exists but refers to index 99 in a list of three, and the result is again a
    // nameless record.
    e.AddPrimaryBase(99);
    EXPECT_EQ(e.PrimaryBaseAt(1).name, "");
    BaseRecord empty;
    empty.Parse(",");
    EXPECT_EQ(empty.name, "");
    EXPECT_EQ(empty.starbase, 0);
    bases = saved;
}

TEST(LaunchBases, ColumnsVariantsAndCopies)
{
    // A width past the end of the line is clipped and a column past it gives an empty text.
    // Trimming removes blanks and the line end together; without it they are kept.
    struct Cut {
        const char* line;
        int column, width;
        bool trim;
        const char* text;
    } cuts[] = {
        {"abcdef", 2, 3, false, "cde"},  {"abcdef", 4, 10, false, "ef"}, {"abc", 5, 2, false, ""},
        {"ab  \r\n", 0, 10, true, "ab"}, {"ab  \r\n", 0, 10, false, "ab  \r\n"}, {"abc", 0, 0, true, ""},
    };
    for (const Cut& c : cuts) EXPECT_EQ(cut_column_text(c.line, c.column, c.width, c.trim), c.text) << c.line;

    const Columns line = Columns()
                             .at(0, "HQ")
                             .at(16, "FLEETCOMHQ")
                             .at(32, "TERRAN")
                             .at(42, "MILITARY")
                             .at(54, "ZONE A")
                             .at(86, "SCENE A")
                             .at(118, "PLACE A");
    LaunchBaseRecord r;
    // Before the first Parse the texts are null. Valid numbers are 1 to 7, and those outside give
    // null as well.
    EXPECT_EQ(r.Text(2), nullptr);
    r.Parse((line.line + "\r\n").c_str());
    EXPECT_STREQ(r.Text(1), "HQ");
    EXPECT_STREQ(r.Text(2), "FLEETCOMHQ");
    EXPECT_STREQ(r.Text(4), "MILITARY");
    EXPECT_STREQ(r.Text(7), "PLACE A");
    EXPECT_EQ(r.Text(0), nullptr);
    EXPECT_EQ(r.Text(8), nullptr);

    LaunchBaseRecord copy;
    copy.CopyFrom(r);
    // A variant line carries only texts 5 to 7, at columns 0, 32 and 64, which are the full line's
    // columns 54, 86 and 118 less 54. Texts 1 to 4 stay as copied.
    copy.ParseVariant(Columns().at(0, "ZONE B").at(32, "SCENE B").at(64, "PLACE B").c_str());
    EXPECT_STREQ(copy.Text(2), "FLEETCOMHQ");
    EXPECT_STREQ(copy.Text(5), "ZONE B");
    EXPECT_STREQ(copy.Text(7), "PLACE B");
    // The variant must not reach the source record, so the copy cannot share its texts.
    EXPECT_STREQ(r.Text(5), "ZONE A");

    LaunchBaseRecord shorter;
    shorter.Parse("SHORT");
    EXPECT_STREQ(shorter.Text(1), "SHORT");
    // A text missing from a parsed line is empty, not null; null is left for a record that holds
    // no texts.
    EXPECT_STREQ(shorter.Text(2), "");
    // The target already holds texts from its own line, and these must give way to the assigned
    // ones.
    shorter.Assign(r);
    EXPECT_STREQ(shorter.Text(3), "TERRAN");
    shorter.Free();
    EXPECT_EQ(shorter.Text(1), nullptr);
}

TEST(LineReaderCrLf, LinesEndWithCrLf)
{
    std::istringstream in("first\r\n;second\r\nDES three\r\nbare\nlast");
    LineReader r;
    // A reader without a stream reports its end and returns null.
    EXPECT_EQ(r.ReadLine(), nullptr);
    EXPECT_TRUE(r.AtEnd());
    r.Attach(&in);
    EXPECT_FALSE(r.AtEnd());
    EXPECT_STREQ(r.ReadLine(), "first");
    // The search goes on from the current position and passes over the line that does not match.
    EXPECT_STREQ(r.FindLine("DES"), "DES three");
    EXPECT_EQ(r.ReadLine(), nullptr);   // LF alone
    // Rewinding must also recover from the failed read just before it.
    r.Rewind();
    EXPECT_STREQ(r.ReadLine(), "first");
    // The search is case-sensitive: "DES three" lies ahead but does not match.
    EXPECT_EQ(r.FindLine("des"), nullptr);
    r.Rewind();
    EXPECT_EQ(r.FindLine("last"), nullptr);

    // A line may hold 255 characters before its CR LF; with 256 it is refused, not cut.
    std::istringstream lengths(std::string(255, 'a') + "\r\n" + std::string(256, 'b') + "\r\n");
    r.Attach(&lengths);
    EXPECT_EQ(std::string(r.ReadLine()), std::string(255, 'a'));
    EXPECT_EQ(r.ReadLine(), nullptr);
    // A CR that is not followed by LF does not end a line and makes the read fail.
    std::istringstream cr_only("x\ry\r\n");
    r.Attach(&cr_only);
    EXPECT_EQ(r.ReadLine(), nullptr);
    // The search text is longer than the longest line the reader returns, so it must give null.
    EXPECT_EQ(r.FindLine(std::string(300, 'p').c_str()), nullptr);
}

// A system is destroyed below 15 percent.
TEST(CompartmentRecordAccessors, DestroyedBelowFifteenPercent)
{
    CompartmentRecord c;
    // The limit itself still counts as intact; 14 is the first value that does not.
    c.integrity = 15;
    EXPECT_FALSE(c.IsDestroyed());
    c.integrity = 14;
    EXPECT_TRUE(c.IsDestroyed());
    c.SetRepairMode(2);
    EXPECT_EQ(c.repair_mode, 2);
}

}  // namespace
