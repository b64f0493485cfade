// Mesh vertex animation files: the frame reader with its packing and normal
// conversions (bounded by the bytes of the stream), the skinned frames and
// base pose, into the tables mesh_frames.cpp allocates, and the walk that
// reads one animation's frames into every node of a model.
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/graphics/enginelog.h"
#include "engine/models/mesh.h"
#include "engine/models/model_instance.h"
#include "engine/models/model_stream.h"

namespace {

// Frames whose bytes the stream has already checked it holds (ModelStream::
// fits) and handed over whole: each value is decoded without a check of its
// own.
struct CheckedBytes {
    const uint8_t* p;
    template <class T>
    T get()
    {
        T v;
        // The files are little-endian: on such a host a value is its bytes.
        if constexpr (std::endian::native == std::endian::little)
            std::memcpy(&v, p, sizeof v);
        else
            v = bytes_detail::decode<T>(p);
        p += sizeof(T);
        return v;
    }
    float f32() { return get<float>(); }
    uint32_t u32() { return get<uint32_t>(); }
    uint16_t u16() { return get<uint16_t>(); }
    void skip(size_t n) { p += n; }
    // n values in a row into out.
    template <class T>
    void values(T* out, size_t n)
    {
        if constexpr (std::endian::native == std::endian::little) {
            if (n)
                std::memcpy(out, p, n * sizeof(T));
            p += n * sizeof(T);
        } else {
            for (size_t i = 0; i < n; ++i)
                out[i] = get<T>();
        }
    }
};

// The part of the stream that fits() has checked holds n records of the
// given size, taken at once.
CheckedBytes take_checked(ModelStream& s, uint64_t n, uint64_t recordSize)
{
    return CheckedBytes{s.take(size_t(n * recordSize))};
}

void read_matrix_rows(CheckedBytes& s, Matrix4& m)
{
    m.SetIdentity();
    // Three columns of each of the four rows.
    s.values(&m.m[0], 3);
    s.values(&m.m[4], 3);
    s.values(&m.m[8], 3);
    s.values(&m.m[12], 3);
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
    CheckedBytes in = take_checked(s, uint64_t(n), frameSize);
    const bool meshPacked = flags & MESH_PACKED_POSITIONS, meshIndexed = flags & MESH_INDEXED_NORMALS;
    const float* table = model_normal_table();
    for (int i = frameB; i < frameB + n; ++i) {
        read_matrix_rows(in, frameMatrices[size_t(i)]);
        if (!vertexData)
            continue;
        float* mn = &frameBoundsMin[3 * size_t(i)];
        float* mx = &frameBoundsMax[3 * size_t(i)];
        in.values(mn, 3);
        in.values(mx, 3);
        float scale[3];
        ComputePackScale(scale, mn, mx);
        if (meshPacked)
            std::memcpy(&framePackScale[3 * size_t(i)], scale, sizeof scale);
        if (meshPacked != dataPacked)
            EngineLog::Write(meshPacked ? "Mesh is packed, animation is not!" : "Mesh is NOT packed, animation IS!");
        // The positions (and below the normals) in the mesh's own form are
        // copied whole; the others are converted one by one.
        const size_t first = size_t(i) * size_t(V);
        if (dataPacked && meshPacked)
            in.values(framePackedPositions.data() + first, size_t(V));
        else if (!dataPacked && !meshPacked)
            in.values(framePositions.data() + 3 * first, 3 * size_t(V));
        for (uint64_t v = 0; v < V && dataPacked != meshPacked; ++v) {
            const size_t at = first + size_t(v);
            if (dataPacked) {
                unpack_position(in.u32(), scale, mn, &framePositions[3 * at]);
            } else {
                float p[3] = {in.f32(), in.f32(), in.f32()};
                framePackedPositions[at] = pack_position(p, mn, mx);
            }
        }
        if (meshIndexed != dataIndexed)
            EngineLog::Write(meshIndexed ? "Mesh normals INDEXED, animation is NOT!" : "Mesh NOT indexed, animation IS!");
        if (!dataIndexed && !meshIndexed)
            in.values(frameNormals.data() + 3 * first, 3 * size_t(V));
        for (uint64_t v = 0; v < V && (dataIndexed || meshIndexed); ++v) {
            const size_t at = first + size_t(v);
            if (dataIndexed) {
                uint16_t k = in.u16();
                if (k >= MODEL_NORMAL_COUNT)
                    k = 0; // outside the table: the first entry
                if (meshIndexed)
                    frameNormalIndices[at] = k;
                else
                    std::memcpy(&frameNormals[3 * at], table + 3 * k, 3 * sizeof(float));
            } else {
                const float x = in.f32(), y = in.f32(), z = in.f32();
                frameNormalIndices[at] = uint16_t(normal_table_nearest(x, y, z));
            }
        }
        in.skip(12); // a vector the frames carry and nothing uses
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
    CheckedBytes in = take_checked(s, uint64_t(n), frameSize);
    for (int i = frameB; i < frameB + n; ++i) {
        read_matrix_rows(in, frameMatrices[size_t(i)]);
        if (bounds) {
            in.values(&frameBoundsMin[3 * size_t(i)], 3);
            in.values(&frameBoundsMax[3 * size_t(i)], 3);
        }
        SkinFrame& f = skinFrames[size_t(i)];
        f.rotations.assign(size_t(B) * 4, 0.0f);
        f.translations.assign(size_t(B) * 4, 1.0f);
        for (uint64_t b = 0; b < B; ++b) {
            in.values(&f.rotations[size_t(b) * 4], 4);
            in.values(&f.translations[size_t(b) * 4], 3);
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
    const uint64_t size = B * 64 + 24 + V * 16;
    if (!s.fits(1, size, "animation base pose larger than the file"))
        return false;
    AnimationRecord& rec = animations[size_t(animation)];
    CheckedBytes in = take_checked(s, 1, size);
    rec.boneMatrices.assign(size_t(B) * 16, 0.0f);
    in.values(rec.boneMatrices.data(), rec.boneMatrices.size());
    in.values(rec.baseMin, 3);
    in.values(rec.baseMax, 3);
    ComputePackScale(rec.baseScale, rec.baseMin, rec.baseMax);
    rec.basePositions.assign(size_t(V), 0u);
    in.values(rec.basePositions.data(), rec.basePositions.size());
    rec.baseNormals.assign(size_t(V) * 3, 0.0f);
    in.values(rec.baseNormals.data(), rec.baseNormals.size());
    return !s.failed();
}

// The node's frames, then each child's in order (the file holds them so);
// a child takes the speed and frame range of its parent's record.
void ModelInstance::ReadAnimationFrames(ModelStream& stream, int frames)
{
    if (mesh)
        mesh->ReadAnimationFrames(stream, frames);
    const AnimationRecord* mine = nullptr;
    if (mesh && mesh->animationCount > 0 && size_t(mesh->animationCount) <= mesh->animations.size())
        mine = &mesh->animations[size_t(mesh->animationCount - 1)];
    for (int i = 0; i < childCount; ++i) {
        ModelInstance* c = children[i];
        if (!c)
            continue;
        if (mine && c->mesh && size_t(c->mesh->animationCount) < c->mesh->animations.size()) {
            AnimationRecord& r = c->mesh->animations[size_t(c->mesh->animationCount)];
            r.speed = mine->speed;
            r.firstFrame = mine->firstFrame;
            r.endFrame = mine->endFrame;
        }
        c->ReadAnimationFrames(stream, frames);
    }
    ++animationCursor;
}
