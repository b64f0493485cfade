#pragma once
// Scripted key presses for the program's own tests: in a debug build, the
// environment variable TALVORN_TEST_KEYS ("1,16,116": coded presses, scan
// code plus 100 Shift, 200 Alt, 400 Ctrl) is read once, when the main menu
// first runs: plain keys become key messages of the game window, presses
// with modifiers are queued as injected presses. A release build ignores it.

void test_keys_post();
