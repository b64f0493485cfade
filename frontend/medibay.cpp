// The Tactical medibay page: the patient list with its pages and the
// selected row, the medical officer's line, and the action buttons with
// their tests, their effects and the counts of the medical items.

#include "frontend/medibay.h"

#include <algorithm>
#include <cstdio>

#include "engine/graphics/displaydevice.h"
#include "frontend/crew_page.h"
#include "frontend/dispatcher.h"
#include "frontend/hotspot.h"
#include "frontend/screenloop.h"
#include "frontend/tactical.h"
#include "frontend/texts.h"
#include "player_assets/assetclass.h"
#include "player_assets/compartment.h"
#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "player_assets/papi_cargo.h"
#include "player_assets/papi_crew.h"
#include "player_assets/papi_power.h"
#include "vxflight/shell/msgtree.h"

// Shows the medibay's patients twenty to a page and applies one of four actions to the selected
// one. The patient list is collected once when the page opens; after that, hotspots carry an index
// into that list, and the callbacks turn it into a crew slot. A click on a row selects it and
// draws the action buttons, and a click on a button runs the action, drops the selection and
// repaints the row. Rows and page arrows are registered in hotspot group 3 and the action buttons
// in group 4, so the buttons can be rebuilt while the rows stay. The same test decides whether a
// button is active and whether its action runs.
BitmapHandle medibay_action_pictures[MEDIBAY_ACTIONS][2];
std::vector<int> medibay_patients;
int medibay_page_number = 0, medibay_selected = -1;

