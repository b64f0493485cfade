// The Roster screen: the player's statistics, medals and crew head count,
// the crew lists by kind with their scroll arrows and portraits, the tab
// pictures and the tab picker.

#include "frontend/roster.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/graphics/displaydevice.h"
#include "frontend/bitmap.h"
#include "frontend/choosers.h"
#include "frontend/crew_page.h"
#include "frontend/dispatcher.h"
#include "frontend/hotspot.h"
#include "frontend/screenloop.h"
#include "frontend/texts.h"
#include "player_assets/crew_officers.h"
#include "player_assets/crewmember.h"
#include "player_assets/gamedata.h"
#include "player_assets/gamedata_records.h"
#include "player_assets/itemmgr.h"
#include "player_assets/papi.h"
#include "player_assets/papi_cargo.h"
#include "player_assets/papi_crew.h"
#include "player_assets/papi_util.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"

// Draws the Roster screen as a statistics page (tab 0) or one of eight crew lists, all steered by
// the state declared here. A pick in the tab picker goes through roster_show_page, which sets
// roster_tab and then draws header and list. Each list row runs from a crew slot through the tab's
// filler into text cells, which draw_list prints by the page's column table. Hotspot callbacks
// change roster_first_entry or roster_portrait_slot and redraw just their own area. Pictures and
// the font must be loaded before a page is shown, as roster_screen does.
BitmapHandle roster_tab_images[9][2];
int roster_tab = 0;
int roster_first_entry = 0;
int roster_portrait_slot = -1;
int roster_font = -1;

namespace {

// Ends a page's column list early; the loops over columns stop at the first END, so no used column
// may follow one.
constexpr int32_t END = -1;
// Column ids index the fillers' texts and colours as well as crew_column_kinds, so a new number
// here needs an entry there and must stay below ROSTER_COLUMN_IDS. They say nothing about screen
// order, which comes from the page's column list.
constexpr int TITLE = 0, NAME = 1, LIFE = 2, FATIGUE = 3, AI = 4, DOG = 6, BOMBING = 7, MISSIONS = 8, KILLS = 9,
              STATUS = 10, NUMBER = 11;
constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr int PICKER_TOP = 26, PICKER_LEFT = 183;
constexpr int PORTRAIT_TOP = 320, PORTRAIT_LEFT = 256;
// Held in 64 bits so that it stays distinct from every 32-bit colour: WHITE widens to 4294967295,
// not to -1.
constexpr int64_t NO_COLOUR = -1;
// The result of a row hotspot: the list page (0 officers, 1 pilots) x 16 + the row.
constexpr int PORTRAIT_PAGE_STEP = 16;

}  // namespace

// Expands to two initializers, the columns and their widths, with w used for life, fatigue and
// status. With w = 55 a block is 20 + 55 + 55 + 80 + 55 = 265 wide, so blocks at x 30 and 335 end
// at 295 and 600 without touching.
#define ROSTER_NUMBERED(w) {NUMBER, LIFE, FATIGUE, AI, STATUS, END, END, END, END, END, END, END}, \
                           {20, w, w, 80, w, 0, 0, 0, 0, 0, 0, 0}
// Indexed by tab - 1, since tab 0 has no list. The last three numbers of a page are its blocks,
// rows per block and highest number of entries; 0 rows per block means that the single block takes
// every entry.
const RosterPage roster_pages[ROSTER_TABS - 1] = {
    {90, 20, {TITLE, NAME, LIFE, FATIGUE, AI, STATUS, END, END, END, END, END, END},
     {140, 140, 60, 60, 80, 60, 0, 0, 0, 0, 0, 0}, {50, 0}, 1, 0, 9},
    {90, 20, {NAME, LIFE, FATIGUE, AI, DOG, BOMBING, MISSIONS, KILLS, STATUS, END, END, END},
     {100, 55, 55, 80, 64, 66, 60, 55, 55, 0, 0, 0}, {25, 0}, 1, 0, 8},
    {95, 20, {NUMBER, LIFE, FATIGUE, AI, STATUS, END, END, END, END, END, END, END},
     {20, 55, 55, 80, 54, 0, 0, 0, 0, 0, 0, 0}, {28, 340}, 2, 10, 20},
    {95, 20, {NUMBER, LIFE, FATIGUE, AI, STATUS, END, END, END, END, END, END, END},
     {20, 55, 55, 80, 54, 0, 0, 0, 0, 0, 0, 0}, {28, 340}, 2, 10, 20},
    {69, 15, ROSTER_NUMBERED(60), {180, 0}, 1, 20, 20},
    {69, 15, ROSTER_NUMBERED(55), {30, 335}, 2, 20, 40},
    // The guests' second block x is never used: they scroll in one block.
    {69, 15, {NAME, LIFE, FATIGUE, AI, STATUS, END, END, END, END, END, END, END},
     {140, 60, 60, 80, 80, 0, 0, 0, 0, 0, 0, 0}, {100, 330}, 1, 20, 40},
    {69, 15, ROSTER_NUMBERED(55), {30, 335}, 2, 20, 40},
};
#undef ROSTER_NUMBERED

