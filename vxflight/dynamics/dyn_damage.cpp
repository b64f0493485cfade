// Damage: the one entry through which hits, blasts, collisions and scripts
// hurt an object, the split of an amount between shields, hull and systems,
// the flee, disable and SOS thresholds, and the routines that hand hits on
// the player's own craft and crew to the asset manager.

#include <cstdio>
#include <cstring>

#include "engine/effects/effectscene.h"
#include "host/win/crand.h"
#include "player_assets/crewmember.h"
#include "player_assets/assetclass.h"
#include "player_assets/papi.h"
#include "player_assets/papi_craft.h"
#include "player_assets/papi_damage.h"
#include "vxflight/world/alliance.h"
#include "vxflight/view/camera.h"
#include "vxflight/dynamics/cloak.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_remove.h"
#include "vxflight/dynamics/dyn_status.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/people/people.h"
#include "vxflight/dynamics/probes.h"
#include "vxflight/hud/radar.h"
#include "vxflight/world/region.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/sound/vxsound.h"
#include "vxflight/dynamics/xpldefs.h"

// Counts every entry into dynamic_apply_damage, before the hook and the null test, so calls that
// end up hurting nothing count too.
int dynamic_damage_calls = 0;
// While set, this replaces the damage: dynamic_apply_damage hands it all its arguments and returns
// without touching the object.
void (*dynamic_damage_hook)(dynamic*, int, dynamic*, const char*, int, int) = nullptr;
// Told of a sound just before it is played, with 0 for a sound at a place and 1 for a queued
// voice. The sound still plays.
void (*dynamic_sound_trace)(const char*, int) = nullptr;

