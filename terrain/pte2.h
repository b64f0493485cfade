#pragma once
// The planet surface engine: one static engine object, the engine-wide
// tables its four definition files fill ("ptetypes.ini", "ptedefs.ini",
// "pteObjects.ini", "pteScene.ini"), and its start-up and release. The
// drawing passes, the planet load and the site table build on these
// records; the game reaches the engine through terrain/pte.h.

#include <cstddef>
#include <cstdint>
#include <string>

class ModelInstance;

// --- definition records: planet types ("ptetypes.ini") ----------------------------------

struct Pte2WeatherEntry {
    char name[32] = {};
    uint8_t level = 0, cloudCover = 0, cloudDark = 0, snow = 0, rain = 0, extra = 0;
    uint8_t colour[3] = {};
    int32_t distance1 = 0, distance2 = 0;
};

struct Pte2TreeKind {
    char name[32] = {};
    int32_t index = 0;
    char file[32] = {};
    int32_t atlasCell = 0;
    float width = 0.0f, height = 0.0f;
    Pte2TreeKind* next = nullptr;
};

struct Pte2FlockKind {
    char name[32] = {};
    int32_t index = 0;
    char file[32] = {};
    ModelInstance* model = nullptr;
    int32_t kind = 0;   // 0 ground, 1 air, 2 water
    float speedMin = 0.0f, speedMax = 0.0f, turnFactor = 0.0f;
    int32_t token7 = 0, groupSize = 0, token9 = 0, spacing = 0, airHeight = 0;
    Pte2FlockKind* next = nullptr;
};

constexpr int PTE2_SET_TEXTURES = 16, PTE2_SET_TREES = 16, PTE2_SET_FLOCKS = 32;

struct Pte2TreeSet {
    uint8_t textures[PTE2_SET_TEXTURES] = {};
    uint8_t textureCount = 0;
    Pte2TreeKind* trees[PTE2_SET_TREES] = {};
    uint8_t treeCount = 0;
    int32_t density = 0;
    Pte2TreeSet* next = nullptr;
};

struct Pte2FlockSet {
    Pte2FlockKind* flocks[PTE2_SET_FLOCKS] = {};
    uint8_t flockCount = 0;
    Pte2FlockSet* next = nullptr;
};

constexpr int PTE2_TEXHGT = 16;

struct Pte2Climate {
    char name[16] = {};
    uint8_t rangeLow = 0, rangeHigh = 0;
    uint8_t texhgt[PTE2_TEXHGT] = {};
    int32_t texhgtCount = 0;
    float scale = 0.0f;
    int32_t cloud = 0;
    uint8_t base = 0, water = 0;
    uint8_t tint[3] = {};
    uint8_t weatherLow = 0, weatherHigh = 0;
    Pte2TreeSet* treeSets = nullptr;
    Pte2FlockSet* flockSets = nullptr;
};

constexpr int PTE2_TYPE_TEXTURES = 16, PTE2_TYPE_CLIMATES = 16;

struct Pte2PlanetType {
    int32_t gaseous = 0;
    char name[16] = {};
    uint8_t hasFogTable = 0;
    char fogTable[16] = {};
    char cloudMap[16] = {};
    uint8_t hasCloudMap = 0;
    char waterMap[16] = {}, waterMap2[16] = {};
    uint8_t hasWaterMap = 0;
    float cloudParam2 = 0.0f, cloudParam3 = 0.0f;
    int32_t cloudParam1 = 0;
    char transitionMask[16] = {};
    int32_t textureCount = 0;
    char textureName[PTE2_TYPE_TEXTURES][16] = {};
    char textureName2[PTE2_TYPE_TEXTURES][16] = {};
    char textureName3[PTE2_TYPE_TEXTURES][16] = {};
    int32_t textureValue[PTE2_TYPE_TEXTURES] = {};
    int32_t textureClass[PTE2_TYPE_TEXTURES] = {};
    int32_t climateCount = 0;
    Pte2Climate climates[PTE2_TYPE_CLIMATES];
};

// --- object models and scenes ("pteObjects.ini", "pteScene.ini") -------------------------

struct Pte2ObjectModel {
    char name[32] = {};
    int32_t id = 1;
    uint8_t type = 0, class_ = 0;
    int32_t size = 0;
    float extents[4] = {-40.0f, -40.0f, 40.0f, 40.0f};   // xMin, zMin, xMax, zMax
    Pte2ObjectModel* next = nullptr;
};

struct Pte2TextureStamp {
    int8_t dx = 0, dz = 0;
    uint8_t groundType = 0, level = 0;
};

struct Pte2SceneObject {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float angle1 = 0.0f, angle2 = 0.0f, angle3 = 0.0f;
    int32_t groundType = 0, level = 0;
    int32_t ordinal = 0, siteIndex = 0;
    Pte2ObjectModel* model = nullptr;
    Pte2SceneObject* next = nullptr;
};

constexpr int PTE2_SCENE_STAMPS = 32;
// Site ids pack zone, placement and object into 7 bits each below the zone.
constexpr int PTE2_SITE_FIELD_LIMIT = 128;

struct Pte2Scene {
    int32_t id = 0;
    uint8_t notBase = 1;
    int32_t useCount = 0;
    int32_t flags = 0;
    char name[32] = {};
    char displayName[32] = {};
    float startX = 0.0f, startY = 0.0f, startZ = 0.0f;
    float angle1 = 0.0f, angle2 = 0.0f, angle3 = 0.0f;
    double zMin = -100.0, xMin = -100.0, zMax = 100.0, xMax = 100.0;
    Pte2TextureStamp stamps[PTE2_SCENE_STAMPS];
    int32_t stampCount = 0;
    Pte2SceneObject* objects = nullptr;
    Pte2SceneObject* lastObject = nullptr;
    Pte2Scene* next = nullptr;
};

// --- planets ("ptedefs.ini") -------------------------------------------------------------

struct Pte2Region {
    char race[32] = {}, caste[32] = {}, label[32] = {};
    int32_t x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    int32_t ordinal = 0;
    Pte2Region* next = nullptr;
};

struct Pte2ScenePlacement {
    int32_t ordinal = 0;
    double x = 0.0, z = 0.0;
    char race[32] = {}, caste[32] = {};
    Pte2Scene* scene = nullptr;
    Pte2ScenePlacement* next = nullptr;
};

