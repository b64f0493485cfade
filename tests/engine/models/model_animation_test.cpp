// Model animations: lists, animation files and containers read into the
// meshes (and refused cleanly when damaged), the frame tables, the node's
// animation state, keyframe morphing and the skeleton pose.
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/models/anim_writer.h"
#include "engine/models/model_animation.h"
#include "model_fixture.h"

using model_test::read_model;

namespace {

// Animation files by name, as the archive would give them.
struct Files {
    std::map<std::string, std::string> bytes;
    AnimationSource source()
    {
        return [this](const std::string& name, std::string& out) {
            auto it = bytes.find(name);
            if (it == bytes.end())
                return false;
            out = it->second;
            return true;
        };
    }
};

const char* const kWalker = R"(node body { material { colour 1 1 1 } box 0 0 0 1 1 1 0
    node arm { at 1 0 0 material { colour 1 1 1 } box 0 0 0 1 1 1 0 }
    node leg { at 0 -1 0 material { colour 1 1 1 } box 0 0 0 1 1 1 0 } })";

// An animation of `frames` frames for the walker's three nodes; the arm's
// frame f is translated by (0, f, 0).
std::string walker_anim(int frames, int speed = 10)
{
    AnimSpec a;
    a.speed = speed;
    for (int n = 0; n < 3; ++n) {
        AnimNodeSpec node;
        for (int f = 0; f < frames; ++f) {
            AnimFrameSpec fr;
            if (n == 1) {
                fr.matrix[9] = 1;
                fr.matrix[10] = float(f);
                fr.matrix[0] = 2; // rows are normalised when read
            }
            node.frames.push_back(fr);
        }
        a.nodes.push_back(node);
    }
    return anim_write(a);
}

struct Walker {
    model_test::Loaded l;
    Files files;
    int loaded = 0;
    explicit Walker(const std::string& list, const char* name = "Walker.3D")
    {
        l = read_model(model_write(model_test::parse(kWalker)), name);
        files.bytes["Walker.ini"] = list;
        files.bytes["walk.3D"] = walker_anim(5);
        files.bytes["run.3D"] = walker_anim(7, 20);
    }
    int load() { return loaded = model_load_animations(l.model.get(), "Walker.3D", files.source()); }
    ModelInstance& m() { return *l.model; }
};

TEST(ModelAnimation, FileListFramesAreNumberedAcrossAnimations)
{
    Walker w("; a comment first\n12\r\nwalk Walk\r\nrun Run\r\n");
    // A comment before the total: the second pass skips only the first word.
    Walker plain("12\nwalk Walk\nrun Run\n");
    EXPECT_EQ(plain.load(), 2);
    ModelInstance& m = plain.m();
    const Mesh& root = *m.mesh;
    ASSERT_EQ(root.animations.size(), 2u);
    EXPECT_EQ(root.animations[0].firstFrame, 0);
    EXPECT_EQ(root.animations[0].endFrame, 5);
    EXPECT_EQ(root.animations[1].firstFrame, 5);
    EXPECT_EQ(root.animations[1].endFrame, 12);
    EXPECT_EQ(root.animations[1].speed, 20);
    EXPECT_EQ(root.animationCount, 2);
    EXPECT_EQ(m.GetAnimationLength(1), 7);
    EXPECT_EQ(m.GetAnimationLength(2), 0);
    EXPECT_STREQ(m.GetAnimationName(0), "Walk");
    EXPECT_EQ(m.GetAnimationName(2), nullptr);
    EXPECT_EQ(m.FindAnimation("RUN"), 1);
    EXPECT_EQ(m.FindAnimation("swim"), -1);
    // Children take the speed and frame range; only the root keeps names.
    const Mesh& arm = *m.children[0]->mesh;
    EXPECT_EQ(arm.animations[1].speed, 20);
    EXPECT_EQ(arm.animations[1].firstFrame, 5);
    EXPECT_EQ(arm.animations[1].name, "");
    // Frame matrices: rows normalised, translations kept.
    EXPECT_FLOAT_EQ(arm.frameMatrices[5 + 3].m[0], 1.0f);
    EXPECT_FLOAT_EQ(arm.frameMatrices[5 + 3].m[13], 3.0f);
    EXPECT_EQ(m.animationCursor, 2);
}

