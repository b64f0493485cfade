// The target menus: the objects of a region sorted into classes, the
// recently observed and recently ordered objects, the priority list and the
// menus that keep it, and the fleet orders menu. Picking an object in any of
// them carries out the pending action (menu_apply_target_choice) on the
// selection.

#include <cstdio>
#include <string>

#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/firectl.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/menu.h"
#include "vxflight/menus/menu_text.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/planet/vxplanet.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

// The menus set this just before calling menu_apply_target_choice, which reads it as the object of
// the pending action. Null is a valid value and means an order without an object.
dynamic* menu_chosen_object = nullptr;
// Row n of the class list stands for entry n - 1; entries past the last row are null.
dynamic* menu_class_list_objects[MENU_CLASS_LIST_SIZE] = {};
int32_t menu_list_context = 0;
// 1 adds, 2 removes and 0 means that no bulk change is under way. The caller sets it before
// opening menu_priority_all, and carrying out the change puts it back to 0.
int32_t menu_priority_all_mode = 0;
vec3d menu_scene_centre;
double menu_scene_radius = 0.0;
// An index into the launcher's stock, or -1 while no missile is waiting for a target.
int32_t menu_missile_entry = -1;

namespace {

using menutext::CodeTable;
using menutext::MenuText;

bool active(const dynamic* d) { return d && (d->flags & OBJFLAG_DYNAMIC); }
// A null object or one without a definition gives -1, which matches none of the kinds tested in
// these menus.
int def_kind(const dynamic* d) { return d && d->def ? d->def->kind : -1; }

std::string region_display(const region* r) { return hud_display_name(r ? region_name(r) : ""); }

region* controlled_region() { return player_object ? player_object->region_ptr : nullptr; }

// The tactical map shows the region, loaded with its contents and statics.
void show_region_on_map(region* r)
{
    // The region that region_load returns becomes the viewed one, not the argument, so callers
    // that need the loaded region read viewed_region afterwards.
    viewed_region = region_load(r, 1, 1);
    planet_texture_cache_clear();
    tacops_enter(1);
}

// The map follows the object at a distance of its radius times the factor,
// while the debug log is open or its region allows zooming onto it.
void zoom_to(dynamic* obj, float factor)
{
    if (!obj || !(DebugLog || (obj->region_ptr && (region_flags(obj->region_ptr) & 0x10)))) return;
    if (obj->region_ptr != viewed_region) show_region_on_map(obj->region_ptr);
    tacops_followed = obj;
    // An object of radius 50 gives a view scale of 200 with factor 4 and of 100 with factor 2.
    tacops_set_view_scale(float(obj->radius) * factor);
}

// The launched craft becomes the one object the order goes to.
void take_launched(dynamic* craft)
{
    // Emptying the selection first means that a failed launch leaves no craft selected, and
    // menu_apply_target_choice then gives up on orders that need one.
    menu_selection_count = 0;
    if (!craft) return;
    menu_list_push_front(MENU_LIST_ORDERED, craft);
    craft->system_control[SYSCTL_PLAYER_ORDERS] |= MENU_FLEET_COMMAND_BIT;
    menu_selection[0] = craft;
    menu_selection_count = 1;
}

// The first free FATAL designation among entries 1-8 of the command craft.
void designate_fatal(dynamic* chosen)
{
    target_entry* entries = craft_slots[SLOT_COMMAND_CRAFT].target_entries;
    if (!entries) return;
    // Entry 0 is passed over, and when all eight entries hold an object the request has no effect.
    for (int i = 1; i <= 8; ++i) {
        if (entries[i].object) continue;
        target_slot_clear(&entries[i]);
        entries[i].object = chosen;
        entries[i].selector = menu_weapon_slot;
        radar_contact_count = -1;
        radar_cycle_target(0);
        return;
    }
}

// Calls the order for each selected craft that is ready to take one and skips the others without a
// message. The second bound keeps the loop inside the array even if the count is larger.
template <typename F> void each_ready(F order)
{
    for (int i = 0; i < menu_selection_count && i < MENU_SELECTION_SIZE; ++i)
        if (menu_craft_order_ready(menu_selection[i])) order(menu_selection[i]);
}

}  // namespace

