// Mesh vertex animation files: the frame reader with its packing and normal
// conversions (bounded by the bytes of the stream) and the skinned frames
// and base pose, into the tables mesh_frames.cpp allocates.
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/graphics/enginelog.h"
#include "engine/models/mesh.h"
#include "engine/models/model_stream.h"

namespace {

void read_matrix_rows(ModelStream& s, Matrix4& m)
{
    m.SetIdentity();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            m.m[4 * r + c] = s.f32();
    m.NormalizeAxes();
}

} // namespace

bool Mesh::ReadAnimationFrames(ModelStream& s, int n)
{
    if (skinned)
        return ReadSkinnedFrames(s, n);
    if (s.failed() || n < 0)
        return false;
    const uint32_t format = s.u32();
    const bool dataPacked = format & 1, dataIndexed = format & 2;
    const uint64_t V = uint64_t(vertexCount > 0 ? vertexCount : 0);
    const bool vertexData = (flags & MESH_KEYFRAMED) && !(name && name[0] == '~');
    const uint64_t frameSize =
        48 + (vertexData ? 24 + V * (dataPacked ? 4 : 12) + V * (dataIndexed ? 2 : 12) + 12 : 0);
    if (!s.fits(uint64_t(n), frameSize, "animation frames larger than the file"))
        return false;
    const bool store = animationCount >= 0 && size_t(animationCount) < animations.size() &&
                       int64_t(frameB) + n <= frameCapacity;
    if (!store) {
        // No room in the tables the list allocated: the block is passed over.
        EngineLog::WriteText("Animation frames beyond the allocated table: ", name ? name : "");
        s.skip(size_t(uint64_t(n) * frameSize));
        return false;
    }
    AnimationRecord& rec = animations[size_t(animationCount)];
    rec.firstFrame = uint16_t(frameB);
    const bool meshPacked = flags & MESH_PACKED_POSITIONS, meshIndexed = flags & MESH_INDEXED_NORMALS;
    const float* table = model_normal_table();
    for (int i = frameB; i < frameB + n; ++i) {
        read_matrix_rows(s, frameMatrices[size_t(i)]);
        if (!vertexData)
            continue;
        float* mn = &frameBoundsMin[3 * size_t(i)];
        float* mx = &frameBoundsMax[3 * size_t(i)];
        for (int a = 0; a < 3; ++a)
            mn[a] = s.f32();
        for (int a = 0; a < 3; ++a)
            mx[a] = s.f32();
        float scale[3];
        ComputePackScale(scale, mn, mx);
        if (meshPacked)
            std::memcpy(&framePackScale[3 * size_t(i)], scale, sizeof scale);
        if (meshPacked != dataPacked)
            EngineLog::Write(meshPacked ? "Mesh is packed, animation is not!" : "Mesh is NOT packed, animation IS!");
        for (uint64_t v = 0; v < V; ++v) {
            const size_t at = size_t(i) * size_t(V) + size_t(v);
            if (dataPacked) {
                const uint32_t w = s.u32();
                if (meshPacked)
                    framePackedPositions[at] = w;
                else
                    unpack_position(w, scale, mn, &framePositions[3 * at]);
            } else {
                float p[3] = {s.f32(), s.f32(), s.f32()};
                if (meshPacked)
                    framePackedPositions[at] = pack_position(p, mn, mx);
                else
                    std::memcpy(&framePositions[3 * at], p, sizeof p);
            }
        }
        if (meshIndexed != dataIndexed)
            EngineLog::Write(meshIndexed ? "Mesh normals INDEXED, animation is NOT!" : "Mesh NOT indexed, animation IS!");
        for (uint64_t v = 0; v < V; ++v) {
            const size_t at = size_t(i) * size_t(V) + size_t(v);
            if (dataIndexed) {
                uint16_t k = s.u16();
                if (k >= MODEL_NORMAL_COUNT)
                    k = 0; // outside the table: the first entry
                if (meshIndexed)
                    frameNormalIndices[at] = k;
                else
                    std::memcpy(&frameNormals[3 * at], table + 3 * k, 3 * sizeof(float));
            } else {
                const float x = s.f32(), y = s.f32(), z = s.f32();
                if (meshIndexed) {
                    frameNormalIndices[at] = uint16_t(normal_table_nearest(x, y, z));
                } else {
                    float* d = &frameNormals[3 * at];
                    d[0] = x;
                    d[1] = y;
                    d[2] = z;
                }
            }
        }
        s.skip(12); // a vector the frames carry and nothing uses
    }
    frameB += n;
    rec.endFrame = uint16_t(frameB);
    ++animationCount;
    return !s.failed();
}

