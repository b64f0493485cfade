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
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/testenv.h"

namespace testenv {

// `wait_log TEXT [SECONDS [N]]` waits until the debug log zkdebug.log
// holds more than N lines (0 when not given) with TEXT, at most SECONDS
// (120 when not given); it fails and says "NOT LOGGED: TEXT" on the
// standard output when they do not come. Its counters are its own: a
// caller's `n` or `i` given as N stays as it was.
inline std::string wait_log_function()
{
    return "wait_log() { local i n; i=0; while [ $i -lt $(( ${2:-120} * 10 )) ]; do n=$(grep -c \"$1\" zkdebug.log 2>/dev/null); "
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
// modifiers, and lets it go until a frame has seen that; `hold K SECONDS`
// holds a key for a time, where the length of the hold is the move (a
// turn for a fraction of a second). `still` waits as `frame` does but
// leaves the pointer where it is, where a move would change what a press
// does (the tactical map's still click is a press and release seen without
// a move); on a screen that stays the same each of its three waits ends
// after two seconds. In flight, `autopilot_off` presses Ctrl+A until the
// debug log's last autopilot line says off, each press waiting (bounded,
// with `wait_log`) for its line.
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
           "key() { xdotool keydown --window $w $1; frame; xdotool keyup --window $w $1; frame; }\n"
           "hold() { xdotool keydown --window $w $1; sleep $2; xdotool keyup --window $w $1; }\n"
           "autopilot_off() {\n"
           "  a=0; while [ $a -lt 8 ] && [ -z \"$(grep ' autopilot ' zkdebug.log | tail -n 1 | grep ' autopilot off$')\" ]; do\n"
           "    n=$(grep -c ' autopilot ' zkdebug.log); key ctrl+a; wait_log ' autopilot ' 3 $n >/dev/null; a=$((a+1)); done\n"
           "}\n";
}

// `photo FILE TRIES` once the window $w is known: Ctrl+G held until the
// screenshot FILE is written, at most TRIES times (tried again on a slow
// frame); `shot NNN` takes the flight's SHOTS/PHOTONNN.PNG so, `sshot NNN`
// the computer screens' SHOTS/PHOTONNN.png (they name theirs in lower case;
// six tries, as a caller may try again from the flight).
inline std::string screenshot_function()
{
    return "photo() {\n"
           "  j=0\n"
           "  while [ $j -lt $2 ] && [ ! -f $1 ]; do\n"
           "    xdotool keydown --window $w ctrl+g\n"
           "    i=0\n"
           "    while [ $i -lt 10 ] && [ ! -f $1 ]; do sleep 0.05; i=$((i+1)); done\n"
           "    xdotool keyup --window $w ctrl+g\n"
           "    while [ $i -lt 40 ] && [ ! -f $1 ]; do sleep 0.05; i=$((i+1)); done\n"
           "    j=$((j+1))\n"
           "  done\n"
           "}\n"
           "shot() { photo SHOTS/PHOTO$1.PNG 40; }\n"
           "sshot() { photo SHOTS/PHOTO$1.png 6; }\n";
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
// 800 x 600 whose screen is kept in the file Xvfb_screen0 of a new folder
// FB.* in the folder cwd, from that folder, with the environment entries
// given; the game (this build's unless another is given) is given 280
// seconds unless the call says otherwise. A key held there does not repeat (the repeat delay is a
// minute): xdotool presses the keys of the focused window as real ones, and
// a key held past the usual 660 ms on a loaded machine was taken twice (F1
// again in the cockpit view hides the HUD).
inline ProcessResult run_flight_xvfb(const std::string& script, const std::string& cwd,
                                     const std::vector<std::string>& env, const std::string& exe = game_exe(),
                                     int guard_seconds = 280)
{
    // A folder of its own for each run: an X server of an earlier run in the
    // same folder may still be going and removes its screen file on exit.
    std::string fbdir = cwd + "/FB.XXXXXX";
    if (!mkdtemp(fbdir.data())) fbdir = cwd;
    std::vector<std::string> all = env;
    all.push_back("FBDIR=" + fbdir);
    return run_process({"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 800x600x24 -ardelay 60000 -fbdir " + fbdir, "/bin/sh", "-c",
                        script, exe},
                       cwd, all, guard_seconds);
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

// Shell functions for the computer screens once the window $w is known
// (after the flight screen script's own): `at X Y` moves the pointer to a
// point of the 640 x 480 front-end area, which stands centred in the
// window, and `rest X Y` waits there until frames have drawn it (the
// screen loop reads the pointer once a pass); `press` pushes the left
// button where the pointer stands and lets it go as soon as the screen has
// changed with a pixel's move of the pointer, that is once a pass has
// taken the press: held no longer, as a button held past the screens'
// first auto-repeat (160 ms) fires again; `click X Y` rests on a point and
// presses; `note` keeps the screen as it stands and `new_page [SECONDS]`
// waits (20 s when not given) until a tenth of it has changed since, as
// when another page has come up (a moved pointer changes far less), then
// for frames; `computers NNN` opens a computer screen from the forward view
// with Alt+L, pressed until photograph NNN (`sshot`) can be taken (a second
// press inside a screen changes nothing); `menu_entry N OLD NEW` unrolls
// the screen menu in the top right corner, clicks its entry N (from 0) and
// takes photograph NEW, tried again while it still equals OLD (a slow
// frame, as under a loaded machine, may miss the pointer in the corner).
inline std::string computer_screen_functions()
{
    return "eval $(xdotool getwindowgeometry --shell $w)\n"
           "ox=$(( (WIDTH - 640) / 2 )); oy=$(( (HEIGHT - 480) / 2 ))\n"
           "at() { xdotool mousemove --window $w $(( $1 + ox )) $(( $2 + oy )); }\n"
           "rest() { at $1 $2; frame; }\n"
           "press() {\n"
           "  cp \"$fb\" \"$fb.seen\"; xdotool mousedown --window $w 1\n"
           "  jx=$(( 1 - ${jx:-0} )); xdotool mousemove_relative -- $(( jx * 2 - 1 )) 0\n"
           "  i=0; while [ $i -lt 200 ] && cmp -s \"$fb\" \"$fb.seen\"; do sleep 0.01; i=$((i+1)); done\n"
           "  xdotool mouseup --window $w 1; frame\n"
           "}\n"
           "click() { rest $1 $2; press; }\n"
           "note() { cp \"$fb\" \"$fb.page\"; }\n"
           "new_page() {\n"
           "  i=0; while [ $i -lt $(( ${1:-20} * 10 )) ] && [ $(cmp -l \"$fb\" \"$fb.page\" | wc -l) -lt 200000 ]; do\n"
           "    sleep 0.1; i=$((i+1)); done\n"
           "  frame\n"
           "}\n"
           "computers() {\n"
           "  k=0\n"
           "  while [ $k -lt 10 ] && [ ! -f SHOTS/PHOTO$1.png ]; do key alt+l; sshot $1; k=$((k+1)); done\n"
           "}\n"
           "menu_entry() {\n"
           "  m=0\n"
           "  while [ $m -lt 8 ]; do\n"
           "    rest 596 35; frame\n"
           "    rest 540 52\n"
           "    click 540 $(( 50 + 11 + $1 * 19 + 9 ))\n"
           "    rest 320 300\n"
           "    rm -f SHOTS/PHOTO$3.png; sshot $3\n"
           "    cmp -s SHOTS/PHOTO$2.png SHOTS/PHOTO$3.png || break\n"
           "    m=$((m+1))\n"
           "  done\n"
           "}\n";
}

// The window $w focused again until the X server says it has the focus: a
// window focused before it is ready gets the keys sent to it alone, without
// the modifiers held (Ctrl+G takes no picture).
inline std::string focus_window()
{
    return "i=0; while [ $i -lt 100 ] && [ \"$(xdotool getwindowfocus 2>/dev/null)\" != \"$w\" ]; do\n"
           "  xdotool windowactivate --sync $w 2>/dev/null; xdotool windowfocus --sync $w; sleep 0.1; i=$((i+1)); done\n";
}

// The start of a run's script that begins at the main menu, run by
// run_flight_xvfb: the game in the background, a wait for a line of its
// debug log, then the window found and focused, with the functions of the
// flight screen script (`wait_log`, `frame`, `key`, `shot`, `sshot`) and of
// the computer screens (`at`, `rest`, `press`, `click` for points of the
// 640 x 480 front-end area); the pointer rests in the area's middle until
// frames have drawn it.
inline std::string main_menu_script(const std::string& logged)
{
    return "\"$0\" -n -w1 -d2 & p=$!\n"
           "fb=\"$FBDIR/Xvfb_screen0\"\n" +
           wait_log_function() + "wait_log '" + logged + "' 120\n" +
           "w=$(xdotool search --sync --name 'TALVORN' | head -n 1)\n" + focus_window() +
           frame_function() + screenshot_function() + computer_screen_functions() + "rest 320 300\n";
}

// After main_menu_script: into instant action as a new player goes, with a
// hand's keys and clicks: the I key of the main menu until the scenario
// page is there, then the instant-action scenario and the accept button,
// all tried again until the ship leaves the station. t0 is the second just
// before the accept click that worked; "ACCEPTED" goes to the output.
inline std::string instant_action_by_hand()
{
    return "t0=$(date +%s); k=0\n"
           "while [ $k -lt 6 ] && ! grep -q 'Launch from station' zkdebug.log; do\n"
           "  n=$(grep -c 'Initializing frontend with 10' zkdebug.log)\n"
           "  key i; wait_log 'Initializing frontend with 10' 10 $n; rest 320 300\n"
           "  click 170 86; t0=$(date +%s); click 90 440\n"
           "  wait_log 'Launch from station' 30\n"
           "  k=$((k+1))\n"
           "done\n"
           "grep -q 'Launch from station' zkdebug.log && echo \"ACCEPTED after $k tries\"\n";
}

}  // namespace testenv
