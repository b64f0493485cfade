// The Tactical launch-control page: the kind chooser and craft selector,
// the craft's systems with their average condition and the reactor charge,
// the status block with its step and pick buttons, and the combat pilots'
// table with the hover portrait.

#include "frontend/launch_control.h"

#include <algorithm>
#include <cstdio>

#include "frontend/choosers.h"
#include "frontend/crew_page.h"
#include "frontend/dispatcher.h"
#include "frontend/hotspot.h"
#include "frontend/logistix.h"
#include "frontend/screenloop.h"
#include "frontend/tactical.h"
#include "frontend/texts.h"
#include "player_assets/compartment.h"
#include "player_assets/craftrecords.h"
#include "player_assets/crew_officers.h"
#include "player_assets/crewmember.h"
#include "player_assets/gamedata.h"
#include "player_assets/papi.h"
#include "player_assets/papi_craft.h"
#include "player_assets/papi_crew.h"
#include "player_assets/papi_util.h"
#include "vxflight/shell/msgtree.h"

// Draws the launch page and carries out its clicks on the craft and crew records. launch_page
// loads the pictures, selects a first craft and runs the screen loop; flight_status_draw repaints
// the whole page from selected_kind and selected_craft. A new kind or craft goes through that full
// repaint, while the step, pick and pilot callbacks change a record and rewrite just the areas
// that show it. The left panel's hotspots live in layer 2 and the pilots' table in layer 3, so the
// table can be rebuilt without losing the panel's buttons.
BitmapHandle launch_kind_pictures[2];

namespace {

// These numbers match the item order of the kind chooser, whose items count from 0: item 0 is kind
// 1.
constexpr int KIND_FIGHTERS = 1, KIND_SHUTTLES = 2, KIND_OTHER_CRAFT = 3;
constexpr int PANEL_TOP = 15, PANEL_LEFT = 25, PANEL_HEIGHT = 415, PANEL_WIDTH = 325;
constexpr int VALUE_RIGHT = 240, EXTRA_LEFT = 250, BUTTON_LEFT = 245;
constexpr int LINE = 14;
constexpr int STATE_TOP = 50, ENGINEERS_TOP = 64, MISSION_TOP = 78, ARMING_TOP = 92, PILOT_TOP = 106,
              COPILOT_TOP = 120, SYSTEMS_TOP = 145;
constexpr int KIND_ITEMS_MAX = 12;
// The right half: the combat pilots and the hovered pilot's portrait.
constexpr int TABLE_LEFT = 350, TABLE_RIGHT = 610, TABLE_TOP = 70, TABLE_WIDTH = 275, TABLE_HEIGHT = 355;
constexpr int ROWS_TOP = 100, ROW_STEP = 17, TABLE_CENTRE = 491;
constexpr int PORTRAIT_TOP = 280, PORTRAIT_LEFT = 427;
// Crew slots: the combat pilots are 9 to 16 and the flight engineers 37 to 56. The crew searches
// used here return an offset within such a group, which must be added to the first slot.
constexpr int FIRST_PILOT_SLOT = 9, PILOTS = 8, FIRST_FLIGHT_ENGINEER = 37, FLIGHT_ENGINEERS = 20;
// Special results of the seat searches, outside the pilot offsets 0 to 7.
constexpr int NO_PILOT = 255, COMMANDER_SEAT = 253;
constexpr int16_t ARMING_AUTO = 11, ARMING_MANUAL = 12;
constexpr int READYING_WORK = 30;
constexpr uint32_t SEAT_COLOUR = 0xFF00AAAAu;
// Must lie outside the pilot indices 0 to 7, because hovered_pilot is compared with them.
constexpr int NO_HOVER = -1;

int hovered_pilot = NO_HOVER;

BitmapHandle& arrow(int picture) { return arrow_pictures[picture][1]; }

FighterRecord* fighter(int f) { return papi_fighter_record(papi, f); }

// Guards the direct indexing of the craft arrays; it also fails when there is no papi.
bool in_records(int n) { return papi && n >= 0 && n < CRAFT_RECORDS; }

CrewMember* pilot_member(int j) { return papi ? papi_crew_slot(papi, FIRST_PILOT_SLOT + j) : nullptr; }

const char* text(const char* key) { return msg_lookup(key); }

void label(int top, const char* key)
{
    draw_label(top, PANEL_LEFT, 0, text(key));
}

void value(int top, const char* value_text)
{
    draw_label(top, VALUE_RIGHT, 1, value_text);
}

// The ready time beside the state line, "- - - - -" while it is not known.
void ready_time(uint32_t minutes)
{
    draw_label(STATE_TOP, EXTRA_LEFT, 0, minutes ? format_game_time(minutes) : "- - - - -");
}

// The label appears even without a valid record. The ready time is shown for a craft in
// engineering, and for fighters also while they are being readied.
void draw_state_line()
{
    set_text_colour(TEXT_GREY);
    label(STATE_TOP, "TACTICAL_FLIGHTSTATUS");
    const int kind = selected_kind, n = selected_craft;
    if (!in_records(n)) return;
    int16_t state = 0;
    if (kind == KIND_FIGHTERS) state = papi->fighters[n].state;
    else if (kind == KIND_SHUTTLES) state = papi->shuttles[n].state;
    else state = papi->other_craft[n].state;
    value(STATE_TOP, craft_state_text(state));
    if (kind == KIND_FIGHTERS && (state == CRAFT_READYING || state == CRAFT_ENGINEERING))
        ready_time(papi_fighter_ready_time(n));
    else if (kind == KIND_SHUTTLES && state == CRAFT_ENGINEERING)
        ready_time(papi_shuttle_ready_time(n));
    else if (kind == KIND_OTHER_CRAFT && state == CRAFT_ENGINEERING)
        ready_time(papi_other_craft_ready_time(n));
}

// The engineers readying this fighter over those on station, such as "01/05". The text sits in a
// static buffer, so it is valid until the next call.
const char* engineers_text()
{
    static char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d", launch_readying_count(selected_craft),
                  launch_engineers_on_station());
    return buffer;
}

