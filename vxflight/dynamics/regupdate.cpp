/*
 * Advances a region by one frame: objects first, then shots, then contacts, removals and the event
 * camera. region_update_objects drives it in two walks over the object list, one that counts
 * threats and notes old positions and one that updates, fires and moves attachments. The helpers
 * for thrown, falling and bouncing bodies work on the global working_position, which must hold the
 * body's position on entry and is committed at the end. The request, switch and camera globals at
 * the top are the links to the rest of the program.
 */
#include "vxflight/dynamics/regupdate.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "vxflight/world/angles.h"
#include "vxflight/dynamics/avoid.h"
#include "vxflight/world/class.h"
#include "vxflight/dynamics/crash.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_remove.h"
#include "vxflight/dynamics/guidance.h"
#include "vxflight/dynamics/dyn_turn.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/dynamics/firectl.h"
#include "vxflight/hud/info.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/people/people.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/world/region.h"
#include "vxflight/dynamics/hull.h"
#include "vxflight/planet/planets.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/shell/worldframe.h"

// The two requests are consumed by player_fire, which clears them even when the craft cannot fire,
// so a refused shot does not go off later.
uint8_t player_gun_request = 0;
uint8_t player_missile_request = 0;
// Set when a missile request is taken and not cleared in player_fire; until it is cleared
// elsewhere, further missile requests wait.
uint8_t player_missile_latch = 0;
region* chosen_view_region = nullptr;
// A reference to a diagnostic switch, not a copy: changing either one changes the other.
uint8_t& collisions_disabled = diag_switches[DIAG_COLLISION];
int region_fire_requests = 0;
uint8_t& missile_tracking_disabled = diag_switches[DIAG_MISSILE_TRACKING];
uint8_t& turret_tracking_disabled = diag_switches[DIAG_TURRET_TRACKING];

region* event_camera_region = nullptr;
int32_t event_camera_state = 0;
float event_camera_distance = 0.0f;
float event_camera_far = 10000.0f;
int32_t event_camera_pitch = 0;
int32_t event_camera_yaw = 0;

