// What persons on foot do for one another and at supply stations: the
// needs tests and the treatments (medikit, nutrition pack, armour repair),
// the player's medikit and repair keys, the DIE device switch, the timed
// station services with their step tables, the full restock at the end of a
// station visit, and the gesture steps. The object update counts the
// gesture wait down and chains the steps (dyn_update_person.cpp); the key
// pass drives the player's timed service frame by frame.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/models/model_instance.h"
#include "host/win/crand.h"
#include "player_assets/crewmember.h"
#include "player_assets/itemmgr.h"
#include "player_assets/papi.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/dynamics/fpstation.h"
#include "vxflight/hud/info.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/people/dyn_fp_fields.h"
#include "vxflight/people/dyn_fp_inventory.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/sound/vxsound.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/region.h"
#include "engine/math/vecmath.h"

// Written only by walk_steps, for the player's own person. It points at the string literals of the
// step tables, so nothing owns or frees it.
const char* item_action_text = nullptr;
float device_key_delay = 0.0f;

namespace {

constexpr int ITEM_MEDIKIT = 25, ITEM_NUTRIPAK = 26, ITEM_REPAIR_UNIT = 96;
// A use counter climbs while the item stays in stock, and the item goes with the last use. Two
// medikits therefore give four treatments and one repair unit gives four repairs.
constexpr int KIT_USES = 2, UNIT_USES = 4;
constexpr int CREW_SLOTS = 237;
constexpr int FULL = 100;
// Five minutes, put on the station's wait timer by person_item_action.
constexpr int32_t STATION_WAIT_MS = 300000;
constexpr int32_t AMMO_WAIT_MS = 1000;
constexpr float TREAT_REACH = 5.0f;
constexpr int GESTURE_WAIT_MS = 10000, GESTURE_ANIMATION_MS = 1200;

enum ServiceKind { SERVICE_HEALTH = 0, SERVICE_AMMO = 1, SERVICE_ARMOR = 2 };
// What a step of the medical table does.
enum StepKind { STEP_NONE = 0, STEP_LIFE = 1, STEP_DERADIATE = 2, STEP_INOCULATE = 4, STEP_FATIGUE = 8 };

struct ServiceStep {
    int32_t ms;
    const char* sound;   // null: silent
    const char* text;    // null: the text stays
    int kind;
    // For STEP_LIFE this is a floor: life below it is raised to it. For STEP_FATIGUE it is a
    // ceiling: fatigue above it is lowered to it. Neither is an increment, so the entries can
    // follow each other whatever the person's starting values.
    int value;
};

// An entry starts when the durations before it have passed: the first at 0, the second at 500, the
// third at 1500. Changing one duration shifts every later entry and the total that the assertion
// below checks.
constexpr ServiceStep kMedicalSteps[] = {
    {500, nullptr, " CHECKING RADIATION ", STEP_NONE, 0},
    {1000, "WEAPON_ZOOM_IN.WAV", " CHECKING RADIATION ", STEP_NONE, 0},
    {500, nullptr, " DERADIATING ", STEP_DERADIATE, 0},
    {500, "BEEP03.WAV", nullptr, STEP_DERADIATE, 0},
    {500, "GRENADE_PIN.WAV", nullptr, STEP_DERADIATE, 0},
    {500, "BEEP02.WAV", nullptr, STEP_DERADIATE, 0},
    {500, nullptr, " CHECKING INFECTION ", STEP_NONE, 0},
    {1500, "WEAPON_ZOOM_OUT.WAV", nullptr, STEP_NONE, 0},
    {600, nullptr, " INNOCULATING ", STEP_INOCULATE, 0},
    {1000, "MEDIKIT_MID.WAV", nullptr, STEP_INOCULATE, 0},
    {500, nullptr, " ANALYZING INJURIES ", STEP_NONE, 0},
    {2500, "COMPUTER1.WAV", nullptr, STEP_NONE, 0},
    {500, nullptr, " PERFORMING SURGERY ", STEP_LIFE, 0},
    {100, "KNIFEMISS.WAV", nullptr, STEP_LIFE, 10},
    {200, "KNIFEMISS.WAV", nullptr, STEP_LIFE, 20},
    {200, "KNIFEMISS.WAV", nullptr, STEP_LIFE, 30},
    {500, "KNIFEHITBODY.WAV", nullptr, STEP_LIFE, 35},
    {1000, "PLAYER_PAIN2.WAV", nullptr, STEP_LIFE, 40},
    {1000, "PLAYER_TIRED.WAV", nullptr, STEP_LIFE, 45},
    {500, "KNIFEHITBODY.WAV", nullptr, STEP_LIFE, 50},
    {500, "PLAYER_PAIN3.WAV", nullptr, STEP_LIFE, 55},
    {1000, "PLAYER_TIRED.WAV", nullptr, STEP_LIFE, 60},
    {500, "KNIFEHITBODY.WAV", nullptr, STEP_LIFE, 65},
    {500, "PLAYER_DEATH2.WAV", nullptr, STEP_LIFE, 70},
    {1000, "PLAYER_TIRED.WAV", nullptr, STEP_LIFE, 75},
    {500, "KNIFEHITWALL.WAV", nullptr, STEP_LIFE, 80},
    {1000, "PLAYER_PAIN3.WAV", nullptr, STEP_LIFE, 85},
    {500, "PLAYER_TIRED.WAV", " ANALYZING INJURIES ", STEP_LIFE, 85},
    {500, "COMPUTER1.WAV", nullptr, STEP_LIFE, 85},
    {1000, "PLAYER_TIRED.WAV", nullptr, STEP_LIFE, 85},
    {1000, "PLAYER_TIRED.WAV", nullptr, STEP_LIFE, 85},
    {1000, "PLAYER_TIRED.WAV", " PERFORMING FURTHER SURGICAL PROCEDURES ", STEP_LIFE, 85},
    {500, "KNIFEHITBODY.WAV", nullptr, STEP_LIFE, 95},
    {1000, "PLAYER_DEATH3.WAV", nullptr, STEP_LIFE, 99},
    {500, nullptr, " CHECKING FATIGUE ", STEP_LIFE, 100},
    {2500, "COMPUTER1.WAV", nullptr, STEP_NONE, 0},
    {500, nullptr, " ADMINISTERING FF BOOSTERS ", STEP_FATIGUE, 100},
    {500, "WCHARGE_START.WAV", nullptr, STEP_FATIGUE, 90},
    {100, "WCHARGE_MID.WAV", nullptr, STEP_FATIGUE, 80},
    {100, "WCHARGE_MID.WAV", nullptr, STEP_FATIGUE, 70},
    {100, "WCHARGE_MID.WAV", nullptr, STEP_FATIGUE, 60},
    {100, "WCHARGE_MID.WAV", nullptr, STEP_FATIGUE, 50},
    {100, "WCHARGE_MID.WAV", nullptr, STEP_FATIGUE, 40},
    {100, "WCHARGE_MID.WAV", nullptr, STEP_FATIGUE, 30},
    {100, "WCHARGE_MID.WAV", nullptr, STEP_FATIGUE, 20},
    {100, "WCHARGE_MID.WAV", nullptr, STEP_FATIGUE, 10},
    {1000, "WCHARGE_END.WAV", nullptr, STEP_FATIGUE, 0},
    {1000, "BEEP01.WAV", " TREATMENT COMPLETED ", STEP_NONE, 0},
    {1000, nullptr, "", STEP_NONE, 0},
};

// The armour service's steps only show and sound.
constexpr ServiceStep kArmorSteps[] = {
    {500, nullptr, " REMOVING ARMOR ", STEP_NONE, 0},
    {500, nullptr, " REMOVING ARMOR ", STEP_NONE, 0},
    {1000, "ITEM_THROW.WAV", nullptr, STEP_NONE, 0},
    {500, nullptr, " PERFORMING REPAIRS ", STEP_NONE, 0},
    {200, "SHOT_HITWALL01.WAV", nullptr, STEP_NONE, 0},
    {300, "SHOT_HITWALL10.WAV", nullptr, STEP_NONE, 0},
    {300, "SHOT_HITWALL04.WAV", nullptr, STEP_NONE, 0},
    {200, "SHOT_HITWALL02.WAV", nullptr, STEP_NONE, 0},
    {200, "SHOT_HITWALL13.WAV", nullptr, STEP_NONE, 0},
    {200, "HIT_NO_SHIELD2.WAV", nullptr, STEP_NONE, 0},
    {300, "SHOT_HITWALL09.WAV", nullptr, STEP_NONE, 0},
    {300, "SHOT_HITWALL11.WAV", nullptr, STEP_NONE, 0},
    {300, "USE_STATION.WAV", nullptr, STEP_NONE, 0},
    {200, "SHOT_HITWALL12.WAV", nullptr, STEP_NONE, 0},
    {300, "SHOT_HITWALL11.WAV", nullptr, STEP_NONE, 0},
    {400, "SHOT_HITWALL10.WAV", nullptr, STEP_NONE, 0},
    {300, "SHIELD_ON.WAV", nullptr, STEP_NONE, 0},
    {300, "SHOT_HITWALL13.WAV", nullptr, STEP_NONE, 0},
    {200, "GRENADE_PIN.WAV", nullptr, STEP_NONE, 0},
    {200, "SHOT_HITWALL01.WAV", nullptr, STEP_NONE, 0},
    {300, "SHOT_HITWALL12.WAV", nullptr, STEP_NONE, 0},
    {300, "GRENADE_PIN.WAV", nullptr, STEP_NONE, 0},
    {300, "SHOT_HITWALL04.WAV", nullptr, STEP_NONE, 0},
    {300, "SHOT_HITWALL01.WAV", nullptr, STEP_NONE, 0},
    {200, nullptr, " REPLACING ARMOR ", STEP_NONE, 0},
    {500, "WCHARGE_END.WAV", nullptr, STEP_NONE, 0},
    {1000, "BEEP01.WAV", " ARMOR MAINTENANCE COMPLETED ", STEP_NONE, 0},
    {1000, nullptr, "", STEP_NONE, 0},
};

// Adds up the durations while compiling, so each service's end time follows from its table and
// cannot drift from it.
template <size_t N>
constexpr int32_t table_length(const ServiceStep (&steps)[N])
{
    int32_t sum = 0;
    for (const ServiceStep& s : steps) sum += s.ms;
    return sum;
}
constexpr int32_t MEDICAL_MS = table_length(kMedicalSteps);
constexpr int32_t ARMOR_MS = table_length(kArmorSteps);
// Pins both totals: an edit to a table that changes how long a service takes stops the build until
// these numbers are changed too.
static_assert(MEDICAL_MS == 32400 && ARMOR_MS == 10600);

// A null person is never the player, even while player_object is null, so callers may ask before
// they have checked the pointer.
bool is_player(const dynamic* p) { return p && p == player_object; }

bool has_crew_slot(const dynamic* p) { return p->crew_index >= 0 && p->crew_index < CREW_SLOTS; }

// Answers null for a person outside the crew range, and callers also allow for a null from the
// lookup itself. has_crew_slot reads through the pointer, so the person must not be null here.
CrewMember* crew_of(const dynamic* p) { return has_crew_slot(p) ? papi_crew_slot(papi, p->crew_index) : nullptr; }

int stock(const dynamic* p, int kind)
{
    // The table belongs to the person and may be absent. Reading then gives 0, and consume and
    // set_stock do nothing.
    const int16_t* counts = person_item_counts(p);
    return counts ? counts[kind] : 0;
}

// Takes one item of the kind (never below 0).
void consume(dynamic* p, int kind)
{
    if (int16_t* counts = person_item_counts(p))
        if (counts[kind] > 0) --counts[kind];
}

void set_stock(dynamic* p, int kind, int n)
{
    if (int16_t* counts = person_item_counts(p)) counts[kind] = static_cast<int16_t>(n);
}

// The life a treatment raises: the crew member's, else the person's own.
int life_of(const dynamic* p)
{
    const CrewMember* m = crew_of(p);
    return m ? m->GetHealth() : p->integrity[2];
}

// A medikit already begun counts as at hand through its use counter, whatever the stock says. The
// repair unit test below works the same way.
bool kit_at_hand(dynamic* p) { return person_medikit_uses(p) > 0 || stock(p, ITEM_MEDIKIT) > 0; }
bool unit_at_hand(dynamic* p) { return person_repair_uses(p) > 0 || stock(p, ITEM_REPAIR_UNIT) > 0; }

void play(const char* name, const char* tag, dynamic* at)
{
    if (!name || !name[0]) return;
    // The trace hears the name before the sound is played, and gets a loudness of 0 for every
    // sound sent through here.
    if (fp_sound_trace) fp_sound_trace(name, at, 0.0f);
    sound_play(name, tag, at, 0.0f, 1.0f, 0.0f);
}

// A station's report to the person asking: the computer's voice with a beep.
void say(const char* key)
{
    static const char* const kVoices[] = {"BEEP01.WAV", nullptr};
    people_say(0, msg_lookup(key), kVoices, 500, 15, 4);
}

// The condition values shown for a treated person: its craft slot's, or
// 100 without one.
void refresh_condition(dynamic* p)
{
    const int condition = p->slot_index >= 0 ? info_craft_condition(p) : FULL;
    p->condition = p->lowest_condition = static_cast<int16_t>(condition);
}

void clear_exertion(dynamic* p)
{
    // These accessors give references into the person's working values, so assigning to the call
    // writes the stored value.
    person_exertion(p) = 0;
    person_exertion_rest(p) = 0;
}

// The shots a mode holds counted in the loaded magazine and the reloads it
// carries; -1 for a mode that is not filled up (none, endless, or the
// skipped second mode of slot 1).
int mode_shots(const FpCharacter* fp, int s, int m)
{
    if (s == 1 && m == 1) return -1;
    const int reloads = fp->SlotReloads(s, m);
    if (reloads < 0 || fp->loaded[s][m] == FP_ENDLESS) return -1;
    // For example, 5 shots loaded and 3 reloads of a 10-shot magazine count as 35. With a maximum
    // of 60, mode_missing then answers 25.
    return fp->loaded[s][m] + reloads * weapon_record(s).modes[m].magazine;
}

// What a mode lacks of its maximum carried (0 when full or not filled up).
int mode_missing(const FpCharacter* fp, int s, int m)
{
    const int shots = mode_shots(fp, s, m);
    if (shots < 0) return 0;
    const int most = weapon_record(s).modes[m].maximum_carried;
    return shots < most ? most - shots : 0;
}

// Held for the station: every slot from 24 on, and the others while the
// person carries their item.
bool station_slot_held(const FpCharacter* fp, int s)
{
    // Slots from 24 on count as held even when the person carries none of them, so the ammunition
    // service can stock them from nothing. Below that, a record without an item kind (0 or less)
    // is never held.
    if (s >= 24) return true;
    const int kind = weapon_record(s).item_kind;
    return kind > 0 && fp->Stock(kind) > 0;
}

// Decides whether an ammunition request is refused. It uses the same held and missing tests as
// ammo_step, and one short mode is enough for true. A person without a character lacks nothing.
bool ammo_missing(const dynamic* p)
{
    const FpCharacter* fp = p->fp_character;
    if (!fp) return false;
    for (int s = 0; s <= 28; ++s) {
        if (!station_slot_held(fp, s)) continue;
        for (int m = 0; m < FP_MODES; ++m)
            if (mode_missing(fp, s, m) > 0) return true;
    }
    return false;
}

// Fires a table step of the health service.
void medical_step(dynamic* p, const ServiceStep& step)
{
    CrewMember* m = crew_of(p);
    // Life only ever rises here. Someone at 50 passes the entries up to 50 unchanged and is first
    // raised by the one for 55. Condition and revival are touched only when life really changed.
    if (m && step.kind == STEP_LIFE && m->GetHealth() < step.value && m->GetHealth() != FULL) {
        m->SetHealth(step.value);
        refresh_condition(p);
        dynamic_revive(p);
    }
    // GetInjury supplies the value that is treated as fatigue throughout this code, the
    // counterpart of SetFatigue. At 95, the entry for 100 does nothing and the entry for 90 lowers
    // it to 90.
    if (m && step.kind == STEP_FATIGUE && m->GetInjury() > step.value) m->SetFatigue(step.value);
    if (!is_player(p)) return;
    // Follows the latest entry: set by each surgery step and cleared by the next entry of another
    // kind.
    if (craft_slot* slot = craft_slot_of(p)) craft_slot_pain_flag(slot) = step.kind == STEP_LIFE ? 1 : 0;
}

// Fires, in order, every step whose start lies in [before, now): a long frame
// runs all the steps it passes over, so that the service ends complete.
template <size_t N>
void walk_steps(dynamic* p, const ServiceStep (&steps)[N], int32_t before, int32_t now, bool medical)
{
    int32_t start = 0;
    for (const ServiceStep& step : steps) {
        // The window is closed at the start and open at the end, so an entry on a frame boundary
        // runs once. In the medical table, a frame from 1400 to 2100 runs the entries at 1500 and
        // 2000, and the next frame begins at 2100. A request starts the clock at 1, which puts the
        // entry at 0 outside the window; the second entry shows the same text at 500.
        if (start >= before && start < now) {
            if (medical) medical_step(p, step);
            if (is_player(p)) {
                if (step.text) item_action_text = step.text;
                play(step.sound, nullptr, p);
            }
        }
        start += step.ms;
    }
}

// One frame of the ammunition service after its first second: tops up the
// first mode that lacks shots (and waits a further second when that filled
// it); true when nothing was left to fill.
bool ammo_step(dynamic* p)
{
    FpCharacter* fp = p->fp_character;
    if (!fp) return true;
    for (int s = 0; s <= 29; ++s) {
        if (!station_slot_held(fp, s)) continue;
        for (int m = 0; m < FP_MODES; ++m) {
            const int missing = mode_missing(fp, s, m);
            if (missing <= 0) continue;
            if (is_player(p)) {
                const char* reload = weapon_record(s).sounds[FP_SOUND_RELOAD];
                // A record can also give "0" as its reload sound, which is skipped here and not
                // taken for a file name.
                if (reload[0] && std::strcmp(reload, "0") != 0) play(reload, nullptr, p);
            }
            fp->AddCarried(s, m, missing);
            // Measured again because the top-up may not have closed the gap. A mode that is still
            // short is passed over and the search goes on, so it cannot hold the service open by
            // itself.
            if (mode_missing(fp, s, m) == 0) {
                // This is the same value person_item_action holds by reference as its elapsed
                // time. Setting it to 1 restarts the one-second wait and keeps the service
                // running, since 0 would mean that none is under way.
                dynamic_item_action(p) = 1;
                return false;
            }
        }
    }
    return true;
}

// Tests what every person addressed or treated by another must meet: not the one acting, a living
// person, and present in the world. The flag is tested before dynamic_is_person is asked, and null
// gives false.
bool addressable(const dynamic* o, const dynamic* by)
{
    return o && o != by && (o->flags & OBJFLAG_DYNAMIC) && dynamic_is_person(o) && o->presence == PRESENCE_IN_WORLD &&
           !o->dead;
}

// The person the player's person last picked, when it is a person.
dynamic* addressed_person(dynamic* p)
{
    // Only the player's person has a picked target here; for anyone else the answer is null, and a
    // gesture then addresses nobody.
    craft_slot* slot = is_player(p) ? craft_slot_of(p) : nullptr;
    dynamic* t = slot ? slot->selected_target : nullptr;
    return addressable(t, p) ? t : nullptr;
}

bool start_gesture_animation(dynamic* p, const char* name)
{
    FpCharacter* fp = p->fp_character;
    ModelInstance* body = fp ? fp->body_model : nullptr;
    const int index = body ? body->FindAnimation(name) : -1;
    // Covers a missing character, a missing body and an unknown animation name alike, before
    // anything is changed.
    if (index < 0) return false;
    body->SetAnimation(index, 0);
    body->SetAnimationFrame(0);
    // Keeps the character's record in step with what the body now plays. person_gesture_restore
    // clears it again so that the posture's animation can return.
    fp->animation = index;
    return true;
}

// Saved value 0 is the posture, 1 the motion and 2 the weapon slot, and person_gesture_restore
// reads them by the same numbers. The two halves are separate because each gesture step saves only
// what it is about to change.
void save_state(dynamic* p, bool posture, bool slot)
{
    if (posture) {
        dynamic_set_person_saved(p, 0, person_posture(p));
        dynamic_set_person_saved(p, 1, person_motion(p));
    }
    if (slot) dynamic_set_person_saved(p, 2, person_selected_slot(p));
}

}  // namespace

