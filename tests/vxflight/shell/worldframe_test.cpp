// The game-time step and the flight-screen frame's own rules: pending minutes
// into asset ticks, units held through the ticks, hull and shield maxima by
// upgrade level, the pilots' health reports, screenshot numbering, and
// nothing running without a player object.
#include "vxflight/shell/worldframe.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/graphics/adapterlist.h"
#include "engine/graphics/displaydevice.h"
#include "host/gpu/gpu.h"
#include "player_assets/crewmember.h"
#include "tests/player_assets/crew_fixture.h"
#include "player_assets/papi.h"
#include "player_assets/papi_craft.h"
#include "player_assets/papi_systems.h"
#include "tests/support/kept_globals.h"
#include "tests/support/testenv.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/people/people.h"
#include "vxflight/world/region.h"

namespace {

// Runs the game-time step and the screenshot code on the real globals and checks the craft slots,
// asset records and files they leave. GameStep puts one ship in the world over a fresh papi; a
// test then sets minutes, levels or units and calls the step. papi_tick_hook is called on each
// tick, so a test can count ticks, choose their answers or look at states halfway through.
// TearDown clears what the global slots point to. The screenshot tests change into a temporary
// folder, first over a null device, then over OpenGL to compare pixels.
class GameStep : public ::testing::Test {
protected:
    object_def def{};
    region space{}, surface{};