struct Pte2Mzone {
    int32_t id = 0;
    char name[32] = {};
    Pte2Region* region = nullptr;
    int32_t xCell = 0, zCell = 0;
    Pte2ScenePlacement* placements = nullptr;
    Pte2ScenePlacement* lastPlacement = nullptr;
    int32_t placementCount = 0;
    Pte2Mzone* next = nullptr;
};

// Surface markers and marks are added at run time by the tile map and the
// surface marks; the planet owns their lists.
struct Pte2Marker;
struct Pte2Mark;

struct Pte2Planet {
    char name[16] = {};
    char gasMap[16] = {};
    int32_t index = 0;
    uint8_t skyPlanes = 0, destroyed = 0;
    Pte2PlanetType* type = nullptr;
    int32_t size = 0;
    uint8_t tint[3] = {};
    int32_t waterLevel = 0;
    uint8_t clouds = 1;
    char heightMap[16] = {};
    int32_t invertHeightMap = 0;
    uint8_t hasGlobalHeightMap = 0;
    char globalHeightMap[16] = {};
    int32_t invertGlobalHeightMap = 0;
    Pte2Mzone* zones = nullptr;
    Pte2Mzone* lastZone = nullptr;
    int32_t zoneCount = 0;
    Pte2Region* regions = nullptr;
    Pte2Region* lastRegion = nullptr;
    Pte2Marker* markers = nullptr;
    Pte2Mark* marks = nullptr;
    int32_t planetDay = 1440;
    int32_t fog = 0;
    int32_t fogColour = 0;
    char planetBitmap[16] = {};
};

// --- the engine object -------------------------------------------------------------------

constexpr int PTE2_GROUND_TEXTURES = 256;

// A ground-texture entry: its name (sites name theirs by index) and value,
// its texture (-1 none) with the copy the tile passes bind, the average
// colour of each of its 4 x 4 atlas cells, and its relief and vegetation
// maps.
struct Pte2GroundTexture {
    char name[16] = {};
    int32_t value = 0;
    int32_t texture = -1, texture2 = -1;
    uint32_t cellColour[16] = {};
    uint8_t heightMap[32][32] = {};
    uint8_t vegetationMap[32][32] = {};
};

struct Pte2TileCache;

// The texture coordinates of the tile atlas and masks: 21 entries x 4
// rotations x 4 corner pairs (u, v).
constexpr int PTE2_UV_ENTRIES = 21;
using Pte2UVTable = float[PTE2_UV_ENTRIES][4][4][2];

struct Pte2Engine {
    // Builds the UV table; the other members start at their defaults.
    Pte2Engine();
    Pte2UVTable uvTable = {};
    uint32_t skyVertexColour = 0;
    int32_t planetDay = 0;
    uint8_t terrainEnabled = 1, nearDetail = 0, groundSpot = 0;
    int32_t viewRadius = 12;
    uint8_t hasClimates = 0;
    uint8_t forceRebuild = 1, changed = 1;
    char planetName[64] = {};
    int32_t size = 0;
    int32_t transitionTexture = -1, waterTexture2 = -1;
    int32_t worldWidth = 0;
    // 2: the near-ground blend map; else the simple near quads.
    int32_t detailMode = 2;
    int32_t timeOfDay = 0, darkness = 0;
    // Time of day shifted by the viewer's longitude, 0 to planetDay - 1.
    int32_t localTime = 0;
    int32_t climateTint[3] = {};
    // The fog colour the planet's tint sets (0-255 each).
    int32_t fogColour[3] = {};
    // Asks the grass and tree passes to rebuild; they clear it.
    uint8_t vegetationRebuild = 0;
    int32_t heightOffset = 0;
    uint8_t fineHeights[1024][1024] = {};
    uint8_t globalHeights[256][512] = {};
    Pte2GroundTexture groundTextures[PTE2_GROUND_TEXTURES];
    int32_t groundTextureCount = 0, siteTextureCount = 0;
    Pte2TileCache* tileCache = nullptr;
    uint8_t planetResources = 0;
    // The planet's map picture ("tmap.tga"), -1 none.
    int32_t mapTexture = -1;
    // Where the patch mesh was last built, in tiles.
    int32_t patchX = 0, patchZ = 0;
};

extern Pte2Engine pte2Engine;

// The game's third and fourth resource archives, set by the game once they
// are open; `pte2Init` takes them the first time it runs.
extern int pte2GameArchives[2];
// The engine's own copies: every engine file is read through the first.
extern int pte2Archives[2];

// --- engine-wide tables ------------------------------------------------------------------

constexpr int PTE2_WEATHER_FIRST_CAPACITY = 12, PTE2_DECALS = 32, PTE2_CRATERS = 32;

extern Pte2WeatherEntry* pte2WeatherTable;
extern int pte2WeatherCount;
// Room of the next weather table: 12 at the first reading, then as many
// entries as the previous reading stored.
extern int pte2WeatherCapacity;
extern char pte2DecalNames[PTE2_DECALS][32];
extern int pte2DecalTextures[PTE2_DECALS];
extern int pte2DecalCount;
extern char pte2CraterNames[PTE2_CRATERS][32];
extern int pte2CraterCount;
extern Pte2TreeKind* pte2TreeKinds;
extern Pte2FlockKind* pte2FlockKinds;
extern Pte2PlanetType* pte2PlanetTypes;
extern int pte2PlanetTypeCount;
extern Pte2ObjectModel* pte2ObjectModels;
extern Pte2Scene* pte2Scenes;
extern Pte2Scene* pte2CurrentScene;
extern int pte2SceneCount;
extern Pte2Planet* pte2Planets;
extern int pte2PlanetCount;
extern Pte2Planet* pte2CurrentPlanet;
extern Pte2PlanetType* pte2CurrentPlanetType;
extern int pte2CurrentPlanetIndex;
extern uint8_t pte2DrawingSwitch;
extern uint8_t pte2ReloadPending;

// --- the line reader every definition file shares ----------------------------------------

constexpr int PTE2_LINE = 512, PTE2_TOKENS = 68, PTE2_TOKEN = 64;

// A definition file held in memory, read line by line.
struct Pte2Stream {
    const char* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
};

extern char pte2LineBuffer[PTE2_LINE];
extern char pte2Tokens[PTE2_TOKENS][PTE2_TOKEN];
extern int pte2TokenCount;