// Counts the entries looked at for one view, not the rows drawn, because vacant slots are skipped
// later. Guests give 20 x 1 = 20 of 40 entries and therefore need arrows; marines give 20 x 2 = 40
// of 40 and don't.
int roster_rows_shown(const RosterPage& page)
{
    return page.rows_per_block == 0 ? page.maximum : page.rows_per_block * page.blocks;
}

// --- tab pictures and the tab picker ---------------------------------------------------

void roster_tab_pictures(int load)
{
    char name[32];
    for (int tab = 0; tab < 9; ++tab)
        for (int state = 0; state < 2; ++state) {
            // Freed before any load, so a second load does not leak the earlier picture; with load
            // 0 this is the whole job.
            free_bitmap(&roster_tab_images[tab][state]);
            if (!load) continue;
            std::snprintf(name, sizeof name, "ros%d%d.bmp", tab, state);
            load_bitmap(name, &roster_tab_images[tab][state]);
        }
}

// Lets the player pick a tab from a list made of the tab pictures. It returns the tab number, or
// -1 when nothing was picked or the pictures are not loaded. Any positive `first` leaves out tab
// 0, so the picked row has to be shifted back: with first = 1, row 2 is tab 3.
int roster_tab_choose(int top, int left, int first)
{
    first = first > 0 ? 1 : 0;
    const int rows = 9 - first;
    // One pixel is added between rows, so a missing picture of height 0 gives 1; that is why the
    // check below refuses row_height <= 1 and not just 0.
    const int row_height = roster_tab_images[0][1].height + 1;
    int width = 0;
    for (int tab = first; tab < 9; ++tab) width = std::max(width, int(roster_tab_images[tab][1].width));
    if (row_height <= 1 || width <= 0) return -1;
    // One tall strip for each picture state, with the tabs stacked at row_height steps. The strips
    // are temporary and are freed here whether or not a tab was picked.
    BitmapHandle strips[2];
    for (int state = 0; state < 2; ++state) {
        create_bitmap(&strips[state], nullptr, rows * row_height, width);
        for (int r = 0; r < rows; ++r) {
            const BitmapHandle& tab = roster_tab_images[first + r][state];
            blit_into_bitmap(&strips[state], &tab, 0, 0, tab.height, tab.width, r * row_height, 0, true);
        }
    }
    const int picked = drop_down_list(strips, top, left, rows, 0, row_height, top - 5, left - 5,
                                      strips[0].height + top + 10, width + left + 10);
    for (BitmapHandle& s : strips) free_bitmap(&s);
    return picked < 0 || picked >= rows ? -1 : first + picked;
}

// Serves the Roster and the tactical screen's crew page alike. On the tactical screen tab 0 is not
// offered and the choice is compared with crew_category; on the Roster it is compared with
// roster_tab. Picking the tab already shown redraws nothing and so keeps the scroll position.
int roster_tab_picked(Hotspot)
{
    const bool tactical = active_screen == SCREEN_TACTICAL;
    const int tab = roster_tab_choose(PICKER_TOP, PICKER_LEFT, tactical ? 1 : 0);
    if (tab < 0) return 0;
    if (tactical) {
        if (tab == crew_category) return 0;
        crew_page_number = 0;
        crew_page_show(tab);
    } else if (tab != roster_tab) {
        roster_show_page(tab);
    }
    return 0;
}

// --- row fillers -------------------------------------------------------------------------