// --- needs tests -------------------------------------------------------------------

bool person_needs_medical(dynamic* p, bool kit_needed, int a, int b)
{
    if (!p) return false;
    // The kit asked about is the person's own. When someone else gives the treatment, the caller
    // passes false and checks the healer's kit itself.
    const bool kit = !kit_needed || kit_at_hand(p);
    if (!has_crew_slot(p)) return person_health(p) < a && kit;
    const CrewMember* m = crew_of(p);
    if (!m) return false;
    const int life = m->GetHealth(), fatigue = m->GetInjury();
    if (life >= FULL && fatigue <= 0) return false;
    // With a of 60 and b of 80, another crew person at life 55 qualifies, while one at life 70 and
    // fatigue 50 does not. The player qualifies with any loss at all, even without a kit.
    return is_player(p) || (kit && (life < a || fatigue > b));
}

bool person_is_starving(dynamic* p)
{
    const CrewMember* m = is_player(p) ? crew_of(p) : nullptr;
    // Amounts to hunger having reached CREW_HUNGRY. Anyone but the player gets null above and so
    // is never starving.
    return m && m->hunger * 100 / CREW_HUNGRY >= 100;
}

bool person_needs_armor(dynamic* p, bool unit_needed)
{
    if (!p) return false;
    const int most = person_max_armor(p);
    if (is_player(p)) return p->hull < most;
    // The half is an integer division: with a maximum of 25, a person at 12 is not yet in need and
    // one at 11 is.
    if (p->hull >= most / 2) return false;
    return !unit_needed || unit_at_hand(p);
}

