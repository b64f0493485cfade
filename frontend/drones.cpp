// Drones and the craft a shuttle carries. A shuttle carries at most one
// other craft and one drone (a ground unit); its cargo section shows both
// with choosers that load, swap or unload them. The drones section shows one
// drone with its state, level, assignment and cargo, and empties the cargo
// into the ship or throws it away.

#include "frontend/drones.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/graphics/displaydevice.h"
#include "frontend/bitmap.h"
#include "frontend/choosers.h"
#include "frontend/craft_loading.h"
#include "frontend/dispatcher.h"
#include "frontend/hotspot.h"
#include "frontend/loadout_menu.h"
#include "frontend/logistix.h"
#include "frontend/logistix_decks.h"
#include "frontend/texts.h"
#include "frontend/tradcom.h"
#include "player_assets/assetclass.h"
#include "player_assets/craftrecords.h"
#include "player_assets/itemmgr.h"
#include "player_assets/papi.h"
#include "player_assets/papi_cargo.h"
#include "player_assets/papi_craft.h"
#include "vxflight/shell/msgtree.h"

namespace {

constexpr int KIND_SHUTTLE = 2, KIND_OTHER_CRAFT = 3;
// The cargo space a shuttle that carries nothing of the kind needs free.
constexpr int CARRY_SPACE = 750;

// Stays -1 until drone_page first runs, which then keeps it inside the records. drone_cargo_draw
// indexes papi->units with it untested, so its callers must have opened the page or checked the
// number.
int shown_unit = -1;
// The condition check of the shown drone, made when its page opened.
int shown_check = 0;

const char* text(const char* key) { return msg_lookup(key); }

// Doubles as the test for a shuttle's carried entry: a number outside the records counts as
// nothing aboard.
bool in_records(int n) { return n >= 0 && n < CRAFT_RECORDS; }

// The shuttles of the player's class (at most the records).
int shuttle_count() { return std::clamp(craft_count(KIND_SHUTTLE), 0, CRAFT_RECORDS); }
// The clamp keeps loops and choosers inside the CRAFT_RECORDS entries whatever craft_count
// returns.
int other_craft_count() { return std::clamp(craft_count(KIND_OTHER_CRAFT), 0, CRAFT_RECORDS); }

// "%s %s" of the other craft's class name and a message text.
void craft_message(int craft, const char* key)
{
    char line[128];
    std::snprintf(line, sizeof line, "%s %s", asset_class_display_name(craft_class_of(KIND_OTHER_CRAFT, craft)),
                  text(key));
    tradcom_message(line);
}

void drone_message(int unit, const char* key)
{
    char line[96];
    // Units are numbered from 0 in the records and from 1 on the screen, so unit 0 is reported as
    // drone 1.
    std::snprintf(line, sizeof line, "DRONE  %d  %s", unit + 1, text(key));
    tradcom_message(line);
}

// A list of the none entry followed by `count` craft buttons, unrolled at
// (top, left); the entry chosen, -1 for none.
int craft_list_choose(int top, int left, int count, bool with_none)
{
    // One place more than the records, for the none entry. With it, entry 0 is none and craft i
    // sits at entry i + 1, so a caller subtracts one; without it, the entry is the craft number
    // itself.
    const BitmapHandle* plain[CRAFT_RECORDS + 1];
    const BitmapHandle* lit[CRAFT_RECORDS + 1];
    int entries = 0;
    if (with_none) {
        plain[entries] = &loadout_none_pictures[0];
        lit[entries++] = &loadout_none_pictures[1];
    }
    for (int i = 0; i < std::min(count, CRAFT_RECORDS); ++i) {
        plain[entries] = &craft_buttons[i][0];
        lit[entries++] = &craft_buttons[i][1];
    }
    return picture_list_choose(plain, lit, entries, top, left);
}

// Only result 2 of the check keeps both choosers of the selected shuttle shut; any other result
// lets the list unroll.
bool chooser_open() { return craft_condition_check(KIND_SHUTTLE, selected_craft, 4) != 2; }

int craft_chooser_click(Hotspot)
{
    if (!chooser_open()) return 0;
    const int chosen = craft_list_choose(99, 550, other_craft_count(), true);
    // Entry 0 becomes -1, which unloads, and entry 3 becomes craft 2. A negative choice has to be
    // dropped before the subtraction, since shuttle_carry takes any negative number as an order to
    // unload.
    if (chosen >= 0) shuttle_load_craft(selected_craft, chosen - 1);
    return 0;
}

int drone_chooser_click(Hotspot)
{
    if (!chooser_open()) return 0;
    // The drone lists take their length from shuttle_count(), so they offer as many drones as
    // there are shuttles.
    const int chosen = craft_list_choose(140, 550, shuttle_count(), true);
    if (chosen >= 0) shuttle_load_drone(selected_craft, chosen - 1);
    return 0;
}

int drone_selector_click(Hotspot)
{
    const int chosen = craft_list_choose(80, 25, shuttle_count(), false);
    // This list has no none entry, so the choice is the unit number as it stands. Picking the
    // drone already shown leaves the page untouched.
    if (chosen >= 0 && chosen != shown_unit) drone_page(chosen);
    return 0;
}

int drone_cargo_click(Hotspot h)
{
    // The result is the number given to add_bitmap_button in drone_cargo_draw: 1 for the unload
    // button, 0 for the jettison button.
    if (h.result == 1) drone_unload_all();
    else drone_jettison_all();
    return 0;
}

// The carried entry's picture: the craft button of number n + 1, or the
// none picture.
BitmapHandle* carried_picture(int n, int state)
{
    // State 0 is the plain picture and state 1 the lit one, in the same order as the pairs
    // craft_list_choose uses.
    return in_records(n) ? &craft_buttons[n][state] : &loadout_none_pictures[state];
}

// Draws the hold list and its two buttons; run again after each unload or jettison. Group 4 is
// cleared first, so buttons from the previous drawing cannot stay clickable when this one ends
// early or shows them dead.
void drone_cargo_draw()
{
    const int u = shown_unit;
    clear_hotspots(4, true);
    select_screen_font(nullptr);
    set_text_colour(TEXT_GREY);
    draw_label_left(120, 50, text("TACTICAL_ITEM"));
    draw_label_right(120, 300, text("TACTICAL_QUANTITY"));
    if (g_renderer) {
        g_renderer->DrawLine2D(50, 135, 300, 135, TEXT_GREY);
        g_renderer->DrawLine2D(50, 137, 300, 137, TEXT_GREY);
    }
    const UnitRecord& unit = papi->units[u];
    // A drone that is not available gets one red line with the reason, and neither its cargo nor
    // the buttons that would move it.
    if (!unit.IsAvailable()) {
        const char* key = unit.state == CRAFT_DESTROYED  ? "TACTICAL_DESTROYED"
                          : unit.state == CRAFT_DEPLOYED ? "TACTICAL_DEPLOYED"
                                                         : "TACTICAL_UNAVAILABLE";
        char line[96];
        std::snprintf(line, sizeof line, "DRONE %d %s", u + 1, text(key));
        set_text_colour(TEXT_RED);
        draw_label_centred(160, 175, line);
        return;
    }
    // Counts the rows drawn, not the holds, so empty holds leave no gap: with only holds 0 and 3
    // filled, the rows stand at 160 and 180.
    int rows = 0;
    for (int i = 0; i < UNIT_HOLDS; ++i) {
        // Either mark alone, a zero count or the empty kind, makes a hold empty.
        if (unit.count[i] == 0 || unit.kind[i] == CRAFT_ITEM_EMPTY) continue;
        const int top = 160 + 20 * rows++;
        restore_background(top, 50, 15, 251);
        const char* name = item_display_name(unit.kind[i]);
        char number[16];
        std::snprintf(number, sizeof number, "%d", unit.count[i]);
        set_text_colour(TEXT_GREY);
        draw_label_left(top, 50, name ? name : "");
        set_text_colour(TEXT_GREY);
        draw_label_right(top, 300, number);
    }
    if (rows == 0) {
        // Restores the whole list area rather than one row, so the rows of cargo just unloaded or
        // thrown away vanish before the notice is drawn.
        restore_background(155, 45, 230, 260);
        set_text_colour(TEXT_GREY);
        draw_label_centred(160, 175, text("TACTICAL_NOCARGO"));
    }
    // The buttons work only with cargo aboard and a check result of 0; otherwise their plain
    // pictures are drawn with no hotspot behind them. The result dates from drone_page and is not
    // renewed when the cargo changes.
    if (rows == 0 || shown_check != 0) {
        blit_bitmap(&loadout_unload_all_pictures[0], 250, 330, true);
        blit_bitmap(&loadout_jettison_all_pictures[0], 290, 330, true);
    } else {
        add_bitmap_button(&loadout_unload_all_pictures[0], 250, 330, 4, 1, drone_cargo_click);
        add_bitmap_button(&loadout_jettison_all_pictures[0], 290, 330, 4, 0, drone_cargo_click);
    }
}

}  // namespace

