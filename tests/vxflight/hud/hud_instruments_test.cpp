// The flight instruments and aim markers at 640 x 480, seen through the
// shape hook and the recorded text: the ladder's spacing and its cases
// (level, hovering, backwards, past the vertical), the steering cue and its
// voice, the altitude tape's marks, labels and markers, the speed tape, the
// approach conditions, the heading readout, bearing marks and waypoint
// texts; the gun crosses, the mouse pointers and the fixed-point rounding.
#include "tests/vxflight/hud/hud_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

#include "engine/models/model_instance.h"
#include "engine/models/model_tag.h"
#include "vxflight/shell/input.h"
#include "tests/vxflight/dynamics/launch_world.h"
#include "tests/vxflight/hud/straight_projection.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/hud/hud_instruments.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/worldframe.h"
#include "vxflight/view/drawworld.h"

namespace {

// Metres in a foot. Positions are kept in metres while the altitude tape reads in feet, so the
// tests convert with this: 100 / 0.3048 = 328.08, shown as 328.
constexpr double FOOT = 0.3048;

// The player's craft is a fighter flying level along +x at 100, unarmed, in space, with its nose
// on +x. The drawing functions read globals as well as the craft, so the set-up gives each one a
// known value and a test changes just what it is about.
class Instruments : public hudtest::HudShapeFixture {
protected:
    void SetUp() override
    {
        HudShapeFixture::SetUp();
        craft = &craft_slots[1];
        craft->kind_flags[KIND_FLAG_FIGHTER] = 1;
        craft->region_ptr = &space;
        craft->position = {};
        craft->velocity = {100, 0, 0};
        craft->orientation.rotation = mat3f{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
        craft->weapons_armed = 0;
        craft->special_aim_mode = 0;
        craft->target = nullptr;
        craft->matched = nullptr;
        craft->throttle = 0;
        // A negative clearance means that no altitude is held; the tape draws its H marker for the
        // case with a positive value.
        craft->lookahead_clearance = -1.0f;
        craft->sensor_mode = 2;
        craft->radius = 2.0f;
        craft->tractor_holder = nullptr;
        craft->waypoint_index = 0;
        craft->dead = 0;
        defs[DEF_CRAFT].base_height = 0.0f;
        // The round 1000 makes a throttle of n stand for a demanded speed of n, which the demand
        // marker's expected row relies on.
        defs[DEF_CRAFT].vmax = 1000;
        player_object = craft;
        player_attitude = CraftAttitude{};
        // The row on which level flight puts the flight path marker and the horizon. It differs
        // from the screen's middle row, 240, so a test can tell which of the two an instrument
        // uses.
        hud_centre_y = 220;
        hud_view_rect = {190, 110, 450, 325};
        g2d_set_clip(0, 0, 639, 479);
        blink_750 = 0;
        fast_blink = 0;
        // The steering cue's voice cooldown runs down by this amount on each drawn ladder, so five
        // frames use up its 500 ms.
        frame_ms = 100;
        hud_steering_cue = 0.0f;
        hud_cue_voice_cooldown = 0;
        papi->career = 0;
    }
    void TearDown() override
    {
        // These globals outlive the fixture object; a cue, cooldown or attitude left behind would
        // carry over into whichever test runs next.
        hud_steering_cue = 0.0f;
        hud_cue_voice_cooldown = 0;
        player_attitude = CraftAttitude{};
        HudShapeFixture::TearDown();
    }
    // How often a text in the HUD colour was drawn (each comes with its
    // shadow, which is not counted).
    int texts(const std::string& text) const
    {
        // Compares whole strings, so "0" does not count "10". Text and shadow are recorded with
        // the same string, hence the halving; a label on both sides of a bar counts as 2.
        return int(std::count_if(recorder.drawn.begin(), recorder.drawn.end(),
                                 [&](const hudtest::TextRecorder::Text& t) { return t.text == text; })) / 2;
    }
    // The four numbers bound the ladder to columns 241 to 402 and rows 140 to 317. Bars whose row
    // falls outside are not drawn, which several label counts depend on.
    void ladder() { draw([] { hud_pitch_ladder(241, 140, 402, 317); }); }

    craft_slot* craft = nullptr;
};

// --- pitch ladder -------------------------------------------------------------------

TEST_F(Instruments, LevelFlightPutsTheHorizonOnTheMarkerRowWithExactSpacing)
{
    ladder();
    const auto circles = of(HUD_SHAPE_CIRCLE);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(circles[0].x0, 320);
    EXPECT_EQ(circles[0].y0, 220);
    EXPECT_EQ(circles[0].x1, 4) << "the marker's circle of 4 h-units";
    EXPECT_EQ(hud_ladder_origin_x, 320);
    EXPECT_EQ(hud_ladder_origin_y, 220);
    // 20-pixel gap, 24-pixel bars, on the marker's row.
    EXPECT_TRUE(has_line(340, 220, 364, 220));
    EXPECT_TRUE(has_line(300, 220, 276, 220));
    // The bar 10 degrees up sits trunc(1820 x 640 / 19656) = 59 pixels above,
    // solid, its ticks pointing down toward the horizon.
    const int step = 1820 * 640 / 19656;
    // Angles run at 182 units to the degree, so 1820 is 10 degrees and a degree covers about 5.9
    // pixels.
    EXPECT_EQ(step, 59);
    EXPECT_TRUE(has_line(340, 220 - step, 364, 220 - step));
    EXPECT_TRUE(has_line(364, 220 - step, 364, 220 - step + 8));
    EXPECT_TRUE(has_line(300, 220 - step, 276, 220 - step));
    // The bar 10 degrees down is dashed: its first piece is a 16th of it.
    EXPECT_TRUE(has_line(340, 220 + step, 341, 220 + step));
    // A 16th of 24 pixels truncates to 1, hence the piece from 340 to 341. The full-length line
    // must be absent, or the bar would be solid.
    EXPECT_FALSE(has_line(340, 220 + step, 364, 220 + step));
    // Just three bars fit between rows 140 and 317: the horizon at 220 and the two at 161 and 279.
    // The next ones, 118 pixels away at 102 and 338, fall outside.
    EXPECT_EQ(texts("0"), 2);
    EXPECT_EQ(texts("10"), 4) << "10 up and 10 down, both sides";
}

TEST_F(Instruments, FlightPathMarkerCases)
{
    // x and y are both the marker's place and the ladder's origin. Where no marker is drawn the
    // origin falls back to the centre, 320 and 220. Flying backwards is the mixed case: the wings
    // stay and the circle goes.
    struct Case {
        const char* name;
        vec3d velocity;
        bool circle, wings;
        int x, y;
    } cases[] = {
        {"level", {100, 0, 0}, true, true, 320, 220},
        {"hovering", {0, 0, 0}, false, false, 320, 220},
        {"sideways", {0, 50, 0}, false, false, 320, 220},
        {"climbing to the right", {100, 10, 10}, true, true, 352, 188},
        {"backwards", {-100, 0, 0}, false, true, 320, 220},
        {"off the clip", {100, 100, 0}, false, false, 320, 220},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        craft->velocity = c.velocity;
        // The clip is narrowed to the view rectangle. A velocity of (100, 10, 10) shifts the
        // marker by 320 x 10 / 100 = 32 pixels right and up, to 352 and 188, still inside; (100,
        // 100, 0) would shift it by 320, to column 640, far outside.
        g2d_set_clip(190, 110, 450, 325);
        ladder();
        EXPECT_EQ(of(HUD_SHAPE_CIRCLE).size(), c.circle ? 1u : 0u);
        // The left wing of the marker, from 4 to 10 h-units.
        EXPECT_EQ(has_line(c.x - 4, c.y, c.x - 10, c.y), c.wings);
        EXPECT_EQ(hud_ladder_origin_x, c.x);
        EXPECT_EQ(hud_ladder_origin_y, c.y);
    }
}

TEST_F(Instruments, PitchPastTheVerticalLabelsAndTurnsTheTicks)
{
    const int pitch = 95 * 182;
    // The ladder takes its pitch from the player's attitude, not from the craft's rotation, which
    // stays level here. The velocity is unchanged too, so the origin remains at row 220.
    player_attitude.pitch = pitch;
    ladder();
    // Bars -80 and -100 are both labelled 80; -100's tick points up.
    const auto row = [&](int f) { return 220 + (pitch + 182 * f) * 640 / 19656; };
    EXPECT_EQ(texts("80"), 4);
    EXPECT_EQ(texts("HUD_PL_UP"), 2) << "the zenith between them";
    EXPECT_EQ(texts("70"), 0) << "-110 lies above the clip, -70 below it";
    bool down_tick = false, up_tick = false;
    // The outer end of a right-hand bar is column 364, so a line with both ends there is a tick.
    // Which way it runs from the bar's row tells its direction.
    for (const HudShape& s : of(HUD_SHAPE_LINE)) {
        if (s.x0 != 364 || s.x1 != 364) continue;
        if (s.y0 == row(-80) && s.y1 == row(-80) + 8) down_tick = true;
        if (s.y0 == row(-100) && s.y1 == row(-100) - 8) up_tick = true;
    }
    EXPECT_TRUE(down_tick) << "below the vertical the tick points down";
    EXPECT_TRUE(up_tick) << "past the vertical it points up";
}

TEST_F(Instruments, LadderOnlyForArmedCraftOnASurfaceAndNeverForTheCommandCraft)
{
    // Unarmed in space the ladder shows, as the level flight test proves, so arming alone is what
    // removes it here.
    craft->weapons_armed = 1;
    ladder();
    EXPECT_EQ(texts("0"), 0) << "armed in space: no ladder";
    EXPECT_EQ(of(HUD_SHAPE_CIRCLE).size(), 1u) << "the marker still shows";
    craft->region_ptr = &surface;
    ladder();
    EXPECT_EQ(texts("0"), 2);
    player_object = &craft_slots[SLOT_COMMAND_CRAFT];
    craft_slots[SLOT_COMMAND_CRAFT].velocity = {100, 0, 0};
    ladder();
    EXPECT_EQ(texts("0"), 0);
}

TEST_F(Instruments, SteeringCueChevronsAndVoice)
{
    // The three innermost offsets agree with (100 - cue) / 2 truncated toward zero: 80 gives 10,
    // 101 gives 0 and 102 gives -1. Up to 100 the chevrons are steady; above it they show only in
    // the blink's on phase, and at 102 they double in size and bring the voice.
    struct Case {
        float cue;
        int blink;
        int first;   // the innermost chevron's offset, -100 for none
        int size;
        int cooldown;
    } cases[] = {
        {80, 0, 10, 9, 0}, {80, 1, 10, 9, 0},   {101, 0, -100, 0, 0},
        {101, 1, 0, 9, 0}, {102, 0, -100, 0, 0}, {102, 1, -1, 18, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cue * 10 + c.blink);
        hud_cue_voice_cooldown = 0;
        // The last case leaves the blink on and the cooldown at 500, and the frame loop after the
        // cases starts from exactly that state. The case with cue 102 and blink 1 must therefore
        // stay last.
        fast_blink = c.blink;
        hud_set_steering_cue(c.cue);
        ladder();
        const int cx = 320, cy = 220;
        if (c.first == -100) {
            // The two lines are the strokes that cues 101 and 102 would draw with the blink on, at
            // offset 0 with size 9 and at offset -1 with size 18.
            EXPECT_FALSE(has_line(cx, cy, cx + 9, cy + 9));
            EXPECT_FALSE(has_line(cx - 1, cy, cx + 17, cy + 18));
        } else {
            // The right chevron is checked by its lower stroke and the left one by its upper
            // stroke. For cue 80 these run from (330, 220) to (339, 229) and from (308, 220) to
            // (299, 211); the extra 2 on the left comes from the thickness.
            EXPECT_TRUE(has_line(cx + c.first, cy, cx + c.size + c.first, cy + c.size));
            EXPECT_TRUE(has_line(cx - c.first - 2, cy, cx - c.size - c.first - 2, cy - c.size)) << "three thick";
        }
        EXPECT_EQ(hud_cue_voice_cooldown, c.cooldown);
        EXPECT_EQ(hud_steering_cue, 0.0f) << "the ladder consumes the cue";
    }
    // The voice waits 500 ms: four more blinking frames of 100 ms leave it
    // silent, the fifth speaks again.
    for (int frame = 1; frame <= 5; ++frame) {
        // Drawing the ladder clears the cue, so it has to be set again for each frame. The
        // cooldown goes 400, 300, 200, 100, and the fifth frame brings it to 0, speaks and starts
        // it at 500 again.
        hud_set_steering_cue(150.0f);
        ladder();
        EXPECT_EQ(hud_cue_voice_cooldown, frame < 5 ? 500 - 100 * frame : 500) << frame;
    }
}

TEST_F(Instruments, BoresightTakesTheWarningColourWhileTheGunIsNotReady)
{
    craft->gun_level = 0;
    ladder();
    bool red = false;
    // Picks the boresight's one-pixel piece from column 317 to 318. If several lines match, the
    // one drawn last decides, since that is the colour left on the screen.
    for (const HudShape& s : of(HUD_SHAPE_LINE))
        if (s.x0 == 320 - 3 && s.y0 == 220 && s.x1 == 320 - 2) red = s.colour == 4;
    EXPECT_TRUE(red);
    // Another craft gets no boresight.
    player_object = &craft_slots[33];
    craft_slots[33].kind_flags[KIND_FLAG_OTHER_CRAFT] = 1;
    ladder();
    EXPECT_FALSE(has_line(317, 220, 318, 220));
}

// --- altitude tape ---------------------------------------------------------------------

class AltitudeTape : public Instruments {
protected:
    void SetUp() override
    {
        Instruments::SetUp();
        craft->region_ptr = &surface;
        craft->velocity = {};
        // The half foot keeps the readout at 12345: a whole number of feet turned into metres and
        // back could land just below it and truncate to 12344.
        craft->position = {0, 0, 12345.5 * FOOT};
    }
    void tape(int compact = 0)
    {
        // The craft's altitude sits on row 240 and the tape reaches 80 rows up and down, 160 to
        // 320. At 4 pixels per 1,000 feet that is 20,000 feet each way.
        draw([&] { hud_altitude_tape(320, 240, 80, compact); });
    }
};

TEST_F(AltitudeTape, TwelveThousandFeetOnTheFullTape)
{
    tape();
    const auto* readout = recorder.find("12345");
    const auto* label = recorder.find("1");
    ASSERT_NE(readout, nullptr);
    ASSERT_NE(label, nullptr);
    // Label row 240 + 2,345 x 4 / 1000 = 249; the readout sits on row 239.
    EXPECT_EQ(label->y - readout->y, 10);
    // The tape spans 20,000 feet each way: 0 is 49 rows down, 30,000 at 169.
    for (const char* l : {"0", "2", "3"}) EXPECT_NE(recorder.find(l), nullptr) << l;
    // Label n stands for n x 10,000 feet, 40 rows apart. From row 249 for "1", "3" is on 169 and
    // "4" would be on 129, above the tape's top row of 160.
    EXPECT_EQ(recorder.find("4"), nullptr) << "40,000 feet lies above the tape";
    // Marks on column 348 every 4 pixels within the tape's rows.
    std::set<int> rows;
    for (const HudShape& s : of(HUD_SHAPE_LINE))
        if (s.x0 == 348 && s.y0 == s.y1 && s.y0 >= 160 && s.y0 <= 320) rows.insert(s.y0);
    // Keeps the spacing check below from passing on an empty set. Marks every 4 rows from 161 down
    // to 289 make 33.
    ASSERT_GT(rows.size(), 30u);
    for (int r : rows) EXPECT_EQ((249 - r) % 4, 0) << r;
    EXPECT_TRUE(has_line(348, 249, 345, 249)) << "a major mark at the label";
    EXPECT_TRUE(has_line(348, 245, 346, 245)) << "a minor mark";
    // The ground mark lies 40 rows below the label for 10,000 feet, 249 + 40 = 289. The spine
    // stops there although the tape could reach 320, and the ground box starts one row further
    // down.
    EXPECT_TRUE(has_line(348, 160, 348, 289)) << "the spine down to the lowest mark above ground";
    // The ground 49 pixels down, the ceiling above (the craft below it).
    const auto boxes = of(HUD_SHAPE_BOX);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].y0, 240 + 49 + 1);
    const auto markers = of(HUD_SHAPE_MARKER_LEFT);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].x0, 358);
    const double ceiling = dynamic_ceiling_altitude(craft);
    // The ceiling comes from the game's own function, so this pins the marker's row and not the
    // ceiling's value. Below the ceiling the difference is negative, which places the marker above
    // row 240.
    EXPECT_EQ(markers[0].y0, 240 + int(4 * 0.001 * (craft->position.z - ceiling) / FOOT));
    EXPECT_NE(recorder.find("O "), nullptr);
}

