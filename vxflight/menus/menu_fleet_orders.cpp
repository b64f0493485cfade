// The fleet and group orders menus: the orders of a craft or base the
// player commands, its system switches, its missiles and the craft waiting
// in its bays with the orders of one about to be launched; the orders of
// whatever the tactical map selected, which hands over to the craft, team
// or object menu; and the orders of a deployed person group. Orders against
// an object set the pending action and open a target list.

#include <cstdio>
#include <string>

#include "player_assets/assetclass.h"
#include "player_assets/papi.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/hud/info.h"
#include "vxflight/menus/menu.h"
#include "vxflight/menus/menu_orders.h"
#include "vxflight/menus/menu_text.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/planet/vxplanet.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

// Each menu function works in two modes: with a null menu it builds the rows, and with an open
// menu it acts on the row clicked. What the click means is kept between the two calls in
// file-level tables, either codes attached to rows or arrays indexed by row position. Context
// travels through shared globals, chiefly the selection, the orders subject, the group kind and
// the launch key, which must be set before the menu that reads them is built. Area orders act at
// once and close the chain, while orders against an object leave the menu open and put up a target
// list.
int32_t menu_group_kind = 0;

namespace {

using menutext::CodeTable;
using menutext::MenuText;
using namespace menuorders;

constexpr int BAY_GROUPS = 50;
constexpr int CAREER_COMMANDER = 0;

// The result of -1 for an object without a definition matches none of the kinds tested in the
// menus.
int def_kind(const dynamic* d) { return d && d->def ? d->def->kind : -1; }

const char* def_name(int index)
{
    if (index < 0 || index >= object_def_count || !object_def_info || !object_def_info[index].display_name)
        return "";
    return object_def_info[index].display_name;
}

dynamic* first_selected() { return menu_selection_count > 0 ? menu_selection[0] : nullptr; }

// The career code of the player (no asset object counts as the commander).
int career() { return papi ? papi->career : CAREER_COMMANDER; }

// The command craft defends: career 0 and the command craft manned.
bool command_craft_defendable()
{
    // Without papi this is false, although career() then reports the commander.
    return papi && papi->career == CAREER_COMMANDER && craft_slots[SLOT_COMMAND_CRAFT].launch_state != 0;
}

// Bay craft waiting in the bay of a class kind.
int waiting_of_kind(const dynamic* obj, int kind)
{
    if (!obj || !obj->bays) return 0;
    int n = 0;
    // Bay state 0 marks a craft still waiting. Slots whose definition cannot be found are left out
    // of the count.
    for (int i = 0; i < obj->bay_count; ++i) {
        const object_def* d = objdef_at(obj->bays[i].def_index);
        if (obj->bays[i].state == 0 && d && d->kind == kind) ++n;
    }
    return n;
}

int missiles_of(const dynamic* obj)
{
    int n = 0;
    for (int i = 0; obj && obj->stock && i < obj->stock_count; ++i) n += obj->stock[i].count;
    return n;
}

// Bit 0 of a system byte means switched off, so the menus tick a system while the bit is clear.
bool held(uint8_t byte) { return (byte & 1) != 0; }

enum TargetList { IN_REGION, CLASS_LIST, TACTICAL };

// Sets the pending action and opens a target list under the menu.
PopupMenu* order_against(PopupMenu* menu, int32_t action, TargetList list, int32_t cls = 0)
{
    menu_pending_action = action;
    set_target_region();
    switch (list) {
    case IN_REGION: menu_targets_in_region(nullptr, 0); break;
    case CLASS_LIST:
        menu_target_class_filter = cls;
        menu_preset_target = nullptr;
        menu_target_class(nullptr, 0);
        break;
    case TACTICAL: menu_tac_targets(nullptr, 0); break;
    }
    return menu;
}

// These outlive the build call because the click arrives in a later one. Building a menu again
// overwrites its table.
CodeTable orders_codes, system_codes, group_order_codes, object_codes, group_b_codes;
int32_t orders_result, system_result, missile_result, craft_group_result, group_orders_result, object_result,
    group_b_result;

// The stock entries the missile rows stand for.
int missile_rows[64] = {};
// Rows are numbered without the empty stock entries, so this array leads from a row back to its
// index in the stock.
int missile_row_count = 0;
// A zero count marks the end of the groups in use.
int32_t group_definitions[BAY_GROUPS] = {}, group_counts[BAY_GROUPS] = {};
// The shuttles the collect rows stand for.
int32_t collect_shuttles[16] = {};

}  // namespace

