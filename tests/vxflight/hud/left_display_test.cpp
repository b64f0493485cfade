// The left bottom display: its page repairs by kind of craft, the location
// and probe pages, the region map (zoom labels, the sweep and ring echoes,
// the echo fade, buildings on the surface map), the route panel with its
// rebuilds and the waypoint list, and the route operations.
#include "tests/vxflight/hud/hud_fixture.h"
#include "tests/vxflight/hud/radar_table.h"

#include <cmath>

#include "player_assets/papi.h"
#include "terrain/pte2.h"
#include "terrain/pte_hud.h"
#include "tests/vxflight/world/route_graph.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/menu.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/worldframe.h"
#include "vxflight/world/route.h"
#include "vxflight/world/waypoint.h"

namespace {

using hudtest::HudFixture;
using hudtest::ShapeLog;

// Base fixture for the tests below. SetUp puts the craft, the globals and the contact table in a
// known state, draw() runs one frame, and the tests compare the recorded texts and shapes.
// SurfaceMap, RoutePanel and WaypointList derive from it and call its SetUp first and its TearDown
// last.
class LeftDisplay : public HudFixture {
protected:
    hudtest::RadarTable radar_table_;   // freed with the fixture
    void SetUp() override
    {
        HudFixture::SetUp();
        // Five slots get the same state, so control() can hand the display to another kind of
        // craft without further setup.
        for (int i : {SLOT_COMMAND_CRAFT, 1, 17, 33, SLOT_ON_FOOT}) {
            craft_slot& s = craft_slots[i];
            s.reactor_running = 1;
            s.engines_running = 1;
            s.object_flags = 0;
            s.flags_5008 = 0;
            s.left_display = 0;
            s.display_toggles[0] = 1;
            // This field is the map's zoom step. In space the label is 2 to the power (26 - step),
            // so 26 reads "x1" and 16 reads "x1024".
            s.value_4234 = 26;
            s.sensor_mode = 0;
            s.radar_mode = 2;
            s.target = nullptr;
            // -1 means no target region. The waypoint page then builds no route and falls back to
            // the waypoint list.
            s.order_region = -1;
            s.velocity = {};
            s.position = {};
            // These counters include the selected probe, left_counters[1][3], so a selection from
            // an earlier test must not stay behind.
            std::memset(s.left_counters, 0, sizeof s.left_counters);
        }
        papi->values[papi_system_index(papi, 6)] = 5;
        // Stations are strategic map contacts, and everything shows in
        // every category of the filter.
        defs[DEF_STATION].flags = 0x40 | 0x2;
        // The same 0x1C00 bits are set in the radar filter below. Both sides must agree, or
        // contacts that the tests add could be filtered out of the map.
        for (auto& i : infos) i.env_flags = 0x1C00;
        for (int i : {SLOT_COMMAND_CRAFT, 1, 17, 33, SLOT_ON_FOOT}) {
            craft_slots[i].radar_filter = 0x63FD | 0x1C00;
            craft_slots[i].target_entries = nullptr;
            craft_slots[i].orientation = xform3d{};
        }
        // Some tests point pte2CurrentPlanet at a planet on their own stack. The old pointer is
        // kept here and put back in TearDown, so that no later test follows a pointer to a dead
        // object.
        saved_planet = pte2CurrentPlanet;
        saved_camera = pte2Camera;
        saved_weather = pte2WeatherState.weatherLevel;
        blink_750 = 0;
        fast_blink = 0;
        radar_sweep_ms = 0;
        // Keeps the mouse pointer outside the display's rectangle.
        mouse_x = mouse_y = -1;
        camera_transform = xform3d{};
        render_origin = {};
        waypoint_init_all();
        hud_route_free();
        // -1 marks the contact table as out of date, and the next map draw fills it again. A test
        // that adds an object or changes the region after a draw has to set it to -1 again, or the
        // map works from the old contacts.
        radar_contact_count = -1;
    }
    void TearDown() override
    {
        // Runs for tests that never started the log as well.
        shapes.stop();
        // The route goes before the base fixture takes down the regions and craft that it was
        // built for.
        hud_route_free();
        waypoint_init_all();
        pte2CurrentPlanet = saved_planet;
        pte2Camera = saved_camera;
        pte2WeatherState.weatherLevel = saved_weather;
        // -1 is the state without a forecast class; the surface location test leaves 255 and 12
        // minutes here.
        forecast_level = -1;
        forecast_minutes = 0;
        blink_750 = 0;
        fast_blink = 0;
        radar_contact_count = -1;
        HudFixture::TearDown();
    }
    // Draws the display as the composer does at 640 x 480.
    void draw()
    {
        // Only the text log is cleared for each frame. The shape log keeps growing over several
        // draws, so a test that counts shapes clears shapes.shapes itself.
        recorder.drawn.clear();
        // The outer rectangle is 2..197 by 344..477. The contents lie two pixels further in, which
        // gives the 4..195 by 346..475 used in the expectations.
        hud_nav_display(2, 197, 344, 477, &camera_transform);
    }
    // Matches the start of a text, not the whole of it: "R " finds any range readout, "R 0" just
    // those that begin with a zero. Where a longer text could match too, a test has to compare the
    // full string.
    bool drew(const std::string& prefix) const { return recorder.find(prefix) != nullptr; }
    static craft_slot& ship() { return craft_slots[SLOT_COMMAND_CRAFT]; }
    static uint32_t text_argb(int index)
    {
        // The palette colour has red in its low byte, while the recorder holds alpha, red, green,
        // blue from the top. Red and blue change places and alpha is set to full: 0x112233 becomes
        // 0xFF332211.
        const uint32_t c = g2d_text_palette_colour(index);
        return 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    }
    // The controlled craft becomes a kind.
    static craft_slot& control(int slot, int kind)
    {
        craft_slot& s = craft_slots[slot];
        // All kinds are cleared first, so that exactly one flag is set; a slot that counted as two
        // kinds would make the page repair ambiguous.
        for (uint8_t& k : s.kind_flags) k = 0;
        s.kind_flags[kind] = 1;
        // The display follows player_object. ship() still returns the command craft's slot after
        // this, so a test that switches craft must use the returned reference.
        player_object = &s;
        return s;
    }

