#pragma once
// Regions of the universe: the region table read from "connect.dat"
// (connect.h), each loaded region's object lists (scene objects, objects,
// shots, trail entries) and their walk, creation of objects and wings in a
// region, the end-of-frame purge, unloading, sites and random points, and
// the seeded start of the game's generator. Model groups, region loading and
// wings are in group.h and wing.h.
//
// Ownership: every object on a region's object list is a heap dynamic made
// with new, except the 67 craft slots; every shot on the shot list is a heap
// shot made with new. The purge and region_unload delete them (craft slots
// are only unlinked). Trail entries belong to the region. Scene objects
// belong to the scene group (group.h).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vxflight/world/angles.h"
#include "engine/math/vecmath.h"

struct model_group;
struct object_header;
struct shot;
struct dynamic;
struct craft_slot;
struct anomaly_node;
class Mesh;

struct region;

// One entry of a site's debris field, kept for the world model; the mission
// file gives each as 12 bytes (d, a, b, c, value).
struct debris_entry {
    int32_t value = 0;
    int16_t a = 0;
    int16_t b = 0;
    int16_t c = 0;
    uint16_t d = 0;
};

// One node of a region's node table (the "Reach" timed events name nodes by
// region and index); the mission file gives each as 22 bytes, without the
// region number, which the reader fills in.
struct region_node {
    int32_t value_0 = 0;
    int32_t value_4 = 0;
    int16_t value_8 = 0;
    int16_t region_number = 0;
    int16_t value_10 = 0;
    int16_t value_12 = 0;
    int16_t value_14 = 0;
    int8_t bytes_16[4] = {};
    int16_t value_20 = 0;
};
constexpr int REGION_NODE_FILE_BYTES = 22;
constexpr int DEBRIS_ENTRY_FILE_BYTES = 12;

// A site of a region: a planet or moon (types 1-3: entrance to a surface
// region), a link that routes follow (4 gate, 6 wormhole), a field with
// bands (10, 12) or a plain anchorage.
struct region_site {
    int32_t value_0 = 0;            //  0
    const char* name = nullptr;     //  4 what stands at the site
    const char* name2 = nullptr;    //  8 label
    region** links = nullptr;       // 12 linked regions (heap)
    object_header* object = nullptr;// 16 the object standing for the site once loaded
    int32_t value_20 = 0;           // 20 types 1-3
    const char* text_24 = nullptr;  // 24 types 1-3
    vec3d position;                 // 28
    int16_t link_count = 0;         // 52
    int16_t type = 0;               // 54
    int16_t id = 0;                 // 56
    int16_t value_58 = 0;           // 58
    int16_t arrived = 0;            // 60 set when the player's ship has arrived
    int16_t inner_band = 0;         // 62 percent of the site object's radius
    int16_t outer_band = 0;         // 64
    int16_t value_66 = 0;           // 66
    int16_t value_68 = 0;           // 68
    int32_t value_70 = 0;           // 70
    uint8_t value_74 = 0;           // 74 types 1-3
    // The debris field of the mission file (heap, freed with the world).
    int16_t debris_count = 0;
    debris_entry* debris = nullptr;
};

// A trail entry: begins like a header (next, flags, position) and counts
// down to its removal.
struct trail_entry;

// A surface-object record (the object standing for a terrain site, or an
// asteroid field's), kept on its region's list (new records at the front);
// deleted through its virtual destructor.
struct tio_record {
    uint32_t word = 0;           // not used
    tio_record* next = nullptr;
    vec3d position;              // where the object was placed
    object_header* object = nullptr;
    int32_t id = 0;              // the site's id
    int32_t key = 0;             // 0 a single object, 1, 2, ... a scene group's members
    int32_t keep_alive = 0;      // ms; 15,000 at every touch
    uint32_t flags = 0;          // TIO_*
    virtual ~tio_record() = default;
};

// A plain heap node (malloc'd, next first) of a region's two further lists
// and of its anomaly list; freed with free() when the region is unloaded.
struct plain_node {
    plain_node* next;
};
// Flags of a surface-object record: gone for good (no object is made), its
// object destroyed (one made again is made removed), created and placed by
// the terrain link, its definition without flag 0x20, placed (not moved
// again), to be freed by the purge.
constexpr uint32_t TIO_GONE = 0x01, TIO_DESTROYED = 0x02, TIO_CREATED = 0x08, TIO_NO_DEF20 = 0x20,
                   TIO_PLACED = 0x40, TIO_PURGED = 0x80;
// The keep-alive of a touched record (ms).
constexpr int32_t SURFACE_KEEP_ALIVE_MS = 15000;

