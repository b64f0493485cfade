#pragma once
// Deployment on a planet surface: the ground vehicle and the cargo drone a
// landed shuttle lets out and takes back, marines let out beside a craft,
// standing a new object on the ground, and placing an object in a named
// zone of the planet of its region (the mission scripts' relocation). The
// asset manager keeps the records; these operations keep the world objects
// in step with them. Every refusal is said by speaker 0 for 1,000 ms.

#include <cstdint>

struct dynamic;
struct region;

// The model of the drone a shuttle lets out.
inline constexpr const char* DRONE_MODEL = "MDRONE.3D";

// The team number of every crew slot let out as a marine on a planet.
constexpr int MARINE_TEAM_SLOTS = 237;
extern uint8_t marine_team[MARINE_TEAM_SLOTS];

// Stands the object on the terrain at (x, y): on the object under the point
// (its hull) or else the ground, raised by the model's base height; where no
// ground lies above 0 and nothing is below it floats at 0 (manoeuvre
// FLOATING, no contact). It faces +x. With an object under it, whether it
// rests on that object; else whether it stands. False in space (nothing
// moves).
bool dynamic_place_on_ground(dynamic* obj, double x, double y);

// Places the object in zone `zone` of region r's planet: the zone's cell
// column cx and row cy and the planet's half extent H give the position
// (H - cx * 204800 - b, cy * 204800 - H + a, feet * 0.3048); the heading is
// a 16-bit binary angle the object faces along; the object is halted and
// collidable, moving at its cruise speed unless it flies (definition flag
// 0x8). Put above the ground (feet not 0), a flying definition searches for
// targets along a patrol path at that height; anything else stands (contact).
// Nothing when the planet has no such zone.
void dynamic_place_in_zone(dynamic* obj, region* r, const char* zone, float a, float b, int feet, int heading);

// Moves a crew member from a shuttle into the vehicle it carries, and back
// (nothing for an object that is not one of the player's shuttles).
void shuttle_board_vehicle(dynamic* shuttle, int crew_slot);
void shuttle_leave_vehicle(dynamic* shuttle, int crew_slot);
// A person of a crew slot made in region r beside `from` (with the member's
// model), out of the craft slots, halted and stopped, with its script ids;
// null when none could be made.
dynamic* crew_person_launch(region* r, dynamic* from, int crew_slot);

// Lets the crew of the craft's crew set out on the ground beside it under the
// team number (only on a planet surface; never the commander or space-force
// marines): three to a row, 3 x their radius apart, behind the craft, the
// first the squad leader and every later one escorting it.
void craft_deploy_marines(int team, dynamic* craft);

// A landed player shuttle lets out its drone or its carried ground vehicle,
// or takes back drone / vehicle n (-1: the first one out in its region, at
// any distance).
void shuttle_deploy_drone(dynamic* shuttle);
void shuttle_deploy_atv(dynamic* shuttle);
void shuttle_retrieve_drone(dynamic* shuttle, int unit);
void shuttle_retrieve_atv(dynamic* shuttle, int craft);

// Loads the cargo of the shuttle's drone aboard, one item at a time, until
// one does not fit ("DYN_AI_FULL"); whether the drone aboard holds any.
void shuttle_drone_report(dynamic* shuttle);
bool shuttle_drone_has_cargo(dynamic* shuttle);
