// Planet textures and the planet draw from space: the four-entry cache over
// planet pictures in folder archives made for the test (order, the fifth
// texture, clearing, the second name, freed bitmaps), the average colour and
// the seams, the spin, the ring's nearest depth, and the passes on the
// recording null device (depth writes and the depth clear with and without
// a ring and cloud layer, balanced states).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/adapterlist.h"
#include "engine/graphics/bitmap.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/tga_bmp_writer.h"
#include "engine/models/mesh.h"
#include "host/gpu/object.h"
#include "platform/resource.h"
#include "platform/settings.h"
#include "tests/support/testenv.h"
#include "terrain/pte2.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/planet/vxplanet.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/angles.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/region.h"

namespace {

constexpr int kPlanets = 5;
const char* const kNames[kPlanets] = {"P1", "P2", "P3", "P4", "P5"};

// A star system of five planets whose sites lead to the surface regions
// P1..P5, and planet pictures of those names in the third archive.
class PlanetTextures : public ::testing::Test {
protected:
    void SetUp() override
    {
        sine_table_init();
        ResCloseAll();
        ResClearSetup();
        std::string setup = "[RESOURCE]\n";
        for (const char* a : {"reslib1", "reslib2", "reslib3", "reslib4"}) {
            std::filesystem::create_directories(dir_ / a);
            setup += std::string("archive = ") + a + "\ndirectory = " + (dir_ / a) + "/\ninclude = *.*\n";
        }
        ASSERT_TRUE(testenv::write_file(dir_ / "zksetup.ini", setup));
        ASSERT_TRUE(ResReadSetupFile((dir_ / "zksetup.ini").c_str()));
        for (int i = 0; i < kPlanets; ++i) put(std::string(kNames[i]) + ".tga", ImagePixels(4, 2, 0xFF000000u | uint32_t(i + 1)));
        system_.first_site_id = 100;
        system_.site_count = kPlanets;
        system_.sites = sites_;
        for (int i = 0; i < kPlanets; ++i) {
            surfaces_[i].key = kNames[i];
            links_[i] = &surfaces_[i];
            sites_[i].type = 1;
            sites_[i].links = &links_[i];
            sites_[i].link_count = 1;
            sites_[i].value_20 = 1440;
            planets_[i].region_ptr = &system_;
            planets_[i].def_index = uint16_t(100 + i);
            planets_[i].radius = 1000000.0f;
            planets_[i].position = vec3d{0.0, 0.0, 10000000.0};
        }
        vec3d_zero(&render_origin);
        xform3d_set_identity(&camera_);
        planet_texture_cache_clear();
        for (BitmapNode*& b : bitmap_planet_slots) b = nullptr;
    }
    void TearDown() override
    {
        planet_texture_cache_clear();
        bitmap_free_all();
        for (int& h : archive_handles) h = 0;
        ResCloseAll();
        ResClearSetup();
    }
    void put(const std::string& name, const ImagePixels& p)
    {
        ASSERT_TRUE(image_write_file(dir_ / ("reslib3/" + name), tga_encode(p)));
    }
    void open()
    {
        const char* names[5] = {"RESLIB1A.RES", "RESLIB2.RES", "RESLIB3.RES", "RESLIB4.RES", "RESLIB5A.RES"};
        for (int i = 0; i < 5; ++i) archive_handles[i] = ResOpenArchive(names[i]);
        ASSERT_NE(archive_handles[2], 0);
    }
    // The texture lookup of a textured planet, as the draw makes it.
    void look_up(int i) { planet_ring_near_depth(&planets_[i], 1, &camera_); }
    std::vector<std::string> keys() const
    {
        std::vector<std::string> k;
        for (region* r : planet_texture_keys) k.push_back(r ? r->key : "-");
        return k;
    }

