/*
 * Draws one frame of a region, with region_draw_scene as the entry. It sets the lights, then takes
 * one of two paths. Away from a surface it measures depth ranges, draws the sites with the planet
 * range, then the other objects with the object range, then queued quads and trails. On a surface,
 * region_draw_environment puts sky, terrain, water and weather around the same
 * region_draw_second_pass. The passes share the depth globals, the light ids and the
 * first_viewport flag, which is 1 while the next draw still has to set a viewport.
 */
#include "vxflight/view/scene.h"

#include <cfloat>
#include <cmath>

#include "engine/effects/scenelight.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/shadermanager.h"
#include "engine/math/matrix4.h"
#include "engine/math/vector4.h"
#include "engine/models/model_instance.h"
#include "platform/settings.h"
#include "vxflight/world/angles.h"
#include "vxflight/view/camera.h"
#include "vxflight/hud/cockpit.h"
#include "vxflight/view/drawsource.h"
#include "vxflight/view/drawworld.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/view/g2d.h"
#include "vxflight/world/group.h"
#include "vxflight/view/horizon.h"
#include "vxflight/hud/info.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/menus/menu.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/view/objdraw.h"
#include "vxflight/view/trails.h"
#include "vxflight/view/weather.h"
#include "terrain/pte.h"
#include "terrain/vegetation.h"
#include "vxflight/world/region.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/sound/vxsound.h"
#include "vxflight/planet/vxplanet.h"
#include "vxflight/planet/vxpte2.h"

// A negative id means the light does not exist yet. set_lights creates both on first use and keeps
// the ids for later frames.
int32_t sun_light_id = -1;
int32_t planet_shine_light_id = -1;
uint32_t planet_shine_colour = 0xFFFFFFFFu;
int32_t planets_drawn = 0;
uint8_t scene_drawn = 0;
// Two ranges let planets and nearby objects be drawn with different near and far planes.
// region_depth_ranges fills all four values and has to run before site_pass and
// region_draw_second_pass read them. The surface path does not run it and passes first_viewport as
// 0, so the viewport already set stays in use there.
float planet_depth_near = 0.0f, planet_depth_far = 0.0f;
float object_depth_near = 0.0f, object_depth_far = 0.0f;

