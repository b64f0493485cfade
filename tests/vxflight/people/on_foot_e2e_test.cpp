// The player on foot as a player meets it: instant action under an X
// server; Alt+E leaves the command ship in space and the commander's
// character is made anew from the space gear profile (the debug log lists
// its inventory, the jetpack among it); then F and W, held for a while, fly
// the person on its jetpack, and the medikit key heals him once the debug
// hits have wounded him, until the game ends cleanly. In a second run
// the jetpack carries him over the ship and he walks and runs its deck,
// salutes there and, wounded, treats himself with the medikit key.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/flight_script.h"
#include "tests/support/png_picture.h"
#include "tests/support/testenv.h"

namespace {

using testenv::Picture;
using testenv::read_png;

// The first medikit treatment the log names among the lines, the debug
// hits on the one treated, and the lines besides the on-foot ones (for the
// messages).
struct Treatment {
    std::string line, who, tail;
    int from = -1, to = -1;
    int hits = 0;
};

Treatment first_treatment(const std::vector<std::string>& lines)
{
    Treatment t;
    for (const std::string& line : lines) {
        char name[64];
        int from = 0, to = 0;
        if (t.from < 0 &&
            std::sscanf(line.c_str(), "Medikit on %63[^:]: life %d to %d, MEDIKIT_START.WAV", name, &from, &to) == 3) {
            t.line = line;
            t.who = name;
            t.from = from;
            t.to = to;
        }
        if (line.rfind("On foot:", 0) != 0 && t.tail.size() < 3000) t.tail += line + "\n";
    }
    for (const std::string& line : lines)
        t.hits += !t.who.empty() && line.find(" unit hit on " + t.who + " by ") != std::string::npos;
    return t;
}

TEST(OnFootProgram, AltELeavesTheShipWithTheSpaceGear)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornOnFoot");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    // Alt+E, then wait for the new character's inventory in the log; the
    // jetpack and W are held a second each (the hold is the move).
    const std::string steps =
        "key alt+e\n"
        "wait_log 'Inventory for person id:  0' 20\n"
        "xdotool keydown --window $w f; frame; sleep 1; xdotool keyup --window $w f; frame\n"
        "xdotool keydown --window $w w; frame; sleep 1; xdotool keyup --window $w w; frame\n"
        // The weapon put away, the debug hits (Alt with W, the taps queued
        // in the game's key ring) wound him, Alt held until the log has
        // them; the medikit key is held until it has treated him.
        "wc -l < zkdebug.log > medikit.txt\n"
        "key 0\n"
        "xdotool keydown --window $w alt; frame\n"
        "k=0; while [ $k -lt 15 ]; do xdotool key --window $w w; sleep 0.15; k=$((k+1)); done\n"
        "wait_log ' unit hit on ' 10 14; frame; xdotool keyup --window $w alt; frame\n"
        "xdotool keydown --window $w m; wait_log '^Medikit on ' 10; xdotool keyup --window $w m; frame\n";
    const testenv::ProcessResult r = testenv::run_flight_screen(steps, dir.path());
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.err;

    std::string log;
    ASSERT_TRUE(testenv::read_file(dir / "zkdebug.log", log));
    const size_t at = log.find("--------- Inventory for person id:  0 --");
    ASSERT_NE(at, std::string::npos) << "the commander's character is made on leaving\n"
                                      << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    const size_t end = log.find("-----------------------------------------", at + 10);
    ASSERT_NE(end, std::string::npos);
    const std::string listed = log.substr(at, end - at);
    EXPECT_NE(listed.find("    1:JETPACK\n"), std::string::npos) << "the space profile's jetpack\n" << listed;

    // The medikit key heals the wounded commander by 10 from his kits. (The
    // log reaches the file in blocks: the lines are read to its end.)
    std::string mark_text;
    ASSERT_TRUE(testenv::read_file(dir / "medikit.txt", mark_text));
    size_t from_line = 0;
    ASSERT_EQ(std::sscanf(mark_text.c_str(), "%zu", &from_line), 1);
    int line_no = 0;
    std::vector<std::string> after;
    for (size_t p = 0, q; p < log.size(); p = q + 1) {
        q = log.find('\n', p);
        if (q == std::string::npos) q = log.size();
        if (size_t(line_no++) >= from_line) after.push_back(log.substr(p, q - p));
    }
    const Treatment t = first_treatment(after);
    ASSERT_GE(t.from, 0) << "the medikit key treats the wounded commander\n" << t.tail;
    EXPECT_GE(t.hits, 10) << "the debug hits on him\n" << t.tail;
    EXPECT_LT(t.from, 100) << t.line;
    EXPECT_EQ(t.to, t.from + 10) << t.line;
}

