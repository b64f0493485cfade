#pragma once
// The computer screens' program tests: pixels of a screenshot counted in a
// rectangle of the 640 x 480 front-end area (which stands centred in the
// window), the shell functions that open a screen from flight and hold a
// button, and whether the program can be played under an X server.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/flight_script.h"
#include "tests/support/png_picture.h"
#include "tests/support/testenv.h"

namespace testenv {

// Pixels of a front-end rectangle that pass a test of their colour.
template <class Test>
int screen_pixels(const Picture& p, int left, int top, int right, int bottom, Test test)
{
    const int ox = (int(p.width) - 640) / 2, oy = (int(p.height) - 480) / 2;
    int n = 0;
    for (int y = top + oy; y <= bottom + oy; ++y)
        for (int x = left + ox; x <= right + ox; ++x)
            if (x >= 0 && y >= 0 && x < int(p.width) && y < int(p.height)) n += test(p.at(uint32_t(x), uint32_t(y)));
    return n;
}

// Light pixels (grey or white text and pictures).
inline int screen_light(const Picture& p, int left, int top, int right, int bottom)
{
    return screen_pixels(p, left, top, right, bottom, [](uint32_t c) {
        const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
        return r > 120 && g > 120 && b > 120;
    });
}

// Pixels that differ between two screenshots of one size.
inline int screen_differing(const Picture& a, const Picture& b, int left, int top, int right, int bottom)
{
    const int ox = (int(a.width) - 640) / 2, oy = (int(a.height) - 480) / 2;
    int n = 0;
    for (int y = top + oy; y <= bottom + oy; ++y)
        for (int x = left + ox; x <= right + ox; ++x)
            if (x >= 0 && y >= 0 && x < int(a.width) && y < int(a.height) && x < int(b.width) && y < int(b.height))
                n += a.at(uint32_t(x), uint32_t(y)) != b.at(uint32_t(x), uint32_t(y));
    return n;
}

// Shell functions beside the computers': `open_screen KEY NNN` presses
// Alt+KEY from the forward view until photograph NNN is taken. F1 first
// (the forward view). While flight is still drawn (a loaded machine can
// take a while to pass the launch), the screenshot key writes the flight's
// own PHOTOnnn.PNG, which would take the number the screen's photograph is
// to have: those are removed before the next try.
inline std::string computer_program_functions()
{
    return computer_screen_functions() +
           "open_screen() {\n"
           "  k=0\n"
           "  while [ $k -lt 30 ] && [ ! -f SHOTS/PHOTO$2.png ]; do\n"
           "    key alt+$1; sshot $2; k=$((k+1))\n"
           "    [ -f SHOTS/PHOTO$2.png ] || rm -f SHOTS/*.PNG\n"
           "  done\n"
           "}\n"
           "key F1\n";
}

// The steps run in instant action under Xvfb (the main menu's instant
// action, then the Miscon's accept), the game killed afterwards. Options
// (" -opt_cheats_on", ...) follow the game's own; further environment
// entries (as "TALVORN_TEST_DAMAGE=...") follow the key and click scripts.
inline ProcessResult play_computer_steps(const std::string& steps, const TempDir& dir,
                                         const std::string& options = "", const std::vector<std::string>& env = {})
{
    std::vector<std::string> all = {"SDL_VIDEODRIVER=x11", "TALVORN_NONINTERACTIVE=1", "TALVORN_TEST_KEYS=23",
                                    "TALVORN_TEST_CLICKS=170,86;90,440"};
    all.insert(all.end(), env.begin(), env.end());
    return run_flight_xvfb(flight_screen_script(computer_program_functions() + steps + "kill -KILL $p\n", options),
                           dir.path(), all);
}

// Only a debug build of the game reads the key script; xvfb-run and
// xdotool drive it.
inline bool can_play_computers()
{
#ifdef NDEBUG
    return false;
#else
    return file_exists("/usr/bin/xvfb-run") && file_exists("/usr/bin/xdotool");
#endif
}

}  // namespace testenv
