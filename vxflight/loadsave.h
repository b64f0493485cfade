#pragma once
// The saved game of the world.

// Writes the saved game "save\player.sav". The world has nothing to save
// yet: nothing is written.
void save_game();
