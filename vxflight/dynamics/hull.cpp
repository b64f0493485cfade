#include "vxflight/dynamics/hull.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "engine/math/matrix4.h"
#include "engine/models/mesh.h"
#include "engine/models/model_instance.h"
#include "vxflight/dynamics/attach.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/planet/planets.h"
#include "vxflight/world/region.h"
#include "vxflight/shell/vxflight.h"

vec3d collision_hit_point;
Vector4 collision_hit_normal;
int mesh_hit_triangle = -1;
uint8_t ground_hit_structure = 0;
double (*hull_ground_height)(const vec3d* p) = planet_ground_height;

Vector4 renderer_from_game(const vec3d& v)
{
    return Vector4(static_cast<float>(-v.y), static_cast<float>(v.z), static_cast<float>(v.x));
}

vec3d game_from_renderer(const Vector4& v)
{
    vec3d g;
    vec3d_set(&g, v.z, -v.x, v.y);
    return g;
}

namespace {

void sub3(float r[3], const float a[3], const float b[3])
{
    r[0] = a[0] - b[0];
    r[1] = a[1] - b[1];
    r[2] = a[2] - b[2];
}

void cross3(float r[3], const float a[3], const float b[3])
{
    const float x = a[1] * b[2] - a[2] * b[1];
    const float y = a[2] * b[0] - a[0] * b[2];
    const float z = a[0] * b[1] - a[1] * b[0];
    r[0] = x;
    r[1] = y;
    r[2] = z;
}

float dot3(const float a[3], const float b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void to3(float r[3], const Vector4& v)
{
    r[0] = v.x;
    r[1] = v.y;
    r[2] = v.z;
}

// An axis-aligned box in a node's renderer axes.
struct box3 {
    float lo[3];
    float hi[3];
};

// True when both points lie below the box, or both above it, on one axis.
bool both_outside(const box3& box, const float a[3], const float b[3])
{
    for (int i = 0; i < 3; ++i) {
        if (a[i] < box.lo[i] && b[i] < box.lo[i])
            return true;
        if (a[i] > box.hi[i] && b[i] > box.hi[i])
            return true;
    }
    return false;
}

// The node's placement in its parent: the local transform, then the pivot
// (the order the model's own update composes them in). The segment comes
// in through the inverse. A node without an instance leaves it as it is.
// The inverse of the last placement seen for each instance (direct-mapped by
// the instance's address). A hit needs the very same placement, so the result
// is the one Invert gives; the hull tests ask the same unmoved nodes many
// times a frame.
struct InverseCacheSlot {
    const ModelInstance* inst = nullptr;
    float placed[16];
    float inverse[16];
    bool ok = false;
};
constexpr size_t kInverseCacheSlots = 4096;
InverseCacheSlot inverse_cache[kInverseCacheSlots];

bool node_transform(const ModelInstance* inst, Matrix4& out)
{
    if (!inst) {
        out.SetIdentity();
        return true;
    }
    Matrix4 local, pivot, placed;
    inst->GetLocalMatrix(local);
    inst->GetPivotMatrix(pivot);
    pivot.Multiply(placed, local);
    InverseCacheSlot& slot = inverse_cache[(reinterpret_cast<uintptr_t>(inst) >> 4) % kInverseCacheSlots];
    if (slot.inst == inst && std::memcmp(slot.placed, placed.m, sizeof slot.placed) == 0) {
        std::memcpy(out.m, slot.inverse, sizeof out.m);
        return slot.ok;
    }
    const bool ok = out.Invert(placed);
    slot.inst = inst;
    std::memcpy(slot.placed, placed.m, sizeof slot.placed);
    std::memcpy(slot.inverse, out.m, sizeof slot.inverse);
    slot.ok = ok;
    return ok;
}

// The corners of the twelve triangles a box is drawn with, and their
// outward normals (two triangles per face).
const int box_triangles[12][3] = {
    {0, 1, 2}, {0, 2, 3}, {3, 2, 6}, {3, 6, 7}, {1, 5, 6}, {1, 6, 2},
    {6, 5, 4}, {7, 6, 4}, {4, 0, 3}, {7, 4, 3}, {1, 0, 4}, {1, 4, 5},
};
const float box_normals[6][3] = {
    {0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0},
};

void box_corner(const box3& box, int c, float out[3])
{
    const bool hx = c == 1 || c == 2 || c == 5 || c == 6;
    const bool hy = c == 2 || c == 3 || c == 6 || c == 7;
    const bool hz = c >= 4;
    out[0] = hx ? box.hi[0] : box.lo[0];
    out[1] = hy ? box.hi[1] : box.lo[1];
    out[2] = hz ? box.hi[2] : box.lo[2];
}

// A point of a triangle's plane on the inner side of all three edges
// (edges included), whatever the winding.
bool inside_triangle(const float p[3], const float c[3][3], const float n[3])
{
    int positive = 0, negative = 0;
    for (int e = 0; e < 3; ++e) {
        float edge[3], to[3], x[3];
        sub3(edge, c[(e + 1) % 3], c[e]);
        sub3(to, p, c[e]);
        cross3(x, edge, to);
        const float s = dot3(x, n);
        positive += s > 0.0f;
        negative += s < 0.0f;
    }
    return positive == 0 || negative == 0;
}

// Box-only test: only faces the segment enters count.
bool box_hit(const box3& box, float* best, const float a[3], const float b[3])
{
    float d[3];
    sub3(d, b, a);
    bool hit = false;
    for (int i = 0; i < 12; ++i) {
        const float* n = box_normals[i / 2];
        const float dn = dot3(d, n);
        if (!(dn < 0.0f))
            continue;
        float c[3][3];
        for (int k = 0; k < 3; ++k)
            box_corner(box, box_triangles[i][k], c[k]);
        float to[3];
        sub3(to, c[0], a);
        const float t = dot3(to, n) / dn;
        if (!(t >= 0.0f) || !(*best <= 0.0f || t <= *best))
            continue;
        const float p[3] = {a[0] + d[0] * t, a[1] + d[1] * t, a[2] + d[2] * t};
        if (!inside_triangle(p, c, n))
            continue;
        mesh_hit_triangle = i * 3;
        *best = t;
        collision_hit_normal = Vector4(n[0], n[1], n[2]);
        hit = true;
    }
    return hit;
}

// The node's triangle normals, built on the first fine test: one per
// triangle behind a leading entry that holds the count they were built for.
const Vector4* triangle_normals(model_group* node, const Mesh* mesh, int count)
{
    if (node->vectors && static_cast<int>(node->vectors[0].x) == count)
        return node->vectors + 1;
    delete[] node->vectors;
    node->vectors = new (std::nothrow) Vector4[count + 1];
    if (!node->vectors) {
        alloc_failed("Hull", __LINE__);
        return nullptr;
    }
    node->vectors[0].x = static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        int index[3];
        float w[3][3];
        Vector4& n = node->vectors[i + 1];
        n = Vector4(0.0f, 0.0f, 0.0f);
        if (!hull_triangle(mesh, i, index, w))
            continue;
        float e1[3], e2[3], c[3];
        sub3(e1, w[1], w[0]);
        sub3(e2, w[2], w[1]);
        cross3(c, e1, e2);
        n = Vector4(c[0], c[1], c[2]);
    }
    return node->vectors + 1;
}

bool triangles_hit(model_group* node, const Mesh* mesh, float* best, const float a[3], const float b[3])
{
    const int count = hull_triangle_count(mesh);
    const Vector4* normals = triangle_normals(node, mesh, count);
    if (!normals)
        return false;
    float d[3];
    sub3(d, b, a);
    bool hit = false;
    for (int i = 0; i < count; ++i) {
        int index[3];
        float w[3][3];
        if (!hull_triangle(mesh, i, index, w))
            continue;
        if (index[0] == index[1] || index[1] == index[2])
            continue;
        float t, u, v;
        if (!segment_triangle_test(a, d, w[0], w[1], w[2], &t, &u, &v))
            continue;
        if (!(t >= 0.0f && t <= 1.0f) || !(*best <= 0.0f || t <= *best))
            continue;
        mesh_hit_triangle = i * 3;
        *best = t;
        collision_hit_normal = normals[i];
        hit = true;
    }
    return hit;
}

}  // namespace

