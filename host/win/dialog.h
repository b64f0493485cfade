#pragma once
// Message boxes. The text always goes to stderr; a box is shown on a real
// display unless the run is marked non-interactive (TALVORN_NONINTERACTIVE
// set), in which case the box answers OK at once.

#include "host/win/window.h"

constexpr unsigned MSGBOX_OK = 0x0;
constexpr unsigned MSGBOX_ERROR = 0x10;
constexpr unsigned MSGBOX_TOPMOST = 0x40000;   // above every other window, brought forward

constexpr int MSGBOX_ANSWER_OK = 1;

// Shows a blocking OK box with a caption, owned by `owner` (may be null).
int message_box(WindowHandle owner, const char* text, const char* caption, unsigned flags);

// True when boxes may wait for the player.
bool message_boxes_interactive();
