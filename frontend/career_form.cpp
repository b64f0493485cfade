// The career form's dialog: the framed area over the profile screen, the
// labels, the two name entries, an arrow button per field that opens its
// chooser, the cascade that rebuilds the later lists after a choice, the
// values, and the right-hand panel (the asset picture with its loadout, the
// gear profile, or the career picture). The lists themselves are built in
// career_lists.cpp.

#include "frontend/career_form.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "engine/graphics/displaydevice.h"
#include "frontend/choosers.h"
#include "frontend/dispatcher.h"
#include "frontend/entity.h"
#include "frontend/fehost.h"
#include "frontend/hotspot.h"
#include "frontend/profile.h"
#include "frontend/profile_slots.h"
#include "frontend/screenloop.h"
#include "frontend/screens.h"
#include "frontend/texts.h"
#include "player_assets/assetclass.h"
#include "player_assets/gamedata.h"
#include "player_assets/itemmgr.h"
#include "player_assets/papi_util.h"
#include "vxflight/shell/msgtree.h"

// All zero until career_choices_reset puts the defaults in. The form does not reset them when it
// opens, so earlier choices come back.
int32_t career_choices[CAREER_FIELDS] = {};
char career_player_name[CAREER_NAME_LENGTH + 1] = {};
char career_asset_name[CAREER_NAME_LENGTH + 1] = {};
int career_panel_mode = CAREER_PANEL_CAREER;
bool career_form_open = false;
BitmapHandle career_panel_buttons[3];

