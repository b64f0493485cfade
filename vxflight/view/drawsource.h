#pragma once
// Small operations of the drawing layer that many modules use: a random
// float, the table square root, the projection from camera space to screen
// pixels and back, world-space lines, the conversions between the game's
// transforms and the renderer's matrices, the class variables and beam
// texture that object definitions cache, and the weather quality setting.

#include <cstdint>

#include "host/win/crand.h"
#include "engine/math/vecmath.h"

struct xform3d;
struct object_def;
class Matrix4;

// The square root from the table (seven mantissa bits); 0 below 2^-23.
float table_sqrt(const uint16_t* table, float x);

// The screen pixel of a camera-space point through g2d_projection.
void view_to_screen(double x, double y, double z, int32_t* sx, int32_t* sy);
// The camera-space point at that depth seen at pixel (sx, sy).
vec3d* screen_to_view(vec3d* out, int sx, int sy, float depth);
// A world line through the view transform; with pull-in, both ends move
// toward the eye so that the farther lies no deeper than 50,000.
void g2d_world_line(const xform3d* view, const vec3d* p0, const vec3d* p1, uint32_t argb, int pull_in);
struct BitmapNode;
// A bitmap on the world parallelogram c0, c1, c3 through the view transform
// (c0 its bottom-left, c1 bottom-right, c3 top-left; c2 is not used), tile
// by tile with the top-left tile at the c3 end. Unlit, no depth test; the
// 2-D state is left begun.
void g2d_world_bitmap(const xform3d* view, BitmapNode* bitmap, const vec3d* c0, const vec3d* c1, const vec3d* c2,
                      const vec3d* c3);

// Rows (axis 1), (axis 2), (axis 0), (position): the environment pass.
Matrix4* xform3d_to_env_matrix(Matrix4* out, const xform3d* x);
// The inverse of xform3d_to_model_matrix.
xform3d* model_matrix_to_xform3d(xform3d* out, const Matrix4* m);

// Class variable 30 of the definition's class, 0 when the class has none.
// Looked up once and kept in the definition (a negative cache is empty).
int32_t object_def_var30(object_def* def);
// Class variables 31 and 32 x 0.01, 1.0 when the class has none; cached
// in the definition like variable 30.
float object_def_var31(object_def* def);
float object_def_var32(object_def* def);
// The picture of a weapon definition's beams and shots: the name of the
// last SINGLEFRAME hardpoint of its model, lower-cased, with ".tga". Kept in
// the definition (freed with the definition table); the model's size goes
// into the definition's beam width as well. Null when the model has no
// such hardpoint (looked up again on the next call), when the index lies
// outside the definition table or the definition names no model.
const char* object_def_beam_texture(object_def* def, int index);

// The "WeatherQuality" setting: "ULTRA", "HIGH", "MEDIUM" or "LOW".
const char* SettingWeatherQuality();
