/*
 * Walks the node tree of an object's model and turns its typed tags and node names into counts,
 * game-axis points, turret mounts, tyre records and running effects. Point collection carries a
 * matrix down the tree and changes to game axes only when a point is written. Effects hang on the
 * tag itself, which has one field for a render node and one for a listed effect; attaching empties
 * both before it fills one, so attaching again replaces and removal needs only the tree. The
 * turret table is built once, at the first state query.
 */
#include "vxflight/dynamics/dyn_tags.h"

#include <cmath>
#include <cstdio>
#include <strings.h>

#include "engine/effects/effectlist.h"
#include "engine/effects/effectscene.h"
#include "engine/effects/explosionnode.h"
#include "engine/effects/laser.h"
#include "engine/effects/smoke.h"
#include "engine/models/mesh.h"
#include "engine/models/model_instance.h"
#include "engine/models/model_tag.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/dynamics/firectl.h"
#include "vxflight/hud/info.h"
#include "vxflight/shell/vxmain.h"

namespace {

// The name a node answers to: its own, else its mesh's.
const char* node_name(const ModelInstance* node)
{
    if (!node->name.empty())
        return node->name.c_str();
    // A node without a name or a mesh name gives an empty string, never null, so callers can
    // search the result directly.
    const char* mesh = node->GetMeshName();
    return mesh ? mesh : "";
}

bool name_contains(const ModelInstance* node, const char* word)
{
    return strcasestr(node_name(node), word) != nullptr;
}

// A child's own matrix is its place in the parent (the transform its node
// was read with) and, after it, its local turn, as the model's drawing
// composes them; without the place, the tags of a child node (a gun in its
// own node) would all sit at the parent's origin.
Matrix4 child_matrix(const Matrix4& parent, const ModelInstance* child)
{
    Matrix4 local, place, own, m;
    child->GetLocalMatrix(local);
    child->GetPivotMatrix(place);
    place.Multiply(own, local);
    parent.Multiply(m, own);
    return m;
}

bool has_tag(const ModelInstance* node, int type)
{
    for (const ModelNodeTag* t = node->hardpoints; t; t = t->next)
        if (t->kind == type)
            return true;
    return false;
}

// A node of the subtree whose name says it is a weapon of the tag type and
// that carries a tag of that type.
bool holds_weapon_node(const ModelInstance* node, int type)
{
    // Both gun kinds, TAGTYPE_GUN and TAGTYPE_TURRET, look for "gun". The word and the tag must
    // sit on the same node; a "gun" node whose tag is on its child does not count by itself.
    const char* word = type == TAGTYPE_MISSILE ? "missile" : "gun";
    if (name_contains(node, word) && has_tag(node, type))
        return true;
    for (int i = 0; i < node->ChildCount(); ++i)
        if (const ModelInstance* c = node->GetChild(i))
            if (holds_weapon_node(c, type))
                return true;
    return false;
}

// Each direct child of a "turret" node that holds a matching weapon somewhere below it takes one
// mount. A kind owns four consecutive mounts, so kind 1 with one already used writes entry 1 * 4 +
// 1 = 5. The count is shared through the whole recursion, and a fifth mount would run into the
// next kind's entries.
void find_turrets(dynamic* obj, ModelInstance* node, int kind, int type, int* used)
{
    if (*used >= 4)
        return;
    if (name_contains(node, "turret")) {
        for (int i = 0; i < node->ChildCount() && *used < 4; ++i) {
            ModelInstance* c = node->GetChild(i);
            if (c && holds_weapon_node(c, type)) {
                turret_mount_setup(&obj->turret_mounts[kind * 4 + *used], node, c, type);
                ++*used;
            }
        }
    }
    // The search goes on below a turret node too, so a turret nested in another is also examined
    // in its own right.
    for (int i = 0; i < node->ChildCount() && *used < 4; ++i)
        if (ModelInstance* c = node->GetChild(i))
            find_turrets(obj, c, kind, type, used);
}

} // namespace

// Adds to the count without clearing it, so the caller starts it at 0. It visits the same tags as
// model_collect_tags, which writes two points for each one: 3 tags need room for 6 points.
void model_count_tags(int type, int16_t* count, ModelInstance* node)
{
    if (!node)
        return;
    for (const ModelNodeTag* t = node->hardpoints; t; t = t->next)
        if (t->kind == type)
            ++*count;
    for (int i = 0; i < node->ChildCount(); ++i)
        model_count_tags(type, count, node->GetChild(i));
}

// Game x is model z, game y is minus model x and game z is model y: a transformed point (1, 2, 3)
// becomes (3, -1, 2).
vec3d* model_point_to_game(vec3d* result, const Vector4& point, const Matrix4& matrix)
{
    Vector4 e;
    matrix.TransformPoint(e, point);
    return vec3d_set(result, e.z, -e.x, e.y);
}

