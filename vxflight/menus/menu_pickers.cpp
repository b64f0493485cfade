// The tactical map's four small pickers, opened from its command bar: which
// craft's waypoints the map edits, a fighter's mission profile (its loadout
// type), the current waypoint of that craft and the action of the current
// waypoint. Each acts on its item and closes the chain; items outside its
// range leave it open. No title is followed by a separator, so the items
// are numbered from the first piece after the title.

#include <cstdio>
#include <string>

#include "player_assets/assetclass.h"
#include "player_assets/papi.h"
#include "vxflight/hud/info.h"
#include "vxflight/menus/menu.h"
#include "vxflight/menus/menu_text.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/world/waypoint.h"

int32_t menu_waypoint_choice = 0;

namespace {

constexpr int PROFILES = 10;
constexpr int FIRST_SHUTTLE = 17, FIRST_OTHER_CRAFT = 33, KIND_SIZE = 16;

int32_t profile_result = 0;
int32_t craft_result = 0;
int32_t action_result = 0;
int32_t action_items = 0;
menutext::CodeTable craft_codes;

FighterRecord* selected_fighter()
{
    const int f = tacops_selected_craft;
    return papi && f >= 1 && f <= KIND_SIZE ? &papi->fighters[f - 1] : nullptr;
}

// A menu of the text at the opening point with the item of `*slot`
// highlighted.
PopupMenu* build(int line, const std::string& text, int32_t* slot, MenuHandler handler)
{
    PopupMenu* m = menu_new(line);
    menu_build_from_text(slot, m, text.c_str(), menu_mouse_x, menu_mouse_y, 1, 0);
    m->handler = handler;
    if (*slot > 0) m->SelectItem(*slot);
    return m;
}

// The index of the current waypoint's action in the craft's action list,
// -1 when the list does not hold it.
int action_position(const uint8_t* list, int action)
{
    for (int k = 0; list[k]; ++k)
        if (list[k] == action) return k;
    return -1;
}

}  // namespace

PopupMenu* menu_select_profile(PopupMenu* menu, int32_t item)
{
    FighterRecord* fighter = selected_fighter();
    if (!menu) {
        if (!fighter) return nullptr;
        static const char* const keys[PROFILES] = {"MENU_GEN_STRIKE", "MENU_GEN_INTERCEPT", "MENU_GEN_PATROL",
                                                   "MENU_GEN_SAD",    "MENU_GEN_SEAD",      "MENU_GEN_ESCORT",
                                                   "MENU_GEN_CAP",    "MENU_GEN_INTERCEPT2", "MENU_GEN_SAD2",
                                                   "MENU_GEN_ESCORT2"};
        std::string text = "Select Profile";
        for (const char* key : keys) {
            text += '|';
            text += msg_lookup(key);
        }
        const int stored = fighter->loadout_type;
        profile_result = stored >= 1 && stored <= 9 ? stored + 1 : 1;
        return build(__LINE__, text, &profile_result, menu_select_profile);
    }
    if (item < 1 || item > PROFILES) return menu;
    if (fighter) fighter->loadout_type = int16_t(item - 1);
    return menu_close_all();
}

PopupMenu* menu_select_craft(PopupMenu* menu, int32_t item)
{
    if (!menu) {
        const AssetClass* cls = player_asset_class();
        char tag[16] = "";
        tacops_craft_tag(0, tag, sizeof tag);
        menutext::MenuText text("Select Craft");
        text.item(std::string("|") + tag, 0);
        struct Kind {
            const char* format;
            int count, first;
            const char* (*name)(int);
        };
        const Kind kinds[3] = {
            {"|FC-%d (%s)", asset_class_fighter_count(cls), 1, asset_class_fighter_name},
            {"|SC-%d (%s)", asset_class_shuttle_count(cls), FIRST_SHUTTLE, asset_class_shuttle_name},
            {"|OC-%d (%s)", asset_class_other_craft_count(cls), FIRST_OTHER_CRAFT, asset_class_other_craft_name},
        };
        for (const Kind& k : kinds)
            for (int i = 0; i < k.count && i < KIND_SIZE; ++i) {
                char piece[96];
                const char* name = k.name(i);
                std::snprintf(piece, sizeof piece, k.format, i + 1, name ? name : "");
                text.item(piece, k.first + i);
            }
        PopupMenu* m = text.build(__LINE__, craft_codes, &craft_result, menu_select_craft);
        return m;
    }
    const int32_t code = craft_codes.code(item);
    if (item < 1 || item > tacops_craft_menu_limit || code < 0) return menu;
    tacops_selected_craft = code;
    return menu_close_all();
}

PopupMenu* menu_select_waypoint(PopupMenu* menu, int32_t item)
{
    const int set = tacops_selected_craft;
    const int current = waypoint_current_index(set);
    const int count = waypoint_count(set);
    if (!menu) {
        if (set < 0 || current < 0) return nullptr;
        std::string text = "Select Waypoint";
        for (int i = 0; i < count; ++i) {
            char piece[96];
            std::snprintf(piece, sizeof piece, "|%d:%s", i + 1, waypoint_action_name(set, i));
            text += piece;
        }
        // The first menu of a run shows the current waypoint; later ones the
        // last choice.
        if (menu_waypoint_choice <= 0) menu_waypoint_choice = current + 1;
        return build(__LINE__, text, &menu_waypoint_choice, menu_select_waypoint);
    }
    if (item < 1 || item > count) return menu;
    const int steps = item - (current + 1);
    for (int k = 0; k < steps; ++k) waypoint_advance(set, true);
    for (int k = 0; k < -steps; ++k) waypoint_advance(set, false);
    return menu_close_all();
}

PopupMenu* menu_waypoint_action(PopupMenu* menu, int32_t item)
{
    const int set = tacops_selected_craft;
    const int current = waypoint_current_index(set);
    const uint8_t* list = waypoint_group_record(set);
    if (!menu) {
        if (current < 0 || !list) return nullptr;
        std::string text = "Select Waypoint Action";
        int n = 0;
        for (; list[n]; ++n) {
            text += '|';
            text += info_wing_order_text(list[n]);
        }
        action_items = n;
        action_result = action_position(list, waypoint_current_action(set)) + 1;
        return build(__LINE__, text, &action_result, menu_waypoint_action);
    }
    if (item < 1 || item > action_items) return menu;
    const int k = list ? action_position(list, waypoint_current_action(set)) : -1;
    if (k >= 0) {
        const int steps = item - k - 1;
        for (int i = 0; i < steps; ++i) waypoint_assign_action(set, true);
        for (int i = 0; i < -steps; ++i) waypoint_assign_action(set, false);
    }
    return menu_close_all();
}
