#pragma once
// The radar's contact selection as the world code sees it.

// Index of the radar's selected contact; -1 invalid, re-chosen by the next
// radar step. Every change of a region's object list, a cleared target entry,
// a completed scan or a change of contacts sets it to -1.
extern int radar_selected_contact;
