/*
 * Draws the model of one region object, and holds the axis conversion and bounds search that go
 * with it. object_draw_model first decides from the object's state whether it shows at all, then
 * loads its transform as the world matrix, settles light and detail, and draws the model plain or
 * under a fading damage decal. It changes shared renderer states, the model's breakup force and a
 * global effect setting on the way, and puts those back afterwards. Game axes and mesh axes
 * differ, and the conversion in xform3d_to_model_matrix has to agree with the ones in the box and
 * bounds code.
 */
#include "vxflight/view/objdraw.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/graphics/bitmap.h"
#include "engine/graphics/displaydevice.h"
#include "engine/math/matrix4.h"
#include "engine/math/vector4.h"
#include "engine/models/mesh.h"
#include "engine/models/model_instance.h"
#include "vxflight/world/angles.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/drawsource.h"
#include "vxflight/view/drawworld.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/view/g2d.h"
#include "vxflight/world/group.h"
#include "vxflight/view/horizon.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/menus/menu.h"
#include "vxflight/world/region.h"
#include "vxflight/view/scene.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/planet/vxplanet.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/shell/worldframe.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/dynamics/xpldefs.h"
#include "host/gpu/defs.h"

namespace {

constexpr uint8_t OBJECT_FADE_IN_WAITING = 0x20;   // object flags: shown once it has faded in
constexpr int32_t ASSET_OTHER_CRAFT = 3;
constexpr float DECAL_SIZE_SMALL = 64.0f, DECAL_SIZE = 2.0f;

// The record a craft waiting outside the world is docked in: the object it
// came into contact with to dock.
const dynamic* docked_in(const dynamic* d)
{
    // Outside that presence the contact object is just something touched, so it does not count as
    // a host.
    return d->presence == PRESENCE_OUTSIDE ? d->contact_object : nullptr;
}

// Hidden from this view. The HUD's target view (mode 0) shows nothing
// docked, cloaked or beaming; the scene hides, while no fade has just
// ended, objects waiting to fade in, craft docked in an other-craft record
// and fully cloaked ones with no flicker running.
bool hidden(const dynamic* d, uint8_t mode)
{
    if (mode == 0)
        return docked_in(d) || d->cloak_state != 0 || d->tactical == 12 || d->tactical == 13;
    if (d->fade_timer != 0)
        return false;
    const dynamic* host = docked_in(d);
    return (d->object_flags & OBJECT_FADE_IN_WAITING) || (host && host->asset_kind == ASSET_OTHER_CRAFT) ||
           (d->cloak_state == 2 && d->electrify_timer == 0);
}

// The decal bitmap of an object whose remains timer runs, null when none.
BitmapNode* damage_decal(const dynamic* d)
{
    // The level indexes the decal slots, so a value outside 0 to 3 means no decal. An empty slot
    // also returns null, and the object is then drawn plain.
    if (!d || d->hold_timer == 0 || d->decal_level < 0 || d->decal_level > 3)
        return nullptr;
    return bitmap_decal_slots[d->decal_level];
}

// Sets the second texture stage to lay the decal over the model, faded by
// what is left of the remains time.
void begin_decal(const dynamic* d, const BitmapNode* decal)
{
    using namespace gpu;
    g_renderer->SetTexture(decal->texture_id, 1);
    const int32_t total = d->def ? d->def->rebuild_minutes * 60000 : 0;
    // The strength follows the share of the rebuild time left: with 5 minutes in total (300000 ms)
    // and 60000 ms remaining, f is 51.
    const int32_t f = std::clamp<int32_t>(mul_div(255, d->hold_timer, total), 0, 255);
    // Copies f into all four bytes, so 51 gives 0x33333333; the blend below reads the alpha byte.
    g_renderer->SetTextureFactor(uint32_t(f) * 0x01010101u);
    g_renderer->SetState(RS_CULL_MODE, cull::ccw);
    g_renderer->SetTextureStageState(1, tss::alpha_op, top::select_arg1);
    g_renderer->SetTextureStageState(1, tss::alpha_arg1, ta::texture);
    g_renderer->SetTextureStageState(1, tss::color_arg1, ta::texture);
    g_renderer->SetTextureStageState(1, tss::color_arg2, ta::current);
    // Mixes decal and model colour by the factor's alpha: at 255 the decal covers the model's
    // colour, at 0 the model shows unchanged.
    g_renderer->SetTextureStageState(1, tss::color_op, top::blend_factor_alpha);
    // Reuses the model's first texture coordinates, so the decal follows the mapping of its skin.
    g_renderer->SetTextureStageState(1, tss::tex_coord_index, 0);
    g_renderer->SetTextureStageState(2, tss::color_op, top::disable);
    g_renderer->SetTextureStageState(2, tss::alpha_op, top::disable);
    g_renderer->SetTextureStageState(0, tss::color_arg1, ta::texture);
    g_renderer->SetTextureStageState(0, tss::color_arg2, ta::current);
    // The texture stage settings take effect in the fixed pipeline, so no pixel shader may be
    // bound.
    g_renderer->SetPixelShader(-1);
    g_renderer->SetState(RS_ALPHA_BLEND, 1);
    g_renderer->SetState(RS_SRC_BLEND, blend::src_alpha);
    g_renderer->SetState(RS_DEST_BLEND, blend::inv_src_alpha);
    g_renderer->SetState(RS_DEPTH_TEST, 1);
    g_renderer->SetState(RS_DEPTH_WRITE, 1);
    if (g_renderer->device) {
        g_renderer->device->set_render_state(rs::zenable, zb::on);
        g_renderer->device->set_render_state(rs::zwrite_enable, 1);
    }
}

// The twelve edges of the box of the group's bounds in game axes, drawn
// through the object's transform.
void draw_debug_box(object_header* obj, const xform3d* xform)
{
    model_group* g = obj->group;
    if (!g || !g->model)
        return;
    Matrix4 pivot;
    g->model->GetPivotMatrix(pivot);
    if (!group_visit_parts(g, pivot) || !g->bounds)
        return;
    const vec3d& lo = g->bounds->first;
    const vec3d& hi = g->bounds->second;
    // Mesh (x, y, z) becomes game (z, -x, y). The sign flip makes a.y the larger side, which does
    // no harm because the corners combine both ends anyway.
    const vec3d a{lo.z, -lo.x, lo.y}, b{hi.z, -hi.x, hi.y};
    const uint8_t* rgb = &palette_default[4 * 3];
    const uint32_t colour = 0xFF000000u | uint32_t(rgb[0] * 4) << 16 | uint32_t(rgb[1] * 4) << 8 | uint32_t(rgb[2] * 4);
    auto corner = [&](int i) {
        vec3d c{(i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z};
        vec3d_add_to(&c, &render_origin);
        return c;
    };
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1) {
            // Each bit of a corner number picks one end of an axis. Joining a corner to its
            // neighbour just where the bit is clear yields each edge once: 8 corners times 3 bits,
            // halved, is 12.
            if (i & bit)
                continue;
            const vec3d p0 = corner(i), p1 = corner(i | bit);
            g2d_world_line(xform, &p0, &p1, colour, 1);
        }
}

}  // namespace

