// Loading a planet: the demo planet through the third archive, reloads,
// names, destroying and type changes, gaseous and sky-plane planets, the
// height-grid and raw-map readers against damaged files, and the pixel
// forms of the texture helpers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/adapterlist.h"
#include "engine/graphics/displaydevice.h"
#include "host/gpu/object.h"
#include "platform/resource.h"
#include "terrain/layers.h"
#include "terrain/pte.h"
#include "terrain/pte2.h"
#include "tests/support/testenv.h"
#include "tests/terrain/pte2_demo_archive.h"

namespace {

TEST_F(Pte2DemoPlanet, EarthBecomesCurrentWithItsGridTexturesCameraTimeAndWeather)
{
    EXPECT_EQ(pte2PlanetSize(), 0);
    EXPECT_EQ(pte2PlanetDayMinutes(), 1440);
    ASSERT_TRUE(pte2LoadPlanet("earth"));
    const Pte2Engine& e = pte2Engine;
    ASSERT_TRUE(pte2CurrentPlanet);
    EXPECT_STREQ(pte2CurrentPlanet->name, "EARTH");
    EXPECT_STREQ(pte2CurrentPlanetType->name, "TEMPERATE");
    EXPECT_STREQ(e.planetName, "EARTH");
    EXPECT_EQ(e.worldWidth, 819200);
    EXPECT_EQ(pte2PlanetSize(), 4);
    EXPECT_EQ(pte2PlanetDayMinutes(), 1350);
    EXPECT_EQ(e.heightOffset, 40);
    EXPECT_EQ(e.hasClimates, 1);
    EXPECT_EQ(e.planetResources, 1);
    // The grid is the file, byte for byte; the outpost stands on a plateau.
    const std::string pte = demo("earth.pte");
    ASSERT_EQ(pte.size(), PTE2_FINE_GRID_BYTES);
    EXPECT_EQ(std::memcmp(e.fineHeights, pte.data(), pte.size()), 0);
    for (int dz = -6; dz <= 6; ++dz)
        for (int dx = -6; dx <= 6; ++dx)
            if (dx * dx + dz * dz <= 36) {
                EXPECT_EQ(e.fineHeights[516 + dz][508 + dx], 105) << dx << " " << dz;
            }
    // The type's ground textures, then the three crater textures.
    ASSERT_EQ(e.groundTextureCount, 4);
    const char* const names[] = {"grass1", "rock1", "mud2", "sand1", "rock2", "rock1", "mud2"};
    for (int i = 0; i < 7; ++i) EXPECT_STREQ(e.groundTextures[i].name, names[i]) << i;
    EXPECT_EQ(e.groundTextures[3].value, 3);
    EXPECT_EQ(pte2CraterGroundCodes[1], 4);
    EXPECT_EQ(pte2CraterGroundCodes[3], 6);
    // Camera in the middle, 10 up or clear of the ground; time 0, weather 128.
    EXPECT_DOUBLE_EQ(pte2Camera.worldX, 409600.0);
    EXPECT_DOUBLE_EQ(pte2Camera.worldZ, 409600.0);
    EXPECT_GE(pte2Camera.height, 10.0f);
    EXPECT_GE(pte2Camera.height, float(pte2GroundHeight(409600.0, 409600.0)) + 0.49f);
    EXPECT_EQ(pte2GetTimeOfDay(), 0);
    EXPECT_EQ(pte2WeatherState.weatherLevel, 128);
}

TEST_F(Pte2DemoPlanet, ReloadsNamesDestroyAndTypeChanges)
{
    // Reloading resets time and weather; names match in any case; another
    // name loads the first planet and answers false.
    ASSERT_TRUE(pte2LoadPlanet("EARTH"));
    pte2SetClockMinutes(600);
    pte2SetWeather(10);
    ASSERT_TRUE(pte2LoadPlanet("Earth"));
    EXPECT_EQ(pte2GetTimeOfDay(), 0);
    EXPECT_EQ(pte2WeatherState.weatherLevel, 128);
    EXPECT_FALSE(pte2LoadPlanet("nowhere"));
    EXPECT_STREQ(pte2CurrentPlanet->name, "EARTH");
    EXPECT_FALSE(pte2LoadPlanet(nullptr));

    // A reload places the camera where asked.
    EXPECT_TRUE(pte2ReloadPlanet("earth", 100000.0, 500.0, 300000.0));
    EXPECT_DOUBLE_EQ(pte2Camera.worldX, 100000.0);
    EXPECT_DOUBLE_EQ(pte2Camera.worldZ, 300000.0);

    // Destroying keeps the camera where it was.
    pte2SetCamera(123456.0, 700.0, 234567.0);
    pte2DestroyPlanet("earth");
    EXPECT_STREQ(pte2CurrentPlanet->type->name, "DESTROYED");
    EXPECT_STREQ(pte2CurrentPlanetType->name, "DESTROYED");
    EXPECT_EQ(pte2CurrentPlanet->destroyed, 1);
    EXPECT_STREQ(pte2CurrentPlanet->planetBitmap, "ptype18");
    EXPECT_STREQ(pte2Engine.groundTextures[0].name, "rock2");
    EXPECT_NEAR(pte2Camera.worldX, 123456.0, 1e-6);
    EXPECT_NEAR(pte2Camera.worldZ, 234567.0, 1e-6);

    // A type change of the current planet swaps its ground, not the engine's type.
    pte2ChangePlanetType("TEMPERATE");
    EXPECT_STREQ(pte2CurrentPlanet->type->name, "TEMPERATE");
    EXPECT_STREQ(pte2CurrentPlanetType->name, "DESTROYED");
    EXPECT_STREQ(pte2Engine.groundTextures[0].name, "grass1");
    pte2SetPlanetType("EARTH", "TEMPERATE");
    EXPECT_STREQ(pte2CurrentPlanetType->name, "TEMPERATE");

    // A jump to zone ALPHA's first scene stands on its plateau.
    pte2GotoLocation(0, pte2CurrentPlanet->zones->id, 0, -1);
    EXPECT_DOUBLE_EQ(pte2Camera.worldX, pte2CurrentPlanet->zones->placements->x);
    EXPECT_DOUBLE_EQ(pte2Camera.worldZ, pte2CurrentPlanet->zones->placements->z);
}

// A gas giant has only its layers and an all-zero grid, reads no height file
// and cannot be destroyed; a sky-plane planet has both layers and terrain.
TEST_F(Pte2DemoPlanet, GaseousAndSkyPlanePlanets)
{
    std::string error;
    ASSERT_TRUE(pte2ParsePlanets("[planet]\nname JOVE\ntype GASEOUS\nsize 8\ngasmap jovegas\nheightmap none\n"
                                 "[endplanet]\n[planet]\nname VEIL\ntype TEMPERATE GASEOUS\nsize 4\n"
                                 "heightmap earth\n[endplanet]\n",
                                 &error));
    ASSERT_TRUE(pte2LoadPlanet("jove"));
    EXPECT_EQ(pte2GasLayers.layerMax, 254);
    EXPECT_EQ(pte2GasLayers.flickerPeriod, 300);
    EXPECT_EQ(pte2Engine.climateTint[0], 0);
    for (const auto& row : pte2Engine.fineHeights)
        for (uint8_t v : row) ASSERT_EQ(v, 0);
    pte2DestroyPlanet("VEIL");
    pte2DestroyPlanet("JOVE");
    for (int i = 0; i < pte2PlanetCount; ++i) EXPECT_EQ(pte2Planets[i].destroyed, 0) << i;

    ASSERT_TRUE(pte2LoadPlanet("VEIL"));
    EXPECT_EQ(pte2GasLayers.layerMax, 254);
    EXPECT_EQ(pte2GasLayers.flickerPeriod, 100);
    EXPECT_EQ(std::memcmp(pte2Engine.fineHeights, demo("earth.pte").data(), PTE2_FINE_GRID_BYTES), 0);
}

// A height grid of another size is refused like a missing one: the box
// names the file and the game stops; nothing is written past the grid.
TEST_F(Pte2DemoPlanet, DamagedHeightGridsStopTheGameNamingTheFile)
{
    const std::string pte = demo("earth.pte");
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {{"empty", ""}, {"short", pte.substr(1)}, {"long", pte + "x"}};
    for (const Case& c : cases) {
        put("earth.pte", c.bytes);
        EXPECT_EXIT(pte2LoadPlanet("earth"), ::testing::ExitedWithCode(1), "Cannot find file earth.pte") << c.what;
    }
    ASSERT_EQ(unlink((dir / "reslib3/earth.pte").c_str()), 0);
    put("other.txt", "");
    EXPECT_EXIT(pte2LoadPlanet("earth"), ::testing::ExitedWithCode(1), "Cannot find file earth.pte");

    // A global grid named by the planet is read the same way.
    put("earth.pte", pte);
    std::string error;
    ASSERT_TRUE(pte2ParsePlanets("[planet]\nname EARTH\ntype TEMPERATE\nsize 4\nheightmap earth\n"
                                 "gheightmap -earth\n[endplanet]\n",
                                 &error));
    EXPECT_EXIT(pte2LoadPlanet("earth"), ::testing::ExitedWithCode(1), "Cannot find file earth.ghm");
    std::string ghm(PTE2_GLOBAL_GRID_BYTES, '\0');
    ghm[0] = 1;
    ghm[513] = char(200);
    put("earth.ghm", ghm.substr(0, ghm.size() - 1));
    EXPECT_EXIT(pte2LoadPlanet("earth"), ::testing::ExitedWithCode(1), "Cannot find file earth.ghm");
    put("earth.ghm", ghm);
    ASSERT_TRUE(pte2LoadPlanet("earth"));
    // The planet marks the global grid inverted: v becomes 256 - v.
    EXPECT_EQ(pte2Engine.globalHeights[0][0], 255);
    EXPECT_EQ(pte2Engine.globalHeights[1][1], 56);
    EXPECT_EQ(pte2Engine.globalHeights[0][1], 0);
}

// A missing or damaged raw map is reported and the entry keeps its map.
TEST_F(Pte2DemoPlanet, DamagedRawMapsKeepThePreviousMap)
{
    ASSERT_TRUE(pte2LoadPlanet("earth"));
    const std::string ht = demo("grass1_ht.raw"), fm = demo("grass1_fm.raw");
    ASSERT_EQ(ht.size(), 1024u);
    ASSERT_EQ(fm.size(), 1024u);
    EXPECT_EQ(std::memcmp(pte2Engine.groundTextures[0].heightMap, ht.data(), 1024), 0);
    EXPECT_EQ(std::memcmp(pte2Engine.groundTextures[0].vegetationMap, fm.data(), 1024), 0);
    std::memset(pte2Engine.groundTextures[0].heightMap, 7, 1024);
    std::memset(pte2Engine.groundTextures[0].vegetationMap, 9, 1024);
    const std::string damaged[] = {"", ht.substr(1), ht + "x"};
    for (const std::string& bytes : damaged) {
        put("grass1_ht.raw", bytes);
        put("grass1_fm.raw", bytes);
        ASSERT_TRUE(pte2LoadPlanet("earth"));
        EXPECT_EQ(pte2Engine.groundTextures[0].heightMap[31][31], 7) << bytes.size();
        EXPECT_EQ(pte2Engine.groundTextures[0].vegetationMap[0][0], 9) << bytes.size();
    }
}

// With a renderer (null device) the ground textures load from the engine
// archive and their atlas cells get the shades the tool drew.
TEST_F(Pte2DemoPlanet, GroundTexturesLoadWithTheirCellColours)
{
    ASSERT_TRUE(AdapterList::Build(std::make_unique<D3DObject>(gpu::create_null_object())));
    auto renderer = std::make_unique<D3DDisplayDevice>(0);
    ASSERT_EQ(renderer->InitDevice(nullptr, nullptr), 1);
    renderer->SetTextureArchives(pte2GameArchives[0], pte2GameArchives[0]);
    g_renderer = renderer.get();

    ASSERT_TRUE(pte2LoadPlanet("earth"));
    const Pte2Engine& e = pte2Engine;
    for (int i = 0; i < e.groundTextureCount + 3; ++i) {
        const Pte2GroundTexture& t = e.groundTextures[i];
        ASSERT_GE(t.texture, 0) << t.name;
        EXPECT_EQ(t.texture2, t.texture);
        // Cell shades grow with the cell number (in 16-bit pixels the
        // darker textures' neighbouring cells may round together).
        EXPECT_GT(t.cellColour[15] & 0xFF00u, t.cellColour[0] & 0xFF00u) << t.name;
    }
    for (int j = 1; j < 16; ++j)
        EXPECT_GT(e.groundTextures[0].cellColour[j] & 0xFF00u, e.groundTextures[0].cellColour[j - 1] & 0xFF00u) << j;
    // grass1 is 4a7a3a: cell 15 is 25/25 of it, the check averaging out.
    EXPECT_NEAR(int(e.groundTextures[0].cellColour[15] >> 8 & 0xFF), 0x7A, 3);
    EXPECT_GE(e.transitionTexture, 0);
    EXPECT_GE(e.groundTextures[64].texture, 0);
    EXPECT_EQ(e.groundTextures[64].texture2, -1);
    EXPECT_GE(e.waterTexture2, 0);
    ASSERT_EQ(e.siteTextureCount, 1);
    EXPECT_GE(e.groundTextures[128].texture, 0);
    EXPECT_EQ(e.groundTextures[128].cellColour[0], 0xFF000000u);
    EXPECT_GE(pte2MaskTexture, 0);
    EXPECT_GE(pte2DetailTexture, 0);
    EXPECT_GE(e.mapTexture, 0);
    ASSERT_GE(pte2DecalCount, 1);
    EXPECT_GE(pte2DecalTextures[0], 0);

    // Low detail: the low-resolution files, all 16 cells the top-left block's.
    pte2LowDetailTextures = 1;
    ASSERT_TRUE(pte2LoadPlanet("earth"));
    pte2LowDetailTextures = 0;
    const Pte2GroundTexture& low = e.groundTextures[0];
    ASSERT_GE(low.texture, 0);
    for (int j = 1; j < 16; ++j) EXPECT_EQ(low.cellColour[j], low.cellColour[0]) << j;

    // Releasing the planet frees every id.
    pte2ReleasePlanetResources();
    EXPECT_EQ(e.groundTextures[0].texture, -1);
    EXPECT_EQ(e.groundTextures[128].texture, -1);
    EXPECT_EQ(e.transitionTexture, -1);
    EXPECT_EQ(e.mapTexture, -1);
    EXPECT_EQ(pte2DecalTextures[0], -1);
    g_renderer = nullptr;
    renderer.reset();
    AdapterList::Clear();
}

TEST(Pte2Readers, GridsAndRawMapsTakeExactlyTheirSize)
{
    static uint8_t grid[PTE2_FINE_GRID_BYTES + 1];
    uint8_t map[33][32];
    const std::vector<uint8_t> bytes(PTE2_FINE_GRID_BYTES + 1, 0xAB);
    const struct {
        size_t size, gridSize;
        bool ok;
    } cases[] = {
        {0, PTE2_FINE_GRID_BYTES, false},
        {PTE2_FINE_GRID_BYTES - 1, PTE2_FINE_GRID_BYTES, false},
        {PTE2_FINE_GRID_BYTES + 1, PTE2_FINE_GRID_BYTES, false},
        {PTE2_FINE_GRID_BYTES, PTE2_FINE_GRID_BYTES, true},
        {PTE2_GLOBAL_GRID_BYTES - 1, PTE2_GLOBAL_GRID_BYTES, false},
        {PTE2_GLOBAL_GRID_BYTES + 1, PTE2_GLOBAL_GRID_BYTES, false},
        {PTE2_GLOBAL_GRID_BYTES, PTE2_GLOBAL_GRID_BYTES, true},
    };
    for (const auto& c : cases) {
        std::memset(grid, 0, sizeof grid);
        EXPECT_EQ(pte2CopyHeightGrid(bytes.data(), c.size, grid, c.gridSize), c.ok) << c.size;
        EXPECT_EQ(grid[0], c.ok ? 0xAB : 0) << c.size;
        EXPECT_EQ(grid[c.gridSize], 0) << c.size;
    }
    for (size_t size : {size_t(0), size_t(1023), size_t(1025), size_t(1024)}) {
        std::memset(map, 0, sizeof map);
        EXPECT_EQ(pte2CopyRawMap(bytes.data(), size, map), size == 1024) << size;
        EXPECT_EQ(map[31][31], size == 1024 ? 0xAB : 0) << size;
        EXPECT_EQ(map[32][0], 0) << size;
    }
    EXPECT_FALSE(pte2CopyRawMap(nullptr, 1024, map));
}

// The four pixel forms of the texture helpers; any other form is grey and
// left unwritten.
TEST(Pte2Pixels, AverageAndWriteInTheFourForms)
{
    const struct {
        int format, bytes;
        uint32_t written, average;
    } cases[] = {
        {21, 4, 0x80FF8040u, 0xFF8040u},
        {22, 4, 0x80FF8040u, 0xFF8040u},
        // 5 bits: 0xFF -> 31 -> 255, 0x80 -> 16 -> 132, 0x40 -> 8 -> 66
        {25, 2, 0x80FF8040u, 0xFF8442u},
        // 6-bit green: 0x80 -> 32 -> 130
        {23, 2, 0x80FF8040u, 0xFF8242u},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bits(size_t(4 * 2 * c.bytes), 0);
        const std::vector<uint32_t> values(8, c.written);
        pte2WritePixels(bits.data(), c.format, 4 * c.bytes, 4, 2, values.data());
        EXPECT_EQ(pte2AveragePixels(bits.data(), c.format, 4 * c.bytes, 4, 2, 0, 0, 4, 2), c.average) << c.format;
        EXPECT_EQ(pte2AveragePixels(bits.data(), c.format, 4 * c.bytes, 4, 2, 2, 1, 2, 1), c.average) << c.format;
    }
    // The alpha bit of A1R5G5B5 is bit 31.
    uint16_t pixel = 0;
    const uint32_t opaque = 0x80000000u, clear = 0x7FFFFFFFu;
    pte2WritePixels(reinterpret_cast<uint8_t*>(&pixel), 25, 2, 1, 1, &opaque);
    EXPECT_EQ(pixel, 0x8000);
    pte2WritePixels(reinterpret_cast<uint8_t*>(&pixel), 25, 2, 1, 1, &clear);
    EXPECT_EQ(pixel, 0x7FFF);
    // A mixed block averages with integer division.
    const uint32_t two[2] = {0x00000000u, 0x00030201u};
    uint8_t mixed[8] = {};
    pte2WritePixels(mixed, 21, 8, 2, 1, two);
    EXPECT_EQ(pte2AveragePixels(mixed, 21, 8, 2, 1, 0, 0, 2, 1), 0x010100u);
    // Another form, a block outside the texture or no pixels: grey.
    uint8_t other[16] = {1, 2, 3, 4};
    pte2WritePixels(other, 26, 8, 4, 1, two);
    EXPECT_EQ(other[0], 1);
    EXPECT_EQ(pte2AveragePixels(other, 26, 8, 4, 1, 0, 0, 1, 1), 0x808080u);
    EXPECT_EQ(pte2AveragePixels(mixed, 21, 8, 2, 1, 1, 0, 2, 1), 0x808080u);
    EXPECT_EQ(pte2AveragePixels(nullptr, 21, 8, 2, 1, 0, 0, 1, 1), 0x808080u);
    // Without a renderer every texture id is none.
    EXPECT_EQ(pte2LoadTexture("grass1.tga", 0, 0x100), -1);
    EXPECT_EQ(pte2AverageColour(-1, 0, 0, 16, 16), 0x808080u);
}

}  // namespace
