#pragma once
// Model tags: the typed markers (hardpoints) of a model's nodes that give an
// object its equipment and effect anchors. Queries over the node tree, model
// points in game axes, tyre and turret nodes, and the effects of emitter tags.

#include <cstdint>

#include "engine/math/matrix4.h"
#include "engine/math/vector4.h"
#include "engine/math/vecmath.h"

class ModelInstance;
struct dynamic;

// Tag types the object code reads.
enum : int32_t {
    TAGTYPE_POD = 2,
    TAGTYPE_MISSILE = 3,
    TAGTYPE_BAY = 4,
    TAGTYPE_TURRET = 6,
    TAGTYPE_COCKPIT = 7,
    TAGTYPE_GUN = 8,
    TAGTYPE_EMITTER = 11,
};

// Adds to count the tags of the type on the node and all its descendants.
void model_count_tags(int type, int16_t* count, ModelInstance* node);
// Writes a (start, end) pair of game-axis points at the cursor for every tag
// of the type on the node and its descendants (tags first, then children),
// advancing the cursor. Gun and turret starts move 0.002 toward the end.
// obj only names the object in the zero-length warning; it may be null.
void model_collect_tags(int type, vec3d** cursor, ModelInstance* node, const Matrix4& matrix,
                        const dynamic* obj);
// The points of the first tag of the type on the node itself (no descent).
bool model_tag_points(ModelInstance* node, vec3d* start, vec3d* end, int type, const Matrix4& matrix);
// The matrix applied to a model point, in game axes.
vec3d* model_point_to_game(vec3d* result, const Vector4& point, const Matrix4& matrix);
// Records up to eight tyre nodes ("tire" in the name) of the tree in the
// object's tyre records; count counts them. Always false at the top.
bool model_find_tires(dynamic* obj, ModelInstance* node, int* count);
// The state byte of turret `index` of weapon kind `kind` (0 guns, 1 turret
// guns, 2 missiles); builds the turret table on first use. 0 outside 0..2
// and 0..3.
int dynamic_turret_state(dynamic* obj, int kind, int index);
// Attaches the effect `name` to the emitter tags of the node tree; made
// becomes true when at least one emitter tag was found. "jetpack" only
// reaches nodes whose names begin with "jetpack".
void dynamic_attach_tag_effects(ModelInstance* node, const char* name, bool* made, int style);
// Removes the effects of the emitter tags of the node tree.
void model_remove_tag_effects(ModelInstance* node);