namespace {

const object_def* shot_definition(const shot* s)
{
    // The shot's own definition wins over its table index; the result is null when neither is
    // usable, so callers test it.
    if (s->weapon_def)
        return s->weapon_def;
    if (object_def_table && s->def_index < object_def_count)
        return &object_def_table[s->def_index];
    return nullptr;
}

int owner_kind(const dynamic* owner)
{
    return owner && owner->def ? owner->def->kind : -1;
}

// A negative slot index marks an owner outside the craft slots; a missing owner does not count.
bool npc_owner(const dynamic* owner)
{
    return owner && owner->slot_index < 0;
}

void set_region_bit(region* r, uint32_t bit)
{
    if (r)
        region_set_flags(r, region_flags(r) | bit);
}

// Turns an orientation about a world axis by a 32-bit binary angle.
void turn_about(xform3d* x, const vec3d* axis, uint32_t angle)
{
    xform3d turn;
    orientation_rotate_axis(&turn, axis->x, axis->y, axis->z, angle);
    // The source is copied because the result is written over it, and the position is put back
    // because a turn must not shift the object.
    const xform3d old = *x;
    const vec3d keep = x->position;
    xform3d_concat(x, &turn, &old);
    x->position = keep;
    x->rotated = 1;
}

void spin_axis(xform3d* x, int axis, uint32_t angle)
{
    if (axis == 0)
        xform3d_rotate_x(x, angle);
    else if (axis == 1)
        xform3d_rotate_y(x, angle);
    else
        xform3d_rotate_z(x, angle);
}

region* view_region()
{
    if (chosen_view_region)
        return chosen_view_region;
    return player_object ? player_object->region_ptr : nullptr;
}

const char* owner_label(const shot* s)
{
    if (s->owner)
        return info_object_label(s->owner);
    return (s->flags & OBJFLAG_DYNAMIC) ? info_object_label(static_cast<const dynamic*>(s)) : "";
}

// R · R_oldᵀ · c for each column of the attached object's orientation.
void carry_attachments(dynamic* obj, const mat3f& old_rotation)
{
    const mat3f& R = obj->orientation.rotation;
    for (attach_node* n = obj->attachments; n; n = n->next) {
        dynamic* a = n->object;
        if (!a)
            continue;
        vec3d p;
        // The offset is stored in the carrier's own axes, so it is turned by the new rotation
        // before the carrier's position is added.
        mat3f_transform(&p, &n->offset, &R);
        vec3d_add_to(&p, &obj->orientation.position);
        a->position = p;
        object_moved(a);
        a->orientation.position = p;
        // The columns are read from a copy, so writing one back does not disturb those still to
        // come. Each is first taken into the carrier's old axes and then out through the new ones,
        // which keeps the object's attitude relative to the carrier.
        mat3f m = a->orientation.rotation;
        for (int c = 0; c < 3; ++c) {
            vec3d col, local, out;
            mat3f_column(&m, &col, c);
            mat3f_transform_transposed(&local, &col, &old_rotation);
            mat3f_transform(&out, &local, &R);
            a->orientation.rotation[c] = static_cast<float>(out.x);
            a->orientation.rotation[3 + c] = static_cast<float>(out.y);
            a->orientation.rotation[6 + c] = static_cast<float>(out.z);
        }
        a->orientation.rotated = 1;
    }
}

// The node of a rider follows where the rider's own update put it.
void follow_host(dynamic* obj)
{
    dynamic* host = obj->tower;
    if (!host || !(host->flags & OBJFLAG_DYNAMIC))
        return;
    for (attach_node* n = host->attachments; n; n = n->next) {
        if (n->object != obj)
            continue;
        // Compares where the node would put the rider with where it really is and adds the
        // difference to the offset. With an unturned host at x = 100, an offset of 10 and a rider
        // at 112, the offset becomes 12, so the next carry keeps the rider's own movement.
        const mat3f& R = host->orientation.rotation;
        vec3d where, d, local;
        mat3f_transform(&where, &n->offset, &R);
        vec3d_add_to(&where, &host->orientation.position);
        vec3d_sub(&d, &obj->position, &where);
        mat3f_transform_transposed(&local, &d, &R);
        vec3d_add_to(&n->offset, &local);
        return;
    }
}

void player_fire(dynamic* obj)
{
    // The cast relies on the player object being a craft slot record, not just a dynamic.
    craft_slot* slot = static_cast<craft_slot*>(obj);
    const bool can_fire = !obj->anomaly && slot->weapons_armed;
    if (player_gun_request) {
        if (can_fire && (info_has_guns(obj) || dynamic_is_other_craft(obj)) && obj->def) {
            // Fixed guns come before turrets: a craft that has both fires its guns from this
            // request.
            if (obj->def->gun_tags.count != 0)
                dynamic_launch_ordnance(obj, 1);
            else if (obj->def->turret_tags.count != 0)
                dynamic_launch_ordnance(obj, 3);
        }
        player_gun_request = 0;
    }
    if (player_missile_request && !player_missile_latch) {
        player_missile_latch = 1;
        if (can_fire && info_has_missiles(obj))
            dynamic_launch_ordnance(obj, 4);
        player_missile_request = 0;
    }
}

void lost_tractor_lock(dynamic* obj)
{
    // The holder is used without a test, so this may be called only while tractor_holder is set,
    // as region_update_objects does.
    dynamic* holder = obj->tractor_holder;
    if (holder->slot_index == SLOT_COMMAND_CRAFT) {
        const char* const voices[2] = {"VXV88ITO.WAV", nullptr};
        people_say(8, msg_lookup("VXV88ITO"), voices, 500, 15, 4);
    }
    obj->tractor_holder = nullptr;
    if (DebugLog)
        fprintf(DebugLog, "%s lost tractor lock\n", info_object_label(obj));
    radar_refresh_contact_colour(obj);
}

void shot_pass(region* r, int ms)
{
    // The last frame's copy of the list gives the shots ahead; this pass
    // takes the copy the walks after it use.
    static shot_list_hint last;
    // The swap hands last frame's list to the local copy and frees the other for refilling without
    // a new allocation. Its contents serve as prefetch hints, while the walk itself follows the
    // live links.
    std::swap(last, region_shot_hint);
    region_shot_hint.of = r;
    region_shot_hint.shots.clear();
    size_t place = 0;
    for (object_header* h = r->shots; h; h = h->next) {
        shot* s = static_cast<shot*>(h);
        region_shot_hint.shots.push_back(h);
        // Shots lie apart too: one further on is asked for whole (from the
        // last frame's copy, else the one after the next).
        const object_header* ahead = last.after(r, &place, h, 4);
        if (!ahead && h->next)
            ahead = h->next->next;
        if (ahead) {
            const char* bytes = reinterpret_cast<const char*>(ahead);
            for (size_t at = 0; at < sizeof(shot); at += 64)
                __builtin_prefetch(bytes + at, 1, 3);
        }
        // Both are set to the place before the move. shot_move then advances the snapshot, so
        // prev_position and snapshot become the two ends of this frame's path.
        s->snapshot = s->position;
        s->prev_position = s->snapshot;
        // A life of -2 leads to the replacement below. A positive life counts down and ends at -1,
        // and 0 is not counted down at all.
        if (s->life_ms != -2) {
            if (s->owner_guard_ms != 0) {
                s->owner_guard_ms -= ms;
                if (s->owner_guard_ms < 0) {
                    s->owner_guard_ms = 0;
                    // Once the guard time is over, the last object hit is forgotten.
                    s->last_collided = nullptr;
                }
            }
            if (s->life_ms != 0) {
                s->life_ms -= ms;
                if (s->life_ms <= 0) {
                    s->life_ms = -1;
                    if (!(s->flags & SHOTFLAG_NO_MISS_LOG) && debug_level > 3 && DebugLog)
                        fprintf(DebugLog, "%s missed target\n", owner_label(s));
                }
            }
            // A spent shot stands still unless its flag lets it fly on.
            if (s->life_ms > 0 || (s->flags & SHOTFLAG_MOVES_WHEN_SPENT)) {
                working_position = s->position;
                shot_move(s, ms);
            }
            continue;
        }
        const object_def* def = shot_definition(s);
        if (def && !(def->flags & 0x800) && s->presence == PRESENCE_IN_WORLD &&
            objdef_spent_index >= 0 && objdef_spent_index < object_def_count) {
            // Index and pointer are changed together so that both name the spent definition. The
            // pointer must be set before the life is read through it, and the new life replaces
            // the -2.
            s->def_index = static_cast<uint16_t>(objdef_spent_index);
            s->weapon_def = &object_def_table[objdef_spent_index];
            s->life_ms = s->weapon_def->life_ms;
            dynamic_kill(s, nullptr, 0, "Energy Depletion");
        }
    }
}

// Asks for the lines of a record that its update reads: all of it up to the
// tyres, the gun seats to the turret table's flag and the flags of the
// first mounts (the muzzle search of a shot). The tyres and the rest of the
// mounts stay out of the cache (a vehicle or a turret craft reads them when
// it needs them).
void prefetch_update_lines(const dynamic* n)
{
    // These are hints to the processor cache and change no result. The ranges follow the field
    // order of the record, so moving fields there changes which lines are fetched.
    const char* base = reinterpret_cast<const char*>(n);
    const auto ask = [](const char* from, const char* to) {
        for (const char* at = from; at < to; at += 64)
            __builtin_prefetch(at, 0, 2);
    };
    ask(base, reinterpret_cast<const char*>(&n->tyres[0]));
    ask(reinterpret_cast<const char*>(&n->gun_seat[0]), reinterpret_cast<const char*>(&n->turret_mounts[0]));
    for (int m = 0; m < 4; ++m)
        __builtin_prefetch(&n->turret_mounts[m].present, 0, 2);
}

}  // namespace