namespace {

// Only full objects have a definition pointer of their own, so the flag is tested before the cast.
// Anything else, or a full object with a null pointer, is looked up by index; a missing table or
// an index past its end gives null, which callers must expect.
const object_def* def_of(const shot* s)
{
    if (s->flags & OBJFLAG_DYNAMIC) {
        const dynamic* d = static_cast<const dynamic*>(s);
        if (d->def) return d->def;
    }
    if (object_def_table && s->def_index < object_def_count) return &object_def_table[s->def_index];
    return nullptr;
}

int def_kind(const object_def* def)
{
    return def ? def->kind : -1;
}

bool is_weapon(const dynamic* d)
{
    return d->def && (d->def->flags & OBJDEF_WEAPON);
}

void play_at(const char* name, dynamic* at)
{
    if (dynamic_sound_trace) dynamic_sound_trace(name, 0);
    sound_play(name, nullptr, at, 0.0f, 1.0f, 0.0f);
}

void queue_voice(const char* name, int ttl)
{
    if (dynamic_sound_trace) dynamic_sound_trace(name, 1);
    sound_queue_voice(name, ttl);
}

// The shield share of an amount (none with bypass); the rest is returned.
int take_shield_share(const dynamic* obj, int amount, int bypass, int* shield_share)
{
    *shield_share = 0;
    // Works out the split but leaves the shields as they are; the caller takes the share off later
    // with lose_shields. A hit of 50 on shields of 30 gives a share of 30 and returns 20. With
    // bypass the whole 50 is returned.
    if (!bypass) {
        *shield_share = amount < obj->shields ? amount : obj->shields;
        // Shields below zero would give a negative share, and subtracting that would make the hit
        // on the hull larger.
        if (*shield_share < 0) *shield_share = 0;
        amount -= *shield_share;
    }
    return amount;
}

void lose_shields(dynamic* obj, int share)
{
    obj->shields -= share;
    if (obj->shields < 0) obj->shields = 0;
}

// The culprit of a hit: the owner of a gun shot of a weapon, guided or
// no-collide definition, or of a mine; else a full source itself.
dynamic* culprit_of(dynamic* source)
{
    if (!source) return nullptr;
    const object_def* def = def_of(source);
    // A shot's owner is returned as it stands and may be null, so a hit can have a source and
    // still no culprit.
    if (def && ((def->flags & (0x4000u | 0x2000u | 0x0800u)) || def->kind == OBJKIND_MINE)) return source->owner;
    return (source->flags & OBJFLAG_DYNAMIC) ? source : nullptr;
}

// The NPC path: shields, hull and systems; true when the object dies.
bool npc_take_damage(dynamic* obj, int amount, int bypass)
{
    if (amount == 0) return false;
    bool dead = false;
    int shield_share = 0;
    const int r = take_shield_share(obj, amount, bypass, &shield_share);
    // Besides skipping hits the shields absorbed, this keeps the remainder below from dividing by
    // zero.
    if (r > 0) {
        // The bigger the hull, the smaller the part that can reach the systems. With 50 left and a
        // hull of 400, a draw of 40 gives 40 * 200 / 400 = 20 to the systems and 30 to the hull.
        // At a hull of 200 or less the same draw sends all 40 to the systems.
        const int hd = obj->hull > 200 ? obj->hull : 200;
        int systems = (crt_rand() % r) * 200 / hd;
        int hull_share = r - systems;
        if (hull_share > obj->hull) hull_share = obj->hull > 0 ? obj->hull : 0;
        // What the hull cannot absorb goes to the systems: with a hull of 10, the 30 above is cut
        // to 10 and the systems take 40.
        systems = r - hull_share;
        // This control spares hull, health and systems only; the shields still lose their share
        // further down.
        if (!obj->system_control[SYSCTL_DAMAGE]) {
            if (object_def_is_person(obj->def)) {
                obj->hull -= hull_share;
                if (obj->hull < 0) obj->hull = 0;
                uint8_t& health = obj->integrity[2];
                // A person's health is held in this one byte. The comparison comes first because a
                // larger loss would wrap round to a high value.
                health = systems > health ? 0 : static_cast<uint8_t>(health - systems);
                if (health == 0) dead = true;
                // A crew member's condition is read from its record: the record
                // takes the loss too, or the person would never weaken.
                if (obj->crew_index >= 0 && papi)
                    if (CrewMember* member = papi_crew_slot(papi, obj->crew_index)) member->SetHealth(health);
            } else {
                obj->hull -= hull_share;
                if (obj->hull < 0) {
                    systems -= obj->hull;
                    obj->hull = 0;
                }
                // Each pass hits one system drawn at random, and a draw of an empty one takes
                // nothing and is repeated. The loop ends when the amount is used up, or in death
                // when all four systems are empty.
                while (systems > 0 && !dead)
                    if (!dynamic_damage_random_system(obj, &systems)) dead = true;
                // The definition decides what is vital: with either bit of 0x18 it is system 3,
                // otherwise with 0x04 it is system 0, and with none of these the hull. The first
                // two kinds can therefore live on with a hull of 0.
                const int mask = object_def_death_mask(obj->def);
                if (mask & 0x18) {
                    if (obj->integrity[3] == 0) dead = true;
                } else if (!(mask & 0x04)) {
                    if (obj->hull == 0) dead = true;
                } else if (obj->integrity[0] == 0) {
                    dead = true;
                }
            }
        }
    }
    lose_shields(obj, shield_share);
    const int16_t condition = obj->condition;
    dynamic_update_damage_level(obj);
    if (obj->condition != condition) radar_refresh_contact_colour(obj);
    return dead;
}

// Runs only for an object that survived the hit. old_health is its lowest condition from before
// the damage, so the thresholds below can tell a crossing from a state already reached.
void npc_react(dynamic* obj, dynamic* culprit, int old_health)
{
    const int health = obj->lowest_condition;
    const bool person = obj->def && object_def_is_person(obj->def);
    if (obj->order != ORDER_NONE) {
        // An object whose owner is in the same region holds out longer, down to 25 instead of 35,
        // before it breaks off its order.
        const int flee = (obj->owner && obj->owner->region_ptr == obj->region_ptr) ? 25 : 35;
        if (health < flee) dynamic_break_off(obj);
    }
    if (culprit && alliance_is_hostile(obj, culprit, false) && def_kind(culprit->def) != OBJKIND_PROBE &&
        def_kind(culprit->def) != OBJKIND_SHUTTLE && obj->damage_value == 0) {
        // Set at the first hostile hit that qualifies, so later hits do not repeat the signal and
        // the message while it stays nonzero.
        obj->damage_value = 1;
        script_signal_attacked(obj);
        // The line names the object under attack (the label names the hit's
        // source, which is the culprit's own label again).
        int n = snprintf(kill_message_line, sizeof kill_message_line, "%s %s", info_object_label(obj),
                         msg_lookup("DYNAMIC_UNDER_ATTACK"));
        // snprintf returns the length it wanted, so the second half is appended only when the
        // first fitted; otherwise the offset would lie outside the buffer.
        if (n >= 0 && n < KILL_MESSAGE_SIZE)
            snprintf(kill_message_line + n, sizeof kill_message_line - n, " %s %s", msg_lookup("BY"),
                     info_object_label(culprit));
        snprintf(probe_report_text, sizeof probe_report_text, "%s", kill_message_line);
        probe_report_event(2, obj->region_ptr);
    }
    if (health != old_health) script_signal_damage_level(obj, old_health, health);
    // Acts on the crossing only: a fall from 18 to 12 disables the object, a further fall from 12
    // to 8 does not. Weapons are exempt, except mines.
    if (old_health > 15 && health <= 15 && (!is_weapon(obj) || def_kind(obj->def) == OBJKIND_MINE)) {
        dynamic_set_disabled(obj, true);
        dynamic_remove_contrail(obj);
        dynamic_start_sos(obj);
        script_signal_disabled(obj);
    }
    // Unlike the crossing above, this tests the level itself, so the timer and the flag bit are
    // what hold back a repeated SOS. Stations call at 25, other objects at 15.
    if (obj->damage_timer == 0 && !(obj->damage_flags & 0x02)) {
        const int kind = def_kind(obj->def);
        const int limit = kind == OBJKIND_STATION ? 25 : 15;
        if (health <= limit && kind != OBJKIND_CARGO && kind != OBJKIND_MINE && kind != OBJKIND_PROBE &&
            kind != OBJKIND_ASTEROID && !is_weapon(obj) && !obj->surface) {
            dynamic_start_sos(obj);
            if (!person) obj->damage_flags = 1;
        }
    }
}

// Step 4 of the damage: a deployed drone of the command craft; true when
// the object is one (it takes nothing else).
bool drone_take_damage(dynamic* obj, int amount, dynamic* culprit)
{
    for (int i = 0; i < DEPLOYED_UNITS; ++i) {
        if (craft_slots[SLOT_COMMAND_CRAFT].deployed[i] != obj) continue;
        // A drone already lost still counts as handled, so the caller does not go on to damage it
        // as an ordinary object.
        if (papi_unit_state(i) == PAPI_UNIT_LOST) return true;
        if (amount > 0) papi_damage_unit(i, amount);
        // The state is read again because the damage just dealt may have changed it. The slot is
        // cleared after the kill so that it no longer points at the dead drone.
        if (papi_unit_state(i) == PAPI_UNIT_LOST) {
            dynamic_kill(obj, culprit, 1, "Excessive Damage");
            craft_slots[SLOT_COMMAND_CRAFT].deployed[i] = nullptr;
        }
        return true;
    }
    return false;
}

}  // namespace