namespace {

// In the order of CareerField: race 1, caste 2, asset class 1 and asset type 2, the others 0.
constexpr int32_t kDefaults[CAREER_FIELDS] = {0, 1, 2, 0, 0, 0, 1, 2, 0, 0};
constexpr uint32_t FRAME_COLOUR = 0xFFD88A01u, BLACK = 0xFF000000u;
constexpr int ROW_TOP = 85, ROW_STEP = 15, LABEL_RIGHT = 120, VALUE_LEFT = 130;
// Row 0 holds the player's name, rows 1 to 6 the fields up to the launch base, row 7 the MZONE,
// rows 8 to 11 the other fields and row 12 the asset's name. The reduced form has just the two
// names, on rows 0 and 1.
constexpr int MZONE_ROW = 7, ASSET_NAME_ROW = 12, ASSET_NAME_ROW_REDUCED = 1;
// The asset's name has a layer to itself, so that its entry can come and go with the asset class
// without touching the other entries and buttons.
constexpr int BUTTON_LAYER = 4, FIELD_LAYER = 5, ASSET_NAME_LAYER = 6, PANEL_LAYER = 7;
// The dialog area and the panel area within it.
constexpr int DIALOG_TOP = 70, DIALOG_LEFT = 20, DIALOG_HEIGHT = 350, DIALOG_WIDTH = 600;
constexpr int PANEL_TOP = 70, PANEL_LEFT = 300, PANEL_HEIGHT = 330, PANEL_WIDTH = 320;
constexpr const char* ENTRY_TEMPLATE = "XXXXXXXXXXXXXXXXXXX";
constexpr int TERRAN = 1;

const char* const kFieldLabels[CAREER_FIELDS] = {"SEX:",          "RACE:",        "CASTE:",       "CAREER:",
                                                 "LAUNCH REGION:", "LAUNCH BASE:", "ASSET CLASS:", "ASSET TYPE:",
                                                 "ASSET LOADOUT:", "PLAYER GEAR:"};
const char* const kPanelButtonNames[3] = {"srb60.bmp", "srb51.bmp", "srb50.bmp"};

// What lay under the dialog, put back on closing, and the empty panel area, put back before each
// panel is drawn.
BitmapHandle dialog_under, panel_under;
int value_width = 0, value_height = 0, arrow_left = 0;
// The room kept between a label and the dialog's frame, and between a value
// cell, its arrow button and the panel.
constexpr int FRAME_MARGIN = 3, ARROW_GAP = 10, ARROW_MARGIN = 2;

int row_y(int row) { return ROW_TOP + ROW_STEP * row; }
// Fields after the launch base move down one more row to leave room for the MZONE: field 5 is on
// row 6, field 6 on row 8.
int field_row(int field) { return field <= CAREER_FIELD_BASE ? field + 1 : field + 2; }
bool single_player() { return frontend_choice_made != 0; }
int asset_name_row() { return single_player() ? ASSET_NAME_ROW : ASSET_NAME_ROW_REDUCED; }

int width_of(const char* t) { return g_renderer && t ? g_renderer->GetTextWidth(t, -1) : 0; }
int height_of(const char* t) { return g_renderer && t ? g_renderer->GetTextHeight(t, -1) : 0; }

void fill(int left, int top, int right, int bottom, uint32_t colour)
{
    // Right and bottom belong to the area filled here, hence the added 1: left 20 and right 619
    // make 600 columns.
    if (g_renderer) g_renderer->FillRect2D(left, top, right + 1, bottom + 1, colour);
}

bool contains_no_case(const char* text, const char* word)
{
    // Tries the word at each position, ignoring case; a null or empty text contains nothing.
    const size_t n = std::strlen(word);
    for (const char* p = text; p && *p; ++p)
        if (strncasecmp(p, word, n) == 0) return true;
    return false;
}

// The category names keep the case of their file: compared without it.
bool chosen_class_contains(const char* word)
{
    return contains_no_case(career_choice_text(CAREER_FIELD_ASSET_CLASS), word);
}
// The classes whose asset the player names: the ships.
bool names_asset()
{
    return chosen_class_contains("CRUISER") || chosen_class_contains("CARRIER") || chosen_class_contains("TRANSPORT");
}

const int* screen_font() { return &profile_screen_font; }

// Typing in an entry needs no action of its own, so the callback just returns 0.
int entry_typed(Hotspot) { return 0; }

void add_asset_name_entry()
{
    add_text_entry(row_y(asset_name_row()) - 2, VALUE_LEFT, ENTRY_TEMPLATE, career_asset_name, ASSET_NAME_LAYER, 0,
                   entry_typed);
}

// A label ends at the label column; one wider than the room left of it
// starts inside the dialog's frame instead (a wide font would cross it).
void form_label(int row, const char* text)
{
    const int inner = DIALOG_LEFT + FRAME_MARGIN;
    // Labels have 97 pixels between 23 and 120: one 97 wide still ends at 120, one of 98 starts at
    // 23 and runs past the column.
    if (LABEL_RIGHT - width_of(text) < inner) draw_label_left(row_y(row), inner, text);
    else draw_label_right(row_y(row), LABEL_RIGHT, text);
}

void career_form_labels()
{
    const bool full = single_player();
    form_label(0, msg_lookup("ROSTER_PLAYERNAME"));
    form_label(asset_name_row(), msg_lookup("ROSTER_ASSETNAME"));
    if (!full) return;
    for (int f = 0; f < CAREER_FIELDS; ++f) form_label(field_row(f), kFieldLabels[f]);
    form_label(MZONE_ROW, msg_lookup("ROSTER_MZONE"));
}

void career_form_build()
{
    // The value cells are as wide as the widest value the form expects,
    // and the arrow buttons stand after them, both left of the panel (the
    // panel's pictures would hide a button of a wide font).
    value_width = width_of("ENGINEERING FORCE MARINE");
    value_height = height_of("MALE");
    const int arrow_width = arrow_pictures[1][1].width > 0 ? arrow_pictures[1][1].width : 16;
    // With texts 200 wide and an arrow of 16, the arrow would stand at 340 but is held at 282, and
    // the cell shrinks from 200 to 150, ending 2 pixels before it.
    arrow_left = std::min(VALUE_LEFT + value_width + ARROW_GAP, PANEL_LEFT - ARROW_MARGIN - arrow_width);
    value_width = std::min(value_width, arrow_left - ARROW_MARGIN - VALUE_LEFT);
    // Added whatever the asset class is; career_choice_changed below removes it again when the
    // class is not one whose asset is named.
    add_asset_name_entry();
    add_text_entry(row_y(0) - 2, VALUE_LEFT, ENTRY_TEMPLATE, career_player_name, FIELD_LAYER, 0, entry_typed);
    const bool full = single_player();
    if (full)
        for (int f = 0; f < CAREER_FIELDS; ++f) {
            // The field's number is the button's result, from which career_field_clicked knows
            // what to open.
            Hotspot* h = add_bitmap_button(&arrow_pictures[1][1], row_y(field_row(f)), arrow_left, FIELD_LAYER, f,
                                           career_field_clicked);
            if (h) h->flags |= HOTSPOT_HOVER;
        }
    select_screen_font(nullptr);
    set_text_colour(TEXT_YELLOW);
    if (full) {
        // These buttons carry the panel mode as their result, and career_panel_clicked stores it
        // directly.
        add_bitmap_button(&career_panel_buttons[0], 385, 80, FIELD_LAYER, CAREER_PANEL_CAREER, career_panel_clicked);
        add_bitmap_button(&career_panel_buttons[1], 385, 160, FIELD_LAYER, CAREER_PANEL_GEAR, career_panel_clicked);
        add_bitmap_button(&career_panel_buttons[2], 385, 240, FIELD_LAYER, CAREER_PANEL_ASSET, career_panel_clicked);
    }
    // Has to come before career_choice_changed, which ends by drawing the panel over this picture
    // of the empty area.
    grab_screen(&panel_under, PANEL_TOP, PANEL_LEFT, PANEL_HEIGHT, PANEL_WIDTH);
    // Builds the lists the values are read from, so the values are drawn after it.
    career_choice_changed(CAREER_FIELD_ALL);
    career_form_values();
}

// The value cell of a row, black again.
void clear_value_cell(int row)
{
    const int y = row_y(row);
    fill(VALUE_LEFT, y - 1, VALUE_LEFT + value_width, y + value_height + 1, BLACK);
}

// A value wider than its cell is cut to it.
void draw_value(int row, const char* text)
{
    clear_value_cell(row);
    // A null text counts as empty. Characters come off the end until the rest fits, which is
    // measured anew each time because their widths can differ.
    std::string shown = text ? text : "";
    while (!shown.empty() && width_of(shown.c_str()) > value_width) shown.pop_back();
    text_out(shown.c_str(), VALUE_LEFT, row_y(row), TEXT_GREY, 0, 0);
}

void career_gear_panel()
{
    // A career without a gear profile leaves the panel as the bare background.
    const GearProfile* profile = career_chosen_gear();
    if (!profile) return;
    // The lists in the order of their headings: standard, primary,
    // secondary, auxiliary, armour, ammunition.
    static const int kOrder[GEAR_LISTS] = {0, 1, 2, 3, 5, 4};
    int y = ROW_TOP;
    for (int h = 0; h < GEAR_LISTS; ++h) {
        const std::vector<GearItem>& list = profile->lists[kOrder[h]];
        // An empty list takes neither a heading nor a line.
        if (list.empty()) continue;
        char key[16];
        // The key counts headings, not lists: the fifth heading, ROSTER_GEAR5, stands over list 5
        // and the sixth over list 4.
        std::snprintf(key, sizeof key, "ROSTER_GEAR%d", h + 1);
        select_screen_font(nullptr);
        // y moves on only with the items, so the heading shares the line of its first item.
        text_out(msg_lookup(key), 420, y, FRAME_COLOUR, 1, 0);
        select_screen_font(screen_font());
        for (const GearItem& item : list) {
            text_out(item.name.c_str(), 430, y, TEXT_GREY, 0, 0);
            char count[16];
            std::snprintf(count, sizeof count, "%d", item.quantity);
            text_out(count, 430 + width_of(item.name.c_str()) + 5, y, TEXT_GREY, 0, 0);
            y += ROW_STEP;
        }
    }
}

void career_loadout_panel()
{
    int kinds[GAME_LOADOUT_ITEMS] = {};
    const int loadout = career_choices[CAREER_FIELD_LOADOUT];
    if (loadout > 0) {
        // Choice 0 is DEFAULT, so PROFILE 1 is loadout row 0 and PROFILE 10 is row 9.
        const auto& row = loadout_row(loadout - 1);
        for (int i = 0; i < GAME_LOADOUT_ITEMS; ++i) kinds[i] = row[size_t(i)];
    } else {
        // Only fighters show a default loadout; for other classes the panel keeps just the
        // picture.
        if (!chosen_class_contains("FIGHTER")) return;
        // The option list holds display names only, so the class is found again by comparing
        // names; the first match counts.
        const std::string chosen_type = career_choice_text(CAREER_FIELD_ASSET_TYPE);
        const AssetClass* type = nullptr;
        for (int i = 0; i < asset_class_table.Count() && !type; ++i) {
            const AssetClass* c = asset_class_table.ClassAt(i);
            if (c && strcasecmp(asset_class_display_name(c), chosen_type.c_str()) == 0) type = c;
        }
        if (!type) return;
        // A type without defaults of its own shows loadout row 1.
        const bool defaults = asset_class_has_defaults(type);
        for (int i = 0; i < GAME_LOADOUT_ITEMS; ++i)
            kinds[i] = defaults ? asset_class_default_item(type, i) : loadout_row(1)[size_t(i)];
    }
    // Counting by kind merges equal places into one line, and the map's order fixes the order of
    // the lines. They are stacked upwards: places 5, 5 and 8 give "2x" of kind 5 at y 370 and "1x"
    // of kind 8 at 355, if both have names.
    std::map<int, int> counts;
    for (int kind : kinds) ++counts[kind];
    int y = 370;
    for (const auto& [kind, count] : counts) {
        // An empty place (9999) or a kind the item table does not name is
        // no line.
        const char* name = item_display_name(kind);
        if (!name) continue;
        char line[80];
        std::snprintf(line, sizeof line, "%dx %s", count, name);
        text_out(line, 610, y, FRAME_COLOUR, 1, 0);
        y -= ROW_STEP;
    }
}

template <class T>
const T* at(const std::vector<T>& list, int i)
{
    // The sign is tested before the conversion to size_t, which would turn a negative index into a
    // huge one.
    return i >= 0 && size_t(i) < list.size() ? &list[size_t(i)] : nullptr;
}

}  // namespace

