#include "vxflight/menus/tacops.h"

#include "vxflight/hud/cockpit.h"
#include "vxflight/menus/menu.h"
#include "vxflight/menus/vxmenus.h"

dynamic* tacops_selected_object = nullptr;

void tacops_forget_object(dynamic* obj)
{
    if (tacops_selected_object == obj)
        tacops_selected_object = nullptr;
}

void tacops_reset_state()
{
    menu_lists_clear();
    tacops_selected_object = nullptr;
}

int32_t tacops_key(int32_t code, int32_t) { return code; }

region* tactical_drawn_region = nullptr;
region* tacops_region = nullptr;
int32_t tacops_scale_level = 0;

void tacops_draw(int32_t) {}

void tacops_exit() {}

void tacops_open_local()
{
    menu_watched_mode = -1;
}

int32_t tacops_filter = 0;
uint32_t tactical_filter = 0x63FD;

void tacops_reset_camera() {}
