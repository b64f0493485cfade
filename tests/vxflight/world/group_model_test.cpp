// Model groups made from the demo models: the model instance, the bounding
// radius about the root pivot, one sub-group per child node (sharing the
// node, not owning it), names with a trailing C, names that are no model,
// and the collision test reaching the model's hull.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <strings.h>

#include "engine/graphics/texture_load.h"
#include "engine/math/matrix4.h"
#include "engine/math/vector4.h"
#include "engine/models/model_instance.h"
#include "platform/resource.h"
#include "tests/engine/models/model_compare.h"
#include "tests/support/testenv.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/dynamics/hull.h"
#include "vxflight/world/region.h"

namespace {

class DemoGroups : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_cwd_ = std::filesystem::current_path();
        std::filesystem::current_path(testenv::built_data_folder());
        ResCloseAll();
        ResClearSetup();
        ASSERT_TRUE(ResReadSetupFile("zksetup.ini"));
        saved_archive_ = renderer_primary_archive;
        renderer_primary_archive = ResOpenArchive("RESLIB4.RES");
        ASSERT_GT(renderer_primary_archive, 0);
    }
    void TearDown() override
    {
        for (model_group* g = group_cache_head; g; g = g->older)
            g->flags = static_cast<int16_t>(g->flags & ~GROUP_KEPT);
        while (flush_model_groups()) {
        }
        renderer_primary_archive = saved_archive_;
        ResCloseAll();
        ResClearSetup();
        std::filesystem::current_path(saved_cwd_);
    }
    std::filesystem::path saved_cwd_;
    int saved_archive_ = 0;
};

// The sub-group tree mirrors the node tree: same counts, the nodes
// themselves, radii from the node boxes.
void expect_tree(model_group* g, ModelInstance* node)
{
    ASSERT_EQ(g->model, node);
    ASSERT_EQ(g->sub_count, node->ChildCount());
    ASSERT_NE(g->owned, nullptr);  // inverse pivot
    for (int i = 0; i < node->ChildCount(); ++i) {
        model_group* sub = g->subs[i];
        ASSERT_NE(sub, nullptr);
        EXPECT_TRUE(sub->flags & GROUP_NODE);
        EXPECT_EQ(sub->name, nullptr);
        ModelInstance* child = node->GetChild(i);
        const float r = std::fmax(std::sqrt(child->boundsMin.Dot(child->boundsMin)),
                                  std::sqrt(child->boundsMax.Dot(child->boundsMax)));
        EXPECT_FLOAT_EQ(sub->radius, r);
        expect_tree(sub, child);
    }
}

TEST_F(DemoGroups, AModelGroupCarriesTheModelAndATreeOfItsNodes)
{
    for (const char* file : {"icmk2.3d", "station_hq.3d", "demo_fighter.3d", "freighter.3d"}) {
        SCOPED_TRACE(file);
        model_group* g = group_load(file);
        ASSERT_NE(g, nullptr);
        ASSERT_NE(g->model, nullptr);
        EXPECT_TRUE(g->flags & GROUP_CACHED);
        EXPECT_FALSE(g->flags & GROUP_NODE);
        EXPECT_EQ(group_cache_head, g);
        expect_tree(g, g->model);
        // The radius reaches the farthest box corner from the pivot.
        Matrix4 pivot;
        g->model->GetPivotMatrix(pivot);
        Vector4 t;
        pivot.GetTranslation(t);
        const Vector4 lo = g->model->boundsMin, hi = g->model->boundsMax;
        const float a = std::sqrt((t.x - lo.x) * (t.x - lo.x) + (t.y - lo.y) * (t.y - lo.y) +
                                  (t.z - lo.z) * (t.z - lo.z));
        const float b = std::sqrt((hi.x - t.x) * (hi.x - t.x) + (hi.y - t.y) * (hi.y - t.y) +
                                  (hi.z - t.z) * (hi.z - t.z));
        EXPECT_FLOAT_EQ(g->radius, std::fmax(a, b));
        EXPECT_GT(g->radius, 1.0f);
    }
    // Flushing releases the trees without touching the nodes twice.
    while (flush_model_groups()) {
    }
    EXPECT_EQ(group_cache_head, nullptr);
}

