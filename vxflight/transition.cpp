/*
 * Picks a spot beside a region's site with an aim point facing outward, and stands objects on the
 * ground of surface regions.
 */
#include "vxflight/transition.h"

#include <cstdio>

#include "host/win/crand.h"
#include "vxflight/dynamic.h"
#include "vxflight/region.h"
#include "vxflight/vxmain.h"

int32_t transit_warning_timer = 0;

void fighter_slots_check() {}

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
    // An index out of range, such as -1, becomes a random valid one; site_count is above 0 here,
    // so the modulo is defined.
    if (index < 0 || index >= r->site_count) index = crt_rand() % r->site_count;
    const region_site& site = r->sites[index];
    const object_header* s = site.object;
    const bool planetary = site.type >= 1 && site.type <= 3;
    const double spread = planetary ? crt_rand() % 200000 + 400000 : crt_rand() % 15000 + 15000;
    // The spread of at least 15,000 keeps d positive as the divisor below: radii 500 and 50 with a
    // spread of 20,000 give 20,550.
    const int32_t d = static_cast<int32_t>((s ? s->radius : 0.0f) + obj->radius + spread);
    const int32_t a = crt_rand() % d;
    const int32_t b = crt_rand() % d;
    vec3d offset;
    // The sideways parts stay below half of d and are never negative, so the offset runs mainly
    // along x before the turn.
    vec3d_set(&offset, d, a / 2, b / 2);
    // A site whose scene object is not loaded stands at its own point,
    // unturned.
    if (s) mat3f_transform(&offset, &offset, &s->orientation.rotation);
    vec3d_add(position, region_site_point(&site), &offset);
    // Adding the same offset again puts the aim point twice as far out, directly away from the
    // site.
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

void person_pick_model(dynamic*) {}

bool dynamic_place_on_ground(dynamic* obj, double x, double y)
{
    if (!obj->region_ptr || !region_is_surface(obj->region_ptr))
        return false;
    obj->position = {x, y, 0.0};
    // The orientation carries its own copy of the position, so both must change together.
    obj->orientation.position = obj->position;
    obj->inherited_flags |= 1;
    obj->contact_flag = 1;
    return true;
}

int32_t planet_entry_state = 0;

void player_enter_planet(const vec3d&) {}

void dock_command(dynamic*) {}
double dynamic_ceiling_altitude(const dynamic*) { return 4267.2; }

void player_ship_lost() {}
void shuttle_launch_tick(int) {}
void fighter_launch_tick(int) {}
