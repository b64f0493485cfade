// The game's link to the terrain engine: lifecycle, the per-frame view
// update, ground queries in game coordinates and the planet map picture.
#include "vxflight/planet/vxpte2.h"

#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstring>

#include "engine/graphics/bitmap.h"
#include "engine/graphics/displaydevice.h"
#include "terrain/pte.h"
#include "terrain/pte2.h"
#include "vxflight/dynamics/hull.h"
#include "vxflight/planet/planets.h"
#include "vxflight/planet/vxpte2_internal.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/g2d.h"
#include "vxflight/view/scene.h"
#include "vxflight/view/weather.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

// Keeps the terrain engine in step with the game and answers ground queries from it.
// pte_update_view starts the engine when needed, loads the region's planet, converts the camera to
// terrain coordinates and sends it. Queries then read the engine's data around that camera, so
// they depend on the last camera sent and find no terrain far from it. A game point (x, y) becomes
// the terrain point (H + y, H - x), where H is half the planet's extent.
uint8_t pte_link_ready = 0;
uint8_t pte_refresh_objects = 0;
// Makes the next view update send the camera even if it has not moved.
uint8_t pte_refresh_camera = 0;
int pte_view_distance = 16;
double pte_half_extent = 0.0;
uint8_t pte_fine_ground = 0;