TEST_F(DemoGroups, TrailingCIsDropped)
{
    model_group* g = group_load("ICMK2.3DC");
    ASSERT_NE(g, nullptr);
    EXPECT_STREQ(g->name, "ICMK2.3D");
    EXPECT_NE(g->model, nullptr);
    EXPECT_EQ(group_find_or_load("icmk2.3dC"), g);
    EXPECT_EQ(group_load(nullptr), nullptr);
    // A name that is no model is read as a scene file: the demo scenes are
    // in this archive, and read without a region they give no group.
    EXPECT_EQ(group_load("SIRIUSZ.3DC"), nullptr);
    EXPECT_EQ(group_cache_head->scene_data, nullptr);
}

// The bodies the crew's marines of every kind and the pilot and marine
// careers are drawn with, and the sea cutter (a model whose name begins
// "naval"), are models of the demo data.
TEST_F(DemoGroups, TheBodiesOfEveryMarineKindAndCareerAndTheCutterAreModels)
{
    for (const char* name : {"MARINE_INFANTRY.3D", "MARINE_EFORCE.3D", "MARINE_SFORCE.3D", "MARINE_AFORCE.3D",
                             "MARINE_RFORCE.3D", "MARINE_ECORPS.3D", "MARINE_MCORPS.3D", "PILOT_MALE.3D",
                             "PILOT_FEMALE.3D", "naval_cutter.3d"}) {
        model_group* g = group_find_or_load(name);
        ASSERT_NE(g, nullptr) << name;
        EXPECT_NE(g->model, nullptr) << name;
        EXPECT_GT(g->radius, 0.0f) << name;
    }
}

TEST_F(DemoGroups, ObjectsGetModelsAndTheirHullsAreHit)
{
    model_group* g = group_find_or_load("station_hq.3d");
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->model, nullptr);
    object_header h;
    h.flags = OBJFLAG_HEADER;
    h.group = g;
    ASSERT_NE(dynamic_create_model(&h, 0), nullptr);
    ASSERT_NE(h.model, nullptr);
    EXPECT_EQ(h.model->ChildCount(), g->model->ChildCount());

    // A segment through the model's centre meets its hull; one far beside
    // it does not.
    Vector4 lo = g->model->boundsMin, hi = g->model->boundsMax;
    const Vector4 c((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2);
    const float span = 4.0f * g->radius;
    float best = 1.0f;
    EXPECT_TRUE(mesh_intersect(g, &best, Vector4(c.x, c.y, c.z - span), Vector4(c.x, c.y, c.z + span), false,
                               0.0f));
    EXPECT_LT(best, 1.0f);
    best = 1.0f;
    EXPECT_FALSE(mesh_intersect(g, &best, Vector4(c.x + span, c.y, c.z - span),
                                Vector4(c.x + span, c.y, c.z + span), false, 0.0f));
    // The game-axis bounds come from the model's vertices.
    vec3d a, b;
    EXPECT_TRUE(dynamic_model_bounds(&h, &a, &b));
    EXPECT_LT(a.x, b.x);
    dynamic_free_model(&h);
}


// Matrices and radii of two group trees read from the same file, and no
// state worked out into either.
void expect_same_tree(const model_group* kept, const model_group* fresh)
{
    EXPECT_EQ(kept->flags & ~GROUP_CACHED, fresh->flags & ~GROUP_CACHED);
    EXPECT_EQ(kept->bounds, nullptr);
    EXPECT_EQ(kept->vectors, nullptr);
    EXPECT_FLOAT_EQ(kept->radius, fresh->radius);
    ASSERT_TRUE(kept->owned && fresh->owned);
    const auto* a = static_cast<const Matrix4*>(kept->owned);
    const auto* b = static_cast<const Matrix4*>(fresh->owned);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(a->m[i], b->m[i]);
    ASSERT_EQ(kept->sub_count, fresh->sub_count);
    for (int i = 0; i < kept->sub_count; ++i) expect_same_tree(kept->subs[i], fresh->subs[i]);
}

// True when a node of the tree holds bounds or triangle normals.
bool worked_out(const model_group* g)
{
    if (g->bounds || g->vectors) return true;
    for (int i = 0; i < g->sub_count; ++i)
        if (g->subs[i] && worked_out(g->subs[i])) return true;
    return false;
}

