#pragma once
// The Tradcom screen: trade with the market of the base the ship is docked at.
// So far the screen shows its picture and runs the screen loop; it answers
// the loop's result (a hot key's or the screen menu's screen id).

int tradcom_screen();
