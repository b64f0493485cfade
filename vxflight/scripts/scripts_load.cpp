// Loading the current mission: the scripted objects of a region, the node
// tables, debris fields and timed user events, the ACM table and the string
// table. The files are read whole from the data archive and parsed in
// mission_file.cpp; a missing or damaged file ends the game with the text
// of its SCRIPT_ key, the file name and the reason (exit code 1), before
// anything of it reaches the world.
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "host/win/process.h"
#include "platform/resource.h"
#include "player_assets/papi.h"
#include "vxflight/dynamics/cloak.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/scripts/mission_file.h"
#include "vxflight/scripts/script_code.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/class.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/event.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/world/strf.h"
#include "engine/math/vecmath.h"

// Allocated by mission_parse_acm and released by acm_table_free, which needs the matching
// acm_count. The two must change together.
AcmRecord* acm_table = nullptr;
int acm_count = 0;
// Reset whenever the table is freed, so no record pointer outlives its table.
AcmRecord* acm_current = nullptr;
int32_t acm_due_minute = 0;
int32_t acm_state = 0;
// -1 at startup and again on each acm_load; acm_free leaves it alone.
int32_t script_gear_profile = -1;

namespace {

// Indexed by text id. script_string hands out pointers into these strings, so they hold only until
// the table is replaced or freed.
std::vector<MissionText> string_table;
// Kept apart from the table's size, because a table loaded with no entries must not be read again
// on every lookup.
bool strings_loaded = false;

// The archive that holds the mission files: the data archive of the
// running set (the first archive while the set is not open, as in tests).
int mission_archive()
{
    return archive_handles[0] > 0 ? archive_handles[0] : 1;
}

// The file's bytes in a buffer of their own (the archive layer reuses its
// read buffer); false when the member is missing.
bool read_mission_member(const std::string& name, std::vector<uint8_t>* out)
{
    // Each step may fail: an unknown member gives no data pointer, and the size is signed, so a
    // negative one is refused before it forms the end of the copied range. A size of 0 with valid
    // data succeeds with an empty buffer.
    ResMember* member = ResFindMember(mission_archive(), name.c_str());
    const uint8_t* data = member ? ResReadMember(mission_archive(), member) : nullptr;
    if (!data || member->size < 0) return false;
    out->assign(data, data + member->size);
    return true;
}

// Never returns, so the loaders go on after a failed check without a return of their own. The
// colon and reason are added only when there is a reason, as a missing file has none.
[[noreturn]] void mission_fatal(const char* key, const std::string& file, const std::string& reason)
{
    std::string text = strf("%s %s", msg_lookup(key), file.c_str());
    if (!reason.empty()) text += ": " + reason;
    if (DebugLog) std::fprintf(DebugLog, "%s\n", text.c_str());
    fatal_error(text.c_str());
    game_shutdown();
    process_exit(1);
}

// Makes a malloc copy that the object keeps. An absent text gives null, while a present but empty
// one gives a one-byte empty string, so the two stay distinguishable.
char* owned_text(const MissionText& t)
{
    if (!t.present) return nullptr;
    char* text = static_cast<char*>(std::malloc(t.text.size() + 1));
    if (!text) alloc_failed(__FILE__, __LINE__);
    std::memcpy(text, t.text.c_str(), t.text.size() + 1);
    return text;
}

// Step 5 of the loader: a new object of the region from one record.
void create_mission_object(region* r, const MissionObjectRecord& rec)
{
    // The nothrow form returns null on failure, which leads to the game's own out-of-memory path
    // instead of an exception.
    dynamic* obj = new (std::nothrow) dynamic();
    if (!obj) alloc_failed(__FILE__, __LINE__);
    // Comes first: the lines below override what it sets up and read the object's maxima and
    // definition.
    dynamic_init(obj, r, rec.def_index, nullptr, 0);
    // Class numbers count from 1, so 3 picks table entry 2. With 0 the class is left as
    // dynamic_init set it.
    if (rec.class_number > 0) obj->cls = &object_class_table[rec.class_number - 1];
    obj->race = static_cast<uint8_t>(rec.race);
    obj->caste = static_cast<uint8_t>(rec.caste);
    dynamic_set_script_ids(obj, rec.script_id, 0);
    // The portrait and the display name are the fields the inspector and the
    // labels read; texts A, B and C are only kept and saved.
    obj->text_679 = owned_text(rec.text_a);
    obj->pilot_text = owned_text(rec.portrait);
    obj->call_sign = owned_text(rec.display_name);
    obj->text_683 = owned_text(rec.text_b);
    obj->pilot_name = owned_text(rec.text_c);
    // The object gets its own copy, since the record goes away with the caller's vector.
    uint8_t* code = static_cast<uint8_t*>(std::malloc(rec.script.size()));
    if (!code) alloc_failed(__FILE__, __LINE__);
    std::memcpy(code, rec.script.data(), rec.script.size());
    obj->script = code;
    // The stored length leaves out the last byte, so a 41-byte record stores 40. The script must
    // hold at least one byte; mission_check uses the same length.
    obj->script_value_707 = static_cast<int16_t>(rec.script.size() - 1);
    // The record holds percentages of the object's own maxima: 75 percent of 400 gives 300.
    obj->shields = mul_div(obj->shields_max, rec.shield_percent, 100);
    obj->hull = mul_div(obj->hull_max, rec.hull_percent, 100);
    for (int i = 0; i < 4; ++i) obj->integrity[i] = static_cast<uint8_t>(rec.subsystems[i]);
    // A cloaked start makes the object one that cloaks: it uncloaks when
    // badly damaged and cloaks again once repaired.
    if (rec.cloaked) {
        obj->effect_flags_946 = 1;
        dynamic_cloak_complete(obj);
    }
    if (object_def_is_person(obj->def)) person_setup_character(obj);
    // Added last, so the region's list never shows a half-built object.
    region_add_object(r, obj, nullptr);
}

}  // namespace

