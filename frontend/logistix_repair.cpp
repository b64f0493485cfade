// The repair panels of the Logistix craft-deck page: what each system
// engineer (or, at a base, each repair team) is doing, the highlighted
// system row, the repair detail with the damaged parts and what is in stock
// for them, the repair modes, the variant chooser and the repair status
// with the buttons that put crews on the system. The work itself is the
// asset manager's (papi_plan_repair and the engineers' assignments).

#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/graphics/displaydevice.h"
#include "frontend/bitmap.h"
#include "frontend/dispatcher.h"
#include "frontend/hotspot.h"
#include "frontend/logistix.h"
#include "frontend/logistix_decks.h"
#include "frontend/screenloop.h"
#include "frontend/texts.h"
#include "player_assets/assetclass.h"
#include "player_assets/compartment.h"
#include "player_assets/crewmember.h"
#include "player_assets/gamedata.h"
#include "player_assets/gamedata_records.h"
#include "player_assets/itemmgr.h"
#include "player_assets/market.h"
#include "player_assets/papi.h"
#include "player_assets/papi_damage.h"
#include "player_assets/papi_util.h"
#include "vxflight/shell/msgtree.h"

namespace {

// Every panel here works on the row chosen in the system list: select_system_row stores it,
// selected_system turns it into a system number, and the panel is drawn from that system's
// CompartmentRecord. From the repair detail, set_repair_mode leads to the repair status and
// open_variant_chooser to the chooser, while the back buttons return through select_system_row
// with -1. These three panels share hotspot layer 4, so each clears it before adding its own
// buttons. The engineer list stands apart, with layer 3 and its own page offset. Nearly every
// choice between cargo and market, or engineers and teams, hangs on docked.
constexpr uint32_t TEXT_BLACK = 0xFF000000u, TEXT_CYAN = 0xFF55FFFFu, TEXT_WAITING = 0xFFFFD2B9u;
// The engineer list: entries 0-19 the system engineers, 20-29 the repair teams.
constexpr int ENGINEER_PAGE = 10, TEAM_OFFSET = 20;
// Assignment codes: a system number, clearing a deck's radiation, elsewhere.
constexpr int ASSIGN_CLEAR_RADIATION_FIRST = 738, ASSIGN_CLEAR_RADIATION_LAST = 741, ASSIGN_ELSEWHERE = 742;
// Part 0 (the unit): none, and the variants of the class's lists 0-3.
constexpr int UNIT_NONE = 999, UNIT_VARIANT_FIRST = 990, UNIT_VARIANT_LAST = 993;
// The variant systems and their variant lists 0-3.
constexpr int VARIANT_SYSTEMS[4] = {51, 52, 63, 64};
// Fitted items that rule out a parts repair of their system.
constexpr int SYSTEM_POWER_CORE = 51, ITEM_POWER_CELL = 440, SYSTEM_JUMP_CORE = 64, ITEM_JUMP_DRIVE = 436;
// Seven rows of 12 pixels fill exactly the 84-pixel area that repair_detail_draw restores for a
// change of page, so the two numbers belong together.
constexpr int PARTS_PAGE = 7;

// First entry shown: 0 or 10 for the engineers, 20 for the teams. It outlives the call, so
// engineer_panel_draw can repaint the same page without a hotspot.
int engineer_offset = 0;

// The panels are laid out from the size of this one picture, so the repair buttons must be loaded
// before any of them is drawn.
int button_height() { return repair_buttons[0][0].height; }
int button_width() { return repair_buttons[0][0].width; }

// The member of engineer list entry e (0-29), null when vacant.
CrewMember* engineer_entry(int e)
{
    CrewMember* m = e < TEAM_OFFSET ? papi_crew_slot(papi, PAPI_FIRST_SYSTEM_ENGINEER + e)
                                    : (e - TEAM_OFFSET < PAPI_REPAIR_TEAMS ? papi->repair_teams[e - TEAM_OFFSET] : nullptr);
    // A slot that exists but is not filled counts as vacant too, so callers need only the null
    // test.
    return m && m->IsFilled() ? m : nullptr;
}

const char* item_name(int kind)
{
    // The empty string stands in for null because variant_chooser_draw builds a std::string from
    // the result, which a null pointer does not allow.
    const char* name = item_display_name(kind);
    return name ? name : "";
}

// The item fitted from variant list k, -1 without one.
int selected_variant_item(int list)
{
    const AssetClass* c = papi_asset_class(papi);
    if (!c || list < 0 || list > 3) return -1;
    // The stored level is an index into the class's list, not an item number. With a list of three
    // items, level 2 gives the last one and level 3 gives -1.
    const int v = papi->time_records.upgrade_levels[list];
    return v < c->ListLength(list) ? c->ListValue(list, v) : -1;
}

// These codes stand in the place of an item number and must be translated before any name or stock
// lookup: 992 less 990 is list 2, whose fitted item is then used.
bool variant_unit(int unit) { return unit >= UNIT_VARIANT_FIRST && unit <= UNIT_VARIANT_LAST; }

const SystemType& type_of_record(const CompartmentRecord& r) { return system_record(r.system_type); }

// The part count of a system type, within the record's entries.
int part_count(const SystemType& t) { return std::clamp<int>(t.part_count, 0, COMPARTMENT_PARTS); }

uint32_t need_colour(int need, int available)
{
    // No damage is green whatever the stock. Otherwise the stock must cover the whole need: 3
    // damaged with 2 available is red, with 3 available yellow.
    if (need == 0) return TEXT_GREEN;
    return available < need ? TEXT_RED : TEXT_YELLOW;
}

// One row of the unit or a part: its name, the damaged units and the stock.
void part_row(const char* name, int need, int available, int y)
{
    const uint32_t colour = need_colour(need, available);
    char value[16];
    panel_text(PANEL_LEFT, name, y, 51, colour);
    std::snprintf(value, sizeof value, "%03d", need);
    panel_text(PANEL_RIGHT, value, y, 255, colour);
    std::snprintf(value, sizeof value, "%03d", available);
    panel_text(PANEL_RIGHT, value, y, 42 + button_width(), colour);
}

// A repair-panel button of the pair: an active button or its inactive form.
void mode_button(int pair, int top, int left, bool active, int result, HotspotCallback callback)
{
    // Only the active form registers a hotspot. The callers' tests passed as active are therefore
    // what keeps a mode from being chosen; set_repair_mode does not repeat them.
    if (active) add_bitmap_button(&repair_buttons[pair][1], top, left, 4, result, callback);
    else blit_bitmap(&repair_buttons[pair][0], top, left, true);
}

bool any_damaged_part(const CompartmentRecord& r, const SystemType& t, bool with_stock)
{
    // Starts at 1 because entry 0 is the unit itself, which has its own button and test. With
    // stock asked for, a single available item of one damaged kind is enough, not the full need.
    for (int i = 1; i < part_count(t); ++i)
        if (r.damaged_parts[i] > 0 && (!with_stock || repair_availability(t.PartKind(i)) > 0)) return true;
    return false;
}

}  // namespace