namespace {

// Turns an entry counted within one crew kind into the member in that slot; null when no player
// assets are loaded.
CrewMember* member_of(int first_slot, int entry) { return papi ? papi_crew_slot(papi, first_slot + entry) : nullptr; }

// Dead, vacant and cloning members have no meaningful numbers, but the fillers still write their
// status text.
bool no_values(const CrewMember* m) { return m->GetFlags() & (CREW_DEAD | CREW_VACANT | CREW_CLONING); }

// Cuts text that is too long to the cell size. A null becomes an empty cell, which is not the same
// as "--": draw_list turns "--" into "N/A" and leaves an empty text blank.
void put(char* text, const char* value) { std::snprintf(text, ROSTER_TEXT_SIZE, "%s", value ? value : ""); }
void put_number(char* text, int value) { std::snprintf(text, ROSTER_TEXT_SIZE, "%d", value); }

// Life, fatigue and rating, left "--" for a member without values.
void fill_common(const CrewMember* m, char texts[ROSTER_COLUMN_IDS][ROSTER_TEXT_SIZE], bool fatigue_and_rating)
{
    if (no_values(m)) return;
    put_number(texts[LIFE], m->GetHealth());
    if (!fatigue_and_rating) return;
    // GetInjury reads the fatigue factor.
    put_number(texts[FATIGUE], m->GetInjury());
    put_number(texts[AI], m->SkillRating());
}

// Fills rows for crew kinds shown by number instead of name. The number is the slot's, not the
// row's: entry 4 reads "5." even when vacant slots before it move it up to the third row.
void fill_numbered(int first_slot, int entry, char texts[ROSTER_COLUMN_IDS][ROSTER_TEXT_SIZE],
                   int64_t colours[ROSTER_COLUMN_IDS])
{
    const CrewMember* m = member_of(first_slot, entry);
    if (!m) return;
    colours[NUMBER] = TEXT_GREY;
    colours[LIFE] = m->StatusColor();
    std::snprintf(texts[NUMBER], ROSTER_TEXT_SIZE, "%d.", entry + 1);
    fill_common(m, texts, true);
    put(texts[STATUS], m->StatusText());
}

}  // namespace

// Entry 0 is the player, with the rank as title and the profile's name; entries 1 to 8 take their
// titles from items 446 to 453. The status colour set on the name carries on through the rest of
// the row.
void roster_row_officer(int entry, char texts[ROSTER_COLUMN_IDS][ROSTER_TEXT_SIZE], int64_t colours[ROSTER_COLUMN_IDS])
{
    const CrewMember* m = member_of(0, entry);
    if (!m) return;
    colours[TITLE] = TEXT_GREY;
    colours[NAME] = m->StatusColor();
    put(texts[TITLE], entry == 0 ? papi_rank_name(papi) : item_display_name(445 + entry));
    put(texts[NAME], entry == 0 ? papi->player_name.c_str() : m->Name());
    // The player's own fatigue and rating are not shown.
    fill_common(m, texts, entry != 0);
    put(texts[STATUS], m->StatusText());
}

void roster_row_pilot(int entry, char texts[ROSTER_COLUMN_IDS][ROSTER_TEXT_SIZE], int64_t colours[ROSTER_COLUMN_IDS])
{
    const CrewMember* m = member_of(PAPI_FIRST_PILOT, entry);
    if (!m) return;
    colours[NAME] = TEXT_GREY;
    colours[LIFE] = m->StatusColor();
    put(texts[NAME], m->Name());
    fill_common(m, texts, true);
    // The four pilot columns stay "--" when the slot's object is not a CrewPilot or the pilot has
    // no values.
    if (const auto* pilot = dynamic_cast<const CrewPilot*>(m); pilot && !no_values(m)) {
        put_number(texts[DOG], pilot->dog_fighting);
        put_number(texts[BOMBING], pilot->bombing);
        put_number(texts[MISSIONS], pilot->missions);
        put_number(texts[KILLS], pilot->kills);
    }
    put(texts[STATUS], m->StatusText());
}

// Shared by tabs 3 and 4, and told apart by the global roster_tab because a filler is not passed
// the tab. roster_tab must therefore be set before the list is drawn, as roster_show_page does.
void roster_row_engineer(int entry, char texts[ROSTER_COLUMN_IDS][ROSTER_TEXT_SIZE], int64_t colours[ROSTER_COLUMN_IDS])
{
    fill_numbered(roster_tab == 4 ? PAPI_FIRST_FLIGHT_ENGINEER : PAPI_FIRST_SYSTEM_ENGINEER, entry, texts, colours);
}

void roster_row_medic(int entry, char texts[ROSTER_COLUMN_IDS][ROSTER_TEXT_SIZE], int64_t colours[ROSTER_COLUMN_IDS])
{
    fill_numbered(PAPI_FIRST_MEDIC, entry, texts, colours);
}

