#pragma once
// The profile pages: the new-game page (choose a profile, start a career in
// it), the restore page of a running game (restore a profile or one of its
// saved games) and the save page (save the running game into a slot of the
// current profile). Starting a career runs the career form for a free
// profile and turns its choices into a new player record.
//
// The player asset object is saved into its profile and destroyed when the
// profile pages open; exactly one path makes it again: a new career or a
// restore leaves a loaded object, the back path the current profile loaded
// again or none (profile 99).

#include <cstdint>
#include <string>

struct PlayerAssets;

// Mode 1 the new-game page, 0 the restore page. The next screen: Miscon (10)
// after the new-game page, otherwise the active screen as the page left it.
int profile_screen(int mode);
// Saves the running game into a slot of the current profile: the current
// profile's row, its ten slots (each can be overwritten) and the back
// button; the game then goes back to the main menu. 0.
int profile_save_page();
// Draws the page's buttons for the page mode and the selection (layer 4).
void profile_buttons();
// The yes/no prompt over the page: false only for "no".
bool profile_confirm();
// Deletes every file of the profile: "%s\save\player%d.*" under the game
// folder (its save and its saved-game slots), but with keep_damaged not the
// damaged copies of its saved game ("player%d.sgd.damaged"). A match that
// cannot be deleted is logged and left; the number of files deleted.
int profile_delete_files(int profile, bool keep_damaged = false);
// The index of the base in the market list (one market per chart base),
// matched exactly; -1 when absent.
int base_market_index(const char* base_name);

// Turns the career form's choices into the player record of a new game in
// the selected profile: the record's fields, the placement of the commander
// by the asset's kind, the gear and the market of the launch base.
void career_apply();
// Writes the form's choices into the record of the current object.
void career_store_choices();
// The career's on-foot model ("" for a career outside the table), and its
// scenario prefix ("" likewise).
const char* career_self_model(int career, int sex);
const char* career_scenario_prefix(int career);

// Set while the yes/no prompt is up: clicks on profile rows and slots are
// ignored then.
extern bool profile_prompt_open;

// The screen font of the profile pages, -1 while none (font 1 is used then);
// the career form draws its values with it.
extern int profile_screen_font;

// Seams for tests: the profile saves and loads of the asset manager and the
// career form.
struct ProfileScreenHooks {
    int16_t (*load_game)(PlayerAssets* p, int16_t profile);
    int16_t (*save_game)(PlayerAssets* p, int16_t profile);
    int (*load_profile)(PlayerAssets* p);
    int (*save_current_profile)(PlayerAssets* p);
    int (*career_form)();
};
extern ProfileScreenHooks profile_screen_hooks;
ProfileScreenHooks profile_screen_hooks_defaults();
