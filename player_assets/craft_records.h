#pragma once
// The records of the player's carried craft and units. For now only what the
// mission scripts set: the loadout of a fighter record.

struct PlayerAssets;

class FighterRecord {
public:
    // Gives the fighter the loadout of that number. For now: the number is
    // kept (the loadout tables come with the craft records).
    void SetLoadout(int loadout);
    int Loadout() const { return loadout_; }

private:
    int loadout_ = 0;
};

// Fighter record 0-15 of the player's asset, null outside.
FighterRecord* papi_fighter_record(PlayerAssets* p, int index);
