/*
 * Creates textures from image files held in memory or on disk, fills surfaces from images, raw
 * memory or other surfaces, rebuilds mip levels and saves surfaces as PNG. Most loads take one
 * path: decode to ARGB, apply the colour key, fit to the wanted size, then encode into the
 * destination. Texture loads pass the fitted image to write_chain, which derives the smaller
 * levels one from another, while compressed DDS files that need no change have their blocks copied
 * instead. The text of the last decoding failure is shared by all loads and read through
 * last_image_error().
 */
#include "host/gpu/d3dx_texture.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "host/gpu/formats.h"
#include "host/gpu/resources.h"
#include "host/win/files.h"

namespace gpu {

namespace {

// Values of a size or format request that mean "take it from the image". Zero counts too, so a
// default TextureLoad field of 0 and an explicit request for the file's value end up the same.
bool from_file(uint32_t v) { return v == 0 || v == fromfile::default_ || v == fromfile::default_nonpow2 || v == fromfile::from_file; }

// Flag bits outside the mask are dropped, so callers can compare the result directly with the
// filter constants. A request with flags but no filter kind gets the fallback.
uint32_t filter_kind(uint32_t f, uint32_t fallback) { return f == filter::default_ || (f & filter::mask) == 0 ? fallback : f & filter::mask; }

// The image at a new size: scaled with the filter, or with no filter the
// overlapping part copied and the rest transparent black.
PixelImage fit(const PixelImage& img, uint32_t w, uint32_t h, uint32_t d, uint32_t kind)
{
    if (img.width == w && img.height == h && img.depth == d) return img;
    // With an unchanged depth the scaler does everything. When the depth differs, only width and
    // height are filtered; slices are never blended, so surplus ones are dropped and added ones
    // stay empty.
    if (kind != filter::none && img.depth == d) return scale_image(img, w, h, kind);
    PixelImage src = img;
    if (kind != filter::none) src = scale_image(img, w, h, kind);
    PixelImage out;
    out.resize(w, h, d, src.faces);
    for (uint32_t f = 0; f < src.faces; ++f)
        for (uint32_t z = 0; z < std::min(d, src.depth); ++z)
            for (uint32_t y = 0; y < std::min(h, src.height); ++y)
                for (uint32_t x = 0; x < std::min(w, src.width); ++x)
                    out.slice(f, z)[size_t(y) * w + x] = src.slice(f, z)[size_t(y) * src.width + x];
    return out;
}

uint32_t level_count(uint32_t requested, const ImageInfo& info, uint32_t w, uint32_t h, uint32_t d)
{
    uint32_t full = full_mip_count(w, h, d);
    // The file's own count has to be tested before the default values, which ask for a full chain.
    // An image that reports 0 levels still gets one, and no request can exceed what the final size
    // allows.
    if (requested == fromfile::from_file) return std::min(full, std::max(1u, info.mip_levels));
    if (requested == 0 || requested == fromfile::default_ || requested == fromfile::default_nonpow2) return full;
    return std::min(full, requested);
}

uint32_t storage_format(uint32_t requested, const ImageInfo& info)
{
    // Depth formats and formats unknown to the table cannot take a decoded colour image, so they
    // become a8r8g8b8, even when the caller asked for them by name.
    uint32_t f = from_file(requested) || requested == fmt::unknown ? info.format : requested;
    FormatInfo fi = format_info(f);
    if (!fi.known || fi.depth) return fmt::a8r8g8b8;
    return f;
}

// Writes one face's (or a volume's) level image through a lock, or into a
// surface that callers cannot lock (render targets) directly.
Result write_surface(Surface* s, const Rect* rect, const PixelImage& img, uint32_t z_slice = 0)
{
    Rect r = rect ? *rect : Rect{0, 0, int32_t(s->desc().width), int32_t(s->desc().height)};
    uint32_t f = s->desc().format;
    LockedRect lr;
    // The lock is tried first. If it fails because someone else holds a lock, that failure is
    // returned; otherwise the surface is one that refuses locks, and its memory is written
    // directly.
    Result res = s->lock_rect(&lr, rect, 0);
    const Color* px = img.slice(0, z_slice);
    if (succeeded(res)) {
        bool okay = encode_image(px, img.width, img.height, f, static_cast<uint8_t*>(lr.bits), uint32_t(lr.pitch));
        s->unlock_rect();
        return okay ? ok : err_invalid_call;
    }
    if (s->is_locked()) return res;
    FormatInfo fi = format_info(f);
    uint8_t* base = s->bits();
    if (!base) return err_invalid_call;
    // Compressed surfaces are addressed in 4x4 blocks, with bytes_per_pixel holding the bytes of
    // one block. With 16-byte blocks, left 8 and top 4 give one pitch plus 32 bytes.
    size_t off = fi.compressed ? size_t(r.top / 4) * s->pitch() + size_t(r.left / 4) * fi.bytes_per_pixel
                               : size_t(r.top) * s->pitch() + size_t(r.left) * fi.bytes_per_pixel;
    if (!encode_image(px, img.width, img.height, f, base + off, s->pitch())) return err_invalid_call;
    // No unlock took place on this path, so the device is told of the changed rectangle here.
    s->device()->on_surface_unlocked(s, r);
    return ok;
}

Result read_surface(Surface* s, PixelImage& img, uint32_t depth = 1)
{
    std::vector<Color> argb;
    Result r = s->device()->read_back(s, argb);
    if (failed(r)) return r;
    const SurfaceDesc& d = s->desc();
    img.width = d.width;
    // A volume level comes back as one tall surface with its slices stacked: 64 rows at depth 4
    // are four slices of 16 rows. Other callers leave depth at 1.
    img.height = d.height / depth;
    img.depth = depth;
    img.faces = 1;
    img.pixels = std::move(argb);
    return ok;
}

// One string for the whole process. Each decode clears it first, so a pointer from
// last_image_error() should be used before the next load.
std::string& last_error()
{
    static std::string text;
    return text;
}

// The callers name the file: a failure is kept for them to tell.
bool decode(const void* data, size_t size, PixelImage& img, ImageInfo& info)
{
    last_error().clear();
    if (decode_image_from_memory(data, size, &img, &info, &last_error())) return true;
    if (last_error().empty()) last_error() = "not an image";
    return false;
}

// Level images of a face (or volume) from its full-size image.
template <typename Write>
Result write_chain(const PixelImage& top, uint32_t levels, uint32_t mip_kind, Write write)
{
    // The top level is written from the caller's image, without a copy.
    PixelImage cur;
    for (uint32_t l = 0; l < levels; ++l) {
        // cur is still empty at level 1, so that level is made from top. At level 0 the reference
        // is not used.
        const PixelImage& above = l == 1 ? top : cur;
        if (l > 0) {
            // Built into a separate image because above may refer to cur, which must stay intact
            // until the new level is complete.
            PixelImage next = next_mip_level(above);
            // Point filtering keeps one pixel of each block instead of their average.
            if ((mip_kind == filter::point || mip_kind == filter::none) && above.depth == 1)
                next = scale_image(above, next.width, next.height, filter::point);
            cur = std::move(next);
        }
        Result r = write(l, l == 0 ? top : cur);
        if (failed(r)) return r;
    }
    return ok;
}

// Levels of a compressed DDS face kept as the file stores them (no loss from
// decoding and encoding again), the levels the file lacks made from the last
// one it has. False when the file cannot be copied so.
bool copy_dds_levels(BaseTexture* t, uint32_t face, const void* data, size_t size, uint32_t mip_kind, Result* result)
{
    *result = ok;
    const uint8_t* raw = nullptr;
    size_t bytes = 0;
    // Level 0 must be in the file, because a level the file lacks is made from the decoded level
    // before it.
    if (!dds_level_data(data, size, face, 0, &raw, &bytes)) return false;
    FormatInfo fi = format_info(t->format());
    PixelImage cur;
    for (uint32_t l = 0; l < t->level_count(); ++l) {
        Surface* s = t->surface(face, l);
        uint32_t w = s->desc().width, h = s->desc().height;
        // Sizes round up to whole blocks: a level 10 pixels wide has 3 blocks per row, or 24 bytes
        // with 8-byte blocks, and a 1x1 level still takes one block.
        uint32_t pitch = ((w + 3) / 4) * fi.bytes_per_pixel, rows = (h + 3) / 4;
        // A level stored with too few bytes is treated like an absent one and rebuilt.
        if (dds_level_data(data, size, face, l, &raw, &bytes) && bytes >= size_t(pitch) * rows) {
            LockedRect lr;
            Result r = s->lock_rect(&lr, nullptr, 0);
            if (failed(r)) {
                *result = r;
                return true;
            }
            // Copied row by row, since the locked pitch may differ from the tightly packed rows of
            // the file.
            for (uint32_t y = 0; y < rows; ++y)
                std::copy(raw + size_t(y) * pitch, raw + size_t(y + 1) * pitch, static_cast<uint8_t*>(lr.bits) + size_t(y) * uint32_t(lr.pitch));
            s->unlock_rect();
            cur.resize(w, h);
            // The decoded pixels are kept only as the source for a following level that the file
            // may lack.
            decode_image(t->format(), raw, pitch, w, h, cur.pixels.data());
            continue;
        }
        PixelImage next = next_mip_level(cur);
        if (mip_kind == filter::point || mip_kind == filter::none) next = scale_image(cur, next.width, next.height, filter::point);
        cur = std::move(next);
        Result r = write_surface(s, nullptr, cur);
        if (failed(r)) {
            *result = r;
            return true;
        }
    }
    return true;
}

// Whether a DDS file's blocks can go into the texture as they are.
bool raw_dds(const ImageInfo& ii, uint32_t format, uint32_t w, uint32_t h, const TextureLoad& p)
{
    return ii.file_format == imgfile::dds && format_info(ii.format).compressed && format == ii.format &&
           w == ii.width && h == ii.height && !p.color_key;
}

}  // namespace

const char* last_image_error() { return last_error().c_str(); }

Result create_texture_from_memory_ex(Device& d, const void* data, size_t size, const TextureLoad& p, ImageInfo* info,
                                     Texture** out)
{
    if (!out) return err_invalid_call;
    *out = nullptr;
    PixelImage img;
    ImageInfo ii;
    if (!decode(data, size, img, ii)) return err_invalid_call;
    // Handed over before the texture is made, so the caller knows the image even when creation
    // fails.
    if (info) *info = ii;
    uint32_t w = from_file(p.width) ? ii.width : p.width, h = from_file(p.height) ? ii.height : p.height;
    uint32_t levels = level_count(p.mip_levels, ii, w, h, 1);
    uint32_t format = storage_format(p.format, ii);
    // A cube or volume file is cut down to its first face and slice. Both counts are set before
    // the resize, leaving pixels for exactly one picture.
    img.faces = 1, img.depth = 1;
    img.pixels.resize(img.slice_size());
    // Keyed before scaling, while the pixels still have their exact colours; a filter would blend
    // the key colour into its neighbours.
    apply_color_key(img, p.color_key);
    PixelImage top = fit(img, w, h, 1, filter_kind(p.filter, filter::triangle));
    Texture* t = nullptr;
    Result r = d.create_texture(w, h, levels, p.usage, format, p.pool, &t);
    // A format the device refuses is tried once more as a8r8g8b8. The later steps ask the texture
    // for its format and level count instead of trusting the request.
    if (failed(r) && format != fmt::a8r8g8b8) r = d.create_texture(w, h, levels, p.usage, format = fmt::a8r8g8b8, p.pool, &t);
    if (failed(r)) return r;
    if (!raw_dds(ii, t->format(), w, h, p) ||
        !copy_dds_levels(t, 0, data, size, filter_kind(p.mip_filter, filter::box), &r))
        r = write_chain(top, t->level_count(), filter_kind(p.mip_filter, filter::box),
                        [&](uint32_t l, const PixelImage& li) { return write_surface(t->surface(0, l), nullptr, li); });
    if (failed(r)) {
        t->release();
        return r;
    }
    *out = t;
    return ok;
}

Result create_texture_from_memory(Device& d, const void* data, size_t size, Texture** out)
{
    return create_texture_from_memory_ex(d, data, size, TextureLoad{}, nullptr, out);
}

Result create_texture_from_file_ex(Device& d, const char* path, const TextureLoad& p, ImageInfo* info, Texture** out)
{
    std::string bytes;
    // The output is cleared here as well, since the loader that normally does so is not reached. A
    // missing file gives err_not_found, while one that does not decode gives err_invalid_call.
    if (!path || !files_read_all(path, bytes)) {
        if (out) *out = nullptr;
        std::fprintf(stderr, "gpu: texture file not found: %s\n", path ? path : "(null)");
        return err_not_found;
    }
    return create_texture_from_memory_ex(d, bytes.data(), bytes.size(), p, info, out);
}

Result create_texture_from_file(Device& d, const char* path, Texture** out)
{
    return create_texture_from_file_ex(d, path, TextureLoad{}, nullptr, out);
}

Result create_cube_texture_from_memory_ex(Device& d, const void* data, size_t size, const TextureLoad& p,
                                          ImageInfo* info, CubeTexture** out)
{
    if (!out) return err_invalid_call;
    *out = nullptr;
    PixelImage img;
    ImageInfo ii;
    if (!decode(data, size, img, ii)) return err_invalid_call;
    if (info) *info = ii;
    if (img.faces != 6) {
        // One picture for every face.
        PixelImage six;
        six.resize(img.width, img.height, 1, 6);
        for (uint32_t f = 0; f < 6; ++f) std::copy(img.slice(0, 0), img.slice(0, 0) + img.slice_size(), six.slice(f, 0));
        img = std::move(six);
    }
    // Cube faces are square, so only the requested width counts; the height in the load parameters
    // is ignored.
    uint32_t edge = from_file(p.width) ? ii.width : p.width;
    uint32_t levels = level_count(p.mip_levels, ii, edge, edge, 1);
    uint32_t format = storage_format(p.format, ii);
    apply_color_key(img, p.color_key);
    CubeTexture* t = nullptr;
    Result r = d.create_cube_texture(edge, levels, p.usage, format, p.pool, &t);
    if (failed(r) && format != fmt::a8r8g8b8) r = d.create_cube_texture(edge, levels, p.usage, fmt::a8r8g8b8, p.pool, &t);
    if (failed(r)) return r;
    for (uint32_t f = 0; f < 6 && succeeded(r); ++f) {
        // The file itself must be a cube. A flat DDS picture has blocks for one face only, so it
        // goes through the six copies made above. When the copy handles a face but fails, r
        // carries the failure and ends the loop.
        if (ii.resource_type == rtype::cube_texture && raw_dds(ii, t->format(), edge, edge, p) &&
            copy_dds_levels(t, f, data, size, filter_kind(p.mip_filter, filter::box), &r))
            continue;
        PixelImage face;
        face.width = img.width, face.height = img.height;
        // write_chain works on images with a single face, so each face is taken out on its own
        // before scaling.
        face.pixels.assign(img.slice(f, 0), img.slice(f, 0) + img.slice_size());
        if (face.width != edge || face.height != edge)
            face = fit(face, edge, edge, 1, filter_kind(p.filter, filter::triangle));
        r = write_chain(face, t->level_count(), filter_kind(p.mip_filter, filter::box),
                        [&](uint32_t l, const PixelImage& li) { return write_surface(t->surface(f, l), nullptr, li); });
    }
    if (failed(r)) {
        t->release();
        return r;
    }
    *out = t;
    return ok;
}

Result create_cube_texture_from_memory(Device& d, const void* data, size_t size, CubeTexture** out)
{
    return create_cube_texture_from_memory_ex(d, data, size, TextureLoad{}, nullptr, out);
}

Result create_volume_texture_from_memory_ex(Device& d, const void* data, size_t size, const TextureLoad& p,
                                            ImageInfo* info, VolumeTexture** out)
{
    if (!out) return err_invalid_call;
    *out = nullptr;
    PixelImage img;
    ImageInfo ii;
    if (!decode(data, size, img, ii)) return err_invalid_call;
    if (info) *info = ii;
    img.faces = 1;
    // Keeps all slices of the first face and drops further faces.
    img.pixels.resize(img.slice_size() * img.depth);
    uint32_t w = from_file(p.width) ? ii.width : p.width, h = from_file(p.height) ? ii.height : p.height;
    uint32_t depth = from_file(p.depth) ? img.depth : p.depth;
    uint32_t levels = level_count(p.mip_levels, ii, w, h, depth);
    uint32_t format = storage_format(p.format, ii);
    apply_color_key(img, p.color_key);
    PixelImage top = fit(img, w, h, depth, filter_kind(p.filter, filter::triangle));
    VolumeTexture* t = nullptr;
    Result r = d.create_volume_texture(w, h, depth, levels, p.usage, format, p.pool, &t);
    // Unlike the flat and cube loads, a refused format is not tried again as a8r8g8b8.
    if (failed(r)) return r;
    r = write_chain(top, t->level_count(), filter_kind(p.mip_filter, filter::box), [&](uint32_t l, const PixelImage& li) {
        LockedBox box;
        Result lr = t->lock_box(l, &box, nullptr, 0);
        if (failed(lr)) return lr;
        bool okay = true;
        // Each slice is encoded separately at slice_pitch steps. An encoding failure ends the loop
        // but still reaches unlock_box, so the level is not left locked.
        for (uint32_t z = 0; z < li.depth && okay; ++z)
            okay = encode_image(li.slice(0, z), li.width, li.height, t->format(),
                                static_cast<uint8_t*>(box.bits) + size_t(z) * uint32_t(box.slice_pitch), uint32_t(box.row_pitch));
        t->unlock_box(l);
        return okay ? ok : err_invalid_call;
    });
    if (failed(r)) {
        t->release();
        return r;
    }
    *out = t;
    return ok;
}

namespace {

// Right and bottom are exclusive, so a full 64x64 rectangle is 0, 0, 64, 64. Empty and reversed
// rectangles are refused, which lets callers turn the differences into unsigned sizes.
bool rect_ok(const Rect& r, uint32_t w, uint32_t h)
{
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= int32_t(w) &&
           r.bottom <= int32_t(h);
}

// The rectangle must have passed rect_ok against this image; the row copies do no checks.
PixelImage crop(const PixelImage& img, const Rect& r)
{
    PixelImage out;
    out.resize(uint32_t(r.right - r.left), uint32_t(r.bottom - r.top));
    for (uint32_t y = 0; y < out.height; ++y)
        std::copy(img.pixels.begin() + long((size_t(r.top) + y) * img.width + size_t(r.left)),
                  img.pixels.begin() + long((size_t(r.top) + y) * img.width + size_t(r.right)),
                  out.pixels.begin() + long(size_t(y) * out.width));
    return out;
}

// Shared last step of the surface loads. The image is taken by value because cropping, keying and
// fitting replace it in turn; cropping comes first, so pixels outside the source rectangle cannot
// bleed in through the filter.
Result load_image_into(Surface* dst, const Rect* dst_rect, PixelImage img, const Rect* src_rect, uint32_t filter_code,
                       Color key)
{
    if (!dst) return err_invalid_call;
    const SurfaceDesc& dd = dst->desc();
    Rect dr = dst_rect ? *dst_rect : Rect{0, 0, int32_t(dd.width), int32_t(dd.height)};
    if (!rect_ok(dr, dd.width, dd.height)) return err_invalid_call;
    if (src_rect) {
        if (!rect_ok(*src_rect, img.width, img.height)) return err_invalid_call;
        img = crop(img, *src_rect);
    }
    apply_color_key(img, key);
    img = fit(img, uint32_t(dr.right - dr.left), uint32_t(dr.bottom - dr.top), 1, filter_kind(filter_code, filter::triangle));
    return write_surface(dst, dst_rect ? &dr : nullptr, img);
}

}  // namespace

Result load_surface_from_file_in_memory(Surface* dst, const Rect* dst_rect, const void* data, size_t size,
                                        const Rect* src_rect, uint32_t filter_code, Color color_key, ImageInfo* info)
{
    PixelImage img;
    ImageInfo ii;
    if (!decode(data, size, img, ii)) return err_invalid_call;
    if (info) *info = ii;
    img.faces = 1, img.depth = 1;
    img.pixels.resize(img.slice_size());
    return load_image_into(dst, dst_rect, std::move(img), src_rect, filter_code, color_key);
}

Result load_surface_from_memory(Surface* dst, const Rect* dst_rect, const void* src, uint32_t src_format,
                                uint32_t src_pitch, const Rect* src_rect, uint32_t filter_code, Color color_key)
{
    // The source rectangle is required, because plain memory has no size of its own to fall back
    // on.
    if (!src || !src_rect || src_rect->left < 0 || src_rect->top < 0 || src_rect->right <= src_rect->left ||
        src_rect->bottom <= src_rect->top)
        return err_invalid_call;
    FormatInfo fi = format_info(src_format);
    if (!fi.known || fi.depth) return err_invalid_call;
    uint32_t w = uint32_t(src_rect->right - src_rect->left), h = uint32_t(src_rect->bottom - src_rect->top);
    const uint8_t* base = static_cast<const uint8_t*>(src);
    if (fi.compressed) {
        // A compressed source can only start on a block edge. The OR tests both values at once:
        // left 4 and top 6 give 6, whose low bits are not zero, so the call fails.
        if ((src_rect->left | src_rect->top) & 3) return err_invalid_call;
        base += size_t(src_rect->top / 4) * src_pitch + size_t(src_rect->left / 4) * fi.bytes_per_pixel;
    } else {
        base += size_t(src_rect->top) * src_pitch + size_t(src_rect->left) * fi.bytes_per_pixel;
    }
    PixelImage img;
    img.resize(w, h);
    if (!decode_image(src_format, base, src_pitch, w, h, img.pixels.data())) return err_invalid_call;
    // The rectangle is already applied through base, w and h, hence the null source rectangle.
    return load_image_into(dst, dst_rect, std::move(img), nullptr, filter_code, color_key);
}

Result load_surface_from_surface(Surface* dst, const Rect* dst_rect, Surface* src, const Rect* src_rect,
                                 uint32_t filter_code, Color color_key)
{
    if (!dst || !src) return err_invalid_call;
    PixelImage img;
    // The whole source is read into its own buffer before anything is written, so source and
    // destination may be the same surface.
    Result r = read_surface(src, img);
    if (failed(r)) return r;
    return load_image_into(dst, dst_rect, std::move(img), src_rect, filter_code, color_key);
}

Result filter_texture(BaseTexture* t, uint32_t src_level, uint32_t filter_code)
{
    if (!t || src_level >= t->level_count()) return err_invalid_call;
    uint32_t kind = filter_kind(filter_code, filter::box);
    bool volume = t->resource_type() == rtype::volume_texture;
    for (uint32_t f = 0; f < t->faces(); ++f) {
        Surface* s = t->surface(f, src_level);
        if (!s) return err_invalid_call;
        PixelImage top;
        // Depth halves with each level down to 1: a volume 8 deep has 2 slices at level 2.
        uint32_t depth = volume ? std::max(1u, t->depth() >> src_level) : 1;
        Result r = read_surface(s, top, depth);
        if (failed(r)) return r;
        r = write_chain(top, t->level_count() - src_level, kind, [&](uint32_t l, const PixelImage& li) {
            // Level 0 of this chain is the source level itself, which already holds its pixels and
            // is left untouched.
            if (l == 0) return ok;
            Surface* level = t->surface(f, src_level + l);
            if (!level) return err_invalid_call;
            if (!volume) return write_surface(level, nullptr, li);
            // A volume level is its slices stacked in one surface.
            PixelImage stacked;
            stacked.width = li.width;
            stacked.height = li.height * li.depth;
            stacked.pixels = li.pixels;
            return write_surface(level, nullptr, stacked);
        });
        if (failed(r)) return r;
    }
    return ok;
}

Result save_surface_to_png(const char* path, Surface* s, const Rect* rect)
{
    if (!path || !s) return err_invalid_call;
    PixelImage img;
    Result r = read_surface(s, img);
    if (failed(r)) return r;
    if (rect) {
        if (!rect_ok(*rect, img.width, img.height)) return err_invalid_call;
        img = crop(img, *rect);
    }
    std::string err;
    // The alpha flag follows the surface's format, since the pixels read back are ARGB whatever
    // the surface stores.
    if (!save_png(path, img.pixels.data(), img.width, img.height, format_info(s->desc().format).has_alpha, &err)) {
        std::fprintf(stderr, "gpu: %s\n", err.c_str());
        return err_fail;
    }
    return ok;
}

}  // namespace gpu