namespace {

// The largest float, so the first measured distance wins the fmin. If nothing is measured it
// survives to the end of region_depth_ranges, where the upper check on object_depth_near catches
// it.
constexpr float NOTHING_NEAR = 3.4028235e38f;
// Set on a shot whose position and prev_position are offsets from its owner's position.
constexpr uint32_t OWNER_RELATIVE = 0x20000u;
// Definition flags of a textured shot, and with 0x400 also of a beam.
constexpr uint32_t DEF_TEXTURED_SHOT = 0x40000u, DEF_STREAK = 0x400u;
// site_pass compares view_state with a plain 32, so a change to the map value has to be made there
// too.
constexpr int32_t VIEW_ON_FOOT = 24, VIEW_TACTICAL_MAP = 32;

// The planets' material and the moons': lit white, a little ambient.
const gpu::Material planet_material = default_material;
const gpu::Material moon_material = default_material;

bool specular_lighting()
{
    return game_settings().SettingGetBool("SpecularLighting");
}

const region_site* site_of(const region* r, const object_header* h)
{
    if (!r || !r->sites)
        return nullptr;
    // One unsigned compare covers both ends of the table: an index below first_site_id wraps to a
    // huge number and fails. With first_site_id 12, index 10 gives 4294967294, which no site count
    // reaches. The uint16_t casts keep a negative short from being sign-extended first.
    const unsigned idx = unsigned(uint16_t(h->def_index)) - unsigned(uint16_t(r->first_site_id));
    return idx < unsigned(r->site_count) ? &r->sites[idx] : nullptr;
}

// The radius a site is drawn and measured with.
float site_radius(const object_header* h, const region_site* s)
{
    // Unequal bands mark a site with a ring, and outer_band is then a percentage of the body's
    // radius. Radius 6000 with outer_band 230 gives 13800.
    if (s->inner_band != s->outer_band)
        return h->radius * s->outer_band / 100.0f;
    return h->radius;
}

// Fills the viewport for the whole screen and selects it at once, so it replaces the range of the
// pass before. Callers widen the measured range by 5 per cent at each end: 100 to 1000 becomes 95
// to 1050.
void hand_viewport(Viewport& v, float near_plane, float far_plane)
{
    v.x = 0;
    v.y = 0;
    v.width = screen_width;
    v.height = screen_height;
    v.ortho = 0;
    v.fov = field_of_view;
    v.near_plane = near_plane;
    v.far_plane = far_plane;
    g_renderer->SetViewport(0, v);
    g_renderer->SelectViewport(0);
}

Viewport planet_viewport, site_viewport, object_viewport_1, object_viewport_2;

// The camera transform with the object's drawing placement: the position
// is measured from the render origin (the camera is in the view matrix).
xform3d object_placement(const object_header* h)
{
    xform3d t = h->orientation;
    vec3d_sub(&t.position, &h->orientation.position, &render_origin);
    return t;
}

// The self value travels on as the detail argument of object_draw_model. It does not decide here
// whether the object is drawn.
void draw_object(region* r, object_header* h, const xform3d& t, uint8_t self)
{
    // drawn_presence is global, so it holds this object's presence for the length of the call and
    // then gets its former value back.
    const int32_t saved = drawn_presence;
    drawn_presence = h->presence;
    object_draw_model(r, h, &t, 1, self, 1);
    drawn_presence = saved;
}

// A shot made from a beam definition (textured streak).
bool is_beam(const shot* s)
{
    const object_def* def = s->weapon_def;
    return def && (def->flags & DEF_TEXTURED_SHOT) && (def->flags & DEF_STREAK);
}

void set_lights(region* r)
{
    // Runs once, when the first light is made, and installs the shutdown hook at the same moment.
    // If no light could be created the id stays negative, the rest is skipped and the next frame
    // tries again.
    if (sun_light_id < 0) {
        sun_light_id = g_renderer->CreateLight();
        g2d_shutdown_hook = g2d_shutdown_view;
        if (planet_shine_light_id < 0)
            planet_shine_light_id = g_renderer->CreateLight();
    }
    if (sun_light_id < 0)
        return;
    // About 1.8e19, the largest range whose square still fits in a float.
    const float range = std::sqrt(3.4028234663852886e38f);
    // The renderer's light gets the reverse of sun_direction, while SceneLight further down gets
    // it reversed back, so the two have opposite signs. A zero sun_direction has no direction to
    // give, hence the fixed +z.
    Vector4 dir(-float(sun_direction.x), -float(sun_direction.y), -float(sun_direction.z));
    if (sun_direction.x == 0.0 && sun_direction.y == 0.0 && sun_direction.z == 0.0)
        dir = Vector4(0.0f, 0.0f, 1.0f);
    const bool surface = region_is_surface(r);
    uint32_t ambient = 0xFF7F7F7Fu, diffuse = 0xFFFFFFFEu;
    uint32_t specular = specular_lighting() ? 0x00FFFFFFu : 0u;
    if (surface) {
        int d = 0, a = 0, s = 0;
        // The light of the local time under the viewed point (noon without one).
        int minutes = 720;
        if (!pte_local_time(r, camera_anchor.x, camera_anchor.y, &minutes))
            minutes = 720;
        scene_surface_light_levels(minutes, specular_lighting(), &d, &a, &s);
        SceneLight* light = SceneLight::Instance();
        // The factors tint the ambient slightly towards the first channel. The daytime level 63
        // gives about 0.497 there and 0.489 in the other two.
        light->ambient[0] = a * 2.01f / 255.0f;
        light->ambient[1] = a * 1.98f / 255.0f;
        light->ambient[2] = a * 1.98f / 255.0f;
        // Multiplying by 0x010101 copies one level into three colour channels, and the mask clears
        // the lowest bit. Level 63 gives 0xFF3F3F3E; a diffuse of 255 gives 0xFFFFFFFE, the same
        // as the default used away from a surface.
        ambient = (0xFF000000u | uint32_t(a) * 0x010101u) & ~1u;
        diffuse = (0xFF000000u | uint32_t(d) * 0x010101u) & ~1u;
        specular = (uint32_t(s) * 0x010101u) & ~1u;
    }
    g_renderer->SetLightType(sun_light_id, 3);
    g_renderer->SetLightDirection(sun_light_id, dir);
    g_renderer->SetLightRange(sun_light_id, range);
    g_renderer->SetLightAmbient(sun_light_id, ambient);
    g_renderer->SetLightDiffuse(sun_light_id, diffuse);
    g_renderer->SetLightSpecular(sun_light_id, specular);
    g_renderer->SetLightAttenuation(sun_light_id, 1.0f, 0.0f, 0.0f);
    g_renderer->SetLightPosition(sun_light_id, Vector4(0.0f, 0.0f, 0.0f));
    g_renderer->SetLightFalloff(sun_light_id, 0.0f);
    g_renderer->EnableLight(sun_light_id, true);
    SceneLight::Instance()->SetDirection(Vector4(-dir.x, -dir.y, -dir.z));
    if (planet_shine_light_id >= 0) {
        g_renderer->SetLightType(planet_shine_light_id, 1);
        g_renderer->SetLightRange(planet_shine_light_id, range);
        g_renderer->SetLightAmbient(planet_shine_light_id, 0);
        g_renderer->SetLightDiffuse(planet_shine_light_id, planet_shine_colour);
        g_renderer->SetLightSpecular(planet_shine_light_id, 0);
        g_renderer->SetLightAttenuation(planet_shine_light_id, 1.0f, 0.0f, 0.0f);
        g_renderer->SetLightPosition(planet_shine_light_id, Vector4(0.0f, 0.0f, 0.0f));
        g_renderer->SetLightFalloff(planet_shine_light_id, 0.0f);
        // The planet shine is off on a surface. Both lights are switched off at the end of
        // region_draw_second_pass, so they have to be enabled again here each frame.
        g_renderer->EnableLight(planet_shine_light_id, !surface);
    }
}

// Draws the sites that belong to the planet range. Types 4 to 7 are left to the second loop of
// region_draw_second_pass. The caller must have loaded the view matrix and filled the planet
// depths.
void site_pass(region* r, const xform3d* camera, uint8_t* first_viewport)
{
    for (object_header* h = region_first_object(r); h; h = region_next_object(r)) {
        if (!(h->flags & OBJFLAG_HEADER))
            continue;
        const region_site* s = site_of(r, h);
        if (!s)
            continue;
        if (info_site_is_planetary(s->type)) {
            vec3d p;
            scene_camera_point(&p, &h->position, camera);
            const float radius = site_radius(h, s);
            if (*first_viewport) {
                // The first site to get this far sets the viewport, before the diagnostic switch
                // and the visibility test. The viewport is therefore in place even if that site is
                // not drawn.
                hand_viewport(planet_viewport, planet_depth_near * 0.95f, planet_depth_far * 1.05f);
                *first_viewport = 0;
            }
            const Matrix4 identity;
            if (diag_disable_planet_rendering)
                continue;
            // The point is already in camera space, so the sphere is tested with an identity
            // matrix. The radius includes the ring; without it a ringed planet would vanish while
            // its ring was still in view.
            if (!g_renderer->IsSphereVisible(identity, Vector4(float(p.x), float(p.y), float(p.z)), radius, 0.0f))
                continue;
            g2d_set_material(s->type == 2 ? &moon_material : &planet_material);
            // At most four planets a frame get a detail level, taken in the region's object order
            // and not by distance. The rest, and those too far away, take the plain call below.
            // The level is based on the body's radius without the ring.
            const int level = planets_drawn < 4 ? scene_planet_detail(&p, h->radius) : -1;
            if (level >= 0) {
                planet_draw(h, level, 1);
                ++planets_drawn;
            } else {
                planet_draw(h, 0, 0);
            }
            continue;
        }
        if (s->type == 10 || s->type == 12) {
            if (!DebugLog && view_state != 32)
                continue;
        } else if (s->type >= 4 && s->type <= 7) {
            continue;
        }
        if (*first_viewport) {
            hand_viewport(site_viewport, planet_depth_near * 0.95f, planet_depth_far * 1.05f);
            *first_viewport = 0;
        }
        if (h->presence == PRESENCE_OUTSIDE || !h->group)
            continue;
        draw_object(r, h, object_placement(h), 1);
    }
}

}  // namespace