    ShapeLog shapes;
    Pte2Planet* saved_planet = nullptr;
    Pte2Camera saved_camera;
    int32_t saved_weather = -1;
};

// --- the display and its pages -------------------------------------------------------

TEST_F(LeftDisplay, ModesOutOfRangeAndTheProbePageOfASmallCraftAreRepaired)
{
    // mode is the page set before the frame and after the page the craft holds once it is drawn.
    // The field is an unsigned byte that the display reads as signed, so 0xFF stands for -1.
    struct Case {
        const char* what;
        int slot, kind;
        uint8_t mode, after;
        bool map_drawn;
    } cases[] = {
        {"command craft, mode 7: the map in the same frame", SLOT_COMMAND_CRAFT, KIND_FLAG_COMMAND_CRAFT, 7, 0, true},
        {"command craft, negative mode", SLOT_COMMAND_CRAFT, KIND_FLAG_COMMAND_CRAFT, 0xFF, 0, true},
        {"command craft keeps the probe page", SLOT_COMMAND_CRAFT, KIND_FLAG_COMMAND_CRAFT, 3, 3, false},
        {"fighter, probe page: nothing this frame", 1, KIND_FLAG_FIGHTER, 3, 0, false},
        {"shuttle, probe page: nothing this frame", 17, KIND_FLAG_SHUTTLE, 3, 0, false},
        {"person, probe page", SLOT_ON_FOOT, KIND_FLAG_ON_FOOT, 3, 0, false},
        {"fighter, location page kept", 1, KIND_FLAG_FIGHTER, 2, 2, false},
    };
    // Two kinds of repair are told apart. A mode out of range becomes 0 and the map is drawn at
    // once; the probe page on a craft other than the command craft also becomes 0, but that frame
    // stays empty. "R 0" serves as the sign that the map was drawn.
    for (const Case& c : cases) {
        craft_slot& s = control(c.slot, c.kind);
        s.left_display = c.mode;
        draw();
        EXPECT_EQ(s.left_display, c.after) << c.what;
        EXPECT_EQ(drew("R 0"), c.map_drawn) << c.what;
        EXPECT_FALSE(drew("MALFUNCTION")) << c.what;
    }
    // The fighter's map comes in the next frame.
    craft_slot& fighter = control(1, KIND_FLAG_FIGHTER);
    // The first draw only changes the mode from 3 to 0 and leaves the text log empty; the second
    // one finds mode 0 and draws the map.
    fighter.left_display = 3;
    draw();
    EXPECT_TRUE(recorder.drawn.empty());
    draw();
    EXPECT_TRUE(drew("R 0"));
}

TEST_F(LeftDisplay, OffShowsNothingAndWithoutPowerOnlyMalfunction)
{
    ship().display_toggles[0] = 0;
    draw();
    EXPECT_TRUE(recorder.drawn.empty());
    ship().display_toggles[0] = 1;
    // The display is switched on again before the reactor is stopped, because a display that is
    // off draws nothing, not even the malfunction text.
    ship().reactor_running = 0;
    ship().left_display = 2;
    draw();
    ASSERT_TRUE(drew("MALFUNCTION"));
    EXPECT_FALSE(drew("HUD_L_DATE")) << "no page";
    EXPECT_EQ(recorder.find("MALFUNCTION")->colour, text_argb(4));
}

TEST_F(LeftDisplay, SpaceLocationNamesTheRegionsFiveNames)
{
    // As the demo universe names its home system.
    space.key = "EARTHZ";
    // Each name has a different text, so the test can tell which of them reach the page. The third
    // one must not appear.
    space.display = "EARTH SYSTEM";
    space.third = "sky_earth";
    space.fourth = "Sol";
    space.quadrant = "HOME SECTOR";
    ship().left_display = 2;
    papi->game_minutes = 0;
    draw();
    for (const char* text : {"HUD_L_QUAD", "HOME SECTOR", "HUD_L_SECTOR", "EARTH SYSTEM", "Sol", "HUD_L_REGION",
                             "EARTH", "HUD_L_DATE", "HUD_L_TIME"})
        EXPECT_TRUE(drew(text)) << text;
    EXPECT_FALSE(drew("sky_earth"));
    bool region_name = false;
    // The whole text is compared here, since a prefix search for "EARTH" would also accept "EARTH
    // SYSTEM".
    for (const auto& t : recorder.drawn) region_name |= t.text == "EARTH";
    EXPECT_TRUE(region_name) << "the key name without its Z";
    const auto* quad = recorder.find("HUD_L_QUAD");
    const auto* value = recorder.find("HOME SECTOR");
    EXPECT_EQ(quad->y, value->y);
    // Left edge 2, border 2 and a column of 60 give 64. Labels are placed by their right end and
    // values by their left end, so both are recorded at the same x.
    EXPECT_EQ(quad->x, 2 + 2 + 60) << "labels end at the column";
    EXPECT_EQ(value->x, 64) << "values start at it";
    EXPECT_EQ(value->colour, text_argb(10));
    const auto* date = recorder.find("HUD_L_DATE");
    const auto* time = recorder.find("HUD_L_TIME");
    EXPECT_EQ(time->y - date->y, 12);
    // From the quadrant line to the date line there are four steps of 12 pixels (system, fourth
    // name, region, date) plus a gap of 3, 51 in all.
    EXPECT_EQ(date->y - value->y, 4 * 12 + 3) << "four lines and a group gap";
}

TEST_F(LeftDisplay, SurfaceLocationAt640And800Pixels)
{
    Pte2Planet planet;
    // One unit of size is 204.8 km, and the half width is cut to whole kilometres. The camera's x
    // gives 205 - 204 = 1, shown as "1 E", and its z gives 204 - 204 = 0, shown as "0 N".
    planet.size = 2;   // 409.6 km across, half 204
    pte2CurrentPlanet = &planet;
    pte2Camera.worldX = 205000.0;   // 1 km east of the middle
    pte2Camera.worldZ = 204000.0;   // on the middle line
    // Level 160 is the lowest that reads RAIN, and a forecast of 255 reads STORM. The minutes
    // follow the forecast's name, hence "STORM 12M".
    pte2WeatherState.weatherLevel = 160;
    forecast_level = 255;
    forecast_minutes = 12;
    ship().region_ptr = &surface;
    surface.key = "EARTHZ";
    ship().left_display = 2;
    struct Case {
        int width, height;
        const char *pos, *weather, *forecast;
    } cases[] = {
        {640, 480, "POS: ", "WTHER: ", "FCAST: "},
        {800, 600, "POSITION: ", "WEATHER: ", "FORECAST: "},
    };
    // The width of the screen chooses between the short and the long labels, while the values stay
    // the same in both cases.
    for (const Case& c : cases) {
        screen_width = c.width;
        screen_height = c.height;
        draw();
        for (const char* text : {"PLANET: ", "EARTH", "HUD_L_REGION", "MZONE: ", "SCENE: ", "NONE", "0 N", "1 E",
                                 c.pos, c.weather, "RAIN", c.forecast, "STORM 12M"})
            EXPECT_TRUE(drew(text)) << c.width << ": " << text;
    }
    // The screen is still 800 x 600 from the last case, so the long label is the one to look for.
    pte2CurrentPlanet = nullptr;
    draw();
    EXPECT_FALSE(drew("POSITION: ")) << "without the planet record the lines stay empty";
    EXPECT_FALSE(drew("0 N"));
}

TEST_F(LeftDisplay, PositionAndWeatherTexts)
{
    // Positive numbers read S and E, negative ones N and W without their sign. Zero falls on the N
    // and W side, so the middle of the planet is "0 N", "0 W".
    struct Pos {
        int north, east;
        const char *n, *e;
    } positions[] = {{0, 0, "0 N", "0 W"}, {1, 1, "1 S", "1 E"}, {-3, -7, "3 N", "7 W"}, {250, 12, "250 S", "12 E"}};
    for (const Pos& p : positions) {
        std::string n, e;
        hud_location_position(p.north, p.east, &n, &e);
        EXPECT_EQ(n, p.n);
        EXPECT_EQ(e, p.e);
    }
    // The levels sit on both sides of the class limits: up to 79 is BOILING, 150 to 159 OVERCAST,
    // 160 to 199 RAIN, 200 to 254 SNOW and 255 alone STORM. A negative level has no class and
    // shows dashes.
    struct Weather {
        int level;
        const char* name;
    } weathers[] = {{0, "BOILING"}, {79, "BOILING"}, {80, "HOT"},    {149, "NORMAL"}, {150, "OVERCAST"},
                    {159, "OVERCAST"}, {160, "RAIN"}, {199, "RAIN"}, {200, "SNOW"},   {254, "SNOW"},
                    {255, "STORM"},  {-1, "---"}};
    for (const Weather& w : weathers) {
        const HudWeatherLines lines = hud_weather_lines(w.level, w.level, 5, false);
        EXPECT_EQ(lines.weather, w.name) << w.level;
        // The forecast is left out for level -1 because it does not show the dashes of the current
        // weather; the check after the loop covers it.
        if (w.level >= 0) {
            EXPECT_EQ(lines.forecast, std::string(w.name) + " 5M") << w.level;
        }
    }
    // With a forecast level of -1 the given 5 minutes are ignored and the fixed text with 99
    // minutes comes out. The last argument asks for the short labels.
    EXPECT_EQ(hud_weather_lines(128, -1, 5, true).forecast, "OVERCAST 99M") << "no forecast class";
    EXPECT_STREQ(hud_weather_lines(128, -1, 5, true).weather_label, "WTHER: ");
}

TEST_F(LeftDisplay, TheProbePageWrapsTheSelectionAndDashesWhatIsMissing)
{
    ship().left_display = 3;
    // The ten slots are emptied first, so that slots 0 and 9 are the only ones with a probe and
    // the missing fields show as dashes.
    for (int i = 0; i < PROBE_SLOTS; ++i) probe_slot_clear(&ship().probes[i]);
    // The two probes differ in item, jumps and the detached flag, so the texts prove which slot is
    // shown: slot 0 reads 0/8 and NORMAL, slot 9 reads 2/4 and SILENT.
    ship().probes[0].item = 196;
    ship().probes[0].state = 1;
    ship().probes[9].item = 198;
    ship().probes[9].jumps = 2;
    ship().probes[9].detached = 1;
    struct Case {
        int8_t selected;
        int shown;
        const char *jumps, *program;
    } cases[] = {
        {10, 0, "HUD_P_JUMPS: 0/8", "HUD_P_PROGRAM: HUD_P_NORMAL"},
        {-1, 9, "HUD_P_JUMPS: 2/4", "HUD_P_PROGRAM: HUD_P_SILENT"},
        {0, 0, "HUD_P_JUMPS: 0/8", "HUD_P_PROGRAM: HUD_P_NORMAL"},
    };
    for (const Case& c : cases) {
        // The selection is a signed number in a byte. Drawing wraps it and writes it back: 10
        // becomes 0 and -1 becomes 9.
        ship().left_counters[1][3] = uint8_t(c.selected);
        draw();
        EXPECT_EQ(int8_t(ship().left_counters[1][3]), c.shown);
        // Slots count from 0 and titles from 1, so slot 9 is titled "INFO_PROBE 10".
        const std::string title = "INFO_PROBE " + std::to_string(c.shown + 1);
        ASSERT_TRUE(drew(title)) << title;
        EXPECT_EQ(recorder.find(title)->colour, text_argb(15));
        EXPECT_TRUE(drew(c.jumps)) << c.jumps;
        EXPECT_TRUE(drew(c.program)) << c.program;
        for (const char* dash : {"HUD_P_REGION: ---", "HUD_P_PLANET2: ---", "HUD_P_TARGET: ---"})
            EXPECT_TRUE(drew(dash)) << dash;
    }
    // These lines look at the frame of the last case, which shows slot 0 with state 1.
    EXPECT_TRUE(drew("HUD_P_STATUS: INFO_PS_RDY"));
    EXPECT_TRUE(drew("HUD_P_DATE: "));
    EXPECT_TRUE(drew("HUD_P_TIME: "));
}

// --- the region map --------------------------------------------------------------------

TEST_F(LeftDisplay, ZoomLabelsInSpaceAndOnASurface)
{
    // On a surface the label is 2 to the power (19 - step): 16 gives "x8" and 18 gives "x2". Step
    // 19 is the widest view there and has no label, and a larger step such as 25 is brought down
    // to 19 and written back.
    struct Case {
        bool surface;
        int zoom;
        const char* label;   // null: no label
        int zoom_after;
    } cases[] = {
        {false, 26, "x1", 26}, {false, 16, "x1024", 16}, {true, 16, "x8", 16},
        {true, 18, "x2", 18},  {true, 19, nullptr, 19},   {true, 25, nullptr, 19},
    };
    for (const Case& c : cases) {
        ship().region_ptr = c.surface ? &surface : &space;
        ship().value_4234 = c.zoom;
        // The region may differ from the previous case, so the contacts of the old region must not
        // be used again.
        radar_contact_count = -1;
        draw();
        EXPECT_EQ(ship().value_4234, c.zoom_after);
        const auto* t = recorder.find("x");
        if (!c.label) {
            EXPECT_EQ(t, nullptr) << c.zoom << ": only the picture, the heading and the sites";
            EXPECT_FALSE(drew("R 0"));
            continue;
        }
        ASSERT_NE(t, nullptr) << c.zoom;
        EXPECT_EQ(t->text, c.label);
        EXPECT_EQ(t->colour, text_argb(15));
        EXPECT_TRUE(drew("R 0"));
        EXPECT_TRUE(drew("C 0"));
        EXPECT_EQ(recorder.find("R 0")->colour, text_argb(111));
    }
}

TEST_F(LeftDisplay, TheFadeTurnsFromNearWhiteToThePaletteColour)
{
    // The palette holds three bytes per colour on a scale a quarter of the screen's, hence the
    // factor 4 in the expected values.
    const uint8_t* p = &palette_default[40 * 3];
    int r, g, b, a;
    // The depth is the age of the echo. At 223 the fade has ended and the plain palette colour is
    // left, at 1 it has barely begun, and at 100 the result lies between the two.
    hud_map_fade(&r, &g, &b, &a, 40, 223);
    EXPECT_EQ(a, 255);
    EXPECT_EQ(r, p[0] * 4);
    EXPECT_EQ(g, p[1] * 4);
    EXPECT_EQ(b, p[2] * 4);
    hud_map_fade(&r, &g, &b, &a, 40, 1);
    EXPECT_GE(r, 220);
    EXPECT_GE(g, 220);
    EXPECT_GE(b, 220);
    int r2, g2, b2;
    hud_map_fade(&r2, &g2, &b2, &a, 40, 100);
    EXPECT_LE(r2, r);
    EXPECT_GE(r2, p[0] * 4);
    hud_map_fade(&r, &g, &b, &a, 40, -200);
    EXPECT_EQ(r, 255) << "depth below -32 is white";
}

// Puts the command ship on the planet's surface at zoom step 16. One metre is then 640 / 65,536 of
// a pixel, about 9.8 pixels per kilometre, so the half width of 95 pixels reaches about 9.7 km
// from the craft.
class SurfaceMap : public LeftDisplay {
protected:
    void SetUp() override
    {
        LeftDisplay::SetUp();
        ship().region_ptr = &surface;
        ship().value_4234 = 16;
    }
    // A contact that the map shows (a station: class flag 0x2) at an offset.
    dynamic* contact(vec3d at)
    {
        dynamic* d = add(surface, DEF_STATION, at);
        // The new object is missing from a table that was filled by an earlier draw, so the table
        // is marked for a refill.
        radar_contact_count = -1;
        return d;
    }
};

TEST_F(SurfaceMap, TheSweepLightsAContactWithinItsCone)
{
    ship().sensor_mode = 1;
    // At t = 0 the sweep line points to the right of the map (east, +y);
    // a quarter of its 2,000 ms later up the map (north, +x).
    dynamic* east = contact({0.0, 5000.0, 0.0});
    // The two offsets bracket the edge of the cone: atan(1800 / 5000) is 19.8 degrees and stays
    // dark, atan(1500 / 5000) is 16.7 degrees and is lit.
    dynamic* off = contact({1800.0, 5000.0, 0.0});    // about 20 degrees off
    dynamic* edge = contact({1500.0, 5000.0, 0.0});   // about 17 degrees: within the cone
    dynamic* north = contact({5000.0, 0.0, 0.0});
    // Checks the setup: without class flag 0x2 the station would not be a map contact, and the
    // phases below would prove nothing.
    ASSERT_NE(info_object_class_flags(east) & 0x2, 0);
    radar_sweep_ms = 0;
    shapes.start();
    draw();
    EXPECT_EQ(east->phase, 1);
    EXPECT_EQ(edge->phase, 1);
    EXPECT_EQ(off->phase, 0);
    EXPECT_EQ(north->phase, 0);
    // cx is 99 and cy is 410, so L is -97 and the line runs from (99, 410) to (196, 410), just
    // past the inner edge at 195.
    const int cx = (4 + 195) / 2, cy = (346 + 475) / 2, L = 4 - cx - 2;
    EXPECT_TRUE(shapes.has_line(cx, cy, cx - L, cy, hud_colour()));
    // A lit contact keeps its phase between draws. It is set back to 0, so that a 1 after the next
    // draw could come from that sweep alone.
    east->phase = edge->phase = 0;
    radar_sweep_ms = 500;
    shapes.shapes.clear();
    draw();
    EXPECT_EQ(north->phase, 1);
    EXPECT_EQ(east->phase, 0);
    // Up the map, within the rounding of the sine table's quarter turn.
    bool up = false;
    // The expected end is (99, 313), since y grows downwards and L is negative. One pixel of
    // difference is allowed either way.
    for (const HudShape& l : shapes.of(HUD_SHAPE_LINE))
        up |= l.x0 == cx && l.y0 == cy && std::abs(l.x1 - cx) <= 1 && std::abs(l.y1 - (cy + L)) <= 1;
    EXPECT_TRUE(up);
}

TEST_F(SurfaceMap, TheRingLightsOnlyUnlitContactsItReaches)
{
    ship().sensor_mode = 2;
    dynamic* near = contact({2000.0, 0.0, 0.0});    // 4 px at zoom 16 (u = 640 / 65,536 per metre)... 19 px
    dynamic* far = contact({6000.0, 0.0, 0.0});
    const double u = 640.0 / 65536.0;
    // With u = 0.00977 the contacts are 19 and 58 pixels from the centre.
    const int near_px = int(2000.0 * u), far_px = int(6000.0 * u);
    const int half = (195 - 4) / 2;
    // t such that rho lies between the two.
    const int rho = (near_px + far_px) / 2;
    // Solves radius = half x (2000 - t) / 500 for t. With a radius of 38 and a half width of 95, t
    // is 2000 - 200 = 1800, and the ring has passed the contact at 19 pixels but not the one at
    // 58.
    radar_sweep_ms = 2000 - rho * 500 / half;
    shapes.start();
    draw();
    EXPECT_EQ(near->phase, 1);
    EXPECT_EQ(far->phase, 0);
    EXPECT_FALSE(shapes.of(HUD_SHAPE_CIRCLE).empty()) << "the growing ring";
    // An echo already ageing is left alone.
    near->phase = 90;
    draw();
    EXPECT_EQ(near->phase, 90);
}

TEST_F(SurfaceMap, EchoesFadeFromNearWhiteAndUnlitContactsAreNotDrawn)
{
    dynamic* d = contact({3000.0, 0.0, 0.0});
    shapes.start();
    // The sensor mode is 0 from SetUp, so neither sweep nor ring changes the phase and the value
    // set here is the one drawn.
    d->phase = 0;
    draw();
    EXPECT_TRUE(shapes.of(HUD_SHAPE_BOX).empty()) << "no echo, not the target: not drawn";
    d->phase = 1;
    draw();
    ASSERT_EQ(shapes.of(HUD_SHAPE_BOX).size(), 1u);
    const uint32_t fresh = uint32_t(shapes.of(HUD_SHAPE_BOX)[0].colour);
    // Without this the box of the previous frame would be counted again and the size would be 2.
    shapes.shapes.clear();
    d->phase = 200;
    draw();
    ASSERT_EQ(shapes.of(HUD_SHAPE_BOX).size(), 1u);
    const uint32_t aged = uint32_t(shapes.of(HUD_SHAPE_BOX)[0].colour);
    // A fresh echo is nearer to white, so its low byte must be larger than that of the aged one.
    // For the next byte an equal value is accepted too.
    EXPECT_GT(fresh & 0xFF, aged & 0xFF);
    EXPECT_GT(fresh >> 8 & 0xFF, (aged >> 8 & 0xFF) - 1);
}

TEST_F(SurfaceMap, ATargetThatIsNotAMapContactGetsNoRangeTexts)
{
    dynamic* person = add(surface, DEF_PERSON, {1000.0, 0.0, 0.0});
    radar_contact_count = -1;
    // The target is set but is no map contact, so the readout stays at its idle "R 0". Once the
    // station is the target, the range of 3 km replaces the zero, while the speed text remains "C
    // 0" for an object at rest.
    ship().target = person;
    person->phase = 0;
    draw();
    EXPECT_TRUE(drew("R 0"));
    dynamic* station = contact({3000.0, 0.0, 0.0});
    ship().target = station;
    station->phase = 1;
    draw();
    EXPECT_FALSE(drew("R 0"));
    EXPECT_TRUE(drew("R "));
    EXPECT_TRUE(drew("C 0")) << "speed 0";
}

TEST_F(SurfaceMap, ABuildingWithinOnePixelIsDrawnThreeWide)
{
    // Each entry gives the position, whether it has bounds, and the bounds as offsets from that
    // position. 102,400 is the middle of a cell 204.8 km wide, so both buildings lie under the
    // craft. At step 16 a side of 2 m is 0.02 of a pixel.
    const PteMapBuilding buildings[2] = {
        {102400.0, 102400.0, true, {-1.0, 1.0, -1.0, 1.0}},        // far below a pixel at zoom 16
        {102400.0, 102400.0, true, {-20000.0, 20000.0, -1.0, 1.0}},   // wide, one pixel high
    };
    const PteMapSite site = {0, 0, 2, buildings};
    shapes.start();
    // The craft stands on the planet's middle (a planet of one map cell).
    hud_map_site(site, 4, 195, 346, 475, vec3d{0.0, 0.0, 0.0}, 16, 1);
    const auto rects = shapes.of(HUD_SHAPE_RECT);
    // The outline comes first and the buildings follow in their order in the array; the indices
    // below depend on that.
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[0].colour, 14) << "the site outline";
    // Both end pixels belong to the rectangle, so a difference of 2 is three pixels. The minimum
    // holds for each direction by itself: the second building is wide but still gets a height of
    // three.
    EXPECT_EQ(rects[1].x1 - rects[1].x0, 2);
    EXPECT_EQ(rects[1].y1 - rects[1].y0, 2);
    EXPECT_EQ(rects[1].colour, 15);
    EXPECT_GT(rects[2].x1 - rects[2].x0, 2);
    EXPECT_EQ(rects[2].y1 - rects[2].y0, 2);
    shapes.shapes.clear();
    blink_750 = 1;
    hud_map_site(site, 4, 195, 346, 475, vec3d{0.0, 0.0, 0.0}, 16, 1);
    // In the other half of the blink the buildings turn from colour 15 to colour 0.
    EXPECT_EQ(shapes.of(HUD_SHAPE_RECT)[1].colour, 0) << "buildings blink";
    shapes.shapes.clear();
    // A site wholly right of the display is skipped.
    const PteMapSite away = {3, 0, 2, buildings};
    hud_map_site(away, 4, 195, 346, 475, vec3d{0.0, 0.0, 0.0}, 16, 1);
    EXPECT_TRUE(shapes.of(HUD_SHAPE_RECT).empty());
}

