// The bitmap cache: one list of bitmaps, newest first, shared by name,
// purged by the use stamp.
#include "engine/graphics/bitmap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "engine/graphics/displaydevice.h"
#include "engine/graphics/enginelog.h"
#include "engine/graphics/tga_bmp.h"
#include "platform/notices.h"
#include "platform/resource.h"

// Loads pictures from the archives or the renderer, keeps one record per name and frees records
// that go unused. bitmap_load searches the list and, on a miss, reads the member, builds a record
// with bitmap_new, fills its rows and links it at the head. Each use copies the cache stamp into
// the record; bitmap_purge advances that stamp and compares the two. Freed records go through
// bitmap_free, which also nulls the slot tables below, so pointers held there do not dangle.
// Pointers kept elsewhere get no such notice.
BitmapNode* bitmap_icon_sheets[BITMAP_ICON_SHEETS] = {};
BitmapNode* bitmap_planet_slots[4] = {};
BitmapNode* bitmap_tacmap_slots[1] = {};
BitmapNode* bitmap_decal_slots[4] = {};

namespace {

BitmapNode* g_head = nullptr;
// Moves only in bitmap_purge and bitmap_reset_stamp, so all bitmaps used between two purges carry
// the same stamp.
int32_t g_stamp = 0;

// The array length is deduced, so the tables of four and of one share this code. The loop variable
// is a reference because the null must land in the table itself.
template <size_t N>
void clear_slots(BitmapNode* (&slots)[N], const BitmapNode* bitmap)
{
    for (BitmapNode*& s : slots)
        if (s == bitmap) s = nullptr;
}

// The layout flags of a pixel format; 0 for another format.
uint32_t layout_of(int format)
{
    switch (format) {
    case IMAGE_FORMAT_8888: return BITMAP_FROM_FILE | BITMAP_8888;
    case IMAGE_FORMAT_1555: return BITMAP_FROM_FILE | BITMAP_1555;
    case IMAGE_FORMAT_565: return BITMAP_FROM_FILE | BITMAP_565;
    default: return 0;
    }
}

// Reads every row; a row the reader refuses stays as it is (zero), and the
// first is said.
template <class Reader>
void read_rows(Reader& reader, BitmapNode* b, int format)
{
    bool told = false;
    for (int i = 0; i < b->height; ++i) {
        // After a refused row the loop still tries the remaining ones; told only silences further
        // warnings.
        if (reader.ReadRow(b->rows[i], i, format) || told) continue;
        EngineLog::Warning("Picture %s cannot be read: %s (row %d)", b->name, reader.Error(), i);
        told = true;
    }
}

// The bytes of a picture file of the archives; a missing one is said.
const uint8_t* picture_bytes(const char* name, int32_t* size)
{
    const uint8_t* bytes = bitmap_read_member(name, size);
    // The warning is for a name that none of the archives holds. A member that is found but yields
    // no bytes returns null without this message.
    if (!bytes && !bitmap_member_exists(name)) EngineLog::Warning("Picture %s is missing from the archives", name);
    return bytes;
}

}  // namespace

int bitmap_bytes_per_pixel(uint32_t flags)
{
    if (flags & BITMAP_8888) return 4;
    if (flags & (BITMAP_1555 | BITMAP_565)) return 2;
    return 1;
}

BitmapNode* bitmap_new(int width, int height, const char* name, uint32_t flags, int no_pixels)
{
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    if (!name) name = "";
    // At least one row pointer, so that rows[0] always tells whether there
    // are pixels.
    const size_t row_count = height > 0 ? size_t(height) : 1;
    // The name is copied into the block, so the caller's string may be temporary, as the stack
    // buffer in bitmap_icon_sheet is.
    const size_t name_bytes = std::strlen(name) + 1;
    void* block = std::malloc(sizeof(BitmapNode) + row_count * sizeof(uint8_t*) + name_bytes);
    if (!block) {
        alloc_failed("bitmap", 32);
        return nullptr;
    }
    BitmapNode* b = static_cast<BitmapNode*>(block);
    b->next = nullptr;
    b->stamp = g_stamp;
    b->width = width;
    b->height = height;
    // The row pointers start right after the record and the name follows them. Pointers come first
    // because they need alignment, which characters do not.
    b->rows = reinterpret_cast<uint8_t**>(b + 1);
    b->flags = flags;
    b->name = reinterpret_cast<char*>(b->rows + row_count);
    std::memcpy(b->name, name, name_bytes);
    b->tile_count = 0;
    b->tiles_across = 1;
    b->tiles_down = 1;
    b->tiles = nullptr;
    b->texture_id = -1;
    for (size_t i = 0; i < row_count; ++i) b->rows[i] = nullptr;

    if (width > 0 && height > 0 && !no_pixels) {
        const size_t row_bytes = size_t(width) * size_t(bitmap_bytes_per_pixel(flags));
        // Zeroed, so that a row the reader refuses is blank rather than old heap bytes.
        uint8_t* pixels = static_cast<uint8_t*>(std::calloc(size_t(height), row_bytes));
        if (!pixels) {
            std::free(block);
            alloc_failed("bitmap", 63);
            return nullptr;
        }
        // All rows lie in one block, and rows[0] is its start, the pointer bitmap_free releases. A
        // 64 x 32 bitmap in 8888 has 256 bytes per row, so row 2 begins at byte 512.
        for (int i = 0; i < height; ++i) b->rows[i] = pixels + size_t(i) * row_bytes;
    }
    return b;
}

