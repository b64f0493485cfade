#pragma once
// The region scene pass: the sun and planet-shine lights, the depth ranges
// of the planets and of the other objects, the site pass, the object pass
// and the queued quads. region_draw_scene itself is declared in g2d.h.

#include <cstdint>

#include "engine/math/vecmath.h"

struct region;
struct region_site;
struct xform3d;
struct mat3f;
struct object_header;

// Renderer lights (-1 until made on first use).
extern int32_t sun_light_id;
extern int32_t planet_shine_light_id;
// The planet-shine light's current diffuse colour.
extern uint32_t planet_shine_colour;
// Planets drawn with detail this frame (at most 4).
extern int32_t planets_drawn;
// This frame's depth ranges.
extern float planet_depth_near, planet_depth_far;
extern float object_depth_near, object_depth_far;

// The light levels of a planet surface at local time t (minutes): diffuse,
// ambient and specular, 0..255 (specular 0 with specular lighting off).
void scene_surface_light_levels(int t, bool specular_on, int* diffuse, int* ambient, int* specular);
// The planet detail level (0..7) for a camera-space centre of a planet of
// that radius: 7, stepped down while the centre lies within 2^(level-1)
// radii; -1 beyond 80 radii (drawn without detail).
int scene_planet_detail(const vec3d* p, float radius);

// The camera-space point of a world position under the view transform.
vec3d* scene_camera_point(vec3d* out, const vec3d* world, const xform3d* view);
// point.z + radius >= 0.
bool depth_range_in_front(const vec3d* point, float radius);
// Widens the object range by the point's distance +- radius (far only
// below 2,000,000).
void depth_range_extend(vec3d point, float radius);
// Whether the object pass draws the object with its own detail: false only
// for the controlled object seen from inside it (no external camera, no
// map view), unless the player stands on foot unzoomed with the DIE device
// off or rides a turret.
bool scene_draw_self(const object_header* h);
// Whether the object pass leaves the object out: full game objects while
// dynamic rendering is disabled; objects made from a definition while
// laser rendering is disabled or when the definition draws a textured shot.
bool scene_pass_skips(const object_header* h);
// Measures the four depth values of the frame.
void region_depth_ranges(region* r, const xform3d* camera);
// The object pass; a set flag hands the object viewport to the renderer
// before the first object and is cleared.
void region_draw_second_pass(region* r, xform3d camera, uint8_t* first_viewport);

// The planet-surface environment of the frame: the terrain link, fog and
// lights, sky, the region's objects, terrain, water, clouds and gas layers,
// trees, terrain objects and grass, the trails pass and the weather; the
// night-vision tint last. Nothing without a terrain planet.
void region_draw_environment(region* r, const xform3d* camera, uint8_t* first_viewport);
// The terrain link of the frame: false when the region has no terrain
// planet.
bool environment_link_terrain(region* r, const xform3d* camera);
// The terrain's view update the link calls (pte_update_view); a test with a
// terrain planet of its own stands a quiet one in.
extern int (*environment_view_update)(region* r, const mat3f* orientation, int keepHeight, int placeObjects);
// A test seam: while set, told each terrain call of the environment pass
// ("update", "sky", "terrain 1", "water", ...) as it is made.
extern void (*environment_layer_observer)(const char* layer);
