#pragma once
// The Config screen: the game's settings and key bindings.
// So far the screen shows its picture and runs the screen loop; it answers
// the loop's result (a hot key's or the screen menu's screen id).

int config_screen();
