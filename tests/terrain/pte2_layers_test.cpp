// The surface layers on the recording null device with EARTH loaded: the
// water's grids by height, its stages and fallback, its alpha and its
// periodic swell; the cloud plane by pixel-shader version and weather; the
// gas and sky-plane stack; the environment layer; the draper of the ground
// spot and surface marks; and the damaged coastal height table and gas map.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "host/gpu/device.h"
#include "host/win/clock.h"
#include "terrain/layers.h"
#include "tests/terrain/pte2_null_fixture.h"

namespace {

using namespace gpu;

uint32_t clock_now = 1000;
uint32_t test_clock()
{
    return clock_now;
}

struct Pte2Layers : Pte2NullDevicePlanet {
    void SetUp() override
    {
        Pte2NullDevicePlanet::SetUp();
        if (HasFatalFailure()) return;
        mm_clock_inject(test_clock);
        clock_now = 1000;
        pte2Water.startMs = 0;
        // The ground textures through the renderer, so that the layers find
        // theirs.
        renderer->SetTextureArchives(pte2GameArchives[0], pte2GameArchives[0]);
        ASSERT_TRUE(pte2LoadPlanet("earth"));
        standBesideTheOutpost(30.0);
        pte2BlendMap.waterFloor = 1;
        pte2NoWaterShader = pte2NoCloudShader = 0;
        pte2LayerSwitches = Pte2LayerSwitches{};
    }
    void TearDown() override
    {
        mm_clock_inject(nullptr);
        pte2NoWaterShader = pte2NoCloudShader = 0;
        pte2LayerSwitches = Pte2LayerSwitches{};
        pte2EnvironmentLayer.mode = 2;
        Pte2NullDevicePlanet::TearDown();
    }
    // The draws of the last pass with their triangle counts.
    std::vector<uint32_t> drawn(const char* call)
    {
        std::vector<uint32_t> out;
        for (const DrawRecord& d : dev()->draws)
            if (d.call == call) out.push_back(d.primitive_count);
        return out;
    }
    void useShaderVersion(float p)
    {
        pte2PixelShaderVersion = p;
        pte2NoCloudShader = p < 1.1f;
        pte2ReleaseClouds();
        pte2InitClouds();
    }
    static float fanArea(const Pte2DrapedMesh& m, int f)
    {
        float area = 0.0f;
        const Pte2TerrainVertex* v = m.vertices + m.fanFirst[f];
        for (int k = 1; k + 1 < m.fanVertices[f]; ++k)
            area += std::fabs((v[k].x - v[0].x) * (v[k + 1].z - v[0].z) - (v[k + 1].x - v[0].x) * (v[k].z - v[0].z)) /
                    2.0f;
        return area;
    }
};

TEST_F(Pte2Layers, TheWaterGridsByTheViewersHeight)
{
    const struct {
        float height;
        size_t grids;
    } cases[] = {{1000.0f, 1}, {1000.1f, 0}, {-1000.0f, 1}, {-1000.1f, 0}, {200.0f, 2}, {200.1f, 1}, {-200.0f, 2}};
    for (const auto& c : cases) {
        pte2Camera.height = c.height;
        forget();
        pte2DrawWater();
        const std::vector<uint32_t> draws = drawn("draw_indexed_primitive");
        EXPECT_EQ(draws.size(), c.grids) << c.height;
        for (uint32_t n : draws) EXPECT_EQ(n, uint32_t(PTE2_WATER_TRIANGLES));
    }
    // No water near the viewer, the big grid switched off, no water map or
    // the drawing switch clear: nothing; the small grid has its own switch.
    pte2Camera.height = 50.0f;
    const auto nothing = [&](uint8_t* flag, uint8_t off, size_t expected) {
        const uint8_t was = *flag;
        *flag = off;
        forget();
        pte2DrawWater();
        EXPECT_EQ(drawn("draw_indexed_primitive").size(), expected);
        *flag = was;
    };
    nothing(&pte2BlendMap.waterFloor, 0, 0);
    nothing(&pte2LayerSwitches.oceanMesh, 0, 0);
    nothing(&pte2WaterLayer.hasWaterMap, 0, 0);
    nothing(&pte2DrawingSwitch, 0, 0);
    nothing(&pte2LayerSwitches.oceanTexture, 0, 1);
    EXPECT_EQ(state().textures[1], nullptr);
    EXPECT_EQ(state().vertex_shader, nullptr);
}

TEST_F(Pte2Layers, TheWaterStagesAndTheSingleTextureFallback)
{
    pte2Camera.height = 50.0f;
    forget();
    pte2DrawWater();
    ASSERT_FALSE(dev()->draws.empty());
    const DeviceState& bump = *dev()->draws.front().state;
    EXPECT_EQ(bump.stage[0][tss::color_op], top::bump_env_map);
    EXPECT_EQ(bump.textures[0], pte2Water.bumpTexture);
    EXPECT_EQ(bump.textures[1], pte2Water.colourTexture);
    EXPECT_EQ(bump.stage[1][tss::color_op], top::modulate);
    EXPECT_EQ(bump.stage[1][tss::tex_coord_index], 1u);
    EXPECT_EQ(bump.vertex_shader, pte2Water.shader);
    EXPECT_EQ(bump.pixel_shader, nullptr);
    EXPECT_EQ(bump.render[rs::zwrite_enable], 0u);
    EXPECT_EQ(bump.render[rs::src_blend], blend::src_alpha);
    EXPECT_EQ(bump.render[rs::dest_blend], blend::inv_src_alpha);
    ASSERT_NE(pte2Water.colourTexture, nullptr);
    ASSERT_NE(pte2Water.bumpTexture, nullptr);

    pte2NoWaterShader = 1;
    forget();
    pte2DrawWater();
    ASSERT_FALSE(dev()->draws.empty());
    const DeviceState& plain = *dev()->draws.front().state;
    EXPECT_EQ(plain.stage[0][tss::color_op], top::modulate);
    EXPECT_EQ(plain.stage[0][tss::color_arg1], ta::texture);
    EXPECT_EQ(plain.stage[0][tss::color_arg2], ta::current);
    EXPECT_EQ(plain.textures[0], pte2Water.colourTexture);

    // A colour texture that did not load is replaced by the fallback's
    // picture, tried again at every draw.
    pte2ReleaseObject(pte2Water.colourTexture);
    forget();
    pte2DrawWater();
    EXPECT_NE(pte2Water.colourTexture, nullptr);
}

TEST_F(Pte2Layers, TheFirstFrameFadesTheWaterOutAtItsClipDepths)
{
    pte2Camera.height = 50.0f;
    forget();
    pte2DrawWater();
    ASSERT_EQ(dev()->draws.size(), 2u);
    const float depths[2] = {1250.0f, 100.0f};
    for (int g = 0; g < 2; ++g) {
        const float* c9 = dev()->draws[size_t(g)].state->vs_const[9];
        const auto alpha = [&](float w) { return c9[3] - (w * c9[0] - c9[1]); };
        EXPECT_FLOAT_EQ(alpha(0.0f), 1.0f) << g;
        EXPECT_NEAR(alpha(depths[g]), 0.0f, 1e-5f) << g;
        // The fog colour over 256 is the diffuse colour.
        const float* c10 = dev()->draws[size_t(g)].state->vs_const[10];
        EXPECT_FLOAT_EQ(c10[0], float(pte2SkyDome.sceneFogColour >> 16 & 255) / 256.0f);
    }
    // The scroll follows the viewer: big grid by tiles, small by tenths.
    EXPECT_FLOAT_EQ(dev()->draws[0].state->vs_const[11][0], pte2Camera.inTileX / 800.0f);
    EXPECT_FLOAT_EQ(dev()->draws[1].state->vs_const[11][0], pte2Camera.inTileX / 80.0f);
}

TEST_F(Pte2Layers, TheSwellRepeatsAndKeepsItsFirstMinutes)
{
    float m[4], fade = 0.0f, m2[4], fade2 = 0.0f;
    // One minute in: the 3,600 frames at 60 a second of the growing swell.
    pte2WaterAnimation(60000, m, &fade);
    EXPECT_NEAR(fade, 3600 * 0.0001f, 1e-4f);
    EXPECT_NEAR(m[0], 3600 * 0.0001f, 1e-4f);
    EXPECT_NEAR(m[2], 3600 * 0.0001f * 0.0001f * 0.09f, 1e-7f);
    EXPECT_LT(m[1], 0.0f);
    // Ten hours in it equals its value one period earlier, and never grows
    // beyond half a period's.
    const uint32_t ten_hours = 10u * 3600u * 1000u + 12345u;
    pte2WaterAnimation(ten_hours, m, &fade);
    pte2WaterAnimation(ten_hours - PTE2_WATER_PERIOD_MS, m2, &fade2);
    EXPECT_FLOAT_EQ(fade, fade2);
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(m[k], m2[k]);
    float peak[4], peakFade = 0.0f;
    pte2WaterAnimation(PTE2_WATER_PERIOD_MS / 2, peak, &peakFade);
    for (uint32_t t = 0; t < 2 * PTE2_WATER_PERIOD_MS; t += 7001) {
        pte2WaterAnimation(t, m, &fade);
        EXPECT_LE(fade, peakFade + 1e-6f) << t;
    }
    // Through the draws, on the injected clock.
    pte2Camera.height = 50.0f;
    pte2DrawWater();
    clock_now += ten_hours;
    forget();
    pte2DrawWater();
    ASSERT_FALSE(dev()->draws.empty());
    const float late = dev()->draws.front().state->vs_const[9][3];
    clock_now -= PTE2_WATER_PERIOD_MS;
    forget();
    pte2DrawWater();
    EXPECT_FLOAT_EQ(dev()->draws.front().state->vs_const[9][3], late);
    EXPECT_EQ(std::bit_cast<float>(dev()->draws.front().state->stage[0][tss::bump_env_mat00]), pte2Water.bumpMatrix[0]);
}

TEST_F(Pte2Layers, TheCloudPlaneByPixelShaderVersion)
{
    const struct {
        float version;
        const char* texture;
        bool pixelProgram;
        uint32_t stage1Colour1;
    } cases[] = {{0.0f, "pte3\\ptetex\\clouds_fb.tga", false, ta::texture},
                 {1.1f, "pte3\\ptetex\\cloudsN.tga", false, ta::tfactor},
                 {1.4f, "pte3\\ptetex\\cloudsP.tga", true, ta::tfactor}};
    for (const auto& c : cases) {
        useShaderVersion(c.version);
        EXPECT_STREQ(pte2Clouds.textureName, c.texture) << c.version;
        EXPECT_NE(pte2Clouds.texture, nullptr) << c.version;
        EXPECT_EQ(pte2Clouds.pixelShader != nullptr, c.pixelProgram) << c.version;
        forget();
        pte2DrawClouds();
        ASSERT_EQ(drawn("draw_primitive"), std::vector<uint32_t>{2}) << c.version;
        const DeviceState& s = *dev()->draws.front().state;
        EXPECT_EQ(s.pixel_shader != nullptr, c.pixelProgram) << c.version;
        EXPECT_EQ(s.vertex_shader, pte2Clouds.vertexShader);
        EXPECT_EQ(s.stage[1][tss::color_arg1], c.stage1Colour1) << c.version;
        EXPECT_EQ(s.stage[0][tss::color_arg2], ta::tfactor);
        EXPECT_EQ(s.textures[0], pte2Clouds.texture);
        EXPECT_EQ(s.render[rs::fog_enable], 1u);
        EXPECT_TRUE(balanced());
        EXPECT_EQ(state().pixel_shader, nullptr);
        EXPECT_EQ(state().textures[1], nullptr);
    }
    // The setting switches the stages later, not the texture.
    pte2NoCloudShader = 1;
    forget();
    pte2DrawClouds();
    ASSERT_FALSE(dev()->draws.empty());
    EXPECT_EQ(dev()->draws.front().state->pixel_shader, nullptr);
    EXPECT_STREQ(pte2Clouds.textureName, "pte3\\ptetex\\cloudsP.tga");
}

TEST_F(Pte2Layers, TheCloudColoursByWeatherAndTheTextureFactor)
{
    useShaderVersion(1.4f);
    const struct {
        int weather;
        float layer0, layer1, layerAlpha, horizonAlpha;
    } cases[] = {{0, 1.0f, 0.9f, 0.5f, -0.3f}, {255, 0.3f + 0.7f / 256, 0.1f + 0.8f / 256, 0.5f + 0.3f * 255 / 256,
                                                 255.0f / 256 - 0.3f}};
    for (const auto& c : cases) {
        pte2WeatherState.weatherLevel = c.weather;
        forget();
        pte2DrawClouds();
        ASSERT_FALSE(dev()->draws.empty());
        const auto& pc = dev()->draws.front().state->ps_const;
        EXPECT_FLOAT_EQ(pc[2][0], c.layer0) << c.weather;
        EXPECT_FLOAT_EQ(pc[4][0], c.layer1) << c.weather;
        EXPECT_FLOAT_EQ(pc[2][3], c.layerAlpha) << c.weather;
        EXPECT_FLOAT_EQ(pc[5][3], c.horizonAlpha) << c.weather;
        EXPECT_FLOAT_EQ(pc[1][0], 0.07f);
    }
    // Grey 256 - darkness held to a byte, alpha (cover - 255) x 2.5 + 50
    // held to 0-255.
    const struct {
        int dark, cover;
        uint32_t factor;
    } factors[] = {{0, 255, 0x32FFFFFFu}, {1, 255, 0x32FFFFFFu}, {255, 235, 0x00010101u},
                   {128, 200, 0x00808080u}, {56, 245, 0x19C8C8C8u}};
    for (const auto& f : factors) EXPECT_EQ(pte2CloudTextureFactor(f.dark, f.cover), f.factor) << f.dark << " " << f.cover;
}

TEST_F(Pte2Layers, NoCloudPlaneWithoutCloudsOrWithSkyPlanes)
{
    useShaderVersion(1.4f);
    const auto draws = [&] {
        forget();
        pte2DrawClouds();
        return drawn("draw_primitive").size();
    };
    EXPECT_EQ(draws(), 1u);
    pte2CurrentPlanet->clouds = 0;
    EXPECT_EQ(draws(), 0u);
    pte2CurrentPlanet->clouds = 1;
    pte2CurrentPlanet->skyPlanes = 1;
    EXPECT_EQ(draws(), 0u);
    pte2CurrentPlanet->skyPlanes = 0;
    pte2CloudLayer.enabled = 0;
    EXPECT_EQ(draws(), 0u);
    pte2CloudLayer.enabled = 1;
    EXPECT_EQ(draws(), 1u);
    // The planet's cloud map is loaded but never bound.
    EXPECT_GE(pte2CloudLayer.cloudMapTexture, 0);
}

// A gas stack set up in memory: 255 planes of brightness 200, no flicker.
struct Pte2GasStack : Pte2Layers {
    void SetUp() override
    {
        Pte2Layers::SetUp();
        if (HasFatalFailure()) return;
        Pte2GasLayers& g = pte2GasLayers;
        g.layerMax = 0;
        for (int i = 0; i < PTE2_GAS_LAYERS; ++i) pte2AddGasLayer(i, "skyplane", 0.0f, 0.0f, 0x00BEBEBEu, 200, 1, 5);
        g.flickerPeriod = 0;
        pte2Camera.moveX = pte2Camera.moveZ = 0.0f;
    }
    // The planes' heights and inner alphas of the last draw: each plane is
    // five fans, the first of them the quad (0, 1, 3, 2).
    void planes(std::vector<float>* heights, std::vector<int>* alphas)
    {
        std::vector<const DrawRecord*> fans;
        for (const DrawRecord& d : dev()->draws)
            if (d.call == "draw_primitive_up") fans.push_back(&d);
        for (size_t k = 0; k + 4 < fans.size(); k += 5) {
            Pte2GasVertex v[4];
            ASSERT_GE(fans[k]->vertices.size(), sizeof v);
            std::memcpy(v, fans[k]->vertices.data(), sizeof v);
            heights->push_back(v[0].y);
            alphas->push_back(int(v[3].colour >> 24));
            EXPECT_EQ(v[0].colour >> 24, 0u);
        }
    }
};

TEST_F(Pte2GasStack, FourPlanesAroundTheViewerCrossFade)
{
    const struct {
        float height, kept;
        int first;
    } cases[] = {{399.0f, 400.0f, 3}, {25000.0f, 20000.0f, 100}, {1000.0f, 1000.0f, 5}, {599.0f, 599.0f, 3}};
    for (const auto& c : cases) {
        pte2Camera.height = c.height;
        forget();
        pte2DrawGasLayers();
        EXPECT_FLOAT_EQ(pte2Camera.height, c.kept) << c.height;
        EXPECT_EQ(pte2GasLayers.firstPlane, c.first) << c.height;
        EXPECT_EQ(drawn("draw_primitive_up").size(), 20u) << c.height;
    }
    // The first plane stays three below the highest.
    pte2GasLayers.layerMax = 10;
    pte2Camera.height = 5000.0f;
    pte2DrawGasLayers();
    EXPECT_EQ(pte2GasLayers.firstPlane, 7);
    pte2GasLayers.layerMax = 254;
    // At 1,000: planes at -200, 0, 200, 400; the first and third fully
    // bright, the others at the least alpha.
    pte2Camera.height = 1000.0f;
    forget();
    pte2DrawGasLayers();
    std::vector<float> heights;
    std::vector<int> alphas;
    planes(&heights, &alphas);
    EXPECT_EQ(heights, (std::vector<float>{-200.0f, 0.0f, 200.0f, 400.0f}));
    EXPECT_EQ(alphas, (std::vector<int>{200, 1, 200, 1}));
    // Half way through a band every plane is at half brightness.
    pte2Camera.height = 1100.0f;
    forget();
    pte2DrawGasLayers();
    heights.clear(), alphas.clear();
    planes(&heights, &alphas);
    EXPECT_EQ(alphas, (std::vector<int>{100, 100, 100, 100}));
    // Over a sky-plane planet a plane less than 255 above the ground dims.
    pte2CurrentPlanet->skyPlanes = 1;
    pte2Camera.height = 1100.0f;
    pte2Camera.ground = 900.0f;
    forget();
    pte2DrawGasLayers();
    heights.clear(), alphas.clear();
    planes(&heights, &alphas);
    // 100 below the ground: nothing; 100 above it: 100 / 255 of the half
    // brightness; 300 and 500 above: the half brightness.
    EXPECT_EQ(alphas, (std::vector<int>{1, 39, 100, 100}));
    pte2CurrentPlanet->skyPlanes = 0;
}

TEST(Pte2GasFlicker, TheFlickerRules)
{
    Pte2GasLayer l;
    // Above 100 a new falling rate 0-4 is drawn at every draw until it falls.
    l.flicker = 101;
    l.flickerStep = 3;
    for (int k = 0; k < 20; ++k) {
        pte2FlickerGasLayer(l, 0);
        if (l.flicker > 100) {
            EXPECT_LE(l.flickerStep, 0);
        }
        EXPECT_GE(l.flickerStep, -4);
    }
    // A flicker started with step 0 stays at 1: a new start needs 0.
    l.flicker = 1;
    l.flickerStep = 0;
    for (int k = 0; k < 1000; ++k) pte2FlickerGasLayer(l, 2);
    EXPECT_EQ(l.flicker, 1);
    // A flicker falling below 0 stops at 0.
    l.flicker = 2;
    l.flickerStep = -4;
    pte2FlickerGasLayer(l, 0);
    EXPECT_EQ(l.flicker, 0);
}

TEST_F(Pte2GasStack, TheGasTextureBlendsBothBandsWithTheFog)
{
    Pte2GasLayers& g = pte2GasLayers;
    for (int z = 0; z < 256; ++z)
        for (int x = 0; x < 512; ++x) g.gasMap[z][x] = uint8_t(x < 256 ? x : 255 - z);
    pte2Engine.fogColour[0] = 100, pte2Engine.fogColour[1] = 50, pte2Engine.fogColour[2] = 0;
    g.mapScrollX = 300.0f;   // x0 = 44, x1 = 150
    g.mapScrollZ = 20.0f;    // z0 = 20, z1 = 10
    std::vector<uint32_t> texels(256 * 256);
    pte2GasTexels(texels.data());
    const auto expect = [&](int row, int k) {
        int a = 44 + k, d = 10 + row;
        pte2WrapOrClamp(0, 255, &a, false);
        pte2WrapOrClamp(0, 255, &d, false);
        const int grey = (a + (255 - d)) >> 1;
        return 0xFF000000u | uint32_t((grey + 100) >> 1) << 16 | uint32_t((grey + 50) >> 1) << 8 |
               uint32_t(grey >> 1);
    };
    for (int row : {0, 100, 255})
        for (int k : {0, 211, 212, 255}) EXPECT_EQ(texels[size_t(row) * 256 + k], expect(row, k)) << row << " " << k;
    // A scroll step past the map's width comes back into 0 ... 512.
    g.mapScrollX = 511.9f;
    g.layers[7].speed2 = 0.1f;
    pte2ScrollGasLayer(7);
    EXPECT_NEAR(g.mapScrollX, 0.4f, 1e-3f);
}

TEST_F(Pte2Layers, TheEnvironmentLayerDrawsTheDistantGround)
{
    pte2DetailMap.created = 0;
    pte2DrawingSwitch = 0;
    forget();
    pte2DrawEnvironment();
    EXPECT_EQ(pte2DetailMap.created, 0);
    pte2DrawingSwitch = 1;
    pte2EnvironmentLayer.mode = 0;
    pte2DrawEnvironment();
    EXPECT_EQ(pte2DetailMap.created, 0);
    pte2EnvironmentLayer.mode = 2;
    forget();
    pte2DrawEnvironment();
    EXPECT_EQ(pte2DetailMap.created, 1);
    EXPECT_GE(pte2DetailMap.texture, 0);
    ASSERT_EQ(drawn("draw_indexed_primitive"), std::vector<uint32_t>{2048});
    const DeviceState& s = *dev()->draws.front().state;
    EXPECT_NE(s.textures[0], nullptr);
    EXPECT_NE(s.textures[1], nullptr);
    // The detail texture follows the ground textures; the mesh stays.
    pte2FreeDetailMap();
    EXPECT_EQ(pte2DetailMap.texture, -1);
    pte2ReloadDetailMap();
    EXPECT_GE(pte2DetailMap.texture, 0);
    EXPECT_EQ(pte2DetailMap.created, 1);
}

// The spot's quad at the camera's place inside its tile: its fans, their
// vertex counts and the centre of the first.
TEST_F(Pte2Layers, TheDraperCutsAtTheTileBordersAndTheDiagonal)
{
    const struct {
        float ix, iz;
        int fans, vertices0, vertices1;
        float centreX, centreZ;   // first vertex of fan 0
    } cases[] = {
        {400.0f, 100.0f, 1, 4, 0, 380.0f, -80.0f},   // inside, above the diagonal
        {100.0f, 700.0f, 1, 4, 0, 80.0f, -680.0f},   // inside, below it
        {400.0f, 400.0f, 2, 5, 3, 380.0f, -380.0f},  // straddling the diagonal
        {10.0f, 100.0f, 1, 6, 0, 0.0f, -80.0f},      // across x = 0
        {790.0f, 300.0f, 1, 6, 0, 800.0f, -280.0f},  // across x = 800
        {400.0f, 10.0f, 1, 6, 0, 380.0f, 0.0f},      // across z = 0
        {10.0f, 10.0f, 1, 12, 0, 0.0f, 0.0f},        // across both
        {790.0f, 790.0f, 1, 12, 0, 800.0f, -800.0f},
    };
    pte2InitGroundSpot();
    for (const auto& c : cases) {
        Pte2TerrainVertex quad[4];
        for (int i = 0; i < 4; ++i) {
            quad[i] = pte2GroundSpotTemplate[i];
            quad[i].x += c.ix;
            quad[i].z -= c.iz;
        }
        Pte2DrapedMesh m;
        pte2BuildGroundMesh(&m, quad);
        EXPECT_EQ(m.fanCount, c.fans) << c.ix << "," << c.iz;
        EXPECT_EQ(m.fanVertices[0], c.vertices0) << c.ix << "," << c.iz;
        EXPECT_EQ(m.fanTriangles[0], c.vertices0 - 2);
        if (c.fans == 2) {
            EXPECT_EQ(m.fanFirst[1], 5);
            EXPECT_EQ(m.fanVertices[1], c.vertices1);
            EXPECT_EQ(m.fanTriangles[1], 1);
        }
        EXPECT_FLOAT_EQ(m.vertices[0].x, c.centreX) << c.ix << "," << c.iz;
        EXPECT_FLOAT_EQ(m.vertices[0].z, c.centreZ) << c.ix << "," << c.iz;
        // The fans cover the 40 x 40 quad once, every vertex on the ground.
        float area = 0.0f;
        for (int f = 0; f < m.fanCount; ++f) area += fanArea(m, f);
        EXPECT_NEAR(area, 1600.0f, 0.5f) << c.ix << "," << c.iz;
        for (int f = 0; f < m.fanCount; ++f)
            for (int k = 0; k < m.fanVertices[f]; ++k) {
                const Pte2TerrainVertex& v = m.vertices[m.fanFirst[f] + k];
                const float ground = pte2HeightAt(float(pte2Camera.tileX) * 800.0f + v.x,
                                                  float(pte2Camera.tileZ) * 800.0f - v.z);
                EXPECT_FLOAT_EQ(v.y, ground + 0.05f);
                // The coordinate pairs follow the position across the quad.
                EXPECT_NEAR(v.u0, (v.x - (c.ix - 20.0f)) / 40.0f, 1e-4f);
                EXPECT_NEAR(v.v1, (-(v.z) - (c.iz - 20.0f)) / 2.0f, 1e-3f);
            }
    }
}

TEST_F(Pte2Layers, TheGroundSpotFollowsTheViewer)
{
    pte2InitGroundSpot();
    pte2Camera.inTileX = 10.0f;
    pte2Camera.inTileZ = 10.0f;
    forget();
    pte2DrawGroundSpot();
    ASSERT_EQ(drawn("draw_primitive_up"), std::vector<uint32_t>{10});
    const DeviceState& s = *dev()->draws.front().state;
    EXPECT_EQ(s.render[rs::zwrite_enable], 0u);
    EXPECT_NE(s.textures[0], nullptr);
    pte2MultiTexture = 0;
    forget();
    pte2DrawGroundSpot();
    EXPECT_TRUE(dev()->draws.empty());
}

TEST_F(Pte2Layers, SurfaceMarksFadeOneRemovalAFrame)
{
    const double x = pte2Camera.worldX, z = pte2Camera.worldZ;
    Pte2Mark* forever = pte2AddMark(0, x, z, 30, 0, 200, -1.0f);
    ASSERT_NE(forever, nullptr);
    Pte2Mark* a = pte2AddMark(0, x + 100, z, 30, 1, 0, 1.0f);
    Pte2Mark* b = pte2AddMark(0, x + 200, z, 30, 2, 0, 1.0f);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->index, 1);
    EXPECT_EQ(b->index, 2);
    EXPECT_EQ(pte2MarkSelection.count, 3);
    EXPECT_FLOAT_EQ(a->quad[0].u0, 0.02f);
    EXPECT_FLOAT_EQ(a->quad[1].u0, 0.49f);
    // Alpha 0 with fade 1: removed at the first draw; one removal a frame.
    forget();
    pte2DrawMarks();
    EXPECT_FALSE(dev()->draws.empty());
    EXPECT_EQ(pte2MarkSelection.count, 2);
    EXPECT_EQ(pte2CurrentPlanet->marks->next, b);
    pte2DrawMarks();
    EXPECT_EQ(pte2MarkSelection.count, 1);
    EXPECT_EQ(pte2CurrentPlanet->marks, forever);
    EXPECT_EQ(forever->next, nullptr);
    for (int k = 0; k < 500; ++k) pte2DrawMarks();
    EXPECT_EQ(pte2CurrentPlanet->marks, forever);
    EXPECT_FLOAT_EQ(forever->alpha, 200.0f);
    // Its draped mesh took the alpha for the next selection.
    EXPECT_EQ(forever->mesh.vertices[0].colour, 0xC8FFFFFFu);