const char* mission_text()
{
    const int n = selected_craft;
    if (!in_records(n)) return "";
    if (selected_kind == KIND_FIGHTERS) return papi->fighters[n].MissionName();
    if (selected_kind == KIND_SHUTTLES) return papi_shuttle_mission_name(n);
    return papi_other_craft_mission_name(n);
}

const char* arming_text()
{
    const FighterRecord* f = fighter(selected_craft);
    // Any mode other than manual reads as on, also when there is no fighter record.
    return text(f && f->mode[1] == ARMING_MANUAL ? "TACTICAL_AUTOARMOFF" : "TACTICAL_AUTOARMON");
}

// The occupant of a seat as the status block names it.
const char* seat_name(int found)
{
    if (found == NO_PILOT) return text("TACTICAL_VACANT");
    if (found == COMMANDER_SEAT) return text("TACTICAL_CMDR");
    const CrewMember* m = found >= 0 && found < PILOTS ? pilot_member(found) : nullptr;
    return m ? m->Name() : text("TACTICAL_VACANT");
}

// A value area is repainted before its new text (top, left, width).
void rewrite(int top, int left, int width, const char* value_text)
{
    restore_background(top, left, LINE, width);
    set_text_colour(TEXT_GREY);
    value(top, value_text);
}

void draw_rows();

int mission_click(Hotspot h)
{
    launch_change_mission(h.result);
    const bool other = selected_kind == KIND_OTHER_CRAFT;
    // The area of the other craft starts 10 pixels further left, and both forms end at 240.
    rewrite(MISSION_TOP, other ? 110 : 120, other ? 130 : 120, mission_text());
    return 0;
}

int arming_click(Hotspot)
{
    launch_toggle_arming();
    rewrite(ARMING_TOP, 200, 40, arming_text());
    return 0;
}

int readying_click(Hotspot h)
{
    launch_change_readying(selected_craft, h.result);
    rewrite(ENGINEERS_TOP, 180, 60, engineers_text());
    // A new engineer can move the fighter to the readying state, so the state line is redrawn too.
    // The width reaches beyond the value to cover the ready time at x 250.
    restore_background(STATE_TOP, PANEL_LEFT, LINE, 326);
    draw_state_line();
    return 0;
}

