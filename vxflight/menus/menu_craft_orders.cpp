// The craft orders menus: one fighter, shuttle or other craft and its
// orders, a wing picked from the fighters or shuttles, the command craft and
// its orders, the missile loadouts a fighter launches with, and the craft
// shown on the support-craft display. Area orders act at once on every
// selected craft that can take an order now; orders against an object set
// the pending action and open a target list, whose choice carries them out.

#include <cstdio>
#include <string>

#include "player_assets/assetclass.h"
#include "player_assets/craftrecords.h"
#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/menus/menu.h"
#include "vxflight/menus/menu_orders.h"
#include "vxflight/menus/menu_text.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/region.h"

// Each menu here is one handler called in two ways: with a null menu it builds the item text and
// returns the new menu, and with a menu and an item number it acts on that choice. Between the two
// calls state lives in file-level tables, which turn item numbers back into order codes because
// conditional items shift the numbering. Parent menus set up shared globals (craft number,
// selection, order groups, target region) before opening a submenu, and the submenu reads them on
// both calls. A choice either returns the same menu, which keeps it open, opens a submenu, or
// closes the whole chain.
int32_t menu_offer_systems = 0;

// Tells whether an object can take an order now, and may launch it to make that so, so this is not
// a pure query: call it right before giving the order. Objects outside the craft slots, those with
// a negative slot index or no slot, count as ready, while null does not.
bool menu_craft_order_ready(dynamic* obj)
{
    if (!obj) return false;
    if (obj->slot_index < 0) return true;
    craft_slot* s = craft_slot_of(obj);
    if (!s) return true;
    const int slot = obj->slot_index;
    // The slot ranges are half open and adjacent: fighters run from SLOT_FIRST_FIGHTER up to but
    // not including SLOT_FIRST_SHUTTLE, and shuttles from there up to SLOT_FIRST_OTHER_CRAFT. The
    // subtraction further down turns a slot back into a number counted from 0 within its kind.
    const bool fighter = slot >= SLOT_FIRST_FIGHTER && slot < SLOT_FIRST_SHUTTLE;
    const bool shuttle = slot >= SLOT_FIRST_SHUTTLE && slot < SLOT_FIRST_OTHER_CRAFT;
    if (fighter || shuttle) {
        if (craft_slot_is_manned(s)) return true;
        // A fighter or shuttle whose slot is unmanned can still become ready, but just from the
        // aboard state; in any other launch state the order is refused.
        if (s->launch_state != LAUNCH_ABOARD) return false;
        const bool manned = fighter ? info_fighter_manned(slot - SLOT_FIRST_FIGHTER)
                                    : info_shuttle_manned(slot - SLOT_FIRST_SHUTTLE);
        // The && matters: launch_craft runs only when the crew test passed. A launch that returns
        // null leaves the craft not ready, so the caller skips it.
        return manned && launch_craft(s, &craft_slots[SLOT_COMMAND_CRAFT], nullptr) != nullptr;
    }
    // Slots that are neither fighters nor shuttles are not launched from here. One nonzero kind
    // flag is enough to let the manned test decide; with all flags zero the craft is not ready.
    for (uint8_t k : s->kind_flags)
        if (k) return craft_slot_is_manned(s);
    return false;
}

