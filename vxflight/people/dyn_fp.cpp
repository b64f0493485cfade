/*
 * Runs a person's weapons, body animation and attached models. Calls from outside ask for a slot,
 * a shot or a posture and start a pose blend or an animation; Update then carries the work on as
 * blends and timers run out. Shots pass from the item counts to the carried counts to the loaded
 * magazine, so RefreshSlots and Reload depend on each other's bookkeeping. Each slot has two
 * models, one for the view and one for the body's tags. Init loads them, so it has to run before a
 * slot is drawn.
 */
#include "vxflight/people/dyn_fp.h"


#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/math/bytes.h"
#include "engine/models/model_instance.h"
#include "host/win/crand.h"
#include "player_assets/itemmgr.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/sound/vxsound.h"
#include "vxflight/world/dynamic.h"

// The character goes first, because its destructor takes the slot models off the body and needs
// the body alive for that. The body is then deleted unless it is the object's own model, which
// stays with the object.
void person_character_release(dynamic* obj)
{
    FpCharacter* fp = obj ? obj->fp_character : nullptr;
    if (!fp) return;
    ModelInstance* body = fp->body_model;
    delete fp;
    if (body != obj->model) delete body;
    obj->fp_character = nullptr;
}

// Adopts the object's model if the character has no body yet. SetModel forgets the running
// animation, so PickAnimation has to follow to start one on the new body.
void person_character_model_made(dynamic* obj)
{
    FpCharacter* fp = obj ? obj->fp_character : nullptr;
    if (!fp || fp->body_model || !obj->model) return;
    fp->SetModel(obj->model);
    fp->PickAnimation();
}

// Call this while the model still exists: SetModel(nullptr) reaches into it to take the slot
// models off. Otherwise they would keep a parent pointer into freed memory.
void person_character_model_freed(dynamic* obj)
{
    FpCharacter* fp = obj ? obj->fp_character : nullptr;
    if (fp && fp->body_model && fp->body_model == obj->model) fp->SetModel(nullptr);
}

int32_t person_air_supply(const dynamic*)
{
    return DebugLog ? 3540000 : 1800000;
}

// A posture not yet set is stored as -1 and reads here as 0, the same as for an object without a
// character.
int person_posture(const dynamic* person)
{
    const FpCharacter* fp = person ? person->fp_character : nullptr;
    return fp && fp->posture >= 0 ? fp->posture : 0;
}

int person_motion(const dynamic* person)
{
    const FpCharacter* fp = person ? person->fp_character : nullptr;
    return fp && fp->motion >= 0 ? fp->motion : 0;
}

void person_set_motion(dynamic* person, int motion)
{
    if (person && person->fp_character) person->fp_character->SetMotion(motion);
}

// Gives -1 for empty hands and also while a weapon is being changed or reloaded, since
// SelectedSlot hides the slot until ready is set again.
int person_selected_slot(const dynamic* person)
{
    return person && person->fp_character ? person->fp_character->SelectedSlot() : -1;
}
uint8_t jetpack_boost = 0;


const char* person_movement_text(const dynamic* person)
{
    return person && person->fp_character ? person->fp_character->movement_text : nullptr;
}

bool person_movement_text_highlighted(const dynamic* person)
{
    return person && person->fp_character && person->fp_character->movement_highlight;
}


// --- the first-person character ------------------------------------------------------

void (*fp_sound_trace)(const char* name, const dynamic* source, float loudness) = nullptr;

namespace {

// Attachment tags of the body model.
const char* const kTagHand = "~rweapon";
const char* const kTagWrist = "~wristlaser";
const char* const kTagHip = "~rholsterhip";
const char* const kTagBack = "~weaponback";
const char* const kTagItemBack = "~itemback";
const char* const kTagHeadgear = "~Headgear";

// Fire takes no shots from the wrist slot, so it works with an empty counter.
constexpr int kWrist = 0;
constexpr int kRifle = 5;        // modes 2 and 3 fire the grenades of slots 24 and 25
constexpr int kLauncher = 21;    // mode m fires the grenades of slot 24 + m
constexpr int kJetpack = 29;
constexpr int kBackItem = 30;
// The mode of this slot is its level, -1 for off and 0 or 1 for on; its carried count for mode 0
// is the remaining charge, not shots.
constexpr int kHeadgear = 31;

bool valid_slot(int s)
{
    return s >= 0 && s < FP_SLOTS;
}

bool valid_mode(int m)
{
    return m >= 0 && m < FP_MODES;
}

// These slots have no magazine: Fire counts down their carried shots directly, and Reload returns
// before loading anything.
bool grenade_slot(int s)
{
    return s >= 24 && s <= 28;
}

// The grenade slot a launcher mode loads from, -1 when the mode is not one.
int launcher_source(int s, int m)
{
    if (s == kRifle && (m == 2 || m == 3)) return m + 22;
    if (s == kLauncher && valid_mode(m)) return m + 24;
    return -1;
}

// The text "0" in a weapon record means no name, just as an empty one does.
bool is_empty_name(const char* text)
{
    return !text[0] || std::strcmp(text, "0") == 0;
}

float random_unit()
{
    return float(crt_rand()) / float(CRT_RAND_MAX);
}

}  // namespace

FpCharacter::FpCharacter()
{
    items = item_counts;
    mode[kHeadgear] = -1;
    mode[32] = -1;
    carried[kHeadgear][0] = FP_HEADGEAR_CHARGE;
}

// Models are detached before deletion so that the body, which is not deleted here, keeps no
// pointer to a freed child. held_model merely borrows one of these models.
FpCharacter::~FpCharacter()
{
    for (auto& pair : slot_models)
        for (ModelInstance*& model : pair) {
            Detach(model);
            delete model;
            model = nullptr;
        }
    held_model = nullptr;
}

// Takes a slot model off whatever body node it hangs on.
void FpCharacter::Detach(ModelInstance* model)
{
    if (!model || !model->parent) return;
    model->parent->RemoveChild(model);
    model->parent = nullptr;
}

