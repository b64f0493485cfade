#pragma once
// Docking and resupply of objects at their carriers and stations.

struct dynamic;

// Whether the towed object may be handed over at the station. For now:
// false (no transfers yet).
bool dynamic_can_transfer(const dynamic* towed, const dynamic* station);
