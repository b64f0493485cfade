// The eight viewport records with their deferred node lists, and the three
// matrix stacks (projection, world, view) whose tops go to the device.
#include <cmath>
#include <cstring>

#include "engine/graphics/displaydevice.h"
#include "engine/graphics/enginelog.h"
#include "host/gpu/d3dx_math.h"

using namespace gpu;

namespace {
// Keeps viewport records and matrix stacks on the engine's side and mirrors the active state to
// the device. Setting a viewport builds its projection through the projection stack and stores the
// result in the record; selecting one first draws the nodes queued for the outgoing viewport, then
// sends the new rectangle and loads the stored projection. Loads, multiplies and pops change the
// top of a stack and pass it on, while a push sends nothing because the top keeps its value. The
// stacks work without a device too, as the transform calls then just skip it.
Matrix to_gpu(const Matrix4& m)
{
    Matrix g;
    std::memcpy(g.m, m.m, sizeof g.m);
    return g;
}

Matrix4 from_gpu(const Matrix& g)
{
    Matrix4 m;
    std::memcpy(m.m, g.m, sizeof m.m);
    return m;
}
}  // namespace

void D3DDisplayDevice::ApplyTransform(uint32_t which, const Matrix4& m)
{
    if (device) device->set_transform(which, to_gpu(m));
}

// ---- viewports -----------------------------------------------------------------------

void D3DDisplayDevice::SetViewport(int v, const ::Viewport& d)
{
    if (v < 0 || v > 7) return;
    ::Viewport& r = viewports[v];
    // Unchanged settings return before any projection is loaded, so repeating a call does not
    // bring the projection back to the stack's top.
    if (d.width == r.width && d.height == r.height && d.fov == r.fov && d.near_plane == r.near_plane &&
        d.far_plane == r.far_plane && d.ortho == r.ortho && d.x == r.x && d.y == r.y)
        return;
    r.x = d.x;
    r.y = d.y;
    r.width = d.width;
    r.height = d.height;
    r.ortho = d.ortho;
    r.fov = d.fov;
    r.near_plane = d.near_plane;
    r.far_plane = d.far_plane;
    r.cot = 1.0f / std::tan(r.fov * 0.01745329f);
    // A record without height gets 0 instead of a division by zero.
    r.aspect_cot = r.height ? float(r.width) * r.cot / float(r.height) : 0.0f;
    // For an orthographic view the fov field holds the view's width. Either call replaces the top
    // of the projection stack and the device's projection, even when v is not the selected
    // viewport; the next line copies the result from there.
    if (r.ortho) SetOrtho(r.fov, r.near_plane, r.far_plane);
    else SetPerspective(r.fov, r.near_plane, r.far_plane);
    r.projection = proj_stack[proj_top];
}

// Draws the queued nodes with their own view matrices and empties the list. Both stacks need a
// free entry: the pops below run even if a push was refused, and would then drop the caller's
// matrix.
void D3DDisplayDevice::DrawDeferred(::Viewport& v)
{
    if (v.deferred.empty()) return;
    PushWorldMatrix();
    PushViewMatrix();
    // Loaded once for the whole list, so a node's drawing has to leave the top of the world stack
    // as it found it.
    LoadWorldIdentity();
    for (ViewportEntry& e : v.deferred) {
        LoadViewMatrix(e.view);
        // The callback must not queue into this same viewport, because growing the list would
        // invalidate the loop. Without a callback the entries are dropped undrawn.
        if (viewport_render_node && e.node) viewport_render_node(e.node);
    }
    PopWorldMatrix();
    PopViewMatrix();
    v.deferred.clear();
}

void D3DDisplayDevice::SelectViewport(int v)
{
    if (v < 0 || v > 7) return;
    // Comes before the switch, while the device still has the outgoing viewport's rectangle.
    // Selecting the current viewport again therefore flushes its list.
    DrawDeferred(viewports[current_viewport]);
    current_viewport = v;
    CreateViewport();
    LoadProjMatrix(viewports[v].projection);
}

int D3DDisplayDevice::CreateViewport()
{
    const ::Viewport& r = viewports[current_viewport];
    const int w = int(back_buffer_desc.width), h = int(back_buffer_desc.height);
    auto clamp = [](int value, int high) { return value < 0 ? 0 : value > high ? high : value; };
    // The edges are clamped, not the size: x = -10 with width 100 gives left 0, right 90 and a
    // width of 90. A rectangle wholly outside collapses to size 0 on one edge.
    const int left = clamp(r.x, w), top = clamp(r.y, h);
    const int right = clamp(r.x + r.width, w), bottom = clamp(r.y + r.height, h);
    gpu::Viewport vp;
    vp.x = uint32_t(left);
    vp.y = uint32_t(top);
    vp.width = uint32_t(right - left);
    vp.height = uint32_t(bottom - top);
    vp.min_z = 0.0f;
    vp.max_z = 1.0f;
    if (!device) return -1;
    if (failed(Check(device->set_viewport(vp)))) {
        EngineLog::WriteText("CreateViewport failed: ", last_error);
        return -1;
    }
    return 1;
}

void D3DDisplayDevice::QueueNodeDraw(int v, const Matrix4& m, RenderNode* node)
{
    if (v < 0 || v > 7) return;
    // The node is kept as a pointer until its viewport's list is drawn, so it has to live that
    // long.
    viewports[v].deferred.push_back(ViewportEntry{node, m});
}

