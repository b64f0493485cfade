// The cargo menus of a shuttle or an other craft: the hold shown line by
// line, kinds marked whole, the marked cargo moved into the carried vehicle,
// back into the shuttle or out into a cargo pod dropped beside the craft,
// and a targeted cargo pod collected; the shuttle's vehicle (ATV) menus:
// deploying the vehicle it carries, its cargo, and taking one back aboard;
// and its drone menus: deploying, targeting and taking back the cargo
// drones and what they gathered.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "player_assets/assetclass.h"
#include "player_assets/craftrecords.h"
#include "player_assets/gamedata.h"
#include "player_assets/itemmgr.h"
#include "player_assets/papi.h"
#include "vxflight/ai/cargo.h"
#include "vxflight/dynamics/deploy.h"
#include "vxflight/dynamics/dyn_launch.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/hull.h"
#include "vxflight/menus/menu.h"
#include "vxflight/menus/menu_orders.h"
#include "vxflight/menus/menu_text.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/class.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "engine/math/vecmath.h"

// Builds and answers the hold, transfer, vehicle and drone menus. Each handler has two modes: with
// a null menu it builds the rows and registers itself as the handler, and with a menu and an item
// number it carries out the chosen row. It returns the same menu to stay open, a submenu through
// open_sub, or the result of menu_close_all. A hold menu clears the marks when built, its cargo
// lines fill them, and the transfer menu spends and clears them; the destination mask and the
// source must be set before that submenu opens. Hold counts live in the papi records, craft that
// are out in craft_slots.
int16_t menu_cargo_amounts[CARGO_MARKS] = {};
// DEST_ bits the transfer menu offers; the hold menus write it just before they open that submenu,
// which reads it while building its rows.
int32_t menu_cargo_dest_mask = 0;
// Which hold a dropped pod is filled from. The transfer menu serves both hold menus and could not
// tell otherwise.
int32_t menu_cargo_source = 0;
// Zero-based drone whose cargo list is shown, handed from menu_drone_cargo to
// menu_drone_cargo_list.
int32_t menu_drone_selected = 0;

