#pragma once
// Deployment on a planet surface: placing an object in a named zone of the
// planet of its region (the mission scripts' relocation).

struct dynamic;
struct region;

// Places the object in zone `zone` of region r's planet: the zone's cell
// column cx and row cy and the planet's half extent H give the position
// (H - cx * 204800 - b, cy * 204800 - H + a, feet * 0.3048); the heading is
// a 16-bit binary angle the object faces along; the object is halted.
// Nothing when the planet has no such zone. For now only the placement and
// the halt (the surface patrol of flying definitions comes with the surface
// deployment).
void dynamic_place_in_zone(dynamic* obj, region* r, const char* zone, float a, float b, int feet, int heading);

// Moves a crew member from a shuttle into the vehicle it carries, and back
// (nothing for an object that is not one of the player's shuttles).
void shuttle_board_vehicle(dynamic* shuttle, int crew_slot);
void shuttle_leave_vehicle(dynamic* shuttle, int crew_slot);
// Deploys the craft's away team on the ground beside it under the team code
// (only on a planet surface). For now: deploys nobody.
void craft_deploy_marines(int team, dynamic* craft);

// A player shuttle puts out its drone or its carried ground vehicle, or takes
// back drone / vehicle n (-1: the first one out in its region). For now:
// nothing happens (the drone and vehicle operations come with the shuttle's
// unit handling).
void shuttle_deploy_drone(dynamic* shuttle);
void shuttle_deploy_atv(dynamic* shuttle);
void shuttle_retrieve_drone(dynamic* shuttle, int unit);
void shuttle_retrieve_atv(dynamic* shuttle, int craft);

// --- declared for the orders' questions; the first-person stations and the
// self-destruct replace them ---------------------------------------------------
// The player's self-destruct or eject; without confirm it only tells whether
// it is possible: never in a hyperspace transit or while a camera sequence
// runs. In space a fighter ejects ("Player Eject"), the player on foot, a
// shuttle and the command craft blow up ("Self Destruct"), other craft
// cannot; on a surface every craft blows up. For now the crews of a landed
// craft do not leave it first.
bool player_self_destruct(int confirm);
// The supply station of the first-person stations. For now: nothing.
void fp_station_wait();