namespace {

constexpr int MEDIPAK = 25, NUTRIPAK = 26, VACPAK = 38;
constexpr int MEDICAL_OFFICER = PAPI_MEDICAL_OFFICER;
constexpr int LAST_OFFICER_OR_PILOT = 16, LAST_LISTED_SLOT = 196;
constexpr int CLONING_COMPARTMENT = 23, MAIN_COMPUTER = 3, FIXED_CLONING_MODULE = 18;
constexpr int EVENT_CLONE = 2, EVENT_SUSPEND = 3;
constexpr int ROWS_TOP = 100, ROW_STEP = 16, ROW_LEFT = 50, ROW_RIGHT = 460;
constexpr int BUTTONS_TOP = 150, BUTTONS_LEFT = 500;

// Indexed by crew slot. Entry 0 is never shown, because medibay_row_texts gives slot 0 the
// player's name before it gets here.
const char* const OFFICER_TITLES[9] = {"XXXX",           "CHIEF ENGINEER", "FLIGHT OFFICER",
                                       "COMMS. OFFICER", "NAVIGATIONS OFF.", "COMBAT OFFICER",
                                       "MEDICAL OFFICER", "RESEARCH ENG.", "TACTICAL OFF."};

// Null while no player record is loaded, so callers test the result before using it.
CrewMember* member(int slot) { return papi ? papi_crew_slot(papi, slot) : nullptr; }

bool officer_on_station() { return papi_crew_assignment(papi, MEDICAL_OFFICER) == CREW_ON_STATION; }

bool at_medibay(const CrewMember* m)
{
    // Both the assignment and the location must name the medibay here. The action tests further
    // down look at the assignment alone.
    return m->GetAssignment() == CREW_MEDIBAY && m->GetLocationId() == CREW_AT_MEDIBAY;
}

bool compartment_destroyed(int n)
{
    // A ship that has no such compartment counts as not destroyed; the cloning test checks
    // separately that the system exists.
    const CompartmentRecord* c = CompartmentAt(papi, n);
    return c && c->IsDestroyed();
}

// The module is powered on first when the surplus covers its minimum;
// otherwise cloning starts and waits at once.
void clone(CrewMember* m)
{
    // With a minimum of 3, a module at level 0 and a surplus of 2, both events are sent and the
    // clone waits. With a surplus of 3 the module gets its power first and only the clone event
    // follows. A module already at level 1 or more goes straight to cloning.
    const AssetClass* c = papi_asset_class(papi);
    const int need = c ? c->SystemEntry(FIXED_CLONING_MODULE).minimum : 0;
    const int level = papi_system_power(papi, FIXED_CLONING_MODULE);
    if (level < 1 && papi_power_surplus(papi) < need) {
        m->Relocate(EVENT_CLONE);
        m->Relocate(EVENT_SUSPEND);
        return;
    }
    if (level == 0 && c) papi_adjust_power(papi, c->FindSystem(FIXED_CLONING_MODULE), need);
    m->Relocate(EVENT_CLONE);
}

void draw_rows();
void draw_row(int i, bool redraw);
void show_buttons(int i);

void draw_text(int top, int left, int align, const std::string& text) { draw_label(top, left, align, text.c_str()); }

// A hotspot callback receives nothing but the hotspot, whose result is already taken by the row
// index, so the action number is compiled in and each action gets its own function.
template <int Action>
int action_click(Hotspot h)
{
    const int i = h.result;
    if (i < 0 || i >= int(medibay_patients.size())) return 0;
    if (!medibay_act(Action, medibay_patients[size_t(i)])) return 0;
    // The selection is dropped before the row is drawn again, otherwise draw_row would paint it
    // highlighted with no buttons beside it. The patient stays in the list even after a release.
    medibay_selected = -1;
    show_buttons(-1);
    draw_row(i, true);
    return 0;
}

// Kept in the order of the MEDIBAY_ action numbers, since show_buttons picks the callback with the
// same number it uses for the picture and the test.
const HotspotCallback ACTION_CALLBACKS[MEDIBAY_ACTIONS] = {action_click<MEDIBAY_TREAT>, action_click<MEDIBAY_CLONE>,
                                                           action_click<MEDIBAY_RELEASE>, action_click<MEDIBAY_CURE>};

// Rebuilds the whole button column for list index i. An index outside the list, such as -1, erases
// the column and leaves it empty.
void show_buttons(int i)
{
    clear_hotspots(4, true);
    const BitmapHandle& first = medibay_action_pictures[0][0];
    const int height = first.height, width = first.width;
    // Four buttons and three count lines, each one picture high with gaps of 10. For pictures 20
    // high the band is 210, and the last count line's space ends 200 below the top.
    restore_background(BUTTONS_TOP, BUTTONS_LEFT, 7 * height + 70, width);
    if (i < 0 || i >= int(medibay_patients.size())) return;
    const int slot = medibay_patients[size_t(i)];
    int top = BUTTONS_TOP;
    for (int a = 0; a < MEDIBAY_ACTIONS; ++a, top += height + 10) {
        // A refused action gets its inactive picture and no hotspot, so it can't be clicked.
        if (medibay_action_allowed(a, slot)) {
            add_bitmap_button(&medibay_action_pictures[a][1], top, BUTTONS_LEFT, 4, i, ACTION_CALLBACKS[a]);
            blit_bitmap(&medibay_action_pictures[a][1], top, BUTTONS_LEFT, true);
        } else {
            blit_bitmap(&medibay_action_pictures[a][0], top, BUTTONS_LEFT, true);
        }
    }
    // Takes back the gap after the last button, because the loop below adds its own gap before
    // each line.
    top -= 10;
    select_screen_font(&tactical_font);
    set_text_colour(TEXT_GREY);
    struct Count {
        const char* label;
        int kind;
    };
    char number[16];
    for (const Count& c : {Count{"MEDIPAK:", MEDIPAK}, Count{"VACPAK:", VACPAK}, Count{"NUTRIPAK:", NUTRIPAK}}) {
        top += 10;
        draw_label(top, BUTTONS_LEFT + 5, 0, c.label);
        std::snprintf(number, sizeof number, "%d", papi_item_count(papi, c.kind));
        // Right-aligned 5 pixels inside the column's right edge: with pictures 80 wide the column
        // runs from 500 to 580 and the number ends at 575.
        draw_label(top, width + 495, 1, number);
        top += height;
    }
}

int select_patient(Hotspot h)
{
    const int i = h.result;
    if (i < 0 || i >= int(medibay_patients.size())) return 0;
    const int previous = medibay_selected;
    // With no row selected, the old row is drawn plain. Only then does the new index become the
    // selection, so the last draw_row highlights it. The old row is on the shown page, because
    // page_step clears the selection.
    medibay_selected = -1;
    if (previous >= 0 && previous < int(medibay_patients.size())) draw_row(previous, true);
    medibay_selected = i;
    show_buttons(i);
    draw_row(i, true);
    return 0;
}

// Draws list entry i at its place on the page. The first drawing adds the row's hotspot; a redraw
// erases the strip and keeps the existing hotspot, so repeated refreshes don't pile up hotspots.
void draw_row(int i, bool redraw)
{
    const int slot = medibay_patients[size_t(i)];
    const int top = ROWS_TOP + (i % MEDIBAY_ROWS) * ROW_STEP;
    if (redraw)
        restore_background(top - 4, ROW_LEFT, 18, 411);
    else
        add_area_hotspot(top - 2, ROW_LEFT, top + 14, ROW_RIGHT, 3, i, select_patient);
    const uint32_t colour = papi_crew_list_color(papi, slot);
    select_screen_font(&tactical_font);
    // The selected row is inverted: a box in its list colour with black text.
    if (i == medibay_selected) {
        if (g_renderer) g_renderer->FillRect2D(ROW_LEFT, top - 3, ROW_RIGHT, top + 12, colour);
        set_text_colour(0xFF000000u);
    } else {
        set_text_colour(colour);
    }
    set_text_background(0xFF000000u);
    const MedibayRow row = medibay_row_texts(slot);
    draw_text(top, ROW_LEFT, 0, row.name);
    draw_text(top, 190, 2, row.life);
    draw_text(top, 250, 2, row.fatigue);
    draw_text(top, 310, 2, row.status);
    draw_text(top, ROW_RIGHT, 1, row.duty);
    set_text_background(0);
}

int page_step(Hotspot h)
{
    // Only the lower bound is kept here. The upper one holds because draw_rows offers the next
    // arrow just when a further page has entries.
    medibay_page_number = std::max(0, medibay_page_number + h.result);
    medibay_selected = -1;
    show_buttons(-1);
    draw_rows();
    return 0;
}

// Rebuilds group 3 from nothing, arrows included, which is why the rows are then drawn with redraw
// false.
void draw_rows()
{
    BitmapHandle(&arrows)[6][2] = arrow_pictures;
    const int w = arrows[0][0].width;
    clear_hotspots(3, true);
    // Covers twenty rows of 16 and, to their left, the arrow column; the width ends the strip at
    // 461 whatever the arrows' width.
    restore_background(ROWS_TOP, 45 - w, 320, 416 + w);
    if (medibay_page_number > 0) {
        add_bitmap_button(&arrows[0][1], ROWS_TOP, 45 - w, 3, -1, page_step);
        blit_bitmap(&arrows[0][1], ROWS_TOP, 45 - w, true);
    } else {
        blit_bitmap(&arrows[0][0], ROWS_TOP, 45 - w, true);
    }
    const int count = int(medibay_patients.size());
    // With 45 patients the arrow is active on pages 0 and 1 and inactive on page 2, as 60 < 45
    // fails. Exactly 20 patients give no empty second page.
    if ((medibay_page_number + 1) * MEDIBAY_ROWS < count) {
        add_bitmap_button(&arrows[1][1], ROWS_TOP + 20, 45 - w, 3, +1, page_step);
        blit_bitmap(&arrows[1][1], ROWS_TOP + 20, 45 - w, true);
    } else {
        blit_bitmap(&arrows[1][0], ROWS_TOP + 20, 45 - w, true);
    }
    for (int i = medibay_page_number * MEDIBAY_ROWS; i < count && i < (medibay_page_number + 1) * MEDIBAY_ROWS; ++i)
        draw_row(i, false);
}

void draw_header()
{
    // The columns use the same left positions and alignments as draw_row, so the two must be
    // changed together.
    select_screen_font(&tactical_font);
    set_text_colour(TEXT_GREY);
    draw_label(68, 50, 0, msg_lookup("TACTICAL_CREWSTAT1"));
    draw_label(68, 190, 2, msg_lookup("TACTICAL_CREWSTAT2"));
    draw_label(52, 190, 2, msg_lookup("TACTICAL_CREWSTAT3"));
    draw_label(52, 250, 2, msg_lookup("TACTICAL_CREWSTAT4"));
    draw_label(68, 250, 2, msg_lookup("TACTICAL_CREWSTAT5"));
    draw_label(68, 310, 2, msg_lookup("TACTICAL_CREWSTAT6"));
    draw_label(68, 460, 1, msg_lookup("TACTICAL_CREWSTAT7"));
    if (g_renderer)
        for (float y : {84.0f, 86.0f}) g_renderer->DrawLine2D(50.0f, y, 460.0f, y, TEXT_GREY);
}

// Every 12-second game step the shown rows get fresh values.
void redraw_page()
{
    // Only the values are refreshed. The list isn't collected again, so someone who arrives in the
    // medibay while the page is open appears when it is next opened.
    const int count = int(medibay_patients.size());
    for (int i = medibay_page_number * MEDIBAY_ROWS; i < count && i < (medibay_page_number + 1) * MEDIBAY_ROWS; ++i)
        draw_row(i, true);
}

}  // namespace

