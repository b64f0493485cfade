#pragma once
// Drones and the craft a shuttle carries: the shuttle cargo section's block
// of its carried craft and drone, and the drones section.

// The carried-craft block of a shuttle's cargo section.
void shuttle_carried_draw();
// The drones section, showing one unit.
void drone_page(int unit);
// The first shuttle that carries the unit, or -1.
int drone_carrier_shuttle(int unit);

// --- the choosers' and buttons' work, for the pages and the tests ------------------
// Shuttle s takes other craft c (or unit u) aboard, taking it off every other
// shuttle that carries it; -1 unloads what it carries. The refusals and the
// outcome are shown as messages; the block is drawn again.
void shuttle_load_craft(int shuttle, int craft);
void shuttle_load_drone(int shuttle, int unit);
// The unit the drones section shows, -1 before it opened.
int drone_shown();
// The shown drone's cargo into the ship as far as it fits, or thrown away.
void drone_unload_all();
void drone_jettison_all();
