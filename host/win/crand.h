#pragma once
// The game's random generator: the same range (0..32767) and the same
// sequence as the platform C library the game's formulas were tuned on.
// One shared state, seeded by crt_srand; the game never calls rand().

// Seeds the shared sequence (the state starts at 1, as the C library's does).
void crt_srand(unsigned int seed);

// The next value of the shared sequence, 0..32767.
int crt_rand();

// Largest value crt_rand returns.
constexpr int CRT_RAND_MAX = 0x7fff;
