#include "vxflight/dynamics/dyn_status.h"

#include <algorithm>
#include <cstdio>

#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"

#include "engine/models/model_instance.h"
#include "host/win/crand.h"
#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/sound/vxsound.h"
#include "vxflight/dynamics/xpldefs.h"
#include "vxflight/planet/planets.h"

float dynamic_model_base_height(const dynamic* obj)
{
    if (!obj || !obj->def || obj->def->base_height < 0.0f) return 0.0f;
    return obj->def->base_height;
}

void person_react_to_hit(dynamic*, int) {}

// Plays a person's character up to `now` (ms) in slices of at most 50 ms: the
// rest of a jump at half speed once a tenth of it has played; a prone dive
// that lands prone carries the person 1.45 forward.
void person_animate_step(dynamic* person, int32_t now)
{
    FpCharacter* fp = person ? person->fp_character : nullptr;
    if (!fp) return;
    int32_t& last = person->person_work[8];   // 1093 the last animation time
    if (last <= 0 || last > now) last = now;
    while (last < now) {
        const int32_t slice = std::min<int32_t>(50, now - last);
        if (fp->GetPosture() == FP_JUMP && fp->body_model && fp->body_model->GetAnimationProgress() > 0.1f) {
            fp->Update(float(slice) * 0.0005f);
        } else if (fp->GetPosture() == FP_PRONE_DIVE) {
            fp->Update(float(slice) * 0.001f);
            if (fp->GetPosture() == FP_PRONE) {
                const mat3f& axes = person->orientation.rotation;
                person->position.x += 1.45 * axes[0];
                person->position.y += 1.45 * axes[1];
                person->position.z += 1.45 * axes[2];
                fp->Update(0.1f);
            }
        } else {
            fp->Update(float(slice) * 0.001f);
        }
        last += slice;
    }
}

bool person_is_prone(const dynamic* obj)
{
    return obj && (obj->flags & OBJFLAG_DYNAMIC) && obj->def && object_def_is_person(obj->def) &&
           person_posture(obj) == 2;
}

void dynamic_update_damage_level(dynamic* obj)
{
    int condition = 0;
    if (obj->def && object_def_is_person(obj->def)) {
        condition = obj->integrity[2];
        if (obj->crew_index >= 0 && papi)
            if (CrewMember* member = papi_crew_slot(papi, obj->crew_index)) condition = member->GetHealth();
    } else {
        const int mask = obj->def ? object_def_death_mask(obj->def) : 0;
        int sum = 0, n = 0;
        if (mask & 0x01) sum += obj->integrity[2], ++n;
        if (mask & 0x02) sum += obj->integrity[1], ++n;
        if (mask & 0x04) sum += obj->integrity[0], ++n;
        if (mask & 0x18) sum += obj->integrity[3], ++n;
        condition = n == 0 ? 0 : n == 2 ? sum >> 1 : n == 4 ? sum >> 2 : sum / n;
    }
    obj->condition = static_cast<int16_t>(condition);
    if (obj->damage_timer == 0 && obj->condition < obj->lowest_condition) obj->lowest_condition = obj->condition;
}

void dynamic_align_to(dynamic* obj, const xform3d* rotation)
{
    const object_def* def = obj ? obj->def : nullptr;
    if (!def || !obj->guns || !def->gun_tags.points || !rotation) return;
    // Every beam emitter fires along the first axis of the object's
    // orientation turned by the aim, far out of any region.
    xform3d combined;
    xform3d_concat(&combined, &obj->orientation, rotation);
    vec3d reach;
    mat3f_column(&combined.rotation, &reach, 0);
    vec3d_scale_by(&reach, 536870912.0);
    for (int i = 0; i < def->gun_tags.count; ++i) {
        gun_record& g = obj->guns[i];
        vec3d start;
        mat3f_transform(&start, &def->gun_tags.points[2 * i], &obj->orientation.rotation);
        vec3d_add(&g.beam_start, &start, &obj->orientation.position);
        vec3d_add(&g.beam_end, &g.beam_start, &reach);
        g.beam_ms = 1;
    }
}

void dynamic_death_effect(dynamic* obj)
{
    if (!obj->model) return;
    obj->model->SetEmitterDuration(30.0f);
    obj->model->SetParticleEmitter(6, 100.0f, 100, "particle_fire1.tga", 0, 0, 0);
}

namespace {

void end_effect(dynamic* obj)
{
    const int kind = obj->def ? obj->def->kind : -1;
    if (kind == 29) dynamic_death_effect_node(obj);
    else if (kind == 39) effect_white_flash(6000);
    else dynamic_blast(obj);
}

}  // namespace

void person_die(dynamic* obj, int elapsed)
{
    const uint8_t p = obj->presence;
    if (p == PRESENCE_IN_WORLD || p == PRESENCE_REMOVED || p == PRESENCE_OUTSIDE) return;
    if (object_def_is_person(obj->def)) {
        if (static_cast<int8_t>(p) > 0) return;
        // Without a character there is no death animation to wait for.
        char name[32];
        snprintf(name, sizeof name, "player_death%d.wav", crt_rand() % 3 + 1);
        if (dynamic_sound_trace) dynamic_sound_trace(name, 0);
        sound_play(name, nullptr, obj, 0.0f, 1.0f, 0.0f);
        obj->presence = 0;
        dynamic_death_effect(obj);
        return;
    }
    const bool wreck = object_def_leaves_wreck(obj->def);
    if (!obj->model) {
        // Nothing breaks up: an object that has just exploded ends at once and
        // then counts its presence up to the purge like a fading record.
        if (p > PRESENCE_IN_WORLD) {
            end_effect(obj);
            if (wreck) obj->hold_timer = obj->def->rebuild_minutes * 60000;
            obj->presence = 0;
        }
        return;
    }
    ModelInstance* m = obj->model;
    const int32_t before = m->breakupClock;
    m->UpdateBreakup(elapsed * 10);
    if (before <= BREAKUP_END_MS && m->breakupClock > BREAKUP_END_MS) {
        end_effect(obj);
        if (wreck) {
            obj->hold_timer = obj->def->rebuild_minutes * 60000;
            dynamic_damage_decals(obj);
        }
    }
    int presence = (m->breakupClock - m->breakupOrigin) / 1000;
    if (presence > PRESENCE_REMOVED) presence = PRESENCE_REMOVED;
    if (presence < 0) presence = 0;
    obj->presence = static_cast<uint8_t>(presence);
}

namespace {

void write_feet(char* buffer, size_t size, long feet, const char* suffix, int decimal)
{
    if (!buffer || size == 0) return;
    if (decimal && feet > 1000)
        std::snprintf(buffer, size, "%ld.%ld%s", feet / 1000, feet % 1000 / 100, suffix);
    else
        std::snprintf(buffer, size, "%ld%s", feet, suffix);
}

}  // namespace

long dynamic_altitude_text(const dynamic* obj, char* buffer, size_t size, int suffix, int above_sea, int decimal)
{
    const double h = obj->position.z - dynamic_model_base_height(obj);
    const long feet = static_cast<long>(h / 0.3048);
    if (!above_sea) {
        double ground = planet_ground_height(&obj->position);
        if (ground < 0.0) ground = 0.0;
        const long agl = static_cast<long>((h - ground) / 0.3048);
        if (agl > 0 || !buffer) {
            write_feet(buffer, size, agl, suffix ? " AGL" : "", decimal);
            return agl;
        }
        write_feet(buffer, size, feet, suffix ? " MSL" : "", 0);
        return feet;
    }
    write_feet(buffer, size, feet, suffix ? " MSL" : "", decimal);
    return feet;
}
