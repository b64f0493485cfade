// The near-ground blend map: the nine tiles around the camera's tile refined
// into 96 x 96 cells of 25 units, each cell's height blended from the ground
// textures' relief maps through the transition masks and laid on the plane
// of the tile's corners. Nine detail patches draw it (detail mode 2) and the
// height queries read it; the other detail modes lay simple near quads with
// a repeated copy of each tile's texture instead.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/graphics/displaydevice.h"
#include "host/gpu/defs.h"
#include "host/win/dialog.h"
#include "terrain/pte2.h"

// Terrain records become drawn ground in a fixed order. pte2LoadTransitions makes the patches and
// reads the masks; pte2UpdateBlendMap then rebuilds the cells from the tile cache and copies them
// into the patches' vertices; pte2DrawDetailPatches draws those, and pte2BlendHeightAt reads the
// same cells. They are indexed [x][z], 32 to a tile, with x rising with world x but z running
// against world z, so row 0 is the far edge of the tile at camera z + 1. The near quads share this
// object but not the cells, and take corner heights straight from the cache.
Pte2BlendMap pte2BlendMap;
// Zero stops pte2DrawDetailPatches only; the cells are still rebuilt, so height queries keep
// working.
uint8_t pte2NearPatches = 1;

namespace {

constexpr int kFvfTerrain = 2;
constexpr int kSide = PTE2_BLEND_SIDE;
// Nine quads of 4 vertices and 6 indices use at most 36 and 54 of these.
constexpr int kQuadVertices = 256, kQuadIndices = 384;
constexpr int kModeNearQuad = 6;
constexpr uint32_t kQuadColour = 0x7F5F5F5Fu;
// Which UV pair each record corner takes (as the tile records do).
constexpr int kCornerPair[4] = {2, 3, 1, 0};

// Cells beyond the border repeat the edge, so a neighbour lookup such as cell(x + 1, z - 1) needs
// no test of its own.
int clampCell(int v)
{
    return v < 0 ? 0 : (v >= kSide ? kSide - 1 : v);
}

int32_t clampByte(int32_t v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

Pte2BlendCell& cell(int x, int z)
{
    return pte2BlendMap.cells[clampCell(x)][clampCell(z)];
}

// Reads one texel of a 4 x 4 atlas of 32 x 32 shapes, 128 bytes to a row, turning the coordinates
// first. Shape 6 unturned at u 5, v 2 is row 32 + 2 = 34 and column 64 + 5 = 69, so byte 34 x 128
// + 69 = 4421. With rotation 1 the same point reads column 2, row 26 of the shape. A shape outside
// 0-15 has no texels and gives `beyond`.
uint8_t sample(const uint8_t* atlas, int shape, int rotation, int u, int v, uint8_t beyond)
{
    if (shape > 15 || shape < 0) return beyond;
    u = std::clamp(u, 0, 31);
    v = std::clamp(v, 0, 31);
    int col = u, row = v;
    switch (rotation & 3) {
    case 1: col = v, row = 31 - u; break;
    case 2: col = 31 - u, row = 31 - v; break;
    case 3: col = 31 - v, row = u; break;
    default: break;
    }
    return atlas[(32 * (shape / 4) + row) * 128 + 32 * (shape % 4) + col];
}

// Prefers texture2 and falls back to texture when that id is negative; masking the type keeps the
// index within 256 entries.
int32_t groundTexture(int type)
{
    const Pte2GroundTexture& t = pte2Engine.groundTextures[type & 255];
    return t.texture2 >= 0 ? t.texture2 : t.texture;
}

// A mask file from the engine archive; a missing one (or one of another
// length) is reported and leaves the mask zero.
void readMask(int index, const char* name, uint8_t* mask)
{
    std::string bytes;
    // pte2CopyMask runs only when the file was read, so the clearing below is what covers a
    // missing file. A zero mask gives the layers no weight, which leaves the base texture's relief
    // alone.
    if (pte2ReadFile(name, &bytes) && pte2CopyMask(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), mask))
        return;
    std::memset(mask, 0, PTE2_MASK_BYTES);
    char text[96];
    std::snprintf(text, sizeof text, "%i Cannot find file %s", index, name);
    pte2Log(text);
    message_box(nullptr, text, "PTE2 Error", MSGBOX_OK);
}

// A negative buffer id or a failed lock skips the copy, so callers pass ids without testing them.
// `count` vertices must fit the buffer.
void fillBuffer(int32_t vb, const Pte2TerrainVertex* vertices, int count)
{
    if (!g_renderer || vb < 0) return;
    if (void* out = g_renderer->LockVertexBuffer(vb, 0, count, 0)) {
        std::memcpy(out, vertices, sizeof(Pte2TerrainVertex) * size_t(count));
        g_renderer->UnlockVertexBuffer(vb);
    }
}

void fillIndices(int32_t ib, const uint16_t* indices, int count)
{
    if (!g_renderer || ib < 0) return;
    if (uint16_t* out = g_renderer->LockIndexBuffer(ib, 0, count)) {
        std::memcpy(out, indices, sizeof(uint16_t) * size_t(count));
        g_renderer->UnlockIndexBuffer(ib);
    }
}

// Builds patch (r, c) of the 3 x 3 block with flat heights; pte2UpdateBlendMap fills in heights
// and colours later. The renderer must exist, as it is used here without a test.
void makePatch(Pte2DetailPatch& p, int r, int c)
{
    const int dr = r - 1, dc = c - 1;
    p.layerCount = 0;
    p.vertexCount = PTE2_DETAIL_VERTICES;
    p.triangles = 2048;
    for (int v = 0; v < PTE2_PATCH_SIDE; ++v)
        for (int u = 0; u < PTE2_PATCH_SIDE; ++u) {
            Pte2TerrainVertex& out = p.baseVertices[v * PTE2_PATCH_SIDE + u];
            // Neighbouring patches place their shared edge at the same spot: the last column of c
            // = 0 and the first of c = 1 both lie at x = 0.
            out.x = 25.0f * float(u) + 800.0f * float(dc);
            out.y = 0.0f;
            out.z = 25.0f * float(v) - 800.0f + 800.0f * float(dr);
            out.colour = 0x11FFFFFFu;
            // The first pair repeats the ground texture 4 times across a tile, the second the
            // detail texture 64 times. Both advance by whole repeats over a tile, so the pattern
            // continues across patch edges.
            out.u0 = (float(u) / 32.0f + 1.0f) * 4.0f;
            out.v0 = (float(v) / 32.0f + 1.0f) * 4.0f;
            out.u1 = (float(u) / 32.0f + 1.0f) * 64.0f;
            out.v1 = (float(v) / 32.0f + 1.0f) * 64.0f;
        }
    for (Pte2DetailLayer& layer : p.layers) {
        std::copy(p.baseVertices, p.baseVertices + PTE2_DETAIL_VERTICES, layer.vertices);
        layer.texture = -1;
        layer.vertexBuffer = g_renderer->CreateVertexBuffer(PTE2_DETAIL_VERTICES, kFvfTerrain, gpu::usage::write_only);
        fillBuffer(layer.vertexBuffer, layer.vertices, PTE2_DETAIL_VERTICES);
    }
    int n = 0;
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b) {
            const int q = a * 33 + b;
            // Both triangles share the diagonal from q + 1 to q + 33. pte2BlendHeightAt splits its
            // cell along the same diagonal; changing one without the other would make the queried
            // height differ from the drawn surface.
            const int tri[6] = {q + 1, q + 33, q, q + 1, q + 34, q + 33};
            for (int i : tri) p.indices[n++] = uint16_t(i);
        }
    p.indexBuffer = g_renderer->CreateIndexBuffer(PTE2_DETAIL_INDICES);
    p.baseVertexBuffer = g_renderer->CreateVertexBuffer(PTE2_DETAIL_VERTICES, kFvfTerrain, gpu::usage::write_only);
    fillIndices(p.indexBuffer, p.indices, PTE2_DETAIL_INDICES);
    fillBuffer(p.baseVertexBuffer, p.baseVertices, PTE2_DETAIL_VERTICES);
    p.made = 1;
}

