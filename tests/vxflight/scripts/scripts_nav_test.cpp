// Starting scripted objects by the start instruction of their scripts (each
// start kind, hidden starts, missing centres and leaders) and stepping them
// through their navigation preamble.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/win/crand.h"
#include "tests/vxflight/scripts/script_fixture.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/scripts/script_code.h"
#include "vxflight/scripts/scripts.h"

using namespace sc;

namespace {

// Appends x low byte first. The cast to uint32_t makes the shifts of a negative value well
// defined, so -1 becomes four 0xFF bytes.
void i32(std::vector<uint8_t>& v, int32_t x)
{
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(uint32_t(x) >> (8 * i)));
}

// [5][int32 hidden][kind] and the kind's operands.
std::vector<uint8_t> start(int32_t hidden, uint8_t kind, const std::vector<uint8_t>& operands)
{
    // The header is 1 + 4 + 1 = 6 bytes before the operands. A start without operands followed by
    // one end-of-navigation byte is therefore 7 bytes, which is where the first group of such a
    // script begins.
    std::vector<uint8_t> s = {SOP_START};
    i32(s, hidden);
    s.push_back(kind);
    s.insert(s.end(), operands.begin(), operands.end());
    return s;
}

// Eight operand bytes: the object to start near, the distance in thousands, and the object to head
// for. A selector of 0 as aim names nobody.
std::vector<uint8_t> near_ops(int sel, int32_t thousands, int aim)
{
    std::vector<uint8_t> v;
    i16(v, sel);
    i32(v, thousands);
    i16(v, aim);
    return v;
}

// Fourteen operand bytes. The same layout follows the navigation opcode 10, so the navigation test
// reuses this helper for an instruction of 15 bytes in all.
std::vector<uint8_t> orbit_ops(int sel, int32_t extra, int32_t rate, int a, int b)
{
    std::vector<uint8_t> v;
    i16(v, sel);
    i32(v, extra);
    i32(v, rate);
    i16(v, a);
    i16(v, b);
    return v;
}

// Seven operand bytes, the slot being a single byte. The navigation opcode 12 has a shorter form
// without the distance, so this helper does not fit it.
std::vector<uint8_t> formation_ops(int sel, int32_t distance, int slot)
{
    std::vector<uint8_t> v;
    i16(v, sel);
    i32(v, distance);
    v.push_back(uint8_t(slot));
    return v;
}

