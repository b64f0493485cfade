/*
 * Turns held keys, controller axes and hats into stick inputs, throttle and thrust flags on the
 * craft slot, and those into changes of velocity and orientation. player_flight_step drives a
 * frame: it reads the input, lets steering, throttle and aiming adjust the slot, then passes
 * control to one motion routine for ground, foot or flight. The motion routines read the slot's
 * stick_input, throttle and thrust flags, so these must be final before that last step. Boost,
 * thrust latch, hover height and special weapon aim live in globals and carry over between frames,
 * so the code assumes a single player craft.
 */
#include "vxflight/shell/control.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/math/matrix4.h"
#include "engine/models/model_instance.h"
#include "player_assets/papi.h"
#include "vxflight/world/angles.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_status.h"
#include "vxflight/dynamics/dyn_tags.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/dynamics/firectl.h"
#include "vxflight/dynamics/hull.h"
#include "vxflight/shell/keymap.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/shell/orders.h"
#include "vxflight/people/people.h"
#include "vxflight/planet/planets.h"
#include "vxflight/world/region.h"
#include "engine/math/vecmath.h"
#include "vxflight/shell/vxmain.h"

// Passed by address to the controller calls. Its hat and hat_last pairs let joystick_hats_step
// tell a new push from a held one, and hat_mode is -1 when there is no hat.
flight_control_record flight_control;
// Height above ground below which hover mode adds lift. Holding Z lowers it, and it returns to
// 15.24 once Z is up while the craft is still below it.
float hover_height = 15.24f;
// Remembers that a thrust key was down, so that the throttle is set to the current speed once on
// release and not on each later frame.
int thrust_latch = 0;
int throttle_axis_flag = 0;
// Grows while thrusting with opt_cheats on and drops to zero when thrust ends. Below 1000 it has
// no effect on craft_top_speed.
int32_t boost_counter = 0;
int32_t boost_reference_speed = 0;
// Smoothed aim angles in the same units as the orientation calls, kept between frames so that the
// aim glides toward the stick.
int32_t special_aim_pitch = 0, special_aim_yaw = 0;
int special_weapon_set = 0;
// Second hat direction that chose the current external view, or 4 for none. Pushing the same
// direction again goes back to the cockpit.
int32_t hat_last_external_view = 4;

