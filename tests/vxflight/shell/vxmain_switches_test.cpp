// The command-line switches and the options they set.
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/soundsystem.h"
#include "tests/support/testenv.h"
#include "vxflight/shell/vxmain.h"

namespace {

// Parses command lines and compares the resulting globals as one Options value, so a switch that
// disturbs another option fails as well. current() copies the globals, and with() makes an
// expected value by editing the defaults, which are therefore the state that command_line_reset
// must restore. Options and the open log outlast a parse, so each table row starts with that
// reset. The fixture moves into a temporary folder because the log is created in the working
// directory.
struct Options {
    int mode = 0, no_hw_sound = 0, set = 0, cheats = 0, ff_hold = 0, invulnerable = 0;
    int assist = 0, avoidance = 0, jinking = 0, twist = 1, no_logo = 0, fe640 = 0, debug = 0;
    bool log_open = false;

    // A field added to Options has to be added here, in current() and in the output below, or a
    // change in it goes unnoticed.
    bool operator==(const Options& o) const
    {
        return mode == o.mode && no_hw_sound == o.no_hw_sound && set == o.set && cheats == o.cheats &&
               ff_hold == o.ff_hold && invulnerable == o.invulnerable && assist == o.assist &&
               avoidance == o.avoidance && jinking == o.jinking && twist == o.twist && no_logo == o.no_logo &&
               fe640 == o.fe640 && debug == o.debug && log_open == o.log_open;
    }
};

// EXPECT_EQ prints both values through this operator when a row fails. It must stay in the
// namespace of Options to be found. Several labels are switch letters in their own case: a and A,
// J and j are different options.
std::ostream& operator<<(std::ostream& os, const Options& o)
{
    return os << "mode " << o.mode << " x " << o.no_hw_sound << " L " << o.set << " cheats " << o.cheats
              << " ff " << o.ff_hold << " i " << o.invulnerable << " a " << o.assist << " A " << o.avoidance
              << " J " << o.jinking << " j " << o.twist << " n " << o.no_logo << " ffe " << o.fe640 << " d "
              << o.debug << " log " << o.log_open;
}

Options current()
{
    Options o;
    o.mode = window_mode;
    o.no_hw_sound = opt_no_hw_sound;
    o.set = resource_set;
    o.cheats = opt_cheats;
    o.ff_hold = opt_friendly_fire_hold;
    o.invulnerable = opt_invulnerable;
    o.assist = opt_player_terrain_assist;
    o.avoidance = opt_collision_avoidance;
    o.jinking = opt_jinking;
    o.twist = opt_joystick_twist;
    o.no_logo = opt_no_logo;
    o.fe640 = opt_frontend_640;
    o.debug = debug_level;
    o.log_open = DebugLog != nullptr;
    return o;
}

class Switches : public ::testing::Test {
protected:
    void SetUp() override
    {
        char buf[4096];
        ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
        old_cwd_ = buf;
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
        command_line_reset();
    }
    void TearDown() override
    {
        // The options are reset while the test's folder is still the working directory. The
        // process then leaves that folder before dir_ is destroyed.
        command_line_reset();
        ASSERT_EQ(chdir(old_cwd_.c_str()), 0);
    }
    testenv::TempDir dir_{"Switches"};
    std::string old_cwd_;
};

struct SwitchCase {
    const char* line;
    Options want;
};

// The parameter is a plain function pointer, so the lambdas in the tables cannot capture anything.
Options with(void (*edit)(Options&))
{
    Options o;
    edit(o);
    return o;
}

TEST_F(Switches, TableOfCommandLines)
{
    // The number after -w is not the mode: 1 gives mode 2 and 2 gives mode 1, while 3 and 9 leave
    // the mode as it was. Case matters for a, j and L, but not for w, x or n. -w1extra counts
    // although more follows, whereas -opt_ffx is no match for -opt_ff. The low end for -L is
    // -INT_MAX, one above INT_MIN.
    const SwitchCase cases[] = {
        {"", Options{}},
        {"-w1", with([](Options& o) { o.mode = 2; })},
        {"-w2", with([](Options& o) { o.mode = 1; })},
        {"-W2", with([](Options& o) { o.mode = 1; })},
        {"/w2", with([](Options& o) { o.mode = 1; })},
        {"-w3", Options{}},
        {"-w1extra", with([](Options& o) { o.mode = 2; })},
        {"-w2 -w9", with([](Options& o) { o.mode = 1; })},
        {"-L2", with([](Options& o) { o.set = 2; })},
        {"/L3", with([](Options& o) { o.set = 3; })},
        {"-L7", with([](Options& o) { o.set = 7; })},
        {"-L", Options{}},
        // A set number past the range of an int is held to its end.
        {"-L99999999999", with([](Options& o) { o.set = INT_MAX; })},
        {"-L-99999999999", with([](Options& o) { o.set = -INT_MAX; })},
        {"-l2", Options{}},
        {"-a", with([](Options& o) { o.assist = 1; })},
        {"-A", with([](Options& o) { o.avoidance = 1; })},
        {"-J", with([](Options& o) { o.jinking = 1; })},
        {"-j", with([](Options& o) { o.twist = 0; })},
        {"-X", with([](Options& o) { o.no_hw_sound = 1; })},
        {"/x", with([](Options& o) { o.no_hw_sound = 1; })},
        {"-OPT_CHEATS_ON", with([](Options& o) { o.cheats = 1; })},
        {"-opt_ff", with([](Options& o) { o.ff_hold = 1; })},
        {"-opt_ffx", Options{}},
        {"-I", with([](Options& o) { o.invulnerable = 1; })},
        {"-N", with([](Options& o) { o.no_logo = 1; })},
        {"-FFE", with([](Options& o) { o.fe640 = 1; })},
        {"x", Options{}},
        {"-n\t-w1   -x", with([](Options& o) { o.no_logo = 1; o.mode = 2; o.no_hw_sound = 1; })},
    };
    for (const SwitchCase& c : cases) {
        command_line_reset();
        command_line_parse(c.line);
        EXPECT_EQ(current(), c.want) << "command line \"" << c.line << "\"";
    }
}

TEST_F(Switches, DebugLevelsAndTheLog)
{
    // The sign is dropped, so -d-3 gives 3, and -2147483648, whose positive value does not fit an
    // int, gives INT_MAX. The first level other than 0 stands: -d2 -d5 stays at 2, but -d0 -d4
    // gives 4. Unlike the other switches tried here, -d is also found inside a token, as in
    // level-d1.
    const SwitchCase cases[] = {
        {"-d0", Options{}},
        {"-d", Options{}},
        {"-d-3", with([](Options& o) { o.debug = 3; o.log_open = true; })},
        {"-d-2147483648", with([](Options& o) { o.debug = INT_MAX; o.log_open = true; })},
        {"-d99999999999", with([](Options& o) { o.debug = INT_MAX; o.log_open = true; })},
        {"/d2", with([](Options& o) { o.debug = 2; o.log_open = true; })},
        {"-d2 -d5", with([](Options& o) { o.debug = 2; o.log_open = true; })},
        {"-d0 -d4", with([](Options& o) { o.debug = 4; o.log_open = true; })},
        {"level-d1", with([](Options& o) { o.debug = 1; o.log_open = true; })},
        {"-n -w1 -d1", with([](Options& o) { o.no_logo = 1; o.mode = 2; o.debug = 1; o.log_open = true; })},
    };
    for (const SwitchCase& c : cases) {
        // The reset comes first so that the log of the row before is given up, then its file is
        // removed. A file found after the parse is then this row's own.
        command_line_reset();
        std::remove("zkdebug.log");
        command_line_parse(c.line);
        EXPECT_EQ(current(), c.want) << "command line \"" << c.line << "\"";
        EXPECT_EQ(testenv::file_exists(dir_ / "zkdebug.log"), c.want.log_open) << c.line;
    }
}

// The log is unbuffered: what a module writes is in the file at once.
TEST_F(Switches, DebugLogIsUnbuffered)
{
    command_line_parse("-d1");
    ASSERT_NE(DebugLog, nullptr);
    // Neither a flush nor a close comes between this write and the read below, so a buffered
    // stream would leave the file empty here.
    std::fputs("Resource files loaded ok\n", DebugLog);
    std::string text;
    ASSERT_TRUE(testenv::read_file(dir_ / "zkdebug.log", text));
    EXPECT_EQ(text, "Resource files loaded ok\n");
}

// Tokens are cut at 255 characters; what lies beyond is not read.
TEST_F(Switches, LongTokensAreCut)
{
    // The dash and 254 letters fill the 255 characters, so -d3 starts just past the cut. Since -d
    // is found inside a token, an uncut one would set level 3 and open the log.
    const std::string cut_switch = "-" + std::string(254, 'y') + "-d3";
    command_line_parse(cut_switch.c_str());
    EXPECT_EQ(current(), Options{});
    // This token has 403 characters. Its start still sets the mode, and the scan goes past the cut
    // part to the next blank, so -J is read too. No reset is needed before it because the first
    // line changed nothing.
    const std::string kept = "-w2" + std::string(400, 'z') + " -J";
    command_line_parse(kept.c_str());
    EXPECT_EQ(current(), with([](Options& o) { o.mode = 1; o.jinking = 1; }));
}

TEST_F(Switches, ArgumentsJoinIntoOneLine)
{
    // The arrays are writable because argv takes char*. The first entry, the program's name, is
    // left out of the line, so a count of 1 gives an empty one.
    char a0[] = "talvorn", a1[] = "-n", a2[] = "-w1", a3[] = "-d1";
    char* argv[] = {a0, a1, a2, a3};
    EXPECT_EQ(command_line_from_argv(4, argv), "-n -w1 -d1");
    EXPECT_EQ(command_line_from_argv(1, argv), "");
}

}  // namespace
