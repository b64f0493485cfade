#include "player_assets/itemmgr.h"

const char* item_display_name(int)
{
    return nullptr;
}
