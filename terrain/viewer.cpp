// The terrain viewer and the ground height queries.
#include <cmath>

#include "terrain/pte.h"
#include "terrain/pte2.h"

Pte2Camera pte2Camera;

namespace {

bool gaseous()
{
    return pte2CurrentPlanetType && pte2CurrentPlanetType->gaseous;
}

int32_t cells()
{
    return pte2Engine.size > 0 ? pte2Engine.size : 1;
}

double width()
{
    return pte2Engine.worldWidth > 0 ? double(pte2Engine.worldWidth) : double(cells()) * PTE2_CELL;
}

int32_t wrapOnce(int32_t v, int32_t period)
{
    if (v < 0) v += period;
    else if (v >= period) v -= period;
    return v;
}

void deriveIndices()
{
    Pte2Camera& c = pte2Camera;
    c.tileX = int32_t(std::floor(c.localX / PTE2_TILE));
    c.tileZ = int32_t(std::floor(c.localZ / PTE2_TILE));
    c.globalTileX = c.cellX * 256 + c.tileX;
    c.globalTileZ = c.cellZ * 256 + c.tileZ;
    c.tileOriginX = double(c.globalTileX) * PTE2_TILE;
    c.tileOriginZ = double(c.globalTileZ) * PTE2_TILE;
    c.inTileX = c.localX - float(c.tileX) * PTE2_TILE;
    c.inTileZ = c.localZ - float(c.tileZ) * PTE2_TILE;
    c.ringX = wrapOnce(int32_t(std::fmod(double(c.cellX), 4.0) * 1024.0 / 4.0 + c.tileX), 1024);
    c.ringZ = wrapOnce(int32_t(std::fmod(double(c.cellZ), 4.0) * 1024.0 / 4.0 + c.tileZ), 1024);
}

void keepAboveGround()
{
    Pte2Camera& c = pte2Camera;
    c.ground = pte2HeightAt(c.localX, c.localZ);
    if (c.ground + 0.5f > c.height) c.height = c.ground + 0.5f;
}

// One step into the next or previous map cell along an axis.
void wrapAxis(float* local, int32_t* cell)
{
    if (*local < 0.0f) {
        *local += PTE2_CELL;
        if (--*cell < 0) *cell += cells();
    } else if (*local >= PTE2_CELL) {
        *local -= PTE2_CELL;
        if (++*cell >= cells()) *cell -= cells();
    }
}

float wrapTiles(float t)
{
    if (t < 0.0f) t += 256.0f;
    else if (t >= 256.0f) t -= 256.0f;
    return t;
}

}  // namespace

void pte2SetCamera(double x, double y, double z)
{
    Pte2Camera& c = pte2Camera;
    if (!pte2Engine.forceRebuild) {
        const float dx = float(x - c.worldX), dz = float(z - c.worldZ);
        if (dx > -19200.0f && dx < 19200.0f && dz > -19200.0f && dz < 19200.0f) {
            pte2MoveCamera(dx, float(y - double(c.height)), dz);
            return;
        }
    }
    c.worldX = x;
    c.worldZ = z;
    const float n = float(cells());
    const float fx = float(x / width()) * n, fz = float(z / width()) * n;
    c.cellX = int32_t(fx);
    c.cellZ = int32_t(fz);
    c.localX = (fx - std::trunc(fx)) * 256.0f * PTE2_TILE;
    c.localZ = (fz - std::trunc(fz)) * 256.0f * PTE2_TILE;
    c.height = float(y);
    c.moveX = c.moveY = c.moveZ = 0.0f;
    deriveIndices();
    pte2Engine.forceRebuild = 1;
    pte2UpdateTerrain(1);
    pte2RefreshDetailMap();
    keepAboveGround();
    pte2Engine.vegetationRebuild = 1;
}

void pte2MoveCamera(float dx, float dy, float dz)
{
    Pte2Camera& c = pte2Camera;
    const int32_t oldX = c.globalTileX, oldZ = c.globalTileZ;
    c.localX += dx;
    c.height += dy;
    c.localZ += dz;
    wrapAxis(&c.localX, &c.cellX);
    wrapAxis(&c.localZ, &c.cellZ);
    c.moveX = dx;
    c.moveY = dy;
    c.moveZ = dz;
    c.worldX = double(c.cellX) * PTE2_CELL + double(c.localX);
    c.worldZ = double(c.cellZ) * PTE2_CELL + double(c.localZ);
    deriveIndices();
    if (c.globalTileX != oldX || c.globalTileZ != oldZ) {
        pte2UpdateTerrain(1);
        pte2RefreshDetailMap();
    }
    keepAboveGround();
}

