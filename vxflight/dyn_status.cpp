/*
 * Derives an object's condition from its integrity measures and answers model height queries; the
 * person and alignment entry points have no effect.
 */
#include "vxflight/dyn_status.h"

#include "vxflight/dyn_access.h"

#include "vxflight/dynamic.h"
#include "vxflight/objdefs.h"
#include "vxflight/xpldefs.h"

float dynamic_model_base_height(const dynamic* obj)
{
    if (!obj || !obj->def || obj->def->base_height < 0.0f) return 0.0f;
    return obj->def->base_height;
}

void person_react_to_hit(dynamic*, int) {}

void dynamic_update_damage_level(dynamic* obj)
{
    if (obj->def && object_def_is_person(obj->def)) {
        obj->condition = obj->integrity[2];
    } else {
        const int mask = obj->def ? object_def_death_mask(obj->def) : 0;
        int sum = 0, n = 0;
        if (mask & 0x01) { sum += obj->integrity[2]; ++n; }
        if (mask & 0x02) { sum += obj->integrity[1]; ++n; }
        if (mask & 0x04) { sum += obj->integrity[0]; ++n; }
        // Either bit of 0x18 adds integrity[3] once. With mask 0x09 and measures 80 and 41, the
        // sum 121 over 2 gives 60, the half being dropped.
        if (mask & 0x18) { sum += obj->integrity[3]; ++n; }
        obj->condition = static_cast<int16_t>(n ? sum / n : 0);
    }
    if (obj->damage_timer == 0 && obj->condition < obj->lowest_condition)
        obj->lowest_condition = obj->condition;
}

void person_animate_step(dynamic*, int32_t) {}

void dynamic_align_to(dynamic*, const xform3d*) {}