void roster_row_marine(int entry, char texts[ROSTER_COLUMN_IDS][ROSTER_TEXT_SIZE], int64_t colours[ROSTER_COLUMN_IDS])
{
    fill_numbered(PAPI_FIRST_MARINE, entry, texts, colours);
}

// Guests are shown by name without a number, and no column is set to grey, so the whole row takes
// the status colour.
void roster_row_guest(int entry, char texts[ROSTER_COLUMN_IDS][ROSTER_TEXT_SIZE], int64_t colours[ROSTER_COLUMN_IDS])
{
    const CrewMember* m = member_of(PAPI_FIRST_GUEST, entry);
    if (!m) return;
    colours[NAME] = m->StatusColor();
    put(texts[NAME], m->Name());
    fill_common(m, texts, true);
    put(texts[STATUS], m->StatusText());
}

void roster_row_prisoner(int entry, char texts[ROSTER_COLUMN_IDS][ROSTER_TEXT_SIZE],
                         int64_t colours[ROSTER_COLUMN_IDS])
{
    fill_numbered(PAPI_FIRST_PRISONER, entry, texts, colours);
}

// Gives null for tab 0 and for numbers outside the lists; draw_list then draws no rows.
RosterRowFiller roster_row_filler(int tab)
{
    switch (tab) {
    case 1: return roster_row_officer;
    case 2: return roster_row_pilot;
    case 3:
    case 4: return roster_row_engineer;
    case 5: return roster_row_medic;
    case 6: return roster_row_marine;
    case 7: return roster_row_guest;
    case 8: return roster_row_prisoner;
    default: return nullptr;
    }
}

// --- the crew lists --------------------------------------------------------------------

