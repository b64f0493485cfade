// Towing in the object update: a towed object kept at its tower's tow
// point, the tractor lock being made or released, the towed object updated
// from inside its tower's update and what the tow is for.

#include "host/win/crand.h"
#include "player_assets/papi_damage.h"
#include "vxflight/dynamics/attach.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_remove.h"
#include "vxflight/dynamics/dyn_status.h"
#include "vxflight/dynamics/dyn_turn.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/hud/info.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/people/people.h"
#include "vxflight/planet/planets.h"
#include "vxflight/world/region.h"
#include "vxflight/shell/vxmain.h"

// Runs a tow from the tower's side. The tower's tractor_target names the object it wants, and the
// lock exists once that object's tractor_holder points back, so a target without the back pointer
// is chosen but not yet held. dynamic_tow_step takes the tower and the elapsed milliseconds:
// without a lock it tries to make one, with a lock it updates the towed object and checks whether
// to let go. dynamic_align_attached takes the towed object and draws its position and axes toward
// the tower through the shared working globals.
uint8_t terrain_collision_option = 1;

namespace {

bool on_planet(const dynamic* obj) { return obj->region_ptr && region_is_surface(obj->region_ptr); }

bool is_player_unit(const dynamic* obj) { return obj->slot_index >= 0 && obj->slot_index < CRAFT_SLOT_COUNT; }

void release(dynamic* tower, dynamic* towed)
{
    // A target held by another tower keeps that lock. The tow time is not touched here; the next
    // step finds no target and zeroes it.
    if (towed && towed->tractor_holder == tower)
        towed->tractor_holder = nullptr;
    tower->tractor_target = nullptr;
}

// A towed object sunk below the ground or under water lets go.
bool sunk(const dynamic* towed)
{
    const double ground = planet_ground_height(&towed->position);
    const double base = dynamic_model_base_height(towed);
    // Ground below zero counts as water with its surface at height 0, and this test ignores
    // terrain_collision_option. With a base height of 3, the limit is z 3 over ground at -50, but
    // z 43 over ground at 40.
    if (ground < 0.0)
        return towed->position.z < base;
    return terrain_collision_option && towed->position.z < ground + base;
}

void ask(const char* key, int code)
{
    const char* const beeps[2] = {"BEEP01.WAV", "BEEP02.WAV"};
    people_say(0, msg_lookup(key), beeps, 0, 271, code);
}

// What the tow is for, once the lock is made.
void tow_purpose(dynamic* obj, dynamic* towed)
{
    craft_slot* slot = craft_slot_of(obj);
    if (obj == player_object && slot && is_player_unit(obj) && slot->kind_flags[KIND_FLAG_COMMAND_CRAFT]) {
        ask("DYNAMIC_RECOVER?", 10);
        return;
    }
    if (obj == player_object && slot && slot->kind_flags[KIND_FLAG_SHUTTLE] && towed->def && towed->def->kind == 4) {
        ask("DYNAMIC_TRANSFER_CARGO?", 7);
        slot->right_display = 2;
        slot->right_display_copy = 2;
        slot->display_key = 1;
        return;
    }
    dynamic* goal = obj->tow_destination;
    // Only the low 16 bits choose the case, so 0x10003 is handled as 3.
    switch (static_cast<int16_t>(obj->order_param & 0xFFFF)) {
    case 0:
        dynamic_rtb(obj);
        break;
    case 4:
        crew_ask_orders(obj);
        [[fallthrough]];
    case 1:
        dynamic_set_target(obj, nullptr);
        dynamic_halt(obj);
        break;
    case 3:
        dynamic_set_target(obj, goal);
        obj->escorted = goal;
        break;
    default:
        dynamic_set_target(obj, goal);
        // Without a destination the target has just been cleared and the tactical state stays as
        // it was.
        if (goal)
            obj->tactical = TACTICAL_COLLIDE;
        break;
    }
}

void make_lock(dynamic* obj, dynamic* towed)
{
    const bool person = towed->def && object_def_kind_is_person(towed->def);
    // The escape test is not run for a person. In both cases the object is killed, no holder is
    // set and tow_purpose is not reached.
    const bool escapes = !person && stolen_craft_escapes(towed);
    if (person || escapes) {
        if (escapes) {
            // The escaping crew's parting shot at the tower's systems.
            if (dynamic_is_command_craft(obj))
                papi_damage_system(29, crt_rand() % 50);
            else if (obj->slot_index >= SLOT_FIRST_SHUTTLE && obj->slot_index <= SLOT_LAST_SHUTTLE)
                papi_damage_shuttle_system(obj->slot_index - SLOT_FIRST_SHUTTLE, 10, crt_rand() % 50);
        }
        dynamic_kill(towed, obj, 0, "Suicidal Crew");
        obj->tractor_target = nullptr;
        return;
    }
    towed->tractor_holder = obj;
    if (dynamic_is_command_craft(obj)) {
        const char* const voices[2] = {"VXV88HTO.WAV", nullptr};
        people_say(8, msg_lookup("VXV88HTO"), voices, 500, 15, 4);
    }
    if (DebugLog)
        fprintf(DebugLog, "%s tractor lock on \n", info_object_label(obj));
    if (is_player_unit(obj)) {
        if (craft_slot* slot = craft_slot_of(obj))
            slot->shield_setting = 0;
    }
    tow_purpose(obj, towed);
}

}  // namespace