Matrix4* xform3d_to_model_matrix(Matrix4* out, const xform3d* x)
{
    const float* r = x->rotation.m;
    // Mesh x is minus game axis 1, mesh y is axis 2 and mesh z is axis 0. Changing a sign or row
    // here without the matching conversions elsewhere would separate models from their boxes and
    // flare tests.
    float* m = out->m;
    // Column k of the rotation is axis k.
    m[0] = -r[1]; m[1] = -r[4]; m[2] = -r[7]; m[3] = 0.0f;
    m[4] = r[2];  m[5] = r[5];  m[6] = r[8];  m[7] = 0.0f;
    m[8] = r[0];  m[9] = r[3];  m[10] = r[6]; m[11] = 0.0f;
    // Narrowed from double to float, so fine detail in the position is lost far from the origin.
    m[12] = float(x->position.x);
    m[13] = float(x->position.y);
    m[14] = float(x->position.z);
    m[15] = 1.0f;
    return out;
}

uint32_t object_planet_shine(const vec3d* position)
{
    vec3d n;
    vec3d_normalize(&n, position);
    const int64_t c = static_cast<int64_t>(vec3d_dot(&n, &sun_direction));
    if (c <= -(int64_t(1) << 28))
        return 0xFF000000u;
    const int64_t t = std::min<int64_t>(c + (int64_t(1) << 28), int64_t(1) << 28);
    const int32_t k = static_cast<int32_t>(3 * t);
    uint32_t colour = 0xFF000000u;
    for (int i = 0; i < 3; ++i) {
        const uint32_t ch = static_cast<uint32_t>(mul_div(planet_average_colour[i], k, 0x3FFFFFFF)) & 0xFFu;
        colour |= ch << (16 - 8 * i);
    }
    return colour;
}

