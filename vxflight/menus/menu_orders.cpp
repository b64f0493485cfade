/*
 * Carries out the items that the orders menus have in common. An area order becomes a single call
 * on the object, while the hyperjump and submenu items open another menu by calling its handler
 * with a null menu and item 0, then return the given menu so that it stays open. The pending
 * action, chosen region and target region are globals, so what is set here outlives the call.
 */
#include "vxflight/menus/menu_orders.h"

#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/region.h"

namespace menuorders {

void area_order(dynamic* obj, AreaOrder order)
{
    if (!obj) return;
    // An object without a region is still given its order, with -1 as the region index.
    const int r = obj->region_ptr ? obj->region_ptr->index : -1;
    switch (order) {
    case RESUME: dynamic_follow_route(obj); break;
    case SAD: dynamic_order_sad(obj, r, -1); break;
    case CAP: dynamic_order_cap(obj, r, -1); break;
    case SEAD: dynamic_order_sead(obj, r, -1); break;
    case PATROL: dynamic_order_patrol(obj, r); break;
    case MINESWEEP: dynamic_order_sweep(obj, r, 10); break;
    case CARGOSWEEP: dynamic_order_sweep(obj, r, 4); break;
    case MINELAY: dynamic_order_lay(obj, r, 10); break;
    case HALT: dynamic_halt(obj); break;
    case RTB: dynamic_rtb(obj); break;
    case DEFEND_SHIP: dynamic_set_escort(obj, &craft_slots[SLOT_COMMAND_CRAFT]); break;
    }
}

PopupMenu* order_hyperjump(PopupMenu* menu)
{
    menu_pending_action = PENDING_HYPERJUMP;
    menu_chosen_region = nullptr;
    menu_hsd_quadrant(nullptr, 0);
    return menu;
}

PopupMenu* open_sub(PopupMenu* menu, MenuHandler f)
{
    f(nullptr, 0);
    return menu;
}

void append_map_items(menutext::MenuText& t, const dynamic* obj)
{
    t.item(key_item("MENU_GEN_ZOOM_BACK"), 1);
    std::string priority;
    menu_priority_append_item(priority, nullptr, 0, obj);
    t.item(priority, 2);
    t.add("|-");
}

PopupMenu* map_item(PopupMenu* menu, int32_t code, dynamic* obj)
{
    if (code == 1) {
        tacops_view_back();
        return menu_close_all();
    }
    if (menu_priority_toggle(obj)) return menu;
    return menu_close_all();
}

std::string key_item(const char* key, const char* markers)
{
    return "|" + std::string(msg_lookup(key)) + markers;
}

void set_target_region()
{
    // Only the first selected object counts; if it has no region, the choice falls through to the
    // viewed region as if nothing were selected.
    const dynamic* first = menu_selection_count > 0 ? menu_selection[0] : nullptr;
    menu_target_region = first && first->region_ptr ? first->region_ptr
                         : viewed_region                 ? viewed_region
                         : player_object                 ? player_object->region_ptr
                                                         : nullptr;
}

craft_slot* subject_craft()
{
    const int n = menu_craft_number;
    // Each kind has sixteen slots, so n = 15 is the last one; a larger n of kind 2 would run into
    // the slots of kind 3.
    if (n < 0 || n > 15) return nullptr;
    if (menu_craft_kind == 2) return &craft_slots[SLOT_FIRST_SHUTTLE + n];
    if (menu_craft_kind == 3) return &craft_slots[SLOT_FIRST_OTHER_CRAFT + n];
    return nullptr;
}

}  // namespace menuorders
