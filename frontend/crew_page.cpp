// The Tactical crew page: the category tables, the header with its view
// mode, the paged rows of crew members, the portraits and the pop-up lists
// of the assignment and the personal inventory.

#include "frontend/crew_page.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/graphics/displaydevice.h"
#include "frontend/choosers.h"
#include "frontend/crew_assign.h"
#include "frontend/dispatcher.h"
#include "frontend/entity.h"
#include "frontend/hotspot.h"
#include "frontend/roster.h"
#include "frontend/screenloop.h"
#include "frontend/tactical.h"
#include "frontend/texts.h"
#include "player_assets/crewmember.h"
#include "player_assets/itemmgr.h"
#include "player_assets/papi.h"
#include "player_assets/papi_crew.h"
#include "player_assets/shiplocation.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/msgtree.h"

namespace {

// Ends a layout's column list; the loops over columns stop at it or after CREW_TABLE_COLUMNS
// entries.
constexpr int32_t END = -1;
#define CREW_WIDTHS_DEFAULT {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}
#define CREW_ENGINEER_COLUMNS {11, 2, 3, 4, 5, 10, 13, END, END, END, END, END}

}  // namespace

// Entry i belongs to category i + 1. The numbers in the inner braces index crew_column_kinds, so
// reordering that table would change the columns of these pages.
CrewTableLayout crew_table_layouts[CREW_CATEGORIES] = {
    {90, 20, {0, 2, 3, 4, 5, 10, 13, END, END, END, END, END}, CREW_WIDTHS_DEFAULT, 0, 0, 1, 9, 9},
    {90, 20, {1, 2, 3, 4, 5, 10, 13, END, END, END, END, END}, CREW_WIDTHS_DEFAULT, 0, 0, 1, 8, 8},
    {69, 15, CREW_ENGINEER_COLUMNS, CREW_WIDTHS_DEFAULT, 0, 0, 1, 20, 20},
    {69, 15, CREW_ENGINEER_COLUMNS, CREW_WIDTHS_DEFAULT, 0, 0, 1, 20, 20},
    {69, 15, CREW_ENGINEER_COLUMNS, CREW_WIDTHS_DEFAULT, 0, 0, 1, 20, 20},
    {69, 15, {11, 2, 3, 4, 5, 10, 12, 13, END, END, END, END}, CREW_WIDTHS_DEFAULT, 0, 0, 1, 20, 40},
    {90, 20, {1, 2, 3, 4, 5, 10, 13, END, END, END, END, END}, CREW_WIDTHS_DEFAULT, 0, 0, 1, 10, 40},
    {69, 15, CREW_ENGINEER_COLUMNS, CREW_WIDTHS_DEFAULT, 0, 0, 1, 20, 40},
    {69, 15, CREW_ENGINEER_COLUMNS, CREW_WIDTHS_DEFAULT, 0, 0, 1, 20, 40},
};
#undef CREW_WIDTHS_DEFAULT
#undef CREW_ENGINEER_COLUMNS

// Category c starts at entry c - 1. The last entry, 197, is also the end of the slots
// crew_category_of_slot accepts. The distance between two entries must match the layout's slot
// count, else one page would list members of the next category.
const int crew_category_first_slot[CREW_CATEGORIES] = {0, 9, 17, 37, 57, 77, 117, 157, 197};

const CrewColumnKind crew_column_kinds[CREW_COLUMN_KINDS] = {
    {"", "TITLE", 120, 0},
    {"", "NAME", 120, 0},
    {"LIFE", "FACTOR", 55, 2},
    {"FATIGUE", "FACTOR", 55, 2},
    {"ARTIFICIAL", "INTELLIGENCE", 80, 2},
    {"HUNGER", "FACTOR", 50, 2},
    {"DOG", "FIGHTING", 64, 2},
    {"BOMBING", "ACCURACY", 66, 2},
    {"COMBAT", "MISSIONS", 60, 2},
    {"COMBAT", "KILLS", 55, 2},
    {"", "STATUS", 55, 1},
    {"", "", 20, 1},
    {"MARINE", "TYPE", 55, 1},
    {"", "ASSIGNMENT", 130, 1},
};

