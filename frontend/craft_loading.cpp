// The loadout page's crew and cargo sections. The crew section lists the
// ship's crew by category; members board the selected craft (taking its
// assignment) or go back ON STATION. The cargo section lists one item group
// with the ship's stock and the craft's count and moves single items within
// the craft's free space, or empties the craft at once; gauges show the
// free space of the ship's bays and the craft's hold.

#include "frontend/craft_loading.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/graphics/displaydevice.h"
#include "frontend/bitmap.h"
#include "frontend/choosers.h"
#include "frontend/crew_page.h"
#include "frontend/dispatcher.h"
#include "frontend/drones.h"
#include "frontend/hotspot.h"
#include "frontend/loadout_menu.h"
#include "frontend/logistix.h"
#include "frontend/logistix_cargo.h"
#include "frontend/medibay.h"
#include "frontend/roster.h"
#include "frontend/texts.h"
#include "frontend/tradcom.h"
#include "player_assets/assetclass.h"
#include "player_assets/craftrecords.h"
#include "player_assets/crewmember.h"
#include "player_assets/gamedata.h"
#include "player_assets/itemmgr.h"
#include "player_assets/papi.h"
#include "player_assets/papi_cargo.h"
#include "player_assets/papi_crew.h"
#include "vxflight/shell/msgtree.h"