// --- the orders of a commanded object ---------------------------------------------------------

PopupMenu* menu_orders_for(PopupMenu* menu, int32_t item)
{
    dynamic* s = menu_orders_subject;
    const int kind = menu_subject_kind;
    const bool base = kind == 25 || kind == 26;
    const bool carrier_of_goods = kind == 20 || kind == 21;
    if (!menu) {
        MenuText t(std::string(msg_lookup("MENU_GEN_ORDERS_FOR")) + " " + (s ? info_object_label(s) : "") + "|-");
        if (menu_from_tacops) append_map_items(t, tacops_selection);
        // An object that is gone or dead gets a single row, whose code 31 closes the chain.
        if (!s || s->presence != PRESENCE_IN_WORLD || s->dead) {
            t.item("|-|Not Operational", 31);
            return t.build(__LINE__, orders_codes, &orders_result, menu_orders_for);
        }
        // Bay rows are offered just to objects outside the craft slots, with launching not blocked
        // and the system value at index 2 above 15. The missile row further down asks the same of
        // index 1 and of the weapons switch.
        if (s->slot_index < 0 && !ai_launch_blocked(s) && ai_systems(s)[2] > 15) {
            static const struct {
                const char* key;
                int kind;
                int code;
            } GROUPS[] = {{"MENU_GEN_CARRIERS", 24, 3},  {"MENU_GEN_CRUISERS", 23, 4},
                          {"MENU_GEN_FIGHTERS", 22, 5},  {"MENU_GEN_TRANSPORTS", 21, 6},
                          {"MENU_GEN_SHUTTLES", 20, 7},  {"Marines", 7, 32}};
            for (const auto& g : GROUPS) {
                const int n = waiting_of_kind(s, g.kind);
                // Kinds with no waiting craft get no row, so the position of a row does not tell
                // its meaning and the click is resolved by code.
                if (n == 0 || (g.code == 32 && !DebugLog)) continue;
                char line[160];
                std::snprintf(line, sizeof line, "|%s (%d)@", g.code == 32 ? g.key : msg_lookup(g.key), n);
                t.item(line, g.code);
            }
        }
        const int missiles = missiles_of(s);
        if (s->slot_index < 0 && !held(s->system_control[SYSCTL_WEAPONS]) && ai_systems(s)[1] > 15 &&
            missiles != 0) {
            char line[160];
            std::snprintf(line, sizeof line, "|%s (%d)@", msg_lookup("MENU_GEN_MISSILES"), missiles);
            t.item(line, 8);
        }
        // Whatever is neither a base (kinds 25 and 26) nor a goods carrier (20 and 21) gets the
        // combat orders. Kind 22 adds CAP; kinds 23 and 24 add mine laying instead.
        const bool fights = !carrier_of_goods && !base;
        // Bases get no movement orders; their menu is made of the bay, missile and systems rows,
        // after the map rows if there are some.
        if (!base) {
            t.item(key_item("MENU_GEN_FLYTO", "@"), 9);
            t.item(key_item("MENU_GEN_JUMP_AT", "@"), 10);
            t.item(key_item("MENU_GEN_ESCORT", "@"), 11);
        }
        if (fights) {
            if (command_craft_defendable()) t.item(key_item("MENU_GEN_DEFENDVX"), 12);
            t.item(key_item("MENU_GEN_DEFEND", "@"), 13);
            t.item(key_item("MENU_GEN_ATTACK", "@"), 14);
            t.item("|-" + key_item("MENU_GEN_SAD"), 15);
            if (kind == 22) t.item(key_item("MENU_GEN_CAP"), 16);
            t.item(key_item("MENU_GEN_SEAD"), 17);
            t.item(key_item("MENU_GEN_PATROL"), 18);
            if (kind == 23 || kind == 24) t.item(key_item("MENU_GEN_MINELAY"), 19);
            t.item(key_item("MENU_GEN_MINESWEEP"), 20);
        }
        if (carrier_of_goods) {
            t.item(key_item("MENU_GEN_TOW", "@"), 21);
            // Delivery is offered just while something is in tow.
            if (s->tractor_target) t.item(key_item("MENU_GEN_DELIVER_TO", "@"), 30);
            t.item(key_item("MENU_GEN_CARGOSWEEP"), 23);
            t.item(key_item("MENU_GEN_COLLECT", "@"), 25);
        }
        if (!base) {
            t.item("|-" + key_item("MENU_GEN_HALT"), 26);
            if (!dynamic_is_command_craft(s)) t.item(key_item("MENU_GEN_RTB"), 27);
            if (DebugLog) t.item("|Hyperjump@", 28);
        }
        if ((kind >= 22 && kind <= 26) || (DebugLog && debug_level > 1)) t.item("|Systems Controls@", 29);
        return t.build(__LINE__, orders_codes, &orders_result, menu_orders_for);
    }
    // Item numbers outside 1 to 29 become -1, which falls to the default case and leaves the menu
    // as it is.
    const int32_t code = item >= 1 && item <= 29 ? orders_codes.code(item) : -1;
    switch (code) {
    case 1: case 2: return map_item(menu, code, tacops_selection);
    case 31: return menu_close_all();
    case 3: case 4: case 5: case 6: case 7: case 32: {
        // The table is indexed from code 3: code 5 reads entry 2 and gives kind 22. The kind has
        // to be stored before the submenu opens, because menu_count_bay_craft filters the bays by
        // it.
        static constexpr int KIND_OF_CODE[5] = {24, 23, 22, 21, 20};
        menu_group_kind = code == 32 ? 7 : KIND_OF_CODE[code - 3];
        return open_sub(menu, menu_select_craft_group);
    }
    case 8:
        // The missile menu lists the stock of tacops_selection, so the commanded object is put
        // there first.
        tacops_selection = first_selected();
        return open_sub(menu, menu_select_missile);
    case 9: return order_against(menu, PENDING_FLY_TO, IN_REGION);
    case 10: return order_against(menu, PENDING_JUMP_AT, CLASS_LIST, TARGET_CLASS_NAVIGATION);
    case 11: return order_against(menu, PENDING_ESCORT, IN_REGION);
    case 12: area_order(s, DEFEND_SHIP); return menu_close_all();
    case 13: return order_against(menu, PENDING_DEFEND, IN_REGION);
    case 14: return order_against(menu, PENDING_ATTACK, IN_REGION);
    case 15: area_order(s, SAD); return menu_close_all();
    case 16: area_order(s, CAP); return menu_close_all();
    case 17: area_order(s, SEAD); return menu_close_all();
    case 18: area_order(s, PATROL); return menu_close_all();
    case 19: area_order(s, MINELAY); return menu_close_all();
    case 20: area_order(s, MINESWEEP); return menu_close_all();
    case 21: return order_against(menu, PENDING_TOW, TACTICAL);
    case 30: return order_against(menu, PENDING_DELIVER, TACTICAL);
    case 23: area_order(s, CARGOSWEEP); return menu_close_all();
    case 25: return order_against(menu, PENDING_COLLECT, CLASS_LIST, TARGET_CLASS_CARGO);
    case 26: area_order(s, HALT); return menu_close_all();
    case 27: area_order(s, RTB); return menu_close_all();
    case 28: return order_hyperjump(menu);
    case 29: return open_sub(menu, menu_system_controls);
    default: return menu;
    }
}