void career_choices_reset()
{
    for (int f = 0; f < CAREER_FIELDS; ++f) career_choices[f] = kDefaults[f];
}

std::vector<std::string> career_field_options(int field)
{
    switch (field) {
    case CAREER_FIELD_SEX: return {"MALE", "FEMALE"};
    case CAREER_FIELD_RACE: {
        std::vector<std::string> races;
        // The position in the list is the race code itself, so entry 0 stays in the list although
        // the chooser does not offer it.
        for (int r = 0; r <= 12; ++r) races.push_back(race_name_of(r));
        return races;
    }
    case CAREER_FIELD_CASTE: {
        std::vector<std::string> castes;
        for (int c = 0; c < 22; ++c) castes.push_back(caste_name_of(c));
        return castes;
    }
    case CAREER_FIELD_CAREER: return career_lists.careers;
    case CAREER_FIELD_REGION: return career_lists.regions;
    case CAREER_FIELD_BASE: return career_lists.bases;
    case CAREER_FIELD_ASSET_CLASS: return career_lists.asset_classes;
    case CAREER_FIELD_ASSET_TYPE: return career_lists.asset_types;
    case CAREER_FIELD_LOADOUT: {
        std::vector<std::string> loadouts = {"DEFAULT"};
        // Together with DEFAULT this makes 11 options, whose index less one is the loadout row.
        for (int i = 1; i <= 10; ++i) loadouts.push_back("PROFILE " + std::to_string(i));
        return loadouts;
    }
    case CAREER_FIELD_GEAR: return career_lists.gear;
    default: return {};
    }
}

