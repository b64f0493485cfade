// The crew, team and transfer menus of a shuttle or an other craft: the
// crew in the craft's interior, the crew of the vehicle a shuttle carries
// and the away team; marking members and moving the marked ones between
// them; deploying the away team as a named team; orders to the crew persons
// already deployed; and the crew panel's page and row choices.

#include <cstdio>
#include <cstring>
#include <string>

#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "player_assets/papi_craft.h"
#include "player_assets/papi_crew.h"
#include "vxflight/dynamics/deploy.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/hud/info.h"
#include "vxflight/menus/menu.h"
#include "vxflight/menus/menu_orders.h"
#include "vxflight/menus/menu_text.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/region.h"

// Each menu handler here serves two kinds of call: without a menu it builds one and returns it,
// and with a menu it acts on the chosen item. Many items are conditional, so code tables turn an
// item number back into a fixed code. The list menus flip bytes in menu_crew_marks, and
// menu_transfer_to or the orders item of menu_deployed_teams then acts on the marked entries. The
// interior and away team lists index the marks by crew slot, the deployed list by place in the
// list, so the marks must be cleared between those uses.
uint8_t menu_crew_marks[CREW_MARKS] = {};
// The destinations menu_transfer_to offers, as TRANSFER_ bits. The parent crew menu sets it before
// opening a list, since the transfer menu is opened from that list and cannot tell by itself which
// list it came from.
int32_t menu_transfer_mask = 0;

