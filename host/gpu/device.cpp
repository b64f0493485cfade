/*
 * Checks, logs and carries out the device calls, passing the real work to the backend and keeping
 * a CPU-side copy of surfaces in step with it. Most creating and presenting calls follow one path:
 * log the call, take a scripted result if one is queued, check the arguments, then call the
 * backend. A surface's gpu_newer flag tells which copy is current; reading goes through
 * on_surface_lock and CPU writes end in on_surface_unlocked. Bound targets, textures, buffers and
 * shaders are plain pointers, so destroying an object must clear them. Draws need an open scene,
 * and a reset needs the default-pool objects released first.
 */
#include "host/gpu/device.h"

#include <algorithm>
#include <cstring>

#include "host/gpu/backend.h"
#include "host/gpu/formats.h"

namespace gpu {

// Takes ownership of the backend but does not start it. No back buffer exists until initialise
// succeeds.
Device::Device(std::unique_ptr<Backend> backend, const Caps& caps, uint32_t behaviour, const PresentParams& params,
               bool null_device)
    : backend_(std::move(backend)), caps_(caps), behaviour_(behaviour), params_(params), null_(null_device)
{
    // The null device logs calls and draws from the start; on other devices the flag is left as
    // declared.
    recording = null_device;
    // Fills a straight ramp: 257 stretches 0..255 over the full 16 bits, so 0 stays 0, 128 gives
    // 32896 and 255 gives 65535.
    for (int i = 0; i < 256; ++i) gamma_.red[i] = gamma_.green[i] = gamma_.blue[i] = uint16_t(i * 257);
}

// The order is fixed: making the surfaces calls the backend, and the default state depends on
// whether a depth surface was made. A failure returns at once and leaves what was already built to
// the destructor.
Result Device::initialise(SDL_Window* window)
{
    Result r = backend_->initialise(*this, window, params_);
    if (failed(r)) return r;
    r = make_implicit_surfaces();
    if (failed(r)) return r;
    apply_defaults();
    return ok;
}

Device::~Device()
{
    // Objects still alive hold a reference on the device, so only the
    // implicit surfaces are left here.
    release_implicit_surfaces();
    // Goes after the surfaces, because on_resource_destroyed still hands the changed targets to
    // the backend while there is one.
    backend_.reset();
}

// Makes the back buffer and, if asked for, the depth surface, and binds them as the current
// targets. Both belong to the device and end by delete in release_implicit_surfaces. The sizes
// come from params_, so that must be up to date before the call.
Result Device::make_implicit_surfaces()
{
    SurfaceDesc d;
    d.format = params_.back_buffer_format == fmt::unknown ? fmt::x8r8g8b8 : params_.back_buffer_format;
    d.usage = usage::render_target;
    d.pool = pool::default_;
    d.width = params_.back_buffer_width;
    d.height = params_.back_buffer_height;
    d.multisample_type = params_.multisample_type;
    back_buffer_ = new Surface(this, d, true, true, nullptr, 0, 0);
    backend_->create_surface(*back_buffer_);
    if (params_.enable_auto_depth_stencil) {
        // Starts as a copy of the colour description so that size and multisample type match the
        // back buffer; only format and usage are changed.
        SurfaceDesc z = d;
        z.format = params_.auto_depth_stencil_format;
        z.usage = usage::depth_stencil;
        auto_depth_ = new Surface(this, z, false, true, nullptr, 0, 0);
        backend_->create_surface(*auto_depth_);
    }
    render_targets_[0] = back_buffer_;
    // Null when no automatic depth surface was asked for; clear then refuses depth and stencil
    // flags.
    depth_stencil_ = auto_depth_;
    backend_->set_render_targets(*this);
    return ok;
}

// Deletes the two surfaces outright, whatever their reference counts. That is why reset first
// refuses while live_default_pool_objects counts an outside reference to either.
void Device::release_implicit_surfaces()
{
    // The bindings are cleared before the deletes so that no target slot still points at a surface
    // that is going away.
    for (Surface*& s : render_targets_) s = nullptr;
    depth_stencil_ = nullptr;
    delete back_buffer_;
    delete auto_depth_;
    back_buffer_ = auto_depth_ = nullptr;
}

// Returns the state to its starting values, with the viewport and scissor covering the back
// buffer. It needs auto_depth_ to be settled, since the defaults differ with and without a depth
// surface.
void Device::apply_defaults()
{
    default_state(state_, auto_depth_ != nullptr);
    state_.viewport = Viewport{0, 0, params_.back_buffer_width, params_.back_buffer_height, 0, 1};
    state_.scissor = Rect{0, 0, int32_t(params_.back_buffer_width), int32_t(params_.back_buffer_height)};
}

// Takes the next queued result for a call name, one per call, and gives ok when there is none.
// With ok and then an error queued, the first call goes ahead and the second fails. Callers go on
// unless the result is a failure.
Result Device::scripted(const char* call)
{
    auto it = script_.next_results.find(call);
    if (it == script_.next_results.end() || it->second.empty()) return ok;
    Result r = it->second.front();
    it->second.pop_front();
    return r;
}

// Keeps a name and its numbers while recording is on. A double holds any 32-bit integer exactly,
// so sizes, flags and colours survive the conversion. The list grows until something else empties
// it.
void Device::record(const char* name, std::initializer_list<double> args)
{
    if (recording) calls.push_back(CallRecord{name, std::vector<double>(args)});
}

// ---- lifetime bookkeeping ---------------------------------------------------------

void Device::on_resource_created(Resource* r)
{
    resources_.insert(r);
    // Each ordinary resource holds a reference on the device, so the device outlives it. The
    // implicit surfaces must not: the device owns them, and their references would keep it alive
    // for good.
    if (!r->implicit_) add_ref();
}

// Clears every binding of an object that is going away. The slots are nulled without a release,
// and a stream keeps its offset and stride, so the draws test the buffer pointer first.
void Device::unbind(Shared* o)
{
    for (BaseTexture*& t : state_.textures)
        if (t == o) t = nullptr;
    for (StreamSource& s : state_.streams)
        if (s.buffer == o) s.buffer = nullptr;
    if (state_.indices == o) state_.indices = nullptr;
    if (state_.decl == o) state_.decl = nullptr;
    if (state_.vertex_shader == o) state_.vertex_shader = nullptr;
    if (state_.pixel_shader == o) state_.pixel_shader = nullptr;
    // State blocks hold the same kind of pointers. Without this pass, applying a block later would
    // bind an object that no longer exists.
    for (StateBlock* b : state_blocks_) {
        DeviceState& v = b->values;
        for (BaseTexture*& t : v.textures)
            if (t == o) t = nullptr;
        for (StreamSource& s : v.streams)
            if (s.buffer == o) s.buffer = nullptr;
        if (v.indices == o) v.indices = nullptr;
        if (v.decl == o) v.decl = nullptr;
        if (v.vertex_shader == o) v.vertex_shader = nullptr;
        if (v.pixel_shader == o) v.pixel_shader = nullptr;
    }
}

void Device::on_resource_destroyed(Resource* r)
{
    unbind(r);
    // A destroyed target is replaced by the back buffer, so drawing goes on there. When the back
    // buffer itself is destroyed the slot becomes null instead.
    for (Surface*& s : render_targets_)
        if (s == r) s = (s == back_buffer_) ? nullptr : back_buffer_;
    if (depth_stencil_ == r) depth_stencil_ = nullptr;
    // A surface inside a texture skips this part, because it is the destroyed texture, not its
    // level, that is looked up as a container here.
    if (r->resource_type() != rtype::surface || !static_cast<Surface*>(r)->container()) {
        // A texture whose level is the current target: fall back to the back buffer.
        for (Surface*& s : render_targets_)
            if (s && s->container() == r) s = back_buffer_;
        if (depth_stencil_ && depth_stencil_->container() == r) depth_stencil_ = nullptr;
    }
    resources_.erase(r);
    // The targets may just have changed, so the backend is told again. The test covers a resource
    // destroyed when the backend is already gone.
    if (backend_) backend_->set_render_targets(*this);
    // Has to be the last step: it gives back the reference taken in on_resource_created, and if
    // that was the last one, the device's members must not be touched afterwards.
    if (!r->implicit_) release();
}

// Objects that come through here hold a reference on the device but are not entered in resources_,
// so the resource scan before a reset does not see them.
void Device::on_object_created(Shared*) { add_ref(); }

void Device::on_object_destroyed(Shared* o)
{
    unbind(o);
    // Last for the same reason as in on_resource_destroyed: it may drop the final reference on the
    // device.
    release();
}

// Brings the CPU copy up to date before it is read or written, but only when the GPU has changed
// the surface since. Clearing the flag makes repeated locks cheap.
void Device::on_surface_lock(Surface* s)
{
    if (s->gpu_newer) {
        backend_->read_surface(*s);
        s->gpu_newer = false;
    }
}

// Sends the changed area to the backend. Code that writes a surface's bits must call this
// afterwards, or the backend keeps the old pixels.
void Device::on_surface_unlocked(Surface* s, const Rect& area)
{
    backend_->upload_surface(*s, area);
    BaseTexture* t = s->container();
    // The smaller levels are made from level 0, so a write to another level starts nothing.
    if (t && (t->usage() & usage::autogen_mipmap) && s->level() == 0) backend_->generate_mips(*t);
}

void Device::on_buffer_unlocked(Buffer* b, uint32_t offset, uint32_t size, uint32_t flags)
{
    backend_->upload_buffer(*b, offset, size, flags);
}

void Device::on_generate_mips(BaseTexture* t) { backend_->generate_mips(*t); }

// Counts what stands in the way of a reset: every state block, every default-pool resource, and an
// implicit surface that someone else holds. Resources in the other pools do not count.
size_t Device::live_default_pool_objects() const
{
    size_t n = state_blocks_.size();
    for (Resource* r : resources_) {
        // One reference is the device's own. After one get_back_buffer without a release the count
        // is 2, and the surface adds 1 here.
        if (r->implicit_) n += r->ref_count() > 1 ? 1 : 0;
        else if (r->pool() == pool::default_) ++n;
    }
    return n;
}

// ---- device and presentation ------------------------------------------------------

Result Device::test_cooperative_level()
{
    record("test_cooperative_level", {});
    Result r = scripted("test_cooperative_level");
    if (failed(r)) return r;
    if (!script_.lost) return ok;
    // Acts out a lost device that comes back after a number of polls: with polls_left at 2, two
    // calls give err_device_lost and the later ones err_device_not_reset, until a reset succeeds.
    if (script_.polls_left > 0) {
        --script_.polls_left;
        return err_device_lost;
    }
    return err_device_not_reset;
}

uint32_t Device::available_texture_mem() const { return backend_->available_texture_mem(); }

// Rebuilds the device with new parameters. The checks that can refuse come before anything is torn
// down, so a refusal leaves the device as it was; after that point the old implicit surfaces are
// gone.
Result Device::reset(PresentParams* params)
{
    record("reset", {});
    if (!params) return err_invalid_call;
    Result r = scripted("reset");
    if (failed(r)) return r;
    if (script_.lost && script_.polls_left > 0) return err_device_lost;
    // A state block being recorded also blocks the reset, as do any objects counted by
    // live_default_pool_objects.
    if (live_default_pool_objects() > 0 || recording_block_) return err_invalid_call;
    release_implicit_surfaces();
    // The backend gets a copy, so the caller's record and params_ keep their old values when it
    // fails.
    PresentParams p = *params;
    r = backend_->reset(*this, p);
    if (failed(r)) return r;
    // Must be stored before make_implicit_surfaces and apply_defaults, which read their sizes and
    // formats from params_.
    params_ = p;
    *params = p;
    r = make_implicit_surfaces();
    if (failed(r)) return r;
    apply_defaults();
    // The lost state ends only here, after every step has worked, so a reset that failed on the
    // way can be tried again.
    script_.lost = false;
    in_scene_ = false;
    return ok;
}

// Both rectangles are ignored: the whole first swap chain is presented.
Result Device::present(const Rect*, const Rect*) { return swap_chain_present(0); }

Result Device::swap_chain_present(uint32_t swap_chain)
{
    record("present", {double(swap_chain)});
    if (swap_chain != 0) return err_invalid_call;
    Result r = scripted("present");
    if (failed(r)) return r;
    if (script_.lost) return err_device_lost;
    // Results queued for successive presents, used one per call. An ok goes on to the real
    // present. The test is against ok, not failed(), so a positive status is returned as well and
    // nothing is presented.
    if (!script_.present_results.empty()) {
        r = script_.present_results.front();
        script_.present_results.pop_front();
        if (r != ok) return r;
    }
    r = backend_->present(*this);
    if (failed(r)) return r;
    // Keeps the frame's pixels for inspection; this applies to the null device and only when asked
    // for.
    if (null_ && capture_presented) read_back(back_buffer_, presented);
    // Counts only frames that reached this point, so failed and lost presents leave the number
    // unchanged.
    ++frames_presented_;
    return ok;
}

Result Device::get_back_buffer(uint32_t swap_chain, uint32_t index, Surface** out)
{
    if (swap_chain != 0 || index != 0 || !out || !back_buffer_) return err_invalid_call;
    // The caller gets its own reference and must release it; until then reset is refused.
    back_buffer_->add_ref();
    *out = back_buffer_;
    return ok;
}

void Device::set_gamma_ramp(uint32_t swap_chain, uint32_t flags, const GammaRamp& ramp)
{
    record("set_gamma_ramp", {double(swap_chain), double(flags)});
    // Kept so that get_gamma_ramp can return it. The swap chain number and flags are logged but
    // have no other effect.
    gamma_ = ramp;
    backend_->set_gamma(ramp);
}

void Device::get_gamma_ramp(uint32_t, GammaRamp* ramp) const { *ramp = gamma_; }

Result Device::set_cursor_properties(uint32_t hot_x, uint32_t hot_y, Surface* image)
{
    record("set_cursor_properties", {double(hot_x), double(hot_y)});
    // No other format is converted for the cursor, not even x8r8g8b8, which has no alpha.
    if (!image || image->desc().format != fmt::a8r8g8b8) return err_invalid_call;
    std::vector<Color> px;
    Result r = read_back(image, px);
    if (failed(r)) return r;
    // The hot spot changes only after the image has been read, so a failed call leaves the earlier
    // one in place.
    cursor_hot_x_ = hot_x;
    cursor_hot_y_ = hot_y;
    backend_->set_cursor(px, image->desc().width, image->desc().height);
    return ok;
}

// Logs and stores the position, with no call to the backend. The flags are only logged.
void Device::set_cursor_position(int32_t x, int32_t y, uint32_t flags)
{
    record("set_cursor_position", {double(x), double(y), double(flags)});
    cursor_x_ = x;
    cursor_y_ = y;
}

// Returns the visibility from before the call, so a caller can restore it later.
bool Device::show_cursor(bool show)
{
    record("show_cursor", {double(show)});
    bool was = cursor_visible_;
    cursor_visible_ = show;
    return was;
}

// ---- resources -----------------------------------------------------------------

namespace {
// Accepts any known colour format, compressed ones included, and refuses depth formats;
// create_texture makes its own exception for those.
bool texture_format_ok(uint32_t f)
{
    FormatInfo i = format_info(f);
    return i.known && !i.depth;
}
// Managed objects cannot be render targets, depth surfaces or dynamic. The comparison relies on
// scratch being the highest pool number.
bool usage_pool_ok(uint32_t usage_, uint32_t pool)
{
    if ((usage_ & (usage::render_target | usage::depth_stencil | usage::dynamic)) && pool == pool::managed) return false;
    return pool <= pool::scratch;
}
}  // namespace

Result Device::create_texture(uint32_t w, uint32_t h, uint32_t levels, uint32_t usage_, uint32_t format,
                              uint32_t pool, Texture** out)
{
    record("create_texture", {double(w), double(h), double(levels), double(usage_), double(format), double(pool)});
    // The other create calls open in the same way: a null output pointer fails at once, and then
    // the output is cleared, so after any later failure the caller holds null and not an old
    // pointer.
    if (!out) return err_invalid_call;
    *out = nullptr;
    Result r = scripted("create_texture");
    if (failed(r)) return r;
    if (w == 0 || h == 0 || w > caps_.max_texture_width || h > caps_.max_texture_height) return err_invalid_call;
    // A depth format is allowed only together with the depth_stencil usage. With that usage a
    // colour format still passes.
    bool depth_ok = (usage_ & usage::depth_stencil) && format_info(format).depth;
    if ((!texture_format_ok(format) && !depth_ok) || !usage_pool_ok(usage_, pool)) return err_invalid_call;
    // The level count is passed on as given, without a check here. The new object goes to the
    // caller, who has to release it.
    Texture* t = new Texture(this, w, h, levels, usage_, format, pool);
    backend_->create_texture(*t);
    *out = t;
    return ok;
}

Result Device::create_cube_texture(uint32_t edge, uint32_t levels, uint32_t usage_, uint32_t format, uint32_t pool,
                                   CubeTexture** out)
{
    record("create_cube_texture", {double(edge), double(levels), double(usage_), double(format), double(pool)});
    if (!out) return err_invalid_call;
    *out = nullptr;
    Result r = scripted("create_cube_texture");
    if (failed(r)) return r;
    // The texture width limit serves for the cube's edge, and there is no exception for depth
    // formats as there is in create_texture.
    if (edge == 0 || edge > caps_.max_texture_width || !texture_format_ok(format) || !usage_pool_ok(usage_, pool))
        return err_invalid_call;
    CubeTexture* t = new CubeTexture(this, edge, levels, usage_, format, pool);
    backend_->create_texture(*t);
    *out = t;
    return ok;
}

Result Device::create_volume_texture(uint32_t w, uint32_t h, uint32_t d, uint32_t levels, uint32_t usage_,
                                     uint32_t format, uint32_t pool, VolumeTexture** out)
{
    record("create_volume_texture", {double(w), double(h), double(d), double(levels), double(usage_), double(format), double(pool)});
    if (!out) return err_invalid_call;
    *out = nullptr;
    Result r = scripted("create_volume_texture");
    if (failed(r)) return r;
    // One limit holds for all three axes. A volume cannot be a render target in any pool.
    if (w == 0 || h == 0 || d == 0 || w > caps_.max_volume_extent || h > caps_.max_volume_extent ||
        d > caps_.max_volume_extent || !texture_format_ok(format) || (usage_ & usage::render_target) ||
        !usage_pool_ok(usage_, pool))
        return err_invalid_call;
    VolumeTexture* t = new VolumeTexture(this, w, h, d, levels, usage_, format, pool);
    backend_->create_texture(*t);
    *out = t;
    return ok;
}

Result Device::create_vertex_buffer(uint32_t length, uint32_t usage_, uint32_t fvf, uint32_t pool, VertexBuffer** out)
{
    record("create_vertex_buffer", {double(length), double(usage_), double(fvf), double(pool)});
    if (!out) return err_invalid_call;
    *out = nullptr;
    Result r = scripted("create_vertex_buffer");
    if (failed(r)) return r;
    if (length == 0 || !usage_pool_ok(usage_, pool)) return err_invalid_call;
    // A buffer with a vertex format must hold at least one whole vertex. A format of 0 means the
    // layout comes from a declaration, and the check is skipped.
    if (fvf && length < fvf_vertex_size(fvf)) return err_invalid_call;
    VertexBuffer* b = new VertexBuffer(this, length, usage_, fvf, pool);
    backend_->create_buffer(*b);
    *out = b;
    return ok;
}

Result Device::create_index_buffer(uint32_t length, uint32_t usage_, uint32_t format, uint32_t pool, IndexBuffer** out)
{
    record("create_index_buffer", {double(length), double(usage_), double(format), double(pool)});
    if (!out) return err_invalid_call;
    *out = nullptr;
    Result r = scripted("create_index_buffer");
    if (failed(r)) return r;
    // Only 16-bit indices are accepted. The draw calls rely on this when they read the buffer as
    // uint16_t and count two bytes per index.
    if (length == 0 || format != fmt::index16 || !usage_pool_ok(usage_, pool)) return err_invalid_call;
    IndexBuffer* b = new IndexBuffer(this, length, usage_, format, pool);
    backend_->create_buffer(*b);
    *out = b;
    return ok;
}

Result Device::create_render_target(uint32_t w, uint32_t h, uint32_t format, uint32_t multisample, uint32_t quality,
                                    bool lockable, Surface** out)
{
    record("create_render_target", {double(w), double(h), double(format), double(multisample), double(lockable)});
    if (!out) return err_invalid_call;
    *out = nullptr;
    Result r = scripted("create_render_target");
    if (failed(r)) return r;
    // Compressed formats are refused because clear and color_fill write targets one pixel at a
    // time, and a block format has no single pixel to address.
    if (w == 0 || h == 0 || !texture_format_ok(format) || format_info(format).compressed) return err_invalid_call;
    SurfaceDesc d{format, rtype::surface, usage::render_target, pool::default_, multisample, quality, w, h};
    Surface* s = new Surface(this, d, true, false, nullptr, 0, 0);
    backend_->create_surface(*s);
    *out = s;
    return ok;
}

Result Device::create_depth_stencil_surface(uint32_t w, uint32_t h, uint32_t format, uint32_t multisample,
                                            uint32_t quality, bool discard, Surface** out)
{
    record("create_depth_stencil_surface", {double(w), double(h), double(format), double(multisample), double(discard)});
    if (!out) return err_invalid_call;
    *out = nullptr;
    Result r = scripted("create_depth_stencil_surface");
    if (failed(r)) return r;
    // Here the format has to be a depth one, the reverse of the test in create_render_target.
    if (w == 0 || h == 0 || !format_info(format).depth) return err_invalid_call;
    SurfaceDesc d{format, rtype::surface, usage::depth_stencil, pool::default_, multisample, quality, w, h};
    Surface* s = new Surface(this, d, format == fmt::d16_lockable, false, nullptr, 0, 0);
    backend_->create_surface(*s);
    *out = s;
    return ok;
}

Result Device::create_offscreen_plain_surface(uint32_t w, uint32_t h, uint32_t format, uint32_t pool, Surface** out)
{
    record("create_offscreen_plain_surface", {double(w), double(h), double(format), double(pool)});
    if (!out) return err_invalid_call;
    *out = nullptr;
    Result r = scripted("create_offscreen_plain_surface");
    if (failed(r)) return r;
    // Managed is the one known pool that is refused here.
    if (w == 0 || h == 0 || !texture_format_ok(format) || pool == pool::managed) return err_invalid_call;
    SurfaceDesc d{format, rtype::surface, 0, pool, ms::none, 0, w, h};
    Surface* s = new Surface(this, d, true, false, nullptr, 0, 0);
    backend_->create_surface(*s);
    *out = s;
    return ok;
}

Result Device::create_vertex_declaration(const VertexElement* elements, VertexDeclaration** out)
{
    record("create_vertex_declaration", {});
    if (!elements || !out) return err_invalid_call;
    *out = nullptr;
    Result r = scripted("create_vertex_declaration");
    if (failed(r)) return r;
    std::vector<VertexElement> list;
    // Copies elements until the end mark, whose stream is 0xFF. The mark itself is not stored, and
    // the caller must supply it, as the list has no length.
    for (const VertexElement* e = elements; e->stream != 0xFF; ++e) {
        // Stops at the first element with a stream or type out of range, or at a 65th element. No
        // object has been made by then, so there is nothing to undo.
        if (e->stream >= max_streams || e->type >= decltype_::unused || list.size() >= 64) return err_invalid_call;
        list.push_back(*e);
    }
    *out = new VertexDeclaration(this, std::move(list));
    return ok;
}

Result Device::create_vertex_shader(const ProgramText& text, VertexShader** out)
{
    record("create_vertex_shader", {});
    if (!out) return err_invalid_call;
    *out = nullptr;
    Result r = scripted("create_vertex_shader");
    if (failed(r)) return r;
    *out = new ShaderProgram(this, false, text);
    return ok;
}

Result Device::create_pixel_shader(const ProgramText& text, PixelShader** out)
{
    record("create_pixel_shader", {});
    if (!out) return err_invalid_call;
    *out = nullptr;
    Result r = scripted("create_pixel_shader");
    if (failed(r)) return r;
    // The oldest version accepted is 1.1. A device whose caps give 0 for pixel shaders is refused
    // here, whatever the program text holds.
    if (caps_.pixel_shader_version < ps_version(1, 1)) return err_invalid_call;
    *out = new ShaderProgram(this, true, text);
    return ok;
}

// ---- surfaces and targets --------------------------------------------------------

Result Device::set_render_target(uint32_t index, Surface* s)
{
    record("set_render_target", {double(index), double(s ? s->serial : 0)});
    Result r = scripted("set_render_target");
    if (failed(r)) return r;
    // The first target can be replaced but not removed; the others accept null to switch them off.
    if (index >= caps_.num_simultaneous_rts || (index == 0 && !s)) return err_invalid_call;
    if (s && !(s->usage() & usage::render_target)) return err_invalid_call;
    // No reference is taken. If the surface is destroyed while bound, on_resource_destroyed puts
    // the back buffer in its place.
    render_targets_[index] = s;
    if (index == 0) {
        // A new target resets the viewport and scissor to its size.
        state_.viewport = Viewport{0, 0, s->desc().width, s->desc().height, 0, 1};
        state_.scissor = Rect{0, 0, int32_t(s->desc().width), int32_t(s->desc().height)};
    }
    backend_->set_render_targets(*this);
    return ok;
}

Result Device::get_render_target(uint32_t index, Surface** out)
{
    if (!out || index >= 4) return err_invalid_call;
    *out = render_targets_[index];
    // An empty slot gives an error of its own, and the output has already been set to null. A
    // surface that is found gains a reference for the caller.
    if (!*out) return err_not_found;
    (*out)->add_ref();
    return ok;
}

// Null takes the depth surface away. As with colour targets, the surface is bound without a
// reference, and its size is not compared with the target's.
Result Device::set_depth_stencil_surface(Surface* s)
{
    record("set_depth_stencil_surface", {double(s ? s->serial : 0)});
    if (s && !(s->usage() & usage::depth_stencil)) return err_invalid_call;
    depth_stencil_ = s;
    backend_->set_render_targets(*this);
    return ok;
}

Result Device::get_depth_stencil_surface(Surface** out)
{
    if (!out) return err_invalid_call;
    *out = depth_stencil_;
    if (!*out) return err_not_found;
    (*out)->add_ref();
    return ok;
}

namespace {
// Requires a rectangle of at least one pixel that lies wholly on the surface. Nothing is clipped,
// so callers refuse one that sticks out.
bool rect_inside(const Rect& r, const SurfaceDesc& d)
{
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= int32_t(d.width) &&
           r.bottom <= int32_t(d.height);
}
Rect whole(const SurfaceDesc& d) { return Rect{0, 0, int32_t(d.width), int32_t(d.height)}; }
}  // namespace

Result Device::color_fill(Surface* s, const Rect* rect, Color c)
{
    record("color_fill", {double(s ? s->serial : 0), double(c)});
    if (!s) return err_invalid_call;
    Rect r = rect ? *rect : whole(s->desc());
    FormatInfo fi = format_info(s->desc().format);
    if (!rect_inside(r, s->desc()) || fi.compressed || fi.depth) return err_invalid_call;
    // The backend goes first. If it did the fill, the CPU copy is stale and is only marked so; the
    // pixels are fetched at the next lock.
    if (backend_->color_fill(*this, *s, r, c)) {
        s->gpu_newer = true;
        return ok;
    }
    // The CPU path has to fetch first: the pixels outside the rectangle must be current before the
    // copy is edited and the area sent back.
    on_surface_lock(s);
    uint8_t* base = s->bits();
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x)
            encode_pixel(s->desc().format, c, base + size_t(y) * s->pitch() + size_t(x) * fi.bytes_per_pixel);
    on_surface_unlocked(s, r);
    return ok;
}