    testenv::TempDir dir_{"PlanetTextures"};
    region system_{};
    region surfaces_[kPlanets]{};
    region* links_[kPlanets]{};
    region_site sites_[kPlanets]{};
    object_header planets_[kPlanets]{};
    xform3d camera_;
};

using Keys = std::vector<std::string>;

TEST_F(PlanetTextures, TheCacheKeepsFourNewestFirstAndAClearReloadsIntoEntryZero)
{
    open();
    for (int i = 0; i < 4; ++i) look_up(i);
    EXPECT_EQ(keys(), (Keys{"P4", "P3", "P2", "P1"}));
    BitmapNode* p1 = bitmap_planet_slots[3];
    ASSERT_NE(p1, nullptr);
    EXPECT_STREQ(p1->name, "P1.tga");
    // A cached planet is not loaded again.
    look_up(0);
    EXPECT_EQ(keys(), (Keys{"P4", "P3", "P2", "P1"}));
    // The fifth drops the oldest.
    look_up(4);
    EXPECT_EQ(keys(), (Keys{"P5", "P4", "P3", "P2"}));
    EXPECT_STREQ(bitmap_planet_slots[0]->name, "P5.tga");
    EXPECT_STREQ(bitmap_planet_slots[3]->name, "P2.tga");

    // Cleared, the keys go and the bitmaps stay; the next draw loads again
    // into entry 0 and the others move down.
    BitmapNode* p5 = bitmap_planet_slots[0];
    planet_texture_cache_clear();
    EXPECT_EQ(keys(), (Keys{"-", "-", "-", "-"}));
    EXPECT_EQ(bitmap_planet_slots[0], p5);
    look_up(2);
    EXPECT_EQ(keys(), (Keys{"P3", "-", "-", "-"}));
    EXPECT_STREQ(bitmap_planet_slots[0]->name, "P3.tga");
    EXPECT_EQ(bitmap_planet_slots[1], p5);

    // A planet without a surface region to name its texture draws no texture.
    sites_[1].link_count = 0;
    look_up(1);
    EXPECT_EQ(keys(), (Keys{"P3", "-", "-", "-"}));
}

TEST_F(PlanetTextures, TheFirstPlanetLinkNameStandsInForAMissingKeyName)
{
    open();
    surfaces_[0].key = "NOPLANET";
    surfaces_[0].extra1 = "P2";
    EXPECT_EQ(planet_texture_load("NOPLANET"), 0);
    EXPECT_EQ(bitmap_planet_slots[0], nullptr) << "nothing changes for a missing picture";
    EXPECT_EQ(planet_load_textures(&surfaces_[0]), 1);
    EXPECT_STREQ(bitmap_planet_slots[0]->name, "P2.tga");
}

// The tactical map's whole-planet level loads the planet's picture when the
// cache lost it or the map came back from one zone, and names the palette
// in the debug log.
TEST_F(PlanetTextures, TheMapLoadsThePictureAgainAfterAZoneViewOrAnEmptiedCache)
{
    open();
    Pte2Planet planet;
    planet.size = 4;
    pte2CurrentPlanet = &planet;
    viewed_region = &surfaces_[0];
    surfaces_[0].palette = "mars";
    FILE* log = std::tmpfile();
    FILE* saved = DebugLog;
    DebugLog = log;
    auto lines = [&] {
        std::fflush(log);
        std::rewind(log);
        int n = 0;
        char buf[256];
        while (std::fgets(buf, sizeof buf, log)) n += std::strcmp(buf, "Tacops palette mars\n") == 0;
        std::fseek(log, 0, SEEK_END);
        return n;
    };
    tacops_scale_level = 1;
    tacops_planet_map();
    EXPECT_EQ(lines(), 1) << "loaded on the first frame";
    EXPECT_EQ(keys(), (Keys{"P1", "-", "-", "-"}));
    tacops_planet_map();
    EXPECT_EQ(lines(), 1) << "kept while cached";
    tacops_scale_level = 2;
    tacops_planet_map();
    tacops_scale_level = 1;
    tacops_planet_map();
    EXPECT_EQ(lines(), 2) << "loaded again after a zone view";
    planet_texture_cache_clear();
    tacops_planet_map();
    EXPECT_EQ(lines(), 3) << "loaded again when the cache was emptied";
    DebugLog = saved;
    std::fclose(log);
    viewed_region = nullptr;
    pte2CurrentPlanet = nullptr;
}

TEST_F(PlanetTextures, AverageColoursScaleTheLargestChannelTo255)
{
    struct Case {
        uint8_t r, g, b;
        int32_t want[3];
    } cases[] = {
        {90, 90, 90, {255, 255, 255}},
        {100, 50, 25, {255, 127, 63}},
        {25, 50, 100, {63, 127, 255}},
        {0, 0, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> pixels;
        for (int i = 0; i < 64; ++i) pixels.insert(pixels.end(), {c.b, c.g, c.r, 255});
        int32_t out[3] = {-1, -1, -1};
        planet_pixels_average(pixels.data(), 64, out);
        EXPECT_EQ(out[0], c.want[0]) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        EXPECT_EQ(out[1], c.want[1]);
        EXPECT_EQ(out[2], c.want[2]);
    }
    // Sums past 32 bits keep their ratio.
    std::vector<uint8_t> big(size_t(4) * 9000000, 0);
    for (size_t i = 0; i < big.size(); i += 4) big[i + 2] = 250, big[i + 1] = 125;
    int32_t out[3];
    planet_pixels_average(big.data(), 9000000, out);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[1], 127);
    EXPECT_EQ(out[2], 0);
}

TEST_F(PlanetTextures, ALoadAveragesTheSeamsAndCutsEightTiles)
{
    // Left and right halves, top and bottom halves in different colours.
    ImagePixels p(1024, 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 1024; ++x)
            p.at(x, y) = 0xFF000000u | uint32_t(x % 256 < 128 ? 0x40 : 0xC0) << 16 | uint32_t(y < 256 ? 0x20 : 0xA0) << 8 |
                         uint32_t(x / 256 * 40);
    put("BIG.tga", p);
    put("TINY.tga", ImagePixels(3, 1, 0xFF808080u));
    open();
    ASSERT_EQ(planet_texture_load("BIG"), 1);
    BitmapNode* b = bitmap_planet_slots[0];
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->tile_count, 8);
    EXPECT_EQ(b->tiles_across, 4);
    EXPECT_EQ(b->tiles[5]->rows[0], b->rows[256] + 4 * 256) << "tile 5: second row, second column";
    auto px = [&](int x, int y) {
        uint32_t v;
        std::memcpy(&v, b->rows[y] + 4 * x, 4);
        return v;
    };
    for (int x : {0, 100, 300, 1000}) EXPECT_EQ(px(x, 255), px(x, 256)) << x;
    for (int y : {0, 255, 256, 511})
        for (int edge : {256, 512, 768}) EXPECT_EQ(px(edge - 1, y), px(edge, y)) << edge << " " << y;
    for (int y : {0, 300}) EXPECT_EQ(px(0, y), px(1022, y));
    // Averaged, not copied: 0xC0 and 0x40 meet at 0x80.
    EXPECT_EQ(px(255, 10) >> 16 & 0xFF, 0x80u);
    EXPECT_EQ(px(255, 255) >> 8 & 0xFF, 0x60u);
    EXPECT_EQ(px(300, 10), p.at(300, 10)) << "pixels off the seams are kept";
    EXPECT_EQ(planet_average_colour[0], 255);

