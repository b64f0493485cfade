// The craft-deck page of the Logistix screen: the kind selector (decks,
// fighters, shuttles, other craft), the strip of four decks or craft with
// its arrows, the craft picture and title, the system list with its pages,
// the radiation clearing of a deck and, aboard a craft at a base, the
// craft's charge, weapons load and service button. The repair panels that
// a system row opens are in logistix_repair.cpp; the base repair itself in
// finances.cpp.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/graphics/displaydevice.h"
#include "frontend/bitmap.h"
#include "frontend/dispatcher.h"
#include "frontend/fehost.h"
#include "frontend/finances.h"
#include "frontend/hotspot.h"
#include "frontend/logistix.h"
#include "frontend/logistix_decks.h"
#include "frontend/screenloop.h"
#include "frontend/texts.h"
#include "player_assets/assetclass.h"
#include "player_assets/crewmember.h"
#include "player_assets/gamedata.h"
#include "player_assets/gamedata_records.h"
#include "player_assets/market.h"
#include "player_assets/papi.h"
#include "player_assets/papi_systems.h"
#include "vxflight/shell/msgtree.h"

// Leads from a strip of kinds to a strip of entries and on to the picture and system list of the
// one picked; aboard a craft the selection is fixed on entry and both strips are skipped.
// logistix_decks_page sets up the pictures and state, then run_screen drives the hotspot
// callbacks. The step functions take a hotspot for a user's choice, or null to redraw for the
// current selection. Hotspots of group 2 belong to the strips and those of group 3 to the list and
// service controls, so each part can be cleared alone. step_callback changes from the engineer
// panel to the list once an entry is picked.
BitmapHandle repair_buttons[5][2];
// Both are -1 when no system is selected and are reset together. The row counts from the first
// system of the selection's range, while the position is its line in the displayed list.
int selected_system_row = -1, selected_list_position = -1;
BitmapHandle deck_back_arrow;

