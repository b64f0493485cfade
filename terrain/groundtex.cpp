// Ground textures and the terrain's texture helpers: the planet type's
// ground textures with their relief and vegetation maps and atlas-cell
// colours, the crater, site, coast and decal textures, and the thin
// wrappers every terrain pass loads, binds and frees textures through.
// Texture id -1 means none throughout the terrain engine (the renderer
// numbers its textures from 0).
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/graphics/displaydevice.h"
#include "host/win/dialog.h"
#include "terrain/pte2.h"

// Loads, samples, writes and frees the terrain's textures through g_renderer.
// pte2LoadGroundTextures fills the ground texture table for the current planet type and samples
// each atlas cell into a flat colour. pte2AverageColour and pte2WriteTexture lock a texture and
// leave the pixel work to pte2AveragePixels and pte2WritePixels, which know the pixel formats.
// Freeing goes by the same counts and planet type as loading, so it has to run before either
// changes.
uint8_t pte2LowDetailTextures = 0;
uint8_t pte2MultiTexture = 1;
int32_t pte2MaskTexture = -1, pte2DetailTexture = -1;

namespace {

constexpr int kPixelA8R8G8B8 = 21, kPixelX8R8G8B8 = 22, kPixelR5G6B5 = 23, kPixelA1R5G5B5 = 25;
constexpr uint32_t kFvfXyz = 0x002, kFvfDiffuse = 0x040, kFvfTex1 = 0x100, kFvfTex2 = 0x200;
constexpr uint32_t kGrey = 0x808080u;
// The table holds ground textures from 0, the three crater textures right after them, the coast at
// 64 and the sites from 128. The ground count plus 3 must therefore not exceed 64.
constexpr int kCoastEntry = 64, kSiteEntry = 128;

// In low detail "rock1" becomes "rock1l.tga".
std::string texture_file(const char* name, bool lowDetail)
{
    return std::string(name) + (lowDetail ? "l.tga" : ".tga");
}

// Resetting the id makes a second call harmless to the reference count, as pte2FreeTexture ignores
// negative ids.
void free_id(int32_t* id)
{
    pte2FreeTexture(*id);
    *id = -1;
}

// A relief or vegetation map of a ground texture; a missing one (or one of
// another length) is reported and the map keeps what it held.
void read_raw_map(int i, const std::string& file, uint8_t (*map)[32])
{
    std::string bytes;
    if (pte2ReadFile(file.c_str(), &bytes) &&
        pte2CopyRawMap(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), map))
        return;
    char text[96];
    std::snprintf(text, sizeof text, "%i Cannot find file %s", i, file.c_str());
    pte2Log(text);
    message_box(nullptr, text, "PTE2 Error", MSGBOX_OK);
}

bool has_water()
{
    return pte2CurrentPlanetType && pte2CurrentPlanetType->hasWaterMap;
}

// Repeats the top bits at the bottom so that the full range is reached: 31 becomes 255, where a
// plain shift would stop at 248, and 16 becomes 132.
uint32_t widen5(uint32_t c)
{
    return (c << 3) | (c >> 2);
}

uint32_t widen6(uint32_t c)
{
    return (c << 2) | (c >> 4);
}

}  // namespace

int32_t pte2LoadTexture(const char* name, int format, uint32_t flags)
{
    if (!g_renderer || !name) return -1;
    return g_renderer->LoadTexture(name, format, flags | 0x20u, 0, 0);
}

int32_t pte2LoadAlphaTexture(const char* name, uint32_t flags)
{
    if (!g_renderer) return -1;
    const int format = g_renderer->texture_format == TEXTURE_FORMAT_A8R8G8B8 ? TEXTURE_FORMAT_A8R8G8B8 : 26;
    return pte2LoadTexture(name, format, flags);
}

void pte2SetTexture(int32_t texture, int stage)
{
    if (!g_renderer) return;
    // Without multitexturing the higher stages are cleared, so a pass can bind all its stages
    // without testing the switch.
    g_renderer->SetTexture(!pte2MultiTexture && stage != 0 ? -1 : texture, stage);
}

void pte2FreeTexture(int32_t texture)
{
    if (g_renderer && texture >= 0) g_renderer->FreeTexture(texture);
}

// Draws two triangles: four vertices as a fan or strip, six as a list. The 24 bytes are position
// 12, colour 4 and one pair of texture coordinates 8; pte2DrawQuads32 has a second pair.
void pte2DrawQuads24(const void* vertices, uint32_t primitiveType)
{
    if (g_renderer) g_renderer->DrawUserPrimitives(vertices, 2, 24, kFvfXyz | kFvfDiffuse | kFvfTex1, primitiveType);
}

void pte2DrawQuads32(const void* vertices, uint32_t primitiveType)
{
    if (g_renderer) g_renderer->DrawUserPrimitives(vertices, 2, 32, kFvfXyz | kFvfDiffuse | kFvfTex2, primitiveType);
}

void pte2ReloadTextures()
{
    if (g_renderer) g_renderer->ReloadAllTextures();
    pte2Engine.forceRebuild = 1;
}

