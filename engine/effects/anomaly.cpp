// Anomaly effects: the ring mesh by type, its render states and both faces,
// the particle nodes of the black hole and the flux field, the glow queue.
#include "engine/effects/anomaly.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/effects/effectdevice.h"
#include "engine/effects/effectscene.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/shadermanager.h"
#include "engine/graphics/texturerecord.h"
#include "engine/models/floattrig.h"
#include "host/gpu/device.h"
#include "host/win/clock.h"
#include "host/win/crand.h"

using namespace gpu;

namespace {

// Draws each anomaly as a mesh of rings that is recomputed and written to its vertex buffer on
// every draw. Draw advances the time, swaps in a camera-facing view for types 2 and 3, and leaves
// the mesh and the states to DrawRings. It then records the matrices in use, so that DrawGlow can
// repeat the draw later from the glow queue. DrawRings also makes, ages and renders the particle
// node, whose classes at the end supply the motion and colour of single items. The effect is in
// the scene's list from construction to destruction.
constexpr float pi = 3.14159265f;
constexpr float two_pi = 6.2831853f;
// Both end rings have level 0, and the level also becomes the vertex alpha, so the mesh fades out
// at its two rims.
constexpr float ring_level[ANOMALY_RINGS] = {0.0f, 0.55f, 0.95f, 0.88f, 0.55f, 0.35f, 0.0f};
constexpr int ring_triangles = ANOMALY_DRAWN_INDICES / 3;  // 420
constexpr uint32_t flat_flags = texflag::one_level;

}  // namespace

// ---- lifetime

AnomalyEffect::AnomalyEffect(int kind, ModelInstance*) : type(kind)
{
    EffectScene::Instance()->anomalies.push_back(this);
    // The first draw measures its time step from here.
    last_time = int32_t(mm_time_ms());
    // Row 0 is empty so that the type indexes the table directly. Where there is no picture, or no
    // renderer, the texture id stays -1, which the destructor takes as nothing to free.
    static const char* const pictures[4][2] = {
        {nullptr, nullptr}, {"blackhole.png", "blackhole2.png"}, {"wormhole.png", nullptr}, {"fluxfield.png", nullptr}};
    if (type >= 1 && type <= 3 && g_renderer)
        for (int k = 0; k < 2; ++k)
            if (pictures[type][k]) texture[k] = node_load_texture(pictures[type][k], flat_flags);
    CreateBuffers();
}

AnomalyEffect::~AnomalyEffect()
{
    // Must come before glow_node is deleted, since it releases that node's buffers too.
    ReleaseBuffers();
    std::vector<AnomalyEffect*>& list = EffectScene::Instance()->anomalies;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // A queued effect deleted before the glow pass must not be drawn by it.
    ShaderManager::Instance()->glowAnomalies.remove(this);
    delete glow_node;
    for (int id : texture)
        if (id >= 0 && g_renderer) g_renderer->FreeTexture(id);
}

void AnomalyEffect::CreateBuffers()
{
    if (glow_node) glow_node->CreateBuffers();
    Device* d = effect_device();
    if (!d || (vertex_buffer && index_buffer)) return;
    if (buffers_device && buffers_device != d) vertex_buffer = nullptr, index_buffer = nullptr;
    buffers_device = d;
    // A failed creation leaves the pointer null. Draw tests both pointers, so it tries again next
    // time, and DrawRings draws nothing until both exist.
    if (!vertex_buffer &&
        failed(d->create_vertex_buffer(ANOMALY_VERTICES * sizeof(AnomalyVertex), usage::dynamic | usage::write_only,
                                       ANOMALY_VERTEX_FVF, pool::default_, &vertex_buffer)))
        vertex_buffer = nullptr;
    if (!index_buffer && failed(d->create_index_buffer(ANOMALY_INDEX_ROOM * sizeof(uint16_t), usage::write_only,
                                                       fmt::index16, pool::default_, &index_buffer)))
        index_buffer = nullptr;
}

