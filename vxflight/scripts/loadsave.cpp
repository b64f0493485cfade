// The world saved game "save\player.sav": save_game builds the whole image
// in memory (header, regions, routes, contents, events, waypoint sets and
// the global state) and writes it through a new file renamed into place;
// load_game reads the file whole and rebuilds the world from it. A damaged
// file is reported (debug log, standard error, loading screen), everything
// the load built is released and the result is 0, so restart builds a new
// world. The object records are in loadsave_records.cpp and
// loadsave_body.cpp; the sections around them are here.

#include "vxflight/scripts/loadsave.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "host/win/files.h"
#include "player_assets/papi.h"
#include "player_assets/papi_util.h"
#include "vxflight/hud/hud.h"
#include "vxflight/menus/commlink_settings.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/people/people.h"
#include "vxflight/scripts/mission_file.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "platform/notices.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/horizon.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/anomaly.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/event.h"
#include "vxflight/world/group.h"
#include "vxflight/world/region.h"
#include "vxflight/world/restart.h"
#include "vxflight/world/route.h"
#include "vxflight/world/score.h"
#include "vxflight/world/waypoint.h"
#include "vxflight/world/wing.h"

// Set to 1 by load_game only after the whole world is in place; a failed load leaves it as it was.
int32_t saved_world_flag = 0;
// Called by write_file once the first half of the image is written and flushed, before the second
// half; null means no call.
void (*save_game_midway_hook)() = nullptr;
// Receives each text given to save_progress, and must accept null, which read_world passes once
// the region contents are read.
void (*save_progress_observer)(const char*) = nullptr;

