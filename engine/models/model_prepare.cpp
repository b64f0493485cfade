// Model preparation of a first load: the optional flattening of the node tree
// into one mesh, then the build of every mesh's draw data; the pivot check
// and the by-name rotation helper.
#include <strings.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/graphics/displaydevice.h"
#include "engine/graphics/enginelog.h"
#include "engine/models/model_instance.h"

namespace {

// Holds the mesh names that the next merge must leave alone. The list is a function-local static,
// so the whole program shares one: SetMergeExclusions fills it and MergeTree empties it on each of
// its exits, which makes a list good for one merge.
std::vector<std::string>& exclusions()
{
    static std::vector<std::string> names;
    return names;
}

// Copies of the excluded nodes made during one merge.
std::vector<ModelInstance*>& kept_apart()
{
    // AppendToMerged adds to this list while MergeTree walks the tree; MergeTree then hands the
    // copies to AppendChild and clears the list without deleting them.
    static std::vector<ModelInstance*> nodes;
    return nodes;
}

// row-vector product: a acts first.
Matrix4 times(const Matrix4& a, const Matrix4& b)
{
    Matrix4 r;
    b.Multiply(r, a);
    return r;
}

// Works on a copy of the matrix with its translation dropped and its axes normalised, so that
// neither the node's position nor its scale leaks into a normal.
void transform_direction(const Matrix4& m, const float in[3], float out[3])
{
    Matrix4 r = m;
    r.ClearTranslation();
    r.NormalizeAxes();
    const Vector4 v(in[0], in[1], in[2]);
    Vector4 o;
    v.Transformed(o, r);
    out[0] = o.x;
    out[1] = o.y;
    out[2] = o.z;
}

// The node's normal of a face corner (per-corner meshes) or of a position,
// as floats whatever the mesh stores.
void source_normal(const Mesh* m, int corner, int position, float out[3])
{
    // The zero vector is the answer when the mesh has no normal for the request: no array, or a
    // corner or position out of range.
    out[0] = out[1] = out[2] = 0.0f;
    if (m->flags & MESH_INDEXED_NORMALS) {
        if (m->normalIndices && position >= 0 && position < m->vertexCount)
            std::memcpy(out, model_normal_table() + 3 * m->normalIndices[position], 3 * sizeof(float));
    } else if ((m->flags & MESH_CORNER_NORMALS) && m->normals && corner >= 0 && corner < m->normalCount) {
        std::memcpy(out, m->normals + 3 * corner, 3 * sizeof(float));
    } else if (!(m->flags & MESH_CORNER_NORMALS) && m->normals && position >= 0 && position < m->normalCount) {
        std::memcpy(out, m->normals + 3 * position, 3 * sizeof(float));
    }
}

} // namespace

// Only the node this is called on can merge; the children are always prepared with 0. After a
// successful merge the children left are the excluded nodes, which build their own draw data here.
void ModelInstance::PrepareMeshes(int optimise)
{
    if (optimise) {
        MergeTree();
        if (mesh)
            mesh->MergeMaterials();
    }
    // Set by the root alone and after the optional merge, so the children's builds run with the
    // root's size still in place.
    if (!parent)
        mesh_build_size = boundsSize;
    if (mesh)
        mesh->GenerateTristrips();
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            children[i]->PrepareMeshes(0);
}

// Replaces the former list. A null array just empties it and null entries are skipped; the names
// are copied, so the caller's strings need not outlive the call.
void ModelInstance::SetMergeExclusions(const char* const* names, int count)
{
    exclusions().clear();
    for (int i = 0; names && i < count; ++i)
        if (names[i])
            exclusions().emplace_back(names[i]);
}

// Compares the whole name without regard to case; a null name is never excluded.
bool ModelInstance::IsMergeExcluded(const char* meshName)
{
    if (!meshName)
        return false;
    for (const std::string& n : exclusions())
        if (strcasecmp(n.c_str(), meshName) == 0)
            return true;
    return false;
}

// Adds up what the merged mesh must hold. The walk has to stay in step with AppendToMerged,
// because the arrays are allocated from these totals: both stop at a node that has no mesh or is
// excluded, and neither goes on to its children. False means that the tree cannot be merged at
// all.
bool ModelInstance::CountMergeTotals(MergeTotals& totals)
{
    if (!mesh || IsMergeExcluded(mesh->name))
        return true;
    // One animated mesh anywhere in the walk rules out the merge of the whole tree.
    if (mesh->animationCount > 0 || !mesh->animations.empty())
        return false;
    totals.vertices += mesh->vertexCount;
    totals.faces += mesh->faces ? mesh->faceCount : 0;
    totals.materials += mesh->materialCount;
    totals.texCoords += mesh->texCoords ? mesh->texCoordCount : 0;
    // A single node with per-corner normals switches the whole merged mesh to per-corner normals.
    if (mesh->flags & MESH_CORNER_NORMALS)
        totals.cornerNormals = true;
    for (int i = 0; i < childCount; ++i)
        if (children[i] && !children[i]->CountMergeTotals(totals))
            return false;
    return true;
}

