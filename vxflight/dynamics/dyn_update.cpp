/*
 * Advances one dynamic object by a frame of ms milliseconds: its timers, the ways it can end, its
 * condition, movement, tactics and weapons, and last its committed position. dynamic_update is the
 * spine and the helpers above it are its steps; some return true to end the frame early, as for a
 * wreck waiting to be rebuilt or a weapon in flight. The steps share working_position,
 * working_vector_a and working_goal_set, which each update sets afresh, so one object's update
 * must finish before the next begins. Small accessors and the crew work bins of a craft slot
 * follow at the end.
 */
#include "vxflight/dynamics/dyn_update.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/models/model_instance.h"
#include "host/win/crand.h"
#include "vxflight/world/alliance.h"
#include "vxflight/dynamics/cloak.h"
#include "vxflight/dynamics/firectl.h"
#include "vxflight/dynamics/mines.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_remove.h"
#include "vxflight/dynamics/dyn_speed.h"
#include "vxflight/dynamics/dyn_status.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/dynamics/xpldefs.h"
#include "vxflight/dynamics/dyn_turn.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/dynamics/guidance.h"
#include "vxflight/hud/info.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/people/people.h"
#include "vxflight/hud/radar.h"
#include "vxflight/world/region.h"
#include "vxflight/dynamics/regupdate.h"
#include "vxflight/shell/vxmain.h"

// Cleared at the start of each update and set when steering_override has put a goal point in
// working_vector_a.
uint8_t working_goal_set = 0;
// Called without a null test, so a replacement must be a real function. The tactical hook below
// may stay null.
int (*dyn_update_pilot_say)(int slot, const char* text) = craft_report;
void (*dyn_update_tactical_hook)(dynamic* obj) = nullptr;

namespace {

// Ends at exactly 0, and a negative value also becomes 0. Timers that give a negative value a
// meaning, such as life_ms, hold_timer and tactical_timer, are therefore counted by hand in this
// code.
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

// An object without a definition gets -1, which matches none of the kinds tested here.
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

// Only reads the shared clock and does not reset it, so objects using the same clock tick in the
// same frame. Clocks 0 to 6 drive shields, 7 drives repair.
bool clock_ticks(int i) { return cycle_ms[i] > cycle_periods[i]; }

// s = 65536 / (divisor + 1) turns a definition's SPIN into a binary angle.
constexpr uint32_t SPIN_DIVISOR = 0;
// Longest tow chain walked (a corrupt chain must not hang the update).
constexpr int CHAIN_LIMIT = 4096;

// The chance in 100 that a guided weapon keeps its lock on the target: an
// NPC's disruptor works by its condition, the player's by its level.
int hold_chance(dynamic* target)
{
    // An NPC at condition 100 leaves 100 - 45 = 55, at condition 50 it leaves 100 - 22 = 78. A
    // player's level of 100 leaves 35.
    int chance = 100;
    if (target->slot_index < 0 && (target->object_flags & 0x80))
        chance -= target->condition * 45 / 100;
    else if (target->slot_index >= 0 && info_emd_available(target))
        chance -= info_emd_level(target) * 65 / 100;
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
        // These weapons without a target carry on through the ordinary update; the others keep
        // flying by the ground impact step.
        if (obj->def->weapon_subkind == 9 || obj->order == ORDER_OTS_TARGET_LOCK)
            return false;
        dynamic_ground_impact(obj, static_cast<float>(ms * 0.001));
        return true;
    }
    bool decoyed = target->region_ptr == obj->region_ptr && (target->flags & OBJFLAG_DYNAMIC) &&
                   target->cloak_state == CLOAK_ON;
    // The roll is 0 to 99, so a chance of 100 never loses the lock, while a chance of 55 loses it
    // on 56 to 99, 44 times in 100. It is rolled anew each update, so a weapon that lost its lock
    // in one frame may steer again in the next.
    if (!decoyed)
        decoyed = crt_rand() % 100 > hold_chance(target);
    if (decoyed)
        dynamic_ground_impact(obj, static_cast<float>(ms * 0.001));
    else
        dynamic_guidance_step(obj, ms);
    return true;
}

