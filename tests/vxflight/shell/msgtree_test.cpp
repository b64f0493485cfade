/*
 * Exercises the language-file reader and the search tree it fills, from single line rules up to
 * whole files of random bytes. A test writes bytes into a temporary folder that is also the
 * working directory, merges them through lang_read or lang_select, then checks the result by
 * lookup or by printing the shape of the tree. The texts and the loaded language index are global
 * to the process, so the fixture frees the texts before and after a test, and loops that need a
 * clean start free them again themselves. Loading without freeing merges over what is there, which
 * several tests rely on.
 */
#include "vxflight/shell/msgtree.h"

#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Holds the working directory at a path for the lifetime of the object and then goes back. Nested
// objects unwind in reverse order, so a test can enter the data folder on top of the fixture's own
// folder.
class InFolder {
public:
    explicit InFolder(const std::string& path)
    {
        // When getcwd fails there is no path to return to, so the root folder stands in and the
        // destructor's chdir still has a target.
        char buf[4096];
        old_ = getcwd(buf, sizeof buf) ? buf : "/";
        EXPECT_EQ(chdir(path.c_str()), 0);
    }
    ~InFolder() { EXPECT_EQ(chdir(old_.c_str()), 0); }

private:
    std::string old_;
};

// Each test starts with no texts and a folder of its own.
class Msgtree : public ::testing::Test {
protected:
    Msgtree() : in_(dir_.path()) { msgtree_free(); }
    // The body runs before the members are destroyed, so the texts go first, then the working
    // directory is restored, then the folder is released.
    ~Msgtree() override { msgtree_free(); }

    // Writes a language file into the test's folder and merges it.
    int load(const std::string& bytes, const char* name = "TEST.LNG")
    {
        // The file is written by its full path but read by its bare name, which resolves only
        // because in_ has made dir_ the working directory.
        EXPECT_TRUE(testenv::write_file(dir_ / name, bytes));
        return lang_read(name);
    }

    // Must be declared before in_: the folder has to exist before it is entered, and has to be
    // left before it is released.
    testenv::TempDir dir_;
    InFolder in_;
};

// The text of a key, or "<missing>" when the key itself comes back.
std::string text_of(const char* key)
{
    // A miss is recognised by address, not by wording, so a key whose text happens to spell the
    // key itself still counts as found.
    const char* t = msg_lookup(key);
    return t == key ? "<missing>" : t;
}

// Writes a subtree as key(left,right), with a bare key for a leaf and "-" for an absent child: K0
// with only a right child K1 gives "K0(-,K1)".
std::string shape(const MsgNode* n)
{
    if (!n)
        return "-";
    if (!n->left && !n->right)
        return n->key;
    return std::string(n->key) + "(" + shape(n->left) + "," + shape(n->right) + ")";
}

TEST_F(Msgtree, MissingKeysComeBackAsTheSamePointer)
{
    const char* key = "VXFLIGHT_MFS_ERR1";
    EXPECT_EQ(msg_lookup(key), key);
    EXPECT_EQ(msg_lookup(nullptr), nullptr);
    ASSERT_EQ(load("A one\n"), 0);
    // An array on the stack has an address of its own, so the check below can pass only if the
    // caller's pointer comes back. By now the tree holds a key, so this miss has to search it.
    char other[] = "NOT_THERE";
    EXPECT_EQ(msg_lookup(other), other);
    EXPECT_EQ(text_of("A"), "one");
}

struct LineCase {
    const char* name;
    // A std::string rather than a C string, so that a case can carry a NUL byte in the middle,
    // given with its explicit length.
    std::string file;
    const char* key;
    const char* want;   // "<missing>" when the key gets no text
};

