/*
 * A millisecond clock and a sleep, each using an injected function when one is set and the
 * system's monotonic clock or nanosleep otherwise.
 */
#include "host/win/clock.h"

#include <cerrno>
#include <ctime>

namespace {
ClockSource g_source = nullptr;
SleepFunction g_sleep = nullptr;

uint32_t real_ms()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    // Keeping the low 32 bits makes the value wrap after about 49.7 days.
    return static_cast<uint32_t>(ms);
}
}  // namespace

uint32_t mm_time_ms()
{
    const uint32_t t = g_source ? g_source() : real_ms();
    return t ? t : 1;
}

void mm_clock_inject(ClockSource source)
{
    g_source = source;
}

void host_sleep_inject(SleepFunction sleep)
{
    g_sleep = sleep;
}

void host_sleep_ms(uint32_t ms)
{
    if (g_sleep) {
        g_sleep(ms);
        return;
    }
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // When a signal interrupts it, nanosleep writes the remaining time back to ts, so the loop
    // sleeps only the rest.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}
