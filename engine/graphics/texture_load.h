#pragma once
// Texture services of the renderer that the shell uses before the renderer
// itself is built: loading a texture file from the renderer's archives, its
// size, freeing it, and the archive handle the renderer searches first.
// Until a renderer object exists no texture loads.

#include <cstdint>

// Load flag: search only the renderer's first archive.
constexpr uint32_t TEXTURE_LOAD_FIRST_ARCHIVE = 8;

// Resource-archive handle the renderer reads textures from first; 0 while no
// renderer object exists.
extern int renderer_primary_archive;

// Loads a texture file (format 0 = the default format, width and height 0 =
// the file's own size) and returns its id, or -1 when it cannot be loaded.
int LoadTexture(const char* file_name, int format, uint32_t load_flags, int width, int height);
// Size of a loaded texture in pixels; 0 for an id not in use.
int GetTextureWidth(int texture_id);
int GetTextureHeight(int texture_id);
// Frees a loaded texture (unless it is marked permanent).
void FreeTexture(int texture_id);

// Creates an empty texture of that size under a name (format 0 = the default
// format; flags 4 = usable as a render target) and returns its id, or -1
// when it cannot be made. Until textures hold pixels, every request made
// while a renderer object exists gets a new id.
int CreateTexture(const char* name, int width, int height, int format, uint32_t flags);
