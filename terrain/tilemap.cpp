// The rolling tile map of the planet surface: 256 x 256 tiles around the
// viewer in a ring buffer, generated from the fine height grid, the
// climate's band tables and the surface markers (craters) as they enter the
// window, and the colour map the planet map texture shows. The tile builder
// and the terrain update read it; the site placement writes into it.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/graphics/displaydevice.h"
#include "host/win/crand.h"
#include "terrain/pte2.h"

// Keeps a window of generated tiles centred on the viewer and fills in what a move uncovers.
// pte2UpdatePatches drives it: it picks the markers in reach, then refills the whole window or
// scrolls it, and both ways lead to pte2GenerateTile before the colour map is uploaded. A tile
// reads the window's centre, grid position and band, the selected markers and pte2Camera, so these
// must be set before it is generated. Ring indices wrap at 256, which lets a scroll overwrite the
// tiles that left without moving the others.
Pte2TileRecord pte2TileMap[256][256];
uint32_t pte2ColourMap[256][256];
Pte2TileWindow pte2TileWindow;
Pte2Marker* pte2SelectedMarkers[PTE2_SELECTED_MARKERS] = {};
int pte2SelectedMarkerCount = 0;
// A stamp row holds 128 height samples centred on the value 128, followed by 128 ground codes for
// the same cells.
uint8_t pte2CraterStamps[PTE2_CRATERS][128][256];
int32_t pte2CraterGroundCodes[4] = {255, 255, 255, 255};