const char* career_choice_text(int field)
{
    static std::string text;
    if (field < 0 || field >= CAREER_FIELDS) return "";
    const std::vector<std::string> options = career_field_options(field);
    const std::string* chosen = at(options, career_choices[field]);
    // options is a local copy that dies on return, so the text moves to the static string. The
    // next call overwrites it; a caller who needs it longer has to copy it.
    text = chosen ? *chosen : std::string();
    return text.c_str();
}

const char* launch_base_label(const char* base_name)
{
    static char label[128];
    if (!base_name) base_name = "";
    // The bare name is the answer unless a record matches below; a name over 127 characters is
    // cut.
    std::snprintf(label, sizeof label, "%s", base_name);
    for (int i = 0; i < launch_base_count(); ++i) {
        const LaunchBaseRecord& base = launch_base_at(i);
        const char* name = base.Text(2);
        if (!name || strcasecmp(name, base_name) != 0) continue;
        const char* race = base.Text(3) ? base.Text(3) : "";
        const char* caste = base.Text(4) ? base.Text(4) : "";
        // Race and caste are cut to three characters each, and the first record with this name
        // decides.
        std::snprintf(label, sizeof label, "%s [%.3s/%.3s]", base_name, race, caste);
        break;
    }
    return label;
}

const char* launch_region_label(const char* region_name)
{
    static std::string label;
    label = region_name ? region_name : "";
    // "NORTHZ" becomes "NORTH (S)" and "NORTH" becomes "NORTH (P)". An empty name would give just
    // " (P)", which is why career_form_values tests for an empty region list first.
    if (!label.empty() && (label.back() == 'Z' || label.back() == 'z')) {
        label.pop_back();
        label += " (S)";
    } else {
        label += " (P)";
    }
    return label.c_str();
}