bool segment_triangle_test(const float origin[3], const float direction[3], const float w0[3],
                           const float w1[3], const float w2[3], float* t, float* u, float* v)
{
    const float eps = 1e-6f;
    float e1[3], e2[3], p[3];
    sub3(e1, w1, w0);
    sub3(e2, w2, w0);
    cross3(p, direction, e2);
    const float det = dot3(e1, p);
    if (det >= -eps && det <= eps)
        return false;
    float tv[3], q[3];
    sub3(tv, origin, w0);
    *u = dot3(tv, p);
    cross3(q, tv, e1);
    *v = dot3(direction, q);
    if (det > eps) {
        if (*u < 0.0f || *u > det || *v < 0.0f || *u + *v > det)
            return false;
    } else {
        if (*u > 0.0f || *u < det || *v > 0.0f || *u + *v < det)
            return false;
    }
    *t = dot3(e2, q) * (1.0f / det);
    return true;
}

// The triangles of a built mesh are its triangle list over the built
// vertices; a mesh that was never built still holds the faces of the model
// file over its source positions.
int hull_triangle_count(const Mesh* mesh)
{
    if (!mesh)
        return 0;
    if (mesh->TriangleIndices() && mesh->BuiltVertices() && mesh->TriangleCount() > 0)
        return mesh->TriangleCount();
    if (!mesh->faces || mesh->faceCount < 0)
        return 0;
    return mesh->faceCount;
}

