// Mesh: reference counting, the mesh cache, the material merge, the packed
// position codec and the table of indexed normals.
#include "engine/models/mesh.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/graphics/displaydevice.h"
#include "engine/graphics/enginelog.h"
#include "engine/models/mesh_cache.h"
#include "engine/models/model_instance.h"

namespace {

// The mesh cache: each mesh under its key in lower case (keys are equal
// without regard to case), and each cached mesh's key, so that a release
// finds its entry without a walk over every mesh the game holds.
struct MeshCache {
    std::unordered_map<std::string, Mesh*> by_key;
    std::unordered_map<const Mesh*, std::string> key_of;
};

MeshCache& cache()
{
    static MeshCache entries;
    return entries;
}

std::string folded(const std::string& key)
{
    std::string out(key);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

void free_texture(int id)
{
    if (g_renderer && id >= 0)
        g_renderer->FreeTexture(id);
}

} // namespace

Mesh::~Mesh()
{
    if (g_renderer) {
        for (int m = 0; m < materialCount && materials; ++m)
            for (int s = 0; s < 6; ++s)
                free_texture(materials[m].textures[s]);
        if (indexBuffer >= 0)
            g_renderer->ReleaseIndexBuffer(indexBuffer);
        if (vertexBuffer >= 0)
            g_renderer->ReleaseVertexBuffer(vertexBuffer);
    }
    textureNames.clear();
    if (refCount != 0)
        EngineLog::WriteText("Deleting mesh %s while references still exist", name ? name : "");
    delete[] name;
    delete[] texCoords;
    delete[] packedPositions;
    delete[] positions;
    delete[] normalIndices;
    delete[] normals;
    delete[] faces;
    delete[] extraRecords;
    delete[] materials;
    delete[] skinWeights;
    delete[] bones;
    delete[] vertices;
    delete[] skinnedVertices;
    delete[] vertexSource;
    delete[] indices;
    delete[] listIndices;
    delete[] drawRanges;
    vertexCount = texCoordCount = faceCount = extraCount = boneCount = materialCount = 0;
}

int32_t Mesh::AddRef()
{
    return ++refCount;
}

int32_t Mesh::Release()
{
    if (--refCount >= 1)
        return refCount;
    MeshCache& entries = cache();
    if (auto it = entries.key_of.find(this); it != entries.key_of.end()) {
        auto at = entries.by_key.find(it->second);
        if (at != entries.by_key.end() && at->second == this) entries.by_key.erase(at);
        entries.key_of.erase(it);
    }
    refCount = 0;
    delete this;
    return 0;
}

namespace {

// The counts of a node's mesh and the renderer's identity: the end of its key
// (digits, '-', '(', ',', ')', ':' and lower-case hex, the same folded).
void add_key_tail(std::string& key, const Mesh* m)
{
    char tail[64];
    std::snprintf(tail, sizeof tail, "(%d,%d):%zx", m ? m->vertexCount : 0, m ? m->faceCount : 0,
                  reinterpret_cast<size_t>(g_renderer));
    key += tail;
}

// Appends the text in lower case.
void add_folded(std::string& out, const char* text)
{
    const size_t at = out.size();
    out += text;
    for (size_t i = at; i < out.size(); ++i)
        out[i] = char(std::tolower(static_cast<unsigned char>(out[i])));
}

} // namespace

std::string mesh_cache_key(const ModelInstance* node, const char* fileName)
{
    // The file, then the mesh names from the root down to the node, each
    // followed by a dot, then the node's counts and the renderer.
    std::vector<const char*> names;
    for (const ModelInstance* n = node; n; n = n->parent)
        names.push_back(n->mesh && n->mesh->name ? n->mesh->name : "");
    std::string key = fileName ? fileName : "";
    key += ':';
    for (auto at = names.rbegin(); at != names.rend(); ++at) {
        key += *at;
        key += '.';
    }
    add_key_tail(key, node->mesh);
    return key;
}

void mesh_key_add_file(std::string& chain, const char* fileName)
{
    add_folded(chain, fileName ? fileName : "");
    chain += ':';
}

void mesh_key_add_name(std::string& chain, const char* meshName)
{
    add_folded(chain, meshName ? meshName : "");
    chain += '.';
}

void mesh_key_finish(std::string& key, const Mesh* mesh)
{
    add_key_tail(key, mesh);
}

Mesh* mesh_cache_find_folded(const std::string& key)
{
    const MeshCache& entries = cache();
    const auto it = entries.by_key.find(key);
    return it != entries.by_key.end() ? it->second : nullptr;
}

Mesh* mesh_cache_find(const std::string& key)
{
    return mesh_cache_find_folded(folded(key));
}

void mesh_cache_insert_folded(Mesh* mesh, std::string key)
{
    MeshCache& entries = cache();
    // A mesh entered again takes its new key; a key entered again finds
    // the newest mesh.
    if (auto it = entries.key_of.find(mesh); it != entries.key_of.end()) {
        auto at = entries.by_key.find(it->second);
        if (at != entries.by_key.end() && at->second == mesh) entries.by_key.erase(at);
    }
    entries.by_key[key] = mesh;
    entries.key_of[mesh] = std::move(key);
}

void mesh_cache_insert(Mesh* mesh, const std::string& key)
{
    mesh_cache_insert_folded(mesh, folded(key));
}

int mesh_cache_size()
{
    return int(cache().key_of.size());
}

void Mesh::MergeMaterials()
{
    const int M = materialCount;
    std::vector<int> rep(M);
    int distinct = 0;
    for (int j = 0; j < M; ++j) {
        rep[j] = j;
        for (int a = 0; a < j; ++a)
            if (std::memcmp(&materials[a], &materials[j], sizeof(MeshMaterial)) == 0) {
                rep[j] = a;
                break;
            }
        if (rep[j] == j)
            ++distinct;
    }
    if (distinct < M) {
        // Representatives are their own first occurrence, so the kept list in
        // material order is the materials that represent themselves.
        std::vector<int> kept;
        std::vector<int> position(M, 0);
        for (int j = 0; j < M; ++j)
            if (rep[j] == j) {
                position[j] = int(kept.size());
                kept.push_back(j);
            }
        MeshMaterial* merged = new MeshMaterial[distinct];
        for (int k = 0; k < distinct; ++k) {
            merged[k] = materials[kept[k]];
            for (int s = 0; s < 6; ++s)
                if (merged[k].textures[s] >= 0 && g_renderer)
                    g_renderer->TouchTexture(merged[k].textures[s]);
        }
        for (int f = 0; f < faceCount; ++f) {
            const int old = faces[f].material;
            if (old < M)
                faces[f].material = uint16_t(position[rep[old]]);
        }
        for (int j = 0; j < M; ++j)
            for (int s = 0; s < 6; ++s)
                free_texture(materials[j].textures[s]);
        delete[] materials;
        materials = merged;
        materialCount = distinct;
    }
    // Faces already in material order stay as they are, as the sort below
    // would leave them.
    bool inOrder = true;
    for (int f = 1; f < faceCount && inOrder; ++f)
        inOrder = faces[f - 1].material <= faces[f].material;
    if (faceCount > 1 && !inOrder) {
        // The faces in material order, each material's in the order they
        // came (a stable sort), with their corner normals when they have them.
        const bool corner = (flags & MESH_CORNER_NORMALS) && normals && normalCount >= 3 * faceCount;
        std::vector<int> order(static_cast<size_t>(faceCount));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [this](int a, int b) { return faces[a].material < faces[b].material; });
        bool moved = false;
        for (int i = 0; i < faceCount && !moved; ++i)
            moved = order[size_t(i)] != i;
        if (moved) {
            const std::vector<MeshFace> was(faces, faces + faceCount);
            for (int i = 0; i < faceCount; ++i)
                faces[i] = was[size_t(order[size_t(i)])];
            if (corner) {
                const std::vector<float> wasNormals(normals, normals + 9 * size_t(faceCount));
                for (int i = 0; i < faceCount; ++i)
                    std::memcpy(normals + 9 * i, wasNormals.data() + 9 * size_t(order[size_t(i)]), 9 * sizeof(float));
            }
        }
    }
    delete[] drawRanges;
    drawRanges = new DrawRange[materialCount > 0 ? materialCount : 1];
    for (int f = 0; f < faceCount; ++f)
        if (faces[f].material < materialCount)
            ++drawRanges[faces[f].material].primitiveCount;
}

