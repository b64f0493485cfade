// The Tradcom screen: the trade computer of screen 9. It trades with the
// selected market (stocks, prices and the trend are the market module's),
// moves what it buys and sells through the asset object's cargo or the
// craft's own cargo counts, and places hired crew. The category pictures,
// gauges, craft labels and the finances line are the Logistix screen's.

#include "frontend/tradcom.h"

#include <strings.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/graphics/displaydevice.h"
#include "frontend/bitmap.h"
#include "frontend/choosers.h"
#include "frontend/dispatcher.h"
#include "frontend/finances.h"
#include "frontend/hotspot.h"
#include "frontend/logistix.h"
#include "frontend/logistix_cargo.h"
#include "frontend/screenloop.h"
#include "frontend/texts.h"
#include "host/win/crand.h"
#include "player_assets/assetclass.h"
#include "player_assets/compartment.h"
#include "player_assets/craftrecords.h"
#include "player_assets/crewmember.h"
#include "player_assets/gamedata.h"
#include "player_assets/gamedata_records.h"
#include "player_assets/market.h"
#include "player_assets/messages.h"
#include "player_assets/navigation.h"
#include "player_assets/papi.h"
#include "player_assets/papi_cargo.h"
#include "player_assets/papi_crew.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"

namespace {

// Values of selected_kind that the trade code tells apart. Any other value is treated as the
// transporter by show_loads and holds no goods in tradcom_held_count.
constexpr int LOCATION_SHIP = 0, LOCATION_SHUTTLE = 2, LOCATION_OTHER_CRAFT = 3;
constexpr int CASTE_EARTHCOM = 0, CASTE_INSURGENT = 1, CASTE_MILITARY = 2, CASTE_POLICE = 6;
constexpr int RACE_TERRAN = 1, CAREER_COMMANDER = 0;
constexpr int FIRST_HIRE = 455, LAST_HIRE = 458;
constexpr int KIND_SYSTEM_ENGINEERS = 455, KIND_MARINES = 458, KIND_GUESTS = 459, KIND_PRISONERS = 460;
constexpr int KIND_SPARE_FIGHTER = 168, KIND_SPARE_SHUTTLE = 225;
constexpr int BAY_CREW = 4, BAY_SPECIAL = 5;
constexpr int SHUTTLE_SEATS = 20, OTHER_CRAFT_SEATS = 4;
// Bases to which the craft's index is added: shuttle 2 has location 77, crew assignment 844 and
// pilot assignment 865.
constexpr int SHUTTLE_LOCATION = 75, SHUTTLE_ASSIGNMENT = 842, SHUTTLE_PILOT_ASSIGNMENT = 863;
constexpr int OTHER_CRAFT_LOCATION = 91, OTHER_CRAFT_ASSIGNMENT = 883;
constexpr int16_t NO_ASSIGNMENT = 0x7FFF;
// Marks a shuttle that carries no other craft.
constexpr uint8_t NO_CRAFT = 99;
constexpr int ROW_TOP = 110, ROW_STEP = 15;
constexpr uint32_t TEXT_WHITE = 0xFFFFFFFFu, TEXT_DIM = 0xFF5A5F64u;
// Selling discount pairs (low, high) in percent by Index Number.
constexpr int DISCOUNT[8][2] = {{2, 5}, {5, 10}, {5, 10}, {5, 15}, {5, 15}, {10, 15}, {10, 15}, {0, 0}};
// The crew slots of the kinds that can be hired.
constexpr int HIRE_SLOTS[4][2] = {{17, 36}, {37, 56}, {57, 76}, {77, 116}};

// The list's state. The first three are set together when a category opens, and row r stands for
// kind first_shown + r up to last_kind. details_kind is the kind whose details are on screen, -1
// for an empty box; -2 equals neither and so forces the next item_details call to repaint.
int category = 0, first_shown = 0, last_kind = 0, details_kind = -1;
// Damaged parts by item kind, recounted by each tradcom_show_category call and not by a single
// trade.
int16_t needed_parts[PAPI_ITEM_KINDS] = {};
int fonts[2] = {-1, -1};
BitmapHandle gauge_frame, gauge_fill, personnel_pictures[2], trade_buttons[3][2];

// The trading location is the craft selection shared with other screens, so it has to be set
// before anything here reads it; tradcom_screen does that first.
int location_kind() { return selected_kind; }
int location_index() { return selected_craft; }
bool in_records(int n) { return n >= 0 && n < CRAFT_RECORDS; }
bool personnel_page() { return category == TRADCOM_PERSONNEL; }
// Goes by the item's own bay, whereas personnel_page goes by the open category.
bool crew_kind(int kind) { return ItemRecord::CargoBay(kind) == BAY_CREW; }
void second_font() { select_screen_font(&fonts[1]); }

int text_width(const char* text) { return g_renderer && text ? g_renderer->GetTextWidth(text, -1) : 0; }

// The base's price of one unit, never below 0.
int64_t price_of(int kind) { return std::max<int64_t>(0, papi_market_price(kind)); }

// The units of the kinds on a shuttle or other craft's cargo counts.
int16_t* craft_cargo(int kind)
{
    // The result points into the player record, so a write through it changes the cargo. Null
    // means that the location has no counts of its own, as with the command ship, or that the
    // craft or kind is out of range.
    const int n = location_index();
    if (!papi || !in_records(n) || kind < 0 || kind >= CRAFT_CARGO_KINDS) return nullptr;
    if (location_kind() == LOCATION_SHUTTLE) return &papi->shuttles[n].cargo[kind];
    if (location_kind() == LOCATION_OTHER_CRAFT) return &papi->other_craft[n].cargo[kind];
    return nullptr;
}

int first_kind_of(int c) { return c == TRADCOM_PERSONNEL ? FIRST_HIRE : ITEM_CATEGORY_FIRST[c]; }
// A goods category ends one kind before the next begins, so the table needs an entry past the last
// goods category. Personnel has a fixed range, 455 to 458.
int last_kind_of(int c) { return c == TRADCOM_PERSONNEL ? LAST_HIRE : ITEM_CATEGORY_FIRST[c + 1] - 1; }

BitmapHandle* category_picture(int c, int state)
{
    return c == TRADCOM_PERSONNEL ? &personnel_pictures[state] : &category_buttons[std::clamp(c, 0, 7)][state];
}

// --- needed parts ----------------------------------------------------------------------

void add_damaged(const CompartmentRecord& r)
{
    // The damage is stored by part position; the system type turns that position into an item
    // kind. Positions without a valid kind are left out.
    const SystemType& t = system_record(r.system_type);
    for (int i = 0; i < COMPARTMENT_PARTS; ++i) {
        if (r.damaged_parts[i] == 0) continue;
        const int kind = t.PartKind(i);
        if (kind >= 0 && kind < PAPI_ITEM_KINDS)
            needed_parts[kind] = int16_t(std::min(0x7FFF, needed_parts[kind] + r.damaged_parts[i]));
    }
}

void count_needed_parts()
{
    // The counts are added up, so without this reset each reopening of a category would add the
    // same damage again.
    std::fill(std::begin(needed_parts), std::end(needed_parts), int16_t(0));
    if (!papi) return;
    for (const CompartmentRecord& r : papi->ship_systems) add_damaged(r);
    // The craft count is capped at the record array's size, and destroyed craft are skipped
    // because their damage calls for no parts.
    for (int n = 0; n < std::min(craft_count(1), CRAFT_RECORDS); ++n)
        if (papi->fighters[n].state != CRAFT_DESTROYED)
            for (const CompartmentRecord& r : papi->fighters[n].systems) add_damaged(r);
    for (int n = 0; n < std::min(craft_count(2), CRAFT_RECORDS); ++n)
        if (papi->shuttles[n].state != CRAFT_DESTROYED)
            for (const CompartmentRecord& r : papi->shuttles[n].systems) add_damaged(r);
    for (int n = 0; n < std::min(craft_count(3), CRAFT_RECORDS); ++n)
        if (papi->other_craft[n].state != CRAFT_DESTROYED)
            for (const CompartmentRecord& r : papi->other_craft[n].systems) add_damaged(r);
}

// --- the bay gauges -----------------------------------------------------------------------

// Crew aboard shuttle n: assigned to it and in its location.
int shuttle_crew_aboard(int n)
{
    int aboard = 0;
    for (int slot = 0; slot < PAPI_CREW_SLOTS; ++slot) {
        const CrewMember* m = papi_crew_slot(papi, slot);
        // Both tests are needed: a member assigned to the shuttle but staying elsewhere takes no
        // seat, and neither does one in it with another assignment.
        if (!m || m->GetLocationId() != SHUTTLE_LOCATION + n) continue;
        const int a = m->GetAssignment();
        if (a == SHUTTLE_ASSIGNMENT + n || a == SHUTTLE_PILOT_ASSIGNMENT + n) ++aboard;
    }
    return aboard;
}

int cargo_capacity_of(int kind, int n) { return asset_class_cargo_capacity(craft_class_of(kind, n)); }

// Fills one capacity and one free figure for each bay of the trading location, then draws them in
// a single loop. It is repeated after each trade, since the free space changes.
void show_loads()
{
    if (!papi) return;
    static const char* const SHIP_ROWS[4] = {"CARGO BAY 1:", "CARGO BAY 2:", "WEAPON BAY 1:", "WEAPON BAY 2:"};
    static const char* const SHUTTLE_ROWS[2] = {"CARGO BAY", "CREW"};
    static const char* const OTHER_ROWS[1] = {"CARGO BAY"};
    const int n = location_index();
    int count = 1;
    const char* const* names = OTHER_ROWS;
    int capacity[4] = {}, free_space[4] = {};
    switch (location_kind()) {
    case LOCATION_SHIP:
        count = 4;
        names = SHIP_ROWS;
        for (int i = 0; i < 4; ++i) {
            capacity[i] = bay_capacity(i);
            free_space[i] = bay_free_space(i);
        }
        break;
    case LOCATION_SHUTTLE:
        count = 2;
        names = SHUTTLE_ROWS;
        capacity[0] = cargo_capacity_of(LOCATION_SHUTTLE, n);
        // An invalid craft index gives no free cargo space and never reaches the record arrays.
        free_space[0] = in_records(n) ? papi_shuttle_cargo_free(n) : 0;
        capacity[1] = SHUTTLE_SEATS;
        // With 6 crew aboard, 14 of the 20 seats are free.
        free_space[1] = SHUTTLE_SEATS - (in_records(n) ? shuttle_crew_aboard(n) : 0);
        break;
    case LOCATION_OTHER_CRAFT:
        capacity[0] = cargo_capacity_of(LOCATION_OTHER_CRAFT, n);
        free_space[0] = in_records(n) ? papi_other_craft_cargo_free(n) : 0;
        break;
    default:
        capacity[0] = PAPI_TRANSPORTER_SPACE;
        free_space[0] = papi->transporter_free;
        break;
    }
    char text[16];
    for (int i = 0; i < count; ++i) {
        // Bays fill a grid two wide: the ship's four stand at rows 350, 350, 375 and 375 in
        // columns 35 and 175 by turns. A single bay is centred at column 105.
        const int row = 350 + 25 * (i / 2);
        const int column = count == 1 ? 105 : (i % 2 == 0 ? 35 : 175);
        text_colour = TEXT_GREY;
        draw_label_left(row, column, names[i]);
        // The gauge shows free space, not load: 20 free of 80 gives 25. A capacity of 0 gives 0
        // without dividing, and the clamp keeps an overfull bay at 0.
        const int percent = capacity[i] > 0 ? std::clamp(free_space[i] * 100 / capacity[i], 0, 100) : 0;
        draw_gauge(&gauge_frame, &gauge_fill, row + 14, column + 30, percent);
        // The old number is wiped first, since a shorter one would leave digits of it standing.
        restore_background(row, column + 85, 14, 30);
        std::snprintf(text, sizeof text, "%d", free_space[i]);
        text_colour = ratio_colour(free_space[i], capacity[i]);
        put_text_right(text, row, column + 115);
    }
}

// --- rows and details ---------------------------------------------------------------------

// A column of label lines: the label's text left at one x, the value right
// at another, one line every `step` pixels.
struct LabelColumn {
    int y, label_x, value_x, step;
    void line(const char* key, const char* text)
    {
        draw_label_left(y, label_x, msg_lookup(key));
        put_text_right(text, y, value_x);
        // Moving down after each line lets callers leave out a line without leaving a gap.
        y += step;
    }
};

const char* storage_text(int kind)
{
    switch (ItemRecord::CargoBay(kind)) {
    case 0: return msg_lookup("TRADCOM_CBAY1");
    case 1: return msg_lookup("TRADCOM_CBAY2");
    case 2: return msg_lookup("TRADCOM_WBAY1");
    case 3: return msg_lookup("TRADCOM_WBAY2");
    case BAY_CREW: return msg_lookup("TRADCOM_CREWQTRS");
    // The special bay is split by kind: the two spare craft have bays of their own, and the rest
    // goes to the tank.
    case BAY_SPECIAL:
        if (kind == KIND_SPARE_FIGHTER) return msg_lookup("TRADCOM_FCBAY");
        if (kind == KIND_SPARE_SHUTTLE) return msg_lookup("TRADCOM_SCBAY");
        return msg_lookup("TRADCOM_FTANK");
    default: return msg_lookup("TRADCOM_FTANK");   // no storage of its own: the last text
    }
}

void item_details(int kind)
{
    // Hovering calls this again and again for the same row; the early return spares the repaint.
    // Callers whose figures have changed set details_kind to -2 first.
    if (kind == details_kind) return;
    details_kind = kind;
    // The box is wiped before the sign of kind is tested, so a negative kind leaves it empty.
    restore_background(350, 340, 100, 290);
    if (kind < 0) return;
    second_font();
    text_colour = TEXT_GREY;
    const bool crew = personnel_page();
    // At 14 pixels a line, the six possible lines start between rows 350 and 420, inside the 100
    // rows wiped above.
    LabelColumn column{350, 340, 580, 14};
    const auto line = [&column](const char* key, const char* text) { column.line(key, text); };
    char value[64];
    const ItemRecord& item = item_record(kind);
    line(crew ? "TRADCOM_CREWTYPE" : "TRADCOM_IITEM", item.name);
    const int64_t price = price_of(kind);
    // Selling value first, then the buying price: a price of 1,300 at a 2 percent discount reads
    // 1274/1300.
    std::snprintf(value, sizeof value, "%" PRId64 "/%" PRId64, tradcom_sell_value(kind, price), price);
    line(crew ? "TRADCOM_CREWHIREFEE" : "TRADCOM_ITEMPRICE", value);
    line(crew ? "TRADCOM_CREWASSIGNMENT" : "TRADCOM_ISTORAGELOC", storage_text(kind));
    if (!crew) {
        std::snprintf(value, sizeof value, "%d", int(item.displacement));
        line("TRADCOM_IDISP", value);
    }
    if (item.type[0]) line("TRADCOM_ITECH", item.type);
    if (item.component[0]) line("TRADCOM_ISYSTEM", item.component);
}

int select_row(Hotspot h)
{
    // The passive hotspot means that the pointer is on no row, so the details are cleared.
    if (h.flags & HOTSPOT_PASSIVE) {
        item_details(-1);
        return 0;
    }
    const int kind = first_shown + h.result;
    // A row below the end of a short category has no kind, and clears the box as well.
    item_details(kind >= first_shown && kind <= last_kind ? kind : -1);
    return 0;
}

// Declared ahead because draw_row hands out these handlers, while they lead back to draw_row
// through after_trade.
int buy_click(Hotspot h);
int sell_click(Hotspot h);

// Draws row r in one of two ways. A full draw wipes the row and adds its buttons, so it belongs
// after the old hotspots are cleared. A refresh rewrites the texts alone and adds no hotspot,
// which lets a trade repeat it freely.
void draw_row(int r, bool refresh)
{
    const int kind = first_shown + r;
    if (r < 0 || r >= TRADCOM_ROWS || kind > last_kind) return;
    const int y = ROW_TOP + ROW_STEP * r;
    const int stock = papi_market_stock(kind), held = tradcom_held_count(kind);
    // A row with neither stock nor holdings is drawn dim, with the state 0 button pictures.
    const bool live = stock > 0 || held > 0;
    if (refresh) {
        // The three rectangles hold name and price, holdings, and stock. They pass by the buttons
        // at columns 412 and 460, which a refresh does not redraw.
        restore_background(y, 55, ROW_STEP, 235);
        restore_background(y, 330, ROW_STEP, 70);
        restore_background(y, 510, ROW_STEP, 75);
    } else {
        restore_background(y, 55, ROW_STEP, 526);
        if (personnel_page()) {
            // Crew can be hired but not sold, so this page has one button a row; it goes through
            // buy_click like the goods.
            Hotspot* b = add_bitmap_button(&trade_buttons[2][live ? 1 : 0], y, 412, 3, r, buy_click);
            if (b) b->flags |= HOTSPOT_HOVER;
        } else {
            Hotspot* b = add_bitmap_button(&trade_buttons[0][live ? 1 : 0], y, 412, 3, r, buy_click);
            if (b) b->flags |= HOTSPOT_HOVER;
            b = add_bitmap_button(&trade_buttons[1][live ? 1 : 0], y, 460, 3, r, sell_click);
            if (b) b->flags |= HOTSPOT_HOVER;
        }
    }
    second_font();
    text_colour = live ? TEXT_GREY : TEXT_DIM;
    char text[48];
    std::snprintf(text, sizeof text, "%d", stock);
    put_text_right(text, y + 2, 580);
    put_text_left(item_record(kind).name, y + 2, 55);
    std::snprintf(text, sizeof text, "%d", papi_market_price(kind));
    put_text_right(text, y + 2, 284);
    // Where damage calls for the kind, the need stands before the holdings: 3 needed with 1 held
    // reads 3/1.
    if (needed_parts[kind] > 0)
        std::snprintf(text, sizeof text, "%d/%d", int(needed_parts[kind]), held);
    else
        std::snprintf(text, sizeof text, "%d", held);
    put_text_right(text, y + 2, 390);
}

int scroll_click(Hotspot h)
{
    if (h.result < 0 && !tradcom_can_scroll_up()) return 0;
    if (h.result > 0 && !tradcom_can_scroll_down()) return 0;
    // The arrows carry a whole page of rows as their result, negative for up. The clamp keeps a
    // last partial step from leaving the category.
    first_shown = std::clamp(first_shown + h.result, first_kind_of(category), last_kind);
    tradcom_show_category(category, false);
    return 0;
}

int category_menu(Hotspot)
{
    // Builds the drop-down's two strips, one for each picture state, with the offered categories
    // one below the other. The place in the strip is the index into offered, not the category
    // itself.
    int offered[TRADCOM_CATEGORIES];
    const int count = tradcom_category_list(offered);
    if (count <= 0) return 0;
    int height = 0, width = 0;
    for (int i = 0; i < count; ++i) {
        // The handles are packed: their sizes are read out, never bound by reference.
        const int h = category_picture(offered[i], 0)->height, w = category_picture(offered[i], 0)->width;
        height = std::max(height, h);
        width = std::max(width, w);
    }
    // The cells are as high as the tallest picture plus one row: with a tallest picture of 20 and
    // 7 categories, the step is 21 and the strip 147 high.
    const int step = height + 1;
    BitmapHandle lists[2];
    for (int state = 0; state < 2; ++state) {
        create_bitmap(&lists[state], nullptr, step * count, width);
        for (int i = 0; i < count; ++i) {
            const BitmapHandle* b = category_picture(offered[i], state);
            blit_into_bitmap(&lists[state], b, 0, 0, b->height, b->width, i * step, 0, false);
        }
    }
    const int list_height = step * count;
    const int chosen = drop_down_list(lists, 40, 230, count, 0, step, 35, 225, list_height + 50, width + 240);
    // The strips are used only while the list is open, so they go before the new category is
    // drawn.
    for (BitmapHandle& b : lists) free_bitmap(&b);
    // A negative answer means no choice. Choosing the open category again changes nothing and
    // keeps its scroll position.
    if (chosen >= 0 && chosen < count && offered[chosen] != category) tradcom_show_category(offered[chosen], true);
    return 0;
}

// After a trade: the row, the credits line, the gauges and the details.
void after_trade(int r, int kind)
{
    draw_row(r, true);
    text_colour = TEXT_GREY;
    select_screen_font(nullptr);
    finances_draw();
    show_loads();
    // The kind is most likely the one already shown, and item_details would return at once. The -2
    // makes it repaint with the prices after the trade.
    details_kind = -2;
    item_details(kind);
}

int buy_click(Hotspot h)
{
    // The handler runs for hovering as well as for clicks: without a mouse button down it only
    // shows the row's details.
    if (!screen_mouse_buttons) return select_row(h);
    tradcom_buy_row(h.result);
    return 0;
}

int sell_click(Hotspot h)
{
    if (!screen_mouse_buttons) return select_row(h);
    tradcom_sell_row(h.result);
    return 0;
}

// --- the information page -------------------------------------------------------------

// The text of a letter code by its table (letter, key), "TRADCOM_UNKNOWN" for another.
struct LetterKey {
    char letter;
    const char* key;
};
template <size_t N>
const char* letter_text(char c, const LetterKey (&keys)[N])
{
    // The first entry with the letter wins, and the comparison is case-sensitive.
    for (const LetterKey& k : keys)
        if (c == k.letter) return msg_lookup(k.key);
    return msg_lookup("TRADCOM_UNKNOWN");
}

void draw_info()
{
    select_screen_font(&fonts[0]);
    text_colour = TEXT_GREY;
    const NavchartEntry* planet = tradcom_current_planet();
    // Without a known planet the page stays empty below its frame.
    if (!planet) return;
    const StarSystemRecord* star = nullptr;
    // The comparison is limited to the size of the name field, so a name that fills it without a
    // null is still compared within bounds.
    for (const StarSystemRecord& s : navchart_systems())
        if (std::strncmp(s.name, planet->system_name, sizeof s.name) == 0) star = &s;
    LabelColumn left_column{90, 30, 310, 20};
    const auto left = [&left_column](const char* key, const char* text) { left_column.line(key, text); };
    char value[64];
    const auto number = [&left](const char* key, int n, const char* suffix) {
        char t[24];
        std::snprintf(t, sizeof t, "%d%s", n, suffix);
        left(key, t);
    };
    left("TRADCOM_PLANET", planet->name);
    static const LetterKey TYPES[] = {
        {'B', "TRADCOM_BIOLOGICAL"}, {'G', "TRADCOM_GAS"}, {'M', "TRADCOM_MINERAL"}, {'W', "TRADCOM_WATER"}};
    static const LetterKey WEATHER[] = {{'C', "TRADCOM_CALM"}, {'M', "TRADCOM_MODERATE"}, {'V', "TRADCOM_VIOLENT"}};
    static const LetterKey HEAT[] = {{'C', "TRADCOM_COLD"}, {'H', "TRADCOM_HOT"}, {'T', "TRADCOM_TEMPERATE"}};
    left("TRADCOM_TYPE", letter_text(planet->planet_type, TYPES));
    left("TRADCOM_WEATHER", letter_text(planet->weather, WEATHER));
    left("TRADCOM_TEMPERATURE", letter_text(planet->temperature, HEAT));
    number("TRADCOM_MOONS", planet->moons, "");
    number("TRADCOM_LIFEFORMS", planet->lifeforms, "%");
    number("TRADCOM_MINERALS", planet->minerals, "%");
    // A planet whose system is not in the chart keeps its own lines and loses only the system's.
    if (star) {
        left("TRADCOM_SYSTEM", star->name);
        left("TRADCOM_SPECIES", star->species);
        left("TRADCOM_ALLIANCE", star->alliance);
        left("TRADCOM_LOCATION", star->location);
        number("TRADCOM_PLANETS", star->planets, "");
        number("TRADCOM_SSTATIONS", star->starstations, "");
        number("TRADCOM_SBASES", star->starbases, "");
    }
    bool secondary = false;
    // Letter case is ignored here, unlike in the contraband check. Without a base the right column
    // is left out.
    const BaseRecord* base = tradcom_current_base(false, &secondary);
    if (!base) return;
    LabelColumn right_column{90, 340, 610, 20};
    const auto right = [&right_column](const char* key, const char* text) { right_column.line(key, text); };
    // The secondary list's label is looked up as the language file spells it.
    right(secondary ? "TRADOM_SBASE" : "TRADCOM_SSTATION", base->name.c_str());
    std::snprintf(value, sizeof value, "%d", int(base->tech_level));
    right("TRADCOM_TECHLVL", value);
    right("TRADCOM_CLASSLVL", base->class_level);
    // The index is shown as its distance from 100: 112 reads 12% and 95 reads -5%. Without a
    // player it reads 0.
    std::snprintf(value, sizeof value, "%d%%", papi ? papi->market_price_index - 100 : 0);
    right("TRADCOM_INFLVL", value);
    right("TRADCOM_SECLVL", msg_lookup(base->security_level == 0 ? "TRADCOM_LEGAL" : "TRADCOM_ILLEGAL"));
}

// --- pages ---------------------------------------------------------------------------------

int show_page(Hotspot h);

void trade_page(bool tab_clicked)
{
    clear_hotspots(2, true);
    // On the first opening tradcom_screen has already drawn this frame, so only a click on the tab
    // draws it again.
    if (tab_clicked) {
        open_screen_frame("tra-trad.bmp");
        hover_frame(nullptr);   // the new picture covered the frame
    }
    const int c = papi ? papi->caste : 0;
    const bool parts_first = c == CASTE_EARTHCOM || c == CASTE_INSURGENT || c == CASTE_MILITARY || c == CASTE_POLICE;
    // The four castes named above start at category 2, the others at 0. The full form also sets
    // the list range, which the rows need.
    tradcom_show_category(parts_first ? 2 : 0, true);
}

void info_page()
{
    // The trade page's buttons would otherwise go on answering clicks under the information text.
    clear_hotspots(2, true);
    open_screen_frame("tra-info.bmp");
    hover_frame(nullptr);
    draw_info();
}

int show_page(Hotspot h)
{
    // The frame follows the pointer on each call, including the passive one, before the test that
    // lets only a click change the page.
    hover_frame(&h);
    if ((h.flags & HOTSPOT_PASSIVE) || !screen_mouse_buttons) return 0;
    if (h.result == 1)
        info_page();
    else
        trade_page(true);
    return 0;
}

void load_pictures()
{
    for (int& f : fonts) create_screen_font(&f);
    load_bitmap("slider05.bmp", &gauge_frame);
    load_bitmap("slider06.bmp", &gauge_fill);
    load_bitmap("lxbut80.bmp", &personnel_pictures[0]);
    load_bitmap("lxbut81.bmp", &personnel_pictures[1]);
    load_category_buttons();
    char name[16];
    for (int b = 0; b < 3; ++b)
        for (int s = 0; s < 2; ++s) {
            // The first digit is the button, 0 buy, 1 sell and 2 hire, and the second the state:
            // the live hire button is tcbut21.bmp.
            std::snprintf(name, sizeof name, "tcbut%d%d.bmp", b, s);
            load_bitmap(name, &trade_buttons[b][s]);
        }
}

void free_pictures()
{
    release_category_buttons();
    for (int& f : fonts) delete_screen_font(&f);
    // The screen's fonts are gone by now, so the default is selected before other code draws text.
    select_screen_font(nullptr);
    free_bitmap(&gauge_frame);
    free_bitmap(&gauge_fill);
    for (BitmapHandle& b : personnel_pictures) free_bitmap(&b);
    for (auto& pair : trade_buttons)
        for (BitmapHandle& b : pair) free_bitmap(&b);
}

// The box that tells of the confiscation: OK closes it.
void violation_box()
{
    BitmapHandle box, ok, saved;
    load_bitmap("iibox.bmp", &box);
    load_bitmap("srb01.bmp", &ok);
    // Centres the box on (220, 320): a box 200 high and 300 wide starts at row 120, column 170.
    const int top = 220 - box.height / 2, left = 320 - box.width / 2;
    // The screen under the box is kept, so that closing can put it back without redrawing the
    // page.
    grab_screen(&saved, top, left, box.height, box.width);
    blit_bitmap(&box, top, left, false);
    add_bitmap_button(&ok, top + 150, left + 180, 1, 1, nullptr);
    screen_loop(0);
    blit_bitmap(&saved, top, left, false);
    free_bitmap(&saved);
    free_bitmap(&ok);
    free_bitmap(&box);
    // This removes the OK button, and would take the tabs in layer 1 with it. tradcom_screen
    // therefore runs the contraband check before it adds the tabs.
    clear_hotspots(1, true);
}

// Contraband of shuttle n (and of the other craft it carries) goes; the units taken.
int empty_shuttle_contraband(int n)
{
    if (!in_records(n)) return 0;
    int taken = 0;
    ShuttleRecord& s = papi->shuttles[n];
    for (int k = MARKET_CONTRABAND_FIRST; k <= MARKET_CONTRABAND_LAST; ++k) {
        // A negative count is set to 0 like the others but does not lower the total.
        taken += std::max<int>(0, s.cargo[k]);
        s.cargo[k] = 0;
        // The carried craft is emptied too, if the shuttle names one within the record range.
        if (s.other_craft != NO_CRAFT && in_records(s.other_craft)) {
            int16_t& c = papi->other_craft[s.other_craft].cargo[k];
            taken += std::max<int>(0, c);
            c = 0;
        }
    }
    return taken;
}

}  // namespace

