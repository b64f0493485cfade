// Model groups and region loading: the group cache and its flush, names
// with a trailing C, bounds that fail for good, facing placement, random
// directions, the escape-pod pick, region lookup, loading and unloading.

#include <gtest/gtest.h>

#include <filesystem>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/matrix4.h"
#include "engine/math/vector4.h"
#include "engine/models/mesh.h"
#include "engine/models/model_instance.h"
#include "host/win/crand.h"
#include "engine/graphics/texture_load.h"
#include "platform/resource.h"
#include "tests/support/testenv.h"
#include "vxflight/scripts/scene_file.h"
#include "vxflight/world/bytes.h"
#include "vxflight/world/connect.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/region.h"

namespace {

void flush_all()
{
    for (model_group* g = group_cache_head; g; g = g->older)
        g->flags = static_cast<int16_t>(g->flags & ~GROUP_KEPT);
    while (flush_model_groups()) {
    }
}

using SceneFiles = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// Writes the scene files into dir/scenes and opens that folder as the
// renderer's archive, where the scene loader reads them; *saved gets the
// archive it stands in for (close_scene_archive gives it back).
void open_scene_archive(const testenv::TempDir& dir, const SceneFiles& files, int* saved)
{
    std::filesystem::create_directory(dir / "scenes");
    for (const auto& [name, image] : files)
        ASSERT_TRUE(testenv::write_file(dir / ("scenes/" + name), std::string(image.begin(), image.end())));
    ResCloseAll();
    ResClearSetup();
    ASSERT_TRUE(testenv::write_file(dir / "zksetup.ini",
                                    "[RESOURCE]\narchive = RESLIB4.RES\ndirectory = scenes\\\ninclude = *.*\n"));
    ASSERT_TRUE(ResReadSetupFile((dir / "zksetup.ini").c_str()));
    *saved = renderer_primary_archive;
    renderer_primary_archive = ResOpenArchive("RESLIB4.RES");
    ASSERT_GT(renderer_primary_archive, 0);
}

void close_scene_archive(int saved)
{
    renderer_primary_archive = saved;
    ResCloseAll();
    ResClearSetup();
}

// Each test starts from an empty cache: tests of other groups run in the
// same process may leave groups cached.
class Groups : public ::testing::Test {
protected:
    void SetUp() override { flush_all(); }
    void TearDown() override { flush_all(); }
};

TEST_F(Groups, CacheIsSearchedNewestFirstAndFlushedOldestFirst)
{
    model_group* a = group_find_or_load("alpha.3d");
    model_group* b = group_find_or_load("BETA.3D");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(group_cache_head, b);
    EXPECT_EQ(group_cache_tail, a);
    EXPECT_EQ(b->older, a);
    EXPECT_EQ(a->newer, b);
    EXPECT_TRUE(a->flags & GROUP_CACHED);
    // Found again without regard to case, not loaded twice.
    EXPECT_EQ(group_find_or_load("ALPHA.3D"), a);
    EXPECT_EQ(group_find_or_load("beta.3d"), b);

    // A kept group is passed over; the next newer one is freed.
    a->flags = static_cast<int16_t>(a->flags | GROUP_KEPT);
    EXPECT_TRUE(flush_model_groups());
    EXPECT_EQ(group_cache_head, a);
    EXPECT_EQ(group_cache_tail, a);
    EXPECT_FALSE(flush_model_groups());
    a->flags = static_cast<int16_t>(a->flags & ~GROUP_KEPT);
    EXPECT_TRUE(flush_model_groups());
    EXPECT_EQ(group_cache_head, nullptr);
    EXPECT_EQ(group_cache_tail, nullptr);

    // Two groups of one name: the newer is found while it is cached, then
    // the older.
    model_group* older = model_group_new("twin.3d");
    model_group_cache_add(older);
    model_group* newer = model_group_new("TWIN.3D");
    model_group_cache_add(newer);
    EXPECT_EQ(group_find_or_load("Twin.3d"), newer);
    older->flags = static_cast<int16_t>(older->flags | GROUP_KEPT);
    EXPECT_TRUE(flush_model_groups());  // the newer
    EXPECT_EQ(group_cache_head, older);
    EXPECT_EQ(group_find_or_load("twin.3D"), older);
    older->flags = static_cast<int16_t>(older->flags & ~GROUP_KEPT);
    EXPECT_TRUE(flush_model_groups());
    EXPECT_EQ(group_cache_head, nullptr);
}

TEST_F(Groups, TrailingCFindsTheGroupWithoutIt)
{
    // Without an archive open a name that is no model gives an empty group.
    model_group* g = group_find_or_load("EARTHZ.3D");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->model, nullptr);
    EXPECT_EQ(group_find_or_load("EARTHZ.3DC"), g);
    EXPECT_EQ(group_find_or_load("earthz.3dC"), g);
}

