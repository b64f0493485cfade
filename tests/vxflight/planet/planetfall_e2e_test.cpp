// Planetfall and the player on foot as a player meets them, under an X
// server, keys and clicks alone from the main menu: instant action, then
// the README's landing recipe (Ctrl+A, N, . twice, Shift+9, Y, and Ctrl+E
// once the cockpit is back). Pictures of the way down show the ground
// below the horizon; the ship sets down by its landing point
// without a ground hit, and both clocks of the HUD run on once it stands.
// Then Alt+E: the commander comes down alive beside the ship (on the ground,
// or on the outpost's landing pad when the ship came down by it), stands and
// readies his rifle, W held for five seconds walks him, R reloads the rifle with its
// sound, and, turned toward the ship with Q and E, U picks it and Alt+D
// takes him back aboard. The optimised game (build/release) plays when it has been built
// and is no older than the test build's, the test build otherwise: a slow
// frame of the sanitised build stretches the way down, not what happens on
// it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/flight_script.h"
#include "tests/support/png_picture.h"
#include "tests/support/testenv.h"

namespace {

using testenv::Picture;
using testenv::read_png;

// The steps after the launch (main_menu_script, instant_action_by_hand):
// each waits for its result in the debug log, a key held until a frame has
// taken it. `tagged TAG` takes a photograph under the next free number and
// notes its tag and name in shots.txt; `mark NAME` notes the log's length;
// `placed N` waits for the N-th "On foot:" line from now (one every half
// second), so that the last place read is one after the step before.
const char* const kSteps = R"SH(
mark() { wc -l < zkdebug.log > $1; }
tagged() { f=PHOTO$(printf %03d $(ls SHOTS | wc -l)).PNG; photo SHOTS/$f 40; echo "$1 $f" >> shots.txt; }
placed() { wait_log '^On foot:' 10 $(( $(grep -c '^On foot:' zkdebug.log) + $1 - 1 )); }
wait_log 'Launch view over' 60
xdotool mousemove --window $w 400 271; frame
autopilot_off
key n; key period; key period
# Y answers the planetfall's question until its jump starts (a jump the
# autopilot made to the picked site before counts not).
jumps=$(grep -c 'entered hyperspace' zkdebug.log)
key shift+9
k=0; while [ $k -lt 40 ] && [ $(grep -c 'entered hyperspace' zkdebug.log) -le $jumps ]; do
  key y; wait_log 'entered hyperspace' 1 $jumps >/dev/null; k=$((k+1)); done
wait_log 'on planet at' 180
# The keys reach the ship once the approach's camera is done; a second
# Ctrl+E would call the landing off: pressed again only when the first was
# not taken.
n=$(grep -n 'on planet at' zkdebug.log | head -n 1 | cut -d: -f1)
i=0; while [ $i -lt 600 ] && ! tail -n +$n zkdebug.log | grep -q 'Camera sequence over'; do sleep 0.1; i=$((i+1)); done
k=0; while [ $k -lt 10 ] && ! grep -q 'landing at' zkdebug.log; do key ctrl+e; wait_log 'landing at' 10; k=$((k+1)); done
# A picture of the way down every three seconds of it.
k=0; while [ $k -lt 60 ] && ! grep -q 'touched down at' zkdebug.log; do
  tagged descent; wait_log 'touched down at' 3 >/dev/null; k=$((k+1)); done
wait_log 'touched down at' 60; frame
tagged touchdown
k=0; while [ $k -lt 5 ] && ! grep -q 'Left the craft on foot' zkdebug.log; do key alt+e; wait_log 'Left the craft on foot' 20; k=$((k+1)); done
# Out of the craft he drops beside it and readies his rifle: on to the
# walk once he stands so.
i=0; while [ $i -lt 600 ] && ! grep '^On foot:' zkdebug.log | tail -n 1 | grep -q "^On foot: 'STAND'.*'StandReadyRifle'"; do
  sleep 0.1; i=$((i+1)); done
mark before_walk.txt
# W held until a frame has taken it (the log says WALK), then until the log
# places him 4 m from where he stood (at most 30 s): on a loaded machine the
# game's time falls behind the clock, so a hold of fixed length walked him
# less.
spot() { grep '^On foot:' zkdebug.log | tail -n 1 | sed -n "s/^On foot: '[^']*' at \([-0-9.]*\) \([-0-9.]*\).*/\1 \2/p"; }
from=$(spot)
xdotool keydown --window $w w
i=0; while [ $i -lt 300 ] && ! tail -n +$(cat before_walk.txt) zkdebug.log | grep -q "'WALK'"; do sleep 0.1; i=$((i+1)); done
i=0; while [ $i -lt 60 ]; do
  sleep 0.5; echo "$from $(spot)" | awk 'NF == 4 && ($3-$1)^2 + ($4-$2)^2 > 16 {f=1} END {exit !f}' && break; i=$((i+1)); done
xdotool keyup --window $w w
placed 2
mark after_walk.txt
n=$(grep -c 'Weapon sound .*RELOAD' zkdebug.log)
key r; wait_log 'Weapon sound .*RELOAD' 10 $n
mark after_reload.txt
# Turned toward the ship by the log's place of the player beside it (in its
# axes) and his heading there, the last of the line's places (the first is
# on the landing pad when he stands on it); a turn the wrong way swaps the keys. Each
# turn is a hold whose length is the turn.
left=q; right=e; last=999; k=0
while [ $k -lt 24 ]; do
  placed 2
  d=$(grep '^On foot:' zkdebug.log | tail -n 1 | awk '{for(i=1;i<=NF;i++){if($i=="rel"){x=$(i+1);y=$(i+2)} if($i=="heading"){h=$(i+1)}} b=atan2(-y,-x)*180/3.14159265; d=b-h; while(d>180)d-=360; while(d<-180)d+=360; printf "%d\n", d}')
  [ -z "$d" ] && break
  a=${d#-}
  [ $a -lt 10 ] && break
  if [ $a -gt $last ]; then t=$left; left=$right; right=$t; fi
  last=$a
  s=0.3; [ $a -gt 40 ] && s=0.8
  if [ $d -gt 0 ]; then hold $left $s; else hold $right $s; fi
  k=$((k+1))
done
key u
k=0; while [ $k -lt 5 ] && ! grep -q 'docked with' zkdebug.log; do key alt+d; wait_log 'docked with' 10; k=$((k+1)); done
frame
kill -TERM $p
wait $p
)SH";

using testenv::lines_of;

size_t find_line(const std::vector<std::string>& lines, const std::string& start, size_t from = 0)
{
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].rfind(start, 0) == 0) return i;
    return std::string::npos;
}

