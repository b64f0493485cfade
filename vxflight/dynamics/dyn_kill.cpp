// Kills and explosions: the end of an object's life, the credit of its
// killer, the explosion of its model, blast damage, pods and escape units,
// and the bookkeeping of the player's craft and crew, scripts and score.

#include "vxflight/dynamics/dyn_kill.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/models/model_instance.h"
#include "host/win/crand.h"
#include "player_assets/crewmember.h"
#include "player_assets/gamedata.h"
#include "player_assets/papi.h"
#include "player_assets/papi_damage.h"
#include "vxflight/dynamics/cloak.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/ai/cargo.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_launch.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/hud/info.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/people/people.h"
#include "vxflight/dynamics/probes.h"
#include "vxflight/world/region.h"
#include "vxflight/dynamics/regupdate.h"
#include "vxflight/world/score.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/sound/vxsound.h"
#include "vxflight/world/waypoint.h"
#include "vxflight/dynamics/xpldefs.h"

// Takes an object from its killing blow to the end of its consequences. dynamic_kill checks that
// the victim is in play, credits the killer and hands full objects to dynamic_explode, which
// starts the break-up, deals blast damage, settles score, scripts and crew, launches pods and
// tidies up the bays and the wing. dynamic_vanish is the other exit: it removes an object with no
// explosion, score or pods. The presence field ties the paths together, since both exits move it
// off PRESENCE_IN_WORLD and dynamic_kill ignores whatever is no longer there. The player's craft
// are also tracked by the launch_state of their slot, which decides what is reported as lost, so
// the steps that read it must run before those that change it.
const char* dynamic_last_kill_reason = nullptr;
// Holds the last line composed by credit_kill. Weapons that are shot down do not overwrite it.
char kill_message_line[KILL_MESSAGE_SIZE] = "";
// Set to the player's object when it dies by explosion. It is a plain pointer and owns nothing.
dynamic* last_player_object = nullptr;