// Copies with scaling and format conversion. The backend is tried first; otherwise the pixels are
// copied one by one on the CPU, where the filter is ignored and the nearest source pixel is taken.
Result Device::stretch_rect(Surface* src, const Rect* src_rect, Surface* dst, const Rect* dst_rect, uint32_t filter)
{
    record("stretch_rect", {double(src ? src->serial : 0), double(dst ? dst->serial : 0), double(filter)});
    if (!src || !dst || src == dst) return err_invalid_call;
    Rect sr = src_rect ? *src_rect : whole(src->desc());
    Rect dr = dst_rect ? *dst_rect : whole(dst->desc());
    if (!rect_inside(sr, src->desc()) || !rect_inside(dr, dst->desc())) return err_invalid_call;
    FormatInfo sf = format_info(src->desc().format), df = format_info(dst->desc().format);
    // Depth can go only to depth and colour only to colour. Compressed surfaces are refused, since
    // the CPU path addresses single pixels.
    if (sf.compressed || df.compressed || sf.depth != df.depth) return err_invalid_call;
    if (backend_->stretch_rect(*this, *src, sr, *dst, dr, filter)) {
        dst->gpu_newer = true;
        return ok;
    }
    if (sf.depth) return ok;  // depth copies have nothing to show on the CPU side
    on_surface_lock(src);
    on_surface_lock(dst);
    const uint8_t* sb = src->bits();
    uint8_t* db = dst->bits();
    int32_t sw = sr.right - sr.left, sh = sr.bottom - sr.top, dw = dr.right - dr.left, dh = dr.bottom - dr.top;
    for (int32_t y = 0; y < dh; ++y) {
        // Maps the target row back to a source row, rounding down. From 2 rows to 4, rows 0..3
        // read 0, 0, 1, 1; from 4 to 2 they read 0 and 2. The product is taken in 64 bits so that
        // large sizes cannot overflow.
        int32_t sy = sr.top + int32_t((int64_t(y) * sh) / dh);
        for (int32_t x = 0; x < dw; ++x) {
            int32_t sx = sr.left + int32_t((int64_t(x) * sw) / dw);
            // Each pixel passes through a 32-bit ARGB colour, which is how two surfaces of
            // different formats can be copied.
            Color c = decode_pixel(src->desc().format, sb + size_t(sy) * src->pitch() + size_t(sx) * sf.bytes_per_pixel);
            encode_pixel(dst->desc().format, c,
                         db + size_t(dr.top + y) * dst->pitch() + size_t(dr.left + x) * df.bytes_per_pixel);
        }
    }
    on_surface_unlocked(dst, dr);
    return ok;
}

