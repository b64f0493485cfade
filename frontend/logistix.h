#pragma once
// The Logistix screen (the ship's logistics computer) and the services of
// its module that the pages and the other computer screens share: the hover
// frame, the colour by ratio, the gauge, the picture brightening, the craft
// selection with its system ranges, the craft labels and the category
// pictures.
#include <cstdint>

struct Hotspot;
struct BitmapHandle;
class AssetClass;

// Page codes of the tabs, returned by the pages; any other value is a screen id.
constexpr int LOGISTIX_PAGE_DECKS = 1, LOGISTIX_PAGE_CARGO = 2, LOGISTIX_PAGE_POWER = 3, LOGISTIX_PAGE_LOADOUT = 99;

// Frames the hotspot's rectangle (a filled additive rectangle), erasing the
// previous frame; null forgets the frame without erasing it. The hotspot's
// result, 0 for null.
int hover_frame(const Hotspot* hotspot);
// Every colour channel of the picture's texture x 1.5, clamped; nothing for
// a grabbed picture or a texture that cannot be locked.
void brighten_bitmap(const BitmapHandle* h);
// The screen loop's default pass callback: erases a flash text whose time is up.
void flash_text_tick();

// The Logistix screen: the tab row and the page loop; the next screen id.
int logistix_screen();
// The tab row of the player's craft group: hotspots in layer 1, then drawn.
void logistix_register_tabs();
// Covers the tabs the craft group lacks and draws the fourth (loadout) tab.
void logistix_draw_tabs();
// Whether the fourth tab (page 99) shows: aboard a fighter whose class has
// system 5, or an other craft whose class has system 4.
bool logistix_has_loadout_tab();
// Docked at a site when the screen was entered.
extern bool docked;

// Green at 90 % of the reference or more, yellow at 50 %, else red; with a
// reference of 0, green for a positive value.
uint32_t ratio_colour(int value, int reference);
// A gauge: the frame at (top, left) over the repainted backdrop and the fill,
// percent x (fill width - 4) / 100 + 4 pixels of it, at (top + 3, left + 14).
void draw_gauge(const BitmapHandle* frame_picture, const BitmapHandle* fill_picture, int top, int left, int percent);

// The first and last system numbers of a deck (kind 0) or a carried craft
// (kinds 1 fighters, 2 shuttles, 3 other craft); false for other kinds.
bool system_range(int kind, int index, int* first, int* last);
// 4 decks for kind 0; the class counts of fighters, shuttles and other craft.
int craft_count(int kind);
// The class of a carried craft (index clamped to the class's list); the
// current asset class for kind 0, other kinds or a failed lookup.
AssetClass* craft_class_of(int kind, int index);
// The record of system row `row` of a deck or carried craft (first system
// of system_range + row); null outside.
struct CompartmentRecord;
CompartmentRecord* system_record_of(int kind, int index, int row);
// The system's type: the ship's system number for a deck, the record's type
// for a craft; -1 when the class lacks the system.
int system_type_of(int kind, int index, int row);
// Craft kinds beside those of system_range: 5 a ground unit.
constexpr int CRAFT_KIND_UNIT = 5;
// State tests of carried craft n of a kind; a craft or unit a shuttle
// carries takes the shuttle's state (destroyed, deployed) or needs it
// available too. Other kinds: never destroyed or deployed, always available
// and operational.
bool craft_is_destroyed(int kind, int n);
// Only while the player is aboard the command ship.
bool craft_is_deployed(int kind, int n);
bool craft_is_available(int kind, int n);
bool craft_is_operational(int kind, int n);
// Labels such as "FC  1" and "FC1"; static texts the next call overwrites.
const char* craft_label(int kind, int n);
const char* craft_short_label(int kind, int n);
// The colour of a system's line by its status word and condition.
uint32_t system_status_colour(int status, int condition);

// The 16 category pictures "lxbut%d%d.bmp" (pairs 1-8, plain and active).
extern BitmapHandle category_buttons[8][2];
void load_category_buttons();
void release_category_buttons();
// The craft buttons "crabut%02d%d.bmp" (01-16, plain and active): load (1)
// or free (0).
extern BitmapHandle craft_buttons[16][2];
void craft_buttons_load(int load);

// The power page (tab 3); the next page code or a screen id.
int logistix_power_page();
// The hotspot callbacks of a consumer's zones (result: the consumer); 0.
int power_increase(Hotspot h);
int power_decrease(Hotspot h);
