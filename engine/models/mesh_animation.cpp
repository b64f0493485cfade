// Mesh vertex animation: the animation records and per-frame tables of a
// mesh, the frame reader with its packing and normal conversions (bounded by
// the bytes of the stream) and the keyframe pose.
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/graphics/enginelog.h"
#include "engine/models/mesh.h"
#include "engine/models/model_stream.h"

namespace {

// Frames are numbered in 16 bits; a table larger than this many bytes a
// mesh is refused, so that a list's frame total cannot exhaust memory.
constexpr int kMaxFrames = 65535;
constexpr uint64_t kMaxFrameBytes = uint64_t(256) << 20;

bool has_vertex_frames(const Mesh* m)
{
    return (m->flags & MESH_KEYFRAMED) && !m->skinned && !(m->name && m->name[0] == '~');
}

void read_matrix_rows(ModelStream& s, Matrix4& m)
{
    m.SetIdentity();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            m.m[4 * r + c] = s.f32();
    m.NormalizeAxes();
}

void decode(uint32_t w, const float scale[3], const float min[3], float out[3])
{
    out[0] = float(w >> 21) * scale[0] + min[0];
    out[1] = float((w >> 10) & 0x7FF) * scale[1] + min[1];
    out[2] = float(w & 0x3FF) * scale[2] + min[2];
}

} // namespace

void Mesh::AllocateAnimation(int count, int frames)
{
    if (count <= 0 || frames <= 0)
        return;
    if (!animations.empty() || frameCapacity > 0)
        return; // a mesh shared by two nodes of one tree is allocated once
    if (frames > kMaxFrames) {
        EngineLog::WriteInt("Animation frame total beyond the frame table: ", frames);
        return;
    }
    const uint64_t V = uint64_t(vertexCount > 0 ? vertexCount : 0);
    const uint64_t B = uint64_t(boneCount > 0 ? boneCount : 0);
    const uint64_t perFrame = 64 + 24 + (has_vertex_frames(this) ? V * 24 + 12 : 0) + (skinned ? B * 32 : 0);
    if (uint64_t(frames) * perFrame > kMaxFrameBytes) {
        EngineLog::WriteText("Animation frames too large for mesh ", name ? name : "");
        return;
    }
    animations.assign(size_t(count), AnimationRecord());
    frameCapacity = frames;
    frameMatrices.assign(size_t(frames), Matrix4());
    const size_t f = size_t(frames), v = size_t(V);
    if (skinned) {
        skinFrames.assign(f, SkinFrame());
        frameBoundsMin.assign(3 * f, 0.0f);
        frameBoundsMax.assign(3 * f, 0.0f);
    } else if (flags & MESH_KEYFRAMED) {
        frameBoundsMin.assign(3 * f, 0.0f);
        frameBoundsMax.assign(3 * f, 0.0f);
        if (has_vertex_frames(this)) {
            if (flags & MESH_PACKED_POSITIONS) {
                framePackedPositions.assign(f * v, 0u);
                framePackScale.assign(3 * f, 0.0f);
            } else {
                framePositions.assign(f * v * 3, 0.0f);
            }
            if (flags & MESH_INDEXED_NORMALS)
                frameNormalIndices.assign(f * v, 0);
            else
                frameNormals.assign(f * v * 3, 0.0f);
        }
    }
}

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
                    decode(w, scale, mn, &framePositions[3 * at]);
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

void Mesh::SetFrame(int a, int b, float t)
{
    if (skinned) {
        PoseSkeleton(a, b, t, false);
        return;
    }
    frameA = a;
    frameB = b;
    frameBlend = t;
    if (!(flags & MESH_KEYFRAMED) || animations.empty())
        return;
    if (a < 0 || b < 0 || a >= frameCapacity || b >= frameCapacity)
        return;
    const size_t V = size_t(vertexCount > 0 ? vertexCount : 0);
    const bool packed = flags & MESH_PACKED_POSITIONS, indexed = flags & MESH_INDEXED_NORMALS;
    const bool havePositions = packed ? framePackedPositions.size() >= size_t(frameCapacity) * V
                                      : framePositions.size() >= size_t(frameCapacity) * V * 3;
    const bool haveNormals = indexed ? frameNormalIndices.size() >= size_t(frameCapacity) * V
                                     : frameNormals.size() >= size_t(frameCapacity) * V * 3;
    if (has_vertex_frames(this) && havePositions && haveNormals && vertices && vertexSource && V > 0) {
        const float* table = model_normal_table();
        for (int i = 0; i < builtVertexCount; ++i) {
            const size_t src = vertexSource[i];
            if (src >= V)
                continue;
            float pa[3], pb[3];
            const size_t ia = size_t(a) * V + src, ib = size_t(b) * V + src;
            if (packed) {
                decode(framePackedPositions[ia], &framePackScale[3 * size_t(a)], &frameBoundsMin[3 * size_t(a)], pa);
                decode(framePackedPositions[ib], &framePackScale[3 * size_t(b)], &frameBoundsMin[3 * size_t(b)], pb);
            } else {
                std::memcpy(pa, &framePositions[3 * ia], sizeof pa);
                std::memcpy(pb, &framePositions[3 * ib], sizeof pb);
            }
            const float* na = indexed ? table + 3 * frameNormalIndices[ia] : &frameNormals[3 * ia];
            const float* nb = indexed ? table + 3 * frameNormalIndices[ib] : &frameNormals[3 * ib];
            MeshVertex& out = vertices[i];
            for (int k = 0; k < 3; ++k) {
                out.position[k] = pa[k] + t * (pb[k] - pa[k]);
                out.normal[k] = na[k] + t * (nb[k] - na[k]);
            }
        }
        UploadVertices();
    }
    if (has_vertex_frames(this) && frameBoundsMin.size() >= size_t(frameCapacity) * 3)
        for (int k = 0; k < 3; ++k) {
            const float* a0 = &frameBoundsMin[3 * size_t(a)];
            const float* b0 = &frameBoundsMin[3 * size_t(b)];
            const float* a1 = &frameBoundsMax[3 * size_t(a)];
            const float* b1 = &frameBoundsMax[3 * size_t(b)];
            boundsMin[k] = a0[k] + t * (b0[k] - a0[k]);
            boundsMax[k] = a1[k] + t * (b1[k] - a1[k]);
        }
}