namespace {

constexpr const char* VERSION_TEXT = "1.00.11";
constexpr const char* EDITION_WORD = "DEMO";
constexpr int32_t FORMAT_NUMBER = 3;
// Last character of the header. read_world skips bytes until it meets this value, so the header
// text before it must not contain it.
constexpr char HEADER_END = 26;
// The section markers are written as text fields and skip_marker drops them without comparing
// them, so it is their number and position that must match between writer and reader, not their
// wording.
constexpr const char* REGIONS_MARKER = "\n==== REGIONS ====";
constexpr const char* ROUTES_MARKER = "\n==== ROUTES ====";
constexpr const char* CONTENTS_MARKER = "\n==== CONTENTS ====";
constexpr const char* EVENTS_MARKER = "\n==== EVENTS ====";
constexpr const char* WAYPOINTS_MARKER = "\n== WAYPOINTS ====";

// Used to bound the route count: at 100 * 2 = 200 bytes a route, 1,000 bytes left admit a count of
// at most 5.
constexpr int ROUTE_FIELDS = 100;
constexpr int WAYPOINT_SETS = 67;
constexpr int WAYPOINTS_PER_SET = 8;
// Must equal the combined length of the three menu lists, because apply_global_state runs one
// pointer through all of them in turn.
constexpr int MENU_LIST_REFS = 10 + 10 + 20;
// Profiles 0 to 9 are valid. Outside that range save_game writes nothing, and a damaged world is
// kept under a name without a profile number.
constexpr int PROFILE_LAST = 9;
// A static object that is in the world and still has this state is left out of the file; on load
// it keeps what region_load gave it.
constexpr uint8_t STATE_UNTOUCHED = 0xFF;

// The format goes straight to fprintf with one argument, so it must hold exactly one %s. Nothing
// is written while DebugLog is null.
void log_text(const char* format, const char* text)
{
    if (DebugLog) std::fprintf(DebugLog, format, text);
}

std::string world_save_path()
{
    // One separator throughout, as the messages show it.
    const std::string& folder = game_folder();
    return files_display_path((folder.empty() ? std::string("save\\") : folder + "\\save\\") + "player.sav");
}

// ---- writing -------------------------------------------------------------------------

void write_region_record(ByteWriter& out, region* reg)
{
    // The statics hang off the scene, so a region marked loaded but without a scene is saved as
    // not loaded and gets no static list.
    const bool loaded = reg->loaded && reg->scene;
    out.write<uint8_t>(loaded ? 1 : 0);
    if (loaded) {
        for (object_header* h = reg->scene->objects; h; h = h->next) {
            // read_statics applies the same flag test when it looks for a serial; the two must
            // stay alike.
            if (!(h->flags & OBJFLAG_HEADER)) continue;
            if (h->presence == PRESENCE_IN_WORLD && h->value_118 == STATE_UNTOUCHED) continue;
            out.write<int16_t>(int16_t(object_save_serial(h)));
            out.write<uint8_t>(h->presence);
            out.write<uint8_t>(h->value_118);
        }
        // Serial 0 ends the static list, which has no count in front. No static written above may
        // therefore have serial 0.
        out.write<int16_t>(0);
    }
    out.write<int16_t>(int16_t(reg->flags));
    out.write<int32_t>(reg->saved_value);
    // The count has to precede the entries because read_list_count checks it against the bytes
    // left. The reader takes 20 bytes per entry here and 34 in the second list, so a changed field
    // needs a changed size there.
    int32_t markers = 0;
    for (plain_node* n = reg->list_154; n; n = n->next) ++markers;
    out.write(markers);
    for (plain_node* n = reg->list_154; n; n = n->next) {
        const auto* m = reinterpret_cast<const surface_marker*>(n);
        out.write(m->x);
        out.write(m->z);
        out.write(m->size);
    }
    int32_t seconds = 0;
    for (plain_node* n = reg->list_158; n; n = n->next) ++seconds;
    out.write(seconds);
    for (plain_node* n = reg->list_158; n; n = n->next) {
        const auto* m = reinterpret_cast<const second_marker*>(n);
        out.write(m->first);
        out.write(m->second);
        out.write(m->value_a);
        out.write(m->byte_b);
        out.write(m->value_c);
        out.write(m->byte_d);
        out.write(m->value_e);
    }
}

void write_contents(ByteWriter& out, region* reg)
{
    // Must run before the loop below, which writes each node's serial.
    save_number_anomalies(reg);
    int16_t anomalies = 0;
    for (plain_node* n = reg->anomalies; n; n = n->next) ++anomalies;
    out.write(anomalies);
    for (plain_node* n = reg->anomalies; n; n = n->next) {
        const auto* a = reinterpret_cast<const anomaly_node*>(n);
        out.write(a->serial);
        out.write(a->elapsed);
        out.write(a->duration);
        out.write(a->state);
        save_vec3d(out, a->entry);
        save_vec3d(out, a->exit);
    }
    int16_t records = 0;
    // The count and the writing loop both leave out purged records. If the two tests differed, the
    // reader would take the wrong number of records and lose its place in the file.
    for (const tio_record* t = reg->tios; t; t = t->next)
        if (!(t->flags & TIO_PURGED)) ++records;
    out.write(records);
    for (const tio_record* t = reg->tios; t; t = t->next) {
        if (t->flags & TIO_PURGED) continue;
        // A record without an object is only logged and is still written, since the count above
        // includes it. After a load link_surface_records passes over such a record.
        if (!t->object && DebugLog)
            std::fprintf(DebugLog, "TI TAG NULL instance pointer %d,%d,%02X\n", t->id, t->key, t->flags);
        save_vec3d(out, t->position);
        out.write(t->id);
        out.write(t->key);
        out.write(t->keep_alive);
        out.write<int32_t>(int32_t(t->flags));
        save_object_ref(out, t->object);
    }
    // The flag test makes the cast to dynamic valid; other records in the list are not written
    // here.
    for (object_header* h = reg->objects; h; h = h->next)
        if (h->flags & OBJFLAG_DYNAMIC) save_object_record(out, static_cast<dynamic*>(h));
    // Ends the object records, which have no count. read_contents reads one byte before each
    // record and stops at '$', so no record may begin with that byte.
    out.write<uint8_t>('$');
}

// The waypoint sets, each with the person map after it.
void write_waypoint_sets(ByteWriter& out)
{
    waypoint_save(out);
}

void write_global_state(ByteWriter& out)
{
    // The fields from here on have no names or tags in the file. Their order and widths must match
    // read_global_state_first and then read_global_state_rest.
    out.write<uint8_t>(uint8_t(player_race));
    out.write<uint8_t>(uint8_t(player_caste));
    // The player's craft is saved as a slot number, because a pointer would mean nothing in the
    // next run; -1 stands for no craft. The reader turns it back into an entry of craft_slots.
    out.write<int16_t>(int16_t(player_object ? dynamic_slot_or_none(player_object) : -1));
    out.write<int16_t>(int16_t(wing_generation_on));
    out.write<int16_t>(int16_t(view_state));
    out.write<int16_t>(view_flag ? 1 : 0);
    out.write<int16_t>(int16_t(external_view_on));
    out.write<int32_t>(int32_t(external_yaw));
    out.write<int32_t>(int32_t(external_pitch));
    out.write<float>(external_distance);
    save_object_ref(out, watched_object);
    save_object_ref(out, second_view_object);
    // One bit per mode: with only flags 0 and 3 set the byte is 1 + 8 = 9. The fleet command bit
    // comes from fleet_command_override instead of its mode flag, and apply_global_state sends it
    // back there. One byte holds at most eight modes.
    uint8_t modes = 0;
    for (int i = 0; i < MODE_FLAG_COUNT; ++i)
        if (i == MODE_FLAG_FLEET_COMMAND ? fleet_command_override != 0 : mode_flags[i] != 0)
            modes = uint8_t(modes | (1u << i));
    out.write(modes);
    out.write<uint8_t>(uint8_t(stations_taken));
    // Two zero bytes that the reader skips; they keep the fields after them in place.
    out.write<uint8_t>(0);
    out.write<uint8_t>(0);
    out.write<int32_t>(acm_due_minute);
    out.write<int32_t>(acm_state);
    // Saved as an index into acm_table, with 0 when there is no current record. The reader tells
    // that 0 from the first record by the state: at state 0 it sets no current record.
    out.write<int32_t>(acm_current && acm_table ? int32_t(acm_current - acm_table) : 0);
    out.write<int32_t>(script_time_offset);
    // The three menu object lists: recently ordered, recently observed,
    // priority.
    for (const dynamic* d : menu_ordered_objects) save_object_ref(out, d);
    for (const dynamic* d : menu_observed_objects) save_object_ref(out, d);
    for (const dynamic* d : menu_priority_objects) save_object_ref(out, d);
    out.write_bytes(race_relation_table, sizeof race_relation_table);
    visitor_save(out);
    for (uint32_t flags : script_id_flags) out.write<uint32_t>(flags);
    out.write(commlink_delay);
    out.write(commlink_icons);
    out.write(commlink_lines);
    // Only the texts present are counted and written, without their positions, so they come back
    // packed at the front: texts in entries 0 and 2 return in entries 0 and 1.
    int32_t texts = 0;
    for (const char* t : commlink_texts)
        if (t) ++texts;
    out.write(texts);
    for (const char* t : commlink_texts)
        if (t) save_text_field(out, t);
    // These two filters must stay last. read_global_state_rest accepts a file that ends just
    // before them.
    out.write(int32_t(tactical_filter));
    out.write(tacops_filter);
}

// Writes the image through a new file renamed into place; false (the old
// file untouched) when any write, the flush or the rename fails.
bool write_file(const std::string& path, const std::vector<uint8_t>& image)
{
    FilesAtomic w;
    FILE* f = files_atomic_begin(path.c_str(), w);
    if (!f) {
        notice_save_failed(path.c_str(), files_write_error());
        return false;
    }
    // The image goes out in two parts so that the hook can run with the file half written. For an
    // odd size the second part takes the extra byte: 7 bytes split into 3 and 4.
    const size_t half = image.size() / 2;
    // The flush pushes the first half out of the C library's buffer before the hook runs; a failed
    // flush counts as a failed write.
    bool ok = std::fwrite(image.data(), 1, half, f) == half && std::fflush(f) == 0;
    if (ok && save_game_midway_hook) save_game_midway_hook();
    ok = ok && std::fwrite(image.data() + half, 1, image.size() - half, f) == image.size() - half;
    if (!ok) {
        // errno is handed over before any other call can change it.
        files_atomic_fail(w, errno);
        notice_save_failed(path.c_str(), files_write_error());
        return false;
    }
    if (!files_atomic_commit(w)) {
        notice_save_failed(path.c_str(), files_write_error());
        return false;
    }
    notice_save_succeeded(path.c_str());
    return true;
}

}  // namespace