    void SetUp() override
    {
        // A step that loses the craft starts a camera sequence.
        kept_.keep(camera_sequence_state, camera_sequence_timer_ms);
        papi = papi_reset();
        region_clear(&space);
        region_clear(&surface);
        surface.kind = 1;
        // The slots are global, so all are put aboard first; the command craft is then the one
        // craft in the world.
        for (craft_slot& s : craft_slots) s.launch_state = LAUNCH_ABOARD;
        ship().def = &def;
        ship().launch_state = LAUNCH_IN_WORLD;
        player_object = &ship();
        game_minute = 0;
        papi_tick_hook = nullptr;
        ticks = 0;
    }
    void TearDown() override
    {
        papi_tick_hook = nullptr;
        for (craft_slot& s : craft_slots) {
            s.launch_state = LAUNCH_ABOARD;
            s.def = nullptr;
            // The reference makes the loop clear the slot's own entry. A test may have left the
            // address of a local unit there, which is gone by now.
            for (dynamic*& u : s.deployed) u = nullptr;
            // The weapon tables the game step rebuilt.
            std::free(s.stock);
            // Pointer and count are emptied together, or the next test would find a freed table in
            // this global slot.
            s.stock = nullptr;
            s.stock_count = 0;
        }
        player_object = nullptr;
        papi_delete(papi, 1);
        papi = nullptr;
        kept_.restore();
    }
    static craft_slot& ship() { return craft_slots[SLOT_COMMAND_CRAFT]; }
    testenv::KeptGlobals kept_;
    // The hooks are lambdas without captures, so the values they share with a test have to be
    // static.
    static int ticks;
    static int16_t seen_state[2];
};
int GameStep::ticks = 0;
int16_t GameStep::seen_state[2] = {};

TEST_F(GameStep, PendingMinutesBecomeTicksAndGameMinutes)
{
    // The comma expression counts the tick and answers 0, so no tick reports a loss.
    papi_tick_hook = [](PlayerAssets*) { return ++ticks, 0; };
    struct Case { int16_t pending; int ticks; int minutes; };
    // Each pending minute takes five ticks, and one more tick runs in any case: 3 gives 3 * 5 + 1
    // = 16 and 1 gives 6. A negative count is treated as 0 and cleared as well.
    for (Case c : {Case{3, 16, 3}, Case{0, 1, 0}, Case{-4, 1, 0}, Case{1, 6, 1}}) {
        ticks = 0;
        game_minute = 100;
        papi_time_records(papi).pending_minutes = c.pending;
        vxf_elapse_time();
        EXPECT_EQ(ticks, c.ticks) << c.pending;
        EXPECT_EQ(game_minute, 100 + c.minutes) << c.pending;
        EXPECT_EQ(papi_time_records(papi).pending_minutes, 0);
    }
}

// The ship is lost on the answer 5 of the game minute's phase only: the
// boarders' phase answers 5 when they steal the fifth shuttle.
TEST_F(GameStep, OnlyTheGameMinutesAnswerLosesTheShip)
{
    struct Case {
        int16_t answering_phase;
        bool lost;
    };
    for (const Case c : {Case{3, false}, Case{0, true}}) {
        // It is static so that the hook below can read it without a capture.
        static int16_t answering;
        answering = c.answering_phase;
        papi_tick_phase = 0;
        ship().launch_state = LAUNCH_IN_WORLD;
        papi_tick_hook = [](PlayerAssets*) {
            const int code = papi_tick_phase == answering ? PAPI_SHIP_LOST : 0;
            // The hook itself moves the phase on, from 0 to 4 and round again.
            papi_tick_phase = int16_t((papi_tick_phase + 1) % 5);
            return code;
        };
        // One minute means up to six ticks, enough to reach all five phases. The answer in phase 3
        // is therefore really given and has to be ignored.
        papi_time_records(papi).pending_minutes = 1;
        vxf_elapse_time();
        EXPECT_EQ(ship().launch_state == LAUNCH_DESTROYED, c.lost) << "phase " << c.answering_phase;
    }
    // TearDown does not reset the phase, so it is put back here for the tests that follow.
    papi_tick_phase = 0;
}

TEST_F(GameStep, UnitsOnTheGroundStayDeployedOthersAreHeldForTheTicks)
{
    dynamic grounded, carried;
    grounded.region_ptr = &surface;
    grounded.contact_flag = 1;
    carried.region_ptr = &surface;
    carried.contact_flag = 1;
    dynamic carrier;
    // The two units share region and contact flag and differ in the tower alone, so being carried
    // is what takes the second one offline.
    carried.tower = &carrier;
    ship().deployed[0] = &grounded;
    ship().deployed[1] = &carried;
    papi->units[0].state = papi->units[1].state = CRAFT_DEPLOYED;
    // The states are read from inside a tick because the hold is over when the step returns: both
    // units are deployed again by then. A step without pending minutes still runs one tick, so the
    // hook is reached.
    papi_tick_hook = [](PlayerAssets* p) {
        seen_state[0] = p->units[0].state;
        seen_state[1] = p->units[1].state;
        return 0;
    };
    vxf_elapse_time();
    EXPECT_EQ(seen_state[0], CRAFT_DEPLOYED);
    EXPECT_EQ(seen_state[1], CRAFT_OFFLINE);
    EXPECT_EQ(papi->units[0].state, CRAFT_DEPLOYED);
    EXPECT_EQ(papi->units[1].state, CRAFT_DEPLOYED);
}

TEST_F(GameStep, HullAndShieldMaximaByUpgradeLevel)
{
    def.hull = 1000;
    def.shields = 400;
    // At full integrity the hull equals its maximum, so the rows below test the levels alone.
    papi->ship_systems[63].integrity = 100;
    struct Case { uint8_t hull_level, shield_level; int32_t hull_max, shield_max; };
    // Each hull level adds half of the base: 1000, 1500, 2000, 2500. Shields do the same up to
    // level 2, with 400, 600 and 800, but level 4 gives 5000, where half steps would give 1200.
    const Case cases[] = {{0, 0, 1000, 400}, {2, 1, 2000, 600}, {1, 4, 1500, 5000}, {3, 2, 2500, 800}};
    for (const Case& c : cases) {
        PapiTimeRecords& t = papi_time_records(papi);
        t.upgrade_levels[2] = c.hull_level;
        t.upgrade_levels[3] = c.shield_level;
        game_step_finish();
        EXPECT_EQ(ship().hull_max, c.hull_max) << int(c.hull_level);
        EXPECT_EQ(ship().hull, c.hull_max);
        EXPECT_EQ(ship().shields_max, c.shield_max) << int(c.shield_level);
    }
    // A damaged hull compartment scales the hull while the maximum stands.
    papi->ship_systems[63].integrity = 40;
    game_step_finish();
    // The levels of the last row still hold, so the maximum is 2500 and the hull becomes 2500 * 40
    // / 100 = 1000.
    EXPECT_EQ(ship().hull, 2500 * 40 / 100);
}

TEST_F(GameStep, PilotHealthIsReportedAtItsThresholds)
{
    craft_slot& f = craft_slots[SLOT_FIRST_FIGHTER];
    f.launch_state = LAUNCH_IN_WORLD;
    f.presence = PRESENCE_IN_WORLD;
    // The last reported value lives in the slot, not in the pilot, and starts here at full health.
    f.reported_health[0] = 100;
    // Pilot 5 (slot 14) in the pilot's seat of fighter 1.
    CrewMember* pilot = new TestCrew;
    pilot->assignment = CREW_PILOT_FC1;
    pilot->location_id = CREW_AT_FIGHTER_1;
    replace_crew(papi->crew[PAPI_FIRST_PILOT + 5], pilot);
    struct Step { int health; bool reported; };
    // The rows are one falling sequence and depend on their order: 60 is above the first
    // threshold, 50 reaches it, 47 lies between two thresholds and stays silent, and 45 reaches
    // the next.
    for (Step s : {Step{60, false}, Step{50, true}, Step{47, false}, Step{45, true}}) {
        pilot->SetHealth(s.health);
        // Only a rise in the count is checked, not which message was said.
        const int before = people_said_count();
        fighter_crew_watch();
        EXPECT_EQ(people_said_count() > before, s.reported) << s.health;
    }
    EXPECT_EQ(f.reported_health[0], 45);
}

TEST_F(GameStep, NothingRunsWithoutAPlayerObject)
{
    player_object = nullptr;
    papi_tick_hook = [](PlayerAssets*) { return ++ticks, 0; };
    papi_time_records(papi).pending_minutes = 3;
    game_minute = 7;
    vxf_elapse_time();
    game_step_prepare();
    game_step_finish();
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(game_minute, 7);
    // The minutes are kept for a later step, not dropped.
    EXPECT_EQ(papi_time_records(papi).pending_minutes, 3);
}

// Screenshots on a renderer over the recording null device, in a folder of
// their own.
class Screenshots : public ::testing::Test {
protected:
    testenv::TempDir dir;
    char cwd[4096] = {};
    std::unique_ptr<D3DDisplayDevice> renderer;
    D3DDisplayDevice* saved = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(getcwd(cwd, sizeof cwd));
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        // The adapter list is built before the device, and TearDown takes them down in the reverse
        // order.
        ASSERT_TRUE(AdapterList::Build(std::make_unique<D3DObject>(gpu::create_null_object())));
        renderer = std::make_unique<D3DDisplayDevice>();
        ASSERT_EQ(renderer->InitDevice(nullptr, nullptr), 1);
        saved = g_renderer;
        g_renderer = renderer.get();
        // The counter is global and would otherwise carry on from an earlier test.
        screenshot_counter = 0;
    }
    void TearDown() override
    {
        // The global is put back before the device is destroyed, so it never points to a dead
        // renderer.
        g_renderer = saved;
        renderer.reset();
        AdapterList::Clear();
        ASSERT_EQ(chdir(cwd), 0);
    }
    void take()
    {
        screenshot_request = 1;
        screenshot_take();
        // The request is used up by the call even when no file could be written, as when all
        // numbers are taken.
        EXPECT_EQ(screenshot_request, 0);
    }
    bool exists(const char* name) { return access((dir.path() + "/SHOTS/" + name).c_str(), F_OK) == 0; }
};

