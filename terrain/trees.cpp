// Trees of the climate's tree sets: 2,536 billboards in a 1,000-unit window
// around the viewer, placed by the ground type and the blend map's
// vegetation, written far to near into one dynamic buffer at rebuilds and
// drawn from it every frame with the billboard program.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/graphics/devicehooks.h"
#include "engine/graphics/displaydevice.h"
#include "host/gpu/device.h"
#include "host/gpu/object.h"
#include "host/win/crand.h"
#include "terrain/radix.h"
#include "terrain/vegetation.h"

// Recycles a fixed pool of trees around the viewer instead of creating and deleting them.
// pte2InitTrees builds one quad per tree kind and scatters the pool; pte2DrawTrees then shifts the
// trees with the viewer, has pte2PlaceTree settle those that need it, sorts them by distance and
// writes their quads. Frames without a rebuild draw the vertices already in the buffer. The shared
// state is pte2Trees, whose tile and anchor record where the last rebuild took place. The buffer
// has to be released before a device reset, which the two hooks installed at start take care of.
Pte2TreeState pte2Trees;

namespace {

// The quad of entry e, or none past the table.
const Pte2TreeQuad* quadEntry(int e)
{
    // Null is a normal result: a tree without a quad is skipped by both the near list and the
    // buffer.
    return e >= 0 && e < pte2Trees.quadCount ? &pte2Trees.quads[e] : nullptr;
}

}  // namespace

void pte2InitTreeShader()
{
    pte2CreateBillboardShader(pte2Trees.shader, pte2TreeShaderText);
}

void pte2SetTreeShaderConstants(float fade)
{
    pte2SetBillboardConstants(fade);
}

void pte2CreateDynamicBuffer()
{
    D3DDisplayDevice* r = g_renderer;
    Pte2TreeState& t = pte2Trees;
    // Does nothing while a buffer exists or the device is not ready, so the draw can call it again
    // until it succeeds.
    if (!r || !r->IsReady() || !r->device || t.buffer) return;
    using namespace gpu;
    if (failed(r->device->create_vertex_buffer(PTE2_BILLBOARD_BYTES, usage::dynamic | usage::write_only, 0,
                                               pool::default_, &t.buffer)))
        t.buffer = nullptr;
    t.bufferDevice = t.buffer ? r->device : nullptr;
}

void pte2ReleaseDynamicBuffer()
{
    Pte2TreeState& t = pte2Trees;
    // Buffers in the default pool must be released before the device can be reset.
    if (t.buffer) t.buffer->release();
    t.buffer = nullptr;
    t.bufferDevice = nullptr;
}

void pte2RestoreBillboards()
{
    pte2RestoreDeviceObjects();
    pte2CreateDynamicBuffer();
    // The new buffer is empty until the next rebuild writes it.
    pte2Engine.vegetationRebuild = 1;
}

void pte2InitTrees(int, int)
{
    Pte2TreeState& t = pte2Trees;
    // 1-3.
    pte2InitTreeShader();
    t.quadCount = 0;
    // The texture is not loaded here; -1 makes the first draw load it.
    t.texture = -1;
    for (const Pte2TreeKind* k = pte2TreeKinds; k && t.quadCount < PTE2_TREE_KINDS; k = k->next) {
        Pte2TreeQuad& q = t.quads[t.quadCount++];
        q.kind = k;
        pte2AtlasQuad(k->atlasCell, k->width, k->width, q.corners);
    }
    // 4.
    for (Pte2Tree& tree : t.trees) {
        const int pick = crt_rand();
        // Resetting the tree also sets needsPlacement, so its height and visibility are worked out
        // at the next rebuild.
        tree = Pte2Tree{};
        tree.quad = t.quadCount > 0 ? quadEntry(pick % t.quadCount - 1) : nullptr;
        tree.x = float(crt_rand() % 1000);
        tree.z = float(crt_rand() % 1000);
        // The variant is kept for the tree's whole life; pte2PlaceTree uses it to choose within a
        // group of four kinds.
        tree.variant = crt_rand() % 4;
    }
    t.nearCount = t.triangles = t.rebuilds = t.placed = 0;
    t.tileX = t.tileZ = 0;
    t.anchorX = t.anchorZ = 0.0f;
    // 5-6.
    pte2CreateObjectLight();
    pte2CreateDynamicBuffer();
    // The buffer goes before a device reset and comes back after it; the
    // terrain's own restore runs through the same hook.
    terrain_release_billboards = pte2ReleaseDynamicBuffer;
    terrain_restore_billboards = pte2RestoreBillboards;
}