int selected_system()
{
    int first = 0, last = 0;
    if (selected_system_row < 0 || !system_range(selected_kind, selected_craft, &first, &last)) return -1;
    // Rows count from the start of the selection's range: row 3 of a range starting at 65 is
    // system 68.
    return first + selected_system_row;
}

int repair_availability(int kind) { return docked ? papi_market_stock(kind) : papi_item_count(papi, kind); }

// --- the engineer panel ---------------------------------------------------------------

static int engineer_page_click(Hotspot h)
{
    show_engineer_panel(&h);
    return 0;
}

void show_engineer_panel(const Hotspot* h)
{
    // From now on the screen loop refreshes this panel; select_system_row hands the refresh back
    // to the system list.
    step_callback = refresh_engineer_panel;
    engineer_offset = h ? h->result : 0;
    // While docked the page from the hotspot is overridden, since the teams have just one page.
    if (docked) engineer_offset = TEAM_OFFSET;
    engineer_panel_draw();
}

void engineer_panel_draw()
{
    clear_hotspots(3, true);
    restore_background(60, 330, 380, 310);
    panel_text(PANEL_CENTRED, msg_lookup("LOGISTIX_SEASSIGNMENTS"), 75, 470, TEXT_GREY);
    char text[160];
    int row = 0;
    for (int i = 0; i < ENGINEER_PAGE; ++i) {
        const int entry = engineer_offset + i;
        const CrewMember* m = engineer_entry(entry);
        if (!m) continue;
        // The line advances only for filled entries, so vacancies leave no gap, yet the printed
        // number stays that of the entry: with entry 0 vacant, the first line reads "2)".
        const int y = 103 + 32 * row++;
        const bool team = entry >= TEAM_OFFSET;
        std::snprintf(text, sizeof text, "%d)", team ? i + 1 : entry + 1);
        panel_text(PANEL_RIGHT, text, y, 371, TEXT_GREY);
        // The order of the tests matters: an inactive member shows the status text even if on
        // station, and the assignment is read only for one who is active and away from the
        // station.
        if (!m->IsActive()) {
            panel_text(PANEL_LEFT, m->StatusText(), y, 375, TEXT_GREY);
            continue;
        }
        if (m->IsOnStation()) {
            panel_text(PANEL_LEFT, msg_lookup("LOGISTIX_SEAVAILABLE"), y, 375, TEXT_GREY);
            continue;
        }
        const int c = m->GetAssignment();
        if (c >= 0 && c < PAPI_SYSTEM_NUMBERS) {
            // The record may be null, so the type name and the mark for a hit during repair are
            // left out then, while the deck name and the time are still shown.
            const CompartmentRecord* r = CompartmentAt(papi, c);
            panel_text(PANEL_LEFT, deck_name_of_system(c), y, 375, TEXT_GREEN);
            if (r) panel_text(PANEL_LEFT, type_of_record(*r).name, y, 450, TEXT_GREEN);
            std::string end = format_game_time(papi_system_repair_time(papi, c));
            if (r && r->HitDuringRepair()) end += " (p)";
            panel_text(PANEL_LEFT, end.c_str(), y + 13, 375, TEXT_YELLOW);
        } else if (c >= ASSIGN_CLEAR_RADIATION_FIRST && c <= ASSIGN_CLEAR_RADIATION_LAST) {
            // The radiation codes go through the same naming function as system numbers: 740 gives
            // "DECK 3".
            std::snprintf(text, sizeof text, "%s %s", msg_lookup("LOGISTIX_SECLEARRADIATION"), deck_name_of_system(c));
            panel_text(PANEL_LEFT, text, y, 375, TEXT_GREEN);
        } else if (c >= ASSIGN_ELSEWHERE) {
            // A repair team has no crew slot whose duty could be named.
            std::snprintf(text, sizeof text, "%s %s", msg_lookup("LOGISTIX_SELOCATION"),
                          team ? "" : papi_crew_duty_text(papi, entry + PAPI_FIRST_SYSTEM_ENGINEER));
            panel_text(PANEL_LEFT, text, y, 375, TEXT_GREEN);
        }
    }
    // The arrows serve the engineers' two pages only.
    if (docked) return;
    if (engineer_offset == 0 && engineer_entry(ENGINEER_PAGE)) {
        blit_bitmap(&arrow_pictures[0][0], 378, 336, true);
        add_bitmap_button(&arrow_pictures[1][1], 390, 336, 3, ENGINEER_PAGE, engineer_page_click);
    } else {
        add_bitmap_button(&arrow_pictures[0][1], 378, 336, 3, 0, engineer_page_click);
        blit_bitmap(&arrow_pictures[1][0], 390, 336, true);
    }
}

