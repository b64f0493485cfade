#pragma once
// Cargo, bays and stores of the player's ship.

struct PlayerAssets;

// The bay (0-3) that stows items of bay class c: classes 0 and 1 the cargo
// bays (bay 0 when the class has fewer than two), 2 and 3 the weapon bays
// (bay 2 when the class has at most one); classes 4 and 5 occupy no bay and
// come back as they are.
int papi_bay_of_class(const PlayerAssets* p, int bay_class);

// Recomputes the free space of the four bays from the hold. For now:
// nothing (the bays keep their free space).
void papi_rebuild_bays(PlayerAssets* p);
