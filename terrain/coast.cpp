// The coastal height table read at engine start, and what one draper serves:
// a quad cut at the borders of a tile and lifted onto the ground. The
// ground spot is a 40 x 40 detail quad that follows the viewer; surface
// marks are decal squares placed on the ground that fade away.
#include <cmath>
#include <cstring>
#include <string>

#include "engine/graphics/displaydevice.h"
#include "host/gpu/defs.h"
#include "terrain/layers.h"
#include "terrain/pte2.h"

// Ground quads, from the viewer's spot or from a mark, go through pte2BuildGroundMesh, which cuts
// them into one or two triangle fans and takes each vertex's height from pte2HeightAt. Marks form
// a doubly linked list owned by their planet, while pte2MarkSelection holds bare pointers to those
// near the viewer, so a mark has to leave the selection before it is deleted. pte2SelectMarks
// fills the moved copies that pte2DrawMarks draws, so it must run again when the viewer changes
// tile.
uint8_t pte2CoastalHeights[256][256];
Pte2MarkSelection pte2MarkSelection;
Pte2TerrainVertex pte2GroundSpotTemplate[4];

namespace {

constexpr uint32_t kFvfTerrain = gpu::fvf::xyz | gpu::fvf::diffuse | gpu::fvf::tex(2);
constexpr size_t kCoastBytes = 256 * 256;

using V = Pte2TerrainVertex;

// A point on the edge a-b: the coordinate pairs interpolated along the
// edge, height and colour those of a.
V along(const V& a, const V& b, float x, float z)
{
    // The fraction is measured along the longer extent, so the divisor is zero only for an edge of
    // no length, which yields t = 0. From x = 770 to 810, the point x = 800 gives 30 / 40 = 0.75.
    const float dx = b.x - a.x, dz = b.z - a.z;
    float t = 0.0f;
    if (std::fabs(dx) >= std::fabs(dz)) t = dx != 0.0f ? (x - a.x) / dx : 0.0f;
    else t = (z - a.z) / dz;
    V v = a;
    v.x = x;
    v.z = z;
    v.u0 = a.u0 + (b.u0 - a.u0) * t;
    v.v0 = a.v0 + (b.v0 - a.v0) * t;
    v.u1 = a.u1 + (b.u1 - a.u1) * t;
    v.v1 = a.v1 + (b.v1 - a.v1) * t;
    return v;
}

// A second call for the same fan replaces the first, which is how the uncut quad gives way to a
// cut one. The caller keeps first plus the count within the vertex array.
void setFan(Pte2DrapedMesh* m, int fan, int first, std::initializer_list<V> vertices)
{
    int n = 0;
    for (const V& v : vertices) m->vertices[first + n++] = v;
    m->fanFirst[fan] = first;
    m->fanVertices[fan] = n;
    m->fanTriangles[fan] = n - 2;
}

void drawFans(const Pte2DrapedMesh& m, const V* vertices)
{
    // The vertices may come from another array than the mesh's own if the layout is the same:
    // marks pass their moved copy.
    for (int f = 0; f < m.fanCount; ++f)
        if (m.fanTriangles[f] > 0)
            g_renderer->DrawUserPrimitives(vertices + m.fanFirst[f], m.fanTriangles[f], sizeof(V), kFvfTerrain,
                                           gpu::pt::triangle_fan);
}

Pte2Mark* lastMark(Pte2Mark* m)
{
    while (m && m->next) m = m->next;
    return m;
}

void unselect(const Pte2Mark* mark)
{
    Pte2MarkSelection& s = pte2MarkSelection;
    int n = 0;
    // Closes the gap in place; n never passes i, so no entry is overwritten before it is read.
    for (int i = 0; i < s.count; ++i)
        if (s.marks[i] != mark) s.marks[n++] = s.marks[i];
    s.count = n;
}

}  // namespace

bool pte2CopyCoastalHeights(const uint8_t* data, size_t size)
{
    if (!data || size != kCoastBytes) return false;
    std::memcpy(pte2CoastalHeights, data, kCoastBytes);
    return true;
}