// A rectangle that is empty or reaches outside the image gives grey, as does an unknown format.
// Alpha is left out, so the top byte of the result is 0, and the means round down: 10 and 21 give
// 15.
uint32_t pte2AveragePixels(const uint8_t* bits, int format, int pitch, int width, int height, int x, int y, int w,
                           int h)
{
    if (!bits || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > width || y + h > height) return kGrey;
    uint64_t r = 0, g = 0, b = 0;
    for (int row = y; row < y + h; ++row) {
        // The pitch is the distance in bytes between rows, which can be more than the width needs.
        const uint8_t* line = bits + size_t(row) * size_t(pitch);
        for (int col = x; col < x + w; ++col) {
            if (format == kPixelA8R8G8B8 || format == kPixelX8R8G8B8) {
                const uint8_t* p = line + size_t(col) * 4;
                b += p[0];
                g += p[1];
                r += p[2];
            } else if (format == kPixelA1R5G5B5 || format == kPixelR5G6B5) {
                uint16_t v;
                std::memcpy(&v, line + size_t(col) * 2, 2);
                b += widen5(v & 0x1Fu);
                if (format == kPixelR5G6B5) {
                    g += widen6((v >> 5) & 0x3Fu);
                    r += widen5((v >> 11) & 0x1Fu);
                } else {
                    g += widen5((v >> 5) & 0x1Fu);
                    r += widen5((v >> 10) & 0x1Fu);
                }
            } else {
                return kGrey;
            }
        }
    }
    const uint64_t n = uint64_t(w) * uint64_t(h);
    return uint32_t((r / n) << 16 | (g / n) << 8 | (b / n));
}

// The values are packed row by row at exactly the image's width, whatever the pitch. An unknown
// format leaves the image untouched.
void pte2WritePixels(uint8_t* bits, int format, int pitch, int width, int height, const uint32_t* values)
{
    if (!bits || !values) return;
    for (int row = 0; row < height; ++row) {
        uint8_t* line = bits + size_t(row) * size_t(pitch);
        for (int col = 0; col < width; ++col) {
            const uint32_t v = values[size_t(row) * size_t(width) + size_t(col)];
            if (format == kPixelA8R8G8B8 || format == kPixelX8R8G8B8) {
                std::memcpy(line + size_t(col) * 4, &v, 4);
            } else if (format == kPixelA1R5G5B5 || format == kPixelR5G6B5) {
                // Keeps the top bits of each channel. For 0xFF804020 red is 16, green 16 in six
                // bits and blue 4, which makes 0x8204 in the 5-6-5 format. The one-bit alpha is
                // set from 128 upward.
                const uint32_t red = (v >> 19) & 0x1Fu, blue = (v >> 3) & 0x1Fu;
                const uint16_t out =
                    format == kPixelR5G6B5
                        ? uint16_t(red << 11 | ((v >> 10) & 0x3Fu) << 5 | blue)
                        : uint16_t((v >> 31) << 15 | red << 10 | ((v >> 11) & 0x1Fu) << 5 | blue);
                std::memcpy(line + size_t(col) * 2, &out, 2);
            } else {
                return;
            }
        }
    }
}

uint32_t pte2AverageColour(int32_t texture, int x, int y, int w, int h)
{
    if (!g_renderer || texture < 0) return kGrey;
    int format = 0, pitch = 0;
    void* bits = g_renderer->LockTexture(texture, &format, &pitch);
    if (!bits) return kGrey;
    const uint32_t colour = pte2AveragePixels(static_cast<const uint8_t*>(bits), format, pitch,
                                              g_renderer->GetTextureWidth(texture),
                                              g_renderer->GetTextureHeight(texture), x, y, w, h);
    // Each successful lock needs this unlock with the same pointer; the returns above it happen
    // before anything is locked.
    g_renderer->UnlockTexture(texture, bits);
    return colour;
}

// The array must hold width times height values for the texture's own size, which is not checked
// against it.
void pte2WriteTexture(int32_t texture, const uint32_t* values)
{
    if (!g_renderer || texture < 0) return;
    int format = 0, pitch = 0;
    void* bits = g_renderer->LockTexture(texture, &format, &pitch);
    if (!bits) return;
    pte2WritePixels(static_cast<uint8_t*>(bits), format, pitch, g_renderer->GetTextureWidth(texture),
                    g_renderer->GetTextureHeight(texture), values);
    g_renderer->UnlockTexture(texture, bits);
}

bool pte2CopyRawMap(const uint8_t* data, size_t size, uint8_t (*map)[32])
{
    if (!data || !map || size != 32 * 32) return false;
    std::memcpy(map, data, 32 * 32);
    return true;
}