namespace {

// The kinds are compared with selected_kind throughout, so their numbers must stay in step with
// the code that sets it.
constexpr int KIND_SHUTTLE = 2, KIND_OTHER_CRAFT = 3, KIND_TRANSPORTER = 4;
// CREW_LIST_MAX has to be at least the largest result of craft_crew_places, 20 for a shuttle,
// because craft_crew_collect fills crew_list up to that count. Categories are numbered from 0
// here.
constexpr int CREW_LIST_MAX = 20, CREW_ROWS = 20, CREW_CATEGORY_COUNT = 8, CATEGORY_PRISONERS = 7;
constexpr int CATEGORY_MARINES = 5;
// The crew slots a craft list is filled from: everyone up to the intruders' last.
constexpr int CREW_LIST_SLOTS = PAPI_FIRST_INTRUDER + 40;
// LAST_CARGO_KIND ends the loops that look for or unload cargo. The person kinds start right after
// it, so they are never treated as cargo there.
constexpr int CARGO_GROUPS = 7, CARGO_ROWS = 16, LAST_CARGO_KIND = 444;
constexpr int FIRST_PERSON_KIND = 445, LAST_PERSON_KIND = 461;
constexpr int GROUP_DEVICES = 6;
constexpr uint32_t TEXT_DIM = 0xFF5A5F64u;
// Crew codes without a name of their own: the last co-pilot seat, the
// escape pods of fighters 1-16, hijacking shuttle 1-16.
constexpr int CODE_LAST_COPILOT = 776, CODE_EVAC_POD_1 = 777, CODE_HIJACK_SHUTTLE_1 = 863;
constexpr const char* SHIP_BAY_LABELS[4] = {"CARGO BAY 1:", "CARGO BAY 2:", "WEAPON BAY 1:", "WEAPON BAY 2:"};

// Holds crew slots, or CRAFT_CREW_FREE for an empty place. Only the first crew_places entries
// count; the rest are ignored by the searches.
int crew_list[CREW_LIST_MAX];
// Both are set by craft_crew_collect. Until it has run for a valid craft, the code of -1 makes
// craft_crew_board refuse everyone.
int crew_places = 0, crew_code = -1;
// crew_scroll and crew_last count from the first slot of the shown category, not from slot 0. A
// category of 45 slots has crew_last 44.
int shown_category = 0, crew_scroll = 0, crew_last = 0;
// The page row a slot is drawn on (-1 none), for the rows redrawn after a move.
int crew_row_of[CREW_ROWS];

// Unlike their crew counterparts, cargo_scroll and cargo_last are absolute item kinds, so a row's
// kind is simply cargo_scroll plus the row.
int cargo_group = 0, cargo_scroll = 0, cargo_last = 0;
// Set by cargo_page and read by each row it draws, so rows get their arrows by the same answer as
// the page around them.
bool cargo_editable = true;

const char* text(const char* key) { return msg_lookup(key); }

int category_first_slot(int category) { return crew_category_first_slot[category]; }
// Reads the entry after the category, so the table needs one more entry than there are categories
// to close the last one.
int category_size(int category)
{
    return crew_category_first_slot[category + 1] - crew_category_first_slot[category];
}

bool craft_in_records() { return selected_craft >= 0 && selected_craft < CRAFT_RECORDS; }

// The 16-bit item count of a shuttle's or other craft's hold, null for the
// transporter and outside the records.
int16_t* hold_count(int kind)
{
    // Both indexes are checked before the records are touched; callers only have to test for null.
    if (!papi || !craft_in_records() || kind < 0 || kind >= CRAFT_CARGO_KINDS) return nullptr;
    if (selected_kind == KIND_SHUTTLE) return &papi->shuttles[selected_craft].cargo[kind];
    if (selected_kind == KIND_OTHER_CRAFT) return &papi->other_craft[selected_craft].cargo[kind];
    return nullptr;
}

// Moves n (+1 or -1) items of the kind into the craft's own count; false
// when the count cannot take it.
bool craft_count_add(int kind, int n)
{
    // The transporter has no hold array of its own here; the call reports success with 0, which is
    // turned into true.
    if (selected_kind == KIND_TRANSPORTER) return papi_move_weapon_bay_items(papi, kind, n) == 0;
    int16_t* count = hold_count(kind);
    if (!count) return false;
    // The sum is made in int so that 32767 + 1 is seen as 32768 and refused instead of wrapping
    // negative in the 16-bit count.
    const int next = *count + n;
    if (next < 0 || next > INT16_MAX) return false;
    *count = int16_t(next);
    return true;
}

bool craft_holds_cargo()
{
    // Stops before the person kinds, so a shuttle that carries only persons counts as empty here.
    for (int k = 0; k <= LAST_CARGO_KIND; ++k)
        if (craft_item_count(k) > 0) return true;
    return false;
}

bool craft_accepts_crew()
{
    return !craft_is_deployed(selected_kind, selected_craft) && craft_is_operational(selected_kind, selected_craft);
}

// The shuttle a crew code places its member aboard (aboard 842-857 or
// hijacking 863-878), -1 for any other code.
int shuttle_of_code(int code)
{
    // Both code ranges map to the same shuttle index: 844 gives 844 - 842 = 2 and 865 gives 865 -
    // 863 = 2.
    if (code >= CREW_SHUTTLE_POST_1 && code < CREW_SHUTTLE_POST_1 + CRAFT_RECORDS) return code - CREW_SHUTTLE_POST_1;
    if (code >= CODE_HIJACK_SHUTTLE_1 && code < CODE_HIJACK_SHUTTLE_1 + CRAFT_RECORDS)
        return code - CODE_HIJACK_SHUTTLE_1;
    return -1;
}

// Whether a member holding the code may be moved onto another craft.
bool code_releases(int code)
{
    // The seats come in blocks of CRAFT_RECORDS codes, so the remainder gives the fighter
    // whichever seat it is: the first code plus 2 and the first code plus CRAFT_RECORDS + 2 both
    // mean fighter index 2. The member is released only while that fighter is available.
    if (code >= CREW_PILOT_FC1 && code <= CODE_LAST_COPILOT)
        return papi->fighters[(code - CREW_PILOT_FC1) % CRAFT_RECORDS].IsAvailable();
    if ((code >= CODE_EVAC_POD_1 && code < CODE_EVAC_POD_1 + CRAFT_RECORDS) || code == CREW_AWAY) return false;
    const int s = shuttle_of_code(code);
    // A member aboard a shuttle that is deployed or destroyed cannot be reached, whether at a post
    // or hijacking it.
    if (s >= 0) return papi->shuttles[s].state != CRAFT_DEPLOYED && papi->shuttles[s].state != CRAFT_DESTROYED;
    return true;
}

int list_place_of(int slot)
{
    // Returns the first match, so searching for CRAFT_CREW_FREE finds the lowest free place.
    // Places beyond crew_places are not searched, which keeps a four-place craft from using the
    // other 16 entries.
    for (int i = 0; i < crew_places; ++i)
        if (crew_list[i] == slot) return i;
    return -1;
}

void crew_row_draw(int j, int row, bool buttons);

// Redraws the member's row when it is on the page shown, without buttons.
void crew_row_refresh(int slot)
{
    // Turns the slot back into its offset on the page: with crew_scroll 20, the slot 23 after the
    // category's first gives 3. Offsets outside the page, and slots that were skipped as unfilled,
    // draw nothing.
    const int j = slot - category_first_slot(shown_category) - crew_scroll;
    if (j < 0 || j >= CREW_ROWS || crew_row_of[j] < 0) return;
    crew_row_draw(j, crew_row_of[j], false);
}

int crew_board_click(Hotspot h)
{
    // The button carries only the offset on the page, so the slot depends on the current category
    // and scroll. This holds because every page draw clears the old buttons first.
    craft_crew_board(category_first_slot(shown_category) + crew_scroll + h.result);
    return 0;
}

int crew_leave_click(Hotspot h)
{
    craft_crew_leave(category_first_slot(shown_category) + crew_scroll + h.result);
    return 0;
}

int crew_scroll_click(Hotspot h)
{
    crew_scroll = std::max(0, crew_scroll + h.result);
    craft_crew_page(shown_category, false);
    return 0;
}

int crew_category_click(Hotspot)
{
    // The chooser counts tabs from 1, the categories from 0. A result below 1 or the tab already
    // shown leaves the page and its scroll position alone.
    const int tab = roster_tab_choose(70, 450, 1);
    if (tab >= 1 && tab - 1 != shown_category) craft_crew_page(tab - 1, true);
    return 0;
}

void crew_row_draw(int j, int row, bool buttons)
{
    const int slot = category_first_slot(shown_category) + crew_scroll + j;
    const CrewMember* m = papi_crew_slot(papi, slot);
    if (!m) return;
    const int top = 100 + 15 * row;
    // The strip ends at column 401, left of the arrows at 405 and 420. That is why a refresh
    // without buttons can redraw the texts and leave the existing arrows in place and working.
    restore_background(top, 43, 15, 358);
    select_screen_font(nullptr);
    set_text_colour(m->ListColor());
    draw_label_left(top, 43, medibay_row_texts(slot).name.c_str());
    set_text_colour(m->ListColor());
    draw_label_right(top, 400, papi_crew_duty_text(papi, slot));
    // Prisoners are listed but get no arrows, so they cannot be boarded or sent off from this
    // page.
    if (!buttons || shown_category == CATEGORY_PRISONERS) return;
    add_bitmap_button(&arrow_pictures[2][1], top - 1, 405, 5, j, crew_board_click);
    add_bitmap_button(&arrow_pictures[3][1], top - 1, 420, 5, j, crew_leave_click);
}

// The shown group's rows: row r holds kind scroll + r.
void cargo_row_draw(int r, bool redraw);

int cargo_load_click(Hotspot h)
{
    cargo_load_one(cargo_scroll + h.result);
    return 0;
}

int cargo_unload_click(Hotspot h)
{
    cargo_unload_one(cargo_scroll + h.result);
    return 0;
}

int cargo_unload_all_click(Hotspot)
{
    cargo_unload_all();
    return 0;
}

int cargo_scroll_click(Hotspot h)
{
    // Needs no clamp: the up arrow exists only when the scroll is past the group's first kind, and
    // the scroll moves in whole pages of 16 from there, so one step back never passes it.
    cargo_scroll += h.result;
    cargo_page(cargo_group, false);
    return 0;
}

int cargo_group_click(Hotspot)
{
    const BitmapHandle* plain[CARGO_GROUPS];
    const BitmapHandle* lit[CARGO_GROUPS];
    for (int g = 0; g < CARGO_GROUPS; ++g) {
        plain[g] = &category_buttons[g][0];
        lit[g] = &category_buttons[g][1];
    }
    const int chosen = picture_list_choose(plain, lit, CARGO_GROUPS, 63, 167);
    // A negative result or the current group changes nothing, which also keeps the scroll
    // position.
    if (chosen >= 0 && chosen != cargo_group) cargo_page(chosen, true);
    return 0;
}

int cargo_row_top(int r) { return 125 + 15 * r; }

void cargo_row_draw(int r, bool redraw)
{
    const int k = cargo_scroll + r;
    // cargo_page asks for all 16 rows whatever the group's size; rows past its last kind stay
    // blank. With cargo_scroll 40 and cargo_last 50, row 11 would be kind 51 and is skipped.
    if (k > cargo_last || k < 0) return;
    const int top = cargo_row_top(r);
    const int stock = papi_item_count(papi, k), on_craft = craft_item_count(k);
    const bool held = stock != 0 || on_craft != 0;
    // A redraw clears just the two number columns, which end at column 341, so the arrows at 343
    // and 360 survive. A full draw clears the whole row, arrows included, and adds them again
    // below.
    if (redraw) {
        restore_background(top, 29, 15, 82);
        restore_background(top, 280, 15, 61);
    } else {
        restore_background(top, 29, 15, 352);
    }
    // The devices group lists only kinds that the ship or the craft has; the other groups show
    // missing kinds dimmed.
    if (cargo_group == GROUP_DEVICES && !held) return;
    select_screen_font(nullptr);
    const uint32_t colour = held ? TEXT_GREY : TEXT_DIM;
    char number[16];
    std::snprintf(number, sizeof number, "%d", stock);
    set_text_colour(colour);
    draw_label_right(top, 79, number);
    const char* name = item_display_name(k);
    set_text_colour(colour);
    draw_label_left(top, 110, name ? name : "");
    std::snprintf(number, sizeof number, "%d", on_craft);
    set_text_colour(colour);
    draw_label_right(top, 340, number);
    // On a redraw the buttons are still registered, and adding them again would duplicate them. A
    // kind held nowhere has nothing to move.
    if (redraw || !held || !cargo_editable) return;
    add_bitmap_button(&arrow_pictures[0][1], top, 343, 3, r, cargo_load_click);
    add_bitmap_button(&arrow_pictures[1][1], top, 360, 3, r, cargo_unload_click);
}

// The row of a kind on the page shown, -1 when it is not shown.
int cargo_row_of(int kind)
{
    const int r = kind - cargo_scroll;
    return r >= 0 && r < CARGO_ROWS && kind <= cargo_last ? r : -1;
}

void cargo_refresh(int kind)
{
    // A kind that is scrolled away or in another group has no row to redraw, but the gauges must
    // follow the move all the same.
    if (const int r = cargo_row_of(kind); r >= 0) cargo_row_draw(r, true);
    cargo_gauges(true);
}

void gauge_line(int top, const char* label, int free_space, int capacity)
{
    // A hold without capacity shows nothing free and an empty gauge.
    if (capacity <= 0) free_space = 0;
    restore_background(top, 537, 16, 61);
    select_screen_font(nullptr);
    char number[16];
    std::snprintf(number, sizeof number, "%d", free_space);
    set_text_colour(ratio_colour(free_space, capacity));
    draw_label_right(top, 597, number);
    set_text_colour(TEXT_GREY);
    draw_label_left(top, 444, label);
    // The capacity test avoids a division by zero, and the clamp keeps an overfilled hold, with
    // negative free space, at an empty gauge. 30 free of 120 gives 25.
    const int percent = capacity > 0 ? std::clamp(free_space * 100 / capacity, 0, 100) : 0;
    draw_gauge(&loadout_gauge_frame, &loadout_gauge_fill, top + 13, 520 - loadout_gauge_frame.width / 2, percent);
}

}  // namespace

