// The per-frame terrain update: when the viewer reaches another tile (or a
// rebuild is asked for) the tile map scrolls, the vertex grid and the render
// records of the tiles within the view radius are rebuilt, and they are
// packed into one vertex and one index buffer grouped by ground type and by
// layer type for the draw passes. Also the distant 33 x 33 map mesh that
// shows the whole map cell behind the near terrain.
#include <algorithm>
#include <cmath>

#include "engine/graphics/devicehooks.h"
#include "engine/graphics/displaydevice.h"
#include "host/gpu/defs.h"
#include "terrain/layers.h"
#include "terrain/pte2.h"

// Turns a scrolling 256 x 256 ring of tiles into drawable geometry. The tile map feeds the
// vertices and records of the tile cache, and pte2PatchState holds the packed arrays, the groups,
// the buffer handles and the last tile seen. pte2UpdateTerrain drives a rebuild in a fixed order:
// records and grid first, then pte2BuildPatches, which packs and uploads; pte2DrawPatches only
// replays the stored groups. Buffers must be created before an upload or draw has any effect,
// since a negative handle makes those steps return. The distant mesh has its own buffers and is
// filled and drawn apart from the near terrain.
Pte2PatchState pte2PatchState;

namespace {

constexpr int kFvfTerrain = 2;
constexpr int kModeBase = 3, kModeLayer = 5, kModeCoast = 10;
// 33 points a side give 1089 vertices, and 32 x 32 squares of two triangles give 6144 indices.
constexpr int kMapSide = 33, kMapVertices = kMapSide * kMapSide, kMapIndices = 32 * 32 * 6;
// 65 x 65 points are 4225 vertices and 64 x 64 x 6 = 24576 indices. pte2CreatePatchBuffers writes
// that many, so the patch buffer capacities must not be set below these numbers.
constexpr int kFlatSide = 65;

// A white square grid far below, centred on the origin, its texture once
// across it; what a mesh shows before its first fill.
void flatGrid(Pte2TerrainVertex* v, int side, float spacing)
{
    // With side 33 and spacing 6400, half is 102400, so x and z run from -102400 to 102400.
    const float half = float(side - 1) * spacing / 2.0f;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            // i steps along x and j along z; the index lists built for both meshes rely on this
            // row order.
            Pte2TerrainVertex& out = v[i * side + j];
            out = Pte2TerrainVertex{};
            out.x = float(i) * spacing - half;
            out.z = float(j) * spacing - half;
            out.y = -10000.0f;
            out.colour = 0xFFFFFFFFu;
            out.u0 = float(i) / float(side - 1);
            out.v0 = float(j) / float(side - 1);
        }
}

int32_t clampByte(int32_t v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

const Pte2Planet* planet()
{
    return pte2CurrentPlanet;
}

int sitesNear(float radius, int mode)
{
    return pte2SitesNear(pte2CurrentPlanetIndex, pte2Camera.worldX, pte2Camera.worldZ, radius, mode);
}

// The colour of a grid vertex from its tile's shade, the fog colour, the
// climate's tint, the darkness and the weather colour.
uint32_t gridColour(uint32_t shade, bool edge, bool below)
{
    // Worked for one channel: tile 120, fog 90 and tint 255 average to 155; with darkness 0 and
    // weather colour 200 the result stays 155, and below zero height it is halved to 77. A weather
    // value of 200 is therefore the neutral one.
    const Pte2Engine& e = pte2Engine;
    // Alpha is zero on the outermost ring of vertices and full elsewhere, so interpolation takes
    // it down to nothing across the last row of tiles.
    uint32_t out = edge ? 0u : 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
        const int32_t tileChannel = int32_t(shade >> (16 - 8 * c) & 0xFF);
        // The clamp keeps a negative or oversized sum from spilling into the neighbouring channels
        // when it is shifted into place.
        int32_t v = clampByte((tileChannel + e.fogColour[c] + e.climateTint[c]) / 3 - e.darkness +
                              pte2WeatherState.weatherColour[c] - 200);
        if (below) v >>= 1;
        out |= uint32_t(v) << (16 - 8 * c);
    }
    return out;
}

