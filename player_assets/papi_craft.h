#pragma once
// Craft operations of the player's ship: launching and docking fighters and
// shuttles, the fighter bay positions, readying docked fighters with the
// flight engineers, and the crew look-ups by craft. Every operation works on
// the global asset object (`papi`) and does nothing without it.
//
// Launch and docking answer null when done, else the refusal text (a
// language text, or one built into a buffer of the operation that the next
// call overwrites). papi_fighter_launch and papi_shuttle_launch are declared
// in papi.h.

#include <cstdint>

struct CompartmentRecord;
struct PowerConsumer;
struct PlayerAssets;

// The fighter has docked: a bay position, then readying. Refused with the
// flight deck destroyed, launch control without power or no bay position.
const char* papi_fighter_docked(int fc);
// Gives the fighter a bay position (the docking choice) without the deck
// and power tests, the message or readying.
void papi_assign_fighter_bay(int fc);
// The shuttle has docked: its systems and a carried craft back in the bay,
// fuel from the auxiliary charger, READY.
const char* papi_shuttle_docked(int sc);
// The craft's systems into the shuttle and craft bay (location 53), its
// location linked with the bay both ways; nothing with the shuttle launch
// bay destroyed.
void papi_dock_shuttle(int sc);
void papi_dock_other_craft(int oc);
// Other craft back in the bay: systems, links, READY, fuel from the
// auxiliary charger.
void papi_other_craft_docked(int oc);

// One readying step of a fighter (w: work per readying engineer).
void papi_fighter_tick(int fc, int w = 1);
// Readying work set and the state taken from it; with an able combat officer
// the flight engineers' rota runs.
void papi_fighter_start_readying(int fc);
// Sorts the 20 flight engineers into readying, on station and off duty,
// fit or tired, and assigns and releases them.
void papi_flight_engineer_rota();
// The fighter's loadout brought back to its loadout type's row from the
// hold: each entry not yet holding its row's item takes it (or the first
// weapon whose name begins with the same three letters), the item it held
// going back to the hold; an item the hold has no room for stays. Nothing
// in MANUAL rearm mode, while DEPLOYED or without a loadout type.
void papi_fighter_rearm(int fc);

// Crew look-ups: the n-th crew slot (0-236) matching, 255 when none.
int papi_find_transporter_crew(int n);
// The n-th flight engineer (index 0-19) readying the fighter, 255 none.
int papi_find_readying_crew(int fc, int n);
// Whether an occupant flagged HOSTILE is in the fighter.
int papi_fighter_has_hostile(int fc);
// The pilot look-ups under their other names (pilot index 0-7, 253 the
// commander, 255 none).
int papi_find_fighter_pilot(int fc);
int papi_find_fighter_copilot(int fc);


// The transporter sends the crew assigned to it from the transporter room
// to a place, or brings back those waiting for extraction there; below
// condition 26 each one dies with chance 1 in 10. The result text; refused
// without the tactical officer or chief engineer on station, with the room
// or the tactical computer destroyed, or with too little power.
const char* papi_transporter_deploy(int place);
const char* papi_transporter_retrieve(int place);

// One step of a shuttle or other craft under repair: unworked repairs
// suspended; with none scheduled READY (the combat officer reports once).
// An other craft is rearmed meanwhile while the tactical officer is on
// station.
void papi_shuttle_tick(int sc);
void papi_other_craft_tick(int oc);
// The other craft's empty loadout entries take item 283 from the hold
// while it has some; nothing while it or a shuttle carrying it is DEPLOYED
// or that shuttle DESTROYED.
void papi_other_craft_rearm(int oc);

// The game minute the craft is ready: a READYING fighter at clock + work /
// its readying engineers, a craft under repair at the latest repair end of
// its systems; 0 otherwise. One less in phases 1 and 2 of the tick cycle.
uint32_t papi_fighter_ready_time(int fc);
uint32_t papi_shuttle_ready_time(int sc);
uint32_t papi_other_craft_ready_time(int oc);
// The other craft's mission text ("UNKNOWN" outside 0-3).
const char* papi_other_craft_mission_name(int oc);

// The ten loadout entries (item kinds, 9999 empty) of a fighter (group 1)
// or other craft (group 3); null for any other group or index.
int16_t* papi_craft_loadout(int group, int index);

// System record j of a carried craft (group 1 fighter, 2 shuttle, 3 other
// craft, as papi_damage.h names them); null outside.
CompartmentRecord* papi_craft_system(int group, int index, int system);

// Ground units: READY, the place cleared (0) or set.
void papi_unit_set_ready(int u);
void papi_unit_clear_place(int u);
void papi_unit_set_place(int u, int place);

// Carrying: a DEPLOYED unit or other craft boards a shuttle that carries
// none of its kind and has room for it (0 done, 1 refused): READY, the
// chief engineer (unit, 446) or combat officer (craft, 294) reports once.
// Deploying sets the carried one DEPLOYED at the place (the unit with the
// chief engineer's 445 once); nothing without one.
int papi_shuttle_pick_up_unit(int u, int sc);
void papi_shuttle_deploy_unit(int sc, int place);
void papi_shuttle_deploy_other_craft(int sc, int place);
// The first shuttle carrying the other craft, -1 none; the other craft a
// shuttle carries, -1 none.
int papi_other_craft_carrier(int oc);
int papi_shuttle_carried_craft(int sc);
// papi_shuttle_cargo_free, papi_other_craft_cargo_free (papi.h): the free
// displacement of the craft's hold, its class's cargo capacity less what it
// holds (a shuttle also less a carried craft and unit), held to the 16-bit
// range; negative when over-full.

// Status texts: DESTROYED, loaded on shuttle n or available while READY,
// deployed at its place (a unit with its fill text); "UNKNOWN" otherwise.
// One buffer each, valid until the next call.
const char* papi_unit_status_text(int u);

// Crew moves by craft, in slot order: the people aboard set down at a place
// (away, with the place and the craft's mission byte) or those waiting there
// taken aboard; between a shuttle and the craft it carries (1 moved, 0 not:
// at most 4 in the craft, 20 in the shuttle).
void papi_shuttle_unload_crew(int sc, int place);
void papi_shuttle_load_crew(int sc, int place);
void papi_other_craft_unload_crew(int oc);
void papi_other_craft_load_crew(int oc, int place);
int papi_crew_shuttle_to_other_craft(int slot, int sc);
int papi_crew_other_craft_to_shuttle(int slot, int sc);

// The transporter store's counts and free space copied into another asset
// object; this one's store emptied with its whole space free again.
void papi_transfer_transporter_store(PlayerAssets* other);

// The asset class's i-th power consumer (null outside), and the consumer of
// fixed system name k (the class's entry, or the empty default).
const PowerConsumer* papi_power_consumer(int i);
const PowerConsumer* papi_system_power_consumer(int k);

// The asset tick's phase 0-4 (defined with the tick).
extern int16_t papi_tick_phase;