PopupMenu* menu_system_controls(PopupMenu* menu, int32_t item)
{
    dynamic* first = first_selected();
    const int kind = menu_subject_kind;
    const bool big = kind >= 23 && kind <= 26;
    if (!menu) {
        MenuText t("System Controls|-");
        // The tilde makes a row checkable and the star after it sets the tick.
        const auto tick = [](bool on) { return std::string(on ? "~*" : "~"); };
        const bool halted = first && ai_stop_flag(first);
        // The tick is the inverse of the stored bit. With nothing selected the row is shown
        // unticked.
        t.item("|Weapons" + tick(first && !held(first->system_control[SYSCTL_WEAPONS])), 1);
        if (big) t.item("|Launches" + tick(first && !held(first->system_control[SYSCTL_LAUNCHING])), 2);
        if (kind == 24) t.item("|Cloaking" + tick(first && !held(first->system_control[SYSCTL_CLOAK])), 3);
        // The minelay switch is shown and does nothing.
        if (kind == 22) t.item("|Minelay~", 4);
        if (DebugLog && debug_level > 1) t.item("|Halt" + tick(halted), 5);
        t.item("|Done", 6);
        if (big) t.item("|-|Recall ships", 7);
        return t.build(__LINE__, system_codes, &system_result, menu_system_controls);
    }
    const int32_t code = system_codes.code(item);
    // Rewrites the whole byte as 0 or 1, so bits other than bit 0 are not kept, then toggles the
    // row on screen to match. The menu stays open so that several switches can be set in turn.
    const auto flip = [&](uint8_t& byte) {
        byte = uint8_t(byte & 1 ? 0 : 1);
        menu_toggle_current_item(menu);
    };
    switch (code) {
    case 1: if (first) flip(first->system_control[SYSCTL_WEAPONS]); return menu;
    case 2: if (first) flip(first->system_control[SYSCTL_LAUNCHING]); return menu;
    case 3: if (first) flip(first->system_control[SYSCTL_CLOAK]); return menu;
    case 5: if (first) flip(first->reserved_1133[0]); return menu;
    case 6: return menu_close_all();
    case 7:
        if (first) wing_break_off(dynamic_id(first));
        return menu_close_all();
    default: return menu;
    }
}

