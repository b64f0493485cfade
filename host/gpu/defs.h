/*
 * Defines the integer codes, flag bits and small value records that the device layer trades in,
 * with inline helpers that pack or unpack result codes, four-character formats, vertex format
 * codes and shader versions. It holds no shared state: the constants are fixed at compile time and
 * the records are plain structs copied by value. Default member values matter here, because code
 * elsewhere starts from a default-constructed record and fills in just what it needs. Several
 * records are also built by position from a brace list, so the order of their fields is part of
 * their contract.
 */
#pragma once
// The device layer's constants and plain records. The numbers are the ones the
// game's code and data pass as raw values (render states, formats, blend
// modes, vertex format codes, result codes), so they keep those values.

#include <cstdint>
#include <cstring>
#include <string>

namespace gpu {

using Result = int32_t;
using Color = uint32_t;  // 0xAARRGGBB; in memory the bytes are B, G, R, A

// ---- results -------------------------------------------------------------
constexpr Result ok = 0;
// Puts the code in the low 16 bits under a fixed upper half whose top bit is set, so the result is
// negative and failed() catches it. For 2156 (0x86C) the value is 0x8876086C. A code above 0xFFFF
// would change the upper half.
constexpr Result make_error(uint32_t code) { return static_cast<Result>(0x88760000u | code); }
constexpr Result err_wrong_texture_format = make_error(2072);
constexpr Result err_unsupported_color_op = make_error(2073);
constexpr Result err_unsupported_color_arg = make_error(2074);
constexpr Result err_unsupported_alpha_op = make_error(2075);
constexpr Result err_unsupported_alpha_arg = make_error(2076);
constexpr Result err_too_many_operations = make_error(2077);
constexpr Result err_conflicting_texture_filter = make_error(2078);
constexpr Result err_unsupported_factor_value = make_error(2079);
constexpr Result err_conflicting_render_state = make_error(2081);
constexpr Result err_unsupported_texture_filter = make_error(2082);
constexpr Result err_driver_internal = make_error(2087);
constexpr Result err_not_found = make_error(2150);
constexpr Result err_more_data = make_error(2151);
constexpr Result err_device_lost = make_error(2152);
constexpr Result err_device_not_reset = make_error(2153);
constexpr Result err_not_available = make_error(2154);
constexpr Result err_out_of_video_memory = make_error(380);
constexpr Result err_invalid_device = make_error(2155);
constexpr Result err_invalid_call = make_error(2156);
constexpr Result err_driver_invalid_call = make_error(2157);
constexpr Result err_was_still_drawing = make_error(540);
// These four are whole 32-bit codes with a different upper half, so they cannot go through
// make_error. Their top bit is set too, so they count as failures.
constexpr Result err_out_of_memory = static_cast<Result>(0x8007000Eu);
constexpr Result err_fail = static_cast<Result>(0x80004005u);
constexpr Result err_invalid_arg = static_cast<Result>(0x80070057u);
constexpr Result err_not_implemented = static_cast<Result>(0x80004001u);

// Tests the sign and nothing else: a positive result that is not ok still counts as success.
// Compare with ok where the difference matters, as Device::swap_chain_present does for its queued
// results.
inline bool failed(Result r) { return r < 0; }
inline bool succeeded(Result r) { return r >= 0; }
// The symbolic name of a result ("D3DERR_INVALIDCALL", "E_FAIL", ...); an
// unknown code gives its value in hex.
std::string result_name(Result r);

// ---- formats ---------------------------------------------------------------
namespace fmt {
// The value 0 stands for "not chosen": Device swaps it for x8r8g8b8 when it makes the back buffer.
// Colour, depth, vertex and index formats share one number space, so a format's kind has to be
// looked up, not read from its range.
constexpr uint32_t unknown = 0, r8g8b8 = 20, a8r8g8b8 = 21, x8r8g8b8 = 22, r5g6b5 = 23, x1r5g5b5 = 24,
                   a1r5g5b5 = 25, a4r4g4b4 = 26, r3g3b2 = 27, a8 = 28, a8r3g3b2 = 29, x4r4g4b4 = 30,
                   a8b8g8r8 = 32, x8b8g8r8 = 33, l8 = 50, a8l8 = 51, v8u8 = 60, d16_lockable = 70, d32 = 71,
                   d15s1 = 73, d24s8 = 75, d24x8 = 77, d24x4s4 = 79, d16 = 80, vertex_data = 100, index16 = 101,
                   index32 = 102;
// Packs four characters with the first in the lowest byte, so in little-endian memory they read in
// order. 'D','X','T','1' gives 0x31545844.
constexpr uint32_t fourcc(char a, char b, char c, char d)
{
    // The step through uint8_t is needed where char is signed: a character of 0x80 or more would
    // otherwise widen to a negative number and fill the higher bytes with ones.
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}
// These five differ only in the top byte, 0x31 to 0x35, and lie far above the small numeric
// formats, so both kinds can share one uint32_t without clashing.
constexpr uint32_t dxt1 = fourcc('D', 'X', 'T', '1'), dxt2 = fourcc('D', 'X', 'T', '2'),
                   dxt3 = fourcc('D', 'X', 'T', '3'), dxt4 = fourcc('D', 'X', 'T', '4'),
                   dxt5 = fourcc('D', 'X', 'T', '5');
}  // namespace fmt

namespace pool { constexpr uint32_t default_ = 0, managed = 1, system_mem = 2, scratch = 3; }
namespace usage {
// Single bits, to be combined with | and tested with &. Device refuses render_target,
// depth_stencil and dynamic together with the managed pool.
constexpr uint32_t render_target = 0x1, depth_stencil = 0x2, write_only = 0x8, software_processing = 0x10,
                   do_not_clip = 0x20, points = 0x40, dynamic = 0x200, autogen_mipmap = 0x400;
}
namespace lock { constexpr uint32_t read_only = 0x10, no_sys_lock = 0x800, no_overwrite = 0x1000, discard = 0x2000, do_not_wait = 0x4000, no_dirty_update = 0x8000; }
namespace rtype { constexpr uint32_t surface = 1, volume = 2, texture = 3, volume_texture = 4, cube_texture = 5, vertex_buffer = 6, index_buffer = 7; }
namespace devtype { constexpr uint32_t hal = 1, ref = 2, sw = 3; }
namespace create {
constexpr uint32_t fpu_preserve = 0x2, multithreaded = 0x4, pure_device = 0x10, software_vp = 0x20,
                   hardware_vp = 0x40, mixed_vp = 0x80;
}
namespace ms { constexpr uint32_t none = 0, non_maskable = 1; }
namespace swap { constexpr uint32_t discard = 1, flip = 2, copy = 3; }
namespace present { constexpr uint32_t interval_default = 0, interval_one = 1, interval_immediate = 0x80000000u; }
namespace clear { constexpr uint32_t target = 1, zbuffer = 2, stencil = 4; }
namespace cubeface { constexpr uint32_t pos_x = 0, neg_x = 1, pos_y = 2, neg_y = 3, pos_z = 4, neg_z = 5; }

// ---- render states -----------------------------------------------------------
namespace rs {
// The numbers index the render array of the device state directly, as in render[rs::vertex_blend].
// They are sparse, so looping over them also visits slots without a name here.
constexpr uint32_t zenable = 7, fill_mode = 8, shade_mode = 9, zwrite_enable = 14, alpha_test_enable = 15,
                   last_pixel = 16, src_blend = 19, dest_blend = 20, cull_mode = 22, zfunc = 23, alpha_ref = 24,
                   alpha_func = 25, dither_enable = 26, alpha_blend_enable = 27, fog_enable = 28,
                   specular_enable = 29, fog_color = 34, fog_table_mode = 35, fog_start = 36, fog_end = 37,
                   fog_density = 38, range_fog_enable = 48, stencil_enable = 52, stencil_fail = 53,
                   stencil_zfail = 54, stencil_pass = 55, stencil_func = 56, stencil_ref = 57, stencil_mask = 58,
                   stencil_write_mask = 59, texture_factor = 60, wrap0 = 128, clipping = 136, lighting = 137,
                   ambient = 139, fog_vertex_mode = 140, color_vertex = 141, local_viewer = 142,
                   normalize_normals = 143, diffuse_material_source = 145, specular_material_source = 146,
                   ambient_material_source = 147, emissive_material_source = 148, vertex_blend = 151,
                   clip_plane_enable = 152, point_size = 154, point_size_min = 155, point_sprite_enable = 156,
                   point_scale_enable = 157, point_scale_a = 158, point_scale_b = 159, point_scale_c = 160,
                   multisample_antialias = 161, multisample_mask = 162, point_size_max = 166,
                   indexed_vertex_blend_enable = 167, color_write_enable = 168, tween_factor = 170, blend_op = 171,
                   scissor_test_enable = 174, slope_scale_depth_bias = 175, antialiased_line_enable = 176,
                   two_sided_stencil_mode = 185, ccw_stencil_fail = 186, ccw_stencil_zfail = 187,
                   ccw_stencil_pass = 188, ccw_stencil_func = 189, blend_factor = 193, srgb_write_enable = 194,
                   depth_bias = 195, separate_alpha_blend_enable = 206, src_blend_alpha = 207,
                   dest_blend_alpha = 208, blend_op_alpha = 209;
// The slot count for a table indexed by render state number, not the number of states: the highest
// one named above is 209.
constexpr uint32_t count = 256;
}  // namespace rs

namespace zb { constexpr uint32_t off = 0, on = 1, use_w = 2; }
namespace fill { constexpr uint32_t point = 1, wireframe = 2, solid = 3; }
namespace shade { constexpr uint32_t flat = 1, gouraud = 2; }
namespace cull { constexpr uint32_t none = 1, cw = 2, ccw = 3; }
namespace cmp { constexpr uint32_t never = 1, less = 2, equal = 3, less_equal = 4, greater = 5, not_equal = 6, greater_equal = 7, always = 8; }
namespace blend {
constexpr uint32_t zero = 1, one = 2, src_color = 3, inv_src_color = 4, src_alpha = 5, inv_src_alpha = 6,
                   dest_alpha = 7, inv_dest_alpha = 8, dest_color = 9, inv_dest_color = 10, src_alpha_sat = 11,
                   both_src_alpha = 12, both_inv_src_alpha = 13, blend_factor = 14, inv_blend_factor = 15;
}
namespace blendop { constexpr uint32_t add = 1, subtract = 2, rev_subtract = 3, min = 4, max = 5; }
namespace stencilop { constexpr uint32_t keep = 1, zero = 2, replace = 3, incr_sat = 4, decr_sat = 5, invert = 6, incr = 7, decr = 8; }
namespace fog { constexpr uint32_t none = 0, exp = 1, exp2 = 2, linear = 3; }
namespace mcs { constexpr uint32_t material = 0, color1 = 1, color2 = 2; }

// Float render states travel as their bit patterns.
inline uint32_t float_bits(float f) { uint32_t u; std::memcpy(&u, &f, 4); return u; }
// Reverses float_bits by copying the bytes, with no numeric conversion: 0x3F800000 becomes 1.0f,
// while a cast would give 1065353216.0f. The copy also avoids reading an integer through a float
// pointer, which the language does not allow.
inline float bits_float(uint32_t u) { float f; std::memcpy(&f, &u, 4); return f; }

// ---- texture stages ------------------------------------------------------------
namespace tss {
constexpr uint32_t color_op = 1, color_arg1 = 2, color_arg2 = 3, alpha_op = 4, alpha_arg1 = 5, alpha_arg2 = 6,
                   bump_env_mat00 = 7, bump_env_mat01 = 8, bump_env_mat10 = 9, bump_env_mat11 = 10,
                   tex_coord_index = 11, bump_env_lscale = 22, bump_env_loffset = 23,
                   texture_transform_flags = 24, color_arg0 = 26, alpha_arg0 = 27, result_arg = 28, constant = 32;
// One more than the highest stage state, constant = 32, so a table of this size can be indexed by
// the raw number; the unnamed numbers between leave unused slots.
constexpr uint32_t count = 33;
}  // namespace tss
namespace top {
constexpr uint32_t disable = 1, select_arg1 = 2, select_arg2 = 3, modulate = 4, modulate2x = 5, modulate4x = 6,
                   add = 7, add_signed = 8, add_signed2x = 9, subtract = 10, add_smooth = 11,
                   blend_diffuse_alpha = 12, blend_texture_alpha = 13, blend_factor_alpha = 14,
                   blend_texture_alpha_pm = 15, blend_current_alpha = 16, premodulate = 17,
                   modulate_alpha_add_color = 18, modulate_color_add_alpha = 19, modulate_inv_alpha_add_color = 20,
                   modulate_inv_color_add_alpha = 21, bump_env_map = 22, bump_env_map_luminance = 23,
                   dot_product3 = 24, multiply_add = 25, lerp = 26;
}
namespace ta {
// The low four bits choose the source and the higher bits modify it, so mask with select_mask
// before comparing. For example 0x12 is the complement of texture, and 0x12 & 0xf gives 2,
// texture.
constexpr uint32_t select_mask = 0xf, diffuse = 0, current = 1, texture = 2, tfactor = 3, specular = 4, temp = 5,
                   constant = 6, complement = 0x10, alpha_replicate = 0x20;
}
namespace ttff { constexpr uint32_t disable = 0, count1 = 1, count2 = 2, count3 = 3, count4 = 4, projected = 256; }
namespace tci { constexpr uint32_t pass_thru = 0, camera_space_normal = 0x10000, camera_space_position = 0x20000, camera_space_reflection = 0x30000; }

// ---- samplers ------------------------------------------------------------------
namespace samp {
constexpr uint32_t address_u = 1, address_v = 2, address_w = 3, border_color = 4, mag_filter = 5, min_filter = 6,
                   mip_filter = 7, mip_lod_bias = 8, max_mip_level = 9, max_anisotropy = 10, srgb_texture = 11;
// Leaves room above the highest sampler state named here, which is 11.
constexpr uint32_t count = 14;
}  // namespace samp
namespace taddress { constexpr uint32_t wrap = 1, mirror = 2, clamp = 3, border = 4, mirror_once = 5; }
namespace texf { constexpr uint32_t none = 0, point = 1, linear = 2, anisotropic = 3; }

// ---- transforms, primitives, vertex formats -------------------------------------
namespace ts { constexpr uint32_t view = 2, projection = 3, texture0 = 16, world = 256; }
namespace pt { constexpr uint32_t point_list = 1, line_list = 2, line_strip = 3, triangle_list = 4, triangle_strip = 5, triangle_fan = 6; }
namespace fvf {
// Compare the whole masked value, not single bits, because the position codes overlap: xyzw
// (0x4002) contains the bit of xyz (0x2), and xyzb1 (0x6) contains those of both xyz and xyzrhw.
// The two last_beta flags lie outside position_mask and have to be tested apart.
constexpr uint32_t position_mask = 0x400E, xyz = 0x2, xyzrhw = 0x4, xyzb1 = 0x6, xyzb2 = 0x8, xyzb3 = 0xA,
                   xyzb4 = 0xC, xyzb5 = 0xE, xyzw = 0x4002, normal = 0x10, psize = 0x20, diffuse = 0x40,
                   specular = 0x80, tex_count_mask = 0xF00, tex_count_shift = 8, last_beta_ubyte4 = 0x1000,
                   last_beta_color = 0x8000;
// Places the number of texture sets in bits 8 to 11: tex(2) is 0x200. The field holds up to 15;
// tex(16) would be 0x1000, which is last_beta_ubyte4.
constexpr uint32_t tex(uint32_t n) { return n << tex_count_shift; }
// Component count of texture set i: the two bits at 16 + 2i (0 = 2, 1 = 3, 2 = 4, 3 = 1).
constexpr uint32_t tex_coord_size3(uint32_t i) { return 1u << (16 + 2 * i); }
// For set 1 this is 2 << 18, or 0x80000. The set number must stay within 0 to 7, since at 8 the
// shift reaches the full width of the integer, which is undefined.
constexpr uint32_t tex_coord_size4(uint32_t i) { return 2u << (16 + 2 * i); }
// Sets both bits of the field: 0x30000 for set 0. Two components need no helper, because their
// field value is 0.
constexpr uint32_t tex_coord_size1(uint32_t i) { return 3u << (16 + 2 * i); }
}  // namespace fvf
// Bytes of one vertex of an FVF code; 0 for an invalid code.
uint32_t fvf_vertex_size(uint32_t fvf);

// Vertex declarations.
namespace decltype_ {
// The code unused lies above the real types, and Device::create_vertex_declaration relies on that
// by refusing any element whose type is at or above it.
constexpr uint8_t float1 = 0, float2 = 1, float3 = 2, float4 = 3, color = 4, ubyte4 = 5, short2 = 6, short4 = 7,
                  ubyte4n = 8, short2n = 9, short4n = 10, ushort2n = 11, ushort4n = 12, unused = 17;
}
namespace declusage {
// The usage position goes through the matrices, while position_t marks coordinates that are
// already in target pixels. Device::measure chooses its arithmetic by this difference.
constexpr uint8_t position = 0, blend_weight = 1, blend_indices = 2, normal = 3, psize = 4, texcoord = 5,
                  tangent = 6, binormal = 7, position_t = 9, color = 10, fog = 11, depth = 12;
}
// One field of a vertex layout, eight bytes without padding. A list of these has no count:
// Device::create_vertex_declaration walks it until stream is 0xFF, so a list without decl_end()
// would be read past its end.
struct VertexElement {
    uint16_t stream = 0;
    // Counted in bytes from the start of the vertex within its stream.
    uint16_t offset = 0;
    uint8_t type = decltype_::float3;
    uint8_t method = 0;
    uint8_t usage = declusage::position;
    // Tells apart elements with the same usage, such as several texture coordinate sets.
    // Device::measure takes its position from index 0.
    uint8_t usage_index = 0;
};
// The element that ends a declaration list.
constexpr VertexElement decl_end() { return VertexElement{0xFF, 0, decltype_::unused, 0, 0, 0}; }

// ---- lights and materials ------------------------------------------------------
namespace light { constexpr uint32_t point = 1, spot = 2, directional = 3; }
struct ColorValue { float r = 0, g = 0, b = 0, a = 0; };
struct Vec3 { float x = 0, y = 0, z = 0; };
// A default light is directional, white and shines along +z; its specular and ambient parts are
// black, and its range and attenuation are 0, so other light types need those set.
struct Light {
    uint32_t type = light::directional;
    ColorValue diffuse{1, 1, 1, 0}, specular, ambient;
    Vec3 position, direction{0, 0, 1};
    float range = 0, falloff = 0, attenuation0 = 0, attenuation1 = 0, attenuation2 = 0, theta = 0, phi = 0;
};
// Every colour starts as zero, alpha included, so a default material is black and fully
// transparent until it is filled in.
struct Material {
    ColorValue diffuse, ambient, specular, emissive;
    float power = 0;
};

// Row-major 4x4 matrix; points are row vectors (p' = p x M), row 3 is the translation.
struct Matrix {
    // Starts as the identity, so an untouched matrix leaves points as they are. With row vectors a
    // move lives in the last row: setting m[3][0] to 5 adds 5 to x when the point's w is 1.
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    static Matrix identity() { return Matrix{}; }
};
// Order counts: Device::measure nests two calls as (world x view) x projection, so a point meets
// world first. Swapping the arguments gives a different transform.
Matrix multiply(const Matrix& a, const Matrix& b);  // a then b: a x b

// The right and bottom edges are exclusive, so the width is right - left. The fields are signed,
// which lets a rectangle start left of or above its surface and be detected or clipped.
struct Rect { int32_t left = 0, top = 0, right = 0, bottom = 0; };
// A part of a target in fractions of its width and height (0 to 1, top-down);
// empty when left >= right or top >= bottom.
struct DrawArea {
    // The default edges are inverted, which makes a new area empty. They are not a neutral start
    // for taking minima and maxima, so Device::measure replaces an empty area with the first box
    // instead of merging the two.
    float left = 1, top = 1, right = 0, bottom = 0;
    static DrawArea whole() { return DrawArea{0, 0, 1, 1}; }
    // Written as the negation of "less than" so that an area with a NaN edge counts as empty too.
    bool empty() const { return !(left < right && top < bottom); }
    // Edges beyond 0 and 1 are accepted, so an area that was grown past the target still counts as
    // covering it.
    bool covers_whole() const { return left <= 0 && top <= 0 && right >= 1 && bottom >= 1; }
    // The area grown by dx of the width and dy of the height each way (an
    // empty one stays empty).
    DrawArea grown(float dx, float dy) const
    {
        // Nothing is clamped, so the whole area grown by 0.1 runs from -0.1 to 1.1. The empty case
        // must return early: the default edges 1 and 0 grown by 0.6 would become 0.4 and 0.6, an
        // area that is not empty.
        return empty() ? *this : DrawArea{left - dx, top - dy, right + dx, bottom + dy};
    }
};
struct Box { uint32_t left = 0, top = 0, right = 0, bottom = 0, front = 0, back = 0; };
// Position and size are in pixels of the target, and the default depth range is the full 0 to 1.
// The default size is zero, so Device fills it from the back buffer or from a new first target.
struct Viewport { uint32_t x = 0, y = 0, width = 0, height = 0; float min_z = 0, max_z = 1; };

struct DisplayMode { uint32_t width = 0, height = 0, refresh_rate = 0, format = fmt::unknown; };

struct AdapterIdentifier {
    std::string driver, description, device_name;
    uint64_t driver_version = 0;
    uint32_t vendor_id = 0, device_id = 0, subsys_id = 0, revision = 0;
    uint8_t device_identifier[16] = {};
    uint32_t whql_level = 0;
};

// What the device is made with or reset to. Device::reset works on a copy and writes that copy
// back to the caller once the backend has accepted it.
struct PresentParams {
    // The sizes are used as given for the back buffer, the automatic depth surface and the first
    // viewport. An unknown format is replaced when the back buffer is made.
    uint32_t back_buffer_width = 0, back_buffer_height = 0, back_buffer_format = fmt::unknown;
    uint32_t back_buffer_count = 1;
    uint32_t multisample_type = ms::none, multisample_quality = 0;
    uint32_t swap_effect = swap::discard;
    bool windowed = true;
    // When set, Device makes a depth surface of the back buffer's size and multisample type and
    // binds it. When clear, no depth surface is bound until a caller sets one.
    bool enable_auto_depth_stencil = true;
    uint32_t auto_depth_stencil_format = fmt::d24s8;
    uint32_t flags = 0;
    uint32_t refresh_rate = 0;
    uint32_t presentation_interval = present::interval_immediate;
};

namespace devcaps { constexpr uint32_t hw_transform_and_light = 0x10000, pure_device = 0x100000; }
namespace rastercaps {
constexpr uint32_t dither = 0x1, ztest = 0x10, fog_vertex = 0x80, fog_table = 0x100, mipmap_lod_bias = 0x2000,
                   fog_range = 0x10000, anisotropy = 0x20000, wbuffer = 0x40000, wfog = 0x100000, zfog = 0x200000,
                   scissor_test = 0x1000000, slope_scale_depth_bias = 0x2000000, depth_bias = 0x4000000;
}
// vs_version(1, 1) is 0xFFFE0101. Each part has eight bits; a minor number above 255 would run
// into the major one.
constexpr uint32_t vs_version(uint32_t major, uint32_t minor) { return 0xFFFE0000u | major << 8 | minor; }
// Versions of one kind can be compared as plain integers, since major lies above minor:
// ps_version(1, 1) is 0xFFFF0101 and is less than ps_version(2, 0). A caps value of 0 is below
// them all and so means no pixel shaders.
constexpr uint32_t ps_version(uint32_t major, uint32_t minor) { return 0xFFFF0000u | major << 8 | minor; }
constexpr uint32_t version_major(uint32_t v) { return (v >> 8) & 0xFF; }
constexpr uint32_t version_minor(uint32_t v) { return v & 0xFF; }

// The limits Device checks its arguments against. Zero is a real limit, not "unlimited": with the
// default maximum sizes, any texture would be refused.
struct Caps {
    uint32_t device_type = devtype::hal;
    uint32_t adapter = 0;
    uint32_t dev_caps = 0;
    uint32_t raster_caps = 0;
    uint32_t max_texture_width = 0, max_texture_height = 0, max_volume_extent = 0;
    uint32_t max_anisotropy = 0;
    uint32_t max_simultaneous_textures = 0, max_texture_blend_stages = 0;
    uint32_t max_active_lights = 0;
    uint32_t max_streams = 0;
    uint32_t max_primitive_count = 0, max_vertex_index = 0;
    float max_point_size = 0;
    uint32_t vertex_shader_version = 0, pixel_shader_version = 0;
    uint32_t max_vertex_shader_const = 0;
    uint32_t num_simultaneous_rts = 1;
};

// Device fills this from positional brace lists and every field is a uint32_t, so reordering the
// fields would swap values without any compile error.
struct SurfaceDesc {
    uint32_t format = fmt::unknown, type = rtype::surface, usage = 0, pool = pool::default_;
    uint32_t multisample_type = ms::none, multisample_quality = 0;
    uint32_t width = 0, height = 0;
};
struct VolumeDesc { uint32_t format = fmt::unknown, usage = 0, pool = pool::default_, width = 0, height = 0, depth = 0; };
// The pitch is the distance in bytes from one row to the next. It can be more than the width times
// the pixel size, so step between rows with it.
struct LockedRect { int32_t pitch = 0; void* bits = nullptr; };
struct LockedBox { int32_t row_pitch = 0, slice_pitch = 0; void* bits = nullptr; };
struct BufferDesc { uint32_t format = fmt::vertex_data, type = rtype::vertex_buffer, usage = 0, pool = pool::managed, size = 0, fvf = 0; };

// Gamma ramp: 256 entries per channel, 0..65535.
struct GammaRamp { uint16_t red[256], green[256], blue[256]; };

namespace sbt { constexpr uint32_t all = 1, pixel_state = 2, vertex_state = 3; }

}  // namespace gpu
