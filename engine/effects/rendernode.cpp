// The render node base: ageing, the camera-facing quad builder, the fire
// ramp, drawing with its states, children, capture and device reset.
#include "engine/effects/rendernode.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/effects/effectdevice.h"
#include "engine/effects/effectscene.h"
#include "engine/graphics/displaydevice.h"
#include "engine/models/floattrig.h"
#include "engine/models/model_instance.h"
#include "engine/models/model_tag.h"
#include "host/gpu/device.h"

using namespace gpu;

namespace {

constexpr uint32_t vertex_stride = sizeof(NodeVertex);
// Each item owns room for one quad: four vertices and six 16-bit indices. Such an index reaches
// vertex 65535 at most, so the quads of one node must stay within 65536 / 4 = 16384.
constexpr uint32_t quad_vertex_bytes = 4 * vertex_stride;
constexpr uint32_t quad_index_bytes = 6 * sizeof(uint16_t);
// BeginUpdate reloads this time while the node emits, still has quads or has lingering turned off,
// so it runs down only on an idle node.
constexpr float linger_seconds = 10.0f;
// Items from this index on draw dark grey in the fire ramp.
constexpr int fire_ramp_grey_from = 351;

// Pairs with the corner order given to PutQuad: corner k takes entry k, so both quad builders must
// list their corners the same way round.
constexpr float corner_uv[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};

// Name the matrix a point meets first as `a` and the one after it as `b`: times(world, view)
// carries a point into camera space.
Matrix4 times(const Matrix4& a, const Matrix4& b)
{
    Matrix4 r;
    b.Multiply(r, a);
    return r;
}

}  // namespace

// Gives -1 without a renderer; the destructor frees only textures of 0 or more.
int node_load_texture(const char* name, uint32_t flags)
{
    return g_renderer ? g_renderer->LoadTexture(name, TEXTURE_FORMAT_A8R8G8B8, flags, 0, 0) : -1;
}

// Scales the life left to a byte, dropping the fraction: life 1 of 4 at factor 255 gives 63.75, so
// 63. The negated comparisons also turn a NaN into 0, so the final cast sees only values from 1 up
// to below 255.
uint32_t node_life_level(float life, float max_life, float factor)
{
    // A full-life item at factor 256 would wrap to 0: the level is clamped
    // to the byte instead, as every packed alpha is.
    if (!(max_life > 0.0f)) return 0;
    const float level = std::trunc(life / max_life * factor);
    if (!(level > 0.0f)) return 0;
    return level >= 255.0f ? 255u : uint32_t(level);
}

// Removes every entry equal to the node and keeps the order of the rest. A node that is not listed
// changes nothing, and the node itself is not deleted.
void node_list_remove(std::vector<RenderNode*>& list, RenderNode* node)
{
    list.erase(std::remove(list.begin(), list.end(), node), list.end());
}

// ---- lifetime

RenderNode::RenderNode(int count) : remaining(count), item_count(count)
{
    if (count < 0) remaining = item_count = 0;
    // Nodes queued in a viewport draw through the renderer's hook.
    if (!viewport_render_node) viewport_render_node = render_node_draw_deferred;
    // Without a ready renderer the items stay empty, and BeginUpdate then turns every update away.
    if (g_renderer && g_renderer->IsReady()) {
        items.assign(size_t(item_count), RenderNodeItem{});
        CreateBuffers();
    }
}

RenderNode::~RenderNode()
{
    // Comes first because it also walks the children, which are detached and deleted further down.
    ReleaseBuffers();
    if (parent) parent->RemoveChild(this);
    if (model) model->DetachRenderNode(this);
    // The tag outlives the node here, so its pointer is cleared and it is told that the effect has
    // ended.
    if (tag) {
        tag->node = nullptr;
        tag->finished = 1;
    }
    // A node deleted by its owner or its parent must not stay listed in the
    // scene, or the scene would draw or delete it again.
    EffectScene::Instance()->ForgetNode(this);
    items.clear();
    // The children are moved to a local list and lose their parent pointer before deletion.
    // Otherwise each child's destructor would call RemoveChild on this node while the list is
    // being walked.
    std::vector<RenderNode*> owned;
    owned.swap(children);
    for (RenderNode* child : owned) {
        child->parent = nullptr;
        delete child;
    }
    if (texture >= 0 && g_renderer) g_renderer->FreeTexture(texture);
}