namespace {

using menutext::CodeTable;
using menutext::MenuText;
using namespace menuorders;

// Single bits, so that one mask can hold several destinations: 5 is interior and away team, 7 is
// all three.
constexpr int TRANSFER_INTERIOR = 1, TRANSFER_VEHICLE = 2, TRANSFER_AWAY_TEAM = 4;
constexpr int SHUTTLE_PLACES = 20, OTHER_CRAFT_PLACES = 4;
constexpr int NO_VEHICLE = 99;
constexpr int DEPLOYED_CREW_LAST = 116;
// The crew panel's page and row: the right display's page and line bytes of
// its crew page (mode 4).
constexpr int CREW_PAGE_MODE = 4;

// The tables outlive the call that builds a menu because the choice arrives in a later call.
// menu_crew and menu_crew_no_shuttle share crew_codes but give the codes different meanings: code
// 1 is the shuttle in one and the vehicle in the other.
CodeTable crew_codes, shuttle_list_codes, vehicle_list_codes, transfer_codes, away_codes, group_codes;
// Persons the deployed-teams list shows.
int deployed_listed = 0;
int32_t crew_result, no_shuttle_result, shuttle_list_result, vehicle_list_result, transfer_result, away_result,
    deploy_result, deployed_result, group_result, class_result, officer_result, pilot_result;

// Null when nothing is controlled or when the object's slot index lies outside craft_slots, so
// callers must test the result before reading flags.
craft_slot* controlled_slot()
{
    return player_object && player_object->slot_index >= 0 && player_object->slot_index < CRAFT_SLOT_COUNT
               ? &craft_slots[player_object->slot_index]
               : nullptr;
}

// Members can be marked and moved only from a craft that is not the command
// craft, and not from the tactical map.
bool editable()
{
    const craft_slot* s = controlled_slot();
    // With no controlled slot the lists are read-only as well, because the null test comes first.
    return s && !s->kind_flags[KIND_FLAG_COMMAND_CRAFT] && !viewed_region;
}

// The other craft shuttle n carries, or none.
bool carries_vehicle(int shuttle) { return papi_shuttle_carried_craft(shuttle) >= 0; }

// A shuttle (kind 2) that carries nothing gets 5, which leaves out the vehicle bit; other cases
// get all three. The caller then removes the bit of the list being opened.
int base_mask() { return menu_craft_kind == 2 && !carries_vehicle(menu_craft_number) ? 5 : 7; }

// An object of the craft's region is a deployed crew person.
bool deployed_crew_person(const object_header* h)
{
    // The flag must be tested before the cast, since the region's list also links headers that are
    // not dynamic objects and have no crew_index to read.
    if (!(h->flags & OBJFLAG_DYNAMIC)) return false;
    const int crew = static_cast<const dynamic*>(h)->crew_index;
    return crew >= 0 && crew <= DEPLOYED_CREW_LAST;
}

region* craft_region()
{
    const craft_slot* s = subject_craft();
    return s ? s->region_ptr : nullptr;
}

bool any_deployed_crew()
{
    const region* r = craft_region();
    // A missing region gives a null start, so the loop does not run and the answer is false.
    for (const object_header* h = r ? r->objects : nullptr; h; h = h->next)
        if (deployed_crew_person(h)) return true;
    return false;
}

// Used where a transfer or deployment ends, so that no mark survives into the next list opened.
PopupMenu* clear_and_close()
{
    menu_clear_crew_marks();
    return menu_close_all();
}

// The member of an interior list: in the craft's location and, where a crew
// set is given, not in it.
struct InteriorList {
    int (*find)(int craft, int place);
    int craft, places, location;
    const craft_slot* excluded;
    // Returns the crew slot of the person at that place, or -1 for an empty or filtered place. A
    // result of 0 or more is below CREW_MARKS, so callers may index menu_crew_marks with it
    // directly.
    int member(int place) const
    {
        const int slot = find(craft, place);
        if (slot == PAPI_CREW_NONE || slot < 0 || slot >= CREW_MARKS) return -1;
        const CrewMember* m = papi_crew_slot(papi, slot);
        if (!m || m->GetLocationId() != location) return -1;
        // Someone who has joined the craft's away team may still have this location, and this test
        // keeps them out of the interior list.
        if (excluded && craft_slot_has_crew_member(excluded, slot)) return -1;
        return slot;
    }
};

// The craft number counts from 0, so number 2 gives location CREW_AT_SHUTTLE_1 + 2 and slot
// SLOT_FIRST_SHUTTLE + 2.
InteriorList shuttle_list()
{
    const int n = menu_craft_number;
    return {papi_find_crew_on_shuttle, n, SHUTTLE_PLACES, CREW_AT_SHUTTLE_1 + n, &craft_slots[SLOT_FIRST_SHUTTLE + n]};
}

// The vehicle: the controlled other craft itself, the vehicle the controlled
// shuttle carries, else other craft n; its members not in the subject
// craft's crew set (no test when neither craft is controlled).
InteriorList vehicle_list()
{
    const int n = menu_craft_number;
    const craft_slot* s = controlled_slot();
    int vehicle = n;
    const craft_slot* excluded = nullptr;
    if (s && s->kind_flags[KIND_FLAG_OTHER_CRAFT]) {
        // Here the vehicle comes from the controlled slot and not from the menu's craft number;
        // the subtraction turns the slot index into a number counted from 0.
        vehicle = s->slot_index - SLOT_FIRST_OTHER_CRAFT;
        excluded = &craft_slots[SLOT_FIRST_OTHER_CRAFT + n];
    } else if (s && s->kind_flags[KIND_FLAG_SHUTTLE]) {
        const int carried = papi_shuttle_carried_craft(n);
        vehicle = carried >= 0 ? carried : NO_VEHICLE;
        excluded = &craft_slots[SLOT_FIRST_SHUTTLE + n];
    }
    return {papi_find_crew_on_other_craft, vehicle, OTHER_CRAFT_PLACES, CREW_AT_OTHER_CRAFT_1 + vehicle, excluded};
}

// Shared body of the shuttle and vehicle lists. The list is passed in afresh on each call and not
// remembered, so a choice is checked against where people are now and not where they were when the
// menu was built.
PopupMenu* interior_menu(PopupMenu* menu, int32_t item, const InteriorList& list, const char* prefix,
                         CodeTable& codes, int32_t* result, MenuHandler self)
{
    const bool edit = editable();
    if (!menu) {
        char title[96];
        std::snprintf(title, sizeof title, "%s-%d %s|-", prefix, list.craft + 1, msg_lookup("MENU_GEN_CREW"));
        MenuText t(title);
        if (edit) t.item(key_item("MENU_GEN_TRANSFERTO", "@|-"), 1);
        for (int i = 0; i < list.places; ++i) {
            // Empty places get no item, but the code keeps the place number. With places 0 and 3
            // filled in an editable list, the items carry codes 1, 2 and 5; choosing the third
            // gives 5 - 2 = place 3.
            const int slot = list.member(i);
            if (slot < 0) continue;
            t.item(std::string("|") + papi_crew_name(papi, slot) + (edit ? "~" : " "), i + 2);
        }
        return t.build(__LINE__, codes, result, self);
    }
    // A read-only list has no transfer item and marks nobody: choosing a person just closes the
    // menus, while zero or a negative item leaves them open.
    if (!edit) return item > 0 ? menu_close_all() : menu;
    const int32_t code = codes.code(item);
    if (code == 1) return open_sub(menu, menu_transfer_to);
    if (code >= 2) {
        // The member is looked up again, so a person who has left since the menu was built gives
        // -1 and no mark changes.
        const int slot = list.member(code - 2);
        if (slot >= 0) {
            // The mark and the item's tick are flipped together and must stay in step, since the
            // transfer reads only the mark.
            menu_crew_marks[slot] ^= 1;
            menu_toggle_current_item(menu);
        }
        return menu;
    }
    return menu_close_all();
}

// A negative argument leaves that byte unchanged, which lets the class menu set the page and the
// officer and pilot menus set the row separately. Without a controlled slot nothing is stored.
void set_page_and_row(int page, int row)
{
    craft_slot* s = controlled_slot();
    if (!s) return;
    if (page >= 0) s->right_counters[0][CREW_PAGE_MODE] = uint8_t(page);
    if (row >= 0) s->right_counters[1][CREW_PAGE_MODE] = uint8_t(row);
}

// The whole menu, its title and items, comes from one language text, so the handlers' item ranges
// must match the number of items in that text.
PopupMenu* language_menu(int line, const char* key, int32_t* result, MenuHandler self)
{
    return MenuText(msg_lookup(key)).build(line, result, self);
}

} // namespace

