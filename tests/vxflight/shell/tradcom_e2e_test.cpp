// The Tradcom screen as a new career meets it, under an X server, in a fresh
// copy of the demo data: the new-game page, the career form with a name, the
// command ship as the asset class and OK, the scenario accepted; the ship
// lies at FLEETCOMHQ and F4 opens Tradcom on the parts (the player is
// MILITARY).
// One sell changes the credits line, the row's stock and its held count; one
// buy changes them back; the category button's list switches to the
// personnel page, where a hire for the full berths is refused; the
// information tab shows EARTH's planet and the base.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/flight_script.h"
#include "tests/support/png_picture.h"
#include "tests/support/testenv.h"

namespace {

using testenv::Picture;
using testenv::read_png;

// Pixels of a rectangle of the front-end area (centred in the window) that
// differ between two pictures, and those that are light.
int differing(const Picture& a, const Picture& b, int left, int top, int right, int bottom)
{
    const int ox = (int(a.width) - 640) / 2, oy = (int(a.height) - 480) / 2;
    int n = 0;
    for (int y = top + oy; y <= bottom + oy; ++y)
        for (int x = left + ox; x <= right + ox; ++x) n += a.at(uint32_t(x), uint32_t(y)) != b.at(uint32_t(x), uint32_t(y));
    return n;
}

int light(const Picture& p, int left, int top, int right, int bottom)
{
    const int ox = (int(p.width) - 640) / 2, oy = (int(p.height) - 480) / 2;
    int n = 0;
    for (int y = top + oy; y <= bottom + oy; ++y)
        for (int x = left + ox; x <= right + ox; ++x) {
            const uint32_t c = p.at(uint32_t(x), uint32_t(y));
            n += (c >> 16 & 0xFF) > 120 && (c >> 8 & 0xFF) > 120 && (c & 0xFF) > 120;
        }
    return n;
}

// The cells of the trade page's first row (y 110-124) and the credits line.
struct Cells {
    static constexpr int top = 110, bottom = 124;
};
constexpr int HELD_LEFT = 330, HELD_RIGHT = 391, STOCK_LEFT = 520, STOCK_RIGHT = 581;
constexpr int CREDITS_TOP = 400, CREDITS_BOTTOM = 410, CREDITS_LEFT = 45, CREDITS_RIGHT = 299;

TEST(TradcomProgram, SellBuyHireAndTheInformationPageInANewCareer)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornTradcom");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    // Row 0's buy button stands at (110, 412), its sell button at (110,
    // 460); the category button at (40, 230) unrolls its list on hover, one
    // entry every 25 pixels (the personnel entry is the eighth); the
    // information tab spans x 136-220 on y 428-460.
    // Each click lets the button go once a pass of the screen has taken it
    // and each picture follows frames drawn with the pointer at rest.
    const std::string script =
        testenv::main_menu_script("Initializing frontend with 27") +
        "note; click 100 85; new_page\n"
        "click 150 88\n"
        "xdotool type --window $w --delay 150 ADA; rest 320 300\n"
        // The asset class's arrow (the arrows stand just left of the panel
        // at 300), then the first class of its list: the command ship.
        "click 290 210; rest 290 229\n"
        "click 293 229; rest 320 300\n"
        // OK makes the career, then the scenario page comes up; the
        // scenario and the accept button leave the ship docked there.
        "note; click 400 395; new_page\n"
        "click 170 86\n"
        "click 90 440\n"
        "rest 320 300\n"
        "sshot 000\n"
        // F4 opens Tradcom; pressed again until its picture differs.
        "k=0\n"
        "while [ $k -lt 8 ]; do key F4; "
        "rm -f SHOTS/PHOTO001.png; sshot 001; cmp -s SHOTS/PHOTO000.png SHOTS/PHOTO001.png || break; k=$((k+1)); done\n"
        "click 482 117\n"
        "rest 320 300\n"
        "sshot 002\n"
        "click 434 117\n"
        "rest 320 300\n"
        "sshot 003\n"
        "rest 260 52; frame\n"
        "rest 260 227; press\n"
        "rest 320 300\n"
        "sshot 004\n"
        "click 434 117\n"
        "rest 320 300\n"
        "sshot 005\n"
        "click 178 444\n"
        "rest 320 300\n"
        "sshot 006\n"
        "kill -KILL $p\n"
        "wait $p\n";
    const testenv::ProcessResult r = testenv::run_flight_xvfb(
        script, dir.path(), {"SDL_VIDEODRIVER=x11", "TALVORN_NONINTERACTIVE=1", "TALVORN_TEST_KEYS=25"});
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    Picture opened, sold, bought, personnel, hired, info;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO001.png", opened)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO002.png", sold)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO003.png", bought)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO004.png", personnel)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO005.png", hired)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO006.png", info)) << r.err;

    // The parts page: twelve kinds, each with a name, a price, the units
    // held and the station's stock; the credits line under the gauges.
    EXPECT_GT(light(opened, 55, 110, 284, 289), 500) << "names and prices of the parts";
    EXPECT_GT(light(opened, STOCK_LEFT, 110, STOCK_RIGHT, 289), 100) << "the stocks";
    EXPECT_LT(light(opened, 55, 292, 284, 349), 10) << "no row past the category's twelve kinds";
    // One unit of the first row sold (the new ship's hold has no room to buy
    // first): the credits line, the row's stock and its held count change,
    // the next row does not.
    EXPECT_GT(differing(opened, sold, CREDITS_LEFT, CREDITS_TOP, CREDITS_RIGHT, CREDITS_BOTTOM), 10)
        << "the sale is paid";
    EXPECT_GT(differing(opened, sold, STOCK_LEFT, Cells::top, STOCK_RIGHT, Cells::bottom), 5) << "the stock rises";
    EXPECT_GT(differing(opened, sold, HELD_LEFT, Cells::top, HELD_RIGHT, Cells::bottom), 5) << "one less held";
    EXPECT_LT(differing(opened, sold, 55, 126, 600, 140), 5) << "the second row is left alone";
    // Bought back: held count and stock as at the start, the credits line
    // differs again (the sale was discounted).
    EXPECT_LT(differing(opened, bought, HELD_LEFT, Cells::top, HELD_RIGHT, Cells::bottom), 5);
    EXPECT_LT(differing(opened, bought, STOCK_LEFT, Cells::top, STOCK_RIGHT, Cells::bottom), 5);
    EXPECT_GT(differing(sold, bought, CREDITS_LEFT, CREDITS_TOP, CREDITS_RIGHT, CREDITS_BOTTOM), 10)
        << "the purchase is paid";
    // The personnel page: four kinds of crew. The new ship has every berth
    // of its system engineers taken, so the hire is refused in the message
    // strip and nothing is paid.
    EXPECT_GT(differing(bought, personnel, 55, 110, 284, 170), 100) << "the page changed";
    EXPECT_LT(light(personnel, 55, 172, 284, 289), 10) << "four kinds of crew";
    EXPECT_GT(light(hired, 60, 413, 290, 426), 50) << "the refusal in the message strip";
    EXPECT_LT(light(personnel, 60, 413, 290, 426), 10);
    EXPECT_LT(differing(personnel, hired, CREDITS_LEFT, CREDITS_TOP, CREDITS_RIGHT, CREDITS_BOTTOM), 5)
        << "no fee taken";
    EXPECT_LT(differing(personnel, hired, HELD_LEFT, Cells::top, HELD_RIGHT, Cells::bottom), 5);
    // The information page: EARTH's fourteen lines on the left, the base's
    // six on the right.
    EXPECT_GT(light(info, 30, 90, 310, 370), 800) << "the planet and its star system";
    EXPECT_GT(light(info, 340, 90, 610, 200), 300) << "the base";
    EXPECT_LT(light(info, 340, 210, 610, 370), 10) << "six lines of the base";
}

}  // namespace