TEST(ModelAnimation, ContainerListsCountFromTheFilesAndReadTheContainer)
{
    Walker w(";split\n[pack]\nwalk Walk\nswim Swim\nrun Run\n");
    w.files.bytes["pack.3DM"] = anim_container({walker_anim(5), walker_anim(7, 20)});
    // swim.3D is missing: not counted, and its words are not read either,
    // as the container holds only the two blocks counted.
    EXPECT_EQ(w.load(), 2);
    const Mesh& root = *w.m().mesh;
    ASSERT_EQ(root.animations.size(), 2u);
    EXPECT_EQ(root.frameCapacity, 12);
    EXPECT_EQ(root.animations[0].name, "Walk");
    EXPECT_EQ(root.animations[1].endFrame, 12);

    // "[]" names the container ".3DM": there is none, so nothing is read.
    Walker bare("[]\nwalk Walk\n");
    EXPECT_EQ(bare.load(), 0);
}

TEST(ModelAnimation, AFileGivenWithoutBytesIsEmptyNotTheOneReadBeforeIt)
{
    // The source says "ghost.3D" is there and writes nothing: the readers
    // see an empty file, whatever file of the list they read before it.
    // Refused in a file list; not counted in a container's list, whose
    // blocks take the list's names in order.
    const struct {
        const char* list;
        const char* second;
    } cases[] = {{"12\nwalk Walk\nghost Ghost\nrun Run\n", "Run"}, {"[pack]\nwalk Walk\nghost Ghost\nrun Run\n", "Ghost"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        Walker w(c.list);
        w.files.bytes["pack.3DM"] = anim_container({walker_anim(5), walker_anim(7, 20)});
        const AnimationSource files = w.files.source();
        const AnimationSource source = [&](const std::string& name, std::string& out) {
            return name == "ghost.3D" || files(name, out);
        };
        EXPECT_EQ(model_load_animations(w.l.model.get(), "Walker.3D", source), 2);
        const Mesh& root = *w.m().mesh;
        EXPECT_EQ(root.animationCount, 2);
        EXPECT_EQ(root.animations[1].name, c.second);
        EXPECT_EQ(root.animations[1].endFrame, 12);
        model_count_animations(w.l.model.get(), "Walker.3D", source);
        EXPECT_EQ(w.m().animationFrameTotal, 12);
    }
}

TEST(ModelAnimation, DamagedListsFilesAndContainersAreRefusedCleanly)
{
    std::string good = walker_anim(5);
    std::string badTag = good;
    badTag[0] = 'a';
    std::string hugeN = good;
    hugeN[4] = hugeN[5] = hugeN[6] = hugeN[7] = char(0xFF);
    std::string cut = good.substr(0, good.size() / 2);
    // The last node's frames short by one byte (the closing tag is 4 bytes).
    std::string shortByOne = good.substr(0, good.size() - 5);
    std::string tooMany = walker_anim(9);
    struct Case {
        const char* what;
        std::string list;
        std::string walk;
        std::string container; // empty: none
        int loaded;
    } cases[] = {
        {"wrong tag", "5\nwalk Walk\n", badTag, "", 0},
        {"frame count word of 2^32 - 1", "5\nwalk Walk\n", hugeN, "", 0},
        {"file cut inside its frames", "5\nwalk Walk\n", cut, "", 0},
        {"last frame one byte short", "5\nwalk Walk\n", shortByOne, "", 0},
        {"more frames than the list's total", "5\nwalk Walk\n", tooMany, "", 0},
        {"absurd frame total", "99999999999\nwalk Walk\n", good, "", 0},
        {"negative frame total", "-5\nwalk Walk\n", good, "", 0},
        {"empty list", "", good, "", 0},
        {"four-byte file", "5\nwalk Walk\n", "ANIM", "", 0},
        {"block size past the container", "[c]\nwalk Walk\n", good, std::string("\xFF\xFF\xFF\x7F", 4) + good, 0},
        {"container cut in its size word", "[c]\nwalk Walk\n", good, std::string("\x10\x00", 2), 0},
        {"block shorter than its frames", "[c]\nwalk Walk\n", good, anim_container({cut}), 0},
        {"block with a wrong tag", "[c]\nwalk Walk\n", good, anim_container({badTag}), 0},
        {"a line far beyond 1,023 characters", "5\n" + std::string(5000, 'w') + " Walk\nwalk Walk\n", good, "", 1},
        {"one word on the last line", "5\nwalk", good, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Walker w(c.list);
        w.files.bytes["walk.3D"] = c.walk;
        if (!c.container.empty())
            w.files.bytes["c.3DM"] = c.container;
        EXPECT_EQ(w.load(), c.loaded);
        // Whatever was refused, the state operations stay inside the tables.
        ModelInstance& m = w.m();
        m.SetAnimation(0, 1);
        m.UpdateTransforms(0.5f);
        m.SetAnimationByName("Walk", 0);
        m.UpdateTransforms(100.0f);
        m.SetAnimationFrame(3);
        m.GetAnimationProgress();
        m.GetAnimationTime(true);
    }
}

// What a load and a count leave in a model's tree: every node's counts and
// cursor, every mesh's records and frame tables.
std::string animation_state(const ModelInstance& n)
{
    std::string out = std::to_string(n.animationCount) + " " + std::to_string(n.animationFrameTotal) + " " +
                      std::to_string(n.animationCursor) + "\n";
    if (const Mesh* m = n.mesh) {
        out += std::to_string(m->animationCount) + " " + std::to_string(m->frameCapacity) + " " +
               std::to_string(m->frameMatrices.size()) + "\n";
        for (const AnimationRecord& r : m->animations)
            out += r.name + " " + std::to_string(r.speed) + " " + std::to_string(r.firstFrame) + "-" +
                   std::to_string(r.endFrame) + "\n";
        for (const Matrix4& f : m->frameMatrices)
            out.append(reinterpret_cast<const char*>(f.m), sizeof f.m);
    }
    for (int i = 0; i < n.childCount; ++i)
        if (n.children[i])
            out += animation_state(*n.children[i]);
    return out;
}

TEST(ModelAnimation, OneFirstPassServesTheLoadAndCountOfEveryModel)
{
    // A list scanned once, its summary given to the load and the count of
    // two models, leaves each as the load and count that read and scan the
    // list themselves do, for lists whole and damaged.
    std::string cut = walker_anim(5);
    cut.resize(cut.size() / 2);
    const struct {
        const char* what;
        std::string list;
        std::string container; // pack.3DM, empty: none
    } cases[] = {
        {"file list", "12\nwalk Walk\nrun Run\n", ""},
        {"comment first, line ends of two bytes", "; c\n12\r\nwalk Walk\r\nrun Run\r\n", ""},
        {"a missing file", "20\nwalk Walk\nswim Swim\nrun Run\n", ""},
        {"total short of the files", "6\nwalk Walk\nrun Run\n", ""},
        {"negative total", "-3\nwalk Walk\n", ""},
        {"absurd total", "99999999999\nwalk Walk\n", ""},
        {"empty list", "", ""},
        {"container", "[pack]\nwalk Walk\nswim Swim\nrun Run\n", anim_container({walker_anim(5), walker_anim(7, 20)})},
        {"damaged container block", "[pack]\nwalk Walk\nrun Run\n", anim_container({walker_anim(5), cut})},
        {"container named and missing", "[none]\nwalk Walk\n", ""},
        {"no list", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Walker own(c.list, "WalkerOwn.3D"), first(c.list, "WalkerFirst.3D"), second(c.list, "WalkerSecond.3D");
        for (Walker* w : {&own, &first, &second}) {
            if (!c.container.empty())
                w->files.bytes["pack.3DM"] = c.container;
            if (std::strcmp(c.what, "no list") == 0)
                w->files.bytes.erase("Walker.ini");
        }
        const int loaded = own.load();
        model_count_animations(own.l.model.get(), "Walker.3D", own.files.source());
        const std::string expected = animation_state(own.m());

        const bool listed = first.files.bytes.count("Walker.ini") != 0;
        const AnimationListSummary sum = model_scan_animation_list(c.list, first.files.source());
        for (Walker* w : {&first, &second}) {
            if (listed) {
                EXPECT_EQ(model_load_animation_list(w->l.model.get(), "Walker.3D", c.list, sum, w->files.source()),
                          loaded);
            }
            model_count_animation_list(w->l.model.get(), listed ? &sum : nullptr);
            EXPECT_EQ(animation_state(w->m()), expected);
        }
    }
}

TEST(ModelAnimation, MissingListDropsTheKeyframedFlag)
{
    ModelSpec spec = model_test::parse(kWalker);
    spec.root.flags |= MESH_KEYFRAMED;
    auto l = read_model(model_write(spec), "nolist.3D"); // the archive holds no list
    EXPECT_FALSE(l.model->mesh->flags & MESH_KEYFRAMED);
    EXPECT_EQ(l.model->GetAnimationLength(0), 0);
    l.model->SetAnimation(0, 1);
    EXPECT_EQ(l.model->animation, -1);
}

class AnimationState : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(w.load(), 2); }
    Walker w{"17\nwalk Walk\nrun Run\n"};
};

TEST_F(AnimationState, StartingPlaysAtReducedRateUntilABlendedSwitch)
{
    ModelInstance& m = w.m();
    m.SetAnimation(0, 1);
    EXPECT_EQ(m.animation, 0);
    EXPECT_FLOAT_EQ(m.animationRate, 0.6f);
    EXPECT_EQ(m.children[0]->animation, 0);
    m.UpdateTransforms(0.1f); // speed 10 x 0.1 x 0.6 = 0.6 of a frame
    EXPECT_EQ(m.frame, 0);
    EXPECT_NEAR(m.frameBlend, 0.6f, 1e-6f);
    EXPECT_EQ(m.nextFrame, 1);
    m.UpdateTransforms(0.1f);
    EXPECT_EQ(m.frame, 1);
    EXPECT_NEAR(m.frameBlend, 0.2f, 1e-5f);
    // The arm's world matrix follows its frame matrices, blended.
    EXPECT_NEAR(m.children[0]->worldMatrix.m[13], 1.2f, 1e-5f);

    m.SetAnimation(1, 1);
    EXPECT_EQ(m.switchPending, 1);
    m.UpdateTransforms(0.0f);
    EXPECT_EQ(m.nextFrame, 5); // the next animation's first frame
    EXPECT_EQ(m.switching, 1);
    m.UpdateTransforms(0.2f);
    EXPECT_EQ(m.animation, 1);
    EXPECT_GE(m.frame, 5);
    EXPECT_FLOAT_EQ(m.animationRate, 1.0f);
    EXPECT_EQ(m.switchPending, 0);
}

TEST_F(AnimationState, HeldAnimationsStopOnTheirLastFrameAndLoopsWrap)
{
    ModelInstance& m = w.m();
    m.SetAnimation(0, 0);
    m.UpdateTransforms(1000.0f);
    EXPECT_EQ(m.frame, 4);
    EXPECT_FLOAT_EQ(m.frameBlend, 1.0f);
    EXPECT_EQ(m.nextFrame, 4);

    m.SetAnimation(-1, 0); // stops at once
    EXPECT_EQ(m.animation, -1);
    m.UpdateTransforms(0.1f);
    EXPECT_EQ(m.frame, 0);
    m.SetAnimation(1, 1);
    m.animationRate = 1.0f;
    // Started from none with the frame of the last animation (0): the
    // animation starts on its own first frame, not on another's.
    m.UpdateTransforms(0.25f); // 20 frames a second: five frames on
    EXPECT_EQ(m.frame, 9);
    EXPECT_FLOAT_EQ(m.frameBlend, 1.0f);
    m.UpdateTransforms(0.1f);
    EXPECT_EQ(m.frame, 11);
    m.UpdateTransforms(0.05f); // past the last frame: back to the first
    EXPECT_EQ(m.frame, 5);
    m.UpdateTransforms(3600.0f * 24); // a day: whole turns, no endless loop
    EXPECT_GE(m.frame, 5);
    EXPECT_LE(m.frame, 11);
}

TEST_F(AnimationState, ProgressTimeFramesAndRedirectedSwitches)
{
    ModelInstance& m = w.m();
    m.SetAnimation(1, 1);
    m.SetAnimationFrame(0);
    EXPECT_NEAR(m.GetAnimationProgress(), 1.0f / 8.0f, 1e-6f);
    m.SetAnimationFrame(6);
    EXPECT_EQ(m.frame, 11);
    EXPECT_EQ(m.nextFrame, 5);
    EXPECT_EQ(m.GetAnimationTime(true), 6);
    EXPECT_EQ(m.GetAnimationTime(false), 11);
    m.SetAnimationFrame(7); // past the end: nothing
    EXPECT_EQ(m.frame, 11);

    m.SetAnimationFrame(2);
    m.SetAnimation(0, 1);
    EXPECT_EQ(m.switchPending, 1);
    m.SetAnimation(1, 1); // the current one again: the pending switch now restarts it
    EXPECT_EQ(m.nextAnimation, 1);
    m.UpdateTransforms(0.0f);
    EXPECT_EQ(m.nextFrame, 5);
    m.UpdateTransforms(0.1f); // blend 1.2: the switch lands on frame 5 and steps once
    EXPECT_EQ(m.animation, 1);
    EXPECT_EQ(m.frame, 6);
    // Indices outside the animations are refused everywhere.
    m.SetAnimation(2, 1);
    m.SetAnimation(-2, 1);
    EXPECT_EQ(m.animation, 1);
}

// A keyframed node "blob" of one box whose corners move along x by the frame
// number, with per-frame bounds; packing and normal form by the arguments.
struct Blob {
    model_test::Loaded l;
    Files files;
    Blob(uint32_t meshFlags, uint32_t dataFormat, const char* name = "blob")
    {
        ModelSpec spec;
        spec.root.name = "holder";
        NodeSpec n;
        n.name = name;
        n.flags = meshFlags | MESH_KEYFRAMED;
        n.materials.emplace_back();
        const float c[3] = {0, 0, 0}, s[3] = {2, 2, 2};
        model_add_box(n, c, s, 0);
        spec.root.children.push_back(n);
        l = read_model(model_write(spec), "blob.3D");
        AnimSpec a;
        AnimNodeSpec root, blob;
        blob.format = dataFormat;
        blob.vertexData = name[0] != '~';
        for (int f = 0; f < 3; ++f) {
            root.frames.emplace_back();
            AnimFrameSpec fr;
            const float fx = float(f) * 4.0f;
            fr.boundsMin[0] = -1 + fx;
            fr.boundsMin[1] = fr.boundsMin[2] = -1;
            fr.boundsMax[0] = 1 + fx;
            fr.boundsMax[1] = fr.boundsMax[2] = 1;
            for (size_t v = 0; v + 2 < n.positions.size(); v += 3) {
                fr.positions.insert(fr.positions.end(), {n.positions[v] + fx, n.positions[v + 1], n.positions[v + 2]});
                const float nx = f == 0 ? 1.0f : 0.0f, ny = f == 0 ? 0.0f : 1.0f;
                fr.normals.insert(fr.normals.end(), {nx, ny, 0.0f});
            }
            blob.frames.push_back(fr);
        }
        a.nodes = {root, blob};
        files.bytes["blob.ini"] = "3\nb Bob\n";
        files.bytes["b.3D"] = anim_write(a);
        EXPECT_EQ(model_load_animations(l.model.get(), "blob.3D", files.source()), 1);
    }
    Mesh& mesh() { return *l.model->children[0]->mesh; }
};

TEST(KeyframedMesh, FramesMorphTheVerticesAndBounds)
{
    struct Case {
        uint32_t mesh, data;
        float tolerance;
    } cases[] = {
        {0, 0, 1e-6f},
        {MESH_PACKED_POSITIONS, 0, 4.0f / 1023},      // packed mesh, float frames: encoded
        {0, 1, 6.0f / 1023},                           // float mesh, packed frames: decoded
        {MESH_PACKED_POSITIONS, 1, 4.0f / 1023},
        {MESH_INDEXED_NORMALS, 0, 1e-6f},              // float normals become table indices
        {0, 2, 1e-6f},                                 // indexed frames become vectors
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mesh << "/" << c.data);
        Blob b(c.mesh, c.data);
        Mesh& m = b.mesh();
        ASSERT_EQ(m.frameCapacity, 3);
        float p0[3], src[3];
        const int v = 0;
        const int s = m.vertexSource[v];
        m.SetFrame(1, 1, 0.3f);
        m.GetPosition(s, src);
        // Frame 1 is the rest shape moved 4 along x.
        const float restX = m.vertices[v].position[0] - 4.0f;
        m.SetFrame(0, 0, 0.7f);
        std::memcpy(p0, m.vertices[v].position, sizeof p0);
        EXPECT_NEAR(p0[0], restX, 2 * c.tolerance + 1e-5f);
        m.SetFrame(0, 2, 1.0f);
        EXPECT_NEAR(m.vertices[v].position[0], p0[0] + 8.0f, 2 * c.tolerance + 1e-5f);
        m.SetFrame(0, 1, 0.5f);
        EXPECT_NEAR(m.vertices[v].position[0], p0[0] + 2.0f, 2 * c.tolerance + 1e-5f);
        EXPECT_NEAR(m.boundsMin[0], 1.0f, 1e-6f);
        EXPECT_NEAR(m.boundsMax[0], 3.0f, 1e-6f);
        // Halfway between two different normals the normal is shorter than 1.
        const float* n = m.vertices[v].normal;
        EXPECT_LT(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 0.99f);
    }
}

