// The Tactical screen's loadout page: the strip of picture tabs that slides
// from the five things that can be loaded to a craft of the chosen kind and
// on to a section, the condition test before a section opens, and the
// replacement of a destroyed craft from a spare in the ship's stock. The
// sections' pages are the weapons page (ordnance), the crew and cargo pages
// (craft_loading) and the drones page (drones).

#include "frontend/loadout_menu.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>

#include "frontend/craft_loading.h"
#include "frontend/dispatcher.h"
#include "frontend/drones.h"
#include "frontend/fehost.h"
#include "frontend/hotspot.h"
#include "frontend/logistix.h"
#include "frontend/ordnance.h"
#include "frontend/roster.h"
#include "frontend/screenloop.h"
#include "frontend/tactical.h"
#include "frontend/texts.h"
#include "player_assets/assetclass.h"
#include "player_assets/compartment.h"
#include "player_assets/craftrecords.h"
#include "player_assets/papi.h"
#include "player_assets/papi_cargo.h"
#include "player_assets/papi_craft.h"
#include "vxflight/shell/msgtree.h"

// These pictures are filled by loadout_page before its screen loop and freed after it, so they
// hold images only while that page runs.
BitmapHandle loadout_none_pictures[2];
BitmapHandle loadout_unload_all_pictures[2];
BitmapHandle loadout_jettison_all_pictures[2];
BitmapHandle loadout_gauge_frame, loadout_gauge_fill;

// Craft number of the first button shown in the strip. It moves four at a time: with 10 craft the
// views start at 0, 4 and 8.
int loadout_scroll_offset = 0;