namespace {

// The last camera sent to the engine, and the last patch and tile seen.
double sent_x = 0.0, sent_height = 0.0, sent_z = 0.0;
// -1 means none seen yet; pte_init resets these when it starts the engine.
int32_t seen_patch_x = -1, seen_patch_z = -1, seen_tile_x = -1, seen_tile_z = -1;
// The region key whose planet is not in the planet table: the engine then
// holds its first planet, whose name differs, and the key is not loaded
// again while that planet is current.
const char* unmatched_key = nullptr;

// Wraps the engine's map texture for the 2D drawing calls; pte_draw_map puts in the current
// texture id before each draw.
BitmapNode map_bitmap{};

bool gaseous()
{
    return pte2CurrentPlanetType && pte2CurrentPlanetType->gaseous;
}

double half_extent()
{
    // Size 10 gives 10 * 256 * 800 / 2 = 1024000. Recomputed on each call because the current
    // planet can change; 0 without one.
    pte_half_extent = pte2CurrentPlanet ? double(pte2CurrentPlanet->size) * 256.0 * 800.0 * 0.5 : 0.0;
    return pte_half_extent;
}

// The ground under an absolute terrain point: height, slopes across the
// cell in +x and +z, the cell size and the two flags.
struct GroundSample {
    // The defaults are also the answer for no terrain: height 0 with both flags false.
    double height = 0.0, slopeX = 0.0, slopeZ = 0.0, cell = 0.0;
    bool onTerrain = false, fine = false;
    int32_t gx = 0, gz = 0;
};

bool near_camera(double x, double z)
{
    // The limit is 128 tiles of 800, half of the 256-tile window. Beyond it the wrapped tile
    // indices would name tiles on the other side.
    const double dx = x - pte2Camera.worldX, dz = z - pte2Camera.worldZ;
    return !(dx > 102400.0 || dx < -102400.0 || dz > 102400.0 || dz < -102400.0);
}

// Window tile coordinates (single precision) and the near-grid cell of a
// terrain point.
void window_position(double x, double z, float* u, float* w, int32_t* gx, int32_t* gz, float* a, float* b)
{
    const double dx = x - pte2Camera.worldX, dz = z - pte2Camera.worldZ;
    *u = float((double(pte2Camera.localX) + dx) / 800.0);
    *w = float((double(pte2Camera.localZ) + dz) / 800.0);
    // A tile has 32 cells of 25 units. The offsets put the camera's tile at cells 32..63 on both
    // axes. gz runs against z, so b grows from row gz towards row gz + 1 as z falls: at half a
    // tile into the camera's tile on both axes, gx = 48, gz = 47, a = 0 and b = 1.
    const float fx = (*u - float(pte2Camera.tileX)) * 32.0f, fz = (*w - float(pte2Camera.tileZ)) * 32.0f;
    *gx = int32_t(std::floor(fx)) + 32;
    *gz = 63 - int32_t(std::floor(fz));
    *a = fx - std::floor(fx);
    *b = 1.0f - (fz - std::floor(fz));
}

GroundSample sample_ground(double x, double z)
{
    GroundSample s;
    // Gas planets and distant points return the default sample.
    if (gaseous() || !near_camera(x, z)) return s;
    float u = 0.0f, w = 0.0f, a = 0.0f, b = 0.0f;
    window_position(x, z, &u, &w, &s.gx, &s.gz, &a, &b);
    // Leaves a margin so that the neighbours at gx + 1 and gz + 1 stay within 0..95.
    if (s.gx > 0 && s.gx <= 94 && s.gz > 0 && s.gz <= 94) {
        const double n00 = pte2BlendCellHeight(s.gx, s.gz), n01 = pte2BlendCellHeight(s.gx, s.gz + 1);
        const double n11 = pte2BlendCellHeight(s.gx + 1, s.gz + 1), n10 = pte2BlendCellHeight(s.gx + 1, s.gz);
        s.cell = 25.0;
        s.onTerrain = s.fine = true;
        // Each cell is two triangles, split from n10 to n01; this is the one holding n00. With n00
        // = 10, n10 = 14, n01 = 8, a = 0.5 and b = 0.25 the height is 10 + 2 - 0.5 = 11.5.
        if (a + b <= 1.0f) {
            s.slopeX = n10 - n00;
            s.slopeZ = n00 - n01;
            s.height = n00 + a * s.slopeX - b * s.slopeZ;
        } else {
            s.slopeX = n11 - n01;
            s.slopeZ = n10 - n11;
            s.height = n11 + (a - 1.0) * s.slopeX + (1.0 - b) * s.slopeZ;
        }
        return s;
    }
    // Outside the fine cells the height comes from whole tiles, whose corners are 800 units apart.
    int32_t i = int32_t(std::floor(u)), k = int32_t(std::floor(w));
    int32_t i1 = i + 1, k1 = k + 1;
    if (i1 > 255) i1 -= 256;
    if (k1 > 255) k1 -= 256;
    // The fractions must be taken before the indices are masked. For u = -0.25, i is -1 and p is
    // 0.75; only then does i wrap to 255, with i1 at 0.
    const double p = double(u) - i, q = double(w) - k;
    i &= 255;
    k &= 255;
    i1 &= 255;
    k1 &= 255;
    const double t00 = pte2TileMap[i][k].height, t01 = pte2TileMap[i][k1].height;
    const double t11 = pte2TileMap[i1][k1].height, t10 = pte2TileMap[i1][k].height;
    s.cell = 800.0;
    s.onTerrain = true;
    // True when q <= p, the triangle with corners t00, t10 and t11. Tiles are split along the same
    // diagonal in space as the fine cells.
    if ((1.0 - p) + q <= 1.0) {
        s.slopeX = t10 - t00;
        s.slopeZ = t11 - t10;
        s.height = t10 + (p - 1.0) * s.slopeX + q * s.slopeZ;
    } else {
        s.slopeX = t11 - t01;
        s.slopeZ = t01 - t00;
        s.height = t01 + p * s.slopeX + (q - 1.0) * s.slopeZ;
    }
    return s;
}

bool same_name(const char* a, const char* b)
{
    // A null name matches nothing, not even another null.
    return a && b && strcasecmp(a, b) == 0;
}

// The day length by which the region's planet turns: its planet site's, or
// the terrain planet's when the site gives none.
uint32_t region_day_length(const region* r)
{
    uint32_t day = r->entrance ? planet_site_day_length(r->entrance) : 0;
    if (day == 0) day = uint32_t(pte2PlanetDayMinutes());
    // Never 0, because load_region_planet divides by the result.
    return day ? day : 1440;
}

void load_region_planet(region* r)
{
    const char* key = r->key ? r->key : "";
    if (pte2CurrentPlanet && same_name(pte2CurrentPlanet->name, key)) return;
    // Compares the pointer and not the text. Without this test a region whose planet is unknown
    // would load again on every view update, since its name can never match.
    if (pte2CurrentPlanet == pte2Planets && pte2Planets && key == unmatched_key) return;
    const bool matched = pte2LoadPlanet(key, pte2DrawingSwitch);
    unmatched_key = matched ? nullptr : key;
    if (!pte2CurrentPlanet) return;
    // Minute 3000 with no offset and a day of 1440 gives minute 120 of the day.
    pte2SetTimeOfDay(int32_t((uint32_t(game_minute) + uint32_t(script_time_offset)) % region_day_length(r)));
    pte2Engine.forceRebuild = 1;
    // A camera that has not moved would otherwise not be sent for the new planet.
    pte_refresh_camera = 1;
    weather_pass_started = 0;
}

void add_region_markers(region* r)
{
    // Called on every view update; the markers already on the planet stop them from being added
    // twice.
    if (pte2CurrentPlanet->markers) return;
    for (plain_node* n = r->list_154; n; n = n->next) {
        const auto* m = reinterpret_cast<const surface_marker*>(n);
        pte2AddMarker(pte2CurrentPlanet->name, m->x, m->z, int32_t(m->size));
    }
}

} // namespace