const char* deck_name_of_system(int n)
{
    // The craft names share this buffer, so a result must be used or copied before the next call.
    static char text[16];
    // Each test relies on the ones before it having taken the lower numbers: 30 fails the first
    // two and is "DECK 3".
    if ((n >= 0 && n < 12) || n == 738) return "DECK 1";
    if ((n >= 0 && n < 24) || n == 739) return "DECK 2";
    if ((n >= 0 && n < 56) || n == 740) return "DECK 3";
    if ((n >= 0 && n <= 64) || n == 741) return "SUB DECK";
    // The three craft ranges hold 16, 12 and 14 systems per craft. System 100 gives 35 / 16 + 1,
    // so "FC 3"; 340 gives 19 / 12 + 1, so "SC 2"; 736 gives 223 / 14 + 1, so "OC 16".
    if (n >= 65 && n <= 320) std::snprintf(text, sizeof text, "FC %d", (n - 65) / 16 + 1);
    else if (n >= 321 && n <= 512) std::snprintf(text, sizeof text, "SC %d", (n - 321) / 12 + 1);
    else if (n >= 513 && n <= 736) std::snprintf(text, sizeof text, "OC %d", (n - 513) / 14 + 1);
    else return "DECK NAME";
    return text;
}

// --- the system rows ------------------------------------------------------------------

