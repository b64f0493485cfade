/*
 * Runs the cloak as a state machine in cloak_state: the begin and end calls start a particle fade
 * on the model, and the per-frame step advances the state once that fade is done. CLOAK_FADE_FLAG
 * is set when cloaking starts and cleared when the fade in finishes, which tells the end call
 * whether there is a fade to undo. While an object is cloaked, the step also counts down its
 * flicker and the time to the next crew report.
 */
#include "vxflight/dynamics/cloak.h"

#include <cmath>

#include "engine/models/model_instance.h"
#include "host/win/crand.h"
#include "player_assets/crewmember.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_remove.h"
#include "vxflight/hud/info.h"
#include "vxflight/hud/radar.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"

namespace {

constexpr int FADE_TIMER_MS = 5000;
constexpr int REPORT_CREW_SLOT = 8;
constexpr double REPORT_NEAR = 100000.0;

void start_fade(dynamic* obj, int mode, float seconds)
{
    ModelInstance* m = dynamic_get_model(obj);
    if (!m) return;
    m->SetParticleEmitter(mode, 100.0f, 100, "particle_silver.tga", 1, 0, 0);
    m->SetEmitterDuration(seconds);
}

// A missing model counts as done. start_fade does nothing without one, so otherwise such an object
// would stay in its engaging or disengaging state.
bool fade_done(dynamic* obj)
{
    ModelInstance* m = dynamic_get_model(obj);
    return !m || m->GetEmitterProgressB() >= 1.0f;
}

void electrify(dynamic* obj, bool on)
{
    if (ModelInstance* m = dynamic_get_model(obj)) m->SetElectrified(on);
}

// The controlled object, when it is another object of obj's region.
dynamic* watcher_in_region(const dynamic* obj)
{
    return player_object && player_object != obj && player_object->region_ptr == obj->region_ptr ? player_object
                                                                                                   : nullptr;
}

// The controlled craft's slot catches the flicker.
void expose(const dynamic* obj)
{
    dynamic* w = watcher_in_region(obj);
    if (craft_slot* s = w ? craft_slot_of(w) : nullptr) s->cloak_exposure |= 0x20;
}

bool near_watcher(const dynamic* obj, const dynamic* w)
{
    const vec3d& a = obj->orientation.position;
    const vec3d& b = w->orientation.position;
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    // The cheap test per axis only rejects; the sphere decides. Offsets of 80,000 on two axes pass
    // here, but their squares sum to 1.28e10, above the limit of 1e10, so the object is not near.
    if (std::fabs(dx) > REPORT_NEAR || std::fabs(dy) > REPORT_NEAR || std::fabs(dz) > REPORT_NEAR) return false;
    return dx * dx + dy * dy + dz * dz <= REPORT_NEAR * REPORT_NEAR;
}

// The sensor officer's report of a cloaked object the ship caught.
void crew_report(dynamic* obj)
{
    dynamic* w = watcher_in_region(obj);
    if (!w || w->slot_index != SLOT_COMMAND_CRAFT) return;
    if (!info_crew_active(REPORT_CREW_SLOT) || !info_crew_on_station(REPORT_CREW_SLOT)) return;
    const CrewMember* officer = crew_member(REPORT_CREW_SLOT);
    const int level = officer ? officer->SkillRating() : 0;
    const bool disruptor = (w->object_flags & 0x80) != 0;
    if (disruptor && level <= 90) return;
    // The skill rating is the chance in percent: at 70, draws 0 to 69 report and 70 to 99 stay
    // silent, and without an officer the level of 0 never reports.
    if (crt_rand() % 100 >= level) return;
    const bool near = near_watcher(obj, w);
    const char* key = near ? "VXV86ITO" : "VXV86JTO";
    const char* voices[2] = {near ? "VXV86ITO.WAV" : "VXV86JTO.WAV", nullptr};
    people_say(8, msg_lookup(key), voices, 500, 15, 4);
}

bool ship_sees_cloaked()
{
    return info_ship_sees_cloaked(&craft_slots[SLOT_COMMAND_CRAFT]);
}

}  // namespace

void dynamic_cloak_begin(dynamic* obj)
{
    dynamic_remove_contrail(obj);
    if (obj->cloak_state == CLOAK_ENGAGING || obj->cloak_state == CLOAK_ON) return;
    start_fade(obj, 2, obj->cloak_state == CLOAK_ON_LOADED ? 0.1f : 3.0f);
    obj->object_flags |= CLOAK_FADE_FLAG;
    obj->cloak_state = CLOAK_ENGAGING;
}