// The node takes ownership: its destructor deletes every entry. No check is made for a duplicate
// or an earlier parent, so a child must be listed once and under one parent only.
void RenderNode::AddChild(RenderNode* child)
{
    if (!child) return;
    children.push_back(child);
    child->parent = this;
}

// Only unlists the child: it is not deleted and its parent pointer is left as it was, so ownership
// passes to the caller.
void RenderNode::RemoveChild(RenderNode* child)
{
    node_list_remove(children, child);
}

// Makes only the buffers that are missing, so it can be called repeatedly, and a buffer that
// failed is tried again next time. Children are visited even when this node has no items.
void RenderNode::CreateBuffers()
{
    Device* d = effect_device();
    if (d && item_count > 0) {
        // Pointers from another device are dropped without a release, or the tests below would
        // take them for usable buffers of this one.
        if (buffers_device && buffers_device != d) {
            vertex_buffer[0] = vertex_buffer[1] = nullptr;
            index_buffer[0] = index_buffer[1] = nullptr;
        }
        buffers_device = d;
        // Pair 1 serves viewport 1 and pair 0 everything else, so building for one view does not
        // overwrite the quads of the other.
        for (int p = 0; p < 2; ++p) {
            if (!vertex_buffer[p] &&
                failed(d->create_vertex_buffer(uint32_t(item_count) * quad_vertex_bytes, usage::dynamic | usage::write_only,
                                               NODE_VERTEX_FVF, pool::default_, &vertex_buffer[p])))
                vertex_buffer[p] = nullptr;
            if (!index_buffer[p] &&
                failed(d->create_index_buffer(uint32_t(item_count) * quad_index_bytes, usage::write_only, fmt::index16,
                                              pool::default_, &index_buffer[p])))
                index_buffer[p] = nullptr;
        }
    }
    for (RenderNode* child : children) child->CreateBuffers();
}

// Leaves the pointers null, which lets CreateBuffers make new ones and makes a second call
// harmless.
void RenderNode::ReleaseBuffers()
{
    // Buffers of a device the renderer has already let go are forgotten, not
    // released: that device is gone with it.
    if (buffers_device && buffers_device == effect_device()) {
        for (int p = 0; p < 2; ++p) {
            effect_release(vertex_buffer[p]);
            effect_release(index_buffer[p]);
        }
    }
    vertex_buffer[0] = vertex_buffer[1] = nullptr;
    index_buffer[0] = index_buffer[1] = nullptr;
    buffers_device = nullptr;
    for (RenderNode* child : children) child->ReleaseBuffers();
}

// Clears the pointer through the whole subtree, so that no destructor later calls DetachRenderNode
// on a model that is gone.
void RenderNode::ForgetModel(const ModelInstance* gone)
{
    if (model == gone) model = nullptr;
    for (RenderNode* child : children) child->ForgetModel(gone);
}

// ---- ageing

void RenderNode::InitItem(int) {}

// Items move before they age, so one restarted by InitItem stays exactly where it was put until
// the next update.
void RenderNode::Update(float dt)
{
    if (!BeginUpdate(dt)) return;
    for (int i = 0; i < item_count; ++i) {
        RenderNodeItem& it = items[size_t(i)];
        Vector4 step = it.velocity;
        step *= dt;
        it.position += step;
        AgeItem(i, dt);
    }
    EndUpdate(dt);
}