int drone_carrier_shuttle(int unit)
{
    if (!papi || !in_records(unit)) return -1;
    // The search stops at the player's shuttle count, so entries in records beyond it are ignored.
    for (int s = 0; s < shuttle_count(); ++s)
        if (papi->shuttles[s].unit == unit) return s;
    return -1;
}

int drone_shown() { return shown_unit; }

namespace {

// Shuttle s takes craft or unit n aboard (-1: unloads its own); the entry
// and the messages are those of the unit when `unit` is set.
void shuttle_carry(int s, int n, bool unit)
{
    // The common path of both loaders. Every outcome after this test, a refusal included, ends in
    // the redraw at the bottom, which also paints over the unrolled chooser list.
    if (!papi || !in_records(s)) return;
    // A pointer to member picks the carried entry once, so that the checks and the swap below are
    // the same code for craft and drones.
    uint8_t ShuttleRecord::*entry = unit ? &ShuttleRecord::unit : &ShuttleRecord::other_craft;
    const auto report = [unit](int which, const char* key) {
        if (unit) drone_message(which, key);
        else craft_message(which, key);
    };
    ShuttleRecord& shuttle = papi->shuttles[s];
    if (n < 0) {
        // The message appears only if something was aboard; unloading an empty shuttle is silent.
        if (in_records(shuttle.*entry)) report(shuttle.*entry, "TACTICAL_UNLOADED");
        shuttle.*entry = CRAFT_CARRIES_NONE;
    } else if (!in_records(n) || !selection_repairable(unit ? CRAFT_KIND_UNIT : KIND_OTHER_CRAFT, n)) {
        // One that cannot be loaded is reported unavailable.
        report(n, "TACTICAL_UNAVAILABLE");
    } else if (!in_records(shuttle.*entry) && papi_shuttle_cargo_free(s) < CARRY_SPACE) {
        // Free space is asked for only when the shuttle carries nothing of this kind, because a
        // swap reuses the place already taken. With 700 free an empty shuttle is refused but a
        // swap goes through; exactly 750 is enough.
        tradcom_message(text("TRADCOM_MSG2"));
    } else {
        // One craft or unit is never carried by two shuttles.
        for (int other = 0; other < shuttle_count(); ++other)
            if (papi->shuttles[other].*entry == n) papi->shuttles[other].*entry = CRAFT_CARRIES_NONE;
        // The loop above may have cleared this shuttle's own entry too, if it already carried n,
        // so the entry is written after it. The number passed in_records before the narrowing.
        shuttle.*entry = uint8_t(n);
        report(n, "TACTICAL_LOADED");
    }
    cargo_gauges(true);
    shuttle_carried_draw();
}

}  // namespace

