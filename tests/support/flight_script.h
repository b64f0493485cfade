#pragma once
// The shell script of the program tests that play the flight screen under an
// X server: the game starts (instant action through the key script), the
// script waits for the launch, finds and focuses the window, runs the given
// steps and ends the game. In the steps, `shot NNN` takes the screenshot
// SHOTS/PHOTONNN.PNG with Ctrl+G: both keys stay down until the picture is
// there or half a second has passed (a quick press can reach a slow frame as
// a plain G), and a press the window takes before it has the focus is lost,
// so each is repeated until its picture is there. The pointer starts at the
// centre of the cockpit view. `wait_log` waits for a line of the debug log;
// `frame` waits until the game has drawn frames since the call and `key`
// presses a key until a frame has taken it (see below).
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/testenv.h"

namespace testenv {

// `wait_log TEXT [SECONDS [N]]` waits until the debug log zkdebug.log
// holds more than N lines (0 when not given) with TEXT, at most SECONDS
// (120 when not given); it fails and says "NOT LOGGED: TEXT" on the
// standard output when they do not come.
inline std::string wait_log_function()
{
    return "wait_log() { i=0; while [ $i -lt $(( ${2:-120} * 10 )) ]; do n=$(grep -c \"$1\" zkdebug.log 2>/dev/null); "
           "[ \"${n:-0}\" -gt \"${3:-0}\" ] && return 0; sleep 0.1; i=$((i+1)); done; echo \"NOT LOGGED: $1\"; "
           "return 1; }\n";
}

// `frame` once the window $w is known, with the X screen kept in the file
// $fb: waits (bounded) until the game has drawn three frames since the call,
// so that everything sent before it has been taken by a frame's pass. The
// game reads the mouse buttons and the modifier keys as they stand at its
// frame: a button down and up again within one frame is never seen, and a
// key is coded with the modifiers held when the frame takes it from the
// queue (a key followed at once by Ctrl+G may reach the game as Ctrl+key).
// Each wait moves the pointer by a pixel, to and fro, so that the next frame
// draws the cursor elsewhere, and looks for the screen to change; the third
// change belongs to a frame begun after the call. `key K` holds a key (K
// may be a combination such as alt+s) until a frame has taken it, with its
// modifiers, and lets it go until a frame has seen that. `still` waits as
// `frame` does with the pointer left where it is, for a screen that moves
// the pointer would change (a press and release seen without a move is the
// tactical map's still click); on a screen that stays the same each of its
// three waits ends after two seconds.
inline std::string frame_function()
{
    return "changed() {\n"
           "  i=0; while [ $i -lt 100 ] && cmp -s \"$fb\" \"$fb.seen\"; do sleep 0.02; i=$((i+1)); done\n"
           "  sleep 0.05\n"
           "}\n"
           "frame() {\n"
           "  q=0\n"
           "  while [ $q -lt 3 ]; do\n"
           "    cp \"$fb\" \"$fb.seen\"; jx=$(( 1 - ${jx:-0} ))\n"
           "    xdotool mousemove_relative -- $(( jx * 2 - 1 )) 0\n"
           "    changed; q=$((q+1))\n"
           "  done\n"
           "}\n"
           "still() { q=0; while [ $q -lt 3 ]; do cp \"$fb\" \"$fb.seen\"; changed; q=$((q+1)); done; }\n"
           "key() { xdotool keydown --window $w $1; frame; xdotool keyup --window $w $1; frame; }\n";
}

// `shot NNN` once the window $w is known: Ctrl+G held until the flight's
// screenshot SHOTS/PHOTONNN.PNG is written (tried again on a slow frame).
inline std::string screenshot_function()
{
    return "shot() {\n"
           "  j=0\n"
           "  while [ $j -lt 40 ] && [ ! -f SHOTS/PHOTO$1.PNG ]; do\n"
           "    xdotool keydown --window $w ctrl+g\n"
           "    i=0\n"
           "    while [ $i -lt 10 ] && [ ! -f SHOTS/PHOTO$1.PNG ]; do sleep 0.05; i=$((i+1)); done\n"
           "    xdotool keyup --window $w ctrl+g\n"
           "    while [ $i -lt 40 ] && [ ! -f SHOTS/PHOTO$1.PNG ]; do sleep 0.05; i=$((i+1)); done\n"
           "    j=$((j+1))\n"
           "  done\n"
           "}\n";
}

inline std::string flight_screen_script(const std::string& steps, const std::string& options = "")
{
    return "\"$0\" -n -w1 -d2" + options + " & p=$!\n"
           "fb=\"$FBDIR/Xvfb_screen0\"\n"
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
           "xdotool mousemove --window $w 400 271\n" +
           wait_log_function() + frame_function() + screenshot_function() +
           // Keys reach the game once its window has the focus: a first
           // screenshot, pressed until it is there, is taken and removed.
           "shot 000; rm -f SHOTS/PHOTO000.PNG\n" + steps +
           "sleep 0.5\n"
           "kill -TERM $p\n"
           "wait $p\n";
}

// Runs a flight screen script (flight_screen_script) in a fresh X server of
// 800 x 600 whose screen is kept in the file FB/Xvfb_screen0 of the folder
// cwd, from that folder, with the environment entries given; the game is
// given 280 seconds. A key held there does not repeat (the repeat delay is a
// minute): xdotool presses the keys of the focused window as real ones, and
// a key held past the usual 660 ms on a loaded machine was taken twice (F1
// again in the cockpit view hides the HUD).
inline ProcessResult run_flight_xvfb(const std::string& script, const std::string& cwd,
                                     const std::vector<std::string>& env)
{
    const std::string fbdir = cwd + "/FB";
    mkdir(fbdir.c_str(), 0755);
    std::vector<std::string> all = env;
    all.push_back("FBDIR=" + fbdir);
    return run_process({"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 800x600x24 -ardelay 60000 -fbdir " + fbdir, "/bin/sh", "-c",
                        script, game_exe()},
                       cwd, all, 280);
}

// Plays the flight screen with the steps in a fresh X server (800 x 600)
// from the folder cwd: instant action through the key script and the launch
// clicks; the software GL driver draws on the calling thread and the leak
// check runs at exit. Options (" -i", ...) follow the game's own; the key
// script may go on after the "23" that starts instant action; further
// environment entries (as "TALVORN_TEST_START=...") follow the script's.
inline ProcessResult run_flight_screen(const std::string& steps, const std::string& cwd,
                                       const std::string& options = "", const std::string& keys = "23",
                                       const std::vector<std::string>& env = {})
{
    std::vector<std::string> all = {"SDL_VIDEODRIVER=x11", "TALVORN_NONINTERACTIVE=1", "TALVORN_TEST_KEYS=" + keys,
                                    "TALVORN_TEST_CLICKS=170,86;90,440"};
    all.insert(all.end(), env.begin(), env.end());
    return run_flight_xvfb(flight_screen_script(steps, options), cwd, all);
}

// Shell functions for the cockpit once the window $w is known: `click X Y`
// puts the pointer on a window point and holds the left button down until a
// frame has taken the press, then up until a frame has seen it go (a menu
// acts on a new press, in the frame that sees it); `away` moves the pointer
// back to the view's centre; `launch_fc1` (from the front cockpit
// view of instant action) clicks Fighter Control, the FC-1 cell, Launch and
// the patrol loadout, and waits until FC-1 is out.
inline std::string cockpit_click_functions()
{
    return "down() { xdotool mousedown --window $w 1; frame; }\n"
           "up() { xdotool mouseup --window $w 1; frame; }\n"
           "to() { xdotool mousemove --window $w $1 $2; frame; }\n"
           "click() { xdotool mousemove --window $w $1 $2; down; up; }\n"
           "still_click() { xdotool mousemove --window $w $1 $2; frame; xdotool mousemove --window $w $1 $2; still; "
           "xdotool mousedown --window $w 1; still; xdotool mouseup --window $w 1; still; }\n"
           "away() { xdotool mousemove --window $w 400 271; }\n"
           "launch_fc1() { click 764 372; away; click 720 374; away; click 650 355; away; click 570 323; away; "
           "wait_log 'FC-1 has entered'; }\n";
}

// As run_flight_screen, with the game's cheat option on.
inline ProcessResult run_flight_screen_with_cheats(const std::string& steps, const std::string& cwd)
{
    return run_flight_screen(steps, cwd, " -opt_cheats_on");
}

// Shell functions for the computer screens once the window $w is known:
// `at X Y` moves the pointer to a point of the 640 x 480 front-end area,
// which stands centred in the window; `click X Y` rests there, as a hand
// would (the screen loop reads the pointer once a pass), and presses the
// left button; `sshot NNN` takes the computers' photograph
// SHOTS/PHOTONNN.png (the screens name theirs in lower case) with Ctrl+G,
// again until it is there; `computers NNN` opens a computer screen from the
// forward view with Alt+L, pressed until photograph NNN can be taken (a
// second press inside a screen changes nothing); `menu_entry N OLD NEW`
// unrolls the screen menu in the top right corner, clicks its entry N (from
// 0) and takes photograph NEW, tried again while it still equals OLD (a
// slow frame, as under a loaded machine, may miss the pointer in the
// corner).
inline std::string computer_screen_functions()
{
    return "eval $(xdotool getwindowgeometry --shell $w)\n"
           "ox=$(( (WIDTH - 640) / 2 )); oy=$(( (HEIGHT - 480) / 2 ))\n"
           "at() { xdotool mousemove --window $w $(( $1 + ox )) $(( $2 + oy )); }\n"
           "click() { at $1 $2; sleep 0.4; xdotool mousedown --window $w 1; sleep 0.2; xdotool mouseup --window $w 1; "
           "sleep 0.5; }\n"
           "sshot() {\n"
           "  j=0\n"
           "  while [ $j -lt 6 ] && [ ! -f SHOTS/PHOTO$1.png ]; do\n"
           "    xdotool keydown --window $w ctrl+g; sleep 0.4; xdotool keyup --window $w ctrl+g\n"
           "    i=0; while [ $i -lt 20 ] && [ ! -f SHOTS/PHOTO$1.png ]; do sleep 0.05; i=$((i+1)); done\n"
           "    j=$((j+1))\n"
           "  done\n"
           "}\n"
           "computers() {\n"
           "  k=0\n"
           "  while [ $k -lt 10 ] && [ ! -f SHOTS/PHOTO$1.png ]; do\n"
           "    xdotool keydown --window $w alt+l; sleep 0.3; xdotool keyup --window $w alt+l; sleep 1\n"
           "    sshot $1; k=$((k+1))\n"
           "  done\n"
           "}\n"
           "menu_entry() {\n"
           "  m=0\n"
           "  while [ $m -lt 8 ]; do\n"
           "    at 596 35; sleep 2\n"
           "    at 540 52; sleep 0.5\n"
           "    click 540 $(( 50 + 11 + $1 * 19 + 9 ))\n"
           "    at 320 300; sleep 1.5\n"
           "    rm -f SHOTS/PHOTO$3.png; sshot $3\n"
           "    cmp -s SHOTS/PHOTO$2.png SHOTS/PHOTO$3.png || break\n"
           "    m=$((m+1))\n"
           "  done\n"
           "}\n";
}

// The start of a run's script that begins at the main menu: the game in the
// background, a wait for a line of its debug log, then the window found and
// focused, with `at` and `click` for points of the 640 x 480 front-end area
// (moved by the window's margin; the pointer rests on each point before the
// button goes down).
inline std::string main_menu_script(const std::string& logged, int settle_seconds)
{
    return "\"$0\" -n -w1 -d2 & p=$!\n"
           "i=0\n"
           "while [ $i -lt 2400 ]; do grep -q '" + logged + "' zkdebug.log 2>/dev/null && break; "
           "sleep 0.05; i=$((i+1)); done\n"
           "w=$(xdotool search --sync --name 'TALVORN' | head -n 1)\n"
           "sleep " + std::to_string(settle_seconds) + "\n"
           "xdotool windowactivate --sync $w 2>/dev/null; xdotool windowfocus --sync $w\n"
           "eval $(xdotool getwindowgeometry --shell $w)\n"
           "ox=$(( (WIDTH - 640) / 2 )); oy=$(( (HEIGHT - 480) / 2 ))\n"
           "at() { xdotool mousemove --window $w $(( $1 + ox )) $(( $2 + oy )); }\n"
           "click() { at $1 $2; sleep 0.4; xdotool mousedown --window $w 1; sleep 0.2; xdotool mouseup --window $w 1; "
           "sleep 0.8; }\n";
}

// After main_menu_script: into instant action as a new player goes, with a
// hand's keys and clicks: `key K [SECONDS]` presses and holds a key, `press
// X Y` rests on a point of the front-end area, holds the left button down
// long enough for a slow frame and lets it go; the I key of the main menu,
// then the instant-action scenario and the accept button, all tried again
// until the ship leaves the station. t0 is the second just before the
// accept click that worked; "ACCEPTED" goes to the output.
inline std::string instant_action_by_hand()
{
    return "key() { xdotool keydown --window $w $1; sleep ${2:-0.3}; xdotool keyup --window $w $1; }\n"
           "press() { at $1 $2; sleep 0.6; xdotool mousedown --window $w 1; sleep 0.6; xdotool mouseup --window $w 1; "
           "sleep 1; }\n"
           "t0=$(date +%s); k=0\n"
           "while [ $k -lt 6 ] && ! grep -q 'Launch from station' zkdebug.log; do\n"
           "  key i; sleep 3; press 170 86; t0=$(date +%s); press 90 440\n"
           "  i=0; while [ $i -lt 300 ] && ! grep -q 'Launch from station' zkdebug.log; do sleep 0.1; i=$((i+1)); done\n"
           "  k=$((k+1))\n"
           "done\n"
           "grep -q 'Launch from station' zkdebug.log && echo \"ACCEPTED after $k tries\"\n";
}

}  // namespace testenv