PopupMenu* menu_select_missile(PopupMenu* menu, int32_t item)
{
    const dynamic* s = tacops_selection;
    if (!menu) {
        MenuText t(std::string(msg_lookup("MENU_SELECT_MISSILE")) + "|-");
        // The count restarts with each build, since the row loop appends to missile_rows and the
        // click is checked against it.
        missile_row_count = 0;
        for (int i = 0; s && s->stock && i < s->stock_count && missile_row_count < 64; ++i) {
            // With stock counts of 4, 0 and 2, two rows appear and missile_rows holds 0 and 2, so
            // a click on row 2 picks stock entry 2.
            if (s->stock[i].count == 0) continue;
            char line[160];
            std::snprintf(line, sizeof line, "|%s (%d)@", def_name(s->stock[i].def_index), int(s->stock[i].count));
            t.add(line);
            missile_rows[missile_row_count++] = i;
        }
        return t.build(__LINE__, &missile_result, menu_select_missile);
    }
    if (item <= 0) return menu_close_all();
    if (item > missile_row_count) return menu;
    // The chosen tube is kept apart from the bay launch key: action 26
    // fires one missile of it at the chosen object.
    menu_missile_entry = missile_rows[item - 1];
    menu_launch_key = 0;
    menu_pending_action = PENDING_MISSILE;
    // The target region is set before the list that is built from it, in the same order as in
    // order_against.
    set_target_region();
    menu_tac_targets(nullptr, 0);
    return menu;
}

