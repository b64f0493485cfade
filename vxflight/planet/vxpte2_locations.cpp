// Locations on the current terrain planet and the local time there: the
// zone, region and scene placement under a game position, their cached
// names and the HUD's local-time text.
#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "terrain/pte.h"
#include "terrain/pte2.h"
#include "vxflight/hud/info.h"
#include "vxflight/planet/planets.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/planet/vxpte2_internal.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/region.h"

// Turns a game position into terrain coordinates and a map cell, and from those finds the zone,
// region or scene placement there, the name to show for it, and the local clock. A search uses the
// same contains test that later decides whether its cached record still holds the position. The
// three names share one cached search but keep separate record pointers and back-off counters.
// Those pointers lead into the planet's own lists, so pte_forget_location_caches has to run before
// the lists go away.
int32_t pte_region_backoff = 1000, pte_zone_backoff = 1000, pte_site_backoff = 1000;

namespace {

// Side of a map cell in terrain units, 256 x 800. half_of uses the same product, so a planet of
// size 4 is four cells wide.
constexpr double CELL = 204800.0;

const Pte2Region* region_cache = nullptr;
const Pte2Mzone* zone_cache = nullptr;
const Pte2ScenePlacement* site_cache = nullptr;

// The result is still null when no planet is loaded, so callers test it before use.
const Pte2Planet* planet_or_current(const Pte2Planet* planet)
{
    return planet ? planet : pte2CurrentPlanet;
}

double half_of(const Pte2Planet* planet)
{
    // Worked in double so that the product cannot overflow an integer; size 4 gives 409,600.
    return double(planet->size) * 256.0 * 800.0 * 0.5;
}

// The terrain point and the map cell of a game position.
struct Cell {
    double tx = 0.0, tz = 0.0;
    int32_t x = 0, z = 0;
};

// With size 4, the game point (100,000, -50,000) becomes tx 359,600 and tz 309,600, which is cell
// (1, 1). The casts drop the fraction, which for points on the map is the same as rounding down.
Cell cell_of(double x, double y, const Pte2Planet* planet)
{
    Cell c;
    const double half = half_of(planet);
    c.tx = half + y;
    c.tz = half - x;
    c.x = int32_t(c.tx / CELL);
    c.z = int32_t(c.tz / CELL);
    return c;
}

void upper(char* text)
{
    // The cast to uint8_t matters: toupper is undefined for the negative values a plain char can
    // hold.
    for (; *text; ++text) *text = char(std::toupper(uint8_t(*text)));
}

// The cached search shared by the three names: the cached record while it
// holds the position, else a search at most once per 1,000 ms of frame time.
template <class Record, class Contains, class Search>
const Record* cached(const Record*& cache, int32_t& backoff, Contains contains, Search search)
{
    // A hit leaves the back-off alone. A successful search leaves it at 0, so a position that
    // moves out of the cached record is searched for in the same call.
    if (cache && contains(cache)) return cache;
    if (backoff > 0) {
        // The call that brings the counter to 0 still returns null, and the next one searches: at
        // 40 ms a frame, 1,000 lasts 25 calls. The starting value delays the first search in the
        // same way.
        backoff -= frame_ms;
        if (backoff < 0) backoff = 0;
        return nullptr;
    }
    const Record* found = search();
    if (!found) {
        backoff = 1000;
        return nullptr;
    }
    cache = found;
    return found;
}

} // namespace

void pte_forget_location_caches()
{
    region_cache = nullptr;
    zone_cache = nullptr;
    site_cache = nullptr;
}

// ---- local time --------------------------------------------------------------------------