namespace {

using menutext::CodeTable;
using menutext::MenuText;
using namespace menuorders;

// Upper bound for a craft number within its kind, so valid numbers are 0 to 15. The handlers test
// against it before they index craft_slots, since slot_of does no check of its own.
constexpr int CRAFT_PER_KIND = 16;

// Which kind of craft an orders menu commands: its slots and texts.
struct CraftKind {
    int first_slot;
    const char* prefix;   // "FC", "SC", "OC"
    const char* (*class_name)(int n);
};
constexpr CraftKind FIGHTERS{SLOT_FIRST_FIGHTER, "FC", asset_class_fighter_name};
constexpr CraftKind SHUTTLES{SLOT_FIRST_SHUTTLE, "SC", asset_class_shuttle_name};
constexpr CraftKind OTHER_CRAFT{SLOT_FIRST_OTHER_CRAFT, "OC", asset_class_other_craft_name};

// Precondition: n is at least 0 and below CRAFT_PER_KIND. A larger n would land in the slots of
// another kind.
craft_slot& slot_of(const CraftKind& kind, int n) { return craft_slots[kind.first_slot + n]; }

// "FC-1 (DEMO FIGHTER)" for craft n of a kind.
std::string craft_label(const CraftKind& kind, int n)
{
    const char* name = kind.class_name(n);
    // snprintf cuts a long class name to fit the buffer and still terminates it. Numbers shown to
    // the player start at 1, so n = 0 gives "FC-1".
    char text[128];
    std::snprintf(text, sizeof text, "%s-%d (%s)", kind.prefix, n + 1, name ? name : "");
    return text;
}

// The craft number of a selected object within its kind (the subject's
// number when the object is not of that kind).
int selected_number(const CraftKind& kind, const dynamic* obj)
{
    // A slot index two past the kind's first slot gives 2, which craft_label shows as 3. A null
    // object becomes -1 and so takes the same fallback as an object of another kind.
    const int n = obj ? obj->slot_index - kind.first_slot : -1;
    return n >= 0 && n < CRAFT_PER_KIND ? n : menu_craft_number;
}

bool in_controlled_region(const dynamic* craft)
{
    return player_object && craft->region_ptr == player_object->region_ptr;
}

// An area order to every selected craft that can take it now (a docked
// craft with its crew aboard is launched first); the chain closes.
PopupMenu* order_selection(AreaOrder order)
{
    // The loop is held to both the count and the array size. The readiness test sits directly
    // before each order because it may launch the craft; craft that fail it are passed over
    // without a message, and the chain closes even if none could take the order.
    for (int i = 0; i < menu_selection_count && i < MENU_SELECTION_SIZE; ++i)
        if (menu_craft_order_ready(menu_selection[i])) area_order(menu_selection[i], order);
    return menu_close_all();
}

// An area order to the one subject craft, without the readiness test.
PopupMenu* order_one(dynamic* craft, AreaOrder order)
{
    area_order(craft, order);
    return menu_close_all();
}

// How an order against an object lets the player choose the object.
enum TargetList { IN_REGION, CLASS_LIST, TACTICAL };

// The steps of an item ordering against an object: the pending action, the
// subject's region as the lists' region, then the list; without a region
// the menu stays open and nothing happens.
PopupMenu* order_against(PopupMenu* menu, const dynamic* subject, int32_t action, TargetList list,
                         int32_t class_list = 0, bool keep_preset = false)
{
    // The action is stored before the region is checked, so it stays set even when no list opens.
    menu_pending_action = action;
    // A subject without a region leaves menu_target_region as it was. A value set earlier, such as
    // the view region stored by the select menus, then serves as the fallback.
    if (subject && subject->region_ptr) menu_target_region = subject->region_ptr;
    if (!menu_target_region) return menu;
    switch (list) {
    // The list handlers are called with a null menu, which is the build call. Their result is
    // dropped and the ordering menu itself is returned, so it stays the current handler's menu
    // while the target list is up.
    case IN_REGION: menu_targets_in_region(nullptr, 0); break;
    case CLASS_LIST:
        menu_target_class_filter = class_list;
        // The preset target is cleared by default so that one left from an earlier order does not
        // carry into this list. A caller that wants it to survive passes keep_preset.
        if (!keep_preset) menu_preset_target = nullptr;
        menu_target_class(nullptr, 0);
        break;
    case TACTICAL: menu_tac_targets(nullptr, 0); break;
    }
    return menu;
}

// The controlled craft takes the craft as its target and shows it on the
// data display.
PopupMenu* make_target(dynamic* craft)
{
    // The fields written belong to the slot of the controlled craft, not to the craft being
    // targeted. If the controlled object has no slot, nothing is changed and the menus just close.
    if (craft_slot* s = craft_slot_of(player_object)) {
        s->target = craft;
        object_moved(s);
        s->right_display = 1;
        s->display_stepped = 2;
        s->display_key = 1;
    }
    return menu_close_all();
}

void append_systems_item(MenuText& t, int32_t code)
{
    // The leading "|-" puts the separator in the same text as the item, so no stray separator
    // appears when the item is left out. The fighter, shuttle and other-craft menus clear the flag
    // before opening an orders menu, as does the select menu.
    if (menu_offer_systems) t.item("|-" + key_item("Systems", "@"), code);
}

// The gag item's crew: the pilot and co-pilot aboard fighter n.
struct FighterCrew {
    CrewMember* members[2] = {};
    bool gagged() const
    {
        // One gagged member is enough, and empty stations are skipped. With nobody aboard the
        // answer is false, so the menu offers to gag.
        for (const CrewMember* m : members)
            if (m && m->IsGagged()) return true;
        return false;
    }
};

FighterCrew fighter_crew(int n)
{
    FighterCrew crew;
    // Without papi both members stay null, which gagged() and the toggle in menu_fighter accept.
    // The crew is looked up afresh on each call, so a crew change between building the menu and
    // choosing is taken into account.
    if (!papi) return crew;
    crew.members[0] = papi_station_occupant(papi, papi_pilot_aboard_fighter(papi, n));
    crew.members[1] = papi_station_occupant(papi, papi_copilot_aboard_fighter(papi, n));
    return crew;
}

// --- per-menu tables -------------------------------------------------------------------

CodeTable fighter_codes, fighter_order_codes, shuttle_codes, shuttle_order_codes, other_codes,
    other_order_codes, command_codes, select_fighter_codes, select_shuttle_codes;
// Each menu has its own result variable and, where items can vary, its own code table. They are
// kept at file level because the build call fills the table and a later call reads it. Sharing one
// table between a parent and its open submenu would leave the parent decoding with the submenu's
// codes.
int32_t fighter_result, fighter_orders_result, loadout_result, shuttle_result, shuttle_orders_result,
    other_result, other_orders_result, command_result, command_orders_result, select_fighters_result,
    select_shuttles_result, craft_result;

// These codes share a table with craft numbers 0 to 15, so they must stay above that range.
constexpr int32_t SELECT_ALL = 98, SELECT_NONE = 99, SELECT_ORDERS = 100;

// The select menus: one checkable item per class of the kind, then All,
// None and Orders.
PopupMenu* select_menu(PopupMenu* menu, int32_t item, const CraftKind& kind, const char* title, int count,
                       CodeTable& codes, int32_t* result, MenuHandler self, MenuHandler orders)
{
    if (!menu) {
        MenuText t(title);
        // The item's code is the craft number itself, which is what the collecting loop below
        // relies on to find the slot again. A count above 16 is cut off here.
        for (int n = 0; n < count && n < CRAFT_PER_KIND; ++n)
            t.item("|" + craft_label(kind, n) + " ~" + (slot_of(kind, n).launch_state == LAUNCH_IN_WORLD ? "*" : ""),
                   n);
        t.add("|-");
        t.item("|All", SELECT_ALL);
        t.item("|None", SELECT_NONE);
        t.item("|Orders@", SELECT_ORDERS);
        return t.build(__LINE__, codes, result, self);
    }
    const int32_t code = codes.code(item);
    switch (code) {
    // -1 is what the table gives for an item without a code; it must be caught before the default
    // case, which would toggle a check mark.
    case -1: return menu;
    case SELECT_ALL: menu_set_group_checks(menu, 1); return menu;
    case SELECT_NONE: menu_set_group_checks(menu, 0); return menu;
    case SELECT_ORDERS: break;
    default: menu_toggle_current_item(menu); return menu;
    }
    // The selection is rebuilt from the check marks, so whatever an earlier menu left in it is
    // dropped. Entries are stored in menu order.
    menu_selection_count = 0;
    for (int e = 0; e < menu->used; ++e) {
        const MenuEntry& entry = menu->entries[e];
        if (entry.kind != MENU_ITEM || !entry.checked) continue;
        const int32_t n = codes.code(entry.item);
        // All, None and Orders are menu items too. Their codes of 98 to 100 fail the range test,
        // so they cannot be taken for craft even if checked.
        if (n < 0 || n >= CRAFT_PER_KIND || menu_selection_count >= MENU_SELECTION_SIZE) continue;
        menu_selection[menu_selection_count++] = &slot_of(kind, n);
    }
    // Orders with nothing checked closes the chain instead of opening an orders menu for an empty
    // wing.
    if (menu_selection_count == 0) return menu_close_all();
    // Used by order_against when the subject craft has no region of its own.
    menu_target_region = hud_view_region();
    menu_offer_systems = 0;
    return open_sub(menu, orders);
}

}  // namespace