// The matrix passed in already belongs to the node; only children get theirs composed here.
// Nothing checks the room behind the cursor, so the caller must size the array from a count of the
// same tree and type.
void model_collect_tags(int type, vec3d** cursor, ModelInstance* node, const Matrix4& matrix,
                        const dynamic* obj)
{
    if (!node)
        return;
    for (const ModelNodeTag* t = node->hardpoints; t; t = t->next) {
        if (t->kind != type)
            continue;
        vec3d* pair = *cursor;
        model_point_to_game(&pair[0], t->points[0], matrix);
        model_point_to_game(&pair[1], t->points[1], matrix);
        vec3d d;
        // The length is taken before the start point is shifted, so the warning below judges the
        // tag as modelled.
        vec3d_sub(&d, &pair[1], &pair[0]);
        if (type == TAGTYPE_TURRET || type == TAGTYPE_GUN) {
            vec3d u;
            vec3d_normalize(&u, &d);
            vec3d_scale_by(&u, 0.002f);
            vec3d_add_to(&pair[0], &u);
        }
        // Written as "not greater than zero" so that a NaN length is reported as well. The pair is
        // kept either way, which keeps the number of pairs equal to the count.
        if (!(vec3d_length(&d) > 0.0f) && DebugLog)
            std::fprintf(DebugLog, "Zero Length Tag Vector in %s",
                         obj ? info_object_label(obj) : "<unkown object>");
        *cursor += 2;
    }
    for (int i = 0; i < node->ChildCount(); ++i)
        if (ModelInstance* c = node->GetChild(i))
            model_collect_tags(type, cursor, c, child_matrix(matrix, c), obj);
}

// When it returns false, start and end are left untouched.
bool model_tag_points(ModelInstance* node, vec3d* start, vec3d* end, int type, const Matrix4& matrix)
{
    if (!node)
        return false;
    for (const ModelNodeTag* t = node->hardpoints; t; t = t->next) {
        if (t->kind == type) {
            model_point_to_game(start, t->points[0], matrix);
            model_point_to_game(end, t->points[1], matrix);
            return true;
        }
    }
    return false;
}

// A node reports itself as a tyre by returning true, and its parent's loop writes the record. The
// search does not go below a tyre node, and other nodes return false because their tyres were
// recorded further down.
bool model_find_tires(dynamic* obj, ModelInstance* node, int* count)
{
    if (!node || *count >= TYRE_RECORDS)
        return false;
    if (name_contains(node, "tire"))
        return true;
    for (int i = 0; i < node->ChildCount(); ++i) {
        ModelInstance* c = node->GetChild(i);
        // The count is tested again after the recursion, since the child's subtree may have filled
        // the last record.
        if (!c || !model_find_tires(obj, c, count) || *count >= TYRE_RECORDS)
            continue;
        tyre_record& t = obj->tyres[*count];
        t.rotation = 0;
        float span = 0.0f;
        if (const Mesh* m = c->GetMesh())
            span = m->boundsMax[0] - m->boundsMin[0];
        // The factor falls as the mesh's x extent grows: an extent of 2 gives 180 / (9.87 * 2),
        // about 9.12. A missing mesh or a flat one gets 0, which avoids the division by zero.
        t.turn_factor = span != 0.0f ? static_cast<float>(180.0 / (M_PI * M_PI * span)) : 0.0f;
        t.node = c;
        t.present = 1;
        ++*count;
    }
    return false;
}

int dynamic_turret_state(dynamic* obj, int kind, int index)
{
    if (!obj->turret_table_built) {
        // Set before the search and whatever it finds, so the tree is walked once until something
        // clears the flag.
        obj->turret_table_built = 1;
        ModelInstance* model = obj->model;
        static const int types[3] = {TAGTYPE_GUN, TAGTYPE_TURRET, TAGTYPE_MISSILE};
        if (model) {
            for (int k = 0; k < 3; ++k) {
                int used = 0;
                find_turrets(obj, model, k, types[k], &used);
            }
        }
    }
    // The range test follows the build, so even a call with an index out of range builds the
    // table.
    if (kind < 0 || kind > 2 || index < 0 || index > 3)
        return 0;
    return obj->turret_mounts[kind * 4 + index].present;
}

