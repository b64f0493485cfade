#pragma once
// Docking and resupply of objects at their carriers and stations.

struct dynamic;

// Whether the towed object may be handed over at the station. For now:
// false (no transfers yet).
bool dynamic_can_transfer(const dynamic* towed, const dynamic* station);
// The count of items of a kind (0-461) the object carries. For now: 0 (no
// item stores yet).
int dynamic_item_count(const dynamic* obj, int kind);