bool hull_triangle(const Mesh* mesh, int i, int index[3], float w[3][3])
{
    if (i < 0 || i >= hull_triangle_count(mesh))
        return false;
    const uint16_t* list = mesh->TriangleIndices();
    const MeshVertex* built = mesh->BuiltVertices();
    const bool use_built = list && built && mesh->TriangleCount() > 0;
    for (int k = 0; k < 3; ++k) {
        if (use_built) {
            index[k] = list[3 * i + k];
            if (index[k] >= mesh->BuiltVertexCount())
                return false;
            for (int c = 0; c < 3; ++c)
                w[k][c] = built[index[k]].position[c];
        } else {
            index[k] = mesh->faces[i].position[k];
            if (index[k] >= mesh->vertexCount)
                return false;
            mesh->GetPosition(index[k], w[k]);
        }
    }
    return true;
}

bool mesh_intersect(model_group* node, float* best, const Vector4& a, const Vector4& b, bool coarse,
                    float margin)
{
    if (!node)
        return false;
    ModelInstance* inst = node->model;
    Matrix4 m;
    if (!node_transform(inst, m))
        return false;
    Vector4 a4, b4;
    m.TransformPoint(a4, a);
    m.TransformPoint(b4, b);
    float pa[3], pb[3];
    to3(pa, a4);
    to3(pb, b4);

    if (!(node->flags & GROUP_BOUNDS_DONE)) {
        Matrix4 pivot;
        if (inst)
            inst->GetPivotMatrix(pivot);
        group_visit_parts(node, pivot);
    }
    const bool box_mode = coarse && (node->flags & GROUP_HAS_BOUNDS) && node->bounds;
    box3 node_box{};
    bool outside = false;
    if (box_mode) {
        const vec3d& lo = node->bounds->first;
        const vec3d& hi = node->bounds->second;
        node_box = {{static_cast<float>(lo.x) - margin, static_cast<float>(lo.y) - margin,
                     static_cast<float>(lo.z) - margin},
                    {static_cast<float>(hi.x) + margin, static_cast<float>(hi.y) + margin,
                     static_cast<float>(hi.z) + margin}};
        if (both_outside(node_box, pa, pb))
            return false;
    } else if (inst) {
        const box3 own{{inst->boundsMin.x, inst->boundsMin.y, inst->boundsMin.z},
                       {inst->boundsMax.x, inst->boundsMax.y, inst->boundsMax.z}};
        outside = both_outside(own, pa, pb);
    }

    bool hit = false;
    const Mesh* mesh = inst ? inst->GetMesh() : nullptr;
    if (mesh && hull_triangle_count(mesh) > 2) {
        const box3 mesh_box{{mesh->boundsMin[0], mesh->boundsMin[1], mesh->boundsMin[2]},
                            {mesh->boundsMax[0], mesh->boundsMax[1], mesh->boundsMax[2]}};
        if (!box_mode && both_outside(mesh_box, pa, pb))
            outside = true;
        if (!outside) {
            // A mesh marked as having no geometry of its own is tested by its box.
            const bool box_only = (mesh->flags & MESH_NO_GEOMETRY) != 0;
            if (!coarse && !box_only)
                hit = triangles_hit(node, mesh, best, pa, pb);
            else
                hit = box_hit(box_mode ? node_box : mesh_box, best, pa, pb);
        }
    }
    if (!coarse && node->subs)
        for (int i = 0; i < node->sub_count; ++i)
            if (mesh_intersect(node->subs[i], best, a4, b4, false, margin))
                hit = true;
    return hit;
}

