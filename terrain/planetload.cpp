// Loading a planet: the current planet and type, its height grids, layers,
// textures, climate and sky, and the camera at the middle of its map; and
// the calls that destroy a planet or change its type.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/resource.h"
#include "host/win/crand.h"
#include "terrain/layers.h"
#include "terrain/pte.h"
#include "terrain/pte2.h"

namespace {

// Makes one entry of the planet table current and fills the shared engine state from it.
// pte2LoadPlanet does the main work in a strict order: it frees the old resources, selects planet
// and type, reads heights and textures, then updates the terrain and places the camera. The calls
// that destroy a planet or set its type edit the table entry and, if it is the current one, load
// it again at the camera's position. pte2GotoLocation loads a planet and then narrows the position
// down from zone to scene to object. Planet names are matched without regard to case.
bool same_upper(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) return false;
    return *a == *b;
}

// The sky planes and gas giants: 255 layers, the first the most opaque.
int gas_base_alpha(int i)
{
    // Falls by one step every three layers, from 189 for layer 0 to 126 for layer 254.
    return (190 * (255 - i / 3)) / 256;
}

void add_layers(const char* texture, bool skyPlanes)
{
    // The count is reset first, so layers of an earlier planet are not kept.
    pte2GasLayers.layerMax = 0;
    pte2GasLayers.flickerPeriod = skyPlanes ? 100 : 300;
    for (int i = 0; i <= 254; ++i) {
        // The random term gives each layer a value from 5 to 14.
        const int alpha = gas_base_alpha(i);
        const float base = skyPlanes ? float(alpha) : float(256 - i);
        pte2AddGasLayer(i, texture, base * 0.00001f, base * 0.00002f, 0x00BEBEBEu, alpha, 1, crt_rand() % 10 + 5);
    }
}

void copy_ground_entries(const Pte2PlanetType* type)
{
    // The count is limited to the range 0 to PTE2_TYPE_TEXTURES. Entries past it keep their old
    // names, so readers must stop at groundTextureCount.
    const int n = type->textureCount < 0 ? 0 : std::min(type->textureCount, PTE2_TYPE_TEXTURES);
    pte2Engine.groundTextureCount = n;
    for (int i = 0; i < n; ++i) {
        pte2CopyName(pte2Engine.groundTextures[i].name, type->textureName[i]);
        pte2Engine.groundTextures[i].value = type->textureValue[i];
    }
}

// Rebuilds the current planet where the camera stands.
void reload_at_camera()
{
    // The camera's position is passed by value and so survives the load, which itself moves the
    // camera to the middle of the map.
    const std::string name = pte2CurrentPlanet->name;
    pte2ReloadPlanet(name.c_str(), pte2Camera.worldX, pte2Camera.height, pte2Camera.worldZ, pte2DrawingSwitch);
}

bool current_gaseous()
{
    return pte2CurrentPlanetType && pte2CurrentPlanetType->gaseous;
}

}  // namespace

// The size must match exactly; on any mismatch or null pointer the grid is left untouched.
bool pte2CopyHeightGrid(const uint8_t* data, size_t size, uint8_t* grid, size_t gridSize)
{
    if (!data || !grid || size != gridSize) return false;
    std::memcpy(grid, data, gridSize);
    return true;
}

// A file that cannot be read and one of the wrong size both end in pte2Fatal.
void pte2ReadHeightGrid(const char* file, uint8_t* grid, size_t gridSize)
{
    std::string bytes;
    if (!pte2ReadFile(file, &bytes)) pte2Fatal(std::string("Cannot find file ") + file);
    if (!pte2CopyHeightGrid(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), grid, gridSize))
        pte2Fatal(std::string("Cannot find file ") + file + " (" + std::to_string(bytes.size()) + " bytes, " +
                  std::to_string(gridSize) + " expected)");
}

void pte2ReleasePlanetResources()
{
    // The flag is set near the end of pte2LoadPlanet, so calling this twice, or before the first
    // load, frees nothing.
    if (pte2Engine.planetResources) {
        pte2ReleaseSkyDome();
        pte2FreePlanetTextures();
    }
    pte2Engine.planetResources = 0;
}