void AnomalyEffect::ReleaseBuffers()
{
    // Buffers of a device the renderer has let go went with it.
    if (buffers_device && buffers_device == effect_device()) {
        effect_release(vertex_buffer);
        effect_release(index_buffer);
    }
    // The pointers are cleared whether or not the buffers were released, so a second call finds no
    // ring buffers to release.
    vertex_buffer = nullptr;
    index_buffer = nullptr;
    buffers_device = nullptr;
    if (glow_node) glow_node->ReleaseBuffers();
}

// ---- geometry

void AnomalyEffect::BuildRings(AnomalyVertex* out, bool glow) const
{
    const float t = elapsed;
    // Only the last branch below uses this radius, so the glow pass widens the black hole but
    // leaves types 2 and 3 at their size.
    const float radius = glow ? 2500.0f : 1500.0f;
    for (int i = 0; i < ANOMALY_RINGS; ++i) {
        // The rings narrow with the square of the distance: s is 1 at ring 0 and 36 / 144 = 0.25
        // at ring 6, so a radius of 1500 shrinks to 375.
        const float s = float((12 - i) * (12 - i)) / 144.0f;
        // Ring 1 gives 0.55 * 255 = 140 after truncation, or 0x8C, and the colour 0x8C8C8C8C.
        const uint32_t l = uint32_t(ring_level[i] * 255.0f);
        const uint32_t colour = l << 24 | l << 16 | l << 8 | l;
        const float phi = float(7 - i) / 7.0f * pi + t;
        for (int j = 0; j < ANOMALY_RING_POINTS; ++j) {
            // There are 36 points for 35 steps. The last point lies on the first but has u = 1
            // instead of 0, so the texture closes without running backwards across the seam.
            const float theta = float(j) * two_pi / 35.0f;
            const float c = float_cos(theta), sn = float_sin(theta);
            AnomalyVertex& v = out[i * ANOMALY_RING_POINTS + j];
            v.colour = colour;
            v.u = float(j) / 35.0f;
            // The texture scrolls along the funnel by one full repeat every four seconds.
            v.v = float(i) / 7.0f + t / 4.0f;
            if (type == 2) {
                // The swing grows from 0 at ring 0 to about 3429 at ring 6, so the mouth stays in
                // place while the far end circles with phi.
                const float swing = 4000.0f * float(i) / 7.0f;
                v.x = c * 1500.0f + float_cos(phi) * swing;
                v.y = sn * 1500.0f + float_sin(phi) * swing;
                v.z = 200.0f * float(i);
            } else if (type == 3) {
                v.x = c * s * 1500.0f;
                v.y = sn * s * 1500.0f;
                v.z = -20.0f * float(i);
                v.u += t / 4.0f;
            } else {
                v.x = c * s * radius;
                v.y = sn * s * radius;
                v.z = -200.0f * float(i);
            }
        }
    }
}

void AnomalyEffect::BuildIndices(uint16_t* out)
{
    // Six bands of 35 quads each; the stride of 36 points leads from one ring to the next.
    ring_band_indices(out, ANOMALY_RINGS - 1, ANOMALY_RING_POINTS - 1, ANOMALY_RING_POINTS);
}

// ---- drawing

