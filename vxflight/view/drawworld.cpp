// The frame of the flight screen, in its fixed order: the camera is settled
// before anything is drawn, the sky before the scene, the world before the
// 2-D layers and the cockpit before the menus.
#include "vxflight/view/drawworld.h"

#include <cstdlib>

#include "engine/effects/effectlist.h"
#include "engine/effects/effectscene.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/shadermanager.h"
#include "engine/models/model_instance.h"
#include "vxflight/view/camera.h"
#include "vxflight/hud/cockpit.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/view/g2d.h"
#include "vxflight/view/horizon.h"
#include "vxflight/hud/hud.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/menus/menu.h"
#include "vxflight/people/people.h"
#include "vxflight/world/region.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/planet/planets.h"
#include "terrain/pte.h"

float field_of_view = 60.0f;
int32_t frame_centre_x = 0, frame_half_width = 0, frame_centre_y = 0, frame_half_height = 0;
int32_t drawn_presence = -128;
uint32_t drawn_external_yaw = 0, drawn_external_pitch = 0, drawn_external_roll = 0;
float drawn_external_distance = 0.0f;
int32_t drawn_view_state = -1;
float frame_near_plane = 2.0f, frame_far_plane = 90000.0f;
void (*draw_pass_observer)(int pass) = nullptr;

namespace {

constexpr float FRAME_FAR = 90000.0f;

// Built on first use, destroyed at exit.
Viewport& frame_viewport()
{
    static Viewport v;
    return v;
}

// The palette comes back from the tactical map's remote view when the frame
// draws another region than it did, and the models of the region the map
// drew last are hidden, which takes their hardpoint effects (spotlight
// flares) off the effect list: the next draw of that region makes them anew.
void region_change(region* r)
{
    if (r == tactical_drawn_region) return;
    palette_load(0);
    region* shown = tactical_drawn_region;
    if (!shown) return;
    for (object_header* o = region_first_object(shown); o; o = region_next_object(shown)) {
        if (!(o->flags & OBJFLAG_HEADER) || (o->flags & OBJFLAG_TRAIL_TRIANGLE) || !o->model) continue;
        o->model->SetHidden(0);
        o->model->SetHidden(1);
    }
}

void set_frame_viewport(region* r)
{
    float near_plane = 2.0f;
    if (region_is_surface(r)) near_plane = 0.6f;
    const craft_slot* slot = player_object ? craft_slot_of(player_object) : nullptr;
    if (view_state == 24 && slot && slot->kind_flags[KIND_FLAG_ON_FOOT]) {
        near_plane = 0.05f;
        field_of_view = 85.0f / zoom_factor;
        if (zoom_factor != 1.0f) near_plane = 0.6f;
    }
    Viewport& v = frame_viewport();
    v.x = 0;
    v.y = 0;
    v.width = screen_width;
    v.height = screen_height;
    v.ortho = 0;
    v.fov = field_of_view;
    v.near_plane = near_plane;
    v.far_plane = FRAME_FAR;
    frame_near_plane = near_plane;
    frame_far_plane = FRAME_FAR;
    g_renderer->SetViewport(0, v);
    g_renderer->SelectViewport(0);
    g_renderer->GetProjMatrix(g2d_projection);
}

// The planet's clock follows the game clock; it stands still at 0 while the
// player on foot looks through the DIE device's third mode.
void set_planet_time(const region* r)
{
    if (!r->entrance) return;
    constexpr int32_t VIEW_ON_FOOT = 24;
    if (view_state == VIEW_ON_FOOT && player_object && player_object->person_state[0] == 3) {
        pte2SetTimeOfDay(0);
        return;
    }
    uint32_t day = planet_site_day_length(r->entrance);
    if (day == 0) day = uint32_t(pte2PlanetDayMinutes());
    if (day == 0) return;
    pte2SetTimeOfDay(int32_t((uint32_t(game_minute) + uint32_t(script_time_offset)) % day));
}

void draw_world(region* r)
{
    const bool surface = region_is_surface(r);
    if (surface) {
        palette_pulse();
        set_planet_time(r);
    } else {
        skybox_draw(&camera_transform, r);
    }
    space_background_draw(r, &camera_transform, 0);

    g_renderer->SetState(RS_DEPTH_TEST, 1);
    g_renderer->SetState(RS_DEPTH_WRITE, 1);
    region_post_update(r);
    drawn_presence = -128;

    g_renderer->PushState(RS_FOG, 0);
    const vec3d saved_origin = render_origin;
    draw_region_scene(r);
    const uint32_t fog = g_renderer->GetState(RS_FOG);
    g_renderer->PopState(RS_FOG);

    if (!surface || DebugLog) lens_flare_draw(r);
    g2d_end();
    if (DebugLog) debug_inspector_draw();

    // The particle effects of the frame draw under the scene's camera, with
    // the fog the scene left wanted; their quads are in world coordinates.
    g_renderer->PushState(RS_FOG, fog);
    effect_lists_draw(&camera_transform);
    g_renderer->PopState(RS_FOG);
    render_origin = saved_origin;
}

}  // namespace