namespace {

// Where the selector and the strip stand, the picture, the panels.
constexpr int STRIP_TOP = 205, STRIP_LEFT = 72;
constexpr int PICTURE_TOP = 40, PICTURE_LEFT = 50, PICTURE_HEIGHT = 160, PICTURE_WIDTH = 256;
// A full page puts its last row at 75 + 17 * 17 = 364. The next line, at 381, still lies inside
// the area system_list_draw restores, which leaves room for the radiation line.
constexpr int LIST_ROWS = 18, LIST_TOP = 75, LIST_STEP = 17;
constexpr int KIND_DECKS = 0, KIND_FIGHTERS = 1, KIND_SHUTTLES = 2, KIND_OTHER_CRAFT = 3;
// The fighter bays of the ship (34-49), one per fighter class.
constexpr int FIGHTER_BAY_FIRST = 34, FIGHTER_BAY_LAST = 49;
constexpr int ITEM_DECONTAMINANT = 33;
constexpr int REPORT_DECK_CLEARED = 435;
constexpr int CHIEF_ENGINEER_SLOT = 1;

BitmapHandle more_arrow, no_more_arrow;
BitmapHandle deck_buttons[4];
BitmapHandle gauge_frame, gauge_fill;
BitmapHandle kind_selector, under_selector, framed;
BitmapHandle strip, craft_picture;

// Index of the first entry shown in the strip. It starts at 0, moves in fours and is clamped at 0.
int strip_offset = 0;
// The kind whose strip is on display, -1 before a choice. It is kept apart from selected_kind,
// which the list and picture code read.
int chosen_kind = -1;
int list_page = 0;
// Set once on page entry. While true, the strips are not framed and a status step does not clear
// the status panel.
bool aboard_craft = false;

// Only bit 0 of the button mask counts. The strip callbacks test it so that a call without the
// button held goes no further than redrawing the frame.
bool left_button_down() { return (fe_host.buttons() & 1) != 0; }

// Also passes handles that one path leaves unfilled: kind_selector, for example, is not loaded
// aboard a craft. Shared pictures such as craft_buttons and arrow_pictures are not this page's to
// free.
void free_page_pictures()
{
    for (BitmapHandle* h : {&more_arrow, &no_more_arrow, &deck_back_arrow, &gauge_frame, &gauge_fill, &kind_selector,
                            &under_selector, &framed, &strip, &craft_picture})
        free_bitmap(h);
    for (BitmapHandle& h : deck_buttons) free_bitmap(&h);
    for (auto& pair : repair_buttons)
        for (BitmapHandle& h : pair) free_bitmap(&h);
}

void load_page_pictures()
{
    load_bitmap("ar51.bmp", &more_arrow);
    load_bitmap("ar50.bmp", &no_more_arrow);
    load_bitmap("ar41.bmp", &deck_back_arrow);
    char name[32];
    for (int i = 0; i < 5; ++i)
        for (int s = 0; s < 2; ++s) {
            // The two digits are the button and its state: i = 2 and s = 1 load lxcbut21.bmp into
            // repair_buttons[2][1].
            std::snprintf(name, sizeof name, "lxcbut%d%d.bmp", i, s);
            load_bitmap(name, &repair_buttons[i][s]);
        }
    for (int j = 0; j < 4; ++j) {
        // The files count from 1 and the array from 0, so deck_buttons[0] holds lx-deck1.bmp.
        std::snprintf(name, sizeof name, "lx-deck%d.bmp", j + 1);
        load_bitmap(name, &deck_buttons[j]);
    }
}

int fighter_class_count() { return asset_class_fighter_count(papi_asset_class(papi)); }

// Fighter bays beyond the class's fighter classes are not shown.
bool unused_fighter_bay(int type)
{
    // With 10 fighter classes, bay 43 is shown (43 - 34 = 9) and bays 44 to 49 are hidden (44 - 34
    // = 10, not below 10).
    return type >= FIGHTER_BAY_FIRST && type <= FIGHTER_BAY_LAST && type - FIGHTER_BAY_FIRST >= fighter_class_count();
}

// The craft of the strip's kind, 4 for the decks.
int strip_entries(int kind) { return kind == KIND_DECKS ? 4 : craft_count(kind); }

// Redraws a picture at the strip's place with the hovered column framed:
// the frame is drawn, grabbed with the picture and the grab drawn back.
void draw_framed(const BitmapHandle* picture, const Hotspot* h)
{
    if (picture->texture < 0) return;
    hover_frame(nullptr);
    blit_bitmap(picture, STRIP_TOP, STRIP_LEFT, false);
    // Only the entry strip has the back arrow at its left edge, so it is redrawn with that strip
    // and not with the kind selector.
    if (picture == &strip) blit_bitmap(&deck_back_arrow, STRIP_TOP, STRIP_LEFT - deck_back_arrow.width, true);
    hover_frame(h);
    grab_screen(&framed, STRIP_TOP, STRIP_LEFT, picture->height, picture->width);
    hover_frame(nullptr);
    blit_bitmap(&framed, STRIP_TOP, STRIP_LEFT, false);
}

// Splits the selector into four equal columns whose hotspot result is the kind. With a width of
// 256, column 1 runs from 72 + 64 = 136 to 72 + 128 - 1 = 199. A kind without craft gets no
// hotspot, so it can't be chosen.
void register_kind_columns()
{
    const int w = kind_selector.width, h = kind_selector.height;
    for (int i = 0; i < 4; ++i) {
        if (craft_count(i) <= 0) continue;
        Hotspot* s = add_area_hotspot(STRIP_TOP, STRIP_LEFT + i * w / 4, STRIP_TOP + h,
                                      STRIP_LEFT + (i + 1) * w / 4 - 1, 2, i, kind_selector_click);
        if (s) s->flags = HOTSPOT_HOVER;
    }
}

// The backdrop copied back over a rectangle.
void backdrop(int top, int left, int height, int width)
{
    blit_bitmap_part(&screen_background, top, left, height, width, top, left, false);
}

// The red line of a selection that is not operational.
void not_operational_line()
{
    clear_status_panel();
    std::string text = craft_label(selected_kind, selected_craft);
    if (craft_is_deployed(selected_kind, selected_craft)) text += std::string(" ") + msg_lookup("LOGISTIX_CRAFTDEPLOYED");
    if (craft_is_destroyed(selected_kind, selected_craft))
        text += std::string(" ") + msg_lookup("LOGISTIX_CRAFTDESTROYED");
    panel_text(PANEL_CENTRED, text.c_str(), 280, 172, TEXT_RED);
}

// The power charge and the filled weapon slots of the selected craft.
int craft_charge(int kind, int n)
{
    // An index outside the records, such as -1, counts as no charge instead of reading past the
    // array.
    if (n < 0 || n >= CRAFT_RECORDS) return 0;
    switch (kind) {
    case KIND_FIGHTERS: return papi->fighters[n].charge;
    case KIND_SHUTTLES: return papi->shuttles[n].charge;
    case KIND_OTHER_CRAFT: return papi->other_craft[n].charge;
    default: return 0;
    }
}

int filled_weapon_slots(int kind, int n)
{
    // Decks and shuttles have no loadout to count here, so they give 0, as does an index outside
    // the records.
    if (n < 0 || n >= CRAFT_RECORDS || (kind != KIND_FIGHTERS && kind != KIND_OTHER_CRAFT)) return 0;
    const int16_t* slots = kind == KIND_FIGHTERS ? papi->fighters[n].loadout : papi->other_craft[n].loadout;
    int filled = 0;
    for (int i = 0; i < CRAFT_LOADOUT_ITEMS; ++i)
        if (slots[i] != CRAFT_ITEM_EMPTY) ++filled;
    return filled;
}

// Aboard a craft at a base: its charge, its weapons and the service button.
void craft_service_panel(int kind, int index)
{
    char value[16];
    const int charge = craft_charge(kind, index);
    const uint32_t colour = ratio_colour(charge, 100);
    panel_text(PANEL_LEFT, msg_lookup("LOGISTIX_POWERCHG"), 270, 45, TEXT_GREY);
    std::snprintf(value, sizeof value, "%d", charge);
    panel_text(PANEL_LEFT, value, 270, 265, colour);
    draw_gauge(&gauge_frame, &gauge_fill, 270, 165, charge);
    if (kind != KIND_SHUTTLES) {
        const int filled = filled_weapon_slots(kind, index);
        panel_text(PANEL_LEFT, msg_lookup("LOGISTIX_WEAPONSLOAD"), 290, 45, TEXT_GREY);
        std::snprintf(value, sizeof value, "%d", filled);
        panel_text(PANEL_LEFT, value, 290, 265, colour);
        // The gauge is fed on the same scale of 100 as the charge, and a craft has ten slots, so 7
        // filled slots give 70.
        draw_gauge(&gauge_frame, &gauge_fill, 290, 165, 10 * filled);
    }
    add_bitmap_button(&service_button, 415, 420, 3, 0, service_craft_click);
}

// Without the left button this only redraws the frame. With it, a hotspot opens the strip of its
// kind; null sets chosen_kind to -1 and has build_craft_strip load the picture without drawing a
// strip.
void kind_selector_step(const Hotspot* h)
{
    if (!aboard_craft) draw_framed(&kind_selector, h);
    if (!left_button_down()) return;
    // A new kind starts at its first entry, whatever the previous strip was scrolled to.
    strip_offset = 0;
    chosen_kind = h ? h->result : -1;
    restore_background(STRIP_TOP, STRIP_LEFT, kind_selector.height, kind_selector.width);
    build_craft_strip(h != nullptr, chosen_kind);
}

// Shows one entry in full: picture, title, service panel and system list. As with the kind
// selector, nothing beyond the frame happens unless the left button is down.
void craft_status_step(const Hotspot* h)
{
    if (!aboard_craft) draw_framed(&strip, h);
    if (!left_button_down()) return;
    step_callback = refresh_system_list;
    // The old row and page belong to the previous entry's list, so they are dropped before the new
    // one is drawn.
    selected_system_row = selected_list_position = -1;
    list_page = 0;
    // A hotspot brings its own entry, of the strip's kind. Null keeps the current selection, which
    // is how the page entry aboard a craft and the radiation clearing use it.
    const int kind = h ? chosen_kind : selected_kind;
    const int index = h ? h->result : selected_craft;
    // Must come before load_craft_picture, which looks up the class through selected_kind.
    if (h) selected_kind = kind;
    load_craft_picture(index);
    // Removes the previous entry's rows and buttons. It has to precede craft_service_panel, whose
    // button is in the same group 3 and would be cleared too.
    clear_hotspots(3, true);
    if (!aboard_craft) clear_status_panel();
    if (player_craft_group() > 0 && !papi->dock_location.empty()) craft_service_panel(kind, index);
    restore_background(PICTURE_TOP, PICTURE_LEFT, craft_picture.height, craft_picture.width);
    blit_bitmap(&craft_picture, PICTURE_TOP, PICTURE_LEFT, true);
    // system_list_draw takes no arguments and reads selected_craft, so the new index must be
    // stored before that call.
    selected_craft = index;
    std::string title = craft_label(selected_kind, index);
    if (craft_is_deployed(selected_kind, index)) title += "  - DEPLOYED";
    if (craft_is_destroyed(selected_kind, index)) title += "  - DESTROYED";
    if (deck_has_radiation(selected_kind, index)) title += "  - HIGH RADIATION";
    draw_title_line(title.c_str());
    system_list_draw();
}

}  // namespace