void medibay_collect_patients()
{
    medibay_patients.clear();
    for (int slot = 0; slot <= LAST_LISTED_SLOT; ++slot) {
        const CrewMember* m = member(slot);
        if (!m || !m->IsFilled()) continue;
        const uint16_t f = m->GetFlags();
        const bool in_bay = at_medibay(m);
        // Slots up to 16 are listed wherever they are when dead, cloning or suspended, so that a
        // dead pilot can be picked for cloning. Higher slots must be in the medibay.
        const bool listed = slot <= LAST_OFFICER_OR_PILOT
                                ? (in_bay && f != CREW_VACANT) || (f & (CREW_DEAD | CREW_CLONING | CREW_SUSPENDED))
                                : in_bay && f != CREW_VACANT && f != CREW_DEAD;
        if (listed) medibay_patients.push_back(slot);
    }
}

bool medibay_action_allowed(int action, int slot)
{
    const CrewMember* m = member(slot);
    if (!m) return false;
    const uint16_t f = m->GetFlags();
    const bool busy = f & (CREW_CLONING | CREW_SUSPENDED);
    // The medical officer can be treated without being on station, since the slot itself satisfies
    // the test.
    const bool treated_here = officer_on_station() || slot == MEDICAL_OFFICER;
    const bool in_bay = m->GetAssignment() == CREW_MEDIBAY;
    switch (action) {
    case MEDIBAY_TREAT:
        return treated_here && !busy && papi_item_count(papi, MEDIPAK) > 0 && in_bay && m->GetHealth() < 100;
    case MEDIBAY_CLONE:
        // Cloning needs an intact cloning compartment and, beyond that, either a working main
        // computer or the medical officer on station.
        return asset_class_has_system(papi_asset_class(papi), CLONING_COMPARTMENT) && (f & CREW_DEAD) && !busy &&
               slot <= LAST_OFFICER_OR_PILOT && !compartment_destroyed(CLONING_COMPARTMENT) &&
               (!compartment_destroyed(MAIN_COMPUTER) || officer_on_station());
    case MEDIBAY_RELEASE: return f != CREW_VACANT && !(f & (CREW_DEAD | CREW_CLONING | CREW_SUSPENDED)) && in_bay;
    case MEDIBAY_CURE:
        // An infection costs one MEDIPAK and radiation two VACPAKs, so a single VACPAK left
        // doesn't enable the cure for radiation.
        return treated_here && !busy && in_bay &&
               (((f & CREW_INFECTED) && papi_item_count(papi, MEDIPAK) > 0) ||
                ((f & CREW_RADIATED) && papi_item_count(papi, VACPAK) > 1));
    default: return false;
    }
}

