// One frame of the tactical map in place of the world view: the camera, the
// static screen of a lost link, the space background, the growing grid, the
// camera limits of the planet levels, the region's scene, the object
// symbols with their data labels, the altitude stalks, the ground and
// weapon-target markers and the waypoints; then the command bars, the
// pop-up menus and the tooltip. While drawing it fills the pick list the
// mouse step picks from.

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/effects/effectscene.h"
#include "engine/graphics/bitmap.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/shadermanager.h"
#include "host/win/crand.h"
#include "terrain/pte.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/dynamics/hull.h"
#include "vxflight/hud/cockpit.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/menu.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/people/people.h"
#include "vxflight/planet/planets.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/drawsource.h"
#include "vxflight/view/drawworld.h"
#include "vxflight/view/g2d.h"
#include "vxflight/view/horizon.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/world/waypoint.h"

namespace {

constexpr float FAR_PLANE = 80000000.0f;
// 2 to the 25th. With 32 lines on either side of the centre the grid reaches 2 to the 30th in each
// direction.
constexpr double GRID_SPACING = 33554432.0;
constexpr int GRID_HALF_LINES = 32;
// An object being evacuated (flag word).
constexpr uint32_t OBJFLAG_EVACUATING = 0x8000000u;
// Nearest depth the map projects.
constexpr double NEAREST_DEPTH = 1.0 / 2097152.0;
constexpr int WHITE = 15;

Viewport& map_viewport()
{
    // Built on the first call and kept between frames; set_viewport fills in its fields again each
    // time.
    static Viewport v;
    return v;
}

// Phase of the target flare, 0 to 1999, kept between frames. It advances two per millisecond, so
// one cycle takes about a second.
uint32_t flare_clock = 0;

// A palette colour of the constant palette as ARGB, alpha 255.
uint32_t default_argb(int index)
{
    // Palette parts are multiplied by 4 to fill a byte, so they must not exceed 63: an entry of
    // 63, 48, 0 gives 0xFFFCC000. The mask wraps an index beyond 255 back into the table.
    const uint8_t* p = &palette_default[3 * (index & 255)];
    return 0xFF000000u | uint32_t(p[0] * 4) << 16 | uint32_t(p[1] * 4) << 8 | uint32_t(p[2] * 4);
}

// Region point into the eye's space (relative to render_origin as the view
// transform is).
vec3d to_view(const vec3d& p)
{
    // The origin is subtracted while the numbers are still doubles, before the rotation. The
    // result depends on tacops_view, so on a planet points must be projected after planet_levels
    // has rebuilt it.
    vec3d rel;
    vec3d_sub(&rel, &p, &render_origin);
    vec3d v;
    mat3f_transform(&v, &rel, &tacops_view.rotation);
    vec3d_add_to(&v, &tacops_view.position);
    return v;
}

// In front of the camera and inside the 90-degree cone.
bool in_view(const vec3d& v) { return v.z >= NEAREST_DEPTH && std::fabs(v.x) < v.z && std::fabs(v.y) < v.z; }

bool project(const vec3d& world, int32_t* sx, int32_t* sy, vec3d* view = nullptr)
{
    const vec3d v = to_view(world);
    // The eye-space point is handed back even when the test below rejects it, but sx and sy are
    // left untouched then, so a caller must check the result before using them.
    if (view) *view = v;
    if (!in_view(v)) return false;
    view_to_screen(v.x, v.y, v.z, sx, sy);
    return true;
}

}  // namespace

bool tacops_project(const vec3d* world, int32_t* sx, int32_t* sy) { return project(*world, sx, sy); }