// --- fighters ----------------------------------------------------------------------------

PopupMenu* menu_fighter(PopupMenu* menu, int32_t item)
{
    const int n = menu_craft_number;
    // On a build call a bad craft number yields no menu; on a choice it closes the chain. This has
    // to come before slot_of, which would otherwise index with the bad number.
    if (n < 0 || n >= CRAFT_PER_KIND) return menu ? menu_close_all() : nullptr;
    craft_slot& fighter = slot_of(FIGHTERS, n);
    menu_set_subject_craft(FIGHTERS.first_slot + n);
    if (!menu) {
        MenuText t(craft_label(FIGHTERS, n) + "|-");
        // Codes 1 and 2 belong to the map items and go to map_item below, so the items added in
        // this function start at 3.
        if (menu_from_tacops) append_map_items(t, &fighter);
        if (fighter.launch_state == LAUNCH_ABOARD && info_fighter_manned(n))
            t.item(key_item("MENU_GEN_LAUNCH", "@"), 3);
        if (fighter.launch_state == LAUNCH_IN_WORLD) {
            t.item(key_item("MENU_GEN_ORDERS", "@"), 5);
            if (in_controlled_region(&fighter)) t.item(key_item("MENU_GEN_TARGET"), 6);
        }
        t.item(key_item(fighter_crew(n).gagged() ? "MENU_GEN_UNGAG" : "MENU_GEN_GAG"), 7);
        return t.build(__LINE__, fighter_codes, &fighter_result, menu_fighter);
    }
    switch (fighter_codes.code(item)) {
    case 1: case 2: return map_item(menu, fighter_codes.code(item), &fighter);
    // A fighter is not launched straight away: the loadout menu comes first and does the launching
    // once a loadout is picked.
    case 3: return open_sub(menu, menu_missile_loadout);
    case 5:
        // 7 is 4 + 2 + 1, which switches on all three item groups tested by the orders menus.
        menu_order_groups = 7;
        menu_offer_systems = 0;
        return open_sub(menu, menu_fighter_orders);
    case 6: return make_target(&fighter);
    case 7: {
        const FighterCrew crew = fighter_crew(n);
        // Both members get the same new state, decided before either is changed. If just the pilot
        // is gagged, gagged() is true, gag becomes 0 and both end up ungagged; choosing again gags
        // both.
        const int8_t gag = crew.gagged() ? 0 : 1;
        for (CrewMember* m : crew.members)
            if (m) m->gag = gag;
        return menu_close_all();
    }
    default: return menu;
    }
}