int select_system_row(Hotspot h)
{
    step_callback = refresh_system_list;
    // A second click on the chosen row leaves the open panel as it is. The result -1 of a back
    // button passes this test and the next, keeps the selection and draws the repair detail again.
    if (h.result >= 0 && h.result == selected_system_row) return 0;
    if (h.result >= 0) {
        // The old row must be drawn plain before the two selection variables are overwritten,
        // because they say where it is.
        if (selected_system_row >= 0) system_row_draw(selected_system_row, selected_list_position, false);
        selected_system_row = h.result;
        // The inverse of the row layout in system_row_draw: a hotspot with its top at 109 gives 34
        // / 17 = position 2. The division also absorbs an offset of up to 16 pixels.
        selected_list_position = (h.top - 75) / 17;
    }
    const int s = selected_system();
    if (s < 0) return 0;
    system_row_draw(selected_system_row, selected_list_position, true);
    repair_detail_draw(s, 0);
    return 0;
}

void system_row_draw(int row, int position, bool highlight)
{
    const CompartmentRecord* r = system_record_of(selected_kind, selected_craft, row);
    // Position -1 means there is no place in the list to draw at.
    if (!r || position < 0) return;
    const int y = 17 * position + 75;
    const uint32_t colour = system_status_colour(r->status, r->integrity);
    char condition[16];
    std::snprintf(condition, sizeof condition, "%d%%", r->integrity);
    const char* name = system_row_name(selected_kind, selected_craft, row);
    if (highlight) {
        // The highlight swaps the roles of the colours: the status colour fills the bar and the
        // text turns black. Without a renderer only the fill is skipped.
        if (g_renderer) g_renderer->FillRect2D(330, y - 2, 602, y + 12, colour);
        set_text_background(TEXT_BLACK);
        panel_text(PANEL_LEFT, name, y, 331, TEXT_BLACK);
        panel_text(PANEL_RIGHT, condition, y, 600, TEXT_BLACK);
        // The text background is shared state and has to be reset, or it would carry over into
        // later text.
        set_text_background(0);
    } else {
        restore_background(y - 2, 330, 15, 272);
        panel_text(PANEL_LEFT, name, y, 331, colour);
        panel_text(PANEL_RIGHT, condition, y, 600, colour);
    }
}