void pte2LoadGroundTextures()
{
    Pte2Engine& e = pte2Engine;
    // 1.
    const Pte2PlanetType* type = pte2CurrentPlanetType;
    if (!type || type->gaseous) return;
    // 2.
    const int n = e.groundTextureCount;
    static const char* const craters[3] = {"rock2", "rock1", "mud2"};
    // Crater codes 1 to 3 point at the entries just behind the ground textures: with 9 of those
    // they are 9, 10 and 11. The count itself stays at 9, so later loops add 3 to reach them, and
    // the map loop leaves them out.
    pte2CraterGroundCodes[0] = 255;
    for (int k = 0; k < 3; ++k) {
        pte2CopyName(e.groundTextures[n + k].name, craters[k]);
        pte2CraterGroundCodes[k + 1] = n + k;
    }
    // 3.
    for (int i = 0; i < n; ++i) {
        Pte2GroundTexture& t = e.groundTextures[i];
        read_raw_map(i, std::string(t.name) + "_ht.raw", t.heightMap);
        read_raw_map(i, std::string(t.name) + "_fm.raw", t.vegetationMap);
    }
    // 4.
    const bool low = pte2LowDetailTextures != 0;
    for (int i = 0; i < n + 3; ++i) {
        Pte2GroundTexture& t = e.groundTextures[i];
        t.texture = pte2LoadTexture(texture_file(t.name, low).c_str(), 0, 0x100);
        // The same id without a second reference, which is why pte2FreeGroundTextures only resets
        // texture2.
        t.texture2 = t.texture;
        if (t.texture < 0) {
            for (uint32_t& c : t.cellColour) c = kGrey;
            continue;
        }
        // The atlas has four by four cells of 64 pixels, so cell 6 starts at x 128, y 64. In low
        // detail all sixteen take the mean of the first 16 by 16 pixels.
        for (int j = 0; j < 16; ++j)
            t.cellColour[j] = low ? pte2AverageColour(t.texture, 0, 0, 16, 16)
                                  : pte2AverageColour(t.texture, 64 * (j % 4), 64 * (j / 4), 64, 64);
    }
    // 5.
    e.transitionTexture = pte2LoadAlphaTexture(texture_file(type->transitionMask, low).c_str(), 0);
    // 6.
    for (int i = 0; i < e.siteTextureCount && kSiteEntry + i < PTE2_GROUND_TEXTURES; ++i) {
        Pte2GroundTexture& t = e.groundTextures[kSiteEntry + i];
        t.cellColour[0] = 0xFF000000u;
        t.texture = pte2LoadTexture(texture_file(t.name, false).c_str(), 0, 0x100);
        t.texture2 = t.texture;
    }
    // 7.
    if (has_water()) {
        Pte2GroundTexture& coast = e.groundTextures[kCoastEntry];
        coast.texture = pte2LoadAlphaTexture(texture_file(type->waterMap, low).c_str(), 0);
        e.waterTexture2 = pte2LoadTexture(texture_file(type->waterMap2, low).c_str(), 0, 0);
        coast.texture2 = -1;
    }
    // 8.
    pte2MaskTexture = pte2LoadAlphaTexture("mask1.tga", 0);
    pte2DetailTexture = pte2LoadTexture("detail.tga", 0, 0);
    pte2ReloadDetailMap();
}

// Run this while the old planet is still current, because the counts, the gas test and the water
// test all depend on it. Entries that were never loaded hold -1 and pass through without effect.
void pte2FreeGroundTextures()
{
    Pte2Engine& e = pte2Engine;
    if (!pte2CurrentPlanet) return;
    if ((pte2CurrentPlanetType && pte2CurrentPlanetType->gaseous) ||
        (pte2CurrentPlanet->type && pte2CurrentPlanet->type->gaseous))
        pte2FreeGasLayers();
    free_id(&e.transitionTexture);
    for (int i = 0; i < e.groundTextureCount + 3 && i < PTE2_GROUND_TEXTURES; ++i) {
        free_id(&e.groundTextures[i].texture);
        e.groundTextures[i].texture2 = -1;
    }
    for (int i = 0; i < e.siteTextureCount && kSiteEntry + i < PTE2_GROUND_TEXTURES; ++i) {
        free_id(&e.groundTextures[kSiteEntry + i].texture);
        e.groundTextures[kSiteEntry + i].texture2 = -1;
    }
    free_id(&pte2MaskTexture);
    free_id(&pte2DetailTexture);
    if (has_water()) {
        free_id(&e.groundTextures[kCoastEntry].texture);
        free_id(&e.waterTexture2);
    }
    free_id(&e.mapTexture);
    pte2FreeDetailMap();
    // Decals are loaded apart from the ground textures but freed with them, so
    // pte2LoadDecalTextures has to run again afterwards.
    for (int i = 0; i < pte2DecalCount && i < PTE2_DECALS; ++i) free_id(&pte2DecalTextures[i]);
}

void pte2FreePlanetTextures()
{
    if (!pte2CurrentPlanet) return;
    pte2FreeGroundTextures();
    pte2FreeCloudMap();
    pte2FreeWaterTextures();
}

// Overwrites the stored ids without freeing them, so the earlier decals must have been freed
// first.
void pte2LoadDecalTextures()
{
    for (int i = 0; i < pte2DecalCount && i < PTE2_DECALS; ++i)
        pte2DecalTextures[i] = pte2LoadAlphaTexture((std::string(pte2DecalNames[i]) + ".tga").c_str(), 0);
}
