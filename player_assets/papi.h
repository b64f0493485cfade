#pragma once
// The player asset manager: the one object that holds the player, the
// player's ship and craft, the crew, cargo and items, and its messages.
// Only what the shell reads is here so far.

#include <cstdint>
#include <string>
#include <vector>

class CrewMember;

constexpr int PAPI_CREW_SLOTS = 237;
constexpr int PAPI_POWER_VALUES = 54;
constexpr int PAPI_ITEM_KINDS = 462;
constexpr int PAPI_COMPARTMENTS = 65;

// Game modes of the game-mode word.
constexpr int16_t GAME_MODE_ROAM = 0, GAME_MODE_CAMPAIGN = 1, GAME_MODE_INSTANT_ACTION = 2;

// One queued message for the crew message line.
struct PapiMessage {
    int kind = 0;
    std::string text;
    std::string voice1;
    std::string voice2;
};

struct PlayerAssets {
    int16_t player_location = 0;     // 2065
    int16_t game_mode = 0;           // 2073 GAME_MODE_*
    int16_t status = 0;              // 2075 0 normal, 2 and above: the career has ended
    std::string ship_model;          // 2185 ship model file name
    std::string player_name;         // the player's name
    int16_t values[PAPI_POWER_VALUES] = {};   // first 24: power allotments by system
    int32_t tow_due_minute = 0;      // 75492
    int16_t tow_requests = 0;        // 75496
    int16_t tow_state = 0;           // 75498 0 none, 1 in transit, 2 refused
    int32_t instant_action_entered = 0;   // 75618
    int32_t game_minutes = 0;        // the game clock in minutes
    int32_t items[PAPI_ITEM_KINDS] = {};
    int8_t compartment_integrity[PAPI_COMPARTMENTS] = {};
    CrewMember* crew[PAPI_CREW_SLOTS] = {};
    std::vector<PapiMessage> messages;
};

// The one player asset manager object; null while no profile is loaded.
extern PlayerAssets* papi;

// Constructs the object with its defaults and loads the game data files.
PlayerAssets* papi_reset();
// Frees its lists and crew objects.
void papi_destroy(PlayerAssets* p);
// Loads the save game of the profile named by "PlayerProfile": 0 on success.
// Profiles are not stored yet: every load fails (1).
int papi_load_profile(PlayerAssets* p);
// Sets up a new game (crew, game clock, lists, craft records); the main menu
// passes 33.
void papi_new_game(PlayerAssets* p, int n);
// Copies the player record into the player's settings.
void papi_store_player_settings(PlayerAssets* p);
// Number of items of a kind held (0-461).
int papi_item_count(PlayerAssets* p, int kind);
// Adds (n > 0) or removes (n < 0) items of a kind as far as the limits allow;
// returns the part not moved.
int papi_move_items(PlayerAssets* p, int kind, int n);
// The power of a system (value table entry), 0 outside the table.
int papi_system_power(PlayerAssets* p, int system);
// Integrity of a compartment in percent, 0 outside the table.
int papi_compartment_integrity(PlayerAssets* p, int compartment);
// The crew member of a crew slot (0-236), null for an empty slot.
CrewMember* papi_crew_slot(PlayerAssets* p, int slot);

// The message list: its length; the current (first) message; dropping it.
int papi_messages_rewind(PlayerAssets* p);
const PapiMessage* papi_message_current(PlayerAssets* p);
void papi_message_drop(PlayerAssets* p);

// The asset class table of "assets.ini": 0 on success, 1 when the digest
// test fails, -1 when the file is missing. Not parsed yet: always 0.
int load_assets_ini();
// Frees the tables loaded with the game data (shutdown).
void free_game_data();

// Stores the current working folder, the base of every save path.
void store_working_dir();
// The stored game folder ("" before store_working_dir).
const std::string& game_folder();
// Forgets the stored game folder.
void game_folder_clear();
// The game time of a minute count as "%02d/%02d/%04d %02d:%02d" (month, day,
// year, hour, minute; minute 0 is 01/01/3000 00:00) in a static buffer that
// the next call overwrites.
const char* format_game_time(uint32_t minutes);

struct probe_slot;
// Places one intruder of the given race at a ship location (1-58). For now:
// only counted (papi_intruders_added).
void papi_add_intruder(int location);
extern int papi_intruders_added;
// A probe slot's probe goes back into the stores. For now: nothing.
void papi_reload_probe_slot(probe_slot* slot);
// Whether the player's asset class takes crew of kind 5 (intruders) and
// whether a ship location is excluded from it. For now: every location of
// 1-58 is allowed.
bool papi_allows_intruders();
bool papi_location_excluded(int location);