namespace {

using menutext::CodeTable;
using menutext::MenuText;
using namespace menuorders;

// Separate bits, so that one mask can offer several destinations: 6 is vehicle and pod. They are
// not the row codes of the transfer menu, where 1 is the vehicle and 2 the shuttle.
constexpr int DEST_SHUTTLE = 1, DEST_VEHICLE = 2, DEST_POD = 4;
constexpr int SOURCE_SHUTTLE = 0, SOURCE_VEHICLE = 1;
// Item number of the first cargo row; 1 to 3 are the title, transfer and collect rows.
// build_hold_menu, listed_kind's callers and both hold handlers depend on this split.
constexpr int FIRST_CARGO_LINE = 4;
constexpr int POD_REACH_EXTRA = 100;

// One table per menu, filled while it is built and read when a row is chosen. Rows are left out
// when they do not apply, so an item number alone does not say which action it stands for.
CodeTable transfer_codes, atv_codes, extract_codes, drone_codes, drone_target_codes, drone_extract_codes,
    drone_cargo_codes;
int32_t shuttle_result, vehicle_result, transfer_result, atv_result, extract_result, drone_result,
    drone_target_result, drone_extract_result, drone_cargo_result, drone_list_result;

void say(const char* text) { people_say(0, text, nullptr, 1000, 15, 0); }

bool valid_number(int n) { return n >= 0 && n < CRAFT_RECORDS; }

// The vehicle a shuttle carries, -1 for none.
int carried_vehicle(int shuttle)
{
    if (!papi || !valid_number(shuttle)) return -1;
    // The stored number is range-checked as well, so a result of 0 or more can index other_craft
    // and the craft slots directly, and also implies that papi is not null.
    const int v = papi->shuttles[shuttle].other_craft;
    return valid_number(v) ? v : -1;
}

// Null without game data or for a number out of range; the code that walks a hold tests for this
// before reading it.
int16_t* shuttle_hold(int n) { return papi && valid_number(n) ? papi->shuttles[n].cargo : nullptr; }
int16_t* vehicle_hold(int v) { return papi && valid_number(v) ? papi->other_craft[v].cargo : nullptr; }

// The vehicle the other-craft menu shows: other craft n, or the one shuttle
// n carries.
int shown_vehicle() { return menu_craft_kind == 2 ? carried_vehicle(menu_craft_number) : menu_craft_number; }

bool any_marked()
{
    for (int16_t a : menu_cargo_amounts)
        if (a != 0) return true;
    return false;
}

// The kind of the k-th cargo line: the k-th kind the hold holds.
int listed_kind(const int16_t* hold, int k)
{
    // k counts down only on kinds with a positive count. With counts 0, 5, 0, 2 and k = 1, kind 1
    // lowers k to 0 and kind 3 is returned. The filter and the order must stay those of
    // build_hold_menu, or a click would mark another kind than the row shows. A negative k matches
    // nothing.
    for (int c = 0; hold && c < CARGO_MARKS; ++c)
        if (hold[c] > 0 && k-- == 0) return c;
    return -1;
}

PopupMenu* build_hold_menu(int line, const char* prefix, int number, const int16_t* hold, int32_t* result,
                           MenuHandler self)
{
    PopupMenu* m = menu_new(line);
    m->result_slot = result;
    m->handler = self;
    char text[160];
    std::snprintf(text, sizeof text, "%s-%d %s", prefix, number + 1, msg_lookup("MENU_GEN_CARGO"));
    // The heading is added as an item numbered 1, not as a title, so choosing it reaches the
    // handler, which just keeps the menu open.
    m->AddEntry(MENU_ITEM, text, 1, false);
    m->AddEntry(MENU_SEPARATOR, "", 0, false);
    m->AddEntry(MENU_ITEM, "transfer to@", 2, false);
    m->AddEntry(MENU_ITEM, "Collect", 3, false);
    m->AddEntry(MENU_SEPARATOR, "", 0, false);
    // Numbers run on without gaps over the kinds present, so item minus FIRST_CARGO_LINE is the
    // index listed_kind expects.
    int32_t item = FIRST_CARGO_LINE;
    for (int c = 0; hold && c < CARGO_MARKS; ++c) {
        if (hold[c] <= 0) continue;
        const char* name = item_display_name(c);
        // The tab splits count and name into two columns; the trailing '~' makes the row
        // checkable, which menu_toggle_current_item needs to flip its mark.
        std::snprintf(text, sizeof text, "%d \tx %s ~", hold[c], name ? name : "");
        m->AddEntry(MENU_ITEM, text, item++, false);
    }
    m->Layout(menu_mouse_x, menu_mouse_y, screen_height - 1);
    // New rows start unchecked, so marks left from an earlier menu must go too. Opening the
    // transfer submenu does not rebuild this menu, so the marks survive until they are used.
    menu_clear_cargo_marks();
    return m;
}

// A cargo line marks its kind's whole count, or unmarks it.
PopupMenu* toggle_line(PopupMenu* menu, const int16_t* hold, int32_t item)
{
    const int c = listed_kind(hold, item - FIRST_CARGO_LINE);
    if (c < 0) return menu;
    // The amount and the row's check mark change together, so they keep agreeing. A kind with 7
    // pieces is marked as 7 on the first click and as 0 on the second.
    menu_cargo_amounts[c] = menu_cargo_amounts[c] ? 0 : hold[c];
    menu_toggle_current_item(menu);
    return menu;
}

// A targeted cargo pod within reach of the craft is loaded into its hold.
PopupMenu* collect(dynamic* craft)
{
    if (craft) {
        // The pod is the target selected in the collecting craft's own slot, not necessarily that
        // of the controlled craft. An object without a slot counts as having no target.
        dynamic* pod = craft_slot_of(craft) ? craft_slot_of(craft)->selected_target : nullptr;
        if (!pod) {
            say(msg_lookup("SYS_NO_CARGOPOD_TARGETED"));
        } else if (!(pod->flags & OBJFLAG_DYNAMIC) || !pod->def || pod->def->kind != OBJKIND_CARGO) {
            say(msg_lookup("SYS_TARGET_ISNOT_CARGOPOD"));
        } else {
            // Measured between centres, so both radii are added to the margin: radii of 30 and 5
            // give a reach of 135. The sum is cut to a whole number.
            const int reach = int(craft->radius + POD_REACH_EXTRA + pod->radius);
            vec3d d;
            vec3d_sub(&d, &pod->position, &craft->position);
            if (vec3d_within(&d, float(reach))) transfer_cargo(craft, pod, 445, 461);
            else say(msg_lookup("SYS_CARGOPOD_OUT_OF_RANGE"));
        }
    }
    // The chain closes whether the pod was loaded or refused; the spoken message is what tells the
    // player why.
    return menu_close_all();
}

// Moves the marked pieces kind by kind while the destination has room; a
// full destination is reported and stops the move, what moved stays moved.
void move_marked(int16_t* from, int16_t* to, int free_space, const char* full_text)
{
    for (int c = 0; c < CARGO_MARKS; ++c) {
        for (int piece = 0; piece < menu_cargo_amounts[c]; ++piece) {
            const int size = item_kind_unit_size(c);
            // Room is tested before each piece. With 5 units free and pieces of size 2, two are
            // moved and the third would leave -1, so it stays. The return also drops the kinds
            // after it, even if a smaller piece would still fit.
            if (free_space - size < 0) {
                say(full_text);
                return;
            }
            free_space -= size;
            ++to[c];
            if (from[c] > 0) --from[c];
        }
    }
}

// A new cargo pod beside the craft takes the marked cargo from the source
// hold; with the debug log open it is only shown.
void drop_pod(dynamic* craft, int16_t* source)
{
    // Without a craft in a region there is nowhere to launch from; nothing has been taken from the
    // hold at this point.
    if (!craft || !craft->region_ptr) return;
    shot* s = dynamic_launch(craft->region_ptr, LAUNCH_BEHIND, 0, nullptr, craft, 0, "CARGO2.3D", 1.0f, -1);
    // The launch returns the base type, so the flag must be tested before the cast to a full
    // dynamic object.
    dynamic* pod = s && (s->flags & OBJFLAG_DYNAMIC) ? static_cast<dynamic*>(s) : nullptr;
    if (!pod) return;   // no pod: every hold stays as it was
    if (DebugLog) {
        // Shown by targeting it and turning the outside view to it. The early return comes before
        // any cargo is stored or subtracted, so the source hold keeps its counts.
        if (player_object) dynamic_set_target(player_object, pod);
        set_external_view(5, 0, 2.0f);
        return;
    }
    dynamic_halt(pod);
    pod->life_ms = 0;   // its time to target
    // cargo_scratch is a shared buffer that carries the counts into the pod. It is cleared first
    // so that nothing left in it gets aboard, and again afterwards so that this load does not
    // linger for its next user.
    cargo_scratch_clear();
    for (int c = 0; c < CARGO_MARKS; ++c) cargo_scratch[c] = menu_cargo_amounts[c];
    cargo_store_scratch(pod);
    cargo_scratch_clear();
    // On a surface down onto the ground along the pod's third axis; in space
    // there is no ground (its height would be 0, far from the craft) and the
    // pod stays where it came out. Either way it faces the craft.
    vec3d at = pod->position;
    if (region_is_surface(pod->region_ptr)) {
        // The probe runs from one radius above the pod's centre to one radius below it, along its
        // own axis. Only z is taken from the result; x and y stay where the launch put the pod.
        vec3d up, top, bottom;
        mat3f_column(&pod->orientation.rotation, &up, 2);
        vec3d_scale_by(&up, pod->radius);
        vec3d_add(&top, &pod->position, &up);
        vec3d_sub(&bottom, &pod->position, &up);
        at.z = segment_hits_terrain(pod->region_ptr, &top, &bottom, nullptr);
    }
    dynamic_place_facing(pod, &at, &craft->position);
    // The hold is reduced only after the pod exists and is loaded, so a failed launch costs no
    // cargo. Counts stop at 0: 3 held with 5 marked leaves 0, not -2.
    for (int c = 0; source && c < CARGO_MARKS; ++c) {
        source[c] = int16_t(source[c] - menu_cargo_amounts[c]);
        if (source[c] < 0) source[c] = 0;
    }
}

// Null only for a number out of range. A non-null result is the address of the slot and does not
// say that the shuttle is out, so callers look at its region as well.
dynamic* shuttle_craft(int n) { return valid_number(n) ? &craft_slots[SLOT_FIRST_SHUTTLE + n] : nullptr; }

// The class name of other craft v, "" without one.
const char* vehicle_class_name(int v)
{
    // Follows slot, class and name and gives an empty string when a link is null, so the result
    // can go straight into a %s.
    const dynamic* o = valid_number(v) ? &craft_slots[SLOT_FIRST_OTHER_CRAFT + v] : nullptr;
    return o && o->cls && o->cls->name ? o->cls->name : "";
}

bool controlled_afloat() { return player_object && dynamic_is_floating(player_object); }

// Other craft i of the player's class is out, manned, in region r.
bool vehicle_manned_in(int i, const region* r)
{
    const craft_slot& o = craft_slots[SLOT_FIRST_OTHER_CRAFT + i];
    // The test for a null region comes first; without it a slot that has no region would count as
    // being in the same place as a missing one.
    return r && o.region_ptr == r && craft_slot_is_manned(&o);
}

// Capped at CRAFT_RECORDS because the result bounds loops over other-craft slots and the row codes
// built from them.
int class_vehicles() { return std::min(asset_class_other_craft_count(player_asset_class()), CRAFT_RECORDS); }

constexpr int DRONES = CRAFT_RECORDS;

// The drone shuttle n carries, -1 for none.
int carried_drone(int shuttle)
{
    if (!papi || !valid_number(shuttle)) return -1;
    // Only the upper bound is checked here, so callers should test the sign of the result rather
    // than compare it with -1.
    const int d = papi->shuttles[shuttle].unit;
    return d < DRONES ? d : -1;
}

// Drone i is out in region r.
bool drone_in(int i, const region* r)
{
    // Drones that are out are found through the command craft's slot, whichever craft launched
    // them; a null entry means that drone i is not out.
    const dynamic* d = r ? craft_slots[SLOT_COMMAND_CRAFT].deployed[i] : nullptr;
    return d && d->region_ptr == r;
}

const region* controlled_region() { return player_object ? player_object->region_ptr : nullptr; }

bool any_drone_in(const region* r)
{
    for (int i = 0; i < DRONES; ++i)
        if (drone_in(i, r)) return true;
    return false;
}

// The three drone lists: the drones out in the controlled craft's region
// (on a surface), "|DRN-%d" with the suffix, code i + 1; with `carried`,
// also the one the controlled shuttle carries.
PopupMenu* drone_list(int line, const char* title_key, const char* suffix, bool carried, CodeTable& codes,
                      int32_t* result, MenuHandler self)
{
    MenuText t(std::string(msg_lookup(title_key)) + "|-");
    const region* r = controlled_region();
    // Off a surface no rows are added, and the menu shows just its heading and separator.
    if (region_is_surface(r)) {
        const craft_slot* s = player_object ? craft_slot_of(player_object) : nullptr;
        // The shuttle's number is its slot index counted from the first shuttle slot. The -1 used
        // otherwise equals no i, so the test in the loop needs no extra case.
        const int aboard = carried && s && s->kind_flags[KIND_FLAG_SHUTTLE]
                               ? carried_drone(s->slot_index - SLOT_FIRST_SHUTTLE)
                               : -1;
        char text[32];
        for (int i = 0; i < DRONES; ++i) {
            if (!drone_in(i, r) && i != aboard) continue;
            std::snprintf(text, sizeof text, "|DRN-%d%s", i + 1, suffix);
            // The code keeps the drone's own number although rows close up: with drones 2 and 5
            // listed, items 1 and 2 carry codes 2 and 5.
            t.item(text, i + 1);
        }
    }
    return t.build(line, codes, result, self);
}

// At most DRONES rows can exist, so that bounds the lookup. Items outside it give -1, which the
// callers turn away with their k < 1 test.
int32_t drone_code(const CodeTable& codes, int32_t item) { return item >= 1 && item <= DRONES ? codes.code(item) : -1; }

}  // namespace

