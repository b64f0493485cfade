// The menus behind the cockpit's weapon, mine, probe and navigation panels:
// dropping a mine, choosing a weapon slot or designating a FATAL target for
// it, the ten probe slots and the commands of a probe (launch, jump, silent
// running, detach, view its region), and the navigation map's zoom, target
// and route. The weapons and probes themselves act through the launch and
// probe code; these menus only choose.

#include <cstdio>
#include <string>

#include "frontend/screenloop.h"
#include "player_assets/itemmgr.h"
#include "player_assets/papi.h"
#include "player_assets/papi_cargo.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/probes.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/menus/menu.h"
#include "vxflight/menus/menu_text.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/people/people.h"
#include "vxflight/planet/vxplanet.h"
#include "vxflight/shell/keymap.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/shell/worldframe.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/region.h"

namespace {

using menutext::CodeTable;
using menutext::MenuText;

constexpr int ORDNANCE_MINE = 8;
// The zoom items 3-19 store 29 - item: 26 for a factor of 1 down to 10 for
// 65,536.
constexpr int32_t NID_ZOOM_FIRST = 3, NID_ZOOM_LAST = 19, NID_ZOOM_BASE = 29;

// Each menu passes its own slot here to the menu builder. The slots are static, so they outlive
// the function that opens the menu. The handlers below take the choice from their item argument
// and do not read these back.
int32_t mine_result = 0, weapon_result = 0, probe_select_result = 0, probe_result = 0, detach_result = 0,
        nid_map_result = 0, nid_wts_result = 0;
// Filled when menu_probe opens its menu and read when the same function is called again with an
// item. There is one table, so it describes the probe menu opened last.
CodeTable probe_codes;

// Null without a player object, so callers test the result before they touch the slot.
craft_slot* controlled() { return player_object ? craft_slot_of(player_object) : nullptr; }

target_entry* entries_of(craft_slot* s) { return s ? s->target_entries : nullptr; }

std::string display_name(const region* r) { return hud_display_name(r ? region_name(r) : ""); }

// A menu of the text at the opening point with its handler.
PopupMenu* build(int line, const std::string& text, int32_t* result, MenuHandler handler)
{
    // No code table goes with these menus, so the handler's item number counts the entries of the
    // text directly. The title and the "-" separators take no number: in "Launch
    // Mine?|-|Confirm|Cancel" Confirm is item 1 and Cancel item 2.
    return MenuText(text).build(line, result, handler);
}

probe_slot* probe_of(int32_t n)
{
    // n counts from 0, while the menus show probes from 1. The slots belong to the command craft
    // whichever craft the player is flying.
    if (n < 0 || n >= PROBE_SLOTS) return nullptr;
    return &craft_slots[SLOT_COMMAND_CRAFT].probes[n];
}

// The tactical map shows the region, loaded with its contents and statics.
void view_region(region* r)
{
    // viewed_region has to be set before tacops_enter, which resets the map's camera and drops its
    // saved views but leaves the region alone.
    viewed_region = region_load(r, 1, 1);
    menu_close_all();
    planet_texture_cache_clear();
    tacops_enter(1);
}

void route_clear()
{
    hud_route_cancel();
    hud_route_free();
}

}  // namespace

// --- mines and weapon slots ---------------------------------------------------------------------

PopupMenu* menu_launch_mine(PopupMenu* menu, int32_t item)
{
    // A null menu asks the function to open its menu; a later call with that menu and an item
    // handles the choice. The other menu functions of this file follow the same convention.
    if (!menu) return build(__LINE__, "Launch Mine?|-|Confirm|Cancel", &mine_result, menu_launch_mine);
    if (item == 1) {
        // The mine goes out of the clicked cell; the selected weapon stays.
        craft_slot* s = controlled();
        // Without a controlled craft or its target entries nothing is launched, but the menu still
        // closes.
        if (target_entry* e = entries_of(s)) {
            const uint8_t kept = e[0].selector;
            weapons_arm(player_object);
            // Entry 0 names the selected weapon. It holds the clicked cell only for the length of
            // the launch call, and the value read before arming goes back afterwards; without that
            // the mine's cell would stay selected.
            e[0].selector = menu_weapon_slot;
            dynamic_launch_ordnance(player_object, ORDNANCE_MINE);
            e[0].selector = kept;
        }
        return menu_close_all();
    }
    if (item == 2) return menu_close_all();
    return menu;
}

