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

// The record's countdown (ms), lowered by the object update of the object
// standing on it. For now: nothing (no record exists).
void surface_object_count_down(surface_object_record* rec, int ms);
// The ground height under the record's object. For now: 0.
double surface_object_ground_height(const surface_object_record* rec);

struct dynamic;
// Refreshes the surface records of an object and its sub-objects so that
// they are not purged. For now: nothing.
void dynamic_touch_surface_records(dynamic* obj);
// Renews a record's keep-alive count (15,000) while its object is drawn.
// For now: nothing (no record exists).
void surface_record_touch(surface_object_record* rec);

struct vec3d;
struct Pte2Planet;
// The terrain region label (parts joined by the separator), zone and site
// under a position of the planet. For now: "NONE" (no terrain names yet).
const char* pte_region_label_at(const vec3d* position, char separator, const Pte2Planet* planet);
const char* pte_zone_name_at(const vec3d* position, const Pte2Planet* planet);
const char* pte_site_name_at(const vec3d* position, const Pte2Planet* planet);