bool dynamic_is_avoiding(const dynamic* obj)
{
    return obj->manoeuvre == MANOEUVRE_AVOID_COLLISION ||
           obj->manoeuvre == MANOEUVRE_AVOID_COLLISION_TURN ||
           obj->manoeuvre == MANOEUVRE_AVOID_FOLLOW;
}

// Bodies keep their rest state and contact clock in person fields, which a
// grenade or a loose body never uses, and their accumulated turn in the
// record's spin angles.
uint8_t& dynamic_rest_state(dynamic* obj) { return obj->person_state[11]; }
int32_t& dynamic_contact_clock(dynamic* obj) { return obj->person_counters[14]; }
int32_t* dynamic_ballistic_turn(dynamic* obj) { return obj->spin; }

// States 0 and 1 swap on each contact and restart the contact clock. From state 2 the next contact
// ends in 3, which means at rest and makes dynamic_ballistic_step return early. State 3 stays as
// it is.
void dynamic_bounce_step(dynamic* obj)
{
    uint8_t& rest = dynamic_rest_state(obj);
    if (rest == 0 || rest == 1) {
        rest = rest == 0 ? 1 : 0;
        dynamic_contact_clock(obj) = 0;
    } else if (rest == 2) {
        rest = 3;
        vec3d_zero(&obj->velocity);
    }
}

