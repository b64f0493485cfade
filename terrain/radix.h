#pragma once
// A small index sorter for 32-bit keys (floats, signed or unsigned
// integers): least-significant-byte-first radix passes that give the ranks,
// the permutation listing the keys in ascending order, without moving the
// keys. Byte histograms are built in one walk that also checks whether the
// keys already stand in order under the ranks of the previous call of the
// same size; a pass whose byte every key shares is skipped.

#include <cstdint>

struct Pte2RadixSorter {
    uint32_t capacity = 0;       // length of the two rank arrays
    uint32_t previousSize = 0;   // n of the last sort
    uint32_t* ranks = nullptr;   // the result
    uint32_t* ranks2 = nullptr;  // the work array; exchanged with ranks after every pass
    uint32_t totalCalls = 0;     // sorts started with a non-empty input
    uint32_t hits = 0;           // sorts that found the input already in order

    Pte2RadixSorter() = default;
    ~Pte2RadixSorter();
    Pte2RadixSorter(const Pte2RadixSorter&) = delete;
    Pte2RadixSorter& operator=(const Pte2RadixSorter&) = delete;
};

// Frees both arrays and allocates two of n entries with the ranks reset;
// false when an allocation fails (the sorter then holds no arrays and a
// capacity of 0).
bool pte2RadixResize(Pte2RadixSorter& sorter, uint32_t n);
// ranks[i] := i over the whole capacity.
void pte2RadixResetRanks(Pte2RadixSorter& sorter);
// Sort n keys into the ranks; nothing for no keys or n = 0. Integers
// compare as signed when isSigned is set, else as unsigned.
Pte2RadixSorter& pte2RadixSortInts(Pte2RadixSorter& sorter, const uint32_t* keys, uint32_t n, bool isSigned);
Pte2RadixSorter& pte2RadixSortFloats(Pte2RadixSorter& sorter, const float* keys, uint32_t n);
// The ranks of the last sort.
const uint32_t* pte2RadixRanks(const Pte2RadixSorter& sorter);
// The rank arrays plus a fixed amount for the object and the per-sort tables.
uint32_t pte2RadixUsedMemory(const Pte2RadixSorter& sorter);