// Turns the damage taken since the last scan into damage per second, adds it to a running score
// and keeps 75 percent of the sum. A score above 100 makes the other side hostile. With a 5 s
// period, 1,000 damage adds 200 and leaves 150, which is enough at once; a steady 40 per second
// climbs 30, 52, 69, 81, 90, 97 and crosses at 102 on the seventh scan.
void friendly_fire_scan(dynamic* obj)
{
    const float period = obj->reaction_timer_set * 0.001f;
    for (relation_node* n = obj->relations; n; n = n->next) {
        if (n->hostile)
            continue;
        if (period > 0.0f)
            n->friendly_fire += static_cast<int32_t>(n->damage / period);
        n->friendly_fire = n->friendly_fire * 75 / 100;
        // Cleared after each scan, so the next one measures only its own period.
        n->damage = 0;
        if (n->friendly_fire > 100 && n->other) {
            dynamic* other = n->other;
            alliance_link(obj, other, true);
            if (DebugLog)
                fprintf(DebugLog, "%s is now hostile to %s due to Friendly Fire\n", info_object_label(obj),
                        info_object_label(other));
            radar_contact_count = -1;
        }
    }
}

void rearm_reaction_timer(dynamic* obj)
{
    // Kind 14 waits 15,000 to 29,999 ms, the others 4,000 to 9,999 ms; the random part keeps
    // objects from reacting in step.
    const int t = kind_of(obj) == 14 ? 15000 + crt_rand() % 15000 : 4000 + crt_rand() % 6000;
    obj->reaction_timer = t;
    // Keeps the full length of the wait, since the timer itself is counted down and the next
    // friendly fire scan needs the period.
    obj->reaction_timer_set = t;
}

// The controlled object flown by the player (no autopilot, not beaming up).
bool player_without_autopilot(const dynamic* obj)
{
    if (obj != player_object)
        return false;
    const craft_slot* slot = craft_slot_of(const_cast<dynamic*>(obj));
    // Both low autopilot bits must be clear. A controlled object without a slot does not count as
    // flown by the player.
    return slot && (slot->autopilot & 0x03) == 0 && obj->tactical != TACTICAL_BEAM_UP;
}

// The controlled object steered for by its slot's goal point (a steering
// override or a transition under way).
bool steering_override(dynamic* obj, int ms)
{
    if (obj != player_object)
        return false;
    craft_slot* slot = craft_slot_of(obj);
    if (!slot || (!craft_slot_steer_override(slot) && planet_entry_state == 0))
        return false;
    working_vector_a = craft_slot_goal_point(slot);
    working_goal_set = 1;
    vec3d d;
    vec3d_sub(&d, &working_vector_a, &working_position);
    obj->target_range = vec3d_length(&d);
    dynamic_hyperspace(obj, nullptr, ms);
    manoeuvre_steer(obj, static_cast<float>(ms * 0.001));
    return true;
}