Result Device::get_render_target_data(Surface* rt, Surface* dst)
{
    record("get_render_target_data", {});
    // This is a plain copy with no scaling or conversion, so size and format must match, and the
    // destination must be in system memory.
    if (!rt || !dst || dst->pool() != pool::system_mem || rt->desc().width != dst->desc().width ||
        rt->desc().height != dst->desc().height || rt->desc().format != dst->desc().format)
        return err_invalid_call;
    on_surface_lock(rt);
    uint32_t rows = format_rows(rt->desc().format, rt->desc().height);
    // One block copy covers all rows, padding included, using the source's pitch; both surfaces
    // must therefore share the same row layout. The row count comes from format_rows because
    // compressed formats store fewer rows than the image has lines.
    std::memcpy(dst->bits(), rt->bits(), size_t(rt->pitch()) * rows);
    return ok;
}

Result Device::read_back(Surface* s, std::vector<Color>& argb)
{
    if (!s) return err_invalid_call;
    on_surface_lock(s);
    const SurfaceDesc& d = s->desc();
    // The output is packed without row padding: pixel (x, y) is at y * width + x. The old contents
    // are replaced, even when the format turns out not to be decodable.
    argb.assign(size_t(d.width) * d.height, 0);
    return decode_image(d.format, s->bits(), s->pitch(), d.width, d.height, argb.data()) ? ok : err_invalid_call;
}

