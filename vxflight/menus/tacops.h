#pragma once
// The tactical operations map.

struct dynamic;

// The object selected on the tactical map, null when none.
extern dynamic* tacops_selected_object;
// The tactical map forgets an object. For now: its selection.
void tacops_forget_object(dynamic* obj);

// Clears the three menu object lists and the tactical-map state (its
// selection).
void tacops_reset_state();

#include <cstdint>
// A key while the tactical map is up: the map's own keys are taken (0), the
// rest come back for the flight keys. For now: every key comes back.
int32_t tacops_key(int32_t code, int32_t ch);

struct region;
// The region the tactical map last drew in its remote view (null when none);
// the frame compares it with the region it draws.
extern region* tactical_drawn_region;
// The region the tactical map shows and its zoom step (0 the widest). For
// now: null and 0 (the map does not open yet).
extern region* tacops_region;
extern int32_t tacops_scale_level;

// Draws the tactical map for one frame. For now: nothing.
void tacops_draw(int32_t frame_ms);

// Leaves the tactical map when it is open. For now: nothing.
void tacops_exit();

// Opens the tactical map on the local region (the menus start afresh). For
// now: nothing else (the map is not built).
void tacops_open_local();

// The tactical map's display flags (kept by the saved game). Nothing reads
// them yet.
extern int32_t tacops_filter;
// The tactical map's class filter (the radar filter bits), in force for the
// radar contact list while the map is up.
extern uint32_t tactical_filter;

// The front end takes over from the tactical map: the map's camera starts
// again from its look-at point. For now: nothing (the map's camera is not
// built).
void tacops_reset_camera();
