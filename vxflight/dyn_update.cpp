/*
 * Advances one live object by one frame. dynamic_update works in a fixed order: it snapshots the
 * position, counts timers down, checks end conditions that can return early, then moves the
 * object, runs its AI and tactics, commits the position and updates whatever it tows by calling
 * itself. Steering state is shared through the working globals, which that nested call overwrites
 * with the towed object's values. The smaller public functions report weapon output, run the
 * player's hold timer and book work on a craft's bins.
 */
#include "vxflight/dyn_update.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "vxflight/alliance.h"
#include "vxflight/cloak.h"
#include "vxflight/firectl.h"
#include "vxflight/mines.h"
#include "vxflight/dyn_access.h"
#include "vxflight/dyn_ai.h"
#include "vxflight/dyn_gen.h"
#include "vxflight/dyn_kill.h"
#include "vxflight/dyn_nav.h"
#include "vxflight/dyn_remove.h"
#include "vxflight/dyn_turn.h"
#include "vxflight/dynamic.h"
#include "vxflight/guidance.h"
#include "vxflight/info.h"
#include "vxflight/mainloop.h"
#include "vxflight/msgtree.h"
#include "vxflight/objdefs.h"
#include "vxflight/people.h"
#include "vxflight/radar.h"
#include "vxflight/region.h"
#include "vxflight/regupdate.h"
#include "vxflight/vxmain.h"

uint8_t working_goal_set = 0;

