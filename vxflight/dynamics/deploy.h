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

// A portal jump of a person: put at the position 3 back along its forward
// axis (also its working position), detached from any host, with
// "TRANSPORTER.WAV" played at it. For now the objects following it are not
// brought after it and the player's transporter wait is not set.
struct vec3d;
void dynamic_transport_to(dynamic* obj, dynamic* portal, const vec3d& position);
