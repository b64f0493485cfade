/*
 * Builds the camera-space triangles for trails, sprites, textured shots and tractor beams, and
 * passes weapon beams on to the effects scene. region_draw_trails sets the shared render states
 * and an identity world matrix, runs the five drawing functions in a fixed order, then restores
 * the states. The drawing functions rely on that setup: their vertices have already been through
 * camera_point, so another world transform would displace them. Each walks one of the region's
 * linked lists and skips records that are inactive or incomplete. Sprites alone are gathered
 * first, into a shared scratch vector, so that those using the same picture are drawn together.
 */
#include "vxflight/view/trails.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/effects/effectscene.h"
#include "engine/graphics/bitmap.h"
#include "engine/graphics/displaydevice.h"
#include "engine/math/matrix4.h"
#include "engine/math/vector4.h"
#include "engine/models/model_instance.h"
#include "host/win/crand.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/menus/menu.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/drawsource.h"
#include "vxflight/view/g2d.h"
#include "vxflight/view/g2d_batch3d.h"
#include "vxflight/view/objdraw.h"
#include "vxflight/view/scene.h"
#include "vxflight/world/anomaly.h"
#include "vxflight/world/angles.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"

namespace {

// With this flag a streak shot's two end points are offsets from its owner, and laser_shots_draw
// adds the owner's position before the camera transform.
constexpr uint32_t OWNER_RELATIVE = 0x20000u;
// The first flag admits a shot to laser_shots_draw at all; the second then chooses a ribbon along
// its path instead of a camera-facing quad.
constexpr uint32_t DEF_TEXTURED_SHOT = 0x40000u, DEF_STREAK = 0x400u;
constexpr uint32_t WHITE = 0xFFFFFFFFu;
// Pictures are mapped short of their last texel row and column.
constexpr float UV_END = 0.998f;
constexpr int PIXELS_8888 = 8888;
// Compared with view_state in beams_draw, where this view suppresses the gun beams of the player's
// own object.
constexpr int32_t VIEW_COMMAND_FORWARD = 0;

vec3d camera_point(const vec3d& world, const xform3d* camera)
{
    vec3d out;
    return *scene_camera_point(&out, &world, camera);
}

// Applies the rotation only. Axes and other directions must come through here, because
// camera_point treats its input as a position.
vec3d camera_vector(const vec3d& v, const xform3d* camera)
{
    vec3d out;
    return *mat3f_transform(&out, &v, &camera->rotation);
}

// A vector of the object's axes turned into the world.
vec3d world_vector(const object_header* h, const vec3d& v)
{
    vec3d out;
    return *mat3f_transform(&out, &v, &h->orientation.rotation);
}

vec3d plus(const vec3d& a, const vec3d& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

vec3d minus(const vec3d& a, const vec3d& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

vec3d scaled(const vec3d& v, float s)
{
    return {v.x * s, v.y * s, v.z * s};
}

vec3d cross(const vec3d& a, const vec3d& b)
{
    vec3d out;
    return *vec3d_cross(&out, &a, &b);
}

vec3d unit(const vec3d& v)
{
    vec3d out;
    return *vec3d_normalize(&out, &v);
}

TexVertex3D vertex(const vec3d& p, uint32_t colour, float u, float v)
{
    return {float(p.x), float(p.y), float(p.z), colour, u, v};
}

void triangle(TriangleBatch3D& batch, const TexVertex3D& a, const TexVertex3D& b, const TexVertex3D& c)
{
    const TexVertex3D t[3] = {a, b, c};
    batch.AddTriangle(t);
}

// Two triangles over a quad whose corners run (0,0), (1,0), (1,1), (0,1).
void quad(TriangleBatch3D& batch, const vec3d& c00, const vec3d& c10, const vec3d& c11, const vec3d& c01,
          uint32_t colour)
{
    // The corners must go round the outline in order, since both triangles share the diagonal from
    // c00 to c11; swapping two neighbours would fold the quad over itself.
    const TexVertex3D v00 = vertex(c00, colour, 0.0f, 0.0f), v10 = vertex(c10, colour, UV_END, 0.0f);
    const TexVertex3D v11 = vertex(c11, colour, UV_END, UV_END), v01 = vertex(c01, colour, 0.0f, UV_END);
    triangle(batch, v00, v10, v11);
    triangle(batch, v00, v11, v01);
}

// A strip of half width w from p to q.
void ribbon(TriangleBatch3D& batch, const vec3d& p, const vec3d& q, const vec3d& w, uint32_t colour)
{
    // The picture's u runs across the width and its v runs from p to q. As w is added and
    // subtracted, the full width is twice its length.
    quad(batch, minus(p, w), plus(p, w), plus(q, w), minus(q, w), colour);
}

// These bitmaps are purgeable, so callers ask for them again in each pass and do not keep the
// node.
BitmapNode* picture(const char* name)
{
    return bitmap_load(name, BITMAP_TYPE_TGA, PIXELS_8888, BITMAP_PURGEABLE);
}

bool large_source(const object_def* def)
{
    // A missing definition becomes kind -1, which matches none of the large kinds and gives false.
    const int kind = def ? def->kind : -1;
    return kind == 21 || (kind >= 23 && kind <= 26);
}

// One beam entry handed to the effects scene; the texture name of the last
// beam keeps the bitmap cache from being asked again for the same picture.
void hand_beam(int16_t weapon, int32_t active, const vec3d& start, const vec3d& end, bool large,
               const xform3d* camera, const char** last_texture)
{
    // Only an exact zero means no beam. Testing it first avoids the definition and texture lookups
    // for idle weapons.
    if (active == 0)
        return;
    object_def* wdef = objdef_at(weapon);
    const char* texture = object_def_beam_texture(wdef, weapon);
    if (!texture)
        return;
    if (!*last_texture || std::strcmp(*last_texture, texture) != 0) {
        // The returned node is deliberately unused: the call only asks the cache for the picture,
        // as AddBeam is given no bitmap.
        picture(texture);
        *last_texture = texture;
    }
    const vec3d a = camera_point(start, camera), b = camera_point(end, camera);
    const Vector4 va(float(a.x), float(a.y), float(a.z)), vb(float(b.x), float(b.y), float(b.z));
    Matrix4 m;
    xform3d_to_model_matrix(&m, camera);
    EffectScene::Instance()->AddBeam(va, vb, vb, m, large);
}

// A sprite gathered for drawing: its camera-space centre and half axes, and
// the next sprite of its (kind, frame) list.
struct GatheredSprite {
    // The axes reach from the centre to an edge for streaks, but to a corner for the other kinds,
    // so the two cases need different quads when drawn.
    vec3d centre, axis1, axis2;
    int next;
};

// Scratch storage, cleared at the start of each animated_sprites_draw. Lists link by index because
// push_back may move the elements, which would leave pointers dangling.
std::vector<GatheredSprite> gathered;

// Indexed by sprite kind, so the order must agree with is_streak and plays_frames. Frame-playing
// kinds get a two-digit frame number before the extension, so kind 2 at frame 7 gives
// impact1_07.tga; kind 4 gives plain muzzle1.tga.
const char* const sprite_base_names[SPRITE_KINDS] = {
    "",        "",        "impact1_", "impact2_", "muzzle1",  "muzzle2",  "muzzle3",  "muzzle4",
    "muzzle5", "muzzle6", "muzzle1b", "muzzle2b", "muzzle3b", "muzzle4b", "muzzle5b", "muzzle6b",
};

bool is_streak(int kind)
{
    return kind >= 10 && kind <= 15;
}

bool plays_frames(int kind)
{
    return kind >= 0 && kind <= 3;
}

}  // namespace

uint32_t trail_colour(int32_t life_ms, int32_t palette_index)
{
    // The index is taken modulo 256, and each entry is three bytes. Multiplying by 4 widens a
    // 6-bit component, so 63 becomes 252. With 1000 of 5000 ms left that channel is 50 and alpha
    // is 51. The masks wrap instead of clamping, so life must stay within 0..TRAIL_LIFE_MS: 6000
    // would give alpha 306, which wraps to 50.
    const uint8_t* p = &palette_working[(uint32_t(palette_index) & 255u) * 3];
    const auto channel = [&](int c) { return uint32_t(mul_div(life_ms, 4 * p[c], TRAIL_LIFE_MS)) & 255u; };
    const uint32_t alpha = uint32_t(mul_div(life_ms, 255, TRAIL_LIFE_MS)) & 255u;
    return alpha << 24 | channel(0) << 16 | channel(1) << 8 | channel(2);
}

int sprite_frame(int kind, int32_t remaining_ms)
{
    if (!plays_frames(kind))
        return 0;
    // Integer division sets the steps: 1499 ms left gives 15 - 15 = frame 0, 750 gives 15 - 8 =
    // frame 7, and 93 or less gives frame 15. A full 1500 gives -1, so a sprite is not shown until
    // some of its life has passed.
    const int f = 15 - 16 * remaining_ms / SPRITE_IMPACT_MS;
    return f >= 0 && f < SPRITE_FRAMES ? f : -1;
}

float sprite_streak_scale(int32_t remaining_ms)
{
    // Elapsed time is multiplied by 16 so the rise ends after 125/16, about 7.8 ms. The divisor
    // 117.1875 is the life left at that moment, so both parts meet at 1. With 125 ms left the
    // result is 0, with 118 it is 112/125 = 0.896, and with 117 it is about 0.998.
    const int32_t e = (SPRITE_MUZZLE_MS - remaining_ms) * 16;
    if (e >= SPRITE_MUZZLE_MS)
        return float(remaining_ms) / 117.1875f;
    return float(e) / float(SPRITE_MUZZLE_MS);
}

int tractor_beam_alpha(const dynamic* holder)
{
    // The walk starts at the holder itself, and the first object with an anomaly decides the
    // result; a chain without one gives 255. It stops only at such an object or at a null holder,
    // so the chain must not loop.
    for (const dynamic* d = holder; d; d = d->tractor_holder) {
        if (!d->anomaly)
            continue;
        // Without a model progress counts as 0, which means full alpha while entering and none
        // while leaving. At progress 0.25, entering gives 191 and leaving gives 63.
        const float progress = d->model ? d->model->GetEmitterProgress() : 0.0f;
        float a = 255.0f;
        switch (d->anomaly->state) {
        case ANOMALY_ENTERING: a = (1.0f - progress) * 255.0f; break;
        case ANOMALY_RUNNING:
        case ANOMALY_EXPIRED: return -1;
        case ANOMALY_LEAVING: a = progress * 255.0f; break;
        default: break;
        }
        return a < 0.0f ? 0 : a > 255.0f ? 255 : int(a);
    }
    return 255;
}

void trails_draw(region* r, const xform3d* camera)
{
    // Not purgeable: the cache keeps it for the program's life (a pointer
    // kept here would outlive a cache that is emptied).
    BitmapNode* trail_picture = bitmap_load("trail.tga", BITMAP_TYPE_TGA, PIXELS_8888, 0);
    if (!trail_picture)
        return;
    TriangleBatch3D batch;
    batch.SetBitmap(trail_picture);
    for (object_header* h = reinterpret_cast<object_header*>(r->trails); h; h = h->next) {
        trail_entry* e = reinterpret_cast<trail_entry*>(h);
        const int32_t life = trail_entry_countdown(e);
        // Expired entries may still be in the list, and their life must not reach trail_colour,
        // whose masks would wrap a negative value.
        if (!(h->flags & OBJFLAG_TRAIL_TRIANGLE) || life <= 0)
            continue;
        const uint32_t colour = trail_colour(life, trail_entry_colour(e));
        vec3d corner[3];
        // For a trail, the columns of the orientation matrix serve as three offsets from its
        // position, one for each corner, and not as a rotation.
        for (int c = 0; c < 3; ++c) {
            vec3d side;
            mat3f_column(&h->orientation.rotation, &side, c);
            corner[c] = camera_point(plus(h->position, side), camera);
        }
        triangle(batch, vertex(corner[1], colour, 0.0f, UV_END), vertex(corner[0], colour, 0.0f, 0.0f),
                 vertex(corner[2], colour, UV_END, 0.0f));
    }
}

void beams_draw(region* r, const xform3d* camera)
{
    const char* last_texture = nullptr;
    for (object_header* h = r->objects; h; h = h->next) {
        if (!(h->flags & OBJFLAG_DYNAMIC))
            continue;
        dynamic* d = static_cast<dynamic*>(h);
        if (!d->def)
            continue;
        const bool large = large_source(d->def);
        // The turret and gun arrays carry no length of their own; the tag counts in the definition
        // bound them, so arrays and definition must agree.
        if (d->turrets)
            for (int i = 0; i < d->def->turret_tags.count; ++i) {
                const turret_record& t = d->turrets[i];
                hand_beam(t.weapon_def, t.beam_ms, t.beam_start, t.beam_end, large, camera, &last_texture);
            }
        // In the forward view the player's own guns are left out here, but the turret beams above
        // have already been handed over.
        if (!d->guns || (d == player_object && view_state == VIEW_COMMAND_FORWARD))
            continue;
        for (int i = 0; i < d->def->gun_tags.count; ++i) {
            const gun_record& g = d->guns[i];
            hand_beam(g.weapon_def, g.beam_ms, g.beam_start, g.beam_end, large, camera, &last_texture);
        }
    }
}

void animated_sprites_draw(region* r, const xform3d* camera)
{
    // Each cell holds the index of the latest sprite gathered for that kind and frame, or -1 for
    // none. Grouping this way loads and sets each picture once per pass, however many sprites use
    // it.
    int heads[SPRITE_KINDS][SPRITE_FRAMES];
    for (auto& kind : heads)
        for (int& head : kind) head = -1;
    gathered.clear();
    for (object_header* h = r->objects; h; h = h->next) {
        if (!(h->flags & OBJFLAG_DYNAMIC))
            continue;
        for (const animated_sprite* s = static_cast<dynamic*>(h)->sprites; s; s = s->next) {
            // The kind indexes both heads and sprite_base_names, so values outside the range must
            // be dropped before any use.
            if (s->kind < 0 || s->kind >= SPRITE_KINDS)
                continue;
            const int f = sprite_frame(s->kind, s->time_left_ms);
            if (f < 0)
                continue;
            GatheredSprite g;
            g.centre = camera_point(plus(h->position, world_vector(h, s->position)), camera);
            // Axes along camera x and y keep these impact sprites facing the viewer, whatever the
            // orientation of the object hit.
            if (s->kind == 2 || s->kind == 3) {
                g.axis1 = {0.0, s->size, 0.0};
                g.axis2 = {s->size, 0.0, 0.0};
            } else if (is_streak(s->kind)) {
                // The second axis is perpendicular to both the streak and the camera's z axis, so
                // the quad turns about its own length to show its width. Moving the centre by
                // axis1 pins one end to the sprite's position, so the streak grows away from it.
                // With size 4 and scale 1, k is 2, and a unit axis_a gives a length of 4.
                const float k = s->size * 0.5f * sprite_streak_scale(s->time_left_ms);
                g.axis1 = scaled(camera_vector(world_vector(h, s->axis_a), camera), k);
                g.axis2 = scaled(unit(cross(g.axis1, {0.0, 0.0, 1.0})), k);
                g.centre = plus(g.centre, g.axis1);
            } else {
                // Muzzle flashes of kinds 4 to 9 keep their own two axes and shrink linearly: 125
                // ms left gives full size, 50 ms gives 0.4.
                const float k = float(s->time_left_ms) / float(SPRITE_MUZZLE_MS);
                g.axis1 = scaled(camera_vector(world_vector(h, s->axis_a), camera), k);
                g.axis2 = scaled(camera_vector(world_vector(h, s->axis_b), camera), k);
            }
            // Pushes onto the front of the list. The index must be read before push_back, while
            // size() is still the slot the new sprite will take.
            g.next = heads[s->kind][f];
            heads[s->kind][f] = int(gathered.size());
            gathered.push_back(g);
        }
    }
    // Leaving before the first PushState keeps the state stacks balanced.
    if (gathered.empty())
        return;
    // Sprites blend over the scene by alpha, unlike the additive blending set for the pass, and
    // leave depth unwritten so that overlapping sprites do not cut each other off.
    g_renderer->PushState(RS_DEPTH_WRITE, 0);
    g_renderer->PushState(RS_ALPHA_BLEND, 1);
    g_renderer->PushState(RS_SRC_BLEND, gpu::blend::src_alpha);
    g_renderer->PushState(RS_DEST_BLEND, gpu::blend::inv_src_alpha);
    if (g_renderer->IsReady() && g_renderer->device)
        g_renderer->device->set_render_state(gpu::rs::alpha_test_enable, 0);
    // Final alpha is texture alpha times vertex alpha; as the sprites are drawn in WHITE, the
    // picture's own alpha comes through unchanged.
    g_renderer->SetTextureStageState(0, gpu::tss::alpha_op, gpu::top::modulate);
    g_renderer->SetTextureStageState(0, gpu::tss::alpha_arg1, gpu::ta::texture);
    g_renderer->SetTextureStageState(0, gpu::tss::alpha_arg2, gpu::ta::diffuse);
    {
        // The enclosing block ends the batch's life before the states it was filled under are
        // popped.
        TriangleBatch3D batch;
        batch.SetBlendMode(gpu::blend::src_alpha, gpu::blend::inv_src_alpha);
        for (int kind = 0; kind < SPRITE_KINDS; ++kind)
            for (int f = 0; f < SPRITE_FRAMES; ++f) {
                if (heads[kind][f] < 0)
                    continue;
                char name[32];
                if (plays_frames(kind))
                    std::snprintf(name, sizeof name, "%s%02d.tga", sprite_base_names[kind], f);
                else
                    std::snprintf(name, sizeof name, "%s.tga", sprite_base_names[kind]);
                BitmapNode* bitmap = picture(name);
                if (!bitmap)
                    continue;
                batch.SetBitmap(bitmap);
                for (int i = heads[kind][f]; i >= 0; i = gathered[size_t(i)].next) {
                    const GatheredSprite& g = gathered[size_t(i)];
                    const vec3d& c = g.centre;
                    // A streak is a rectangle spanning both axes. The other kinds use the axis
                    // ends as corners, so an impact sprite of size 3 has its corners 3 units
                    // above, right of, below and left of its centre.
                    if (is_streak(kind))
                        quad(batch, minus(minus(c, g.axis1), g.axis2), plus(minus(c, g.axis1), g.axis2),
                             plus(plus(c, g.axis1), g.axis2), minus(plus(c, g.axis1), g.axis2), WHITE);
                    else
                        quad(batch, plus(c, g.axis1), plus(c, g.axis2), minus(c, g.axis1), minus(c, g.axis2), WHITE);
                }
                // One picture a kind for the single-frame kinds.
                if (!plays_frames(kind))
                    break;
            }
    }
    for (int kind : {RS_DEST_BLEND, RS_SRC_BLEND, RS_ALPHA_BLEND, RS_DEPTH_WRITE})
        g_renderer->PopState(kind);
}

void laser_shots_draw(region* r, const xform3d* camera)
{
    TriangleBatch3D batch;
    for (object_header* h = r->shots; h; h = h->next) {
        shot* s = static_cast<shot*>(h);
        object_def* def = s->weapon_def;
        if (!def || !(def->flags & DEF_TEXTURED_SHOT))
            continue;
        const char* texture = object_def_beam_texture(def, h->def_index);
        BitmapNode* bitmap = texture ? picture(texture) : nullptr;
        if (!bitmap)
            continue;
        batch.SetBitmap(bitmap);
        if (def->flags & DEF_STREAK) {
            // The ribbon spans the shot's movement from its previous position to the present one.
            // An owner-relative shot without an owner cannot be placed and is skipped.
            vec3d a = h->position, b = s->prev_position;
            if (h->flags & OWNER_RELATIVE) {
                if (!s->owner)
                    continue;
                a = plus(a, s->owner->position);
                b = plus(b, s->owner->position);
            }
            a = camera_point(a, camera);
            b = camera_point(b, camera);
            // The half width is perpendicular to both the path and the camera's y axis. A shot
            // moving along camera z, with path (0, 0, 10), gets (-1, 0, 0) times the radius, so
            // the ribbon is two radii wide.
            const vec3d w = scaled(unit(cross(minus(b, a), {0.0, 1.0, 0.0})), h->radius);
            ribbon(batch, a, b, w, WHITE);
        } else {
            const vec3d c = camera_point(h->position, camera);
            const vec3d x{h->radius, 0.0, 0.0}, y{0.0, h->radius, 0.0};
            quad(batch, plus(c, x), plus(c, y), minus(c, x), minus(c, y), WHITE);
        }
    }
}

void tractor_beams_draw(region* r, const xform3d* camera)
{
    BitmapNode* bitmap = picture("flare_blue_contrail.tga");
    if (!bitmap)
        return;
    TriangleBatch3D batch;
    batch.SetBitmap(bitmap);
    for (object_header* h = r->objects; h; h = h->next) {
        if (!(h->flags & OBJFLAG_DYNAMIC))
            continue;
        dynamic* holder = static_cast<dynamic*>(h);
        dynamic* held = holder->tractor_target;
        // Both links must agree. A target now held by another object, or by none, gets no beam
        // from this holder.
        if (!held || held->tractor_holder != holder)
            continue;
        const int alpha = tractor_beam_alpha(holder);
        if (alpha < 0)
            continue;
        // Copies the value into all four bytes, so alpha 128 gives 0x80808080 and the beam loses
        // colour and opacity together.
        const uint32_t colour = uint32_t(alpha) * 0x01010101u;
        // The extremes are requested before the group's bounds are read; group and bounds are
        // still tested, as either may be null.
        model_group_find_extremes(held, held->model, nullptr);
        if (!held->group || !held->group->bounds)
            continue;
        const vec3d* points = &held->group->bounds[1].first;
        const vec3d q = camera_point(holder->position, camera);
        for (int i = 0; i < 8; ++i) {
            // Each of the eight points is dropped on an odd random number, so on average four
            // beams are drawn and the set changes from frame to frame. This also advances the
            // crt_rand sequence.
            if (crt_rand() & 1)
                continue;
            const vec3d p = camera_point(plus(held->position, world_vector(held, points[i])), camera);
            const vec3d d = minus(q, p);
            const vec3d up = std::fabs(d.y) >= std::fabs(d.x) ? vec3d{0.0, 1.0, 0.0} : vec3d{1.0, 0.0, 0.0};
            // The half width follows the size of the held object: a radius of 40 gives 1, so the
            // ribbon is 2 wide.
            const vec3d w = scaled(unit(cross(d, up)), held->radius * 0.025f);
            ribbon(batch, p, q, w, colour);
        }
    }
}

void region_draw_trails(region* r, const xform3d* camera)
{
    if (!r || !camera || !g_renderer)
        return;
    g2d_set_material(&default_material);
    g_renderer->PushState(RS_LIGHTING, 0);
    g_renderer->PushState(RS_CULL_MODE, gpu::cull::none);
    g_renderer->PushState(RS_ALPHA_BLEND, 1);
    g_renderer->PushState(RS_SRC_BLEND, gpu::blend::src_alpha);
    g_renderer->PushState(RS_DEST_BLEND, gpu::blend::one);
    g_renderer->PushState(RS_DEPTH_TEST, 1);
    // Depth is written only in surface regions; elsewhere the pass tests depth without changing
    // it.
    g_renderer->PushState(RS_DEPTH_WRITE, region_is_surface(r) ? 1 : 0);
    g_renderer->PushWorldMatrix();
    g_renderer->LoadWorldIdentity();
    if (!g2d_begun)
        g2d_begin();
    trails_draw(r, camera);
    if (!diag_disable_beam_rendering)
        beams_draw(r, camera);
    if (!diag_disable_shield_anims)
        animated_sprites_draw(r, camera);
    if (!diag_disable_laser_rendering)
        laser_shots_draw(r, camera);
    // Unlike the three families above, tractor beams have no diagnostic switch.
    tractor_beams_draw(r, camera);
    g_renderer->PopWorldMatrix();
    // Every state pushed above must appear here, in reverse order; a new PushState needs a
    // matching entry.
    for (int kind : {RS_DEPTH_WRITE, RS_DEPTH_TEST, RS_DEST_BLEND, RS_SRC_BLEND, RS_ALPHA_BLEND, RS_CULL_MODE,
                     RS_LIGHTING})
        g_renderer->PopState(kind);
}
