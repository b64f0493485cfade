// The mesh build: face corners welded into vertices, one draw range per
// material, strips for skinned and naval meshes, the vertex and index
// buffers; and the upload of posed vertices into the vertex buffer.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/graphics/displaydevice.h"
#include "engine/graphics/enginelog.h"
#include "engine/models/mesh.h"
#include "host/strips/strips.h"

float mesh_build_size = 0.0f;

int mesh_repeat_factor(float size)
{
    const float f = (size - 20.0f) * 10.0f / 39980.0f + 10.0f;
    // A size past the int range (or not a number) gives 1, as the platform's
    // conversion to the smallest int would.
    if (!(f >= -2147483648.0f && f < 2147483648.0f)) return 1;
    const int n = int(f);
    return n < 1 ? 1 : n;
}

namespace {

// The largest number of vertices 16-bit indices can reach.
constexpr int kMaxBuiltVertices = 65536;

struct Corner {
    uint16_t position;
    uint16_t texCoord;
    int32_t corner; // 3 x face + k
};

void normalise(float n[3])
{
    const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (len > 0.0f)
        for (int a = 0; a < 3; ++a)
            n[a] /= len;
}

// The first and last vertex made at each of the 65,536 positions, -1 for
// none: tables of the thread kept between builds, so that a build costs what
// its faces do, not a fill of both tables. A build puts back the entries of
// the positions it used, however it ends.
struct PositionChains {
    std::vector<int32_t>& first;
    std::vector<int32_t>& last;
    const std::vector<Corner>& made;
    explicit PositionChains(const std::vector<Corner>& m) : first(table(0)), last(table(1)), made(m) {}
    ~PositionChains()
    {
        for (const Corner& c : made)
            first[c.position] = last[c.position] = -1;
    }
    PositionChains(const PositionChains&) = delete;
    PositionChains& operator=(const PositionChains&) = delete;
    static std::vector<int32_t>& table(int which)
    {
        thread_local std::vector<int32_t> tables[2] = {std::vector<int32_t>(65536, -1), std::vector<int32_t>(65536, -1)};
        return tables[which];
    }
};

void set_strip_options()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    strips::SetCacheSize(24);
    strips::SetStitchStrips(true);
    strips::DisableRestart();
    strips::SetListsOnly(false);
}

} // namespace