// --- services ----------------------------------------------------------------------------

void tradcom_message(const char* text)
{
    if (!text) return;
    // The font is chosen before the text is measured, so the centring fits the font in use. A text
    // 100 wide starts at column 122, centred on 172.
    select_screen_font(nullptr);
    text_colour = TEXT_GREY;
    flash_text(413, 172 - text_width(text) / 2, text);
}

namespace {

// The discount of a sold unit in percent (low + (high - low) x t).
double sell_percent(int kind)
{
    const int c = ItemRecord::IndexNumber(kind);
    // An index outside 0 to 7 falls to the last pair, which gives no discount.
    const int cls = c >= 0 && c <= 7 ? c : 7;
    const MarketRecord* m = papi ? market_table.At(papi->market) : nullptr;
    // The trend is held within 0 to 1, so the result stays between the pair's ends. Without a
    // market record the low end applies.
    const double t = m ? std::clamp(double(m->trend_value), 0.0, 1.0) : 0.0;
    // For the pair 5 and 15 a trend of 0.5 gives 5 + 10 x 0.5 = 10 percent.
    return DISCOUNT[cls][0] + (DISCOUNT[cls][1] - DISCOUNT[cls][0]) * t;
}

}  // namespace

double tradcom_sell_factor(int kind) { return 1.0 - sell_percent(kind) / 100.0; }