// False means the whole update is skipped: a hidden node neither ages nor runs its timers, and
// Update does not reach its children. The quad count tested here is that of the last build.
bool RenderNode::BeginUpdate(float dt)
{
    if (items.empty() || hidden) return false;
    if (emitting || quad_count != 0 || !linger_enabled) {
        linger_time = linger_seconds;
    } else {
        linger_time -= dt;
        if (linger_time < 0.0f) EffectScene::Instance()->RetireNode(this);
    }
    // An emit time of -1 means no limit. Holding an expired time at 0 keeps it from ever landing
    // on -1. With 0.5 left and steps of 0.2, emission stops in the third update, and every later
    // update clears `emitting` again until a new time is set.
    if (emit_time != -1.0f) {
        emit_time -= dt;
        if (emit_time <= 0.0f) {
            emit_time = 0.0f;
            emitting = false;
        }
    }
    return true;
}

// `remaining` is a countdown to retirement, not a count of the living: once emission has stopped,
// two dead items out of ten take it from 10 to 0 in five updates. An item that lands exactly on 0
// is first counted in the next update.
void RenderNode::AgeItem(int i, float dt)
{
    RenderNodeItem& it = items[size_t(i)];
    it.life -= dt;
    if (it.life < 0.0f) {
        it.life = 0.0f;
        // Every update that finds the item dead counts it again.
        if (!emitting) --remaining;
    }
    // While the node emits, a dead item is restarted at once. The base InitItem does nothing, so
    // there the item stays at life 0 and is offered again each update.
    if (it.life <= 0.0f && emitting) InitItem(i);
}

void RenderNode::EndUpdate(float dt)
{
    // A child may retire and be deleted only at the end of the scene's pass,
    // so walking the list here is safe.
    for (RenderNode* child : children) child->Update(dt);
    // Update never gets here for a node without items, since BeginUpdate returns false for it;
    // such a node is not retired by this test.
    if (remaining <= 0) EffectScene::Instance()->RetireNode(this);
}

// ---- quads

int RenderNode::ViewportPair()
{
    return g_renderer && g_renderer->current_viewport == 1 ? 1 : 0;
}

float RenderNode::AgeFraction(int i) const
{
    // Without a positive maximum life an item counts as fully aged. Otherwise life 3 of 4 gives
    // 0.25, and a life above the maximum is held at 0.
    if (!(max_life > 0.0f)) return 1.0f;
    return std::clamp(1.0f - items[size_t(i)].life / max_life, 0.0f, 1.0f);
}

uint32_t RenderNode::VertexColour(int i)
{
    // White nodes carry only the fading alpha and leave the stored item colour untouched: life 2
    // of 4 gives 0x7FFFFFFF.
    if (white) return (node_life_level(items[size_t(i)].life, max_life, 255.0f) << 24) | 0x00FFFFFFu;
    ItemColour(i);
    return items[size_t(i)].colour;
}

// Yields the matrix from item space to camera space. A following node uses its own matrix in place
// of the current world matrix; an own-matrix node uses the captured one, which already includes
// the view.
bool RenderNode::BuildMatrix(Matrix4& out)
{
    if (own_matrix) {
        if (!captured) return false;
        out = matrix;
        // Each capture serves one build; without a new CaptureTransform the next build draws
        // nothing.
        captured = false;
        return true;
    }
    Matrix4 world, view;
    if (g_renderer) {
        g_renderer->GetWorldMatrix(world);
        g_renderer->GetViewMatrix(view);
    }
    out = follow ? times(matrix, view) : times(world, view);
    return true;
}

NodeVertex* RenderNode::LockVertices(int pair, uint32_t flags)
{
    VertexBuffer* vb = vertex_buffer[pair];
    if (!vb) return nullptr;
    void* p = nullptr;
    if (failed(vb->lock(0, 0, &p, flags))) return nullptr;
    return static_cast<NodeVertex*>(p);
}