void menu_clear_cargo_marks() { std::memset(menu_cargo_amounts, 0, sizeof menu_cargo_amounts); }

PopupMenu* menu_shuttle_cargo(PopupMenu* menu, int32_t item)
{
    const int n = menu_craft_number;
    int16_t* hold = shuttle_hold(n);
    if (!menu) return build_hold_menu(__LINE__, "SC", n, hold, &shuttle_result, menu_shuttle_cargo);
    if (item >= FIRST_CARGO_LINE) return toggle_line(menu, hold, item);
    if (item == 2) {
        // With nothing marked there is nothing to transfer; the menu stays open so that lines can
        // still be marked.
        if (!any_marked()) return menu;
        // A pod can be dropped in either case, while the vehicle is offered only when the shuttle
        // carries one.
        menu_cargo_dest_mask = carried_vehicle(n) >= 0 ? DEST_POD | DEST_VEHICLE : DEST_POD;
        menu_cargo_source = SOURCE_SHUTTLE;
        return open_sub(menu, menu_cargo_transfer_to);
    }
    if (item == 3) return collect(valid_number(n) ? &craft_slots[SLOT_FIRST_SHUTTLE + n] : nullptr);
    return menu;
}

PopupMenu* menu_other_craft_cargo(PopupMenu* menu, int32_t item)
{
    const int v = shown_vehicle();
    int16_t* hold = vehicle_hold(v);
    if (!menu) return build_hold_menu(__LINE__, "OC", v, hold, &vehicle_result, menu_other_craft_cargo);
    if (item >= FIRST_CARGO_LINE) return toggle_line(menu, hold, item);
    if (item == 2) {
        if (!any_marked()) return menu;
        // A vehicle aboard a shuttle can unload only into that shuttle; one that is out can only
        // drop a pod.
        menu_cargo_dest_mask = menu_craft_kind == 2 ? DEST_SHUTTLE : DEST_POD;
        menu_cargo_source = SOURCE_VEHICLE;
        return open_sub(menu, menu_cargo_transfer_to);
    }
    if (item == 3) {
        // The vehicle shown collects; one still aboard a shuttle cannot (the
        // shuttle's number would name another vehicle's hold), nor can the
        // last other-craft slot.
        dynamic* craft = menu_craft_kind == 3 && valid_number(v) ? &craft_slots[SLOT_FIRST_OTHER_CRAFT + v] : nullptr;
        if (!craft || !dynamic_not_last_group_slot(craft)) {
            say(msg_lookup("SYS_CANNOT_COLLECT_CARGOPOD"));
            return menu_close_all();
        }
        return collect(craft);
    }
    return menu;
}

