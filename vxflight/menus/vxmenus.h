#pragma once
// The in-flight menu functions' common ground: the protocol every menu
// function follows, the three remembered object lists, the selection orders
// go to, the state several menu families share, and the one row format of
// the object lists.
//
// A menu function f (menu, item) builds its menu when called with no menu
// (a new PopupMenu of flags 1, filled from one text by
// menu_build_from_text, its handler f) and acts when called with the current
// menu and the item HandleMouse passes: an action code from its code array
// (item itself beyond the array), then menu_close_all and null, the next
// menu built as a submenu, or the menu itself to stay open.

#include <cstdint>
#include <string>

#include "engine/math/vecmath.h"

class PopupMenu;
struct dynamic;
struct object_header;
struct region;
struct craft_slot;

// A new menu of flags 1, joining the open chain, for a menu function's
// build; a failed allocation ends the program (source line given).
PopupMenu* menu_new(int line);

extern dynamic* menu_dock_object;
extern dynamic* hud_selected_object;
extern dynamic* second_view_object;

// --- the three object lists (most recent first; null = a gap) -------------------

enum : int { MENU_LIST_OBSERVED = 0, MENU_LIST_ORDERED = 1, MENU_LIST_PRIORITY = 2 };
constexpr int MENU_RECENT_SIZE = 10, MENU_PRIORITY_SIZE = 20;
extern dynamic* menu_observed_objects[MENU_RECENT_SIZE];
extern dynamic* menu_ordered_objects[MENU_RECENT_SIZE];
extern dynamic* menu_priority_objects[MENU_PRIORITY_SIZE];

// Puts the object at the front of list 0-2: an object already listed moves
// there; otherwise the gaps are closed up in order, the oldest entry drops
// out of a full list and the object becomes entry 0. Nothing for null.
void menu_list_push_front(int list, dynamic* obj);
int menu_priority_contains(const dynamic* obj);
// Every entry equal to the object becomes a gap.
void menu_priority_remove(const dynamic* obj);
int menu_priority_has_room();
// Removes a listed object (null); else pushes the tactical-map selection
// while the list has room (null), or offers the priority items menu to pick
// the entry the selection replaces (that menu).
PopupMenu* menu_priority_toggle(dynamic* obj);
// Appends the priority item of an object menu: remove, add or replace; with
// a code cursor writes the code there and advances it.
void menu_priority_append_item(std::string& text, int32_t** code_cursor, int32_t code, const dynamic* obj);
// Pushes the object when it is not listed and the list has room.
void menu_priority_auto_add(dynamic* obj);
// Whether the recently observed list holds an object of the kind asked for:
// neither flag any object, only_static one without a full dynamic record,
// only_dynamic one with it, both nothing.
int menu_recent_targets_any(int only_static, int only_dynamic);
int menu_recent_ordered_any();
// Empties the three lists (a new world).
void menu_lists_clear();
// Every entry of the three lists equal to the object becomes a gap.
void menu_lists_forget(const object_header* obj);

// --- selection and shared state ---------------------------------------------------------

constexpr int MENU_SELECTION_SIZE = 236;
extern dynamic* menu_selection[MENU_SELECTION_SIZE];
extern int32_t menu_selection_count;
// The menus being built were reached from an object picked on the tactical
// map or in a list; holds only while that choice's chain is built.
extern bool menu_from_tacops;

