// entitycheck: an entity definitions source that keeps the rules is written
// out unchanged; unknown asset types, nameless blocks and broken limits are
// refused with the rule they break.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/testenv.h"

namespace {

// Runs the entitycheck tool on one good and four bad sources and checks its exit status, its error
// text and, for the good one, the file it writes. caste wraps a career body into a whole
// definitions source, ASSETS supplies the asset types that a source may name, and the test walks a
// table of cases, running the tool inside one temporary directory.
const char* const ASSETS =
    "CLASS\n{\n    ASSET { carrier, command ship, SHIP, ship.3d, 0}\n}\n"
    "CLASS\n{\n    ASSET { fighter, interceptor, FIGHTER, fighter.3d, 0}\n}\n";

// The caste carries a NAME of its own, so a body without NAME leaves just the career nameless.
std::string caste(const std::string& career_body)
{
    return "CASTE\n{\nNAME { MILITARY }\nCAREER\n{\n" + career_body + "}\n}\n";
}

TEST(EntityCheck, WritesAGoodSourceAndRefusesWhatTheFormCouldNotOffer)
{
    testenv::TempDir dir("EntityCheck");
    ASSERT_TRUE(testenv::write_file(dir / "assets.ini", ASSETS));
    const struct {
        const char* what;
        std::string source;
        int status;
        const char* message;
    } cases[] = {
        {"good", caste("NAME { COMMANDER }\nRACE\n{\nRACE_NAME { TERRAN }\nTYPE { Command Ship, interceptor }\n}\n"), 0,
         ""},
        {"an unknown type", caste("NAME { COMMANDER }\nTYPE { battleship }\n"), 1, "battleship"},
        {"a career without NAME", caste("TYPE { interceptor }\n"), 1, "without NAME"},
        {"a name too long", caste("NAME { " + std::string(64, 'C') + " }\n"), 1, "longer than 63"},
        {"no caste at all", "; empty\n", 1, "no CASTE"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(testenv::write_file(dir / "entity.ini", c.source));
        const testenv::ProcessResult r = testenv::run_process(
            {testenv::tools_dir() + "/entitycheck", "entity.ini", "assets.ini", "out.ini"}, dir.path());
        EXPECT_EQ(r.exit_code, c.status) << c.what << ": " << r.err;
        // The good case has an empty message, which find meets at position 0, so it passes here
        // whatever the tool printed.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
        std::string out;
        if (c.status == 0) {
            ASSERT_TRUE(testenv::read_file(dir / "out.ini", out));
            EXPECT_EQ(out, c.source);
        }
    }
}

}  // namespace
