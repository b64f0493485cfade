// Fuzz target of one "ANIM" animation file, read into both fixed models
// through a file list that names it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/models/anim_writer.h"
#include "engine/models/mesh.h"
#include "engine/models/model_stream.h"
#include "engine/models/model_writer.h"
#include "tests/fuzz/fuzz_anim_support.h"
#include "tests/fuzz/fuzz_targets.h"

namespace anim_fuzz {

namespace {

const char* const kPlain = R"(node body { material { colour 1 1 1 } box 0 0 0 1 1 1 0
    node ~tag { at 1 0 0 }
    node blob { keyframed packed indexed material { colour 1 1 1 } box 0 0 0 1 1 1 0 }
    node wing { keyframed material { colour 1 1 1 } box 0 0 0 1 1 1 0 } })";

const char* const kSkinned = R"(skinned
node body { material { colour 1 1 1 } box 0 0 0 1 1 1 0
    w 0 1 -1 0 -1 0 -1 0
    w 0 1 -1 0 -1 0 -1 0
    w 0 1 -1 0 -1 0 -1 0
    w 0 1 -1 0 -1 0 -1 0
    w 1 0.5 0 0.5 -1 0 -1 0
    w 1 1 -1 0 -1 0 -1 0
    w 1 1 -1 0 -1 0 -1 0
    w 1 1 -1 0 -1 0 -1 0
    bone hips -1 0 0 0
    bone chest 0 0 1 0
    node head { at 0 1 0 material { colour 1 1 1 } box 0 0 0 1 1 1 0 } })";

const std::string& model_bytes(bool skinned)
{
    static std::string files[2];
    std::string& f = files[skinned ? 1 : 0];
    if (f.empty()) {
        ModelSpec spec;
        std::string error;
        model_parse_text(skinned ? kSkinned : kPlain, spec, error);
        f = model_write(spec);
    }
    return f;
}

} // namespace