TEST_F(Msgtree, LineRules)
{
    // "KEY " takes 4 bytes, so with this text the line holds LANG_LINE_MAX - 1. One more "y" fills
    // it to exactly LANG_LINE_MAX, and the split then falls right before NEXT. The string must
    // outlive the table, which keeps a pointer into it.
    const std::string long_text(LANG_LINE_MAX - 5, 'x');
    const LineCase cases[] = {
        {"plain", "KEY some text\n", "KEY", "some text"},
        {"trailing blanks go", "KEY some text  \t \n", "KEY", "some text"},
        {"leading blanks and tabs go", "KEY  \t  text\n", "KEY", "text"},
        {"inner blanks stay", "KEY a  b\tc\n", "KEY", "a  b\tc"},
        {"double quotes", "KEY \"quoted  \" and more words\n", "KEY", "quoted  "},
        {"single quotes", "KEY 'it is' x\n", "KEY", "it is"},
        {"slashes", "KEY /a b/ c\n", "KEY", "a b"},
        {"backslashes", "KEY \\a b\\ c\n", "KEY", "a b"},
        {"back quotes", "KEY `a b` c\n", "KEY", "a b"},
        {"bars", "KEY |a b| c\n", "KEY", "a b"},
        {"other quote inside", "KEY \"it's\"\n", "KEY", "it's"},
        {"unclosed quote runs to the end", "KEY \"open  \n", "KEY", "open  "},
        {"quote after text is text", "KEY a \"b\"\n", "KEY", "a \"b\""},
        {"menu keys keep bars", "MENU_SHIELD |Shields|On|Off\n", "MENU_SHIELD", "|Shields|On|Off"},
        {"menu keys still quote", "MENU_Q \"Quoted|Menu\" x\n", "MENU_Q", "Quoted|Menu"},
        {"menu prefix has case", "menu_x |a|b\n", "menu_x", "a"},
        {"continuation with LF", "KEY first \\\nsecond\n", "KEY", "first second"},
        {"no continuation with CR LF", "KEY first \\\r\nsecond\r\n", "KEY", "first"},
        {"after CR LF the next line is its own", "KEY first \\\r\nNEXT one\r\n", "NEXT", "one"},
        {"CR alone ends a line", "A one\rKEY two\r", "KEY", "two"},
        {"NUL ends a line", std::string("A one\0KEY two\n", 14), "KEY", "two"},
        {"two backslashes stay", "KEY a\\\\b\n", "KEY", "a\\\\b"},
        {"the third backslash escapes again", "KEY a\\\\\\\nb\n", "KEY", "a\\\\b"},
        {"a backslash and a letter stay", "KEY a\\nb\n", "KEY", "a\\nb"},
        {"comment removed", "KEY a{note}b\n", "KEY", "ab"},
        {"comments nest", "KEY a{x{y}z}b\n", "KEY", "ab"},
        {"closing brace outside is text", "KEY a}b\n", "KEY", "a}b"},
        {"comment in the key", "K{c}EY text\n", "KEY", "text"},
        {"unclosed comment joins the next line", "KEY a{open\nstill}b c\n", "KEY", "astill}b c"},
        {"unclosed comment with CR LF ends the line", "KEY a{open\r\nNEXT b\r\n", "KEY", "a"},
        {"whole-line comment", "{ KEY no }\nKEY yes\n", "KEY", "yes"},
        {"indented line skipped", " KEY text\n", "KEY", "<missing>"},
        {"tab-indented line skipped", "\tKEY text\n", "KEY", "<missing>"},
        {"hash line skipped", "#KEY text\n", "#KEY", "<missing>"},
        {"key alone ignored", "KEY\n", "KEY", "<missing>"},
        {"a tab does not end the key", "KEY\ttext\n", "KEY", "<missing>"},
        {"a tab inside the key", "KEY\tA text\n", "KEY\tA", "text"},
        {"key and blank give an empty text", "KEY \n", "KEY", ""},
        {"longest line", "KEY " + long_text + "\n", "KEY", long_text.c_str()},
        {"longer line split", "KEY " + long_text + "yNEXT rest\n", "NEXT", "rest"},
        {"cut off mid-line", "A one\nKEY tw", "KEY", "tw"},
        {"cut off in a comment", "A one\nKEY two{cut", "KEY", "two"},
        {"cut off in a quote", "A one\nKEY \"cut", "KEY", "cut"},
        {"cut off after a backslash", "A one\nKEY two\\", "KEY", "two\\"},
        {"8-bit text kept", "KEY caf\xe9 \xbb\x80\n", "KEY", "caf\xe9 \xbb\x80"},
    };
    for (const LineCase& c : cases) {
        // Without this, KEY from an earlier case would still answer, and the cases that expect
        // "<missing>" would fail.
        msgtree_free();
        ASSERT_EQ(load(c.file), 0) << c.name;
        EXPECT_EQ(text_of(c.key), c.want) << c.name;
    }
}

