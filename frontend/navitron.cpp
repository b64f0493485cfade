// The Navitron screen: the galaxy map with its scrolling, the choice of the
// navigation point by a click on a planet, and the status lines. Applying
// the navigation point on return to flight is the flight side's work.

#include "frontend/navitron.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/dispatcher.h"
#include "frontend/fehost.h"
#include "frontend/hotspot.h"
#include "frontend/screenloop.h"
#include "frontend/texts.h"
#include "host/win/crand.h"
#include "host/win/keys.h"
#include "player_assets/crewmember.h"
#include "player_assets/gamedata_records.h"
#include "player_assets/papi.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"

NavitronScreen navitron;

namespace {

constexpr uint32_t NAVITRON_GREEN = 0xFF55FF55u, NAVITRON_RED = 0xFFFF0000u;
constexpr const char* NO_DESTINATION = "- - - - -";
constexpr int NAVIGATION_OFFICER_SLOT = 4;
constexpr int AI_RATING_RELIABLE = 35;   // below it one click in five goes astray
constexpr int SUBSPACE_DEVICE = 435;     // HYPERION SUBSPACE DEVICE
constexpr int DEVICE_ENGAGED = 2;
constexpr int NAVITRON_COMPUTER = 2, MAIN_COMPUTER = 3;
constexpr int PICK_REACH = 10;           // the strict half-width of a planet's square
constexpr int BUTTON_LEFT = 1, BUTTON_RIGHT = 2;
constexpr int KEY_ENTER = 13, KEY_SPACE = 32;
// The status lines: headings at x 285, values at x 435.
constexpr int STATUS_HEADING_X = 285, STATUS_VALUE_X = 435;
constexpr int LOCATION_Y = 415, PREVIOUS_Y = 433, CURRENT_Y = 451;

char label_buffer[64] = {};

// A text field of the asset object; an empty text without one.
std::string& asset_text(std::string PlayerAssets::*field)
{
    static std::string none;
    none.clear();
    return papi ? papi->*field : none;
}

void print_in(uint32_t colour, const char* text, int x, int y)
{
    set_text_colour(colour);
    print_text(text, x, y);
}

// The system's record is destroyed (condition below 15) or damaged (below 90).
bool system_destroyed(int n) { return papi && papi->ship_systems[n].IsDestroyed(); }
bool system_damaged(int n) { return papi && papi->ship_systems[n].IsDamaged(); }

// The map moves one pixel a step towards the side of the origin the pointer
// rests on.
int drag_direction(int pointer, int origin) { return pointer < origin ? -1 : pointer > origin ? 1 : 0; }

// One arrow key of an axis: takes the axis record when newly down, lets it
// go when up; the pixels to move (0 while up).
float arrow_step(NavitronKeyHold& hold, int key, uint32_t now, bool* any_down)
{
    if (!fe_host.key_down(key)) {
        if (hold.key == key) hold.key = 0;
        return 0;
    }
    *any_down = true;
    if (hold.key != key) {
        hold.key = key;
        hold.start = now;
    }
    return float(now - hold.start) * 0.002f + 1;
}

}  // namespace

int navitron_screen()
{
    int last = navitron_phase(1);
    while (last == NAVITRON_GO_ON) last = navitron_phase(2);
    const bool chosen = last == NAVITRON_SCREEN_CHOSEN;
    navitron_phase(3);
    free_bitmap(&screen_background);
    return chosen ? navitron.chosen_screen : 0;
}

int navitron_phase(int phase)
{
    switch (phase) {
    case 1: return navitron_setup();
    case 2: return navitron_step();
    case 3: return navitron_close();
    default: return NAVITRON_LEFT;
    }
}

int navitron_setup()
{
    if (active_screen != SCREEN_NAVITRON) return NAVITRON_LEFT;
    // 1.
    navitron.sx = navitron.sy = 0;
    create_screen_font(&navitron.font);
    open_screen_frame("navitron.bmp");
    select_screen_font(&navitron.font);
    load_bitmap("galaxy.bmp", &navitron.map);
    // 2.
    if (system_destroyed(NAVITRON_COMPUTER) || system_destroyed(MAIN_COMPUTER)) {
        navitron.state = NAVITRON_INOPERATIVE;
    } else if (system_damaged(NAVITRON_COMPUTER)) {
        navitron.state = NAVITRON_DAMAGED;
        print_in(NAVITRON_RED, msg_lookup("NAVITRON_WARNING1"), 21, 446);
        print_in(NAVITRON_RED, msg_lookup("NAVITRON_WARNING2"), 21, 461);
    } else {
        navitron.state = NAVITRON_WORKING;
    }
    // 3. The map centred on the present location.
    const char* here = location_text();
    if (navdata_for_entry(here)) {
        const NavchartEntry* entry = chart_entry_by_name(here);
        papi_set_destination(papi, here);
        navitron.sx = float(entry->MapX() - NAVITRON_MAP_WIDTH / 2);
        navitron.sy = float(entry->MapY() - NAVITRON_MAP_HEIGHT / 2);
    }
    // 4.
    navitron.previous_destination = papi_saved_target_name(papi);
    if (navitron.previous_destination.size() > 31) navitron.previous_destination.resize(31);
    // 5.
    navitron.status_drawn = false;
    navitron_status_draw();
    clear_hotspots(0, true);
    navitron_clamp_scroll();
    navitron_map_draw();
    return NAVITRON_GO_ON;
}