void menu_clear_crew_marks() { std::memset(menu_crew_marks, 0, sizeof menu_crew_marks); }

// Codes run from 49 to 57 and index the table after subtracting 49: code 53 is entry 4, "OC-1
// Team". Other codes give "No Team".
const char* menu_team_name(int code)
{
    static const char* const NAMES[] = {"SC-1 Team", "SC-2 Team", "SC-3 Team", "SC-4 Team",       "OC-1 Team",
                                        "OC-2 Team", "OC-3 Team", "OC-4 Team", "Transporter Team"};
    return code >= 49 && code <= 57 ? NAMES[code - 49] : "No Team";
}

// Entry point for a craft number that names a shuttle. The vehicle, away team and deployed items
// appear only when there is something to show, so the code and not the item number selects the
// branch.
PopupMenu* menu_crew(PopupMenu* menu, int32_t item)
{
    const int n = menu_craft_number;
    const craft_slot* craft = subject_craft();
    if (!menu) {
        MenuText t(std::string(msg_lookup("MENU_GEN_CREW")) + "|-");
        t.item(key_item("MENU_GEN_SHUTTLE", "@"), 1);
        if (carries_vehicle(n)) t.item(key_item("MENU_GEN_ATV", "@"), 2);
        if (craft && craft_slot_has_any_crew(craft)) t.item(key_item("MENU_GEN_AWAYTEAM", "@"), 3);
        if (any_deployed_crew()) t.item(key_item("MENU_GEN_DEPLOYEDTEAMS", "@"), 4);
        return t.build(__LINE__, crew_codes, &crew_result, menu_crew);
    }
    // Marks from a list opened earlier would otherwise be carried into the next one and moved
    // along with the new choices.
    menu_clear_crew_marks();
    const int32_t code = item >= 1 && item <= 4 ? crew_codes.code(item) : -1;
    switch (code) {
    // Each branch drops the list's own place from the mask, so a transfer is not offered back to
    // where the people already are. For a shuttle without a vehicle this leaves 5 & ~1 = 4, the
    // away team alone.
    case 1: menu_transfer_mask = base_mask() & ~TRANSFER_INTERIOR; return open_sub(menu, menu_shuttle_crew);
    case 2: menu_transfer_mask = base_mask() & ~TRANSFER_VEHICLE; return open_sub(menu, menu_other_craft_crew);
    case 3: menu_transfer_mask = base_mask() & ~TRANSFER_AWAY_TEAM; return open_sub(menu, menu_away_team);
    case 4: return open_sub(menu, menu_deployed_teams);
    default: return menu_close_all();
    }
}