// Both seats are rewritten together, since launch_seat_pilot may have filled either one.
void rewrite_seats()
{
    rewrite(PILOT_TOP, 100, 140, seat_name(papi_find_fighter_pilot(selected_craft)));
    rewrite(COPILOT_TOP, 100, 140, seat_name(papi_find_fighter_copilot(selected_craft)));
}

int pilot_pick(Hotspot)
{
    launch_unseat(selected_craft, false);
    // The table is rebuilt as well, because the freed pilot's station mark may change.
    draw_rows();
    rewrite_seats();
    return 0;
}

int copilot_pick(Hotspot)
{
    launch_unseat(selected_craft, true);
    draw_rows();
    rewrite_seats();
    return 0;
}

// Step-up (and step-down) buttons beside a line, only for a craft that is
// aboard.
void controls(int top, HotspotCallback callback, bool both)
{
    if (!craft_is_available(selected_kind, selected_craft)) return;
    add_bitmap_button(&arrow(0), top, BUTTON_LEFT, 2, +1, callback);
    blit_bitmap(&arrow(0), top, BUTTON_LEFT, true);
    if (!both) return;
    const int width = arrow(0).width;
    // The second button stands directly right of the first: with arrows 12 wide they lie at 245
    // and 257.
    const int left = VALUE_RIGHT + width + 5;
    add_bitmap_button(&arrow(1), top, left, 2, -1, callback);
    blit_bitmap(&arrow(1), top, left, true);
}

void pick(int top, HotspotCallback callback)
{
    if (!craft_is_available(selected_kind, selected_craft)) return;
    add_bitmap_button(&arrow(3), top, BUTTON_LEFT, 2, -1, callback);
    blit_bitmap(&arrow(3), top, BUTTON_LEFT, true);
}

// --- the combat pilots' table ---------------------------------------------------------

void clear_portrait(int extra)
{
    const int height = pilot_portrait_pictures[0].height, width = pilot_portrait_pictures[0].width;
    restore_background(PORTRAIT_TOP, PORTRAIT_LEFT, height + extra, width);
}

int hover_passive(Hotspot)
{
    // Passive callbacks can run again and again while the pointer is over no hotspot; this leaves
    // the background alone once the portrait is gone.
    if (hovered_pilot == NO_HOVER) return 0;
    clear_portrait(30);
    hovered_pilot = NO_HOVER;
    return 0;
}

void show_portrait(int j)
{
    clear_portrait(45);
    hovered_pilot = j;
    const BitmapHandle& picture = pilot_portrait_pictures[j];
    const int height = picture.height;
    // A picture without a texture is skipped, but the pilot's name and seat are still written.
    if (picture.texture >= 0) blit_bitmap(&picture, PORTRAIT_TOP, PORTRAIT_LEFT, true);
    const CrewMember* m = pilot_member(j);
    if (!m) return;
    select_screen_font(nullptr);
    set_text_colour(TEXT_GREY);
    draw_label(PORTRAIT_TOP + 5 + height, TABLE_CENTRE, 2, m->Name());
    set_text_colour(SEAT_COLOUR);
    draw_label(PORTRAIT_TOP + 15 + height, TABLE_CENTRE, 2, launch_seat_text(m->GetAssignment()));
}

// Serves both hover and click: with no mouse button down it only shows the portrait, otherwise it
// tries to seat the pilot in the selected fighter.
int pilot_row(Hotspot h)
{
    const int j = h.result;
    if (j < 0 || j >= PILOTS) return 0;
    if (!screen_mouse_buttons) {
        // The portrait is redrawn only when the pointer has moved to another pilot.
        if (j != hovered_pilot) show_portrait(j);
        return 0;
    }
    if (selected_kind != KIND_FIGHTERS || !launch_seat_pilot(selected_craft, j)) return 0;
    // This frees the hotspot that was clicked. h is a copy and j was taken from it, so both remain
    // usable.
    draw_rows();
    rewrite_seats();
    // Drawn again even for the pilot already shown, because the seat line under the name has
    // changed.
    show_portrait(j);
    return 0;
}

