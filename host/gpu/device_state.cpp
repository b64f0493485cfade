// The device's states: defaults, the render, stage and sampler states,
// transforms, lights, vertex input and program slots, and state blocks.

#include <algorithm>
#include <cstring>

#include "host/gpu/backend.h"
#include "host/gpu/device.h"

namespace gpu {

// Holds the device's current state in one DeviceState and lets callers set, read, save and restore
// it. While recording_block_ is set, a setter writes its value to that block's values and raises a
// flag there, leaving state_ alone; otherwise it writes state_ directly. Getters read state_. A
// StateBlock pairs a DeviceState with flags that say which parts count: capture copies the flagged
// parts from the device, and apply copies them back. Blocks come either from create_state_block,
// which picks flags by type and captures at once, or from begin_state_block, a run of setters,
// then end_state_block.
void default_state(DeviceState& s, bool auto_depth)
{
    uint32_t* r = s.render;
    // The array is cleared before the assignments below, so a render state not named in this
    // function starts at 0.
    std::fill(r, r + rs::count, 0u);
    // Depth testing starts on only when the caller says there is an automatic depth buffer.
    r[rs::zenable] = auto_depth ? zb::on : zb::off;
    r[rs::fill_mode] = fill::solid;
    r[rs::shade_mode] = shade::gouraud;
    r[rs::zwrite_enable] = 1;
    r[rs::last_pixel] = 1;
    // With the add operation set further down, one and zero give source * 1 + destination * 0, so
    // enabling blending without choosing factors still just overwrites the target.
    r[rs::src_blend] = blend::one;
    r[rs::dest_blend] = blend::zero;
    r[rs::cull_mode] = cull::ccw;
    r[rs::zfunc] = cmp::less_equal;
    r[rs::alpha_func] = cmp::always;
    // The slots are 32-bit integers, so float states are kept as their bit pattern: 1.0f is stored
    // as 0x3F800000. Storing a plain 1 would read back as a tiny denormal float.
    r[rs::fog_end] = float_bits(1.0f);
    r[rs::fog_density] = float_bits(1.0f);
    r[rs::stencil_fail] = r[rs::stencil_zfail] = r[rs::stencil_pass] = stencilop::keep;
    // Comparing with always, keeping on each outcome and using full masks means that switching the
    // stencil test on alone neither rejects a pixel nor changes the stencil buffer.
    r[rs::stencil_func] = cmp::always;
    r[rs::stencil_mask] = r[rs::stencil_write_mask] = 0xFFFFFFFFu;
    r[rs::texture_factor] = 0xFFFFFFFFu;
    r[rs::clipping] = 1;
    r[rs::lighting] = 1;
    r[rs::color_vertex] = 1;
    r[rs::local_viewer] = 1;
    r[rs::diffuse_material_source] = mcs::color1;
    r[rs::specular_material_source] = mcs::color2;
    r[rs::point_size] = float_bits(1.0f);
    r[rs::point_size_min] = float_bits(1.0f);
    r[rs::point_scale_a] = float_bits(1.0f);
    r[rs::multisample_antialias] = 1;
    r[rs::multisample_mask] = 0xFFFFFFFFu;
    r[rs::point_size_max] = float_bits(256.0f);
    r[rs::color_write_enable] = 0xF;
    r[rs::blend_op] = blendop::add;
    r[rs::ccw_stencil_fail] = r[rs::ccw_stencil_zfail] = r[rs::ccw_stencil_pass] = stencilop::keep;
    r[rs::ccw_stencil_func] = cmp::always;
    r[190] = r[191] = r[192] = 0xF;  // colour write masks of targets 1-3
    r[rs::blend_factor] = 0xFFFFFFFFu;
    r[rs::src_blend_alpha] = blend::one;
    r[rs::dest_blend_alpha] = blend::zero;
    r[rs::blend_op_alpha] = blendop::add;
    for (uint32_t i = 0; i < max_stages; ++i) {
        uint32_t* t = s.stage[i];
        std::fill(t, t + tss::count, 0u);
        // Stage 0 multiplies the texture colour by the current colour and takes alpha from its
        // first argument, the texture. Stage 1 and up start disabled, which ends the stage chain
        // until a caller turns them on.
        t[tss::color_op] = i == 0 ? top::modulate : top::disable;
        t[tss::alpha_op] = i == 0 ? top::select_arg1 : top::disable;
        t[tss::color_arg1] = t[tss::alpha_arg1] = ta::texture;
        t[tss::color_arg2] = t[tss::alpha_arg2] = ta::current;
        t[tss::color_arg0] = t[tss::alpha_arg0] = t[tss::result_arg] = ta::current;
        // Each stage reads the coordinate set of its own number, so stage 2 uses set 2. This must
        // come after the fill, which would reset the index to 0.
        t[tss::tex_coord_index] = i;
    }
    for (uint32_t i = 0; i < max_samplers; ++i) {
        uint32_t* t = s.sampler[i];
        std::fill(t, t + samp::count, 0u);
        t[samp::address_u] = t[samp::address_v] = t[samp::address_w] = taddress::wrap;
        t[samp::mag_filter] = t[samp::min_filter] = texf::point;
        // No mip filter means sampling stays on one level until a caller asks for mipmapping.
        t[samp::mip_filter] = texf::none;
        t[samp::max_anisotropy] = 1;
    }
    s.world = s.view = s.projection = Matrix{};
    for (Matrix& m : s.texture) m = Matrix{};
    s.material = Material{};
    s.lights.clear();
    std::fill(std::begin(s.textures), std::end(s.textures), nullptr);
    for (StreamSource& st : s.streams) st = StreamSource{};
    s.indices = nullptr;
    s.decl = nullptr;
    s.fvf = 0;
    s.vertex_shader = s.pixel_shader = nullptr;
    std::memset(s.vs_const, 0, sizeof s.vs_const);
    // The viewport and scissor rectangle are not written in this function, so they keep what s
    // held on entry.
    std::memset(s.ps_const, 0, sizeof s.ps_const);
}

// ---- states ------------------------------------------------------------------------

Result Device::set_render_state(uint32_t state, uint32_t value)
{
    // The index is checked before the call is recorded, so a rejected state number leaves no
    // record. The value itself is not checked and is stored as given.
    if (state >= rs::count) return err_invalid_call;
    // A double represents any 32-bit integer exactly, so the arguments lose nothing in the
    // conversion.
    record("set_render_state", {double(state), double(value)});
    if (recording_block_) {
        // The flag is what makes apply write this slot. A value stored without it would be
        // ignored.
        recording_block_->render[state] = true;
        recording_block_->values.render[state] = value;
        return ok;
    }
    state_.render[state] = value;
    return ok;
}

// The answer comes from the live state even during recording, so a value just set into a recording
// block is not what this returns.
Result Device::get_render_state(uint32_t state, uint32_t* value) const
{
    if (state >= rs::count || !value) return err_invalid_call;
    *value = state_.render[state];
    return ok;
}

Result Device::set_texture_stage_state(uint32_t stage, uint32_t type, uint32_t value)
{
    // Both indices go straight into a two-dimensional array, so each needs its own bound. A type
    // that is too large would otherwise land in the next stage's row.
    if (stage >= max_stages || type >= tss::count) return err_invalid_call;
    record("set_texture_stage_state", {double(stage), double(type), double(value)});
    if (recording_block_) {
        recording_block_->stage[stage][type] = true;
        recording_block_->values.stage[stage][type] = value;
        return ok;
    }
    state_.stage[stage][type] = value;
    return ok;
}

Result Device::get_texture_stage_state(uint32_t stage, uint32_t type, uint32_t* value) const
{
    if (stage >= max_stages || type >= tss::count || !value) return err_invalid_call;
    *value = state_.stage[stage][type];
    return ok;
}

Result Device::set_sampler_state(uint32_t sampler, uint32_t type, uint32_t value)
{
    if (sampler >= max_samplers || type >= samp::count) return err_invalid_call;
    record("set_sampler_state", {double(sampler), double(type), double(value)});
    if (recording_block_) {
        recording_block_->sampler[sampler][type] = true;
        recording_block_->values.sampler[sampler][type] = value;
        return ok;
    }
    state_.sampler[sampler][type] = value;
    return ok;
}

Result Device::get_sampler_state(uint32_t sampler, uint32_t type, uint32_t* value) const
{
    if (sampler >= max_samplers || type >= samp::count || !value) return err_invalid_call;
    *value = state_.sampler[sampler][type];
    return ok;
}

Result Device::set_texture(uint32_t stage, BaseTexture* t)
{
    // Texture slots are counted by max_samplers, not max_stages: there is one per sampler, and
    // slots beyond the fixed-function stages may be valid.
    if (stage >= max_samplers) return err_invalid_call;
    // A null texture is accepted and recorded as serial 0; storing it empties the slot.
    record("set_texture", {double(stage), double(t ? t->serial : 0)});
    if (recording_block_) {
        recording_block_->textures[stage] = true;
        recording_block_->values.textures[stage] = t;
        return ok;
    }
    state_.textures[stage] = t;
    return ok;
}

Result Device::get_texture(uint32_t stage, BaseTexture** out)
{
    if (stage >= max_samplers || !out) return err_invalid_call;
    *out = state_.textures[stage];
    // The caller receives its own reference and must release it. An empty slot gives ok with a
    // null pointer, so success alone does not mean there is a texture.
    if (*out) (*out)->add_ref();
    return ok;
}

namespace {
// Maps a transform number to its matrix inside the given state, or to null if the number names
// none. Taking the state as a parameter lets the same lookup serve the live state and a recording
// block. For example, ts::texture0 + 2 gives texture[2], and ts::texture0 + max_stages gives null.
Matrix* transform_slot(DeviceState& s, uint32_t which)
{
    if (which == ts::world) return &s.world;
    if (which == ts::view) return &s.view;
    if (which == ts::projection) return &s.projection;
    if (which >= ts::texture0 && which < ts::texture0 + max_stages) return &s.texture[which - ts::texture0];
    return nullptr;
}
}  // namespace

Result Device::set_transform(uint32_t which, const Matrix& m)
{
    record("set_transform", {double(which)});
    DeviceState& target = recording_block_ ? recording_block_->values : state_;
    Matrix* slot = transform_slot(target, which);
    // This return comes before the flag is raised, so a bad transform number leaves a recording
    // block unmarked.
    if (!slot) return err_invalid_call;
    *slot = m;
    if (recording_block_) recording_block_->transforms = true;
    return ok;
}

Result Device::get_transform(uint32_t which, Matrix* out) const
{
    // The cast only lets the const getter share transform_slot; the matrix is read through the
    // pointer and not written.
    Matrix* slot = transform_slot(const_cast<DeviceState&>(state_), which);
    if (!slot || !out) return err_invalid_call;
    *out = *slot;
    return ok;
}

Result Device::multiply_transform(uint32_t which, const Matrix& m)
{
    Matrix cur;
    Result r = get_transform(which, &cur);
    if (failed(r)) return r;
    // The new matrix is the left operand and the current one the right. Matrix products depend on
    // order, so swapping them changes the result. Going through set_transform also means the
    // product is what gets recorded.
    return set_transform(which, multiply(m, cur));
}

Result Device::set_viewport(const Viewport& vp)
{
    record("set_viewport", {double(vp.x), double(vp.y), double(vp.width), double(vp.height), vp.min_z, vp.max_z});
    Surface* rt = render_targets_[0];
    // The sums are made in 64 bits so that a huge offset cannot wrap round and pass. An edge
    // exactly on the border is allowed: on a 640-wide target, x 320 with width 320 gives 640,
    // which is not greater than 640. With no render target 0, only the zero-size check applies.
    if (vp.width == 0 || vp.height == 0 || (rt && (uint64_t(vp.x) + vp.width > rt->desc().width ||
                                                   uint64_t(vp.y) + vp.height > rt->desc().height)))
        return err_invalid_call;
    if (recording_block_) {
        recording_block_->viewport = true;
        recording_block_->values.viewport = vp;
        return ok;
    }
    state_.viewport = vp;
    return ok;
}

Result Device::set_scissor_rect(const Rect& r)
{
    record("set_scissor_rect", {double(r.left), double(r.top), double(r.right), double(r.bottom)});
    if (recording_block_) {
        recording_block_->scissor = true;
        recording_block_->values.scissor = r;
        return ok;
    }
    state_.scissor = r;
    return ok;
}

Result Device::set_material(const Material& m)
{
    // Just the diffuse colour and power are passed to record, but the whole material is stored
    // below.
    record("set_material", {m.diffuse.r, m.diffuse.g, m.diffuse.b, m.diffuse.a, m.power});
    if (recording_block_) {
        recording_block_->material = true;
        recording_block_->values.material = m;
        return ok;
    }
    state_.material = m;
    return ok;
}

Result Device::set_light(uint32_t index, const Light& l)
{
    record("set_light", {double(index), double(l.type)});
    // The range test relies on the light types being consecutive from point to directional. It
    // runs before the lookup below, so a bad type creates no entry.
    if (l.type < light::point || l.type > light::directional) return err_invalid_call;
    DeviceState& target = recording_block_ ? recording_block_->values : state_;
    if (recording_block_) recording_block_->lights = true;
    // Indexing creates the entry if it is new. Only the light description is replaced, so an
    // existing light keeps its enabled flag.
    target.lights[index].light = l;
    return ok;
}

Result Device::get_light(uint32_t index, Light* out) const
{
    auto it = state_.lights.find(index);
    // An index that was neither set nor enabled has no entry and is an error, not a default light.
    // Looking it up with find keeps the getter from creating one.
    if (it == state_.lights.end() || !out) return err_invalid_call;
    *out = it->second.light;
    return ok;
}

Result Device::light_enable(uint32_t index, bool enable)
{
    record("light_enable", {double(index), double(enable)});
    DeviceState& target = recording_block_ ? recording_block_->values : state_;
    if (recording_block_) recording_block_->lights = true;
    // Enabling a light never set makes the default one (white, directional, along +z).
    target.lights[index].enabled = enable;
    return ok;
}

Result Device::get_light_enable(uint32_t index, bool* out) const
{
    auto it = state_.lights.find(index);
    if (it == state_.lights.end() || !out) return err_invalid_call;
    *out = it->second.enabled;
    return ok;
}

// ---- vertex input and programs ----------------------------------------------------------

Result Device::set_fvf(uint32_t fvf)
{
    record("set_fvf", {double(fvf)});
    // Zero is let through and clears the format. Any other code must describe a vertex of non-zero
    // size.
    if (fvf && fvf_vertex_size(fvf) == 0) return err_invalid_call;
    DeviceState& target = recording_block_ ? recording_block_->values : state_;
    if (recording_block_) recording_block_->decl = true;
    target.fvf = fvf;
    // A format code and a declaration are two ways to describe the same input, so the latest call
    // wins: setting a code drops the declaration.
    target.decl = nullptr;
    return ok;
}

Result Device::set_vertex_declaration(VertexDeclaration* d)
{
    record("set_vertex_declaration", {double(d ? d->serial : 0)});
    DeviceState& target = recording_block_ ? recording_block_->values : state_;
    if (recording_block_) recording_block_->decl = true;
    target.decl = d;
    // The code follows the declaration, so one left by an earlier set_fvf cannot linger. A null
    // declaration clears both, and the single decl flag covers the pair in a state block.
    target.fvf = d ? d->fvf_equivalent : 0;
    return ok;
}

Result Device::set_stream_source(uint32_t stream, VertexBuffer* vb, uint32_t offset, uint32_t stride)
{
    record("set_stream_source", {double(stream), double(vb ? vb->serial : 0), double(offset), double(stride)});
    // Only the stream number is checked; offset and stride are stored as given, and a null buffer
    // is accepted.
    if (stream >= max_streams) return err_invalid_call;
    DeviceState& target = recording_block_ ? recording_block_->values : state_;
    if (recording_block_) recording_block_->streams = true;
    target.streams[stream] = StreamSource{vb, offset, stride};
    return ok;
}

Result Device::set_indices(IndexBuffer* ib)
{
    record("set_indices", {double(ib ? ib->serial : 0)});
    DeviceState& target = recording_block_ ? recording_block_->values : state_;
    if (recording_block_) recording_block_->indices = true;
    target.indices = ib;
    return ok;
}

Result Device::set_vertex_shader(VertexShader* s)
{
    record("set_vertex_shader", {double(s ? s->serial : 0)});
    // A pixel program is refused in the vertex slot, and set_pixel_shader makes the opposite test.
    // Null skips the check and empties the slot.
    if (s && s->is_pixel()) return err_invalid_call;
    DeviceState& target = recording_block_ ? recording_block_->values : state_;
    if (recording_block_) recording_block_->vertex_shader = true;
    target.vertex_shader = s;
    return ok;
}

Result Device::set_pixel_shader(PixelShader* s)
{
    record("set_pixel_shader", {double(s ? s->serial : 0)});
    if (s && !s->is_pixel()) return err_invalid_call;
    DeviceState& target = recording_block_ ? recording_block_->values : state_;
    if (recording_block_) recording_block_->pixel_shader = true;
    target.pixel_shader = s;
    return ok;
}

Result Device::set_vertex_shader_constant_f(uint32_t start, const float* data, uint32_t count4)
{
    record("set_vertex_shader_constant_f", {double(start), double(count4)});
    // The test subtracts instead of adding start and count4, since that sum could wrap. Checking
    // start first keeps the subtraction from going below zero. When start equals vs_const_count,
    // only a count4 of 0 passes.
    if (!data || start > vs_const_count || count4 > vs_const_count - start) return err_invalid_call;
    DeviceState& target = recording_block_ ? recording_block_->values : state_;
    if (recording_block_) recording_block_->vs_consts = true;
    // count4 counts registers of four floats, 16 bytes each: start 2 with count4 3 copies 48 bytes
    // into registers 2 to 4.
    std::memcpy(target.vs_const[start], data, size_t(count4) * 16);
    return ok;
}

Result Device::get_vertex_shader_constant_f(uint32_t start, float* data, uint32_t count4) const
{
    if (!data || start > vs_const_count || count4 > vs_const_count - start) return err_invalid_call;
    std::memcpy(data, state_.vs_const[start], size_t(count4) * 16);
    return ok;
}

Result Device::set_pixel_shader_constant_f(uint32_t start, const float* data, uint32_t count4)
{
    record("set_pixel_shader_constant_f", {double(start), double(count4)});
    if (!data || start > ps_const_count || count4 > ps_const_count - start) return err_invalid_call;
    DeviceState& target = recording_block_ ? recording_block_->values : state_;
    if (recording_block_) recording_block_->ps_consts = true;
    std::memcpy(target.ps_const[start], data, size_t(count4) * 16);
    return ok;
}

Result Device::get_pixel_shader_constant_f(uint32_t start, float* data, uint32_t count4) const
{
    if (!data || start > ps_const_count || count4 > ps_const_count - start) return err_invalid_call;
    std::memcpy(data, state_.ps_const[start], size_t(count4) * 16);
    return ok;
}

// ---- state blocks -------------------------------------------------------------------------

StateBlock::StateBlock(Device* d) : device_(d)
{
    // The block holds a reference to its device, so the device outlives it, and it enters itself
    // in the device's set of blocks. The destructor undoes both.
    d->add_ref();
    d->state_blocks_.insert(this);
}

StateBlock::~StateBlock()
{
    device_->state_blocks_.erase(this);
    // Destroying the block that is being recorded also ends the recording; otherwise the setters
    // would keep writing through a dangling pointer.
    if (device_->recording_block_ == this) device_->recording_block_ = nullptr;
    // The release comes last because it may drop the device's final reference, after which device_
    // must not be touched.
    device_->release();
}

// Refreshes the block from the live state. The flags choose what is copied and are not changed, so
// a block can be captured again and again and still cover the same parts.
Result StateBlock::capture()
{
    const DeviceState& s = device_->state_;
    for (uint32_t i = 0; i < rs::count; ++i)
        if (render[i]) values.render[i] = s.render[i];
    for (uint32_t t = 0; t < max_stages; ++t)
        for (uint32_t i = 0; i < tss::count; ++i)
            if (stage[t][i]) values.stage[t][i] = s.stage[t][i];
    for (uint32_t t = 0; t < max_samplers; ++t) {
        for (uint32_t i = 0; i < samp::count; ++i)
            if (sampler[t][i]) values.sampler[t][i] = s.sampler[t][i];
        if (textures[t]) values.textures[t] = s.textures[t];
    }
    // One flag stands for the world, view, projection and texture matrices, so they are copied as
    // a group.
    if (transforms) {
        values.world = s.world;
        values.view = s.view;
        values.projection = s.projection;
        std::copy(std::begin(s.texture), std::end(s.texture), std::begin(values.texture));
    }
    if (viewport) values.viewport = s.viewport;
    if (scissor) values.scissor = s.scissor;
    if (material) values.material = s.material;
    // The whole light table is replaced here, so lights that the device no longer has also
    // disappear from the block.
    if (lights) values.lights = s.lights;
    if (streams) std::copy(std::begin(s.streams), std::end(s.streams), std::begin(values.streams));
    if (indices) values.indices = s.indices;
    if (decl) { values.decl = s.decl; values.fvf = s.fvf; }
    if (vertex_shader) values.vertex_shader = s.vertex_shader;
    if (pixel_shader) values.pixel_shader = s.pixel_shader;
    if (vs_consts) std::memcpy(values.vs_const, s.vs_const, sizeof s.vs_const);
    if (ps_consts) std::memcpy(values.ps_const, s.ps_const, sizeof s.ps_const);
    return ok;
}

Result StateBlock::apply()
{
    // Applying is refused during recording, and the test comes before record, so a refused call is
    // not recorded.
    if (device_->recording_block_) return err_invalid_call;
    DeviceState& s = device_->state_;
    // The values below go straight into the device state and not through the setters, so one
    // record call stands for the entire block.
    device_->record("state_block_apply", {});
    for (uint32_t i = 0; i < rs::count; ++i)
        if (render[i]) s.render[i] = values.render[i];
    for (uint32_t t = 0; t < max_stages; ++t)
        for (uint32_t i = 0; i < tss::count; ++i)
            if (stage[t][i]) s.stage[t][i] = values.stage[t][i];
    for (uint32_t t = 0; t < max_samplers; ++t) {
        for (uint32_t i = 0; i < samp::count; ++i)
            if (sampler[t][i]) s.sampler[t][i] = values.sampler[t][i];
        // The flag decides, not the pointer: a flagged slot holding null clears the device's
        // texture.
        if (textures[t]) s.textures[t] = values.textures[t];
    }
    if (transforms) {
        s.world = values.world;
        s.view = values.view;
        s.projection = values.projection;
        std::copy(std::begin(values.texture), std::end(values.texture), std::begin(s.texture));
    }
    if (viewport) s.viewport = values.viewport;
    if (scissor) s.scissor = values.scissor;
    if (material) s.material = values.material;
    if (lights)
        for (const auto& [index, slot] : values.lights) s.lights[index] = slot;
    if (streams) std::copy(std::begin(values.streams), std::end(values.streams), std::begin(s.streams));
    if (indices) s.indices = values.indices;
    // The declaration and format code travel together because the setters keep them in step;
    // restoring one alone would leave a mismatched pair.
    if (decl) { s.decl = values.decl; s.fvf = values.fvf; }
    if (vertex_shader) s.vertex_shader = values.vertex_shader;
    if (pixel_shader) s.pixel_shader = values.pixel_shader;
    if (vs_consts) std::memcpy(s.vs_const, values.vs_const, sizeof s.vs_const);
    if (ps_consts) std::memcpy(s.ps_const, values.ps_const, sizeof s.ps_const);
    return ok;
}

namespace {
// Render states that belong to the pixel and to the vertex part of the pipeline.
const uint32_t pixel_render_states[] = {
    rs::zenable, rs::fill_mode, rs::shade_mode, rs::zwrite_enable, rs::alpha_test_enable, rs::last_pixel,
    rs::src_blend, rs::dest_blend, rs::zfunc, rs::alpha_ref, rs::alpha_func, rs::dither_enable,
    rs::alpha_blend_enable, rs::fog_start, rs::fog_end, rs::fog_density, rs::fog_table_mode, rs::stencil_enable,
    rs::stencil_fail, rs::stencil_zfail, rs::stencil_pass, rs::stencil_func, rs::stencil_ref, rs::stencil_mask,
    rs::stencil_write_mask, rs::texture_factor, rs::color_write_enable, rs::blend_op, rs::scissor_test_enable,
    rs::slope_scale_depth_bias, rs::antialiased_line_enable, rs::two_sided_stencil_mode, rs::ccw_stencil_fail,
    rs::ccw_stencil_zfail, rs::ccw_stencil_pass, rs::ccw_stencil_func, rs::blend_factor, rs::srgb_write_enable,
    rs::depth_bias, rs::separate_alpha_blend_enable, rs::src_blend_alpha, rs::dest_blend_alpha, rs::blend_op_alpha};
// The fog table mode, start, end and density are in both lists, so either kind of block restores
// them. The lists only raise flags, so their order and the overlap do not matter. A state added to
// neither list is covered just by blocks of type all.
const uint32_t vertex_render_states[] = {
    rs::cull_mode, rs::fog_enable, rs::fog_color, rs::fog_table_mode, rs::fog_start, rs::fog_end, rs::fog_density,
    rs::range_fog_enable, rs::ambient, rs::color_vertex, rs::fog_vertex_mode, rs::clipping, rs::lighting,
    rs::local_viewer, rs::emissive_material_source, rs::ambient_material_source, rs::diffuse_material_source,
    rs::specular_material_source, rs::vertex_blend, rs::clip_plane_enable, rs::point_size, rs::point_size_min,
    rs::point_sprite_enable, rs::point_scale_enable, rs::point_scale_a, rs::point_scale_b, rs::point_scale_c,
    rs::multisample_antialias, rs::multisample_mask, rs::point_size_max, rs::indexed_vertex_blend_enable,
    rs::tween_factor, rs::normalize_normals, rs::specular_enable};
}  // namespace

Result Device::create_state_block(uint32_t type, StateBlock** out)
{
    record("create_state_block", {double(type)});
    // The range test relies on the block types being consecutive from all to vertex_state. It
    // comes before the allocation, so a refused call creates nothing.
    if (!out || type < sbt::all || type > sbt::vertex_state || recording_block_) return err_invalid_call;
    StateBlock* b = new StateBlock(this);
    bool all = type == sbt::all, pix = all || type == sbt::pixel_state, vert = all || type == sbt::vertex_state;
    // This covers every render state, including those in neither list. A block of type all then
    // also runs the pixel and vertex branches below, which add the stage, sampler, program and
    // light flags.
    if (all) std::fill(std::begin(b->render), std::end(b->render), true);
    if (pix) {
        for (uint32_t s : pixel_render_states) b->render[s] = true;
        for (auto& st : b->stage) std::fill(std::begin(st), std::end(st), true);
        for (auto& sm : b->sampler) std::fill(std::begin(sm), std::end(sm), true);
        b->pixel_shader = b->ps_consts = true;
    }
    if (vert) {
        for (uint32_t s : vertex_render_states) b->render[s] = true;
        // A vertex block takes just two entries per stage, the coordinate index and the transform
        // flags, as these govern how texture coordinates are produced. A pixel block takes the
        // full stage.
        for (auto& st : b->stage) st[tss::tex_coord_index] = st[tss::texture_transform_flags] = true;
        b->lights = b->vertex_shader = b->vs_consts = b->decl = true;
    }
    if (all) {
        // Textures, matrices, viewport, material, streams, indices and scissor belong only to a
        // block of type all, so applying a pixel or vertex block leaves them alone.
        std::fill(std::begin(b->textures), std::end(b->textures), true);
        b->transforms = b->viewport = b->material = b->streams = b->indices = b->scissor = true;
    }
    // The capture must follow the flags, as it copies nothing that is unflagged. It gives the new
    // block the device's state at the moment of creation.
    b->capture();
    *out = b;
    return ok;
}

Result Device::begin_state_block()
{
    record("begin_state_block", {});
    // Recordings do not nest: a second begin fails and the first goes on undisturbed.
    if (recording_block_) return err_invalid_call;
    recording_block_ = new StateBlock(this);
    return ok;
}

Result Device::end_state_block(StateBlock** out)
{
    record("end_state_block", {});
    // With a null out the call fails before anything changes, so the recording stays open and can
    // still be ended.
    if (!out || !recording_block_) return err_invalid_call;
    *out = recording_block_;
    // Clearing the pointer sends the setters back to the live state. No capture is made here, so
    // the block keeps the values the setters gave it during recording.
    recording_block_ = nullptr;
    return ok;
}

}  // namespace gpu