// An entry of a region's surface-marker list (list_154): a point of the
// terrain and its size.
struct surface_marker {
    plain_node* next;
    double x;
    double z;
    int32_t size;
};
// An entry of a region's second marker list (list_158).
struct second_marker {
    plain_node* next;
    double first;
    double second;
    int32_t value_a;
    int32_t value_e;
    uint8_t byte_d;
    uint8_t byte_b;
    int32_t value_c;
};

// A wing of a region's wing table (made by the mission loader).
struct wing_record {
    int32_t interval = 0;        //  0 game minutes
    uint16_t chance = 0;         //  8 out of 65,535
    int16_t region_index = 0;    // 10
    int16_t race_code = 0;       // 12
    int16_t caste_code = 0;      // 14
    int16_t object_class = 0;    // 16
    uint8_t intruder_mask = 0;   // 21
    uint16_t intruder_chance = 0;// 22
};

struct region {
    region* next_loaded = nullptr;      //   0 list of loaded regions
    int16_t loaded = 0;                 //   4
    int16_t index = 0;                  //   6 own index in the table
    model_group* scene = nullptr;       //   8 scene group
    object_header* objects = nullptr;   //  12 object list (dynamic records)
    int16_t trail_count = 0;            //  16 at most 512
    trail_entry* trails = nullptr;      //  18
    object_header* shots = nullptr;     //  22 shot list
    uint8_t kind = 0;                   //  26 0 open space, else a surface region
    uint8_t flag2 = 0;                  //  27 0 for a plain region
    int16_t site_count = 0;             //  28
    region_site* sites = nullptr;       //  30
    int16_t object_count = 0;           //  34
    int16_t first_site_id = 0;          //  36
    plain_node* anomalies = nullptr;    //  38
    object_header* cursor = nullptr;    //  86 walk cursor
    int32_t phase = 0;                  //  90 walk phase 0-3
    const char* key = nullptr;          //  94 key name (interned)
    const char* display = nullptr;      //  98
    const char* third = nullptr;        // 102
    const char* fourth = nullptr;       // 106
    const char* quadrant = nullptr;     // 110
    const char* extra1 = nullptr;       // 114 surface regions
    const char* extra2 = nullptr;       // 118 surface regions
    const char* palette = nullptr;      // 122 surface regions
    int32_t value_126 = 0;              // 126
    region* parent = nullptr;           // 130 surface regions: the star system
    region_site* entrance = nullptr;    // 134 the site leading here
    uint16_t flags = 0;                 // 138 bit 0 visited by the route search
    int32_t cached = 0;                 // 142 the probe scan bonus; cleared by every object-list change
    tio_record* tios = nullptr;         // 146
    void* asteroid_cells = nullptr;     // 150
    plain_node* list_154 = nullptr;     // 154
    plain_node* list_158 = nullptr;     // 158
    int32_t saved_value = 0;            // carried only by the saved game
    wing_record* wings = nullptr;       // wing table (mission loader)
    int16_t wing_count = 0;
    // The node table of the mission file (heap, freed with the world).
    int16_t node_count = 0;
    region_node* nodes = nullptr;
};

constexpr int REGION_MAX_TRAILS = 512;
constexpr int REGION_CYCLIC_LIMIT = 1024;

// The region table, its count and the null-space region (-1 until found).
extern region* region_table;
extern int region_count;
extern int nulspace_index;
// Head of the list of loaded regions.
extern region* loaded_regions;

// Sets every field to zero except the trail count and the field at 126.
void region_clear(region* r);

// Counts every change of any region's object list (an object linked or
// unlinked, a list cleared or freed), so a copy of a list can tell it is
// still the list.
extern uint32_t region_list_changes;

// The records of a region's object list in list order as it stood when the
// copy was taken (again whenever any list changed), for walks that ask for
// records ahead of reading them: the walk still follows the list, and takes
// the copy's records ahead only while its own record is the copy's at that
// place. Sets *count. The copy holds until the next call for another
// region or after a list change: a walk that uses it must not change a list
// or walk another region's list through this call.
object_header* const* region_list_hint(const region* r, size_t* count);

// The records of a region's shot list in list order as the frame's shot
// pass walked it, for the walks after it (and the next frame's shot pass)
// to ask for shots ahead of reading them. The copy may hold shots since
// freed: it is only compared and asked for.
struct shot_list_hint {
    const region* of = nullptr;
    std::vector<object_header*> shots;

    // The shot `ahead` places after h in the copy, or null when the copy is
    // not of r's list or h is not found. A walk keeps its place in the copy
    // in *at; h is looked for a few places from there (shots added since the
    // copy are not found, shots gone since are passed over) and *at moves
    // past it when found.
    object_header* after(const region* r, size_t* at, const object_header* h, size_t ahead) const;
};
extern shot_list_hint region_shot_hint;