TEST_F(Groups, ASmallFinalCIsKeptSoTheCacheAnswersAsAFreshLoadWould)
{
    // Looked up first, the name keeps its small c and loads under it ...
    model_group* fresh = group_find_or_load("sol.3dc");
    ASSERT_NE(fresh, nullptr);
    EXPECT_STREQ(fresh->name, "sol.3dc");
    flush_all();
    // ... and with the model's group cached first it still does.
    model_group* model = group_find_or_load("SOL.3D");
    model_group* later = group_find_or_load("sol.3dc");
    ASSERT_NE(later, nullptr);
    EXPECT_NE(later, model);
    EXPECT_STREQ(later->name, "sol.3dc");
}

TEST_F(Groups, EmptyInstanceListGivesNoGroup)
{
    EXPECT_EQ(group_load_instances("nothing_here"), nullptr);
    // A cached group of that exact name is returned as it is.
    model_group* g = group_find_or_load("fleet.lst");
    EXPECT_EQ(group_load_instances("FLEET.LST"), g);
}

TEST_F(Groups, BoundsOfAGroupWithoutModelFailForGood)
{
    model_group* g = group_find_or_load("hull.3d");
    Matrix4 identity;
    EXPECT_FALSE(group_visit_parts(g, identity));
    EXPECT_TRUE(g->flags & GROUP_BOUNDS_DONE);
    EXPECT_FALSE(g->flags & GROUP_HAS_BOUNDS);

    object_header h;
    h.group = g;
    vec3d a, b;
    EXPECT_FALSE(dynamic_model_bounds(&h, &a, &b));
    EXPECT_EQ(h.bounds_state, 1);
    // Even when bounds would now exist, the computation is never retried.
    g->flags = static_cast<int16_t>(g->flags | GROUP_HAS_BOUNDS);
    EXPECT_FALSE(dynamic_model_bounds(&h, &a, &b));
    EXPECT_EQ(h.bounds_state, 1);
}

TEST_F(Groups, CachedBoundsComeBackInGameAxes)
{
    model_group* g = group_find_or_load("box.3d");
    g->bounds = static_cast<group_bounds*>(std::calloc(1, 240));
    vec3d_set(&g->bounds->first, -1.0, -2.0, -3.0);
    vec3d_set(&g->bounds->second, 1.0, 2.0, 3.0);
    g->flags = static_cast<int16_t>(g->flags | GROUP_BOUNDS_DONE | GROUP_HAS_BOUNDS);
    object_header h;
    h.group = g;
    vec3d a, b;
    ASSERT_TRUE(dynamic_model_bounds(&h, &a, &b));
    EXPECT_EQ(h.bounds_state, 2);
    // (x, y, z) in renderer axes is (z, -x, y) in game axes.
    EXPECT_DOUBLE_EQ(a.x, -3.0);
    EXPECT_DOUBLE_EQ(a.y, 1.0);
    EXPECT_DOUBLE_EQ(a.z, -2.0);
    EXPECT_DOUBLE_EQ(b.x, 3.0);
    EXPECT_DOUBLE_EQ(b.y, -1.0);
    EXPECT_DOUBLE_EQ(b.z, 2.0);
}