// Finds the last category that starts at or below the slot: 50 passes 9, 17 and 37 but not 57,
// giving category 4. Slots below 0 or from 197 up give 0.
int crew_category_of_slot(int slot)
{
    if (slot < 0 || slot >= crew_category_first_slot[CREW_CATEGORIES - 1]) return 0;
    int category = 1;
    while (category < CREW_CATEGORIES && slot >= crew_category_first_slot[category]) ++category;
    return category;
}

// END columns and kinds outside the table are 0 wide; a nonzero width in the layout overrides the
// kind's own.
int crew_column_width(const CrewTableLayout& layout, int column)
{
    const int kind = layout.columns[column];
    if (kind < 0 || kind >= CREW_COLUMN_KINDS) return 0;
    return layout.widths[column] ? layout.widths[column] : crew_column_kinds[kind].width;
}

// Centres the table on x = 310 and stores the result in the layout, where the rows, the arrows and
// crew_table_right read it, so it must run before them. The first layout's columns add up to 545,
// and 310 - 272 puts its left edge at 38.
int crew_table_left(CrewTableLayout& layout)
{
    int sum = 0;
    for (int c = 0; c < CREW_TABLE_COLUMNS && layout.columns[c] != END; ++c) sum += crew_column_width(layout, c);
    layout.table_left = 310 - sum / 2;
    return layout.table_left;
}

int crew_table_right(const CrewTableLayout& layout)
{
    int right = layout.table_left;
    for (int c = 0; c < CREW_TABLE_COLUMNS && layout.columns[c] != END; ++c) right += crew_column_width(layout, c);
    return right;
}

int crew_view_mode = CREW_VIEW_ASSIGNMENT;
int crew_category = CREW_CATEGORY_OFFICERS, crew_page_number = 0;

int crew_view_mode_next(int mode) { return (mode + 1) % 3; }

BitmapHandle officer_portrait_pictures[9];
BitmapHandle pilot_portrait_pictures[8];

