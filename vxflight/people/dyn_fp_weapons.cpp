// Person weapons, aiming and firing: choosing a person's weapon, tracing
// its line of aim, firing it through the person's character and the launch,
// throwing grenades, the target designator, and the per-frame firing step
// of non-player persons. The player's keys and the HUD's designator panel
// (which keeps the lock) live elsewhere.

#include <cstring>

#include "engine/math/matrix4.h"
#include "engine/models/model_instance.h"
#include "host/win/crand.h"
#include "player_assets/crewmember.h"
#include "player_assets/itemmgr.h"
#include "player_assets/papi.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/cloak.h"
#include "vxflight/dynamics/dyn_launch.h"
#include "vxflight/dynamics/dyn_tags.h"
#include "vxflight/dynamics/firectl.h"
#include "vxflight/dynamics/hull.h"
#include "vxflight/hud/cockpit.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/people/dyn_fp_fields.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/sound/vxsound.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

// Written only after the player's shot has actually been launched, so a failed attempt leaves the
// parameter of the previous shot here.
int32_t player_last_shot_parameter = 0;

namespace {

constexpr int kDesignator = 32;
constexpr int kMine = 28;
constexpr int kProximity = 26;
constexpr int32_t DESIGNATION_MS = 300000;
constexpr int32_t FUSE_MS = 5000;
constexpr int32_t THREAT_REACTION_MS = 30000;
constexpr uint8_t MARK_AIMS_AT_PLAYER = 0x08;   // frame mark: aims at the player

bool grenade_slot(int s) { return s >= 24 && s <= 28; }

// A person with no region at all counts as being in space too, not just one in a region that isn't
// a surface.
bool in_space_region(const dynamic* p) { return !(p->region_ptr && region_is_surface(p->region_ptr)); }

// The designator of a person with a craft slot (the player's person): the
// object under the aim and whether its lock is complete.
dynamic* tdu_target(dynamic* p, bool* locked)
{
    craft_slot* slot = craft_slot_of(p);
    *locked = slot && slot->tdu_aimed && slot->tdu_acquire_ms == 0;
    return slot ? slot->tdu_aimed : nullptr;
}

// Indexed by slot minus 24, so the order must follow slots 24 to 28: slot 26 gives the third name,
// GRENADE_PROX.3D.
const char* const kGrenadeModels[] = {"GRENADE_FRAG.3D", "GRENADE_SMOKE.3D", "GRENADE_PROX.3D", "GRENADE_FLASH.3D",
                                      "APM.3D"};

// Ends the hold on a grenade. When the character refuses to fire, fuse and grenade slot stay as
// they were; past that point both are cleared even if nothing could be launched. Either way the
// answer is true.
bool throw_grenade(dynamic* p, FpCharacter* fp, int s)
{
    fp->SetReady(true);
    if (fp->Fire(0, nullptr, nullptr) == 0) return true;
    fp->SetTrigger(false);
    int32_t& fuse = person_grenade_fuse(p);
    shot* launched = p->region_ptr ? dynamic_launch(p->region_ptr, LAUNCH_GRENADE, 0, nullptr, p, 0,
                                                    kGrenadeModels[s - 24], 1.0f, -1)
                                   : nullptr;
    if (launched && (launched->flags & OBJFLAG_DYNAMIC)) {
        dynamic* g = static_cast<dynamic*>(launched);
        // The position is kept aside because setting the identity is not meant to move the
        // grenade; it is put back once the rotation is built.
        const vec3d at = g->orientation.position;
        xform3d_set_identity(&g->orientation);
        xform3d_rotate_y(&g->orientation, 0x40000000u);   // a quarter turn
        g->orientation.position = at;
        // A mine keeps the life and velocity the launch gave it, and a proximity grenade keeps its
        // life but has its velocity scaled. With 2000 ms left on the fuse, a fragmentation grenade
        // lives 7000 ms and flies at 0.6 of its launch speed.
        if (s != kMine) {
            if (s != kProximity) g->life_ms = fuse + FUSE_MS;
            // The longer the grenade was held, the farther it flies.
            vec3d_scale_by(&g->velocity, static_cast<float>(FUSE_MS - fuse) * 0.0002f);
        }
    }
    // The fuse is a reference into the person's data, so it may be cleared only after the life and
    // velocity above have been worked out from it.
    fuse = 0;
    person_grenade_slot(p) = -1;
    return true;
}

// Launch kind and model of the item a shot used.
int launch_kind(int item, const char** model, const WeaponMode* mode)
{
    const char* projectile = mode ? mode->projectile_model : "";
    if (item >= 302 && item <= 313) {
        *model = projectile;
        return LAUNCH_HAND_SHOT2;
    }
    if (item == 314 || item == 315) {
        *model = projectile;
        return LAUNCH_ROCKET;
    }
    if (item >= 335 && item <= 339) {
        *model = projectile;
        return LAUNCH_GRENADE;
    }
    *model = "SHOTs1r.3D";
    return LAUNCH_HAND_SHOT;
}

}  // namespace