// The controller of the deck walk's script: the place of the player beside
// or on the ship comes from the debug log's on-foot lines (in the ship's
// axes, with the speed against it), so that the keys are held by where the
// player is, whatever the frame rate: `steer AXIS LOW HIGH MINUS PLUS` taps
// the keys, each in proportion to the way left and once the drift has
// settled, until the place on axis 1-3 lies between LOW and HIGH; `mark`
// gives the log's line count. A held key's repeats queue up in the game's
// key ring (at most 15), and the key pass takes one of them a frame when
// no row of its table lists the key; `drain` waits for sixteen more
// on-foot lines of the log, at least sixteen frames, so that the ring is
// empty: presses are coded with the modifiers held when they are taken,
// and a Ctrl or Alt pressed next would make the queued E and Q presses of
// the turns Ctrl+E, the eject question, which then takes every key, or
// Alt+Q, the quit question.
std::string deck_walk_functions()
{
    return "rel() { grep '^On foot:' zkdebug.log | tail -n 1 | "
           "awk '{for(i=1;i<=NF;i++) if($i==\"rel\"){print $(i+1), $(i+2), $(i+3), $(i+5); exit}}'; }\n"
           "settle() {\n"
           "  k=0\n"
           "  while [ $k -lt 300 ]; do\n"
           "    sp=$(rel | awk '{print $4}')\n"
           "    [ -n \"$sp\" ] && awk \"BEGIN{exit !($sp < 1.5)}\" && return\n"
           "    sleep 0.1; k=$((k+1))\n"
           "  done\n"
           "}\n"
           "steer() {\n"
           "  n=0\n"
           "  while [ $n -lt 16 ]; do\n"
           "    settle\n"
           "    v=$(rel | awk -v a=$1 '{print $a}')\n"
           "    [ -z \"$v\" ] && return\n"
           "    key=$(awk -v v=$v -v lo=$2 -v hi=$3 -v m=$4 -v p=$5 "
           "'BEGIN{ if (v < lo) print p; else if (v > hi) print m; else print \"\" }')\n"
           "    [ -z \"$key\" ] && return\n"
           "    t=$(awk -v v=$v -v lo=$2 -v hi=$3 'BEGIN{ d = v < lo ? lo - v : v - hi; d += (hi - lo) / 2; "
           "t = d / 150; if (t > 0.5) t = 0.5; if (t < 0.05) t = 0.05; print t }')\n"
           "    xdotool keydown --window $w $key; sleep $t; xdotool keyup --window $w $key\n"
           "    frame\n"
           "    n=$((n+1))\n"
           "  done\n"
           "}\n"
           "mark() { wc -l < zkdebug.log; }\n"
           "drain() {\n"
           "  d=$(grep -c '^On foot:' zkdebug.log); k=0\n"
           "  while [ $k -lt 400 ] && [ $(grep -c '^On foot:' zkdebug.log) -lt $((d + 16)) ]; do\n"
           "    sleep 0.05; k=$((k+1))\n"
           "  done\n"
           "}\n";
}

// The debug log's on-foot line: the state, whether the player stands on the
// ship, and its place in the ship's axes.
struct OnFootLine {
    std::string state;
    bool landed = false;
    double x = 0, y = 0, z = 0;
    double heading = 0;   // degrees, in the ship's axes
    std::string pose;     // the body's animation
};

bool parse_on_foot(const std::string& line, OnFootLine& out)
{
    if (line.rfind("On foot: '", 0) != 0) return false;
    const size_t end = line.find('\'', 10);
    const size_t rel = line.find(" rel ");
    const size_t heading = line.find(" heading ");
    const size_t pose = line.find(" pose '");
    if (end == std::string::npos || rel == std::string::npos || heading == std::string::npos ||
        pose == std::string::npos)
        return false;
    out.state = line.substr(10, end - 10);
    out.landed = line.find(" landed on 'interceptor mk2'") != std::string::npos;
    const size_t pose_end = line.find('\'', pose + 7);
    out.pose = line.substr(pose + 7, pose_end == std::string::npos ? std::string::npos : pose_end - pose - 7);
    return std::sscanf(line.c_str() + rel, " rel %lf %lf %lf", &out.x, &out.y, &out.z) == 3 &&
           std::sscanf(line.c_str() + heading, " heading %lf", &out.heading) == 1;
}

using testenv::lines_of;