namespace {

// Whole-number scaling that drops the fraction: at 1024 wide, 25 units give 40 pixels and 3 units
// give 4.
int units_x(int n) { return n * screen_width / 640; }
int units_y(int n) { return n * screen_height / 480; }

// Lines are pulled toward the eye so that the far map (up to 2^31 away)
// stays inside the depth range; their screen places do not change.
void world_line(const vec3d& a, const vec3d& b, uint32_t argb) { g2d_world_line(&tacops_view, &a, &b, argb, 1); }

// The lost link: white noise in runs over about one row in four.
void static_screen()
{
    // This path replaces the whole map frame, so it clears any screen flash and runs the menus
    // itself; tacops_draw returns straight after it.
    screen_flash_level = 0;
    g2d_clear_screen();
    g2d_noise_rows(0, 0, screen_width, screen_height, 3);
    menu_update();
}

void set_viewport(bool surface)
{
    hud_clip_full_screen();
    frame_centre_x = frame_half_width = screen_width / 2;
    frame_centre_y = frame_half_height = screen_height / 2;
    // The frame centre and half sizes above are set even without a renderer, as the 2-D projection
    // of symbols still runs then.
    if (!g_renderer) return;
    Viewport& v = map_viewport();
    v.x = 0;
    v.y = 0;
    v.width = screen_width;
    v.height = screen_height;
    v.ortho = 0;
    v.fov = 60.0f;
    // The near plane is close on a surface, where the eye can be near the ground, and farther out
    // in space.
    v.near_plane = surface ? 0.6f : 10.0f;
    v.far_plane = FAR_PLANE;
    g_renderer->SetViewport(0, v);
    g_renderer->SelectViewport(0);
    // The projection is read back once the viewport has been selected, and kept for the 2-D
    // layer's own world lines.
    g_renderer->GetProjMatrix(g2d_projection);
    ShaderManager::Instance()->ResetFrameLists();
    g_renderer->SetState(RS_CULL_MODE, CULL_COUNTER_CLOCKWISE);
    frame_clear_and_begin_2d();
}

// A square grid in the plane of the look-at point, growing from the centre.
void draw_grid(uint32_t blink)
{
    // The lines keep to fixed x and y about the region's centre; just their height follows the
    // look-at point. tacops_marker3d drops its stalks in space to this same height.
    const double z = tacops_camera_pos.z, reach = GRID_HALF_LINES * GRID_SPACING;
    for (int i = -GRID_HALF_LINES; i <= GRID_HALF_LINES; ++i) {
        const int colour = tacops_grid_colour(i, blink);
        // A negative colour means that the growth has not reached this line yet.
        if (colour < 0) continue;
        const uint32_t argb = default_argb(colour);
        const double at = i * GRID_SPACING;
        world_line(vec3d{at, -reach, z}, vec3d{at, reach, z}, argb);
        world_line(vec3d{-reach, at, z}, vec3d{reach, at, z}, argb);
    }
}

// The camera limits of the planet map's levels. The planet's own drawing
// (texture, climate bands, hours, regions, zones, scenes) needs a loaded
// planet map.
void planet_levels(const region* r)
{
    char key[64] = "";
    // The key is lower-cased for the comparison and the load below, and cut to 63 characters. The
    // end mark is written after each character, and a missing key leaves the text empty.
    for (size_t i = 0; r->key && r->key[i] && i + 1 < sizeof key; ++i) {
        key[i] = char(std::tolower(uint8_t(r->key[i])));
        key[i + 1] = 0;
    }
    // The planet is loaded just when the name differs from the current one, so staying on one
    // planet costs a comparison per frame.
    if (!pte2CurrentPlanet || std::strcmp(pte2CurrentPlanet->name, key) != 0) {
        pte2LoadPlanet(key);
        pte_request_refresh();
    }
    // The viewing distance picks the level. Level 2 has one fixed distance: 100000 lands in this
    // middle band and is replaced by TACOPS_CELL, whereas levels 1 and 3 keep the distance they
    // came with.
    if (tacops_view_distance > 819200.0f) {
        tacops_scale_level = 1;
    } else if (tacops_view_distance > 25600.0f) {
        tacops_scale_level = 2;
        tacops_view_distance = float(TACOPS_CELL);
    } else {
        tacops_scale_level = 3;
    }
    // The upper limit is applied after the level is chosen, so shortening the distance here does
    // not change the level in this frame.
    const double range = planet_map_range();
    if (tacops_view_distance > range) tacops_view_distance = float(range);
    if (tacops_scale_level >= 2) {
        // The terrain follows the map's look-at point, seen from its eye.
        camera_anchor = tacops_camera_pos;
        vec3d_sub(&camera_offset, &tacops_camera_pos, &tacops_eye);
        pte_update_view(const_cast<region*>(r), &tacops_view.rotation, 1, tacops_scale_level >= 3);
    }
    if (tacops_scale_level == 1) {
        // The whole-planet view is pinned: at a distance of 1000000 the look-at point sits at x =
        // -150000, y = 0. The height is read last because it depends on the x and y just set.
        tacops_camera_pos.x = -0.15 * tacops_view_distance;
        tacops_camera_pos.y = 0.0;
        tacops_camera_pos.z = planet_ground_height(&tacops_camera_pos);
    } else {
        tacops_camera_pos.z = planet_ground_height(&tacops_camera_pos);
    }
    // Distance and look-at point may both have changed above, so the view is rebuilt before
    // anything is projected, and the world camera takes a copy to draw from the same eye.
    tacops_update_view();
    camera_transform = tacops_view;
}

void draw_scene(region* r, bool surface)
{
    // Region objects are drawn in space and on the nearest planet level; on levels 1 and 2 they
    // would be too small, and just the effect scene is drawn.
    const bool close = !surface || tacops_scale_level == 3;
    if ((tacops_filter & TACOPS_SHOW_OBJECTS) && close && g_renderer) draw_region_scene(r);
    if (g_renderer) {
        ShaderManager::Instance()->DoGlowPass();
        if (close) effect_lists_draw(&tacops_view);
        else EffectScene::Instance()->Draw();
    }
    g2d_end();
}

// The weapon target's flare: it grows over a second and fades over two.
void draw_weapon_target(int32_t frame_ms)
{
    // A negative frame time counts as 0, as the unsigned sum would otherwise jump. Wrapping at
    // 2000 keeps the fade's subtraction below from going under zero. The clock runs on even while
    // the target is out of view.
    flare_clock += 2u * uint32_t(frame_ms > 0 ? frame_ms : 0);
    if (flare_clock > 1999u) flare_clock = 0;
    int32_t sx, sy;
    vec3d v;
    if (!project(tacops_weapon_target, &sx, &sy, &v)) return;
    const int def = info_item_def_index(info_bay_slot_item(tacops_weapon_slot));
    // An item without a definition gets range 0, which still leaves a radius of one pixel below.
    const float range = def >= 0 && def < object_def_count ? object_def_table[def].max_range : 0.0f;
    int32_t ex, ey;
    // Measures the weapon's range in pixels by projecting a second point at the same depth, twice
    // the range to the side. Half the distance between the two, plus one, is the radius r.
    view_to_screen(v.x + 2.0 * range, v.y, v.z, &ex, &ey);
    const int r = (ex - sx) / 2 + 1;
    // Growth ends at phase 1000 with 1.25 times the radius: r = 80 gives 100. The 64-bit product
    // holds even when a near target makes r very large.
    const int half = int(int64_t(r) * int64_t(std::min<uint32_t>(flare_clock, 1000u)) / 800);
    // Alpha falls evenly over the whole cycle: 255 at phase 0, 127 at 1000. The colour parts below
    // are scaled by the same alpha, so the flare dims as it turns transparent.
    const uint32_t a = 255u * (2000u - flare_clock) / 2000u;
    const uint8_t* p = &palette_default[3 * (tacops_weapon_target_set == 2 ? 99 : 79)];
    const uint32_t colour = a << 24 | (p[0] * 4u * a / 256u) << 16 | (p[1] * 4u * a / 256u) << 8 | (p[2] * 4u * a / 256u);
    BitmapNode* flare = bitmap_load("flare4.bmp", 0, 0, 0);
    if (flare) g2d_draw_bitmap(sy - half, sy + half, sx - half, sx + half, flare, 1, colour);
}

void draw_ground_point()
{
    int32_t sx, sy;
    vec3d v;
    if (!project(tacops_ground_point, &sx, &sy, &v)) return;
    // The circle shrinks with depth but not below 3 pixels: depth 50 gives 20, depth 1000 gives 3.
    // NEAREST_DEPTH keeps the division from zero, and its largest result, 2097152000, still fits
    // an int.
    const int r = std::max(3, int(1000.0 / v.z));
    const int c = tacops_ground_marker_colour;
    g2d_circle(sx, sy, r, c, 255);
    g2d_line(sx - r, sy, sx - r - 25, sy, c, 1);
    g2d_line(sx + r, sy, sx + r + 25, sy, c, 1);
    g2d_line(sx, sy - r, sx, sy - r - 25, c, 1);
    g2d_line(sx, sy + r, sx, sy + r + 25, c, 1);
}

void draw_stalks(bool surface)
{
    for (int i = 0; i < radar_contact_count; ++i) {
        const radar_contact& c = radar_contacts[i];
        if (!c.object) continue;
        dynamic* d = static_cast<dynamic*>(c.object);
        // Objects that tacops_draw_objects hides on a surface must lose their stalks too, or a
        // line would stand there without a symbol.
        if (surface && (c.object->flags & OBJFLAG_DYNAMIC) && !tacops_object_shown(d)) continue;
        // With debug logging on, the player's single stalk becomes a field of 16 by 16, half a
        // radius apart. On a surface this shows the terrain height found around the craft: for
        // radius 20 it runs from -80 to 70 in x and y.
        if (DebugLog && d == player_object) {
            const double step = d->radius * 0.5;
            for (int gx = -8; gx < 8; ++gx)
                for (int gy = -8; gy < 8; ++gy) {
                    const vec3d p{c.position.x + gx * step, c.position.y + gy * step, c.position.z};
                    tacops_marker3d(&p, c.colour, surface, false, float(0.4 * step), true);
                }
            continue;
        }
        tacops_marker3d(&c.position, c.colour, surface, false, 4.0f, true);
    }
}

}  // namespace