    // Out of range in either axis: kept, not selected.
    Pte2Mark* far = pte2AddMark(0, x + 800.0 * 2, z, 30, 0, 255, -1.0f);   // range 1
    EXPECT_EQ(pte2MarkSelection.count, 1);
    Pte2Mark* big = pte2AddMark(0, x, z - 800.0 * 2, 100, 0, 255, -1.0f);  // range 3
    EXPECT_EQ(pte2MarkSelection.count, 2);
    EXPECT_EQ(big->relZ, 2);
    EXPECT_NE(far, nullptr);
    // At most 257 selected.
    for (int k = 0; k < 300; ++k) pte2AddMark(0, x, z, 10, 0, 255, -1.0f);
    EXPECT_EQ(pte2MarkSelection.count, PTE2_SELECTED_MARKS);
    // Removing returns the next mark, or the head for the last.
    EXPECT_EQ(pte2RemoveMark(forever), pte2CurrentPlanet->marks);
    Pte2Mark* last = pte2CurrentPlanet->marks;
    while (last->next) last = last->next;
    EXPECT_EQ(pte2RemoveMark(last), pte2CurrentPlanet->marks);
    // No planet: no mark; a decal outside the table: none.
    EXPECT_EQ(pte2AddMark(PTE2_DECALS, x, z, 10, 0, 255, 1.0f), nullptr);
    Pte2Planet* planet = pte2CurrentPlanet;
    pte2CurrentPlanet = nullptr;
    EXPECT_EQ(pte2AddMark(0, x, z, 10, 0, 255, 1.0f), nullptr);
    pte2CurrentPlanet = planet;

