// The colour table of "skybox.ini": lines of a name and three integers,
// names compared exactly, the later of two lines kept, lines that are not
// colours ignored, the text read within its length.
#include <gtest/gtest.h>

#include <string>

#include "engine/graphics/colourtable.h"
#include "tests/support/testenv.h"

namespace {

// A null name means that the name is the text up to its first space. The colour 0x1F1F1F is what
// Lookup gives for a name it does not have.
struct Case {
    const char* what;
    std::string text;
    const char* name;
    uint32_t colour;
};

TEST(ColourTable, LinesMapNamesToColours)
{
    const std::string long_name(256, 'n');
    // A colour is red << 16 plus green << 8 plus blue, without clamping. So 10 20 30 gives
    // 0x0A141E, a green of 256 carries into red as 0x010000, and a red of -1 fills the upper half
    // as 0xFFFF0000.
    const Case cases[] = {
        {"one line", "nebula 10 20 30", "nebula", 0x0A141E},
        {"names are case-sensitive", "nebula 10 20 30", "Nebula", 0x1F1F1F},
        {"an unknown name", "nebula 10 20 30", "sky_earth", 0x1F1F1F},
        {"the later line wins", "sky 1 2 3\nsky 4 5 6\n", "sky", 0x040506},
        {"CR LF lines", "a 1 1 1\r\nb 255 0 128\r\n", "b", 0xFF0080},
        {"a value past 255 runs into its neighbour", "wide 0 256 0", "wide", 0x010000},
        {"a line without three integers adds nothing", "short 1 2\nfull 3 3 3", "short", 0x1F1F1F},
        {"and the next line still counts", "short 1 2\nfull 3 3 3", "full", 0x030303},
        {"blank lines and spaces", "\n\n   padded   7  8  9  \n", "padded", 0x070809},
        {"a name of 255 characters", std::string(255, 'n') + " 1 2 3", nullptr, 0x010203},
        {"a longer name is not a colour line", long_name + " 1 2 3", nullptr, 0x1F1F1F},
        {"words after the colour are ignored", "sky_vega 56 36 52 extra", "sky_vega", 0x382434},
        {"a negative value", "neg -1 0 0", "neg", 0xFFFF0000},
        {"no value text", "novalue a b c", "novalue", 0x1F1F1F},
    };
    for (const Case& c : cases) {
        // A new table for each case, since Parse adds to what is already there.
        ColourTable t;
        t.Parse(c.text.data(), c.text.size());
        std::string name = c.name ? c.name : c.text.substr(0, c.text.find(' '));
        EXPECT_EQ(t.Lookup(name.c_str()), c.colour) << c.what;
    }
}

TEST(ColourTable, ParsingAddsToTheTableAndReadsOnlyItsLength)
{
    ColourTable t;
    const std::string first = "a 1 2 3\nb 4 5 6";
    t.Parse(first.data(), 7);  // "a 1 2 3" only
    EXPECT_EQ(t.Size(), 1u);
    EXPECT_EQ(t.Lookup("a"), 0x010203u);
    EXPECT_EQ(t.Lookup("b"), 0x1F1F1Fu);
    // The last digit is the last byte of the array, so the parser has to end the number by the
    // length it was given.
    const char cut[] = {'c', ' ', '9', ' ', '9', ' ', '9'};  // no terminator
    t.Parse(cut, sizeof cut);
    EXPECT_EQ(t.Lookup("c"), 0x090909u);
    EXPECT_EQ(t.Lookup("a"), 0x010203u) << "a second text adds to the first";
    // A null text adds nothing, even with a length, and a null name is looked up as an unknown
    // one. That leaves a and c in the table.
    t.Parse(nullptr, 10);
    EXPECT_EQ(t.Lookup(nullptr), 0x1F1F1Fu);
    EXPECT_EQ(t.Size(), 2u);
}

TEST(ColourTable, TheDemoSkyColours)
{
    std::string text;
    ASSERT_TRUE(testenv::read_file(testenv::data_dir() + "/res/reslib4/skybox.ini", text));
    ColourTable t;
    t.Parse(text.data(), text.size());
    // 0x28283C is the colour 40 40 60. The other skies only have to differ from the default, which
    // shows that their lines were found.
    EXPECT_EQ(t.Lookup("sky_earth"), 0x28283Cu);
    for (const char* sky : {"sky_null", "sky_vega", "sky_sirius"}) EXPECT_NE(t.Lookup(sky), 0x1F1F1Fu) << sky;
}

}  // namespace