// Reads the next line and splits it into the token slots: -1 at the end of
// the text, 0 for a comment line, else the token count. Slots 3-5 are
// emptied first; every other slot keeps what earlier lines left there.
int pte2NextToken(Pte2Stream* stream);
// Reads lines until one holds a token containing `header`: 1, or -1 at the
// end of the text. Comment lines are searched too.
int pte2NextWord(const char* header, Pte2Stream* stream);
// The leading decimal number of a token (0 when it does not start with one).
int32_t pte2Int(const char* token);
float pte2Float(const char* token);
double pte2Double(const char* token);
// Copies a name into a fixed field, cut to its width.
void pte2CopyName(char* field, size_t width, const char* text);
template <size_t N>
void pte2CopyName(char (&field)[N], const char* text)
{
    pte2CopyName(field, N, text);
}

// Notes a definition line the engine leaves out (stderr and the log sink).
void pte2Log(const std::string& text);
// Where engine notes go besides stderr (the game's debug log); may be null.
extern void (*pte2LogSink)(const char* text);

// The bytes of an engine file from the engine archive, or false. The text
// is copied, since the archive's buffer is overwritten by the next read.
bool pte2ReadFile(const char* name, std::string* out);
// The "PTE2 Error" box with the text, then the end of the program with a
// failure status.
[[noreturn]] void pte2Fatal(const std::string& text);

// --- readers ---------------------------------------------------------------------------

// Parse functions: each fills its tables from the text; false with `error`
// set only for what stops the engine (the callers turn that into the box).
bool pte2ParsePlanetTypes(const std::string& text, std::string* error);
bool pte2ParseObjects(const std::string& text, std::string* error);
bool pte2ParseScenes(const std::string& text, std::string* error);
bool pte2ParsePlanets(const std::string& text, std::string* error);

// Read the files through the engine archive; a missing file is fatal.
void pte2ReadObjects();
void pte2ReadScenes();
void pte2ReadDefinitions();

void pte2FreePlanetTypes();
void pte2FreeWeather();
void pte2FreePlanets();
void pte2FreeObjectModels();
void pte2FreeScenes();

// Tree and flock kinds: appended in file order; find returns the first kind
// whose name contains the text, else the first kind (null for none).
Pte2TreeKind* pte2AddTreeKind(const char* name, const char* file, int32_t atlasCell, float width, float height);
Pte2TreeKind* pte2FindTreeKind(const char* text);
void pte2FreeTreeKinds();
Pte2FlockKind* pte2AddFlockKind(const char* name, const char* file, int32_t kind, float speedMin, float speedMax,
                                float turnFactor, int32_t token7, int32_t groupSize, int32_t token9, int32_t spacing,
                                int32_t airHeight);
Pte2FlockKind* pte2FindFlockKind(const char* text);
void pte2FreeFlockKinds();
Pte2TreeSet* pte2AddTreeSet(Pte2Climate* climate);
Pte2FlockSet* pte2AddFlockSet(Pte2Climate* climate);

// Object models and scenes.
Pte2ObjectModel* pte2ObjectModelByName(const char* name);
Pte2Scene* pte2SceneByName(const char* name);
Pte2Scene* pte2SceneById(int32_t id);
Pte2Scene* pte2AddScene(const char* name);
// The new entry's ordinal, or -1 when the entry is left out (no models at
// all, or the scene holds as many objects as site ids can number).
int pte2AddSceneObject(Pte2Scene* scene, const char* model, float x, float y, float z, float angle1, float angle2,
                       float angle3, int32_t level, int32_t groundType);
int pte2SceneObjectCount(const Pte2Scene* scene);
Pte2SceneObject* pte2SceneObjectAt(const Pte2Scene* scene, int n);
// Offered for editing.
Pte2Scene* pte2SceneAtOrdinal(int n);
Pte2Scene* pte2DeleteScene(Pte2Scene* scene);
Pte2SceneObject* pte2DeleteSceneObject(Pte2Scene* scene, int n);
void pte2ComputeSceneExtents(Pte2Scene* scene);
void pte2RenumberScenes();
void pte2RenumberSceneObjects(Pte2Scene* scene);

// Planets and planet types by name (substring rules; the first entry when
// none matches, null for an empty table).
Pte2Planet* pte2PlanetByName(const char* text);
Pte2PlanetType* pte2PlanetTypeByName(const char* text);

// --- lifecycle ---------------------------------------------------------------------------

void pte2Init();
void pte2Shutdown();
// Shuts down, starts again and reloads the planet that was current; nothing
// without one.
void pte2Restart();
// Whether pte2Init has run since the last shutdown.
bool pte2Initialised();

// --- set-up and release of the engine's passes ------------------------------------------
// Each is owned by its pass's module (named beside it) and does what its
// pass needs at start-up and shutdown; until a pass is built it holds
// nothing.

void pte2LoadCraters();                      // terrain/tilemap.cpp
void pte2FreeMarkers(Pte2Planet* planet);    // terrain/tilemap.cpp
void pte2CreateTileCache();                  // terrain/tilecache.cpp
void pte2FreeTileCache();                    // terrain/tilecache.cpp
void pte2CreatePatchBuffers();               // terrain/patches.cpp
void pte2ReleasePatchBuffers();              // terrain/patches.cpp
void pte2ReleaseMapMesh();                   // terrain/patches.cpp
void pte2CreateNearQuads();                  // terrain/nearground.cpp
void pte2ReleaseNearQuads();                 // terrain/nearground.cpp
void pte2CheckShaderCaps(float pixelOverride, float vertexOverride);   // terrain/drawpass.cpp
void pte2InitCoastalHeights();               // terrain/coast.cpp
void pte2FreeMarks(Pte2Planet* planet);      // terrain/coast.cpp (surface marks)
void pte2InitWater();                        // terrain/water.cpp
void pte2InitClouds();                       // terrain/clouds.cpp
void pte2LoadGasMap();                       // terrain/gaslayers.cpp
void pte2InitGrass(int a, int b);            // terrain/grass.cpp
void pte2FreeGrass();                        // terrain/grass.cpp
void pte2InitTrees(int a, int b);            // terrain/trees.cpp
void pte2FreeTrees();                        // terrain/trees.cpp
void pte2InitObjects(int a, int b);          // terrain/flocks.cpp
void pte2FreeObjects();                      // terrain/flocks.cpp
void pte2ReleasePlanetResources();           // terrain/planetload.cpp
void pte2FreePlanetTextures();               // terrain/groundtex.cpp