void Mesh::ComputePackScale(float scale[3], const float min[3], const float max[3])
{
    scale[0] = std::fabs(min[0] - max[0]) / 2047.0f;
    scale[1] = std::fabs(min[1] - max[1]) / 2047.0f;
    scale[2] = std::fabs(min[2] - max[2]) / 1023.0f;
}

void Mesh::GetPosition(int i, float out[3]) const
{
    out[0] = out[1] = out[2] = 0.0f;
    if (i < 0 || i >= vertexCount)
        return;
    if (packedPositions) {
        unpack_position(packedPositions[i], packScale, boundsMin, out);
    } else if (positions) {
        std::memcpy(out, positions + 3 * i, 3 * sizeof(float));
    }
}

uint32_t pack_position(const float p[3], const float min[3], const float max[3])
{
    const float steps[3] = {2047.0f, 2047.0f, 1023.0f};
    uint32_t q[3];
    for (int a = 0; a < 3; ++a) {
        const float span = std::fabs(min[a] - max[a]);
        float v = span > 0.0f ? std::floor(steps[a] * (p[a] - min[a]) / span) : 0.0f;
        if (!(v >= 0.0f))
            v = 0.0f;
        if (v > steps[a])
            v = steps[a];
        q[a] = uint32_t(v);
    }
    return q[0] << 21 | q[1] << 10 | q[2];
}

