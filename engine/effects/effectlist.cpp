// The effect list's frame passes and the shared particle buffers: every
// particle draw writes its vertices in chunks of 192 into one ring over the
// point or the quad buffer, discarding the buffer when the ring starts over
// and appending without waiting for the device otherwise.
#include "engine/effects/effectlist.h"

#include <algorithm>
#include <cstring>

#include "engine/effects/effectdevice.h"
#include "engine/graphics/devicehooks.h"
#include "engine/graphics/displaydevice.h"
#include "host/gpu/device.h"

using namespace gpu;

namespace {

// Owns the live particle effects, runs them through each frame and draws their particles.
// SubmitAll has the effects build their quads and submit them to batches, one for each pair of
// blend mode and texture; RenderAll lets each effect draw itself and then draws the batches. Both
// routes end in the chunk functions, which need effect_draw_begin and effect_draw_bind before them
// and effect_draw_end after them. The point and the quad buffer are made on demand, belong to one
// device and share a single ring position.
constexpr uint32_t point_stride = sizeof(EffectPointVertex);
constexpr uint32_t quad_stride = sizeof(EffectQuadVertex);
constexpr uint32_t point_fvf = fvf::xyz | fvf::diffuse;
constexpr uint32_t quad_fvf = fvf::xyz | fvf::diffuse | fvf::tex(1);
// Position takes 12 bytes, the packed colour 4 and the texture coordinates 8. The structures must
// match the vertex formats above byte for byte, since the device reads the buffer by format and
// stride alone.
static_assert(point_stride == 16 && quad_stride == 24, "particle vertex layouts");

// Texture coordinates of the quad corners 0 to 3.
constexpr float corner_uv[4][2] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};

}  // namespace

EffectList& EffectList::Global()
{
    static EffectList list;
    // Checked on each call rather than once, so the hook is put back if the pointer was reset in
    // the meantime; a hook that is already set is kept.
    if (!effects_release_device_objects) effects_release_device_objects = effects_release_device_objects_hook;
    return list;
}

void effects_release_device_objects_hook()
{
    EffectList::Global().ReleaseDeviceObjects();
}

void EffectList::Init()
{
    Clear();
    batches.clear();
    // Starting at 0 makes the next lock a discarding one.
    ring_position = 0;
}

EffectList::~EffectList()
{
    // At exit the renderer has already let its device go: buffers made on it
    // are forgotten, not released, so the device is not destroyed this late.
    if (buffers_device && buffers_device != effect_device()) {
        // This has to happen before Clear, which would otherwise release the forgotten buffers.
        point_buffer = quad_buffer = nullptr;
        quad_indices = nullptr;
        buffers_device = nullptr;
    }
    Clear();
    // The hook calls Global, so it must not stay reachable once the list is gone. A different hook
    // installed by other code is left in place.
    if (effects_release_device_objects == effects_release_device_objects_hook) effects_release_device_objects = nullptr;
}

// The list takes ownership: Remove, UpdateAll and Clear delete what is stored here. An effect must
// therefore be added only once and not be deleted by the caller.
ParticleEffect* EffectList::Add(ParticleEffect* effect)
{
    if (effect) effects.push_back(effect);
    return effect;
}

bool EffectList::Remove(ParticleEffect* effect)
{
    auto it = std::find(effects.begin(), effects.end(), effect);
    if (it == effects.end()) return false;
    // Taken out of the list before it is destroyed, so the list does not hold a dangling pointer
    // while the destructor runs.
    effects.erase(it);
    delete effect;
    return true;
}

bool EffectList::Contains(const ParticleEffect* effect) const
{
    return std::find(effects.begin(), effects.end(), effect) != effects.end();
}

void EffectList::AnimateAll()
{
    for (ParticleEffect* e : effects) e->Animate();
}

void EffectList::UpdateTransformAll()
{
    for (ParticleEffect* e : effects) e->UpdateTransform();
}

void EffectList::UpdateAll()
{
    for (auto it = effects.begin(); it != effects.end();) {
        // Update runs even for a held effect, because it is the left operand. An effect goes only
        // when Update returns false and nobody holds it.
        if ((*it)->Update() || (*it)->held) {
            ++it;
            continue;
        }
        delete *it;
        // erase returns the following element, which is why the iterator is advanced only in the
        // branch that keeps the effect.
        it = effects.erase(it);
    }
}