TEST_F(Screenshots, TheFirstFreeNumberIsTakenAndTheFolderMade)
{
    take();
    EXPECT_TRUE(exists("PHOTO000.PNG"));
    take();
    EXPECT_TRUE(exists("PHOTO001.PNG"));
    // PHOTO002-004 present: the next is 005.
    for (int n = 2; n <= 4; ++n)
        ASSERT_TRUE(testenv::write_file(dir.path() + "/SHOTS/PHOTO00" + std::to_string(n) + ".PNG", "x"));
    take();
    EXPECT_TRUE(exists("PHOTO005.PNG"));
    // The counter holds the number just used, not the next one.
    EXPECT_EQ(screenshot_counter, 5);
    // Without a request nothing is written.
    screenshot_take();
    // The last take() left the request at 0, and 006 is the number a stray shot would use.
    EXPECT_FALSE(exists("PHOTO006.PNG"));
}

TEST_F(Screenshots, AllNumbersTakenWritesNothing)
{
    ASSERT_EQ(mkdir((dir.path() + "/SHOTS").c_str(), 0755), 0);
    for (int n = 0; n <= 998; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/SHOTS/PHOTO%03d.PNG", n);
        ASSERT_TRUE(testenv::write_file(dir.path() + name, "x"));
    }
    take();
    // 998 is the last number in use: 999 is free here and still not taken.
    EXPECT_FALSE(exists("PHOTO999.PNG"));
    std::string bytes;
    ASSERT_TRUE(testenv::read_file(dir.path() + "/SHOTS/PHOTO998.PNG", bytes));
    // The old content shows that the last file was not overwritten for want of a free number.
    EXPECT_EQ(bytes, "x");
}

}  // namespace