// Any other kind has no places, so its crew list stays empty. Raising a number above CREW_LIST_MAX
// would overrun crew_list.
int craft_crew_places(int kind)
{
    switch (kind) {
    case KIND_TRANSPORTER: return 10;
    case KIND_SHUTTLE: return 20;
    case KIND_OTHER_CRAFT: return 4;
    default: return 0;
    }
}

// The assignment code that marks a member as aboard this craft, or -1 when there is no such craft.
// The transporter has a single code, so its craft number is not looked at.
int craft_crew_code(int kind, int craft)
{
    switch (kind) {
    case KIND_TRANSPORTER: return CREW_TRANSPORTER;
    case KIND_SHUTTLE: return craft >= 0 && craft < CRAFT_RECORDS ? CREW_SHUTTLE_POST_1 + craft : -1;
    case KIND_OTHER_CRAFT: return craft >= 0 && craft < CRAFT_RECORDS ? CREW_OTHER_CRAFT_POST_1 + craft : -1;
    default: return -1;
    }
}

// An empty place and a place the craft does not have give the same answer, so callers cannot tell
// them apart by it.
int craft_crew_at(int place) { return place >= 0 && place < crew_places ? crew_list[place] : CRAFT_CREW_FREE; }

// Has to run for the selected craft before anyone boards or leaves: those two change the list
// built here but check the condition of selected_kind and selected_craft. Members are listed in
// slot order, and any beyond the craft's places are left out.
void craft_crew_collect(int kind, int craft)
{
    crew_places = craft_crew_code(kind, craft) < 0 ? 0 : craft_crew_places(kind);
    crew_code = craft_crew_code(kind, craft);
    // Clears the whole array first, so nobody from the craft collected before remains in a place.
    std::fill(std::begin(crew_list), std::end(crew_list), CRAFT_CREW_FREE);
    int filled = 0;
    for (int slot = 0; papi && slot < CREW_LIST_SLOTS && filled < crew_places; ++slot)
        if (const CrewMember* m = papi_crew_slot(papi, slot); m && m->GetAssignment() == crew_code)
            crew_list[filled++] = slot;
}

