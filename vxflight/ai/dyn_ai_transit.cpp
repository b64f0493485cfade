// Hyperspace transit through an anomaly node: the object brakes, turns to
// the entry point, plays the entry effects on itself and on what it tows,
// travels from the entry to the exit point on an eased path while the
// player's view shows the tunnel, and plays the exit effects.

#include <cmath>

#include "engine/effects/effectscene.h"
#include "engine/math/matrix4.h"
#include "engine/models/model_instance.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/ai/dyn_ai_tactics.h"
#include "vxflight/dynamics/attach.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_turn.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/anomaly.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"

namespace {

using tactics::emitter_progress;

constexpr float EMITTER_SIZE = 100.0f;
constexpr int32_t EMITTER_COUNT = 100;
constexpr int32_t EFFECT_MS = 5000;
constexpr float TRANSIT_SPEED_CAP = 262144.0f;
constexpr int32_t EXIT_WARNING_MS = 1500;
constexpr float UNSEEN_DELAY_S = 5.0f;
// A tow chain longer than this is a loop of tractor links.
constexpr int TOW_CHAIN_LIMIT = 64;

// The objects the object tows, link by link, while each link holds its lock.
template <typename Visit>
void for_each_towed(dynamic* obj, Visit visit)
{
    // The towing object itself is not visited, so callers handle it on their own after the chain.
    // The walk ends at the first link whose holder is gone or has lost its lock, and objects
    // farther down are then left out.
    dynamic* t = obj->tractor_target;
    for (int n = 0; t && n < TOW_CHAIN_LIMIT; ++n) {
        if (!t->tractor_holder || !dynamic_holds_tractor_lock(t->tractor_holder))
            break;
        visit(t);
        t = t->tractor_target;
    }
}

// The bit is set even when there is no model, since arrive and exit_effects go by the bit, and
// emitter_progress reports 1 for such an object. The entry passes bit1 as 0, the exit as 1.
void start_emitter(dynamic* obj, uint8_t bit1)
{
    ai_state_bits(obj) |= STATE_TRANSIT_EFFECT;
    if (ModelInstance* m = dynamic_get_model(obj))
        m->SetParticleEmitter(1, EMITTER_SIZE, EMITTER_COUNT, nullptr, bit1, 0, 0);
}

void stop_emitter(dynamic* obj)
{
    ai_state_bits(obj) = static_cast<uint8_t>(ai_state_bits(obj) & ~STATE_TRANSIT_EFFECT);
    if (ModelInstance* m = dynamic_get_model(obj))
        m->SetParticleEmitter(0, EMITTER_SIZE, EMITTER_COUNT, "particle_silver.tga", 1, 0, 0);
}

bool in_viewed_region(const dynamic* obj)
{
    const region* viewed = viewed_region ? viewed_region : (player_object ? player_object->region_ptr : nullptr);
    return viewed && obj->region_ptr == viewed;
}

bool cloak_changing(const dynamic* obj)
{
    return obj->cloak_state == CLOAK_ENGAGING || obj->cloak_state == CLOAK_DISENGAGING;
}

// The velocity is halved per call, whatever ms is; only the movement scales with time.
void brake(dynamic* obj, int ms)
{
    vec3d_scale_by(&obj->velocity, 0.5f);
    working_position.x += obj->velocity.x * ms * 0.001;
    working_position.y += obj->velocity.y * ms * 0.001;
    working_position.z += obj->velocity.z * ms * 0.001;
}

// Turning to the entry, then in: seen (cloak off, in the viewed region)
// with the entry effects, unseen after a short delay without them. A cloak
// "on after a load" counts as on: the entry is unseen.
void align_and_enter(dynamic* obj, anomaly_node* node)
{
    vec3d to, dir;
    vec3d_sub(&to, &node->entry, &obj->position);
    vec3d_normalize(&dir, &to);
    turn_request req;
    req.mode = 1;
    req.target = dir;
    req.reference = dynamic_axis(obj, 0);
    req.rate = 2000.0f;
    req.cap = 2048;
    // The turn takes several calls, and the steps below wait until the value it returns is under
    // 64.
    if (dynamic_turn_toward(obj, req) >= 64)
        return;
    if (cloak_changing(obj))
        return;
    const bool controlled = obj == player_object;
    const bool cloaked = obj->cloak_state == CLOAK_ON || obj->cloak_state == CLOAK_ON_LOADED;
    if (!cloaked && in_viewed_region(obj)) {
        if (obj->cloak_state == CLOAK_OFF) {
            for_each_towed(obj, [](dynamic* t) { start_emitter(t, 0); });
            start_emitter(obj, 0);
            node->state = ANOMALY_ENTERING;
        }
        if (controlled)
            dyn_ai_queue_voice("VXV21.WAV", 60000);
        return;
    }
    float& delay = ai_anomaly_delay(obj);
    // Three stages over successive calls: a resting delay is armed, a positive one waits, and one
    // that has run out starts the travel and goes back to resting for the next transit.
    if (delay == ANOMALY_DELAY_RESTING) {
        delay = UNSEEN_DELAY_S;
        return;
    }
    if (delay > 0.0f)
        return;
    node->state = ANOMALY_RUNNING;
    delay = ANOMALY_DELAY_RESTING;
    if (controlled)
        dyn_ai_queue_voice("VXV21.WAV", 60000);
}

void entry_effects(dynamic* obj, anomaly_node* node)
{
    // Towed objects that are done get their timer set again on each call until the object itself
    // is done too. The emitters are not stopped here: STATE_TRANSIT_EFFECT stays set during the
    // travel and tells arrive that the entry was seen.
    bool all = true;
    for_each_towed(obj, [&](dynamic* t) {
        if (emitter_progress(t) >= 1.0f)
            ai_effect_timer(t) = EFFECT_MS;
        else
            all = false;
    });
    if (!all || emitter_progress(obj) < 1.0f)
        return;
    ai_effect_timer(obj) = EFFECT_MS;
    node->state = ANOMALY_RUNNING;
}

// The eased share of the path at e of D: slow out of the entry, fastest at
// half time, slow into the exit. A node without a duration is at its end.
double eased(int32_t e, int32_t d)
{
    // With d = 1000, e = 250 gives r = 0.5 and a share of 0.0625, e = 500 gives 0.5 and e = 750
    // gives 0.9375.
    if (d <= 0)
        return 1.0;
    if (2.0 * e > d) {
        const double r = 2.0 * (d - e) / d;
        return 1.0 - 0.5 * r * r * r;
    }
    const double r = 2.0 * e / d;
    return 0.5 * r * r * r;
}

void travel(dynamic* obj, anomaly_node* node)
{
    const int32_t e = node->elapsed, d = node->duration;
    // The cooldown doubles as the mark that the exit voice was queued: it is set to the recharge
    // time plus 1500, so the next call fails the zero test. With a duration of 10000 this happens
    // from e = 8501 on.
    if (obj == player_object && ai_jump_cooldown(obj) == 0 && e + EXIT_WARNING_MS > d) {
        dyn_ai_queue_voice("VXV30.WAV", EXIT_WARNING_MS);
        ai_jump_cooldown(obj) = (obj->def ? obj->def->jump_recharge_ms : 0) + EXIT_WARNING_MS;
    }
    const double p = eased(e, d);
    if (obj->presence != PRESENCE_IN_WORLD) {
        vec3d_scale_by(&obj->velocity, 0.5f);
        return;
    }
    const vec3d path{node->exit.x - node->entry.x, node->exit.y - node->entry.y, node->exit.z - node->entry.z};
    steer_point = {node->entry.x + path.x * p, node->entry.y + path.y * p, node->entry.z + path.z * p};
    working_goal_set = 1;
    const double q = p > 0.5 ? 1.0 - p : p;
    // q is the share of the path to the nearer end, so the speed falls again toward the exit. For
    // a path of 100000 and a duration of 10000 it is 2500 at e = 2500, 10000 at e = 5000 and about
    // 833 at e = 7500. At e = 0 the division is skipped and the speed from anomaly_transit_move
    // stays.
    if (e != 0) {
        const double length = std::sqrt(path.x * path.x + path.y * path.y + path.z * path.z);
        obj->speed = static_cast<float>(length * q / (e * 0.001));
    }
    if (obj->speed > TRANSIT_SPEED_CAP)
        obj->speed = TRANSIT_SPEED_CAP;
    vec3d to, dir;
    // The direction is taken from the old working position, so this must come before that is moved
    // to the steer point.
    vec3d_sub(&to, &steer_point, &working_position);
    vec3d_normalize(&dir, &to);
    vec3d_scale(&obj->velocity, &dir, obj->speed);
    working_position = steer_point;

    if (view_state == 32)
        return;
    const dynamic* shown = watched_object ? watched_object : player_object;
    if (obj == player_object || (view_state == 31 && obj == shown)) {
        if (ModelInstance* m = dynamic_get_model(obj)) {
            Matrix4 world;
            m->GetWorldMatrix(world);
            EffectScene::Instance()->EnterHyperspace(world);
        }
    }
}

void arrive(dynamic* obj, anomaly_node* node)
{
    if (cloak_changing(obj))
        return;
    ai_attack_reported(obj) = 0;
    node->state = ANOMALY_FINISHED;
    // The bit is left over from a seen entry. Without it the node stays at ANOMALY_FINISHED, even
    // if the exit is in view.
    if (obj->cloak_state == CLOAK_OFF && in_viewed_region(obj) && (ai_state_bits(obj) & STATE_TRANSIT_EFFECT)) {
        for_each_towed(obj, [](dynamic* t) { start_emitter(t, 1); });
        start_emitter(obj, 1);
        node->state = ANOMALY_LEAVING;
    }
}

void exit_effects(dynamic* obj, anomaly_node* node)
{
    bool all = true;
    for_each_towed(obj, [&](dynamic* t) {
        // stop_emitter clears the bit, so a towed object finished in an earlier call is passed
        // over, as is one that never had the effect.
        if (!(ai_state_bits(t) & STATE_TRANSIT_EFFECT))
            return;
        if (emitter_progress(t) < 1.0f) {
            all = false;
            return;
        }
        stop_emitter(t);
        ai_effect_timer(t) = EFFECT_MS;
    });
    if (!all || emitter_progress(obj) < 1.0f)
        return;
    ai_effect_timer(obj) = EFFECT_MS;
    ai_attack_reported(obj) = 0;
    node->state = ANOMALY_FINISHED;
    stop_emitter(obj);
}

}  // namespace