namespace {

// Scan codes of the keys the controls read.
enum : int {
    SC_BACKSPACE = 14, SC_Q = 16, SC_W = 17, SC_E = 18, SC_LCTRL = 29, SC_A = 30, SC_S = 31, SC_D = 32,
    SC_F = 33, SC_LSHIFT = 42, SC_Z = 44, SC_COMMA = 51, SC_PERIOD = 52, SC_LALT = 56, SC_F1 = 59,
    SC_F2 = 60, SC_F3 = 61, SC_F4 = 62, SC_UP = 72, SC_LEFT = 75, SC_KP5 = 76, SC_RIGHT = 77,
    SC_DOWN = 80, SC_INSERT = 82, SC_DELETE = 83, SC_RSHIFT = 54, SC_RCTRL = 157, SC_RALT = 184,
};

// Definition flags the controls test.
constexpr uint32_t DEF_FREE_FLYING = 0x8;
// Marks craft that lean and steer on tyres: their turning depends on forward speed, and off the
// ground ground_vehicle_step neither drives nor turns them.
constexpr uint32_t DEF_MOVER = 0x20;
constexpr uint32_t DEF_SOFT_LEAN = 0x80000;

// Angle units of one degree.
constexpr double ANGLE_PER_DEGREE = 11930464.0;
// 45 degrees: a full circle is 2^32 units, so 2^29 is an eighth of it.
constexpr int32_t SPECIAL_AIM_LIMIT = 1 << 29;

constexpr int TOWARD_VIEW_TACTICAL = 32;

bool held(int sc) { return key_held(sc); }

// Column i of the rotation is one of the craft's own axes in world space. The hover code uses 0 as
// forward, 1 as sideways and 2 as up.
vec3d axis_of(const dynamic* d, int i)
{
    vec3d a;
    mat3f_column(&d->orientation.rotation, &a, i);
    return a;
}

// Signed speed along the craft's nose, negative when it moves backward. Sideways drift does not
// count, so it can be far below the length of the velocity.
float forward_speed(const dynamic* d)
{
    vec3d x = axis_of(d, 0);
    return vec3d_dot(&d->velocity, &x);
}

bool is_flyer(const craft_slot* s)
{
    return s->kind_flags[KIND_FLAG_COMMAND_CRAFT] || s->kind_flags[KIND_FLAG_FIGHTER] ||
           s->kind_flags[KIND_FLAG_SHUTTLE];
}

// Stick inputs run from -500 to 500. The factor 0.002 in the rate formulas turns that range into
// -1 to 1, so a wider value would exceed the craft's rated turn.
int16_t clamp_input(int32_t v) { return int16_t(std::clamp(v, -500, 500)); }

// The engine and tow percentages as one factor (both 0..100).
float power_factor(dynamic* craft)
{
    // Two percentages multiply to at most 10000, hence the 0.0001: engines at 50 and tow at 80
    // give 0.4.
    return float(dynamic_engine_percent(craft)) * float(dynamic_tow_percent(craft)) * 0.0001f;
}

int32_t top_speed_scaled(dynamic* craft)
{
    // The product is taken in 64 bits because a boosted top speed of 10000000 times 100 times 100
    // does not fit in 32. A top speed of 600 with engines at 50 and tow at 100 gives 300.
    return int32_t(int64_t(craft_top_speed(craft)) * dynamic_engine_percent(craft) * dynamic_tow_percent(craft) /
                   10000);
}

// Angle from a float count of angle units, truncated toward zero.
uint32_t angle_units(double units)
{
    // Converting an out-of-range double to an integer is undefined, so such a value gives no
    // rotation at all. The test is written in the negative so that NaN, which fails both
    // comparisons, is caught too.
    if (!(units > -2147483648.0 && units < 2147483648.0)) return 0;
    return uint32_t(int32_t(units));
}

void turn_by_rates(dynamic* craft, craft_slot* s, float seconds)
{
    // The rates are angle units per second. Rotations do not commute, so changing the order of
    // yaw, pitch and roll changes the resulting attitude.
    xform3d_rotate_z(&craft->orientation, angle_units(seconds * s->turn_applied.z));
    xform3d_rotate_y(&craft->orientation, angle_units(seconds * s->turn_applied.y));
    xform3d_rotate_x(&craft->orientation, angle_units(seconds * s->turn_applied.x));
}

// The keys of one frame (step 2 of the flight step).
struct FlightKeys {
    bool nose_down, nose_up, forward, reverse, yaw_left, yaw_right, roll_left, roll_right;
};

FlightKeys read_keys(const craft_slot* s)
{
    // Left Alt or left Ctrl blocks the letter keys here, leaving those combinations free for other
    // uses; the up and down arrows still work.
    const bool mod = held(SC_LALT) || held(SC_LCTRL);
    const bool shift = held(SC_LSHIFT);
    FlightKeys k{};
    k.nose_down = held(SC_DOWN) || (shift && held(SC_S) && !mod);
    k.nose_up = held(SC_UP) || (shift && held(SC_W) && !mod);
    k.forward = held(SC_W) && !shift && !mod;
    k.reverse = held(SC_S) && !shift && !mod;
    k.yaw_left = held(SC_Q) && !mod;
    k.yaw_right = held(SC_E) && !mod;
    // A and D roll without Shift only in lift mode 0. In hover the same keys push the craft
    // sideways, so they must not roll it as well.
    const bool plain_roll = is_flyer(s) && s->lift_mode == 0 && !shift && !mod;
    k.roll_left = (shift && held(SC_A) && !mod) || (plain_roll && held(SC_A));
    k.roll_right = (shift && held(SC_D) && !mod) || (plain_roll && held(SC_D));
    return k;
}

// Updates throttle and the two thrust flags for the motion step that follows. With hover set, the
// braking at zero throttle is left out, since hover has its own drag.
void throttle_step(dynamic* craft, craft_slot* s, const FlightKeys& keys, int ms, bool hover)
{
    const int32_t throttle_before = s->throttle;
    // Speed matching.
    if (craft->matched && craft->matched->region_ptr != craft->region_ptr) craft->matched = nullptr;
    // Matching works only while both craft move forward. The axis is forced to 100 so that the
    // throttle alone sets the wanted speed, and the throttle moves by the speed difference times
    // the seconds: a target 40 faster adds 2 over 50 ms.
    if (dynamic* m = craft->matched) {
        if (forward_speed(m) > 0.0f && forward_speed(craft) > 0.0f) {
            s->throttle_axis = 100;
            const float delta = (vec3d_length(&m->velocity) - vec3d_length(&craft->velocity)) * float(ms) * 0.001f;
            s->throttle = int32_t(float(s->throttle) + delta);
        }
    }
    s->throttle = std::max(0, std::min(s->throttle, top_speed_scaled(craft)));
    // The thrust flags describe this frame alone and are rebuilt from the keys below. Only bit 0
    // of forward_thrust is touched; its other bits must survive.
    s->reverse_thrust = 0;
    s->forward_thrust &= uint8_t(~1u);

    // A command craft needs a panel interface and at least 5 units of power in system 3 before
    // thrust keys work. Other craft need only running engines.
    const bool powered = !dynamic_is_command_craft(craft) || (papi && papi_system_power(papi, 3) >= 5);
    const int32_t vmax = craft->def ? craft->def->vmax : 0;
    auto boost = [&] {
        if (!opt_cheats) return;
        // For the first 1000 the counter is plain milliseconds. After that it grows in proportion
        // to reference speed over vmax: 20 ms with a reference of 500 and a vmax of 1000 adds 100.
        // The vmax test prevents a division by zero.
        if (boost_counter > 999 && vmax > 0)
            boost_counter += int32_t(int64_t(ms) * 10 * boost_reference_speed / vmax);
        else
            boost_counter += ms;
    };
    if (s->engines_running && powered) {
        if (keys.reverse) {
            thrust_latch = 1;
            s->reverse_thrust = 1;
            boost();
        }
        if (keys.forward) {
            thrust_latch = 1;
            s->forward_thrust |= 1;
            boost();
        }
        if (!keys.reverse && !keys.forward) {
            // On the first frame without a thrust key the speed reached becomes the new throttle,
            // so the craft keeps its pace instead of falling back to the old setting.
            if (thrust_latch) s->throttle = int32_t(vec3d_length(&craft->velocity));
            thrust_latch = 0;
        }
    }
    const bool thrusting = s->reverse_thrust || (s->forward_thrust & 1);
    if (!thrusting) {
        // When boost ends, any speed above vmax is cut to vmax with the direction kept. This must
        // happen before the counter is cleared, since the counter is what shows that a boost was
        // running.
        if (opt_cheats && boost_counter) {
            const float speed = vec3d_length(&craft->velocity);
            if (vmax > 0 && speed > float(vmax)) {
                const float k = float(vmax) / speed;
                vec3d_scale_by(&craft->velocity, k);
            }
        }
        boost_counter = 0;
        if (!hover && !(s->autopilot & 1)) {
            // Whole-number division makes tiny settings count as zero: an axis of 30 and a
            // throttle of 3 give 90 / 100 = 0. Above a speed of 10000 opposing thrust is switched
            // on; below that, a craft not moving forward loses half its velocity each frame, and
            // one moving forward is left to the motion step.
            if (int64_t(s->throttle_axis) * s->throttle / 100 == 0) {
                const float speed = vec3d_length(&craft->velocity);
                const float f = forward_speed(craft);
                if (speed > 10000.0f) {
                    if (f > 0.0f) s->reverse_thrust = 1;
                    else if (f < 0.0f) s->forward_thrust |= 1;
                } else if (!(f > 0.0f)) {
                    const float half = 0.5f;
                    vec3d_scale_by(&craft->velocity, half);
                }
            }
        }
    }
    // Compares with the value at entry, so the engines are started only when this step itself
    // changed the throttle to something other than zero.
    if (s->throttle != throttle_before && s->throttle != 0 && !s->engines_running) craft_engines_start(craft);
}

void special_weapon_step(dynamic* craft, craft_slot* s, int ms)
{
    // Full stick asks for 500 * 2^20 units, about 44 degrees, just inside the 45 degree limit.
    const int32_t goal_pitch = int32_t(s->stick_input[0]) * (1 << 20);
    const int32_t goal_yaw = int32_t(s->stick_input[2]) * (1 << 20);
    // Closes ms/500 of the remaining gap, so a 50 ms frame covers a tenth of it. The 64-bit
    // product avoids overflow, and the clamp below bounds the result when a frame is longer than
    // 500 ms.
    special_aim_pitch += int32_t(int64_t(goal_pitch - special_aim_pitch) * ms / 500);
    special_aim_yaw += int32_t(int64_t(goal_yaw - special_aim_yaw) * ms / 500);
    special_aim_pitch = std::clamp(special_aim_pitch, -SPECIAL_AIM_LIMIT, SPECIAL_AIM_LIMIT);
    special_aim_yaw = std::clamp(special_aim_yaw, -SPECIAL_AIM_LIMIT, SPECIAL_AIM_LIMIT);
    xform3d_reset(&s->special_orientation);
    // The orientation is rebuilt from identity each frame with a fixed tilt of about 3.5 degrees
    // about y, to which the aim angles are then added.
    xform3d_rotate_y(&s->special_orientation, 0x2800000u);
    if (special_aim_pitch) xform3d_rotate_y(&s->special_orientation, uint32_t(special_aim_pitch));
    if (special_aim_yaw) xform3d_rotate_z(&s->special_orientation, uint32_t(special_aim_yaw));
    special_weapon_set = 1;
    // Replaces the stick with a value derived from the smoothed aim, so the craft follows the
    // weapon at reduced strength: a settled full stick of 500 becomes 250. This has to precede the
    // motion step, which reads the stick.
    if (!s->kind_flags[KIND_FLAG_OTHER_CRAFT]) {
        s->stick_input[0] = int16_t(special_aim_pitch / (1 << 21));
        s->stick_input[2] = int16_t(special_aim_yaw / (1 << 21));
    }
    (void)craft;
}

}  // namespace