// Carries out menu_pending_action on the selected craft and the chosen object or region. A
// non-null result is a further menu that the action needs, and callers must then keep the chain
// open. Null means that the action is finished or was dropped.
PopupMenu* menu_apply_target_choice()
{
    // The launch comes before the selection is read, so the order below goes to the launched craft
    // instead of its launcher. Zeroing the key keeps the next choice from launching again.
    if (menu_launch_key != 0) {
        dynamic* launcher = menu_selection_count > 0 ? menu_selection[0] : nullptr;
        take_launched(launcher ? launch_from_bay(launcher, nullptr, 0, menu_launch_key, 1) : nullptr);
        menu_launch_key = 0;
    }
    // Local copies are taken because some actions overwrite the shared values: the fleet objects
    // action zeroes the pending action, yet the debug line at the end still prints it.
    const int32_t action = menu_pending_action;
    dynamic* chosen = menu_chosen_object;
    dynamic* first = menu_selection_count > 0 ? menu_selection[0] : nullptr;
    // This first switch decides what may run without a selected craft. Actions not named in it
    // need one and return early, so the second switch can use the first craft for them without a
    // null test. A new action that works without a craft has to be listed here.
    switch (action) {
    case PENDING_SELECT_TARGET: case PENDING_VIEW_REGION: case PENDING_FLEET_OBJECTS: case PENDING_ZOOM_TO:
    case PENDING_FATAL_TARGET: break;
    case PENDING_ADD_PRIORITY:
        if (chosen && !menu_priority_contains(chosen)) {
            if (menu_priority_has_room()) {
                menu_list_push_front(MENU_LIST_PRIORITY, chosen);
            } else {
                // With the list full, the object waits in menu_priority_candidate while mode 2 of
                // menu_priority_items asks which entry it should replace. The returned menu tells
                // the caller not to close the chain.
                menu_priority_candidate = chosen;
                menu_chosen_object = nullptr;
                menu_selection[0] = nullptr;
                menu_priority_mode = 2;
                return menu_priority_items(nullptr, 0);
            }
        }
        break;
    default:
        if (!first) return nullptr;
        break;
    }
    switch (action) {
    case PENDING_FLY_TO: each_ready([&](dynamic* o) { dynamic_attack(o, chosen); }); break;
    case PENDING_JUMP_AT: each_ready([&](dynamic* o) { dynamic_goto_site(o, chosen); }); break;
    case PENDING_ATTACK: each_ready([&](dynamic* o) { dynamic_order_strike(o, chosen); }); break;
    case PENDING_ESCORT: each_ready([&](dynamic* o) { dynamic_set_escort(o, chosen); }); break;
    case PENDING_DEFEND: each_ready([&](dynamic* o) { dynamic_order_escort(o, chosen); }); break;
    case PENDING_TOW: {
        // The slot index has to be inside the craft slot table, from 0 to CRAFT_SLOT_COUNT - 1,
        // for the last argument to be 4; any other craft passes 0.
        const bool own_craft = first->slot_index >= 0 && first->slot_index < CRAFT_SLOT_COUNT;
        dynamic_order_tow(first, chosen, 0, first->owner, own_craft ? 4 : 0);
        break;
    }
    case PENDING_DELIVER:
        // Each craft delivers what its own tractor holds, so the chosen object is the destination
        // here and not the load.
        each_ready([&](dynamic* o) { dynamic_order_tow(o, o->tractor_target, 0, chosen, 0); });
        break;
    case PENDING_COLLECT:
        if (chosen) dynamic_order_recover(first, chosen, def_kind(chosen) == 4 ? 0 : 1);
        break;
    case PENDING_HYPERJUMP: {
        region* r = menu_chosen_region;
        // The order takes an index, so the pointer must lie inside region_table for the
        // subtraction to mean anything: region_table + 3 gives 3. A region from elsewhere, or
        // null, gives no order.
        if (r && r >= region_table && r < region_table + region_count) dynamic_order_leave(first, int(r - region_table));
        break;
    }
    case PENDING_SELECT_TARGET:
        if (player_object) {
            player_object->target = chosen;
            object_moved(player_object);
        }
        tacops_selection = chosen;
        break;
    case PENDING_DOCK:
        // The command craft itself gets no docking order, and neither does a craft that the chosen
        // object already owns.
        if (chosen && !dynamic_is_command_craft(first) && first->owner != chosen)
            dynamic_order_dock(first, chosen, 10, 57);
        break;
    case PENDING_HYPERSPACE_JUMP:
        if (menu_chosen_region) {
            jump_region(first, nullptr, region_name(menu_chosen_region));
            if (DebugLog || opt_cheats) first->jump_recharge = 0;
        }
        break;
    case PENDING_VIEW_REGION:
        if (menu_chosen_region) {
            show_region_on_map(menu_chosen_region);
            // Read after show_region_on_map, which has replaced viewed_region with the loaded
            // region.
            tacops_destination_region = viewed_region;
        }
        break;
    case PENDING_FLEET_OBJECTS: {
        // The picked object becomes the craft to be ordered, and the orders menu settles the real
        // action later, so the pending one is dropped. An object outside kinds 19 to 26, or one
        // that takes no player orders, falls through to the end, where the selection is emptied.
        menu_pending_action = 0;
        const int kind = def_kind(chosen);
        if (kind < 19 || kind > 26) break;
        menu_orders_subject = chosen;
        if (!dynamic_takes_player_orders(chosen)) break;
        menu_subject_kind = kind;
        menu_selection[0] = chosen;
        menu_selection_count = 1;
        menu_preset_target = nullptr;
        return menu_orders_for(nullptr, 0);
    }
    case PENDING_ZOOM_TO: zoom_to(chosen, 4.0f); break;
    case PENDING_FATAL_TARGET:
        if (chosen) designate_fatal(chosen);
        break;
    case PENDING_MISSILE:
        // The tube chosen in the missile menu fires one missile at the object.
        if (chosen && menu_missile_entry >= 0) missile_fire_stock(first, menu_missile_entry, chosen);
        // Reset even when nothing was fired, so the stock entry applies to one target choice only.
        menu_missile_entry = -1;
        break;
    default: break;
    }
    if (DebugLog && chosen)
        for (int i = 0; i < menu_selection_count && i < MENU_SELECTION_SIZE; ++i)
            if (menu_selection[i]) {
                char who[128];
                std::snprintf(who, sizeof who, "%s", info_object_label(menu_selection[i]));
                std::fprintf(DebugLog, "Menu order %d for %s at %s\n", int(action), who, info_object_label(chosen));
            }
    // A finished action uses up the selection. The paths that return a menu leave before this
    // line, so the fleet orders menu still finds the craft it was opened for.
    menu_selection_count = 0;
    return nullptr;
}