// Passing {} as one of the points measures from the origin.
double distance(const vec3d& a, const vec3d& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// Looks for a part of a line, so a test need not spell out the object label that the log puts
// around the message.
bool logged(const std::vector<std::string>& lines, const std::string& part)
{
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

class ScriptStart : public ScriptWorld {
protected:
    // The object gets values that a start has to change to be noticed: no order, and a position of
    // (5, 5, 5) that is neither the origin nor near a centre used here. Objects made in one test
    // share id 2048 unless another is given, so anchors and leaders need ids of their own.
    dynamic* with_script(const std::vector<uint8_t>& code, int id = 2048)
    {
        dynamic* d = add(space, DEF_CRAFT);
        d->script_id = uint16_t(id);
        d->order = ORDER_NONE;
        d->position = {5.0, 5.0, 5.0};
        give_script(d, code);
        return d;
    }
};

TEST_F(ScriptStart, EachStartKindPlacesTheObjectAndSetsItsManoeuvre)
{
    dynamic* anchor = add(space, DEF_STATION, {100000.0, 0.0, 0.0});
    anchor->script_id = 2100;
    dynamic* aim = add(space, DEF_CRAFT, {0.0, 50000.0, 0.0});
    aim->script_id = 2101;

    // Kind 8 near the anchor, 3 thousand units out, toward the aim object.
    dynamic* near = with_script(cat({start(0, SSTART_NEAR, near_ops(2100, 3, 2101)), {SOP_NAV_END}}));
    // The object was added to space but is started in the surface region. It must end up in the
    // region passed in, while its anchor is still found in space.
    script_object_start(&surface, near);
    EXPECT_EQ(near->region_ptr, &surface);
    const double dx = near->position.x - anchor->position.x;
    // Three thousands give 3000, to which a varying 500 to 1000 and a fixed 4 are added, so dx
    // lies from 3504 up to 4004. The sideways offsets stay under half of dx, which keeps the
    // object mainly along x from the anchor.
    EXPECT_GE(dx, 3000 + 500 + 4);
    EXPECT_LT(dx, 3000 + 1000 + 4);
    EXPECT_LT(std::fabs(near->position.y), dx / 2);
    EXPECT_LT(std::fabs(near->position.z), dx / 2);
    EXPECT_EQ(near->tactical, TACTICAL_PURSUE);
    EXPECT_EQ(near->manoeuvre, MANOEUVRE_FOLLOW);
    EXPECT_NE(near->object_flags & SCRIPT_STATE_START_NAV, 0);
    EXPECT_NE(near->flags & OBJFLAG_IN_PLAY, 0u);
    // After the start the cursor rests on the start instruction itself, at offset 0. The first
    // navigation step moves on from there.
    EXPECT_EQ(script_nav_cursor(near), script_begin(near));

    // Kind 8 without its aim object waits on its waypoints; without the near
    // object it starts at the origin.
    dynamic* lone = with_script(start(0, SSTART_NEAR, near_ops(2100, 0, 0)));
    script_object_start(&space, lone);
    EXPECT_EQ(lone->tactical, TACTICAL_WAYFOLLOW);
    // No object carries id 2999. Since the object stood at (5, 5, 5), a distance of 0 shows that
    // the start did move it to the origin.
    dynamic* lost = with_script(start(0, SSTART_NEAR, near_ops(2999, 0, 0)));
    script_object_start(&space, lost);
    EXPECT_EQ(distance(lost->position, {}), 0.0);
    // A count of thousands no distance takes: as far out as an integer goes.
    for (const int32_t thousands : {INT32_MAX, INT32_MIN}) {
        // Either extreme times 1000 overflows a 32-bit integer, so the distance has to be limited
        // before it is converted. Both signs must end about 2.0e9 from the anchor, and the
        // absolute value accepts either side.
        dynamic* far = with_script(start(0, SSTART_NEAR, near_ops(2100, thousands, 0)));
        script_object_start(&space, far);
        EXPECT_NEAR(std::fabs(far->position.x - anchor->position.x), 2.0e9, 1.0e3) << thousands;
    }

    // Kind 10 in orbit about the anchor.
    dynamic* orbiting = with_script(start(0, SSTART_ORBIT, orbit_ops(2100, 1000, 25, 3, -4)));
    // The extra distance of 1000 gives a radius of 1002, and the orbit point lies that far along y
    // from the anchor, whose own y is 0. The object is put exactly on this point, and the rate of
    // 25 becomes its speed.
    script_object_start(&space, orbiting);
    EXPECT_EQ(orbiting->orbit_body, anchor);
    EXPECT_EQ(ai_orbit_radius(orbiting), 1002);
    EXPECT_EQ(ai_orbit_point(orbiting).y, 1002.0);
    EXPECT_EQ(distance(orbiting->position, ai_orbit_point(orbiting)), 0.0);
    EXPECT_EQ(ai_orbit_attitude(orbiting)[0], 3);
    EXPECT_EQ(ai_orbit_attitude(orbiting)[1], -4);
    EXPECT_EQ(orbiting->speed, 25.0f);
    EXPECT_EQ(orbiting->order, ORDER_STANDARD_ORBIT);
    EXPECT_EQ(orbiting->tactical, TACTICAL_ORBIT);
    EXPECT_EQ(orbiting->manoeuvre, MANOEUVRE_FIXED_ORBIT);
    // Unlike the near start, an orbit start leaves this state bit clear.
    EXPECT_EQ(orbiting->object_flags & SCRIPT_STATE_START_NAV, 0);

    // Kind 12 in formation slot 3 (90 degrees) behind the anchor.
    dynamic* wingman = with_script(start(0, SSTART_FORMATION, formation_ops(2100, 400, 3)));
    // The distance of 400 becomes 404, and slot 3 turns it wholly onto the y axis, so x stays that
    // of the anchor. The steering offset holds the same 404 because it is relative to a leader at
    // y 0.
    script_object_start(&space, wingman);
    EXPECT_NEAR(wingman->position.x, anchor->position.x, 1.0);
    EXPECT_NEAR(wingman->position.y, 404.0, 1.0);
    EXPECT_EQ(wingman->escorted, anchor);
    EXPECT_EQ(wingman->target, anchor);
    EXPECT_EQ(wingman->order, ORDER_ESCORT);
    EXPECT_EQ(wingman->tactical, TACTICAL_ESCORT);
    EXPECT_EQ(wingman->manoeuvre, MANOEUVRE_FOLLOW);
    EXPECT_NEAR(ai_steer_offset(wingman).y, 404.0, 1.0);

    // Kind 9 in a planet zone, then its navigation is stepped: the start was
    // followed by the end, so the cursor is gone.
    std::vector<uint8_t> zone(18, 0);
    dynamic* grounded = with_script(cat({start(0, SSTART_ZONE, zone), {SOP_NAV_END}}));
    script_object_start(&space, grounded);
    // The test makes no navigation step of its own here. Where the near start leaves the cursor on
    // the start instruction, this kind has already gone past it to the end when
    // script_object_start returns.
    EXPECT_EQ(script_nav_cursor(grounded), nullptr);
    EXPECT_NE(grounded->flags & OBJFLAG_IN_PLAY, 0u);
}

TEST_F(ScriptStart, KindElevenLandsInTheShellAroundASitePoint)
{
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        // Seeding just before the start makes each placement repeatable, so a failing seed printed
        // with the message can be run again alone.
        crt_srand(seed);
        dynamic* d = with_script(start(0, SSTART_ANYWHERE, {}));
        script_object_start(&space, d);
        // The site points stand at the origin; the random point lies within
        // 50 units of them.
        const double r = distance(d->position, {});
        // Both bounds are widened by the 50 units that the site point may be off the origin. An
        // object left at (5, 5, 5) would be under 9 units out and fail the lower one.
        EXPECT_GE(r, 65536.0 - 50.0) << seed;
        EXPECT_LE(r, 3145727.0 + 50.0) << seed;
        EXPECT_NE(d->object_flags & SCRIPT_STATE_START_NAV, 0);
    }
}

TEST_F(ScriptStart, HiddenStartsOtherKindsAndMissingCentresOrLeaders)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> code;
        bool in_play;
        uint8_t presence;
        bool moved;
        // Null means that the log is not examined for this case.
        const char* line;
    };
    // Placement and visibility are separate results. A hidden start is placed but kept out of
    // play, an orbit without its centre stays in play where it was, and a hidden formation without
    // its leader is neither placed nor in play.
    const Case cases[] = {
        {"hidden for 20 s", start(20000, SSTART_ANYWHERE, {}), false, PRESENCE_OUTSIDE, true, nullptr},
        {"an unknown kind", start(0, 13, {}), false, PRESENCE_IN_WORLD, false, nullptr},
        {"no start instruction", {127, SOP_NAV_END}, false, PRESENCE_IN_WORLD, false, nullptr},
        {"a start cut short by the end byte", {SOP_START, 0, 0}, false, PRESENCE_IN_WORLD, false, nullptr},
        {"an orbit without its centre", start(0, SSTART_ORBIT, orbit_ops(2999, 0, 0, 0, 0)), true,
         PRESENCE_IN_WORLD, false, "has no orbit centre (id 2999) and is left unplaced"},
        {"a hidden formation without its leader", start(500, SSTART_FORMATION, formation_ops(2998, 10, 1)), false,
         PRESENCE_OUTSIDE, false, "has no formation leader (id 2998) and is left unplaced"},
    };
    for (const Case& c : cases) {
        dynamic* d = with_script(c.code);
        // Set beforehand, so that a case expecting the object out of play passes only if the start
        // cleared the flag.
        d->flags |= OBJFLAG_IN_PLAY;
        clear_log();
        script_object_start(&space, d);
        EXPECT_EQ((d->flags & OBJFLAG_IN_PLAY) != 0, c.in_play) << c.what;
        EXPECT_EQ(d->presence, c.presence) << c.what;
        // Compared with the position given by with_script, so any placement counts as a move.
        EXPECT_EQ(distance(d->position, {5.0, 5.0, 5.0}) != 0.0, c.moved) << c.what;
        if (c.line) {
            EXPECT_TRUE(logged(log_lines(), c.line)) << c.what;
        }
    }
}

