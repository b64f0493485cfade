// The demo fight as a new player meets it: the optimised game (the one
// "make play" starts, when it is built) under an X server, driven only by a
// hand's keys and clicks from the main menu into instant action. Left alone,
// the player sees the station's fighters and the raiders destroy one another
// with their weapons, and nothing is lost at the region's range limit; flown
// at the nearest raider by what the HUD shows, the player's ship destroys it
// and the debrief counts the kill.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/flight_script.h"
#include "tests/support/png_picture.h"
#include "tests/support/testenv.h"

namespace {

// One "<victim> destroyed by <killer> (<reason>)" line of the debug log, with
// the second after the accept at which the script saw it.
struct Kill {
    int second = 0;
    std::string victim, killer, reason;
};

// The script's "AT <second> <log line>" reports of the kill lines.
std::vector<Kill> kills_reported(const std::string& out)
{
    static const std::regex line(R"(^AT (\d+) (.+) destroyed by (.+) \((.+)\)$)");
    std::vector<Kill> kills;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) {
        std::smatch m;
        if (std::regex_match(l, m, line)) kills.push_back({std::atoi(m[1].str().c_str()), m[2], m[3], m[4]});
    }
    return kills;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Pixels of a screenshot brighter than the black of empty space.
int lit_pixels(const testenv::Picture& p)
{
    int n = 0;
    for (size_t i = 0; i + 2 < p.rgb.size(); i += 3)
        if (p.rgb[i] + p.rgb[i + 1] + p.rgb[i + 2] > 90) ++n;
    return n;
}

// With TALVORN_TEST_SHOTS naming a folder, the run's screenshots and its
// debug log are copied there, for a person to look at.
void keep_shots(const testenv::TempDir& dir)
{
    const char* to = std::getenv("TALVORN_TEST_SHOTS");
    if (!to || !*to) return;
    testenv::copy_tree(dir / "SHOTS", to);
    std::string log;
    if (testenv::read_file(dir / "zkdebug.log", log)) testenv::write_file(std::string(to) + "/zkdebug.log", log);
}

// Reports each new kill line of the debug log with its second after the
// accept (looked for every half second), while the game runs:
// `watch_kills & wp=$!`; `stop_watch` waits until it has reported every
// line logged before the call and ended.
const char* const kill_watch =
    "watch_kills() {\n"
    "  seen=0\n"
    "  while :; do\n"
    "    stop=0; { [ -f watch.stop ] || ! kill -0 $p 2>/dev/null; } && stop=1\n"
    "    n=$(grep -c ' destroyed by ' zkdebug.log)\n"
    "    if [ \"$n\" -gt $seen ]; then\n"
    "      s=$(( $(date +%s) - t0 ))\n"
    "      grep ' destroyed by ' zkdebug.log | sed -n \"$((seen+1)),${n}p\" | while IFS= read -r l; do echo \"AT $s $l\"; "
    "done\n"
    "      seen=$n\n"
    "    fi\n"
    "    [ $stop = 1 ] && break\n"
    "    sleep 0.5\n"
    "  done\n"
    "}\n"
    "stop_watch() { touch watch.stop; wait $wp; }\n";

testenv::ProcessResult play(const std::string& steps, const testenv::TempDir& dir, int guard_seconds)
{
    const testenv::GameBuild game = testenv::player_game();
    EXPECT_TRUE(testenv::copy_data_folder(game.data, dir.path()));
    const std::string script = testenv::main_menu_script("Loaded player 0") +
                               testenv::instant_action_by_hand() + kill_watch + steps +
                               "echo \"LEFT $(( $(date +%s) - t0 )) s after the accept\"\n"
                               // Closed as a window is closed; a game that has not
                               // gone within 20 s is ended.
                               "kill -TERM $p 2>/dev/null\n"
                               "i=0; while [ $i -lt 100 ] && kill -0 $p 2>/dev/null; do sleep 0.2; i=$((i+1)); done\n"
                               "kill -0 $p 2>/dev/null && echo 'NOT CLOSED'\n"
                               "kill -KILL $p 2>/dev/null\n"
                               "wait $p\n";
    return testenv::run_flight_xvfb(script, dir.path(), {"SDL_VIDEODRIVER=x11", "TALVORN_NONINTERACTIVE=1"}, game.exe,
                                    guard_seconds);
}

// Left alone after the accept until the first craft is destroyed by
// weapons (at most 270 s): within two minutes of game time (four of the
// clock, for a loaded machine's slow frames) the
// raiders that come in from the VEGA gate's side and the station's fighters
// sent at them destroy a craft with their weapons; no craft is lost at the
// range limit; the raiders' start finds what it names.
TEST(FightProgram, LeftAloneTheDefendersAndTheRaidersFightItOut)
{
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornFight");
    const testenv::ProcessResult r = play(
        "watch_kills & wp=$!\n"
        "wait_log ' destroyed by .*(Excessive Damage)' $(( 270 - ($(date +%s) - t0) ))\n"
        "stop_watch\n",
        dir, 600);
    ASSERT_FALSE(r.timed_out) << r.out;
    ASSERT_TRUE(contains(r.out, "ACCEPTED")) << r.err;
    std::string log;
    ASSERT_TRUE(testenv::read_file(dir / "zkdebug.log", log));

    bool fought = false;
    std::string seen;
    for (const Kill& k : kills_reported(r.out)) {
        seen += std::to_string(k.second) + " s: " + k.victim + " by " + k.killer + " (" + k.reason + ")\n";
        EXPECT_NE(k.killer, "Range Limit") << k.victim;
        // A craft of the other side put its weapons' hits on the victim
        // before it went: gun shots or a missile.
        const bool hit = contains(log, "unit hit on " + k.victim + " by " + k.killer + "\n");
        if (k.second <= 240 && k.reason == "Excessive Damage" && k.killer != k.victim && hit) fought = true;
    }
    EXPECT_TRUE(fought) << "no craft destroyed by another's weapons within 240 s; kills:\n" << seen;
    EXPECT_FALSE(contains(log, "destroyed by Range Limit"));
    EXPECT_FALSE(contains(log, "failed to locate id"));
    EXPECT_FALSE(contains(r.out, "NOT CLOSED")) << "the window's close did not end the game";
}

// The player's hunt, from what the game shows: after the forward view (F1)
// and the autopilot off (Ctrl+A, until the debug log says so), `.` steps the
// targets until a raider is picked (again when it dies or draws away from
// the fight); the debug log's line of where the HUD draws the target and
// its lead marker steers: Q and E turn and the arrow keys pitch toward the
// lead marker; the guns fire while it sits on the centre of the view,
// missiles (armed with Backspace) go once the target is locked, close to
// the centre and in reach. Within three minutes of the
// accept a raider is destroyed by the player's ship; the ship's
// auto-destruct (Ctrl+Alt+E, Y) then ends the instant action, the debrief
// counts the kill, and the window's close ends the game over the debrief.
TEST(FightProgram, TheNewPlayerHuntsDownARaider)
{
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornHunt");
    const testenv::ProcessResult r = play(
        "watch_kills & wp=$!\n"
        "wait_log 'Launch view over' 60; key F1\n"
        "autopilot_off\n"
        // The last target line (the HUD writes one a frame: the loop waits
        // for the next); a stale one (no new line within two seconds) or one
        // that is not a raider steps the target. Each key is held until a
        // frame has taken it; the turns are holds whose length is the turn.
        "last=$(date +%s); prev=; firing=0; armed=0; fast=0; missile=0; tname=; tmin=0\n"
        "while [ $(( $(date +%s) - t0 )) -lt 180 ] && ! grep -q 'destroyed by interceptor' zkdebug.log; do\n"
        "  l=$(tail -c 30000 zkdebug.log | grep 'on screen at' | tail -n 1)\n"
        "  if [ \"$l\" = \"$prev\" ]; then\n"
        "    [ $(( $(date +%s) - last )) -ge 2 ] && { key period; last=$(date +%s); }\n"
        "    sleep 0.02; continue\n"
        "  fi\n"
        "  prev=$l; last=$(date +%s)\n"
        "  case \"$l\" in *RAIDER*) ;; *) xdotool keyup --window $w Return; firing=0; key period; continue;; "
        "esac\n"
        "  [ $armed = 0 ] && { key BackSpace; armed=1; }\n"
        "  set -- $(echo \"$l\" | sed -E 's/.* at (-?[0-9]+),(-?[0-9]+) (ahead|behind), centre ([0-9]+),([0-9]+), "
        "range ([0-9]+)(, lead (-?[0-9]+),(-?[0-9]+))?.*/\\1 \\2 \\3 \\4 \\5 \\6 \\8 \\9/')\n"
        "  [ -z \"$6\" ] && continue\n"
        "  dx=$(( $1 - $4 )); dy=$(( $2 - $5 )); side=$3; rng=$6\n"
        "  lock=$(echo \"$l\" | sed -nE 's/.*, lock ([0-9]+)$/\\1/p')\n"
        // A raider that draws away (a kilometre past the nearest it came,
        // beyond 6 km) is leaving the fight: the next one is sought.
        "  name=${l%% on screen at*}\n"
        "  if [ \"$name\" != \"$tname\" ]; then tname=$name; tmin=$rng; fi\n"
        "  [ $rng -lt $tmin ] && tmin=$rng\n"
        "  if [ $rng -gt 6000 ] && [ $rng -gt $(( tmin + 1000 )) ]; then\n"
        "    xdotool keyup --window $w Return; firing=0; tname=; key period; continue\n"
        "  fi\n"
        "  [ -n \"$8\" ] && [ $side = ahead ] && { dx=$(( $7 - $4 )); dy=$(( $8 - $5 )); }\n"
        "  if [ $side = behind ]; then xdotool keyup --window $w Return; firing=0; hold Down 0.4; continue; fi\n"
        // Full ahead toward a far raider, half speed near it.
        "  [ $rng -gt 3000 ] && [ $fast = 0 ] && { key 9; fast=1; }\n"
        "  [ $rng -lt 1500 ] && [ $fast = 1 ] && { key 6; fast=0; }\n"
        // Turn (Q, E) and pitch at once toward it, each key held in
        // proportion to the pixels it has to go (some 130 and 150 a
        // second), at most a quarter of a second a step.
        "  set -- $(awk -v x=$dx -v y=$dy 'BEGIN{\n"
        "    ax = x < 0 ? -x : x; ay = y < 0 ? -y : y; e = sqrt(x*x + y*y);\n"
        "    r = x > 0 ? \"e\" : \"q\"; rs = ax / 90 * 0.7; if (rs > 0.25) rs = 0.25; if (ax < 2) rs = 0;\n"
        "    p = (y <= 0) ? \"Down\" : \"Up\"; ps = ay / 108 * 0.7; if (ps > 0.25) ps = 0.25; if (ay < 2) ps = 0;\n"
        "    printf \"%s %d %s %d %d\\n\", r, rs * 1000, p, ps * 1000, e }')\n"
        "  rk=$1; rs=$2; pk=$3; ps=$4; e=$5\n"
        "  if [ \"$lock\" = 2 ] && [ $e -lt 60 ] && [ $rng -lt 3000 ] && [ $rng -gt 300 ] && "
        "[ $(( $(date +%s) - missile )) -ge 2 ]; then key space; missile=$(date +%s); fi\n"
        "  tol=$(( 20000 / (rng + 1) )); [ $tol -lt 20 ] && tol=20; [ $tol -gt 60 ] && tol=60\n"
        "  if [ $e -le $tol ] && [ $rng -lt 2500 ]; then\n"
        "    [ ! -f SHOTS/PHOTO000.PNG ] && shot 000\n"
        "    [ $firing = 0 ] && { xdotool keydown --window $w Return; firing=1; }\n"
        "  elif [ $firing = 1 ]; then xdotool keyup --window $w Return; firing=0; fi\n"
        "  [ $rs -gt 0 ] && xdotool keydown --window $w $rk\n"
        "  [ $ps -gt 0 ] && xdotool keydown --window $w $pk\n"
        "  lo=$rs; hi=$ps; first=$rk; second=$pk\n"
        "  [ $rs -gt $ps ] && { lo=$ps; hi=$rs; first=$pk; second=$rk; }\n"
        "  [ $lo -gt 0 ] && { sleep 0.$(printf %03d $lo); xdotool keyup --window $w $first; }\n"
        "  [ $hi -gt $lo ] && sleep 0.$(printf %03d $((hi - lo)))\n"
        "  [ $hi -gt 0 ] && xdotool keyup --window $w $second\n"
        "done\n"
        "xdotool keyup --window $w Return\n"
        "if grep -q 'destroyed by interceptor' zkdebug.log; then\n"
        "  echo HUNTED $(( $(date +%s) - t0 ))\n"
        "  shot 001\n"
        "  k=0; while [ $k -lt 5 ] && ! grep -q '^memo: ' zkdebug.log; do\n"
        "    key ctrl+alt+e; key y; wait_log '^memo: ' 8 >/dev/null; k=$((k+1)); done\n"
        "  wait_log '^memo: COMBAT KILLS' 20\n"
        "fi\n"
        "stop_watch\n",
        dir, 480);
    keep_shots(dir);
    ASSERT_FALSE(r.timed_out) << r.out;
    ASSERT_TRUE(contains(r.out, "ACCEPTED")) << r.err;
    std::string log;
    ASSERT_TRUE(testenv::read_file(dir / "zkdebug.log", log));
    std::string seen;
    bool hunted = false;
    for (const Kill& k : kills_reported(r.out)) {
        seen += std::to_string(k.second) + " s: " + k.victim + " by " + k.killer + "\n";
        if (k.killer == "interceptor mk2" && contains(k.victim, "RAIDER") && k.second <= 180) hunted = true;
    }
    EXPECT_TRUE(hunted) << "kills:\n" << seen;
    EXPECT_TRUE(contains(log, "memo: COMBAT KILLS: 1\n")) << "the debrief's tally";
    EXPECT_FALSE(contains(r.out, "NOT CLOSED")) << "the window's close did not end the game over the debrief";
    // The view as the guns opened up and after the kill: the flight is
    // drawn (not a black window), and the two differ.
    testenv::Picture firing, after;
    ASSERT_TRUE(testenv::read_png(dir / "SHOTS/PHOTO000.PNG", firing)) << "no screenshot as the guns fired";
    ASSERT_TRUE(testenv::read_png(dir / "SHOTS/PHOTO001.PNG", after)) << "no screenshot after the kill";
    EXPECT_GT(lit_pixels(firing), int(firing.width * firing.height / 50));
    EXPECT_GT(lit_pixels(after), int(after.width * after.height / 50));
    ASSERT_EQ(firing.width, after.width);
    EXPECT_GT(testenv::differing(firing, after, 0, 0, firing.width - 1, firing.height - 1), 1000);
}

}  // namespace