// ---- scene and clear ---------------------------------------------------------------

Result Device::begin_scene()
{
    record("begin_scene", {});
    Result r = scripted("begin_scene");
    if (failed(r)) return r;
    // Scenes do not nest: a second begin without an end is refused, and the open scene stays open.
    if (in_scene_) return err_invalid_call;
    in_scene_ = true;
    return ok;
}

Result Device::end_scene()
{
    record("end_scene", {});
    if (!in_scene_) return err_invalid_call;
    in_scene_ = false;
    return ok;
}

Result Device::clear(uint32_t count, const Rect* rects, uint32_t flags, Color color, float z, uint32_t stencil)
{
    record("clear", {double(count), double(flags), double(color), double(z), double(stencil)});
    // At least one of the three clear bits must be set, and a non-zero count needs a rectangle
    // list.
    if ((count && !rects) || !(flags & 7)) return err_invalid_call;
    if ((flags & (clear::zbuffer | clear::stencil)) && !depth_stencil_) return err_invalid_call;
    // The clear is reported as done without touching the target, in step with draw, which skips
    // its work under the same condition.
    if (draws_unseen()) return ok;
    // On a real device the GPU copy is now the newer one. On the null device the CPU copy is the
    // one that counts, so the flag stays off and later reads do not ask the backend.
    if (flags & clear::target && render_targets_[0]) render_targets_[0]->gpu_newer = !null_;
    backend_->clear(*this, count, rects, flags, color, z, stencil);
    if (null_ && (flags & clear::target) && render_targets_[0]) {
        // The null device clears the target's CPU copy, so that what is read
        // back (a screenshot) shows the clear colour.
        const Viewport& v = state_.viewport;
        Rect vr{int32_t(v.x), int32_t(v.y), int32_t(v.x + v.width), int32_t(v.y + v.height)};
        Surface* rt = render_targets_[0];
        FormatInfo fi = format_info(rt->desc().format);
        // The viewport may reach past the target. Without this limit the fill would write beyond
        // the surface's memory.
        vr.right = std::min(vr.right, int32_t(rt->desc().width));
        vr.bottom = std::min(vr.bottom, int32_t(rt->desc().height));
        auto fill_rect = [&](Rect r) {
            // Clips to the viewport. With a viewport at (100, 50) sized 200 x 100, the rectangle
            // 0,0,150,100 becomes 100,50,150,100. If nothing overlaps, the edges cross and the
            // loops do not run.
            r = Rect{std::max(r.left, vr.left), std::max(r.top, vr.top), std::min(r.right, vr.right),
                     std::min(r.bottom, vr.bottom)};
            for (int32_t y = r.top; y < r.bottom; ++y)
                for (int32_t x = r.left; x < r.right; ++x)
                    encode_pixel(rt->desc().format, color, rt->bits() + size_t(y) * rt->pitch() + size_t(x) * fi.bytes_per_pixel);
        };
        // Without rectangles the whole viewport is cleared, not the whole target.
        if (count == 0) fill_rect(vr);
        for (uint32_t i = 0; i < count; ++i) fill_rect(rects[i]);
    }
    return ok;
}