namespace {

// Zero means stopped, so a timer is clamped there instead of going negative: 30 less a 50 ms frame
// gives 0.
void countdown(int32_t& t, int ms)
{
    if (t != 0) {
        t -= ms;
        if (t < 0)
            t = 0;
    }
}

bool in_world(const dynamic* obj) { return obj->presence == PRESENCE_IN_WORLD; }

bool on_planet(const dynamic* obj) { return obj->region_ptr && region_is_surface(obj->region_ptr); }

bool is_person(const dynamic* obj) { return obj->def && object_def_is_person(obj->def); }

int kind_of(const dynamic* obj) { return obj->def ? obj->def->kind : -1; }

bool is_grenade_kind(int k) { return k == 29 || k == 30 || k == 38 || k == 39 || k == 40; }

// The recharge clock of a kind's shields (index into the main loop's clocks).
int shield_clock(int kind)
{
    switch (kind) {
    case 26: return 0;
    case 24: return 1;
    case 23: return 2;
    case 22: return 3;
    case 21: return 4;
    case 20: return 5;
    default: return 6;
    }
}

// Reads the clock without resetting it, so asking for one object does not use up the tick for the
// next.
bool clock_ticks(int i) { return cycle_ms[i] > cycle_periods[i]; }

// The chance in 100 that a guided weapon keeps its lock on the target.
int hold_chance(const dynamic* target)
{
    // Only a target without a slot and with bit 0x80 lowers the chance, in step with its
    // condition: condition 100 gives 100 - 45 = 55, condition 50 gives 100 - 22 = 78.
    int chance = 100;
    if (target->slot_index < 0 && (target->object_flags & 0x80))
        chance -= target->condition * 45 / 100;
    return chance;
}

// Weapons: true when the flight step of the weapon ended the update.
bool weapon_step(dynamic* obj, int ms)
{
    const int k = kind_of(obj);
    if (is_grenade_kind(k)) {
        dynamic_contact_clock(obj) += ms;
        dynamic_ballistic_step(obj, static_cast<float>(ms * 0.001));
        return true;
    }
    const bool planet = on_planet(obj);
    if (obj->order == ORDER_OTS_TARGET_LOCK && planet) {
        dynamic_guidance_step(obj, ms);
        return true;
    }
    dynamic* target = obj->target;
    if (!target) {
        // These weapons return false and go on through the rest of dynamic_update; other weapons
        // without a target take the impact step and are done. The caller has already checked that
        // def is not null.
        if (obj->def->weapon_subkind == 9 || obj->order == ORDER_OTS_TARGET_LOCK)
            return false;
        dynamic_ground_impact(obj, static_cast<float>(ms * 0.001));
        return true;
    }
    bool decoyed = target->region_ptr == obj->region_ptr && (target->flags & OBJFLAG_DYNAMIC) &&
                   target->cloak_state == CLOAK_ON;
    // Rolled anew in each frame of guided flight. The roll is 0 to 99, so a chance of 100 never
    // loses the target, while 55 loses it on 56 to 99, which is 44 rolls in 100.
    if (!decoyed)
        decoyed = rand() % 100 > hold_chance(target);
    if (decoyed)
        dynamic_ground_impact(obj, static_cast<float>(ms * 0.001));
    else
        dynamic_guidance_step(obj, ms);
    return true;
}

void friendly_fire_scan(dynamic* obj)
{
    const float period = obj->reaction_timer_set * 0.001f;
    for (relation_node* n = obj->relations; n; n = n->next) {
        if (n->hostile)
            continue;
        // Damage since the last scan becomes a rate per second, and the score then decays by a
        // quarter. 600 damage over 5000 ms adds 120 and leaves 90, under the limit; the same again
        // gives 210 * 75 / 100 = 157, and the relation turns hostile.
        if (period > 0.0f)
            n->friendly_fire += static_cast<int32_t>(n->damage / period);
        n->friendly_fire = n->friendly_fire * 75 / 100;
        n->damage = 0;
        if (n->friendly_fire > 100 && n->other) {
            dynamic* other = n->other;
            alliance_link(obj, other, true);
            if (DebugLog)
                fprintf(DebugLog, "%s is now hostile to %s due to Friendly Fire\n", info_object_label(obj),
                        info_object_label(other));
            radar_selected_contact = -1;
        }
    }
}

void rearm_reaction_timer(dynamic* obj)
{
    // Kind 14 waits 15000 to 29999 ms, other kinds 4000 to 9999 ms. The random part keeps objects
    // from reacting in step.
    const int t = kind_of(obj) == 14 ? 15000 + rand() % 15000 : 4000 + rand() % 6000;
    obj->reaction_timer = t;
    obj->reaction_timer_set = t;
}

bool player_without_autopilot(const dynamic* obj)
{
    if (obj != player_object)
        return false;
    // The cast relies on the player's object being a craft_slot, so the identity test has to come
    // first.
    const craft_slot* slot = static_cast<const craft_slot*>(obj);
    return slot->autopilot == 0 && obj->tactical != TACTICAL_BEAM_UP;
}

void threat_and_tactics(dynamic* obj, int ms)
{
    if (obj->reaction_timer < 1) {
        // The scan must run before the timer is rearmed, because it divides by reaction_timer_set,
        // the length of the period that has just ended.
        friendly_fire_scan(obj);
        rearm_reaction_timer(obj);
        dynamic* before = obj->target;
        if (player_without_autopilot(obj))
            dynamic_scan_contacts(obj);
        else if (!is_person(obj))
            craft_ai(obj);
        if (obj->target && obj->target != before && DebugLog)
            fprintf(DebugLog, "%s targetting %s\n", info_object_label(obj), info_object_label(obj->target));
        if (in_world(obj) && obj->order != ORDER_HOLD && obj->response_counter == 0)
            obj->response_counter = 1;
    } else {
        obj->reaction_timer -= ms;
    }
    // An object held by a tractor, or the player's craft flown by hand, takes no tactical steps,
    // but its gun records below are still advanced.
    if (!player_without_autopilot(obj) && !obj->tractor_holder) {
        if (is_person(obj)) {
            tactical_order_step(obj, ms);
        } else {
            craft_tactical_step(obj, ms);
            if (obj->manoeuvre == MANOEUVRE_YAW_ALIGN) {
                // Armed once per yaw alignment. dynamic_update lets the timer expire to -1 rather
                // than 0, so it is not armed again until another manoeuvre has reset it to 0.
                if (obj->tactical_timer == 0)
                    obj->tactical_timer = 5000;
            } else {
                obj->tactical_timer = 0;
            }
        }
        if (obj->order >= ORDER_PATROL && obj->order <= ORDER_SAR)
            dynamic_mine_step(obj);
    }
    if (obj->turrets && obj != player_object) {
        if (kind_of(obj) == 26)
            station_missile_scan(obj);
        turret_fire_control(obj);
    }
    gun_records_step(obj, ms);
}

// Shields and the response counter of objects in the world.
void condition_step(dynamic* obj, int ms)
{
    if (!in_world(obj)) {
        obj->damage_flags = 0;
        obj->response_counter = 0;
        return;
    }
    // These calls repeat in every frame while the condition stays below 15, so they have to
    // tolerate repetition.
    if (obj->condition < 15) {
        dynamic_set_disabled(obj, true);
        dynamic_remove_contrail(obj);
        dynamic_start_sos(obj);
    }
    if ((obj->effect_flags_946 & 0x03) && obj->condition < 45 &&
        (obj->cloak_state == CLOAK_ENGAGING || obj->cloak_state == CLOAK_ON))
        dynamic_cloak_end(obj);
    const bool npc = obj->slot_index < 0 || obj->slot_index > SLOT_ON_FOOT;
    // Regrows one point per clock tick, and only from 1 upwards: shields that have reached 0 are
    // not raised here. Slots 0 to SLOT_ON_FOOT are left out.
    if (npc && obj->shields > 0 && obj->shields < obj->shields_max && clock_ticks(shield_clock(kind_of(obj))))
        ++obj->shields;
    if (obj->response_counter != 0) {
        // Computed as an int so that passing 255 is noticed before the value is narrowed to a
        // byte. At 40 ms a frame the counter gains 11: from 1 it reaches 254 after 23 frames and
        // returns to 0, idle, on the next.
        const int v = obj->response_counter + 1 + ms / 4;
        obj->response_counter = static_cast<uint8_t>(v > 255 ? 0 : v);
    }
}

bool towable(const dynamic* obj)
{
    return obj->def && (obj->def->flags & 0x200000) && obj->manoeuvre != MANOEUVRE_FIXED_ORBIT;
}

// A tow has two sides: tractor_target on the tower names what it reaches for, and tractor_holder
// on the other object is set once the beam has caught it. Until both agree, each frame tries
// again.
void tow_step(dynamic* obj, int ms)
{
    dynamic* towed = obj->tractor_target;
    if (!towed)
        return;
    if (dynamic_is_immobile(obj)) {
        // Only the tower's own hold is released; if another tower holds the object, that link
        // stays.
        if (towed->tractor_holder == obj)
            towed->tractor_holder = nullptr;
        obj->tractor_target = nullptr;
        return;
    }
    if (towed->tractor_holder == obj) {
        dynamic_remove_contrail(towed);
        // Runs after the tower has committed its own position, so the towed object follows where
        // the tower is now. If the towed object tows something itself, the chain continues from
        // here.
        dynamic_update(towed, ms);
        dynamic_hold_sos(towed);
        return;
    }
    vec3d point, d;
    dynamic_tow_offset(obj, &point);
    vec3d_sub(&d, &towed->position, &point);
    // The distance is taken from the tow point, not from the tower's centre. A person is caught at
    // under 2000, anything else at under 1000.
    const float reach = is_person(towed) ? 2000.0f : 1000.0f;
    if (vec3d_length(&d) >= reach || towed->tractor_holder || !towable(towed))
        return;
    if (towed->def && object_def_kind_is_person(towed->def)) {
        dynamic_kill(towed, obj, 0, "Suicidal Crew");
        // Dropping the target keeps the kill from being repeated on the next frame.
        obj->tractor_target = nullptr;
        return;
    }
    towed->tractor_holder = obj;
    if (obj->slot_index == SLOT_COMMAND_CRAFT) {
        const char* const voices[2] = {"VXV88HTO.WAV", nullptr};
        people_say(8, msg_lookup("VXV88HTO"), voices, 500, 15, 4);
    }
    if (DebugLog)
        fprintf(DebugLog, "%s tractor lock on \n", info_object_label(obj));
}

bool lookahead_applies(const dynamic* obj)
{
    if (!on_planet(obj) || obj->anomaly || !obj->def || !(obj->def->flags & 8))
        return false;
    if (obj->owner_guard_ms >= 1000 || obj->life_ms < 0 || obj->dead || obj->tower || obj->contact_flag)
        return false;
    const uint8_t m = obj->manoeuvre;
    if (m == MANOEUVRE_FLOATING || m == MANOEUVRE_LISTING || m == MANOEUVRE_SINKING ||
        m == MANOEUVRE_SINKING_LISTED || dynamic_is_immobile(obj) || obj->takeoff_timer != 0)
        return false;
    // A landing object stops looking ahead once its target is near; a range of exactly 750 already
    // counts as near.
    return !(obj->tactical == TACTICAL_LAND && obj->target_range <= 750.0f);
}

// The rebuild wait of a wreck: true while it holds the object.
bool hold_step(dynamic* obj, int ms)
{
    // INT32_MIN marks a wreck that is never rebuilt. It is tested before the subtraction below,
    // which would overflow on it.
    if (obj->hold_timer == INT32_MIN) {
        dynamic_age_sprites(obj);
        return true;
    }
    if (obj->hold_timer == 0)
        return false;
    obj->hold_timer -= ms;
    if (obj->hold_timer > 0) {
        dynamic_age_sprites(obj);
        return true;
    }
    // The wait is over: the object is repaired before it counts as in the world again, and
    // returning false lets this same frame continue as a normal update.
    dynamic_repair_full(obj);
    if (obj->object_flags & 0x04) {
        dynamic_reset_weapon_mounts(obj);
        dynamic_reset_bay_slots(obj);
    }
    obj->hold_timer = 0;
    obj->presence = PRESENCE_IN_WORLD;
    radar_selected_contact = -1;
    return false;
}

}  // namespace