TEST(KeyframedMesh, TildeMeshesStoreNodeMatricesOnly)
{
    Blob b(0, 0, "~blob");
    Mesh& m = b.mesh();
    EXPECT_EQ(m.animationCount, 1);
    EXPECT_TRUE(m.framePositions.empty());
    const float before = m.vertices[0].position[0];
    m.SetFrame(0, 2, 0.5f);
    EXPECT_EQ(m.vertices[0].position[0], before);
}

TEST(NormalTable, NearestEntries)
{
    EXPECT_EQ(normal_table_nearest(0, -1, 0), 0);
    EXPECT_EQ(normal_table_nearest(0, 1, 0), 11);
    EXPECT_EQ(normal_table_nearest(NAN, 0, 0), 0);
    // The first of the smallest distances wins: the origin is (nearly)
    // equally far from every entry, the others lie inside, on and outside
    // the sphere.
    const float* t = model_normal_table();
    for (const std::array<float, 3> p : {std::array<float, 3>{0, 0, 0}, {0.01f, 0, -0.02f}, {0.3f, -0.2f, 0.9f},
                                         {2, 2, 0}, {-40, 3, 7}}) {
        SCOPED_TRACE(testing::Message() << p[0] << " " << p[1] << " " << p[2]);
        const int o = normal_table_nearest(p[0], p[1], p[2]);
        auto d = [&](int i) {
            const float dx = p[0] - t[3 * i], dy = p[1] - t[3 * i + 1], dz = p[2] - t[3 * i + 2];
            return dx * dx + dy * dy + dz * dz;
        };
        for (int i = 0; i < MODEL_NORMAL_COUNT; ++i) {
            EXPECT_GE(d(i), d(o));
            if (i < o) {
                EXPECT_GT(d(i), d(o));
            }
        }
    }
}