PopupMenu* menu_fighter_orders(PopupMenu* menu, int32_t item)
{
    // Any count other than 1 is treated as a wing, including 0.
    const bool wing = menu_selection_count != 1;
    if (!menu) {
        std::string title;
        if (wing) {
            title = "Fighter Wing " + std::string(msg_lookup("MENU_GEN_ORDERS"));
        } else {
            title = craft_label(FIGHTERS, selected_number(FIGHTERS, menu_selection[0])) + " " +
                    msg_lookup("MENU_GEN_ORDERS");
        }
        MenuText t(title + "|-");
        t.item(key_item("MENU_GEN_LAUNCH", "@") + "|-", 1);
        // Bit 4 brings resume and the area orders, bit 2 escort, defend and attack, bit 1 the
        // jump; Fly To appears for bit 1 or bit 2. With g = 4 the items are Launch, Resume and
        // then Search and Destroy, so item 3 decodes to code 8, not 3.
        const int32_t g = menu_order_groups;
        if (g & 4) t.item(key_item("MENU_GEN_RESUME_WAY"), 2);
        if (g & 3) t.item(key_item("MENU_GEN_FLYTO", "@"), 3);
        if (g & 1) t.item(key_item("MENU_GEN_JUMP_AT", "@"), 4);
        if (g & 2) {
            t.item(key_item("MENU_GEN_ESCORT", "@"), 5);
            t.item(key_item("MENU_GEN_DEFEND", "@"), 6);
            t.item(key_item("MENU_GEN_ATTACK", "@"), 7);
        }
        if (g & 4) {
            t.add("|-");
            t.item(key_item("MENU_GEN_SAD"), 8);
            t.item(key_item("MENU_GEN_CAP"), 9);
            t.item(key_item("MENU_GEN_SEAD"), 10);
            t.item(key_item("MENU_GEN_PATROL"), 11);
            t.item(key_item("MENU_GEN_MINESWEEP"), 12);
            t.add("|-");
            t.item(key_item("MENU_GEN_HALT"), 13);
            t.item(key_item("MENU_GEN_RTB"), 14);
            if (!wing && DebugLog) t.item("|Hyperjump@", 15);
        }
        append_systems_item(t, 16);
        return t.build(__LINE__, fighter_order_codes, &fighter_orders_result, menu_fighter_orders);
    }
    // The subject only supplies the region for the target lists; the area orders work on the
    // selection. An out-of-range craft number falls back to slot 0 of the kind so the pointer is
    // valid.
    const dynamic* subject = &slot_of(FIGHTERS, menu_craft_number < 0 || menu_craft_number >= CRAFT_PER_KIND
                                                     ? 0
                                                     : menu_craft_number);
    switch (fighter_order_codes.code(item)) {
    case 1: return open_sub(menu, menu_missile_loadout);
    case 2: return order_selection(RESUME);
    case 3: return order_against(menu, subject, PENDING_FLY_TO, IN_REGION);
    // Unlike the other jump orders in these menus, this one keeps menu_preset_target for the list.
    case 4: return order_against(menu, subject, PENDING_JUMP_AT, CLASS_LIST, TARGET_CLASS_NAVIGATION, true);
    case 5: return order_against(menu, subject, PENDING_ESCORT, IN_REGION);
    case 6: return order_against(menu, subject, PENDING_DEFEND, IN_REGION);
    case 7: return order_against(menu, subject, PENDING_ATTACK, IN_REGION);
    case 8: return order_selection(SAD);
    case 9: return order_selection(CAP);
    case 10: return order_selection(SEAD);
    case 11: return order_selection(PATROL);
    case 12: return order_selection(MINESWEEP);
    case 13: return order_selection(HALT);
    case 14: return order_selection(RTB);
    case 15: return order_hyperjump(menu);
    case 16: return open_sub(menu, menu_systems);
    default: return menu;
    }
}

