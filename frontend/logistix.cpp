// The Logistix module's shared services used by the screen framework and
// the other computer screens, and the Logistix screen.

#include "frontend/logistix.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/graphics/displaydevice.h"
#include "frontend/bitmap.h"
#include "frontend/dispatcher.h"
#include "frontend/hotspot.h"
#include "frontend/screenloop.h"
#include "frontend/texts.h"
#include "player_assets/assetclass.h"
#include "player_assets/compartment.h"
#include "player_assets/craftrecords.h"
#include "player_assets/papi.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/view/g2d.h"

namespace {

// The framed rectangle and its result (-1: no frame).
struct FrameCopy {
    int top = 0, left = 0, bottom = 0, right = 0;
    int result = -1;
} frame;

constexpr uint32_t HOVER_FRAME_COLOUR = 0x7F7F3F00u;

// Tests the top-left corner and the size against 640 x 480 and takes inclusive edges, so a
// rectangle whose right edge is one less than its left has width 0 and still passes. Hover_frame
// asks this before it erases or draws anything.
bool on_screen(int top, int left, int bottom, int right)
{
    const int height = bottom - top + 1, width = right - left + 1;
    return left >= 0 && left <= 639 && width >= 0 && width <= 639 && top >= 0 && top <= 479 && height >= 0 &&
           height <= 479;
}

// The product is cut to a whole number before the limit applies: with a top of 255, 101 becomes
// 151 and 200 becomes 255.
uint8_t brighter(uint8_t v, int top) { return uint8_t(std::min(top, int(v * 1.5))); }

}  // namespace

// Remembers one framed rectangle in the file's frame variable and compares the result and all four
// edges, so hovering on the same hotspot again repaints nothing. Hotspots with equal results but
// different rectangles still count as different.
int hover_frame(const Hotspot* h)
{
    if (!h) {
        frame.result = -1;
        return 0;
    }
    if (h->result == frame.result && h->left == frame.left && h->right == frame.right && h->top == frame.top &&
        h->bottom == frame.bottom)
        return h->result;
    // The old frame is erased before the variable is overwritten, since its position is known only
    // from there. The restored area reaches one pixel beyond the rectangle on each side.
    if (frame.result != -1 && on_screen(frame.top, frame.left, frame.bottom, frame.right))
        restore_background(frame.top - 1, frame.left - 1, frame.bottom - frame.top + 2, frame.right - frame.left + 2);
    frame = {h->top, h->left, h->bottom, h->right, h->result};
    // A hotspot with result -1 is stored but not drawn, so passing one to this function only
    // removes the frame. The passive hotspot of the tab row relies on this.
    if (frame.result != -1 && on_screen(frame.top, frame.left, frame.bottom, frame.right))
        g2d_fill_chamfered_rect(frame.left + 1, frame.top + 1, frame.right, frame.bottom, 0, HOVER_FRAME_COLOUR);
    return h->result;
}

// Works in place on the texture's own pixels, so a second call brightens the already brightened
// picture again. Formats other than the four tested here are locked and unlocked unchanged.
void brighten_bitmap(const BitmapHandle* h)
{
    if (h->grabbed || !g_renderer || h->texture < 0) return;
    int format = 0, pitch = 0;
    auto* bits = static_cast<uint8_t*>(g_renderer->LockTexture(h->texture, &format, &pitch));
    if (!bits) return;
    const int rows = g_renderer->GetTextureHeight(h->texture);
    for (int y = 0; y < rows; ++y) {
        uint8_t* row = bits + size_t(y) * size_t(pitch);
        if (format == int(gpu::fmt::r8g8b8) || format == int(gpu::fmt::a8r8g8b8) ||
            format == int(gpu::fmt::x8r8g8b8)) {
            // With four bytes per pixel only the first three are scaled and the fourth keeps its
            // value. The loop runs over the whole pitch, so any padding at the end of a row is
            // scaled too.
            const int bytes = format == int(gpu::fmt::r8g8b8) ? 3 : 4;
            for (int x = 0; x + bytes <= pitch; x += bytes)
                for (int c = 0; c < 3; ++c) row[x + c] = brighter(row[x + c], 255);
        } else if (format == int(gpu::fmt::r5g6b5)) {
            for (int x = 0; x + 2 <= pitch; x += 2) {
                uint16_t p;
                std::memcpy(&p, row + x, 2);
                const int r = std::min(31, int((p >> 11) * 1.5));
                // Green has six bits here but is worked on as its upper five, like red and blue,
                // which lets all three share the limit of 31. The lowest green bit comes out as 0.
                // A channel value of 20 becomes 30, and 21 or more becomes 31.
                const int g = std::min(31, int(((p >> 6) & 31) * 1.5));
                const int b = std::min(31, int((p & 31) * 1.5));
                p = uint16_t(r << 11 | g << 6 | b);
                std::memcpy(row + x, &p, 2);
            }
        }
    }
    g_renderer->UnlockTexture(h->texture, bits);
}

