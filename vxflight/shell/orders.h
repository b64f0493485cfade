#pragma once
// The wingman orders menu, crew questions and message entry.

#include <cstdint>

// Resets the orders menu's state (entry to the main loop).
void wingman_menu_reset();

// 0 none; 2 while the message-entry line is open (the key layer then
// hides every key but the left Ctrl, Shift and Alt).
extern int32_t menu_state;

// Offers a key to the orders menu, the message entry and a pending question;
// true when it took the key. For now: only menu state 11 (open the orders
// menu at the next key) is cleared, and no key is taken.
bool orders_key_dispatch(int32_t code, int32_t ch);
// The yes/no question waiting for its answer (0 none).
extern int32_t pending_question;

// --- declared for the first-person keys --------------------------------------------
// Set when a digit key gave an order (or was used by the digit commands on
// foot): while a digit key stays held it selects no weapon.
extern uint8_t digit_block_flag;