// ---- draws -----------------------------------------------------------------------------

namespace {
// Turns a primitive count into a vertex or index count: 4 triangles take 12 as a list but 6 as a
// strip or fan, because each one after the first adds a single vertex. An unknown type gives 0.
uint32_t elements_for(uint32_t type, uint32_t n)
{
    switch (type) {
    case pt::point_list: return n;
    case pt::line_list: return 2 * n;
    case pt::line_strip: return n + 1;
    case pt::triangle_list: return 3 * n;
    case pt::triangle_strip: case pt::triangle_fan: return n + 2;
    default: return 0;
    }
}
}  // namespace

// The checks every draw call makes first: a known type, at least one primitive, an open scene,
// some vertex layout from a declaration or format code, and no state block being recorded. Zero
// primitives is an error, not an empty draw.
Result Device::check_draw(uint32_t type, uint32_t primitive_count) const
{
    if (type < pt::point_list || type > pt::triangle_fan || primitive_count == 0) return err_invalid_call;
    if (!in_scene_) return err_invalid_call;
    if (!state_.decl && !state_.fvf) return err_invalid_call;
    if (recording_block_) return err_invalid_call;
    return ok;
}

void Device::record_draw(DrawRecord&& d, const void* vertices, size_t vertex_bytes, const void* indices, size_t count)
{
    if (!recording) return;
    record(d.call.c_str(), {double(d.primitive_type), double(d.primitive_count)});
    // Copies the state as it stands now, so later changes do not alter the record. The textures
    // and buffers in it are still the same pointers, not copies.
    d.state = std::make_shared<DeviceState>(state_);
    // The vertex and index data are copied, because the caller may reuse its memory or rewrite the
    // buffer right after the draw.
    if (vertices) d.vertices.assign(static_cast<const uint8_t*>(vertices), static_cast<const uint8_t*>(vertices) + vertex_bytes);
    if (indices) d.indices.assign(static_cast<const uint16_t*>(indices), static_cast<const uint16_t*>(indices) + count);
    draws.push_back(std::move(d));
}

