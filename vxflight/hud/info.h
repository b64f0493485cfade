#pragma once
// Information about objects, crews and orders for the HUD, the menus and the
// rest of the game: race, caste, rank and status texts (info_texts.cpp), crew
// slots and the crew tally (info_crew.cpp), object labels, sites and class
// flags (info_labels.cpp), and the small accessors and tests (info.cpp).

#include <cstddef>
#include <cstdint>
#include <string>

struct object_def;
struct probe_slot;
class AssetClass;
struct PowerConsumer;
struct PlayerAssets;
struct CompartmentRecord;

// --- accessors of asset records ------------------------------------------------------

// A compartment's status word (4 is drawn apart by the system panels) and
// whether its integrity is at least 90 %.
int compartment_status(const CompartmentRecord* c);
bool compartment_level_ok(const CompartmentRecord* c);
// A crew object's name text ("" for null).
const char* crew_object_name(const class CrewMember* m);
// Power allotment n (0-23) and bay slot item (0-19, 9999 empty; the slots
// follow the 24 allotments); 0 / 9999 outside.
int papi_power_level(const PlayerAssets* p, int n);
int papi_bay_slot_item(const PlayerAssets* p, int slot);
// The career's violation count.
int papi_violations(const PlayerAssets* p);
// True for the class kinds 22, 23 and 24.
bool object_def_is_ship_kind(const object_def* def);
const char* std_string_c_str(const std::string& s);

// --- race, caste, rank and status texts -----------------------------------------------

constexpr int RACE_COUNT_NAMED = 15, CASTE_COUNT_NAMED = 23;
// Fill the race, caste and officer-post name caches from the language texts
// (the alliance set-up calls them once at start).
void info_race_names_load();
void info_caste_names_load();
void info_officer_post_names_load();
// Three-letter codes; "---" outside 0-14 / 0-22.
const char* race_code(int race);
const char* caste_code(int caste);
// Cached names; "---" outside.
const char* race_name(int race);
const char* caste_name(int caste);
// The index of a name (case ignored, first match); 15 / 23 when none.
int race_by_name(const char* name);
int caste_by_name(const char* name);
// Rank title of a career (0 commander, 1-2 pilot, 3-9 marine) and rank 0-4;
// "" outside; and the player's.
const char* info_rank_name(int career, int rank);
const char* info_player_rank_name();
// The career code ("CMDR", "PSP", ...), "" outside 0-9.
const char* info_career_code(int career);
// The game clock in minutes: the player asset clock when the object exists,
// else the game-minute global.
int info_game_minutes();
// The game date and time of the clock; while the slow blink is on the first
// ':' is a blank. Cut to `size` bytes.
void info_format_game_time(char* buffer, size_t size);
// "x1" ... "x32", "/2" ... "/8" for the time-compression shift, else "".
const char* info_time_compression_text();
// State text of a probe slot (looked up).
const char* info_probe_state_text(const probe_slot* slot);
// "INFO_PROBE n " and the range text of the slot's item. Cut to `size`.
void info_probe_label(char* buffer, size_t size, const probe_slot* slot, int n);
// The text of a waypoint action code 176-245; "UNASSIGNED" for the others.
const char* info_wing_order_text(int code);
// The flight-mode word of the speed tape for the controlled craft (" TOWED ",
// " OFF ", " H/S ", " A/L ", " LAND ", " TAXI ", " FLOAT ", " W", " C",
// " VTOL "), null for none.
const char* hud_flight_mode_word();

// --- crew slots -------------------------------------------------------------------------