int64_t tradcom_sell_value(int kind, int64_t price)
{
    // price x (100 - percent) / 100 keeps whole percents exact (98 % of
    // 1,300 is 1,274, not 1,273.99…).
    const double v = double(price) * (100.0 - sell_percent(kind)) / 100.0;
    // Fractions are dropped: 99 less 5 percent is 94.05 and pays 94.
    return int64_t(std::trunc(v));
}

int tradcom_category() { return category; }
int tradcom_first_shown() { return first_shown; }
int tradcom_last_kind() { return last_kind; }
bool tradcom_can_scroll_up() { return first_shown > first_kind_of(category); }
// If last equals first + TRADCOM_ROWS, exactly one kind lies below the page, and scrolling is
// still allowed.
bool tradcom_kinds_below(int first, int last) { return first + TRADCOM_ROWS <= last; }
bool tradcom_can_scroll_down() { return tradcom_kinds_below(first_shown, last_kind); }

int tradcom_category_list(int out[TRADCOM_CATEGORIES])
{
    if (!papi) return 0;
    int n = 0;
    const int c = papi->caste;
    const bool lawful = c == CASTE_EARTHCOM || c == CASTE_MILITARY || c == CASTE_POLICE;
    // A commander is offered contraband whatever the caste. Others see it only outside the three
    // castes tested above.
    for (int k = 0; k <= 6; ++k)
        if (k != TRADCOM_CONTRABAND || papi->career == CAREER_COMMANDER || !lawful) out[n++] = k;
    // Hiring is for a commander trading for the command ship, so personnel is missing at the other
    // locations. It comes last in the list.
    if (papi->career == CAREER_COMMANDER && location_kind() == LOCATION_SHIP) out[n++] = TRADCOM_PERSONNEL;
    return n;
}