// Starts a new measurement, or stops one; either way the earlier result is dropped. The area
// begins empty and known, and each draw then widens it.
void Device::measure_draws(bool on)
{
    measuring_ = on;
    reach_known_ = true;
    reach_ = DrawArea{};
}

// Gives the area only if every draw since measure_draws could be measured. True with an empty area
// means nothing was drawn. On false the output is left untouched.
bool Device::measured_reach(DrawArea* out) const
{
    if (!economy || !measuring_ || !reach_known_) return false;
    *out = reach_;
    return true;
}

// False means there is no limit to apply, either because economy is off or because the area takes
// in the whole target.
bool Device::draw_area(DrawArea* out) const
{
    if (!economy || draw_area_.covers_whole()) return false;
    *out = draw_area_;
    return true;
}

void Device::draw(const DrawCall& c)
{
    // Draws on a lost device vanish without an error; the caller learns of the loss from present
    // or test_cooperative_level.
    if (script_.lost || draws_unseen()) return;
    // Once a draw cannot be measured the result stays unknown, and later draws skip the work until
    // measure_draws is called again.
    if (measuring_ && reach_known_ && economy) reach_known_ = measure(c);
    backend_->draw(*this, c);
}

// Adds the part of the target one draw reaches to the measured reach: the
// box of its vertices on the target (a primitive is clipped inside the box
// of its corners while every corner lies in front of the eye), a pixel
// wider each way. False when the draw cannot be measured so.
bool Device::measure(const DrawCall& c)
{
    const DeviceState& s = state_;
    Surface* rt = render_targets_[0];
    // Refuses what the arithmetic below does not cover: positions computed by a vertex shader or
    // by blending, and points, which spread beyond their vertex by their size.
    if (!rt || s.vertex_shader || c.primitive_type == pt::point_list || s.render[rs::vertex_blend] ||
        s.render[rs::indexed_vertex_blend_enable])
        return false;
    uint32_t stream = 0, offset = 0;
    bool pretransformed = false, homogeneous = false;
    // A declaration takes precedence over the format code. Either way this block finds where the
    // position lies, whether it is already in pixels, and whether it has three floats or four.
    if (s.decl) {
        const VertexElement* p = nullptr;
        for (const VertexElement& e : s.decl->elements())
            if ((e.usage == declusage::position || e.usage == declusage::position_t) && e.usage_index == 0 &&
                e.stream < max_streams) {
                p = &e;
                break;
            }
        if (!p || (p->type != decltype_::float3 && p->type != decltype_::float4)) return false;
        stream = p->stream;
        offset = p->offset;
        pretransformed = p->usage == declusage::position_t;
        homogeneous = p->type == decltype_::float4;
    } else {
        const uint32_t pos = s.fvf & fvf::position_mask;
        pretransformed = pos == fvf::xyzrhw;
        homogeneous = pretransformed || pos == fvf::xyzw;
        // Takes the codes from xyz to xyzb5, where the position is the first three floats and any
        // blend weights come after it. The two four-float codes were picked out above.
        if (!homogeneous && (pos < fvf::xyz || pos > fvf::xyzb5)) return false;
    }
    const uint8_t* base = nullptr;
    size_t bytes = 0, stride = 0;
    if (c.user_vertices) {
        // User vertices form a single array that stands in for stream 0, so a position in another
        // stream cannot be read from it.
        if (stream != 0) return false;
        base = static_cast<const uint8_t*>(c.user_vertices);
        bytes = c.user_vertex_bytes;
        stride = c.user_stride;
    } else {
        const StreamSource& ss = s.streams[stream];
        if (!ss.buffer || !ss.stride || ss.offset > ss.buffer->size()) return false;
        base = ss.buffer->data() + ss.offset;
        bytes = ss.buffer->size() - ss.offset;
        stride = ss.stride;
    }
    // The bytes that must exist from the start of a vertex to the end of its position. The last
    // vertex is accepted even if the rest of its stride lies past the end, since only the position
    // is read.
    const size_t need = offset + (homogeneous ? 16 : 12);
    const Matrix m = multiply(multiply(s.world, s.view), s.projection);
    const Viewport& v = s.viewport;
    // Starts inverted and far outside the accepted range of coordinates, so the first vertex sets
    // all four edges.
    float left = 1e30f, top = 1e30f, right = -1e30f, bottom = -1e30f;
    auto add = [&](int64_t i) {
        if (i < 0 || uint64_t(i) * stride + need > bytes) return false;
        // A three-float position keeps w = 1, which is what lets the matrices' translation row
        // take effect.
        float p[4] = {0, 0, 0, 1};
        std::memcpy(p, base + size_t(i) * stride + offset, homogeneous ? 16 : 12);
        float x = p[0], y = p[1];
        if (!pretransformed) {
            float q[4];
            for (int k = 0; k < 4; ++k) q[k] = p[0] * m.m[0][k] + p[1] * m.m[1][k] + p[2] * m.m[2][k] + p[3] * m.m[3][k];
            // A vertex at or behind the eye has no usable place on the target, and its division
            // would flip or blow up. The negated comparison also catches NaN.
            if (!(q[3] > 1e-6f)) return false;
            // Maps -1..1 onto the viewport: with x = 0 and a width of 640, the centre gives 320.
            // The next line flips y, because +1 is the top of the view while pixel rows count
            // downwards.
            x = float(v.x) + (q[0] / q[3] + 1.0f) * 0.5f * float(v.width);
            y = float(v.y) + (1.0f - q[1] / q[3]) * 0.5f * float(v.height);
        }
        // Turns away NaN and absurdly large values, which would spoil the minima and maxima for
        // good.
        if (!(x > -1e9f && x < 1e9f && y > -1e9f && y < 1e9f)) return false;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        return true;
    };
    if (c.indexed) {
        const uint16_t* idx = c.user_indices;
        if (!idx) {
            // Each index takes two bytes, and the sum is made in 64 bits so that a large start
            // cannot wrap round and pass the test.
            if (!s.indices || (uint64_t(c.start) + c.element_count) * 2 > s.indices->size()) return false;
            idx = reinterpret_cast<const uint16_t*>(s.indices->data()) + c.start;
        }
        for (uint32_t i = 0; i < c.element_count; ++i)
            if (!add(int64_t(c.base_vertex) + idx[i])) return false;
    } else {
        // User vertices are read from the start of the array, while a bound buffer starts at the
        // requested vertex.
        const uint32_t first = c.user_vertices ? 0 : c.start;
        for (uint32_t i = 0; i < c.element_count; ++i)
            if (!add(int64_t(first) + i)) return false;
    }
    const float w = float(rt->desc().width), h = float(rt->desc().height);
    // Adds the one-pixel margin and turns pixels into fractions of the target: on a width of 640,
    // edges at 65 and 319 become 64 / 640 = 0.1 and 320 / 640 = 0.5. The result can lie outside
    // 0..1.
    const DrawArea a{(left - 1.0f) / w, (top - 1.0f) / h, (right + 1.0f) / w, (bottom + 1.0f) / h};
    // An empty area takes the new box as it is; merging it with the inverted default edges would
    // stretch it to 0 and 1.
    if (reach_.empty()) {
        reach_ = a;
    } else {
        reach_.left = std::min(reach_.left, a.left);
        reach_.top = std::min(reach_.top, a.top);
        reach_.right = std::max(reach_.right, a.right);
        reach_.bottom = std::max(reach_.bottom, a.bottom);
    }
    return true;
}