// The render record of near tile (row, column), or null before the first
// terrain update.
const Pte2TileRenderRecord* nearRecord(int row, int column)
{
    const int slot = pte2PatchState.nearSlots[row * 3 + column];
    const Pte2TileCache* cache = pte2Engine.tileCache;
    if (!cache || slot < 0 || slot >= cache->recordCapacity) return nullptr;
    return &cache->records[slot];
}

// A missing cache or an index outside it counts as height 0.
float gridHeight(int32_t vertex)
{
    const Pte2TileCache* cache = pte2Engine.tileCache;
    if (!cache || vertex < 0 || vertex >= PTE2_CACHE_VERTICES) return 0.0f;
    return cache->vertices[vertex].y;
}

// Fills the 32 x 32 cells and the patch settings of map row i, column j. Relief and vegetation are
// blended first, layer upon layer, and only then is the tile's corner plane added, because the
// blend weights would otherwise scale the terrain height too.
void buildPatchCells(int i, int j, const Pte2TileRenderRecord& R)
{
    Pte2BlendMap& m = pte2BlendMap;
    Pte2DetailPatch& patch = m.patches[3 * i + j];
    const Pte2Engine& e = pte2Engine;
    const int t = R.type[0];
    const Pte2GroundTexture& base = e.groundTextures[t];
    // 1.
    patch.baseTexture = groundTexture(t);
    patch.water = t == PTE2_TYPE_WATER && pte2HasWater() ? 1 : 0;
    if (patch.water) m.waterFloor = 1;
    // Entry 0 of the record's type, shape and rotation arrays is the base, so layer k is read from
    // entry k + 1.
    patch.layerCount = std::min<int>(R.layerCount, PTE2_MAX_LAYERS);
    // 2.
    for (int k = 0; k < 32; ++k)
        for (int col = 0; col < 32; ++col) {
            Pte2BlendCell& c = m.cells[32 * j + col][32 * i + k];
            // The reset drops the layer alphas and coast mask of the previous build, which a tile
            // with fewer layers would not overwrite.
            c = Pte2BlendCell{};
            // Relief is half the texel and at least 1: a texel of 100 gives 50, a texel of 1 gives
            // 1. Site tiles are flat at 1.
            c.height = R.site ? 1.0f : std::max(float(base.heightMap[k][col]) / 2.0f, 1.0f);
            c.vegetation = t >= PTE2_TYPE_SITE || t == PTE2_TYPE_COAST ? 255 : base.vegetationMap[k][col];
            c.colour = 0xFF000000u;
        }
    // 3.
    for (int k = 0; k < patch.layerCount; ++k) {
        const int L = R.type[k + 1], shape = R.shape[k + 1], rotation = R.rotation[k + 1];
        const Pte2GroundTexture& layer = e.groundTextures[L];
        patch.layers[k].texture = groundTexture(L);
        for (int l = 0; l < 32; ++l)
            for (int col = 0; col < 32; ++col) {
                Pte2BlendCell& c = m.cells[32 * j + col][32 * i + l];
                // E is at most 255, so F is at least 1 and what lies below keeps a trace of its
                // weight.
                const int E = pte2SampleMask(shape, rotation, col, l), F = 256 - E;
                // Dividing by 512 applies the weight and the halving of the relief together. With
                // height 10, E 128 and a layer texel of 100 this is 10 x 128 / 256 + 100 x 128 /
                // 512 = 5 + 25 = 30.
                c.height = c.height * float(F) / 256.0f + float(layer.heightMap[l][col]) * float(E) / 512.0f;
                // The two shares are truncated separately. Site layers have no vegetation map read
                // here and count as 255.
                c.vegetation = int32_t(float(c.vegetation) * float(F) / 256.0f) +
                               (L < PTE2_TYPE_SITE ? int32_t(float(layer.vegetationMap[l][col]) * float(E) / 256.0f)
                                                   : int32_t(float(E) * 255.0f / 256.0f));
                c.layerAlpha[k] = uint8_t(E);
                // Each layer overwrites this, so the last layer's coast mask is the one that
                // remains.
                c.coastMask = pte2SampleCoastMask(shape, rotation, col, l);
                // A site layer flattens the relief wherever its mask exceeds 3. The value 4 that
                // pte2SampleMask returns for a shape without texels passes this test too.
                if (L >= PTE2_TYPE_SITE && E > 3) c.height = 1.0f;
            }
    }
    // 4.
    const float y0 = gridHeight(R.corner[0]), y1 = gridHeight(R.corner[1]);
    const float y2 = gridHeight(R.corner[2]), y3 = gridHeight(R.corner[3]);
    for (int l = 0; l < 32; ++l)
        for (int col = 0; col < 32; ++col) {
            Pte2BlendCell& c = m.cells[32 * j + col][32 * i + l];
            const float fm = float(col), fl = float(l);
            // The tile is two planes meeting along the diagonal between corners 1 and 2, the same
            // edge the near quads share. Row l = 0 is the side at z + 1, so corner 3 is the origin
            // of the first plane and corner 0 that of the second. With y3 = 100, y1 = 132 and y2 =
            // 164, cell col 8, l 16 gets 100 + 8 + 32 = 140.
            const float p = col + l < 32 ? y3 + (y1 - y3) * fm / 32.0f + (y2 - y3) * fl / 32.0f
                                         : y0 + (y2 - y0) * (32.0f - fm) / 32.0f + (y1 - y0) * (32.0f - fl) / 32.0f;
            c.height += p;
            // The kind comes from the base type, not the layers, and steers the height and alpha
            // rules in pte2BuildBlendMap.
            if (t == PTE2_TYPE_WATER) c.kind = 1;
            else if (t == PTE2_TYPE_COAST || c.height == 0.0f) c.kind = 2;
            else if (t >= PTE2_TYPE_SITE) c.kind = 3;
            else c.kind = 0;
        }
}

