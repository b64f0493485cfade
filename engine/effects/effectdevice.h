#pragma once
// What the effects share about device objects: the global renderer's device,
// releasing an object and forgetting it, and the index patterns of quads and
// of the bands between rings.

#include <cstdint>
#include <cstring>

#include "engine/graphics/displaydevice.h"
#include "host/gpu/device.h"

inline gpu::Device* effect_device()
{
    return g_renderer ? g_renderer->device : nullptr;
}

template <class T>
void effect_release(T*& object)
{
    if (object) object->release();
    object = nullptr;
}

// The two triangles of quad q of four vertices each: 4q, 4q+1, 4q+2, 4q+2,
// 4q+3, 4q.
inline void write_quad_indices(uint16_t* out, int q)
{
    const uint16_t v = uint16_t(4 * q);
    const uint16_t six[6] = {v, uint16_t(v + 1), uint16_t(v + 2), uint16_t(v + 2), uint16_t(v + 3), v};
    std::memcpy(out, six, sizeof six);
}

// The triangles of `bands` bands of `segments` quads between rings of
// `ring_points` vertices: for a = band x ring_points + segment, (a, a+1,
// a+ring_points+1) and (a+ring_points+1, a+ring_points, a).
inline void ring_band_indices(uint16_t* out, int bands, int segments, int ring_points)
{
    for (int i = 0; i < bands; ++i)
        for (int j = 0; j < segments; ++j) {
            const uint16_t a = uint16_t(ring_points * i + j);
            const uint16_t across = uint16_t(a + ring_points);
            const uint16_t six[6] = {a, uint16_t(a + 1), uint16_t(across + 1), uint16_t(across + 1), across, a};
            std::memcpy(out, six, sizeof six);
            out += 6;
        }
}

// Stage 0 shows the texture's colour with the vertex alpha, stage 1 is off,
// and both stages wrap in U and V (the tunnel and the anomaly rings).
inline void effect_texture_colour_vertex_alpha_wrapped()
{
    D3DDisplayDevice* r = g_renderer;
    if (!r) return;
    r->SetTextureStageState(0, gpu::tss::color_op, gpu::top::select_arg1);
    r->SetTextureStageState(0, gpu::tss::color_arg1, gpu::ta::texture);
    r->SetTextureStageState(0, gpu::tss::alpha_op, gpu::top::select_arg2);
    r->SetTextureStageState(0, gpu::tss::alpha_arg2, gpu::ta::diffuse);
    r->SetTextureStageState(1, gpu::tss::color_op, gpu::top::disable);
    r->SetTextureStageState(1, gpu::tss::alpha_op, gpu::top::disable);
    if (gpu::Device* d = r->device)
        for (uint32_t s : {0u, 1u}) {
            d->set_sampler_state(s, gpu::samp::address_u, gpu::taddress::wrap);
            d->set_sampler_state(s, gpu::samp::address_v, gpu::taddress::wrap);
        }
}
