// Three small tools of the in-flight menus: the tactical map's filter of
// what it (and the radar contact list) shows; the diagnostic menus a
// developer uses to rebuild, create, kill or take over objects and to switch
// parts of the simulation and drawing off; and the jump-portal station's
// wait. A handler that changes what the radar lists marks the contact list
// invalid, so that the radar code rebuilds it.

#include <cstdio>
#include <new>
#include <string>

#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "vxflight/ai/cargo.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/fpstation.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/menu.h"
#include "vxflight/menus/menu_text.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/class.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

// Builds the tactical filter, the diagnostic menus and the portal station's menu, each handler
// building its menu when called without one and acting on the item otherwise. The diagnostic menus
// pass their state through globals: diag_mode says whether a choice applies to the controlled
// object (0), its target (1) or a new object (2). Choosing a class and then an object rebuilds or
// creates one; a new one then goes on to the race and caste menus, or to the cargo menu.
// diag_source and diag_region must be set before creating. The bytes here are the "Disable"
// switches, nonzero meaning ticked.
uint8_t diag_switches[DIAG_SWITCH_COUNT] = {};
// Set by menu_diagnostic before a submenu opens and read by the object, race and caste menus,
// which are shared by the three modes.
int32_t diag_mode = 0;
region* diag_region = nullptr;
dynamic* diag_source = nullptr;
// The object create_beside made last, which the race, caste and cargo menus then change. It is
// null from the opening of the diagnostic menu until something has been created.
dynamic* diag_created = nullptr;
object_class* diag_class = nullptr;

