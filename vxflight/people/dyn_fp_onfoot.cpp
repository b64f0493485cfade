// The player's on-foot control of one frame (see dyn_fp_onfoot.h). It only
// asks for movement: the velocity changes and the ground speed it sets are
// carried out by the persons' movement step afterwards.

#include "vxflight/people/dyn_fp_onfoot.h"
#include "vxflight/people/dyn_fp_fields.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/models/model_instance.h"
#include "vxflight/shell/input.h"
#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/crash.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_launch.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_tags.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/hud/cockpit.h"
#include "vxflight/hud/info.h"
#include "vxflight/menus/menu.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/people/people.h"
#include "vxflight/planet/planets.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/sound/vxsound.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/region.h"

// Turns one frame of keyboard and mouse input into the player's on-foot movement, look and state
// text. player_on_foot_update drives it: early exits come first, then posture, gait and jetpack,
// then turning and stepping, and last the look, grenade, effects, footsteps and exertion. The key
// tests hold the rules for which keys count in space, on a surface and in the on-foot view. The
// helpers share player_on_foot, which carries turn smoothing, timers and the state line from frame
// to frame. The order matters, since later steps read the posture, move direction and velocity
// that earlier ones set.
PlayerOnFoot player_on_foot;
int32_t look_pitch = 0;
xform3d aim_xform;
void (*on_foot_sound_trace)(const char* name, float pan) = nullptr;

