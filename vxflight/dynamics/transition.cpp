#include "vxflight/dynamics/transition.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "host/win/crand.h"
#include "player_assets/papi.h"
#include "vxflight/menus/menu.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/people/people.h"
#include "vxflight/planet/vxplanet.h"
#include "vxflight/hud/info.h"
#include "vxflight/hud/radar.h"
#include "vxflight/world/region.h"
#include "vxflight/shell/vxmain.h"

void transit_say(int speaker, const char* text, const char* voice, int ms)
{
    const char* voices[2] = {voice, nullptr};
    people_say(speaker, text, voice ? voices : nullptr, ms, 15, 0);
}

void transit_say_key(int speaker, const char* key, const char* voice, int ms)
{
    transit_say(speaker, msg_lookup(key), voice, ms);
}

void transit_queue_voice(const char* wav, int ttl)
{
    if (main_loop_hooks.sound_queue_voice) main_loop_hooks.sound_queue_voice(wav, ttl);
}

int32_t transit_state = 0;
int32_t transit_timer_ms = 0;

void transit_state_step(int32_t ms)
{
    if (transit_state == 0) return;
    transit_timer_ms -= ms;
    if (transit_timer_ms > 0) return;
    transit_timer_ms = 0;
    transit_state = 0;
}
char dock_station_name[16] = {};

// --- switching craft ------------------------------------------------------------------

void player_switch_craft(int a)
{
    viewed_region = nullptr;
    if (!player_object || a < 0 || a >= CRAFT_SLOT_COUNT) return;
    craft_slot& s = craft_slots[a];
    if (s.launch_state == LAUNCH_POD_OUT) return;
    if (s.kind_flags[KIND_FLAG_OTHER_CRAFT] && s.launch_state == LAUNCH_IN_WORLD && s.region_ptr &&
        !region_is_surface(s.region_ptr))
        return;
    dynamic* previous = player_object;
    dynamic* cc = &craft_slots[SLOT_COMMAND_CRAFT];
    if (a == SLOT_COMMAND_CRAFT) {
        if (craft_slots[SLOT_COMMAND_CRAFT].launch_state == LAUNCH_ABOARD) return;
        player_object = cc;
    } else {
        if (s.launch_state == LAUNCH_STOLEN_FLYING) return;
        if (s.launch_state == LAUNCH_IN_WORLD) {
            player_object = &s;
        } else {
            if (player_object != cc || a > SLOT_LAST_OTHER_CRAFT) return;
            if (!launch_craft(&s, cc, nullptr)) return;
        }
    }
    transit_set_player_mode(previous, view_state);
}

void transit_set_player_mode(dynamic* previous, int number)
{
    palette_daylight = -1;
    const craft_slot* s = player_object ? craft_slot_of(player_object) : nullptr;
    if (!s) return;
    static const int modes[6] = {0, 6, 12, 18, -1, 24};
    int mode = view_state;
    for (int f = 0; f < 6; ++f)
        if (s->kind_flags[f] && modes[f] >= 0) {
            mode = modes[f];
            break;
        }
    view_state = mode;
    camera_sequence_state = 0;
    external_view_on = 0;
    watched_object = s->selected_target;
    radar_contact_count = -1;
    radar_cycle_target(0);
    if (previous == player_object && number == view_state) return;
    if (number == 32) viewed_region = nullptr;
    // The planet texture cache follows the region shown.
    if (!previous || previous->region_ptr != player_object->region_ptr) planet_texture_cache_clear();
}

void player_craft_create(dynamic*) {}

void person_pick_model(dynamic* person)
{
    craft_slot* s = person ? craft_slot_of(person) : nullptr;
    if (!s) return;
    static const char* const models[] = {"OFFICER_MCMDR.3D",  "OFFICER_FCMDR.3D", "MARINE_INFANTRY.3D",
                                         "MARINE_EFORCE.3D",  "MARINE_AFORCE.3D", "MARINE_RFORCE.3D",
                                         "MARINE_ECORPS.3D",  "MARINE_MCORPS.3D", "MARINE_SFORCE.3D",
                                         "PILOT_MALE.3D",     "PILOT_FEMALE.3D"};
    const char* model = crew_model_name(0);
    for (const char* m : models)
        if (model && strcasecmp(model, m) == 0) {
            vec3d_set(&s->eye_offset, -0.1, 0.0, 0.0);
            return;
        }
}

// --- losses -------------------------------------------------------------------------------

void player_craft_wrecked()
{
    craft_slot* s = player_object ? craft_slot_of(player_object) : nullptr;
    if (!s || s->launch_state == LAUNCH_DESTROYED) return;
    s->launch_state = LAUNCH_DESTROYED;
    set_external_view(3, 1, external_distance);
    external_distance *= 0.5f;
    camera_sequence_state = 3;
    camera_sequence_timer_ms = 8000;
}

void player_ship_lost()
{
    craft_slot& cc = craft_slots[SLOT_COMMAND_CRAFT];
    if (cc.launch_state == LAUNCH_DESTROYED) return;
    player_object = &cc;
    set_external_view(7, 1, external_distance);
    cc.launch_state = LAUNCH_DESTROYED;
    camera_sequence_state = 4;
    camera_sequence_timer_ms = 8000;
}
