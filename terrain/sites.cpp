// The site table: the scene objects near a point, and the scenes' ground
// stamped into the tile map; the zone, placement and region look-ups and
// the editing and go-to calls over them.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "terrain/pte.h"
#include "terrain/pte2.h"

// Walks one planet's zones, their placements and the objects of each placed scene, and keeps the
// objects whose world position falls in a square round a point. Mode 0 of that walk refills the
// shared table below, while mode 1 writes ground types and levels into pte2TileMap instead. The
// look-ups and edits work on the same linked lists. Adding appends at the tail with the next
// number and deleting renumbers from 0, so ids and ordinals follow list order and are not lasting
// handles.
Pte2SiteTable pte2SiteTable;

namespace {

// One zone cell in world units: 256 tiles of 800 units each.
constexpr double CELL = 204800.0;

Pte2Planet* planetByIndex(int index)
{
    return index >= 0 && index < pte2PlanetCount && pte2Planets ? &pte2Planets[index] : nullptr;
}

// One end of the query interval lies in the cell's interval (low end
// excluded, high end included).
bool overlaps(double low, double high, double cellLow)
{
    // A coarse cut for whole zones; inSquare settles each object later. With x and r both 102400
    // the interval is 0 to 204800, which takes cell 0 by its high end and cell -1 by its low end
    // at 0.
    const double cellHigh = cellLow + CELL;
    return (low > cellLow && low <= cellHigh) || (high > cellLow && high <= cellHigh);
}

bool inSquare(double v, double centre, double r)
{
    return v > centre - r && v <= centre + r;
}

int32_t wrap255(int32_t v)
{
    return v & 255;
}

void addSite(const Pte2Planet* planet, const Pte2Mzone* zone, const Pte2ScenePlacement* placement,
             Pte2SceneObject* object, double ox, double oz)
{
    Pte2SiteTable& t = pte2SiteTable;
    if (t.count >= PTE2_SITES) return;
    const Pte2Scene* scene = placement->scene;
    Pte2Site& s = t.sites[t.count];
    s.model = object->model;
    s.x = ox;
    s.z = oz;
    s.angle1 = object->angle1 + scene->angle1;
    s.angle2 = object->angle2 + scene->angle2;
    s.angle3 = object->angle3 + scene->angle3;
    // Zone, placement and object get 7 bits each, so the id stays unique while each of them is
    // below 128. Planet 1, zone 2, placement 3, object 4 gives 2097152 + 32768 + 384 + 4 =
    // 2130308.
    s.id = planet->index * 2097152 + zone->id * 16384 + placement->ordinal * 128 + object->ordinal;
    s.flag = 0;
    s.region = zone->region;
    // The object belongs to the scene, so when two placements share a scene, the one added last
    // leaves its index here.
    object->siteIndex = t.count;
    const double g = double(float(pte2GroundHeight(ox, oz)));
    // Ground at -30 with object y 5 gives height 5, or -25 when the scene's flags value is 1.
    s.height = (scene->flags == 1 ? g : std::max(g, 0.0)) + double(object->y);
    ++t.count;
}

void stampSite(const Pte2Scene* scene, const Pte2SceneObject* object, int32_t tx, int32_t tz)
{
    const bool ownTile = tx >= 0 && tx < 256 && tz >= 0 && tz < 256;
    bool levelSet = false;
    float level = 0.0f;
    // An object that asks for levelling on ground at or below zero lifts its tile to zero and
    // fixes the level there, so its stamps are flattened to zero too.
    if (ownTile && scene->flags != 1 && object->level == 1 && pte2TileMap[tx][tz].height <= 0.0f) {
        pte2TileMap[tx][tz].height = 0.0f;
        levelSet = true;
        level = 0.0f;
    }
    if (ownTile && object->groundType != 0) {
        pte2TileMap[tx][tz].variant = PTE2_VARIANT_WHOLE;
        pte2TileMap[tx][tz].type = uint8_t(object->groundType);
    }
    for (int i = 0; i < scene->stampCount && i < PTE2_SCENE_STAMPS; ++i) {
        const Pte2TextureStamp& st = scene->stamps[i];
        const int32_t sx = tx + st.dx, sz = tz - st.dz;
        if (sx < 0 || sx >= 256 || sz < 0 || sz >= 256) continue;
        Pte2TileRecord& tile = pte2TileMap[sx][sz];
        tile.variant = PTE2_VARIANT_WHOLE;
        tile.type = st.groundType;
        if (st.level == 1) {
            tile.site = 1;
            // Without a level from the object, the first levelling stamp supplies its tile's
            // height and later stamps reuse it, giving one flat site. The height must be read
            // before pte2LevelTiles overwrites it.
            if (!levelSet) {
                level = tile.height;
                levelSet = true;
            }
            pte2LevelTiles(sx, sz, level);
        }
    }
}

} // namespace

