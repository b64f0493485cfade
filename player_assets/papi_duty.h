#pragma once
// The officers' duty passes of a game minute.

struct PlayerAssets;

// The officers' duty passes and the crew rosters' upkeep. For now: nothing.
void papi_duty_passes(PlayerAssets* p);