// --- the page -------------------------------------------------------------------------

void panel_text(int align, const char* text, int y, int x, uint32_t colour)
{
    // draw_label takes no colour, so it is passed through the shared text_colour, which keeps this
    // value after the call.
    text_colour = colour;
    draw_label(y, x, align, text);
}

int logistix_decks_page()
{
    load_page_pictures();
    clear_hotspots(2, true);
    open_screen_frame("lx-cra.bmp");
    logistix_draw_tabs();
    load_bitmap("slider05.bmp", &gauge_frame);
    load_bitmap("slider06.bmp", &gauge_fill);
    strip_offset = 0;
    chosen_kind = -1;
    list_page = 0;
    // Has to run before the two branches below: aboard a craft, the null steps show whatever
    // selection this stores.
    aboard_craft = sync_selection_with_asset();
    if (!aboard_craft) show_engineer_panel(nullptr);
    step_callback = refresh_engineer_panel;
    clear_status_panel();
    if (aboard_craft) {
        logistix_draw_tabs();
        kind_selector_step(nullptr);
        craft_status_step(nullptr);
    } else {
        load_bitmap("lx-but.bmp", &kind_selector);
        // The area is grabbed before the selector is drawn, so the transition can start from what
        // is on the screen now.
        grab_screen(&under_selector, STRIP_TOP, STRIP_LEFT, kind_selector.height, kind_selector.width);
        register_kind_columns();
        slide_transition(&under_selector, &kind_selector, STRIP_TOP, STRIP_LEFT, 0);
    }
    const int result = run_screen();
    // Unset before the pictures are freed, so that no refresh of this page can run once they are
    // gone.
    step_callback = nullptr;
    free_page_pictures();
    clear_hotspots(2, true);
    return result;
}