namespace {

// Sets the motion and writes its state text into the person's state line,
// filled into the pattern ("%s LEFT") when one is given.
int motion_with_text(int (*motion)(dynamic*, char*), dynamic* p, const char* pattern)
{
    // The motion writes into a local buffer, so one that reports no text leaves the state line as
    // it was. The pattern is used as the format string and must hold exactly one %s: a motion text
    // "X" with "%s LEFT" gives "X LEFT". For anyone but the player there is no state line and the
    // text is dropped.
    char text[PERSON_STATE_TEXT_SIZE] = "";
    const int found = motion(p, text);
    char* out = person_state_text(p);
    if (out && text[0]) std::snprintf(out, PERSON_STATE_TEXT_SIZE, pattern ? pattern : "%s", text);
    return found;
}

// Scan codes of the on-foot keys.
enum : int {
    SC_TAB = 15, SC_Q = 16, SC_W = 17, SC_E = 18, SC_LCTRL = 29, SC_A = 30, SC_S = 31, SC_D = 32,
    SC_F = 33, SC_LSHIFT = 42, SC_Z = 44, SC_LALT = 56, SC_KP7 = 71, SC_KP8 = 72, SC_KP9 = 73,
    SC_KP4 = 75, SC_KP6 = 77, SC_KP2 = 80, SC_KP_INS = 82, SC_KP_DEL = 83,
};

// Mouse buttons (bits of mouse_buttons).
constexpr int MOUSE_RIGHT = 0x2, MOUSE_MIDDLE = 0x4;

constexpr int VIEW_ON_FOOT = 24;
constexpr int ITEM_JETPACK = 296;
constexpr int SLOT_WRIST = 0, SLOT_DESIGNATOR = 32, SLOT_MINE = 28;
constexpr int TURN_INPUT = 250;
// In 16-bit angle units. A pointer inside the window gives at most about 16383 of yaw and 10922 of
// pitch, so this limit bites only when the pointer lies well outside it.
constexpr int32_t MOUSE_LOOK_LIMIT = 0x7000;
// A slope once divided by 4096: 0x1F00 is 7936, and 7936 / 4096 = 1.94, a look of about 63 degrees
// up or down.
constexpr int32_t LOOK_PITCH_LIMIT = 0x1F00;
// Effect bits (891) of an object with tag effects hung on, and of one
// whose model has no such tags.
constexpr uint8_t FX_TAGS_MADE = 0x01, FX_NO_TAGS = 0x02;

bool held(int sc) { return key_held(sc); }
bool view_on_foot() { return view_state == VIEW_ON_FOOT; }
bool right_button() { return (mouse_buttons & MOUSE_RIGHT) != 0; }
// A person without a region counts as being in space.
bool in_space(const dynamic* p) { return !(p->region_ptr && region_is_surface(p->region_ptr)); }
bool landed(const dynamic* p) { return p->contact_flag != 0; }
bool unzoomed() { return zoom_factor == 1.0f; }

vec3d axis(const dynamic* p, int i)
{
    // Column 0 points ahead, 1 to the right and 2 up out of the head; the thrust and step code
    // below relies on these signs.
    vec3d a;
    mat3f_column(&p->orientation.rotation, &a, i);
    return a;
}

// v += a * s.
void add_scaled(vec3d* v, const vec3d& a, double s)
{
    v->x += a.x * s;
    v->y += a.y * s;
    v->z += a.z * s;
}

void play(const char* name, float pan)
{
    if (on_foot_sound_trace) on_foot_sound_trace(name, pan);
    sound_play(name, nullptr, nullptr, pan, 1.0f, 0.0f);
}

void set_text(const char* text)
{
    // The line holds one text at a time, so a later call in the same frame replaces an earlier
    // one: with ahead and left both held, "FLY LEFT" is what remains.
    char* t = player_on_foot.state_text;
    if (!t) return;
    std::snprintf(t, PERSON_STATE_TEXT_SIZE, "%s", text);
}

void append_text(const char* text)
{
    char* t = player_on_foot.state_text;
    if (!t) return;
    // The terminator lies inside the buffer, so at least one byte is left and a text that does not
    // fit is cut.
    const size_t n = std::strlen(t);
    std::snprintf(t + n, PERSON_STATE_TEXT_SIZE - n, "%s", text);
}

CrewMember* crew_of(const dynamic* p)
{
    // Can be null, which callers take as a person who neither tires nor recovers.
    return papi_crew_slot(papi, p->crew_index);
}

// The heading of the first axis in 16-bit angle units.
int32_t heading_of(const dynamic* p)
{
    // A half turn is 32768, so a first axis along +y gives 16384. The result lies between -32768
    // and 32768.
    const vec3d a = axis(p, 0);
    return static_cast<int32_t>(std::lround(std::atan2(a.y, a.x) * 32768.0 / M_PI));
}

void orient_toward(dynamic* p, int32_t heading, double up)
{
    // The horizontal part of the direction has length 1, so up is a slope and not an angle: 1.0
    // looks 45 degrees up, 0.0 stands the body level. Setting rotated makes the end of the frame
    // orthonormalize the matrix.
    const double angle = heading * M_PI / 32768.0;
    orientation_from_direction(&p->orientation.rotation, vec3d{std::cos(angle), std::sin(angle), up});
    p->orientation.rotated = 1;
}

int32_t clamp(int32_t v, int32_t limit)
{
    return v > limit ? limit : v < -limit ? -limit : v;
}

// The turn inputs of this frame (pitch, roll, yaw; ±250).
struct TurnInput {
    int pitch = 0, roll = 0, yaw = 0;
};

// Step 1: the end of a beam-in. True while the frame is taken by it.
bool beaming_down(dynamic* p)
{
    // The frame is held while the emitter's progress lies strictly between 0 and 1. Any other
    // value, or no model, ends the beam-in: the tactical state changes here, so the next frame
    // passes this test and control begins. The ending frame itself still returns true.
    if (p->tactical != TACTICAL_BEAM_DOWN) return false;
    const float progress = p->model ? p->model->GetEmitterProgress() : 0.0f;
    if (progress > 0.0f && progress < 1.0f) return true;
    p->tactical_timer = 5000;
    p->object_flags = static_cast<uint8_t>(p->object_flags & ~OBJBIT_COLLIDABLE);
    p->tactical = p->order == ORDER_HOLD || p->order == ORDER_BAIL_OUT ? TACTICAL_HALT : TACTICAL_WAYFOLLOW;
    return true;
}

// The turn of step 6 and 7: each rate smoothed against the last, then the
// body turned about its third, second and first axis.
uint32_t turn_angle(double rate, int ms)
{
    // The cast goes through int64_t because converting a negative double straight to an unsigned
    // type is undefined. This way a turn to the left wraps modulo 2^32 into the matching unsigned
    // angle. A rate of 250 * 2^19 = 131072000 over 20 ms gives 2621440.
    return static_cast<uint32_t>(static_cast<int64_t>(rate * ms * 0.001));
}

void turn_body(dynamic* p, int ms, double yaw, double pitch, double roll)
{
    // The smoothing works per call, not per millisecond. A held input y builds up as y, 1.5y,
    // 1.75y towards 2y, and after release the rate halves with each call. Calling this with zeros
    // is therefore how a turn fades out.
    vec3d& s = player_on_foot.turn_smooth;   // roll, pitch, yaw
    s.x = roll + s.x * 0.5;
    s.y = pitch + s.y * 0.5;
    s.z = yaw + s.z * 0.5;
    xform3d_rotate_z(&p->orientation, turn_angle(s.z, ms));
    xform3d_rotate_y(&p->orientation, turn_angle(s.y, ms));
    xform3d_rotate_x(&p->orientation, turn_angle(s.x, ms));
}

// On a surface or in water the body only yaws.
void yaw_body(dynamic* p, int ms, double yaw)
{
    // It shares the yaw rate with turn_body, so a turn begun in the air carries on smoothly after
    // touching down.
    vec3d& s = player_on_foot.turn_smooth;
    s.z = yaw + s.z * 0.5;
    xform3d_rotate_z(&p->orientation, turn_angle(s.z, ms));
}

// The pointer goes back to the window's centre, from which the next look
// is measured.
void recentre_mouse()
{
    // The stored coordinates are set as well as the pointer itself, because mouse_look measures
    // from them: the offset is zero at once, even before new mouse input arrives.
    mouse_x = screen_width / 2;
    mouse_y = screen_height / 2;
    mouse_recenter();
}

// Step 11: the mouse turns the body, or the head alone while looking round.
void mouse_look(dynamic* p)
{
    // There are four cases: outside the on-foot view a landed body is just levelled, a pending
    // recentre swallows one frame, the head look turns head_xform alone, and otherwise the mouse
    // turns the body.
    int32_t heading = heading_of(p);
    int32_t pitch = 0;
    if (!view_on_foot() || external_view_on) {
        player_on_foot.relevel_pending = 0;
        if (landed(p)) orient_toward(p, heading, 0.0);
    } else if (player_on_foot.recentre_pending) {
        // The pointer may be anywhere when the look begins, so this frame's offset is thrown away;
        // otherwise the view would jump by it.
        player_on_foot.recentre_pending = 0;
        recentre_mouse();
    } else if (screen_width > 0 && screen_height > 0) {
        // Offsets are scaled by the window size, so the same share of the window turns equally far
        // at any resolution. At 1024 pixels wide, a pointer 100 pixels left of centre gives 100 *
        // 32767 / 1024 = 3199.
        int32_t yaw = (screen_width / 2 - mouse_x) * 32767 / screen_width;
        pitch = (screen_height / 2 - mouse_y) * 21845 / screen_height;
        if (controller_state.invert_y) pitch = -pitch;
        yaw = clamp(yaw, MOUSE_LOOK_LIMIT);
        pitch = clamp(pitch, MOUSE_LOOK_LIMIT);
        if (fp_key_ctrl() && unzoomed()) {
            // The pointer is not recentred here, so its offset stands for the whole head angle and
            // not for a change. That works because head_xform is set back to identity at the start
            // of the frame; without that the head would keep spinning.
            orient_toward(p, heading, 0.0);
            xform3d_rotate_z(&player_on_foot.head_xform, static_cast<uint32_t>(yaw) << 16);
            xform3d_rotate_y(&player_on_foot.head_xform, static_cast<uint32_t>(pitch) << 16);
        } else {
            // Here the offset is a change since the last frame, so the pointer is recentred
            // afterwards. The yaw of 3199 from above takes 319900 / 75 = 4265 units, about 23
            // degrees, off the heading. Pitch adds up in look_pitch across frames and stays within
            // its limit.
            heading -= yaw * 100 / 75;
            look_pitch = person_posture(p) == FP_FLOAT ? 0 : clamp(look_pitch + pitch * 100 / 75, LOOK_PITCH_LIMIT);
            // The look pitch is a rise in 2.30 fixed point once shifted by 18.
            orient_toward(p, heading, look_pitch / 4096.0);
            recentre_mouse();
        }
    }
    // The pitch used below is this frame's mouse offset, and stays 0 when the look was not
    // measured. The wrist aim starts from identity again and takes a quarter of the head look's
    // scale.
    const int slot = person_selected_slot(p);
    if (slot == SLOT_WRIST) {
        xform3d_set_identity(&aim_xform);
        xform3d_rotate_y(&aim_xform, static_cast<uint32_t>(pitch) << 14);
    }
    // Adds to whatever the head look has already put into head_xform, at half its scale.
    if (slot == SLOT_DESIGNATOR || person_die_device(p))
        xform3d_rotate_y(&player_on_foot.head_xform, static_cast<uint32_t>(pitch) << 15);
}

// Step 13: the armed grenade ticks and, when its fuse runs out in the hand,
// drops at the player's feet.
void grenade_step(dynamic* p, int ms)
{
    // A fuse of 0 means nothing is armed, and a mine in the hand does not count down.
    int32_t& fuse = player_on_foot.grenade_fuse;
    int32_t& slot = player_on_foot.grenade_slot;
    if (fuse == 0 || slot == SLOT_MINE) return;
    const int32_t before = fuse;
    fuse -= ms;
    if (fuse >= 0) {
        // Ticks when the whole second changes: 3010 ms less a 20 ms frame is 2990, so 3 becomes 2
        // and the sound plays.
        if (before / 1000 != fuse / 1000) play("GRENADE_TICK.WAV", 0.0f);
        return;
    }
    // Indexed by slot - 24, so the order must follow slots 24 to 27; the range test below keeps
    // the index inside the table.
    static const char* const kModels[] = {"GRENADE_FRAG.3D", "GRENADE_SMOKE.3D", "GRENADE_PROX.3D", "GRENADE_FLASH.3D"};
    if (slot >= 24 && slot <= 27 && p->region_ptr) {
        if (shot* g = dynamic_launch(p->region_ptr, LAUNCH_AHEAD, 0, nullptr, p, 0, kModels[slot - 24], 1.0f, -1)) {
            // The shot lives for half a second more. Its place is held twice, in position and in
            // orientation.position, so both are raised by the eye height before object_moved is
            // told.
            g->life_ms = 500;
            const double eye = person_eye_height(p);
            g->position.z += eye;
            g->orientation.position.z += eye;
            object_moved(g);
        }
    }
    // Disarms even when no shot was launched, be it for another slot, a missing region or a failed
    // launch, so the drop is tried once.
    fuse = 0;
    slot = -1;
    if (p->fp_character) p->fp_character->SetTrigger(false);
}

// Step 14: the jetpack's tag effects follow the jetpack.
void jetpack_effects(dynamic* p)
{
    // jetpack_fx remembers that the effects were handled for this run of the jetpack, so work is
    // done only when it starts or stops. It is set even if the model has no matching tags, which
    // keeps the attach from being repeated frame after frame.
    const bool on = dynamic_jetpack_on(p) != 0;
    if (player_on_foot.jetpack_fx && !on) {
        if (p->model) model_remove_tag_effects(p->model);
        p->effect_flags = static_cast<uint8_t>(p->effect_flags & ~(FX_TAGS_MADE | FX_NO_TAGS));
        player_on_foot.jetpack_fx = 0;
        return;
    }
    if (!on || player_on_foot.jetpack_fx) return;
    const char* setting = settings_contrail_fx();
    // Leaves jetpack_fx at 0, so the setting is read again next frame and the effects can still
    // appear if it changes in mid-flight.
    if (setting && strcasecmp(setting, "off") == 0) return;
    bool made = false;
    if (p->model) dynamic_attach_tag_effects(p->model, "jetpack", &made, 0);
    p->effect_flags |= FX_TAGS_MADE;
    if (!made) p->effect_flags |= FX_NO_TAGS;
    player_on_foot.jetpack_fx = 1;
}

}  // namespace

