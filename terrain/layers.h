#pragma once
// The layers of the surface drawing above and below the ground: the sea
// (water.cpp), the cloud plane (clouds.cpp), the gas giants' and sky
// planes' stack (gaslayers.cpp) and the distant ground with its detail map
// (detailmap.cpp). The scene's surface pass calls their draws (pte2.h);
// the planet load and the ground textures set them up and free them.

#include <cstdint>

#include "terrain/pte2.h"

namespace gpu {
class Device;
class ShaderProgram;
class VertexDeclaration;
class VertexBuffer;
class IndexBuffer;
class Texture;
}  // namespace gpu

// The switches of the layers the game copies from its settings every frame
// ("PteOceanDetailMesh", "PteOceanDetailTexture", "PteCloudPlane"); the
// shaderless paths are pte2NoWaterShader and pte2NoCloudShader.
struct Pte2LayerSwitches {
    uint8_t oceanMesh = 1, oceanTexture = 1;
};
extern Pte2LayerSwitches pte2LayerSwitches;

// Device objects the layers make themselves (terrain/water.cpp): a texture
// read from the working folder by game path (null when it does not load), a
// program assembled from its text (null when it fails), and the release of
// any of them.
gpu::Texture* pte2LoadFileTexture(const char* path);
gpu::ShaderProgram* pte2AssembleProgram(gpu::Device& device, const char* text);
template <class T>
void pte2ReleaseObject(T*& object)
{
    if (object) object->release();
    object = nullptr;
}

// --- water (terrain/water.cpp) -----------------------------------------------------------

// `enabled` stays 1; `hasWaterMap` is the planet type's water-map flag,
// set by each planet load.
struct Pte2WaterLayer {
    uint8_t enabled = 1, hasWaterMap = 0;
};
extern Pte2WaterLayer pte2WaterLayer;

// The water grid's vertex: position, two coordinate pairs and an unused
// colour (32 bytes).
struct Pte2WaterVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
    uint32_t colour = 0;
};
static_assert(sizeof(Pte2WaterVertex) == 32);

constexpr int PTE2_WATER_SIDE = 21, PTE2_WATER_VERTICES = 441, PTE2_WATER_TRIANGLES = 800;
// The water's swell repeats every six minutes of real time: it grows for
// three minutes as it did frame by frame at 60 frames a second, then
// returns the same way.
constexpr uint32_t PTE2_WATER_PERIOD_MS = 360000;

struct Pte2Water {
    int32_t vertexCount = PTE2_WATER_VERTICES, triangleCount = PTE2_WATER_TRIANGLES;
    gpu::Device* device = nullptr;
    gpu::VertexBuffer* smallGrid = nullptr;
    gpu::VertexBuffer* bigGrid = nullptr;
    gpu::IndexBuffer* indices = nullptr;
    gpu::Texture* colourTexture = nullptr;
    gpu::Texture* bumpTexture = nullptr;
    gpu::ShaderProgram* shader = nullptr;
    gpu::VertexDeclaration* declaration = nullptr;
    int32_t frameCount = 0;
    // m00, m01, m10, m11 of the bump-environment matrix, and the alpha
    // added to the water's.
    float bumpMatrix[4] = {};
    float fade = 0.0f;
    // The clock at the first drawn frame (0 before it).
    uint32_t startMs = 0;
};
extern Pte2Water pte2Water;
extern const char* const pte2WaterShaderText;

// The grids' vertices and the shared indices as the set-up writes them.
void pte2WaterGrid(float scale, Pte2WaterVertex* out);
void pte2WaterIndices(uint16_t* out);
// The swell `elapsed` milliseconds after the first drawn frame.
void pte2WaterAnimation(uint32_t elapsed, float bumpMatrix[4], float* fade);
void pte2RenderWater();
void pte2SetWaterConstants();
void pte2ReleaseWater();

// --- clouds (terrain/clouds.cpp) ---------------------------------------------------------

// `enabled` follows "PteCloudPlane"; `hasCloudMap` the planet type's
// cloud-map flag; the cloud map itself is loaded and freed with the planet
// but not drawn.
struct Pte2CloudLayer {
    uint8_t enabled = 1, hasCloudMap = 0;
    int32_t cloudMapTexture = -1;
    int32_t param1 = 0;
    float param2 = 0.0f, param3 = 0.0f;
};
extern Pte2CloudLayer pte2CloudLayer;

// The tables by weather level, one entry more than the 256 levels so that
// 256 - level stays inside at level 0.
constexpr int PTE2_CLOUD_TABLE = 257;
constexpr float PTE2_CLOUD_HEIGHT = 10000.0f;

struct Pte2CloudVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float u = 0.0f, v = 0.0f;
};
static_assert(sizeof(Pte2CloudVertex) == 20);

struct Pte2Clouds {
    gpu::Device* device = nullptr;
    gpu::VertexBuffer* quad = nullptr;
    gpu::Texture* texture = nullptr;
    gpu::ShaderProgram* vertexShader = nullptr;
    gpu::ShaderProgram* pixelShader = nullptr;
    gpu::VertexDeclaration* declaration = nullptr;
    uint8_t useShader = 1;
    float scrollX = -0.005585f, scrollY = 0.000915f, timeScale = 0.001f;
    // Which texture the set-up chose: "cloudsP.tga", "cloudsN.tga" or
    // "clouds_fb.tga".
    const char* textureName = nullptr;
    float tables[6][PTE2_CLOUD_TABLE] = {};
};
extern Pte2Clouds pte2Clouds;
extern const char* const pte2CloudVertexShaderText;
extern const char* const pte2CloudPixelShaderText;

