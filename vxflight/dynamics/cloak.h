#pragma once
// Cloaking devices: the cloak state machine of every object (0 off, 1
// engaging, 2 cloaked, 3 disengaging, 4 cloaked as read from a saved game),
// the model's silver fade, the flicker the player's ship can catch and the
// crew's report of it.

struct dynamic;

// Starts cloaking: the contrail goes; unless already engaging or cloaked the
// model fades out (0.1 s from state 4, else 3 s) and the state is engaging.
void dynamic_cloak_begin(dynamic* obj);
// Starts decloaking: straight off in a hyperspace jump or without a fade under
// way, else disengaging with a 1.5 s fade in.
void dynamic_cloak_end(dynamic* obj);
// Cloaked at once (scripts, mission objects); everyone forgets the object.
void dynamic_cloak_complete(dynamic* obj);
// Visible at once (explosions, scripts).
void dynamic_cloak_reset(dynamic* obj);
// Normalises the cloak state of an object read from a saved game: engaging
// or on become on-restored, disengaging becomes off.
void dynamic_cloak_after_load(dynamic* obj);
// The object fired, was hit or collided: a cloaked object flickers and the
// firing rule may start its decloak.
void dynamic_cloak_disturb(dynamic* obj);
// One frame of the object's cloak, from the object update.
void dynamic_cloak_step(dynamic* obj);

// Bit 5 of the object flags byte: the model's fade is in progress and a fade
// in is due.
constexpr unsigned CLOAK_FADE_FLAG = 0x20;
