#pragma once
// The program tests that play the game as a newcomer does, by keys and
// clicks alone (no key script): the X server keeps its screen in a file
// (Xvfb's -fbdir), which the run's script copies as a picture of the whole
// window at each step, also where the game's own screenshot key does
// nothing (the main menu, the profile pages). read_xwd reads such a copy.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/flight_script.h"
#include "tests/support/png_picture.h"
#include "tests/support/testenv.h"

namespace testenv {

// An X window dump (a ZPixmap of 24 or 32 bits a pixel) read into RGB rows.
inline bool read_xwd(const std::string& file, Picture& out)
{
    std::string bytes;
    if (!read_file(file, bytes) || bytes.size() < 100) return false;
    auto word = [&](size_t i) {
        const auto* b = reinterpret_cast<const uint8_t*>(bytes.data()) + 4 * i;
        return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    };
    const uint32_t header = word(0), format = word(2), width = word(4), height = word(5), order = word(7);
    const uint32_t bits = word(11), line = word(12), red = word(14), green = word(15), blue = word(16);
    const uint32_t colours = word(19);
    if (format != 2 || bits != 32 || width == 0 || height == 0 || width > 8192 || height > 8192) return false;
    const size_t start = size_t(header) + size_t(colours) * 12;
    if (line < width * 4 || start + size_t(line) * height > bytes.size()) return false;
    auto channel = [](uint32_t v, uint32_t mask) {
        if (!mask) return uint8_t(0);
        while (!(mask & 1)) mask >>= 1, v >>= 1;
        return uint8_t(v & mask & 0xFF);
    };
    out.width = width;
    out.height = height;
    out.rgb.assign(size_t(width) * height * 3, 0);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const auto* b = reinterpret_cast<const uint8_t*>(bytes.data()) + start + size_t(y) * line + 4 * x;
            const uint32_t v = order == 0 ? uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0]
                                          : uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
            uint8_t* p = &out.rgb[(size_t(y) * width + x) * 3];
            p[0] = channel(v, red);
            p[1] = channel(v, green);
            p[2] = channel(v, blue);
        }
    return true;
}

// The part of a screen picture that the game's window covers, as the
// session noted it beside the picture in shots/NAME.window ("x y width
// height").
inline bool window_part(const Picture& screen, const std::string& window_file, Picture& out)
{
    std::string text;
    if (!read_file(window_file, text)) return false;
    int x = 0, y = 0, w = 0, h = 0;
    if (std::sscanf(text.c_str(), "%d %d %d %d", &x, &y, &w, &h) != 4 || x < 0 || y < 0 || w <= 0 || h <= 0 ||
        int64_t(x) + w > int64_t(screen.width) || int64_t(y) + h > int64_t(screen.height))
        return false;
    out.width = uint32_t(w);
    out.height = uint32_t(h);
    out.rgb.resize(size_t(w) * size_t(h) * 3);
    for (int row = 0; row < h; ++row)
        std::copy_n(&screen.rgb[((size_t(y) + row) * screen.width + size_t(x)) * 3], size_t(w) * 3,
                    &out.rgb[size_t(row) * size_t(w) * 3]);
    return true;
}

// The start of a session's script: the game (options after its own "-w1")
// in the background from the folder, then, once the debug log has the line
// `logged`, its window found and focused, and the screen taken as it is then
// ("start": `settled` waits for what comes after it). Shell functions for
// the steps, beside the flight screen's (`wait_log`, `frame`, `still`, `key`,
// `hold K SECONDS`) and the computer screens' (`rest`, `press`, `note`,
// `new_page`; flight_script.h):
//   grab NAME        copies the screen into shots/NAME.xwd (and the window's
//                    place into shots/NAME.window)
//   settled NAME     waits (bounded) until the screen differs from the last
//                    picture taken and then holds still, and takes it as NAME
//   at X Y, click X Y  the pointer at a point of the 640 x 480 front-end area
//                    (centred in the window, its place read again each time:
//                    the window may still be moved and sized to the
//                    settings' size), click resting there until frames have
//                    drawn it and holding the button until a pass has taken it
//   typed WORD       the keys of a word's letters one after another, each
//                    held until a frame has taken it (the text entries poll
//                    the keyboard)
//   logged TEXT [N]  waits (bounded, four minutes) until the debug log has
//                    more than N lines with TEXT (N 0 when not given)
inline std::string player_session_script(const std::string& options, const std::string& logged)
{
    return "mkdir -p shots\n"
           "fb=\"$FBDIR/Xvfb_screen0\"\n"
           "\"$0\" -w1" + options + " & p=$!\n" +
           wait_log_function() +
           "logged() { wait_log \"$1\" 240 \"${2:-0}\"; }\n"
           "logged '" + logged + "'\n"
           "w=$(xdotool search --sync --name 'TALVORN' | head -n 1)\n" + focus_window() + frame_function() +
           computer_screen_functions() +
           "geo() { eval $(xdotool getwindowgeometry --shell $w); ox=$(( (WIDTH - 640) / 2 )); "
           "oy=$(( (HEIGHT - 480) / 2 )); }\n"
           "grab() { geo; echo \"$X $Y $WIDTH $HEIGHT\" > shots/$1.window; cp \"$fb\" shots/$1.xwd; "
           "cp shots/$1.xwd shots/last.xwd; }\n"
           "settled() {\n"
           "  i=0; while [ $i -lt 150 ] && cmp -s \"$fb\" shots/last.xwd; do sleep 0.1; i=$((i+1)); done\n"
           "  i=0; cp \"$fb\" shots/now.xwd; sleep 0.6\n"
           "  while [ $i -lt 40 ] && ! cmp -s \"$fb\" shots/now.xwd; do cp \"$fb\" shots/now.xwd; sleep 0.6; "
           "i=$((i+1)); done\n"
           "  geo; echo \"$X $Y $WIDTH $HEIGHT\" > shots/$1.window\n"
           "  mv shots/now.xwd shots/$1.xwd; cp shots/$1.xwd shots/last.xwd\n"
           "}\n"
           "at() { geo; xdotool mousemove --window $w $(( $1 + ox )) $(( $2 + oy )); }\n"
           "grab start\n"
           "typed() { for c in $(echo \"$1\" | sed 's/./& /g'); do key $c; done; }\n";
}

// Runs a session's script against the player's game in a fresh X server of
// the given size whose screen is kept in a file, from the folder `cwd`
// (which the folder's "zkconfig.ini" sizes the window within). The guard
// kills a session still running after `guard_seconds`.
inline ProcessResult run_player_session(const std::string& script, const std::string& cwd, int width, int height,
                                        int guard_seconds = 600)
{
    const std::string fbdir = cwd + "/FB";
    mkdir(fbdir.c_str(), 0755);
    const std::string screen = "-screen 0 " + std::to_string(width) + "x" + std::to_string(height) + "x24 -fbdir " + fbdir;
    return run_process({"/usr/bin/xvfb-run", "-a", "-s", screen, "/bin/sh", "-c", script, player_game().exe}, cwd,
                       {"SDL_VIDEODRIVER=x11", "TALVORN_NONINTERACTIVE=1", "FBDIR=" + fbdir}, guard_seconds);
}

}  // namespace testenv