void setAlpha(Pte2BlendCell& c, uint32_t alpha)
{
    c.colour = (c.colour & 0x00FFFFFFu) | alpha << 24;
}

}  // namespace

// Gives the blend weight of a layer at a texel; a shape outside the atlas weighs 4 of 256.
uint8_t pte2SampleMask(int shape, int rotation, int u, int v)
{
    return sample(pte2BlendMap.mask, shape, rotation, u, v, 4);
}

uint8_t pte2SampleCoastMask(int shape, int rotation, int u, int v)
{
    return sample(pte2BlendMap.coastMask, shape, rotation, u, v, 5);
}

// Accepts the mask only whole: null data or another length clears the destination and returns
// false, so no partly filled mask is left.
bool pte2CopyMask(const uint8_t* data, size_t size, uint8_t* mask)
{
    if (!data || size != PTE2_MASK_BYTES) {
        std::memset(mask, 0, PTE2_MASK_BYTES);
        return false;
    }
    std::memcpy(mask, data, PTE2_MASK_BYTES);
    return true;
}

void pte2LoadTransitions()
{
    Pte2BlendMap& m = pte2BlendMap;
    // 1.
    m.displayMode = 0;
    if (!g_renderer || !g_renderer->IsReady()) return;
    // 2.
    pte2CreateTerrainShader();
    // 3. Made once; a second start-up keeps them.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!m.patches[3 * r + c].made) makePatch(m.patches[3 * r + c], r, c);
    // 4.
    readMask(0, "trans.raw", m.mask);
    readMask(1, "transcoast.raw", m.coastMask);
}

