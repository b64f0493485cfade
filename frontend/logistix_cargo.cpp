// The cargo and loadout pages of the Logistix screen: the held items by
// category with their counts, the fill of every bay and of the personal
// locker, moving items between the cargo and the locker on the command
// ship, and the ten weapon slots of a fighter or other craft. The counts,
// bays and limits are the asset object's; these pages read and ask.

#include "frontend/logistix_cargo.h"

#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "frontend/bitmap.h"
#include "frontend/choosers.h"
#include "frontend/dispatcher.h"
#include "frontend/hotspot.h"
#include "frontend/logistix.h"
#include "frontend/logistix_decks.h"
#include "frontend/screenloop.h"
#include "frontend/texts.h"
#include "player_assets/assetclass.h"
#include "player_assets/gamedata.h"
#include "player_assets/gamedata_records.h"
#include "player_assets/itemmgr.h"
#include "player_assets/papi.h"
#include "vxflight/shell/msgtree.h"

namespace {

// Category c covers the item kinds from boundary c to boundary c + 1 - 1.
constexpr const int16_t* CATEGORY_BOUNDS = ITEM_CATEGORY_FIRST;
// CATEGORY_CREW is the highest category, so select_category clamps to it. CATEGORY_LOADOUT is set
// for the whole loadout page, whose rows come from loadout_list and not from the category's range.
constexpr int CATEGORY_DEVICES = 6, CATEGORY_CREW = 7, CATEGORY_LOADOUT = 4;
constexpr int FIRST_DEVICE = 435;
constexpr const char* DEVICE_NAMES[18] = {
    "HYPERION SUBSPACE DEVICE", "TACYON ANAGRAM SHIELD", "TRANS-MATRIX CLOAKING DEVICE", "R.A.N.D.O.M. WEAPON",
    "R.A.N.D.O.M. DECODER", "KARANIAN MACH IV REACTOR", "ENHANCED NAVIGATION MODULE", "CELESTIAL ORB", "J.A.C.",
    "PHASED ARRAY IOD", "ORDER OF THE UNIVERSE", "STAR OF MERIT", "EYE OF ANDROMEDA", "COMMANDER'S SHIELD",
    "PLANETARY SHIELD", "ORDER OF THE WRAITH", "COMBAT SHIELD", "AWARD FOR GALLANTRY"};
// The position of a name in these tables is the bay number given to bay_capacity and
// bay_free_space. Reordering a table would put a name beside another bay's gauge.
constexpr const char* SHIP_BAYS[4] = {"CARGO BAY 1:", "CARGO BAY 2:", "WEAPON BAY 1:", "WEAPON BAY 2:"};
constexpr const char* FIGHTER_BAYS[1] = {"WEAPON BAY"};
constexpr const char* SHUTTLE_BAYS[2] = {"CARGO BAY", "DRONE"};
constexpr const char* OTHER_CRAFT_BAYS[2] = {"CARGO BAY", "WEAPON BAY"};
constexpr int LOCKER_LIMIT = 500, DRONE_CAPACITY = 1000, WEAPON_SLOTS = 10;
// A full page of 21 rows covers 315 pixels from row 75. The 350 rows restored before a redraw take
// in all of them.
constexpr int ROWS = 21, ROW_TOP = 75, ROW_STEP = 15;
constexpr uint32_t TEXT_DIM = 0xFF5A5F64u;

// In the cargo list first_row is an item kind, not a distance from the category's start. It must
// lie between list_start and list_end, and item_list_draw raises it when it is too low.
int16_t category = 0, first_row = 0;
// Selected_row is a list position, -1 before the first click. Amount is the number shown in the
// detail: the locker's count on the cargo page, the count taken from the asset on the loadout
// page.
int selected_row = -1, amount = 0;
bool loadout_mode = false;
std::vector<int32_t> loadout_list;

BitmapHandle transfer_buttons[4];
BitmapHandle gauge_frame, gauge_fill;

int craft_index() { return papi->current_craft_number; }
bool in_records(int n) { return n >= 0 && n < CRAFT_RECORDS; }

// Points into the craft's record, so writing through it changes the loadout at once. Null when the
// group has no weapon slots or the craft number has no record; slots_holding counts 0 for null.
int16_t* weapon_slots()
{
    const int n = craft_index();
    if (!in_records(n)) return nullptr;
    switch (player_craft_group()) {
    case 1: return papi->fighters[n].loadout;
    case 3: return papi->other_craft[n].loadout;
    default: return nullptr;
    }
}

int slots_holding(const int16_t* slots, int kind)
{
    int held = 0;
    for (int i = 0; slots && i < WEAPON_SLOTS; ++i)
        if (slots[i] == kind) ++held;
    return held;
}

// The unit a shuttle carries while it is aboard (neither deployed nor
// destroyed), null otherwise.
const UnitRecord* unit_aboard(int shuttle)
{
    if (!in_records(shuttle)) return nullptr;
    const int u = papi->shuttles[shuttle].unit;
    if (!in_records(u)) return nullptr;
    const UnitRecord& unit = papi->units[u];
    return unit.state == CRAFT_DEPLOYED || unit.state == CRAFT_DESTROYED ? nullptr : &unit;
}

// The class is recognised by its name alone, without regard to case. A null class is treated as an
// empty name and matches none of the three.
bool carrier_class(const AssetClass* c)
{
    const char* name = c ? c->Name() : "";
    return !strcasecmp(name, "cruiser") || !strcasecmp(name, "carrier") || !strcasecmp(name, "transport");
}

// The CARGOBAY capacity of the selected craft's class, or of the asset
// class itself when that carries no craft classes of its own.
int craft_cargo_capacity(int kind)
{
    const AssetClass* own = papi_asset_class(papi);
    return asset_class_cargo_capacity(carrier_class(own) ? craft_class_of(kind, selected_craft) : own);
}

// The fixed device names apply only while the device category is chosen. Everything else uses the
// general name, with an empty text in place of null so that callers can print the result directly.
const char* item_name(int kind)
{
    if (category == CATEGORY_DEVICES && kind >= FIRST_DEVICE && kind < FIRST_DEVICE + 18)
        return DEVICE_NAMES[kind - FIRST_DEVICE];
    const char* name = item_display_name(kind);
    return name ? name : "";
}

// The list runs from list_start up to but not including list_end. On the cargo page a position is
// the item kind itself, on the loadout page an index into loadout_list, and loadout_item_at turns
// either into a kind.
int list_start() { return loadout_mode ? 0 : CATEGORY_BOUNDS[category]; }
int list_end() { return loadout_mode ? int(loadout_list.size()) : CATEGORY_BOUNDS[category + 1]; }

void fill_loadout_list()
{
    loadout_list.clear();
    const AssetClass* c = papi_asset_class(papi);
    if (!asset_class_has_defaults(c)) return;
    for (int i = 0; i < WEAPON_SLOTS; ++i) loadout_list.push_back(asset_class_default_item(c, i));
    // Unique removes only neighbouring duplicates, so the list has to be sorted first. Defaults of
    // 9, 4, 9, 4 become 4, 9.
    std::sort(loadout_list.begin(), loadout_list.end());
    loadout_list.erase(std::unique(loadout_list.begin(), loadout_list.end()), loadout_list.end());
}

int last_shown_row()
{
    // A list from 0 to 30 shows 0 to 20 first and 21 to 29 on the next page. For an empty loadout
    // list this gives -1 and the drawing loop does not run.
    return first_row + ROWS < list_end() ? first_row + ROWS - 1 : list_end() - 1;
}

// The rows of the list, with their hotspots when asked.
void item_rows_draw(bool hotspots)
{
    char count_text[16];
    int y = ROW_TOP;
    for (int j = first_row; j <= last_shown_row(); ++j) {
        const int kind = loadout_item_at(j);
        const int count = asset_item_count(kind);
        // A device that is not held is left out without moving y, so the rows below close up.
        // Other categories keep the row and print it dim.
        if (category == CATEGORY_DEVICES && !loadout_mode && count <= 0) continue;
        text_colour = count > 0 ? TEXT_GREY : TEXT_DIM;
        std::snprintf(count_text, sizeof count_text, "%5d ", count);
        // The loadout page makes rows with a count of 0 clickable too; without that, a weapon of
        // which none is mounted could not be added.
        if (hotspots && (count > 0 || loadout_mode)) {
            add_text_button(y, 44, item_name(kind), 3, j, item_click);
            // The colour is set again so that the count does not depend on what add_text_button
            // leaves in the shared text_colour.
            text_colour = count > 0 ? TEXT_GREY : TEXT_DIM;
            add_text_button_right(y, 297, count_text, 3, j, item_click);
        } else {
            put_text_left(item_name(kind), y, 44);
            put_text_right(count_text, y, 297);
        }
        y += ROW_STEP;
    }
}

void clear_detail() { restore_background(275, 340, 150, 300); }

int category_click(Hotspot)
{
    category_chooser();
    return 0;
}

}  // namespace