// --- treatments ---------------------------------------------------------------------

bool person_apply_medikit(dynamic* patient, dynamic* healer)
{
    if (!patient || !healer) return false;
    CrewMember* m = crew_of(patient);
    // Must come before the use is counted, so that a failed lookup costs the healer nothing.
    if (has_crew_slot(patient) && !m) return false;
    if (!kit_at_hand(healer)) return false;
    uint8_t& uses = person_medikit_uses(healer);
    // The first use leaves the counter at 1 and the kit in stock. The second resets the counter
    // and removes the kit.
    if (++uses >= KIT_USES) {
        uses = 0;
        consume(healer, ITEM_MEDIKIT);
    }
    // The player gains less per use than the others: from 50, the player reaches 60 and anyone
    // else 84. Both stop at 100.
    const int gain = is_player(patient) ? 10 : 34;
    if (m) {
        m->ClearFlags(CREW_RADIATED | CREW_INFECTED);
        m->SetHealth(std::min(m->GetHealth() + gain, FULL));
        m->SetFatigue(std::max(m->GetInjury() - 15, 0));
    } else {
        const int health = std::min(person_health(patient) + gain, FULL);
        person_health(patient) = static_cast<uint8_t>(health);
        patient->condition = static_cast<int16_t>(health);
    }
    clear_exertion(patient);
    refresh_condition(patient);
    dynamic_revive(patient);
    return true;
}

