#pragma once
// The world of the mission and script tests: the small world of
// WorldFixture (its definitions, the regions "SPACE" and "SURFACE"), both
// regions loaded and in the region table with two sites each, a class for
// every definition, a player asset object, and helpers that give an object
// a script and build mission-file images byte by byte (so that a test can
// damage any field of them).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/math/bytes.h"
#include "platform/resource.h"
#include "player_assets/papi.h"
#include "tests/support/testenv.h"
#include "tests/vxflight/world/world_fixture.h"
#include "vxflight/scripts/mission_file.h"
#include "vxflight/scripts/script_code.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/class.h"

// One object record of a mission image; every field can be set.
struct MissionRecordSpec {
    int16_t script_id = 2048;
    int32_t class_number = 0;
    std::vector<std::string> texts = {"", "", "", "", ""};   // "" gives the null text
    int8_t shields = 100, hull = 100;
    int8_t systems[4] = {100, 100, 100, 100};
    int8_t cloaked = 0;
    uint16_t def = DEF_CRAFT;
    int8_t race = 1, caste = 2;
    std::vector<uint8_t> script;   // without the end byte
    int32_t length = INT32_MIN;    // the length field; INT32_MIN: the script's size
};

// A whole mission image: region lists, node tables, debris fields, timed
// events and the ACM table. build() lays them out as the game reads them.
struct MissionImageSpec {
    std::vector<std::pair<int, std::vector<MissionRecordSpec>>> regions;
    int region_words = 3;
    ByteWriter nodes;     // body of the node-and-debris section (default: none)
    ByteWriter events;    // body of the event section (default: none)
    ByteWriter acm;       // body of the ACM table (default: count 0)

    std::vector<uint8_t> build() const
    {
        ByteWriter w;
        w.write_zeros(MISSION_REGION_WORDS + 4 * size_t(region_words));
        for (const auto& [r, records] : regions) {
            w.write_at(MISSION_REGION_WORDS + 4 * size_t(r), int32_t(w.size()));
            w.write(int16_t(records.size()));
            for (const MissionRecordSpec& rec : records) {
                w.write(rec.script_id);
                w.write(rec.class_number);
                for (const std::string& t : rec.texts) {
                    w.write(int16_t(t.size()));
                    w.write_bytes(t.data(), t.size());
                    w.write(uint8_t(0));
                }
                w.write(rec.shields);
                w.write(rec.hull);
                for (int8_t s : rec.systems) w.write(s);
                w.write(rec.cloaked);
                w.write(rec.def);
                w.write(rec.race);
                w.write(rec.caste);
                w.write(int8_t(0));
                w.write(int16_t(rec.length != INT32_MIN ? rec.length : int32_t(rec.script.size())));
                w.write_bytes(rec.script.data(), rec.script.size());
            }
        }
        w.write_at(MISSION_NODES_WORD, int32_t(w.size()));
        if (nodes.size()) {
            w.write_bytes(nodes.bytes().data(), nodes.size());
        } else {
            w.write(int16_t(0));
            w.write(int16_t(-1));
        }
        w.write_at(MISSION_EVENTS_WORD, int32_t(w.size()));
        if (events.size()) w.write_bytes(events.bytes().data(), events.size());
        else w.write(int16_t(0));
        w.write_at(MISSION_ACM_WORD, int32_t(w.size()));
        if (acm.size()) w.write_bytes(acm.bytes().data(), acm.size());
        else w.write(int32_t(0));
        return w.bytes();
    }
};

// A string table image: entry i's text (index 0 unused).
inline std::vector<uint8_t> string_table_image(const std::vector<std::string>& texts)
{
    ByteWriter w;
    const int n = int(texts.size());
    w.write(int32_t(n));
    w.write_zeros(20 * size_t(n));
    for (int i = 1; i < n; ++i) {
        w.write_at(4 + 20 * size_t(i), int32_t(w.size()));
        w.write(int16_t(0));
        w.write_bytes(texts[size_t(i)].data(), texts[size_t(i)].size());
        w.write(uint8_t(0));
    }
    return w.bytes();
}

// Writes the mission files into the folder "data" of dir (made when
// missing) and opens that folder as the first archive, as the game reads it.
inline void open_mission_folder(const testenv::TempDir& dir,
                                const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files)
{
    ASSERT_TRUE(testenv::file_exists(dir / "data") || mkdir((dir / "data").c_str(), 0777) == 0);
    for (const auto& [name, bytes] : files)
        ASSERT_TRUE(testenv::write_file(dir / ("data/" + name), std::string(bytes.begin(), bytes.end())));
    ResCloseAll();
    ResClearSetup();
    const std::string setup = "[RESOURCE]\narchive = RESLIB1A.RES\ndirectory = data\\\ninclude = *.*\n";
    ASSERT_TRUE(testenv::write_file(dir / "zksetup.ini", setup));
    ASSERT_TRUE(ResReadSetupFile((dir / "zksetup.ini").c_str()));
    ASSERT_GT(ResOpenArchive("RESLIB1A.RES"), 0);
}

