// Electric arcs over a model in a gaseous atmosphere: a glowing strip that
// jumps between two vertices of each node's mesh, holds for 300 to 750 ms,
// then jumps on from where it ended. The points are shaped by midpoint
// displacement, jittered every draw and rounded by a spline; the glow pass
// draws the same arcs again into its image.
#include <strings.h>

#include <cmath>

#include "engine/effects/effectscene.h"
#include "engine/graphics/displaydevice.h"
#include "engine/models/model_instance.h"
#include "host/gpu/device.h"
#include "host/win/clock.h"
#include "host/win/crand.h"

namespace {

constexpr int kArcEnd = 20;          // point of the end vertex
constexpr uint32_t kArcFvf = 0x142;  // position, colour, one texture pair
// Three position floats, a packed colour and a texture pair make 12 + 4 + 8 = 24 bytes; this has
// to agree with kArcFvf and with the layout of BeamVertex.
constexpr int kArcStride = 24;

Vector4 normalised(Vector4 v)
{
    v.Normalize(); // a zero vector stays zero: its offset is dropped
    return v;
}

Vector4 mesh_point(const Mesh* mesh, int i)
{
    float p[3];
    mesh->GetPosition(i, p);
    return Vector4(p[0], p[1], p[2]);
}

} // namespace

// Gives a number from 0 to n - 1 by cutting the range of the random draw into slices of 32767 / n
// + 1. For n = 10 a slice is 3277 wide, so a draw of 32767 gives 9. An n outside 1 to 32766 gives
// 0.
int32_t arc_random(int32_t n)
{
    if (n <= 0 || n > 32766)
        return 0;
    return crt_rand() / (32767 / n + 1);
}

// Works on the even points only: a and b are doubled to index the array, so the call with 0 and 10
// fills points 2 to 18. Points 0 and 20 must be set beforehand, and a midpoint is written before
// the two halves that use it as an end.
void arc_subdivide(Vector4* points, int32_t a, int32_t b)
{
    if (std::abs(b - a) < 2)
        return;
    Vector4 d;
    points[2 * b].Sub(d, points[2 * a]);
    d = normalised(d);
    Vector4 n;
    // Crossing with the Z axis keeps the offset in the XY plane. A segment along Z has no such
    // normal and gets the plain midpoint.
    Vector4(0.0f, 0.0f, 1.0f).Cross(n, d);
    n = normalised(n);
    // The draw is 0 to 14, so the offset runs from 0 to about 4.67 units, and it does not shrink
    // with depth.
    const float s = float(arc_random(15)) / 15.0f * 5.0f;
    const int32_t m = (a + b) / 2;
    const Vector4& pa = points[2 * a];
    const Vector4& pb = points[2 * b];
    points[2 * m] = Vector4((pa.x + pb.x) / 2 + n.x * s, (pa.y + pb.y) / 2 + n.y * s, (pa.z + pb.z) / 2 + n.z * s);
    arc_subdivide(points, a, m);
    arc_subdivide(points, m, b);
}

Vector4 hermite_point(const Vector4& p0, const Vector4& t0, const Vector4& p1, const Vector4& t1, float t)
{
    const float t2 = t * t, t3 = t2 * t;
    const float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
    return Vector4(h00 * p0.x + h10 * t0.x + h01 * p1.x + h11 * t1.x, h00 * p0.y + h10 * t0.y + h01 * p1.y + h11 * t1.y,
                   h00 * p0.z + h10 * t0.z + h01 * p1.z + h11 * t1.z);
}

// The curve runs from q1 at t = 0 to q2 at t = 1; q0 and q3 only steer the directions at those two
// ends.
Vector4 catmull_rom_point(const Vector4& q0, const Vector4& q1, const Vector4& q2, const Vector4& q3, float t)
{
    // Unit tangents, unlike the textbook spline.
    const Vector4 m1 = normalised(Vector4(0.5f * (q2.x - q0.x), 0.5f * (q2.y - q0.y), 0.5f * (q2.z - q0.z)));
    const Vector4 m2 = normalised(Vector4(0.5f * (q3.x - q1.x), 0.5f * (q3.y - q1.y), 0.5f * (q3.z - q1.z)));
    return hermite_point(q1, m1, q2, m2, t);
}

void ModelInstance::SetGasEffect(bool on)
{
    // Only a change from off to on resets the arc, so repeated calls leave a running one alone. A
    // duration of -1 asks DrawArcs for a new arc, and arcFrom at -1 makes its start random.
    if (on && !gasEffect) {
        arcStart = int32_t(mm_time_ms());
        arcDuration = arcFrom = arcTo = -1;
    }
    gasEffect = on ? 1 : 0;
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            children[i]->SetGasEffect(on);
}