int tradcom_held_count(int kind)
{
    if (!papi || kind < 0 || kind >= PAPI_ITEM_KINDS) return 0;
    const int where = location_kind();
    if (where == LOCATION_SHIP) return papi_item_count(papi, kind);
    if (where != LOCATION_SHUTTLE && where != LOCATION_OTHER_CRAFT) return 0;
    // Crew counts are kept for the player as a whole, not for each craft, so this page shows the
    // same number at a shuttle as at the ship.
    if (personnel_page()) return papi_item_count(papi, kind);
    const int16_t* held = craft_cargo(kind);
    return held ? *held : 0;
}

// Answers 0 when one more unit fits; any other value means that it does not. Invalid kinds and
// locations without storage count as full, so tradcom_buy_row refuses them.
int tradcom_items_excess(int kind)
{
    if (!papi || kind < 0 || kind >= PAPI_ITEM_KINDS) return 1;
    const int where = location_kind(), n = location_index();
    if (where == LOCATION_SHIP) return papi_items_excess(papi, kind, 1);
    if ((where != LOCATION_SHUTTLE && where != LOCATION_OTHER_CRAFT) || !in_records(n)) return 1;
    const bool shuttle = where == LOCATION_SHUTTLE;
    if (crew_kind(kind)) {
        // A hire needs both a vacancy in its kind and a seat in the craft. With 18 engineers there
        // are 2 vacancies, but a shuttle with 20 seats taken still refuses.
        int vacancies = 0;
        if (kind >= KIND_SYSTEM_ENGINEERS && kind < KIND_MARINES)
            vacancies = 20 - papi_item_count(papi, kind);
        else if (kind >= KIND_MARINES && kind <= KIND_PRISONERS)
            vacancies = 40 - papi_item_count(papi, kind);
        const int seats_total = shuttle ? SHUTTLE_SEATS : OTHER_CRAFT_SEATS;
        int seats = seats_total;
        // 255 is the answer for an empty seat; each other answer takes one seat off.
        for (int j = 0; j < seats_total; ++j)
            if ((shuttle ? papi_find_crew_on_shuttle(n, j) : papi_find_crew_on_other_craft(n, j)) != 255) --seats;
        return std::min(vacancies, seats) >= 1 ? 0 : 1;
    }
    const int free_room = shuttle ? papi_shuttle_cargo_free(n) : papi_other_craft_cargo_free(n);
    // An item that fills the remaining space exactly still fits.
    return item_kind_unit_size(kind) <= free_room ? 0 : 1;
}