// --- the region's targets ----------------------------------------------------------------

namespace {

// Applies a preset target at once: the chosen object is the preset; what
// the choice returned, the preset cleared.
PopupMenu* apply_preset()
{
    menu_chosen_object = menu_preset_target;
    PopupMenu* next = menu_apply_target_choice();
    menu_preset_target = nullptr;
    return next;
}

// Opens the class list of a class under the menu.
PopupMenu* open_class(PopupMenu* menu, int32_t cls)
{
    // The filter is set first because menu_target_class reads it while building. The preset is
    // cleared because otherwise the list would apply it at once instead of showing its rows.
    menu_target_class_filter = cls;
    menu_preset_target = nullptr;
    menu_target_class(nullptr, 0);
    return menu;
}

PopupMenu* open_recent(PopupMenu* menu, int32_t context)
{
    // The context has to be in place before the list opens, since observed_in_context filters the
    // rows with it during the build.
    menu_list_context = context;
    menu_recent_observed(nullptr, 0);
    return menu;
}

PopupMenu* open_priority_choice(PopupMenu* menu, int32_t context)
{
    menu_list_context = context;
    // Mode 4 has no case of its own in menu_priority_items, so it takes the default one, where the
    // picked entry becomes the object of the pending action.
    menu_priority_mode = 4;
    menu_priority_items(nullptr, 0);
    return menu;
}

// The order given with no object.
PopupMenu* apply_nothing()
{
    menu_chosen_object = nullptr;
    menu_close_all();
    menu_apply_target_choice();
    return nullptr;
}

bool nothing_offered(bool with_collect)
{
    const int32_t a = menu_pending_action;
    // The range test depends on the order of the PENDING_ values: moving one into or out of the
    // stretch from attack to deliver changes which orders offer the nothing item.
    return (a >= PENDING_ATTACK && a <= PENDING_DELIVER) || (with_collect && a == PENDING_COLLECT);
}

// Sections of the region menu come and go with the region, the map and the pending action, so
// picks are resolved through these codes and not through row numbers.
CodeTable region_codes;
int32_t region_result, class_result, tac_result, nav_result, observed_result, ordered_result, fleet_result,
    priority_list_result, priority_all_result, priority_member_result;
int class_list_count = 0;

}  // namespace