// Without papi the result is only the dot and extension, such as ".MIS".
std::string mission_file_name(const char* extension)
{
    return (papi ? papi->scenario_file : std::string()) + "." + extension;
}

// Compares full objects only, because header-only records have no dynamic id. A null region has no
// objects and gives false.
bool region_has_object_id(const region* r, int id)
{
    for (const object_header* h = r ? r->objects : nullptr; h; h = h->next)
        if ((h->flags & OBJFLAG_DYNAMIC) && dynamic_id(static_cast<const dynamic*>(h)) == id) return true;
    return false;
}

// The whole file is parsed before the first object is made. Since each new object joins the
// region's list at once, an id repeated in the file is also skipped. The test looks only at that
// list, so a later call makes an object again once it has left the region.
void mission_objects_load(region* r)
{
    const std::string file = mission_file_name("MIS");
    std::vector<uint8_t> data;
    if (!read_mission_member(file, &data)) mission_fatal("SCRIPT_BAD_MISSION", file, "");
    std::vector<MissionObjectRecord> records;
    std::string error;
    if (!mission_parse_objects(data.data(), data.size(), r->index, &records, &error))
        mission_fatal("SCRIPT_BAD_MISSION", file, error);
    for (const MissionObjectRecord& rec : records) {
        // An object is never made twice in one region.
        if (region_has_object_id(r, rec.script_id)) continue;
        create_mission_object(r, rec);
    }
}

