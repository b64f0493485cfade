#include "vxflight/menus/vxmenus.h"

dynamic* menu_object_table[MENU_OBJECT_TABLE_SIZE] = {};
dynamic* menu_priority_list[20] = {};
dynamic* menu_recent_ordered[10] = {};
dynamic* menu_recent_observed[10] = {};
dynamic* menu_dock_object = nullptr;
dynamic* hud_selected_object = nullptr;
dynamic* second_view_object = nullptr;

void menu_priority_auto_add(dynamic* obj)
{
    if (!obj) return;
    for (dynamic* d : menu_priority_list)
        if (d == obj) return;
    for (dynamic*& d : menu_priority_list)
        if (!d) {
            d = obj;
            return;
        }
}