int control_open()
{
    controller_setup();
    return 1;
}

// Normally the definition's vmax, with a missing craft or definition counting as zero. Under boost
// a counter of 1500 turns a vmax of 600 into 900, or gives 51000 when the reference speed is at
// least vmax - 1. Results are capped at 10000000.
int craft_top_speed(dynamic* craft)
{
    const int64_t vmax = craft && craft->def ? craft->def->vmax : 0;
    int64_t top = vmax;
    if (opt_cheats && boost_counter >= 1000) {
        if (boost_reference_speed >= vmax - 1)
            top = int64_t(boost_counter) * 100 - 99000;
        else
            top = vmax * boost_counter / 1000;
    }
    if (top > 10000000 || top < 0) top = 10000000;
    return int(top);
}

void hat_mode_toggle()
{
    craft_slot* s = craft_slot_of(player_object);
    if (!controller_has_hat() || object_inspector_open) return;
    // Mode 0 uses the hat for views and mode 1 for the right display. Both -1 and 1 lead to 0, so
    // a first call after the hat was marked absent starts with views.
    if (flight_control.hat_mode == -1 || flight_control.hat_mode == 1) {
        flight_control.hat_mode = 0;
        if (s) s->right_display = 0;
    } else {
        flight_control.hat_mode = 1;
        if (s) s->right_display = 1;
    }
    if (flight_control.hat_mode == 1) {
        const int v = view_state;
        const bool cockpit = (v >= 1 && v <= 5) || (v >= 7 && v <= 11) || (v >= 13 && v <= 17) ||
                             (v >= 19 && v <= 23) || v == 30;
        // Entering display mode from one of these view states also sends F1.
        if (cockpit) inject_key(SC_F1);
    }
}

