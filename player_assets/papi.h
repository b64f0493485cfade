#pragma once
// The player asset manager: the one object that holds the player, the
// player's ship and craft, the crew, cargo and items, and its messages.
// Only what the shell reads is here so far.

#include <cstdint>
#include <string>
#include <vector>

#include "player_assets/compartment.h"
#include "player_assets/craftrecords.h"
#include "player_assets/messages.h"
#include "player_assets/papi_cargo.h"
#include "player_assets/papi_crew.h"
#include "player_assets/papi_power.h"
#include "player_assets/shiplocation.h"

class AssetClass;
class CrewMember;

constexpr int PAPI_CREW_SLOTS = 237;
constexpr int PAPI_POWER_VALUES = 54;
constexpr int PAPI_ITEM_KINDS = 462;
constexpr int PAPI_COMPARTMENTS = 65;
constexpr int PAPI_HULL_SYSTEM = 63;

// Game modes of the game-mode word.
constexpr int16_t GAME_MODE_ROAM = 0, GAME_MODE_CAMPAIGN = 1, GAME_MODE_INSTANT_ACTION = 2;

// --- the game-time step's view of the asset manager ------------------------------
constexpr int PAPI_UNITS = 16;
constexpr int PAPI_FIGHTERS = 16;
constexpr int PAPI_SHUTTLES = 16;
struct PapiTimeRecords {
    int16_t pending_minutes = 0;               // 75610 game minutes still to run
    // 75470 the fitted level of the class's upgrade lists 0-3: reactor,
    // engine, armour, shield.
    uint8_t upgrade_levels[4] = {};
    int32_t violations = 0;
};

// Crew slots by kind: the commander, the eight officer posts, the eight
// pilots, then 20 system engineers, 20 flight engineers, 20 medics, 40
// marines, 40 guests, 40 prisoners and 40 intruders. The ten repair teams
// have no slot: they stand between the system engineers and the flight
// engineers in the object's order of its 247 crew objects.
constexpr int PAPI_FIRST_OFFICER = 1, PAPI_FIRST_PILOT = 9, PAPI_FIRST_SYSTEM_ENGINEER = 17,
              PAPI_FIRST_FLIGHT_ENGINEER = 37, PAPI_FIRST_MEDIC = 57, PAPI_FIRST_MARINE = 77,
              PAPI_FIRST_GUEST = 117, PAPI_FIRST_PRISONER = 157, PAPI_FIRST_INTRUDER = 197;
constexpr int PAPI_PILOTS = 8, PAPI_SYSTEM_ENGINEERS = 20, PAPI_MARINES = 40, PAPI_OCCUPANTS = 40;
constexpr int PAPI_CREW_OBJECTS = 247;
constexpr int PAPI_REPAIR_TEAMS = 10;
constexpr int PAPI_SCORE_COUNTERS = 8, PAPI_DECKS = 4, PAPI_SPARE_TEXTS = 22, PAPI_PROBE_SLOTS = 10;