namespace {

const char* model_name(bool skinned) { return skinned ? "fuzzskin.3d" : "fuzzanim.3d"; }

// A read of the fixed model under a file name (the meshes' cache key).
std::unique_ptr<ModelInstance> read_model(bool skinned, const char* name)
{
    const std::string& f = model_bytes(skinned);
    auto m = std::make_unique<ModelInstance>();
    ModelStream s(reinterpret_cast<const uint8_t*>(f.data()), f.size());
    m->ReadModel(s, name, nullptr, 0);
    return m;
}

// What loading and playing animations write into a mesh, as the model's
// first read left it: the frame pair and bounds, the built and skinned
// vertices, the bones' pose and the flags. The animation records and frame
// tables were empty then and are emptied.
struct MeshState {
    struct BonePose {
        float vector[3];
        float rotation[4];
        Matrix4 skin, localPose;
    };
    Mesh* mesh = nullptr;
    uint32_t flags = 0;
    int32_t animationCount = 0, frameA = 0, frameB = 0, uploadedAnimation = -1;
    float frameBlend = 0.0f, boundsMin[3] = {}, boundsMax[3] = {};
    std::vector<MeshVertex> vertices;
    std::vector<SkinnedVertex> skinnedVertices;
    std::vector<BonePose> bones;
};

bool tables_empty(const Mesh& m)
{
    return m.animations.empty() && m.frameCapacity == 0 && m.frameMatrices.empty() && m.frameBoundsMin.empty() &&
           m.frameBoundsMax.empty() && m.framePackScale.empty() && m.framePackedPositions.empty() &&
           m.framePositions.empty() && m.frameNormalIndices.empty() && m.frameNormals.empty() && m.skinFrames.empty();
}

// The flags, counts, frame pair and bounds, between a mesh and a snapshot.
template <class To, class From>
void copy_frame_state(To& to, const From& from)
{
    to.flags = from.flags;
    to.animationCount = from.animationCount;
    to.frameA = from.frameA;
    to.frameB = from.frameB;
    to.uploadedAnimation = from.uploadedAnimation;
    to.frameBlend = from.frameBlend;
    std::memcpy(to.boundsMin, from.boundsMin, sizeof to.boundsMin);
    std::memcpy(to.boundsMax, from.boundsMax, sizeof to.boundsMax);
}

MeshState save_state(Mesh& m)
{
    // The snapshot holds only what can change: tables the read filled would
    // be lost by the restore.
    if (!tables_empty(m)) __builtin_trap();
    MeshState s;
    s.mesh = &m;
    copy_frame_state(s, m);
    const size_t n = size_t(std::max(m.builtVertexCount, 0));
    if (m.vertices) s.vertices.assign(m.vertices, m.vertices + n);
    if (m.skinnedVertices) s.skinnedVertices.assign(m.skinnedVertices, m.skinnedVertices + n);
    for (int b = 0; m.bones && b < m.boneCount; ++b) {
        MeshState::BonePose p;
        std::memcpy(p.vector, m.bones[b].vector, sizeof p.vector);
        std::memcpy(p.rotation, m.bones[b].rotation, sizeof p.rotation);
        p.skin = m.bones[b].skin;
        p.localPose = m.bones[b].localPose;
        s.bones.push_back(p);
    }
    return s;
}

template <class T>
void release(std::vector<T>& v) { std::vector<T>().swap(v); }

// Gives back what an input allocated, so that a call ends with the heap
// blocks it began with.
void restore_state(const MeshState& s)
{
    Mesh& m = *s.mesh;
    copy_frame_state(m, s);
    if (!s.vertices.empty()) std::memcpy(m.vertices, s.vertices.data(), s.vertices.size() * sizeof(MeshVertex));
    if (!s.skinnedVertices.empty())
        std::memcpy(m.skinnedVertices, s.skinnedVertices.data(), s.skinnedVertices.size() * sizeof(SkinnedVertex));
    for (size_t b = 0; b < s.bones.size(); ++b) {
        std::memcpy(m.bones[b].vector, s.bones[b].vector, sizeof s.bones[b].vector);
        std::memcpy(m.bones[b].rotation, s.bones[b].rotation, sizeof s.bones[b].rotation);
        m.bones[b].skin = s.bones[b].skin;
        m.bones[b].localPose = s.bones[b].localPose;
    }
    m.frameCapacity = 0;
    release(m.animations);
    release(m.frameMatrices);
    release(m.frameBoundsMin);
    release(m.frameBoundsMax);
    release(m.framePackScale);
    release(m.framePackedPositions);
    release(m.framePositions);
    release(m.frameNormalIndices);
    release(m.frameNormals);
    release(m.skinFrames);
}

void collect_meshes(ModelInstance& n, std::vector<Mesh*>& out)
{
    if (n.mesh && std::find(out.begin(), out.end(), n.mesh) == out.end()) out.push_back(n.mesh);
    for (int i = 0; i < n.childCount; ++i)
        if (n.children[i]) collect_meshes(*n.children[i], out);
}

// What loading and playing write into a node of the tree (the animation
// state, the counts and cursor, the world matrix and box), as the read left
// it.
struct NodeState {
    ModelInstance* node = nullptr;
    int32_t frame = 0, nextFrame = 0, animationCursor = 0, animation = 0, animationFrameTotal = 0,
            animationCount = 0, switchPending = 0, switching = 0, nextAnimation = 0;
    float frameBlend = 0.0f, animationRate = 0.0f;
    Matrix4 worldMatrix;
    Vector4 boundsMin, boundsMax, worldCorners[8], worldCentre, worldTopCentre;
    // The node's bytes as the read left them: the replay test checks that a
    // restore gives every byte back.
    std::vector<uint8_t> bytes;
};

template <class To, class From>
void copy_node_state(To& to, const From& from)
{
    to.frame = from.frame;
    to.nextFrame = from.nextFrame;
    to.animationCursor = from.animationCursor;
    to.animation = from.animation;
    to.animationFrameTotal = from.animationFrameTotal;
    to.animationCount = from.animationCount;
    to.switchPending = from.switchPending;
    to.switching = from.switching;
    to.nextAnimation = from.nextAnimation;
    to.frameBlend = from.frameBlend;
    to.animationRate = from.animationRate;
    to.worldMatrix = from.worldMatrix;
    to.boundsMin = from.boundsMin;
    to.boundsMax = from.boundsMax;
    for (int i = 0; i < 8; ++i)
        to.worldCorners[i] = from.worldCorners[i];
    to.worldCentre = from.worldCentre;
    to.worldTopCentre = from.worldTopCentre;
}

void save_nodes(ModelInstance& n, std::vector<NodeState>& out)
{
    NodeState s;
    s.node = &n;
    copy_node_state(s, n);
    const auto* p = reinterpret_cast<const uint8_t*>(&n);
    s.bytes.assign(p, p + sizeof n);
    out.push_back(std::move(s));
    for (int i = 0; i < n.childCount; ++i)
        if (n.children[i]) save_nodes(*n.children[i], out);
}

// The fixed model read once: it keeps its meshes in the mesh cache, where
// every later read of the same name finds them (no body read, no build),
// and every input plays on its tree, given back its state after each play.
struct KeptModel {
    std::unique_ptr<ModelInstance> holder;
    std::vector<MeshState> states;
    std::vector<NodeState> nodes;
    void restore()
    {
        for (const MeshState& s : states) restore_state(s);
        for (const NodeState& s : nodes) copy_node_state(*s.node, s);
        if (fuzz_in_fuzzer) return;
        for (const NodeState& s : nodes)
            if (std::memcmp(s.node, s.bytes.data(), s.bytes.size()) != 0) __builtin_trap();
    }
};

KeptModel& kept(bool skinned)
{
    // Never destroyed: the mesh cache they are in may go first at exit.
    static KeptModel* const models = new KeptModel[2];
    KeptModel& k = models[skinned ? 1 : 0];
    if (!k.holder) {
        k.holder = read_model(skinned, model_name(skinned));
        std::vector<Mesh*> meshes;
        collect_meshes(*k.holder, meshes);
        for (Mesh* m : meshes) k.states.push_back(save_state(*m));
        save_nodes(*k.holder, k.nodes);
    }
    return k;
}

// A digest of what a play left in the model: every node's frame and
// matrices, every mesh's pose, vertices and animation records.
struct Digest {
    uint64_t h = 1469598103934665603ull;
    void add(const void* p, size_t n)
    {
        for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<const uint8_t*>(p)[i]) * 1099511628211ull;
    }
    template <class T>
    void add(const T& v) { add(&v, sizeof v); }
    void add_matrix(const Matrix4& m) { add(m.m, sizeof m.m); }
};

