#pragma once
// Information about objects, crews and orders for the HUD, the menus and the
// rest of the game: race, caste, rank and status texts (info_texts.cpp), crew
// slots and the crew tally (info_crew.cpp), object labels, sites and class
// flags (info_labels.cpp), power, condition and efficiency of the player's
// craft (info_power.cpp), their weapon slots, availability and readiness
// tests (info_weapons.cpp), and the small accessors (info.cpp).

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
// Bay slot item (0-19, 9999 empty; the slots follow the 24 power levels);
// 9999 outside.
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
// The crew member of a crew slot is active; is on station (744).
bool info_crew_active(int slot);
bool info_crew_on_station(int slot);

// Per frame: counts for each carried craft (1-48) the crew members aboard it.
void info_tally_crew_aboard();
// Per frame: decides whether fleet command is available, lists why not,
// sends the fleet home when rank or standing take command away, and
// announces every change.
void info_fleet_command_update();
// Fleet command-and-control: 0 off, 1 on, 2 on because cheats are on.
extern int32_t fleet_command_level;
// The language texts of the failed conditions of the last update, in the
// order tested (the rest null), and their number.
constexpr int FLEET_COMMAND_REASONS = 20;
extern const char* fleet_command_reasons[FLEET_COMMAND_REASONS];
extern int32_t fleet_command_reason_count;
// The display label of an object, with the race and caste codes, in one of
// four buffers used in turn (a label lives until four more are made).
const char* info_object_label(const dynamic* obj);

struct region;
// The object type id (the first site id of the linking region plus the
// site's index) of the site of a loaded region whose first link leads into
// r; 0 for an open-space region or when none is found.
int info_region_entrance_id(const region* r);
// The display label, with the race and caste codes only when asked.
const char* info_object_label_ex(const dynamic* obj, int with_codes);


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
// Identification progress of an object, 0..100 (0 for null, 100 for what
// is not a full dynamic); an object at the end of its scan is marked
// identified.
int info_scan_percent(dynamic* obj);

// Whether a fighter (0-15) has crew aboard (this frame's tally).
bool info_fighter_manned(int fighter);

// --- power, condition and efficiency of the player's craft (info_power.cpp) ----------

// Whether the craft may run power consumer `system` (a fixed system number)
// at `level`. True without a controlled craft. The command craft needs its
// reactor running; a level above the allotment is taken from the free
// reserve (the allotment is raised) when the reserve covers it, else false.
// Other craft: true with the engines running, else while system x level is
// below the reactor energy / 5,000.
bool info_power_available(dynamic* craft, int system, int level);
// 0-100: the mean integrity of the compartments whose systems the craft's
// class has (100 when none counts); a person's crew health; 100 for the rest.
int info_craft_condition(const dynamic* craft);
// Whether the object's electromagnetic disruptor may be used, and the level
// it works at (0-100, 0 when not available).
bool info_emd_available(dynamic* obj);
int info_emd_level(dynamic* obj);
// 0-100: the efficiency of the particle-beam emitter that takes shot number
// `shot_number` (the emitters of systems 27, 61 and 62 the controlled
// craft's class has, in turn); 100 without emitters.
int info_pta_emitter_power(dynamic* craft, int shot_number);
// The fuel units a long transit costs with the installed drive and its
// booster; 0 while a drive compartment (2, 50, 51, 52, 54) is below 20 %,
// which the jump code takes as "no jump".
int info_transit_fuel_cost();

// --- weapon slots, availability and readiness (info_weapons.cpp) --------------------

constexpr int INFO_ITEM_NONE = 9999;        // an empty slot
constexpr int INFO_WEAPON_KIND_BAY = 4;     // bay slot, or a fighter's or other craft's slot
constexpr int INFO_WEAPON_KIND_LAUNCHER = 8;
constexpr int INFO_SPECIAL_WEAPON = 438, INFO_SPECIAL_DECODER = 439;
// The item in a weapon slot of a player craft: the command craft's bay
// (0-19) and launchers (20-29), a fighter's or other craft's slots 0-9. -1
// (raw) or 9999 for a slot outside the table or a craft without slots.
int info_weapon_slot_item_raw(dynamic* craft, int slot);
int info_weapon_slot_item(dynamic* craft, int slot);
// The command craft's bay slot 0-19; slot 20 holds the special weapon while
// both it and its decoder are held; 9999 otherwise.
int info_bay_slot_item(int slot);
// The item in the weapon slot that weapon-selection entry `selector` names
// (9999 for none), its kind (0 none, 4 bay or craft slot, 8 launcher) and
// emptying that slot.
int info_selected_weapon_item(dynamic* craft, int selector);
int info_selected_weapon_kind(dynamic* craft, int selector);
void info_clear_selected_weapon_slot(dynamic* craft, int selector);
// Whether one of the command craft's designations 1-8 names this slot (false
// unless the command craft is the controlled craft).
bool info_weapon_slot_assigned(int slot);
// Whether the bay slot's item is a special weapon (environment flags 0x400
// and 0x1000 both set).
bool info_bay_slot_is_special(int slot);
// The object-definition index of an ordnance item's model, 0 when the item
// has no model row or the model is not among the definitions. Each model
// is searched for once; the count of searches is kept for inspection.
int info_item_def_index(int item);
extern int info_item_def_searches;
// Forgets the definition indexes found (the definition table changed).
void info_item_def_cache_reset();
// Whether the craft has no usable weapon left: the command craft in its bay
// (special items do not count) and launchers, as asked; a fighter or other
// craft in its ten slots; true for anything else.
bool info_weapons_empty(dynamic* craft, int bay, int launchers);
// Rebuilds the craft's weapon availability table (one entry per bay or
// weapon slot: available and the model's definition); the entry count, 0
// for an object without a table.
int info_build_weapon_table(dynamic* craft);
// Empties every slot whose table entry is no longer available.
void info_remove_spent_weapons(dynamic* craft);
// The main-gun charge a volley at the craft's gun level needs ((level + 10)
// x 1,500), given only once the charge has reached it; 0 without weapon
// power (consumer 7 at 5), without a gun level or while a beam gun fires.
int32_t info_gun_charge_ready(dynamic* craft);
// Capability tests by the weapon records and the class's systems.
bool info_has_guns(dynamic* craft);
bool info_has_missiles(dynamic* craft);
bool info_has_mines(dynamic* craft);
bool info_has_pta(dynamic* craft);
bool info_has_cloak(dynamic* craft);
// Whether the player steers a turret of an other craft (a turret-control
// mode on, its selected turret active, a class kind 17 definition).
bool info_turret_seat_active(const dynamic* obj);
// Readiness of the command ship's devices: item 435, the drive of item 441,
// the cloak detector of item 437 and the ordnance of item 444. True with
// cheats on (the detector only for the controlled craft).
bool info_ship_item435_ready(dynamic* craft);
bool info_ship_drive_ready(dynamic* craft);
bool info_ship_sees_cloaked(dynamic* craft);
bool info_ship_item444_ready(dynamic* craft);
// Whether the special weapon may be deployed from the craft; a refusal is
// spoken (one line) and answers false. True with cheats on.
bool info_special_weapon_check(dynamic* craft);