// ---- helpers the tests hold to the rules ----------------------------------------------------------

int tacops_grid_colour(int line, uint32_t blink_phase)
{
    const int64_t u = 2 * int64_t(blink_phase) - (line < 0 ? -line : line);
    if (u < 0) return -1;
    return u < 16 ? int(159 - u) : 106;
}

int tacops_zone_outline_step(int zone_index, uint32_t clock)
{
    // Outlines start after 4000 on the clock and then gain one step per 32, each zone waiting as
    // many steps as its index modulo 62. Zone 65 waits 3, so at 4320, ten steps in, it stands at
    // 7; the result stops at 24.
    if (clock <= 4000u) return 0;
    const int64_t p = (int64_t(clock) - 4000) / 32;
    if (p == 0) return 0;
    const int64_t d = zone_index % 62;
    if (d > p) return 0;
    const int64_t s = p - d;
    return s <= 0 ? 0 : int(s < 24 ? s : 24);
}

int tacops_label_length(uint32_t blink_phase, int n)
{
    // Gives the number of characters of a label that types itself out after a delay of n phases,
    // one character every two phases: phase 20 with n = 10 shows 5. The wide types keep a negative
    // n from comparing as a huge number.
    if (int64_t(n) >= int64_t(blink_phase)) return 0;
    return int((int64_t(blink_phase) - n) / 2);
}