void pte2FreeTrees()
{
    Pte2TreeState& t = pte2Trees;
    // Hooks are cleared just when they still point here, so that a replacement installed by other
    // code survives.
    if (terrain_release_billboards == pte2ReleaseDynamicBuffer) terrain_release_billboards = nullptr;
    if (terrain_restore_billboards == pte2RestoreBillboards) terrain_restore_billboards = nullptr;
    pte2ReleaseDynamicBuffer();
    if (g_renderer && pte2Flocks.light >= 0) g_renderer->DeleteLight(pte2Flocks.light);
    pte2Flocks.light = -1;
    pte2FreeTexture(t.texture);
    t.texture = -1;
    t.quadCount = 0;
    for (Pte2Tree& tree : t.trees) tree.quad = nullptr;
    t.nearCount = 0;
    pte2ReleaseBillboardShader(t.shader);
}

void pte2PlaceTree(Pte2Tree* tree, int mode)
{
    if (!tree) return;
    // 1.
    int32_t a = 1, b = 1;
    tree->height = pte2GroundHeightUnder(tree->x, tree->z, &a, &b) - 1.0f;
    // Mode 1 refreshes the height alone and keeps visibility, kind and flags.
    if (mode == 1) return;
    ++pte2Trees.placed;
    // 2-4.
    const uint8_t g = pte2GroundTypeUnder(tree->x, tree->z);
    const int32_t cover = 255 - pte2BlendMap.cells[std::clamp(a, 0, PTE2_BLEND_SIDE - 1)]
                                                  [std::clamp(b, 0, PTE2_BLEND_SIDE - 1)].vegetation;
    // Cover below 10 means a vegetation value above 245. Trees rejected here count as placed, so
    // they are not tried again until they wrap or a rebuild is forced.
    if (cover < 10 || g > 32 || (g == PTE2_TYPE_WATER && tree->height < 4.0f)) {
        tree->visible = 0;
        tree->needsPlacement = 0;
        return;
    }
    // 5. The first set that lists the ground type; kinds come in groups of
    // four and the variant picks one of the group.
    tree->visible = 1;
    for (const Pte2TreeSet* set = pte2ClimateState.treeSets; set; set = set->next)
        for (int i = 0; i < set->textureCount && i < PTE2_SET_TEXTURES; ++i) {
            if (set->textures[i] != g) continue;
            if (set->treeCount == 0) {
                // A set without trees hides what stands on its ground.
                tree->visible = 0;
            } else if (tree->groundType != g) {
                // A new kind is drawn just when the ground type changed, so a tree placed again on
                // the same ground keeps its look.
                const Pte2TreeKind* k = set->trees[crt_rand() % std::min<int>(set->treeCount, PTE2_SET_TREES)];
                // Rounds the kind's index down to its group: index 6 with variant 3 gives 4 + 3 =
                // quad 7, or no quad if the table is shorter.
                tree->quad = k ? quadEntry(4 * (k->index / 4) + tree->variant) : nullptr;
                tree->groundType = g;
            }
            tree->needsPlacement = 0;
            return;
        }
    // 6.
    tree->visible = 0;
}