namespace {

constexpr int kPixelA8R8G8B8 = 21, kPixelX8R8G8B8 = 22, kPixelR5G6B5 = 23, kPixelA1R5G5B5 = 25;

int32_t wrap256(int32_t v)
{
    return v & 255;
}

int32_t clampByte(int32_t v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

double worldWidth()
{
    if (pte2Engine.worldWidth > 0) return double(pte2Engine.worldWidth);
    return double(pte2Engine.size > 0 ? pte2Engine.size : 1) * PTE2_CELL;
}

// The band of a row: both folds, held inside the band tables.
int32_t rowBand(double z)
{
    // Half the world width maps to 0-255 and the other half runs back down: z at three quarters
    // gives 382, folded to 128. A z of 1.2 widths gives 612, then -102, then 102.
    int32_t b = int32_t(z / worldWidth() * 510.0);
    if (b >= 255) b = 510 - b;
    if (b < 0) b = -b;
    return b > 255 ? 255 : b;
}

// Brings a ring difference into -128..127. The order of the tests matters: -128 becomes 128 and
// then -128 again, while the reverse order would leave 128 at 128.
int32_t foldOffset(int32_t d)
{
    if (d < -127) d += 256;
    if (d > 127) d -= 256;
    return d;
}

// Takes the short way round the ring: from tile 255 to tile 0 the difference 255 becomes -1. A
// jump of 200 tiles would read as 56 the other way, so long jumps need forceRebuild.
int32_t foldStep(int32_t d)
{
    if (d > 128) d -= 256;
    if (d < -128) d += 256;
    return d;
}

void generateRow(int32_t ringZ, int32_t gridZ, double z)
{
    Pte2TileWindow& w = pte2TileWindow;
    // pte2GenerateTile takes its band from the window, so it has to be set before the row's tiles.
    w.band = rowBand(z);
    for (int32_t n = 0; n < 256; ++n) pte2GenerateTile(w.centreX - 128 + n, ringZ, w.gridX + n - 128, gridZ);
}

// The columns entering the window when the camera moved dx tiles against x
// (rows still those of the old z position), then the rows of a move dz.
void scrollX(int32_t dx, int32_t dz)
{
    Pte2TileWindow& w = pte2TileWindow;
    w.centreX = wrap256(w.centreX - dx);
    if (pte2Gaseous()) return;
    const int32_t count = dx < 0 ? -dx : dx;
    // The centre has already moved here. One tile forward from centre 10 gives dx -1 and centre
    // 11, so the start is -118, which wraps to column 138, at offset 127 from the new centre.
    const int32_t ringStart = dx < 0 ? w.centreX + dx - 128 : w.centreX + 128;
    const int32_t gridStart = dx < 0 ? w.gridX + dx + 128 : w.gridX - 128;
    for (int32_t u = 0; u < 256; ++u) {
        // centreZ has not moved yet while gridZ and the camera already have; adding dz makes grid
        // row and world position match the old ring rows.
        w.band = rowBand(double(dz + u - 128) * PTE2_TILE + pte2Camera.worldZ);
        for (int32_t k = 0; k < count; ++k)
            pte2GenerateTile(ringStart + k, w.centreZ - 128 + u, gridStart + k, w.gridZ + dz + u - 128);
    }
}

void scrollZ(int32_t dz)
{
    Pte2TileWindow& w = pte2TileWindow;
    w.centreZ = wrap256(w.centreZ - dz);
    if (pte2Gaseous()) return;
    const int32_t count = dz < 0 ? -dz : dz;
    const int32_t ringStart = dz < 0 ? w.centreZ + dz - 128 : w.centreZ + 128;
    // Forward moves fill the far edge, ending at offset 127; backward moves fill from offset -128.
    const int32_t offset = dz < 0 ? dz + 128 : -128;
    for (int32_t k = 0; k < count; ++k)
        generateRow(ringStart + k, w.gridZ + offset + k, double(offset + k) * PTE2_TILE + pte2Camera.worldZ);
}

// The crater stamps of the selected markers at the tile's window offset:
// the height they add, and the last stamping marker's shading inputs and
// ground override.
int32_t stampCraters(int32_t dx, int32_t dz, int32_t* s0, int32_t* s1, int32_t* override)
{
    // Without a loaded stamp there is nothing to stamp with.
    if (pte2CraterCount <= 0) return 0;
    const uint8_t (*stamp)[256] = pte2CraterStamps[0];
    int32_t added = 0;
    for (int i = 0; i < pte2SelectedMarkerCount; ++i) {
        const Pte2Marker& m = *pte2SelectedMarkers[i];
        const int32_t r = m.radius;
        const int32_t relX = m.tileX - pte2Camera.globalTileX, relZ = m.tileZ - pte2Camera.globalTileZ;
        const int32_t left = relX - r, right = relX + r, top = relZ - r, bottom = relZ + r;
        // The strict bounds also keep a radius of zero or less out of the divisions below, since
        // no offset lies strictly between left and right then.
        if (!(left < dx && dx < right && top < dz && dz < bottom)) continue;
        // Scales the marker's width of 2r tiles to the 128 stamp cells: with r = 16, a tile 8 from
        // the left edge reads cell 32.
        const int32_t u = ((dx - left) * 64) / r, v = ((dz - top) * 64) / r;
        // Leaves out the border cells because the second sample is taken at v - 1 and u + 1, which
        // must stay inside the height half.
        if (!(0 < u && u < 127 && 0 < v && v < 127)) continue;
        *s0 = int32_t(stamp[v][u]) - 128;
        *s1 = int32_t(stamp[v - 1][u + 1]) - 128;
        // Overlapping craters add up, each in proportion to its radius: a sample of 192 gives 64,
        // and with r = 32 adds 16.
        added += (*s0 * r) / 128;
        const uint8_t code = stamp[v][128 + u];
        if (code != 0 && code <= 3) *override = pte2CraterGroundCodes[code];
    }
    return added;
}

}  // namespace

bool pte2Gaseous()
{
    return pte2CurrentPlanetType && pte2CurrentPlanetType->gaseous;
}

bool pte2HasWater()
{
    return pte2CurrentPlanetType && pte2CurrentPlanetType->hasWaterMap;
}

// Folds once and does not clamp, unlike rowBand: the result lies in 0-255 for z from 0 to one
// world width and is negative outside that.
int32_t pte2LatitudeBand(double z)
{
    const int32_t b = int32_t(z / worldWidth() * 510.0);
    return b < 255 ? b : 510 - b;
}

uint32_t pte2TileShade(int32_t, int32_t, int32_t scale, float height)
{
    const Pte2TileWindow& w = pte2TileWindow;
    // Under water the shade darkens with depth, so height -20 takes 40 off each fog channel.
    // Elsewhere it follows the slope between the two samples pte2GenerateTile has just left in the
    // window.
    const int32_t s = height < 0.0f && pte2HasWater() ? int32_t(-2.0f * height) : (w.shadeS1 - w.shadeS0) * scale;
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c) out = out << 8 | uint32_t(clampByte(pte2Engine.fogColour[c] - s));
    return out;
}