TEST_F(SurfaceMap, TheSitesAreThePlanetsZonesWithTheirPlacedScenes)
{
    // A planet of one map cell: zone 0 on it holds two placed scenes, one of
    // them with no scene (no bounds: no outline); zone 1 lies on the cell to
    // the east, wholly right of the display at this zoom.
    Pte2Planet planet;
    planet.size = 1;
    Pte2Scene wide, narrow;
    wide.xMin = -20000.0;
    wide.xMax = 20000.0;
    wide.zMin = -10000.0;
    wide.zMax = 10000.0;
    narrow.xMin = narrow.zMin = -1.0;
    narrow.xMax = narrow.zMax = 1.0;
    Pte2ScenePlacement a, b, c;
    a.x = 102400.0;
    a.z = 102400.0;
    a.scene = &wide;
    b.x = 60000.0;
    b.z = 80000.0;
    // A placement may lack a scene. It must still be counted in the site, but nothing is drawn for
    // it.
    b.scene = nullptr;
    c.x = 103000.0;
    c.z = 102000.0;
    c.scene = &narrow;
    a.next = &b;
    b.next = &c;
    Pte2Mzone here, east;
    here.placements = &a;
    east.xCell = 3;
    here.next = &east;
    planet.zones = &here;
    std::vector<PteMapBuilding> buildings;
    const PteMapSite site = pte_map_site_of(here, &buildings);
    EXPECT_EQ(site.i, 0);
    // All three placements are counted, including the one without a scene; has_bounds is what
    // separates them.
    EXPECT_EQ(site.building_count, 3);
    ASSERT_NE(site.buildings, nullptr);
    EXPECT_TRUE(site.buildings[0].has_bounds);
    // p is the placement's x. The bounds are copied from the scene in the order xMin, xMax, zMin,
    // zMax and stay relative to the placement.
    EXPECT_EQ(site.buildings[0].p, 102400.0);
    EXPECT_EQ(site.buildings[0].bounds[0], -20000.0);
    EXPECT_EQ(site.buildings[0].bounds[1], 20000.0);
    EXPECT_EQ(site.buildings[0].bounds[2], -10000.0);
    EXPECT_EQ(site.buildings[0].bounds[3], 10000.0);
    EXPECT_FALSE(site.buildings[1].has_bounds);

    pte2CurrentPlanet = &planet;
    shapes.start();
    hud_map_sites(4, 195, 346, 475, &camera_transform.rotation);
    const auto rects = shapes.of(HUD_SHAPE_RECT);
    // One outline plus the scenes of a and c. Placement b has no bounds and the zone to the east
    // is off the display, so neither adds a rectangle.
    ASSERT_EQ(rects.size(), 3u) << "the zone's outline, then the two scenes with extents";
    EXPECT_EQ(rects[0].colour, 14);
    EXPECT_EQ(rects[1].colour, 15);
    EXPECT_GT(rects[1].x1 - rects[1].x0, rects[1].y1 - rects[1].y0) << "wider across p than q";
    EXPECT_EQ(rects[2].x1 - rects[2].x0, 2) << "a scene within a pixel";
    shapes.shapes.clear();
    pte2CurrentPlanet = nullptr;
    hud_map_sites(4, 195, 346, 475, &camera_transform.rotation);
    EXPECT_TRUE(shapes.of(HUD_SHAPE_RECT).empty()) << "no planet: no sites";
}

