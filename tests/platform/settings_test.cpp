/*
 * Checks how settings and key bindings travel between the default tables, an object in memory and
 * an INI file on disk. Most tests make a temporary folder, enter it with InFolder and then
 * construct the settings object, because the file is placed in the working folder; the three must
 * be declared in that order. Getters and setters work on memory, and SettingsWrite carries changes
 * to the file, which the tests then inspect as raw text, through profile_get_string or through a
 * second object. Other tests cover the parsing and formatting helpers, failure notices on stderr,
 * the single shared instance and the portrait in the demo archives.
 */
#include "platform/settings.h"

#include "host/win/profile.h"
#include "platform/resource.h"
#include "tests/support/testenv.h"
#include "platform/notices.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs a test inside a folder and returns to the old working folder after.
class InFolder {
public:
    // The working folder belongs to the whole process. Declared after a TempDir, this object is
    // destroyed first, so the process has left the folder before the TempDir's own destructor
    // runs.
    explicit InFolder(const std::string& path)
    {
        char buf[4096];
        // getcwd returns null when the path does not fit the buffer or the current folder no
        // longer exists; the root then serves as the folder to go back to.
        old_ = getcwd(buf, sizeof buf) ? buf : "/";
        // A failed change is recorded but does not stop the test, since a constructor cannot use
        // the ASSERT macros, which return a value from the function.
        EXPECT_EQ(chdir(path.c_str()), 0);
    }
    ~InFolder() { EXPECT_EQ(chdir(old_.c_str()), 0); }

private:
    std::string old_;
};

// The defaulted comparison lets whole vectors be compared in one EXPECT_EQ, so order, section, key
// and value are all checked together.
struct FileLine {
    std::string section, key, value;
    bool operator==(const FileLine&) const = default;
};

// GoogleTest finds this operator by argument-dependent lookup and uses it to print the elements
// when a comparison of vectors fails.
std::ostream& operator<<(std::ostream& os, const FileLine& l)
{
    return os << "[" << l.section << "] " << l.key << "=" << l.value;
}

// The "key=value" lines of a file with the section each one is under.
std::vector<FileLine> file_lines(const std::string& text)
{
    std::vector<FileLine> out;
    std::istringstream in(text);
    std::string line, section;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') {
            // For "[config]" the bracket is found at 7, so 6 characters from position 1 give
            // "config". With no closing bracket the count becomes huge and substr takes the rest
            // of the line.
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        // Only the first '=' splits, so a value may hold more of them. "TDU/WDU=[" is a key line
        // because the bracket is not its first character. Lines without '=' such as plain comments
        // are dropped, and keys before any header get an empty section.
        size_t eq = line.find('=');
        if (eq != std::string::npos)
            out.push_back({section, line.substr(0, eq), line.substr(eq + 1)});
    }
    return out;
}

// How a default text is written back for its type.
std::string written_default(const SettingDef& d)
{
    std::string t = d.default_text;
    switch (d.type) {
    case SETTING_BOOL:
        // The comparison is exact: only the lower-case text "true" gives TRUE, and every other
        // text, the empty one included, gives FALSE.
        return t == "true" ? "TRUE" : "FALSE";
    case SETTING_INT:
        return t.empty() ? "0" : t;
    case SETTING_FLOAT:
        // The default text is ignored here, so the expected file is right only while the table's
        // float defaults amount to zero.
        return "0.0";
    default:
        return t;
    }
}

