#pragma once
// The planet side of the terrain engine: surface-object records of objects
// standing on a planet surface. None exist until the terrain issue lands.

#include <cstdint>

struct surface_object_record;

// The flag word of a record (bit 0 gone for good, bit 7 never respawns).
// For now: 0 (no record exists).
uint32_t surface_object_flags(const surface_object_record* rec);
// Sets the flag word. For now: nothing.
void surface_object_set_flags(surface_object_record* rec, uint32_t flags);
