#pragma once
// The Tactical screen: the crew, the craft and their launch.
// So far the screen shows its picture and runs the screen loop; it answers
// the loop's result (a hot key's or the screen menu's screen id).

int tactical_screen();