namespace {

const char* label_of(const shot* s)
{
    if (!s) return "nothing";
    if (s->flags & OBJFLAG_DYNAMIC) return info_object_label(static_cast<const dynamic*>(s));
    return "shot";
}

// The flag test is what makes the downcast valid: a shot without OBJFLAG_DYNAMIC has none of the
// members of dynamic. Null gives null, so callers can pass an absent killer straight through.
dynamic* as_full(shot* s)
{
    return s && (s->flags & OBJFLAG_DYNAMIC) ? static_cast<dynamic*>(s) : nullptr;
}

// Gives -1 for an object without a definition, which matches none of the kind lists used here.
int kind_of(const dynamic* d)
{
    return d->def ? d->def->kind : -1;
}

bool kind_in(int kind, std::initializer_list<int> kinds)
{
    for (int k : kinds)
        if (k == kind) return true;
    return false;
}

// Gives -1 unless the definition carries the weapon flag, so weapon_subkind is read for weapons
// only and a comparison such as wtype == 11 also proves that the object is a weapon.
int weapon_type(const dynamic* d)
{
    return d->def && (d->def->flags & OBJDEF_WEAPON) ? d->def->weapon_subkind : -1;
}

void play_at(const char* name, dynamic* at)
{
    if (dynamic_sound_trace) dynamic_sound_trace(name, 0);
    sound_play(name, nullptr, at, 0.0f, 1.0f, 0.0f);
}

// Marks the object's surface record destroyed rather than purged and cuts its link back, so that
// the record does not keep pointing at an object that is leaving play.
void clear_surface_record(shot* obj)
{
    if (!obj->surface) return;
    obj->surface->flags = (obj->surface->flags | TIO_DESTROYED) & ~TIO_PURGED;
    obj->surface->object = nullptr;
}

// The force depends on the object kind alone: kind 25 gives 0.1, kind 14 gives 0.5 and kind 22
// gives 0.65. A kind in none of the lists, or -1 for no definition, gives 0.
float breakup_force(int kind)
{
    if (kind_in(kind, {26, 25})) return 0.1f;
    if (kind_in(kind, {2, 3, 24, 21, 17})) return 0.2f;
    if (kind_in(kind, {23, 11, 32})) return 0.3f;
    if (kind_in(kind, {18, 14, 27, 28, 33, 15})) return 0.5f;
    if (kind_in(kind, {19, 22, 20})) return 0.65f;
    return 0.0f;
}

// The kill's credit and report (not for gun shots).
void credit_kill(dynamic* obj, dynamic* killer)
{
    if (killer) {
        const int slot = killer->slot_index;
        craft_slot* ks = craft_slot_of(killer);
        // Only a fighter whose slot is in the world earns its pilot a kill. Fighter slots are
        // numbered one higher than the fighter index papi uses, hence slot - 1 here and in the
        // later calls.
        if (slot >= SLOT_FIRST_FIGHTER && slot <= SLOT_LAST_FIGHTER && ks && ks->launch_state == LAUNCH_IN_WORLD) {
            if (killer->region_ptr && region_kind(killer->region_ptr) == 0) craft_report(slot, msg_lookup("PILOT_KILL"));
            const int code = papi_pilot_aboard_fighter(papi, slot - 1);
            const int crew = papi_crew_slot_of_code(code);
            CrewMember* member = papi ? papi_crew_slot(papi, crew) : nullptr;
            // A crew member found with no health left gets no kill. When no record can be fetched,
            // a valid crew index is enough.
            if (crew >= 0 && (!member || member->GetHealth() > 0)) papi_crew_add_kill(crew);
        }
        // The player's own kills, on foot or with the command craft he
        // flies, count as the commander's: the combat kills of his debrief
        // (with the ship, craft only: not its own self-destruct, nor a
        // missile shot down).
        if (killer == player_object && ks && ks->kind_flags[KIND_FLAG_ON_FOOT]) papi_crew_add_kill(0);
        if (killer == player_object && ks && ks->kind_flags[KIND_FLAG_COMMAND_CRAFT]) {
            if (obj != killer && !(obj->def && (obj->def->flags & OBJDEF_WEAPON))) papi_crew_add_kill(0);
            if (dynamic_sound_trace) dynamic_sound_trace("VXV11.WAV", 1);
            sound_queue_voice("VXV11.WAV", 10000);
        }
    }
    if (!(obj->def && (obj->def->flags & OBJDEF_WEAPON))) {
        int n = snprintf(kill_message_line, sizeof kill_message_line, "%s %s", info_object_label(obj),
                         msg_lookup("DESTROYED"));
        // snprintf returns the length it wanted to write, so a truncated first part can give n at
        // or beyond the buffer size. The test keeps the second write inside the buffer; the
        // message then simply lacks its killer.
        if (killer && n >= 0 && n < KILL_MESSAGE_SIZE)
            snprintf(kill_message_line + n, sizeof kill_message_line - n, " %s %s", msg_lookup("BY"),
                     info_object_label(killer));
        snprintf(probe_report_text, sizeof probe_report_text, "%s", kill_message_line);
        probe_report_event(1, obj->region_ptr);
    }
    if (DebugLog) fprintf(DebugLog, "%s destroyed\n", info_object_label(obj));
}

// Moves the object's cargo into a pod through the cargo work table; the
// crew kinds do not go with it. The object is left empty.
void move_cargo(dynamic* obj, dynamic* pod)
{
    // The work table is shared, so it is emptied before loading to keep earlier contents out of
    // the pod. The second clear comes after the pod is stored, and storing the empty table back is
    // what empties the object.
    cargo_scratch_clear();
    cargo_load_scratch(obj);
    cargo_scratch_clear_range(CARGO_FIRST_CREW_KIND, CARGO_LAST_CREW_KIND);
    cargo_store_scratch(pod);
    cargo_scratch_clear();
    cargo_store_scratch(obj);
    pod->life_ms = 0;
}

dynamic* launch_full(region* r, int kind, int index, dynamic* obj, const char* name)
{
    shot* s = dynamic_launch(r, kind, index, nullptr, obj, 0, name, 1.0f, -1);
    return as_full(s);
}

// Pods, cargo and escape units; true when an escape unit was launched.
// Returns the first escape unit launched, null when none was.
dynamic* launch_pods(dynamic* obj)
{
    region* r = obj->region_ptr;
    if (!r) return nullptr;
    dynamic* escaped = nullptr;
    const bool npc = !dynamic_is_player_unit(obj);
    // A carrier without pods of its own drops its whole cargo in one container. Cargo objects are
    // excluded, so a destroyed container does not spawn another.
    if (obj->pod_count == 0 && obj->cargo_entries && kind_of(obj) != OBJKIND_CARGO) {
        if (dynamic* pod = launch_full(r, LAUNCH_BEHIND, 0, obj, "CARGO1.3D")) {
            dynamic_halt(pod);
            move_cargo(obj, pod);
        }
    }
    for (int j = 0; j < obj->pod_count; ++j) {
        // Read afresh for each pod, because move_cargo rewrites the object's list in between. The
        // first pod launched successfully takes the whole cargo, and later ones are decided by the
        // coin toss below.
        const bool with_cargo = obj->cargo_entries != 0;
        if (npc && (with_cargo || (crt_rand() & 1))) {
            dynamic* pod = launch_full(r, LAUNCH_CARGO1, j, obj, nullptr);
            if (!pod) continue;
            dynamic_halt(pod);
            if (with_cargo) {
                move_cargo(obj, pod);
            } else {
                // An empty pod gets 5 to 10 random entries of amount 1. Its life is 300000 plus 60
                // times a number from 0 to 9999, so a draw of 5000 gives 600000 ms, or ten
                // minutes, and the longest is 899940 ms.
                dynamic_salvage_list(pod, crt_rand() % 6 + 5, 1);
                pod->life_ms = crt_rand() % 10000 * 60 + 300000;
            }
        } else if (!(obj->slot_index == SLOT_COMMAND_CRAFT && j <= 3)) {
            dynamic* unit = launch_full(r, LAUNCH_ESCAPE, j, obj, nullptr);
            if (!unit) continue;
            if (!escaped) escaped = unit;
            if (obj != player_object) dynamic_flee(unit, 0);
        }
    }
    return escaped;
}

// Runs before the pods are launched, because it can cancel them: a fighter slot that is already
// flying as an escape pod sets *pods to 0, so the pod does not eject a second one. Shuttles and
// other craft are written off here and their slot returns to LAUNCH_ABOARD. A flying fighter keeps
// its launch state, since fighter_after_pods still has to choose between ejection and loss.
void player_units(dynamic* obj, int* pods)
{
    craft_slot* cs = craft_slot_of(obj);
    if (!cs) return;
    const int slot = obj->slot_index;
    const uint8_t ls = cs->launch_state;
    if (slot >= SLOT_FIRST_OTHER_CRAFT && slot <= SLOT_LAST_OTHER_CRAFT && ls == LAUNCH_IN_WORLD) {
        dynamic_clear_waypoints(obj);
        vec3d_zero(&obj->velocity);
        papi_other_craft_destroyed(slot - SLOT_FIRST_OTHER_CRAFT);
        cs->launch_state = LAUNCH_ABOARD;
    } else if (slot >= SLOT_FIRST_SHUTTLE && slot <= SLOT_LAST_SHUTTLE &&
               (ls == LAUNCH_IN_WORLD || ls == LAUNCH_STOLEN_FLYING)) {
        dynamic_clear_waypoints(obj);
        vec3d_zero(&obj->velocity);
        papi_shuttle_destroyed(slot - SLOT_FIRST_SHUTTLE);
        cs->launch_state = LAUNCH_ABOARD;
    } else if (slot >= SLOT_FIRST_FIGHTER && slot <= SLOT_LAST_FIGHTER) {
        if (ls == LAUNCH_IN_WORLD || ls == LAUNCH_STOLEN_FLYING) {
            dynamic_clear_waypoints(obj);
            vec3d_zero(&obj->velocity);
        } else if (ls == LAUNCH_POD_OUT) {
            papi_fighter_evacpod_lost(slot - 1);
            *pods = 0;
        }
    }
    // Covers the player's shuttles and other craft. A fighter he flies is handled at the end of
    // fighter_after_pods, once its ejection has been settled.
    if (obj == player_object && slot >= SLOT_FIRST_SHUTTLE && slot <= SLOT_LAST_OTHER_CRAFT) {
        last_player_object = obj;
        player_craft_wrecked();
    }
}

// Settles a fighter slot once it is known whether an escape unit got out. With one, the slot lives
// on as LAUNCH_POD_OUT; without one, or when the pod itself is destroyed, it goes back to
// LAUNCH_ABOARD. Slots outside the fighter range return at once.
void fighter_after_pods(dynamic* obj, dynamic* escaped, int pods)
{
    craft_slot* cs = craft_slot_of(obj);
    const int slot = obj->slot_index;
    if (!cs || slot < SLOT_FIRST_FIGHTER || slot > SLOT_LAST_FIGHTER) return;
    dynamic_clear_waypoints(obj);
    const uint8_t ls = cs->launch_state;
    if (ls == LAUNCH_IN_WORLD || ls == LAUNCH_STOLEN_FLYING) {
        cs->tactical_work[0] = cs->tactical_work[1] = 0;
        if (escaped && pods) {
            // The crew bailed out: the slot carries on as the escape pod.
            // The pilot reports while still aboard and flying; after the
            // ejection nobody is there to speak.
            craft_report(slot, msg_lookup("PILOT_BAILOUT"));
            cs->launch_state = LAUNCH_POD_OUT;
            papi_fighter_ejected(slot - 1);
            if (papi_evacuation_word != 1) papi_fighter_evacpod_lost(slot - 1);
            // The slot record takes the escape unit's contents (the unit's
            // record, keeping its list place, carries the exploding fighter
            // on) and flies on as the pod: down to the ground below on a
            // planet, home to the command craft in space.
            dynamic_swap(cs, escaped);
            if (model_group* pod = group_find_or_load("EJECTPOD.3D")) {
                cs->group = pod;
                object_moved(cs);   // an index over the list keeps each record's group
            }
            // Owner and orders are set after the swap because the swap replaces the slot's
            // contents; values written before it would leave with the exploding fighter.
            cs->owner = &craft_slots[SLOT_COMMAND_CRAFT];
            if (region_is_surface(cs->region_ptr)) {
                cs->tactical = TACTICAL_LAND;
                cs->order = ORDER_BAIL_OUT;
                ai_land_point(cs) = cs->position;
            } else {
                dynamic_rtb(cs);
            }
            if (DebugLog && debug_level > 1)
                fprintf(DebugLog, "%s escape pod out at %.0f,%.0f,%.0f\n", info_object_label(cs), cs->position.x,
                        cs->position.y, cs->position.z);
        } else {
            if (papi && papi->career == 0) papi_fighter_destroyed(slot - 1);
            cs->launch_state = LAUNCH_ABOARD;
        }
    } else if (ls == LAUNCH_POD_OUT) {
        papi_fighter_evacpod_lost(slot - 1);
        cs->launch_state = LAUNCH_ABOARD;
    }
    if (obj == player_object) {
        last_player_object = obj;
        player_craft_wrecked();
    }
}

// Handles both sides of a carrier relation. As a carried craft, the object frees its bay in the
// owner; as a carrier, it passes on the units it still has out.
void bays_after(dynamic* obj)
{
    if (dynamic* owner = obj->owner) {
        for (int i = 0; i < owner->bay_count && owner->bays; ++i) {
            bay_slot& b = owner->bays[i];
            if (b.object != obj) continue;
            b.object = nullptr;
            b.state = 4;
            // The stamp is an absolute game minute, not a countdown: a loss at minute 1200 gives
            // 3000.
            b.ready_timer = game_minute + 1800;
            if (DebugLog)
                fprintf(DebugLog, "%s fighter %d destroyed (resupply in %d minutes)\n", info_object_label(owner), i,
                        1800);
            break;
        }
    }
    for (int i = 0; i < obj->bay_count && obj->bays; ++i) {
        dynamic* unit = obj->bays[i].object;
        // A bay may still name a unit that has since changed owner; such a unit is left alone.
        if (!unit || unit->owner != obj) continue;
        if (object_def_is_person(unit->def)) {
            // A person whose definition has rebuild_minutes is sent back with dynamic_rtb. Others
            // pass to the carrier's own owner, but only if that owner is in the same region, and
            // otherwise have no owner. Units that are not persons take the carrier's owner without
            // that test, even when it is null.
            if (unit->def->rebuild_minutes) dynamic_rtb(unit);
            else unit->owner = obj->owner && obj->owner->region_ptr == obj->region_ptr ? obj->owner : nullptr;
        } else {
            unit->owner = obj->owner;
        }
    }
}

}  // namespace