bool Mesh::ReadSkinnedFrames(ModelStream& s, int n)
{
    if (s.failed() || n < 0)
        return false;
    const uint64_t B = uint64_t(boneCount > 0 ? boneCount : 0);
    const bool bounds = !(name && name[0] == '~');
    const uint64_t frameSize = 48 + (bounds ? 24 : 0) + B * 28;
    if (!s.fits(uint64_t(n), frameSize, "animation frames larger than the file"))
        return false;
    const bool store = animationCount >= 0 && size_t(animationCount) < animations.size() &&
                       int64_t(frameB) + n <= frameCapacity;
    if (!store) {
        EngineLog::WriteText("Animation frames beyond the allocated table: ", name ? name : "");
        s.skip(size_t(uint64_t(n) * frameSize));
        return false;
    }
    AnimationRecord& rec = animations[size_t(animationCount)];
    rec.firstFrame = uint16_t(frameB);
    for (int i = frameB; i < frameB + n; ++i) {
        read_matrix_rows(s, frameMatrices[size_t(i)]);
        if (bounds) {
            for (int a = 0; a < 3; ++a)
                frameBoundsMin[3 * size_t(i) + size_t(a)] = s.f32();
            for (int a = 0; a < 3; ++a)
                frameBoundsMax[3 * size_t(i) + size_t(a)] = s.f32();
        }
        SkinFrame& f = skinFrames[size_t(i)];
        f.rotations.assign(size_t(B) * 4, 0.0f);
        f.translations.assign(size_t(B) * 4, 1.0f);
        for (uint64_t b = 0; b < B; ++b) {
            for (int k = 0; k < 4; ++k)
                f.rotations[size_t(b) * 4 + size_t(k)] = s.f32();
            for (int k = 0; k < 3; ++k)
                f.translations[size_t(b) * 4 + size_t(k)] = s.f32();
        }
    }
    frameB += n;
    rec.endFrame = uint16_t(frameB);
    ++animationCount;
    return !s.failed();
}

bool Mesh::ReadExtension(ModelStream& s, int animation)
{
    if (s.failed() || animation < 0 || size_t(animation) >= animations.size())
        return false;
    const uint64_t B = uint64_t(boneCount > 0 ? boneCount : 0);
    const uint64_t V = uint64_t(vertexCount > 0 ? vertexCount : 0);
    if (!s.fits(1, B * 64 + 24 + V * 16, "animation base pose larger than the file"))
        return false;
    AnimationRecord& rec = animations[size_t(animation)];
    rec.boneMatrices.assign(size_t(B) * 16, 0.0f);
    for (float& f : rec.boneMatrices)
        f = s.f32();
    for (int a = 0; a < 3; ++a)
        rec.baseMin[a] = s.f32();
    for (int a = 0; a < 3; ++a)
        rec.baseMax[a] = s.f32();
    ComputePackScale(rec.baseScale, rec.baseMin, rec.baseMax);
    rec.basePositions.assign(size_t(V), 0u);
    for (uint32_t& w : rec.basePositions)
        w = s.u32();
    rec.baseNormals.assign(size_t(V) * 3, 0.0f);
    for (float& f : rec.baseNormals)
        f = s.f32();
    return !s.failed();
}