int groups_named(const char* name)
{
    int n = 0;
    for (const model_group* g = group_cache_head; g; g = g->older) n += g->name && strcasecmp(g->name, name) == 0;
    return n;
}

// The end of a world keeps the model groups read from the open archive,
// without what the world worked out into them, and frees every other group;
// a group whose archive was opened again since is read afresh.
TEST_F(DemoGroups, AWorldsEndKeepsTheArchivesModelsAsAFreshReadMakesThem)
{
    model_group* g = group_find_or_load("station_hq.3d");
    ASSERT_TRUE(g && g->model && g->sub_count > 0);
    ModelInstance* model = g->model;
    // What a world works out into the group: bounds, triangle normals, flags.
    object_header h;
    h.flags = OBJFLAG_HEADER;
    h.group = g;
    ASSERT_NE(dynamic_create_model(&h, 0), nullptr);
    vec3d a, b;
    ASSERT_TRUE(dynamic_model_bounds(&h, &a, &b));
    float best = 1.0f;
    mesh_intersect(g, &best, Vector4(0, 0, -4 * g->radius), Vector4(0, 0, 4 * g->radius), false, 0.0f);
    g->flags = static_cast<int16_t>(g->flags | GROUP_KEPT);
    ASSERT_TRUE(worked_out(g));
    dynamic_free_model(&h);
    model_group* other = model_group_new("no_file.3d");  // not read from the archive
    model_group_cache_add(other);

    flush_world_groups();
    EXPECT_EQ(groups_named("no_file.3d"), 0);
    ASSERT_EQ(group_find_or_load("STATION_HQ.3D"), g);
    EXPECT_EQ(g->model, model);
    EXPECT_EQ(g->flags, GROUP_CACHED);
    model_group* fresh = group_load("station_hq.3d");
    ASSERT_NE(fresh, nullptr);
    expect_same_tree(g, fresh);
    // The bounds the next world works out are those of the fresh read.
    object_header k, f;
    k.flags = f.flags = OBJFLAG_HEADER;
    k.group = g;
    f.group = fresh;
    vec3d ka, kb, fa, fb;
    ASSERT_TRUE(dynamic_model_bounds(&k, &ka, &kb) && dynamic_model_bounds(&f, &fa, &fb));
    EXPECT_DOUBLE_EQ(ka.x, fa.x);
    EXPECT_DOUBLE_EQ(kb.z, fb.z);

    // The archive closed and opened again: nothing of it is kept, at the
    // end of a world or when one looks for the model after a world that
    // kept it.
    flush_world_groups();
    ASSERT_EQ(groups_named("station_hq.3d"), 2);
    ResCloseAll();
    renderer_primary_archive = ResOpenArchive("RESLIB4.RES");
    ASSERT_GT(renderer_primary_archive, 0);
    model_group* again = group_find_or_load("station_hq.3d");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->archive_serial, ResArchiveSerial(renderer_primary_archive));
    EXPECT_EQ(groups_named("station_hq.3d"), 2);  // the other kept one is found behind it
    flush_world_groups();
    EXPECT_EQ(groups_named("station_hq.3d"), 1);
    ResCloseAll();
    flush_world_groups();
    EXPECT_EQ(groups_named("station_hq.3d"), 0);
    EXPECT_EQ(group_cache_head, nullptr);
    renderer_primary_archive = ResOpenArchive("RESLIB4.RES");
}

