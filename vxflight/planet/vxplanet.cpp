// The planet meshes: a sphere of radius 1,000,000 with its poles on y, cut
// into latitude bands with 8 more vertices a ring towards the equator, eight
// copies of each pole, a seam vertex closing every ring, and eight texture
// tiles (four around, two from pole to pole); plus a 96-segment ring in the
// equatorial plane. All angles are 16-bit binary angles.
#include "vxflight/planet/vxplanet.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/graphics/bitmap.h"
#include "engine/graphics/displaydevice.h"
#include "engine/models/mesh.h"
#include "host/win/crand.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/angles.h"

Mesh* planet_lod_meshes[PLANET_LEVELS] = {};
Vector4 planet_ring_outline[PLANET_RING_POINTS];
int32_t planet_ring_radii[2] = {0, 0};
BitmapNode* planet_flat_bitmap = nullptr;
BitmapNode* planet_ring_bitmap = nullptr;

namespace {

// Level 0 is the finest. The counts must be even: ring n / 2 is the equator, where the ring sizes
// stop growing and the texture rows meet.
constexpr int kBands[PLANET_LEVELS] = {40, 32, 28, 24, 20, 18, 16, 14};
// One copy for each of the eight faces in a pole band, so each face has its own u at the pole.
constexpr int kPoleCopies = 8;
constexpr int kMaterials = 9;
constexpr int kRingMaterial = 8;
constexpr int kGrowBy = 64;
constexpr float kBoxHalf = 1420000.0f;
constexpr float kModelSize = 142000.0f;
// Stands in for u = 4 on the closing seam. In the last column it becomes about 0.996, just short
// of the tile's edge.
constexpr float kLastU = 4.0f * 0.999f;

// Capacities of the face and coordinate-pair lists of the mesh being filled.
const Mesh* g_filling = nullptr;
int g_face_capacity = 0, g_uv_capacity = 0;

// The capacities describe one mesh at a time. For another mesh they restart at the lists' current
// lengths, so the next addition reallocates instead of writing past the end.
void start_lists(const Mesh* mesh)
{
    if (g_filling != mesh) {
        g_filling = mesh;
        g_face_capacity = mesh->faces ? mesh->faceCount : 0;
        g_uv_capacity = mesh->texCoords ? mesh->texCoordCount : 0;
    }
}

// Copies the used elements and frees the old array, so pointers into it become invalid. Both
// counts are in elements of T: coordinate pairs must be passed as twice as many floats. New
// elements beyond the used ones are not filled in.
template <typename T>
T* grown(T* old, int used, int capacity)
{
    T* p = new (std::nothrow) T[size_t(capacity)];
    if (!p) alloc_failed("Vxplanet", __LINE__);
    if (old && used > 0) std::memcpy(p, old, sizeof(T) * size_t(used));
    delete[] old;
    return p;
}

// Cosine and sine of a 16-bit binary angle in 2.30 fixed point.
void sin_cos16(uint32_t angle, int32_t* c, int32_t* s)
{
    // The shift scales a 16-bit turn to a 32-bit one, so 16384 becomes 0x40000000, a quarter turn,
    // and 65536 wraps to 0.
    angle_sin_cos(c, s, angle << 16);
}

void set_position(Mesh* mesh, int i, float x, float y, float z)
{
    mesh->positions[3 * i] = x;
    mesh->positions[3 * i + 1] = y;
    mesh->positions[3 * i + 2] = z;
}

void add_corners(Mesh* mesh, int a, int b, int c, const float uv[6], int material)
{
    const int f = planet_mesh_add_face(mesh);
    // This reference survives the calls below because planet_mesh_add_uv can move only the
    // coordinate list, never the faces. Each corner gets a coordinate pair of its own, which lets
    // tile_face change one face without disturbing its neighbours.
    MeshFace& face = mesh->faces[f];
    face.position[0] = uint16_t(a);
    face.position[1] = uint16_t(b);
    face.position[2] = uint16_t(c);
    for (int k = 0; k < 3; ++k) face.texCoord[k] = uint16_t(planet_mesh_add_uv(mesh, uv[2 * k], uv[2 * k + 1]));
    face.material = uint16_t(material);
}

// Cuts a sphere face into its tile: the column by its largest u, the row by
// its largest v; the corners are moved into the tile and v turned so that
// it runs from 1 at the tile's northern edge to 0 at its southern edge.
void tile_face(Mesh* mesh, MeshFace& face)
{
    float* uv[3];
    float u_max = -1.0f, u_min = 1e30f, v_max = -1.0f, v_min = 1e30f;
    for (int k = 0; k < 3; ++k) {
        uv[k] = mesh->texCoords + 2 * face.texCoord[k];
        u_max = uv[k][0] > u_max ? uv[k][0] : u_max;
        u_min = uv[k][0] < u_min ? uv[k][0] : u_min;
        v_max = uv[k][1] > v_max ? uv[k][1] : v_max;
        v_min = uv[k][1] < v_min ? uv[k][1] : v_min;
    }
    int column = 0;
    // The comparison is strict, so a face that ends exactly on a tile edge stays in the tile
    // before it. With u from 1.0 to 1.5 the column is 1 and u becomes 0 to 0.5; with u from 0.5 to
    // 1.0 the column is 0.
    for (float edge : {1.0f, 2.0f, 3.0f}) column += edge < u_max;
    // v is 1 at the equator, so a band that ends there still belongs to the northern row.
    const int row = v_max > 1.0f ? 1 : 0;
    face.material = uint16_t(column + 4 * row);
    if (u_min < float(column)) {
        // Corners in two columns: left as they are (the ring counts never
        // make one).
        if (DebugLog)
            std::fprintf(DebugLog, "planet map failed %3d,%3d,%3d,%3d\n", int(u_min), int(v_min),
                         int(u_max + 1.0f - u_min), int(v_max + 1.0f - v_min));
        return;
    }
    for (int k = 0; k < 3; ++k) {
        uv[k][0] -= float(column);
        if (row) uv[k][1] -= 1.0f;
        uv[k][1] = 1.0f - uv[k][1];
    }
}

BitmapNode* new_bitmap(int w, int h, const char* name, uint32_t flags)
{
    BitmapNode* b = bitmap_new(w, h, name, flags, 0);
    if (!b) alloc_failed("Vxplanet", __LINE__);
    return b;
}

}  // namespace