PopupMenu* menu_weapon_select(PopupMenu* menu, int32_t item)
{
    craft_slot* s = controlled();
    // Asked afresh on each call, for the text as well as for the choice. Item 1 is either a cancel
    // or a select, so both places must use the same test.
    const bool assigned = info_weapon_slot_assigned(menu_weapon_slot);
    if (!menu) {
        const int held = player_object ? info_weapon_slot_item(player_object, menu_weapon_slot) : INFO_ITEM_NONE;
        // A slot without an item, a missing player and an item without a name all end up as
        // UNKNOWN in the title.
        const char* name = held != INFO_ITEM_NONE ? item_display_name(held) : nullptr;
        char title[160];
        std::snprintf(title, sizeof title, "Weapon Select (%s)|-", name ? name : "UNKNOWN");
        std::string text = title;
        text += assigned ? "|Cancel FATAL Designation" : "|Select";
        text += "|Designate FATAL Target@";
        return build(__LINE__, text, &weapon_result, menu_weapon_select);
    }
    target_entry* e = entries_of(s);
    if (item == 1) {
        if (assigned) {
            // Only the command craft keeps FATAL designations.
            target_entry* fatal =
                player_object && dynamic_is_command_craft(player_object) ? e : nullptr;
            // Entry 0 is the selected weapon, so the search covers entries 1 to 8 and clears the
            // first one that holds this slot. For any other craft the pointer is null, the loop
            // does not run and the menu simply closes.
            for (int i = 1; fatal && i <= 8; ++i)
                if (fatal[i].selector == menu_weapon_slot) {
                    target_slot_clear(&fatal[i]);
                    break;
                }
        } else if (e) {
            e[0].selector = menu_weapon_slot;
        }
        return menu_close_all();
    }
    if (item == 2) {
        if (e) {
            e[0].selector = menu_weapon_slot;
            if (menu_weapon_slot != 0) target_slot_clear(&e[0]);
        }
        // The target menus work from this shared state, so it must be complete before
        // menu_target_class opens the first of them. This menu is returned unchanged and stays
        // open beneath.
        menu_target_region = hud_view_region();
        menu_target_class_filter = 13;
        menu_pending_action = PENDING_FATAL_TARGET;
        menu_selection[0] = nullptr;
        menu_launch_key = 0;
        menu_preset_target = nullptr;
        menu_target_class(nullptr, 0);
        return menu;
    }
    return menu;
}

// --- probes -------------------------------------------------------------------------------------

PopupMenu* menu_probe_select(PopupMenu* menu, int32_t item)
{
    if (!menu) return build(__LINE__, msg_lookup("MENU_PROBE_SELECT"), &probe_select_result, menu_probe_select);
    // Items are numbered directly, so the message text has to list the probes in slot order.
    // Anything outside 1 to PROBE_SLOTS leaves the menu as it is.
    if (item < 1 || item > PROBE_SLOTS) return menu;
    // Stored counting from 0: item 10 is kept as 9.
    if (craft_slot* s = controlled()) s->left_counters[1][3] = uint8_t(item - 1);
    // Must be set before menu_probe is called, because that function finds its slot through this
    // number both when it opens and when it handles an item.
    menu_probe_number = item - 1;
    menu_probe(nullptr, 0);
    return menu;
}