TEST(NormalTable, TheNearestEntryIsTheOneOfAFullSearch)
{
    const float* t = model_normal_table();
    std::vector<std::array<float, 3>> points = {{0, 0, 0}, {0, 2, 0}, {5, -3, 1}, {1e3f, 0, 0}, {0, 1e4f, 0},
                                                {0, INFINITY, 0}, {INFINITY, 0, 0}, {0, 0, NAN}};
    // Every entry, the points halfway between neighbouring entries (ties),
    // and scattered points inside and outside the sphere.
    for (int i = 0; i < MODEL_NORMAL_COUNT; ++i) {
        points.push_back({t[3 * i], t[3 * i + 1], t[3 * i + 2]});
        if (i > 0)
            points.push_back({(t[3 * i] + t[3 * i - 3]) / 2, (t[3 * i + 1] + t[3 * i - 2]) / 2,
                              (t[3 * i + 2] + t[3 * i - 1]) / 2});
    }
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1 << 24) * 4.0f - 2.0f;
    };
    for (int n = 0; n < 3000; ++n)
        points.push_back({next(), next(), next()});
    // Damaged normals: any bits (huge, tiny, infinite, not numbers), and
    // points far out along each axis, between two axes and on the diagonals.
    const auto bits = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        const uint32_t w = seed ^ (seed >> 13) * 2654435761u;
        float f;
        std::memcpy(&f, &w, sizeof f);
        return f;
    };
    for (int n = 0; n < 3000; ++n)
        points.push_back({bits(), bits(), bits()});
    for (float r : {1.5f, 3.0f, 40.0f, 999.0f, 1001.0f, 1e5f, 3e38f})
        for (float s : {1.0f, -1.0f}) {
            points.push_back({s * r, 0.25f, -0.5f});
            points.push_back({0.1f, s * r, 0.3f});
            points.push_back({-0.2f, 0.7f, s * r});
            points.push_back({s * r, r, 0});
            points.push_back({0, s * r, -r});
            points.push_back({s * r, -r, s * r});
        }
    for (float tiny : {1e-30f, -1e-20f, 1e-7f, -0.0f, 1e-3f})
        points.push_back({tiny, -tiny, tiny});
    for (float odd : {NAN, INFINITY, -INFINITY})
        for (int a = 0; a < 3; ++a) {
            std::array<float, 3> q = {0.3f, -0.4f, 5.0f};
            q[size_t(a)] = odd;
            points.push_back(q);
        }
    for (const auto& p : points)
        EXPECT_EQ(normal_table_nearest(p[0], p[1], p[2]), normal_table_nearest_of_every_entry(p[0], p[1], p[2]))
            << p[0] << " " << p[1] << " " << p[2];
}