struct PlayerAssets {
    int16_t game_mode = 0;           // 2073 GAME_MODE_*
    int16_t status = 0;              // 2075 0 normal, 2 and above: the career has ended
    std::string ship_model;          // 2185 ship model file name (the "AssetModel" text)
    std::string player_name;         // 0 the player's name (also the start craft's pilot name)
    int16_t profile_slot = 0;        // 28 argument of papi_new_game (33 instant action)
    int16_t race = 1;                // 2061 race code (1 TERRAN)
    int16_t caste = 2;               // 2063 caste (2 MILITARY)
    int16_t rank = 0;                // 2071 rank 0-4 within the career
    std::string start_region;        // 2105 key name of the start region
    std::string asset_class;         // 2217 class of the start craft; "" or "NONE": the ship model names it
    std::string launch_base;         // 2235 start station (planet: base)
    std::string launch_zone;         // 2251 start zone (a name matched against the classes)
    std::string launch_scene;        // 2275 scene of a planet start
    std::string start_object;        // start object of a planet start
    std::string start_object_zone;   // zone text of the start object
    std::string asset_name;          // 3581 name of the player's ship
    int32_t current_craft_kind = 0;  // 2299 group of the controlled craft slot (0-4)
    int16_t current_craft_number = 0;   // 2303 its index in the group
    int16_t values[PAPI_POWER_VALUES] = {};   // first 24: power allotments by system
    int32_t tow_due_minute = 0;      // 75492
    int16_t tow_requests = 0;        // 75496
    int16_t tow_state = 0;           // 75498 0 none, 1 in transit, 2 refused
    int32_t instant_action_entered = 0;   // 75618
    int32_t game_minutes = 0;        // the game clock in minutes
    std::string dock_location;       // DockLocation: the base the ship is docked at, empty in space
    int16_t ship_condition = 1;      // 1 GREEN, 2 YELLOW, 3 RED, 4 EVACUATE
    int16_t items[PAPI_ITEM_KINDS] = {};
    // The ship's 65 system records (number and type the system number), the
    // records of the carried craft and units, the fighter bay bytes and the free space of the four
    // bays (two cargo, two weapon).
    CompartmentRecord ship_systems[PAPI_COMPARTMENTS];
    FighterRecord fighters[CRAFT_RECORDS];
    ShuttleRecord shuttles[CRAFT_RECORDS];
    OtherCraftRecord other_craft[CRAFT_RECORDS];
    UnitRecord units[CRAFT_RECORDS];
    uint8_t fighter_bays[CRAFT_RECORDS] = {};
    int16_t bay_free[4] = {};
    CrewMember* crew[PAPI_CREW_SLOTS] = {};
    CrewMember* repair_teams[PAPI_REPAIR_TEAMS] = {};   // system-engineer entries 20-29
    // The crew's messages, the standing reports' events and the ship's
    // locations; each list owns its records.
    PapiList<MessageRecord> messages;
    PapiList<EventRecord> events;
    PapiList<ShipLocation> locations;
    PapiTimeRecords time_records;
    AssetClass* asset_class_cache = nullptr;   // papi_asset_class, found on first use
    // The mission scripts' view of the player record: the mission name (the
    // "%s" of "%s.MIS" and "%s.DAT", the "ScenarioFile" text), the career
    // (0 commander) and the experience points.
    std::string scenario_file;
    int16_t career = 0;
    int32_t experience = 0;
    // --- the player record the mission scripts change (career actions) ----------
    int16_t medals[8] = {};          // counts of the eight medals of the roster
    uint8_t sex = 0;                 // 0 male, 1 female
    std::string self_model;          // SelfModel: the player's model on foot

    int32_t market = -1;             // the selected market (market_table index), -1 none
    int32_t market_price_index = 0;  // its price index when selected, truncated


    // --- what the computer-screen dispatcher reads and sets ---------------------------
    std::string current_destination;   // Currentloc: the current destination (11 characters)
    // --- the flight side's return from the computers ------------------------------------
    std::string navpoint;              // Setnavpoint: the route's saved target (11 characters)
    int16_t* jettison_table = nullptr; // 4553 the cargo to jettison, 462 counts; null: the global one
    uint8_t jettison_request = 0;      // 4557 set: drop the table as a cargo pod in flight

    // --- launcher slots, devices and drive -------------------------------------------
    int16_t launcher_slots[10] = {9999, 9999, 9999, 9999, 9999,
                                  9999, 9999, 9999, 9999, 9999};   // 1074 mine launch slots
    int32_t device_states[10] = {};  // 2020 devices 435-444: 0 off, 1 on, 2 engaged
    uint8_t drive_selectors[2] = {}; // the installed drive (0-6) and its booster (0-4)

    // --- the player's money and pay (the Miscon screen's accept rule) ----------------
    uint64_t money = 0;              // the credit balance
    int32_t salary = 75000;          // the salary of the current rank, set by papi_update_rank

    // --- the ship actions, work points and probes -------------------------------------
    int32_t solar_display = 0;       // the solar value the work-point allocation shows