PopupMenu* menu_cargo_transfer_to(PopupMenu* menu, int32_t item)
{
    if (!menu) {
        MenuText t(std::string(msg_lookup("MENU_GEN_TRANSFERTO")) + "|-");
        // The numbers are row codes, not DEST_ bits. For mask 6 the rows are vehicle and pod with
        // codes 1 and 3, so choosing item 2 yields code 3.
        if (menu_cargo_dest_mask & DEST_VEHICLE) t.item(key_item("MENU_GEN_ATV"), 1);
        if (menu_cargo_dest_mask & DEST_SHUTTLE) t.item(key_item("MENU_GEN_SHUTTLE"), 2);
        if (menu_cargo_dest_mask & DEST_POD) t.item(key_item("CARGO POD"), 3);
        return t.build(__LINE__, transfer_codes, &transfer_result, menu_cargo_transfer_to);
    }
    const int n = menu_craft_number;
    const int32_t code = item >= 1 && item <= 4 ? transfer_codes.code(item) : -1;
    char text[96];
    if (code == 1 && menu_craft_kind == 2) {
        const int v = carried_vehicle(n);
        // v >= 0 already guarantees the vehicle's hold, so only the shuttle's needs a test of its
        // own.
        if (v >= 0 && shuttle_hold(n)) {
            std::snprintf(text, sizeof text, "OC%d: %s", v + 1, msg_lookup("DYN_AI_FULL"));
            move_marked(shuttle_hold(n), vehicle_hold(v), papi_other_craft_cargo_free(v), text);
        }
    } else if (code == 2 && menu_craft_kind == 2) {
        const int v = carried_vehicle(n);
        if (v >= 0 && shuttle_hold(n)) {
            // The message names the craft that is filling up, which is the destination and not the
            // source; numbers are shown from 1.
            std::snprintf(text, sizeof text, "SC-%d: %s", n + 1, msg_lookup("DYN_AI_FULL"));
            move_marked(vehicle_hold(v), shuttle_hold(n), papi_shuttle_cargo_free(n), text);
        }
    } else if (code == 3) {
        int16_t* source = menu_cargo_source == SOURCE_SHUTTLE ? shuttle_hold(n) : vehicle_hold(shown_vehicle());
        drop_pod(subject_craft(), source);
    }
    // Reached for every choice, including a code that matched no branch. After a partial move the
    // remaining marks no longer match the holds, so they must not outlive the menu.
    menu_clear_cargo_marks();
    return menu_close_all();
}

