#pragma once
// The Navitron screen: the navigation chart and the ship's course.
// So far the screen shows its picture and runs the screen loop; it answers
// the loop's result (a hot key's or the screen menu's screen id).

int navitron_screen();