    // --- the rest of the record a new game sets and the image keeps ---------------------
    int16_t log_line_minutes = 0;    // 36 minutes until the next date line of the event log
    int16_t transporter_store[PAPI_ITEM_KINDS] = {};   // 1094 items staged for the transporter
    int16_t transporter_free = 0;    // 2018 its free space
    uint8_t new_game_mark = 0;       // 2060 1 after a new game
    int16_t command_ship = 1;        // 2069 1: the asset carries crew and craft; a new career: 0 a fighter, 2 a shuttle
    int16_t field_2081 = 0;          // 2081 zero at a new game
    int32_t elapsed_minutes = 0;     // 2095 game minutes since the new game
    int16_t pay_minutes = 0;         // 2103 game minutes since the last pay
    std::string portrait;            // 2153 the commander's portrait file
    // 2317: 25 texts of 50 characters; the first three are the start object,
    // its zone and the home region.
    std::string home_region;
    std::string spare_texts[PAPI_SPARE_TEXTS];
    int16_t lost_craft_word = 0;     // 3579 6 at a new game, 3 once all craft are lost
    uint8_t deck_alerts[PAPI_DECKS] = {};   // 3625 first boarding reported, decks 0-3
    int16_t locker[PAPI_ITEM_KINDS] = {};   // 3629 the personal locker
    int16_t reactor_setting = 100;   // 75474 the rated reactor output (0 while stopped)
    int16_t auxiliary_setting = 0;   // 75476 the rated solar output
    int16_t unlimited_stock = 0;     // 75486
    int32_t field_75488 = 0;         // 75488 zero at a new game
    int16_t ready_marine_work = 0;   // 75500
    std::string jump_navpoint;       // 75526 Sethsdnavpoint
    int16_t probe_states[PAPI_PROBE_SLOTS] = {};   // 75542 craft states of the probe slots
    int16_t reactor_warnings = 0;    // 75562
    int16_t bay_leaks = 0;           // 75564
    int16_t base_repair_time = 0;    // 75540 the longest labour (minutes) of the base repairs made
    int32_t deck_timers[PAPI_DECKS] = {};   // 75594 hold timers of decks 0-3
    int16_t saved_screen = 0;        // 75612

    // --- the duty passes -------------------------------------------------------------
    uint8_t launch_lock = 0;         // 962 set by the tactical officer while no intruder is aboard

    // --- the score (credits are `money`, awards `medals`) -------------------------------
    int32_t score = 0;               // 2077 the player's score; may become negative; zero at a new game

    // The object owns its crew members.
    PlayerAssets();
    ~PlayerAssets();
    PlayerAssets(const PlayerAssets&) = delete;
    PlayerAssets& operator=(const PlayerAssets&) = delete;
};

// The one player asset manager object; null while no profile is loaded.
extern PlayerAssets* papi;

// Constructs the object: no lists, no crew, the game data files loaded
// (load_game_data), then the player record's defaults (GREEN, rank 0,
// salary 75000, a command ship, race TERRAN, caste MILITARY, career
// COMMANDER, male, no money, the texts empty); the new-career flag cleared.
PlayerAssets* papi_reset();
// papi_reset, telling whether every game data file came through
// (load_game_data gave 0), for a new game set up at once.
PlayerAssets* papi_reset_reading(bool* files_read);
// Frees the object's lists and every crew object (the object itself too
// when bit 0 of flags is set).
void papi_delete(PlayerAssets* p, int flags);
// Creates the 247 crew objects of the player's asset class (the officers and
// pilots it lists, its numbers of engineers, medics, marines, guests and
// prisoners, vacant members for the rest, the ten repair teams and 40
// intruders); old crew objects are deleted first.
void papi_create_crew(PlayerAssets* p);
// Binds ship system 5 to the allotment of "auxiliary life support" and 14
// to that of "main life support" (unbound when the class has none).
void papi_bind_life_support(PlayerAssets* p);
// Crew object e (0-246) in the object's order: slots 0-36, the ten repair
// teams, then slots 37-236; null outside.
CrewMember* papi_crew_entry(PlayerAssets* p, int e);
// Loads the save game of the profile named by "PlayerProfile" (a setting
// above 9 is set to 0 and written first; papi_save.h): 0 on success; on a
// failed load ExitOption is set to 0x4000, the settings are written and the
// answer is 1.
int papi_load_profile(PlayerAssets* p);
// Sets up a new game for profile slot n (33 for instant action): the crew
// created and seated at their posts (the commander ON STATION on the
// bridge, the pilots in pairs in the fighters), the clock at 4 April 3035
// 21:00, empty lists, the systems, hold, power, launch slots and craft
// records fresh, the ship's locations built. Where the player record names
// no start, the demo universe's is taken: the ship model "icmk2.3d", region
// "EARTHZ", station "FLEETCOMHQ", the pilot "John Doe"; the commander
// holds rank 2 (fleet command).
void papi_new_game(PlayerAssets* p, int n);
// Replaces the global object by an instant-action one: a fresh object with
// the demo ship model "icmk2.3d", a new game for slot 33, game mode
// INSTANT ACTION. The object.
PlayerAssets* papi_start_instant_action();
// Copies the player record into the settings section "player" (its 22
// keys; a race, caste, career or status outside the name tables as
// "UNKNOWN") and writes the settings file: 0. Nothing without an object.
int papi_store_player_settings(PlayerAssets* p);
// The game clock in minutes (0 without the object).
int32_t papi_game_minutes(const PlayerAssets* p);
// Whole minutes from 1 January 3000 00:00 to the date (game year Y counts as
// year Y - 1024 of the Gregorian calendar).
uint32_t game_time_from_date(int day, int month, int year, int hour, int minute);
// The world's caste code of the player: the entry of the player's caste
// number in the table of caste values (MILITARY, the new game's caste,
// without a record).
int papi_rank_caste_code(const PlayerAssets* p);
// Integrity percent of the hull record of the ship, and of one carried
// craft's hull armour system (group 1 fighters: system 15, 2 shuttles: 11,
// 3 other craft: 13; index in the group); 0 without the object or outside.
int papi_hull_integrity(const PlayerAssets* p);
int papi_craft_hull_integrity(const PlayerAssets* p, int group, int index);
// The fuel display (fuel / 1,000,000) of a carried craft's record: its
// reactor charge; 0 without the object or outside.
int papi_craft_fuel(const PlayerAssets* p, int group, int index);
// Integrity of a compartment in percent, 0 outside the table.
int papi_compartment_integrity(PlayerAssets* p, int compartment);
// The crew member of a crew slot (0-236), null for an empty slot or a
// number outside (255 included).
CrewMember* papi_crew_slot(PlayerAssets* p, int slot);
// The member a pilot code stands for: pilot index 0-7 (slot 9 + index), 253
// the commander; null for any other code.
CrewMember* papi_station_occupant(PlayerAssets* p, int code);

