#pragma once
// The bitmap cache: bitmaps loaded by name from the archives, purged when
// unused for 30,000 ms of the use stamp.

#include <cstdint>

// Sets the bitmap use stamp to 0 (start-up).
void bitmap_reset_stamp();
// Advances the use stamp by the elapsed amount (wrapping to 0 forces a
// purge) and frees every purgeable bitmap unused for more than 30,000, or
// every purgeable one when forced.
void bitmap_purge(uint32_t elapsed, int forced);
// Frees every cached bitmap (shutdown).
void bitmap_free_all();
// The use stamp (for inspection).
uint32_t bitmap_stamp();
