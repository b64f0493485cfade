// ModelInstance: construction, copying and destruction, the node tree, the
// transforms and the bounds of a model.
#include "engine/models/model_instance.h"

#include "engine/effects/rendernode.h"

#include <strings.h>

#include <cmath>
#include <cstring>

#include "engine/effects/anomaly.h"
#include "engine/models/effect_link.h"

namespace {

// a x b for row vectors (a point goes through a first).
Matrix4 product(const Matrix4& a, const Matrix4& b)
{
    Matrix4 r(b);
    r.PreMultiply(a);
    return r;
}

void widen(Vector4& min, Vector4& max, const Vector4& p)
{
    min.x = std::fmin(min.x, p.x);
    min.y = std::fmin(min.y, p.y);
    min.z = std::fmin(min.z, p.z);
    max.x = std::fmax(max.x, p.x);
    max.y = std::fmax(max.y, p.y);
    max.z = std::fmax(max.z, p.z);
}

Vector4 point_through(const Vector4& p, const Matrix4& m)
{
    Vector4 r;
    p.Transformed(r, m);
    return r;
}

} // namespace

ModelInstance::ModelInstance()
{
    Reset();
}

ModelInstance::ModelInstance(const char* fileName, const char* textureOverrideName, int optimise)
{
    Reset();
    LoadModel(fileName, textureOverrideName, optimise);
    TakeHardpointBounds();
    Reset();
}

void ModelInstance::TakeHardpointBounds()
{
    // Where the bounds come from hardpoints, they are the two extent corners moved through the
    // world matrix, and the size is the diagonal between them.
    if (!boundsFromHardpoints)
        return;
    boundsMin = point_through(extentMin, worldMatrix);
    boundsMax = point_through(extentMax, worldMatrix);
    Vector4 d(boundsMax.x - boundsMin.x, boundsMax.y - boundsMin.y, boundsMax.z - boundsMin.z);
    boundsSize = d.Length();
}

ModelInstance::ModelInstance(const ModelInstance& other)
{
    CopyTree(other);
    Reset();
}

// Copies the node and, through the copy constructor, the branch below it. The mesh is shared by
// reference count, while hardpoints and children are duplicated. The copy's parent is left to the
// caller, which for children is the loop below.
void ModelInstance::CopyTree(const ModelInstance& o)
{
    pivotMatrix = o.pivotMatrix;
    worldMatrix = o.worldMatrix;
    inverseWorldMatrix = o.inverseWorldMatrix;
    boundsMin = o.boundsMin;
    boundsMax = o.boundsMax;
    boundsSize = o.boundsSize;
    boundsFromHardpoints = o.boundsFromHardpoints;
    pickable = o.pickable;
    name = o.name;
    animationCursor = o.animationCursor;
    animationFrameTotal = o.animationFrameTotal;
    animationCount = o.animationCount;
    effectsShown = o.effectsShown;
    worldCentre = o.worldCentre;
    mesh = o.mesh;
    if (mesh)
        mesh->AddRef();
    for (const ModelNodeTag* t = o.hardpoints; t; t = t->next)
        AddHardpoint(*t);
    for (int i = 0; i < o.childCount; ++i) {
        ModelInstance* c = o.children[i] ? new ModelInstance(*o.children[i]) : nullptr;
        children[i] = c;
        childAttached[i] = o.childAttached[i];
        if (c)
            c->parent = this;
    }
    childCount = o.childCount;
}

ModelInstance::~ModelInstance()
{
    delete anomaly;
    anomaly = nullptr;
    // The gate glow lives as long as its model (it leaves the effects scene
    // as it is deleted).
    delete glowNode;
    glowNode = nullptr;
    if (mesh)
        mesh->Release();
    mesh = nullptr;
    // Effects anchored to the link keep it but no longer reach the model.
    if (effectLink && effectLink->model == this) effectLink->ReleaseModel();
    effectLink = nullptr;
    // Children put in by AppendChild belong to this node and go with it; those from AddChild carry
    // the attached flag and are left alone.
    for (int i = 0; i < childCount; ++i)
        if (!childAttached[i]) {
            if (children[i]) children[i]->effectLink = nullptr;
            delete children[i];
        }
    while (hardpoints) {
        ModelNodeTag* next = hardpoints->next;
        delete hardpoints;
        hardpoints = next;
    }
    // Nodes attached here live on in the effects scene until they finish:
    // they must not reach back into this model.
    for (RenderNode* n : renderNodes)
        n->ForgetModel(this);
    // The node's own explosion and burst nodes go with it (a break-up
    // fireball never finishes by itself).
    DeleteOwnNodes();
}