// Returns false and boards nobody unless the craft takes crew, a place is free, and the member is
// active and can be released from the present duty.
bool craft_crew_board(int slot)
{
    CrewMember* m = papi ? papi_crew_slot(papi, slot) : nullptr;
    if (!m || crew_code < 0 || !craft_accepts_crew()) return false;
    const int place = list_place_of(CRAFT_CREW_FREE);
    if (place < 0 || !m->IsActive()) return false;
    // crew_category_of_slot counts from 1, hence the subtraction before comparing with the
    // constants here.
    if (crew_category_of_slot(slot) - 1 == CATEGORY_MARINES) {
        const int current = m->GetAssignment();
        m->Assign(CREW_PREPARING);
        m->Assign(current);
    }
    // Read again because the step above may have called Assign on the member. Someone already
    // aboard is refused, otherwise the same slot would fill two places.
    const int current = m->GetAssignment();
    if (!code_releases(current) || current == crew_code) return false;
    papi_assign_crew(papi, slot, crew_code);
    crew_list[place] = slot;
    crew_row_refresh(slot);
    return true;
}

// Only a member in the collected list can leave. The test against CRAFT_CREW_FREE is needed
// because list_place_of would match an empty place for that value.
bool craft_crew_leave(int slot)
{
    const int place = list_place_of(slot);
    if (place < 0 || slot == CRAFT_CREW_FREE || !craft_accepts_crew()) return false;
    papi_assign_crew(papi, slot, CREW_ON_STATION);
    crew_row_refresh(slot);
    crew_list[place] = CRAFT_CREW_FREE;
    return true;
}

