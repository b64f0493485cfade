#pragma once
// The working pieces the states of the craft tactical step share: the
// values of one call and the recurring actions (steer for a point, go on,
// reach an object). The combat and navigation states are in
// dyn_ai_tactics.cpp, the orbit, route, planet, transporter, landing and
// walking states in dyn_ai_states.cpp.

#include <cstdint>

#include "engine/math/vecmath.h"

struct dynamic;

namespace tactics {

// The working values of one call.
struct Call {
    dynamic* obj;
    int ms;
    float reach;
    bool manual;
    bool broke;
};

void set_state(dynamic* obj, uint8_t state);
// The orders that travel to an object (dock, recover, jump, the three
// pick-ups, leave, tow) fly or walk there in COLLIDE, unless climbing out of
// a planet.
void collide_for_travel_order(dynamic* obj);
bool on_surface(const dynamic* o);
float distance_from_work(const vec3d& p);
// The steer point := p, with its distance from the working position.
void steer_for(dynamic* obj, const vec3d& p);
// Hyperspace toward an object (none: the steer point) and the manoeuvre step.
void go_on(Call& c, dynamic* toward);
void signal_reach(dynamic* obj, const dynamic* reached);
vec3d forward_of(const dynamic* o);

// The progress of the model's particle emitter, 0..1 (1 for an object
// without a model: it has no effect to wait for).
float emitter_progress(dynamic* obj);
// The transporter effect has run on the object. Beamed up: the report "<label>
// <DYN_TAC_LEFT> <region>" and the object is gone (the player in person hands
// control to the command ship, shown on the tactical map). Beamed down: the
// effect bit cleared, HALT for HOLD or BAIL OUT, else WAYFOLLOW. Both set the
// fade timer to 5000.
void beam_up_done(dynamic* obj);
void beam_down_done(dynamic* obj);

// The states of dyn_ai_states.cpp.
void state_enter_orbit(Call& c);
void state_orbit(Call& c);
void state_beam_up(Call& c);
void state_beam_down(Call& c);
void state_wayfollow(Call& c);
void state_leave_planet(Call& c);
void state_deploy_team(Call& c);
void state_walk(Call& c, uint8_t state);
void state_land(Call& c);
void state_landing_ops(Call& c);

// Shared with the person tactical step.
// What the object does on reaching an object, the script told, the working
// position reset.
void reach_object(dynamic* obj, dynamic* reached);
// A point in the frame of another object: base plus the object's formation
// offset carried by its orientation.
vec3d formation_point(const dynamic* o, const vec3d& base);
// The walking heading step per call: 0x00C80000 of a full turn.
constexpr double WALK_TURN = 0x00C80000 / 4294967296.0 * 2.0 * 3.14159265358979323846;
// Turns the heading about the object's up axis by an angle in radians
// (positive: left).
void turn_heading(dynamic* obj, double angle);
// Steers for the patrol point being walked or flown to (on a planet at the
// current height); on arrival the next point is taken, and after the last
// the path is made anew from its old first point (*arrived: the point was
// reached). False when the object has no path left.
bool steer_for_patrol_point(dynamic* obj, bool* arrived);
// Steers for the leader's formation point when it lies farther than both
// radii and 160000 away (true); false otherwise or without a leader.
bool steer_for_far_formation(dynamic* obj);

}  // namespace tactics
