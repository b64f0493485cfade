// The tactical map's planet levels: on the whole-planet level the climate
// band boundaries and names, the hour lines, the planet's regions with
// self-spelling owner labels, the zone cells the mouse picks and the zone
// outlines that settle onto their cells; on the zone levels the terrain map
// picture under the zone's square, and its scene rectangles. Everything is drawn from the current
// planet record of the terrain engine; without one only the camera limits
// hold. The planet and terrain textures come with the terrain link.

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/graphics/bitmap.h"
#include "terrain/pte.h"
#include "terrain/pte2.h"
#include "vxflight/hud/hud.h"
#include "vxflight/menus/menu.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/planet/planets.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/planet/vxplanet.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/drawsource.h"
#include "vxflight/world/region.h"
#include "engine/math/vecmath.h"

namespace {

constexpr double CELL = TACOPS_CELL, HALF_CELL = TACOPS_CELL / 2;

uint32_t default_argb(int index)
{
    const uint8_t* p = &palette_default[3 * (index & 255)];
    return 0xFF000000u | uint32_t(p[0] * 4) << 16 | uint32_t(p[1] * 4) << 8 | uint32_t(p[2] * 4);
}

void line(double x0, double y0, double x1, double y1, double z, uint32_t argb)
{
    const vec3d a{x0, y0, z}, b{x1, y1, z};
    g2d_world_line(&tacops_view, &a, &b, argb, 1);
}

// An axis-aligned rectangle of world lines (x0..x1, y0..y1).
void outline(double x0, double y0, double x1, double y1, double z, uint32_t argb)
{
    line(x0, y0, x1, y0, z, argb);
    line(x1, y0, x1, y1, z, argb);
    line(x1, y1, x0, y1, z, argb);
    line(x0, y1, x0, y0, z, argb);
}

// A rectangle shrunk onto its place: half extents x 24 / step.
void settling_outline(double cx, double cy, double hx, double hy, int step, double z, uint32_t argb)
{
    const double k = 24.0 / step;
    outline(cx - hx * k, cy - hy * k, cx + hx * k, cy + hy * k, z, argb);
}

// A pick item where the point lies in front of the camera and on screen.
void pick_on_screen(const vec3d& point, int index, int kind)
{
    int32_t sx, sy;
    if (tacops_project(&point, &sx, &sy) && sx >= 0 && sx < screen_width && sy >= 0 && sy < screen_height)
        tacops_pick_add(sx, sy, index, 0, kind, &point);
}

bool name_has(const char* name, const char* part)
{
    char upper[64];
    size_t i = 0;
    for (; name && name[i] && i + 1 < sizeof upper; ++i) upper[i] = char(std::toupper(uint8_t(name[i])));
    upper[i] = 0;
    return std::strstr(upper, part) != nullptr;
}

}  // namespace

int tacops_zone_outline_colour(const Pte2Mzone* zone)
{
    int colour = 14;
    for (int i = 0; i < pte2ZoneSceneCount(zone); ++i) {
        const Pte2ScenePlacement* p = pte2ZoneSceneAt(zone, i);
        const char* name = p && p->scene ? p->scene->name : nullptr;
        if (name_has(name, "BASE_")) return 11;
        if (name_has(name, "_MBASE") || name_has(name, "_NBASE")) colour = 4;
    }
    return colour;
}

