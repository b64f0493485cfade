// The Navitron as the player meets it in instant action, under an X server:
// Alt+N from the forward view opens it centred on EARTH, a click on SIRIUS's
// mark (again while the screen shows no destination) makes it the
// navigation point, the screen menu returns to flight,
// opened again it shows SIRIUS as the previous destination, and a right-drag
// and the held right arrow scroll the map.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/flight_script.h"
#include "tests/support/png_picture.h"
#include "tests/support/testenv.h"

namespace {

using testenv::Picture;
using testenv::read_png;

// The 640 x 480 front-end area stands centred in the window.
struct Area {
    int ox, oy;
    explicit Area(const Picture& p) : ox((int(p.width) - 640) / 2), oy((int(p.height) - 480) / 2) {}
};

// The leftmost column of a colour in the map window (front-end x), -1 none.
int leftmost(const Picture& p, uint32_t rgb)
{
    const Area a(p);
    for (int x = 20; x <= 609; ++x)
        for (int y = 60; y <= 409; ++y)
            if (p.at(uint32_t(x + a.ox), uint32_t(y + a.oy)) == rgb) return x;
    return -1;
}

// Green text pixels in a rectangle of the front-end area.
int green_pixels(const Picture& p, int left, int top, int right, int bottom)
{
    const Area a(p);
    int n = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const uint32_t c = p.at(uint32_t(x + a.ox), uint32_t(y + a.oy));
            const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
            n += g > 160 && r < 140 && b < 140;
        }
    return n;
}