void threat_and_tactics(dynamic* obj, int ms)
{
    // An overridden craft skips everything below, including its reaction timer, its turrets and
    // the gun records step.
    if (steering_override(obj, ms))
        return;
    if (obj->reaction_timer < 1) {
        // Must come before the timer is rearmed, because the scan divides by the length of the
        // wait that has just ended.
        friendly_fire_scan(obj);
        dynamic_touch_surface_records(obj);
        rearm_reaction_timer(obj);
        dynamic* before = obj->target;
        if (player_without_autopilot(obj))
            dynamic_scan_contacts(obj);
        else if (is_person(obj))
            fp_ai(obj);
        else
            craft_ai(obj);
        if (obj->target && obj->target != before && DebugLog)
            fprintf(DebugLog, "%s targetting %s\n", info_object_label(obj), info_object_label(obj->target));
        // Starts the response counter, which condition_step then advances each frame; one already
        // running is not restarted.
        if (in_world(obj) && obj->order != ORDER_HOLD && obj->response_counter == 0)
            obj->response_counter = 1;
    } else {
        obj->reaction_timer -= ms;
    }
    // An object on a tow does not steer itself, though its turrets below still work.
    if (!player_without_autopilot(obj) && !obj->tractor_holder) {
        if (is_person(obj)) {
            tactical_order_step(obj, ms);
        } else {
            craft_tactical_step(obj, ms);
            // The yaw alignment gets one 5,000 ms timer. When it runs out, dynamic_update leaves
            // it at -1 rather than 0, so it is not started again here until another manoeuvre has
            // reset it to 0.
            if (obj->manoeuvre == MANOEUVRE_YAW_ALIGN) {
                if (obj->tactical_timer == 0)
                    obj->tactical_timer = 5000;
            } else {
                obj->tactical_timer = 0;
            }
        }
        if (dyn_update_tactical_hook)
            dyn_update_tactical_hook(obj);
        // A range test on the order numbers: the orders from ORDER_PATROL to ORDER_SAR must stay
        // consecutive in the enumeration.
        if (obj->order >= ORDER_PATROL && obj->order <= ORDER_SAR)
            dynamic_mine_step(obj);
    }
    if (obj->turrets) {
        if (obj == player_object) {
            const craft_slot* slot = craft_slot_of(obj);
            // The turret-control byte (4661) and the any-kind flag (4751) are
            // unnamed single bytes of the slot; the gunner level is 4258.
            if (slot && slot->value_4661 && slot->gun_level && slot->value_4751 &&
                !turret_tracking_disabled)
                turret_fire_control(obj);
        } else {
            if (kind_of(obj) == 26 && !missile_tracking_disabled)
                station_missile_scan(obj);
            if (!turret_tracking_disabled)
                turret_fire_control(obj);
        }
    }
    gun_records_step(obj, ms);
}

// Self-repair of damaged stations, carriers and ships on the repair clock.
void repair_step(dynamic* obj)
{
    const int k = kind_of(obj);
    if (!(k == 21 || k == 23 || k == 24 || k == 25 || k == 26) || obj->anomaly)
        return;
    // Condition 0 does not count as damaged here; such an object is still repaired when it is dead
    // or has the first damage flag.
    const bool damaged = obj->condition < 100 && obj->condition != 0;
    if (!damaged && !obj->dead && !(obj->damage_flags & 1))
        return;
    if (!clock_ticks(7))
        return;
    // condition_step recharges only shields above 0, so collapsed shields need this restart, a one
    // in five chance per repair tick. The tick is then spent and repairs nothing else.
    if (obj->shields == 0 && obj->shields_max != 0 && crt_rand() % 5 == 0) {
        ++obj->shields;
        return;
    }
    const int before = obj->condition;
    // Picks one of the first four integrity bytes at random. A pick that is already at 100 wastes
    // the tick, so repair slows as systems fill up.
    uint8_t& system = obj->integrity[crt_rand() & 3];
    if (system < 100)
        ++system;
    dynamic_update_damage_level(obj);
    const int floor = k == 26 ? 30 : 20;
    if (!(obj->damage_flags & 0x02) && obj->condition >= floor && k != 4 && k != 10 && k != 12)
        obj->damage_flags = 0;
    // The counterpart of condition_step, which disables below 15: at 15 the object works again,
    // and clearing the SOS timer keeps it from vanishing.
    if (obj->dead && obj->condition > 14) {
        dynamic_set_disabled(obj, false);
        obj->sos_timer = 0;
    }
    // Compares with the condition before this tick, so the cloak is begun only in the tick that
    // crosses 45 upward, the same limit below which condition_step ends it.
    if ((obj->effect_flags_946 & 0x03) && before < 45 && obj->condition >= 45)
        dynamic_cloak_begin(obj);
}