PopupMenu* menu_missile_loadout(PopupMenu* menu, int32_t item)
{
    // Table order is menu order, while the loadout numbers follow their own order: item 2 reads
    // LOADOUTS[1] and sets loadout 7. Adding a line means changing the array size and the upper
    // bound tested on item.
    static constexpr struct {
        const char* key;
        int loadout;
    } LOADOUTS[10] = {{"MENU_FC_INTERCEPT", 1}, {"MENU_FC_INTERCEPT2", 7}, {"MENU_FC_SAD", 3},
                      {"MENU_FC_SAD2", 8},       {"MENU_FC_ESCORT", 5},     {"MENU_FC_ESCORT2", 9},
                      {"MENU_FC_PATROL", 2},     {"MENU_FC_STRIKE", 0},     {"MENU_FC_CAP", 6},
                      {"MENU_FC_SEAD", 4}};
    if (!menu) {
        MenuText t("Missile Loadout|-");
        for (const auto& l : LOADOUTS) t.add(key_item(l.key));
        return t.build(__LINE__, &loadout_result, menu_missile_loadout);
    }
    if (item < 1 || item > 10) return menu;
    for (int i = 0; i < menu_selection_count && i < MENU_SELECTION_SIZE; ++i) {
        const dynamic* obj = menu_selection[i];
        if (!obj) continue;
        const int n = obj->slot_index - SLOT_FIRST_FIGHTER;
        // Objects that are not fighters and fighters already in the world are skipped, so a mixed
        // selection launches just the ones still to go.
        if (n < 0 || n >= CRAFT_PER_KIND || craft_slots[obj->slot_index].launch_state == LAUNCH_IN_WORLD) continue;
        // The loadout goes on the record before fighter_launch_tick runs, so it is in place for
        // the launch. A missing record skips the loadout but not the launch call.
        if (FighterRecord* record = papi_fighter_record(papi, n)) record->SetLoadout(LOADOUTS[item - 1].loadout);
        fighter_launch_tick(n);
    }
    return menu_close_all();
}

// --- shuttles ----------------------------------------------------------------------------

PopupMenu* menu_shuttle(PopupMenu* menu, int32_t item)
{
    const int n = menu_craft_number;
    if (n < 0 || n >= CRAFT_PER_KIND) return menu ? menu_close_all() : nullptr;
    craft_slot& shuttle = slot_of(SHUTTLES, n);
    menu_set_subject_craft(SHUTTLES.first_slot + n);
    if (!menu) {
        MenuText t(craft_label(SHUTTLES, n) + "|-");
        if (menu_from_tacops) append_map_items(t, &shuttle);
        if (shuttle.launch_state == LAUNCH_ABOARD && info_shuttle_manned(n)) t.item(key_item("MENU_GEN_LAUNCH"), 3);
        if (shuttle.launch_state == LAUNCH_IN_WORLD) {
            t.item(key_item("MENU_GEN_ORDERS", "@"), 5);
            if (in_controlled_region(&shuttle)) t.item(key_item("MENU_GEN_TARGET"), 6);
        }
        t.item(key_item("MENU_GEN_CREW", "@"), 7);
        return t.build(__LINE__, shuttle_codes, &shuttle_result, menu_shuttle);
    }
    switch (shuttle_codes.code(item)) {
    case 1: case 2: return map_item(menu, shuttle_codes.code(item), &shuttle);
    case 3:
        // Shuttles have no loadout step, so the launch happens directly and the chain closes.
        shuttle_launch_tick(n);
        return menu_close_all();
    case 5:
        menu_order_groups = 7;
        menu_offer_systems = 0;
        return open_sub(menu, menu_shuttle_orders);
    case 6: return make_target(&shuttle);
    case 7: return open_sub(menu, menu_shuttle_crew);
    default: return menu;
    }
}

