#include "vxflight/dynamics/dyn_status.h"

#include <algorithm>
#include <cstdio>

#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"

#include "engine/graphics/bitmap.h"
#include "engine/graphics/tga_bmp.h"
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
#include "vxflight/planet/vxplanet.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/shell/worldframe.h"
#include "vxflight/world/group.h"
#include "vxflight/world/region.h"

float dynamic_model_base_height(const dynamic* obj)
{
    object_def* def = obj ? obj->def : nullptr;
    if (!def) return 0.0f;
    ModelInstance* m = obj->model;
    if (m && object_def_is_person(def)) {
        // A person's pose changes its lowest point: measure the bounds anew.
        def->base_height = -1.0f;
        // Measured with the whole node tree in the model's own frame: the
        // drawing leaves the root's world matrix in view space while the
        // gear's nodes keep the last update's, and a box of both would grow
        // with every measurement (the person rising off the ground).
        m->UpdateTransforms(0.0f);
        Vector4 lo(1e20f, 1e20f, 1e20f), hi(-1e20f, -1e20f, -1e20f);
        m->ComputeBounds(lo, hi);
    }
    if (def->base_height == -1.0f) {
        if (!m) return 0.0f;
        // The model's y is the game's height.
        Vector4 lo, hi, at;
        m->GetBoundingBox(lo, hi);
        m->GetPositionInto(at);
        float h = -lo.y - at.y;
        if (h == -1.0f) h = 0.0f;   // -1 marks a height not yet measured
        def->base_height = h;
    }
    return def->base_height;
}

void dynamic_damage_decals(dynamic* obj)
{
    if (!obj) return;
    if (obj->model) {
        // A person's model is never optimised, so its flag always stays 0.
        const uint8_t optimise = settings_optimize_models() && !dynamic_is_person(obj) ? 1 : 0;
        if (optimise != obj->model_optimised) {
            dynamic_free_model(obj);
            dynamic_create_model(obj, optimise);
        }
        if (obj->model && !object_def_leaves_wreck(obj->def) && obj->model->breakupClock != 0) obj->model->Reset();
    }
    int level = obj->decal_level;
    if (level >= 0 && level < DAMAGE_DECAL_LEVELS && bitmap_decal_slots[level]) return;
    // A level outside the four (none yet, or a damaged saved game) is drawn
    // anew.
    if (level < 0 || level >= DAMAGE_DECAL_LEVELS) level = crt_rand() % DAMAGE_DECAL_LEVELS;
    if (!bitmap_decal_slots[level]) {
        char name[16];
        std::snprintf(name, sizeof name, "damageL%d.tga", level + 1);
        bitmap_decal_slots[level] = bitmap_load(name, BITMAP_TYPE_TEXTURE, IMAGE_FORMAT_8888, 0);
    }
    obj->decal_level = level;
}

void person_react_to_hit(dynamic* person, int hit)
{
    if (!person || person == player_object) return;
    if (dynamic_hit_gesture_timer(person) == 0 &&
        (person_needs_medical(person, true, 60, 80) || person_is_starving(person) || person_needs_armor(person, true)))
        person_gesture(person, 13, false);
    int32_t& reaction = dynamic_hit_reaction_timer(person);
    if (hit || reaction == 0) reaction = 3000;
}

void person_animate_step(dynamic* person, int32_t clock)
{
    int32_t& last = dynamic_last_animation_time(person);
    FpCharacter* fp = person->fp_character;
    if (!fp || last == 0 || last > clock) {
        last = clock;
        return;
    }
    while (last < clock) {
        const int32_t slice = std::min<int32_t>(50, clock - last);
        const int posture = fp->GetPosture();
        if (posture == FP_JUMP && fp->body_model && fp->body_model->GetAnimationProgress() > 0.1f) {
            fp->Update(slice * 0.0005f);
        } else if (posture == FP_PRONE_DIVE) {
            fp->Update(slice * 0.001f);
            if (fp->GetPosture() == FP_PRONE) {
                // The dive lands a body length ahead.
                vec3d forward;
                mat3f_column(&person->orientation.rotation, &forward, 0);
                vec3d_scale_by(&forward, 1.45);
                vec3d_add_to(&working_position, &forward);
                fp->Update(0.1f);
            }
        } else {
            fp->Update(slice * 0.001f);
        }
        last += slice;
    }
}

bool person_is_prone(const dynamic* obj)
{
    return obj && (obj->flags & OBJFLAG_DYNAMIC) && obj->def && object_def_is_person(obj->def) && obj->fp_character &&
           obj->fp_character->GetPosture() == 2 && dynamic_lie_down_timer(const_cast<dynamic*>(obj)) == 0;
}

int commander_ship_location()
{
    const CrewMember* m = papi ? papi_crew_slot(papi, 0) : nullptr;
    return m && m->GetLocation() ? m->GetLocation()->GetId() : -1;
}

namespace {

bool slot_aboard(int slot)
{
    return craft_slots[slot].launch_state == LAUNCH_ABOARD;
}

}  // namespace

bool craft_crew_location_matches(const dynamic* craft)
{
    const int s = dynamic_slot_or_none(craft);
    if (s < SLOT_COMMAND_CRAFT || s > SLOT_LAST_OTHER_CRAFT) return false;
    const int where = commander_ship_location();
    if (where == 107 || where == 108) return false;   // outside the ship
    const bool command = s == SLOT_COMMAND_CRAFT;
    // Locations 59-106 are the craft interiors, slot = location - 58.
    if (where >= 59 && where <= 90) return s == where - 58 || (command && slot_aboard(where - 58));
    if (where >= 91 && where <= 106) {
        if (s == where - 58) return true;
        const int other = where - 91;
        bool carrier_out = false;
        for (int i = 0; papi && i < CRAFT_RECORDS; ++i) {
            if (papi->shuttles[i].other_craft != other) continue;
            if (s == SLOT_FIRST_SHUTTLE + i) return true;
            if (!slot_aboard(SLOT_FIRST_SHUTTLE + i)) carrier_out = true;
        }
        return command && slot_aboard(where - 58) && !carrier_out;
    }
    return command;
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

void death_cry(dynamic* obj)
{
    char name[32];
    snprintf(name, sizeof name, "player_death%d.wav", crt_rand() % 3 + 1);
    if (dynamic_sound_trace) dynamic_sound_trace(name, 0);
    sound_play(name, nullptr, obj, 0.0f, 1.0f, 0.0f);
}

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
        FpCharacter* fp = obj->fp_character;
        if (fp && !fp->AnimationHeld()) {
            // The body falls first; the particles wait for its last frame.
            if (fp->DeathAnimationStarted()) return;
            fp->Die();
            death_cry(obj);
            // A body with no death animation has nothing to wait for.
            if (fp->DeathAnimationStarted()) return;
        } else if (!fp) {
            // Without a character there is no death animation to wait for.
            death_cry(obj);
        }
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
    // A wreck keeps its parts: no debris bursts while it breaks up.
    const bool debris = effect_settings.exploding_child_particles;
    if (wreck) effect_settings.exploding_child_particles = false;
    m->UpdateBreakup(elapsed * 10);
    effect_settings.exploding_child_particles = debris;
    // A model whose break-up never started is timed by hand, so that it
    // still ends and its presence counts up to the purge.
    if (m->breakupClock == before) m->breakupClock += elapsed * 10;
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
