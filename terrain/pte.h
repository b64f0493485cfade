#pragma once
// The game's link to the planet terrain engine.

#include <cstddef>

#include "terrain/pte2.h"

// When the terrain engine is up, shuts it down and forgets the cached
// region, zone and site pointers.
void pte_shutdown();
// Sets the terrain link's defaults, starts the terrain engine once when the
// renderer exists and requests a refresh.
void pte_init();

// The terrain view-distance value ("TerrainVisibility": MAX 25, HIGH 24,
// MEDIUM 20, LOW 16, MIN 12).
extern int pte_view_distance;

// --- services the world's start placement and teardown call -------------------
// Until the terrain link is built no zone is found by name and the surface
// pick finds nothing.

struct region;
struct object_header;
struct vec3d;

// Requests a refresh, and when the terrain engine is up restarts it.
void pte_restart();
// Asks the terrain link to re-place its scene objects and re-send the
// camera on the next frame.
void pte_request_refresh();
// Set by pte_request_refresh; the terrain link clears it when it has
// refreshed.
extern int pte_refresh_requested;
// The per-frame link from the game to the terrain engine. For now: nothing.
void pte_update_view();
// The nearest object of the region that a vertical probe through the
// position hits within range (the ground height through `ground`); null
// when none. For now: none, ground 0.
object_header* planet_surface_pick(region* r, const vec3d* position, double* ground, double range);

// One entry of the zone table: a zone name and three texts (the start
// object, the start object's zone, the scene).
struct Pte2ZoneEntry {
    const char* name = nullptr;
    const char* object = nullptr;
    const char* object_zone = nullptr;
    const char* scene = nullptr;
};

// Makes the planet of that name (any case) current, with its height grids,
// textures, climate and sky, the camera at the middle of the map: true when
// the name matched. Another name loads the first planet of the table; with
// no planets defined nothing is loaded (false).
bool pte2LoadPlanet(const char* name, int drawSwitch = 1);
// Turns the named planet into a destroyed one (nothing while a gas giant is
// current); the current planet is rebuilt where the camera stands.
void pte2DestroyPlanet(const char* name);
// The current planet's size in map tiles of 204,800 units (0 without one)
// and the length of its day in game minutes (1,440 without one).
int pte2PlanetSize();
int pte2PlanetDayMinutes();
void pte2SetTimeOfDay(int32_t t);
void pte2SetCamera(double x, double height, double z);
double pte2GroundHeight(double x, double z);
// The zone table of the current planet.
int pte2ZoneTableCount();
const Pte2ZoneEntry* pte2ZoneTableAt(int i);
// The zone of a planet by name, with the planet's half extent; null when
// none.
Pte2Mzone* pte_find_mzone(const char* planet, const char* zone, double* half_extent);
// The zone of a planet with that id; null when none.
Pte2Mzone* pte2ZoneById(const Pte2Planet* planet, int32_t id);
int pte2ZoneSceneCount(const Pte2Mzone* zone);
Pte2ScenePlacement* pte2ZoneSceneAt(const Pte2Mzone* zone, int ordinal);

// The local time under a position of a planet surface region as text
// ("%02d:%02d" and the local-time word), cut to `size`. For now: "--- : ---"
// (no planet map is ever loaded).
void pte_local_time_text(region* r, char* out, size_t size, double x, double y);

// The zone of a planet whose map cell holds the region point (x, y): cell
// column (y + half) / 204,800 and row (half - x) / 204,800, half being the
// planet's size x 102,400; null without a planet or such a zone.
Pte2Mzone* pte_zone_at(double x, double y, const Pte2Planet* planet);