TEST(Skinning, SlerpAndQuaternionMatrices)
{
    const float s = std::sqrt(0.5f);
    const float q[4] = {0, 0, s, s}, nq[4] = {0, 0, -s, -s};
    float out[4];
    quaternion_slerp(q, nq, 0.5f, out);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(out[i], q[i], 1e-6f);
    const float id[4] = {0, 0, 0, 1};
    for (float t : {0.0f, 1.0f}) {
        quaternion_slerp(id, q, t, out);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(out[i], t == 0 ? id[i] : q[i], 1e-6f);
        quaternion_slerp(q, q, t, out); // 1 - d below the threshold
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(out[i], q[i], 1e-6f);
    }
    Matrix4 m;
    quaternion_matrix(id, m);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(m.m[i], (i % 5 == 0) ? 1.0f : 0.0f);
    quaternion_matrix(q, m);
    EXPECT_NEAR(m.m[0], 0, 1e-6f);
    EXPECT_NEAR(m.m[1], -1, 1e-6f);
    EXPECT_NEAR(m.m[4], 1, 1e-6f);
    EXPECT_NEAR(m.m[5], 0, 1e-6f);
}

const char* const kSkinned = R"(skinned
node body { material { colour 1 1 1 } box 0 0 0 1 1 1 0
    w 0 1 -1 0 -1 0 -1 0
    w 0 1 -1 0 -1 0 -1 0
    w 0 1 -1 0 -1 0 -1 0
    w 0 1 -1 0 -1 0 -1 0
    w 1 1 -1 0 -1 0 -1 0
    w 1 1 -1 0 -1 0 -1 0
    w 1 1 -1 0 -1 0 -1 0
    w 1 1 -1 0 -1 0 -1 0
    bone hips -1 0 0 0
    bone chest 0 0 1 0
    node head { at 0 1 0 material { colour 1 1 1 } box 0 0 0 1 1 1 0 } })";