bool medibay_act(int action, int slot)
{
    // Tested again because health, stock or assignments may have changed since the button was
    // drawn. Passing also proves that the slot has a crew member, so m needs no null test.
    if (!medibay_action_allowed(action, slot)) return false;
    CrewMember* m = member(slot);
    switch (action) {
    case MEDIBAY_TREAT:
        papi_heal_crew(papi, slot);
        papi_move_items(papi, MEDIPAK, -1);
        break;
    case MEDIBAY_CLONE: clone(m); break;
    case MEDIBAY_RELEASE: papi_assign_crew(papi, slot, CREW_NO_ASSIGNMENT); break;
    case MEDIBAY_CURE:
        if (m->GetFlags() & CREW_INFECTED) {
            papi_move_items(papi, MEDIPAK, -1);
            papi_cure_crew(papi, slot);
        } else if (m->GetFlags() & CREW_RADIATED) {
            papi_move_items(papi, VACPAK, -2);
            if (m->GetFlags() & CREW_RADIATED) m->ClearFlags(CREW_RADIATED);
        }
        break;
    default: return false;
    }
    return true;
}

MedibayRow medibay_row_texts(int slot)
{
    MedibayRow row;
    const CrewMember* m = member(slot);
    // An unknown slot gives a row of empty texts.
    if (!m) return row;
    const uint16_t f = m->GetFlags();
    if (f == CREW_VACANT) row.name = "VACANT";
    else if (slot == 0) row.name = papi->player_name;
    else if (slot < PAPI_FIRST_PILOT) row.name = OFFICER_TITLES[slot];
    else if (slot < PAPI_FIRST_SYSTEM_ENGINEER || (slot >= PAPI_FIRST_GUEST && slot < PAPI_FIRST_PRISONER))
        row.name = m->Name();
    else row.name = papi_crew_name(papi, slot);
    char number[16];
    const bool active = m->IsActive();
    std::snprintf(number, sizeof number, "%d", m->GetHealth());
    // The text is copied into the row at once, so the same buffer can serve the next number.
    row.life = active ? number : "N/A";
    std::snprintf(number, sizeof number, "%d", m->GetInjury());
    row.fatigue = active ? number : "N/A";
    row.status = m->StatusText();
    // A dead crew member keeps the duty text even outside the medibay; others who are no longer
    // assigned to it read RELEASED.
    row.duty = m->GetAssignment() == CREW_MEDIBAY || (f & CREW_DEAD) ? papi_crew_duty_text(papi, slot) : "RELEASED";
    return row;
}

