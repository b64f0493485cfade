// Linear congruential generator with the constants of the platform C library:
// state = state * 214013 + 2531011 (mod 2^32), result = bits 16..30 of state.
#include "host/win/crand.h"

#include <cstdint>

namespace {
uint32_t g_state = 1;
}

void crt_srand(unsigned int seed)
{
    g_state = seed;
}

int crt_rand()
{
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & 0x7fffu);
}