// Counterpart of menu_crew without a shuttle interior. The mask starts as vehicle and away team,
// and the chosen list removes its own bit, so the transfer menu is left with exactly one
// destination.
PopupMenu* menu_crew_no_shuttle(PopupMenu* menu, int32_t item)
{
    const craft_slot* craft = subject_craft();
    if (!menu) {
        MenuText t(std::string(msg_lookup("MENU_GEN_CREW")) + "|-");
        t.item(key_item("MENU_GEN_ATV", "@"), 1);
        if (craft && craft_slot_has_any_crew(craft)) t.item(key_item("MENU_GEN_AWAYTEAM", "@"), 2);
        if (any_deployed_crew()) t.item(key_item("MENU_GEN_DEPLOYEDTEAMS", "@"), 3);
        return t.build(__LINE__, crew_codes, &no_shuttle_result, menu_crew_no_shuttle);
    }
    menu_transfer_mask = TRANSFER_VEHICLE | TRANSFER_AWAY_TEAM;
    menu_clear_crew_marks();
    switch (crew_codes.code(item)) {
    case 1: menu_transfer_mask &= ~TRANSFER_VEHICLE; return open_sub(menu, menu_other_craft_crew);
    case 2: menu_transfer_mask &= ~TRANSFER_AWAY_TEAM; return open_sub(menu, menu_away_team);
    case 3: return open_sub(menu, menu_deployed_teams);
    default: return menu_close_all();
    }
}

PopupMenu* menu_shuttle_crew(PopupMenu* menu, int32_t item)
{
    if (!menu) {
        // The shuttle becomes the only selected object.
        if (craft_slot* s = subject_craft(); s && menu_craft_kind == 2) {
            menu_selection[0] = s;
            menu_selection_count = 1;
        }
    }
    return interior_menu(menu, item, shuttle_list(), "SC", shuttle_list_codes, &shuttle_list_result, menu_shuttle_crew);
}

PopupMenu* menu_other_craft_crew(PopupMenu* menu, int32_t item)
{
    return interior_menu(menu, item, vehicle_list(), "OC", vehicle_list_codes, &vehicle_list_result,
                         menu_other_craft_crew);
}