// An archive of scene files in a folder of its own (where a fatal-error
// file goes too) as the scene archive, with an empty scene, a cut one and
// one whose child model exists nowhere; the empty scene NULL.3DC is not in it.
class SceneArchive : public Groups {
protected:
    testenv::TempDir dir;
    std::filesystem::path cwd;
    int saved_archive = 0;

    void SetUp() override
    {
        cwd = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        const std::vector<uint8_t> empty = scene_file_image("", scene_group_source{});
        std::vector<uint8_t> cut = empty;
        cut.pop_back();
        scene_group_source hollow;
        hollow.children.push_back({"NOSUCH.3D", nullptr});
        open_scene_archive(dir, {{"GOOD.3DC", empty}, {"CUT.3DC", cut}, {"HOLLOW.3DC", scene_file_image("", hollow)}},
                           &saved_archive);
    }
    void TearDown() override
    {
        Groups::TearDown();
        close_scene_archive(saved_archive);
        std::filesystem::current_path(cwd);
    }
};

TEST_F(SceneArchive, ANameFromOutsideDataThatDoesNotLoadIsRefusedAndTheGameGoesOn)
{
    struct Case {
        const char* name;
        const char* refused;   // empty: the name loads (a scene read alone gives no group)
    };
    const Case cases[] = {
        {"NULL.3DC", "no model or scene NULL.3DC"},
        {"NOWHERE.3D", "no model or scene NOWHERE.3D"},
        {"CUT.3DC", "the scene CUT.3DC is damaged: the group head is cut short"},
        {"HOLLOW.3DC", "the scene HOLLOW.3DC names a model that does not load: NOSUCH.3D"},
        {"GOOD.3DC", ""},
    };
    model_group* const cached = group_cache_head;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string refused = "left from before";
        EXPECT_EQ(group_find_or_load_present(c.name, &refused), nullptr);
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(group_cache_head, cached) << "nothing is cached for the name";
    }
    std::string refused;
    EXPECT_TRUE(scene_file_check("GOOD.3DC", &refused));
    EXPECT_FALSE(scene_file_check("HOLLOW.3DC", &refused));
    EXPECT_EQ(refused, "the scene HOLLOW.3DC names a model that does not load: NOSUCH.3D");

    // The game's own names still end the game when they do not load.
    for (const char* name : {"NULL.3DC", "CUT.3DC", "HOLLOW.3DC"})
        EXPECT_EXIT(group_find_or_load(name), ::testing::ExitedWithCode(1), "") << name;
}

TEST(Facing, ColumnsAreTheDirectionAndTwoNormalAxes)
{
    struct Case {
        vec3d aim;
    };
    const Case cases[] = {{{10, 0, 0}}, {{0, 5, 1}}, {{1, 0.5, 9}}, {{-3, -4, 0.5}}, {{0.1, -2, -7}}};
    for (const Case& c : cases) {
        shot s;
        s.flags = OBJFLAG_HEADER | OBJFLAG_SHOT;
        vec3d pos;
        vec3d_set(&pos, 100, 200, 300);
        vec3d aim;
        vec3d_add(&aim, &pos, &c.aim);
        dynamic_place_facing(&s, &pos, &aim);
        const mat3f& m = s.orientation.rotation;
        vec3d col[3];
        for (int i = 0; i < 3; ++i)
            mat3f_column(&m, &col[i], i);
        const double len = std::sqrt(vec3d_dot(&c.aim, &c.aim));
        EXPECT_NEAR(col[0].x, c.aim.x / len, 1e-6);
        EXPECT_NEAR(col[0].y, c.aim.y / len, 1e-6);
        EXPECT_NEAR(col[0].z, c.aim.z / len, 1e-6);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(vec3d_dot(&col[i], &col[i]), 1.0, 1e-5);
            for (int j = i + 1; j < 3; ++j)
                EXPECT_NEAR(vec3d_dot(&col[i], &col[j]), 0.0, 1e-5);
        }
        EXPECT_DOUBLE_EQ(s.position.z, 300);
        EXPECT_DOUBLE_EQ(s.prev_position.x, 100);
        EXPECT_DOUBLE_EQ(s.snapshot.y, 200);
    }
    // Level flight: axis 2 points up.
    object_header h;
    vec3d p{}, a;
    vec3d_set(&a, 5, 0, 0);
    dynamic_place_facing(&h, &p, &a);
    vec3d up;
    mat3f_column(&h.orientation.rotation, &up, 2);
    EXPECT_NEAR(up.z, 1.0, 1e-6);
}

