#pragma once
// The terrain engine services the game calls by name: planet loading, the
// camera, the zone table and the zone look-ups.

#include <cstddef>

#include "terrain/pte2.h"

struct region;
struct object_header;
struct vec3d;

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
// The zone of a planet with that id; null when none.
Pte2Mzone* pte2ZoneById(const Pte2Planet* planet, int32_t id);
int pte2ZoneSceneCount(const Pte2Mzone* zone);
Pte2ScenePlacement* pte2ZoneSceneAt(const Pte2Mzone* zone, int ordinal);