namespace {

// Entry 0 is null because crew_portraits_load picks the commander's picture by setting, sex and
// race.
const char* const OFFICER_PORTRAITS[9] = {nullptr,           "officer_ce.bmp", "officer_flo.bmp",
                                          "officer_cmo.bmp", "officer_no.bmp", "officer_co.bmp",
                                          "officer_mo.bmp",  "officer_re.bmp", "officer_to.bmp"};
const char* const PILOT_PORTRAITS[8] = {"pilot_scorpion.bmp", "pilot_nightwing.bmp", "pilot_hellraiser.bmp",
                                        "pilot_roamer.bmp",   "pilot_lace.bmp",      "pilot_rogue.bmp",
                                        "pilot_shadow.bmp",   "pilot_starfire.bmp"};
const char* const MARINE_TYPES[8] = {"", "EFM", "MIM", "SFM", "AFM", "RFM", "ECM", "MCM"};

constexpr int PORTRAIT_TOP = 310, PORTRAIT_LEFT = 466;
constexpr int PAGE_LEFT = 10, PAGE_RIGHT = 620, PAGE_TOP = 60, PAGE_BOTTOM = 450;
constexpr int CATEGORY_BUTTON_TOP = 26, CATEGORY_BUTTON_LEFT = 183;
constexpr uint32_t LINE_GREY = 0xFFAAAAAAu;
// The result of the portrait's passive hotspot.
constexpr int NO_PORTRAIT = -1;

// Holds the key portrait_hover computes, category times 100 plus member index: 203 is the fourth
// member of category 2.
int shown_portrait = NO_PORTRAIT;

BitmapHandle& pick_picture() { return arrow_pictures[3][1]; }
BitmapHandle& step_picture() { return arrow_pictures[2][1]; }

CrewTableLayout& layout_of(int category) { return crew_table_layouts[std::clamp(category, 1, CREW_CATEGORIES) - 1]; }

bool not_alive(const CrewMember* m) { return m->GetFlags() & (CREW_DEAD | CREW_VACANT | CREW_CLONING); }

// The index counts within the category: category 2, index 3 is slot 9 + 3 = 12. The category is
// not clamped here, so it must lie between 1 and CREW_CATEGORIES.
CrewMember* member_at(int category, int index)
{
    return papi ? papi_crew_slot(papi, crew_category_first_slot[category - 1] + index) : nullptr;
}

// Adds up widths until the assignment column; without one it returns -1 and leaves the table's
// right edge in left.
int assignment_column(const CrewTableLayout& layout, int* left)
{
    int x = layout.table_left;
    for (int c = 0; c < CREW_TABLE_COLUMNS && layout.columns[c] != END; ++c) {
        if (layout.columns[c] == CREW_COLUMN_ASSIGNMENT) {
            *left = x;
            return c;
        }
        x += crew_column_width(layout, c);
    }
    *left = x;
    return -1;
}

void clear_portrait()
{
    if (shown_portrait == NO_PORTRAIT) return;
    // Copies: the handles are packed, their fields unaligned.
    const int pilot_height = pilot_portrait_pictures[0].height, pilot_width = pilot_portrait_pictures[0].width;
    const int officer_height = officer_portrait_pictures[0].height, officer_width = officer_portrait_pictures[0].width;
    // The area is sized by the first picture of each set, so the other portraits must be no
    // larger, or their edges would stay on the screen.
    restore_background(PORTRAIT_TOP, PORTRAIT_LEFT, std::max(pilot_height, officer_height),
                       std::max(pilot_width, officer_width));
    shown_portrait = NO_PORTRAIT;
}

int portrait_passive(Hotspot)
{
    clear_portrait();
    return 0;
}

int portrait_hover(Hotspot h)
{
    // The key lets a repeated call for the same member return without drawing again. The old
    // portrait is cleared before the new one is looked up, so a member without a picture does not
    // keep the previous face.
    const int key = crew_category * 100 + h.result;
    if (key == shown_portrait) return 0;
    clear_portrait();
    const BitmapHandle* picture = nullptr;
    if (crew_category == CREW_CATEGORY_OFFICERS && h.result >= 0 && h.result < 9)
        picture = &officer_portrait_pictures[h.result];
    else if (crew_category == CREW_CATEGORY_PILOTS && h.result >= 0 && h.result < 8)
        picture = &pilot_portrait_pictures[h.result];
    if (!picture || picture->texture < 0) return 0;
    blit_bitmap(picture, PORTRAIT_TOP, PORTRAIT_LEFT, true);
    shown_portrait = key;
    return 0;
}

void crew_row_draw(int category, int index, int row_position, bool redraw_only);

// The row a hotspot of the given top stands on.
int row_position_of(int top)
{
    // Undoes the top computed in crew_row_draw: with header_top 90 and row_height 20, a top of 172
    // is (172 - 132) / 20 = row 2.
    const CrewTableLayout& layout = layout_of(crew_category);
    return std::max(0, (top - (layout.header_top + 42)) / std::max(1, layout.row_height));
}

// Where a list of `items` rows opens beside a button: moved up so that it
// stays on the screen, but not above its top.
int list_top(int top, int items, int row_height)
{
    // Ten rows of 14 asked for at 400 open at 480 - 140 = 340.
    return std::max(0, std::min(top, 480 - items * row_height));
}

int assignment_popup(Hotspot h)
{
    // The button is registered as a hover hotspot, so a call need not mean a click; nothing opens
    // until a mouse button is down.
    if (!screen_mouse_buttons) return 0;
    const int slot = crew_category_first_slot[crew_category - 1] + h.result;
    const std::vector<AssignmentChoice> choices = assignment_choices(slot);
    if (choices.empty()) return 0;
    // The pointers go into the strings of choices, which must therefore live unchanged until
    // list_box returns.
    std::vector<const char*> texts;
    for (const AssignmentChoice& c : choices) texts.push_back(c.text.c_str());
    const int line = (g_renderer ? g_renderer->GetTextHeight("W", -1) : 12) + 2;
    const int top = list_top(h.top, int(texts.size()) + 4, line);
    const int chosen = list_box(texts.data(), int(texts.size()), top, h.right + 10, 1, -1);
    // Closed without a choice, the member keeps its code untouched.
    if (chosen >= 0) assignment_take(slot, choices[size_t(chosen)].code);
    // Drawn with redraw_only set, since the row's hotspots are still registered and would
    // otherwise be added twice.
    crew_row_draw(crew_category, h.result, row_position_of(h.top), true);
    return 0;
}

// Lists each item kind with a positive count, one line each, in a box whose result is ignored: the
// list is for reading only. Vacant or unfilled slots and empty inventories open nothing.
int inventory_popup(Hotspot h)
{
    const CrewMember* m = member_at(crew_category, h.result);
    if (!m || !m->IsFilled() || (m->GetFlags() & CREW_VACANT)) return 0;
    std::vector<std::string> lines;
    char line[128];
    // Item kinds run from 0 to 444 here; crew_row_texts takes the officers' titles from the
    // display names from 446 on.
    for (int kind = 0; kind < 445; ++kind)
        if (m->inventory[kind] > 0) {
            const char* name = item_display_name(kind);
            std::snprintf(line, sizeof line, "%dx %s", m->inventory[kind], name ? name : "");
            lines.push_back(line);
        }
    if (lines.empty()) return 0;
    // Pointers are taken only once lines is complete, because a push_back that reallocates would
    // leave earlier ones dangling.
    std::vector<const char*> texts;
    for (const std::string& s : lines) texts.push_back(s.c_str());
    const int height = g_renderer ? g_renderer->GetTextHeight(texts[0], -1) : 12;
    const int top = std::max(0, std::min(h.top, 470 - int(texts.size()) * height));
    list_box(texts.data(), int(texts.size()), top, h.right + 10, 1, -1);
    return 0;
}

void draw_rows(int category);

int page_step(Hotspot h)
{
    const CrewTableLayout& layout = layout_of(crew_category);
    // The result is the step, -1 or +1, set by draw_rows. Only the lower bound is held here; the
    // upper one rests on draw_rows offering the down arrow only while slots remain.
    crew_page_number = std::max(0, crew_page_number + h.result);
    const int top = layout.header_top + 42;
    restore_background(top, PAGE_LEFT, PAGE_BOTTOM - top + 1, PAGE_RIGHT - PAGE_LEFT + 1);
    draw_rows(crew_category);
    return 0;
}

int view_mode_step(Hotspot)
{
    // The whole page is redrawn because the mode changes the heading, the cells of the assignment
    // column and the callback of the row buttons.
    crew_view_mode = crew_view_mode_next(crew_view_mode);
    crew_page_show(crew_category);
    return 0;
}

void draw_header(int category)
{
    CrewTableLayout& layout = layout_of(category);
    const int left = crew_table_left(layout);
    select_screen_font(&tactical_font);
    set_text_colour(TEXT_GREY);
    static const char* const VIEW_KEYS[3] = {"TACTICAL_ASSIGNMENT", "TACTICAL_LOCATION", "TACTICAL_INVENTORY"};
    int x = left;
    for (int c = 0; c < CREW_TABLE_COLUMNS && layout.columns[c] != END; ++c) {
        const CrewColumnKind& kind = crew_column_kinds[layout.columns[c]];
        const int width = crew_column_width(layout, c);
        const char* second = kind.line2;
        if (layout.columns[c] == CREW_COLUMN_ASSIGNMENT) {
            second = msg_lookup(VIEW_KEYS[std::clamp(crew_view_mode, 0, 2)]);
            add_bitmap_button(&step_picture(), layout.header_top + 14, x + width + 5, 2, 0, view_mode_step);
            blit_bitmap(&step_picture(), layout.header_top + 14, x + width + 5, true);
        }
        crew_cell_text(kind.line1, layout.header_top, x, width, kind.align);
        crew_cell_text(second, layout.header_top + 14, x, width, kind.align);
        x += width;
    }
    if (g_renderer)
        for (int dy : {28, 30})
            g_renderer->DrawLine2D(float(left), float(layout.header_top + dy), float(x),
                                   float(layout.header_top + dy), LINE_GREY);
}

void draw_rows(int category)
{
    CrewTableLayout& layout = layout_of(category);
    // Passes 3, not the 2 of crew_page_show: the category and view mode buttons are registered
    // with 2 and must survive, as page_step does not add them again.
    clear_hotspots(3, true);
    BitmapHandle(&arrows)[6][2] = arrow_pictures;
    const int arrow_left = layout.table_left - (arrows[0][1].width + 5);
    const int up_top = layout.header_top + 42, down_top = layout.header_top + 62;
    // An arrow that cannot be used is drawn from column 0 of its pictures and gets no hotspot.
    if (crew_page_number > 0) {
        add_bitmap_button(&arrows[0][1], up_top, arrow_left, 3, -1, page_step);
        blit_bitmap(&arrows[0][1], up_top, arrow_left, true);
    } else {
        blit_bitmap(&arrows[0][0], up_top, arrow_left, true);
    }
    // With 20 rows per page and 40 slots, page 0 gives 20 < 40 and has a working arrow; page 1
    // gives 40 < 40 and has none.
    if ((crew_page_number + 1) * layout.rows_per_page < layout.slots) {
        add_bitmap_button(&arrows[1][1], down_top, arrow_left, 3, +1, page_step);
        blit_bitmap(&arrows[1][1], down_top, arrow_left, true);
    } else {
        blit_bitmap(&arrows[1][0], down_top, arrow_left, true);
    }
    if (category == CREW_CATEGORY_OFFICERS || category == CREW_CATEGORY_PILOTS) {
        Hotspot* passive = add_area_hotspot(0, 0, -1, -1, 4, NO_PORTRAIT, portrait_passive);
        passive->flags = HOTSPOT_PASSIVE;
    }
    // row counts drawn members and index counts slots, so gaps close up: with slots 0 and 2
    // filled, the two stand on rows 0 and 1. A page covers a fixed range of slots and may show
    // fewer rows than fit.
    int row = 0;
    for (int i = 0; i < layout.rows_per_page; ++i) {
        const int index = crew_page_number * layout.rows_per_page + i;
        if (index >= layout.slots) break;
        const CrewMember* m = member_at(category, index);
        if (m && m->IsFilled()) crew_row_draw(category, index, row++, false);
    }
}

void crew_row_draw(int category, int index, int row_position, bool redraw_only)
{
    CrewTableLayout& layout = layout_of(category);
    const CrewMember* m = member_at(category, index);
    if (!m) return;
    const int top = layout.header_top + 42 + (row_position % std::max(1, layout.rows_per_page)) * layout.row_height;
    const int right_edge = 620;
    // A redraw wipes the row's strip first and adds no hotspot; a first draw relies on the caller
    // having cleared the page.
    if (redraw_only) {
        restore_background(top, layout.table_left, layout.row_height, right_edge - layout.table_left + 1);
    } else if (category == CREW_CATEGORY_OFFICERS || category == CREW_CATEGORY_PILOTS) {
        Hotspot* h = add_area_hotspot(top, layout.table_left, top + layout.row_height - 1, right_edge, 4, index,
                                      portrait_hover);
        h->flags = HOTSPOT_HOVER;
    }
    const std::vector<CrewCell> cells = crew_row_texts(category, index);
    int x = layout.table_left;
    for (int c = 0; c < CREW_TABLE_COLUMNS && layout.columns[c] != END && size_t(c) < cells.size(); ++c) {
        const int width = crew_column_width(layout, c);
        select_screen_font(cells[size_t(c)].screen_font ? &tactical_font : nullptr);
        set_text_colour(cells[size_t(c)].colour);
        crew_cell_text(cells[size_t(c)].text.c_str(), top, x, width, crew_column_kinds[layout.columns[c]].align);
        x += width;
    }
    int assignment_left = 0;
    const int column = assignment_column(layout, &assignment_left);
    // The button stands 5 pixels right of the assignment column, or of the table where the layout
    // has no such column.
    const int button_left =
        (column >= 0 ? assignment_left + crew_column_width(layout, column) : crew_table_right(layout)) + 5;
    const BitmapHandle& pick = pick_picture();
    // In this view the button is drawn for dead members and prisoners too; inventory_popup decides
    // whether there is anything to show.
    if (crew_view_mode == CREW_VIEW_INVENTORY) {
        if (!redraw_only) add_bitmap_button(&pick_picture(), top, button_left, 4, index, inventory_popup);
        blit_bitmap(&pick, top, button_left, true);
    } else if (!not_alive(m) && category != CREW_CATEGORY_PRISONERS) {
        blit_bitmap(&pick, top, button_left, true);
        if (!redraw_only) {
            // The active area ends 15 pixels beyond the picture, and assignment_popup opens its
            // list 10 pixels right of that edge.
            Hotspot* h = add_area_hotspot(top, button_left, top + layout.row_height - 2,
                                          button_left - 5 + pick.width + 20, 4, index, assignment_popup);
            h->flags = HOTSPOT_HOVER;
        }
    }
    if (category != CREW_CATEGORY_OFFICERS && category != CREW_CATEGORY_PILOTS && category != CREW_CATEGORY_GUESTS) {
        char number[16];
        std::snprintf(number, sizeof number, "%d", index + 1);
        select_screen_font(nullptr);
        set_text_colour(TEXT_GREY);
        draw_label(top, crew_table_right(layout) + pick.width + 25, 0, number);
    }
}

void redraw_current() { crew_page_show(crew_category); }

}  // namespace