bool tacops_object_shown(const dynamic* obj)
{
    if (!obj) return false;
    // The flag is tested first because the pointer may be a plain object record cast to dynamic,
    // which does not have the slot, crew and owner fields.
    if ((obj->flags & OBJFLAG_DYNAMIC) &&
        (obj->slot_index >= 0 || obj->crew_index >= 0 || dynamic_is_player_unit(obj) ||
         (obj->owner && dynamic_is_command_craft(obj->owner))))
        return true;
    if (tacops_scale_level == 3) return true;
    // On the farther levels, and for plain objects as well as strangers, just an evacuation or the
    // player's own selection brings a symbol up.
    return (obj->flags & OBJFLAG_EVACUATING) || obj == tacops_selection;
}

void tacops_world_label(const char* text, int dx, int dy, const vec3d* point, int style, int font, uint32_t argb,
                        int max_length)
{
    if (!text || !point) return;
    int32_t sx, sy;
    if (!project(*point, &sx, &sy)) return;
    char cut[256];
    std::snprintf(cut, sizeof cut, "%s", text);
    // A negative length leaves the text whole and 0 empties it, so a result of tacops_label_length
    // can be passed as it is. The copy is needed because the caller's text is const.
    if (max_length >= 0 && size_t(max_length) < sizeof cut) cut[max_length] = 0;
    // g2d_font_text takes 0x00BBGGRR colours.
    const uint32_t bgr = (argb & 0xFF) << 16 | (argb & 0xFF00) | (argb >> 16 & 0xFF);
    g2d_font_text(cut, sx + dx, sy + dy, style, font, bgr, 0x3F3F3Fu, 1, 1);
}