TEST_F(AltitudeTape, CeilingAndHoldMarkers)
{
    // Taken once, at the fixture's altitude; the cases then put the craft 100 m to either side of
    // it.
    const double ceiling = dynamic_ceiling_altitude(craft);
    struct Case {
        const char* name;
        double z;
        int slow_blink;
        int career;
        float hold;
        bool ceiling_shown;
        const char* hold_text;
    } cases[] = {
        {"below the ceiling", ceiling - 100, 1, 0, -1, true, nullptr},
        {"above it, blink on", ceiling + 100, 1, 0, -1, false, nullptr},
        {"above it, blink off", ceiling + 100, 0, 0, -1, true, nullptr},
        {"career 2", ceiling - 100, 0, 2, -1, true, nullptr},
        {"career 3 has no ceiling", ceiling - 100, 0, 3, -1, false, nullptr},
        {"hold at 100 m", 500, 0, 3, 100, false, "H 328"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        craft->position.z = c.z;
        blink_750 = c.slow_blink;
        papi->career = int16_t(c.career);
        craft->lookahead_clearance = c.hold;
        tape(1);
        EXPECT_EQ(recorder.find("O ") != nullptr, c.ceiling_shown);
        EXPECT_EQ(recorder.find("H ") != nullptr, c.hold_text != nullptr);
        if (c.hold_text) {
            ASSERT_NE(recorder.find(c.hold_text), nullptr);
            // The ceiling marker has the same shape as the hold marker, so this case uses career
            // 3, which has no ceiling, to leave the hold marker alone in the list.
            const auto markers = of(HUD_SHAPE_MARKER_LEFT);
            ASSERT_EQ(markers.size(), 1u);
            EXPECT_EQ(markers[0].x0, 330) << "the compact column: readout x + 10 h-units";
            // 400 m is 1312 feet, and 4 x 1.312 = 5.2 truncates to 5: the marker sits on row 245,
            // below the craft's own row because the held altitude is lower.
            EXPECT_EQ(markers[0].y0, 240 + int(4 * 0.001 * (500 - 100) / FOOT));
        }
    }
    // Nothing in space.
    craft->region_ptr = &space;
    tape();
    EXPECT_TRUE(recorder.drawn.empty());
    EXPECT_TRUE(shapes.empty());
}

// --- speed tape ------------------------------------------------------------------------

TEST_F(Instruments, SpeedTapeReversingThrottleAndMatch)
{
    // The last argument chooses whether the tape with its scale labels is drawn; the readout
    // appears in the calls with 1, and the demand marker and the M for a matched object are
    // checked with 0.
    const auto speed = [&](int tape) { draw([&] { hud_speed_tape(200, 219, 80, tape); }); };
    // The readout shows the size of the speed, truncated: -120.5 reads 120. The blink, not a sign,
    // tells that the craft is going backwards.
    craft->velocity = {-120.5, 0, 0};
    blink_750 = 0;
    speed(1);
    EXPECT_NE(recorder.find("120"), nullptr);
    EXPECT_EQ(of(HUD_SHAPE_RECT).size(), 1u);
    blink_750 = 1;
    speed(1);
    EXPECT_EQ(recorder.find("120"), nullptr) << "reversing blinks the readout";
    EXPECT_EQ(of(HUD_SHAPE_RECT).size(), 0u) << "and its box";

    // The demand marker: throttle 5 % blinks, 6 % stays.
    craft->velocity = {300, 0, 0};
    for (const auto& [throttle, blink, shown] : {std::tuple{50, 1, false}, {50, 0, true}, {60, 1, true}}) {
        SCOPED_TRACE(throttle * 10 + blink);
        craft->throttle = throttle;
        blink_750 = blink;
        speed(0);
        const auto markers = of(HUD_SHAPE_MARKER_RIGHT);
        ASSERT_EQ(markers.size(), shown ? 1u : 0u);
        if (shown) {
            EXPECT_EQ(markers[0].x0, 200 - 20 - 1);
            // The throttle counts tenths of a percent. At 60 the demand is 240 below the speed of
            // 300, and 240 x 6 / 100 = 14.4 truncates to 14, so the marker is on row 233; at 50 it
            // is on row 234.
            EXPECT_EQ(markers[0].y0, 219 - (throttle - 300) * 6 / 100);
        }
    }
    // The tape labels every 1,000: 300 at row 219 puts 0 18 pixels down.
    blink_750 = 0;
    speed(1);
    const auto* zero = recorder.find("0");
    const auto* readout = recorder.find("300");
    ASSERT_NE(zero, nullptr);
    ASSERT_NE(readout, nullptr);
    // 300 x 6 / 100 = 18 rows below the readout's, less the row that the
    // truncated bottom value (300 - 1,333) loses.
    EXPECT_EQ(zero->y - readout->y, 18);
    dynamic other;
    craft->matched = &other;
    speed(0);
    EXPECT_NE(recorder.find(" M"), nullptr);
    // The matched object is a local of this test, so the pointer must be cleared before it goes
    // out of scope.
    craft->matched = nullptr;
}

// --- approach indicator -----------------------------------------------------------------

TEST_F(Instruments, ApproachConditionsOneByOne)
{
    craft->region_ptr = &surface;
    dynamic* target = add(surface, DEF_CARRIER, {2000, 0, -100});
    target->radius = 10.0f;
    object_def& td = defs[DEF_CARRIER];
    td.flags = 0;
    craft->target = target;
    // The ceiling, floor and ranges go into the target's definition, the flags into the craft's
    // own. The four results answer to the left, right, up and down markers in that order, and each
    // marker is present while its condition holds.
    struct Case {
        const char* name;
        vec3d position;
        float ceiling, floor;
        int sensor_mode;
        uint32_t own_flags;
        bool far, near, floor_ok, ceiling_ok;
    } cases[] = {
        {"all four", {0, 0, 0}, 500, 0, 2, 0, true, true, true, true},
        {"range setting 0 quarters the limit", {0, 0, 0}, 500, 0, 0, 0, true, false, true, true},
        {"too close", {1700, 0, 0}, 500, 0, 2, 0, false, true, true, true},
        {"no ceiling", {0, 0, 0}, 0, 0, 2, 0, true, true, true, false},
        {"below the target", {0, 0, -200}, 500, 0, 2, 0, true, true, false, true},
        {"variable range: above its ceiling", {0, 0, 500}, 300, 0, 2, OBJDEF_FREE_FLYING, true, true, true, false},
        {"variable range: below its floor", {0, 0, 0}, 500, 150, 2, OBJDEF_FREE_FLYING, true, true, false, true},
        {"variable range: low, the limit near MIN R", {-1500, 0, -50}, 500, 0, 2, OBJDEF_FREE_FLYING, true, false, true,
         true},
        {"variable range: high, the limit toward MAX R", {-1500, 0, 300}, 500, 0, 2, OBJDEF_FREE_FLYING, true, true,
         true, true},
    };
    // These limits decide the last two cases. From x = -1500 the target is about 3500 away: low
    // down the limit is near 3000 and the craft is out of range, while at height 300 the limit has
    // grown past the distance of about 3523.
    td.min_range = 3000;
    td.max_range = 6000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        craft->position = c.position;
        td.ceiling = c.ceiling;
        td.min_altitude = c.floor;
        craft->sensor_mode = uint8_t(c.sensor_mode);
        defs[DEF_CRAFT].flags = c.own_flags;
        blink_750 = 0;
        draw([] { hud_approach_indicator(190, 140, 12, 6); });
        EXPECT_EQ(of(HUD_SHAPE_RECT).size(), 2u) << "the shadow and the box";
        EXPECT_EQ(of(HUD_SHAPE_MARKER_LEFT).size(), c.far ? 1u : 0u);
        EXPECT_EQ(of(HUD_SHAPE_MARKER_RIGHT).size(), c.near ? 1u : 0u);
        EXPECT_EQ(of(HUD_SHAPE_MARKER_UP).size(), c.floor_ok ? 1u : 0u);
        EXPECT_EQ(of(HUD_SHAPE_MARKER_DOWN).size(), c.ceiling_ok ? 1u : 0u);
        // In the blink's other phase the whole indicator vanishes if all four conditions hold;
        // with one missing it must stay on the screen, so emptiness and "all" have to agree.
        blink_750 = 1;
        draw([] { hud_approach_indicator(190, 140, 12, 6); });
        const bool all = c.far && c.near && c.floor_ok && c.ceiling_ok;
        EXPECT_EQ(shapes.empty(), all) << "the box blinks only when all four hold";
    }
    // The last case left its flag in the craft's definition. With it cleared and the target still
    // set, the region is what empties the indicator in the next check.
    defs[DEF_CRAFT].flags = 0;
    craft->region_ptr = &space;
    draw([] { hud_approach_indicator(190, 140, 12, 6); });
    EXPECT_TRUE(shapes.empty()) << "nothing in space";
}