extern int32_t menu_craft_kind;         // 0 command craft, 1 fighter, 2 shuttle, 3 other craft, 4 person
extern int32_t menu_craft_number;       // 0-based within its kind
extern dynamic* menu_subject_object;
extern int32_t menu_order_groups;       // 1 jump-at, 2 object orders, 4 area orders
extern int32_t menu_pending_action;
// Pending actions the craft orders and destination menus set.
enum : int32_t {
    PENDING_FLY_TO = 1,
    PENDING_JUMP_AT = 2,
    PENDING_ATTACK = 3,
    PENDING_ESCORT = 4,
    PENDING_DEFEND = 5,
    PENDING_TOW = 6,
    PENDING_DELIVER = 7,
    PENDING_COLLECT = 8,
    PENDING_HYPERJUMP = 12,       // the first selected object leaves for the chosen region
    PENDING_SELECT_TARGET = 13,
    PENDING_DOCK = 22,
    PENDING_HYPERSPACE_JUMP = 23, // the ship's jump to the chosen region (hot areas)
    PENDING_VIEW_REGION = 24,     // the tactical map shows the chosen region
    PENDING_FLEET_OBJECTS = 25,
    PENDING_MISSILE = 26,         // the tube of menu_missile_entry fires at the chosen object
    PENDING_CRAFT_GROUP = 27,     // a bay craft of menu_launch_key is launched only
    PENDING_ADD_PRIORITY = 29,
    PENDING_ZOOM_TO = 30,
    PENDING_FATAL_TARGET = 31,
};
// Class lists of the target class menu the craft orders use.
constexpr int32_t TARGET_CLASS_NAVIGATION = 2, TARGET_CLASS_FRIENDLY = 4, TARGET_CLASS_CARGO = 12;
// The player-orders bit of a craft the menus launched: fleet command sends
// it home when it goes off.
constexpr uint8_t MENU_FLEET_COMMAND_BIT = 0x08;
extern int32_t menu_launch_key;         // definition index of a bay craft to launch first, 0 none
extern region* menu_target_region;
extern int32_t menu_target_class_filter;
extern dynamic* menu_preset_target;
extern region* menu_chosen_region;
extern dynamic* menu_orders_subject;
extern int32_t menu_subject_kind;
extern int32_t menu_probe_number;
extern uint8_t menu_weapon_slot;
// The priority items menu's mode (1 remove, 2 replace, 3 view, 4 take as
// chosen) and the object waiting to replace an entry of the full list.
extern int32_t menu_priority_mode;
extern dynamic* menu_priority_candidate;
// The object orders menu's variant (0 collect).
extern int32_t menu_object_orders_variant;

// The selection := craft slot n alone.
void menu_set_subject_craft(int n);
// The waypoint picker's result slot (menu_pickers.cpp): the item it
// highlights when it opens; 0 until its first menu, which takes the current
// waypoint.
extern int32_t menu_waypoint_choice;

// --- rows and shuttles ---------------------------------------------------------------------

// Appends one object row ("|" and tab-separated columns: region, race,
// caste, label, order, target, shield, hull, integrity, range) to the text;
// nothing for null.
void menu_format_object_row(std::string& text, const dynamic* obj);
// The columns of a full object's row after its region: race, caste, label,
// order, target, then shield, hull and integrity (three empty columns for
// an object that takes no damage) and, in the player's region, its range.
void menu_format_object_columns(std::string& text, const dynamic* obj);
// The colour code byte of a row's ESC 'c' prefix for a palette colour; the
// codes that would end or cut a menu text get one of the same colour.
char menu_colour_byte(int colour);
// Orders shuttle n (0-based) to recover (collect variant) or tow the
// tactical-map selection when it can take orders now: 1 ordered, 0 not.
int menu_shuttle_collect_selection(int n);
// Appends "|SC-%d (%s)" (and " " + suffix) for each shuttle class whose
// craft is in the bay or out and piloted, recording its number j in the
// shuttle list (up to capacity entries); returns the number of shuttle
// classes.
int menu_append_shuttle_items(std::string& text, const char* suffix, int32_t* shuttle_list, int capacity);

// The tactical map picked one object alone: it is pushed onto the recently
// observed list and its orders menu opens (menu_from_tacops set, no launch
// key); the menu opened, null when none.
PopupMenu* tacops_open_object_orders();

// --- the menus the hot areas open (menu_ship.cpp builds the ship system menus) ---------

// The ship system menus over the system panels of the controlled craft.
PopupMenu* menu_mission(PopupMenu* menu, int32_t item);
PopupMenu* menu_iod_set(PopupMenu* menu, int32_t item);
PopupMenu* menu_pta_set(PopupMenu* menu, int32_t item);
PopupMenu* menu_commlink(PopupMenu* menu, int32_t item);
PopupMenu* menu_com_delay(PopupMenu* menu, int32_t item);
PopupMenu* menu_com_lines(PopupMenu* menu, int32_t item);
PopupMenu* menu_com_icons(PopupMenu* menu, int32_t item);
PopupMenu* menu_shield_set(PopupMenu* menu, int32_t item);
PopupMenu* menu_cloak(PopupMenu* menu, int32_t item);
PopupMenu* menu_reactor(PopupMenu* menu, int32_t item);
PopupMenu* menu_engine(PopupMenu* menu, int32_t item);
// The two global IOD switches an other craft's IOD menu toggles together.
extern uint8_t iod_global_switches[2];
// The controlled craft's IOD switch (command craft) and the companion byte
// switching it on clears.
uint8_t& craft_slot_iod_switch(craft_slot* s);
uint8_t& craft_slot_iod_companion(craft_slot* s);

