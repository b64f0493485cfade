// The tile render records and the tile cache: which ground texture each tile
// in view shows, which higher neighbour types are blended over it as layers
// and through which transition mask, the coast shape of water tiles beside
// land, and the texture-coordinate table every terrain mesh shares. Also the
// engine object's construction defaults.
#include <algorithm>
#include <cstdlib>
#include <new>

#include "platform/resource.h"
#include "terrain/pte2.h"

namespace {

// Neighbour bits of a mask.
constexpr uint32_t A = 1, B = 2, C = 4, D = 8, E = 16, F = 32, G = 64, H = 128;

struct ShapeRule {
    uint32_t neighbours;
    uint8_t shape, rotation;
};

// Applied in order; every rule whose neighbours are all in the mask
// overwrites the result, so the last match wins.
constexpr ShapeRule kShapeRules[46] = {
    {A, 5, 0},         {C, 5, 3},         {F, 5, 1},         {H, 5, 2},         {A | H, 16, 0},
    {C | F, 16, 1},    {A | C, 4, 0},     {C | H, 4, 3},     {H | F, 4, 2},     {F | A, 4, 1},
    {A | C | F, 7, 0}, {C | H | A, 7, 3}, {H | F | C, 7, 2}, {F | A | H, 7, 1}, {A | C | F | H, 8, 3},
    {B, 1, 2},         {D, 1, 3},         {E, 1, 1},         {G, 1, 0},         {B | F, 9, 0},
    {D | H, 9, 1},     {E | A, 9, 3},     {G | C, 9, 2},     {B | H, 10, 0},    {D | C, 10, 1},
    {E | F, 10, 3},    {G | A, 10, 2},    {B | F | H, 11, 0}, {D | C | H, 11, 1}, {E | F | A, 11, 3},
    {G | A | C, 11, 2}, {B | G, 13, 2},   {D | E, 13, 1},    {B | D, 3, 3},     {D | G, 3, 0},
    {E | B, 3, 2},     {G | E, 3, 1},     {B | D | H, 12, 0}, {D | G | C, 12, 1}, {E | B | F, 12, 3},
    {G | E | A, 12, 2}, {B | D | E, 14, 1}, {D | G | B, 14, 2}, {E | B | G, 14, 0}, {G | E | D, 14, 3},
    {B | D | E | G, 15, 0},
};

// Corner pattern (cu, cv) of the four pairs by rotation.
constexpr float kCorners[4][4][2] = {
    {{0, 0}, {0, 1}, {1, 1}, {1, 0}},
    {{0, 1}, {1, 1}, {1, 0}, {0, 0}},
    {{1, 1}, {1, 0}, {0, 0}, {0, 1}},
    {{1, 0}, {0, 0}, {0, 1}, {1, 1}},
};

// Which UV pair each record corner takes.
constexpr int kCornerPair[4] = {2, 3, 1, 0};

void closeArchivesAtExit()
{
    ResCloseAll();
}

const float (*uvEntry(int entry, int rotation))[2]
{
    if (entry < 0 || entry >= PTE2_UV_ENTRIES) entry = 0;
    return pte2Engine.uvTable[entry][rotation & 3];
}

void copyUV(float* u, float* v, int entry, int rotation)
{
    const float (*pairs)[2] = uvEntry(entry, rotation);
    for (int j = 0; j < 4; ++j) {
        u[j] = pairs[kCornerPair[j]][0];
        v[j] = pairs[kCornerPair[j]][1];
    }
}

// The eight neighbours of a tile, a b c / d . e / f g h in mask-bit order.
void neighbours(int32_t x, int32_t z, Pte2TileRecord* n[8])
{
    const int32_t xm = (x + 255) & 255, xp = (x + 1) & 255, zm = (z + 255) & 255, zp = (z + 1) & 255;
    n[0] = &pte2TileMap[xm][zm], n[1] = &pte2TileMap[x][zm], n[2] = &pte2TileMap[xp][zm];
    n[3] = &pte2TileMap[xm][z], n[4] = &pte2TileMap[xp][z];
    n[5] = &pte2TileMap[xm][zp], n[6] = &pte2TileMap[x][zp], n[7] = &pte2TileMap[xp][zp];
}

}  // namespace

Pte2Engine::Pte2Engine()
{
    pte2BuildUVTable(*this);
}

void pte2BuildUVTable(Pte2Engine& engine)
{
    for (int e = 0; e < PTE2_UV_ENTRIES; ++e) {
        float scale = 0.25f, col = 0.0f, row = 0.0f;
        if (e == 18) scale = 16.0f;
        else if (e == 19) scale = 200.0f;
        else if (e == 20) scale = 1.0f;
        if (e <= 15) col = float(e % 4), row = float(e / 4);
        else if (e == 16) col = 2.0f, row = 2.0f;
        for (int r = 0; r < 4; ++r)
            for (int p = 0; p < 4; ++p) {
                engine.uvTable[e][r][p][0] = (col + kCorners[r][p][0]) * scale;
                engine.uvTable[e][r][p][1] = (row + kCorners[r][p][1]) * scale;
            }
    }
    // Two opposite corners: cell 10 with one corner folded onto another in
    // each rotation, the odd rotations taken from cell 5.
    auto& t = engine.uvTable[16];
    std::copy(&t[0][0][0], &t[0][0][0] + 2, &t[0][2][0]);
    std::copy(&t[2][2][0], &t[2][2][0] + 2, &t[2][0][0]);
    for (int r : {1, 3})
        for (int p = 0; p < 4; ++p)
            for (int k = 0; k < 2; ++k) t[r][p][k] = engine.uvTable[5][r][p][k];
    std::copy(&t[1][0][0], &t[1][0][0] + 2, &t[1][2][0]);
    std::copy(&t[3][2][0], &t[3][2][0] + 2, &t[3][0][0]);
}