// Takes from one of the four systems as much as it holds and lowers rest by that amount: 40
// against a system at 25 empties it and leaves 15. False means that all four were empty before the
// call; the call that empties the last one still returns true.
bool dynamic_damage_random_system(dynamic* obj, int* rest)
{
    uint8_t* v = obj->integrity;
    if (!v[0] && !v[1] && !v[2] && !v[3]) return false;
    static const int order[4] = {1, 3, 0, 2};
    uint8_t& b = v[order[crt_rand() % 4]];
    const int take = *rest < b ? *rest : b;
    b = static_cast<uint8_t>(b - take);
    *rest -= take;
    return true;
}

void damage_voice_cue(dynamic* craft, int old_integrity, int old_value, int old_shields, int new_integrity)
{
    if (craft != player_object) return;
    // Compares the values before and after the hit, so the cue sounds once on the way below 25 and
    // not at each hit after that.
    if (old_integrity > 24 && new_integrity < 25) queue_voice("VXV18.WAV", 10000);
    if (craft->condition < old_value) queue_voice("VXV4.WAV", 2000);
    if (craft->shields <= 0 && old_shields != 0) queue_voice("VXV20.WAV", 10000);
    craft_slot* slot = craft_slot_of(craft);
    if (slot) {
        // The gauge runs from 0 to 50,000, so shields of 150 out of 300 give 25,000. A craft
        // without shields reads 0, which also avoids a division by zero.
        int gauge = craft->shields_max ? mul_div(craft->shields, 50000, craft->shields_max) : 0;
        slot->shield_charge = gauge < 0 ? 0 : gauge;
    }
}