// --- heading and bearing marks ------------------------------------------------------------

TEST_F(Instruments, HeadingReadoutInWholeDegrees)
{
    // A full turn is 65536 units, negative for headings left of north. Half a degree is 91 units:
    // -91 still rounds to 0, and -92 rounds to -1, which is shown as 359.
    for (const auto& [heading, text] : {std::pair{0, "0"}, {16384, "90"}, {-16384, "270"}, {-91, "0"}, {-92, "359"},
                                        {32767, "180"}}) {
        SCOPED_TRACE(heading);
        // The value is copied into the capture under a new name because a lambda in C++17 cannot
        // capture a structured binding directly.
        draw([h = heading] { hud_heading_tape(320, 123, 100, h); });
        EXPECT_NE(recorder.find(text), nullptr);
    }
}

TEST_F(Instruments, BearingMarksClampPinAndBlink)
{
    // The band is 100 pixels to each side of column 320, at 32 pixels per 10 degrees. 20 degrees
    // gives 64, column 384; 45 degrees gives 144, which is pinned to the edge at 420 and blinks.
    // The direction's z of 5 has no effect on the bearing, and straight behind counts as right.
    struct Case {
        const char* name;
        vec3d direction;
        int slow_blink;
        bool drawn;
        int x;
    } cases[] = {
        {"ahead", {1, 0, 0}, 1, true, 320},
        {"20 degrees right, above", {std::cos(0.349), std::sin(0.349), 5}, 1, true, 320 + 3640 * 32 / 1820},
        {"past the band, blink off", {1, 1, 0}, 0, true, 420},
        {"past the band, blink on", {1, 1, 0}, 1, false, 0},
        {"straight behind", {-1, 0, 0}, 0, true, 420},
        {"behind on the left", {-1, -0.1, 0}, 0, true, 220},
        {"straight right", {0, 1, 0}, 0, true, 420},
        {"straight left", {0, -1, 0}, 0, true, 220},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        blink_750 = c.slow_blink;
        draw([&] { hud_bearing_mark(320, 123, 100, 9, 32, BEARING_TARGET, &c.direction, 1); });
        const auto lines = of(HUD_SHAPE_LINE);
        ASSERT_EQ(lines.size(), c.drawn ? 2u : 0u);
        if (c.drawn) {
            EXPECT_NEAR(lines[0].x1, c.x, 1);
            EXPECT_EQ(lines[0].y1, 123 + 9 + 5);
        }
    }
    // The kinds' shapes at a given point.
    const vec3d none{};
    const std::pair<int, size_t> kinds[] = {{BEARING_TARGET, 2}, {BEARING_NAV, 5}, {BEARING_PORTAL, 5},
                                            {BEARING_SUPPLY, 6}};
    for (const auto& [kind, lines] : kinds) {
        // With the last argument 0 the mark is drawn at the given point and the direction plays no
        // part, so a zero vector will do. The kinds are told apart by how many lines they take.
        draw([k = kind, &none] { hud_bearing_mark(100, 50, 0, 9, 32, k, &none, 0); });
        EXPECT_EQ(of(HUD_SHAPE_LINE).size(), lines) << kind;
    }
    draw([&] { hud_bearing_mark(100, 50, 0, 9, 32, BEARING_WAYPOINT, &none, 0); });
    const auto boxes = of(HUD_SHAPE_BOX);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].x0, 99);
    EXPECT_EQ(boxes[0].y1, 55);
}