// Opened from the interior lists and the away team list, which all mark by crew slot, so one loop
// can serve all of them. Any choice ends in clear_and_close, even when nobody was marked.
PopupMenu* menu_transfer_to(PopupMenu* menu, int32_t item)
{
    if (!menu) {
        MenuText t(std::string(msg_lookup("MENU_GEN_TRANSFERTO")) + "|-");
        if (menu_transfer_mask & TRANSFER_INTERIOR) t.item(key_item("MENU_GEN_SHUTTLE"), 1);
        if (menu_transfer_mask & TRANSFER_VEHICLE) t.item(key_item("MENU_GEN_ATV"), 2);
        if (menu_transfer_mask & TRANSFER_AWAY_TEAM) t.item(key_item("MENU_GEN_AWAYTEAM"), 3);
        return t.build(__LINE__, transfer_codes, &transfer_result, menu_transfer_to);
    }
    const int32_t code = item >= 1 && item <= 4 ? transfer_codes.code(item) : -1;
    craft_slot* craft = subject_craft();
    if (craft && code >= 1 && code <= 3) {
        for (int slot = 0; slot < CREW_MARKS; ++slot) {
            if (!menu_crew_marks[slot]) continue;
            switch (code) {
            case 1:
                // The person leaves the away team before changing place; otherwise the crew set
                // would go on listing someone who is back in an interior.
                craft_slot_remove_crew_member(craft, slot);
                shuttle_leave_vehicle(craft, slot);
                break;
            case 2:
                craft_slot_remove_crew_member(craft, slot);
                shuttle_board_vehicle(craft, slot);
                break;
            case 3:
                // The commander never joins; a full team leaves the rest out.
                if (slot > 0) craft_slot_add_crew_member(craft, slot);
                break;
            }
        }
    }
    return clear_and_close();
}

// Lists the craft's crew set. The marks use the crew slot stored in the set and not the set's
// index, as menu_transfer_to expects.
PopupMenu* menu_away_team(PopupMenu* menu, int32_t item)
{
    const craft_slot* craft = subject_craft();
    if (!menu) {
        MenuText t(std::string(msg_lookup("MENU_GEN_AWAYTEAM")) + "|-");
        if (craft && craft_slot_has_any_crew(craft)) {
            t.item(key_item("MENU_GEN_DEPLOY", "@"), 1);
            t.item(key_item("MENU_GEN_TRANSFERTO", "@|-"), 2);
        }
        // Empty set places are skipped but the code keeps the index: if crew[0] is empty and
        // crew[1] filled, that person has code 4 and is found again at 4 - 3 = 1.
        for (int i = 0; craft && i < CREW_SET_SIZE; ++i)
            if (craft->crew[i] != CREW_SET_EMPTY)
                t.item(std::string("|") + papi_crew_name(papi, craft->crew[i]) + "~", i + 3);
        return t.build(__LINE__, away_codes, &away_result, menu_away_team);
    }
    // At most two commands and one item for each set place can exist, so higher item numbers
    // cannot be valid.
    if (item < 1 || item > CREW_SET_SIZE + 2) return menu_close_all();
    const int32_t code = away_codes.code(item);
    if (code == 1) return open_sub(menu, menu_team_deploy_new);
    if (code == 2) return open_sub(menu, menu_transfer_to);
    if (code >= 3 && craft) {
        // The set is read again here, so a place emptied since the menu was built is ignored.
        const int slot = craft->crew[code - 3];
        if (slot != CREW_SET_EMPTY && slot < CREW_MARKS) {
            menu_crew_marks[slot] ^= 1;
            menu_toggle_current_item(menu);
        }
        return menu;
    }
    return menu_close_all();
}

PopupMenu* menu_team_deploy_new(PopupMenu* menu, int32_t item)
{
    if (!menu) {
        MenuText t(std::string(msg_lookup("MENU_TEAM_DEPLOYNEW")) + "|-");
        for (int code = 49; code <= 57; ++code) t.add(std::string("|") + menu_team_name(code));
        PopupMenu* m = t.build(__LINE__, &deploy_result, menu_team_deploy_new);
        // Preselects the craft's own team: shuttle number 0 gives item 1, "SC-1 Team", and other
        // craft number 0 gives item 5, "OC-1 Team".
        const int own = menu_craft_kind == 2 ? menu_craft_number + 1 : menu_craft_number + 5;
        if (m && own >= 1 && own <= 9) m->SelectItem(own);
        return m;
    }
    // Items 1 to 9 become team codes 49 to 57, the same codes menu_team_name takes. Any other item
    // deploys nothing but still clears the marks and closes.
    if (item >= 1 && item <= 9) craft_deploy_marines(item + 48, menu_subject_object);
    return clear_and_close();
}

