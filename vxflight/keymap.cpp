#include "vxflight/keymap.h"

#include "vxflight/dynamic.h"

void key_commands() {}

void tractor_release(dynamic* craft)
{
    if (craft) craft->tractor_target = nullptr;
}

void cloak_disengage(dynamic* craft)
{
    if (craft) craft->cloak_state = 0;
}

void shields_down(dynamic* craft)
{
    if (craft_slot* s = craft_slot_of(craft)) s->shield_setting = 0;
}

void craft_engines_stop(dynamic* craft)
{
    if (craft_slot* s = craft_slot_of(craft)) s->engines_running = 0;
}

void craft_reactor_stop(dynamic* craft)
{
    if (craft_slot* s = craft_slot_of(craft)) s->reactor_running = 0;
}

int mouse_flight = 0;