void pte2GenerateTile(int32_t ringX, int32_t ringZ, int32_t gx, int32_t gz)
{
    Pte2Engine& e = pte2Engine;
    Pte2TileWindow& w = pte2TileWindow;
    // 1.
    const int32_t dx = foldOffset(ringX - w.centreX), dz = foldOffset(ringZ - w.centreZ);
    ringX = wrap256(ringX);
    ringZ = wrap256(ringZ);
    Pte2TileRecord& t = pte2TileMap[ringX][ringZ];
    const int32_t band = w.band < 0 ? 0 : (w.band > 255 ? 255 : w.band);
    const int32_t H = pte2FineHeightByte(gx, gz);
    // 2.
    float h = (float(H - e.heightOffset) - pte2BandWater[band]) * pte2BandScale[band];
    if (pte2CurrentPlanet && pte2CurrentPlanet->hasGlobalHeightMap) {
        const int32_t G = int32_t(pte2GlobalHeight(double(gx - w.gridX) * PTE2_TILE + pte2Camera.worldX,
                                                   double(gz - w.gridZ) * PTE2_TILE + pte2Camera.worldZ));
        // A global height of 112 leaves the result as it would be without the map; other values
        // raise or lower the tile before the band's scale is applied.
        h = (float(H - e.heightOffset) - pte2BandWater[band] - 112.0f + float(G)) * pte2BandScale[band];
    }
    // 3.
    int32_t s0 = 0, s1 = 0, override = 0;
    h += float(stampCraters(dx, dz, &s0, &s1, &override));
    // 4.
    const int32_t hi = int32_t(h);
    t.height = h * 50.0f;
    // Generating a tile clears its site and coast marks, so anything written there earlier is lost
    // when the tile is made again.
    t.site = 0;
    t.aux = uint8_t(crt_rand() % 255);
    t.coast = 0;
    // 5.
    t.roughness = int8_t(H - (2 * H + pte2FineHeightByte(gx + 1, gz) + pte2FineHeightByte(gx + 1, gz + 1)) / 4);
    // 6.
    w.shadeS0 = s0 + H;
    // The second sample lies diagonally at (+1, -1), the same step stampCraters takes in its
    // stamp, so ground and crater slopes add consistently.
    w.shadeS1 = s1 + pte2FineHeightByte(gx + 1, gz - 1);
    t.shade = pte2TileShade(gx, gz, int32_t(pte2BandScale[band] * 16.0f), h);
    // 7.
    int32_t type = 0;
    // hi is truncated toward zero, so a height of -0.5 still counts as land. Below that, type 0
    // wins even over a crater's ground override.
    if (hi < 0) {
        if (!pte2HasWater()) t.height = 0.0f;
    } else if (override != 0) {
        type = override;
    } else {
        type = 2;
        const int32_t count = pte2ClimateState.thresholdCount < PTE2_TEXHGT ? pte2ClimateState.thresholdCount
                                                                            : PTE2_TEXHGT;
        // The last threshold exceeded wins, without stopping at a failed one: with 0, 10 and 40, a
        // height of 25 gives type 1. Type 2 remains when none is exceeded.
        for (int32_t k = 0; k < count; ++k)
            if (hi > pte2BandThreshold[band][k]) type = k;
        // Rough ground drops one type but not below 1. For H = 100 with both neighbours at 120 the
        // roughness is 100 - 440 / 4 = -10, so type 5 becomes 4.
        if (t.roughness > 5 || t.roughness < -5) type = type - 1 < 1 ? 1 : type - 1;
    }
    t.type = uint8_t(type);
    // 8.
    int32_t variant = crt_rand() & 7;
    // Variants 0-7 are common, 8-11 and 12-15 rare; the second test runs last and overrides the
    // first.
    if (crt_rand() % 30 == 1) variant = 8 + (crt_rand() & 3);
    if (crt_rand() % 60 == 1) variant = 12 + (crt_rand() & 3);
    t.variant = uint8_t(variant);
    // 9.
    const uint32_t cell = e.groundTextures[t.type].cellColour[variant];
    // Shade 190 is neutral: a cell channel of 120 with shade 210 gives 120 + 210 - 190 = 140.
    uint32_t pixel = 0xFF000000u;
    for (int shift = 16; shift >= 0; shift -= 8)
        pixel |= uint32_t(clampByte(int32_t(cell >> shift & 0xFF) + int32_t(t.shade >> shift & 0xFF) - 190)) << shift;
    // Indexed row first, the other way round from pte2TileMap, so that the upload can read it as
    // image rows.
    pte2ColourMap[ringZ][ringX] = pixel;
}