// Draws pilot j in table row r. The slot must hold a crew member, which draw_rows checks before it
// calls.
void draw_row(int j, int r)
{
    const CrewMember* m = pilot_member(j);
    // A member who is not a CrewPilot gives null here and shows 0 in the four pilot columns.
    const CrewPilot* p = dynamic_cast<const CrewPilot*>(m);
    const int top = ROWS_TOP + ROW_STEP * r;
    restore_background(top, TABLE_LEFT, 16, 238);
    select_screen_font(nullptr);
    set_text_colour(m->ListColor());
    draw_label(top, 373, 0, m->Name());
    if (m->IsOnStation()) blit_bitmap(&arrow(2), top, TABLE_LEFT, true);
    // Death is tested before cloning, so a member with both flags is listed as dead.
    if (m->GetFlags() & CREW_DEAD) {
        draw_label(top, 535, 2, text("TACTICAL_PILOTDEAD"));
    } else if (m->GetFlags() & CREW_CLONING) {
        draw_label(top, 535, 2, text("TACTICAL_PILOTCLONING"));
    } else {
        const int values[7] = {m->GetHealth(),     m->GetInjury(),        m->SkillRating(),
                               p ? p->dog_fighting : 0, p ? p->bombing : 0, p ? p->missions : 0,
                               p ? p->kills : 0};
        char number[16];
        for (int c = 0; c < 7; ++c) {
            std::snprintf(number, sizeof number, "%d", values[c]);
            // The columns end at x 460, 485 and so on up to 610, the same places as the heads in
            // draw_rows.
            draw_label(top, 460 + 25 * c, 1, number);
        }
    }
    // The result is the pilot's index, not the row. The box is 14 high in rows 17 apart, so
    // neighbouring rows do not overlap: row 0 covers 100 to 114 and row 1 starts at 117.
    Hotspot* h = add_area_hotspot(top, TABLE_LEFT, top + LINE, TABLE_RIGHT, 3, j, pilot_row);
    h->flags = HOTSPOT_HOVER;
}

void draw_rows()
{
    // Must come before the rows are added, or each redraw would pile a second set of hotspots on
    // the old ones.
    clear_hotspots(3, true);
    select_screen_font(nullptr);
    set_text_colour(TEXT_GREY);
    draw_label(TABLE_TOP, TABLE_CENTRE, 2, text("TACTICAL_COMBATPILOTS"));
    static const char* const HEADS[7] = {"LF", "FF", "AI", "DF", "BA", "CM", "CK"};
    for (int c = 0; c < 7; ++c) draw_label(85, 460 + 25 * c, 1, HEADS[c]);
    int r = 0;
    for (int j = 0; j < PILOTS; ++j) {
        const CrewMember* m = pilot_member(j);
        // r advances for filled slots alone, so empty ones leave no gap: with slots 0 and 2
        // filled, pilot 2 stands in row 1.
        if (m && m->IsFilled()) draw_row(j, r++);
    }
    // The rectangle holds no point and does not need to: find_hotspot skips passive hotspots in
    // the hit test and runs their callbacks in a separate pass. This one removes the portrait.
    Hotspot* passive = add_area_hotspot(0, 0, -1, -1, 3, NO_HOVER, hover_passive);
    passive->flags = HOTSPOT_PASSIVE;
}

// --- the selector --------------------------------------------------------------------------

int kind_chooser(Hotspot)
{
    const BitmapHandle& closed = launch_kind_pictures[0];
    const int width = closed.width, height = closed.height;
    // The number of items follows from the closed picture's height, one per LAUNCH_KIND_ROW, kept
    // between 1 and 12.
    const int items = std::clamp(height / LAUNCH_KIND_ROW, 1, KIND_ITEMS_MAX);
    const int chosen = drop_down_list(launch_kind_pictures, PANEL_TOP, PANEL_LEFT, items, 0, LAUNCH_KIND_ROW, 10, 20,
                                      height + 25, width + 35);
    // A negative choice is ignored, and the page is repainted only if the kind really changed.
    if (chosen >= 0 && launch_choose_kind(chosen)) flight_status_draw();
    return 0;
}

int craft_arrow(Hotspot h)
{
    launch_step_craft(h.result);
    flight_status_draw();
    return 0;
}