void digest_node(ModelInstance& n, Digest& d)
{
    d.add(n.frame);
    d.add(n.nextFrame);
    d.add(n.animationCursor);
    d.add(n.frameBlend);
    d.add(n.animation);
    d.add(n.animationCount);
    d.add(n.animationFrameTotal);
    d.add_matrix(n.localMatrix);
    d.add_matrix(n.worldMatrix);
    if (Mesh* m = n.mesh) {
        d.add(m->flags);
        d.add(m->animationCount);
        d.add(m->frameA);
        d.add(m->frameB);
        d.add(m->frameBlend);
        d.add(m->boundsMin);
        d.add(m->boundsMax);
        d.add(m->uploadedAnimation);
        d.add(m->frameCapacity);
        const size_t v = size_t(std::max(m->builtVertexCount, 0));
        if (m->vertices) d.add(m->vertices, v * sizeof(MeshVertex));
        if (m->skinnedVertices) d.add(m->skinnedVertices, v * sizeof(SkinnedVertex));
        for (int b = 0; m->bones && b < m->boneCount; ++b) {
            d.add(m->bones[b].vector);
            d.add(m->bones[b].rotation);
            d.add_matrix(m->bones[b].skin);
            d.add_matrix(m->bones[b].localPose);
        }
        for (const AnimationRecord& r : m->animations) {
            d.add(r.name.data(), r.name.size());
            d.add(r.speed);
            d.add(r.firstFrame);
            d.add(r.endFrame);
            d.add(r.playMode);
        }
        if (!m->frameMatrices.empty()) d.add(m->frameMatrices.back().m);
    }
    for (int i = 0; i < n.childCount; ++i)
        if (n.children[i]) digest_node(*n.children[i], d);
}

uint64_t play_digest(ModelInstance& m, const char* name, const AnimationSource& source, const ListPass* pass)
{
    load_and_play(m, name, source, pass);
    Digest d;
    digest_node(m, d);
    return d.h;
}

} // namespace

void play(bool skinned, const AnimationSource& source, const ListPass* pass)
{
    KeptModel& k = kept(skinned);
    const char* name = model_name(skinned);
    if (fuzz_in_fuzzer) {
        load_and_play(*k.holder, name, source, pass);
        k.restore();
        return;
    }
    const uint64_t played = play_digest(*k.holder, name, source, pass);
    k.restore();
    // The replay test plays the input on a model of fresh meshes too (read
    // under another name, whose files it asks for by the kept one's name):
    // the kept model must play it alike.
    const char* fresh = skinned ? "fuzzfreshskin.3d" : "fuzzfreshanim.3d";
    const std::string freshStem = skinned ? "fuzzfreshskin." : "fuzzfreshanim.";
    const std::string keptStem = skinned ? "fuzzskin." : "fuzzanim.";
    const uint64_t again = play_digest(*read_model(skinned, fresh), fresh, [&](const std::string& n, std::string& out) {
        if (n.compare(0, freshStem.size(), freshStem) == 0)
            return source(keptStem + n.substr(freshStem.size()), out);
        return source(n, out);
    }, nullptr);
    if (again != played) __builtin_trap();
}

