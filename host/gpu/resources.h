#pragma once
// Device resources: reference-counted objects with a CPU copy in the byte
// layout locks expose (textures, surfaces, buffers), vertex declarations,
// program slots and state blocks.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/gpu/defs.h"

namespace gpu {

class Device;
class BaseTexture;

// What a back end keeps for a resource (its GPU objects).
struct BackendData {
    virtual ~BackendData() = default;
};

// A reference-counted object: made with one reference, deleted when the
// last is released. release() returns the references left.
class Shared {
public:
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;
    uint32_t add_ref();
    uint32_t release();
    uint32_t ref_count() const;

protected:
    Shared() = default;
    virtual ~Shared() = default;
    // Surfaces of a texture count their references on the texture.
    Shared* forward_ = nullptr;

private:
    uint32_t refs_ = 1;
};

class Resource : public Shared {
public:
    Device* device() const { return device_; }
    uint32_t resource_type() const { return type_; }
    uint32_t pool() const { return pool_; }
    uint32_t usage() const { return usage_; }
    uint32_t format() const { return format_; }

    std::unique_ptr<BackendData> backend;  // the back end's objects
    uint64_t serial = 0;                   // unique per device, for back-end caches

protected:
    Resource(Device* d, uint32_t type, uint32_t pool, uint32_t usage, uint32_t format, bool implicit = false);
    ~Resource() override;
    Device* device_;
    uint32_t type_, pool_, usage_, format_;
    bool implicit_;  // owned by the device (back buffer, automatic depth buffer)
    friend class Device;
};

// A 2-D image: a level (and face) of a texture, a render target, a depth
// buffer, an off-screen plain surface or the back buffer.
class Surface : public Resource {
public:
    Surface(Device* d, const SurfaceDesc& desc, bool lockable, bool implicit, BaseTexture* container, uint32_t face,
            uint32_t level);
    ~Surface() override;
    const SurfaceDesc& desc() const { return desc_; }
    Result get_desc(SurfaceDesc* out) const;
    Result lock_rect(LockedRect* out, const Rect* rect, uint32_t flags);
    Result unlock_rect();
    BaseTexture* container() const { return container_; }
    uint32_t face() const { return face_; }
    uint32_t level() const { return level_; }
    bool is_locked() const { return locked_; }

    // The CPU copy, rows `pitch` bytes apart (made on first use).
    uint8_t* bits();
    uint32_t pitch() const { return pitch_; }
    bool has_cpu_copy() const { return !data_.empty(); }
    // True when the GPU holds pixels newer than the CPU copy (drawn into).
    bool gpu_newer = false;

private:
    SurfaceDesc desc_;
    bool lockable_;
    BaseTexture* container_;
    uint32_t face_, level_;
    uint32_t pitch_;
    std::vector<uint8_t> data_;
    bool locked_ = false;
    uint32_t lock_flags_ = 0;
    Rect lock_area_;
};

class BaseTexture : public Resource {
public:
    uint32_t level_count() const { return levels_; }
    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    uint32_t depth() const { return depth_; }
    uint32_t faces() const { return faces_; }
    // The surface of a face and level (a volume texture's levels are kept as
    // `depth` slices stacked in one surface of height x depth rows).
    Surface* surface(uint32_t face, uint32_t level) const;
    void generate_mip_sub_levels();

protected:
    BaseTexture(Device* d, uint32_t type, uint32_t w, uint32_t h, uint32_t depth, uint32_t faces, uint32_t levels,
                uint32_t usage, uint32_t format, uint32_t pool);
    ~BaseTexture() override;
    uint32_t width_, height_, depth_, faces_, levels_;
    std::vector<std::unique_ptr<Surface>> surfaces_;  // face-major
};

class Texture : public BaseTexture {
public:
    Texture(Device* d, uint32_t w, uint32_t h, uint32_t levels, uint32_t usage, uint32_t format, uint32_t pool);
    Result get_level_desc(uint32_t level, SurfaceDesc* out) const;
    Result get_surface_level(uint32_t level, Surface** out);
    Result lock_rect(uint32_t level, LockedRect* out, const Rect* rect, uint32_t flags);
    Result unlock_rect(uint32_t level);
};

class CubeTexture : public BaseTexture {
public:
    CubeTexture(Device* d, uint32_t edge, uint32_t levels, uint32_t usage, uint32_t format, uint32_t pool);
    Result get_level_desc(uint32_t level, SurfaceDesc* out) const;
    Result get_cube_map_surface(uint32_t face, uint32_t level, Surface** out);
    Result lock_rect(uint32_t face, uint32_t level, LockedRect* out, const Rect* rect, uint32_t flags);
    Result unlock_rect(uint32_t face, uint32_t level);
};

class VolumeTexture : public BaseTexture {
public:
    VolumeTexture(Device* d, uint32_t w, uint32_t h, uint32_t depth, uint32_t levels, uint32_t usage, uint32_t format,
                  uint32_t pool);
    Result get_level_desc(uint32_t level, VolumeDesc* out) const;
    Result lock_box(uint32_t level, LockedBox* out, const Box* box, uint32_t flags);
    Result unlock_box(uint32_t level);
    uint32_t level_depth(uint32_t level) const;
};

// Vertex and index buffers share their storage and lock rules.
class Buffer : public Resource {
public:
    Result lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
    Result unlock();
    const BufferDesc& desc() const { return desc_; }
    Result get_desc(BufferDesc* out) const { *out = desc_; return ok; }
    const uint8_t* data() const { return data_.data(); }
    uint32_t size() const { return desc_.size; }
    bool is_locked() const { return locked_; }

protected:
    Buffer(Device* d, uint32_t type, uint32_t length, uint32_t usage, uint32_t format, uint32_t fvf, uint32_t pool);
    ~Buffer() override;
    BufferDesc desc_;
    std::vector<uint8_t> data_;
    bool locked_ = false;
    uint32_t lock_offset_ = 0, lock_size_ = 0, lock_flags_ = 0;
};

class VertexBuffer : public Buffer {
public:
    VertexBuffer(Device* d, uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool)
        : Buffer(d, rtype::vertex_buffer, length, usage, fmt::vertex_data, fvf, pool) {}
};

class IndexBuffer : public Buffer {
public:
    IndexBuffer(Device* d, uint32_t length, uint32_t usage, uint32_t format, uint32_t pool)
        : Buffer(d, rtype::index_buffer, length, usage, format, 0, pool) {}
};

class VertexDeclaration : public Shared {
public:
    VertexDeclaration(Device* d, std::vector<VertexElement> elements);
    ~VertexDeclaration() override;
    const std::vector<VertexElement>& elements() const { return elements_; }
    uint32_t fvf_equivalent = 0;  // set for the declarations made from FVF codes
    uint64_t serial = 0;

private:
    Device* device_;
    std::vector<VertexElement> elements_;
};

// A program slot. `glsl` holds the program's text in the layer's GLSL
// interface (see ffp.h); the HLSL and assembly front ends fill it.
struct ProgramText {
    std::string glsl;
    std::string description;
};

class ShaderProgram : public Shared {
public:
    ShaderProgram(Device* d, bool pixel, ProgramText text);
    ~ShaderProgram() override;
    bool is_pixel() const { return pixel_; }
    const ProgramText& text() const { return text_; }
    uint64_t serial = 0;

private:
    Device* device_;
    bool pixel_;
    ProgramText text_;
};
using VertexShader = ShaderProgram;
using PixelShader = ShaderProgram;

}  // namespace gpu
