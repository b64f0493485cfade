// The render-state cache's flush, the states set once after the device is
// made, fog, and the state operations that go to the device at once.
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/enginelog.h"

using namespace gpu;

// Sends render states to the device by two routes. Cached kinds carry a wanted and an applied
// value, and the flush sends an entry only when the two differ; the other states are written
// straight through and are not compared with anything here. SetInitialStates first invalidates the
// cache, then requests defaults through it and writes the rest directly, so it needs the matrix
// stacks and the device caps filled in beforehand. SetFog keeps its own copy of the last
// parameters to skip repeated calls.
void D3DDisplayDevice::FlushStates()
{
    // With no device the entries stay different, so the changes remain pending for a later flush.
    if (!device) return;
    for (int k = 0; k < RENDER_STATE_COUNT; ++k) {
        RenderStateEntry& e = states[k];
        if (e.wanted == e.applied) continue;
        e.applied = e.wanted;
        device->set_render_state(render_state_of_kind[k], e.wanted);
    }
}

namespace {
// Unpacks 0xAARRGGBB into floats from 0 to 1. 0x003F3F3F gives 63/255, about 0.247, in red, green
// and blue, and alpha 0.
ColorValue colour_value(uint32_t c)
{
    return ColorValue{float((c >> 16) & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f, float(c & 0xFF) / 255.0f,
                      float(c >> 24) / 255.0f};
}
}  // namespace

void D3DDisplayDevice::SetInitialStates()
{
    EngineLog::Write("Setting initial d3d states");
    // A new device does not hold what the cache last sent. This marker makes any entry with a
    // different wanted value count as changed, even one whose wanted value is the same as before.
    for (RenderStateEntry& e : states) e.applied = 0xFFFFFFFFu;
    ApplyTransform(ts::projection, proj_stack[proj_top]);
    ApplyTransform(ts::view, view_stack[view_top]);
    ApplyTransform(ts::world, world_stack[world_top]);

    SetState(RS_DEPTH_TEST, HasWBuffer() ? zb::use_w : zb::on);
    SetState(RS_FILL_MODE, fill::solid);
    SetState(RS_DEPTH_WRITE, 1);
    SetState(RS_SRC_BLEND, blend::one);
    SetState(RS_DEST_BLEND, blend::zero);
    SetState(RS_CULL_MODE, cull::cw);
    SetState(RS_DEPTH_FUNC, cmp::less_equal);
    SetState(RS_ALPHA_BLEND, 0);
    SetState(RS_FOG, 0);
    SetState(RS_SPECULAR, 1);
    SetState(RS_DEPTH_BIAS, 0);
    SetState(RS_CLIPPING, 1);
    SetState(RS_LIGHTING, 0);
    SetState(RS_AMBIENT, 0x3F3F3F3Fu);
    SetState(RS_COLOR_VERTEX, 0);
    SetState(RS_NORMALIZE_NORMALS, 0);
    // Everything below goes directly to the device; the cached requests above are made even
    // without one.
    if (!device) return;

    device->set_render_state(rs::dither_enable, 1);
    device->set_render_state(rs::alpha_test_enable, 1);
    device->set_render_state(rs::alpha_func, cmp::greater);
    // With the greater comparison, a pixel passes the alpha test from alpha 32 upwards; 31 itself
    // is rejected.
    device->set_render_state(rs::alpha_ref, 31);
    device->set_render_state(rs::point_sprite_enable, 0);
    device->set_render_state(rs::point_scale_enable, 0);
    device->set_render_state(rs::shade_mode, shade::gouraud);

    Material m;
    m.diffuse = colour_value(0x00FFFFFFu);
    m.ambient = colour_value(0x003F3F3Fu);
    m.specular = colour_value(0x001F1F1Fu);
    m.emissive = colour_value(0);
    m.power = 0.0f;
    device->set_material(m);

    device->set_render_state(rs::fog_table_mode, fog::exp);
    // Render states are 32-bit integers, so float parameters are passed as their bit pattern, not
    // converted to a whole number.
    device->set_render_state(rs::fog_start, float_bits(0.5f));
    device->set_render_state(rs::fog_end, float_bits(0.8f));
    device->set_render_state(rs::fog_color, 0x00B0B0B0u);
    device->set_render_state(rs::fog_density, float_bits(0.001f));

    SetDefaultStageStates();
}

void D3DDisplayDevice::SetFog(int mode, float start, float end, float density, uint32_t colour, int force)
{
    // Exact comparison with the last call; a nonzero force sends the same parameters again, for
    // instance when the device's fog states were changed by another route.
    if (mode == fog_mode && start == fog_start && end == fog_end && density == fog_density && colour == fog_colour &&
        force == 0)
        return;
    fog_mode = mode;
    fog_start = start;
    fog_end = end;
    fog_density = density;
    fog_colour = colour;
    // The parameters are already stored here, so repeating the same call once a device exists
    // returns early unless force is set.
    if (!device) return;
    uint32_t value = fog::none;
    // Modes 1 and 2 use the density, mode 3 uses start and end, and any other mode leaves the
    // value at none, which turns off both fog formulas below.
    if (mode == 1) {
        device->set_render_state(rs::fog_density, float_bits(density));
        value = fog::exp;
    } else if (mode == 2) {
        device->set_render_state(rs::fog_density, float_bits(density));
        value = fog::exp2;
    } else if (mode == 3) {
        device->set_render_state(rs::fog_start, float_bits(start));
        device->set_render_state(rs::fog_end, float_bits(end));
        value = fog::linear;
    }
    device->set_render_state(rs::fog_color, colour);
    // Fog is computed per pixel (table) or per vertex, and the unused one is set to none so that a
    // single formula applies. Range-based fog belongs to the vertex path, hence it is set only
    // there.
    if (caps.raster_caps & rastercaps::fog_table) {
        device->set_render_state(rs::fog_vertex_mode, fog::none);
        device->set_render_state(rs::fog_table_mode, value);
    } else {
        device->set_render_state(rs::fog_table_mode, fog::none);
        device->set_render_state(rs::fog_vertex_mode, value);
        device->set_render_state(rs::range_fog_enable, (caps.raster_caps & rastercaps::fog_range) ? 1 : 0);
    }
}

void D3DDisplayDevice::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value)
{
    if (device) device->set_texture_stage_state(stage, type, value);
}

void D3DDisplayDevice::SetTextureFactor(uint32_t colour)
{
    if (device) device->set_render_state(rs::texture_factor, colour);
}

bool D3DDisplayDevice::EnableSpecular(bool flag)
{
    // Straight to the device: the cache's applied value of the specular kind
    // stays what the cache last sent.
    if (device) device->set_render_state(rs::specular_enable, flag ? 1 : 0);
    return true;
}

bool D3DDisplayDevice::SetHardwareTL(bool flag)
{
    // Only the flag is recorded; nothing is sent to the device.
    hardware_tl = flag;
    return true;
}

bool D3DDisplayDevice::SetCompressedTextures(bool flag)
{
    compressed_textures = flag;
    return true;
}

bool D3DDisplayDevice::HasWBuffer() { return (caps.raster_caps & rastercaps::wbuffer) != 0; }

float D3DDisplayDevice::GetPixelShaderVersion()
{
    // The minor number becomes the tenths digit: major 1, minor 4 gives 1.4.
    return float(version_major(caps.pixel_shader_version)) + float(version_minor(caps.pixel_shader_version)) / 10.0f;
}

float D3DDisplayDevice::GetVertexShaderVersion()
{
    return float(version_major(caps.vertex_shader_version)) + float(version_minor(caps.vertex_shader_version)) / 10.0f;
}
