#pragma once
// The Tradcom screen: trade with the market of the base the ship is docked
// at. The trade page lists one category of goods with the base's price and
// stock and the units held at the trading location, and buys or sells one
// unit a click; the personnel page hires crew; the information page shows
// the planet, its star system and the base. On entry a legal base takes
// away the contraband of the players its law binds.
//
// The trading location is the dispatcher's craft selection: the command
// ship, shuttle n or other craft n; at any other location nothing fits.

#include <cstdint>

struct NavchartEntry;
struct BaseRecord;

// The screen; the next screen id (the screen loop's result).
int tradcom_screen();
// One grey line centred on x 172 of the message strip (row 413), erased
// after the flash time; the loadout pages show their refusals with it.
void tradcom_message(const char* text);
// What a sold unit of the kind fetches, as a share of the price: 1 - (low +
// (high - low) x t) / 100, t the selected market's trend value, (low, high)
// the discount pair of the kind's Index Number; a number outside 0-7 sells
// at the full price.
double tradcom_sell_factor(int kind);
// trunc(sell factor x price), worked out in whole percents where it can.
int64_t tradcom_sell_value(int kind, int64_t price);

// --- the screen's parts, for the loadout pages and the tests -------------------------
// Categories of the trade page: those of the cargo page (ITEM_CATEGORY_FIRST,
// logistix_cargo.h); 5 the contraband, 7 the personnel page (455-458).
constexpr int TRADCOM_CATEGORIES = 8;
constexpr int TRADCOM_PERSONNEL = 7, TRADCOM_CONTRABAND = 5;
constexpr int TRADCOM_ROWS = 15;
// The categories the menu offers, in order; their count.
int tradcom_category_list(int out[TRADCOM_CATEGORIES]);
// Shows category c (a full redraw, or the rows only while scrolling).
void tradcom_show_category(int category, bool full);
// The current category, the first kind shown and the last of the category.
int tradcom_category();
int tradcom_first_shown();
int tradcom_last_kind();
// The scroll arrows' state: up and down active.
bool tradcom_can_scroll_up();
bool tradcom_can_scroll_down();
// Whether a kind of the category lies below the rows shown (row r shows
// kind first + r, r below TRADCOM_ROWS; last is the category's last kind).
bool tradcom_kinds_below(int first, int last);
// Units of the kind held at the trading location.
int tradcom_held_count(int kind);
// 0 when one more unit fits at the trading location, else non-zero.
int tradcom_items_excess(int kind);
// One unit (n = 1) stored or (n = -1) taken away at the trading location;
// hired crew are placed where the location keeps them.
void tradcom_store_item(int kind, int n);
// Buys or sells one unit of the kind in row r of the page shown, as a
// click does (messages for refusals).
void tradcom_buy_row(int row);
void tradcom_sell_row(int row);
// The contraband check of the entry: true when anything was taken.
bool tradcom_contraband_check();
// The planet of the current system (the dispatcher's, else the one whose
// lists hold the dock base) and the base of the player's dock name found in
// its lists (exact or without regard to case); null when none. `secondary`
// tells which list held it.
const NavchartEntry* tradcom_current_planet();
const BaseRecord* tradcom_current_base(bool exact, bool* secondary);