// True for any object other than the player's own, and for the player's own when it is seen from
// outside, on the map or in another region's view. In the player's own view it is true on foot,
// unzoomed with person_state[0] at 0, or with a turret seat active. The second pass hands the
// result to the model as its detail value and does not skip on it.
bool scene_draw_self(const object_header* h)
{
    if (h != player_object || external_view_on || viewed_region || view_state == VIEW_TACTICAL_MAP)
        return true;
    if (view_state == VIEW_ON_FOOT && zoom_factor == 1.0f && player_object->person_state[0] == 0)
        return true;
    return info_turret_seat_active(player_object);
}

// Textured shots, beams included, are left out of the model pass whatever the diagnostic switches
// say. A shot without a weapon definition is drawn unless a switch hides it.
bool scene_pass_skips(const object_header* h)
{
    if ((h->flags & OBJFLAG_DYNAMIC) && diag_disable_dynamic_rendering)
        return true;
    if (h->flags & OBJFLAG_SHOT) {
        const object_def* def = static_cast<const shot*>(h)->weapon_def;
        if (diag_disable_laser_rendering || (def && (def->flags & DEF_TEXTURED_SHOT)))
            return true;
    }
    return false;
}

// Takes minutes of the day and blends in 16.16 fixed point, where 0x10000 is full. Light rises
// from 300 to 480, holds until 1080 and fades out by 1260; other times are night. Ambient runs
// from 16 at night to 63 by day. At 390 the blend is half: diffuse 127, ambient 40 and specular
// 127, or 0 when specular is off.
void scene_surface_light_levels(int t, bool specular_on, int* diffuse, int* ambient, int* specular)
{
    int32_t a = 0, b = 0x10000, c = 0;
    if (t >= 300 && t < 480) {
        a = c = mul_div(0x10000, t - 300, 180);
        b = 0x10000 - a;
    } else if (t >= 480 && t <= 1080) {
        a = c = 0x10000;
        b = 0;
    } else if (t > 1080 && t <= 1260) {
        a = c = 0x10000 - mul_div(0x10000, t - 1080, 180);
        b = mul_div(0x10000, t - 1080, 180);
    }
    *diffuse = a * 255 / 0x10000;
    *ambient = 63 + b * -47 / 0x10000;
    *specular = specular_on ? c * 255 / 0x10000 : 0;
}