void joystick_hats_step()
{
    // With another controller kind or an open menu nothing runs, not even the update of hat_last.
    if (controller_state.kind != CONTROLLER_JOYSTICK || menu_state != 0) return;
    if (!controller_has_hat()) flight_control.hat_mode = -1;
    if (!controller_has_second_hat()) flight_control.second_hat_mode = -1;
    craft_slot* s = craft_slot_of(player_object);
    const int32_t h0 = flight_control.hat[0];
    // Acts on a change of position only, with 4 as the centre, so a held hat fires once. hat_last
    // is updated even when the inspector blocks the action, so a push made there is not replayed
    // after it closes.
    if (h0 != flight_control.hat_last[0] && h0 != 4 && !object_inspector_open) {
        if (flight_control.hat_mode == 0) {
            static const int keys[4] = {SC_F2, SC_F4, SC_F3, SC_F1};
            if (h0 >= 0 && h0 < 4) inject_key(keys[h0]);
        } else if (flight_control.hat_mode == 1 && s) {
            s->right_display = 1;
            if (s->display_stepped == 2) s->display_stepped = 0;
            s->display_toggles[2] = 1;
            switch (h0) {
            case 0: inject_key(SC_COMMA); break;
            case 1: s->right_display = 0; break;
            case 2: inject_key(SC_PERIOD); break;
            case 3:
                weapons_arm(player_object);
                inject_key(SC_BACKSPACE);
                break;
            }
        }
    }
    flight_control.hat_last[0] = h0;
    const int32_t h1 = flight_control.hat[1];
    if (h1 != flight_control.hat_last[1] && h1 != 4) {
        // A repeat of the remembered direction returns to the cockpit and clears the memory, so a
        // third push opens the external view again.
        if (h1 == hat_last_external_view) {
            set_cockpit_view(1);
            hat_last_external_view = 4;
        } else if (h1 >= 0 && h1 < 4) {
            static const int views[4] = {2, 0, 1, 3};
            set_external_view(views[h1], 0, 2.0f);
            hat_last_external_view = h1;
        }
    }
    flight_control.hat_last[1] = h1;
}

