// Linear congruential generator with the constants of the platform C library:
// state = state * 214013 + 2531011 (mod 2^32), result = bits 16..30 of state.
#include "host/win/crand.h"

#include <cstdint>

namespace {
uint32_t g_state = 1;
int g_held = -1;   // -1: not held
}

void crt_srand(unsigned int seed)
{
    g_state = seed;
}

void crt_rand_hold(int value)
{
    g_held = value < 0 ? 0 : value > 0x7fff ? 0x7fff : value;
}

void crt_rand_release()
{
    g_held = -1;
}

int crt_rand()
{
    if (g_held >= 0) return g_held;
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & 0x7fffu);
}

float rand_float(float x)
{
    return float(crt_rand()) * x / 32767.0f;
}