void flash_text_tick() { flash_text_erase(false, true); }

bool docked = false;
BitmapHandle category_buttons[8][2];
BitmapHandle craft_buttons[16][2];

namespace {

// The service button of the craft-deck page and the fourth tab.
BitmapHandle service_button, loadout_tab;

// The order is left, top, right, bottom, while add_hotspot is called with top, left, bottom,
// right. Swap them with care when passing a tab on.
struct Tab {
    int left, top, right, bottom, result;
};
constexpr Tab TABS[3] = {{52, 427, 107, 459, LOGISTIX_PAGE_DECKS},
                         {108, 427, 163, 459, LOGISTIX_PAGE_CARGO},
                         {164, 427, 219, 459, LOGISTIX_PAGE_POWER}};

// The count is also the index of the first place in TABS that is not in use, and there the loadout
// tab goes. Only groups 1 and 3 can have that tab, so the index is 1 or 2 and stays inside the
// table.
int tab_count()
{
    switch (player_craft_group()) {
    case 1: return 1;
    case 2:
    case 3: return 2;
    default: return 3;
    }
}

// Ship systems whose loss stops the computer in space.
constexpr int SYSTEM_MAIN_COMPUTER = 3, SYSTEM_LOGISTIX_COMPUTER = 15;

bool computer_destroyed()
{
    // While a dock location is set the state of the ship's own computers does not matter, and the
    // screen works even with both destroyed.
    if (!papi || !papi->dock_location.empty()) return false;
    for (int system : {SYSTEM_LOGISTIX_COMPUTER, SYSTEM_MAIN_COMPUTER})
        if (const CompartmentRecord* c = CompartmentAt(papi, system); c && c->IsDestroyed()) return true;
    return false;
}

// The pages the later work fills in: their picture and the screen loop.
int picture_page(const char* picture)
{
    open_screen_frame(picture);
    logistix_draw_tabs();
    return run_screen();
}

bool is_page(int code)
{
    return code == LOGISTIX_PAGE_DECKS || code == LOGISTIX_PAGE_CARGO || code == LOGISTIX_PAGE_POWER ||
           code == LOGISTIX_PAGE_LOADOUT;
}

int run_page(int code)
{
    switch (code) {
    case LOGISTIX_PAGE_CARGO:
        if (selected_craft == -1) selected_kind = 0;
        return picture_page("lx-on.bmp");
    case LOGISTIX_PAGE_POWER: return logistix_power_page();
    default: return picture_page("lx-on.bmp");
    }
}

}  // namespace

// The answer depends on the selected craft as well as on the craft group, so it can change when
// the selection does. Drawing and registering the tabs both ask it and must agree.
bool logistix_has_loadout_tab()
{
    const int group = player_craft_group();
    if (group != 1 && group != 3) return false;
    const AssetClass* c = craft_class_of(selected_kind, selected_craft);
    return asset_class_has_system(c, group == 1 ? 5 : 4);
}

void logistix_draw_tabs()
{
    // The backdrop picture shows all three tabs, so the ones the group lacks are painted over. A
    // blank is 38 rows by 58 columns for a tab of 33 by 56, which also hides a margin below and to
    // the right.
    for (int t = tab_count(); t < 3; ++t) {
        const Tab& tab = TABS[t];
        BitmapHandle blank;
        create_bitmap(&blank, nullptr, tab.bottom - tab.top + 1 + 5, tab.right - tab.left + 1 + 2);
        blit_bitmap(&blank, tab.top, tab.left, false);
        free_bitmap(&blank);
    }
    // Has to follow the blanks, because the loadout tab stands in the first place they cover. Its
    // picture sits three rows lower than the plain tabs, here and in logistix_register_tabs.
    if (logistix_has_loadout_tab()) {
        const Tab& tab = TABS[tab_count()];
        blit_bitmap(&loadout_tab, tab.top + 3, tab.left, false);
    }
}

