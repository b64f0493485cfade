// The 2-D texture cache on the 3-D device: one renderer texture per bitmap
// name, made from the bitmap's pixels on first use and kept in a binary tree
// by name; bitmaps cut into tiles; the current 2-D material; the shutdown of
// the layer's device objects.
#include "engine/graphics/texture_cache.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "engine/graphics/bitmap.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/screen2d.h"
#include "platform/notices.h"

using namespace gpu;

TextureCacheEntry* texture_cache = nullptr;
const Material default_material = {{1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0.0f};
const Material* g2d_last_material = nullptr;

namespace {

// A tile of the right-hand column may run past its row's right edge; the
// readable bytes of each of its rows, so the texture fill never leaves the
// pixel block. Checked against the tile's first row pointer: a record freed
// with its bitmap and reused at the same address does not match.
struct TileLimit {
    const uint8_t* first_row;
    int32_t readable;
};
std::unordered_map<const BitmapNode*, TileLimit> tile_limits;

void entry_delete(TextureCacheEntry* e)
{
    if (!e) return;
    entry_delete(e->greater);
    entry_delete(e->other);
    if (g_renderer) {
        g_renderer->SetTexture(-1, 0);
        if (e->texture_id >= 0) g_renderer->FreeTexture(e->texture_id);
    }
    std::free(e->name);
    delete e;
}

// Takes a fresh entry (no subtrees yet) out of the tree.
void entry_unlink(TextureCacheEntry* e)
{
    if (e->parent) {
        if (e->parent->greater == e) e->parent->greater = nullptr;
        else e->parent->other = nullptr;
    } else if (texture_cache == e) {
        texture_cache = nullptr;
    }
    std::free(e->name);
    delete e;
}

uint16_t to_1555(uint32_t p)
{
    return uint16_t(((p >> 31) << 15) | (((p >> 19) & 31) << 10) | (((p >> 11) & 31) << 5) | ((p >> 3) & 31));
}

uint16_t to_565(uint32_t p)
{
    return uint16_t((((p >> 19) & 31) << 11) | (((p >> 10) & 63) << 5) | ((p >> 3) & 31));
}

uint32_t expand5(uint32_t v) { return (v << 3) | (v >> 2); }

// A 16-bit pixel as 0xAARRGGBB.
uint32_t from_16(uint16_t q, bool is_1555)
{
    if (is_1555)
        return ((q & 0x8000u) ? 0xFF000000u : 0u) | expand5((q >> 10) & 31) << 16 | expand5((q >> 5) & 31) << 8 |
               expand5(q & 31);
    const uint32_t g = (q >> 5) & 63;
    return 0xFF000000u | expand5((q >> 11) & 31) << 16 | ((g << 2) | (g >> 4)) << 8 | expand5(q & 31);
}

bool is_wide(int format)
{
    return format == int(fmt::a8r8g8b8) || format == int(fmt::x8r8g8b8);
}

// Fills a locked texture from the bitmap, row after row at the texture's
// pitch; bytes a tile cannot read stay 0. A texture wider per pixel than
// the bitmap gets its 16-bit pixels widened.
void fill_texture(uint8_t* out, int pitch, int texture_format, const BitmapNode* b)
{
    const int bpp = bitmap_bytes_per_pixel(b->flags);
    const bool wide = is_wide(texture_format);
    const int out_bpp = wide ? 4 : 2;
    const int row_bytes = b->width * bpp;
    int32_t readable = row_bytes;
    auto limit = tile_limits.find(b);
    if (limit != tile_limits.end() && b->height > 0 && limit->second.first_row == b->rows[0])
        readable = limit->second.readable < row_bytes ? limit->second.readable : row_bytes;
    const int pixels = readable > 0 ? readable / bpp : 0;
    const bool source_1555 = bpp == 2 && (b->flags & BITMAP_1555);
    const uint8_t* row = nullptr;
    for (int y = 0; y < b->height; ++y, out += pitch) {
        row = b->rows[y] ? b->rows[y] : row ? row + row_bytes : nullptr;
        std::memset(out, 0, size_t(b->width) * size_t(out_bpp));
        if (!row) continue;
        for (int x = 0; x < pixels; ++x) {
            if (bpp == 4) {
                uint32_t p;
                std::memcpy(&p, row + x * 4, 4);
                if (wide) {
                    std::memcpy(out + x * 4, &p, 4);
                    continue;
                }
                const uint16_t q = texture_format == int(fmt::a1r5g5b5) ? to_1555(p) : to_565(p);
                std::memcpy(out + x * 2, &q, 2);
                continue;
            }
            uint16_t q;
            if (bpp == 2) {
                std::memcpy(&q, row + x * 2, 2);
            } else {
                const int i = row[x];
                const uint8_t* c = &palette_working[i * 3];
                q = i == 16 ? 0x0821 : uint16_t(((c[0] >> 1) << 11) | (c[1] << 5) | (c[2] >> 1));
            }
            if (wide) {
                const uint32_t p = from_16(q, source_1555);
                std::memcpy(out + x * 4, &p, 4);
            } else {
                std::memcpy(out + x * 2, &q, 2);
            }
        }
    }
}

}  // namespace

void g2d_use_material(const Material* material)
{
    if (!material || material == g2d_last_material) return;
    g2d_last_material = material;
    if (g_renderer) g_renderer->SetMaterial(*material);
}

TextureCacheEntry* texture_cache_find(const char* name, int add, const Material* material)
{
    if (!name) name = "";
    TextureCacheEntry* parent = nullptr;
    TextureCacheEntry** link = &texture_cache;
    while (*link) {
        TextureCacheEntry* e = *link;
        // A new entry has no name until its texture exists; its key is the
        // name it was made for.
        const int c = std::strcmp(name, e->key.c_str());
        if (c == 0) return e;
        parent = e;
        link = c > 0 ? &e->greater : &e->other;
    }
    if (!add) return nullptr;
    TextureCacheEntry* e = new TextureCacheEntry;
    e->parent = parent;
    e->key = name;
    e->material = material;
    *link = e;
    return e;
}

int g2d_bind_bitmap(BitmapNode* bitmap, const Material* material)
{
    if (!bitmap || !g_renderer) return 0;
    if (bitmap->texture_id >= 1) {
        g2d_use_material(material);
        g_renderer->SetTexture(bitmap->texture_id, 0);
        return 1;
    }
    TextureCacheEntry* e = texture_cache_find(bitmap->name, 1, material);
    if (e->texture_id >= 0) {
        g_renderer->SetTextureStageState(0, tss::color_op, top::modulate);
        g_renderer->SetTexture(e->texture_id, 0);
        return 1;
    }
    const int bpp = bitmap_bytes_per_pixel(bitmap->flags);
    const int format = bpp == 4 ? int(fmt::a8r8g8b8)
                       : bpp == 2 && (bitmap->flags & BITMAP_1555) ? int(fmt::a1r5g5b5)
                                                                    : int(fmt::r5g6b5);
    const int id = bitmap->width > 0 && bitmap->height > 0
                       ? g_renderer->CreateTexture(bitmap->width, bitmap->height, bitmap->name, format, 1)
                       : -1;
    int real_format = format, pitch = 0;
    void* bits = id >= 0 ? g_renderer->LockTexture(id, &real_format, &pitch) : nullptr;
    const int out_row = bitmap->width * (is_wide(real_format) ? 4 : 2);
    if (bits && pitch <= 0) pitch = out_row;
    // A texture whose rows are too short for the bitmap is refused.
    if (bits && pitch < out_row) {
        g_renderer->UnlockTexture(id, bits);
        bits = nullptr;
    }
    if (!bits) {
        if (id >= 0) g_renderer->FreeTexture(id);
        entry_unlink(e);
        g2d_flush_texture_cache();
        return 0;
    }
    fill_texture(static_cast<uint8_t*>(bits), pitch, real_format, bitmap);
    g_renderer->UnlockTexture(id, bits);
    e->texture_id = id;
    e->size = bitmap->width * bitmap->height * (bpp == 4 ? 4 : 2);
    g2d_use_material(e->material);
    g_renderer->SetTextureStageState(0, tss::color_op, top::modulate);
    g_renderer->SetTextureStageState(1, tss::color_op, top::disable);
    g_renderer->SetTexture(id, 0);
    e->name = strdup(e->key.c_str());
    return 1;
}

BitmapNode* g2d_bitmap_make_tiles(BitmapNode* bitmap, int n)
{
    if (!bitmap || n <= 0 || bitmap->tiles || bitmap->width <= 0 || bitmap->height <= 0 || !bitmap->rows[0])
        return bitmap;
    const int across = (bitmap->width + n - 1) / n, down = (bitmap->height + n - 1) / n;
    const int bpp = (bitmap->flags & (BITMAP_1555 | BITMAP_565)) ? 2 : (bitmap->flags & BITMAP_8888) ? 4 : 1;
    const int step = n * bpp;
    const int row_bytes = bitmap->width * bitmap_bytes_per_pixel(bitmap->flags);
    const int count = across * down;
    if (count == 0) return bitmap;
    BitmapNode** tiles = static_cast<BitmapNode**>(std::malloc(sizeof(BitmapNode*) * size_t(count)));
    if (!tiles) {
        alloc_failed("g2d", 843);
        return bitmap;
    }
    for (int i = 0; i < count; ++i) {
        const int tile_row = i / across, tile_col = i % across;
        char name[300];
        std::snprintf(name, sizeof name, "%s:%d", bitmap->name ? bitmap->name : "", i);
        BitmapNode* t = bitmap_new(n, n, name, bitmap->flags, 1);
        for (int l = 0; l < n; ++l) {
            int src = tile_row * n + l;
            if (src >= bitmap->height) src = bitmap->height - 1;
            // Rows are one block: a row without a pointer follows the one above.
            uint8_t* row = bitmap->rows[src] ? bitmap->rows[src] : bitmap->rows[0] + size_t(src) * size_t(row_bytes);
            t->rows[l] = row + tile_col * step;
        }
        if (tile_col * step + n * bitmap_bytes_per_pixel(bitmap->flags) > row_bytes) tile_limits[t] = {t->rows[0], row_bytes - tile_col * step};
        else tile_limits.erase(t);
        tiles[i] = t;
    }
    bitmap->tiles = tiles;
    bitmap->tile_count = count;
    bitmap->tiles_across = across;
    bitmap->tiles_down = down;
    return bitmap;
}

void g2d_free_bitmap_texture(const char* name)
{
    TextureCacheEntry* e = texture_cache_find(name, 0, nullptr);
    if (!e || e->texture_id < 0 || !g_renderer) return;
    g_renderer->SetTexture(-1, 0);
    g_renderer->FreeTexture(e->texture_id);
    e->texture_id = -1;
}

void g2d_flush_texture_cache()
{
    entry_delete(texture_cache);
    texture_cache = nullptr;
}

void g2d_drop_texture_cache() { g2d_flush_texture_cache(); }

void (*g2d_shutdown_hook)() = nullptr;

void g2d_shutdown()
{
    if (g2d_shutdown_hook) g2d_shutdown_hook();
    g2d_flush_texture_cache();
}
