// The ship system menus the cockpit's system panels open: mission pages,
// IOD and PTA levels, the Commlink settings with the recent message log,
// the shield level, the cloak, the reactor and the engines. Every item acts
// on the controlled craft or a Commlink setting and closes the chain, unless
// it opens the next menu; items outside a menu's range leave it open.

#include <cstdlib>
#include <string>

#include "vxflight/shell/input.h"
#include "player_assets/papi.h"
#include "vxflight/menus/commlink_settings.h"
#include "vxflight/menus/menu.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/people/people.h"
#include "vxflight/people/people_msg.h"
#include "vxflight/shell/keymap.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/dynamic.h"

uint8_t iod_global_switches[2] = {};

// The IOD switch and its companion are unnamed single bytes of the slot.
uint8_t& craft_slot_iod_switch(craft_slot* s) { return s->value_5025; }
uint8_t& craft_slot_iod_companion(craft_slot* s) { return s->raw_5034[0]; }

namespace {

constexpr int SHIELD_SYSTEM = 8;

craft_slot* controlled() { return craft_slot_of(player_object); }

// A menu of the text at the opening point, its handler the function.
PopupMenu* build(int line, const std::string& text, MenuHandler handler)
{
    PopupMenu* m = menu_new(line);
    menu_build_from_text(nullptr, m, text.c_str(), menu_mouse_x, menu_mouse_y, 1, 0);
    m->handler = handler;
    return m;
}

// A menu that sets a value from items first..last: the item in range acts
// and closes, any other leaves the menu open.
template <typename Act>
PopupMenu* ranged(PopupMenu* menu, int32_t item, int32_t first, int32_t last, Act act)
{
    if (item < first || item > last) return menu;
    act(item);
    return menu_close_all();
}

}  // namespace

PopupMenu* menu_mission(PopupMenu* menu, int32_t item)
{
    if (!menu) return build(__LINE__, msg_lookup("MENU_MISSION"), menu_mission);
    return ranged(menu, item, 1, 2, [](int32_t n) {
        craft_slot* s = controlled();
        if (n == 1) {
            if (!s) return;
            s->display_key = 1;
            s->right_display = 6;
        } else {
            inject_key(646);
        }
    });
}

PopupMenu* menu_iod_set(PopupMenu* menu, int32_t item)
{
    craft_slot* s = controlled();
    if (!menu) {
        std::string text = msg_lookup("MENU_IOD_SET");
        if (s && s->kind_flags[KIND_FLAG_COMMAND_CRAFT]) {
            text += "~";
            if (craft_slot_iod_switch(s)) text += "*";
        }
        return build(__LINE__, text, menu_iod_set);
    }
    return ranged(menu, item, 1, 12, [s](int32_t n) {
        if (!s) return;
        if (n <= 11) {
            s->gun_level = uint8_t(n - 1);
        } else if (s->kind_flags[KIND_FLAG_COMMAND_CRAFT]) {
            uint8_t& on = craft_slot_iod_switch(s);
            on = on ? 0 : 1;
            if (on) craft_slot_iod_companion(s) = 0;
        } else if (s->kind_flags[KIND_FLAG_OTHER_CRAFT]) {
            for (uint8_t& g : iod_global_switches) g = g ? 0 : 1;
        }
    });
}

PopupMenu* menu_pta_set(PopupMenu* menu, int32_t item)
{
    if (!menu) return build(__LINE__, msg_lookup("MENU_PTA_SET"), menu_pta_set);
    return ranged(menu, item, 1, 11, [](int32_t n) {
        craft_slot* s = controlled();
        if (!s) return;
        const int old = s->display_toggle_4641 ? s->second_level : 0;
        s->second_level = uint8_t(n - 1);
        if (s->second_level > 0 && old == 0) {
            s->display_toggle_4641 = 1;
            weapons_arm(s);
            const char* voices[] = {"VXV87PTO.WAV", nullptr};
            people_say(8, msg_lookup("VXV87PTO"), voices, 500, 15, 4);
        }
        if (s->second_level == 0) s->display_toggle_4641 = 0;
    });
}

