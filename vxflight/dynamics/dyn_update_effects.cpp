// Effects of the object update: gas damage in a gaseous atmosphere, the
// leak blasts of badly damaged craft and the flight-path trails.

#include <cmath>

#include "engine/effects/effectscene.h"
#include "engine/effects/explosionnode.h"
#include "engine/models/model_instance.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/planet/planets.h"
#include "vxflight/world/region.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/dynamics/xpldefs.h"
#include "vxflight/hud/radar.h"

int (*dyn_update_clock)() = clock_ms;
int dynamic_gas_hits = 0;
int dynamic_blast_effects = 0;

namespace {

// Starting at half of INT32_MIN lets the first request pass while keeping the subtraction in gate
// within int32_t: a clock at 0 gives 1,073,741,824, far above either period.
int32_t gas_last_hit = INT32_MIN / 2;
int32_t blast_last = INT32_MIN / 2;

int kind_of(const dynamic* obj) { return obj->def ? obj->def->kind : -1; }

// Real time gates shared by every object: a hit at most once per period.
bool gate(int32_t& last, int32_t period)
{
    const int32_t now = dyn_update_clock();
    // A refused call leaves the stamp alone, so refusals don't push the next hit back. With last
    // at 5000 and a period of 1000, 5999 is refused and 6000 passes.
    if (now - last < period)
        return false;
    last = now;
    return true;
}

}  // namespace

void dynamic_gas_atmosphere(dynamic* obj)
{
    // With DebugLog on and debug_level below 2 the player's object skips the whole step, so its
    // gas effect is neither set nor cleared.
    if (obj == player_object && DebugLog && debug_level < 2)
        return;
    region* r = obj->region_ptr;
    if (r && region_is_surface(r) && planet_gas_atmosphere) {
        const int k = kind_of(obj);
        // The gate has to be the last test: passing it stamps the shared clock, so an object of
        // another kind would otherwise use up the second. One craft's hit also holds off every
        // other craft for that period.
        if (k < 21 || k > 24 || !gate(gas_last_hit, 1000))
            return;
        if (obj->model)
            obj->model->SetGasEffect(true);
        ++dynamic_gas_hits;
        if (dynamic_is_command_craft(obj))
            ship_take_damage(obj, 5, 0);
        else
            dynamic_apply_damage(obj, 5, nullptr, "Gaseous atmosphere", 1, 0);
        return;
    }
    if (obj->cloak_state == CLOAK_ON && obj->model)
        obj->model->SetGasEffect(false);
}

bool dynamic_is_wrecked(const dynamic* obj)
{
    if (obj->presence != PRESENCE_IN_WORLD)
        return true;
    const int mask = obj->def ? object_def_death_mask(obj->def) : 0;
    // The order decides when several bits are set: a mask of 0x1C reads integrity[3], not
    // integrity[0]. A mask with none of these bits, or a missing def, falls through to the hull.
    if (mask & 0x18)
        return obj->integrity[3] == 0;
    if (mask & 0x04)
        return obj->integrity[0] == 0;
    return obj->hull <= 0;
}

void dynamic_spawn_blast_effect(dynamic* obj)
{
    if (!player_object || obj->region_ptr != player_object->region_ptr)
        return;
    if (obj->condition > 49 || dynamic_is_wrecked(obj))
        return;
    const int k = kind_of(obj);
    // The kinds that get through are 2, 3, 11-15, 17-28, 32 and 33; an object without a def counts
    // as -1 and drops out here.
    if (k < 2 || k > 33 || (k >= 4 && k <= 10) || k == 16 || (k >= 29 && k <= 31))
        return;
    // Tested after the object's own conditions so that an unsuitable object doesn't spend the
    // shared 3 seconds. A craft without a model still spends them and is counted, but draws
    // nothing.
    if (!gate(blast_last, 3000))
        return;
    // A short fire puff drifting back from the damaged craft for 3 seconds.
    ++dynamic_blast_effects;
    if (!obj->model)
        return;
    RenderNode* node = new BlastExplosionNode(obj->model, Vector4(0.0f, 0.0f, -25.0f), 3.0f);
    obj->model->AttachRenderNode(node);
    EffectScene::Instance()->AddNode(node);
}

