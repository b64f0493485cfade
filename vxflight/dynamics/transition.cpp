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
#include "vxflight/people/people.h"
#include "vxflight/planet/vxplanet.h"
#include "vxflight/hud/info.h"
#include "vxflight/hud/radar.h"
#include "vxflight/world/region.h"
#include "vxflight/shell/vxmain.h"

int32_t transit_warning_timer = 0;

void transit_proximity_warnings() {}

void player_planet_entry_step() {}

int32_t transit_state = 0;
int32_t transit_timer_ms = 0;
char dock_station_name[16] = {};

void dynamic_place_at_site(dynamic* obj, region* r, int index, vec3d* position, vec3d* aim)
{
    if (!r || r->site_count <= 0 || !r->sites) {
        vec3d_set(position, 0.0, 0.0, 0.0);
        vec3d_set(aim, 10000000.0, 0.0, 0.0);
        return;
    }
    if (index < 0 || index >= r->site_count) index = crt_rand() % r->site_count;
    const region_site& site = r->sites[index];
    const object_header* s = site.object;
    const bool planetary = site.type >= 1 && site.type <= 3;
    const double spread = planetary ? crt_rand() % 200000 + 400000 : crt_rand() % 15000 + 15000;
    const int32_t d = static_cast<int32_t>((s ? s->radius : 0.0f) + obj->radius + spread);
    const int32_t a = crt_rand() % d;
    const int32_t b = crt_rand() % d;
    vec3d offset;
    vec3d_set(&offset, d, a / 2, b / 2);
    // A site whose scene object is not loaded stands at its own point,
    // unturned.
    if (s) mat3f_transform(&offset, &offset, &s->orientation.rotation);
    vec3d_add(position, region_site_point(&site), &offset);
    vec3d_add(aim, position, &offset);
}

region_site* craft_slot_planet_site(const craft_slot* slot)
{
    return slot ? slot->planet_site : nullptr;
}

void craft_slot_set_planet_site(craft_slot* slot, region_site* site)
{
    if (!slot) return;
    slot->planet_site = site;
    if (!site && DebugLog) std::fputs("NULL STATIC DATA STORED IN PLANET POINTER\n", DebugLog);
}

bool dynamic_place_on_ground(dynamic* obj, double x, double y)
{
    if (!obj->region_ptr || !region_is_surface(obj->region_ptr))
        return false;
    obj->position = {x, y, 0.0};
    object_moved(obj);
    obj->orientation.position = obj->position;
    obj->inherited_flags |= 1;
    obj->contact_flag = 1;
    return true;
}

int32_t planet_entry_state = 0;

void player_enter_planet(const vec3d&) {}

double dynamic_ceiling_altitude(const dynamic*) { return 4267.2; }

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
    transit_state = 3;
    transit_timer_ms = 8000;
}

void player_ship_lost()
{
    craft_slot& cc = craft_slots[SLOT_COMMAND_CRAFT];
    if (cc.launch_state == LAUNCH_DESTROYED) return;
    player_object = &cc;
    set_external_view(7, 1, external_distance);
    cc.launch_state = LAUNCH_DESTROYED;
    camera_sequence_state = 4;
    transit_state = 4;
    transit_timer_ms = 8000;
}
