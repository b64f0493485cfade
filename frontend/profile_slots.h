#pragma once
// The saved-game slots of the player profiles and the profile column of the
// profile pages. Every profile (0-9) has ten slot files
// "%s\save\player%d.sg%d", each a whole copy of the game, sealed with the
// digest line: the layout stamp, a 32-byte description, the player asset
// state, the event log's entries (each ended by a NUL) up to "<END OF LOG>"
// and the world saved game "player.sav" to the end of the file.
//
// A slot is built whole in memory and written through a new file renamed
// over the old one, so a failed world save, a failed write or a crash keeps
// the old slot. A restore checks the whole slot (seal, stamp, state, end of
// log) before it touches the running game, then replaces "player.log" and
// "player.sav" atomically and the player asset object last; every failure
// leaves the game as it was and is shown to the player.
//
// The pages themselves (their pictures, buttons and flow) are the profile
// module's; this one holds the state they share with it.

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/bitmap.h"

struct Hotspot;
struct PlayerAssets;
class ByteReader;
class ByteWriter;

constexpr int PROFILE_COUNT = 10;
constexpr int PROFILE_SLOT_COUNT = 10;
constexpr int SLOT_DESCRIPTION_BYTES = 32;
constexpr int SLOT_DESCRIPTION_LENGTH = 25;   // what the save dialog takes
constexpr const char* SLOT_LOG_END = "<END OF LOG>";
constexpr const char* SLOT_DEFAULT_DESCRIPTION = "SAVED GAME";
// The settings value ExitOption asks the game for a new start with 8192.
constexpr int EXIT_OPTION_RESTART = 8192;

// --- state shared with the profile pages ----------------------------------------------
// Page modes: the restore page, the save page, the new-game page.
constexpr int PROFILE_PAGE_RESTORE = 0, PROFILE_PAGE_SAVE = 1, PROFILE_PAGE_NEW_GAME = 2;
extern int profile_page_mode;
extern int profile_selected_slot;   // -1 none
extern int profile_current_row;     // -1 none
extern int profile_at_entry;        // the PlayerProfile setting when the page opened
extern bool profile_changed;        // a restore has replaced the game
// Row states of the profile column: 0 not offered, 1 a saved profile, 2 a
// profile whose saved game is damaged (kept under its damaged name), 3 a
// free profile.
constexpr int PROFILE_ROW_NONE = 0, PROFILE_ROW_SAVED = 1, PROFILE_ROW_DAMAGED = 2, PROFILE_ROW_FREE = 3;
extern int profile_row_state[PROFILE_COUNT];

// The pictures the pages load for the slots: the row frame "blnkbut.bmp"
// and its brightened copy, the page buttons "srb%d%d.bmp" and the save
// dialog "ros-sa.bmp".
extern BitmapHandle row_frame_picture, row_frame_lit_picture;
extern BitmapHandle page_button_pictures[4][2];
extern BitmapHandle save_dialog_picture;
void profile_slot_pictures_load();
void profile_slot_pictures_free();

// --- the slot column ------------------------------------------------------------------
struct SaveSlotEntry {
    char description[SLOT_DESCRIPTION_BYTES + 1] = {};
    bool enabled = false;
};
extern SaveSlotEntry save_slots[PROFILE_SLOT_COUNT];

// A file of the save folder under the game folder ("save\" relative when
// no game folder is stored).
std::string profile_save_file(const char* name);
// "%s\save\player%d.sg%d" under the game folder.
std::string profile_slot_path(int profile, int slot);
// Reads the slots of a profile into save_slots and draws the slot column.
// With all_enabled every slot can be clicked (the save page); otherwise only
// sealed slots of this layout with a description of their own. Unusable
// files are skipped without a word.
void list_save_slots(bool all_enabled, int profile);
// The slot hotspots' callback (result = slot): selects the slot on the
// restore page, opens the save dialog on the save page.
int slot_click(Hotspot copy);
// The back button: "srb11.bmp" at (430, 200), layer 3, result -1.
void slot_back_button();

// --- the profile column ---------------------------------------------------------------
// Draws profile row `row` from the profile loaded for it (null when none
// loaded; damaged when its saved game is there but damaged) and registers
// its hotspot when it can be chosen.
void profile_row_draw(int row, const PlayerAssets* loaded, bool damaged = false);
// The profile rows' callback (result = row).
int profile_row_click(Hotspot copy);
// The row frame of profile row `index` (slot_column false) or of slot
// `index`, brightened when on; nothing for a negative index.
void profile_row_highlight(int index, bool on, bool slot_column);

// Stores the profile choice in the settings (ExitOption 8192 when the
// profile or the game changed), sets the starting money by caste unless
// keep_money, updates the rank and makes the Roster the next screen. 1.
int profile_apply(int keep_money);
// The starting money of a caste; other castes start with the salary.
uint64_t starting_money(int caste, int32_t salary);

// --- the slot files -------------------------------------------------------------------
// Writes slot `slot` of the current profile: 0 when written; otherwise the
// old slot is kept and the player is told.
int save_profile_slot(int slot, const char* description);
// Restores slot `slot` of the current profile: 0 when the game was
// replaced; otherwise it stays as it was and the player is told.
int restore_profile_slot(int slot);

// The content of a slot file after its digest line, built in memory.
std::string build_slot_content(PlayerAssets* p, const char* description, const std::string* log,
                               const std::string& world);
// A slot file read whole and checked: its description, the event log's
// entries (has_log false for a slot saved without a log) and the world save.
struct SlotContents {
    std::string description;
    bool has_log = false;
    std::vector<std::string> log;
    std::string world;
};
// Checks a whole slot file (seal, stamp, state read into `into`, end of the
// log): null when it holds, else why not.
const char* read_slot_file(const std::string& bytes, PlayerAssets* into, SlotContents& out);
// The description of a sealed slot file of this layout; false otherwise.
bool slot_file_description(const std::string& bytes, char (&description)[SLOT_DESCRIPTION_BYTES + 1]);

// Seams for tests: the world save (false when it failed), the player asset
// state codec, and a call after the new slot file is written and before it
// is sealed and renamed into place.
struct ProfileSlotHooks {
    bool (*world_save)();
    int16_t (*write_state)(PlayerAssets* p, ByteWriter& out);
    int16_t (*read_state)(PlayerAssets* p, ByteReader& in);
    void (*before_seal)();
};
extern ProfileSlotHooks profile_slot_hooks;
ProfileSlotHooks profile_slot_hooks_defaults();
