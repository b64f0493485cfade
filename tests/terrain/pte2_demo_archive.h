#pragma once
// The demo universe's third archive, copied into a scratch folder (so tests
// can damage or add members) and opened as the game opens it, for the
// terrain engine to read its files through. The caller has made the folder
// the working directory.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/resource.h"
#include "terrain/pte2.h"
#include "tests/support/kept_globals.h"
#include "tests/support/testenv.h"

inline void pte2_open_demo_archive(const testenv::TempDir& dir)
{
    const std::string reslib3 = testenv::data_dir() + "/res/reslib3";
    ASSERT_TRUE(testenv::file_exists(reslib3 + "/earth.pte")) << "the demo data is built with the game";
    std::filesystem::copy(reslib3, dir / "reslib3");
    // The water and cloud textures the engine reads from the working folder.
    std::filesystem::create_directory_symlink(testenv::data_dir() + "/pte3", dir / "pte3");
    ResCloseAll();
    ResClearSetup();
    ASSERT_TRUE(testenv::write_file(dir / "zksetup.ini",
                                    "[RESOURCE]\narchive = RESLIB3.RES\ndirectory = reslib3\\\ninclude = *.*\n"));
    ASSERT_TRUE(ResReadSetupFile((dir / "zksetup.ini").c_str()));
    pte2GameArchives[0] = ResOpenArchive("RESLIB3.RES");
    ASSERT_GT(pte2GameArchives[0], 0);
    pte2Archives[0] = pte2Archives[1] = 0;
    pte2WeatherCapacity = PTE2_WEATHER_FIRST_CAPACITY;
}

// A planet that loads leaves its heights, tiles, camera and blend map in the
// engine's tables after the engine shuts down: a fixture keeps them and
// gives them back, so that a later test reads no planet it did not load.
inline void pte2_keep_tables(testenv::KeptGlobals& kept)
{
    kept.keep(pte2Engine, pte2TileMap, pte2Camera, pte2BlendMap);
}

// Releases the engine and the archives.
inline void pte2_close_demo_archive()
{
    pte2Shutdown();
    ResCloseAll();
    ResClearSetup();
    pte2Archives[0] = pte2Archives[1] = pte2GameArchives[0] = 0;
}

// The demo universe's third archive in a scratch folder, the engine started.
struct Pte2DemoPlanet : ::testing::Test {
    testenv::TempDir dir{"Pte2Planet"};
    std::string cwd;

    testenv::KeptGlobals kept;

    void SetUp() override
    {
        pte2_keep_tables(kept);
        cwd = std::filesystem::current_path().string();
        std::filesystem::current_path(dir.path());
        pte2_open_demo_archive(dir);
        if (HasFatalFailure()) return;
        setenv("TALVORN_NONINTERACTIVE", "1", 1);
        pte2Init();
    }
    void TearDown() override
    {
        pte2Shutdown();
        pte2_close_demo_archive();
        std::filesystem::current_path(cwd);
        kept.restore();
    }
    // Replaces a member of the archive and opens it again.
    void put(const std::string& name, const std::string& bytes)
    {
        ASSERT_TRUE(testenv::write_file(dir / ("reslib3/" + name), bytes));
        ResCloseAll();
        ASSERT_TRUE(ResReadSetupFile((dir / "zksetup.ini").c_str()));
        pte2Archives[0] = ResOpenArchive("RESLIB3.RES");
        ASSERT_GT(pte2Archives[0], 0);
    }
    std::string demo(const std::string& name)
    {
        std::string bytes;
        EXPECT_TRUE(testenv::read_file(dir / ("reslib3/" + name), bytes));
        return bytes;
    }
};
