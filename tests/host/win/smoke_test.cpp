/*
 * Checks that the tests run with SDL's offscreen driver and that a temporary file reads back as
 * written.
 */
#include <gtest/gtest.h>

#include "tests/support/testenv.h"

TEST(TestEnvironment, RunsHeadless)
{
    EXPECT_STREQ(getenv("SDL_VIDEODRIVER"), "offscreen");
    testenv::TempDir dir("Smoke");
    ASSERT_TRUE(testenv::write_file(dir / "a.txt", "abc"));
    std::string back;
    ASSERT_TRUE(testenv::read_file(dir / "a.txt", back));
    EXPECT_EQ(back, "abc");
}