TEST(RandomDirections, UnitsAndShellsStayInTheirBands)
{
    crt_srand(11);
    for (int i = 0; i < 300; ++i) {
        vec3d u;
        vec3d_random_unit(&u);
        EXPECT_NEAR(vec3d_dot(&u, &u), 1.0, 1e-5);
        vec3d s;
        vec3d_random_shell(&s, 100.0, 200.0, 10);
        const double r = std::sqrt(vec3d_dot(&s, &s));
        EXPECT_GE(r, 100.0 - 1e-3);
        EXPECT_LT(r, 200.0);
    }
}

TEST(EscapePods, PickCoversFirstToLastAndNothingBelow)
{
    // The range 5..7: every value comes up, none below 5 (the definition
    // before the first escape-pod craft is never picked).
    std::set<int> seen;
    for (int draw = 0; draw < 32768; draw += 7)
        seen.insert(ejectpod_pick_in(5, 7, draw));
    EXPECT_EQ(seen, (std::set<int>{5, 6, 7}));
    EXPECT_EQ(ejectpod_pick_in(5, 5, 1234), 5);
    EXPECT_EQ(ejectpod_pick_in(-1, -1, 3), -1);
    // Without definitions there is no escape pod to pick.
    ejectpod_reset();
    EXPECT_EQ(ejectpod_class_pick(), -1);
    ejectpod_reset();
}

// A graph read from an image, with the regions loaded through the scene
// stand-in.
class RegionLoading : public ::testing::Test {
protected:
    void SetUp() override
    {
        ByteWriter w;
        auto text = [&](const char* s) {
            w.write<int16_t>(int16_t(std::strlen(s)));
            w.write_bytes(s, std::strlen(s));
            w.write<uint8_t>(0);
        };
        w.write<uint16_t>(3);
        for (const char* key : {"nulspace", "SOLZ", "MOON"}) {
            for (int i = 0; i < 5; ++i)
                text(key);
            const bool moon = std::strcmp(key, "MOON") == 0;
            w.write<uint8_t>(moon ? 7 : 0);
            w.write<uint8_t>(0);
            if (moon) {
                w.write<uint16_t>(1);
                text("");
                text("");
                text("moonpal");
            }
            w.write<uint16_t>(10);
            w.write<uint16_t>(0);
        }
        ASSERT_EQ(connect_parse(w.bytes().data(), w.bytes().size(), nullptr), 0);
    }
    void TearDown() override
    {
        regions_unload_all();
        connect_free();
        flush_all();
    }
};

TEST_F(RegionLoading, FindLoadAndUnload)
{
    // The fatal-error file goes into a folder of its own, beside an archive
    // of the two scenes.
    testenv::TempDir dir;
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const std::vector<uint8_t> empty = scene_file_image("", scene_group_source{});
    int saved_archive = 0;
    open_scene_archive(dir, {{"SOLZ.3DC", empty}, {"NULL.3DC", empty}}, &saved_archive);
    if (HasFatalFailure())
        return;
    region* sol = region_find("solz");
    ASSERT_EQ(sol, &region_table[1]);
    EXPECT_EQ(region_find("NOWHEREZ"), nullptr);   // reported, the program goes on
    EXPECT_STREQ(region_name(sol), "SOLZ");

    // The contents come from the mission file (scripts tests); here only the scene.
    EXPECT_EQ(region_load(sol, 0, 0), sol);
    EXPECT_EQ(sol->loaded, 1);
    ASSERT_NE(sol->scene, nullptr);
    EXPECT_STREQ(sol->scene->name, "SOLZ.3DC");
    EXPECT_EQ(region_load(sol, 1, 1), sol);   // already loaded: nothing more
    region* moon = region_find("MOON");
    region_load(moon, 0, 0);
    EXPECT_STREQ(moon->scene->name, "NULL.3DC");   // a surface takes the empty scene
    EXPECT_EQ(moon->parent, sol);
    EXPECT_EQ(region_loaded_first(), sol);
    EXPECT_EQ(region_loaded_next(sol), moon);
    EXPECT_EQ(region_loaded_next(moon), nullptr);

    sol->flags = 0x12;
    regions_unload_all();
    EXPECT_EQ(region_loaded_first(), nullptr);
    EXPECT_EQ(sol->flags, 0);
    EXPECT_EQ(sol->loaded, 0);
    close_scene_archive(saved_archive);
    std::filesystem::current_path(cwd);
}