// --- viewer and ground heights (terrain/viewer.cpp) --------------------------------------

constexpr float PTE2_TILE = 800.0f;
constexpr float PTE2_CELL = 204800.0f;   // one map cell: 256 x 256 tiles

// The one viewer of the terrain engine, in the wrap-around world of the
// current planet.
struct Pte2Camera {
    double worldX = 100000.0, worldZ = 100000.0;
    float localX = 100.0f, localZ = 100.0f;
    float height = 10.0f;
    int32_t cellX = 0, cellZ = 0;
    int32_t globalTileX = 0, globalTileZ = 0;
    int32_t tileX = 0, tileZ = 0;
    double tileOriginX = 0.0, tileOriginZ = 0.0;
    float inTileX = 0.0f, inTileZ = 0.0f;
    int32_t ringX = 0, ringZ = 0;
    float moveX = 0.0f, moveY = 0.0f, moveZ = 0.0f;
    float ground = 0.0f;
};

extern Pte2Camera pte2Camera;

// Moves the viewer by a step of at most one map cell per axis, keeping it
// at least 0.5 above the ground.
void pte2MoveCamera(float dx, float dy, float dz);
// Ground height at a position inside the current map cell (one wrap of
// +-204,800 tolerated). The out-values are passed to the near-ground grid in
// detail mode 2 and left alone otherwise.
float pte2HeightAt(float localX, float localZ);
float pte2HeightCellAt(float localX, float localZ, int32_t* a, int32_t* b);
// The global height grid interpolated at an absolute terrain position.
float pte2GlobalHeight(double x, double z);
// Tile-map height and grid bytes, indices wrapped once by their period.
float pte2TileHeight(int32_t column, int32_t row);
uint8_t pte2FineHeightByte(int32_t x, int32_t z);
uint8_t pte2GlobalHeightByte(int32_t x, int32_t z);
// Negates the grids the planet marks as inverted.
void pte2InvertHeightGrids();
// Clamps value into [low, high], or wraps it once with the period high.
void pte2WrapOrClamp(int32_t low, int32_t high, int32_t* value, bool clamp);
// The position of x inside its map cell, and a coordinate's tile number.
float pte2LocalFromWorld(double x);
int32_t pte2TileIndex(float v);
// Offered point queries at an absolute terrain position. The height with
// the height change across its cell in +x and +z and the cell's size (25
// inside the near-ground grid, 800 on the tile map); 0 with all outs 0 on
// a gas giant or more than 102,400 from the viewer in x or z.
float pte2HeightAndSlope(double x, double z, double* slopeX, double* slopeZ, double* cellSize);
// The tile's ground colour averaged with the sky colour, alpha 0xFF.
uint32_t pte2GroundColourAt(double x, double z);
// The height the tile generator gives the point from the height grids.
float pte2GridHeightAt(double x, double z);
// 256 minus the transition-mask byte of the tile's first layer where the
// point lies (the weight the near-ground blend map gives the tile's own
// ground there); 0 on a tile without layers.
int32_t pte2TransitionAt(double x, double z);
// The ground colour, the ground class (the planet type's class of the
// texture for its own ground types 0-15, 7 for all others) and the
// transition at the point; returns the ground height there.
float pte2GroundInfoAt(double x, double z, uint32_t* colour, int32_t* groundClass, int32_t* transition);

// --- the rolling tile map (terrain/tilemap.cpp) ------------------------------------------

// Ground types with a meaning of their own: the water floor, the coast water
// the tile builder makes of it, and the first site ground type.
constexpr uint8_t PTE2_TYPE_WATER = 0, PTE2_TYPE_COAST = 64, PTE2_TYPE_SITE = 128;
// The variant of a site tile: the whole texture instead of an atlas cell.
constexpr uint8_t PTE2_VARIANT_WHOLE = 20;

// One tile of the rolling tile map.
struct Pte2TileRecord {
    uint32_t shade = 0;          // 0x00RRGGBB
    uint8_t type = 0;            // ground type (see above; 1-127 land)
    uint8_t variant = 0;         // atlas cell 0-15, 20 whole; coast shape on coast tiles
    int8_t roughness = 0;        // height byte minus the local mean
    float height = 0.0f;         // ground height at the tile's corner
    uint8_t site = 0, coast = 0;
    uint8_t special = 0;         // a texture layer is site ground
    uint8_t aux = 0;             // random 0-254; coast rotation on coast tiles
};
// 256 x 256 tiles around the viewer, x the major index; ring coordinates
// equal the tiles' indices inside their map cell.
extern Pte2TileRecord pte2TileMap[256][256];
// One 0xFFRRGGBB pixel per tile, z the major index, for the planet map.
extern uint32_t pte2ColourMap[256][256];

// Where the window stands: its centre in ring coordinates, the camera tile
// it was last generated for (inside the map cell), the camera's position in
// the fine height grid, the latitude band of the row being generated and the
// shading inputs of the tile being generated (`pte2TileShade` reads them).
struct Pte2TileWindow {
    int32_t centreX = 0, centreZ = 0;
    int32_t lastX = 0, lastZ = 0;
    int32_t gridX = 0, gridZ = 0;
    int32_t band = 0;
    int32_t shadeS0 = 0, shadeS1 = 0;
};
extern Pte2TileWindow pte2TileWindow;

// A surface marker (crater) of a planet; the rectangle is in tiles around
// the camera's absolute tile, refreshed by `pte2SelectMarkers`.
struct Pte2Marker {
    int32_t index = 0;
    int32_t tileX = 0, tileZ = 0;
    double x = 0.0, z = 0.0;
    int32_t radius = 0;
    int32_t strength = 100;
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    Pte2Marker* next = nullptr;
};

// The markers near the window: the first 33 found are kept.
constexpr int PTE2_SELECTED_MARKERS = 33;
extern Pte2Marker* pte2SelectedMarkers[PTE2_SELECTED_MARKERS];
extern int pte2SelectedMarkerCount;

// A crater stamp: 128 rows of 128 height bytes (bias 128) and 128 ground
// codes (0 keep, 1-3 the crater ground entries; others count as 0).
constexpr size_t PTE2_CRATER_BYTES = 32768;
extern uint8_t pte2CraterStamps[PTE2_CRATERS][128][256];

