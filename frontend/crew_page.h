#pragma once
// The Tactical screen's crew page: a table of the crew members of one
// category with their life values, status and assignment or location, the
// pop-up list that changes a member's assignment, the personal inventory
// list and the officer and pilot portraits.

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/bitmap.h"

// Crew categories of the page (9, the intruders, is never shown).
constexpr int CREW_CATEGORY_OFFICERS = 1, CREW_CATEGORY_PILOTS = 2, CREW_CATEGORY_SYSTEM_ENGINEERS = 3,
              CREW_CATEGORY_FLIGHT_ENGINEERS = 4, CREW_CATEGORY_MEDICS = 5, CREW_CATEGORY_MARINES = 6,
              CREW_CATEGORY_GUESTS = 7, CREW_CATEGORY_PRISONERS = 8, CREW_CATEGORY_INTRUDERS = 9;
constexpr int CREW_CATEGORIES = 9;
constexpr int CREW_TABLE_COLUMNS = 12;

// One record per category (31 int32): the column kinds end with -1; a width
// of 0 takes the kind's default; the left edge is worked out as the header
// is drawn, so that the table is centred on x 310.
struct CrewTableLayout {
    int32_t header_top;
    int32_t row_height;
    int32_t columns[CREW_TABLE_COLUMNS];
    int32_t widths[CREW_TABLE_COLUMNS];
    int32_t table_left;
    int32_t spare;
    int32_t groups;
    int32_t rows_per_page;
    int32_t slots;
};
static_assert(sizeof(CrewTableLayout) == 31 * 4, "the layout record is 31 words");
extern CrewTableLayout crew_table_layouts[CREW_CATEGORIES];
// The first crew slot of each category, officers first.
extern const int crew_category_first_slot[CREW_CATEGORIES];
// The category of a crew slot, 0 for none.
int crew_category_of_slot(int slot);

// Column kinds: the two header lines (a one-line header stands on the
// second), the default width and the alignment (0 left, 1 right, 2 centre).
constexpr int CREW_COLUMN_KINDS = 14;
constexpr int CREW_COLUMN_TITLE = 0, CREW_COLUMN_NAME = 1, CREW_COLUMN_LIFE = 2, CREW_COLUMN_FATIGUE = 3,
              CREW_COLUMN_AI = 4, CREW_COLUMN_HUNGER = 5, CREW_COLUMN_STATUS = 10, CREW_COLUMN_NUMBER = 11,
              CREW_COLUMN_MARINE_TYPE = 12, CREW_COLUMN_ASSIGNMENT = 13;
struct CrewColumnKind {
    const char* line1;
    const char* line2;
    int width;
    int align;
};
extern const CrewColumnKind crew_column_kinds[CREW_COLUMN_KINDS];
int crew_column_width(const CrewTableLayout& layout, int column);
// 310 - (sum of the widths) / 2; also stored in the record.
int crew_table_left(CrewTableLayout& layout);
int crew_table_right(const CrewTableLayout& layout);
// Draws a text inside a column of that left edge and width, aligned as a
// column kind says (0 left, 1 right, 2 centre).
void crew_cell_text(const char* text, int top, int left, int width, int align);

// The last column's view: 0 ASSIGNMENT, 1 LOCATION, 2 INVENTORY; kept
// between visits.
constexpr int CREW_VIEW_ASSIGNMENT = 0, CREW_VIEW_LOCATION = 1, CREW_VIEW_INVENTORY = 2;
extern int crew_view_mode;
int crew_view_mode_next(int mode);
// The shown category and its page number.
extern int crew_category, crew_page_number;

// One cell of a row: its text, colour and whether the screen font draws it.
struct CrewCell {
    std::string text;
    uint32_t colour;
    bool screen_font;
};
// The cells of the member at index `index` of the category, in column order.
std::vector<CrewCell> crew_row_texts(int category, int index);

// The portraits: the commander and the eight officers, the eight pilots.
extern BitmapHandle officer_portrait_pictures[9];
extern BitmapHandle pilot_portrait_pictures[8];
// Loads (1) or frees (0) both sets.
void crew_portraits_load(int load);
// The commander's picture without a portrait of the player's own:
// "[f|m]cmdr_<RACE>.bmp" (race 0 or outside the table: "[f|m]cmdr_.bmp").
std::string commander_portrait_name(int sex, int race);

// Draws the page of a category from its current page number.
void crew_page_show(int category);
