// The block reader: finding keyed blocks at the search level, reading
// values with their separators, skipping blocks, comments and long lines.

#include "player_assets/ini_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/player_assets/asset_fixture.h"

namespace {

// The counts are kept beside the values because a caller moves on by them. There is normally one
// more count than values: the closing 0.
struct ReadAll {
    std::vector<std::string> values;
    std::vector<int> consumed;
};

// Every value from a position up to the first empty one.
ReadAll read_all(const char* p)
{
    ReadAll r;
    char buffer[64];
    // The limit ends the loop even if the reader never returned 0, so a fault shows up as a failed
    // comparison and not as a hanging test.
    for (int guard = 0; guard < 100; ++guard) {
        const int n = ini_read_value(p, buffer, sizeof buffer);
        // Stored before the check for 0, so that the expected lists can also show where reading
        // stopped.
        r.consumed.push_back(n);
        if (n == 0) break;
        r.values.push_back(buffer);
        p += n;
    }
    return r;
}

TEST(IniReader, OneLineBlockGivesItsValuesAndLeavesTheBrace)
{
    // The key search returns the place just behind the brace, offset 2. "a," uses 2 characters and
    // "b" uses 1. The closing brace is not consumed, so every further read gives 0, and
    // ini_next_block is what steps over it, to offset 6.
    const char* text = "K{a,b}";
    const char* p = ini_find_key(text, "K");
    ASSERT_EQ(p, text + 2);
    const ReadAll r = read_all(p);
    EXPECT_EQ(r.values, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(r.consumed, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(ini_next_block(p), text + 6);
}

TEST(IniReader, FindKeyCases)
{
    struct Case {
        const char* name;
        const char* text;
        const char* key;
        const char* first_value;   // null: not found
    } cases[] = {
        {"brace on a later line", "KEY\n\n  {\n x }", "KEY", "x"},
        {"prefix, no case", "  fuels { reactor}", "FUEL", "reactor"},
        {"POWERPLANT is a POWER block", "POWERPLANT{ engine, 5}", "POWER", "engine"},
        {"nested key not found from outside", "A { B { 1} }\nC { 2}", "B", nullptr},
        {"the first block after the key line", "K\nX { 1}\n", "K", "1"},
        {"a later key of the enclosing block", "{ A { 1} } B { 2}", "B", nullptr},
        {"comment line hides braces", "; K {\nK { 3}", "K", "3"},
        {"comment after a value hides the brace", "K ; {\n{ 4}", "K", "4"},
        {"comment before the key", "; K { 9}\n", "K", nullptr},
        {"tab and blanks before the key", "\t  K{5}", "K", "5"},
        {"end of text", "K", "K", nullptr},
        {"key on a line that is a comment at depth 0", "X {\n} ;K\n{6}", "K", nullptr},
    };
    // The first value read back shows which block was found. A key is matched by its beginning and
    // without case, so POWER also finds POWERPLANT, and a key without a brace on its own line
    // takes the next block that opens, even one behind another word.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* p = ini_find_key(c.text, c.key);
        if (!c.first_value) {
            EXPECT_EQ(p, nullptr);
            continue;
        }
        ASSERT_NE(p, nullptr);
        char buffer[32];
        ini_read_value(p, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.first_value);
    }
}

TEST(IniReader, KeysInsideABlockAndTheEndOfTheBlock)
{
    const char* text = "CLASS {\n FUEL { a}\n X { FUEL { inner} }\n FUEL { b}\n}\nFUEL { outside}\n";
    const char* cls = ini_find_key(text, "CLASS");
    ASSERT_NE(cls, nullptr);
    std::vector<std::string> found;
    // The usual way to walk blocks of one name: ini_next_block leaves the block just read, and the
    // search goes on from there at the same level. FUEL inside X lies one level deeper and is
    // passed over, and the closing brace of CLASS ends the search before the FUEL outside.
    for (const char* p = ini_find_key(cls, "FUEL"); p; p = ini_find_key(ini_next_block(p), "FUEL")) {
        char buffer[32];
        ini_read_value(p, buffer, sizeof buffer);
        found.push_back(buffer);
    }
    EXPECT_EQ(found, (std::vector<std::string>{"a", "b"}));
    // The next CLASS search from after the block finds nothing.
    EXPECT_EQ(ini_find_key(ini_next_block(cls), "CLASS"), nullptr);
    // Null goes in and null comes out. The loop above relies on it, since it hands the result of
    // ini_next_block on without a check.
    EXPECT_EQ(ini_find_key(nullptr, "CLASS"), nullptr);
    EXPECT_EQ(ini_next_block("no closing brace {"), nullptr);
}

TEST(IniReader, ReadValueCases)
{
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> values;
        std::vector<int> consumed;
    } cases[] = {
        {"blank before the brace consumes one blank", "a  }", {"a"}, {2, 0}},
        {"line end before the brace stays in the value", "a\n}", {"a\n"}, {2, 0}},
        {"line ends before a value are skipped", "\r\n  a,\r\n b}", {"a", "b"}, {6, 4, 0}},
        {"semicolon ends a value, the comment reads as values", "a; note\n}", {"a", "note\n"}, {2, 6, 0}},
        {"empty value ends the list", "a,,b}", {"a"}, {2, 0}},
        {"end of text is not consumed", "a", {"a"}, {1, 0}},
        {"end of text after blanks", "a  ", {"a"}, {2, 0}},
        {"nothing", "}", {}, {0}},
    };
    // The counts include whatever is skipped. In "\r\n  a,\r\n b}" the first read takes two
    // line-end characters, two blanks, 'a' and the comma, 6 in all, and the second takes 4. In
    // "a,,b}" the second value is empty and gives 0, so 'b' is never reached.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadAll r = read_all(c.text);
        EXPECT_EQ(r.values, c.values);
        EXPECT_EQ(r.consumed, c.consumed);
    }
    char untouched[8] = "keep";
    // A null position gives 0 and leaves the buffer alone, so a caller must look at the count
    // before it uses the text.
    EXPECT_EQ(ini_read_value(nullptr, untouched, sizeof untouched), 0);
    EXPECT_STREQ(untouched, "keep");
}

