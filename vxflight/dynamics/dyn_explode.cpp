// Blast and debris: the blast damage of grenades, heavy weapons and mines,
// its line of sight, the fragments of a breaking object, the impact effect
// of a hit, and the render-node effects of wrecks and deaths.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/effects/effectlist.h"
#include "engine/effects/effectscene.h"
#include "engine/effects/explosionnode.h"
#include "engine/effects/shield.h"
#include "engine/effects/smoke.h"
#include "engine/effects/sparks.h"
#include "engine/effects/weathernode.h"
#include "engine/models/effect_link.h"
#include "engine/models/model_instance.h"
#include "host/win/crand.h"
#include "vxflight/world/class.h"
#include "vxflight/world/angles.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/dynamics/hull.h"
#include "vxflight/hud/info.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/dynamics/regupdate.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/dynamics/xpldefs.h"

int dynamic_hit_effect_calls = 0;
int dynamic_hit_effect_style = 0;
int dynamic_effect_nodes = 0;

namespace {

double distance(const vec3d& a, const vec3d& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

bool debris_trace(dynamic* blast, dynamic* other)
{
    region* r = blast->region_ptr;
    if (!r) return false;
    vec3d d, u;
    vec3d_sub(&d, &other->position, &blast->position);
    if (vec3d_length(&d) <= 0.0f) return true;
    vec3d_normalize(&u, &d);
    shot tracer;
    tracer.flags = OBJFLAG_SHOT;
    tracer.radius = 0.0f;
    vec3d_scale_by(&u, blast->radius);
    vec3d_add(&tracer.prev_position, &blast->position, &u);
    tracer.position = tracer.prev_position;
    tracer.snapshot = other->position;
    double best = 1152921504606846976.0;   // 2^60
    object_header* found = nullptr;
    for (object_header* h = r->objects; h; h = h->next) {
        if (h == blast || h->presence == PRESENCE_OUTSIDE) continue;
        vec3d e;
        vec3d_sub(&e, &h->position, &tracer.prev_position);
        const double d2 = e.x * e.x + e.y * e.y + e.z * e.z;
        if (d2 > best) continue;
        if (dynamic_hits_model(h, &tracer, &h->position, 1, 0, 0.0f)) {
            best = d2;
            found = h;
        }
    }
    return found == other;
}

void dynamic_blast_damage(dynamic* obj)
{
    region* r = obj->region_ptr;
    if (!r || !obj->def) return;
    const double R = obj->def->gun_range;
    const double E = obj->def->energy;
    if (R <= 0 || E <= 0) return;
    const double inner = R / std::sqrt(E);
    for (object_header* h = r->objects; h; h = h->next) {
        if (h == obj || h->presence != PRESENCE_IN_WORLD || !(h->flags & OBJFLAG_DYNAMIC)) continue;
        dynamic* other = static_cast<dynamic*>(h);
        const double dist = distance(other->position, obj->position);
        if (dist > R) continue;
        double damage = E;
        if (dist > inner) {
            damage = E / (dist * dist);
            if (object_def_is_person(other->def)) {
                const int posture = person_posture(other);
                if (posture == 1) damage *= 0.5;
                else if (posture == 2) damage *= 0.125;
            }
        }
        if (damage < 1.0) continue;
        if (debris_trace(obj, other))
            dynamic_apply_damage(other, static_cast<int>(damage), obj->owner, "explosion", 0, 0);
    }
}

namespace {

const int fragment_size[7] = {1, 3, 12, 36, 122, 367, 1224};
object_class* fragment_classes[7];
object_class* rock_classes[6];

// The fragment and rock classes, looked up again for each blast (the class
// table may have been reloaded since the last one).
void look_up_classes()
{
    char name[32];
    for (int i = 0; i < 7; ++i) {
        snprintf(name, sizeof name, "FRAG%d", i);
        fragment_classes[i] = object_class_match(name);
    }
    for (int i = 0; i < 6; ++i) {
        snprintf(name, sizeof name, "ASTEROID%d", 13 + i);
        rock_classes[i] = object_class_match(name);
    }
}

float frand()
{
    return static_cast<float>(crt_rand()) / 32767.0f;
}

vec3d random_unit()
{
    vec3d v{frand() * 2.0 - 1.0, frand() * 2.0 - 1.0, frand() * 2.0 - 1.0}, u;
    if (vec3d_length(&v) < 1e-6f) v = {0, 0, 1};
    vec3d_normalize(&u, &v);
    return u;
}

// The smoke or fire trail of a grenade fragment, anchored to its model and
// removed with the shot.
void fragment_trail(shot* frag, bool smoke)
{
    if (!frag->model)
        dynamic_create_model(frag, settings_optimize_models() ? 1 : 0);
    if (!frag->model)
        return;
    ParticleEffect* e;
    if (smoke)
        e = new SmokeEffect(1, Vector4(0.0f, 0.0f, 0.0f), nullptr, EFFECT_BLEND_ADD, "particle_smoke1.tga");
    else
        e = new SparksEffect(1, Vector4(0.0f, 0.0f, 0.0f), nullptr, EFFECT_BLEND_ADD, "particle_fire1.tga");
    e->held = true;  // removed with the shot
    EffectList::Global().Add(e);
    e->anchor.AttachToObject(frag->model);
    e->ReadSettings("grenade", "trail");
    frag->trail = e;
}

}  // namespace

int dynamic_blast_fragments = 0;

void dynamic_blast(dynamic* obj)
{
    if (!settings_explosion_fragments() || object_def_is_person(obj->def) || event_camera_state != 0) return;
    const int groups = object_def_kind_group(obj->def);
    if (groups <= 0) return;
    const bool grenade = object_def_is_grenade(obj->def);
    float s = obj->radius;
    if (grenade) s = 5.0f;
    else if (object_def_is_type11_weapon(obj->def)) s = 10.0f;
    look_up_classes();
    int level = 0;
    for (int i = 6; i >= 1; --i)
        if (2.0f * s > fragment_size[i]) {
            level = i;
            break;
        }
    if (DebugLog) fprintf(DebugLog, "%s creating blast\n", info_object_label(obj));
    const bool common = grenade || (crt_rand() % 4) != 0;
    const int n = crt_rand() % 16 + 2;
    const float common_size = s * n * 0.25f;
    region* r = obj->region_ptr;
    const bool rocks = obj->def && obj->def->kind == OBJKIND_ASTEROID;
    const int kind = obj->def ? obj->def->kind : -1;
    // A weapon's fragments are its launcher's: the weapon is gone before
    // they land, and a kill they make belongs to whoever fired it.
    dynamic* owner = (obj->def && (obj->def->flags & OBJDEF_WEAPON) && obj->owner) ? obj->owner : obj;
    for (int f = 0; f < groups * 20; ++f) {
        vec3d u = random_unit();
        if (r && region_kind(r) != 0 && obj->contact_flag && u.z < 0) u.z = -u.z;
        const float size = common ? common_size : (crt_rand() % 16 + 5) * s * 0.25f;
        object_class* cls = rocks ? rock_classes[crt_rand() % 6] : fragment_classes[level];
        if (!cls || !r) continue;
        shot* frag = new (std::nothrow) shot;
        if (!frag) {
            alloc_failed("dyn_gen", __LINE__);
            return;
        }
        shot_setup(frag, r, cls->def_index, owner);
        frag->flags |= 0x10000u | 0x200000u;
        frag->radius = rocks ? 2.0f * s : size;
        if (rocks) frag->life_ms = 3000;
        if (!rocks && (kind == 30 || kind == 38 || kind == 40)) {
            // One in five trails smoke, one in five of the rest fire; half
            // of those fly steeper and twice as long.
            const bool smoke = crt_rand() % 5 == 0;
            if (smoke || crt_rand() % 5 == 0) {
                fragment_trail(frag, smoke);
                if (crt_rand() & 1) {
                    u.z *= frand() * 4.0f + 1.0f;
                    frag->life_ms *= 2;
                }
            }
        }
        vec3d off = u;
        vec3d_scale_by(&off, s);
        vec3d_add(&frag->position, &obj->position, &off);
        frag->prev_position = frag->position;
        frag->snapshot = frag->position;
        vec3d axis0;
        mat3f_column(&obj->orientation.rotation, &axis0, 0);
        vec3d_scale_by(&axis0, size);
        vec3d_sub(&frag->velocity, &obj->velocity, &axis0);
        region_add_shot(r, frag);
        ++dynamic_blast_fragments;
    }
}

namespace {

// The object's shield shell, made on its first hit: around the model's box,
// scaled to its proportions, dark until a hit lights it. A shell left on a
// model the object no longer has is taken away first (it would light up
// where the old model was last drawn).
ShieldEffect* hit_shield(dynamic* obj)
{
    auto* shield = static_cast<ShieldEffect*>(obj->shockwave);
    if (shield && obj->model && shield->anchor.GetLink() == obj->model->effectLink) return shield;
    if (shield) {
        EffectList::Global().Remove(shield);
        obj->shockwave = nullptr;
    }
    if (!obj->model) return nullptr;
    Vector4 lo, hi;
    obj->model->GetBoundingBox(lo, hi);
    const Vector4 extent(hi.x - lo.x, hi.y - lo.y, hi.z - lo.z);
    const float e = std::max({extent.x, extent.y, extent.z});
    ShieldParams p;
    p.pulse = false;
    p.alpha_start = 30.0f;
    p.alpha_speed = 50.0f;
    p.alpha_range = 10.0f;
    p.tex_rot_speed = 0.3f;
    p.tex_mov_speed = 0.2f;
    // A model without extent gets a shell of no size (its scale would divide by zero).
    p.radius = std::max(e, 0.0f) / 2.0f * 1.4f;
    if (e > 0.0f) p.scale = Vector4(extent.x / e, extent.y / e, extent.z / e);
    const Vector4 centre((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f);
    shield = new ShieldEffect(centre, &p, EFFECT_BLEND_ADD, "shock8.tga");
    obj->shockwave = shield;
    obj->model->SetEmitterObject(true);
    shield->anchor.AttachToModel(obj->model->effectLink);
    EffectList::Global().Add(shield);
    return shield;
}

}  // namespace

void dynamic_hit_effect(dynamic* obj, const hit_record* hit)
{
    ++dynamic_hit_effect_calls;
    dynamic_hit_effect_style = 0;
    if (!obj || !hit || (obj->presence != PRESENCE_IN_WORLD && obj->presence != PRESENCE_REMOVED)) return;
    // The hit in the object's axes.
    const mat3f& R = obj->orientation.rotation;
    vec3d rel, p;
    vec3d_sub(&rel, &hit->point, &obj->position);
    mat3f_transform_transposed(&p, &rel, &R);
    ShieldEffect* shield = hit_shield(obj);
    int style = 0;
    if (obj->shields && obj->shields_max) {
        if (!object_def_is_shielded_kind(obj->def)) return;
        style = (obj->shields < 100 || obj->shields < obj->shields_max / 4) ? 2 : 3;
    } else {
        const int sw = object_def_shockwave_style(obj->def);
        if (sw < 2) return;
        style = 1;
    }
    dynamic_hit_effect_style = style;
    if (style == 1 && settings_impact_damage_fx()) {
        const int kind = obj->def ? obj->def->kind : -1;
        vec3d n;
        mat3f_transform_transposed(&n, &hit->normal, &R);
        if (obj->model) {
            // The burst thrown off the hull at the impact, big for large ships.
            obj->model->largeShock = (kind >= 21 && kind <= 26 && kind != 22) ? 1 : 0;
            EffectScene::Instance()->AddNode(new ShockExplosionNode(obj->model, renderer_from_game(p), renderer_from_game(n)));
        }
        // The impact mark, in the object's axes.
        animated_sprite* mark = static_cast<animated_sprite*>(std::calloc(1, sizeof(animated_sprite)));
        if (!mark) {
            alloc_failed("dyn_gen", __LINE__);
            return;
        }
        const float size = obj->radius * 0.125f;
        mark->kind = 2;
        mark->frames = 8;
        mark->size = size;
        mark->position = {p.x + n.x * size * 0.01, p.y + n.y * size * 0.01, p.z + n.z * size * 0.01};
        mark->time_left_ms = 1500;
        mark->direction[0] = static_cast<float>(n.x);
        mark->direction[1] = static_cast<float>(n.y);
        mark->direction[2] = static_cast<float>(n.z);
        xform3d o;
        orientation_from_direction(&o.rotation, n);
        vec3d a{0.0, 0.0, size}, b{0.0, size, 0.0};
        mat3f_transform(&mark->axis_a, &a, &o.rotation);
        mat3f_transform(&mark->axis_b, &b, &o.rotation);
        animated_sprite** at = &obj->sprites;
        while (*at)
            at = &(*at)->next;
        *at = mark;
    }
    if (!shield) return;
    // The shield's states: 0 strong, 1 weak, 2 the hull without shields.
    const int state = style == 3 ? 0 : style == 2 ? 1 : 2;
    if (state == 0) shield->SetTexture("shock8.tga");
    if (state == 1) shield->SetTexture("shock7.tga");
    shield->AddHit(renderer_from_game(p), Vector4(), hit->size ? 2.0f : 0.5f, state);
}

void dynamic_wreck_blast_node(dynamic* obj, dynamic* other)
{
    if (event_camera_state != 0 || !other || obj->region_ptr != other->region_ptr) return;
    ++dynamic_effect_nodes;
    // The wreck's fire column: it rises for 7.5 seconds from the model and
    // burns out; the model carries it, the effects scene draws and ends it.
    if (!obj->model) return;
    RenderNode* node = new BlastExplosionNode(obj->model, Vector4(0.0f, 0.0f, 0.0f), -1.0f);
    obj->model->AttachRenderNode(node);
    EffectScene::Instance()->AddNode(node);
}

void dynamic_death_effect_node(dynamic* obj)
{
    if (event_camera_state != 0 || !obj) return;
    ++dynamic_effect_nodes;
    if (!obj->model) return;
    // The cloud rises upright from where the person's model was last drawn.
    auto* node = new ParticleCloudNode;
    node->follow = true;
    node->own_matrix = false;
    node->matrix = obj->model->hardpointMatrix;
    node->matrix.SetRow0(Vector4(1.0f, 0.0f, 0.0f));
    node->matrix.SetRow1(Vector4(0.0f, 0.0f, 1.0f));
    node->matrix.SetRow2(Vector4(0.0f, 1.0f, 0.0f));
    EffectScene::Instance()->AddNode(node);
}

void effect_white_flash(int ms)
{
    EffectScene::Instance()->StartWhiteFlash(ms);
}
