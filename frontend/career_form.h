#pragma once
// The career form: the player's new career and its starting gear.

// Equips the player for a career (0-9) with its standard gear; `full` 1
// fills the personal items too. For now: nothing (the gear tables of the
// career form are not built yet).
void equip_player_gear(int career, int full);
