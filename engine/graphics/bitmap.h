#pragma once
// The bitmap cache: 2-D bitmaps in system memory, loaded by file name from
// the resource archives (TGA, BMP) or standing for a renderer texture, kept
// in one list and shared by name (letter case ignored). Purgeable bitmaps are
// freed once their use stamp lags the cache stamp by more than 30,000 ms.

#include <cstdint>

// Flags of a bitmap.
constexpr uint32_t BITMAP_PURGEABLE = 0x01;     // freed by bitmap_purge when unused
constexpr uint32_t BITMAP_FROM_FILE = 0x02;     // pixels read from a file ("Opaque" in the trace)
constexpr uint32_t BITMAP_1555 = 0x04;          // 16-bit a << 15 | r << 10 | g << 5 | b
constexpr uint32_t BITMAP_565 = 0x08;           // 16-bit r << 11 | g << 5 | b
constexpr uint32_t BITMAP_8888 = 0x10;          // 32-bit a << 24 | r << 16 | g << 8 | b
constexpr uint32_t BITMAP_MARKED = 0x20;        // marked for freeing inside bitmap_purge
constexpr uint32_t BITMAP_OWNS_TEXTURE = 0x40;  // its renderer texture is freed with it

// Kinds of file bitmap_load reads.
constexpr int BITMAP_TYPE_TGA = 1;
constexpr int BITMAP_TYPE_BMP = 2;
constexpr int BITMAP_TYPE_TEXTURE = 3;

// A purgeable bitmap whose use stamp is more than this behind the cache
// stamp is freed.
constexpr int32_t BITMAP_UNUSED_LIMIT = 30000;

// One allocation holds the record, its row pointers and its name; the
// pixels, rows top first, width x bytes-per-pixel bytes each, are a second.
struct BitmapNode {
    BitmapNode* next;       // the following bitmap of the cache list
    int32_t stamp;          // the cache stamp when last used
    int32_t width;
    int32_t height;
    uint8_t** rows;         // one pointer per row; rows[0] null without pixels
    uint32_t flags;
    char* name;
    // Filled by the 2-D layer when it cuts the bitmap into tiles: tile
    // records made with bitmap_new (no pixels of their own, rows into this
    // bitmap), the array allocated with malloc. Freed with the bitmap.
    int32_t tile_count;     // 0
    int32_t tiles_across;   // 1
    int32_t tiles_down;     // 1
    BitmapNode** tiles;     // null
    int32_t texture_id;     // -1: a renderer texture that stands for this bitmap
};

// 4 for 8888, 2 for 1555 and 565, else 1 (8-bit palette indices).
int bitmap_bytes_per_pixel(uint32_t flags);

// A new record, not in the cache list; a zeroed pixel block unless width is
// 0 or no_pixels is set. Out of memory ends the program.
BitmapNode* bitmap_new(int width, int height, const char* name, uint32_t flags, int no_pixels);
// The cached bitmap of that name (case ignored, whatever type, format and
// flags are asked for; its stamp is refreshed), else a new one read as type
// 1 (TGA) or 2 (BMP) in pixel format 8888, 1555, 565 (or 0, BMP only) or
// made as type 3 from a renderer texture of that name. Flags: 1 purgeable or
// 0 kept until shutdown. Null when the file is missing or refused.
BitmapNode* bitmap_load(const char* name, int type, int format, uint32_t flags);
// Icon sheet n (0..3), "icons%d.tga" in 8888, loaded on first use and kept;
// null (tried again next time) when it cannot be loaded.
BitmapNode* bitmap_icon_sheet(int n);
// Use stamp := cache stamp (nothing for null).
void bitmap_touch(BitmapNode* bitmap);
// Advances the cache stamp by the elapsed milliseconds and frees every
// purgeable bitmap unused for more than 30,000; with force (or when the stamp
// passes 2^31 - 1 and becomes 0) every purgeable one.
void bitmap_purge(uint32_t elapsed, int force);
// Cache stamp := 0 (start-up).
void bitmap_reset_stamp();
// Frees one bitmap: clears the tables that point to it, its pixels, its
// tiles, its texture when it owns one, and takes it out of the list.
void bitmap_free(BitmapNode* bitmap);
// Frees every cached bitmap (shutdown).
void bitmap_free_all();
// The bytes of a file from "RESLIB3.RES", else the data archive, else
// "RESLIB2.RES"; null when none has it. Valid until the next archive read.
const uint8_t* bitmap_read_member(const char* name, int32_t* size);
// Whether one of those archives holds the member.
bool bitmap_member_exists(const char* name);

// The cache stamp and the newest bitmap of the list (inspection).
int32_t bitmap_stamp();
BitmapNode* bitmap_list_head();

// The icon sheets, and bitmaps other modules keep (the planet drawing, the
// tactical map, the damage decals of models): freeing a bitmap clears the
// entries that point to it.
constexpr int BITMAP_ICON_SHEETS = 4;
extern BitmapNode* bitmap_icon_sheets[BITMAP_ICON_SHEETS];
extern BitmapNode* bitmap_planet_slots[4];
extern BitmapNode* bitmap_tacmap_slots[1];
extern BitmapNode* bitmap_decal_slots[4];
