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

// --- the portal jump of a person, until the surface deployment lands

#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/attach.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/world/dynamic.h"

void dynamic_transport_to(dynamic* obj, dynamic*, const vec3d& position)
{
    if (!obj)
        return;
    vec3d back;
    mat3f_column(&obj->orientation.rotation, &back, 0);
    vec3d_scale_by(&back, -3.0f);
    vec3d p;
    vec3d_add(&p, &position, &back);
    dynamic_set_position(obj, p);
    obj->snapshot = p;
    working_position = p;
    if (obj->tower)
        dynamic_unlink_attachment(obj);
    dyn_ai_play_sound("TRANSPORTER.WAV", obj);
}