// A skinned animation: bone 1 turns about z from 0 to 90 degrees over its
// frames, bone 0 holds; with a base pose that moves every vertex up by 10.
std::string skinned_anim(int frames, bool base)
{
    AnimSpec a;
    AnimNodeSpec root, head;
    root.skinnedRoot = true;
    for (int f = 0; f < frames; ++f) {
        AnimFrameSpec fr;
        const float half = float(f) / float(frames - 1) * 0.785398163f;
        fr.bones = {0, 0, 0, 1, 0, 0, 0, 0, 0, std::sin(half), std::cos(half), 0, 0, 0};
        root.frames.push_back(fr);
        head.frames.emplace_back();
    }
    a.nodes = {root, head};
    if (base) {
        a.extension = true;
        a.boneMatrices.assign(32, 0.0f);
        for (int b = 0; b < 2; ++b)
            for (int k = 0; k < 4; ++k)
                a.boneMatrices[size_t(16 * b + 5 * k)] = 1.0f;
        a.baseMin[0] = a.baseMin[1] = a.baseMin[2] = -20;
        a.baseMax[0] = a.baseMax[1] = a.baseMax[2] = 20;
        for (int v = 0; v < 8; ++v)
            a.basePositions.insert(a.basePositions.end(), {0, 10, 0});
        a.baseNormals.assign(24, 0.0f);
    }
    return anim_write(a);
}