// Fills (2s + 1) x (2s + 1) vertices, row by row in l, with the viewer's tile in the middle.
// Positions are relative to that tile; only the ring indices wrap, through & 255.
void buildGrid(int32_t s)
{
    Pte2TileCache& cache = *pte2Engine.tileCache;
    const Pte2TileWindow& w = pte2TileWindow;
    const int32_t columns = 2 * s + 1;
    // The ground texture repeats every four tiles. Tile 6 starts at 0.5 and tile 7 at 0.75, so
    // when the grid scrolls by one tile the texture stays fixed to the ground instead of moving
    // with the viewer.
    const float fx = float(std::fmod(double(pte2Camera.tileX), 4.0) / 4.0);
    const float fz = float(std::fmod(double(pte2Camera.tileZ), 4.0) / 4.0);
    for (int32_t l = -s; l <= s; ++l)
        for (int32_t o = -s; o <= s; ++o) {
            Pte2TileRecord& tile = pte2TileMap[(w.centreX + o) & 255][(w.centreZ + l) & 255];
            float height = tile.height;
            // Only water tiles may lie below zero. The corrected height is written back to the
            // tile map, so later readers of the map see it as well.
            if (height < 0.0f && tile.type != PTE2_TYPE_WATER) tile.height = height = 0.0f;
            Pte2TerrainVertex& v = cache.vertices[(l + s) * columns + (o + s)];
            v.x = float(o) * PTE2_TILE;
            v.y = height;
            // World z runs against the tile map's second index, hence the minus sign.
            v.z = -float(l) * PTE2_TILE;
            v.colour = gridColour(tile.shade, l == -s || l == s || o == -s || o == s, height < 0.0f);
            v.u0 = fx + 0.25f * float(o + s);
            v.v0 = fz + 0.25f * float(l + s);
            v.u1 = v.v1 = 0.0f;
        }
}

// Builds one record for each of the 2s x 2s squares between the grid points. Slot t runs in the
// same row order as the grid, which the near slot numbers in pte2UpdateTerrain depend on.
void buildRecords(int32_t s)
{
    Pte2TileCache& cache = *pte2Engine.tileCache;
    const Pte2TileWindow& w = pte2TileWindow;
    const int32_t columns = 2 * s + 1;
    int t = 0;
    for (int32_t l = 0; l < 2 * s; ++l)
        for (int32_t o = 0; o < 2 * s; ++o, ++t) {
            // columns / 2 equals s, so the first record belongs to the tile s steps before the
            // centre on both axes, the same tile as the first grid vertex.
            const int32_t ringX = (w.centreX - columns / 2 + o) & 255, ringZ = (w.centreZ - columns / 2 + l) & 255;
            Pte2TileRenderRecord& r = cache.records[t];
            const int32_t v = l * columns + o;
            r.visible = 1;
            // The corners are vertex numbers in the grid. With s = 1 there are three columns, so
            // the square at l = 1, o = 0 has v = 3 and corners 4, 7, 3 and 6. The texture
            // coordinate arrays of a record follow this same corner order.
            r.corner[0] = v + 1;
            r.corner[1] = v + columns + 1;
            r.corner[2] = v;
            r.corner[3] = v + columns;
            r.type[0] = pte2TileMap[ringX][ringZ].type;
            pte2BuildTile(ringX, ringZ, t);
            pte2SetTileUV(&r, pte2TileMap[ringX][ringZ].variant);
        }
}

// Appending quads with the capacity guard: a quad that would not fit in
// either buffer is left out (and counted).
struct Packer {
    // The grid pointer is read from the tile cache on construction, so a Packer may only be made
    // once the cache is known to exist; pte2BuildPatches returns before that point without one.
    Pte2PatchState& p = pte2PatchState;
    const Pte2TerrainVertex* grid = pte2Engine.tileCache->vertices;