// With nothing selected, -1 goes in and -1 comes out in both modes, which is why callers only test
// for a negative kind.
int loadout_item_at(int j)
{
    if (!loadout_mode) return j;
    return j >= 0 && j < int(loadout_list.size()) ? loadout_list[size_t(j)] : -1;
}

// What counts as held depends on the craft the player is aboard. A shuttle adds the holds of a
// unit that is still aboard, and an other craft adds its weapon slots to its cargo: 3 in cargo and
// 2 mounted give 5.
int asset_item_count(int kind)
{
    if (kind < 0 || kind >= PAPI_ITEM_KINDS) return 0;
    const int n = craft_index();
    switch (player_craft_group()) {
    // The cast keeps the count between 0 and 65535, so it can't appear as a negative number.
    case 0: return uint16_t(papi_item_count(papi, kind));
    case 1: return slots_holding(weapon_slots(), kind);
    case 2: {
        if (!in_records(n)) return 0;
        int held = papi->shuttles[n].cargo[kind];
        if (const UnitRecord* u = unit_aboard(n))
            for (int i = 0; i < UNIT_HOLDS; ++i)
                if (u->kind[i] == kind) held += u->count[i];
        return held;
    }
    case 3: return in_records(n) ? papi->other_craft[n].cargo[kind] + slots_holding(weapon_slots(), kind) : 0;
    default: return 0;
    }
}

