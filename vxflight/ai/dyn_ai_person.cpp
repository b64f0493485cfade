// The periodic decision step of persons (marines, crew on foot, soldiers and
// other people), the choice of a position on a supply platform and the
// reaction of a walking person that bumps into something.

#include <cstdlib>

#include "engine/math/matrix4.h"
#include "engine/models/model_instance.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/capture.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_tags.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/menus/menu.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/sound/vxsound.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

namespace {

// Upper bound for slot numbers and the size of the taken array in dynamic_pick_dock_port.
constexpr int PLATFORM_POSITIONS = 6;
constexpr int TAGTYPE_PLATFORM_POSITION = 5;
constexpr float PLATFORM_NEAR = 5000.0f;
constexpr int32_t BUMP_BACK_OFF_MS = 2500;

bool in_world(const dynamic* o)
{
    return o && o->presence == PRESENCE_IN_WORLD;
}

// Also guards the casts from object_header to dynamic below. Null is not active.
bool active(const object_header* o)
{
    return o && (o->flags & OBJFLAG_DYNAMIC);
}

bool active_person(const object_header* o)
{
    return active(o) && dynamic_is_person(o);
}

float distance(const dynamic* a, const dynamic* b)
{
    vec3d d;
    vec3d_sub(&d, &a->position, &b->position);
    return vec3d_length(&d);
}

// A platform without a model of its own uses its group's; the result is null when there is
// neither.
ModelInstance* platform_model(const dynamic* platform)
{
    if (platform->model)
        return platform->model;
    return platform->group ? platform->group->model : nullptr;
}

// Stays 0 without a model, so such a platform is never picked.
int platform_positions(const dynamic* platform)
{
    int16_t n = 0;
    if (ModelInstance* m = platform_model(platform))
        model_count_tags(TAGTYPE_PLATFORM_POSITION, &n, m);
    return n;
}

// The leader and the guarded object: ones in another region are dropped
// (true: nothing else this step); the defended object is left in
// *defended, and whether a leader is in the world in *leader_here.
bool follow_or_defend(dynamic* obj, dynamic** defended, bool* leader_here)
{
    // References into the object, so assigning null below really drops the link.
    dynamic*& leader = ai_leader(obj);
    dynamic*& guarded = ai_guarded(obj);
    *defended = nullptr;
    *leader_here = false;
    if (leader) {
        if (!in_world(leader)) {
            leader = nullptr;
        } else if (leader->region_ptr != obj->region_ptr) {
            // Only a leader that is in the world but in another region ends the step. One that has
            // left the world is dropped and the guarded object is still looked at.
            leader = nullptr;
            return true;
        } else {
            *defended = leader;
            *leader_here = true;
        }
    }
    if (guarded) {
        if (in_world(guarded) && guarded->region_ptr == obj->region_ptr)
            *defended = guarded;
        else
            guarded = nullptr;
    }
    return false;
}

// Last resort of fp_ai. On a surface it gives the person a patrol path; elsewhere a person with
// nothing left to do leaves or breaks off its hunt.
void idle_step(dynamic* obj)
{
    if (region_is_surface(obj->region_ptr)) {
        if (!obj->patrol_path && obj->tactical != TACTICAL_HALT) {
            vec3d point;
            dynamic_make_patrol_path(obj, &point);
        }
        return;
    }
    if (dynamic_on_area_order(obj) || obj->slot_index >= 0 || obj->target || ai_order_target(obj) ||
        ai_station(obj))
        return;
    // A person following someone other than its owner stays with that leader.
    if (ai_leader(obj) && ai_leader(obj) != obj->owner)
        return;
    const uint8_t o = obj->order;
    // While the order still carries a parameter the step ends here, so leaving or breaking off
    // waits for a later step, even when the parameter is reset now.
    if ((o == ORDER_SAD || o == ORDER_SEAD || o == ORDER_CAP) && ai_order_param(obj) != -1) {
        if (ai_order_flag_low(obj)) {
            dynamic_set_order_param_byte2(obj, 0);
            dynamic_set_order_param16(obj, -1);
        }
        return;
    }
    if (!obj->owner)
        dynamic_flee(obj, ORDER_LEAVE);
    else if (dynamic_on_hunting_order(obj))
        dynamic_break_off(obj);
}

}  // namespace

