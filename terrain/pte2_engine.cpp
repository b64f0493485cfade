// The terrain engine's start-up and release: the order in which the
// definition files are read and the passes set up, and what a shutdown
// gives back. No planet is current until the game loads one.
#include <string>

#include "terrain/pte.h"
#include "terrain/layers.h"
#include "terrain/pte2.h"

Pte2Engine pte2Engine;
int pte2GameArchives[2] = {};
int pte2Archives[2] = {};
uint8_t pte2DrawingSwitch = 1;
uint8_t pte2ReloadPending = 0;

namespace {

bool initialised = false;

// A definition file that the engine archive does not hold stops the game.
std::string read_or_fatal(const char* name)
{
    std::string text;
    if (!pte2ReadFile(name, &text)) pte2Fatal(std::string("Cannot find file ") + name);
    return text;
}

void parse_or_fatal(bool (*parse)(const std::string&, std::string*), const char* name)
{
    std::string error;
    if (!parse(read_or_fatal(name), &error)) pte2Fatal(error);
}

}  // namespace

void pte2ReadObjects()
{
    parse_or_fatal(pte2ParseObjects, "pteObjects.ini");
}

void pte2ReadScenes()
{
    parse_or_fatal(pte2ParseScenes, "pteScene.ini");
}

void pte2ReadDefinitions()
{
    parse_or_fatal(pte2ParsePlanetTypes, "ptetypes.ini");
    parse_or_fatal(pte2ParsePlanets, "ptedefs.ini");
}

void pte2Init()
{
    // 1. The archives, taken the first time only.
    if (pte2Archives[0] == 0 && pte2Archives[1] == 0) {
        pte2Archives[0] = pte2GameArchives[0];
        pte2Archives[1] = pte2GameArchives[1];
    }
    // 2-4. The definition files; the planets name scenes, so scenes come first.
    pte2ReadObjects();
    pte2ReadScenes();
    pte2ReadDefinitions();
    // 5-12. The passes.
    pte2LoadCraters();
    pte2CreateTileCache();
    pte2InitCoastalHeights();
    pte2CreatePatchBuffers();
    pte2CreateNearQuads();
    pte2InitGrass(1000, 1000);
    pte2InitTrees(1000, 1000);
    pte2InitObjects(1000, 1000);
    pte2CheckShaderCaps(0, 0);
    pte2InitWater();
    pte2InitClouds();
    // 13-14.
    pte2Engine.nearDetail = 1;
    pte2Engine.groundSpot = 1;
    pte2LoadGasMap();
    initialised = true;
}

void pte2Shutdown()
{
    // Runs twice in a row when the window goes while a planet is current:
    // the second run finds every table released and changes nothing.
    if (pte2Engine.planetResources) pte2ReleasePlanetResources();
    pte2FreeTileCache();
    pte2ReleasePatchBuffers();
    pte2ReleaseNearQuads();
    pte2ReleaseMapMesh();
    if (pte2CurrentPlanet) pte2FreePlanetTextures();
    pte2FreeGrass();
    pte2FreeTrees();
    pte2FreeObjects();
    // The water's and clouds' device objects go with the engine, before the
    // renderer they were made on.
    pte2ReleaseWater();
    pte2ReleaseClouds();
    pte2FreePlanets();
    pte2FreePlanetTypes();
    pte2FreeWeather();
    pte2FreeObjectModels();
    pte2FreeTreeKinds();
    pte2FreeFlockKinds();
    pte2FreeScenes();
    pte2CurrentPlanet = nullptr;
    pte2CurrentPlanetType = nullptr;
    pte2CurrentPlanetIndex = -1;
    initialised = false;
}

void pte2Restart()
{
    if (!pte2CurrentPlanet) return;
    const std::string name = pte2CurrentPlanet->name;
    pte2Shutdown();
    pte2Init();
    pte2ReloadPending = 1;
    pte2DrawingSwitch = 1;
    pte2LoadPlanet(name.c_str());
}

bool pte2Initialised()
{
    return initialised;
}