// Reloads count as well as loaded rounds, so a weapon with an empty magazine and a spare one still
// has ammunition. Mode -1 never has any.
bool person_slot_has_ammo(const FpCharacter* fp, int slot, int mode)
{
    if (!fp || slot < 0 || !fp->HasSlot(slot) || mode == -1) return false;
    return fp->SlotCount(slot, mode) > 0 || fp->SlotReloads(slot, mode) != 0;
}

// Looks only at slots 1 to 22 in mode 0, so grenades and slot 23 do not count. A null person, or
// one without a character, is out of ammunition.
bool person_out_of_ammo(dynamic* p)
{
    const FpCharacter* fp = p ? p->fp_character : nullptr;
    for (int s = 1; s <= 22; ++s)
        if (person_slot_has_ammo(fp, s, 0)) return false;
    return true;
}

int person_select_weapon(dynamic* p, int s, int mode)
{
    FpCharacter* fp = p ? p->fp_character : nullptr;
    if (!fp) return -1;
    if (person_posture(p) == FP_PRONE && !person_can_go_prone(p)) person_set_posture(p, FP_CROUCH);
    if (dynamic_is_floating(p) || dynamic_is_sinking(p)) {
        fp->SelectSlot(-1);
        return -1;
    }
    // A grenade slot is noted only while no fuse is running. This happens before the early return
    // below, so choosing the slot already in hand updates it too.
    person_grenade_slot(p) = grenade_slot(s) && fp->HasSlot(s) && person_grenade_fuse(p) == 0 ? s : -1;
    const bool water = person_in_water(p);
    // In water only -1, putting the weapon away, gets through. Asking for the slot already in hand
    // also ends here, before its mode is looked at.
    if (s != -1 && (water || s == fp->selected_slot)) return fp->SelectedSlot();
    fp->SelectSlot(s);
    if (mode >= 0 && mode != fp->SelectedMode()) fp->NextMode();
    if (!water) person_motion_stop(p, nullptr);
    person_requested_flag(p) = 0;
    person_requested_slot(p) = s;
    return fp->SelectedSlot();
}

int person_select_best_weapon(dynamic* p)
{
    FpCharacter* fp = p ? p->fp_character : nullptr;
    if (!fp) return -1;
    // In space slot 23 is the only choice; without ammunition for it the present selection stays.
    if (in_space_region(p)) {
        if (person_slot_has_ammo(fp, 23, 0)) person_select_weapon(p, 23, 0);
        return fp->SelectedSlot();
    }
    if (person_in_water(p)) {
        person_select_weapon(p, -1, -1);
        return -1;
    }
    // Slot and the mode it is taken in (-1: unchanged).
    static const int kOrder[][2] = {{5, 0},   {6, 0},   {7, -1},  {10, -1}, {11, -1}, {8, 0},   {9, 0},  {12, -1},
                                    {13, -1}, {14, -1}, {15, -1}, {16, -1}, {17, -1}, {18, -1}, {19, -1}, {20, -1},
                                    {21, 0},  {22, -1}, {1, -1},  {2, -1},  {3, -1},  {4, -1}};
    // The first slot with mode 0 ammunition wins, so the table's order is the preference: with
    // rounds in slots 1 and 7, slot 7 is taken. If none has any, the selection is left alone.
    for (const auto& entry : kOrder)
        if (person_slot_has_ammo(fp, entry[0], 0)) {
            person_select_weapon(p, entry[0], entry[1]);
            break;
        }
    return fp->SelectedSlot();
}