PopupMenu* menu_shuttle_orders(PopupMenu* menu, int32_t item)
{
    const bool wing = menu_selection_count != 1;
    if (!menu) {
        std::string title;
        if (wing) {
            title = "Shuttle Wing " + std::string(msg_lookup("MENU_GEN_ORDERS")) + "|-";
        } else {
            title = craft_label(SHUTTLES, selected_number(SHUTTLES, menu_selection[0])) + " " +
                    msg_lookup("MENU_GEN_ORDERS") + "|-";
        }
        MenuText t(title);
        // Launch is offered for a wing only; for a single shuttle it sits in menu_shuttle. With
        // all groups on, item 1 is therefore code 1 for a wing but code 2, Resume, for one
        // shuttle.
        if (wing) t.item(key_item("MENU_GEN_LAUNCH") + "|-", 1);
        const int32_t g = menu_order_groups;
        if (g & 4) t.item(key_item("MENU_GEN_RESUME_WAY"), 2);
        if (g & 3) t.item(key_item("MENU_GEN_FLYTO", "@"), 3);
        if (g & 1) t.item(key_item("MENU_GEN_JUMP_AT", "@"), 4);
        if (g & 4) t.item(key_item("MENU_GEN_CARGOSWEEP"), 5);
        if (g & 2) {
            // Collect and tow are limited to a single shuttle. For a wing with all groups on,
            // Deliver To becomes item 6, and the table maps it to code 9.
            if (!wing) {
                t.item(key_item("MENU_GEN_COLLECT", "@"), 7);
                t.item(key_item("MENU_GEN_TOW", "@"), 8);
            }
            t.item(key_item("MENU_GEN_DELIVER_TO", "@"), 9);
            t.item("|Escort@", 10);
        }
        if (g & 4) {
            t.add("|-");
            t.item(key_item("MENU_GEN_HALT"), 11);
            t.item(key_item("MENU_GEN_RTB"), 12);
            if (!wing && DebugLog) t.item("|Hyperjump@", 13);
        }
        append_systems_item(t, 14);
        return t.build(__LINE__, shuttle_order_codes, &shuttle_orders_result, menu_shuttle_orders);
    }
    const dynamic* subject = &slot_of(SHUTTLES, menu_craft_number < 0 || menu_craft_number >= CRAFT_PER_KIND
                                                     ? 0
                                                     : menu_craft_number);
    switch (shuttle_order_codes.code(item)) {
    case 1:
        // Applies the same skips as the fighter loadout menu: null entries, objects of another
        // kind and shuttles already in the world.
        for (int i = 0; i < menu_selection_count && i < MENU_SELECTION_SIZE; ++i) {
            const dynamic* obj = menu_selection[i];
            const int n = obj ? obj->slot_index - SLOT_FIRST_SHUTTLE : -1;
            if (n >= 0 && n < CRAFT_PER_KIND && craft_slots[obj->slot_index].launch_state != LAUNCH_IN_WORLD)
                shuttle_launch_tick(n);
        }
        return menu_close_all();
    case 2: return order_selection(RESUME);
    case 3: return order_against(menu, subject, PENDING_FLY_TO, IN_REGION);
    case 4: return order_against(menu, subject, PENDING_JUMP_AT, CLASS_LIST, TARGET_CLASS_NAVIGATION);
    case 5: return order_selection(CARGOSWEEP);
    case 7: return order_against(menu, subject, PENDING_COLLECT, CLASS_LIST, TARGET_CLASS_CARGO);
    case 8: return order_against(menu, subject, PENDING_TOW, TACTICAL);
    case 9: return order_against(menu, subject, PENDING_DELIVER, TACTICAL);
    case 10: return order_against(menu, subject, PENDING_ESCORT, IN_REGION);
    case 11: return order_selection(HALT);
    case 12: return order_selection(RTB);
    case 13: return order_hyperjump(menu);
    case 14: return open_sub(menu, menu_systems);
    default: return menu;
    }
}

// --- other craft -------------------------------------------------------------------------

PopupMenu* menu_other_craft(PopupMenu* menu, int32_t item)
{
    const int n = menu_craft_number;
    if (n < 0 || n >= CRAFT_PER_KIND) return menu ? menu_close_all() : nullptr;
    craft_slot& craft = slot_of(OTHER_CRAFT, n);
    menu_craft_kind = 3;
    menu_set_subject_craft(OTHER_CRAFT.first_slot + n);
    if (!menu) {
        MenuText t(craft_label(OTHER_CRAFT, n) + "|-");
        if (menu_from_tacops) append_map_items(t, &craft);
        if (craft.launch_state == LAUNCH_IN_WORLD) {
            t.item(key_item("MENU_GEN_ORDERS", "@"), 4);
            if (in_controlled_region(&craft)) t.item(key_item("MENU_GEN_TARGET"), 5);
        }
        t.item(key_item("MENU_GEN_CREW", "@"), 6);
        return t.build(__LINE__, other_codes, &other_result, menu_other_craft);
    }
    switch (other_codes.code(item)) {
    case 1: case 2: return map_item(menu, other_codes.code(item), &craft);
    case 4:
        menu_offer_systems = 0;
        return open_sub(menu, menu_other_craft_orders);
    case 5: return make_target(&craft);
    case 6: return open_sub(menu, menu_other_craft_crew);
    default: return menu;
    }
}