// Entry point for every kind of victim. The presence test makes a repeated kill harmless:
// dynamic_explode moves the object to PRESENCE_EXPLODING, so a second call does nothing. The
// reason is kept as a pointer and not copied, so the string must outlive the call. A plain shot
// gets its surface record cleared and a log line, then returns. A killer that is only a shot still
// produces the report, but without a name.
int dynamic_kill(shot* obj, shot* killer, int pods, const char* reason)
{
    if (!obj || obj->presence != PRESENCE_IN_WORLD) return 0;
    dynamic_last_kill_reason = reason;
    clear_surface_record(obj);
    dynamic* full = as_full(obj);
    dynamic* killer_full = as_full(killer);
    if (full && !object_def_is_person(full->def) && full->model) {
        const bool wreck = object_def_leaves_wreck(full->def);
        // With model optimisation on, a full object that leaves no wreck has its model created
        // anew before the explosion uses it. Persons are left out because they do not break up.
        if (!wreck && settings_optimize_models()) dynamic_create_model(full, 0);
    }
    if (full && killer) credit_kill(full, killer_full);
    if (!full) {
        if (DebugLog && debug_level > 1) fprintf(DebugLog, "%s killed: %s\n", label_of(obj), reason ? reason : "");
        return 0;
    }
    return dynamic_explode(full, killer_full, pods, reason);
}