// The diagnostic menus' mode, region and source object.
extern int32_t diag_mode;
extern region* diag_region;
extern dynamic* diag_source;

// --- the craft orders menus (menu_craft_orders.cpp) -----------------------------------------
// Called with no menu they build their menu at the opening point; with their
// menu and an item they act. The caller sets menu_craft_number first (and,
// for the orders menus, the selection, menu_order_groups and
// menu_offer_systems); the single-craft menus and the command craft's make
// their craft the selection on every call.

// One fighter, shuttle or other craft: launch, orders, target, gag or crew.
PopupMenu* menu_fighter(PopupMenu* menu, int32_t item);
PopupMenu* menu_shuttle(PopupMenu* menu, int32_t item);
PopupMenu* menu_other_craft(PopupMenu* menu, int32_t item);
// The orders of the selected fighters or shuttles (a wing when more than one
// is selected) and of the one other craft.
PopupMenu* menu_fighter_orders(PopupMenu* menu, int32_t item);
PopupMenu* menu_shuttle_orders(PopupMenu* menu, int32_t item);
PopupMenu* menu_other_craft_orders(PopupMenu* menu, int32_t item);
// The ten missile loadouts: each selected fighter not flying takes the
// loadout and is launched when ready.
PopupMenu* menu_missile_loadout(PopupMenu* menu, int32_t item);
PopupMenu* menu_command_craft(PopupMenu* menu, int32_t item);
PopupMenu* menu_command_craft_orders(PopupMenu* menu, int32_t item);
// Checkable lists of the fighter and shuttle classes; Orders opens the
// orders menu for the checked craft.
PopupMenu* menu_select_fighters(PopupMenu* menu, int32_t item);
PopupMenu* menu_select_shuttles(PopupMenu* menu, int32_t item);
// The craft the support-craft display shows.
PopupMenu* menu_craft(PopupMenu* menu, int32_t item);
// Whether an order applies to the object now: objects that are not craft
// slots always; a fighter or shuttle while piloted, or when it is in its bay
// with crew aboard and is launched for the order; any other craft slot of a
// kind while piloted.
bool menu_craft_order_ready(dynamic* obj);
// Set by the craft orders hot area: the orders menu ends with "Systems@".
extern int32_t menu_offer_systems;

// --- the Systems menu and the hyperspace destinations (menu_systems.cpp) ----------------
// The computer screens by their key commands, Quit (the loop ends with 3)
// and Quit & Save Game (screen 25; not in instant action).
PopupMenu* menu_systems(PopupMenu* menu, int32_t item);
// Quadrant, then system, then locale of the space regions; the locale sets
// menu_chosen_region, closes the chain and applies the pending action.
PopupMenu* menu_hsd_quadrant(PopupMenu* menu, int32_t item);
PopupMenu* menu_hsd_system(PopupMenu* menu, int32_t item);
PopupMenu* menu_hsd_locale(PopupMenu* menu, int32_t item);

// --- the pickers of the tactical map's bars (menu_pickers.cpp) ---------------------------
PopupMenu* menu_select_craft(PopupMenu* menu, int32_t item);
PopupMenu* menu_select_profile(PopupMenu* menu, int32_t item);
PopupMenu* menu_select_waypoint(PopupMenu* menu, int32_t item);
PopupMenu* menu_waypoint_action(PopupMenu* menu, int32_t item);

