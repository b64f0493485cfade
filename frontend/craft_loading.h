#pragma once
// The loadout page's crew and cargo sections for the transporter, a shuttle
// or an other craft: crew members board or leave the craft, items move one
// at a time between the ship's cargo and the craft's hold.

// Collects the crew slots that hold the craft's assignment (kind 2 shuttle,
// 3 other craft, 4 transporter).
void craft_crew_collect(int kind, int craft);
// The crew section at a category (0 officers .. 7 prisoners).
void craft_crew_page(int category, bool reset);
// The cargo section at an item group.
void cargo_page(int group, bool with_header);
// The gauges of the ship's four bays and the craft's hold.
void cargo_gauges(bool redraw_only);
// The capacity of ship bay 0..3 (0, 1 cargo; 2, 3 weapons).
int ship_bay_capacity(int bay);
