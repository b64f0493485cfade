#pragma once
// Damage, kills, explosions and debris.
//
// dynamic_apply_damage is the one entry through which hits, blasts,
// collisions and scripts hurt an object (dyn_damage.cpp). dynamic_kill ends
// an object's life and hands a full object to dynamic_explode (dyn_kill.cpp);
// the blast of fragments, the line of sight of blast damage and the impact
// effect of a hit are in dyn_explode.cpp.

#include <cstdint>

#include "engine/math/vecmath.h"

struct shot;
struct dynamic;

// --- damage ----------------------------------------------------------------------
// Hurts an object in the world (source may be null or not in the world: no
// culprit then; text names the cause when there is no source; bypass skips
// the shields; body marks a hit on a person's body). Splits the amount
// between shields, hull and systems, updates condition and health, lets the
// object flee, become disabled and call for help, and kills it ("Excessive
// Damage") when a vital measure is used up. The player's own craft and crew
// go through the asset routines below.
void dynamic_apply_damage(dynamic* obj, int amount, dynamic* source, const char* text, int bypass, int body);
// The key commands' hit: a full object as dynamic_apply_damage; a bare
// record loses the amount from its energy and is killed below 0.
void dynamic_apply_hit_unshielded(shot* obj, int amount, dynamic* source, const char* text, int bypass, int flag);
// Calls of dynamic_apply_damage, and a recording hook for tests: when
// set, the call is handed to it in place of the damage.
extern int dynamic_damage_calls;
extern void (*dynamic_damage_hook)(dynamic* obj, int amount, dynamic* source, const char* text, int bypass,
                                   int body);

// A random integrity byte (0 the second, 1 the fourth, 2 the first, 3 the
// third) loses up to `rest`, which is reduced by what it lost; false when all
// four are 0.
bool dynamic_damage_random_system(dynamic* obj, int* rest);

// The player's asset routines: true when the asset is destroyed.
bool ship_take_damage(dynamic* obj, int amount, int bypass);
bool fighter_take_damage(dynamic* obj, int amount, int bypass);
bool shuttle_take_damage(dynamic* obj, int amount, int bypass);
bool vehicle_take_damage(dynamic* obj, int amount, int bypass);
bool crew_person_take_damage(dynamic* obj, int amount, int bypass);

// The crew's voice reports of a hit on the controlled craft, and its shield
// gauge. old_value is the old condition (old health for fighters).
void damage_voice_cue(dynamic* craft, int old_integrity, int old_value, int old_shields, int new_integrity);

// Every sound and voice the damage and kill code plays is also handed to
// this recorder when one is set (voice: 1 for a queued voice clip).
extern void (*dynamic_sound_trace)(const char* name, int voice);

// --- kill, explosion, removal ------------------------------------------------------
// Kills an object in the world (killer may be null; pods 1 lets a full object
// launch its pods and escape units; reason for the log). Anything not in the
// world is left alone. A full object explodes (its result is returned); a
// bare shot stays in the world until its timer runs out (0).
int dynamic_kill(shot* obj, shot* killer, int pods, const char* reason);
// The explosion of a full object (also the end of a sinking ship).
int dynamic_explode(dynamic* obj, dynamic* killer, int pods, const char* reason);
// Removes an object without an explosion (presence removed, for the purge).
void dynamic_vanish(dynamic* obj);
// A ship starts to list (8,000 ms) unless it already lists or sinks.
void dynamic_start_listing(dynamic* obj);
// Fills a pod with `count` entries of random salvage of `amount` each.
void dynamic_salvage_list(dynamic* pod, int count, int amount);
// The reason of the last kill of an object in the world (null before the
// first).
extern const char* dynamic_last_kill_reason;
// The text of the last kill or first attack, shown by the cockpit.
constexpr int KILL_MESSAGE_SIZE = 256;
extern char kill_message_line[KILL_MESSAGE_SIZE];
// The player's own craft or person that died last (null when none).
extern dynamic* last_player_object;
// The player's craft and crew take no hull or system damage ("-i", keys and
// scripts toggle it): opt_invulnerable of vxmain.

// --- blast, debris, hit effect -------------------------------------------------------
// The fragments of a breaking object ("FRAG0"-"FRAG6", rocks "ASTEROID13"-
// "ASTEROID18" for an asteroid), with the ExplosionFragments setting on.
void dynamic_blast(dynamic* obj);
// True when the first object on the segment from the blast object's surface
// toward other is other (line of sight of blast damage).
bool debris_trace(dynamic* blast, dynamic* other);
// Blast damage of a grenade, type-11 weapon or mine: objects within the
// definition's GRANGE take ENERGY inside GRANGE / sqrt(ENERGY), else
// ENERGY / d^2, where the line of sight is open.
void dynamic_blast_damage(dynamic* obj);

// Where a hit landed: world point, surface normal and a size byte.
struct hit_record {
    vec3d point;
    vec3d normal;
    uint8_t size;
};
// The impact effect of a hit on an object; counted in
// dynamic_hit_effect_calls, its style (0 none, 1 hull, 2 weak shield,
// 3 strong shield) in dynamic_hit_effect_style.
void dynamic_hit_effect(dynamic* obj, const hit_record* hit);
extern int dynamic_hit_effect_calls;
extern int dynamic_hit_effect_style;
// Fragments made by dynamic_blast so far.
extern int dynamic_blast_fragments;

// The wreck blast node of an object seen from other (only while the event
// camera is idle and both share a region) and a person's death effect node.
// Both are counted in dynamic_effect_nodes.
void dynamic_wreck_blast_node(dynamic* obj, dynamic* other);
void dynamic_death_effect_node(dynamic* obj);
extern int dynamic_effect_nodes;
// The white full-screen flash of an exploding kind-39 object.
void effect_white_flash(int ms);
