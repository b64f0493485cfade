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

int32_t diag_mode = 0;
region* diag_region = nullptr;
dynamic* diag_source = nullptr;

namespace {

PopupMenu* not_built(PopupMenu* menu) { return menu ? menu_close_all() : nullptr; }

}  // namespace

#define NOT_BUILT(name) \
    PopupMenu* name(PopupMenu* menu, int32_t) { return not_built(menu); }
NOT_BUILT(menu_probe)
NOT_BUILT(menu_probe_select)
NOT_BUILT(menu_tacops_filter)
NOT_BUILT(menu_nid_map)
NOT_BUILT(menu_nid_wts)
NOT_BUILT(menu_launch_mine)
NOT_BUILT(menu_weapon_select)
NOT_BUILT(menu_diagnostic)
NOT_BUILT(menu_diag_select_class)
NOT_BUILT(menu_djp_region)
#undef NOT_BUILT

// Declared for the first-person station question; the jump-portal
// destination menu replaces it.
#include "vxflight/dynamics/deploy.h"
#include "vxflight/dynamics/fpstation.h"
void menu_fp_station_wait() { fp_station_wait(); }