Result Device::draw_primitive(uint32_t type, uint32_t start_vertex, uint32_t primitive_count)
{
    Result r = check_draw(type, primitive_count);
    if (failed(r)) return r;
    const StreamSource& s0 = state_.streams[0];
    uint32_t n = elements_for(type, primitive_count);
    if (!s0.buffer || !s0.stride) return err_invalid_call;
    // The first byte past the last vertex used. Start 10 and 2 listed triangles with a stride of
    // 32 need (10 + 6) * 32 = 512 bytes. The 64-bit arithmetic keeps a huge start from wrapping
    // into range.
    uint64_t end = uint64_t(s0.offset) + (uint64_t(start_vertex) + n) * s0.stride;
    if (end > s0.buffer->size()) return err_invalid_call;
    DrawCall c;
    c.primitive_type = type;
    c.primitive_count = primitive_count;
    c.element_count = n;
    c.start = start_vertex;
    draw(c);
    // Marks the target's CPU copy as stale so that the next lock fetches the drawn pixels. The
    // null device keeps its CPU copy as the current one.
    if (render_targets_[0]) render_targets_[0]->gpu_newer = !null_;
    if (!recording) return ok;
    DrawRecord d;
    d.call = "draw_primitive";
    d.primitive_type = type;
    d.primitive_count = primitive_count;
    d.start = start_vertex;
    d.num_vertices = n;
    // Keeps just the vertices this draw uses, so the first one in the record is start_vertex. Only
    // stream 0 is copied.
    record_draw(std::move(d), s0.buffer->data() + s0.offset + size_t(start_vertex) * s0.stride, size_t(n) * s0.stride,
                nullptr, 0);
    return ok;
}