PopupMenu* menu_other_craft_orders(PopupMenu* menu, int32_t item)
{
    const int n = menu_craft_number;
    // The craft number is read and checked again because this handler is called on its own for
    // each choice and does not rely on the parent's check.
    if (n < 0 || n >= CRAFT_PER_KIND) return menu ? menu_close_all() : nullptr;
    craft_slot& craft = slot_of(OTHER_CRAFT, n);
    menu_set_subject_craft(OTHER_CRAFT.first_slot + n);
    if (!menu) {
        MenuText t(craft_label(OTHER_CRAFT, n) + " " + msg_lookup("MENU_GEN_ORDERS"));
        // These items depend on no order groups, so items 1 to 10 match their codes; just the
        // optional Systems item comes after them.
        t.item(key_item("MENU_GEN_RESUME_WAY"), 1);
        t.item(key_item("MENU_GEN_DRIVE_TO", "@"), 2);
        t.item(key_item("MENU_GEN_ESCORT"), 3);
        t.item(key_item("MENU_GEN_DEFEND"), 4);
        t.item(key_item("MENU_GEN_ATTACK"), 5);
        t.add("|-");
        t.item(key_item("MENU_GEN_SAD"), 6);
        t.item(key_item("MENU_GEN_SEAD"), 7);
        t.item(key_item("MENU_GEN_CARGOSWEEP"), 8);
        t.add("|-");
        t.item(key_item("MENU_GEN_HALT"), 9);
        t.item(key_item("MENU_GEN_RTB"), 10);
        append_systems_item(t, 11);
        return t.build(__LINE__, other_order_codes, &other_orders_result, menu_other_craft_orders);
    }
    switch (other_order_codes.code(item)) {
    // Orders go to the one craft named by menu_craft_number, not to the selection, and without the
    // readiness test or the launch it may perform.
    case 1: return order_one(&craft, RESUME);
    // Drive To differs from Fly To in its label only; the pending action is the same.
    case 2: return order_against(menu, &craft, PENDING_FLY_TO, IN_REGION);
    case 3: return order_against(menu, &craft, PENDING_ESCORT, IN_REGION);
    case 4: return order_against(menu, &craft, PENDING_DEFEND, IN_REGION);
    case 5: return order_against(menu, &craft, PENDING_ATTACK, IN_REGION);
    case 6: return order_one(&craft, SAD);
    case 7: return order_one(&craft, SEAD);
    case 8: return order_one(&craft, CARGOSWEEP);
    case 9: return order_one(&craft, HALT);
    case 10: return order_one(&craft, RTB);
    case 11: return open_sub(menu, menu_systems);
    default: return menu;
    }
}

// --- the command craft -------------------------------------------------------------------

PopupMenu* menu_command_craft(PopupMenu* menu, int32_t item)
{
    dynamic* cc = &craft_slots[SLOT_COMMAND_CRAFT];
    menu_set_subject_craft(SLOT_COMMAND_CRAFT);
    if (!menu) {
        const AssetClass* cls = craft_asset_class(cc);
        MenuText t("Command Craft|-");
        if (fleet_command_level != 0) t.item("|Fleet C&C@", 1);
        if (asset_class_shuttle_count(cls) > 0) t.item("|Shuttles@", 2);
        if (asset_class_fighter_count(cls) > 0) t.item("|Fighters@", 3);
        t.item("|Command Craft Orders@", 4);
        // Offered only for a target other than the controlled object itself. The choice below
        // tests this again, because the target can change or vanish while the menu is open.
        if (player_object && player_object->target && player_object->target != player_object)
            t.item("|Current Target@", 5);
        t.item("|-|Systems@", 6);
        return t.build(__LINE__, command_codes, &command_result, menu_command_craft);
    }
    switch (command_codes.code(item)) {
    case 1: return open_sub(menu, menu_fleet_orders);
    case 2:
        // The groups must be set here: the select menu sets the selection, the region and the
        // Systems flag, but leaves menu_order_groups to its caller.
        menu_order_groups = 7;
        return open_sub(menu, menu_select_shuttles);
    case 3:
        menu_order_groups = 7;
        return open_sub(menu, menu_select_fighters);
    case 4: return open_sub(menu, menu_command_craft_orders);
    case 5: {
        dynamic* target = player_object ? player_object->target : nullptr;
        if (!target || target == player_object) return menu_close_all();
        // The target is stored before the submenu opens, so its build call already finds it there.
        tacops_selection = target;
        return open_sub(menu, menu_object_orders);
    }
    case 6: return open_sub(menu, menu_systems);
    default: return menu;
    }
}

