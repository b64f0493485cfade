#pragma once
// Order and navigation operations of objects: their path buffers.

struct dynamic;

// Frees the patrol path; its count and index become 0.
void dynamic_free_path(dynamic* obj);

// Frees the avoidance path (count and index 0); a manoeuvre AVOID FOLLOW
// becomes FOLLOW.
void dynamic_clear_avoid_path(dynamic* obj);
