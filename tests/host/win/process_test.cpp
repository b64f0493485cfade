/*
 * Starts real programs through program_start and checks their arguments, working folder, process
 * group and reported errors. Each child that starts is waited for, so none is left behind as a
 * zombie.
 */
#include "host/win/process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/testenv.h"

namespace {

// Returns the exit code, or -1 if the wait fails or a signal ended the program, so a killed child
// can't pass for success.
int wait_exit(int pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Arguments reach the program as they are: no shell expands quotes,
// blanks or command substitutions, and the program runs in the given folder.
TEST(ProgramStarter, ArgumentVectorWithoutAShellInTheWorkingFolder)
{
    testenv::TempDir dir("Starter");
    // A shell would split this and run the inner touch; passed as one argument, it is simply one
    // odd file name.
    const std::string odd = "a b \"c\" $(touch pwned) ;x";
    std::string error;
    const int pid = program_start({"/usr/bin/touch", odd}, dir.path(), &error);
    ASSERT_GT(pid, 0) << error;
    EXPECT_EQ(wait_exit(pid), 0);
    EXPECT_TRUE(testenv::file_exists(dir / odd));
    EXPECT_FALSE(testenv::file_exists(dir / "pwned"));
}

TEST(ProgramStarter, NewProcessGroup)
{
    testenv::TempDir dir("Starter");
    std::string error;
    const int pid = program_start({"/bin/sleep", "30"}, dir.path(), &error);
    ASSERT_GT(pid, 0) << error;
    EXPECT_EQ(getpgid(pid), pid);
    EXPECT_NE(getpgid(pid), getpgrp());
    // The sleep would run for 30 seconds, so it is ended here and then reaped.
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

TEST(ProgramStarter, FailuresSayWhy)
{
    testenv::TempDir dir("Starter");
    std::string error;
    EXPECT_EQ(program_start({dir / "zorkamp"}, dir.path(), &error), -1);
    EXPECT_NE(error.find("zorkamp"), std::string::npos);
    EXPECT_EQ(program_start({}, dir.path(), &error), -1);
    EXPECT_EQ(program_start({"/bin/true"}, dir / "missing", &error), -1);
}

}  // namespace