const char* launch_base_mzone()
{
    // The two lists are parallel, so the launch base's choice index serves here too; without a
    // valid base the text is empty.
    const std::string* mzone = at(career_lists.base_mzones, career_choices[CAREER_FIELD_BASE]);
    return mzone ? mzone->c_str() : "";
}

void career_form_values()
{
    if (!single_player()) return;
    select_screen_font(screen_font());
    for (int f = 0; f < CAREER_FIELDS; ++f) {
        const char* value = career_choice_text(f);
        if (f == CAREER_FIELD_BASE) {
            draw_value(field_row(f), launch_base_label(value));
            draw_value(MZONE_ROW, launch_base_mzone());
        } else if (f == CAREER_FIELD_REGION) {
            draw_value(field_row(f), career_lists.regions.empty() ? "" : launch_region_label(value));
        } else {
            draw_value(field_row(f), value);
        }
    }
}

void career_draw_panel()
{
    // Wipes the previous panel first, as the gear and loadout texts are drawn straight onto the
    // background.
    blit_bitmap(&panel_under, PANEL_TOP, PANEL_LEFT, false);
    if (career_panel_mode == CAREER_PANEL_GEAR) {
        career_gear_panel();
    } else if (career_panel_mode == CAREER_PANEL_CAREER) {
        if (!single_player()) return;
        // An index past the pictures gives null and leaves the bare background.
        if (const BitmapHandle* picture = at(career_pictures, career_choices[CAREER_FIELD_CAREER]))
            blit_bitmap(picture, PANEL_TOP, PANEL_LEFT, false);
    } else {
        if (const BitmapHandle* picture = at(asset_pictures, career_choices[CAREER_FIELD_ASSET_TYPE]))
            blit_bitmap(picture, PANEL_TOP, PANEL_LEFT, false);
        // Comes after the picture so that the loadout lines lie on top of it.
        career_loadout_panel();
    }
}