bool person_fire(dynamic* p, bool release)
{
    FpCharacter* fp = p ? p->fp_character : nullptr;
    if (!fp) return false;
    const int s = fp->selected_slot;
    // For a grenade, true means the trigger was handled, not that something flew: holding it
    // answers true, and only a release with a running fuse reaches throw_grenade.
    if (grenade_slot(s)) {
        if (release && person_grenade_fuse(p) > 0) return throw_grenade(p, fp, s);
        return true;
    }
    // The long-range rifles fire only through the zoom.
    if (p == player_object && s >= 12 && s <= 14 && zoom_factor == 1.0f) return false;
    bool locked = false;
    dynamic* designated = tdu_target(p, &locked);
    if (s == kDesignator) {
        if (designated && locked) {
            // 300,000 ms keeps the object designated for five minutes. The designator launches
            // nothing, so this branch answers false even after a successful designation.
            designated->designation_timer = DESIGNATION_MS;
            if (craft_slot* slot = craft_slot_of(player_object)) slot->designated_target = designated;
            sound_play("USE_TDU.WAV", nullptr, p, 0.0f, 1.0f, 0.0f);
        }
        return false;
    }
    int32_t parameter = 0;
    float scale = 1.0f;
    const int item = fp->Fire(-1, &parameter, &scale);
    if (item == 0) return false;
    const char* model = nullptr;
    const int kind = launch_kind(item, &model, fp->ModeRecord());
    // Only a rocket with a complete lock gets a target; other shots, and rockets fired before the
    // lock is complete, are launched with none.
    dynamic* target = kind == LAUNCH_ROCKET && locked ? designated : nullptr;
    if (!model || !model[0] || !p->region_ptr) return false;
    if (!dynamic_launch(p->region_ptr, kind, parameter, target, p, 0, model, scale, -1)) return false;
    if (p == player_object) {
        // npc_person_update reads this mark on a leader to let followers open fire.
        person_just_fired(p) = 2;
        player_last_shot_parameter = parameter;
    }
    return true;
}

// Slots from 30 up have no entry to look up here, so the designator in slot 32 yields null and
// aiming falls back to the eye line.
ModelInstance* person_weapon_model(dynamic* p)
{
    const FpCharacter* fp = p ? p->fp_character : nullptr;
    if (!fp || fp->selected_slot < 0 || fp->selected_slot >= 30) return nullptr;
    ModelInstance* model = fp->slot_models[fp->selected_slot][1];
    return model && model->mesh ? model : nullptr;
}

namespace {

// The muzzle tag's two points relative to the person (the body's node
// matrices do not hold the person's place), false without a muzzle.
bool muzzle_points(dynamic* p, vec3d* from, vec3d* to)
{
    ModelInstance* weapon = person_weapon_model(p);
    if (!weapon) return false;
    Matrix4 m;
    weapon->GetWorldMatrix(m);
    return model_tag_points(weapon, from, to, TAGTYPE_GUN, m);
}

// Rotates first, then adds the person's place. The rotated point goes through a temporary because
// the same vector is input and output.
void to_world(const dynamic* p, vec3d* point)
{
    vec3d a;
    mat3f_transform(&a, point, &p->orientation.rotation);
    vec3d_add(point, &a, &p->position);
}

}  // namespace

bool person_muzzle_line(dynamic* p, vec3d* from, vec3d* to)
{
    if (!p || !muzzle_points(p, from, to)) return false;
    to_world(p, from);
    to_world(p, to);
    return true;
}

bool person_in_water(dynamic* p)
{
    const int posture = person_posture(p);
    return posture == FP_SWIM || posture == FP_FLOAT || dynamic_is_floating(p) || dynamic_is_sinking(p);
}

