// The engine log: its traces reach the debug log while it is on; its
// warnings reach stderr and the debug log once each, whether it is on or not.
#include "engine/graphics/enginelog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/testenv.h"
#include "platform/notices.h"

namespace {

std::string contents(FILE* f)
{
    std::string out;
    // The stream was last written to; C requires a repositioning call before reading it, and
    // reading must start at the first byte.
    std::rewind(f);
    char chunk[512];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) out.append(chunk, n);
    return out;
}

using testenv::count_of;

TEST(EngineLog, TracesWhileOnWarningsAlwaysAndOnce)
{
    FILE* const kept = DebugLog;
    DebugLog = std::tmpfile();
    ASSERT_NE(DebugLog, nullptr);
    // Warnings are remembered so that each is given once; forgetting them here keeps one given by
    // an earlier test from being held back.
    notices_reset();
    testing::internal::CaptureStderr();

    // The next trace is written while the log is off, so it must be in neither output.
    EngineLog::Enable(false);
    EngineLog::Write("off trace");
    EngineLog::Enable(true);
    EngineLog::Write("Generating tristrips...");
    EngineLog::WriteText("Texture reloaded: ", "ramp.tga");
    EngineLog::WriteInt("PM Stack is not empty! entries left: ", 2);
    EngineLog::Printf("Shader %s not found!\n", "x.vsh");
    // Three identical warnings must leave one line in each output.
    for (int i = 0; i < 3; ++i) EngineLog::Warning("Texture %s is missing from the archives", "hull.tga");
    EngineLog::Enable(false);
    EngineLog::Warning("Texture %s cannot be read: %s", "mmenu.tga", "TGA file ends early");

    // The capture ends and DebugLog is restored before the output is checked, so a failing check
    // does not disturb later tests. contents() must run before fclose, which deletes a tmpfile.
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string log = contents(DebugLog);
    std::fclose(DebugLog);
    DebugLog = kept;
    notices_reset();

    EXPECT_EQ(log,
              "Generating tristrips...\n"
              "Texture reloaded: ramp.tga\n"
              "PM Stack is not empty! entries left: 2\n"
              "Shader x.vsh not found!\n"
              "Texture hull.tga is missing from the archives\n"
              "Texture mmenu.tga cannot be read: TGA file ends early\n");
    EXPECT_EQ(err.find("trace"), std::string::npos) << err;   // traces stay out of stderr
    EXPECT_EQ(count_of(err, "Texture hull.tga is missing from the archives\n"), 1u) << err;
    EXPECT_EQ(count_of(err, "Texture mmenu.tga cannot be read: TGA file ends early\n"), 1u) << err;
}

}  // namespace