std::vector<uint8_t> save_world_image()
{
    ByteWriter out;
    char header[80];
    // With the present constants this makes 40 characters, and the closing zero is not written to
    // the file. snprintf returns the full length even when it cuts the text, so a longer header
    // must stay below 80 or write_bytes would read past the buffer.
    const int n = std::snprintf(header, sizeof header, "ZK Save Game, Saved using %s %s\n%c", VERSION_TEXT,
                                EDITION_WORD, HEADER_END);
    out.write_bytes(header, size_t(n));
    out.write<int32_t>(FORMAT_NUMBER);
    // All regions are numbered before any record is written, since the static serials in the
    // region records come from this numbering.
    for (int i = 0; i < region_count; ++i) save_number_region(&region_table[i], false);

    save_text_field(out, REGIONS_MARKER);
    for (int i = 0; i < region_count; ++i) write_region_record(out, &region_table[i]);

    save_text_field(out, ROUTES_MARKER);
    int16_t routes = 0;
    // The count is a 16-bit field, so it stops at 32,767. The loop below runs by this count and
    // not by the list's end, which keeps the two equal for a longer cache.
    for (const route* rt = route_cache; rt && routes < INT16_MAX; rt = rt->next) ++routes;
    out.write(routes);
    const route* rt = route_cache;
    for (int16_t i = 0; i < routes; ++i, rt = rt->next) {
        out.write(rt->refs);
        out.write(rt->from_region);
        out.write(rt->to_region);
        out.write(rt->unused);
        for (const route_hop& h : rt->hops) {
            out.write(h.site_id);
            out.write(h.from_region);
            out.write(h.to_region);
        }
    }

    save_text_field(out, CONTENTS_MARKER);
    for (int i = 0; i < region_count; ++i) write_contents(out, &region_table[i]);

    save_text_field(out, EVENTS_MARKER);
    // The minute queue comes before the millisecond queue, and read_world loads them in the same
    // order.
    event_save(out, EVENT_QUEUE_MINUTE);
    event_save(out, EVENT_QUEUE_MS);

    save_text_field(out, WAYPOINTS_MARKER);
    write_waypoint_sets(out);
    write_global_state(out);
    return std::move(out.bytes());
}

bool save_game()
{
    // A new career has no world to save, yet the result is true: callers cannot tell a skipped
    // save from a written one.
    if (papi && papi_new_career_flag) return true;
    camera_transition = 1;
    star_field_placed = 0;
    // Without a valid profile nothing is written and the player's craft pointer is cleared, again
    // with true as the result.
    if (world_profile < 0 || world_profile > PROFILE_LAST) {
        player_object = nullptr;
        return true;
    }
    const std::string path = world_save_path();
    log_text("saving %s\n", path.c_str());
    // The image is complete in memory before write_file opens anything, so the world is not walked
    // while the file is open.
    return write_file(path, save_world_image());
}

// ---- reading -------------------------------------------------------------------------