// With reset the page starts at the category's top and crew_last is worked out again; without it
// both are kept, as scrolling needs.
void craft_crew_page(int category, bool reset)
{
    shown_category = std::clamp(category, 0, CREW_CATEGORY_COUNT - 1);
    if (reset) {
        crew_scroll = 0;
        crew_last = category_size(shown_category) - 1;
    }
    // A result of 2 makes the page read-only: the rows are drawn without arrows. Boarding and
    // leaving still make their own check of the craft.
    const bool editable = craft_condition_check(selected_kind, selected_craft, 4) != 2;
    restore_background(100, 23, 300, 417);
    // The old buttons carry offsets for the previous scroll and category; left in place they would
    // act on the wrong members.
    clear_hotspots(5, true);
    if (crew_scroll > 0) add_bitmap_button(&arrow_pictures[0][1], 100, 23, 5, -CREW_ROWS, crew_scroll_click);
    else blit_bitmap(&arrow_pictures[0][0], 100, 23, true);
    // Must be cleared before drawing, or a later refresh would paint a member over a row that now
    // belongs to someone else.
    std::fill(std::begin(crew_row_of), std::end(crew_row_of), -1);
    // The last page may be short: with crew_last 44 and a scroll of 40, 44 - 40 + 1 = 5 slots are
    // looked at.
    const int shown = std::min(CREW_ROWS, crew_last - crew_scroll + 1);
    int row = 0;
    for (int j = 0; j < shown; ++j) {
        const CrewMember* m = papi_crew_slot(papi, category_first_slot(shown_category) + crew_scroll + j);
        // Unfilled slots take no row, so the offset and the row drift apart: with only offsets 0
        // and 2 filled, offset 2 is drawn on row 1.
        if (!m || !m->IsFilled()) continue;
        crew_row_of[j] = row;
        crew_row_draw(j, row++, editable);
    }
    if (crew_last >= crew_scroll + CREW_ROWS)
        add_bitmap_button(&arrow_pictures[1][1], 120, 23, 5, CREW_ROWS, crew_scroll_click);
    else blit_bitmap(&arrow_pictures[1][0], 120, 23, true);
    Hotspot* h = add_bitmap_button(&roster_tab_images[shown_category + 1][1], 70, 450, 5, 0, crew_category_click);
    if (h) h->flags |= HOTSPOT_HOVER;
}