// Level 0 is the closest and higher levels are farther away; -1 means beyond 80 radii. The loop
// steps down while the point lies within 2^level radii. At 10 radii it passes 128, 64, 32 and 16,
// stops at 8 and returns 3. Anything within 80 radii is also within 128, so the result is at most
// 6.
int scene_planet_detail(const vec3d* p, float radius)
{
    if (!vec3d_within(p, 80.0f * radius))
        return -1;
    int level = 7;
    while (level != 0 && vec3d_within(p, float(1 << level) * radius))
        --level;
    return level;
}

// Subtracts render_origin before turning, as object_placement does, so view->position has to be
// relative to the same origin. If one of the two changed its origin, measured depths and drawn
// models would no longer agree.
vec3d* scene_camera_point(vec3d* out, const vec3d* world, const xform3d* view)
{
    vec3d d;
    vec3d_sub(&d, world, &render_origin);
    mat3f_transform(out, &d, &view->rotation);
    vec3d_add_to(out, &view->position);
    return out;
}

// A sphere counts as soon as part of it reaches z 0. With radius 10, a centre at z -5 counts and
// one at -11 does not.
bool depth_range_in_front(const vec3d* point, float radius)
{
    return point->z + radius >= 0.0;
}

// Measures straight-line distance, not z, so objects at the edge of the view are covered too. The
// near value may go negative when the camera is inside the sphere; region_depth_ranges clamps it
// later. A far end of 2000000 or more is ignored, not clamped, so one remote object cannot stretch
// the range.
void depth_range_extend(vec3d point, float radius)
{
    const float d = table_sqrt(sqrt_table, float(point.x * point.x + point.y * point.y + point.z * point.z));
    object_depth_near = std::fmin(object_depth_near, d - radius);
    if (d + radius > object_depth_far && d + radius < 2000000.0f)
        object_depth_far = d + radius;
}