// Builds the region's menu, or handles a pick by its code. With a preset target no menu appears:
// the action is applied to the preset and the chain closes.
PopupMenu* menu_targets_in_region(PopupMenu* menu, int32_t item)
{
    if (!menu) {
        if (menu_preset_target) {
            apply_preset();
            return menu_close_all();
        }
        MenuText t("Targets In " + region_display(menu_target_region));
        // Sites such as planets and moons are offered only for regions of kind 0; for others the
        // menu goes straight on to the object classes.
        if (menu_target_region && menu_target_region->kind == 0) {
            t.add("|-");
            t.item("|Planets@", 1);
            t.item("|Moons@", 2);
            t.item("|Navigation@", 3);
            t.item("|Hazard@", 4);
        }
        if (menu_pending_action == PENDING_ZOOM_TO) {
            region* own = controlled_region();
            const bool map_surface = viewed_region && viewed_region->kind != 0;
            // The separator is added only if at least one of the map items follows it.
            if (own != viewed_region || map_surface) t.add("|-");
            if (own != viewed_region) t.item("|View Local Region", 17);
            if (map_surface) {
                t.item("|Mission Zone@", 18);
                if (tacops_scale_level != 1) t.item("|Planet Map", 19);
            }
        }
        t.add("|-");
        static const char* const CLASSES[] = {"Support Units", "Friendly", "Enemy", "Disabled", "Threat",
                                              "Tractor",       "Fatal",    "SOS",   "Other"};
        for (int i = 0; i < 9; ++i) t.item("|" + std::string(CLASSES[i]) + "@", 5 + i);
        t.add("|-");
        t.item("|Recently Observed@", 14);
        if (menu_pending_action != PENDING_ADD_PRIORITY) {
            t.item("|Priority List@", 15);
            if (nothing_offered(false)) t.item("|Nothing (disable)", 16);
        }
        return t.build(__LINE__, region_codes, &region_result, menu_targets_in_region);
    }
    // Codes 5 to 13 follow the order of the CLASSES words, while the filter has its own numbering.
    // Picking Enemy gives code 7, index 2 and so class 5, which menu_target_class_takes matches by
    // colour 79. Both tables must be changed together.
    static constexpr int32_t CLASS_OF_CODE[9] = {15, 4, 5, 6, 7, 8, 9, 10, 11};
    const int32_t code = region_codes.code(item);
    if (code >= 1 && code <= 4) return open_class(menu, code - 1);
    if (code >= 5 && code <= 13) return open_class(menu, CLASS_OF_CODE[code - 5]);
    switch (code) {
    case 14: return open_recent(menu, 0);
    case 15: return open_priority_choice(menu, 0);
    case 16: return apply_nothing();
    case 17:
        if (player_object) {
            viewed_region = region_load(player_object->region_ptr, 1, 1);
            planet_texture_cache_clear();
            tacops_enter(1);
        }
        return menu_close_all();
    case 18: menu_djp_region(nullptr, 0); return menu;
    case 19:
        planet_texture_cache_clear();
        tacops_enter(1);
        return menu_close_all();
    default: return menu;
    }
}

// Tells whether an object belongs in a class list. General exclusions come first: sites against
// other objects, the pending action, the 0x1 flag and the player's own side. Only then does the
// switch test the class itself, by site type, radar colour or the object's data. A null object or
// an unknown class is refused.
bool menu_target_class_takes(const dynamic* o, int32_t cls, int colour)
{
    if (!o) return false;
    const int32_t f = info_object_class_flags(o);
    // The site is looked up only when both flag bits are set; an object with just one of them
    // counts as having no site.
    const region_site* site = (f & 0x2) && (f & 0x1000) ? info_object_site(o) : nullptr;
    // Classes 0 to 3 take only objects with a site and the higher ones only objects without. This
    // also makes the site non-null in the first four cases of the switch, which read its type
    // unchecked.
    if ((cls <= 3) != (site != nullptr)) return false;
    if (site && site->type == 5 && menu_pending_action == PENDING_JUMP_AT) return false;
    // An object with the 0x1 flag can appear only in classes 3, 11, 12, 14 and 15, whatever its
    // colour.
    if ((f & 0x1) && cls != 3 && cls != 11 && cls != 12 && cls != 14 && cls != 15) return false;
    // Craft on the player's side are kept for class 15, so they don't turn up again under Friendly
    // or another class.
    if (cls != 15 && active(o) && dynamic_is_player_side(o)) return false;
    const bool hostile = active(o) && player_object && alliance_is_hostile(player_object, o, false);
    switch (cls) {
    case 0: return site->type == 1 || site->type == 3;
    case 1: return site->type == 2;
    case 2: return site->type == 4 || site->type == 5 || site->type == 6;
    // Collects the site types the three classes before it leave over, so a new type shows up here
    // until it is given a class.
    case 3: return !(site->type >= 1 && site->type <= 6);
    case 4: return colour == 10 || colour == 101;
    case 5: return colour == 79;
    case 6: return colour == 7;
    case 7: return colour == 15;
    case 8: return colour == 11;
    case 9: return colour == 14;
    case 10: return colour == 8;
    case 11: return (f & 0x1) || colour == 9;
    // Kind 4 counts as cargo even when hostile; other objects need cargo entries and must not be
    // hostile.
    case 12: return active(o) && (def_kind(o) == 4 || (o->cargo_entries > 0 && !hostile));
    case 13: return hostile && !dynamic_is_missile(o);
    case 14: {
        // The height is dropped from a copy, so the object itself isn't moved. With the scene
        // centre at the origin, an object at (3, 4, 90) is tested as (3, 4, 0), at distance 5.
        vec3d p = o->position, between;
        p.z = 0;
        return !vec3d_beyond(vec3d_sub(&between, &p, &menu_scene_centre), float(menu_scene_radius));
    }
    case 15: return active(o) && dynamic_is_player_side(o);
    default: return false;
    }
}