    // A picture smaller than a tile loads without touching pixels it lacks.
    ASSERT_EQ(planet_texture_load("TINY"), 1);
    EXPECT_EQ(bitmap_planet_slots[1], b);
    EXPECT_EQ(planet_average_colour[0], 255);
    EXPECT_EQ(planet_average_colour[2], 255);
}

TEST_F(PlanetTextures, APlanetShowsTheSameFaceAfterItsPeriodAndNoneTurnsWithoutOne)
{
    EXPECT_EQ(planet_spin_angle(0, 12345, 678), 0u);
    for (uint32_t period : {1u, 60u, 1440u, 100000u}) {
        SCOPED_TRACE(period);
        for (int32_t minute : {0, 7, 100000}) {
            EXPECT_EQ(planet_spin_angle(period, minute, 1234), planet_spin_angle(period, minute + int32_t(period), 1234));
        }
        EXPECT_EQ(planet_spin_angle(period, 0, 0), 0u);
    }
    // A quarter of the period is a quarter turn.
    const uint32_t quarter = planet_spin_angle(1440, 360, 0);
    EXPECT_NEAR(double(quarter), 1073741824.0, 2000.0);
    // Half a minute into a one-minute period: half a turn.
    EXPECT_NEAR(double(planet_spin_angle(1, 5, 30000)), 2147483648.0, 2000.0);
}