size_t mark_of(const testenv::TempDir& dir, const char* name)
{
    std::string text;
    size_t n = 0;
    if (!testenv::read_file(dir / name, text) || std::sscanf(text.c_str(), "%zu", &n) != 1) return std::string::npos;
    return n;
}

// The last "On foot:" line before the line index, empty when none.
std::string on_foot_before(const std::vector<std::string>& lines, size_t end)
{
    for (size_t i = std::min(end, lines.size()); i-- > 0;)
        if (lines[i].rfind("On foot: ", 0) == 0) return lines[i];
    return "";
}

// The last "On foot:" place before the line index.
bool place_before(const std::vector<std::string>& lines, size_t end, double* x, double* y)
{
    return std::sscanf(on_foot_before(lines, end).c_str(), "On foot: '%*[^']' at %lf %lf", x, y) == 2;
}

struct Rgb {
    int r, g, b;
};

Rgb rgb_at(const Picture& p, uint32_t x, uint32_t y)
{
    const uint32_t c = p.at(x, y);
    return {int(c >> 16), int((c >> 8) & 0xFF), int(c & 0xFF)};
}

// The ground below the horizon of a cockpit picture: the band of the view
// between the horizon line and the displays (clear of the side buttons)
// holds lit, varied ground, not one flat colour: a fifth of its pixels at
// least lies more than 12 off the band's median brightness, and the median
// is above 60 (the night's ground stays below 55, a day's seen from the air
// lies above 80).
bool shows_ground(const Picture& p)
{
    const uint32_t w = p.width, h = p.height;
    std::vector<int> level;
    for (uint32_t y = h / 2; y < h * 68 / 100; y += 2)
        for (uint32_t x = w / 8; x < w * 7 / 8; x += 2) {
            const Rgb c = rgb_at(p, x, y);
            level.push_back(c.r + c.g + c.b);
        }
    if (level.empty()) return false;
    std::vector<int> sorted = level;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const int median = sorted[sorted.size() / 2];
    const auto off = std::count_if(level.begin(), level.end(), [&](int v) { return std::abs(v - median) > 12; });
    return median > 60 && off * 5 >= long(level.size());
}

