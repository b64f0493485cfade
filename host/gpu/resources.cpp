/*
 * Holds the CPU side of surfaces, textures and buffers, along with their reference counts and
 * locks. Textures own one surface for each face and level and pass their level calls on to it;
 * those surfaces forward their references to the texture. A lock gives out a pointer into the CPU
 * copy and remembers its area, and the unlock reports that area to the device unless the lock was
 * read-only. Constructors and destructors tell the device of each object, except for surfaces
 * inside a texture.
 */
#include "host/gpu/resources.h"

#include <algorithm>

#include "host/gpu/device.h"
#include "host/gpu/formats.h"

namespace gpu {

uint32_t Shared::add_ref()
{
    // An object with a forward target keeps no count of its own, so a reference to one level of a
    // texture holds the whole texture.
    if (forward_) return forward_->add_ref();
    return ++refs_;
}

uint32_t Shared::release()
{
    if (forward_) return forward_->release();
    // Without this check a release at zero would wrap the unsigned count around.
    if (refs_ == 0) return 0;
    // The count is kept in a local because the members are gone after `delete this`.
    uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
}

uint32_t Shared::ref_count() const { return forward_ ? forward_->ref_count() : refs_; }

Resource::Resource(Device* d, uint32_t type, uint32_t pool, uint32_t usage, uint32_t format, bool implicit)
    : device_(d), type_(type), pool_(pool), usage_(usage), format_(format), implicit_(implicit)
{
    serial = d->next_serial();
}

Resource::~Resource() = default;

// ---- surfaces ----------------------------------------------------------------

Surface::Surface(Device* d, const SurfaceDesc& desc, bool lockable, bool implicit, BaseTexture* container,
                 uint32_t face, uint32_t level)
    : Resource(d, rtype::surface, desc.pool, desc.usage, desc.format, implicit), desc_(desc), lockable_(lockable),
      container_(container), face_(face), level_(level), pitch_(format_pitch(desc.format, desc.width))
{
    // A surface in a texture is not announced to the device, since its texture is. The destructor
    // makes the same distinction, so the two calls stay paired.
    if (container) forward_ = container;
    else d->on_resource_created(this);
    // Render targets and depth surfaces get their CPU memory only when bits() is first called.
    // Others are allocated and zeroed at once.
    bool lazy = (desc.usage & (usage::render_target | usage::depth_stencil)) != 0;
    if (!lazy) bits();
}

Surface::~Surface()
{
    // Dropped before the device is told, so the back end's part is already gone when
    // on_resource_destroyed runs.
    backend.reset();
    if (!container_) device_->on_resource_destroyed(this);
}

uint8_t* Surface::bits()
{
    if (data_.empty()) {
        uint32_t rows = format_rows(desc_.format, desc_.height);
        // A volume level keeps all its slices in one surface, one below the other. In a volume 4
        // deep, level 1 has 4 >> 1 = 2 slices, so 8 rows a slice make 16 rows.
        if (container_ && container_->resource_type() == rtype::volume_texture)
            rows *= std::max(1u, container_->depth() >> level_);
        data_.assign(size_t(pitch_) * rows, 0);
    }
    return data_.data();
}

Result Surface::get_desc(SurfaceDesc* out) const
{
    if (!out) return err_invalid_call;
    *out = desc_;
    return ok;
}

Result Surface::lock_rect(LockedRect* out, const Rect* rect, uint32_t flags)
{
    // A surface takes one lock at a time; a second fails until unlock_rect. No refusal in this
    // method changes the lock state.
    if (!out || locked_ || !lockable_) return err_invalid_call;
    Result scripted = device_->scripted("lock_rect");
    if (failed(scripted)) return scripted;
    Rect r{0, 0, int32_t(desc_.width), int32_t(desc_.height)};
    if (rect) {
        // Right and bottom are exclusive and the area may not be empty. On a 64x64 surface, 0 to
        // 64 is the whole width, while 64 to 64 is refused.
        if (rect->left < 0 || rect->top < 0 || rect->right > int32_t(desc_.width) ||
            rect->bottom > int32_t(desc_.height) || rect->left >= rect->right || rect->top >= rect->bottom)
            return err_invalid_call;
        r = *rect;
    }
    FormatInfo fi = format_info(desc_.format);
    // Compressed data can only be addressed by 4x4 blocks. Joining the two values tests both at
    // once: left 4, top 8 passes, left 4, top 6 leaves a 2 and fails.
    if (fi.compressed && ((r.left | r.top) & 3)) return err_invalid_call;
    // A discarding lock writes the whole area anew: what the GPU drew there
    // is not read back (which would wait for every draw before it).
    if (flags & lock::discard) gpu_newer = false;
    else device_->on_surface_lock(this);
    // For a render target this may be the first use of its CPU memory, which is then allocated
    // here.
    uint8_t* base = bits();
    // For compressed formats the pitch covers a row of blocks, and bytes_per_pixel counts the
    // bytes of a block. With 8 bytes a block, left 8 and top 4 give one pitch plus 16 bytes.
    size_t off = fi.compressed ? size_t(r.top / 4) * pitch_ + size_t(r.left / 4) * fi.bytes_per_pixel
                               : size_t(r.top) * pitch_ + size_t(r.left) * fi.bytes_per_pixel;
    out->bits = base + off;
    out->pitch = int32_t(pitch_);
    locked_ = true;
    lock_flags_ = flags;
    lock_area_ = r;
    return ok;
}

Result Surface::unlock_rect()
{
    if (!locked_) return err_invalid_call;
    locked_ = false;
    // The area and flags are those stored by lock_rect. A read-only lock changed nothing, so the
    // device isn't told.
    if (!(lock_flags_ & lock::read_only)) device_->on_surface_unlocked(this, lock_area_);
    return ok;
}

// ---- textures ----------------------------------------------------------------

namespace {
// Levels down to 1x1x1, counted by halving the largest side: 256x64 gives 9.
uint32_t full_chain(uint32_t w, uint32_t h, uint32_t d)
{
    uint32_t n = 1, m = std::max({w, h, d});
    while (m > 1) { m >>= 1; ++n; }
    return n;
}
}  // namespace

BaseTexture::BaseTexture(Device* d, uint32_t type, uint32_t w, uint32_t h, uint32_t depth, uint32_t faces,
                         uint32_t levels, uint32_t usage_, uint32_t format, uint32_t pool)
    : Resource(d, type, pool, usage_, format), width_(w), height_(h), depth_(depth), faces_(faces)
{
    uint32_t chain = full_chain(w, h, depth);
    // Automatic mipmaps always take the full chain, whatever was asked for. Otherwise 0 or too
    // many also means the full chain: 64x64 has 7 levels, so a request for 10 gives 7.
    if (usage_ & usage::autogen_mipmap) levels_ = chain;
    else levels_ = (levels == 0 || levels > chain) ? chain : levels;
    d->on_resource_created(this);
    // Stored face by face with all levels of a face together, the order surface() relies on for
    // its index.
    for (uint32_t f = 0; f < faces; ++f)
        for (uint32_t l = 0; l < levels_; ++l) {
            SurfaceDesc sd;
            sd.format = format;
            sd.type = rtype::surface;
            sd.usage = usage_;
            sd.pool = pool;
            // Each side halves on its own and stops at 1: level 5 of a 64x16 texture is 2x1.
            sd.width = std::max(1u, w >> l);
            sd.height = std::max(1u, h >> l);
            // Surfaces of a depth format are made not lockable, so lock_rect refuses them.
            surfaces_.push_back(std::make_unique<Surface>(d, sd, !format_info(format).depth, false, this, f, l));
        }
}

BaseTexture::~BaseTexture()
{
    backend.reset();
    // The surfaces go while the texture still exists, so their back-end parts are released before
    // the device hears that the texture is gone.
    surfaces_.clear();
    device_->on_resource_destroyed(this);
}

Surface* BaseTexture::surface(uint32_t face, uint32_t level) const
{
    if (face >= faces_ || level >= levels_) return nullptr;
    // With 3 levels, face 2 at level 1 is entry 2 * 3 + 1 = 7.
    return surfaces_[size_t(face) * levels_ + level].get();
}

void BaseTexture::generate_mip_sub_levels() { device_->on_generate_mips(this); }

Texture::Texture(Device* d, uint32_t w, uint32_t h, uint32_t levels, uint32_t usage_, uint32_t format, uint32_t pool)
    : BaseTexture(d, rtype::texture, w, h, 1, 1, levels, usage_, format, pool) {}

Result Texture::get_level_desc(uint32_t level, SurfaceDesc* out) const
{
    Surface* s = surface(0, level);
    return s ? s->get_desc(out) : err_invalid_call;
}

Result Texture::get_surface_level(uint32_t level, Surface** out)
{
    Surface* s = surface(0, level);
    if (!s || !out) return err_invalid_call;
    // The caller gets a reference that counts on the texture, and has to release it.
    s->add_ref();
    *out = s;
    return ok;
}

Result Texture::lock_rect(uint32_t level, LockedRect* out, const Rect* rect, uint32_t flags)
{
    // The lock state lives in the surface, so different levels can be locked at the same time.
    Surface* s = surface(0, level);
    return s ? s->lock_rect(out, rect, flags) : err_invalid_call;
}

Result Texture::unlock_rect(uint32_t level)
{
    Surface* s = surface(0, level);
    return s ? s->unlock_rect() : err_invalid_call;
}

CubeTexture::CubeTexture(Device* d, uint32_t edge, uint32_t levels, uint32_t usage_, uint32_t format, uint32_t pool)
    : BaseTexture(d, rtype::cube_texture, edge, edge, 1, 6, levels, usage_, format, pool) {}

Result CubeTexture::get_level_desc(uint32_t level, SurfaceDesc* out) const
{
    // Face 0 stands for all six, as every face has the same sizes and format.
    Surface* s = surface(0, level);
    return s ? s->get_desc(out) : err_invalid_call;
}

Result CubeTexture::get_cube_map_surface(uint32_t face, uint32_t level, Surface** out)
{
    Surface* s = surface(face, level);
    if (!s || !out) return err_invalid_call;
    s->add_ref();
    *out = s;
    return ok;
}

Result CubeTexture::lock_rect(uint32_t face, uint32_t level, LockedRect* out, const Rect* rect, uint32_t flags)
{
    Surface* s = surface(face, level);
    return s ? s->lock_rect(out, rect, flags) : err_invalid_call;
}

Result CubeTexture::unlock_rect(uint32_t face, uint32_t level)
{
    Surface* s = surface(face, level);
    return s ? s->unlock_rect() : err_invalid_call;
}

VolumeTexture::VolumeTexture(Device* d, uint32_t w, uint32_t h, uint32_t depth, uint32_t levels, uint32_t usage_,
                             uint32_t format, uint32_t pool)
    : BaseTexture(d, rtype::volume_texture, w, h, depth, 1, levels, usage_, format, pool) {}

uint32_t VolumeTexture::level_depth(uint32_t level) const { return std::max(1u, depth_ >> level); }

Result VolumeTexture::get_level_desc(uint32_t level, VolumeDesc* out) const
{
    Surface* s = surface(0, level);
    if (!s || !out) return err_invalid_call;
    *out = VolumeDesc{format_, usage_, pool_, s->desc().width, s->desc().height, level_depth(level)};
    return ok;
}

Result VolumeTexture::lock_box(uint32_t level, LockedBox* out, const Box* box, uint32_t flags)
{
    Surface* s = surface(0, level);
    if (!s || !out) return err_invalid_call;
    // The level is one surface of height x depth rows; a box lock exposes
    // slices of `height` rows.
    LockedRect lr;
    // The whole level is locked even when a box is given. The box only moves the returned pointer,
    // so the unlock reports the entire level as changed.
    Result r = s->lock_rect(&lr, nullptr, flags);
    if (failed(r)) return r;
    uint32_t rows = format_rows(format_, s->desc().height);
    out->row_pitch = lr.pitch;
    out->slice_pitch = lr.pitch * int32_t(rows);
    out->bits = lr.bits;
    if (box) {
        if (box->right > s->desc().width || box->bottom > s->desc().height || box->back > level_depth(level) ||
            box->left >= box->right || box->top >= box->bottom || box->front >= box->back) {
            // The box is checked after the lock is taken, so a refusal must give the lock back or
            // the level would stay locked.
            s->unlock_rect();
            return err_invalid_call;
        }
        FormatInfo fi = format_info(format_);
        // With a row pitch of 64, a slice pitch of 1024 and 4 bytes a pixel, front 1, top 2, left
        // 3 gives 1024 + 128 + 12 = 1164.
        out->bits = static_cast<uint8_t*>(lr.bits) + size_t(box->front) * out->slice_pitch +
                    size_t(box->top) * lr.pitch + size_t(box->left) * fi.bytes_per_pixel;
    }
    return ok;
}

Result VolumeTexture::unlock_box(uint32_t level)
{
    Surface* s = surface(0, level);
    return s ? s->unlock_rect() : err_invalid_call;
}

// ---- buffers -----------------------------------------------------------------

Buffer::Buffer(Device* d, uint32_t type, uint32_t length, uint32_t usage_, uint32_t format, uint32_t fvf, uint32_t pool)
    : Resource(d, type, pool, usage_, format)
{
    desc_ = BufferDesc{format, type, usage_, pool, length, fvf};
    data_.assign(length, 0);
    d->on_resource_created(this);
}

Buffer::~Buffer()
{
    backend.reset();
    device_->on_resource_destroyed(this);
}

Result Buffer::lock(uint32_t offset, uint32_t size, void** data, uint32_t flags)
{
    if (!data || offset > desc_.size) return err_invalid_call;
    Result scripted = device_->scripted("lock");
    if (failed(scripted)) return scripted;
    // Size 0 means the rest of the buffer: offset 40 in 100 bytes locks 60.
    if (size == 0) size = desc_.size - offset;
    // Compared by subtraction because offset + size could wrap around. The difference can't go
    // below zero, as the offset was checked above.
    if (size > desc_.size - offset) return err_invalid_call;
    if (locked_) {
        // A second lock before the unlock widens the range to upload.
        uint32_t end = std::max(lock_offset_ + lock_size_, offset + size);
        // The end had to be worked out first, since it needs the old offset. Bytes 0 to 16
        // followed by 32 to 48 become offset 0, size 48, gap included.
        lock_offset_ = std::min(lock_offset_, offset);
        lock_size_ = end - lock_offset_;
        // Only flags common to all the locks survive. One writing lock among read-only ones clears
        // read_only, so the unlock still reports the range.
        lock_flags_ &= flags;
    } else {
        lock_offset_ = offset;
        lock_size_ = size;
        lock_flags_ = flags;
    }
    locked_ = true;
    *data = data_.data() + offset;
    return ok;
}

Result Buffer::unlock()
{
    if (!locked_) return err_invalid_call;
    // Locks are not counted: one unlock ends all of them and reports the joined range.
    locked_ = false;
    if (!(lock_flags_ & lock::read_only)) device_->on_buffer_unlocked(this, lock_offset_, lock_size_, lock_flags_);
    return ok;
}

// ---- declarations and programs ---------------------------------------------------

VertexDeclaration::VertexDeclaration(Device* d, std::vector<VertexElement> elements)
    : device_(d), elements_(std::move(elements))
{
    serial = d->next_serial();
    // Declarations and programs have no CPU copy to lock, and are announced through the object
    // calls instead of the resource ones. The destructor makes the matching call.
    d->on_object_created(this);
}

VertexDeclaration::~VertexDeclaration() { device_->on_object_destroyed(this); }

ShaderProgram::ShaderProgram(Device* d, bool pixel, ProgramText text) : device_(d), pixel_(pixel), text_(std::move(text))
{
    serial = d->next_serial();
    d->on_object_created(this);
}

ShaderProgram::~ShaderProgram() { device_->on_object_destroyed(this); }

}  // namespace gpu
