#pragma once
// What the cockpit's information layer tells the main loop about the
// player's ship and crew.

struct dynamic;
class CrewMember;

// The crew member of a crew slot (0-236), null for an empty slot or without
// the player asset object.
CrewMember* crew_member(int slot);

// Per frame: counts for each carried craft the crew members aboard it.
void info_tally_crew_aboard();
// Per frame: decides whether fleet command is available.
void info_fleet_command_update();
// 0-100: the level the electromagnetic disruptor needs from the craft's
// compartments. 100 until compartments exist.
int info_emd_level(dynamic* craft);
// The game clock in minutes: the player asset clock when the object exists,
// else the game-minute global.
int info_game_minutes();
// Whether the command craft can detect cloaked objects. Not until sensors
// exist.
bool info_ship_sees_cloaked(dynamic* craft);