    bool room(int vertices) const
    {
        // Every quad costs six indices, while the vertex cost is 4 for a new quad and 0 for one
        // that reuses grid vertices.
        return p.vertexCount + vertices <= PTE2_PATCH_VERTICES && p.indexCount + 6 <= PTE2_PATCH_INDICES;
    }
    void quadIndices(int32_t a, int32_t b, int32_t c, int32_t d)
    {
        // Two triangles that share the edge b-c and wind the same way, so both face the same side.
        const int32_t q[6] = {a, b, c, b, d, c};
        // Indices are stored in 16 bits, so no vertex number may exceed 65535.
        for (int32_t i : q) p.indices[p.indexCount++] = uint16_t(i);
    }
    // Four new vertices at the record's corners with their own first
    // coordinates; a layer's second pair is its own or the ground's
    // repeating one, a base quad keeps the grid's.
    bool newQuad(const Pte2TileRenderRecord& r, const float* u0, const float* v0, bool layer, const float* u1,
                 const float* v1)
    {
        // The check comes before anything is written: a quad is added whole or not at all, and the
        // counts never point at half a quad.
        if (!room(4)) return ++p.droppedQuads, false;
        const int32_t n = p.vertexCount;
        for (int j = 0; j < 4; ++j) {
            // Position and colour come from the shared grid corner, so the new quad lies exactly
            // on the ground it covers.
            const Pte2TerrainVertex& corner = grid[r.corner[j]];
            Pte2TerrainVertex v = corner;
            v.u0 = u0[j];
            v.v0 = v0[j];
            if (layer) {
                v.u1 = u1 ? u1[j] : corner.u0;
                v.v1 = v1 ? v1[j] : corner.v0;
            }
            p.vertices[p.vertexCount++] = v;
        }
        quadIndices(n, n + 1, n + 2, n + 3);
        return true;
    }
};

// Adds a group of that type unless it is there or the table is full.
void addGroup(Pte2PatchGroup* groups, int32_t* count, int32_t type, int32_t mode)
{
    // Types keep the order in which they were first seen, and that is also their order in the
    // index buffer and in the draw passes.
    for (int i = 0; i < *count; ++i)
        if (groups[i].type == type) return;
    // Tiles of a type that found no place in the table are not packed. The base pass calls this
    // for each tile, so the count there grows per tile and not per type.
    if (*count >= PTE2_PATCH_GROUPS) {
        ++pte2PatchState.droppedGroups;
        return;
    }
    groups[*count] = Pte2PatchGroup{};
    groups[*count].type = type;
    groups[*count].mode = mode;
    ++*count;
}

// Copies the packed arrays to the device buffers. The discard lock gives up the old vertex
// contents, so everything in use has to be written again each time.
void uploadPatches()
{
    Pte2PatchState& p = pte2PatchState;
    if (!g_renderer || p.vertexBuffer < 0 || p.indexBuffer < 0) return;
    void* vb = g_renderer->LockVertexBuffer(p.vertexBuffer, 0, PTE2_PATCH_VERTICES, gpu::lock::discard);
    uint16_t* ib = g_renderer->LockIndexBuffer(p.indexBuffer, 0, PTE2_PATCH_INDICES);
    // Either lock can fail on its own: data is copied only when both succeeded, and each buffer is
    // unlocked only if it was locked.
    if (vb && ib) {
        std::copy(p.vertices, p.vertices + p.vertexCount, static_cast<Pte2TerrainVertex*>(vb));
        std::copy(p.indices, p.indices + p.indexCount, ib);
    }
    if (vb) g_renderer->UnlockVertexBuffer(p.vertexBuffer);
    if (ib) g_renderer->UnlockIndexBuffer(p.indexBuffer);
}

