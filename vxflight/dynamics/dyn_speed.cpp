#include "vxflight/dynamics/dyn_speed.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "vxflight/menus/menu.h"
#include "vxflight/world/anomaly.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/hud/info.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/planet/planets.h"
#include "vxflight/world/region.h"
#include "vxflight/dynamics/regupdate.h"
#include "engine/math/vecmath.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"

namespace {

// Opens a jump when the object may leave through hyperspace; true when it
// did (the speed is then left alone).
bool try_jump(dynamic* obj, dynamic* target, float r, int e)
{
    const object_def* def = obj->def;
    int c = static_cast<int>(5.0f * obj->radius + 2.0f * target->radius);
    c = std::min(c, 2000);
    const int kind = def->kind;
    if (obj->dead || !(r > 50.0f * static_cast<float>(c) + 320000.0f) || region_is_surface(obj->region_ptr) ||
        obj->jump_recharge != 0 || def->jump_time_base == 0 || e <= 74 || !(kind > 19 || kind == 12))
        return false;
    if (!anomaly_jump_possible(obj)) {
        obj->jump_recharge = 1000;
        return false;
    }
    for (int i = SLOT_FIRST_FIGHTER; i <= SLOT_LAST_FIGHTER; ++i) {
        craft_slot& s = craft_slots[i];
        if (s.launch_state == LAUNCH_IN_WORLD && (s.next_nav == obj || s.target == obj)) {
            dyn_ai_pilot_say(i, msg_lookup("PILOT_TARGET_JUMPING"));
            break;
        }
    }
    e = std::max(25, mul_div(e, dynamic_tow_percent(obj), 100));
    obj->anomaly = anomaly_add(obj->region_ptr, mul_div(def->jump_time_base, 100, e));
    if (obj->slot_index >= SLOT_FIRST_FIGHTER && obj->slot_index <= SLOT_LAST_FIGHTER)
        dyn_ai_pilot_say(obj->slot_index, msg_lookup("PILOT_JUMPING"));
    obj->jump_recharge = 0;
    if (DebugLog)
        std::fprintf(DebugLog, "%s entered hyperspace\n", info_object_label(obj));
    return true;
}

}  // namespace

void dynamic_hyperspace(dynamic* obj, dynamic* target, int)
{
    const object_def* def = obj->def;
    if (pause_count || !def || def->acc == 0.0f)
        return;
    if (obj->manoeuvre != MANOEUVRE_NONE && obj->manoeuvre != MANOEUVRE_FOLLOW && !dynamic_is_avoiding(obj))
        return;
    int e = dynamic_engine_percent(obj);
    const int tow = dynamic_tow_percent(obj);
    const float r = obj->target_range;
    if (target && r != 0.0f) {
        if (r < 4.0f)
            return;
        if (try_jump(obj, target, r, e))
            return;
        vec3d to_goal = working_vector_a;
        vec3d_sub(&to_goal, &to_goal, &working_position);
        vec3d nose;
        mat3f_column(&obj->orientation.rotation, &nose, 0);
        if (vec3d_opposed(&to_goal, &nose))
            return;
    }
    float f = static_cast<float>(e) * static_cast<float>(tow) * def->acc * 0.0001f;
    float goal = 0.0f;
    if (e > 24 && obj->manoeuvre != MANOEUVRE_AVOID_COLLISION_TURN) {
        float top = static_cast<float>(mul_div(def->vmax, tow * e, 10000));
        float cruise = static_cast<float>(mul_div(def->vcrs, e, 100));
        const bool surface = region_is_surface(obj->region_ptr);
        if (surface && cruise > 500.0f) {
            const vec3d p = obj->position;
            float h = static_cast<float>(p.z - planet_ground_height(&p));
            h = std::max(h, 500.0f);
            if (h < 1500.0f) {
                top *= h / 1500.0f;
                cruise *= h / 1500.0f;
            }
        }
        if ((def->flags & 0x08) && obj->manoeuvre == MANOEUVRE_YAW_ALIGN)
            f *= 0.2f;
        // A moving target only raises the cruise speed: a target all but at
        // rest (a halted station still losing its last drift) must not bring
        // the goal down to nothing short of it.
        if (target && (target->flags & OBJFLAG_DYNAMIC)) {
            const float v = static_cast<float>(vec3d_length(&target->velocity));
            cruise = std::max(cruise, 1.2f * v);
        }
        cruise = std::min(cruise, top);
        const float d = surface ? 100.0f : 10.0f;
        float k = top != 0.0f ? (r - d * def->close_distance) / top : 0.0f;
        k = std::clamp(k, 0.0f, 1.0f);
        goal = cruise + (top - cruise) * k;
    }
    // The speed value holds the length of the velocity (the movement step
    // leaves it there); flying backwards it counts as negative. Taken as it
    // stands, a craft backing away faster than its goal (an escort that
    // overshot its place and turned round) gets a negative step along its
    // nose, which drives it on backwards: its speed grows by the response
    // every frame until it leaves the region.
    float current = obj->speed;
    vec3d nose;
    mat3f_column(&obj->orientation.rotation, &nose, 0);
    if (vec3d_dot(&obj->velocity, &nose) < 0.0)
        current = -std::fabs(current);
    if (obj->manoeuvre == MANOEUVRE_FOLLOW && goal > current)
        make_contrail(obj);
    obj->speed = (goal - current) * f;
    obj->object_flags &= static_cast<uint8_t>(~0x10u);
}