// An instance list is read into a group of its own once the world has none
// of its name: a model group of that name kept from an earlier world (only
// a model file named like the list could give one) is neither what a fresh
// world would find nor, once its archive was opened again, current.
TEST_F(DemoGroups, AnInstanceListIsNotAnsweredByAModelGroupKeptFromAnEarlierWorld)
{
    // A model group under the list's name, read from the open archive.
    auto kept_model_group = [] {
        auto* model = new ModelInstance;
        EXPECT_TRUE(model->LoadModel("station_hq.3d", nullptr, 0));
        model_group* g = model_group_new("BUNKER.3DG");
        g->model = model;
        g->archive = renderer_primary_archive;
        g->archive_serial = ResArchiveSerial(renderer_primary_archive);
        model_group_cache_add(g);
        flush_world_groups();
        EXPECT_TRUE(g->carried);
        return g;
    };
    model_group* list = group_load_instances("bunker.3dg");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->flags & GROUP_FROM_INSTANCES);
    const int16_t objects = list->count;
    flush_world_groups();
    ASSERT_EQ(groups_named("bunker.3dg"), 0) << "a list's group is not kept";

    for (bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "archive opened again" : "archive still open");
        model_group* kept = kept_model_group();
        if (reopened) {
            ResCloseAll();
            renderer_primary_archive = ResOpenArchive("RESLIB4.RES");
            ASSERT_GT(renderer_primary_archive, 0);
        }
        model_group* g = group_load_instances("BUNKER.3DG");
        ASSERT_NE(g, nullptr);
        EXPECT_NE(g, kept);
        EXPECT_TRUE(g->flags & GROUP_FROM_INSTANCES);
        EXPECT_EQ(g->model, nullptr);
        EXPECT_EQ(g->count, objects);
        EXPECT_EQ(groups_named("bunker.3dg"), 1) << "the kept model group is freed";
        EXPECT_EQ(group_load_instances("bunker.3dg"), g);
        flush_world_groups();
    }
    // Found by this world (asked for as a model first), a group of the name
    // is what the list gives, as the cache answers every name.
    model_group* kept = kept_model_group();
    ASSERT_EQ(group_find_or_load("bunker.3dg"), kept);
    EXPECT_EQ(group_load_instances("bunker.3dg"), kept);
}

// The objects of a model group get the model instance a read of its file
// makes: the first is read, the later ones are built from its parse, which
// the group keeps past its world; after the world played with its
// instances, and after the archive was opened again (the parse dropped, the
// file read again), they are still the read's.
TEST_F(DemoGroups, ObjectsGetTheModelAReadOfTheGroupsFileMakes)
{
    for (const char* file : {"icmk2.3d", "station_hq.3d", "jump.3d", "MARINE_SFORCE.3D", "LASER.3D"}) {
        SCOPED_TRACE(file);
        model_group* g = group_find_or_load(file);
        ASSERT_TRUE(g && g->model);
        object_header first, second;
        first.flags = second.flags = OBJFLAG_HEADER;
        first.group = second.group = g;
        ASSERT_NE(dynamic_create_model(&first, 0), nullptr);
        ASSERT_NE(g->instance_parse, nullptr);
        ASSERT_NE(dynamic_create_model(&second, 1), nullptr);
        {
            ModelInstance read(g->name, nullptr, 0);
            model_compare::expect_same_model(*first.model, read);
            model_compare::expect_same_model(*second.model, read);
        }
        // The world animates, moves and breaks up its instances, then ends.
        for (ModelInstance* m : {first.model, second.model}) {
            if (m->mesh && !m->mesh->animations.empty())
                m->SetAnimation(0, 1);
            m->SetPosition(Vector4(5.0f, 0.0f, 0.0f));
            m->UpdateTransforms(0.5f);
            m->SetHighlight(2);
            m->StartBreakup();
        }
        dynamic_free_model(&first);
        flush_world_groups();
        ASSERT_EQ(group_find_or_load(file), g);
        ASSERT_NE(g->instance_parse, nullptr);
        object_header next;
        next.flags = OBJFLAG_HEADER;
        next.group = g;
        ASSERT_NE(dynamic_create_model(&next, 0), nullptr);
        {
            ModelInstance read(g->name, nullptr, 0);
            model_compare::expect_same_model(*next.model, read);
        }
        dynamic_free_model(&next);
        dynamic_free_model(&second);
    }
    // The archive opened again: the parse is not used, the file is read.
    model_group* g = group_find_or_load("icmk2.3d");
    ASSERT_NE(g->instance_parse, nullptr);
    ResCloseAll();
    renderer_primary_archive = ResOpenArchive("RESLIB4.RES");
    ASSERT_GT(renderer_primary_archive, 0);
    object_header h;
    h.flags = OBJFLAG_HEADER;
    h.group = g;
    ASSERT_NE(dynamic_create_model(&h, 0), nullptr);
    EXPECT_EQ(g->instance_parse, nullptr);
    {
        ModelInstance read(g->name, nullptr, 0);
        model_compare::expect_same_model(*h.model, read);
    }
    dynamic_free_model(&h);
}

}  // namespace
