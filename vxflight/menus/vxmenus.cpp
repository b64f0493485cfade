// What the in-flight menu functions share: the three remembered object
// lists with the priority helpers, the selection orders go to, the state
// several menu families read, the row every object list shows and the two
// shuttle helpers of the object orders menu. The menu functions themselves
// live in the modules built on this one.

#include "vxflight/menus/vxmenus.h"

#include <cstdio>
#include <new>

#include "player_assets/assetclass.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/menu.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "engine/math/vecmath.h"

// Keeps the menu state in globals and edits three fixed-size object lists in place, reaching them
// by number through one lookup. The lists hold plain pointers that this code neither allocates nor
// frees, so an object that goes away must first be taken out with menu_lists_forget or its entry
// dangles. Removal leaves a null gap, so scans have to expect nulls anywhere, and pushing a new
// object closes the gaps. The row helpers append to the caller's text, where '|' starts an item
// and a tab starts a column. Shared variables are set before the menu function that reads them is
// called, as tacops_open_object_orders does.
dynamic* menu_dock_object = nullptr;
dynamic* hud_selected_object = nullptr;
dynamic* second_view_object = nullptr;

dynamic* menu_observed_objects[MENU_RECENT_SIZE] = {};
dynamic* menu_ordered_objects[MENU_RECENT_SIZE] = {};
dynamic* menu_priority_objects[MENU_PRIORITY_SIZE] = {};

dynamic* menu_selection[MENU_SELECTION_SIZE] = {};
int32_t menu_selection_count = 0;
bool menu_from_tacops = false;

int32_t menu_craft_kind = 0;
int32_t menu_craft_number = 0;
dynamic* menu_subject_object = nullptr;
int32_t menu_order_groups = 0;
int32_t menu_pending_action = 0;
int32_t menu_launch_key = 0;
region* menu_target_region = nullptr;
int32_t menu_target_class_filter = 0;
dynamic* menu_preset_target = nullptr;
region* menu_chosen_region = nullptr;
dynamic* menu_orders_subject = nullptr;
int32_t menu_subject_kind = 0;
int32_t menu_probe_number = 0;
uint8_t menu_weapon_slot = 0;
int32_t menu_priority_mode = 0;
dynamic* menu_priority_candidate = nullptr;
int32_t menu_object_orders_variant = 0;

PopupMenu* menu_new(int line)
{
    // The nothrow form is what makes the null test below meaningful, since plain new would throw
    // instead of returning null.
    PopupMenu* m = new (std::nothrow) PopupMenu(1);
    if (!m) alloc_failed("vxmenus", line);
    return m;
}

// --- the lists ------------------------------------------------------------------------------

namespace {

struct ListRef {
    dynamic** entries;
    int size;
};

// Maps a list number to its array and length so that push and forget need no code per list. An
// unknown number gives a null array of size 0, which push tests for and which makes a loop over
// the size do nothing.
ListRef list_of(int list)
{
    switch (list) {
    case MENU_LIST_OBSERVED: return {menu_observed_objects, MENU_RECENT_SIZE};
    case MENU_LIST_ORDERED: return {menu_ordered_objects, MENU_RECENT_SIZE};
    case MENU_LIST_PRIORITY: return {menu_priority_objects, MENU_PRIORITY_SIZE};
    default: return {nullptr, 0};
    }
}

}  // namespace

void menu_list_push_front(int list, dynamic* obj)
{
    const ListRef l = list_of(list);
    if (!obj || !l.entries) return;
    dynamic** e = l.entries;
    for (int i = 0; i < l.size; ++i)
        if (e[i] == obj) {
            // Only the entries ahead of the object shift down, so nothing drops out and later
            // entries stay put: pushing C onto A, B, C gives C, A, B. Gaps ahead of it shift along
            // and are not closed.
            for (int k = i; k > 0; --k) e[k] = e[k - 1];
            e[0] = obj;
            return;
        }
    // Close the gaps, keeping the order of what is left.
    int filled = 0;
    for (int i = 0; i < l.size; ++i)
        if (e[i]) e[filled++] = e[i];
    // Clears the stale copies that compaction leaves behind; without this an object could be
    // listed twice.
    for (int i = filled; i < l.size; ++i) e[i] = nullptr;
    // Runs from the end so that no entry is overwritten before it is copied. With any gap the last
    // slot is null by now and nothing is lost: in a list of three, A, gap, B becomes A, B, gap and
    // then C, A, B.
    for (int k = l.size - 1; k > 0; --k) e[k] = e[k - 1];
    e[0] = obj;
}

