// The menus the hot areas open whose own families come later: each builds
// nothing yet, so a click on their area opens no menu.

#include "vxflight/menus/menu.h"
#include "vxflight/menus/vxmenus.h"

#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/planet/vxplanet.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/region.h"

namespace {

PopupMenu* not_built(PopupMenu* menu) { return menu ? menu_close_all() : nullptr; }

}  // namespace

#define NOT_BUILT(name) \
    PopupMenu* name(PopupMenu* menu, int32_t) { return not_built(menu); }
NOT_BUILT(menu_select_craft)
NOT_BUILT(menu_select_profile)
NOT_BUILT(menu_select_waypoint)
NOT_BUILT(menu_waypoint_action)
#undef NOT_BUILT