int planet_level_bands(int level)
{
    return level >= 0 && level < PLANET_LEVELS ? kBands[level] : 0;
}

int planet_sphere_vertices(int bands)
{
    // The rings between the poles have 8 * min(k, n - k) distinct points, together 2 * n * n for
    // even n. The n - 1 seam vertices and 16 pole copies add n + 15. For 14 bands that is 392 + 14
    // + 15 = 421.
    return 2 * bands * bands + bands + 15;
}

int planet_mesh_add_face(Mesh* mesh)
{
    start_lists(mesh);
    // Grows in steps of 64: an empty list gets room for 64 faces, and the 65th raises it to 128.
    // The caller receives an index because the array may move at the next addition.
    if (mesh->faceCount >= g_face_capacity) {
        g_face_capacity += kGrowBy;
        mesh->faces = grown(mesh->faces, mesh->faceCount, g_face_capacity);
    }
    const int f = mesh->faceCount++;
    mesh->faces[f] = MeshFace{};
    return f;
}

int planet_mesh_add_uv(Mesh* mesh, float u, float v)
{
    start_lists(mesh);
    if (mesh->texCoordCount >= g_uv_capacity) {
        g_uv_capacity += kGrowBy;
        // Capacity is counted in pairs, hence the doubling for the float array.
        mesh->texCoords = grown(mesh->texCoords, 2 * mesh->texCoordCount, 2 * g_uv_capacity);
    }
    const int i = mesh->texCoordCount++;
    mesh->texCoords[2 * i] = u;
    mesh->texCoords[2 * i + 1] = v;
    return i;
}