TEST_F(Instruments, WaypointPlaceTexts)
{
    // Another surface region is named by its key in the region table.
    const hudtest::RegionTableScope regions("KETH_SURFACE");
    region other_space{}, other_surface{};
    // The last character of the display name is left out of the text, so the stray z must not
    // appear in the expected string.
    other_space.display = "Varra Reachz";
    other_surface.index = 2;
    other_surface.kind = 1;
    char text[64];
    // Within the same region the text is the distance in thousands, 1500 giving 1.50; between
    // different regions the place's name is written instead.
    hud_waypoint_place_text(text, sizeof text, &space, &space, 1500.0f);
    EXPECT_STREQ(text, "R:1.50");
    hud_waypoint_place_text(text, sizeof text, &other_surface, &space, 1500.0f);
    EXPECT_STREQ(text, "KETH_SURFACE");
    hud_waypoint_place_text(text, sizeof text, &other_space, &surface, 1500.0f);
    EXPECT_STREQ(text, " (Varra Reach) ");
}

TEST_F(Instruments, TargetAndNavigationMarksOnTheHeadingBand)
{
    // Lies behind a craft that heads along +x, so the mark is past the band and is both pinned to
    // its edge and made to blink, this time through the whole heading tape.
    dynamic* target = add(space, DEF_STATION, {-5000, 0, 0});
    craft->target = target;
    blink_750 = 0;
    draw([] { hud_heading_tape(320, 123, 100, 0); });
    // Straight behind: the caret at the band's right end.
    EXPECT_TRUE(has_line(420 - 4, 123 + 9 + 5 + 4, 420, 123 + 9 + 5));
    blink_750 = 1;
    draw([] { hud_heading_tape(320, 123, 100, 0); });
    EXPECT_FALSE(has_line(420 - 4, 123 + 9 + 5 + 4, 420, 123 + 9 + 5)) << "and it blinks";
}

