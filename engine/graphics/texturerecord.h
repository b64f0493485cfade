#pragma once
// The renderer's texture table records and the "TextureDB.ini" entries.

#include <cstdint>
#include <map>
#include <string>

#include "host/gpu/gpu.h"

class D3DDisplayDevice;

// Texture load flags.
namespace texflag {
constexpr uint32_t one_level = 0x01;
constexpr uint32_t plain_surface = 0x02;
constexpr uint32_t render_target = 0x04;
constexpr uint32_t first_archive = 0x08;
constexpr uint32_t keep_format = 0x10;
constexpr uint32_t second_archive = 0x20;
constexpr uint32_t permanent = 0x40;
constexpr uint32_t colour_key = 0x200;
constexpr uint32_t volume = 0x400;
// Bits FindTexture ignores when it compares flags.
constexpr uint32_t ignored_by_find = 0xF8;
}

struct TextureRecord {
    char name[32] = {};          // shown name, cut to 31 characters
    std::string full_name;       // the whole file name: what loads and lookups use
    int32_t id = -1;
    int32_t width = 0, height = 0;
    int32_t bits_per_pixel = 32;
    int32_t format = 0;
    uint32_t flags = 0;
    D3DDisplayDevice* owner = nullptr;
    bool from_file = false;
    gpu::Resource* object = nullptr;  // a Texture, VolumeTexture or Surface; null while not resident
    bool surface = false;             // flags hold 0x02 or 0x04
    int32_t references = 1;
    bool resident = false;
    uint32_t last_use = 0;
    bool alpha_test = false, alpha_blend = false, glow = false;
    int32_t number = 0;

    void SetName(const std::string& n);
    // The surface to lock or copy: the surface itself or level 0 of a 2-D
    // texture (a reference the caller releases); null for other objects.
    gpu::Surface* Level0() const;
};

struct TextureDbEntry {
    std::string name;  // lower case
    bool alpha_test = false, alpha_blend = false, glow = false;
    int32_t number = 0;
};

// The damaged lines of a "TextureDB.ini": how many were skipped, and the
// number (from 1) and fault of the first.
struct TextureDbDamage {
    int lines = 0;
    int first_line = 0;
    const char* first_fault = "";
};

// Parses "TextureDB.ini" text into entries by lower-case name (a later line
// for a name replaces the earlier one). Lines over 254 characters and lines
// that hold control bytes (other than tabs) are damage and skipped; a last
// line without a line end keeps all its characters.
TextureDbDamage ParseTextureDb(const char* text, size_t length, std::map<std::string, TextureDbEntry>& out);
