#include "host/win/clock.h"

#include <gtest/gtest.h>

namespace {

uint32_t g_now = 0;
uint32_t fake_clock() { return g_now; }

TEST(MultimediaClock, NeverAnswersZero)
{
    mm_clock_inject(fake_clock);
    g_now = 0;
    // Only a reading of zero is changed, to 1; the largest value passes through unaltered.
    EXPECT_EQ(mm_time_ms(), 1u);
    g_now = 0xFFFFFFFFu;
    EXPECT_EQ(mm_time_ms(), 0xFFFFFFFFu);
    g_now = 500;
    EXPECT_EQ(mm_time_ms(), 500u);
    mm_clock_inject(nullptr);
    EXPECT_NE(mm_time_ms(), 0u);
}

TEST(MultimediaClock, RealClockDoesNotGoBack)
{
    mm_clock_inject(nullptr);
    const uint32_t a = mm_time_ms();
    const uint32_t b = mm_time_ms();
    EXPECT_LT(b - a, 1000u);   // unsigned difference: monotonic, wrap-safe
}

uint32_t g_slept = 0;
void fake_sleep(uint32_t ms) { g_slept += ms; }

TEST(MultimediaClock, InjectedSleepTakesTheWait)
{
    host_sleep_inject(fake_sleep);
    g_slept = 0;
    host_sleep_ms(250);
    host_sleep_ms(0);
    host_sleep_ms(40);
    EXPECT_EQ(g_slept, 290u);
    host_sleep_inject(nullptr);
    host_sleep_ms(1);
    // The real sleep is back, so the fake's total stays at 290.
    EXPECT_EQ(g_slept, 290u);
}

}  // namespace