bool person_apply_nutripak(dynamic* patient, dynamic* feeder)
{
    if (!patient || !feeder || stock(feeder, ITEM_NUTRIPAK) <= 0) return false;
    // The floor of 0 is applied before narrowing to 16 bits; a negative remainder would otherwise
    // wrap to a huge hunger.
    if (CrewMember* m = crew_of(patient)) m->hunger = static_cast<uint16_t>(std::max(m->hunger - CREW_HUNGRY, 0));
    consume(feeder, ITEM_NUTRIPAK);
    return true;
}

bool person_apply_armor_repair(dynamic* patient, dynamic* repairer)
{
    if (!patient || !repairer) return false;
    // Because this answers true without having mended anything, a caller that wants to know
    // whether armour changed must check the stock first, as player_use_armor_repair does.
    if (stock(repairer, ITEM_REPAIR_UNIT) <= 0) return true;
    uint8_t& uses = person_repair_uses(repairer);
    if (++uses >= UNIT_USES) {
        uses = 0;
        consume(repairer, ITEM_REPAIR_UNIT);
    }
    const int gain = is_player(patient) ? 10 : 34;
    // The upper bound is never below the present armour, so a repair cannot lower it. With a
    // maximum of 100 and a gain of 34, 95 becomes 100, while 120 stays 120.
    patient->hull = std::min(patient->hull + gain, std::max(person_max_armor(patient), patient->hull));
    return true;
}