Result Device::draw_indexed_primitive(uint32_t type, int32_t base_vertex, uint32_t min_index, uint32_t num_vertices,
                                      uint32_t start_index, uint32_t primitive_count)
{
    Result r = check_draw(type, primitive_count);
    if (failed(r)) return r;
    const StreamSource& s0 = state_.streams[0];
    IndexBuffer* ib = state_.indices;
    uint32_t n = elements_for(type, primitive_count);
    if (!s0.buffer || !s0.stride || !ib) return err_invalid_call;
    if ((uint64_t(start_index) + n) * 2 > ib->size()) return err_invalid_call;
    const uint16_t* idx = reinterpret_cast<const uint16_t*>(ib->data()) + start_index;
    // Every index must name a vertex inside the bound buffer.
    uint64_t vertices_in_buffer = (s0.buffer->size() - std::min<uint64_t>(s0.offset, s0.buffer->size())) / s0.stride;
    // Checks each index and not just the range the caller names. A base of -2 with index 1 gives
    // -1 and is refused; signed 64-bit arithmetic is what makes that visible. The cost grows with
    // the index count.
    for (uint32_t i = 0; i < n; ++i) {
        int64_t v = int64_t(base_vertex) + idx[i];
        if (v < 0 || uint64_t(v) >= vertices_in_buffer) return err_invalid_call;
    }
    DrawCall c;
    c.primitive_type = type;
    c.primitive_count = primitive_count;
    c.element_count = n;
    c.indexed = true;
    c.base_vertex = base_vertex;
    // For an indexed draw, start counts indices, not vertices; the vertex shift travels in
    // base_vertex.
    c.start = start_index;
    c.min_index = min_index;
    c.num_vertices = num_vertices;
    draw(c);
    if (render_targets_[0]) render_targets_[0]->gpu_newer = !null_;
    if (!recording) return ok;
    DrawRecord d;
    d.call = "draw_indexed_primitive";
    d.primitive_type = type;
    d.base_vertex = base_vertex;
    d.min_index = min_index;
    d.num_vertices = num_vertices;
    d.start = start_index;
    d.primitive_count = primitive_count;
    int64_t first = int64_t(base_vertex) + min_index;
    // The caller's vertex count is not checked against the buffer above, so the recorded copy is
    // cut to fit: with 100 vertices, a first of 90 and a count of 20, 10 are kept.
    uint64_t count = std::min<uint64_t>(num_vertices, first >= 0 && uint64_t(first) < vertices_in_buffer
                                                         ? vertices_in_buffer - uint64_t(first) : 0);
    const uint8_t* vbytes = first >= 0 ? s0.buffer->data() + s0.offset + size_t(first) * s0.stride : nullptr;
    // The recorded vertices begin at base_vertex + min_index while the indices stay as given, so
    // index i finds its vertex at i - min_index in the record.
    record_draw(std::move(d), count ? vbytes : nullptr, size_t(count) * s0.stride, idx, n);
    return ok;
}

Result Device::draw_primitive_up(uint32_t type, uint32_t primitive_count, const void* vertices, uint32_t stride)
{
    Result r = check_draw(type, primitive_count);
    if (failed(r)) return r;
    if (!vertices || !stride) return err_invalid_call;
    uint32_t n = elements_for(type, primitive_count);
    DrawCall c;
    c.primitive_type = type;
    c.primitive_count = primitive_count;
    c.element_count = n;
    c.user_vertices = vertices;
    c.user_stride = stride;
    // The backend and measure treat this as the size of the caller's array, so the caller must
    // supply this many bytes; a bare pointer cannot be checked.
    c.user_vertex_bytes = n * stride;
    draw(c);
    if (render_targets_[0]) render_targets_[0]->gpu_newer = !null_;
    // As on the original platform, a user-pointer draw leaves stream 0 unbound.
    state_.streams[0] = StreamSource{};
    if (!recording) return ok;
    DrawRecord d;
    d.call = "draw_primitive_up";
    d.primitive_type = type;
    d.primitive_count = primitive_count;
    d.num_vertices = n;
    // Runs after stream 0 was cleared, so the recorded state shows it unbound; the vertices are
    // found in the record itself.
    record_draw(std::move(d), vertices, size_t(n) * stride, nullptr, 0);
    return ok;
}

Result Device::draw_indexed_primitive_up(uint32_t type, uint32_t min_index, uint32_t num_vertices,
                                         uint32_t primitive_count, const void* indices, uint32_t index_format,
                                         const void* vertices, uint32_t stride)
{
    Result r = check_draw(type, primitive_count);
    if (failed(r)) return r;
    if (!vertices || !indices || !stride || index_format != fmt::index16) return err_invalid_call;
    uint32_t n = elements_for(type, primitive_count);
    const uint16_t* idx = static_cast<const uint16_t*>(indices);
    // Indices must lie in the range the caller names: a minimum of 4 with 4 vertices admits 4 to
    // 7. This matters because that range alone fixes how much memory is read.
    for (uint32_t i = 0; i < n; ++i)
        if (idx[i] < min_index || idx[i] >= uint64_t(min_index) + num_vertices) return err_invalid_call;
    DrawCall c;
    c.primitive_type = type;
    c.primitive_count = primitive_count;
    c.element_count = n;
    c.indexed = true;
    c.min_index = min_index;
    c.num_vertices = num_vertices;
    c.user_vertices = vertices;
    c.user_stride = stride;
    // Index 0 refers to the start of the array, so the vertices before min_index count towards its
    // size although no index names them.
    c.user_vertex_bytes = (min_index + num_vertices) * stride;
    c.user_indices = idx;
    draw(c);
    if (render_targets_[0]) render_targets_[0]->gpu_newer = !null_;
    // Both bindings are dropped, so a later draw from buffers has to set its stream and its
    // indices again.
    state_.streams[0] = StreamSource{};
    state_.indices = nullptr;
    if (!recording) return ok;
    DrawRecord d;
    d.call = "draw_indexed_primitive_up";
    d.primitive_type = type;
    d.min_index = min_index;
    d.num_vertices = num_vertices;
    d.primitive_count = primitive_count;
    // Skips the unused vertices at the front. As in draw_indexed_primitive, the indices are not
    // shifted, so subtract min_index to find a vertex in the record.
    record_draw(std::move(d), static_cast<const uint8_t*>(vertices) + size_t(min_index) * stride,
                size_t(num_vertices) * stride, idx, n);
    return ok;
}

}  // namespace gpu