// May be called again, as old slot models are detached and deleted before new ones are made. The
// counts array is not copied, so it must outlive its use here; null selects the character's own
// array. Item counts and the body model are left as they are.
void FpCharacter::Init(int16_t* counts, int commander, int kind, dynamic* person)
{
    items = counts ? counts : item_counts;
    is_commander = commander ? 1 : 0;
    body_kind = kind;
    owner = person;
    weapons_enabled = 1;
    ready = 1;
    cycling = busy = death_started = animation_held = grenade_throw = 0;
    draw_view_model = draw_held_model = 0;
    selected_slot = back_slot = pending_slot = -1;
    posture = motion = animation = -1;
    weapon_phase = FP_READY;
    holster_time = draw_time = 1.0f;
    death_variants = kind == 2 ? 1 : 4;
    cycle_timer = device_timer = busy_timer = grenade_tick = 0.0f;
    death_name.clear();
    std::memset(slot_flags, 0, sizeof slot_flags);
    std::memset(carried, 0, sizeof carried);
    std::memset(loaded, 0, sizeof loaded);
    for (int s = 0; s < FP_SLOTS; ++s) mode[s] = s == kHeadgear || s == 32 ? -1 : 0;
    // The memset above wiped the charge along with the other carried counts, so it is filled
    // again.
    carried[kHeadgear][0] = FP_HEADGEAR_CHARGE;
    held_model = nullptr;
    for (int s = 0; s < FP_SLOTS; ++s) {
        const char* file = weapon_record(s).model;
        if (s == kJetpack) file = kind == 0 ? "jetpack3.3d" : kind == 1 ? "jetpack.3d" : "jetpack2.3d";
        // Both entries load the same file, but they must be separate instances: one is placed in
        // the view while the other hangs on the body with its own parent and position.
        for (ModelInstance*& model : slot_models[s]) {
            Detach(model);
            delete model;
            model = new (std::nothrow) ModelInstance;
            if (!model) alloc_failed("dyn_fp", __LINE__);
            if (!is_empty_name(file)) model->LoadModel(file, nullptr, 0);
        }
    }
}

void FpCharacter::SetModel(ModelInstance* body)
{
    if (body == body_model) return;
    // The slot models hang only on the body's tags: a body that is replaced
    // or deleted must not keep them, nor they a parent in it.
    if (body_model)
        for (auto& pair : slot_models)
            for (ModelInstance* model : pair) Detach(model);
    body_model = body;
    // Lets the next PickAnimation start even if its index equals the one the old body was playing,
    // which StartAnimation would otherwise skip.
    animation = -1;
}

int FpCharacter::Stock(int kind) const
{
    return kind >= 0 && kind < FP_ITEM_KINDS ? items[kind] : 0;
}

// Out-of-range input, such as slot -1 for empty hands, yields a default record instead of an
// out-of-bounds read.
const WeaponMode& FpCharacter::Mode(int s, int m) const
{
    static const WeaponMode none;
    return valid_slot(s) && valid_mode(m) ? weapon_record(s).modes[m] : none;
}

// StepPhases takes the end of this blend as the end of a weapon phase, so the duration also sets
// how long holstering, drawing or reloading lasts.
void FpCharacter::Blend(const Vector4& to, float duration)
{
    pose_blend.SetTarget(to, duration);
}

// --- queries

int FpCharacter::SelectedSlot() const
{
    return ready ? selected_slot : -1;
}

int FpCharacter::SelectedMode() const
{
    return valid_slot(selected_slot) ? mode[selected_slot] : 0;
}

bool FpCharacter::HasSlot(int s) const
{
    // -1 stands for empty hands, which SelectSlot must be able to choose.
    if (s == -1) return true;
    if (!valid_slot(s)) return false;
    const int kind = weapon_record(s).item_kind;
    if (kind > 0 && Stock(kind) != 0) return true;
    if (!grenade_slot(s)) return false;
    if (carried[s][0] > 0) return true;
    // Grenades waiting in a launcher mode still count as held: slot 25 looks at rifle mode 3 and
    // launcher mode 1. Slot 28 skips both checks.
    if ((s == 24 || s == 25) && carried[kRifle][s - 22] > 0) return true;
    return s <= 27 && carried[kLauncher][s - 24] > 0;
}

int FpCharacter::SlotCount(int s, int m) const
{
    if (!valid_slot(s) || !valid_mode(m)) return 0;
    return grenade_slot(s) ? carried[s][m] : loaded[s][m];
}

// Counts magazines with the slot plus those in the item counts. With 70 shots carried, magazines
// of 30 and 3 in stock, the result is 70 / 30 + 3 = 5; the odd 10 shots are ignored. Launcher
// modes report the grenades in their source slot, and -1 means that reloads do not apply.
int FpCharacter::SlotReloads(int s, int m) const
{
    if (!valid_slot(s) || !valid_mode(m)) return 0;
    const WeaponMode& wm = Mode(s, m);
    if (carried[s][m] == FP_ENDLESS || wm.magazine == 0) return -1;
    if (s == kRifle && m > 1) return carried[m + 22][0];
    if (s == kLauncher) return carried[m + 24][0];
    if (grenade_slot(s)) return carried[s][m];
    const int n = carried[s][m] / wm.magazine + Stock(wm.ammunition);
    return n > 0 ? n : 0;
}

const WeaponMode* FpCharacter::ModeRecord() const
{
    if (!valid_slot(selected_slot) || !valid_mode(mode[selected_slot])) return nullptr;
    return &weapon_record(selected_slot).modes[mode[selected_slot]];
}

bool FpCharacter::ThrowReady() const
{
    return ready && grenade_slot(selected_slot) && weapon_phase == FP_READY;
}

int FpCharacter::SelectedLoaded() const
{
    return valid_slot(selected_slot) && valid_mode(mode[selected_slot]) ? loaded[selected_slot][mode[selected_slot]]
                                                                         : 0;
}

float FpCharacter::ModeSpare(int s, int m) const
{
    return Mode(s, m).spare;
}

uint8_t FpCharacter::SlotFlag(int s) const
{
    return valid_slot(s) ? slot_flags[s] : 0;
}

// A flag cannot be changed for a slot the person lacks, but an old one stays readable after the
// slot is lost.
void FpCharacter::SetSlotFlag(int s, uint8_t v)
{
    if (valid_slot(s) && HasSlot(s)) slot_flags[s] = v;
}

// Walks the ring of slots 0 to 26. Empty hands begin at 0, since (-1 + 1 + 27) % 27 is 0. From a
// selected slot the last step comes back to it, so a lone weapon returns itself and -1 means none
// is held.
int FpCharacter::NextSlot() const
{
    const int from = selected_slot >= 0 && selected_slot <= 26 ? selected_slot : -1;
    for (int i = 1; i <= 27; ++i) {
        const int s = (from + i + 27) % 27;
        if (HasSlot(s)) return s;
    }
    return -1;
}

