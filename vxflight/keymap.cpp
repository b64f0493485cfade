/*
 * Switches single states of a craft, mostly by writing one field of its slot; a craft without a
 * slot is left alone. Starting the engines tests the flag that the reactor functions write, so the
 * reactor has to be on first.
 */
#include "vxflight/keymap.h"

#include <string>

#include "player_assets/papi.h"
#include "vxflight/dyn_ai.h"
#include "vxflight/dyn_gen.h"
#include "vxflight/dynamic.h"
#include "vxflight/msgtree.h"
#include "vxflight/people.h"
#include "vxflight/vxsound.h"

namespace {

// Fuel stock item of the player's assets.
constexpr int ITEM_FUEL = 71;

void officer_say(const char* key)
{
    // One key serves twice: "VXV87MTO" finds the text and names the voice file VXV87MTO.WAV.
    const std::string voice = std::string(key) + ".WAV";
    const char* const voices[2] = {voice.c_str(), nullptr};
    people_say(8, msg_lookup(key), voices, 500, 15, 0);
}

}  // namespace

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

void craft_engines_start(dynamic* craft)
{
    craft_slot* s = craft_slot_of(craft);
    if (!s) return;
    if (dynamic_is_command_craft(craft)) {
        // Either source is enough, so a tank at 0 still passes while the stock holds fuel.
        const bool fuel = (papi && papi_item_count(papi, ITEM_FUEL) > 0) || s->fuel > 0;
        if (!papi || papi_system_power(papi, 3) < 5 || !fuel || dynamic_is_immobile(craft)) return;
    } else {
        if (s->fuel <= 0) return;
        // A shuttle skips the mobility test but not the fuel test above.
        if (!s->kind_flags[KIND_FLAG_SHUTTLE] && dynamic_is_immobile(craft)) return;
    }
    // Leaving when the engines already run keeps the sound and the contrail from being made twice.
    if (s->engines_running || !s->reactor_running) return;
    s->engines_running = 1;
    sound_play(dynamic_is_command_craft(craft) ? "CC_ENGINE_START.WAV" : "FIGHTER_ENGINE_START.WAV", nullptr, craft,
               0.0f, 1.0f, 0.0f);
    make_contrail(craft);
}

void weapons_arm(dynamic* craft)
{
    craft_slot* s = craft_slot_of(craft);
    // Weapons already armed end the call here, so the officer reports only a real change.
    if (!s || s->weapons_armed) return;
    s->weapons_armed = 1;
    if (dynamic_is_command_craft(craft)) officer_say("VXV87MTO");
}

void craft_reactor_stop(dynamic* craft)
{
    if (craft_slot* s = craft_slot_of(craft)) s->reactor_running = 0;
}

int mouse_flight = 0;
int joystick_turret_aim = 0;
int roll_yaw_exchange = 0;
float key_repeat_guard[KEY_REPEAT_GUARDS] = {};

void craft_reactor_start(dynamic* craft)
{
    craft_slot* s = craft_slot_of(craft);
    if (!s || !s->kind_flags[KIND_FLAG_COMMAND_CRAFT] || s->launch_state != LAUNCH_IN_WORLD || s->reactor_running)
        return;
    s->reactor_running = 1;
}
