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