PopupMenu* menu_atv_options(PopupMenu* menu, int32_t item)
{
    const int n = menu_craft_number;
    dynamic* shuttle = shuttle_craft(n);
    const int v = carried_vehicle(n);
    if (!menu) {
        MenuText t(std::string(msg_lookup("MENU_ATV_OPTIONS")) + "|-");
        // All rows depend on the shuttle standing in a surface region; elsewhere the menu opens
        // with its heading alone.
        if (shuttle && region_is_surface(shuttle->region_ptr)) {
            char text[160];
            if (v >= 0 && !controlled_afloat()) {
                std::snprintf(text, sizeof text, "|%s OC-%d (%s)", msg_lookup("MENU_GEN_DEPLOY"), v + 1,
                              vehicle_class_name(v));
                t.item(text, 1);
            }
            if (v >= 0) {
                std::snprintf(text, sizeof text, "|OC-%d %s", v + 1, msg_lookup("MENU_GEN_CARGO"));
                t.item(text, 2);
            }
            bool manned = false;
            for (int i = 0; i < class_vehicles(); ++i) manned |= vehicle_manned_in(i, shuttle->region_ptr);
            // Taking a vehicle aboard needs an empty bay, so this row and the deploy row never
            // appear together.
            if (!controlled_afloat() && v < 0 && manned) t.item(key_item("MENU_GEN_EXTRACT", "@"), 4);
        }
        return t.build(__LINE__, atv_codes, &atv_result, menu_atv_options);
    }
    const int32_t code = item >= 1 && item <= 4 ? atv_codes.code(item) : -1;
    switch (code) {
    case 1:
        if (shuttle) shuttle_deploy_atv(shuttle);
        return menu_close_all();
    // The cargo menu reads the same menu_craft_kind and menu_craft_number, and so finds the
    // carried vehicle again through shown_vehicle.
    case 2: return open_sub(menu, menu_other_craft_cargo);
    case 4: return open_sub(menu, menu_atv_extract);
    default: return menu;
    }
}