// Groups the waiting craft of kind menu_group_kind by definition, in the order first met, and
// returns the number of groups. Bays holding definitions 7, 9 and 7 give definitions 7 and 9 with
// counts 2 and 1, and the result 2. Both arrays need room for n entries.
int menu_count_bay_craft(const dynamic* subject, int32_t* definitions, int32_t* counts, int n)
{
    // All n entries are cleared first, even without a subject, so callers can rely on a zero count
    // to end the list.
    for (int i = 0; i < n; ++i) definitions[i] = counts[i] = 0;
    if (!subject || !subject->bays) return 0;
    int found = 0;
    for (int b = 0; b < subject->bay_count; ++b) {
        const bay_slot& slot = subject->bays[b];
        const object_def* d = objdef_at(slot.def_index);
        if (slot.state != 0 || !d || d->kind != menu_group_kind) continue;
        int k = 0;
        while (k < found && definitions[k] != slot.def_index) ++k;
        if (k == found) {
            // With the arrays full, a new definition is passed over, but the loop goes on so that
            // craft of the groups already listed are still counted.
            if (found >= n) continue;
            definitions[found++] = slot.def_index;
        }
        ++counts[k];
    }
    return found;
}

PopupMenu* menu_select_craft_group(PopupMenu* menu, int32_t item)
{
    if (!menu) {
        MenuText t(std::string(msg_lookup("MENU_SELECT_CRAFT")) + "|-");
        menu_count_bay_craft(menu_orders_subject, group_definitions, group_counts, BAY_GROUPS);
        // Groups fill the arrays without gaps and each has a count of at least one, so row n
        // always stands for entry n - 1.
        for (int i = 0; i < BAY_GROUPS && group_counts[i] != 0; ++i) {
            char line[160];
            std::snprintf(line, sizeof line, "|%s (%d)@", def_name(group_definitions[i]), int(group_counts[i]));
            t.add(line);
        }
        return t.build(__LINE__, &craft_group_result, menu_select_craft_group);
    }
    if (item <= 0) return menu_close_all();
    // The bound is tested before the array is read; a zero count means the row number lies past
    // the last group.
    if (item > BAY_GROUPS || group_counts[item - 1] == 0) return menu;
    // Holds the definition of the craft to launch. The launch itself waits until an order is
    // picked in the next menu.
    menu_launch_key = group_definitions[item - 1];
    menu_pending_action = PENDING_CRAFT_GROUP;
    menu_preset_target = nullptr;
    return open_sub(menu, menu_craft_group_orders);
}

namespace {

// Launches one craft of the launch key from the first selected object; the
// craft becomes the selection and takes the order; nothing launched closes
// the chain without an order.
PopupMenu* launch_and_order(AreaOrder order)
{
    dynamic* launched = nullptr;
    // A key of zero means that no craft was chosen, and launching also needs a selected object to
    // launch from.
    if (menu_launch_key != 0 && first_selected())
        launched = launch_from_bay(first_selected(), nullptr, 0, menu_launch_key, 1);
    // Cleared whether or not the launch worked, so that a later order does not launch another
    // craft of the same kind.
    menu_launch_key = 0;
    if (!launched) return menu_close_all();
    menu_list_push_front(MENU_LIST_ORDERED, launched);
    // Marks the new craft as taking the player's orders. The bit is added with an OR, so the other
    // bits of the byte survive.
    launched->system_control[SYSCTL_PLAYER_ORDERS] |= MENU_FLEET_COMMAND_BIT;
    // The carrier is replaced as the selection, which is why the launch has to read
    // first_selected() before this point.
    menu_selection[0] = launched;
    menu_selection_count = 1;
    area_order(launched, order);
    return menu_close_all();
}

}  // namespace

