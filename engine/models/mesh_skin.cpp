// Skinned meshes on the processor side: quaternion interpolation, the bone
// pose of a frame pair and the base pose of the frame's animation written
// into the skinned vertices. The programs that skin on the graphics card are
// given these poses by the skinning shaders.
#include <cmath>
#include <cstring>

#include "engine/graphics/displaydevice.h"
#include "engine/graphics/shadermanager.h"
#include "engine/models/mesh.h"
#include "host/gpu/d3dx_math.h"

// Blends the bones of a skinned mesh between two frames of its tables, combines each pose with the
// bone's offset and draws the mesh. The base vertices of the first frame's animation are rewritten
// when that animation changes. PoseBones leaves the plain pose in the bones, while PoseSkeleton
// can instead leave the parts of the combined matrix, the form the draw calls ask for. The mesh's
// stored frame pair and blend carry a pose over to the later draw, so posing comes first.
void quaternion_slerp(const float q0[4], const float q1[4], float t, float out[4])
{
    float d = q0[0] * q1[0] + q0[1] * q1[1] + q0[2] * q1[2] + q0[3] * q1[3];
    float b[4] = {q1[0], q1[1], q1[2], q1[3]};
    // A quaternion and its negative are the same rotation; flipping the sign where the dot product
    // is negative makes the blend take the shorter arc.
    if (d < 0.0f) {
        d = -d;
        for (float& c : b)
            c = -c;
    }
    float k0, k1;
    // Near-equal rotations are blended linearly: their sine would be a divisor close to 0, and a
    // dot product rounded just above 1 is outside the domain of acos. At a right angle with t 0.5
    // both weights are about 0.707.
    if (1.0f - d > 0.0001f) {
        const float theta = std::acos(d);
        const float s = std::sin(theta);
        k0 = std::sin((1.0f - t) * theta) / s;
        k1 = std::sin(t * theta) / s;
    } else {
        k0 = 1.0f - t;
        k1 = t;
    }
    for (int i = 0; i < 4; ++i)
        out[i] = k0 * q0[i] + k1 * b[i];
}

// Expects a unit quaternion with w last. A quarter turn about z has z = w = 0.7071, which gives
// m[0] = 0, m[1] = -1, m[4] = 1 and m[5] = 0. Cells 12 to 14 stay 0 for the callers to fill with
// the translation.
void quaternion_matrix(const float q[4], Matrix4& m)
{
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    m.SetIdentity();
    m.m[0] = 1 - 2 * (y * y + z * z);
    m.m[1] = 2 * (x * y - w * z);
    m.m[2] = 2 * (x * z + w * y);
    m.m[4] = 2 * (x * y + w * z);
    m.m[5] = 1 - 2 * (x * x + z * z);
    m.m[6] = 2 * (y * z - w * x);
    m.m[8] = 2 * (x * z - w * y);
    m.m[9] = 2 * (y * z + w * x);
    m.m[10] = 1 - 2 * (x * x + y * y);
}

namespace {

// The frame's bone j as a rotation and translation at blend t; false when the
// frames hold no pose for that bone.
bool bone_pose(const Mesh* mesh, int a, int b, float t, int j, float rotation[4], float translation[3])
{
    const SkinFrame& fa = mesh->skinFrames[size_t(a)];
    const SkinFrame& fb = mesh->skinFrames[size_t(b)];
    const size_t at = size_t(j) * 4;
    // The tables hold four floats a bone, so bone 2 begins at 8 and needs 12 floats in each of the
    // four vectors; only three of a translation's four are read.
    if (fa.rotations.size() < at + 4 || fb.rotations.size() < at + 4 || fa.translations.size() < at + 4 ||
        fb.translations.size() < at + 4)
        return false;
    quaternion_slerp(&fa.rotations[at], &fb.rotations[at], t, rotation);
    for (int k = 0; k < 3; ++k)
        translation[k] = fa.translations[at + size_t(k)] * (1.0f - t) + fb.translations[at + size_t(k)] * t;
    return true;
}

// O x M: the bone's offset (the animation's own matrices when it has them).
Matrix4 skin_of(const Mesh* mesh, int a, int j, const Matrix4& pose)
{
    Matrix4 offset = mesh->bones[j].matrix;
    const SkinFrame& fa = mesh->skinFrames[size_t(a)];
    // The offsets come from frame a alone, also when b belongs to another animation during a
    // blended switch.
    if (fa.boneMatrices)
        std::memcpy(offset.m, fa.boneMatrices + 16 * j, 16 * sizeof(float));
    Matrix4 r;
    pose.Multiply(r, offset);
    return r;
}

bool frames_valid(const Mesh* m, int a, int b)
{
    return a >= 0 && b >= 0 && size_t(a) < m->skinFrames.size() && size_t(b) < m->skinFrames.size() && m->bones;
}

} // namespace