namespace {

// Tab pictures: 0 weapons, 1 probes, 2 mines, 3 crew, 4 cargo, 5 drones,
// 6 the top strip, 7 the craft strip, 8-10 the back tab.
constexpr int TAB_WEAPONS = 0, TAB_PROBES = 1, TAB_MINES = 2, TAB_CREW = 3, TAB_CARGO = 4, TAB_DRONES = 5,
              TAB_TOP = 6, TAB_CRAFT_STRIP = 7, TAB_BACK = 8, TABS = 11;
// The rows of kinds 0 to 3 have no names here: show_kind_row finds them as kind + 2, so table rows
// 2 to 5 must stay in the order of the kinds.
constexpr int ROW_TOP = 0, ROW_TRANSPORTER = 1, ROW_SHUTTLE = 6, ROW_OTHER_CRAFT = 7, ROW_FIGHTER = 8,
              ROW_UNARMED = 9, ROW_ARMED = 10;
constexpr int ROW_TABS = 6;
// Each row lists tab pictures from left to right and ends with -1. The entries of tabs 0 to 5 also
// become the hotspots' results and so the section numbers, which means a tab cannot be renumbered
// without its SECTION constant.
constexpr int ROW_TABLE[12][ROW_TABS] = {
    {TAB_TOP, -1},
    {TAB_BACK, TAB_CREW, TAB_CARGO, -1},
    {TAB_BACK, TAB_WEAPONS, TAB_MINES, TAB_PROBES, -1},
    {TAB_BACK, TAB_CRAFT_STRIP, -1},
    {TAB_BACK, TAB_CRAFT_STRIP, -1},
    {TAB_BACK, TAB_CRAFT_STRIP, -1},
    {TAB_BACK, TAB_CARGO, TAB_CREW, TAB_DRONES, -1},
    {TAB_BACK, TAB_WEAPONS, TAB_CARGO, TAB_CREW, -1},
    {TAB_BACK, TAB_WEAPONS, -1},
    {TAB_BACK, TAB_PROBES, -1},
    {TAB_BACK, TAB_MINES, TAB_PROBES, -1},
    {-1},
};
// Click areas of a row's first tab: only the top strip has more than one.
constexpr int TOP_AREAS = 5;

// Kinds 0 to 3 stand in the top strip one place to the right, at fifth kind + 1. The transporter
// is the exception: kind 4, but fifth 0.
constexpr int KIND_COMMAND_CRAFT = 0, KIND_FIGHTERS = 1, KIND_SHUTTLES = 2, KIND_OTHER_CRAFT = 3,
              KIND_TRANSPORTER = 4;
constexpr int STRIP_BUTTONS = 16, SHOWN_BUTTONS = 4;
constexpr int SECTION_WEAPONS = 0, SECTION_CREW = 3, SECTION_CARGO = 4, SECTION_DRONES = 5;

constexpr int PANEL_TOP = 23, PANEL_LEFT = 78;
// The icon place left of the panel and the right end of the icons in it.
constexpr int ICON_LEFT = 18, ICON_WIDTH = 60, ICON_RIGHT = 73;
constexpr int AREA_TOP = 60, AREA_LEFT = 20, AREA_HEIGHT = 390, AREA_WIDTH = 620;

// Item numbers in the ship's stock: spares() counts them and replace_click takes one out for each
// craft replaced.
constexpr int SPARE_FIGHTER = 168, SPARE_SHUTTLE = 225, SPARE_OTHER_CRAFT = 98, SPARE_UNIT = 188;
// Compartment numbers for destroyed(). Fighter bay b is compartment 34 + b, so bay 3 is
// compartment 37.
constexpr int FIRST_FIGHTER_BAY = 34, SHUTTLE_LAUNCH_BAY = 58;
constexpr uint8_t BAY_FREE = 255;
constexpr int PICK_ARROW = 3;

BitmapHandle tabs[TABS];
// The row on show, the row before it, which slide_transition needs as its starting picture, and a
// copy of the screen with the hover frame in it.
BitmapHandle panel, previous_panel, panel_grab;
BitmapHandle scroll_right;
// Where the tabs of the row shown last stand (x).
int tab_left[ROW_TABS];

// The craft the replace button of the notice shown last stands for.
int replace_kind = -1, replace_craft = -1;

// The panel's size is taken from the loaded pictures, so the tabs must be loaded before any row is
// built.
int panel_height() { return tabs[TAB_CARGO].height; }
int panel_width() { return tabs[TAB_TOP].width; }
int fifth_width() { return tabs[TAB_TOP].width / TOP_AREAS; }
int button_width() { return craft_buttons[0][1].width; }

int loadout_menu_top_click(Hotspot h);
int kind_choose_click(Hotspot h);
int section_click(Hotspot h);
int transporter_click(Hotspot h);
int command_section_click(Hotspot h);
int craft_click(Hotspot h);
int scroll_click(Hotspot h);
int replace_click(Hotspot h);

const char* text(const char* key) { return msg_lookup(key); }

// Without ship data, or without a compartment of that number, the answer is false: an absent
// compartment counts as whole.
bool destroyed(int system)
{
    const CompartmentRecord* c = papi ? CompartmentAt(papi, system) : nullptr;
    return c && c->IsDestroyed();
}

int spares(int kind) { return papi ? papi_item_count(papi, kind) : 0; }

// A bay position below the fighter count whose deck compartment is whole
// and which no fighter holds.
bool free_fighter_bay()
{
    if (!papi) return false;
    // The limit keeps b inside the bay table. With 4 fighters, bays 0 to 3 and compartments 34 to
    // 37 are tested.
    const int count = std::min(craft_count(KIND_FIGHTERS), CRAFT_RECORDS);
    for (int b = 0; b < count; ++b)
        if (!destroyed(FIRST_FIGHTER_BAY + b) && papi->fighter_bays[b] == BAY_FREE) return true;
    return false;
}

int16_t craft_state(int kind, int n)
{
    // A craft number out of range gets the same answer as a kind without records, so
    // craft_condition_check does not take it for a destroyed craft.
    if (!papi || n < 0 || n >= CRAFT_RECORDS) return CRAFT_NOT_SCHEDULED;
    switch (kind) {
    case KIND_FIGHTERS: return papi->fighters[n].state;
    case KIND_SHUTTLES: return papi->shuttles[n].state;
    case KIND_OTHER_CRAFT: return papi->other_craft[n].state;
    case CRAFT_KIND_UNIT: return papi->units[n].state;
    default: return CRAFT_NOT_SCHEDULED;
    }
}

// The panel is kept as it was, as the previous picture, and made anew
// black for the next row.
void panel_fill_black()
{
    const int height = panel_height(), width = panel_width();
    free_bitmap(&panel);
    create_bitmap(&panel, nullptr, height, width);
}

// The row's tabs side by side into the panel, centred on it (from its left
// when wider); of the craft strip only the shown buttons.
void build_row(int row)
{
    const int height = panel_height(), width = panel_width();
    // The old row has to be copied before panel_fill_black frees it, or the slide would have
    // nothing to start from.
    blit_into_bitmap(&previous_panel, &panel, 0, 0, height, width, 0, 0, false);
    panel_fill_black();
    int sum = 0;
    // The craft strip counts here with the width of all its 16 buttons, although at most four are
    // drawn.
    for (int i = 0; i < ROW_TABS && ROW_TABLE[row][i] >= 0; ++i) sum += tabs[ROW_TABLE[row][i]].width;
    // For example, tabs of 300 pixels in a panel of 500 start at 78 + 100 = 178.
    int x = sum > width ? PANEL_LEFT : PANEL_LEFT + (width - sum) / 2;
    for (int i = 0; i < ROW_TABS; ++i) {
        const int t = ROW_TABLE[row][i];
        // The place is stored before the end test, so the entry after the last tab holds the right
        // end of the row. Entries beyond that keep values from earlier rows.
        tab_left[i] = x;
        if (t < 0) break;
        const BitmapHandle& tab = tabs[t];
        if (t == TAB_CRAFT_STRIP) {
            // With 10 craft and offset 8 two buttons are left to show. A result of 0 or less draws
            // none, which also covers a kind without craft.
            const int shown = std::min(craft_count(selected_kind) - loadout_scroll_offset, SHOWN_BUTTONS);
            if (shown > 0)
                blit_into_bitmap(&panel, &tab, 0, loadout_scroll_offset * button_width(), tab.height,
                                 shown * button_width(), 0, x - PANEL_LEFT, false);
        } else {
            // The width is cut at the panel's right edge, so a tab that does not fit is shown in
            // part.
            blit_into_bitmap(&panel, &tab, 0, 0, tab.height, std::min(int(tab.width), width - (x - PANEL_LEFT)), 0,
                             x - PANEL_LEFT, false);
        }
        x += tab.width;
    }
}

// Callers pass +1 when going deeper or scrolling right, and -1 when going back or scrolling left.
void slide_in(int direction) { slide_transition(&previous_panel, &panel, PANEL_TOP, PANEL_LEFT, direction); }

// Where the press that did the last step is held, while it lasts: the row
// a step slides in can put another tab under the pointer, which the same
// press, held on, must not work as well.
bool press_spent = false;
int spent_x = 0, spent_y = 0;

void spend_press()
{
    press_spent = true;
    spent_x = screen_mouse_column;
    spent_y = screen_mouse_row;
}

// True for a press that has not done a step yet: the left button down after
// a release, or moved since its step.
bool fresh_press()
{
    if (!(screen_mouse_buttons & 1)) {
        press_spent = false;
        return false;
    }
    if (press_spent && screen_mouse_column == spent_x && screen_mouse_row == spent_y) return false;
    // The press is marked as used before the caller acts, so a true answer comes once per press
    // and place, and the caller must do its step then.
    spend_press();
    return true;
}

// The common hover step: the frame drawn into the panel picture on screen;
// true for a fresh press of the left button (the callback then does its
// work).
bool hover_step(const Hotspot& h)
{
    // The order matters: the plain panel is drawn, the frame goes over it, the result is grabbed,
    // and the grab is drawn once the frame has been dropped. The panel picture itself stays
    // without a frame, ready for the next tab and for the slide.
    hover_frame(nullptr);
    blit_bitmap(&panel, PANEL_TOP, PANEL_LEFT, false);
    Hotspot framed = h;
    // Only the copy is changed; the callbacks go on reading the tab, kind or craft number from
    // their own h.
    framed.result = 0;
    hover_frame(&framed);
    grab_screen(&panel_grab, PANEL_TOP, PANEL_LEFT, panel_height(), panel_width());
    hover_frame(nullptr);
    blit_bitmap(&panel_grab, PANEL_TOP, PANEL_LEFT, false);
    // The button is tested last, so the frame follows the pointer even when nothing is pressed.
    return fresh_press();
}

// An area hotspot over tab i of the row shown last.
void tab_hotspot(int row, int i, int result, HotspotCallback callback)
{
    // Needs build_row for the same row first, because the place comes from tab_left.
    const BitmapHandle& tab = tabs[ROW_TABLE[row][i]];
    // Right and bottom edges are inclusive, hence the -1: a tab at 100 that is 60 wide covers 100
    // to 159.
    Hotspot* h = add_area_hotspot(PANEL_TOP, tab_left[i], PANEL_TOP + tab.height - 1, tab_left[i] + tab.width - 1, 2,
                                  result, callback);
    // The callback also runs while the pointer merely rests on the tab, which is why the tab
    // callbacks go through hover_step before they do anything.
    h->flags = HOTSPOT_HOVER;
}

void restore_icon_place() { restore_background(PANEL_TOP, ICON_LEFT, panel_height(), ICON_WIDTH); }

// Fifth `area` of the top strip as the icon left of the panel.
void draw_kind_icon(int area)
{
    // The icon is aligned by its right end: a fifth 55 pixels wide would start at 73 - 55 = 18,
    // the left edge of the icon place.
    const int w = fifth_width();
    blit_bitmap_part(&tabs[TAB_TOP], 0, area * w, tabs[TAB_TOP].height, w, PANEL_TOP, ICON_RIGHT - w, false);
}

bool unarmed_transport(const AssetClass* c) { return c && strcasecmp(c->SecondName(), "unarmed transport") == 0; }
bool armed_transport(const AssetClass* c) { return c && strcasecmp(c->SecondName(), "armed transport") == 0; }

// The row of the selected kind, slid in, with its hotspots.
void show_kind_row(int direction)
{
    const int kind = selected_kind;
    // Gives row 2 for the command craft, 3 for fighters, 4 for shuttles and 5 for other craft.
    int row = kind + 2;
    if (kind == KIND_COMMAND_CRAFT) {
        const AssetClass* c = papi ? papi_asset_class(papi) : nullptr;
        // The class decides the command craft's tabs: an unarmed transport gets probes only, an
        // armed one mines and probes, any other class weapons, mines and probes.
        if (unarmed_transport(c)) row = ROW_UNARMED;
        else if (armed_transport(c)) row = ROW_ARMED;
    }
    build_row(row);
    const int count = craft_count(kind);
    const bool strip = kind >= KIND_FIGHTERS && kind <= KIND_OTHER_CRAFT;
    // With 10 craft the right arrow appears at offsets 0 and 4, but not at 8, where only two craft
    // remain.
    if (strip && count - loadout_scroll_offset > SHOWN_BUTTONS) {
        // Inside the panel, so that the hover step's redraw keeps it.
        const int left = tab_left[1] + 5 * button_width();
        if (left - PANEL_LEFT + scroll_right.width <= panel_width())
            blit_into_bitmap(&panel, &scroll_right, 0, 0, scroll_right.height, scroll_right.width, 0,
                             left - PANEL_LEFT, false);
    }
    // The hotspots are added after the slide, over the places where the tabs have come to rest.
    slide_in(direction);
    if (kind == KIND_COMMAND_CRAFT) {
        tab_hotspot(row, 0, -1, loadout_menu_top_click);
        for (int i = 1; i < ROW_TABS && ROW_TABLE[row][i] >= 0; ++i)
            tab_hotspot(row, i, ROW_TABLE[row][i], command_section_click);
        return;
    }
    if (!strip) return;
    // While the strip is scrolled, the back tab goes four craft back; only at offset 0 does it
    // lead to the top strip.
    if (loadout_scroll_offset > 0)
        add_bitmap_button(&tabs[TAB_BACK], PANEL_TOP, tab_left[0], 2, -SHOWN_BUTTONS, scroll_click);
    else
        tab_hotspot(row, 0, -1, loadout_menu_top_click);
    const int shown = std::min(count - loadout_scroll_offset, SHOWN_BUTTONS);
    const int width = button_width(), height = tabs[TAB_CRAFT_STRIP].height;
    for (int p = 0; p < shown; ++p) {
        const int left = tab_left[1] + p * width;
        // The result is the craft number, not the place on screen: at offset 4 the third button
        // gives craft 6.
        Hotspot* h = add_area_hotspot(PANEL_TOP, left, PANEL_TOP + height - 1, left + width - 1, 2,
                                      loadout_scroll_offset + p, craft_click);
        h->flags = HOTSPOT_HOVER;
    }
    if (count - loadout_scroll_offset > SHOWN_BUTTONS)
        add_bitmap_button(&scroll_right, PANEL_TOP, tab_left[1] + 5 * width, 2, SHOWN_BUTTONS, scroll_click);
}

void kind_choose(const Hotspot* h)
{
    clear_hotspots(2, true);
    // Three cases meet here: no hotspot shows the current kind again, a result of 0 or more is a
    // kind picked in the top strip, and -1 comes from a craft's back tab. The last keeps the kind,
    // clears the section's page and slides backwards.
    const int result = h ? h->result : selected_kind;
    if (result >= 0) selected_kind = result;
    else loadout_clear_area();
    restore_icon_place();
    show_kind_row(result < 0 ? -1 : +1);
}

void draw_notice_line(int top, const char* line)
{
    set_text_colour(TEXT_RED);
    draw_label(top, 50, 0, line);
}

// The section's page for the selected craft.
void open_section(int section)
{
    // The area is cleared before the condition test because the test draws its notice there. When
    // it answers anything but 0, that notice stays in place of the page.
    loadout_clear_area();
    fe_play("fe02.wav");
    if (craft_condition_check(selected_kind, selected_craft, section) != 0) return;
    switch (section) {
    case SECTION_WEAPONS:
        ordnance_page_open(0);
        ordnance_gauges(false);
        break;
    case SECTION_CREW:
        craft_crew_collect(selected_kind, selected_craft);
        craft_crew_page(0, true);
        break;
    case SECTION_CARGO: cargo_page(0, true); break;
    case SECTION_DRONES: {
        // Looks for the first drone unit carried by the selected shuttle; when there is none, the
        // page opens on unit 0.
        int unit = 0;
        for (int u = 0; u < CRAFT_RECORDS; ++u)
            if (drone_carrier_shuttle(u) == selected_craft) {
                unit = u;
                break;
            }
        drone_page(unit);
        break;
    }
    default: break;
    }
}

// --- the callbacks ------------------------------------------------------------------------

int loadout_menu_top_click(Hotspot h)
{
    // Callbacks receive the hotspot by value, while the public functions take a pointer, so that
    // null can stand for a call that does not come from the mouse.
    loadout_menu_top(&h);
    return 0;
}

int kind_choose_click(Hotspot h)
{
    loadout_kind_choose(&h);
    return 0;
}

int section_click(Hotspot h)
{
    loadout_section_open(&h);
    return 0;
}

int transporter_click(Hotspot h)
{
    if (!hover_step(h)) return 0;
    clear_hotspots(2, true);
    // There is no craft to pick for the transporter, so craft 0 is selected and the crew and cargo
    // tabs come at once.
    selected_kind = KIND_TRANSPORTER;
    selected_craft = 0;
    draw_kind_icon(0);
    build_row(ROW_TRANSPORTER);
    slide_in(+1);
    tab_hotspot(ROW_TRANSPORTER, 0, -1, loadout_menu_top_click);
    tab_hotspot(ROW_TRANSPORTER, 1, SECTION_CREW, section_click);
    tab_hotspot(ROW_TRANSPORTER, 2, SECTION_CARGO, section_click);
    return 0;
}

int command_section_click(Hotspot h)
{
    if (!hover_step(h)) return 0;
    loadout_clear_area();
    // For the command craft this holds the number of the clicked tab, not of a craft: 0 weapons, 1
    // probes, 2 mines. The page is opened directly, without the condition test.
    selected_craft = h.result;
    fe_play("fe02.wav");
    ordnance_page_open(h.result);
    ordnance_gauges(false);
    return 0;
}

int craft_click(Hotspot h)
{
    if (!hover_step(h)) return 0;
    clear_hotspots(2, true);
    const int kind = selected_kind, c = h.result;
    selected_craft = c;
    draw_kind_icon(kind + 1);
    // The clamp keeps the index within the 16 button pictures. The button is drawn after the kind
    // icon with the same top and right edge, so it lies over it.
    const BitmapHandle& button = craft_buttons[std::clamp(c, 0, STRIP_BUTTONS - 1)][1];
    blit_bitmap(&button, PANEL_TOP, ICON_RIGHT - button.width, false);
    const int row = kind == KIND_FIGHTERS ? ROW_FIGHTER : kind == KIND_SHUTTLES ? ROW_SHUTTLE : ROW_OTHER_CRAFT;
    build_row(row);
    slide_in(+1);
    // Its result of -1 makes kind_choose return to the strip of the same kind, at the scroll
    // offset it had.
    tab_hotspot(row, 0, -1, kind_choose_click);
    for (int i = 1; i < ROW_TABS && ROW_TABLE[row][i] >= 0; ++i) tab_hotspot(row, i, ROW_TABLE[row][i], section_click);
    // Weapons are a fighter's only section, so the page opens without a second click.
    if (kind == KIND_FIGHTERS) open_section(SECTION_WEAPONS);
    return 0;
}

int scroll_click(Hotspot h)
{
    // The arrows are plain buttons that do not pass through hover_step, so the press is marked
    // here. Otherwise, held on, it could also pick the craft that slides in under the pointer.
    spend_press();
    // Only the lower end needs a limit, because the right arrow is offered only while more than
    // four craft remain from the offset.
    loadout_scroll_offset = std::max(0, loadout_scroll_offset + h.result);
    clear_hotspots(2, true);
    show_kind_row(h.result < 0 ? -1 : +1);
    return 0;
}

int replace_click(Hotspot h)
{
    if (!papi) return 0;
    // The craft comes from the notice that offered the button, not from the current selection; -1
    // means that no replacement is pending.
    const int n = replace_craft;
    if (n < 0 || n >= CRAFT_RECORDS) return 0;
    switch (replace_kind) {
    case KIND_FIGHTERS:
        // The order is the same for each craft with a berth: a spare leaves the stock, the record
        // is set up anew, and only then does the craft get its bay or dock.
        papi_move_items(papi, SPARE_FIGHTER, -1);
        papi->fighters[n].Init(n);
        papi_assign_fighter_bay(n);
        break;
    case KIND_SHUTTLES:
        papi_move_items(papi, SPARE_SHUTTLE, -1);
        papi->shuttles[n].Init(n);
        papi_dock_shuttle(n);
        break;
    case KIND_OTHER_CRAFT:
        papi_move_items(papi, SPARE_OTHER_CRAFT, -1);
        papi->other_craft[n].Init(n);
        papi_dock_other_craft(n);
        break;
    case CRAFT_KIND_UNIT:
        papi_move_items(papi, SPARE_UNIT, -1);
        papi->units[n].Init();
        // Forgetting the craft makes another call return at the range test, so one offer cannot
        // use up two spares.
        replace_kind = replace_craft = -1;
        loadout_clear_area();
        drone_page(n);
        return 0;
    default: return 0;
    }
    replace_kind = replace_craft = -1;
    // The result is the section whose opening the notice stopped. It is opened again and passes
    // through the condition test once more, now with the new craft.
    open_section(h.result);
    return 0;
}

}  // namespace

