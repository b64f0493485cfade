#include "vxflight/menus/tacops.h"

#include "vxflight/hud/cockpit.h"
#include "vxflight/menus/vxmenus.h"

dynamic* tacops_selected_object = nullptr;

void tacops_forget_object(dynamic* obj)
{
    if (tacops_selected_object == obj)
        tacops_selected_object = nullptr;
}

void tacops_reset_state()
{
    for (dynamic*& d : menu_priority_list) d = nullptr;
    for (dynamic*& d : menu_recent_ordered) d = nullptr;
    for (dynamic*& d : menu_recent_observed) d = nullptr;
    tacops_selected_object = nullptr;
}

int32_t tacops_key(int32_t code, int32_t) { return code; }

region* tactical_drawn_region = nullptr;

void tacops_draw(int32_t) {}

void tacops_exit() {}

void tacops_open_local()
{
    menu_view_memory = -1;
}

uint32_t tactical_filter = 0x63FD;
