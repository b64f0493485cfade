#pragma once
// The main loop's pass count: one more on every pass (the looping model
// panels pick their frame from it).

#include <cstdint>

extern uint32_t main_frame_counter;
