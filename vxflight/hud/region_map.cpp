// Page 0 of the left bottom display: a top-down map of the region around the
// controlled craft at the zoom the player chose. In space the radar contacts
// as coloured dots with height stems over a perspective grid towards the
// target; on a planet surface the terrain map picture, the heading line, the
// terrain sites with their buildings and the contacts lit by the radar
// sweep (their echo bytes, which the main loop ages).

#include <cmath>
#include <cstdio>
#include <vector>

#include "terrain/pte2.h"
#include "terrain/pte_hud.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/hud_instruments.h"
#include "vxflight/hud/info.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/menu.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/g2d.h"
#include "vxflight/world/angles.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/region.h"
#include "engine/math/vecmath.h"

namespace {

// Sizes are written for a screen 480 lines high and scaled to the real height, so 12 becomes 24 on
// 960 lines.
int v_units(int n) { return float_mul_div(float(n), float(screen_height), 480.0f); }

constexpr int STYLE_LEFT_TOP = 0, STYLE_LEFT_BOTTOM = 2, STYLE_RIGHT_TOP = 4, STYLE_CENTRE_TOP = 8;
constexpr uint32_t CLASS_MAP = 0x2, CLASS_MAP_IN_MODE_1 = 0x100;
constexpr int GRID_COLOUR = 106, HEADING_COLOUR = 95, SITE_COLOUR = 14, BUILDING_COLOUR = 15, BOX_COLOUR = 14;
constexpr int NO_TARGET_COLOUR = 111, FAR_COLOUR = 95, NEAR_COLOUR = 79, LABEL_COLOUR = 15;
constexpr float FAR_RANGE = 1000000.0f;
constexpr double MAP_CELL = 204800.0;
// Zoom is an exponent of two. On a surface, values up to 18 show the contact map and anything
// higher is held at 19, the map picture.
constexpr int SURFACE_ZOOM_MAX = 18, SURFACE_ZOOM_MAP = 19, SPACE_ZOOM_BASE = 26;
constexpr int MARKER_BRACKETS = 1;

// The drawing helpers below report to the hook through here before they draw; with no hook set,
// they only draw.
void shape(HudShapeKind kind, int x0, int y0, int x1, int y1, int colour)
{
    if (hud_shape_hook) hud_shape_hook({kind, x0, y0, x1, y1, colour});
}

void line(int x0, int y0, int x1, int y1, int colour)
{
    shape(HUD_SHAPE_LINE, x0, y0, x1, y1, colour);
    g2d_line(x0, y0, x1, y1, colour, 1);
}

void line_argb(int x0, int y0, int x1, int y1, uint32_t argb, int colour)
{
    shape(HUD_SHAPE_LINE, x0, y0, x1, y1, colour);
    g2d_line_rgb(x0, y0, x1, y1, argb, 1);
}

// The hook receives the packed ARGB value as its colour here, while lines and rectangles report a
// palette index.
void box(int x0, int y0, int x1, int y1, uint32_t argb)
{
    shape(HUD_SHAPE_BOX, x0, y0, x1, y1, int(argb));
    g2d_fill_box(x0, y0, x1, y1, argb, 0);
}

void rect(int x0, int y0, int x1, int y1, int colour, int clip)
{
    shape(HUD_SHAPE_RECT, x0, y0, x1, y1, colour);
    g2d_rect(x0, y0, x1, y1, colour, clip);
}

uint32_t fade_argb(int colour, int depth)
{
    int r, g, b, a;
    hud_map_fade(&r, &g, &b, &a, colour, depth);
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// "R" and "C" of the target, its label and its marker.
void target_texts(dynamic* self, dynamic* target, const vec3d& view_point, float range, int left, int right, int top,
                  int colour)
{
    char text[64];
    hud_format_distance(text, sizeof text, "R ", range);
    g2d_text(text, left + 1, top + v_units(12), STYLE_LEFT_TOP, 0, range >= FAR_RANGE ? FAR_COLOUR : NEAR_COLOUR, 1);
    const vec3d& v = self->velocity;
    vec3d offset;
    vec3d_sub(&offset, &target->position, &self->position);
    // The offset runs from the craft to the target, so a positive product means the craft's own
    // velocity closes on it. Components are cut to whole numbers first: 0.9 along an axis counts
    // as 0.
    const double dot = std::trunc(offset.x) * std::trunc(v.x) + std::trunc(offset.y) * std::trunc(v.y) +
                       std::trunc(offset.z) * std::trunc(v.z);
    // The figure is the craft's own speed; the target affects only its colour.
    std::snprintf(text, sizeof text, "C %ld", long(vec3d_length(&v)));
    g2d_text(text, right - 1, top + v_units(12), STYLE_RIGHT_TOP, 0, dot < 0.0 ? NEAR_COLOUR : FAR_COLOUR, 1);
    g2d_text(info_object_label(target), (left + right) / 2, top + 1, STYLE_CENTRE_TOP, 0, colour, 1);
    hud_draw_contact(target, &self->position, &view_point, colour, MARKER_BRACKETS, 0, 0, 0);
}

void no_target_texts(int left, int right, int top)
{
    const int c = hud_hidden ? hud_colour() : NO_TARGET_COLOUR;
    g2d_text("R 0", left + 1, top + v_units(12), STYLE_LEFT_TOP, 0, c, 1);
    g2d_text("C 0", right - 1, top + v_units(12), STYLE_RIGHT_TOP, 0, c, 1);
}

void zoom_label(int left, int bottom, int exponent)
{
    char text[32];
    // Exponent 3 prints x8. A negative or very large exponent prints x0 instead of being used as a
    // shift count.
    std::snprintf(text, sizeof text, "x%ld", exponent >= 0 && exponent < 62 ? long(1L << exponent) : 0L);
    g2d_text(text, left + 1, bottom - 1, STYLE_LEFT_BOTTOM, 0, LABEL_COLOUR, 1);
}

// True only when both ends lie beyond the same edge, in whichever order they come. For the range
// 10 to 20, ends 5 and 25 count as inside because the span crosses the map.
bool outside(int a, int b, int low, int high)
{
    return (a < low && b < low) || (a > high && b > high);
}

// Where the target's dot was drawn this frame, and in what colour; the
// contact entries keep their dots' screen points while the mouse is over
// the map.
struct Dots {
    bool mouse_inside;
    bool target_seen = false;
    int tx = 0, ty = 0;
    uint32_t target_argb = 0;
    void drawn(radar_contact& e, int x, int y, uint32_t argb, bool is_target)
    {
        if (mouse_inside) {
            e.screen_x = int16_t(x);
            e.screen_y = int16_t(y);
        }
        if (!is_target) return;
        target_seen = true;
        tx = x;
        ty = y;
        target_argb = argb;
    }
};

// The surface map's pixel transform of two terrain coordinates.
struct SurfaceMapping {
    // The craft sits at pixel (cx, cy), u is pixels per world unit and half is half the planet's
    // width, which moves the terrain origin from the corner to the middle.
    int cx, cy;
    double u, half;
    vec3d craft;
    int x(double p) const { return cx + int(std::trunc((p - (half + craft.y)) * u)); }
    // Terrain q runs against world x, hence half - craft.x. A larger world x therefore lies higher
    // on the map, which matches the contact dots.
    int y(double q) const { return cy + int(std::trunc((q - (half - craft.x)) * u)); }
};

}  // namespace

// Blends a palette colour towards white. Depth 0 leaves a channel of 0 at 223, and from depth 223
// upwards the plain palette colour comes out, so a low echo value looks bright and pale.
void hud_map_fade(int* red, int* green, int* blue, int* alpha, int colour, int depth)
{
    const int d = depth + 32 < 0 ? 0 : depth + 32 > 255 ? 255 : depth + 32;
    const int f = 255 - d;
    const uint8_t* p = &palette_default[(colour & 255) * 3];
    int* out[3] = {red, green, blue};
    for (int k = 0; k < 3; ++k) {
        // Palette entries are scaled by four before the blend, so 63 becomes 252.
        const int c = p[k] * 4;
        *out[k] = c + mul_div(255 - c, f, 255);
    }
    *alpha = 255;
}

// Adds the projected offset to *x and *y, so the caller must first set them to the map centre. The
// projection is parallel: m.y does not move the point and only feeds the optional depth.
void hud_map_project(vec3d* offset, int* x, int* y, int* depth, const vec3d* position, const mat3f* camera)
{
    craft_slot* s = craft_slot_of(player_object);
    vec3d rel;
    // Without a craft slot the position is subtracted from itself, and the point stays at the
    // centre it was given.
    vec3d_sub(&rel, position, s ? &s->position : position);
    vec3d m;
    mat3f_transform(&m, &rel, camera);
    if (offset) *offset = m;
    const double scale = std::ldexp(1.0, s ? s->value_4234 : 0);
    *x += int(std::trunc(m.x / scale));
    *y -= int(std::trunc(m.z / scale));
    if (depth) {
        const double length = vec3d_length(&m);
        const double up = length > 0.0 ? m.y / length : 0.0;
        // Level gives 40, straight along +y gives 8, and straight along -y gives 72, which is held
        // at 63. A zero offset counts as level.
        int k = int(std::trunc(-32.0 * up)) + 40;
        *depth = k < 0 ? 0 : k > 63 ? 63 : k;
    }
}

void hud_map_grid(int left, int right, int top, int bottom, int colour)
{
    dynamic* self = player_object;
    if (!self || !self->target) return;
    const int cx = (left + right) / 2, cy = (top + bottom) / 2;
    // Plane units are 65536 to the pixel, so the grid keeps its size at every zoom. For a map from
    // 0 to 100, g stands for 50 pixels and st for 10.
    const double g = double(cx - left) * 65536.0, st = double((right - left) / 10) * 65536.0;
    vec3d towards;
    vec3d_sub(&towards, &self->target->position, &self->position);
    mat3f R;
    orientation_from_direction(&R, towards);
    // A plane point goes through the frame of the target direction and then into the craft's own
    // axes, so the grid tilts as the craft turns relative to its target. The third component is
    // dropped, which makes the view parallel.
    const auto point = [&](double px, double py, int* sx, int* sy) {
        vec3d plane = {px, py, 0.0}, world, own;
        mat3f_transform(&world, &plane, &R);
        mat3f_transform_transposed(&own, &world, &self->orientation.rotation);
        *sx = cx + int(own.y / 65536.0);
        *sy = cy - int(own.x / 65536.0);
    };
    const auto grid_line = [&](double ax, double ay, double bx, double by) {
        int x0, y0, x1, y1;
        point(ax, ay, &x0, &y0);
        point(bx, by, &x1, &y1);
        line(x0, y0, x1, y1, colour);
    };
    (void)top;
    (void)bottom;
    for (int k = 0; k <= 10; ++k) {
        const double t = -g + k * st;
        grid_line(t, -g, t, g);
        grid_line(-g, t, g, t);
    }
    // Six arrow heads lie over the square grid, with tips on the plane's x axis from g back
    // towards the middle. On the 100-pixel map the first runs from (0, -50) to (50, 0) and on to
    // (0, 50).
    for (int k = 0; k <= 5; ++k) {
        const double t = g - k * st;
        grid_line(t - 5 * st, -g, t, 0.0);
        grid_line(t, 0.0, t - 5 * st, g);
    }
}

// At zoom 18 the scale is 640 / 262144, so a cell of 204800 units is 500 pixels wide; each further
// zoom step halves that.
void hud_map_site(const PteMapSite& site, int left, int right, int top, int bottom, const vec3d& craft, int zoom,
                  int planet_size)
{
    SurfaceMapping m{(left + right) / 2, (top + bottom) / 2, 640.0 / std::ldexp(1.0, zoom),
                     planet_size * MAP_CELL * 0.5, craft};
    const int x0 = m.x(site.i * MAP_CELL), x1 = m.x((site.i + 1) * MAP_CELL);
    const int y0 = m.y(site.j * MAP_CELL), y1 = m.y((site.j + 1) * MAP_CELL);
    if (outside(x0, x1, left, right) || outside(y0, y1, top, bottom)) return;
    rect(x0, y0, x1, y1, SITE_COLOUR, 1);
    for (int b = 0; b < site.building_count && site.buildings; ++b) {
        const PteMapBuilding& bd = site.buildings[b];
        if (!bd.has_bounds) continue;
        int bx0 = m.x(bd.p + bd.bounds[0]), bx1 = m.x(bd.p + bd.bounds[1]);
        int by0 = m.y(bd.q + bd.bounds[2]), by1 = m.y(bd.q + bd.bounds[3]);
        // A building narrower than a pixel would collapse to a line or a point, so it is widened
        // by one pixel on both sides: 50 to 50 becomes 49 to 51.
        if (bx0 == bx1) {
            --bx0;
            ++bx1;
        }
        if (by0 == by1) {
            --by0;
            ++by1;
        }
        if (outside(bx0, bx1, left, right) || outside(by0, by1, top, bottom)) continue;
        rect(bx0, by0, bx1, by1, hud_slow_blink() ? 0 : BUILDING_COLOUR, 1);
    }
}

void hud_map_sites(int left, int right, int top, int bottom, const mat3f* camera)
{
    (void)camera;
    const Pte2Planet* planet = pte2CurrentPlanet;
    craft_slot* s = craft_slot_of(player_object);
    if (!planet || !s) return;
    // Kept from frame to frame: the buildings of one site at a time.
    static std::vector<PteMapBuilding> buildings;
    // Each site is drawn before the next zone is fetched, because all zones share the one building
    // vector.
    for (const Pte2Mzone* zone = planet->zones; zone; zone = zone->next)
        hud_map_site(pte_map_site_of(*zone, &buildings), left, right, top, bottom, s->position, s->value_4234,
                     planet->size);
}

void hud_surface_map(int left, int right, int top, int bottom, const mat3f* camera)
{
    dynamic* self = player_object;
    craft_slot* s = craft_slot_of(self);
    if (!s || !camera) return;
    Dots dots{mouse_x >= left && mouse_x <= right && mouse_y >= top && mouse_y <= bottom};
    radar_build_contacts(hud_view_region());
    const int cx = (left + right) / 2, cy = (top + bottom) / 2;
    // L is negative and two pixels longer than half the width, so lines built from it reach just
    // past the map's edge.
    const int L = left - cx - 2;
    const double u = 640.0 / std::ldexp(1.0, s->value_4234);
    vec3d sweep = {1.0, 0.0, 0.0};
    int rho = 0;
    const int t = radar_sweep_ms;
    if (s->sensor_mode == 1) {
        // One turn takes 2000 ms. At 500 the angle is 0x4000, a quarter turn, and the line points
        // up; at 2000 the shift drops the carry and the angle is 0 again.
        const int32_t theta = mul_div(0x10000, t, 2000);
        int32_t C, S;
        angle_sin_cos(&C, &S, uint32_t(theta) << 16);
        // The line turns from the right towards the top of the map; the
        // direction it lights is the same on the map (x up, y right).
        sweep = {S / 1073741824.0, C / 1073741824.0, 0.0};
        line(cx, cy, cx - int(std::trunc(L * (C / 1073741824.0))), cy - int(std::trunc(L * (-S / 1073741824.0))),
             hud_colour());
    } else if (s->sensor_mode == 2 || s->sensor_mode == 3) {
        // The ring exists only while t is between 1500 and 2000. With a half width of 100, t =
        // 1750 gives radius 50, while t = 1000 gives 200, which is reset to 0 and lights nothing.
        rho = mul_div(cx - left, 2000 - t, 500);
        if (rho > 1 && rho < cx - left) {
            shape(HUD_SHAPE_CIRCLE, cx, cy, rho, 0, hud_colour());
            g2d_circle(cx, cy, rho, hud_colour(), 255);
        } else {
            rho = 0;
        }
    }
    const int d = screen_width >= 1024 ? 2 : 1;
    bool texts = false;
    for (int i = 0; i < radar_contact_count; ++i) {
        radar_contact& e = radar_contacts[i];
        object_header* o = e.object;
        dynamic* dyn = (o->flags & OBJFLAG_DYNAMIC) ? static_cast<dynamic*>(o) : nullptr;
        const uint32_t C = uint32_t(info_object_class_flags(static_cast<dynamic*>(o)));
        // The target passes this filter whatever its class, but outside the map classes it gets a
        // dot without texts, and the readouts then show zeros.
        const bool map_contact = (C & CLASS_MAP) || ((C & CLASS_MAP_IN_MODE_1) && s->radar_mode == 1);
        const bool is_target = o == self->target && o != self;
        if (!map_contact && !is_target) continue;
        vec3d rel;
        vec3d_sub(&rel, &o->position, &self->position);
        const int h = int(std::trunc(u * rel.y)), v = int(std::trunc(u * rel.x));
        const int X = cx + h, Y = cy - v;
        if (is_target && map_contact) {
            // The texts come before the test against the map's edges, so a target beyond them
            // still shows its range and marker.
            const vec3d vp = radar_view_point(&camera_transform, &o->position);
            // Range is measured between the surfaces, by taking both radii off the centre
            // distance.
            const float range = vec3d_length(&vp) - o->radius - self->radius;
            target_texts(self, static_cast<dynamic*>(o), vp, range, left, right, top, e.colour);
            texts = true;
        }
        if (!(left < X && X < right && top < Y && Y < bottom)) continue;
        if (s->sensor_mode == 1) {
            // Height is dropped, so only the bearing counts. A product above 0.95 means within
            // about 18 degrees on either side of the line.
            vec3d flat = {rel.x, rel.y, 0.0}, unit;
            vec3d_normalize(&unit, &flat);
            if (vec3d_dot(&unit, &sweep) > 0.95f) o->phase = 1;
        } else if ((s->sensor_mode == 2 || s->sensor_mode == 3) && rho != 0 && o->phase == 0) {
            // The ring lights only contacts whose echo is 0, so an echo already ageing is not
            // restarted, whereas the turning line restarts it on each pass.
            const vec3d offset = {double(h), double(v), 0.0};
            if (vec3d_within(&offset, float(rho))) o->phase = 1;
        }
        int k = o->phase;
        bool boxed = false;
        if (dyn) {
            // The byte is read as signed, so a negative value cannot win over the echo.
            const int pulse = static_cast<int8_t>(dyn->value_118);
            if (pulse > k) k = pulse;
            boxed = dyn->designation_timer != 0;
        }
        // An unlit contact is left out, but the target keeps its dot between sweeps.
        if (k == 0 && !is_target) continue;
        const uint32_t argb = fade_argb(e.colour, k);
        box(X - d, Y - d, X + d, Y + d, argb);
        if (boxed) rect(X - d - 1, Y - d - 1, X + d + 1, Y + d + 1, BOX_COLOUR, 0);
        dots.drawn(e, X, Y, argb, is_target);
    }
    if (!texts) no_target_texts(left, right, top);
    // Drawn after all contacts and one pixel larger than a dot, so that neighbours cannot cover
    // the blinking target.
    if (hud_fast_blink() && dots.target_seen) {
        const int b = screen_width >= 1024 ? 3 : 2;
        box(dots.tx - b, dots.ty - b, dots.tx + b, dots.ty + b, dots.target_argb);
    }
    zoom_label(left, bottom, SURFACE_ZOOM_MAP - s->value_4234);
}

void hud_region_map(int left, int right, int top, int bottom, const xform3d* view)
{
    dynamic* self = player_object;
    craft_slot* s = craft_slot_of(self);
    if (!s || !view) return;
    const mat3f* camera = &view->rotation;
    const int cx = (left + right) / 2, cy = (top + bottom) / 2;
    if (s->region_ptr && s->region_ptr->kind != 0) {
        // The held value is written back to the craft, so later zoom steps start from 19 and not
        // from a number further out.
        if (s->value_4234 > SURFACE_ZOOM_MAX) {
            s->value_4234 = SURFACE_ZOOM_MAP;
            if (pte_map_texture() != 0) hud_texture_make_opaque(pte_map_texture());
            pte_draw_map(left, top, right, bottom);
        }
        const int L = left - cx - 2;
        // L is negative, so heading 0 draws the line straight up and a positive sine leans it to
        // the right.
        line(cx, cy, cx - fixed_mul(L, player_attitude.heading_sin), cy + fixed_mul(L, player_attitude.heading_cos),
             HEADING_COLOUR);
        hud_map_sites(left, right, top, bottom, camera);
        if (s->value_4234 <= SURFACE_ZOOM_MAX) hud_surface_map(left, right, top, bottom, camera);
        return;
    }

    hud_map_grid(left, right, top, bottom, GRID_COLOUR);
    Dots dots{mouse_x >= left && mouse_x <= right && mouse_y >= top && mouse_y <= bottom};
    radar_build_contacts(hud_view_region());
    const int half = screen_width > 1023 ? 2 : 1;
    bool texts = false;
    for (int i = 0; i < radar_contact_count; ++i) {
        radar_contact& e = radar_contacts[i];
        object_header* o = e.object;
        if (!(uint32_t(info_object_class_flags(static_cast<dynamic*>(o))) & CLASS_MAP)) continue;
        vec3d offset;
        int X = cx, Y = cy;
        // X and Y must hold the centre beforehand, since the projection adds to them.
        hud_map_project(&offset, &X, &Y, nullptr, &o->position, camera);
        const bool is_target = o == self->target && o != self;
        if (is_target) {
            vec3d rel;
            vec3d_sub(&rel, &o->position, &self->position);
            const float range = vec3d_length(&rel) - o->radius - self->radius;
            const vec3d vp = radar_view_point(view, &o->position);
            target_texts(self, static_cast<dynamic*>(o), vp, range, left, right, top, e.colour);
            texts = true;
        }
        if (!(left < X && X < right && top < Y && Y < bottom)) continue;
        const uint32_t argb = radar_palette_argb(e.colour == 9 ? 135 : e.colour, 255);
        vec3d unit;
        vec3d_normalize(&unit, &offset);
        // The stem is ten pixels times the unit offset, so (0.6, 0, 0.8) goes 6 right and 8 up. It
        // shortens as the contact nears the view's y axis.
        line_argb(X, Y, X + int(10.0 * unit.x), Y - int(10.0 * unit.z), argb, e.colour);
        dots.drawn(e, X, Y, argb, is_target);
        // The target gets only its stem here; its box follows after the loop.
        if (!is_target) box(X - half, Y - half, X + half, Y + half, argb);
    }
    // The target's box comes last, on the blink.
    if (dots.target_seen && hud_fast_blink())
        box(dots.tx - half, dots.ty - half, dots.tx + half, dots.ty + half, dots.target_argb);
    if (!texts) no_target_texts(left, right, top);
    zoom_label(left, bottom, SPACE_ZOOM_BASE - s->value_4234);
}