void dynamic_emit_trail(dynamic* obj)
{
    if (!settings_flight_path_trails() || !obj->def || object_def_is_person(obj->def))
        return;
    region* r = obj->region_ptr;
    if (!r)
        return;
    const bool npc = obj->slot_index < 0 || obj->slot_index > SLOT_ON_FOOT;
    const bool ground_vehicle = !npc && dynamic_is_other_craft(obj);
    // Over a surface, objects outside the slots 0 to SLOT_ON_FOOT leave trails only while DebugLog
    // is on.
    if (npc && region_is_surface(r) && !DebugLog && !ground_vehicle)
        return;
    // Two of these tests protect later code: player_object is dereferenced just below, and a
    // negative radar_index would index before the start of radar_contacts.
    if (!player_object || planet_entry_state != 0 || obj->manoeuvre == MANOEUVRE_FIXED_ORBIT ||
        obj->tractor_holder || obj->radar_index < 0 || obj->cloak_state == CLOAK_ON)
        return;
    bool seen = false;
    const bool here = r == player_object->region_ptr;
    // Cockpit-side states 0, 6, 12 and 18 show only the player's selected target, with the first
    // display toggle on. State 31 takes anything in the player's region, while the tactical map
    // goes by the viewed region, which may be another one.
    switch (view_state) {
    case 0: case 6: case 12: case 18: {
        const craft_slot* slot = craft_slot_of(player_object);
        seen = here && slot && slot->selected_target == obj && slot->display_toggles[0] != 0;
        break;
    }
    case 31:
        seen = here;
        break;
    case VIEW_STATE_TACTICAL_MAP:
        seen = (tacops_filter & TACOPS_TRAILS) && viewed_region && r == viewed_region;
        break;
    default:
        break;
    }
    if (!seen)
        return;
    const float speed = vec3d_length(&obj->velocity);
    if (speed <= obj->radius)
        return;
    vec3d axis0, p;
    mat3f_column(&obj->orientation.rotation, &axis0, 0);
    vec3d_scale_by(&axis0, 2.0f * obj->radius);
    // The point lies two radii behind the nose axis, measured from working_position rather than
    // from obj, so that global must already hold this object's position. With radius 10, nose
    // along +x and x at 1000, the entry goes to 980.
    vec3d_sub(&p, &working_position, &axis0);
    if (obj->last_trail) {
        const object_header* last = static_cast<const object_header*>(obj->last_trail);
        vec3d d;
        vec3d_sub(&d, &p, &last->position);
        // Spacing follows distance, not frames: a craft of radius 10 must put its new point more
        // than 20 units from the last one.
        if (vec3d_length(&d) <= 2.0f * obj->radius)
            return;
    }
    trail_entry* e = region_add_timed_entry(r);
    // Without an entry last_trail stays unchanged, so a later call can try again.
    if (!e)
        return;
    // The entry is laid out as a header: its three vectors (the nose, the
    // left and the right side, each radius long) go in the columns of its
    // orientation, the size in the radius; it keeps the colour of the
    // craft's radar contact.
    object_header* h = reinterpret_cast<object_header*>(e);
    h->flags = 0x100008;
    h->position = p;
    h->orientation.position = p;
    h->radius = obj->radius;
    vec3d nose, left;
    mat3f_column(&obj->orientation.rotation, &nose, 0);
    mat3f_column(&obj->orientation.rotation, &left, 1);
    const vec3d sides[3] = {nose, left, {-left.x, -left.y, -left.z}};
    for (int c = 0; c < 3; ++c) {
        // Each pass fills one column, whose x, y and z sit three apart: c = 1 writes the left
        // vector to elements 1, 4 and 7. The columns have length radius, so this is not a pure
        // rotation.
        h->orientation.rotation[c] = static_cast<float>(sides[c].x * obj->radius);
        h->orientation.rotation[3 + c] = static_cast<float>(sides[c].y * obj->radius);
        h->orientation.rotation[6 + c] = static_cast<float>(sides[c].z * obj->radius);
    }
    trail_entry_countdown(e) = 5000;
    trail_entry_colour(e) = radar_contacts && obj->radar_index < RADAR_CONTACT_MAX ? radar_contacts[obj->radar_index].colour : 0;
    obj->last_trail = e;
}
