#pragma once
// Object status and person operations.

#include <cstddef>
#include <cstdint>

struct dynamic;

// The height from the object's origin down to the bottom of its model. For
// now: the definition's cached base height when it is known, else 0.
float dynamic_model_base_height(const dynamic* obj);
// The object's altitude in whole feet: above sea level, or above the ground
// (" AGL") while it is above it, else above sea level (" MSL"); the suffix
// only when asked, "12.3" thousands with the decimal form above 1,000 feet.
// Writes the text when a buffer is given (cut to `size`); returns the feet.
long dynamic_altitude_text(const dynamic* obj, char* buffer, size_t size, int suffix, int above_sea, int decimal);

// A person (not the player) reacts to a hit: a gesture when it needs help,
// and its hit-reaction timer. For now: nothing.
void person_react_to_hit(dynamic* person, int hit);
// One frame of a person's animation at the frame clock. For now: nothing.
void person_animate_step(dynamic* person, int32_t clock);
// True for a full person lying prone (posture 2). For now the lie-down
// timer is not read.
bool person_is_prone(const dynamic* obj);


struct xform3d;
// Turns an object's beam emitters to its orientation times R: each starts at
// its point on the object and reaches 536,870,912 along the turned first
// axis, and is set firing.
void dynamic_align_to(dynamic* obj, const xform3d* rotation);

// Recomputes the condition from the integrity bytes that the definition's
// death mask selects (a person: its health, or its crew member's); while the
// damage timer is 0 the health percentage follows it down.
void dynamic_update_damage_level(dynamic* obj);
// The death step of an object out of play (the region calls it each frame):
// a person's death, or the break-up of an exploding object, whose end throws
// the fragments and whose length sets the presence byte until the purge.
// person_die (declared with the persons, dyn_fp.h) is defined here.
// The death particles of a person.
void dynamic_death_effect(dynamic* obj);
// Break-up time after which an exploding model's break-up has ended (the
// last part leaves by then).
constexpr int BREAKUP_END_MS = 15000;