// Clearing `made` lets a later pte2LoadTransitions build the patches again. Ids are reset even
// without a renderer, so no stale id is reused.
void pte2FreeDetailPatches()
{
    for (Pte2DetailPatch& p : pte2BlendMap.patches) {
        if (!p.made) continue;
        for (Pte2DetailLayer& layer : p.layers) {
            if (g_renderer && layer.vertexBuffer >= 0) g_renderer->ReleaseVertexBuffer(layer.vertexBuffer);
            layer.vertexBuffer = -1;
            layer.texture = -1;
        }
        if (g_renderer) {
            if (p.indexBuffer >= 0) g_renderer->ReleaseIndexBuffer(p.indexBuffer);
            if (p.baseVertexBuffer >= 0) g_renderer->ReleaseVertexBuffer(p.baseVertexBuffer);
        }
        p.indexBuffer = p.baseVertexBuffer = -1;
        // The texture ids are the ground entries'; their release frees them.
        p.baseTexture = -1;
        p.made = 0;
    }
    pte2ReleaseTerrainShader();
}

// Rebuilds the cells in passes over the whole block, since shading and the alpha pass look at
// neighbours that may belong to another tile. Without a centre record nothing changes; a missing
// outer record leaves that tile's blended cells as they were before the later passes.
void pte2BuildBlendMap()
{
    Pte2BlendMap& m = pte2BlendMap;
    // 0.
    if (!nearRecord(1, 1)) return;
    m.waterFloor = 0;
    // 1-4.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (const Pte2TileRenderRecord* R = nearRecord(2 - i, j)) buildPatchCells(i, j, *R);
    // 5.
    const bool water = pte2HasWater();
    Pte2TileWindow& w = pte2TileWindow;
    for (int x = 0; x < kSide; ++x)
        for (int z = 0; z < kSide; ++z) {
            Pte2BlendCell& c = m.cells[x][z];
            // pte2TileShade takes no heights as arguments; they are put in the shared tile window
            // just before the call. Except in the last column, the neighbour at x + 1 has not been
            // visited yet, so its height is read before the water and coast rules change it.
            w.shadeS0 = int32_t(c.height);
            w.shadeS1 = int32_t(cell(x + 1, z - 1).height);
            c.colour = pte2TileShade(0, 0, 50, 1.0f) | 0xFF000000u;
            // Ground down to -1 is pressed to -1 and made transparent; a deeper bed keeps its
            // height and stays opaque.
            if (c.kind == 1 && water && c.height >= -1.0f) {
                c.height = -1.0f;
                setAlpha(c, 0);
            }
            // Low coast, negative heights included, is set to 0 and hidden. A cell at 1.5 is
            // affected, one at 1.6 is not.
            if (c.kind == 2 && c.height <= 1.5f) {
                c.height = 0.0f;
                setAlpha(c, 0);
            }
            if (c.kind == 3) setAlpha(c, 128);
            // Comes after the site alpha, so a site cell at exactly 0 ends at 0 and not 128.
            if (c.height == 0.0f) setAlpha(c, 0);
        }
    // 6. The decrement wraps: a transparent cell with ground around it
    // becomes opaque.
    for (int x = 1; x < kSide - 1; ++x)
        for (int z = 1; z < kSide - 1; ++z) {
            float sum = 0.0f;
            for (int a = -1; a <= 1; ++a)
                for (int b = -1; b <= 1; ++b) sum += m.cells[x + a][z + b].height;
            // Alpha 0 becomes 255, 255 becomes 254 and 128 becomes 127. The test is on the sum of
            // nine heights: eight cells at 0 around one at 2 pass, eight at -1 with one at 5 give
            // -3 and do not. Heights stay untouched, so the visiting order does not matter, and
            // the outermost cells keep their alpha.
            if (sum > 0.0f) setAlpha(m.cells[x][z], uint8_t((m.cells[x][z].colour >> 24) - 1u));
        }
    // 7.
    if (m.displayMode != 0) {
        // Loaded on first use and kept; while the id is negative each build tries again.
        if (m.pictureTexture < 0) m.pictureTexture = pte2LoadTexture("dmap.tga", 0, 257);
        for (int x = 0; x < kSide - 1; ++x)
            for (int z = 0; z < kSide - 1; ++z) {
                const Pte2BlendCell& c = m.cells[x][z];
                // Mode 1 shows vegetation, other non-zero modes the height, as grey: 128 becomes
                // 0xFF808080.
                const uint32_t g = uint32_t(clampByte(m.displayMode == 1 ? c.vegetation : int32_t(c.height)));
                m.picture[z * 128 + x] = 0xFF000000u | g * 0x010101u;
            }
        if (m.pictureTexture >= 0) pte2WriteTexture(m.pictureTexture, m.picture);
    }
}

