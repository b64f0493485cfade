// The base renderer: the render-state cache, the display mode, the viewport
// records, and projecting points through the current matrices.
#include "engine/graphics/displaydevice.h"

#include <cmath>

#include "engine/graphics/texture_load.h"
#include "platform/resource.h"
#include "platform/settings.h"

// Holds the part of the renderer that needs no device: the cached render states, the stored
// display mode, and conversions between world and screen points. State calls change only the
// wanted values and their stacks. Project and Unproject read the current viewport record and fetch
// the matrices through virtual getters, so they depend on the derived class, as the base getters
// write nothing. Construction and destruction count living renderers, which share the resource
// archives.
D3DDisplayDevice* g_renderer = nullptr;

// Indexed by RenderStateKind, so the order here must match that enum entry for entry.
const uint32_t render_state_of_kind[RENDER_STATE_COUNT] = {
    gpu::rs::zenable,    gpu::rs::fill_mode,        gpu::rs::zwrite_enable,  gpu::rs::src_blend,
    gpu::rs::dest_blend, gpu::rs::cull_mode,        gpu::rs::zfunc,          gpu::rs::alpha_blend_enable,
    gpu::rs::fog_enable, gpu::rs::specular_enable,  gpu::rs::depth_bias,     gpu::rs::clipping,
    gpu::rs::lighting,   gpu::rs::ambient,          gpu::rs::color_vertex,   gpu::rs::normalize_normals,
};

void (*viewport_render_node)(RenderNode* node) = nullptr;

int DisplayDevice::live_count = 0;

DisplayDevice::DisplayDevice()
{
    settings_portrait_fits = renderer_portrait_fits;
    if (live_count++ == 0) {
        renderer_primary_archive = ResOpenArchive("RESLIB4.RES");
        renderer_secondary_archive = ResOpenArchive("RESLIB2.RES");
    }
}

DisplayDevice::~DisplayDevice()
{
    // ResCloseAll also closes archives opened elsewhere, so it must wait for the last renderer.
    // Zeroing the handles keeps stale ones from being reused; a later first renderer opens both
    // again.
    if (--live_count == 0) {
        ResCloseAll();
        renderer_primary_archive = 0;
        renderer_secondary_archive = 0;
    }
}

int DisplayDevice::SetDisplayMode(bool windowed, int width, int height, int depth, int buffer_count, void* extra)
{
    full_screen = !windowed;
    mode_width = width;
    mode_height = height;
    mode_depth = depth;
    mode_buffer_count = buffer_count;
    mode_extra = extra;
    return 0;
}

// ---- render-state cache ------------------------------------------------------------

RenderStateEntry& DisplayDevice::GetStateEntry(int kind)
{
    // Kinds outside the table share one scratch entry that nothing flushes.
    static RenderStateEntry outside;
    if (kind < 0 || kind >= RENDER_STATE_COUNT) return outside;
    return states[kind];
}

void DisplayDevice::SetState(int kind, uint32_t value)
{
    if (kind < 0 || kind >= RENDER_STATE_COUNT) return;
    states[kind].wanted = value;
}

void DisplayDevice::PushState(int kind, uint32_t value)
{
    if (kind < 0 || kind >= RENDER_STATE_COUNT) return;
    // Saved before the change. With 1 wanted, pushing 0 leaves the stack as {-1, 1}; the matching
    // pop wants 1 again and returns 1, for the initial -1 still there.
    states[kind].stack.push_back(states[kind].wanted);
    if (value != 0xFFFFFFFFu) SetState(kind, value);
}

int DisplayDevice::PopState(int kind)
{
    if (kind < 0 || kind >= RENDER_STATE_COUNT) return 0;
    std::vector<uint32_t>& stack = states[kind].stack;
    if (stack.empty()) return 0;
    SetState(kind, stack.back());
    stack.pop_back();
    return static_cast<int>(stack.size());
}

// ---- projection through the current matrices ------------------------------------------

namespace {
// world x view x projection of the tops.
Matrix4 combined(DisplayDevice& d)
{
    Matrix4 world, view, proj, wv, wvp;
    d.GetWorldMatrix(world);
    d.GetViewMatrix(view);
    d.GetProjMatrix(proj);
    // The receiver is the right-hand factor, so the order of these two calls matters.
    view.Multiply(wv, world);   // world x view
    proj.Multiply(wvp, wv);     // (world x view) x projection
    return wvp;
}

void transform4(const float in[4], const Matrix4& m, float out[4])
{
    // Row vector times matrix: elements 12 to 14 hold the translation, which in[3] = 1 switches
    // on.
    for (int c = 0; c < 4; ++c)
        out[c] = in[0] * m.m[c] + in[1] * m.m[4 + c] + in[2] * m.m[8 + c] + in[3] * m.m[12 + c];
}
}  // namespace

void DisplayDevice::Project(Vector4& out, const Vector4& p)
{
    const Viewport& v = viewports[current_viewport];
    const float in[4] = {p.x, p.y, p.z, 1.0f};
    float c[4];
    transform4(in, combined(*this), c);
    const float w = c[3] == 0.0f ? 1.0f : c[3];
    // Maps -1..1 across the viewport: 0.5 in a 640-wide viewport at x 0 gives 1.5 / 2 * 640 = 480.
    out.x = (c[0] / w + 1.0f) / 2.0f * float(v.width) + float(v.x);
    out.y = (c[1] / w + 1.0f) / 2.0f * float(v.height) + float(v.y);
    out.z = (c[2] / w + 1.0f) / 2.0f;
}

void DisplayDevice::Unproject(Vector4& out, const Vector4& s)
{
    const Viewport& v = viewports[current_viewport];
    const float w = v.width ? float(v.width) : 1.0f, h = v.height ? float(v.height) : 1.0f;
    // Undoes Project's mapping: 480 * 2 / 640 - 1 = 0.5.
    const float n[4] = {(s.x - float(v.x)) * 2.0f / w - 1.0f, (s.y - float(v.y)) * 2.0f / h - 1.0f,
                        s.z * 2.0f - 1.0f, 1.0f};
    Matrix4 inverse;
    // With a singular matrix, out keeps its old contents and the caller is not told.
    if (!inverse.Invert(combined(*this))) return;
    float c[4];
    transform4(n, inverse, c);
    const float cw = c[3] == 0.0f ? 1.0f : c[3];
    out.x = c[0] / cw;
    out.y = c[1] / cw;
    out.z = c[2] / cw;
}

int DisplayDevice::IsSphereVisible(const Matrix4& m, const Vector4& centre, float r, float s)
{
    const Viewport& v = viewports[current_viewport];
    Vector4 q;
    centre.Transformed(q, m);
    if (r + q.z < v.near_plane) return 0;
    // Drops spheres too far for their size: with s = 1 and r = 2, beyond depth 128. An s of 0
    // turns this off.
    if (s != 0.0f && q.z > s * r * 64.0f) return 0;
    // The half-extent at this depth: at z = 100 it is 50, so with cot 1 and r 5 the sphere passes
    // up to x = 55. The far plane is not tested.
    const float e = std::fabs(q.z * 0.5f);
    if (std::fabs(q.y * v.aspect_cot) - r > e) return 0;
    if (std::fabs(q.x * v.cot) - r > e) return 0;
    return 1;
}
