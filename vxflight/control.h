#pragma once
// The player's flight controls.

struct dynamic;

// Opens the flight controls (start-up).
void control_open();
// One frame of the player's control of a craft or person.
void player_flight_step(dynamic* craft, int ms);