void pte2UpdatePatches(int32_t tileX, int32_t tileZ, int32_t gridX, int32_t gridZ)
{
    Pte2Engine& e = pte2Engine;
    Pte2TileWindow& w = pte2TileWindow;
    // 1.
    w.gridX = gridX;
    // The grid position is stored even when the tile is unchanged and the function returns below.
    w.gridZ = gridZ;
    if (tileX == w.lastX && tileZ == w.lastZ && !e.forceRebuild) return;
    // 2.
    pte2SelectMarkers();
    if (e.forceRebuild) {
        // 3.
        w.centreX = wrap256(tileX);
        w.centreZ = wrap256(tileZ);
        if (!pte2Gaseous())
            for (int32_t u = 0; u < 256; ++u)
                generateRow(w.centreZ - 128 + u, gridZ - 128 + u, double(u - 128) * PTE2_TILE + pte2Camera.worldZ);
        w.lastX = tileX;
        w.lastZ = tileZ;
        pte2ClearMoveDelta();
        pte2UpdateClimate();
    } else {
        // 4. x first with the old rows, then z with the new columns.
        const int32_t dx = foldStep(w.lastX - tileX), dz = foldStep(w.lastZ - tileZ);
        // The new columns are made for the old rows first; scrollZ then fills the new rows across
        // the moved columns, which also covers the corner where both strips meet.
        if (dx != 0) scrollX(dx, dz);
        w.lastX = tileX;
        if (dz != 0) scrollZ(dz);
        w.lastZ = tileZ;
    }
    // 5.
    if (!pte2Gaseous()) pte2UploadColourMap(e.mapTexture, pte2ColourMap);
}

void pte2SelectMarkers()
{
    pte2SelectedMarkerCount = 0;
    for (Pte2Marker* m = pte2CurrentPlanet ? pte2CurrentPlanet->markers : nullptr; m; m = m->next) {
        const float relX = float(m->tileX - pte2Camera.globalTileX), relZ = float(m->tileZ - pte2Camera.globalTileZ);
        m->left = relX - float(m->radius);
        m->top = relZ - float(m->radius);
        m->right = relX + float(m->radius);
        m->bottom = relZ + float(m->radius);
        // Keeps markers whose square overlaps the window of 128 tiles each way. Once the table is
        // full, later ones in the list are left out.
        const bool near = m->left < 128.0f && m->right > -128.0f && m->top < 128.0f && m->bottom > -128.0f;
        if (near && pte2SelectedMarkerCount < PTE2_SELECTED_MARKERS)
            pte2SelectedMarkers[pte2SelectedMarkerCount++] = m;
    }
}

Pte2Marker* pte2PlanetAddMarker(Pte2Planet* planet, double x, double z, int32_t radius)
{
    if (!planet) return nullptr;
    auto* m = new Pte2Marker;
    // Absolute tiles of positions outside the 32-bit range are held at its ends.
    const auto tileOf = [](double v) {
        const double t = std::trunc(v);
        // Truncates toward zero: -1200 / 800 gives tile -1. The marker's own x and z keep the
        // unclamped position.
        return int32_t((t > 2.0e9 ? 2.0e9 : (t < -2.0e9 ? -2.0e9 : t)) / 800.0);
    };
    m->tileX = tileOf(x);
    m->tileZ = tileOf(z);
    m->x = x;
    m->z = z;
    m->radius = radius;
    // Walking the links rather than the nodes lets an empty list and a filled one be appended to
    // alike. The list owns the marker until pte2FreeMarkers deletes it.
    Pte2Marker** link = &planet->markers;
    Pte2Marker* last = nullptr;
    while (*link) {
        last = *link;
        link = &(*link)->next;
    }
    m->index = last ? last->index + 1 : 0;
    *link = m;
    return m;
}

