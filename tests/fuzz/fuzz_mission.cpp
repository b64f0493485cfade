// Fuzz targets of the mission files: the mission file's sections, the string
// table, and the scripts (checked, then every event block run with the real
// actions). They read against a small fixture world shaped like the demo
// universe (its regions and site ids, 256 craft definitions each with a
// class, an empty string table), which is put in place for each call; the
// objects are made afresh for each call (the actions create, move and
// change them), and the world the process had is given back afterwards.
#include "tests/fuzz/fuzz_targets.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/people/people.h"
#include "player_assets/papi.h"
#include "vxflight/scripts/mission_file.h"
#include "vxflight/scripts/script_code.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/class.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/event.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

namespace {

constexpr int FIXTURE_DEFS = 256;
constexpr int FIXTURE_REGIONS = 5;

struct FixtureWorld {
    region regions[FIXTURE_REGIONS] = {};
    region_site sites[3][4] = {};
    object_class classes[FIXTURE_DEFS] = {};
    object_def defs[FIXTURE_DEFS] = {};
    object_def_info_rec infos[FIXTURE_DEFS] = {};
    object_header site_objects[3][4] = {};
    dynamic* objects[3] = {};

    FixtureWorld()
    {
        const char* keys[FIXTURE_REGIONS] = {"nulspace", "EARTHZ", "VEGAZ", "SIRIUSZ", "EARTH"};
        const int first[FIXTURE_REGIONS] = {1, 100, 200, 300, 400};
        const int count[FIXTURE_REGIONS] = {0, 4, 3, 3, 0};
        for (int i = 0; i < FIXTURE_REGIONS; ++i) {
            regions[i].index = int16_t(i);
            regions[i].key = keys[i];
            regions[i].first_site_id = int16_t(first[i]);
            regions[i].site_count = int16_t(count[i]);
            regions[i].loaded = 1;
            if (count[i]) regions[i].sites = sites[i - 1];
            for (int s = 0; s < count[i]; ++s) {
                sites[i - 1][s].id = int16_t(first[i] + s);
                sites[i - 1][s].object = &site_objects[i - 1][s];
                site_objects[i - 1][s].flags = OBJFLAG_HEADER;
                site_objects[i - 1][s].region_ptr = &regions[i];
            }
            if (i + 1 < FIXTURE_REGIONS) regions[i].next_loaded = &regions[i + 1];
        }
        for (int i = 0; i < FIXTURE_DEFS; ++i) {
            classes[i].id = int16_t(i + 1);
            classes[i].def_index = int16_t(i);
            defs[i].kind = 22;   // craft without models
            defs[i].base_height = -1.0f;
        }
        make_objects();
    }