// Goes by selected_kind and selected_craft, while bay_free_space goes by the player's craft group
// and current craft. A result of 0 means that the bay is not shown.
int bay_capacity(int bay)
{
    const AssetClass* c = papi_asset_class(papi);
    switch (selected_kind) {
    case 0:
        if (!c) return 0;
        if (bay == 0 || bay == 1)
            return bay < c->CargoBayCount() ? asset_class_cargo_capacity(c) / c->CargoBayCount() : 0;
        if (bay == 2 || bay == 3)
            return bay - 2 < c->WeaponBayCount() ? c->WeaponCapacity() / c->WeaponBayCount() : 0;
        return 0;
    case 2:
        if (bay == 0) return craft_cargo_capacity(2);
        if (bay == 1) return in_records(selected_craft) && papi->shuttles[selected_craft].unit != CRAFT_CARRIES_NONE
                                 ? DRONE_CAPACITY
                                 : 0;
        return 0;
    case 3:
        if (bay == 0) return craft_cargo_capacity(3);
        return bay == 1 ? WEAPON_SLOTS : 0;
    default: return 0;
    }
}

int bay_free_space(int bay)
{
    const int n = craft_index();
    switch (player_craft_group()) {
    case 0: return papi_bay_capacity_for_item(papi, bay);
    case 1: return slots_holding(weapon_slots(), PAPI_SLOT_EMPTY);
    case 2: {
        if (!in_records(n)) return 0;
        if (bay == 0) return papi_shuttle_cargo_free(n);
        const UnitRecord* u = unit_aboard(n);
        // Bay_capacity only asks whether the shuttle has a unit assigned. With that unit deployed
        // or destroyed the drone row stays visible, and its gauge shows 0 free.
        if (!u) return 0;
        int load = 0;
        for (int i = 0; i < UNIT_HOLDS; ++i)
            if (u->kind[i] != CRAFT_ITEM_EMPTY) load += u->count[i] * item_kind_unit_size(u->kind[i]);
        return DRONE_CAPACITY - load;
    }
    case 3: {
        if (!in_records(n)) return 0;
        // The weapon bay is measured in free slots, the cargo bay below in unit sizes. Each
        // matches the unit bay_capacity uses for the same bay.
        if (bay == 1) return slots_holding(weapon_slots(), PAPI_SLOT_EMPTY);
        int load = 0;
        for (int k = 0; k < PAPI_ITEM_KINDS; ++k) load += papi->other_craft[n].cargo[k] * item_kind_unit_size(k);
        return bay_capacity(0) - load;
    }
    default: return 0;
    }
}