constexpr int CREW_SLOT_COUNT = 237;
bool crew_slot_is_officer(int slot);          // 0-8 (the player included)
bool crew_slot_is_pilot(int slot);            // 9-16
bool crew_slot_is_system_engineer(int slot);  // 17-36
bool crew_slot_is_flight_engineer(int slot);  // 37-56
bool crew_slot_is_medic(int slot);            // 57-76
bool crew_slot_is_marine(int slot);           // 77-116
bool crew_slot_is_guest(int slot);            // 117-156
bool crew_slot_is_prisoner(int slot);         // 157-196
bool crew_slot_is_intruder(int slot);         // 197-236
// A marine slot whose marine is of the space force (unit kind 3).
bool crew_slot_is_sforce_marine(int slot);
// Person codes: 0x1007 officer, 0x1008 pilot, 0x1009-0x100F marines by unit
// kind, 0x1010 system engineer, 0x1011 flight engineer, 0x1012 guest, 0x1013
// prisoner, 0x1014 intruder, 0x1015 medic; slot 0 by the player's career; 0
// outside 0-236.
int crew_person_code(int slot);
// Model file of a slot; "OFFICER_M.3D" outside 0-236.
const char* crew_model_name(int slot);
// Portrait file of a slot (negative slots -1..-33 the special speakers); null
// below -33.
const char* crew_portrait_name(int slot);
// The slot of a portrait file name (case ignored); 0 when none matches.
int crew_portrait_index(const char* portrait);
// Title of a slot: the player's name, the officer titles, the call signs, the
// special speakers, else the external speaker (or "INFO_EXTERNAL").
const char* crew_post_name(int slot);
// The name of the person called from outside the crew (mission scripts);
// empty: none.
extern std::string crew_external_speaker;
// The name of a slot written into the buffer (cut to `size`); returns it.
const char* crew_slot_name(char* buffer, size_t size, int slot);
// Two-letter voice code of pilot 0-7 ("" outside).
const char* pilot_code(int pilot);
// The crew aboard each carried craft: crew slot of the co-pilot aboard the
// controlled fighter (9 + pilot), 0 without one.
int info_controlled_fighter_copilot();
bool info_shuttle_manned(int shuttle);
bool info_other_craft_manned(int craft);
// The same as info_fighter_manned, counted from 1.
bool info_fighter_manned_1(int fighter);
// The tally of one carried craft (1-48), 0 outside.
int info_crew_aboard(int craft);

// --- object labels and sites ------------------------------------------------------------

struct dynamic;
struct object_header;
struct region;
struct region_site;
// The label without the race and caste codes.
const char* info_object_label_bare(const dynamic* obj);
// The fixed names of the player's craft (the ship's name, "FC-n", "SC-n",
// "OC-n"), null for the others.
const char* info_player_craft_name(const dynamic* obj);
// The site type of an object, -1 when it stands for no site.
int info_object_site_type(const dynamic* obj);
// A site of type 1-3, 10 or 12.
bool info_object_is_zone_site(const dynamic* obj);
// The first region a site object links to, null when none.
region* info_object_child_region(const dynamic* obj);
// ARGB of a site's type for the target data panel (1 green, 2 grey, 3
// yellow, 10 and 12 red); -1 for other types and non-sites.
int32_t info_site_colour(const dynamic* obj);
// The display name of a weapon item type ("INFO_NONE" text for none).
const char* info_weapon_item_name(int item);
// The asset class of one of the player's craft: while the command craft is
// out, fighters (slots 1-16), shuttles (17-32) and other craft (33-48) take
// the class of that number in the player's asset class (the sixteenth of a
// kind its own substitute class); the command craft and anything else the
// player's class. Null without a class.
AssetClass* craft_asset_class(const dynamic* obj);

// --- the player's ship and crew, as the main loop asks for them -----------------

struct dynamic;
class AssetClass;
class CrewMember;


// The crew member of a crew slot (0-236), null for an empty slot or without
// the player asset object.
CrewMember* crew_member(int slot);

// Per frame: counts for each carried craft (1-48) the crew members aboard it.
void info_tally_crew_aboard();
// Per frame: decides whether fleet command is available.
void info_fleet_command_update();
// 0-100: the level the electromagnetic disruptor needs from the craft's
// compartments. 100 until compartments exist.
int info_emd_level(dynamic* craft);
// Whether the command craft can detect cloaked objects. Not until sensors
// exist.
bool info_ship_sees_cloaked(dynamic* craft);
// The display label of an object, with the race and caste codes, in one of
// four buffers used in turn (a label lives until four more are made).
const char* info_object_label(const dynamic* obj);