int FpCharacter::PreviousSlot() const
{
    const int from = selected_slot >= 0 && selected_slot <= 26 ? selected_slot : 0;
    for (int i = 1; i <= 27; ++i) {
        // The added 27 keeps the remainder from going negative: from slot 0, step 1 gives -1 and
        // then 26.
        const int s = ((from - i) % 27 + 27) % 27;
        if (HasSlot(s)) return s;
    }
    return -1;
}

// Gives 1.3 when a jetpack or back item is held together with a slot from 5 to 14 or 18 to 22;
// either load alone gives 1.0.
float FpCharacter::LoadFactor() const
{
    if (!HasSlot(kJetpack) && !HasSlot(kBackItem)) return 1.0f;
    for (int s = 5; s <= 22; ++s)
        if ((s <= 14 || s >= 18) && HasSlot(s)) return 1.3f;
    return 1.0f;
}

// --- slots, firing and reloading

bool FpCharacter::SelectSlot(int s)
{
    // Changing weapons takes two passes. The first holsters the weapon in hand and remembers the
    // new slot; when that blend ends, StepPhases clears the selection and calls back in, and the
    // second pass draws. A call made during a firing cycle or with weapons disabled changes
    // nothing yet returns true.
    if (!weapons_enabled || cycling) return true;
    if (s > 36 || !HasSlot(s)) return false;
    if (s == selected_slot) return true;
    pending_slot = s;
    cycling = 0;
    ready = 0;
    // Whole magazines go back to the item counts, so that slots using the same ammunition kind
    // draw on one pool; the drawn slot takes its share again below.
    RefreshSlots(true, true);
    if (selected_slot != -1) {
        // Another request while holstering replaces the pending slot and restarts the blend, but
        // does not repeat the sound.
        if (weapon_phase != FP_HOLSTERING) PlayWeaponSound(selected_slot, FP_SOUND_HOLSTER);
        weapon_phase = FP_HOLSTERING;
        Blend(lowered_pose, holster_time);
        return true;
    }
    selected_slot = pending_slot;
    held_model = slot_models[selected_slot][0];
    PlayWeaponSound(selected_slot, FP_SOUND_DRAW);
    weapon_phase = FP_DRAWING;
    Blend(held_pose, draw_time);
    cycle_timer = Mode(selected_slot, mode[selected_slot]).cycle_time;
    RefreshSlots(false, false);
    // With an empty magazine and shots to fill it, this turns the draw into a reload, which itself
    // ends in the draw phase. Otherwise it returns early and the plain draw goes on.
    Reload(selected_slot, mode[selected_slot], false);
    if (grenade_slot(selected_slot)) {
        // Overrides the reload phase and cleared ready flag that Reload leaves for carried
        // grenades, so one can be thrown at once.
        weapon_phase = FP_READY;
        ready = 1;
    }
    return true;
}

// Returns the ammunition kind of the shot, or 0 if nothing was fired, when the out values keep
// their defaults of 0 and 1. An m of -1 uses the slot's current mode.
int FpCharacter::Fire(int m, int* out_launch, float* out_scale)
{
    if (out_launch) *out_launch = 0;
    if (out_scale) *out_scale = 1.0f;
    const int s = selected_slot;
    if (!valid_slot(s) || !weapons_enabled || (weapon_phase != FP_READY && !grenade_slot(s)) || cycling || !ready ||
        busy)
        return 0;
    if (m == -1) m = mode[s];
    if (!valid_mode(m)) return 0;
    // The zero duration snaps the weapon to the recoil pose, and StepPhases eases it back. Recoil
    // and cycle start before the shots are checked, so an empty gun also waits out its cycle
    // before the next try.
    pose_blend.SetTarget(recoil_pose, 0.0f);
    weapon_phase = FP_RECOIL;
    SetTrigger(true);
    grenade_tick = 0.5f;
    const WeaponMode& wm = Mode(s, m);
    cycle_timer = wm.cycle_time;
    if (wm.ammunition == -1) carried[s][m] = FP_ENDLESS;
    int32_t& counter = grenade_slot(s) ? carried[s][m] : loaded[s][m];
    if (s != kWrist && counter < 1) {
        if (is_commander) PlayWeaponSound(s, FP_SOUND_EMPTY);
        return 0;
    }
    PlayWeaponSound(s, FP_SOUND_FIRE);
    if (s != kWrist) --counter;
    if (out_launch) *out_launch = wm.launch_parameter;
    if (out_scale) *out_scale = wm.launch_scale;
    return wm.ammunition;
}

// For ordinary weapons this marks the firing cycle, which Update ends when cycle_timer runs out.
// For grenades a press does nothing and the release starts the throw animation.
void FpCharacter::SetTrigger(bool pressed)
{
    const int s = selected_slot;
    if (!grenade_slot(s)) {
        cycling = pressed ? 1 : 0;
        return;
    }
    if (pressed) return;
    if (is_commander) PlayWeaponSound(s, FP_SOUND_MODE);
    const int m = valid_mode(mode[s]) ? mode[s] : 0;
    cycle_timer = Mode(s, m).cycle_time;
    Blend(held_pose, cycle_timer);
    grenade_throw = 1;
    PickAnimation();
    // Once the last grenade is gone, SelectSlot(-1) starts the change to empty hands.
    if (carried[s][m] < 1) SelectSlot(-1);
    cycling = 0;
}

// Fills the selected slot's magazine; one with shots left is refilled only if force is set. With
// 45 carried, 10 loaded and magazines of 30, a forced reload makes 55, loads 30 and leaves 25.
// With nothing carried it returns before touching the phase, so a draw in progress simply
// finishes.
void FpCharacter::Reload(int s, int m, bool force)
{
    const int sel = selected_slot;
    if (!valid_mode(m) || !valid_slot(sel)) return;
    if (loaded[sel][m] > 0 && !force) return;
    if (s == kLauncher || (s == kRifle && (m == 2 || m == 3))) {
        const int from = launcher_source(s, m);
        // A launcher mode is fed one grenade at a time, which passes through the mode's carried
        // count on its way to the magazine.
        if (carried[from][0] > 0) {
            --carried[from][0];
            ++carried[s][m];
        }
    }
    if (carried[sel][m] <= 0) return;
    Blend(lowered_pose, 0.2f);
    weapon_phase = FP_RELOAD_LOWER;
    ready = 0;
    if (grenade_slot(s)) return;
    // A forced reload puts the shots left in the magazine back first.
    carried[sel][m] += loaded[sel][m];
    const int take = std::min(carried[sel][m], std::max(Mode(sel, m).magazine, 0));
    loaded[sel][m] = take;
    carried[sel][m] -= take;
}

