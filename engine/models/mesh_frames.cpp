// Mesh vertex animation tables: the animation records and per-frame tables
// a mesh's list of animations asks for (within a bound of memory) and the
// keyframe pose of a frame pair drawn from them. The readers that fill the
// tables are in mesh_animation.cpp.
#include <cstring>

#include "engine/graphics/enginelog.h"
#include "engine/models/mesh.h"

namespace {

// Frames are numbered in 16 bits; a table larger than this many bytes a
// mesh is refused, so that a list's frame total cannot exhaust memory.
constexpr int kMaxFrames = 65535;
constexpr uint64_t kMaxFrameBytes = uint64_t(256) << 20;

bool has_vertex_frames(const Mesh* m)
{
    return (m->flags & MESH_KEYFRAMED) && !m->skinned && !(m->name && m->name[0] == '~');
}

// A table of n blank entries, each made in place (no copies of a blank one).
template <class T>
void blank_table(std::vector<T>& v, size_t n)
{
    v.clear();
    v.resize(n);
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
    blank_table(animations, size_t(count));
    frameCapacity = frames;
    blank_table(frameMatrices, size_t(frames));
    const size_t f = size_t(frames), v = size_t(V);
    if (skinned) {
        blank_table(skinFrames, f);
        blank_table(frameBoundsMin, 3 * f);
        blank_table(frameBoundsMax, 3 * f);
    } else if (flags & MESH_KEYFRAMED) {
        blank_table(frameBoundsMin, 3 * f);
        blank_table(frameBoundsMax, 3 * f);
        if (has_vertex_frames(this)) {
            if (flags & MESH_PACKED_POSITIONS) {
                blank_table(framePackedPositions, f * v);
                blank_table(framePackScale, 3 * f);
            } else {
                blank_table(framePositions, f * v * 3);
            }
            if (flags & MESH_INDEXED_NORMALS)
                blank_table(frameNormalIndices, f * v);
            else
                blank_table(frameNormals, f * v * 3);
        }
    }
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
                unpack_position(framePackedPositions[ia], &framePackScale[3 * size_t(a)], &frameBoundsMin[3 * size_t(a)], pa);
                unpack_position(framePackedPositions[ib], &framePackScale[3 * size_t(b)], &frameBoundsMin[3 * size_t(b)], pb);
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
