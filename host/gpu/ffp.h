#pragma once
// The fixed-function pipeline as generated GLSL: a vertex program and a
// pixel program made from a key of the states they depend on, cached by the
// back end. Programs of the shader front ends (HLSL, assembly) plug into the
// same interface, which is:
//
// Vertex inputs (all vec4, missing components as (0, 0, 0, 1)), by semantic:
//   a_position 0 (POSITION / POSITIONT), a_blendweight 1, a_blendindices 2,
//   a_normal 3, a_psize 4, a_color0 5, a_color1 6, a_tex0..a_tex7 7-14, a_tangent 15.
// Varyings: v_diffuse, v_specular (declared with the V_COLOR_QUAL macro, which
//   is "flat" under flat shading), v_tex[8], v_fog (vertex fog factor, 1 = none),
//   v_fog_dist (distance for table fog).
// A vertex program text defines `vec4 vertex_main()`, writes the varyings it
//   uses and returns the clip position in the Direct3D convention; the layer
//   maps it to GL (z 0..w, y down, pixel centres). Its constant registers are
//   `uniform vec4 vc[256]`.
// A pixel program text defines `vec4 pixel_main()` and reads the varyings and
//   the samplers u_t0..u_t7 it declares itself; constant registers are
//   `uniform vec4 pc[32]`. Fog and the alpha test follow it, as on the
//   original platform.

#include <cstdint>
#include <string>

#include "host/gpu/device.h"

namespace gpu {

// Attribute location of a declaration usage; -1 for one the layer does not feed.
int attribute_location(uint8_t usage, uint8_t usage_index);

// Describes the bound vertex layout to the key builder.
struct VertexInputs {
    bool pretransformed = false, normal = false, psize = false, color0 = false, color1 = false;
    uint8_t tex_dims[8] = {};  // components of each texture set, 0 if absent
};

// Kind of texture bound to a stage.
enum : uint8_t { tex_none = 0, tex_2d = 1, tex_cube = 2, tex_3d = 3 };

struct FfVertexKey {
    uint8_t pretransformed, normal, psize, color0, color1;
    uint8_t lighting, lights, specular, local_viewer, normalize;
    uint8_t diffuse_src, ambient_src, specular_src, emissive_src;  // 0 material, 1 colour 0, 2 colour 1
    uint8_t vertex_fog, range_fog, table_fog, wfog;
    uint8_t point_scale, flat, stages;
    uint8_t tci[8], tcgen[8], ttff[8], projected[8], in_dims[8];
};

struct FfStageKey {
    uint8_t color_op, color_arg1, color_arg2, color_arg0;
    uint8_t alpha_op, alpha_arg1, alpha_arg2, alpha_arg0;
    uint8_t result_temp, texture, signed_bump, coord_dims, projected;
};

struct FfPixelKey {
    uint8_t stages;
    uint8_t specular, fog_mode, table_fog, alpha_func, point_sprite, flat;
    FfStageKey stage[8];
};

// Stages in use: up to the first whose colour op is DISABLE.
uint32_t active_stages(const DeviceState& s);
void make_vertex_key(const DeviceState& s, const VertexInputs& in, uint32_t stages, uint32_t primitive_type,
                     FfVertexKey& key);
void make_pixel_key(const DeviceState& s, const uint8_t texture_kind[8], const bool signed_bump[8],
                    const FfVertexKey& vk, uint32_t primitive_type, FfPixelKey& key);

// Program texts. The key-less forms wrap a front end's program text.
std::string vertex_program_glsl(const FfVertexKey& key);
std::string pixel_program_glsl(const FfPixelKey& key);
std::string vertex_program_wrap(const std::string& text, bool flat, uint32_t fog_mode, bool table_fog, bool wfog,
                                uint32_t vertex_fog);
std::string pixel_program_wrap(const std::string& text, const FfPixelKey& fog_and_alpha);

}  // namespace gpu