TEST_F(LeftDisplay, TheSpaceGridIsDrawnOnlyWithATarget)
{
    shapes.start();
    draw();
    EXPECT_TRUE(shapes.of(HUD_SHAPE_LINE).empty());
    dynamic* station = add(space, DEF_STATION, {0.0, 0.0, 5000.0});
    radar_contact_count = -1;
    ship().target = station;
    draw();
    std::size_t grid = 0;
    // Other parts of the map may draw lines as well, so only those in the grid's colour 106 are
    // counted.
    for (const HudShape& s : shapes.of(HUD_SHAPE_LINE)) grid += s.colour == 106;
    // Each chevron is two lines, so six make 12, and 34 lines are expected together with the 22 of
    // the grid.
    EXPECT_EQ(grid, 22u + 12u) << "eleven lines each way and six chevrons";
    EXPECT_TRUE(drew("R "));
    EXPECT_FALSE(drew("R 0"));
}

// --- the route panel and the waypoint list -------------------------------------------------

class RoutePanel : public LeftDisplay {
protected:
    // Builds a small network of regions and puts the ship in R1 with R4 as its target. The route
    // has the three legs R1-R2, R2-R3 and R3-R4, and the ship shows the waypoint page.
    void SetUp() override
    {
        LeftDisplay::SetUp();
        graph = std::make_unique<RouteGraph>(6);
        // R1 -> R2 -> R3 -> R4, and R5 off the route (R0's first site has the
        // link word 0, which ends a route).
        graph->join(1, 2);
        graph->join(2, 3);
        graph->join(3, 4);
        graph->join(5, 1);
        graph->install();
        names = {"ONE", "TWO", "THREE", "FOUR"};
        // The regions get their names through c_str(), so names is a member of the fixture and
        // must not be changed after this loop.
        for (int i = 1; i <= 4; ++i) graph->at(i)->display = names[size_t(i - 1)].c_str();
        ship().region_ptr = graph->at(1);
        ship().order_region = 4;
        ship().left_display = 1;
    }
    void TearDown() override
    {
        // The order matters: the route is freed and the ship moved back to the space region before
        // the graph is destroyed, as both refer to its regions.
        hud_route_free();
        ship().region_ptr = &space;
        graph.reset();
        LeftDisplay::TearDown();
    }
    std::unique_ptr<RouteGraph> graph;
    std::vector<std::string> names;
};