// Adds n units at the trading location, or removes them if n is negative. It does not look for
// room itself, so tradcom_items_excess has to be asked first.
void tradcom_store_item(int kind, int n)
{
    if (!papi || kind < 0 || kind >= PAPI_ITEM_KINDS) return;
    const int where = location_kind(), craft = location_index();
    if (!crew_kind(kind) && (where == LOCATION_SHUTTLE || where == LOCATION_OTHER_CRAFT)) {
        // The count is kept within 0 to 32767, so removing more than is held leaves 0 and adding
        // cannot overflow the 16-bit field.
        if (int16_t* held = craft_cargo(kind)) *held = int16_t(std::clamp(*held + n, 0, 0x7FFF));
        return;
    }
    papi_move_items(papi, kind, n);
    // Goods and removals are finished here; only newly hired crew still need a place.
    if (n <= 0 || kind < FIRST_HIRE || kind > LAST_HIRE) return;
    // The hired members still without a location join the trading location.
    const int* slots = HIRE_SLOTS[kind - FIRST_HIRE];
    for (int slot = slots[0]; slot <= slots[1]; ++slot) {
        CrewMember* m = papi_crew_slot(papi, slot);
        // An active member with location -1 is one not yet placed. Members already serving have a
        // location and are left where they are.
        if (!m || !m->IsActive() || m->GetLocationId() != -1) continue;
        if (where == LOCATION_SHUTTLE && in_records(craft)) {
            // Location and assignment are set together because shuttle_crew_aboard counts a seat
            // only when both match.
            papi_put_crew_at_location(papi, slot, SHUTTLE_LOCATION + craft);
            papi_assign_crew(papi, slot, SHUTTLE_ASSIGNMENT + craft);
        } else if (where == LOCATION_OTHER_CRAFT && in_records(craft)) {
            papi_put_crew_at_location(papi, slot, OTHER_CRAFT_LOCATION + craft);
            papi_assign_crew(papi, slot, OTHER_CRAFT_ASSIGNMENT + craft);
        } else {
            // At other locations, or with a bad craft index, the hire goes to its rest location
            // with no assignment.
            papi_put_crew_at_location(papi, slot, m->RestLocation(0));
            papi_assign_crew(papi, slot, NO_ASSIGNMENT);
        }
    }
}

