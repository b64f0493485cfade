// The terrain viewer and the ground height queries.
#include <cmath>

#include "terrain/pte.h"
#include "terrain/pte2.h"

// Tracks the viewer as a map cell plus an offset inside it, and answers questions about the
// ground's height, slope, colour and texture class. pte2SetCamera and pte2MoveCamera write the
// shared pte2Camera, derive its tile and ring indices, have the terrain refreshed when needed and
// then lift the viewer off the ground. The point queries turn a world position into one relative
// to a cell and read the tile map or, in detail mode 2, the finer blend map. They therefore depend
// on the terrain having been updated for the viewer's place. pte2GridHeightAt and pte2GlobalHeight
// read the height grids instead.
Pte2Camera pte2Camera;

namespace {

bool gaseous()
{
    return pte2CurrentPlanetType && pte2CurrentPlanetType->gaseous;
}

// Falls back to 1, so divisions and wraps by the cell count stay defined while the engine has no
// size.
int32_t cells()
{
    return pte2Engine.size > 0 ? pte2Engine.size : 1;
}

double width()
{
    return pte2Engine.worldWidth > 0 ? double(pte2Engine.worldWidth) : double(cells()) * PTE2_CELL;
}

// Corrects by one period at most: with period 256, -1 becomes 255 and 256 becomes 0, but 600 only
// drops to 344. Callers that index arrays mask the result as well.
int32_t wrapOnce(int32_t v, int32_t period)
{
    if (v < 0) v += period;
    else if (v >= period) v -= period;
    return v;
}

// Needs cellX, cellZ, localX and localZ already wrapped. With cell 5 and a local offset of 1650
// over 800-unit tiles, the tile is 2, the global tile 5 x 256 + 2 = 1282 and the offset in the
// tile 50.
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
    // The ring holds four cells of 256 tiles, so only the cell number modulo 4 counts: cell 5,
    // tile 2 gives 1 x 256 + 2 = 258.
    c.ringX = wrapOnce(int32_t(std::fmod(double(c.cellX), 4.0) * 1024.0 / 4.0 + c.tileX), 1024);
    c.ringZ = wrapOnce(int32_t(std::fmod(double(c.cellZ), 4.0) * 1024.0 / 4.0 + c.tileZ), 1024);
}

// Reads the height at the current local position, so it runs after the terrain has been updated
// for that position. The viewer is only ever raised here, to 0.5 above the ground.
void keepAboveGround()
{
    Pte2Camera& c = pte2Camera;
    c.ground = pte2HeightAt(c.localX, c.localZ);
    if (c.ground + 0.5f > c.height) c.height = c.ground + 0.5f;
}

// One step into the next or previous map cell along an axis.
void wrapAxis(float* local, int32_t* cell)
{
    // Handles a single cell crossing per call, so a move has to be shorter than one cell. The cell
    // number wraps round the world: stepping below cell 0 lands in the last cell.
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
    // A jump under 19,200 units on both axes is handled as a move, which updates the terrain only
    // on a tile change. The height passed is a difference, so the viewer still ends at y unless
    // the ground is higher. A pending forced rebuild rules this shortcut out.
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
    // The whole part is the cell and the fraction the place inside it: a quarter of the way across
    // a world of 10 cells is 2.5, so cell 2 and 128 tiles into it.
    const float fx = float(x / width()) * n, fz = float(z / width()) * n;
    c.cellX = int32_t(fx);
    c.cellZ = int32_t(fz);
    c.localX = (fx - std::trunc(fx)) * 256.0f * PTE2_TILE;
    c.localZ = (fz - std::trunc(fz)) * 256.0f * PTE2_TILE;
    c.height = float(y);
    c.moveX = c.moveY = c.moveZ = 0.0f;
    deriveIndices();
    // Set before the update call so that the terrain is rebuilt in full: after a jump, nothing
    // held for the old place can be kept.
    pte2Engine.forceRebuild = 1;
    pte2UpdateTerrain(1);
    pte2RefreshDetailMap();
    keepAboveGround();
    pte2Engine.vegetationRebuild = 1;
}

void pte2MoveCamera(float dx, float dy, float dz)
{
    Pte2Camera& c = pte2Camera;
    // Kept from before the move. The global index also changes when the viewer crosses into
    // another cell, where the local tile index alone could repeat.
    const int32_t oldX = c.globalTileX, oldZ = c.globalTileZ;
    c.localX += dx;
    c.height += dy;
    c.localZ += dz;
    wrapAxis(&c.localX, &c.cellX);
    wrapAxis(&c.localZ, &c.cellZ);
    c.moveX = dx;
    c.moveY = dy;
    c.moveZ = dz;
    // Rebuilt from the wrapped cell and offset instead of adding dx, so the world position follows
    // the wrap at the world's edge.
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
    // The blend map answers first; -1 is its sign for no answer, and the tile map then takes over.
    // Only the blend map is handed a and b, so the other paths leave them as the caller set them.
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
    // The triangle holding corner (i + 1, j), where fz is at most fx. At fx = 1, fz = 0 both
    // weights vanish and the result is h10 itself.
    return h10 + (h00 - h10) * (1.0f - fx) + (h11 - h10) * fz;
}