bool pte2LoadPlanet(const char* name, int drawSwitch)
{
    Pte2Engine& e = pte2Engine;
    // 1-2.
    pte2DrawingSwitch = uint8_t(drawSwitch);
    // The old planet's resources go first, while the current planet and type still describe it.
    pte2ReleasePlanetResources();
    if (!pte2Planets) return false;
    int32_t start = 0;
    // 3-4.
    pte2CurrentPlanet = pte2Planets;
    pte2CurrentPlanetIndex = 0;
    // The map texture is shared by all planets and is loaded only once.
    if (e.mapTexture < 0) e.mapTexture = pte2LoadTexture("tmap.tga", 0, 0x121);
    bool matched = false;
    for (int i = 0; name && i < pte2PlanetCount && !matched; ++i) {
        // The first entry with the name wins. The table's first planet was selected beforehand, so
        // a null or unknown name still loads that one and returns false.
        if (same_upper(pte2Planets[i].name, name)) {
            pte2CurrentPlanet = &pte2Planets[i];
            pte2CurrentPlanetIndex = i;
            matched = true;
        }
    }
    Pte2Planet* planet = pte2CurrentPlanet;
    // 5.
    pte2CurrentPlanetType = planet->type;
    Pte2PlanetType* type = pte2CurrentPlanetType;
    pte2CopyName(e.planetName, planet->name);
    e.size = planet->size;
    // Computed in 64 bits and capped: size 10485 gives 2147328000, while 10486 would pass
    // INT32_MAX and is held there.
    e.worldWidth = int32_t(int64_t(planet->size) * 204800 > INT32_MAX ? INT32_MAX : int64_t(planet->size) * 204800);
    for (int k = 0; k < 3; ++k) e.fogColour[k] = planet->tint[k];
    // 6-7.
    if (type) copy_ground_entries(type);
    else e.groundTextureCount = 0;
    // The first climate supplies the starting tint. Without climates the tint is 255 in each
    // channel, and a gaseous type sets it to 0 further down.
    if (type && type->climateCount > 0) {
        e.hasClimates = 1;
        for (int k = 0; k < 3; ++k) e.climateTint[k] = type->climates[0].tint[k];
    } else {
        e.hasClimates = 0;
        for (int k = 0; k < 3; ++k) e.climateTint[k] = 255;
    }
    e.skyVertexColour = 0;
    // 8-10.
    if (type && type->gaseous) {
        add_layers(planet->gasMap, false);
        for (int k = 0; k < 3; ++k) e.climateTint[k] = 0;
        start = (pte2GasLayers.layerMax / 2) * 80;
        e.planetDay = planet->planetDay;
        // A gaseous planet reads no height file, so the previous planet's heights have to be
        // wiped.
        std::memset(e.fineHeights, 0, sizeof e.fineHeights);
    } else {
        if (planet->skyPlanes) {
            add_layers("skyplane", true);
            start = (pte2GasLayers.layerMax / 2) * 8;
        }
        e.heightOffset = planet->waterLevel;
        if (type && type->hasCloudMap) {
            pte2CloudLayer.param1 = type->cloudParam1;
            pte2CloudLayer.param2 = type->cloudParam2;
            pte2CloudLayer.param3 = type->cloudParam3;
            pte2LoadCloudMap(type->cloudMap);
            pte2CloudLayer.hasCloudMap = 1;
        } else {
            pte2CloudLayer.hasCloudMap = 0;
        }
        pte2WaterLayer.hasWaterMap = type ? type->hasWaterMap : 0;
        e.planetDay = planet->planetDay;
        // This height file is required, and failing to read it is fatal; the global one is read
        // only when the planet says it has one.
        pte2ReadHeightGrid((std::string(planet->heightMap) + ".pte").c_str(), &e.fineHeights[0][0],
                           PTE2_FINE_GRID_BYTES);
        if (planet->hasGlobalHeightMap)
            pte2ReadHeightGrid((std::string(planet->globalHeightMap) + ".ghm").c_str(), &e.globalHeights[0][0],
                               PTE2_GLOBAL_GRID_BYTES);
        pte2LoadGroundTextures();
        pte2BuildClimateBands();
        // Runs after both grids are in memory, once per load.
        pte2InvertHeightGrids();
        pte2InitGroundSpot();
    }
    // 11.
    pte2ReleaseSkyDome();
    pte2LoadSkyDome(12, 187500.0f);
    e.forceRebuild = 1;
    // 12.
    if (!pte2ReloadPending) pte2SetCamera(0.0, 0.0, double(start));
    // The pending flag works for a single load: it suppresses the starting camera position above
    // and is then cleared.
    pte2ReloadPending = 0;
    // 13.
    pte2SetClockMinutes(0);
    pte2UpdateClimate();
    pte2UpdateTerrain(0);
    // The update above has used up the rebuild request, and the camera is about to move to the
    // middle of the map, so the request is raised again.
    e.forceRebuild = 1;
    e.patchX = e.patchZ = 0;
    e.planetResources = 1;
    // 14.
    pte2SetCamera(double(e.worldWidth / 2), 10.0, double(e.worldWidth / 2));
    // 15.
    pte2WeatherState.weatherLevel = 0;
    pte2SetWeather(128);
    // 16.
    pte2LoadDecalTextures();
    return matched;
}

