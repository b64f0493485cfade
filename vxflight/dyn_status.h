#pragma once
// Object status and person operations.

#include <cstdint>

struct dynamic;

// The height from the object's origin down to the bottom of its model. For
// now: the definition's cached base height when it is known, else 0.
float dynamic_model_base_height(const dynamic* obj);

// A person (not the player) reacts to a hit: a gesture when it needs help,
// and its hit-reaction timer. For now: nothing.
void person_react_to_hit(dynamic* person, int hit);
// Recomputes the condition from the measures of the definition's death mask
// (0x01 health 944, 0x02 integrity 943, 0x04 propulsion 942, 0x08 or 0x10
// integrity 945): their mean, 0 with none; a person's condition is its
// health. While the damage-and-capture timer is 0 the lowest condition
// follows it down.
void dynamic_update_damage_level(dynamic* obj);
// One frame of a person's animation at the frame clock. For now: nothing.
void person_animate_step(dynamic* person, int32_t clock);


struct xform3d;
// Turns an object's beam emitters to its orientation times R. For now:
// nothing (no emitters are built).
void dynamic_align_to(dynamic* obj, const xform3d* rotation);
