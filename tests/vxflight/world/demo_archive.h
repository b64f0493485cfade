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

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/effects/effectscene.h"
#include "engine/graphics/texture_load.h"
#include "engine/models/explosion_defs.h"
#include "host/win/crand.h"
#include "platform/resource.h"
#include "platform/settings.h"
#include "player_assets/assetclass.h"
#include "player_assets/itemmgr.h"
#include "player_assets/papi.h"
#include "tests/support/kept_globals.h"
#include "tests/support/testenv.h"
#include "tests/vxflight/world/relation_tables.h"
#include "vxflight/world/region.h"
#include "vxflight/world/route.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/angles.h"
#include "vxflight/world/class.h"
#include "vxflight/world/connect.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/scripts/loadsave.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/g2d.h"
#include "vxflight/world/restart.h"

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
    // The generator as a program starts it: the new game's crew ratings and
    // the world's draws do not depend on the tests run before.
    crt_srand(1);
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
    // The static craft slots outlive the tables and the world: no later test
    // may read them, nor find a slot still in a world or holding what the
    // world set (kind flags, sizes, crew). What each still holds (contact
    // and relation lists, texts) is freed and it goes back to its start-up
    // state.
    for (craft_slot& s : craft_slots) {
        dynamic_free(&s, 1);
        s = craft_slot{};
    }
    for (model_group* g = group_cache_head; g; g = g->older)
        g->flags = static_cast<int16_t>(g->flags & ~GROUP_KEPT);
    while (flush_model_groups()) {
    }
    renderer_primary_archive = saved_renderer_archive();
    ResCloseAll();
    ResClearSetup();
    EXPECT_EQ(chdir(cwd), 0);
}

// A test on the demo universe with the debug log written to a temporary
// file at level 2 (or, for a quiet test, no debug log); the world is flushed
// after the test.
class World : public ::testing::Test {
protected:
    explicit World(const char* folder = "DemoWorld", bool with_log = true) : dir_(folder), with_log_(with_log) {}
    void SetUp() override
    {
        // What the world's start and play set beyond the world itself: the
        // clock, the screen, the relation tables and the player's side.
        kept_.keep(game_minute, frame_ms, active_screen, return_screen, player_race, player_caste);
        keep_relation_tables(kept_);
        kept_.keep(screen_flash_level, flash_colour);
        // A loss or an approach starts a camera sequence that outlives the
        // world's flush.
        kept_.keep(camera_sequence_state, camera_sequence_timer_ms);
        // A drawn frame moves the origin the scene is drawn about to the camera.
        kept_.keep(render_origin);
        // The game data the world reads stays for a program's run: the
        // commander's gear profiles are given back with the world.
        kept_.keep(GearTable::Instance().entries);
        // No station docked at yet, as in a fresh program: the launch names
        // the profile's launch base after it (a docking test leaves a name).
        kept_.keep(dock_station_name);
        dock_station_name[0] = '\0';
        nodes_before_ = EffectScene::Instance()->Nodes();
        // The game's start-up fills the sine table before any world exists;
        // a world is flown on the flight screen.
        sine_table_init();
        active_screen = return_screen = SCREEN_FLIGHT;
        open(dir_, cwd_, saved_papi_);
        if (HasFatalFailure()) return;
        saved_log_ = DebugLog;
        saved_level_ = debug_level;
        DebugLog = nullptr;
        if (with_log_) {
            log_ = std::tmpfile();
            ASSERT_NE(log_, nullptr);
            DebugLog = log_;
            debug_level = 2;
        }
        settings_set_exit_option(0);
    }
    void TearDown() override
    {
        restart_flush();
        end_world_effects();
        // The routes the world's craft found (one still held) go with its run.
        route_cache_free();
        DebugLog = saved_log_;
        debug_level = saved_level_;
        if (log_) std::fclose(log_);
        view_state = -1;
        external_view_on = 0;
        settings_set_exit_option(0);
        // The settings object remembers the folder it was made in (the world's,
        // when no test made one before): kept, the next test's main loop would
        // write the settings there and make the removed folder again.
        settings_destroy();
        restart_hooks = {load_game};
        // The explosion definitions are read on the first explosion and
        // kept for the program's run; the world's run ends here.
        if (explosion_defs_file.IsOpen()) explosion_defs_file.Close();
        close(cwd_, saved_papi_);
        kept_.restore();
    }
    // The effects the world's hits and explosions left in the scene would
    // finish in the next frames (their models went with the flush): they
    // end with the world's run.
    void end_world_effects()
    {
        EffectScene* scene = EffectScene::Instance();
        const std::vector<RenderNode*> listed = scene->Nodes();
        for (RenderNode* n : listed)
            if (std::find(nodes_before_.begin(), nodes_before_.end(), n) == nodes_before_.end()) scene->RetireNode(n);
        scene->FlushRetiredNodes();
    }
    // The lines written to the debug log so far.
    std::vector<std::string> log_lines() { return testenv::log_file_lines(log_); }
    // The region of the table with a key name, null when none.
    static region* find(const char* key)
    {
        for (int i = 0; i < region_count; ++i)
            if (std::strcmp(region_table[i].key, key) == 0) return &region_table[i];
        return nullptr;
    }
    testenv::TempDir dir_;
    bool with_log_;
    char cwd_[4096] = {};
    PlayerAssets* saved_papi_ = nullptr;
    std::FILE* saved_log_ = nullptr;
    std::FILE* log_ = nullptr;
    int saved_level_ = 0;
    testenv::KeptGlobals kept_;
    std::vector<RenderNode*> nodes_before_;
};

}  // namespace demo_archive