// Corners must already be in camera space. Quad 3 starts at vertex 12. There is no bounds check:
// the buffer holds item_count quads, so a builder may put at most one per item.
void RenderNode::PutQuad(NodeVertex* out, const Vector4 corners[4], uint32_t colour, float age)
{
    NodeVertex* v = out + size_t(quad_count) * 4;
    for (int k = 0; k < 4; ++k)
        v[k] = NodeVertex{corners[k].x, corners[k].y, corners[k].z, colour, corner_uv[k][0], corner_uv[k][1], age};
    ++quad_count;
}

// Expects the vertex buffer of this pair to be locked and unlocks it before anything else, so the
// early returns leave no lock behind.
void RenderNode::FinishQuads(int pair)
{
    vertex_buffer[pair]->unlock();
    IndexBuffer* ib = index_buffer[pair];
    if (!ib || quad_count < 1) return;
    void* p = nullptr;
    if (failed(ib->lock(0, 0, &p, 0)) || !p) return;
    uint16_t* idx = static_cast<uint16_t*>(p);
    for (int q = 0; q < quad_count; ++q) write_quad_indices(idx + 6 * q, q);
    ib->unlock();
}

void RenderNode::BuildQuads()
{
    const int pair = ViewportPair();
    built_pair = pair;
    // Reset before the lock, so that a failed lock leaves no quads and Render stops early.
    quad_count = 0;
    // Every build rewrites the buffer from its start: its old contents may
    // be dropped, so the draw of the last frame is never waited for.
    NodeVertex* out = LockVertices(pair, gpu::lock::discard);
    if (!out) return;
    Matrix4 m;
    if (!BuildMatrix(m)) {
        vertex_buffer[pair]->unlock();
        return;
    }
    const float c = float_cos(rotation), s = float_sin(rotation);
    for (int i = 0; i < item_count; ++i) {
        const RenderNodeItem& it = items[size_t(i)];
        if (!(it.life > 0.0f)) continue;
        Vector4 p;
        m.TransformPoint(p, it.position);
        // Items less than one unit in front of the camera plane, or behind it, are dropped.
        if (p.z < 1.0f) continue;
        // The corners are quarter turns of (t, r) about the centre, so `size` is half the
        // diagonal, not the edge. At rotation 0 and size 2 they lie at (2, 0), (0, -2), (-2, 0)
        // and (0, 2), a diamond; an eighth of a turn sets it upright. All items share the node's
        // rotation.
        const float t = c * it.size, r = s * it.size;
        const Vector4 corners[4] = {Vector4(p.x + t, p.y + r, p.z), Vector4(p.x + r, p.y - t, p.z),
                                    Vector4(p.x - t, p.y - r, p.z), Vector4(p.x - r, p.y + t, p.z)};
        const float age = AgeFraction(i);
        PutQuad(out, corners, VertexColour(i), age);
    }
    FinishQuads(pair);
}

// Builds quads that lie along `axis` and turn about it towards the eye. With a unit axis, size 2
// and `along` 3, a streak reaches 6 units each way from the item.
void RenderNode::BuildStreakQuads(const Vector4& axis, float along, float across)
{
    quad_count = 0;
    built_pair = 0;
    NodeVertex* out = LockVertices(0, gpu::lock::discard);
    if (!out) return;
    // The streaks are built from the captured frame; an own-matrix node not
    // captured since its last build draws nothing, as camera-facing ones do.
    if (own_matrix && !captured) {
        vertex_buffer[0]->unlock();
        return;
    }
    captured = false;
    const Matrix4& f = matrix;
    Matrix4 inverse;
    // The eye is the camera origin carried back into item space, where the streaks are laid out.
    // If the matrix has no inverse, the item space origin stands in for it.
    Vector4 eye(0.0f, 0.0f, 0.0f);
    if (inverse.Invert(f)) inverse.TransformPoint(eye, Vector4(0.0f, 0.0f, 0.0f));
    for (int i = 0; i < item_count; ++i) {
        const RenderNodeItem& it = items[size_t(i)];
        if (!(it.life > 0.0f)) continue;
        Vector4 h;
        it.position.Sub(h, eye);
        h.Normalize();
        Vector4 g, l;
        // The width runs across both the axis and the line of sight. The product is not
        // normalized, so a streak narrows as it points at the eye: at 30 degrees between them it
        // has half its full width.
        axis.Cross(g, h);
        axis.Scale(l, it.size * along);
        g *= it.size * across;
        Vector4 corners[4];
        const float sl[4] = {1.0f, 1.0f, -1.0f, -1.0f}, sg[4] = {-1.0f, 1.0f, 1.0f, -1.0f};
        for (int k = 0; k < 4; ++k) {
            const Vector4 local(it.position.x + sl[k] * l.x + sg[k] * g.x, it.position.y + sl[k] * l.y + sg[k] * g.y,
                                it.position.z + sl[k] * l.z + sg[k] * g.z);
            f.TransformPoint(corners[k], local);
        }
        // Only the first corner is tested for nearness; the others may lie closer.
        if (corners[0].z < 1.0f) continue;
        PutQuad(out, corners, VertexColour(i), AgeFraction(i));
    }
    FinishQuads(0);
}