// Opens twice in one folder: the first object finds no file and creates it from the tables, the
// second has to read that file back to the same state without changing it.
TEST(Settings, FreshFolderGetsEveryDefaultInTableOrder)
{
    testenv::TempDir dir;
    InFolder in(dir.path());
    SettingsFile s;
    EXPECT_TRUE(s.open);
    // The stored path joins the file name with a backslash, while the test finds the same file
    // under a forward slash, so the layer that opens it has to accept both.
    EXPECT_EQ(s.path, dir.path() + "\\zkconfig.ini");
    std::string text;
    ASSERT_TRUE(testenv::read_file(dir / "zkconfig.ini", text));

    // Bindings come before settings in the file, so the expected list is built in that order too.
    std::vector<FileLine> want;
    for (const KeyBindingDef& b : settings_binding_table)
        want.push_back({b.section, b.key, b.default_text});
    // Sections that come back later in the table are written once, in the
    // place of their first key.
    for (const SettingDef& d : settings_setting_table)
        want.push_back({d.section, d.key, written_default(d)});
    EXPECT_EQ(file_lines(text), want);

    // Section headers appear once each, in first-use order.
    std::vector<std::string> headers;
    // Headers are collected separately because file_lines copies the section name onto each key
    // and would not show a header that was written twice.
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);)
        if (!l.empty() && l[0] == '[')
            headers.push_back(l);
    EXPECT_EQ(headers, (std::vector<std::string>{"[frontend]", "[Joystick]", "[FP]", "[config]",
                                                  "[player]", "[player_gear]", "[multiplayer]",
                                                  "[reserved]"}));
    // A few lines as they stand.
    for (const char* line : {"ScreenShot=Ctrl+G\n", "Weapon 1=1\n", "TDU/WDU=[\n", "Wave='\n",
                             "SoundFX=TRUE\n", "OptimizeModels=FALSE\n", "Resolution=800x600\n",
                             "VXFEFontName=Tahoma Bold\n", "GearWeight=0.0\n", "Name=\n",
                             "MPMultiPlayType=0\n", "ExitOption=0\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;

    // Reading it back gives every default again and leaves the file alone.
    SettingsFile again;
    std::string text2;
    ASSERT_TRUE(testenv::read_file(dir / "zkconfig.ini", text2));
    EXPECT_EQ(text2, text);
    // Both lists are indexed with the same i below, so a difference in length has to end the test
    // here.
    ASSERT_EQ(again.entries.size(), s.entries.size());
    for (size_t i = 0; i < s.entries.size(); ++i) {
        const SettingEntry& a = s.entries[i];
        const SettingEntry& b = again.entries[i];
        EXPECT_EQ(a.type, b.type) << a.key;
        EXPECT_EQ(a.value_bool, b.value_bool) << a.key;
        EXPECT_EQ(a.value_int, b.value_int) << a.key;
        // Exact equality is meant: a default must come through formatting and parsing without any
        // change.
        EXPECT_EQ(a.value_float, b.value_float) << a.key;
        EXPECT_EQ(a.value_text, b.value_text) << a.key;
    }
    for (size_t i = 0; i < s.bindings.size(); ++i)
        EXPECT_STREQ(again.bindings[i].text, settings_binding_table[i].default_text);
    // sizeof must cover the whole table, which holds only while the action tables are arrays
    // inside the object and not pointers.
    EXPECT_EQ(std::memcmp(s.key_action, again.key_action, sizeof s.key_action), 0);
    EXPECT_EQ(std::memcmp(s.joystick_action, again.joystick_action, sizeof s.joystick_action), 0);
    EXPECT_EQ(std::memcmp(s.mouse_action, again.mouse_action, sizeof s.mouse_action), 0);

    // The typed view of the defaults.
    EXPECT_STREQ(again.SettingGetString("Resolution"), "800x600");
    EXPECT_TRUE(again.SettingGetBool("SoundFX"));
    EXPECT_FALSE(again.SettingGetBool("FlightPathTrails"));
    EXPECT_EQ(again.SettingGetInt("SoundFXVolume"), 10);
    EXPECT_EQ(again.SettingGetInt("Controller"), 2);
    EXPECT_EQ(again.SettingGetFloat("GearWeight"), 0.0);
    EXPECT_STREQ(again.SettingGetString("Name"), "");
    EXPECT_EQ(again.SettingGetInt("MPConnectSpeed"), 0);
    EXPECT_EQ(again.portrait_name, nullptr);
}

TEST(Settings, TablesHoldTheGameBindingsAndSettings)
{
    std::vector<int> actions;
    for (const KeyBindingDef& b : settings_binding_table)
        actions.push_back(b.action);
    // Action numbers do not follow table position: the first entry is 10, index 40 holds 94 and
    // the last holds 93. An action number therefore cannot serve as an index into the table.
    EXPECT_EQ(actions.front(), 10);
    EXPECT_EQ(actions[40], 94);
    EXPECT_EQ(actions.back(), 93);
    // These checks fix positions as well as contents, so inserting a setting earlier in the table
    // moves GearWeight and ExitOption and fails here.
    EXPECT_STREQ(settings_setting_table[82].key, "GearWeight");
    EXPECT_EQ(settings_setting_table[82].type, SETTING_FLOAT);
    EXPECT_STREQ(settings_setting_table[95].key, "ExitOption");
    EXPECT_STREQ(settings_key_name(43), "\\");
    EXPECT_STREQ(settings_key_name(69), "NUM");
    EXPECT_STREQ(settings_key_name(78), "NUM+");
    EXPECT_STREQ(settings_key_name(220), "RWIN");
    // A code without a name, and codes outside 0 to 255, give an empty string and not null, so the
    // result can be used as text without a check.
    EXPECT_STREQ(settings_key_name(84), "");
    EXPECT_STREQ(settings_key_name(-1), "");
    EXPECT_STREQ(settings_key_name(256), "");
}

// Scan codes, passed as the first argument of KeyAction. The three flags after it are Shift, Ctrl
// and Alt, in that order.
constexpr int W = 17, T = 20, G = 34, K = 37, ESC = 1;

TEST(Settings, DefaultBindingsReachTheirKeys)
{
    testenv::TempDir dir;
    InFolder in(dir.path());
    SettingsFile s;
    // Run (50) comes after PitchLeft (43) on SHIFT+W and holds it.
    EXPECT_EQ(s.KeyAction(W, true, false, false), 50);
    char out[64];
    // An entry holds one action, so once Run took SHIFT+W nothing in the tables leads to action 43
    // any more, and formatting it gives null.
    EXPECT_EQ(s.FormatKeyBinding(43, out, sizeof out), nullptr);
    EXPECT_STREQ(s.FormatKeyBinding(50, out, sizeof out), "SHIFT+W");
    // "Ctrl+Shift+T": modifier words in any case.
    EXPECT_EQ(s.KeyAction(T, true, true, false), 13);
    EXPECT_STREQ(s.FormatKeyBinding(13, out, sizeof out), "SHIFT+CTRL+T");
    EXPECT_EQ(s.KeyAction(T, false, true, false), 12);
    EXPECT_EQ(s.KeyAction(G, false, true, false), 10);
    EXPECT_EQ(s.KeyAction(ESC, false, false, false), 15);
    EXPECT_EQ(s.KeyAction(ESC, true, false, false), 11);
    EXPECT_EQ(s.KeyAction(W, false, false, false), 33);
    // Mouse names count from 0 and joystick names from 1: MBUTTON00 is button 0, while JBUTTON9 is
    // button 8.
    EXPECT_EQ(s.MouseButtonAction(0), 32);
    EXPECT_EQ(s.JoystickButtonAction(0), 17);
    EXPECT_EQ(s.JoystickButtonAction(8), 25);
    EXPECT_STREQ(s.FormatKeyBinding(32, out, sizeof out), "MBUTTON00");
    EXPECT_STREQ(s.FormatKeyBinding(25, out, sizeof out), "JBUTTON9");
    // A plain key name is the table's own text.
    EXPECT_EQ(s.FormatKeyBinding(33, out, sizeof out), settings_key_name(W));
    // 0 marks an empty entry, so asking for action 0 must give null and not the first unused key.
    EXPECT_EQ(s.FormatKeyBinding(0, out, sizeof out), nullptr);
    EXPECT_EQ(s.FormatKeyBinding(1234, out, sizeof out), nullptr);
    // Codes and buttons outside their tables read as unbound, so callers may pass them without a
    // range check.
    EXPECT_EQ(s.KeyAction(300, false, false, false), 0);
    EXPECT_EQ(s.MouseButtonAction(8), 0);
    EXPECT_EQ(s.JoystickButtonAction(-1), 0);
}

// One binding text, the single table entry it should fill, and the text FormatKeyBinding should
// give back. The result is normalised: upper case, with modifiers in the order SHIFT, CTRL, ALT.
struct BindCase {
    const char* text;
    // A text made of modifiers alone uses scan code 0, not -1: "SHIFT" fills entry 0 * 8 + 4 = 4.
    int scan;   // -1 none
    // The entry in key_action is scan * 8 + mods, so "ALT+CTRL+SHIFT+K" lands at 37 * 8 + 7 = 303.
    int mods;   // Shift * 4 + Ctrl * 2 + Alt
    int mouse;  // -1 none
    int joy;    // -1 none
    const char* formatted;  // null: unbound
};

TEST(Settings, BindingTextsBothWays)
{
    // Plus, underscore, tab and newline separate the parts, but a blank does not. Mouse buttons
    // run from 0 to 7 and joystick buttons from 1 to 128; a number outside the range, even one too
    // large for an int, binds nothing.
    const BindCase cases[] = {
        {"K", K, 0, -1, -1, "K"},
        {"shift+k", K, 4, -1, -1, "SHIFT+K"},
        {"CTRL_K", K, 2, -1, -1, "CTRL+K"},
        {"Alt+K", K, 1, -1, -1, "ALT+K"},
        {"SHIFT+CTRL+K", K, 6, -1, -1, "SHIFT+CTRL+K"},
        {"ALT\tSHIFT+K", K, 5, -1, -1, "SHIFT+ALT+K"},
        {"CTRL+ALT\nK", K, 3, -1, -1, "CTRL+ALT+K"},
        {"ALT+CTRL+SHIFT+K", K, 7, -1, -1, "SHIFT+CTRL+ALT+K"},
        {"SHIFT", 0, 4, -1, -1, "SHIFT"},
        {"CTRL+ALT", 0, 3, -1, -1, "CTRL+ALT"},
        {"NUM+", 69, 0, -1, -1, "NUM"},          // split at '+': binds NUM
        {"num*", 55, 0, -1, -1, "NUM*"},
        {"\\", 43, 0, -1, -1, "\\"},
        {"Q+W", W, 0, -1, -1, "W"},              // the last key name counts
        {"MBUTTON00", -1, 0, 0, -1, "MBUTTON00"},
        {"MBUTTON7", -1, 0, 7, -1, "MBUTTON07"},
        {"MBUTTON08", -1, 0, -1, -1, nullptr},
        {"JBUTTON1", -1, 0, -1, 0, "JBUTTON1"},
        {"JBUTTON128", -1, 0, -1, 127, "JBUTTON128"},
        {"JBUTTON0", -1, 0, -1, -1, nullptr},
        {"JBUTTON129", -1, 0, -1, -1, nullptr},
        {"JBUTTON99999999999", -1, 0, -1, -1, nullptr},
        {"NOSUCHKEY", -1, 0, -1, -1, nullptr},
        {"SHIFT + K", -1, 0, -1, -1, nullptr},   // blanks are part of the names
    };
    for (const BindCase& c : cases) {
        // A new object for each case keeps earlier bindings out of the tables. It is never opened,
        // so parsing and formatting a binding need no file.
        settings s;
        s.ParseKeyBinding(77, c.text);
        // Walks the whole table, so a binding that also touches a wrong entry is caught. The
        // conditional applies to the whole && expression: 77 is expected at the one matching entry
        // and 0 elsewhere.
        for (int i = 0; i < SETTINGS_SCAN_CODES * SETTINGS_MODIFIER_COMBOS; ++i)
            EXPECT_EQ(s.key_action[i], i == c.scan * 8 + c.mods && c.scan >= 0 ? 77 : 0)
                << c.text << " entry " << i;
        for (int b = 0; b < SETTINGS_MOUSE_BUTTONS; ++b)
            EXPECT_EQ(s.mouse_action[b], b == c.mouse ? 77 : 0) << c.text;
        for (int b = 0; b < SETTINGS_JOYSTICK_BUTTONS; ++b)
            EXPECT_EQ(s.joystick_action[b], b == c.joy ? 77 : 0) << c.text;
        char out[64] = "";
        // Judged by the returned pointer and not by the buffer, because a plain key name comes
        // from the table and an unbound action gives null.
        const char* got = s.FormatKeyBinding(77, out, sizeof out);
        if (c.formatted)
            EXPECT_STREQ(got, c.formatted) << c.text;
        else
            EXPECT_EQ(got, nullptr) << c.text;
    }
}

// A binding record's text and the action tables are kept separately. ParseKeyBinding replaces the
// text but only adds to the tables, so an action can hold several keys, or lose one when another
// action takes it.
TEST(Settings, BindingsAreOnlyEverSet)
{
    static const KeyBindingDef defs[] = {{5, "s", "a", "K"}, {6, "s", "b", "M"}};
    testenv::TempDir dir;
    InFolder in(dir.path());
    settings s;
    // A null settings table with a count of 0 is accepted, which gives a file that holds bindings
    // only.
    ASSERT_TRUE(s.SettingsOpen("t.ini", defs, 2, nullptr, 0, true, 0));
    s.ParseKeyBinding(5, "L");           // a new binding keeps the old entry
    EXPECT_STREQ(s.bindings[0].text, "L");
    EXPECT_EQ(s.KeyAction(K, false, false, false), 5);
    EXPECT_EQ(s.KeyAction(38, false, false, false), 5);
    s.ParseKeyBinding(6, "L");           // a later action on the same key replaces it
    EXPECT_EQ(s.KeyAction(38, false, false, false), 6);
    char out[64];
    // L now belongs to action 6, so formatting action 5 finds its older entry K, although its
    // record still says "L".
    EXPECT_STREQ(s.FormatKeyBinding(5, out, sizeof out), "K");
    s.ParseKeyBinding(99, "K");          // an action without a record still binds
    EXPECT_EQ(s.KeyAction(K, false, false, false), 99);
    EXPECT_STREQ(s.bindings[0].text, "L");
    // The text names no key, yet it is still stored in the record, cut to 255 characters.
    std::string long_text(400, 'x');
    s.ParseKeyBinding(6, long_text.c_str());
    EXPECT_EQ(std::strlen(s.bindings[1].text), 255u);
    ASSERT_TRUE(s.SettingsWrite());
    char value[256];
    // By now 6 has taken L and 99 has taken K, so action 5 holds no key at all. The file still
    // gets "L", which shows that bindings are written from the record's text and not from the
    // action tables.
    profile_get_string("s", "a", "", value, sizeof value, (dir / "t.ini").c_str());
    EXPECT_STREQ(value, "L");
}

TEST(Settings, ValueTexts)
{
    // The whole text has to match: a trailing blank or a number other than 1 makes it false, and
    // unknown words count as false, not as an error.
    for (const char* t : {"TRUE", "YES", "ON", "1"})
        EXPECT_TRUE(settings_parse_bool(t)) << t;
    for (const char* t : {"FALSE", "2", "", "TRUE ", "Y", "OFF", "0"})
        EXPECT_FALSE(settings_parse_bool(t)) << t;

    struct IntCase {
        const char* text;
        int32_t want;
    };
    // Parsing skips leading blanks, stops at the first character that is no digit, and gives 0
    // when there is no number. Values out of range are held at the limit: 2147483648 gives
    // INT32_MAX and does not wrap to a negative number.
    for (const IntCase& c : std::vector<IntCase>{{"10", 10},
                                                 {"-7", -7},
                                                 {"  42", 42},
                                                 {"12ABC", 12},
                                                 {"ABC", 0},
                                                 {"", 0},
                                                 {"2147483647", INT32_MAX},
                                                 {"2147483648", INT32_MAX},
                                                 {"-2147483648", INT32_MIN},
                                                 {"-99999999999999999999", INT32_MIN}})
        EXPECT_EQ(settings_parse_int(c.text), c.want) << c.text;

    EXPECT_EQ(settings_parse_float("1.5"), 1.5);
    EXPECT_EQ(settings_parse_float("JUNK"), 0.0);
    EXPECT_EQ(settings_parse_float(""), 0.0);
    EXPECT_EQ(settings_parse_float("2.5E+02"), 250.0);

    struct FloatCase {
        double value;
        const char* want;
    };
    // Five significant digits are kept, with ".0" added to whole numbers: 12345 stays "12345.0",
    // while 123456 needs six digits and becomes "1.2346E+05". A value with more digits, such as
    // 3.14159265, is therefore rounded by a save and reload.
    for (const FloatCase& c : std::vector<FloatCase>{{0.0, "0.0"},
                                                     {1.0, "1.0"},
                                                     {-2.0, "-2.0"},
                                                     {1.5, "1.5"},
                                                     {12345.0, "12345.0"},
                                                     {3.14159265, "3.1416"},
                                                     {123456.0, "1.2346E+05"},
                                                     {0.0001, "0.0001"}})
        EXPECT_EQ(settings_format_float(c.value), c.want) << c.value;

    EXPECT_EQ(settings_parse_level("NONE"), 0);
    EXPECT_EQ(settings_parse_level("LOW"), 1);
    EXPECT_EQ(settings_parse_level("MEDIUM"), 2);
    EXPECT_EQ(settings_parse_level("HIGH"), 3);
    // An unknown word and a number out of range both fall back to level 0, "NONE".
    EXPECT_EQ(settings_parse_level("ULTRA"), 0);
    EXPECT_STREQ(settings_level_name(3), "HIGH");
    EXPECT_STREQ(settings_level_name(9), "NONE");
}

TEST(Settings, FileValuesAreParsedByType)
{
    testenv::TempDir dir;
    // Written before the object is made, so the constructor reads it instead of creating defaults.
    // The text mixes cases in section and key names, adds blanks and quotes around a value, and
    // puts sections out of table order.
    ASSERT_TRUE(testenv::write_file(dir / "zkconfig.ini",
                                    "; kept comment\n"
                                    "[CONFIG]\n"
                                    "soundfx=yes\n"
                                    "Music=2\n"
                                    "BridgeCommsChatter=On\n"
                                    "EnvironmentMap=1\n"
                                    "GlowMaps=false\n"
                                    "SoundFXVolume=abc\n"
                                    "MusicVolume=99999999999\n"
                                    "FullScreenAA=-2147483648\n"
                                    "Resolution=  \"1024x768\"  \n"
                                    "Gamma=off\n"
                                    "[player_gear]\n"
                                    "GearWeight=junk\n"
                                    "[player]\n"
                                    "Age=30\n"
                                    "Name=mixed Case\n"
                                    "[frontend]\n"
                                    "quit=F12\n"));
    InFolder in(dir.path());
    SettingsFile s;
    EXPECT_TRUE(s.SettingGetBool("SoundFX"));
    EXPECT_FALSE(s.SettingGetBool("Music"));
    EXPECT_TRUE(s.SettingGetBool("BridgeCommsChatter"));
    EXPECT_TRUE(s.SettingGetBool("EnvironmentMap"));
    EXPECT_FALSE(s.SettingGetBool("GlowMaps"));
    // Text that is no number gives 0 and not the table's default of 10; defaults stand in for
    // missing keys, not for bad values.
    EXPECT_EQ(s.SettingGetInt("SoundFXVolume"), 0);
    EXPECT_EQ(s.SettingGetInt("MusicVolume"), INT32_MAX);
    EXPECT_EQ(s.SettingGetInt("FullScreenAA"), INT32_MIN);
    EXPECT_STREQ(s.SettingGetString("Resolution"), "1024x768");
    EXPECT_STREQ(s.SettingGetString("Gamma"), "off");   // strings keep their case
    EXPECT_STREQ(s.SettingGetString("name"), "mixed Case");
    EXPECT_EQ(s.SettingGetFloat("GearWeight"), 0.0);
    EXPECT_EQ(s.SettingGetInt("AGE"), 30);
    EXPECT_EQ(s.SettingGetInt("MusicVolume "), 0);   // names match whole
    EXPECT_EQ(s.KeyAction(88, false, false, false), 15);   // quit on F12
    // The file's binding takes the place of the default one. Since bindings only add entries, ESC
    // would still quit if the default had been applied first.
    EXPECT_EQ(s.KeyAction(ESC, false, false, false), 0);

    // Missing names and other types give the neutral values.
    EXPECT_EQ(s.SettingGetType("NoSuchSetting"), SETTING_NONE);
    EXPECT_EQ(s.SettingGetType("gearweight"), SETTING_FLOAT);
    EXPECT_FALSE(s.SettingGetBool("NoSuchSetting"));
    EXPECT_EQ(s.SettingGetInt("NoSuchSetting"), 0);
    EXPECT_EQ(s.SettingGetFloat("NoSuchSetting"), 0.0);
    EXPECT_EQ(s.SettingGetLevel("NoSuchSetting"), 0);
    EXPECT_EQ(s.SettingGetString("NoSuchSetting"), nullptr);
    EXPECT_EQ(s.SettingGetString(nullptr), nullptr);
    // Getters do not convert between types: Age holds 30, yet asking for it as a bool gives false.
    EXPECT_FALSE(s.SettingGetBool("Age"));
    EXPECT_EQ(s.SettingGetInt("SoundFX"), 0);
    EXPECT_EQ(s.SettingGetString("Age"), nullptr);

    // The file existed: nothing was written to it.
    std::string text;
    ASSERT_TRUE(testenv::read_file(dir / "zkconfig.ini", text));
    // Keys missing from an existing file get their defaults in memory only; opening does not add
    // them to the file.
    EXPECT_EQ(text.find("MPName"), std::string::npos);
}

TEST(Settings, SettersStoreByTypeAndWriteOnce)
{
    testenv::TempDir dir;
    InFolder in(dir.path());
    SettingsFile s;
    std::string path = dir / "zkconfig.ini";
    // A comment the player added stays through a write.
    std::string text;
    ASSERT_TRUE(testenv::read_file(path, text));
    // The file is changed while s is already open, so the note survives only if SettingsWrite
    // starts from the file as it is now and does not rebuild it from memory.
    ASSERT_TRUE(testenv::write_file(path, "; my notes\n" + text));

    s.SettingSetString("Resolution", "1024x768");
    s.SettingSetBool("soundfx", false);
    s.SettingSetInt("MusicVolume", -3);
    s.SettingSetFloat("GearWeight", 12.5);
    // Null is stored as an empty string, so the getter still returns text; a null result is left
    // to mean a missing name or another type.
    s.SettingSetString("Name", nullptr);
    s.SettingSetInt("Resolution", 5);     // another type: unchanged
    s.SettingSetBool("NoSuch", true);     // no such entry: nothing
    EXPECT_STREQ(s.SettingGetString("Resolution"), "1024x768");
    EXPECT_STREQ(s.SettingGetString("Name"), "");
    char value[256];
    profile_get_string("config", "Resolution", "", value, sizeof value, path.c_str());
    EXPECT_STREQ(value, "800x600");       // nothing reaches the file before a write

    ASSERT_TRUE(s.SettingsWrite());
    ASSERT_TRUE(testenv::read_file(path, text));
    // With start position 0, rfind can match only at the beginning, so this asks whether the text
    // starts with the note.
    EXPECT_EQ(text.rfind("; my notes\n", 0), 0u);
    profile_get_string("config", "Resolution", "", value, sizeof value, path.c_str());
    EXPECT_STREQ(value, "1024x768");
    profile_get_string("config", "SoundFX", "", value, sizeof value, path.c_str());
    EXPECT_STREQ(value, "FALSE");
    profile_get_string("player_gear", "GearWeight", "", value, sizeof value, path.c_str());
    EXPECT_STREQ(value, "12.5");
    // The write has to replace values in place: a key appended a second time would raise the
    // count. The note has no '=' and is not counted.
    EXPECT_EQ(file_lines(text).size(), size_t(SETTINGS_BINDING_COUNT + SETTINGS_SETTING_COUNT));
    // Only the settings file may remain in the folder, so a write must not leave a temporary file
    // behind.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);

    SettingsFile back;
    EXPECT_STREQ(back.SettingGetString("Resolution"), "1024x768");
    EXPECT_FALSE(back.SettingGetBool("SoundFX"));
    EXPECT_EQ(back.SettingGetInt("MusicVolume"), -3);
    EXPECT_EQ(back.SettingGetFloat("GearWeight"), 12.5);
}

// Names are found again quickly by the pointer they were asked with; a
// buffer that is reused for another name still finds that name's entry.
TEST(Settings, AReusedNameBufferFindsEachNamesOwnEntry)
{
    testenv::TempDir dir;
    InFolder in(dir.path());
    SettingsFile s;
    // The two values differ, so an answer taken from the wrong entry shows up below.
    s.SettingSetInt("MusicVolume", 7);
    s.SettingSetInt("SoundFXVolume", 4);
    char name[32];
    // The address is the same in every call while the text changes. A lookup that trusted the
    // pointer alone would return 7 for "soundfxvolume", so the remembered entry has to be checked
    // against the name. Later rounds repeat this once the address has been seen with each text.
    for (int round = 0; round < 3; ++round) {
        std::snprintf(name, sizeof name, "%s", "MusicVolume");
        EXPECT_EQ(s.SettingGetInt(name), 7);
        std::snprintf(name, sizeof name, "%s", "soundfxvolume");
        EXPECT_EQ(s.SettingGetInt(name), 4);
        std::snprintf(name, sizeof name, "%s", "NoSuchSetting");
        // The literal has its own address, so its answer does not depend on what was remembered
        // for the buffer.
        EXPECT_EQ(s.SettingGetType(name), s.SettingGetType("NoSuchSetting"));
    }
}

TEST(Settings, LevelsAndUntypedEntries)
{
    static const SettingDef defs[] = {
        {"q", "Detail", SETTING_LEVEL, "medium"},
        {"q", "Bad", SETTING_LEVEL, "ultra"},
        {"q", "Open", SETTING_NONE, ""},
    };
    testenv::TempDir dir;
    InFolder in(dir.path());
    settings s;
    ASSERT_TRUE(s.SettingsOpen("levels.ini", nullptr, 0, defs, 3, true, 0));
    EXPECT_EQ(s.SettingGetLevel("Detail"), 2);
    EXPECT_EQ(s.SettingGetLevel("Bad"), 0);
    EXPECT_EQ(s.SettingGetType("Open"), SETTING_NONE);
    s.SettingSetLevel("Detail", 3);
    // An entry of type SETTING_NONE takes its type from the first setter used on it. After that
    // the usual rule holds, and the string setter below is ignored.
    s.SettingSetInt("Open", 4);           // the untyped entry takes the setter's type
    s.SettingSetString("Open", "x");      // and keeps it
    EXPECT_EQ(s.SettingGetType("Open"), SETTING_INT);
    EXPECT_EQ(s.SettingGetInt("Open"), 4);
    ASSERT_TRUE(s.SettingsWrite());
    std::string text;
    ASSERT_TRUE(testenv::read_file(dir / "levels.ini", text));
    // Values are written in normal form: the default "medium" was raised to HIGH, the unknown
    // "ultra" became NONE, and Open is written as the integer it turned into.
    EXPECT_EQ(text, "[q]\nDetail=HIGH\nBad=NONE\nOpen=4\n");
}

TEST(Settings, FailuresAreReported)
{
    settings closed;
    EXPECT_FALSE(closed.SettingsWrite());

    // A working folder that has gone: the file cannot be created. The
    // player is told once, with the file and the reason.
    testenv::TempDir dir;
    std::string gone = dir / "gone";
    ASSERT_TRUE(std::filesystem::create_directory(gone));
    // Notices are given once per process run until reset, so one raised by an earlier test could
    // otherwise keep this one silent.
    notices_reset();
    testing::internal::CaptureStderr();
    {
        InFolder in(gone);
        // Removing the current folder is allowed on POSIX systems and leaves the process in a
        // folder without a name, where creating a file fails with "No such file or directory".
        // InFolder can still leave, because it kept the old path.
        std::filesystem::remove(gone);
        settings s;
        EXPECT_FALSE(s.SettingsOpen("zkconfig.ini", settings_binding_table, SETTINGS_BINDING_COUNT,
                                    settings_setting_table, SETTINGS_SETTING_COUNT, true, 0));
        EXPECT_STREQ(s.SettingGetString("Resolution"), "800x600");   // defaults still in use
        EXPECT_FALSE(s.SettingsWrite());
    }
    const std::string err = testing::internal::GetCapturedStderr();
    const size_t at = err.find("Cannot save ");
    ASSERT_NE(at, std::string::npos) << err;
    EXPECT_NE(err.find("zkconfig.ini: No such file or directory\n", at), std::string::npos) << err;
    // Both the open and the write failed, but a second search after the first hit must find
    // nothing.
    EXPECT_EQ(err.find("Cannot save ", at + 1), std::string::npos) << "said twice: " << err;

    // A settings file that is there but cannot be read is kept, and said.
    InFolder in(dir.path());
    // A folder with the file's name exists but cannot be read as a file. Unlike permission bits,
    // this also fails when the tests run as root.
    ASSERT_TRUE(std::filesystem::create_directory(dir / "zkconfig.ini"));
    settings s;
    testing::internal::CaptureStderr();
    s.SettingsOpen("zkconfig.ini", settings_binding_table, SETTINGS_BINDING_COUNT, settings_setting_table,
                   SETTINGS_SETTING_COUNT, true, 0);
    EXPECT_FALSE(s.SettingsWrite());
    EXPECT_NE(testing::internal::GetCapturedStderr().find(dir.path() + "/zkconfig.ini: it cannot be read ("),
              std::string::npos);
    // Replacing what could not be read would lose the player's data, so the failed write must
    // leave the entry as it was.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "zkconfig.ini"));
}

// A write that would change nothing leaves the file as it is (the same
// file, not a copy renamed over it); one that changes a value replaces it.
// A file beyond the size a settings file may have is read up to the bound,
// said once (that it is not written, too), and never written over.
TEST(Settings, OnlyAChangedValueIsWrittenAndAnOversizedFileNever)
{
    testenv::TempDir dir;
    InFolder in(dir.path());
    const std::string path = dir / "zkconfig.ini";
    // Tells a file left alone from one replaced by a rename, even when the contents are equal. 0
    // stands for a missing file.
    const auto inode = [&path] {
        struct stat st = {};
        return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    {
        SettingsFile s;   // a fresh folder: the file is made with the defaults
        const ino_t made = inode();
        ASSERT_NE(made, 0u);
        EXPECT_TRUE(s.SettingsWrite());
        EXPECT_EQ(inode(), made);
        s.SettingSetString("Resolution", "1024x768");
        EXPECT_TRUE(s.SettingsWrite());
        // The replacement is created while the old file still exists, so the two cannot share an
        // inode number.
        EXPECT_NE(inode(), made);
        char value[256];
        profile_get_string("config", "Resolution", "", value, sizeof value, path.c_str());
        EXPECT_STREQ(value, "1024x768");
    }

    // Resolution stands at the start, inside the bound of 1048576 bytes. Filler comment lines of
    // 63 bytes then carry the text past it, so the last section is never read.
    std::string text = "[config]\nResolution=1280x1024\n";
    while (text.size() < (1u << 20) + 100) text += "; " + std::string(60, 'x') + "\n";
    text += "[config]\nSoundFX=FALSE\n";   // past the bound
    ASSERT_TRUE(testenv::write_file(path, text));
    notices_reset();
    testing::internal::CaptureStderr();
    settings s;
    EXPECT_TRUE(s.SettingsOpen("zkconfig.ini", settings_binding_table, SETTINGS_BINDING_COUNT, settings_setting_table,
                               SETTINGS_SETTING_COUNT, true, 0));
    EXPECT_STREQ(s.SettingGetString("Resolution"), "1280x1024");
    EXPECT_TRUE(s.SettingGetBool("SoundFX"));   // its line lies past the bound: the default
    // Gives the write something to change; without it, a refusal could not be told from a write
    // with nothing to do.
    s.SettingSetString("Resolution", "800x600");
    EXPECT_FALSE(s.SettingsWrite());
    EXPECT_FALSE(s.SettingsWrite());
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string said = "Settings file " + path + " is " + std::to_string(text.size()) +
                             " bytes, more than the 1048576 a settings file may hold";
    // Equal first and last positions mean the notice appears at most once, but they are also equal
    // when it is absent, so the next check is needed too.
    EXPECT_EQ(err.find(said), err.rfind(said)) << err;
    EXPECT_NE(err.find(said), std::string::npos) << err;
    EXPECT_EQ(err.find("Cannot save"), std::string::npos) << err;   // the first line said it
    std::string after;
    ASSERT_TRUE(testenv::read_file(path, after));
    // Compared as a bool so that a failure does not print two texts of over a megabyte.
    EXPECT_TRUE(after == text);
}

TEST(Settings, TheOneInstance)
{
    testenv::TempDir dir;
    InFolder in(dir.path());
    // Has to run after the folder change, since the shared instance creates its file in the
    // working folder.
    settings_construct();
    SettingsFile& s = game_settings();
    EXPECT_EQ(&s, &game_settings());
    EXPECT_STREQ(s.SettingGetString("Resolution"), "800x600");
    EXPECT_TRUE(testenv::file_exists(dir / "zkconfig.ini"));
    s.load_player_image();   // no renderer: no portrait
    EXPECT_EQ(s.portrait_name, nullptr);
    // Ends the instance while the temporary folder is still current; the reference s must not be
    // used after this.
    settings_destroy();
}

TEST(Settings, HeaderListsTheKeyNames)
{
    testenv::TempDir dir;
    std::string path = dir / "header.txt";
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    settings s;
    EXPECT_TRUE(s.WriteHeader(f));
    // Closing flushes the buffered text, without which the read below could see an incomplete
    // file.
    std::fclose(f);
    std::string text;
    ASSERT_TRUE(testenv::read_file(path, text));
    EXPECT_NE(text.find(" NUMENTER"), std::string::npos);
    EXPECT_NE(text.find(" RWIN"), std::string::npos);
    // Each line has to start with ';' so that the key list reads as comments when it stands in an
    // INI file.
    for (size_t start = 0; start < text.size();) {
        EXPECT_EQ(text[start], ';');
        start = text.find('\n', start) + 1;
    }
}

}  // namespace

namespace {

// The demo data carries a 128 x 128 portrait in both archives the portrait
// search uses: the renderer's archive ("RESLIB4.RES", the existence test)
// and the first game archive ("RESLIB1A.RES", where the texture loads from).
TEST(Settings, DemoPortraitIsInBothArchives)
{
    InFolder in(testenv::built_data_folder());
    // The archive setup is shared by the whole process, so it is cleared before use and again at
    // the end.
    ResClearSetup();
    ASSERT_TRUE(ResReadSetupFile("zksetup.ini"));
    for (const char* archive : {"RESLIB4.RES", "RESLIB1A.RES"}) {
        int handle = ResOpenArchive(archive);
        ASSERT_GT(handle, 0) << archive;
        ResMember* m = ResFindMember(handle, "player_img.tga");
        ASSERT_NE(m, nullptr) << archive;
        unsigned char* bytes = ResReadMember(handle, m);
        ASSERT_NE(bytes, nullptr) << archive;
        // A TGA header takes 18 bytes, and the checks below index into it.
        ASSERT_GE(m->size, 18);
        EXPECT_EQ(bytes[2], 2) << archive;   // uncompressed true-colour
        // Width and height are stored low byte first: 128 is the byte 128 followed by 0. The shift
        // binds tighter than the |, so no brackets are needed.
        EXPECT_EQ(bytes[12] | bytes[13] << 8, 128) << archive;
        EXPECT_EQ(bytes[14] | bytes[15] << 8, 128) << archive;
        // Byte 16 holds the bits per pixel. At 24 bits the size is 18 + 128 * 128 * 24 / 8 =
        // 49170, which leaves no room for an image ID, a palette or a footer.
        EXPECT_EQ(m->size, 18 + 128 * 128 * bytes[16] / 8) << archive;
    }

    // With the archive known but no renderer to load textures, no portrait.
    int saved = renderer_primary_archive;
    renderer_primary_archive = ResOpenArchive("RESLIB4.RES");
    {
        // A folder of its own keeps the new settings file out of the demo data. The archive is
        // opened first, while the data folder is still current.
        testenv::TempDir dir;
        InFolder cfg(dir.path());
        SettingsFile s;
        s.load_player_image();
        EXPECT_EQ(s.portrait_name, nullptr);
    }
    renderer_primary_archive = saved;
    ResCloseAll();
    ResClearSetup();
}

}  // namespace
