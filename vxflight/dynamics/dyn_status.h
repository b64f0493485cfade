#pragma once
// Object status and person operations.

#include <cstddef>
#include <cstdint>

struct dynamic;

// The height from the object's origin down to the bottom of its model,
// cached in the definition (-1 there: not yet measured; a measure of
// exactly -1 is kept as 0). A person measures its animated model each call.
// 0 while the object has no model to measure.
float dynamic_model_base_height(const dynamic* obj);
// Makes the model again when the "OptimizeModels" setting changed, undoes
// the break-up of a model that leaves no wreck, and gives the object a
// damage-decal level 0..3 (at random when it has none) whose bitmap
// ("damageL1.tga" .. "damageL4.tga") is loaded.
void dynamic_damage_decals(dynamic* obj);
constexpr int DAMAGE_DECAL_LEVELS = 4;
// The object's altitude in whole feet: above sea level, or above the ground
// (" AGL") while it is above it, else above sea level (" MSL"); the suffix
// only when asked, "12.3" thousands with the decimal form above 1,000 feet.
// Writes the text when a buffer is given (cut to `size`); returns the feet.
long dynamic_altitude_text(const dynamic* obj, char* buffer, size_t size, int suffix, int above_sea, int decimal);

// A person (not the player) reacts to a hit: the care gesture when it needs
// help and its gesture wait (1032) is over; a hit (or a spent timer) sets
// the hit-reaction timer (1028) to 3,000 ms.
void person_react_to_hit(dynamic* person, int hit);
// Advances a person's character from its last animation time to the clock
// in slices of at most 50 ms: the rest of a jump at half speed, and a prone
// dive that ends prone moves the update's working position 1.45 forward.
// A person never animated before (or whose time lies ahead of the clock)
// starts at the clock rather than replaying the game's time.
void person_animate_step(dynamic* person, int32_t clock);
// True for a full person whose character lies prone (posture 2) once its
// lie-down timer has run out.
bool person_is_prone(const dynamic* obj);
// The commander's ship location id, -1 when the crew has no commander or
// he has no location.
int commander_ship_location();
// Whether the commander is aboard this craft: in its own location, or in a
// craft carried aboard it (the command craft holds the fighters, shuttles
// and other craft that are not out; a shuttle holds the other craft it
// carries). Outside the ship (107, 108) he is aboard no craft.
bool craft_crew_location_matches(const dynamic* craft);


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