namespace {

using menutext::MenuText;

// The count of -1 is the invalid mark; 0 would read as a valid but empty list.
void radar_reset() { radar_contact_count = -1; }

PopupMenu* build(int line, const std::string& text, int32_t* result, MenuHandler handler)
{
    return MenuText(text).build(line, result, handler);
}

// --- the tactical filter ------------------------------------------------------------------------

enum Mask { CLASSES, DISPLAY };
// One row of the filter menu: its text, the mask and bit it flips, whether a set bit or a clear
// bit shows as ticked, and whether a separator follows.
struct FilterToggle {
    const char* literal;
    Mask mask;
    int bit;
    bool ticked_when_set;
    bool separator_after;
};
// Row order is item order, since the handler takes row item - 1. Separators do not count as items,
// so adding or removing a row also means changing the array size and FILTER_DONE.
constexpr FilterToggle FILTER_TOGGLES[31] = {
    {"|Space Objects ~", CLASSES, 12, true, false},
    {"|Air Objects ~", CLASSES, 11, true, false},
    {"|Ground Objects ~", CLASSES, 10, true, true},
    {"|Hostiles ~", CLASSES, 13, true, false},
    {"|Friendlies ~", CLASSES, 14, true, true},
    {"|Threats ~", CLASSES, 9, true, false},
    {"|Radar ~", CLASSES, 8, true, false},
    {"|Celestial ~", CLASSES, 7, true, false},
    {"|Navigation ~", CLASSES, 3, true, false},
    {"|Strategic  ~", CLASSES, 6, true, false},
    {"|Tactical   ~", CLASSES, 4, true, false},
    {"|Craft      ~", CLASSES, 5, true, false},
    {"|Miscellaneous ~", CLASSES, 0, true, true},
    {"|Command Craft ~", CLASSES, 16, true, false},
    {"|Fighter Craft ~", CLASSES, 17, true, false},
    {"|Shuttle Craft ~", CLASSES, 18, true, false},
    {"|Other Craft   ~", CLASSES, 19, true, false},
    {"|Probes        ~", CLASSES, 20, true, false},
    {"|Mining Drones ~", CLASSES, 21, true, false},
    {"|Personnel     ~", CLASSES, 22, true, true},
    {"|Hide TTDS     ~", DISPLAY, 0, false, false},
    {"|Hide Objects  ~", DISPLAY, 1, false, false},
    {"|Trails        ~", DISPLAY, 3, true, false},
    {"|Gridlines     ~", DISPLAY, 4, true, false},
    {"|Waypoints     ~", DISPLAY, 5, true, false},
    {"|Radar Scans   ~", DISPLAY, 6, true, false},
    {"|Target Camera ~", DISPLAY, 7, true, false},
    {"|Planet Map    ~", DISPLAY, 2, true, true},
    {"|Opaque TTD Backgrounds ~", DISPLAY, 8, true, false},
    {"|Autohide WP Altitude   ~", DISPLAY, 9, true, false},
    {"|Autohide WP Range      ~", DISPLAY, 10, true, true},
};
// The 31 toggles are followed by "Done" as item 32. Items 1 to 30 invalidate the contact list;
// item 31 flips its bit and leaves the list alone.
constexpr int32_t FILTER_DONE = 32, FILTER_RADAR_LAST = 30;

// Returns a reference, so the handler's flip changes the global mask itself. The display mask is
// viewed as uint32_t to let both masks share the same unsigned shifts.
uint32_t& mask_of(Mask m) { return m == CLASSES ? tactical_filter : reinterpret_cast<uint32_t&>(tacops_filter); }

// For the two "Hide" rows the bit means shown, so the sense is reversed: with bit 0 clear, set is
// false, equals ticked_when_set, and "Hide TTDS" is ticked.
bool ticked(const FilterToggle& t)
{
    const bool set = (mask_of(t.mask) >> t.bit) & 1u;
    return set == t.ticked_when_set;
}

int32_t filter_result = 0;

// --- the diagnostic menu ------------------------------------------------------------------------

// The diagnostic menu's twelve toggles in menu order and the switch each
// flips: beam rendering comes before laser rendering here, unlike the bytes.
struct SwitchItem {
    const char* literal;
    int byte;
};
// The position here gives the menu item and the byte gives the switch. Item 12 is entry 12 - 7 =
// 5, the beam switch.
constexpr SwitchItem SWITCH_ITEMS[DIAG_SWITCH_COUNT] = {
    {"|Disable Collision Detect ~", DIAG_COLLISION},
    {"|Disable Object Tracking ~", DIAG_OBJECT_TRACKING},
    {"|Disable Missile Tracking ~", DIAG_MISSILE_TRACKING},
    {"|Disable Gun Tracking ~", DIAG_GUN_TRACKING},
    {"|Disable Turret Tracking ~", DIAG_TURRET_TRACKING},
    {"|Disable Beam Rendering ~", DIAG_BEAM_RENDERING},
    {"|Disable Laser Rendering ~", DIAG_LASER_RENDERING},
    {"|Disable Planet Rendering ~", DIAG_PLANET_RENDERING},
    {"|Disable Dynamic Rendering ~", DIAG_DYNAMIC_RENDERING},
    {"|Disable Shield Anims ~", DIAG_SHIELD_ANIMS},
    {"|Disable Font Display ~", DIAG_FONT_DISPLAY},
    {"|Disable Icon Display ~", DIAG_ICON_DISPLAY},
};
// Six commands come before the twelve switches, which take items 7 to 18, and the colour check
// follows as 19. A change to the menu text before the switches must be matched here.
constexpr int32_t FIRST_SWITCH_ITEM = 7, CHECK_COLOURS_ITEM = 19;

constexpr int DIAG_LIST_MAX = 100;
// What each row of the last class and object menus stood for, because the choice comes in a later
// call and only as a number. Entries beyond 100 are neither listed nor selectable.
object_class* listed_classes[DIAG_LIST_MAX] = {};
int listed_class_count = 0;
object_class* listed_objects[DIAG_LIST_MAX] = {};
int listed_object_count = 0;

int32_t diagnostic_result = 0, modify_result = 0, class_result = 0, object_result = 0, race_result = 0,
        caste_result = 0, cargo_result = 0, switch_result = 0, colours_result = 0;

constexpr int RACES = 15, CASTES = 20;
constexpr int CARGO_UNITS = 450;
// Indexes into cargo_scratch in the order of the cargo menu's items.
constexpr int16_t CARGO_KINDS[3] = {71, 67, 58};
// Menu items of the switch-to menu: 1-49 name craft slots 0-48, the last
// the first-person slot.
constexpr int32_t SWITCH_TO_ITEMS = 50;

// Guards the rebuild of a target: both flags must be set before its storage is freed and
// initialised again.
bool full_object(const dynamic* d)
{
    return d && (d->flags & OBJFLAG_HEADER) && (d->flags & OBJFLAG_DYNAMIC);
}

// A controlled craft slot keeps its own selected target, which takes precedence; an object without
// a slot uses its plain target. The result may be null.
dynamic* controlled_target()
{
    if (!player_object) return nullptr;
    const craft_slot* s = craft_slot_of(player_object);
    return s ? s->selected_target : player_object->target;
}

// Rebuilds an object in place as another definition: its place in the
// region list, its owner and its crew stay.
void rebuild(dynamic* obj, int def_index, bool character)
{
    // Link, owner and region must be read before dynamic_free and dynamic_init overwrite the
    // object.
    object_header* next = obj->next;
    dynamic* owner = obj->owner;
    region* r = obj->region_ptr;
    dynamic_free(obj, 0);
    dynamic_init(obj, r, def_index, owner, 1);
    if (character) person_setup_character(obj);
    // The object keeps its address, so whatever precedes it in the region list still points to it,
    // and restoring the forward link is enough to keep the rest of the list reachable.
    obj->next = next;
    radar_reset();
}

// A new object of the definition beside diag_source in diag_region, halted
// and, when the source is the controlled craft, its target.
dynamic* create_beside(int def_index)
{
    dynamic* source = diag_source;
    dynamic* obj = new (std::nothrow) dynamic;
    if (!obj) {
        alloc_failed("vxmenus", __LINE__);
        return nullptr;
    }
    // Initialising comes before placing, because the offset below needs the radius of the new
    // object.
    dynamic_init(obj, diag_region, def_index, nullptr, 0);
    if (dynamic_is_person(obj)) {
        person_setup_character(obj);
        person_select_best_weapon(obj);
    }
    // The distance is the sum of both radii, so the two bounding spheres touch without
    // overlapping: radii of 30 and 5 put the centres 35 apart.
    const vec3d offset{double(source->radius) + double(obj->radius), 0, 0};
    const vec3d aim{1048576.0, 0, 0};
    dynamic_place_relative(source, obj, &offset, &aim);
    // Velocity is copied only from a source flagged as moving; otherwise the new object starts
    // with zero.
    obj->velocity = (source->flags & OBJFLAG_MOVING) ? source->velocity : vec3d{};
    dynamic_halt(obj);
    // The object joins the region only after it is set up and placed, and it is made a target only
    // after that.
    region_add_object(diag_region, obj, source);
    radar_reset();
    if (source == player_object) dynamic_set_target(player_object, obj);
    diag_created = obj;
    return obj;
}

}  // namespace

