// Every demo model of "RESLIB4.RES" loads, with the hardpoints its class
// lists and the node names the object code looks for.
#include <strings.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/texture_load.h"
#include "demo_archive_fixture.h"
#include "model_compare.h"
#include "model_fixture.h"
#include "platform/resource.h"
#include "tests/support/testenv.h"

namespace {

class DemoModels : public DemoModelArchive {};

void count_tags(const ModelInstance& n, std::map<int, int>& counts)
{
    for (const ModelNodeTag* t = n.hardpoints; t; t = t->next)
        ++counts[t->kind];
    for (int i = 0; i < n.childCount; ++i)
        count_tags(*n.children[i], counts);
}

TEST_F(DemoModels, EveryModelLoadsWithItsTags)
{
    struct Case {
        const char* file;
        int guns, turrets, missiles, bays, pods;
    } cases[] = {
        {"icmk2.3d", 2, 2, 4, 4, 2},        {"demo_fighter.3d", 2, 0, 1, 0, 0},
        {"raider_fighter.3d", 2, 0, 1, 0, 0}, {"demo_shuttle.3d", 1, 0, 0, 0, 0},
        {"demo_atv.3d", 0, 0, 0, 0, 0},      {"freighter.3d", 0, 0, 0, 0, 2},
        {"station_hq.3d", 0, 2, 0, 3, 0},    {"station_trade.3d", 0, 0, 0, 0, 0},
        {"raider_base.3d", 0, 2, 0, 3, 0},   {"LASER.3D", 0, 0, 0, 0, 0},
        {"TURRET_LASER.3D", 0, 0, 0, 0, 0},  {"STS_ANALOG.3D", 0, 0, 0, 0, 0},
        {"STS_VAGRANT.3D", 0, 0, 0, 0, 0},   {"STS_STARFLASH.3D", 0, 0, 0, 0, 0},
        {"STS_QUESTOR.3D", 0, 0, 0, 0, 0},   {"MINE_CRAB.3D", 0, 0, 0, 0, 0},
        {"MINE_LEECH.3D", 0, 0, 0, 0, 0},    {"PROBE.3D", 0, 0, 0, 0, 0},
        {"MDRONE.3D", 1, 0, 0, 0, 0},        {"CARGO1.3D", 0, 0, 0, 0, 0},
        {"CARGO2.3D", 0, 0, 0, 0, 0},        {"EJECTPOD.3D", 0, 0, 0, 0, 0},
        {"SPENT.3D", 0, 0, 0, 0, 0},         {"jump.3d", 0, 0, 0, 0, 0},
        {"wormhole.3d", 0, 0, 0, 0, 0},      {"sitemark.3d", 0, 0, 0, 0, 0},
        {"MARINE_SFORCE.3D", 1, 0, 0, 0, 0}, {"officer_mcmdr.3d", 1, 0, 0, 0, 0},
        {"officer_fcmdr.3d", 1, 0, 0, 0, 0}, {"jetpack.3d", 0, 0, 0, 0, 0},
        {"FRAG0.3D", 0, 0, 0, 0, 0},         {"FRAG6.3D", 0, 0, 0, 0, 0},
        {"ASTEROID1.3D", 0, 0, 0, 0, 0},     {"ASTEROID24.3D", 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ModelInstance m(c.file, nullptr, 0);
        ASSERT_NE(m.mesh, nullptr);
        EXPECT_GT(m.CountFaces(), 0);
        std::map<int, int> tags;
        count_tags(m, tags);
        EXPECT_EQ(tags[TAG_COCKPIT], 1);
        EXPECT_EQ(tags[TAG_GUN], c.guns);
        EXPECT_EQ(tags[TAG_TURRET], c.turrets);
        EXPECT_EQ(tags[TAG_MISSILE], c.missiles);
        EXPECT_EQ(tags[TAG_SHIP], c.bays);
        EXPECT_EQ(tags[TAG_POD], c.pods);
        EXPECT_GT(m.boundsSize, 0.0f);
    }
}

TEST_F(DemoModels, NodeNamesTheObjectCodeLooksFor)
{
    ModelInstance person("officer_mcmdr.3d", nullptr, 0);
    EXPECT_EQ(person.skinned, 1);
    EXPECT_NE(person.FindNode("~rweapon"), nullptr);
    EXPECT_NE(person.FindNode("~pov"), nullptr);
    EXPECT_NE(person.FindNode("body_head"), nullptr);
    EXPECT_NE(person.FindNode("jetpack_mount"), nullptr);
    EXPECT_EQ(person.mesh->boneCount, 2);

    ModelInstance rover("demo_atv.3d", nullptr, 0);
    int tires = 0;
    for (int i = 0; i < rover.childCount; ++i)
        tires += std::string(rover.children[i]->GetMeshName()).find("tire") != std::string::npos;
    EXPECT_EQ(tires, 4);

    // Turret nodes hold a gun node with the turret's tag.
    ModelInstance ship("icmk2.3d", nullptr, 0);
    ModelInstance* turret = ship.FindNode("turret_top");
    ASSERT_NE(turret, nullptr);
    ASSERT_EQ(turret->childCount, 1);
    ModelInstance* gun = turret->children[0];
    EXPECT_NE(std::string(gun->GetMeshName()).find("gun"), std::string::npos);
    ASSERT_EQ(gun->TagCount(), 1);
    EXPECT_EQ(gun->GetHardpoint(0)->kind, TAG_TURRET);
    EXPECT_STREQ(gun->GetHardpoint(0)->text, "TURRET_LASER");
    ModelInstance* hidden = ship.FindNode("shield_volume");
    ASSERT_NE(hidden, nullptr);
    EXPECT_TRUE(hidden->mesh->flags & MESH_HIDDEN);

    ModelInstance laser("LASER.3D", nullptr, 0);
    bool frame = false;
    for (const ModelNodeTag* t = laser.hardpoints; t; t = t->next)
        frame |= t->kind == TAG_SINGLEFRAME && std::string(t->animName) == "LASER1";
    EXPECT_TRUE(frame);

    ModelInstance gate("jump.3d", nullptr, 0);
    EXPECT_EQ(gate.name, "jump");
    ModelInstance hole("wormhole.3d", nullptr, 0);
    EXPECT_EQ(hole.anomalyKind, 3);
    EXPECT_TRUE(hole.mesh->flags & MESH_NO_GEOMETRY);
}

// What a world does with an object's model instance: it animates, moves,
// turns, lights up, fades, is retextured, fires its hardpoints and breaks up.
void play_with(ModelInstance& m)
{
    if (m.mesh && !m.mesh->animations.empty())
        m.SetAnimation(0, 1);
    m.SetPosition(Vector4(1.0f, 2.0f, 3.0f));
    m.SetRotation(Vector4(10.0f, 20.0f, 30.0f));
    m.UpdateTransforms(0.25f);
    m.UpdateInverseWorld();
    m.SetHighlight(1);
    m.SetOpacity(0.5f, true);
    m.SetTextureOverride(3);
    for (ModelNodeTag* t = m.hardpoints; t; t = t->next)
        t->fired = 1;
    m.SetBreakupForce(2.0f);
    m.StartBreakup();
}

// The boxes of the tree's meshes moved on x, as a mesh's frames move its box
// while it is animated (a read takes each node's box from its mesh); the
// old boxes go to `saved`, which puts them back when `saved` is given.
void move_mesh_boxes(ModelInstance& m, std::vector<float>& saved, bool back, size_t& at)
{
    if (m.mesh) {
        if (back) {
            m.mesh->boundsMin[0] = saved[at++];
            m.mesh->boundsMax[0] = saved[at++];
        } else {
            saved.push_back(m.mesh->boundsMin[0]);
            saved.push_back(m.mesh->boundsMax[0]);
            m.mesh->boundsMin[0] -= 0.75f;
            m.mesh->boundsMax[0] += 0.5f;
        }
    }
    for (int i = 0; i < m.childCount; ++i)
        if (m.children[i])
            move_mesh_boxes(*m.children[i], saved, back, at);
}

// A model built from the parse of an earlier read of its file is what a
// read of the file makes, node by node, for every model of the demo
// archive: at once, after the first instance was played with, and after
// the shared meshes' boxes moved.
TEST_F(DemoModels, AModelBuiltFromAnEarlierReadIsTheReadOfItsFile)
{
    std::vector<std::string> files;
    for (const char* key = ResFindFirst(renderer_primary_archive, "*"); key; key = ResFindNext(renderer_primary_archive)) {
        const std::string name = key;
        if (name.size() > 3 && strcasecmp(name.c_str() + name.size() - 3, ".3d") == 0)
            files.push_back(name);
    }
    int compared = 0;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        // The meshes held, as the model group of the file holds them.
        ModelInstance held(file.c_str(), nullptr, 0);
        if (!held.mesh)
            continue; // an animation file, not a model
        std::unique_ptr<ModelInstance> first(new ModelInstance(file.c_str(), nullptr, 1));
        ASSERT_EQ(first->wholeSharedRead, 1);
        std::unique_ptr<ModelInstance> parse(ModelInstance::ParseOf(*first));
        ASSERT_NE(parse, nullptr);
        std::vector<float> boxes;
        size_t at = 0;
        for (int step = 0; step < 3; ++step) {
            SCOPED_TRACE(step == 0 ? "at once" : step == 1 ? "after play" : "after the boxes moved");
            if (step == 1)
                play_with(*first);
            if (step == 2)
                move_mesh_boxes(held, boxes, false, at);
            std::unique_ptr<ModelInstance> built(ModelInstance::Reread(*parse, file.c_str()));
            ASSERT_NE(built, nullptr);
            ModelInstance read(file.c_str(), nullptr, 0);
            model_compare::expect_same_model(*built, read);
            if (HasFailure())
                break; // one model's differences are enough to read
        }
        if (!boxes.empty())
            move_mesh_boxes(held, boxes, true, at);
        if (HasFailure())
            return;
        ++compared;
    }
    EXPECT_GE(compared, 34); // the models of EveryModelLoadsWithItsTags at least
}

TEST_F(DemoModels, AMissingModelLeavesTheNodeEmpty)
{
    ModelInstance m;
    EXPECT_EQ(m.LoadModel("NOSUCHMODEL.3D", nullptr, 0), 0);
    EXPECT_EQ(m.mesh, nullptr);
}

} // namespace