// The order of the stages is their priority: reaction to hostiles, unit recovery, walking, the
// current order, defence, and at last a free target search. Each stage that takes charge returns,
// so the later ones see only what is left over.
void fp_ai(dynamic* obj)
{
    const object_def* def = obj->def;
    if (!def)
        return;
    ai_state_bits(obj) &= static_cast<uint8_t>(~0x80u);
    // Stands before the player test, so the player's own person reacts too.
    if (!(def->flags & 0x8000) && !object_tracking_off && !ai_disabled(obj))
        react_to_hostiles(obj);
    if (transit_state != 0 || obj == player_object)
        return;

    if (obj->slot_index < 0) {
        carrier_recover_units(obj);
        // A person without a slot that is bound for a navigation object, such as the platform set
        // by dynamic_pick_dock_port, decides nothing further.
        if (ai_nav_object(obj))
            return;
    }

    if (obj->order == ORDER_NONE || obj->order == ORDER_BAIL_OUT) {
        // Without an order only a person in target search goes on, and it is given ORDER_SAD so
        // that the order code below has something to work with.
        if (obj->tactical != TACTICAL_TARGET_SEARCH)
            return;
        obj->order = ORDER_SAD;
    }

    if (dynamic_ai_walk_cycle(obj))
        return;

    if (ai_nav_object(obj) && obj->target)
        return;
    // Taken before the order stage and the searches can change the target, so that
    // dynamic_warn_player can compare old and new.
    dynamic* const before = obj->target;

    if (dynamic_ai_order_stage(obj, true))
        return;
    // The preference for a kind ends with a released strike.
    dynamic_release_taken_strike(obj, true);

    dynamic* defended = nullptr;
    bool leader_here = false;
    if (follow_or_defend(obj, &defended, &leader_here))
        return;
    dynamic* attacker = nullptr;
    if (defended) {
        // The second search, with 0, runs only when the first finds nothing. For a person
        // defending nobody it is put off until after the order target has been considered.
        attacker = dynamic_find_target(obj, defended, 75000, FIND_ATTACKING_CENTRE);
        if (!attacker)
            attacker = dynamic_find_target(obj, defended, 0, FIND_ATTACKING_CENTRE);
    } else {
        attacker = dynamic_find_target(obj, obj, 75000, FIND_ATTACKING_SELF);
    }
    // An escort stays with its leader and leaves the attackers to it.
    if (attacker && !leader_here) {
        // Stored as order target as well, so that a later step can restore it if the current
        // target is lost.
        ai_order_target(obj) = attacker;
        dynamic_set_target(obj, attacker);
        if (obj->tactical != TACTICAL_HALT)
            obj->tactical = TACTICAL_PURSUE;
        return;
    }

    // Must come before the lines below, which copy the order target into the current target.
    if (ai_order_target(obj) && !in_world(ai_order_target(obj)))
        ai_order_target(obj) = nullptr;
    if (!obj->target)
        dynamic_set_target(obj, ai_order_target(obj));
    else if (!in_world(obj->target))
        dynamic_set_target(obj, nullptr);
    // With neither leader nor order target the search result replaces the current target on each
    // step, and finding nothing clears it.
    if (!leader_here && !ai_order_target(obj)) {
        dynamic* t = dynamic_find_target(obj, obj, 0, FIND_ATTACKING_SELF);
        if (!t)
            t = dynamic_find_target(obj, obj, 0, 0);
        dynamic_set_target(obj, t);
    }
    dynamic_warn_player(obj, before);
    // A target cleared above for having left the world is replaced by the order target within the
    // same step.
    if (!obj->target)
        dynamic_set_target(obj, ai_order_target(obj));
    if (active(obj->target) && obj->target->def && obj->target->def->kind == ai_order_param(obj))
        dynamic_set_order_param_byte2(obj, 1);
    idle_step(obj);
}