// Condition, shields, repair and the response counter.
void condition_step(dynamic* obj, int ms)
{
    if (!in_world(obj)) {
        obj->damage_flags = 0;
        obj->response_counter = 0;
        return;
    }
    const uint8_t dead_before = obj->dead;
    // Runs each frame while the condition is below 15, not only on the first, so the calls here
    // are repeated.
    if (obj->condition < 15) {
        dynamic_set_disabled(obj, true);
        dynamic_remove_contrail(obj);
        dynamic_start_sos(obj);
    }
    if ((obj->effect_flags_946 & 0x03) && obj->condition < 45 &&
        (obj->cloak_state == CLOAK_ENGAGING || obj->cloak_state == CLOAK_ON))
        dynamic_cloak_end(obj);
    const bool npc = obj->slot_index < 0 || obj->slot_index > SLOT_ON_FOOT;
    if (npc) {
        // Shields at 0 are left out and stay down until repair_step restarts them, which it does
        // only for the kinds it repairs.
        if (obj->shields > 0 && obj->shields < obj->shields_max && clock_ticks(shield_clock(kind_of(obj))))
            ++obj->shields;
        repair_step(obj);
    }
    // Compared with the state at entry, so the radar colour is refreshed both when the object is
    // disabled and when repair revives it.
    if (obj->dead != dead_before)
        radar_refresh_contact_colour(obj);
    if (obj->response_counter != 0) {
        // Runs from 1 until it passes 255 and then drops to 0, ready to be started again. At 16 ms
        // it gains 5 per frame, so it lasts 51 frames, about 0.8 s.
        const int v = obj->response_counter + 1 + ms / 4;
        obj->response_counter = static_cast<uint8_t>(v > 255 ? 0 : v);
    }
}

// A fade-in asked for by bit 5 of the object flags, once nothing of the
// tow chain is in a jump.
void fade_in_request(dynamic* obj)
{
    if (!(obj->object_flags & 0x20) || obj->anomaly || obj->cloak_state != CLOAK_OFF)
        return;
    int guard = 0;
    // A jump anywhere up the chain postpones the fade; the request bit stays set, so the next
    // update tries again.
    for (const dynamic* d = obj->tractor_holder; d && guard < CHAIN_LIMIT; d = d->tractor_holder, ++guard)
        if (d->anomaly)
            return;
    if (obj->model)
        obj->model->SetParticleEmitter(0, 100.0f, 100, "particle_silver.tga", 0, 0, 0);
    // Clearing the bit makes the fade happen once per request. dynamic_update starts counting the
    // 5,000 ms down in the same frame.
    obj->object_flags = static_cast<uint8_t>(obj->object_flags & ~0x20u);
    obj->fade_timer = 5000;
}