// The fields are numbered in order of dependence, so each "t <=" test means this field or an
// earlier one changed, and CAREER_FIELD_ALL, being -1, passes them all. A new region, for example,
// rebuilds the bases and asset types and resets the loadout, but keeps the career and the asset
// class.
void career_choice_changed(int t)
{
    const bool all = t == CAREER_FIELD_ALL;
    // Castes 0 and 1 are open to race 1 only. The caste is corrected before the careers are built
    // from it, and the limit has to match the offset in career_field_clicked.
    if (t == CAREER_FIELD_RACE && career_choices[CAREER_FIELD_RACE] != TERRAN && career_choices[CAREER_FIELD_CASTE] < 2)
        career_choices[CAREER_FIELD_CASTE] = 2;
    if (all || t <= CAREER_FIELD_CASTE) {
        entity_clear_selection();
        career_choices[CAREER_FIELD_CAREER] = 0;
        career_build_careers();
    }
    if (t <= CAREER_FIELD_CAREER) {
        entity_selected_career = nullptr;
        // A new career returns the panel to the career picture, whichever panel was showing.
        career_panel_mode = CAREER_PANEL_CAREER;
        clear_hotspots(PANEL_LAYER, true);
        // Set before the gear is equipped below, so that the new career starts with its first
        // profile and not with an index from the old one.
        career_choices[CAREER_FIELD_GEAR] = 0;
        career_build_launch_regions();
        career_build_launch_bases();
        // When the form opens, the asset class and type keep their index, so the defaults or the
        // last choices survive; a changed career starts again at 0.
        if (!all) career_choices[CAREER_FIELD_ASSET_CLASS] = 0;
        career_build_asset_classes();
        career_gear_profiles(career_index_of());
        equip_player_gear(career_index_of(), 0);
    }
    if (t <= CAREER_FIELD_REGION) career_build_launch_bases();
    if (t <= CAREER_FIELD_ASSET_CLASS) {
        if (!all) career_choices[CAREER_FIELD_ASSET_TYPE] = 0;
        career_build_asset_types();
        if (names_asset()) {
            // The layer is tested first, so a change from one named class to another keeps the
            // entry and adds no second one.
            if (!hotspot_layers[ASSET_NAME_LAYER]) add_asset_name_entry();
        } else if (hotspot_layers[ASSET_NAME_LAYER]) {
            clear_hotspots(ASSET_NAME_LAYER, false);
            // Removing the hotspot leaves its drawing on the screen; the area starts where the
            // entry was placed and is sized by its template.
            restore_background(row_y(asset_name_row()) - 2, VALUE_LEFT, 16, width_of(ENTRY_TEMPLATE) + 8);
        }
    }
    // A choice of loadout or gear comes after this test and so keeps the loadout; a change to any
    // earlier field returns it to DEFAULT.
    if (t <= CAREER_FIELD_ASSET_TYPE) career_choices[CAREER_FIELD_LOADOUT] = 0;
    career_draw_panel();
}

int career_field_clicked(Hotspot copy)
{
    if (!(screen_mouse_buttons & 1)) return 0;
    const int field = copy.result;
    if (field < 0 || field >= CAREER_FIELDS) return 0;
    // Other classes have no choice of loadout, so their arrow does nothing.
    if (field == CAREER_FIELD_LOADOUT && !chosen_class_contains("FIGHTER")) return 0;
    // The number of leading options the chooser leaves out. It is added to the chooser's answer:
    // the third race shown answers 2 and is stored as 3.
    int offset = 0;
    if (field == CAREER_FIELD_RACE) offset = 1;
    if (field == CAREER_FIELD_CASTE && career_choices[CAREER_FIELD_RACE] != TERRAN) offset = 2;
    const std::vector<std::string> options = career_field_options(field);
    const int count = int(options.size()) - offset;
    // With fewer than two options there is nothing to choose, so no chooser opens.
    if (count < 2) return 0;
    int result = -1;
    if (field == CAREER_FIELD_BASE || field == CAREER_FIELD_REGION) {
        std::vector<ListItem> items;
        for (const std::string& o : options)
            items.emplace_back(field == CAREER_FIELD_BASE ? launch_base_label(o.c_str())
                                                          : launch_region_label(o.c_str()));
        result = tree_list_box(items, 10, copy.top, copy.right, 1, -1);
    } else {
        std::vector<const char*> texts;
        // The pointers lead into options, which therefore has to stay unchanged until list_box
        // returns.
        for (int i = offset; i < int(options.size()); ++i) texts.push_back(options[size_t(i)].c_str());
        result = list_box(texts.data(), count, copy.top, copy.left, -1, -1);
    }
    if (result < 0) return 0;
    // Picking the current value again must not start the cascade, which would reset the choices
    // after it. The launch base is the exception and runs it even then.
    if (field != CAREER_FIELD_BASE && result + offset == career_choices[field]) return 0;
    career_choices[field] = result + offset;
    career_choice_changed(field);
    // Drawn after the cascade, as that may have changed other fields and their lists as well.
    career_form_values();
    return 0;
}