// Brings the tile map to the camera tile (0-255 each) and fine-grid
// position (0-1023 each): a full rebuild when the force-rebuild flag is set,
// else the rows and columns that enter the window.
void pte2UpdatePatches(int32_t tileX, int32_t tileZ, int32_t gridX, int32_t gridZ);
// Generates one tile and its colour-map pixel (band from the window).
void pte2GenerateTile(int32_t ringX, int32_t ringZ, int32_t gridX, int32_t gridZ);
uint32_t pte2TileShade(int32_t gridX, int32_t gridZ, int32_t scale, float height);
// The latitude band of an absolute terrain z.
int32_t pte2LatitudeBand(double z);
void pte2SelectMarkers();
void pte2AddMarker(const char* planetName, double x, double z, int32_t radius);
Pte2Marker* pte2PlanetAddMarker(Pte2Planet* planet, double x, double z, int32_t radius);
// Copies a crater stamp into its slot: false, the slot left alone, for
// another length than 32,768 bytes or a slot outside the table.
bool pte2CopyCrater(const uint8_t* data, size_t size, int slot);
// Reads "%s.pcr"; a missing stamp or one of another length stops the game.
void pte2LoadCrater(const char* name, int slot);
// Copies the colour map into the texture, rotated so that the window's
// corner is the texture's origin.
void pte2UploadColourMap(int32_t texture, const uint32_t (*colourMap)[256]);
void pte2RebuildAll();

// Whether the current planet type is a gas giant's, and whether it has water.
bool pte2Gaseous();
bool pte2HasWater();

// --- tile render records and the tile cache (terrain/tilecache.cpp) ----------------------

// The terrain vertex every terrain mesh uses (32 bytes, the renderer's
// position, colour and two texture-coordinate pairs).
struct Pte2TerrainVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    uint32_t colour = 0;
    float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
};
static_assert(sizeof(Pte2TerrainVertex) == 32);

constexpr int PTE2_TILE_LAYERS = 6;   // the base and up to five layers
constexpr int PTE2_MAX_LAYERS = 5;

// How one tile in view is drawn: its base texture, the higher neighbour
// types blended over it as layers (ascending) and the mask each is cut by.
struct Pte2TileRenderRecord {
    uint8_t layerCount = 0;
    uint8_t type[PTE2_TILE_LAYERS] = {};
    uint8_t variant[PTE2_TILE_LAYERS] = {};
    uint8_t shape[PTE2_TILE_LAYERS] = {};
    uint8_t rotation[PTE2_TILE_LAYERS] = {};
    uint8_t visible = 0, site = 0;
    // Grid vertices of the corners (x+1, z), (x+1, z+1), (x, z), (x, z+1).
    int32_t corner[4] = {};
    float u[PTE2_TILE_LAYERS][4] = {}, v[PTE2_TILE_LAYERS][4] = {};
    float maskU[PTE2_TILE_LAYERS][4] = {}, maskV[PTE2_TILE_LAYERS][4] = {};
};

constexpr int PTE2_CACHE_RECORDS = 3844, PTE2_CACHE_VERTICES = 4096;

// The records of the tiles in view and the vertex grid under them. Records
// and vertices are held in the cache's own block, so a cache is whole or
// absent.
struct Pte2TileCache {
    int32_t tileCount = 0;
    int32_t recordCapacity = PTE2_CACHE_RECORDS;
    Pte2TileRenderRecord records[PTE2_CACHE_RECORDS];
    int32_t vertexCount = PTE2_CACHE_VERTICES;
    Pte2TerrainVertex vertices[PTE2_CACHE_VERTICES];
};

void pte2BuildUVTable(Pte2Engine& engine);
// Fills the layers, base variant, coast shape and flags of a record from the
// tile and its eight neighbours (wrapping at the ring border); a coast tile
// also levels the tile map under it.
void pte2BuildTile(int32_t ringX, int32_t ringZ, int slot);
// The transition shape and rotation of a neighbour mask (bits a-h, a = 1:
// a (x-1, z-1), b (x, z-1), c (x+1, z-1), d (x-1, z), e (x+1, z), f (x-1, z+1),
// g (x, z+1), h (x+1, z+1)).
void pte2ShapeOfMask(uint32_t mask, uint8_t* shape, uint8_t* rotation);
// The layers the tile builder gives a tile: the distinct higher ground types
// among its eight neighbours, ascending, at most five, each with the shape
// and rotation of its mask. The layer count; nothing is written to the map.
int pte2TileLayers(int32_t ringX, int32_t ringZ, uint8_t* types, uint8_t* shapes, uint8_t* rotations);
// The texture coordinates of a record from the UV table (after the builder).
void pte2SetTileUV(Pte2TileRenderRecord* record, uint8_t tileVariant);
bool pte2IsNearTile(int slot);

// --- the per-frame terrain update and the far patch mesh (terrain/patches.cpp) ----------

constexpr int PTE2_PATCH_VERTICES = 24576, PTE2_PATCH_INDICES = 49152, PTE2_PATCH_GROUPS = 32;

// A run of triangles drawn with one ground type.
struct Pte2PatchGroup {
    int32_t type = -1;
    int32_t mode = 0;
    int32_t firstIndex = 0, triangles = 0;
    int32_t firstVertex = 0, vertices = 0;
};