bool pte_local_time(const region* r, double x, double y, int* minutes)
{
    if (!r || !r->entrance || !pte2CurrentPlanet) return false;
    const double half = half_of(pte2CurrentPlanet);
    // Points exactly on the edge count as on the map.
    if (y < -half || y > half || x < -half || x > half) return false;
    // The site's own day length comes first, then the engine's for the planet, then 1,440 minutes.
    // The result is above 0, so it can serve as the divisor below.
    int32_t day = int32_t(planet_site_day_length(r->entrance));
    if (day <= 0) day = pte2PlanetDayMinutes();
    if (day <= 0) day = 1440;
    // Local time moves with y by one day across the whole map, from -720 to 720 minutes. With a
    // half extent of 409,600, y = 204,800 is 360 minutes ahead.
    const int32_t shift = half > 0.0 ? int32_t(y * 1440.0 / (half + half)) : 0;
    // The time of day is scaled from the planet's day to 1,440 minutes: 600 of 1,200 becomes 720,
    // and with a shift of 360 the result is 1,080, or 18:00. The added 1,440 lifts a negative
    // shift above 0 before the remainder is taken.
    const int32_t m = (shift + mul_div(pte2GetTimeOfDay(), 1440, day) + 1440) % 1440;
    if (minutes) *minutes = m < 0 ? m + 1440 : m;
    return true;
}

void pte_local_time_text(const region* r, char* out, size_t size, double x, double y)
{
    if (!out || size == 0) return;
    // Tested before pte_local_time, whose plain false could not tell a region without a planet
    // site from an unknown time.
    if (!r || !r->entrance) {
        std::snprintf(out, size, "%s", msg_lookup("INFO_NO_PLANET"));
        return;
    }
    int m = 0;
    if (pte_local_time(r, x, y, &m)) {
        std::snprintf(out, size, "%02d:%02d %s", m / 60, m % 60, msg_lookup("INFO_LOCAL"));
        if (blink_750)
            if (char* colon = std::strchr(out, ':')) *colon = ' ';
    } else {
        std::snprintf(out, size, "--- : --- %s", msg_lookup("INFO_LOCAL"));
    }
}

// ---- zones, regions and scene placements ---------------------------------------------------

Pte2Mzone* pte_find_mzone(const char* planet, const char* zone, double* half_extent)
{
    const char* p_name = planet ? planet : "";
    const char* z_name = zone ? zone : "";
    const Pte2Planet* found = nullptr;
    for (int i = 0; pte2Planets && i < pte2PlanetCount && !found; ++i)
        if (strcasecmp(pte2Planets[i].name, p_name) == 0) found = &pte2Planets[i];
    if (!found) {
        if (DebugLog) std::fprintf(DebugLog, "Cannot locate MZONE: %s or planet %s\n", z_name, p_name);
        return nullptr;
    }
    // Written before the zone is looked for, so a caller gets the extent even when the planet is
    // known and the zone is not. An unknown planet leaves it untouched.
    if (half_extent) *half_extent = double(found->size) * 102400.0;
    for (Pte2Mzone* z = found->zones; z; z = z->next)
        if (strcasecmp(z->name, z_name) == 0) return z;
    if (DebugLog) std::fprintf(DebugLog, "Cannot locate MZONE: %s on planet %s\n", z_name, p_name);
    return nullptr;
}

bool pte_zone_contains(const Pte2Mzone* zone, double x, double y, const Pte2Planet* planet)
{
    planet = planet_or_current(planet);
    if (!zone || !planet) return false;
    const Cell c = cell_of(x, y, planet);
    return zone->xCell == c.x && zone->zCell == c.z;
}

Pte2Mzone* pte_zone_at(double x, double y, const Pte2Planet* planet)
{
    planet = planet_or_current(planet);
    if (!planet) return nullptr;
    // The first match in list order wins.
    for (Pte2Mzone* z = planet->zones; z; z = z->next)
        if (pte_zone_contains(z, x, y, planet)) return z;
    return nullptr;
}

bool pte_region_contains(const Pte2Region* region, double x, double y, const Pte2Planet* planet)
{
    planet = planet_or_current(planet);
    if (!region || !planet) return false;
    const Cell c = cell_of(x, y, planet);
    // Both ends belong to the region: x0 = 2 and x1 = 3 cover two cells, terrain x from 409,600 up
    // to but not including 819,200.
    return region->x0 <= c.x && c.x <= region->x1 && region->z0 <= c.z && c.z <= region->z1;
}

Pte2Region* pte_region_at(double x, double y, const Pte2Planet* planet)
{
    planet = planet_or_current(planet);
    if (!planet) return nullptr;
    for (Pte2Region* r = planet->regions; r; r = r->next)
        if (pte_region_contains(r, x, y, planet)) return r;
    return nullptr;
}