namespace {

// Clamps so that no tab number can index outside the table; tab 0 falls back to the officers'
// page.
const RosterPage& page_of(int tab) { return roster_pages[std::clamp(tab, 1, ROSTER_TABS - 1) - 1]; }

// The x just past a block's last column: the second block of tab 3 ends at 340 + 20 + 55 + 55 + 80
// + 54 = 604.
int block_right(const RosterPage& page, int block)
{
    int x = page.block_x[block];
    for (int c = 0; c < ROSTER_COLUMNS && page.columns[c] != END; ++c) x += page.widths[c];
    return x;
}

void line(int x1, int x2, int y, uint32_t colour)
{
    if (g_renderer) g_renderer->DrawLine2D(float(x1), float(y), float(x2), float(y), colour);
}

// Without a renderer a height of 12 stands in, so the row hotspots still get a usable size.
int text_height_of(const char* text) { return g_renderer ? g_renderer->GetTextHeight(text, -1) : 12; }

// Wipes an area the size of the first pilot portrait whichever portrait is up, so officer and
// pilot pictures must not be larger than that one or their edges would stay on screen.
void clear_portrait()
{
    if (roster_portrait_slot == -1) return;
    const BitmapHandle& first = pilot_portrait_pictures[0];
    restore_background(PORTRAIT_TOP, PORTRAIT_LEFT, first.height, first.width);
    roster_portrait_slot = -1;
}

// Shows the portrait for the row under the pointer. The result packs list and entry: officer 8 is
// 8, and pilot 3 is 16 + 3 = 19. Event 0 takes the portrait away, and a result equal to the
// current slot is ignored to avoid drawing it again.
int portrait_hover(Hotspot h)
{
    if (h.event == 0) {
        clear_portrait();
        return 0;
    }
    if (h.result < 0 || h.result == roster_portrait_slot) return 0;
    const BitmapHandle* picture = nullptr;
    if (h.result < PORTRAIT_PAGE_STEP) {
        if (h.result < 9) picture = &officer_portrait_pictures[h.result];
    } else if (h.result - PORTRAIT_PAGE_STEP < 8) {
        picture = &pilot_portrait_pictures[h.result - PORTRAIT_PAGE_STEP];
    }
    clear_portrait();
    // Recorded even when there is no picture to draw, so that the same row is not handled again on
    // the next event.
    roster_portrait_slot = h.result;
    if (picture && picture->texture >= 0) blit_bitmap(picture, PORTRAIT_TOP, PORTRAIT_LEFT, true);
    return 0;
}

// Declared early because draw_list registers list_scrolled, which in turn calls draw_list.
void draw_list(int tab);

// The arrow's result is the new first entry. Only the area below the header is wiped, from the
// first row's y down to 440 on every page, because the header is not drawn again here.
int list_scrolled(Hotspot h)
{
    const RosterPage& page = page_of(roster_tab);
    roster_first_entry = std::max(0, h.result);
    restore_background(page.header_y + 42, 25, 398 - page.header_y, 600);
    draw_list(roster_tab);
    return 0;
}

// Also resets the scroll position, so it has to run before draw_list on a new page, and scrolling
// must not call it. The two title lines are 14 pixels apart, the double rule lies at +28 and +30,
// and the rows start at +42.
void draw_header(int tab)
{
    const RosterPage& page = page_of(tab);
    roster_first_entry = 0;
    select_screen_font(&roster_font);
    set_text_colour(TEXT_GREY);
    for (int block = 0; block < page.blocks; ++block) {
        for (int row = 0; row < 2; ++row) {
            int x = page.block_x[block];
            for (int c = 0; c < ROSTER_COLUMNS && page.columns[c] != END; ++c) {
                const CrewColumnKind& kind = crew_column_kinds[page.columns[c]];
                crew_cell_text(row == 0 ? kind.line1 : kind.line2, page.header_y + 14 * row, x, page.widths[c],
                               kind.align);
                x += page.widths[c];
            }
        }
        for (int dy : {28, 30}) line(page.block_x[block], block_right(page, block), page.header_y + dy, TEXT_GREY);
    }
}

// Draws the entries from roster_first_entry on and renews the list's own hotspots, the arrows in
// layer 3 and the portrait areas in layer 4. The tab picker's button in layer 2 belongs to
// roster_show_page and is not registered again here.
void draw_list(int tab)
{
    const RosterPage& page = page_of(tab);
    clear_hotspots(3, true);
    // Its result of -1 makes portrait_hover ignore this area except for event 0, which clears the
    // portrait.
    Hotspot* passive = add_area_hotspot(0, 0, -1, -1, 4, -1, portrait_hover);
    passive->flags = HOTSPOT_PASSIVE;
    const int shown = roster_rows_shown(page);
    // Of the present pages only the guests' has more entries than it shows.
    if (shown < page.maximum) {
        BitmapHandle(&arrows)[6][2] = arrow_pictures;
        const int x = page.block_x[0] - 20;
        // Scrolling knows two positions. At the top the lower arrow is live and jumps to entry
        // `shown`; further down the upper arrow is live and returns to 0. For the guests that is
        // 0-19 and 20-39, so a page with more than twice the shown entries would have some that
        // can't be reached.
        if (roster_first_entry > 0) {
            add_bitmap_button(&arrows[0][1], page.header_y, x, 3, 0, list_scrolled);
            blit_bitmap(&arrows[0][1], page.header_y, x, true);
            blit_bitmap(&arrows[1][0], page.header_y + 14, x, true);
        } else {
            blit_bitmap(&arrows[0][0], page.header_y, x, true);
            add_bitmap_button(&arrows[1][1], page.header_y + 14, x, 3, shown, list_scrolled);
            blit_bitmap(&arrows[1][1], page.header_y + 14, x, true);
        }
    }
    const RosterRowFiller filler = roster_row_filler(tab);
    const int row_text_height = text_height_of("XXX");
    int rows = 0;
    for (int i = 0; i < shown && filler; ++i) {
        const int entry = roster_first_entry + i;
        if (entry >= page.maximum) break;
        // This check and the filler look up the slot separately, so crew_category_first_slot must
        // agree with the first slot used by the tab's filler; otherwise one member would be tested
        // and another shown.
        const CrewMember* m = papi ? papi_crew_slot(papi, crew_category_first_slot[tab - 1] + entry) : nullptr;
        if (!m || !m->IsFilled()) continue;
        char texts[ROSTER_COLUMN_IDS][ROSTER_TEXT_SIZE];
        int64_t colours[ROSTER_COLUMN_IDS];
        for (int c = 0; c < ROSTER_COLUMN_IDS; ++c) {
            // Every column starts as "--", so a filler writes just what it knows and the rest is
            // shown as "N/A".
            std::strcpy(texts[c], "--");
            colours[c] = NO_COLOUR;
        }
        filler(entry, texts, colours);
        // Rows are packed: the block follows the rows drawn, so that vacant
        // slots leave no gap in either block.
        const int block = page.rows_per_block > 0 && rows >= page.rows_per_block ? 1 : 0;
        // With 10 rows per block on tab 3, the thirteenth drawn row (rows = 12) goes to block 1 at
        // y = (12 - 10) x 20 + 95 + 42 = 177.
        const int y = (rows - page.rows_per_block * block) * page.row_height + page.header_y + 42;
        int x = page.block_x[std::min(block, 1)];
        for (int c = 0; c < ROSTER_COLUMNS && page.columns[c] != END; ++c) {
            const int id = page.columns[c];
            select_screen_font(id == TITLE || id == NAME || id == STATUS ? &roster_font : nullptr);
            // Larger than a filler's text, to leave room for the percent sign.
            char shown_text[ROSTER_TEXT_SIZE + 2];
            const bool percent = id == LIFE || id == FATIGUE || id == AI || id == DOG || id == BOMBING;
            if (std::strcmp(texts[id], "--") == 0) std::snprintf(shown_text, sizeof shown_text, "N/A");
            else std::snprintf(shown_text, sizeof shown_text, percent ? "%s%%" : "%s", texts[id]);
            // A column without a colour keeps the one set before it, so one status colour runs on
            // to the end of the row. The first column of a page needs a colour from its filler, or
            // it would take over the previous row's.
            if (colours[id] != NO_COLOUR) set_text_colour(uint32_t(colours[id]));
            crew_cell_text(shown_text, y, x, page.widths[c], crew_column_kinds[id].align);
            x += page.widths[c];
        }
        // Officers and pilots are the lists with portraits. Both have a single block, so the area
        // runs from that block's left edge to x - 1, x having moved past the last column.
        if (tab == 1 || tab == 2) {
            Hotspot* h = add_area_hotspot(y, page.block_x[0], y + row_text_height - 1, x - 1, 4,
                                          (tab - 1) * PORTRAIT_PAGE_STEP + entry, portrait_hover);
            h->flags = HOTSPOT_HOVER;
        }
        ++rows;
    }
}

}  // namespace

