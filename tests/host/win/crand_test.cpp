/*
 * Pins the random generator to known sequences, to its range and to its hold feature. The
 * generator's state is shared, so each test seeds it first and does not depend on what ran before.
 */
#include "host/win/crand.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SeedCase {
    unsigned int seed;
    std::vector<int> first;
};

// First values of the platform C library's sequence for a few seeds.
TEST(CrtRand, FirstValuesForSeeds)
{
    const SeedCase cases[] = {
        {1, {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358}},
        {0, {38, 7719, 21238, 2437, 8855, 11797, 8365, 32285}},
        {42, {175, 400, 17869, 30056, 16083, 12879, 8016, 7644}},
        {12345, {7584, 19164, 25795, 22125, 5828, 23405, 27477, 5413}},
    };
    for (const SeedCase& c : cases) {
        crt_srand(c.seed);
        std::vector<int> got;
        // As many values are drawn as the case lists, so a row can be made longer without touching
        // the loop.
        for (size_t i = 0; i < c.first.size(); ++i) got.push_back(crt_rand());
        EXPECT_EQ(got, c.first) << "seed " << c.seed;
    }
}

TEST(CrtRand, StaysInRangeAndReseedRepeats)
{
    crt_srand(0xdeadbeefu);
    std::vector<int> a;
    for (int i = 0; i < 10000; ++i) {
        int v = crt_rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, CRT_RAND_MAX);
        a.push_back(v);
    }
    crt_srand(0xdeadbeefu);
    // The same seed must restart the sequence from its beginning, whatever was drawn in between.
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(crt_rand(), a[i]);
}

}  // namespace

namespace {

TEST(CrtRand, AHeldValueRepeatsAndReleaseResumesTheSequence)
{
    crt_srand(1);
    EXPECT_EQ(crt_rand(), 41);
    crt_rand_hold(40000);
    // Held values are clamped to the range of crt_rand: 40000 becomes CRT_RAND_MAX and -3 becomes
    // 0.
    EXPECT_EQ(crt_rand(), CRT_RAND_MAX);
    crt_rand_hold(-3);
    EXPECT_EQ(crt_rand(), 0);
    EXPECT_EQ(crt_rand(), 0);
    crt_rand_release();
    EXPECT_EQ(crt_rand(), 18467);   // the sequence did not move while held
}

}  // namespace