void Mesh::PoseBones(int a, int b, float t)
{
    frameA = a;
    frameB = b;
    frameBlend = t;
    // The pair is stored before this test, so frames without a pose are remembered but leave the
    // bones as they were.
    if (!frames_valid(this, a, b))
        return;
    for (int j = 0; j < boneCount; ++j) {
        Bone& bone = bones[j];
        if (bone.influenceCount <= 0)
            continue;
        float rot[4], tr[3];
        if (!bone_pose(this, a, b, t, j, rot, tr))
            continue;
        std::memcpy(bone.rotation, rot, sizeof rot);
        std::memcpy(bone.vector, tr, sizeof tr);
        Matrix4 m;
        quaternion_matrix(rot, m);
        m.m[12] = tr[0];
        m.m[13] = tr[1];
        m.m[14] = tr[2];
        bone.skin = skin_of(this, a, j, m);
    }
    UploadBasePose(skinFrames[size_t(a)].animation);
}

// With decompose false this is PoseBones with a shortcut for an unchanged pair. With it true,
// rotation and vector get the parts of the combined skin matrix and localPose the bone's pose
// without the offset, so rotation and vector mean different things after the two paths.
void Mesh::PoseSkeleton(int a, int b, float t, bool decompose)
{
    if (!decompose) {
        if (a == frameA && b == frameB && t == frameBlend)
            return;
        PoseBones(a, b, t);
        return;
    }
    frameA = a;
    frameB = b;
    frameBlend = t;
    if (!frames_valid(this, a, b))
        return;
    for (int j = 0; j < boneCount; ++j) {
        Bone& bone = bones[j];
        if (bone.influenceCount <= 0)
            continue;
        float rot[4], tr[3];
        if (!bone_pose(this, a, b, t, j, rot, tr))
            continue;
        Matrix4 m;
        quaternion_matrix(rot, m);
        m.m[12] = tr[0];
        m.m[13] = tr[1];
        m.m[14] = tr[2];
        bone.localPose = m;
        const Matrix4 s = skin_of(this, a, j, m);
        gpu::Matrix g;
        for (int k = 0; k < 16; ++k)
            g.m[k / 4][k % 4] = s.m[k];
        gpu::Vec3 scale, translation;
        gpu::Quat q;
        if (gpu::matrix_decompose(&scale, &q, &translation, g)) {
            bone.rotation[0] = q.x;
            bone.rotation[1] = q.y;
            bone.rotation[2] = q.z;
            bone.rotation[3] = q.w;
            bone.vector[0] = translation.x;
            bone.vector[1] = translation.y;
            bone.vector[2] = translation.z;
        }
    }
    UploadBasePose(skinFrames[size_t(a)].animation);
}

// The base vertices belong to a whole animation, so they are written only when it differs from the
// last one written. Returning before uploadedAnimation is set, where a buffer is missing, lets a
// later call do the work.
void Mesh::UploadBasePose(int animation)
{
    if (animation == uploadedAnimation || !skinnedVertices || !vertices || !vertexSource)
        return;
    const AnimationRecord* rec =
        animation >= 0 && size_t(animation) < animations.size() ? &animations[size_t(animation)] : nullptr;
    const bool base = rec && !rec->basePositions.empty();
    for (int i = 0; i < builtVertexCount; ++i) {
        SkinnedVertex& sv = skinnedVertices[i];
        const size_t s = vertexSource[i];
        if (base && s < rec->basePositions.size() && 3 * s + 3 <= rec->baseNormals.size()) {
            // One word packs x in the top 11 bits, y in the next 11 and z in the low 10. In
            // 0x00200401 each is 1, which a scale of 0.5 and a minimum of -2 turn into -1.5.
            const uint32_t w = rec->basePositions[s];
            sv.position[0] = float(w >> 21) * rec->baseScale[0] + rec->baseMin[0];
            sv.position[1] = float((w >> 10) & 0x7FF) * rec->baseScale[1] + rec->baseMin[1];
            sv.position[2] = float(w & 0x3FF) * rec->baseScale[2] + rec->baseMin[2];
            std::memcpy(sv.normal, &rec->baseNormals[3 * s], sizeof sv.normal);
        } else {
            std::memcpy(sv.position, vertices[i].position, sizeof sv.position);
        }
    }
    UploadVertices();
    uploadedAnimation = animation;
}