int32_t groundTexture(int32_t type)
{
    // The mask keeps the type inside the 256 entries; a loaded texture2 takes precedence over
    // texture.
    const Pte2GroundTexture& t = pte2Engine.groundTextures[type & 255];
    return t.texture2 >= 0 ? t.texture2 : t.texture;
}

void drawGroup(const Pte2PatchGroup& g)
{
    // A group can end up empty when its tiles are hidden or its quads were dropped.
    if (g.triangles <= 0) return;
    pte2SetRenderState(g.mode);
    g_renderer->DrawIndexed(pte2PatchState.vertexBuffer, 0, pte2PatchState.vertexCount, pte2PatchState.indexBuffer,
                            g.firstIndex, g.triangles, gpu::pt::triangle_list);
}

}  // namespace

void pte2UpdateTerrain(int refreshSites)
{
    Pte2Engine& e = pte2Engine;
    Pte2PatchState& p = pte2PatchState;
    // 1.
    if (!e.terrainEnabled) return;
    p.rebuilt = 0;
    // The limit of 25 makes s at most 26, hence 53 x 53 = 2809 vertices and 2704 tiles; the tile
    // cache has to hold that many.
    e.viewRadius = std::clamp(e.viewRadius, 0, 25);
    const int32_t s = e.viewRadius + 1;
    // This runs even on frames without a rebuild, so switching near detail off takes effect at
    // once.
    if (!e.nearDetail) std::fill(p.nearSlots, p.nearSlots + 9, -1);
    // 2.
    pte2UpdateClimate();
    // 3.
    if (pte2Camera.tileX == p.lastTileX && pte2Camera.tileZ == p.lastTileZ && !e.forceRebuild && !e.changed) return;
    // Remembering the tile here, before the early returns below, keeps those paths from running
    // again on each frame while the viewer stays on it.
    p.lastTileX = pte2Camera.tileX;
    p.lastTileZ = pte2Camera.tileZ;
    // 4.
    pte2UpdatePatches(pte2Camera.tileX, pte2Camera.tileZ, pte2Camera.ringX, pte2Camera.ringZ);
    // 5.
    if (pte2Gaseous()) {
        // A gaseous planet gets no ground mesh. The flags are still cleared, or the work above
        // would repeat every frame.
        e.forceRebuild = e.changed = 0;
        sitesNear(19200.0f, 0);
        return;
    }
    // 6.
    sitesNear(102400.0f, 1);
    // 7.
    p.columns = p.rows = 2 * s + 1;
    if (!e.tileCache) {
        e.forceRebuild = e.changed = 0;
        return;
    }
    e.tileCache->vertexCount = p.columns * p.rows;
    e.tileCache->tileCount = 4 * s * s;
    // Picks the 3 x 3 slots around the viewer's tile, with 2s slots to a row. With s = 4 they are
    // 27 to 29, 35 to 37 and 43 to 45, and the viewer's own tile is slot 36 in the middle.
    if (e.nearDetail)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) p.nearSlots[r * 3 + c] = (s - 1 + r) * 2 * s + (s - 1 + c);
    // 8-9.
    buildRecords(s);
    // The grid must be complete before pte2BuildPatches runs, because that copies these vertices
    // both as the shared grid and as the corners of new quads.
    buildGrid(s);
    // 10.
    e.forceRebuild = e.changed = 0;
    pte2BuildPatches();
    if (e.detailMode == 2) pte2UpdateBlendMap();
    else pte2BuildNearQuads();
    // 11.
    if (refreshSites) {
        sitesNear(19200.0f, 0);
        pte2SelectMarks();
    }
    // Set only after a full rebuild; the early returns after the reset leave it at 0.
    p.rebuilt = 1;
}