TEST_F(ScriptStart, TheStartSetsTheEventAreaAndTheCursorsSurviveAsOffsets)
{
    dynamic* d = with_script(cat({start(0, SSTART_ANYWHERE, {}), {SOP_NAV_END}, group(0, block(SBLK_ENTER, {}, {127}))}));
    script_object_start(&space, d);
    EXPECT_EQ(script_event_start(d), script_first_group(d));
    // The stored value is the offset plus one, which keeps offset 0 distinct from a stored 0. The
    // start takes 6 bytes and the navigation end 1, so the group is at offset 7.
    EXPECT_EQ(d->script_value_699, 8);   // offset 7, plus one
    EXPECT_EQ(d->script_nav_target, 1);  // offset 0, plus one
    // A stored position outside the script reads as none.
    d->script_nav_target = 1000;
    EXPECT_EQ(script_nav_cursor(d), nullptr);
}

// --- the navigation step ---------------------------------------------------------------

class ScriptNavigation : public ScriptStart {};

TEST_F(ScriptNavigation, EachNavigationInstructionGivesItsOrder)
{
    // The target stands at y 9000, a coordinate the landing step must copy into the object's work
    // position.
    dynamic* target = add(space, DEF_STATION, {0.0, 9000.0, 0.0});
    target->script_id = 2100;
    std::vector<uint8_t> jump = {14};
    i16(jump, 2100);
    std::vector<uint8_t> land = {15};
    i16(land, 0);
    i16(land, 2100);
    land.push_back(1);
    std::vector<uint8_t> dock = {17};
    i16(dock, 2100);
    i32(dock, 30);
    std::vector<uint8_t> leave = {18};
    i16(leave, 2);
    std::vector<uint8_t> leave_own = {18};
    i16(leave_own, 3);   // the number of regions: no leave
    std::vector<uint8_t> orbit = {10};
    const std::vector<uint8_t> o = orbit_ops(2100, 500, 10, 1, 2);
    orbit.insert(orbit.end(), o.begin(), o.end());
    std::vector<uint8_t> escort = {12};
    i16(escort, 2100);
    escort.push_back(1);
    // The steps below follow this order. Each call first moves the cursor to the next instruction
    // and then acts on it, so afterwards the cursor names the instruction in effect, not the one
    // to come.
    dynamic* d = with_script(cat({start(0, SSTART_ANYWHERE, {}), jump, land, dock, leave, leave_own, orbit, escort,
                                  {SOP_NAV_END}}));
    script_object_start(&space, d);

    script_step_navigation(d);
    EXPECT_EQ(*script_nav_cursor(d), 14);
    EXPECT_EQ(d->target, target);
    EXPECT_EQ(d->tactical, TACTICAL_PURSUE);

    // Given a value so that the landing step can be seen to clear it.
    d->escorted = target;
    script_step_navigation(d);
    EXPECT_EQ(*script_nav_cursor(d), 15);
    EXPECT_EQ(d->escorted, nullptr);
    EXPECT_EQ(d->tactical, TACTICAL_LAND);
    EXPECT_EQ(d->work_411.y, 9000.0);

    script_step_navigation(d);
    EXPECT_EQ(d->order, ORDER_DOCK);
    EXPECT_EQ(d->home_station, target);

    script_step_navigation(d);
    EXPECT_EQ(d->order, ORDER_LEAVE);
    EXPECT_EQ(d->order_region, 2);

    // A marker in place of the ORDER_LEAVE set by the step before; otherwise a second leave that
    // wrongly acted could not be told from one that did nothing.
    d->order = ORDER_HOLD;
    script_step_navigation(d);
    // Both leave instructions have opcode 18, so this alone does not show that the cursor moved.
    // The orbit reached by the next step does.
    EXPECT_EQ(*script_nav_cursor(d), 18);
    EXPECT_EQ(d->order, ORDER_HOLD);

    script_step_navigation(d);
    EXPECT_EQ(d->orbit_body, target);
    EXPECT_EQ(d->manoeuvre, MANOEUVRE_FIXED_ORBIT);
    EXPECT_EQ(d->order, ORDER_HOLD);   // the orbit step keeps the order

    // An instruction the step does not act on holds the cursor.
    d->waypoint_index = 5;
    script_step_navigation(d);
    EXPECT_EQ(*script_nav_cursor(d), 12);
    EXPECT_EQ(d->waypoint_index, 0);
    EXPECT_EQ(d->order, ORDER_HOLD);
}

TEST_F(ScriptNavigation, TheEndInstructionClearsTheCursorAndDoesNothingElse)
{
    dynamic* d = with_script(cat({start(0, SSTART_ANYWHERE, {}), {SOP_NAV_END}, group(0, {})}));
    script_object_start(&space, d);
    // Copied after the start, so that the comparisons show the effect of the navigation step
    // alone. The group after the end instruction must not be entered by it.
    const dynamic before = *d;
    script_step_navigation(d);
    EXPECT_EQ(script_nav_cursor(d), nullptr);
    EXPECT_EQ(d->order, before.order);
    EXPECT_EQ(d->tactical, before.tactical);
    EXPECT_EQ(d->target, before.target);
    EXPECT_EQ(distance(d->position, before.position), 0.0);
    // Without a cursor nothing happens at all.
    script_step_navigation(d);
    EXPECT_EQ(script_nav_cursor(d), nullptr);
    // A preamble cut off by the end byte also ends the navigation.
    dynamic* cut = with_script(start(0, SSTART_ANYWHERE, {}));
    script_object_start(&space, cut);
    script_step_navigation(cut);
    EXPECT_EQ(script_nav_cursor(cut), nullptr);
}