namespace {

// What the load reads before it knows the file is whole; put in place at
// the end.
struct GlobalState {
    uint8_t race = 0, caste = 0;
    // Stays a number until apply_global_state. read_global_state_first has by then checked that it
    // is -1 or a valid index into craft_slots.
    int16_t controlled = -1;
    int16_t wing_generation = 0, view = 0, view_flag = 0, external_view = 0;
    int32_t yaw = 0, pitch = 0;
    float distance = 0.0f;
    uint8_t modes = 0, station_counter = 0;
    int32_t acm_due = 0, acm_state = 0, acm_index = 0, time_offset = 0;
    uint8_t races[RACE_COUNT][RACE_COUNT] = {};
    uint32_t flags[SCRIPT_ID_COUNT] = {};
    int32_t delay = 0, icons = 0, lines = 0;
    int32_t text_count = 0;
    // Owned here until apply_global_state hands them to commlink_texts and nulls each entry. What
    // was not handed over is freed by the destructor.
    char* texts[COMMLINK_TEXT_COUNT] = {};
    // Stays false when the file ends before the two filters; the current filters are then kept.
    bool has_filters = false;
    int32_t radar = 0, tacops = 0;
    uint8_t person_map[CREW_PERSON_MAP_SIZE] = {};
    // The menu object lists in file order, filled when the references are
    // resolved (a list may hold scene objects too).
    object_header* menu_objects[MENU_LIST_REFS] = {};

