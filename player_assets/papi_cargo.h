#pragma once
// Cargo, bays and stores of the player's ship: the count of every item
// kind (people are counted by their crew slots), whether more fit (bay
// displacement, crew capacities, special stock limits), moving items in
// and out, re-stowing the bays, the transporter store, the personal
// locker, the weapon, probe and mine launch slots and their reloads, the
// device switches, the navigation texts, the market in use, the value of
// all cargo, violations and the loss of everything aboard.
//
// Displacement products are worked out in 32 bits; the free spaces are
// kept within 0-65,535 (read as unsigned 16-bit numbers).

#include <cstdint>

struct PlayerAssets;

constexpr int PAPI_TRANSPORTER_SPACE = 1500;
constexpr int PAPI_LOCKER_LIMIT = 500;
constexpr int16_t PAPI_PROBE_READY = 6, PAPI_PROBE_OFFLINE = 9;

// The bay (0-3) that stows items of bay class c: classes 0 and 1 the cargo
// bays (bay 0 when the class has fewer than two), 2 and 3 the weapon bays
// (bay 2 when the class has at most one); classes 4 and 5 occupy no bay and
// come back as they are.
int papi_bay_of_class(const PlayerAssets* p, int bay_class);

// --- the hold -------------------------------------------------------------------------------
// Number held of kind k: 445-453 1, 454 8, 455-460 the active members of
// that kind, any other kind (461 included) its hold count; 0 outside 0-461.
int papi_item_count(PlayerAssets* p, int kind);
// How many of n items do not fit (n > 0) or cannot be taken (n <= 0, the
// negative shortfall); 0 when all can be moved. A kind outside 0-461 takes
// nothing: n.
int papi_items_excess(PlayerAssets* p, int kind, int n);
// Adds or removes items as far as possible; the part not moved. People
// (445-461) activate crew slots instead of filling the hold.
int papi_move_items(PlayerAssets* p, int kind, int n);
// Free space of the bay that stows bay class c; 0 outside 0-3.
int papi_bay_capacity_for_item(PlayerAssets* p, int bay_class);
// The free spaces from the asset class (at most two bays of a kind), with
// every held item stowed again; the transporter store likewise.
void papi_rebuild_bays(PlayerAssets* p);
// Lowers the free space of kind k's bay by n × its displacement (bay
// classes 0-3 only; a negative n frees space).
void papi_stow_items(PlayerAssets* p, int kind, int n);

// --- the transporter store -------------------------------------------------------------------
int papi_weapon_bay_count(PlayerAssets* p, int kind);
int papi_transporter_excess(PlayerAssets* p, int kind, int n);
void papi_transporter_stow(PlayerAssets* p, int kind, int n);
// The part not moved.
int papi_move_weapon_bay_items(PlayerAssets* p, int kind, int n);
int papi_special_bay_capacity(PlayerAssets* p);

// --- the personal locker (at most 500 displacement units) ------------------------------------
// The amount actually moved.
int papi_move_locker_items(PlayerAssets* p, int kind, int n);
int papi_locker_load(PlayerAssets* p);
// Copies the locker once into the bound on-foot inventory, then empties it.
void papi_empty_locker(PlayerAssets* p);
// Moves the locker into the hold; it keeps what did not fit.
void papi_locker_to_cargo(PlayerAssets* p);

// --- launch slots ---------------------------------------------------------------------------
// Weapon slots 0-19, probe and mine slots 0-9; 9999 empty.
void papi_set_weapon_slot_item(PlayerAssets* p, int slot, int item);
void papi_set_mine_slot_item(PlayerAssets* p, int slot, int item);
// The probe slot also becomes READY.
void papi_set_probe_slot_item(PlayerAssets* p, int slot, int item);
// Refills a slot after a launch: the combat officer (weapons, mines) or
// the research engineer (probes) must be ON STATION with a rating of 75 or
// more, else the slot empties. A weapon slot out of its kind takes the
// first held kind of 257-414 whose name shares the first three letters; a
// mine slot the first held of 287-289.
void papi_reload_weapon_slot(PlayerAssets* p, int slot);
void papi_reload_mine_slot(PlayerAssets* p, int slot);
void papi_reload_probe_slot(PlayerAssets* p, int slot);
// The probe of slot i was launched: DEPLOYED.
void papi_probe_slot_deployed(int slot);

// --- devices 435-444 -------------------------------------------------------------------------
// 0 off, 1 on, 2 engaged; any other stored value reads 0 and is reset.
int papi_device_state(PlayerAssets* p, int kind);
void papi_set_device_state(PlayerAssets* p, int kind, int state);

// --- navigation texts (11 characters each) --------------------------------------------------
// Sets the navigation point, or clears it when it already holds the name.
void papi_set_navpoint(PlayerAssets* p, const char* name);
void papi_clear_navpoint(PlayerAssets* p);
// The same for the hyperspace point; the navigation officer on station
// reports it once (180).
void papi_set_hsd_navpoint(PlayerAssets* p, const char* name);
void papi_set_destination(PlayerAssets* p, const char* text);
// The current destination ("" without the object).
const char* papi_current_destination(const PlayerAssets* p);

// --- market, value, violations, loss ----------------------------------------------------------
// The market of chart base b becomes the current one, its price index
// noted (truncated) and its prices worked out again; a base without a
// market leaves the selection.
void papi_select_market(PlayerAssets* p, int base);
// Price × count over the hold's kinds 0-434, the cargo of the class's
// shuttles and other craft and of the ground units not destroyed, and the
// transporter store; held to the int32 range.
int32_t papi_asset_value(PlayerAssets* p);
// Only a TERRAN player of caste EARTHCOM or MILITARY: the count (not below
// 0) and, while it is above 0, n × 100 experience off (not below 0).
void papi_add_violations(PlayerAssets* p, int n);
// 10 or more: court-martial (status 1) and 10; else 0.
int papi_check_violations(PlayerAssets* p);
// The ship is lost with everyone and everything aboard.
void papi_lose_all_craft(PlayerAssets* p);
// Instant action outside the command ship with the run flag set: the asset
// tick skips its phase work.
bool papi_phase_skipped(const PlayerAssets* p);

// --- craft operations' needs ------------------------------------------------------------------
// The first weapon kind (257-414) the hold has whose name begins with the
// same three characters as kind k's name; -1 when none.
int papi_held_weapon_like(PlayerAssets* p, int k);