void region_depth_ranges(region* r, const xform3d* camera)
{
    planet_depth_near = NOTHING_NEAR;
    planet_depth_far = 0.0f;
    object_depth_near = NOTHING_NEAR;
    object_depth_far = 0.0f;
    for (object_header* h = region_first_object(r); h; h = region_next_object(r)) {
        if (!(h->flags & (OBJFLAG_HEADER | OBJFLAG_TRAIL_TRIANGLE)))
            continue;
        const region_site* s = site_of(r, h);
        // Sites of types 4 to 7 and 10, and trail triangles, fall through to the object range
        // below.
        if (s && !(h->flags & OBJFLAG_TRAIL_TRIANGLE) && !((s->type >= 4 && s->type <= 7) || s->type == 10)) {
            vec3d p;
            scene_camera_point(&p, &h->position, camera);
            const float radius = site_radius(h, s);
            if (depth_range_in_front(&p, radius)) {
                const float d = table_sqrt(sqrt_table, float(p.x * p.x + p.y * p.y + p.z * p.z));
                // Half the distance to the sphere leaves room in front of it. At distance 10000
                // with radius 6000, near is 2000 and far is 16000. Inside the sphere the value is
                // negative and the limit of 100 at the end applies.
                planet_depth_near = std::fmin(planet_depth_near, (d - radius) * 0.5f);
                planet_depth_far = std::fmax(planet_depth_far, d + radius);
                if (s->inner_band != s->outer_band) {
                    // A result of -1 means the ring gives no near depth. The ring can pull the
                    // near plane closer, but the far end already includes it through site_radius.
                    const float v = planet_ring_near_depth(h, 1, camera);
                    if (v != -1.0f && v < planet_depth_near)
                        planet_depth_near = v;
                }
            }
            continue;
        }
        // From inside the player's own craft its model would drag the near plane to the camera, so
        // it is left out. In another region's view with no watched object it is measured like the
        // rest.
        const bool map_overview = viewed_region && !watched_object;
        if (!map_overview && h == player_object && !external_view_on)
            continue;
        if (!h->group)
            continue;
        // A beam also reaches back to where it was; one placed relative to
        // its owner moves with the owner and counts only while it has one.
        vec3d p0 = h->position, p1;
        bool has_p1 = false;
        if ((h->flags & OBJFLAG_SHOT) && is_beam(static_cast<const shot*>(h))) {
            const shot* sh = static_cast<const shot*>(h);
            has_p1 = true;
            if (h->flags & OWNER_RELATIVE) {
                if (!sh->owner)
                    continue;
                vec3d_add(&p0, &h->position, &sh->owner->position);
                vec3d_add(&p1, &sh->prev_position, &sh->owner->position);
            } else {
                p1 = sh->prev_position;
            }
        }
        vec3d p;
        scene_camera_point(&p, &p0, camera);
        if (depth_range_in_front(&p, h->radius)) {
            // A model that is breaking up is given five times its radius, an intact one 1.3 times.
            // Radius 20 reserves 100 or 26.
            const bool breaking = h->model && h->model->breakupClock != 0;
            depth_range_extend(p, h->radius * (breaking ? 5.0f : 1.3f));
        }
        if (has_p1) {
            scene_camera_point(&p, &p1, camera);
            if (depth_range_in_front(&p, h->radius))
                depth_range_extend(p, h->radius);
        }
    }
    // The margin comes before the limits. A near of 300 becomes -200 and ends at 1, and an
    // untouched start value ends at 0.1. With nothing measured the range is 0.1 to 500.
    object_depth_near -= 500.0f;
    object_depth_far += 500.0f;
    if (object_depth_near <= 1.0f)
        object_depth_near = 1.0f;
    else if (object_depth_near >= 2000000.0f)
        object_depth_near = 0.1f;
    const craft_slot* slot = player_object ? craft_slot_of(player_object) : nullptr;
    // On foot with a weapon slot from 0 to 29 selected, the near plane comes in to 0.1, since the
    // usual minimum of 1 would cut off anything held closer.
    if (view_state == VIEW_ON_FOOT && slot && slot->kind_flags[KIND_FLAG_ON_FOOT] && player_object->fp_character) {
        const int weapon = player_object->fp_character->SelectedSlot();
        if (weapon >= 0 && weapon <= 29)
            object_depth_near = std::fmin(object_depth_near, 0.1f);
    }
    if (object_depth_far < 1.0f)
        object_depth_far = 1.0f;
    if (planet_depth_near <= 100.0f)
        planet_depth_near = 100.0f;
}

// Draws the objects that are not sites, then the sites of types 4 to 7, and leaves both lights
// off. It loads its own view matrix inside a push and pop, so the surface path has its terrain
// view back afterwards.
void region_draw_second_pass(region* r, xform3d camera, uint8_t* first_viewport)
{
    g_renderer->PushViewMatrix();
    Matrix4 view;
    xform3d_to_matrix(&view, &camera);
    g_renderer->LoadViewMatrix(view);
    region_scene_heights(r, &camera, &render_origin);
    for (object_header* h = region_first_object(r); h; h = region_next_object(r)) {
        // Cleared ahead of the tests, so skipped objects lose the bit as well.
        h->flags &= ~1u;
        const uint8_t self = scene_draw_self(h) ? 1 : 0;
        if (!(h->flags & OBJFLAG_HEADER) || scene_pass_skips(h))
            continue;
        if (!g2d_begun)
            g2d_begin();
        if (site_of(r, h) || h->presence == PRESENCE_OUTSIDE || !h->group)
            continue;
        if (*first_viewport) {
            hand_viewport(object_viewport_1, object_depth_near * 0.95f, object_depth_far * 1.05f);
            *first_viewport = 0;
        }
        draw_object(r, h, object_placement(h), self);
    }
    // Makes sure the 2-D state has begun even if the first loop skipped every object.
    if (!g2d_begun)
        g2d_begin();
    for (object_header* h = region_first_object(r); h; h = region_next_object(r)) {
        h->flags &= ~1u;
        if (!(h->flags & OBJFLAG_HEADER) || (h->flags & OBJFLAG_MOVING) || !h->group)
            continue;
        const region_site* s = site_of(r, h);
        if (!s || s->type < 4 || s->type > 7)
            continue;
        // Needed when the first loop drew nothing. Otherwise its viewport, with the same range, is
        // still selected.
        if (*first_viewport) {
            hand_viewport(object_viewport_2, object_depth_near * 0.95f, object_depth_far * 1.05f);
            *first_viewport = 0;
        }
        draw_object(r, h, object_placement(h), 1);
    }
    g_renderer->PopViewMatrix();
    if (sun_light_id >= 0)
        g_renderer->EnableLight(sun_light_id, false);
    if (planet_shine_light_id >= 0)
        g_renderer->EnableLight(planet_shine_light_id, false);
}

