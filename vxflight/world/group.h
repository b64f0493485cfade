#pragma once
// Model groups: named, cached records that own a loaded model, the
// sub-groups of its child nodes and, for scene groups, a list of static
// object headers. Also region loading and unloading, the per-object model
// instance and bounds, facing placement, random directions and the escape-pod
// definition pick.

#include <cstdint>
#include <string>

#include "engine/math/vecmath.h"

class ModelInstance;
class Matrix4;
class Vector4;
struct object_header;
struct dynamic;
struct region;
struct scene_block;

struct group_bounds {
    vec3d first;
    vec3d second;
};

enum : int16_t {
    GROUP_FROM_INSTANCES = 1,
    GROUP_NODE = 2,          // model is a node of the parent group's tree
    GROUP_CACHED = 4,
    GROUP_KEPT = 8,
    GROUP_BOUNDS_DONE = 16,
    GROUP_HAS_BOUNDS = 32,
    GROUP_BOUNDS_NEW = 64,
};

struct model_group {
    int16_t point_count = 0;             //  0 scene groups
    int16_t count = 0;                   //  2 objects on the list
    int16_t sub_count = 0;               //  4
    group_bounds* bounds = nullptr;      //  6
    object_header* objects = nullptr;    // 10
    model_group** subs = nullptr;        // 14 one per child node (calloc)
    vec3d value_18;                      // 18
    char* name = nullptr;                // 42 heap text
    vec3d value_46;                      // 46
    float radius = 1.0f;                 // 70
    int16_t flags = 0;                   // 74 GROUP_*
    model_group* older = nullptr;        // 76
    model_group* newer = nullptr;        // 80
    ModelInstance* model = nullptr;      // 84
    void* owned = nullptr;               // 88 released by owned_release
    void (*owned_release)(void*) = nullptr;
    Vector4* vectors = nullptr;          // 92 delete[]
    // Scene groups: the data block, points, records and nested groups read
    // from a scene file (scene_file.h).
    scene_block* scene_data = nullptr;
    // Model groups read by group_load: the archive the model came from and
    // the serial of its opening (ResArchiveSerial); 0 for every other group.
    int archive = 0;
    uint64_t archive_serial = 0;
    // Kept by flush_world_groups and not yet found by the world after it.
    bool carried = false;
    // Model groups read from the archive: the parse of the first object
    // instance read of the file (ModelInstance::ParseOf), which the later
    // instances are built from, and the renderer its meshes were read for.
    ModelInstance* instance_parse = nullptr;
    const void* instance_renderer = nullptr;
};

// The group cache: head (newest) and tail (oldest).
extern model_group* group_cache_head;
extern model_group* group_cache_tail;

// A heap copy of a group's name (malloc, freed with the group).
char* group_name_copy(const char* name);
// A new heap group of that name (flags 0, radius 1.0), not in the cache.
model_group* model_group_new(const char* name);
void model_group_cache_add(model_group* group);
// The name with a final 'C' dropped is looked for in the cache; otherwise
// "NULL.3DC" is loaded as a scene and any other name as a model.
model_group* group_find_or_load(const char* name);
// As group_find_or_load for readers of outside data (a saved game): a name
// that does not load (neither a model nor a scene member of the open archive,
// "NULL.3DC" when the archive does not hold it, a scene that is damaged or
// names a model that does not load) gives null with the reason in *refused,
// where group_find_or_load would end the game; *refused is empty otherwise.
model_group* group_find_or_load_present(const char* name, std::string* refused);
// A group made from the instance list of that name; null for an empty list.
model_group* group_load_instances(const char* name);
// A model group of that file name (a final 'C' dropped) with its model
// loaded through the models layer, its bounding radius about the root
// pivot and one sub-group per child node, added to the cache. A name that
// is no model is read as a scene file (scene_file_load, no region), which
// gives no group; a name that is neither ends the game ("SCRIPT_BAD_GROUP").
// Null and empty names give null.
model_group* group_load(const char* name);
// The sub-groups of a group for the child nodes of a model node, depth
// first; the group keeps the inverse of the node's pivot matrix in `owned`.
void group_tree_from_model(model_group* group, ModelInstance* node);
// The skin of the commander models ("officer_mcmdr.3d", "officer_fcmdr.3d")
// while the player asset object exists: the portrait texture the mission
// script chose (empty: the model's own textures).
extern char player_portrait_texture[64];
// The skin group_load gives a model of that name (its final 'C' already
// dropped): the portrait texture for the commander models, else null.
const char* group_model_skin(const char* model_name);
// True when the group has bounds; computed once.
bool group_visit_parts(model_group* group, const Matrix4& transform);
// Frees the oldest group that is not kept; true when one was freed.
bool flush_model_groups();
// The groups a world leaves when it ends (a restart, a load): every group is
// freed as by flush_model_groups, except the model groups read from a model
// file of an archive that has stayed open since. No world writes into those
// but the bounds and triangle normals that drawing and hit tests work out,
// which are dropped here; each object draws through a model instance of its
// own. The next world then finds them as a fresh read would make them
// instead of reading every model again.
void flush_world_groups();

// The region of that key (without regard to case); region_find reports a
// key the table does not hold as a fatal error, region_find_key gives null,
// for keys that outside data names.
region* region_find(const char* name);
region* region_find_key(const char* key);
region* region_load(region* r, int load_contents, int start_scripts);
void regions_unload_all();

bool dynamic_model_bounds(object_header* obj, vec3d* first, vec3d* second);
void dynamic_place_facing(object_header* obj, const vec3d* position, const vec3d* aim);
bool dynamic_is_person(const object_header* obj);
bool dynamic_in_plain_region(const object_header* obj);
bool dynamic_in_nulspace(const object_header* obj);
bool dynamic_in_surface_region(const object_header* obj);
int32_t dynamic_gap(const object_header* obj, const object_header* other);
void dynamic_revive(object_header* obj);

vec3d* vec3d_random_unit(vec3d* result);
vec3d* vec3d_random_shell(vec3d* result, double inner, double outer, int steps);

// A definition index of an escape-pod craft (kind 22, not "EJECTPOD.3D"):
// one of first..last, uniformly; -1 when there is none.
int ejectpod_class_pick();
// The pick from a known range (first..last) and one rand() draw.
int ejectpod_pick_in(int first, int last, int draw);
// Forgets the kept range (tests, after the definitions change).
void ejectpod_reset();

// The person the player walks as (null when none).
extern dynamic* player_person;
