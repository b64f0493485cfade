// The Navitron screen on a small chart: entry with its state, warnings and
// centring, the pick square and the random pick of a poor navigator, the
// navigation point toggles, dragging and the arrow keys against the bounds,
// the status lines, and the ways out.
#include "frontend/navitron.h"

#include <cstdlib>
#include <string>

#include "host/win/crand.h"
#include "host/win/keys.h"
#include "player_assets/crew_officers.h"
#include "player_assets/gamedata.h"
#include "player_assets/gamedata_records.h"
#include "player_assets/messages.h"
#include "player_assets/papi.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/support/testenv.h"
#include "vxflight/shell/mainloop.h"

namespace {

using fetest::Frontend;

// A '.' line of the chart: the name at column 1, the map position at 55 and 60.
std::string chart_entry(const std::string& name, int x, int y)
{
    std::string line(64, ' ');
    line[0] = '.';
    line.replace(1, name.size(), name);
    line[12] = 'M';
    const std::string xs = std::to_string(x), ys = std::to_string(y);
    line.replace(55, xs.size(), xs);
    line.replace(60, ys.size(), ys);
    return line + "\r\n";
}

std::string chart_system(const std::string& name)
{
    return ":" + name + ",TERRAN,EARTHCOM,SECTOR,1,1,1," + name + ",0,0\r\n";
}

constexpr int OFFICER = 4;

class Navitron : public Frontend {
protected:
    void SetUp() override
    {
        Frontend::SetUp();
        renderer.files["navitron.bmp"] = {640, 480};
        renderer.files["galaxy.bmp"] = {1024, 768};
        active_screen = SCREEN_NAVITRON;
        return_screen = SCREEN_FLIGHT;
        load_chart(512, 400);
        navitron = NavitronScreen{};
        officer = new NavigationOfficer;
        assets.crew[OFFICER] = officer;
        officer->assignment = CREW_ON_STATION;
        officer->skill_rating = 60;
        assets.career = 0;
        crt_srand(1);
        resolve_location();   // as the dispatcher does before the screen
    }
    void TearDown() override
    {
        // A key read with the buttons up forgets the last click for the next test.
        input.mouse = {};
        input.chars.clear();
        read_key_code();
        free_game_data();
        navitron = NavitronScreen{};
        Frontend::TearDown();
    }
    // EARTH at (x, y), SIRIUS at (700, 330), PLANETX of the system EARTH at
    // (400, 300); navigation data for EARTH and SIRIUS.
    static void load_chart(int x, int y)
    {
        parse_navchart_ini(chart_system("EARTH") + chart_entry("EARTH", x, y) + chart_entry("PLANETX", 400, 300) +
                           chart_system("SIRIUS") + chart_entry("SIRIUS", 700, 330) + "$\r\n");
        parse_navdata_ini("P,EARTH,1001\r\nP,SIRIUS,1002\r\n$\r\n");
    }
    // A step with the pointer and buttons as given (and kept for the next).
    int step(int x, int y, int buttons)
    {
        input.mouse = {x, y, buttons};
        return navitron_step();
    }
    // A left click at a picture point of the map as it is scrolled now.
    void click_map(int px, int py)
    {
        const int x = px - int(navitron.sx) + NAVITRON_MAP_LEFT, y = py - int(navitron.sy) + NAVITRON_MAP_TOP;
        step(x, y, 1);
        step(x, y, 0);
    }
    const fetest::RecordingRenderer::Text* text_at(int x, int y) const
    {
        const fetest::RecordingRenderer::Text* found = nullptr;
        for (const auto& t : renderer.texts)
            if (t.x == x && t.y == y) found = &t;
        return found;
    }
    std::string text_value(int x, int y) const
    {
        const auto* t = text_at(x, y);
        return t ? t->text : "(none)";
    }