// The anchor handed to draw_label moves with align: the left edge for 0, left + width for 1, the
// middle for any other. A cell 120 wide at 38 anchors at 38, 158 or 98.
void crew_cell_text(const char* text, int top, int left, int width, int align)
{
    if (align == 0) draw_label(top, left, 0, text);
    else if (align == 1) draw_label(top, left + width, 1, text);
    else draw_label(top, left + width / 2, 2, text);
}

// Each column pushes exactly one cell, blank ones included, so crew_row_draw can walk cells and
// layout columns with one index; a missing member gives an empty list.
std::vector<CrewCell> crew_row_texts(int category, int index)
{
    std::vector<CrewCell> cells;
    const CrewMember* m = member_at(category, index);
    if (!m) return cells;
    const CrewTableLayout& layout = layout_of(category);
    const uint32_t status = m->StatusColor();
    const bool no_values = not_alive(m);
    char text[128];
    // The shared buffer is copied into a new string on return, so the next call may overwrite it.
    auto value = [&](int v, bool percent) {
        if (no_values) return std::string("N/A");
        std::snprintf(text, sizeof text, percent ? "%d%%" : "%d", v);
        return std::string(text);
    };
    for (int c = 0; c < CREW_TABLE_COLUMNS && layout.columns[c] != END; ++c) {
        switch (layout.columns[c]) {
        case CREW_COLUMN_TITLE: {
            // Index 0 is the commander, titled by rank; index 1 takes display name 446, index 2
            // takes 447 and so on.
            const char* title = index == 0 ? papi_rank_name(papi) : item_display_name(445 + index);
            cells.push_back({title ? title : "", TEXT_GREY, true});
            break;
        }
        case CREW_COLUMN_NAME: cells.push_back({m->Name(), TEXT_GREY, true}); break;
        case CREW_COLUMN_NUMBER:
            std::snprintf(text, sizeof text, "%d.", index + 1);
            cells.push_back({text, TEXT_GREY, false});
            break;
        case CREW_COLUMN_LIFE: cells.push_back({value(m->GetHealth(), true), m->HealthColor(), false}); break;
        // GetInjury reads the fatigue factor.
        case CREW_COLUMN_FATIGUE: cells.push_back({value(m->GetInjury(), true), m->FatigueColor(), false}); break;
        case CREW_COLUMN_AI: cells.push_back({value(m->SkillRating(), true), status, false}); break;
        case CREW_COLUMN_HUNGER: cells.push_back({value(m->hunger, false), status, false}); break;
        case CREW_COLUMN_STATUS: cells.push_back({m->StatusText(), status, true}); break;
        case CREW_COLUMN_MARINE_TYPE: {
            const int kind = m->Kind();
            cells.push_back({kind >= 1 && kind <= 7 ? MARINE_TYPES[kind] : "", status, false});
            break;
        }
        case CREW_COLUMN_ASSIGNMENT: {
            const int slot = crew_category_first_slot[category - 1] + index;
            if (crew_view_mode == CREW_VIEW_ASSIGNMENT) {
                // OFF DUTY needs both no assignment and a location; with location -1 the duty text
                // is shown instead.
                if (m->GetAssignment() != CREW_NO_ASSIGNMENT || m->GetLocationId() == -1)
                    cells.push_back({papi_crew_duty_text(papi, slot), m->DutyColor(), false});
                else
                    cells.push_back({"OFF DUTY", TEXT_GREY, false});
            } else if (crew_view_mode == CREW_VIEW_LOCATION) {
                if (const ShipLocation* at = m->GetLocation()) cells.push_back({at->Name(), TEXT_GREEN, false});
                else cells.push_back({"N/A", status, false});
            } else {
                cells.push_back({"", status, false});
            }
            break;
        }
        default: cells.push_back({"", status, false}); break;
        }
    }
    return cells;
}