    // Frees every object the regions hold (the actions may have made, moved
    // or removed some) and makes the three scripted objects again.
    void make_objects()
    {
        for (region& r : regions) {
            while (object_header* h = r.objects) {
                r.objects = h->next;
                dynamic* d = static_cast<dynamic*>(h);
                dynamic_free(d, 0);
                delete d;
            }
            r.object_count = 0;
            r.cursor = nullptr;
        }
        // Three scripted objects in EARTHZ: ids 2048, 2049 and a fixed 4100.
        for (int i = 0; i < 3; ++i) {
            objects[i] = new dynamic();
            objects[i]->flags = OBJFLAG_HEADER | OBJFLAG_DYNAMIC;
            objects[i]->region_ptr = &regions[1];
            objects[i]->radius = 10.0f;
            objects[i]->position = {double(i) * 100.0, 0.0, 0.0};
            objects[i]->script_id = i < 2 ? uint16_t(2048 + i) : 0;
            objects[i]->fixed_id = i < 2 ? 0 : 4100;
            objects[i]->condition = 100;
        }
        regions[1].objects = objects[0];
        objects[0]->next = objects[1];
        objects[1]->next = objects[2];
        regions[1].object_count = 3;
    }
};

FixtureWorld& fixture()
{
    static FixtureWorld* world = new FixtureWorld();
    return *world;
}

// Puts the fixture world in place for the scope of one call.
class WorldScope {
public:
    WorldScope()
        : table_(region_table), count_(region_count), loaded_(loaded_regions), classes_(object_class_table),
          class_count_(object_class_count), defs_(object_def_count), def_table_(object_def_table),
          def_info_(object_def_info), player_(player_object), papi_(papi), log_(DebugLog)
    {
        FixtureWorld& w = fixture();
        region_table = w.regions;
        region_count = FIXTURE_REGIONS;
        loaded_regions = w.regions;
        object_class_table = w.classes;
        object_class_count = FIXTURE_DEFS;
        object_def_count = FIXTURE_DEFS;
        object_def_table = w.defs;
        object_def_info = w.infos;
        player_object = nullptr;
        // On the heap: a career action replaces the player object with a new one.
        papi = new PlayerAssets;
        DebugLog = nullptr;
        script_strings_set({});
    }
    ~WorldScope()
    {
        // What the actions left: queued events and spoken messages, links to
        // objects, new objects. (A call that ends with more blocks than it
        // began with has the fuzzer look for a leak, a heap scan each time.)
        event_queue_clear(EVENT_QUEUE_MINUTE);
        event_queue_clear(EVENT_QUEUE_MS);
        people_clear();
        script_reenable_object = nullptr;
        script_reenable_offset = -1;
        fixture().make_objects();
        script_strings_free();
        region_table = table_;
        region_count = count_;
        loaded_regions = loaded_;
        object_class_table = classes_;
        object_class_count = class_count_;
        object_def_count = defs_;
        object_def_table = def_table_;
        object_def_info = def_info_;
        player_object = player_;
        papi_delete(papi, 1);
        papi = papi_;
        DebugLog = log_;
        script_id_flags_clear();
        script_detect_object = nullptr;
    }

private:
    region* table_;
    int count_;
    region* loaded_;
    object_class* classes_;
    int class_count_;
    int defs_;
    object_def* def_table_;
    object_def_info_rec* def_info_;
    dynamic* player_;
    PlayerAssets* papi_;
    std::FILE* log_;
};

// True when the start instruction or a navigation instruction after it names
// a zone text (a start in a planet zone, a navigation on a planet): its
// lookup would load the mission's string table, which the fixture world has
// not. The walks are those of the start and the navigation step.
bool names_zone_texts(const dynamic* self)
{
    const uint8_t* p = script_begin(self);
    while (p && *p != SOP_START) p = script_next_instruction(self, p);
    const uint8_t* end = script_end(self);
    if (!p || !instr_length(p, end) || end - p < 6) return false;
    if (p[5] == SSTART_ZONE) return true;
    for (int len = instr_length(p, end); len && p + len < end; len = instr_length(p, end)) {
        p += len;
        if (*p == SOP_NAV_END) return false;
        if (*p == 16) return true;
    }
    return false;
}

// Puts back into `obj` the heap blocks `live` holds, with the counts that
// size them: the start and the signals run actions on the object that link
// it to other objects (a launched wing's order, an attack) or replace its
// lists (patrol zones, cargo), freeing the blocks they replace. The game
// owns those blocks; the copy the object is put back from would drop a new
// one or give back one already freed.
void keep_held_blocks(dynamic* obj, const dynamic& live)
{
    // The list that holds it: an action may move it to another region.
    obj->next = live.next;
    obj->region_ptr = live.region_ptr;
    obj->relations = live.relations;
    obj->attachments = live.attachments;
    obj->sprites = live.sprites;
    obj->contacts = live.contacts;
    obj->contact_capacity = live.contact_capacity;
    obj->stock = live.stock;
    obj->stock_count = live.stock_count;
    obj->cargo = live.cargo;
    obj->cargo_entries = live.cargo_entries;
    obj->inventory = live.inventory;
    obj->mine_list = live.mine_list;
    obj->mine_count = live.mine_count;
    obj->mine_index = live.mine_index;
    obj->patrol_path = live.patrol_path;
    obj->patrol_count = live.patrol_count;
    obj->patrol_index = live.patrol_index;
    obj->site_path = live.site_path;
    obj->site_path_count = live.site_path_count;
    obj->site_path_index = live.site_path_index;
    obj->avoid_path = live.avoid_path;
    obj->avoid_count = live.avoid_count;
    obj->avoid_index = live.avoid_index;
    obj->pilot_text = live.pilot_text;
    obj->call_sign = live.call_sign;
    obj->text_679 = live.text_679;
    obj->text_683 = live.text_683;
    obj->pilot_name = live.pilot_name;
    obj->shockwave = live.shockwave;
    obj->asset_record = live.asset_record;
}

// Runs every event block of the script as the script of object `self`.
void run_every_block(dynamic* self, const std::vector<uint8_t>& script)
{
    void* saved = self->script;
    const int16_t saved_length = self->script_value_707;
    self->script = const_cast<uint8_t*>(script.data());
    self->script_value_707 = int16_t(script.size() - 1);
    int blocks = 0;
    for (const uint8_t* b = script_first_block(self); b && blocks < 1000; b = script_next_block(self, b), ++blocks)
        script_run(self, b);
    // The start, the navigation and the signals walk the same bytes; the
    // object is put back as it was (the copy shares its pointers), keeping
    // the heap blocks it holds now.
    dynamic before = *self;
    if (!names_zone_texts(self)) {
        script_object_start(self->region_ptr, self);
        for (int i = 0; i < 64 && script_nav_cursor(self); ++i) script_step_navigation(self);
    }
    script_signal_enter(self);
    script_signal_arrival(self);
    script_signal_detection(self);
    script_signal_killed_by(self, nullptr);
    script_signal_damage_level(self, 100, 0);
    script_signal_reach(self, 1, 0);
    script_signal_docked(self, 1);
    script_signal_map_leave(self, 1);
    script_signal_user_event(1);
    script_tick();
    dynamic live = *self;
    *self = before;
    keep_held_blocks(self, live);
    before.model = nullptr;
    live.model = nullptr;
    script_id_flags_clear();
    self->script = saved;
    self->script_value_707 = saved_length;
}

}  // namespace

