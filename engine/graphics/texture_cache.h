#pragma once
// The 2-D texture cache: one renderer texture per bitmap name, made from the
// bitmap's pixels on first use (8-bit pixels through the working palette)
// and kept in a binary tree by name; the current 2-D material; the shutdown
// of the 2-D layer's device objects.

#include <cstdint>
#include <string>

#include "host/gpu/defs.h"

struct BitmapNode;

// Diffuse and ambient white, no specular or emission.
extern const gpu::Material default_material;
// The material last given to the renderer (null at start).
extern const gpu::Material* g2d_last_material;
// Makes a material current; nothing when it is null or already the last one
// given.
void g2d_use_material(const gpu::Material* material);

// One texture of the 2-D texture cache, a binary tree by name (strcmp).
struct TextureCacheEntry {
    TextureCacheEntry* greater = nullptr;  // names that compare greater
    TextureCacheEntry* other = nullptr;    // the others
    TextureCacheEntry* parent = nullptr;
    int32_t size = 0;                      // bytes: width x height x 4 (32-bit) or x 2
    char* name = nullptr;                  // copy of the name, null until the texture exists
    int32_t texture_id = -1;
    const gpu::Material* material = nullptr;  // given when the entry was made
    std::string key;                       // the name the entry was made for
};
extern TextureCacheEntry* texture_cache;
// The entry of a name; with `add` a new one (with that material) when absent.
TextureCacheEntry* texture_cache_find(const char* name, int add, const gpu::Material* material);
// Makes a bitmap the texture of stage 0: 1 bound, 0 failed. A bitmap that
// stands for a renderer texture binds that; any other gets the cached
// texture of its name, made from its pixels on first use (8-bit pixels
// through the working palette). A texture that cannot be made empties the
// cache.
int g2d_bind_bitmap(BitmapNode* bitmap, const gpu::Material* material);
// Cuts the bitmap into n x n tiles ("name:i", row by row) that point into its
// rows; the bottom tiles repeat its last row, and what lies past the right
// edge of the right-hand tiles is left 0 in their textures.
BitmapNode* g2d_bitmap_make_tiles(BitmapNode* bitmap, int n);
// Frees the texture of one name (the entry stays).
void g2d_free_bitmap_texture(const char* name);
// Frees the whole 2-D bitmap texture cache (window change, front end, start-up).
void g2d_flush_texture_cache();
void g2d_drop_texture_cache();
// The game's part of g2d_shutdown (its sky box, lights and fonts), null
// until the game makes one of them.
extern void (*g2d_shutdown_hook)();
// At program end: the game's part through g2d_shutdown_hook, then the
// texture cache.
void g2d_shutdown();
