// Hot math of the simulation and the renderer: binary-angle sine look-up,
// vector normalise, orientation-matrix products and the 4x4 inverse.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/math/matrix4.h"
#include "vxflight/world/angles.h"
#include "engine/math/vecmath.h"

namespace {

void BM_AngleSinCos(benchmark::State& state)
{
    // Done before the loop so that the set-up is not timed.
    sine_table_init();
    // A full turn is 2^32, so unsigned wrap-around is simply another turn. The first angle is
    // about 25.6 degrees and the next, 0xB06BD031, about 248.1.
    uint32_t angle = 0x12345678u;
    int32_t sum = 0;
    for (auto _ : state) {
        int32_t c, s;
        angle_sin_cos(&c, &s, angle);
        sum += c ^ s;
        angle += 0x9E3779B9u; // visits every quadrant
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_AngleSinCos);

void BM_AngleAsin(benchmark::State& state)
{
    sine_table_init();
    int32_t s = 12345;
    int32_t sum = 0;
    for (auto _ : state) {
        sum += angle_asin(s);
        s += 0x01234567;
        // Passing on the running sum keeps the compiler from dropping the calls whose results it
        // holds.
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_AngleAsin);

void BM_Vec3dNormalize(benchmark::State& state)
{
    vec3d v;
    vec3d_set(&v, 3.0, -4.0, 12.0);
    vec3d r;
    for (auto _ : state) {
        // Makes the compiler treat v as possibly changed, so the call cannot be worked out once
        // and moved out of the loop.
        benchmark::DoNotOptimize(v);
        vec3d_normalize(&r, &v);
        benchmark::DoNotOptimize(r);
        v.x += 0.001;
    }
}
BENCHMARK(BM_Vec3dNormalize);

void BM_Mat3fTransform(benchmark::State& state)
{
    sine_table_init();
    xform3d x;
    // 0x15555555 is a twelfth of a turn, 30 degrees.
    xform3d_rotate_z(&x, 0x15555555);
    xform3d_rotate_x(&x, 0x0A000000);
    vec3d v;
    vec3d_set(&v, 100.0, -20.0, 5.0);
    vec3d r;
    for (auto _ : state) {
        benchmark::DoNotOptimize(v);
        mat3f_transform(&r, &v, &x.rotation);
        // For a pure rotation the transpose is the inverse, so v returns to about (100, -20, 5)
        // instead of drifting far. One iteration therefore times two products, each waiting on the
        // other's result.
        mat3f_transform_transposed(&v, &r, &x.rotation);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Mat3fTransform);

void BM_Matrix4TransformPoint(benchmark::State& state)
{
    Matrix4 m;
    m.RotateY(30.0f);
    m.RotateX(10.0f);
    m.SetTranslation(Vector4(1.0f, 2.0f, 3.0f));
    Vector4 p(4.0f, 5.0f, 6.0f), r;
    for (auto _ : state) {
        benchmark::DoNotOptimize(p);
        m.TransformPoint(r, p);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Matrix4TransformPoint);

void BM_Matrix4Multiply(benchmark::State& state)
{
    Matrix4 a, b, r;
    a.RotateZ(20.0f);
    b.RotateX(35.0f);
    b.SetTranslation(Vector4(1.0f, 2.0f, 3.0f));
    for (auto _ : state) {
        // The product lands in r, the first argument.
        a.Multiply(r, b);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Matrix4Multiply);

void BM_Matrix4Invert(benchmark::State& state)
{
    Matrix4 m;
    m.RotateY(30.0f);
    m.RotateX(10.0f);
    m.SetTranslation(Vector4(1.0f, 2.0f, 3.0f));
    Matrix4 inv;
    for (auto _ : state) {
        // Hides the fixed input from the compiler, so the inverse is computed afresh in every
        // pass.
        benchmark::DoNotOptimize(m);
        inv.Invert(m);
        benchmark::DoNotOptimize(inv);
    }
}
BENCHMARK(BM_Matrix4Invert);

} // namespace