dynamic* person_aim_trace(dynamic* p)
{
    FpPersonBlock* block = person_block(p);
    region* r = p->region_ptr;
    const float eye = person_eye_height(p);
    // Without a weapon model the line starts at eye height just ahead of the person. Only its
    // direction counts, as it is normalised below, so the 0.125 length is of no weight.
    vec3d from{1.875, 0.0, eye}, to{2.0, 0.0, eye};
    // A weapon model without a muzzle tag ends the trace here and leaves the old aim point in
    // place.
    if (person_weapon_model(p) && !muzzle_points(p, &from, &to)) return nullptr;
    // Turns the aim by the craft slot's own orientation while the start point stays put. It must
    // come before to_world, since both points are still relative to the person.
    if (craft_slot* slot = craft_slot_of(p)) {
        vec3d d, t;
        vec3d_sub(&t, &to, &from);
        mat3f_transform(&d, &t, &slot->special_orientation.rotation);
        vec3d_add(&to, &from, &d);
    }
    to_world(p, &from);
    to_world(p, &to);
    vec3d line, unit;
    vec3d_sub(&line, &to, &from);
    vec3d_normalize(&unit, &line);
    vec3d_scale_by(&unit, r && region_is_surface(r) ? 10000.0f : 1000000.0f);
    shot tracer;
    tracer.flags = OBJFLAG_SHOT;
    tracer.position = tracer.prev_position = from;
    vec3d_add(&tracer.snapshot, &from, &unit);
    double best = 1152921504606846976.0;   // 2^60
    object_header* found = nullptr;
    for (object_header* h = r ? r->objects : nullptr; h; h = h->next) {
        if (h == p || h->presence == PRESENCE_OUTSIDE) continue;
        vec3d e;
        vec3d_sub(&e, &h->position, &from);
        // Distance is measured to the object's origin, not to the point of impact, so of several
        // objects on the line the one with the nearest origin wins. Farther ones skip the model
        // test.
        const double d2 = e.x * e.x + e.y * e.y + e.z * e.z;
        if (d2 > best) continue;
        if (dynamic_hits_model(h, &tracer, &h->position, 1, 0, 0.0f)) {
            best = d2;
            found = h;
        }
    }
    // An object that is not dynamic still takes part above and can hide a dynamic one behind it.
    // The result is then null and the aim point is the far end of the line.
    if (found && (found->flags & OBJFLAG_DYNAMIC)) {
        if (block) block->aim_point = found->position;
        return static_cast<dynamic*>(found);
    }
    if (block) block->aim_point = tracer.snapshot;
    return nullptr;
}

// Takes two shots: the first under cloak sets the mark, the next finds it, ends the cloak, clears
// the mark and starts the 30 second reaction timer.
void dynamic_fire_decloak(dynamic* obj)
{
    uint8_t& flags = ai_cloak_flags(obj);
    if (!(flags & CLOAK_FLAG_CAN)) return;
    const bool cloaked = obj->cloak_state == CLOAK_ENGAGING || obj->cloak_state == CLOAK_ON;
    if (flags & CLOAK_FLAG_MARK) {
        if (cloaked) dynamic_cloak_end(obj);
        flags = static_cast<uint8_t>(flags & ~CLOAK_FLAG_MARK);
        obj->reaction_timer = obj->reaction_timer_set = THREAT_REACTION_MS;
    } else if (cloaked) {
        flags |= CLOAK_FLAG_MARK;
    }
}

// Runs through its gates in order: able to fire, hostile target, target worth keeping, in gun
// range, clear line. Failing the third also drops the target; the fire timer must be back at 0
// before another try.
void npc_person_update(dynamic* p)
{
    const uint8_t cloak = person_cloak_flags(p);
    if (person_fire_timer(p) != 0 || p->dead || p->presence != PRESENCE_IN_WORLD ||
        (cloak != 0 && !(cloak & CLOAK_FLAG_CAN)) || (p->system_control[SYSCTL_WEAPONS] & 0x01))
        return;
    dynamic* t = p->target;
    if (!t || t == person_leader(p) || t == p) return;
    if (t->presence != PRESENCE_IN_WORLD) return;
    const bool strike = p->order == ORDER_STRIKE && p->order_object == t;
    if (!alliance_is_hostile(p, t, strike)) return;
    vec3d aim = t->position;
    if (dynamic_is_person(t)) aim.z += person_eye_height(t);
    vec3d e;
    vec3d_sub(&e, &aim, &p->position);
    const float radii = p->radius + t->radius;
    float d = vec3d_length(&e) - radii;
    // Overlapping bodies give a negative gap, replaced by the summed radii. With radii adding up
    // to 2 and centres 1.5 apart, d becomes 2 and still meets the minimum distance below.
    if (d < 0.0f) d = radii;
    if (!dynamic_in_engage_range(p, t, d) || dynamic_is_cloaked(t) || person_posture(t) == FP_PRONE ||
        dynamic_is_immobile(t) || t->system_control[SYSCTL_EXCLUDED]) {
        dynamic_set_target(p, nullptr);
        return;
    }
    // Counted before the gun range test, so a person tracking the player from too far away to
    // shoot is included.
    if (t == player_object) {
        p->frame_marks |= MARK_AIMS_AT_PLAYER;
        ++player_hostile_guns;
    }
    // Without a class record the range is 0, which no distance here can be under, so such a person
    // holds fire.
    const int range = p->def ? p->def->gun_range : 0;
    const int recharge = p->def ? p->def->gun_recharge_ms : 0;
    if (!(static_cast<float>(range) > d && d >= radii)) return;
    dynamic* hit = person_aim_trace(p);
    dynamic* leader = person_leader(p);
    // A follower may also shoot without the target in its line when its leader has just fired,
    // provided the leader itself is not what the line hits.
    const bool clear = hit == t || (leader && person_just_fired(leader) && hit != leader);
    if (!clear) {
        person_fire_timer(p) += recharge + 500;
        return;
    }
    FpCharacter* fp = p->fp_character;
    if (!fp || fp->selected_slot < 0) return;
    if (person_fire(p, false)) {
        dynamic_fire_decloak(p);
        if (t == player_object) ++player_shots_incoming;
        return;
    }
    // The random 0 to 249 ms keeps a group's retries from falling together: a recharge of 1000
    // gives 1500 to 1749.
    person_fire_timer(p) += recharge + 500 + crt_rand() % 250;
    const int s = fp->selected_slot, m = fp->SelectedMode();
    // Reloads only when the chosen mode is empty and has spares; any other failure lets go of the
    // trigger and looks for a better weapon.
    if (fp->SelectedLoaded() == 0 && fp->SlotReloads(s, m) != 0) {
        fp->Reload(s, m, false);
    } else {
        fp->SetTrigger(false);
        person_select_best_weapon(p);
    }
}

