#pragma once
// Waypoint sets: the routes the player gives to the ship and to the craft,
// drones, vehicles and teams it commands. One set of up to eight waypoints
// per craft slot, each a point or an object with an action; crew persons
// follow a set through the person map. The menus and the tactical map edit
// the sets, the HUD shows them, the AI flies them and the saved game keeps
// them (waypoint_save, waypoint_load).
//
// A set is named by its index (the craft slot); a negative or too large
// index is no set.

#include <cstdint>

#include "engine/math/vecmath.h"

struct dynamic;
struct object_header;
struct region;
struct save_reader;
class ByteWriter;

constexpr int WAYPOINT_SETS = 67;
constexpr int WAYPOINTS_PER_SET = 8;
// The sets that have an action list (0..64).
constexpr int WAYPOINT_ACTION_LISTS = 5;
constexpr int WAYPOINT_ACTION_LIST_SIZE = 248;

// Kinds of a waypoint.
enum : uint8_t {
    WAYPOINT_NONE = 0,
    WAYPOINT_POINT = 1,
    WAYPOINT_OBJECT = 2,
};

// Action codes with a meaning here; the others are in the action lists.
enum : uint8_t {
    WAYPOINT_COLLECT_DRONE_5 = 176,
    WAYPOINT_COLLECT_OC_5 = 188,
    WAYPOINT_EMPTY = 200,
    WAYPOINT_PROCEED = 201,
    WAYPOINT_WAIT = 202,
    WAYPOINT_REPEAT = 211,
    WAYPOINT_DELIVER_DRONE = 214,
    WAYPOINT_DELIVER_ATV = 215,
    WAYPOINT_COLLECT_DRONE_1 = 218,
    WAYPOINT_COLLECT_OC_1 = 222,
    WAYPOINT_LAND = 245,
};

// The height of a new point waypoint: 5,000 ft, as a single-precision value.
constexpr double WAYPOINT_POINT_HEIGHT = 1524.0000188350677;

struct waypoint_set {
    vec3d points[WAYPOINTS_PER_SET];
    object_header* targets[WAYPOINTS_PER_SET];  // kind 2
    region* regions[WAYPOINTS_PER_SET];         // where each was placed
    uint8_t ground[WAYPOINTS_PER_SET];          // 1 once the ground height was applied
    uint8_t kind[WAYPOINTS_PER_SET];
    uint8_t action[WAYPOINTS_PER_SET];          // WAYPOINT_EMPTY for an empty slot
    int8_t selected;                            // the one the menus edit, -1 none
    int8_t executing;                           // the one the unit flies, -1 none
    int32_t wait_timer;
};

extern waypoint_set waypoint_table[WAYPOINT_SETS];
waypoint_set* waypoint_table_base();
// The set a crew person follows, by crew index; -1 none.
constexpr int CREW_PERSON_MAP_SIZE = 237;
extern int8_t crew_person_map[CREW_PERSON_MAP_SIZE];
// The action lists (zero-terminated) of the command craft, the fighters,
// the shuttles, the other craft and the sets 49-64.
extern uint8_t waypoint_action_lists[WAYPOINT_ACTION_LISTS][WAYPOINT_ACTION_LIST_SIZE + 1];

// Clears the 67 sets and the person map (a new world).
void waypoint_init_all();
// Builds the action lists from the player's asset class.
void waypoint_action_lists_init();
// Empties a set (the target references are left).
void waypoint_set_clear(int set);
// Empties the set of a player craft in slot 0..48.
void dynamic_clear_waypoints(dynamic* obj);
// The set an object follows, or null.
waypoint_set* waypoint_set_of(dynamic* obj);
// The index of a set of the table, -1 for any other pointer.
int waypoint_set_index(const waypoint_set* w);

vec3d* waypoint_position(int set, vec3d* result, const dynamic* obj, int i);
object_header* waypoint_target_object(int set, int i);
float waypoint_radius(int set, int i);
// For an object waypoint the region of its object (null without one), else
// the region the waypoint was placed in.
region* waypoint_goal_object(int set, int i);

// Editing the selected waypoint.
int waypoint_insert(int set);
void waypoint_delete_current(int set);
void waypoint_advance(int set, bool forward);
void waypoint_set_current(int set, int i);
void waypoint_assign_action(int set, bool forward);
void waypoint_set_object(region* r, int set, object_header* target);
void waypoint_set_point(region* r, int set, double x, double y);

int waypoint_current_index(int set);
int waypoint_current_action(int set);
int waypoint_count(int set);
int waypoint_action_of(const dynamic* obj, int i);
const char* waypoint_action_name(int set, int i);
const char* waypoint_current_action_name(int set);
bool waypoint_action_needs_object(int code);
const uint8_t* waypoint_group_record(int set);

// Every waypoint on the object becomes a point waypoint where it stands.
void waypoint_forget_object(const object_header* obj);

// The saved-game record of the sets: each set's waypoints with their kinds,
// points, regions and objects, then the person map after every set. Object
// references are read as fix-ups of the saved game. A damaged record fails
// with the error in r and leaves the table and the map as they were.
void waypoint_save(ByteWriter& out);
bool waypoint_load(save_reader& r);