namespace {

// The names of the craft group's bays, and their count.
const char* const* bay_names(int* count)
{
    switch (player_craft_group()) {
    case 1: *count = 1; return FIGHTER_BAYS;
    case 2: *count = 2; return SHUTTLE_BAYS;
    case 3: *count = 2; return OTHER_CRAFT_BAYS;
    default: *count = 4; return SHIP_BAYS;
    }
}

void gauge_row(int y, int free_space, int capacity)
{
    restore_background(y, 550, 25, 40);
    char text[16];
    std::snprintf(text, sizeof text, "%d", free_space);
    panel_text(PANEL_RIGHT, text, y, 590, ratio_colour(free_space, capacity));
    // A capacity of 0 would divide by zero and is drawn as 0 percent. With 375 of 500 free the
    // gauge stands at 75 percent and the number is yellow.
    draw_gauge(&gauge_frame, &gauge_fill, y, 452, capacity > 0 ? free_space * 100 / capacity : 0);
}

}  // namespace

// Bays without capacity take no row. Bay_gauges_draw repeats the same start, test and step of 25,
// and the two must be changed together or names and gauges no longer line up.
void bay_names_draw()
{
    int count = 0;
    const char* const* names = bay_names(&count);
    int y = 90;
    for (int i = 0; i < count; ++i)
        if (bay_capacity(i) > 0) {
            panel_text(PANEL_LEFT, names[i], y, 340, TEXT_GREY);
            y += 25;
        }
    if (!loadout_mode) panel_text(PANEL_LEFT, msg_lookup("LOGISTIX_CARGOPOD"), y, 340, TEXT_GREY);
}

void bay_gauges_draw()
{
    int count = 0;
    bay_names(&count);
    int y = 90;
    for (int i = 0; i < count; ++i)
        if (const int capacity = bay_capacity(i); capacity > 0) {
            gauge_row(y, bay_free_space(i), capacity);
            y += 25;
        }
    // The locker takes the row after the last visible bay, and like a bay its gauge shows the
    // space left, not the load.
    if (!loadout_mode) gauge_row(y, LOCKER_LIMIT - papi_locker_load(papi), LOCKER_LIMIT);
}

// Null selects category 0, as the pages do when they open. On the loadout page the argument is
// ignored and the category stays fixed.
void select_category(const Hotspot* h)
{
    if (loadout_mode) {
        category = CATEGORY_LOADOUT;
    } else {
        category = int16_t(h ? std::clamp(h->result, 0, CATEGORY_CREW) : 0);
        first_row = CATEGORY_BOUNDS[category];
    }
    item_list_draw();
}