void D3DDisplayDevice::SetPerspective(float fov, float near_plane, float far_plane)
{
    // The aspect is that of the display mode, not of the viewport: 800 by 600 gives 1.333, and a
    // mode without height counts as square.
    const float aspect = mode_height ? float(mode_width) / float(mode_height) : 1.0f;
    Matrix m;
    matrix_perspective_fov_lh(&m, fov * 0.017453292f, aspect, near_plane, far_plane);
    LoadProjMatrix(from_gpu(m));
}

void D3DDisplayDevice::SetOrtho(float width, float near_plane, float far_plane)
{
    const float aspect = mode_height ? float(mode_width) / float(mode_height) : 1.0f;
    Matrix m;
    // The height follows from the width: 8 units wide at 800 by 600 is 6 units high.
    matrix_ortho_rh(&m, width, width / aspect, near_plane, far_plane);
    LoadProjMatrix(from_gpu(m));
}

// ---- matrix stacks -----------------------------------------------------------------------

namespace {
// Pushes a copy of the top; refused (with the message) when the stack is full.
void push(Matrix4* stack, int& top, int depth, const char* overflow)
{
    // top is an index, so a stack of depth 4 takes three pushes above its first entry and refuses
    // the fourth.
    if (top >= depth - 1) {
        EngineLog::Write(overflow);
        return;
    }
    stack[top + 1] = stack[top];
    ++top;
}

// Drops the top; false (with the message) when it is the first entry.
bool pop(int& top, const char* underflow)
{
    if (top <= 0) {
        EngineLog::Write(underflow);
        return false;
    }
    --top;
    return true;
}
}  // namespace

void D3DDisplayDevice::CopyProjMatrix(void* buffer) { std::memcpy(buffer, proj_stack[proj_top].m, sizeof(float) * 16); }
void D3DDisplayDevice::GetProjMatrix(Matrix4& out) { out = proj_stack[proj_top]; }
void D3DDisplayDevice::SetProjMatrix(const Matrix4& m)
{
    proj_stack[proj_top] = m;
    ApplyTransform(ts::projection, m);
}
void D3DDisplayDevice::LoadProjMatrix(const Matrix4& m) { SetProjMatrix(m); }
void D3DDisplayDevice::LoadProjIdentity() { SetProjMatrix(Matrix4()); }
void D3DDisplayDevice::PushProjMatrix() { push(proj_stack, proj_top, PM_DEPTH, "PM Stack Overflow!"); }
void D3DDisplayDevice::PopProjMatrix()
{
    // The device holds just the current matrix, so the uncovered one has to be sent again; after
    // an underflow nothing has changed and nothing is sent.
    if (pop(proj_top, "PM Stack Underflow!")) ApplyTransform(ts::projection, proj_stack[proj_top]);
}

void D3DDisplayDevice::LoadWorldIdentity() { SetWorldMatrix(Matrix4()); }
void D3DDisplayDevice::MultWorldMatrix(const Matrix4& m)
{
    // The new top is m x top, so m acts on a point before the transforms already there.
    world_stack[world_top].PreMultiply(m);
    ApplyTransform(ts::world, world_stack[world_top]);
}
void D3DDisplayDevice::PushWorldMatrix() { push(world_stack, world_top, MWM_DEPTH, "MWM Stack Overflow!"); }
void D3DDisplayDevice::PopWorldMatrix()
{
    if (pop(world_top, "MWM Stack Underflow!")) ApplyTransform(ts::world, world_stack[world_top]);
}
void D3DDisplayDevice::CopyWorldMatrix(void* buffer) { std::memcpy(buffer, world_stack[world_top].m, sizeof(float) * 16); }
void D3DDisplayDevice::GetWorldMatrix(Matrix4& out) { out = world_stack[world_top]; }
void D3DDisplayDevice::SetWorldMatrix(const Matrix4& m)
{
    world_stack[world_top] = m;
    ApplyTransform(ts::world, m);
}
void D3DDisplayDevice::LoadWorldMatrix(const Matrix4& m) { SetWorldMatrix(m); }

void D3DDisplayDevice::MultViewMatrix(const Matrix4& m)
{
    view_stack[view_top].PreMultiply(m);
    // Sends the factor rather than the product. Stack and device agree only if the device
    // multiplies in PreMultiply's order and its view matrix equalled the top beforehand.
    if (device) device->multiply_transform(ts::view, to_gpu(m));
}
void D3DDisplayDevice::CopyViewMatrix(void* buffer) { std::memcpy(buffer, view_stack[view_top].m, sizeof(float) * 16); }
void D3DDisplayDevice::GetViewMatrix(Matrix4& out) { out = view_stack[view_top]; }
void D3DDisplayDevice::SetViewMatrix(const Matrix4& m)
{
    view_stack[view_top] = m;
    ApplyTransform(ts::view, m);
}
void D3DDisplayDevice::LoadViewMatrix(const Matrix4& m) { SetViewMatrix(m); }
void D3DDisplayDevice::LoadViewIdentity() { SetViewMatrix(Matrix4()); }
void D3DDisplayDevice::PushViewMatrix() { push(view_stack, view_top, WVM_DEPTH, "WVM Stack Overflow!"); }
void D3DDisplayDevice::PopViewMatrix()
{
    if (pop(view_top, "WVM Stack Underflow!")) ApplyTransform(ts::view, view_stack[view_top]);
}