void tacops_marker3d(const vec3d* point, int colour, bool ground_mark, bool label, float size, bool line)
{
    const bool surface = viewed_region && region_is_surface(viewed_region);
    vec3d foot = *point;
    if (surface) {
        // On a surface the foot is where a vertical line through the point, 100 km up and down,
        // meets the terrain. It also works for a point below the ground, whose stalk then runs
        // upward.
        const vec3d top{point->x, point->y, point->z + 100000.0};
        const vec3d bottom{point->x, point->y, point->z - 100000.0};
        foot.z = segment_hits_terrain(viewed_region, &top, &bottom, nullptr);
        if (DebugLog) world_line(top, bottom, 0xFF0000FFu);
    } else {
        // In space there is no ground, so the foot lies in the plane that draw_grid uses, and the
        // stalk shows the height above or below the grid.
        foot.z = tacops_camera_pos.z;
    }
    const uint32_t argb = default_argb(colour);
    if (line) world_line(*point, foot, argb);
    if (ground_mark) {
        // Six spokes about the foot, turned with the camera.
        const double reach = 1.875 * size;
        vec3d side, up;
        // The camera's second and third axes span the spokes, but their z is set to 0, so the star
        // lies flat at the foot's height. A spoke along a tilted axis comes out shorter than
        // reach; size 8 gives at most 15.
        mat3f_column(&tacops_camera.rotation, &side, 1);
        mat3f_column(&tacops_camera.rotation, &up, 2);
        for (int k = 0; k < 6; ++k) {
            const double a = k * 3.14159265358979 / 3.0;
            const vec3d dir{side.x * std::cos(a) + up.x * std::sin(a), side.y * std::cos(a) + up.y * std::sin(a), 0.0};
            const vec3d end{foot.x + dir.x * reach, foot.y + dir.y * reach, foot.z};
            world_line(foot, end, argb);
        }
    }
    if (label) {
        char text[32];
        // The height over the foot is printed in feet, 0.3048 m each: 305 m reads 1000. It is
        // negative when the point lies below the foot.
        std::snprintf(text, sizeof text, "%d", int((point->z - foot.z) / 0.3048));
        const vec3d middle{point->x, point->y, (point->z + foot.z) / 2};
        tacops_world_label(text, 0, 0, &middle, 265, 0, default_argb(10), -1);
    }
}