int pte2SitesNear(int planetIndex, double x, double z, float radius, int mode)
{
    Pte2SiteTable& t = pte2SiteTable;
    // 1.
    const double r = mode == 1 ? 102400.0 : double(radius);
    // The table is emptied before the planet is checked, so a bad index returns -1 with no old
    // sites left. Mode 1 leaves the table alone, ignores radius and returns -1 even after
    // stamping.
    if (mode == 0) {
        t.found = 0;
        t.count = 0;
    }
    const Pte2Planet* planet = planetByIndex(planetIndex);
    if (!planet) return -1;
    // 2.
    for (const Pte2Mzone* zone = planet->zones; zone; zone = zone->next) {
        const double cellX = double(zone->xCell) * CELL, cellZ = double(zone->zCell) * CELL;
        if (!overlaps(x - r, x + r, cellX) || !overlaps(z - r, z + r, cellZ)) continue;
        // 3.
        for (const Pte2ScenePlacement* p = zone->placements; p; p = p->next) {
            if (!p->scene || !inSquare(p->x, x, r) || !inSquare(p->z, z, r)) continue;
            // 4.
            for (Pte2SceneObject* o = p->scene->objects; o; o = o->next) {
                const double ox = p->x + double(o->x), oz = p->z + double(o->z);
                if (!inSquare(ox, x, r) || !inSquare(oz, z, r) || p->ordinal == -1) continue;
                // Tile within the zone's cell: an object 1700 units in falls on tile 2. One
                // exactly on the high edge gives 204800 / 800 = 256, which stampSite treats as
                // outside.
                const int32_t tx = int32_t((ox - cellX) / 800.0), tz = int32_t((oz - cellZ) / 800.0);
                if (mode == 0) {
                    t.found = 1;
                    addSite(planet, zone, p, o, ox, oz);   // 5.
                } else if (mode == 1) {
                    stampSite(p->scene, o, tx, tz);        // 6.
                }
            }
        }
    }
    // 7.
    return mode == 0 && t.found ? t.count : -1;
}

void pte2LevelTiles(int32_t tileX, int32_t tileZ, float h)
{
    // A tile's height record is one of its corners; pte2BuildTile takes the others from x + 1 and
    // z + 1. The sixteen corners from -1 to +2 therefore flatten the tile and the eight round it.
    // Indices wrap, so tileX 255 writes columns 254, 255, 0 and 1.
    for (int32_t i = tileX - 1; i <= tileX + 2; ++i)
        for (int32_t k = tileZ - 1; k <= tileZ + 2; ++k) pte2TileMap[wrap255(i)][wrap255(k)].height = h;
    pte2TileMap[wrap255(tileX)][wrap255(tileZ)].site = 1;
}

float pte2LevelTilesToGround(int32_t tileX, int32_t tileZ)
{
    // The result is the tile's own height, or zero if one of the sixteen corners is at or below
    // zero: a tile at 12 with a neighbour at -3 gives 0.
    float h = pte2TileMap[wrap255(tileX)][wrap255(tileZ)].height;
    if (h < 0.0f) h = 0.0f;
    for (int32_t i = tileX - 1; i <= tileX + 2; ++i)
        for (int32_t k = tileZ - 1; k <= tileZ + 2; ++k)
            if (pte2TileMap[wrap255(i)][wrap255(k)].height <= 0.0f) h = 0.0f;
    pte2LevelTiles(tileX, tileZ, h);
    return h;
}