// --- the player's keys ----------------------------------------------------------------

namespace {

// The person the player's aim rests on within reach, null when none.
dynamic* person_in_reach(dynamic* p)
{
    dynamic* t = person_aim_trace(p);
    // Whatever the trace found is tested before its position is read, which also covers a trace
    // that hit nothing.
    if (!addressable(t, p)) return nullptr;
    vec3d offset;
    vec3d_sub(&offset, &t->position, &p->position);
    return vec3d_within(&offset, TREAT_REACH) ? t : nullptr;
}

}  // namespace

void player_use_medikit(dynamic* p)
{
    if (!p) return;
    dynamic* patient = nullptr;
    // An empty hand means self-treatment. With a weapon in hand a kit is required before the trace
    // is made, and no one in reach ends the action.
    if (person_selected_slot(p) < 0) patient = p;
    else if (kit_at_hand(p)) patient = person_in_reach(p);
    if (!patient) return;
    // Read before the treatment, because the log line below compares it with the life afterwards.
    const int life = life_of(patient);
    bool applied = false;
    // The patient's own kit matters only when the player treats itself; for someone else, the
    // player's kit was checked above. The limits 60 and 80 apply to others, since the player
    // qualifies with any loss.
    if (person_needs_medical(patient, patient == p, 60, 80)) applied = person_apply_medikit(patient, p);
    // The nutrition pack stands on the left of the "or" so that it is still given after a medikit
    // has succeeded. The other way round, success would skip it.
    if (person_is_starving(patient)) applied = person_apply_nutripak(patient, p) || applied;
    if (!applied) return;
    play("MEDIKIT_START.WAV", "MEDIKIT_MID.WAV", p);
    // At debug level 2 the log names the treatment and what it did.
    if (DebugLog && debug_level >= 2)
        std::fprintf(DebugLog, "Medikit on %s: life %d to %d, MEDIKIT_START.WAV\n", info_object_label(patient), life,
                     life_of(patient));
}

