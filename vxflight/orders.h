#pragma once
// The wingman orders menu, crew questions and message entry.

#include <cstdint>

// Resets the orders menu's state (entry to the main loop).
void wingman_menu_reset();

// 0 none; 2 while the message-entry line is open (the key layer then
// hides every key but the left Ctrl, Shift and Alt).
extern int32_t menu_state;