// ---- zone and placement look-ups -------------------------------------------------------

Pte2Mzone* pte2ZoneById(const Pte2Planet* planet, int32_t id)
{
    for (Pte2Mzone* z = planet ? planet->zones : nullptr; z; z = z->next)
        if (z->id == id) return z;
    return nullptr;
}

int pte2ZoneSceneCount(const Pte2Mzone* zone)
{
    return zone ? zone->placementCount : 0;
}

Pte2ScenePlacement* pte2ZoneSceneAt(const Pte2Mzone* zone, int ordinal)
{
    for (Pte2ScenePlacement* p = zone ? zone->placements : nullptr; p; p = p->next)
        if (p->ordinal == ordinal) return p;
    return nullptr;
}

Pte2Mzone* pte2ZoneAt(double x, double z)
{
    for (Pte2Mzone* zone = pte2CurrentPlanet ? pte2CurrentPlanet->zones : nullptr; zone; zone = zone->next) {
        const double cx = double(zone->xCell) * CELL, cz = double(zone->zCell) * CELL;
        if (cx < x && x <= cx + CELL && cz < z && z <= cz + CELL) return zone;
    }
    return nullptr;
}

Pte2ScenePlacement* pte2ScenePlacementAt(double x, double z)
{
    const Pte2Mzone* zone = pte2ZoneAt(x, z);
    for (Pte2ScenePlacement* p = zone ? zone->placements : nullptr; p; p = p->next) {
        if (p->ordinal == -1 || !p->scene) continue;
        const Pte2Scene* s = p->scene;
        // The scene's box is widened unevenly: a placement at x 1000 with xMin -50 and xMax 50
        // takes 940 < x <= 1150. Where boxes overlap, the first in list order wins.
        if (p->x + s->xMin - 10.0 < x && x <= p->x + s->xMax + 100.0 && p->z + s->zMin - 10.0 < z &&
            z <= p->z + s->zMax + 100.0)
            return p;
    }
    return nullptr;
}

Pte2Region* pte2RegionAt(double x, double z)
{
    Pte2Region* found = nullptr;
    for (Pte2Region* r = pte2CurrentPlanet ? pte2CurrentPlanet->regions : nullptr; r; r = r->next) {
        if (!(double(r->x0) * CELL < x && x <= double(r->x1) * CELL && double(r->z0) * CELL < z &&
              z <= double(r->z1) * CELL))
            continue;
        // Where regions nest, the inner one wins: it must start further in on both axes and end no
        // further out. With 0 to 10 and 2 to 8 on both axes, a point in cell 5 gets the second.
        // Sharing a low edge is not enough to replace an earlier match.
        if (!found || (r->x0 > found->x0 && r->z0 > found->z0 && r->x1 <= found->x1 && r->z1 <= found->z1))
            found = r;
    }
    return found;
}

Pte2Mzone* pte2ZoneAtCamera(Pte2Mzone* zones)
{
    const double x = pte2Camera.worldX, z = pte2Camera.worldZ;
    for (Pte2Mzone* zone = zones; zone; zone = zone->next) {
        const double cx = double(zone->xCell) * CELL, cz = double(zone->zCell) * CELL;
        // Unlike pte2ZoneAt, both edges are excluded, so a camera exactly on a cell border gets
        // null.
        if (cx < x && x < cx + CELL && cz < z && z < cz + CELL) return zone;
    }
    return nullptr;
}

bool pte2ZoneListHasCell(const Pte2Mzone* zones, int32_t xCell, int32_t zCell)
{
    for (const Pte2Mzone* zone = zones; zone; zone = zone->next)
        if (zone->xCell == xCell && zone->zCell == zCell) return true;
    return false;
}

// ---- editing -----------------------------------------------------------------------------