// Lists the objects of menu_target_region that pass menu_target_class_filter, and applies the
// pending action to the one picked. A preset target skips the list; if its action opens another
// menu, that menu is returned in place of this one.
PopupMenu* menu_target_class(PopupMenu* menu, int32_t item)
{
    if (!menu) {
        if (menu_preset_target) {
            if (PopupMenu* next = apply_preset()) return next;
            menu_chosen_object = nullptr;
            return menu_close_all();
        }
        // Indexed by the class number. Classes 14 and 16 have no word, and they and any number out
        // of range leave that part of the title empty.
        static const char* const WORDS[17] = {
            "MENU_TC_PLANET", "MENU_TC_MOON",  "MENU_TC_NAVIGATION", "MENU_TC_HAZARD",  "MENU_TC_FRIENDLY",
            "MENU_TC_ENEMY",  "MENU_TC_DISABLED", "MENU_TC_THREAT",  "MENU_TC_TRACTOR", "MENU_TC_FATAL",
            "MENU_TC_SOS",    "MENU_TC_OTHER", "MENU_GEN_CARGO",     "MENU_GEN_HOSTILE", nullptr,
            "MENU_TC_SUPPORT", nullptr};
        const int32_t cls = menu_target_class_filter;
        const char* word = cls >= 0 && cls < 17 && WORDS[cls] ? msg_lookup(WORDS[cls]) : "";
        std::string text = std::string(word) + " " + msg_lookup("MENU_GEN_OBJECTS") + " " +
                           region_display(menu_target_region);
        radar_contact_count = -1;
        radar_build_contacts(menu_target_region);
        int listed = 0;
        // The contacts give both the object and the colour that decides most classes. The scan
        // ends when the contacts run out or the list is full, so later matches are not shown.
        for (int c = 0; c < radar_contact_count && listed < MENU_CLASS_LIST_SIZE; ++c) {
            dynamic* o = static_cast<dynamic*>(radar_contacts[c].object);
            if (!menu_target_class_takes(o, cls, radar_contacts[c].colour)) continue;
            // The object and its row are added in the same step, which is what lets a pick find
            // its object by row number.
            menu_class_list_objects[listed++] = o;
            menu_format_object_row(text, o);
        }
        // Pointers left over from a longer list are wiped, so the array holds only objects of the
        // current one.
        for (int i = listed; i < MENU_CLASS_LIST_SIZE; ++i) menu_class_list_objects[i] = nullptr;
        class_list_count = listed;
        PopupMenu* m = MenuText(text).build(__LINE__, &class_result, menu_target_class);
        m->collapsed_column = 3;
        return m;
    }
    if (item < 1 || item > class_list_count) return menu;
    menu_chosen_object = menu_class_list_objects[item - 1];
    // A returned menu has been opened by the action, for example to choose a priority entry to
    // replace, so this list has to stay open beneath it.
    if (menu_apply_target_choice()) return menu;
    menu_chosen_object = nullptr;
    return menu_close_all();
}

namespace {

// The tactical and navigation target menus: their title and class items
// from the language text, then Recently Observed, the priority item and the
// nothing item.
struct TargetFamily {
    const char* key;
    // Class numbers in the order of the class items in the language text; only the first
    // class_count are used. The text and this array have to keep the same order.
    int classes[9];
    int class_count;
    const char* recent;     // "|-|Recently Observed" with or without the submenu marker
    const char* priority;
    const char* nothing;
    bool nothing_with_collect;
    // Handed on as menu_list_context when the recent or priority list is opened from this menu.
    int32_t context;
};

// With nine classes, item 3 opens class 5, item 10 the recent list, item 11 the priority list and
// item 12 gives the order without an object.
constexpr TargetFamily TACTICAL{"MENU_TAC_TARGETS", {15, 4, 5, 6, 7, 8, 9, 10, 11}, 9,
                                "|-|Recently Observed", "|Priority List@", "|Nothing (Disable)", true, 2};
// Four classes put the recent list at item 5, the priority list at 6 and the nothing item at 7.
constexpr TargetFamily NAVIGATION{"MENU_NAV_TARGETS", {0, 1, 2, 3}, 4, "|-|Recently Observed@",
                                  "|Priority Items@", "|Nothing (disable)", false, 1};

PopupMenu* target_family(PopupMenu* menu, int32_t item, const TargetFamily& fam, int32_t* result, MenuHandler self)
{
    if (!menu) {
        if (menu_preset_target) {
            apply_preset();
            return menu_close_all();
        }
        char title[512];
        std::snprintf(title, sizeof title, msg_lookup(fam.key), region_display(menu_target_region).c_str());
        MenuText t(title);
        t.add(fam.recent);
        t.add(fam.priority);
        if (nothing_offered(fam.nothing_with_collect)) t.add(fam.nothing);
        return t.build(__LINE__, result, self);
    }
    // The fixed items follow the classes, so their numbers are counted from class_count. The
    // nothing item is tested with the same condition as in the build, so its number is ignored
    // when the row wasn't added.
    const int n = fam.class_count;
    if (item >= 1 && item <= n) return open_class(menu, fam.classes[item - 1]);
    if (item == n + 1) return open_recent(menu, fam.context);
    if (item == n + 2) return open_priority_choice(menu, fam.context);
    if (item == n + 3 && nothing_offered(fam.nothing_with_collect)) return apply_nothing();
    return menu;
}

}  // namespace