TEST_F(RegionLoading, RandomPointOfARegionWithoutSiteObjectsUsesTheSites)
{
    region r;
    region_clear(&r);
    vec3d p;
    vec3d_set(&p, 9, 9, 9);
    region_random_point(&r, &p);
    EXPECT_DOUBLE_EQ(p.x, 0.0);
    EXPECT_DOUBLE_EQ(p.y, 0.0);
    EXPECT_DOUBLE_EQ(p.z, 0.0);

    region_site sites[1];
    sites[0].type = 4;
    vec3d_set(&sites[0].position, 1000, 0, 0);
    r.sites = sites;
    r.site_count = 1;
    for (int i = 0; i < 50; ++i) {
        region_random_point(&r, &p);
        vec3d d;
        vec3d_sub(&d, &p, &sites[0].position);
        const double len = std::sqrt(vec3d_dot(&d, &d));
        EXPECT_GE(len, 10.0 - 1e-6);
        EXPECT_LT(len, 50.0);
    }
}

}  // namespace

namespace {

TEST(GroupBounds, VerticesOfTheModelAreMergedThroughTheTransform)
{
    model_group* g = model_group_new("rock.3d");
    auto* mesh = new Mesh;
    auto* verts = new MeshVertex[3]();
    const float p[3][3] = {{1, 2, 3}, {-4, 0, 7}, {2, -5, -1}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            verts[i].position[k] = p[i][k];
    mesh->vertices = verts;
    mesh->vertexCount = 3;
    g->model = new ModelInstance;
    g->model->mesh = mesh;

    Matrix4 shift;
    shift.SetTranslation(Vector4(10, 20, 30));
    ASSERT_TRUE(group_visit_parts(g, shift));
    ASSERT_NE(g->bounds, nullptr);
    EXPECT_TRUE(g->flags & GROUP_HAS_BOUNDS);
    EXPECT_DOUBLE_EQ(g->bounds->first.x, 6);
    EXPECT_DOUBLE_EQ(g->bounds->first.y, 15);
    EXPECT_DOUBLE_EQ(g->bounds->first.z, 29);
    EXPECT_DOUBLE_EQ(g->bounds->second.x, 12);
    EXPECT_DOUBLE_EQ(g->bounds->second.y, 22);
    EXPECT_DOUBLE_EQ(g->bounds->second.z, 37);
    // The answer is kept: a second visit does not look at the model again.
    mesh->vertexCount = 0;
    EXPECT_TRUE(group_visit_parts(g, Matrix4()));
    EXPECT_DOUBLE_EQ(g->bounds->second.z, 37);

    // A mesh with flag bit 0 gets no bounds.
    model_group* packed = model_group_new("packed.3d");
    packed->model = new ModelInstance;
    mesh->flags = 1;
    mesh->vertexCount = 3;
    packed->model->mesh = mesh;
    EXPECT_FALSE(group_visit_parts(packed, shift));

    for (model_group* x : {g, packed}) {
        x->model->mesh = nullptr;
        delete x->model;
        std::free(x->bounds);
        std::free(x->name);
        delete x;
    }
    mesh->vertices = nullptr;
    delete[] verts;
    delete mesh;
}

}  // namespace