TEST_F(Msgtree, ReadLineStopsAtTheLongestLine)
{
    std::string data(LANG_LINE_MAX + 10, 'a');
    size_t pos = 0;
    // One byte more than the longest line, for the terminating NUL.
    std::vector<char> line(LANG_LINE_MAX + 1);
    // The position moves on with each call: LANG_LINE_MAX + 10 bytes come back as a full line,
    // then the remaining 10, then -1 for the end of the data. A length of 0 is an empty line, not
    // the end.
    EXPECT_EQ(lang_read_line(data.data(), data.size(), &pos, line.data()), LANG_LINE_MAX);
    EXPECT_EQ(lang_read_line(data.data(), data.size(), &pos, line.data()), 10);
    EXPECT_EQ(lang_read_line(data.data(), data.size(), &pos, line.data()), -1);
    std::string crlf = "a\r\nb";
    pos = 0;
    // CR ends a line by itself, so the LF after it ends a second, empty one: lengths 1, 0, 1.
    EXPECT_EQ(lang_read_line(crlf.data(), crlf.size(), &pos, line.data()), 1);
    EXPECT_EQ(lang_read_line(crlf.data(), crlf.size(), &pos, line.data()), 0);   // the LF
    EXPECT_EQ(lang_read_line(crlf.data(), crlf.size(), &pos, line.data()), 1);
    EXPECT_STREQ(line.data(), "b");
}

TEST_F(Msgtree, AKeyWrittenTwiceKeepsItsFirstSpellingAndLastText)
{
    // Merging ignores case, so the three lines meet in one node, while lookup is exact and finds
    // only the spelling stored first.
    ASSERT_EQ(load("Hello first\nHELLO second\nhello third\n"), 0);
    EXPECT_EQ(text_of("Hello"), "third");
    EXPECT_EQ(text_of("HELLO"), "<missing>");   // lookups compare with case
    ASSERT_NE(msgtree_root(), nullptr);
    EXPECT_STREQ(msgtree_root()->key, "Hello");
    EXPECT_EQ(msgtree_root()->left, nullptr);
    EXPECT_EQ(msgtree_root()->right, nullptr);
}

TEST_F(Msgtree, KeysSortByteWise)
{
    // Were case ignored in the order, hud_a would come before HUD_B and not be the root; were
    // bytes signed, 0xE9 would be negative and sort first.
    ASSERT_EQ(load("hud_a small\nHUD_B big\n\xe9t\xe9 eight-bit\n"), 0);
    // 'H' < 'h' < 0xE9 as unsigned bytes.
    EXPECT_EQ(shape(msgtree_root()), "hud_a(HUD_B,\xe9t\xe9)");
    EXPECT_EQ(text_of("hud_a"), "small");
    EXPECT_EQ(text_of("\xe9t\xe9"), "eight-bit");
}

TEST_F(Msgtree, BalancedShapes)
{
    struct ShapeCase {
        int keys;
        const char* shape;
    };
    // The left side of a subtree gets a third of its keys, rounded down, not half. With 7 keys, 2
    // go left of K2 and 4 go right; those 4 split again into 1 left of K4 and 2 right.
    const ShapeCase cases[] = {
        {1, "K0"},
        {2, "K0(-,K1)"},
        {3, "K1(K0,K2)"},
        {4, "K1(K0,K2(-,K3))"},
        {5, "K1(K0,K3(K2,K4))"},
        {7, "K2(K0(-,K1),K4(K3,K5(-,K6)))"},
    };
    for (const ShapeCase& c : cases) {
        // Written in reverse so that every key is inserted in front.
        std::string file;
        // Single digits keep the byte order equal to the numeric order; from ten keys on, K10
        // would sort before K2 and the expected shapes would no longer hold.
        for (int i = c.keys - 1; i >= 0; --i)
            file += "K" + std::to_string(i) + " text " + std::to_string(i) + "\n";
        msgtree_free();
        ASSERT_EQ(load(file), 0);
        EXPECT_EQ(shape(msgtree_root()), c.shape) << c.keys << " keys";
        for (int i = 0; i < c.keys; ++i) {
            std::string k = "K" + std::to_string(i);
            EXPECT_EQ(text_of(k.c_str()), "text " + std::to_string(i));
        }
    }
}

