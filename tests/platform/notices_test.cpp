// Notices of damage and failed saves: once on stderr and once in the debug
// log for each thing named, the log also when it opens after the first one.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/notices.h"

namespace {

std::string log_text(FILE* f)
{
    std::string text;
    rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;) text += char(c);
    return text;
}

TEST(Notices, EachThingIsSaidOnceOnStderrAndOnceInTheLog)
{
    notices_reset();
    FILE* saved = DebugLog;
    DebugLog = nullptr;
    testing::internal::CaptureStderr();
    notice_once("zip a", "Resource zip a skipped: cut");
    notice_once("zip a", "Resource zip a skipped: cut");
    DebugLog = std::tmpfile();
    ASSERT_NE(DebugLog, nullptr);
    notice_once("zip a", "Resource zip a skipped: cut");   // the log had no line yet
    notice_once("zip a", "Resource zip a skipped: cut");
    notice_save_failed("/d/zkconfig.ini", "Permission denied");
    notice_save_failed("/d/zkconfig.ini", "Permission denied");
    notice_save_failed("/d/other.sav", nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Resource zip a skipped: cut\nCannot save /d/zkconfig.ini: Permission denied\n"
              "Cannot save /d/other.sav: unknown error\n");
    EXPECT_EQ(log_text(DebugLog),
              "Resource zip a skipped: cut\nCannot save /d/zkconfig.ini: Permission denied\n"
              "Cannot save /d/other.sav: unknown error\n");
    std::fclose(DebugLog);
    DebugLog = saved;
    notices_reset();
}

}  // namespace