void region_draw_scene(region* r)
{
    // Comes before the early return, so the lists are reset even in a frame without a region or
    // renderer.
    ShaderManager::Instance()->ResetFrameLists();
    if (!r || !g_renderer) {
        scene_drawn = 0;
        return;
    }
    g2d_last_material = nullptr;
    g_renderer->PushState(RS_LIGHTING, 1);
    set_lights(r);
    planets_drawn = 0;
    uint8_t first_viewport = 0;
    if (region_is_surface(r)) {
        weather_node_show(true);
        region_draw_environment(r, &camera_transform, &first_viewport);
        g_renderer->SetState(RS_FOG, 0);
    } else {
        g_renderer->ClearQuadQueue();
        weather_node_show(false);
        // No weather is drawn on this path, so rain and wind left over from a surface have to be
        // silenced here.
        sound_set_rain(0.0f);
        sound_set_wind(0.0f);
        weather_pass_started = 0;
        first_viewport = 1;
        region_depth_ranges(r, &camera_transform);
        g_renderer->PushViewMatrix();
        Matrix4 view;
        xform3d_to_matrix(&view, &camera_transform);
        g_renderer->LoadViewMatrix(view);
        site_pass(r, &camera_transform, &first_viewport);
        // Raised again so the second pass replaces the planet range with the object range.
        first_viewport = 1;
        g_renderer->PopViewMatrix();
        region_draw_second_pass(r, camera_transform, &first_viewport);
        g_renderer->PushViewMatrix();
        g_renderer->LoadViewMatrix(view);
        // Queued quads come after all the models and need the camera's view matrix again, because
        // the second pass has popped its own.
        g_renderer->DrawQueuedQuads();
        g_renderer->PopViewMatrix();
        region_draw_trails(r, &camera_transform);
    }
    g_renderer->PopState(RS_LIGHTING);
}

// ---- the planet-surface environment ---------------------------------------------------

namespace {

constexpr uint32_t NIGHT_VISION_TINT = 0x88008800u;

void layer(const char* name)
{
    if (environment_layer_observer)
        environment_layer_observer(name);
}

// The pass indexes the name table and must be 0 to 3.
void terrain_pass(int pass)
{
    static const char* const names[4] = {"terrain 0", "terrain 1", "terrain 2", "terrain 3"};
    layer(names[pass]);
    pte2DrawTerrain(pass);
}

// Goes straight to the device, so no pushed state restores it. Each stage of
// region_draw_environment that depends on the alpha test sets it explicitly.
void device_alpha_test(uint32_t on)
{
    if (g_renderer->device)
        g_renderer->device->set_render_state(gpu::rs::alpha_test_enable, on);
}

void stage_alpha_args()
{
    g_renderer->SetTextureStageState(0, gpu::tss::alpha_arg1, gpu::ta::texture);
    g_renderer->SetTextureStageState(1, gpu::tss::alpha_arg1, gpu::ta::current);
}

// Depth test and writes on, blending one/zero.
void opaque_states()
{
    g_renderer->SetState(RS_DEPTH_TEST, 1);
    g_renderer->SetState(RS_DEPTH_WRITE, 1);
    g_renderer->SetState(RS_SRC_BLEND, gpu::blend::one);
    g_renderer->SetState(RS_DEST_BLEND, gpu::blend::zero);
}

// The terrain layers after the objects, in the order of the camera's side
// of the sea.
void terrain_layers(const Matrix4& sky, const Matrix4& terrain, bool gaseous_type, bool under_water)
{
    D3DDisplayDevice* d = g_renderer;
    const bool gas_layers = pte2CurrentPlanet && pte2CurrentPlanet->skyPlanes;
    if (gaseous_type) {
        d->SetState(RS_DEPTH_TEST, 0);
        layer("render state 1");
        pte2SetRenderState(1);
        d->LoadViewMatrix(sky);
        layer("gas layers");
        pte2DrawGasLayers();
    } else if (under_water) {
        d->PushState(RS_DEPTH_TEST, 1);
        d->SetState(RS_DEPTH_WRITE, 0);
        d->LoadViewMatrix(terrain);
        d->SetState(RS_FOG, 1);
        layer("clouds");
        pte2DrawClouds();
        d->SetState(RS_DEPTH_WRITE, 1);
        d->LoadViewMatrix(terrain);
        for (int pass : {1, 2, 3}) terrain_pass(pass);
        d->SetState(RS_DEPTH_WRITE, 0);
        d->LoadViewMatrix(terrain);
        layer("water");
        pte2DrawWater();
        d->SetState(RS_DEPTH_WRITE, 1);
        d->LoadViewMatrix(terrain);
        terrain_pass(0);
        d->SetState(RS_DEPTH_WRITE, 0);
        d->LoadViewMatrix(sky);
        if (gas_layers) {
            layer("gas layers");
            pte2DrawGasLayers();
        }
        d->PopState(RS_DEPTH_TEST);
    } else {
        layer("render state 3");
        pte2SetRenderState(3);
        d->PushState(RS_DEPTH_TEST, 1);
        d->SetState(RS_DEPTH_WRITE, 1);
        d->SetState(RS_CULL_MODE, gpu::cull::ccw);
        d->LoadViewMatrix(terrain);
        layer("water");
        pte2DrawWater();
        d->SetState(RS_DEPTH_WRITE, 1);
        d->SetState(RS_DEPTH_TEST, 1);
        d->LoadViewMatrix(terrain);
        for (int pass : {1, 2, 3}) terrain_pass(pass);
        d->SetState(RS_DEPTH_FUNC, gpu::cmp::less_equal);
        d->SetState(RS_FOG, 0);
        d->SetState(RS_DEPTH_WRITE, 0);
        d->LoadViewMatrix(terrain);
        d->SetState(RS_FOG, 1);
        layer("clouds");
        pte2DrawClouds();
        d->LoadViewMatrix(sky);
        if (gas_layers) {
            layer("gas layers");
            pte2DrawGasLayers();
        }
        d->SetState(RS_DEPTH_WRITE, 1);
        d->PopState(RS_DEPTH_TEST);
    }
}

}  // namespace