// Without command ship 1 the tab is forced to 0 and no picker is offered, so the crew lists can't
// be reached. roster_tab is set first because the button picture and the engineers' filler read
// it.
void roster_show_page(int tab)
{
    const bool crew = papi && papi->command_ship == 1;
    roster_tab = crew ? std::clamp(tab, 0, ROSTER_TABS - 1) : 0;
    clear_hotspots(2, true);
    // The background restored below removes any portrait. If the slot were kept, returning to this
    // list and pointing at the same row would count as already shown and draw nothing.
    roster_portrait_slot = -1;
    BitmapHandle* button = &roster_tab_images[roster_tab][1];
    if (crew) {
        Hotspot* h = add_bitmap_button(button, PICKER_TOP, PICKER_LEFT, 2, 0, roster_tab_picked);
        h->flags |= HOTSPOT_HOVER;
    }
    restore_background(60, 20, 400, 600);
    if (crew) blit_bitmap(button, PICKER_TOP, PICKER_LEFT, false);
    if (roster_tab == 0) {
        select_screen_font(nullptr);
        set_text_colour(TEXT_GREY);
        roster_statistics(papi, ROSTER_REQUEST_STATISTICS, 0, 85, 26, 320);
        if (caste_in_first_three()) roster_statistics(papi, ROSTER_REQUEST_MEDALS, 0, 85, 344, 610);
        if (crew) roster_crew_stats(papi);
        return;
    }
    draw_header(roster_tab);
    draw_list(roster_tab);
}

// Loads the pictures and the list font, shows the statistics page and runs the screen until it
// ends. The releases after run_screen match the loads before it, and a new resource needs both
// halves.
int roster_screen()
{
    open_screen_frame("ros-on.bmp");
    set_text_colour(TEXT_GREEN);
    roster_tab_pictures(1);
    crew_portraits_load(1);
    create_screen_font(&roster_font);
    clear_hotspots(1, true);
    roster_show_page(0);
    const int result = run_screen();
    return_screen = active_screen;
    crew_portraits_load(0);
    delete_screen_font(&roster_font);
    // Drops the selection after the deletion, so that later text is not drawn with the deleted
    // font.
    select_screen_font(nullptr);
    roster_tab_pictures(0);
    clear_hotspots(1, true);
    return result;
}

// --- the statistics panels ------------------------------------------------------------