TEST_F(PlanetTextures, TheRingDepthIsTheNearestOutlinePointHeldAt100)
{
    Mesh mesh;
    planet_mesh_fill(&mesh, 7, nullptr);  // the outline at 120 and 250 percent
    object_header stray = planets_[0];
    stray.def_index = 50;
    EXPECT_EQ(planet_ring_near_depth(&stray, 0, &camera_), -1.0f) << "no site, no depth";
    // The ring lies across the view at the planet's distance.
    struct Case {
        double z;
        float want;
    } cases[] = {{10000000.0, 10000000.0f}, {50.0, 100.0f}, {0.0, 100.0f}, {-10000000.0, 100.0f}, {1e11, 1e10f}};
    for (const Case& c : cases) {
        planets_[0].position = vec3d{0.0, 0.0, c.z};
        EXPECT_NEAR(planet_ring_near_depth(&planets_[0], 0, &camera_), c.want, c.want * 1e-5f) << c.z;
    }
    // The camera's transform applies after the planet's placement.
    planets_[0].position = vec3d{0.0, 0.0, 10000000.0};
    camera_.position = vec3d{0.0, 0.0, -4000000.0};
    EXPECT_NEAR(planet_ring_near_depth(&planets_[0], 0, &camera_), 6000000.0f, 60.0f);
}

}  // namespace

namespace {

// The planet draw on the recording null device, the meshes built.
class PlanetDrawNull : public PlanetTextures {
protected:
    void SetUp() override
    {
        PlanetTextures::SetUp();
        ASSERT_TRUE(AdapterList::Build(std::make_unique<D3DObject>(gpu::create_null_object(gpu::NullConfig{}))));
        renderer = std::make_unique<D3DDisplayDevice>(0);
        ASSERT_EQ(renderer->InitDevice(nullptr, nullptr), 1);
        saved = g_renderer;
        g_renderer = renderer.get();
        saved_clouds = setting_ext_planet_cloud_map();
        open();
        planet_init();
        renderer->BeginScene();
    }
    void TearDown() override
    {
        renderer->EndScene();
        game_settings().SettingSetBool("ExtPlanetCloudMap", saved_clouds);
        planet_free();
        PlanetTextures::TearDown();
        bitmap_free_all();
        g_renderer = saved;
        renderer.reset();
        AdapterList::Clear();
    }
    gpu::Device* dev() { return renderer->device; }
    void clouds(bool on)
    {
        game_settings().SettingSetBool("ExtPlanetCloudMap", on);
        ASSERT_EQ(setting_ext_planet_cloud_map(), on);
    }
    // Draws planet 0 and gives the draws made.
    std::vector<gpu::DrawRecord> draw(int textured)
    {
        dev()->calls.clear();
        dev()->draws.clear();
        planet_draw(&planets_[0], 3, textured);
        return dev()->draws;
    }
    int depth_clears()
    {
        int n = 0;
        for (const gpu::CallRecord& c : dev()->calls)
            n += c.name == "clear" && c.args.size() > 1 && (uint32_t(c.args[1]) & gpu::clear::zbuffer);
        return n;
    }
    bool balanced()
    {
        for (int kind = 0; kind < RENDER_STATE_COUNT; ++kind)
            if (renderer->GetStateEntry(kind).stack.size() != 1) return false;
        return true;
    }
    static uint32_t rs(const gpu::DrawRecord& d, uint32_t state) { return d.state->render[state]; }