// Acts in detail mode 2 alone. In the other modes the cells stay as last built, and
// pte2BlendHeightAt goes on answering from them.
void pte2UpdateBlendMap()
{
    Pte2Engine& e = pte2Engine;
    if (e.detailMode != 2) return;
    pte2BuildBlendMap();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            Pte2DetailPatch& p = pte2BlendMap.patches[3 * r + c];
            if (!p.made) continue;
            const int ox = 32 * c, oz = 32 * r;
            for (int v = 0; v < PTE2_PATCH_SIDE; ++v)
                for (int u = 0; u < PTE2_PATCH_SIDE; ++u) {
                    Pte2TerrainVertex& out = p.baseVertices[v * PTE2_PATCH_SIDE + u];
                    // The 33rd row and column read the next tile's first cell, so neighbouring
                    // patches meet at equal heights and colours; at the outer border the clamp
                    // repeats the edge.
                    const Pte2BlendCell& src = cell(u + ox, v + oz);
                    out.y = src.height;
                    uint32_t colour = src.colour & 0xFF000000u;
                    for (int ch = 0; ch < 3; ++ch) {
                        const int shift = 16 - 8 * ch;
                        const int32_t value = int32_t(src.colour >> shift & 0xFF);
                        // The shade is averaged with the fog colour and climate tint, then
                        // darkened and shifted by the weather, where 200 is neutral. Shade 120,
                        // fog 150 and tint 90 average 120; darkness 20 and weather 220 give 120 -
                        // 20 + 220 - 200 = 120.
                        colour |= uint32_t(clampByte((value + e.fogColour[ch] + e.climateTint[ch]) / 3 - e.darkness +
                                                     pte2WeatherState.weatherColour[ch] - 200))
                                  << shift;
                    }
                    out.colour = colour;
                }
            for (int k = 0; k < PTE2_TILE_LAYERS; ++k) {
                Pte2DetailLayer& layer = p.layers[k];
                for (int v = 0; v < PTE2_PATCH_SIDE; ++v)
                    for (int u = 0; u < PTE2_PATCH_SIDE; ++u) {
                        const int n = v * PTE2_PATCH_SIDE + u;
                        layer.vertices[n] = p.baseVertices[n];
                        // Unlike the height, the layer alpha stays inside its own tile: layer k of
                        // the next tile may be another texture, so the last vertex repeats cell
                        // 31.
                        const uint32_t a = cell(std::min(u, 31) + ox, std::min(v, 31) + oz).layerAlpha[k];
                        // The layer alpha is masked bit by bit with the base alpha: a base of 0
                        // hides the layer, 255 passes it unchanged and 254 clears just its lowest
                        // bit.
                        layer.vertices[n].colour = (p.baseVertices[n].colour & 0x00FFFFFFu) |
                                                   ((a << 24) & p.baseVertices[n].colour & 0xFF000000u);
                    }
                fillBuffer(layer.vertexBuffer, layer.vertices, PTE2_DETAIL_VERTICES);
            }
            fillBuffer(p.baseVertexBuffer, p.baseVertices, PTE2_DETAIL_VERTICES);
            fillIndices(p.indexBuffer, p.indices, PTE2_DETAIL_INDICES);
        }
}