// Copies the player's present craft into the selection and tells whether there is one. Group 0
// returns false and leaves the selection untouched. Several groups share a kind: 7 selects
// shuttles and 11 other craft. A group outside the listed ones keeps the previous selected_kind.
bool sync_selection_with_asset()
{
    const int group = papi->current_craft_kind;
    if (group == 0) return false;
    selected_craft = papi->current_craft_number;
    selected_system_row = selected_list_position = -1;
    if (group == 1) selected_kind = KIND_FIGHTERS;
    else if (group == 2 || (group >= 6 && group <= 8)) selected_kind = KIND_SHUTTLES;
    else if (group == 3 || (group >= 10 && group <= 12)) selected_kind = KIND_OTHER_CRAFT;
    return true;
}

void clear_status_panel() { restore_background(250, 45, 178, 275); }

void draw_title_line(const char* text)
{
    if (papi->command_ship != 1) return;
    // Before a picture is loaded its width is 0, so the standard width is used. At 256 the title
    // is centred on 50 + 128 = 178.
    const int w = craft_picture.width > 0 ? craft_picture.width : PICTURE_WIDTH;
    restore_background(24, PICTURE_LEFT, 20, w);
    // Null or empty text just wipes the line, which the scroll and back callbacks rely on.
    if (text && *text) panel_text(PANEL_CENTRED, text, 24, PICTURE_LEFT + w / 2, TEXT_GREEN);
}

// The kind is tested first, so a craft's index is not taken for a deck number.
bool deck_has_radiation(int kind, int deck) { return kind == KIND_DECKS && papi_deck_irradiated(papi, deck); }

int kind_selector_click(Hotspot h)
{
    kind_selector_step(&h);
    return 0;
}

int craft_status_click(Hotspot h)
{
    craft_status_step(&h);
    return 1;
}