void tacops_draw_objects(bool surface)
{
    // The time step is the global frame_ms, as this function takes none. The flare is drawn first
    // so that the symbols lie on top of it.
    if (tacops_weapon_target_set && tacops_scale_level != 1) draw_weapon_target(frame_ms);
    const bool level1 = tacops_scale_level == 1;
    bool selection_seen = false;
    // The large cross drawn at the end starts from the mouse position and moves to the selected
    // object when that one is drawn in this frame.
    int32_t sel_x = mouse_x, sel_y = mouse_y;
    for (int i = 0; i < radar_contact_count; ++i) {
        const radar_contact& c = radar_contacts[i];
        if (!c.object) continue;
        dynamic* d = static_cast<dynamic*>(c.object);
        // The whole-planet level shows the player alone, with x halved to match the scale of that
        // map.
        if (level1 && d != player_object) continue;
        vec3d pos = c.position;
        if (level1) pos.x *= 0.5;
        int32_t sx, sy;
        vec3d v;
        // An object outside the view leaves the loop here, so it gets no pick entry either and
        // cannot be clicked.
        if (!project(pos, &sx, &sy, &v)) continue;
        const bool dynamic_record = (c.object->flags & OBJFLAG_DYNAMIC) != 0;
        if (surface && dynamic_record && !tacops_object_shown(d)) continue;
        const bool evacuating = dynamic_record && (d->flags & OBJFLAG_EVACUATING);
        const bool selected = d == tacops_selection;
        if (evacuating) {
            g2d_text(" EVAC ", sx, sy - units_y(2), 265, 2, WHITE << 16, 1);
            if (selected) g2d_circle(sx, sy, 17, WHITE, 255);
        } else if (selected) {
            g2d_circle(sx, sy, 5, WHITE, 255);
        }
        const int kind = 1 | (tacops_filter & TACOPS_OPAQUE_LABELS ? 0x100 : 0);
        if (tacops_filter & TACOPS_SHOW_LABELS) {
            hud_draw_contact(dynamic_record ? d : nullptr, &tacops_eye, &v, c.colour, kind, 1, 0, 0);
        } else if ((tacops_filter & TACOPS_SHOW_OBJECTS) && (selected || evacuating)) {
            // With labels switched off, the selected object and those being evacuated keep theirs
            // as long as objects are shown.
            hud_draw_contact(dynamic_record ? d : nullptr, &tacops_eye, &v, c.colour, kind, 1, 0, 0);
        }
        if (selected) {
            selection_seen = true;
            sel_x = sx;
            sel_y = sy;
        }
        // The entry stores the index i into radar_contacts, so it holds until the contacts are
        // built again; tacops_draw empties the pick list before each rebuild.
        tacops_pick_add(sx, sy, i, 0, TACOPS_PICK_OBJECT, nullptr);
        if (sx >= g2d_clip.left && sx < g2d_clip.right && sy >= g2d_clip.top && sy < g2d_clip.bottom)
            g2d_plot(sx, sy, c.colour);
    }
    if (tacops_ground_point_set && !level1) draw_ground_point();
    // While an object is being chosen for a waypoint, the cross marks the current selection, or
    // the mouse if nothing selected is in view.
    if (tacops_mouse_mode == TACOPS_MOUSE_OBJECT_WAYPOINT && !level1) {
        (void)selection_seen;
        g2d_line(sel_x - units_x(25), sel_y - units_y(25), sel_x + units_x(25), sel_y + units_y(25), WHITE, 1);
        g2d_line(sel_x - units_x(25), sel_y + units_y(25), sel_x + units_x(25), sel_y - units_y(25), WHITE, 1);
    }
}