// ---- lifecycle ---------------------------------------------------------------------------

void pte_init()
{
    map_bitmap.width = map_bitmap.height = 256;
    map_bitmap.tiles_across = map_bitmap.tiles_down = 1;
    map_bitmap.texture_id = -1;
    // Without a renderer the link stays down, and pte_update_view tries again on its next call.
    if (!pte_link_ready && g_renderer) {
        pte2Init();
        pte_link_ready = 1;
        seen_patch_x = seen_patch_z = seen_tile_x = seen_tile_z = -1;
    }
    pte_request_refresh();
}

void pte_shutdown()
{
    if (!pte_link_ready) return;
    pte2Shutdown();
    pte_link_ready = 0;
    terrain_present = planet_gas_atmosphere = 0;
    // A key remembered from the old engine must not suppress the first load after a restart.
    unmatched_key = nullptr;
    pte_forget_location_caches();
}

void pte_restart()
{
    if (!pte_link_ready) return;
    pte_request_refresh();
    pte_shutdown();
    // The game's shutdown flushes the world after closing the archives: the
    // engine is not started again then (it would read closed archives).
    if (!game_shutdown_done()) pte_init();
}

void pte_request_refresh()
{
    pte_refresh_objects = 1;
    pte_refresh_camera = 1;
}

// ---- the view update ---------------------------------------------------------------------

