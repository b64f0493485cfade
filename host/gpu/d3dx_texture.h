#pragma once
// Textures and surfaces loaded from image files in memory or on disk, with
// the extension library's sizes, mip chains, filters, colour key and format
// conversion; surfaces copied with scaling; mip levels filtered; a surface
// saved as a PNG file.

#include <cstddef>
#include <cstdint>

#include "host/gpu/d3dx_image.h"
#include "host/gpu/device.h"

namespace gpu {

// Sizes, level counts and formats taken from the file.
namespace fromfile {
constexpr uint32_t default_ = 0xFFFFFFFFu;         // size from the file; full mip chain
constexpr uint32_t default_nonpow2 = 0xFFFFFFFEu;  // size from the file
constexpr uint32_t from_file = 0xFFFFFFFDu;        // levels (or format) as the file has them
}

// The load parameters of the "Ex" loaders. Width, height and depth 0 or
// fromfile::default_ take the file's size (kept as it is: the device takes
// any size, so nothing is rounded up to a power of two). Levels 0 or
// default_ make a full chain, from_file the file's count. Format
// fmt::unknown or from_file keeps the file's format where the device can
// hold it, else A8R8G8B8. A colour key of 0 keys nothing.
struct TextureLoad {
    uint32_t width = 0, height = 0, depth = 0;
    uint32_t mip_levels = 0;
    uint32_t usage = 0;
    uint32_t format = fmt::unknown;
    uint32_t pool = pool::managed;
    uint32_t filter = filter::default_;      // the image, when it is scaled
    uint32_t mip_filter = filter::default_;  // the mip levels
    Color color_key = 0;
};

// Why the image of the last load below could not be decoded ("" when it
// could): the loaders return a failed result and their callers name the file.
const char* last_image_error();

Result create_texture_from_memory_ex(Device& d, const void* data, size_t size, const TextureLoad& p, ImageInfo* info,
                                     Texture** out);
// Size, levels and format from the file, managed, default filters.
Result create_texture_from_memory(Device& d, const void* data, size_t size, Texture** out);
// A file of the disk by game path ('\' separators, any case).
Result create_texture_from_file(Device& d, const char* path, Texture** out);
Result create_texture_from_file_ex(Device& d, const char* path, const TextureLoad& p, ImageInfo* info, Texture** out);

// Cube maps: six faces of a cube DDS, or one 2-D image used for every face.
Result create_cube_texture_from_memory_ex(Device& d, const void* data, size_t size, const TextureLoad& p,
                                          ImageInfo* info, CubeTexture** out);
Result create_cube_texture_from_memory(Device& d, const void* data, size_t size, CubeTexture** out);
// Volume textures: the slices of a volume DDS, or one 2-D image as one slice.
Result create_volume_texture_from_memory_ex(Device& d, const void* data, size_t size, const TextureLoad& p,
                                            ImageInfo* info, VolumeTexture** out);

// Loads an image file into a rectangle of a surface (all of it when null),
// scaled with the filter, converted into the surface's format.
Result load_surface_from_file_in_memory(Surface* dst, const Rect* dst_rect, const void* data, size_t size,
                                        const Rect* src_rect, uint32_t filter_code, Color color_key, ImageInfo* info);
// Loads pixels of a format (rows `src_pitch` bytes apart) into a surface.
Result load_surface_from_memory(Surface* dst, const Rect* dst_rect, const void* src, uint32_t src_format,
                                uint32_t src_pitch, const Rect* src_rect, uint32_t filter_code, Color color_key);
// A scaled copy of one surface's rectangle into another's.
Result load_surface_from_surface(Surface* dst, const Rect* dst_rect, Surface* src, const Rect* src_rect,
                                 uint32_t filter_code, Color color_key);
// Remakes the levels below `src_level` of every face from it.
Result filter_texture(BaseTexture* t, uint32_t src_level, uint32_t filter_code);
// Writes a surface (the back buffer, a render target, any readable surface)
// as a PNG file through a new file renamed into place.
Result save_surface_to_png(const char* path, Surface* s, const Rect* rect = nullptr);

}  // namespace gpu