TEST_F(RoutePanel, ThreeLegsWithTheIndexWrapped)
{
    // The index wraps over the three legs: 3 becomes 0 and -1 becomes 2. The leg the craft is on
    // reads NEXT, a later one UPCOMING.
    struct Case {
        int8_t index;
        const char *first, *word, *reached;
    } cases[] = {
        {0, "HUD_W_WAYPOINT 1 HUD_W_OF 3", "HUD_W_NEXT HUD_W_JUMP:", "TWO"},
        {3, "HUD_W_WAYPOINT 1 HUD_W_OF 3", "HUD_W_NEXT HUD_W_JUMP:", "TWO"},
        {-1, "HUD_W_WAYPOINT 3 HUD_W_OF 3", "HUD_W_UPCOMING HUD_W_JUMP:", "FOUR"},
        {1, "HUD_W_WAYPOINT 2 HUD_W_OF 3", "HUD_W_UPCOMING HUD_W_JUMP:", "THREE"},
    };
    for (const Case& c : cases) {
        draw();   // the first frame builds the route with index 0
        // The index is set after a first draw because building the route puts it back to 0; set
        // any earlier, it would be lost.
        ship().route_step = uint8_t(c.index);
        draw();
        // Font 1 draws a shadow before each text.
        std::vector<hudtest::TextRecorder::Text> lines;
        // Shadow and text alternate in the log, so the odd entries are the texts: 18 entries give
        // the nine lines.
        for (std::size_t i = 1; i < recorder.drawn.size(); i += 2) lines.push_back(recorder.drawn[i]);
        ASSERT_EQ(lines.size(), 9u) << int(c.index);
        recorder.drawn = lines;
        EXPECT_EQ(recorder.drawn[0].text, c.first);
        EXPECT_EQ(recorder.drawn[1].text, c.word);
        EXPECT_EQ(recorder.drawn[2].text, c.reached);
        // Leg k ends in region k + 2: index 1 gives R3, and index 3 wraps to 0 and gives R2. For
        // -1 the last leg ends in R4.
        EXPECT_EQ(recorder.drawn[3].text, std::string("R") + std::to_string(int(c.index) == -1 ? 4 : int(c.index) % 3 + 2));
        EXPECT_EQ(recorder.drawn[4].text, "---/---");
        EXPECT_EQ(recorder.drawn[5].text, "HUD_W_DEST");
        EXPECT_EQ(recorder.drawn[6].text, "FOUR");
        EXPECT_EQ(recorder.drawn[7].text, "R4");
        EXPECT_EQ(recorder.drawn[0].colour, text_argb(15));
        EXPECT_EQ(recorder.drawn[2].colour, text_argb(7));
        EXPECT_EQ(recorder.drawn[1].y - recorder.drawn[0].y, 12);
        EXPECT_EQ(recorder.drawn[0].y, 346 + 8);
    }
    EXPECT_EQ(hud_route_length, 3);
    // After the first jump the shown leg follows the craft, and an earlier
    // leg reads as prior.
    ship().region_ptr = graph->at(2);
    // The ship is now in R2, where the second leg starts, so the step becomes 1. It is then forced
    // back to 0 to show a leg that lies behind the craft.
    hud_route_sync_index();
    EXPECT_EQ(int8_t(ship().route_step), 1);
    ship().route_step = 0;
    ship().route_next_region = 1;   // as built
    draw();
    EXPECT_TRUE(drew("HUD_W_PRIOR HUD_W_JUMP:"));
    EXPECT_TRUE(hud_route_passes_region(&ship()));
    EXPECT_FALSE(hud_route_passes_region(&craft_slots[1]));
}