void EffectList::SubmitAll()
{
    // Only the quad pointers of the last frame are dropped. The batches themselves stay, so their
    // drawing order remains the order in which the pairs were first requested.
    for (RenderBatch& b : batches) b.quads.clear();
    for (ParticleEffect* e : effects) {
        if (g_renderer) {
            // BuildQuads runs under an identity world matrix, and the pop right after it keeps one
            // effect's changes from reaching the next. Without a renderer the quads are still
            // built and submitted.
            g_renderer->PushWorldMatrix();
            g_renderer->LoadWorldIdentity();
        }
        e->BuildQuads();
        if (g_renderer) g_renderer->PopWorldMatrix();
        e->SubmitToBatch();
    }
}

void EffectList::RenderAll()
{
    for (ParticleEffect* e : effects) e->RenderSelf();
    if (batches.empty() || !g_renderer || !g_renderer->device) return;
    // Fetched before the matrices are pushed, so that returning on failure leaves both stacks
    // balanced.
    VertexBuffer* vb = QuadBuffer();
    if (!vb) return;
    g_renderer->PushViewMatrix();
    g_renderer->PushWorldMatrix();
    effect_draw_begin(vb, false, false);
    for (const RenderBatch& b : batches) {
        if (b.quads.empty()) continue;
        effect_draw_bind(b.texture_id, b.blend_mode);
        DrawQuadChunks(b.quads);
    }
    effect_draw_end();
    g_renderer->PopWorldMatrix();
    g_renderer->PopViewMatrix();
}

// The order matters: UpdateAll deletes finished effects before SubmitAll collects quad pointers,
// and RenderAll draws those pointers while the effects still exist.
void EffectList::RunFramePasses()
{
    AnimateAll();
    UpdateTransformAll();
    UpdateAll();
    SubmitAll();
    RenderAll();
}

// Default-pool buffers have to be released before a Direct3D 9 device can be reset, so the effects
// are asked to give up their own device objects as well. The effects themselves stay in the list.
void EffectList::ReleaseDeviceObjects()
{
    effect_release(point_buffer);
    effect_release(quad_buffer);
    effect_release(quad_indices);
    buffers_device = nullptr;
    for (ParticleEffect* e : effects) e->ReleaseDeviceObjects();
}

void EffectList::Clear()
{
    // Done first, while the effects are still alive to release what they hold.
    ReleaseDeviceObjects();
    while (!effects.empty()) {
        ParticleEffect* e = effects.back();
        effects.pop_back();
        delete e;
    }
    // The batches store pointers to quads, not copies, so they must not outlive the effects just
    // deleted.
    for (RenderBatch& b : batches) b.quads.clear();
}

RenderBatch& EffectList::BatchFor(int blend_mode, int texture_id)
{
    for (RenderBatch& b : batches)
        if (b.blend_mode == blend_mode && b.texture_id == texture_id) return b;
    batches.push_back(RenderBatch{blend_mode, texture_id, {}});
    return batches.back();
}

Device* EffectList::CurrentDevice()
{
    Device* d = effect_device();
    // Buffers work only with the device that made them, so a changed or vanished device drops all
    // three before anyone can draw with them.
    if (buffers_device && buffers_device != d) {
        effect_release(point_buffer);
        effect_release(quad_buffer);
        effect_release(quad_indices);
        buffers_device = nullptr;
    }
    return d;
}

VertexBuffer* EffectList::PointBuffer()
{
    // Must come before the test of point_buffer, since it may release that very buffer.
    Device* d = CurrentDevice();
    if (point_buffer || !d) return point_buffer;
    if (failed(d->create_vertex_buffer(EFFECT_RING_VERTICES * point_stride,
                                       usage::write_only | usage::dynamic | usage::points, point_fvf, pool::default_,
                                       &point_buffer)))
        point_buffer = nullptr;
    else
        buffers_device = d;
    return point_buffer;
}