namespace {

std::string text_of(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string text_of(const char* format, ...)
{
    // Longer results are cut to 255 characters.
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// A null gives an empty text, and a text shorter than three characters is returned whole.
std::string first3(const char* text) { return std::string(text ? text : "").substr(0, 3); }

// Where the ship is: docked at a base (with that base's race and caste), in
// its home region, or nothing.
std::string launch_status(const PlayerAssets* p)
{
    // The status decides before any location is looked at, so a dock location left in the record
    // has no effect for these values.
    if (p->status == 2 || p->status == 3 || p->status == 5) return "- - - - -";
    if (p->status == 4) return "MIA";
    if (!p->dock_location.empty()) {
        // A dock location that is not in the launch base table gives index -1; its name is still
        // shown, followed by empty brackets "[/]".
        const int base = launch_base_index(p->dock_location.c_str());
        const char* race = base >= 0 ? launch_base_at(base).Text(3) : nullptr;
        const char* caste = base >= 0 ? launch_base_at(base).Text(4) : nullptr;
        return text_of("%s %s [%s/%s]", msg_lookup("ROSTER_WHERE1"), p->dock_location.c_str(), first3(race).c_str(),
                       first3(caste).c_str());
    }
    if (!p->home_region.empty())
        return text_of("%s %s %s", msg_lookup("ROSTER_WHERE2"), p->home_region.c_str(), msg_lookup("ROSTER_WHERE3"));
    return "";
}

// The values are matched to these labels by position, so the order here must follow the order of
// the value() calls in statistics_rows. The three money labels are also compared by their text
// there, so renaming one must be done in both places.
const char* const COMMANDER_LABELS[17] = {
    "NAME/AGE",   "RACE/CASTE", "CAREER", "RANK",           "STATUS",            "PRIMARY ASSET",
    "ASSET NAME", "PRIMARY BASE", "ASSIGNMENT", "VIOLATIONS", "FINANCES", "SALARY", "INVENTORY VALUE",
    "EXPERIENCE POINTS", "LAUNCH STATUS", "COMMISSION DATE", "CURRENT DATE"};

// Builds the labels first, then fills the values in from the top. A commander (career 0) has 17
// rows, others 14 without the money rows.
std::vector<RosterRow> statistics_rows(const PlayerAssets* p)
{
    const bool commander = p->career == 0;
    std::vector<RosterRow> rows;
    for (const char* label : COMMANDER_LABELS) {
        const bool money_row = !std::strcmp(label, "FINANCES") || !std::strcmp(label, "SALARY") ||
                               !std::strcmp(label, "INVENTORY VALUE");
        if (money_row && !commander) continue;
        rows.push_back({label, ""});
    }
    size_t row = 0;
    // Each call moves on one row even for an empty value, so a row with nothing to show still
    // needs its call; leaving it out would shift every later value up.
    auto value = [&](const std::string& v) {
        if (row < rows.size()) rows[row].value = v;
        ++row;
    };
    const bool ranked = caste_in_first_three_or_police();
    value(text_of("%s/%d", p->player_name.c_str(), papi_player_age(p)));
    value(text_of("%s/%s", papi_race_name(p), papi_caste_name(p)));
    value(papi_career_name(p));
    value(ranked ? papi_rank_name(p) : "N/A");
    value(papi_status_name(p));
    const bool no_asset = asset_class_is_none();
    value(no_asset ? "" : p->asset_class);
    value(no_asset ? "" : p->asset_name);
    // Outside roam mode the base is blank; within it the launch zone is preferred and the launch
    // base is used when no zone is set.
    value(p->game_mode == GAME_MODE_ROAM ? (p->launch_zone.empty() ? p->launch_base : p->launch_zone) : "");
    // Instant action stops at the ninth row, ASSIGNMENT. The later rows keep their labels with
    // empty values.
    if (p->game_mode == GAME_MODE_INSTANT_ACTION) {
        value(p->instant_action_entered == 0 ? msg_lookup("ROSTER_INSTANTACTION") : "");
        return rows;
    }
    value(papi_game_mode_name(p));
    // Violations are given for race 1 with caste 0 or 2; everyone else reads "N/A".
    const bool counted = p->race == 1 && (p->caste == 0 || p->caste == 2);
    value(counted ? text_of("%d", int(p->time_records.violations)) : "N/A");
    // Must be the same condition that kept the money labels above, or the values after it would
    // land three rows off.
    if (commander) {
        // Money and pay in 64 bits: a long is 32 bits on some systems.
        value(text_of("%" PRIu64, p->money));
        value(ranked ? text_of("%" PRId64, int64_t(p->salary)) : "N/A");
        value(text_of("%" PRId64, int64_t(papi_asset_value(const_cast<PlayerAssets*>(p)))));
    }
    value(text_of("%d", int(p->experience)));
    value(launch_status(p));
    // The commission date is one fixed game time for every player; the current date below it comes
    // from the game minutes.
    value(format_game_time(game_time_from_date(4, 4, 3035, 21, 0)));
    value(format_game_time(uint32_t(papi_game_minutes(p))));
    return rows;
}

void draw_title(const char* title, int top, int left, int right)
{
    set_text_colour(WHITE);
    draw_label(top, midpoint(left, right), 2, title);
    line(left, right, top + 14, WHITE);
    line(left, right, top + 16, WHITE);
}

// The first row lies 32 below the title and the others follow at 16-pixel steps, so 17 statistics
// rows from top 85 run from y 117 to 373. A row with an empty value gets its label alone.
void draw_rows(const std::vector<RosterRow>& rows, int top, int left, int right)
{
    set_text_colour(TEXT_GREY);
    int y = top + 32;
    for (const RosterRow& r : rows) {
        draw_label(y, left, 0, r.label.c_str());
        if (!r.value.empty()) draw_label(y, right, 1, r.value.c_str());
        y += 16;
    }
}

}  // namespace

// Gives the rows without drawing them; a null player or an unknown request gives an empty list.
std::vector<RosterRow> roster_statistics_rows(const PlayerAssets* p, int request)
{
    std::vector<RosterRow> rows;
    if (!p) return rows;
    if (request == ROSTER_REQUEST_STATISTICS) return statistics_rows(p);
    if (request != ROSTER_REQUEST_MEDALS) return rows;
    for (int medal = 0; medal < PAPI_MEDALS; ++medal) {
        // The order of the universe and the eye of Andromeda are a commander's.
        if ((medal == 0 || medal == 2) && p->career != 0) continue;
        rows.push_back({papi_medal_name(medal), text_of("%d", int(p->medals[medal]))});
    }
    return rows;
}

// Variants other than 0 draw nothing, and an unknown request returns before a title is drawn.
void roster_statistics(const PlayerAssets* p, int request, int variant, int top, int left, int right)
{
    if (!p || variant != 0) return;
    if (request == ROSTER_REQUEST_STATISTICS) draw_title(msg_lookup("ROSTER_STATISTICS"), top, left, right);
    else if (request == ROSTER_REQUEST_MEDALS) draw_title(msg_lookup("ROSTER_MEDALS"), top, left, right);
    else return;
    draw_rows(roster_statistics_rows(p, request), top, left, right);
}

// Lists the head count of each crew kind between the officers and the total, nine rows in all.
// Guests and prisoners count towards the total.
std::vector<RosterRow> roster_crew_rows(PlayerAssets* p)
{
    std::vector<RosterRow> rows;
    if (!p) return rows;
    using Count = int (*)(PlayerAssets*);
    // The order must match the item names 454 to 460 read in the loop, pilots first and prisoners
    // last; swapping two entries would put counts under the wrong names.
    static const Count COUNTS[7] = {papi_count_pilots,  papi_count_system_engineers, papi_count_flight_engineers,
                                    papi_count_medics,  papi_count_marines,          papi_count_guests,
                                    papi_count_prisoners};
    int total = papi_count_officers(p);
    rows.push_back({msg_lookup("ROSTER_CMDPERSONNEL"), text_of("%d", total)});
    for (int k = 0; k < 7; ++k) {
        const char* item = item_display_name(454 + k);
        // Trailing blanks are cut so that the plural S follows the word directly; a missing name
        // leaves a row labelled just "S".
        std::string name = item ? item : "";
        while (!name.empty() && name.back() == ' ') name.pop_back();
        const int n = COUNTS[k](p);
        total += n;
        rows.push_back({name + "S", text_of("%d", n)});
    }
    rows.push_back({msg_lookup("ROSTER_CREWTOTAL"), text_of("%d", total)});
    return rows;
}

void roster_crew_stats(PlayerAssets* p)
{
    if (!p) return;
    // Shares the right-hand column with the medals, which roster_show_page draws under this same
    // caste test. With medals above, the panel starts at 275, leaving room for medal rows down to
    // y 261; without them it moves up to 85.
    const int top = caste_in_first_three() ? 275 : 85;
    draw_title(msg_lookup("ROSTER_CREWSTATS"), top, 344, 610);
    draw_rows(roster_crew_rows(p), top, 344, 610);
}