// The kind chooser's hotspot and the label of the current kind (of the
// closed list without a kind).
void draw_chooser()
{
    const BitmapHandle& pictures = launch_kind_pictures[1];
    const int width = pictures.width;
    Hotspot* h = add_area_hotspot(PANEL_TOP, PANEL_LEFT, 38, PANEL_LEFT + width, 2, 0, kind_chooser);
    h->flags = HOTSPOT_HOVER;
    // The second picture holds one label per kind, stacked in kind order: fighters use row 0,
    // shuttles the row below.
    if (selected_kind >= KIND_FIGHTERS && selected_kind <= KIND_OTHER_CRAFT)
        blit_bitmap_part(&pictures, (selected_kind - 1) * LAUNCH_KIND_ROW, 0, LAUNCH_KIND_ROW, width, PANEL_TOP,
                         PANEL_LEFT, false);
    else
        blit_bitmap_part(&launch_kind_pictures[0], 0, 0, LAUNCH_KIND_ROW, width, PANEL_TOP, PANEL_LEFT, false);
}

void draw_selector()
{
    // Clamped because it indexes craft_buttons. The button and the two arrows are then placed from
    // left to right by their pictures' widths.
    const int n = std::clamp(selected_craft, 0, 15);
    BitmapHandle& button = craft_buttons[n][1];
    const int kind_width = launch_kind_pictures[1].width, button_width = button.width;
    int left = PANEL_LEFT + kind_width;
    blit_bitmap(&button, PANEL_TOP, left, false);
    left += button_width + 4;
    add_bitmap_button(&arrow_pictures[4][1], PANEL_TOP, left, 2, -1, craft_arrow);
    blit_bitmap(&arrow_pictures[4][1], PANEL_TOP, left, true);
    left += arrow_pictures[4][1].width + 2;
    add_bitmap_button(&arrow_pictures[5][1], PANEL_TOP, left, 2, +1, craft_arrow);
    blit_bitmap(&arrow_pictures[5][1], PANEL_TOP, left, true);
}

// The systems of the craft from y 145 and the two green lines below them.
void draw_systems()
{
    int first = 0, last = 0;
    // Without a system range nothing is drawn, neither the average nor the reactor charge.
    if (!system_range(selected_kind, selected_craft, &first, &last)) return;
    int sum = 0, count = 0;
    char number[16];
    for (int n = 0; n <= last - first; ++n) {
        const int type = system_type_of(selected_kind, selected_craft, n);
        const CompartmentRecord* r = system_record_of(selected_kind, selected_craft, n);
        if (type == -1 || !r) continue;
        // Lines go by the systems shown, not by n, so a skipped system leaves no gap and does not
        // enter the average.
        const int top = SYSTEMS_TOP + LINE * count;
        set_text_colour(system_status_colour(r->status, r->integrity));
        draw_label(top, PANEL_LEFT, 0, system_record(type).name);
        std::snprintf(number, sizeof number, "%d%%", int(r->integrity));
        value(top, number);
        if (r->status == COMPARTMENT_UNDER_REPAIR)
            draw_label(top, EXTRA_LEFT, 0, format_game_time(papi_system_repair_time(papi, first + n)));
        sum += r->integrity;
        ++count;
    }
    // The totals follow the list. Three systems at 100, 80 and 75 stand at y 145, 159 and 173; the
    // average, 255 / 3 = 85%, comes at 197 and the charge at 211.
    const int top = SYSTEMS_TOP + 10 + LINE * count;
    set_text_colour(TEXT_GREEN);
    label(top, "TACTICAL_OPERATIONAVG");
    std::snprintf(number, sizeof number, "%d%%", launch_average_condition(sum, count));
    value(top, number);
    label(top + LINE, "TACTICAL_REACTORCHG");
    const int n = selected_craft;
    const int charge = !in_records(n)                    ? 0
                       : selected_kind == KIND_FIGHTERS ? papi->fighters[n].charge
                       : selected_kind == KIND_SHUTTLES ? papi->shuttles[n].charge
                                                        : papi->other_craft[n].charge;
    std::snprintf(number, sizeof number, "%d%%", charge);
    value(top + LINE, number);
}

