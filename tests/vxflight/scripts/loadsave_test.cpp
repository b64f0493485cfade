// The world saved game on the demo world: a roam game of profile 0 played
// for a while is saved, loaded and saved again (the second save differs from
// the first only where a load gives fields fixed values, every later save
// equals the second); a save killed halfway or failing in the files layer
// keeps the previous file; the
// writer's skip rules and encodings; the loader's conversions; damaged files
// refused whole, with nothing of the world left behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/vector4.h"
#include "engine/models/model_instance.h"
#include "frontend/dispatcher.h"
#include "host/win/files.h"
#include "platform/settings.h"
#include "player_assets/papi.h"
#include "tests/engine/models/model_compare.h"
#include "tests/support/testenv.h"
#include "tests/vxflight/world/demo_archive.h"
#include "vxflight/dynamics/hull.h"
#include "vxflight/dynamics/regupdate.h"
#include "vxflight/hud/hud.h"
#include "vxflight/menus/commlink_settings.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/people/dyn_fp_fields.h"
#include "vxflight/scripts/loadsave.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/anomaly.h"
#include "vxflight/world/event.h"
#include "vxflight/world/group.h"
#include "vxflight/world/record_image.h"
#include "vxflight/world/region.h"
#include "vxflight/world/route.h"
#include "vxflight/world/score.h"
#include "vxflight/world/restart.h"
#include "vxflight/world/waypoint.h"

namespace {

using Bytes = std::vector<uint8_t>;

// What a world holds that a save and a load must keep, object by object.
struct ObjectState {
    std::string region;
    int slot, def, script_id;
    double x, y, z;
    int order, tactical, hull, shields;
    int32_t cursor;
    std::string target;
    bool operator==(const ObjectState&) const = default;
};

std::string label(const dynamic* d)
{
    if (!d) return "-";
    return std::string(d->region_ptr ? region_name(d->region_ptr) : "?") + "/" + std::to_string(d->script_id) + "/" +
           std::to_string(d->slot_index);
}

std::vector<ObjectState> world_state()
{
    std::vector<ObjectState> out;
    for (int i = 0; i < region_count; ++i)
        for (object_header* h = region_table[i].objects; h; h = h->next) {
            if (!(h->flags & OBJFLAG_DYNAMIC)) continue;
            const auto* d = static_cast<const dynamic*>(h);
            out.push_back({region_table[i].key, d->slot_index, d->def_index, d->script_id, d->position.x,
                           d->position.y, d->position.z, d->order, d->tactical, d->hull, d->shields,
                           d->script_nav_target, label(d->target)});
        }
    return out;
}

std::vector<std::pair<int, int32_t>> queue_state(int queue)
{
    std::vector<std::pair<int, int32_t>> out;
    for (game_event* e = event_queue_head(queue); e; e = e->next) out.emplace_back(e->type, e->due);
    return out;
}

class SavedWorld : public demo_archive::World {
protected:
    SavedWorld() : demo_archive::World("SavedWorld", false) {}
    void SetUp() override
    {
        // The craft slots are given back as they were: a load writes whole
        // slot images into them.
        kept_slots_.assign(craft_slots, craft_slots + CRAFT_SLOT_COUNT);
        demo_archive::World::SetUp();
        if (HasFatalFailure()) return;
        settings_set_player_profile(game_settings(), 0);
        papi->scenario_file = "cmdr_R0000";
        papi->game_mode = 0;
        papi_new_career_flag = 0;
        world_profile = 0;
        files_make_folders((dir_ / "save").c_str());
    }
    void TearDown() override
    {
        save_game_midway_hook = nullptr;
        files_inject_commit_error(0);
        world_profile = -1;
        fleet_command_override = 0;
        demo_archive::World::TearDown();
        // The target arrays are the slots' own: the world's set-up freed the
        // kept ones, so the slots keep the ones they hold now.
        for (int i = 0; i < CRAFT_SLOT_COUNT; ++i) {
            target_entry* own = craft_slots[i].target_entries;
            craft_slots[i] = kept_slots_[size_t(i)];
            craft_slots[i].target_entries = own;
        }
    }
    std::vector<craft_slot> kept_slots_;

