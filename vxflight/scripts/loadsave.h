#pragma once
// The saved game of the world.

// Writes the saved game "save\player.sav". The world has nothing to save
// yet: nothing is written.
void save_game();

// Reads the saved game "save\\player.sav" back into the world: 1 when it was
// loaded, 0 when there is none. Without the player asset object it returns
// 0 at once; otherwise it first takes the current profile number from the
// settings as the profile of the world in memory (world_profile). Saved
// worlds are not read yet: it then returns 0.
int load_game();
// The group of a craft slot: 0 for slot 0 and below (the command craft), 1
// for 1-16 (fighters), 2 for 17-32 (shuttles), 3 for 33-48 (other craft), 4
// above; and the slot's index within its group (0 for group 0).
int craft_slot_group(int slot);
int craft_slot_group_index(int slot);
