// Weapon beams of the frame: flat strips turned towards the viewer with a
// flare at each end, additive and without depth writes, batched a hundred
// quads at a time through the scene's beam buffers. The glow pass draws them
// again, thinner, leaving out the distant ones.
#include "engine/effects/effectdevice.h"
#include "engine/effects/effectscene.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/texturerecord.h"
#include "host/gpu/device.h"

using namespace gpu;

namespace {

constexpr float corner_uv[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
// The glow pass leaves out beams that start deeper than this.
constexpr float glow_depth_limit = 10000.0f;

float beam_width(bool thick, bool glow)
{
    if (glow) return thick ? 25.0f : 1.0f;
    return thick ? 45.0f : 2.0f;
}

// The locked beam vertex buffer and the quads written into it; a batch is
// drawn when it is full and at the end of each pass.
struct QuadBatch {
    D3DDisplayDevice* r;
    int vb, ib, capacity;
    BeamVertex* out = nullptr;
    int count = 0;

    bool Lock()
    {
        out = static_cast<BeamVertex*>(r->LockVertexBuffer(vb, 0, capacity * 4, lock::discard));
        count = 0;
        return out != nullptr;
    }
    void Draw()
    {
        r->UnlockVertexBuffer(vb);
        if (count > 0) r->DrawIndexedFVF(vb, 0, count * 4, ib, 0, count * 2, pt::triangle_list);
        out = nullptr;
    }
    // Draws a full batch and starts the next; false when the buffer is lost.
    bool MakeRoom()
    {
        if (count < capacity) return true;
        Draw();
        return Lock();
    }
    void Put(const Vector4 corners[4])
    {
        BeamVertex* v = out + size_t(count) * 4;
        for (int k = 0; k < 4; ++k)
            v[k] = BeamVertex{corners[k].x, corners[k].y, corners[k].z, 0xFFFFFFFFu, corner_uv[k][0], corner_uv[k][1]};
        ++count;
    }
    void PutFlare(const Vector4& p, float r)
    {
        const Vector4 corners[4] = {Vector4(p.x - r, p.y - r, p.z), Vector4(p.x + r, p.y - r, p.z),
                                    Vector4(p.x + r, p.y + r, p.z), Vector4(p.x - r, p.y + r, p.z)};
        Put(corners);
    }
};

bool skipped_in_glow(const SceneBeam& b, bool glow)
{
    return glow && b.start.z > glow_depth_limit;
}

// The strips, one quad a beam; false when the buffer was lost.
bool strip_pass(QuadBatch& q, const std::vector<SceneBeam>& beams, bool glow)
{
    for (const SceneBeam& b : beams) {
        if (!q.MakeRoom()) return false;
        Matrix4 inverse;
        Vector4 eye(0.0f, 0.0f, 0.0f);
        if (inverse.Invert(b.matrix)) inverse.GetTranslation(eye);
        Vector4 direction;
        b.end.Sub(direction, b.start);
        if (skipped_in_glow(b, glow)) continue;
        const float w = beam_width(b.thick, glow);
        Vector4 s_plus, s_minus, e_plus, e_minus;
        beam_side_points(s_plus, s_minus, eye, direction, b.start, w);
        beam_side_points(e_plus, e_minus, eye, direction, b.end, w);
        const Vector4 corners[4] = {s_plus, s_minus, e_minus, e_plus};
        q.Put(corners);
    }
    return true;
}

// Two flares a beam (half-sizes w / 2 at the start, w at the end), and a
// third of 2w where a beam with an end behind the viewer crosses depth 1.
bool flare_pass(QuadBatch& q, const std::vector<SceneBeam>& beams, bool glow)
{
    for (const SceneBeam& b : beams) {
        if (!q.MakeRoom()) return false;
        const float w = beam_width(b.thick, glow);
        if (skipped_in_glow(b, glow)) continue;
        const float h = w / 2.0f;
        if (b.start.z < 0.0f || b.end.z < 0.0f) {
            Vector4 d;
            b.end.Sub(d, b.start);
            d.Normalize();
            // A beam lying at one depth behind the viewer never reaches
            // depth 1: it gets no crossing flare.
            if (d.z != 0.0f) {
                const float t = (1.0f - b.start.z) / d.z;
                const Vector4 p(b.start.x + d.x * t, b.start.y + d.y * t, b.start.z + d.z * t);
                q.PutFlare(p, 4.0f * h);
                if (!q.MakeRoom()) return false;
            }
        }
        q.PutFlare(b.start, h);
        if (!q.MakeRoom()) return false;
        q.PutFlare(b.end, 2.0f * h);
    }
    return true;
}

}  // namespace

void beam_side_points(Vector4& a, Vector4& b, const Vector4& eye, const Vector4& direction, const Vector4& point,
                      float width)
{
    Vector4 to_eye;
    eye.Sub(to_eye, point);
    to_eye.Normalize();
    Vector4 s;
    direction.Cross(s, to_eye);
    s.Normalize();
    const float half = width * 0.5f;
    a = Vector4(point.x + s.x * half, point.y + s.y * half, point.z + s.z * half);
    b = Vector4(point.x - s.x * half, point.y - s.y * half, point.z - s.z * half);
}

void EffectScene::DrawBeams(bool glow)
{
    D3DDisplayDevice* r = g_renderer;
    if (beams.empty() || !r) return;
    Device* d = r->device;
    r->PushWorldMatrix();
    r->PushViewMatrix();
    r->LoadWorldIdentity();
    r->LoadViewIdentity();

    r->PushState(RS_DEPTH_WRITE, 0);
    r->PushState(RS_ALPHA_BLEND, 1);
    r->PushState(RS_SRC_BLEND, blend::one);
    r->PushState(RS_DEST_BLEND, blend::one);
    r->SetState(RS_SPECULAR, 0);
    r->SetState(RS_LIGHTING, 0);
    if (d) {
        d->set_render_state(rs::src_blend, blend::one);
        d->set_render_state(rs::dest_blend, blend::one);
    }

    const int strip_texture = r->LoadTexture("beam18.tga", 0, texflag::one_level, 0, 0);
    r->SetSamplerState(0, samp::address_u, taddress::clamp);
    r->SetSamplerState(0, samp::address_v, taddress::clamp);
    r->SetSamplerState(0, samp::address_w, taddress::clamp);
    r->SetTextureStageState(0, tss::color_op, top::select_arg1);
    r->SetTextureStageState(0, tss::color_arg1, ta::texture);
    r->SetTextureStageState(0, tss::color_arg2, ta::diffuse);
    r->SetTextureStageState(0, tss::alpha_op, top::select_arg1);
    r->SetTextureStageState(0, tss::alpha_arg1, ta::texture);
    r->SetTextureStageState(0, tss::alpha_arg2, ta::diffuse);
    r->SetTextureStageState(1, tss::color_op, top::disable);
    if (d) {
        d->set_vertex_shader(nullptr);
        d->set_pixel_shader(nullptr);
        d->set_render_state(rs::alpha_blend_enable, 1);
    }

    // The index buffer holds the quads of a whole batch.
    if (uint16_t* idx = r->LockIndexBuffer(beam_index_buffer, 0, beam_capacity * 6)) {
        for (int k = 0; k < beam_capacity; ++k) write_quad_indices(idx + 6 * k, k);
        r->UnlockIndexBuffer(beam_index_buffer);
    }

    r->PushState(RS_CULL_MODE, CULL_NONE);
    r->SetTexture(strip_texture, 0);
    r->SetSamplerState(0, samp::address_u, taddress::clamp);
    r->SetSamplerState(0, samp::address_v, taddress::clamp);
    QuadBatch q{r, beam_vertex_buffer, beam_index_buffer, beam_capacity};
    const bool have_buffers = beam_capacity > 0 && r->FindIndexBuffer(beam_index_buffer) != nullptr;
    if (have_buffers && q.Lock() && strip_pass(q, beams, glow)) {
        q.Draw();
        if (q.Lock()) {
            r->SetTexture(r->LoadTexture("flare7.bmp", 0, texflag::one_level, 0, 0), 0);
            if (flare_pass(q, beams, glow)) q.Draw();
        }
    }

    r->PopState(RS_CULL_MODE);
    r->PopViewMatrix();
    r->PopWorldMatrix();
    r->SetState(RS_CULL_MODE, CULL_COUNTER_CLOCKWISE);
    r->PopState(RS_SRC_BLEND);
    r->PopState(RS_DEST_BLEND);
    r->PopState(RS_ALPHA_BLEND);
    r->PopState(RS_DEPTH_WRITE);
}