// ---- drawing

namespace {

constexpr int kMaxPosedBones = 30;

void skinned_stage_states()
{
    using namespace gpu;
    g_renderer->SetTextureStageState(0, tss::color_op, top::select_arg1);
    g_renderer->SetTextureStageState(0, tss::color_arg1, ta::texture);
    g_renderer->SetTextureStageState(1, tss::color_op, top::disable);
    g_renderer->SetTextureStageState(0, tss::alpha_op, top::select_arg1);
    g_renderer->SetTextureStageState(0, tss::alpha_arg1, ta::texture);
    g_renderer->SetTextureStageState(1, tss::alpha_op, top::disable);
}

void material_stage(Mesh* m, int i)
{
    using namespace gpu;
    g_renderer->SetTexture(m->materials[i].textures[0], 0);
    ShaderManager::Instance()->ApplyTextureFiltering(0);
    g_renderer->SetTextureStageState(0, tss::tex_coord_index, 0);
    g_renderer->SetTextureStageState(0, tss::color_op, top::select_arg1);
    g_renderer->SetTextureStageState(0, tss::color_arg1, ta::texture);
    g_renderer->SetTextureStageState(1, tss::color_op, top::disable);
}

} // namespace

void Mesh::DrawSkinned()
{
    if (!g_renderer)
        return;
    // The true argument matters: the frames passed are the stored ones, so the other path would
    // return at once without posing. A mesh of more bones is drawn with the pose its bones already
    // hold.
    if (boneCount <= kMaxPosedBones && mesh_lighting == 0)
        PoseSkeleton(frameA, frameB, frameBlend, true);
    SkinningShaders::Instance()->SetConstants(this);
    skinned_stage_states();
    for (int i = 0; i < materialCount; ++i) {
        if (!RangeHasFaces(i))
            continue;
        material_stage(this, i);
        DrawMaterialRange(i, false);
    }
    Matrix4 w, v, wv;
    g_renderer->GetWorldMatrix(w);
    g_renderer->GetViewMatrix(v);
    v.Multiply(wv, w);
    ShaderManager::Instance()->QueueGlowMeshEx(this, wv, frameA, frameB, frameBlend);
    ShaderManager::Instance()->EndDirectLightShader();
}

// The transport dissolve spreads 0 to 255 over t from 0 to 1, so 0.5 gives 127. The death dissolve
// rises about eight times as fast: 0.1 gives 204 and 0.125 is already held at 255. The negated
// test also sends a NaN to 0, as converting one to int is undefined.
int dissolve_reference(float t, bool death)
{
    float ref = t * (death ? 2048.0f : 255.0f);
    if (!(ref > 0.0f))
        return 0;
    return ref > 255.0f ? 255 : int(ref);
}

static void draw_dissolve(Mesh* m, float t, bool death)
{
    if (!g_renderer || !m->skinned)
        return;
    if (m->boneCount <= kMaxPosedBones)
        m->PoseSkeleton(m->frameA, m->frameB, m->frameBlend, true);
    if (death)
        SkinningShaders::Instance()->SetDeathDissolveConstants(m, t);
    else
        SkinningShaders::Instance()->SetTransportDissolveConstants(m, t);
    skinned_stage_states();
    gpu::Device* d = g_renderer->device;
    for (int i = 0; i < m->materialCount; ++i) {
        if (!m->RangeHasFaces(i))
            continue;
        material_stage(m, i);
        if (d) {
            // Pixels whose alpha is not above the reference are dropped, so more of the mesh
            // vanishes as the reference rises.
            d->set_render_state(gpu::rs::alpha_test_enable, 1);
            d->set_render_state(gpu::rs::alpha_func, gpu::cmp::greater);
            d->set_render_state(gpu::rs::alpha_ref, uint32_t(dissolve_reference(t, death)));
        }
        m->DrawMaterialRange(i, false);
    }
    // The alpha test is device state and would otherwise apply to whatever is drawn next.
    if (d) {
        d->set_render_state(gpu::rs::alpha_test_enable, 0);
        d->set_render_state(gpu::rs::alpha_ref, 0);
    }
    g_renderer->SetTexture(-1, 2);
    ShaderManager::Instance()->EndDirectLightShader();
}

void Mesh::DrawTransportDissolve(float t)
{
    draw_dissolve(this, t, false);
}

void Mesh::DrawDeathDissolve(float t)
{
    draw_dissolve(this, t, true);
}