// Fighters use the arming and pilot lines for arming and seats; the other kinds use the same two
// heights for their crew total and missile count.
void draw_status_block()
{
    draw_state_line();
    set_text_colour(TEXT_GREY);
    char number[16];
    if (selected_kind == KIND_FIGHTERS) {
        label(ENGINEERS_TOP, "TACTICAL_CREWFE");
        value(ENGINEERS_TOP, engineers_text());
        controls(ENGINEERS_TOP, readying_click, true);
    }
    set_text_colour(TEXT_GREY);
    label(MISSION_TOP, "TACTICAL_CREWSTAT8");
    value(MISSION_TOP, mission_text());
    controls(MISSION_TOP, mission_click, true);
    if (selected_kind == KIND_FIGHTERS) {
        label(ARMING_TOP, "TACTICAL_AUTOARM");
        value(ARMING_TOP, arming_text());
        controls(ARMING_TOP, arming_click, false);
        label(PILOT_TOP, "TACTICAL_PILOT");
        value(PILOT_TOP, seat_name(papi_find_fighter_pilot(selected_craft)));
        pick(PILOT_TOP, pilot_pick);
        label(COPILOT_TOP, "TACTICAL_COPILOT");
        value(COPILOT_TOP, seat_name(papi_find_fighter_copilot(selected_craft)));
        pick(COPILOT_TOP, copilot_pick);
        return;
    }
    int crew = 0;
    // Up to 20 crew are looked up on a shuttle and 4 on the other craft; a lookup that gives
    // NO_PILOT adds nothing.
    const int holders = selected_kind == KIND_SHUTTLES ? 20 : 4;
    for (int j = 0; j < holders; ++j) {
        const int slot = selected_kind == KIND_SHUTTLES ? papi_find_crew_on_shuttle(selected_craft, j)
                                                        : papi_find_crew_on_other_craft(selected_craft, j);
        crew += slot != NO_PILOT;
    }
    label(ARMING_TOP, "TACTICAL_TOTALCREW");
    std::snprintf(number, sizeof number, "%d", crew);
    value(ARMING_TOP, number);
    if (selected_kind == KIND_OTHER_CRAFT && in_records(selected_craft)) {
        int missiles = 0;
        for (int16_t item : papi->other_craft[selected_craft].loadout) missiles += item != CRAFT_ITEM_EMPTY;
        label(PILOT_TOP, "TACTICAL_TOTALMISSILES");
        std::snprintf(number, sizeof number, "%d", missiles);
        value(PILOT_TOP, number);
    }
}

}  // namespace

// An index outside the records, or an unknown kind, counts as not lost. Fighters have two lost
// states, with and without ejection.
bool craft_is_lost(int kind, int craft)
{
    if (!in_records(craft)) return false;
    switch (kind) {
    case KIND_FIGHTERS:
        return papi->fighters[craft].state == CRAFT_DESTROYED ||
               papi->fighters[craft].state == CRAFT_DESTROYED_EJECTED;
    case KIND_SHUTTLES: return papi->shuttles[craft].state == CRAFT_DESTROYED;
    case KIND_OTHER_CRAFT: return papi->other_craft[craft].state == CRAFT_DESTROYED;
    case CRAFT_KIND_UNIT: return papi->units[craft].state == CRAFT_DESTROYED;
    default: return false;
    }
}

// The first kind of which any craft are carried, or 0 when there are none; flight_status_draw then
// shows the chooser alone.
int launch_first_kind()
{
    for (int kind = KIND_FIGHTERS; kind <= KIND_OTHER_CRAFT; ++kind)
        if (craft_count(kind) > 0) return kind;
    return 0;
}

// False means that nothing changed: the same kind again, a kind out of range (item -1 gives 0), or
// one without craft.
bool launch_choose_kind(int item)
{
    const int kind = item + 1;
    if (kind == selected_kind || kind < KIND_FIGHTERS || kind > KIND_OTHER_CRAFT || craft_count(kind) <= 0)
        return false;
    selected_kind = kind;
    // The old index may lie beyond the new kind's count, so the selection starts again at the
    // first craft.
    selected_craft = 0;
    return true;
}

// Only the sign of step matters, and 0 steps forward. The selection wraps: with 4 craft, 3 goes to
// 0 and 0 goes back to 3. Lost craft are not skipped.
void launch_step_craft(int step)
{
    const int count = std::min(craft_count(selected_kind), CRAFT_RECORDS);
    if (count <= 0) return;
    int n = selected_craft + (step < 0 ? -1 : 1);
    if (n < 0) n = count - 1;
    if (n >= count) n = 0;
    selected_craft = n;
}

