#pragma once
// The saved game of a player profile, "save\player%d.sgd" under the game
// folder, for profiles 0-9: after its digest line the layout stamp, a
// 32-byte title ("AUTOSAVE"), the player asset state (the object image, its
// message, event and location lists with their links, the crew and repair
// teams, the markets block), the event log "save\player.log" entry by entry
// up to "<END OF LOG>", and the world save "save\player.sav" to the end of
// the file.
//
// The file is built whole in memory, sealed and written through a new file
// renamed over the old one. A load checks the whole file (seal, stamp,
// state, end of the log) on a scratch object before anything changes; only
// then are the working copies of the log and the world save replaced (or
// deleted when the profile had none) and the state read into the object.
// A file that is there but fails any check changes nothing in the game: its
// reason goes to "vxpapidebug.log", it is kept as "player%d.sgd.damaged"
// (or ".damaged2" ... when that is taken) and the player is told.

#include <cstdint>
#include <string>

class ByteReader;
class ByteWriter;
struct PlayerAssets;

constexpr const char* PAPI_SAVE_TITLE = "AUTOSAVE";
constexpr int PAPI_SAVE_TITLE_BYTES = 32;
constexpr const char* PAPI_LOG_END = "<END OF LOG>";

// "%s\save\player%d.sgd" under the game folder.
std::string papi_save_path(int profile);

// Writes the file of the profile: 0 when written. A profile outside 0-9
// (99: none) writes nothing and answers 1; so does a failed world save or
// a failed write, which leave the old file as it was.
int16_t papi_save_game(PlayerAssets* p, int16_t profile);
// Loads the file of the profile into the object: 0 when it loaded; 1 when
// there is none; PAPI_LOAD_DAMAGED when it is there but its seal is broken,
// its layout stamp differs or any part of it does not read (the object and
// the working files unchanged, the file kept under its damaged name).
constexpr int16_t PAPI_LOAD_DAMAGED = 2;
int16_t papi_load_game(PlayerAssets* p, int16_t profile);
// The same load of the profile's file from its bytes, already read.
int16_t papi_load_game_bytes(PlayerAssets* p, int16_t profile, const std::string& bytes);
// Whether a damaged saved game of the profile is kept ("player%d.sgd.damaged"
// is there): a profile whose load failed counts as damaged then, not free.
bool papi_profile_damaged(int profile);

// What follows the object image in the state: the message and event lists,
// the locations with their links, the crew of slots 0-236 and the ten
// repair teams (an empty slot as the member its class would get there).
void papi_write_lists(PlayerAssets* p, ByteWriter& out);
// Reads the lists, locations, crew and repair teams written by
// papi_write_lists into an object whose image has just been read and whose
// crew objects are made: false, with the reason, at the first fault.
bool papi_load_state(PlayerAssets* p, ByteReader& in, std::string& why);

// The world save papi_save_game writes before it copies "player.sav":
// true when it was written (or had nothing to write). Tests replace it.
extern bool (*papi_world_save_hook)();