// Three conditions are tested in the order money, room, stock, and the first that fails shows its
// message and ends the purchase. Nothing is changed before all three hold, so no step has to be
// undone.
void tradcom_buy_row(int r)
{
    const int kind = first_shown + r;
    if (!papi || r < 0 || r >= TRADCOM_ROWS || kind > last_kind) return;
    const bool crew = personnel_page();
    // The price is read once, so the sum tested below is also the sum charged after the stock
    // changes.
    const int64_t price = price_of(kind);
    // The price is never negative, so the unsigned comparison holds, and the subtraction below
    // cannot wrap.
    if (papi->money < uint64_t(price)) {
        tradcom_message(msg_lookup(crew ? "TRADCOM_MSG8" : "TRADCOM_MSG9"));
        return;
    }
    if (tradcom_items_excess(kind) != 0) {
        tradcom_message(msg_lookup(crew ? "TRADCOM_MSG10" : "TRADCOM_MSG11"));
        return;
    }
    if (papi_market_stock(kind) <= 0) {
        tradcom_message(msg_lookup(crew ? "TRADCOM_MSG12" : "TRADCOM_MSG13"));
        return;
    }
    papi_market_add_stock(kind, -1);
    papi->money -= uint64_t(price);
    tradcom_store_item(kind, 1);
    after_trade(r, kind);
}