int career_panel_clicked(Hotspot copy)
{
    career_panel_mode = copy.result;
    career_draw_panel();
    return 0;
}

int career_select_screen()
{
    for (int i = 0; i < 3; ++i) load_bitmap(kPanelButtonNames[i], &career_panel_buttons[i]);
    career_form_open = true;
    // The definitions are read only while no caste is known, so a later opening of the form uses
    // those already loaded.
    if (entity_definitions.CasteCount() == 0 && load_entity_ini(entity_definitions, "entity.ini") != 0) {
        const char* text = "Can't find file entity.ini";
        papi_debug_log(text);
        fe_host.fatal_exit(text, -1);
        // Should fatal_exit return, the form is closed again here, before anything of the dialog
        // has been drawn.
        career_form_open = false;
        for (BitmapHandle& h : career_panel_buttons) free_bitmap(&h);
        return -1;
    }
    // Has to be taken before the dialog is filled black, as it is what restores the profile screen
    // at the end.
    grab_screen(&dialog_under, DIALOG_TOP, DIALOG_LEFT, DIALOG_HEIGHT, DIALOG_WIDTH);
    fill(DIALOG_LEFT, DIALOG_TOP, DIALOG_LEFT + DIALOG_WIDTH - 1, DIALOG_TOP + DIALOG_HEIGHT - 1, BLACK);
    if (g_renderer) {
        // The frame runs on the dialog's last pixels, from 20 to 619 and from 70 to 419, hence the
        // - 1.
        const float l = DIALOG_LEFT, t = DIALOG_TOP, r = DIALOG_LEFT + DIALOG_WIDTH - 1,
                    b = DIALOG_TOP + DIALOG_HEIGHT - 1;
        g_renderer->DrawLine2D(l, t, r, t, FRAME_COLOUR);
        g_renderer->DrawLine2D(l, b, r, b, FRAME_COLOUR);
        g_renderer->DrawLine2D(l, t, l, b, FRAME_COLOUR);
        g_renderer->DrawLine2D(r, t, r, b, FRAME_COLOUR);
    }
    set_text_colour(FRAME_COLOUR);
    // The names start empty at each opening, unlike the choices, so a name has to be typed before
    // the form can be confirmed.
    career_player_name[0] = 0;
    career_asset_name[0] = 0;
    career_form_labels();
    select_screen_font(screen_font());
    clear_hotspots(1, true);
    set_text_colour(TEXT_GREY);
    // These two have no callback; their results, 1 and -1, are the confirm and cancel answers the
    // loop below tests.
    add_bitmap_button(&page_button_pictures[0][1], 385, 390, BUTTON_LAYER, 1, nullptr);
    add_bitmap_button(&page_button_pictures[1][1], 385, 470, BUTTON_LAYER, -1, nullptr);
    career_form_build();

    int result = 0;
    for (;;) {
        result = run_screen();
        if (screen_close_pending()) result = -1;   // the window's close: as cancel
        if (result <= 0) break;
        // Confirming without a launch base or a player name is ignored and the screen runs again;
        // cancelling needs neither.
        if (!career_lists.bases.empty() && career_player_name[0]) break;
    }

    career_free_pictures();
    // The form's hotspots point at its buffers and pictures.
    clear_hotspots(BUTTON_LAYER, true);
    // The background goes back to the screen before its texture is freed.
    blit_bitmap(&dialog_under, DIALOG_TOP, DIALOG_LEFT, false);
    free_bitmap(&dialog_under);
    free_bitmap(&panel_under);
    career_form_open = false;
    for (BitmapHandle& h : career_panel_buttons) free_bitmap(&h);
    return result;
}