bool pte_scene_contains(const Pte2ScenePlacement* placement, double x, double y, const Pte2Planet* planet)
{
    planet = planet_or_current(planet);
    if (!placement || !placement->scene || !planet) return false;
    const Cell c = cell_of(x, y, planet);
    // The scene's bounds are relative to its placement, so the point is first made relative too.
    // The placement's zone plays no part in this test.
    const double dx = c.tx - placement->x, dz = c.tz - placement->z;
    const Pte2Scene* s = placement->scene;
    return s->xMin <= dx && dx <= s->xMax && s->zMin <= dz && dz <= s->zMax;
}

Pte2ScenePlacement* pte_scene_at(double x, double y, const Pte2Planet* planet)
{
    planet = planet_or_current(planet);
    if (!planet) return nullptr;
    for (Pte2Mzone* z = planet->zones; z; z = z->next) {
        // A zone that holds the point but has no fitting placement does not end the search; later
        // zones of the same cell are tried as well.
        if (!pte_zone_contains(z, x, y, planet)) continue;
        for (Pte2ScenePlacement* p = z->placements; p; p = p->next)
            if (p->scene && pte_scene_contains(p, x, y, planet)) return p;
    }
    return nullptr;
}

// ---- cached names --------------------------------------------------------------------------

const char* pte_region_label_at(const vec3d* position, char separator, const Pte2Planet* planet)
{
    // The returned text lives in this one buffer, so the next successful call overwrites it; copy
    // it to keep it.
    static char text[96];
    planet = planet_or_current(planet);
    if (!position || !planet) return "NONE";
    const double x = position->x, y = position->y;
    const Pte2Region* r = cached(
        region_cache, pte_region_backoff, [&](const Pte2Region* c) { return pte_region_contains(c, x, y, planet); },
        [&]() { return pte_region_at(x, y, planet); });
    if (!r) return "NONE";
    std::snprintf(text, sizeof text, "%s%c%s", race_code(race_by_name(r->race)), separator,
                  caste_code(caste_by_name(r->caste)));
    return text;
}

const char* pte_zone_name_at(const vec3d* position, const Pte2Planet* planet)
{
    static char text[48];
    planet = planet_or_current(planet);
    if (!position || !planet) return "NONE";
    const double x = position->x, y = position->y;
    const Pte2Mzone* z = cached(
        zone_cache, pte_zone_backoff, [&](const Pte2Mzone* c) { return pte_zone_contains(c, x, y, planet); },
        [&]() { return pte_zone_at(x, y, planet); });
    if (!z) return "NONE";
    std::snprintf(text, sizeof text, "%s", z->name);
    upper(text);
    return text;
}

const char* pte_site_name_at(const vec3d* position, const Pte2Planet* planet)
{
    static char text[128];
    planet = planet_or_current(planet);
    if (!position || !planet) return "NONE";
    const double x = position->x, y = position->y;
    const Pte2ScenePlacement* p = cached(
        site_cache, pte_site_backoff, [&](const Pte2ScenePlacement* c) { return pte_scene_contains(c, x, y, planet); },
        [&]() { return pte_scene_at(x, y, planet); });
    if (!p || !p->scene) return "NONE";
    int n = std::snprintf(text, sizeof text, "%s", p->scene->name);
    // snprintf returns the length it wanted to write, so n can exceed the buffer once the text is
    // cut. Each append checks n first, or the remaining size would wrap round to a huge value. A
    // caste is added only after a race, as "[race/caste]".
    if (p->race[0] && n >= 0 && size_t(n) < sizeof text) {
        n += std::snprintf(text + n, sizeof text - size_t(n), "[%s", race_code(race_by_name(p->race)));
        if (p->caste[0] && n >= 0 && size_t(n) < sizeof text)
            n += std::snprintf(text + n, sizeof text - size_t(n), "/%s", caste_code(caste_by_name(p->caste)));
        if (n >= 0 && size_t(n) < sizeof text) std::snprintf(text + n, sizeof text - size_t(n), "]");
    }
    upper(text);
    // Upper-casing comes first so that the prefix is found in any case: "scene_dock" is shown as
    // "DOCK".
    if (std::strstr(text, "SCENE_")) return text + 6;
    if (std::strstr(text, "SITE_")) return text + 5;
    return text;
}
