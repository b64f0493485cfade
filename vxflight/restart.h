#pragma once
// Game start and restart, and the start placement of the player's assets.

// Builds a new world (or loads the saved one). The world cannot be built
// yet: nothing is made, so the main loop ends the game.
void restart();
// Tears the world down.
void restart_flush();
// Launches the player's craft from the station ("ExitOption").
void restart_launch_from_station();
