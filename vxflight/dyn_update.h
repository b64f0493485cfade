#pragma once
// The per-object update: one frame of one live object, from its timers and
// end conditions through its flight, repair, movement, AI and tactical
// steps to the committed position, its tow and the terrain look-ahead.

#include <cstdint>

struct dynamic;
struct craft_slot;
struct object_def;

// True for the person kinds (5, 7-9, 34-37).
bool object_def_kind_is_person(const object_def* def);

// The goal-set flag of the steering goal (working_vector_a).
extern uint8_t working_goal_set;

// Advances one object by ms (also called by a tower for what it tows).
void dynamic_update(dynamic* obj, int ms);
// Working percentage of the object's weapons, 0..100.
int dynamic_weapons_percent(const dynamic* obj);
// The main loop's countdown for the player's object: a running hold timer
// (not a permanent wreck) decreases and stays at 1 once it runs out.
void dynamic_vanish_countdown(dynamic* obj, int ms);

// Work-point bins of a craft slot: adds points (scaled by 256 / weight and
// spread over the bin's period) to the bin's demand; the bin's grant.
void craft_add_work(craft_slot* slot, int bin, int points);
int32_t craft_work_bin(const craft_slot* slot, int bin);

// The object's stranded countdown (ms): an order-0 NPC without a script id
// is killed as "Stranded" 900,000 ms after it ran out of orders.
int32_t& dynamic_stranded_timer(dynamic* obj);
constexpr int32_t STRANDED_MS = 900000;
// Beyond this distance from the centre on any axis an NPC is killed.
constexpr double RANGE_LIMIT = 53687091200.0;