PopupMenu* menu_deployed_teams(PopupMenu* menu, int32_t item)
{
    region* r = craft_region();
    if (!menu) {
        // From here on the marks mean places in this list, so crew slot marks left by another list
        // must go first.
        menu_clear_crew_marks();
        PopupMenu* m = menu_new(__LINE__);
        m->result_slot = &deployed_result;
        m->handler = menu_deployed_teams;
        // This menu numbers its entries by hand: the title is 1, the orders item 2 and persons
        // start at 3. The title thus has an item number of its own, and choosing it does nothing.
        m->AddEntry(MENU_ITEM, msg_lookup("MENU_GEN_DEPLOYEDTEAMS"), 1, false);
        m->AddEntry(MENU_SEPARATOR, "", 0, false);
        m->AddEntry(MENU_ITEM, (std::string(msg_lookup("MENU_GEN_ORDERS")) + " @").c_str(), 2, false);
        m->AddEntry(MENU_SEPARATOR, "", 0, false);
        int32_t n = 3;
        for (object_header* h = r ? r->objects : nullptr; h; h = h->next)
            if (deployed_crew_person(h))
                m->AddEntry(MENU_ITEM, (std::string(info_object_label(static_cast<dynamic*>(h))) + " ~").c_str(), n++,
                            false);
        // The counter starts at 3, so three persons leave it at 6 and the count at 3.
        deployed_listed = n - 3;
        m->Layout(menu_mouse_x, menu_mouse_y, screen_height - 1);
        return m;
    }
    if (item >= -1 && item <= 1) return menu;
    if (item >= 3) {
        // Persons are marked by their place in the list; items outside it
        // are ignored.
        const int place = item - 3;
        if (place < deployed_listed && place < CREW_MARKS) {
            menu_crew_marks[place] ^= 1;
            menu_toggle_current_item(menu);
        }
        return menu;
    }
    if (item != 2) return menu;
    menu_selection_count = 0;
    int place = 0;
    // This walk must use the same order and filter as the one that built the list, because a mark
    // is only a place number. Marks 0 and 2 select the first and third deployed persons met.
    for (object_header* h = r ? r->objects : nullptr; h; h = h->next) {
        if (!deployed_crew_person(h)) continue;
        if (place < CREW_MARKS && menu_crew_marks[place] && menu_selection_count < MENU_SELECTION_SIZE)
            menu_selection[menu_selection_count++] = static_cast<dynamic*>(h);
        // Counts unmarked persons too; advancing only on marked ones would shift the later places.
        ++place;
    }
    if (menu_selection_count == 0) return menu_close_all();
    // Drops a target left from earlier menu use before the orders menu opens.
    menu_preset_target = nullptr;
    return open_sub(menu, menu_group_orders);
}