float pte2HeightAt(float localX, float localZ)
{
    int32_t a = 0, b = 0;
    return pte2HeightCellAt(localX, localZ, &a, &b);
}

// Works in doubles until only the offset in the cell is left, which keeps precision far from the
// origin. The cell number is dropped, because the maps are addressed by the place in the cell.
double pte2GroundHeight(double x, double z)
{
    const double n = double(cells());
    const double gx = x / width() * n, gz = z / width() * n;
    const float localX = float((gx - std::trunc(gx)) * 256.0 * PTE2_TILE);
    const float localZ = float((gz - std::trunc(gz)) * 256.0 * PTE2_TILE);
    return pte2HeightAt(localX, localZ);
}

// Interpolates the raw bytes of the 512 x 256 global map, without the scale or offsets
// pte2GridHeightAt applies. Here the cells split along the other diagonal, from (i + 1, j) to (i,
// j + 1).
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

// Stored row first, z before x, as the global grid is; the tile map is indexed column first.
uint8_t pte2FineHeightByte(int32_t x, int32_t z)
{
    return pte2Engine.fineHeights[wrapOnce(z, 1024) & 1023][wrapOnce(x, 1024) & 1023];
}

uint8_t pte2GlobalHeightByte(int32_t x, int32_t z)
{
    return pte2Engine.globalHeights[wrapOnce(z, 256) & 255][wrapOnce(x, 512) & 511];
}

// Negates each byte modulo 256: 1 becomes 255, while 0 and 128 stay. A second call would undo the
// first, so it belongs once after each load of the grids.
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

// Clamping keeps both limits. Wrapping shifts once by high itself, not by the width of the range:
// with limits 0 and 256, -1 becomes 255 and 257 becomes 1, while 256 stays.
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

// --- offered point queries ---------------------------------------------------------

float pte2HeightAndSlope(double x, double z, double* slopeX, double* slopeZ, double* cellSize)
{
    double sx = 0.0, sz = 0.0, size = 0.0;
    float h = 0.0f;
    const Pte2Camera& c = pte2Camera;
    // Beyond 102,400 units from the viewer on either axis, or on a gaseous planet, height, slopes
    // and cell size all stay 0. Callers must test the cell size before dividing by it.
    if (!gaseous() && std::fabs(x - c.worldX) <= 102400.0 && std::fabs(z - c.worldZ) <= 102400.0) {
        const double u = (x - c.worldX + double(c.localX)) / PTE2_TILE;
        const double v = (z - c.worldZ + double(c.localZ)) / PTE2_TILE;
        const double gx = (u - double(c.tileX)) * 32.0, gz = (v - double(c.tileZ)) * 32.0;
        // Each tile has 32 fine cells a side and the viewer's own tile takes columns and rows 32
        // to 63. Rows run against z: gz = 0.5 gives row 63, gz = 40 gives row 23. The limit of 94
        // below leaves room for the corner one further on.
        const int32_t column = int32_t(std::floor(gx)) + 32, row = 63 - int32_t(std::floor(gz));
        if (pte2Engine.detailMode == 2 && column >= 1 && column <= 94 && row >= 1 && row <= 94) {
            // Corners as the blend map's height query takes them: B and C
            // one row on (lower z), D and C one column on.
            const float fx = float(gx - std::floor(gx)), fz = 1.0f - float(gz - std::floor(gz));
            const float A = pte2BlendCellHeight(column, row), B = pte2BlendCellHeight(column, row + 1);
            const float C = pte2BlendCellHeight(column + 1, row + 1), D = pte2BlendCellHeight(column + 1, row);
            if (fx + fz > 1.0f) {
                h = C + (B - C) * (1.0f - fx) + (D - C) * (1.0f - fz);
                // Slopes are height differences across one whole cell towards +x and +z. Divided
                // by the cell size they become gradients: 5 over a 25-unit cell is 0.2.
                sx = C - B, sz = D - C;
            } else {
                h = A + fx * (D - A) + fz * (B - A);
                sx = D - A, sz = A - B;
            }
            size = 25.0;
        } else {
            const int32_t i = int32_t(std::floor(u)), j = int32_t(std::floor(v));
            const float fx = float(u - std::floor(u)), fz = float(v - std::floor(v));
            // The mask brings indices outside the viewer's cell back into the 256 x 256 tile map,
            // negative ones included.
            const float h00 = pte2TileHeight(i & 255, j & 255), h01 = pte2TileHeight(i & 255, (j + 1) & 255);
            const float h11 = pte2TileHeight((i + 1) & 255, (j + 1) & 255), h10 = pte2TileHeight((i + 1) & 255, j & 255);
            if (fz > fx) {
                h = h01 + (h11 - h01) * fx + (h00 - h01) * (1.0f - fz);
                sx = h11 - h01, sz = h01 - h00;
            } else {
                h = h10 + (h00 - h10) * (1.0f - fx) + (h11 - h10) * fz;
                sx = h10 - h00, sz = h11 - h10;
            }
            size = PTE2_TILE;
        }
    }
    if (slopeX) *slopeX = sx;
    if (slopeZ) *slopeZ = sz;
    if (cellSize) *cellSize = size;
    return h;
}