namespace {

// One craft kind of the player's asset family.
struct asset_kind {
    int group;          // papi group: 0 command craft, 1 fighters, 2 shuttles, 3 other craft
    int first_slot;
    int hull_pct;       // hull share of the damage after the shields
    int systems;        // random system drawn from 0..systems-1
    int hull_system;    // the system that follows the hull percentage
    bool shakes;        // the cockpit shakes
};
// In all four rows the hull system lies inside the drawn range, so a random draw can hit it as
// well as the hull percentage.
const asset_kind SHIP = {0, SLOT_COMMAND_CRAFT, 30, 65, 63, true};
const asset_kind FIGHTER = {1, SLOT_FIRST_FIGHTER, 25, 16, 15, true};
const asset_kind SHUTTLE = {2, SLOT_FIRST_SHUTTLE, 25, 12, 11, false};
const asset_kind VEHICLE = {3, SLOT_FIRST_OTHER_CRAFT, 10, 14, 13, false};

void papi_damage_craft_system(int group, int index, int system, int percent)
{
    switch (group) {
    case PAPI_GROUP_SHIP: papi_damage_system(system, percent); break;
    case PAPI_GROUP_FIGHTER: papi_damage_fighter_system(index, system, percent); break;
    case PAPI_GROUP_SHUTTLE: papi_damage_shuttle_system(index, system, percent); break;
    default: papi_damage_other_craft_system(index, system, percent); break;
    }
}

// Shared by the four craft kinds; true means the craft is lost. The shields and hull are kept in
// the object, the systems in the asset manager, and the hull system ties the two together.
bool asset_take_damage(dynamic* obj, int amount, int bypass, const asset_kind& k)
{
    const int index = k.group == 0 ? 0 : obj->slot_index - k.first_slot;
    const int old_shields = obj->shields;
    const int old_condition = obj->condition;
    const int old_health = obj->lowest_condition;
    int shield_share = 0;
    const int r = take_shield_share(obj, amount, bypass, &shield_share);
    int hull_share = 0, systems = 0;
    if (!obj->system_control[SYSCTL_DAMAGE] && !opt_invulnerable && r > 0) {
        // With 80 left after the shields, the command craft's hull takes 30 percent, 24, and one
        // system is charged the other 56. A hull with only 10 left takes 10 and passes on 70.
        hull_share = mul_div(k.hull_pct, r, 100);
        if (hull_share > obj->hull) hull_share = obj->hull > 0 ? obj->hull : 0;
        systems = r - hull_share;
    }
    lose_shields(obj, shield_share);
    obj->hull -= hull_share;
    if (obj->hull < 0) obj->hull = 0;
    if (k.shakes) craft_jitter_fill(craft_slot_of(obj), r);

    int drawn = 0;
    const AssetClass* cls = craft_asset_class(obj);
    // The draw repeats until it finds a system this class has. The limit keeps a class with no
    // match from looping for ever; the last draw is then used.
    for (int tries = 0; tries < 1000; ++tries) {
        drawn = crt_rand() % k.systems;
        if (asset_class_has_system(cls, drawn)) break;
    }
    const int old_integrity = papi_system_integrity(k.group, index, k.hull_system);
    if (systems > 100) systems = 100;
    if (obj->hull_max != 0) {
        // Brings the hull system down to the hull's percentage: a hull of 150 out of 300 is 50, so
        // an integrity of 70 loses 20. It never raises the integrity. The 64-bit product cannot
        // overflow.
        const int follow = old_integrity - static_cast<int>(static_cast<int64_t>(obj->hull) * 100 / obj->hull_max);
        if (follow > 0) papi_damage_craft_system(k.group, index, k.hull_system, follow);
    }
    if (systems > 0) {
        papi_damage_craft_system(k.group, index, drawn, systems);
        // The system board shows the hit system for half a second.
        if (craft_slot* slot = craft_slot_of(obj)) {
            slot->last_damaged_system = drawn;
            slot->damage_highlight_ms = 500;
        }
    }
    // Must follow the system damage, since the voice cue and the lowest condition rely on the new
    // value.
    obj->condition = static_cast<int16_t>(info_craft_condition(obj));
    if (obj->condition < obj->lowest_condition) obj->lowest_condition = obj->condition;
    if (k.group == 1 && old_health > 34 && obj->lowest_condition < 35) craft_report(obj->slot_index, msg_lookup("PILOT_CRITICAL_SYSTEMS"));

    const int new_integrity = papi_system_integrity(k.group, index, k.hull_system);
    // Fighters are compared with their lowest condition so far, so the condition cue sounds only
    // at a new low; other craft are compared with their condition just before this hit.
    damage_voice_cue(obj, old_integrity, k.group == 1 ? old_health : old_condition, old_shields, new_integrity);
    if (new_integrity == 0) return true;
    // The command craft is lost only through its hull system. The other kinds also die when their
    // second vital system reaches 0 or the asset manager reports them destroyed.
    if (k.group == 0) return false;
    if (papi_system_integrity(k.group, index, papi_second_vital_system(k.group)) == 0) return true;
    if (papi_craft_state(k.group, index) == PAPI_CRAFT_DESTROYED) {
        if (k.group == 3)
            if (craft_slot* slot = craft_slot_of(obj)) slot->launch_state = LAUNCH_ABOARD;
        return true;
    }
    return false;
}

}  // namespace