void Mesh::GenerateTristrips()
{
    const int F = faces ? faceCount : 0;
    const bool cornerNormals =
        (flags & MESH_CORNER_NORMALS) && !(flags & MESH_INDEXED_NORMALS) && normals && normalCount >= 3 * F;

    // Weld: corners with the same position and texture coordinate
    // (and, with per-corner float normals, the same normal) share a vertex;
    // the first vertex made wins, as a linear search from the first would.
    indexCount = F;
    delete[] indices;
    indices = F > 0 ? new uint16_t[size_t(3) * size_t(F)] : nullptr;
    std::vector<Corner> made;
    // The vertices made at each position, chained in the order made.
    PositionChains chains(made);
    std::vector<int32_t>& firstAt = chains.first;
    std::vector<int32_t>& lastAt = chains.last;
    std::vector<int32_t> nextAt;
    bool overflow = false;
    for (int f = 0; f < F && !overflow; ++f)
        for (int k = 0; k < 3; ++k) {
            const uint16_t p = faces[f].position[k], t = faces[f].texCoord[k];
            const int corner = 3 * f + k;
            int32_t found = -1;
            for (int32_t v = firstAt[p]; v >= 0; v = nextAt[size_t(v)]) {
                if (made[size_t(v)].texCoord != t)
                    continue;
                if (cornerNormals &&
                    std::memcmp(normals + 3 * made[size_t(v)].corner, normals + 3 * corner, 3 * sizeof(float)) != 0)
                    continue;
                found = v;
                break;
            }
            if (found < 0) {
                if (int(made.size()) >= kMaxBuiltVertices) {
                    overflow = true;
                    break;
                }
                found = int32_t(made.size());
                made.push_back({p, t, corner});
                nextAt.push_back(-1);
                if (lastAt[p] >= 0)
                    nextAt[size_t(lastAt[p])] = found;
                else
                    firstAt[p] = found;
                lastAt[p] = found;
            }
            indices[corner] = uint16_t(found);
        }
    if (overflow) {
        // More vertices than 16-bit indices reach: the mesh is not built
        // and draws nothing.
        EngineLog::WriteText("Mesh has more than 65536 vertices, not built: ", name ? name : "");
        delete[] indices;
        indices = nullptr;
        indexCount = 0;
        return;
    }

    // The vertex array.
    const int n = int(made.size());
    builtVertexCount = n;
    builtTriangleCount = F;
    delete[] vertices;
    delete[] vertexSource;
    vertices = n > 0 ? new MeshVertex[size_t(n)] : nullptr;
    vertexSource = n > 0 ? new uint16_t[size_t(n)] : nullptr;
    const float repeat = float(mesh_repeat_factor(mesh_build_size));
    const float* table = model_normal_table();
    for (int i = 0; i < n; ++i) {
        const Corner& c = made[size_t(i)];
        MeshVertex& out = vertices[i];
        vertexSource[i] = c.position;
        GetPosition(c.position, out.position);
        out.normal[0] = out.normal[1] = out.normal[2] = 0.0f;
        if (flags & MESH_INDEXED_NORMALS) {
            if (normalIndices && c.position < vertexCount)
                std::memcpy(out.normal, table + 3 * normalIndices[c.position], sizeof out.normal);
        } else if (cornerNormals) {
            std::memcpy(out.normal, normals + 3 * c.corner, sizeof out.normal);
        } else if (normals && c.position < normalCount) {
            std::memcpy(out.normal, normals + 3 * c.position, sizeof out.normal);
        }
        normalise(out.normal);
        float u = 0.0f, v = 0.0f;
        if (texCoords && c.texCoord < texCoordCount) {
            u = texCoords[2 * c.texCoord];
            v = texCoords[2 * c.texCoord + 1];
        }
        out.u = u;
        out.v = 1.0f - v;
        out.s = repeat * u;
        out.t = repeat * (1.0f - v);
    }

    // List ranges, the faces being sorted by material.
    if (!drawRanges)
        drawRanges = new DrawRange[materialCount > 0 ? materialCount : 1];
    int s = 0;
    for (int m = 0; m < materialCount; ++m) {
        DrawRange& r = drawRanges[m];
        const int c = r.primitiveCount;
        if (c <= 0 || s + 3 * c > 3 * F)
            continue;
        r.start = s;
        int lo = 65536, hi = -1;
        for (int i = s; i < s + 3 * c; ++i) {
            lo = indices[i] < lo ? indices[i] : lo;
            hi = indices[i] > hi ? indices[i] : hi;
        }
        r.minIndex = lo;
        r.vertexSpan = hi - lo + 1;
        s += 3 * c;
    }

    // Strips for skinned and naval meshes.
    bool stripped = false;
    if ((skinned || naval) && F > 0) {
        set_strip_options();
        std::vector<uint16_t> stripIndices;
        for (int m = 0; m < materialCount; ++m) {
            DrawRange& r = drawRanges[m];
            if (r.primitiveCount <= 0 || r.start + 3 * r.primitiveCount > 3 * F)
                continue;
            EngineLog::Write("Generating tristrips...");
            strips::PrimitiveGroup* groups = nullptr;
            uint16_t groupCount = 0;
            const bool ok = strips::GenerateStrips(indices + r.start, uint32_t(3 * r.primitiveCount), &groups,
                                                   &groupCount, true);
            EngineLog::Printf("Done generating tristrips! generated %i sections\n", int(groupCount));
            const uint32_t len = ok && groupCount > 0 ? groups[0].numIndices : 0;
            r.start = int(stripIndices.size());
            r.primitiveCount = len >= 3 ? int(len) - 2 : 0;
            r.material = m;
            r.strip = 1;
            if (len > 0)
                stripIndices.insert(stripIndices.end(), groups[0].indices, groups[0].indices + len);
            delete[] groups;
        }
        delete[] listIndices;
        listIndices = indices;
        indices = new uint16_t[stripIndices.empty() ? 1 : stripIndices.size()];
        std::copy(stripIndices.begin(), stripIndices.end(), indices);
        indexCount = int(stripIndices.size());
        stripped = true;
    }

    // Skinned vertices and the bones' influence lists.
    if (skinned && n > 0) {
        delete[] skinnedVertices;
        skinnedVertices = new SkinnedVertex[size_t(n)];
        for (int i = 0; i < n; ++i) {
            SkinnedVertex& sv = skinnedVertices[i];
            std::memcpy(sv.position, vertices[i].position, sizeof sv.position);
            std::memcpy(sv.normal, vertices[i].normal, sizeof sv.normal);
            sv.u = vertices[i].u;
            sv.v = vertices[i].v;
            const int src = vertexSource[i];
            for (int k = 0; k < 4; ++k) {
                const bool have = skinWeights && src < vertexCount;
                sv.boneIndices[k] = have ? float(skinWeights[4 * src + k].bone) : 0.0f;
                sv.weights[k] = have ? skinWeights[4 * src + k].weight : 0.0f;
            }
        }
    }

    // The source data the draws no longer need.
    delete[] texCoords;
    texCoords = nullptr;
    if (!skinned) {
        delete[] normals;
        normals = nullptr;
        normalCount = 0;
        delete[] normalIndices;
        normalIndices = nullptr;
    }
    delete[] faces;
    faces = nullptr;

    // Buffers. A mesh without faces gets none.
    if (g_renderer && F > 0 && n > 0) {
        const int totalIndices = stripped ? indexCount : 3 * indexCount;
        indexBuffer = totalIndices > 0 ? g_renderer->CreateIndexBuffer(totalIndices) : -1;
        if (skinned)
            vertexBuffer = g_renderer->CreateVertexBuffer(n, SKINNED_FVF_INDEX, MESH_USAGE_DYNAMIC);
        else
            vertexBuffer = g_renderer->CreateVertexBuffer(n, MESH_FVF_INDEX,
                                                          animationCount >= 1 ? MESH_USAGE_DYNAMIC : MESH_USAGE_STATIC);
        if (vertexBuffer < 0)
            vertexBuffer = -1;
        if (indexBuffer < 0)
            indexBuffer = -1;
        UploadVertices();
        if (skinned)
            uploadedAnimation = -1;
        if (indexBuffer >= 0) {
            if (uint16_t* dst = g_renderer->LockIndexBuffer(indexBuffer, 0, totalIndices)) {
                std::memcpy(dst, indices, size_t(totalIndices) * sizeof(uint16_t));
                g_renderer->UnlockIndexBuffer(indexBuffer);
            }
        }
    }

    // Influence lists, in source-vertex order, influence order within.
    if (skinned && bones) {
        for (int b = 0; b < boneCount; ++b) {
            bones[b].influenceCount = 0;
            bones[b].influenceVertices.clear();
            bones[b].influenceWeights.clear();
        }
        for (int v = 0; skinWeights && v < vertexCount; ++v)
            for (int k = 0; k < 4; ++k) {
                const int b = skinWeights[4 * v + k].bone;
                if (b < 0 || b >= boneCount)
                    continue;
                ++bones[b].influenceCount;
                bones[b].influenceVertices.push_back(v);
                bones[b].influenceWeights.push_back(skinWeights[4 * v + k].weight);
            }
    }
}

void Mesh::UploadVertices()
{
    if (builtVertexCount <= 0 || vertexBuffer < 0 || !g_renderer)
        return;
    void* dst = g_renderer->LockVertexBuffer(vertexBuffer, 0, builtVertexCount, 0);
    if (!dst)
        return;
    if (skinned && skinnedVertices)
        std::memcpy(dst, skinnedVertices, size_t(builtVertexCount) * sizeof(SkinnedVertex));
    else if (vertices)
        std::memcpy(dst, vertices, size_t(builtVertexCount) * sizeof(MeshVertex));
    g_renderer->UnlockVertexBuffer(vertexBuffer);
}