Pte2Mzone* pte2AddZone(const char* name, int32_t xCell, int32_t zCell)
{
    Pte2Planet* planet = pte2CurrentPlanet;
    if (!planet) return nullptr;
    auto* zone = new Pte2Mzone;
    pte2CopyName(zone->name, sizeof zone->name, name ? name : "");
    zone->xCell = xCell;
    zone->zCell = zCell;
    int32_t id = 0;
    Pte2Mzone** at = &planet->zones;
    for (; *at; at = &(*at)->next) id = (*at)->id + 1;
    zone->id = id;
    // The high corner is left out, so x0 2 and x1 4 take cells 2 and 3. With no break, the last
    // matching region in the list is kept.
    for (Pte2Region* r = planet->regions; r; r = r->next)
        if (r->x0 <= xCell && xCell < r->x1 && r->z0 <= zCell && zCell < r->z1) zone->region = r;
    *at = zone;
    planet->lastZone = zone;
    ++planet->zoneCount;
    return zone;
}

namespace {

void freePlacements(Pte2Mzone* zone)
{
    while (Pte2ScenePlacement* p = zone->placements) {
        zone->placements = p->next;
        delete p;
    }
    zone->lastPlacement = nullptr;
    zone->placementCount = 0;
}

} // namespace

Pte2Mzone* pte2DeleteZone(Pte2Mzone* zone)
{
    Pte2Planet* planet = pte2CurrentPlanet;
    if (!planet || !zone) return nullptr;
    Pte2Mzone* before = nullptr;
    Pte2Mzone** at = &planet->zones;
    while (*at && *at != zone) {
        before = *at;
        at = &(*at)->next;
    }
    // A zone missing from this planet's list is not freed, and the result is the list's last zone.
    if (!*at) return before;
    *at = zone->next;
    freePlacements(zone);
    delete zone;
    --planet->zoneCount;
    // Closes the gap in the ids: deleting 1 from 0, 1, 2 turns the old 2 into 1. Ids already
    // packed into the site table keep the old number until the next mode 0 query.
    int32_t id = 0;
    planet->lastZone = nullptr;
    for (Pte2Mzone* z = planet->zones; z; z = z->next) {
        z->id = id++;
        planet->lastZone = z;
    }
    return before ? before : planet->zones;
}

namespace {

Pte2ScenePlacement* appendPlacement(Pte2Mzone* zone, Pte2Scene* scene, double x, double z)
{
    if (!zone) return nullptr;
    auto* p = new Pte2ScenePlacement;
    p->scene = scene;
    // Arguments are relative to the zone's corner and stored as world positions: x 1000 in a zone
    // with xCell 2 becomes 410600. A null scene is stored as it is, and the searches by position
    // skip it.
    p->x = x + double(zone->xCell) * CELL;
    p->z = z + double(zone->zCell) * CELL;
    int32_t ordinal = 0;
    Pte2ScenePlacement** at = &zone->placements;
    for (; *at; at = &(*at)->next) ordinal = (*at)->ordinal + 1;
    p->ordinal = ordinal;
    *at = p;
    zone->lastPlacement = p;
    ++zone->placementCount;
    return p;
}

} // namespace

Pte2ScenePlacement* pte2AddZoneSceneById(Pte2Mzone* zone, int32_t sceneId, double x, double, double z)
{
    return appendPlacement(zone, pte2SceneById(sceneId), x, z);
}

Pte2ScenePlacement* pte2AddZoneSceneByName(Pte2Mzone* zone, const char* sceneName, double x, double, double z)
{
    if (!zone) return nullptr;
    return appendPlacement(zone, pte2AddScene(sceneName ? sceneName : ""), x, z);
}

void pte2DeleteZoneScene(Pte2Mzone* zone, int32_t ordinal)
{
    if (!zone) return;
    Pte2ScenePlacement** at = &zone->placements;
    while (*at && (*at)->ordinal != ordinal) at = &(*at)->next;
    if (*at) {
        Pte2ScenePlacement* gone = *at;
        *at = gone->next;
        delete gone;
        --zone->placementCount;
    }
    int32_t n = 0;
    zone->lastPlacement = nullptr;
    for (Pte2ScenePlacement* p = zone->placements; p; p = p->next) {
        p->ordinal = n++;
        zone->lastPlacement = p;
    }
}