void planet_ring_build(Mesh* mesh, int inner, int outer, int first, int count)
{
    if (!mesh || count <= 0) return;
    const uint32_t step = 65536u / uint32_t(count);
    // The radii are percentages of the planet's radius: 120 gives 1,200,000.
    const int32_t r_in = mul_div(PLANET_MESH_RADIUS, inner, 100);
    const int32_t r_out = mul_div(PLANET_MESH_RADIUS, outer, 100);
    for (int i = 0; i < count; ++i) {
        int32_t c, s;
        sin_cos16(uint32_t(i) * step, &c, &s);
        const float xi = float(fixed_mul(c, r_in)), zi = float(-fixed_mul(s, r_in));
        const float xo = float(fixed_mul(c, r_out)), zo = float(-fixed_mul(s, r_out));
        // Testing the outer point is enough, since its index is the larger of the two. A mesh
        // without positions still gets the shared outline and radii set below.
        if (mesh->positions && first + count + i < mesh->vertexCount) {
            set_position(mesh, first + i, xi, 0.0f, zi);
            set_position(mesh, first + count + i, xo, 0.0f, zo);
        }
        if (i < PLANET_RING_SEGMENTS && count + i < PLANET_RING_POINTS) {
            planet_ring_outline[i] = Vector4(xi, 0.0f, zi);
            planet_ring_outline[count + i] = Vector4(xo, 0.0f, zo);
        }
    }
    planet_ring_radii[0] = inner;
    planet_ring_radii[1] = outer;
}

void planet_ring_faces(Mesh* mesh, int inner, int outer, int first, int count)
{
    if (!mesh || count <= 0 || outer == 0) return;
    const float d = float(1 - inner / outer) * 0.5f;
    for (int i = 0; i < count; ++i) {
        // The ring has no seam vertex, so the last segment wraps back to the first points.
        const int next = i + 1 < count ? i + 1 : 0;
        const float a[6] = {d, 0.99f, 0.99f, 0.0f, 0.0f, 0.0f};
        // Each segment is a quad cut along the diagonal from inner point i to outer point next;
        // the two faces share that edge.
        add_corners(mesh, first + i, first + count + next, first + count + i, a, kRingMaterial);
        const float b[6] = {d, 0.99f, 1.0f - d, 0.99f, 0.99f, 0.0f};
        add_corners(mesh, first + i, first + next, first + count + next, b, kRingMaterial);
    }
}