// Draws the patches whose water flag equals `waterPass`, so 0 gives the land tiles and 1 the water
// tiles. Nothing is drawn when the camera is more than 1000 units above its ground.
void pte2DrawDetailPatches(int waterPass)
{
    if (!g_renderer || !pte2NearPatches) return;
    if (pte2Camera.height - pte2Camera.ground > 1000.0f) return;
    D3DDisplayDevice* r = g_renderer;
    gpu::Device* d = r->device;
    if (d) {
        d->set_render_state(gpu::rs::alpha_test_enable, 1);
        d->set_render_state(gpu::rs::alpha_ref, 8);
    }
    r->SetState(RS_DEPTH_WRITE, 1);
    r->SetState(RS_DEPTH_TEST, 1);
    r->PushState(RS_LIGHTING, 1);
    r->PushState(RS_CULL_MODE, CULL_CLOCKWISE);
    r->SetState(RS_SRC_BLEND, gpu::blend::src_alpha);
    r->SetState(RS_DEST_BLEND, gpu::blend::inv_src_alpha);
    r->SetState(RS_ALPHA_BLEND, 1);
    using namespace gpu;
    r->SetTextureStageState(0, tss::color_op, top::modulate);
    r->SetTextureStageState(0, tss::color_arg1, ta::texture);
    r->SetTextureStageState(0, tss::color_arg2, ta::diffuse);
    r->SetTextureStageState(0, tss::alpha_op, top::modulate);
    r->SetTextureStageState(0, tss::alpha_arg1, ta::texture);
    r->SetTextureStageState(0, tss::alpha_arg2, ta::diffuse);
    r->SetTextureStageState(1, tss::color_op, top::modulate);
    r->SetTextureStageState(1, tss::color_arg1, ta::texture);
    r->SetTextureStageState(1, tss::color_arg2, ta::current);
    // Stage 0 has already multiplied the texture alpha by the vertex alpha, and this stage
    // multiplies by the vertex alpha once more: a vertex alpha of 128 leaves about a quarter of
    // the texture's.
    r->SetTextureStageState(1, tss::alpha_op, top::modulate);
    r->SetTextureStageState(1, tss::alpha_arg1, ta::diffuse);
    r->SetTextureStageState(1, tss::alpha_arg2, ta::current);
    pte2SetTerrainShaderConstants(0.001f);
    const auto draw = [&](const Pte2DetailPatch& p, int32_t texture, int32_t vb) {
        pte2SetTexture(texture, 0);
        pte2SetTexture(pte2DetailTexture, 1);
        r->DrawIndexed(vb, 0, p.vertexCount, p.indexBuffer, 0, p.triangles, gpu::pt::triangle_list);
    };
    for (const Pte2DetailPatch& p : pte2BlendMap.patches) {
        if (!p.made || p.water != waterPass) continue;
        // The test for a valid id keeps two unloaded textures, both -1, from matching. A coast
        // tile skips its base and shows its layers alone.
        const bool coast = p.baseTexture >= 0 && p.baseTexture == groundTexture(PTE2_TYPE_COAST);
        if (!coast) draw(p, p.baseTexture, p.baseVertexBuffer);
        for (int k = 0; k < p.layerCount; ++k) {
            // The render state takes the float's bit pattern, not a converted integer. The
            // negative bias pulls the coast layers forward, and it is cleared after each draw so
            // it does not reach later ones.
            if (coast) r->SetState(RS_DEPTH_BIAS, std::bit_cast<uint32_t>(-0.0001f));
            draw(p, p.layers[k].texture, p.layers[k].vertexBuffer);
            if (coast) r->SetState(RS_DEPTH_BIAS, 0);
        }
    }
    // Pops in the reverse order of the pushes; the blend and depth states set above are left in
    // place.
    r->PopState(RS_CULL_MODE);
    r->PopState(RS_LIGHTING);
    if (d) d->set_render_state(gpu::rs::alpha_test_enable, 0);
}

