// Region scene files: reading a ".3DC" image into a tree of model groups,
// binding the statics of a region's scene to its sites, and the loader that
// region loading and the group cache call. Every size, count and index of
// the file is checked against the bytes it holds before it is used; a
// damaged file of the game's own ends the game with the reason rather than
// being read past its end, and one named by a saved game refuses the save.
// The records are decoded field by field with the record-image codec. Drawing the scene is the view's; the group cache is group.cpp's.
#include "vxflight/scripts/scene_file.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/graphics/texture_load.h"
#include "host/win/process.h"
#include "platform/resource.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/bytes.h"
#include "vxflight/world/group.h"
#include "vxflight/world/record_image.h"
#include "vxflight/world/region.h"
#include "vxflight/world/strf.h"

namespace {

// The ownership and lifetime bits of a group's flag word belong to the
// loader and the cache, not to the file that carried the group.
constexpr int16_t GROUP_LOADER_BITS = GROUP_NODE | GROUP_CACHED | GROUP_KEPT;

bool fail(std::string* error, const std::string& why)
{
    if (error)
        *error = why;
    return false;
}

// A counted text: int16 length n, then n + 1 bytes (the text and its NUL).
bool read_counted_text(ByteReader& in, std::string* out, std::string* error)
{
    int16_t n = 0;
    if (!in.read(n))
        return fail(error, "a name is cut short");
    if (n < 0)
        return fail(error, "a name has a negative length " + std::to_string(n));
    const uint8_t* p = in.take(size_t(n) + 1);
    if (!p)
        return fail(error, "a name of " + std::to_string(n) + " bytes runs past the end of the file");
    out->assign(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), size_t(n)));
    return true;
}

// The first 84 bytes of a group record: counts, the two vectors, the radius
// and the flag word; pointer fields are skipped.
bool read_head(ByteReader& in, model_group* g, std::string* error)
{
    const uint8_t* h = in.take(SCENE_HEAD_BYTES);
    if (!h)
        return fail(error, "the group head is cut short");
    g->point_count = bytes_get<int16_t>(h + 0);
    g->count = bytes_get<int16_t>(h + 2);
    g->sub_count = bytes_get<int16_t>(h + 4);
    g->value_18 = {bytes_get<double>(h + 18), bytes_get<double>(h + 26), bytes_get<double>(h + 34)};
    g->value_46 = {bytes_get<double>(h + 46), bytes_get<double>(h + 54), bytes_get<double>(h + 62)};
    g->radius = bytes_get<float>(h + 70);
    g->flags = static_cast<int16_t>(bytes_get<int16_t>(h + 74) & ~GROUP_LOADER_BITS);
    return true;
}

const char* key_of(const region* r)
{
    return r && r->key ? r->key : "";
}

model_group* new_group()
{
    model_group* g = new (std::nothrow) model_group;
    if (!g)
        alloc_failed("SceneFile", __LINE__);
    return g;
}

// Which scene files are being read, so that a file that comes back to
// itself through its children ends instead of recursing without end.
std::vector<std::string> reading_now;

bool being_read(const char* name)
{
    for (const std::string& n : reading_now)
        if (strcasecmp(n.c_str(), name) == 0)
            return true;
    return false;
}

}  // namespace

bool scene_child_is_model(const char* name)
{
    return name && std::strstr(name, ".3D") != nullptr;
}

void scene_group_release(model_group* g)
{
    scene_block* b = g->scene_data;
    if (!b)
        return;
    for (int i = 0; i < b->record_count; ++i)
        dynamic_free_model(&b->records[i]);
    for (model_group* n : b->nested)
        scene_group_free(n);
    std::free(g->subs);
    g->subs = nullptr;
    g->objects = nullptr;
    g->point_count = g->count = g->sub_count = 0;
    delete b;
    g->scene_data = nullptr;
}

void scene_group_free(model_group* g)
{
    if (!g)
        return;
    scene_group_release(g);
    std::free(g->bounds);
    std::free(g->name);
    delete g;
}

