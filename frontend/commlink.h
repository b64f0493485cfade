#pragma once
// The Commlink screen: the event log, the memos and the ship's status.
// So far the screen shows its picture and runs the screen loop; it answers
// the loop's result (a hot key's or the screen menu's screen id).

#include <cstdint>
#include <string>

// The Commlink code of the request for the screen: its first character
// selects the page, its rest is a number.
extern std::string commlink_code;
int commlink_screen();