void dynamic_age_sprites(dynamic* obj)
{
    // Walks with a pointer to the link instead of the node, so the first sprite is unlinked like
    // any other. The link is moved on before the node is freed.
    animated_sprite** link = &obj->sprites;
    while (*link) {
        animated_sprite* s = *link;
        s->time_left_ms -= frame_ms;
        if (s->time_left_ms <= 0) {
            *link = s->next;
            free(s);
        } else {
            link = &s->next;
        }
    }
}

void shot_move(shot* s, int ms)
{
    const object_def* def = shot_definition(s);
    if (def && (def->flags & 0x800))
        return;
    region* r = s->region_ptr;
    // Gravity acts only in a surface region: a step of 50 ms takes 0.49 off the vertical speed.
    if (s->flags & SHOTFLAG_GRAVITY) {
        if (r && region_is_surface(r))
            s->velocity.z += -9.8 * (ms * 0.001);
    } else {
        set_region_bit(r, REGION_MOVED_FREE);
    }
    const int32_t rate = shot_spin_rate(s);
    if (rate != 0) {
        const vec3d* axis = &s->motion_work;
        // The rate is per second in 65536ths of a turn. A rate of 16384 over 500 ms gives 8192,
        // shifted to 0x20000000, an eighth of a turn.
        turn_about(&s->orientation, axis, static_cast<uint32_t>(mul_div(rate, ms, 1000)) << 16);
        // Repeated small turns let rounding errors build up, so the axes are made square and of
        // unit length again.
        orientation_orthonormalize(&s->orientation);
    } else if (def) {
        for (int a = 0; a < 3; ++a)
            if (def->spin[a] != 0)
                spin_axis(&s->orientation, a, static_cast<uint32_t>(def->spin[a]) << 16);
    }
    vec3d step;
    vec3d_scale(&step, &s->velocity, static_cast<float>(ms * 0.001));
    // The place is kept in the orientation, the position and the snapshot; all three must agree
    // when the move ends.
    vec3d_add_to(&s->orientation.position, &step);
    working_position = s->orientation.position;
    s->position = working_position;
    s->snapshot = working_position;
}

