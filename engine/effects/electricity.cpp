// The electric arc: its node tree (main strand and side branches), the
// per-frame jitter and fade, and the ribbon buffers it shares with the
// lightning bolt.
#include "engine/effects/electricity.h"

#include <functional>

#include "engine/effects/effectdevice.h"
#include "engine/effects/effectlist.h"
#include "engine/effects/sparks.h"
#include "engine/graphics/displaydevice.h"
#include "host/gpu/device.h"
#include "host/win/crand.h"

using namespace gpu;

namespace {

// Must agree with the field order of FlareVertex as Fill writes it, because the same code goes
// into buffer creation and into Draw.
constexpr uint32_t ribbon_fvf = 0x142;  // XYZ | DIFFUSE | TEX1

// Every segment from parent to child, depth first: each child in order,
// and its own segments before the next child's.
void each_segment(const ElectricityNode& n, const std::function<void(const ElectricityNode&, const ElectricityNode&)>& f)
{
    // f runs once for each node below the starting one, so a tree of 10 nodes yields 9 calls.
    // Prepare and Fill both walk the tree this way.
    for (const auto& c : n.children) {
        f(n, *c);
        if (!c->children.empty()) each_segment(*c, f);
    }
}

}  // namespace

ElectricityNode* ElectricityNode::Add(const Vector4& at)
{
    children.push_back(std::make_unique<ElectricityNode>(at));
    // The pointer stays valid while the vector grows, since the vector moves the unique_ptrs and
    // not the nodes. It dies with the parent.
    return children.back().get();
}

// ---- ribbons

StrandRibbons::~StrandRibbons()
{
    Release();
}

// Keeps the index buffer and index_count, so the next Prepare makes only the vertex buffer again
// and Fill writes it afresh.
void StrandRibbons::ReleaseVertices()
{
    // Buffers of a device the renderer has let go went with it.
    if (device == effect_device()) effect_release(vertex_buffer);
    vertex_buffer = nullptr;
}

void StrandRibbons::Release()
{
    if (device == effect_device()) {
        effect_release(vertex_buffer);
        effect_release(index_buffer);
    }
    // Cleared even when nothing was released, so that Prepare sees missing buffers and makes new
    // ones.
    vertex_buffer = nullptr;
    index_buffer = nullptr;
    vertex_count = index_count = vertex_room = 0;
}

bool StrandRibbons::Prepare(const ElectricityNode& root, int segments)
{
    Device* d = effect_device();
    if (!d || segments <= 0) return false;
    // A different device means that the held buffers belonged to the old one. They are forgotten
    // without a release, and both are made again below.
    if (device != d) {
        vertex_buffer = nullptr;
        index_buffer = nullptr;
        device = d;
    }
    // One quad per segment: four corners and two triangles. Ten segments need 40 vertices and 60
    // indices.
    const int vertices = 4 * segments, indices = 6 * segments;
    // The size is fixed by the call that makes the buffer, and later calls ignore `segments`. A
    // tree with more segments needs Release first, which LoadStrands does whenever it drops the
    // tree.
    if (!vertex_buffer) {
        if (failed(d->create_vertex_buffer(uint32_t(vertices) * sizeof(FlareVertex), usage::dynamic | usage::write_only,
                                           ribbon_fvf, pool::default_, &vertex_buffer)))
            vertex_buffer = nullptr;
        vertex_room = vertex_buffer ? vertices : 0;
    }
    // The indices depend only on the number of segments and not on their positions, so jittering
    // the tree never requires writing them again.
    if (!index_buffer) {
        if (failed(d->create_index_buffer(uint32_t(indices) * sizeof(uint16_t), usage::write_only, fmt::index16,
                                          pool::managed, &index_buffer)))
            index_buffer = nullptr;
        void* p = nullptr;
        if (index_buffer && (failed(index_buffer->lock(0, 0, &p, 0)) || !p)) effect_release(index_buffer);
        if (index_buffer) {
            auto* out = static_cast<uint16_t*>(p);
            // vertex_count serves here as the running base vertex; Fill resets it before it writes
            // the real vertices.
            vertex_count = index_count = 0;
            each_segment(root, [&](const ElectricityNode&, const ElectricityNode&) {
                // Keeps the writes inside the buffer if the tree holds more segments than the
                // caller announced.
                if (index_count + 6 > indices) return;
                const uint16_t k = uint16_t(vertex_count);
                // Two triangles share the diagonal from k to k + 2. The second segment has k = 4
                // and gives 4, 5, 6 and 4, 6, 7.
                const uint16_t six[6] = {k, uint16_t(k + 1), uint16_t(k + 2), k, uint16_t(k + 2), uint16_t(k + 3)};
                for (uint16_t i : six) out[index_count++] = i;
                vertex_count += 4;
            });
            index_buffer->unlock();
        }
    }
    return vertex_buffer && index_buffer;
}

