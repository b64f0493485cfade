#pragma once
// The first-person key commands of the player on foot.

// One pass of the first-person key handler (the argument is not used).
// Keys are not handled yet.
void fp_key_commands(int tactical_state);