void player_on_foot_reset()
{
    // The text buffer outlives the reset: the character's movement_text may point to it, and
    // player_on_foot_update allocates a new one only when the pointer is null. Clearing it would
    // leak the old buffer.
    char* text = player_on_foot.state_text;
    player_on_foot = PlayerOnFoot{};
    player_on_foot.state_text = text;
    look_pitch = 0;
    xform3d_set_identity(&aim_xform);
}

char* person_state_text(const dynamic* person)
{
    // Null also for the player until the first controlled frame has allocated the line, so callers
    // must test the result.
    return person && person == player_object ? player_on_foot.state_text : nullptr;
}

bool dynamic_is_afloat(const dynamic* obj)
{
    return obj && (obj->manoeuvre == MANOEUVRE_FLOATING || obj->manoeuvre == MANOEUVRE_SINKING_LISTED);
}

vec3d* vec3d_sub_assign(vec3d* a, const vec3d* b)
{
    a->x -= b->x;
    a->y -= b->y;
    a->z -= b->z;
    return a;
}

bool person_too_tired(const dynamic* person)
{
    const CrewMember* m = person ? crew_of(person) : nullptr;
    // A value of exactly 85 can still run. A person without a filled crew member is never too
    // tired.
    return m && m->IsFilled() && m->GetInjury() > 85;
}

// --- the input tests -------------------------------------------------------------------

bool fp_key_ctrl()
{
    // The middle button does this alone. Left Ctrl also switches off walking and the jetpack in
    // player_on_foot_update, so with the middle button one can look round while walking.
    return (right_button() && held(SC_LCTRL)) || (mouse_buttons & MOUSE_MIDDLE) != 0;
}