void object_draw_model(region* r, object_header* obj, const xform3d* xform, uint8_t lit, uint8_t detail,
                       uint8_t mode)
{
    if (lit == 0)
        g2d_begin();
    // The flag is what permits the downcast; for other objects, and for a null one, d stays null
    // and the checks on dynamic state are skipped.
    dynamic* d = obj && (obj->flags & OBJFLAG_DYNAMIC) ? static_cast<dynamic*>(obj) : nullptr;
    bool small = false, forced = false;
    if (d) {
        small = object_def_is_grenade(d->def);
        forced = object_def_is_person(d->def);
        if (hidden(d, mode))
            return;
        if (d->surface)
            surface_record_touch(d->surface);
        // Forced objects are drawn whatever their presence and keep the requested detail. Besides
        // persons these are wreck-leaving types, and rebuildable ones while removed objects are
        // being drawn.
        if (d->def && ((d->def->rebuild_minutes != 0 && drawn_presence == PRESENCE_REMOVED) ||
                       object_def_leaves_wreck(d->def)))
            forced = true;
    }
    if (!g_renderer)
        return;
    g_renderer->PushWorldMatrix();
    g_renderer->LoadWorldIdentity();
    Matrix4 m;
    xform3d_to_model_matrix(&m, xform);
    g_renderer->LoadWorldMatrix(m);
    ModelInstance* model = !obj ? nullptr : d ? dynamic_get_model(d) : obj->model;
    // Read as a signed byte, so a stored 200 counts as -56 and passes the limit of 32.
    const int presence = obj ? static_cast<int8_t>(obj->presence) : 0;
    if (model && (presence <= 32 || forced)) {
        // Presence 1 to 32 still draws, but at detail 0.
        if (presence > 0 && !forced)
            detail = 0;
        if (d) {
            if (r && r->kind == 0 && planet_shine_light_id >= 0) {
                const uint32_t colour = object_planet_shine(&obj->position);
                // The light is sent to the renderer when its colour changes, not again for each
                // object.
                if (colour != planet_shine_colour) {
                    planet_shine_colour = colour;
                    g_renderer->SetLightDiffuse(planet_shine_light_id, colour);
                }
            }
        } else if (obj->flags & OBJFLAG_SHOT) {
            lit = 0;
        }
        // Comes after the shot test so that this flag wins: a shot carrying it is lit.
        if (obj->flags & 0x10000u)
            lit = 1;
        g_renderer->PushState(RS_LIGHTING, lit);
        g_renderer->PushState(RS_ALPHA_BLEND, 0);
        // Saved because a wreck is drawn with no breakup force; the value goes back once the model
        // is drawn.
        const float breakup = model->breakupForce;
        const bool child_fx = effect_settings.exploding_child_particles;
        if (obj->group && obj->group->model) {
            Matrix4 world;
            obj->group->model->GetWorldMatrix(world);
            // The model is drawn with the group model's world matrix, then given the object's own
            // transform m after drawing.
            model->SetWorldMatrix(world);
        }
        // Pushed before begin_decal, which sets the cull mode itself, so that the pop below undoes
        // that too.
        g_renderer->PushState(RS_CULL_MODE, 2);
        const bool wreck = d && d->def && object_def_leaves_wreck(d->def);
        BitmapNode* decal = damage_decal(d);
        if (decal) {
            begin_decal(d, decal);
            if (wreck) {
                model->breakupForce = 0.0f;
                effect_settings.exploding_child_particles = false;
            }
            model->Draw(mode, detail, small ? DECAL_SIZE_SMALL : DECAL_SIZE, 0);
            // This setting is global, so it has to be restored before another object is drawn.
            effect_settings.exploding_child_particles = child_fx;
        } else {
            if (wreck)
                model->breakupForce = 0.0f;
            model->Draw(mode, detail, small ? DECAL_SIZE_SMALL : DECAL_SIZE, 1);
        }
        model->breakupForce = breakup;
        // Drawing the model bypasses the remembered material, so it is forgotten here.
        g2d_last_material = nullptr;
        if (decal) {
            // Takes the decal off stage 1, or it would be laid over whatever is drawn next.
            g_renderer->SetTexture(-1, 1);
            g_renderer->SetTextureStageState(1, gpu::tss::color_op, gpu::top::disable);
        }
        g_renderer->PopState(RS_CULL_MODE);
        model->SetWorldMatrix(m);
        g_renderer->PopState(RS_ALPHA_BLEND);
        g_renderer->PopState(RS_LIGHTING);
        if (DebugLog && debug_level > 2 && player_object &&
            (obj == player_object || obj == player_object->target || obj == menu_chosen_object))
            draw_debug_box(obj, xform);
    }
    g_renderer->PopWorldMatrix();
    if (lit == 0)
        g2d_end();
}

