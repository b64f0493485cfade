#pragma once
// The built demo data's model archive "RESLIB4.RES", opened as the
// renderer's primary archive from the data folder, for the tests that read
// the demo models and their animations.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/graphics/texture_load.h"
#include "platform/resource.h"
#include "tests/support/testenv.h"

// The built demo data's folder as the working folder with its archive
// set-up read; leave() goes back and forgets the archives.
struct DemoDataFolder {
    void enter()
    {
        saved_cwd = std::filesystem::current_path();
        std::filesystem::current_path(testenv::built_data_folder());
        ResCloseAll();
        ResClearSetup();
        ASSERT_TRUE(ResReadSetupFile("zksetup.ini"));
    }
    void leave()
    {
        ResCloseAll();
        ResClearSetup();
        std::filesystem::current_path(saved_cwd);
    }
    std::filesystem::path saved_cwd;
};

class DemoModelArchive : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_.enter();
        saved_archive_ = renderer_primary_archive;
        renderer_primary_archive = ResOpenArchive("RESLIB4.RES");
        ASSERT_GT(renderer_primary_archive, 0);
    }
    void TearDown() override
    {
        renderer_primary_archive = saved_archive_;
        folder_.leave();
    }
    DemoDataFolder folder_;
    int saved_archive_ = 0;
};