void dynamic_ground_impact(dynamic* obj, float dt)
{
    region* r = obj->region_ptr;
    set_region_bit(r, REGION_MOVED_FREE);
    vec3d step;
    vec3d_scale(&step, &obj->velocity, dt);
    vec3d_add_to(&working_position, &step);
    double h = planet_ground_height(&working_position);
    // Ground below zero counts as height zero, so a body cannot fall beneath that level.
    if (h < 0.0)
        h = 0.0;
    if (r && region_is_surface(r) && h + obj->radius > working_position.z) {
        if (obj->presence == PRESENCE_IN_WORLD)
            dynamic_kill(obj, nullptr, 0, "Ground Impact");
        // The position is not committed after an impact, so the body stays where it was before
        // this step.
        return;
    }
    if (obj->def) {
        obj->speed = (static_cast<float>(obj->def->vmax) - obj->speed) * dt * obj->def->acc / 100.0f;
        const vec3d push{obj->speed, 0.0, 0.0};
        vec3d world;
        // The push lies along the body's own x axis and is turned into world axes. It is added
        // after the move, so it first shows in the next step.
        mat3f_transform(&world, &push, &obj->orientation.rotation);
        vec3d_add_to(&obj->velocity, &world);
    }
    dynamic_set_position(obj, working_position);
}

void dynamic_ballistic_step(dynamic* obj, float dt)
{
    if (obj->presence != PRESENCE_IN_WORLD)
        return;
    uint8_t& rest = dynamic_rest_state(obj);
    if (rest == 3)
        return;
    region* r = obj->region_ptr;
    set_region_bit(r, REGION_MOVED_FREE);
    if (obj->def) {
        int32_t* turn = dynamic_ballistic_turn(obj);
        for (int a = 0; a < 3; ++a) {
            if (obj->def->spin[a] == 0)
                continue;
            turn[a] += static_cast<int32_t>(obj->def->spin[a] * dt * 10);
            spin_axis(&obj->orientation, a, static_cast<uint32_t>(turn[a]) << 16);
        }
    }
    // A body that is held by another comes to rest at once and no longer falls by itself.
    if (obj->tower) {
        vec3d_zero(&obj->velocity);
        rest = 3;
        return;
    }
    if (r && region_is_surface(r)) {
        vec3d a;
        // The third column is the body's own z axis. Scaled by the radius, it gives a line through
        // the centre from one end of the body to the other, and the terrain is tested along it.
        mat3f_column(&obj->orientation.rotation, &a, 2);
        vec3d_scale_by(&a, obj->radius);
        const vec3d p = obj->position;
        const float speed = vec3d_length(&obj->velocity);
        vec3d top, bottom;
        vec3d_add(&top, &p, &a);
        vec3d_sub(&bottom, &p, &a);
        const double g = segment_hits_terrain(r, &top, &bottom, nullptr);
        if (g + obj->radius > working_position.z) {
            // The body is lifted until its centre is one radius above the ground, before it is
            // decided whether it rests or bounces.
            working_position.z = g + obj->radius;
            if ((obj->def && obj->def->kind == 40) || speed < 9.0f) {
                xform3d_set_identity(&obj->orientation);
                // Setting the identity also loses the position, so it is restored; the quarter
                // turn that follows lays the body down.
                obj->orientation.position = obj->position;
                xform3d_rotate_y(&obj->orientation, 0x40000000u);
                rest = 3;
                obj->velocity.z = 0.0;
                dynamic_commit_position(obj);
                return;
            }
            dynamic_bounce_step(obj);
            if (rest == 3) {
                xform3d_set_identity(&obj->orientation);
                obj->orientation.position = obj->position;
                dynamic_commit_position(obj);
                return;
            }
            // A bounce keeps three tenths of the vertical speed: -20 becomes 6, from which the
            // gravity below still takes its share.
            obj->velocity.z = -obj->velocity.z * 0.3;
        } else {
            vec3d drag;
            // Drag grows with the square of the speed and applies only clear of the ground: at
            // speed 100 and a step of 0.05 s the body loses 1 percent of its velocity.
            vec3d_scale(&drag, &obj->velocity, static_cast<float>(speed * 0.002 * dt));
            vec3d_sub(&obj->velocity, &obj->velocity, &drag);
        }
        obj->velocity.z += -9.8 * dt;
    }
    vec3d step;
    vec3d_scale(&step, &obj->velocity, dt);
    vec3d_add_to(&working_position, &step);
    dynamic_commit_position(obj);
}