// Parses everything first, then fills the node tables, the debris fields and the event queue. The
// region numbers and site ids index the world tables directly, so region_table and the sites must
// exist before this runs.
void mission_nodes_load()
{
    const std::string file = mission_file_name("MIS");
    std::vector<uint8_t> data;
    if (!read_mission_member(file, &data)) mission_fatal("SCRIPT_BAD_ACM", file, "");
    MissionNodes nodes;
    std::string error;
    if (!mission_parse_nodes(data.data(), data.size(), &nodes, &error)) mission_fatal("SCRIPT_BAD_ACM", file, error);

    for (MissionNodeTable& t : nodes.tables) {
        region& r = region_table[t.region_number];
        r.node_count = static_cast<int16_t>(t.nodes.size());
        // An empty table only sets the count to 0 and keeps the old array, so readers must go by
        // node_count and not by the pointer.
        if (t.nodes.empty()) continue;
        delete[] r.nodes;
        r.nodes = new (std::nothrow) region_node[t.nodes.size()];
        if (!r.nodes) alloc_failed(__FILE__, __LINE__);
        std::copy(t.nodes.begin(), t.nodes.end(), r.nodes);
    }

    if (DebugLog) std::fprintf(DebugLog, "Reading Debris Field Info\n");
    for (MissionDebrisField& f : nodes.debris) {
        region& r = region_table[f.region_number];
        // Site ids are turned into an index within their region: with a first id of 120, site 123
        // is sites[3].
        region_site& site = r.sites[f.site_id - r.first_site_id];
        if (DebugLog && debug_level > 1)
            std::fprintf(DebugLog, "Debris %d,%d,%d,%s\n", int(f.region_number), int(f.site_id),
                         int(f.entries.size()), site.name ? site.name : "");
        delete[] site.debris;
        // Cleared before the test for an empty field, so a site without entries ends with a null
        // pointer and count 0.
        site.debris = nullptr;
        site.debris_count = static_cast<int16_t>(f.entries.size());
        if (f.entries.empty()) continue;
        site.debris = new (std::nothrow) debris_entry[f.entries.size()];
        if (!site.debris) alloc_failed(__FILE__, __LINE__);
        std::copy(f.entries.begin(), f.entries.end(), site.debris);
        if (DebugLog && debug_level > 1)
            for (const debris_entry& e : f.entries)
                std::fprintf(DebugLog, "Debris %d,%d,%d,%d,%d,%d,%d\n", int(f.region_number), int(f.site_id),
                             int(e.d), int(e.a), int(e.b), int(e.c), int(e.value));
    }

    // A period of 0 makes a one-off event, any other a cyclic one. Nothing here removes events
    // posted earlier, so a second call would post them all again.
    for (const MissionTimedEvent& e : nodes.events)
        event_post(e.period ? EVENT_CYCLIC : EVENT_ONE_OFF, nullptr, e.due, EVENT_QUEUE_MINUTE, e.period, e.key, 0);
}

// The table pointer is part of the loop condition, so the call does nothing while there is no
// region table.
void mission_nodes_free()
{
    for (int i = 0; region_table && i < region_count; ++i) region_free_mission_data(&region_table[i]);
}

// Frees the previous table first, so loading again does not leak it.
void acm_load()
{
    acm_free();
    script_gear_profile = -1;
    const std::string file = mission_file_name("MIS");
    std::vector<uint8_t> data;
    if (!read_mission_member(file, &data)) mission_fatal("SCRIPT_BAD_ACM", file, "");
    std::string error;
    if (!mission_parse_acm(data.data(), data.size(), &acm_table, &acm_count, &error))
        mission_fatal("SCRIPT_BAD_ACM", file, error);
}

// The table is released with its old count before both are reset. Calling it again passes null and
// 0, as the first acm_load does too.
void acm_free()
{
    acm_table_free(acm_table, acm_count);
    acm_table = nullptr;
    acm_count = 0;
    acm_current = nullptr;
    acm_due_minute = 0;
    acm_state = 0;
}

// The loaded flag is set only after a successful parse. script_string calls this on first use, so
// a lookup can read the archive and, on a bad file, end the game.
void script_strings_load()
{
    script_strings_free();
    const std::string file = mission_file_name("DAT");
    std::vector<uint8_t> data;
    if (!read_mission_member(file, &data)) mission_fatal("SCRIPT_BAD_ACM", file, "");
    std::string error;
    if (!mission_parse_strings(data.data(), data.size(), &string_table, &error))
        mission_fatal("SCRIPT_BAD_ACM", file, error);
    strings_loaded = true;
}