// Sex 1 gives "f", any other value "m". The race name goes in before the extension, so sex 1
// yields "fcmdr_", the race name and ".bmp".
std::string commander_portrait_name(int sex, int race)
{
    std::string name = std::string(sex == 1 ? "f" : "m") + "cmdr.bmp";
    return name.substr(0, name.find('.')) + "_" + race_name_of(race) + ".bmp";
}

// Frees both sets before anything else, so a second load does not leak the first, and a load of 0
// is the release.
void crew_portraits_load(int load)
{
    for (BitmapHandle& h : officer_portrait_pictures) free_bitmap(&h);
    for (BitmapHandle& h : pilot_portrait_pictures) free_bitmap(&h);
    shown_portrait = NO_PORTRAIT;
    if (!load) return;
    const char* own = settings_player_portrait();
    const std::string commander =
        own && *own ? std::string(own) : commander_portrait_name(papi ? papi->sex : 0, papi ? papi->race : 0);
    load_bitmap_keyed(commander.c_str(), &officer_portrait_pictures[0]);
    for (int i = 1; i < 9; ++i) load_bitmap_keyed(OFFICER_PORTRAITS[i], &officer_portrait_pictures[i]);
    for (int i = 0; i < 8; ++i) load_bitmap_keyed(PILOT_PORTRAITS[i], &pilot_portrait_pictures[i]);
}

