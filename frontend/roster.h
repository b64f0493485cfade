#pragma once
// The Roster screen: the player's record and the crew's. Tab 0 shows the
// player's statistics, the medals and the crew's head count; tabs 1-8 list
// the crew members of one kind each. Its tab pictures and the tab picker
// serve the Tactical crew page too, its statistics panel the Commlink.

#include <cstdint>
#include <string>
#include <vector>

struct Hotspot;
struct BitmapHandle;
struct PlayerAssets;

// The next screen id: the loop's result (a hot key's or the screen menu's).
int roster_screen();

// The tab pictures "ros%d%d.bmp": tab 0-8 (0 the statistics, 1-8 the crew
// categories), state 0 normal, 1 highlighted. Loads (1) or frees (0) them.
extern BitmapHandle roster_tab_images[9][2];
void roster_tab_pictures(int load);
// The tab picker (a hotspot callback): the tabs as a drop-down list at (183,
// 26); with the Tactical screen active only the crew categories, and a
// category other than the shown one switches the crew page to it; on the
// Roster another tab is shown. 0.
int roster_tab_picked(Hotspot h);
// The tab picker's list alone, unrolled at (top, left): tabs 0-8, or from
// `first` 1 only the crew categories. The chosen tab, -1 for none.
int roster_tab_choose(int top, int left, int first);

// --- the crew lists -----------------------------------------------------------------
constexpr int ROSTER_TABS = 9;
constexpr int ROSTER_COLUMNS = 12;
// One crew list (tabs 1-8), 31 words: the header's y, the row pitch, the
// column ids (ended by -1) with their widths, the left x of the one or two
// column blocks, the rows of one block (0: every row in one block) and the
// crew slots of the kind.
struct RosterPage {
    int32_t header_y;
    int32_t row_height;
    int32_t columns[ROSTER_COLUMNS];
    int32_t widths[ROSTER_COLUMNS];
    int32_t block_x[2];
    int32_t blocks;
    int32_t rows_per_block;
    int32_t maximum;
};
static_assert(sizeof(RosterPage) == 31 * 4, "the page record is 31 words");
extern const RosterPage roster_pages[ROSTER_TABS - 1];
// The rows a list shows at once: rows per block x blocks, or the maximum.
int roster_rows_shown(const RosterPage& page);

// The shown tab, the first entry of a scrolled list, the slot whose portrait
// is on screen (-1 none: results below 16 officers, 16 on pilots).
extern int roster_tab;
extern int roster_first_entry;
extern int roster_portrait_slot;
// The screen's font while it runs (-1 none).
extern int roster_font;

// Shows tab 0 (the statistics) or a crew list; without a crew of one's own
// only tab 0, and no tab button.
void roster_show_page(int tab);

// A row filler: the texts of a crew member's row by column id (14 buffers of
// 60 characters, "--" where the member has no value), and the colour
// overrides by column id (-1 none). The entry is the index within the kind;
// the engineers' filler serves both kinds by the shown tab.
constexpr int ROSTER_COLUMN_IDS = 14;
constexpr int ROSTER_TEXT_SIZE = 60;
using RosterRowFiller = void (*)(int entry, char texts[ROSTER_COLUMN_IDS][ROSTER_TEXT_SIZE],
                                 int64_t colours[ROSTER_COLUMN_IDS]);
void roster_row_officer(int entry, char texts[ROSTER_COLUMN_IDS][ROSTER_TEXT_SIZE], int64_t colours[ROSTER_COLUMN_IDS]);
void roster_row_pilot(int entry, char texts[ROSTER_COLUMN_IDS][ROSTER_TEXT_SIZE], int64_t colours[ROSTER_COLUMN_IDS]);
void roster_row_engineer(int entry, char texts[ROSTER_COLUMN_IDS][ROSTER_TEXT_SIZE],
                         int64_t colours[ROSTER_COLUMN_IDS]);
void roster_row_medic(int entry, char texts[ROSTER_COLUMN_IDS][ROSTER_TEXT_SIZE], int64_t colours[ROSTER_COLUMN_IDS]);
void roster_row_marine(int entry, char texts[ROSTER_COLUMN_IDS][ROSTER_TEXT_SIZE], int64_t colours[ROSTER_COLUMN_IDS]);
void roster_row_guest(int entry, char texts[ROSTER_COLUMN_IDS][ROSTER_TEXT_SIZE], int64_t colours[ROSTER_COLUMN_IDS]);
void roster_row_prisoner(int entry, char texts[ROSTER_COLUMN_IDS][ROSTER_TEXT_SIZE],
                         int64_t colours[ROSTER_COLUMN_IDS]);
// The filler of a crew tab (1-8), null for any other.
RosterRowFiller roster_row_filler(int tab);

// --- the statistics panels -----------------------------------------------------------
constexpr int ROSTER_REQUEST_STATISTICS = 14, ROSTER_REQUEST_MEDALS = 16;
// One row of a panel: the label (left) and the value (right, "" none).
struct RosterRow {
    std::string label;
    std::string value;
};
// The rows of a request: 14 the statistics (17 rows for a COMMANDER, 14
// otherwise), 16 the medals (8 for a COMMANDER, 6 otherwise).
std::vector<RosterRow> roster_statistics_rows(const PlayerAssets* p, int request);
// Draws a panel: the title centred between left and right at top, two
// white lines under it, then the rows 16 pixels apart. Only variant 0.
void roster_statistics(const PlayerAssets* p, int request, int variant, int top, int left, int right);
// The crew's head count: the active officers, the seven other kinds and the
// total.
std::vector<RosterRow> roster_crew_rows(PlayerAssets* p);
// Draws the head count at x 344..610, at y 275 below the medals, else 85.
void roster_crew_stats(PlayerAssets* p);