void pte2FillCloudTables(float (*tables)[PTE2_CLOUD_TABLE]);
// The texture factor of the cloud darkness and cover: grey 256 - dark
// held to 255, alpha (cover - 255) x 2.5 + 50 held to 0-255.
uint32_t pte2CloudTextureFactor(int32_t cloudDark, int32_t cloudCover);
void pte2RenderClouds();
void pte2SetCloudConstants(float height, float weatherLevel);
void pte2ReleaseClouds();

// --- gas giants and sky planes (terrain/gaslayers.cpp) -----------------------------------

constexpr int PTE2_GAS_LAYERS = 255;
constexpr size_t PTE2_GAS_MAP_BYTES = 512 * 256;

struct Pte2GasLayer {
    int32_t texture = -1;
    uint8_t baseAlpha = 0;
    uint32_t colour = 0;
    int32_t flicker = 0, flickerStep = 0;
    float speed1 = 0.0f, speed2 = 0.0f;
    float vOffset = 0.0f, uOffset = 0.0f;
    int32_t repeat = 1;
};

// The plane's vertex: position, colour, one coordinate pair (24 bytes).
struct Pte2GasVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    uint32_t colour = 0;
    float u = 0.0f, v = 0.0f;
};
static_assert(sizeof(Pte2GasVertex) == 24);

struct Pte2GasLayers {
    Pte2GasLayers();
    uint8_t gasMap[256][512] = {};
    int32_t quads[5][4] = {};
    Pte2GasLayer layers[PTE2_GAS_LAYERS];
    int32_t layerMax = 0;
    // One flicker start in this many random draws.
    int32_t flickerPeriod = 300;
    Pte2GasVertex vertices[8];
    Pte2GasVertex baseVertices[8];
    float mapScrollZ = 0.0f, mapScrollX = 0.0f;
    // The first plane drawn by the last draw (tests).
    int32_t firstPlane = 0;
};
extern Pte2GasLayers pte2GasLayers;

void pte2AddGasLayer(int index, const char* name, float speed1, float speed2, uint32_t colour, int baseAlpha,
                     int kind, int repeatTimesFive);
// Copies a gas map's bytes: false, the map left alone, for another length
// than 131,072 bytes.
bool pte2CopyGasMap(const uint8_t* data, size_t size);
void pte2ScrollGasLayer(int index);
// One draw's flicker step of a plane.
void pte2FlickerGasLayer(Pte2GasLayer& layer, int32_t period);
// The 256 x 256 texels the rebuild writes into the planet map.
void pte2GasTexels(uint32_t* out);

// --- the environment layer and the ground detail map (terrain/detailmap.cpp) ---------------

struct Pte2DetailMap {
    int32_t texture = -1;
    uint8_t created = 0;
};
extern Pte2DetailMap pte2DetailMap;
// 2 draws the distant ground with its detail map, 0 nothing.
struct Pte2EnvironmentLayer {
    int32_t mode = 2;
};
extern Pte2EnvironmentLayer pte2EnvironmentLayer;

int32_t pte2CreateDetailMap();
void pte2DrawDetailMap();

// --- the coastal heights, the ground spot and surface marks (terrain/coast.cpp) -----------

// 256 x 256 bytes; the coast queries use 256 - value.
extern uint8_t pte2CoastalHeights[256][256];
// Copies the table's bytes: false, the table left alone, for another length
// than 65,536 bytes.
bool pte2CopyCoastalHeights(const uint8_t* data, size_t size);

// A quad cut at the borders of the camera's tile and lifted onto the
// ground: one or two triangle fans.
struct Pte2DrapedMesh {
    Pte2TerrainVertex vertices[64];
    int32_t fanTriangles[2] = {};
    int32_t fanVertices[2] = {};
    int32_t fanFirst[2] = {};
    int32_t fanCount = 1;
};

constexpr int PTE2_SELECTED_MARKS = 257;

struct Pte2Mark {
    int32_t index = 0;
    int32_t texture = -1;
    int32_t slot = 0;
    float alpha = 0.0f;
    // Opacity lost per frame; -1 never fades.
    float fade = 0.0f;
    int32_t tileX = 0, tileZ = 0;
    double x = 0.0, z = 0.0;
    float inTileX = 0.0f, inTileZ = 0.0f;
    int32_t size = 0;
    int32_t relX = 0, relZ = 0;
    int32_t range = 1;
    Pte2TerrainVertex quad[4];
    Pte2DrapedMesh mesh;
    Pte2TerrainVertex drawMesh[64];
    uint8_t built = 0;
    Pte2Mark* next = nullptr;
    Pte2Mark* prev = nullptr;
};

struct Pte2MarkSelection {
    Pte2Mark* marks[PTE2_SELECTED_MARKS] = {};
    int32_t count = 0;
};
extern Pte2MarkSelection pte2MarkSelection;
extern Pte2TerrainVertex pte2GroundSpotTemplate[4];

// Cuts and drapes a quad given from the camera tile's corner (x 0 ... 800,
// z -800 ... 0), its corners in the template's order; the heights are taken
// `shiftX`, `shiftZ` units from the vertex (a mark's own place).
void pte2BuildGroundMesh(Pte2DrapedMesh* out, const Pte2TerrainVertex* quad, float shiftX = 0.0f,
                         float shiftZ = 0.0f);
Pte2Mark* pte2AddMark(int decal, double x, double z, int size, int kind, int alpha, float fade);
Pte2Mark* pte2AddMarkTexture(int32_t texture, double x, double z, int size, int kind, int alpha, float fade);
void pte2DrawMarks();
Pte2Mark* pte2RemoveMark(Pte2Mark* mark);
void pte2OffsetMarkVertex(Pte2TerrainVertex* out, const Pte2TerrainVertex& vertex, float dx, float dz, int size);