void pte2AddMarker(const char* planetName, double x, double z, int32_t radius)
{
    Pte2Planet* planet = pte2PlanetByName(planetName ? planetName : "");
    if (!planet) return;
    pte2PlanetAddMarker(planet, x, z, radius);
    // Tiles already in the window were made without this crater, so they have to be generated
    // again.
    pte2Engine.forceRebuild = 1;
}

void pte2FreeMarkers(Pte2Planet* planet)
{
    if (!planet) return;
    for (Pte2Marker* m = planet->markers; m;) {
        Pte2Marker* next = m->next;
        delete m;
        m = next;
    }
    planet->markers = nullptr;
    // The selection holds pointers into marker lists; emptying it keeps stampCraters from reading
    // deleted markers until the next selection.
    pte2SelectedMarkerCount = 0;
}

bool pte2CopyCrater(const uint8_t* data, size_t size, int slot)
{
    if (!data || size != PTE2_CRATER_BYTES || slot < 0 || slot >= PTE2_CRATERS) return false;
    std::memcpy(pte2CraterStamps[slot], data, PTE2_CRATER_BYTES);
    return true;
}

void pte2LoadCrater(const char* name, int slot)
{
    const std::string file = std::string(name ? name : "") + ".pcr";
    std::string bytes;
    if (!pte2ReadFile(file.c_str(), &bytes)) pte2Fatal("Cannot find file " + file);
    if (!pte2CopyCrater(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), slot))
        pte2Fatal("Cannot find file " + file + " (" + std::to_string(bytes.size()) + " bytes, " +
                  std::to_string(PTE2_CRATER_BYTES) + " expected)");
}

void pte2LoadCraters()
{
    const int count = pte2CraterCount < PTE2_CRATERS ? pte2CraterCount : PTE2_CRATERS;
    for (int i = 0; i < count; ++i) pte2LoadCrater(pte2CraterNames[i], i);
}

void pte2UploadColourMap(int32_t texture, const uint32_t (*colourMap)[256])
{
    if (!g_renderer || texture < 0 || !colourMap) return;
    const int width = g_renderer->GetTextureWidth(texture), height = g_renderer->GetTextureHeight(texture);
    if (width <= 0 || height <= 0) return;
    int format = 0, pitch = 0;
    void* bits = g_renderer->LockTexture(texture, &format, &pitch);
    if (!bits) return;
    if (format == kPixelA8R8G8B8 || format == kPixelX8R8G8B8 || format == kPixelA1R5G5B5 ||
        format == kPixelR5G6B5) {
        // Unrolls the ring so that texel (0, 0) is the window's corner. With centreX 10, ox is 138
        // and texel 128 reads column 266 & 255 = 10, the viewer's own.
        const int32_t ox = wrap256(pte2TileWindow.centreX - 128), oz = wrap256(pte2TileWindow.centreZ - 128);
        // Kept between calls to reuse its memory, so two uploads must not overlap.
        static std::vector<uint32_t> rotated;
        rotated.resize(size_t(width) * size_t(height));
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i)
                rotated[size_t(j) * size_t(width) + size_t(i)] = colourMap[(oz + j) & 255][(ox + i) & 255];
        pte2WritePixels(static_cast<uint8_t*>(bits), format, pitch, width, height, rotated.data());
    }
    // Reached for unsupported formats too, which leave the pixels unwritten but still have to give
    // the lock back.
    g_renderer->UnlockTexture(texture, bits);
}

void pte2RebuildAll()
{
    // Gets past the unchanged-tile return in pte2UpdatePatches. The tiles are made before
    // pte2UpdateTerrain because it reads them.
    pte2Engine.forceRebuild = 1;
    pte2UpdatePatches(pte2Camera.tileX, pte2Camera.tileZ, pte2Camera.ringX, pte2Camera.ringZ);
    pte2Engine.changed = 1;
    pte2UpdateTerrain(1);
    pte2MoveCamera(0.0f, 0.0f, 0.0f);
}