bool object_def_kind_is_person(const object_def* def)
{
    return object_def_is_person(def);
}

// The stranded countdown shares the record's update timer.
int32_t& dynamic_stranded_timer(dynamic* obj) { return obj->update_timer; }

int dynamic_weapons_percent(const dynamic* obj)
{
    if (obj->dead)
        return 0;
    if (obj->slot_index >= SLOT_FIRST_SHUTTLE && obj->slot_index <= SLOT_LAST_SHUTTLE)
        return 0;
    return obj->integrity[1];
}

void dynamic_update(dynamic* obj, int ms)
{
    // Snapshots: the swept segment of this frame starts here.
    obj->snapshot = obj->position;
    obj->prev_position = obj->snapshot;
    working_position = obj->prev_position;
    working_vector_a = working_position;   // steering goal
    working_goal_set = 0;

    // Stranded: an NPC without orders or a script id ends after a while.
    if (in_world(obj) && obj->slot_index < 0 && obj->script_id == 0 && obj->order == 0) {
        int32_t& t = dynamic_stranded_timer(obj);
        if (t == 0) {
            // The first idle frame only arms the timer. At 50 ms a frame the kill then follows
            // 18000 frames later.
            t = STRANDED_MS;
        } else {
            t -= ms;
            // At exactly 0 it ends too: 0 also means "not running", and a
            // restart there would keep the object alive for ever.
            if (t <= 0) {
                dynamic_kill(obj, obj, 0, "Stranded");
                t = 0;
                return;
            }
        }
    } else if (obj->order != 0) {
        // Receiving an order cancels the count, so a later idle spell starts from the full time
        // again.
        dynamic_stranded_timer(obj) = 0;
    }

    countdown(obj->fade_timer, ms);

    // SOS: a disabled craft nobody came for vanishes.
    if (obj->sos_timer > 0) {
        obj->sos_timer -= ms;
        if (obj->sos_timer <= 0) {
            if (DebugLog)
                fprintf(DebugLog, "Disabled/SOS object %s was destroyed\n", info_object_label(obj));
            obj->sos_timer = 0;
            dynamic_vanish(obj);
            return;
        }
    }

    if (dynamic* m = obj->matched) {
        // Visibility and region are judged from the player's ship, not from the object that holds
        // the match.
        const bool unseen = m->cloak_state == CLOAK_ON && !(player_object && info_ship_sees_cloaked(player_object));
        const bool lost = unseen || m->tractor_holder || !in_world(m) ||
                          (player_object && m->region_ptr != player_object->region_ptr);
        if (lost)
            obj->matched = nullptr;
    }

    if (obj->order_region > 0 && obj->region_ptr && obj->order_region == obj->region_ptr->index) {
        // The ordered region has been reached; -1 fails the test above, so this runs once per
        // order.
        obj->order_region = -1;
        obj->next_nav = nullptr;
    }

    // A held wreck gets no further than this, but the fade and SOS timers above have already run
    // for it.
    if (hold_step(obj, ms))
        return;

    countdown(obj->owner_guard_ms, ms);
    if (obj->owner_guard_ms == 0)
        obj->last_collided = nullptr;

    // Life: a run-out life detonates the object.
    if (obj->life_ms != 0) {
        if (obj->life_ms > 0) {
            obj->life_ms -= ms;
            // 0 stands for unlimited life, so a life that lands exactly on 0 is moved to -1 to
            // count as run out. With 100 ms left and 50 ms frames, the second frame gives 0, then
            // -1, and the object detonates.
            if (obj->life_ms == 0)
                obj->life_ms = -1;
        }
        if (obj->life_ms < 0) {
            if (dynamic_is_missile(obj) && obj->owner)
                pilot_say(obj->owner, msg_lookup("PILOT_MISSED"));
            if (in_world(obj)) {
                // Refilled before the kill so that no expired value stays behind to detonate the
                // object again.
                obj->life_ms = obj->def ? obj->def->life_ms : 0;
                dynamic_kill(obj, nullptr, 1, "Self-Detonation");
            }
            dynamic_age_sprites(obj);
            return;
        }
    }

    if (obj->slot_index < 0 && in_world(obj) &&
        (std::fabs(working_position.x) > RANGE_LIMIT || std::fabs(working_position.y) > RANGE_LIMIT ||
         std::fabs(working_position.z) > RANGE_LIMIT))
        dynamic_kill(obj, nullptr, 0, "Range Limit");

    // Spin, once per frame (space only).
    if (obj->def && !on_planet(obj)) {
        for (int a = 0; a < 3; ++a) {
            // The shift puts the definition's spin into the upper half of the 32-bit angle: 3
            // becomes 196608. It is not scaled by ms, so the turning speed follows the frame rate.
            const uint32_t angle = static_cast<uint32_t>(obj->def->spin[a]) << 16;
            if (angle == 0)
                continue;
            if (a == 0)
                xform3d_rotate_x(&obj->orientation, angle);
            else if (a == 1)
                xform3d_rotate_y(&obj->orientation, angle);
            else
                xform3d_rotate_z(&obj->orientation, angle);
        }
    }

    // A weapon whose flight step handled the frame stops here and skips the recharge, shield, AI
    // and tow steps below.
    if (obj->def && (obj->def->flags & OBJDEF_WEAPON) && weapon_step(obj, ms))
        return;

    missile_tubes_step(obj, ms);
    if (obj->takeoff_timer != 0) {
        // Roll is levelled only during the last 3000 ms of the takeoff time.
        if (obj->takeoff_timer < 3000)
            dynamic_level_roll(obj, ms);
        countdown(obj->takeoff_timer, ms);
    }
    if (obj->jink_timer != 0) {
        countdown(obj->jink_timer, ms);
        if (obj->jink_timer == 0)
            obj->jink_count = 0;
    }
    if (obj->tactical_timer > 0) {
        obj->tactical_timer -= ms;
        if (obj->tactical_timer <= 0)
            obj->tactical_timer = -1;
    }
    if (obj->gun_recharge != 0) {
        // Damaged weapons recharge more slowly: at 50 percent a 40 ms frame takes off 20. At 0
        // percent the recharge stands still.
        obj->gun_recharge -= ms * dynamic_weapons_percent(obj) / 100;
        if (obj->gun_recharge < 0)
            obj->gun_recharge = 0;
    }
    turret_records_step(obj, ms);
    if (obj->jump_recharge != 0) {
        // Two percentages are multiplied, hence the 10000. Engines at 80 and tow at 50 turn a 50
        // ms frame into 50 * 4000 / 10000 = 20.
        obj->jump_recharge -= ms * (dynamic_engine_percent(obj) * dynamic_tow_percent(obj)) / 10000;
        if (obj->jump_recharge < 0)
            obj->jump_recharge = 0;
    }

    // Goes before condition_step, which may end the cloak and should judge this frame's cloak
    // state.
    dynamic_cloak_step(obj);
    condition_step(obj, ms);

    // Movement.
    if (!obj->tractor_holder) {
        if (is_person(obj)) {
            // A negative height means unknown, and dynamic_model_base_height then answers 0. The
            // write goes to the definition, so it affects every object that uses it.
            obj->def->base_height = -1.0f;
            on_foot_move(obj);
        } else {
            surface_move(obj, ms);
        }
    } else {
        // A towed object skips its own movement, so its speed is marked as spent here and zeroed
        // below unless a later step clears the bit.
        obj->object_flags |= 0x10;
    }

    if (obj->turrets) {
        // An object without a slot aims turret kinds 0 to 2; one with a slot aims only kind 0.
        const int kinds = obj->slot_index < 0 ? 3 : 1;
        for (int k = 0; k < kinds; ++k)
            turret_aim_step(obj, k);
    }
    if (!on_planet(obj))
        body_keep_out(obj);
    dynamic_age_sprites(obj);

    if (!obj->anomaly) {
        if (!dynamic_is_immobile(obj)) {
            threat_and_tactics(obj, ms);
        } else if (obj->contact_flag) {
            // An immobile object in contact loses a tenth of its velocity per frame: 100 falls to
            // 90, then 81.
            vec3d_scale_by(&obj->velocity, 0.9f);
        }
    }

    // The movement step applied the speed value once; unless a speed step
    // set a new one since (clearing the bit), it is spent.
    if (obj->object_flags & 0x10)
        obj->speed = 0.0f;

    dynamic_commit_position(obj);
    tow_step(obj, ms);

    if (lookahead_applies(obj)) {
        // Long frames are cut into slices of at most 50 ms: 120 runs as 50, 50 and 20. A frame of
        // exactly 50 skips the loop and is handled by the last call.
        int left = ms;
        while (left > 50) {
            terrain_lookahead(obj, 50);
            left -= 50;
        }
        terrain_lookahead(obj, left);
    }
}