// Reads the same two files as the loaders but reports a problem as false plus a text instead of
// ending the game. It also checks that the text ids used by ACM records and object scripts exist
// in the string table. No loaded data changes until all checks have passed, so a refusal keeps the
// previous strings.
bool mission_check(std::string* error)
{
    // Builds the same wording as mission_fatal. error may be null, and the constant false lets
    // each check return the call directly.
    auto refuse = [error](const char* key, const std::string& file, const std::string& why) {
        if (error) *error = strf("%s %s", msg_lookup(key), file.c_str()) + (why.empty() ? "" : ": " + why);
        return false;
    };
    const std::string mis = mission_file_name("MIS"), dat = mission_file_name("DAT");
    std::vector<uint8_t> data, strings;
    if (!read_mission_member(mis, &data)) return refuse("SCRIPT_BAD_MISSION", mis, "");
    if (!read_mission_member(dat, &strings)) return refuse("SCRIPT_BAD_ACM", dat, "");
    std::vector<MissionText> texts;
    std::string why;
    if (!mission_parse_strings(strings.data(), strings.size(), &texts, &why)) return refuse("SCRIPT_BAD_ACM", dat, why);
    // The strings are parsed before the rest because both later checks need this count as the
    // upper limit for text ids.
    const int entries = int(texts.size());

    MissionNodes nodes;
    if (!mission_parse_nodes(data.data(), data.size(), &nodes, &why)) return refuse("SCRIPT_BAD_ACM", mis, why);
    AcmRecord* acm = nullptr;
    int acm_records = 0;
    if (!mission_parse_acm(data.data(), data.size(), &acm, &acm_records, &why)) return refuse("SCRIPT_BAD_ACM", mis, why);
    // The break leaves only the inner loop; the non-empty reason then stops this one, so the first
    // bad record is the one reported.
    for (int i = 0; i < acm_records && why.empty(); ++i)
        for (int k = 0; k < acm[i].string_count; ++k)
            if (acm[i].strings[k] < 0 || acm[i].strings[k] >= entries) {
                why = strf("ACM record %d at %zu names text %d, not in the string table of %d entries", i,
                           acm[i].offset, int(acm[i].strings[k]), entries);
                break;
            }
    // Freed before the reason is tested, so the temporary table is released on success and on
    // refusal alike.
    acm_table_free(acm, acm_records);
    if (!why.empty()) return refuse("SCRIPT_BAD_ACM", mis, why);

    // Objects are parsed one region at a time, as mission_objects_load does, so each region's
    // records get checked.
    for (int r = 0; r < region_count; ++r) {
        std::vector<MissionObjectRecord> records;
        if (!mission_parse_objects(data.data(), data.size(), r, &records, &why))
            return refuse("SCRIPT_BAD_MISSION", mis, why);
        for (const MissionObjectRecord& rec : records)
            if (!script_check_texts(rec.script.data(), rec.script.size() - 1, entries, &why))
                return refuse("SCRIPT_BAD_MISSION", mis,
                              strf("region %d object %d at %zu: ", r, int(rec.script_id), rec.offset) + why);
    }
    // The checked strings become the live table, which spares script_string from reading the DAT
    // file again.
    script_strings_set(std::move(texts));
    return true;
}

// Takes the vector by value and moves it in, so a caller that passes a temporary or a moved vector
// pays for no copy.
void script_strings_set(std::vector<MissionText> texts)
{
    string_table = std::move(texts);
    strings_loaded = true;
}

void script_strings_free()
{
    // clear alone keeps the capacity; shrink_to_fit asks for the memory back. With the flag off,
    // the next script_string call loads the file again.
    string_table.clear();
    string_table.shrink_to_fit();
    strings_loaded = false;
}

// Does not trigger loading, unlike script_string, so it gives 0 until the strings are in.
int script_string_count()
{
    return static_cast<int>(string_table.size());
}

// Never returns null: an id out of range or an absent text gives an empty string, so callers can
// use the result unchecked.
const char* script_string(int id)
{
    if (!strings_loaded) script_strings_load();
    if (id < 0 || size_t(id) >= string_table.size() || !string_table[size_t(id)].present) return "";
    return string_table[size_t(id)].text.c_str();
}