float pte2HeightCellAt(float localX, float localZ, int32_t* a, int32_t* b)
{
    if (gaseous()) return 0.0f;
    if (pte2Engine.detailMode == 2) {
        const float h = pte2BlendHeightAt(localX, localZ, a, b);
        if (h != -1.0f) return h;
    }
    const float tx = wrapTiles(localX / PTE2_TILE), tz = wrapTiles(localZ / PTE2_TILE);
    const int32_t i = int32_t(tx), j = int32_t(tz);
    const float fx = tx - float(i), fz = tz - float(j);
    const float h00 = pte2TileHeight(i, j), h01 = pte2TileHeight(i, j + 1);
    const float h11 = pte2TileHeight(i + 1, j + 1), h10 = pte2TileHeight(i + 1, j);
    // Two triangles split along the diagonal from (i, j) to (i + 1, j + 1).
    if ((1.0f - fx) + fz > 1.0f) return h01 + (h11 - h01) * fx + (h00 - h01) * (1.0f - fz);
    return h10 + (h00 - h10) * (1.0f - fx) + (h11 - h10) * fz;
}

float pte2HeightAt(float localX, float localZ)
{
    int32_t a = 0, b = 0;
    return pte2HeightCellAt(localX, localZ, &a, &b);
}

double pte2GroundHeight(double x, double z)
{
    const double n = double(cells());
    const double gx = x / width() * n, gz = z / width() * n;
    const float localX = float((gx - std::trunc(gx)) * 256.0 * PTE2_TILE);
    const float localZ = float((gz - std::trunc(gz)) * 256.0 * PTE2_TILE);
    return pte2HeightAt(localX, localZ);
}

float pte2GlobalHeight(double x, double z)
{
    const double gx = x * 512.0 / width(), gz = z * 256.0 / width();
    const int32_t i = int32_t(gx), j = int32_t(gz);
    const float fx = float(gx - i), fz = float(gz - j);
    const float h00 = pte2GlobalHeightByte(i, j), h10 = pte2GlobalHeightByte(i + 1, j);
    const float h01 = pte2GlobalHeightByte(i, j + 1), h11 = pte2GlobalHeightByte(i + 1, j + 1);
    if (fx + fz <= 1.0f) return h00 + (h10 - h00) * fx + (h01 - h00) * fz;
    return h11 + (h01 - h11) * (1.0f - fx) + (h10 - h11) * (1.0f - fz);
}

float pte2TileHeight(int32_t column, int32_t row)
{
    return pte2TileMap[wrapOnce(column, 256) & 255][wrapOnce(row, 256) & 255].height;
}

uint8_t pte2FineHeightByte(int32_t x, int32_t z)
{
    return pte2Engine.fineHeights[wrapOnce(z, 1024) & 1023][wrapOnce(x, 1024) & 1023];
}

uint8_t pte2GlobalHeightByte(int32_t x, int32_t z)
{
    return pte2Engine.globalHeights[wrapOnce(z, 256) & 255][wrapOnce(x, 512) & 511];
}

void pte2InvertHeightGrids()
{
    if (!pte2CurrentPlanet) return;
    auto invert = [](uint8_t* bytes, size_t count) {
        for (size_t i = 0; i < count; ++i) bytes[i] = uint8_t(-int(int8_t(bytes[i])));
    };
    if (pte2CurrentPlanet->invertGlobalHeightMap == 1)
        invert(&pte2Engine.globalHeights[0][0], sizeof pte2Engine.globalHeights);
    if (pte2CurrentPlanet->invertHeightMap == 1) invert(&pte2Engine.fineHeights[0][0], sizeof pte2Engine.fineHeights);
}

void pte2WrapOrClamp(int32_t low, int32_t high, int32_t* value, bool clamp)
{
    if (!value) return;
    if (clamp) {
        if (*value < low) *value = low;
        if (*value > high) *value = high;
        return;
    }
    if (*value < low) *value += high;
    if (*value > high) *value -= high;
}

float pte2LocalFromWorld(double x)
{
    const double g = x / width() * double(cells());
    return float((g - std::trunc(g)) * 256.0 * PTE2_TILE);
}

int32_t pte2TileIndex(float v)
{
    return int32_t(v) / 800;
}
