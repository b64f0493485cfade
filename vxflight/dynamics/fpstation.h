#pragma once
// The player on foot at stations: a craft stand where he boards one of his
// craft (a landed fighter's pilot stepping out first) or takes over another,
// and a supply station with a small menu for health, ammunition and armour;
// the self-destruct of the player's current craft (a fighter ejects; on a
// planet the crew leave it first).

#include <cstdint>
#include <vector>

#include "engine/math/vecmath.h"

class PopupMenu;
struct Pte2ScenePlacement;
struct dynamic;

// The dock target that the last station use accepted.
extern dynamic* station_object;

// Uses the station that is the player's dock target (only on foot).
void fp_use_station();
// Asks "FP_USE_STATION" (question 16) or "FP_USE_DJP" (question 17).
void fp_use_station_prompt();
void fp_use_djp_prompt();
// The supply station: refused while the player's station wait timer runs
// ("%s %d" with the minutes left from a minute on), else its menu opens.
void fp_station_wait();
// Builds the station menu (menu null) or acts on its item: 1 closes the
// menus, 2-4 ask for health, ammunition or armour.
PopupMenu* fp_station_menu(PopupMenu* menu, int item);
// Boards the remembered station object when it is one of the player's craft.
void fp_board_station_craft();
// Without confirm: whether the player's craft can be blown up now (never in
// hyperspace or a camera sequence; in space not an other craft). With
// confirm it is done.
bool player_self_destruct(bool confirm);

// The world positions of the transporter portals ("DJP.3D" instances of a
// scene object's model group "<model>.3dg") of every scene placement of the
// planet whose bounds hold the point (x, y), appended to the list; for each
// placement the first of its objects that has a group file gives them.
void place_3dg_group(double x, double y, std::vector<vec3d>* list);
// The same for one scene placement, without the bounds test.
void place_3dg_group_at_node(const Pte2ScenePlacement* placement, std::vector<vec3d>* list);

// The player's station wait timer (1089 of the person, ms).
int32_t& fp_station_wait_timer(dynamic* person);
// While the person's station wait runs: the crew says how long it still
// takes ("FP_STATION_WAIT1" below a minute, else "FP_STATION_WAIT2" and the
// minutes left, rounded up), the queue it went to is stored when asked for
// and the answer is true; false when no wait runs.
bool fp_station_wait_say(dynamic* person, int* queue = nullptr);
