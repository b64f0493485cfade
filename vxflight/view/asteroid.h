#pragma once
// The cells of the asteroid fields of loaded regions.

#include <cstdint>

// Resets the ageing clock of the cells.
void asteroid_cells_clock_reset();
// Ages the cells by the elapsed ms and frees those not visited for long
// (all of them when `forced` is set or the clock wraps).
void asteroid_cells_expire(uint32_t elapsed_ms, int forced);

struct object_header;
// The asteroid cells forget an object. For now: nothing.
void asteroid_cells_forget_object(const object_header* obj);

struct shot;
// Makes a debris copy of an asteroid-field rock that a craft hit. For now:
// nothing (the asteroid fields are not built yet).
void debris_clone_object(shot* rock);