namespace {

void zone_cell_bounds(const Pte2Mzone* z, double half, double* a, double* b)
{
    *a = z->xCell * CELL - half;
    *b = -(z->zCell * CELL - half);
}

void climate_bands(const Pte2Planet* planet, double half, double z)
{
    const Pte2PlanetType* type = planet->type;
    if (!type || type->climateCount <= 0) return;
    const int n = type->climateCount < PTE2_TYPE_CLIMATES ? type->climateCount : PTE2_TYPE_CLIMATES;
    int boundary[PTE2_TYPE_CLIMATES + 1] = {};
    for (int k = 1; k < n; ++k) {
        boundary[k] = (type->climates[k - 1].rangeHigh + type->climates[k].rangeLow) / 2;
        const double x = (half - half * boundary[k] / 256.0) / 2;
        for (double s : {-1.0, 1.0}) line(s * x, -half, s * x, half, z, default_argb(11));
    }
    for (int k = 1; k <= n; ++k) {
        const char* name = type->climates[k - 1].name;
        const int dx = -(g2d_text_width(1, name) / 2 + 2);
        if (k == n) {
            const vec3d at{0.0, -half, z};
            tacops_world_label(name, dx, 0, &at, 5, 1, 0xFFFFFFFEu, -1);
            break;
        }
        const double x = (half - half * ((boundary[k - 1] + boundary[k]) / 2) / 256.0) / 2;
        for (double s : {-1.0, 1.0}) {
            const vec3d at{s * x, -half, z};
            tacops_world_label(name, dx, 0, &at, 5, 1, 0xFFFFFFFEu, -1);
        }
    }
}

void hour_lines(const Pte2Planet* planet, double half, double z)
{
    const int day = planet->planetDay > 0 ? planet->planetDay : 1440;
    const int t = int(int64_t(pte2GetTimeOfDay()) * 1440 / day % 1440);
    static const int greys[9] = {80, 120, 160, 210, 255, 210, 160, 120, 80};
    for (int m = 0; m < 1440; m += 60) {
        const double y = 2.0 * (double((m - t + 1440) % 1440) * half / 1440.0 - half / 2);
        line(-half / 2, y, half / 2, y, z, 0xFF0000FFu);
        char text[8];
        std::snprintf(text, sizeof text, "%02i", m / 60);
        const uint32_t g = uint32_t(greys[m / 180]);
        const vec3d at{-half / 2, y, z};
        tacops_world_label(text, 0, 0, &at, 8, 1, 0xFF000000u | g << 16 | g << 8 | g, -1);
    }
}

void planet_regions(const Pte2Planet* planet, double half, double z, uint32_t blink)
{
    int n = 1;
    for (const Pte2Region* r = planet->regions; r; r = r->next, ++n) {
        if (uint32_t(n) >= blink) break;
        // Cell rectangle x0..x1 (region y) by z0..z1 (against region x), x halved.
        const double y0 = r->x0 * CELL - half, y1 = (r->x1 + 1) * CELL - half;
        const double xa = -(r->z0 * CELL - half) / 2, xb = -((r->z1 + 1) * CELL - half) / 2;
        const double cx = (xa + xb) / 2, cy = (y0 + y1) / 2;
        const int64_t grown = int64_t(blink) - n;
        const double k = grown >= 8 ? 1.0 : double(grown) / 8.0;
        const double hx = (xa > xb ? xa - xb : xb - xa) / 2 * k, hy = (y1 - y0) / 2 * k;
        outline(cx - hx, cy - hy, cx + hx, cy + hy, z, default_argb(10));
        if (tacops_filter & TACOPS_SHOW_LABELS) {
            char text[80];
            std::snprintf(text, sizeof text, " %s/%s ", r->race, r->caste);
            const vec3d at{cx, cy, z};
            tacops_world_label(text, 2, -2, &at, 0x102, 1, 0x0FFFFFFEu, tacops_label_length(blink, n));
        }
    }
}

void zone_cells_and_outlines(const Pte2Planet* planet, double half, double z)
{
    int ordinal = 0;
    for (const Pte2Mzone* zone = planet->zones; zone; zone = zone->next, ++ordinal) {
        double a, b;
        zone_cell_bounds(zone, half, &a, &b);
        const vec3d centre{(b - HALF_CELL) / 2, a + HALF_CELL, z};
        pick_on_screen(centre, ordinal, TACOPS_PICK_ZONE);
        const int step = tacops_zone_outline_step(ordinal, tacops_clock);
        if (step > 0)
            settling_outline(centre.x, centre.y, HALF_CELL / 2, HALF_CELL, step, z, default_argb(tacops_zone_outline_colour(zone)));
    }
}

// The terrain map texture of the planet as a flat quad of one zone around
// the look-at point, under the zone's outline.
void terrain_map_quad(double z)
{
    const int id = pte_map_texture();
    if (id <= 0) return;
    static BitmapNode map{};
    map.width = map.height = 1;
    map.texture_id = id;
    const double x = tacops_camera_pos.x, y = tacops_camera_pos.y;
    const vec3d c0{x - HALF_CELL, y - HALF_CELL, z}, c1{x - HALF_CELL, y + HALF_CELL, z},
        c2{x + HALF_CELL, y + HALF_CELL, z}, c3{x + HALF_CELL, y - HALF_CELL, z};
    g2d_world_bitmap(&tacops_view, &map, &c0, &c1, &c2, &c3);
}

void zone_view(const Pte2Planet* planet, double half, double z)
{
    terrain_map_quad(z);
    outline(tacops_camera_pos.x - HALF_CELL, tacops_camera_pos.y - HALF_CELL, tacops_camera_pos.x + HALF_CELL,
            tacops_camera_pos.y + HALF_CELL, z, default_argb(9));
    if (!tacops_zone) return;
    double a, b;
    zone_cell_bounds(tacops_zone, half, &a, &b);
    tacops_zone_cell_a = int32_t(a);
    tacops_zone_cell_b = int32_t(b);
    tacops_zone_locked = 1;
    const uint32_t phase = (tacops_clock % 4000u) / 32u;
    for (int i = 0; i < pte2ZoneSceneCount(tacops_zone); ++i) {
        const Pte2ScenePlacement* p = pte2ZoneSceneAt(tacops_zone, i);
        if (!p) break;
        double x0 = -(p->z - half), x1 = x0, y0 = p->x - half, y1 = y0;
        if (p->scene) {
            x0 = -(p->z + p->scene->zMax - half);
            x1 = -(p->z + p->scene->zMin - half);
            y0 = p->x + p->scene->xMin - half;
            y1 = p->x + p->scene->xMax - half;
        }
        const vec3d centre{(x0 + x1) / 2, (y0 + y1) / 2, z};
        pick_on_screen(centre, i, TACOPS_PICK_SITE);
        if (uint32_t(i) > phase) continue;
        const uint32_t age = phase - uint32_t(i);
        if (age == 0) continue;   // its outline would be 24 / 0 times its size
        int colour = 15;
        const char* name = p->scene ? p->scene->name : nullptr;
        if (age < 24) colour = int(71 + age);
        else if (name_has(name, "SBASE")) colour = 11;
        else if (name_has(name, "MBASE")) colour = 4;
        if (!hud_fast_blink()) colour = 0;
        const int step = int(age < 24 ? age : 24);
        settling_outline(centre.x, centre.y, (x1 - x0) / 2, (y1 - y0) / 2, step, z, default_argb(colour));
    }
    (void)planet;
}

// Set while the map shows one zone: back on the whole planet its texture
// is loaded again (at the start the empty cache asks for it).
bool reload_planet_texture = false;

// The planet's picture as a flat quad under the whole-planet map, x halved.
void planet_texture_quad(region* r, double half, double z)
{
    if (r && (reload_planet_texture || !planet_texture_keys[0])) {
        planet_load_textures(r);
        planet_texture_keys[0] = r;
        if (DebugLog) std::fprintf(DebugLog, "Tacops palette %s\n", r->palette ? r->palette : "");
        reload_planet_texture = false;
    }
    if (!(tacops_filter & TACOPS_PLANET_MAP) || !bitmap_planet_slots[0]) return;
    const vec3d c0{-half / 2, -half, z}, c1{-half / 2, half, z}, c2{half / 2, half, z}, c3{half / 2, -half, z};
    g2d_world_bitmap(&tacops_view, bitmap_planet_slots[0], &c0, &c1, &c2, &c3);
}

}  // namespace

void tacops_planet_reset() { reload_planet_texture = false; }

void tacops_planet_map()
{
    const Pte2Planet* planet = pte2CurrentPlanet;
    if (!planet) return;
    const double half = tacops_planet_half(), z = tacops_camera_pos.z;
    const uint32_t blink = tacops_clock / 64;
    if (tacops_scale_level == 1) {
        planet_texture_quad(viewed_region, half, z);
        climate_bands(planet, half, z);
        hour_lines(planet, half, z);
        planet_regions(planet, half, z, blink);
        zone_cells_and_outlines(planet, half, z);
    } else {
        reload_planet_texture = true;
        zone_view(planet, half, z);
    }
}