void planet_mesh_fill(Mesh* mesh, int level, std::vector<float>* vertex_u)
{
    // An unknown level gives 0 bands, and the function returns with the mesh untouched.
    const int n = planet_level_bands(level);
    if (!mesh || n == 0) return;
    const int sphere = planet_sphere_vertices(n);
    const int total = sphere + PLANET_RING_POINTS;

    char name[32];
    std::snprintf(name, sizeof name, "planet_mesh:LOD %d", level);
    delete[] mesh->name;
    mesh->name = new (std::nothrow) char[std::strlen(name) + 1];
    if (!mesh->name) alloc_failed("Vxplanet", __LINE__);
    std::strcpy(mesh->name, name);

    // Eight tiles and the ring: no textures, kept apart by their own number.
    delete[] mesh->materials;
    mesh->materials = new (std::nothrow) MeshMaterial[kMaterials];
    if (!mesh->materials) alloc_failed("Vxplanet", __LINE__);
    for (int m = 0; m < kMaterials; ++m) {
        MeshMaterial& mat = mesh->materials[m];
        std::memset(&mat, 0, sizeof mat);
        for (int32_t& t : mat.textures) t = -1;
        std::memset(mat.reserved0, 255, 6);
        mat.colour[0] = mat.colour[1] = 0xFF3F3F3Fu;
        const uint32_t merge_index = uint32_t(m);
        std::memcpy(mat.reserved1, &merge_index, sizeof merge_index);
    }
    mesh->materialCount = kMaterials;

    mesh->vertexCount = total;
    delete[] mesh->positions;
    mesh->positions = new (std::nothrow) float[size_t(3) * size_t(total)];
    if (!mesh->positions) alloc_failed("Vxplanet", __LINE__);
    // Holds the u of every sphere vertex in units of tiles, 0 to 4 around the planet. The ring's
    // entries stay 0, as its faces carry their own coordinates.
    std::vector<float> u(size_t(total), 0.0f);
    std::vector<int> ring_first(size_t(n) + 1);

    // Vertices: the north pole copies, the rings, the south pole copies.
    int v = 0;
    for (int i = 0; i < kPoleCopies; ++i, ++v) {
        set_position(mesh, v, 0.0f, float(PLANET_MESH_RADIUS), 0.0f);
        // The pole's u must fall in the same column as the two ring corners of its face. Face 2
        // spans 1.0 to 1.5 on the first ring and its pole copy has 8 / 7, about 1.14.
        u[size_t(v)] = float(i) * 4.0f / 7.0f;
    }
    ring_first[0] = 0;
    int ring_vertices = 1;
    for (int k = 1; k < n; ++k) {
        // Ring k has 8 * k segments up to the equator and then loses 8 a ring; the extra 1 from
        // the start value is the seam vertex.
        ring_vertices += k <= n / 2 ? 8 : -8;
        ring_first[size_t(k)] = v;
        int32_t c, s;
        // The angle runs from a quarter turn to three quarters, so the sine falls from north to
        // south while the cosine is negative. The radius is therefore negative too, and each ring
        // starts on the -x side.
        sin_cos16(16384u + uint32_t(k) * (32768u / uint32_t(n)), &c, &s);
        const int32_t radius = fixed_mul(c, PLANET_MESH_RADIUS);
        const float y = float(fixed_mul(s, PLANET_MESH_RADIUS));
        const int around = ring_vertices - 1;
        const uint32_t step = 65536u / uint32_t(around);
        for (int j = 0; j < ring_vertices; ++j, ++v) {
            if (j < around) {
                int32_t ca, sa;
                sin_cos16(uint32_t(j) * step, &ca, &sa);
                set_position(mesh, v, float(fixed_mul(ca, radius)), y, float(-fixed_mul(sa, radius)));
            } else {
                // The seam is copied, not computed, because the step is rounded down: 24 segments
                // of 2730 reach 65520, not 65536, and would leave a gap.
                std::memcpy(mesh->positions + 3 * v, mesh->positions + 3 * ring_first[size_t(k)], 3 * sizeof(float));
            }
            u[size_t(v)] = float(j) * 4.0f / float(around);
        }
    }
    ring_first[size_t(n)] = v;
    for (int i = 0; i < kPoleCopies; ++i, ++v) {
        set_position(mesh, v, 0.0f, -float(PLANET_MESH_RADIUS), 0.0f);
        // South pole copies are spaced by 0.5, which matches the left ring corner of each of the
        // eight faces in the last band.
        u[size_t(v)] = float(i) * 4.0f / 8.0f;
    }
    for (float& x : u)
        if (x >= 4.0f) x = kLastU;
    if (vertex_u) *vertex_u = u;

    // Faces band by band: down triangles (a, b, b+1) advance b, up triangles
    // (a, b, a+1) advance a; the bands' counts rise by 16 to the equator.
    g_filling = nullptr;
    // The lists are dropped here, so the remembered capacities had to be forgotten as well;
    // filling the same mesh again would otherwise trust the old capacity and write through a null
    // list.
    delete[] mesh->faces;
    mesh->faces = nullptr;
    mesh->faceCount = 0;
    delete[] mesh->texCoords;
    mesh->texCoords = nullptr;
    mesh->texCoordCount = 0;
    int count = 8;
    for (int k = 0; k < n; ++k) {
        // Band k joins rings of 8k and 8(k + 1) segments, which takes 16k + 8 faces: 8, 24, 40 and
        // so on. The band just below the equator repeats the count of the one above. In total
        // there are 4 * n * n, or 6400 faces for 40 bands, whose 19200 coordinate pairs still fit
        // the 16-bit indices.
        if (k > 0 && k < n / 2) count += 16;
        else if (k > n / 2) count -= 16;
        int a = ring_first[size_t(k)], b = ring_first[size_t(k) + 1];
        const float va = float(k) * 2.0f / float(n), vb = float(k + 1) * 2.0f / float(n);
        // The pattern repeats in eight sectors. Band 1 has 3 faces in each: down, up, down. South
        // of the equator the roles swap, as the upper ring is then the longer one.
        const int sector = count / 8;
        for (int t = 0; t < count; ++t) {
            bool down;
            if (k == 0) down = true;
            else if (k == n - 1) down = false;
            else down = ((t % sector) % 2 == 0) == (k < n / 2);
            const int third = down ? b + 1 : a + 1;
            const float uv[6] = {u[size_t(a)], va, u[size_t(b)], vb, u[size_t(third)], down ? vb : va};
            add_corners(mesh, a, b, third, uv, 0);
            if (down) {
                // In the first band the pole copy advances with the ring, so no two faces share
                // one. The last band does the same with the southern copies.
                ++b;
                if (k == 0) ++a;
            } else {
                ++a;
                if (k == n - 1) ++b;
            }
        }
    }
    const int sphere_faces = mesh->faceCount;
    // Runs once all sphere faces exist, as it keeps pointers into the coordinate list, and before
    // the ring is added, whose faces must keep their own material.
    for (int f = 0; f < sphere_faces; ++f) tile_face(mesh, mesh->faces[f]);
    for (int i = 0; i < 2 * mesh->texCoordCount; ++i)
        if (mesh->texCoords[i] > 1.0f) mesh->texCoords[i] = 1.0f;

    planet_ring_build(mesh, 120, 250, sphere, PLANET_RING_SEGMENTS);
    planet_ring_faces(mesh, 120, 180, sphere, PLANET_RING_SEGMENTS);
    // Forgets the mesh, so that a later one allocated at the same address is not taken for this
    // one with its old capacities.
    g_filling = nullptr;
}