// Packs the cached records into the patch arrays. A draw call needs one unbroken index range, so
// the groups are collected first and then all tiles are scanned once for each group.
void pte2BuildPatches()
{
    Pte2PatchState& p = pte2PatchState;
    const Pte2TileCache* cache = pte2Engine.tileCache;
    p.vertexCount = p.indexCount = 0;
    p.baseGroupCount = p.layerGroupCount = 0;
    p.droppedQuads = p.droppedGroups = 0;
    if (!cache) return;
    const int32_t tiles = std::min(cache->tileCount, cache->recordCapacity);
    // 1-2.
    for (int t = 0; t < tiles; ++t) {
        const Pte2TileRenderRecord& r = cache->records[t];
        addGroup(p.baseGroups, &p.baseGroupCount, r.type[0], r.type[0] == PTE2_TYPE_COAST ? kModeCoast : kModeBase);
    }
    // Marking types in a table and walking it upwards puts the layer groups in ascending type
    // order, whatever the order of the tiles. Layers that overlap are thus always drawn in the
    // same sequence.
    uint8_t layerTypes[256] = {};
    for (int t = 0; t < tiles; ++t)
        for (int k = 1; k <= cache->records[t].layerCount; ++k) layerTypes[cache->records[t].type[k]] = 1;
    for (int type = 0; type < 256; ++type)
        if (layerTypes[type]) addGroup(p.layerGroups, &p.layerGroupCount, type, kModeLayer);
    // 3. The grid first.
    const int32_t gridVertices = std::min(cache->vertexCount, PTE2_PATCH_VERTICES);
    // With the grid at the start of the vertex array, a record's corner numbers are valid buffer
    // indices as they stand.
    std::copy(cache->vertices, cache->vertices + gridVertices, p.vertices);
    p.vertexCount = gridVertices;
    Packer pack;
    // 4.
    for (int g = 0; g < p.baseGroupCount; ++g) {
        Pte2PatchGroup& group = p.baseGroups[g];
        group.firstIndex = p.indexCount;
        group.triangles = 0;
        group.firstVertex = p.vertexCount;
        for (int t = 0; t < tiles; ++t) {
            const Pte2TileRenderRecord& r = cache->records[t];
            if (!r.visible || r.type[0] != group.type) continue;
            // Types from PTE2_TYPE_COAST up carry their own texture coordinates and need four
            // vertices of their own. Lower types use the repeating coordinates of the grid and
            // share its vertices.
            if (r.type[0] >= PTE2_TYPE_COAST) {
                if (!pack.newQuad(r, r.u[0], r.v[0], false, nullptr, nullptr)) continue;
                group.vertices += 4;
            } else {
                if (!pack.room(0)) {
                    ++p.droppedQuads;
                    continue;
                }
                pack.quadIndices(r.corner[0], r.corner[1], r.corner[2], r.corner[3]);
            }
            group.triangles += 2;
        }
    }
    // 5.
    int32_t layerVertices = 0;
    for (int g = 0; g < p.layerGroupCount; ++g) {
        Pte2PatchGroup& group = p.layerGroups[g];
        group.firstIndex = p.indexCount;
        group.triangles = 0;
        // For layers this counts from the first layer vertex and not from the start of the vertex
        // array, unlike in the base groups.
        group.firstVertex = layerVertices;
        group.vertices = 0;
        for (int t = 0; t < tiles; ++t) {
            const Pte2TileRenderRecord& r = cache->records[t];
            if (!r.visible) continue;
            // Entry 0 of a record is its ground, so layers start at 1.
            for (int k = 1; k <= r.layerCount; ++k) {
                if (r.type[k] != group.type) continue;
                const bool own = r.type[k] >= PTE2_TYPE_COAST;
                // The first coordinate pair addresses the transition mask. The second is the
                // layer's own for coast types and up, and otherwise the grid's repeating pair.
                if (!pack.newQuad(r, r.maskU[k], r.maskV[k], true, own ? r.u[k] : nullptr, own ? r.v[k] : nullptr)) continue;
                group.vertices += 4;
                group.triangles += 2;
            }
        }
        layerVertices += group.vertices;
    }
    // 6.
    uploadPatches();
}

