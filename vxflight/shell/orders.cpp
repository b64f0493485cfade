// The wingman orders menu and the message entry line (the questions are in
// orders_questions.cpp).
#include "vxflight/shell/orders.h"

#include <cctype>
#include <cstdio>
#include <new>

#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/hud/info.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/menu.h"
#include "vxflight/shell/keymap.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/region.h"

int32_t menu_state = 0;
int32_t pending_question = 0;
uint8_t digit_block = 0;
int32_t question_pause_count = 0;
char message_text[MESSAGE_TEXT_LIMIT + 2] = "_";
int32_t message_length = 0;
uint8_t message_line_full = 0;
uint8_t message_caps = 0;

namespace {

// Disabled menu entries: the flag word the widget reads, drawn in the
// unavailable colour.
constexpr int32_t ENTRY_DISABLED = 64;
constexpr int32_t UNAVAILABLE_COLOUR = 90;
constexpr int32_t SCREENSHOT_KEY = 434;   // Ctrl+G

bool full_dynamic(const dynamic* d) { return d && (d->flags & OBJFLAG_DYNAMIC); }

craft_slot* player_slot() { return player_object ? craft_slot_of(player_object) : nullptr; }

dynamic* selected_target()
{
    craft_slot* s = player_slot();
    return s ? s->selected_target : nullptr;
}

dynamic* designated_target()
{
    craft_slot* s = player_slot();
    return s ? s->designated_target : nullptr;
}

// A menu of the widget; a failed allocation ends the program.
PopupMenu* new_menu(int32_t kind, int line)
{
    PopupMenu* m = new (std::nothrow) PopupMenu(kind);
    if (!m) alloc_failed("keymap", line);
    return m;
}

void show(PopupMenu* m)
{
    m->Layout(0, 0, screen_height - 1);
    m->Center(false, false);
    menu_draw(m);
}

MenuEntry* add_item(PopupMenu* m, const char* text, int32_t item, bool enabled)
{
    MenuEntry* e = m->AddEntry(MENU_ITEM, text, item, false);
    if (e && !enabled) {
        e->flags = ENTRY_DISABLED;
        e->colour = UNAVAILABLE_COLOUR;
    }
    return e;
}

// The dock pairing: a designated target, and both it and the ordered unit
// belong to the player or neither does.
bool dock_pairing(const dynamic* unit, const dynamic* designated)
{
    if (!designated || !unit) return false;
    return (dynamic_slot_or_none(designated) >= 0) == (unit->slot_index >= 0);
}

void open_orders_menu(dynamic* t)
{
    menu_close_all();
    PopupMenu* m = new_menu(1, 588);
    if (!m) return;
    dynamic* d = designated_target();
    const char* designated = d ? info_object_label(d) : nullptr;
    char text[256];
    std::snprintf(text, sizeof text, "Orders to %s", info_object_label(t));
    m->AddEntry(MENU_TITLE, text, 0, false);
    m->AddEntry(MENU_SEPARATOR, "", 0, false);
    int32_t item = 0;
    add_item(m, "ESC: \tCancel", ++item, true);
    add_item(m, " F1 \tDefend/Escort Me", ++item, true);
    // The entries naming the designated target.
    const char* named[] = {" F2 \tDefend/Escort %s", " F3 \tEngage/Attack %s"};
    for (const char* form : named) {
        std::snprintf(text, sizeof text, form, designated ? designated : "N/A");
        add_item(m, text, ++item, designated != nullptr);
    }
    add_item(m, " F4 \tS.A.D.", ++item, true);
    add_item(m, " F5 \tS.E.A.D.", ++item, true);
    add_item(m, " F6 \tC.A.P.", ++item, true);
    add_item(m, " F7 \tHALT", ++item, true);
    add_item(m, " F8 \tRTB", ++item, true);
    std::snprintf(text, sizeof text, " F9 \tRepair %s", designated ? designated : "N/A");
    add_item(m, text, ++item, designated != nullptr);
    const bool dock = dock_pairing(t, d);
    std::snprintf(text, sizeof text, " F10\tDock with %s", dock ? designated : "N/A");
    add_item(m, text, ++item, dock);
    add_item(m, " F11\tProceed to Supply Station", ++item, true);
    add_item(m, " F12\tResume Waypoints", ++item, true);
    add_item(m, "< >\tCycle targets", ++item, true);
    show(m);
    menu_state = 12;
}

void open_cannot_menu(dynamic* t)
{
    PopupMenu* m = new_menu(1, 572);
    if (!m) return;
    char text[256];
    std::snprintf(text, sizeof text, "Cannot issue orders to %s", info_object_label(t));
    m->AddEntry(MENU_TITLE, text, 0, false);
    m->AddEntry(MENU_SEPARATOR, "", 0, false);
    add_item(m, "ESC: \tCancel", 1, true);
    add_item(m, "< >\tCycle targets", 2, true);
    show(m);
    menu_state = 13;
}

void open_for_selected()
{
    dynamic* t = selected_target();
    if (!t) {
        menu_state = 0;
        return;
    }
    if (full_dynamic(t) && dynamic_takes_player_orders(t)) open_orders_menu(t);
    else open_cannot_menu(t);
}

// ',' and '.' select the previous or next target and reopen the menu for it.
bool cycle_target(int32_t code)
{
    if (code != 51 && code != 52) return false;
    radar_cycle_target(code == 51 ? 1 : 2);
    // The radar keeps its choice as the craft's target; the menu is for the
    // selected target.
    if (craft_slot* s = player_slot(); s && s->target) s->selected_target = s->target;
    menu_close_all();
    menu_state = 11;
    return true;
}

// True for the codes of the order rows.
bool order_row(int32_t code) { return (code >= 59 && code <= 68) || code == 87 || code == 88; }

void give_order(int32_t code, dynamic* t)
{
    dynamic* d = designated_target();
    switch (code) {
    case 59:
        t->order_object = nullptr;
        t->tactical = 0;
        t->target = player_object;
        object_moved(t);
        dynamic_set_escort(t, player_object);
        break;
    case 60:
        if (d) dynamic_set_escort(t, d);
        break;
    case 61:
        if (d) dynamic_order_strike(t, d);
        break;
    case 62: dynamic_order_sad(t, -1, -1); break;
    case 63: dynamic_order_sead(t, -1, -1); break;
    case 64: dynamic_order_cap(t, -1, -1); break;
    case 65: dynamic_halt(t); break;
    case 66: dynamic_rtb(t); break;
    case 67: break;  // shown, but carries no action
    case 68:
        if (dock_pairing(t, d)) dynamic_order_dock(t, d, 0, 0);
        break;
    case 87: dynamic_pick_dock_port(t); break;
    case 88: dynamic_follow_route(t); break;
    default: break;
    }
}

void orders_menu_key(int32_t code)
{
    // A modifier pressed on its way to Shift+F4 or Ctrl+G is no order key.
    if (code == 0 || key_is_modifier(code) || cycle_target(code)) return;
    if (order_row(code)) {
        dynamic* t = selected_target();
        if (full_dynamic(t)) {
            give_order(code, t);
            digit_block = 1;
        }
    }
    if (menu_root) menu_close_all();
    menu_state = 0;
}

void cannot_menu_key(int32_t code)
{
    if (code == 1) {
        menu_close_all();
        menu_state = 0;
        return;
    }
    cycle_target(code);
}

// Redraws the entry line as a menu of its own; a line too wide for the
// screen in the smaller text size refuses further characters.
void draw_entry_line()
{
    menu_close_all();
    message_line_full = 0;
    PopupMenu* m = new_menu(3, 533);
    if (!m) return;
    m->AddEntry(MENU_TITLE, "ENTER MESSAGE. ENTER:SEND ESC:TOGGLE LOG DISPLAY", 0, false);
    MenuEntry* line = m->AddEntry(MENU_ITEM, message_text, 1, true);
    const int32_t limit = screen_width - screen_width / 16;
    if (line) line->font = 3;
    m->Layout(0, 0, screen_height - 1);
    if (m->right - m->left > limit) {
        if (line) line->font = 2;
        m->Layout(0, 0, screen_height - 1);
        if (m->right - m->left > limit) message_line_full = 1;
    }
    m->Center(false, false);
    menu_draw(m);
}

void entry_step(int32_t code, int32_t ch, bool opened)
{
    if (!opened && ch == 0 && code == 0) return;
    menu_state = 2;
    switch (text_entry_key(ch, 0, code)) {
    case 1:
        menu_close_all();
        if (message_length != 0) menu_state = 3;
        break;
    case 2:
        menu_close_all();
        menu_state = 0;
        break;
    case 0: draw_entry_line(); break;
    default: break;
    }
}

}  // namespace