const char* system_row_name(int kind, int index, int row)
{
    // The buffer is overwritten by the next call, so the result cannot be kept across two rows.
    static char text[96];
    const int type = system_type_of(kind, index, row);
    if (type == -1) return "absent detail";
    const char* name = system_record(type).name;
    // k is both the place in VARIANT_SYSTEMS and the number of the variant list, so the order of
    // that array matters: type 52 is found at k = 1 and shows the item fitted from list 1.
    for (int k = 0; k < 4; ++k)
        if (type == VARIANT_SYSTEMS[k]) {
            std::snprintf(text, sizeof text, "%s [%s]", name, item_name(selected_variant_item(k)));
            return text;
        }
    std::snprintf(text, sizeof text, "%s", name);
    return text;
}

// --- the repair detail ----------------------------------------------------------------

void repair_detail_draw(int s, int flags)
{
    const CompartmentRecord* r = CompartmentAt(papi, s);
    if (!r) return;
    const int H = button_height();
    // The short form restores just the parts rows, which is all that changes between two pages of
    // parts.
    if (flags & REPAIR_DETAIL_PARTS_ONLY) restore_background(2 * H + 270, 45, 84, 255);
    else clear_status_panel();
    // The whole layer is emptied even when only the parts are redrawn, so the mode buttons further
    // down have to be added again on every call.
    clear_hotspots(4, true);
    const SystemType& type = type_of_record(*r);
    const int n = part_count(type);
    // Part 0 is shown separately as the unit. With 12 entries the list holds parts 1 to 11: the
    // first page shows 1-7, the second 8-11. With n at most 1 the range is empty and the row loop
    // does not run.
    int from = 1, to = n - 1;
    if (n - 1 > PARTS_PAGE) {
        if (flags & REPAIR_DETAIL_SECOND_PAGE) {
            from = PARTS_PAGE + 1;
            add_bitmap_button(&arrow_pictures[0][1], 316, 301, 4, 0, parts_page_step);
            blit_bitmap(&arrow_pictures[1][0], 332, 301, true);
        } else {
            to = PARTS_PAGE;
            blit_bitmap(&arrow_pictures[0][0], 316, 301, true);
            add_bitmap_button(&arrow_pictures[1][1], 332, 301, 4, 1, parts_page_step);
        }
    }
    const bool repairable = selection_repairable(selected_kind, selected_craft);
    mode_button(0, 250, 45, repairable && can_replace_unit(s), REPAIR_REPLACE_UNIT, set_repair_mode);
    const int unit = type.PartKind(0);
    if (unit == UNIT_NONE) {
        panel_text(PANEL_LEFT, msg_lookup("LOGISTIX_REPAIRSTAT10"), 254 + H, 51, TEXT_GREY);
    } else {
        // For a variant unit the name and the stock are those of the item now fitted, not of the
        // code in the type record.
        int item = unit;
        if (variant_unit(unit)) {
            const AssetClass* c = papi_asset_class(papi);
            if (!c || c->ListLength(unit - UNIT_VARIANT_FIRST) == 0) return;
            item = selected_variant_item(unit - UNIT_VARIANT_FIRST);
        }
        part_row(item_name(item), r->damaged_parts[0], repair_availability(item), 254 + H);
    }
    mode_button(1, 266 + H, 45, repairable && can_repair_parts(s), REPAIR_PARTS, set_repair_mode);
    int y = 270 + 2 * H;
    if (n <= 1) {
        panel_text(PANEL_LEFT, msg_lookup("LOGISTIX_REPAIRSTAT11"), y, 51, TEXT_GREY);
        y += 12;
    }
    for (int i = from; i <= to; ++i, y += 12)
        part_row(item_name(type.PartKind(i)), r->damaged_parts[i], repair_availability(type.PartKind(i)), y);
    // The message takes the place of the variant button, at the same height, so the function has
    // to return before that button is drawn.
    if (player_craft_group() == 0 && !craft_is_available(selected_kind, selected_craft)) {
        char text[128];
        std::snprintf(text, sizeof text, "%s %s", craft_label(selected_kind, selected_craft),
                      msg_lookup("LOGISTIX_REPAIRSTAT19"));
        panel_text(PANEL_CENTRED, text, 2 * H + 354, 172, TEXT_RED);
        return;
    }
    mode_button(2, 2 * H + 354, 45, can_fit_variant(s), REPAIR_NEW_VARIANT, open_variant_chooser);
}