// Drops the mesh references of the whole branch. The pointer is cleared as well, so the destructor
// does not release the same reference again.
void ModelInstance::ReleaseMeshes()
{
    if (mesh)
        mesh->Release();
    mesh = nullptr;
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            children[i]->ReleaseMeshes();
}

void ModelInstance::SetPivotMatrix(const Matrix4& m) { pivotMatrix = m; }
void ModelInstance::SetWorldMatrix(const Matrix4& m) { worldMatrix = m; }
// Holds until the next SetRotation or SetPosition, which rebuild the local matrix from the stored
// angles and position.
void ModelInstance::SetLocalMatrix(const Matrix4& m) { localMatrix = m; }
void ModelInstance::GetPivotMatrix(Matrix4& out) const { out = pivotMatrix; }
void ModelInstance::GetWorldMatrix(Matrix4& out) const { out = worldMatrix; }
void ModelInstance::GetLocalMatrix(Matrix4& out) const { out = localMatrix; }

// ---- tree

ModelInstance* ModelInstance::GetChild(int i) const
{
    if (i < 0 || i > childCount || i >= kMaxChildren)
        return nullptr;
    return children[i];
}

// Passes ownership: the destructor deletes a child added here. A full table is ignored without a
// sign, and the refused node stays with the caller.
void ModelInstance::AppendChild(ModelInstance* node)
{
    // The table holds 100 children, as many as the file format allows.
    if (!node || childCount >= kMaxChildren)
        return;
    children[childCount] = node;
    childAttached[childCount] = 0;
    node->parent = this;
    ++childCount;
}

void ModelInstance::AddChild(ModelInstance* node)
{
    // Tested here too, because a refused append would leave childCount - 1 naming an older child,
    // and that one would be marked as attached.
    if (!node || childCount >= kMaxChildren)
        return;
    AppendChild(node);
    childAttached[childCount - 1] = 1;
}

void ModelInstance::RemoveChild(ModelInstance* node)
{
    for (int i = 0; i < childCount; ++i)
        if (children[i] == node) {
            // The last child fills the gap, so the order changes: removing A from A, B, C leaves
            // C, B. The attached flag moves along, since it decides whether the destructor deletes
            // the child.
            children[i] = children[childCount - 1];
            childAttached[i] = childAttached[childCount - 1];
            --childCount;
            children[childCount] = nullptr;
            childAttached[childCount] = 0;
            return;
        }
    if (node)
        node->parent = nullptr;
}

ModelInstance* ModelInstance::GetRoot()
{
    ModelInstance* n = this;
    while (n->parent)
        n = n->parent;
    return n;
}

// Ignores case and does not stop at a match, so among equal names the last one in depth-first
// order is returned. No match or a null name gives null.
ModelInstance* ModelInstance::FindNode(const char* meshName)
{
    ModelInstance* found = nullptr;
    if (meshName && mesh && mesh->name && strcasecmp(mesh->name, meshName) == 0)
        found = this;
    for (int i = 0; i < childCount; ++i)
        if (ModelInstance* n = children[i] ? children[i]->FindNode(meshName) : nullptr)
            found = n;
    return found;
}

namespace {

// Counts depth first, with n shared by all levels of the recursion. For a root with A (child A1)
// and B, index 3 falls to 2 at A, 1 at A1 and 0 at B, which is returned. Empty slots are not
// counted.
ModelInstance* nth_node(ModelInstance* node, int& n)
{
    if (n == 0)
        return node;
    for (int i = 0; i < node->childCount; ++i) {
        if (!node->children[i])
            continue;
        --n;
        if (ModelInstance* r = nth_node(node->children[i], n))
            return r;
    }
    return nullptr;
}

} // namespace

ModelInstance* ModelInstance::FindNodeByIndex(int n)
{
    if (n < 0)
        return nullptr;
    return nth_node(this, n);
}

// A node without a mesh is not reported, but its children are visited. A 0 from the callback skips
// the branch below that node, not its siblings.
void ModelInstance::VisitNodes(int (*callback)(const char*, const char*, void*), void* user)
{
    if (mesh) {
        const char* parentName = parent && parent->mesh ? parent->mesh->name : nullptr;
        if (callback(mesh->name, parentName, user) == 0)
            return;
    }
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            children[i]->VisitNodes(callback, user);
}