// A full object's own definition, a shot's weapon definition, or the
// definition index of a record set up in the world.
const object_def* moving_record_def(const shot* s)
{
    if (s->flags & OBJFLAG_DYNAMIC)
        return static_cast<const dynamic*>(s)->def;
    if (s->weapon_def)
        return s->weapon_def;
    if ((s->flags & OBJFLAG_HEADER) && object_def_table && s->def_index < object_def_count)
        return &object_def_table[s->def_index];
    return nullptr;
}

namespace {

bool same_point(const vec3d& a, const vec3d& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

void stretch(vec3d* P, vec3d* Q, float by)
{
    vec3d d, e;
    vec3d_sub(&d, Q, P);
    vec3d_normalize(&e, &d);
    vec3d_scale_by(&e, by);
    vec3d_sub(P, P, &e);
    vec3d_add_to(Q, &e);
}

vec3d into_frame(const vec3d& p, const vec3d& origin, const mat3f& R)
{
    vec3d d, out;
    vec3d_sub(&d, &p, &origin);
    mat3f_transform_transposed(&out, &d, &R);
    return out;
}

}  // namespace

bool dynamic_hits_model(object_header* target, shot* mover, const vec3d* origin, int given, int coarse,
                        float margin)
{
    if (!given && target->radius < 1.0f)
        return true;
    vec3d P = mover->prev_position;
    vec3d Q = mover->snapshot;
    const mat3f& R = target->orientation.rotation;
    const object_def* def = moving_record_def(mover);
    if (def && object_def_is_person(def)) {
        vec3d up;
        mat3f_column(&mover->orientation.rotation, &up, 2);
        vec3d_scale_by(&up, 0.1f);
        vec3d_add_to(&P, &up);
        vec3d_add_to(&Q, &up);
        P = into_frame(P, *origin, R);
        Q = into_frame(Q, *origin, R);
        if (same_point(P, Q))
            return false;
        stretch(&P, &Q, mover->radius);
    } else {
        if (!given) {
            if (same_point(P, Q))
                return false;
            vec3d lo, hi;
            if (dynamic_model_bounds(mover, &lo, &hi)) {
                const mat3f& S = mover->orientation.rotation;
                vec3d d, u, l;
                vec3d_sub(&d, &Q, &P);
                vec3d_normalize(&u, &d);
                mat3f_transform_transposed(&l, &u, &S);
                vec3d back{lo.x * l.x, lo.y * l.y, lo.z * l.z};
                vec3d ahead{hi.x * l.x, hi.y * l.y, hi.z * l.z};
                vec3d wb, wa;
                mat3f_transform(&wb, &back, &S);
                mat3f_transform(&wa, &ahead, &S);
                vec3d_add_to(&P, &wb);
                vec3d_add_to(&Q, &wa);
            } else {
                stretch(&P, &Q, mover->radius);
            }
        }
        P = into_frame(P, *origin, R);
        Q = into_frame(Q, *origin, R);
    }
    const Vector4 a = renderer_from_game(P);
    const Vector4 b = renderer_from_game(Q);
    float t = 0.0f;
    mesh_hit_triangle = -1;
    const bool hit = mesh_intersect(target->group, &t, a, b, coarse != 0, margin);
    if (!hit || !(t <= 1.0f) || mesh_hit_triangle < 0)
        return false;
    const Vector4 h(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    const vec3d local = game_from_renderer(h);
    mat3f_transform(&collision_hit_point, &local, &R);
    const vec3d& base =
        (target->flags & OBJFLAG_SHOT) ? static_cast<shot*>(target)->snapshot : target->position;
    vec3d_add_to(&collision_hit_point, &base);
    return true;
}

namespace {

// The sphere (node axes) about the box of every triangle corner the fine
// test reads from a mesh, or of the box a mesh without geometry of its own
// is tested by; none for a mesh the test passes over.
struct node_sphere {
    double centre[3];
    double radius;
    bool any;
};

node_sphere sphere_of(const Mesh* mesh)
{
    node_sphere s{};
    double lo[3], hi[3];
    const auto take = [&](const float p[3]) {
        for (int k = 0; k < 3; ++k) {
            if (!s.any || p[k] < lo[k])
                lo[k] = p[k];
            if (!s.any || p[k] > hi[k])
                hi[k] = p[k];
        }
        s.any = true;
    };
    if (mesh->flags & MESH_NO_GEOMETRY) {
        for (int c = 0; c < 8; ++c) {
            const float p[3] = {(c & 1) ? mesh->boundsMax[0] : mesh->boundsMin[0],
                                (c & 2) ? mesh->boundsMax[1] : mesh->boundsMin[1],
                                (c & 4) ? mesh->boundsMax[2] : mesh->boundsMin[2]};
            take(p);
        }
    } else {
        const int count = hull_triangle_count(mesh);
        for (int i = 0; i < count; ++i) {
            int index[3];
            float w[3][3];
            if (hull_triangle(mesh, i, index, w))
                for (const float* p : w)
                    take(p);
        }
    }
    if (!s.any)
        return s;
    double d2 = 0.0;
    for (int k = 0; k < 3; ++k) {
        s.centre[k] = 0.5 * (lo[k] + hi[k]);
        d2 += (hi[k] - lo[k]) * (hi[k] - lo[k]);
    }
    s.radius = 0.5 * std::sqrt(d2);
    return s;
}

// The spheres of meshes that neither morph nor pose (direct-mapped by the
// mesh's address), kept with what they were taken from.
struct SphereCacheSlot {
    const Mesh* mesh = nullptr;
    const void* data[6] = {};
    int32_t counts[4] = {};
    uint32_t flags = 0;
    float box[6] = {};
    node_sphere sphere{};
};
constexpr size_t kSphereCacheSlots = 1024;
SphereCacheSlot sphere_cache[kSphereCacheSlots];

node_sphere mesh_sphere(const Mesh* mesh)
{
    if (mesh->skinned || mesh->animationCount > 0)
        return sphere_of(mesh);
    const void* data[6] = {mesh->faces, mesh->positions, mesh->packedPositions, mesh->vertices,
                           mesh->TriangleIndices(), mesh->vertexSource};
    const int32_t counts[4] = {mesh->vertexCount, mesh->faceCount, mesh->builtVertexCount,
                               mesh->builtTriangleCount};
    const float box[6] = {mesh->boundsMin[0], mesh->boundsMin[1], mesh->boundsMin[2],
                          mesh->boundsMax[0], mesh->boundsMax[1], mesh->boundsMax[2]};
    SphereCacheSlot& slot = sphere_cache[(reinterpret_cast<uintptr_t>(mesh) >> 4) % kSphereCacheSlots];
    if (slot.mesh == mesh && std::memcmp(slot.data, data, sizeof data) == 0 &&
        std::memcmp(slot.counts, counts, sizeof counts) == 0 && slot.flags == mesh->flags &&
        std::memcmp(slot.box, box, sizeof box) == 0)
        return slot.sphere;
    slot.mesh = mesh;
    std::memcpy(slot.data, data, sizeof data);
    std::memcpy(slot.counts, counts, sizeof counts);
    slot.flags = mesh->flags;
    std::memcpy(slot.box, box, sizeof box);
    slot.sphere = sphere_of(mesh);
    return slot.sphere;
}

// An affine map of points, double precision: x' = L x + t.
struct affine {
    double L[3][3];
    double t[3];
};

double frobenius(const double L[3][3])
{
    double s = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            s += L[i][j] * L[i][j];
    return std::sqrt(s);
}

// The largest condition (in Frobenius norms) of a node's placement the
// reach is worked out for; a rotation with any uniform scale has 3.
constexpr double kReachCondition = 30.0;
constexpr int kReachDepth = 64;

// How far the faces of a group can lie from the origin of the frame the
// hull test starts in, following mesh_intersect's fine descent: `root`
// takes the node's parent axes to those of the test's start and `norm`
// bounds its stretch. False when the test could leave state behind (group
// bounds or face normals not yet kept) or the placements are not ones the
// bound holds for.
bool reach_of(model_group* node, const affine& root, double norm, int depth, double* reach, int* deepest)
{
    if (!node)
        return true;
    if (depth >= kReachDepth)
        return false;
    ModelInstance* inst = node->model;
    Matrix4 m;
    if (!node_transform(inst, m))
        return true;   // the test stops at this node, meeting nothing
    if (!(node->flags & GROUP_BOUNDS_DONE))
        return false;
    // The segment comes into the node's axes by x' = A x + c (TransformPoint).
    const double A[3][3] = {{m.m[0], m.m[4], m.m[8]}, {m.m[1], m.m[5], m.m[9]}, {m.m[2], m.m[6], m.m[10]}};
    const double c[3] = {m.m[12], m.m[13], m.m[14]};
    const double det = A[0][0] * (A[1][1] * A[2][2] - A[1][2] * A[2][1]) -
                       A[0][1] * (A[1][0] * A[2][2] - A[1][2] * A[2][0]) +
                       A[0][2] * (A[1][0] * A[2][1] - A[1][1] * A[2][0]);
    if (!std::isfinite(det) || det == 0.0)
        return false;
    double B[3][3];   // the inverse of A
    B[0][0] = (A[1][1] * A[2][2] - A[1][2] * A[2][1]) / det;
    B[0][1] = (A[0][2] * A[2][1] - A[0][1] * A[2][2]) / det;
    B[0][2] = (A[0][1] * A[1][2] - A[0][2] * A[1][1]) / det;
    B[1][0] = (A[1][2] * A[2][0] - A[1][0] * A[2][2]) / det;
    B[1][1] = (A[0][0] * A[2][2] - A[0][2] * A[2][0]) / det;
    B[1][2] = (A[0][2] * A[1][0] - A[0][0] * A[1][2]) / det;
    B[2][0] = (A[1][0] * A[2][1] - A[1][1] * A[2][0]) / det;
    B[2][1] = (A[0][1] * A[2][0] - A[0][0] * A[2][1]) / det;
    B[2][2] = (A[0][0] * A[1][1] - A[0][1] * A[1][0]) / det;
    const double stretch = frobenius(B);
    if (!std::isfinite(stretch) || !(frobenius(A) * stretch <= kReachCondition) ||
        !std::isfinite(c[0] + c[1] + c[2]))
        return false;
    // Node axes to the start's: root(B (x - c)).
    affine here{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                here.L[i][j] += root.L[i][k] * B[k][j];
        here.t[i] = root.t[i];
        for (int j = 0; j < 3; ++j)
            here.t[i] -= here.L[i][j] * c[j];
    }
    const double here_norm = norm * stretch;
    const Mesh* mesh = inst ? inst->GetMesh() : nullptr;
    if (mesh) {
        const int count = hull_triangle_count(mesh);
        if (count > 2) {
            const bool box_only = (mesh->flags & MESH_NO_GEOMETRY) != 0;
            if (!box_only && !(node->vectors && static_cast<int>(node->vectors[0].x) == count))
                return false;   // the test would build the normals
            const node_sphere s = mesh_sphere(mesh);
            if (s.any) {
                double p[3], d2 = 0.0;
                for (int i = 0; i < 3; ++i) {
                    p[i] = here.t[i];
                    for (int j = 0; j < 3; ++j)
                        p[i] += here.L[i][j] * s.centre[j];
                    d2 += p[i] * p[i];
                }
                const double far = std::sqrt(d2) + here_norm * s.radius;
                if (!std::isfinite(far))
                    return false;
                *reach = std::fmax(*reach, far);
            }
        }
    }
    *deepest = depth + 1 > *deepest ? depth + 1 : *deepest;
    if (node->subs)
        for (int i = 0; i < node->sub_count; ++i)
            if (!reach_of(node->subs[i], here, here_norm, depth + 1, reach, deepest))
                return false;
    return true;
}

// The reach of each group met since the run started (direct-mapped by the
// group's address).
struct ReachSlot {
    const model_group* group = nullptr;
    uint32_t run = 0;
    bool known = false;
    double reach = 0.0;
    int depth = 0;
};
constexpr size_t kReachSlots = 1024;
ReachSlot reach_slots[kReachSlots];
uint32_t reach_run = 1;

}  // namespace

void hull_reach_begin()
{
    if (++reach_run == 0) {
        for (ReachSlot& s : reach_slots)
            s = ReachSlot{};
        reach_run = 1;
    }
}

bool hull_group_reach(model_group* group, double* reach, int* depth)
{
    ReachSlot& slot = reach_slots[(reinterpret_cast<uintptr_t>(group) >> 4) % kReachSlots];
    if (slot.group != group || slot.run != reach_run) {
        slot.group = group;
        slot.run = reach_run;
        const affine identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}};
        double r = 0.0;
        int d = 0;
        slot.known = reach_of(group, identity, 1.0, 0, &r, &d);
        slot.reach = r;
        slot.depth = d;
    }
    *reach = slot.reach;
    *depth = slot.depth;
    return slot.known;
}