PopupMenu* menu_tac_targets(PopupMenu* menu, int32_t item)
{
    return target_family(menu, item, TACTICAL, &tac_result, menu_tac_targets);
}

PopupMenu* menu_nav_targets(PopupMenu* menu, int32_t item)
{
    return target_family(menu, item, NAVIGATION, &nav_result, menu_nav_targets);
}

// --- the recent lists -------------------------------------------------------------------

namespace {

// The listed objects of a recent list in row order.
dynamic* recent_rows[MENU_RECENT_SIZE] = {};
int recent_row_count = 0;

// Builds a recent list from the filled slots that the filter accepts; a null filter accepts all of
// them. Because slots are skipped, a row number isn't a slot number: with only slots 0 and 2
// filled, the second row is slot 2, and recent_rows records that.
PopupMenu* recent_menu(const char* title, dynamic* const* list, bool (*keep)(const dynamic*), int32_t* result,
                       MenuHandler self)
{
    std::string text = title;
    recent_row_count = 0;
    for (int i = 0; i < MENU_RECENT_SIZE; ++i) {
        dynamic* o = list[i];
        if (!o || (keep && !keep(o))) continue;
        recent_rows[recent_row_count++] = o;
        menu_format_object_row(text, o);
    }
    PopupMenu* m = MenuText(text).build(__LINE__, result, self);
    m->collapsed_column = 3;
    return m;
}

bool observed_in_context(const dynamic* o)
{
    // Context 1, set by the navigation menu, keeps objects without the dynamic flag; context 2,
    // set by the tactical menu, keeps those with it. Other contexts keep both.
    return menu_list_context == 1 ? !active(o) : menu_list_context == 2 ? active(o) : true;
}

}  // namespace

PopupMenu* menu_recent_observed(PopupMenu* menu, int32_t item)
{
    if (!menu)
        return recent_menu("Recently Observed Objects", menu_observed_objects, observed_in_context, &observed_result,
                           menu_recent_observed);
    if (item < 1 || item > recent_row_count) return menu;
    menu_chosen_object = recent_rows[item - 1];
    if (menu_apply_target_choice()) return menu;
    menu_chosen_object = nullptr;
    return menu_close_all();
}

PopupMenu* menu_recent_ordered(PopupMenu* menu, int32_t item)
{
    if (!menu)
        return recent_menu("Recently Ordered Objects", menu_ordered_objects, nullptr, &ordered_result,
                           menu_recent_ordered);
    if (item < 1 || item > recent_row_count) return menu;
    menu_from_tacops = true;
    // The picked craft is ordered directly, so a launch key from an earlier menu must not carry
    // over into its order.
    menu_launch_key = 0;
    tacops_selection = recent_rows[item - 1];
    menu_object_orders(nullptr, 0);
    return menu;
}

// --- fleet orders ---------------------------------------------------------------------------

PopupMenu* menu_fleet_orders(PopupMenu* menu, int32_t item)
{
    // Remembers which of the two forms was built. A pick has to be read against the rows on
    // screen, even if the list of reasons has changed since.
    static bool showing_reasons = false;
    if (!menu) {
        std::string text;
        int reasons = 0;
        for (int i = 0; i < fleet_command_reason_count && i < FLEET_COMMAND_REASONS; ++i)
            if (fleet_command_reasons[i]) {
                text += fleet_command_reasons[i];
                // Each reason ends with a separator, so OK can simply be appended: two reasons
                // give "first|second|OK".
                text += '|';
                ++reasons;
            }
        showing_reasons = reasons > 0;
        if (showing_reasons) {
            text += "OK";
        } else {
            text = "Fleet Orders|-|Objects in region@";
            if (menu_recent_ordered_any()) text += "|Recently Ordered@";
        }
        return MenuText(text).build(__LINE__, &fleet_result, menu_fleet_orders);
    }
    if (showing_reasons) return item == 1 || item == 2 ? menu_close_all() : menu;
    if (item != 1 && item != 2) return menu;
    // The map's region is preferred, and the controlled craft's region serves when no map region
    // is set.
    menu_target_region = viewed_region ? viewed_region : controlled_region();
    if (item == 1) {
        // This pending action makes a pick from the class list open the orders menu for that
        // craft, instead of giving an order at once.
        menu_pending_action = PENDING_FLEET_OBJECTS;
        return open_class(menu, TARGET_CLASS_FRIENDLY);
    }
    menu_recent_ordered(nullptr, 0);
    return menu;
}

