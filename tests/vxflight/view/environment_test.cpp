// The planet-surface environment pass on the recording null device: the
// terrain calls in their order for a gaseous planet, under water and above
// water with the fog of each; nothing without a terrain planet; the night
// vision fill and the scene light's ambient restored. And the weather pass:
// the conditions of the weather levels, the precipitation kind, the node
// made only at a change of kind, the thunder clocks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/effects/effectscene.h"
#include "engine/effects/rendernode.h"
#include "engine/effects/scenelight.h"
#include "host/win/clock.h"
#include "platform/settings.h"
#include "terrain/pte.h"
#include "tests/engine/graphics/batch2d_fixture.h"
#include "vxflight/menus/menu.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/g2d.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/view/camera.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/view/scene.h"
#include "vxflight/view/weather.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

namespace {

// Only the three arguments that tell the fog cases apart are kept; mode, density and the force
// flag go straight on to the base renderer.
struct FogCall {
    float start, end;
    uint32_t colour;
};

// At file scope because the layer observer is a lambda without captures and so cannot reach a
// member of the fixture. SetUp clears it, and a test that draws more than once must clear it
// between draws.
std::vector<std::string> layers_seen;

class FogRenderer : public btest::RecordingRenderer {
public:
    void SetFog(int mode, float start, float end, float density, uint32_t colour, int force) override
    {
        // The call is noted and then forwarded, so the recording base still sees every fog change
        // as if this class were not there.
        fogs.push_back({start, end, colour});
        btest::RecordingRenderer::SetFog(mode, start, end, density, colour, force);
    }
    std::vector<FogCall> fogs;
};

// A surface region, a current planet of a plain or gaseous type, the
// player's craft of an open or a sheltered kind; the terrain's own passes
// switched off, the weather quiet unless a test sets it.
class Environment : public ::testing::Test {
protected:
    // The pass works on globals, so each one is saved just before it is overwritten and TearDown
    // puts it back. A new global set here needs its pair there, or later tests in the same process
    // inherit the value.
    void SetUp() override
    {
        ASSERT_TRUE(AdapterList::Build(std::make_unique<D3DObject>(gpu::create_null_object())));
        renderer = std::make_unique<FogRenderer>();
        ASSERT_EQ(renderer->InitDevice(nullptr, nullptr), 1);
        saved_renderer = g_renderer;
        g_renderer = renderer.get();
        batch_streams_reset();
        saved_w = screen_width;
        saved_h = screen_height;
        screen_width = 640;
        screen_height = 480;
        renderer->BeginScene();

        region_clear(&r);
        r.kind = 1;
        xform3d_reset(&camera);
        planet.type = &plain;
        gas.gaseous = 1;
        saved_planet = pte2CurrentPlanet;
        pte2CurrentPlanet = &planet;
        saved_terrain = pte2Engine.terrainEnabled;
        pte2Engine.terrainEnabled = 0;
        saved_switch = pte2DrawingSwitch;
        pte2DrawingSwitch = 0;
        saved_camera = pte2Camera;
        saved_weather = pte2WeatherState;
        // No sky dome built, as before a planet's first frame: a dome an
        // earlier test built would draw and set the fog colours itself.
        saved_dome_built = pte2SkyDome.built;
        pte2SkyDome.built = 0;
        pte2WeatherState.rain = pte2WeatherState.snow = 0;
        // The two fog colours differ so that a recorded call shows which side of the sea level the
        // pass chose.
        pte2SkyDome.sceneFogColour = 0xFF102030u;
        pte2SkyDome.underwaterColour = 0xFF003050u;
        saved_player = player_object;
        slot = &craft_slots[SLOT_FIRST_FIGHTER];
        saved_slot = *slot;
        for (uint8_t& k : slot->kind_flags) k = 0;
        // Kind 22 is one of the exposed kinds in the thunder test, so the player starts out open
        // to the weather.
        def.kind = 22;
        slot->def = &def;
        slot->model = nullptr;
        player_object = slot;
        saved_view = view_state;
        view_state = 6;
        saved_condition = weather_condition_index;
        saved_kind = precipitation_kind;
        // Condition 2 forces neither rain nor snow: the precipitation kind then follows the larger
        // level, which lets a test pick it through pte2WeatherState alone.
        weather_condition_index = 2;
        precipitation_kind = 0;
        weather_pass_started = 0;
        night_vision_on = 0;
        layers_seen.clear();
        // Each layer name is appended as the pass reports it, so the vector holds the order of the
        // calls and not just which were made.
        environment_layer_observer = [](const char* l) { layers_seen.push_back(l); };
        // The test stands its own terrain planet in.
        environment_view_update = [](region*, const mat3f*, int, int) { return 0; };
    }
    void TearDown() override
    {
        environment_layer_observer = nullptr;
        environment_view_update = pte_update_view;
        // Deleted while this test's renderer is still current. The call leaves precipitation_kind
        // as it was, which is why the kind is restored separately below.
        weather_node_delete();
        weather_condition_index = saved_condition;
        precipitation_kind = saved_kind;
        weather_pass_started = 0;
        night_vision_on = 0;
        view_state = saved_view;
        *slot = saved_slot;
        player_object = saved_player;
        pte2WeatherState = saved_weather;
        pte2SkyDome.built = saved_dome_built;
        pte2Camera = saved_camera;
        pte2DrawingSwitch = saved_switch;
        pte2Engine.terrainEnabled = saved_terrain;
        pte2CurrentPlanet = saved_planet;
        game_settings().SettingSetString("WeatherQuality", "MEDIUM");
        renderer->EndScene();
        batch_streams_reset();
        // The global goes back to the earlier renderer before this one is destroyed, so g_renderer
        // does not point at a dead object at any moment.
        g_renderer = saved_renderer;
        renderer.reset();
        AdapterList::Clear();
        screen_width = saved_w;
        screen_height = saved_h;
    }
    void Draw()
    {
        // A fresh zero for each call, so no draw sees what an earlier one left in the flag.
        uint8_t first = 0;
        region_draw_environment(&r, &camera, &first);
    }

