#pragma once
// Object tables of the in-flight menus: the 1,024-entry menu object table,
// the three object lists (20 priorities, 10 recently ordered, 10 recently
// observed), the selected dock object and the HUD-selected object.

struct dynamic;

constexpr int MENU_OBJECT_TABLE_SIZE = 1024;
extern dynamic* menu_object_table[MENU_OBJECT_TABLE_SIZE];
extern dynamic* menu_priority_list[20];
extern dynamic* menu_recent_ordered[10];
extern dynamic* menu_recent_observed[10];
extern dynamic* menu_dock_object;
extern dynamic* hud_selected_object;
extern dynamic* second_view_object;

// Adds the object to the priority list when it is not there and the list
// has room.
void menu_priority_auto_add(dynamic* obj);