    // A new roam world played for `frames` frames of 100 ms in every loaded
    // region, the millisecond events firing.
    void play(int frames)
    {
        restart_hooks.load_game = [] { return 0; };
        restart();
        restart_hooks = {load_game};
        world_profile = 0;
        run(frames);
    }
    void run(int frames)
    {
        for (int f = 0; f < frames; ++f) {
            for (region* r = region_loaded_first(); r; r = region_loaded_next(r)) region_update_objects(100, r, 0);
            event_clock_ms += 100;
            event_fire_due(EVENT_QUEUE_MS, event_clock_ms);
        }
    }
    std::string text() const
    {
        std::string s;
        testenv::read_file(path(), s);
        return s;
    }
    std::string path() const { return dir_ / "save/player.sav"; }
    Bytes file() const
    {
        std::string s;
        testenv::read_file(path(), s);
        return Bytes(s.begin(), s.end());
    }
    // Writes the image as the saved world and restarts from it.
    void restart_from(const Bytes& image)
    {
        ASSERT_TRUE(testenv::write_file(path(), std::string(image.begin(), image.end())));
        restart();
    }
    int loaded_objects() const
    {
        int n = 0;
        for (int i = 0; i < region_count; ++i)
            for (object_header* h = region_table[i].objects; h; h = h->next) ++n;
        return n;
    }
};

// Where a marker text field stands in the image (its length byte).
size_t marker_at(const Bytes& image, const char* text, size_t from = 0)
{
    const std::string field = std::string(1, char(std::strlen(text))) + text + std::string(1, '\0');
    const std::string s(image.begin(), image.end());
    return s.find(field, from);
}

int count_of(const Bytes& image, const uint8_t* what, size_t n)
{
    int count = 0;
    for (size_t at = 0; at + n <= image.size(); ++at)
        if (std::memcmp(&image[at], what, n) == 0) {
            ++count;
            at += n - 1;
        }
    return count;
}

// Two anomalies, two surface records (the first bound to the region's first
// object) and two surface markers in a region, and one static removed.
void add_region_lists(region* r)
{
    for (int i = 2; i >= 1; --i) {
        auto* a = static_cast<anomaly_node*>(std::calloc(1, sizeof(anomaly_node)));
        a->state = i;
        a->elapsed = 100 * i;
        a->next = reinterpret_cast<anomaly_node*>(r->anomalies);
        r->anomalies = reinterpret_cast<plain_node*>(a);
        auto* t = new tio_record;
        t->id = 10 + i;
        t->object = i == 1 ? r->objects : nullptr;
        region_add_tio(r, t);
        auto* m = static_cast<surface_marker*>(std::calloc(1, sizeof(surface_marker)));
        m->size = i;
        m->next = r->list_154;
        r->list_154 = reinterpret_cast<plain_node*>(m);
    }
    r->scene->objects->presence = PRESENCE_REMOVED;
}

// The offset after the record of a loaded region whose statics stand as in
// memory.
size_t after_region_record(const Bytes& image, size_t at, const region* r)
{
    int entries = 0;
    for (object_header* h = r->scene->objects; h; h = h->next)
        if ((h->flags & OBJFLAG_HEADER) && !(h->presence == PRESENCE_IN_WORLD && h->value_118 == 0xFF)) ++entries;
    at += 1 + 4 * size_t(entries) + 2 + 2 + 4;
    at += 4 + 20 * size_t(bytes_get<int32_t>(&image[at]));
    return at + 4 + 34 * size_t(bytes_get<int32_t>(&image[at]));
}

// Bytes of a craft slot's raw image (the 5,128 bytes of a 'C' record) that
// a load gives fixed values: the slot is set up afresh for its definition
// after its image is read, and the object records then give back only what
// they hold. A later save writes these as the load left them.
struct LoadReset {
    size_t offset, width;
    uint8_t mask;   // the bits of each byte the rule may change
    const char* rule;
};
std::vector<LoadReset> load_resets()
{
    std::vector<LoadReset> table = {
        {4, 4, 0xFF, "the flags word: made anew by the set-up"},
        {191, 1, 0xFF, "the bounds state: not computed after the set-up"},
        {192, 1, 0xFF, "the model-optimised byte: cleared for a character"},
        {891, 1, 0x03, "bits 0-1 of the effect flags: the contrail, made again by the set-up"},
        {967, 1, 0xF0, "bits 4-7 of the object flags: cleared by the load"},
        {976, 4, 0xFF, "the person set-up word: 0"},
        {988, 2, 0xFF, "the DIE device off (0) and byte 989 := 1"},
        {1008, 32, 0xFF, "1008 := -1, 1012-1036 := 0"},
        {1052, 4, 0xFF, "the swimming animation: -1 unless swimming"},
        {1060, 2, 0xFF, "bytes 1060 and 1061: 0"},
        {1065, 8, 0xFF, "1065 and 1069: 0"},
        {1683, 2, 0xFF, "the first-person weapon bytes: 0"},
        {1709, 1, 0xFF, "the turret table: built again after the set-up"},
    };
    for (int k = 0; k < TURRET_MOUNTS; ++k)
        table.push_back({size_t(1710 + 195 * k + 188), 1, 0xFF, "a turret mount: set up again"});
    return table;
}

// The bytes where the two images differ outside the load resets of their
// craft-slot records.
std::vector<size_t> load_reset_bytes(const Bytes& first, const Bytes& second)
{
    std::vector<size_t> images;   // where each raw craft-slot image begins
    const char* marker = "\n==== CRAFT ====";
    for (size_t at = marker_at(first, marker); at != std::string::npos; at = marker_at(first, marker, at + 1))
        images.push_back(at + 1 + std::strlen(marker) + 1 + 2);
    const std::vector<LoadReset> resets = load_resets();
    std::vector<size_t> left;
    for (size_t at = 0; at < first.size() && at < second.size(); ++at) {
        uint8_t changed = uint8_t(first[at] ^ second[at]);
        for (size_t image : images)
            if (at >= image && at < image + CRAFT_SLOT_IMAGE_SIZE)
                for (const LoadReset& r : resets)
                    if (at - image >= r.offset && at - image < r.offset + r.width) changed &= uint8_t(~r.mask);
        if (changed) left.push_back(at);
    }
    return left;
}

TEST_F(SavedWorld, SaveLoadSaveKeepsTheWorldAndLaterSavesAreByteIdentical)
{
    play(1200);
    script_id_flag_set(SCRIPT_FLAG_USER1, 2049);
    region* earthz = region_find("EARTHZ");
    ASSERT_TRUE(earthz && earthz->scene && earthz->scene->objects && earthz->objects);
    add_region_lists(earthz);
    const int tio_first = earthz->tios->id;
    stations_taken = 6;
    fleet_command_override = 1;
    ASSERT_TRUE(save_game());
    const Bytes first = file();
    ASSERT_GT(first.size(), 1000u);
    const std::vector<ObjectState> objects = world_state();
    const auto minute_events = queue_state(EVENT_QUEUE_MINUTE);
    const auto ms_events = queue_state(EVENT_QUEUE_MS);
    const int32_t state = acm_state, due = acm_due_minute;
    const dynamic* controlled = player_object;

    restart();
    EXPECT_EQ(saved_world_flag, 1);
    EXPECT_EQ(world_state(), objects);
    EXPECT_EQ(queue_state(EVENT_QUEUE_MINUTE), minute_events);
    EXPECT_EQ(queue_state(EVENT_QUEUE_MS), ms_events);
    EXPECT_EQ(acm_state, state);
    EXPECT_EQ(acm_due_minute, due);
    EXPECT_EQ(stations_taken, 6);   // restart clears it, the load brings it back
    EXPECT_EQ(fleet_command_override, 1) << "the mission's fleet-command switch is saved with the world";
    EXPECT_EQ(mode_flags[MODE_FLAG_FLEET_COMMAND], 0) << "kept in the switch, not in the mode flags";
    EXPECT_EQ(player_object, controlled);
    EXPECT_TRUE(script_id_flag_test(SCRIPT_FLAG_USER1, 2049));
    // Anomalies, surface records and markers keep their order; the removed
    // static stays removed; the bound record is linked to its object again.
    const auto* a = reinterpret_cast<const anomaly_node*>(earthz->anomalies);
    ASSERT_TRUE(a && a->next);
    EXPECT_EQ(a->state, 1);
    EXPECT_EQ(a->next->state, 2);
    ASSERT_TRUE(earthz->tios && earthz->tios->next);
    EXPECT_EQ(earthz->tios->id, tio_first);
    const tio_record* bound = earthz->tios->object ? earthz->tios : earthz->tios->next;
    ASSERT_NE(bound->object, nullptr);
    EXPECT_EQ(reinterpret_cast<const void*>(bound->object->surface), reinterpret_cast<const void*>(bound));
    const auto* m = reinterpret_cast<const surface_marker*>(earthz->list_154);
    ASSERT_TRUE(m && m->next);
    EXPECT_EQ(m->size, 1);
    EXPECT_EQ(reinterpret_cast<const surface_marker*>(m->next)->size, 2);
    EXPECT_EQ(earthz->scene->objects->presence, PRESENCE_REMOVED);
    ASSERT_TRUE(save_game());
    const Bytes second = file();
    // The first save differs from the second only where a load gives a
    // field its fixed value (the table); every later save is the second.
    ASSERT_EQ(second.size(), first.size());
    for (size_t at : load_reset_bytes(first, second)) ADD_FAILURE() << "byte " << at << " changed by the load";

    restart();
    ASSERT_TRUE(save_game());
    const Bytes third = file();
    EXPECT_TRUE(third == second) << "a load keeps the order of every list";
    EXPECT_EQ(world_state(), objects);

    restart();
    ASSERT_TRUE(save_game());
    EXPECT_TRUE(file() == second);
    EXPECT_EQ(world_state(), objects);

    // The world plays on from the file.
    run(100);

    // The seed of the saved-game fuzz target is a save of this world; it
    // loads (TALVORN_WRITE_FIXTURES=1 writes it anew).
    const std::string seed = std::string(TALVORN_FIXTURES_DIR) + "/savegame/demo_roam.sav";
    if (std::getenv("TALVORN_WRITE_FIXTURES")) {
        std::filesystem::create_directories(std::string(TALVORN_FIXTURES_DIR) + "/savegame");
        ASSERT_TRUE(testenv::write_file(seed, std::string(first.begin(), first.end())));
    }
    std::string bytes, error;
    ASSERT_TRUE(testenv::read_file(seed, bytes)) << seed;
    restart_flush();
    EXPECT_EQ(load_world_image(bytes.data(), bytes.size(), &error), 1) << error;
}

// What each object of the world finds in its model group: the group's name,
// radius, the state a world works out into it (none after a load) and the
// bounds worked out from it.
struct GroupState {
    std::string object, group;
    float radius;
    int flags;
    bool bounds, normals;
    double box[6];
    bool operator==(const GroupState&) const = default;
};

std::vector<GroupState> group_state()
{
    std::vector<GroupState> out;
    for (int i = 0; i < region_count; ++i)
        for (object_header* h = region_table[i].objects; h; h = h->next) {
            if (!h->group || !h->group->model) continue;
            const model_group* g = h->group;
            GroupState s{std::string(region_table[i].key) + "/" + std::to_string(h->def_index),
                         g->name ? g->name : "", g->radius, g->flags, g->bounds != nullptr, g->vectors != nullptr, {}};
            vec3d a{}, b{};
            h->bounds_state = 0;
            dynamic_model_bounds(h, &a, &b);
            const double box[6] = {a.x, a.y, a.z, b.x, b.y, b.z};
            std::copy(box, box + 6, s.box);
            out.push_back(s);
        }
    return out;
}

// Every object's hull hit through its centre: the bounds and the triangle
// normals a world works out into the model groups.
void hit_every_hull()
{
    for (int i = 0; i < region_count; ++i)
        for (object_header* h = region_table[i].objects; h; h = h->next) {
            if (!h->group || !h->group->model) continue;
            vec3d a, b;
            dynamic_model_bounds(h, &a, &b);
            const float span = 4.0f * h->group->radius;
            float best = 1.0f;
            mesh_intersect(h->group, &best, Vector4(0, 0, -span), Vector4(0, 0, span), false, 0.0f);
        }
}

// The model instances the groups build for the objects (from the parse of
// an earlier read) are those a read of each file makes now; and the statics
// of the loaded regions, which a load leaves as they were made, have them.
void expect_instances_are_reads()
{
    int built = 0;
    for (const model_group* g = group_cache_head; g; g = g->older) {
        if (!g->instance_parse) continue;
        SCOPED_TRACE(g->name);
        std::unique_ptr<ModelInstance> made(ModelInstance::Reread(*g->instance_parse, g->name));
        ASSERT_NE(made, nullptr);
        ModelInstance read(g->name, nullptr, 0);
        model_compare::expect_same_model(*made, read);
        ++built;
    }
    EXPECT_GT(built, 0);
    int statics = 0;
    for (const region* r = loaded_regions; r; r = r->next_loaded)
        for (const object_header* h = r->scene ? r->scene->objects : nullptr; h; h = h->next) {
            if (!h->model || !h->group || !h->group->instance_parse) continue;
            SCOPED_TRACE(std::string(r->key) + " " + h->group->name);
            ModelInstance read(h->group->name, nullptr, 0);
            model_compare::expect_same_model(*h->model, read);
            ++statics;
        }
    EXPECT_GT(statics, 0);
}

// A world's end keeps the model groups read from the archive for the next
// world: a load then builds the world a load with nothing kept builds, and
// what the world before worked out into those groups is gone.
TEST_F(SavedWorld, ALoadAfterAWorldBuildsWhatALoadWithNothingKeptBuilds)
{
    play(600);
    hit_every_hull();
    expect_instances_are_reads();
    ASSERT_TRUE(save_game());
    const Bytes saved = file();

    restart();
    expect_instances_are_reads();
    const std::vector<ObjectState> kept_world = world_state();
    const std::vector<GroupState> kept_groups = group_state();
    ASSERT_FALSE(kept_groups.empty());
    ASSERT_TRUE(save_game());
    const Bytes kept_save = file();

    // The same file loaded with every group freed first, as at a start.
    restart_flush();
    while (flush_model_groups()) {
    }
    restart_from(saved);
    EXPECT_EQ(world_state(), kept_world);
    const std::vector<GroupState> fresh_groups = group_state();
    ASSERT_EQ(fresh_groups.size(), kept_groups.size());
    for (size_t i = 0; i < fresh_groups.size(); ++i)
        EXPECT_TRUE(fresh_groups[i] == kept_groups[i]) << kept_groups[i].object << " " << kept_groups[i].group;
    ASSERT_TRUE(save_game());
    EXPECT_TRUE(file() == kept_save);
}

TEST_F(SavedWorld, AKilledSaveKeepsThePreviousFileAndItsLeftoverGoesAtTheNextStart)
{
    play(50);
    ASSERT_TRUE(save_game());
    const Bytes before = file();
    run(50);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        save_game_midway_hook = [] { raise(SIGKILL); };
        save_game();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(file() == before);
    std::vector<FilesEntry> entries;
    files_list((dir_ / "save\\*").c_str(), entries);
    ASSERT_EQ(entries.size(), 2u) << "the file and the killed save's new file";
    EXPECT_EQ(files_atomic_remove_leftovers((dir_ / "save").c_str()), 1);
    entries.clear();
    files_list((dir_ / "save\\*").c_str(), entries);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "player.sav");
}