bool scene_group_read(ByteReader& in, model_group* g, int32_t size, const scene_read_options& options, int depth,
                      scene_status* status, std::string* error)
{
    *status = scene_status::bad;
    g->model = nullptr;
    g->vectors = nullptr;
    g->owned = nullptr;
    g->owned_release = nullptr;
    g->bounds = nullptr;
    g->objects = nullptr;
    g->subs = nullptr;
    if (depth > SCENE_MAX_DEPTH)
        return fail(error, "groups are nested deeper than " + std::to_string(SCENE_MAX_DEPTH));
    const int P = g->point_count, R = g->count, C = g->sub_count;
    if (P < 0 || R < 0 || C < 0)
        return fail(error, "a negative count (" + std::to_string(P) + " points, " + std::to_string(R) +
                               " records, " + std::to_string(C) + " children)");
    if (size < int32_t(SCENE_HEAD_BYTES))
        return fail(error, "the size " + std::to_string(size) + " is below the group head");
    const size_t block = size_t(size) - SCENE_HEAD_BYTES;
    if (C > 0 && block == 0)
        return fail(error, std::to_string(C) + " children but no data block");
    const size_t fixed = size_t(P) * SCENE_POINT_BYTES + size_t(C) * SCENE_SLOT_BYTES;
    // The data block and the records' length words must fit in what is left.
    if (block + 2 * size_t(R) > in.remaining() || fixed > block)
        return fail(error, "the sizes do not fit the file (" + std::to_string(block) + " bytes of data, " +
                               std::to_string(in.remaining()) + " left)");
    if (size_t(R) * SCENE_RECORD_MIN_BYTES > block - fixed)
        return fail(error, std::to_string(R) + " records do not fit in the data block");

    scene_block* b = new (std::nothrow) scene_block;
    if (!b) {
        alloc_failed("SceneFile", __LINE__);
        return false;
    }
    g->scene_data = b;
    b->data.reserve(block);
    const uint8_t* pts = in.take(size_t(P) * SCENE_POINT_BYTES);
    b->data.insert(b->data.end(), pts, pts + size_t(P) * SCENE_POINT_BYTES);
    for (int i = 0; i < P; ++i) {
        const uint8_t* p = pts + size_t(i) * SCENE_POINT_BYTES;
        b->points.push_back({bytes_get<double>(p), bytes_get<double>(p + 8), bytes_get<double>(p + 16)});
    }
    const uint8_t* slots = in.take(size_t(C) * SCENE_SLOT_BYTES);
    b->data.insert(b->data.end(), slots, slots + size_t(C) * SCENE_SLOT_BYTES);

    if (R > 0) {
        b->records.reset(new (std::nothrow) object_header[size_t(R)]);
        if (!b->records) {
            alloc_failed("SceneFile", __LINE__);
            return false;
        }
        b->record_count = R;
        b->child_fields.assign(size_t(R), 0);
    }
    object_header** link = &g->objects;
    for (int i = 0; i < R; ++i) {
        int16_t L = 0;
        if (!in.read(L))
            return fail(error, "record " + std::to_string(i) + " is cut short");
        if (L < int16_t(SCENE_RECORD_MIN_BYTES))
            return fail(error, "record " + std::to_string(i) + " has " + std::to_string(L) +
                                   " bytes, fewer than its fields (" + std::to_string(SCENE_RECORD_MIN_BYTES) + ")");
        if (b->data.size() + size_t(L) > block)
            return fail(error, "record " + std::to_string(i) + " runs past the data block (the sizes do not add up)");
        const uint8_t* rec = in.take(size_t(L));
        if (!rec)
            return fail(error, "record " + std::to_string(i) + " runs past the end of the file");
        b->data.insert(b->data.end(), rec, rec + L);
        uint8_t image[OBJECT_HEADER_IMAGE_SIZE] = {};
        std::memcpy(image, rec, std::min(size_t(L), OBJECT_HEADER_IMAGE_SIZE));
        object_header& h = b->records[size_t(i)];
        object_header_read_image(h, image, sizeof image);
        h.next = nullptr;
        // A scene record is a plain header, never a full object, whatever
        // the file's flag word says (code that sees the flag reads it as one).
        h.flags &= ~OBJFLAG_DYNAMIC;
        b->child_fields[size_t(i)] = bytes_get<int32_t>(rec + SCENE_RECORD_CHILD_FIELD);
        if (h.flags & OBJFLAG_HEADER) {
            const int32_t child = b->child_fields[size_t(i)];
            if (child < 0 || child >= C)
                return fail(error, "record " + std::to_string(i) + " names child " + std::to_string(child) +
                                       " of " + std::to_string(C));
            const region* r = options.site_region;
            if (depth == 0 && r && h.def_index >= uint16_t(r->first_site_id) && h.def_index < SCENE_SITE_LIMIT &&
                int(h.def_index) - int(uint16_t(r->first_site_id)) >= r->site_count)
                return fail(error, "record " + std::to_string(i) + " stands at site " + std::to_string(h.def_index) +
                                       ", beyond the " + std::to_string(r->site_count) + " sites of " +
                                       key_of(r));
        }
        *link = &h;
        link = &h.next;
    }
    if (b->data.size() != block)
        return fail(error, "the sizes do not add up: " + std::to_string(b->data.size()) + " bytes of points, slots "
                           "and records against a data block of " + std::to_string(block));

    if (C > 0) {
        // Each child needs at least its counted name.
        if (size_t(C) * 3 > in.remaining())
            return fail(error, std::to_string(C) + " children do not fit in the " + std::to_string(in.remaining()) +
                                   " bytes left");
        g->subs = static_cast<model_group**>(std::calloc(size_t(C), sizeof(model_group*)));
        if (!g->subs) {
            alloc_failed("SceneFile", __LINE__);
            return false;
        }
    }
    for (int i = 0; i < C; ++i) {
        std::string name;
        if (!read_counted_text(in, &name, error))
            return fail(error, "child " + std::to_string(i) + ": " + *error);
        if (scene_child_is_model(name.c_str())) {
            model_group* child = options.load_child ? options.load_child(name.c_str()) : nullptr;
            if (!child) {
                *status = scene_status::missing_model;
                return fail(error, name);
            }
            g->subs[i] = child;
            continue;
        }
        int32_t child_size = 0;
        if (!in.read(child_size))
            return fail(error, "child " + std::to_string(i) + " (" + name + ") is cut short");
        model_group* child = new_group();
        if (!child)
            return false;
        b->nested.push_back(child);
        if (!read_head(in, child, error) || !in.skip(SCENE_GROUP_BYTES - SCENE_HEAD_BYTES))
            return fail(error, "child " + std::to_string(i) + " (" + name + "): the group head is cut short");
        child->name = group_name_copy(name.c_str());
        if (!scene_group_read(in, child, child_size, options, depth + 1, status, error)) {
            if (*status == scene_status::bad)
                *error = "child " + std::to_string(i) + " (" + name + "): " + *error;
            return false;
        }
        // The child is whole, this group not yet: a later failure is a bad file.
        *status = scene_status::bad;
        child->older = child->newer = nullptr;
        g->subs[i] = child;
    }
    for (int i = 0; i < R; ++i) {
        object_header& h = b->records[size_t(i)];
        if (h.flags & OBJFLAG_HEADER)
            h.group = g->subs[b->child_fields[size_t(i)]];
    }
    *status = scene_status::ok;
    return true;
}