void logistix_register_tabs()
{
    clear_hotspots(1, true);
    // This hotspot has an empty rectangle and result -1. When its callback runs, hover_frame takes
    // the last frame away without drawing a new one.
    Hotspot* passive = add_hotspot(&hotspot_layers[1], 0, 0, -1, -1, -1, nullptr,
                                   [](Hotspot h) { return hover_frame(&h); });
    passive->flags = HOTSPOT_PASSIVE;
    for (int t = 0; t < tab_count(); ++t) {
        const Tab& tab = TABS[t];
        Hotspot* h = add_hotspot(&hotspot_layers[1], tab.top, tab.left, tab.bottom, tab.right, tab.result, nullptr,
                                 [](Hotspot copy) { return hover_frame(&copy); });
        // The tab's result is a page code. Run_screen hands it back to the loop in
        // logistix_screen, which then opens that page.
        h->flags = HOTSPOT_HOVER | HOTSPOT_RETURN;
    }
    if (logistix_has_loadout_tab()) {
        const Tab& tab = TABS[tab_count()];
        add_bitmap_button(&loadout_tab, tab.top + 3, tab.left, 1, LOGISTIX_PAGE_LOADOUT, nullptr);
    }
    logistix_draw_tabs();
}

// Loads the pictures, runs one page after another until a result is no page code, then frees what
// it loaded and returns that result as the next screen. A page never calls another page; it
// returns the code and the loop does the change.
int logistix_screen()
{
    if (active_screen != SCREEN_LOGISTIX) return 4;
    craft_buttons_load(1);
    load_bitmap("lxcrb0.bmp", &service_button);
    load_bitmap("lxcrb1.bmp", &loadout_tab);
    docked = dock_site_kind() != DOCK_NONE;
    // Forgets a frame left by the previous screen. Otherwise the first hover here would restore a
    // rectangle that has nothing to do with this picture.
    hover_frame(nullptr);
    open_screen_frame(player_craft_group() != 0 ? "lx-on2.bmp" : "lx-on.bmp");
    logistix_draw_tabs();
    int code = 0;
    if (computer_destroyed()) {
        // With the computer destroyed no tab hotspots are registered, so no page can be opened
        // from here and the result of the single run_screen call is returned as it is.
        show_alert("Logistix computer is destroyed");
        code = run_screen();
    } else {
        logistix_register_tabs();
        code = run_screen();
        while (is_page(code)) code = run_page(code);
    }
    free_bitmap(&service_button);
    free_bitmap(&loadout_tab);
    clear_hotspots(1, true);
    return_screen = active_screen;
    free_bitmap(&screen_background);
    craft_buttons_load(0);
    return code;
}

// --- shared services ---------------------------------------------------------------

uint32_t ratio_colour(int value, int reference)
{
    constexpr uint32_t GREEN = 0xFF00AA00u, YELLOW = 0xFFFFFF00u, RED = 0xFFAA0000u;
    // Handled apart because the ratio below would divide by zero. For other references, 45 of 50
    // gives 0.9 and is green, 25 of 50 is yellow and 24 of 50 is red.
    if (reference == 0) return value > 0 ? GREEN : RED;
    const double q = double(value) / double(reference);
    return q >= 0.9 ? GREEN : q >= 0.5 ? YELLOW : RED;
}

void draw_gauge(const BitmapHandle* frame_picture, const BitmapHandle* fill_picture, int top, int left, int percent)
{
    restore_background(top, left, frame_picture->height, frame_picture->width);
    blit_bitmap(frame_picture, top, left, true);
    // The first four columns of the fill always show, even at 0 percent, and 100 percent gives the
    // full width. A fill 104 pixels wide is drawn 54 wide at 50 percent.
    const int width = percent * (fill_picture->width - 4) / 100 + 4;
    blit_bitmap_part(fill_picture, 0, 0, fill_picture->height, width, top + 3, left + 14, true);
}

bool system_range(int kind, int index, int* first, int* last)
{
    // The four blocks follow one another without gaps: decks take 0 to 64, fighters start at 65
    // with 16 systems each, shuttles at 321 with 12 each and other craft at 513 with 14 each.
    // Fighter 2 therefore has 97 to 112. Only the deck index is checked, so a craft index must be
    // valid already.
    static constexpr int DECK_FIRST[4] = {0, 12, 24, 56}, DECK_LAST[4] = {11, 23, 55, 64};
    switch (kind) {
    case 0:
        if (index < 0 || index > 3) return false;
        *first = DECK_FIRST[index];
        *last = DECK_LAST[index];
        return true;
    case 1: *first = 65 + 16 * index; *last = *first + 15; return true;
    case 2: *first = 321 + 12 * index; *last = *first + 11; return true;
    case 3: *first = 513 + 14 * index; *last = *first + 13; return true;
    default: return false;
    }
}

