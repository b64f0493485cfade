#pragma once
// The renderer's texture services that the shell calls by name, and the
// archives the renderer reads textures from. The free functions act on the
// global renderer; without one no texture loads.

#include <cstddef>
#include <cstdint>

#include "platform/resource.h"

namespace gpu {
class Device;
class Texture;
struct TextureLoad;
}  // namespace gpu

// Load flag: search only the first archive the game gave the renderer.
constexpr uint32_t TEXTURE_LOAD_FIRST_ARCHIVE = 8;

// The archives the renderer reads textures from, renderer_primary_archive
// and renderer_secondary_archive, are kept with the others in
// platform/resource.h.
// The bytes of a file of the primary archive, else the secondary one (the
// archive layer's shared buffer, valid until its next read); null when
// neither holds a readable copy.
const unsigned char* renderer_archive_file(const char* name, size_t* size);
// A texture made as `load` asks from such a file; false when neither archive
// holds a readable copy. A file missing or unreadable is warned of once;
// *out is null when the file is there but no texture can be made of it.
bool renderer_archive_texture(gpu::Device& device, const char* name, const gpu::TextureLoad& load,
                              gpu::Texture** out);

// g_renderer->LoadTexture: a texture file (format 0 = the default format,
// width and height 0 = the file's own size); its id, or -1 when it cannot be
// loaded.
int LoadTexture(const char* file_name, int format, uint32_t load_flags, int width, int height);
// Size of a loaded texture in pixels; 0 for an id not in use.
int GetTextureWidth(int texture_id);
int GetTextureHeight(int texture_id);
// Frees a loaded texture (unless it is marked permanent).
void FreeTexture(int texture_id);
// Whether the primary archive holds the file and it loads as a 128 x 128
// texture (the player's portrait); the renderer object gives it to the
// settings as settings_portrait_fits.
bool renderer_portrait_fits(const char* name);
// g_renderer->CreateTexture: an empty texture of that size under a name
// (format 0 = the default format; flags 4 = a render target); its id, or -1.
int CreateTexture(const char* name, int width, int height, int format, uint32_t flags);