int person_outfit_kind(dynamic* p)
{
    // Tested before anything else, so in space the player's person gets outfit 6 as well.
    if (in_space_region(p)) return 6;
    // The player asset holds no on-foot outfit value yet: the player's
    // person wears outfit 0.
    if (p == player_object || p->slot_index == SLOT_ON_FOOT) return 0;
    const int slot = p->crew_index;
    // A crew index that is negative or 255 means no crew member, and the outfit follows the
    // object's class kind instead.
    if (slot < 0 || slot == 255) {
        switch (p->def ? p->def->kind : -1) {
        case 7: return 6;
        case 8: return 5;
        case 9: return 4;
        case 34: return 7;
        case 35: return 8;
        case 36: return 9;
        case 37: return 10;
        default: return 13;
        }
    }
    // The tests rely on the crew ranges rising in this order; each one catches what the tests
    // before it let pass.
    if (slot < PAPI_FIRST_PILOT) return 2;
    if (slot < PAPI_FIRST_SYSTEM_ENGINEER) return 3;
    if (slot < PAPI_FIRST_MEDIC) return 12;
    if (slot < PAPI_FIRST_MARINE) return 11;
    if (slot >= PAPI_FIRST_MARINE + PAPI_MARINES) return 13;
    const CrewMember* member = papi ? papi_crew_slot(papi, slot) : nullptr;
    switch (member ? member->Kind() : 0) {
    case 1: return 4;
    case 3: return 6;
    case 4: return 7;
    case 5: return 8;
    case 6: return 9;
    case 7: return 10;
    default: return 5;
    }
}

void person_update_weapon_attachment(dynamic* p)
{
    FpCharacter* fp = p ? p->fp_character : nullptr;
    // Outfits 11, 12 and 13 are left out. For the others the weapon's own offset and rotation are
    // zeroed, so it sits exactly on the hand node.
    if (!fp || !fp->body_model || person_outfit_kind(p) > 10) return;
    ModelInstance* hand = fp->body_model->FindNode("~rweapon");
    if (ModelInstance* weapon = hand ? hand->GetChild(0) : nullptr) {
        weapon->SetPosition(Vector4(0.0f, 0.0f, 0.0f));
        weapon->SetRotation(Vector4(0.0f, 0.0f, 0.0f));
    }
}

void player_reload_weapon(dynamic* p)
{
    // The zoom is dropped even when there turns out to be nothing to reload.
    zoom_factor = 1.0f;
    FpCharacter* fp = p ? p->fp_character : nullptr;
    if (fp && fp->SelectedSlot() >= 0) fp->Reload(fp->selected_slot, fp->SelectedMode(), true);
}

int person_drop_weapon(dynamic* p)
{
    FpCharacter* fp = p ? p->fp_character : nullptr;
    const int s = fp ? fp->SelectedSlot() : -1;
    if (s < 0) return -1;
    zoom_factor = 1.0f;
    // The slot is deselected before its item goes, so the character never has an emptied slot in
    // hand.
    fp->SelectSlot(-1);
    fp->DropSlotItem(s);
    return s;
}
