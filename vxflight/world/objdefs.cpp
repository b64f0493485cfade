// Object definitions: "objdefs.dat" into the definition table and its side
// table of model file names, display names and environment flags.

#include "vxflight/world/objdefs.h"

#include "vxflight/world/strf.h"

#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/resource.h"
#include "vxflight/world/bytes.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"

// Both tables hold object_def_count entries and share one index, so entry i of the side table
// describes definition i. They own their heap memory; objdefs_parse sets them together and
// objdefs_free releases them together.
object_def* object_def_table = nullptr;
object_def_info_rec* object_def_info = nullptr;
int object_def_count = 0;
int objdef_djp_index = -1;
int objdef_supply_platform_index = -1;
int objdef_spent_index = -1;

namespace {

// Start-up opens the five archives before anything else, so the first of
// them has handle 1.
constexpr int FIRST_ARCHIVE = 1;

// The record's raw fields with their offsets, in record order. Pointer
// fields (161, 167, 173, 179, 185, 189) are not listed: they are written as
// zero and read as null. Decoding and encoding both walk this one list.
template <class Def, class Field>
void visit_fields(Def& d, Field&& f)
{
    // Each call names its own offset, so the order of these lines carries no meaning, but the
    // offsets do. The record is packed: weapon_subkind fills byte 158 and the turret count starts
    // at 159. Each tag count is two bytes followed by four skipped pointer bytes, so the counts
    // stand six apart, and class_var32 at 209 ends the record at 213.
    f(0, d.energy);
    f(4, d.cockpit_point.x);
    f(12, d.cockpit_point.y);
    f(20, d.cockpit_point.z);
    f(28, d.life_ms);
    f(32, d.shields);
    f(36, d.hull);
    f(40, d.kind);
    f(42, d.flags);
    f(46, d.value);
    f(50, d.rebuild_minutes);
    f(54, d.base_height);
    f(58, d.min_altitude);
    f(62, d.ceiling);
    f(66, d.close_distance);
    f(70, d.acc);
    f(74, d.dec);
    f(78, d.vmax);
    f(82, d.vcrs);
    f(86, d.vmin);
    f(90, d.jump_time_base);
    f(94, d.jump_recharge_ms);
    f(98, d.spin[0]);
    f(102, d.spin[1]);
    f(106, d.spin[2]);
    f(110, d.yaw_rate);
    f(114, d.roll_rate);
    f(118, d.pitch_rate);
    f(122, d.bounce);
    f(126, d.service_time);
    f(130, d.gun_range);
    f(134, d.gun_recharge_ms);
    f(138, d.reload_ms);
    f(142, d.acquire_ms);
    f(146, d.unused_146);
    f(150, d.min_range);
    f(154, d.max_range);
    f(158, d.weapon_subkind);
    f(159, d.turret_tags.count);
    f(165, d.gun_tags.count);
    f(171, d.missile_tags.count);
    f(177, d.bay_tags.count);
    f(183, d.launch_tags.count);
    for (size_t i = 0; i < sizeof d.unused_193; ++i)
        f(193 + i, d.unused_193[i]);
    f(197, d.beam_width);
    f(201, d.class_var30);
    f(205, d.class_var31);
    f(209, d.class_var32);
}

void set_error(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

// Either table may be null, and both may be only partly filled: they come from calloc, so an entry
// that was not reached holds null pointers, which free ignores.
void free_tables(object_def* table, object_def_info_rec* info, int count)
{
    for (int i = 0; i < count; ++i) {
        if (table) {
            object_def& d = table[i];
            for (object_def_tags* t : {&d.turret_tags, &d.gun_tags, &d.missile_tags, &d.bay_tags,
                                       &d.launch_tags})
                free(t->points);
            free(d.beam_texture);
        }
        if (info) {
            free(info[i].model_file);
            free(info[i].display_name);
        }
    }
    free(table);
    free(info);
}

// A counted text of the side table: i16 length L, then L bytes of text and
// their terminating NUL. Returns a heap copy, or null with a message.
char* read_text(ByteReader& r, const char* what, int index, std::string* error)
{
    size_t at = r.pos();
    int16_t len;
    if (!r.read(len)) {
        set_error(error, strf("objdefs.dat: %s of definition %d: the file ends at byte %zu", what,
                                index, at));
        return nullptr;
    }
    // This test must come before the cast below. A length of -1 would turn into size_t(-1) + 1,
    // which wraps to 0, so no bytes would be taken and p[len] would read in front of them.
    if (len < 0) {
        set_error(error, strf("objdefs.dat: %s of definition %d: negative length %d at byte %zu",
                                what, index, len, at));
        return nullptr;
    }
    // For "DJP.3D" the length is 6 and 7 bytes are taken, 9 with the length word. A length of 0
    // takes just the NUL and gives an empty heap string, not null.
    const uint8_t* p = r.take(size_t(len) + 1);
    if (!p) {
        set_error(error, strf("objdefs.dat: %s of definition %d: text of %d bytes at byte %zu "
                                "runs past the end of the file",
                                what, index, len, at));
        return nullptr;
    }
    if (p[len] != 0) {
        set_error(error, strf("objdefs.dat: %s of definition %d: text at byte %zu has no end "
                                "(no NUL after %d bytes)",
                                what, index, at, len));
        return nullptr;
    }
    char* s = static_cast<char*>(malloc(size_t(len) + 1));
    if (!s)
        alloc_failed("Vxmain", __LINE__);
    memcpy(s, p, size_t(len) + 1);
    return s;
}

}  // namespace

// The record must hold all 213 bytes. Whatever `out` held is overwritten without being freed, so
// it must not own tag points or a beam texture at this point.
void object_def_decode(const uint8_t* record, object_def& out)
{
    out = object_def{};
    ByteReader r(record, OBJECT_DEF_RECORD_SIZE);
    visit_fields(out, [&](size_t off, auto& field) { r.read_at(off, field); });
    // Run-time caches and pointers start empty whatever the file holds.
    out.base_height = -1.0f;
    out.turret_tags.points = nullptr;
    out.gun_tags.points = nullptr;
    out.missile_tags.points = nullptr;
    out.bay_tags.points = nullptr;
    out.launch_tags.points = nullptr;
    out.beam_texture = nullptr;
}

void object_def_encode(const object_def& def, uint8_t* record)
{
    // The pointer fields are not in the visited list, so this clearing is what makes them zero in
    // the record.
    memset(record, 0, OBJECT_DEF_RECORD_SIZE);
    visit_fields(def, [&](size_t off, const auto& field) { bytes_put(record + off, field); });
}

object_def object_def_blank()
{
    object_def d{};
    d.base_height = -1.0f;
    for (object_def_tags* t : {&d.turret_tags, &d.gun_tags, &d.missile_tags, &d.bay_tags,
                               &d.launch_tags})
        t->count = -1;
    d.class_var30 = -1;
    d.class_var31 = -1.0f;
    d.class_var32 = -1.0f;
    return d;
}

int objdefs_parse(const uint8_t* data, size_t size, std::string* error)
{
    // The old tables go first, so each failing return below leaves the globals empty and pointers
    // taken from the earlier tables are no longer valid.
    objdefs_free();

    ByteReader r(data, size);
    uint16_t count = 0, unused = 0;
    if (!r.read(count) || !r.read(unused)) {
        set_error(error, strf("objdefs.dat: the file is %zu bytes, too short for its header", size));
        return -1;
    }
    // All records come before anything is allocated, so a count the file
    // cannot hold is caught here.
    if (size_t(count) * OBJECT_DEF_RECORD_SIZE > r.remaining()) {
        // The number of whole records is also the index of the first one cut short. With a count
        // of 3 and 500 bytes left, 639 are needed; 500 / 213 gives 2, so records 0 and 1 fit and
        // record 2 is reported.
        size_t whole = r.remaining() / OBJECT_DEF_RECORD_SIZE;
        set_error(error, strf("objdefs.dat: definition record %zu of %u is cut short: the file "
                              "ends at byte %zu",
                              whole, count, size));
        return -1;
    }

    object_def* table = nullptr;
    object_def_info_rec* info = nullptr;
    // A count of 0 leaves both tables null. Such an image is still refused further down, since no
    // spent-weapon index is below 0.
    if (count > 0) {
        table = static_cast<object_def*>(calloc(count, sizeof(object_def)));
        if (!table)
            alloc_failed("Vxmain", __LINE__);
        info = static_cast<object_def_info_rec*>(calloc(count, sizeof(object_def_info_rec)));
        if (!info)
            alloc_failed("Vxmain", __LINE__);
    }
    for (int i = 0; i < count; ++i) {
        const uint8_t* rec = r.take(OBJECT_DEF_RECORD_SIZE);
        // The size test above guarantees every record is there.
        object_def_decode(rec, table[i]);
    }

    int djp = -1, supply = -1;
    for (int i = 0; i < count; ++i) {
        info[i].model_file = read_text(r, "model file name", i, error);
        // The display name follows the model name in the file, so it can be read only from the
        // right position. Skipping it after a failure also keeps the first message from being
        // overwritten.
        if (info[i].model_file)
            info[i].display_name = read_text(r, "display name", i, error);
        if (!info[i].model_file || !info[i].display_name) {
            free_tables(table, info, count);
            return -1;
        }
        size_t at = r.pos();
        if (!r.read(info[i].env_flags)) {
            set_error(error, strf("objdefs.dat: environment flags of definition %d: the file "
                                    "ends at byte %zu",
                                    i, at));
            free_tables(table, info, count);
            return -1;
        }
        // A later match replaces an earlier one, which makes the last definition win.
        if (strcasecmp(info[i].model_file, "DJP.3D") == 0)
            djp = i;
        if (strcasecmp(info[i].model_file, "SUPPLY_PLATFORM.3D") == 0)
            supply = i;
    }

    uint16_t spent = 0;
    if (!r.read(spent)) {
        set_error(error, strf("objdefs.dat: the file ends at byte %zu before the spent-weapon "
                                "definition index",
                                r.pos()));
        free_tables(table, info, count);
        return -1;
    }
    // From here on the returned index is known to lie inside the table, so callers can use it with
    // objdef_at without getting null.
    if (spent >= count) {
        set_error(error, strf("objdefs.dat: spent-weapon definition %u is outside the %u "
                                "definitions",
                                spent, count));
        free_tables(table, info, count);
        return -1;
    }
    if (!r.at_end()) {
        set_error(error, strf("objdefs.dat: %zu unexpected bytes after the spent-weapon "
                                "definition index at byte %zu",
                                r.remaining(), r.pos()));
        free_tables(table, info, count);
        return -1;
    }

    // The globals are set only after the whole image has passed, so no caller can find a half-read
    // table through them.
    object_def_table = table;
    object_def_info = info;
    object_def_count = count;
    objdef_djp_index = djp;
    objdef_supply_platform_index = supply;
    objdef_spent_index = spent;
    return spent;
}

int objdefs_load(const char* file_name, std::string* error)
{
    if (DebugLog)
        fprintf(DebugLog, "Loading %s\n", file_name);

    ResMember* member = ResFindMember(FIRST_ARCHIVE, file_name);
    const uint8_t* data = member ? static_cast<const uint8_t*>(ResReadMember(FIRST_ARCHIVE, member))
                                 : nullptr;
    // The data is tested first because it is null whenever the member is, so member->size is read
    // only for a member that was found. A negative size must not reach the size_t cast below.
    if (!data || member->size < 0) {
        if (DebugLog)
            fprintf(DebugLog, "%s %s\n", msg_lookup("ERROR_LOADING"), file_name);
        set_error(error, "Error Loading OBJDEFS.DAT");
        return -1;
    }
    // The message goes into a local string so that it can be logged even when the caller passed no
    // `error`.
    std::string why;
    int spent = objdefs_parse(data, size_t(member->size), &why);
    // Index 0 is a valid result; only a negative value means failure.
    if (spent < 0) {
        if (DebugLog)
            fprintf(DebugLog, "%s\n", why.c_str());
        set_error(error, why);
    }
    return spent;
}

void objdefs_free()
{
    // The count must still be the old one here, since it tells how many entries own texts. After
    // the resets below, a second call frees nothing.
    free_tables(object_def_table, object_def_info, object_def_count);
    object_def_table = nullptr;
    object_def_info = nullptr;
    object_def_count = 0;
    objdef_djp_index = -1;
    objdef_supply_platform_index = -1;
    objdef_spent_index = -1;
}

// The pointer leads into the global table and lasts only until the next objdefs_parse or
// objdefs_free.
object_def* objdef_at(int index)
{
    if (index < 0 || index >= object_def_count)
        return nullptr;
    return &object_def_table[index];
}

const char* objdef_model_file(int index)
{
    if (index < 0 || index >= object_def_count)
        return "";
    return object_def_info[index].model_file;
}

// The first match wins here, unlike the two special indexes set while parsing: with "DJP.3D" at 2
// and 7 this gives 2, while objdef_djp_index is 7. A null name gives -1.
int objdef_find_model(const char* model_file)
{
    if (!model_file)
        return -1;
    for (int i = 0; i < object_def_count; ++i)
        if (strcasecmp(object_def_info[i].model_file, model_file) == 0)
            return i;
    return -1;
}