    Pte2TerrainVertex moved;
    pte2OffsetMarkVertex(&moved, forever == nullptr ? Pte2TerrainVertex{} : big->quad[0], 20.0f, -10.0f, 100);
    EXPECT_FLOAT_EQ(moved.x, big->quad[0].x + 20.0f);
    EXPECT_FLOAT_EQ(moved.u1, big->quad[0].u1 - 10.0f / 200.0f);
    EXPECT_FLOAT_EQ(moved.v1, big->quad[0].v1 + 20.0f / 200.0f);
}

// The coastal height table and the gas map of another length stop the game
// as a missing one does; the copies refuse them and keep the table.
TEST_F(Pte2Layers, DamagedCoastalHeightsAndGasMapsStopTheGame)
{
    const std::string coast = demo("coastheight.ref"), gas = demo("gasmap.ref");
    EXPECT_EQ(std::memcmp(pte2CoastalHeights, coast.data(), coast.size()), 0);
    EXPECT_EQ(std::memcmp(pte2GasLayers.gasMap, gas.data(), gas.size()), 0);
    for (const std::string& bad : {std::string(), coast.substr(1), coast + "x"})
        EXPECT_FALSE(pte2CopyCoastalHeights(reinterpret_cast<const uint8_t*>(bad.data()), bad.size()));
    for (const std::string& bad : {std::string(), gas.substr(1), gas + "x"})
        EXPECT_FALSE(pte2CopyGasMap(reinterpret_cast<const uint8_t*>(bad.data()), bad.size()));
    EXPECT_EQ(std::memcmp(pte2CoastalHeights, coast.data(), coast.size()), 0);
    for (const char* name : {"coastheight.ref", "gasmap.ref"}) {
        const std::string good = demo(name);
        put(name, good.substr(0, good.size() / 2));
        EXPECT_EXIT(pte2Init(), ::testing::ExitedWithCode(1), std::string("Cannot find file ") + name);
        put(name, good);
    }
}

}  // namespace