bool bitmap_member_exists(const char* name)
{
    if (!name) return false;
    for (int handle : {archive_handles[2], archive_handles[0], archive_handles[1]})
        if (ResFindMember(handle, name)) return true;
    return false;
}

const uint8_t* bitmap_read_member(const char* name, int32_t* size)
{
    if (size) *size = 0;
    if (!name) return nullptr;
    // "RESLIB3.RES", then the data archive, then "RESLIB2.RES".
    for (int handle : {archive_handles[2], archive_handles[0], archive_handles[1]}) {
        ResMember* m = ResFindMember(handle, name);
        if (!m) continue;
        const unsigned char* bytes = ResReadMember(handle, m);
        // The first archive that holds the name decides: if its read fails, the later archives are
        // not tried, and size stays 0.
        if (!bytes) return nullptr;
        if (size) *size = m->size;
        return bytes;
    }
    return nullptr;
}

BitmapNode* bitmap_load(const char* name, int type, int format, uint32_t flags)
{
    if (!name) return nullptr;
    for (BitmapNode* b = g_head; b; b = b->next) {
        if (strcasecmp(b->name, name) == 0) {
            // A hit counts as a use; with an old stamp the bitmap could go at the next purge
            // although it was just handed out.
            b->stamp = g_stamp;
            return b;
        }
    }
    // Only the purgeable bit is the caller's: the other bits are the
    // layout's, and a stray one would size the pixel block for another
    // layout than the reader writes.
    flags &= BITMAP_PURGEABLE;

    BitmapNode* b = nullptr;
    if (type == BITMAP_TYPE_TGA) {
        int32_t size = 0;
        const uint8_t* bytes = picture_bytes(name, &size);
        if (!bytes) return nullptr;
        TgaReader reader;
        if (!reader.Open(bytes, size_t(size))) {
            EngineLog::Warning("Picture %s cannot be read: %s", name, reader.Error());
            return nullptr;
        }
        // Adding works like OR here, because flags has been cut to bit 0x01 and the layouts do not
        // use that bit: 0x01 + 0x12 gives 0x13 for a purgeable 8888 picture.
        b = bitmap_new(reader.Width(), reader.Height(), name, flags + layout_of(format), 0);
        if (!b) return nullptr;
        read_rows(reader, b, format);
    } else if (type == BITMAP_TYPE_BMP) {
        int32_t size = 0;
        const uint8_t* bytes = picture_bytes(name, &size);
        if (!bytes) return nullptr;
        BmpReader reader;
        if (!reader.Open(bytes, size_t(size))) {
            EngineLog::Warning("Picture %s cannot be read: %s", name, reader.Error());
            return nullptr;
        }
        // Palette indices have no layout bit of their own: BITMAP_FROM_FILE alone makes
        // bitmap_bytes_per_pixel answer 1. Other unknown formats give 0 and are turned away before
        // anything is allocated.
        const uint32_t layout = format == IMAGE_FORMAT_INDEX8 ? BITMAP_FROM_FILE : layout_of(format);
        if (!layout) return nullptr;
        b = bitmap_new(reader.Width(), reader.Height(), name, flags + layout, 0);
        if (!b) return nullptr;
        read_rows(reader, b, format);
    } else if (type == BITMAP_TYPE_TEXTURE) {
        if (!g_renderer) return nullptr;
        // Width 0 keeps bitmap_new from allocating pixels. The real size is filled in afterwards,
        // so height may exceed the single row pointer: test rows[0] before indexing rows.
        b = bitmap_new(0, 1, name, flags + BITMAP_OWNS_TEXTURE, 0);
        if (!b) return nullptr;
        b->texture_id = g_renderer->LoadTexture(name, 0, 0, 0, 0);
        if (b->texture_id < 0) {
            // With -1 bitmap_free skips the texture release. The record is not in the list yet, so
            // its list walk removes nothing.
            b->texture_id = -1;
            bitmap_free(b);
            return nullptr;
        }
        // The row-pointer array keeps its one (null) entry: there are no rows.
        b->height = g_renderer->GetTextureHeight(b->texture_id);
        b->width = g_renderer->GetTextureWidth(b->texture_id);
    } else {
        return nullptr;
    }
    if (DebugLog)
        std::fprintf(DebugLog, "%s texture: %s (%d,%d)loaded\n", (b->flags & BITMAP_FROM_FILE) ? "Opaque" : "Transparent",
                     b->name, b->width, b->height);
    // Linking comes last, so a failed load leaves no entry and the next request tries again.
    b->next = g_head;
    g_head = b;
    return b;
}