void shuttle_load_craft(int s, int c) { shuttle_carry(s, c, false); }
void shuttle_load_drone(int s, int u) { shuttle_carry(s, u, true); }

// Besides drawing, this updates the record of the selected shuttle. It does nothing while another
// kind of craft is selected, so a load ordered for some other shuttle changes that record but
// redraws the selected one.
void shuttle_carried_draw()
{
    if (!papi || selected_kind != KIND_SHUTTLE || !in_records(selected_craft)) return;
    const int s = selected_craft;
    ShuttleRecord& shuttle = papi->shuttles[s];
    // A destroyed craft or drone is dropped from the shuttle's record here, before the pictures
    // are chosen, so the block shows the none picture for it.
    if (in_records(shuttle.other_craft) && papi->other_craft[shuttle.other_craft].state == CRAFT_DESTROYED)
        shuttle.other_craft = CRAFT_CARRIES_NONE;
    if (in_records(shuttle.unit) && papi->units[shuttle.unit].state == CRAFT_DESTROYED)
        shuttle.unit = CRAFT_CARRIES_NONE;
    clear_hotspots(4, true);
    // The places of both pictures, so that a narrower one leaves nothing of
    // a wider one (or of a chooser list) beside it.
    restore_background(99, 550, 62, 90);
    select_screen_font(nullptr);
    set_text_colour(TEXT_GREY);
    draw_label_left(105, 444, text("TACTICAL_CRAFTLOADED"));
    draw_label_left(146, 444, text("TACTICAL_DRONELOADED"));
    const int craft = in_records(shuttle.other_craft) ? shuttle.other_craft : -1;
    const int unit = in_records(shuttle.unit) ? shuttle.unit : -1;
    // Only a shuttle that passes this test gets clickable pictures; otherwise the same places show
    // the plain pictures without hotspots.
    if (selection_repairable(KIND_SHUTTLE, s)) {
        if (Hotspot* h = add_bitmap_button(carried_picture(craft, 1), 99, 550, 4, 0, craft_chooser_click))
            h->flags |= HOTSPOT_HOVER;
        if (Hotspot* h = add_bitmap_button(carried_picture(unit, 1), 140, 550, 4, 0, drone_chooser_click))
            h->flags |= HOTSPOT_HOVER;
    } else {
        blit_bitmap(carried_picture(craft, 0), 99, 550, true);
        blit_bitmap(carried_picture(unit, 0), 140, 550, true);
    }
}