namespace {

// Deletes the render node and the effect an emitter tag holds.
void drop_tag_effects(ModelNodeTag* t)
{
    if (t->node) {
        RenderNode* n = t->node;
        // The scene must let go of the node before it is deleted, or it would keep a pointer to
        // freed memory.
        EffectScene::Instance()->RemoveNode(n);
        delete n;  // detaches it from the model and clears the tag's reference
        t->node = nullptr;
    }
    if (t->effect) {
        ParticleEffect* e = t->effect;
        // The tag forgets the effect before the list removes it, so the tag never points at a
        // removed effect.
        t->effect = nullptr;
        EffectList::Global().Remove(e);
    }
}

// The contrail burst of a tag whose model has a "Sparks" section for it.
RenderNode* make_tag_burst(ModelInstance* node, ModelNodeTag* t, EffectIniSection section, int style)
{
    float size = 1.0f;
    effect_ini_get_float(section, "Size", size);
    auto* burst = new BurstNode(node, effect_ini_get_value(section, "Texture"), t->points[0], size, style != 0);
    burst->emit_time = -1.0f;
    // Tag and burst point at each other: the tag needs the burst to drop it, and the burst clears
    // the tag's reference when deleted.
    burst->tag = t;
    t->node = burst;
    node->AttachRenderNode(burst);  // captures its frame when the model is drawn
    EffectScene::Instance()->AddNode(burst);
    return burst;
}

// A steady smoke (variant 0, added) or dust (variant 1, blended) stream
// blowing along the tag.
ParticleEffect* make_tag_smoke(const ModelNodeTag* t, const Vector4& direction, int variant)
{
    SmokeParams p;
    p.SetDefaults();
    p.always_alive = true;
    p.wind_direction = direction;
    return new SmokeEffect(10, t->points[0], &p, variant == 0 ? EFFECT_BLEND_ADD : EFFECT_BLEND_ALPHA,
                           "particle_smoke1.tga", EFFECT_SMOKE);
}

// The beam contrail: full at the tag, clear at its far end, never fading.
ParticleEffect* make_tag_beam(const ModelNodeTag* t, const Vector4& direction)
{
    LaserParams p;
    p.SetDefaults();
    p.start_alpha = 255.0f;
    p.end_alpha = 0.0f;
    p.start_alpha_speed = 0.0f;
    p.end_alpha_speed = 0.0f;
    // The direction has unit length, so the beam reaches 10 units however long the tag is: a tag
    // from (0, 0, 0) to (0, 0, 2) ends its beam at (0, 0, 10).
    Vector4 reach = direction;
    reach *= 10.0f;
    p.end_point = t->points[0];
    p.end_point += reach;
    return new LaserEffect(t->points[0], &p, EFFECT_BLEND_ADD, "beam7.tga", EFFECT_LASER);
}

// With the "particle" setting the sections are tried in the order Sparks, Smoke, Dust. Any other
// setting, a null one, or none of these sections gives the beam.
void attach_tag(ModelInstance* node, ModelNodeTag* t, const char* name, int style, const char* setting)
{
    drop_tag_effects(t);
    Vector4 direction = t->points[1];
    direction -= t->points[0];
    direction.Normalize();

    ParticleEffect* effect = nullptr;
    if (setting && strcasecmp(setting, "particle") == 0) {
        if (EffectIniSection sparks = effect_ini_find_section(name, "Sparks", t->text)) {
            make_tag_burst(node, t, sparks, style);
            // A burst lives in the effect scene and in the tag's node field, so it skips the
            // effect list steps below.
            return;
        }
        if (EffectIniTree::HasSection(name, "Smoke", t->text))
            effect = make_tag_smoke(t, direction, 0);
        else if (EffectIniTree::HasSection(name, "Dust", t->text))
            effect = make_tag_smoke(t, direction, 1);
    }
    if (!effect)
        effect = make_tag_beam(t, direction);
    effect->held = true;  // the tag removes it
    EffectList::Global().Add(effect);
    t->effect = effect;
    effect->anchor.AttachToObject(node);
    effect->ReadSettings(name, t->text);
}

} // namespace

void dynamic_attach_tag_effects(ModelInstance* node, const char* name, bool* made, int style)
{
    if (!node)
        return;
    const bool jetpack = strcasecmp(name, "jetpack") == 0;
    // The name test covers this node alone; the children are visited either way, so a "jetpack"
    // node below a differently named one is still reached.
    if (!jetpack || strncasecmp(node_name(node), "jetpack", 7) == 0) {
        const char* setting = settings_contrail_fx();
        for (ModelNodeTag* t = node->hardpoints; t; t = t->next) {
            if (t->kind != TAGTYPE_EMITTER)
                continue;
            attach_tag(node, t, name, style, setting);
            *made = true;
        }
    }
    for (int i = 0; i < node->ChildCount(); ++i)
        dynamic_attach_tag_effects(node->GetChild(i), name, made, style);
}

void model_remove_tag_effects(ModelInstance* node)
{
    if (!node)
        return;
    for (ModelNodeTag* t = node->hardpoints; t; t = t->next)
        if (t->kind == TAGTYPE_EMITTER)
            drop_tag_effects(t);
    for (int i = 0; i < node->ChildCount(); ++i)
        model_remove_tag_effects(node->GetChild(i));
}