int pte_update_view(region* r, const mat3f* orientation, int keepHeight, int placeObjects)
{
    // 1.
    if (!pte_link_ready) {
        pte_init();
        pte_refresh_camera = 1;
    }
    // 2-3.
    if (r) load_region_planet(r);
    // Set before the return below, so both flags are current even when the update gives 0.
    terrain_present = pte2CurrentPlanet ? 1 : 0;
    planet_gas_atmosphere = terrain_present && gaseous() ? 1 : 0;
    if (!pte2CurrentPlanet || !r) return 0;
    // 4.
    if ((r->flags & 0x20) && !pte2CurrentPlanet->destroyed) {
        // The destroyed test lets this run once per planet. The lowercase copy is ended after each
        // character and holds at most 63; a null key leaves it empty.
        char lower[64] = "";
        for (size_t i = 0; r->key && r->key[i] && i + 1 < sizeof lower; ++i) {
            lower[i] = char(std::tolower(uint8_t(r->key[i])));
            lower[i + 1] = 0;
        }
        pte2DestroyPlanet(lower);
        // Tested again because the steps below dereference the planet.
        if (!pte2CurrentPlanet) return 0;
    }
    // 5.
    add_region_markers(r);
    // 6. (Doubles are 53-bit here: no precision switch.)
    const double H = half_extent();
    // 7.
    const vec3d& A = camera_offset;
    const vec3d& B = camera_anchor;
    vec3d v{};
    vec3d ahead;
    if (orientation) mat3f_transform(&ahead, &A, orientation);
    else ahead = A;
    // When neither test passes, v stays zero and the terrain is centred on the anchor itself.
    if (vec3d_within(&A, 25600.0f) || ahead.z < 25600.0) v = A;
    vec3d P;
    vec3d_sub(&P, &B, &v);
    // 8.
    const double tx = H + P.y, tz = H - P.x, th = P.z;
    // 9.
    if (pte_refresh_camera || tx != sent_x || th != sent_height || tz != sent_z) {
        sent_x = tx;
        sent_height = th;
        sent_z = tz;
        pte_refresh_camera = 0;
        // Must come before the comparison below, which reads the patch and tile that belong to the
        // new camera.
        pte2SetCamera(tx, th, tz);
        if (pte2Engine.patchX != seen_patch_x || pte2Engine.patchZ != seen_patch_z ||
            pte2Camera.globalTileX != seen_tile_x || pte2Camera.globalTileZ != seen_tile_z) {
            // Objects are placed only on entering another patch or tile, and not for a region with
            // the flag that destroys its planet. The seen values are stored either way.
            if (placeObjects && !(r->flags & 0x20)) {
                pte_refresh_objects = 1;
                pte_place_scene_objects(r, tx, tz);
            }
            seen_patch_x = pte2Engine.patchX;
            seen_patch_z = pte2Engine.patchZ;
            seen_tile_x = pte2Camera.globalTileX;
            seen_tile_z = pte2Camera.globalTileZ;
        }
    }
    // 10.
    const double g = double(pte2Camera.ground) + 0.5;
    if (!keepHeight && g > th) {
        // Ground at 120 and a camera at 118 give g = 120.5 and a lift of 2.5. Anchor and drawing
        // origin rise together, so their distance stays the same.
        const double d = g - th;
        camera_anchor.z += d;
        render_origin.z += d;
        vec3d rel;
        // The camera transform was made from the old heights, so its position is worked out again
        // from the raised ones.
        vec3d_sub(&rel, &A, &camera_anchor);
        vec3d_add_to(&rel, &render_origin);
        mat3f_transform(&camera_transform.position, &rel, &camera_transform.rotation);
    }
    // 11.
    return 1;
}

// ---- queries -----------------------------------------------------------------------------

double (*planet_ground_test_hook)(const vec3d* p) = nullptr;

double planet_ground_height(const vec3d* p)
{
    // The hook replaces the whole query; the flags and the normal keep their earlier values.
    if (planet_ground_test_hook && p) return planet_ground_test_hook(p);
    // Reset before the return below, so a query without a planet leaves an upright normal and
    // cleared flags.
    pte_fine_ground = 0;
    planet_ground_on_cell = ground_normal_valid = 0;
    vec3d_set(&ground_normal, 0.0, 0.0, 1.0);
    if (!pte2CurrentPlanet || !p) return 0.0;
    const double H = half_extent();
    // With H = 1024000, the game point (1000, 2000) is sampled at (1026000, 1023000).
    const GroundSample s = sample_ground(H + p->y, H - p->x);
    planet_ground_on_cell = ground_normal_valid = s.onTerrain ? 1 : 0;
    pte_fine_ground = s.fine ? 1 : 0;
    if (s.onTerrain) {
        // Terrain +x is game +y and terrain +z is game -x, hence the swapped slopes and the sign.
        // A rise of 25 over a 25-unit cell in terrain +x gives (0, -25, 25), leaning towards -y.
        const vec3d n{s.slopeZ, -s.slopeX, s.cell};
        vec3d_normalize(&ground_normal, &n);
    }
    return double(float(s.height));
}

bool planet_on_terrain(double x, double y)
{
    if (!pte2CurrentPlanet || gaseous()) return false;
    const double H = half_extent();
    const double tx = H + y, tz = H - x;
    if (!near_camera(tx, tz)) return false;
    float u = 0.0f, w = 0.0f, a = 0.0f, b = 0.0f;
    int32_t gx = 0, gz = 0;
    window_position(tx, tz, &u, &w, &gx, &gz, &a, &b);
    // Stricter than the onTerrain flag of a sample: only the fine cells count, not the coarse
    // tiles around them.
    return gx >= 1 && gx <= 94 && gz >= 1 && gz <= 94;
}

