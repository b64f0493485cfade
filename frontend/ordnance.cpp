// The loadout page's weapons, probes and mines section: the item kinds that
// fit the chosen launcher with the ship's stock and the loaded count of each,
// loading and unloading one item at a time, and the gauges of the weapon
// bays' free space and of the launcher's free slots. The launcher is the
// command craft's weapon launch slots, probe slots or mine slots, or the ten
// weapon slots of a fighter or an other craft (the shared craft selection).

#include "frontend/ordnance.h"

#include <algorithm>
#include <cstdio>

#include "engine/graphics/displaydevice.h"
#include "frontend/dispatcher.h"
#include "frontend/hotspot.h"
#include "frontend/loadout_menu.h"
#include "frontend/logistix.h"
#include "frontend/screenloop.h"
#include "frontend/tactical.h"
#include "frontend/texts.h"
#include "frontend/tradcom.h"
#include "player_assets/assetclass.h"
#include "player_assets/craftrecords.h"
#include "player_assets/itemmgr.h"
#include "player_assets/papi.h"
#include "player_assets/papi_cargo.h"
#include "player_assets/papi_craft.h"
#include "vxflight/hud/info.h"
#include "vxflight/shell/msgtree.h"

namespace {

constexpr int PAGE_WEAPONS = 0, PAGE_PROBES = 1, PAGE_MINES = 2;
constexpr int KIND_COMMAND_CRAFT = 0, KIND_FIGHTERS = 1, KIND_OTHER_CRAFT = 3;
// Row r starts at 100 + 15 * r, so the twentieth row starts at 385.
constexpr int ROWS = 20, ROWS_TOP = 100, ROW_STEP = 15;
constexpr int STOCK_LEFT = 23, NAME_LEFT = 110, LOADED_RIGHT = 340, LOAD_LEFT = 343, UNLOAD_LEFT = 360;
constexpr int PAGE_ARROWS_LEFT = 385;
constexpr uint32_t DIM_COLOUR = 0xFF5A5F64u;
constexpr int COUNTS = 30;
constexpr int GAUGES_TOP = 185, GAUGES_LEFT = 444, GAUGES_HEIGHT = 265, GAUGES_WIDTH = 154;
constexpr int GAUGE_CENTRE = 520, VALUE_RIGHT = 597, SLOTS_TOP = 350;
constexpr int FIRST_WEAPON_BAY = 2;

int page_kind = PAGE_WEAPONS;
// Both ends are inclusive: 257 to 282 is 26 kinds. The range must span no more than COUNTS kinds,
// because loaded_of indexes the table without checking that bound.
int first_kind = 257, last_kind = 282;
// The item kind in the top row. A row's button carries only its row number, and the click handlers
// add this to get the kind.
int scroll = 257;
// Entry i counts the slots holding kind first_kind + i. It is valid only after recount, which has
// to follow every change of slots or range.
int loaded[COUNTS] = {};
// The kind last loaded or unloaded on this page, -1 before the first change.
int changed_kind = -1;

bool command_craft() { return selected_kind == KIND_COMMAND_CRAFT; }

int slot_count()
{
    if (command_craft() && page_kind == PAGE_WEAPONS) return PAPI_BAY_WEAPON_SLOTS;
    return PAPI_LAUNCHER_SLOTS;
}

// Points into the loadout itself, so a write through it changes the craft at once. Callers test
// for null.
int16_t* craft_slots() { return papi_craft_loadout(selected_kind, selected_craft); }

// The one place that maps a slot number to the chosen launcher's storage, for reading. Without an
// asset object, or with a craft slot out of range, the slot reads as empty.
int slot_item(int i)
{
    if (!papi) return PAPI_SLOT_EMPTY;
    if (command_craft()) {
        switch (page_kind) {
        case PAGE_PROBES: return papi_probe_item(papi, i);
        case PAGE_MINES: return papi_aux_slot_item(papi, i);
        default: return papi_bay_slot_item(papi, i);
        }
    }
    const int16_t* slots = craft_slots();
    return slots && i >= 0 && i < CRAFT_LOADOUT_ITEMS ? slots[i] : PAPI_SLOT_EMPTY;
}

// Writes the slot only. Taking the item from stock or returning it is left to load_click and
// unload_click.
void set_slot_item(int i, int item)
{
    if (!papi) return;
    if (command_craft()) {
        switch (page_kind) {
        case PAGE_PROBES: papi_set_probe_slot_item(papi, i, item); break;
        case PAGE_MINES: papi_set_mine_slot_item(papi, i, item); break;
        default: papi_set_weapon_slot_item(papi, i, item); break;
        }
        return;
    }
    if (int16_t* slots = craft_slots(); slots && i >= 0 && i < CRAFT_LOADOUT_ITEMS) slots[i] = int16_t(item);
}

// The first slot holding the item (9999: the first empty one), -1 none.
int find_slot(int item)
{
    for (int i = 0; i < slot_count(); ++i)
        if (slot_item(i) == item) return i;
    return -1;
}

int empty_slots()
{
    int n = 0;
    for (int i = 0; i < slot_count(); ++i) n += slot_item(i) == PAPI_SLOT_EMPTY;
    return n;
}

// Only kinds of the page's range are counted: the systems pass may load
// any weapon kind into a slot, which has no entry in the table.
void recount()
{
    std::fill(std::begin(loaded), std::end(loaded), 0);
    for (int i = 0; i < slot_count(); ++i) {
        const int item = slot_item(i);
        if (item != PAPI_SLOT_EMPTY && item >= first_kind && item <= last_kind && item - first_kind < COUNTS)
            ++loaded[item - first_kind];
    }
}

bool unlimited() { return papi && papi->unlimited_stock != 0; }

int stock_of(int kind)
{
    // The 1 merely stands for "some", so that draw_row lights the row; the figure itself is never
    // printed, since the row shows UNLIMITED instead.
    if (unlimited()) return 1;
    return papi ? papi_item_count(papi, kind) : 0;
}

int loaded_of(int kind) { return kind >= first_kind && kind <= last_kind ? loaded[kind - first_kind] : 0; }

int row_top(int r) { return ROWS_TOP + ROW_STEP * r; }

// Declared ahead because draw_row registers these handlers, and they in turn reach draw_row
// through after_change.
int load_click(Hotspot h);
int unload_click(Hotspot h);

// One row of the list; with buttons the load and unload arrows where the
// kind has stock or is loaded and the launcher is aboard.
void draw_row(int r, bool buttons, bool editable)
{
    const int kind = scroll + r, y = row_top(r);
    // Clears columns 23 to 340 and so stops short of the load arrow at 343. That lets after_change
    // redraw a row's text while its arrows stay on screen.
    restore_background(y - 2, STOCK_LEFT, 17, 318);
    char stock[16], count[16];
    const int have = stock_of(kind), held = loaded_of(kind);
    if (unlimited()) std::snprintf(stock, sizeof stock, "UNLIMITED");
    else std::snprintf(stock, sizeof stock, " %d", have);
    std::snprintf(count, sizeof count, " %d", held);
    const bool lit = have != 0 || held != 0;
    set_text_colour(lit ? TEXT_GREY : DIM_COLOUR);
    draw_label(y, STOCK_LEFT, 0, stock);
    const char* name = item_display_name(kind);
    draw_label(y, NAME_LEFT, 0, name ? name : "");
    draw_label(y, LOADED_RIGHT, 1, count);
    // Registering comes last, so a row without stock or loaded items, or of a craft that is not
    // available, still shows its text but takes no clicks.
    if (!buttons || !lit || !editable) return;
    BitmapHandle& up = arrow_pictures[0][1];
    BitmapHandle& down = arrow_pictures[1][1];
    add_bitmap_button(&up, y - 1, LOAD_LEFT, 5, r, load_click);
    blit_bitmap(&up, y - 1, LOAD_LEFT, true);
    add_bitmap_button(&down, y - 1, UNLOAD_LEFT, 5, r, unload_click);
    blit_bitmap(&down, y - 1, UNLOAD_LEFT, true);
}

// Shortens the last page: with last_kind 282 and scroll 277, 282 - 277 + 1 gives 6 rows.
int visible_rows() { return std::max(0, std::min(ROWS, last_kind - scroll + 1)); }

// The rows of the kind changed before and of this one, without buttons
// (those drawn stay), then the gauges.
void after_change(int kind)
{
    // Must come first, as the rows drawn below read their loaded counts from the table.
    recount();
    select_screen_font(&tactical_font);
    const auto redraw = [](int k) {
        // The test on scroll also drops the initial -1 and kinds on another page. Buttons are off
        // because the row's hotspots are still registered and would be added twice.
        if (k >= scroll && k - scroll < visible_rows()) draw_row(k - scroll, false, true);
    };
    if (changed_kind != kind) redraw(changed_kind);
    redraw(kind);
    changed_kind = kind;
    ordnance_gauges(true);
}

int load_click(Hotspot h)
{
    if (!papi || !screen_mouse_buttons) return 0;
    const int kind = scroll + h.result;
    // The slot is looked for before the stock, so a full launcher gives the message even when the
    // kind is out of stock.
    const int slot = find_slot(PAPI_SLOT_EMPTY);
    if (slot < 0) {
        tradcom_message(msg_lookup("TRADCOM_MSG2"));
        return 0;
    }
    // Unlimited stock takes nothing but still needs some in stock.
    if (papi_item_count(papi, kind) != 0) {
        if (!unlimited()) papi_move_items(papi, kind, -1);
        set_slot_item(slot, kind);
    }
    after_change(kind);
    return 0;
}

int unload_click(Hotspot h)
{
    if (!papi || !screen_mouse_buttons) return 0;
    const int kind = scroll + h.result;
    const int slot = find_slot(kind);
    if (slot < 0) {
        tradcom_message(msg_lookup("TRADCOM_MSG1"));
        return 0;
    }
    // A deployed probe keeps its slot and adds nothing to stock. The status is asked for only on
    // the command craft's probe page, where the slot number means a probe slot.
    const bool deployed = command_craft() && page_kind == PAGE_PROBES && papi_probe_status(papi, slot) == PAPI_PROBE_DEPLOYED;
    // An item the hold has no room for stays in its slot.
    if (!deployed && (unlimited() || papi_move_items(papi, kind, +1) == 0)) set_slot_item(slot, PAPI_SLOT_EMPTY);
    after_change(kind);
    return 0;
}

int page_arrow_click(Hotspot h)
{
    // The result is -1 or +1, so scroll moves by whole pages, as from 257 to 277. The redraw
    // includes the header because that clears the whole list area; a shorter page would otherwise
    // leave old rows below it.
    scroll += ROWS * h.result;
    ordnance_page_draw(true);
    return 0;
}

void gauge(int y, int free, int capacity)
{
    char number[16];
    std::snprintf(number, sizeof number, "%d", free);
    set_text_colour(ratio_colour(free, capacity));
    draw_label(y, VALUE_RIGHT, 1, number);
    // Only the bar is clamped, the printed number is not. With 3 free of 10 the bar stands at 30
    // percent; a capacity of 0 gives 0 and avoids the division.
    const int percent = capacity > 0 ? std::clamp(free * 100 / capacity, 0, 100) : 0;
    draw_gauge(&loadout_gauge_frame, &loadout_gauge_fill, y + 13, GAUGE_CENTRE - loadout_gauge_frame.width / 2,
               percent);
}

}  // namespace