namespace {

std::string make_anim_file(bool skinned, int frames)
{
    AnimSpec a;
    const int nodes = skinned ? 2 : 4;
    for (int n = 0; n < nodes; ++n) {
        AnimNodeSpec node;
        node.skinnedRoot = skinned && n == 0;
        node.vertexData = !skinned && n >= 2;
        node.format = n == 2 ? 3 : 0;
        for (int f = 0; f < frames; ++f) {
            AnimFrameSpec fr;
            fr.matrix[9] = float(f);
            for (int k = 0; k < 3; ++k) {
                fr.boundsMin[k] = -1;
                fr.boundsMax[k] = 1 + float(f);
            }
            if (node.vertexData)
                for (int v = 0; v < 8; ++v) {
                    fr.positions.insert(fr.positions.end(), {float(v & 1), float((v >> 1) & 1), float(f)});
                    fr.normals.insert(fr.normals.end(), {0, 1, 0});
                }
            if (node.skinnedRoot)
                fr.bones = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0.5f, 0.8660254f, 0, float(f), 0};
            node.frames.push_back(fr);
        }
        a.nodes.push_back(node);
    }
    if (skinned) {
        a.extension = true;
        a.boneMatrices.assign(32, 0.0f);
        a.baseMax[0] = a.baseMax[1] = a.baseMax[2] = 1;
        a.basePositions.assign(24, 0.5f);
        a.baseNormals.assign(24, 0.0f);
    }
    return anim_write(a);
}

}  // namespace

const std::string& anim_file(bool skinned, int frames)
{
    // Made once per model and length: the targets ask for the same few.
    static std::map<std::pair<bool, int>, std::string> made;
    std::string& f = made[{skinned, frames}];
    if (f.empty()) f = make_anim_file(skinned, frames);
    return f;
}

void load_and_play(ModelInstance& m, const char* name, const AnimationSource& source, const ListPass* pass)
{
    if (pass) {
        model_load_animation_list(&m, name, pass->list, pass->summary, source);
        model_count_animation_list(&m, &pass->summary);
    } else {
        model_load_animations(&m, name, source);
        model_count_animations(&m, name, source);
    }
    const int count = m.mesh ? m.mesh->animationCount : 0;
    // Every animation plays alike once read: the ones at the edges of the
    // list and one in the middle, not all of a list of dozens. In a short
    // list those places fall together: one played already is only chosen
    // again (the choice of the playing animation), not played again.
    const int picks[] = {-1, 0, 1, count / 2, count - 1, count};
    for (size_t k = 0; k < std::size(picks); ++k) {
        const int a = picks[k];
        m.SetAnimation(a, a & 1);
        if (std::find(picks, picks + k, a) != picks + k)
            continue;
        m.UpdateTransforms(0.07f);
        m.SetAnimationFrame(1);
        m.UpdateTransforms(3.0f);
        m.GetAnimationProgress();
        m.GetAnimationLength(a);
        m.GetAnimationName(a);
        for (int i = 0; ModelInstance* n = m.FindNodeByIndex(i); ++i)
            if (n->mesh) {
                n->mesh->SetFrame(n->frame, n->nextFrame, n->frameBlend);
                n->mesh->PoseSkeleton(n->frame, n->nextFrame, 0.5f, true);
            }
    }
}

} // namespace anim_fuzz

FUZZ_TARGET(anim)
{
    const std::string file(reinterpret_cast<const char*>(data), size);
    for (bool skinned : {false, true}) {
        const std::string list = "40\na A\nb B\n";
        const std::string& good = anim_fuzz::anim_file(skinned, 3);
        anim_fuzz::play(skinned, [&](const std::string& n, std::string& out) {
            if (n == (skinned ? "fuzzskin.ini" : "fuzzanim.ini"))
                out = list;
            else if (n == "a.3D")
                out = file;
            else if (n == "b.3D")
                out = good;
            else
                return false;
            return true;
        });
    }
    return 0;
}