// --- the priority list ------------------------------------------------------------------------

PopupMenu* menu_priority_list(PopupMenu* menu, int32_t item)
{
    if (!menu) {
        std::string text = "Priority List|-|Remove One@|Remove all@";
        text += menu_priority_has_room() ? "|Add One@" : "|Replace One@";
        text += "|Add All@|Clear List|Zoom to@";
        return MenuText(text).build(__LINE__, &priority_list_result, menu_priority_list);
    }
    switch (item) {
    case 1:
        menu_priority_mode = 1;
        menu_priority_items(nullptr, 0);
        return menu;
    case 2:
        menu_priority_all_mode = 2;
        menu_priority_all(nullptr, 0);
        return menu;
    case 3:
        // Add One and Replace One share this path: menu_apply_target_choice looks for room when an
        // object is picked and asks for an entry to replace if there is none.
        menu_pending_action = PENDING_ADD_PRIORITY;
        menu_target_region = hud_view_region();
        menu_targets_in_region(nullptr, 0);
        return menu;
    case 4:
        menu_priority_all_mode = 1;
        menu_priority_all(nullptr, 0);
        return menu;
    case 5:
        for (dynamic*& d : menu_priority_objects) d = nullptr;
        return menu_close_all();
    case 6:
        menu_priority_mode = 3;
        menu_priority_items(nullptr, 0);
        return menu;
    default: return menu;
    }
}

namespace {

int32_t priority_items_result = 0;
// The priority entries the rows stand for, in row order.
int priority_items_rows[MENU_PRIORITY_SIZE] = {};
int priority_items_count = 0;

}  // namespace

// Shows the filled priority entries and treats a pick according to menu_priority_mode: 1 empties
// the entry, 2 puts the waiting candidate there, 3 zooms the map to the object, and other values
// apply the pending action to it. The mode must be set before the menu opens and still hold when a
// row is picked.
PopupMenu* menu_priority_items(PopupMenu* menu, int32_t item)
{
    if (!menu) {
        std::string text;
        switch (menu_priority_mode) {
        case 1: text = "Select Priority Item To Remove|-"; break;
        case 2: text = "Select Priority Item To Replace|-"; break;
        case 3: text = "Select Priority Item To View|-"; break;
        default: text = "Priority Items|-"; break;
        }
        int rows = 0;
        for (int i = 0; i < MENU_PRIORITY_SIZE; ++i)
            if (menu_priority_objects[i]) {
                menu_format_object_row(text, menu_priority_objects[i]);
                // Empty entries get no row, so the entry number is kept for each: with entries 0,
                // 3 and 5 filled, the second row leads to entry 3.
                priority_items_rows[rows++] = i;
            }
        priority_items_count = rows;
        // The text replaces the title, and since the row count is 0 a pick just leaves the menu
        // open.
        if (rows == 0) text = "No Priority Items";
        PopupMenu* m = MenuText(text).build(__LINE__, &priority_items_result, menu_priority_items);
        m->collapsed_column = 3;
        return m;
    }
    if (item < 1 || item > priority_items_count) return menu;
    const int entry = priority_items_rows[item - 1];
    dynamic* obj = menu_priority_objects[entry];
    menu_from_tacops = true;
    switch (menu_priority_mode) {
    case 1: {
        // The list stays open where it was, one row shorter.
        menu_launch_key = 0;
        menu_priority_objects[entry] = nullptr;
        // The position is read before the menu is deleted. From then on the old pointer is dead,
        // so the caller has to continue with the returned menu.
        const int32_t left = menu->left, top = menu->top;
        delete menu;
        PopupMenu* fresh = menu_priority_items(nullptr, 0);
        // MoveBy takes a distance, not a position: an old left edge of 120 and a new one of 200
        // give a shift of -80.
        if (fresh) fresh->MoveBy(left - fresh->left, top - fresh->top);
        return fresh;
    }
    case 2:
        menu_launch_key = 0;
        // The candidate was stored by menu_apply_target_choice when it found the list full.
        menu_priority_objects[entry] = menu_priority_candidate;
        return menu_close_all();
    case 3:
        menu_launch_key = 0;
        zoom_to(obj, 2.0f);
        return menu_close_all();
    default:
        menu_chosen_object = obj;
        tacops_selection = obj;
        menu_apply_target_choice();
        menu_chosen_object = nullptr;
        return menu_close_all();
    }
}

// --- add all and remove all -------------------------------------------------------------------