// Fades with the life left: white to yellow above 0.75, yellow to orange down to 0.5, then red to
// black. At 0.875 blue is 127. Green has fallen to about 127 just above 0.5 and is 0 from there
// on, so the colour steps to pure red.
void RenderNode::ItemColour(int i)
{
    RenderNodeItem& it = items[size_t(i)];
    const float ratio = max_life > 0.0f ? it.life / max_life : 0.0f;
    const float f = std::clamp(ratio, 0.0f, 1.0f);
    uint32_t r = 0, g = 0, b = 0;
    if (f > 0.75f) {
        r = g = 255;
        b = uint32_t((f - 0.75f) / 0.25f * 255.0f);
    } else if (f > 0.5f) {
        r = 255;
        g = uint32_t((f - 0.25f) / 0.5f * 255.0f);
    } else {
        r = uint32_t(f / 0.5f * 255.0f);
    }
    if (i >= fire_ramp_grey_from) r = g = b = 16;
    const uint32_t a = node_life_level(it.life, max_life, 255.0f);
    it.colour = a << 24 | r << 16 | g << 8 | b;
}

// ---- drawing

void RenderNode::CaptureTransform()
{
    if (!g_renderer) return;
    Matrix4 world, view;
    g_renderer->GetWorldMatrix(world);
    g_renderer->GetViewMatrix(view);
    // World and view are stored as one matrix, so Render can load it as the view over an identity
    // world.
    matrix = times(world, view);
    captured = true;
    capture_viewport = g_renderer->current_viewport;
}