PopupMenu* menu_probe(PopupMenu* menu, int32_t item)
{
    // The slot and its object are looked up again on each call, so a probe that went away while
    // the menu was open is seen as null here rather than through an old pointer.
    probe_slot* p = probe_of(menu_probe_number);
    dynamic* probe = p ? p->object : nullptr;
    if (!menu) {
        char line[192];
        std::snprintf(line, sizeof line, "%s %d", msg_lookup("MENU_GEN_PROBE"), menu_probe_number + 1);
        std::string title = line;
        if (probe) {
            std::snprintf(line, sizeof line, " %s %s", msg_lookup("MENU_GEN_IN"),
                          display_name(probe->region_ptr).c_str());
            title += line;
        }
        // Which items appear depends on the probe and on where the menu was opened, so an item's
        // number varies and the code table carries its meaning. For a flying probe Jump is item 1
        // when opened from the cockpit, but item 3 from the tactical map, where zoom back and
        // priority come first; its code is 4 both times.
        MenuText t(title + "|-");
        if (menu_from_tacops) {
            t.item(std::string("|") + msg_lookup("MENU_GEN_ZOOM_BACK"), 1);
            std::string priority;
            // This call must append exactly one item to the string. The single code 2 is recorded
            // for it, and a second item would shift the codes of all that follow.
            menu_priority_append_item(priority, nullptr, 0, probe);
            t.item(priority, 2);
            t.add("|-");
        }
        if (p && p->state != 0) {
            if (probe) {
                // The probe becomes the sole selected object as soon as the menu opens, not when
                // an item is chosen.
                menu_selection[0] = probe;
                menu_selection_count = 1;
                t.item(std::string("|") + msg_lookup("MENU_GEN_JUMP_AT") + "@", 4);
                t.item(std::string("|") + msg_lookup("MENU_GEN_NORMAL"), 5);
                t.item(std::string("|") + msg_lookup("MENU_GEN_SILENT"), 6);
                t.item(std::string("|") + msg_lookup("MENU_GEN_DETACH") + "@", 7);
                // Changing the region makes sense only on the map, and each entry is left out when
                // its region is already the one shown.
                if (view_state == VIEW_STATE_TACTICAL_MAP) {
                    if (probe->region_ptr != viewed_region) {
                        // Separator and item share one piece with one code. That stays in step
                        // because a separator takes no item number.
                        std::snprintf(line, sizeof line, "|-|%s (%s)", msg_lookup("MENU_VIEW_PROBE_R"),
                                      display_name(probe->region_ptr).c_str());
                        t.item(line, 8);
                    }
                    region* own = player_object ? player_object->region_ptr : nullptr;
                    if (viewed_region != own) {
                        std::snprintf(line, sizeof line, "|-|%s (%s)", msg_lookup("MENU_VIEW_LOCAL_R"),
                                      display_name(own).c_str());
                        t.item(line, 9);
                    }
                }
                if (DebugLog) t.item("|Hyperjump@", 10);
            } else if (!craft_slots[SLOT_COMMAND_CRAFT].anomaly) {
                t.item(std::string("|") + msg_lookup("MENU_GEN_LAUNCH"), 3);
            }
        }
        // The table is copied into probe_codes because t ends with this call, while the handler
        // needs the codes later.
        return t.build(__LINE__, probe_codes, &probe_result, menu_probe);
    }
    // An item outside the table gives -1 and reaches the default, which keeps the menu open.
    switch (probe_codes.code(item)) {
    case 1:
        tacops_view_back();
        return menu_close_all();
    case 2:
        if (menu_priority_toggle(probe)) return menu;
        return menu_close_all();
    case 3:
        probe_launch(menu_probe_number);
        return menu_close_all();
    case 4:
        menu_pending_action = PENDING_JUMP_AT;
        // Target choice starts in the probe's own region, and falls back to the region of the
        // current view when the probe or its region is missing.
        menu_target_region = probe && probe->region_ptr ? probe->region_ptr : hud_view_region();
        menu_target_class_filter = TARGET_CLASS_NAVIGATION;
        menu_preset_target = nullptr;
        menu_target_class(nullptr, 0);
        return menu;
    case 5:
    case 6:
        // Code 6, silent running, sets the flag to 1; code 5, normal, sets it back to 0.
        if (p) p->detached = probe_codes.code(item) == 6 ? 1 : 0;
        return menu_close_all();
    case 7:
        menu_detach_confirm(nullptr, 0);
        return menu;
    case 8:
        if (!probe) return menu_close_all();
        view_region(probe->region_ptr);
        // view_region has already closed the menus, so there is none to hand back.
        return nullptr;
    case 9:
        view_region(player_object ? player_object->region_ptr : nullptr);
        return nullptr;
    case 10:
        menu_pending_action = PENDING_HYPERJUMP;
        menu_chosen_region = nullptr;
        menu_hsd_quadrant(nullptr, 0);
        return menu;
    default: return menu;
    }
}