// The records of the player asset object that the game-time step reads.
PapiTimeRecords& papi_time_records(PlayerAssets* p);
// One asset tick (the asset manager's 12-second work, papi_tick.h): one of
// the five phases of a game minute, the first of which advances the clock.
// The first phase answers 5 (PAPI_SHIP_LOST) when the ship is lost; the
// fourth answers a craft the boarders stole (shuttle n + 1, fighter n + 6);
// every other answer is 0. A hook, when set, answers in its place (tests).
int papi_tick(PlayerAssets* p);
extern int (*papi_tick_hook)(PlayerAssets* p);
// The fighters and shuttles of the player's asset class (0 without one).
int papi_fighter_count(PlayerAssets* p);
int papi_shuttle_count(PlayerAssets* p);
// The pilot codes (0-7, 253 the commander for the pilot's seat; 255 none)
// of fighter i's pilot and co-pilot when that member is in the fighter's
// location (59 + i).
int papi_pilot_aboard_fighter(PlayerAssets* p, int fighter);
int papi_copilot_aboard_fighter(PlayerAssets* p, int fighter);
// --- the carried craft's records (fighters, shuttles, other craft) -----------------
// States of a carried craft's record.
constexpr int16_t PAPI_CRAFT_NONE = CRAFT_NOT_SCHEDULED, PAPI_CRAFT_READY = CRAFT_READY,
                  PAPI_CRAFT_DEPLOYED = CRAFT_DEPLOYED, PAPI_CRAFT_DESTROYED = CRAFT_DESTROYED,
                  PAPI_CRAFT_STOLEN = CRAFT_STOLEN;
// Crew codes of a craft's seat: the commander, and nobody.
constexpr int PAPI_CREW_COMMANDER = 253, PAPI_CREW_NONE = 255;
constexpr int PAPI_CRAFT_GROUP_SIZE = 16;

// Launches fighter or shuttle n (papi_craft.h has the docking and readying):
// null when launched, else the refusal text.
const char* papi_fighter_launch(int n);
const char* papi_shuttle_launch(int n);
// The state and the reactor charge (fuel / 1,000,000) of a carried craft's
// record; a scratch word without the object or outside the records.
int16_t& papi_craft_state(int group, int index);
int16_t& papi_craft_record_fuel(int group, int index);

