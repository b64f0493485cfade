#pragma once
// The shell script of the program tests that play the flight screen under an
// X server: the game starts (instant action through the key script), the
// script waits for the launch, finds and focuses the window, runs the given
// steps and ends the game. In the steps, `shot NNN` takes the screenshot
// SHOTS/PHOTONNN.PNG with Ctrl+G: both keys stay down until the picture is
// there or half a second has passed (a quick press can reach a slow frame as
// a plain G), and a press the window takes before it has the focus is lost,
// so each is repeated until its picture is there. The pointer starts at the
// centre of the cockpit view.
#include <string>

#include "tests/support/testenv.h"

namespace testenv {

// Shell helpers for steps inside a computer screen. Points of the front-end
// area are moved by the window's margin (`at X Y`); `click X Y` rests the
// pointer on the point before the button goes down, as a hand would, since
// the screen loop reads the pointer once a pass; `sshot NNN` photographs a
// screen, which names its pictures in lower case (SHOTS/PHOTONNN.png).
inline std::string computer_screen_helpers()
{
    return "eval $(xdotool getwindowgeometry --shell $w)\n"
           "ox=$(( (WIDTH - 640) / 2 )); oy=$(( (HEIGHT - 480) / 2 ))\n"
           "at() { xdotool mousemove --window $w $(( $1 + ox )) $(( $2 + oy )); }\n"
           "click() { at $1 $2; sleep 0.4; xdotool mousedown --window $w 1; sleep 0.2; xdotool mouseup --window $w 1; "
           "sleep 0.5; }\n"
           "sshot() {\n"
           "  j=0\n"
           "  while [ $j -lt 4 ] && [ ! -f SHOTS/PHOTO$1.png ]; do\n"
           "    xdotool keydown --window $w ctrl+g; sleep 0.4; xdotool keyup --window $w ctrl+g\n"
           "    i=0; while [ $i -lt 20 ] && [ ! -f SHOTS/PHOTO$1.png ]; do sleep 0.05; i=$((i+1)); done\n"
           "    j=$((j+1))\n"
           "  done\n"
           "}\n";
}

inline std::string flight_screen_script(const std::string& steps)
{
    return "\"$0\" -n -w1 -d2 & p=$!\n"
           "i=0\n"
           "while [ $i -lt 2400 ]; do\n"
           "  grep -q 'Launch from station' zkdebug.log 2>/dev/null && break\n"
           "  sleep 0.05; i=$((i+1))\n"
           "done\n"
           "w=$(xdotool search --sync --name 'TALVORN' | head -n 1)\n"
           "sleep 1\n"
           "xdotool windowactivate --sync $w 2>/dev/null; xdotool windowfocus --sync $w\n"
           // The pointer rests at the view's centre, away from every cockpit
           // hot area (over a display it would light that display's bezel).
           "xdotool mousemove --window $w 400 271\n"
           "shot() {\n"
           "  j=0\n"
           "  while [ $j -lt 40 ] && [ ! -f SHOTS/PHOTO$1.PNG ]; do\n"
           "    xdotool keydown --window $w ctrl+g\n"
           "    i=0\n"
           "    while [ $i -lt 10 ] && [ ! -f SHOTS/PHOTO$1.PNG ]; do sleep 0.05; i=$((i+1)); done\n"
           "    xdotool keyup --window $w ctrl+g\n"
           "    while [ $i -lt 40 ] && [ ! -f SHOTS/PHOTO$1.PNG ]; do sleep 0.05; i=$((i+1)); done\n"
           "    j=$((j+1))\n"
           "  done\n"
           "}\n" +
           steps +
           "sleep 0.5\n"
           "kill -TERM $p\n"
           "wait $p\n";
}

// Plays the flight screen with the steps in a fresh X server (800 x 600)
// from the folder cwd: instant action through the key script and the launch
// clicks; the software GL driver draws on the calling thread and the leak
// check runs at exit. The game is given 280 seconds.
inline ProcessResult run_flight_screen(const std::string& steps, const std::string& cwd)
{
    return run_process({"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 800x600x24", "/bin/sh", "-c",
                        flight_screen_script(steps), game_exe()},
                       cwd,
                       {"SDL_VIDEODRIVER=x11", "TALVORN_NONINTERACTIVE=1", "TALVORN_TEST_KEYS=23",
                        "TALVORN_TEST_CLICKS=170,86;90,440"},
                       280);
}

}  // namespace testenv