void ModelInstance::DrawArcs()
{
    D3DDisplayDevice* r = g_renderer;
    if (!r || !mesh || mesh->vertexCount <= 0 || (mesh->name && strncasecmp(mesh->name, "turret", 6) == 0))
        return;
    const uint32_t now = mm_time_ms();
    Vector4* P = arcPoints;
    if (arcDuration == -1) {
        // The old arcTo has to be read here, before the next line replaces it, for the arc to
        // continue from where it ended.
        arcFrom = arcFrom == -1 ? arc_random(mesh->vertexCount) : arcTo;
        arcTo = arc_random(mesh->vertexCount);
        arcDuration = arc_random(10) * 50 + 300;
        P[0] = mesh_point(mesh, arcFrom);
        P[kArcEnd] = mesh_point(mesh, arcTo);
        arc_subdivide(P, 0, 10);
    }
    // The unsigned difference stays right when the millisecond clock wraps.
    const int32_t age = int32_t(now - uint32_t(arcStart));
    // The even inner points wander; the offsets add up from draw to draw.
    for (int o = 1; o <= 9; ++o) {
        Vector4 d, n;
        P[2 * o + 2].Sub(d, P[2 * o]);
        Vector4(0.0f, 1.0f, 0.0f).Cross(n, normalised(d));
        n = normalised(n);
        n *= 2.0f;
        // The age in milliseconds is taken as radians, so the phase leaps between draws, and o *
        // 10 sets neighbouring points apart. Points 0 and 20 are outside the loop and stay on
        // their vertices.
        const double tau = double(o * 10) + double(age);
        P[2 * o].x += float(std::sin(tau)) * n.x;
        P[2 * o].y += float(std::cos(tau)) * n.y * 5.0f;
        P[2 * o].z += float(std::cos(tau)) * n.z;
    }
    // The odd points first become copies of the even point before them, since the spline below
    // reads odd neighbours on both sides. Points 1 and 19 remain copies.
    for (int o = 1; o <= 19; o += 2)
        P[o] = P[o - 1];
    for (int o = 3; o <= 17; o += 2)
        P[o] = catmull_rom_point(P[o - 2], P[o - 1], P[o + 1], P[o + 2], 0.15f);

    Matrix4 w, v, wv;
    r->GetWorldMatrix(w);
    r->GetViewMatrix(v);
    v.Multiply(wv, w);
    BeamVertex strip[2 * kArcPoints];
    // Points go to view space before the strip is widened by 2 units each way, so its width does
    // not depend on how the model is turned. The matrices are set to identity below for the same
    // reason.
    for (int k = 0; k < kArcPoints; ++k) {
        Vector4 q;
        wv.TransformPoint(q, P[k]);
        const float tv = (k & 1) ? 1.0f : 0.0f;
        strip[2 * k] = BeamVertex{q.x - 2.0f, q.y - 2.0f, q.z, 0xFFFFFFFFu, 0.0f, tv};
        strip[2 * k + 1] = BeamVertex{q.x + 2.0f, q.y + 2.0f, q.z, 0xFFFFFFFFu, 1.0f, tv};
    }

    using namespace gpu;
    r->SetPixelShader(-1);
    r->SetTextureStageState(0, tss::color_arg1, ta::texture);
    r->SetTextureStageState(0, tss::color_arg2, ta::current);
    r->SetTextureStageState(0, tss::color_op, top::select_arg1);
    r->SetTextureStageState(0, tss::alpha_arg1, ta::texture);
    r->SetTextureStageState(0, tss::alpha_op, top::select_arg1);
    r->SetTextureStageState(1, tss::color_op, top::disable);
    r->SetTextureStageState(1, tss::alpha_op, top::disable);
    r->PushWorldMatrix();
    r->PushViewMatrix();
    r->LoadViewIdentity();
    r->LoadWorldIdentity();
    r->PushState(RS_CULL_MODE, CULL_NONE);
    r->PushState(RS_ALPHA_BLEND, 1);
    r->PushState(RS_SRC_BLEND, blend::one);
    r->PushState(RS_DEST_BLEND, blend::one);
    if (r->device)
        r->device->set_texture(0, EffectScene::Instance()->bolt_texture);
    // Points 0 to 20; point 21 is carried along undrawn.
    r->DrawUserPrimitives(strip, 40, kArcStride, kArcFvf, pt::triangle_strip);
    r->PopState(RS_CULL_MODE);
    r->PopState(RS_ALPHA_BLEND);
    r->SetState(RS_ALPHA_BLEND, 1);
    r->PopState(RS_SRC_BLEND);
    r->PopState(RS_DEST_BLEND);
    r->PopWorldMatrix();
    r->PopViewMatrix();
    r->SetTextureStageState(0, tss::color_op, top::modulate);
    r->SetTextureStageState(0, tss::alpha_arg1, ta::texture);
    r->SetTextureStageState(0, tss::alpha_op, top::modulate);

    // Tested after drawing, so an expired arc is still shown once more and the next call picks its
    // successor.
    if (age >= arcDuration) {
        arcStart = int32_t(now);
        arcDuration = -1;
    }
}