int parts_page_step(Hotspot h)
{
    const int s = selected_system();
    // The hotspot's result is the page, 0 or 1, and is turned into the flag here.
    if (s >= 0) repair_detail_draw(s, REPAIR_DETAIL_PARTS_ONLY | (h.result ? REPAIR_DETAIL_SECOND_PAGE : 0));
    return 0;
}

int set_repair_mode(Hotspot h)
{
    const int s = selected_system();
    CompartmentRecord* r = CompartmentAt(papi, s);
    if (!r) return 0;
    // Stored before the planning call, so that the record already carries the new mode when the
    // plan is made.
    r->SetRepairMode(h.result);
    // A repair that is ordered or under way is not planned again; only its mode changes.
    if (r->status != COMPARTMENT_REPAIR_ORDERED && r->status != COMPARTMENT_UNDER_REPAIR)
        papi_plan_repair(papi, s, docked);
    repair_status_draw(s, false);
    status_line(450, 470);
    return 0;
}

// --- the tests ------------------------------------------------------------------------

bool selection_repairable(int kind, int index)
{
    if (kind == 0) return true;
    return !craft_is_deployed(kind, index) && !craft_is_destroyed(kind, index) && craft_is_available(kind, index) &&
           craft_is_operational(kind, index);
}

bool can_repair_parts(int s)
{
    const CompartmentRecord* r = CompartmentAt(papi, s);
    if (!r) return false;
    if (s == SYSTEM_POWER_CORE && selected_variant_item(0) == ITEM_POWER_CELL) return false;
    if (s == SYSTEM_JUMP_CORE && selected_variant_item(3) == ITEM_JUMP_DRIVE) return false;
    // Comes before the tests of condition and stock, so a repair already begun stays reachable
    // from the detail panel even when the parts have run out.
    if (r->status == COMPARTMENT_REPAIR_ORDERED || r->status == COMPARTMENT_UNDER_REPAIR ||
        r->status == COMPARTMENT_SUSPENDED)
        return true;
    if (r->integrity >= 100) return false;
    const SystemType& type = type_of_record(*r);
    // A destroyed system that has a replaceable unit cannot be repaired from parts away from a
    // base.
    if (r->IsDestroyed() && type.PartKind(0) != UNIT_NONE && !docked) return false;
    // Together these two returns refuse only when parts are damaged and none of the damaged kinds
    // is available. One available kind is enough, and a system below 100 percent without any
    // damaged part passes as well.
    if (any_damaged_part(*r, type, true)) return true;
    return !any_damaged_part(*r, type, false);
}

bool can_replace_unit(int s)
{
    const CompartmentRecord* r = CompartmentAt(papi, s);
    if (!r) return false;
    const int unit = type_of_record(*r).PartKind(0);
    if (unit == UNIT_NONE || r->damaged_parts[0] == 0 || r->integrity >= 100) return false;
    // A variant unit is looked for in the cargo even while docked, unlike an ordinary unit, which
    // goes through repair_availability.
    if (variant_unit(unit)) {
        const int item = selected_variant_item(unit - UNIT_VARIANT_FIRST);
        return item >= 0 && papi_item_count(papi, item) > 0;
    }
    if (repair_availability(unit) <= 0) return false;
    // At a market, stock alone is not enough: its record must exist and have trend_flag set. With
    // a negative market number this test is skipped.
    if (docked && papi->market >= 0) {
        const MarketRecord* m = market_table.At(papi->market);
        return m && m->trend_flag;
    }
    return true;
}