// The pilot code of fighter i's pilot: the first pilot (index 0-7) whose
// current or remembered assignment is PILOT of that fighter, else 253 when
// the commander's is, else 255; and of its co-pilot (pilots only).
int papi_fighter_pilot(int fighter);
int papi_fighter_copilot(int fighter);
// The crew slot a pilot code stands for (pilot index i slot 9 + i, the
// commander slot 0), -1 for any other code.
int papi_crew_slot_of_code(int code);
// A fighter's evacuation pod is back aboard: its crew put on the flight
// deck (the commander on station), the fighter DESTROYED.
void papi_fighter_evacpod_recovered(int fighter);
// A fighter or shuttle lost: DESTROYED, everybody aboard dies, its bay
// freed (papi_craft.cpp).
void papi_fighter_destroyed(int fighter);
void papi_shuttle_destroyed(int shuttle);
// An other craft boards a shuttle (papi_craft.h): 0 when it did, 1 when
// refused.
int papi_shuttle_pick_up_other_craft(int other_craft, int shuttle);
// The destination text becomes the key name of the player's region, less
// its last letter in open space (whose keys are the system name and "Z");
// nothing without a player object, region or key name. Built by the flight
// side's front-end link (vxflight/shell/frontlink.cpp).
void papi_note_location();

// --- what the computer screens read ------------------------------------------------
constexpr int PAPI_SYSTEM_NUMBERS = 737;     // ship and craft systems 0-736
constexpr int16_t PAPI_NO_ASSIGNMENT = 0x7FFF;
// Condition words of the ship.
constexpr int16_t SHIP_CONDITION_GREEN = 1, SHIP_CONDITION_YELLOW = 2, SHIP_CONDITION_RED = 3,
                  SHIP_CONDITION_EVACUATE = 4;
// The active repair teams working on a system (0-736), and a change of
// their number (papi_damage.h's engineer rules): a negative change takes
// that many off it.
int papi_count_repair_teams(const PlayerAssets* p, int system);
void papi_change_repair_teams(PlayerAssets* p, int system, int change);
// The repair mode word of a system record (2: a unit replacement); 0
// outside.
int papi_system_repair_mode(const PlayerAssets* p, int system);

// The assignment code of repair team 0-9 (PAPI_NO_ASSIGNMENT outside).
int papi_repair_team_assignment(const PlayerAssets* p, int team);
// The game minute at which the repair of a system (0-736) ends: the clock
// plus its remaining work shared by the engineers and teams on it; 0 when
// nobody is on it or outside.
uint32_t papi_system_repair_time(const PlayerAssets* p, int system);

// --- power, launch slots and devices, as the HUD's power and weapon queries ask -----
constexpr int PAPI_BAY_WEAPON_SLOTS = 20, PAPI_LAUNCHER_SLOTS = 10, PAPI_CRAFT_WEAPON_SLOTS = 10;
constexpr int PAPI_FIRST_DEVICE = 435, PAPI_DEVICES = 10;   // device kinds 435-444
constexpr int16_t PAPI_SLOT_EMPTY = 9999;
// The item in launcher (mine launch) slot 0-9, 9999 empty or outside.
int papi_aux_slot_item(const PlayerAssets* p, int slot);

// --- the player record of the career actions (until the player asset object) -----
constexpr int PAPI_MEDALS = 8;
// The name of the player's race: 1 "TERRAN" … 12 "DROIDAN", else "UNKNOWN".
const char* papi_race_name(const PlayerAssets* p);

// --- new careers and the rank (what the Miscon screen asks of the asset manager) ---
// Set while a new career has no scenario chosen yet: set by papi_new_game,
// kept by papi_new_career, cleared by papi_reset, by the Miscon screen when a
// scenario is accepted and by the computer-screen dispatcher when it returns.
extern uint8_t papi_new_career_flag;
// Starts the career over with a fresh object: the player's name, mission
// name, ship model, class and name, dock location, start region, caste,
// career, rank, game mode, profile slot, the instant-action run flag and the
// new-career flag are kept; in instant action (game mode 2) the working
// files "save\player.log" and "save\player.sav" are deleted first and the
// new game is made with 33; a mission name beginning with "ia" sets the
// instant-action run flag. By the kind of the asset class the commander
// stays aboard the command ship (CARRIER, CRUISER, TRANSPORT), takes the
// first fighter (FIGHTER, CLOSE AIR) or the first shuttle (SHUTTLE).
void papi_new_career();

// --- the player asset state, the event log, money and rank (profile slots) ---------------
class ByteReader;
class ByteWriter;
// Writes the player asset state (the object, its lists, crew and markets)
// as the profile save and the saved-game slots hold it (papi_save.cpp):
// the pending tick phases run first, so that it stands at the start of a
// game minute, and the front end's current screen (the return screen) goes
// into the object. 0.
int16_t papi_write_state(PlayerAssets* p, ByteWriter& out);
// Reads a state written by papi_write_state into the object, which takes
// the saved markets and current screen too: 0 when restored, the reader
// past the state; 1 when the bytes hold no whole state (the reason logged),
// with the object, the markets and the reader left as they were.
int16_t papi_read_state(PlayerAssets* p, ByteReader& in);