VertexBuffer* EffectList::QuadBuffer()
{
    Device* d = CurrentDevice();
    // The quad buffer is usable only together with its indices. If an earlier call made the
    // vertices but failed on the indices, only the index part is tried again.
    if ((quad_buffer && quad_indices) || !d) return quad_indices ? quad_buffer : nullptr;
    if (!quad_buffer &&
        failed(d->create_vertex_buffer(EFFECT_RING_VERTICES * quad_stride, usage::write_only | usage::dynamic,
                                       quad_fvf, pool::default_, &quad_buffer))) {
        quad_buffer = nullptr;
        return nullptr;
    }
    // Recorded as soon as the vertex buffer exists, so that CurrentDevice can still drop it after
    // a device change even if the index buffer fails below.
    buffers_device = d;
    if (failed(d->create_index_buffer(EFFECT_CHUNK_QUADS * 6 * sizeof(uint16_t), usage::write_only, fmt::index16,
                                      pool::default_, &quad_indices))) {
        quad_indices = nullptr;
        return nullptr;
    }
    void* p = nullptr;
    if (failed(quad_indices->lock(0, 0, &p, 0)) || !p) {
        // An index buffer that could not be filled must not be kept, or the test at the top would
        // take it for a finished one.
        effect_release(quad_indices);
        return nullptr;
    }
    uint16_t* idx = static_cast<uint16_t*>(p);
    for (uint16_t q = 0; q < EFFECT_CHUNK_QUADS; ++q) {
        const uint16_t v = static_cast<uint16_t>(4 * q);
        // Two triangles share the diagonal from corner 0 to corner 2: quad 1 has v = 4 and gives
        // 4, 5, 6 and 4, 6, 7. The indices count from the start of a chunk, so one fixed table
        // serves every ring position.
        const uint16_t tri[6] = {v, uint16_t(v + 1), uint16_t(v + 2), v, uint16_t(v + 2), uint16_t(v + 3)};
        std::memcpy(idx + 6 * q, tri, sizeof tri);
    }
    quad_indices->unlock();
    return quad_buffer;
}

void* EffectList::LockChunk(VertexBuffer* vb, uint32_t stride)
{
    void* p = nullptr;
    // no_overwrite is a promise to the driver not to touch vertices that earlier draws may still
    // be reading, which lets the lock return without waiting.
    const uint32_t flags = ring_position == 0 ? lock::discard : lock::no_overwrite;
    // The position counts vertices and is scaled by the stride of the buffer at hand: 192 in the
    // quad buffer is byte 4608. A whole chunk is locked even when fewer vertices follow.
    if (failed(vb->lock(uint32_t(ring_position) * stride, EFFECT_CHUNK_VERTICES * stride, &p, flags))) return nullptr;
    return p;
}

void EffectList::AdvanceRing()
{
    // Moves on by a full chunk however little of it was used. The ring size must be a multiple of
    // the chunk size, or the last lock would reach past the end of the buffer.
    ring_position += EFFECT_CHUNK_VERTICES;
    if (ring_position > EFFECT_RING_VERTICES - 1) ring_position = 0;
}

void EffectList::DrawQuadChunks(const std::vector<const ParticleQuad*>& list)
{
    Device* d = effect_device();
    VertexBuffer* vb = QuadBuffer();
    if (!d || !vb) return;
    for (size_t first = 0; first < list.size();) {
        void* p = LockChunk(vb, quad_stride);
        // A failed lock abandons the remaining quads of this list.
        if (!p) return;
        const size_t n = std::min(list.size() - first, size_t(EFFECT_CHUNK_QUADS));
        EffectQuadVertex* out = static_cast<EffectQuadVertex*>(p);
        for (size_t i = 0; i < n; ++i) {
            const ParticleQuad& q = *list[first + i];
            for (int k = 0; k < 4; ++k)
                *out++ = EffectQuadVertex{q.corners[k].x, q.corners[k].y, q.corners[k].z, q.colour, corner_uv[k][0],
                                          corner_uv[k][1]};
        }
        vb->unlock();
        const uint32_t vertices = uint32_t(n * 4);
        d->set_indices(quad_indices);
        // The ring position is the base vertex added to each index. Ten quads are 40 vertices and
        // 20 triangles, hence vertices / 2. The ring may advance only after this call, which still
        // needs the old position.
        d->draw_indexed_primitive(pt::triangle_list, ring_position, 0, vertices, 0, vertices / 2);
        AdvanceRing();
        first += n;
    }
}

