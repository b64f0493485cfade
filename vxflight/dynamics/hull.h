#pragma once
// Hull and terrain intersection: segments against the triangle meshes of a
// model group, moving objects and shots against another object's hull,
// ground queries that meet a structure's hull or else the terrain, the
// resting test of a body on a structure, and the intercept time of a
// projectile.
//
// Game positions are doubles with z up; meshes work in renderer axes: the
// game vector (x, y, z) is the renderer vector (-y, z, x).
//
// Every test hands its contact to the caller through the globals below,
// valid until the next test.

#include <cstdint>

#include "engine/math/vector4.h"
#include "engine/math/vecmath.h"

class Mesh;
struct model_group;
struct object_header;
struct shot;
struct dynamic;
struct region;

// World contact point of the last hit.
extern vec3d collision_hit_point;
// Face normal of the last hit, in the hit node's renderer axes, not normalized.
extern Vector4 collision_hit_normal;
// Index position of the hit triangle (a multiple of 3), -1 when none.
extern int mesh_hit_triangle;
// Set by a ground query that met the structure's hull.
extern uint8_t ground_hit_structure;
// The terrain height below a game position that ground queries use (the
// planet's; tests put their own ground here).
extern double (*hull_ground_height)(const vec3d* p);

// The definition a moving record flies by: a full object's own, a shot's
// weapon definition, or its definition index for a record set up in the
// world; null for a bare temporary segment.
struct object_def;
const object_def* moving_record_def(const shot* s);

// Renderer and game axes.
Vector4 renderer_from_game(const vec3d& v);
vec3d game_from_renderer(const Vector4& v);

// Segment origin + t x direction (t in [0, 1]) against the triangle
// w0 w1 w2, both windings; a segment parallel to the plane never hits. On a
// hit t is the segment parameter; u and v are left multiplied by the
// determinant.
bool segment_triangle_test(const float origin[3], const float direction[3], const float w0[3],
                           const float w1[3], const float w2[3], float* t, float* u, float* v);

// The triangles a hull test reads from a mesh: their count and the corners
// of triangle i (false for a triangle whose indices fall outside the vertex
// list). Corners are node-space positions in renderer axes; the two index
// pairs come back for the degenerate-triangle rule.
int hull_triangle_count(const Mesh* mesh);
bool hull_triangle(const Mesh* mesh, int i, int index[3], float w[3][3]);

// A segment a-b (renderer axes, in the frame of the node's parent) against
// a model group node and, in fine mode, its descendants. best is the nearest
// segment parameter so far (0 or below: none yet). Coarse mode tests only
// the node's box widened by margin, and never descends.
bool mesh_intersect(model_group* node, float* best, const Vector4& a, const Vector4& b, bool coarse,
                    float margin);

// The motion of a mover (previous to snapshot position) against a target's
// hull; origin is where the target's hull stands for the test. With given
// set the segment is used as it stands (beams, probes); otherwise it is
// stretched by the mover's extent along its motion. On a hit the contact
// point is world axes.
bool dynamic_hits_model(object_header* target, shot* mover, const vec3d* origin, int given, int coarse,
                        float margin);

// Starts a run of hull tests during which no model node moves and no mesh
// changes: the reach of each model group that hull_given_segment_misses
// works out is kept until the next start.
void hull_reach_begin();

// True only when dynamic_hits_model(target, mover, origin, 1, 0, 0.0f) would
// meet nothing and leave nothing behind but mesh_hit_triangle at -1, which
// this sets: the mover's segment, and the ray it starts, pass outside a
// sphere about the origin that holds every face and box the fine test can
// meet (with room for the rounding of the test), and the group bounds and
// face normals the test would work out are already kept. False whenever that
// cannot be shown: the caller then makes the test itself.
bool hull_given_segment_misses(object_header* target, const shot* mover, const vec3d* origin);

// The reach of a group kept for the run (see hull_reach_begin): the radius
// about the hull's origin of a sphere that holds every face and box the fine
// test can meet, and the depth of its nodes. False when it cannot be shown.
bool hull_group_reach(model_group* group, double* reach, int* depth);

// The least distance from the origin at which hull_given_segment_misses
// passes a segment by, for a group of that reach and depth; the segment's
// start and end given by the sums of their coordinates' magnitudes in the
// hull's axes and its length by its longest axis.
double hull_miss_clearance(double reach, int depth, double start_sum, double end_sum, double length);

// Height where the segment a-b meets the structure's hull, or else the
// terrain height below a. The region is not consulted.
double segment_hits_terrain(region* r, const vec3d* a, const vec3d* b, dynamic* structure);

// True when obj's contact with other needs no further response: obj came to
// rest on other (and is attached to it), or other's hull does not lie along
// obj's up axis; false when the surface is too steep (check set).
bool dynamic_touches(dynamic* obj, dynamic* other, int check = 1);

// Intercept time of a projectile of speed s from C at a target moving with V
// from P: |P - C| / sqrt(s^2 - |V|^2). False, writing nothing, when the
// projectile is no faster than the target. The lead point P + V x time is
// written when point is given.
bool ray_sphere_hit(vec3d* point, float* time, const vec3d* P, const vec3d* V, const vec3d* C, float s);

// A segment a-b (world axes) against an object's model: on a hit the world
// contact point and the unit surface normal there (world axes) are written
// where given.
bool mesh_intersect(dynamic* obj, const vec3d* a, const vec3d* b, vec3d* hit, vec3d* normal);