PopupMenu* menu_commlink(PopupMenu* menu, int32_t item)
{
    if (!menu) {
        PopupMenu* m = build(__LINE__, msg_lookup("MENU_COMMLINK"), menu_commlink);
        int32_t n = 3;
        for (const char* line : people_message_log)
            if (line && line[0]) m->AddEntry(MENU_ITEM, line, ++n, true);
        m->Layout(menu_mouse_x, menu_mouse_y, screen_height - 1);
        m->Center(false, true);
        return m;
    }
    switch (item) {
    case 1: return menu_com_delay(nullptr, 0);
    case 2: return menu_com_lines(nullptr, 0);
    case 3: return menu_com_icons(nullptr, 0);
    default: return menu_close_all();
    }
}

PopupMenu* menu_com_delay(PopupMenu* menu, int32_t item)
{
    if (!menu) return build(__LINE__, msg_lookup("MENU_COM_DELAY"), menu_com_delay);
    return ranged(menu, item, 1, 10, [](int32_t n) { commlink_delay = n - 1; });
}

PopupMenu* menu_com_lines(PopupMenu* menu, int32_t item)
{
    if (!menu) return build(__LINE__, msg_lookup("MENU_COM_LINES"), menu_com_lines);
    return ranged(menu, item, 1, 7, [](int32_t n) { commlink_lines = n + 1; });
}

PopupMenu* menu_com_icons(PopupMenu* menu, int32_t item)
{
    if (!menu) return build(__LINE__, msg_lookup("MENU_COM_ICONS"), menu_com_icons);
    return ranged(menu, item, 1, 8, [](int32_t n) { commlink_icons = n; });
}

PopupMenu* menu_shield_set(PopupMenu* menu, int32_t item)
{
    if (!menu) {
        const craft_slot* s = controlled();
        const bool unpowered = s && s->kind_flags[KIND_FLAG_COMMAND_CRAFT] && papi_system_power(papi, SHIELD_SYSTEM) == 0;
        return build(__LINE__, msg_lookup(unpowered ? "No Shield Power Allocated" : "MENU_SHIELD_SET"), menu_shield_set);
    }
    return ranged(menu, item, 1, 5, [](int32_t n) { player_set_shields(0, (n - 1) * 25); });
}

PopupMenu* menu_cloak(PopupMenu* menu, int32_t item)
{
    // The lock is decided when the menu opens: the answer stays with it.
    static bool locked = false;
    if (!menu) {
        const craft_slot* s = controlled();
        locked = s && s->anomaly != nullptr;
        return build(__LINE__, locked ? "Cloaking System Locked during HyperJump|-|Ok" : "Cloaking System|-|On|Off",
                     menu_cloak);
    }
    return ranged(menu, item, 1, locked ? 1 : 2, [](int32_t n) {
        if (locked || !player_object) return;
        if (n == 1) cloak_engage(player_object);
        else cloak_disengage(player_object);
    });
}

namespace {

// An "On|Off" menu of the controlled craft.
PopupMenu* on_off_menu(PopupMenu* menu, int32_t item, const char* text, MenuHandler self, void (*on)(dynamic*),
                       void (*off)(dynamic*))
{
    if (!menu) return build(__LINE__, text, self);
    if (item < 1 || item > 2) return menu;
    if (player_object) (item == 1 ? on : off)(player_object);
    return menu_close_all();
}

}  // namespace

PopupMenu* menu_reactor(PopupMenu* menu, int32_t item)
{
    return on_off_menu(menu, item, "Reactor State|-|On|Off", menu_reactor, craft_reactor_start, craft_reactor_stop);
}

PopupMenu* menu_engine(PopupMenu* menu, int32_t item)
{
    return on_off_menu(menu, item, "Engine State|-|On|Off", menu_engine, craft_engines_start, craft_engines_stop);
}