object_header* planet_surface_pick(region* r, const vec3d* position, double* ground, double range)
{
    vec3d point = position ? *position : vec3d{};
    // 1. A point at or above the water over sunken ground keeps its height.
    const double h = planet_ground_height(&point);
    // With the ground at -30, a point at height 5 stays at 5, while one at -2 drops to -30.
    if (h >= 0.0 || point.z < 0.0) point.z = h;
    if (ground) *ground = point.z;
    if (!r) return nullptr;
    // 2-3.
    dynamic* best = nullptr;
    double best_d2 = 0.0;
    for (object_header* o = r->objects; o; o = o->next) {
        // Only dynamic objects with a mesh can be picked, and never the player's own.
        if (!(o->flags & OBJFLAG_DYNAMIC) || o == player_object || !o->group) continue;
        dynamic* d = static_cast<dynamic*>(o);
        vec3d delta, l;
        // Turned into the object's own frame, where its mesh can be tested directly.
        vec3d_sub(&delta, &point, &d->position);
        mat3f_transform_transposed(&l, &delta, &d->orientation.rotation);
        const float reach = 2.0f * d->radius;
        float t = 0.0f;
        // The segment ignores l.z and runs two radii either way, -100 to 100 for a radius of 50.
        // The test thus asks whether the point lies within the object's outline seen along that
        // axis, whatever their difference in height.
        const Vector4 a(float(-l.y), -reach, float(l.x)), b(float(-l.y), reach, float(l.x));
        if (!mesh_intersect(d->group, &t, a, b, !dynamic_is_live_weapon(d), 0.0f)) continue;
        const double d2 = vec3d_dot(&delta, &delta);
        // A range of 0 means no limit; otherwise squared distances are compared, which avoids a
        // square root.
        if (range != 0.0 && d2 > range * range) continue;
        if (!best || d2 < best_d2) {
            best = d;
            best_d2 = d2;
        }
    }
    return best;
}

double planet_map_range()
{
    // Three quarters of the planet's full width: size 10 is 2048000 wide and gives 1536000.
    return pte2CurrentPlanet ? double(pte2CurrentPlanet->size) * 153600.0 : 33554432.0;
}

int pte_camera_x_km()
{
    return pte2CurrentPlanet ? int(pte2Camera.worldX * 0.001) : 0;
}

int pte_camera_z_km()
{
    return pte2CurrentPlanet ? int(pte2Camera.worldZ * 0.001) : 0;
}

int pte_map_texture()
{
    return pte2CurrentPlanet && pte2Engine.mapTexture > 0 ? pte2Engine.mapTexture : 0;
}

void pte_map_rectangle(int* left, int* top, int* right, int* bottom, float source[4])
{
    const int cx = (*left + *right) / 2, cy = (*top + *bottom) / 2;
    // The rectangle shrinks about its centre to at most 127 pixels on each side: 0..400 becomes
    // 73..327.
    if (cx - *left > 127) *left = cx - 127;
    if (*right - cx > 127) *right = cx + 127;
    if (cy - *top > 127) *top = cy - 127;
    if (*bottom - cy > 127) *bottom = cy + 127;
    // One texel per pixel around the middle of the 256-pixel map. A span of 100..200 reads
    // 78..178; a side at the full 127 reads to the map's edge, 0 or 255.
    source[0] = cx - *left < 127 ? float(128 - (cx - *left)) : 0.0f;
    source[1] = cy - *top < 127 ? float(128 - (cy - *top)) : 0.0f;
    source[2] = *right - cx < 127 ? float(128 + (*right - cx)) : 255.0f;
    source[3] = *bottom - cy < 127 ? float(128 + (*bottom - cy)) : 255.0f;
}

void pte_draw_map(int left, int top, int right, int bottom)
{
    float s[4];
    pte_map_rectangle(&left, &top, &right, &bottom, s);
    if (const int id = pte_map_texture()) {
        map_bitmap.texture_id = id;
        g2d_draw_bitmap_part(top, bottom, left, right, &map_bitmap, s[1], s[3], s[0], s[2], 2, 0xFFFFFFFFu);
    }
    // Called whether or not there was a map to draw.
    g2d_end();
}

int model_find_index(const char* file_name)
{
    const int i = file_name ? objdef_find_model(file_name) : -1;
    // A name that is null or unknown gives the definition count, one past the last valid index, so
    // callers compare with that and not with -1.
    return i < 0 ? object_def_count : i;
}