    ~GlobalState()
    {
        for (char* t : texts) std::free(t);
    }
};

// Reads one text field and throws it away. The text is freed on failure too, which is harmless
// when it is still null.
bool skip_marker(save_reader& r)
{
    char* text = nullptr;
    const bool ok = load_text_field(r, &text);
    std::free(text);
    return ok;
}

bool read_statics(save_reader& r, region* reg)
{
    // Without a scene there is nothing to search, but the entries are still read up to serial 0 so
    // that the reader ends at the next field.
    object_header* at = reg->scene ? reg->scene->objects : nullptr;
    for (;;) {
        int16_t serial = 0;
        r.in.read(serial);
        if (!r.check()) return false;
        if (serial == 0) return true;
        uint8_t presence = 0, state = 0;
        // The entries stand in list order: one pass over the list serves
        // them all; an entry that matches no later object is passed over.
        object_header* found = at;
        while (found && !((found->flags & OBJFLAG_HEADER) && object_save_serial(found) == serial))
            found = found->next;
        // Read whether or not an object matched; otherwise the next serial would be taken from the
        // wrong bytes.
        r.in.read(presence);
        r.in.read(state);
        if (!r.check()) return false;
        // The search position moves only on a match. With objects 1 to 5 and entries 2 and 5, the
        // first search stops at 2 and the next starts at 3. An unmatched entry leaves the position
        // alone, so later entries can still be found.
        if (found) {
            found->presence = presence;
            found->value_118 = state;
            at = found->next;
        }
    }
}

// The link at the end of a list, where the next entry read goes.
plain_node** list_tail(plain_node** head)
{
    while (*head) head = &(*head)->next;
    return head;
}

// Reads a list count of fixed-size entries: negative or more entries than
// the bytes left can hold is corrupt.
bool read_list_count(save_reader& r, int32_t& count, size_t entry_bytes, const char* text)
{
    r.in.read(count);
    if (!r.check()) return false;
    // Dividing the bytes left avoids the overflow that multiplying a huge count could cause. With
    // 100 bytes left and 20-byte entries a count of 5 passes and 6 is corrupt.
    if (count < 0 || size_t(count) > r.in.remaining() / entry_bytes) return r.corrupt(text);
    return true;
}

bool read_region_record(save_reader& r, region* reg)
{
    uint8_t loaded = 0;
    r.in.read(loaded);
    if (!r.check()) return false;
    reg->scene = nullptr;
    reg->loaded = 0;
    if (loaded == 1) {
        region_load(reg, 0, 0);
        // Statics are first in the walk, so numbering the region with its
        // lists still empty gives them the writer's serials.
        save_number_region(reg, false);
        if (!read_statics(r, reg)) return false;
        // Set only once the saved static states are in. A failure before this point leaves the
        // function with the load reported as failed.
        reg->loaded = 1;
    } else if (loaded != 0) {
        return r.corrupt("Save file Corrupt, invalid region record");
    }
    int16_t status = 0;
    r.in.read(status);
    r.in.read(reg->saved_value);
    // The flags were written as a signed 16-bit value. Going back through uint16_t keeps the top
    // bit from spreading: 0x8001 is read as a negative number and becomes 0x8001 again.
    reg->flags = uint16_t(status);
    int32_t markers = 0;
    if (!read_list_count(r, markers, 20, "Save file Corrupt, invalid surface marker count")) return false;
    // Both marker lists keep the order they were saved in.
    plain_node** tail = list_tail(&reg->list_154);
    for (int32_t i = 0; i < markers; ++i) {
        // Each entry joins the region's list as soon as its fields are read, so a later failure
        // does not leave it without an owner.
        auto* m = static_cast<surface_marker*>(save_alloc(r, sizeof(surface_marker)));
        if (!m) return false;
        r.in.read(m->x);
        r.in.read(m->z);
        r.in.read(m->size);
        *tail = reinterpret_cast<plain_node*>(m);
        tail = &(*tail)->next;
    }
    int32_t seconds = 0;
    if (!read_list_count(r, seconds, 34, "Save file Corrupt, invalid marker count")) return false;
    tail = list_tail(&reg->list_158);
    for (int32_t i = 0; i < seconds; ++i) {
        auto* m = static_cast<second_marker*>(save_alloc(r, sizeof(second_marker)));
        if (!m) return false;
        r.in.read(m->first);
        r.in.read(m->second);
        r.in.read(m->value_a);
        r.in.read(m->byte_b);
        r.in.read(m->value_c);
        r.in.read(m->byte_d);
        r.in.read(m->value_e);
        *tail = reinterpret_cast<plain_node*>(m);
        tail = &(*tail)->next;
    }
    region_clear_timed_entries(reg);
    // The reads in the two marker loops are not checked one by one; this check reports a failure
    // among them.
    return r.check();
}

// The route cache comes back in the file's order (its old routes freed).
bool read_routes(save_reader& r)
{
    int16_t count = 0;
    r.in.read(count);
    if (!r.check()) return false;
    if (count < 0 || size_t(count) > r.in.remaining() / (ROUTE_FIELDS * 2))
        return r.corrupt("Save file Corrupt, invalid route count");
    // The old routes go only after the count has been accepted, so a bad count leaves the cache as
    // it was.
    hud_route_free();
    route_cache_free();
    route** tail = &route_cache;
    for (int i = 0; i < count; ++i) {
        auto* rt = static_cast<route*>(save_alloc(r, sizeof(route)));
        if (!rt) return false;
        *tail = rt;
        tail = &rt->next;
        r.in.read(rt->refs);
        r.in.read(rt->from_region);
        r.in.read(rt->to_region);
        r.in.read(rt->unused);
        for (route_hop& h : rt->hops) {
            r.in.read(h.site_id);
            r.in.read(h.from_region);
            r.in.read(h.to_region);
        }
        if (!r.check()) return false;
        // -1 is accepted as well as a table index: with 10 regions the values -1 to 9 pass. A file
        // holding any other region number is refused before the index can be used.
        const auto in_table = [](int16_t index) { return index >= -1 && index < region_count; };
        if (!in_table(rt->from_region) || !in_table(rt->to_region))
            return r.corrupt("Save file Corrupt, invalid route region");
        for (const route_hop& h : rt->hops)
            if (!in_table(h.from_region) || !in_table(h.to_region))
                return r.corrupt("Save file Corrupt, invalid route region");
    }
    return true;
}

bool read_contents(save_reader& r, region* reg, int index)
{
    char line[160];
    std::snprintf(line, sizeof line, "LOCATION: %s", region_name(reg));
    save_progress(line);
    if (DebugLog && debug_level > 2) std::fprintf(DebugLog, "%d:%s\n", index, line);

    int16_t anomalies = 0;
    r.in.read(anomalies);
    if (!r.check()) return false;
    if (anomalies < 0) return r.corrupt("Save file Corrupt, invalid anomaly count");
    // The nodes are made first and filled afterwards. Each new node goes to the head, so filling
    // them while making them would reverse the saved order; the second loop fills from the head
    // and keeps it.
    for (int i = 0; i < anomalies; ++i) {
        void* block = save_alloc(r, sizeof(anomaly_node));
        if (!block) return false;
        // save_alloc gives a raw block, so the node is constructed in place before its fields are
        // used.
        auto* a = new (block) anomaly_node;
        a->next = reinterpret_cast<anomaly_node*>(reg->anomalies);
        reg->anomalies = reinterpret_cast<plain_node*>(a);
    }
    // Walks the whole list and not a count. That is right only because read_world emptied the list
    // before, so it holds just the nodes made above.
    for (plain_node* n = reg->anomalies; n; n = n->next) {
        auto* a = reinterpret_cast<anomaly_node*>(n);
        r.in.read(a->serial);
        r.in.read(a->elapsed);
        r.in.read(a->duration);
        r.in.read(a->state);
        load_vec3d(r, a->entry);
        load_vec3d(r, a->exit);
        if (!r.check()) return false;
    }

    int16_t records = 0;
    r.in.read(records);
    if (!r.check()) return false;
    if (records < 0) return r.corrupt("Save file Corrupt, invalid TIO count");
    // Each record holds at least 44 bytes: a count the bytes cannot hold is
    // a cut file, found before the records are made.
    if (size_t(records) > r.in.remaining() / 44) return r.corrupt("Save file Corrupt, unexpected end of file");
    for (int i = 0; i < records; ++i) {
        auto* t = new (std::nothrow) tio_record;
        if (!t) {
            alloc_failed("loadsave", __LINE__);
            return false;
        }
        t->next = reg->tios;
        reg->tios = t;
    }
    // Filled from the head for the same reason as the anomalies; this list too must have been
    // empty before.
    for (tio_record* t = reg->tios; t; t = t->next) {
        int32_t flags = 0;
        load_vec3d(r, t->position);
        r.in.read(t->id);
        r.in.read(t->key);
        r.in.read(t->keep_alive);
        r.in.read(flags);
        t->flags = uint32_t(flags);
        // The object may not have been read yet. The address of the field is given to the reader,
        // and save_fixups_resolve completes it later, so the record must stay where it is until
        // then.
        if (!r.check() || !load_object_ref(r, &t->object)) return false;
    }

    // Each record is loaded with the object before it at hand; null marks the first in the region.
    dynamic* last = nullptr;
    for (;;) {
        uint8_t marker = 0;
        r.in.read(marker);
        if (!r.check()) return false;
        if (marker == '$') return true;
        dynamic* obj = load_object_record(r, marker, reg, last);
        if (!obj) return r.corrupt("Save file Corrupt, invalid object record");
        last = obj;
    }
}

// The waypoint sets go straight into the table (their object references as
// fix-ups); the person map is applied with the rest of the global state.
bool read_waypoint_sets(save_reader& r, GlobalState& g)
{
    if (!waypoint_load(r)) return false;
    // waypoint_load leaves the map in the live table. The copy is written back by
    // apply_global_state, so changes made to the live map in between do not last.
    std::memcpy(g.person_map, crew_person_map, sizeof g.person_map);
    return true;
}

// Stops after the menu lists, which hold the last references read through load_object_ref.
// read_world can then resolve them all before it reads the rest.
bool read_global_state_first(save_reader& r, GlobalState& g)
{
    r.in.read(g.race);
    r.in.read(g.caste);
    r.in.read(g.controlled);
    r.in.read(g.wing_generation);
    r.in.read(g.view);
    r.in.read(g.view_flag);
    r.in.read(g.external_view);
    r.in.read(g.yaw);
    r.in.read(g.pitch);
    r.in.read(g.distance);
    if (!r.check()) return false;
    // Checked here because apply_global_state uses the value as an index without another test.
    if (g.controlled < -1 || g.controlled >= CRAFT_SLOT_COUNT)
        return r.corrupt("Save file Corrupt, invalid controlled craft slot");
    // These two are filled in the live pointers and not in GlobalState, which is why abandon_load
    // has to clear them after a failure.
    if (!load_object_ref(r, &watched_object) || !load_object_ref(r, &second_view_object)) return false;
    r.in.read(g.modes);
    r.in.read(g.station_counter);
    r.in.skip(2);
    r.in.read(g.acm_due);
    r.in.read(g.acm_state);
    r.in.read(g.acm_index);
    r.in.read(g.time_offset);
    if (!r.check()) return false;
    if (g.acm_state < 0 || g.acm_state > 4) return r.corrupt("Save file Corrupt, invalid ACM state");
    // The index matters only when the schedule has started; at state 0 it is ignored. A started
    // schedule needs a mission table that still holds that record.
    if (g.acm_state != 0 && (g.acm_index < 0 || g.acm_index >= acm_count || !acm_table))
        return r.corrupt("Save file Corrupt, invalid ACM record index");
    for (object_header*& h : g.menu_objects)
        if (!load_object_ref(r, &h)) return false;
    return true;
}

bool read_global_state_rest(save_reader& r, GlobalState& g)
{
    r.in.read_bytes(g.races, sizeof g.races);
    if (!r.check()) return false;
    std::string error;
    if (!visitor_load(r.in, &error)) return r.corrupt(error.c_str());
    for (uint32_t& flags : g.flags) r.in.read(flags);
    r.in.read(g.delay);
    r.in.read(g.icons);
    r.in.read(g.lines);
    r.in.read(g.text_count);
    if (!r.check()) return false;
    // The upper limit protects the fixed array of texts filled below.
    if (g.text_count < 0 || g.text_count > COMMLINK_TEXT_COUNT)
        return r.corrupt("Save file Corrupt, invalid Commlink text count");
    for (int i = 0; i < g.text_count; ++i)
        if (!load_text_field(r, &g.texts[i])) return false;
    // A file that ends here is complete and simply has no filters. If anything follows, both
    // values must be there.
    if (!r.in.at_end()) {
        r.in.read(g.radar);
        r.in.read(g.tacops);
        if (!r.check()) return false;
        g.has_filters = true;
    }
    return true;
}

// Puts the global state read into its places.
void apply_global_state(GlobalState& g)
{
    // Nothing from here on can fail: the indexes were checked while reading, and read_world calls
    // this only after every section has loaded.
    player_race = g.race;
    player_caste = g.caste;
    player_object = g.controlled >= 0 ? &craft_slots[g.controlled] : nullptr;
    wing_generation_on = g.wing_generation;
    view_state = g.view;
    view_flag = g.view_flag ? 1 : 0;
    external_view_on = g.external_view;
    external_yaw = uint32_t(g.yaw);
    external_pitch = uint32_t(g.pitch);
    external_roll = 0;
    external_distance = g.distance;
    // Undoes the packing of the writer: the byte 9 sets flags 0 and 3 and clears the others.
    for (int i = 0; i < MODE_FLAG_COUNT; ++i) mode_flags[i] = (g.modes >> i) & 1u;
    // The fleet command bit belongs to the override. It is moved there and its mode flag cleared,
    // and the two lines must keep this order or the bit is lost.
    fleet_command_override = mode_flags[MODE_FLAG_FLEET_COMMAND];
    mode_flags[MODE_FLAG_FLEET_COMMAND] = 0;
    stations_taken = g.station_counter;
    acm_due_minute = g.acm_due;
    acm_state = g.acm_state;
    acm_current = g.acm_state != 0 ? &acm_table[g.acm_index] : nullptr;
    script_time_offset = g.time_offset;
    // One pointer runs on through the three lists, so they must be taken in the order in which the
    // writer saved them.
    object_header* const* m = g.menu_objects;
    for (dynamic*& d : menu_ordered_objects) d = static_cast<dynamic*>(*m++);
    for (dynamic*& d : menu_observed_objects) d = static_cast<dynamic*>(*m++);
    for (dynamic*& d : menu_priority_objects) d = static_cast<dynamic*>(*m++);
    camera_transition = 1;
    std::memcpy(crew_person_map, g.person_map, sizeof crew_person_map);
    std::memcpy(race_relation_table, g.races, sizeof race_relation_table);
    std::memcpy(script_id_flags, g.flags, sizeof script_id_flags);
    // Settings out of range are replaced and do not fail the load: a delay of 12 becomes 2, and 0
    // icons become 8.
    commlink_delay = g.delay >= 0 && g.delay <= 9 ? g.delay : 2;
    commlink_icons = g.icons >= 1 && g.icons <= 8 ? g.icons : 8;
    commlink_lines = g.lines >= 2 && g.lines <= 8 ? g.lines : 8;
    for (int i = 0; i < g.text_count; ++i) {
        // The old text is freed and the new one taken over without copying. Clearing the entry in
        // GlobalState keeps its destructor from freeing the same text again. Entries from the
        // saved count upward are left as they are.
        std::free(commlink_texts[i]);
        commlink_texts[i] = g.texts[i];
        g.texts[i] = nullptr;
    }
    if (g.has_filters) {
        tactical_filter = uint32_t(g.radar);
        tacops_filter = g.tacops;
    }
}

void link_surface_records()
{
    // Needs the object references resolved, since it writes through each one to set the link back
    // from the object to its record.
    for (int i = 0; i < region_count; ++i) {
        for (tio_record* t = region_table[i].tios; t; t = t->next) {
            if (!t->object) {
                if (DebugLog)
                    std::fprintf(DebugLog, "TI TAG NULL object reference %d,%d,%02X\n", t->id, t->key, t->flags);
                continue;
            }
            // The region's terrain records are the surface-object records
            // their objects point back to.
            t->object->surface = t;
            if (DebugLog) {
                const char* label = t->object->group && t->object->group->name ? t->object->group->name : "";
                std::fprintf(DebugLog, "TI TAG %d,%d,%02X linked to %s\n", t->id, t->key, t->flags, label);
            }
        }
    }
}

// Releases everything a failed load built: the regions with their objects
// and lists, the craft slots, the event queues, the cached scene groups (their
// static states were overwritten) and the pointers into the world.
void abandon_load()
{
    // Done first, because pending references hold addresses inside records that are released
    // below.
    save_fixups_clear();
    for (craft_slot& s : craft_slots) {
        craft_slot_reset(&s);
        if (!s.target_entries) continue;
        // The command craft's slot has a whole array of target entries, any other slot a single
        // one.
        const int entries = &s == &craft_slots[SLOT_COMMAND_CRAFT] ? COMMAND_CRAFT_TARGET_ENTRIES : 1;
        for (int e = 0; e < entries; ++e) target_slot_clear(&s.target_entries[e]);
    }
    event_queue_clear(EVENT_QUEUE_MINUTE);
    event_queue_clear(EVENT_QUEUE_MS);
    regions_unload_all();
    // read_statics changed the objects in these groups directly. Reusing a cached group would
    // carry the damaged file's states into the next world.
    flush_world_groups();
    for (int i = 0; i < region_count; ++i) {
        region_table[i].loaded = 0;
        region_table[i].scene = nullptr;
        region_table[i].saved_value = 0;
    }
    watched_object = nullptr;
    second_view_object = nullptr;
    script_id_flags_clear();
}

// Reads the sections in file order. Once ok is false the later reads are skipped, and control
// still reaches the single delete at the end. The live lists are filled along the way, so after
// false the caller must run abandon_load.
bool read_world(save_reader& r)
{
    GlobalState* g = new (std::nothrow) GlobalState;
    if (!g) {
        alloc_failed("loadsave", __LINE__);
        return false;
    }
    // The header line ends at the character 26.
    for (;;) {
        uint8_t c = 0;
        if (!r.in.read(c)) {
            delete g;
            return r.corrupt("Save file Corrupt, no end of the header line");
        }
        if (c == uint8_t(HEADER_END)) break;
    }
    int32_t format = 0;
    r.in.read(format);
    if (DebugLog && debug_level > 1) std::fputs("Regions\n", DebugLog);
    bool ok = r.check() && skip_marker(r);

    // From here the previous world is gone, even if the header already failed; a failed load
    // cannot return to it.
    regions_unload_all();
    for (int i = 0; ok && i < region_count; ++i) {
        region* reg = &region_table[i];
        // The lists must start empty: read_contents fills every node it finds on them, so an old
        // node would swallow bytes meant for a new one.
        reg->next_loaded = nullptr;
        reg->objects = nullptr;
        reg->shots = nullptr;
        reg->anomalies = nullptr;
        reg->scene = nullptr;
        reg->object_count = 0;
        reg->tios = nullptr;
        reg->cached = 0;
        ok = read_region_record(r, reg);
        char line[160];
        std::snprintf(line, sizeof line, "CREATING: %s", region_name(reg));
        save_progress(line);
    }
    // The two markers skipped here stand before the routes and before the contents.
    ok = ok && skip_marker(r) && read_routes(r) && skip_marker(r);
    for (int i = 0; ok && i < region_count; ++i) ok = read_contents(r, &region_table[i], i);
    if (ok) {
        save_progress(nullptr);
        // Waits until the objects of all regions have been read, and comes before the references
        // are resolved.
        for (int i = 0; i < region_count; ++i) save_number_region(&region_table[i], true);
    }
    ok = ok && skip_marker(r);
    std::string error;
    // The saved queues are the world's: what a restart queued before the
    // load (the mission's timed events) would fire twice.
    event_queue_clear(EVENT_QUEUE_MINUTE);
    event_queue_clear(EVENT_QUEUE_MS);
    if (ok && (!event_load(r.in, EVENT_QUEUE_MINUTE, &error) || !event_load(r.in, EVENT_QUEUE_MS, &error)))
        ok = r.corrupt(("Save file Corrupt, " + error).c_str());
    ok = ok && skip_marker(r);
    if (ok && DebugLog && debug_level > 1) std::fputs("Load Waypoints\n", DebugLog);
    ok = ok && read_waypoint_sets(r, *g) && read_global_state_first(r, *g);
    if (ok) {
        if (DebugLog && debug_level > 1) std::fputs("Re-link instances\n", DebugLog);
        save_progress(msg_lookup("LINKING_OBJECTS"));
        // Has to stand between the two halves of the global state: after the last reference has
        // been read, and before link_surface_records follows the pointers.
        save_fixups_resolve();
        save_progress(msg_lookup("LINKING_SURFACE_STRUCTURES"));
        link_surface_records();
        ok = read_global_state_rest(r, *g);
    }
    if (ok) apply_global_state(*g);
    // Also frees the Commlink texts that were not handed over, as after a failure.
    delete g;
    return ok;
}

// A saved world that does not load is kept before a new world can replace
// it: "save\player%d.sav.damaged" for the profile it was loaded for (then
// ".damaged2" ... for another damaged world; the same bytes are kept once).
void keep_damaged_world(const std::string& path, const std::string& bytes, const std::string& error)
{
    const std::string line = path + " not loaded: " + error;
    log_text("%s\n", line.c_str());
    char name[40];
    if (world_profile >= 0 && world_profile <= PROFILE_LAST)
        std::snprintf(name, sizeof name, "player%d.sav.damaged", int(world_profile));
    else
        std::snprintf(name, sizeof name, "player.sav.damaged");
    const std::string& folder = game_folder();
    const std::string base = files_display_path((folder.empty() ? std::string("save\\") : folder + "\\save\\") + name);
    std::string kept;
    // Tries up to nine names. A file with the same bytes is taken as the copy, one with other
    // bytes moves on to the next name, and a name that cannot be read is written. If that write
    // fails or all nine hold other worlds, kept stays empty.
    for (int n = 1; n <= 9 && kept.empty(); ++n) {
        const std::string candidate = base + (n > 1 ? std::to_string(n) : std::string());
        std::string there;
        if (files_read_all(candidate.c_str(), there)) {
            if (there == bytes) kept = candidate;
        } else if (files_write_atomic(candidate.c_str(), bytes.data(), bytes.size())) {
            kept = candidate;
        } else {
            break;
        }
    }
    notice_damaged_save(path.c_str(), (error + "; a new world is built").c_str(), kept.c_str());
}

}  // namespace