void tradcom_sell_row(int r)
{
    const int kind = first_shown + r;
    if (!papi || r < 0 || r >= TRADCOM_ROWS || kind > last_kind) return;
    // Crew cannot be sold, whatever the number held.
    if (personnel_page()) {
        tradcom_message(msg_lookup("TRADCOM_MSG14"));
        return;
    }
    if (tradcom_held_count(kind) <= 0) {
        tradcom_message(msg_lookup("TRADCOM_MSG15"));
        return;
    }
    papi_market_add_stock(kind, 1);
    // At a 2 percent discount a unit priced 1,300 adds 1,274 credits. The lower bound keeps a sale
    // from taking money away.
    papi->money += uint64_t(std::max<int64_t>(0, tradcom_sell_value(kind, price_of(kind))));
    tradcom_store_item(kind, -1);
    after_trade(r, kind);
}

// Draws the trade page. With full set it opens category c from its first kind and redraws the
// headings; otherwise it keeps category and position, ignores c and redraws the list, as
// scroll_click needs after moving first_shown.
void tradcom_show_category(int c, bool full)
{
    count_needed_parts();
    select_screen_font(nullptr);
    finances_draw();
    show_loads();
    // The box may have been painted over by a new frame, so the -2 makes the next call wipe it
    // even if it was already empty.
    details_kind = -2;
    item_details(-1);
    if (full) {
        // The category has to be set before the rest: the kind range, the headings and the row
        // buttons are all chosen by it.
        category = std::clamp(c, 0, TRADCOM_CATEGORIES - 1);
        first_shown = first_kind_of(category);
        last_kind = last_kind_of(category);
        restore_background(40, 55, 310, 555);
        second_font();
        text_colour = TEXT_WHITE;
        draw_label_left(86, 55, msg_lookup("TRADCOM_IDESCRIPTION"));
        draw_label_right(86, 284, msg_lookup("TRADCOM_IPRICE"));
        // Goods are held by the craft, so the heading names the trading location. Crew are counted
        // for the player as a whole and get a general heading.
        draw_label_right(72, 390,
                         personnel_page() ? msg_lookup("TRADCOM_CURRENT") : craft_label(location_kind(), location_index()));
        draw_label_right(86, 390, msg_lookup(personnel_page() ? "TRADCOM_PERSONNEL" : "TRADCOM_IQTY"));
        draw_label_right(72, 580, msg_lookup("TRADCOM_STATION"));
        draw_label_right(86, 580, msg_lookup("TRADCOM_IQTY"));
        if (g_renderer)
            for (const float row : {100.0f, 102.0f}) g_renderer->DrawLine2D(55, row, 580, row, TEXT_WHITE);
    } else {
        // Only the list is wiped; the headings above row 110 stay.
        restore_background(110, 55, 240, 545);
    }
    // The rows below add their buttons anew, so the old ones go first or they would pile up with
    // each scroll.
    clear_hotspots(2, true);
    Hotspot* button = add_bitmap_button(category_picture(category, 1), 40, 230, 2, 0, category_menu);
    if (button) button->flags |= HOTSPOT_HOVER;
    // An arrow that can still scroll is a button; at the end of the list its other picture is
    // drawn without a hotspot, so it takes no click.
    if (tradcom_can_scroll_up())
        add_bitmap_button(&arrow_pictures[0][1], 105, 30, 3, -TRADCOM_ROWS, scroll_click);
    else
        blit_bitmap(&arrow_pictures[0][0], 105, 30, false);
    if (tradcom_can_scroll_down())
        add_bitmap_button(&arrow_pictures[1][1], 121, 30, 3, TRADCOM_ROWS, scroll_click);
    else
        blit_bitmap(&arrow_pictures[1][0], 121, 30, false);
    // Rows past last_kind return at once, so a short category leaves the rest of the page blank.
    for (int r = 0; r < TRADCOM_ROWS; ++r) draw_row(r, false);
    // This catches the pointer off the rows, and select_row then clears the details.
    Hotspot* passive = add_area_hotspot(0, 0, -1, -1, 3, -1, select_row);
    if (passive) passive->flags = HOTSPOT_PASSIVE;
}

// --- the contraband check ------------------------------------------------------------------