// Copies this node's geometry into the merged mesh, then its children's, depth first. The counters
// in at say where the node's vertices, faces, materials and texture coordinates begin; carried is
// the transform gathered by the parents. Returns the number of nodes appended.
int ModelInstance::AppendToMerged(ModelInstance* root, Mesh* merged, MergeTotals& at, const Matrix4& carried)
{
    if (!mesh)
        return 0;
    Matrix4 m;
    if (parent && !(drawFlags & 1))
        m = carried;
    // The excluded node will hang directly under the root, so the transform of the parents it
    // loses is folded into its pivot before the copy is taken.
    if (IsMergeExcluded(mesh->name)) {
        pivotMatrix = times(pivotMatrix, m);
        kept_apart().push_back(new ModelInstance(*this));
        return 0;
    }
    if (parent) {
        // The leftmost matrix acts first: a vertex goes through the local matrix, then the pivot,
        // then what the parents carried.
        m = times(times(localMatrix, pivotMatrix), m);
        pivotMatrix.SetIdentity();
        localMatrix.SetIdentity();
    }
    const Mesh* src = mesh;
    const int V = src->vertexCount, F = src->faces ? src->faceCount : 0;
    const int T = src->texCoords ? src->texCoordCount : 0;
    for (int f = 0; f < F; ++f) {
        // Indices are shifted by what is already in the merged mesh. With 100 vertices and 2
        // materials before this node, position 5 becomes 105 and material 1 becomes 3.
        MeshFace face = src->faces[f];
        face.material = uint16_t(face.material + at.materials);
        for (int k = 0; k < 3; ++k) {
            face.position[k] = uint16_t(face.position[k] + at.vertices);
            face.texCoord[k] = uint16_t(face.texCoord[k] + at.texCoords);
        }
        merged->faces[at.faces + f] = face;
    }
    for (int i = 0; i < src->materialCount; ++i) {
        merged->materials[at.materials + i] = src->materials[i];
        if (src->drawRanges) {
            DrawRange r = src->drawRanges[i];
            r.start += at.faces;
            r.minIndex += at.vertices;
            merged->drawRanges[at.materials + i] = r;
        }
        for (int s = 0; s < 6; ++s) {
            if (src->materials[i].textures[s] >= 0 && g_renderer)
                g_renderer->TouchTexture(src->materials[i].textures[s]);
            // Names lie six to a material, so slot 3 of material 2 is entry 15. The source list
            // may be shorter than that, hence the test.
            const size_t from = size_t(i) * 6 + size_t(s);
            if (from < src->textureNames.size())
                merged->textureNames[size_t(at.materials + i) * 6 + size_t(s)] = src->textureNames[from];
        }
    }
    for (int v = 0; v < V; ++v) {
        float p[3];
        src->GetPosition(v, p);
        Vector4 o;
        Vector4(p[0], p[1], p[2]).Transformed(o, m);
        float* d = merged->positions + 3 * (at.vertices + v);
        d[0] = o.x;
        d[1] = o.y;
        d[2] = o.z;
    }
    // Normals as floats; into a per-corner merged mesh every corner gets one,
    // whatever the node stored.
    if (merged->flags & MESH_CORNER_NORMALS) {
        // Corners are numbered three to a face: with 10 faces before this node, corner 1 of its
        // face 2 is corner 37, whose normal starts at float 111. A node with per-position normals
        // has them spread over its corners through the face's position index.
        for (int f = 0; f < F; ++f)
            for (int k = 0; k < 3; ++k) {
                float n[3];
                source_normal(src, 3 * f + k, src->faces[f].position[k], n);
                transform_direction(m, n, merged->normals + 3 * (3 * (at.faces + f) + k));
            }
    } else {
        for (int v = 0; v < V; ++v) {
            float n[3];
            // Corner -1 is enough here: this branch runs only when no counted node had per-corner
            // normals.
            source_normal(src, -1, v, n);
            transform_direction(m, n, merged->normals + 3 * (at.vertices + v));
        }
    }
    if (T > 0)
        std::memcpy(merged->texCoords + 2 * at.texCoords, src->texCoords, size_t(T) * 2 * sizeof(float));
    // The counters must move on before the children are visited, since each child starts writing
    // where they point.
    at.vertices += V;
    at.faces += F;
    at.materials += src->materialCount;
    at.texCoords += T;
    // The root's own hardpoints are already in its list. A child's are copied to the root and
    // their points moved by the same matrix as its vertices.
    if (parent)
        for (int h = 0; h < hardpointCount; ++h) {
            const ModelNodeTag* t = GetHardpoint(h);
            if (!t)
                continue;
            root->AddHardpoint(*t);
            ModelNodeTag* copy = root->GetHardpoint(root->hardpointCount - 1);
            for (int p = 0; copy && p < copy->pointCount && p < 4; ++p) {
                Vector4 o;
                copy->points[p].Transformed(o, m);
                copy->points[p] = o;
            }
        }
    int appended = 1;
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            appended += children[i]->AppendToMerged(root, merged, at, m);
    return appended;
}