void player_use_armor_repair(dynamic* p)
{
    if (!p) return;
    // A repair without a unit changes nothing and is not heard.
    bool applied = false;
    if (person_selected_slot(p) < 0) {
        // The stock is asked for separately because the repair also reports success with no unit
        // in stock, which would play the sound for nothing.
        if (person_needs_armor(p, true) && stock(p, ITEM_REPAIR_UNIT) > 0) applied = person_apply_armor_repair(p, p);
    } else if (unit_at_hand(p)) {
        dynamic* t = person_in_reach(p);
        if (t && person_needs_armor(t, false) && stock(p, ITEM_REPAIR_UNIT) > 0)
            applied = person_apply_armor_repair(t, p);
    }
    if (applied) play("WCHARGE_MID.WAV", nullptr, p);
}

void person_set_die_device(dynamic* p, int on)
{
    if (!p) return;
    // Set on every call, even when the switch does not change. The sounds below play only on a
    // real change of state, so they must compare with the old value before it is overwritten.
    device_key_delay = 0.5f;
    uint8_t& die = person_die_device(p);
    if (is_player(p)) {
        if (on && !die) play("DIE_ON.WAV", nullptr, p);
        if (!on && die) play("DIE_OFF.WAV", nullptr, p);
    }
    die = on ? 1 : 0;
}

