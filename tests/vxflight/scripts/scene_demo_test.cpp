// The demo scenes in the demo universe: a restart binds every site of every
// region to a static drawn with its site model; model names shared through
// the group cache; the commander skin; and the fatal ends of a name that is
// neither model nor scene and of a site without its static.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/graphics/texture_load.h"
#include "platform/resource.h"
#include "player_assets/papi.h"
#include "tests/support/testenv.h"
#include "tests/vxflight/world/demo_archive.h"
#include "vxflight/scripts/scene_file.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/group.h"
#include "vxflight/world/region.h"
#include "vxflight/world/restart.h"

namespace {

class DemoScenes : public demo_archive::World {
protected:
    DemoScenes() : World("SceneDemo", false) {}
    void TearDown() override
    {
        player_portrait_texture[0] = '\0';
        World::TearDown();
    }
};

TEST_F(DemoScenes, ARestartBindsEverySiteOfEveryRegion)
{
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        restart();
        for (int i = 0; i < region_count; ++i) {
            const region& r = region_table[i];
            SCOPED_TRACE(r.key);
            ASSERT_EQ(r.loaded, 1);
            ASSERT_NE(r.scene, nullptr);
            EXPECT_TRUE(r.scene->flags & GROUP_CACHED);
            for (int s = 0; s < r.site_count; ++s) {
                const region_site& site = r.sites[s];
                SCOPED_TRACE(site.id);
                const object_header* h = site.object;
                ASSERT_NE(h, nullptr);
                EXPECT_EQ(h->def_index, site.id);
                EXPECT_EQ(h->region_ptr, &r);
                ASSERT_NE(h->group, nullptr);
                ASSERT_NE(h->group->model, nullptr) << "the site model is loaded";
                EXPECT_GT(h->radius, 0.0f);
                // The static stands where the graph puts the site.
                EXPECT_DOUBLE_EQ(h->position.x, site.position.x);
                EXPECT_DOUBLE_EQ(h->position.y, site.position.y);
                EXPECT_DOUBLE_EQ(region_site_point(&site)->x, site.position.x);
                const char* model = site.type == 4 ? "jump.3D" : site.type == 6 ? "wormhole.3D" : "sitemark.3D";
                EXPECT_STREQ(h->group->name, model);
            }
        }
    }
    // The planet and the belt take their radius from their sites.
    region* earthz = find("EARTHZ");
    region* vegaz = find("VEGAZ");
    ASSERT_TRUE(earthz && vegaz);
    EXPECT_FLOAT_EQ(earthz->sites[0].object->radius, 6.4f * 1000000.0f);
    EXPECT_GE(vegaz->sites[2].object->radius, 8.0f);
    EXPECT_FLOAT_EQ(vegaz->sites[2].object->radius, 15625.0f);
    // The gates of two regions are drawn with the one cached model group.
    EXPECT_EQ(earthz->sites[1].object->group, vegaz->sites[0].object->group);
    EXPECT_EQ(earthz->sites[1].object->group, earthz->sites[2].object->group);
}

TEST_F(DemoScenes, AModelNameEndingInCIsLoadedWithoutIt)
{
    model_group* g = group_load("jump.3DC");
    ASSERT_NE(g, nullptr);
    EXPECT_STREQ(g->name, "jump.3D");
    EXPECT_NE(g->model, nullptr);
    EXPECT_EQ(group_find_or_load("JUMP.3D"), g);
    EXPECT_EQ(group_load(nullptr), nullptr);
    EXPECT_EQ(group_load(""), nullptr);
}