PopupMenu* menu_tacops_filter(PopupMenu* menu, int32_t item)
{
    if (!menu) {
        std::string text = "TacOPS Filter Options|-";
        for (const FilterToggle& t : FILTER_TOGGLES) {
            text += t.literal;
            if (ticked(t)) text += "*";
            if (t.separator_after) text += "|-";
        }
        text += "|Done";
        return build(__LINE__, text, &filter_result, menu_tacops_filter);
    }
    if (item == FILTER_DONE) return menu_close_all();
    if (item < 1 || item > FILTER_DONE - 1) return menu;
    const FilterToggle& t = FILTER_TOGGLES[item - 1];
    if (item <= FILTER_RADAR_LAST) radar_reset();
    // The XOR flips the stored bit whichever sense the row has, and toggling the tick keeps the
    // open menu in step without a rebuild.
    mask_of(t.mask) ^= 1u << t.bit;
    menu_toggle_current_item(menu);
    return menu;
}

PopupMenu* menu_diagnostic(PopupMenu* menu, int32_t item)
{
    if (!menu) {
        // A fresh start: an object or class left from an earlier use must not be changed by the
        // menus that follow.
        diag_created = nullptr;
        diag_class = nullptr;
        std::string text =
            "Diagnostic Menu|-|Modify Self @|Modify Target @|Create @|-|Switch To @|-|Kill Alter Ego|Destroy Alter "
            "Ego Asset";
        for (const SwitchItem& s : SWITCH_ITEMS) {
            text += s.literal;
            if (diag_switches[s.byte]) text += "*";
        }
        text += "|-|Check Menu Colours";
        return build(__LINE__, text, &diagnostic_result, menu_diagnostic);
    }
    switch (item) {
    case 1:
    case 2:
        // Items 1 and 2 become modes 0 and 1, self and target. The mode is set before the submenu
        // opens, because the menus below it depend on it.
        diag_mode = item - 1;
        menu_diag_modify(nullptr, 0);
        return menu;
    case 3:
        diag_mode = 2;
        menu_diag_select_class(nullptr, 0);
        return menu;
    case 4: menu_diag_switch_to(nullptr, 0); return menu;
    case 5:
        // Acts on the person in crew slot 0, while the next case kills the controlled object
        // itself.
        if (CrewMember* commander = papi_crew_slot(papi, 0)) commander->Kill();
        return menu_close_all();
    case 6:
        if (player_object) dynamic_kill(player_object, nullptr, 0, "Menu Cheat");
        return menu_close_all();
    case CHECK_COLOURS_ITEM: menu_diag_check_colours(nullptr, 0); return menu;
    default: break;
    }
    if (item >= FIRST_SWITCH_ITEM && item < FIRST_SWITCH_ITEM + DIAG_SWITCH_COUNT) {
        uint8_t& b = diag_switches[SWITCH_ITEMS[item - FIRST_SWITCH_ITEM].byte];
        // Stores 0 or 1 whatever nonzero value was there before. The menu closes after this, and
        // the next build shows the new tick.
        b = b ? 0 : 1;
        return menu_close_all();
    }
    return menu;
}