TEST_F(SavedWorld, AFailedSaveIsSaidAndKeepsThePreviousFile)
{
    play(50);
    ASSERT_TRUE(save_game());
    const Bytes before = file();
    run(50);
    std::vector<FilesEntry> files_before, files_after;
    files_list((dir_ / "save\\*").c_str(), files_before);
    files_inject_commit_error(ENOSPC);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(save_game()) << "the failure is reported";
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("Cannot save ", 0), 0u) << said;
    EXPECT_NE(said.find("save/player.sav: No space left on device\n"), std::string::npos) << said;
    EXPECT_EQ(said.find('\\'), std::string::npos) << "one separator: " << said;
    EXPECT_TRUE(file() == before);
    files_list((dir_ / "save\\*").c_str(), files_after);
    EXPECT_EQ(files_after.size(), files_before.size()) << "no new file is left behind";

    restart();
    EXPECT_EQ(saved_world_flag, 1) << "the previous file still loads";
}

// What the world save carries beyond the objects comes back as it was: the
// route cache in its order, the three menu object lists (a scene object
// among them), an object's SOS and halt bytes, a person's station service,
// and the camera transition state a save sets.
TEST_F(SavedWorld, RoutesMenuListsAndScriptBytesComeBack)
{
    play(50);
    region* earthz = region_find("EARTHZ");
    ASSERT_TRUE(earthz && earthz->scene && earthz->scene->objects);
    std::vector<dynamic*> objects;
    dynamic* person = nullptr;
    for (int i = 0; i < region_count; ++i)
        for (object_header* h = region_table[i].objects; h; h = h->next)
            if (h->flags & OBJFLAG_DYNAMIC) {
                dynamic* d = static_cast<dynamic*>(h);
                objects.push_back(d);
                if (!person && object_def_is_person(d->def)) person = d;
            }
    ASSERT_GE(objects.size(), 3u);
    route_cache_free();
    for (int16_t n : {3, 1}) {
        auto* rt = static_cast<route*>(std::calloc(1, sizeof(route)));
        rt->refs = n;
        rt->from_region = n;
        rt->to_region = int16_t(n + 1);
        rt->hops[0] = {int16_t(40 + n), n, int16_t(n + 1)};
        rt->hops[1] = {-1, -1, -1};
        rt->next = route_cache;
        route_cache = rt;
    }
    for (dynamic*& d : menu_ordered_objects) d = nullptr;
    for (dynamic*& d : menu_observed_objects) d = nullptr;
    for (dynamic*& d : menu_priority_objects) d = nullptr;
    object_header* scene_object = earthz->scene->objects;
    menu_ordered_objects[0] = objects[1];
    menu_ordered_objects[9] = objects[0];
    menu_observed_objects[2] = static_cast<dynamic*>(scene_object);
    menu_priority_objects[19] = objects[2];
    const auto label_of = [](const dynamic* d) {
        return d ? std::to_string(d->slot_index) + "/" + std::to_string(d->script_id) + "/" +
                       std::to_string(d->def_index)
                 : std::string("-");
    };
    std::vector<std::string> lists;
    for (const dynamic* d : menu_ordered_objects) lists.push_back(label_of(d));
    for (const dynamic* d : menu_priority_objects) lists.push_back(label_of(d));
    objects[1]->sos_signal = 1;
    objects[2]->script_halt = 1;
    if (person) person_resupply_kind(person) = 2;
    camera_transition = 0;
    ASSERT_TRUE(save_game());
    EXPECT_EQ(camera_transition, 1) << "a save sets it";
    const std::string sos_label = label_of(objects[1]), halt_label = label_of(objects[2]);
    const std::string person_label = label_of(person);

    camera_transition = 0;
    route_cache_free();
    restart();
    ASSERT_EQ(saved_world_flag, 1);
    EXPECT_EQ(camera_transition, 1);
    ASSERT_TRUE(route_cache && route_cache->next && !route_cache->next->next);
    EXPECT_EQ(route_cache->refs, 1);
    EXPECT_EQ(route_cache->hops[0].site_id, 41);
    EXPECT_EQ(route_cache->next->refs, 3);
    EXPECT_EQ(route_cache->next->to_region, 4);
    EXPECT_EQ(route_cache->next->hops[1].site_id, -1);
    std::vector<std::string> back;
    for (const dynamic* d : menu_ordered_objects) back.push_back(label_of(d));
    for (const dynamic* d : menu_priority_objects) back.push_back(label_of(d));
    EXPECT_EQ(back, lists);
    ASSERT_NE(menu_observed_objects[2], nullptr) << "a scene object stays in its list";
    EXPECT_EQ(static_cast<object_header*>(menu_observed_objects[2])->flags & OBJFLAG_DYNAMIC, 0u);
    bool sos = false, halt = false, service = person == nullptr;
    for (int i = 0; i < region_count; ++i)
        for (object_header* h = region_table[i].objects; h; h = h->next) {
            if (!(h->flags & OBJFLAG_DYNAMIC)) continue;
            dynamic* d = static_cast<dynamic*>(h);
            sos = sos || (label_of(d) == sos_label && d->sos_signal == 1);
            halt = halt || (label_of(d) == halt_label && d->script_halt == 1);
            service = service || (label_of(d) == person_label && person_resupply_kind(d) == 2);
        }
    EXPECT_TRUE(sos);
    EXPECT_TRUE(halt);
    EXPECT_TRUE(service);
    // The loaded routes are the world's: its teardown frees them, so the next
    // game neither finds nor saves them (nor does the program's end keep them).
    restart_flush();
    EXPECT_EQ(route_cache, nullptr);
}

