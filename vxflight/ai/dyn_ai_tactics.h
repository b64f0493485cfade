#pragma once
// The working pieces the states of the craft tactical step share: the
// values of one call and the recurring actions (steer for a point, go on,
// reach an object). The combat and navigation states are in
// dyn_ai_tactics.cpp, the orbit, route, planet, transporter, landing and
// walking states in dyn_ai_states.cpp.

#include <cstdint>

#include "vxflight/world/vecmath.h"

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

// The states of dyn_ai_states.cpp.
void state_enter_orbit(Call& c);
void state_orbit(Call& c);
void state_beam_up(Call& c);
void state_beam_down(Call& c);
void state_wayfollow(Call& c);
void state_leave_planet(Call& c);
void state_walk(Call& c, uint8_t state);
void state_land(Call& c);
void state_landing_ops(Call& c);

}  // namespace tactics
