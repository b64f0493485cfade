// Skinned meshes on the processor side: quaternion interpolation, the bone
// pose of a frame pair and the base pose of the frame's animation written
// into the skinned vertices. The programs that skin on the graphics card are
// given these poses by the skinning shaders.
#include <cmath>
#include <cstring>

#include "engine/models/mesh.h"
#include "host/gpu/d3dx_math.h"

void quaternion_slerp(const float q0[4], const float q1[4], float t, float out[4])
{
    float d = q0[0] * q1[0] + q0[1] * q1[1] + q0[2] * q1[2] + q0[3] * q1[3];
    float b[4] = {q1[0], q1[1], q1[2], q1[3]};
    if (d < 0.0f) {
        d = -d;
        for (float& c : b)
            c = -c;
    }
    float k0, k1;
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
