// The tile map on the demo planet EARTH: its types and colour pixels after
// the load, camera steps that regenerate one column (across the map border
// too) or a column and a row, the crater marker at the outpost, the colour
// map read back from the map texture on the OpenGL device, and the damaged
// crater stamps that stop the game.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/graphics/adapterlist.h"
#include "engine/graphics/devicehooks.h"
#include "engine/graphics/displaydevice.h"
#include "host/gpu/object.h"
#include "terrain/layers.h"
#include "terrain/pte.h"
#include "tests/terrain/pte2_demo_archive.h"

namespace {

constexpr int kSea = 41;   // the demo's water level 40 and its climate's water 1

// The camera's window offset of a ring coordinate.
int offset(int ring, int centre)
{
    int d = ring - centre;
    if (d < -128) d += 256;
    if (d > 127) d -= 256;
    return d;
}

struct Pte2EarthTiles : Pte2DemoPlanet {
    void SetUp() override
    {
        Pte2DemoPlanet::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(pte2LoadPlanet("earth"));
    }
    static Pte2TileRecord& tile(int x, int z) { return pte2TileMap[x & 255][z & 255]; }
    static void markAll()
    {
        for (auto& column : pte2TileMap)
            for (auto& t : column) t.site = 7;
    }
    // The ring tiles generated since markAll.
    static std::vector<std::pair<int, int>> regenerated()
    {
        std::vector<std::pair<int, int>> out;
        for (int x = 0; x < 256; ++x)
            for (int z = 0; z < 256; ++z)
                if (pte2TileMap[x][z].site == 0) out.emplace_back(x, z);
        return out;
    }
    // The fine-grid byte a ring tile was generated from.
    static int gridByte(int x, int z)
    {
        const Pte2TileWindow& w = pte2TileWindow;
        return pte2FineHeightByte(w.gridX + offset(x, w.centreX), w.gridZ + offset(z, w.centreZ));
    }
};

TEST_F(Pte2EarthTiles, SeaIsTheFloorLandTakesTheThresholdTypesAndPixelsTheirCells)
{
    ASSERT_EQ(pte2ClimateState.thresholdCount, 4);
    ASSERT_EQ(pte2BandThreshold[0][0], 255);
    ASSERT_EQ(pte2BandScale[0], 1.0f);
    ASSERT_EQ(pte2BandWater[0], 1.0f);
    const Pte2TileWindow& w = pte2TileWindow;
    EXPECT_EQ(w.centreX, pte2Camera.tileX);
    EXPECT_EQ(w.centreZ, pte2Camera.tileZ);
    int sea = 0, land = 0;
    for (int x = 0; x < 256; ++x)
        for (int z = 0; z < 256; ++z) {
            const Pte2TileRecord& t = pte2TileMap[x][z];
            if (t.site) continue;   // the outpost's pad keeps its own ground
            const int hi = gridByte(x, z) - kSea;
            if (hi < 0) {
                ++sea;
                ASSERT_EQ(t.type, 0) << x << ", " << z;
            } else {
                ++land;
                int type = 2;
                if (hi > 10) type = 1;
                if (hi > 60) type = 2;
                if (hi > 120) type = 3;
                if (t.roughness > 5 || t.roughness < -5) type = std::max(type - 1, 1);
                ASSERT_EQ(t.type, type) << x << ", " << z;
            }
            if (t.coast) continue;   // the builder keeps the coast shape in the variant
            const uint32_t cell = pte2Engine.groundTextures[t.type].cellColour[t.variant];
            uint32_t pixel = 0xFF000000u;
            for (int shift = 16; shift >= 0; shift -= 8)
                pixel |= uint32_t(std::clamp(int(cell >> shift & 255) + int(t.shade >> shift & 255) - 190, 0, 255))
                         << shift;
            ASSERT_EQ(pte2ColourMap[z][x], pixel) << x << ", " << z;
        }
    EXPECT_GT(sea, 1000);
    EXPECT_GT(land, 1000);
}

TEST_F(Pte2EarthTiles, OneTileStepsRegenerateOneColumnAcrossTheBorderToo)
{
    ASSERT_EQ(pte2Camera.tileX, 0) << "the load places the camera on a map-cell border";
    struct Step {
        const char* what;
        float dx, dz;
        int tileX, tileZ;
        int column, row;   // ring column and row that enter (-1 none)
    };
    const Step steps[] = {
        {"-x across the border: 0 to 255", -800.0f, 0.0f, 255, 0, 127, -1},
        {"+x across the border: 255 to 0", 800.0f, 0.0f, 0, 0, 127, -1},
        {"+x", 800.0f, 0.0f, 1, 0, 128, -1},
        {"-z across the border", 0.0f, -800.0f, 1, 255, -1, 127},
        {"diagonal: x, then z", 800.0f, 800.0f, 2, 0, 129, 127},
    };
    for (const Step& s : steps) {
        markAll();
        pte2MoveCamera(s.dx, 0.0f, s.dz);
        EXPECT_EQ(pte2Camera.tileX, s.tileX) << s.what;
        EXPECT_EQ(pte2Camera.tileZ, s.tileZ) << s.what;
        const auto fresh = regenerated();
        const size_t expected = (s.column >= 0 ? 256u : 0u) + (s.row >= 0 ? 256u : 0u) -
                                (s.column >= 0 && s.row >= 0 ? 1u : 0u);
        EXPECT_EQ(fresh.size(), expected) << s.what;
        for (auto [x, z] : fresh) ASSERT_TRUE(x == s.column || z == s.row) << s.what << ": " << x << ", " << z;
        // Every regenerated tile stands where its grid byte says.
        for (auto [x, z] : fresh) ASSERT_TRUE(gridByte(x, z) >= kSea || tile(x, z).type == 0) << s.what;
    }
    // The scrolled window holds what a full rebuild at the tile gives.
    std::vector<std::tuple<int, int, uint32_t>> scrolled;
    for (auto& column : pte2TileMap)
        for (auto& t : column) scrolled.emplace_back(t.type, t.roughness, t.shade);
    pte2Engine.forceRebuild = 1;
    pte2UpdateTerrain(1);
    size_t i = 0;
    for (auto& column : pte2TileMap)
        for (auto& t : column) ASSERT_EQ(scrolled[i++], std::make_tuple(int(t.type), int(t.roughness), t.shade));
}

TEST_F(Pte2EarthTiles, AMarkerAtTheOutpostLowersItsTilesByTheStampAndRegeneratesTheWindow)
{
    // The outpost of zone ALPHA stands on absolute tile (508, 515).
    const double x = 508 * 800.0 + 400.0, z = 515 * 800.0 + 400.0;
    pte2SetCamera(x, 200.0, z);
    const int cx = pte2Camera.tileX, cz = pte2Camera.tileZ;
    ASSERT_EQ(cx, 508 - 256);
    ASSERT_EQ(cz, 515 - 512);
    const float plateau = tile(cx, cz).height;
    ASSERT_EQ(plateau, float(105 - kSea) * 50.0f);
    const float aside = tile(cx + 20, cz).height, rim = tile(cx + 15, cz).height;
    markAll();
    pte2AddMarker("earth", x, z, 16);
    EXPECT_EQ(pte2Engine.forceRebuild, 1);
    pte2UpdateTerrain(1);
    // The whole window, the outpost's own tile then stamped as site ground.
    EXPECT_EQ(regenerated().size(), 65535u) << "the whole window";
    EXPECT_EQ(tile(cx, cz).site, 1);
    EXPECT_EQ(pte2Engine.groundTextures[tile(cx, cz).type].name, std::string("sitepad"));
    // The bowl's middle is 40 below the bias: -40 x 16 / 128 = -5 units; the
    // outpost's stamp levels its tiles to that height.
    EXPECT_EQ(tile(cx, cz).height, plateau - 5.0f * 50.0f);
    EXPECT_EQ(tile(cx + 2, cz).height, plateau - 5.0f * 50.0f);
    EXPECT_EQ(tile(cx + 3, cz).type, pte2CraterGroundCodes[1]) << "rock inside, beside the outpost";
    EXPECT_EQ(pte2Engine.groundTextures[tile(cx + 3, cz).type].name, std::string("rock2"));
    EXPECT_EQ(tile(cx + 20, cz).height, aside) << "outside the marker";
    EXPECT_GE(tile(cx + 15, cz).height, rim) << "the rim is raised or level";
    EXPECT_EQ(pte2SelectedMarkerCount, 1);
}

TEST_F(Pte2EarthTiles, DamagedCraterStampsStopTheGameNamingTheFile)
{
    const std::string pcr = demo("crater1.pcr");
    ASSERT_EQ(pcr.size(), PTE2_CRATER_BYTES);
    EXPECT_EQ(uint8_t(pcr[64 * 256 + 64]), 128 - 40);
    EXPECT_EQ(pcr[64 * 256 + 128 + 64], 1);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {{"empty", ""}, {"short", pcr.substr(1)}, {"long", pcr + "x"}};
    for (const auto& c : cases) {
        put("crater1.pcr", c.bytes);
        EXPECT_EXIT(pte2LoadCraters(), ::testing::ExitedWithCode(1), "Cannot find file crater1.pcr") << c.what;
    }
    ASSERT_EQ(unlink((dir / "reslib3/crater1.pcr").c_str()), 0);
    put("other.txt", "");
    EXPECT_EXIT(pte2LoadCraters(), ::testing::ExitedWithCode(1), "Cannot find file crater1.pcr");
}

// The colour map in the planet map texture on the OpenGL device, its
// origin at the window's corner.
TEST_F(Pte2EarthTiles, TheMapTextureReadsBackAsTheRotatedColourMap)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("tiles", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    gpu::Object* object = gpu::create_object();
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(AdapterList::Build(std::make_unique<D3DObject>(object)));
    auto renderer = std::make_unique<D3DDisplayDevice>(0);
    g_renderer = renderer.get();
    renderer_sleep_ms = [](uint32_t) {};
    ASSERT_EQ(renderer->InitDevice(nullptr, window), 1) << renderer->GetLastErrorText();
    renderer->SetTextureArchives(pte2GameArchives[0], pte2GameArchives[0]);
    pte2Shutdown();
    pte2Init();
    ASSERT_TRUE(pte2LoadPlanet("earth"));
    const int32_t tex = pte2Engine.mapTexture;
    ASSERT_GE(tex, 0);
    EXPECT_GE(pte2PatchState.vertexBuffer, 0);
    EXPECT_GT(pte2PatchState.vertexCount, 0);
    const auto check = [&](const char* what) {
        const int width = g_renderer->GetTextureWidth(tex), height = g_renderer->GetTextureHeight(tex);
        ASSERT_EQ(width, 256) << what;
        ASSERT_EQ(height, 256) << what;
        int format = 0, pitch = 0;
        auto* bits = static_cast<uint8_t*>(g_renderer->LockTexture(tex, &format, &pitch));
        ASSERT_NE(bits, nullptr) << what;
        const int ox = (pte2TileWindow.centreX - 128) & 255, oz = (pte2TileWindow.centreZ - 128) & 255;
        std::vector<uint32_t> rotated(size_t(width) * size_t(height));
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i) rotated[size_t(j) * width + i] = pte2ColourMap[(oz + j) & 255][(ox + i) & 255];
        std::vector<uint8_t> expected(size_t(pitch) * size_t(height));
        pte2WritePixels(expected.data(), format, pitch, width, height, rotated.data());
        const int rowBytes = width * (format == 21 || format == 22 ? 4 : 2);
        int differing = 0;
        for (int j = 0; j < height; ++j)
            differing += std::memcmp(bits + size_t(j) * pitch, expected.data() + size_t(j) * pitch, rowBytes) != 0;
        g_renderer->UnlockTexture(tex, bits);
        EXPECT_EQ(differing, 0) << what << " (format " << format << ")";
        // Not a flat picture: land and sea, cells and shades.
        EXPECT_GT(std::set<uint32_t>(rotated.begin(), rotated.end()).size(), 16u) << what;
    };
    check("after the load");
    pte2MoveCamera(800.0f, 0.0f, -800.0f);
    check("after a diagonal step");