scene_status scene_file_parse(const uint8_t* data, size_t size, const scene_read_options& options, model_group** out,
                              std::string* error)
{
    *out = nullptr;
    std::string unused;
    if (!error)
        error = &unused;
    ByteReader in(data, size);
    uint32_t magic = 0;
    if (!in.read(magic) || magic != SCENE_MAGIC)
        return scene_status::not_scene;
    std::string discarded;
    if (!read_counted_text(in, &discarded, error))
        return scene_status::bad;
    int32_t group_size = 0;
    if (!in.read(group_size)) {
        fail(error, "the size field is cut short");
        return scene_status::bad;
    }
    model_group* g = new_group();
    if (!g)
        return scene_status::bad;
    if (!read_head(in, g, error)) {
        scene_group_free(g);
        return scene_status::bad;
    }
    scene_status status = scene_status::bad;
    if (!scene_group_read(in, g, group_size, options, 0, &status, error)) {
        scene_group_free(g);
        return status;
    }
    g->name = group_name_copy(options.name ? options.name : "");
    *out = g;
    return scene_status::ok;
}

float site_float_value(const region_site* site)
{
    float f;
    const uint32_t bits = static_cast<uint32_t>(site->value_70);
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

float scene_site_radius(const region_site* site, const model_group* group)
{
    switch (site->type) {
    case 1: case 2: case 3: case 10: case 12:
        return site_float_value(site) * 1000000.0f;
    default:
        return model_group_radius(group);
    }
}

bool scene_bind_region(model_group* g, region* r, std::string* unbound_site)
{
    r->scene = g;
    r->shots = nullptr;
    for (int i = r->site_count - 1; i >= 0; --i) {
        r->sites[i].object = nullptr;
        r->sites[i].arrived = 0;
    }
    const int optimise = settings_optimize_models() ? 1 : 0;
    for (object_header* h = g->objects; h; h = h->next) {
        if (!(h->flags & OBJFLAG_HEADER))
            continue;
        h->region_ptr = r;
        // The scene pass draws a static with its own model instance, which
        // the region's unloading gives up again.
        dynamic_create_model(h, optimise);
        const int id = h->def_index;
        if (id < uint16_t(r->first_site_id) || id >= SCENE_SITE_LIMIT)
            continue;
        const int index = id - int(uint16_t(r->first_site_id));
        if (index >= r->site_count)
            continue;   // refused while reading; kept as a guard
        region_site* s = &r->sites[index];
        h->position = h->orientation.position;
        s->object = h;
        h->radius = scene_site_radius(s, h->group);
        object_moved(h);
    }
    for (int i = 0; i < r->site_count; ++i)
        if (!r->sites[i].object) {
            if (unbound_site)
                *unbound_site = r->sites[i].name ? r->sites[i].name : std::to_string(r->sites[i].id);
            return false;
        }
    return true;
}

// --- the loader -------------------------------------------------------------------------

int scene_archive()
{
    return archive_handles[3] > 0 ? archive_handles[3] : renderer_primary_archive;
}

namespace {

[[noreturn]] void scene_fatal(const std::string& text)
{
    if (DebugLog)
        std::fprintf(DebugLog, "%s\n", text.c_str());
    fatal_error(text.c_str());
    game_shutdown();
    process_exit(1);
}

// A scene that does not load: for a name of the game's own data the game
// ends with `fatal`; for a name read from outside data (`refused` set) the
// load gives null and the reason.
model_group* scene_failed(std::string* refused, const std::string& fatal, const std::string& reason)
{
    if (!refused)
        scene_fatal(fatal);
    *refused = reason;
    return nullptr;
}

model_group* load_child(const char* name)
{
    return group_find_or_load(name);
}

// A ".3D" child of a scene named by outside data: one that does not load
// gives null, which refuses the scene instead of ending the game.
model_group* load_child_present(const char* name)
{
    std::string refused;
    return group_find_or_load_present(name, &refused);
}

model_group* load_scene(const char* file_name, region* r, std::string* refused)
{
    const char* name = file_name ? file_name : "";
    if (DebugLog && debug_level > 3)
        std::fprintf(DebugLog, "Loading group %s\n", name);
    // A file that names itself through its children gives no group there.
    if (being_read(name))
        return nullptr;
    const int archive = scene_archive();
    ResMember* member = archive > 0 ? ResFindMember(archive, name) : nullptr;
    const uint8_t* shared = member ? ResReadMember(archive, member) : nullptr;
    if (!shared || member->size < 0)
        return scene_failed(refused, strf("%s %s", msg_lookup("SCRIPT_BAD_GROUP"), name),
                            member ? strf("the scene %s could not be read", name) : strf("no model or scene %s", name));
    // The archive reuses its buffer for the models the children load.
    const std::vector<uint8_t> copy(shared, shared + member->size);

    scene_read_options options;
    options.name = name;
    options.site_region = r;
    options.load_child = refused ? load_child_present : load_child;
    model_group* g = nullptr;
    std::string error;
    reading_now.push_back(name);
    const scene_status status = scene_file_parse(copy.data(), copy.size(), options, &g, &error);
    reading_now.pop_back();
    switch (status) {
    case scene_status::ok:
        break;
    case scene_status::not_scene:
        if (r)
            scene_fatal(strf("%s %s", msg_lookup("SCRIPT_BAD_GROUP"), name));
        return nullptr;
    case scene_status::bad:
        return scene_failed(refused, strf("%s %s: %s", msg_lookup("SCRIPT_BAD_GROUP"), name, error.c_str()),
                            strf("the scene %s is damaged: %s", name, error.c_str()));
    case scene_status::missing_model:
        return scene_failed(refused, strf("%s %s", msg_lookup("ERROR_LOADING"), error.c_str()),
                            strf("the scene %s names a model that does not load: %s", name, error.c_str()));
    }
    if (!r) {
        // Only a region keeps a scene; the group read without one is not cached.
        scene_group_free(g);
        return nullptr;
    }
    // Only the game's own regions read a scene into a region.
    std::string site;
    if (!scene_bind_region(g, r, &site))
        scene_fatal(strf("%s %s %s", key_of(r), msg_lookup("SCRIPT_REGION_STATIC_ERR"), site.c_str()));
    model_group_cache_add(g);
    return g;
}

}  // namespace

model_group* scene_file_load(const char* file_name, region* r)
{
    return load_scene(file_name, r, nullptr);
}

bool scene_file_check(const char* file_name, std::string* refused)
{
    refused->clear();
    load_scene(file_name, nullptr, refused);
    return refused->empty();
}
