// The right display's system board on the OpenGL device at 640 x 480, from
// the demo icon sheet and the demo ship: icon colours by integrity, the
// blinking of a critical system, the hit system's icon on its way from the
// whole display into its cell, the static of a failing key system, and the
// MALFUNCTION of a display without power, which static never covers.
#include "tests/vxflight/view/flight_frame_gl_fixture.h"

#include "host/win/crand.h"
#include "player_assets/assetclass.h"
#include "player_assets/compartment.h"
#include "player_assets/papi.h"
#include "player_assets/papi_damage.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/menus/menu.h"
#include "vxflight/shell/vxflight.h"

namespace {

using namespace flightframe;

class RightDisplayGl : public FlightFrameGl {
protected:
    RightDisplayGl()
    {
        width = 640;
        height = 480;
    }
    void SetUp() override
    {
        FlightFrameGl::SetUp();
        saved_bitmaps = archive_handles[2];
        archive_handles[2] = ResOpenArchive("RESLIB3.RES");   // the icon sheets
        ASSERT_GT(archive_handles[2], 0);
        palette_load(0);
        std::string assets;
        testenv::read_file(testenv::source_dir() + "/content/reslib1a/assets.ini.sealed", assets);
        asset_class_table.Parse(assets.c_str());
        asset_class_table.ResolveAll();
        saved_papi = papi;
        // The demo ship's class without the game data (whose loaders would
        // log into the data folder the program tests copy).
        papi = new PlayerAssets;
        papi->asset_class_cache = asset_class_table.ClassAt(0);
        ASSERT_STREQ(papi->asset_class_cache->display_name.c_str(), "INTERCEPTOR MK2");
        papi_damage_reset();
        saved_ship = craft_slots[SLOT_COMMAND_CRAFT];
        craft_slot& s = ship();
        for (uint8_t& k : s.kind_flags) k = 0;
        s.kind_flags[KIND_FLAG_COMMAND_CRAFT] = 1;
        s.slot_index = SLOT_COMMAND_CRAFT;
        s.reactor_running = 1;
        s.object_flags = 0;
        s.flags_5008 = 0;
        s.right_display = 0;
        s.display_stepped = 2;
        s.last_damaged_system = -1;
        s.damage_highlight_ms = 0;
        papi->values[4] = 5;
        player_object = &s;
        blink_750 = 0;
        saved_frame_ms = frame_ms;
        // The noise words the game fills at start.
        std::copy(std::begin(random_table), std::end(random_table), saved_random);
        crt_srand(7);
        for (uint16_t& w : random_table) w = uint16_t(crt_rand());
        OpenWindow();
        OpenDevice();
    }
    void TearDown() override
    {
        player_object = fighter;
        craft_slots[SLOT_COMMAND_CRAFT] = saved_ship;
        saved_ship.model = nullptr;
        papi_damage_reset();
        papi_delete(papi, 1);
        papi = saved_papi;
        asset_class_table.Clear();
        frame_ms = saved_frame_ms;
        blink_750 = 0;
        std::copy(std::begin(saved_random), std::end(saved_random), random_table);
        FlightFrameGl::TearDown();
        archive_handles[2] = saved_bitmaps;
    }
    static craft_slot& ship() { return craft_slots[SLOT_COMMAND_CRAFT]; }
    template <typename F>
    std::vector<Color> Draw(F step)
    {
        std::vector<Color> p;
        renderer->BeginScene();
        g2d_clear_screen();
        step();
        renderer->EndScene();
        ReadBack(p);
        return p;
    }
    // The board alone in the display's inner rectangle, on black.
    std::vector<Color> Board()
    {
        return Draw([] { hud_system_status_panel(444, 635, 346, 475); });
    }
    // The whole display as the composer draws it.
    std::vector<Color> Display()
    {
        crt_srand(1);
        return Draw([] { hud_data_display(442, 637, 344, 477); });
    }
    // The brightest pixel (by channel sum) of a rectangle.
    Color brightest(const std::vector<Color>& p, int l, int t, int r, int b) const
    {
        Color best = 0;
        const auto sum = [](Color c) { return (c & 255) + (c >> 8 & 255) + (c >> 16 & 255); };
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x)
                if (sum(at(p, x, y)) > sum(best)) best = at(p, x, y);
        return best;
    }
    // The bounds of the yellow pixels.
    struct Box {
        int l = 10000, t = 10000, r = -1, b = -1;
    };
    Box yellow(const std::vector<Color>& p) const
    {
        Box box;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Color c = at(p, x, y);
                if ((c >> 16 & 255) > 200 && (c >> 8 & 255) > 200 && (c & 255) < 80) {
                    box.l = std::min(box.l, x), box.r = std::max(box.r, x);
                    box.t = std::min(box.t, y), box.b = std::max(box.b, y);
                }
            }
        return box;
    }
    // Pixels unlike the background in the bands above and below the board.
    size_t noise(const std::vector<Color>& p) const
    {
        const Color background = at(p, 447, 349);
        size_t n = 0;
        for (int y = 346; y < 475; ++y) {
            if (y >= 366 && y < 458) continue;
            for (int x = 444; x < 635; ++x) n += !close(at(p, x, y), background, 8);
        }
        return n;
    }

    // The ship's board at 640 x 480: icons 24 x 20 pixels, 26 and 22 apart,
    // the first row from (463, 368). Icon 1 of it stands for system 2.
    static constexpr int X0 = 463, Y0 = 368, IW = 24, IH = 20, SX = 26;
    static constexpr Color DARK_RED = 0x7F0000, YELLOW = 0xFFFF00;

    craft_slot saved_ship;
    PlayerAssets* saved_papi = nullptr;
    int saved_bitmaps = 0;
    int32_t saved_frame_ms = 0;
    uint16_t saved_random[RANDOM_TABLE_SIZE] = {};
};