// Runs the whole input and motion sequence for one frame and does nothing for a craft without a
// slot. The order matters: axes overwrite the decayed stick, keys overwrite axes, ground and foot
// steering adjust the yaw after that, and aiming may rewrite the stick before motion reads it.
void player_flight_step(dynamic* craft, int ms)
{
    craft_slot* s = craft_slot_of(craft);
    if (!s) return;
    const bool flyer = is_flyer(s);
    const bool other = s->kind_flags[KIND_FLAG_OTHER_CRAFT] != 0;
    const bool on_foot = s->kind_flags[KIND_FLAG_ON_FOOT] != 0;
    const float seconds = float(ms) * 0.001f;

    // 1. Hover mode with hysteresis: enter below 40 m/s, leave above 50.
    if (flyer) {
        const float f = forward_speed(craft);
        // Between 40 and 50 the mode stays as it was: a craft speeding up to 45 still hovers, one
        // slowing down to 45 still flies. Lift mode 2 is not altered here.
        if (s->lift_mode == 1 && (f < -50.0f || f > 50.0f)) s->lift_mode = 0;
        else if (s->lift_mode == 0 && f > -40.0f && f < 40.0f) s->lift_mode = 1;
    }
    // 2. Keys.
    const FlightKeys keys = read_keys(s);
    const bool shift = held(SC_LSHIFT);
    // 3. The countdown.
    s->control_countdown = std::max(0, s->control_countdown - ms);
    // 4. Standing or floating on a surface.
    const bool grounded = flyer && (craft->contact_flag || dynamic_is_floating(craft));
    // 5. Hats and throttle.
    controller_hats(&flight_control);
    const int32_t t = controller_throttle(&flight_control);
    // The lowest 32-bit value means no throttle reading. The axis then counts as 100 percent, so
    // that the wanted speed equals the stored throttle.
    if (t == int32_t(0x80000000u) || !controller_state.throttle) {
        throttle_axis_flag = 0;
        s->throttle_axis = 100;
    } else {
        throttle_axis_flag = 1;
        s->throttle_axis = t;
    }
    joystick_hats_step();
    // 6. The stick inputs decay: a key or an axis must keep them up.
    for (int16_t& v : s->stick_input) v = int16_t(v >> 1);
    // These are references into the slot, so each assignment below takes effect there at once.
    int16_t& pitch = s->stick_input[0];
    int16_t& roll = s->stick_input[1];
    int16_t& yaw = s->stick_input[2];
    // 7. Roll/yaw exchange of axis 0 for this frame.
    bool exchange = roll_yaw_exchange != 0;
    if (controller_state.kind == CONTROLLER_MOUSE && shift) exchange = !exchange;
    // On the ground, on foot or in an other craft axis 0 must stay yaw, whatever the setting or
    // Shift says.
    if (grounded || craft->contact_flag || on_foot || other) exchange = false;
    // 8. Axes. An axis at rest leaves the decayed input as it is.
    const int32_t a0 = controller_axis(&flight_control, 0);
    const int32_t a3 = controller_axis(&flight_control, 3);
    if (!on_foot && !grounded && !(joystick_turret_aim && other)) {
        // Without a twist axis, axis 0 has to serve for either roll or yaw; with one, axis 3 takes
        // the yaw. Yaw is negated because positive yaw turns left, as the key handling below
        // shows.
        if (!controller_has_twist_axis() || other) {
            if (a0) {
                if (exchange) roll = clamp_input(a0);
                else yaw = clamp_input(-a0);
            }
        } else {
            if (a0) roll = clamp_input(a0);
            if (a3) yaw = clamp_input(-a3);
        }
        const int32_t a1 = controller_axis(&flight_control, 1);
        if (a1) pitch = clamp_input(a1);
        if (!grounded) roll = clamp_input(roll + flight_control.turbulence_roll);
    }
    // 9. Keyboard steering (the inspector and the tactical map take the
    // arrow keys for their own cameras).
    const bool camera_keys = object_inspector_open || view_state == TOWARD_VIEW_TACTICAL;
    if (!camera_keys) {
        const bool left = held(SC_LEFT), right = held(SC_RIGHT);
        const bool ins = held(SC_INSERT), del = held(SC_DELETE);
        // This setting puts roll on the left and right arrows and yaw on Insert and Delete;
        // otherwise the two pairs swap. The right-hand key is tested last, so it wins when both
        // are held.
        if (settings_default_roll_yaw()) {
            if (!grounded) {
                if (other) {
                    if (left || keys.yaw_left) yaw = 500;
                    if (right || keys.yaw_right) yaw = -500;
                } else {
                    if (left || keys.roll_left) roll = -500;
                    if (right || keys.roll_right) roll = 500;
                }
            }
            if (!on_foot) {
                if (ins || keys.yaw_left) yaw = 500;
                if (del || keys.yaw_right) yaw = -500;
            }
        } else {
            if (!grounded) {
                if (other) {
                    if (ins) yaw = 500;
                    if (del) yaw = -500;
                } else if (!on_foot) {
                    if (ins || keys.roll_left) roll = -500;
                    if (del || keys.roll_right) roll = 500;
                }
            }
            if (left || keys.yaw_left) yaw = 500;
            if (right || keys.yaw_right) yaw = -500;
        }
        if (keys.nose_down) pitch = 500;
        if (keys.nose_up) pitch = -500;
    }
    // 10. Ground steering.
    if (other || grounded) {
        // Steering by Q and E weakens with speed. A mover has 400 at rest, 225 at half its vmax
        // and 50 at vmax; craft that are not of the other kind get an eighth of that. It replaces
        // the full 500 set in step 9, while the arrow keys keep theirs.
        float authority = 400.0f;
        if (craft->def && (craft->def->flags & DEF_MOVER)) {
            const float vmax = float(craft->def->vmax);
            // A mover without a top speed steers as at full speed.
            const float share = vmax > 0.0f ? vec3d_length(&craft->velocity) / vmax : 1.0f;
            authority = 400.0f - 350.0f * share;
        }
        if (!other) authority /= 8.0f;
        if (keys.yaw_left) yaw = clamp_input(int32_t(authority));
        if (keys.yaw_right) yaw = clamp_input(int32_t(-authority));
    }
    // 11. On foot.
    if (on_foot) {
        // Adding to the halved yaw of the last frame gives a ramp. Where step 9 has not set the
        // yaw, holding a key yields 250, 375, 437 and so on toward 500.
        if (!camera_keys) {
            if (held(SC_LEFT)) yaw = clamp_input(yaw + 250);
            if (held(SC_RIGHT)) yaw = clamp_input(yaw - 250);
        }
        if (keys.yaw_left) yaw = clamp_input(yaw + 250);
        if (keys.yaw_right) yaw = clamp_input(yaw - 250);
    }
    // 12. Throttle.
    if (!on_foot) {
        // Without ground contact or the free-flying flag the engines have nothing to act on, so
        // the throttle and both thrust flags are cleared.
        if (craft->contact_flag || (craft->def && (craft->def->flags & DEF_FREE_FLYING))) {
            throttle_step(craft, s, keys, ms, s->lift_mode == 1);
        } else {
            s->throttle = 0;
            s->reverse_thrust = 0;
            s->forward_thrust &= uint8_t(~1u);
        }
    }
    // 14. Auto level on keypad 5.
    bool skip_models = false;
    if (held(SC_KP5) && !object_inspector_open && !craft->contact_flag) {
        flight_auto_level(craft, ms);
        // Levelling replaces the motion step for this frame, so the stick cannot turn the craft
        // while it is being levelled. Walking is not suspended.
        if (!on_foot) skip_models = true;
        if (other) mouse_recenter();
    }
    // 15. Turret of an other craft, or the special weapon.
    if (other && dynamic_turret_state(craft, s->gun_seat[0], s->gun_seat[1])) {
        float aim_yaw = 0.0f, aim_pitch = 0.0f;
        const bool twist = controller_has_twist_axis();
        if (mouse_flight) {
            const float hw = float(screen_width) / 2.0f, hh = float(screen_height) / 2.0f;
            // The offset from the screen centre becomes degrees: the edges give 180 of yaw and 45
            // of pitch. The size tests avoid dividing by zero.
            if (hw > 0.0f) aim_yaw = (float(mouse_x) - hw) * -180.0f / hw;
            if (hh > 0.0f) aim_pitch = (float(mouse_y) - hh) * 45.0f / hh;
        } else if (joystick_turret_aim) {
            // An axis value of 500 times 0.002 is 1, so full deflection gives 180 degrees of yaw
            // or 45 of pitch. A throttle lever at 100 shifts the pitch by a further 60.
            aim_yaw = float(twist ? a3 : a0) * -180.0f * 0.002f;
            aim_pitch = float(controller_axis(&flight_control, 1)) * -45.0f * 0.002f;
            if (throttle_axis_flag) aim_pitch += float(s->throttle_axis) * -60.0f * 0.01f;
        } else {
            aim_yaw = controller_state.kind == CONTROLLER_JOYSTICK && twist ? float(a3) * -180.0f * 0.002f : 0.0f;
            if (controller_state.kind == CONTROLLER_JOYSTICK && throttle_axis_flag && s->throttle_axis > 0)
                aim_pitch = float(s->throttle_axis) * -60.0f * 0.01f;
        }
        for (int g = 0; g < 3; ++g)
            for (int m = 0; m < 4; ++m) {
                // Mounts lie in a flat array of three groups of four, so group 2, mount 1 is entry
                // 9. The mount at the occupied seat follows the aim and the others are sent to
                // zero angles.
                turret_mount& mount = craft->turret_mounts[g * 4 + m];
                if (!mount.present || !mount.turret_node || !mount.weapon_node) continue;
                if (g == s->gun_seat[0] && m == s->gun_seat[1]) {
                    const float p = controller_state.invert_y ? aim_pitch : -aim_pitch;
                    turret_mount_aim(&mount, p, aim_yaw, seconds);
                } else {
                    turret_mount_aim(&mount, 0.0f, 0.0f, seconds);
                }
            }
    } else if (s->special_aim_mode) {
        special_weapon_step(craft, s, ms);
    } else {
        // The flag makes the reset of the orientation happen once, on the first frame after aiming
        // ends. The aim angles are zeroed so that the next use starts from the centre.
        if (special_weapon_set) {
            special_weapon_set = 0;
            xform3d_reset(&s->special_orientation);
        }
        special_aim_pitch = special_aim_yaw = 0;
    }
    // 16. Motion.
    if ((!dynamic_is_immobile(craft) || on_foot) && !skip_models && !(s->autopilot & 1)) {
        // An other craft, a grounded flyer or lift mode 2 off the water takes the ground model.
        // Exactly one motion routine runs, and none while autopilot bit 0 is set.
        if (grounded || other || (s->lift_mode == 2 && !dynamic_is_floating(craft)))
            ground_vehicle_step(craft, seconds);
        else if (on_foot)
            player_on_foot_update(craft, ms);
        else
            craft_flight_control(craft, ms);
    }
    // 17. Repeat guards.
    for (float& g : key_repeat_guard)
        if (g >= 0.0f) g -= seconds;
}