int ModelInstance::CountFaces() const
{
    int n = mesh ? mesh->faceCount : 0;
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            n += children[i]->CountFaces();
    return n;
}

void ModelInstance::ForEachTexture(void (*callback)(int textureId))
{
    if (mesh && mesh->materials)
        for (int m = 0; m < mesh->materialCount; ++m)
            for (int s = 0; s < 6; ++s)
                if (mesh->materials[m].textures[s] >= 0)
                    callback(mesh->materials[m].textures[s]);
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            children[i]->ForEachTexture(callback);
}

// ---- transforms and bounds

void ModelInstance::SetRotation(const Vector4& degrees)
{
    rotation = degrees;
    RebuildLocalMatrix();
}

void ModelInstance::SetPosition(const Vector4& p)
{
    position = p;
    RebuildLocalMatrix();
}

void ModelInstance::RebuildLocalMatrix()
{
    localMatrix.SetIdentity();
    localMatrix.RotateY(rotation.y);
    localMatrix.RotateX(rotation.x);
    localMatrix.RotateZ(rotation.z);
    localMatrix.SetTranslation(position);
}

namespace {

// The world matrix of the parent as the node's update sees it.
void update_node(ModelInstance* node, const Matrix4* parentWorld, float dt)
{
    // A node without a mesh ends the walk: its branch keeps the matrices it had.
    if (!node->mesh)
        return;
    if (!node->mesh->animations.empty())
        node->AdvanceAnimation(dt);
    Matrix4 m;
    // Bit 1 of the draw flags cuts the node loose from its parent's matrix; the pivot and local
    // matrix still apply.
    if (parentWorld && !(node->drawFlags & 1u))
        m = *parentWorld;
    Matrix4 frameOrPivot = node->pivotMatrix;
    node->AnimatedFrameMatrix(frameOrPivot); // an animated child's frame matrix in place of its pivot
    // With row vectors the factor put in front last acts first: a point goes through the local
    // matrix, then the frame or pivot, then the parent's world matrix.
    m = product(frameOrPivot, m);
    m = product(node->localMatrix, m);
    node->worldMatrix = m;
    for (int i = 0; i < node->childCount; ++i)
        if (node->children[i])
            update_node(node->children[i], &node->worldMatrix, dt);
    node->UpdateWorldBox();
}

} // namespace

// Started below the root, it builds on the parent's stored world matrix, which must already be up
// to date.
void ModelInstance::UpdateTransforms(float dt)
{
    update_node(this, parent ? &parent->worldMatrix : nullptr, dt);
}

void ModelInstance::UpdateInverseWorld()
{
    inverseWorldMatrix.Invert(worldMatrix);
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            children[i]->UpdateInverseWorld();
}

void ModelInstance::GetBoundingBox(Vector4& min, Vector4& max) const
{
    min = boundsMin;
    max = boundsMax;
}

// Moves two opposite corners and does not sort them. After a half turn about y, x values of -1 and
// 3 become 1 and -3, so min can exceed max on an axis.
void ModelInstance::GetWorldExtent(Vector4& min, Vector4& max) const
{
    min = point_through(extentMin, worldMatrix);
    max = point_through(extentMax, worldMatrix);
}

void ModelInstance::GetPivotBounds(Vector4& min, Vector4& max) const
{
    min = point_through(boundsMin, pivotMatrix);
    max = point_through(boundsMax, pivotMatrix);
}

void ModelInstance::GetMeshBounds(Vector4& min, Vector4& max) const
{
    // Without a mesh the outputs keep what the caller put in them.
    if (!mesh)
        return;
    min = Vector4(mesh->boundsMin[0], mesh->boundsMin[1], mesh->boundsMin[2]);
    max = Vector4(mesh->boundsMax[0], mesh->boundsMax[1], mesh->boundsMax[2]);
}

void ModelInstance::GetCorners(Vector4 out[8]) const
{
    for (int i = 0; i < 8; ++i)
        out[i] = worldCorners[i];
}