// Byte-code helpers.
namespace sc {
inline void i16(std::vector<uint8_t>& v, int x)
{
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(uint16_t(x) >> 8));
}
// [19][acm][length] blocks [45]
inline std::vector<uint8_t> group(int acm, const std::vector<uint8_t>& blocks)
{
    std::vector<uint8_t> g = {SOP_GROUP};
    i16(g, acm);
    i16(g, int(blocks.size()) + 6);
    g.insert(g.end(), blocks.begin(), blocks.end());
    g.push_back(SOP_GROUP_END);
    return g;
}
// [type][L][params] body
inline std::vector<uint8_t> block(uint8_t type, const std::vector<uint8_t>& params, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> b = {type};
    i16(b, int(2 + params.size() + body.size()));
    b.insert(b.end(), params.begin(), params.end());
    b.insert(b.end(), body.begin(), body.end());
    return b;
}
inline std::vector<uint8_t> prefix(uint8_t op, int cond, int a, int b, int skip)
{
    std::vector<uint8_t> p = {op, uint8_t(cond)};
    i16(p, a);
    i16(p, b);
    i16(p, skip);
    return p;
}
inline std::vector<uint8_t> cat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// A navigation preamble: start anywhere, end.
inline std::vector<uint8_t> preamble()
{
    return {SOP_START, 0, 0, 0, 0, SSTART_ANYWHERE, SOP_NAV_END};
}
}  // namespace sc

class ScriptWorld : public WorldFixture {
protected:
    region table[3] = {};
    region_site sites[2] = {};
    object_class classes[DEF_COUNT] = {};
    object_def_info_rec infos[DEF_COUNT] = {};
    object_def_info_rec* saved_infos = nullptr;
    object_header site_objects[2] = {};
    std::FILE* log = nullptr;
    std::FILE* saved_log = nullptr;
    int saved_level = 0;
    PlayerAssets* saved_papi = nullptr;
    region* saved_table = nullptr;
    int saved_region_count = 0;
    object_class* saved_classes = nullptr;
    int saved_class_count = 0;
    region* saved_loaded = nullptr;

    void SetUp() override
    {
        WorldFixture::SetUp();
        // The sites 10 and 11 of SPACE, each with an object standing at it.
        for (int i = 0; i < 2; ++i) {
            sites[i].id = int16_t(10 + i);
            sites[i].object = &site_objects[i];
            site_objects[i].flags = OBJFLAG_HEADER;
            site_objects[i].region_ptr = &space;
        }
        space.first_site_id = 10;
        space.site_count = 2;
        space.sites = sites;
        // The region table for the mission parsers: 0 a null region, 1
        // SPACE's twin with the same sites, 2 SURFACE's twin.
        for (int i = 0; i < 3; ++i) {
            region_clear(&table[i]);
            table[i].index = int16_t(i);
        }
        table[1].key = "SPACE";
        table[1].first_site_id = 10;
        table[1].site_count = 2;
        table[1].sites = sites;
        table[2].key = "SURFACE";
        saved_table = region_table;
        saved_region_count = region_count;
        region_table = table;
        region_count = 3;
        for (int i = 0; i < DEF_COUNT; ++i) {
            classes[i].id = int16_t(100 + i);
            classes[i].def_index = int16_t(i);
        }
        static char model_names[DEF_COUNT][16];
        for (int i = 0; i < DEF_COUNT; ++i) {
            std::snprintf(model_names[i], sizeof model_names[i], "TESTDEF%d.3D", i);
            infos[i].model_file = model_names[i];
            infos[i].display_name = model_names[i];
        }
        saved_infos = object_def_info;
        object_def_info = infos;
        saved_classes = object_class_table;
        saved_class_count = object_class_count;
        object_class_table = classes;
        object_class_count = DEF_COUNT;
        saved_loaded = loaded_regions;
        space.next_loaded = &surface;
        surface.next_loaded = nullptr;
        loaded_regions = &space;
        saved_papi = papi;
        papi = new PlayerAssets();
        saved_log = DebugLog;
        saved_level = debug_level;
        log = std::tmpfile();
        DebugLog = log;
        debug_level = 2;
        acm_current = nullptr;
        script_id_flags_clear();
        script_detect_object = nullptr;
    }
    void TearDown() override
    {
        for (int i = 0; i < 3; ++i) region_free_mission_data(&table[i]);
        space.sites = nullptr;
        space.site_count = 0;
        acm_current = nullptr;
        script_id_flags_clear();
        script_detect_object = nullptr;
        DebugLog = saved_log;
        debug_level = saved_level;
        if (log) std::fclose(log);
        delete papi;
        papi = saved_papi;
        loaded_regions = saved_loaded;
        object_def_info = saved_infos;
        object_class_table = saved_classes;
        object_class_count = saved_class_count;
        region_table = saved_table;
        region_count = saved_region_count;
        WorldFixture::TearDown();
    }

    // Gives obj a copy of the script bytes with the end byte appended.
    static void give_script(dynamic* obj, const std::vector<uint8_t>& code)
    {
        std::free(obj->script);
        uint8_t* bytes = static_cast<uint8_t*>(std::malloc(code.size() + 1));
        if (!code.empty()) std::memcpy(bytes, code.data(), code.size());
        bytes[code.size()] = SOP_END;
        obj->script = bytes;
        obj->script_value_707 = int16_t(code.size());
    }
    static const uint8_t* at(const dynamic* obj, size_t offset) { return script_begin(obj) + offset; }
    static size_t offset_of(const dynamic* obj, const uint8_t* pos)
    {
        return pos ? size_t(pos - script_begin(obj)) : SIZE_MAX;
    }

    // The debug-log lines written so far (the log is left at its end).
    std::vector<std::string> log_lines() { return testenv::log_file_lines(log); }
    // The lines that name actions, in order ("Script action for ...:name").
    std::vector<std::string> actions_run()
    {
        std::vector<std::string> names;
        for (const std::string& l : log_lines()) {
            const size_t at = l.find("Script action for ");
            if (at != std::string::npos) names.push_back(l.substr(l.rfind(':') + 1));
        }
        return names;
    }
    void clear_log()
    {
        std::fflush(log);
        if (ftruncate(fileno(log), 0) != 0) return;
        std::rewind(log);
    }
};