void pte2DrawPatches(int pass)
{
    const Pte2PatchState& p = pte2PatchState;
    if (!g_renderer || p.vertexBuffer < 0 || p.indexBuffer < 0) return;
    pte2SetTerrainShaderConstants(0.0001f);
    g_renderer->SetState(RS_DEPTH_BIAS, 0);
    const bool water = pte2HasWater();
    if (pass == 0 || pass == 1) {
        for (int g = 0; g < p.baseGroupCount; ++g) {
            const Pte2PatchGroup& group = p.baseGroups[g];
            // Pass 0 draws only the water type, and only on a planet with water; pass 1 draws the
            // other base groups. Without water, pass 0 draws nothing and pass 1 takes the water
            // type too.
            const bool seaFloor = water && group.type == PTE2_TYPE_WATER;
            if ((pass == 0) != seaFloor) continue;
            pte2SetTexture(groundTexture(group.type), 0);
            drawGroup(group);
        }
    } else if (pass == 2) {
        for (int g = 0; g < p.layerGroupCount; ++g) {
            const Pte2PatchGroup& group = p.layerGroups[g];
            // Stage 0 holds the mask and stage 1 the ground texture, matching the two coordinate
            // pairs that newQuad writes for layers.
            pte2SetTexture(pte2Engine.transitionTexture, 0);
            pte2SetTexture(groundTexture(group.type), 1);
            drawGroup(group);
        }
    }
}

void pte2CreatePatchBuffers()
{
    Pte2PatchState& p = pte2PatchState;
    // The hook is installed before the early return, so a repeated call sets it again even when
    // the buffers already exist.
    terrain_restore_billboards = pte2RestoreDeviceObjects;
    if (!g_renderer || p.vertexBuffer >= 0) return;
    p.indexBuffer = g_renderer->CreateIndexBuffer(PTE2_PATCH_INDICES);
    p.vertexBuffer = g_renderer->CreateVertexBuffer(PTE2_PATCH_VERTICES, kFvfTerrain,
                                                    gpu::usage::dynamic | gpu::usage::write_only);
    // A flat grid far below until the first rebuild fills them.
    if (auto* v = static_cast<Pte2TerrainVertex*>(
            p.vertexBuffer >= 0 ? g_renderer->LockVertexBuffer(p.vertexBuffer, 0, PTE2_PATCH_VERTICES, 0) : nullptr)) {
        flatGrid(v, kFlatSide, PTE2_TILE);
        g_renderer->UnlockVertexBuffer(p.vertexBuffer);
    }
    if (uint16_t* ib = p.indexBuffer >= 0 ? g_renderer->LockIndexBuffer(p.indexBuffer, 0, PTE2_PATCH_INDICES) : nullptr) {
        int n = 0;
        for (int i = 0; i < kFlatSide - 1; ++i)
            for (int j = 0; j < kFlatSide - 1; ++j) {
                const int a = i * kFlatSide + j;
                // For the first square these are 0, 65, 1 and 65, 66, 1.
                const int q[6] = {a, a + kFlatSide, a + 1, a + kFlatSide, a + kFlatSide + 1, a + 1};
                for (int k : q) ib[n++] = uint16_t(k);
            }
        g_renderer->UnlockIndexBuffer(p.indexBuffer);
    }
}

void pte2ReleasePatchBuffers()
{
    Pte2PatchState& p = pte2PatchState;
    // The hook is cleared only while it is still ours, so another handler put there in the
    // meantime survives.
    if (terrain_restore_billboards == pte2RestoreDeviceObjects) terrain_restore_billboards = nullptr;
    if (g_renderer) {
        if (p.vertexBuffer >= 0) g_renderer->ReleaseVertexBuffer(p.vertexBuffer);
        if (p.indexBuffer >= 0) g_renderer->ReleaseIndexBuffer(p.indexBuffer);
    }
    // Handles of -1 let pte2CreatePatchBuffers run again, and the last tile of -200 makes the next
    // update see a changed tile and refill the new buffers.
    p.vertexBuffer = p.indexBuffer = -1;
    p.lastTileX = p.lastTileZ = -200;
}