FUZZ_TARGET(mission)
{
    WorldScope scope;
    std::string error;
    std::vector<MissionObjectRecord> records;
    for (int r = 0; r < FIXTURE_REGIONS; ++r) mission_parse_objects(data, size, r, &records, &error);
    MissionNodes nodes;
    mission_parse_nodes(data, size, &nodes, &error);
    AcmRecord* table = nullptr;
    int count = 0;
    if (mission_parse_acm(data, size, &table, &count, &error)) acm_table_free(table, count);
    return 0;
}

FUZZ_TARGET(strings)
{
    std::vector<MissionText> texts;
    std::string error;
    if (mission_parse_strings(data, size, &texts, &error)) {
        size_t total = 0;
        for (const MissionText& t : texts) total += t.text.size();
        (void)total;
    }
    return 0;
}

FUZZ_TARGET(script)
{
    WorldScope scope;
    FixtureWorld& w = fixture();
    // The input as one script: run only when the check passes.
    if (size < 32768) {
        std::vector<uint8_t> script(data, data + size);
        script.push_back(SOP_END);
        if (script_check(script.data(), size, nullptr)) run_every_block(w.objects[0], script);
    }
    // The input as a mission file: the scripts of its records, as loaded.
    std::string error;
    std::vector<MissionObjectRecord> records;
    for (int r = 0; r < FIXTURE_REGIONS; ++r)
        if (mission_parse_objects(data, size, r, &records, &error))
            for (const MissionObjectRecord& rec : records) run_every_block(w.objects[1], rec.script);
    return 0;
}