void pte2InitCoastalHeights()
{
    std::string bytes;
    if (!pte2ReadFile("coastheight.ref", &bytes)) pte2Fatal("Cannot find file coastheight.ref");
    // Another length is refused as a missing table is.
    if (!pte2CopyCoastalHeights(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
        pte2Fatal("Cannot find file coastheight.ref (" + std::to_string(bytes.size()) + " bytes, not 65536)");
}

// The formulas rely on the corner order P0 (x0, z0), P1 (x1, z0), P2 (x1, z3), P3 (x0, z3) with z0
// above z3. The quad's own tile covers x 0 to 800 and z 0 down to -800, since z runs against world
// z here. Vertices are added where the quad crosses a border or the tile's diagonal, so that its
// flat triangles can bend there.
void pte2BuildGroundMesh(Pte2DrapedMesh* m, const V* quad, float shiftX, float shiftZ)
{
    const V &P0 = quad[0], &P1 = quad[1], &P2 = quad[2], &P3 = quad[3];
    const float x0 = P0.x, x1 = P1.x, z0 = P0.z, z3 = P3.z;
    m->fanCount = 1;
    // A reused mesh, such as the ground spot's static one, may still hold a second fan from an
    // earlier build.
    m->fanTriangles[1] = m->fanVertices[1] = m->fanFirst[1] = 0;
    setFan(m, 0, 0, {P0, P1, P2, P3});
    // 1.
    const bool cutX = x0 < 0.0f || x1 > 800.0f;
    const float X = x0 < 0.0f ? 0.0f : 800.0f;
    // Without a cut in x these two points lie off the edges, but the steps below read them only
    // when cutX holds.
    const V A = along(P0, P1, X, z0), B = along(P3, P2, X, z3);
    if (cutX) setFan(m, 0, 0, {A, P1, P2, B, P3, P0});
    // 2.
    const bool cutZ = z0 > 0.0f || z3 < -800.0f;
    const float Z = z0 > 0.0f ? 0.0f : -800.0f;
    if (cutZ && !cutX) {
        const V C = along(P0, P3, x0, Z), D = along(P1, P2, x1, Z);
        setFan(m, 0, 0, {C, P0, P1, D, P2, P3});
    } else if (cutZ) {
        // K is the tile corner inside the quad. The fan turns round it and ends at R, where it
        // began, so that it closes: 12 vertices, 10 triangles.
        const V K = along(A, B, X, Z), R = along(P1, P2, x1, Z), L = along(P0, P3, x0, Z);
        // The quarters toward +x -z and -x +z are split once more along
        // x + z = X + Z, the diagonal of the tiles through K.
        V Q1 = P2, Q2 = P2, Q3 = P0, Q4 = P0;
        // The quad's corner stays on the rim beside the new point. With x 770 to 810 and z 15 to
        // -25, X is 800 and Z is 0: 10 >= 25 fails, so Q1 is (810, -10), and 30 < 15 fails, so Q4
        // is (785, 15). Both sum to 800.
        if (x1 - X >= Z - z3) Q2 = along(P3, P2, X + Z - z3, z3);
        else Q1 = along(P1, P2, x1, Z - (x1 - X));
        if (X - x0 < z0 - Z) Q3 = along(P0, P3, x0, Z + X - x0);
        else Q4 = along(P0, P1, X - (z0 - Z), z0);
        setFan(m, 0, 0, {K, R, Q1, Q2, B, P3, L, Q3, Q4, A, P1, R});
    } else if (!cutX && x0 + z3 <= 0.0f && 0.0f <= x1 + z0) {
        // 3. The tile's diagonal x + z = 0 crosses the quad.
        m->fanCount = 2;
        // In a square quad x0 + z0 equals x1 + z3, so one test places both P0 and P2. With x 100
        // to 140 and z -110 to -150 the sum is -10: T is (110, -110), S is (140, -140), and P1 is
        // left to the small second fan.
        if (x0 + z0 <= 0.0f) {
            const V T = along(P0, P1, -z0, z0), S = along(P1, P2, x1, -x1);
            setFan(m, 0, 0, {P0, T, S, P2, P3});
            setFan(m, 1, 5, {T, P1, S});
        } else {
            const V U = along(P3, P2, -z3, z3), W = along(P0, P3, x0, -x0);
            setFan(m, 0, 0, {P0, P1, P2, U, W});
            setFan(m, 1, 5, {W, U, P3});
        }
    }
    // 4.
    const float baseX = float(pte2Camera.tileX) * PTE2_TILE, baseZ = float(pte2Camera.tileZ) * PTE2_TILE;
    // Heights come last so that points added by the cuts are looked up like the corners.
    for (int f = 0; f < m->fanCount; ++f)
        for (int k = 0; k < m->fanVertices[f]; ++k) {
            V& v = m->vertices[m->fanFirst[f] + k];
            v.y = pte2HeightAt(baseX + v.x + shiftX, baseZ - (v.z + shiftZ)) + 0.05f;
        }
}

// --- the ground spot ------------------------------------------------------------------

void pte2InitGroundSpot()
{
    const float corners[4][6] = {{-20, 20, 0, 0, 0, 0}, {20, 20, 1, 0, 20, 0}, {20, -20, 1, 1, 20, 20},
                                 {-20, -20, 0, 1, 0, 20}};
    for (int i = 0; i < 4; ++i) {
        const float* c = corners[i];
        pte2GroundSpotTemplate[i] = {c[0], 0.1f, c[1], 0xFF5F5F5Fu, c[2], c[3], c[4], c[5]};
    }
}

void pte2DrawGroundSpot()
{
    if (!pte2DrawingSwitch || !pte2Engine.groundSpot || !pte2MultiTexture || !g_renderer) return;
    const float ix = pte2Camera.inTileX, iz = pte2Camera.inTileZ;
    V quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i] = pte2GroundSpotTemplate[i];
        quad[i].x = ix + quad[i].x;
        quad[i].z = quad[i].z - iz;
        // The second pair covers 20 repeats in 40 units, and adding half the position moves it at
        // that same rate, so the detail stays fixed to the ground while the quad travels. A tile
        // change shifts it by 400 whole repeats, which wrapping hides.
        quad[i].u1 = ix / 2.0f + quad[i].u1;
        quad[i].v1 = iz / 2.0f + quad[i].v1;
    }
    static Pte2DrapedMesh mesh;
    pte2BuildGroundMesh(&mesh, quad);
    pte2SetRenderState(8);
    pte2SetTexture(pte2MaskTexture, 0);
    pte2SetTexture(pte2DetailTexture, 1);
    drawFans(mesh, mesh.vertices);
}