PopupMenu* menu_atv_extract(PopupMenu* menu, int32_t item)
{
    const int count = class_vehicles();
    if (!menu) {
        MenuText t(std::string(msg_lookup("MENU_GEN_EXTRACT")) + "|-");
        const region* r = player_object ? player_object->region_ptr : nullptr;
        if (region_is_surface(r)) {
            char text[160];
            for (int i = 0; i < count; ++i) {
                if (!vehicle_manned_in(i, r)) continue;
                std::snprintf(text, sizeof text, "|OC-%d (%s)", i + 1, vehicle_class_name(i));
                // The code is the vehicle's number from 1, since vehicles that are elsewhere or
                // unmanned leave gaps. The handler subtracts 1 again before passing it on.
                t.item(text, i + 1);
            }
        }
        return t.build(__LINE__, extract_codes, &extract_result, menu_atv_extract);
    }
    const int32_t code = item >= 1 && item <= count ? extract_codes.code(item) : -1;
    // Rejects the heading and unknown rows without closing the menu.
    if (code < 1 || code > count) return menu;
    if (dynamic* shuttle = shuttle_craft(menu_craft_number)) shuttle_retrieve_atv(shuttle, code - 1);
    return menu_close_all();
}

PopupMenu* menu_drone_options(PopupMenu* menu, int32_t item)
{
    const int n = menu_craft_number;
    dynamic* shuttle = shuttle_craft(n);
    const int drone = carried_drone(n);
    if (!menu) {
        MenuText t(std::string(msg_lookup("MENU_DRONE_OPTIONS")) + "|-");
        const region* r = controlled_region();
        if (region_is_surface(r)) {
            t.item(key_item("MENU_SHOW_CARGO", "@"), 2);
            if (!controlled_afloat() && drone >= 0) {
                char text[160];
                std::snprintf(text, sizeof text, "|%s %s-%d", msg_lookup("MENU_GEN_DEPLOY"),
                              msg_lookup("MENU_GEN_DRONE"), drone + 1);
                t.item(text, 1);
            }
            if (any_drone_in(r)) {
                t.item(key_item("MENU_GEN_TARGET", "@"), 3);
                // A shuttle with a drone aboard has no place for another, so extraction is offered
                // only while carried_drone gives a negative number.
                if (!controlled_afloat() && drone < 0) t.item(key_item("MENU_GEN_EXTRACT", "@"), 4);
            }
            if (drone >= 0 && shuttle && shuttle_drone_has_cargo(shuttle)) t.item("|Unload Drone Cargo", 5);
        }
        return t.build(__LINE__, drone_codes, &drone_result, menu_drone_options);
    }
    const int32_t code = item >= 1 && item <= 5 ? drone_codes.code(item) : -1;
    switch (code) {
    case 1:
        if (player_object) shuttle_deploy_drone(player_object);
        return menu_close_all();
    case 2: return open_sub(menu, menu_drone_cargo);
    case 3: return open_sub(menu, menu_drone_target);
    case 4: return open_sub(menu, menu_drone_extract);
    case 5:
        if (shuttle) shuttle_drone_report(shuttle);
        return menu_close_all();
    default: return menu;
    }
}