// State 1 moves out slowly, state 2 moves out to the far distance and stays there turning, and
// state 3 comes back in and ends in state 0. Pitch and yaw are 32-bit binary angles, where
// 0x40000000 is a quarter turn.
void event_camera_step(int ms)
{
    switch (event_camera_state) {
    case 1:
        event_camera_distance += static_cast<float>(ms * 152.4 * 0.001);
        // The pitch closes on -0x40000000 by a share of what is left: from 0, a step of 50 ms
        // covers one hundredth of the way. State 2 uses 500 and is ten times as quick.
        event_camera_pitch -= mul_div(event_camera_pitch + 0x40000000, ms, 5000);
        event_camera_yaw += mul_div(0x071C0000, ms, 1000);
        break;
    case 2: {
        event_camera_pitch -= mul_div(event_camera_pitch + 0x40000000, ms, 500);
        const float far = static_cast<float>(static_cast<int32_t>(event_camera_far));
        event_camera_distance += static_cast<float>((far - event_camera_distance) * ms * 0.001);
        if (event_camera_distance > far)
            event_camera_distance = far;
        event_camera_yaw += mul_div(0x0AAA0000, ms, 1000);
        break;
    }
    case 3:
        event_camera_distance -= static_cast<float>(event_camera_distance * ms * 0.001);
        // The approach slows as the distance shrinks and would never reach zero, so it is ended at
        // a fixed near distance.
        if (event_camera_distance < 152.4f) {
            event_camera_distance = 152.4f;
            event_camera_state = 0;
        }
        if (event_camera_distance < event_camera_far * 7.0f / 8.0f)
            event_camera_pitch = static_cast<int32_t>(event_camera_pitch - event_camera_pitch * ms * 0.0005);
        event_camera_yaw = static_cast<int32_t>(event_camera_yaw - ms * 0.001 * 298261600.0);
        break;
    default:
        break;
    }
}