// Flies the craft for one frame. Hover mode changes the velocity directly from the keys; otherwise
// F and Z adjust the look-ahead clearance. Both paths store the turn inputs before
// craft_flight_model uses them.
void craft_flight_control(dynamic* craft, int ms)
{
    craft_slot* s = craft_slot_of(craft);
    if (!s) return;
    static int32_t clearance_display = 0;
    clearance_display = std::max(0, clearance_display - ms);
    if (ms == 0) return;
    const float seconds = float(ms) * 0.001f;
    const object_def* def = craft->def;
    const float pitch_rate = def ? def->pitch_rate : 0.0f;
    const float roll_rate = def ? def->roll_rate : 0.0f;
    const float yaw_rate = def ? def->yaw_rate : 0.0f;
    // Full stick, 500 * 0.002, gives the definition's rate in degrees, divided by a constant per
    // axis and converted to angle units. A pitch_rate of 33 yields 20 degrees per second before
    // filtering.
    const float pitch_in = float(s->stick_input[0] * ANGLE_PER_DEGREE * pitch_rate * 0.002 / 1.65);
    const float roll_in = float(s->stick_input[1] * ANGLE_PER_DEGREE * roll_rate * 0.002 / 1.5);
    const float yaw_in = float(s->stick_input[2] * ANGLE_PER_DEGREE * yaw_rate * 0.002 / 1.75);
    // Unlike read_keys, this also counts Shift and the right-hand modifiers, so Shift+W pitches
    // the nose without pushing the hovering craft forward.
    const bool mods = held(SC_LALT) || held(SC_LCTRL) || held(SC_LSHIFT) || held(SC_RALT) || held(SC_RCTRL) ||
                      held(SC_RSHIFT);
    auto key = [&](int sc) { return !mods && held(sc); };
    const bool surface = craft->region_ptr && region_kind(craft->region_ptr) != 0;
    auto store_inputs = [&] {
        // The index order differs from stick_input: there 1 is roll and 2 is yaw, here 1 is yaw
        // and 2 is roll.
        s->turn_input[0] = pitch_in;
        s->turn_input[1] = yaw_in;
        s->turn_input[2] = roll_in;
    };
    if (s->lift_mode == 1) {
        float lift = 0.0f, side = 0.0f, forward = 0.0f, damping = 1.0f;
        if (surface) {
            vec3d z = axis_of(craft, 2), a, b, dz;
            // The probe runs along the craft's own up axis, one radius to either side of its
            // position, to find the terrain beneath it. The model's base height is added so that
            // height is measured from its underside.
            vec3d_scale(&dz, &z, craft->radius);
            vec3d_sub(&a, &craft->position, &dz);
            vec3d_add(&b, &craft->position, &dz);
            const double ground = segment_hits_terrain(craft->region_ptr, &a, &b, craft) + std::max(0.0f, dynamic_model_base_height(craft));
            const double height = craft->position.z - ground;
            if (height < hover_height) {
                // Z lowers the hover height by 5 per second, down to zero, so the craft can
                // settle.
                if (key(SC_Z)) hover_height = std::max(0.0f, hover_height - float(ms) * 0.005f);
                else hover_height = 15.24f;
                lift += 50.0f;
                // Scales the downward push by a fifth of the height: 0.4 at a height of 2, fading
                // to nothing at the ground, for a soft touchdown.
                damping = float(height * 0.2);
                flight_auto_level(craft, ms);
            }
        }
        // A throttle axis of 100 gives a push of 200, which the factors below turn into 80 per
        // second forward or sideways and 200 per second vertically.
        const float push = float(s->throttle_axis) * 2.0f;
        if (key(SC_Z)) lift -= push * damping;
        if (key(SC_F)) lift += push;
        if (key(SC_A)) side -= push;
        if (key(SC_D)) side += push;
        if (key(SC_S)) forward -= push;
        if (key(SC_W)) forward += push;
        if (lift != 0.0f || side != 0.0f || forward != 0.0f) {
            vec3d x = axis_of(craft, 0), y = axis_of(craft, 1), z = axis_of(craft, 2), d;
            const float kf = forward * 4.0f * 0.1f * seconds, ks = side * 4.0f * 0.1f * seconds,
                        kl = lift * 10.0f * 0.1f * seconds;
            vec3d_add_to(&craft->velocity, vec3d_scale(&d, &x, kf));
            vec3d_add_to(&craft->velocity, vec3d_scale(&d, &y, ks));
            vec3d_add_to(&craft->velocity, vec3d_scale(&d, &z, kl));
        }
        store_inputs();
        vec3d drag;
        // Removes a share of the velocity equal to the elapsed seconds, 5 percent in a 50 ms
        // frame, so the craft drifts to rest when no key is held.
        vec3d_scale(&drag, &craft->velocity, seconds);
        vec3d_sub(&craft->velocity, &craft->velocity, &drag);
    } else {
        store_inputs();
        if (surface && craft->lookahead_clearance > 0.0f) {
            const float step = seconds * 5.0f + 1.0f;
            if (key(SC_F)) {
                craft->lookahead_clearance += step;
                clearance_display = 1000;
            }
            if (key(SC_Z)) {
                craft->lookahead_clearance -= step;
                clearance_display = 1000;
            }
            // Keeps the clearance just above 30.48. If it could reach zero, the test above would
            // shut this branch and the keys could not raise it again.
            if (craft->lookahead_clearance <= 30.48f) craft->lookahead_clearance = 30.6324f;
        }
    }
    craft_flight_model(craft, seconds);
    // Repeated small rotations let rounding errors build up in the matrix, so its axes are made
    // perpendicular and of unit length again after a turn.
    if (craft->orientation.rotated) orientation_orthonormalize(&craft->orientation);
}

