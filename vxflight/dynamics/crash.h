#pragma once
// The collision pass of a region and the responses it hands contacts to.
//
// Once per frame, after every object and gun shot of a region has moved,
// the pass finds what touched what during the frame's motion (the swept
// segment from each object's previous to its snapshot position) and turns
// each contact into a bounce, a weapon's detonation, a body coming to rest
// on a structure, a person stepping back, or damage. It also traces the
// beams of guns and turrets and the region's gun shots and asteroid rocks
// against the hulls of the objects. Everything runs in list order; the
// responses move objects and change flags that later pairs of the same pass
// read, so the order is part of the result.

#include <cstdint>

#include "engine/math/vecmath.h"

struct region;
struct shot;
struct dynamic;

// Bits of an object's flag byte (dynamic::object_flags) that the pass rebuilds.
enum : uint8_t {
    OBJBIT_COLLIDABLE = 0x01,   // takes part in the pass this frame
    OBJBIT_PUSHED = 0x02,       // set back by a contact this frame
};

// Class flag bits (info_object_class_flags) the pass and its responses read.
enum : uint32_t {
    CLASS_NO_COLLISION_DAMAGE = 0x1000000,   // no collision, weapon or debris damage
    CLASS_NO_BEAM_DAMAGE = 0x2000000,        // no beam or gun-shot damage
    CLASS_NO_PERSON_SHOT_DAMAGE = 0x4000000, // no damage from persons' non-weapon shots
};
// Shot flag of an asteroid-field rock on the shot list.
constexpr uint32_t SHOTFLAG_ROCK = 0x10;

// Beam and shot candidates and those that got past the box test, counted
// for the debug line; cleared once per frame by the main loop.
extern int32_t collision_candidate_count;
extern int32_t collision_box_count;
void collision_counters_clear();

// Raised by collision_test_pair when two objects came within reach.
extern uint8_t collision_near_flag;

// The collision pass of a region.
void region_collisions(region* r);
// Whether the last swept pass traced its gun shots through the index of its
// pair walk (for the tests: it keeps that index where its boxes hold the
// shots' boxes of every object, and builds one of its own otherwise).
bool collision_shots_used_pair_index();
// Set (the default): the pass sweeps. An index over the boxes the objects
// swept this frame gives each object only the objects whose boxes lie within
// reach of any test of the pass, and each gun shot the objects its segment
// can reach; the others are passed over without being tested. The pass makes
// the same tests in the same order either way (a test of a pair out of reach
// has no effect and fails); clear it to test every pair.
extern uint8_t collision_pair_filter;

// The swept test of one ordered pair: mode 0 and 1 end on the sphere test
// (0 with a wider reach), mode 2 goes on to the hull test; same_target
// widens the reach for two craft attacking one target; coarse asks the
// hull test for boxes only. On true, collision_hit_point and
// collision_hit_normal hold the contact.
bool collision_test_pair(dynamic* a, dynamic* b, int mode, int same_target, int coarse);

// --- responses ------------------------------------------------------------------

// The momentum exchange along the contact normal that every bounce shares.
struct collision_exchange {
    vec3d contact;
    vec3d position_b;
    vec3d velocity_a;
    vec3d velocity_b;
    shot* body_a;        // its velocity is written unless skip_a
    shot* body_b;        // its velocity is written unless skip_b
    float size_a;
    float size_b;
    float restitution;   // 0.75 in every caller
    uint8_t surface;     // B's region kind (non-zero: a surface region)
    uint8_t skip_a;
    uint8_t skip_b;
};
void collision_response_basis(collision_exchange e);

// obj bounces off the weapon, shot or rock that struck its shield.
void collide_shield_bounce(dynamic* obj, shot* other);
// The spin a hit gives obj (size: a radius or a relative speed).
void collision_impulse(dynamic* obj, int size, vec3d relative_velocity);
// A craft hits an asteroid-field rock of the shot list.
void collide_ship_asteroid(dynamic* ship, shot* rock);
// Two bodies collide; with damage set both may be hurt by the relative speed.
void collide_ship_ship(dynamic* obj, dynamic* other, int damage, int skip_obj, int skip_other);
// Two craft with one target spread their approach offsets.
void collide_separate(dynamic* a, dynamic* b);
// A weapon detonates on impact (struck may be null).
void weapon_impact(dynamic* weapon, dynamic* struck);
// A gun shot or rock does its damage and ends at the contact.
void collide_debris(dynamic* struck, shot* s);

// Damage of a body of radius r at the relative speed s: (s + 10r - 1) /
// (10r + 1), truncated.
int32_t collision_damage(int32_t speed, float radius);