TEST_F(DemoScenes, TheCommanderModelsTakeThePortraitTexture)
{
    std::snprintf(player_portrait_texture, sizeof player_portrait_texture, "officer_fcmdr_terran.tga");
    struct Case {
        const char* name;
        bool skin;
    };
    const Case cases[] = {
        {"officer_fcmdr.3d", true}, {"OFFICER_FCMDR.3D", true}, {"Officer_Mcmdr.3d", true},
        {"officer_fcmdr.3dx", false}, {"pilot_male.3d", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(group_model_skin(c.name), c.skin ? player_portrait_texture : nullptr);
    }
    // Without the player asset object, or without a chosen texture, the
    // model keeps its own textures.
    PlayerAssets* p = papi;
    papi = nullptr;
    EXPECT_EQ(group_model_skin("officer_fcmdr.3d"), nullptr);
    papi = p;
    player_portrait_texture[0] = '\0';
    EXPECT_EQ(group_model_skin("officer_fcmdr.3d"), nullptr);
    // The skinned commander still loads as a model.
    std::snprintf(player_portrait_texture, sizeof player_portrait_texture, "officer_fcmdr_terran.tga");
    model_group* g = group_load("officer_fcmdr.3dC");
    ASSERT_NE(g, nullptr);
    EXPECT_NE(g->model, nullptr);
}

TEST_F(DemoScenes, ASceneNameWithoutARegionIsReadButGivesNoGroup)
{
    model_group* before = group_cache_head;
    EXPECT_EQ(scene_file_load("VEGAZ.3DC", nullptr), nullptr);
    EXPECT_EQ(group_find_or_load("NULL.3DC"), nullptr);
    // The models its children named stay in the cache; the scene does not.
    for (model_group* g = group_cache_head; g && g != before; g = g->older)
        EXPECT_EQ(g->scene_data, nullptr) << g->name;
}

TEST_F(DemoScenes, ANameThatIsNeitherModelNorSceneEndsTheGame)
{
    EXPECT_EXIT(group_load("no_such_thing.3d"), ::testing::ExitedWithCode(1), "SCRIPT_BAD_GROUP no_such_thing.3d|Cannot load the scene no_such_thing.3d");
    EXPECT_EXIT(scene_file_load("NOWHEREZ.3DC", find("EARTHZ")), ::testing::ExitedWithCode(1), "NOWHEREZ.3DC");
}

TEST_F(DemoScenes, ASiteWithoutItsStaticEndsTheGame)
{
    // EARTHZ with a fifth site that its scene does not hold.
    region* earthz = find("EARTHZ");
    ASSERT_NE(earthz, nullptr);
    region copy = *earthz;
    region_site sites[5] = {};
    for (int i = 0; i < 4; ++i) sites[i] = earthz->sites[i];
    sites[4].id = 104;
    sites[4].type = 8;
    sites[4].name = "LOST ANCHORAGE";
    copy.sites = sites;
    copy.site_count = 5;
    EXPECT_EXIT(scene_file_load("EARTHZ.3DC", &copy), ::testing::ExitedWithCode(1), "EARTHZ .*LOST ANCHORAGE");
    // A scene that names a site beyond the region's is damaged.
    copy.site_count = 3;
    EXPECT_EXIT(scene_file_load("EARTHZ.3DC", &copy), ::testing::ExitedWithCode(1), "EARTHZ.3DC: .*site 103");
}

// A scene whose ".3D" child is itself (no model of that name) ends the game
// with the child it could not load, instead of reading itself without end.
TEST(SceneLoop, AFileThatNamesItselfEndsTheGame)
{
    testenv::TempDir dir("SceneLoop");
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    ASSERT_EQ(mkdir("scenes", 0755), 0);
    scene_group_source src;
    src.children.push_back({"loop.3D", nullptr});
    const std::vector<uint8_t> image = scene_file_image("", src);
    ASSERT_TRUE(testenv::write_file(dir / "scenes/loop.3D", std::string(image.begin(), image.end())));
    ResCloseAll();
    ResClearSetup();
    ASSERT_TRUE(testenv::write_file(dir / "zksetup.ini",
                                    "[RESOURCE]\narchive = RESLIB4.RES\ndirectory = scenes\\\ninclude = *.*\n"));
    ASSERT_TRUE(ResReadSetupFile((dir / "zksetup.ini").c_str()));
    const int saved = renderer_primary_archive;
    renderer_primary_archive = ResOpenArchive("RESLIB4.RES");
    ASSERT_GT(renderer_primary_archive, 0);
    EXPECT_EXIT(group_load("loop.3D"), ::testing::ExitedWithCode(1), "loop.3D");
    renderer_primary_archive = saved;
    ResCloseAll();
    ResClearSetup();
    EXPECT_EQ(chdir(cwd), 0);
}

}  // namespace