// What the selected craft holds of a kind, 0 for anything invalid. For a shuttle the person kinds
// are not in its hold array's count but come from papi_item_count; the transporter's count is read
// as unsigned 16 bits.
int craft_item_count(int kind)
{
    if (!papi || kind < 0 || kind >= CRAFT_CARGO_KINDS) return 0;
    if (selected_kind == KIND_TRANSPORTER) return uint16_t(papi_weapon_bay_count(papi, kind));
    if (selected_kind == KIND_SHUTTLE && kind >= FIRST_PERSON_KIND && kind <= LAST_PERSON_KIND)
        return papi_item_count(papi, kind);
    const int16_t* count = hold_count(kind);
    return count ? *count : 0;
}

int craft_free_space()
{
    switch (selected_kind) {
    case KIND_SHUTTLE: return papi_shuttle_cargo_free(selected_craft);
    case KIND_OTHER_CRAFT: return papi_other_craft_cargo_free(selected_craft);
    case KIND_TRANSPORTER: return papi_special_bay_capacity(papi);
    default: return 0;
    }
}

// The full size that belongs to craft_free_space for the same selection; cargo_gauges shows the
// two as a ratio.
int craft_hold_capacity()
{
    if (selected_kind == KIND_TRANSPORTER) return PAPI_TRANSPORTER_SPACE;
    if (selected_kind != KIND_SHUTTLE && selected_kind != KIND_OTHER_CRAFT) return 0;
    return asset_class_cargo_capacity(craft_class_of(selected_kind, selected_craft));
}

// Bays 0 and 1 are cargo bays, 2 and 3 weapon bays, in the order of SHIP_BAY_LABELS. The class's
// total is split evenly: 500 over two bays gives 250 each. Testing the bay against the count also
// rules out a division by zero, and a bay the ship lacks gives 0.
int ship_bay_capacity(int bay)
{
    const AssetClass* c = papi ? papi_asset_class(papi) : nullptr;
    if (!c) return 0;
    if ((bay == 0 || bay == 1) && bay < c->CargoBayCount()) return asset_class_cargo_capacity(c) / c->CargoBayCount();
    if ((bay == 2 || bay == 3) && bay - 2 < c->WeaponBayCount()) return c->WeaponCapacity() / c->WeaponBayCount();
    return 0;
}

void cargo_load_one(int kind)
{
    if (!papi || kind < 0 || kind >= CRAFT_CARGO_KINDS || papi_item_count(papi, kind) == 0) return;
    // Only one item moves, so room for a single unit is enough. Too little room is reported, while
    // an empty stock is passed over silently.
    if (craft_free_space() < item_kind_unit_size(kind)) {
        tradcom_message(text("TRADCOM_MSG6"));
        return;
    }
    // The ship gives up the item before the craft receives it, so a refusal by the ship ends the
    // move with the craft unchanged.
    if (papi_move_items(papi, kind, -1) != 0) return;
    // A count that cannot take the item gives it back to the ship.
    if (!craft_count_add(kind, +1)) papi_move_items(papi, kind, +1);
    cargo_refresh(kind);
}

void cargo_unload_one(int kind)
{
    if (!papi || kind < 0 || kind >= CRAFT_CARGO_KINDS) return;
    // The ship's ability to take the item is asked first, because the result of the move into the
    // ship below is not looked at. If it cannot, the item stays on the craft.
    if (papi_items_excess(papi, kind, 1) != 0 || craft_item_count(kind) <= 0) return;
    if (!craft_count_add(kind, -1)) return;
    papi_move_items(papi, kind, +1);
    cargo_refresh(kind);
}