TEST_F(Msgtree, FlattenAndBalanceRoundTrip)
{
    ASSERT_EQ(load("K3 c\nK1 a\nK6 f\nK0 z\nK4 d\nK2 b\nK5 e\n"), 0);
    // Flattening relinks the same nodes into a list in key order, chained through right with left
    // null, and returns its first node.
    MsgNode* first = msgtree_flatten(msgtree_root());
    std::string order;
    int count = 0;
    for (MsgNode* n = first; n; n = n->right, ++count) {
        EXPECT_EQ(n->left, nullptr);
        order += n->key;
    }
    EXPECT_EQ(order, "K0K1K2K3K4K5K6");
    // Balancing takes the number of nodes from the caller, so the count must match the list; the
    // loop above counts while it walks.
    MsgNode* root = msgtree_balance(first, count);
    EXPECT_EQ(shape(root), "K2(K0(-,K1),K4(K3,K5(-,K6)))");
    EXPECT_EQ(msgtree_flatten(nullptr), nullptr);
    EXPECT_EQ(msgtree_balance(nullptr, 0), nullptr);
    // Leave the tree balanced for the fixture to free.
    EXPECT_EQ(msgtree_root(), root);
}

TEST_F(Msgtree, LaterFilesMergeOverEarlierOnes)
{
    ASSERT_EQ(load("Alpha one\nBETA two\nGamma three\n", "FIRST.LNG"), 0);
    // "beta" matches BETA without regard to case and replaces only its text. The four keys are
    // then balanced afresh, with one key left of the root.
    ASSERT_EQ(load("beta TWO\nDelta four\n", "SECOND.LNG"), 0);
    EXPECT_EQ(text_of("Alpha"), "one");      // a key the second file lacks
    EXPECT_EQ(text_of("BETA"), "TWO");       // replaced, first spelling kept
    EXPECT_EQ(text_of("beta"), "<missing>");
    EXPECT_EQ(text_of("Delta"), "four");
    EXPECT_EQ(shape(msgtree_root()), "BETA(Alpha,Delta(-,Gamma))");
}

TEST_F(Msgtree, AFileThatCannotBeOpenedKeepsTheTexts)
{
    ASSERT_EQ(load("B two\nA one\nC three\n"), 0);
    // A return of 1 means failure, where a load gives 0. Balanced, these three keys would read
    // B(A,C), so the shape below shows that the list was not rebuilt into a tree.
    EXPECT_EQ(lang_read("NOSUCH.LNG"), 1);
    // The texts are left as a sorted list, which still answers.
    EXPECT_EQ(shape(msgtree_root()), "A(-,B(-,C))");
    EXPECT_EQ(text_of("C"), "three");
    EXPECT_EQ(text_of("A"), "one");
    EXPECT_EQ(lang_read(nullptr), 1);
}

TEST_F(Msgtree, AnEmptyFileLoadsNothing)
{
    ASSERT_EQ(load(""), 0);
    EXPECT_EQ(msgtree_root(), nullptr);
    EXPECT_EQ(text_of("A"), "<missing>");
    // Four lines that yield no key, for different reasons: a hash line, an empty line, an indented
    // line, and a comment that leaves nothing once removed.
    ASSERT_EQ(load("# only comments\n\n  indented\n{ x }\n"), 0);
    EXPECT_EQ(msgtree_root(), nullptr);
}