// Refused while ready is clear, so a mode change cannot cut into a draw or reload. The mode is
// clamped: with three modes, 7 becomes 2. The closing Reload fills the new mode's magazine if it
// is empty.
void FpCharacter::SetMode(int m)
{
    const int s = selected_slot;
    if (!ready || !valid_slot(s)) return;
    const int count = std::min(weapon_record(s).mode_count, FP_MODES);
    if (count <= 1) return;
    m = std::clamp(m, 0, count - 1);
    if (is_commander) PlayWeaponSound(s, FP_SOUND_MODE);
    cycle_timer = Mode(s, m).cycle_time;
    if (s == kRifle) {
        // A grenade loaded for the other launcher mode goes back to its slot.
        const int other = m == 2 ? 3 : m == 3 ? 2 : -1;
        if (other >= 0 && carried[kRifle][other] > 0) {
            --carried[kRifle][other];
            ++carried[launcher_source(kRifle, other)][0];
        }
    }
    mode[s] = m;
    Reload(s, m, false);
}

void FpCharacter::NextMode()
{
    if (!valid_slot(selected_slot)) return;
    const int count = weapon_record(selected_slot).mode_count;
    // Past the last mode this wraps to 0, where SetMode alone would clamp.
    SetMode(mode[selected_slot] + 1 >= count ? 0 : mode[selected_slot] + 1);
}

// Moves ammunition between the item counts, which hold magazines for guns, and the carried counts,
// which hold single shots. With unload set, whole magazines go to the items; otherwise they are
// drawn from them. Without all, just the selected slot is handled, and empty hands do nothing.
// Loaded magazines are not touched.
void FpCharacter::RefreshSlots(bool unload, bool all)
{
    for (int s = all ? 0 : selected_slot; s >= 0 && s < FP_SLOTS; ++s) {
        const WeaponRecord& rec = weapon_record(s);
        if (grenade_slot(s)) {
            // Grenades are gathered into their slot whatever unload says; they are not sent back
            // to the items.
            const int kind = rec.modes[0].ammunition;
            if (kind >= 0 && kind < FP_ITEM_KINDS) {
                carried[s][0] += items[kind];
                items[kind] = 0;
            }
        } else {
            const int count = std::min(rec.mode_count, FP_MODES);
            for (int m = 0; m < count; ++m) {
                int32_t& c = carried[s][m];
                const int from = launcher_source(s, m);
                if (from >= 0) {
                    if (unload && c > 0) {
                        --c;
                        ++carried[from][0];
                    }
                    continue;
                }
                const WeaponMode& wm = rec.modes[m];
                const int kind = wm.ammunition;
                // A magazine of 0 would cause a division by zero below, and an endless count is a
                // marker that must not be changed by arithmetic.
                if (kind <= 0 || kind >= FP_ITEM_KINDS || wm.magazine <= 0 || c == FP_ENDLESS) continue;
                if (unload) {
                    // With 70 shots and magazines of 30, two magazines go to the items and 10
                    // loose shots stay. The sum is capped because item counts are 16-bit.
                    const int magazines = c / wm.magazine;
                    items[kind] = int16_t(std::min(int(items[kind]) + magazines, int(INT16_MAX)));
                    c -= magazines * wm.magazine;
                    continue;
                }
                const int stock = items[kind];
                if (stock <= 0) continue;
                // With 10 carried, a limit of 90, magazines of 30 and 5 in stock, room is 80 and
                // take is 2: 60 whole plus 10 odd shots make 70 carried, and 3 stay in stock.
                const int room = wm.maximum_carried - c;
                int take = std::min(stock, room > 0 ? room / wm.magazine : 0);
                // When just the selected slot is refreshed, it takes one magazine even if less
                // than a whole one fits: with 70 carried and a limit of 90, room is 20 and take
                // becomes 1.
                if (take == 0 && !all && room > 0) take = 1;
                const int odd = c % wm.magazine;
                const int whole = std::min((c / wm.magazine + take) * wm.magazine, wm.maximum_carried);
                c = whole + odd;
                items[kind] = int16_t(stock - take);
            }
        }
        if (!all) break;
    }
}

void FpCharacter::AddCarried(int s, int m, int n)
{
    if (!valid_slot(s) || !valid_mode(m)) return;
    carried[s][m] += n;
    RefreshSlots(false, true);
}

// Clears the item but not the carried shots, so a grenade slot can still count as held.
void FpCharacter::DropSlotItem(int s)
{
    const int kind = valid_slot(s) ? weapon_record(s).item_kind : -1;
    if (kind >= 0 && kind < FP_ITEM_KINDS) items[kind] = 0;
}

void FpCharacter::MarkHeld(int s)
{
    const int kind = valid_slot(s) ? weapon_record(s).item_kind : -1;
    if (kind >= 0 && kind < FP_ITEM_KINDS && items[kind] < 1) items[kind] = 1;
}

void FpCharacter::EmptyAll()
{
    for (int s = 0; s < FP_SLOTS; ++s) {
        const WeaponRecord& rec = weapon_record(s);
        DropSlotItem(s);
        for (int m = 0; m < FP_MODES; ++m) {
            carried[s][m] = loaded[s][m] = 0;
            // The ammunition stock has to go too, or the next RefreshSlots would refill the
            // carried counts from it.
            const int kind = rec.modes[m].ammunition;
            if (kind >= 0 && kind < FP_ITEM_KINDS) items[kind] = 0;
        }
    }
}

// Moves the weapons and carried shots of slots 0 to 26 over from other. HasSlot is asked before
// the slot's own counts are cleared, because a grenade slot can be held by virtue of them. Shots
// above the limit are lost: 80 plus 40 with a limit of 90 gives 90.
void FpCharacter::TakeOver(FpCharacter& other)
{
    for (int s = 0; s <= 26; ++s) {
        if (other.HasSlot(s)) {
            MarkHeld(s);
            other.DropSlotItem(s);
        }
        for (int m = 0; m < FP_MODES; ++m) {
            if (other.carried[s][m] <= 0) continue;
            const int sum = std::max(carried[s][m], 0) + other.carried[s][m];
            carried[s][m] = std::min(sum, Mode(s, m).maximum_carried);
            other.carried[s][m] = 0;
        }
    }
    RefreshSlots(false, true);
}