TEST_F(RightDisplayGl, IconColoursFollowTheIntegrity)
{
    auto p = Board();
    EXPECT_TRUE(close(brightest(p, X0, Y0, X0 + IW, Y0 + IH), DARK_RED, 8)) << std::hex << brightest(p, X0, Y0, X0 + IW, Y0 + IH);
    EXPECT_TRUE(close(brightest(p, X0 + SX, Y0, X0 + SX + IW, Y0 + IH), DARK_RED, 8));

    papi_damage_system(2, 11);   // 89 %
    p = Board();
    EXPECT_TRUE(close(brightest(p, X0 + SX, Y0, X0 + SX + IW, Y0 + IH), YELLOW, 8))
        << std::hex << brightest(p, X0 + SX, Y0, X0 + SX + IW, Y0 + IH);
    EXPECT_TRUE(close(brightest(p, X0, Y0, X0 + IW, Y0 + IH), DARK_RED, 8)) << "its neighbour stays";

    papi_damage_system(2, 64);   // 25 %: blinks between dark red and a bright red
    blink_750 = 1;
    p = Board();
    EXPECT_TRUE(close(brightest(p, X0 + SX, Y0, X0 + SX + IW, Y0 + IH), DARK_RED, 8));
    blink_750 = 0;
    p = Board();
    // The board asks for 0x0FFF0000; the icon's alpha comes from the sheet
    // alone on this device, so the off phase shows full red.
    const Color off = brightest(p, X0 + SX, Y0, X0 + SX + IW, Y0 + IH);
    EXPECT_GT(off >> 16 & 255, 0x7Fu + 8) << std::hex << off;
    EXPECT_EQ(off & 0xFFFF, 0u);
}

TEST_F(RightDisplayGl, AHitSystemShrinksFromTheWholeDisplayIntoItsCell)
{
    papi_damage_system(2, 11);   // yellow, apart from the rest
    ship().last_damaged_system = 2;
    ship().damage_highlight_ms = 500;
    frame_ms = 200;
    auto p = Board();
    EXPECT_EQ(ship().damage_highlight_ms, 300);
    // 60 % of the way: the centre (501, 378) moves toward the display's
    // (539, 410) to (523, 397); the size grows from 24 x 20 to 124 x 85.
    Box b = yellow(p);
    ASSERT_GE(b.r, 0);
    EXPECT_NEAR((b.l + b.r) / 2, 523, 10);
    EXPECT_NEAR((b.t + b.b) / 2, 397, 10);
    EXPECT_GT(b.r - b.l, 80);
    EXPECT_GT(b.b - b.t, 50);
    EXPECT_GE(b.l, 523 - 62);
    EXPECT_LE(b.r, 523 + 62);

    // Run down: the icon sits in its cell.
    frame_ms = 500;
    p = Board();
    EXPECT_EQ(ship().damage_highlight_ms, 0);
    b = yellow(p);
    EXPECT_GE(b.l, X0 + SX);
    EXPECT_LE(b.r, X0 + SX + IW);
    EXPECT_GE(b.t, Y0);
    EXPECT_LE(b.b, Y0 + IH);
}

TEST_F(RightDisplayGl, AFailingKeySystemAddsStatic)
{
    EXPECT_EQ(noise(Display()), 0u) << "compartment 15 whole: no static";
    papi_damage_system(15, 20);   // 80 %
    const auto p = Display();
    EXPECT_GT(noise(p), 0u) << "static over the board";
    int red = 0;
    for (int y = Y0; y < Y0 + IH; ++y)
        for (int x = X0; x < X0 + IW; ++x) red += close(at(p, x, y), DARK_RED, 8);
    EXPECT_GT(red, 10) << "the icons still drawn";
}