void StrandRibbons::Fill(const ElectricityNode& root, float width, uint32_t colour, float v_child, float v_parent)
{
    void* p = nullptr;
    // Zeroed before the lock, so that a failed lock leaves nothing to draw instead of last frame's
    // count.
    vertex_count = 0;
    // A discard lock gives up the old contents, so every segment has to be written again on each
    // call.
    if (!vertex_buffer || failed(vertex_buffer->lock(0, 0, &p, lock::discard)) || !p) return;
    auto* out = static_cast<FlareVertex*>(p);
    each_segment(root, [&](const ElectricityNode& parent, const ElectricityNode& child) {
        if (vertex_count + 4 > vertex_room) return;
        const Vector4& P = parent.position;
        const Vector4& C = child.position;
        // Across the segment in the local x-y plane; none for a segment
        // along z (Normalize leaves the zero vector).
        Vector4 w(-(C.y - P.y), C.x - P.x, 0.0f);
        // Unit length first, so that width alone sets the size. From P (0, 0) to C (3, 4), w is
        // (-4, 3), then (-0.8, 0.6); with width 1 the two edges lie 2 apart.
        w.Normalize();
        w *= width;
        // The corners go round the quad, as the index pattern in Prepare expects; another order
        // would fold the ribbon. u is 0 on the -w edge and 1 on the +w edge.
        out[vertex_count++] = FlareVertex{C.x - w.x, C.y - w.y, C.z, colour, 0.0f, v_child};
        out[vertex_count++] = FlareVertex{C.x + w.x, C.y + w.y, C.z, colour, 1.0f, v_child};
        out[vertex_count++] = FlareVertex{P.x + w.x, P.y + w.y, P.z, colour, 1.0f, v_parent};
        out[vertex_count++] = FlareVertex{P.x - w.x, P.y - w.y, P.z, colour, 0.0f, v_parent};
    });
    vertex_buffer->unlock();
}

void StrandRibbons::Draw(const Matrix4& world)
{
    D3DDisplayDevice* r = g_renderer;
    Device* d = effect_device();
    // Buffers made on another device must not be bound to this one, hence the comparison with
    // `device`.
    if (!r || !d || d != device || !vertex_buffer || !index_buffer || vertex_count == 0 || index_count < 3) return;
    r->PushWorldMatrix();
    r->LoadWorldMatrix(world);
    d->set_indices(index_buffer);
    d->set_stream_source(0, vertex_buffer, 0, sizeof(FlareVertex));
    d->set_vertex_shader(nullptr);
    d->set_fvf(ribbon_fvf);
    // vertex_count comes from the last Fill and index_count from the Prepare that made the index
    // buffer, so both must have walked the same tree.
    d->draw_indexed_primitive(pt::triangle_list, 0, 0, uint32_t(vertex_count), 0, uint32_t(index_count / 3));
    r->PopWorldMatrix();
}

void strand_draw_lines(const ElectricityNode& node)
{
    if (!g_renderer) return;
    each_segment(node, [](const ElectricityNode& p, const ElectricityNode& c) {
        g_renderer->DrawLine3DPoints(p.position, c.position, 0x00FF0000u);
    });
}

// ---- shared

StrandEffect::StrandEffect(const Vector4& offset, int blend, const char* texture, EffectKind effect_kind)
    : ParticleEffect(0, offset, blend, texture, effect_kind)
{
}

StrandEffect::~StrandEffect()
{
    StrandEffect::ClearParticles();
}

