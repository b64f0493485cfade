#pragma once
// The asset manager's side of damage and losses: the systems of the command
// craft and of the carried craft (their records, CompartmentAt), a hit's
// officer reports and consequences, repair plans, the system engineers and
// repair teams, the ship condition, the command craft's deployed drones, and
// the records of craft, pods and crew lost in combat.

struct PlayerAssets;

// Groups of the player's craft as the damage code names them.
constexpr int PAPI_GROUP_SHIP = 0, PAPI_GROUP_FIGHTER = 1, PAPI_GROUP_SHUTTLE = 2, PAPI_GROUP_OTHER_CRAFT = 3;
constexpr int PAPI_SYSTEMS_MAX = 65;
// State of a deployed drone's unit record: lost (DESTROYED).
constexpr int PAPI_UNIT_LOST = 3;

// Every system record of the object, ship and craft, fresh (operational at
// 100). Units keep their records (papi_craft.cpp).
void papi_damage_reset();

// A hit on ship system 0..64 of the object (more than 100 counts as 100;
// nothing when its condition is already 0): the officers' reports before
// the hit, the record's damage, what the hit costs (locations, cargo, launch
// slots, craft, crew, power, radiation), then the ship condition.
void papi_damage_system(int system, int percent);
// Damage a system of one carried craft (papi_craft.cpp): the record's
// damage, then a hit on the hull armour hurts the people aboard and, for
// shuttles and other craft, costs each item kind held 1/3 to 2/3 of the
// percentage of its count (a carried craft and unit take their share).
void papi_damage_fighter_system(int fighter, int system, int percent);
void papi_damage_shuttle_system(int shuttle, int system, int percent);
void papi_damage_other_craft_system(int craft, int system, int percent);
// The condition of a system's record (index 0 for the command craft); 0
// outside the tables or without the object.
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

// --- repairs, engineers and repair teams, ship condition ----------------------------
// Plans the repair of system n (0-736) in its record's repair mode, taking
// the parts or unit from the cargo, or at a base from the selected market:
// mode 1 the damaged parts in stock, 2 the unit, 3 the variant chosen
// (entry of the system's variant list; -1 keeps the selection). Modes 2 and
// 3 refuse and unset the mode when the unit is not in stock. The work is
// added to the record (a surcharge when the chief engineer is not on
// station), an idle record becomes ordered (0), at a base the work is
// halved, and a craft system puts its craft in repair (8).
void papi_plan_repair(PlayerAssets* p, int system, bool at_base, int chosen_variant = -1);
// The system engineers (slots 17-36) working on a system: ACTIVE members
// whose assignment is that system's number.
int papi_count_engineers_on_system(PlayerAssets* p, int system);
// The system engineers and repair teams free for duty (active, no
// assignment or on station).
int papi_count_engineers_on_station(PlayerAssets* p);
int papi_count_teams_on_station(PlayerAssets* p);
// Puts k engineers (teams) on system n: on-station ones first, then any
// free one; a surplus goes back on station (teams: no assignment) from the
// last down. The record's crew time is the clock when the count changed.
void papi_assign_system_engineers(PlayerAssets* p, int system, int wanted);
void papi_assign_repair_teams(PlayerAssets* p, int system, int wanted);
// Changes the count on system n by the change and assigns it; the record is
// then suspended (5) with nobody on it, else under repair (4).
void papi_change_system_engineers(PlayerAssets* p, int system, int change);
// The ship condition word from the vital systems, the decks' contamination
// and anyone at large aboard: EVACUATE, RED, YELLOW or GREEN.
void papi_update_ship_condition(PlayerAssets* p);