// Height of the drawn surface at a world position, after the water and coast rules. Outside the
// block it returns -1 with cell (1, 1), and -1 is also the height of pressed-down water cells, so
// the value alone does not tell them apart. Either cell pointer may be null.
float pte2BlendHeightAt(float x, float z, int32_t* cellX, int32_t* cellZ)
{
    const auto outside = [&] {
        if (cellX) *cellX = 1;
        if (cellZ) *cellZ = 1;
        return -1.0f;
    };
    // Floor, not truncation, keeps negative positions right: x = -10 lies in tile -1.
    const int32_t tx = int32_t(std::floor(x / PTE2_TILE)), tz = int32_t(std::floor(z / PTE2_TILE));
    const int32_t dx = tx - pte2Camera.tileX, dz = tz - pte2Camera.tileZ;
    if (dx < -1 || dx > 1 || dz < -1 || dz > 1) return outside();
    const float sx = 32.0f * (x - PTE2_TILE * float(tx)) / PTE2_TILE;
    const float sz = 32.0f * (z - PTE2_TILE * float(tz)) / PTE2_TILE;
    const int32_t cx = int32_t(std::floor(sx)) + 32 * dx + 32;
    // Flips z into the cells' direction. With the camera in tile (0, 0), x 830 and z 410 give sx
    // 1.2 and sz 16.4, so cx = 1 + 32 + 32 = 65 and cz = 63 - 16 = 47.
    const int32_t cz = 63 - int32_t(std::floor(sz)) - 32 * dz;
    // Cell row and column 0 count as outside, although they hold data.
    if (!(cx > 0 && cx <= 95 && cz > 0 && cz <= 95)) return outside();
    if (cellX) *cellX = cx;
    if (cellZ) *cellZ = cz;
    // fz is flipped as cz is. In the example above fx is 0.2 and fz 0.6; their sum 0.8 selects the
    // triangle at A, giving A + 0.2 (D - A) + 0.6 (B - A).
    const float fx = sx - std::floor(sx), fz = 1.0f - (sz - std::floor(sz));
    // The far corners of the last row and column hold the clamped edge.
    const float A = cell(cx, cz).height, B = cell(cx, cz + 1).height;
    const float C = cell(cx + 1, cz + 1).height, D = cell(cx + 1, cz).height;
    if (fx + fz > 1.0f) return C + (B - C) * (1.0f - fx) + (D - C) * (1.0f - fz);
    return A + fx * (D - A) + fz * (B - A);
}

float pte2BlendCellHeight(int x, int z)
{
    return cell(x, z).height;
}

uint32_t pte2BlendCellColour(int x, int z)
{
    return cell(x, z).colour;
}

uint8_t pte2BlendCellAlpha(int x, int z, int layer)
{
    return cell(x, z).layerAlpha[std::clamp(layer, 0, PTE2_TILE_LAYERS - 1)];
}

uint8_t pte2BlendCellCoast(int x, int z)
{
    return cell(x, z).coastMask;
}

// --- near quads of the other detail modes ---------------------------------------------

void pte2CreateNearQuads()
{
    Pte2BlendMap& m = pte2BlendMap;
    // -1 marks a tile without a quad. The marks are reset before the early return, so a repeated
    // call keeps the buffers but draws nothing until the next build.
    std::fill(std::begin(m.quadFirstVertex), std::end(m.quadFirstVertex), -1);
    std::fill(std::begin(m.quadFirstIndex), std::end(m.quadFirstIndex), -1);
    if (!g_renderer || m.quadVertexBuffer >= 0) return;
    m.quadIndexBuffer = g_renderer->CreateIndexBuffer(kQuadIndices);
    m.quadVertexBuffer =
        g_renderer->CreateVertexBuffer(kQuadVertices, kFvfTerrain, gpu::usage::dynamic | gpu::usage::write_only);
    // Placeholder contents until the first build.
    const Pte2TerrainVertex blank[kQuadVertices] = {};
    const uint16_t zero[kQuadIndices] = {};
    fillBuffer(m.quadVertexBuffer, blank, kQuadVertices);
    fillIndices(m.quadIndexBuffer, zero, kQuadIndices);
}

