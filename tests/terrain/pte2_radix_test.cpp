// The radix sorter: ranks of integer and float keys, the kept order and its
// hit count, pass skipping and the negative floats' reversal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "terrain/radix.h"

namespace {

// Turns a sorter's result into sorted keys: ranks[i] is the index of the i-th smallest key, and
// the sort leaves the keys themselves in place. Keys 5, -3, 2 give ranks 1, 2, 0 and come out as
// -3, 2, 5. The sorter must last have sorted this many keys, since the ranks are null before a
// first sort.
template <class T>
std::vector<T> inRankOrder(const Pte2RadixSorter& s, const std::vector<T>& keys)
{
    std::vector<T> out;
    for (size_t i = 0; i < keys.size(); ++i) out.push_back(keys[pte2RadixRanks(s)[i]]);
    return out;
}

TEST(Pte2Radix, FloatsFromMinusTwoToOneComeOutInOrderFromEveryStart)
{
    std::vector<float> keys = {-2.0f, -1.0f, 0.0f, 1.0f};
    const std::vector<float> want = keys;
    // next_permutation returns false once it wraps round to ascending order, so starting from
    // ascending order is what makes the loop visit all 24 arrangements.
    std::sort(keys.begin(), keys.end());
    do {
        // A fresh sorter each round, so no order kept from the previous arrangement can help.
        Pte2RadixSorter s;
        pte2RadixSortFloats(s, keys.data(), 4);
        EXPECT_EQ(inRankOrder(s, keys), want);
    } while (std::next_permutation(keys.begin(), keys.end()));
}

// Negative floats grow as bit patterns while they fall in value: -1.0 is 0xBF800000, -1.25 is
// 0xBFA00000 and -1.5 is 0xBFC00000. Sorting by bytes alone would put -1.0 first, so the run
// within a shared top byte has to be turned round.
TEST(Pte2Radix, NegativeFloatsSharingTheirTopByteAreReversedIntoAscendingOrder)
{
    // All three have the top byte 0xBF.
    const std::vector<float> keys = {-1.0f, -1.5f, -1.25f};
    Pte2RadixSorter s;
    pte2RadixSortFloats(s, keys.data(), 3);
    EXPECT_EQ(inRankOrder(s, keys), (std::vector<float>{-1.5f, -1.25f, -1.0f}));
    // Mixed signs across several top bytes.
    const std::vector<float> mixed = {3.5f, -0.25f, -300.0f, 0.0f, -1.5f, 1e6f, -1.25f, 2.0f};
    Pte2RadixSorter t;
    pte2RadixSortFloats(t, mixed.data(), uint32_t(mixed.size()));
    std::vector<float> want = mixed;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(inRankOrder(t, mixed), want);
}

TEST(Pte2Radix, MinusOneAndOneSortBySignedness)
{
    const std::vector<uint32_t> keys = {1u, 0xFFFFFFFFu};
    Pte2RadixSorter s;
    pte2RadixSortInts(s, keys.data(), 2, true);
    EXPECT_EQ(inRankOrder(s, keys), (std::vector<uint32_t>{0xFFFFFFFFu, 1u}));
    Pte2RadixSorter u;
    pte2RadixSortInts(u, keys.data(), 2, false);
    EXPECT_EQ(inRankOrder(u, keys), (std::vector<uint32_t>{1u, 0xFFFFFFFFu}));
}

TEST(Pte2Radix, ASecondSortOfTheSameKeysIsAHitWithTheRanksKept)
{
    const std::vector<float> keys = {5.0f, -3.0f, 2.0f, 9.0f, 0.5f};
    Pte2RadixSorter s;
    pte2RadixSortFloats(s, keys.data(), 5);
    EXPECT_EQ(s.totalCalls, 1u);
    EXPECT_EQ(s.hits, 0u);
    // A copy, because the pointer kept below would compare equal even if the second sort had
    // rewritten the ranks in place.
    const std::vector<uint32_t> first(s.ranks, s.ranks + 5);
    const uint32_t* array = s.ranks;
    pte2RadixSortFloats(s, keys.data(), 5);
    EXPECT_EQ(s.totalCalls, 2u);
    EXPECT_EQ(s.hits, 1u);
    EXPECT_EQ(s.ranks, array);
    EXPECT_EQ(std::vector<uint32_t>(s.ranks, s.ranks + 5), first);
    // A small change starts from the kept order and still sorts.
    std::vector<float> moved = keys;
    // The kept order 1, 4, 2, 0, 3 now reads 10, 0.5, 2, 5, 9, which is not ascending, so this
    // call is no hit and hits stays at 1.
    moved[1] = 10.0f;
    pte2RadixSortFloats(s, moved.data(), 5);
    EXPECT_EQ(inRankOrder(s, moved), (std::vector<float>{0.5f, 2.0f, 5.0f, 9.0f, 10.0f}));
    EXPECT_EQ(s.hits, 1u);
}

TEST(Pte2Radix, KeysDifferingInTheirLowestByteTakeOnePass)
{
    const std::vector<uint32_t> keys = {0x12345607u, 0x12345601u, 0x12345603u};
    Pte2RadixSorter s;
    ASSERT_TRUE(pte2RadixResize(s, 3));
    // The three upper bytes are the same in all keys, so only the lowest byte needs a pass. That
    // pass writes into ranks2 and swaps the arrays, leaving ranks at this address; a second swap
    // would bring the old one back.
    const uint32_t* work = s.ranks2;
    pte2RadixSortInts(s, keys.data(), 3, false);
    EXPECT_EQ(inRankOrder(s, keys), (std::vector<uint32_t>{0x12345601u, 0x12345603u, 0x12345607u}));
    EXPECT_EQ(s.ranks, work) << "one exchange of the arrays";
}

TEST(Pte2Radix, NoKeysOrNoneCountNothing)
{
    Pte2RadixSorter s;
    const float one = 1.0f;
    pte2RadixSortFloats(s, nullptr, 4);
    pte2RadixSortFloats(s, &one, 0);
    pte2RadixSortInts(s, nullptr, 3, true);
    EXPECT_EQ(s.totalCalls, 0u);
    EXPECT_EQ(s.capacity, 0u);
    EXPECT_EQ(pte2RadixRanks(s), nullptr);
    EXPECT_EQ(pte2RadixUsedMemory(s), 5144u);
    ASSERT_TRUE(pte2RadixResize(s, 10));
    // Ten keys add 80 bytes: two rank arrays of ten 4-byte entries.
    EXPECT_EQ(pte2RadixUsedMemory(s), 5224u);
}

TEST(Pte2Radix, RandomKeysMatchAStableSortAcrossSizes)
{
    std::mt19937 rng(132);
    Pte2RadixSorter s;   // one sorter kept across sizes, growing and shrinking
    for (const uint32_t n : {1u, 2u, 17u, 2536u, 300u, 2536u}) {
        std::vector<float> f(n);
        std::uniform_real_distribution<float> d(-1000.0f, 1000.0f);
        for (float& v : f) v = d(rng);
        pte2RadixSortFloats(s, f.data(), n);
        std::vector<float> want = f;
        std::sort(want.begin(), want.end());
        // Compares values only; the integer part below compares the ranks themselves, so there
        // equal keys must also keep their input order.
        EXPECT_EQ(inRankOrder(s, f), want) << n;

        std::vector<uint32_t> k(n);
        // The subtraction wraps below zero: a remainder of 0 becomes 0xFFFFF63C, which is -2500
        // when read as signed and a very large key when unsigned.
        for (uint32_t& v : k) v = rng() % 5000u - 2500u;   // repeated values, both signs
        for (const bool isSigned : {true, false}) {
            Pte2RadixSorter t;
            pte2RadixSortInts(t, k.data(), n, isSigned);
            std::vector<uint32_t> r(t.ranks, t.ranks + n), order(n);
            for (uint32_t i = 0; i < n; ++i) order[i] = i;
            std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
                return isSigned ? int32_t(k[a]) < int32_t(k[b]) : k[a] < k[b];
            });
            EXPECT_EQ(r, order) << n << (isSigned ? " signed" : " unsigned");
        }
    }
}

}  // namespace
