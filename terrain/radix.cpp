// The radix sorter: one histogram walk with the order check, then at most
// four stable distribution passes over the ranks.
#include "terrain/radix.h"

#include <bit>
#include <cstring>
#include <new>
#include <utility>

namespace {

// Sorts indices instead of keys: sortKeys readies the rank arrays, counts all four key bytes in
// one walk and then distributes the ranks byte by byte from the lowest up. The ranks of the last
// call stay in the sorter as the starting order of the next, so input that keeps its order between
// calls costs one walk. The key kind matters only in the order check and in the top byte, where
// the sign sits.
enum class KeyKind { Unsigned, Signed, Float };

uint32_t byteOf(uint32_t key, int j)
{
    return (key >> (8 * j)) & 0xFFu;
}

// Whether v stands before prev in ascending order.
bool outOfOrder(uint32_t v, uint32_t prev, KeyKind kind)
{
    switch (kind) {
    case KeyKind::Unsigned: return v < prev;
    case KeyKind::Signed: return int32_t(v) < int32_t(prev);
    // Written as a negated >= so that a NaN on either side counts as out of order and the passes
    // run.
    case KeyKind::Float: return !(std::bit_cast<float>(v) >= std::bit_cast<float>(prev));
    }
    return false;
}

// The keys as their 32 bits, whatever type they are stored as.
struct Keys {
    const unsigned char* bytes;
    uint32_t operator[](uint32_t i) const
    {
        uint32_t v;
        // memcpy reads the bits of a float or an integer without breaking the aliasing rules.
        std::memcpy(&v, bytes + 4 * size_t(i), 4);
        return v;
    }
};

void swapRanks(Pte2RadixSorter& s)
{
    std::swap(s.ranks, s.ranks2);
}

void sortKeys(Pte2RadixSorter& s, const void* keys, uint32_t n, KeyKind kind)
{
    // 1-3.
    if (!keys || n == 0) return;
    const Keys key{static_cast<const unsigned char*>(keys)};
    ++s.totalCalls;
    // Old ranks serve only for the same n. After a sort of 5 keys they may contain index 4, which
    // would read past the end of 3 keys.
    if (n != s.previousSize) {
        if (n > s.capacity) {
            if (!pte2RadixResize(s, n)) return;
        } else {
            pte2RadixResetRanks(s);
        }
        s.previousSize = n;
    }
    // 4. Histograms of the keys in stored order; the order check in rank order.
    uint32_t histogram[4][256] = {};
    const auto count = [&](uint32_t v) {
        for (int j = 0; j < 4; ++j) ++histogram[j][byteOf(v, j)];
    };
    uint32_t prev = key[s.ranks[0]];
    uint32_t k = 0;
    for (; k < n; ++k) {
        const uint32_t v = key[s.ranks[k]];
        if (outOfOrder(v, prev, kind)) break;
        prev = v;
        // Counts key[k], not v: on a break at k exactly the first k stored keys are counted, and
        // the loop below adds the rest once each.
        count(key[k]);
    }
    if (k == n) {
        ++s.hits;
        return;
    }
    for (; k < n; ++k) count(key[k]);
    // 5.
    uint32_t negatives = 0;
    // Top bytes from 128 up have the sign bit set.
    if (kind != KeyKind::Unsigned)
        for (int i = 128; i < 256; ++i) negatives += histogram[3][i];
    // 6-7.
    uint32_t offset[256];
    for (int j = 0; j < 4; ++j) {
        const uint32_t* h = histogram[j];
        const uint32_t u = byteOf(key[0], j);
        const bool floatTop = kind == KeyKind::Float && j == 3;
        // If all keys share this byte, the first key has it too, so testing its bucket is enough.
        if (h[u] == n) {
            // All keys negative: the pass below would reverse them.
            if (floatTop && u >= 128) {
                for (uint32_t i = 0; i < n; ++i) s.ranks2[i] = s.ranks[n - 1 - i];
                swapRanks(s);
            }
            continue;
        }
        if (floatTop) {
            offset[0] = negatives;
            for (int i = 1; i < 128; ++i) offset[i] = offset[i - 1] + h[i - 1];
            // Negative floats grow in magnitude with their bits, so bucket 255 comes first and 128
            // last. Adding h turns starts into ends, and each bucket is then filled backwards. For
            // -1, -2 and 3 the top bytes are 191, 192 and 64: -2 lands at 0, -1 at 1 and 3 at 2.
            offset[255] = 0;
            for (int i = 254; i >= 128; --i) offset[i] = offset[i + 1] + h[i + 1];
            for (int i = 128; i < 256; ++i) offset[i] += h[i];
            for (uint32_t i = 0; i < n; ++i) {
                const uint32_t r = s.ranks[i], b = byteOf(key[r], 3);
                if (b < 128)
                    s.ranks2[offset[b]++] = r;
                else
                    s.ranks2[--offset[b]] = r;
            }
        } else {
            if (kind == KeyKind::Signed && j == 3) {
                offset[0] = negatives;
                for (int i = 1; i < 128; ++i) offset[i] = offset[i - 1] + h[i - 1];
                // Signed negatives already ascend with their bits, so buckets 128 to 255 simply
                // move ahead of the others. For 5 and -1, byte 255 starts at 0 and byte 0 at 1.
                offset[128] = 0;
                for (int i = 129; i < 256; ++i) offset[i] = offset[i - 1] + h[i - 1];
            } else {
                offset[0] = 0;
                for (int i = 1; i < 256; ++i) offset[i] = offset[i - 1] + h[i - 1];
            }
            // Taking the ranks in their present order keeps the result of the lower bytes among
            // keys that share this one.
            for (uint32_t i = 0; i < n; ++i) {
                const uint32_t r = s.ranks[i];
                s.ranks2[offset[byteOf(key[r], j)]++] = r;
            }
        }
        swapRanks(s);
    }
}

}  // namespace