// Draws a category's page from scratch but keeps crew_page_number, which crew_page resets
// beforehand. The old hotspots go first, then the background is restored, then the header is
// drawn, which sets table_left, and the rows come last.
void crew_page_show(int category)
{
    crew_category = std::clamp(category, 1, CREW_CATEGORIES - 1);
    clear_hotspots(2, true);
    shown_portrait = NO_PORTRAIT;
    BitmapHandle* button = &roster_tab_images[crew_category][1];
    Hotspot* h = add_bitmap_button(button, CATEGORY_BUTTON_TOP, CATEGORY_BUTTON_LEFT, 2, 0, roster_tab_picked);
    h->flags |= HOTSPOT_HOVER;
    restore_background(PAGE_TOP, PAGE_LEFT, PAGE_BOTTOM - PAGE_TOP + 1, PAGE_RIGHT - PAGE_LEFT + 1);
    blit_bitmap(button, CATEGORY_BUTTON_TOP, CATEGORY_BUTTON_LEFT, false);
    draw_header(crew_category);
    draw_rows(crew_category);
}

// Runs the page until run_screen returns and passes its result on. The tab pictures and portraits
// are requested before the first draw and given up after the loop, once no hotspot callback can
// need them.
int crew_page()
{
    open_screen_frame("tac-cre.bmp");
    clear_hotspots(2, true);
    roster_tab_pictures(1);
    crew_page_number = 0;
    crew_portraits_load(1);
    crew_page_show(CREW_CATEGORY_OFFICERS);
    // Installed only while the screen runs; left in place, it could draw this page over another
    // screen.
    step_callback = redraw_current;
    const int result = run_screen();
    step_callback = nullptr;
    crew_portraits_load(0);
    clear_hotspots(2, true);
    roster_tab_pictures(0);
    return result;
}
