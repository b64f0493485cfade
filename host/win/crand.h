#pragma once
// The game's random generator: the same range (0..32767) and the same
// sequence as the platform C library the game's formulas were tuned on.
// One shared state, seeded by crt_srand; the game never calls rand().

// Seeds the shared sequence (the state starts at 1, as the C library's does).
void crt_srand(unsigned int seed);

// The next value of the shared sequence, 0..32767.
int crt_rand();

// A test seam: while held, every crt_rand answers the value (cut to
// 0..32767) and the sequence does not advance; release resumes it.
void crt_rand_hold(int value);
void crt_rand_release();

// crt_rand() x x / 32,767: 0 .. x.
float rand_float(float x);

// Largest value crt_rand returns.
constexpr int CRT_RAND_MAX = 0x7fff;
