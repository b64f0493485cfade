#pragma once
// The shared fixture of the asset manager's tests: a working folder with a
// folder archive "RESLIB1A.RES" (the game-data archive, handle 1) into which
// a test writes sealed or unsealed data files, and the debug log
// "vxpapidebug.log" that the loaders write there.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/digest.h"
#include "platform/resource.h"
#include "player_assets/papi_util.h"
#include "tests/support/testenv.h"

namespace asset_fixture {

// The demo universe's ASSETS.INI source (unsealed).
inline std::string demo_assets_text()
{
    std::string text;
    testenv::read_file(testenv::source_dir() + "/content/reslib1a/assets.ini.sealed", text);
    return text;
}

class DataFolder : public ::testing::Test {
protected:
    testenv::TempDir dir{"PapiData"};
    char cwd[4096] = {};

    void SetUp() override
    {
        ASSERT_TRUE(getcwd(cwd, sizeof cwd));
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        ASSERT_TRUE(testenv::write_file(dir / "zksetup.ini",
                                        "[RESOURCE]\narchive = RESLIB1A.RES\ndirectory = res\\\ninclude = *.*\n"));
        std::filesystem::create_directories(dir / "res");
        ASSERT_TRUE(testenv::write_file(dir / "res/resinfo1.txt", "data\n"));
        ResCloseAll();
        ResClearSetup();
        ASSERT_TRUE(ResReadSetupFile((dir / "zksetup.ini").c_str()));
    }
    void TearDown() override
    {
        ResCloseAll();
        ResClearSetup();
        EXPECT_EQ(chdir(cwd), 0);
    }
    // Writes a member of the archive, sealed when asked, and (re)opens the
    // archive so that its index holds it.
    void put(const std::string& name, const std::string& text, bool sealed = true)
    {
        const std::string path = dir / ("res/" + name);
        ASSERT_TRUE(testenv::write_file(path, text));
        if (sealed) {
            ASSERT_TRUE(DigestSignFile(path.c_str()));
        }
        ResCloseAll();
        ASSERT_EQ(ResOpenArchive("RESLIB1A.RES"), 1);
    }
    // Copies a built, sealed member of the demo data's game-data archive.
    void put_demo(const std::string& name)
    {
        std::string bytes;
        ASSERT_TRUE(testenv::read_file(testenv::data_dir() + "/res/reslib1a/" + name, bytes)) << name;
        put(name, bytes, false);
    }
    // The demo universe's game-data files that load_game_data reads.
    void put_demo_game_data()
    {
        for (const char* name : {"systems.ini", "items.ini", "navchart.ini", "navdata.ini", "soundfx.ini", "lbases.ini",
                                 "loadouts.ini", "ItemMgr.ini", "FPGear.ini"})
            put_demo(name);
    }
    std::string member(const std::string& name)
    {
        std::string bytes;
        testenv::read_file(dir / ("res/" + name), bytes);
        return bytes;
    }
    std::string debug_log()
    {
        std::string text;
        testenv::read_file(dir / PAPI_DEBUG_LOG, text);
        return text;
    }
};

}  // namespace asset_fixture

#include "player_assets/assetclass.h"

namespace asset_fixture {

// An asset class whose power consumers are the 19 fixed system names in
// their order, so that the allotment of system n is value n.
inline AssetClass& fixed_power_class()
{
    static AssetClass c;
    if (c.consumers.empty())
        for (int k = 0; k < ASSET_FIXED_SYSTEMS; ++k) c.consumers.push_back({asset_fixed_system_name(k), 0, 10});
    return c;
}

}  // namespace asset_fixture