// Disabling empties the hand at once, with no holster phase. The attachments are updated here
// because Update returns before its own call while weapons are disabled.
void FpCharacter::SetWeaponsEnabled(bool flag)
{
    weapons_enabled = flag ? 1 : 0;
    if (flag) return;
    selected_slot = -1;
    UpdateAttachments();
}

// Steps through the levels -1, 0, 1 and back to -1. StepHeadgear also returns it to -1 when the
// charge runs out.
void FpCharacter::ToggleHeadgear()
{
    int32_t& level = mode[kHeadgear];
    if (level < 1) {
        ++level;
        PlayWeaponSound(kHeadgear, FP_SOUND_DRAW);
    } else {
        level = -1;
        PlayWeaponSound(kHeadgear, FP_SOUND_HOLSTER);
    }
}

// Brings magazines from the item counts to the slots; busy then makes Fire refuse for about five
// seconds.
void FpCharacter::RepackLoad()
{
    busy_timer = 5.0f;
    busy = 1;
    RefreshSlots(false, true);
}

void FpCharacter::RepackUnload()
{
    busy_timer = 5.0f;
    busy = 1;
    RefreshSlots(true, true);
}

void FpCharacter::DrawHeldModel()
{
    if (draw_held_model && held_model) held_model->Draw(0, 1, 0.0f, 0);
}

// --- sounds

void FpCharacter::PlayWeaponSound(int s, int n)
{
    // Only the commander hears the sounds of handling a weapon; everyone fires.
    if (!valid_slot(selected_slot) || n < 0 || n >= WEAPON_SOUNDS) return;
    if (n != FP_SOUND_FIRE && !is_commander) return;
    char name[WEAPON_TEXT + 8];
    std::snprintf(name, sizeof name, "%s", weapon_record(selected_slot).sounds[n]);
    float loudness = 0.0f;
    if (char* at = std::strchr(name, '@')) {
        *at = '\0';
        loudness = std::strtof(at + 1, nullptr);
    }
    if (is_empty_name(name)) return;
    const size_t length = std::strlen(name);
    // These sounds differ by mode, and the file numbers start at 1: mode 1 turns "shot" into
    // "shot2.wav".
    if ((n == FP_SOUND_FIRE || n == FP_SOUND_RELOAD) && valid_slot(s) && s >= 5 && weapon_record(s).mode_count > 1)
        std::snprintf(name + length, sizeof name - length, "%d.wav", std::clamp(mode[s], 0, 9) + 1);
    else
        std::snprintf(name + length, sizeof name - length, ".wav");
    dynamic* source = owner && owner != player_object ? owner : nullptr;
    if (!source) loudness = 0.0f;
    if (DebugLog && debug_level >= 2 && is_commander && n != FP_SOUND_FIRE)
        std::fprintf(DebugLog, "Weapon sound %s (slot %d)\n", name, s);
    if (fp_sound_trace) fp_sound_trace(name, source, loudness);
    sound_play(name, nullptr, source, 0.0f, 1.0f, loudness);
}

// --- body animation and attachments

int FpCharacter::FindBodyAnimation(int p, int m) const
{
    static const char* const kPostureWords[] = {"Stand", "Crouch", "Prone", "Jump", "Float", "Swim", "", "Fly", "ProneDive"};
    const bool still_posture = p == FP_JUMP || p == FP_FLOAT || p == FP_SWIM || p == FP_PRONE_DIVE;
    std::string name;
    if (m != FP_RUN && m != FP_RUN_BACK && p >= 0 && p <= FP_PRONE_DIVE) name = kPostureWords[p];
    if (!still_posture) {
        const int s = selected_slot;
        switch (m) {
        case FP_IDLE:
            name += s < 0 || grenade_slot(s) || (s >= kHeadgear && s <= 33) ? "Idle" : "Ready";
            break;
        case FP_WALK:
        case FP_WALK_LEFT:
        case FP_WALK_RIGHT:
        case FP_WALK_BACK: {
            static const char* const kWalks[] = {"", "Walk", "WalkLeft", "WalkRight", "WalkBack"};
            if (name == "Stand") name.clear();
            name += kWalks[m];
            break;
        }
        case FP_RUN: name += "Run"; break;
        case FP_RUN_BACK: name = "RunBack"; break;
        default: break;
        }
    }
    if (!body_model) return -1;
    if (valid_slot(selected_slot) && !still_posture) {
        const WeaponRecord& rec = weapon_record(selected_slot);
        // The preferred suffix is tried first; a body that lacks that animation falls back to the
        // ordinary suffix.
        if (!is_empty_name(rec.preferred_animation_suffix)) {
            const int found = body_model->FindAnimation((name + rec.preferred_animation_suffix).c_str());
            if (found >= 0) return found;
        }
        if (!is_empty_name(rec.animation_suffix)) name += rec.animation_suffix;
    }
    return body_model->FindAnimation(name.c_str());
}

// An unchanged index is skipped so that repeated picks do not restart a running animation, and a
// negative one leaves the old animation playing. Jumps, dives, throws and deaths play once, since
// Update waits for their closing frames to move on.
void FpCharacter::StartAnimation(int index)
{
    if (index < 0 || index == animation || !body_model) return;
    const bool dead = posture == FP_DEAD;
    const bool once = posture == FP_JUMP || posture == FP_PRONE_DIVE || grenade_throw || dead;
    body_model->SetAnimation(index, once ? 0 : 1);
    body_model->SetAnimationFrame(dead ? 2 : 0);
    animation = index;
}

// A grenade throw outranks posture and motion, and death outranks the throw. Once death_started is
// set, later calls find nothing and leave the death animation running. Attachments are refreshed
// even then, as the selected slot may have changed.
int FpCharacter::PickAnimation()
{
    if (animation_held) return -1;
    const int p = posture < 0 ? FP_STAND : posture;
    const int m = motion < 0 ? FP_IDLE : motion;
    int found = -1;
    if (grenade_throw && p != FP_DEAD) {
        const char* word = p == FP_CROUCH ? "Crouch" : p == FP_PRONE ? "Prone" : "Stand";
        found = body_model ? body_model->FindAnimation((std::string(word) + "GrenadeThrow").c_str()) : -1;
    } else if (p == FP_DEAD) {
        if (!death_started && !death_name.empty() && body_model) {
            found = body_model->FindAnimation(death_name.c_str());
            if (found >= 0) death_started = 1;
        }
    } else {
        found = FindBodyAnimation(p, m);
        if (found < 0 && m == FP_RUN_BACK) found = FindBodyAnimation(p, FP_RUN);
        if (found < 0 && m == FP_WALK_BACK) found = FindBodyAnimation(p, FP_WALK);
    }
    StartAnimation(found);
    UpdateAttachments();
    return found;
}