// Orders for the objects in menu_selection, which the caller must fill beforehand. With fewer than
// two selected the title names the object; otherwise it says "Group".
PopupMenu* menu_group_orders(PopupMenu* menu, int32_t item)
{
    dynamic* first = menu_selection_count > 0 ? menu_selection[0] : nullptr;
    if (!menu) {
        const bool single = menu_selection_count < 2;
        MenuText t(single ? std::string(first ? info_object_label(first) : "") + " " + msg_lookup("MENU_GEN_ORDERS") + "|-"
                          : "Group " + std::string(msg_lookup("MENU_GEN_ORDERS")) + "|-");
        // Map items need one subject, so a group does not get them. They are answered under codes
        // 1 and 2 below.
        if (single && menu_from_tacops) append_map_items(t, first);
        t.item("|Go To@", 4);
        t.item(key_item("MENU_GEN_ESCORT", "@"), 5);
        t.item(key_item("MENU_GEN_DEFEND", "@"), 6);
        t.item(key_item("MENU_GEN_ATTACK", "@"), 7);
        t.item("|-" + key_item("MENU_GEN_SAD"), 8);
        t.item(key_item("MENU_GEN_SEAD"), 9);
        t.item("|-" + key_item("MENU_GEN_HALT"), 12);
        t.item(key_item("MENU_GEN_RTB"), 13);
        // The star shows the first object's state only, even when a whole group is selected.
        const bool evacuating = first && (first->flags & OBJFLAG_EVACUATE);
        t.item(std::string("|Evacuate ~") + (evacuating ? "*" : ""), 14);
        return t.build(__LINE__, group_codes, &group_result, menu_group_orders);
    }
    const int32_t code = item >= 1 && item <= 14 ? group_codes.code(item) : -1;
    // Readiness is tested for each object on its own, so members that are not ready are passed
    // over while the others still get the order.
    const auto each_ready = [](auto act) {
        for (int i = 0; i < menu_selection_count && i < MENU_SELECTION_SIZE; ++i)
            if (menu_craft_order_ready(menu_selection[i])) act(menu_selection[i]);
    };
    // These orders need a target, so nothing is ordered yet: the action is stored and the target
    // list opened, with this menu left up.
    const auto against = [menu](int32_t action) {
        menu_pending_action = action;
        set_target_region();
        menu_targets_in_region(nullptr, 0);
        return menu;
    };
    switch (code) {
    case 1: case 2: return map_item(menu, code, first);
    case 4: return against(PENDING_FLY_TO);
    case 5: return against(PENDING_ESCORT);
    case 6: return against(PENDING_DEFEND);
    case 7: return against(PENDING_ATTACK);
    case 8: each_ready([](dynamic* d) { area_order(d, SAD); }); return menu_close_all();
    case 9: each_ready([](dynamic* d) { area_order(d, SEAD); }); return menu_close_all();
    case 12: each_ready([](dynamic* d) { dynamic_halt(d); }); return menu_close_all();
    case 13: each_ready([](dynamic* d) { dynamic_rtb(d); }); return menu_close_all();
    case 14:
        menu_toggle_current_item(menu);
        // Each ready object flips its own flag, so members that differed before still differ
        // afterwards.
        each_ready([](dynamic* d) { d->flags ^= OBJFLAG_EVACUATE; });
        return menu;
    default: return menu;
    }
}

// The class chosen sets the crew page, 0 for officers and 1 for pilots, and the submenu then sets
// the row. The page is stored even if no row is picked afterwards.
PopupMenu* menu_person_class(PopupMenu* menu, int32_t item)
{
    if (!menu) return language_menu(__LINE__, "MENU_CVD_PERSON_CLASS", &class_result, menu_person_class);
    if (item == 1) {
        set_page_and_row(0, -1);
        return open_sub(menu, menu_officer);
    }
    if (item == 2) {
        set_page_and_row(1, -1);
        return open_sub(menu, menu_pilot);
    }
    return menu;
}

PopupMenu* menu_officer(PopupMenu* menu, int32_t item)
{
    if (!menu) return language_menu(__LINE__, "MENU_OFFICER", &officer_result, menu_officer);
    if (item < 1 || item > 9) return menu;
    // Items count from 1 and rows from 0, so item 9 stores row 8; the page set by
    // menu_person_class is left alone.
    set_page_and_row(-1, item - 1);
    return menu_close_all();
}

PopupMenu* menu_pilot(PopupMenu* menu, int32_t item)
{
    if (!menu) return language_menu(__LINE__, "MENU_PILOT", &pilot_result, menu_pilot);
    // Eight pilot items against nine officer items, so the rows stored here run from 0 to 7.
    if (item < 1 || item > 8) return menu;
    set_page_and_row(-1, item - 1);
    return menu_close_all();
}