// Integer division drops the fraction, so 250 over 3 gives 83. With no systems the result is 0
// instead of a division by zero.
int launch_average_condition(int sum, int count)
{
    return count > 0 ? sum / count : 0;
}

int launch_mission_step(int kind, int mission, int s)
{
    const int missions = kind == KIND_FIGHTERS ? 10 : kind == KIND_SHUTTLES ? 9 : 4;
    // A craft without a mission of the range (a fighter without a loadout
    // type) starts from the first or the last.
    if (mission < 0 || mission >= missions) return s > 0 ? 0 : missions - 1;
    // The remainder keeps the sign of the sum, so the step down from 0 needs the next line. For a
    // shuttle with 9 missions, 8 + 1 gives 0, and 0 - 1 gives -1, which becomes 8.
    const int next = (mission + s) % missions;
    return next < 0 ? missions - 1 : next;
}

void launch_change_mission(int s)
{
    const int n = selected_craft;
    if (!in_records(n)) return;
    // A fighter's mission is its loadout type, so stepping the mission changes that word; the
    // other kinds have a mission word of their own.
    int16_t* word = selected_kind == KIND_FIGHTERS  ? &papi->fighters[n].loadout_type
                    : selected_kind == KIND_SHUTTLES ? &papi->shuttles[n].mission
                                                      : &papi->other_craft[n].mission;
    *word = int16_t(launch_mission_step(selected_kind, *word, s));
}

void launch_toggle_arming()
{
    FighterRecord* f = fighter(selected_craft);
    if (!f) return;
    // A value that is neither of the two becomes manual, which agrees with arming_text showing it
    // as on.
    f->mode[1] = f->mode[1] == ARMING_MANUAL ? ARMING_AUTO : ARMING_MANUAL;
}

// Engineers at work on fighter f, from 0 to 2.
int launch_readying_count(int f)
{
    int n = 0;
    for (int k = 0; k < 2; ++k) n += papi_find_readying_crew(f, k) != NO_PILOT;
    return n;
}

int launch_engineers_on_station()
{
    int n = 0;
    for (int i = 0; i < FLIGHT_ENGINEERS; ++i) {
        const CrewMember* m = papi ? papi_crew_slot(papi, FIRST_FLIGHT_ENGINEER + i) : nullptr;
        n += m && m->IsOnStation();
    }
    return n;
}

// A positive s puts one more engineer on fighter f; zero or less sends the first one found back to
// station.
void launch_change_readying(int f, int s)
{
    FighterRecord* record = fighter(f);
    if (!record) return;
    if (s <= 0) {
        const int first = papi_find_readying_crew(f, 0);
        if (first != NO_PILOT) papi_assign_crew(papi, FIRST_FLIGHT_ENGINEER + first, CREW_ON_STATION);
        return;
    }
    // At most two engineers ready a fighter. At least one must be on station, even though the
    // search below would also accept an unassigned one.
    if (launch_readying_count(f) >= 2 || launch_engineers_on_station() < 1) return;
    CrewMember* chosen = nullptr;
    // Two passes: engineers on station come first, those without an assignment only if the first
    // pass found nobody. Within a pass the lowest slot wins.
    for (int code : {int(CREW_ON_STATION), int(CREW_NO_ASSIGNMENT)}) {
        for (int i = 0; i < FLIGHT_ENGINEERS && !chosen; ++i) {
            CrewMember* m = papi_crew_slot(papi, FIRST_FLIGHT_ENGINEER + i);
            if (m && m->IsActive() && m->GetAssignment() == code) chosen = m;
        }
        if (chosen) break;
    }
    if (!chosen) return;
    // Assignment codes run on by fighter, so the fighter's index is added to the code of the
    // first.
    chosen->Assign(CREW_READYING_FC1 + f);
    // Only an offline fighter starts a new readying job. A second engineer who joins one already
    // being readied leaves its remaining work as it is.
    if (record->state == CRAFT_OFFLINE) {
        record->readying_work = READYING_WORK;
        record->state = CRAFT_READYING;
    }
}