// Carries out the explosion of a full object, and returns 0 on each path. It does not test
// presence itself; dynamic_kill does that. Missiles stop after the visible explosion and skip
// score, scripts, crew and pods, while mines, grenades and weapons of type 11 go through the whole
// sequence.
int dynamic_explode(dynamic* obj, dynamic* killer, int pods, const char* reason)
{
    // A naval object above the seabed only starts to list and stays in the world. The explosion
    // proper waits for a call made once it is on the seabed.
    if (dynamic_is_naval(obj) && !dynamic_is_on_seabed(obj)) {
        dynamic_start_listing(obj);
        return 0;
    }
    // Whatever is attached dies with its support, credited to the same killer and with pods
    // disabled.
    for (attach_node* a = obj->attachments; a; a = a->next)
        if (a->object) dynamic_kill(a->object, killer, 0, "Support was Destroyed");
    const bool grenade = object_def_is_grenade(obj->def);
    if (grenade) {
        // Setting the transform to identity also resets its position, so the position is saved
        // first and put back. Only the rotation of the grenade is lost.
        const vec3d at = obj->orientation.position;
        xform3d_set_identity(&obj->orientation);
        obj->orientation.position = at;
    }
    const int kind = kind_of(obj);
    const int wtype = weapon_type(obj);
    const bool missile = obj->def && (obj->def->flags & OBJDEF_WEAPON) && !grenade && wtype != 11 &&
                         kind != OBJKIND_MINE;
    // Every exploding object leaves play; the model, when there is one,
    // shows the explosion.
    dynamic_remove_contrail(obj);
    obj->presence = PRESENCE_EXPLODING;
    if (obj->model) {
        if (!(obj->tactical == TACTICAL_HALT && (wtype == 4 || wtype == 10)))
            load_explosion_defs(obj, explosion_file_for_class(obj->def));
        if (object_def_is_person(obj->def)) {
            obj->speed = 0.0f;
            obj->value_275 = 0.0f;
            vec3d_zero(&obj->velocity);
        } else {
            region* r = obj->region_ptr;
            float g = 0.0f;
            // Debris falls only where the region kind is not 0: at 9.8 with the 0x02 bit of flag2
            // set, at 1.6 without it. Elsewhere gravity stays 0.
            if (r && region_kind(r) != 0) g = (r->flag2 & 0x02) ? 9.8f : 1.6f;
            obj->model->gravity = g;
            if (object_def_leaves_wreck(obj->def) && player_object) dynamic_wreck_blast_node(obj, player_object);
            obj->model->SetBreakupForce(breakup_force(kind));
            obj->model->StartBreakup();
            // Keeps the detail level a valid index: level 5 of a model with 3 levels becomes 2,
            // and a model with no levels gets 0.
            if (obj->model->level >= obj->model->levelCount)
                obj->model->level = obj->model->levelCount > 0 ? obj->model->levelCount - 1 : 0;
        }
    } else if (object_def_is_person(obj->def)) {
        vec3d_zero(&obj->velocity);
        obj->speed = 0.0f;
    }
    if (wtype == 11) play_at("EXPLODE_PLANET6.WAV", obj);
    else if (grenade)
        play_at(kind_in(kind, {30, 38, 39, 40}) ? "FGRENADE_EXPLODE1.WAV" : "SGRENADE_EXPLODE2.WAV", obj);
    // The object is already PRESENCE_EXPLODING here, so if its own blast leads back to
    // dynamic_kill for it, that call returns at once.
    if (grenade || wtype == 11 || kind == OBJKIND_MINE) dynamic_blast_damage(obj);
    if (missile) return 0;
    if (!grenade && wtype != 11) {
        char name[32];
        if (obj->region_ptr && region_kind(obj->region_ptr) != 0)
            snprintf(name, sizeof name, "explode_planet%d.wav", crt_rand() % 8 + 1);
        else
            snprintf(name, sizeof name, "explode_space%d.wav", crt_rand() % 5 + 1);
        play_at(name, obj);
    }

    if (obj->tractor_target) obj->tractor_target = nullptr;
    // The holder's beam is cleared only if it still points at this object, since it may have taken
    // another target meanwhile.
    if (obj->tractor_holder && obj->tractor_holder->tractor_target == obj) obj->tractor_holder->tractor_target = nullptr;
    obj->tractor_holder = nullptr;
    // Score, script signals and crew losses come before fighter_after_pods, whose swap can put an
    // escape unit's contents into this record.
    award_kill_score(obj, killer);
    if (DebugLog) {
        const char* o = info_object_label(obj);
        if (killer && reason) fprintf(DebugLog, "%s destroyed by %s (%s)\n", o, info_object_label(killer), reason);
        else if (killer) fprintf(DebugLog, "%s destroyed by %s\n", o, info_object_label(killer));
        else if (reason) fprintf(DebugLog, "%s destroyed by %s\n", o, reason);
        else fprintf(DebugLog, "%s destroyed by nothing\n", o);
    }
    script_signal_killed_by(obj, killer);
    script_signal_destroyed(obj);
    if (obj->cloak_state) dynamic_cloak_reset(obj);
    if (obj->crew_index >= 0) {
        papi_kill_crew_slot(obj->crew_index);
        // Frees the map entry so that the crew index no longer leads to this object. The bounds
        // test is needed because crew_index may exceed the map.
        if (obj->crew_index < CREW_PERSON_MAP_SIZE) crew_person_map[obj->crew_index] = -1;
        if (obj == player_object) last_player_object = obj;
    }
    player_units(obj, &pods);
    dynamic* escaped = nullptr;
    if (pods) escaped = launch_pods(obj);
    fighter_after_pods(obj, escaped, pods);
    if (obj->slot_index == SLOT_COMMAND_CRAFT) {
        dynamic_clear_waypoints(obj);
        tacops_exit();
        player_ship_lost();
    }
    bays_after(obj);
    if (obj->order != ORDER_STANDARD_ORBIT) wing_promote_follower(obj);
    if (DebugLog) fprintf(DebugLog, "%s exploded\n", info_object_label(obj));
    return 0;
}