Mesh* planet_mesh_build(int level)
{
    Mesh* mesh = new (std::nothrow) Mesh();
    if (!mesh) alloc_failed("Vxplanet", __LINE__);
    planet_mesh_fill(mesh, level, nullptr);
    const int count = mesh->vertexCount;
    mesh->normals = new (std::nothrow) float[size_t(3) * size_t(count)];
    if (!mesh->normals) alloc_failed("Vxplanet", __LINE__);
    mesh->normalCount = count;
    for (int i = 0; i < count; ++i) {
        Vector4 p(mesh->positions[3 * i], mesh->positions[3 * i + 1], mesh->positions[3 * i + 2]);
        // The sphere is centred on the origin, so the normalised position is the outward normal.
        // Seam vertices and pole copies share their positions and hence their normals, and shading
        // stays continuous across them. Ring points get normals lying in the ring's plane.
        p.Normalize();
        mesh->normals[3 * i] = p.x;
        mesh->normals[3 * i + 1] = p.y;
        mesh->normals[3 * i + 2] = p.z;
    }
    for (int a = 0; a < 3; ++a) {
        mesh->boundsMin[a] = -kBoxHalf;
        mesh->boundsMax[a] = kBoxHalf;
    }
    mesh_build_size = kModelSize;
    mesh->MergeMaterials();
    mesh->GenerateTristrips();
    return mesh;
}

void planet_ring_rows(BitmapNode* ring)
{
    if (!ring || !ring->rows[0]) return;
    int32_t p = 0, q = crt_rand() % 32;
    for (int i = 0; i < ring->height; ++i) {
        // p and q are both 0 to 31 and the blend stays between them, so levels lie within 16 to 47
        // and fit a byte. With p = 0 and q = 31, row 7 gets 16 + 7 * 31 / 16 = 29, and row 8
        // starts from the new p at 47.
        const int64_t level = 16 + p + int64_t(i % 8) * (q - p) / 16;
        // Where a row pointer is null, the row is found from the first one, at one byte a pixel
        // with no padding.
        uint8_t* row = ring->rows[i] ? ring->rows[i] : ring->rows[0] + size_t(i) * size_t(ring->width);
        std::memset(row, int(level), size_t(ring->width));
        if (i % 8 == 7) {
            p = q;
            q = crt_rand() % 32;
        }
    }
}

void planet_init()
{
    // Does nothing without a renderer. Each object is made only while its pointer is null, so a
    // repeated call builds just what is still lacking.
    if (!g_renderer) return;
    if (!planet_flat_bitmap) {
        planet_flat_bitmap = new_bitmap(1, 1, "FLAT_PLANET", BITMAP_8888);
        const uint8_t grey[4] = {128, 128, 128, 255};
        std::memcpy(planet_flat_bitmap->rows[0], grey, sizeof grey);
    }
    if (!planet_ring_bitmap) {
        planet_ring_bitmap = new_bitmap(128, 128, "RING", 0);
        planet_ring_rows(planet_ring_bitmap);
    }
    for (int level = 0; level < PLANET_LEVELS; ++level)
        if (!planet_lod_meshes[level]) planet_lod_meshes[level] = planet_mesh_build(level);
}

void planet_free()
{
    bitmap_free(planet_flat_bitmap);
    bitmap_free(planet_ring_bitmap);
    // Cleared pointers let a later planet_init build everything again.
    planet_flat_bitmap = planet_ring_bitmap = nullptr;
    for (Mesh*& mesh : planet_lod_meshes) {
        delete mesh;
        mesh = nullptr;
    }
}