int navitron_step()
{
    // 1.
    int x = 0, y = 0;
    read_mouse(&x, &y);
    fe_host.sleep_ms(2);
    // 2. The drag origin is where the right button went down.
    if (fe_host.buttons() & BUTTON_RIGHT) {
        if (!navitron.dragging) {
            navitron.drag_x = x;
            navitron.drag_y = y;
        }
        navitron.dragging = true;
    } else {
        navitron.dragging = false;
    }
    // 3. No pass of the screen loop while dragging.
    if (navitron.dragging) {
        navitron.sx += float(drag_direction(x, navitron.drag_x));
        navitron.sy += float(drag_direction(y, navitron.drag_y));
        navitron_clamp_scroll();
        navitron_map_draw();
        fe_host.present();
        return NAVITRON_GO_ON;
    }
    // 4. A screen id from the screen menu or a hot key.
    const int id = screen_loop(SCREEN_LOOP_ONE_PASS | SCREEN_LOOP_MENU);
    if (id >= 0) {
        navitron.chosen_screen = id;
        return NAVITRON_SCREEN_CHOSEN;
    }
    // 5.
    navitron_arrow_keys();
    // 6. The key counts only in a step in which the buttons changed.
    int k = read_key_code();
    const int16_t buttons = int16_t(fe_host.buttons());
    if (buttons == navitron.last_buttons) return NAVITRON_GO_ON;
    const int pressed = (navitron.last_buttons ^ buttons) & buttons;
    navitron.last_buttons = buttons;
    if (pressed == BUTTON_LEFT) k = KEY_ENTER;
    else if (pressed == BUTTON_RIGHT) k = KEY_SPACE;
    // 7.
    if (k == KEY_ENTER) {
        if (navitron.state != NAVITRON_INOPERATIVE) navitron_choose_destination();
        return NAVITRON_GO_ON;
    }
    if (k == NAVITRON_LEAVE_KEY) {
        active_screen = return_screen;
        return navitron_close();
    }
    return NAVITRON_GO_ON;
}

int navitron_close()
{
    // The screen's own font; the shared one serves the screens after it.
    if (navitron.font >= 0) {
        delete_screen_font(&navitron.font);
        select_screen_font(nullptr);
    }
    free_bitmap(&navitron.map);
    return NAVITRON_LEFT;
}

void navitron_map_draw()
{
    blit_bitmap_part(&navitron.map, int(navitron.sy), int(navitron.sx), NAVITRON_MAP_HEIGHT, NAVITRON_MAP_WIDTH,
                     NAVITRON_MAP_TOP, NAVITRON_MAP_LEFT, false);
}

void navitron_clamp_scroll()
{
    // A picture smaller than the window is held at 0, never shifted below it.
    auto clamp = [](float& s, int size, int window) {
        if (s < 0) s = 0;
        else if (float(size) < s + float(window)) s = float(size > window ? size - window : 0);
    };
    clamp(navitron.sx, navitron.map.width, NAVITRON_MAP_WIDTH);
    clamp(navitron.sy, navitron.map.height, NAVITRON_MAP_HEIGHT);
}

void navitron_arrow_keys()
{
    const uint32_t now = fe_host.time_ms();
    bool any_down = false;
    navitron.sx -= arrow_step(navitron.horizontal, vkey::left, now, &any_down);
    navitron.sx += arrow_step(navitron.horizontal, vkey::right, now, &any_down);
    navitron.sy += arrow_step(navitron.vertical, vkey::down, now, &any_down);
    navitron.sy -= arrow_step(navitron.vertical, vkey::up, now, &any_down);
    navitron_clamp_scroll();
    if (any_down) navitron_map_draw();
}