TEST_F(SavedWorld, TheSkipRulesLeaveTheFileAlone)
{
    play(10);
    ASSERT_TRUE(testenv::write_file(path(), "old"));
    papi_new_career_flag = 1;
    EXPECT_TRUE(save_game());
    EXPECT_EQ(text(), "old") << "the scenario-selection flag";
    papi_new_career_flag = 0;
    world_profile = 99;
    ASSERT_NE(player_object, nullptr);
    EXPECT_TRUE(save_game());
    EXPECT_EQ(text(), "old");
    EXPECT_EQ(player_object, nullptr) << "profile 99 clears the controlled craft";
}

TEST_F(SavedWorld, TheWriterEncodings)
{
    play(10);
    const Bytes image = save_world_image();
    const std::string header = "ZK Save Game, Saved using 1.00.11 DEMO\n\x1a";
    ASSERT_GT(image.size(), header.size() + 4);
    EXPECT_EQ(std::string(image.begin(), image.begin() + header.size()), header);
    EXPECT_EQ(image[header.size()], 3);

    // The regions: every region of the demo world is loaded; nulspace's and
    // EARTH's statics stand untouched (only the terminator).
    size_t at = marker_at(image, "\n==== REGIONS ====");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(at, header.size() + 4);
    // The person map, 67 times.
    EXPECT_EQ(count_of(image, reinterpret_cast<const uint8_t*>(crew_person_map), CREW_PERSON_MAP_SIZE), 67);

    // The Commlink texts: none set writes only the count, an empty one a
    // single byte.
    const Bytes none = save_world_image();
    commlink_texts[3] = static_cast<char*>(std::calloc(1, 1));
    const Bytes one = save_world_image();
    std::free(commlink_texts[3]);
    commlink_texts[3] = nullptr;
    ASSERT_EQ(one.size(), none.size() + 1);
    const size_t count_at = none.size() - 12;
    EXPECT_EQ(bytes_get<int32_t>(&none[count_at]), 0);
    EXPECT_EQ(bytes_get<int32_t>(&one[count_at]), 1);
    EXPECT_EQ(one[count_at + 4], 0);

    // Serial 3 in region 5 is written as int32 3, int16 5.
    dynamic probe;
    object_set_save_serial(&probe, 3);
    object_set_save_region(&probe, 5);
    ByteWriter w;
    save_object_ref(w, &probe);
    save_object_ref(w, nullptr);
    EXPECT_EQ(w.bytes(), (Bytes{3, 0, 0, 0, 5, 0, 0, 0, 0, 0}));
}