// --- station services -------------------------------------------------------------------

void person_request_resupply(dynamic* p, int kind)
{
    // A kind the service has no steps for would never end (and would hold
    // the player's keys): it is not started.
    if (!p || dynamic_item_action(p) != 0 || kind < SERVICE_HEALTH || kind > SERVICE_ARMOR) return;
    person_resupply_kind(p) = kind;
    // The clock doubles as the busy mark: 0 means no service, so it starts at 1. A second request
    // during a service is turned away by the test above, and a refusal below sets it back to 0.
    dynamic_item_action(p) = 1;
    const char* refusal = nullptr;
    if (kind == SERVICE_HEALTH) {
        const CrewMember* m = crew_of(p);
        // Only a crew member can be refused for full health. A person without one has nothing to
        // test here, and the service runs.
        if (m && m->GetHealth() >= FULL && m->GetInjury() <= 0) refusal = "SYS_HAVE_MAX_HEALTH";
    } else if (kind == SERVICE_AMMO) {
        if (!ammo_missing(p)) refusal = "SYS_HAVE_MAX_AMMO";
    } else if (p->hull >= person_max_armor(p)) {
        refusal = "SYS_HAVE_MAX_ARMOR";
    }
    if (!refusal) return;
    dynamic_item_action(p) = 0;
    say(refusal);
}

void person_item_action(dynamic* p, int ms)
{
    if (!p || dynamic_item_action(p) == 0) return;
    // A reference to the stored clock: assigning 0 to it ends the service, and ammo_step restarts
    // it through the same storage. That is why the frame's end is copied into now first.
    int32_t& elapsed = dynamic_item_action(p);
    const int32_t before = elapsed;
    // A negative frame time counts as 0, so the clock cannot run back and repeat steps.
    elapsed += std::max(ms, 0);
    const int32_t now = elapsed;
    switch (person_resupply_kind(p)) {
    case SERVICE_HEALTH:
        walk_steps(p, kMedicalSteps, before, now, true);
        // Tested after the steps have run, so even one frame longer than the whole service applies
        // every remaining entry before it ends.
        if (now > MEDICAL_MS) {
            say("SYS_MAX_HEALTH_GIVEN");
            elapsed = 0;
        }
        break;
    case SERVICE_AMMO:
        if (now >= AMMO_WAIT_MS && ammo_step(p)) {
            say("SYS_MAX_AMMO_GIVEN");
            elapsed = 0;
        }
        break;
    case SERVICE_ARMOR:
        // The armour is off while it is being worked on: it is held at 0 in every frame of the
        // service, and the full value returns only when the clock passes the end of the table.
        p->hull = 0;
        walk_steps(p, kArmorSteps, before, now, false);
        if (now > ARMOR_MS) {
            p->hull = person_max_armor(p);
            say("SYS_MAX_ARMOR_GIVEN");
            elapsed = 0;
        }
        break;
    default:
        // A damaged saved game's kind: the service ends.
        elapsed = 0;
        break;
    }
    int32_t& wait = fp_station_wait_timer(p);
    // Starts the wait only when none is running, so later frames do not prolong it. With the debug
    // log open, no wait is set.
    if (!DebugLog && wait == 0) wait = STATION_WAIT_MS;
}

void person_resupply_full(dynamic* p)
{
    if (!p) return;
    p->hull = person_max_armor(p);
    if (p->crew_index > 0)
        if (CrewMember* m = crew_of(p)) {
            m->ClearFlags(CREW_RADIATED | CREW_INFECTED);
            m->SetHealth(FULL);
            m->SetFatigue(0);
        }
    p->condition = p->lowest_condition = FULL;
    person_health(p) = FULL;
    clear_exertion(p);
    dynamic_revive(p);
    if (FpCharacter* fp = p->fp_character) {
        // Slots 1 to 23 are filled only where the person carries the item, so a restock gives
        // shots but no new weapons.
        for (int s = 1; s <= 23; ++s) {
            if (!station_slot_held(fp, s)) continue;
            for (int m = 0; m < FP_MODES; ++m)
                if (const int missing = mode_missing(fp, s, m)) fp->AddCarried(s, m, missing);
        }
    }
    // Clearing the counter together with the stock makes the new kits whole. The stock is set, not
    // added to, so a person arriving with five medikits leaves with two.
    person_medikit_uses(p) = 0;
    set_stock(p, ITEM_MEDIKIT, 2);
    person_repair_uses(p) = 0;
    set_stock(p, ITEM_REPAIR_UNIT, 1);
}