PopupMenu* menu_detach_confirm(PopupMenu* menu, int32_t item)
{
    if (!menu) return build(__LINE__, msg_lookup("MENU_DETACH_CONFIRM"), &detach_result, menu_detach_confirm);
    if (item == 1) {
        probe_slot* p = probe_of(menu_probe_number);
        if (p && p->object) {
            // The reload needs the slot's number and the kill needs its object, so the slot is
            // cleared after both.
            papi_reload_probe_slot(papi, p->number);
            dynamic_kill(p->object, nullptr, 0, "Probe Detach");
            probe_slot_clear(p);
            // Entering the map again empties its pick list and contact count, which may still
            // refer to the removed probe.
            if (view_state == VIEW_STATE_TACTICAL_MAP) {
                planet_texture_cache_clear();
                tacops_enter(1);
            }
        }
        return menu_close_all();
    }
    if (item == 2) return menu_close_all();
    return menu;
}

// --- the navigation map -------------------------------------------------------------------------

PopupMenu* menu_nid_map(PopupMenu* menu, int32_t item)
{
    if (!menu) {
        std::string text = "NID MAP|-|Select Target@|-|Zoom Factor";
        // Seventeen factors, 1 to 65,536. Select Target is item 1 and the Zoom Factor heading item
        // 2, so the factors take items 3 to 19 and the route entry, when present, item 20. Adding
        // a line above them means moving the NID_ZOOM constants too.
        for (int f = 0; f <= 16; ++f) text += "|" + std::to_string(1 << f);
        if (current_route) text += "|Clear Navigation Route";
        return build(__LINE__, text, &nid_map_result, menu_nid_map);
    }
    if (item == 1) {
        menu_pending_action = PENDING_SELECT_TARGET;
        menu_target_region = hud_view_region();
        menu_nav_targets(nullptr, 0);
        return menu;
    }
    // The heading counts as an item but does nothing.
    if (item == 2) return menu;
    if (item >= NID_ZOOM_FIRST && item <= NID_ZOOM_LAST) {
        // Item 13 is the factor 1,024 and stores 16.
        if (craft_slot* s = controlled()) s->value_4234 = NID_ZOOM_BASE - item;
        return menu_close_all();
    }
    // Of the items listed in the text only 20 comes this far.
    route_clear();
    return menu_close_all();
}

PopupMenu* menu_nid_wts(PopupMenu* menu, int32_t item)
{
    if (!menu) {
        std::string text = "NID WTS|-|Set Navigation Route";
        if (current_route) text += "|Clear Navigation Route";
        return build(__LINE__, text, &nid_wts_result, menu_nid_wts);
    }
    if (item == 1) {
        const std::string name = display_name(player_object ? player_object->region_ptr : nullptr);
        set_screen(SCREEN_NAVITRON, name.c_str(), SCREEN_FLIGHT);
        view_state = VIEW_STATE_TACTICAL_MAP;
        // The list of voice files ends with a null pointer.
        const char* const voices[2] = {"VXV82ONO.WAV", nullptr};
        people_say(4, msg_lookup("VXV82ONO"), voices, 500, 15, 4);
        return menu_close_all();
    }
    // Listed only if a route existed when the menu was opened.
    if (item == 2) {
        route_clear();
        return menu_close_all();
    }
    return menu;
}
