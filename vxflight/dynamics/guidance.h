#pragma once
// Guided weapon flight: missiles and torpedoes steer to their navigation
// point or target with lead, adapt their speed between their slow, cruise
// and top speeds, make targets with a disruptor react, end on the ground,
// and an orbital-strike weapon enters the planet below and comes down on
// its strike point. Also the evasive jink of fighters.

#include <cstdint>

#include "engine/math/vecmath.h"

struct dynamic;

// One frame of a guided weapon; ends with dynamic_commit_position.
void dynamic_guidance_step(dynamic* obj, int ms);
// One frame of an orbital-strike weapon in its planet region.
void orbital_strike(dynamic* obj, int ms);
// The lead (seconds of the target's motion) a weapon aims ahead at range d:
// ahead beyond 1,000, behind between 500 and 1,000, none closer; -1.5..2.0.
float guidance_lead(float distance);
// Starts an evasive jink of a fighter (with the "-J" switch only).
void start_jink(dynamic* obj);

// The strike camera: 0 none, 1 the weapon entered the planet region, 2
// within twice its blast radius of the ground, 3 impact; the strike point
// and the ground height below the weapon; set when a planet-killer struck.
extern int32_t strike_state;
extern vec3d strike_point;
extern double strike_ground_height;
extern uint8_t strike_planet_killer;
// The strike camera's region and its two values (height and distance).
struct region;
extern region* strike_camera_region;
extern float strike_camera_values[2];
// The navigation goal of the last guidance step.
extern vec3d guidance_nav_goal;
// The closest missile coming at the controlled object (distance and point)
// and the controlled craft's incoming-missile counters and warning flags:
// raised by the guidance steps, reset by their reader (the cockpit) each
// frame.
extern float incoming_missile_distance;
extern vec3d incoming_missile_point;
extern int incoming_missiles[2];
extern uint8_t incoming_warning_light;
extern uint8_t incoming_warning_heavy;