// Builds the strip bitmap for the kind and loads the picture of its first visible entry. With
// shown false it stops there: selected_kind, the hotspots and the screen stay as they are.
void build_craft_strip(bool shown, int kind)
{
    if (shown) selected_kind = kind;
    free_bitmap(&strip);
    const int count = strip_entries(kind);
    if (kind == KIND_DECKS) {
        const int w = deck_buttons[0].width, h = deck_buttons[0].height;
        // Each button gets a cell two pixels wider than itself and sits one pixel in. With a width
        // of 60 the strip is 4 * 62 = 248 wide and the third button starts at 2 * 62 + 1 = 125.
        create_bitmap(&strip, nullptr, h, 4 * (w + 2));
        for (int j = 0; j < 4; ++j)
            blit_into_bitmap(&strip, &deck_buttons[j], 0, 0, h, w, 0, j * (w + 2) + 1, false);
    } else if (kind >= KIND_FIGHTERS && kind <= KIND_OTHER_CRAFT) {
        const int w = craft_buttons[0][1].width, h = craft_buttons[0][1].height;
        create_bitmap(&strip, nullptr, h, 4 * w + 8);
        // The strip keeps the width of four cells even when fewer craft remain. With 6 craft and
        // an offset of 4, only the first two cells are filled.
        for (int k = 0; k < 4 && strip_offset + k < count && strip_offset + k < 16; ++k)
            blit_into_bitmap(&strip, &craft_buttons[strip_offset + k][1], 0, 0, h, w, 0, k * (w + 2), false);
    }
    load_craft_picture(strip_offset);
    if (!shown) return;
    clear_hotspots(2, false);
    const int s = strip.width;
    for (int k = 0; k < 4 && strip_offset + k < count; ++k) {
        // The result is the entry's index in the whole kind, not its column, so the click needs no
        // knowledge of the scrolling: offset 4 and column 1 give 5.
        Hotspot* spot = add_area_hotspot(STRIP_TOP, STRIP_LEFT + k * s / 4, STRIP_TOP + strip.height,
                                         STRIP_LEFT + (k + 1) * s / 4 - 1, 2, strip_offset + k, craft_status_click);
        if (spot) spot->flags = HOTSPOT_HOVER;
    }
    // With 5 craft the arrow is live at offset 0 (5 > 4) and dead at offset 4. Decks fit in one
    // strip and get the dead arrow.
    if (kind != KIND_DECKS && count > strip_offset + 4)
        add_bitmap_button(&more_arrow, STRIP_TOP, STRIP_LEFT + s, 2, 1, scroll_craft_strip);
    else
        blit_bitmap(&no_more_arrow, STRIP_TOP, STRIP_LEFT + s, true);
    // The left arrow has two roles: at the start of the strip it returns to the kind selector, and
    // further on it scrolls back by four.
    if (strip_offset == 0)
        add_bitmap_button(&deck_back_arrow, STRIP_TOP, STRIP_LEFT - deck_back_arrow.width, 2, 0, back_to_kind_selector);
    else
        add_bitmap_button(&deck_back_arrow, STRIP_TOP, STRIP_LEFT - deck_back_arrow.width, 2, -1, scroll_craft_strip);
    slide_transition(&kind_selector, &strip, STRIP_TOP, STRIP_LEFT, 0);
    venetian_reveal(&craft_picture, PICTURE_TOP, PICTURE_LEFT, true, -8, true);
    draw_title_line(craft_label(kind, -1));
    clear_status_panel();
}

int scroll_craft_strip(Hotspot h)
{
    strip_offset += h.result <= 0 ? -4 : 4;
    if (strip_offset < 0) strip_offset = 0;
    // The old picture and arrow are wiped first, while craft_picture still has its old size;
    // build_craft_strip replaces it.
    backdrop(PICTURE_TOP, PICTURE_LEFT, craft_picture.height, craft_picture.width);
    backdrop(STRIP_TOP, STRIP_LEFT - deck_back_arrow.width, deck_back_arrow.height, deck_back_arrow.width);
    draw_title_line(nullptr);
    build_craft_strip(true, chosen_kind);
    return 0;
}

int back_to_kind_selector(Hotspot)
{
    backdrop(PICTURE_TOP, PICTURE_LEFT, craft_picture.height, craft_picture.width);
    backdrop(STRIP_TOP, STRIP_LEFT - deck_back_arrow.width, deck_back_arrow.height, deck_back_arrow.width);
    backdrop(STRIP_TOP, STRIP_LEFT + kind_selector.width, more_arrow.height, more_arrow.width);
    draw_title_line(nullptr);
    // The strip's hotspots share group 2 with the kind columns, so they are cleared before
    // register_kind_columns adds the new ones.
    clear_hotspots(2, true);
    show_engineer_panel(nullptr);
    clear_status_panel();
    register_kind_columns();
    slide_transition(&strip, &kind_selector, STRIP_TOP, STRIP_LEFT, -1);
    return 0;
}

