#pragma once
// The crew slots of the player's ship as a new game fills them.

struct PlayerAssets;

// Until the crew classes and their data exist: the demo crew. Slot 0 is the
// player, 1-8 the officers and 9-10 the pilots (Scorpion and Nightwing),
// each with a name and the rating 100, on station (744) aboard the ship;
// the first pilot is assigned to and sits in fighter 1; the pilot posts
// 11-16 stand vacant (not filled, DEAD). The ship's 65 compartments are
// whole.
void papi_crew_demo_fill(PlayerAssets* p);
