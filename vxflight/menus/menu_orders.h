#pragma once
// What the orders menus share: the orders that act at once in the ordered
// object's own region, the hyperjump item, opening a submenu, the tactical
// map's zoom-back and priority items and an item from a message key.

#include <cstdint>
#include <string>

#include "vxflight/menus/menu.h"
#include "vxflight/menus/menu_text.h"

struct dynamic;
struct craft_slot;

namespace menuorders {

// Orders that act at once; DEFEND_SHIP escorts the command craft.
enum AreaOrder { RESUME, SAD, CAP, SEAD, PATROL, MINESWEEP, CARGOSWEEP, MINELAY, HALT, RTB, DEFEND_SHIP };
// The order to one object (nothing for null), in its own region: SAD, CAP
// and SEAD with value -1, the sweeps with 10 (mines) or 4 (cargo), minelay
// with 10.
void area_order(dynamic* obj, AreaOrder order);
// The hyperjump item: the destination is chosen from the quadrants down.
PopupMenu* order_hyperjump(PopupMenu* menu);
// Opens a submenu under the menu, which stays open.
PopupMenu* open_sub(PopupMenu* menu, MenuHandler f);
// The zoom-back (code 1) and priority (code 2) items of the object, with
// their separator.
void append_map_items(menutext::MenuText& t, const dynamic* obj);
// Codes 1 and 2: the map's zoom back, or the priority toggle (its replace
// menu stays open as the child, otherwise the chain closes).
PopupMenu* map_item(PopupMenu* menu, int32_t code, dynamic* obj);
// The region a target list shows: the first selected object's, else the
// map's, else the controlled craft's.
void set_target_region();
// The subject craft of a cockpit menu: shuttle n (slot 17 + n) for
// menu_craft_kind 2, other craft n (slot 33 + n) for 3, with n =
// menu_craft_number; null otherwise.
craft_slot* subject_craft();
// "|" + the key's text + markers.
std::string key_item(const char* key, const char* markers = "");

}  // namespace menuorders