int32_t& dynamic_tow_time(dynamic* obj) { return obj->tactical_work[1]; }   // 1127

void dynamic_align_attached(dynamic* obj)
{
    dynamic* tower = obj->tractor_holder;
    // These two links are dropped even when no tower holds the object.
    obj->matched = nullptr;
    dynamic_unlink_attachment(obj);
    if (!tower)
        return;
    vec3d point;
    dynamic_tow_offset(tower, &point);
    working_vector_a = point;
    working_goal_set = 1;
    if (tower->anomaly) {
        working_position = point;
    } else {
        // Averaging with the tow point halves the remaining gap on each call: 100 units become 50,
        // then 25. An anomaly tower places the object on the point at once.
        vec3d_add(&working_position, &working_position, &point);
        vec3d_scale_by(&working_position, 0.5f);
    }
    turn_request fwd;
    fwd.mode = 1;
    mat3f_column(&tower->orientation.rotation, &fwd.target, 0);
    mat3f_column(&obj->orientation.rotation, &fwd.reference, 0);
    fwd.rate = 2000.0f;
    fwd.cap = 1024;
    dynamic_turn_toward(obj, fwd);
    turn_request side;
    side.mode = 2;
    mat3f_column(&tower->orientation.rotation, &side.target, 1);
    mat3f_column(&obj->orientation.rotation, &side.reference, 1);
    side.rate = 1500.0f;
    side.cap = 1024;
    dynamic_turn_toward(obj, side);
}

void dynamic_tow_step(dynamic* obj, int ms)
{
    dynamic* towed = obj->tractor_target;
    int32_t& tow_time = dynamic_tow_time(obj);
    if (!towed) {
        tow_time = 0;
        return;
    }
    if (dynamic_is_immobile(obj)) {
        release(obj, towed);
        return;
    }
    if (towed->tractor_holder == obj) {
        tow_time += ms;
        dynamic_remove_contrail(towed);
        dynamic_update(towed, ms);
        const bool planet = on_planet(obj);
        // Sinking is ignored for the first 10000 ms, so an object resting on the ground can be
        // lifted without being dropped at once.
        if (planet && tow_time > 10000 && sunk(towed)) {
            release(obj, towed);
            return;
        }
        dynamic_hold_sos(towed);
        // Away from a surface an immobile towed object is steadied at once; on one, only after
        // 300000 ms of towing.
        if (dynamic_is_immobile(towed) && (!planet || tow_time > 300000)) {
            towed->listing_timer = 0;
            towed->sinking_timer = 0;
            towed->manoeuvre = MANOEUVRE_NONE;
            towed->damage_flags = static_cast<uint8_t>(towed->damage_flags & ~1u);
        }
        return;
    }
    vec3d point, d;
    dynamic_tow_offset(obj, &point);
    vec3d_sub(&d, &towed->position, &point);
    const bool person = towed->def && object_def_kind_is_person(towed->def);
    const float reach = person ? 2000.0f : 1000.0f;
    // An object exactly at the reach is still too far. A failed test leaves tractor_target set, so
    // the next step tries again.
    if (vec3d_length(&d) >= reach || towed->tractor_holder || dynamic_tow_loop(obj) || !dynamic_is_towable(towed))
        return;
    make_lock(obj, towed);
}