bool fp_key_w(const dynamic* p)
{
    // On a surface in the on-foot view the right button alone walks ahead; together with left Ctrl
    // it looks round instead, hence the exclusion. In space just W itself counts.
    return held(SC_W) || (view_on_foot() && !in_space(p) && (held(SC_KP8) || (right_button() && !held(SC_LCTRL))));
}

bool fp_key_s(const dynamic* p)
{
    return (held(SC_S) && !held(SC_LALT)) || (view_on_foot() && !in_space(p) && held(SC_KP2));
}

bool fp_key_a() { return held(SC_A) || (view_on_foot() && unzoomed() && held(SC_KP7)); }
bool fp_key_d() { return held(SC_D) || (view_on_foot() && unzoomed() && held(SC_KP9)); }
bool fp_key_q() { return (held(SC_Q) && !held(SC_LALT)) || (view_on_foot() && held(SC_KP4)); }
bool fp_key_e() { return held(SC_E) || (view_on_foot() && held(SC_KP6)); }
bool fp_key_f() { return held(SC_F) || (view_on_foot() && held(SC_KP_INS)); }

bool fp_key_z(const dynamic* p)
{
    return (held(SC_Z) && !p->person_state[0]) || (view_on_foot() && held(SC_KP_DEL));
}

bool fp_key_shift(const dynamic* p)
{
    // A landed body whose up axis leans more than about 36 degrees from the vertical (cosine 0.81)
    // cannot run.
    if (landed(p) && axis(p, 2).z < 0.81) return false;
    const bool shift = held(SC_LSHIFT);
    // The toggle turns the meaning of Shift round: with person_state[9] zero, Shift runs; with it
    // set, the person runs by default and Shift slows to a walk.
    return shift != (p->person_state[9] != 0) && !person_too_tired(p);
}

bool fp_key_shift_w() { return held(SC_LSHIFT) && (held(SC_W) || (view_on_foot() && held(SC_KP8))); }
bool fp_key_shift_s() { return held(SC_LSHIFT) && (held(SC_S) || (view_on_foot() && held(SC_KP2))); }

bool fp_key_shift_a(const dynamic* p)
{
    return in_space(p) && ((held(SC_LSHIFT) && held(SC_A)) || (view_on_foot() && held(SC_KP4)));
}

bool fp_key_shift_d(const dynamic* p)
{
    return in_space(p) && ((held(SC_LSHIFT) && held(SC_D)) || (view_on_foot() && held(SC_KP6)));
}

bool fp_key_any_move(const dynamic* p)
{
    // These are the keys that start the jetpack and keep it on. Standing on something in space, F
    // alone lifts off, while adrift nearly any movement key will do. Over a surface W does not
    // start it: that takes F, or Z while in the air.
    if (in_space(p)) {
        if (landed(p)) return fp_key_f();
        return held(SC_W) || held(SC_Q) || held(SC_E) || held(SC_F) || held(SC_Z) || held(SC_S) ||
               fp_key_shift_w() || fp_key_shift_s() || fp_key_shift_a(p) || fp_key_shift_d(p) || held(SC_A) ||
               held(SC_D);
    }
    return fp_key_f() || (fp_key_z(p) && !landed(p));
}

// --- footsteps and exertion ------------------------------------------------------------

void player_footstep_sounds(dynamic* p, int ms)
{
    if (p != player_object) return;
    PlayerOnFoot& f = player_on_foot;
    // While no step is due the timer stays at zero, so the first step sounds at once when movement
    // begins. Any overshoot is dropped: with 30 ms frames a 250 ms interval lasts nine frames, 270
    // ms.
    f.step_timer -= ms;
    if (f.step_timer > 0) return;
    f.step_timer = 0;
    const int posture = person_posture(p);
    const int motion = person_motion(p);
    int interval = 0;
    if (posture == FP_STAND || posture == FP_CROUCH) {
        switch (motion) {
        case FP_WALK:
        case FP_WALK_BACK: interval = 575; break;
        // Side steps alternate a long and a short gap, 500 and 250 ms, and the two directions
        // start them on opposite feet.
        case FP_WALK_LEFT: interval = f.foot_toggle ? 500 : 250; break;
        case FP_WALK_RIGHT: interval = f.foot_toggle ? 250 : 500; break;
        case FP_RUN: interval = 250; break;
        case FP_RUN_BACK: interval = 400; break;
        default: break;
        }
    } else if (posture == FP_PRONE) {
        interval = motion == FP_RUN ? 250 : motion == FP_RUN_BACK ? 400 : 0;
    }
    if (interval == 0) return;
    const char* sound = f.foot_toggle ? "PLAYER_STEP5.WAV" : "PLAYER_STEP6.WAV";
    play(sound, f.foot_toggle ? 0.5f : -0.5f);
    if (DebugLog && debug_level >= 2) std::fprintf(DebugLog, "Footstep %s, the next in %d ms\n", sound, interval);
    f.step_timer = interval;
    f.foot_toggle = f.foot_toggle ? 0 : 1;
}