int menu_priority_contains(const dynamic* obj)
{
    // Gaps are null too, so without this test a null object would match one and count as listed.
    if (!obj) return 0;
    for (const dynamic* d : menu_priority_objects)
        if (d == obj) return 1;
    return 0;
}

void menu_priority_remove(const dynamic* obj)
{
    if (!obj) return;
    for (dynamic*& d : menu_priority_objects)
        if (d == obj) d = nullptr;
}

int menu_priority_has_room()
{
    // A gap at any position counts as room, because the push closes gaps before it shifts.
    for (const dynamic* d : menu_priority_objects)
        if (!d) return 1;
    return 0;
}

PopupMenu* menu_priority_toggle(dynamic* obj)
{
    if (menu_priority_contains(obj)) {
        menu_priority_remove(obj);
        return nullptr;
    }
    if (menu_priority_has_room()) {
        menu_list_push_front(MENU_LIST_PRIORITY, tacops_selection);
        return nullptr;
    }
    // The list is full here. Candidate and mode (2, replace) must be set before the call, because
    // menu_priority_items works by that mode and a null menu asks it to build at once.
    menu_priority_candidate = tacops_selection;
    menu_priority_mode = 2;
    return menu_priority_items(nullptr, 0);
}

// Tests in the same order as menu_priority_toggle, so the wording follows the branch that call
// takes if the list has not changed in between. A null object is never listed and gets the add or
// replace text.
void menu_priority_append_item(std::string& text, int32_t** code_cursor, int32_t code, const dynamic* obj)
{
    if (menu_priority_contains(obj))
        text += "|Remove from priority List";
    else if (menu_priority_has_room())
        text += "|Add to Priority List";
    else
        text += "|Replace Priority item";
    // Exactly one code goes out per appended item, which keeps the code array in step with the
    // menu's items. Nothing checks the array's end, so the caller must leave space for one more.
    if (code_cursor && *code_cursor) *(*code_cursor)++ = code;
}

void menu_priority_auto_add(dynamic* obj)
{
    // The room test matters because a push onto a full list would drop its last entry; here a full
    // list stays as it is.
    if (obj && !menu_priority_contains(obj) && menu_priority_has_room()) menu_list_push_front(MENU_LIST_PRIORITY, obj);
}

int menu_recent_targets_any(int only_static, int only_dynamic)
{
    if (only_static && only_dynamic) return 0;
    for (const dynamic* d : menu_observed_objects) {
        if (!d) continue;
        // The observed list can hold objects without the full dynamic record, so this flag decides
        // the kind, not the pointer type.
        const bool full = (d->flags & OBJFLAG_DYNAMIC) != 0;
        if (only_static ? !full : only_dynamic ? full : true) return 1;
    }
    return 0;
}

int menu_recent_ordered_any()
{
    for (const dynamic* d : menu_ordered_objects)
        if (d) return 1;
    return 0;
}

void menu_lists_clear()
{
    for (dynamic*& d : menu_observed_objects) d = nullptr;
    for (dynamic*& d : menu_ordered_objects) d = nullptr;
    for (dynamic*& d : menu_priority_objects) d = nullptr;
}

void menu_lists_forget(const object_header* obj)
{
    if (!obj) return;
    for (int list = 0; list < 3; ++list) {
        const ListRef l = list_of(list);
        // The entry is converted to the header type before comparing, so a caller holding only the
        // header can use this. Only addresses are compared and the object itself is not read.
        for (int i = 0; i < l.size; ++i)
            if (static_cast<const object_header*>(l.entries[i]) == obj) l.entries[i] = nullptr;
    }
}

void menu_set_subject_craft(int n)
{
    // An out-of-range number leaves the previous selection and its count untouched.
    if (n < 0 || n >= CRAFT_SLOT_COUNT) return;
    menu_selection[0] = &craft_slots[n];
    // Entries past the first keep their old pointers, so readers must go by the count.
    menu_selection_count = 1;
}

// --- rows -----------------------------------------------------------------------------------

char menu_colour_byte(int colour)
{
    // Narrowing comes before the tests, so a value such as 256 becomes 0 and is replaced by 1
    // instead of putting a terminating zero into the text.
    const uint8_t c = uint8_t(colour);
    if (c == 0) return char(1);
    if (c == '|') return char(127);
    if (c == 0xDD) return char(160);
    return char(c);
}