void draw_all()
{
    field_of_view = 60.0f;
    region* r = camera_step();
    if (!r) {
        fatal_error("NULL region in draw_all()");
        game_shutdown();
        std::exit(1);
    }
    region_change(r);

    hud_clip_full_screen();
    frame_centre_x = frame_half_width = (g2d_clip.right + 1 - g2d_clip.left) >> 1;
    frame_centre_y = frame_half_height = (g2d_clip.bottom + 1 - g2d_clip.top) >> 1;
    const bool world = !(perscan_shown && view_state == 0);
    if (!g_renderer) return;

    g_renderer->SetState(RS_CULL_MODE, CULL_COUNTER_CLOCKWISE);
    set_frame_viewport(r);
    frame_clear_and_begin_2d();

    const auto passed = [](int pass) {
        if (draw_pass_observer) draw_pass_observer(pass);
    };
    if (world) draw_world(r);
    passed(0);
    if (!region_is_surface(r)) ShaderManager::Instance()->DoGlowPass();
    passed(1);

    cockpit_draw(r, &camera_transform);
    drawn_view_state = view_state;
    passed(2);
    menu_update();
    menu_draw_tooltip();
    if (debug_overlay_on) debug_overlay_draw();
    passed(3);
}

void draw_region_scene(region* r)
{
    const Matrix4 identity;
    g_renderer->LoadViewMatrix(identity);
    g_renderer->LoadWorldMatrix(identity);
    scene_drawn = 1;
    region_draw_scene(r);
    if (!scene_drawn) return;
    drawn_external_yaw = external_yaw;
    drawn_external_pitch = external_pitch;
    drawn_external_roll = external_roll;
    drawn_external_distance = external_distance;
}

void frame_clear_and_begin_2d()
{
    g2d_clear_screen();
    g_renderer->SetState(RS_FOG, 0);
    g_renderer->SetState(RS_LIGHTING, 0);
    g_renderer->SetState(RS_DEPTH_TEST, 0);
    g_renderer->SetState(RS_DEPTH_WRITE, 1);
    g_renderer->SetState(RS_AMBIENT, 0xFFFFFFFEu);
    g2d_begin();
}

void effect_lists_draw(const xform3d* view)
{
    g_renderer->PushViewMatrix();
    g_renderer->LoadViewIdentity();
    Matrix4 m;
    xform3d_to_matrix(&m, view);
    g_renderer->LoadViewMatrix(m);
    g_renderer->PushWorldMatrix();
    g_renderer->LoadWorldIdentity();
    EffectList::Global().RunFramePasses();
    // The render nodes, beams and flashes under the same camera: captured
    // nodes carry their own matrices, a node that follows a world frame
    // (a death cloud) and the tunnel's turn take the camera's view.
    EffectScene::Instance()->Draw();
    g_renderer->PopWorldMatrix();
    g_renderer->PopViewMatrix();
}