int StrandEffect::ClearParticles()
{
    // Frees every node, so raw node pointers held by a derived class have to be cleared as well;
    // ElectricityEffect does this for end_node before calling here.
    root.reset();
    ribbons.Release();
    return ParticleEffect::ClearParticles();
}

void StrandEffect::LoadStrands()
{
    live_count = 1;
    root.reset();
    ribbons.Release();
    // Named explicitly to bypass virtual dispatch, which would run the derived override.
    ParticleEffect::ClearParticles();
}

void StrandEffect::RenderSelf()
{
    D3DDisplayDevice* r = g_renderer;
    if (!r || !r->device || !r->IsReady() || ribbons.vertex_count == 0) return;
    r->SetTexture(texture_id, 0);
    const uint32_t alpha_test = effect_push_self_draw_states(CULL_NONE);
    // One/one blending adds the source colour without weighting it by alpha, so blend_mode plays
    // no part on this path.
    if (always_additive) {
        r->SetTextureStageState(1, tss::alpha_op, top::disable);
        r->SetTextureStageState(1, tss::color_op, top::disable);
        r->SetTextureStageState(0, tss::alpha_op, top::disable);
        r->SetState(RS_SRC_BLEND, blend::one);
        r->SetState(RS_DEST_BLEND, blend::one);
    } else {
        effect_set_blend_states(blend_mode);
    }
    // Has to come before the draw, because ribbons.Draw issues its call on the device itself.
    r->FlushStates();
    // The tree is in the anchor's frame.
    ribbons.Draw(anchor.GetWorldMatrix());
    // Puts back the stage 0 alpha operation that the additive path disables.
    r->SetTextureStageState(0, tss::alpha_op, top::select_arg1);
    effect_pop_self_draw_states(alpha_test);
}

void StrandEffect::DrawTreeLines(const ElectricityNode* node) const
{
    if (node) strand_draw_lines(*node);
}

// ---- arc

ElectricityParams::ElectricityParams() = default;

void ElectricityParams::SetDefaults()
{
    // The end point is not among the keys of settings_of, so reading a section could not restore
    // it after the reset.
    const Vector4 keep_end = end_point;
    *this = ElectricityParams();
    end_point = keep_end;
}

ElectricityEffect::ElectricityEffect(const Vector4& offset, const ElectricityParams* p, int blend,
                                     const char* texture, EffectKind effect_kind)
    : StrandEffect(offset, blend, texture, effect_kind)
{
    if (p) params = *p;
    // No tree is built yet. That waits for the first SubmitToBatch, so changes to params before
    // then still shape it.
    ElectricityEffect::LoadResources();
}

ElectricityEffect::~ElectricityEffect() = default;

int ElectricityEffect::LoadResources()
{
    ParticleEffect::LoadResources();
    LoadStrands();
    scroll = 0.0f;
    // LoadStrands has just freed the node this pointed to.
    end_node = nullptr;
    return 0;
}

int ElectricityEffect::ClearParticles()
{
    end_node = nullptr;
    return StrandEffect::ClearParticles();
}

bool ElectricityEffect::Update()
{
    // With the defaults the alpha goes from 255 to 105 on the first call and to -45 on the second,
    // which ends the effect. The steps count calls, not seconds.
    params.start_alpha -= params.alpha_speed;
    scroll += params.scroll_speed;
    if (params.start_alpha <= 0.0f) live_count = 0;
    return live_count > 0;
}

ElectricityNode* ElectricityEffect::AddNode(ElectricityNode* parent, const Vector4& at)
{
    // Callers must handle null. BuildTree then stops its main strand and GrowSideBranch its chain.
    if (live_count > STRAND_NODE_LIMIT) return nullptr;
    ++live_count;
    return parent->Add(at);
}

void ElectricityEffect::GrowSideBranch(ElectricityNode* parent, int depth)
{
    // One chain of at most `depth` nodes, continued with chance 200/256.
    while (depth >= 1) {
        Vector4 at = parent->position;
        at += effect_random_direction(params.spread);
        ElectricityNode* n = AddNode(parent, at);
        // The first node is placed whenever depth is at least 1 and the tree has room; each
        // further one depends on this draw.
        if (!n || rand_float(256.0f) >= 200.0f) return;
        parent = n;
        --depth;
    }
}