// Fills the pilot's seat first and the copilot's only when that is taken. False, with nothing
// changed, when both are taken or the pilot is not on station.
bool launch_seat_pilot(int f, int j)
{
    CrewMember* m = j >= 0 && j < PILOTS ? pilot_member(j) : nullptr;
    if (!m || !m->IsFilled() || !m->IsOnStation() || !fighter(f)) return false;
    if (papi_find_fighter_pilot(f) == NO_PILOT) {
        m->Assign(CREW_PILOT_FC1 + f);
        return true;
    }
    if (papi_find_fighter_copilot(f) != NO_PILOT) return false;
    m->Assign(CREW_COPILOT_FC1 + f);
    return true;
}

void launch_unseat(int f, bool copilot)
{
    const int found = copilot ? papi_find_fighter_copilot(f) : papi_find_fighter_pilot(f);
    if (found == NO_PILOT) return;
    // The commander is in crew slot 0; a found value of 0 to 7 stands for slots 9 to 16.
    papi_unassign_crew(papi, found == COMMANDER_SEAT ? 0 : FIRST_PILOT_SLOT + found);
}

// Fighters are numbered from 1, so CREW_PILOT_FC1 + 4 gives "FC5 PILOT". Other assignments give an
// empty text. The static buffer is overwritten by the next call.
const char* launch_seat_text(int assignment)
{
    static char buffer[32];
    buffer[0] = 0;
    if (assignment >= CREW_PILOT_FC1 && assignment < CREW_PILOT_FC1 + 16)
        std::snprintf(buffer, sizeof buffer, "FC%d %s", assignment - CREW_PILOT_FC1 + 1, "PILOT");
    else if (assignment >= CREW_COPILOT_FC1 && assignment < CREW_COPILOT_FC1 + 16)
        std::snprintf(buffer, sizeof buffer, "FC%d %s", assignment - CREW_COPILOT_FC1 + 1, "COPILOT");
    return buffer;
}

void flight_status_draw()
{
    restore_background(PANEL_TOP, PANEL_LEFT, PANEL_HEIGHT, PANEL_WIDTH);
    clear_hotspots(2, false);
    // The portrait and its two lines reach below the table's area.
    if (hovered_pilot != NO_HOVER) clear_portrait(45);
    // Forgetting the hovered pilot lets the next hover draw the portrait again, since this repaint
    // has wiped it.
    hovered_pilot = NO_HOVER;
    select_screen_font(nullptr);
    if (selected_kind == KIND_FIGHTERS) {
        restore_background(TABLE_TOP, TABLE_LEFT, TABLE_HEIGHT, TABLE_WIDTH);
        draw_rows();
    } else {
        // The table is shown for fighters only; for other kinds its hotspots must go as well, or
        // the hidden rows would still react.
        clear_hotspots(3, true);
        restore_background(TABLE_TOP, TABLE_LEFT, TABLE_HEIGHT, TABLE_WIDTH);
    }
    draw_chooser();
    // A class without carried craft has the chooser alone.
    if (selected_kind < KIND_FIGHTERS || selected_kind > KIND_OTHER_CRAFT || craft_count(selected_kind) <= 0) return;
    draw_selector();
    // A lost craft gets just the red state line. The selector is drawn before this test, so the
    // player can still step to another craft.
    if (craft_is_lost(selected_kind, selected_craft)) {
        set_text_colour(TEXT_RED);
        label(STATE_TOP, "TACTICAL_FLIGHTSTATUS");
        value(STATE_TOP, text("TACTICAL_DESTROYED"));
        return;
    }
    draw_systems();
    draw_status_block();
}

int launch_page()
{
    open_screen_frame("tac-lau.bmp");
    // The pictures must be loaded before flight_status_draw, which takes its positions and the
    // number of chooser items from their sizes.
    load_bitmap("lamenu0.bmp", &launch_kind_pictures[0]);
    load_bitmap("lamenu1.bmp", &launch_kind_pictures[1]);
    // The selection starts afresh on each visit to the page.
    selected_kind = launch_first_kind();
    selected_craft = 0;
    craft_buttons_load(1);
    crew_portraits_load(1);
    flight_status_draw();
    const int result = run_screen();
    crew_portraits_load(0);
    craft_buttons_load(0);
    // Frees layers 2 to 7, which this page filled, and leaves layers 0 and 1 alone.
    clear_hotspots(2, true);
    for (BitmapHandle& h : launch_kind_pictures) free_bitmap(&h);
    select_screen_font(nullptr);
    return result;
}