// Rebuilds the whole list column from the current category and first_row: category button, arrows
// and rows with their hotspots. Functions that change either value call this afterwards.
void item_list_draw()
{
    restore_background(ROW_TOP, 44, 350, 253);
    clear_hotspots(2, true);
    if (!loadout_mode) {
        BitmapHandle* button = &category_buttons[category][1];
        Hotspot* h = add_bitmap_button(button, 40, 170 - button->width / 2, 3, 0, category_click);
        if (h) h->flags |= HOTSPOT_HOVER;
    } else {
        fill_loadout_list();
        // The list has at most ten different weapons and a page holds 21 rows, so it always starts
        // at the top and never needs to scroll.
        first_row = 0;
    }
    if (first_row < list_start()) first_row = int16_t(list_start());
    // An arrow is a button only when there are rows in its direction. Otherwise its plain picture
    // is drawn without a hotspot.
    if (first_row > list_start())
        add_bitmap_button(&arrow_pictures[0][1], 71, 300, 3, -1, item_list_scroll);
    else
        blit_bitmap(&arrow_pictures[0][0], 71, 300, false);
    const int down_top = 71 + arrow_pictures[0][0].height;
    if (last_shown_row() < list_end() - 1)
        add_bitmap_button(&arrow_pictures[1][1], down_top, 300, 3, 1, item_list_scroll);
    else
        blit_bitmap(&arrow_pictures[1][0], down_top, 300, false);
    item_rows_draw(true);
}

int item_list_scroll(Hotspot h)
{
    if (h.result < 0) {
        if (list_start() >= first_row) return 0;
        // A whole page back may land before the category's first item. Item_list_draw then moves
        // first_row up to the start.
        first_row = int16_t(first_row - ROWS);
    } else {
        // A category of 50 items shows pages from its positions 0, 21 and 42, and the step after
        // that is refused because 63 lies beyond the end.
        if (first_row + ROWS >= list_end()) return 0;
        first_row = int16_t(first_row + ROWS);
    }
    clear_detail();
    item_list_draw();
    return 0;
}

void category_chooser()
{
    // Only aboard a shuttle is the eighth category, the crew, offered.
    const int count = player_craft_group() == 2 ? 8 : 7;
    int h = 0, s = 0;
    // The handles are packed: their sizes are read by value, never bound to
    // a reference at an unaligned address.
    for (int c = 0; c < count; ++c) {
        h = std::max(h, int(category_buttons[c][0].height));
        s = std::max(s, int(category_buttons[c][1].width));
    }
    // Every entry gets the height of the tallest button plus one row. The same step is given to
    // drop_down_list, which needs it to tell the entries apart.
    const int step = h + 1;
    BitmapHandle strips[2];
    for (int state = 0; state < 2; ++state) {
        // One strip holds all plain pictures and the other all active ones, with category c at row
        // c x step in both, so the chosen entry number is the category number.
        create_bitmap(&strips[state], nullptr, step * count, s);
        for (int c = 0; c < count; ++c) {
            const BitmapHandle& b = category_buttons[c][state];
            blit_into_bitmap(&strips[state], &b, 0, 0, b.height, b.width, c * step, 0, false);
        }
    }
    const int left = 170 - category_buttons[category][0].width / 2;
    const int chosen =
        drop_down_list(strips, 40, left, count, 0, step, 35, left - 5, step * count + 50, left + s + 10);
    // The strips are freed before the early return below, which leaves the page untouched when the
    // result is negative or the category is unchanged.
    for (BitmapHandle& b : strips) free_bitmap(&b);
    if (chosen < 0 || chosen == category) return;
    clear_detail();
    category = int16_t(chosen);
    first_row = CATEGORY_BOUNDS[category];
    item_list_draw();
}

void amount_draw()
{
    restore_background(300, 496, 16, 40);
    char text[16];
    std::snprintf(text, sizeof text, "%d", amount);
    panel_text(PANEL_RIGHT, text, 300, 536, TEXT_GREY);
}

namespace {

// The detail's first line: the item's name and the count the asset holds.
void item_line_draw(int kind)
{
    restore_background(275, 340, 20, 200);
    char text[96];
    std::snprintf(text, sizeof text, "%s  %d", item_name(kind), asset_item_count(kind));
    panel_text(PANEL_LEFT, text, 275, 340, TEXT_GREY);
}

}  // namespace