double hull_miss_clearance(double reach, int depth, double start_sum, double end_sum, double length)
{
    const double k = 1e-4 * (depth + 1);
    return reach + 1.0 + k * (start_sum + reach) + k * (start_sum + reach) * (start_sum + end_sum) / length;
}

bool hull_given_segment_misses(object_header* target, const shot* mover, const vec3d* origin)
{
    const object_def* def = moving_record_def(mover);
    if (def && object_def_is_person(def))
        return false;
    model_group* group = target->group;
    if (!group) {
        mesh_hit_triangle = -1;
        return true;
    }
    double reach = 0.0;
    int depth = 0;
    if (!hull_group_reach(group, &reach, &depth))
        return false;
    // The segment as dynamic_hits_model hands it to mesh_intersect (the
    // single-precision renderer axes of renderer_from_game).
    const mat3f& R = target->orientation.rotation;
    const vec3d P = into_frame(mover->prev_position, *origin, R);
    const vec3d Q = into_frame(mover->snapshot, *origin, R);
    const double a[3] = {static_cast<float>(-P.y), static_cast<float>(P.z), static_cast<float>(P.x)};
    const double b[3] = {static_cast<float>(-Q.y), static_cast<float>(Q.z), static_cast<float>(Q.x)};
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    if (!(dd > 0.0) || !(dd < 1e300))
        return false;
    // Room for the single-precision steps into each node's axes and for the
    // face tests: relative to the segment's ends, the reach, and the lever
    // the long segment gives its far end's rounding near the hull (lengths
    // bounded from above by their sums, the segment's from below by its
    // longest axis).
    const auto sum = [](const double v[3]) { return std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]); };
    const double la = sum(a), lb = sum(b);
    double len = std::fabs(d[0]);
    len = std::fabs(d[1]) > len ? std::fabs(d[1]) : len;
    len = std::fabs(d[2]) > len ? std::fabs(d[2]) : len;
    // The clearance reach + room, times len: room is
    // 1 + k (la + reach + (la + reach) (la + lb) / len).
    const double k = 1e-4 * (depth + 1);
    const double clear_len = (reach + 1.0 + k * (la + reach)) * len + k * (la + reach) * (la + lb);
    // The nearest point of the ray from a through b (a box is met along it
    // beyond b too) lies further than the clearance: compared without
    // dividing, as gap2 len2 > clear_len2 where gap2 is |a|2 when the ray
    // runs away from the origin and (|a|2 dd - (a.d)2) / dd otherwise. The
    // rounding of these sums is far below the room.
    const double ad = a[0] * d[0] + a[1] * d[1] + a[2] * d[2];
    const double aa = a[0] * a[0] + a[1] * a[1] + a[2] * a[2];
    const double gap_side = ad >= 0.0 ? aa * len * len : (aa * dd - ad * ad) * len * len;
    const double clear_side = ad >= 0.0 ? clear_len * clear_len : clear_len * clear_len * dd;
    if (!(gap_side > clear_side) || !(gap_side < HUGE_VAL))
        return false;
    mesh_hit_triangle = -1;
    return true;
}