void dynamic_vanish_countdown(dynamic* obj, int ms)
{
    if (obj->hold_timer != 0 && obj->hold_timer != INT32_MIN) {
        obj->hold_timer -= ms;
        // Stopping at 1 keeps the timer running in name, since 0 would mean no hold at all: 30
        // less 50 gives 1, and later calls leave it at 1.
        if (obj->hold_timer <= 0)
            obj->hold_timer = 1;
    }
}

void craft_add_work(craft_slot* slot, int bin, int points)
{
    if (bin < 0 || bin >= WORK_BINS || points < 1)
        return;
    work_bin& b = slot->work_bins[bin];
    // A weight of 0 switches the bin off and would otherwise divide by zero below.
    if (b.weight == 0)
        return;
    // Ten points at weight 3 give 2560 / 3 = 853. With a period of 1000 and a 50 ms frame, (42650
    // + 999) / 1000 books 43, rounded up so that a small share does not vanish. The product is
    // formed in 64 bits to avoid overflow.
    int64_t d = static_cast<int64_t>(points) * 256 / b.weight;
    if (b.period != 0)
        d = (d * frame_ms + b.period - 1) / b.period;
    b.demand += static_cast<int32_t>(d);
}

int32_t craft_work_bin(const craft_slot* slot, int bin)
{
    // A bin outside the range reads as 0, matching craft_add_work, which ignores it.
    return bin >= 0 && bin < WORK_BINS ? slot->work_bins[bin].grant : 0;
}
