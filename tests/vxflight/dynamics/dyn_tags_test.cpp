// Model tag queries: counting and collecting over the node tree in game
// axes, the zero-length warning, first-tag points, tyre nodes, the turret
// table and the emitter tags of contrails and jetpacks.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/models/model_instance.h"
#include "engine/models/model_tag.h"
#include "tests/support/testenv.h"
#include "vxflight/dynamics/dyn_tags.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/shell/vxmain.h"

namespace {

void add_tag(ModelInstance* node, int kind, Vector4 start, Vector4 end)
{
    ModelNodeTag t;
    t.kind = kind;
    t.points[0] = start;
    t.points[1] = end;
    node->AddHardpoint(t);
}

ModelInstance* add_child(ModelInstance* parent, const char* name)
{
    ModelInstance* c = new ModelInstance();
    c->name = name;
    parent->AppendChild(c);
    return c;
}

TEST(ModelTags, CountAndCollectOverTheTree)
{
    ModelInstance root;
    ModelInstance* a = add_child(&root, "a");
    ModelInstance* b = add_child(a, "b");
    add_tag(&root, TAGTYPE_MISSILE, Vector4(0, 0, 0), Vector4(0, 0, 2));
    add_tag(b, TAGTYPE_MISSILE, Vector4(1, 2, 3), Vector4(1, 2, 4));
    add_tag(a, TAGTYPE_GUN, Vector4(0, 0, 0), Vector4(0, 0, 1));
    // Children are carried by their own transform: b sits 10 along engine x.
    Matrix4 shift;
    shift.m[12] = 10.0f;
    b->SetLocalMatrix(shift);

    int16_t n = 0;
    model_count_tags(TAGTYPE_MISSILE, &n, &root);
    EXPECT_EQ(n, 2);
    n = 5;
    model_count_tags(TAGTYPE_MISSILE, &n, &root);
    EXPECT_EQ(n, 7);   // added to what was there

    vec3d pairs[4];
    vec3d* cursor = pairs;
    Matrix4 identity;
    model_collect_tags(TAGTYPE_MISSILE, &cursor, &root, identity, nullptr);
    EXPECT_EQ(cursor, pairs + 4);
    // Engine (ex, ey, ez) is game (ez, -ex, ey).
    EXPECT_EQ(pairs[1].x, 2.0);
    EXPECT_EQ(pairs[2].x, 3.0);
    EXPECT_EQ(pairs[2].y, -11.0);
    EXPECT_EQ(pairs[2].z, 2.0);

    // Gun starts move 0.002 toward their end; missile tubes do not.
    vec3d gun[2];
    cursor = gun;
    model_collect_tags(TAGTYPE_GUN, &cursor, &root, identity, nullptr);
    EXPECT_NEAR(gun[0].x, 0.002, 1e-9);
    EXPECT_EQ(pairs[0].x, 0.0);
}

TEST(ModelTags, ZeroLengthTagIsStoredAndLogged)
{
    testenv::TempDir dir("Tags");
    DebugLog = std::fopen((dir / "zkdebug.log").c_str(), "w");
    ASSERT_NE(DebugLog, nullptr);
    ModelInstance root;
    add_tag(&root, TAGTYPE_TURRET, Vector4(1, 1, 1), Vector4(1, 1, 1));
    vec3d pair[2];
    vec3d* cursor = pair;
    model_collect_tags(TAGTYPE_TURRET, &cursor, &root, Matrix4(), nullptr);
    std::fclose(DebugLog);
    DebugLog = nullptr;
    EXPECT_EQ(cursor, pair + 2);
    EXPECT_EQ(pair[0].x, 1.0);   // no direction to move along
    std::string log;
    ASSERT_TRUE(testenv::read_file(dir / "zkdebug.log", log));
    EXPECT_EQ(log, "Zero Length Tag Vector in <unkown object>");
}

TEST(ModelTags, FirstTagPointsOfTheNodeOnly)
{
    ModelInstance root;
    ModelInstance* c = add_child(&root, "c");
    add_tag(c, TAGTYPE_POD, Vector4(0, 0, 0), Vector4(0, 0, 1));
    vec3d s, e;
    EXPECT_FALSE(model_tag_points(&root, &s, &e, TAGTYPE_POD, Matrix4()));
    EXPECT_FALSE(model_tag_points(nullptr, &s, &e, TAGTYPE_POD, Matrix4()));
    add_tag(&root, TAGTYPE_POD, Vector4(0, 0, 5), Vector4(0, 0, 6));
    add_tag(&root, TAGTYPE_POD, Vector4(0, 0, 7), Vector4(0, 0, 8));
    ASSERT_TRUE(model_tag_points(&root, &s, &e, TAGTYPE_POD, Matrix4()));
    EXPECT_EQ(s.x, 5.0);
    EXPECT_EQ(e.x, 6.0);
}

TEST(ModelTags, TyreNodes)
{
    ModelInstance root;
    ModelInstance* axle = add_child(&root, "axle");
    ModelInstance* front = add_child(axle, "front_tire");
    add_child(front, "hub_tire");   // below another tyre: not found
    for (int i = 0; i < 8; ++i)
        add_child(&root, ("tire" + std::to_string(i)).c_str());   // the eighth is a ninth tyre
    dynamic d;
    int count = 0;
    EXPECT_FALSE(model_find_tires(&d, &root, &count));
    EXPECT_EQ(count, 8);
    EXPECT_EQ(d.tyres[0].node, front);
    EXPECT_EQ(d.tyres[0].present, 1);
    EXPECT_EQ(d.tyres[7].node, root.GetChild(7));
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(d.tyres[i].node, root.GetChild(8));
    // A full table finds nothing more.
    EXPECT_FALSE(model_find_tires(&d, &root, &count));
    EXPECT_EQ(count, 8);
}

TEST(ModelTags, TurretTable)
{
    dynamic d;
    d.model = new ModelInstance();
    ModelInstance* turret = add_child(d.model, "turret_top");
    ModelInstance* cradle = add_child(turret, "cradle");
    ModelInstance* gun = add_child(cradle, "gun_left");
    add_tag(gun, TAGTYPE_TURRET, Vector4(0, 0, 0), Vector4(0, 0, 1));
    ModelInstance* rack = add_child(turret, "rack");
    ModelInstance* missile = add_child(rack, "missile_pod");
    add_tag(missile, TAGTYPE_MISSILE, Vector4(0, 0, 0), Vector4(0, 0, 1));
    add_child(turret, "empty");

    EXPECT_EQ(dynamic_turret_state(&d, 1, 0), 1);
    EXPECT_EQ(d.turret_table_built, 1);
    EXPECT_EQ(d.turret_mounts[4].turret_node, turret);
    EXPECT_EQ(d.turret_mounts[4].weapon_node, cradle);
    EXPECT_EQ(d.turret_mounts[4].tag_type, TAGTYPE_TURRET);
    EXPECT_EQ(dynamic_turret_state(&d, 1, 1), 0);
    EXPECT_EQ(dynamic_turret_state(&d, 2, 0), 1);
    EXPECT_EQ(d.turret_mounts[8].weapon_node, rack);
    EXPECT_EQ(dynamic_turret_state(&d, 0, 0), 0);
    EXPECT_EQ(dynamic_turret_state(&d, 1, 4), 0);
    EXPECT_EQ(dynamic_turret_state(&d, 3, 0), 0);
    EXPECT_EQ(dynamic_turret_state(&d, -1, 0), 0);
}

TEST(ModelTags, EmitterTagsAndTheJetpackFilter)
{
    ModelInstance root;
    ModelInstance* pack = add_child(&root, "JetpackLeft");
    ModelInstance* engine = add_child(&root, "engine");
    add_tag(engine, TAGTYPE_EMITTER, Vector4(0, 0, 0), Vector4(0, 0, 1));
    bool made = false;
    dynamic_attach_tag_effects(&root, "jetpack", &made, 0);
    EXPECT_FALSE(made);   // the engine's emitter is not a jetpack's
    add_tag(pack, TAGTYPE_EMITTER, Vector4(0, 0, 0), Vector4(0, 0, 1));
    dynamic_attach_tag_effects(&root, "JETPACK", &made, 0);
    EXPECT_TRUE(made);
    made = false;
    dynamic_attach_tag_effects(&root, "fighter", &made, 1);
    EXPECT_TRUE(made);
    model_remove_tag_effects(&root);
    EXPECT_EQ(engine->GetHardpoint(0)->effect, nullptr);
}

} // namespace