void EffectList::DrawPointChunks(const std::vector<EffectPointVertex>& points)
{
    Device* d = effect_device();
    VertexBuffer* vb = PointBuffer();
    if (!d || !vb) return;
    for (size_t first = 0; first < points.size();) {
        void* p = LockChunk(vb, point_stride);
        if (!p) return;
        // With chunks of 192, 500 points take three draws of 192, 192 and 116 and move the ring on
        // by three chunks.
        const size_t n = std::min(points.size() - first, size_t(EFFECT_CHUNK_VERTICES));
        std::memcpy(p, points.data() + first, n * sizeof(EffectPointVertex));
        vb->unlock();
        d->draw_primitive(pt::point_list, uint32_t(ring_position), uint32_t(n));
        AdvanceRing();
        first += n;
    }
}

// ---- draw set-up

void effect_set_blend_states(int blend_mode)
{
    DisplayDevice* r = g_renderer;
    if (!r) return;
    // Disabling stage 1 ends the texture stages after stage 0, whatever an earlier draw had set up
    // there.
    r->SetTextureStageState(1, tss::color_op, top::disable);
    r->SetTextureStageState(1, tss::alpha_op, top::disable);
    r->SetTextureStageState(0, tss::alpha_arg2, ta::diffuse);
    if (blend_mode == EFFECT_BLEND_ADD) {
        r->SetState(RS_SRC_BLEND, blend::src_alpha);
        r->SetState(RS_DEST_BLEND, blend::one);
        // Additive particles take their alpha from the vertex colour alone: the source is scaled
        // by it and added to the full background.
        r->SetTextureStageState(0, tss::alpha_op, top::select_arg2);
    } else if (blend_mode == EFFECT_BLEND_ALPHA) {
        r->SetState(RS_SRC_BLEND, blend::src_alpha);
        r->SetState(RS_DEST_BLEND, blend::inv_src_alpha);
        r->SetTextureStageState(0, tss::alpha_arg1, ta::texture);
        // Texture and vertex alpha are multiplied: 0.5 and 0.5 give 0.25, so a quarter of the
        // particle is mixed with three quarters of the background. Any other blend mode leaves the
        // blend factors as they were.
        r->SetTextureStageState(0, tss::alpha_op, top::modulate);
    }
}

// The alpha test is set on the device directly, outside the renderer's state stack, so its old
// value is returned and has to be handed to effect_pop_self_draw_states. The renderer must exist.
uint32_t effect_push_self_draw_states(uint32_t cull)
{
    D3DDisplayDevice* r = g_renderer;
    r->PushState(RS_DEPTH_WRITE, 0);
    r->PushState(RS_CULL_MODE, cull);
    r->PushState(RS_DEPTH_FUNC, cmp::less_equal);
    r->PushState(RS_ALPHA_BLEND, 1);
    r->PushState(RS_DEST_BLEND, 0xFFFFFFFFu);
    r->PushState(RS_SRC_BLEND, 0xFFFFFFFFu);
    uint32_t alpha_test = 0;
    if (Device* d = r->device) {
        d->get_render_state(rs::alpha_test_enable, &alpha_test);
        d->set_render_state(rs::alpha_test_enable, 0);
    }
    return alpha_test;
}

void effect_pop_self_draw_states(uint32_t alpha_test)
{
    D3DDisplayDevice* r = g_renderer;
    // The kinds are popped in the reverse of the order in which they were pushed; a state added to
    // one function needs its counterpart in the other.
    for (int kind : {RS_SRC_BLEND, RS_DEST_BLEND, RS_ALPHA_BLEND, RS_DEPTH_FUNC, RS_CULL_MODE, RS_DEPTH_WRITE})
        r->PopState(kind);
    if (r->device) r->device->set_render_state(rs::alpha_test_enable, alpha_test);
}