// What the last rebuild packed for the far patch buffers (kept beside them
// so that the draws and a restored device can use it), and what the update
// remembers between frames.
struct Pte2PatchState {
    int32_t lastTileX = -200, lastTileZ = -200;
    int32_t columns = 0, rows = 0;
    int32_t nearSlots[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    uint8_t rebuilt = 0;
    int32_t vertexBuffer = -1, indexBuffer = -1;
    Pte2TerrainVertex vertices[PTE2_PATCH_VERTICES];
    uint16_t indices[PTE2_PATCH_INDICES] = {};
    int32_t vertexCount = 0, indexCount = 0;
    Pte2PatchGroup baseGroups[PTE2_PATCH_GROUPS], layerGroups[PTE2_PATCH_GROUPS];
    int32_t baseGroupCount = 0, layerGroupCount = 0;
    // Quads and groups the buffers had no room for in the last rebuild.
    int32_t droppedQuads = 0, droppedGroups = 0;
    int32_t mapVertexBuffer = -1, mapIndexBuffer = -1;
};
extern Pte2PatchState pte2PatchState;

void pte2BuildPatches();
void pte2DrawPatches(int pass);
void pte2CreateMapMesh();
void pte2RefreshMapMesh();
void pte2DrawMapMesh();
// The 33 x 33 map-mesh vertices as the refresh computes them.
void pte2MapMeshVertices(Pte2TerrainVertex* out);
void pte2LowerTerrain(int32_t amount);
float pte2CoarseGroundLevel(double x, double z);
void pte2ClearMoveDelta();
// After a device reset the far buffers come back empty: the next update
// rebuilds them.
void pte2RestoreDeviceObjects();

// --- what the terrain update drives, owned by later modules ------------------------------

// The site table around a point (terrain/sites.cpp): mode 0 fills it with
// the scene objects in the square of half-side radius around (x, z), mode 1
// stamps the scenes around (x, z) into the tile map (radius 102,400). The
// record count after a mode-0 call that found an object, else -1.
int pte2SitesNear(int planetIndex, double x, double z, float radius, int mode);

// One scene object near the viewer, as the game turns it into an object.
struct Pte2Site {
    Pte2ObjectModel* model = nullptr;
    double x = 0.0, height = 0.0, z = 0.0;
    float angle1 = 0.0f, angle2 = 0.0f, angle3 = 0.0f;
    // planet x 2,097,152 + zone id x 16,384 + placement x 128 + object
    int32_t id = 0;
    uint8_t flag = 0;
    Pte2Region* region = nullptr;
};
constexpr int PTE2_SITES = 256;
// The site table: further sites in the square are not listed once it holds
// 256.
struct Pte2SiteTable {
    Pte2Site sites[PTE2_SITES];
    int32_t count = 0;
    uint8_t found = 0;
};
extern Pte2SiteTable pte2SiteTable;
// Levels the 4 x 4 tiles x - 1 ... x + 2 by z - 1 ... z + 2 (wrapping in
// 0-255) to h and marks tile (x, z) as site ground.
void pte2LevelTiles(int32_t tileX, int32_t tileZ, float h);
// The first zone of the current planet whose cell holds (x, z), the low
// edges excluded; null when none.
Pte2Mzone* pte2ZoneAt(double x, double z);
// Offered editing and go-to calls over the current planet's zones,
// placements and regions.
Pte2ScenePlacement* pte2ScenePlacementAt(double x, double z);
Pte2Region* pte2RegionAt(double x, double z);
Pte2Mzone* pte2ZoneAtCamera(Pte2Mzone* zones);
bool pte2ZoneListHasCell(const Pte2Mzone* zones, int32_t xCell, int32_t zCell);
Pte2Mzone* pte2AddZone(const char* name, int32_t xCell, int32_t zCell);
Pte2Mzone* pte2DeleteZone(Pte2Mzone* zone);
Pte2ScenePlacement* pte2AddZoneSceneById(Pte2Mzone* zone, int32_t sceneId, double x, double y, double z);
Pte2ScenePlacement* pte2AddZoneSceneByName(Pte2Mzone* zone, const char* sceneName, double x, double y, double z);
void pte2DeleteZoneScene(Pte2Mzone* zone, int32_t ordinal);
Pte2Region* pte2AddRegion(const char* race, const char* caste, const char* label, int32_t x0, int32_t z0,
                          int32_t x1, int32_t z1);
void pte2DeleteRegion(Pte2Region* region);
void pte2GotoZone(const Pte2Mzone* zone);
void pte2GotoZoneScene(const Pte2Mzone* zone, int32_t ordinal);
void pte2GotoSceneObject(const Pte2ScenePlacement* placement, int32_t ordinal);
float pte2LevelTilesToGround(int32_t tileX, int32_t tileZ);
// The surface marks near the viewer (terrain/coast.cpp).
void pte2SelectMarks();
// The ground spot under the viewer (terrain/coast.cpp).
void pte2DrawGroundSpot();
// The near-ground blend map and quads (terrain/nearground.cpp).
void pte2LoadTransitions();
void pte2FreeDetailPatches();
void pte2UpdateBlendMap();
void pte2BuildNearQuads();
// One terrain draw's render states and the terrain shader's constants
// (terrain/drawpass.cpp).
void pte2SetRenderState(int mode);
void pte2SetTerrainShaderConstants(float fade);
// transpose(world x view x projection) of the renderer's view and
// projection (world null: identity), for programs that dp4 against rows.
void pte2ClipConstants(const float* world, float out[16]);

// --- the near-ground blend map (terrain/nearground.cpp) ---------------------------------

constexpr int PTE2_BLEND_SIDE = 96, PTE2_PATCH_SIDE = 33;
constexpr int PTE2_DETAIL_VERTICES = PTE2_PATCH_SIDE * PTE2_PATCH_SIDE, PTE2_DETAIL_INDICES = 32 * 32 * 6;
constexpr size_t PTE2_MASK_BYTES = 16384;

// One 25-unit cell of the 96 x 96 map around the camera's tile.
struct Pte2BlendCell {
    uint32_t colour = 0;
    float height = 0.0f;
    uint8_t layerAlpha[PTE2_TILE_LAYERS] = {};
    uint8_t coastMask = 0;
    uint8_t kind = 0;   // 0 land, 1 water floor, 2 coast or zero height, 3 site ground
    int32_t vegetation = 0;
};

struct Pte2DetailLayer {
    int32_t texture = -1;
    Pte2TerrainVertex vertices[PTE2_DETAIL_VERTICES];
    int32_t vertexBuffer = -1;
};

// One of the nine 33 x 33-vertex meshes over a near tile.
struct Pte2DetailPatch {
    uint8_t made = 0;
    int32_t layerCount = 0;
    Pte2DetailLayer layers[PTE2_TILE_LAYERS];
    uint8_t water = 0;
    int32_t baseTexture = -1;
    int32_t vertexCount = PTE2_DETAIL_VERTICES, triangles = 2048;
    Pte2TerrainVertex baseVertices[PTE2_DETAIL_VERTICES];
    uint16_t indices[PTE2_DETAIL_INDICES] = {};
    int32_t indexBuffer = -1, baseVertexBuffer = -1;
};

struct Pte2BlendMap {
    int32_t displayMode = 0;
    // [x][z], x = 32 x patch column + column in the tile.
    Pte2BlendCell cells[PTE2_BLEND_SIDE][PTE2_BLEND_SIDE];
    uint32_t picture[128 * 128] = {};
    int32_t pictureTexture = -1;
    // Index 3 x patch row + patch column.
    Pte2DetailPatch patches[9];
    uint8_t mask[PTE2_MASK_BYTES] = {};
    uint8_t coastMask[PTE2_MASK_BYTES + 16] = {};
    // Some patch shows the water floor: the water pass draws near water.
    uint8_t waterFloor = 0;
    // The near quads of the other detail modes: a buffer of 256 vertices
    // and 384 indices, each near tile's first vertex and index (-1 none).
    int32_t quadVertexBuffer = -1, quadIndexBuffer = -1;
    int32_t quadFirstVertex[40] = {}, quadFirstIndex[40] = {};
};
extern Pte2BlendMap pte2BlendMap;
// The near patches are drawn (on unless the settings turn them off).
extern uint8_t pte2NearPatches;

// A mask byte of the transition or coast atlas; shapes above 15 have no
// mask and sample as 4 (transition) or 5 (coast).
uint8_t pte2SampleMask(int shape, int rotation, int u, int v);
uint8_t pte2SampleCoastMask(int shape, int rotation, int u, int v);
// Copies a mask file's bytes into a mask: false, the mask zeroed, for
// another length than 16,384 bytes.
bool pte2CopyMask(const uint8_t* data, size_t size, uint8_t* mask);
void pte2BuildBlendMap();
void pte2DrawDetailPatches(int waterPass);
float pte2BlendCellHeight(int x, int z);
uint32_t pte2BlendCellColour(int x, int z);
uint8_t pte2BlendCellAlpha(int x, int z, int layer);
uint8_t pte2BlendCellCoast(int x, int z);
// The near quads of the draw passes outside detail mode 2.
void pte2DrawNearQuads();

// --- draw passes and the terrain vertex shader (terrain/drawpass.cpp) ---------------------

// Draws terrain pass 0 (sea floor), 1 (ground), 2 (layers) or 3 (land patches).
void pte2DrawTerrain(int pass);
void pte2CreateTerrainShader();
void pte2ReleaseTerrainShader();
// The device's shader versions and the flags that mark a missing pixel
// shader 1.1 (read by the water and cloud passes and the world drawing).
extern float pte2PixelShaderVersion, pte2VertexShaderVersion;
extern uint8_t pte2NoWaterShader, pte2NoCloudShader;
// The assembly text of the terrain vertex program.
extern const char* const pte2TerrainShaderText;

// --- passes the viewer drives, owned by later modules ------------------------------------

// The per-frame terrain update (terrain/patches.cpp): when the viewer's
// tile changed or a rebuild is asked for, scrolls the tile map and rebuilds
// the tile records and the far patch buffers; refreshSites also refreshes
// the site table and the surface marks.
void pte2UpdateTerrain(int refreshSites);
// Refreshes the ground detail map around the viewer (terrain/detailmap.cpp).
void pte2RefreshDetailMap();
// Height from the near-ground blend map, or -1.0 outside it
// (terrain/nearground.cpp).
float pte2BlendHeightAt(float localX, float localZ, int32_t* a, int32_t* b);

// --- time of day, climate and weather (terrain/climate.cpp) ------------------------------

struct Pte2ClimateState {
    int32_t band = 0;
    int32_t tint[3] = {};
    uint8_t weatherLow = 0, weatherHigh = 0;
    int32_t thresholdCount = 0;
    Pte2TreeSet* treeSets = nullptr;
    Pte2FlockSet* flockSets = nullptr;
    // The fog colour of the last climate step (0-255 each).
    int32_t fog[3] = {};
    int32_t counter = 0;
    int32_t lastBand = -1, lastDarkness = -1, lastLocalTime = -1;
};

struct Pte2WeatherState {
    int32_t weatherLevel = -1;
    uint8_t cloudCover = 0, cloudDark = 0, rain = 0, snow = 0;
    uint8_t weatherColour[3] = {};
    bool driftOn = false;
    float driftValue = -1.0f;
    int32_t driftTarget = -1;
    float driftRate = 0.3f;
    int32_t driftLeft = 0;
    int32_t driftClock = 0, driftLastClock = 0;
};

extern Pte2ClimateState pte2ClimateState;
extern Pte2WeatherState pte2WeatherState;
extern float pte2BandScale[256];
extern float pte2BandWater[256];
extern int32_t pte2BandThreshold[256][PTE2_TEXHGT];
extern const int32_t pte2_darkness_table[9];

// Sets the planet's time of day (wrapped once by the day) and asks the next
// climate step to run.
void pte2SetTimeOfDay(int32_t t);

int32_t pte2GetTimeOfDay();
void pte2SetClockMinutes(int32_t minutes);
void pte2SetClockHM(int32_t hours, int32_t minutes);
void pte2SetTimeOfDayHM(int32_t hours, int32_t minutes);
void pte2SetLocalTimeHM(int32_t hours, int32_t minutes);
void pte2SetLocalTimeOfDay(int32_t t);
int32_t pte2GetClockMinutes();
// The climate step: weather, latitude band, local time, darkness and the
// sky and fog colours; runs every 60 calls or when something changed.
void pte2UpdateClimate();
void pte2SelectClimate();
void pte2BuildClimateBands();
void pte2UpdateWeatherDrift();
void pte2SetWeather(int32_t level);
void pte2SetFrameTime(int32_t ms);
void pte2SetFogColour(int32_t r, int32_t g, int32_t b);
void pte2AdjustFogColour(int32_t dr, int32_t dg, int32_t db);

// --- passes the climate step drives, owned by later modules ------------------------------

// Stores the sky colour in the sky dome (terrain/skydome.cpp).
void pte2SetSkyColour(int32_t r, int32_t g, int32_t b, int32_t a);
// Rebuilds the gas giant's texture (terrain/gaslayers.cpp).
void pte2RebuildGasTexture();

// --- planet loading (terrain/planetload.cpp) ---------------------------------------------

constexpr size_t PTE2_FINE_GRID_BYTES = 1024 * 1024, PTE2_GLOBAL_GRID_BYTES = 512 * 256;

// Copies a height-grid file's bytes into its grid: false, the grid left
// alone, when the file holds another number of bytes than the grid.
bool pte2CopyHeightGrid(const uint8_t* data, size_t size, uint8_t* grid, size_t gridSize);
// Reads a height-grid file whole from the engine archive into its grid; a
// file that is missing or of another size stops the game with the box.
void pte2ReadHeightGrid(const char* file, uint8_t* grid, size_t gridSize);
// Loads the planet, then places the camera there.
bool pte2ReloadPlanet(const char* name, double x, double height, double z, int drawSwitch = 1);
// Offered for editing: a planet's type by name, the current planet's
// ground type, a jump to a planet, zone, scene or scene object (-1 skips).
void pte2SetPlanetType(const char* planetName, const char* typeName);
void pte2ChangePlanetType(const char* typeName);
void pte2GotoLocation(int planetIndex, int zoneId, int sceneOrdinal, int objectOrdinal, int drawSwitch = 1);

// --- what the planet load drives, owned by later modules ---------------------------------

// The gas layers, the cloud layer and the water layer (terrain/layers.h).
void pte2LoadCloudMap(const char* name);
// The sky dome's colour table and buffers (terrain/skydome.cpp).
void pte2LoadSkyDome(int segments, float radius);
void pte2ReleaseSkyDome();
// The ground-spot template (terrain/coast.cpp).
void pte2InitGroundSpot();

// --- ground textures (terrain/groundtex.cpp) ---------------------------------------------

// Copies a relief or vegetation map file's bytes into its 32 x 32 map:
// false, the map left alone, for another length than 1,024 bytes.
bool pte2CopyRawMap(const uint8_t* data, size_t size, uint8_t (*map)[32]);
void pte2LoadGroundTextures();
void pte2FreeGroundTextures();
void pte2LoadDecalTextures();
// Read ground textures from their low-resolution variants ("%sl.tga").
extern uint8_t pte2LowDetailTextures;
// Bind textures to stages other than 0 (on by default).
extern uint8_t pte2MultiTexture;
extern int32_t pte2MaskTexture, pte2DetailTexture;
// Texture wrappers: -1 is no texture; the load adds flag 0x20 (the engine
// archive only); the alpha load takes the renderer's 32-bit format when it
// is the default, else 16-bit with four alpha bits.
int32_t pte2LoadTexture(const char* name, int format, uint32_t flags);
int32_t pte2LoadAlphaTexture(const char* name, uint32_t flags);
void pte2SetTexture(int32_t texture, int stage);
void pte2FreeTexture(int32_t texture);
void pte2DrawQuads24(const void* vertices, uint32_t primitiveType);
void pte2DrawQuads32(const void* vertices, uint32_t primitiveType);
void pte2ReloadTextures();
// The average 0x00RRGGBB of a block of texture pixels (grey 128 when the
// texture cannot be read, the block leaves it or the format is another),
// and an 0xAARRGGBB value per texel written into a texture; the pixel
// forms are 32-bit (A8R8G8B8, X8R8G8B8), A1R5G5B5 and R5G6B5.
uint32_t pte2AverageColour(int32_t texture, int x, int y, int w, int h);
void pte2WriteTexture(int32_t texture, const uint32_t* values);
uint32_t pte2AveragePixels(const uint8_t* bits, int format, int pitch, int width, int height, int x, int y, int w,
                           int h);
void pte2WritePixels(uint8_t* bits, int format, int pitch, int width, int height, const uint32_t* values);

// --- what the ground textures drive, owned by later modules ------------------------------

// The ground entries of crater codes 0-3 (terrain/tilemap.cpp).
extern int32_t pte2CraterGroundCodes[4];
// The ground detail map's own textures (terrain/detailmap.cpp).
void pte2ReloadDetailMap();
void pte2FreeDetailMap();
// The gas layers' release (terrain/gaslayers.cpp), the cloud map's and the
// water layer's textures (terrain/clouds.cpp, terrain/water.cpp).
void pte2FreeGasLayers();
void pte2FreeCloudMap();
void pte2FreeWaterTextures();

// --- the sky dome and the stars (terrain/skydome.cpp) ------------------------------------

constexpr int PTE2_STARS = 10000, PTE2_SKY_TABLE = 1024;

// The dome's and the stars' vertex: position, colour, one coordinate pair.
struct Pte2SkyVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    uint32_t colour = 0;
    float u = 0.0f, v = 0.0f;
};
static_assert(sizeof(Pte2SkyVertex) == 24);