// The clock line of the HUD as the log notes it: the game time and the
// local time, each in minutes of the day.
bool clock_minutes(const std::string& line, int* game, int* local)
{
    int gh = 0, gm = 0, lh = 0, lm = 0;
    if (std::sscanf(line.c_str(), "Clock: %*d/%*d/%*d %d:%d ( %d:%d", &gh, &gm, &lh, &lm) != 4) return false;
    *game = gh * 60 + gm;
    *local = lh * 60 + lm;
    return true;
}

TEST(PlanetfallProgram, TheLandingRecipeSetsTheShipDownSoftlyAndThePlayerLivesOnFoot)
{
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    const testenv::GameBuild game = testenv::player_game();
    testenv::TempDir dir("TalvornPlanetfall");
    ASSERT_TRUE(testenv::copy_data_folder(game.data, dir.path()));
    const std::string script = testenv::main_menu_script("Loaded player 0") +
                               testenv::instant_action_by_hand() + kSteps;
    const testenv::ProcessResult r = testenv::run_flight_xvfb(script, dir.path(),
                                                              {"SDL_VIDEODRIVER=x11", "TALVORN_NONINTERACTIVE=1"}, game.exe, 900);
    ASSERT_FALSE(r.timed_out);
    std::string log;
    ASSERT_TRUE(testenv::read_file(dir / "zkdebug.log", log)) << r.err;
    const std::vector<std::string> lines = lines_of(log);
    const std::string tail = log.substr(log.size() > 4000 ? log.size() - 4000 : 0);

    // The way down: by the outpost of zone ALPHA (game -3,000, -3,200).
    const size_t on = find_line(lines, "interceptor mk2 on planet at:");
    ASSERT_NE(on, std::string::npos) << "the planetfall\n" << tail;
    const size_t landing = find_line(lines, "interceptor mk2 landing at:", on);
    ASSERT_NE(landing, std::string::npos) << "Ctrl+E was not taken\n" << tail;
    const size_t down = find_line(lines, "interceptor mk2 touched down at:", landing);
    ASSERT_NE(down, std::string::npos) << "no touchdown\n" << tail;
    // The point lies 5 km ahead of the ship (along its nose, which points a
    // little down): by the outpost, as Ctrl+E was pressed as soon as the
    // cockpit was back. The ship sets down on it.
    double lx = 0, ly = 0, lz = 0, fx = 0, fy = 0, tx = 0, ty = 0, tz = 0;
    ASSERT_EQ(std::sscanf(lines[landing].c_str(), "interceptor mk2 landing at:%lf,%lf,%lf from %lf,%lf", &lx, &ly,
                          &lz, &fx, &fy),
              5);
    ASSERT_EQ(std::sscanf(lines[down].c_str(), "interceptor mk2 touched down at:%lf,%lf,%lf", &tx, &ty, &tz), 3);
    const double ahead = std::hypot(lx - fx, ly - fy);
    EXPECT_GT(ahead, 2500.0) << lines[landing];
    EXPECT_LT(ahead, 5001.0) << lines[landing];
    EXPECT_LT(std::hypot(tx - lx, ty - ly), 60.0) << lines[down] << ": not on the landing point";
    EXPECT_LT(std::hypot(tx + 3000.0, ty + 3200.0), 1500.0) << lines[down] << ": not by the outpost";
    for (size_t i = on; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].find("unit hit on interceptor mk2"), std::string::npos) << "the hull stays at 100: " << lines[i];

    // The game clock runs on all along; the local one, once the ship
    // stands, never back and on with it until the commander walks (each
    // clock's line may change a frame before the other's).
    const size_t walk_mark = mark_of(dir, "before_walk.txt");
    int first_game = -1, last_game = -1, last_local = -1, game_steps = 0, local_steps = 0;
    bool standing = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        int g = 0, l = 0;
        if (!clock_minutes(lines[i], &g, &l)) continue;
        if (first_game < 0) first_game = g;
        EXPECT_GE(g, last_game) << lines[i];
        if (standing && i < walk_mark) {
            EXPECT_GE(l, last_local) << lines[i];
            game_steps += g > last_game;
            local_steps += l > last_local;
        }
        last_game = g;
        last_local = l;
        standing = i > down;
    }
    EXPECT_GE(local_steps + 1, game_steps) << "the local clock runs with the game clock";
    EXPECT_GT(last_game, first_game) << "the game clock runs";

    // The pictures: the ground below the horizon on the way down; one at
    // touchdown.
    std::string shots;
    ASSERT_TRUE(testenv::read_file(dir / "shots.txt", shots)) << r.err;
    int descent = 0, ground = 0;
    bool touchdown = false;
    for (const std::string& line : lines_of(shots)) {
        char tag[32], name[64];
        if (std::sscanf(line.c_str(), "%31s %63s", tag, name) != 2) continue;
        Picture p;
        if (!read_png(dir / ("SHOTS/" + std::string(name)), p) || p.width == 0) continue;
        if (std::string(tag) == "descent") {
            ++descent;
            ground += shows_ground(p);
        } else if (std::string(tag) == "touchdown") {
            touchdown = true;
        }
    }
    EXPECT_GE(descent, 5);
    EXPECT_GE(ground * 2, descent) << "the ground shows in " << ground << " of " << descent << " pictures";
    EXPECT_TRUE(touchdown);

    // On foot: alive and standing, walking, reloading, back aboard.
    const size_t left = find_line(lines, "Left the craft on foot", down);
    ASSERT_NE(left, std::string::npos) << tail;
    EXPECT_EQ(log.find("John Doe destroyed"), std::string::npos) << tail;
    const size_t walk = mark_of(dir, "before_walk.txt"), walked = mark_of(dir, "after_walk.txt");
    const size_t reloaded = mark_of(dir, "after_reload.txt");
    ASSERT_NE(walk, std::string::npos);
    ASSERT_NE(walked, std::string::npos);
    ASSERT_NE(reloaded, std::string::npos);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_TRUE(place_before(lines, walk, &x0, &y0)) << "alive on foot after leaving";
    // On his feet before W, not falling (by the outpost he may stand on its
    // landing pad).
    EXPECT_EQ(on_foot_before(lines, walk).rfind("On foot: 'STAND", 0), 0u) << on_foot_before(lines, walk);
    ASSERT_TRUE(place_before(lines, walked, &x1, &y1));
    EXPECT_GT(std::hypot(x1 - x0, y1 - y0), 3.0) << "W walks him";
    bool reload_sound = false;
    for (size_t i = walked; i < reloaded && i < lines.size(); ++i)
        reload_sound |= lines[i].rfind("Weapon sound ", 0) == 0 && lines[i].find("RELOAD") != std::string::npos;
    EXPECT_TRUE(reload_sound) << "R reloads with its sound";
    EXPECT_NE(find_line(lines, "John Doe docked with interceptor mk2", reloaded), std::string::npos)
        << "back aboard\n" << tail;
    EXPECT_EQ(r.exit_code, 0) << r.err;
}

}  // namespace