// The definition's spin, a fixed turn per frame in space.
void spin_step(dynamic* obj)
{
    if (!obj->def || on_planet(obj))
        return;
    const uint32_t s = 65536u / (SPIN_DIVISOR + 1);
    for (int a = 0; a < 3; ++a) {
        // SPIN counts 65,536ths of a turn, scaled here to a 32-bit angle: 16,384 becomes 2^30, a
        // quarter turn per frame. The frame length plays no part.
        const uint32_t angle = static_cast<uint32_t>(obj->def->spin[a]) * s;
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

// The tumble a hit gave: a turn about the spin axis that dies away.
void tumble_step(dynamic* obj, int ms)
{
    int32_t rate = shot_spin_rate(obj);
    if (rate == 0)
        return;
    // The rate is in 65,536ths of a turn per second and loses each step it takes: 1,000 over 20 ms
    // turns by 20 and leaves 980. The 64-bit product keeps a high rate from overflowing.
    const int32_t step = static_cast<int32_t>(static_cast<int64_t>(rate) * ms / 1000);
    const vec3d& axis = obj->motion_work;
    xform3d turn;
    orientation_rotate_axis(&turn, axis.x, axis.y, axis.z, static_cast<uint32_t>(step) << 16);
    // A copy is needed because the result is written over the operand. The position is then put
    // back, so the object tumbles about its own origin.
    const xform3d old = obj->orientation;
    xform3d_concat(&obj->orientation, &turn, &old);
    obj->orientation.position = old.position;
    obj->orientation.rotated = 1;
    rate -= step;
    if (rate > -16 && rate < 16)
        rate = 0;
    shot_set_spin_rate(obj, rate);
}

// The hyperspace drive recharges by the drive's state.
void jump_recharge_step(dynamic* obj, int ms)
{
    if (obj->jump_recharge == 0)
        return;
    // A ready command craft drive refills the whole recharge time in 1.5 s: with 30,000 ms to go,
    // a 15 ms frame takes off 300. Otherwise the time passes at the engine percentage times the
    // tow percentage, so 50 and 100 give half speed.
    int64_t d;
    if (dynamic_is_command_craft(obj) && info_ship_drive_ready(obj)) {
        const int32_t recharge = player_object && player_object->def ? player_object->def->jump_recharge_ms : 0;
        d = static_cast<int64_t>(ms) * recharge / 1500;
    } else {
        d = static_cast<int64_t>(ms) * (dynamic_engine_percent(obj) * dynamic_tow_percent(obj)) / 10000;
    }
    obj->jump_recharge = static_cast<int32_t>(obj->jump_recharge - d < 0 ? 0 : obj->jump_recharge - d);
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
    // A craft landing within 750 of its target must be allowed to approach the ground, so the
    // look-ahead leaves it alone.
    return !(obj->tactical == TACTICAL_LAND && obj->target_range <= 750.0f);
}

// The drawn height of a wreck being rebuilt: a fast sink over its last
// 3 s of wait, a slow rise before that.
void wreck_height(dynamic* obj)
{
    if (!obj->def || !object_def_leaves_wreck(obj->def) || obj->bounds_state != 2 || !obj->surface)
        return;
    // hold_timer counts down from the total. In the first 3,000 ms after the start the wreck sinks
    // with the square of the elapsed time to three quarters of its height, then rises evenly to
    // ground level as the timer nears 0. A height of 20 is 3.75 down after 1.5 s and 15 down after
    // 3 s, where both formulas meet.
    const double total = static_cast<double>(obj->def->rebuild_minutes) * 60000.0;
    const double t = obj->hold_timer;
    const double h = obj->bounds_max.z - obj->bounds_min.z;
    const double g = obj->surface->position.z;
    double z;
    if (t >= total - 3000.0)
        z = g - (total - t) * (total - t) * h * 0.75 / 9000000.0;
    else
        z = g - t * h * 0.75 / (total - 3000.0);
    obj->orientation.position.z = z;
}

// A rebuilt person walks out from behind its home station.
void place_behind_station(dynamic* obj)
{
    dynamic* station = obj->home_station;
    if (!is_person(obj) || !station || !(station->flags & OBJFLAG_DYNAMIC))
        return;
    // Cleared so that the person is placed once and not again after a later rebuild.
    obj->home_station = nullptr;
    // The two radii together keep the bodies apart: a station of 40 and a person of 1 give 41
    // behind the station. The aim point lies one unit nearer to the station, so the person faces
    // it.
    const double d = static_cast<double>(station->radius) + obj->radius;
    const vec3d offset{-d, 0.0, 0.0};
    const vec3d aim{-d + 1.0, 0.0, 0.0};
    dynamic_place_relative(station, obj, &offset, &aim);
    // The update took its working position before the move, so it has to be taken again or the
    // later steps would go on from the old place.
    working_position = obj->position;
    if (station->contact_flag) {
        obj->inherited_flags = static_cast<uint8_t>(obj->inherited_flags & ~1u);
        obj->inherited_zone = 0;
        obj->contact_flag = 1;
    }
    obj->tactical = TACTICAL_DEPLOYING;
}

// The rebuild wait of a wreck: true while it holds the object.
bool hold_step(dynamic* obj, int ms)
{
    // This value marks a hold without an end: it is never counted down, and only the sprites age.
    if (obj->hold_timer == INT32_MIN) {
        dynamic_age_sprites(obj);
        return true;
    }
    if (obj->hold_timer == 0)
        return false;
    obj->hold_timer -= ms;
    if (obj->hold_timer > 0) {
        dynamic_age_sprites(obj);
        wreck_height(obj);
        return true;
    }
    dynamic_repair_full(obj);
    // Bit 0x04 is set further down when the object first enters, so weapon mounts, bays and the
    // place by the station are reset only for an object that has been in the world before.
    if (obj->object_flags & 0x04) {
        dynamic_reset_weapon_mounts(obj);
        dynamic_reset_bay_slots(obj);
        place_behind_station(obj);
    }
    obj->hold_timer = 0;
    obj->presence = PRESENCE_IN_WORLD;
    radar_contact_count = -1;
    if (!dynamic_arrival_signalled(obj)) {
        if (!(obj->object_flags & 0x04)) {
            obj->object_flags |= 0x04;
            script_signal_enter(obj);
        }
        script_signal_arrival(obj);
    }
    // The wait has ended, and the rest of the update runs for the object in this same frame.
    return false;
}

}  // namespace

bool object_def_kind_is_person(const object_def* def)
{
    return object_def_is_person(def);
}

// The stranded countdown shares the record's update timer.
int32_t& dynamic_stranded_timer(dynamic* obj) { return obj->update_timer; }   // 881

// The person weapon countdown, the person counter before the animation index.
int32_t& dynamic_person_weapon_countdown(dynamic* obj) { return obj->person_counters[12]; }   // 1048

// Scales the gun recharge in dynamic_update, so 0 stops it altogether: a disabled object, a
// shuttle slot and a command craft without guns recharge nothing.
int dynamic_weapons_percent(const dynamic* obj)
{
    if (obj->dead)
        return 0;
    if (obj->slot_index >= SLOT_FIRST_SHUTTLE && obj->slot_index <= SLOT_LAST_SHUTTLE)
        return 0;
    // The player's craft would read their weapon systems from the asset
    // manager's records; until those exist the second integrity byte stands
    // for them. The command craft without guns has none to work.
    if (dynamic_is_command_craft(obj) && !info_has_guns(const_cast<dynamic*>(obj)))
        return 0;
    return obj->integrity[1];
}

// The order matters: checks that can end the object come before movement, and each early return
// leaves the steps below undone for that frame.
void dynamic_update(dynamic* obj, int ms)
{
    // Two countdowns: a float one in seconds (-200 = not running) and the
    // designation, whose end drops the radar's selection.
    if (obj->value_775 >= 0.0f && obj->value_775 != -200.0f)
        obj->value_775 -= static_cast<float>(ms * 0.001);
    if (obj->designation_timer != 0) {
        obj->designation_timer -= ms;
        if (obj->designation_timer <= 0) {
            obj->designation_timer = 0;
            radar_contact_count = -1;
        }
    }
    dynamic_gas_atmosphere(obj);
    if (settings_leak_damage_fx())
        dynamic_spawn_blast_effect(obj);

    // Snapshots: the swept segment of this frame starts here.
    obj->snapshot = obj->position;
    obj->prev_position = obj->snapshot;
    working_position = obj->prev_position;
    working_vector_a = working_position;   // steering goal
    working_goal_set = 0;
    countdown(dynamic_person_weapon_countdown(obj), ms);

    // Stranded: an NPC without orders or a script id ends after a while.
    if (in_world(obj) && obj->slot_index < 0 && obj->script_id == 0 && obj->order == 0) {
        // The timer starts at STRANDED_MS in the first frame that meets the conditions. An order
        // resets it to 0, while merely leaving the world only pauses it.
        int32_t& t = dynamic_stranded_timer(obj);
        if (t == 0) {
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
        dynamic_stranded_timer(obj) = 0;
    }

    fade_in_request(obj);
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

    // The matched object is dropped once it is cloaked and unseen, towed, out of the world or in
    // another region than the player. A craft with a slot must also still have it as selected
    // target.
    if (dynamic* m = obj->matched) {
        const bool unseen = m->cloak_state == CLOAK_ON && !(player_object && info_ship_sees_cloaked(player_object));
        bool lost = unseen || m->tractor_holder || !in_world(m) ||
                    (player_object && m->region_ptr != player_object->region_ptr);
        if (const craft_slot* slot = craft_slot_of(obj))
            lost = lost || slot->selected_target != m;
        if (lost)
            obj->matched = nullptr;
    }

    // The ordered region has been reached, so the order's region and its next navigation point are
    // cleared together.
    if (obj->order_region > 0 && obj->region_ptr && obj->order_region == obj->region_ptr->index) {
        obj->order_region = -1;
        obj->next_nav = nullptr;
    }
    if (obj->surface)
        obj->surface->keep_alive -= ms;

    if (hold_step(obj, ms))
        return;

    countdown(obj->owner_guard_ms, ms);
    // The guard protects against colliding again with the same object; once it is over, that
    // object is forgotten.
    if (obj->owner_guard_ms == 0)
        obj->last_collided = nullptr;

    // Life: a run-out life detonates the object.
    if (obj->life_ms != 0) {
        if (obj->life_ms > 0) {
            obj->life_ms -= ms;
            // A life of 0 means no limit, so one that lands exactly on 0, such as 16 less 16, is
            // moved to -1 to be seen as run out.
            if (obj->life_ms == 0)
                obj->life_ms = -1;
        }
        if (obj->life_ms < 0) {
            if (dynamic_is_missile(obj) && obj->owner)
                dyn_update_pilot_say(obj->owner->slot_index, msg_lookup("PILOT_MISSED"));
            if (in_world(obj)) {
                // The definition's life is restored before the kill, so the kill does not see a
                // spent one. An object already out of the world is not killed again.
                obj->life_ms = obj->def ? obj->def->life_ms : 0;
                dynamic_kill(obj, nullptr, 1, "Self-Detonation");
            }
            dynamic_age_sprites(obj);
            return;
        }
    }

    // Applies to NPCs only, and unlike the endings above it does not return: the rest of this
    // update still runs.
    if (obj->slot_index < 0 && in_world(obj) &&
        (std::fabs(working_position.x) > RANGE_LIMIT || std::fabs(working_position.y) > RANGE_LIMIT ||
         std::fabs(working_position.z) > RANGE_LIMIT))
        dynamic_kill(obj, nullptr, 0, "Range Limit");

    spin_step(obj);
    tumble_step(obj, ms);
    dynamic_emit_trail(obj);

    if (obj->def && (obj->def->flags & OBJDEF_WEAPON) && weapon_step(obj, ms))
        return;

    missile_tubes_step(obj, ms);
    // The object is levelled only during the last 3 s of the takeoff.
    if (obj->takeoff_timer != 0) {
        if (obj->takeoff_timer < 3000)
            dynamic_level_roll(obj, ms);
        countdown(obj->takeoff_timer, ms);
    }
    countdown(obj->damage_timer, ms);
    countdown(obj->avoid_retest_ms, ms);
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
        // Integer arithmetic: 16 ms at 50 percent takes off 8.
        obj->gun_recharge -= ms * dynamic_weapons_percent(obj) / 100;
        if (obj->gun_recharge < 0)
            obj->gun_recharge = 0;
    }
    turret_records_step(obj, ms);

    dynamic_cloak_step(obj);
    // Counts frames, not milliseconds.
    if (obj->fp_weapon[0] != 0)
        --obj->fp_weapon[0];
    if (dynamic_is_fp_player(obj))
        dynamic_jetpack_step(obj, ms, jetpack_boost != 0);
    jump_recharge_step(obj, ms);
    if (obj->script_nav_target != 0 && obj->script_value_699 == 0)
        script_step_navigation(obj);
    condition_step(obj, ms);

    // Movement.
    if (!obj->tractor_holder) {
        if (is_person(obj)) {
            // Makes the next height query measure the model again, since a person's animated model
            // changes its height.
            obj->def->base_height = -1.0f;
            on_foot_move(obj, ms);
        } else {
            surface_move(obj, ms);
        }
    } else {
        // A towed object takes no movement step of its own; the bit makes the end of this update
        // clear its speed as though one had been taken.
        obj->object_flags |= 0x10;
    }

    if (obj->turrets) {
        // An object in a craft slot has only its first turret kind aimed here; an NPC has all
        // three.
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
            // An immobile object in contact loses a tenth of its velocity per frame, whatever the
            // frame length, so under half is left after 7 frames.
            vec3d_scale_by(&obj->velocity, 0.9f);
            if (is_person(obj))
                person_stop(obj);
        }
    }

    if (is_person(obj))
        dynamic_person_steps(obj, ms);
    if (obj->tractor_holder)
        dynamic_align_attached(obj);
    // The movement step applied the speed value once; unless a speed step
    // set a new one since (clearing the bit), it is spent.
    if (obj->object_flags & 0x10)
        obj->speed = 0.0f;

    dynamic_commit_position(obj);
    dynamic_tow_step(obj, ms);

    if (lookahead_applies(obj)) {
        // Long frames are looked at in slices of at most 50 ms: 120 becomes 50, 50 and 20. The
        // last call takes the remainder, and a frame of exactly 50 is a single call.
        int left = ms;
        while (left > 50) {
            terrain_lookahead(obj, 50);
            left -= 50;
        }
        terrain_lookahead(obj, left);
    }
}