    // The far patches and the distant map mesh draw on the device; the
    // mesh's release clears the detail map's ready flag.
    pte2CreateMapMesh();
    ASSERT_GE(pte2PatchState.mapVertexBuffer, 0);
    ASSERT_GE(pte2PatchState.mapIndexBuffer, 0);
    pte2RefreshMapMesh();
    auto* mesh = static_cast<Pte2TerrainVertex*>(g_renderer->LockVertexBuffer(pte2PatchState.mapVertexBuffer, 0, 1089, 0));
    ASSERT_NE(mesh, nullptr);
    std::vector<Pte2TerrainVertex> expected(1089);
    pte2MapMeshVertices(expected.data());
    EXPECT_EQ(mesh[40].y, expected[40].y);
    EXPECT_EQ(mesh[40].u0, expected[40].u0);
    g_renderer->UnlockVertexBuffer(pte2PatchState.mapVertexBuffer);
    g_renderer->BeginScene();
    g_renderer->Clear(CLEAR_COLOUR | CLEAR_DEPTH);
    for (int pass = 0; pass < 3; ++pass) pte2DrawPatches(pass);
    pte2DrawMapMesh();
    g_renderer->EndScene();
    EXPECT_GT(pte2PatchState.baseGroupCount, 0);
    pte2DetailMap.created = 1;
    pte2ReleaseMapMesh();
    EXPECT_EQ(pte2PatchState.mapVertexBuffer, -1);
    EXPECT_EQ(pte2DetailMap.created, 0);

    pte2Shutdown();
    EXPECT_EQ(pte2PatchState.vertexBuffer, -1);
    EXPECT_EQ(terrain_restore_billboards, nullptr);
    g_renderer = nullptr;
    renderer.reset();
    AdapterList::Clear();
    SDL_DestroyWindow(window);
}

}  // namespace