TEST(Skinning, FramesPoseTheBonesAndBasePosesUploadOncePerAnimation)
{
    auto l = read_model(model_write(model_test::parse(kSkinned)), "skinner.3D");
    Files files;
    files.bytes["skinner.ini"] = "6\nidle Idle\nturn Turn\n";
    files.bytes["idle.3D"] = skinned_anim(3, false);
    files.bytes["turn.3D"] = skinned_anim(3, true);
    ASSERT_EQ(model_load_animations(l.model.get(), "skinner.3D", files.source()), 2);
    Mesh& m = *l.model->mesh;
    ASSERT_EQ(m.skinFrames.size(), 6u);
    EXPECT_EQ(m.skinFrames[4].animation, 1);
    EXPECT_NE(m.skinFrames[4].boneMatrices, nullptr);
    EXPECT_EQ(m.skinFrames[1].boneMatrices, nullptr);
    ASSERT_FALSE(m.animations[1].basePositions.empty());

    m.SetFrame(0, 2, 1.0f);
    EXPECT_NEAR(m.bones[1].rotation[2], std::sin(0.785398163f), 1e-5f);
    EXPECT_NEAR(m.bones[1].skin.m[1], -1.0f, 1e-5f); // a quarter turn about z: row 0 = (0, -1, 0)
    EXPECT_EQ(m.uploadedAnimation, 0);
    const float y0 = m.skinnedVertices[0].position[1];
    m.SetFrame(3, 4, 0.5f);
    EXPECT_EQ(m.uploadedAnimation, 1);
    EXPECT_NEAR(m.skinnedVertices[0].position[1], 10.0f, 40.0f / 2047);
    m.skinnedVertices[0].position[1] = -99; // a later frame of the same animation writes nothing
    m.SetFrame(4, 5, 0.5f);
    EXPECT_EQ(m.skinnedVertices[0].position[1], -99);
    m.SetFrame(0, 1, 0.0f);
    EXPECT_EQ(m.skinnedVertices[0].position[1], y0);

    // A bone without influences keeps what it had.
    m.bones[0].influenceCount = 0;
    m.bones[0].rotation[0] = 5;
    m.SetFrame(0, 2, 0.5f);
    EXPECT_EQ(m.bones[0].rotation[0], 5);
    m.bones[0].influenceCount = 4;

    // The plain pose skips an unchanged pair; the decomposing one recomputes.
    m.SetFrame(0, 1, 0.0f);
    m.bones[1].rotation[0] = 7;
    m.PoseSkeleton(0, 1, 0.0f, false);
    EXPECT_EQ(m.bones[1].rotation[0], 7);
    m.PoseSkeleton(0, 1, 0.0f, true);
    EXPECT_NEAR(m.bones[1].rotation[0], 0, 1e-6f);

    // A base pose one byte short of its size is refused whole; the frames
    // before it stay.
    auto cut = read_model(model_write(model_test::parse(kSkinned)), "skincut.3D");
    Files cutFiles;
    cutFiles.bytes["skincut.ini"] = files.bytes["skinner.ini"];
    cutFiles.bytes["idle.3D"] = files.bytes["idle.3D"];
    cutFiles.bytes["turn.3D"] = files.bytes["turn.3D"].substr(0, files.bytes["turn.3D"].size() - 1);
    EXPECT_EQ(model_load_animations(cut.model.get(), "skincut.3D", cutFiles.source()), 2);
    const AnimationRecord& turn = cut.model->mesh->animations[1];
    EXPECT_EQ(turn.endFrame, 6);
    EXPECT_TRUE(turn.boneMatrices.empty());
    EXPECT_TRUE(turn.basePositions.empty());
}

} // namespace