// Reserves a free position for a person on a supply platform of its region. Occupancy is not
// stored on the platform but worked out from the navigation object and slot of the other persons.
// The person's fields are written only at the end, so a failed search leaves its earlier choice
// alone.
void dynamic_pick_dock_port(dynamic* self)
{
    if (!active_person(self) || !self->region_ptr)
        return;
    dynamic* chosen = nullptr;
    int chosen_slot = -1;
    float chosen_distance = 0.0f;
    for (object_header* h = self->region_ptr->objects; h; h = h->next) {
        if (!active(h) || !dynamic_is_supply_platform(static_cast<dynamic*>(h)))
            continue;
        dynamic* s = static_cast<dynamic*>(h);
        const float d = distance(self, s);
        // The first usable platform is taken at any distance; a later one must be within 5000 and
        // no farther than the choice so far. With platforms at 9000, 7000 and 4000 in list order,
        // the second is passed over and the third wins.
        if (chosen && !(d < PLATFORM_NEAR && d <= chosen_distance))
            continue;
        // A position exists only for each of the platform's tags.
        const int positions = std::min(PLATFORM_POSITIONS, platform_positions(s));
        bool taken[PLATFORM_POSITIONS] = {};
        bool rejected = false;
        for (object_header* k = self->region_ptr->objects; k && !rejected; k = k->next) {
            // Skipping the person itself leaves the slot it may already hold free to be chosen
            // again.
            if (k == self || !active_person(k))
                continue;
            dynamic* other = static_cast<dynamic*>(k);
            if (ai_nav_object(other) != s)
                continue;
            const int32_t slot = ai_platform_slot(other);
            // Keeps a slot number outside 0 to 5 from indexing past the array.
            if (slot >= 0 && slot < PLATFORM_POSITIONS)
                taken[slot] = true;
            // Hostility in either direction rules out the whole platform, not just the one
            // position.
            rejected = alliance_is_hostile(self, other, false) || alliance_is_hostile(other, self, false);
        }
        if (rejected)
            continue;
        // Takes the lowest free slot. A full platform leaves the earlier choice in place.
        for (int i = 0; i < positions; ++i) {
            if (!taken[i]) {
                chosen = s;
                chosen_slot = i;
                chosen_distance = d;
                break;
            }
        }
    }
    if (!chosen)
        return;
    const int n = platform_positions(chosen);
    if (n <= chosen_slot)
        return;
    // Two points per tag, start and end, so slot 2 uses entries 4 and 5.
    vec3d* tags = static_cast<vec3d*>(std::malloc(sizeof(vec3d) * 2 * n));
    if (!tags) {
        alloc_failed("Dyn_ai", __LINE__);
        return;
    }
    // The collector gets the address of a separate pointer, so tags still marks the start of the
    // block for indexing and for free.
    vec3d* cursor = tags;
    model_collect_tags(TAGTYPE_PLATFORM_POSITION, &cursor, platform_model(chosen), Matrix4(), chosen);
    vec3d start, end;
    // Rotated by the platform's attitude here and shifted by its position below, which gives world
    // points fixed at the moment of choice.
    mat3f_transform(&start, &tags[2 * chosen_slot], &chosen->orientation.rotation);
    mat3f_transform(&end, &tags[2 * chosen_slot + 1], &chosen->orientation.rotation);
    std::free(tags);
    vec3d_add_to(&start, &chosen->position);
    vec3d_add_to(&end, &chosen->position);
    ai_steer_offset(self) = start;
    ai_set_steer_end(self, end);
    ai_platform_slot(self) = chosen_slot;
    // Together with the slot number this marks the position as taken for the others that search
    // later.
    ai_nav_object(self) = chosen;
}

void dynamic_walk_bump(dynamic* person)
{
    switch (person->tactical) {
    case TACTICAL_WALK_REV_BACK:
    case TACTICAL_WALK_REV_LEFT:
    case TACTICAL_WALK_REV_RIGHT:
        // Bumping while already backing off stops the person instead of choosing another way back.
        // The timer is left as it is.
        person->tactical = TACTICAL_WALK_PAUSE;
        ai_walk_speed(person) = 0.0f;
        break;
    case TACTICAL_WALK_AHEAD:
    case TACTICAL_WALK_PAUSE:
    case TACTICAL_WALK_TURN_LEFT:
    case TACTICAL_WALK_TURN_RIGHT:
        ai_walk_speed(person) = 0.0f;
        // Picks one of the three reverse states at random, which relies on their values being
        // consecutive from TACTICAL_WALK_REV_BACK.
        person->tactical = static_cast<uint8_t>(TACTICAL_WALK_REV_BACK + dyn_ai_rand() % 3);
        ai_timer(person) = BUMP_BACK_OFF_MS;
        ai_interval(person) = BUMP_BACK_OFF_MS;
        break;
    default:
        break;
    }
}
