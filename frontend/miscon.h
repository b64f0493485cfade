#pragma once
// The Miscon screen: the scenarios the career continues with.
// So far the screen shows its picture and runs the screen loop; it answers
// the loop's result (a hot key's or the screen menu's screen id).

#include <cstdint>
#include <string>

// Set while the career needs a scenario chosen; the dispatcher clears it
// when it returns.
extern uint8_t miscon_choose_scenario;
int miscon_screen();