void tacops_draw_waypoints(bool surface)
{
    waypoint_set* sets = waypoint_table_base();
    for (int craft = 0; craft < WAYPOINT_SETS; ++craft) {
        const waypoint_set& w = sets[craft];
        int colour = 4;
        // The selected craft's white comes first in the chain, so it replaces the colour of its
        // kind. The rest follow the craft numbering: 0 the command craft, then blocks of 16.
        if (craft == tacops_selected_craft) colour = WHITE;
        else if (craft == 0) colour = 7;
        else if (craft <= 16) colour = 10;
        else if (craft <= 32) colour = 14;
        else if (craft <= 48) colour = 9;
        const uint32_t argb = default_argb(colour);
        // Placing a waypoint for this craft brings back its heights and distances, even where the
        // filter hides them.
        const bool editing = craft == tacops_selected_craft && tacops_mouse_mode == TACOPS_MOUSE_POINT_WAYPOINT;

        struct Kept {
            int index;
            int32_t sx, sy;
        } kept[WAYPOINTS_PER_SET];
        int kept_count = 0;
        // Has to be -2: with -1 the test previous == i - 1 would hold for waypoint 0 and draw a
        // leg from a position that was not set.
        int previous = -2;
        vec3d previous_pos;
        // The first empty action ends the route, while a waypoint of kind NONE is passed over and
        // the ones after it are still read.
        for (int i = 0; i < WAYPOINTS_PER_SET && w.action[i] != WAYPOINT_EMPTY; ++i) {
            if (w.kind[i] == WAYPOINT_NONE) continue;
            if (waypoint_goal_object(craft, i) != viewed_region) continue;
            vec3d pos = w.points[i];
            // An object waypoint follows its goal's present position, not the stored point, and is
            // dropped when the goal cannot be found.
            if (w.kind[i] == WAYPOINT_OBJECT) {
                const object_header* goal = waypoint_target_object(craft, i);
                if (!goal) continue;
                pos = goal->position;
            }
            if (surface) {
                const bool height_label = !(tacops_filter & TACOPS_HIDE_WP_ALTITUDE) || editing;
                tacops_marker3d(&pos, colour, true, height_label, 8.0f, true);
            }
            // Legs join direct neighbours. If waypoint 3 lies in another region, no line runs from
            // 2 to 4, which would suggest a path the craft does not fly.
            if (previous == i - 1) {
                world_line(previous_pos, pos, argb);
                if (!(tacops_filter & TACOPS_HIDE_WP_RANGE) || editing) {
                    vec3d d;
                    vec3d_sub(&d, &pos, &previous_pos);
                    char text[48];
                    hud_format_distance(text, sizeof text, nullptr, vec3d_length(&d));
                    const vec3d middle{(pos.x + previous_pos.x) / 2, (pos.y + previous_pos.y) / 2,
                                       (pos.z + previous_pos.z) / 2};
                    tacops_world_label(text, 0, 0, &middle, 265, 0, default_argb(WHITE), -1);
                }
            }
            // Recorded before the projection test, so a leg is drawn even when one of its ends is
            // out of view. The test decides just which symbols are kept.
            previous = i;
            previous_pos = pos;
            int32_t sx, sy;
            if (project(pos, &sx, &sy)) kept[kept_count++] = Kept{i, sx, sy};
        }

        char tag[16] = "";
        tacops_craft_tag(craft, tag, sizeof tag);
        // Symbols come in a second pass so that this craft's own legs and stalks do not cross over
        // them.
        for (int k = 0; k < kept_count; ++k) {
            const Kept& e = kept[k];
            const bool object_wp = w.kind[e.index] == WAYPOINT_OBJECT;
            if (object_wp) {
                g2d_fill_circle(e.sx, e.sy, units_x(3), colour, 255);
                // The pick entry points into the waypoint table itself, so the mouse step reaches
                // the stored point; for an object waypoint that is not the position drawn here.
                tacops_pick_add(e.sx, e.sy, craft, e.index, TACOPS_PICK_OBJECT_WAYPOINT, &w.points[e.index]);
            } else {
                g2d_fill_box(e.sx - units_x(3), e.sy - units_y(3), e.sx + units_x(3), e.sy + units_y(3), argb, 1);
                tacops_pick_add(e.sx, e.sy, craft, e.index, TACOPS_PICK_POINT_WAYPOINT, &w.points[e.index]);
            }
            char number[16];
            std::snprintf(number, sizeof number, "%d", e.index + 1);
            g2d_text(number, e.sx, e.sy, 9, 2, 0, 1);
            const bool bracketed = e.index == w.executing;
            if (bracketed)
                g2d_bracket_rect(e.sx - units_x(5), e.sy - units_y(5), e.sx + units_x(5), e.sy + units_y(5), colour, 1);
            // The craft's tag appears once at the first visible waypoint and again at the selected
            // one. It moves down from 7 to 9 units when the bracket of the waypoint being flown is
            // in the way.
            if (k == 0 || (craft == tacops_selected_craft && e.index == w.selected)) {
                const int below = units_y(7 + (bracketed ? 2 : 0));
                g2d_text(tag, e.sx, e.sy + below, 9, 0, colour, 1);
            }
        }
    }
}