namespace {

int posture_load(const dynamic* p, int posture)
{
    // This comes first, so the postures below count only with firm contact and the jetpack off.
    // The cast serves to read the value through an accessor that takes a non-const person.
    if (dynamic_jetpack_on(const_cast<dynamic*>(p)) || !landed(p)) return 35;
    switch (posture) {
    case FP_STAND: return 10;
    case FP_CROUCH: return 20;
    case FP_PRONE: return -10;
    case FP_JUMP:
    case FP_PRONE_DIVE: return 60;
    case FP_FLOAT: return 15;
    case FP_SWIM: return 70;
    case FP_FLY: return 40;
    default: return 0;
    }
}

int direction_load(int direction)
{
    // The codes are those player_on_foot_update stores, for example 0 for walking ahead, 4 for
    // running ahead and 255 for standing still. A negative load helps the person recover.
    switch (direction) {
    case 0: return 1;
    case 2: return 7;
    case 4: return 50;
    case 5: return 65;
    case 1:
    case 3: return 5;
    case 6:
    case 255: return -15;
    default: return 0;
    }
}

int weapon_load(int slot)
{
    // Slots outside 0 to 23 add nothing, and neither does an empty selection of -1.
    if (slot == 0) return 1;
    if (slot >= 1 && slot <= 4) return 2;
    if ((slot >= 5 && slot <= 9) || (slot >= 12 && slot <= 14) || slot == 23) return 3;
    if (slot >= 15 && slot <= 17) return 4;
    if (slot == 10 || slot == 11) return 5;
    if (slot == 18 || slot == 19) return 6;
    if (slot == 21) return 7;
    if (slot == 20 || slot == 22) return 8;
    return 0;
}

int crew_exertion_factor(int slot)
{
    // The first match wins. A higher factor means both slower tiring and faster recovery, since
    // person_exertion_step divides by it in one case and multiplies in the other.
    if (crew_slot_is_marine(slot)) return 100;
    if (crew_slot_is_pilot(slot)) return 80;
    if (crew_slot_is_officer(slot)) return 70;
    if (crew_slot_is_system_engineer(slot) || crew_slot_is_flight_engineer(slot)) return 75;
    if (crew_slot_is_medic(slot)) return 60;
    return 50;
}

// Amounts of exertion that change fatigue by one point. Recovery needs twice as much as tiring.
constexpr int32_t TIRING = 1058823;
constexpr int32_t RESTING = -2117646;

}  // namespace

void person_exertion_step(dynamic* p, int ms)
{
    const int h = posture_load(p, person_posture(p)) + direction_load(person_move_direction(p)) +
                  weapon_load(person_selected_slot(p));
    CrewMember* m = crew_of(p);
    if (!m) return;
    // Health and crew factor together scale the effort. At 100 each, g is 10000 and the scaling
    // cancels out: standing, walking ahead with slot 0 loads 10 + 1 + 1 = 12, so a second adds
    // 12000 and a fatigue point takes about 88 seconds. At half the health the same walk tires
    // twice as fast and rest helps half as much. A g of zero leaves early, since it is a divisor
    // below.
    const int64_t g = int64_t(crew_exertion_factor(p->crew_index)) * m->GetHealth();
    if (g == 0) return;
    const int64_t step = h > 0 ? int64_t(ms) * h * 10000 / g : int64_t(ms) * h * g / 10000;
    int32_t& e = person_exertion(p);
    e = static_cast<int32_t>(e + step);
    if (e > TIRING) {
        // Taking off the threshold instead of clearing keeps the remainder for the next point.
        // Fatigue moves by at most one point per call, is capped at 100, and in recovery is stored
        // only while it stays above fatigue_floor.
        e -= TIRING;
        const int f = m->GetInjury() + 1;
        m->SetFatigue(f > 100 ? 100 : f);
    } else if (e < RESTING) {
        e -= RESTING;
        const int f = m->GetInjury() - 1;
        if (f > player_on_foot.fatigue_floor) m->SetFatigue(f);
    }
}

// --- the step --------------------------------------------------------------------------