// --- aim markers ---------------------------------------------------------------------------

TEST(HudRoundFixed, HalvesRoundAwayAndNegativesFloorAfterTheHalf)
{
    // The numbers are 16.16 fixed point, 0x10000 being 1. Positive values add a half and floor:
    // 1.5 gives 2, just under it gives 1. Negative values subtract a half and floor, so -0.5 gives
    // -1 and a whole -1 gives -2.
    for (const auto& [a, r] : {std::pair{0x18000, 2}, {0x17FFF, 1}, {-0x8000, -1}, {-0x10000, -2}, {-0x18000, -2},
                               {0, 0}, {0x8000, 1}}) {
        EXPECT_EQ(hud_round_fixed(a), r) << std::hex << a;
    }
}

// Adds a camera and a plain projection to the craft, and builds a small model with one gun for
// each aim. The model belongs to the fixture, which deletes it when replaced and at the end.
class AimMarkers : public Instruments {
protected:
    void SetUp() override
    {
        Instruments::SetUp();
        projection.apply();
        craft->gun_seat[0] = craft->gun_seat[1] = 0;
        // The camera at the craft looking along its nose.
        view.rotation = mat3f{{0, 1, 0, 0, 0, 1, 1, 0, 0}};
        view.position = {};
    }
    void TearDown() override
    {
        delete craft->model;
        craft->model = nullptr;
        for (turret_mount& m : craft->turret_mounts) m = turret_mount{};
        Instruments::TearDown();
    }
    // A gun turret whose muzzle tag runs from (1, 0, 0) to `end`, and the
    // markers drawn for it.
    void aim(vec3d end)
    {
        delete craft->model;
        // The mounts and the built flag are cleared together with the old model, so that nothing
        // found in the previous tree is used with the new one.
        for (turret_mount& m : craft->turret_mounts) m = turret_mount{};
        craft->turret_table_built = 0;
        craft->model = new ModelInstance;
        ModelInstance* turret = new ModelInstance;
        turret->name = "turret_0";
        ModelInstance* gun = new ModelInstance;
        gun->name = "gun_0";
        launch_world::add_tag(gun, TAGTYPE_GUN, {1, 0, 0}, end);
        turret->AppendChild(gun);
        craft->model->AppendChild(turret);
        draw([&] { hud_gun_markers(&view); });
    }