// --- the cargo menus (menu_cargo.cpp) --------------------------------------------------
// The hold of the subject craft (menu_craft_kind 2: shuttle n; 3: other
// craft n, or for kind 2 the vehicle shuttle n carries), one line per kind
// held: a line marks the kind's whole count or unmarks it; "transfer to"
// offers the destinations of menu_cargo_dest_mask for the marked cargo;
// "Collect" loads the craft's targeted cargo pod when it lies within reach.
PopupMenu* menu_shuttle_cargo(PopupMenu* menu, int32_t item);
PopupMenu* menu_other_craft_cargo(PopupMenu* menu, int32_t item);
// The marked cargo into the carried vehicle, back into the shuttle or into a
// new cargo pod beside the craft; a full destination stops the move with a
// message, what moved stays moved.
PopupMenu* menu_cargo_transfer_to(PopupMenu* menu, int32_t item);
// The quantity marked per item kind.
constexpr int CARGO_MARKS = 462;
extern int16_t menu_cargo_amounts[CARGO_MARKS];
// Destinations offered: 1 shuttle, 2 vehicle, 4 cargo pod.
extern int32_t menu_cargo_dest_mask;
// Where the marked cargo comes from: 0 the shuttle's hold, 1 the vehicle's.
extern int32_t menu_cargo_source;
void menu_clear_cargo_marks();
// The vehicle menu of shuttle n on a planet surface: deploy the vehicle it
// carries, that vehicle's cargo, or take back a manned vehicle of the
// player's class from the shuttle's region (menu_atv_extract lists them).
PopupMenu* menu_atv_options(PopupMenu* menu, int32_t item);
PopupMenu* menu_atv_extract(PopupMenu* menu, int32_t item);
// The drone menu of shuttle n on a planet surface: the drones' cargo, deploy
// the drone aboard, target or take back a drone out in the region, unload the
// drone's cargo into the shuttle; the three drone lists and a drone's cargo.
PopupMenu* menu_drone_options(PopupMenu* menu, int32_t item);
PopupMenu* menu_drone_target(PopupMenu* menu, int32_t item);
PopupMenu* menu_drone_extract(PopupMenu* menu, int32_t item);
PopupMenu* menu_drone_cargo(PopupMenu* menu, int32_t item);
PopupMenu* menu_drone_cargo_list(PopupMenu* menu, int32_t item);
// The drone (0-15) whose cargo the list shows.
extern int32_t menu_drone_selected;

// --- the crew, team and transfer menus (menu_crew.cpp) -----------------------------------
// Of the subject craft (menu_craft_kind 2 shuttle, 3 other craft, number
// menu_craft_number): its crew menu; the interior lists of the shuttle and
// of the vehicle (the other craft, or the one the shuttle carries), which
// mark members only from a craft that is not the command craft and off the
// tactical map; the transfer of the marked members to the destinations of
// menu_transfer_mask; the away team and its deployment as a named team;
// the deployed crew persons of the craft's region and their orders; the
// crew panel's page (officers, pilots) and row.
PopupMenu* menu_crew(PopupMenu* menu, int32_t item);
PopupMenu* menu_crew_no_shuttle(PopupMenu* menu, int32_t item);
PopupMenu* menu_shuttle_crew(PopupMenu* menu, int32_t item);
PopupMenu* menu_other_craft_crew(PopupMenu* menu, int32_t item);
PopupMenu* menu_transfer_to(PopupMenu* menu, int32_t item);
PopupMenu* menu_away_team(PopupMenu* menu, int32_t item);
PopupMenu* menu_team_deploy_new(PopupMenu* menu, int32_t item);
PopupMenu* menu_deployed_teams(PopupMenu* menu, int32_t item);
PopupMenu* menu_group_orders(PopupMenu* menu, int32_t item);
PopupMenu* menu_person_class(PopupMenu* menu, int32_t item);
PopupMenu* menu_officer(PopupMenu* menu, int32_t item);
PopupMenu* menu_pilot(PopupMenu* menu, int32_t item);
// One mark per crew slot (the deployed-teams list: per listed person).
constexpr int CREW_MARKS = 237;
extern uint8_t menu_crew_marks[CREW_MARKS];
// Destinations the transfer menu offers: 1 interior, 2 vehicle, 4 away team.
extern int32_t menu_transfer_mask;
void menu_clear_crew_marks();
// "SC-1 Team" ... "OC-4 Team", "Transporter Team" for codes 49-57, else
// "No Team".
const char* menu_team_name(int code);