// Instant action: the ship is taken off its launch autopilot and stopped;
// Alt+E leaves it and the commander floats beside it on foot, a space-force
// marine with the space gear, which his body wears (the jetpack on its
// back, the weapon in its hand); the jetpack (F, Z, W, S, A, D) carries him
// over the ship and Z sets him down on its deck, the top of the hull (15
// above the ship's centre). Standing there the mouse turns the view; in
// the external view W walks (the weapon put away meanwhile) and Shift+W
// runs along the deck, which keeps him at its height, in the body's Walk
// and Run poses; the footsteps alternate, 575 ms apart walking and 250 ms
// running. A and D step aside to either side, Q and E turn him either way,
// and the salute key plays the body's salute. Still on the deck, the debug
// hits (Alt held, W tapped) wound him and the medikit key heals him by 10.
// The ship starts in SIRIUSZ, out of the way of instant action's raiders:
// in EARTHZ they come out of hiding two minutes in and shoot the commander
// off the deck when a loaded machine stretches the walk past that.
TEST(OnFootProgram, TheCommanderFliesOverTheShipAndWalksItsDeck)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornDeckWalk");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    // Each key is held until frames have taken it; the sleeps left are the
    // game's own time: the ship slowing down on its throttle, and the holds
    // whose length is the move under test (the walk, the run, the steps
    // aside and the turns).
    const std::string steps =
        testenv::cockpit_click_functions() + deck_walk_functions() +
        "key ctrl+a\n"
        "key 1; sleep 8\n"
        "key alt+e\n"
        "wait_log 'Left the craft on foot' 20\n"
        "steer 3 26 34 z f\n"
        "steer 1 -15 5 s w\n"
        "steer 3 26 34 z f\n"
        "steer 2 -6 6 a d\n"
        "steer 3 26 34 z f\n"
        "m=$(mark); echo \"DESCEND $m\" > marks.txt\n"
        "xdotool keydown --window $w z\n"
        "k=0; while [ $k -lt 200 ]; do tail -n +$((m + 1)) zkdebug.log | grep -q 'landed on' && break; "
        "sleep 0.05; k=$((k+1)); done\n"
        "xdotool keyup --window $w z; frame\n"
        "shot 000\n"
        "to 520 271\n"
        "shot 001\n"
        "key F9\n"
        "m=$(mark); echo \"WALK $m\" >> marks.txt\n"
        "xdotool keydown --window $w 0; xdotool keydown --window $w w; sleep 2\n"
        "xdotool keyup --window $w w; xdotool keyup --window $w 0; frame\n"
        "m=$(mark); echo \"RUN $m\" >> marks.txt\n"
        "xdotool keydown --window $w shift+w; sleep 2; xdotool keyup --window $w shift+w; frame\n"
        "m=$(mark); echo \"LEFT $m\" >> marks.txt\n"
        "xdotool keydown --window $w a; sleep 2; xdotool keyup --window $w a; frame\n"
        "m=$(mark); echo \"RIGHT $m\" >> marks.txt\n"
        "xdotool keydown --window $w d; sleep 2; xdotool keyup --window $w d; frame\n"
        "m=$(mark); echo \"TURNLEFT $m\" >> marks.txt\n"
        "xdotool keydown --window $w q; sleep 1.5; xdotool keyup --window $w q; frame\n"
        "m=$(mark); echo \"TURNRIGHT $m\" >> marks.txt\n"
        "xdotool keydown --window $w e; sleep 1.5; xdotool keyup --window $w e; frame\n"
        "drain\n"
        "m=$(mark); echo \"SALUTE $m\" >> marks.txt\n"
        "xdotool keydown --window $w semicolon\n"
        "k=0; while [ $k -lt 200 ]; do tail -n +$((m + 1)) zkdebug.log | grep -q \"pose 'SaluteAT'\" && break; "
        "sleep 0.05; k=$((k+1)); done\n"
        "xdotool keyup --window $w semicolon\n"
        "shot 002\n"
        // Wounded by the debug hits once the salute is over (the body
        // stands idle again), he holds the medikit key until it has
        // treated him.
        "m=$(mark); echo \"MEDIKIT $m\" >> marks.txt\n"
        "k=0; while [ $k -lt 100 ]; do tail -n +$((m + 1)) zkdebug.log | grep -q \"pose 'StandIdle'\" && break; "
        "sleep 0.05; k=$((k+1)); done\n"
        "xdotool keydown --window $w alt; frame\n"
        "k=0; while [ $k -lt 15 ]; do xdotool key --window $w w; sleep 0.15; k=$((k+1)); done\n"
        "k=0; while [ $k -lt 40 ]; do\n"
        "  [ $(tail -n +$((m + 1)) zkdebug.log | grep -c ' unit hit on ') -ge 15 ] && break; sleep 0.05; k=$((k+1))\n"
        "done\n"
        "frame; xdotool keyup --window $w alt; frame\n"
        "xdotool keydown --window $w m\n"
        "k=0; while [ $k -lt 60 ]; do tail -n +$((m + 1)) zkdebug.log | grep -q '^Medikit on ' && break; "
        "sleep 0.05; k=$((k+1)); done\n"
        "xdotool keyup --window $w m; frame\n"
        "m=$(mark); echo \"END $m\" >> marks.txt\n";
    const testenv::ProcessResult r = testenv::run_flight_screen(steps, dir.path(), "", "23", {"TALVORN_TEST_START=SIRIUSZ,,,"});
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.err;

    std::string log, marks_text;
    ASSERT_TRUE(testenv::read_file(dir / "zkdebug.log", log));
    ASSERT_TRUE(testenv::read_file(dir / "marks.txt", marks_text)) << "the script ran to its end";
    EXPECT_NE(log.find("Left the craft on foot: class 'MARINE_SFORCE', gear profile 9"), std::string::npos);
    size_t descend = 0, walk = 0, run = 0, left = 0, right = 0, turn_left = 0, turn_right = 0, salute = 0, medikit = 0,
           end = 0;
    ASSERT_EQ(std::sscanf(marks_text.c_str(),
                          "DESCEND %zu WALK %zu RUN %zu LEFT %zu RIGHT %zu TURNLEFT %zu TURNRIGHT %zu SALUTE %zu "
                          "MEDIKIT %zu END %zu",
                          &descend, &walk, &run, &left, &right, &turn_left, &turn_right, &salute, &medikit, &end),
              10)
        << marks_text;
    const std::vector<std::string> lines = lines_of(log);
    ASSERT_LE(end, lines.size());

    // The jetpack rose and flew; before coming down the player floated over
    // the deck, then rested on it.
    bool ascended = false;
    OnFootLine l;
    for (size_t i = 0; i < descend; ++i)
        ascended |= parse_on_foot(lines[i], l) && l.state == "FLY ASCEND";
    EXPECT_TRUE(ascended) << "F rises on the jetpack";
    // The first contact may come within the person's radius above the deck;
    // standing, it is on the deck itself.
    bool down = false;
    OnFootLine rest;
    for (size_t i = descend; i < walk; ++i)
        if (parse_on_foot(lines[i], l)) {
            down |= l.landed;
            rest = l;
        }
    ASSERT_TRUE(down) << "Z sets the player down on the ship";
    EXPECT_TRUE(rest.landed);
    EXPECT_NEAR(rest.z, 15.0, 0.5) << "on the deck";
    EXPECT_LT(std::fabs(rest.y), 30.0) << "within the hull's width";

    // The body wears the space gear: the jetpack on its back, and, once it
    // is drawn, the weapon in its hand.
    bool jetpack = false, in_hand = false;
    std::string worn;
    for (size_t i = 0; i < walk; ++i)
        if (lines[i].rfind("On-foot outfit: ", 0) == 0) {
            worn += lines[i] + "\n";
            jetpack |= lines[i].find("~itemback 'jetpack") != std::string::npos;
            in_hand |= lines[i].find("~rweapon '") != std::string::npos;
        }
    EXPECT_TRUE(jetpack) << worn;
    EXPECT_TRUE(in_hand) << worn;

    // Walking and running: on the deck throughout, moving ahead in the
    // body's poses (a weapon in hand gives the walk its rifle variant);
    // the footsteps alternate at the gait's interval.
    struct Gait {
        size_t from, to;
        const char* state;
        int interval;
        const char* pose;
    };
    for (const Gait& g : {Gait{walk, run, "WALK", 575, "Walk"}, Gait{run, left, "RUN", 250, "Run"}}) {
        int moving = 0, steps = 0, posed = 0;
        double first_x = 0, last_x = 0;
        std::string last_step;
        for (size_t i = g.from; i < g.to; ++i) {
            if (parse_on_foot(lines[i], l)) {
                EXPECT_TRUE(l.landed) << lines[i];
                EXPECT_NEAR(l.z, 15.0, 0.5) << lines[i];
                if (l.state.rfind(g.state, 0) == 0) {
                    if (moving++ == 0) first_x = l.x;
                    last_x = l.x;
                    posed += l.pose.rfind(g.pose, 0) == 0;
                }
            }
            char sound[32];
            int interval = 0;
            if (std::sscanf(lines[i].c_str(), "Footstep %31[^,], the next in %d ms", sound, &interval) == 2 &&
                interval == g.interval) {
                EXPECT_NE(last_step, sound) << "the footsteps alternate";
                last_step = sound;
                ++steps;
            }
        }
        EXPECT_GE(moving, 2) << g.state;
        EXPECT_GT(last_x, first_x + 1.0) << g.state << " carries the player ahead along the deck";
        EXPECT_GE(steps, 2) << g.state << " footsteps";
        EXPECT_GE(posed, 1) << g.state << " in the body's " << g.pose << " pose";
    }

    // A and D step aside, the one way and the other, each in its pose; Q
    // and E turn the person, the one way and the other.
    struct Move {
        size_t from, to;
        const char* state;
        const char* pose;
        OnFootLine first, last;
        int seen = 0, posed = 0;
    };
    Move sides[] = {{left, right, "WALK LEFT", "WalkLeft", {}, {}}, {right, turn_left, "WALK RIGHT", "WalkRight", {}, {}},
                    {turn_left, turn_right, "TURN LEFT", "", {}, {}}, {turn_right, salute, "TURN RIGHT", "", {}, {}}};
    for (Move& m : sides) {
        for (size_t i = m.from; i < m.to; ++i)
            if (parse_on_foot(lines[i], l) && l.state.find(m.state) != std::string::npos) {
                if (m.seen++ == 0) m.first = l;
                m.last = l;
                m.posed += l.pose == m.pose;
                EXPECT_TRUE(l.landed) << lines[i];
            }
        EXPECT_GE(m.seen, 2) << m.state;
        if (*m.pose) {
            EXPECT_GE(m.posed, 1) << m.state << " in the " << m.pose << " pose";
        }
    }
    const double lx = sides[0].last.x - sides[0].first.x, ly = sides[0].last.y - sides[0].first.y;
    const double rx = sides[1].last.x - sides[1].first.x, ry = sides[1].last.y - sides[1].first.y;
    EXPECT_GT(std::hypot(lx, ly), 0.5) << "A steps aside";
    EXPECT_GT(std::hypot(rx, ry), 0.5) << "D steps aside";
    EXPECT_LT(lx * rx + ly * ry, 0.0) << "to either side";
    auto turned = [](const Move& m) { return std::remainder(m.last.heading - m.first.heading, 360.0); };
    EXPECT_GT(std::fabs(turned(sides[2])), 5.0) << "Q turns";
    EXPECT_GT(std::fabs(turned(sides[3])), 5.0) << "E turns";
    EXPECT_LT(turned(sides[2]) * turned(sides[3]), 0.0) << "the one way and the other";

    // The salute key plays the body's salute.
    bool saluted = false;
    for (size_t i = salute; i < medikit; ++i) saluted |= parse_on_foot(lines[i], l) && l.pose == "SaluteAT";
    EXPECT_TRUE(saluted) << "the salute";

    // On the deck still, the debug hits wound the commander and the
    // medikit key heals him by 10 from his kits. The lines of this last
    // phase are read to the log's end.
    const std::vector<std::string> treating(lines.begin() + std::ptrdiff_t(medikit), lines.end());
    const Treatment t = first_treatment(treating);
    ASSERT_GE(t.from, 0) << "the medikit key treats the wounded commander\n" << t.tail;
    EXPECT_GE(t.hits, 10) << "the debug hits on him\n" << t.tail;
    EXPECT_LT(t.from, 100) << t.line;
    EXPECT_EQ(t.to, t.from + 10) << t.line;
    int on_deck = 0;
    for (const std::string& line : treating)
        if (parse_on_foot(line, l)) {
            EXPECT_TRUE(l.landed) << line;
            EXPECT_NEAR(l.z, 15.0, 0.5) << line;
            ++on_deck;
        }
    EXPECT_GE(on_deck, 2) << "standing on the deck meanwhile";

    // The mouse turned the on-foot view.
    Picture before, after, outside;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO000.PNG", before)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO001.PNG", after)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO002.PNG", outside)) << r.err;
    ASSERT_EQ(before.width, after.width);
    int changed = 0;
    for (uint32_t y = 0; y < before.height * 5 / 6; ++y)
        for (uint32_t x = 0; x < before.width; ++x)
            changed += before.at(x, y) != after.at(x, y);
    EXPECT_GT(changed, int(before.width * before.height / 20)) << "the view turned with the mouse";
}

}  // namespace
