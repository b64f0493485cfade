#pragma once
// Cloaking devices.
//
// Until cloaks are built these do the least their callers need.

struct dynamic;

// One frame of the object's cloak. For now: nothing.
void dynamic_cloak_step(dynamic* obj);
// Drops a cloak that is engaging or on. For now: cloak state := off.
void dynamic_cloak_end(dynamic* obj);
// The object fired, was hit or collided: the cloak reacts. For now: nothing.
void dynamic_cloak_disturb(dynamic* obj);
// Starts cloaking. For now: cloak state := engaging.
void dynamic_cloak_begin(dynamic* obj);
// An exploding object's cloak is dropped at once. For now: cloak state :=
// off.
void dynamic_cloak_reset(dynamic* obj);
// Normalises the cloak state of an object read from a saved game: engaging
// or on become on-restored, disengaging becomes off.
void dynamic_cloak_after_load(dynamic* obj);