void drone_page(int unit)
{
    if (!papi) return;
    // An out-of-range number is brought to the nearest record, so -1 opens the page on the first
    // drone.
    shown_unit = std::clamp(unit, 0, CRAFT_RECORDS - 1);
    const int u = shown_unit;
    loadout_clear_area();
    clear_hotspots(3, true);
    // Must come before drone_cargo_draw, which reads the stored result to decide whether its
    // buttons work.
    shown_check = craft_condition_check(CRAFT_KIND_UNIT, u, 0);
    if (Hotspot* h = add_bitmap_button(&craft_buttons[u][1], 80, 25, 3, 0, drone_selector_click))
        h->flags |= HOTSPOT_HOVER;
    // The selector button is already placed, so another drone can still be picked from a page that
    // stops here.
    if (shown_check == 1) return;
    restore_background(400, 25, 15, 300);
    const UnitRecord& record = papi->units[u];
    char line[128];
    // Deployment is tested before the carrier, so a deployed drone reads as deployed even if a
    // shuttle's entry still names it.
    if (record.state == CRAFT_DEPLOYED) {
        std::snprintf(line, sizeof line, "DRONE %d %s", u + 1, text("TACTICAL_DEPLOYED"));
    } else if (const int carrier = drone_carrier_shuttle(u); carrier >= 0) {
        std::snprintf(line, sizeof line, "DRONE %d %s %d", u + 1, text("TACTICAL_LOADEDINSC"), carrier + 1);
    } else {
        std::snprintf(line, sizeof line, "DRONE %d %s", u + 1, text("TACTICAL_AVAILABLE"));
    }
    select_screen_font(nullptr);
    set_text_colour(TEXT_GREY);
    draw_label_centred(400, 175, line);
    drone_cargo_draw();
    restore_background(100, 330, 60, 250);
    set_text_colour(TEXT_GREY);
    draw_label_left(100, 330, text("TACTICAL_STATUS"));
    draw_label_left(100, 430, record.StateName());
    // A destroyed drone shows its state alone, without level or assignment.
    if (record.state == CRAFT_DESTROYED) return;
    std::snprintf(line, sizeof line, "%d%%", record.condition);
    draw_label_left(120, 330, text("TACTICAL_LEVEL"));
    draw_label_left(120, 430, line);
    draw_label_left(140, 330, text("TACTICAL_ASSIGNMENT"));
    draw_label_left(140, 430, papi_unit_status_text(u));
}

void drone_unload_all()
{
    if (!papi || !in_records(shown_unit)) return;
    UnitRecord& unit = papi->units[shown_unit];
    bool stayed = false;
    for (int i = 0; i < UNIT_HOLDS; ++i) {
        if (unit.kind[i] == CRAFT_ITEM_EMPTY) continue;
        // Items move one at a time, so a hold can be emptied in part: with 5 aboard and 3
        // accepted, the fourth move fails and 2 stay. The next hold is still tried, as its kind
        // may be accepted.
        while (unit.count[i] > 0) {
            if (papi_move_items(papi, unit.kind[i], +1) != 0) {
                stayed = true;
                break;
            }
            // The kind is cleared only with the last item, so a hold that keeps some items still
            // knows what they are.
            if (--unit.count[i] == 0) unit.kind[i] = CRAFT_ITEM_EMPTY;
        }
    }
    // One message covers all holds, however many kept items.
    if (stayed) tradcom_message(text("TRADCOM_MSG7"));
    drone_cargo_draw();
}

void drone_jettison_all()
{
    if (!papi || !in_records(shown_unit)) return;
    UnitRecord& unit = papi->units[shown_unit];
    // Every hold is emptied with no call to papi_move_items, so nothing thrown away reaches the
    // ship's stock.
    for (int i = 0; i < UNIT_HOLDS; ++i) {
        unit.kind[i] = CRAFT_ITEM_EMPTY;
        unit.count[i] = 0;
    }
    drone_cargo_draw();
}