void AnomalyEffect::Draw(bool glow)
{
    D3DDisplayDevice* r = g_renderer;
    if (!r) return;
    if (!vertex_buffer || !index_buffer) CreateBuffers();
    now_time = int32_t(mm_time_ms());
    elapsed += float(now_time - last_time) / 1000.0f;

    const bool billboard = type == 2 || type == 3;
    if (billboard) {
        r->PushViewMatrix();
        r->PushWorldMatrix();
        Matrix4 world, view, m;
        r->GetWorldMatrix(world);
        r->GetViewMatrix(view);
        // The combined matrix keeps only its last row, the node's position in camera space. With
        // the other rows set to identity the node's rotation and scale drop out and the mesh faces
        // the camera. The world matrix becomes identity because it is already contained in m.
        view.Multiply(m, world);
        m.SetRow0(Vector4(1.0f, 0.0f, 0.0f));
        m.SetRow1(Vector4(0.0f, 1.0f, 0.0f));
        m.SetRow2(Vector4(0.0f, 0.0f, 1.0f));
        r->LoadWorldIdentity();
        r->LoadViewMatrix(m);
    }

    DrawRings(glow);

    // Read back before the pops, so for types 2 and 3 these are the camera-facing matrices.
    // Running them through the same replacement in DrawGlow gives the same result again.
    r->GetViewMatrix(view_matrix);
    r->GetWorldMatrix(world_matrix);
    if (!glow) {
        // The nested call passes true and skips this block, so it goes only one level deep.
        if (r->current_viewport == 0) ShaderManager::Instance()->QueueGlowAnomaly(this);
        else if (type == 1) Draw(true);
        // Moved on only after DrawRings, which takes the particles' time step from the same
        // difference.
        last_time = now_time;
    }
    if (billboard) {
        r->PopWorldMatrix();
        r->PopViewMatrix();
    }
}

void AnomalyEffect::DrawGlow()
{
    D3DDisplayDevice* r = g_renderer;
    if (!r) return;
    // The glow pass runs after the matrices of the normal draw were popped, so the recorded ones
    // are loaded here and the caller's are put back afterwards.
    r->PushWorldMatrix();
    r->LoadWorldMatrix(world_matrix);
    r->PushViewMatrix();
    r->LoadViewMatrix(view_matrix);
    Draw(true);
    r->PopViewMatrix();
    r->PopWorldMatrix();
}

