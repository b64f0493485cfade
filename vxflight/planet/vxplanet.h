#pragma once
// Planets seen from space: one shared set of eight sphere meshes (levels of
// detail, each with a flat ring in its equatorial plane), the flat grey and
// ring bitmaps, the small planet texture cache and the planet draw.

#include <cstdint>
#include <vector>

#include "engine/math/vector4.h"

class Mesh;
struct BitmapNode;
struct object_header;
struct region;
struct xform3d;

// ---- sphere meshes (vxplanet.cpp) -----------------------------------------------------------

constexpr int PLANET_LEVELS = 8;
// Segments of the ring; the outline holds its inner then its outer points.
constexpr int PLANET_RING_SEGMENTS = 96;
constexpr int PLANET_RING_POINTS = 2 * PLANET_RING_SEGMENTS;
// The sphere's radius in mesh units.
constexpr int32_t PLANET_MESH_RADIUS = 1000000;

// The built meshes, index = level (0 the finest); null until built.
extern Mesh* planet_lod_meshes[PLANET_LEVELS];
// The ring last built, in mesh units (y = 0): inner points 0..95, outer
// points 96..191.
extern Vector4 planet_ring_outline[PLANET_RING_POINTS];
// The inner and outer ring radius last applied, percent of the planet
// radius: 0, 0 until a mesh has been built.
extern int32_t planet_ring_radii[2];
// "FLAT_PLANET" (1 x 1 mid grey) and "RING" (128 x 128 grey bands).
extern BitmapNode* planet_flat_bitmap;
extern BitmapNode* planet_ring_bitmap;

// Latitude bands of a level (40, 32, 28, 24, 20, 18, 16, 14); 0 outside 0..7.
int planet_level_bands(int level);
// Vertices of the sphere alone for n bands (2n² + n + 15).
int planet_sphere_vertices(int bands);

// Builds the two bitmaps when missing and every level not yet built;
// nothing without a renderer.
void planet_init();
// Frees the two bitmaps and the eight meshes.
void planet_free();

// Fills a new mesh with level `level`'s sphere and ring: name, materials,
// positions, faces and their texture-coordinate pairs, before normals and
// buffers. `vertex_u`, when given, receives every vertex's u before the
// faces are cut into tiles.
void planet_mesh_fill(Mesh* mesh, int level, std::vector<float>* vertex_u);
// A level built completely: filled, normals, bounds, merged materials and
// the renderer's buffers.
Mesh* planet_mesh_build(int level);
// Places the 2 x count ring vertices from `first` (inner, then outer) and
// the ring outline; remembers the radii.
void planet_ring_build(Mesh* mesh, int inner, int outer, int first, int count);
// Appends the 2 x count ring triangles (material 8).
void planet_ring_faces(Mesh* mesh, int inner, int outer, int first, int count);
// The next free face (the list grows by 64 at a time).
int planet_mesh_add_face(Mesh* mesh);
// Appends a texture-coordinate pair and returns its index.
int planet_mesh_add_uv(Mesh* mesh, float u, float v);
// Fills the ring bitmap's rows with grey bands (rows of 8, levels 16..47).
void planet_ring_rows(BitmapNode* ring);

// ---- textures and drawing from space (vxplanet_draw.cpp) -------------------------------------

constexpr int PLANET_TEXTURE_ENTRIES = 4;
// The keys of the texture cache (the region the planet's site leads to; null
// = empty), entry 0 the newest. The bitmaps are bitmap_planet_slots, which
// the bitmap cache clears when it frees one.
extern region* planet_texture_keys[PLANET_TEXTURE_ENTRIES];
// Red, green and blue of the texture loaded last, the largest scaled to 255.
extern int32_t planet_average_colour[3];
// The level last drawn for the planet the controlled craft orbits.
extern int32_t planet_lod_shown;

// Empties the four keys (the bitmaps stay).
void planet_texture_cache_clear();
// Loads "<name>.tga" into entry 0 after moving the cache down one entry:
// average colour, seams, 256-pixel tiles. 0 when there is no such picture.
int planet_texture_load(const char* name);
// The texture of a region's planet by its key name, else by its first
// planet-link name; neither stops the game ("Error opening %s/%s").
int planet_load_textures(region* r);
// The average colour of 8888 pixels (bytes blue, green, red, alpha) scaled
// so that the largest channel is 255; black when every sum is 0.
void planet_pixels_average(const uint8_t* pixels, int64_t count, int32_t out[3]);
// Averages the tile seams of a 32-bit bitmap in place: rows 255 and 256,
// then in every row the pixel pairs (255, 256), (511, 512), (767, 768) and
// (0, width - 2), each as far as the bitmap reaches.
void planet_texture_seams(BitmapNode* b);
// The spin of a planet with rotation period `period` game minutes, at game
// minute `minute` and `elapsed_ms` into it, as a 32-bit binary angle; 0 for
// a period of 0 (the planet does not turn).
uint32_t planet_spin_angle(uint32_t period, int32_t minute, int32_t elapsed_ms);

// Draws a planet object (it must stand for a planet site) at a level 0..7,
// with its own texture or the flat grey one.
void planet_draw(object_header* planet, int level, int textured);
// The nearest view depth of the planet's ring outline, 100 .. 1e10; -1
// when the object stands for no site.
float planet_ring_near_depth(object_header* planet, int textured, const xform3d* camera);
// The "ExtPlanetCloudMap" setting, read at every planet draw.
bool setting_ext_planet_cloud_map();
