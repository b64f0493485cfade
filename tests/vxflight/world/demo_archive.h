#pragma once
// The demo universe read in the test process: a working folder holding
// links to the first archive and to the models and scenes archive of the
// built demo data (relative folders, so that no part of the build path reads
// as a folder flag of the set-up file), the archives opened (the second as
// the renderer's, where the models and scene files are read), the classes, definitions and region graph
// loaded, the craft slots set up and a fresh player asset object in
// instant-action mode. Used by the fixtures that build the demo world.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "engine/graphics/texture_load.h"
#include "platform/resource.h"
#include "player_assets/assetclass.h"
#include "player_assets/papi.h"
#include "tests/support/testenv.h"
#include "vxflight/world/class.h"
#include "vxflight/world/connect.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/scripts/loadsave.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/shell/vxflight.h"

namespace demo_archive {

inline int& saved_renderer_archive()
{
    static int handle = 0;
    return handle;
}

// Opens the demo universe in `dir`, which becomes the working folder; the
// old one goes to cwd. The previous player asset object goes to saved_papi.
// The models archive serves the renderer's model loads too, so
// that the objects carry their models' tags (weapons, tubes, bays).
inline void open(const testenv::TempDir& dir, char (&cwd)[4096], PlayerAssets*& saved_papi)
{
    ASSERT_TRUE(testenv::file_exists(testenv::data_dir() + "/res/reslib1a/objdefs.dat"))
        << "the demo data is built with the game";
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    ResCloseAll();
    ResClearSetup();
    ASSERT_EQ(symlink((testenv::data_dir() + "/res/reslib1a").c_str(), (dir / "reslib1a").c_str()), 0);
    ASSERT_EQ(symlink((testenv::data_dir() + "/res/reslib4").c_str(), (dir / "reslib4").c_str()), 0);
    ASSERT_TRUE(testenv::write_file(dir / "zksetup.ini",
                                    "[RESOURCE]\narchive = RESLIB1A.RES\ndirectory = reslib1a\\\ninclude = *.*\n"
                                    "archive = RESLIB4.RES\ndirectory = reslib4\\ /s\ninclude = *.*\n"));
    ASSERT_TRUE(ResReadSetupFile((dir / "zksetup.ini").c_str()));
    ASSERT_GT(ResOpenArchive("RESLIB1A.RES"), 0);
    saved_renderer_archive() = renderer_primary_archive;
    renderer_primary_archive = ResOpenArchive("RESLIB4.RES");
    ASSERT_GT(renderer_primary_archive, 0);
    std::string error;
    ASSERT_EQ(objclass_load("objclass.dat", &error), 0) << error;
    ASSERT_GE(objdefs_load("objdefs.dat", &error), 0) << error;
    ASSERT_EQ(connect_load("connect.dat", &error), 0) << error;
    ASSERT_EQ(asset_class_table.load_assets_ini("assets.ini"), 0);
    craft_slots_setup();
    saved_papi = papi;
    papi = papi_reset();
    papi_new_game(papi, 33);
    papi->game_mode = GAME_MODE_INSTANT_ACTION;
    player_object = nullptr;
}

// Frees what open loaded, gives the player asset object back and returns
// to the old working folder.
inline void close(const char (&cwd)[4096], PlayerAssets* saved_papi)
{
    papi_delete(papi, 1);
    papi = saved_papi;
    player_object = nullptr;
    craft_slots_release();
    asset_class_table.Clear();
    connect_free();
    objdefs_free();
    object_classes_free();
    for (model_group* g = group_cache_head; g; g = g->older)
        g->flags = static_cast<int16_t>(g->flags & ~GROUP_KEPT);
    while (flush_model_groups()) {
    }
    renderer_primary_archive = saved_renderer_archive();
    ResCloseAll();
    ResClearSetup();
    EXPECT_EQ(chdir(cwd), 0);
}

}  // namespace demo_archive
