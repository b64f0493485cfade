#pragma once
// One world object's model at a transform: the hidden-object tests, the
// lighting and culling around the model, the planet-shine colour of the
// object, the fading damage decal and the debug box; and the extreme points
// of a model group for the tractor beams.

#include <cstdint>

#include "engine/math/vecmath.h"

struct region;
struct object_header;
struct xform3d;
class ModelInstance;
class Matrix4;

// lit 0 draws unlit (inside the 2-D state); mode 0 is the HUD's target view.
void object_draw_model(region* r, object_header* obj, const xform3d* xform, uint8_t lit, uint8_t detail,
                       uint8_t mode);
// The planet-shine colour for an object at that position (opaque ARGB).
uint32_t object_planet_shine(const vec3d* position);
// Collects the eight extreme points of the object's model group once.
void model_group_find_extremes(object_header* obj, ModelInstance* node, const Matrix4* matrix);
// The world matrix of a drawn model: rows (-axis 1), (axis 2), (axis 0),
// (position).
Matrix4* xform3d_to_model_matrix(Matrix4* out, const xform3d* x);