// --- craft records in the saved world ------------------------------------------------
// The image size of a player craft record by its kind: 1,561 bytes for a
// shuttle (1), 870 for a fighter (2), 1,683 for an other craft (3), 0 for
// any other kind.
int craft_record_image_size(int kind);
// Writes the image of a craft record of that kind (craft_record_image_size
// bytes at out): the record's own bytes (kind 1 a ShuttleRecord, 2 a
// FighterRecord, 3 an OtherCraftRecord), zeros without a record.
void craft_record_write_image(int kind, const void* record, uint8_t* out);
// The size of the record object of that kind, 0 for any other kind.
size_t craft_record_object_size(int kind);
// Builds the record of that kind in `record` (craft_record_object_size
// bytes, released with free) from its image of `size` bytes; false, the
// record left as built, when the image is shorter than the record's.
bool craft_record_read_image(int kind, const uint8_t* image, size_t size, void* record);


// --- queries of the support craft page --------------------------------------------------
// The minute a carried craft (group 1 fighters, 2 shuttles, 3 other craft)
// is ready again, 0 when it is not being readied or repaired (papi_craft.h).
uint32_t papi_craft_ready_time(int group, int index);
// A fighter's mission kind (0 strike .. 9): its loadout type; 0x7FFF when
// it has none or outside the records.
int papi_fighter_mission(int fighter);
// The mission name of a shuttle ("UNKNOWN" outside 0-8) and the status
// text of an other craft (papi_craft.h).
const char* papi_shuttle_mission_name(int shuttle);
const char* papi_other_craft_status_text(int craft);
// The crew slot of member j aboard a shuttle (0-19) or an other craft
// (0-3): assigned to it (or hijacking a shuttle), or HOSTILE in it; 255 for
// none.
int papi_find_crew_on_shuttle(int shuttle, int j);
int papi_find_crew_on_other_craft(int craft, int j);
// The free cargo room of a shuttle or an other craft (papi_craft.h).
int papi_shuttle_cargo_free(int shuttle);
int papi_other_craft_cargo_free(int craft);
// The place id where an other craft was set down.
int papi_other_craft_place_id(int craft);

// --- the flight side's front-end link ----------------------------------------------
// The cargo to jettison when the asset object names no table of its own.
extern int16_t papi_jettison_table[PAPI_ITEM_KINDS];
// The saved target of a route (the set navigation point); "" without an object.
const char* papi_saved_target_name(const PlayerAssets* p);
// Writes the save game of the profile named by "PlayerProfile"
// (papi_save_game); 0 when written.
int papi_save_current_profile(PlayerAssets* p);


// --- the ship actions, work points and probes ----------------------------------------
// The probe status of a slot that holds a launched probe.
constexpr int16_t PAPI_PROBE_DEPLOYED = 10;
// The probe item held for probe slot i (0-9): entry 44 + i of the value
// table; 9999 (none) outside the slots or without the object.
int papi_probe_item(const PlayerAssets* p, int i);
void papi_set_probe_item(PlayerAssets* p, int i, int item);
// The probe status of slot i (0 outside the slots or without the object).
int papi_probe_status(const PlayerAssets* p, int i);

// --- the first-person HUD's status bar -------------------------------------------------
// The player's score (0 without the object).
int32_t papi_player_score(const PlayerAssets* p);

// Fills parts of the record for testing, by kind 1-7: 1 the crew restored;
// 2 the ship's systems and craft repaired, the repairing engineers off
// duty; 3 upgrade levels 5, 4, 3, 3; 4 experience at least 200,000 (rank
// updated), status and violations cleared, money at least 1,000,000,000;
// 5 two each of items 278-282 and the fighters' empty loadout entries
// filled; 6 one of each device 435-444; 7 one each of items 316-344 and 99
// each of 302-315. Other kinds do nothing.
void papi_debug_grant(PlayerAssets* p, int kind);

// --- the air supply of persons -----------------------------------------------------------
// The air-supply option word: when not 0 a person breathing from its air
// supply marks its craft slot (the rebreather loop plays). Nothing sets it:
// it stays 0.
extern int32_t air_supply_option;