// Takes an object out of play quietly. Unlike an explosion it signals scripts only when the object
// has a script id, and it clears the crew map entry without killing the crew member.
void dynamic_vanish(dynamic* obj)
{
    clear_surface_record(obj);
    dynamic_remove_contrail(obj);
    if (obj->region_ptr) obj->region_ptr->cached = 0;
    if (DebugLog && debug_level > 1) fprintf(DebugLog, "%s vanished\n", info_object_label(obj));
    if (obj->script_id) script_signal_destroyed(obj);
    obj->tactical = TACTICAL_HALT;
    obj->presence = PRESENCE_REMOVED;
    obj->life_ms = -1;
    if (craft_slot* cs = craft_slot_of(obj)) {
        const int slot = obj->slot_index;
        // Only a stolen craft is written off when it vanishes. A slot in any other state keeps its
        // launch state, and nothing is reported destroyed.
        if (cs->launch_state == LAUNCH_STOLEN_FLYING) {
            if (slot >= SLOT_FIRST_FIGHTER && slot <= SLOT_LAST_FIGHTER) papi_fighter_destroyed(slot - 1);
            else if (slot >= SLOT_FIRST_SHUTTLE && slot <= SLOT_LAST_SHUTTLE) papi_shuttle_destroyed(slot - 17);
            else if (slot >= SLOT_FIRST_OTHER_CRAFT && slot <= SLOT_LAST_OTHER_CRAFT)
                papi_other_craft_destroyed(slot - 33);
            cs->launch_state = LAUNCH_ABOARD;
        }
    }
    // A deployed unit is reported by its index in the command craft's list, and the entry is then
    // cleared so that it does not point at a removed object.
    for (int i = 0; i < DEPLOYED_UNITS; ++i)
        if (craft_slots[SLOT_COMMAND_CRAFT].deployed[i] == obj) {
            papi_unit_lost(i);
            craft_slots[SLOT_COMMAND_CRAFT].deployed[i] = nullptr;
        }
    if (obj->crew_index >= 0 && obj->crew_index < CREW_PERSON_MAP_SIZE)
        crew_person_map[obj->crew_index] = -1;
}