// --- walk (one per region at a time; cursor and phase live in the region) --
// Scene objects, then objects, then shots, then trail entries.
object_header* region_first_object(region* r);
object_header* region_next_object(region* r);
region* region_loaded_first();
region* region_loaded_next(region* r);

// --- flag word, kind, parent --------------------------------------------------
uint32_t region_flags(const region* r);
void region_set_flags(region* r, uint32_t flags);
int region_kind(const region* r);
region* region_parent(const region* r);
bool region_is_surface(const region* r);

// --- objects and shots ------------------------------------------------------------
// Links obj behind `after` when that is a full dynamic on the list, else at
// the end (then the list is checked while the debug log is open).
void region_add_object(region* r, dynamic* obj, dynamic* after);
// Nothing when obj is null or not on the list; else unlinks it and makes the
// world forget it (remove_object_refs with flag).
void region_remove_object(region* r, dynamic* obj, int flag);
// Only for a region with a scene group: behind the first shot after the head
// with the same definition, else at the end.
void region_add_shot(region* r, shot* s);
void region_add_scene_object(region* r, object_header* h);
void region_remove_scene_object(region* r, object_header* h);
// With the debug log open, a list reaching a 1,024th object is fatal.
void region_check_cyclic(region* r);
// True when obj is on the region's object list.
bool region_holds(const region* r, const object_header* obj);

// --- creation -------------------------------------------------------------------------
dynamic* region_create_object(region* r, int def_index, const vec3d* position, const vec3d* aim);
dynamic* region_create_wing(region* r, int race, int caste, int count, const vec3d* position,
                            const vec3d* aim, int def_index, dynamic* target, dynamic* owner,
                            int escort, int cloak);
// The offset of the wing member made while m members are still to come, in
// the leader's axes (radius r of the leader).
vec3d wing_member_offset(double radius, int m);
// Kinds 23, 24 of a caste whose default stance is above 3: cloaked with
// chance 1/3 (1/5 for caste 0).
void region_wing_random_cloak(dynamic* obj);

// --- purge and teardown ---------------------------------------------------------
void region_purge(region* r, int respawn);
void region_unload(region* r);
// Frees the mission file's node table of the region and the debris fields
// of its sites.
void region_free_mission_data(region* r);
void region_post_update(region* r);

// --- trail entries -----------------------------------------------------------------
trail_entry* region_add_timed_entry(region* r);
void region_age_timed_entries(region* r);
void region_clear_timed_entries(region* r);
int region_timed_entry_count(const region* r);
// The countdown of an entry (ms).
int32_t& trail_entry_countdown(trail_entry* e);
// The palette colour of an entry (the radar contact colour of the craft
// that laid it).
int32_t& trail_entry_colour(trail_entry* e);

// --- terrain-engine records ----------------------------------------------------------
tio_record* region_find_tio(region* r, int32_t id, int32_t key);
void region_add_tio(region* r, tio_record* rec);
void region_remove_tio(region* r, tio_record* rec);

// --- sites and points ------------------------------------------------------------------
void region_chain_site_objects(region* r);
region_site* region_site_production(region* r, const vec3d* position);
// The first asteroid field the point lies in: a site whose object has a
// model group, whose outer percent exceeds its inner one, the point no
// farther than radius x outer / 100 from the object and, when inner is 1
// or more, not nearer than radius x inner / 100. Null when none.
region_site* region_asteroid_site_at(region* r, const vec3d* point);
vec3d* region_random_point(region* r, vec3d* result);
// The position of a site: its object's when it has one, else its own.
const vec3d* region_site_point(const region_site* s);
// Heights of the scene objects in view order (z of the camera transform
// applied to position - camera), then the scene list sorted highest first.
void region_scene_heights(region* r, const xform3d* transform, const vec3d* camera);
const char* region_name(const region* r);
void player_side_apply(craft_slot* slot);
// The race and caste the player's side takes.
extern int player_race;
extern int player_caste;

// --- seeded generator ----------------------------------------------------------------
void random_seed_init(int* a, int* b);
void random_seed_set(int a, int b);
uint32_t next_random();
extern int32_t random_seed_1;
extern int32_t random_seed_2;

// --- model groups (group.cpp) -----------------------------------------------------------
// The bounding radius of a model group (1.0 for none).
float model_group_radius(const model_group* group);
Mesh* dynamic_create_model(object_header* obj, int optimise);
void dynamic_free_model(object_header* obj);
// The craft-slot index of a full dynamic, -1 for any other record.
int dynamic_slot_or_none(const dynamic* obj);