// --- surface marks --------------------------------------------------------------------

Pte2Mark* pte2AddMarkTexture(int32_t texture, double x, double z, int size, int kind, int alpha, float fade)
{
    Pte2Planet* planet = pte2CurrentPlanet;
    if (!planet) return nullptr;
    auto* m = new Pte2Mark;
    Pte2Mark* last = lastMark(planet->marks);
    // The last mark has the highest index, so one more differs from those still listed.
    m->index = last ? last->index + 1 : 0;
    m->prev = last;
    if (last) last->next = m;
    else planet->marks = m;
    m->alpha = float(alpha & 255);
    m->fade = fade;
    m->texture = texture;
    m->size = size;
    // A position of 1700 gives tile 2 and 100 units inside it.
    m->tileX = int32_t(x) / 800;
    m->tileZ = int32_t(z) / 800;
    m->x = x;
    m->z = z;
    m->inTileX = float(x - 800.0 * m->tileX);
    m->inTileZ = float(z - 800.0 * m->tileZ);
    // The part of the decal texture by kind: the whole, or one quarter.
    static const float parts[5][4] = {{0.02f, 0.98f, 0.02f, 0.98f},
                                      {0.02f, 0.49f, 0.02f, 0.49f},
                                      {0.51f, 0.98f, 0.02f, 0.49f},
                                      {0.02f, 0.49f, 0.51f, 0.98f},
                                      {0.51f, 0.98f, 0.51f, 0.98f}};
    const float* p = parts[kind >= 0 && kind <= 4 ? kind : 0];
    // The size is half the side: 40 makes an 80 x 80 square.
    const float s = float(size), cx = m->inTileX, cz = -m->inTileZ;
    const float corner[4][2] = {{cx - s, cz + s}, {cx + s, cz + s}, {cx + s, cz - s}, {cx - s, cz - s}};
    const float second[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const float first[4][2] = {{p[0], p[2]}, {p[1], p[2]}, {p[1], p[3]}, {p[0], p[3]}};
    for (int i = 0; i < 4; ++i)
        m->quad[i] = {corner[i][0], 0.01f, corner[i][1], 0xAAFFFFFFu, first[i][0], first[i][1], second[i][0],
                      second[i][1]};
    // Whole-number division: size 40 gives 1, which selects the mark from its own tile only, and
    // size 100 gives 3, up to two tiles away.
    m->range = size / 50 + 1;
    pte2SelectMarks();
    return m;
}

Pte2Mark* pte2AddMark(int decal, double x, double z, int size, int kind, int alpha, float fade)
{
    if (decal < 0 || decal >= PTE2_DECALS) return nullptr;
    return pte2AddMarkTexture(pte2DecalTextures[decal], x, z, size, kind, alpha, fade);
}

void pte2SelectMarks()
{
    Pte2MarkSelection& s = pte2MarkSelection;
    s.count = 0;
    if (!pte2CurrentPlanet) return;
    // When the selection is full, the marks earliest in the list have won.
    for (Pte2Mark* m = pte2CurrentPlanet->marks; m && s.count < PTE2_SELECTED_MARKS; m = m->next) {
        m->relX = m->tileX - pte2Camera.globalTileX;
        m->relZ = pte2Camera.globalTileZ - m->tileZ;
        if (std::abs(m->relX) >= m->range || std::abs(m->relZ) >= m->range) continue;
        m->slot = s.count;
        s.marks[s.count++] = m;
        const float dx = float(m->relX) * PTE2_TILE, dz = float(m->relZ) * PTE2_TILE;
        // The cuts and ground heights are worked out once; later selections just shift the copy.
        if (!m->built) {
            pte2BuildGroundMesh(&m->mesh, m->quad, dx, dz);
            m->built = 1;
        }
        for (int i = 0; i < 64; ++i) {
            m->drawMesh[i] = m->mesh.vertices[i];
            m->drawMesh[i].x += dx;
            m->drawMesh[i].z += dz;
        }
    }
}

void pte2DrawMarks()
{
    D3DDisplayDevice* r = g_renderer;
    if (!pte2DrawingSwitch || !pte2CurrentPlanet) return;
    Pte2MarkSelection& s = pte2MarkSelection;
    if (r) {
        r->SetState(RS_CULL_MODE, CULL_NONE);
        for (int i = 0; i < s.count; ++i) {
            Pte2Mark* m = s.marks[i];
            pte2SetTexture(m->texture, 0);
            pte2SetRenderState(10);
            const uint32_t colour = uint32_t(int32_t(m->alpha) & 255) << 24 | 0x00FFFFFFu;
            for (V& v : m->mesh.vertices) v.colour = colour;
            drawFans(m->mesh, m->drawMesh);
        }
    }
    // One mark that has faded out leaves per frame.
    for (Pte2Mark* m = pte2CurrentPlanet->marks; m; m = m->next) {
        // A fade of exactly -1 keeps the mark for good. Others lose alpha on each call, selected
        // or not: 200 with fade 0.5 reaches 0 after 400 calls and goes on the 401st.
        if (m->fade == -1.0f) continue;
        m->alpha -= m->fade;
        if (m->alpha < 0.0f) {
            pte2RemoveMark(m);
            // The mark is deleted by now, so the loop must not read its next pointer.
            break;
        }
    }
}

// Returns the following mark, or the head of the current planet's list if there is none, so a
// caller walking the list can be led back to its start.
Pte2Mark* pte2RemoveMark(Pte2Mark* mark)
{
    if (!mark) return nullptr;
    unselect(mark);
    Pte2Mark* next = mark->next;
    if (mark->prev) mark->prev->next = next;
    if (next) next->prev = mark->prev;
    if (pte2CurrentPlanet && pte2CurrentPlanet->marks == mark) pte2CurrentPlanet->marks = next;
    Pte2Mark* head = pte2CurrentPlanet ? pte2CurrentPlanet->marks : nullptr;
    delete mark;
    return next ? next : head;
}

void pte2FreeMarks(Pte2Planet* planet)
{
    if (!planet) return;
    while (planet->marks) {
        Pte2Mark* m = planet->marks;
        planet->marks = m->next;
        unselect(m);
        delete m;
    }
}

void pte2OffsetMarkVertex(V* out, const V& vertex, float dx, float dz, int size)
{
    *out = vertex;
    out->x += dx;
    out->z += dz;
    // Size 0 would divide by zero; the moved position is still returned. Otherwise 20 units at
    // size 40 add 20 / 80 = 0.25.
    if (size == 0) return;
    out->u1 += dz / float(2 * size);
    out->v1 += dx / float(2 * size);
}