int navitron_choose_destination()
{
    // 1-2. Only the navigation officer on station, for these careers.
    const CrewMember* officer = papi_crew_slot(papi, NAVIGATION_OFFICER_SLOT);
    if (!officer || officer->GetAssignment() != CREW_ON_STATION) return 0;
    if (papi->career != 0 && papi->career != 2 && papi->career != 9) return 0;
    // 3.
    const char* name = navitron_pick_entry();
    if (!name || std::strcmp(name, papi_current_destination(papi)) == 0) return 0;
    // 4-5.
    papi_set_navpoint(papi, name);
    if (int16_t(papi_item_count(papi, SUBSPACE_DEVICE)) != 0 && papi->command_ship == 1 &&
        papi_device_state(papi, SUBSPACE_DEVICE) == DEVICE_ENGAGED)
        papi_set_hsd_navpoint(papi, name);
    // 6.
    navitron_status_draw();
    return 0;
}

const char* navitron_pick_entry()
{
    // 1. The click in picture pixels.
    const int16_t mx = int16_t(float(key_mouse_x - NAVITRON_MAP_LEFT) + navitron.sx);
    const int16_t my = int16_t(float(key_mouse_y - NAVITRON_MAP_TOP) + navitron.sy);
    const std::vector<NavchartEntry>& chart = navchart_entries();
    // 2. An unreliable officer now and then sets a planet of its own; on an
    // empty chart there is none to set.
    const CrewMember* officer = papi_crew_slot(papi, NAVIGATION_OFFICER_SLOT);
    if (officer && officer->skill_rating < AI_RATING_RELIABLE && crt_rand() % 5 == 0) {
        if (chart.empty()) return nullptr;
        return chart[size_t(crt_rand()) % chart.size()].name;
    }
    // 3.
    for (const NavchartEntry& e : chart)
        if (e.MapX() - PICK_REACH < mx && mx < e.MapX() + PICK_REACH && e.MapY() - PICK_REACH < my &&
            my < e.MapY() + PICK_REACH)
            return e.name;
    return nullptr;
}

void navitron_status_draw()
{
    // 1.
    if (navitron.state == NAVITRON_INOPERATIVE) {
        if (papi && papi->instant_action_entered)
            print_in(NAVITRON_GREEN, msg_lookup("NAVITRON_UNCHARTED"), 285, 215);
        else
            print_in(NAVITRON_RED, msg_lookup("NAVITRON_WARNING3"), 285, 430);
        return;
    }
    // 2.
    if (!navitron.status_drawn) {
        set_text_colour(NAVITRON_GREEN);
        print_text(msg_lookup("NAVITRON_LOCATION"), STATUS_HEADING_X, LOCATION_Y);
        print_text(location_label(asset_text(&PlayerAssets::current_destination)), STATUS_VALUE_X, LOCATION_Y);
        print_text(msg_lookup("NAVITRON_PREVDESTINATION"), STATUS_HEADING_X, PREVIOUS_Y);
        print_text(navitron.previous_destination.empty() ? NO_DESTINATION
                                                         : location_label(navitron.previous_destination),
                   STATUS_VALUE_X, PREVIOUS_Y);
        print_text(msg_lookup("NAVITRON_CURDESTINATION"), STATUS_HEADING_X, CURRENT_Y);
        navitron.status_drawn = true;
    } else {
        // Rows 448-467, columns 430-609: the value of the last line.
        blit_bitmap_part(&screen_background, 448, 430, 20, 180, 448, 430, false);
    }
    // 3.
    set_text_colour(NAVITRON_GREEN);
    std::string& point = asset_text(&PlayerAssets::navpoint);
    print_text(point == navitron.previous_destination ? NO_DESTINATION : location_label(point), STATUS_VALUE_X,
               CURRENT_Y);
}

const NavchartEntry* chart_entry_by_name(const char* text)
{
    for (const NavchartEntry& e : navchart_entries())
        if (strcasecmp(e.name, text) == 0) return &e;
    return nullptr;
}

const PlaceNameTree::Node* navdata_for_entry(const char* text)
{
    const NavchartEntry* entry = chart_entry_by_name(text);
    if (!entry) return nullptr;
    const PlaceNameTree& records = place_name_tree();
    for (int i = 0; i < records.Count(); ++i)
        if (strcasecmp(records.At(i).name.c_str(), entry->system_name) == 0) return &records.At(i);
    return nullptr;
}

const char* location_label(std::string& text)
{
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    const PlaceNameTree& records = place_name_tree();
    for (const NavchartEntry& e : navchart_entries()) {
        if (text != e.name) continue;
        for (int i = 0; i < records.Count(); ++i)
            if (records.At(i).name == e.system_name)
                std::snprintf(label_buffer, sizeof label_buffer, "%s/%s", e.name, records.At(i).name.c_str());
    }
    return label_buffer;
}
