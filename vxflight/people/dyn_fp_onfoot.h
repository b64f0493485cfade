#pragma once
// The player on foot: once per frame, while the controlled object is the
// player's person, the on-foot keys and the mouse choose posture and gait,
// set the requested ground speed, side steps, swimming, wading, the jetpack
// and falling, turn the body and aim the head, tick an armed grenade, hang
// the jetpack effects, play the footsteps and add exertion. The movement
// itself (terrain, water, air) is left to the persons' movement step, which
// carries the person at the requested ground speed along its first axis.

#include <cstdint>

#include "vxflight/world/angles.h"
#include "engine/math/vecmath.h"

struct dynamic;

// Test seam: every sound the on-foot step plays is reported here too (the
// file name and the pan).
extern void (*on_foot_sound_trace)(const char* name, float pan);

constexpr int PERSON_STATE_TEXT_SIZE = 40;

// The values of the player's person that the on-foot control keeps from
// frame to frame and that have no place in the object record. One person
// walks under the player's control at a time; leaving a craft resets them.
struct PlayerOnFoot {
    uint8_t foot_toggle = 0;     // alternates the two footstep sounds
    int32_t step_timer = 0;      // ms to the next footstep
    uint8_t fatigue_floor = 0;   // resting never lowers the fatigue to this or below
    uint8_t jetpack_fx = 0;      // the jetpack's tag effects are attached
    vec3d step_vector;           // side or backward step of this frame
    vec3d turn_smooth;           // roll, pitch and yaw rates applied last frame
    xform3d head_xform;          // the head's own turn (free look, item tilt)
    int32_t grenade_slot = -1;   // grenade slot 24-28 armed for a throw, -1 none
    int32_t grenade_fuse = 0;    // ms left of the armed grenade's fuse
    uint8_t relevel_pending = 0; // the body is to be set upright again
    uint8_t recentre_pending = 0;// the mouse is to be recentred before it looks
    char* state_text = nullptr;  // the 40-character state line (the HUD's)
    // The debug log's last state line and the ms since it was written.
    char logged_state[PERSON_STATE_TEXT_SIZE] = {};
    int32_t log_ms = 0;
    // The gear last logged as hung on the body's tags.
    char logged_outfit[256] = {};
};
extern PlayerOnFoot player_on_foot;
// Forgets the frame-to-frame values (the state line stays allocated).
void player_on_foot_reset();

// The state line of a person ("WALK LEFT", "FLY ASCEND" ...): the player's
// person's 40-character buffer, null for any other person or before the
// first on-foot frame.
char* person_state_text(const dynamic* person);

// The accumulated mouse-look pitch (-7936 .. 7936) and the wrist weapon's
// aim pitch, read by the aim trace and by launches.
extern int32_t look_pitch;
extern xform3d aim_xform;

// The on-foot step of one frame; ms 0 does only the preamble.
void player_on_foot_update(dynamic* person, int ms);
// The footsteps of the player's person, and the exertion it adds.
void player_footstep_sounds(dynamic* person, int ms);
void person_exertion_step(dynamic* person, int ms);
// The crew member of the person exists, holds its slot and its fatigue
// factor is above 85.
bool person_too_tired(const dynamic* person);
// Afloat: the manoeuvre mode FLOATING, or the second SINKING mode.
bool dynamic_is_afloat(const dynamic* obj);
// a := a - b, component by component; answers a.
vec3d* vec3d_sub_assign(vec3d* a, const vec3d* b);

// The on-foot input tests (fixed scan codes, the mouse buttons, view 24).
bool fp_key_ctrl();
bool fp_key_w(const dynamic* person);
bool fp_key_s(const dynamic* person);
bool fp_key_a();
bool fp_key_d();
bool fp_key_q();
bool fp_key_e();
bool fp_key_f();
bool fp_key_z(const dynamic* person);
bool fp_key_shift(const dynamic* person);
bool fp_key_shift_w();
bool fp_key_shift_s();
bool fp_key_shift_a(const dynamic* person);
bool fp_key_shift_d(const dynamic* person);
bool fp_key_any_move(const dynamic* person);

// The person values the step reads and writes are those of
// vxflight/people/dyn_fp_fields.h.
