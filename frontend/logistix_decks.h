#pragma once
// The craft-deck page of the Logistix screen (a deck of the command ship or
// a carried craft: its picture, its state and its system list) and the
// repair panels beside it (the system engineers' assignments, the repair
// detail of a system, the repair modes, the variant chooser and the repair
// status with its crew buttons).

#include <cstdint>

#include "frontend/bitmap.h"

struct Hotspot;
struct CompartmentRecord;

// --- the craft-deck page ----------------------------------------------------------------
// The page (tab 1); the next page code or a screen id.
int logistix_decks_page();

// The repair-panel buttons "lxcbut%d%d.bmp": pairs 0 replace the unit, 1
// repair the parts, 2 fit another variant, 3 the base repair quote, 4 the
// status heading; second index 0 inactive, 1 active. Loaded with the page.
extern BitmapHandle repair_buttons[5][2];
// The system row chosen in the list (row within the system range, -1 none)
// and its position in the list (-1 none).
extern int selected_system_row, selected_list_position;
// The back button "ar41.bmp" of the strip and the repair panels.
extern BitmapHandle deck_back_arrow;

// Hotspot callbacks; 0 unless said.
int kind_selector_click(Hotspot h);
// 1, which does not end the screen loop.
int craft_status_click(Hotspot h);
int scroll_craft_strip(Hotspot h);
int back_to_kind_selector(Hotspot h);
int system_list_page_step(Hotspot h);
int clear_radiation_click(Hotspot h);
int service_craft_click(Hotspot h);
// The screen loop's step callbacks while the page waits.
void refresh_system_list();
void refresh_engineer_panel();

// The strip of deck buttons (kind 0) or craft buttons (kinds 1-3) from the
// strip offset; shown: selected, registered and slid in.
void build_craft_strip(bool shown, int kind);
// The 256 x 160 picture of the craft at index of the selected kind.
void load_craft_picture(int index);
// The systems of the selection, 18 rows a page, on the right panel.
void system_list_draw();
// Aboard a craft, the selection follows the craft the player is in: true.
bool sync_selection_with_asset();
// The lower-left panel repainted from the backdrop.
void clear_status_panel();
// The title over the craft picture (null: only cleared), while the asset
// carries craft.
void draw_title_line(const char* text);
// A deck of the command ship (kind 0) that is contaminated.
bool deck_has_radiation(int kind, int deck);

// A text of the page in a colour: left from x, right-aligned at x or
// centred on x, its top at y.
constexpr int PANEL_LEFT = 0, PANEL_RIGHT = 1, PANEL_CENTRED = 2;
void panel_text(int align, const char* text, int y, int x, uint32_t colour);

// --- the repair panels ------------------------------------------------------------------
// The engineer list on the right panel: the page at the hotspot's result
// (0 without one), the repair teams while docked.
void show_engineer_panel(const Hotspot* h);
void engineer_panel_draw();
// Callback of the system rows (result: the row) and of the back buttons
// (result -1).
int select_system_row(Hotspot h);
// Row r of the selection at list position l, plain or highlighted.
void system_row_draw(int row, int position, bool highlight);
// The name shown for a row: the system type's name, with the fitted
// variant's item for the variant systems; a static text.
const char* system_row_name(int kind, int index, int row);
// The parts of system s with the repair-mode buttons; flag bit 0 the second
// page of parts, 0x10 only the parts area redrawn.
constexpr int REPAIR_DETAIL_SECOND_PAGE = 1, REPAIR_DETAIL_PARTS_ONLY = 0x10;
void repair_detail_draw(int system, int flags);
// The repair's times, condition, progress, crews and schedule; refresh:
// only the values redrawn.
void repair_status_draw(int system, bool refresh);
void variant_chooser_draw(int system);
int parts_page_step(Hotspot h);
int set_repair_mode(Hotspot h);
int open_variant_chooser(Hotspot h);
int choose_variant(Hotspot h);
int repair_crew_step(Hotspot h);
// Whether system s may be repaired in each mode.
bool can_repair_parts(int system);
bool can_replace_unit(int system);
bool can_fit_variant(int system);
// Whether the selection may be repaired at all (the decks always).
bool selection_repairable(int kind, int index);
// "DECK 1" ... "SUB DECK", "FC 1" ... "OC 16", "DECK NAME" for anything else.
const char* deck_name_of_system(int system);
// The number of the selected system row's system, -1 none.
int selected_system();
// The count of an item kind that a repair can use: the selected market's
// stock while docked, else the cargo.
int repair_availability(int kind);