// Only routes to the three submenus and stays open; the mode chosen in menu_diagnostic decides
// what they change.
PopupMenu* menu_diag_modify(PopupMenu* menu, int32_t item)
{
    if (!menu) return build(__LINE__, "Modify|-|Race @|Caste @|Class @", &modify_result, menu_diag_modify);
    switch (item) {
    case 1: menu_diag_set_race(nullptr, 0); break;
    case 2: menu_diag_set_caste(nullptr, 0); break;
    case 3: menu_diag_select_class(nullptr, 0); break;
    default: break;
    }
    return menu;
}

PopupMenu* menu_diag_select_class(PopupMenu* menu, int32_t item)
{
    if (!menu) {
        std::string text = "Select Class|-";
        listed_class_count = 0;
        for (int i = 0; i < object_class_count && listed_class_count < DIAG_LIST_MAX; ++i) {
            object_class* c = &object_class_table[i];
            // Table entries with def_index 0 are the classes offered here, and the others are the
            // definitions menu_diag_select_object lists.
            if (c->def_index != 0) continue;
            listed_classes[listed_class_count++] = c;
            // An entry without a name still gets a row, so that item numbers keep matching
            // listed_classes.
            text += std::string("|") + (c->name ? c->name : "") + "@";
        }
        return build(__LINE__, text, &class_result, menu_diag_select_class);
    }
    if (item < 1 || item > listed_class_count) return menu;
    diag_class = listed_classes[item - 1];
    menu_diag_select_object(nullptr, 0);
    return menu;
}

