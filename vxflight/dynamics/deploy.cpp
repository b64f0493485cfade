#include "vxflight/dynamics/deploy.h"

#include <cmath>

#include "player_assets/papi_craft.h"
#include "terrain/pte.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/region.h"

void dynamic_place_in_zone(dynamic* obj, region* r, const char* zone, float a, float b, int feet, int heading)
{
    if (!obj || !r || !r->key || !zone)
        return;
    double half = 0.0;
    const Pte2Mzone* z = pte_find_mzone(r->key, zone, &half);
    if (!z)
        return;
    const vec3d position{half - double(z->xCell) * 204800.0 - b, double(z->zCell) * 204800.0 - half + a,
                         double(feet) * 0.3048};
    const double angle = double(uint16_t(heading)) * (2.0 * M_PI / 65536.0);
    const vec3d aim{position.x + 1000.0 * std::cos(angle), position.y + 1000.0 * std::sin(angle), position.z};
    dynamic_place_facing(obj, &position, &aim);
    dynamic_halt(obj);
    obj->target = nullptr;
    obj->order_object = nullptr;
}

namespace {

// The shuttle number of one of the player's shuttles, -1 for anything else.
int shuttle_number(const dynamic* obj)
{
    const int slot = obj ? obj->slot_index : -1;
    return slot >= SLOT_FIRST_SHUTTLE && slot <= SLOT_LAST_SHUTTLE ? slot - SLOT_FIRST_SHUTTLE : -1;
}

}  // namespace

void shuttle_board_vehicle(dynamic* shuttle, int crew_slot)
{
    const int n = shuttle_number(shuttle);
    if (n >= 0) papi_crew_shuttle_to_other_craft(crew_slot, n);
}

void shuttle_leave_vehicle(dynamic* shuttle, int crew_slot)
{
    const int n = shuttle_number(shuttle);
    if (n >= 0) papi_crew_other_craft_to_shuttle(crew_slot, n);
}

void craft_deploy_marines(int, dynamic*) {}

// Declared for the waypoint commands; the shuttle's unit handling replaces them.
void shuttle_deploy_drone(dynamic*) {}
void shuttle_deploy_atv(dynamic*) {}
void shuttle_retrieve_drone(dynamic*, int) {}
void shuttle_retrieve_atv(dynamic*, int) {}

// --- declared for the orders' questions; the first-person stations and the
// self-destruct replace them ---------------------------------------------------
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/shell/mainloop.h"

bool player_self_destruct(int confirm)
{
    dynamic* craft = player_object;
    craft_slot* s = craft ? craft_slot_of(craft) : nullptr;
    if (!s || craft->anomaly || camera_sequence_state != 0) return false;
    const bool surface = region_is_surface(craft->region_ptr);
    const bool fighter = s->kind_flags[KIND_FLAG_FIGHTER] != 0;
    if (!surface && !fighter && !s->kind_flags[KIND_FLAG_ON_FOOT] && !s->kind_flags[KIND_FLAG_SHUTTLE] &&
        !s->kind_flags[KIND_FLAG_COMMAND_CRAFT])
        return false;
    if (confirm) dynamic_kill(craft, nullptr, 1, !surface && fighter ? "Player Eject" : "Self Destruct");
    return true;
}

void fp_station_wait() {}