// Min and max go in and out: this node and then its children widen one world box, so the caller
// must give them starting values. Where the bounds come from hardpoints, that box and the children
// are left alone and only the extent grows.
void ModelInstance::ComputeBounds(Vector4& min, Vector4& max)
{
    if (!boundsFromHardpoints) {
        // A mesh whose name starts with a tilde is left out together with its branch.
        if (mesh && mesh->name && mesh->name[0] == '~')
            return;
        const Vector4 a = point_through(boundsMin, worldMatrix);
        const Vector4 b = point_through(boundsMax, worldMatrix);
        min.x = std::fmin(min.x, a.x);
        min.y = std::fmin(min.y, a.y);
        min.z = std::fmin(min.z, a.z);
        max.x = std::fmax(max.x, b.x);
        max.y = std::fmax(max.y, b.y);
        max.z = std::fmax(max.z, b.z);
        for (int i = 0; i < childCount; ++i)
            if (children[i])
                children[i]->ComputeBounds(min, max);
        Matrix4 inverse;
        inverse.Invert(worldMatrix);
        boundsMin = point_through(min, inverse);
        boundsMax = point_through(max, inverse);
        extentMin = boundsMin;
        extentMax = boundsMax;
        // The inverse can swap corners, so the extent is sorted: under a half turn about y, a
        // world box of x 2 to 6 comes back as -2 and -6 and gives an extent from -6 to -2.
        extentMin.x = std::fmin(extentMin.x, boundsMax.x);
        extentMin.y = std::fmin(extentMin.y, boundsMax.y);
        extentMin.z = std::fmin(extentMin.z, boundsMax.z);
        extentMax.x = std::fmax(extentMax.x, boundsMin.x);
        extentMax.y = std::fmax(extentMax.y, boundsMin.y);
        extentMax.z = std::fmax(extentMax.z, boundsMin.z);
    }
    // Hardpoint points widen the extent alone; the bounds and their size do not include them.
    for (const ModelNodeTag* t = hardpoints; t; t = t->next)
        for (int p = 0; p < t->pointCount && p < 4; ++p)
            widen(extentMin, extentMax, t->points[p]);
    Vector4 d(boundsMax.x - boundsMin.x, boundsMax.y - boundsMin.y, boundsMax.z - boundsMin.z);
    boundsSize = d.Length();
}

void ModelInstance::SetHighlight(int lvl)
{
    highlightLevel = lvl;
    if (lvl >= 0)
        drawFlags |= 4u;
    else
        drawFlags &= ~7u;
    // Levels rise by one per generation up to 2: 0 on the root gives 1 to its children and 2 to
    // everything deeper. -1 is passed down unchanged; other values out of range restart the
    // children at 0.
    int childLevel;
    if (lvl == -1)
        childLevel = -1;
    else if (lvl < -1 || lvl > 2)
        childLevel = 0;
    else if (lvl == 2)
        childLevel = 2;
    else
        childLevel = lvl + 1;
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            children[i]->SetHighlight(childLevel);
}

// ---- hardpoint list

ModelNodeTag* ModelInstance::GetHardpoint(int i) const
{
    if (i < 0)
        return nullptr;
    ModelNodeTag* t = hardpoints;
    while (t && i-- > 0)
        t = t->next;
    return t;
}

// Stores a copy at the tail, so earlier indices hold. The copy starts without effect or node,
// since those belong to the source hardpoint.
void ModelInstance::AddHardpoint(const ModelNodeTag& tag)
{
    ModelNodeTag* copy = new ModelNodeTag;
    copy->CopyFrom(tag);
    copy->next = nullptr;
    copy->effect = nullptr;
    copy->node = nullptr;
    ModelNodeTag** at = &hardpoints;
    while (*at)
        at = &(*at)->next;
    *at = copy;
    ++hardpointCount;
}

// Later hardpoints move down by one index, and pointers to the removed one become invalid. An
// index past the end does nothing.
void ModelInstance::RemoveHardpoint(int i)
{
    if (i < 0)
        return;
    ModelNodeTag** at = &hardpoints;
    while (*at && i-- > 0)
        at = &(*at)->next;
    if (!*at)
        return;
    ModelNodeTag* gone = *at;
    *at = gone->next;
    --hardpointCount;
    delete gone;
}

int32_t float_to_int(float f)
{
    // Rounds by the current mode, by default to the nearest with ties to even: 2.5 gives 2 and 3.5
    // gives 4. The value has to fit in 32 bits.
    return int32_t(std::nearbyint(f));
}