void load_craft_picture(int index)
{
    std::string name;
    if (papi->career != 0) {
        const std::string& model = papi->ship_model;
        const size_t dot = model.rfind('.');
        // Keeps everything up to the last dot and changes the extension: "a.b.xyz" becomes
        // "a.b.bmp". A model name without a dot leaves the name empty and so gives no picture.
        if (dot != std::string::npos) name = model.substr(0, dot + 1) + "bmp";
    } else {
        name = asset_class_name(craft_class_of(selected_kind, index));
        // Swaps the last two characters for "bmp", so "x.ab" becomes "x.bmp". A name shorter than
        // two characters gives none, which also keeps the subtraction from wrapping round.
        name = name.size() >= 2 ? name.substr(0, name.size() - 2) + "bmp" : std::string();
    }
    // Freed before the test for an empty name, so an entry without a picture does not keep showing
    // the previous one.
    free_bitmap(&craft_picture);
    if (name.empty()) return;
    BitmapHandle loaded;
    load_bitmap(name.c_str(), &loaded);
    // The file is copied into a bitmap of fixed size, so the wipes and the title can rely on 160
    // by 256 whatever the file's own size.
    create_bitmap(&craft_picture, nullptr, PICTURE_HEIGHT, PICTURE_WIDTH);
    if (g_renderer && loaded.texture >= 0 && craft_picture.texture >= 0)
        g_renderer->CopyTexture(craft_picture.texture, loaded.texture);
    free_bitmap(&loaded);
}

// --- the system list ------------------------------------------------------------------

void system_list_draw()
{
    restore_background(60, 330, 355, 310);
    if (!craft_is_operational(selected_kind, selected_craft)) {
        not_operational_line();
        return;
    }
    int first = 0, last = 0;
    if (!system_range(selected_kind, selected_craft, &first, &last)) return;
    // Skips the rows of the earlier pages; a hidden fighter bay does not use up the count. For
    // page 1 of a range starting at 0, skip is 18 and the list resumes at row 18.
    int skip = list_page * LIST_ROWS, row = 0, listed = 0;
    for (; row <= last - first && skip > 0; ++row)
        if (!(first + row >= FIGHTER_BAY_FIRST && first + row <= FIGHTER_BAY_LAST && unused_fighter_bay(first + row)))
            --skip;
    bool more = false;
    char value[16];
    for (; row <= last - first; ++row) {
        const int type = system_type_of(selected_kind, selected_craft, row);
        if (type == -1 || unused_fighter_bay(type)) continue;
        // Tested only after hidden bays are passed over, so the arrow for more appears when a
        // further visible row exists, not merely because the range goes on.
        if (listed == LIST_ROWS) {
            more = true;
            break;
        }
        const CompartmentRecord* r = system_record_of(selected_kind, selected_craft, row);
        if (!r) continue;
        const int y = LIST_TOP + LIST_STEP * listed;
        const uint32_t colour = system_status_colour(r->status, r->integrity);
        panel_text(PANEL_LEFT, system_row_name(selected_kind, selected_craft, row), y + 1, 331, colour);
        std::snprintf(value, sizeof value, "%d%%", r->integrity);
        panel_text(PANEL_RIGHT, value, y + 1, 601, colour);
        // The hotspot carries the row within the range, not the line on screen. The two differ on
        // later pages and after hidden bays.
        add_area_hotspot(y, 330, y + 13, 602, 3, row, select_system_row);
        ++listed;
    }
    if (list_page > 0) add_bitmap_button(&arrow_pictures[0][1], 381, 603, 3, -1, system_list_page_step);
    if (more) add_bitmap_button(&arrow_pictures[1][1], 396, 603, 3, 1, system_list_page_step);
    if (!deck_has_radiation(selected_kind, selected_craft)) return;
    const bool held = papi_item_count(papi, ITEM_DECONTAMINANT) > 0;
    // The clearing line is offered only when the item can be taken from somewhere: the cargo, or
    // the stock of a friendly base.
    if (!held && !(at_friendly_base() && papi_market_stock(ITEM_DECONTAMINANT) > 0)) return;
    const int y = LIST_TOP + LIST_STEP * listed;
    text_colour = TEXT_RED;
    add_text_button(y, 350, msg_lookup("LOGISTIX_CLEARRADIATION"), 3, selected_craft, clear_radiation_click);
    add_bitmap_button(&arrow_pictures[3][1], y, 330, 3, selected_craft, clear_radiation_click);
}