// Chooses the range of kinds from the page and the selected craft, then draws the list from its
// start. Set the craft selection before calling, since a fighter or other craft is put on the
// weapons page whatever kind is asked for. The gauges are drawn separately by ordnance_gauges.
void ordnance_page_open(int kind)
{
    page_kind = std::clamp(kind, PAGE_WEAPONS, PAGE_MINES);
    if (!command_craft()) page_kind = PAGE_WEAPONS;
    switch (page_kind) {
    case PAGE_PROBES: first_kind = 196, last_kind = 198; break;
    case PAGE_MINES: first_kind = 287, last_kind = 289; break;
    default:
        if (selected_kind == KIND_FIGHTERS) first_kind = 257, last_kind = 277;
        else if (selected_kind == KIND_OTHER_CRAFT) first_kind = last_kind = 283;
        else first_kind = 257, last_kind = 282;
        break;
    }
    scroll = first_kind;
    // Forgets the row changed on the page before, so that the first click here redraws only its
    // own row.
    changed_kind = -1;
    ordnance_page_draw(true);
}

void ordnance_page_draw(bool with_header)
{
    select_screen_font(&tactical_font);
    if (with_header) {
        restore_background(75, 23, 355, 378);
        set_text_colour(TEXT_GREY);
        draw_label(75, STOCK_LEFT, 0, msg_lookup("TACTICAL_INSTOCK"));
        static const char* const TITLES[3] = {"WEAPONS", "PROBES", "MINES"};
        draw_label(75, NAME_LEFT, 0, TITLES[page_kind]);
        draw_label(75, LOADED_RIGHT, 1, msg_lookup("TACTICAL_LOADED"));
        if (g_renderer)
            for (float y : {89.0f, 91.0f}) g_renderer->DrawLine2D(23.0f, y, 340.0f, y, TEXT_GREY);
    }
    // Has to precede the rows and page arrows, which register their buttons anew for the current
    // scroll.
    clear_hotspots(4, true);
    recount();
    const bool editable = craft_is_available(selected_kind, selected_craft);
    for (int r = 0; r < visible_rows(); ++r) draw_row(r, true, editable);
    // The arrow is drawn in either case, but with picture 0 and no hotspot when there is no
    // earlier page.
    const BitmapHandle* up = &arrow_pictures[0][scroll > first_kind ? 1 : 0];
    if (scroll > first_kind) add_bitmap_button(&arrow_pictures[0][1], ROWS_TOP, PAGE_ARROWS_LEFT, 4, -1, page_arrow_click);
    blit_bitmap(up, ROWS_TOP, PAGE_ARROWS_LEFT, true);
    // With 257 to 282, the first page ends at 276 and 282 >= 277 offers another; at scroll 277 the
    // test against 297 fails.
    const bool more = last_kind >= scroll + ROWS;
    if (more) add_bitmap_button(&arrow_pictures[1][1], 120, PAGE_ARROWS_LEFT, 4, +1, page_arrow_click);
    blit_bitmap(&arrow_pictures[1][more ? 1 : 0], 120, PAGE_ARROWS_LEFT, true);
}

