#pragma once
// The Roster screen: the player's record and the crew's.
// So far the screen shows its picture and runs the screen loop; it answers
// the loop's result (a hot key's or the screen menu's screen id).

int roster_screen();