TEST_F(SavedWorld, WriterRegionRecordsAndPurgedSurfaceRecords)
{
    play(10);
    region* earthz = region_find("EARTHZ");
    ASSERT_NE(earthz, nullptr);
    // A purged surface record is neither counted nor written.
    auto* kept = new tio_record;
    kept->id = 7;
    auto* purged = new tio_record;
    purged->id = 8;
    purged->flags = TIO_PURGED;
    kept->next = purged;
    region_add_tio(earthz, kept);
    const Bytes with = save_world_image();
    earthz->tios = kept->next = nullptr;
    delete kept;
    const Bytes without = save_world_image();
    EXPECT_EQ(with.size(), without.size() + 44) << "one record of 40 bytes and a null reference";
    delete purged;

    // An unloaded region writes the byte 0 and no statics.
    region* nul = region_find("nulspace");
    ASSERT_NE(nul, nullptr);
    region_unload(nul);
    nul->loaded = 0;
    nul->scene = nullptr;
    for (region** link = &loaded_regions; *link; link = &(*link)->next_loaded)
        if (*link == nul) {
            *link = nul->next_loaded;
            break;
        }
    const Bytes image = save_world_image();
    size_t at = marker_at(image, "\n==== REGIONS ====") + 20;
    for (int i = 0; i < region_count; ++i) {
        region* r = &region_table[i];
        if (r == nul) {
            EXPECT_EQ(image[at], 0) << "unloaded";
            break;
        }
        // A loaded region: the byte 1, then its static entries up to the
        // int16 0 (all untouched in a fresh world: only the 0).
        EXPECT_EQ(image[at], 1) << r->key;
        const size_t next = after_region_record(image, at, r);
        EXPECT_EQ(bytes_get<int16_t>(&image[at + 1]), 0) << r->key;
        at = next;
    }
}