PopupMenu* menu_drone_target(PopupMenu* menu, int32_t item)
{
    if (!menu)
        return drone_list(__LINE__, "MENU_TARGET_DRONE", "", false, drone_target_codes, &drone_target_result,
                          menu_drone_target);
    const int32_t k = drone_code(drone_target_codes, item);
    if (k < 1 || k > 4) return menu;
    craft_slot* s = player_object ? craft_slot_of(player_object) : nullptr;
    dynamic* d = craft_slots[SLOT_COMMAND_CRAFT].deployed[k - 1];
    // The drone is looked up again on the click, because it may have gone since the list was
    // built; then neither target nor displays change, but the menus still close.
    if (s && d) {
        dynamic_set_target(player_object, d);
        // The target-view preset: target video right, region map left.
        s->right_display = 1;
        s->left_display = 0;
        s->display_stepped = 2;
        s->display_toggles[0] = 1;
        s->display_toggles[1] = 0;
        s->display_toggles[2] = 1;
    }
    return menu_close_all();
}

PopupMenu* menu_drone_extract(PopupMenu* menu, int32_t item)
{
    if (!menu)
        return drone_list(__LINE__, "MENU_GEN_EXTRACT", "", false, drone_extract_codes, &drone_extract_result,
                          menu_drone_extract);
    const int32_t k = drone_code(drone_extract_codes, item);
    if (k < 1) return menu;
    if (dynamic* shuttle = shuttle_craft(menu_craft_number)) shuttle_retrieve_drone(shuttle, k - 1);
    return menu_close_all();
}

PopupMenu* menu_drone_cargo(PopupMenu* menu, int32_t item)
{
    if (!menu)
        return drone_list(__LINE__, "MENU_SHOW_CARGO", "@", true, drone_cargo_codes, &drone_cargo_result,
                          menu_drone_cargo);
    if (item == 0) return menu_close_all();
    const int32_t k = drone_code(drone_cargo_codes, item);
    if (k < 1) return menu;
    // Must be stored before open_sub, because the cargo list reads it while it is being built.
    menu_drone_selected = k - 1;
    return open_sub(menu, menu_drone_cargo_list);
}

PopupMenu* menu_drone_cargo_list(PopupMenu* menu, int32_t item)
{
    if (!menu) {
        const int d = menu_drone_selected;
        PopupMenu* m = menu_new(__LINE__);
        m->result_slot = &drone_list_result;
        m->handler = menu_drone_cargo_list;
        char text[160];
        std::snprintf(text, sizeof text, "DRN-%d %s", d + 1, msg_lookup("MENU_GEN_CARGO"));
        m->AddEntry(MENU_ITEM, text, 1, false);
        m->AddEntry(MENU_SEPARATOR, "", 0, false);
        // Without game data or with a selection out of range, only the heading and the separator
        // are shown.
        if (papi && d >= 0 && d < DRONES) {
            const UnitRecord& u = papi->units[d];
            // Starts at 2 because the heading has item number 1. It advances only for holds that
            // are not empty, so the row numbers have no gaps.
            int32_t n = 2;
            for (int i = 0; i < UNIT_HOLDS; ++i) {
                if (u.count[i] <= 0) continue;
                const char* name = item_display_name(u.kind[i]);
                std::snprintf(text, sizeof text, "%s\t%d", name ? name : "", u.count[i]);
                m->AddEntry(MENU_ITEM, text, n++, false);
            }
        }
        m->Layout(menu_mouse_x, menu_mouse_y, screen_height - 1);
        return m;
    }
    // Every row, the heading included, closes the whole chain, since the list is there only to be
    // read; an item of 0 or less leaves it open.
    return item > 0 ? menu_close_all() : menu;
}