struct Pte2Star {
    float ra = 0.0f, dec = 0.0f, magnitude = 0.0f;
};

struct Pte2SkyDome {
    uint32_t skyColour = 0;
    int32_t vertexCount = 0, triangleCount = 0;
    Pte2SkyVertex* vertices = nullptr;
    uint16_t* indices = nullptr;
    int32_t segments = 0;
    float top = 0.0f, radius = 0.0f;
    uint32_t sceneFogColour = 0, domeColour = 0, underwaterColour = 0;
    Pte2SkyVertex stars[PTE2_STARS];
    int32_t starCount = 0;
    // The star list as read: every line counts; a line without three
    // numbers keeps what its entry held.
    Pte2Star starTable[PTE2_STARS];
    int32_t starLines = 0;
    // Entry 2i the fog colour, 2i + 1 the sky colour of moment i.
    uint32_t table[PTE2_SKY_TABLE] = {};
    uint8_t built = 0;
    int32_t indexBuffer = -1, vertexBuffer = -1;
};
extern Pte2SkyDome pte2SkyDome;

void pte2ResetSkyDome();
void pte2LoadStars();
void pte2DrawSky();
void pte2DrawStars();
// Copies a colour table's bytes over the table: the whole entries the
// bytes hold are converted, the others keep theirs.
void pte2CopySkyTable(const uint8_t* data, size_t size);
// Reads a star list's text into the star table and the star vertices.
void pte2ParseStars(const char* data, size_t size);
// The moment (0-511) of a local time of the planet's day.
int32_t pte2SkyMoment(int32_t localTime, int32_t planetDay);
// Whether the sky pass draws the stars at that moment on the current type.
bool pte2StarsShow(int32_t moment);

// --- the environment pass's layers (terrain/layers.h) ---------------------------------------

// Each draws its layer with the view matrix the caller loaded: the distant
// ground (detailmap.cpp), the gas giant's and sky planes' stack
// (gaslayers.cpp), the cloud plane (clouds.cpp), the sea (water.cpp). Trees,
// the terrain objects and grass are drawn by vegetation.h's passes.
void pte2DrawEnvironment();
void pte2DrawGasLayers();
void pte2DrawClouds();
void pte2DrawWater();