bool ship_take_damage(dynamic* obj, int amount, int bypass)
{
    return asset_take_damage(obj, amount, bypass, SHIP);
}

bool fighter_take_damage(dynamic* obj, int amount, int bypass)
{
    return asset_take_damage(obj, amount, bypass, FIGHTER);
}

bool shuttle_take_damage(dynamic* obj, int amount, int bypass)
{
    return asset_take_damage(obj, amount, bypass, SHUTTLE);
}

bool vehicle_take_damage(dynamic* obj, int amount, int bypass)
{
    return asset_take_damage(obj, amount, bypass, VEHICLE);
}

bool crew_person_take_damage(dynamic* obj, int amount, int bypass)
{
    int shield_share = 0;
    const int r = take_shield_share(obj, amount, bypass, &shield_share);
    lose_shields(obj, shield_share);
    if (obj->system_control[SYSCTL_DAMAGE] || opt_invulnerable || r <= 0) return false;
    // Of 40 past the shields, the hull takes 36 and health 4. With a hull of only 10, health loses
    // the other 30.
    int hull_share = mul_div(90, r, 100);
    if (hull_share > obj->hull) hull_share = obj->hull > 0 ? obj->hull : 0;
    obj->hull -= hull_share;
    int rest = r - hull_share;
    if (rest > 100) rest = 100;
    CrewMember* member = papi && obj->crew_index >= 0 ? papi_crew_slot(papi, obj->crew_index) : nullptr;
    // The crew record is the authority on health; the object's own byte serves only when there is
    // no record.
    int health = member ? member->GetHealth() : obj->integrity[2];
    if (health < rest) {
        if (member) member->SetHealth(0);
        obj->integrity[2] = 0;
        return true;
    }
    health -= rest;
    if (member) member->SetHealth(health);
    obj->integrity[2] = static_cast<uint8_t>(health);
    // The condition must match the health here, because dynamic_apply_damage writes it back to the
    // crew record at its end.
    obj->condition = static_cast<int16_t>(health);
    if (health < obj->lowest_condition) obj->lowest_condition = static_cast<int16_t>(health);
    return health < 1;
}