// Fills the detail for the clicked row in one of two ways: weapon slots on the loadout page, the
// personal locker on the command ship. The row is stored in selected_row because the arrow buttons
// carry only a direction.
int item_click(Hotspot h)
{
    selected_row = h.result;
    const int kind = loadout_item_at(selected_row);
    if (kind < 0) return 0;
    const int group = player_craft_group();
    if (loadout_mode && (group == 1 || group == 3)) {
        amount = asset_item_count(kind);
        // The weapon bay is bay 0 on a fighter but bay 1 on an other craft, where bay 0 is the
        // cargo bay.
        const int free_slots = bay_free_space(group == 1 ? 0 : 1);
        item_line_draw(kind);
        panel_text(PANEL_LEFT, msg_lookup("LOGISTIX_CARGO1"), 300, 340, TEXT_GREY);
        amount_draw();
        // The counts choose only the picture; the arrow gets its hotspot in either case, and
        // loadout_step checks the limits itself.
        add_bitmap_button(&arrow_pictures[1][amount > 1 ? 1 : 0], 297, 550, 4, -1, loadout_step);
        add_bitmap_button(&arrow_pictures[0][free_slots > 0 ? 1 : 0], 297, 569, 4, 1, loadout_step);
    }
    if (group != 0) return 0;
    // Called with null to remove the previous item's buttons and clear the detail area. It has to
    // come before the new texts, which it would otherwise erase.
    locker_action(nullptr);
    amount = papi->locker[kind];
    item_line_draw(kind);
    panel_text(PANEL_LEFT, msg_lookup("LOGISTIX_CARGO2"), 300, 340, TEXT_GREY);
    amount_draw();
    add_bitmap_button(&transfer_buttons[2], 335, 340, 4, 1, locker_action_click);
    add_bitmap_button(&transfer_buttons[3], 335, 427, 4, 0, locker_action_click);
    add_bitmap_button(&arrow_pictures[1][1], 297, 550, 4, -1, locker_transfer);
    add_bitmap_button(&arrow_pictures[0][1], 297, 569, 4, 1, locker_transfer);
    add_bitmap_button(&transfer_buttons[1], 315, 536, 4, 0, locker_transfer);
    bay_names_draw();
    bay_gauges_draw();
    return 0;
}

// Moves items between cargo and locker: result 1 puts one into the locker, 0 puts in everything
// held and -1 takes one back. N is counted from the locker's side, so the cargo changes by the
// opposite amount.
int locker_transfer(Hotspot h)
{
    const int kind = loadout_item_at(selected_row);
    if (kind < 0) return 0;
    const int held = asset_item_count(kind);
    int n = h.result < 0 ? -1 : h.result == 0 ? held : 1;
    if (n > 0 && held == 0) n = 0;
    // The cargo side is asked before anything moves, and a result other than 0 ends the step with
    // both sides unchanged.
    if (papi_items_excess(papi, kind, -n) != 0) return 0;
    // The locker takes what fits; the cargo gives exactly that.
    const int moved = papi_move_locker_items(papi, kind, n);
    // The number really moved is used from here on, not the number asked for. If 30 are offered
    // and 12 accepted, amount rises by 12 and the cargo loses 12.
    amount += moved;
    papi_move_items(papi, kind, -moved);
    // The detail's cargo count changed with the move.
    item_line_draw(kind);
    amount_draw();
    bay_gauges_draw();
    restore_background(ROW_TOP, 44, 350, 253);
    // Only the rows are painted again. The hotspots registered by item_list_draw stay in place,
    // and so do the detail's buttons, so the player can go on clicking.
    item_rows_draw(false);
    return 0;
}

void locker_action(const Hotspot* h)
{
    clear_hotspots(4, true);
    clear_detail();
    if (!h) return;
    // Result 1 and result 0 come from the two buttons item_click adds. Both change many counts at
    // once, so the whole list is rebuilt afterwards and not just one row.
    if (h->result == 1) papi_empty_locker(papi);
    else papi_locker_to_cargo(papi);
    item_list_draw();
    if (!loadout_mode) {
        bay_names_draw();
        bay_gauges_draw();
    }
}