TEST_F(RoutePanel, TheRouteIsSearchedAgainWhenTheCraftLeavesIt)
{
    draw();
    // The pointer is kept to prove that a frame without changes uses the same route and does not
    // search again.
    route* first = current_route;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(hud_route_from, 1);
    EXPECT_EQ(hud_route_to, 4);
    draw();
    EXPECT_EQ(current_route, first) << "kept between frames";
    // R5 is not on the route, so a new one is built from there: R5, R1, R2, R3, R4, which is four
    // legs. The step starts over at the first.
    ship().region_ptr = graph->at(5);
    draw();
    ASSERT_NE(current_route, nullptr);
    EXPECT_EQ(hud_route_from, 5);
    EXPECT_EQ(ship().route_next_region, 5);
    EXPECT_EQ(hud_route_length, 4);
    EXPECT_TRUE(drew("HUD_W_WAYPOINT 1 HUD_W_OF 4"));
    // A new target region, and the same for another controlled object.
    ship().order_region = 3;
    draw();
    EXPECT_EQ(hud_route_to, 3);
    EXPECT_EQ(hud_route_length, 3);
    EXPECT_EQ(hud_route_owner, player_object);
}

TEST_F(RoutePanel, NoRouteOrAnEmptyOneShowsTheWaypointList)
{
    // The three cases fail at different points: no search is asked for, the search finds nothing,
    // or it finds a route with no usable leg. Each must leave current_route null and show the two
    // red lines.
    struct Case {
        const char* what;
        int from, target;
    } cases[] = {
        {"no target region", 1, -1},
        {"a goal out of reach", 1, 0},      // nothing leads into R0
        {"a first leg that ends the list", 0, 1},   // R0's only link word is 0
    };
    graph->link(0, 1);
    graph->install();
    for (const Case& c : cases) {
        ship().region_ptr = graph->at(c.from);
        ship().order_region = int16_t(c.target);
        draw();
        EXPECT_EQ(current_route, nullptr) << c.what;
        EXPECT_TRUE(drew("HUD_NO_WAY1")) << c.what;
        EXPECT_TRUE(drew("HUD_NO_WAY2")) << c.what;
        EXPECT_EQ(recorder.find("HUD_NO_WAY1")->colour, text_argb(4));
    }
}

