#pragma once
// Drones and the craft a shuttle carries: the shuttle cargo section's block
// of its carried craft and drone, and the drones section.

// The carried-craft block of a shuttle's cargo section.
void shuttle_carried_draw();
// The drones section, showing one unit.
void drone_page(int unit);
// The first shuttle that carries the unit, or -1.
int drone_carrier_shuttle(int unit);