TEST(IniReader, Numbers)
{
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"42", 42}, {"-7", -7}, {"+3x", 3}, {"x3", 0}, {"", 0}, {"99999999999", 2147483647},
                 {"-99999999999", -2147483647 - 1}};
    // Digits count up to the first other character, text without a leading number gives 0, and
    // numbers too large for an int stop at its limits. The lowest int is written as a subtraction
    // because 2147483648 itself does not fit an int.
    for (const Case& c : cases) EXPECT_EQ(ini_value_int(c.text), c.value) << c.text;
}

// Only the test below needs the data folder, for its debug log; the other tests work on plain
// strings.
class IniReaderLog : public asset_fixture::DataFolder {};

TEST_F(IniReaderLog, LongValuesAndLinesAreCutAndLogged)
{
    const std::string long_value(300, 'v');
    const std::string text = "K{" + long_value + ",next}";
    char buffer[32];
    const int n = ini_read_value(text.c_str() + 2, buffer, sizeof buffer);
    // 300 characters and the comma. The position moves past the whole value although only 31
    // characters fit the buffer beside the closing zero, so the next read starts at "next" and not
    // in the rest of the long value.
    EXPECT_EQ(n, 301);   // the whole value is passed over
    EXPECT_EQ(std::string(buffer), std::string(31, 'v'));
    EXPECT_NE(debug_log().find("value longer than 31 characters cut"), std::string::npos);

    // Past 255 characters a line no longer counts: the brace there is not seen.
    const std::string line = "K " + std::string(260, ' ') + "{ x}\nK { y}";
    // The first brace stands at column 262, behind the 255 that count, so the block with x is
    // never opened and the search ends in the one on the second line.
    const char* p = ini_find_key(line.c_str(), "K");
    ASSERT_NE(p, nullptr);
    ini_read_value(p, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "y");
    EXPECT_NE(debug_log().find("line longer than 255 characters cut"), std::string::npos);
}

}  // namespace