namespace {

const char* all_title() { return menu_priority_all_mode == 1 ? "Add All|-" : "Remove All|-"; }

// Add: every object of the map's region that matches and is not listed goes
// to the front of the list. Remove: every matching entry is emptied. Then
// the mode goes back to 0 and the chain closes.
template <typename Match> PopupMenu* add_or_remove_all(Match matches)
{
    if (menu_priority_all_mode == 1 && viewed_region) {
        for (object_header* h = viewed_region->objects; h; h = h->next) {
            dynamic* o = static_cast<dynamic*>(h);
            // The membership test keeps an object from being listed twice, and entries already
            // there aren't moved to the front.
            if (!menu_priority_contains(o) && matches(o)) menu_list_push_front(MENU_LIST_PRIORITY, o);
        }
    } else if (menu_priority_all_mode == 2) {
        for (dynamic*& d : menu_priority_objects)
            if (d && matches(d)) d = nullptr;
    }
    menu_priority_all_mode = 0;
    return menu_close_all();
}

}  // namespace

// Offers three stances that act at once and three submenus that narrow by race, caste or class.
// The submenus read menu_priority_all_mode too, so it stays set while they are open.
PopupMenu* menu_priority_all(PopupMenu* menu, int32_t item)
{
    if (!menu)
        return MenuText(std::string(all_title()) + "Hostile|Neutral|Friendly|Race@|Caste@|Class@")
            .build(__LINE__, &priority_all_result, menu_priority_all);
    switch (item) {
    case 4: menu_priority_all_race(nullptr, 0); return menu;
    case 5: menu_priority_all_caste(nullptr, 0); return menu;
    case 6: menu_priority_all_class(nullptr, 0); return menu;
    default: break;
    }
    if (item < 1 || item > 3 || (menu_priority_all_mode != 1 && menu_priority_all_mode != 2)) {
        // With neither adding nor removing under way, a stance item only closes the chain; an item
        // number outside the menu leaves it open.
        if (item >= 1 && item <= 3) {
            menu_priority_all_mode = 0;
            return menu_close_all();
        }
        return menu;
    }
    return add_or_remove_all([item](const dynamic* o) {
        const bool hostile = player_object && alliance_is_hostile(player_object, o, false);
        const bool friendly = player_object && alliance_is_friendly(player_object, o);
        // Neutral means neither hostile nor friendly. Without a controlled craft both tests are
        // false, so Neutral matches every object and the other two match none.
        return item == 1 ? hostile : item == 3 ? friendly : !hostile && !friendly;
    });
}

namespace {

// The race and caste members: one item per name, matching the object's
// race or caste byte.
PopupMenu* member_menu(PopupMenu* menu, int32_t item, int count, const char* (*name)(int), uint8_t dynamic::*field,
                       MenuHandler self)
{
    if (!menu) {
        MenuText t(all_title());
        // An empty name would drop its item and shift the numbers after it.
        for (int i = 0; i < count; ++i) t.add("|" + std::string(*name(i) ? name(i) : "---"));
        return t.build(__LINE__, &priority_member_result, self);
    }
    if (item < 1 || item > count) return menu;
    // Items count from 1 and the stored byte from 0, so item 3 matches objects whose race or caste
    // byte is 2. The names must therefore come in the order of the byte values.
    return add_or_remove_all([item, field](const dynamic* o) { return o->*field == item - 1; });
}

}  // namespace

PopupMenu* menu_priority_all_race(PopupMenu* menu, int32_t item)
{
    return member_menu(menu, item, 14, race_name, &dynamic::race, menu_priority_all_race);
}

PopupMenu* menu_priority_all_caste(PopupMenu* menu, int32_t item)
{
    return member_menu(menu, item, 20, caste_name, &dynamic::caste, menu_priority_all_caste);
}

PopupMenu* menu_priority_all_class(PopupMenu* menu, int32_t item)
{
    // Kinds in the order of the items: item 2, Cruisers, matches kind 23. The sixth belongs to
    // Marines, which is offered only while the debug log is open.
    static constexpr int KINDS[6] = {24, 23, 22, 21, 20, 7};
    if (!menu) {
        MenuText t(all_title());
        for (const char* key : {"MENU_GEN_CARRIERS", "MENU_GEN_CRUISERS", "MENU_GEN_FIGHTERS", "MENU_GEN_TRANSPORTS",
                                "MENU_GEN_SHUTTLES"})
            t.add("|" + std::string(msg_lookup(key)));
        if (DebugLog) t.add("|Marines");
        return t.build(__LINE__, &priority_member_result, menu_priority_all_class);
    }
    // The limit follows the same debug log test as the rows, so item 6 is accepted only when its
    // row can exist.
    if (item < 1 || item > (DebugLog ? 6 : 5)) return menu;
    const int kind = KINDS[item - 1];
    return add_or_remove_all([kind](const dynamic* o) { return active(o) && def_kind(o) == kind; });
}
