#include "vxflight/scripts/loadsave.h"

#include "player_assets/papi.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"

void save_game() {}

int load_game()
{
    // Every attempt at the saved world starts from a clear flag table.
    script_id_flags_clear();
    if (!papi) return 0;
    world_profile = settings_player_profile();
    return 0;
}

int craft_slot_group(int slot)
{
    if (slot <= 0) return 0;
    if (slot <= 16) return 1;
    if (slot <= 32) return 2;
    if (slot <= 48) return 3;
    return 4;
}

int craft_slot_group_index(int slot)
{
    switch (craft_slot_group(slot)) {
    case 0: return 0;
    case 1: return slot - 1;
    case 2: return slot - 17;
    case 3: return slot - 33;
    default: return slot - 49;
    }
}