TEST(NavitronProgram, ChoosesSiriusAndScrollsTheMap)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornNavitron");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    // EARTH (512, 400) in the middle of the window puts SIRIUS (700, 330)
    // at (20 + 700 - 217, 60 + 330 - 225) = (503, 165).
    const std::string steps =
        testenv::computer_screen_functions() +
        // Alt+N is pressed until the screen can be photographed.
        "navitron() {\n"
        "  k=0\n"
        "  while [ $k -lt 10 ] && [ ! -f SHOTS/PHOTO$1.png ]; do key alt+n; sshot $1; k=$((k+1)); done\n"
        // Ctrl+G still down as the screen opens photographs it before its
        // first frame is shown: the picture is taken again once frames
        // have been drawn.
        "  frame; rm -f SHOTS/PHOTO$1.png; sshot $1\n"
        "}\n"
        // `area FILE LEFT TOP RIGHT BOTTOM` keeps the pixels of a rectangle
        // of the front-end area (edges included) as the screen shows it now.
        // The X server's screen file is a window dump: a header whose first
        // word gives its size, 12 bytes for each colour of its map (the
        // count in word 19), then rows of 4 bytes a pixel (a row's length in
        // word 12).
        "xwd_word() { od -An -tu4 --endian=big -j$(( $1 * 4 )) -N4 \"$fb\" | tr -d ' '; }\n"
        "area() {\n"
        "  eval $(xdotool getwindowgeometry --shell $w)\n"
        "  a_s=$(( $(xwd_word 0) + $(xwd_word 19) * 12 )); a_l=$(xwd_word 12)\n"
        "  a_x=$(( X + (WIDTH - 640) / 2 + $2 )); a_y=$(( Y + (HEIGHT - 480) / 2 + $3 )); a_e=$(( a_y + $5 - $3 ))\n"
        "  : > \"$1\"\n"
        "  while [ $a_y -le $a_e ]; do\n"
        "    dd if=\"$fb\" bs=4096 iflag=skip_bytes,count_bytes skip=$(( a_s + a_y * a_l + a_x * 4 )) \\\n"
        "      count=$(( ($4 - $2 + 1) * 4 )) 2>/dev/null >> \"$1\"\n"
        "    a_y=$((a_y+1))\n"
        "  done\n"
        "}\n"
        "key F1\n"
        "navitron 000\n"
        // The current-destination value as the screen opened ("- - - - -"),
        // then the click on SIRIUS, looked at as a player would: with an
        // officer below the reliable rating one click in five picks a planet
        // at random, on the demo chart SIRIUS or EARTH, where the ship is,
        // which changes nothing. So SIRIUS is clicked again while the value
        // shows no destination; a click on it once chosen would clear it.
        "area none.px 435 448 609 467\n"
        "c=0\n"
        "while [ $c -lt 6 ]; do\n"
        "  c=$((c+1)); click 503 165; rest 320 300\n"
        "  area chosen.px 435 448 609 467\n"
        "  cmp -s none.px chosen.px || break\n"
        "done\n"
        "echo $c > sirius-clicks.txt\n"
        "sshot 001\n"
        // The screen menu's first entry is flight.
        "rest 596 35; frame\n"
        "rest 540 52\n"
        "click 540 $(( 50 + 11 + 9 ))\n"
        "rest 400 271\n"
        // Flight names its photographs in upper case.
        "photo 'SHOTS/*.PNG' 10\n"
        "ls SHOTS > flight-shots.txt; mkdir -p FLIGHT; mv SHOTS/*.PNG FLIGHT/ 2>/dev/null\n"
        "navitron 002\n"
        // A right-drag with the pointer right of its origin, then the right arrow.
        "rest 300 200; xdotool mousedown --window $w 3; frame; rest 340 200\n"
        "xdotool mouseup --window $w 3; frame\n"
        "rest 320 300\n"
        "sshot 003\n"
        // The map scrolls as long as the arrow is held.
        "xdotool keydown --window $w Right; frame; sleep 2; xdotool keyup --window $w Right; frame\n"
        "sshot 004\n"
        "kill -KILL $p\n";
    const testenv::ProcessResult r = testenv::run_flight_screen(steps, dir.path());
    ASSERT_FALSE(r.timed_out);

    Picture opened, chosen, again, dragged, arrowed;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO000.png", opened)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO001.png", chosen)) << r.err;
    std::string flight_shots;
    ASSERT_TRUE(testenv::read_file(dir / "flight-shots.txt", flight_shots));
    EXPECT_NE(flight_shots.find(".PNG"), std::string::npos) << "the screen menu returned to flight\n" << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO002.png", again)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO003.png", dragged)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO004.png", arrowed)) << r.err;

    // The script's looks at the current-destination value were whole
    // (175 x 20 pixels of 4 bytes), the last one no longer the dashes.
    std::string none_px, chosen_px, clicks;
    ASSERT_TRUE(testenv::read_file(dir / "none.px", none_px)) << r.err;
    ASSERT_TRUE(testenv::read_file(dir / "chosen.px", chosen_px)) << r.err;
    ASSERT_TRUE(testenv::read_file(dir / "sirius-clicks.txt", clicks)) << r.err;
    EXPECT_EQ(none_px.size(), size_t(175 * 20 * 4));
    EXPECT_EQ(chosen_px.size(), none_px.size());
    EXPECT_NE(chosen_px, none_px) << "SIRIUS clicked " << clicks << " times";

    // Centred on EARTH: its mark (510..514) starts at 20 + 510 - 217.
    const uint32_t earth = 0x55AAFFu;
    EXPECT_EQ(leftmost(opened, earth), 313);
    // The current-destination value: "- - - - -", then "SIRIUS/SIRIUS".
    const int dashes = green_pixels(opened, 435, 448, 609, 467);
    const int sirius = green_pixels(chosen, 435, 448, 609, 467);
    EXPECT_GT(dashes, 0);
    EXPECT_GT(sirius, dashes * 2) << "the chosen planet is shown; SIRIUS clicked " << clicks << " times";
    // Opened again: SIRIUS on the previous-destination line, dashes on the current one.
    EXPECT_GT(green_pixels(again, 435, 430, 609, 447), green_pixels(opened, 435, 430, 609, 447) * 2);
    EXPECT_LT(green_pixels(again, 435, 448, 609, 467), sirius);
    // The drag moved the map left (the pointer rested right of the origin),
    // and the arrow key further still.
    const int at_entry = leftmost(again, earth), after_drag = leftmost(dragged, earth),
              after_arrow = leftmost(arrowed, earth);
    EXPECT_EQ(at_entry, 313);
    EXPECT_LT(after_drag, at_entry);
    EXPECT_LT(after_arrow, after_drag);
}

}  // namespace