void pte2RestoreDeviceObjects()
{
    // The contents are not restored here; the next pte2UpdateTerrain rebuilds and uploads them.
    pte2Engine.forceRebuild = 1;
}

// --- the distant map mesh -----------------------------------------------------------

void pte2CreateMapMesh()
{
    Pte2PatchState& p = pte2PatchState;
    if (!g_renderer || p.mapVertexBuffer >= 0) return;
    p.mapIndexBuffer = g_renderer->CreateIndexBuffer(kMapIndices);
    p.mapVertexBuffer = g_renderer->CreateVertexBuffer(kMapVertices, kFvfTerrain, gpu::usage::write_only);
    if (auto* v = static_cast<Pte2TerrainVertex*>(
            p.mapVertexBuffer >= 0 ? g_renderer->LockVertexBuffer(p.mapVertexBuffer, 0, kMapVertices, 0) : nullptr)) {
        flatGrid(v, kMapSide, 6400.0f);
        g_renderer->UnlockVertexBuffer(p.mapVertexBuffer);
    }
    if (uint16_t* ib = p.mapIndexBuffer >= 0 ? g_renderer->LockIndexBuffer(p.mapIndexBuffer, 0, kMapIndices) : nullptr) {
        int n = 0;
        const auto at = [](int a, int b) { return uint16_t(a * kMapSide + b); };
        for (int k = 0; k < 32; ++k)
            for (int j = 0; j < 32; ++j) {
                const uint16_t q[6] = {at(k, j + 1), at(k + 1, j), at(k, j), at(k, j + 1), at(k + 1, j + 1), at(k + 1, j)};
                for (uint16_t i : q) ib[n++] = i;
            }
        g_renderer->UnlockIndexBuffer(p.mapIndexBuffer);
    }
}

void pte2MapMeshVertices(Pte2TerrainVertex* out)
{
    if (!out) return;
    const Pte2TileWindow& w = pte2TileWindow;
    const int32_t tx = pte2Camera.tileX, tz = pte2Camera.tileZ;
    // Rounds down to a multiple of eight, also for negative tiles: 13 gives 8 and -3 gives -8, so
    // dx is -5 in both cases. dx and dz always lie between -7 and 0.
    const int32_t ax = int32_t(std::floor(tx / 8.0)) * 8, az = int32_t(std::floor(tz / 8.0)) * 8;
    const int32_t dx = ax - tx, dz = az - tz;
    const uint32_t sky = (pte2Engine.skyVertexColour & 0x00FFFFFFu);
    for (int r = 0; r < kMapSide; ++r)
        for (int s = 0; s < kMapSide; ++s) {
            Pte2TerrainVertex& v = out[r * kMapSide + s];
            // 32 steps of eight tiles span the whole ring, so the first and last rows read the
            // same tile. The second index falls as s rises because z runs the other way.
            const int32_t ringX = (w.centreX - 128 + dx + 8 * r) & 255, ringZ = (w.centreZ - 128 + dz - 8 * s) & 255;
            v.x = float(r) * 6400.0f - 102400.0f;
            v.z = float(s) * 6400.0f - 102400.0f;
            // Water counts as height zero, and the mesh sits 500 lower than the ground it stands
            // for.
            v.y = std::max(pte2TileMap[ringX][ringZ].height, 0.0f) - 500.0f;
            const bool border = r == 0 || s == 0 || r == kMapSide - 1 || s == kMapSide - 1;
            v.colour = sky | (border ? 0u : 0xFF000000u);
            // One row step is 8/256, so the texture spans the mesh exactly once, shifted by the
            // rounding offset.
            v.u0 = float(dx + 8 * r) / 256.0f;
            v.v0 = float(dz - 8 * s) / 256.0f;
            v.u1 = float(2 * r);
            v.v1 = float(2 * s);
        }
}