Pte2Region* pte2AddRegion(const char* race, const char* caste, const char* label, int32_t x0, int32_t z0,
                          int32_t x1, int32_t z1)
{
    Pte2Planet* planet = pte2CurrentPlanet;
    if (!planet) return nullptr;
    auto* r = new Pte2Region;
    pte2CopyName(r->race, sizeof r->race, race ? race : "");
    pte2CopyName(r->caste, sizeof r->caste, caste ? caste : "");
    pte2CopyName(r->label, sizeof r->label, label ? label : "");
    const int32_t size = planet->size;
    // std::clamp needs size to be zero or more. On a planet of size 10, x1 12 becomes 10. Corners
    // in the wrong order are not swapped, and pte2RegionAt then matches no point.
    r->x0 = std::clamp(x0, 0, size);
    r->z0 = std::clamp(z0, 0, size);
    r->x1 = std::clamp(x1, 0, size);
    r->z1 = std::clamp(z1, 0, size);
    int32_t ordinal = 0;
    Pte2Region** at = &planet->regions;
    for (; *at; at = &(*at)->next) ordinal = (*at)->ordinal + 1;
    r->ordinal = ordinal;
    *at = r;
    planet->lastRegion = r;
    return r;
}

void pte2DeleteRegion(Pte2Region* region)
{
    Pte2Planet* planet = pte2CurrentPlanet;
    if (!planet || !region) return;
    // Zones must drop the region before it is freed, or their pointers would dangle.
    for (Pte2Mzone* z = planet->zones; z; z = z->next)
        if (z->region == region) z->region = nullptr;
    Pte2Region** at = &planet->regions;
    while (*at && *at != region) at = &(*at)->next;
    if (!*at) return;
    *at = region->next;
    delete region;
    int32_t n = 0;
    planet->lastRegion = nullptr;
    for (Pte2Region* r = planet->regions; r; r = r->next) {
        r->ordinal = n++;
        planet->lastRegion = r;
    }
}

// ---- go-to calls -------------------------------------------------------------------------

void pte2GotoZone(const Pte2Mzone* zone)
{
    if (!zone) return;
    pte2SetCamera(double(zone->xCell) * CELL + 102400.0, 0.0, double(zone->zCell) * CELL + 102400.0);
    pte2Engine.forceRebuild = 1;
}

void pte2GotoZoneScene(const Pte2Mzone* zone, int32_t ordinal)
{
    const Pte2ScenePlacement* p = pte2ZoneSceneAt(zone, ordinal);
    if (!p) return;
    // This first move, at height zero, lets the terrain update run for the new place; the ground
    // height is read after it and sets the final position.
    pte2SetCamera(p->x, 0.0, p->z);
    pte2Engine.changed = 1;
    pte2UpdateTerrain(1);
    pte2SetCamera(p->x, pte2GroundHeight(p->x, p->z), p->z);
    if (p->scene) pte2Log(std::string("(PTE2) ") + p->scene->name + " goto SceneList\n");
}

void pte2GotoSceneObject(const Pte2ScenePlacement* placement, int32_t ordinal)
{
    const Pte2SceneObject* o = placement ? pte2SceneObjectAt(placement->scene, ordinal) : nullptr;
    if (!o) return;
    const double x = placement->x + double(o->x), z = placement->z + double(o->z);
    pte2SetCamera(x, pte2GroundHeight(x, z), z);
    pte2Engine.changed = 1;
    pte2UpdateTerrain(1);
    const double h = pte2GroundHeight(x, z);
    // Over ground below zero the object's y counts from 0.1, just above the zero level: y 3 over
    // ground at -20 gives 3.1.
    pte2SetCamera(x, double(o->y) + (h >= 0.0 ? h : 0.1), z);
}