// --- the target menus (menu_targets.cpp) ---------------------------------------------------
// Carries out the pending action on the selection with menu_chosen_object
// (a bay craft of menu_launch_key launched first, which becomes the
// selection), then empties the selection; a further menu (the replace menu
// of a full priority list, the orders of a fleet object) or null.
PopupMenu* menu_apply_target_choice();
// The classes of a region ("Targets In %s"), one class's objects, the
// tactical and navigation target families, the recently observed and
// recently ordered objects, and the fleet orders (or why fleet command is
// unavailable).
PopupMenu* menu_targets_in_region(PopupMenu* menu, int32_t item);
PopupMenu* menu_target_class(PopupMenu* menu, int32_t item);
PopupMenu* menu_tac_targets(PopupMenu* menu, int32_t item);
PopupMenu* menu_nav_targets(PopupMenu* menu, int32_t item);
PopupMenu* menu_recent_observed(PopupMenu* menu, int32_t item);
PopupMenu* menu_recent_ordered(PopupMenu* menu, int32_t item);
PopupMenu* menu_fleet_orders(PopupMenu* menu, int32_t item);
// Whether class cls (0-16) of the target class menu lists the object, whose
// contact colour is given.
bool menu_target_class_takes(const dynamic* obj, int32_t cls, int colour);
// The priority list and its entries by menu_priority_mode (Remove keeps the
// list open, rebuilt in place); add all and remove all by stance, race,
// caste and class (menu_priority_all_mode 1 add, 2 remove).
PopupMenu* menu_priority_list(PopupMenu* menu, int32_t item);
PopupMenu* menu_priority_items(PopupMenu* menu, int32_t item);
PopupMenu* menu_priority_all(PopupMenu* menu, int32_t item);
PopupMenu* menu_priority_all_race(PopupMenu* menu, int32_t item);
PopupMenu* menu_priority_all_caste(PopupMenu* menu, int32_t item);
PopupMenu* menu_priority_all_class(PopupMenu* menu, int32_t item);
// The objects the class menu lists, in item order (a gap after the last).
constexpr int MENU_CLASS_LIST_SIZE = 1024;
extern dynamic* menu_class_list_objects[MENU_CLASS_LIST_SIZE];
// Which menu opened a recent or priority list: 0 targets in region, 1
// navigation targets, 2 tactical targets.
extern int32_t menu_list_context;
extern int32_t menu_priority_all_mode;
// Class 14: the centre and radius of the scene the portal menus chose.
extern vec3d menu_scene_centre;
extern double menu_scene_radius;
// The missile stock entry the missile menu chose, -1 none.
extern int32_t menu_missile_entry;

// --- fleet and group orders (menu_fleet_orders.cpp) ---------------------------------------
// The orders of menu_orders_subject (class kind menu_subject_kind), its
// system switches, its missiles and bay craft groups with the orders of a
// craft about to be launched, the orders of the tactical-map selection (the
// dispatch to the craft, team or object menus) and of a deployed person
// group.
PopupMenu* menu_orders_for(PopupMenu* menu, int32_t item);
PopupMenu* menu_system_controls(PopupMenu* menu, int32_t item);
PopupMenu* menu_select_missile(PopupMenu* menu, int32_t item);
PopupMenu* menu_select_craft_group(PopupMenu* menu, int32_t item);
PopupMenu* menu_craft_group_orders(PopupMenu* menu, int32_t item);
PopupMenu* menu_object_orders(PopupMenu* menu, int32_t item);
PopupMenu* menu_group_orders_b(PopupMenu* menu, int32_t item);
// Fills n entries with the distinct definitions of the subject's bay craft
// waiting in the bay whose class kind is menu_group_kind, and their counts,
// in bay order (both zeroed first); the number of definitions found.
int menu_count_bay_craft(const dynamic* subject, int32_t* definitions, int32_t* counts, int n);
extern int32_t menu_group_kind;


// --- weapons, mines, probes and navigation (menu_weapons.cpp) ----------------------------
// The mine cell's confirmation (the mine of menu_weapon_slot is laid, the
// selected weapon kept); a weapon slot's select, FATAL designation or its
// cancel; the ten probe slots, the commands of probe slot menu_probe_number
// and its detach confirmation; the navigation map's target, zoom and route,
// and the route page of the Navitron.
PopupMenu* menu_launch_mine(PopupMenu* menu, int32_t item);
PopupMenu* menu_weapon_select(PopupMenu* menu, int32_t item);
PopupMenu* menu_probe_select(PopupMenu* menu, int32_t item);
PopupMenu* menu_probe(PopupMenu* menu, int32_t item);
PopupMenu* menu_detach_confirm(PopupMenu* menu, int32_t item);
PopupMenu* menu_nid_map(PopupMenu* menu, int32_t item);
PopupMenu* menu_nid_wts(PopupMenu* menu, int32_t item);