void loadout_clear_area()
{
    clear_hotspots(3, true);
    restore_background(AREA_TOP, AREA_LEFT, AREA_HEIGHT, AREA_WIDTH);
}

void loadout_menu_top(const Hotspot* h)
{
    // The first call of a visit comes without a hotspot: both panels are made here, since
    // build_row copies one into the other, and no press is awaited. Later calls come from the back
    // tabs and need a fresh press.
    if (!h) {
        const int height = panel_height(), width = panel_width();
        free_bitmap(&panel);
        free_bitmap(&previous_panel);
        create_bitmap(&panel, nullptr, height, width);
        create_bitmap(&previous_panel, nullptr, height, width);
    } else if (!hover_step(*h)) {
        return;
    }
    restore_icon_place();
    build_row(ROW_TOP);
    slide_in(h ? -1 : +1);
    clear_hotspots(2, true);
    loadout_clear_area();
    // Valid only after build_row, which sets tab_left[0] for the top strip.
    const int w = fifth_width(), left = tab_left[0], bottom = PANEL_TOP + tabs[TAB_TOP].height - 1;
    for (int area = 0; area < TOP_AREAS; ++area) {
        const int kind = area - 1;
        // The picture of a kind without craft stays in the strip but gets no hotspot. The
        // transporter and the command craft are offered without a count.
        if (area > 0 && kind != KIND_COMMAND_CRAFT && craft_count(kind) <= 0) continue;
        Hotspot* spot = add_area_hotspot(PANEL_TOP, left + area * w, bottom, left + (area + 1) * w - 1, 2,
                                         area == 0 ? 0 : kind, area == 0 ? transporter_click : kind_choose_click);
        spot->flags = HOTSPOT_HOVER;
    }
}