TEST_F(RightDisplayGl, WithoutPowerOnlyMalfunctionAndNoStatic)
{
    ship().object_flags |= 0x80;   // disrupted: static over any page
    EXPECT_GT(noise(Display()), 0u);
    ship().reactor_running = 0;    // consumer 4 refused
    const auto p = Display();
    EXPECT_EQ(noise(p), 0u) << "no static";
    const Color background = at(p, 447, 349);
    EXPECT_TRUE(close(brightest(p, X0, Y0, X0 + IW, Y0 + IH), background, 8)) << "no board";
    EXPECT_FALSE(close(brightest(p, 500, 400, 580, 420), background, 8)) << "the MALFUNCTION text";
}

TEST_F(RightDisplayGl, AGroupIconTakesTheLowestSystemTheClassHas)
{
    // Icon 11 (second row, last) stands for systems 24, 27, 61 and 62.
    constexpr int x = X0 + 5 * SX, y = Y0 + 22;
    AssetClass* cls = player_asset_class();
    ASSERT_NE(cls, nullptr);
    const std::vector<int32_t> kept = cls->system_exclusions;
    papi_damage_system(27, 20);   // 80 %
    auto p = Board();
    EXPECT_TRUE(close(brightest(p, x, y, x + IW, y + IH), YELLOW, 8)) << std::hex << brightest(p, x, y, x + IW, y + IH);
    cls->system_exclusions.push_back(24);   // the first of the list missing: the rest still count
    p = Board();
    EXPECT_TRUE(close(brightest(p, x, y, x + IW, y + IH), YELLOW, 8));
    cls->system_exclusions.push_back(27);
    p = Board();
    EXPECT_TRUE(close(brightest(p, x, y, x + IW, y + IH), DARK_RED, 8));
    for (int n : {61, 62}) cls->system_exclusions.push_back(n);
    p = Board();
    EXPECT_TRUE(close(brightest(p, x, y, x + IW, y + IH), 0x3F3F3F, 8)) << "none of them: grey";
    cls->system_exclusions = kept;
}

TEST_F(RightDisplayGl, ASystemUnderRepairBlinksBlueWhateverItsIntegrity)
{
    papi_damage_system(2, 80);
    papi->ship_systems[2].status = COMPARTMENT_UNDER_REPAIR;
    blink_750 = 1;
    auto p = Board();
    EXPECT_TRUE(close(brightest(p, X0 + SX, Y0, X0 + SX + IW, Y0 + IH), DARK_RED, 8));
    blink_750 = 0;
    p = Board();
    EXPECT_TRUE(close(brightest(p, X0 + SX, Y0, X0 + SX + IW, Y0 + IH), 0x3F3FFF, 8))
        << std::hex << brightest(p, X0 + SX, Y0, X0 + SX + IW, Y0 + IH);
    papi->ship_systems[2].status = COMPARTMENT_OPERATIONAL;
}

TEST_F(RightDisplayGl, AKeySystemAt12PercentBlanksTheBoardInMostFrames)
{
    papi_damage_system(15, 88);
    crt_srand(11);
    int blank = 0;
    for (int frame = 0; frame < 30; ++frame) {
        const auto p = Board();
        int red = 0;
        for (int y = Y0; y < Y0 + IH; ++y)
            for (int x = X0; x < X0 + IW; ++x) red += close(at(p, x, y), DARK_RED, 8);
        blank += red == 0;
    }
    // The threshold 10..24 passes 12 in 12 of its 15 values.
    EXPECT_GT(blank, 15);
    EXPECT_LT(blank, 30);
}

TEST_F(RightDisplayGl, AFightersBoardReadsItsOwnRecord)
{
    // Three rows of 5, 5 and 4 from (474, 380); icon 0 stands for system 0.
    player_object = fighter;
    fighter->slot_index = SLOT_FIRST_FIGHTER;
    fighter->last_damaged_system = -1;
    constexpr int x = 474, y = 380;
    auto p = Board();
    EXPECT_TRUE(close(brightest(p, x, y, x + IW, y + IH), DARK_RED, 8)) << std::hex << brightest(p, x, y, x + IW, y + IH);
    papi_damage_fighter_system(0, 0, 11);   // 89 %
    p = Board();
    EXPECT_TRUE(close(brightest(p, x, y, x + IW, y + IH), YELLOW, 8));
    papi_damage_system(0, 50);   // the ship's system 0 is not the fighter's
    p = Board();
    EXPECT_TRUE(close(brightest(p, x, y, x + IW, y + IH), YELLOW, 8));
    EXPECT_TRUE(close(brightest(p, x + SX, y, x + SX + IW, y + IH), DARK_RED, 8));
}

}  // namespace