    std::unique_ptr<FogRenderer> renderer;
    D3DDisplayDevice* saved_renderer = nullptr;
    int saved_w = 0, saved_h = 0;
    region r{};
    xform3d camera;
    Pte2PlanetType plain, gas;
    Pte2Planet planet;
    Pte2Planet* saved_planet = nullptr;
    uint8_t saved_terrain = 0, saved_switch = 0;
    Pte2Camera saved_camera;
    Pte2WeatherState saved_weather;
    uint8_t saved_dome_built = 0;
    dynamic* saved_player = nullptr;
    craft_slot* slot = nullptr;
    craft_slot saved_slot{};
    object_def def{};
    int32_t saved_view = 0, saved_condition = 0, saved_kind = 0;
};

TEST_F(Environment, TheLayersInTheirOrderWithTheFogOfTheCamerasSideOfTheSea)
{
    using L = std::vector<std::string>;
    // The longest list, for a plain planet with sky planes. The lists without gas layers and at
    // sea level are cut from it by position, so a layer added or moved here shifts the indices
    // erased below.
    const L above = {"update", "sky", "environment", "render state 3", "water", "terrain 1", "terrain 2",
                     "terrain 3", "clouds", "gas layers", "trees", "objects", "grass"};
    L above_plain = above;
    above_plain.erase(above_plain.begin() + 9);   // no gas layers
    // Under water the order turns round: clouds come before the terrain and the water after it,
    // followed by one more terrain call, number 0. The "environment" and gas layers are absent.
    const L below = {"update", "sky", "clouds", "terrain 1", "terrain 2", "terrain 3", "water", "terrain 0",
                     "trees", "objects", "grass"};
    const L gaseous = {"update", "sky", "render state 1", "gas layers"};
    // At the sea level itself the distant ground is not drawn either.
    L sea_level = above_plain;
    // Index 2 is "environment". The earlier erase was at index 9, behind it, so the position still
    // holds in the copy.
    sea_level.erase(sea_level.begin() + 2);
    struct Case {
        const char* name;
        bool gaseous_type;
        uint8_t sky_planes;
        // Height decides the side of the sea: 10 and 0 both give the above-water fog from 5000 to
        // 60000, while -5 gives 0 to 5000 in the underwater colour.
        float height;
        L layers;
        FogCall fog;
    } cases[] = {
        {"above water", false, 1, 10.0f, above, {5000.0f, 60000.0f, 0xFF102030u}},
        {"above water, no sky planes", false, 0, 10.0f, above_plain, {5000.0f, 60000.0f, 0xFF102030u}},
        {"under water", false, 0, -5.0f, below, {0.0f, 5000.0f, 0xFF003050u}},
        {"gaseous", true, 0, 10.0f, gaseous, {5000.0f, 60000.0f, 0xFF102030u}},
        {"at the sea level", false, 0, 0.0f, sea_level, {5000.0f, 60000.0f, 0xFF102030u}},
    };
    for (const Case& c : cases) {
        planet.type = c.gaseous_type ? &gas : &plain;
        planet.skyPlanes = c.sky_planes;
        pte2Camera.height = c.height;
        layers_seen.clear();
        renderer->fogs.clear();
        Draw();
        EXPECT_EQ(layers_seen, c.layers) << c.name;
        // The fog must be set exactly once per pass. The assertion also stops the test before
        // fogs[0] is read from an empty vector.
        ASSERT_EQ(renderer->fogs.size(), 1u) << c.name;
        EXPECT_EQ(renderer->fogs[0].start, c.fog.start) << c.name;
        EXPECT_EQ(renderer->fogs[0].end, c.fog.end) << c.name;
        EXPECT_EQ(renderer->fogs[0].colour, c.fog.colour) << c.name;
    }
}

TEST_F(Environment, WithoutATerrainPlanetNothingIsDrawn)
{
    pte2CurrentPlanet = nullptr;
    // Drops whatever the set-up recorded, so the check below counts only draws made by the pass
    // itself.
    renderer->device->draws.clear();
    Draw();
    EXPECT_TRUE(layers_seen.empty());
    EXPECT_TRUE(renderer->fogs.empty());
    EXPECT_TRUE(renderer->device->draws.empty());
}

TEST_F(Environment, NightVisionTintsTheFrameGreenExceptOnFootAndGivesTheAmbientBack)
{
    SceneLight* light = SceneLight::Instance();
    // The scene light is a shared instance that the fixture does not save, so this test keeps the
    // ambient itself and restores it on its last line. The checks between are EXPECTs, which do
    // not leave the test early.
    const float saved[3] = {light->ambient[0], light->ambient[1], light->ambient[2]};
    light->ambient[0] = 0.25f;
    light->ambient[1] = 0.5f;
    light->ambient[2] = 0.75f;
    // Static, so the captureless observer below can write to it.
    static float during = 0.0f;
    environment_layer_observer = [](const char* l) {
        // Samples the green ambient in the middle of the pass, at the sky layer; after Draw
        // returns the raised value is already gone.
        if (std::string(l) == "sky") during = SceneLight::Instance()->ambient[1];
    };
    const auto tinted = [&] {
        // A draw whose vertices carry the tint's colour word.
        for (const gpu::DrawRecord& d : renderer->device->draws)
            for (size_t i = 0; i + 4 <= d.vertices.size(); i += 4) {
                uint32_t word;
                std::memcpy(&word, d.vertices.data() + i, 4);
                if (word == 0x88008800u) return true;
            }
        return false;
    };
    struct Case {
        bool on, on_foot;
        int32_t view;
        // Tint and raised ambient are separate results: on foot in view 24 the ambient is raised
        // without a tint, and view 32 gives neither although night vision is on.
        bool tint, raised;
    } cases[] = {
        {true, false, 6, true, true},
        {true, true, 24, false, true},
        {true, false, 32, false, false},
        {false, false, 6, false, false},
    };
    for (const Case& c : cases) {
        night_vision_on = c.on ? 1 : 0;
        slot->kind_flags[KIND_FLAG_ON_FOOT] = c.on_foot ? 1 : 0;
        view_state = c.view;
        // Zero matches neither expected value, 1.0 or 0.5, so a pass that never reports the sky
        // layer fails the check.
        during = 0.0f;
        renderer->device->draws.clear();
        Draw();
        EXPECT_EQ(tinted(), c.tint) << c.on << c.on_foot << " " << c.view;
        EXPECT_EQ(during, c.raised ? 1.0f : 0.5f) << "ambient while drawing";
        EXPECT_EQ(light->ambient[0], 0.25f);
        EXPECT_EQ(light->ambient[1], 0.5f);
        EXPECT_EQ(light->ambient[2], 0.75f) << "the ambient is back after the frame";
    }
    for (int i = 0; i < 3; ++i) light->ambient[i] = saved[i];
}

TEST(WeatherRules, ConditionsOfLevelsAndThePrecipitationKind)
{
    struct Level {
        // The levels sit on both sides of a step: 79 gives 0 and 80 gives 1, 159 gives 3 and 160
        // gives 4, 254 gives 5 and 255 gives 6. A level of -1 comes back as condition -1.
        int level, condition;
    } levels[] = {{0, 0}, {79, 0}, {80, 1}, {159, 3}, {160, 4}, {199, 4}, {200, 5}, {254, 5}, {255, 6}, {-1, -1}};
    for (const Level& l : levels) EXPECT_EQ(weather_condition_of_level(l.level), l.condition) << l.level;
    EXPECT_STREQ(weather_conditions[weather_condition_of_level(159)].name, "overcast");
    EXPECT_STREQ(weather_conditions[weather_condition_of_level(160)].name, "rain");

    struct Case {
        int condition, rain, snow;
        int32_t kind;
        // The level belonging to the chosen kind, not the larger of the two: condition 4 with rain
        // 30 and snow 90 yields rain at 30.
        int level;
    } cases[] = {
        {2, 100, 100, PRECIPITATION_SNOW, 100},  // R = S: snow
        {2, 120, 80, PRECIPITATION_RAIN, 120},   {2, 80, 120, PRECIPITATION_SNOW, 120},
        {4, 30, 90, PRECIPITATION_RAIN, 30},     // "rain" takes the rain level
        {5, 90, 30, PRECIPITATION_SNOW, 30},     // "snow" the snow level
        {6, 90, 30, PRECIPITATION_RAIN, 90},
    };
    for (const Case& c : cases) {
        // No case expects -1, so a call that leaves the output unwritten is caught.
        int level = -1;
        EXPECT_EQ(weather_precipitation(c.condition, c.rain, c.snow, &level), c.kind) << c.condition;
        EXPECT_EQ(level, c.level) << c.condition;
    }
}

TEST_F(Environment, TheNodeIsMadeOnlyAtAChangeOfKindWithItsCountFromTheQuality)
{
    game_settings().SettingSetString("WeatherQuality", "LOW");
    pte2WeatherState.rain = 200;
    weather_draw();
    ASSERT_NE(weather_node, nullptr);
    EXPECT_EQ(precipitation_kind, PRECIPITATION_RAIN);
    EXPECT_EQ(weather_node->item_count, 3000) << "1,500 x 2.0";
    EXPECT_TRUE(EffectScene::Instance()->IsListed(weather_node));
    RenderNode* rain = weather_node;
    pte2WeatherState.rain = 100;
    weather_draw();
    EXPECT_EQ(weather_node, rain) << "the same kind keeps its node";

    // Snow at 0.05: the rain node goes and no node comes.
    pte2WeatherState.rain = 0;
    pte2WeatherState.snow = 5;
    weather_draw();
    EXPECT_EQ(weather_node, nullptr);
    EXPECT_EQ(precipitation_kind, PRECIPITATION_SNOW);
    // The kind was already recorded as snow when the level was 5, so going to 100 is no change of
    // kind and the node stays absent.
    pte2WeatherState.snow = 100;
    weather_draw();
    EXPECT_EQ(weather_node, nullptr) << "a rise within the kind makes no node";

    // The restart deletes the node and keeps the kind.
    pte2WeatherState.snow = 0;
    // Going from snow back to rain is a change of kind, so this draw makes a node again for the
    // deletion to act on.
    pte2WeatherState.rain = 150;
    weather_draw();
    ASSERT_NE(weather_node, nullptr);
    weather_node_delete();
    EXPECT_EQ(weather_node, nullptr);
    EXPECT_EQ(precipitation_kind, PRECIPITATION_RAIN);
}

TEST_F(Environment, StormThunderForAnExposedPlayerOnlyAndTheFirstLookOnlyStartsTheClock)
{
    weather_condition_index = 6;
    struct Case {
        int16_t kind;
        bool claps;
    } cases[] = {{22, true}, {21, false}, {14, true}, {26, false}};
    for (const Case& c : cases) {
        def.kind = c.kind;
        // Clearing the started bits and the due time makes every kind begin with a first look,
        // whatever the previous case left.
        weather_pass_started = 0;
        condition_thunder_due = 0;
        // Read before the draw so that the clock value used inside it is bracketed between this
        // one and a later reading.
        const uint32_t before = mm_time_ms();
        weather_draw();
        if (c.claps) {
            EXPECT_TRUE(weather_pass_started & 2) << c.kind;
            EXPECT_GE(condition_thunder_due, before) << "started at now";
            EXPECT_LE(condition_thunder_due, mm_time_ms());
            condition_thunder_due = before - 1;   // due
            weather_draw();
            // The lower bound counts from the early reading and the upper from a later one, so
            // time passing in between cannot fail the test. With before at 1000 and the draw at
            // 1003, the due time lies in 16003 to 31003, inside both bounds.
            EXPECT_GE(condition_thunder_due, before + 15000) << "the next clap 15-30 s on";
            EXPECT_LE(condition_thunder_due, mm_time_ms() + 30000);
        } else {
            EXPECT_FALSE(weather_pass_started & 2) << "sheltered kind " << c.kind;
            // A sheltered player leaves the clock untouched, so the zero set above remains.
            EXPECT_EQ(condition_thunder_due, 0u);
        }
    }
    // Kind 21 was sheltered in the loop; with the on-foot flag set the same kind counts as
    // exposed, so the flag outweighs the kind.
    slot->kind_flags[KIND_FLAG_ON_FOOT] = 1;
    def.kind = 21;
    EXPECT_TRUE(weather_player_exposed()) << "a person on foot is out in the weather";
}

}  // namespace