PopupMenu* menu_command_craft_orders(PopupMenu* menu, int32_t item)
{
    dynamic* cc = &craft_slots[SLOT_COMMAND_CRAFT];
    menu_set_subject_craft(SLOT_COMMAND_CRAFT);
    if (!menu) {
        // The text is fixed, so item numbers are used directly as case labels. Separators take no
        // number: Tow is item 7 and Search and Destroy, after the separator, is item 8. Reordering
        // the text means renumbering the cases.
        MenuText t("Command Craft Orders|-|Resume Waypoints|Fly To@|Jump At@|Escort@|Defend@|Attack@|Tow@|-|"
                   "Search and Destroy|Patrol|Minelay|Minesweep|Halt");
        // Appended last so that the numbers of the other items are the same with and without it.
        if (DebugLog) t.add("|Hyperjump@");
        return t.build(__LINE__, &command_orders_result, menu_command_craft_orders);
    }
    // The upper limit follows the optional last item. After this test the default case below can
    // only be item 13, the hyperjump.
    if (item < 1 || item > (DebugLog ? 13 : 12)) return menu;
    menu_list_push_front(MENU_LIST_ORDERED, cc);
    switch (item) {
    case 1: return order_one(cc, RESUME);
    case 2: return order_against(menu, cc, PENDING_FLY_TO, IN_REGION);
    case 3: return order_against(menu, cc, PENDING_JUMP_AT, CLASS_LIST, TARGET_CLASS_NAVIGATION);
    case 4: return order_against(menu, cc, PENDING_ESCORT, IN_REGION);
    case 5: return order_against(menu, cc, PENDING_DEFEND, IN_REGION);
    case 6: return order_against(menu, cc, PENDING_ATTACK, IN_REGION);
    case 7: return order_against(menu, cc, PENDING_TOW, TACTICAL);
    case 8: return order_one(cc, SAD);
    case 9: return order_one(cc, PATROL);
    case 10: return order_one(cc, MINELAY);
    case 11: return order_one(cc, MINESWEEP);
    case 12: return order_one(cc, HALT);
    default: return order_hyperjump(menu);
    }
}

// --- wings and the support-craft display --------------------------------------------------

PopupMenu* menu_select_fighters(PopupMenu* menu, int32_t item)
{
    return select_menu(menu, item, FIGHTERS, "Select Fighters|-", asset_class_fighter_count(player_asset_class()),
                       select_fighter_codes, &select_fighters_result, menu_select_fighters, menu_fighter_orders);
}

PopupMenu* menu_select_shuttles(PopupMenu* menu, int32_t item)
{
    return select_menu(menu, item, SHUTTLES, "Select Shuttles|-", asset_class_shuttle_count(player_asset_class()),
                       select_shuttle_codes, &select_shuttles_result, menu_select_shuttles, menu_shuttle_orders);
}

PopupMenu* menu_craft(PopupMenu* menu, int32_t item)
{
    if (!menu) {
        const AssetClass* cls = player_asset_class();
        MenuText t("Craft|-");
        const struct {
            const CraftKind& kind;
            int count;
        } kinds[3] = {{FIGHTERS, asset_class_fighter_count(cls)},
                      {SHUTTLES, asset_class_shuttle_count(cls)},
                      {OTHER_CRAFT, asset_class_other_craft_count(cls)}};
        // The kinds are listed one after another without separators or codes, so an item number is
        // a running position. With 4 fighters and 2 shuttles, item 5 is "SC-1" and gives index 4
        // below.
        for (const auto& k : kinds)
            for (int n = 0; n < k.count && n < CRAFT_PER_KIND; ++n) t.add("|" + craft_label(k.kind, n));
        return t.build(__LINE__, &craft_result, menu_craft);
    }
    // Three kinds of at most 16 craft give 48 items, so the index stored below is at most 47 and
    // fits in a uint8_t.
    if (item < 1 || item > 3 * CRAFT_PER_KIND) return menu;
    if (craft_slot* s = craft_slot_of(player_object)) {
        s->right_display = 5;
        // The support-craft display's index: fighters first, then shuttles,
        // then other craft.
        s->right_counters[1][5] = uint8_t(item - 1);
    }
    return menu_close_all();
}