TEST_F(Msgtree, FilesAreFoundInAnyCase)
{
    ASSERT_TRUE(testenv::write_file(dir_ / "language.lng", "A lower-case file\n"));
    EXPECT_EQ(lang_read("LANGUAGE.LNG"), 0);
    EXPECT_EQ(text_of("A"), "lower-case file");
}

TEST_F(Msgtree, SelectLoadsEachIndexOnce)
{
    EXPECT_STREQ(lang_file_name(0), "LANGUAGE.LNG");
    EXPECT_STREQ(lang_file_name(1), "GERMAN.LNG");
    EXPECT_STREQ(lang_file_name(5), "RUSSIAN.LNG");
    // Indexes up to 9 without a name of their own get LANGn.LNG; those outside 0 to 9 fall back to
    // the name for index 0.
    EXPECT_STREQ(lang_file_name(9), "LANG9.LNG");
    EXPECT_STREQ(lang_file_name(10), "LANGUAGE.LNG");
    EXPECT_STREQ(lang_file_name(-1), "LANGUAGE.LNG");
    EXPECT_EQ(lang_loaded_index(), -1);

    ASSERT_TRUE(testenv::write_file(dir_ / "LANGUAGE.LNG", "A english\nB english\n"));
    ASSERT_TRUE(testenv::write_file(dir_ / "LANG7.LNG", "A seven\nC seven\n"));
    lang_select(0);
    EXPECT_EQ(lang_loaded_index(), 0);
    EXPECT_EQ(text_of("A"), "english");
    // Changing the file on disk tells a skipped load from a repeated one: "english" can now come
    // only from the texts in memory.
    ASSERT_TRUE(testenv::write_file(dir_ / "LANGUAGE.LNG", "A changed\n"));
    lang_select(0);   // already loaded: not read again
    EXPECT_EQ(text_of("A"), "english");
    lang_select(7);
    EXPECT_EQ(lang_loaded_index(), 7);
    EXPECT_EQ(text_of("A"), "seven");
    EXPECT_EQ(text_of("B"), "english");
    EXPECT_EQ(text_of("C"), "seven");
    // Only the latest index is remembered. After 7 was selected, 0 counts as not loaded, so the
    // file is read again and its new text wins.
    lang_select(0);
    EXPECT_EQ(text_of("A"), "changed");

    // The reset drops the root without freeing, so the test keeps the pointer and has to release
    // the nodes itself.
    MsgNode* kept = msgtree_root();
    msgtree_reset();   // forgets the texts without freeing them (start of the program)
    EXPECT_EQ(lang_loaded_index(), -1);
    EXPECT_EQ(msgtree_root(), nullptr);
    EXPECT_EQ(text_of("A"), "<missing>");
    for (MsgNode* n = msgtree_flatten(kept); n;) {
        // The link is read before the node that holds it is freed. Key, text and node are separate
        // allocations.
        MsgNode* next = n->right;
        std::free(n->key);
        std::free(n->text);
        std::free(n);
        n = next;
    }
}

TEST_F(Msgtree, SelectingAMissingFileIsFatal)
{
    // In this style the child process runs the test again from the start, with a fixture and an
    // empty folder of its own. The fatal exit happens there, so the index checked afterwards is
    // the parent's.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(lang_select(3), ::testing::ExitedWithCode(255), "");
    EXPECT_EQ(lang_loaded_index(), -1);
}

// Every message key the game's code uses so far.
const char* const game_keys[] = {
    "VXFLIGHT_MFS_ERR1",       "PLEASE_WAIT",           "ERROR_LOADING",
    "MAINLOOP_TOW_ARRIVE1",    "MAINLOOP_TOW_ARRIVE2",  "MAINLOOP_CMDR_OFFSTATION",
    "MAINLOOP_CMDR_ONSTATION", "MAINLOOP_COPILOT_DEAD", "MAINLOOP_COPILOT_LF",
    "MAINLOOP_PILOT_LF",       "MAINLOOP_LNCH_MINE",    "SYS_JOYSTICK_CENTERED",
    "VXV96PCE",                "VXV97ACE",              "VXV97BCE",
    "VXV97CCE",                "VXV86VTO",              "VXV86WTO",
    "VXV86ZTO",                "VXV87BTO",              "VXV87NTO",
    "VXV87STO",
    // the yes/no questions of the flight keys
    "MAINLOOP_QUIT?", "MAINLOOP_PAUSED", "MAINLOOP_RETURN_TO_SPACE?", "SYS_CONFIRM_EJECT",
};