namespace {

// The screenshot on the OpenGL device: the file holds the window's back
// buffer, pixel for pixel, top row first.
TEST(ScreenshotOnGl, PixelsEqualTheBackBuffer)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("shots", 0, 0, 80, 48, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    testenv::TempDir dir;
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    {
        gpu::Object* object = gpu::create_object();
        ASSERT_NE(object, nullptr);
        ASSERT_TRUE(AdapterList::Build(std::make_unique<D3DObject>(object)));
        auto renderer = std::make_unique<D3DDisplayDevice>(0);
        ASSERT_EQ(renderer->InitDevice(nullptr, window), 1) << renderer->GetLastErrorText();
        D3DDisplayDevice* saved = g_renderer;
        g_renderer = renderer.get();
        // Colours are written as alpha, red, green, blue from the top byte down.
        const uint32_t blue = 0xFF2040C0u;
        renderer->SetClearValues(1, &blue);
        renderer->BeginScene();
        renderer->Clear(CLEAR_COLOUR);
        // The block sits in one corner so that a picture turned upside down or mirrored cannot
        // match.
        renderer->FillRect2D(0, 0, 19, 9, 0xFFE0A010u);   // a block in the top-left corner
        screenshot_counter = 0;
        screenshot_request = 1;
        // The shot is taken inside the open scene. Nothing is drawn or flipped between it and the
        // read-back below, so both see the same back buffer.
        screenshot_take();
        renderer->EndScene();
        std::vector<gpu::Color> pixels;
        gpu::Surface* back = nullptr;
        ASSERT_EQ(renderer->device->get_back_buffer(0, 0, &back), gpu::ok);
        ASSERT_EQ(renderer->device->read_back(back, pixels), gpu::ok);
        // The reference from get_back_buffer is given back before the renderer and its device go.
        back->release();
        g_renderer = saved;
        renderer.reset();
        AdapterList::Clear();

        png_image img;
        // libpng's simplified reader wants the structure zeroed and the version set before the
        // first call.
        std::memset(&img, 0, sizeof img);
        img.version = PNG_IMAGE_VERSION;
        const std::string file = dir.path() + "/SHOTS/PHOTO000.PNG";
        ASSERT_TRUE(png_image_begin_read_from_file(&img, file.c_str())) << img.message;
        EXPECT_EQ(img.width, 80u);
        EXPECT_EQ(img.height, 48u);
        // The format is set after the header is read, because that call fills in the file's own.
        // Blue, green, red, alpha in memory reads as 0xAARRGGBB on a little-endian machine, the
        // layout of the colours above.
        img.format = PNG_FORMAT_BGRA;
        std::vector<uint32_t> shot(size_t(img.width) * img.height);
        // A row stride of 0 means tightly packed rows, top row first, which is how shot is
        // indexed.
        ASSERT_TRUE(png_image_finish_read(&img, nullptr, shot.data(), 0, nullptr));
        ASSERT_EQ(shot.size(), pixels.size());
        EXPECT_EQ(shot[0] | 0xFF000000u, 0xFFE0A010u);
        // Index 79 is the last pixel of the top row, right of the block, so it has the clear
        // colour. Alpha is forced to 255 on the shot because it is not part of the comparison.
        EXPECT_EQ(shot[79] | 0xFF000000u, blue);
        // Differences are counted so that a bad picture gives one failure and not up to 80 * 48 =
        // 3840.
        size_t differ = 0;
        for (size_t i = 0; i < shot.size(); ++i)
            if ((shot[i] | 0xFF000000u) != (pixels[i] | 0xFF000000u)) ++differ;
        EXPECT_EQ(differ, 0u);
    }
    ASSERT_EQ(chdir(cwd), 0);
    // The window goes last, after the block above has destroyed the renderer that draws into it.
    SDL_DestroyWindow(window);
}

}  // namespace