// Runs one step of the transit per call, chosen by node->state. Travel does not end itself:
// RUNNING lasts until the node is found in ANOMALY_EXPIRED. A finished node gets only the common
// part above the switch.
void anomaly_transit_move(dynamic* obj, int ms)
{
    anomaly_node* node = obj->anomaly;
    if (!node)
        return;
    if (obj->attachments)
        dynamic_clear_attachments(obj);
    dynamic_remove_contrail(obj);
    ai_state_bits(obj) |= STATE_MOVED;
    obj->manoeuvre = MANOEUVRE_FOLLOW;
    const float v = vec3d_length(&obj->velocity);
    const vec3d f = dynamic_axis(obj, 0);
    if (v == 0.0f)
        obj->speed = 0.0f;
    else
        obj->speed = vec3d_dot(&obj->velocity, &f) <= 0.0f ? -v * 0.5f : v * 0.5f;

    switch (node->state) {
    case ANOMALY_NEW:
        // The speed is half the length of the velocity and may be negative, hence fabs. From a
        // velocity of 100, with nothing else pushing, 13 calls brake it to about 0.012; the next
        // sees a speed of 0.006 and goes on.
        if (std::fabs(obj->speed) > 0.01f) {
            brake(obj, ms);
            return;
        }
        anomaly_point(node, obj);
        node->state = ANOMALY_ALIGNING;
        align_and_enter(obj, node);
        return;
    case ANOMALY_ALIGNING:
        align_and_enter(obj, node);
        return;
    case ANOMALY_ENTERING:
        entry_effects(obj, node);
        return;
    case ANOMALY_RUNNING:
        travel(obj, node);
        return;
    case ANOMALY_EXPIRED:
        arrive(obj, node);
        return;
    case ANOMALY_LEAVING:
        exit_effects(obj, node);
        return;
    default:
        return;
    }
}