int craft_count(int kind)
{
    const AssetClass* c = papi_asset_class(papi);
    switch (kind) {
    case 0: return 4;
    case 1: return asset_class_fighter_count(c);
    case 2: return asset_class_shuttle_count(c);
    case 3: return asset_class_other_craft_count(c);
    default: return 0;
    }
}

AssetClass* craft_class_of(int kind, int index)
{
    AssetClass* own = papi_asset_class(papi);
    if (kind < 1 || kind > 3) return own;
    const int count = craft_count(kind);
    // An index of -1, meaning no selection, becomes 0, and so does any index when the class has no
    // such craft. The lookup may then yield null, and the ship's own class is returned instead.
    const int n = std::clamp(index, 0, std::max(0, count - 1));
    AssetClass* c = kind == 1   ? asset_class_fighter_class(own, n)
                    : kind == 2 ? asset_class_shuttle_class(own, n)
                                : asset_class_other_craft_class(own, n);
    return c ? c : own;
}

CompartmentRecord* system_record_of(int kind, int index, int row)
{
    int first = 0, last = 0;
    // The row is checked against the last system of the range, because the next number already
    // belongs to another deck or craft. Row 16 of fighter 0 would be system 81, the first of
    // fighter 1.
    if (!system_range(kind, index, &first, &last) || row < 0 || first + row > last) return nullptr;
    return CompartmentAt(papi, first + row);
}

int system_type_of(int kind, int index, int row)
{
    int first = 0, last = 0;
    if (!system_range(kind, index, &first, &last)) return -1;
    // A deck asks the class about the ship-wide number, a craft about the row within its own
    // class. Row 3 of deck 1 asks for system 15, row 3 of a fighter for system 3.
    if (!asset_class_has_system(craft_class_of(kind, index), kind == 0 ? first + row : row)) return -1;
    if (kind == 0) return first + row;
    const CompartmentRecord* r = system_record_of(kind, index, row);
    return r ? r->SystemType() : -1;
}

namespace {

// The shuttle of the class that carries other craft (kind 3) or unit
// (kind 5) n; null when none does.
const ShuttleRecord* carrier_of(int kind, int n)
{
    if (!papi || (kind != 3 && kind != CRAFT_KIND_UNIT)) return nullptr;
    // The class may list more shuttles than there are records, so the smaller number ends the
    // search. The first shuttle that names the craft or unit is returned.
    const int shuttles = std::min(craft_count(2), CRAFT_RECORDS);
    for (int i = 0; i < shuttles; ++i) {
        const ShuttleRecord& s = papi->shuttles[i];
        if ((kind == 3 ? s.other_craft : s.unit) == n) return &s;
    }
    return nullptr;
}

// The state word of craft n of a kind (1-3, 5); false outside.
bool craft_state(int kind, int n, int16_t* state)
{
    if (!papi || n < 0 || n >= CRAFT_RECORDS) return false;
    switch (kind) {
    case 1: *state = papi->fighters[n].state; return true;
    case 2: *state = papi->shuttles[n].state; return true;
    case 3: *state = papi->other_craft[n].state; return true;
    case CRAFT_KIND_UNIT: *state = papi->units[n].state; return true;
    default: return false;
    }
}

}  // namespace

bool craft_is_destroyed(int kind, int n)
{
    int16_t state = 0;
    if (kind == CRAFT_KIND_UNIT || !craft_state(kind, n, &state)) return false;
    // The shuttle's state replaces the craft's own rather than being combined with it. Fighters
    // and shuttles have no carrier, so their own state stands.
    if (const ShuttleRecord* carrier = carrier_of(kind, n)) state = carrier->state;
    return state == CRAFT_DESTROYED;
}

bool craft_is_deployed(int kind, int n)
{
    int16_t state = 0;
    if (player_craft_group() != 0 || !craft_state(kind, n, &state)) return false;
    if (const ShuttleRecord* carrier = carrier_of(kind, n)) state = carrier->state;
    return state == CRAFT_DEPLOYED;
}

