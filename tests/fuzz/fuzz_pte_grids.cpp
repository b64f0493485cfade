// Fuzz targets of the planet files read whole: the height grids (".pte",
// ".ghm"), the ground textures' relief and vegetation maps and the crater
// stamps. Each takes the bytes as the file and, when they are taken, reads
// every value back through the terrain's own accessors (a stamp through the
// tiles a marker covers).
#include "tests/fuzz/fuzz_targets.h"

#include "terrain/layers.h"
#include "terrain/pte2.h"

FUZZ_TARGET(pte_grid)
{
    Pte2Engine& e = pte2Engine;
    uint32_t sum = 0;
    if (pte2CopyHeightGrid(data, size, &e.fineHeights[0][0], PTE2_FINE_GRID_BYTES))
        for (int z = -1; z <= 1024; z += 31)
            for (int x = -1; x <= 1024; x += 29) sum += pte2FineHeightByte(x, z);
    if (pte2CopyHeightGrid(data, size, &e.globalHeights[0][0], PTE2_GLOBAL_GRID_BYTES))
        for (int z = -1; z <= 256; z += 7)
            for (int x = -1; x <= 512; x += 11) sum += pte2GlobalHeightByte(x, z);
    if (sum == uint32_t(-1)) __builtin_trap();
    return 0;
}

FUZZ_TARGET(pte_rawmap)
{
    static uint8_t map[32][32];
    uint32_t sum = 0;
    if (pte2CopyRawMap(data, size, map))
        for (const auto& row : map)
            for (uint8_t v : row) sum += v;
    if (sum == uint32_t(-1)) __builtin_trap();
    return 0;
}

FUZZ_TARGET(pcr)
{
    if (!pte2CopyCrater(data, size, 0)) return 0;
    static Pte2PlanetType type;
    static Pte2Planet planet;
    type.hasWaterMap = 1;
    pte2CurrentPlanetType = &type;
    pte2CurrentPlanet = &planet;
    const int savedCount = pte2CraterCount;
    pte2CraterCount = 1;
    pte2Camera.globalTileX = pte2Camera.globalTileZ = 0;
    pte2TileWindow = Pte2TileWindow{};
    pte2FreeMarkers(&planet);
    pte2PlanetAddMarker(&planet, 400.0, 400.0, 32);
    pte2SelectMarkers();
    uint32_t sum = 0;
    // The rows and columns at the marker's rectangle's edges and beyond,
    // its axes, and every fourth tile inside: a tile reads the stamp cells
    // by one rule wherever it lies, and a full pass is 4,489 tiles.
    for (int dz = -33; dz <= 33; ++dz)
        for (int dx = -33; dx <= 33; ++dx) {
            const bool edge = dx <= -32 || dx >= 32 || dz <= -32 || dz >= 32 || dx == 0 || dz == 0;
            if (!edge && (dx % 4 != 0 || dz % 4 != 0)) continue;
            pte2GenerateTile(dx, dz, dx, dz);
            sum += pte2TileMap[dx & 255][dz & 255].type;
        }
    pte2FreeMarkers(&planet);
    pte2CraterCount = savedCount;
    pte2CurrentPlanet = nullptr;
    pte2CurrentPlanetType = nullptr;
    if (sum == uint32_t(-1)) __builtin_trap();
    return 0;
}

// The transition masks: a taken mask is sampled at every shape, rotation
// and the clamped coordinates beyond the mask.
FUZZ_TARGET(pte_masks)
{
    uint32_t sum = 0;
    const bool taken = pte2CopyMask(data, size, pte2BlendMap.mask);
    pte2CopyMask(data, size, pte2BlendMap.coastMask);
    if (taken)
        for (int shape = 0; shape <= 16; ++shape)
            for (int rotation = 0; rotation < 4; ++rotation)
                for (int uv = -1; uv <= 32; uv += 11)
                    sum += pte2SampleMask(shape, rotation, uv, 31 - uv) + pte2SampleCoastMask(shape, rotation, uv, uv);
    if (sum == uint32_t(-1)) __builtin_trap();
    return 0;
}

// The sky colour table: the bytes copied over the table, every moment read.
FUZZ_TARGET(skytable)
{
    pte2CopySkyTable(data, size);
    uint32_t sum = 0;
    for (int i = 0; i < 512; ++i) sum += pte2SkyDome.table[2 * i] ^ pte2SkyDome.table[2 * i + 1];
    if (sum == 1) __builtin_trap();
    return 0;
}

// The star list: lines and stars stay inside the tables.
FUZZ_TARGET(stars)
{
    pte2ParseStars(reinterpret_cast<const char*>(data), size);
    const Pte2SkyDome& d = pte2SkyDome;
    if (d.starLines > PTE2_STARS || d.starCount > d.starLines) __builtin_trap();
    for (int i = 0; i < d.starCount; ++i)
        if (!(d.stars[i].x * d.stars[i].x <= 2501.0f)) __builtin_trap();
    return 0;
}

// The coastal height table: a taken table is read whole; another length
// leaves it as it was.
FUZZ_TARGET(coastheight)
{
    const uint8_t before = pte2CoastalHeights[255][255];
    const bool taken = pte2CopyCoastalHeights(data, size);
    if (!taken && pte2CoastalHeights[255][255] != before) __builtin_trap();
    uint32_t sum = 0;
    for (const auto& row : pte2CoastalHeights) sum += uint32_t(256 - row[0]) + uint32_t(256 - row[255]);
    if (sum == uint32_t(-1)) __builtin_trap();
    return 0;
}

// The gas map: a taken map is turned into the planet map's texels at a few
// scrolls, the wrapped reads staying inside both bands. Where the texels
// read depends on the scroll alone, never on the map's bytes, so under the
// fuzzer one map per process is enough for that (the replay turns each).
FUZZ_TARGET(gasmap)
{
    if (!pte2CopyGasMap(data, size)) return 0;
    static bool turned = false;
    if (fuzz_in_fuzzer && turned) return 0;
    turned = true;
    static uint32_t texels[256 * 256];
    uint32_t sum = 0;
    for (float scroll : {0.0f, 255.5f, 511.9f}) {
        pte2GasLayers.mapScrollX = scroll;
        pte2GasLayers.mapScrollZ = 511.9f - scroll;
        pte2GasTexels(texels);
        sum += texels[0] ^ texels[256 * 256 - 1];
    }
    if (sum == 1) __builtin_trap();
    return 0;
}