TEST_F(RoutePanel, FreeResetAndCancel)
{
    draw();
    ASSERT_NE(current_route, nullptr);
    // The return value tells whether there was a route to free, so a second call in a row gives 0
    // and does no harm.
    EXPECT_EQ(hud_route_free(), 1);
    EXPECT_EQ(current_route, nullptr);
    EXPECT_EQ(hud_route_from, -1);
    EXPECT_EQ(hud_route_to, -1);
    EXPECT_EQ(hud_route_free(), 0);
    draw();
    // Beyond dropping the current route, this must leave the cache empty as well.
    hud_route_reset();
    EXPECT_EQ(current_route, nullptr);
    EXPECT_EQ(route_cache, nullptr) << "the one reference released";

    dynamic* gate = add(space, DEF_STATION);
    papi->navpoint = "EARTH";
    ship().next_nav = gate;
    ship().target = gate;
    ship().selected_target = gate;
    // Cancelling clears the two low bits and keeps the rest, so 0x07 becomes 0x04.
    ship().autopilot = 0x07;
    ship().left_display = 1;
    // The ship still has R4 as its target region here, so this is the full cancel: target,
    // selection and next navigation point are cleared and the display goes back to the map.
    hud_route_cancel();
    EXPECT_TRUE(papi->navpoint.empty());
    EXPECT_EQ(ship().target, nullptr);
    EXPECT_EQ(ship().selected_target, nullptr);
    EXPECT_EQ(ship().next_nav, nullptr);
    EXPECT_EQ(ship().left_display, 0);
    EXPECT_EQ(ship().autopilot, 0x04);
    EXPECT_EQ(ship().order_region, -1);
    // Without a target region only the text goes.
    papi->navpoint = "EARTH";
    // The first cancel left order_region at -1. The fields are filled again to show that a second
    // one leaves the target and the page alone.
    ship().next_nav = gate;
    ship().target = gate;
    ship().left_display = 1;
    hud_route_cancel();
    EXPECT_TRUE(papi->navpoint.empty());
    EXPECT_EQ(ship().target, gate);
    EXPECT_EQ(ship().left_display, 1);
}