// Listing takes up three consecutive manoeuvre values. The test for all three keeps a further hit
// from restarting the timer of an object already going down.
void dynamic_start_listing(dynamic* obj)
{
    if (obj->manoeuvre == MANOEUVRE_LISTING || obj->manoeuvre == MANOEUVRE_LISTING + 1 ||
        obj->manoeuvre == MANOEUVRE_LISTING + 2)
        return;
    obj->manoeuvre = MANOEUVRE_LISTING;
    obj->listing_timer = 8000;
}

// Replaces the pod's cargo with random entries, each a pair of item kind and amount. The pod owns
// the new block and the old one is freed. A count of 0 or less leaves the existing cargo
// untouched.
void dynamic_salvage_list(dynamic* pod, int count, int amount)
{
    if (count <= 0) return;
    std::free(pod->cargo);
    uint16_t* entries = static_cast<uint16_t*>(std::calloc(static_cast<size_t>(count), 2 * sizeof(uint16_t)));
    if (!entries) {
        // The old block is already freed, so the pointer and the count are both reset to leave a
        // consistent empty list.
        pod->cargo = nullptr;
        pod->cargo_entries = 0;
        alloc_failed("dyn_gen", __LINE__);
        return;
    }
    pod->cargo = entries;
    // The count is kept in a byte, so more than 255 entries are cut to 255, and the fill loop uses
    // the stored count.
    pod->cargo_entries = static_cast<uint8_t>(count > 255 ? 255 : count);
    // The budget starts between 150 and 649 and limits the total unit size. With 200 left, an item
    // of size 120 is taken and leaves 80; an item of exactly 80 is then refused, because the size
    // must be smaller than the budget. An entry that finds nothing in ten draws keeps the zeros
    // from calloc.
    int budget = crt_rand() % 500 + 150;
    for (int i = 0; i < pod->cargo_entries; ++i) {
        for (int tries = 0; tries < 10; ++tries) {
            const int kind = crt_rand() % 435;
            const int size = item_kind_unit_size(kind);
            if (size < budget) {
                entries[2 * i] = static_cast<uint16_t>(kind);
                entries[2 * i + 1] = static_cast<uint16_t>(amount);
                budget -= size;
                break;
            }
        }
    }
    if (dynamic_is_npc_person(pod)) cargo_expand_list(pod);
}