// Needs a renderer with a device, which the callers check first. Depth is tested but not written,
// so particles disappear behind solid geometry without cutting holes into each other. Must be
// paired with effect_draw_end, which pops the six states.
void effect_draw_begin(VertexBuffer* vb, bool points, bool quad_scale_off)
{
    D3DDisplayDevice* r = g_renderer;
    r->PushState(RS_DEPTH_WRITE, 0);
    r->PushState(RS_CULL_MODE, CULL_NONE);
    r->PushState(RS_DEPTH_FUNC, cmp::less_equal);
    r->PushState(RS_ALPHA_BLEND, 1);
    r->PushState(RS_SRC_BLEND, 0xFFFFFFFFu);
    r->PushState(RS_DEST_BLEND, 0xFFFFFFFFu);
    Device* d = r->device;
    d->set_render_state(rs::alpha_test_enable, 0);
    if (points) {
        d->set_render_state(rs::point_sprite_enable, 1);
        d->set_render_state(rs::point_scale_enable, 1);
        d->set_render_state(rs::point_size_min, float_bits(0.0f));
        d->set_render_state(rs::point_scale_a, float_bits(0.0f));
        d->set_render_state(rs::point_scale_b, float_bits(0.0f));
        // With factors 0, 0 and 1 for the constant, linear and square terms, the size of a point
        // falls in proportion to its distance: twice as far is half as large.
        d->set_render_state(rs::point_scale_c, float_bits(1.0f));
    } else {
        d->set_render_state(rs::point_sprite_enable, 0);
        if (quad_scale_off) d->set_render_state(rs::point_scale_enable, 0);
    }
    d->set_stream_source(0, vb, 0, points ? point_stride : quad_stride);
    // Without a vertex shader the fixed pipeline is used, and the vertex format set next tells it
    // how to read the stream.
    d->set_vertex_shader(nullptr);
    d->set_fvf(points ? point_fvf : quad_fvf);
}

void effect_draw_bind(int texture_id, int blend_mode)
{
    g_renderer->SetTexture(texture_id, 0);
    effect_set_blend_states(blend_mode);
    // Comes last so that it covers the texture and the blend states set just before it.
    g_renderer->FlushStates();
}

void effect_draw_end()
{
    D3DDisplayDevice* r = g_renderer;
    Device* d = r->device;
    // Both point states are switched off whichever mode was begun, so later draws do not inherit
    // them.
    d->set_render_state(rs::point_sprite_enable, 0);
    d->set_render_state(rs::point_scale_enable, 0);
    r->SetTextureStageState(0, tss::alpha_op, top::select_arg1);
    for (int kind : {RS_DEST_BLEND, RS_SRC_BLEND, RS_ALPHA_BLEND, RS_DEPTH_FUNC, RS_CULL_MODE, RS_DEPTH_WRITE})
        r->PopState(kind);
}

// ---- the self-drawing effects' draws

void ParticleEffect::DrawPoints()
{
    if (!g_renderer || !g_renderer->device) return;
    EffectList& list = EffectList::Global();
    VertexBuffer* vb = list.PointBuffer();
    if (!vb) return;
    // Dead particles are filtered out first, so the chunks hold only live ones and no ring space
    // goes to the rest.
    std::vector<EffectPointVertex> points;
    points.reserve(particles.size());
    for (const Particle& p : particles)
        if (p.alive())
            points.push_back(EffectPointVertex{p.position.x, p.position.y, p.position.z,
                                               effect_pack_alpha(p.alpha, p.colour)});
    g_renderer->PushWorldMatrix();
    // The particle positions are drawn as world coordinates, so no object matrix may apply.
    g_renderer->LoadWorldIdentity();
    effect_draw_begin(vb, true, false);
    effect_draw_bind(texture_id, blend_mode);
    list.DrawPointChunks(points);
    effect_draw_end();
    g_renderer->PopWorldMatrix();
}

void ParticleEffect::DrawQuads()
{
    if (!g_renderer || !g_renderer->device) return;
    EffectList& list = EffectList::Global();
    VertexBuffer* vb = list.QuadBuffer();
    if (!vb) return;
    // Holds pointers into `quads`, which must not change until the draw is done. Quads whose whole
    // colour word is 0 are left out.
    std::vector<const ParticleQuad*> drawn;
    drawn.reserve(quads.size());
    for (const ParticleQuad& q : quads)
        if (q.colour != 0) drawn.push_back(&q);
    g_renderer->PushWorldMatrix();
    g_renderer->LoadWorldIdentity();
    effect_draw_begin(vb, false, true);
    effect_draw_bind(texture_id, blend_mode);
    list.DrawQuadChunks(drawn);
    effect_draw_end();
    g_renderer->PopWorldMatrix();
}
