#pragma once
// The multimedia millisecond clock and sleeping.

#include <cstdint>

// Milliseconds of a monotonic clock, 32 bits with unsigned wrap. It never
// answers 0, which the game uses for "not started".
uint32_t mm_time_ms();

// Replaces the clock's source (tests); null restores the real clock. An
// injected source's 0 is answered as 1 as well.
using ClockSource = uint32_t (*)();
void mm_clock_inject(ClockSource source);

// Sleeps for a number of milliseconds.
void host_sleep_ms(uint32_t ms);

// Replaces what host_sleep_ms does (tests: advance an injected clock instead
// of waiting); null restores the real sleep.
using SleepFunction = void (*)(uint32_t ms);
void host_sleep_inject(SleepFunction sleep);
