// Fuzz target of one "ANIM" animation file, read into both fixed models
// through a file list that names it.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "engine/models/anim_writer.h"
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

std::unique_ptr<ModelInstance> model(bool skinned)
{
    const std::string& f = model_bytes(skinned);
    std::vector<uint8_t> bytes(f.begin(), f.end());
    auto m = std::make_unique<ModelInstance>();
    ModelStream s(bytes.data(), bytes.size());
    m->ReadModel(s, skinned ? "fuzzskin.3d" : "fuzzanim.3d", nullptr, 0);
    return m;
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

void load_and_play(ModelInstance& m, const char* name, const AnimationSource& source)
{
    model_load_animations(&m, name, source);
    model_count_animations(&m, name, source);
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
        auto m = anim_fuzz::model(skinned);
        const char* name = skinned ? "fuzzskin.3d" : "fuzzanim.3d";
        const std::string list = "40\na A\nb B\n";
        const std::string& good = anim_fuzz::anim_file(skinned, 3);
        anim_fuzz::load_and_play(*m, name, [&](const std::string& n, std::string& out) {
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