// Counts a rebuild wait down but stops at 1, leaving the end of the wait to hold_step, which does
// the repair and the signals. The values 0 and INT32_MIN, no wait and an endless one, are left
// alone.
void dynamic_vanish_countdown(dynamic* obj, int ms)
{
    if (obj->hold_timer != 0 && obj->hold_timer != INT32_MIN) {
        obj->hold_timer -= ms;
        if (obj->hold_timer <= 0)
            obj->hold_timer = 1;
    }
}

void craft_add_work(craft_slot* slot, int bin, int points)
{
    if (bin < 0 || bin >= WORK_BINS || points < 1)
        return;
    work_bin& b = slot->work_bins[bin];
    // A weight of 0 means the bin takes no work, and the return also keeps the division below from
    // dividing by zero.
    if (b.weight == 0)
        return;
    // Demand is kept in 256ths: 100 points at weight 50 make 512. With a period of 100 and a 16 ms
    // frame this becomes (8,192 + 99) / 100 = 82. Rounding up keeps a small share in a short frame
    // from being lost.
    int64_t d = static_cast<int64_t>(points) * 256 / b.weight;
    if (b.period != 0)
        d = (d * frame_ms + b.period - 1) / b.period;
    b.demand += static_cast<int32_t>(d);
}

// Reads the grant, not the demand that craft_add_work builds up; a bin out of range reads as 0.
int32_t craft_work_bin(const craft_slot* slot, int bin)
{
    return bin >= 0 && bin < WORK_BINS ? slot->work_bins[bin].grant : 0;
}

// The steering override is the first of the slot's unnamed bytes after the
// orbit state; the goal point is the planet entry point that the planet
// sequences steer for.
uint8_t& craft_slot_steer_override(craft_slot* slot) { return slot->value_4646; }   // 4646

// Returns a copy, so a new goal has to go through the setter below.
vec3d craft_slot_goal_point(const craft_slot* slot) { return slot->planet_entry; }   // 4152

void craft_slot_set_goal_point(craft_slot* slot, const vec3d& p) { slot->planet_entry = p; }
