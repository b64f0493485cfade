#pragma once
// The asset manager's side of damage and losses: the systems of the command
// craft and of the carried craft, the command craft's deployed drones, and
// the records of craft, pods and crew lost in combat.
//
// Until the asset manager keeps its compartment and craft records, the
// integrities live in a table here: every system of every craft at 100
// after papi_damage_reset.

struct PlayerAssets;

// Groups of the player's craft as the damage code names them.
constexpr int PAPI_GROUP_SHIP = 0, PAPI_GROUP_FIGHTER = 1, PAPI_GROUP_SHUTTLE = 2, PAPI_GROUP_OTHER_CRAFT = 3;
constexpr int PAPI_SYSTEMS_MAX = 65;
// State of a deployed drone's unit record: lost (DESTROYED).
constexpr int PAPI_UNIT_LOST = 3;

// Every system at 100, every drone deployed at condition 100, no losses.
void papi_damage_reset();

// Damage a system of the command craft (0..64) by a percentage (at most
// 100); the integrity does not fall below 0.
void papi_damage_system(int system, int percent);
// Damage a system of one carried craft (papi_craft.cpp): the record's
// damage, then a hit on the hull armour hurts the people aboard and, for
// shuttles and other craft, costs each item kind held 1/3 to 2/3 of the
// percentage of its count (a carried craft and unit take their share).
void papi_damage_fighter_system(int fighter, int system, int percent);
void papi_damage_shuttle_system(int shuttle, int system, int percent);
void papi_damage_other_craft_system(int craft, int system, int percent);
// The integrity percentage of a system (index 0 for the command craft);
// 0 outside the tables.
int papi_system_integrity(int group, int index, int system);
// The craft's second vital system (its loss destroys the craft): the
// reactor (fighter 6, shuttle 3, other craft 5); 0 for the command craft
// (papi_craft.cpp).
int papi_second_vital_system(int group);

// A ground unit (0..15) loses condition; at 14 or below it is DESTROYED,
// the chief engineer reports it once and shuttles carrying it drop it.
// Its state and condition are the unit record's (papi_craft.cpp).
void papi_damage_unit(int drone, int amount);
int papi_unit_state(int drone);
int papi_unit_condition(int drone);
// The unit is lost (it left the world): DESTROYED.
void papi_unit_lost(int drone);

// Losses in combat (papi_craft.cpp): a fighter's crew ejected into the
// pod (state 13, the crew aboard assigned to the pod), the pod lost (its
// crew die, DESTROYED), an other craft destroyed (its crew die, every
// shuttle drops it).
void papi_fighter_ejected(int fighter);
void papi_fighter_evacpod_lost(int fighter);
void papi_other_craft_destroyed(int craft);
// The evacuation word (1: the pods are recovered at once).
extern int papi_evacuation_word;

// --- craft operations' needs ---------------------------------------------------------
// The system engineers (slots 17-36) working on a system: ACTIVE members
// whose assignment is that system's number.
int papi_count_engineers_on_system(PlayerAssets* p, int system);