// --- jump portals and mission zones (menu_portal.cpp) ------------------------------------
// Portal travel on foot (pending action 32): the destination menu, the
// portals here, and region -> zone -> scene -> the scene's portals; a portal
// chosen moves the controlled object there. The tactical map's path
// (pending action 30): region -> zone (the map centres on it) -> scene (the
// map centres on it) -> the objects within the scene's circle. Every close
// item sets tacops_wait_release.
constexpr int32_t PENDING_PORTAL = 32;
PopupMenu* menu_djp_destination(PopupMenu* menu, int32_t item);
PopupMenu* menu_djp_local_portals(PopupMenu* menu, int32_t item);
PopupMenu* menu_djp_region(PopupMenu* menu, int32_t item);
PopupMenu* menu_djp_mzone(PopupMenu* menu, int32_t item);
PopupMenu* menu_djp_scene(PopupMenu* menu, int32_t item);
PopupMenu* menu_djp_portals(PopupMenu* menu, int32_t item);
PopupMenu* menu_djp_mzone_alt(PopupMenu* menu, int32_t item);
PopupMenu* menu_djp_scene_alt(PopupMenu* menu, int32_t item);
struct Pte2Mzone;
struct Pte2ScenePlacement;
// The race and caste chosen in the region menu, the zone and the scene
// placement chosen after it (null none).
extern int32_t menu_djp_race, menu_djp_caste;
extern Pte2Mzone* menu_djp_zone;
extern Pte2ScenePlacement* menu_djp_scene_placement;
// The portals a portal menu offers: up to eight positions, their count and
// the portal each item from 2 on stands for.
constexpr int MENU_PORTALS = 8;
struct MenuPortalList {
    vec3d positions[MENU_PORTALS];
    int count = 0;
    int32_t item_portal[MENU_PORTALS] = {};   // items 2, 3 ... in order
    int listed = 0;
};
extern MenuPortalList menu_portal_positions[2];   // 0 a scene's portals, 1 the local ones
// The portal menu of list 0 (a scene's portals) or 1 (the local ones) from
// the portals found (at most eight kept): null when none (a scene) or only
// one (here) was found; the nearest portal within 200 units of the
// controlled object is left out and the others keep their numbers.
PopupMenu* menu_djp_offer_portals(int list, const vec3d* found, int found_count);

// --- tactical filter, diagnostics and station wait (menu_diagnostics.cpp) ----------------
// The tactical map's filter: 31 toggles over tactical_filter (the class
// filter) and tacops_filter (the display flags).
PopupMenu* menu_tacops_filter(PopupMenu* menu, int32_t item);
// The diagnostic menus: rebuild the controlled object or its target as
// another class, create an object beside diag_source in diag_region, set
// race, caste or cargo, take over a manned craft slot, the switches of
// diag_switches and the menu colours.
PopupMenu* menu_diagnostic(PopupMenu* menu, int32_t item);
PopupMenu* menu_diag_modify(PopupMenu* menu, int32_t item);
PopupMenu* menu_diag_select_class(PopupMenu* menu, int32_t item);
PopupMenu* menu_diag_select_object(PopupMenu* menu, int32_t item);
PopupMenu* menu_diag_set_race(PopupMenu* menu, int32_t item);
PopupMenu* menu_diag_set_caste(PopupMenu* menu, int32_t item);
PopupMenu* menu_diag_set_cargo(PopupMenu* menu, int32_t item);
PopupMenu* menu_diag_switch_to(PopupMenu* menu, int32_t item);
PopupMenu* menu_diag_check_colours(PopupMenu* menu, int32_t item);
struct object_class;
// The object the create item made last and the class chosen in the class menu.
extern dynamic* diag_created;
extern object_class* diag_class;
// The twelve diagnostic switches, 1 = that part of the game switched off,
// in this order; the named switches of the modules that read them are
// views of these bytes.
enum : int {
    DIAG_COLLISION, DIAG_OBJECT_TRACKING, DIAG_MISSILE_TRACKING, DIAG_GUN_TRACKING, DIAG_TURRET_TRACKING,
    DIAG_LASER_RENDERING, DIAG_BEAM_RENDERING, DIAG_PLANET_RENDERING, DIAG_DYNAMIC_RENDERING,
    DIAG_SHIELD_ANIMS, DIAG_FONT_DISPLAY, DIAG_ICON_DISPLAY, DIAG_SWITCH_COUNT
};
extern uint8_t diag_switches[DIAG_SWITCH_COUNT];
// The jump-portal station: while the controlled person's station wait runs
// the crew says how long it still takes (null); otherwise the portal
// destination menu opens as the root menu under pending action 32 (that
// menu).
PopupMenu* menu_fp_station_wait();
