#pragma once
// Kills, explosions and removal of objects.
//
// Until explosions are built these do the least their callers need, noted
// at each.

struct shot;
struct dynamic;

// Kills an object in the world (killer may be null; flag as the caller
// passes it; reason for the log and the kill messages). For now: a full
// object's life becomes -1 so that the purge removes it; a bare shot leaves
// the world (presence exploding) and keeps its timer; the reason is kept in
// dynamic_last_kill_reason and logged.
void dynamic_kill(shot* obj, shot* killer, int flag, const char* reason);
// Removes an object without an explosion. For now: presence := removed.
void dynamic_vanish(dynamic* obj);
// The reason of the last kill (null before the first).
extern const char* dynamic_last_kill_reason;

#include <cstdint>

#include "vxflight/vecmath.h"

struct dynamic;

// Hurts an object: the one entry of hits, blasts, collisions and scripts
// (source may be null; text names the cause for the log; bypass skips the
// shields; body marks a hit on a person's body). For now: the call is
// counted and handed to dynamic_damage_hook when one is set (tests), and
// nothing is hurt.
void dynamic_apply_damage(dynamic* obj, int amount, dynamic* source, const char* text, int bypass, int body);
extern int dynamic_damage_calls;
extern void (*dynamic_damage_hook)(dynamic* obj, int amount, dynamic* source, const char* text, int bypass,
                                   int body);

// Where a hit landed: world point, surface normal and a size byte.
struct hit_record {
    vec3d point;
    vec3d normal;
    uint8_t size;
};
// The impact effect of a hit on an object. For now: counted in
// dynamic_hit_effect_calls.
void dynamic_hit_effect(dynamic* obj, const hit_record* hit);
extern int dynamic_hit_effect_calls;