double segment_hits_terrain(region*, const vec3d* A, const vec3d* B, dynamic* structure)
{
    ground_hit_structure = 0;
    ground_normal_valid = 0;
    if (!structure)
        return hull_ground_height(A);
    const mat3f& R = structure->orientation.rotation;
    const vec3d& X = structure->position;
    const Vector4 a = renderer_from_game(into_frame(*A, X, R));
    const Vector4 b = renderer_from_game(into_frame(*B, X, R));
    const Vector4* start = &a;
    const Vector4* end = &b;
    Vector4 d(b.x - a.x, b.y - a.y, b.z - a.z);
    float best = d.Length();
    mesh_hit_triangle = -1;
    bool hit = mesh_intersect(structure->group, &best, a, b, false, 0.0f);
    if (!hit) {
        best = d.Length();
        mesh_hit_triangle = -1;
        start = &b;
        end = &a;
        hit = mesh_intersect(structure->group, &best, b, a, false, 0.0f);
        if (!hit)
            return hull_ground_height(A);
    }
    if (mesh_hit_triangle < 0)
        return hull_ground_height(A);
    const Vector4 h(start->x + (end->x - start->x) * best, start->y + (end->y - start->y) * best,
                    start->z + (end->z - start->z) * best);
    const vec3d local = game_from_renderer(h);
    mat3f_transform(&collision_hit_point, &local, &R);
    vec3d_add_to(&collision_hit_point, &X);
    const vec3d n_local = game_from_renderer(collision_hit_normal);
    vec3d n;
    mat3f_transform(&n, &n_local, &R);
    vec3d_normalize(&ground_normal, &n);
    // The face's normal follows its winding; the ground normal faces the
    // probe's start, the side the surface was met from (what stands on a
    // deck turns its up axis toward it).
    vec3d toward_start;
    vec3d_sub(&toward_start, A, &collision_hit_point);
    if (vec3d_dot(&ground_normal, &toward_start) < 0.0)
        vec3d_scale_by(&ground_normal, -1.0f);
    ground_normal_valid = 1;
    ground_hit_structure = 1;
    return collision_hit_point.z;
}