bool pte2ReloadPlanet(const char* name, double x, double height, double z, int drawSwitch)
{
    const bool matched = pte2LoadPlanet(name, drawSwitch);
    // The load ends with the camera at the middle of the map, so the wanted position can only be
    // set afterwards.
    pte2SetCamera(x, height, z);
    return matched;
}

void pte2DestroyPlanet(const char* name)
{
    // Before any planet was loaded there is no current type: the planet is
    // marked all the same, so that it is destroyed when it is first visited.
    if (current_gaseous()) return;
    Pte2Planet* planet = pte2PlanetByName(name ? name : "");
    Pte2PlanetType* destroyed = pte2PlanetTypeByName("destroyed");
    if (!planet || !destroyed) return;
    // The table entry itself is changed, so the planet stays destroyed on later loads. Nothing is
    // touched unless both the planet and the type named "destroyed" were found.
    planet->type = destroyed;
    planet->destroyed = 1;
    pte2CopyName(planet->planetBitmap, "ptype18");
    if (planet == pte2CurrentPlanet) reload_at_camera();
}

void pte2SetPlanetType(const char* planetName, const char* typeName)
{
    if (current_gaseous()) return;
    Pte2Planet* planet = pte2PlanetByName(planetName ? planetName : "");
    Pte2PlanetType* type = pte2PlanetTypeByName(typeName ? typeName : "");
    if (!planet || !type) return;
    planet->type = type;
    // Other planets only have their entry changed and show the new type when they are next loaded.
    if (planet == pte2CurrentPlanet) reload_at_camera();
}

void pte2ChangePlanetType(const char* typeName)
{
    if (current_gaseous() || !pte2CurrentPlanet) return;
    Pte2PlanetType* type = pte2PlanetTypeByName(typeName ? typeName : "");
    if (!type) return;
    // Exchanges the ground textures without a reload, so heights and camera stay. The old textures
    // are freed before their entries are overwritten with the new names.
    pte2FreeGroundTextures();
    copy_ground_entries(type);
    pte2CurrentPlanet->type = type;
    pte2LoadGroundTextures();
    pte2Engine.forceRebuild = 1;
}

void pte2GotoLocation(int planetIndex, int zoneId, int sceneOrdinal, int objectOrdinal, int drawSwitch)
{
    // Doubles are 53-bit on this machine: no precision switch is needed.
    pte2DrawingSwitch = uint8_t(drawSwitch);
    double x = 0.0, h = 0.0, z = 0.0;
    Pte2Planet* planet = nullptr;
    if (planetIndex >= 0 && planetIndex < pte2PlanetCount) {
        planet = &pte2Planets[planetIndex];
        pte2LoadPlanet(planet->name, drawSwitch);
    }
    // A zone without a planet index is looked up on the current planet.
    if (!planet) planet = pte2CurrentPlanet;
    // Moves to x, z and settles the height. Setting changed forces the update even on the same
    // tile, and the height is read again once the terrain there has been rebuilt. Ground below
    // zero is replaced by 0.1.
    const auto ground_at = [&] {
        h = pte2GroundHeight(x, z);
        pte2Engine.changed = 1;
        pte2SetCamera(x, h, z);
        pte2UpdateTerrain(0);
        h = pte2GroundHeight(x, z);
        if (h < 0.0) h = 0.1;
    };
    // An ordinal or id of -1 ends the search at that level. If something is not found, the last
    // place that was found stands, or the origin if there was no zone.
    if (zoneId != -1) {
        if (Pte2Mzone* zone = pte2ZoneById(planet, zoneId)) {
            // The centre of the zone's map cell: cell 2 gives 2 x 204800 + 102400 = 512000.
            x = zone->xCell * 204800.0 + 102400.0;
            z = zone->zCell * 204800.0 + 102400.0;
            ground_at();
            if (sceneOrdinal != -1) {
                if (Pte2ScenePlacement* placement = pte2ZoneSceneAt(zone, sceneOrdinal)) {
                    x = placement->x;
                    z = placement->z;
                    ground_at();
                    if (objectOrdinal != -1) {
                        if (Pte2SceneObject* obj = pte2SceneObjectAt(placement->scene, objectOrdinal)) {
                            // Object offsets are relative to the scene's placement, and the height
                            // is added to the ground found there.
                            x += obj->x;
                            z += obj->z;
                            h += obj->y;
                        }
                    }
                }
            }
        }
    }
    pte2SetCamera(x, h, z);
    pte2SetWeather(128);
    pte2UpdateTerrain(0);
    // Set once more so that exactly this position stands after the terrain update.
    pte2SetCamera(x, h, z);
}

int pte2PlanetSize()
{
    return pte2CurrentPlanet ? pte2Engine.size : 0;
}

int pte2PlanetDayMinutes()
{
    return pte2CurrentPlanet ? pte2Engine.planetDay : 1440;
}