TEST_F(SavedWorld, LoaderConversions)
{
    play(10);
    const Bytes image = save_world_image();
    // The tail: delay, icons, lines, text count 0, radar and map filters.
    const size_t delay_at = image.size() - 24;
    struct Case {
        int32_t delay, icons, lines;
        int32_t want_delay, want_icons, want_lines;
    };
    for (const Case& c : {Case{12, 0, 1, 2, 8, 8}, Case{9, 1, 2, 9, 1, 2}, Case{-1, 9, 9, 2, 8, 8}}) {
        Bytes patched = image;
        bytes_put<int32_t>(&patched[delay_at], c.delay);
        bytes_put<int32_t>(&patched[delay_at + 4], c.icons);
        bytes_put<int32_t>(&patched[delay_at + 8], c.lines);
        restart_from(patched);
        ASSERT_EQ(saved_world_flag, 1);
        EXPECT_EQ(commlink_delay, c.want_delay) << c.delay;
        EXPECT_EQ(commlink_icons, c.want_icons) << c.icons;
        EXPECT_EQ(commlink_lines, c.want_lines) << c.lines;
    }
    // The two filter words of the tactical map close the file; a file ending
    // before them leaves the start values the restart gave them.
    tactical_filter = 0x55;
    tacops_filter = 0x66;
    Bytes cut = image;
    bytes_put<int32_t>(&cut[image.size() - 8], 1);
    bytes_put<int32_t>(&cut[image.size() - 4], 2);
    restart_from(cut);
    EXPECT_EQ(tactical_filter, 1u);
    EXPECT_EQ(tacops_filter, 2);
    cut.resize(image.size() - 8);
    restart_from(cut);
    EXPECT_EQ(saved_world_flag, 1);
    EXPECT_EQ(tactical_filter, 0x7F7FFDu);
    EXPECT_EQ(tacops_filter, 127);

    // A file of 0 bytes is no saved world.
    restart_from({});
    EXPECT_EQ(saved_world_flag, 0);
    EXPECT_GT(loaded_objects(), 0) << "a new world was built";
}