void RenderNode::Render()
{
    EffectScene::Instance()->drawn_node_count++;
    // Skips a single draw, then clears itself.
    if (skip_render) {
        skip_render = false;
        return;
    }
    if (hidden) return;
    BuildQuads();
    // A node with no quads of its own stops here, so its children are not drawn either.
    if (quad_count < 1) return;
    D3DDisplayDevice* r = g_renderer;
    if (!r) return;
    if (own_matrix) {
        if (r->current_viewport != capture_viewport) return;
        // The children are drawn under the captured frame: with world at identity and view at
        // `matrix`, a child that reads the current matrices is placed in its parent's space.
        r->PushWorldMatrix();
        r->PushViewMatrix();
        r->LoadWorldIdentity();
        r->LoadViewMatrix(matrix);
    }
    for (size_t i = 0; i < children.size(); ++i) children[i]->Render();
    if (own_matrix) {
        r->PopViewMatrix();
        r->PopWorldMatrix();
    }
    Device* d = r->device;
    // The pair the quads were just written to: streaks always fill pair A,
    // even in viewport 1.
    const int pair = built_pair;
    if (!d || !vertex_buffer[pair] || !index_buffer[pair]) return;

    r->PushWorldMatrix();
    r->PushViewMatrix();
    // The quads do not write depth, so they cannot hide one another or whatever is drawn later.
    r->PushState(RS_DEPTH_WRITE, 0);
    r->PushState(RS_ALPHA_BLEND, 1);
    r->SetState(RS_SPECULAR, 0);
    r->SetState(RS_LIGHTING, 0);
    // The cached destination factor of mode 2 is inverse source alpha while
    // the device draws it additively: the cache is told one thing, the
    // device another, and mode 2 puts the device back afterwards.
    const uint32_t cached_dest = blend_mode == 0 ? blend::one : blend::inv_src_alpha;
    r->PushState(RS_SRC_BLEND, blend::src_alpha);
    r->PushState(RS_DEST_BLEND, cached_dest);
    d->set_render_state(rs::src_blend, blend::src_alpha);
    d->set_render_state(rs::dest_blend, cached_dest);

    // The vertices are already in camera space; any other world or view would transform them a
    // second time.
    r->LoadWorldIdentity();
    r->LoadViewIdentity();
    r->SetTexture(texture, 0);
    r->SetSamplerState(0, samp::address_u, taddress::clamp);
    r->SetSamplerState(0, samp::address_v, taddress::clamp);
    r->SetSamplerState(0, samp::address_w, taddress::clamp);
    // Mode 0 takes alpha from the vertex alone, the other modes multiply it by the texture's.
    // White nodes take their colour from the texture alone.
    r->SetTextureStageState(0, tss::alpha_op, blend_mode == 0 ? top::select_arg2 : top::modulate);
    r->SetTextureStageState(0, tss::alpha_arg1, ta::texture);
    r->SetTextureStageState(0, tss::alpha_arg2, ta::diffuse);
    r->SetTextureStageState(0, tss::color_op, white ? top::select_arg1 : top::modulate);
    r->SetTextureStageState(0, tss::color_arg1, ta::texture);
    r->SetTextureStageState(0, tss::color_arg2, ta::diffuse);
    r->SetTextureStageState(1, tss::color_op, top::disable);

    d->set_vertex_shader(nullptr);
    d->set_pixel_shader(nullptr);
    d->set_stream_source(0, vertex_buffer[pair], 0, vertex_stride);
    d->set_indices(index_buffer[pair]);
    d->set_fvf(NODE_VERTEX_FVF);
    r->PushState(RS_CULL_MODE, CULL_NONE);
    r->FlushStates();

    // Set on the device after FlushStates, so that the cached values it sends cannot replace them.
    // Mode 1 blends by inverse source alpha; modes 0 and 2 add.
    d->set_render_state(rs::src_blend, blend::src_alpha);
    d->set_render_state(rs::dest_blend, blend_mode == 1 ? blend::inv_src_alpha : blend::one);
    d->set_render_state(rs::alpha_blend_enable, 1);
    d->set_render_state(rs::alpha_test_enable, 0);
    d->draw_indexed_primitive(pt::triangle_list, 0, 0, uint32_t(quad_count) * 4, 0, uint32_t(quad_count) * 2);

    r->PopViewMatrix();
    r->PopWorldMatrix();
    r->PopState(RS_CULL_MODE);
    // Whatever the pop brought back, culling ends as counter-clockwise.
    r->SetState(RS_CULL_MODE, CULL_COUNTER_CLOCKWISE);
    r->PopState(RS_DEST_BLEND);
    r->PopState(RS_SRC_BLEND);
    if (blend_mode == 2) {
        d->set_render_state(rs::src_blend, blend::src_alpha);
        d->set_render_state(rs::dest_blend, blend::inv_src_alpha);
    }
    r->PopState(RS_ALPHA_BLEND);
    r->PopState(RS_DEPTH_WRITE);
}

// Draws with the world and view matrices current at the time of the call: with the flag off,
// BuildMatrix needs no capture and Render makes no viewport test. The flag is put back afterwards
// for ordinary drawing.
void render_node_draw_deferred(RenderNode* node)
{
    if (!node) return;
    const bool own = node->own_matrix;
    node->own_matrix = false;
    node->Render();
    node->own_matrix = own;
}