bool dynamic_touches(dynamic* obj, dynamic* other, int check)
{
    if (!other)
        return false;
    vec3d moved;
    vec3d_sub(&moved, &obj->snapshot, &obj->prev_position);
    const float reach = vec3d_length(&moved) + obj->radius;
    vec3d v;
    mat3f_column(&obj->orientation.rotation, &v, 2);
    vec3d_scale_by(&v, reach);

    const bool person = obj->def && object_def_is_person(obj->def);
    if (check && !(obj->def && obj->def->kind == 40) && region_is_surface(obj->region_ptr) &&
        !dynamic_is_supply_platform(other) && !dynamic_is_djp(other)) {
        const int posture = person ? person_posture(obj) : -1;
        const int motion = person ? person_motion(obj) : -1;
        const bool lying_or_aloft = posture == 2 || posture == 8 || posture == 3 || posture == 7;
        if (!(person && lying_or_aloft && (motion == 0 || motion == 1))) {
            const vec3d g = game_from_renderer(collision_hit_normal);
            vec3d n;
            vec3d_normalize(&n, &g);
            const double limit = person ? 0.81 : 0.9;
            if (n.z != 0.0 && std::fabs(n.z) < limit)
                return false;
        }
    }

    vec3d from, to;
    vec3d_sub(&from, &obj->position, &v);
    vec3d_add(&to, &obj->position, &v);
    segment_hits_terrain(other->region_ptr, &from, &to, other);
    if (!ground_hit_structure)
        return true;

    dynamic* host = obj->tower;
    if (host && host != other && (host->flags & OBJFLAG_DYNAMIC)) {
        dynamic_detach_from(host, obj);
        obj->tower = nullptr;
    }
    if (!obj->tower) {
        if (obj->slot_index >= 0)
            obj->sinking_timer = 0;
        // A long frame can carry a person coming down well into the hull it
        // lands on, out of reach of the deck probe that keeps it standing:
        // it comes to rest where its path of the frame met the hull.
        if (person && !same_point(obj->prev_position, obj->position)) {
            const vec3d from = obj->prev_position, at = obj->position;
            segment_hits_terrain(other->region_ptr, &from, &at, other);
            if (ground_hit_structure)
                dynamic_set_position(obj, collision_hit_point);
        }
        obj->tower = other;
        obj->contact_object = other;
        dynamic_attach_to(other, obj);
        vec3d_zero(&obj->velocity);
        obj->contact_flag = 1;
        if (person && person_posture(obj) == 7)
            person_set_posture(obj, 0);
    }
    dynamic_order_after_host(obj);
    return true;
}