PopupMenu* menu_diag_select_object(PopupMenu* menu, int32_t item)
{
    if (!menu) {
        std::string text = "Select Object|-";
        listed_object_count = 0;
        for (int i = 0; i < object_class_count && listed_object_count < DIAG_LIST_MAX; ++i) {
            object_class* c = &object_class_table[i];
            // Keeps only definitions that belong to the class picked in the previous menu, so
            // diag_class must be set before this menu is built.
            if (c->def_index == 0 || !object_class_is_a(c, diag_class)) continue;
            listed_objects[listed_object_count++] = c;
            text += std::string("|") + (c->name ? c->name : "") + "@";
        }
        return build(__LINE__, text, &object_result, menu_diag_select_object);
    }
    if (item < 1 || item > listed_object_count) return menu;
    const int def = listed_objects[item - 1]->def_index;
    // The same list ends in three ways: rebuild the controlled object, rebuild its target, or
    // create a new object and go on to set it up.
    switch (diag_mode) {
    case 0:
        if (player_object) rebuild(player_object, def, true);
        return menu_close_all();
    case 1: {
        dynamic* t = controlled_target();
        // Whether the target is a person is worked out before rebuild runs, so it describes the
        // old object and not the new definition.
        if (full_object(t)) rebuild(t, def, dynamic_is_person(t));
        return menu_close_all();
    }
    case 2: {
        if (!diag_source || !diag_region) return menu_close_all();
        dynamic* obj = create_beside(def);
        if (!obj) return menu_close_all();
        // Cargo objects are asked for their contents, and all others for race and then caste. The
        // test must follow the creation, since it reads the new object's definition.
        if (obj->def && obj->def->kind == OBJKIND_CARGO) menu_diag_set_cargo(nullptr, 0);
        else menu_diag_set_race(nullptr, 0);
        return menu;
    }
    default: return menu_close_all();
    }
}

PopupMenu* menu_diag_set_race(PopupMenu* menu, int32_t item)
{
    if (!menu)
        return build(__LINE__,
                     "Set Race|-|Mixed|Terran|Empirian|Vesperon|Credian|Kandorian|Mandorian|Zelon|Valkerie|Falkerie|"
                     "Gammulan|Syrion|Droidan|Galaxian|Unexplored",
                     &race_result, menu_diag_set_race);
    if (item < 1 || item > RACES) return menu;
    // The stored value counts from 0 in the order of the menu text, so item 2, "Terran", gives
    // race 1. Reordering the text would change what is stored.
    const uint8_t race = uint8_t(item - 1);
    switch (diag_mode) {
    case 0:
        // For the controlled object the race is a global value, which player_side_apply is then
        // asked to apply to the craft slot, or to null when there is none.
        player_race = race;
        player_side_apply(player_object ? craft_slot_of(player_object) : nullptr);
        break;
    case 1:
        if (dynamic* t = controlled_target()) {
            t->race = race;
            object_moved(t);
        }
        break;
    case 2:
        if (diag_created) {
            diag_created->race = race;
            object_moved(diag_created);
            radar_reset();
            // A new object goes on to its caste, so this branch returns before the closing at the
            // end of the handler.
            menu_diag_set_caste(nullptr, 0);
            return menu;
        }
        break;
    default: break;
    }
    radar_reset();
    return menu_close_all();
}

PopupMenu* menu_diag_set_caste(PopupMenu* menu, int32_t item)
{
    if (!menu)
        return build(__LINE__,
                     "Set Caste|-|Military|Explorer|Colonist|Scientist|Earthcom|Police|Raider|Insurgent|Assassin|"
                     "Diplomat|Mercenary|Paramedic|Hacker|Trader|Criminal|Commercial|Journalist|Worker|Tourist|Hazard",
                     &caste_result, menu_diag_set_caste);
    if (item < 1 || item > CASTES) return menu;
    // Counts from 0 like the race: "Military" is 0 and "Hazard", item 20, is 19.
    const uint8_t caste = uint8_t(item - 1);
    switch (diag_mode) {
    case 0:
        player_caste = caste;
        player_side_apply(player_object ? craft_slot_of(player_object) : nullptr);
        break;
    case 1:
        if (dynamic* t = controlled_target()) {
            t->caste = caste;
            object_moved(t);
        }
        break;
    // The last step for a new object that is not cargo; the menus close after it.
    case 2:
        if (diag_created) {
            diag_created->caste = caste;
            object_moved(diag_created);
        }
        break;
    default: break;
    }
    radar_reset();
    return menu_close_all();
}