PopupMenu* menu_craft_group_orders(PopupMenu* menu, int32_t item)
{
    // The rows follow the kind of the craft to be launched, not that of the object carrying it, so
    // a goods carrier in a bay gets towing and cargo orders.
    const int kind = menu_group_kind;
    const bool goods = kind == 20 || kind == 21;
    if (!menu) {
        MenuText t(std::string(def_name(menu_launch_key)) + " " + msg_lookup("MENU_GEN_ORDERS"));
        t.item(key_item("MENU_GEN_FLYTO", "@"), 1);
        t.item(key_item("MENU_GEN_JUMP_AT", "@"), 2);
        t.item(key_item("MENU_GEN_ESCORT", "@"), 3);
        if (!goods) {
            if (command_craft_defendable()) t.item(key_item("MENU_GEN_DEFENDVX"), 4);
            t.item(key_item("MENU_GEN_DEFEND", "@"), 5);
            t.item(key_item("MENU_GEN_ATTACK", "@"), 6);
            t.item(key_item("MENU_GEN_SAD"), 7);
            if (kind == 22) t.item(key_item("MENU_GEN_CAP"), 8);
            t.item(key_item("MENU_GEN_SEAD"), 9);
            t.item(key_item("MENU_GEN_PATROL"), 10);
            if (kind == 23 || kind == 24) t.item(key_item("MENU_GEN_MINELAY"), 11);
            t.item(key_item("MENU_GEN_MINESWEEP"), 12);
        } else {
            t.item(key_item("MENU_GEN_TOW", "@"), 13);
            t.item(key_item("MENU_GEN_COLLECT", "@"), 14);
            t.item(key_item("MENU_GEN_CARGOSWEEP"), 15);
        }
        t.item("|-" + key_item("MENU_GEN_HALT"), 17);
        if (DebugLog) t.item("|Hyperjump@", 18);
        return t.build(__LINE__, group_order_codes, &group_orders_result, menu_craft_group_orders);
    }
    if (item <= 0) return menu;
    // Orders that need a target open a list and launch nothing yet. The area orders launch one
    // craft and give it the order in the same step.
    switch (group_order_codes.code(item)) {
    case 1: return order_against(menu, PENDING_FLY_TO, IN_REGION);
    case 2: return order_against(menu, PENDING_JUMP_AT, CLASS_LIST, TARGET_CLASS_NAVIGATION);
    case 3: return order_against(menu, PENDING_ESCORT, IN_REGION);
    case 4: return launch_and_order(DEFEND_SHIP);
    case 5: return order_against(menu, PENDING_DEFEND, IN_REGION);
    case 6: return order_against(menu, PENDING_ATTACK, IN_REGION);
    case 7: return launch_and_order(SAD);
    case 8: return launch_and_order(CAP);
    case 9: return launch_and_order(SEAD);
    case 10: return launch_and_order(PATROL);
    case 11: return launch_and_order(MINELAY);
    case 12: return launch_and_order(MINESWEEP);
    case 13: return order_against(menu, PENDING_TOW, TACTICAL);
    case 14: return order_against(menu, PENDING_COLLECT, CLASS_LIST, TARGET_CLASS_CARGO);
    case 15: return launch_and_order(CARGOSWEEP);
    case 17: return launch_and_order(HALT);
    case 18: return order_hyperjump(menu);
    default: return menu;
    }
}

// --- the orders of the map's selection -----------------------------------------------------