void dynamic_cloak_end(dynamic* obj)
{
    if (obj->anomaly) {
        obj->cloak_state = CLOAK_OFF;
        return;
    }
    // CLOAK_ON_LOADED is ignored here too; the step first turns it into an engaging cloak, which
    // can then be ended.
    if (obj->cloak_state != CLOAK_ENGAGING && obj->cloak_state != CLOAK_ON) return;
    if (obj->object_flags & CLOAK_FADE_FLAG) {
        obj->cloak_state = CLOAK_DISENGAGING;
        start_fade(obj, 3, 1.5f);
    } else {
        obj->cloak_state = CLOAK_OFF;
    }
}

// Leaves CLOAK_FADE_FLAG alone, so if it was clear, a later dynamic_cloak_end switches straight to
// off without a fade.
void dynamic_cloak_complete(dynamic* obj)
{
    if (obj->cloak_state == CLOAK_ON) return;
    obj->cloak_state = CLOAK_ON;
    dynamic_forget(obj);
}

void dynamic_cloak_reset(dynamic* obj)
{
    obj->cloak_state = CLOAK_OFF;
}

void dynamic_cloak_after_load(dynamic* obj)
{
    // A fade cut short by saving is not resumed: the next step starts a fresh, short fade out for
    // the restored state.
    if (obj->cloak_state == CLOAK_ENGAGING || obj->cloak_state == CLOAK_ON)
        obj->cloak_state = CLOAK_ON_LOADED;
    else if (obj->cloak_state == CLOAK_DISENGAGING)
        obj->cloak_state = CLOAK_OFF;
}

void dynamic_cloak_disturb(dynamic* obj)
{
    if (dynamic_is_command_craft(obj) && ship_sees_cloaked()) return;
    if (obj->cloak_state == CLOAK_OFF || obj->cloak_state == CLOAK_DISENGAGING) return;
    if (obj->cloak_state == CLOAK_ON) radar_contact_count = -1;
    // A flicker already running is not prolonged, but the decloak rule below is still asked on
    // every disturbance.
    if (obj->electrify_timer == 0) {
        obj->electrify_timer = 500;
        electrify(obj, true);
    }
    dynamic_fire_decloak(obj);
}

void dynamic_cloak_step(dynamic* obj)
{
    // A reference, so that the tests further down see the state changes made by
    // dynamic_cloak_begin and dynamic_cloak_end.
    int& s = obj->cloak_state;
    if (s == CLOAK_OFF) return;
    if (s == CLOAK_ON_LOADED) {
        dynamic_forget(obj);
        dynamic_cloak_begin(obj);
    } else if (s == CLOAK_ENGAGING) {
        if (fade_done(obj)) {
            obj->object_flags |= CLOAK_FADE_FLAG;
            obj->fade_timer = FADE_TIMER_MS;
            dynamic_forget(obj);
            s = CLOAK_ON;
        }
    } else if (s == CLOAK_DISENGAGING) {
        if (fade_done(obj)) {
            obj->object_flags &= uint8_t(~CLOAK_FADE_FLAG);
            obj->fade_timer = FADE_TIMER_MS;
            s = CLOAK_OFF;
        }
    }
    // Asked every frame while the cause lasts. This does not restart the fade in, because
    // dynamic_cloak_end ignores a state that is already disengaging.
    if (s != CLOAK_OFF && ((obj->system_control[SYSCTL_CLOAK] & 1) || obj->tractor_target)) dynamic_cloak_end(obj);
    if (s != CLOAK_ON) {
        obj->electrify_timer = 0;
        // With the timer held at zero until the cloak is on, the first cloaked frame takes it
        // below zero, so a report is tried at once: 0 less a 20 ms frame is -20.
        obj->cloak_report_timer = 0;
        return;
    }
    if (obj->electrify_timer > 0) {
        obj->electrify_timer -= frame_ms;
        if (crt_rand() % 4 == 0) expose(obj);
        if (obj->electrify_timer < 0) {
            obj->electrify_timer = 0;
            electrify(obj, false);
        }
    }
    if (obj->def && obj->def->kind == 12) return;   // probes
    obj->cloak_report_timer -= frame_ms;
    if (obj->cloak_report_timer < 0) {
        // The next try comes 60,000 to 89,999 ms later.
        obj->cloak_report_timer = crt_rand() % 30000 + 60000;
        crew_report(obj);
    }
    // Chance flickers fall only in the last 1,500 ms before a report try, one frame in eight on
    // average, and not while another flicker runs.
    if (obj->cloak_report_timer < 1500 && crt_rand() % 8 == 0 && obj->electrify_timer == 0 &&
        !ship_sees_cloaked()) {
        obj->electrify_timer = 50;
        electrify(obj, true);
        expose(obj);
    }
}
