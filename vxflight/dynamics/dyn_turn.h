#pragma once
// Turning primitives: every steered object turns one axis of its
// orientation (or a given vector) toward a direction by a rate-limited step
// about the axis perpendicular to both.

#include <cstdint>

#include "vxflight/world/angles.h"
#include "engine/math/vecmath.h"

struct dynamic;

// One turn, passed by value.
struct turn_request {
    int mode = 1;              // 1, 2 or 3: the object axis (mode - 1) whose side decides the sign; 0 none
    vec3d target;              // direction to turn toward
    vec3d reference;           // the axis being swung
    float rate = 0.0f;         // step per unit of |target x reference|
    int cap = 0;               // largest step (binary-angle units >> 16)
    uint8_t force = 0;         // keep the far-side sign
    vec3d* vector = nullptr;   // turn this vector instead of the object
};

// Sets the rotation of x to a turn about the axis (x, y, z) by a 32-bit
// binary angle; the identity for angle 0 or an axis within 2^-21 of zero.
void orientation_rotate_axis(xform3d* x, double ax, double ay, double az, uint32_t angle);

// Turns the object (or the request's vector) one step toward the target
// direction; returns the step taken, 0 for no turn.
int dynamic_turn_toward(dynamic* obj, turn_request request);

// Brings the object's up axis back toward world up at 20,000 units per
// second, at most 8,192 per call.
int dynamic_level_roll(dynamic* obj, int ms);