int medibay_page()
{
    select_screen_font(nullptr);
    open_screen_frame("tac-med.bmp");
    char name[32];
    for (int a = 0; a < MEDIBAY_ACTIONS; ++a)
        for (int s = 0; s < 2; ++s) {
            // Action 1 in state 0 loads "tmb10.bmp".
            std::snprintf(name, sizeof name, "tmb%d%d.bmp", a, s);
            load_bitmap(name, &medibay_action_pictures[a][s]);
        }
    medibay_collect_patients();
    const CrewMember* officer = member(MEDICAL_OFFICER);
    select_screen_font(&tactical_font);
    set_text_colour(TEXT_GREY);
    // Stricter than officer_on_station: the officer must also be located at the medibay for the
    // first message.
    const bool officer_here = officer && officer->GetAssignment() == CREW_ON_STATION &&
                              officer->GetLocationId() == CREW_AT_MEDIBAY;
    draw_label(420, 470, 2, msg_lookup(officer_here ? "TACTICAL_MO1" : "TACTICAL_MO2"));
    medibay_page_number = 0;
    medibay_selected = -1;
    clear_hotspots(2, true);
    if (!medibay_patients.empty()) {
        draw_header();
        draw_rows();
    } else {
        set_text_colour(TEXT_GREY);
        draw_label(200, 320, 2, msg_lookup("TACTICAL_MEDIBAY"));
    }
    // Installed only while the loop runs, so redraw_page can't draw over another screen
    // afterwards. With no patients it does nothing.
    step_callback = redraw_page;
    const int result = run_screen();
    step_callback = nullptr;
    for (auto& pair : medibay_action_pictures)
        for (BitmapHandle& h : pair) free_bitmap(&h);
    clear_hotspots(2, true);
    return result;
}