// Death is final here: once posture is FP_DEAD, further changes are refused. An unchanged posture
// returns the running animation without a new pick.
int FpCharacter::SetPosture(int p)
{
    if (posture == FP_DEAD || p == posture) return animation;
    posture = p;
    if (p == FP_DEAD) motion = FP_MOTION_DEAD;
    return PickAnimation();
}

int FpCharacter::SetMotion(int m)
{
    if (posture == FP_DEAD || m == motion) return animation;
    motion = m;
    return PickAnimation();
}

// Returns whether a death animation is under way. That is false if the body has none by that name,
// and also after it has finished, because Update clears death_started.
bool FpCharacter::Die()
{
    // With one variant the remainder is 0 and gives Die1; with four, r runs from 0 to 3. The
    // posture can then override the result.
    const int r = death_variants > 0 ? crt_rand() % death_variants : 0;
    const char* name = r == 1 ? "Die2" : r == 2 ? "Die3" : r == 3 ? "Die4" : "Die1";
    switch (posture) {
    case FP_JUMP:
    case FP_PRONE_DIVE:
    case FP_PRONE: name = "Die4"; break;
    case FP_CROUCH: name = "Die3"; break;
    case FP_SWIM:
    case FP_FLOAT: name = "Die1"; break;
    case FP_FLY:
        if (body_kind == 2) name = "Die1";
        break;
    default: break;
    }
    // Must be set before SetPosture, whose PickAnimation looks the name up. A second call while
    // dead keeps the first name.
    if (posture != FP_DEAD) death_name = name;
    SetPosture(FP_DEAD);
    return death_started != 0;
}

namespace {

ModelInstance* hung(ModelInstance* tag)
{
    return tag ? tag->GetChild(0) : nullptr;
}

// The same slot model moves between hip, back and hand, so it leaves its old parent before joining
// the new tag. A body without the tag gives null, which is ignored.
void hang(ModelInstance* tag, ModelInstance* model)
{
    if (!tag || !model || hung(tag) == model) return;
    if (model->parent) {
        model->parent->RemoveChild(model);
        model->parent = nullptr;
    }
    tag->AddChild(model);
}

// Takes the hung model (attached, not one of the node's own) off the tag.
void clear_tag(ModelInstance* tag)
{
    ModelInstance* model = hung(tag);
    if (!model || !tag->childAttached[0]) return;
    tag->RemoveChild(model);
    model->parent = nullptr;
}

}  // namespace

// Brings the body's tags in line with the selected slot and the slots held. It runs often, so a
// tag that already carries the right model is left alone.
void FpCharacter::UpdateAttachments()
{
    if (!body_model) return;
    const int sel = selected_slot;

    ModelInstance* headgear = body_model->FindNode(kTagHeadgear);
    if (mode[kHeadgear] >= 0 && HasSlot(kHeadgear)) {
        if (!hung(headgear)) hang(headgear, slot_models[kHeadgear][1]);
    } else if (hung(headgear) == slot_models[kHeadgear][1]) {
        // The test above limits this to the character's own headgear; something else hung on the
        // tag stays.
        clear_tag(headgear);
    }

    ModelInstance* wrist = body_model->FindNode(kTagWrist);
    if (HasSlot(kWrist)) {
        if (!hung(wrist)) hang(wrist, slot_models[kWrist][1]);
    } else if (hung(wrist) == slot_models[kWrist][1]) {
        clear_tag(wrist);
    }

    ModelInstance* hip = body_model->FindNode(kTagHip);
    if (sel >= 1 && sel <= 4) {
        // Drawing any of the hip weapons leaves the holster empty.
        clear_tag(hip);
        // Undoes the 0.01 shift that the holster gave this same model.
        if (ModelInstance* model = slot_models[sel][1]) model->SetPosition(Vector4(0, 0, 0));
    } else if (!hung(hip)) {
        for (int s = 1; s <= 4; ++s)
            if (HasSlot(s) && slot_models[s][1]) {
                hang(hip, slot_models[s][1]);
                slot_models[s][1]->SetPosition(Vector4(0.01f, 0, 0));
                break;
            }
    }

    // The last long weapon held besides the one in hand hangs on the back;
    // the one on the back leaves it when it is taken in hand.
    ModelInstance* back = body_model->FindNode(kTagBack);
    // With slots 5 and 21 held, drawing 21 puts 5 on the back, and drawing 5 puts 21 there.
    int candidate = -1;
    for (int s = 5; s <= 23; ++s)
        if (s != sel && HasSlot(s)) candidate = s;
    if (candidate < 0 || (sel >= 5 && sel <= 23 && sel == back_slot)) {
        clear_tag(back);
        back_slot = -1;
    }
    if (candidate >= 0) {
        // back_slot remembers what was hung, so a change of candidate empties the tag before the
        // new model goes on.
        if (back_slot != candidate) clear_tag(back);
        back_slot = candidate;
        ModelInstance* model = slot_models[candidate][1];
        if (!hung(back) && model) {
            // Starts from the view model's position: x is shifted to make room for a jetpack or
            // back item, y is kept only with one of those, and z is dropped.
            Vector4 at;
            if (ModelInstance* view = slot_models[candidate][0]) view->GetPositionInto(at);
            if (HasSlot(kJetpack))
                at.x -= body_kind == 0 ? 0.15f : 0.05f;  // "jetpack3" sits further out
            else if (HasSlot(kBackItem))
                at.x -= 0.05f;
            else
                at.y = 0.0f;
            at.z = 0.0f;
            hang(back, model);
            model->SetPosition(at);
            model->SetRotation(Vector4(60.0f, 0.0f, 0.0f));
        }
    }

    ModelInstance* item_back = body_model->FindNode(kTagItemBack);
    if (HasSlot(kJetpack)) {
        // The jetpack only goes onto an empty tag: a back item already there
        // stays while it is held.
        if (!HasSlot(kBackItem) && hung(item_back) == slot_models[kBackItem][1]) clear_tag(item_back);
        if (!hung(item_back)) hang(item_back, slot_models[kJetpack][1]);
    } else {
        if (hung(item_back) == slot_models[kJetpack][1]) clear_tag(item_back);
        if (HasSlot(kBackItem)) {
            if (!hung(item_back)) hang(item_back, slot_models[kBackItem][1]);
        } else if (hung(item_back) == slot_models[kBackItem][1]) {
            clear_tag(item_back);
        }
    }

    ModelInstance* hand = body_model->FindNode(kTagHand);
    // The wrist weapon has its own tag, and a grenade slot with none left shows an empty hand.
    const bool empty_hand = sel < 0 || sel == kWrist || (sel >= kHeadgear && sel <= 33) ||
                            (grenade_slot(sel) && carried[sel][0] < 1);
    ModelInstance* in_hand = empty_hand ? nullptr : slot_models[sel][1];
    if (!in_hand) {
        clear_tag(hand);
    } else if (hung(hand) != in_hand) {
        clear_tag(hand);
        hang(hand, in_hand);
    }
}