namespace {

bool map_active() { return viewed_region != nullptr; }

// The menus of one of the player's craft (slots 0-48); none for a craft
// whose pilot state is 5.
PopupMenu* craft_menu(dynamic* s)
{
    const int slot = s->slot_index;
    craft_slot& c = craft_slots[slot];
    menu_subject_object = s;
    // The command craft is dealt with before the state test, so it gets its menu in state 5 too.
    if (slot == SLOT_COMMAND_CRAFT) {
        menu_craft_number = 0;
        return menu_command_craft(nullptr, 0);
    }
    if (c.launch_state == 5) return nullptr;
    // The ranges are tested from the highest first slot downwards; in another order a shuttle or
    // other craft would be taken for a fighter. The number passed on counts from the start of its
    // own range.
    if (slot >= SLOT_FIRST_OTHER_CRAFT) {
        menu_craft_number = slot - SLOT_FIRST_OTHER_CRAFT;
        return menu_other_craft(nullptr, 0);
    }
    if (slot >= SLOT_FIRST_SHUTTLE) {
        menu_craft_number = slot - SLOT_FIRST_SHUTTLE;
        return menu_shuttle(nullptr, 0);
    }
    menu_craft_number = slot - SLOT_FIRST_FIGHTER;
    return menu_fighter(nullptr, 0);
}

// The group, orders or probe menu of a full object that is no craft slot;
// null with *handled false when none applies.
PopupMenu* world_object_menu(dynamic* s, bool* handled)
{
    *handled = true;
    // A crew index of zero or more marks a person group. Index 0 has its own, shorter menu; the
    // selection is filled in first because that menu reads it.
    if (s->crew_index >= 0) {
        menu_selection[0] = s;
        menu_selection_count = 1;
        menu_preset_target = nullptr;
        menu_subject_object = nullptr;
        return s->crew_index != 0 ? menu_group_orders(nullptr, 0) : menu_group_orders_b(nullptr, 0);
    }
    const int kind = def_kind(s);
    // Kind 7 is accepted just while DebugLog is on, like the Marines row of the bays.
    if (((kind >= 19 && kind <= 26) || (kind == 7 && DebugLog)) && dynamic_takes_player_orders(s)) {
        menu_subject_kind = kind;
        menu_list_push_front(MENU_LIST_ORDERED, s);
        // menu_orders_for takes its subject and kind from globals, so they are set before it is
        // called to build the menu.
        menu_orders_subject = s;
        menu_selection[0] = s;
        menu_selection_count = 1;
        set_target_region();
        menu_preset_target = nullptr;
        return menu_orders_for(nullptr, 0);
    }
    if (kind == 12) {
        // A probe is recognised by finding the object among the command craft's probe slots. One
        // that is not there counts as unhandled, and the caller builds its general menu.
        const probe_slot* probes = craft_slots[SLOT_COMMAND_CRAFT].probes;
        for (int i = 0; i < PROBE_SLOTS; ++i)
            if (probes[i].object == s) {
                menu_probe_number = i;
                return menu_probe(nullptr, 0);
            }
    }
    *handled = false;
    return nullptr;
}

bool has_fighters() { return asset_class_fighter_count(craft_asset_class(&craft_slots[SLOT_COMMAND_CRAFT])) > 0; }
bool has_shuttles() { return asset_class_shuttle_count(craft_asset_class(&craft_slots[SLOT_COMMAND_CRAFT])) > 0; }
// Asks for launch state 1 exactly, whereas command_craft_defendable accepts any state but 0.
bool command_craft_out() { return craft_slots[SLOT_COMMAND_CRAFT].launch_state == 1; }

}  // namespace

