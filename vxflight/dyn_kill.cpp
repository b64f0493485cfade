/*
 * Marks killed or vanished objects through their life or presence field without freeing them;
 * damage and hit effects are only counted.
 */
#include "vxflight/dyn_kill.h"

#include <cstdio>

#include "vxflight/dynamic.h"
#include "vxflight/info.h"
#include "vxflight/vxmain.h"

const char* dynamic_last_kill_reason = nullptr;

void dynamic_kill(shot* obj, shot* killer, int, const char* reason)
{
    (void)killer;
    // Only the pointer is kept, so the text must outlive this call; string literals do.
    dynamic_last_kill_reason = reason;
    // This flag is what makes the cast to dynamic below valid; a bare shot must not reach it.
    if (obj->flags & OBJFLAG_DYNAMIC) {
        obj->life_ms = -1;
        if (DebugLog && debug_level > 1)
            fprintf(DebugLog, "%s killed: %s\n", info_object_label(static_cast<dynamic*>(obj)), reason);
    } else {
        obj->presence = PRESENCE_EXPLODING;
    }
}

void dynamic_vanish(dynamic* obj)
{
    obj->presence = PRESENCE_REMOVED;
}

int dynamic_damage_calls = 0;
void (*dynamic_damage_hook)(dynamic*, int, dynamic*, const char*, int, int) = nullptr;
int dynamic_hit_effect_calls = 0;

void dynamic_apply_damage(dynamic* obj, int amount, dynamic* source, const char* text, int bypass, int body)
{
    // The count rises even when no hook is set.
    ++dynamic_damage_calls;
    if (dynamic_damage_hook)
        dynamic_damage_hook(obj, amount, source, text, bypass, body);
}

void dynamic_hit_effect(dynamic*, const hit_record*)
{
    ++dynamic_hit_effect_calls;
}
