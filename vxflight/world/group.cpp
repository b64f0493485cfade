#include "vxflight/dynamics/dyn_remove.h"
#include "vxflight/world/group.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <strings.h>
#include <unordered_map>
#include <vector>

#include "engine/graphics/displaydevice.h"
#include "engine/math/matrix4.h"
#include "engine/math/vector4.h"
#include "engine/models/instance_list.h"
#include "engine/models/mesh.h"
#include "engine/models/model_instance.h"
#include "host/win/crand.h"
#include "host/win/process.h"
#include "platform/resource.h"
#include "player_assets/papi.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/scripts/scene_file.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/shell/worldframe.h"

model_group* group_cache_head = nullptr;
model_group* group_cache_tail = nullptr;
dynamic* player_person = nullptr;

namespace {

bool ieq(const char* a, const char* b)
{
    return a && b && strcasecmp(a, b) == 0;
}

// The cache's groups by name folded to lower case (as strcasecmp matches),
// oldest first, and the key each indexed group is under: a look-up is one
// hash look-up however many models earlier worlds left in the cache.
struct name_index {
    std::unordered_map<std::string, std::vector<model_group*>> groups;
    std::unordered_map<const model_group*, std::string> keys;
};

name_index& cache_index()
{
    static name_index* const index = new name_index;  // lives past every group
    return *index;
}

std::string folded(const char* name)
{
    std::string key(name);
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

void index_remove(const model_group* g)
{
    name_index& index = cache_index();
    const auto k = index.keys.find(g);
    if (k == index.keys.end())
        return;
    const auto at = index.groups.find(k->second);
    if (at != index.groups.end()) {
        std::vector<model_group*>& list = at->second;
        for (size_t i = list.size(); i-- > 0;)
            if (list[i] == g) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        if (list.empty())
            index.groups.erase(at);
    }
    index.keys.erase(k);
}

void index_add(model_group* g)
{
    index_remove(g);
    if (!g->name)
        return;
    name_index& index = cache_index();
    std::string key = folded(g->name);
    index.groups[key].push_back(g);
    index.keys.emplace(g, std::move(key));
}

// The newest cached group of that name (without regard to case), or null.
model_group* cache_find(const char* name)
{
    if (!name)
        return nullptr;
    const name_index& index = cache_index();
    const auto at = index.groups.find(folded(name));
    return at == index.groups.end() ? nullptr : at->second.back();
}

void cache_unlink(model_group* g)
{
    index_remove(g);
    if (g->newer)
        g->newer->older = g->older;
    else
        group_cache_head = g->older;
    if (g->older)
        g->older->newer = g->newer;
    else
        group_cache_tail = g->newer;
    g->older = g->newer = nullptr;
    g->flags = static_cast<int16_t>(g->flags & ~GROUP_CACHED);
}

// Releases what a group's model holds: its sub-groups (those outside the
// cache are freed whole), the model instances of its listed objects, the
// sub-group array, then the model instance, the vectors and the owned object.
void release_group(model_group* g);

void free_subgroup(model_group* g)
{
    if (!g || (g->flags & GROUP_CACHED))
        return;
    release_group(g);
    std::free(g->bounds);
    std::free(g->name);
    delete g;
}

void release_group(model_group* g)
{
    scene_group_release(g);
    if (g->model) {
        for (int i = 0; i < g->sub_count && g->subs; ++i)
            free_subgroup(g->subs[i]);
        for (object_header* h = g->objects; h; h = h->next)
            if (h->flags & 0x80000000u)
                dynamic_free_model(h);
        std::free(g->subs);
        g->subs = nullptr;
        g->sub_count = 0;
    }
    if (!(g->flags & GROUP_NODE))
        delete g->model;
    g->model = nullptr;
    delete g->instance_parse;
    g->instance_parse = nullptr;
    delete[] g->vectors;
    g->vectors = nullptr;
    if (g->owned && g->owned_release)
        g->owned_release(g->owned);
    g->owned = nullptr;
}

// Unlinks a released group from the cache and frees it.
void free_group(model_group* g)
{
    cache_unlink(g);
    if (DebugLog && debug_level > 2)
        fprintf(DebugLog, "Flushing group %s\n", g->name ? g->name : "");
    std::free(g->bounds);
    std::free(g->name);
    delete g;
}

// A model group read from a model file of the renderer's archive, still open
// as it was then, so its model is what a read of the file now gives.
bool carried_group_current(const model_group* g)
{
    return g->archive > 0 && g->model && g->archive == renderer_primary_archive &&
           g->archive_serial == ResArchiveSerial(g->archive);
}

// Drops what a world worked out into a model group and its node groups (the
// bounds, the triangle normals): a fresh read has none of them.
void forget_world_state(model_group* g)
{
    std::free(g->bounds);
    g->bounds = nullptr;
    delete[] g->vectors;
    g->vectors = nullptr;
    for (int i = 0; i < g->sub_count && g->subs; ++i)
        if (model_group* sub = g->subs[i]) {
            forget_world_state(sub);
            sub->flags = GROUP_NODE;
        }
}

void merge(group_bounds& box, bool& first, const Vector4& p)
{
    if (first) {
        vec3d_set(&box.first, p.x, p.y, p.z);
        box.second = box.first;
        first = false;
        return;
    }
    box.first.x = std::fmin(box.first.x, p.x);
    box.first.y = std::fmin(box.first.y, p.y);
    box.first.z = std::fmin(box.first.z, p.z);
    box.second.x = std::fmax(box.second.x, p.x);
    box.second.y = std::fmax(box.second.y, p.y);
    box.second.z = std::fmax(box.second.z, p.z);
}

}  // namespace

char* group_name_copy(const char* s)
{
    const size_t n = std::strlen(s) + 1;
    char* c = static_cast<char*>(std::malloc(n));
    if (!c) {
        alloc_failed("Group", __LINE__);
        return nullptr;
    }
    std::memcpy(c, s, n);
    return c;
}

model_group* model_group_new(const char* name)
{
    model_group* g = new (std::nothrow) model_group;
    if (!g) {
        alloc_failed("Group", __LINE__);
        return nullptr;
    }
    g->name = group_name_copy(name ? name : "");
    return g;
}

void model_group_cache_add(model_group* group)
{
    group->older = group_cache_head;
    group->newer = nullptr;
    if (group_cache_head)
        group_cache_head->newer = group;
    group_cache_head = group;
    if (!group_cache_tail)
        group_cache_tail = group;
    group->flags = static_cast<int16_t>(group->flags | GROUP_CACHED);
    index_add(group);
}

namespace {

void matrix_release(void* m)
{
    delete static_cast<Matrix4*>(m);
}

float vector_length(const Vector4& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

}  // namespace

char player_portrait_texture[64] = "";

void group_tree_from_model(model_group* group, ModelInstance* node)
{
    if (!group || !node)
        return;
    Matrix4 pivot;
    node->GetPivotMatrix(pivot);
    Matrix4* inverse = new (std::nothrow) Matrix4;
    if (!inverse) {
        alloc_failed("Group", __LINE__);
        return;
    }
    inverse->Invert(pivot);
    if (group->owned && group->owned_release)
        group->owned_release(group->owned);
    group->owned = inverse;
    group->owned_release = matrix_release;
    const int n = node->ChildCount();
    if (n <= 0)
        return;
    group->subs = static_cast<model_group**>(std::calloc(static_cast<size_t>(n), sizeof(model_group*)));
    if (!group->subs) {
        alloc_failed("Group", __LINE__);
        return;
    }
    group->sub_count = static_cast<int16_t>(n);
    for (int i = 0; i < n; ++i) {
        ModelInstance* child = node->GetChild(i);
        model_group* sub = new (std::nothrow) model_group;
        if (!sub) {
            alloc_failed("Group", __LINE__);
            return;
        }
        // The child node belongs to the parent's model tree, not to the group.
        sub->flags = GROUP_NODE;
        sub->model = child;
        if (child)
            sub->radius = std::fmax(vector_length(child->boundsMin), vector_length(child->boundsMax));
        group->subs[i] = sub;
        group_tree_from_model(sub, child);
    }
}

const char* group_model_skin(const char* model_name)
{
    if ((ieq(model_name, "officer_mcmdr.3d") || ieq(model_name, "officer_fcmdr.3d")) && papi &&
        player_portrait_texture[0])
        return player_portrait_texture;
    return nullptr;
}

namespace {

// group_load's work; with `refused` set (a name read from outside data), a
// name that is no model and no scene that loads gives null and the reason
// instead of ending the game in the scene reader.
model_group* load_group(const char* name, std::string* refused)
{
    if (!name || !*name)
        return nullptr;
    char key[256];
    std::snprintf(key, sizeof key, "%s", name);
    const size_t n = std::strlen(key);
    if (n > 0 && key[n - 1] == 'C')
        key[n - 1] = '\0';
    const char* skin = group_model_skin(key);
    ModelInstance* model = new (std::nothrow) ModelInstance;
    if (!model) {
        alloc_failed("Group", __LINE__);
        return nullptr;
    }
    // A file that is missing or whose tree came out empty is not a model:
    // the name is read as a scene file, which ends the game when there is
    // none (a name from outside data is refused instead). The scene reader
    // refuses a file that comes back to itself through its children, so the
    // two never call each other without end.
    if (!model->LoadModel(key, skin, 0) || (!model->GetMesh() && model->ChildCount() == 0)) {
        delete model;
        if (scene_archive() > 0) {
            if (refused) {
                scene_file_check(name, refused);
                return nullptr;
            }
            return scene_file_load(name, nullptr);
        }
        // No archive is open to tell a scene from a missing file (a world
        // built without data, as in tools and tests): an empty group under
        // the name, so that the object goes on without a model.
        model_group* empty = model_group_new(name);
        if (empty)
            model_group_cache_add(empty);
        return empty;
    }
    if (DebugLog && debug_level > 3)
        fprintf(DebugLog, "Loading group %s\n", key);
    model_group* g = model_group_new(key);
    if (!g) {
        delete model;
        return nullptr;
    }
    g->model = model;
    // A skin chosen for this load, or an effect the model made with the
    // renderer, is not what the file alone gives: such a group is not kept
    // past its world.
    if (!skin && !model->anomaly && !model->glowNode) {
        g->archive = renderer_primary_archive;
        g->archive_serial = ResArchiveSerial(renderer_primary_archive);
    }
    Matrix4 pivot;
    model->GetPivotMatrix(pivot);
    Vector4 t;
    pivot.GetTranslation(t);
    const Vector4 a(t.x - model->boundsMin.x, t.y - model->boundsMin.y, t.z - model->boundsMin.z);
    const Vector4 b(model->boundsMax.x - t.x, model->boundsMax.y - t.y, model->boundsMax.z - t.z);
    g->radius = std::fmax(vector_length(a), vector_length(b));
    group_tree_from_model(g, model);
    model_group_cache_add(g);
    return g;
}

model_group* find_or_load(const char* name, std::string* refused)
{
    if (!name)
        return nullptr;
    char key[256];
    std::snprintf(key, sizeof key, "%s", name);
    const size_t n = std::strlen(key);
    // Only a capital C is dropped, as group_load drops it: a name that a
    // fresh load would not take for the model never finds it in the cache.
    if (n > 0 && key[n - 1] == 'C')
        key[n - 1] = '\0';
    if (model_group* g = cache_find(key)) {
        if (!g->carried)
            return g;
        // Kept from an earlier world: still the file's model while its
        // archive has not been closed and opened again since.
        if (carried_group_current(g)) {
            g->carried = false;
            return g;
        }
        release_group(g);
        free_group(g);
    }
    if (ieq(name, "NULL.3DC")) {
        if (refused) {
            scene_file_check(name, refused);
            return nullptr;
        }
        return scene_file_load(name, nullptr);
    }
    return load_group(name, refused);
}

}  // namespace

model_group* group_load(const char* name) { return load_group(name, nullptr); }

model_group* group_find_or_load(const char* name) { return find_or_load(name, nullptr); }

model_group* group_find_or_load_present(const char* name, std::string* refused)
{
    refused->clear();
    return find_or_load(name, refused);
}

model_group* group_load_instances(const char* name)
{
    while (model_group* g = cache_find(name)) {
        if (!g->carried)
            return g;
        // A model group kept from an earlier world that this world has not
        // asked for: a fresh world would not hold it and would read the
        // list (a kept group of a closed archive is stale besides).
        release_group(g);
        free_group(g);
    }
    int count = 0, name_count = 0;
    ModelInstance** instances = LoadInstances(name, &count);
    char** names = LoadInstanceNames(name, &name_count);
    if (count <= 0 || !instances) {
        delete[] instances;
        string_array_delete(names, name_count);
        return nullptr;
    }
    model_group* g = model_group_new(name);
    g->flags = GROUP_FROM_INSTANCES;
    g->radius = 1073610752.0f;
    for (int i = 0; i < count; ++i) {
        const char* inst_name = i < name_count ? names[i] : nullptr;
        const int def = inst_name ? objdef_find_model(inst_name) : -1;
        if (def < 0 || !instances[i])
            continue;
        object_header* h = new (std::nothrow) object_header;
        if (!h) {
            alloc_failed("Group", __LINE__);
            break;
        }
        h->flags = OBJFLAG_HEADER;
        h->group = group_find_or_load(objdef_model_file(def));
        group_item_set_xform(h, instances[i]);
        h->next = g->objects;
        g->objects = h;
        ++g->count;
    }
    model_group_cache_add(g);
    for (int i = 0; i < count; ++i)
        delete instances[i];
    delete[] instances;
    string_array_delete(names, name_count);
    return g;
}

bool group_visit_parts(model_group* group, const Matrix4& transform)
{
    if (group->flags & GROUP_BOUNDS_DONE)
        return (group->flags & GROUP_HAS_BOUNDS) != 0;
    group->flags = static_cast<int16_t>(group->flags | GROUP_BOUNDS_DONE);
    ModelInstance* model = group->model;
    if (!model)
        return false;
    Mesh* mesh = model->GetMesh();
    if (mesh && (mesh->flags & 1u))
        return false;
    group_bounds box{};
    bool first = true;
    for (int i = 0; i < model->ChildCount() && i < group->sub_count; ++i) {
        model_group* sub = group->subs ? group->subs[i] : nullptr;
        ModelInstance* child = model->GetChild(i);
        if (!sub || !child)
            continue;
        Matrix4 local, m;
        child->GetLocalMatrix(local);
        transform.Multiply(m, local);
        if (group_visit_parts(sub, m) && sub->bounds) {
            merge(box, first, Vector4(float(sub->bounds->first.x), float(sub->bounds->first.y),
                                      float(sub->bounds->first.z)));
            merge(box, first, Vector4(float(sub->bounds->second.x), float(sub->bounds->second.y),
                                      float(sub->bounds->second.z)));
        }
    }
    if (mesh && mesh->vertices)
        for (int v = 0; v < mesh->vertexCount; ++v) {
            Vector4 p(mesh->vertices[v].position[0], mesh->vertices[v].position[1],
                      mesh->vertices[v].position[2]);
            Vector4 out;
            transform.TransformPoint(out, p);
            merge(box, first, out);
        }
    if (first)
        return false;   // nothing to bound
    if (!group->bounds) {
        group->bounds = static_cast<group_bounds*>(std::calloc(1, 240));
        if (!group->bounds) {
            alloc_failed("Group", __LINE__);
            return false;
        }
        group->flags = static_cast<int16_t>(group->flags & ~GROUP_BOUNDS_NEW);
    }
    group->bounds->first = box.first;
    group->bounds->second = box.second;
    group->flags = static_cast<int16_t>(group->flags | GROUP_HAS_BOUNDS);
    return true;
}

bool flush_model_groups()
{
    for (model_group* g = group_cache_tail; g; g = g->newer) {
        release_group(g);
        if (g->flags & GROUP_KEPT)
            continue;
        free_group(g);
        return true;
    }
    return false;
}

void flush_world_groups()
{
    for (model_group* g = group_cache_tail; g;) {
        model_group* const next = g->newer;
        if (carried_group_current(g)) {
            forget_world_state(g);
            g->flags = GROUP_CACHED;
            g->carried = true;
        } else {
            release_group(g);
            free_group(g);
        }
        g = next;
    }
}

float model_group_radius(const model_group* group)
{
    return group ? group->radius : 1.0f;
}

// --- regions ------------------------------------------------------------------------

region* region_find_key(const char* key)
{
    for (int i = 0; i < region_count; ++i)
        if (ieq(region_table[i].key, key))
            return &region_table[i];
    return nullptr;
}

region* region_find(const char* name)
{
    if (region* r = region_find_key(name))
        return r;
    char text[300];
    std::snprintf(text, sizeof text, "Could not find Region %s", name ? name : "");
    fatal_error(text);
    return nullptr;
}

region* region_load(region* r, int load_contents, int start_scripts)
{
    if (!r) {
        if (DebugLog)
            fprintf(DebugLog, "NULL region in region_load\n");
        fatal_error("NULL region in region_load");
        game_shutdown();
        process_exit(1);
    }
    if (r->loaded)
        return r;
    r->next_loaded = nullptr;
    region** tail = &loaded_regions;
    while (*tail)
        tail = &(*tail)->next_loaded;
    *tail = r;
    char file[300];
    if (r->kind != 0)
        std::snprintf(file, sizeof file, "NULL.3DC");
    else
        std::snprintf(file, sizeof file, "%s.3DC", r->key ? r->key : "");
    r->scene = scene_file_load(file, r);
    if (!r->scene) {
        char text[340];
        std::snprintf(text, sizeof text, "Error Loading %s", file);
        fatal_error(text);
        game_shutdown();
        process_exit(1);
    }
    r->loaded = 1;
    if (load_contents) {
        mission_objects_load(r);
        if (start_scripts)
            for (object_header* h = r->objects; h; h = h->next)
                if ((h->flags & OBJFLAG_DYNAMIC) && static_cast<dynamic*>(h)->script)
                    script_object_start(r, static_cast<dynamic*>(h));
    }
    return r;
}

void regions_unload_all()
{
    for (int i = 0; i < region_count; ++i) {
        region* r = &region_table[i];
        region_unload(r);
        r->flags = 0;
        // Not loaded any more: the next region_load reads its scene again.
        // The scene group stays in the group cache until the next flush.
        r->loaded = 0;
        r->scene = nullptr;
    }
    loaded_regions = nullptr;
    player_person = nullptr;
}

// --- objects ------------------------------------------------------------------------------

bool dynamic_is_person(const object_header* obj)
{
    if (!obj || !(obj->flags & OBJFLAG_DYNAMIC))
        return false;
    return object_def_is_person(static_cast<const dynamic*>(obj)->def);
}

namespace {

// An object's model instance of the group's file, as a read of the file
// makes it. A model group read from the renderer's archive keeps the parse
// of its first instance read, and builds the later instances from it while
// the archive is open as it was and the renderer the same: a static of
// every region and every object a save loads would read its file again.
// The parse is never drawn or animated, so no world writes into it.
ModelInstance* group_instance(model_group* g, int optimise)
{
    const bool current = carried_group_current(g);
    if (g->instance_parse && (!current || g->instance_renderer != g_renderer)) {
        delete g->instance_parse;
        g->instance_parse = nullptr;
    }
    if (g->instance_parse)
        return ModelInstance::Reread(*g->instance_parse, g->name);
    ModelInstance* m = new (std::nothrow) ModelInstance(g->name, nullptr, optimise);
    if (m && current && m->wholeSharedRead) {
        g->instance_parse = ModelInstance::ParseOf(*m);
        g->instance_renderer = g_renderer;
    }
    return m;
}

}  // namespace

Mesh* dynamic_create_model(object_header* obj, int optimise)
{
    if (obj->model || !obj->group || !obj->group->model)
        return nullptr;
    obj->model_optimised = (optimise && !dynamic_is_person(obj)) ? 1 : 0;
    ModelInstance* m = group_instance(obj->group, obj->model_optimised);
    if (!m) {
        alloc_failed("Group", __LINE__);
        return nullptr;
    }
    obj->model = m;
    // A person's character plays its animations and hangs its gear on it.
    if (obj->flags & OBJFLAG_DYNAMIC) person_character_model_made(static_cast<dynamic*>(obj));
    return m->GetMesh();
}

void dynamic_free_model(object_header* obj)
{
    // A character whose body this is must not keep it, nor its gear a
    // parent in it.
    if (obj->model && (obj->flags & OBJFLAG_DYNAMIC)) person_character_model_freed(static_cast<dynamic*>(obj));
    delete obj->model;
    obj->model = nullptr;
}

int dynamic_slot_or_none(const dynamic* obj)
{
    if (!obj || !(obj->flags & OBJFLAG_DYNAMIC))
        return -1;
    return obj->slot_index;
}

bool dynamic_model_bounds(object_header* obj, vec3d* first, vec3d* second)
{
    if (obj->bounds_state == 0) {
        obj->bounds_state = 1;
        if (!obj->group)
            return false;
        Matrix4 pivot;
        if (obj->model)
            obj->model->GetPivotMatrix(pivot);
        if (!group_visit_parts(obj->group, pivot) || !obj->group->bounds)
            return false;
        const vec3d& a = obj->group->bounds->first;
        const vec3d& b = obj->group->bounds->second;
        vec3d_set(&obj->bounds_min, a.z, -a.x, a.y);
        vec3d_set(&obj->bounds_max, b.z, -b.x, b.y);
        obj->bounds_state = 2;
    }
    if (obj->bounds_state != 2)
        return false;
    *first = obj->bounds_min;
    *second = obj->bounds_max;
    return true;
}

namespace {

void set_column(mat3f* m, int c, const vec3d& v)
{
    (*m)[c] = static_cast<float>(v.x);
    (*m)[3 + c] = static_cast<float>(v.y);
    (*m)[6 + c] = static_cast<float>(v.z);
}

}  // namespace

void dynamic_place_facing(object_header* obj, const vec3d* position, const vec3d* aim)
{
    vec3d d, a1, a2, t;
    vec3d_sub(&t, aim, position);
    vec3d_normalize(&d, &t);
    const double ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    if (ay >= az && ax >= az) {
        vec3d up;
        vec3d_set(&up, 0.0, 0.0, 1.0);
        vec3d_normalize(&a1, vec3d_cross(&t, &up, &d));
        vec3d_normalize(&a2, vec3d_cross(&t, &d, &a1));
    } else {
        vec3d h;
        if (ay < az && ax > ay)
            vec3d_set(&h, 0.0, d.x < 0 ? -1.0 : 1.0, 0.0);
        else
            vec3d_set(&h, d.y < 0 ? -1.0 : 1.0, 0.0, 0.0);
        vec3d_normalize(&a2, vec3d_cross(&t, &d, &h));
        vec3d_normalize(&a1, vec3d_cross(&t, &a2, &d));
    }
    set_column(&obj->orientation.rotation, 0, d);
    set_column(&obj->orientation.rotation, 1, a1);
    set_column(&obj->orientation.rotation, 2, a2);
    obj->position = *position;
    object_moved(obj);
    obj->orientation.position = *position;
    if (obj->flags & OBJFLAG_MOVING) {
        shot* s = static_cast<shot*>(obj);
        s->prev_position = *position;
        s->snapshot = *position;
    }
}

bool dynamic_in_plain_region(const object_header* obj)
{
    return obj && obj->region_ptr && obj->region_ptr->flag2 == 0;
}

bool dynamic_in_nulspace(const object_header* obj)
{
    return obj && obj->region_ptr && obj->region_ptr->index == nulspace_index;
}

bool dynamic_in_surface_region(const object_header* obj)
{
    return obj && region_is_surface(obj->region_ptr);
}

int32_t dynamic_gap(const object_header* obj, const object_header* other)
{
    if (!other)
        return 0x3FFFFFFF;
    vec3d d;
    vec3d_sub(&d, &obj->position, &other->position);
    const double gap = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) - obj->radius - other->radius;
    return truncate_to_int32(gap);
}

void dynamic_revive(object_header* obj)
{
    obj->dead = 0;
    if (obj->flags & OBJFLAG_DYNAMIC)
        dynamic_set_disabled(static_cast<dynamic*>(obj), false);
}

// --- random directions ----------------------------------------------------------------

namespace {

vec3d unit_table[256];
bool unit_table_ready = false;

double signed_component()
{
    for (;;) {
        const int v = crt_rand();
        const int sign = crt_rand();
        if (v != 0)
            return (sign & 1) ? v : -v;
    }
}

}  // namespace

vec3d* vec3d_random_unit(vec3d* result)
{
    if (!unit_table_ready) {
        for (vec3d& e : unit_table) {
            vec3d raw;
            raw.x = signed_component();
            raw.y = signed_component();
            raw.z = signed_component();
            vec3d_normalize(&e, &raw);
        }
        unit_table_ready = true;
    }
    *result = unit_table[crt_rand() & 255];
    return result;
}

vec3d* vec3d_random_shell(vec3d* result, double inner, double outer, int steps)
{
    if (steps <= 0)
        steps = 1;
    const double r = inner + (crt_rand() % steps) * (outer - inner) / steps;
    vec3d u;
    vec3d_random_unit(&u);
    vec3d_set(result, u.x * r, u.y * r, u.z * r);
    return result;
}

// --- escape pods -------------------------------------------------------------------------

namespace {

int pod_first = -1;
int pod_last = -1;
bool pod_range_known = false;

}  // namespace

int ejectpod_pick_in(int first, int last, int draw)
{
    if (first < 0 || last < first)
        return -1;
    return first + draw % (last - first + 1);
}

int ejectpod_class_pick()
{
    if (!pod_range_known) {
        pod_first = pod_last = -1;
        for (int i = 1; i < object_def_count; ++i) {
            const object_def* d = objdef_at(i);
            if (!d || d->kind != 22 || ieq(objdef_model_file(i), "EJECTPOD.3D"))
                continue;
            if (pod_first < 0)
                pod_first = i;
            pod_last = i;
        }
        pod_range_known = true;
    }
    if (pod_first < 0)
        return -1;
    return ejectpod_pick_in(pod_first, pod_last, crt_rand());
}

void ejectpod_reset()
{
    pod_range_known = false;
    pod_first = pod_last = -1;
}