const NavchartEntry* tradcom_current_planet()
{
    const std::vector<NavchartEntry>& planets = navchart_entries();
    const std::vector<NavChartSystem>& chart = navigation_chart();
    // The chart selection wins if it is valid and its name matches a planet exactly. If no planet
    // has that name, the search goes on by the dock.
    if (current_chart_system >= 0 && size_t(current_chart_system) < chart.size()) {
        const std::string& name = chart[size_t(current_chart_system)].name;
        for (const NavchartEntry& e : planets)
            if (name == e.name) return &e;
    }
    // Without the dispatcher's system: the planet whose lists hold the dock base.
    if (!papi || papi->dock_location.empty()) return nullptr;
    // The first planet in file order with the base in either list wins, whatever the letter case.
    for (const NavchartEntry& e : planets) {
        for (int i = 0; i < e.PrimaryBaseCount(); ++i)
            if (!strcasecmp(e.PrimaryBaseAt(i).name.c_str(), papi->dock_location.c_str())) return &e;
        for (int i = 0; i < e.SecondaryBaseCount(); ++i)
            if (!strcasecmp(e.SecondaryBaseAt(i).name.c_str(), papi->dock_location.c_str())) return &e;
    }
    return nullptr;
}

// Looks for the dock in the current planet's primary list, then its secondary list. The flag is
// written only on a match, so callers set it beforehand; the result points into the planet's own
// data.
const BaseRecord* tradcom_current_base(bool exact, bool* secondary)
{
    const NavchartEntry* planet = tradcom_current_planet();
    if (!planet || !papi) return nullptr;
    const char* name = papi->dock_location.c_str();
    const auto same = [exact, name](const BaseRecord& b) {
        return exact ? b.name == name : strcasecmp(b.name.c_str(), name) == 0;
    };
    for (int i = 0; i < planet->PrimaryBaseCount(); ++i)
        if (same(planet->PrimaryBaseAt(i))) {
            if (secondary) *secondary = false;
            return &planet->PrimaryBaseAt(i);
        }
    for (int i = 0; i < planet->SecondaryBaseCount(); ++i)
        if (same(planet->SecondaryBaseAt(i))) {
            if (secondary) *secondary = true;
            return &planet->SecondaryBaseAt(i);
        }
    return nullptr;
}

// Takes contraband from a non-Terran player of the two castes named here, docked at a base of
// security level 0. It returns true only if something was taken, after recording the violation and
// showing the box. The base name has to match exactly, letter case included.
bool tradcom_contraband_check()
{
    if (!papi || papi->race == RACE_TERRAN || (papi->caste != CASTE_EARTHCOM && papi->caste != CASTE_MILITARY))
        return false;
    const BaseRecord* base = tradcom_current_base(true, nullptr);
    if (!base || base->security_level != 0) return false;
    int taken = 0;
    switch (location_kind()) {
    case LOCATION_SHIP: {
        // Drawn once for the whole search, so either every kind in the locker is looked at or
        // none. Remainders 21 to 99 open it, which is 79 of 100.
        const bool locker = crt_rand() % 100 > 20;
        for (int k = MARKET_CONTRABAND_FIRST; k <= MARKET_CONTRABAND_LAST; ++k) {
            const int held = papi_item_count(papi, k);
            if (held > 0) {
                papi_move_items(papi, k, -held);
                // The units are counted from what is really gone: if 5 were held and 2 remain
                // after the move, 3 are added.
                taken += held - papi_item_count(papi, k);
            }
            const int stowed = papi->locker[k];
            // The locker is searched apart from the ship's items, so a kind can be taken from
            // both.
            if (locker && stowed > 0) {
                papi_move_locker_items(papi, k, -stowed);
                taken += stowed - papi->locker[k];
            }
        }
        // At the ship the search extends to shuttles and other craft, but only to those available.
        for (int n = 0; n < std::min(craft_count(2), CRAFT_RECORDS); ++n)
            if (papi->shuttles[n].IsAvailable())
                for (int k = MARKET_CONTRABAND_FIRST; k <= MARKET_CONTRABAND_LAST; ++k) {
                    taken += std::max<int>(0, papi->shuttles[n].cargo[k]);
                    papi->shuttles[n].cargo[k] = 0;
                }
        for (int n = 0; n < std::min(craft_count(3), CRAFT_RECORDS); ++n)
            if (papi->other_craft[n].IsAvailable())
                for (int k = MARKET_CONTRABAND_FIRST; k <= MARKET_CONTRABAND_LAST; ++k) {
                    taken += std::max<int>(0, papi->other_craft[n].cargo[k]);
                    papi->other_craft[n].cargo[k] = 0;
                }
        break;
    }
    // A player trading from a shuttle loses only what is in that shuttle and the craft it carries.
    // Locations not listed here are not searched.
    case LOCATION_SHUTTLE: taken = empty_shuttle_contraband(location_index()); break;
    default: break;
    }
    if (taken <= 0) return false;
    // One violation is added however many units were taken.
    papi_add_violations(papi, 1);
    papi_log_append(papi, "", msg_lookup("TRADCOM_VIOLATION"));
    violation_box();
    return true;
}

// --- the screen ----------------------------------------------------------------------------

int tradcom_screen()
{
    // The selection comes first because the contraband check and the trade page both work on the
    // selected location.
    select_current_craft();
    open_screen_frame("tra-trad.bmp");
    clear_hotspots(1, true);
    // The bays are rebuilt before the check and the gauges read them.
    if (papi) papi_rebuild_bays(papi);
    tradcom_contraband_check();
    load_pictures();
    // Result 0 is the trade tab and 1 the information tab, as show_page tests. The passive area's
    // -1 never reaches that test.
    Hotspot* tab = add_area_hotspot(428, 53, 460, 136, 1, 0, show_page);
    if (tab) tab->flags |= HOTSPOT_HOVER;
    tab = add_area_hotspot(428, 136, 460, 220, 1, 1, show_page);
    if (tab) tab->flags |= HOTSPOT_HOVER;
    Hotspot* passive = add_area_hotspot(0, 0, -1, -1, 1, -1, show_page);
    if (passive) passive->flags = HOTSPOT_PASSIVE;
    // False, because the frame has been drawn above; the page must exist before run_screen waits
    // for input on it.
    trade_page(false);
    const int result = run_screen();
    // The hotspots go before the pictures that their buttons were made from.
    clear_hotspots(1, true);
    free_pictures();
    return_screen = active_screen;
    return result;
}