bool ray_sphere_hit(vec3d* point, float* time, const vec3d* P, const vec3d* V, const vec3d* C, float s)
{
    const float k = s * s - vec3d_dot(V, V);
    if (k <= 0.0f)
        return false;
    vec3d d;
    vec3d_sub(&d, P, C);
    const float t = vec3d_length(&d) / std::sqrt(k);
    *time = t;
    if (point) {
        vec3d lead;
        vec3d_scale(&lead, V, t);
        vec3d_add(point, P, &lead);
    }
    return true;
}

bool mesh_intersect(dynamic* obj, const vec3d* a, const vec3d* b, vec3d* hit, vec3d* normal)
{
    if (!obj || !obj->group)
        return false;
    const mat3f& R = obj->orientation.rotation;
    const Vector4 la = renderer_from_game(into_frame(*a, obj->position, R));
    const Vector4 lb = renderer_from_game(into_frame(*b, obj->position, R));
    float best = 0.0f;
    mesh_hit_triangle = -1;
    if (!mesh_intersect(obj->group, &best, la, lb, false, 0.0f) || mesh_hit_triangle < 0)
        return false;
    const Vector4 h(la.x + (lb.x - la.x) * best, la.y + (lb.y - la.y) * best, la.z + (lb.z - la.z) * best);
    const vec3d local = game_from_renderer(h);
    mat3f_transform(&collision_hit_point, &local, &R);
    vec3d_add_to(&collision_hit_point, &obj->position);
    if (hit)
        *hit = collision_hit_point;
    if (normal) {
        const vec3d n_local = game_from_renderer(collision_hit_normal);
        vec3d n;
        mat3f_transform(&n, &n_local, &R);
        vec3d_normalize(normal, &n);
    }
    return true;
}