// The text may be null; it is passed on unchanged to both the observer and the loading screen.
void save_progress(const char* text)
{
    if (save_progress_observer) save_progress_observer(text);
    restart_progress(msg_lookup("GAME_RESTORE"), text);
}

int load_world_image(const void* data, size_t size, std::string* error)
{
    save_reader r(data, size);
    if (read_world(r)) return 1;
    // The message is copied before the cleanup, with a general text when the reader recorded none.
    // The caller may pass null if it does not want it.
    if (error) *error = r.error.empty() ? "Save file Corrupt" : r.error;
    abandon_load();
    return 0;
}

int load_game()
{
    // Every attempt at the saved world starts from a clear flag table.
    script_id_flags_clear();
    if (!papi) return 0;
    // Set before the path is used, because save_game and keep_damaged_world later go by this
    // profile.
    world_profile = settings_player_profile();
    const std::string path = world_save_path();
    log_text("Attempting to load %s\n", path.c_str());
    std::string bytes;
    // A missing, unreadable or empty file is no damaged world: the result is 0 with no copy kept
    // and the current objects untouched.
    if (!files_read_all(path.c_str(), bytes) || bytes.empty()) return 0;
    std::string error;
    if (!load_world_image(bytes.data(), bytes.size(), &error)) {
        keep_damaged_world(path, bytes, error);
        save_progress(error.c_str());
        return 0;
    }
    saved_world_flag = 1;
    log_text("Loaded %s\n", path.c_str());
    save_progress(msg_lookup("GAME_LOADED_OK"));
    return 1;
}

void script_stream_close()
{
    // The file is read whole: only the pending references of a load can be
    // left open.
    save_fixups_clear();
}

// Slots 1 to 48 fall into three groups of 16: slot 16 is in group 1, slot 17 in group 2 and slot
// 48 in group 3. From 49 up it is group 4; 0 and negative slots give group 0.
int craft_slot_group(int slot)
{
    if (slot <= 0) return 0;
    if (slot <= 16) return 1;
    if (slot <= 32) return 2;
    if (slot <= 48) return 3;
    return 4;
}

// Counts from 0 inside the group by taking off its first slot: 17 gives 0, 32 gives 15 and 52
// gives 3. The offsets must follow the limits in craft_slot_group.
int craft_slot_group_index(int slot)
{
    switch (craft_slot_group(slot)) {
    case 0: return 0;
    case 1: return slot - 1;
    case 2: return slot - 17;
    case 3: return slot - 33;
    default: return slot - 49;
    }
}