// The region must not be null. The first walk finishes the threat flags and old positions for the
// whole list before the second moves anything, so every object is updated against the same counts.
void region_update_objects(int ms, region* r, uint8_t keep_contrails)
{
    // Every position and radius written from here on is logged, so that the
    // contact scans of the frame take again only the records that moved.
    const object_move_log_scope moves;
    const bool viewed = r == view_region();
    const bool space = !region_is_surface(r);
    int missiles = 0, station_missiles = 0, carrier_missiles = 0;
    int persons = 0, station_persons = 0, carrier_persons = 0;

    // The records lie far apart: the fields read here are asked for ahead
    // (not the model and the owner, read only for a contrail to remove and
    // for missiles and persons).
    size_t hints = 0;
    object_header* const* hint = region_list_hint(r, &hints);
    size_t k = 0;
    for (object_header* h = r->objects; h; h = h->next, ++k) {
        dynamic* obj = static_cast<dynamic*>(h);
        // The hint is used only while its entry matches the live list at this place; after a
        // mismatch the prefetch is skipped and the walk goes on unharmed.
        if (k + 8 < hints && hint[k] == h) {
            const dynamic* n = static_cast<const dynamic*>(hint[k + 8]);
            __builtin_prefetch(&n->frame_marks, 1);
            __builtin_prefetch(&n->effect_flags, 1);
            __builtin_prefetch(&n->prev_position, 1);
            __builtin_prefetch(&n->snapshot);
            __builtin_prefetch(&n->def);
        }
        obj->frame_marks &= static_cast<uint8_t>(~0x0C);
        if (!keep_contrails)
            dynamic_remove_contrail(obj);
        // The last snapshot is saved as the start of this frame's path before the update can
        // change it.
        obj->prev_position = obj->snapshot;
        if (dynamic_is_missile(obj) && npc_owner(obj->owner)) {
            ++missiles;
            const int k = owner_kind(obj->owner);
            // The comparison adds 1 or 0, so these missiles are also part of the total above.
            station_missiles += k == 26;
            carrier_missiles += k == 24;
        }
        if (space && obj->def && object_def_is_person(obj->def)) {
            // The total counts persons without a crew index, while the two counts by owner below
            // do not look at that index.
            persons += obj->crew_index < 0;
            if (npc_owner(obj->owner)) {
                const int k = owner_kind(obj->owner);
                station_persons += k == 26;
                carrier_persons += k == 24;
            }
        }
        if (viewed)
            dynamic_hold_sos(obj);
    }

    // The threat bits are rebuilt from nothing each frame while the other flags are kept. The
    // limits are exclusive: 16 missiles set no bit, 17 do.
    uint32_t flags = region_flags(r) & ~static_cast<uint32_t>(REGION_THREAT_BITS);
    if (missiles > 16) flags |= REGION_THREAT_MISSILES;
    if (station_missiles > 8) flags |= REGION_THREAT_STATION_MISSILES;
    if (carrier_missiles > 4) flags |= REGION_THREAT_CARRIER_MISSILES;
    if (persons > 8) flags |= REGION_THREAT_PERSONS;
    if (station_persons > 4) flags |= REGION_THREAT_STATION_PERSONS;
    if (carrier_persons > 4) flags |= REGION_THREAT_CARRIER_PERSONS;
    region_set_flags(r, flags);

    for (object_header* h = r->objects; h; h = h->next) {
        dynamic* obj = static_cast<dynamic*>(h);
        // The records lie apart and each one's update reads across most of
        // it: the next one is asked for while this one is updated.
        if (const object_header* n = h->next)
            prefetch_update_lines(static_cast<const dynamic*>(n));
        // Copied before the update turns the object, because carry_attachments needs the old
        // rotation to work out how far the riders must turn.
        const mat3f old_rotation = obj->orientation.rotation;
        // The request is one global shared by all objects; clearing it here keeps one object's
        // request from firing the next one's guns.
        tactical_fire_request = 0;
        // An object in a tractor hold is not updated. When the holder has lost its lock the link
        // is cut now, and the object's own update starts again with the next frame.
        if (!obj->tractor_holder) {
            if (dynamic_is_avoiding(obj))
                dynamic_check_avoidance(obj);
            dynamic_update(obj, ms);
        } else if (!dynamic_holds_tractor_lock(obj->tractor_holder)) {
            lost_tractor_lock(obj);
        }
        if (tactical_fire_request) {
            ++region_fire_requests;
            if (obj->def && object_def_is_person(obj->def))
                npc_person_update(obj);
            else
                craft_gun_fire(obj);
        }
        if (obj == player_object)
            player_fire(obj);
        // The object first takes its own riders along; then, if it rides on another, its offset
        // there is corrected for the movement it has just made.
        carry_attachments(obj, old_rotation);
        follow_host(obj);
    }

    // Shots move after the objects, so the contact test that follows sees both at their places for
    // this frame. The purge comes after these walks, which still follow the list links.
    shot_pass(r, ms);
    if (!collisions_disabled)
        region_collisions(r);
    region_purge(r, 1);
    if (event_camera_region == r)
        event_camera_step(ms);
}

// The spin rate lives in the float after the spin axis; the values put there
// (at most 2^18 in size) are whole numbers a float holds exactly.
int32_t shot_spin_rate(const shot* s)
{
    return static_cast<int32_t>(s->value_275);
}

// A rate of 0 makes shot_move turn the shot by its definition's spin instead; any other rate turns
// it about the axis in motion_work, which has to be set as well.
void shot_set_spin_rate(shot* s, int32_t rate)
{
    s->value_275 = static_cast<float>(rate);
}