void AnomalyEffect::DrawRings(bool glow)
{
    D3DDisplayDevice* r = g_renderer;
    Device* d = r->device;
    // The node is made on the first draw. Type 2 has none, so glow_node stays null and every use
    // of it is guarded.
    if (!glow_node) {
        if (type == 1) glow_node = new AnomalyGlowNode;
        else if (type == 3) glow_node = new AnomalyHaloNode(0, 0.0f);
    }
    if (!d || !vertex_buffer || !index_buffer) return;
    void* p = nullptr;
    // Discard hands out fresh memory, so a glow draw does not overwrite vertices that the device
    // may still be reading for the normal draw. A failed lock returns before any matrix or state
    // is pushed, which keeps the stacks balanced.
    if (failed(vertex_buffer->lock(0, 0, &p, lock::discard)) || !p) return;
    BuildRings(static_cast<AnomalyVertex*>(p), glow);
    vertex_buffer->unlock();
    p = nullptr;
    if (failed(index_buffer->lock(0, 0, &p, 0)) || !p) return;
    BuildIndices(static_cast<uint16_t*>(p));
    index_buffer->unlock();
    r->PushWorldMatrix();

    // Skipped in the glow pass, or the particles would age and be drawn twice in a frame. A step
    // of 16 ms reaches Update as 0.064 instead of 0.016.
    if (glow_node && !glow) {
        glow_node->CaptureTransform();
        // The particles run four times faster than the clock.
        glow_node->Update(float(now_time - last_time) / 250.0f);
        glow_node->Render();
    }

    // The cache is told one depth state, the device another: the rings test
    // depth but the cache keeps it off for what follows.
    const bool solid = type == 2;
    const uint32_t dest = solid ? blend::inv_src_alpha : blend::one;
    r->PushState(RS_DEPTH_TEST, solid ? 1 : 0);
    r->PushState(RS_DEPTH_WRITE, solid ? 1 : 0);
    r->PushState(RS_ALPHA_BLEND, 1);
    r->PushState(RS_SRC_BLEND, blend::src_alpha);
    r->PushState(RS_DEST_BLEND, dest);
    r->PushState(RS_LIGHTING, 0);
    r->PushState(RS_SPECULAR, 0);
    r->FlushStates();
    // The direct calls must follow FlushStates, which would otherwise put the cache's values over
    // them.
    d->set_render_state(rs::zenable, 1);
    if (type != 3) d->set_render_state(rs::zwrite_enable, solid ? 1 : 0);
    d->set_render_state(rs::alpha_test_enable, 0);
    d->set_render_state(rs::alpha_blend_enable, 1);
    d->set_render_state(rs::src_blend, blend::src_alpha);
    d->set_render_state(rs::dest_blend, dest);

    d->set_pixel_shader(nullptr);
    // Binding a texture resets its stage's operations: bind first.
    r->SetTexture(type == 1 && !glow ? texture[1] : texture[0], 0);
    effect_texture_colour_vertex_alpha_wrapped();

    d->set_indices(index_buffer);
    d->set_stream_source(0, vertex_buffer, 0, sizeof(AnomalyVertex));
    d->set_vertex_shader(nullptr);
    d->set_fvf(ANOMALY_VERTEX_FVF);
    // Both faces: the funnel is seen from inside and outside.
    r->PushState(RS_CULL_MODE, CULL_CLOCKWISE);
    r->FlushStates();
    d->draw_indexed_primitive(pt::triangle_list, 0, 0, ANOMALY_VERTICES, 0, ring_triangles);
    // SetState replaces the value pushed above instead of adding another, so one PopState below is
    // enough.
    r->SetState(RS_CULL_MODE, CULL_COUNTER_CLOCKWISE);
    r->FlushStates();
    d->draw_indexed_primitive(pt::triangle_list, 0, 0, ANOMALY_VERTICES, 0, ring_triangles);

    // The blend factors are popped too, so that the cache's stacks do not
    // grow by one entry a draw.
    r->PopState(RS_SPECULAR);
    r->PopState(RS_LIGHTING);
    r->PopState(RS_DEPTH_TEST);
    r->PopState(RS_ALPHA_BLEND);
    r->PopState(RS_DEPTH_WRITE);
    r->PopState(RS_CULL_MODE);
    r->PopState(RS_DEST_BLEND);
    r->PopState(RS_SRC_BLEND);
    r->PopWorldMatrix();
}

// ---- the black hole's particles

namespace {

float random_angle(float steps)
{
    // With 2500 steps, a draw of 1250 gives half a turn, pi.
    return rand_float(steps) / steps * two_pi;
}

float fall_speed()
{
    // A draw of 0 gives -450 and a draw of 250 gives -500.
    return (-4.5f - rand_float(500.0f) / 500.0f) * 100.0f;
}

}  // namespace

AnomalyGlowNode::AnomalyGlowNode() : RenderNode(1000)
{
    blend_mode = 2;
    linger_enabled = true;
    max_life = 4.0f;
    scale = Vector4(100.0f, 100.0f, 100.0f);
    texture = node_load_texture("particle_glow3.tga", flat_flags);
    for (RenderNodeItem& it : items) {
        const float a = random_angle(2500.0f);
        const float c = float_cos(a), s = float_sin(a);
        it.position = Vector4(c * 2500.0f, s * 2500.0f, 0.0f);
        it.velocity = Vector4(-2.0f * c * 100.0f, -2.0f * s * 100.0f, fall_speed());
        // The lives start at different values, so the particles do not all run out together.
        it.life = rand_float(4000.0f) / 1000.0f;
        it.size = 500.0f;
    }
}

void AnomalyGlowNode::InitItem(int i)
{
    RenderNodeItem& it = items[size_t(i)];
    const float a = random_angle(2500.0f);
    it.position = Vector4(float_cos(a) * 1500.0f, float_sin(a) * 1500.0f, 0.0f);
    // velocity.x is an angle in radians for Update, not a speed. Update also replaces the x and y
    // set above, working them out from that angle and the remaining life.
    it.velocity = Vector4(a * 100.0f, 0.0f, fall_speed());
    it.life = rand_float(4000.0f) / 1000.0f;
    it.size = 500.0f;
}