// --- gestures ------------------------------------------------------------------------------

bool person_gesture(dynamic* p, int code, bool start)
{
    if (!p || person_in_water(p)) return false;
    dynamic* addressed = nullptr;
    if (start) {
        // Applies only to the first step of a group. Later steps come in with start false, when
        // the group itself has already changed the posture.
        if (person_selected_slot(p) >= 0 || person_posture(p) != FP_STAND || person_motion(p) != FP_IDLE) return false;
        save_state(p, true, true);
        addressed = addressed_person(p);
    }
    int32_t& wait = dynamic_person_action_timer(p);
    // The codes run in threes: the first puts the weapon away, the second sets the posture and the
    // third is the gesture itself. So 7, 8 and 9 lead to "StayThere", and 13, 14 and 15 to a wait
    // in a crouch.
    switch (code) {
    case 1: case 4: case 7: case 10: case 13: case 16:   // put the weapon away
        // Saved before the weapon is put away, as afterwards the slot in hand would no longer be
        // the one to restore. Followers enter here without the start step, so this is their only
        // save of it.
        save_state(p, false, true);
        if (person_selected_slot(p) < 0) {
            // For a non-negative draw the wait is 750 to 1249 ms, so several unarmed followers
            // answering together do not move in unison.
            wait = 750 + crt_rand() % 500;
        } else {
            person_select_weapon(p, -1, -1);
            wait = 1000;
        }
        break;
    case 2: case 5: case 8: case 11: case 17: case 14: {   // stand, or crouch
        const int posture = code == 14 ? FP_CROUCH : FP_STAND;
        save_state(p, true, false);
        if (person_posture(p) != posture || person_motion(p) != FP_IDLE) {
            // The motion is stopped before the posture changes, and both were saved above for the
            // restore.
            person_set_motion(p, FP_IDLE);
            person_set_posture(p, posture);
            wait = 1000;
        } else {
            wait = 100;
        }
        break;
    }
    case 3: case 6: case 9: case 12: {
        static const char* const kAnimations[] = {"SaluteAT", "WaveAT", "StayThere", "FollowMe"};
        // Codes 3, 6, 9 and 12 give the indices 0 to 3. Without a body or the animation, the step
        // fails and the current action code and timer stay as they were.
        if (!start_gesture_animation(p, kAnimations[code / 3 - 1])) return false;
        wait = GESTURE_ANIMATION_MS;
        if (code == 3 || code == 6) {
            // The person's followers answer the salute or the wave.
            for (object_header* h = p->region_ptr ? p->region_ptr->objects : nullptr; h; h = h->next) {
                // The region's list also holds objects that are not dynamic, so the flag must be
                // tested before the cast.
                if (!(h->flags & OBJFLAG_DYNAMIC)) continue;
                dynamic* o = static_cast<dynamic*>(h);
                if (addressable(o, p) && !is_player(o) && person_leader(o) == p)
                    person_gesture(o, code == 3 ? 1 : 4, false);
            }
        } else if (addressed) {
            // The person addressed answers with the salute group, then halts for 9 or escorts for
            // 12. This happens only when the gesture itself is the starting step, since no one is
            // looked up otherwise. The call enters at a weapon step, which calls no further
            // gestures.
            person_gesture(addressed, 1, false);
            if (code == 9) dynamic_halt(addressed);
            else dynamic_set_escort(addressed, p);
        }
        break;
    }
    case 15: case 18:
        wait = GESTURE_WAIT_MS;
        break;
    default:
        return false;
    }
    // Stored only once a step has really begun; every failure above returns before it.
    dynamic_person_action(p) = code;
    return true;
}

void person_gesture_restore(dynamic* p)
{
    if (!p) return;
    person_set_posture(p, dynamic_person_saved(p, 0));
    person_set_motion(p, dynamic_person_saved(p, 1));
    const int slot = dynamic_person_saved(p, 2);
    // Skipped when the slot is already in hand, so a person who was unarmed throughout does not go
    // through a weapon change.
    if (slot != person_selected_slot(p)) person_select_weapon(p, slot, -1);
    if (FpCharacter* fp = p->fp_character) {
        // The gesture's own animation gives way to the posture's.
        fp->animation = -1;
        fp->PickAnimation();
    }
}
