// The menus the hot areas open whose own families come later: each builds
// nothing yet, so a click on their area opens no menu. The target choice
// carries out only the actions the hyperspace destinations lead to.

#include "vxflight/menus/menu.h"
#include "vxflight/menus/vxmenus.h"

#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/planet/vxplanet.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/region.h"

int32_t diag_mode = 0;
region* diag_region = nullptr;
dynamic* diag_source = nullptr;

namespace {

PopupMenu* not_built(PopupMenu* menu) { return menu ? menu_close_all() : nullptr; }

}  // namespace

#define NOT_BUILT(name) \
    PopupMenu* name(PopupMenu* menu, int32_t) { return not_built(menu); }
NOT_BUILT(menu_atv_options)
NOT_BUILT(menu_drone_options)
NOT_BUILT(menu_crew)
NOT_BUILT(menu_crew_no_shuttle)
NOT_BUILT(menu_shuttle_cargo)
NOT_BUILT(menu_other_craft_cargo)
NOT_BUILT(menu_probe)
NOT_BUILT(menu_probe_select)
NOT_BUILT(menu_fleet_orders)
NOT_BUILT(menu_priority_list)
NOT_BUILT(menu_targets_in_region)
NOT_BUILT(menu_tac_targets)
NOT_BUILT(menu_tacops_filter)
NOT_BUILT(menu_nid_map)
NOT_BUILT(menu_nid_wts)
NOT_BUILT(menu_officer)
NOT_BUILT(menu_person_class)
NOT_BUILT(menu_launch_mine)
NOT_BUILT(menu_weapon_select)
NOT_BUILT(menu_diagnostic)
NOT_BUILT(menu_diag_select_class)
NOT_BUILT(menu_select_craft)
NOT_BUILT(menu_select_profile)
NOT_BUILT(menu_select_waypoint)
NOT_BUILT(menu_waypoint_action)
NOT_BUILT(menu_object_orders)
NOT_BUILT(menu_target_class)
NOT_BUILT(menu_shuttle_crew)
NOT_BUILT(menu_other_craft_crew)
#undef NOT_BUILT

PopupMenu* menu_apply_target_choice()
{
    const int32_t action = menu_pending_action;
    dynamic* first = menu_selection_count > 0 ? menu_selection[0] : nullptr;
    const bool needs_selection = action != PENDING_SELECT_TARGET && action != PENDING_VIEW_REGION &&
                                 action != PENDING_FLEET_OBJECTS && action != PENDING_ZOOM_TO &&
                                 action != PENDING_FATAL_TARGET;
    if (needs_selection && !first) return nullptr;
    region* chosen = menu_chosen_region;
    const bool in_table = chosen && chosen >= region_table && chosen < region_table + region_count;
    if (action == PENDING_HYPERJUMP && in_table) {
        dynamic_order_leave(first, int(chosen - region_table));
    } else if (action == PENDING_VIEW_REGION && chosen) {
        viewed_region = region_load(chosen, 1, 1);
        tacops_destination_region = viewed_region;
        planet_texture_cache_clear();
        tacops_enter(1);
    }
    menu_selection_count = 0;
    return nullptr;
}