// Called with a layer's name just before that layer is drawn; null means nobody is listening.
void (*environment_layer_observer)(const char* layer) = nullptr;

int (*environment_view_update)(region* r, const mat3f* orientation, int keepHeight, int placeObjects) =
    pte_update_view;

bool environment_link_terrain(region* r, const xform3d* camera)
{
    environment_view_update(r, camera ? &camera->rotation : nullptr, 0, 1);
    return pte2CurrentPlanet != nullptr;
}

void region_draw_environment(region* r, const xform3d* camera, uint8_t* first_viewport)
{
    skybox_release();
    // Returning here comes before any push, so the matrix and state stacks stay balanced. Past
    // this point pte2CurrentPlanet is not null, which the gaseous test below relies on.
    if (!environment_link_terrain(r, camera))
        return;
    D3DDisplayDevice* d = g_renderer;
    d->ClearQuadQueue();
    d->PushWorldMatrix();
    d->PushViewMatrix();
    d->LoadWorldIdentity();
    d->PushState(RS_LIGHTING, 0);

    // The sky turns with the camera only; the terrain is placed by the
    // camera's position inside its terrain tile and its height.
    const float height = pte2Camera.height;
    Matrix4 sky, terrain;
    xform3d_to_env_matrix(&sky, camera);
    sky.m[12] = sky.m[13] = sky.m[14] = 0.0f;
    xform3d_to_env_matrix(&terrain, camera);
    // The terrain's axes are swapped against the view's. With an unturned camera at inTileX 30,
    // inTileZ 20 and height 5, the cell is (-20, 30, 5) and the terrain moves by (20, -30, -5).
    const vec3d cell{-double(pte2Camera.inTileZ), double(pte2Camera.inTileX), double(height)};
    vec3d image;
    mat3f_transform(&image, &cell, &camera->rotation);
    terrain.m[12] = -float(image.x);
    terrain.m[13] = -float(image.y);
    terrain.m[14] = -float(image.z);
    weather_view_matrix = Matrix4();
    weather_view_matrix = terrain;

    d->PushState(RS_SPECULAR, 0);
    device_alpha_test(0);
    d->SetState(RS_FOG, 1);
    // Height 0 is sea level and counts as above water here, though the environment layer further
    // down needs a height greater than 0.
    const bool under_water = height < 0.0f;
    if (under_water)
        d->SetFog(gpu::fog::linear, 0.0f, 5000.0f, 100.0f, pte2SkyDome.underwaterColour, 0);
    else
        d->SetFog(gpu::fog::linear, 5000.0f, 60000.0f, 100.0f, pte2SkyDome.sceneFogColour, 0);
    SceneLight* light = SceneLight::Instance();
    float saved_ambient[3] = {};
    // Night vision lifts the shared ambient to full for the whole function. It is put back at the
    // very end, so a return added in between would leave the scene bright.
    const bool raised = night_vision_on && view_state != VIEW_TACTICAL_MAP;
    if (raised)
        for (int i = 0; i < 3; ++i) {
            saved_ambient[i] = light->ambient[i];
            light->ambient[i] = 1.0f;
        }
    layer("update");
    pte2UpdateTerrain(1);

    d->PushViewMatrix();
    d->SetState(RS_SRC_BLEND, gpu::blend::one);
    d->SetState(RS_DEST_BLEND, gpu::blend::zero);
    d->LoadViewMatrix(sky);
    d->PushState(RS_DEPTH_TEST, 0);
    d->SetState(RS_ALPHA_BLEND, 0);
    if (d->device)
        d->device->set_texture(1, nullptr);
    d->SetPixelShader(-1);
    layer("sky");
    pte2DrawSky();
    d->PopState(RS_DEPTH_TEST);
    // A planet without a type is treated as one with solid ground.
    const bool gaseous_type = pte2CurrentPlanet->type && pte2CurrentPlanet->type->gaseous;
    if (!gaseous_type && height > 0.0f) {
        d->LoadViewMatrix(terrain);
        layer("environment");
        pte2DrawEnvironment();
    }

    device_alpha_test(1);
    d->PushState(RS_LIGHTING, 1);
    opaque_states();
    stage_alpha_args();
    // Popping brings back the caller's world matrix for the objects, and pushing again keeps the
    // stack level for the final pop. The terrain steps load the identity again afterwards.
    d->PopWorldMatrix();
    d->PushWorldMatrix();
    d->LoadViewMatrix(terrain);
    region_draw_second_pass(r, *camera, first_viewport);
    d->LoadWorldIdentity();
    ShaderManager::Instance()->DoGlowPass();
    d->PopState(RS_LIGHTING);

    d->PushState(RS_ALPHA_BLEND, 1);
    device_alpha_test(0);
    // Runs after the objects so that water, clouds and gas can blend over them.
    terrain_layers(sky, terrain, gaseous_type, under_water);
    d->PopState(RS_ALPHA_BLEND);
    d->PopViewMatrix();
    device_alpha_test(1);
    d->PushViewMatrix();
    if (!gaseous_type) {
        d->LoadViewMatrix(terrain);
        layer("trees");
        pte2DrawTrees();
        layer("objects");
        pte2DrawObjects();
        layer("grass");
        pte2DrawGrass();
    }
    d->PopViewMatrix();
    d->PopState(RS_SPECULAR);

    // The trails take colour and alpha from the vertices alone, so stage 0 selects diffuse and
    // stage 1 is off. The terrain and plant layers may have left other settings behind.
    d->SetState(RS_DEPTH_WRITE, 1);
    d->SetTextureStageState(0, gpu::tss::color_op, gpu::top::select_arg2);
    d->SetTextureStageState(0, gpu::tss::color_arg2, gpu::ta::diffuse);
    d->SetTextureStageState(0, gpu::tss::alpha_op, gpu::top::select_arg2);
    d->SetTextureStageState(0, gpu::tss::alpha_arg2, gpu::ta::diffuse);
    d->SetTextureStageState(1, gpu::tss::color_op, gpu::top::disable);
    d->SetTextureStageState(1, gpu::tss::alpha_op, gpu::top::disable);
    region_draw_trails(r, camera);

    d->LoadViewMatrix(terrain);
    weather_view_matrix = terrain;
    weather_draw();

    device_alpha_test(1);
    d->SetTextureStageState(0, gpu::tss::alpha_arg1, gpu::ta::texture);
    opaque_states();
    d->SetTextureStageState(1, gpu::tss::alpha_arg1, gpu::ta::current);
    d->PopWorldMatrix();
    d->PushWorldMatrix();
    d->LoadViewMatrix(terrain);
    d->LoadWorldIdentity();
    d->PopState(RS_LIGHTING);

    Matrix4 view;
    // The objects were drawn with this matrix and not the terrain one, so their queued quads need
    // it to line up.
    xform3d_to_matrix(&view, camera);
    d->LoadViewMatrix(view);
    d->DrawQueuedQuads();
    d->PopViewMatrix();

    const craft_slot* slot = player_object ? craft_slot_of(player_object) : nullptr;
    const bool walking = slot && slot->kind_flags[KIND_FLAG_ON_FOOT];
    // The green tint is left out on foot, while the raised ambient still applies there.
    if (region_is_surface(r) && night_vision_on && !walking && view_state != VIEW_TACTICAL_MAP)
        g2d_fill_chamfered_rect_blend(0, 0, screen_width, screen_height, 0, NIGHT_VISION_TINT);
    if (raised)
        for (int i = 0; i < 3; ++i) light->ambient[i] = saved_ambient[i];
    d->PopWorldMatrix();
}