namespace {

enum Gait { GAIT_NONE, GAIT_WALK, GAIT_RUN };

// Step 5 d and e: the jetpack starts, runs and stops; while it runs it
// thrusts by the keys. True while it runs.
bool jetpack_step(dynamic* p, int ms, bool floating, bool seabed, TurnInput& in)
{
    // The mode is 0 when off, 1 at normal thrust and 3 with boost. It is a reference into the
    // person, so each assignment takes effect there directly.
    int32_t& mode = dynamic_jetpack_on(p);
    const int32_t charge = dynamic_jetpack_reserve(p);
    const bool space = in_space(p);
    const FpCharacter* fp = p->fp_character;
    const bool pack = fp && fp->Stock(ITEM_JETPACK) >= 1;
    const int32_t wanted = person_run_toggle(p) ? 3 : 1;
    if (!fp_key_any_move(p) || !pack || (floating && p->position.z <= -5.0) || seabed) {
        mode = 0;
    } else if (mode == 0) {
        // Starting needs a reserve of 9000 in space or 1200 elsewhere, but once running the pack
        // goes on until it is empty. The gap keeps a nearly drained pack from switching on and off
        // with each bit of recharge.
        if (charge >= (space ? 9000 : 1200)) {
            mode = wanted;
            person_on_surface(p) = 0;
            person_set_posture(p, FP_FLY);
        }
    } else {
        mode = wanted;
        if (charge <= 0) {
            p->velocity.z = 0.0;
            mode = 0;
        }
    }
    jetpack_boost = mode == 3 ? 1 : 0;
    if (mode == 0) return false;

    if (!space) dynamic_smooth_yaw(p, ms);
    // Thrust is a change of speed per second. A 20 ms frame at 15 pushes by 0.3, in space by 2.0,
    // and boost doubles both. The damping takes off speed times seconds, so under this step alone
    // a held ahead key in space levels out near 100, or 200 with boost.
    const double t = (space ? 100.0 : 15.0) * (mode == 3 ? 2.0 : 1.0);
    const double push = ms * t * 0.001;
    vec3d damping = p->velocity;
    vec3d_scale_by(&damping, static_cast<float>(ms * 0.001));
    const bool moving = held(SC_W) || held(SC_Q) || held(SC_E) || held(SC_S) || held(SC_A) || held(SC_D) ||
                        fp_key_shift_w() || fp_key_shift_s() || fp_key_shift_a(p) || fp_key_shift_d(p);
    if (moving) {
        vec3d_sub_assign(&p->velocity, &damping);
    } else {
        if (!space) {
            // Air braking: the velocity's own direction times its speed.
            vec3d brake = p->velocity;
            vec3d_scale_by(&brake, static_cast<float>(ms * 0.005 / t));
            vec3d_sub_assign(&p->velocity, &brake);
        }
        // F and Z give lift only in this branch. While one of the direction keys tested above is
        // held they merely keep the pack running.
        const bool up = fp_key_f(), down = fp_key_z(p);
        if (up && down) {
            set_text("FLY HOVER");
            vec3d_sub_assign(&p->velocity, &damping);
        } else if (down) {
            if (!landed(p)) set_text("FLY DESCEND");
            if (space) {
                vec3d_sub_assign(&p->velocity, &damping);
                add_scaled(&p->velocity, axis(p, 2), -push);
            } else {
                p->velocity.z -= push;
            }
        } else {
            set_text("FLY ASCEND");
            if (space) {
                vec3d_sub_assign(&p->velocity, &damping);
                add_scaled(&p->velocity, axis(p, 2), push);
            } else {
                p->velocity.z += push;
            }
        }
    }
    // Over a surface Shift with W or S pitches the body without thrust; in space it does both.
    const bool planet_shift = !space && held(SC_LSHIFT);
    if (fp_key_w(p) && !planet_shift) {
        set_text("FLY AHEAD");
        add_scaled(&p->velocity, axis(p, 0), push);
    }
    if (fp_key_s(p) && !planet_shift) {
        set_text("FLY BACK");
        add_scaled(&p->velocity, axis(p, 0), -push);
    }
    if (fp_key_a()) {
        set_text("FLY LEFT");
        add_scaled(&p->velocity, axis(p, 1), -push);
    }
    if (fp_key_d()) {
        set_text("FLY RIGHT");
        add_scaled(&p->velocity, axis(p, 1), push);
    }
    if (fp_key_shift_a(p)) {
        set_text("FLY ROLL LEFT");
        in.roll = -TURN_INPUT;
    }
    if (fp_key_shift_d(p)) {
        set_text("FLY ROLL RIGHT");
        in.roll = TURN_INPUT;
    }
    if (fp_key_shift_w()) {
        set_text("FLY PITCH DOWN");
        in.pitch = -TURN_INPUT;
    }
    if (fp_key_shift_s()) {
        set_text("FLY PITCH UP");
        in.pitch = TURN_INPUT;
    }
    return true;
}

// An open debug log counts as having cheats on.
bool cheats_on() { return DebugLog || opt_cheats; }

// The jump or dive animation is more than half played.
bool jump_half_played(const dynamic* p)
{
    // Without a body model there is no progress to read, so a jump is treated as still in its
    // first half.
    const FpCharacter* fp = p->fp_character;
    return fp && fp->body_model && fp->body_model->GetAnimationProgress() > 0.5f;
}

// The gear hung on the body's tags, "tag 'model'" each (the models' mesh
// names), empty without a body.
void outfit_text(ModelInstance* body, char* out, size_t size)
{
    out[0] = 0;
    if (!body) return;
    size_t used = 0;
    for (const char* tag : {"~rweapon", "~rholsterhip", "~weaponback", "~itemback", "~wristlaser", "~Headgear"}) {
        ModelInstance* node = body->FindNode(tag);
        ModelInstance* hung = node && node->childAttached[0] ? node->GetChild(0) : nullptr;
        if (!hung) continue;
        const char* name = hung->GetMeshName();
        // A hung model without a mesh name of its own is named after its first child.
        if (!name && hung->GetChild(0)) name = hung->GetChild(0)->GetMeshName();
        const int n = std::snprintf(out + used, size - used, "%s%s '%s'", used ? ", " : "", tag, name ? name : "");
        if (n < 0 || size_t(n) >= size - used) break;
        used += size_t(n);
    }
}

// The place of the person in an object's axes, the speed against it and
// the heading there (the person's first axis in those axes, in degrees
// about their third), after the word that says how it stands to it.
void log_place_by(const dynamic* p, const dynamic* other, const char* how)
{
    vec3d offset, local, moving;
    // The transposed rotation is the inverse of an orthonormal one, so it carries world offsets
    // into the other object's axes. The caller has already checked that the log is open.
    vec3d_sub(&offset, &p->position, &other->position);
    mat3f_transform_transposed(&local, &offset, &other->orientation.rotation);
    vec3d_sub(&moving, &p->velocity, &other->velocity);
    vec3d ahead = axis(p, 0), facing;
    mat3f_transform_transposed(&facing, &ahead, &other->orientation.rotation);
    std::fprintf(DebugLog, " %s '%s' rel %.2f %.2f %.2f speed %.2f heading %.1f", how, info_object_label(other), local.x,
                 local.y, local.z, vec3d_length(&moving), std::atan2(facing.y, facing.x) * 180.0 / M_PI);
}

// At debug level 2 the log follows the player on foot: a line whenever the
// state line changes and every half second besides, with the position and
// the place relative to the object landed on, else to the craft left (in
// that object's axes, and the speed against it).
void log_on_foot_state(const dynamic* p, int ms)
{
    if (!DebugLog || debug_level < 2 || !player_on_foot.state_text) return;
    PlayerOnFoot& f = player_on_foot;
    f.log_ms += ms;
    if (f.log_ms < 500 && std::strcmp(f.logged_state, f.state_text) == 0) return;
    f.log_ms = 0;
    std::snprintf(f.logged_state, sizeof f.logged_state, "%s", f.state_text);
    std::fprintf(DebugLog, "On foot: '%s' at %.2f %.2f %.2f;", f.state_text, p->position.x, p->position.y,
                 p->position.z);
    // The flag is tested before the object is used as a dynamic, here and for the craft below.
    const bool on = landed(p) && p->tower && (p->tower->flags & OBJFLAG_DYNAMIC);
    const dynamic* other = on ? p->tower : p->owner;
    if (other && (other->flags & OBJFLAG_DYNAMIC)) {
        log_place_by(p, other, on ? "landed on" : "beside");
        // Landed on another object (a landing pad), the place beside the
        // craft left follows too.
        const dynamic* craft = p->owner;
        if (on && craft && craft != other && (craft->flags & OBJFLAG_DYNAMIC)) log_place_by(p, craft, "beside");
    } else if (landed(p)) {
        std::fputs(" landed", DebugLog);
    }
    const FpCharacter* fp = p->fp_character;
    const ModelInstance* body = fp ? fp->body_model : nullptr;
    const char* pose = body && fp->animation >= 0 ? body->GetAnimationName(fp->animation) : nullptr;
    std::fprintf(DebugLog, " pose '%s'\n", pose ? pose : "");
    // And the outfit the body wears, whenever it changes.
    char outfit[sizeof f.logged_outfit];
    // Reached only on frames that write a log line, so a change of outfit can show up to half a
    // second late.
    outfit_text(body ? fp->body_model : nullptr, outfit, sizeof outfit);
    if (std::strcmp(outfit, f.logged_outfit) != 0) {
        std::snprintf(f.logged_outfit, sizeof f.logged_outfit, "%s", outfit);
        std::fprintf(DebugLog, "On-foot outfit: %s\n", outfit[0] ? outfit : "none");
    }
}

}  // namespace