void pte2CreateTileCache()
{
    Pte2Engine& e = pte2Engine;
    if (!e.tileCache) {
        e.tileCache = new (std::nothrow) Pte2TileCache;
        if (!e.tileCache) pte2Fatal("Cannot allocate the tile cache");
    }
    pte2LoadTransitions();
    // The engine object lives to the end of the program; its archives close
    // at exit, before the archive layer's own tables go.
    static bool closeRegistered = false;
    if (!closeRegistered) closeRegistered = std::atexit(closeArchivesAtExit) == 0;
}

void pte2FreeTileCache()
{
    delete pte2Engine.tileCache;
    pte2Engine.tileCache = nullptr;
    pte2FreeDetailPatches();
}

void pte2ShapeOfMask(uint32_t mask, uint8_t* shape, uint8_t* rotation)
{
    uint8_t s = 1, r = 1;
    for (const ShapeRule& rule : kShapeRules)
        if ((mask & rule.neighbours) == rule.neighbours) s = rule.shape, r = rule.rotation;
    *shape = s;
    *rotation = r;
}

int pte2TileLayers(int32_t ringX, int32_t ringZ, uint8_t* types, uint8_t* shapes, uint8_t* rotations)
{
    const int32_t x = ringX & 255, z = ringZ & 255;
    Pte2TileRecord* n[8];
    neighbours(x, z, n);
    const uint8_t t = pte2TileMap[x][z].type;
    // The distinct higher types, ascending; the five lowest are kept.
    uint8_t higher[8];
    int count = 0;
    if (t < 127)
        for (const Pte2TileRecord* nb : n)
            if (nb->type > t && std::find(higher, higher + count, nb->type) == higher + count) higher[count++] = nb->type;
    std::sort(higher, higher + count);
    count = std::min(count, PTE2_MAX_LAYERS);
    for (int k = 0; k < count; ++k) {
        uint32_t mask = 0;
        for (int i = 0; i < 8; ++i)
            if (n[i]->type == higher[k]) mask |= 1u << i;
        types[k] = higher[k];
        pte2ShapeOfMask(mask, &shapes[k], &rotations[k]);
    }
    return count;
}

void pte2BuildTile(int32_t ringX, int32_t ringZ, int slot)
{
    Pte2TileCache* cache = pte2Engine.tileCache;
    if (!cache || slot < 0 || slot >= cache->recordCapacity) return;
    Pte2TileRenderRecord& rec = cache->records[slot];
    const int32_t x = ringX & 255, z = ringZ & 255;
    Pte2TileRecord* n[8];
    neighbours(x, z, n);
    Pte2TileRecord& tile = pte2TileMap[x][z];
    const uint8_t t = tile.type;
    // 1.
    rec.type[0] = t;
    rec.variant[0] = tile.variant;
    rec.shape[0] = 0;
    rec.rotation[0] = 0;
    rec.site = tile.site;
    tile.special = 0;
    // 2. The layers and the masks they are cut by (the coast step below
    // changes no ground type).
    const int count = pte2TileLayers(x, z, rec.type + 1, rec.shape + 1, rec.rotation + 1);
    rec.layerCount = uint8_t(count);
    // 3. Water beside land becomes coast.
    if ((t == PTE2_TYPE_WATER || t == PTE2_TYPE_COAST) && pte2HasWater()) {
        uint32_t mask = 0;
        for (int i = 0; i < 8; ++i)
            if (n[i]->type != PTE2_TYPE_WATER && n[i]->type != PTE2_TYPE_COAST) mask |= 1u << i;
        if (mask) {
            uint8_t shape = 0, rotation = 0;
            pte2ShapeOfMask(mask, &shape, &rotation);
            rec.type[0] = PTE2_TYPE_COAST;
            rec.variant[0] = shape;
            rec.rotation[0] = rotation;
            tile.height = n[4]->height = n[6]->height = n[7]->height = 0.0f;
            tile.coast = 1;
            tile.variant = shape;
            tile.aux = rotation;
        }
    }
    // 4.
    for (int k = 1; k <= count; ++k) {
        if (rec.type[k] > 127) {
            rec.variant[k] = PTE2_VARIANT_WHOLE;
            tile.special = 1;
        } else {
            rec.variant[k] = tile.variant;
        }
    }
}

void pte2SetTileUV(Pte2TileRenderRecord* record, uint8_t tileVariant)
{
    if (!record) return;
    Pte2TileRenderRecord& r = *record;
    if (r.type[0] == PTE2_TYPE_COAST) copyUV(r.u[0], r.v[0], r.variant[0], r.rotation[0]);
    else copyUV(r.u[0], r.v[0], tileVariant, 0);
    for (int k = 1; k <= r.layerCount && k < PTE2_TILE_LAYERS; ++k) {
        copyUV(r.u[k], r.v[k], r.variant[k], 0);
        copyUV(r.maskU[k], r.maskV[k], r.shape[k], r.rotation[k]);
    }
}

bool pte2IsNearTile(int slot)
{
    for (int s : pte2PatchState.nearSlots)
        if (s >= 0 && s == slot) return true;
    return false;
}