int system_list_page_step(Hotspot h)
{
    clear_hotspots(3, true);
    clear_status_panel();
    // The selected position refers to a line of the page being left, so it would mark the wrong
    // row on the new one.
    selected_system_row = selected_list_position = -1;
    list_page += h.result;
    if (list_page < 0) list_page = 0;
    system_list_draw();
    return 0;
}

int clear_radiation_click(Hotspot h)
{
    const int deck = h.result;
    // The deck number indexes deck_timers below, so one out of range ends the call before any item
    // is used up.
    if (deck < 0 || deck >= PAPI_DECKS) return 0;
    // A friendly base's stock is used while it lasts; the cargo otherwise.
    if (at_friendly_base() && papi_market_stock(ITEM_DECONTAMINANT) > 0)
        papi_market_add_stock(ITEM_DECONTAMINANT, -1);
    else
        papi_move_items(papi, ITEM_DECONTAMINANT, -1);
    papi->deck_timers[deck] = 0;
    papi_decontaminate_deck(papi, deck);
    const CrewMember* chief = papi_crew_slot(papi, CHIEF_ENGINEER_SLOT);
    // The message needs the chief engineer on station. The event recorded with it stops the same
    // report from being sent again while that event can be found.
    if (chief && chief->GetAssignment() == CREW_ON_STATION && !papi_find_event(papi, REPORT_DECK_CLEARED, 0, 0)) {
        papi_add_message(papi, CHIEF_ENGINEER_SLOT, REPORT_DECK_CLEARED);
        papi_add_event(papi, REPORT_DECK_CLEARED, 0, 0);
    }
    // Redraws the same deck, so that the title and the list are worked out again from its new
    // radiation state.
    craft_status_step(nullptr);
    status_line(450, 470);
    return 0;
}

int service_craft_click(Hotspot)
{
    BitmapHandle panel;
    // Grabbed before the repairs draw anything and put back after clear_status_panel, so the
    // service panel survives the wipe.
    grab_screen(&panel, 250, 45, 180, 275);
    if (selected_system_row >= 0) system_row_draw(selected_system_row, selected_list_position, false);
    int first = 0, last = 0;
    // Here s is the system's number in the whole range, both ends included, unlike the rows of the
    // list, which count from 0.
    if (system_range(selected_kind, selected_craft, &first, &last))
        for (int s = first; s <= last; ++s) {
            base_repair(s, BASE_REPAIR_PARTS);
            base_repair_quote_draw(s);
        }
    clear_hotspots(3, true);
    clear_status_panel();
    selected_system_row = selected_list_position = -1;
    system_list_draw();
    blit_bitmap(&panel, 250, 45, false);
    free_bitmap(&panel);
    const int group = player_craft_group();
    const int n = papi->current_craft_number;
    if (n >= 0 && n < CRAFT_RECORDS) {
        if (group == 1) papi->fighters[n].charge = 100;
        else if (group == 2) papi->shuttles[n].charge = 100;
        else if (group == 3) papi->other_craft[n].charge = 100;
    }
    return 0;
}

// step_callback takes a function without arguments, so this wrapper supplies the null hotspot.
void refresh_engineer_panel() { show_engineer_panel(nullptr); }

void refresh_system_list()
{
    if (!craft_is_operational(selected_kind, selected_craft)) {
        not_operational_line();
        return;
    }
    // The rows are registered again by every redraw, so the old ones must go first or they would
    // pile up.
    clear_hotspots(3, true);
    system_list_draw();
    // The selected row is drawn after the list, since system_list_draw restores the background
    // under it.
    if (selected_system_row < 0) return;
    int first = 0, last = 0;
    if (!system_range(selected_kind, selected_craft, &first, &last)) return;
    system_row_draw(selected_system_row, selected_list_position, true);
    // Takes the system's number rather than the row: with first = 20 and row 3 selected it gets
    // 23.
    repair_detail_draw(first + selected_system_row, 0);
}