void AnomalyGlowNode::Update(float dt)
{
    if (!BeginUpdate(dt)) return;
    for (int i = 0; i < item_count; ++i) {
        RenderNodeItem& it = items[size_t(i)];
        const float f = it.life / max_life;
        // The distance from the axis follows the square of the remaining life: 2500 at life 4, 625
        // at life 2 and 0 at the end.
        const float rho = f * f * 2500.0f;
        it.position.x = float_cos(it.velocity.x) * rho;
        it.position.y = float_sin(it.velocity.x) * rho;
        // An item restarted with no life keeps its depth until it ages.
        if (it.life > 0.0f) it.position.z = (max_life - it.life) / it.life * -1000.0f;
        it.velocity.x += 0.5f * dt;
        AgeItem(i, dt);
    }
    EndUpdate(dt);
}

void AnomalyGlowNode::ItemColour(int i)
{
    RenderNodeItem& it = items[size_t(i)];
    // tau runs from 0 at full life to pi at the end, so the colour fades to black by half life
    // while the alpha rises to 64 and falls again. At life 3 tau is pi / 4, the colour level 180
    // and the alpha 45, which packs to 0x2DB4B45A.
    const float tau = (max_life - it.life) / max_life * pi;
    const float k = std::clamp(float_cos(tau), 0.0f, 1.0f);
    const uint32_t c = uint32_t(k * 255.0f);
    const float a = std::trunc(float_sin(tau) * 64.0f);
    // Near pi the sine can come out slightly negative, and converting a negative float to unsigned
    // is undefined, so such values become 0.
    const uint32_t alpha = a > 0.0f ? uint32_t(a) & 0xFFu : 0u;
    it.colour = alpha << 24 | c << 16 | c << 8 | c / 2;
}

// ---- the flux field's halo

AnomalyHaloNode::AnomalyHaloNode(int, float) : RenderNode(500)
{
    blend_mode = 2;
    own_matrix = true;
    max_life = 3.0f;
    scale = Vector4(1.0f, 1.0f, 1.0f);
    texture = node_load_texture("particle_glow4.tga", flat_flags);
    // In a constructor this virtual call reaches this class's own InitItem, which is the one
    // wanted.
    for (int i = 0; i < int(items.size()); ++i) InitItem(i);
}

void AnomalyHaloNode::InitItem(int i)
{
    RenderNodeItem& it = items[size_t(i)];
    const float a = random_angle(5000.0f);
    it.position = Vector4(0.0f, 0.0f, 0.0f);
    // Whatever the angle, the sideways speed is 200 against 450 along -z, so the directions form a
    // cone that opens from the origin.
    it.velocity = Vector4(float_sin(a) * 200.0f, float_cos(a) * 200.0f, -450.0f);
    it.life = rand_float(300.0f) / 100.0f;
    it.size = 250.0f;
}

void AnomalyHaloNode::BuildQuads()
{
    BuildStreakQuads(Vector4(0.0f, 0.0f, 1.0f), 2.5f, 0.5f);
}

void AnomalyHaloNode::ItemColour(int i)
{
    RenderNodeItem& it = items[size_t(i)];
    // The ratio is used as radians, without pi, so the level only falls: from 214 at full life
    // through 122 at half life to 0. Green stays at 255 and the alpha does the fading; half life
    // gives 0x7A7AFF3D.
    const float level = std::trunc(float_sin(it.life / max_life) * 255.0f);
    const uint32_t c = level > 0.0f ? uint32_t(level) & 0xFFu : 0u;
    it.colour = c << 24 | c << 16 | 0xFF00u | c / 2;
}