void model_group_find_extremes(object_header* obj, ModelInstance* node, const Matrix4* matrix)
{
    if (!obj || !obj->group || !node)
        return;
    model_group* g = obj->group;
    // A null matrix marks the outermost call, which prepares the storage and sets the done flag;
    // nested calls for children pass a matrix and skip both.
    if (!matrix) {
        if (g->flags & GROUP_BOUNDS_NEW)
            return;
        if (!g->bounds) {
            // 240 bytes make five pairs of points: pair 0 is the overall box, and pairs 1 to 4
            // hold the eight slots filled below.
            g->bounds = static_cast<group_bounds*>(std::calloc(1, 240));
            if (!g->bounds) {
                // The flag is still clear on this return, so a later call tries the allocation
                // again.
                alloc_failed("g2d", 2118);
                return;
            }
        }
        g->flags = static_cast<int16_t>(g->flags & ~(GROUP_BOUNDS_DONE | GROUP_HAS_BOUNDS));
        for (int i = 0; i < 8; ++i)
            g->bounds[1 + i / 2].first = g->bounds[1 + i / 2].second = vec3d{};
    }
    // Treats pairs 1 to 4 as one run of eight points, so slots[2] is the first point of pair 2.
    vec3d* slots = &g->bounds[1].first;
    const Matrix4 identity;
    for (int i = 0; i < node->ChildCount(); ++i)
        model_group_find_extremes(obj, node->GetChild(i), &identity);
    const Matrix4& mm = matrix ? *matrix : identity;
    const Mesh* mesh = node->GetMesh();
    // The built vertices once the mesh is prepared, else the file's points.
    if (mesh && (mesh->vertices || mesh->positions))
        for (int v = 0; v < mesh->vertexCount; ++v) {
            const float* f = mesh->vertices ? mesh->vertices[v].position : mesh->positions + 3 * v;
            Vector4 p(f[0], f[1], f[2]);
            Vector4 q;
            mm.TransformPoint(q, p);
            const vec3d c{q.z, -q.x, q.y};
            // A point goes into a single slot, that of the first test it passes; slots 0 to 5 hold
            // the extremes of x, y and z, maximum before minimum. Points that extend none share
            // slot 6, where the last one stays. The slots start at zero, so a maximum is not below
            // 0 nor a minimum above it.
            int s = 6;
            if (c.x > slots[0].x) s = 0;
            else if (c.x < slots[1].x) s = 1;
            else if (c.y > slots[2].y) s = 2;
            else if (c.y < slots[3].y) s = 3;
            else if (c.z > slots[4].z) s = 4;
            else if (c.z < slots[5].z) s = 5;
            slots[s] = c;
        }
    // Set after the whole tree has been visited; from then on outer calls return at once until the
    // flag is cleared.
    if (!matrix)
        g->flags = static_cast<int16_t>(g->flags | GROUP_BOUNDS_NEW);
}