uint32_t pte2GroundColourAt(double x, double z)
{
    const Pte2TileRecord& t = pte2TileMap[pte2TileIndex(pte2LocalFromWorld(x)) & 255][pte2TileIndex(pte2LocalFromWorld(z)) & 255];
    // The whole-texture variant of site tiles (and any beyond the atlas)
    // reads the first cell.
    const uint32_t ground = pte2Engine.groundTextures[t.type].cellColour[t.variant < 16 ? t.variant : 0];
    const uint32_t sky = pte2SkyDome.skyColour;
    uint32_t out = 0xFF000000u;
    for (int shift = 16; shift >= 0; shift -= 8) {
        // Each channel is the mean of ground and sky: 200 and 100 give 150. Alpha is fixed at 255.
        const int32_t v = (int32_t(ground >> shift & 255) + int32_t(sky >> shift & 255)) / 2;
        out |= uint32_t(v < 0 ? 0 : (v > 255 ? 255 : v)) << shift;
    }
    return out;
}

int32_t pte2TransitionAt(double x, double z)
{
    const float localX = pte2LocalFromWorld(x), localZ = pte2LocalFromWorld(z);
    const int32_t tileX = pte2TileIndex(localX), tileZ = pte2TileIndex(localZ);
    uint8_t types[PTE2_MAX_LAYERS], shapes[PTE2_MAX_LAYERS], rotations[PTE2_MAX_LAYERS];
    // A tile without layers has no transition and gives 0; otherwise only the first layer's mask
    // counts.
    if (pte2TileLayers(tileX, tileZ, types, shapes, rotations) == 0) return 0;
    // The mask texel under the point as the blend map lays the 32 x 32 masks
    // over a tile: columns along +x, rows against +z.
    const int32_t column = int32_t(std::floor((localX - float(tileX) * PTE2_TILE) * 32.0f / PTE2_TILE));
    const int32_t row = 31 - int32_t(std::floor((localZ - float(tileZ) * PTE2_TILE) * 32.0f / PTE2_TILE));
    // The mask is turned round, so a sample of 56 gives 200.
    return 256 - pte2SampleMask(shapes[0], rotations[0], column, row);
}

// Each output may be null. The class is 7 when there is no planet type or the texture lies outside
// its own set.
float pte2GroundInfoAt(double x, double z, uint32_t* colour, int32_t* groundClass, int32_t* transition)
{
    const float localX = pte2LocalFromWorld(x), localZ = pte2LocalFromWorld(z);
    const uint8_t type = pte2TileMap[pte2TileIndex(localX) & 255][pte2TileIndex(localZ) & 255].type;
    if (colour) *colour = pte2GroundColourAt(x, z);
    if (groundClass) {
        // The planet type classes only its own sixteen ground textures.
        const Pte2PlanetType* t = pte2CurrentPlanetType;
        *groundClass = t && type < PTE2_TYPE_TEXTURES ? t->textureClass[type] : 7;
    }
    if (transition) *transition = pte2TransitionAt(x, z);
    return pte2HeightAt(localX, localZ);
}

// Computes the height straight from the source grids at the nearest entry, without interpolation
// or the tile map.
float pte2GridHeightAt(double x, double z)
{
    const Pte2Engine& e = pte2Engine;
    const double w = width();
    const int32_t cellX = int32_t(x / w * double(cells())), cellZ = int32_t(z / w * double(cells()));
    const int32_t tileX = int32_t(std::floor(pte2LocalFromWorld(x) / PTE2_TILE));
    const int32_t tileZ = int32_t(std::floor(pte2LocalFromWorld(z) / PTE2_TILE));
    const int32_t ringX = wrapOnce(int32_t(std::fmod(double(cellX), 4.0) * 256.0 + tileX), 1024);
    const int32_t ringZ = wrapOnce(int32_t(std::fmod(double(cellZ), 4.0) * 256.0 + tileZ), 1024);
    // The bands mirror about the middle of the map: a quarter of the way along z gives 127, three
    // quarters gives 382 and so 510 - 382 = 128.
    int32_t band = int32_t(z / w * 510.0);
    if (band >= 255) band = 510 - band;
    if (band < 0) band = -band;
    band = band < 0 ? 0 : (band > 255 ? 255 : band);
    float h = float(pte2FineHeightByte(ringX, ringZ) - e.heightOffset) - pte2BandWater[band];
    if (pte2CurrentPlanet && pte2CurrentPlanet->hasGlobalHeightMap)
        h += float(pte2GlobalHeightByte(int32_t(x * 512.0 / w), int32_t(z * 256.0 / w))) - 112.0f;
    // With a fine byte of 100, offset 20, band water 10 and a global byte of 120, the sum is 100 -
    // 20 - 10 + 8 = 78, which a band scale of 1 turns into 3900.
    return h * pte2BandScale[band] * 50.0f;
}
