// The Systems menu, which opens the ship's computer screens through their
// key commands and quits the game, and the hyperspace destination menus,
// which narrow a region down by quadrant, system and locale and then carry
// out the pending action for it.

#include <strings.h>

#include <string>

#include "vxflight/shell/input.h"
#include "player_assets/papi.h"
#include "vxflight/hud/hud.h"
#include "vxflight/menus/menu.h"
#include "vxflight/menus/menu_text.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/region.h"

namespace {

using menutext::CodeTable;
using menutext::MenuText;

// Items are left out of this menu depending on the craft and the game mode, so an item's number
// doesn't identify it. The table is filled when the menu is built and turns a number back into a
// fixed code: without the ship's stations the second item is Roster, code 6.
CodeTable systems_codes;
int32_t systems_result = 0;

// The key code each computer screen's item injects (Alt + scan code).
int32_t screen_key(int32_t code)
{
    // Entry 0 is a filler, so a code indexes the table directly: code 1 gives 231 and code 9 gives
    // 224. A result of 0 means that the code stands for no screen, which lets menu_systems go on
    // to its two quit codes.
    static constexpr int32_t KEYS[10] = {0, 231, 225, 238, 249, 220, 219, 250, 246, 224};
    return code >= 1 && code <= 9 ? KEYS[code] : 0;
}

}  // namespace

PopupMenu* menu_systems(PopupMenu* menu, int32_t item)
{
    menu_from_tacops = false;
    if (!menu) {
        // A launch key still set here would make menu_apply_target_choice launch a craft before
        // its next order.
        menu_launch_key = 0;
        // The ship's own stations answer only aboard the command craft in a
        // commander's career.
        const bool ship = (!papi || papi->career == 0) && player_object && dynamic_is_command_craft(player_object);
        MenuText t("Systems Menu|-");
        t.item("|Tacops", 1);
        if (ship) {
            t.item("|Perscan", 2);
            t.item("|Logistix", 3);
            t.item("|Navitron", 4);
            t.item("|Tactical", 5);
        }
        t.item("|Roster", 6);
        t.item("|Miscon", 7);
        t.item("|Commlink", 8);
        t.item("|Config", 9);
        t.add("|-");
        t.item("|Quit", 10);
        if (!papi || papi->game_mode != GAME_MODE_INSTANT_ACTION) t.item("|Quit & Save Game", 11);
        return t.build(__LINE__, systems_codes, &systems_result, menu_systems);
    }
    const int32_t code = systems_codes.code(item);
    if (code == 1) tacops_wait_release = 1;
    // Code 10 gives key 0, so the test fails and the quit branches get their turn. A code that
    // matches no branch leaves the menu open.
    if (const int32_t key = screen_key(code)) inject_key(key);
    else if (code == 10) loop_state = 3;
    else if (code == 11) active_screen = SCREEN_LEAVE_FLIGHT;
    else return menu;
    return menu_close_all();
}

// --- hyperspace destinations ---------------------------------------------------------------

namespace {

constexpr int QUADRANTS = 8, SYSTEMS = 20, LOCALES = 24;

// These arrays and their counts are refilled each time the matching menu is built. Row n stands
// for entry n - 1, so a name has to be stored in the same step that adds its row.
const char* quadrant_names[QUADRANTS] = {};
const char* system_names[SYSTEMS] = {};
const char* locale_keys[LOCALES] = {};
int quadrant_count = 0, system_count = 0, locale_count = 0;
const char* chosen_quadrant = nullptr;
const char* chosen_system = nullptr;
int32_t quadrant_result = 0, system_result = 0, locale_result = 0;

// Quadrants of the hidden races' space, never offered as destinations.
bool excluded_quadrant(const char* name)
{
    static constexpr const char* HIDDEN[5] = {"eluria", "boranis", "perula", "ravix", "unknown"};
    for (const char* h : HIDDEN)
        if (strcasecmp(name, h) == 0) return true;
    return false;
}

// The names are interned: equal names are the same pointer.
bool listed(const char* const* names, int count, const char* name)
{
    for (int i = 0; i < count; ++i)
        if (names[i] == name) return true;
    return false;
}

bool space_region(const region& r) { return r.kind == 0; }

std::string title(const char* key) { return std::string(msg_lookup(key)) + "|-"; }

}  // namespace

PopupMenu* menu_hsd_quadrant(PopupMenu* menu, int32_t item)
{
    if (!menu) {
        MenuText t(title("MENU_HSD_QUADRANT"));
        quadrant_count = 0;
        // The count starts at 0 for each build, so the duplicate check sees only names already
        // added to this menu. Once QUADRANTS names are stored the scan stops.
        for (int i = 0; i < region_count && quadrant_count < QUADRANTS; ++i) {
            const char* q = region_table[i].quadrant;
            if (!space_region(region_table[i]) || !q || excluded_quadrant(q) ||
                listed(quadrant_names, quadrant_count, q))
                continue;
            quadrant_names[quadrant_count++] = q;
            t.add("|" + std::string(q) + "@");
        }
        return t.build(__LINE__, &quadrant_result, menu_hsd_quadrant);
    }
    if (item < 1 || item > quadrant_count) return menu;
    // The choice is stored before the next menu opens, because menu_hsd_system filters the regions
    // by it while building its rows.
    chosen_quadrant = quadrant_names[item - 1];
    menu_hsd_system(nullptr, 0);
    return menu;
}

PopupMenu* menu_hsd_system(PopupMenu* menu, int32_t item)
{
    if (!menu) {
        MenuText t(title("MENU_HSD_SYSTEM"));
        system_count = 0;
        for (int i = 0; i < region_count && system_count < SYSTEMS; ++i) {
            const region& r = region_table[i];
            // Quadrants are compared as pointers, which works only because the names are interned;
            // an equal string stored elsewhere would not match.
            if (!space_region(r) || r.quadrant != chosen_quadrant || !r.display ||
                listed(system_names, system_count, r.display))
                continue;
            system_names[system_count++] = r.display;
            t.add("|" + std::string(r.display) + "@");
        }
        return t.build(__LINE__, &system_result, menu_hsd_system);
    }
    if (item < 1 || item > system_count) return menu;
    chosen_system = system_names[item - 1];
    menu_hsd_locale(nullptr, 0);
    return menu;
}

PopupMenu* menu_hsd_locale(PopupMenu* menu, int32_t item)
{
    if (!menu) {
        MenuText t(title("MENU_HSD_LOCALE"));
        locale_count = 0;
        for (int i = 0; i < region_count && locale_count < LOCALES; ++i) {
            const region& r = region_table[i];
            if (!space_region(r) || r.quadrant != chosen_quadrant || r.display != chosen_system || !r.key) continue;
            // The row shows the display name while the array keeps the region's key, which
            // region_find needs once a row is picked.
            locale_keys[locale_count++] = r.key;
            t.add("|" + std::string(hud_display_name(r.key)));
        }
        return t.build(__LINE__, &locale_result, menu_hsd_locale);
    }
    if (item < 1 || item > locale_count) return menu;
    const char* key = locale_keys[item - 1];
    // The chain is closed before the action runs, because menu_apply_target_choice may open and
    // return a further menu that has to stay up.
    menu_close_all();
    menu_chosen_region = region_find(key);
    return menu_apply_target_choice();
}