void pte2ReleaseNearQuads()
{
    Pte2BlendMap& m = pte2BlendMap;
    if (g_renderer) {
        if (m.quadVertexBuffer >= 0) g_renderer->ReleaseVertexBuffer(m.quadVertexBuffer);
        if (m.quadIndexBuffer >= 0) g_renderer->ReleaseIndexBuffer(m.quadIndexBuffer);
    }
    // The negative ids stop pte2DrawNearQuads and let pte2CreateNearQuads make new buffers.
    m.quadVertexBuffer = m.quadIndexBuffer = -1;
}

// Collects up to nine quads into one vertex and one index buffer, noting where each starts. Water
// and coast tiles are left out while the planet has water, so a quad's place depends on the tiles
// before it.
void pte2BuildNearQuads()
{
    Pte2BlendMap& m = pte2BlendMap;
    std::fill(std::begin(m.quadFirstVertex), std::end(m.quadFirstVertex), -1);
    std::fill(std::begin(m.quadFirstIndex), std::end(m.quadFirstIndex), -1);
    const Pte2TileCache* cache = pte2Engine.tileCache;
    if (!cache) return;
    Pte2TerrainVertex vertices[kQuadVertices] = {};
    uint16_t indices[kQuadIndices] = {};
    int nv = 0, ni = 0;
    const bool water = pte2HasWater();
    const float (*pairs)[2] = pte2Engine.uvTable[18][0];
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const Pte2TileRenderRecord* R = nearRecord(row, col);
            if (!R) continue;
            const int t = R->type[0];
            if (water && (t == PTE2_TYPE_WATER || t == PTE2_TYPE_COAST)) continue;
            // Corners (x + 1, z), (x + 1, z + 1), (x, z), (x, z + 1) of the
            // tile; those on the outer border of the 3 x 3 block fade out.
            const int cornerX[4] = {col + 1, col + 1, col, col}, cornerZ[4] = {row, row + 1, row, row + 1};
            const int n = nv;
            for (int k = 0; k < 4; ++k) {
                Pte2TerrainVertex v = cache->vertices[std::clamp<int32_t>(R->corner[k], 0, PTE2_CACHE_VERTICES - 1)];
                v.u0 = pairs[kCornerPair[k]][0];
                v.v0 = pairs[kCornerPair[k]][1];
                // Just the four corners of the centre tile carry colour. Tile (0, 0) therefore has
                // one coloured corner, k = 1 at (1, 1), and fades towards the other three.
                const bool border = cornerX[k] == 0 || cornerX[k] == 3 || cornerZ[k] == 0 || cornerZ[k] == 3;
                v.colour = border ? 0u : kQuadColour;
                vertices[nv++] = v;
            }
            m.quadFirstVertex[row * 3 + col] = n;
            m.quadFirstIndex[row * 3 + col] = ni;
            // Indices count from the start of the shared buffer, not from the quad.
            const int q[6] = {n, n + 1, n + 2, n + 1, n + 3, n + 2};
            for (int i : q) indices[ni++] = uint16_t(i);
        }
    // The full buffers are written, zeros included, so nothing of a larger previous build remains.
    fillBuffer(m.quadVertexBuffer, vertices, kQuadVertices);
    fillIndices(m.quadIndexBuffer, indices, kQuadIndices);
}

void pte2DrawNearQuads()
{
    const Pte2BlendMap& m = pte2BlendMap;
    if (!g_renderer || m.quadVertexBuffer < 0 || m.quadIndexBuffer < 0) return;
    for (int n = 0; n < 9; ++n) {
        if (m.quadFirstVertex[n] < 0) continue;
        // The record is looked up again at draw time, so the texture follows the current slots
        // while the vertices are those of the last build.
        const Pte2TileRenderRecord* R = nearRecord(n / 3, n % 3);
        if (!R) continue;
        pte2SetTexture(pte2Engine.groundTextures[R->type[0]].texture2, 0);
        pte2SetRenderState(kModeNearQuad);
        if (pte2Engine.nearDetail)
            g_renderer->DrawIndexedFVF(m.quadVertexBuffer, m.quadFirstVertex[n], 4, m.quadIndexBuffer,
                                       m.quadFirstIndex[n], 2, gpu::pt::triangle_list);
    }
}