// A damaged saved world is said (the file and the reason) and kept under
// the profile's damaged name before a new world is built over it.
TEST_F(SavedWorld, ADamagedWorldIsSaidAndKeptBeforeANewOneIsBuilt)
{
    play(10);
    const Bytes image = save_world_image();
    const std::string cut(image.begin(), image.begin() + long(image.size() / 2));
    ASSERT_TRUE(testenv::write_file(path(), cut));
    testing::internal::CaptureStderr();
    restart();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(saved_world_flag, 0);
    ASSERT_NE(player_object, nullptr) << "a new world";
    std::string kept;
    ASSERT_TRUE(testenv::read_file(dir_ / "save/player0.sav.damaged", kept));
    EXPECT_EQ(kept, cut);
    EXPECT_NE(said.find("Cannot load the saved game save/player.sav: Save file Corrupt"), std::string::npos) << said;
    EXPECT_NE(said.find("a new world is built. It is kept as save/player0.sav.damaged."), std::string::npos) << said;

    // The same world again is kept once; another damaged one beside it.
    restart();
    EXPECT_FALSE(testenv::file_exists(dir_ / "save/player0.sav.damaged2"));
    const std::string other = cut.substr(0, cut.size() / 2);
    ASSERT_TRUE(testenv::write_file(path(), other));
    restart();
    ASSERT_TRUE(testenv::read_file(dir_ / "save/player0.sav.damaged2", kept));
    EXPECT_EQ(kept, other);
    ASSERT_TRUE(testenv::read_file(dir_ / "save/player0.sav.damaged", kept));
    EXPECT_EQ(kept, cut);
}

// A mission that does not check out builds no world: nothing of the last
// world is saved over the one kept, and the mission is said.
TEST_F(SavedWorld, ABadMissionBuildsNoWorldAndLeavesTheSavedOne)
{
    play(20);
    ASSERT_TRUE(save_game());
    const Bytes before = file();
    papi->scenario_file = "NOSUCH";
    testing::internal::CaptureStderr();
    restart();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("NOSUCH.MIS"), std::string::npos) << said;
    EXPECT_EQ(player_object, nullptr);
    EXPECT_EQ(world_profile, -1);
    EXPECT_EQ(loaded_objects(), 0);
    EXPECT_TRUE(save_game()) << "no world, nothing written";
    EXPECT_TRUE(file() == before);

    papi->scenario_file = "cmdr_R0000";
    restart();
    EXPECT_EQ(saved_world_flag, 1) << "the kept world loads with its mission";
}

