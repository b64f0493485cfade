// The game with "PreloadSkelModels" on under an X server: the person models
// load at graphics start-up, the flight screen comes up, and at the end the
// preloaded instances are freed (the leak check of the debug build passes).
#include <gtest/gtest.h>

#include <string>

#include "tests/support/flight_script.h"
#include "tests/support/png_picture.h"
#include "tests/support/testenv.h"

namespace {

TEST(PreloadProgram, ThePersonModelsLoadAtStartAndAreFreedAtTheEnd)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornPreload");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    std::string config;
    testenv::read_file(dir / "zkconfig.ini", config);
    const size_t at = config.find("PreloadSkelModels=");
    if (at == std::string::npos) {
        config += "\n[config]\nPreloadSkelModels=TRUE\n";
    } else {
        const size_t end = config.find_first_of("\r\n", at);
        config.replace(at, end == std::string::npos ? std::string::npos : end - at, "PreloadSkelModels=TRUE");
    }
    ASSERT_TRUE(testenv::write_file(dir / "zkconfig.ini", config));

    const testenv::ProcessResult r = testenv::run_flight_screen("shot 000\n", dir.path());
    ASSERT_FALSE(r.timed_out);
    testenv::Picture flight;
    EXPECT_TRUE(testenv::read_png(dir / "SHOTS/PHOTO000.PNG", flight)) << r.err;
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err.find("LeakSanitizer"), std::string::npos) << r.err;
}

}  // namespace