PopupMenu* menu_object_orders(PopupMenu* menu, int32_t item)
{
    dynamic* s = tacops_selection;
    if (!s) return menu ? menu_close_all() : nullptr;
    // Fields such as slot_index and the cargo count are read just for objects with this flag.
    const bool full = (s->flags & OBJFLAG_DYNAMIC) != 0;
    if (!menu) {
        if (full && s->slot_index >= 0 && s->slot_index <= SLOT_LAST_OTHER_CRAFT) return craft_menu(s);
        if (full) {
            // The flag is separate from the menu pointer because a null menu may itself be the
            // final answer.
            bool handled = false;
            PopupMenu* m = world_object_menu(s, &handled);
            if (handled) return m;
        }
        std::string title = std::string(msg_lookup("MENU_GEN_ORDERS_FOR")) + " " + info_object_label(s);
        MenuText t(title);
        if (map_active()) {
            t.add("|-");
            append_map_items(t, s);
        }
        const bool commander = career() == CAREER_COMMANDER;
        // The tests run from the most specific case to the least, and the variant chosen is kept
        // for the click. For other careers a full object skips the first two branches and is
        // judged as a planetary object or navigation site.
        if (full && commander && (s->cargo_entries > 0 || def_kind(s) == 4)) {
            menu_object_orders_variant = 0;
            if (command_craft_out() && has_shuttles()) {
                std::string rows;
                menu_append_shuttle_items(rows, msg_lookup("MENU_GEN_COLLECT"), collect_shuttles, 16);
                t.add(rows);
            }
        } else if (full && commander) {
            menu_object_orders_variant = 4;
        } else if (info_object_is_planetary(s)) {
            menu_object_orders_variant = 2;
            t.add(key_item("MENU_GEN_OBSERVE"));
        } else if (info_object_is_nav_site(s)) {
            menu_object_orders_variant = 3;
        } else {
            menu_object_orders_variant = -1;
        }
        if (menu_object_orders_variant == 3 || menu_object_orders_variant == 4) {
            if (command_craft_out() && has_fighters()) t.add(key_item("MENU_GEN_FIGHTERS", "@"));
            if (command_craft_out() && has_shuttles()) t.add(key_item("MENU_GEN_SHUTTLES", "@"));
        }
        return t.build(__LINE__, &object_result, menu_object_orders);
    }
    // The two map rows come first when the map is active. Without them the number is raised by
    // two, so the first row of the menu proper is 3 either way.
    const int32_t n = map_active() ? item : item + 2;
    if (n == 1 || n == 2) return map_item(menu, n, s);
    switch (menu_object_orders_variant) {
    case 2: {
        if (n != 3) return menu;
        const region_site* site = info_object_site(s);
        region* r = s->region_ptr;
        // The site's first link, if it has one, replaces the object's own region as the one to
        // view. Without a player craft slot the object's region is used.
        if (craft_slot* c = craft_slot_of(player_object)) {
            craft_slot_set_planet_site(c, const_cast<region_site*>(site));
            if (site && site->link_count > 0 && site->links && site->links[0]) r = site->links[0];
        }
        // The region is loaded and stored before the map is entered. The menu chain is closed on
        // the way, so null is returned instead of the old menu.
        viewed_region = region_load(r, 1, 1);
        menu_close_all();
        planet_texture_cache_clear();
        tacops_enter(1);
        return nullptr;
    }
    case 3: case 4: {
        if (career() != CAREER_COMMANDER) return menu;
        menu_order_groups = menu_object_orders_variant == 3 ? 1 : 2;
        // Row positions shift with what was offered, so the test made while building is repeated:
        // with fighters, row 3 is fighters and row 4 shuttles; without them, row 3 is shuttles.
        if (command_craft_out() && has_fighters()) {
            if (n == 3) {
                menu_preset_target = s;
                return open_sub(menu, menu_select_fighters);
            }
            if (n == 4) return open_sub(menu, menu_select_shuttles);
        } else if (n == 3) {
            return open_sub(menu, menu_select_shuttles);
        }
        return menu_close_all();
    }
    case 0:
        // Only the first four shuttles listed act.
        if (n < 3 || n > 6) return menu;
        // Rows 3 to 6 lead to entries 0 to 3 of the list filled in when the menu was built.
        if (full) menu_shuttle_collect_selection(collect_shuttles[n - 3]);
        return menu_close_all();
    default: return menu;
    }
}

PopupMenu* menu_group_orders_b(PopupMenu* menu, int32_t item)
{
    dynamic* first = first_selected();
    if (!menu) {
        std::string title = menu_selection_count < 2
                                ? std::string(first ? info_object_label(first) : "") + " " + msg_lookup("MENU_GEN_ORDERS")
                                : "Group " + std::string(msg_lookup("MENU_GEN_ORDERS"));
        MenuText t(title + "|-");
        if (menu_from_tacops) append_map_items(t, first);
        // The tick shows the state of the first selected person alone, even for a group.
        const bool evacuating = first && (first->flags & OBJFLAG_EVACUATE);
        t.item(std::string("|Evacuate ~") + (evacuating ? "*" : ""), 3);
        return t.build(__LINE__, group_b_codes, &group_b_result, menu_group_orders_b);
    }
    switch (group_b_codes.code(item)) {
    case 1: case 2: return map_item(menu, group_b_codes.code(item), first);
    case 3:
        menu_toggle_current_item(menu);
        // Each ready member flips its own flag, so a mixed selection stays mixed: those evacuating
        // stop and the others start. Members that are not ready keep their flag.
        for (int i = 0; i < menu_selection_count && i < MENU_SELECTION_SIZE; ++i)
            if (menu_craft_order_ready(menu_selection[i])) menu_selection[i]->flags ^= OBJFLAG_EVACUATE;
        return menu;
    default: return menu;
    }
}