TEST_F(SavedWorld, DamagedFilesAreRefusedWhole)
{
    play(10);
    const Bytes image = save_world_image();
    struct Cut {
        const char* what;
        size_t at;
    };
    std::vector<Cut> cuts = {{"inside the header", 10}, {"before the character 26", 39}, {"before the format", 40}};
    for (const char* m : {"\n==== REGIONS ====", "\n==== ROUTES ====", "\n==== CONTENTS ====", "\n==== EVENTS ====",
                          "\n== WAYPOINTS ===="}) {
        const size_t at = marker_at(image, m);
        ASSERT_NE(at, std::string::npos) << m;
        cuts.push_back({m, at});
        cuts.push_back({m, at + 5});
    }
    const size_t contents = marker_at(image, "\n==== CONTENTS ====") + 21;
    cuts.push_back({"before the global state", image.size() - 8400});
    cuts.push_back({"inside the Commlink texts", image.size() - 13});

    std::string error;
    for (const Cut& c : cuts) {
        restart_flush();
        acm_load();
        EXPECT_EQ(load_world_image(image.data(), c.at, &error), 0) << c.what;
        EXPECT_NE(error.find("Save file Corrupt"), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(loaded_regions, nullptr) << c.what;
        EXPECT_EQ(loaded_objects(), 0) << c.what;
        acm_free();
    }

    struct Patch {
        const char* what;
        size_t at;
        std::vector<uint8_t> bytes;
        const char* message;
        size_t also_at = 0;  // a second patch, when also is not empty
        std::vector<uint8_t> also = {};
    };
    const size_t events = marker_at(image, "\n==== EVENTS ====") + 19;
    // The slot number of the first object record: its model name field, the
    // rest of its header (104 bytes) and two values and a class index before it.
    const size_t object = marker_at(image, "\n==== DYN ====") + 18;
    const size_t slot_number = object + (image[object] ? image[object] + 2u : 1u) + 104 + 12;
    ASSERT_EQ(image[slot_number], 0xFF);  // no slot
    ASSERT_EQ(image[slot_number + 1], 0xFF);
    // The number of the command craft's slot record: 'C', its marker field,
    // the number, then the slot's image (which holds the number as well).
    const char* const craft = "\n==== CRAFT ====";
    const size_t after_marker = std::strlen(craft) + 2;
    size_t command = marker_at(image, craft);
    while (command != std::string::npos && bytes_get<int16_t>(&image[command + after_marker]) != SLOT_COMMAND_CRAFT)
        command = marker_at(image, craft, command + 1);
    ASSERT_NE(command, std::string::npos);
    command += after_marker;
    const std::vector<Patch> patches = {
        {"a negative anomaly count", contents, {0xFF, 0xFF}, "invalid anomaly count"},
        {"a negative TIO count", contents + 2, {0xFE, 0xFF}, "invalid TIO count"},
        {"an unknown object marker", contents + 4, {'X'}, "missing object marker"},
        {"a negative event count", events, {0xFF, 0xFF, 0xFF, 0xFF}, "bad count"},
        {"a route count below 0", marker_at(image, "\n==== ROUTES ====") + 19, {0xFF, 0xFF}, "invalid route count"},
        {"a Commlink text count of 16", image.size() - 12, {16, 0, 0, 0}, "invalid Commlink text count"},
        {"an object of the table's dummy definition, whose model exists nowhere",
         marker_at(image, "\n==== DYN ====") + 16, {0, 0}, "no model or scene DUMMY.3D"},
        // Only a craft slot's own storage is kept when the world goes: an
        // object record numbered as a fighter slot is still freed.
        {"an object numbered as a fighter slot, then a Commlink text count of 16", image.size() - 12, {16, 0, 0, 0},
         "invalid Commlink text count", slot_number, {SLOT_FIRST_FIGHTER, 0}},
        // Read into the fighter's slot, the image would take the command
        // craft's nine target entries into the fighter's one.
        {"the command craft's slot record numbered as a fighter's", command, {SLOT_FIRST_FIGHTER, 0},
         "a craft slot's image is another slot's"},
    };
    for (const Patch& p : patches) {
        Bytes bad = image;
        std::memcpy(&bad[p.at], p.bytes.data(), p.bytes.size());
        if (!p.also.empty()) std::memcpy(&bad[p.also_at], p.also.data(), p.also.size());
        restart_flush();
        acm_load();
        EXPECT_EQ(load_world_image(bad.data(), bad.size(), &error), 0) << p.what;
        EXPECT_NE(error.find(p.message), std::string::npos) << p.what << ": " << error;
        EXPECT_EQ(loaded_objects(), 0) << p.what;
        acm_free();
    }

    // The command craft's record twice in a row: the second would be read
    // over the slot the first linked into its region's list.
    {
        const size_t record = command - after_marker - 1;   // its 'C'
        ASSERT_EQ(image[record], 'C');
        const size_t next =
            std::min(marker_at(image, "\n==== DYN ====", command), marker_at(image, craft, command)) - 1;
        ASSERT_LT(next, image.size());
        Bytes twice = image;
        twice.insert(twice.begin() + long(next), image.begin() + long(record), image.begin() + long(next));
        restart_flush();
        acm_load();
        EXPECT_EQ(load_world_image(twice.data(), twice.size(), &error), 0);
        EXPECT_NE(error.find("Save file Corrupt, a craft slot saved twice"), std::string::npos) << error;
        EXPECT_EQ(loaded_objects(), 0);
        acm_free();
    }

    // Through restart, a damaged file builds a new world.
    Bytes bad = image;
    bad[contents + 4] = 'X';
    restart_from(bad);
    EXPECT_EQ(saved_world_flag, 0);
    EXPECT_GT(loaded_objects(), 0);
}

std::vector<std::string> progress_lines;

TEST_F(SavedWorld, TheLoadingScreenNamesEachRegionAndAnUnloadedRegionsReferenceIsNull)
{
    play(10);
    // The external camera watches an object; the file then names it in a
    // region whose scene was not loaded.
    region* earthz = region_find("EARTHZ");
    region* nul = region_find("nulspace");
    ASSERT_TRUE(earthz && nul && earthz->objects);
    watched_object = static_cast<dynamic*>(earthz->objects);
    const Bytes image = save_world_image();
    const size_t globals = marker_at(image, "\n== WAYPOINTS ====") + 20 + 67 * (24 + 6 + CREW_PERSON_MAP_SIZE);
    const size_t watched = globals + 24;
    ASSERT_LT(watched + 6, image.size());
    ASSERT_EQ(bytes_get<int16_t>(&image[watched + 4]), earthz->index);

    save_progress_observer = [](const char* text) { progress_lines.push_back(text ? text : ""); };
    progress_lines.clear();
    restart_from(image);
    save_progress_observer = nullptr;
    ASSERT_EQ(saved_world_flag, 1);
    EXPECT_NE(watched_object, nullptr);
    for (const char* line : {"CREATING: EARTHZ", "LOCATION: EARTHZ", "CREATING: nulspace", "LOCATION: VEGAZ"})
        EXPECT_NE(std::find(progress_lines.begin(), progress_lines.end(), line), progress_lines.end()) << line;

    // nulspace not loaded in the file: the reference into it is null.
    Bytes patched = image;
    size_t at = marker_at(image, "\n==== REGIONS ====") + 20;
    for (int i = 0; i < nul->index; ++i) at = after_region_record(image, at, &region_table[i]);
    ASSERT_EQ(patched[at], 1);
    ASSERT_EQ(bytes_get<int16_t>(&patched[at + 1]), 0) << "nulspace's statics are untouched";
    patched.erase(patched.begin() + long(at) + 1, patched.begin() + long(at) + 3);
    patched[at] = 0;
    const size_t moved = watched - 2;
    bytes_put<int16_t>(&patched[moved + 4], nul->index);
    restart_from(patched);
    ASSERT_EQ(saved_world_flag, 1);
    EXPECT_EQ(watched_object, nullptr);
}

TEST(CraftSlotGroups, GroupsAndIndexes)
{
    struct Case {
        int slot, group, index;
    };
    for (const Case& c : {Case{-3, 0, 0}, Case{0, 0, 0}, Case{1, 1, 0}, Case{16, 1, 15}, Case{17, 2, 0},
                          Case{32, 2, 15}, Case{33, 3, 0}, Case{48, 3, 15}, Case{49, 4, 0}, Case{66, 4, 17}}) {
        EXPECT_EQ(craft_slot_group(c.slot), c.group) << c.slot;
        EXPECT_EQ(craft_slot_group_index(c.slot), c.index) << c.slot;
    }
}

}  // namespace