void tacops_draw(int32_t frame_ms)
{
    field_of_view = 60.0f;
    // The PERSCAN page takes the whole screen and skips the map, its pick list and the command
    // bar.
    if (perscan_shown) {
        g2d_clear_screen();
        g2d_begin();
        perscan_draw();
        return;
    }
    if (!viewed_region) return;
    if (!tacops_place_camera(frame_ms)) {
        static_screen();
        return;
    }
    region* r = viewed_region;
    if (r != tactical_drawn_region) tactical_drawn_region = r;
    drawn_view_state = VIEW_STATE_TACTICAL_MAP;
    const bool surface = region_is_surface(r);

    set_viewport(surface);
    // At this point the level is still the one from before planet_levels runs below, so a change
    // of level reaches the background one frame later.
    if (!surface || tacops_scale_level <= 1) space_background_draw(r, &camera_transform, 0);
    if (surface) {
        // The day length comes from the region's entrance site, else from the loaded planet; if
        // both are 0 the hour is left alone, which also avoids dividing by zero. With 1440 minutes
        // a day, minute 3000 sets 120.
        uint32_t day = r->entrance ? planet_site_day_length(r->entrance) : 0;
        if (day == 0) day = uint32_t(pte2PlanetDayMinutes());
        if (day) pte2SetTimeOfDay(int32_t(uint32_t(game_minute) % day));
    }
    region_post_update(r);
    // Must be emptied before tacops_draw_objects and tacops_draw_waypoints add this frame's
    // entries, or clicks would find the places of the last frame.
    tacops_pick_count = 0;
    radar_contact_count = -1;
    radar_build_contacts(r);

    const uint32_t blink = tacops_clock / 32;
    if ((tacops_filter & TACOPS_GRIDLINES) && !surface) draw_grid(blink);
    if (surface) {
        // Comes before all surface drawing, because it fixes the level, the look-at height and the
        // view that the map, the scene and the symbols share.
        planet_levels(r);
        tacops_planet_map();
    }
    draw_scene(r, surface);

    // A slot that no longer holds a special weapon loses its target here, before
    // tacops_draw_objects would draw the flare for it. The mouse leaves target placement as well,
    // while its other modes are kept.
    if (!info_bay_slot_is_special(tacops_weapon_slot)) {
        tacops_weapon_slot = -1;
        tacops_weapon_target_set = 0;
        if (tacops_mouse_mode == TACOPS_MOUSE_WEAPON_TARGET) tacops_mouse_mode = TACOPS_MOUSE_NORMAL;
    }
    tacops_draw_objects(surface);
    if (tacops_scale_level != 1 && (tacops_filter & TACOPS_GRIDLINES)) draw_stalks(surface);
    if (tacops_filter & TACOPS_WAYPOINTS) tacops_draw_waypoints(surface);
    // The bars come after the whole map and before the menus, and the tooltip is last, so each
    // layer covers the one beneath it.
    tacops_command_bar(frame_ms);
    menu_update();
    menu_draw_tooltip();
}