// Replaces the tree under this node by one mesh, with the excluded nodes as its only children. The
// order is count, allocate, append, then drop the old mesh and children, as the append still reads
// them. The result is 0 whether or not a merge took place.
int ModelInstance::MergeTree()
{
    for (ModelInstance* n : kept_apart())
        delete n;
    kept_apart().clear();
    // Face positions are 16-bit, so 65536 vertices, with 65535 as the highest index, is the most
    // one mesh can address.
    MergeTotals totals;
    // A skinned root keeps its bones and weights: such a model is not merged.
    if (!mesh || skinned || mesh->skinned || !CountMergeTotals(totals) || totals.vertices > 65536) {
        exclusions().clear();
        return 0;
    }
    Mesh* merged = new Mesh;
    merged->name = new char[10];
    std::memcpy(merged->name, "Optimized", 10);
    merged->vertexCount = totals.vertices;
    merged->faceCount = totals.faces;
    merged->materialCount = totals.materials;
    merged->texCoordCount = totals.texCoords;
    merged->flags = totals.cornerNormals ? uint32_t(MESH_CORNER_NORMALS) : 0u;
    if (totals.vertices == 0)
        merged->flags |= MESH_NO_GEOMETRY;
    // The spare elements here and below keep the allocations from being empty when the totals are
    // zero.
    merged->positions = new float[size_t(totals.vertices) * 3 + 3];
    merged->normalCount = totals.cornerNormals ? 3 * totals.faces : totals.vertices;
    merged->normals = new float[size_t(merged->normalCount) * 3 + 3]();
    merged->texCoords = totals.texCoords > 0 ? new float[size_t(totals.texCoords) * 2] : nullptr;
    merged->materials = new MeshMaterial[size_t(totals.materials) + 1];
    merged->drawRanges = new DrawRange[size_t(totals.materials) + 1];
    merged->textureNames.assign(size_t(totals.materials) * 6, std::string());
    merged->faces = totals.faces > 0 ? new MeshFace[size_t(totals.faces)] : nullptr;

    MergeTotals at;
    Matrix4 start;
    if (g_renderer)
        g_renderer->GetWorldMatrix(start);
    AppendToMerged(this, merged, at, start);

    mesh->Release();
    mesh = merged;
    mesh->AddRef();
    for (int i = 0; i < childCount; ++i) {
        // An attached child is only unlinked; the others are deleted with the tree.
        if (children[i] && !childAttached[i])
            delete children[i];
        children[i] = nullptr;
        childAttached[i] = 0;
    }
    childCount = 0;
    for (ModelInstance* n : kept_apart())
        AppendChild(n);
    // Cleared without deleting: the nodes are now children, and the next merge would delete
    // whatever it still found in this list.
    kept_apart().clear();

    // The box starts inside out, so the first vertex sets both ends.
    float lo[3] = {1e20f, 1e20f, 1e20f}, hi[3] = {-1e20f, -1e20f, -1e20f};
    for (int v = 0; v < merged->vertexCount; ++v)
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::fmin(lo[a], merged->positions[3 * v + a]);
            hi[a] = std::fmax(hi[a], merged->positions[3 * v + a]);
        }
    std::memcpy(merged->boundsMin, lo, sizeof lo);
    std::memcpy(merged->boundsMax, hi, sizeof hi);
    boundsMin = Vector4(lo[0], lo[1], lo[2]);
    boundsMax = Vector4(hi[0], hi[1], hi[2]);
    UpdateTransforms(0.0f);
    Vector4 bmin(1e20f, 1e20f, 1e20f), bmax(-1e20f, -1e20f, -1e20f);
    ComputeBounds(bmin, bmax);
    exclusions().clear();
    return 0;
}

// Reports only and changes nothing: 1 when one of the first three rows does not have a length of
// exactly 1, 2 when one of them has a non-zero fourth element, else 0. The lengths are tested
// first, so a matrix with both gives 1.
int ModelInstance::CheckPivot()
{
    const float* m = pivotMatrix.m;
    for (int r = 0; r < 3; ++r) {
        const float len = std::sqrt(m[4 * r] * m[4 * r] + m[4 * r + 1] * m[4 * r + 1] + m[4 * r + 2] * m[4 * r + 2]);
        if (len != 1.0f) {
            EngineLog::Write("WARNING: PivotTM matrix scale is not equal in different directions");
            return 1;
        }
    }
    for (int r = 0; r < 3; ++r)
        if (m[4 * r + 3] != 0.0f) {
            EngineLog::Write("WARNING: PivotTM matrix has shear component");
            return 2;
        }
    return 0;
}

// Does nothing when no node has the name.
void ModelInstance::SetNodeRotation(const char* meshName, const Vector4& degrees)
{
    if (ModelInstance* n = FindNode(meshName))
        n->SetRotation(degrees);
}
