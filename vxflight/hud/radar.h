#pragma once
// The radar's contact selection as the world code sees it, and its contact block.

#include <cstdint>

// Index of the radar's selected contact; -1 invalid, re-chosen by the next
// radar step. Every change of a region's object list, a cleared target entry,
// a completed scan or a change of contacts sets it to -1.
extern int radar_contact_count;

// The radar contact block of 8,500 bytes (start-up allocates it, shutdown
// frees it); null while none.
constexpr int RADAR_CONTACT_BLOCK_BYTES = 8500;
extern uint8_t* radar_contacts;

struct dynamic;
// Refreshes the colour of an object's radar contact. For now: nothing.
void radar_refresh_contact_colour(dynamic* obj);

// Selects the nearest contact of a kind mask as the selected target; false
// when none qualifies. For now: no contacts, false.
bool radar_select_nearest(int mask);
// Steps the selected target through the contacts (0 re-select, 1 previous,
// 2 next, 3 the next of another kind). For now: nothing.
void radar_cycle_target(int direction);
// Selects the contact nearest the line of sight. For now: nothing.
void radar_get_ahead_target();
// The contact label mode, 0-7.
extern int radar_label_mode;

class QuadBatch2D;
struct xform3d;
// The radar scope of the centre bottom display in a rectangle of pixels,
// drawing its bitmaps through the batch. For now: nothing.
void radar_scope(QuadBatch2D* batch, int left, int right, int top, int bottom, const xform3d* view);

// The palette colour of an object's contact, from its class flags. For
// now: 10 (the default HUD colour).
int hud_contact_colour(const dynamic* obj, int32_t class_flags);