void craft_flight_model(dynamic* craft, float seconds)
{
    craft_slot* s = craft_slot_of(craft);
    if (!s) return;
    const object_def* def = craft->def;
    // In orbit state the speed part is skipped, but the turn rates below still apply.
    if (!s->orbit_state) {
        float wanted = float(int64_t(s->throttle_axis) * s->throttle) / 100.0f;
        float speed = vec3d_length(&craft->velocity);
        if (speed == 0.0f) speed = 1.0f;
        const float signed_speed = forward_speed(craft) < 0.0f ? -speed : speed;
        float top = float(top_speed_scaled(craft));
        float acc = def ? def->acc : 0.0f;
        if (dynamic_is_command_craft(craft)) {
            const int power = papi ? papi_system_power(papi, 3) : 0;
            // Below 5 units of power a command craft gets neither speed nor acceleration; from
            // there top speed scales with power, so 5 gives half and 10 the full value.
            if (power < 5) top = acc = 0.0f;
            else top = top * float(power) / 10.0f;
        }
        s->throttle = std::min(s->throttle, int32_t(top));
        // Above the allowed top the target becomes the top itself, so the craft slows down even if
        // the throttle asks for more.
        if (speed > top) wanted = top;
        const bool forward = (s->forward_thrust & 1) != 0, reverse = s->reverse_thrust != 0;
        if ((forward || reverse) && s->lift_mode != 1) {
            const bool on_ground = (craft->contact_flag && is_flyer(s)) || dynamic_is_floating(craft);
            // In the air thrust closes four fifths of the gap between acc and 1, so 0.5 becomes
            // 0.9. On the ground or afloat it drops to a tenth instead.
            acc = on_ground ? acc * 0.1f : 1.0f - (1.0f - acc) * 0.2f;
            if (forward) {
                wanted = top;
                craft_add_work(s, 3, int(acc));
            }
            // Tested after forward, so reverse wins if both flags are set, at a quarter of the
            // acceleration.
            if (reverse) {
                wanted = -top;
                acc *= 0.25f;
                craft_add_work(s, 4, int(acc));
            }
        } else {
            craft_add_work(s, 3, int(acc / 50.0f));
        }
        if (acc >= 0.0f) {
            acc = power_factor(craft) * acc;
            // Despite the name, this holds a signed change: the gap to the wanted speed times
            // acceleration and time. Wanted 100 at speed 60 with 0.5 over 50 ms gives 1.
            craft->speed = seconds * (wanted - signed_speed) * acc;
        } else {
            craft->speed = 0.0f;
        }
    }
    // Turn rates: roll (x), pitch (y) and yaw (z) of the filtered and applied rates.
    const double pitch_in = s->turn_input[0], yaw_in = s->turn_input[1], roll_in = s->turn_input[2];
    vec3d& f = s->turn_filtered;
    // Each rate keeps part of its last value, so turns build up and fade. In the plain mode a
    // steady input ends at 2 times for roll, about 2.9 for pitch and 4 for yaw.
    if (settings_flight_dynamics() == 1) {
        f.x = roll_in * 0.5 + f.x * 0.9;
        f.y = pitch_in + f.y * 0.65;
        // Yaw is held back by a quarter of the yaw applied last frame and by a tenth of the roll
        // input. It must therefore be computed before turn_applied is overwritten below.
        f.z = yaw_in + f.z * 0.75 - s->turn_applied.z * 0.25 - roll_in * 0.1;
        s->turn_applied.x = f.x * 1.25;
        s->turn_applied.y = f.y * 1.25;
        s->turn_applied.z = f.z * 2.0;
    } else {
        f.x = roll_in + f.x * 0.5;
        f.y = pitch_in + f.y * 0.65;
        f.z = yaw_in + f.z * 0.75;
        s->turn_applied = f;
    }
    turn_by_rates(craft, s, seconds);
}