BitmapNode* bitmap_icon_sheet(int n)
{
    if (n < 0 || n >= BITMAP_ICON_SHEETS) return nullptr;
    if (!bitmap_icon_sheets[n]) {
        char name[32];
        std::snprintf(name, sizeof name, "icons%d.tga", n);
        // Flags 0 makes a newly loaded sheet exempt from purging. If it is freed by other means,
        // bitmap_free nulls the slot and the next call loads it again.
        bitmap_icon_sheets[n] = bitmap_load(name, BITMAP_TYPE_TGA, IMAGE_FORMAT_8888, 0);
    }
    return bitmap_icon_sheets[n];
}

void bitmap_touch(BitmapNode* bitmap)
{
    if (bitmap) bitmap->stamp = g_stamp;
}

void bitmap_reset_stamp() { g_stamp = 0; }

int32_t bitmap_stamp() { return g_stamp; }

BitmapNode* bitmap_list_head() { return g_head; }

void bitmap_purge(uint32_t elapsed, int force)
{
    // The stamp is a signed 32-bit count: past 2^31 - 1 it turns negative,
    // starts again at 0 and every purgeable bitmap goes.
    g_stamp = int32_t(uint32_t(g_stamp) + elapsed);
    if (g_stamp < 0) {
        g_stamp = 0;
        force = 1;
    }
    bool any = false;
    for (BitmapNode* b = g_head; b; b = b->next) {
        if (!(b->flags & BITMAP_PURGEABLE)) continue;
        // The sum is widened to 64 bits so that a stamp near the 32-bit maximum cannot overflow. A
        // bitmap stamped 5,000 survives at cache stamp 35,000 and is freed at 35,001.
        if (force || int64_t(b->stamp) + BITMAP_UNUSED_LIMIT < int64_t(g_stamp)) {
            b->flags |= BITMAP_MARKED;
            any = true;
        }
    }
    if (!any) return;
    BitmapNode** link = &g_head;
    while (*link) {
        BitmapNode* b = *link;
        if (b->flags & BITMAP_MARKED) {
            *link = b->next;
            // Already unlinked here, so bitmap_free finds nothing to remove from the list, and
            // link, which sits in the preceding record or in g_head, stays valid for the next
            // step.
            b->next = nullptr;
            bitmap_free(b);
        } else {
            link = &b->next;
        }
    }
}

void bitmap_free(BitmapNode* bitmap)
{
    if (!bitmap) return;
    clear_slots(bitmap_icon_sheets, bitmap);
    clear_slots(bitmap_planet_slots, bitmap);
    clear_slots(bitmap_tacmap_slots, bitmap);
    clear_slots(bitmap_decal_slots, bitmap);
    // This releases the whole pixel block, so a record whose rows point into another bitmap must
    // not be passed here.
    if (bitmap->rows[0]) std::free(bitmap->rows[0]);
    for (BitmapNode** link = &g_head; *link; link = &(*link)->next) {
        if (*link == bitmap) {
            *link = bitmap->next;
            break;
        }
    }
    if (bitmap->tiles) {
        // Tile records get a plain free: their rows belong to this bitmap, whose pixels are
        // already released, and their names lie inside their own blocks.
        for (int i = 0; i < bitmap->tile_count; ++i) std::free(bitmap->tiles[i]);
        std::free(bitmap->tiles);
    }
    // Without a renderer the texture release is skipped and the record is still freed.
    if ((bitmap->flags & BITMAP_OWNS_TEXTURE) && bitmap->texture_id != -1 && g_renderer)
        g_renderer->FreeTexture(bitmap->texture_id);
    std::free(bitmap);
}

void bitmap_free_all()
{
    if (DebugLog && debug_level > 1) {
        int64_t total = 0;
        for (const BitmapNode* b = g_head; b; b = b->next)
            total += 48 + 4 * int64_t(b->height) +
                     int64_t(b->width) * b->height * bitmap_bytes_per_pixel(b->flags);
        std::fprintf(DebugLog, "Total bitmaps loaded: %d bytes\n", int(total));
    }
    // Each bitmap_free unlinks the head, which is what ends the loop. The name is logged first
    // because it lies in the block being freed.
    while (g_head) {
        if (DebugLog && g_head->name[0]) std::fprintf(DebugLog, "Freeing texture %s\n", g_head->name);
        bitmap_free(g_head);
    }
}