// With redraw_only, just the number fields are cleared before drawing, as after a click; otherwise
// the whole gauge area is restored first.
void ordnance_gauges(bool redraw_only)
{
    select_screen_font(&tactical_font);
    if (!redraw_only) restore_background(GAUGES_TOP, GAUGES_LEFT, GAUGES_HEIGHT, GAUGES_WIDTH);
    const AssetClass* c = papi ? papi_asset_class(papi) : nullptr;
    const int bays = c ? c->WeaponBayCount() : 0;
    for (int bay = FIRST_WEAPON_BAY; bay < FIRST_WEAPON_BAY + 2; ++bay) {
        // The comparison guards the division: with no bays, or no class record, it fails before c
        // or bays is used. The total is shared evenly among all bays, so 100 over 2 bays gives 50
        // each.
        const int capacity = bay - FIRST_WEAPON_BAY < bays ? c->WeaponCapacity() / bays : 0;
        if (capacity <= 0) continue;
        const int y = GAUGES_TOP + 30 * (bay - FIRST_WEAPON_BAY);
        restore_background(y, 537, 16, 61);
        set_text_colour(TEXT_GREY);
        draw_label(y, GAUGES_LEFT, 0, bay == FIRST_WEAPON_BAY ? "WEAPON BAY 1:" : "WEAPON BAY 2:");
        gauge(y, papi_bay_capacity_for_item(papi, bay), capacity);
    }
    // Must agree with slot_count, over which empty_slots counts, or the gauge would show a wrong
    // share.
    const int capacity = command_craft() && page_kind == PAGE_WEAPONS ? PAPI_BAY_WEAPON_SLOTS : PAPI_LAUNCHER_SLOTS;
    char label[64];
    if (command_craft()) {
        static const char* const NAMES[3] = {"WEAPON", "PROBE", "MINE"};
        std::snprintf(label, sizeof label, "CC %s SLOTS", NAMES[page_kind]);
    } else {
        std::snprintf(label, sizeof label, "%s %s", craft_short_label(selected_kind, selected_craft),
                      msg_lookup("TACTICAL_WEAPONSLOT"));
    }
    restore_background(SLOTS_TOP, 537, 16, 61);
    set_text_colour(TEXT_GREY);
    draw_label(SLOTS_TOP, GAUGES_LEFT, 0, label);
    gauge(SLOTS_TOP, empty_slots(), capacity);
}