void player_on_foot_update(dynamic* p, int ms)
{
    PlayerOnFoot& f = player_on_foot;
    // The DIE device's key delay runs out with the frames on foot.
    if (device_key_delay > 0.0f) device_key_delay = std::max(0.0f, device_key_delay - ms * 0.001f);
    // 1.
    person_ground_speed(p) = 0.0f;
    // The ground speed was cleared just above, so whichever early return follows leaves no speed
    // from the last frame behind.
    if (beaming_down(p)) return;
    // 2.
    if (dynamic_item_action(p) != 0 || open_menu_count > 0) return;
    const bool space = in_space(p);
    // 3.
    if (!space && planet_gas_atmosphere) {
        dynamic_kill(p, nullptr, 0, "Atmosphere");
        return;
    }
    // 4.
    if (!f.state_text) {
        // Allocated once and reused in later frames; player_on_foot_reset keeps it too.
        f.state_text = new (std::nothrow) char[PERSON_STATE_TEXT_SIZE];
        if (!f.state_text) alloc_failed("dyn_fp", __LINE__);
    }
    f.state_text[0] = 0;
    if (p->fp_character) p->fp_character->movement_text = f.state_text;
    // Touching a surface while floating or flying puts the person on their feet. In space contact
    // does not change the posture.
    if (landed(p) && !space && (person_posture(p) == FP_FLOAT || person_posture(p) == FP_FLY)) {
        person_set_posture(p, FP_STAND);
        set_text("STAND");
    }
    person_move_direction(p) = 255;
    // The head turn is built afresh from here, which lets mouse_look treat the pointer's offset as
    // an absolute angle.
    xform3d_set_identity(&f.head_xform);
    if (ms <= 0) return;

    TurnInput in;
    const bool water = dynamic_is_afloat(p);
    bool ahead = false;
    bool run = false;
    bool jetpack = dynamic_jetpack_on(p) != 0;
    Gait gait = GAIT_NONE;
    // Left Ctrl or Alt skips steps a to g, so there is no running, walking ahead or jetpack
    // control. Sideways and backward steps are read further down and still work, at walking pace
    // because run stays false.
    if (!held(SC_LCTRL) && !held(SC_LALT)) {
        run = fp_key_shift(p);
        const bool surface = landed(p);
        // a.
        int posture = person_posture(p);
        // The first half of a jump or dive keeps its posture over water, so the animation is not
        // cut short by swimming.
        const bool airborne_jump = (posture == FP_JUMP || posture == FP_PRONE_DIVE) && !jump_half_played(p);
        if (water && !surface && !airborne_jump) {
            person_select_weapon(p, -1, -1);
            if (run) {
                person_set_posture(p, FP_SWIM);
                person_ground_speed(p) = cheats_on() && held(SC_LSHIFT) ? 50.0f : 5.0f;
            } else {
                person_set_posture(p, FP_FLOAT);
            }
        }
        posture = person_posture(p);
        const bool floating = posture == FP_FLOAT;
        // b.
        ahead = fp_key_w(p);
        if (ahead && posture != FP_JUMP && posture != FP_FLY) {
            if (floating) {
                // Wading changes the velocity by 0.05 per millisecond, 1.0 in a 20 ms frame. Step
                // 7 leaves the velocity alone for this posture, so it builds up.
                add_scaled(&p->velocity, axis(p, 0), ms * 0.05);
                set_text("WADE AHEAD");
            }
            if (run) {
                if (water) {
                    person_ground_speed(p) = 5.0f;
                } else if (surface) {
                    person_ground_speed(p) = 9.0f;
                    gait = GAIT_RUN;
                } else {
                    person_ground_speed(p) = 0.25f;
                    gait = GAIT_WALK;
                }
            } else {
                gait = GAIT_WALK;
                person_ground_speed(p) = surface ? 2.5f : 0.2f;
            }
        } else if (!ahead) {
            // c.
            if (floating) {
                set_text("TREAD WATER");
                const double d = ms * 0.05;
                if (fp_key_s(p)) {
                    add_scaled(&p->velocity, axis(p, 0), -d);
                    set_text("WADE BACK");
                }
                if (fp_key_a()) {
                    add_scaled(&p->velocity, axis(p, 1), -d);
                    set_text("WADE LEFT");
                }
                if (fp_key_d()) {
                    add_scaled(&p->velocity, axis(p, 1), d);
                    set_text("WADE RIGHT");
                }
            }
            if (fp_key_f()) {
                if (surface && water) {
                    person_set_posture(p, FP_JUMP);
                } else if (floating && p->position.z < -1.35) {
                    p->velocity.z += ms * 0.05;
                    set_text("WADE ASCEND");
                }
            } else if (fp_key_z(p) && floating) {
                p->velocity.z -= ms * 0.05;
                set_text("WADE DESCEND");
            }
        }
        // d, e.
        jetpack = jetpack_step(p, ms, floating, surface && water, in);
        // Read again because F may have begun a jump and jetpack_step may have switched to flying.
        posture = person_posture(p);
        if (!jetpack) {
            if (posture == FP_SWIM) {
                // f.
                set_text("SWIM AHEAD");
                if (fp_key_w(p)) {
                    in.pitch = -TURN_INPUT;
                    set_text("SWIM DOWN");
                } else if (fp_key_s(p)) {
                    in.pitch = TURN_INPUT;
                    set_text("SWIM UP");
                }
            } else if (!landed(p) && !water) {
                // g.
                if (!space) {
                    set_text("FALL");
                    dynamic_smooth_yaw(p, ms);
                } else {
                    set_text("DRIFT");
                }
            }
        }
    }
    // A positive turn about the third axis swings the nose to the right.
    if (fp_key_q()) in.yaw = -TURN_INPUT;
    else if (fp_key_e()) in.yaw = TURN_INPUT;

    const bool swimming = person_posture(p) == FP_SWIM;
    if (!landed(p) && !water) {
        // 6.
        if (DebugLog && held(SC_TAB)) p->velocity.z = 0.0;
        // Pitch and roll are scaled by twice as much as yaw. Without a jetpack or swimming the
        // keys do not turn the body, and the zeros let the last turn die away.
        if (jetpack || swimming) {
            turn_body(p, ms, in.yaw * double(1 << 19), in.pitch * double(1 << 20), in.roll * double(1 << 20));
        } else {
            turn_body(p, ms, 0.0, 0.0, 0.0);
            if (space) {
                vec3d damping = p->velocity;
                vec3d_scale_by(&damping, static_cast<float>(ms * 0.001));
                vec3d_sub_assign(&p->velocity, &damping);
            }
        }
        // 8.
        char kept[PERSON_STATE_TEXT_SIZE];
        // The stop motion is wanted for what it does to the person, but it may write its own text.
        // Saving and restoring the line keeps the flying, falling or drifting text from above.
        std::memcpy(kept, f.state_text, sizeof kept);
        motion_with_text(person_motion_stop, p, nullptr);
        std::memcpy(f.state_text, kept, sizeof kept);
    } else {
        // 7.
        yaw_body(p, ms, in.yaw * double(1 << 19));
        bool stepped = false;
        // Walking ahead takes precedence: with W held, A, D and S make no step. Two of those three
        // held together cancel out as well.
        if (!water && !ahead) {
            vec3d_zero(&p->velocity);
            const bool a = fp_key_a(), d = fp_key_d(), s = fp_key_s(p);
            vec3d step;
            if (a && !d && !s) {
                step = axis(p, 1);
                vec3d_scale_by(&step, run ? -3.0f : -1.5f);
                person_move_direction(p) = 1;
                motion_with_text(person_motion_walk, p, "%s LEFT");
                stepped = true;
            } else if (d && !a && !s) {
                step = axis(p, 1);
                vec3d_scale_by(&step, run ? 3.0f : 1.5f);
                person_move_direction(p) = 3;
                motion_with_text(person_motion_walk, p, "%s RIGHT");
                stepped = true;
            } else if (s && !a && !d) {
                step = axis(p, 0);
                if (run && person_posture(p) != FP_JUMP) {
                    vec3d_scale_by(&step, -2.25f);
                    person_move_direction(p) = 6;
                    motion_with_text(person_motion_run, p, "%s BACKWARDS");
                } else {
                    vec3d_scale_by(&step, -1.2f);
                    person_move_direction(p) = 2;
                    motion_with_text(person_motion_walk, p, "%s BACKWARDS");
                }
                stepped = true;
            }
            // Kept apart from the velocity until the end of the frame, where it is added once and
            // cleared. The velocity is zeroed before the next step, so a held key gives a steady
            // 1.5 and not a growing speed.
            if (stepped) f.step_vector = step;
        }
        if (!stepped) {
            if (!water) {
                switch (gait) {
                case GAIT_NONE:
                    person_move_direction(p) = 255;
                    motion_with_text(person_motion_stop, p, nullptr);
                    break;
                case GAIT_WALK:
                    person_move_direction(p) = 0;
                    motion_with_text(person_motion_walk, p, nullptr);
                    break;
                case GAIT_RUN:
                    person_move_direction(p) = 4;
                    motion_with_text(person_motion_run, p, nullptr);
                    break;
                }
            }
            const int posture = person_posture(p);
            // On firm ground the ground speed carries the walk, so leftover velocity is removed.
            // Floating or jumping in water keeps it, or wading would have no effect.
            if (!(water && (posture == FP_FLOAT || posture == FP_JUMP))) vec3d_zero(&p->velocity);
        }
        // 9.
        if (fp_key_q()) append_text(" TURN LEFT");
        else if (fp_key_e()) append_text(" TURN RIGHT");
    }
    // 10.
    if (person_animation_index(p) < 0 && p->fp_character && p->fp_character->body_model) {
        ModelInstance* body = p->fp_character->body_model;
        const int found = body->FindAnimation(space && !landed(p) ? "FlyIdle" : "StandIdle");
        if (found >= 0) {
            body->SetAnimation(found, 1);
            body->SetAnimationFrame(0);
        }
        // A missing animation stores a negative index again, so the search is repeated next frame.
        person_animation_index(p) = found;
    }
    // 11.
    if (!water) mouse_look(p);
    // 12.
    if (person_selected_slot(p) != SLOT_WRIST && p->fp_character && p->fp_character->body_model) {
        // The wrist slot is left out; for the others the hand node returns to its rest place, so
        // no shift or turn lingers on it.
        if (ModelInstance* hand = p->fp_character->body_model->FindNode("~rweapon")) {
            hand->SetPosition(Vector4(0.0f, 0.0f, 0.0f));
            hand->SetRotation(Vector4(0.0f, 0.0f, 0.0f));
        }
    }
    // 13.
    grenade_step(p, ms);
    // 14.
    jetpack_effects(p);
    // 15.
    player_footstep_sounds(p, ms);
    // Repeated small turns let rounding errors creep into the matrix, and its axes would slowly
    // lose length and right angles.
    if (p->orientation.rotated) orientation_orthonormalize(&p->orientation);
    // Runs after posture, direction and slot are settled for the frame, because the load is the
    // sum of the three.
    person_exertion_step(p, ms);
    vec3d_add_to(&p->velocity, &f.step_vector);
    vec3d_zero(&f.step_vector);
    log_on_foot_state(p, ms);
}