bool can_fit_variant(int s)
{
    const CompartmentRecord* r = CompartmentAt(papi, s);
    if (!r || docked) return false;
    const AssetClass* c = papi_asset_class(papi);
    if (!c) return false;
    const char* name = c->Name();
    // The comparison ignores case; any other class name ends the test here, whatever is in the
    // cargo.
    if (strcasecmp(name, "cruiser") != 0 && strcasecmp(name, "carrier") != 0 && strcasecmp(name, "transport") != 0)
        return false;
    const int unit = type_of_record(*r).PartKind(0);
    if (!variant_unit(unit)) return false;
    const int list = unit - UNIT_VARIANT_FIRST;
    const int chosen = papi->time_records.upgrade_levels[list];
    // Needs one item in the cargo from a list position other than the fitted one; a spare of the
    // fitted variant does not count.
    for (int j = 0; j < c->ListLength(list); ++j)
        if (j != chosen && papi_item_count(papi, c->ListValue(list, j)) > 0) return true;
    return false;
}

// --- the variant chooser --------------------------------------------------------------

int open_variant_chooser(Hotspot)
{
    const int s = selected_system();
    if (s >= 0) variant_chooser_draw(s);
    return 0;
}

void variant_chooser_draw(int s)
{
    const CompartmentRecord* r = CompartmentAt(papi, s);
    const AssetClass* c = papi_asset_class(papi);
    clear_status_panel();
    blit_bitmap(&repair_buttons[2][0], 250, 45, true);
    clear_hotspots(4, true);
    int y = 256 + button_height();
    // Without a record the unit becomes 0, which is no variant code, so the list stays empty and
    // only the back button is offered.
    const int unit = r ? type_of_record(*r).PartKind(0) : 0;
    if (c && variant_unit(unit)) {
        const int list = unit - UNIT_VARIANT_FIRST;
        const int chosen = papi->time_records.upgrade_levels[list];
        for (int j = 0; j < c->ListLength(list); ++j, y += 14) {
            const int item = c->ListValue(list, j);
            const bool held = papi_item_count(papi, item) > 0;
            std::string name = item_name(item);
            if (j == chosen) name += "*";
            text_colour = held ? TEXT_GREEN : TEXT_RED;
            // A variant that is fitted or not in the cargo is plain text and cannot be clicked.
            // The button's result is the list index j, not the item number, and choose_variant
            // passes it on as such.
            if (held && j != chosen) add_text_button_centred(y, 172, name.c_str(), 4, j, choose_variant);
            else put_text_centred(name.c_str(), y, 172);
        }
    }
    // y has moved past the last variant, so the button follows the length of the list: three
    // variants put it 42 pixels lower than none.
    add_bitmap_button(&deck_back_arrow, y + 2, 50, 4, -1, select_system_row);
}

int choose_variant(Hotspot h)
{
    const int s = selected_system();
    CompartmentRecord* r = CompartmentAt(papi, s);
    if (!r) return 0;
    r->SetRepairMode(REPAIR_NEW_VARIANT);
    // Passes false where set_repair_mode passes docked, because can_fit_variant offers the chooser
    // only away from a base.
    papi_plan_repair(papi, s, false, h.result);
    repair_status_draw(s, false);
    // The plain draw puts the backdrop back over the whole row before the highlight is painted
    // again with the current name and condition.
    system_row_draw(selected_system_row, selected_list_position, false);
    system_row_draw(selected_system_row, selected_list_position, true);
    return 0;
}

// --- the repair status ----------------------------------------------------------------