void dynamic_apply_damage(dynamic* obj, int amount, dynamic* source, const char* text, int bypass, int body)
{
    ++dynamic_damage_calls;
    if (dynamic_damage_hook) {
        dynamic_damage_hook(obj, amount, source, text, bypass, body);
        return;
    }
    if (!obj) return;
    // A source that has left the world is dropped: it is neither blamed nor named, and the label
    // falls back to the text.
    if (source && source->presence != PRESENCE_IN_WORLD) source = nullptr;
    if (obj->presence != PRESENCE_IN_WORLD) return;

    const char* label = source ? info_object_label(source) : (text ? text : "");
    dynamic* culprit = culprit_of(source);
    if (DebugLog) fprintf(DebugLog, "%d unit hit on %s by %s\n", amount, info_object_label(obj), label);

    // Comes before the cloak and friendly-fire steps, so a hit on a deployed drone has no effect
    // on either.
    if (drone_take_damage(obj, amount, culprit)) return;
    dynamic_cloak_disturb(obj);
    // Only hits by the player's object on something not hostile are added up, and with the full
    // amount, before any shields.
    if (amount != 0 && culprit && culprit == player_object && !alliance_is_hostile(obj, culprit, false))
        if (relation_node* n = alliance_link(obj, culprit, false)) n->friendly_fire += amount;

    bool dead = false;
    const int slot = obj->slot_index;
    const bool player_unit = slot >= 0 && slot < CRAFT_SLOT_COUNT;
    if (!player_unit) {
        const int old_health = obj->lowest_condition;
        dead = npc_take_damage(obj, amount, bypass);
        if (!dead) npc_react(obj, culprit, old_health);
    } else {
        if (obj == player_object && obj->region_ptr && region_kind(obj->region_ptr) == 0 && view_state != 31)
            screen_flash_start(0);
        // Tested before the slot ranges because a person on foot fills a craft slot as well and
        // would otherwise fall through to the other-craft case.
        if (object_def_is_person(obj->def))
            dead = crew_person_take_damage(obj, amount, bypass);
        else if (slot >= SLOT_FIRST_FIGHTER && slot <= SLOT_LAST_FIGHTER)
            dead = fighter_take_damage(obj, amount, bypass);
        else if (slot >= SLOT_FIRST_SHUTTLE && slot <= SLOT_LAST_SHUTTLE)
            dead = shuttle_take_damage(obj, amount, bypass);
        else if (slot == SLOT_COMMAND_CRAFT)
            dead = ship_take_damage(obj, amount, bypass);
        else
            dead = vehicle_take_damage(obj, amount, bypass);
    }

    if (dead) {
        obj->hull = 0;
        dynamic_kill(obj, culprit, player_unit ? 0 : 1, "Excessive Damage");
    } else if (object_def_is_person(obj->def) && obj->fp_character) {
        char pain[32];
        snprintf(pain, sizeof pain, "player_pain%d.wav", crt_rand() % 3 + 1);
        if (body && obj == player_object) {
            if (dynamic_sound_trace) dynamic_sound_trace("PLAYER_BODYHIT.WAV", 0);
            sound_play("PLAYER_BODYHIT.WAV", pain, obj, 0.0f, 1.0f, 0.0f);
        } else if (dynamic_hit_reaction_timer(obj) == 0) {
            play_at(pain, obj);
        }
        person_react_to_hit(obj, body);
        if (obj == player_object) EffectScene::Instance()->StartDamageFlash(250);
    }
    if (!dead && object_def_is_person(obj->def) && obj->crew_index >= 0 && papi)
        if (CrewMember* member = papi_crew_slot(papi, obj->crew_index)) member->SetHealth(obj->condition);
}

// Full objects go through dynamic_apply_damage, where shields still count unless bypass is set.
// Anything else has only its energy, which is used up directly. The object must not be null, as
// its flags are read at once.
void dynamic_apply_hit_unshielded(shot* obj, int amount, dynamic* source, const char* text, int bypass, int flag)
{
    if (obj->flags & OBJFLAG_DYNAMIC) {
        dynamic* d = static_cast<dynamic*>(obj);
        dynamic_apply_damage(d, amount, source, text, bypass, flag);
        if (d == player_object && !object_def_is_person(d->def)) play_at("HIT_NO_SHIELD1.WAV", d);
        return;
    }
    const char* label = source ? info_object_label(source) : (text ? text : "");
    if (DebugLog) fprintf(DebugLog, "%d unit hit on %s by %s\n", amount, "object", label);
    obj->energy = static_cast<int16_t>(obj->energy - amount);
    // Only a fall below zero destroys it: with an energy of 30, a hit of 30 leaves 0 and the
    // object in place, while 31 kills it.
    if (obj->energy < 0) {
        obj->energy = 0;
        if (DebugLog) fprintf(DebugLog, "exploding culprit %s %d\n", label, source ? source->presence : 0);
        dynamic_kill(obj, source, 1, "Excessive Damage");
    }
}