void pte2DrawTrees()
{
    D3DDisplayDevice* r = g_renderer;
    Pte2TreeState& t = pte2Trees;
    const Pte2Camera& c = pte2Camera;
    // 1-2.
    if (!r || !pte2Vegetation.trees) return;
    if (!t.buffer) pte2CreateDynamicBuffer();
    if (!t.buffer) return;
    void* locked = nullptr;
    // Flags of 0 request no discard, so the vertices of the last rebuild stay valid on frames that
    // write nothing. Each return after this point must unlock first.
    if (gpu::failed(t.buffer->lock(0, PTE2_BILLBOARD_BYTES, &locked, 0)) || !locked) return;
    auto* vertices = static_cast<Pte2GrassVertex*>(locked);
    // 3.
    if (t.texture == -1) t.texture = pte2LoadAlphaTexture("treeall01.tga", 0);
    r->SetTextureFactor(pte2Engine.skyVertexColour);
    // 4.
    const bool forced = pte2Engine.vegetationRebuild || t.tileX != c.globalTileX || t.tileZ != c.globalTileZ;
    const bool moved = t.anchorX - c.inTileX > 25.0f || t.anchorX - c.inTileX < -25.0f ||
                       t.anchorZ - c.inTileZ > 25.0f || t.anchorZ - c.inTileZ < -25.0f;
    const bool high = c.height - c.ground > 1000.0f;
    if (forced || moved) {
        // 5a-b.
        ++t.rebuilds;
        t.placed = 0;
        t.triangles = 0;
        t.nearCount = 0;
        for (int i = 0; i < PTE2_TREES; ++i) {
            Pte2Tree& tree = t.trees[i];
            // Runs before placement, which reads the shifted position, and still needs the tile of
            // the previous rebuild.
            pte2FollowViewer(tree.x, tree.z, t.tileX, t.tileZ, PTE2_TREE_WINDOW, tree.needsPlacement);
            if (tree.needsPlacement || forced) pte2PlaceTree(&tree, 0);
            const float dx = tree.x - c.inTileX, dz = tree.z - c.inTileZ;
            t.distances[i] = std::sqrt(dx * dx + dz * dz);
            if (t.distances[i] < 100.0f && tree.visible && tree.quad && t.nearCount < PTE2_NEAR_TREES) {
                Pte2NearTree& n = t.near[t.nearCount++];
                n.width = tree.quad->kind->width;
                n.height = tree.quad->kind->height;
                n.x = tree.x;
                n.y = tree.height;
                n.z = tree.z;
            }
        }
        // 5c.
        t.anchorX = c.inTileX;
        t.anchorZ = c.inTileZ;
        t.tileX = c.globalTileX;
        t.tileZ = c.globalTileZ;
        // 5d-f. Far to near.
        if (!high) {
            Pte2RadixSorter sorter;
            pte2RadixSortFloats(sorter, t.distances, PTE2_TREES);
            const uint32_t* ranks = pte2RadixRanks(sorter);
            // The ranks run from nearest to farthest, so they are read backwards: blending needs
            // the far trees drawn first. Without ranks nothing is written.
            for (int k = PTE2_TREES - 1; ranks && k >= 0; --k) {
                const Pte2Tree& tree = t.trees[ranks[k]];
                if (!tree.visible || !tree.quad) continue;
                // Two triangles take six vertices, so the fifth tree, at 8 triangles, starts at
                // vertex 24. All 2,536 trees need 15,216 vertices, half of what the buffer holds.
                pte2WriteBillboard(tree.quad->corners, tree.x, tree.height, tree.z, 1.0f, 0xFFFFFFFFu,
                                   &vertices[3 * t.triangles]);
                t.triangles += 2;
            }
        }
    }
    // 6.
    if (high) {
        t.buffer->unlock();
        return;
    }
    // 7.
    using namespace gpu;
    gpu::Device* d = r->device;
    pte2SetRenderState(11);
    d->set_render_state(rs::alpha_test_enable, 1);
    r->SetSamplerState(0, samp::address_u, taddress::clamp);
    r->SetSamplerState(0, samp::address_v, taddress::clamp);
    r->PushState(RS_DEPTH_WRITE, 1);
    r->PushState(RS_DEPTH_TEST, 1);
    r->PushState(RS_CULL_MODE, CULL_NONE);
    r->SetState(RS_ALPHA_BLEND, 1);
    // 8.
    pte2StageOps(0, top::modulate, ta::texture, ta::tfactor, top::modulate, ta::texture, ta::diffuse);
    pte2StageOps(1, top::modulate, ta::tfactor, ta::current, top::modulate, ta::diffuse, ta::current);
    for (uint32_t s = 2; s < 4; ++s) {
        r->SetTextureStageState(s, tss::color_op, top::disable);
        r->SetTextureStageState(s, tss::alpha_op, top::disable);
    }
    // 9. The depth bias is the raw value 1.
    pte2SetTreeShaderConstants(0.003f);
    pte2SetTexture(t.texture, 0);
    r->SetState(RS_DEPTH_BIAS, 1);
    // 10-11.
    t.buffer->unlock();
    if (t.triangles > 0) {
        // A program made on another device cannot be used on this one; the draw is skipped then.
        const bool own = t.shader.device == d;
        if (own) d->set_vertex_declaration(t.shader.declaration);
        r->FlushStates();
        d->set_render_state(rs::alpha_test_enable, 1);
        d->set_render_state(rs::alpha_func, cmp::greater);
        // Texels with alpha 79 or less are dropped, so transparent parts of a quad write no depth
        // and do not hide what lies behind.
        d->set_render_state(rs::alpha_ref, 79);
        d->set_vertex_shader(own ? t.shader.shader : nullptr);
        d->set_stream_source(0, t.buffer, 0, 32);
        if (own && t.shader.shader) r->Check(d->draw_primitive(pt::triangle_list, 0, uint32_t(t.triangles)));
        d->set_render_state(rs::alpha_test_enable, 0);
        d->set_render_state(rs::alpha_ref, 0);
    }
    // 12.
    if (pte2Flocks.light >= 0) {
        // Passes the current sky colour to the light used for the objects, which the surface pass
        // draws after the trees.
        r->SetLightDiffuse(pte2Flocks.light, pte2Engine.skyVertexColour);
        r->SetLightAmbient(pte2Flocks.light, pte2Engine.skyVertexColour);
    }
    // 13.
    r->PopState(RS_CULL_MODE);
    r->PopState(RS_DEPTH_TEST);
    r->PopState(RS_DEPTH_WRITE);
}