// --- the update

void FpCharacter::StepHeadgear(float dt)
{
    // Charge is settled in whole seconds. With a rate of 3, a timer of 2.5 and a charge of 100,
    // two seconds take 6, leaving 94 and 0.5 on the timer. When the charge runs out, the headgear
    // turns itself off.
    int32_t& charge = carried[kHeadgear][0];
    const int level = mode[kHeadgear];
    device_timer += dt;
    // The negated test also catches a NaN timer, which is then reset to zero.
    if (!(device_timer >= 1.0f)) {
        if (!std::isfinite(device_timer)) device_timer = 0.0f;
        return;
    }
    // Each whole second drains the level's rate while on, or adds 2 while off.
    const int64_t seconds = device_timer < 1e6f ? int64_t(device_timer) : 1000000;
    device_timer = device_timer < 1e6f ? device_timer - float(seconds) : 0.0f;
    if (level == 0 || level == 1) {
        const int64_t next = int64_t(charge) - seconds * Mode(kHeadgear, level).magazine;
        if (next < 1) {
            charge = int32_t(std::max<int64_t>(next, 0));
            mode[kHeadgear] = -1;
            device_timer = 0.0f;
        } else {
            charge = int32_t(std::min<int64_t>(next, INT32_MAX));
        }
    } else if (charge < FP_HEADGEAR_CHARGE) {
        charge = int32_t(std::min<int64_t>(int64_t(charge) + 2 * seconds, FP_HEADGEAR_CHARGE));
    }
}

void FpCharacter::StepPhases()
{
    if (weapon_phase == FP_HOLSTERING && pose_blend.IsDone()) {
        if (held_model) {
            held_model->SetPosition(Vector4(0, 0, 0));
            held_model->SetRotation(Vector4(0, 0, 0));
        }
        // SelectSlot draws only from empty hands; with the old slot still selected it would begin
        // holstering again.
        selected_slot = -1;
        weapon_phase = FP_READY;
        PickAnimation();
        SelectSlot(pending_slot);
        // With empty hands there is no valid index for the mode lookup below.
        if (selected_slot < 0) return;
    }
    const int sel = selected_slot;
    const WeaponMode& wm = Mode(sel, mode[sel]);
    if (weapon_phase == FP_DRAWING && pose_blend.IsDone()) {
        ready = 1;
        weapon_phase = FP_READY;
        PickAnimation();
    }
    if (weapon_phase == FP_RECOIL && pose_blend.IsDone()) {
        weapon_phase = FP_READY;
        Blend(held_pose, 0.2f);
    }
    if (weapon_phase == FP_READY && pose_blend.IsDone()) {
        // Idle sway picks a random point within 0.02 of the held pose in x and 0.01 in y and z,
        // reached in 3 to 8 seconds. A random value of 0.75 moves x by 0.01.
        const Vector4 sway(held_pose.x + (random_unit() * 2.0f - 1.0f) * 0.02f,
                           held_pose.y + (random_unit() * 2.0f - 1.0f) * 0.01f,
                           held_pose.z + (random_unit() * 2.0f - 1.0f) * 0.01f);
        Blend(sway, 3.0f + 5.0f * random_unit());
    }
    if (weapon_phase == FP_RELOAD_LOWER && pose_blend.IsDone()) {
        weapon_phase = FP_RELOAD_CHANGE;
        Blend(held_pose, wm.reload_time * 0.5f);
    }
    if (weapon_phase == FP_RELOAD_CHANGE && pose_blend.IsDone()) {
        weapon_phase = FP_RELOAD_RAISE;
        if (is_commander) PlayWeaponSound(sel, FP_SOUND_RELOAD);
        Blend(held_pose, wm.reload_time * 0.5f);
    }
    if (weapon_phase == FP_RELOAD_RAISE && pose_blend.IsDone()) {
        weapon_phase = FP_DRAWING;
        Blend(held_pose, 0.2f);
        // The magazine took its shots from the carried count, which is now topped up from the item
        // counts.
        RefreshSlots(false, false);
    }
}

// Advances animation, weapon phases and timers by dt seconds. After a finished death,
// animation_held stops all of it, headgear included.
void FpCharacter::Update(float dt)
{
    if (animation_held) return;
    if (grenade_slot(selected_slot) && cycling) {
        grenade_tick -= dt;
        if (grenade_tick <= 0.0f) {
            grenade_tick += 0.5f;
            PlayWeaponSound(selected_slot, FP_SOUND_FIRE);
        }
    }
    // Read before the timer counts down, so Fire stays blocked through the update in which the
    // timer reaches zero.
    busy = busy_timer > 0.0f ? 1 : 0;
    if (busy_timer > 0.0f) busy_timer = std::max(busy_timer - dt, 0.0f);

    if (body_model && animation >= 0) {
        const int frame = body_model->GetAnimationTime(true);
        const int length = body_model->GetAnimationLength(animation);
        if ((posture == FP_JUMP || posture == FP_PRONE_DIVE) && frame >= length - 1) {
            // A jump ends standing and a dive ends prone. Clearing animation lets PickAnimation
            // start the next one even if the index is the same.
            posture = posture == FP_JUMP ? FP_STAND : FP_PRONE;
            animation = -1;
            PickAnimation();
        } else if (grenade_throw && posture != FP_DEAD && frame >= length - 2) {
            grenade_throw = 0;
            animation = -1;
            PickAnimation();
        } else if (posture == FP_DEAD && death_started && frame >= length - 1) {
            // With animation_held set, later updates and picks return early, and the body is left
            // at the end of its death animation.
            animation = -1;
            death_started = 0;
            animation_held = 1;
            return;
        }
    }
    if (body_model) body_model->UpdateTransforms(dt);

    if (!weapons_enabled) return;
    StepHeadgear(dt);
    if (valid_slot(selected_slot)) {
        held_model = slot_models[selected_slot][0];
        if (held_model) StepPhases();
        if (draw_view_model && held_model) {
            // The view model takes its orientation from the view and its position from the blended
            // pose.
            Matrix4 at = view_matrix;
            at.SetTranslation(pose_blend);
            held_model->SetLocalMatrix(at);
            held_model->AdvanceAnimation(dt);
        }
    }
    // Stepped after StepPhases, so a blend begun in this update already advances by dt.
    pose_blend.Step(dt);
    if (cycling) {
        cycle_timer -= dt;
        if (cycle_timer <= 0.0f) {
            // Ending the cycle lets Fire pass its cycling test again. With a cycle time of 0.1 and
            // updates of 0.04 this happens on the third, as 0.06, 0.02 and -0.02 remain in turn.
            cycle_timer = valid_slot(selected_slot) ? Mode(selected_slot, mode[selected_slot]).cycle_time : 0.0f;
            cycling = 0;
        }
    }
    UpdateAttachments();
}