// The normal table: the icosahedron's twelve vertices, eight points on each
// of its 30 edges, the 28 inner points of each of its 20 faces (a geodesic
// sphere of frequency 9), all of unit length, rounded to six decimals.
namespace {

struct NormalTable {
    float v[MODEL_NORMAL_COUNT * 3];
    NormalTable()
    {
        static const double ico[12][3] = {
            {0, -1, 0},
            {0.894427, -0.447214, 0},
            {0.276393, -0.447214, 0.850651},
            {-0.723607, -0.447214, 0.525731},
            {-0.723607, -0.447214, -0.525731},
            {0.276394, -0.447214, -0.850650},
            {0.723607, 0.447214, 0.525731},
            {-0.276393, 0.447214, 0.850651},
            {-0.894427, 0.447214, 0},
            {-0.276393, 0.447214, -0.850651},
            {0.723607, 0.447214, -0.525731},
            {0, 1, 0},
        };
        int n = 0;
        auto put = [&](double x, double y, double z) {
            const double len = std::sqrt(x * x + y * y + z * z);
            const double c[3] = {x / len, y / len, z / len};
            for (int a = 0; a < 3; ++a)
                v[3 * n + a] = float(std::round(c[a] * 1e6) / 1e6);
            ++n;
        };
        for (auto& p : ico) {
            for (int a = 0; a < 3; ++a)
                v[3 * n + a] = float(p[a]);
            ++n;
        }
        auto dist2 = [&](int a, int b) {
            double d = 0;
            for (int k = 0; k < 3; ++k)
                d += (ico[a][k] - ico[b][k]) * (ico[a][k] - ico[b][k]);
            return d;
        };
        const double edge2 = dist2(0, 1) * 1.01;
        for (int a = 0; a < 12; ++a)
            for (int b = a + 1; b < 12; ++b)
                if (dist2(a, b) < edge2)
                    for (int k = 1; k <= 8; ++k) {
                        const double t = k / 9.0;
                        put(ico[a][0] + (ico[b][0] - ico[a][0]) * t, ico[a][1] + (ico[b][1] - ico[a][1]) * t,
                            ico[a][2] + (ico[b][2] - ico[a][2]) * t);
                    }
        for (int a = 0; a < 12; ++a)
            for (int b = a + 1; b < 12; ++b)
                for (int c = b + 1; c < 12; ++c)
                    if (dist2(a, b) < edge2 && dist2(b, c) < edge2 && dist2(a, c) < edge2)
                        for (int i = 1; i < 9; ++i)
                            for (int j = 1; i + j < 9; ++j) {
                                const int k = 9 - i - j;
                                double p[3];
                                for (int q = 0; q < 3; ++q)
                                    p[q] = (ico[a][q] * i + ico[b][q] * j + ico[c][q] * k) / 9.0;
                                put(p[0], p[1], p[2]);
                            }
    }
};

} // namespace

const float* model_normal_table()
{
    static const NormalTable table;
    return table.v;
}