void pte2RefreshMapMesh()
{
    const Pte2PatchState& p = pte2PatchState;
    if (!g_renderer || p.mapVertexBuffer < 0) return;
    if (auto* v = static_cast<Pte2TerrainVertex*>(g_renderer->LockVertexBuffer(p.mapVertexBuffer, 0, kMapVertices, 0))) {
        pte2MapMeshVertices(v);
        g_renderer->UnlockVertexBuffer(p.mapVertexBuffer);
    }
}

void pte2DrawMapMesh()
{
    const Pte2PatchState& p = pte2PatchState;
    if (!g_renderer || p.mapVertexBuffer < 0 || p.mapIndexBuffer < 0) return;
    g_renderer->PushState(RS_DEPTH_WRITE, 1);
    g_renderer->PushState(RS_DEPTH_TEST, 1);
    g_renderer->PushViewMatrix();
    Matrix4 view;
    g_renderer->GetViewMatrix(view);
    // The mesh moves in steps of eight tiles: shift it back by the camera's
    // place inside its step.
    const Vector4 point(-float(std::fmod(double(pte2Camera.tileX), 8.0)) * PTE2_TILE, 0.0f,
                        float(std::fmod(double(pte2Camera.tileZ), 8.0)) * PTE2_TILE);
    Vector4 moved;
    view.TransformPoint(moved, point);
    // Only the translation is replaced, which has the effect of moving the mesh by that point
    // while the view's rotation stays.
    view.m[12] = moved.x;
    view.m[13] = moved.y;
    view.m[14] = moved.z;
    g_renderer->LoadViewMatrix(view);
    g_renderer->DrawIndexedFVF(p.mapVertexBuffer, 0, kMapVertices, p.mapIndexBuffer, 0, kMapIndices / 3,
                               gpu::pt::triangle_list);
    g_renderer->PopViewMatrix();
    // Dropping the depth just written lets whatever is drawn next cover the distant mesh, so this
    // has to be drawn before the near terrain.
    g_renderer->Clear(CLEAR_DEPTH);
    g_renderer->PopState(RS_DEPTH_TEST);
    g_renderer->PopState(RS_DEPTH_WRITE);
}

void pte2ReleaseMapMesh()
{
    Pte2PatchState& p = pte2PatchState;
    if (g_renderer) {
        if (p.mapVertexBuffer >= 0) g_renderer->ReleaseVertexBuffer(p.mapVertexBuffer);
        if (p.mapIndexBuffer >= 0) g_renderer->ReleaseIndexBuffer(p.mapIndexBuffer);
    }
    p.mapVertexBuffer = p.mapIndexBuffer = -1;
    pte2DetailMap.created = 0;
}

// --- offered operations -------------------------------------------------------------

void pte2LowerTerrain(int32_t amount)
{
    // A negative amount raises the ground. Only the offset changes here; the forced rebuild
    // applies it at the next update.
    pte2Engine.heightOffset -= amount;
    pte2Engine.forceRebuild = 1;
}

float pte2CoarseGroundLevel(double x, double z)
{
    // Cells are 800 units wide and the grid wraps after 1024 of them, so x = 820000 falls in cell
    // 1025 and reads cell 1.
    const int32_t level = pte2FineHeightByte(int32_t(x / 800.0) & 1023, int32_t(z / 800.0) & 1023);
    const int32_t water = planet() ? planet()->waterLevel : 0;
    // Water level and height bytes share one scale, three steps to a unit: level 90 over water at
    // 60 gives 30.0.
    return float(std::max(level, water)) / 3.0f;
}

void pte2ClearMoveDelta()
{
    pte2Camera.moveX = pte2Camera.moveY = pte2Camera.moveZ = 0.0f;
}