    NavigationOfficer* officer = nullptr;
};

TEST_F(Navitron, EntryCentresTheMapOnTheLocationAndRecordsIt)
{
    assets.navpoint = "SIRIUS";
    EXPECT_EQ(navitron_setup(), NAVITRON_GO_ON);
    // The location text is "EARTH" while the ship has no destination.
    EXPECT_EQ(assets.current_destination, "EARTH");
    EXPECT_EQ(navitron.sx, 512 - 295);
    EXPECT_EQ(navitron.sy, 400 - 175);
    EXPECT_EQ(navitron.state, NAVITRON_WORKING);
    EXPECT_EQ(navitron.previous_destination, "SIRIUS");
    ASSERT_FALSE(renderer.blits.empty());
    const auto& map = renderer.blits.back();
    EXPECT_EQ(renderer.live[map.id].name, "galaxy.bmp");
    EXPECT_EQ(map.src_x, 217);
    EXPECT_EQ(map.src_y, 225);
    EXPECT_EQ(map.dst_x, 20);
    EXPECT_EQ(map.dst_y, 60);
    EXPECT_EQ(map.w, 590);
    EXPECT_EQ(map.h, 350);
    EXPECT_EQ(text_value(435, 415), "EARTH/EARTH");
    EXPECT_EQ(text_value(435, 433), "SIRIUS/SIRIUS");
    // The navigation point is still the one of entry.
    EXPECT_EQ(text_value(435, 451), "- - - - -");
    EXPECT_EQ(text_at(435, 451)->colour, 0xFF55FF55u);
    EXPECT_EQ(navitron_close(), NAVITRON_LEFT);
    EXPECT_EQ(navitron.map.texture, -1);
    EXPECT_EQ(navitron.font, -1);
}

TEST_F(Navitron, EntryNearTheEdgeOrOffTheChart)
{
    // A planet near the top-left corner: the window starts at the bound.
    load_chart(120, 240);
    navitron_setup();
    EXPECT_EQ(navitron.sx, 0);
    EXPECT_EQ(navitron.sy, 65);
    navitron_close();
    // A location without a chart entry leaves the map at the corner and the
    // destination as it was.
    assets.current_destination = "NOWHERE";
    resolve_location();
    navitron_setup();
    EXPECT_EQ(navitron.sx, 0);
    EXPECT_EQ(navitron.sy, 0);
    EXPECT_EQ(assets.current_destination, "NOWHERE");
    navitron_close();
    // Another screen active: nothing happens.
    active_screen = SCREEN_COMMLINK;
    renderer.loaded.clear();
    EXPECT_EQ(navitron_setup(), NAVITRON_LEFT);
    EXPECT_TRUE(renderer.loaded.empty());
}

TEST_F(Navitron, TheStatesByTheComputers)
{
    struct Case {
        int system, integrity, instant;
        int16_t state;
        const char* text;
        int x, y;
        uint32_t colour;
    };
    const Case cases[] = {
        {2, 50, 0, NAVITRON_DAMAGED, "NAVITRON_WARNING1", 21, 446, 0xFFFF0000u},
        {2, 50, 0, NAVITRON_DAMAGED, "NAVITRON_WARNING2", 21, 461, 0xFFFF0000u},
        {2, 89, 0, NAVITRON_DAMAGED, "NAVITRON_CURDESTINATION", 285, 451, 0xFF55FF55u},
        {2, 90, 0, NAVITRON_WORKING, "NAVITRON_LOCATION", 285, 415, 0xFF55FF55u},
        {2, 14, 0, NAVITRON_INOPERATIVE, "NAVITRON_WARNING3", 285, 430, 0xFFFF0000u},
        {3, 10, 0, NAVITRON_INOPERATIVE, "NAVITRON_WARNING3", 285, 430, 0xFFFF0000u},
        {3, 10, 1, NAVITRON_INOPERATIVE, "NAVITRON_UNCHARTED", 285, 215, 0xFF55FF55u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PlayerAssets fresh;
        papi = &fresh;
        fresh.crew[OFFICER] = new NavigationOfficer;
        fresh.crew[OFFICER]->assignment = CREW_ON_STATION;
        fresh.ship_systems[c.system].integrity = int8_t(c.integrity);
        fresh.instant_action_entered = c.instant;
        renderer.forget();
        navitron_setup();
        EXPECT_EQ(navitron.state, c.state);
        const auto* t = text_at(c.x, c.y);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->text, c.text);
        EXPECT_EQ(t->colour, c.colour);
        if (c.state == NAVITRON_INOPERATIVE) {
            // The warning is all, and a click on a planet chooses nothing.
            EXPECT_EQ(renderer.texts.size(), 1u);
            click_map(700, 330);
            EXPECT_EQ(fresh.navpoint, "");
        } else {
            click_map(700, 330);
            EXPECT_EQ(fresh.navpoint, "SIRIUS");
        }
        navitron_close();
        papi = &assets;
    }
}

TEST_F(Navitron, ThePickSquareIsStrict)
{
    navitron.sx = navitron.sy = 0;
    struct Case {
        int x, y;
        const char* picked;
    };
    // PLANETX stands at (400, 300): the square runs from 391 to 409.
    const Case cases[] = {
        {400, 300, "PLANETX"}, {409, 291, "PLANETX"}, {391, 309, "PLANETX"}, {410, 300, nullptr},
        {390, 300, nullptr},   {400, 310, nullptr},   {400, 290, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        key_mouse_x = c.x + NAVITRON_MAP_LEFT;
        key_mouse_y = c.y + NAVITRON_MAP_TOP;
        const char* name = navitron_pick_entry();
        EXPECT_STREQ(name ? name : "(none)", c.picked ? c.picked : "(none)");
    }
    // The scroll position counts: the same picture point from another window.
    navitron.sx = 300;
    navitron.sy = 200.75f;
    key_mouse_x = 409 - 300 + NAVITRON_MAP_LEFT;
    key_mouse_y = 291 - 200 + NAVITRON_MAP_TOP;
    EXPECT_STREQ(navitron_pick_entry(), "PLANETX");
}

TEST_F(Navitron, APoorNavigatorPicksAtRandomAboutOneClickInFive)
{
    // Clicks off every planet: only the random pick finds one.
    key_mouse_x = NAVITRON_MAP_LEFT + 5;
    key_mouse_y = NAVITRON_MAP_TOP + 5;
    for (int rating : {34, 35, 100}) {
        SCOPED_TRACE(rating);
        officer->skill_rating = uint8_t(rating);
        crt_srand(7);
        int picked = 0;
        for (int i = 0; i < 1000; ++i)
            if (navitron_pick_entry()) ++picked;
        if (rating < 35) {
            EXPECT_GT(picked, 150);
            EXPECT_LT(picked, 250);
        } else {
            EXPECT_EQ(picked, 0);
        }
    }
    // An empty chart gives nothing to pick, at random or not.
    free_game_data();
    officer->skill_rating = 0;
    for (int i = 0; i < 50; ++i) EXPECT_EQ(navitron_pick_entry(), nullptr);
}

TEST_F(Navitron, ChoosingTogglesTheNavigationPoints)
{
    navitron_setup();
    click_map(700, 330);
    EXPECT_EQ(assets.navpoint, "SIRIUS");
    EXPECT_EQ(text_value(435, 451), "SIRIUS/SIRIUS");
    // The value place was cleared from the backdrop before the new text.
    bool cleared = false;
    for (const auto& b : renderer.blits)
        if (b.id == screen_background.texture && b.src_x == 430 && b.src_y == 448 && b.w == 180 && b.h == 20)
            cleared = true;
    EXPECT_TRUE(cleared);
    EXPECT_EQ(assets.jump_navpoint, "");   // no subspace device aboard
    // Again: emptied, and the line shows the label made last.
    click_map(700, 330);
    EXPECT_EQ(assets.navpoint, "");
    // The current location changes nothing.
    click_map(512, 400);
    EXPECT_EQ(assets.navpoint, "");
    // A click off every planet changes nothing.
    click_map(600, 600);
    EXPECT_EQ(assets.navpoint, "");
    navitron_close();
}

TEST_F(Navitron, TheHyperspacePointFollowsAnEngagedDeviceInCommand)
{
    struct Case {
        const char* name;
        int devices, state, command;
        bool toggled;
    };
    const Case cases[] = {
        {"engaged in command", 1, 2, 1, true},
        {"only started", 1, 1, 1, false},
        {"no device aboard", 0, 2, 1, false},
        {"single craft", 1, 2, 0, false},
        {"a count of 65536 is 0 as 16 bits", 65536, 2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        assets.navpoint.clear();
        assets.jump_navpoint.clear();
        assets.items[435] = c.devices;
        assets.device_states[0] = c.state;
        assets.command_ship = int16_t(c.command);
        navitron_setup();
        click_map(700, 330);
        EXPECT_EQ(assets.navpoint, "SIRIUS");
        EXPECT_EQ(assets.jump_navpoint, c.toggled ? "SIRIUS" : "");
        click_map(700, 330);
        EXPECT_EQ(assets.navpoint, "");
        EXPECT_EQ(assets.jump_navpoint, "");
        navitron_close();
    }
    // The navigation officer reported the hyperspace point once.
    int reports = 0;
    for (int i = 0; i < assets.messages.Count(); ++i)
        if (assets.messages.ItemAt(i)->number == 180) ++reports;
    EXPECT_EQ(reports, 1);
}

TEST_F(Navitron, OnlyAnOfficerOnStationAndTheseCareersChoose)
{
    struct Case {
        int16_t assignment, career;
        bool chosen;
    };
    const Case cases[] = {
        {CREW_ON_STATION, 0, true},  {CREW_ON_STATION, 2, true},  {CREW_ON_STATION, 9, true},
        {CREW_ON_STATION, 1, false}, {CREW_ON_STATION, 3, false}, {CREW_NO_ASSIGNMENT, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.assignment) + " " + std::to_string(c.career));
        assets.navpoint.clear();
        officer->assignment = c.assignment;
        assets.career = c.career;
        navitron_setup();
        click_map(700, 330);
        EXPECT_EQ(assets.navpoint, c.chosen ? "SIRIUS" : "");
        navitron_close();
    }
}

TEST_F(Navitron, DraggingMovesOnePixelAStepTowardsThePointer)
{
    navitron_setup();
    const float x0 = navitron.sx, y0 = navitron.sy;
    // The right button goes down at (300, 200): the origin.
    step(300, 200, 2);
    EXPECT_EQ(navitron.sx, x0);
    // One pixel right of the origin: one pixel a step, however long.
    for (int i = 0; i < 5; ++i) step(301, 200, 2);
    EXPECT_EQ(navitron.sx, x0 + 5);
    EXPECT_EQ(navitron.sy, y0);
    // Far up and left: still one pixel a step on each axis.
    for (int i = 0; i < 3; ++i) step(100, 50, 2);
    EXPECT_EQ(navitron.sx, x0 + 2);
    EXPECT_EQ(navitron.sy, y0 - 3);
    // No screen-loop pass while dragging: a hot key waits.
    input.keys.insert('C');
    input.actions.push_back(7);
    EXPECT_EQ(step(100, 50, 2), NAVITRON_GO_ON);
    input.keys.clear();
    input.actions.clear();
    // Let go: a new drag takes a new origin.
    step(100, 50, 0);
    step(400, 300, 2);
    const float x1 = navitron.sx;
    step(400, 300, 2);
    EXPECT_EQ(navitron.sx, x1);
    // Held against the bounds.
    navitron.sx = 0;
    navitron.sy = 768 - 350;
    for (int i = 0; i < 4; ++i) step(390, 310, 2);
    EXPECT_EQ(navitron.sx, 0);
    EXPECT_EQ(navitron.sy, 768 - 350);
    navitron.sx = 1024 - 590;
    for (int i = 0; i < 4; ++i) step(410, 310, 2);
    EXPECT_EQ(navitron.sx, 1024 - 590);
    step(410, 310, 0);
    navitron_close();
}

TEST_F(Navitron, TheArrowKeysGoFasterTheLongerTheyAreHeld)
{
    navitron_setup();
    navitron.sx = 0;
    input.keys.insert(vkey::right);
    float before = navitron.sx, last_step = 0;
    const uint32_t start = input.now;
    while (input.now - start < 1000) {
        before = navitron.sx;
        step(300, 300, 0);
        last_step = navitron.sx - before;
    }
    // One pixel at first, one more for every further 500 ms.
    EXPECT_NEAR(last_step, 3.0f, 0.1f);
    // Let go: the next press starts slow again.
    input.keys.clear();
    step(300, 300, 0);
    EXPECT_EQ(navitron.horizontal.key, 0);
    input.keys.insert(vkey::right);
    before = navitron.sx;
    step(300, 300, 0);
    EXPECT_NEAR(navitron.sx - before, 1.0f, 0.01f);
    // Held against the bounds.
    input.keys = {vkey::left, vkey::up};
    navitron.sx = 0.5f;
    navitron.sy = 0;
    for (int i = 0; i < 10; ++i) step(300, 300, 0);
    EXPECT_EQ(navitron.sx, 0);
    EXPECT_EQ(navitron.sy, 0);
    input.keys = {vkey::down};
    for (int i = 0; i < 500; ++i) step(300, 300, 0);
    EXPECT_EQ(navitron.sy, 768 - 350);
    input.keys.clear();
    navitron_close();
}

TEST_F(Navitron, ASmallGalaxyIsHeldAtTheCorner)
{
    renderer.files["galaxy.bmp"] = {300, 200};
    navitron_setup();
    EXPECT_EQ(navitron.sx, 0);
    EXPECT_EQ(navitron.sy, 0);
    navitron.sx = 100;
    navitron.sy = -4;
    navitron_clamp_scroll();
    EXPECT_EQ(navitron.sx, 0);
    EXPECT_EQ(navitron.sy, 0);
    input.keys = {vkey::right, vkey::down};
    for (int i = 0; i < 5; ++i) step(300, 300, 0);
    EXPECT_EQ(navitron.sx, 0);
    EXPECT_EQ(navitron.sy, 0);
    input.keys.clear();
    navitron_close();
}

TEST_F(Navitron, KeysActOnlyWithAButtonChange)
{
    navitron_setup();
    // Alt+Q alone is dropped.
    input.keys = {vkey::alt};
    input.chars = {'q'};
    EXPECT_EQ(step(300, 300, 0), NAVITRON_GO_ON);
    EXPECT_EQ(active_screen, SCREEN_NAVITRON);
    // Typed in the step in which the left button is let go, it leaves.
    input.keys.clear();
    step(300, 300, 1);
    input.keys = {vkey::alt};
    input.chars = {'q'};
    EXPECT_EQ(step(300, 300, 0), NAVITRON_LEFT);
    EXPECT_EQ(active_screen, SCREEN_FLIGHT);
    EXPECT_EQ(navitron.map.texture, -1);
    input.keys.clear();
}

TEST_F(Navitron, TheScreenRunsUntilAScreenIsChosenOrItIsLeft)
{
    // A hot key in the screen loop's pass: its screen id.
    input.keys = {'C'};
    input.actions = {7};
    EXPECT_EQ(navitron_screen(), SCREEN_COMMLINK);
    EXPECT_EQ(navitron.map.texture, -1);
    EXPECT_EQ(screen_background.texture, -1);
    // Alt+Q typed as the left button is let go: 0, the return screen
    // active. The button seen last stays from the previous visit.
    active_screen = SCREEN_NAVITRON;
    navitron.last_buttons = 1;
    input.keys = {vkey::alt};
    input.actions.clear();
    input.mouse = {300, 300, 0};
    input.chars = {'q'};
    EXPECT_EQ(navitron_screen(), 0);
    EXPECT_EQ(active_screen, SCREEN_FLIGHT);
    input.keys.clear();
}

// The demo galaxy: every planet of the demo chart has its mark at its map
// position, and the ship at EARTH sees it in the middle of the window.
TEST(NavitronDemo, TheGalaxyMarksThePlanetsOfTheChart)
{
    std::string chart, data, picture;
    const std::string dir = testenv::data_dir() + "/res/reslib1a/";
    ASSERT_TRUE(testenv::read_file(dir + "navchart.ini", chart));
    ASSERT_TRUE(testenv::read_file(dir + "navdata.ini", data));
    ASSERT_TRUE(testenv::read_file(dir + "galaxy.bmp", picture));
    parse_navchart_ini(chart);
    parse_navdata_ini(data);
    // A bottom-up 24-bit BMP.
    ASSERT_GT(picture.size(), 54u);
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(picture[at + size_t(i)]);
        return v;
    };
    const int width = int(u32(18)), height = int(u32(22));
    const size_t pixels = u32(10), row = (size_t(width) * 3 + 3) & ~size_t(3);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    ASSERT_EQ(picture.size(), pixels + row * size_t(height));
    auto rgb = [&](int x, int y) {
        const size_t at = pixels + row * size_t(height - 1 - y) + size_t(x) * 3;
        return uint32_t(uint8_t(picture[at + 2])) << 16 | uint32_t(uint8_t(picture[at + 1])) << 8 |
               uint8_t(picture[at]);
    };
    const uint32_t background = rgb(1, 1);
    ASSERT_EQ(navchart_entries().size(), 2u);
    for (const NavchartEntry& e : navchart_entries()) {
        SCOPED_TRACE(e.name);
        ASSERT_NE(navdata_for_entry(e.name), nullptr);
        ASSERT_TRUE(e.MapX() >= 0 && e.MapX() < width && e.MapY() >= 0 && e.MapY() < height);
        EXPECT_NE(rgb(e.MapX(), e.MapY()), background);
    }
    const NavchartEntry* earth = chart_entry_by_name("EARTH");
    ASSERT_NE(earth, nullptr);
    EXPECT_GE(earth->MapX() - 295, 0);
    EXPECT_LE(earth->MapX() - 295, width - 590);
    EXPECT_GE(earth->MapY() - 175, 0);
    EXPECT_LE(earth->MapY() - 175, height - 350);
    free_game_data();
}

}  // namespace
