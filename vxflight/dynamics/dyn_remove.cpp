#include "vxflight/dynamics/dyn_remove.h"

#include "host/win/crand.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/hud/info.h"

#include <climits>
#include <cstdio>

void dynamic_hold_sos(dynamic*) {}
void dynamic_start_sos(dynamic*) {}

bool stolen_craft_escapes(dynamic* craft)
{
    if (debug_level > 1 || !craft || craft->slot_index <= SLOT_COMMAND_CRAFT || craft->dead)
        return false;
    craft_slot* slot = craft_slot_of(craft);
    if (!slot || slot->launch_state != LAUNCH_STOLEN_FLYING)
        return false;
    const int c = craft->condition;
    if (c > 74)
        return true;
    if (c <= 24)
        return false;
    return c - 25 < crt_rand() % 50;
}

void dynamic_deactivate(dynamic* obj)
{
    obj->presence = PRESENCE_OUTSIDE;
}

void dynamic_activate(dynamic* obj)
{
    if (!obj || obj->hold_timer == 0 || obj->hold_timer == INT32_MIN)
        return;
    if (DebugLog)
        std::fprintf(DebugLog, "activate %s\n", info_object_label(obj));
    obj->hold_timer = 1;
}