void cargo_unload_all()
{
    if (!papi) return;
    if (!craft_holds_cargo()) {
        tradcom_message(text("TRADCOM_MSG3"));
        return;
    }
    bool stayed = false;
    // Goes item by item so that a kind the ship can take only in part is still unloaded as far as
    // possible. With 5 aboard and room for 3, two stay, stayed is set, and the loop carries on
    // with the next kind, which may still fit.
    for (int k = 0; k <= LAST_CARGO_KIND; ++k)
        for (int held = craft_item_count(k); held > 0; --held) {
            if (papi_items_excess(papi, k, 1) != 0 || !craft_count_add(k, -1)) {
                stayed = true;
                break;
            }
            papi_move_items(papi, k, +1);
        }
    tradcom_message(text(stayed ? "TRADCOM_MSG4" : "TRADCOM_MSG5"));
    // Any row may have changed, and the unload button's picture too, so the page is redrawn with
    // its scroll kept.
    cargo_page(cargo_group, false);
}

// The group is used only with the header; without it the current group and scroll stay and the
// argument is ignored. Calls after a scroll or an unload rely on this.
void cargo_page(int group, bool with_header)
{
    cargo_editable = craft_condition_check(selected_kind, selected_craft, 4) != 2;
    if (with_header) {
        cargo_group = std::clamp(group, 0, CARGO_GROUPS - 1);
        cargo_scroll = ITEM_CATEGORY_FIRST[cargo_group];
        // Needs an entry after the last group in the table, which marks where that group ends.
        cargo_last = ITEM_CATEGORY_FIRST[cargo_group + 1] - 1;
        restore_background(63, 25, 387, 375);
        select_screen_font(nullptr);
        set_text_colour(TEXT_GREY);
        draw_label_left(99, 29, text("TACTICAL_INSTOCK"));
        draw_label_left(99, 110, text("TACTICAL_ITEM"));
        draw_label_right(99, 340, craft_label(selected_kind, selected_craft));
        if (g_renderer) {
            g_renderer->DrawLine2D(29, 113, 340, 113, TEXT_GREY);
            g_renderer->DrawLine2D(29, 115, 340, 115, TEXT_GREY);
        }
    } else {
        restore_background(125, 25, 262, 375);
    }
    // Removes the buttons of the previous page before new ones are added, since their row numbers
    // would now point at other kinds.
    clear_hotspots(3, true);
    BitmapHandle* unload = &loadout_unload_all_pictures[craft_holds_cargo() ? 1 : 0];
    if (cargo_editable) add_bitmap_button(unload, 387, 167, 3, 0, cargo_unload_all_click);
    else blit_bitmap(unload, 387, 167, true);
    if (Hotspot* h = add_bitmap_button(&category_buttons[cargo_group][1], 63, 167, 3, 0, cargo_group_click))
        h->flags |= HOTSPOT_HOVER;
    const int first = ITEM_CATEGORY_FIRST[cargo_group];
    // Compared with the group's first kind rather than 0, as the scroll is an absolute kind
    // number.
    if (cargo_scroll > first) add_bitmap_button(&arrow_pictures[0][1], 94, 375, 3, -CARGO_ROWS, cargo_scroll_click);
    else blit_bitmap(&arrow_pictures[0][0], 94, 375, true);
    if (cargo_scroll + CARGO_ROWS < cargo_last)
        add_bitmap_button(&arrow_pictures[1][1], 110, 375, 3, CARGO_ROWS, cargo_scroll_click);
    else blit_bitmap(&arrow_pictures[1][0], 110, 375, true);
    for (int r = 0; r < CARGO_ROWS; ++r) cargo_row_draw(r, false);
    cargo_gauges(true);
    if (selected_kind == KIND_SHUTTLE) shuttle_carried_draw();
}

// With redraw_only the area is not erased, which suffices after a move because each line clears
// its own number.
void cargo_gauges(bool redraw_only)
{
    if (!redraw_only) restore_background(185, 444, 265, 154);
    int top = 185;
    for (int bay = 0; bay < 4; ++bay) {
        const int capacity = ship_bay_capacity(bay);
        // A bay the ship lacks takes no line and leaves no gap: one cargo bay and one weapon bay
        // are drawn at 185 and 215.
        if (capacity <= 0) continue;
        gauge_line(top, SHIP_BAY_LABELS[bay], papi_bay_capacity_for_item(papi, bay), capacity);
        top += 30;
    }
    char label[96];
    std::snprintf(label, sizeof label, "%s %s", craft_short_label(selected_kind, selected_craft),
                  text("TACTICAL_CARGOBAY"));
    // The craft's gauge has a fixed place. Even four ship bays, the last at 275, stay above it.
    gauge_line(350, label, craft_free_space(), craft_hold_capacity());
}