Pte2RadixSorter::~Pte2RadixSorter()
{
    delete[] ranks2;
    delete[] ranks;
}

bool pte2RadixResize(Pte2RadixSorter& s, uint32_t n)
{
    // The old ranks are lost, not copied; sortKeys starts from the identity order after a resize.
    delete[] s.ranks2;
    delete[] s.ranks;
    s.ranks = new (std::nothrow) uint32_t[n];
    s.ranks2 = new (std::nothrow) uint32_t[n];
    if (!s.ranks || !s.ranks2) {
        // No arrays to sort into: the next sort asks again.
        delete[] s.ranks2;
        delete[] s.ranks;
        s.ranks = s.ranks2 = nullptr;
        s.capacity = s.previousSize = 0;
        return false;
    }
    s.capacity = n;
    pte2RadixResetRanks(s);
    return true;
}

void pte2RadixResetRanks(Pte2RadixSorter& s)
{
    for (uint32_t i = 0; i < s.capacity; ++i) s.ranks[i] = i;
}

Pte2RadixSorter& pte2RadixSortInts(Pte2RadixSorter& s, const uint32_t* keys, uint32_t n, bool isSigned)
{
    sortKeys(s, keys, n, isSigned ? KeyKind::Signed : KeyKind::Unsigned);
    return s;
}

Pte2RadixSorter& pte2RadixSortFloats(Pte2RadixSorter& s, const float* keys, uint32_t n)
{
    static_assert(sizeof(float) == sizeof(uint32_t));
    sortKeys(s, keys, n, KeyKind::Float);
    return s;
}

// Fetch this again after each sort, since the passes swap the two arrays and a resize frees them.
// It is null before the first allocation and after a failed one.
const uint32_t* pte2RadixRanks(const Pte2RadixSorter& s)
{
    return s.ranks;
}

uint32_t pte2RadixUsedMemory(const Pte2RadixSorter& s)
{
    // Each entry of capacity costs 8 bytes, 4 in each array.
    return s.capacity * 8u + 5144u;
}
