// Weapon availability tests the HUD asks for before the weapon tests that
// answer them are built. For now: no mines and no cloak.

#include "vxflight/hud/info.h"

bool info_has_mines(dynamic*) { return false; }
bool info_has_cloak(dynamic*) { return false; }