// Whether a player craft has working guns and missiles. For now: true when
// its definition has gun or turret tags, and missile tubes.
bool info_has_guns(dynamic* craft);
bool info_has_missiles(dynamic* craft);

struct region;
// Builds a player craft's weapon availability table. For now: nothing (no
// launch slots are loaded).
void info_build_weapon_table(dynamic* craft);
// The object type id (the first site id of the linking region plus the
// site's index) of the site of a loaded region whose first link leads into
// r; 0 for an open-space region or when none is found.
int info_region_entrance_id(const region* r);
// The display label, with the race and caste codes only when asked.
const char* info_object_label_ex(const dynamic* obj, int with_codes);

struct shot;
// 0-100: power efficiency of the emitter of the command craft's turret
// weapon. For now: 100.
int info_pta_emitter_power(dynamic* craft, shot* weapon);
// Empties the weapon slots marked unavailable. For now: nothing.
void info_remove_spent_weapons(dynamic* craft);
// Whether the object's electromagnetic disruptor may be used. For now:
// false (no compartments carry one yet).
bool info_emd_available(dynamic* obj);

// The class flag word of an object (0x1000000 takes no collision, weapon or
// debris damage; 0x2000000 no beam or gun-shot damage; 0x4000000 no damage
// from persons' shots that are not weapons): the definition's flags with
// bits 0x1C00 (ground, air, space) from its environment flags; a site's by
// its type (1-3 0x1082, 4-6 0x100A, 7-10 and 12 0x1003).
int32_t info_object_class_flags(const dynamic* obj);

// The site of its region an object stands for (its definition field less
// the region's first site id, below the site count), or null.
struct region_site;
struct object_header;
const region_site* info_object_site(const object_header* obj);
// True for the planet and moon site types 1-3.
bool info_site_is_planetary(int type);
// Whether an object stands for a planet or moon site (types 1-3), or a
// navigation site (types 4-6).
bool info_object_is_planetary(const dynamic* obj);
bool info_object_is_nav_site(const dynamic* obj);
// Whether the craft has the power share of a system (system, level). For
// now: true.
bool info_power_available(dynamic* craft, int system, int level);
// Identification progress of an object, 0..100 (0 for null, 100 for what
// is not a full dynamic); an object at the end of its scan is marked
// identified.
int info_scan_percent(dynamic* obj);
// True when the command craft's drive that needs item 441 is manned and
// powered. For now: false.
bool info_ship_drive_ready(dynamic* craft);


struct target_entry;
// The weapon item a designation entry has selected: its definition index
// (-1 for none) and its weapon kind (4 bay or craft weapon, 8 launcher). For
// now: none (no weapon tables are loaded).
int info_entry_weapon_item(const target_entry* entry, int* kind);
// Empties the weapon slot a designation entry has selected. For now: nothing.
void info_entry_weapon_spend(target_entry* entry);
// Whether the craft has no usable weapon left (in its bay, in its
// launchers). For now: false.
bool info_weapons_empty(dynamic* craft, int bay, int launchers);

// The main-gun charge a volley at the craft's gun level needs, given only
// once the charge has reached it; 0 without level or charge. For now: 100
// per gun level (until the power Parts set the real need).
int32_t info_gun_charge_ready(dynamic* craft);
// The command craft's readiness for the special device's ordnance. For
// now: false.
bool info_ship_item444_ready(dynamic* craft);

// Whether a fighter (0-15) has crew aboard (this frame's tally).
bool info_fighter_manned(int fighter);

// The craft's mean compartment condition in percent. For now: its hull as a
// percentage of the hull maximum (100 without a maximum).
int info_craft_condition(const dynamic* craft);
// Whether the player sits at a turret of an other craft and steers it: a
// turret-control mode is on and the craft's selected turret is active. For
// now: false (the turret-control modes of the menus do not exist yet).
bool info_turret_seat_active(const dynamic* obj);

// Whether a player craft carries mines, and a cloak. For now: false.
bool info_has_mines(dynamic* craft);
bool info_has_cloak(dynamic* craft);