bool craft_is_available(int kind, int n)
{
    // For a craft or unit, a missing asset or a number outside the records means not available.
    // Kinds that have no records, such as the decks, still count as available.
    if (!papi || n < 0 || n >= CRAFT_RECORDS) return kind < 1 || (kind > 3 && kind != CRAFT_KIND_UNIT);
    bool available = true;
    switch (kind) {
    case 1: return papi->fighters[n].IsAvailable();
    case 2: return papi->shuttles[n].IsAvailable();
    case 3: available = papi->other_craft[n].IsAvailable(); break;
    case CRAFT_KIND_UNIT: available = papi->units[n].IsAvailable(); break;
    default: return true;
    }
    // Every shuttle of the class is looked at, so that a craft is never
    // counted as carried by two.
    const ShuttleRecord* carrier = carrier_of(kind, n);
    return available && (!carrier || carrier->IsAvailable());
}

bool craft_is_operational(int kind, int n)
{
    // Here missing data gives true, the opposite of craft_is_available, so this test does not show
    // that a craft exists. It also looks at the craft's own record only and ignores a carrying
    // shuttle.
    if (!papi || n < 0 || n >= CRAFT_RECORDS) return true;
    switch (kind) {
    case 1: return papi->fighters[n].IsOperational();
    case 2: return papi->shuttles[n].IsOperational();
    case 3: return papi->other_craft[n].IsOperational();
    case CRAFT_KIND_UNIT: return papi->units[n].state != CRAFT_DESTROYED;
    default: return true;
    }
}

const char* craft_label(int kind, int n)
{
    static const char* const NAMES[6] = {"", "FC", "SC", "OC", "TP", "DRONE"};
    static char text[64];
    text[0] = 0;
    if (n < 0 || kind < 0 || kind > 5) return text;
    char suffix[24] = "";
    if (kind == 0) std::snprintf(suffix, sizeof suffix, " DECK  %d", n + 1);
    else if (kind != 4) std::snprintf(suffix, sizeof suffix, " %d", n + 1);
    // The suffix begins with a space of its own, so the label has two spaces before the number.
    // Kind 4 gets no number.
    std::snprintf(text, sizeof text, "%s %s", NAMES[kind], suffix);
    return text;
}

const char* craft_short_label(int kind, int n)
{
    static const char* const NAMES[6] = {"CC", "FC", "SC", "OC", "TP", "DR"};
    static char text[64];
    text[0] = 0;
    if (kind < 0 || kind > 5) return text;
    // Unlike craft_label, a negative number gives the bare kind name, such as "FC". Deck 0 gives
    // "CC DECK 1".
    if (n < 0) {
        std::snprintf(text, sizeof text, "%s", NAMES[kind]);
        return text;
    }
    char suffix[24] = "";
    if (kind == 0) std::snprintf(suffix, sizeof suffix, " DECK %d", n + 1);
    else if (kind != 4) std::snprintf(suffix, sizeof suffix, "%d", n + 1);
    std::snprintf(text, sizeof text, "%s%s", NAMES[kind], suffix);
    return text;
}

// The status is looked at first, and for 0, 4 and 5 the condition has no effect. Otherwise below
// 15 is red, 15 to 89 is yellow and 90 or more is green.
uint32_t system_status_colour(int status, int condition)
{
    if (status == 0 || status == 5) return 0xFFFFD2B9u;
    if (status == 4) return 0xFF55FFFFu;
    if (condition < 15) return 0xFFFF0000u;
    if (condition >= 90) return 0xFF55FF55u;
    return 0xFFFFFF00u;
}

void load_category_buttons()
{
    char name[32];
    for (int i = 0; i < 8; ++i)
        for (int s = 0; s < 2; ++s) {
            // Each handle is freed before it is loaded again, so the function can be called while
            // the pictures are still loaded. File numbers start at 1: entry [0][1] comes from
            // "lxbut11.bmp".
            free_bitmap(&category_buttons[i][s]);
            std::snprintf(name, sizeof name, "lxbut%d%d.bmp", i + 1, s);
            load_bitmap(name, &category_buttons[i][s]);
        }
}

void release_category_buttons()
{
    for (auto& pair : category_buttons)
        for (BitmapHandle& h : pair) free_bitmap(&h);
}

void craft_buttons_load(int load)
{
    char name[32];
    for (int i = 0; i < 16; ++i)
        for (int s = 0; s < 2; ++s) {
            free_bitmap(&craft_buttons[i][s]);
            // Both modes free the old picture first, and freeing is all that a load of 0 does.
            if (!load) continue;
            std::snprintf(name, sizeof name, "crabut%02d%d.bmp", i + 1, s);
            load_bitmap(name, &craft_buttons[i][s]);
        }
}
