#pragma once
// The cargo page (tab 2) and the craft loadout page (the fourth tab) of the
// Logistix screen.

#include <cstdint>

struct Hotspot;

// The item categories of the cargo and trade pages: category c holds the
// kinds ITEM_CATEGORY_FIRST[c] .. ITEM_CATEGORY_FIRST[c + 1] - 1.
constexpr int16_t ITEM_CATEGORY_FIRST[9] = {0, 42, 83, 95, 257, 416, 435, 445, 461};

// The cargo page; with redraw only the list and the bays are drawn again
// (0). The next page code or a screen id.
int logistix_cargo_page(bool redraw);
// The loadout page of a fighter or other craft: the class's default items
// and the craft's ten weapon slots.
int logistix_loadout_page();

// The list of the chosen category (the hotspot's result, 0 without one; the
// loadout page's own list in loadout mode).
void select_category(const Hotspot* h);
void item_list_draw();
void bay_names_draw();
void bay_gauges_draw();
void amount_draw();
// The category pictures as a drop-down list over the category button.
void category_chooser();
// Callbacks; 0.
int item_list_scroll(Hotspot h);
int item_click(Hotspot h);
int locker_transfer(Hotspot h);
int loadout_step(Hotspot h);
int locker_action_click(Hotspot h);
// Clears the item detail; with a hotspot, result 1 empties the locker and 0
// moves it into the cargo, and the list and bays are drawn again.
void locker_action(const Hotspot* h);
// The item kind of a list row: the loadout list's entry in loadout mode.
int loadout_item_at(int row);
// The count held by the player's craft group, the capacity of bay i of the
// selection and the free space of bay i of the craft group; 0 for a bay
// that does not exist.
int asset_item_count(int kind);
int bay_capacity(int bay);
int bay_free_space(int bay);
