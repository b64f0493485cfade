#pragma once
// The radar's contact selection as the world code sees it, and its contact block.

#include <cstdint>

// Index of the radar's selected contact; -1 invalid, re-chosen by the next
// radar step. Every change of a region's object list, a cleared target entry,
// a completed scan or a change of contacts sets it to -1.
extern int radar_selected_contact;

// The radar contact block of 8,500 bytes (start-up allocates it, shutdown
// frees it); null while none.
constexpr int RADAR_CONTACT_BLOCK_BYTES = 8500;
extern uint8_t* radar_contact_block;

struct dynamic;
// Refreshes the colour of an object's radar contact. For now: nothing.
void radar_refresh_contact_colour(dynamic* obj);