void ElectricityEffect::BuildTree()
{
    Vector4 b = anchor.GetOffset();
    Vector4 step;
    // step becomes the vector from start to end, then one part of it. With 8 subdivisions it is a
    // ninth of the way; a negative setting counts as 0 and leaves a single straight segment.
    params.end_point.Sub(step, b);
    const int subdivisions = std::max(params.main_subdivs, 0);
    step *= 1.0f / (float(subdivisions) + 1.0f);
    root = std::make_unique<ElectricityNode>(b);
    ++live_count;
    ElectricityNode* main = root.get();
    for (int k = 1; k <= subdivisions; ++k) {
        // b itself stays on the straight line and only the copy `at` is displaced, so the random
        // offsets do not add up along the strand.
        b += step;
        Vector4 at = b;
        at += effect_random_direction(params.spread);
        ElectricityNode* n = AddNode(main, at);
        if (!n) break;
        main = n;
        if (rand_float(256.0f) < 200.0f) GrowSideBranch(main, params.max_tree_depth);
    }
    // The end node is always placed, past the limit if need be, so that the
    // strand reaches its end point.
    ++live_count;
    end_node = main->Add(params.end_point);
}

void ElectricityEffect::SubmitToBatch()
{
    if (!g_renderer || !g_renderer->IsReady()) return;
    if (!root) {
        BuildTree();
    } else if (params.animate) {
        std::function<void(ElectricityNode&)> jitter = [&](ElectricityNode& n) {
            // Starts from the resting place each time, so that the tree trembles around its built
            // shape instead of drifting away.
            n.position = n.rest;
            n.position += effect_random_direction(params.anim_strength);
            for (auto& c : n.children) jitter(*c);
        };
        jitter(*root);
    }
    // Each node added raises live_count by one and a tree has one segment fewer than it has nodes,
    // so this figure covers every segment.
    if (!ribbons.Prepare(*root, live_count - 1)) return;
    // v spans `tiling` on each segment and moves with scroll: tiling 2 and scroll 0.25 give 0.25
    // at the child and 2.25 at the parent.
    ribbons.Fill(*root, params.thickness, effect_pack_alpha(params.start_alpha, 0xFFFFFFu), scroll,
                 params.tiling + scroll);
}

namespace {

// The keys of the section and the parameters they set, in the writer's order.
std::vector<EffectSetting> settings_of(ElectricityParams& p)
{
    // The entries point into p, so the list must not outlive it. Reading and writing share this
    // table, which keeps their keys the same.
    return {
        {"StartAlpha", &p.start_alpha},
        {"MaxTreeDepth", &p.max_tree_depth},
        {"Thickness", &p.thickness},
        {"Tiling", &p.tiling},
        {"ScrollSpeed", &p.scroll_speed},
        {"AlphaSpeed", &p.alpha_speed},
        {"MainSubDivs", &p.main_subdivs},
        {"Animate", &p.animate},
        {"AnimStrength", &p.anim_strength},
        {"Spread", &p.spread},
        {"AnimateStart", &p.animate_start},
        {"AnimateEnd", &p.animate_end},
    };
}

}  // namespace

int ElectricityEffect::ReadSettings(const char* owner, const char* instance)
{
    params.SetDefaults();
    EffectIniSection section = ReadBaseSection(owner, instance);
    // On this path params already hold the defaults, while the present tree and buffers are left
    // alone.
    if (!section) return -1;
    effect_settings_get(section, settings_of(params));
    // Drops the old tree, so that the next SubmitToBatch builds one from the values just read.
    LoadResources();
    return 0;
}

int ElectricityEffect::WriteSettings(const char* owner, const char* instance)
{
    // The base settings go first; if they fail, none of the arc's own keys are written.
    if (ParticleEffect::WriteSettings(owner, instance) != 0) return -1;
    EffectIniSection section = ini.AddSection(owner, effect_kind_names[kind], instance);
    effect_settings_set(section, settings_of(params));
    return 0;
}