PopupMenu* menu_diag_set_cargo(PopupMenu* menu, int32_t item)
{
    if (!menu) return build(__LINE__, "Set Cargo|-|Radine|Plutonium|Iridium", &cargo_result, menu_diag_set_cargo);
    if (item < 1 || item > 3) return menu;
    if (diag_created) {
        // The scratch array is shared, so it is cleared, filled from the object, changed in one
        // entry and stored back. Skipping the load would lose the object's other cargo. For item 2
        // the entry changed is 67, set to 450.
        cargo_scratch_clear();
        cargo_load_scratch(diag_created);
        cargo_scratch[CARGO_KINDS[item - 1]] = CARGO_UNITS;
        cargo_store_scratch(diag_created);
        radar_reset();
    }
    return menu_close_all();
}

PopupMenu* menu_diag_switch_to(PopupMenu* menu, int32_t item)
{
    if (!menu) {
        // The order of the text fixes the slots: CC is item 1, FC1 to FC16 are 2 to 17, SC1 to
        // SC16 are 18 to 33, OV1 to OV16 are 34 to 49 and FP is 50.
        std::string text = "Switch To|-|CC";
        for (const char* kind : {"FC", "SC", "OV"})
            for (int n = 1; n <= 16; ++n) text += "|" + std::string(kind) + std::to_string(n);
        text += "|FP";
        return build(__LINE__, text, &switch_result, menu_diag_switch_to);
    }
    if (item >= 1 && item <= SWITCH_TO_ITEMS) {
        // Craft items are one above their slot, so item 20, SC3, is slot 19. The last item has a
        // slot constant of its own.
        const int slot = item == SWITCH_TO_ITEMS ? SLOT_ON_FOOT : item - 1;
        craft_slot& s = craft_slots[slot];
        // Control passes only to a slot that is in the world; choosing any other just closes the
        // menus.
        if (s.launch_state == LAUNCH_IN_WORLD) {
            // The old object is kept because transit_set_player_mode takes the previous one, while
            // player_object must already name the new one.
            dynamic* previous = player_object;
            player_object = &s;
            transit_set_player_mode(previous, view_state);
        }
    }
    return menu_close_all();
}

PopupMenu* menu_diag_check_colours(PopupMenu* menu, int32_t)
{
    if (!menu) {
        struct Swatch {
            const char* text;
            int colour;
        };
        // Each swatch is a label drawn in its own colour index; the row with null text becomes a
        // separator.
        static constexpr Swatch SWATCHES[] = {
            {"Friendly", 10}, {"Independent", 101}, {"Enemy", 79}, {"Disabled", 7}, {"Threat", 15},
            {"Tractor", 11}, {"Fatal", 14}, {"Undefined/Neutral", 9}, {"SOS", 8}, {nullptr, 0},
            {"Planet", 99}, {"Moon", 40}, {"Jumpgate", 111}, {"Fluxfield", 92}, {"Wormhole", 127},
            {"Blackhole/Debris Field/Hazard", 74},
        };
        std::string text = "Check Menu Colours|-";
        for (const Swatch& s : SWATCHES) {
            if (!s.text) {
                text += "|-";
                continue;
            }
            // The literal is split on purpose: "c" is a hex digit, so written as one string it
            // would be read as part of the \x1b escape. The colour index follows as a single raw
            // byte.
            text += "|\x1b" "c";
            text += char(s.colour);
            text += s.text;
        }
        return build(__LINE__, text, &colours_result, menu_diag_check_colours);
    }
    // The list is only for looking at, so choosing any item closes the menus.
    return menu_close_all();
}

// --- the station wait ---------------------------------------------------------------------------

PopupMenu* menu_fp_station_wait()
{
    if (fp_station_wait_say(player_object)) return nullptr;
    menu_pending_action = PENDING_PORTAL;
    menu_close_all();
    return menu_djp_destination(nullptr, 0);
}