    std::unique_ptr<D3DDisplayDevice> renderer;
    D3DDisplayDevice* saved = nullptr;
    bool saved_clouds = true;
};

TEST_F(PlanetDrawNull, APlanetWithoutARingWritesNoDepthAndLeavesTheDepthBuffer)
{
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        clouds(on);
        const std::vector<gpu::DrawRecord> draws = draw(1);
        ASSERT_GE(draws.size(), 8u);
        for (const gpu::DrawRecord& d : draws) {
            EXPECT_EQ(rs(d, gpu::rs::zwrite_enable), 0u);
            EXPECT_NE(rs(d, gpu::rs::cull_mode), uint32_t(gpu::cull::none)) << "no ring drawn";
        }
        // The surface: eight tiles, opaque, front faces.
        for (int s = 0; s < 8; ++s) {
            EXPECT_EQ(rs(draws[size_t(s)], gpu::rs::alpha_blend_enable), 0u);
            EXPECT_EQ(rs(draws[size_t(s)], gpu::rs::zenable), 0u);
            EXPECT_EQ(rs(draws[size_t(s)], gpu::rs::cull_mode), uint32_t(gpu::cull::cw));
        }
        EXPECT_EQ(depth_clears(), 0);
        EXPECT_TRUE(balanced());
    }
    EXPECT_EQ(keys()[0], "P1") << "the textured draw loaded the planet's picture";
}

TEST_F(PlanetDrawNull, ARingedPlanetWritesDepthInItsSurfaceOnlyWithoutCloudsAndClearsDepthAfterItsRing)
{
    sites_[0].inner_band = 130;
    sites_[0].outer_band = 220;
    struct Case {
        bool clouds;
        uint32_t surface_depth;
    } cases[] = {{false, 1u}, {true, 0u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clouds);
        clouds(c.clouds);
        const std::vector<gpu::DrawRecord> draws = draw(0);
        ASSERT_GE(draws.size(), 9u);
        for (int s = 0; s < 8; ++s) {
            EXPECT_EQ(rs(draws[size_t(s)], gpu::rs::zenable), 1u);
            EXPECT_EQ(rs(draws[size_t(s)], gpu::rs::zwrite_enable), c.surface_depth);
        }
        if (c.clouds) {
            // The cloud layer, added over the surface, writes the depth.
            for (int s = 8; s < 16; ++s) {
                EXPECT_EQ(rs(draws[size_t(s)], gpu::rs::zwrite_enable), 1u);
                EXPECT_EQ(rs(draws[size_t(s)], gpu::rs::alpha_blend_enable), 1u);
                EXPECT_EQ(rs(draws[size_t(s)], gpu::rs::dest_blend), uint32_t(gpu::blend::one));
            }
        }
        // The ring last, both sides, added; then the depth goes.
        const gpu::DrawRecord& ring = draws.back();
        EXPECT_EQ(rs(ring, gpu::rs::cull_mode), uint32_t(gpu::cull::none));
        EXPECT_EQ(rs(ring, gpu::rs::lighting), 0u);
        EXPECT_EQ(ring.primitive_count, uint32_t(PLANET_RING_POINTS));
        EXPECT_EQ(depth_clears(), 1);
        size_t clear_at = 0, last_draw = 0;
        for (size_t i = 0; i < dev()->calls.size(); ++i) {
            if (dev()->calls[i].name == "clear") clear_at = i;
            if (dev()->calls[i].name.rfind("draw_", 0) == 0) last_draw = i;
        }
        EXPECT_GT(clear_at, last_draw);
        EXPECT_TRUE(balanced());
    }
    // The ring's own radii moved the outline.
    EXPECT_EQ(planet_ring_radii[0], 130);
    EXPECT_EQ(planet_ring_radii[1], 220);
    EXPECT_EQ(planet_ring_outline[0].x, 1300000.0f);
}

TEST_F(PlanetDrawNull, ABitmapTheBitmapCacheFreedEmptiesItsEntryAtTheNextDraw)
{
    clouds(false);
    draw(1);
    planets_[1].position = planets_[0].position;
    planet_draw(&planets_[1], 2, 1);
    EXPECT_EQ(keys(), (Keys{"P2", "P1", "-", "-"}));
    bitmap_free(bitmap_planet_slots[1]);
    EXPECT_EQ(bitmap_planet_slots[1], nullptr);
    planet_draw(&planets_[1], 2, 1);
    EXPECT_EQ(keys(), (Keys{"P2", "-", "-", "-"}));
    // Planet 1 loads again.
    draw(1);
    EXPECT_EQ(keys(), (Keys{"P1", "P2", "-", "-"}));
    EXPECT_TRUE(balanced());
}

}  // namespace
