// Fuzz target of the saved world's object records: the input is one record
// (its marker byte first), read by the 'D' and 'C' readers into a fixture
// region against the definitions of the saved-object tests (an equipped
// fighter with bays, tubes and turrets from its class, a person, craft,
// stations), then numbered and its references resolved, and released. The
// world the process had is given back after each call.
#include "tests/fuzz/fuzz_targets.h"

#include <cstdio>
#include <cstdlib>

#include "tests/vxflight/scripts/saved_object_classes.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/scripts/loadsave.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/class.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

namespace {

constexpr int DEFS = 10;
constexpr int FLYER = 9;
constexpr int REGIONS = 3;

// The world of the record tests (tests/vxflight/scripts/saved_object_fixture.h),
// which wrote the seeds.
struct RecordWorld {
    object_def defs[DEFS] = {};
    object_class classes[DEFS] = {};
    object_def_info_rec infos[DEFS] = {};
    char names[DEFS][16] = {};
    region regions[REGIONS] = {};
    region_site sites[2] = {};
    vec3d turret_points[4];
    EquippedFighterClass flyer_class;
    target_entry entries[CRAFT_SLOT_COUNT][COMMAND_CRAFT_TARGET_ENTRIES];

    RecordWorld()
    {
        const int kinds[DEFS] = {22, 0, 1, 29, 5, 26, 24, 0, 0, 22};
        for (int i = 0; i < DEFS; ++i) {
            defs[i].kind = int16_t(kinds[i]);
            defs[i].base_height = -1.0f;
            classes[i].id = int16_t(100 + i);
            classes[i].def_index = int16_t(i);
            std::snprintf(names[i], sizeof names[i], "TESTDEF%d.3D", i);
            infos[i].model_file = names[i];
            infos[i].display_name = names[i];
        }
        defs[0].gun_tags.count = 2;
        defs[0].missile_tags.count = 1;
        object_def& f = defs[FLYER];
        f.flags = 8;
        f.bay_tags.count = 2;
        f.missile_tags.count = 2;
        for (int i = 0; i < 4; ++i) turret_points[i] = {double(i), 1.0, 2.0};
        f.turret_tags.count = 2;
        f.turret_tags.points = turret_points;
        f.shields = 500;
        f.hull = 800;
        flyer_class.build(&classes[FLYER], &classes[0], &classes[2], &classes[1]);
        for (int i = 0; i < REGIONS; ++i) {
            region_clear(&regions[i]);
            regions[i].index = int16_t(i);
        }
        regions[1].key = "SPACE";
        regions[1].first_site_id = 10;
        regions[1].site_count = 2;
        regions[1].sites = sites;
        regions[1].loaded = 1;
        regions[1].next_loaded = &regions[2];
        regions[2].key = "SURFACE";
        for (int i = 0; i < 2; ++i) sites[i].id = int16_t(10 + i);
        // The slots' numbers and kinds as the record tests gave them: a
        // slot record's image must name its own.
        for (int s = 0; s < CRAFT_SLOT_COUNT; ++s) {
            craft_slots[s].slot_index = int16_t(s);
            craft_slots[s].kind_flags[KIND_FLAG_COMMAND_CRAFT] = s == 0;
        }
    }
};

RecordWorld& world()
{
    static RecordWorld* w = new RecordWorld();
    return *w;
}

// Puts the record world in place for one call; a call that may overwrite
// a craft slot keeps a copy of the slots to give back (a copy of all of
// them is most of the time of a call, so only then).
class RecordScope {
public:
    explicit RecordScope(bool restore_slots)
        : restore_slots_(restore_slots), defs_(object_def_table), def_count_(object_def_count), infos_(object_def_info),
          classes_(object_class_table), class_count_(object_class_count), table_(region_table),
          region_count_(region_count), loaded_(loaded_regions), log_(DebugLog)
    {
        RecordWorld& w = world();
        object_def_table = w.defs;
        object_def_count = DEFS;
        object_def_info = w.infos;
        object_class_table = w.classes;
        object_class_count = DEFS;
        region_table = w.regions;
        region_count = REGIONS;
        loaded_regions = &w.regions[1];
        DebugLog = nullptr;
        for (int s = 0; s < CRAFT_SLOT_COUNT; ++s) {
            if (restore_slots_) saved_slots()[s] = craft_slots[s];
            saved_entries_[s] = craft_slots[s].target_entries;
            craft_slots[s].target_entries = w.entries[s];
        }
    }
    ~RecordScope()
    {
        for (int s = 0; s < CRAFT_SLOT_COUNT; ++s) {
            if (restore_slots_) craft_slots[s] = saved_slots()[s];
            craft_slots[s].target_entries = saved_entries_[s];
        }
        object_def_table = defs_;
        object_def_count = def_count_;
        object_def_info = infos_;
        object_class_table = classes_;
        object_class_count = class_count_;
        region_table = table_;
        region_count = region_count_;
        loaded_regions = loaded_;
        DebugLog = log_;
    }

private:
    const bool restore_slots_;
    // The craft slots as they stood before the call.
    static craft_slot* saved_slots()
    {
        static craft_slot* slots = new craft_slot[CRAFT_SLOT_COUNT];
        return slots;
    }

    object_def* defs_;
    int def_count_;
    object_def_info_rec* infos_;
    object_class* classes_;
    int class_count_;
    region* table_;
    int region_count_;
    region* loaded_;
    std::FILE* log_;
    target_entry* saved_entries_[CRAFT_SLOT_COUNT] = {};
};

}  // namespace

FUZZ_TARGET(saved_object)
{
    save_reader r(data, size);
    uint8_t marker = 0;
    if (!r.in.read(marker))
        return 0;
    // A 'C' record overwrites its craft slot, read or refused: the slots are
    // given back as they were.
    RecordScope scope(marker == 'C');
    region* home = &world().regions[1];
    dynamic* obj = load_object_record(r, marker, home, nullptr);
    if (obj) {
        save_number_region(home, true);
        save_fixups_resolve();
        home->objects = nullptr;
        home->object_count = 0;
        dynamic_free(obj, 0);
        if (!craft_slot_of(obj)) delete obj;
    }
    save_fixups_clear();
    // The model groups the record named, now used by nothing: a call that
    // ends with more blocks than it began with has the fuzzer look for a
    // leak, a heap scan each time.
    while (flush_model_groups()) {
    }
    return 0;
}
