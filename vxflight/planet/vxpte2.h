#pragma once
// The game's link to the planet terrain engine: the engine's lifecycle, the
// per-frame view update, ground queries in game coordinates, the planet map
// picture, locations and local time, and the surface objects the sites near
// the camera become.
//
// Game position (x, y, z), z up, maps to terrain (H + y, height z, H - x),
// H being the current planet's half extent (size x 102,400).

#include <cstddef>
#include <cstdint>

#include "vxflight/world/angles.h"
#include "engine/math/vecmath.h"

struct region;
struct region_site;
struct object_header;
struct dynamic;
struct Pte2Planet;
struct Pte2Mzone;
struct Pte2Region;
struct Pte2ScenePlacement;
struct Pte2Site;
struct tio_record;
using surface_object_record = tio_record;

// ---- lifecycle and refresh requests ----------------------------------------------------

// The engine has been started by pte_init.
extern uint8_t pte_link_ready;
// Requests for the next view update: place the surface scene objects anew,
// and send the camera even when it has not moved.
extern uint8_t pte_refresh_objects;
extern uint8_t pte_refresh_camera;

// Sets the map picture record to 256 x 256; when the link is not ready and
// the renderer exists, starts the engine. Always sets both requests.
void pte_init();
// When the link is ready: shuts the engine down and forgets the cached
// region, zone and site.
void pte_shutdown();
// When the link is ready: requests a refresh, shuts down and starts again.
void pte_restart();
// Sets both refresh requests.
void pte_request_refresh();

// The terrain view-distance value ("TerrainVisibility": MAX 25, HIGH 24,
// MEDIUM 20, LOW 16, MIN 12).
extern int pte_view_distance;

// ---- the per-frame view update ---------------------------------------------------------

// Keeps the engine's planet and camera in step with the view of the frame
// (camera_anchor is the viewed point, camera_offset the vector from the
// eye to it, render_origin the drawing origin, camera_transform the view):
// loads the region's planet when another is current, sends the camera when
// it moved, places the scene objects when the camera entered another patch
// or tile (with placeObjects), and unless keepHeight raises a view below
// the ground above it. `orientation` is the view's world-to-view rotation.
// 1 when a planet is current afterwards.
int pte_update_view(region* r, const mat3f* orientation, int keepHeight, int placeObjects);

// The half extent H of the current planet, refreshed by every query.
extern double pte_half_extent;
// Whether the last ground query's point lay on the near-ground grid.
extern uint8_t pte_fine_ground;

// ---- queries in game coordinates -------------------------------------------------------

// Ground height under the point's x and y (single precision); 0 without a
// planet, on a gas giant or more than 102,400 from the engine camera. Sets
// ground_normal, planet_ground_on_cell (with ground_normal_valid) and
// pte_fine_ground (vxflight/planet/planets.h).
double planet_ground_height(const vec3d* p);
// A ground of a test's own: when set, planet_ground_height hands every query
// to it, and it sets planet_ground_on_cell, ground_normal and
// ground_normal_valid itself.
extern double (*planet_ground_test_hook)(const vec3d* p);
// The nearest object of the region (not the controlled one) that a probe
// along the object's up axis through the point hits within range (0: any
// range); null when none. The ground height at the point, as the point's z
// is taken for the probe, goes to `ground`.
object_header* planet_surface_pick(region* r, const vec3d* position, double* ground, double range);
// The engine camera's terrain x or z in whole kilometres; 0 without a planet.
int pte_camera_x_km();
int pte_camera_z_km();
// Draws the planet's map picture into the screen rectangle, one pixel a
// texel around texel 128 and at most 127 pixels either side of the centre;
// ends 2-D drawing.
void pte_draw_map(int left, int top, int right, int bottom);
// The map picture's texture id (> 0), 0 when the planet has none.
int pte_map_texture();
// The object definition whose model file equals the name (case ignored);
// the definition count when none does.
int model_find_index(const char* file_name);

// ---- locations and local time ----------------------------------------------------------

// Minutes of the local day (0-1439) at (x, y) on the current terrain
// planet; false when the region has no planet site, no planet is loaded or
// the point lies off the map.
bool pte_local_time(const region* r, double x, double y, int* minutes);
// The HUD text of the local time ("%02d:%02d " and the local-time word; the
// first ':' a blank while the HUD blinks), "--- : --- " and the word when
// unknown, the no-planet text without a planet site; cut to `size`.
void pte_local_time_text(const region* r, char* out, size_t size, double x, double y);
// The MZONE of a planet (both names compared without case) with the
// planet's half extent; null (and a debug-log line) when none.
Pte2Mzone* pte_find_mzone(const char* planet, const char* zone, double* half_extent);
// The zone, region and scene placement of the current planet (or `planet`)
// at a game position, and whether one of them holds it.
Pte2Mzone* pte_zone_at(double x, double y, const Pte2Planet* planet);
bool pte_zone_contains(const Pte2Mzone* zone, double x, double y, const Pte2Planet* planet);
Pte2Region* pte_region_at(double x, double y, const Pte2Planet* planet);
bool pte_region_contains(const Pte2Region* region, double x, double y, const Pte2Planet* planet);
Pte2ScenePlacement* pte_scene_at(double x, double y, const Pte2Planet* planet);
bool pte_scene_contains(const Pte2ScenePlacement* placement, double x, double y, const Pte2Planet* planet);
// The names shown for the terrain region, zone and site under a position
// ("NONE" when none); a null planet means the current one. Each keeps the
// record found last and waits 1,000 ms of frame time after a failed search.
const char* pte_region_label_at(const vec3d* position, char separator, const Pte2Planet* planet);
const char* pte_zone_name_at(const vec3d* position, const Pte2Planet* planet);
const char* pte_site_name_at(const vec3d* position, const Pte2Planet* planet);
// Back-off counters of the three name look-ups (ms), 1,000 at start.
extern int32_t pte_region_backoff, pte_zone_backoff, pte_site_backoff;

// ---- surface objects -------------------------------------------------------------------

// Fills a fresh record: position zero, keep-alive 0, not linked.
void surface_record_init(tio_record* rec, int32_t id, int32_t key, object_header* object, uint32_t flags);
// Keep-alive := 15,000 ms.
void surface_record_touch(tio_record* rec);
// Touches the record of an object that exists and has one.
void dynamic_touch_surface_record(const object_header* obj);
// Touches the records of everything the object refers to: its nine object
// references, the targets of its turrets and tubes and the craft out of its
// bays (the object update calls it for every object each frame).
void dynamic_touch_surface_records(dynamic* obj);
// Removes the region's surface objects nothing needs any more (not kept
// alive, in the world, referring to no game object, not referred to by the
// player's side) and frees their records.
void pte_purge_surface_objects(region* r);
// Makes the objects of the sites near the terrain point (the site table,
// refilled unless a refresh was asked for and it holds sites). A site with
// no model definition is a scene group (".3DG"); an unknown one ends the
// game.
void pte_place_scene_objects(region* r, double terrainX, double terrainZ);
// Makes, refreshes or places the object of one site (key 0; owner and
// header the same) or of a scene group's member (key 1, 2, ...).
void pte_create_surface_object(region* r, int32_t id, int32_t key, object_header* owner, object_header* header,
                               const Pte2Site* site);
// The site's orientation (about z, y and x, each only when not 0) and game
// position into the header.
void pte_site_to_spawn(object_header* header, const Pte2Site* site);