int locker_action_click(Hotspot h)
{
    locker_action(&h);
    return 0;
}

// Mounts or removes one weapon of the selected kind by rewriting a single slot in the craft's
// record. Nothing is written when no slot is empty for an addition or when amount would leave 0 to
// 10.
int loadout_step(Hotspot h)
{
    int16_t* slots = weapon_slots();
    const int kind = loadout_item_at(selected_row);
    if (!slots || kind < 0) return 0;
    const int r = h.result > 0 ? 1 : -1;
    if (r > 0 && slots_holding(slots, PAPI_SLOT_EMPTY) == 0) return 0;
    if (amount + r < 0 || amount + r > WEAPON_SLOTS) return 0;
    amount += r;
    // Both directions use one search. Adding turns the first empty slot into the kind, removing
    // turns the first slot with the kind into an empty one; the break keeps it to a single weapon.
    const int16_t from = r < 0 ? int16_t(kind) : PAPI_SLOT_EMPTY, to = r < 0 ? PAPI_SLOT_EMPTY : int16_t(kind);
    for (int i = 0; i < WEAPON_SLOTS; ++i)
        if (slots[i] == from) {
            slots[i] = to;
            break;
        }
    amount_draw();
    // Only the row of the changed weapon is repainted. Row 3 of a list that starts at 0 lies at 3
    // x 15 + 75 = 120.
    const int y = (selected_row - first_row) * ROW_STEP + ROW_TOP;
    restore_background(y, 44, ROW_STEP, 253);
    char count_text[16];
    std::snprintf(count_text, sizeof count_text, "%5d ", asset_item_count(kind));
    text_colour = TEXT_GREY;
    put_text_left(item_name(kind), y, 44);
    put_text_right(count_text, y, 297);
    bay_names_draw();
    bay_gauges_draw();
    return 0;
}

namespace {

void load_pictures()
{
    load_category_buttons();
    char name[16];
    for (int i = 0; i < 4; ++i) {
        std::snprintf(name, sizeof name, "lxrb%d.bmp", i);
        load_bitmap(name, &transfer_buttons[i]);
    }
    load_bitmap("slider05.bmp", &gauge_frame);
    load_bitmap("slider06.bmp", &gauge_fill);
}

void free_pictures()
{
    release_category_buttons();
    for (BitmapHandle& b : transfer_buttons) free_bitmap(&b);
    free_bitmap(&gauge_frame);
    free_bitmap(&gauge_fill);
}

// Either page: its picture and tabs, the list and bays, the screen loop.
int run_items_page(const char* picture, bool loadout)
{
    open_screen_frame(picture);
    logistix_draw_tabs();
    // The mode has to be set before select_category, which picks the list by it, and the pictures
    // loaded before that as well, because the list's layout reads the width of the category
    // button.
    loadout_mode = loadout;
    load_pictures();
    selected_row = -1;
    amount = 0;
    select_category(nullptr);
    bay_names_draw();
    bay_gauges_draw();
    const int result = run_screen();
    free_pictures();
    // Back to the cargo mode, so that loadout_item_at and the drawing functions read positions as
    // item kinds again once the loadout page is closed.
    loadout_mode = false;
    clear_hotspots(2, true);
    return result;
}

}  // namespace

int logistix_cargo_page(bool redraw)
{
    // A redraw only repaints the list and bays of a page that is already open and relies on the
    // pictures it loaded. It starts no screen loop and returns 0.
    if (redraw) {
        item_list_draw();
        bay_names_draw();
        bay_gauges_draw();
        return 0;
    }
    // The bays are rebuilt before the page opens, so that the first gauges are drawn from the
    // rebuilt state.
    papi_rebuild_bays(papi);
    return run_items_page("lx-car.bmp", false);
}

int logistix_loadout_page()
{
    clear_hotspots(2, true);
    return run_items_page("lx-on.bmp", true);
}
