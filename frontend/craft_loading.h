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

// --- the sections' parts, for the pages' buttons and the tests ---------------------
// The places of the craft crew list (10 transporter, 20 shuttle, 4 other
// craft) and the craft's assignment code (841, 842 + n, 883 + n); 0 and -1
// for any other kind.
int craft_crew_places(int kind);
int craft_crew_code(int kind, int craft);
// The crew list collected last: place i holds a crew slot or 255 (free).
constexpr int CRAFT_CREW_FREE = 255;
int craft_crew_at(int place);
// Boards the member of a crew slot onto the selected craft, or sends a
// member of the list back ON STATION; true when the assignment changed.
bool craft_crew_board(int slot);
bool craft_crew_leave(int slot);
// Items of a kind held by the selected craft (a shuttle's people are the
// ship's count), the craft's free space and its hold's capacity.
int craft_item_count(int kind);
int craft_free_space();
int craft_hold_capacity();
// One item of a kind from the ship into the selected craft or back, and
// the whole hold back; each shows its refusal as the pages do.
void cargo_load_one(int kind);
void cargo_unload_one(int kind);
void cargo_unload_all();