void menu_format_object_row(std::string& text, const dynamic* obj)
{
    if (!obj) return;
    // A copy: the display name's buffer is shared.
    const std::string region_text = hud_display_name(obj->region_ptr ? region_name(obj->region_ptr) : "");
    // Without the full record only region and label are written. The three tabs leave race and
    // caste empty, so the label lands in the same column as in a full row.
    if (!(obj->flags & OBJFLAG_DYNAMIC)) {
        text += '|';
        text += region_text;
        text += "\t\t\t";
        text += info_object_label_bare(obj);
        return;
    }
    // The literal is split because c is a hex digit: written together, the escape would be read as
    // \x1bc and not as ESC followed by the letter c.
    text += "|\x1b" "c";
    text += menu_colour_byte(hud_contact_colour(obj, 0));
    text += region_text;
    text += '\t';
    menu_format_object_columns(text, obj);
}

void menu_format_object_columns(std::string& text, const dynamic* obj)
{
    char buffer[96];
    text += race_code(obj->race);
    text += '\t';
    text += caste_code(obj->caste);
    text += '\t';
    text += info_object_label_bare(obj);
    text += '\t';
    text += dynamic_order_name(obj);
    text += '\t';
    // An object that targets nothing or itself gets an empty target column; the tab that follows
    // is written either way to keep the columns aligned.
    if (obj->target && obj->target != obj) text += info_object_label_bare(obj->target);
    text += '\t';
    // Both branches add exactly three tabs, so the range that may follow falls in the same column
    // for every object.
    if (info_object_class_flags(obj) & 0x1000000) {
        text += "\t\t\t";
    } else {
        std::snprintf(buffer, sizeof buffer, "\tSHE:%d\tHUL:%d\tINT:%d", obj->shields, obj->hull,
                      int(obj->integrity[0]));
        text += buffer;
    }
    // Distance is worked out only when both objects share a region; otherwise the row simply ends
    // without a range column.
    if (player_object && player_object->region_ptr == obj->region_ptr) {
        vec3d between;
        const float metres = vec3d_length(vec3d_sub(&between, &player_object->position, &obj->position));
        hud_format_distance(buffer, sizeof buffer, "\tRNG:", metres);
        text += buffer;
    }
}

// --- shuttles -------------------------------------------------------------------------------

int menu_shuttle_collect_selection(int n)
{
    // The bound is the number of slots between the first shuttle and the first other craft, so n
    // can never reach another kind of craft.
    if (n < 0 || n >= SLOT_FIRST_OTHER_CRAFT - SLOT_FIRST_SHUTTLE) return 0;
    dynamic* shuttle = &craft_slots[SLOT_FIRST_SHUTTLE + n];
    if (!menu_craft_order_ready(shuttle)) return 0;
    dynamic* target = tacops_selection;
    if (menu_object_orders_variant == 0) {
        // Kind 4 gives 0; every other kind, a missing target or a missing definition gives 1.
        const int value = target && target->def && target->def->kind == 4 ? 0 : 1;
        dynamic_order_recover(shuttle, target, value);
    } else {
        dynamic_order_tow(shuttle, target, 1, nullptr, 0);
    }
    return 1;
}

int menu_append_shuttle_items(std::string& text, const char* suffix, int32_t* shuttle_list, int capacity)
{
    const int count = asset_class_shuttle_count(player_asset_class());
    int listed = 0;
    for (int j = 0; j < count && j < SLOT_FIRST_OTHER_CRAFT - SLOT_FIRST_SHUTTLE; ++j) {
        const craft_slot& s = craft_slots[SLOT_FIRST_SHUTTLE + j];
        // Skipped shuttles still use up their number, so row position and shuttle number can
        // differ: with only the first and third eligible the rows read SC-1 and SC-3 and the list
        // receives 0 and 2. Callers must look the number up in the list.
        if (s.launch_state != 0 && s.launch_state != 1) continue;
        char line[128];
        const char* name = asset_class_shuttle_name(j);
        std::snprintf(line, sizeof line, "|SC-%d (%s)", j + 1, name ? name : "");
        text += line;
        if (suffix && *suffix) {
            text += ' ';
            text += suffix;
        }
        if (shuttle_list && listed < capacity) shuttle_list[listed] = j;
        // Counts on past the capacity, where rows are still added to the text but their numbers
        // are not recorded. The list therefore needs space for every row that may be chosen.
        ++listed;
    }
    // This is the class count, not the number of rows added, so it can exceed the entries written
    // to the list.
    return count;
}

// --- the tactical map's object orders ------------------------------------------------------

PopupMenu* tacops_open_object_orders()
{
    // The flag and the cleared launch key are set before the menu is built, so a key left by an
    // earlier choice does not carry over. With nothing selected the push does nothing, yet the
    // menu function is still called.
    menu_from_tacops = true;
    menu_launch_key = 0;
    menu_list_push_front(MENU_LIST_OBSERVED, tacops_selection);
    return menu_object_orders(nullptr, 0);
}