void ground_vehicle_step(dynamic* craft, float seconds)
{
    craft_slot* s = craft_slot_of(craft);
    if (!s) return;
    const object_def* def = craft->def;
    const bool other = s->kind_flags[KIND_FLAG_OTHER_CRAFT] != 0;
    const bool mover = def && (def->flags & DEF_MOVER);
    float speed = vec3d_length(&craft->velocity);
    if (speed == 0.0f) speed = 1.0f;
    float wanted = float(int64_t(s->throttle_axis) * s->throttle) / 100.0f;
    const float fwd = forward_speed(craft);
    const float signed_speed = fwd < 0.0f ? -speed : speed;
    float top = float(top_speed_scaled(craft));
    float acc = def ? def->acc : 0.0f;
    const bool forward = (s->forward_thrust & 1) != 0, reverse_key = s->reverse_thrust != 0;
    bool reverse = false;
    if (forward || reverse_key) {
        float factor = 0.2f;
        if (!other) {
            // A craft on its gear is driven only to 10 percent above its vmin, and the factor of
            // 0.99 leaves its acceleration almost unchanged: 0.5 becomes 0.505.
            top = def ? float(def->vmin) * 1.1f : 0.0f;
            factor = 0.99f;
        }
        acc = 1.0f - (1.0f - acc) * factor;
        // Forward wins when both keys are held, the opposite of craft_flight_model.
        if (forward) {
            wanted = top;
            craft_add_work(s, 3, int(acc));
        } else {
            reverse = true;
        }
    } else {
        float factor = 0.02f;
        if (other) {
            // Without thrust keys the pitch input of an other craft works as its pedal. Negative
            // values drive forward and reach the top speed at -100.
            const float input = s->stick_input[0];
            if (input < 0.0f) {
                wanted = std::min(top, -top * input / 100.0f);
            } else {
                // A centred stick comes here as well: top becomes zero, so the reverse branch
                // below asks for a speed of zero and the vehicle brakes to a stop.
                top = std::min(top, input * top / 100.0f);
                reverse = true;
            }
            if (std::fabs(input) > 250.0f) acc = 1.0f - (1.0f - acc) * 0.2f;
            factor = 0.99f;
        }
        if (!reverse) craft_add_work(s, 3, int(acc * factor));
    }
    if (reverse) {
        // While it still rolls forward the full negative top is the target, for strong braking;
        // once it has stopped, reversing is limited to half of that.
        wanted = fwd > 0.0f ? -top : -top * 0.5f;
        craft_add_work(s, 4, int(acc));
    }
    if (acc >= 0.0f) acc = power_factor(craft) * acc;
    craft->speed = (wanted - signed_speed) * acc * seconds;

    if (craft->contact_flag || !mover) {
        vec3d x = axis_of(craft, 0), d;
        vec3d_add_to(&craft->velocity, vec3d_scale(&d, &x, seconds * craft->speed));
        // These rates stay in degrees, and the factor to angle units is applied at the rotation.
        // craft_flight_model keeps angle units in the same fields, so the two must not be mixed.
        s->turn_input[1] = float(s->stick_input[2] * (def ? def->yaw_rate : 0.0f) * 0.002);
        s->turn_filtered.z = s->turn_input[1] + s->turn_filtered.z * 0.25;
        s->turn_applied = s->turn_filtered;
        if (mover) {
            // The lean grows with the gap to the wanted speed, and the roll with turn rate and
            // wanted speed. The limit of 1000 times 65536 units is about 5.5 degrees per step.
            float pitch_lean = std::clamp((wanted - signed_speed) * seconds * 150.0f, -1000.0f, 800.0f);
            float roll_lean = std::clamp(float(seconds * 2.0 * s->turn_applied.z * std::fabs(wanted)), -1000.0f, 1000.0f);
            if (def->flags & DEF_SOFT_LEAN) {
                pitch_lean /= 4.0f;
                roll_lean /= 4.0f;
                // Where the ground height is zero or less, foot_move gets a tenth of this step's
                // movement, reversed, and the lean falls to a twentieth of the normal amount.
                if (planet_ground_height(&craft->position) <= 0.0) {
                    vec3d_scale(&craft->foot_move, &craft->velocity, seconds * -0.1f);
                    pitch_lean /= 5.0f;
                    roll_lean /= 5.0f;
                }
            }
            if (other) xform3d_rotate_y(&craft->orientation, angle_units(double(pitch_lean) * 65536.0));
            xform3d_rotate_x(&craft->orientation, angle_units(double(roll_lean) * 65536.0));
            // The tyre records are looked up while the first one is still empty, before the loop
            // that turns the wheels.
            if (!craft->tyres[0].present) {
                int count = 0;
                model_find_tires(craft, craft->model, &count);
            }
            const float forward_move = forward_speed(craft);
            for (tyre_record& w : craft->tyres)
                if (w.node) wheel_node_update(&w, seconds * forward_move, float(s->turn_applied.z));
            // The turn scales with forward movement, as with steered wheels: none at a standstill,
            // the full rate at 10 units per second, and the opposite way in reverse.
            xform3d_rotate_z(&craft->orientation,
                             angle_units(seconds * ANGLE_PER_DEGREE * s->turn_applied.z * forward_move * 0.1));
        } else {
            // A craft that is not a mover turns on the spot, whatever its speed.
            xform3d_rotate_z(&craft->orientation, angle_units(seconds * ANGLE_PER_DEGREE * s->turn_applied.z));
        }
    }
    if (craft->orientation.rotated) orientation_orthonormalize(&craft->orientation);
}

void wheel_node_update(tyre_record* wheel, float distance, float steering)
{
    // The angle accumulates in the record, even without a node, because the matrix is rebuilt from
    // it on each call.
    wheel->rotation = int32_t(float(wheel->rotation) + wheel->turn_factor * distance);
    ModelInstance* node = wheel->node;
    if (!node) return;
    Matrix4& m = node->localMatrix;
    // SetIdentity would also wipe the wheel's place on the model, so the translation is saved and
    // put back before the rotations.
    const float tx = m.m[12], ty = m.m[13], tz = m.m[14];
    m.SetIdentity();
    m.m[12] = tx, m.m[13] = ty, m.m[14] = tz;
    // Only wheels with a positive local z are steered; the others just roll. Steering comes before
    // the roll so that the wheel spins about its steered axle.
    if (tz > 0.0f) m.RotateY(steering);
    m.RotateX(float(wheel->rotation));
}