// --- the saved record

void FpCharacter::Save(ByteWriter& out) const
{
    // A magazine's shots are saved with the mode's carried shots, so they come
    // back when the slot is drawn again.
    int32_t saved[FP_SLOTS][FP_MODES];
    uint16_t n = 0;
    for (int s = 0; s < FP_SLOTS; ++s)
        for (int m = 0; m < FP_MODES; ++m) {
            const int32_t c = carried[s][m];
            // The endless marker is kept as it is, since adding loaded shots would turn it into an
            // ordinary count.
            saved[s][m] = c == FP_ENDLESS ? c : c + loaded[s][m];
            if (saved[s][m] != 0) ++n;
        }
    // Non-zero counts follow, 8 bytes apiece: slot, mode and count.
    out.write<uint16_t>(n);
    for (int s = 0; s < FP_SLOTS; ++s)
        for (int m = 0; m < FP_MODES; ++m)
            if (saved[s][m] != 0) {
                out.write<uint16_t>(uint16_t(s));
                out.write<uint16_t>(uint16_t(m));
                out.write<int32_t>(saved[s][m]);
            }
    // The fixed tail starts here. Its order and widths must match what Load reads. Modes and item
    // counts are not part of the record.
    out.write<int32_t>(death_variants);
    out.write<int32_t>(selected_slot);
    out.write<float>(device_timer);
    out.write<float>(holster_time);
    out.write<float>(draw_time);
    out.write<float>(busy_timer);
    out.write<int32_t>(motion);
    out.write<int32_t>(posture);
    out.write<uint8_t>(busy);
    out.write<uint8_t>(grenade_throw);
    out.write<uint8_t>(cycling);
    out.write<uint8_t>(death_started);
    out.write<uint8_t>(animation_held);
    out.write<uint8_t>(weapons_enabled);
    out.write<int32_t>(animation);
    out.write<int32_t>(weapon_phase);
}

// Reads the record into locals and checks it before changing anything, so a false return leaves
// the character as it was, though the reader may have moved on.
bool FpCharacter::Load(ByteReader& in)
{
    // The bytes after the counts: eight four-byte values make 32, six flags make 38, and the
    // animation and phase make 46.
    constexpr size_t kTail = 46;
    // Shot counts far beyond any stock (item counts are 16-bit) mark a damaged record.
    constexpr int32_t kMaxSavedCount = 1000000;
    uint16_t n = 0;
    if (!in.read(n) || in.remaining() < size_t(n) * 8 + kTail) return false;
    int32_t counts[FP_SLOTS][FP_MODES] = {};
    for (int i = 0; i < n; ++i) {
        uint16_t s = 0, m = 0;
        int32_t c = 0;
        in.read(s);
        in.read(m);
        in.read(c);
        // Slot and mode become array indexes on the next line, so they must be checked first. A
        // pair that appears twice keeps its last count.
        if (s >= FP_SLOTS || m >= FP_MODES || c < -kMaxSavedCount || c > kMaxSavedCount) return false;
        counts[s][m] = c;
    }
    int32_t variants = 0, slot = 0, saved_motion = 0, saved_posture = 0, saved_animation = 0, phase = 0;
    float device = 0, holster = 0, draw = 0, busy_left = 0;
    uint8_t flags[6] = {};
    in.read(variants);
    in.read(slot);
    in.read(device);
    in.read(holster);
    in.read(draw);
    in.read(busy_left);
    in.read(saved_motion);
    in.read(saved_posture);
    in.read_bytes(flags, sizeof flags);
    in.read(saved_animation);
    in.read(phase);
    if (!in.ok()) return false;
    const bool known_phase = phase == FP_READY || phase == FP_HOLSTERING || phase == FP_DRAWING ||
                             (phase >= FP_RECOIL && phase <= FP_RELOAD_RAISE);
    // Holster and draw times become blend durations, so NaN, negative values and those over 60 are
    // refused.
    const auto duration = [](float t) { return std::isfinite(t) && t >= 0.0f && t <= 60.0f; };
    if (slot < -1 || slot >= FP_SLOTS || saved_motion < -1 || saved_motion > FP_MOTION_DEAD || saved_posture < -1 ||
        saved_posture > FP_PRONE_DIVE || saved_animation < -1 || !known_phase || !duration(holster) ||
        !duration(draw) || !std::isfinite(device) || !std::isfinite(busy_left))
        return false;

    std::memcpy(carried, counts, sizeof carried);
    // Save merged the magazines into the carried counts, so they start empty here and no shot is
    // counted twice.
    std::memset(loaded, 0, sizeof loaded);
    death_variants = variants;
    selected_slot = slot;
    held_model = slot >= 0 ? slot_models[slot][0] : nullptr;
    device_timer = device;
    holster_time = holster;
    draw_time = draw;
    busy_timer = busy_left;
    motion = saved_motion;
    posture = saved_posture;
    busy = flags[0];
    grenade_throw = flags[1];
    cycling = flags[2];
    death_started = flags[3];
    animation_held = flags[4];
    weapons_enabled = flags[5];
    animation = saved_animation;
    // Without a body the index is just kept. With one, the animation restarts at frame 0, as the
    // record holds no frame.
    if (animation >= 0 && body_model) {
        const bool once = posture == FP_JUMP || posture == FP_PRONE_DIVE || grenade_throw || death_started;
        body_model->SetAnimation(animation, once ? 0 : 1);
        body_model->SetAnimationFrame(0);
    }
    weapon_phase = phase;
    UpdateAttachments();
    return true;
}
