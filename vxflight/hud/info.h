#pragma once
// Race and caste texts beside objects and in status lines.

#include <cstdint>

// Fill the race, caste and officer-post name caches from the language texts.
// The caches are not built yet: these do nothing so far.
void info_race_names_load();
void info_caste_names_load();
void info_officer_post_names_load();

// Three-letter code of a race; "---" outside 0-14.
const char* race_code(int race);

// Name of a race; "---" outside 0-14. Until the name cache exists a race
// shows its three-letter code, race 14 "UNEXPLORED".
const char* race_name(int race);

// --- the player's ship and crew, as the main loop asks for them -----------------

struct dynamic;
class AssetClass;
class CrewMember;

// The asset class of one of the player's craft: fighters (slots 1-16),
// shuttles (17-32) and other craft (33-48) take the class of that number
// in the player's asset class; the command craft and anything else the
// player's class. Null without a class.
AssetClass* craft_asset_class(const dynamic* craft);

// The crew member of a crew slot (0-236), null for an empty slot or without
// the player asset object.
CrewMember* crew_member(int slot);

// Per frame: counts for each carried craft the crew members aboard it.
void info_tally_crew_aboard();
// Per frame: decides whether fleet command is available.
void info_fleet_command_update();
// 0-100: the level the electromagnetic disruptor needs from the craft's
// compartments. 100 until compartments exist.
int info_emd_level(dynamic* craft);
// The game clock in minutes: the player asset clock when the object exists,
// else the game-minute global.
int info_game_minutes();
// Whether the command craft can detect cloaked objects. Not until sensors
// exist.
bool info_ship_sees_cloaked(dynamic* craft);
// The display label of an object in a rotating set of four buffers. For
// now: its call sign when it has one, else its definition's display name,
// else an empty text (no race and caste codes, site names or scan progress).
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
// site's index) of the site of a loaded region whose link leads into r; 0
// for an open-space region or when none is found.
int info_region_entrance_id(const region* r);
// The display label, with the race and caste codes only when asked. For
// now: info_object_label (which has no codes).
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
// from persons' shots that are not weapons). For now: the definition's
// flags (0 without a definition); site objects have no words of their own yet.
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
// Identification progress of an object, 0..100 (0 for null). For now: 100
// for any object (every object counts as identified).
int info_scan_percent(const dynamic* obj);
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

// Whether a fighter (0-15) has its crew aboard. For now: a pilot aboard.
bool info_fighter_manned(int fighter);

// The craft's mean compartment condition in percent. For now: its hull as a
// percentage of the hull maximum (100 without a maximum).
int info_craft_condition(const dynamic* craft);
// Whether the player sits at a turret of an other craft and steers it: a
// turret-control mode is on and the craft's selected turret is active. For
// now: false (the turret-control modes of the menus do not exist yet).
bool info_turret_seat_active(const dynamic* obj);
