#pragma once
// The career form: the dialog in which a new career is set up field by
// field (name, sex, race, caste, career, launch region and base, asset class
// and type, fighter loadout, personal gear, asset name). Every choice
// narrows the lists of the choices after it. The form only edits the choice
// state below; the profile screen turns it into a player record. Also the
// personal gear a career starts with, which the scripts and the person
// leaving a craft on foot ask for too.
//
// career_form.cpp holds the dialog, the cascade and the panels;
// career_lists.cpp the list builders, the launch permission and the gear.

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/bitmap.h"

struct Hotspot;

// The fields, in the order of the choice indices.
enum CareerField {
    CAREER_FIELD_SEX = 0,
    CAREER_FIELD_RACE,
    CAREER_FIELD_CASTE,
    CAREER_FIELD_CAREER,
    CAREER_FIELD_REGION,
    CAREER_FIELD_BASE,
    CAREER_FIELD_ASSET_CLASS,
    CAREER_FIELD_ASSET_TYPE,
    CAREER_FIELD_LOADOUT,
    CAREER_FIELD_GEAR,
    CAREER_FIELDS
};
// All fields at once (the form opening).
constexpr int CAREER_FIELD_ALL = -1;

// The careers the game knows (the player record's career codes).
constexpr int CAREER_COMMANDER = 0, CAREER_PLANETARY_SUPPORT_PILOT = 1, CAREER_ELITE_FORCE_PILOT = 2,
              CAREER_SPACE_FORCE_MARINE = 9, CAREER_KNOWN = 10;
// The planet marines, who launch from any base of their regions.
constexpr int CAREER_FIRST_PLANET_MARINE = 3, CAREER_LAST_PLANET_MARINE = 8;

// The text entries hold 19 characters.
constexpr int CAREER_NAME_LENGTH = 19;

// Panel modes of the right-hand panel.
constexpr int CAREER_PANEL_ASSET = 0, CAREER_PANEL_GEAR = 1, CAREER_PANEL_CAREER = 2;

// --- the choice state (kept for the whole run) --------------------------------------
// One index per field into that field's option list; an index at or past
// the end of its list means no choice.
extern int32_t career_choices[CAREER_FIELDS];
extern char career_player_name[CAREER_NAME_LENGTH + 1];
extern char career_asset_name[CAREER_NAME_LENGTH + 1];
extern int career_panel_mode;
// Set while the form is open: the profile screen draws its own buttons
// inactive then.
extern bool career_form_open;

// The built option lists; they grow with what the data offers.
struct CareerLists {
    std::vector<std::string> careers;        // of the selected caste, in file order
    std::vector<std::string> regions;        // region names
    std::vector<std::string> bases;          // base names of the chosen region
    std::vector<std::string> base_mzones;    // parallel to bases
    std::vector<std::string> asset_classes;  // category names open to the race
    std::vector<std::string> asset_types;    // display names of the classes of the category
    std::vector<std::string> gear;           // "PROFILE 1" ... of the career's gear profiles
};
extern CareerLists career_lists;
// One picture per career and per asset type, parallel to their lists (an
// asset type without a model has none).
extern std::vector<BitmapHandle> career_pictures;
extern std::vector<BitmapHandle> asset_pictures;
// The three panel buttons "srb60.bmp", "srb51.bmp", "srb50.bmp".
extern BitmapHandle career_panel_buttons[3];

// --- the form ---------------------------------------------------------------------------
// Runs the form: 1 when confirmed with a player name and a launch base, -1
// when cancelled. Ends the program when the entity definitions cannot be
// loaded.
int career_select_screen();
void career_choices_reset();
// The career table's index (0-9) of the chosen career, -1 when none.
int career_index_of();
// Rebuilds the lists that depend on the field (CAREER_FIELD_ALL: all) and
// redraws the right-hand panel.
void career_choice_changed(int field);
// The arrow buttons' callback (result = field) and the panel buttons'
// (result = panel mode).
int career_field_clicked(Hotspot copy);
int career_panel_clicked(Hotspot copy);
// Draws every field's value.
void career_form_values();
// Restores the panel area and draws the panel of the current mode.
void career_draw_panel();

// The option texts of a field (the fixed lists keep their empty entries)
// and the text of its current choice ("" for none).
std::vector<std::string> career_field_options(int field);
const char* career_choice_text(int field);

// --- labels ---------------------------------------------------------------------------
// "NAME [RAC/cas]" from the base's record (the name alone without one); the
// region with " (S)" (a name ending in 'Z', shown without it) or " (P)";
// the chosen base's MZONE text. Each returns a buffer the next call of the
// same function overwrites.
const char* launch_base_label(const char* base_name);
const char* launch_region_label(const char* region_name);
const char* launch_base_mzone();
// The launch group (1-4) of a caste name, -1 when it is not one.
int caste_group_of(const char* caste_name);

// --- the builders ---------------------------------------------------------------------
void career_build_careers();
void career_build_launch_regions();
void career_build_launch_bases();
void career_build_asset_classes();
void career_build_asset_types();
// Fills the gear list from the career's gear record (career -1: the chosen
// career's name); the record found, null when none.
struct GearEntry;
const GearEntry* career_gear_profiles(int career);
// The profile the gear index chooses among them (the first when the index
// lies past them), null when the career has none.
struct GearProfile;
const GearProfile* career_chosen_gear();
void career_free_pictures();

// Whether a player of that caste (0-15) and race (1-12) may start from a
// base of that caste and race column, without the debug and marine
// overrides.
bool launch_caste_permitted(int player_caste, const char* base_caste);
bool launch_race_permitted(int player_caste, int player_race, const char* base_race);
// A region name no new career starts in.
bool launch_region_reserved(const char* region_name);

// --- gear -------------------------------------------------------------------------------
// The commander's personal inventory emptied and filled from the gear
// profile chosen on the form (career -1: the form's career); with stock the
// asset's cargo gets the class's stock of kinds 71, 58 and 67 and loses the
// kinds the class excludes. 0.
int equip_gear_profile(int career, int with_stock);
int equip_player_gear(int career, int with_stock);
