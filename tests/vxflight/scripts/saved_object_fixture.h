#pragma once
// The world of the saved-object record tests: the script world (its
// definitions, classes and region table) with region 1 of the table loaded
// and holding the objects, an equipped fighter definition (bay doors, bays,
// missile tubes and stock, turrets from its class), an anomaly, craft slots
// with their target entries, and helpers that write a record, read it back
// into a fresh object and find a field's bytes in a record.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "player_assets/assetclass.h"
#include "tests/vxflight/scripts/saved_object_classes.h"
#include "tests/vxflight/scripts/script_fixture.h"
#include "vxflight/ai/cargo.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/scripts/loadsave.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/anomaly.h"
#include "vxflight/world/record_image.h"

class SavedObjectWorld : public ScriptWorld {
protected:
    static constexpr int FIGHTER_BAYS = EquippedFighterClass::BAYS;
    static constexpr int FIGHTER_DOORS = 2;
    static constexpr int FIGHTER_TUBES = 2;
    static constexpr int FIGHTER_TURRETS = EquippedFighterClass::TURRETS;

    region* home = nullptr;   // region 1 of the table, where the objects are
    anomaly_node anomaly;
    vec3d turret_points[2 * FIGHTER_TURRETS];
    EquippedFighterClass fighter_class;
    std::vector<dynamic*> made;          // objects the tests made (deleted at the end)
    // Craft slots the tests used, each with its state from before the test
    // (given back at the end).
    std::vector<std::pair<int, craft_slot>> slots_used;
    target_entry slot_entries[CRAFT_SLOT_COUNT][COMMAND_CRAFT_TARGET_ENTRIES];

    void SetUp() override
    {
        ScriptWorld::SetUp();
        home = &table[1];
        home->loaded = 1;
        home->next_loaded = &table[2];
        table[2].next_loaded = nullptr;
        loaded_regions = home;
        DebugLog = nullptr;

        // The equipped fighter: two bay doors, two tubes and two turrets on
        // its model; three bays, a missile stock and two turret guns in its
        // class.
        object_def& f = defs[DEF_FLYER];
        f.bay_tags.count = FIGHTER_DOORS;
        f.missile_tags.count = FIGHTER_TUBES;
        for (int i = 0; i < 2 * FIGHTER_TURRETS; ++i) turret_points[i] = {double(i), 1.0, 2.0};
        f.turret_tags.count = FIGHTER_TURRETS;
        f.turret_tags.points = turret_points;
        f.shields = 500;
        f.hull = 800;
        fighter_class.build(&classes[DEF_FLYER], &classes[DEF_CRAFT], &classes[DEF_MISSILE], &classes[DEF_GUN_SHOT]);

        anomaly = anomaly_node{};
        anomaly.state = 3;
        anomaly.duration = 9000;
        home->anomalies = reinterpret_cast<plain_node*>(&anomaly);
        for (auto& slot : slot_entries)
            for (target_entry& e : slot) target_slot_clear(&e);
        save_fixups_clear();
    }

    void TearDown() override
    {
        save_fixups_clear();
        home->objects = nullptr;
        for (dynamic* d : made) release(d);
        for (auto it = slots_used.rbegin(); it != slots_used.rend(); ++it) {
            release(&craft_slots[it->first]);
            craft_slots[it->first] = it->second;
            it->second.model = nullptr;   // the slot keeps its model, the copy lets it go
        }
        home->anomalies = nullptr;
        home->next_loaded = nullptr;
        classes[DEF_FLYER].vars = nullptr;
        defs[DEF_FLYER].turret_tags.points = nullptr;
        asset_class_table.Clear();
        ScriptWorld::TearDown();
    }

    // Frees what an object owns (the craft record the save reader gives it
    // among it).
    void release(dynamic* d)
    {
        dynamic_free(d, 0);
        if (!craft_slot_of(d)) delete d;
    }

    // A new object of a definition, set up by dynamic_init and linked at the
    // end of the home region's list.
    dynamic* make(int def)
    {
        dynamic* d = new dynamic;
        dynamic_init(d, home, def, nullptr, 0);
        made.push_back(d);
        region_add_object(home, d, nullptr);
        return d;
    }

    // A craft slot set up by dynamic_init, with its target entries, linked at
    // the end of the home region's list.
    craft_slot* make_slot(int index, int def)
    {
        craft_slot* s = &craft_slots[index];
        slots_used.emplace_back(index, *s);
        {
            // From a slot as constructed, whatever tests before left in it.
            const craft_slot fresh;
            *s = fresh;
        }
        craft_slot_reset(s);
        s->kind_flags[KIND_FLAG_COMMAND_CRAFT] = index == 0;
        s->target_entries = slot_entries[index];
        s->slot_index = int16_t(index);
        dynamic_init(s, home, def, nullptr, 1);
        region_add_object(home, s, nullptr);
        return s;
    }

    // Numbers every loaded region and the home region's anomalies, as the
    // writer does before it writes.
    void number()
    {
        for (region* r = loaded_regions; r; r = r->next_loaded) save_number_region(r, false);
        save_number_anomalies(home);
    }

    static std::vector<uint8_t> record_of(dynamic* d)
    {
        ByteWriter w;
        save_object_record(w, d);
        return w.bytes();
    }

    // Reads a whole record (marker byte first) into the home region behind
    // its last object; the new object is deleted at the end of the test.
    dynamic* read_record(const std::vector<uint8_t>& bytes, std::string* error = nullptr, size_t* used = nullptr)
    {
        save_reader r(bytes.data(), bytes.size());
        uint8_t marker = 0;
        r.in.read(marker);
        dynamic* d = load_object_record(r, marker, home, last_object());
        if (error) *error = r.error;
        if (used) *used = r.in.pos();
        if (d && !craft_slot_of(d)) made.push_back(d);
        return d;
    }

    dynamic* last_object() const
    {
        object_header* h = home->objects;
        while (h && h->next) h = h->next;
        return static_cast<dynamic*>(h);
    }

    // Takes an object off the home region's list.
    void unlink(dynamic* d)
    {
        for (object_header** link = &home->objects; *link; link = &(*link)->next)
            if (*link == d) {
                *link = d->next;
                d->next = nullptr;
                --home->object_count;
                return;
            }
    }

    // The offset just past the only occurrence of a 32-bit value.
    static size_t after(const std::vector<uint8_t>& bytes, int32_t value)
    {
        uint8_t pattern[4];
        bytes_put<int32_t>(pattern, value);
        size_t found = SIZE_MAX;
        int hits = 0;
        for (size_t i = 0; i + 4 <= bytes.size(); ++i)
            if (std::memcmp(bytes.data() + i, pattern, 4) == 0) {
                found = i + 4;
                ++hits;
            }
        EXPECT_EQ(hits, 1) << "sentinel " << value;
        return found;
    }

    static void put16(std::vector<uint8_t>& bytes, size_t at, int16_t v) { bytes_put<int16_t>(bytes.data() + at, v); }
    static void put32(std::vector<uint8_t>& bytes, size_t at, int32_t v) { bytes_put<int32_t>(bytes.data() + at, v); }
};