void loadout_kind_choose(const Hotspot* h)
{
    if (h && !hover_step(*h)) return;
    kind_choose(h);
}

void loadout_section_open(const Hotspot* h)
{
    // Unlike loadout_kind_choose, a null hotspot does nothing here, because the section number is
    // in its result.
    if (!h || !hover_step(*h)) return;
    open_section(h->result);
}

int craft_condition_check(int kind, int craft, int section)
{
    // Answers 0 when the section may open, 1 for a lost craft and 2 for one not available; for the
    // last two the notice is already drawn. The command craft and the transporter are not tested
    // at all.
    if (kind == KIND_COMMAND_CRAFT || kind == KIND_TRANSPORTER) return 0;
    const int16_t state = craft_state(kind, craft);
    // The ejected state counts as a loss only for fighters.
    const bool lost = state == CRAFT_DESTROYED || (kind == KIND_FIGHTERS && state == CRAFT_DESTROYED_EJECTED);
    char line[160];
    if (lost) {
        // The section's own buttons go first, so that none of them can be clicked beside the
        // notice.
        clear_hotspots(3, true);
        select_screen_font(&tactical_font);
        const bool ejected = state == CRAFT_DESTROYED_EJECTED;
        std::snprintf(line, sizeof line, "%s %s", craft_label(kind, craft),
                      text(ejected ? "TACTICAL_CREWEJECTED" : "TACTICAL_UNITDESTROYED"));
        draw_notice_line(150, line);
        const char* second = nullptr;
        bool button = false;
        switch (kind) {
        case KIND_FIGHTERS:
            // After an ejection no replacement button is offered. The second line appears only
            // when a spare is in stock.
            if (ejected) second = spares(SPARE_FIGHTER) > 0 ? "TACTICAL_RECOVERPOD" : nullptr;
            else if (spares(SPARE_FIGHTER) <= 0) second = "TACTICAL_NOSPAREUNIT";
            else if (free_fighter_bay()) second = "TACTICAL_REPLACEFC", button = true;
            else second = "TACTICAL_NOFCBAY";
            break;
        case KIND_SHUTTLES:
            if (spares(SPARE_SHUTTLE) <= 0) second = "TACTICAL_NOSPAREUNIT";
            else if (destroyed(SHUTTLE_LAUNCH_BAY)) second = "TACTICAL_SCBAYDAMAGED";
            else second = "TACTICAL_REPLACESC", button = true;
            break;
        case KIND_OTHER_CRAFT:
            if (spares(SPARE_OTHER_CRAFT) <= 0) second = "TACTICAL_NOSPAREUNIT";
            else if (destroyed(SHUTTLE_LAUNCH_BAY)) second = "TACTICAL_SCBAYDESTROYED";
            else second = "TACTICAL_USEINVENTORY", button = true;
            break;
        default:
            // This case serves the units, which need a spare but no bay.
            if (spares(SPARE_UNIT) <= 0) second = "TACTICAL_NOSPAREUNIT";
            else second = "TACTICAL_USEINVENTORY", button = true;
            break;
        }
        if (second) draw_notice_line(170, text(second));
        if (button) {
            // Stored only when the button is shown; replace_click reads both values.
            replace_kind = kind;
            replace_craft = craft;
            BitmapHandle& pick = arrow_pictures[PICK_ARROW][1];
            // For a craft the button carries the section to open after the replacement. A unit
            // carries its own number, and replace_click leads to its drone page instead.
            add_bitmap_button(&pick, 170, 30, 3, kind == CRAFT_KIND_UNIT ? craft : section, replace_click);
            blit_bitmap(&pick, 170, 30, true);
        }
        return 1;
    }
    // Reached only by craft that are not lost, so a destroyed craft gets the notice with the
    // replacement offer and not this line.
    if (!craft_is_available(kind, craft)) {
        select_screen_font(&tactical_font);
        std::snprintf(line, sizeof line, "%s %s", craft_label(kind, craft), text("LOGISTIX_REPAIRSTAT19"));
        set_text_colour(TEXT_RED);
        draw_label(400, 470, 2, line);
        return 2;
    }
    return 0;
}