TEST_F(Msgtree, DemoLanguageFileAnswersEveryGameKey)
{
    InFolder data(testenv::built_data_folder());
    lang_select(0);
    for (const char* key : game_keys) {
        const char* text = msg_lookup(key);
        EXPECT_NE(text, key) << key;
        // A key followed by a blank and nothing else gives an empty text, which is not a miss, so
        // the length is checked separately.
        EXPECT_GT(std::strlen(text), 0u) << key;
    }
    // The ready texts are single-byte and hold no menu separator byte.
    for (const char* key : game_keys)
        for (const char* p = msg_lookup(key); *p; ++p)
            EXPECT_NE(static_cast<unsigned char>(*p), 0xDDu) << key;
}

TEST_F(Msgtree, DemoSecondLanguageOnlyFillsGaps)
{
    InFolder data(testenv::built_data_folder());
    // The start-up order for -L7: language 7, then language 0 over it.
    lang_select(7);
    const char* key = "VXFLIGHT_MFS_ERR1";
    // Copied, because the next select replaces the text of this key and the old wording is still
    // needed for the comparison.
    std::string seven = msg_lookup(key);
    EXPECT_NE(seven, key);
    lang_select(0);
    EXPECT_NE(std::string(msg_lookup(key)), seven);   // "LANGUAGE.LNG" wins for shared keys
    EXPECT_NE(text_of("LANG7_ONLY"), "<missing>");    // a key only the second file has
}

}  // namespace

namespace {

// An in-order walk of the tree.
void in_order(const MsgNode* n, std::vector<const MsgNode*>& out)
{
    if (!n)
        return;
    in_order(n->left, out);
    out.push_back(n);
    in_order(n->right, out);
}

// Arbitrary bytes never break the reader: what it keeps is a search tree
// whose every key answers with its own text.
TEST_F(Msgtree, ArbitraryBytesLoadSafely)
{
    // A fixed seed makes the rounds repeat exactly, so a reported round number can be reproduced.
    uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        // Takes bits 16 to 23, since the low bits of such a generator repeat after short periods.
        return static_cast<unsigned char>(state >> 16);
    };
    // Even rounds draw from these characters, which the line rules treat specially, and odd rounds
    // use whole random bytes. The literal holds a NUL, so its length comes from sizeof less the
    // terminator, not from strlen.
    const char alphabet[] = "AB \t\r\n\\{}\"'/`|#MENU_\0\xe9";
    for (int round = 0; round < 200; ++round) {
        std::string bytes;
        // Gives 0 to 2040 bytes in steps of 8, so an empty file is possible too.
        size_t n = next() * 8u;
        for (size_t i = 0; i < n; ++i)
            bytes += (round % 2) ? static_cast<char>(next())
                                 : alphabet[next() % (sizeof alphabet - 1)];
        // The texts are not freed between rounds, so later rounds merge into a tree already filled
        // by earlier ones.
        ASSERT_EQ(load(bytes), 0);
        std::vector<const MsgNode*> nodes;
        in_order(msgtree_root(), nodes);
        // Written as i + 1 < size because size - 1 would wrap round for an empty tree. The strict
        // comparison rules out duplicate keys as well as wrong order.
        for (size_t i = 0; i + 1 < nodes.size(); ++i)
            ASSERT_LT(std::strcmp(nodes[i]->key, nodes[i + 1]->key), 0) << "round " << round;
        // Compares addresses, so the lookup must reach this very node and not another one with
        // equal words.
        for (const MsgNode* node : nodes)
            ASSERT_EQ(msg_lookup(node->key), node->text) << "round " << round;
    }
}

}  // namespace