class WaypointList : public LeftDisplay {
protected:
    void SetUp() override
    {
        LeftDisplay::SetUp();
        fighter = &control(1, KIND_FLAG_FIGHTER);
        fighter->left_display = 1;
        waypoint_set& w = waypoint_table[1];
        for (int i = 0; i < 3; ++i) {
            w.kind[i] = WAYPOINT_POINT;
            w.action[i] = WAYPOINT_PROCEED;
            w.regions[i] = &space;
            w.points[i] = {double(1000 * (i + 1)), 0.0, 0.0};
        }
        w.executing = 0;
    }
    craft_slot* fighter = nullptr;
};

TEST_F(WaypointList, EightLinesWithTheNextWaypointBoxed)
{
    shapes.start();
    draw();
    // The block is ten lines high and centred: (346 + 475 - 120) / 2 is 350. The eight waypoints
    // take the first lines and the ETA comes on the ninth.
    const int lh = 12, y0 = (346 + 475 - 10 * lh) / 2;
    ASSERT_TRUE(drew("1: "));
    EXPECT_EQ(recorder.find("1: ")->y, y0);
    EXPECT_EQ(recorder.find("8: ")->y, y0 + 7 * lh);
    EXPECT_EQ(recorder.find("8: ")->colour, text_argb(96)) << "an empty waypoint";
    EXPECT_EQ(recorder.find("2: ")->colour, text_argb(10));
    const auto rects = shapes.of(HUD_SHAPE_RECT);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].y0, y0 + lh) << "the next waypoint's line";
    EXPECT_EQ(rects[0].y1, y0 + 2 * lh);
    EXPECT_TRUE(drew("R:2.00")) << "waypoint 2 is 2 km away";
    EXPECT_TRUE(drew("R:3.00"));
    EXPECT_FALSE(drew("ETA")) << "at rest";
}

TEST_F(WaypointList, TheEtaBlinksInItsLastFourSecondsAndNeedsSpeed)
{
    // eta = distance x 1000 / speed, above a speed of 1000 only.
    struct Case {
        // The result is in seconds: 8 x 1000 / 2000 is 4, 15,000 x 1000 / 4000 is 3750 or 1:02:30.
        // The pairs test the limits: 4 seconds blinks and 5 does not, 7200 seconds is shown and
        // 7201 is not.
        double speed, distance;
        int blink;
        const char* eta;   // null: none
    } cases[] = {
        {2000.0, 8.0, 0, "ETA: 0:00:04"},    {2000.0, 8.0, 1, nullptr},   // the last four seconds blink
        {2000.0, 10.0, 1, "ETA: 0:00:05"},   {2000.0, 10.0, 0, "ETA: 0:00:05"},
        {1000.0, 8.0, 0, nullptr},           // exactly 1000: none
        {2000.0, 14400.0, 0, "ETA: 2:00:00"}, {2000.0, 14402.0, 0, nullptr},   // above two hours: none
        {4000.0, 15000.0, 0, "ETA: 1:02:30"},
    };
    for (const Case& c : cases) {
        // The craft moves along y while the waypoint lies along x, so the ETA depends on the size
        // of the speed and not on its direction.
        fighter->velocity = {0.0, c.speed, 0.0};
        waypoint_table[1].points[1] = {c.distance, 0.0, 0.0};
        blink_750 = c.blink;
        draw();
        const auto* t = recorder.find("ETA");
        if (!c.eta) {
            EXPECT_EQ(t, nullptr) << c.speed << " " << c.distance << " blink " << c.blink;
            continue;
        }
        ASSERT_NE(t, nullptr) << c.speed << " " << c.distance;
        EXPECT_EQ(t->text, c.eta);
        // 350 + 8 x 12 puts the line at 446, directly below the eighth waypoint.
        EXPECT_EQ(t->y, (346 + 475 - 120) / 2 + 8 * 12);
        EXPECT_EQ(t->colour, text_argb(10));
    }
}

TEST_F(WaypointList, WaypointsInAnotherRegionNameIt)
{
    hudtest::RegionTableScope table("EARTHZ");   // index 2: the surface region
    waypoint_table[1].regions[1] = &surface;
    draw();
    EXPECT_TRUE(drew("EARTHZ")) << "the key name of a surface region";
    // A waypoint without a region has no distance. No line shows a range then, not even that of
    // waypoint 3, which still lies in the craft's own region.
    waypoint_table[1].regions[1] = nullptr;
    waypoint_table[1].kind[1] = WAYPOINT_POINT;
    draw();
    EXPECT_FALSE(drew("R:"));
}

}  // namespace