int loadout_page()
{
    open_screen_frame("tac-loa.bmp");
    char name[32];
    // Loads "tlob0.bmp" to "tlob6.bmp" into tabs 0 to 6. Tab 7, the craft strip, has no file and
    // is put together below.
    for (int t = 0; t <= TAB_TOP; ++t) {
        std::snprintf(name, sizeof name, "tlob%d.bmp", t);
        load_bitmap(name, &tabs[t]);
    }
    // Each back tab loads the picture into its own handle, and the loop at the end frees each
    // handle in turn.
    for (int t = TAB_BACK; t < TABS; ++t) load_bitmap("ar41.bmp", &tabs[t]);
    load_bitmap("none0.bmp", &loadout_none_pictures[0]);
    load_bitmap("none1.bmp", &loadout_none_pictures[1]);
    load_bitmap("ar51.bmp", &scroll_right);
    load_bitmap("uldall0.bmp", &loadout_unload_all_pictures[0]);
    load_bitmap("uldall1.bmp", &loadout_unload_all_pictures[1]);
    load_bitmap("jetall0.bmp", &loadout_jettison_all_pictures[0]);
    load_bitmap("jetall1.bmp", &loadout_jettison_all_pictures[1]);
    load_bitmap("slider05.bmp", &loadout_gauge_frame);
    load_bitmap("slider06.bmp", &loadout_gauge_fill);
    // Must come before the craft strip is built, which copies these buttons and takes its size
    // from the first.
    craft_buttons_load(1);
    roster_tab_pictures(1);
    load_category_buttons();
    // The craft strip: the 16 active craft buttons side by side.
    const BitmapHandle& first = craft_buttons[0][1];
    create_bitmap(&tabs[TAB_CRAFT_STRIP], nullptr, first.height, STRIP_BUTTONS * first.width);
    for (int i = 0; i < STRIP_BUTTONS; ++i)
        blit_into_bitmap(&tabs[TAB_CRAFT_STRIP], &craft_buttons[i][1], 0, 0, first.height, first.width, 0,
                         i * first.width, false);
    select_screen_font(&tactical_font);
    // Drops what an earlier visit left behind, so a press at the old place is not taken for one
    // already used.
    press_spent = false;
    // Called only once all pictures are loaded, since the panel's size and the tabs' places come
    // from them.
    loadout_menu_top(nullptr);
    const int result = run_screen();
    // From here on everything loaded for the page is released; the shared pictures are given back
    // by the same calls with 0 that took them with 1.
    for (BitmapHandle& h : tabs) free_bitmap(&h);
    for (BitmapHandle* h : {&panel, &previous_panel, &panel_grab, &scroll_right, &loadout_gauge_frame,
                            &loadout_gauge_fill})
        free_bitmap(h);
    for (int s = 0; s < 2; ++s) {
        free_bitmap(&loadout_none_pictures[s]);
        free_bitmap(&loadout_unload_all_pictures[s]);
        free_bitmap(&loadout_jettison_all_pictures[s]);
    }
    panel_grab = BitmapHandle{};
    release_category_buttons();
    roster_tab_pictures(0);
    craft_buttons_load(0);
    clear_hotspots(2, true);
    select_screen_font(nullptr);
    return result;
}