void wingman_menu_reset()
{
    menu_state = 0;
    pending_question = 0;
    question_pause_count = 0;
    digit_block = 0;
    message_length = 0;
    message_line_full = 0;
    message_text[0] = '_';
    message_text[1] = 0;
}

bool orders_key_dispatch(int32_t code, int32_t ch)
{
    // The screenshot key goes on to the key commands: a picture can be taken
    // of a menu or a question on screen.
    if (code == SCREENSHOT_KEY) return false;
    if (menu_current && menu_current->HandleKey(code)) return true;
    if (menu_state == 0 && pending_question == 0) return false;
    orders_menu(code, ch);
    return true;
}

void orders_menu(int32_t code, int32_t ch)
{
    switch (menu_state) {
    case 1:
        message_line_full = 0;
        text_entry_key(0, 1, 0);
        menu_close_all();
        entry_step(code, ch, true);
        break;
    case 2: entry_step(code, ch, false); break;
    case 11: open_for_selected(); break;
    case 12: orders_menu_key(code); break;
    case 13:
        if (code != 0) cannot_menu_key(code);
        break;
    default: orders_question(code); break;
    }
}

int text_entry_key(int32_t ch, int32_t reset, int32_t code)
{
    if (reset) {
        message_length = 0;
        message_text[0] = '_';
        message_text[1] = 0;
        return 0;
    }
    if (ch == 0 && code == 0) return 0;
    switch (code) {
    case 1: return 2;
    case 14:
        if (message_length != 0) {
            message_text[message_length - 1] = '_';
            message_text[message_length] = 0;
            --message_length;
        }
        return 0;
    case 28: return 1;
    case 58:
        message_caps ^= 1;
        return 3;
    case 71: return 3;
    case 72: return 4;
    case 73: return 5;
    case 79: return 6;
    case 80: return 7;
    case 81: return 8;
    case 83: return DebugLog ? 9 : 0;
    default: break;
    }
    // Only characters of the C library's classes, which are defined for
    // unsigned char values alone.
    if (ch <= 0 || ch > 255 || message_length >= MESSAGE_TEXT_LIMIT) return 0;
    if (!std::isalnum(ch) && !std::ispunct(ch) && !std::isspace(ch)) return 0;
    if (message_line_full) {
        message_text[message_length] = 0;
        return 0;
    }
    message_text[message_length] = static_cast<char>(ch);
    message_text[message_length + 1] = '_';
    ++message_length;
    message_text[message_length + 1] = 0;
    return 0;
}

void menu_state_set(intptr_t value)
{
    if (value == 0) menu_state = 1;
    else if (value == 1) menu_state = 10;
}
