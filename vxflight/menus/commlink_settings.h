#pragma once
// The in-flight Commlink settings: the message delay (0..9), the icon
// setting (1..8), the line setting (2..8) and the 15 Commlink texts (heap
// texts from malloc, null when not set). The ship menu sets the first three
// and the crew messages read them; the saved game keeps them all.

#include <cstdint>

constexpr int COMMLINK_TEXT_COUNT = 15;
extern int32_t commlink_delay;
extern int32_t commlink_icons;
extern int32_t commlink_lines;
extern char* commlink_texts[COMMLINK_TEXT_COUNT];
