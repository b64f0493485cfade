#pragma once
// Region scene files ("%s.3DC"): a tree of model groups whose records are
// the static objects of a region, drawn with the ".3D" models or nested
// groups they name. Reading checks every size, count and index against the
// bytes of the file; a region's binding makes the statics standing at its
// sites the sites' objects. The writer serves the scene compiler and tests.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vxflight/world/dynamic.h"
#include "engine/math/vecmath.h"

struct model_group;
struct region;
struct region_site;
class ByteReader;

constexpr uint32_t SCENE_MAGIC = 0x0B6AD3D5u;
// The group head in a file: the first 84 bytes of a group record (the top
// group), or all 96 (nested groups).
constexpr size_t SCENE_HEAD_BYTES = 84;
constexpr size_t SCENE_GROUP_BYTES = 96;
constexpr size_t SCENE_POINT_BYTES = 24;
constexpr size_t SCENE_SLOT_BYTES = 4;
// A record must reach the dead byte at 125; shorter records are refused.
constexpr size_t SCENE_RECORD_MIN_BYTES = 126;
// The record's model-group field: a child index when bit 31 of its flags is set.
constexpr size_t SCENE_RECORD_CHILD_FIELD = 50;
// Nested groups deeper than this are refused.
constexpr int SCENE_MAX_DEPTH = 32;
// Definition fields from a region's first site number up to this one name sites.
constexpr int SCENE_SITE_LIMIT = 2048;

// What a scene group owns besides its record: its data block as read, the
// points, the decoded object records and the nested child groups (the
// ".3D" children belong to the group cache).
struct scene_block {
    std::vector<uint8_t> data;              // size - 84 bytes: points, slots, records
    std::vector<vec3d> points;
    std::unique_ptr<object_header[]> records;
    int record_count = 0;
    std::vector<int32_t> child_fields;      // each record's model-group field as read
    std::vector<model_group*> nested;
};

// The archive of the scene files: the one of the running set ("RESLIB4.RES"),
// else the renderer's primary archive (the same file; tests open only that).
// 0 when neither is open.
int scene_archive();

// Reads and checks a scene file named by outside data (a saved game), as
// scene_file_load does without a region: false with the reason in *refused
// when the archive does not hold it, it is damaged or it names a model that
// does not load, where scene_file_load would end the game. A file that is
// no scene, or one being read, passes.
bool scene_file_check(const char* file_name, std::string* refused);

// Frees a scene group that is not in the group cache, with its nested groups.
void scene_group_free(model_group* group);
// Releases what a scene group owns (nested groups, records and their model
// instances, data block); the group record itself stays.
void scene_group_release(model_group* group);

// The result of reading a scene file image.
enum class scene_status {
    ok,
    not_scene,      // the magic is wrong
    bad,            // damaged: the error says why
    missing_model,  // a ".3D" child could not be loaded: the error is its name
};

struct scene_read_options {
    const char* name = "";                 // the file name, the top group's name
    const region* site_region = nullptr;   // for the site-number check
    // Loads a ".3D" child; null when it cannot be had.
    model_group* (*load_child)(const char* name) = nullptr;
};

// Reads a scene file image into a new group (not cached) at *out.
scene_status scene_file_parse(const uint8_t* data, size_t size, const scene_read_options& options,
                              model_group** out, std::string* error);
// One group body at the reader's cursor for a group whose head is already
// read (counts at 0, 2, 4) and whose size field is `size`.
bool scene_group_read(ByteReader& in, model_group* group, int32_t size, const scene_read_options& options,
                      int depth, scene_status* status, std::string* error);
// Binds a scene to its region: the region's scene group, its shot list
// emptied, its sites cleared and then given the statics that name them; the
// statics get their model instances. False with the name of a site left
// without an object.
bool scene_bind_region(model_group* group, region* r, std::string* unbound_site);
// The radius of the object of a site: the site's float value x 1,000,000 for
// planets, moons and fields (types 1, 2, 3, 10, 12), else the group's radius.
float scene_site_radius(const region_site* site, const model_group* group);
// The float value of a site: the 32-bit field at 70 as an IEEE float, which
// the region graph gives exactly for the site types that take their radius
// from it.
float site_float_value(const region_site* site);

// --- writing (the scene compiler and tests) -------------------------------------

struct scene_record_source {
    object_header header;     // written through the record-image codec
    int32_t child = -1;       // the model-group field (a child index with bit 31)
    size_t length = 195;      // record bytes in the file (126..195, or more: zero-padded)
};

struct scene_group_source;

struct scene_child_source {
    std::string name;                           // "x.3D" names a model
    std::unique_ptr<scene_group_source> nested; // otherwise the nested group
};

struct scene_group_source {
    vec3d value_18;
    vec3d value_46;
    float radius = 0.0f;
    int16_t flags = 0;
    std::vector<vec3d> points;
    std::vector<scene_record_source> records;
    std::vector<scene_child_source> children;
};

// The file image of a scene: magic, the counted name, the size, the top
// group's 84-byte head and its body.
std::vector<uint8_t> scene_file_image(const std::string& name, const scene_group_source& top);
// True when a child name names a model rather than a nested group.
bool scene_child_is_model(const char* name);