    xform3d view;
    hudtest::StraightProjection projection;
};

TEST_F(AimMarkers, GunCrossWhereTheGunPointsRedWhileUncharged)
{
    craft->gun_level = 0;
    aim({5, 0, 0});
    const auto lines = of(HUD_SHAPE_LINE);
    ASSERT_EQ(lines.size(), 12u) << "four arms, each thickened on both sides";
    for (const HudShape& s : lines) EXPECT_EQ(s.colour, 4);
    // The centre row is 240, from the projection, and not the fixture's hud_centre_y of 220. The
    // arms run from 4 to 12 units out and leave a gap in the middle.
    EXPECT_TRUE(has_line(320 - 12, 240, 320 - 4, 240));
    EXPECT_TRUE(has_line(320, 240 - 12, 320, 240 - 4)) << "the upper arm by the height scale";
    EXPECT_TRUE(has_line(320 + 1, 240 + 1 + 4, 320 + 1, 240 + 12));
}

TEST_F(AimMarkers, NoCrossBehindTheCameraOrOutsideTheCone)
{
    // The muzzle tag starts at (1, 0, 0), so the gun's direction is the end less that point. (5,
    // 0, 2) rises 2 in 4, about 27 degrees, and (5, 0, 6) rises 6 in 4, about 56. (5, 10, 0) is 68
    // degrees to the side and still has its cross: the cone limits the elevation, not the bearing.
    struct Case {
        const char* name;
        vec3d end;
        bool cross;
    } cases[] = {
        {"ahead", {5, 0, 0}, true},
        {"up inside the cone", {5, 0, 2}, true},
        {"steeply up", {5, 0, 6}, false},
        {"steeply down", {5, 0, -6}, false},
        {"wide to the side", {5, 10, 0}, true},
        {"behind", {-5, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        aim(c.end);
        EXPECT_EQ(of(HUD_SHAPE_LINE).size(), c.cross ? 12u : 0u);
    }
}

TEST_F(AimMarkers, DebugLabelNamesTheGunByItsIndex)
{
    defs[DEF_CRAFT].gun_tags.count = 1;
    vec3d points[2] = {{1, 0, 0}, {5, 0, 0}};
    defs[DEF_CRAFT].gun_tags.points = points;
    launch_world::BoxHull hull(5.0f);
    // A solid object straight ahead on the gun's line; the label needs something there to be
    // drawn.
    dynamic* in_line = add(space, DEF_STATION, {200, 0, 0});
    in_line->group = &hull.group;
    in_line->radius = 5.0f;
    FILE* log = std::tmpfile();
    // An open log is what switches the debug labels on; a temporary file serves, as its contents
    // are not looked at.
    DebugLog = log;
    aim({5, 0, 0});
    EXPECT_NE(recorder.find("GUN 0"), nullptr);
    // The object is taken out of the line by its presence alone, and the model from the call above
    // is drawn again, so nothing else differs between the two checks.
    in_line->presence = PRESENCE_OUTSIDE;
    draw([&] { hud_gun_markers(&view); });
    EXPECT_EQ(recorder.find("GUN 0"), nullptr) << "nothing on the gun's line";
    // Cleared before the file is closed, so that no later log write goes to a closed stream.
    DebugLog = nullptr;
    std::fclose(log);
    // The points are a local array; the definition must not keep its address after the test.
    defs[DEF_CRAFT].gun_tags.points = nullptr;
}

TEST_F(Instruments, MouseSteeringMarkerGrowsAPixelPer64)
{
    const auto saved_kind = controller_state.kind;
    controller_state.kind = CONTROLLER_MOUSE;
    turret_control_mode = 1;
    hud_centre_y = 240;
    // A tip_x of 0 marks the case without an arrow. The arrow's length is 16 plus the mouse's
    // distance from the centre over 64, truncated: 200 / 64 = 3 puts the tip at 19.
    struct Case {
        int mx, my;
        int tip_x, tip_y;
    } cases[] = {
        {320 + 10, 240, 0, 0},          // inside the 12-unit ring: ring only
        {320, 240 + 64, 320, 240 + 17},  // straight down: 16 + 64 / 64
        {320, 240 + 128, 320, 240 + 18},
        {320 + 200, 240, 320 + 19, 240},  // to the right: 16 + 200 / 64
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mx * 1000 + c.my);
        mouse_x = c.mx;
        mouse_y = c.my;
        draw([] { hud_mouse_steering_marker(); });
        const auto circles = of(HUD_SHAPE_CIRCLE);
        const auto arrows = of(HUD_SHAPE_TRIANGLE);
        ASSERT_FALSE(circles.empty());
        // The ring round the centre is drawn after the pointer's circle, so it is the last in the
        // list whether there are one or two.
        EXPECT_EQ(circles.back().x0, 320);
        EXPECT_EQ(circles.back().x1, 12);
        if (c.tip_x == 0) {
            EXPECT_EQ(circles.size(), 1u);
            EXPECT_TRUE(arrows.empty());
            EXPECT_TRUE(of(HUD_SHAPE_LINE).empty());
            continue;
        }
        ASSERT_EQ(arrows.size(), 1u);
        EXPECT_NEAR(arrows[0].x0, c.tip_x, 1);
        EXPECT_NEAR(arrows[0].y0, c.tip_y, 1);
        EXPECT_EQ(circles.size(), 2u) << "the pointer's circle";
        EXPECT_TRUE(has_line(c.mx - 4, c.my, c.mx + 4, c.my));
    }
    // The controller is still the mouse here, so the mode alone hides the marker. It also puts the
    // global back for the tests that follow.
    turret_control_mode = 0;
    draw([] { hud_mouse_steering_marker(); });
    EXPECT_TRUE(shapes.empty()) << "only while the mouse steers the turret control";
    controller_state.kind = saved_kind;
    mouse_x = mouse_y = 0;
}

TEST_F(Instruments, TurnPointerFollowsTheMouseAcrossTheScreen)
{
    player_object = &craft_slots[SLOT_ON_FOOT];
    mouse_turn_active = true;
    mouse_x = 320;
    draw([] { hud_turn_pointer(); });
    auto arrows = of(HUD_SHAPE_TRIANGLE);
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_EQ(arrows[0].x0, 320);
    EXPECT_EQ(arrows[0].y0, 240 - 12) << "straight up with the mouse in the middle";
    // The mouse's column sets the angle: 319 pixels right of the middle turn the pointer a quarter
    // turn, so its tip goes from 12 above the centre to 12 right of it.
    mouse_x = 639;
    draw([] { hud_turn_pointer(); });
    arrows = of(HUD_SHAPE_TRIANGLE);
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_NEAR(arrows[0].x0, 320 + 12, 1) << "about 90 degrees at the edge";
    EXPECT_NEAR(arrows[0].y0, 240, 1);
    mouse_turn_active = false;
    draw([] { hud_turn_pointer(); });
    EXPECT_TRUE(shapes.empty());
    mouse_x = 0;
}

}  // namespace