void repair_status_draw(int s, bool refresh)
{
    const CompartmentRecord* r = CompartmentAt(papi, s);
    if (!r) return;
    const int H = button_height(), W = button_width();
    clear_hotspots(4, true);
    // Covers the right half of the button's width up to x 300, seven lines of 14 pixels. The
    // values are right-aligned at 300, while the labels on the left are not drawn again on a
    // refresh, so the patch must not reach them.
    if (refresh) restore_background(254 + H, 300 - W / 2, 7 * 14, W / 2);
    else clear_status_panel();
    blit_bitmap(&repair_buttons[4][0], 250, 45, true);
    char key[32], value[32];
    if (!refresh)
        for (int i = 1; i <= 7; ++i) {
            std::snprintf(key, sizeof key, "LOGISTIX_REPAIRSTAT%d", i);
            panel_text(PANEL_LEFT, msg_lookup(key), 256 + H + 14 * (i - 1), 45, TEXT_GREY);
        }
    auto line = [H](int i) { return 254 + H + 14 * (i - 1); };
    // A zero crew time is shown as dashes, and so is the end time unless the repair is under way.
    const std::string crew_time = r->crew_time ? format_game_time(r->crew_time) : "-----";
    panel_text(PANEL_RIGHT, crew_time.c_str(), line(1), 300, TEXT_GREEN);
    const std::string end =
        r->status == COMPARTMENT_UNDER_REPAIR ? format_game_time(papi_system_repair_time(papi, s)) : "-----";
    panel_text(PANEL_RIGHT, end.c_str(), line(2), 300, TEXT_GREEN);
    std::snprintf(value, sizeof value, "%d%%", r->integrity);
    panel_text(PANEL_RIGHT, value, line(3), 300, TEXT_GREEN);
    std::snprintf(value, sizeof value, "%d%%", r->RepairPercent());
    panel_text(PANEL_RIGHT, value, line(4), 300, TEXT_GREEN);
    // The counts follow docked in the same way as repair_crew_step, so the numbers shown are the
    // ones its clicks change.
    const int on_system = docked ? papi_count_repair_teams(papi, s) : papi_count_engineers_on_system(papi, s);
    const int free_crews = docked ? papi_count_teams_on_station(papi) : papi_count_engineers_on_station(papi);
    std::snprintf(value, sizeof value, "%d", on_system);
    panel_text(PANEL_RIGHT, value, line(5), 300, TEXT_GREEN);
    std::snprintf(value, sizeof value, "%d", free_crews);
    panel_text(PANEL_RIGHT, value, line(6), 300, TEXT_GREEN);
    const std::string schedule = r->ScheduleText();
    // The colour is chosen by comparing texts, so it depends on ScheduleText returning exactly the
    // message found under these keys; any other schedule gets the waiting colour.
    const uint32_t colour = schedule == msg_lookup("LOGISTIX_REPAIRSTAT8")   ? TEXT_GREY
                            : schedule == msg_lookup("LOGISTIX_REPAIRSTAT9") ? TEXT_CYAN
                                                                             : TEXT_WAITING;
    panel_text(PANEL_RIGHT, schedule.c_str(), line(7), 300, colour);
    // The up arrow stays a button when no crew is free; its click then does nothing.
    add_bitmap_button(&arrow_pictures[0][free_crews > 0 ? 1 : 0], line(5) - 2, 303, 4, 1, repair_crew_step);
    // Stays clickable at zero like the up arrow. The results 1 and -1 tell repair_crew_step the
    // direction.
    add_bitmap_button(&arrow_pictures[1][on_system > 0 ? 1 : 0], line(6), 303, 4, -1, repair_crew_step);
    add_bitmap_button(&deck_back_arrow, line(7) + 16, 50, 4, -1, select_system_row);
}

int repair_crew_step(Hotspot h)
{
    const int s = selected_system();
    if (s < 0) return 0;
    const int change = h.result > 0 ? 1 : -1;
    if (docked) {
        // Counts again at the click, since both arrows accept clicks even when nobody can be
        // moved: removing needs a team on the system, adding needs one on station.
        if (change < 0 ? papi_count_repair_teams(papi, s) == 0 : papi_count_teams_on_station(papi) == 0) return 0;
        papi_change_repair_teams(papi, s, change);
    } else {
        if (change < 0 ? papi_count_engineers_on_system(papi, s) == 0 : papi_count_engineers_on_station(papi) == 0)
            return 0;
        papi_change_system_engineers(papi, s, change);
    }
    // The refresh also rebuilds layer 4, which gives both arrows the pictures that match the new
    // counts.
    repair_status_draw(s, true);
    system_row_draw(selected_system_row, selected_list_position, true);
    return 0;
}
