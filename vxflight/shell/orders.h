#pragma once
// The wingman orders menu, the crew's yes/no questions and the one-line
// message entry: the three things in flight that take the keyboard away from
// the key commands. Both key handlers offer every key press (and a code 0
// pass when the queue is empty) to orders_key_dispatch first.

#include <cstdint>

// 0 none; 1 start the message entry; 2 message entry open (the key layer
// then hides every key but the left Ctrl, Shift and Alt); 3 message entered;
// 10 (set only by menu_state_set); 11 open the orders menu for the selected
// target; 12 orders menu shown; 13 "cannot issue orders" menu shown.
extern int32_t menu_state;
// The yes/no question waiting for its answer (0 none); the crew message
// queue sets it when it shows a message with a question code.
extern int32_t pending_question;
// Set once an order was given from the menu; the first-person keys read it.
extern uint8_t digit_block;
// Steps spent in the pause question (2).
extern int32_t question_pause_count;

// The message entry: the entered text followed by the cursor '_' and a
// terminating zero (at most 128 characters), their count, the line no
// longer fitting the screen (further characters refused) and Caps Lock.
constexpr int MESSAGE_TEXT_LIMIT = 128;
extern char message_text[MESSAGE_TEXT_LIMIT + 2];
extern int32_t message_length;
extern uint8_t message_line_full;
extern uint8_t message_caps;

// Resets the menu and question state (entry to the main loop).
void wingman_menu_reset();

// Offers a key to the keyboard menu, the orders menu, the message entry and
// a pending question; true when it took the key (the key command then does
// not run).
bool orders_key_dispatch(int32_t code, int32_t ch);
// One step of the orders menu and message entry by menu_state; states 0, 3
// and 10 hand the key to the pending question.
void orders_menu(int32_t code, int32_t ch);
// One step of the pending question (the crew queue's shown message): its
// answer by Y (21) or N (49), the code taken modulo 100.
void orders_question(int32_t code);
// The line editor: 1 Enter, 2 Esc, 3 Caps Lock or Home, 4 Up, 5 PgUp, 6
// End, 7 Down, 8 PgDn, 9 Del (with the debug log open); 0 for an edit or
// nothing. A non-zero reset empties the line.
int text_entry_key(int32_t ch, int32_t reset, int32_t code);
// menu_state := 1 for 0 (null), 10 for 1; any other value changes nothing.
// Nothing in the game calls it, so the message entry is never opened.
void menu_state_set(intptr_t value);
