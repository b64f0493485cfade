// Parsers of the mission file and the string table. Every offset, count and
// index is checked against the image and the world's tables before it is
// used, so a damaged file gives an error text instead of a read past its
// end or a write into another region's or site's memory.
#include "vxflight/scripts/mission_file.h"

#include <cstdlib>
#include <cstring>

#include "engine/math/bytes.h"
#include "vxflight/scripts/script_code.h"
#include "vxflight/world/class.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/strf.h"

namespace {

// The smallest object record: every text empty and no script.
constexpr size_t MIN_RECORD_BYTES = 2 + 4 + 5 * 3 + 6 + 1 + 2 + 3 + 2;

// Stores the message when the caller gave a place for it and returns false in every case, so a
// parser can report and leave in one return statement.
bool fail(std::string* error, const std::string& why)
{
    if (error) *error = why;
    return false;
}

// Reads a header word that must be an offset inside the file (0 allowed
// when `zero_ok`).
bool header_offset(ByteReader& in, size_t at, const char* what, bool zero_ok, uint32_t* out,
                   std::string* error)
{
    int32_t value = 0;
    if (!in.read_at(at, value)) return fail(error, strf("the header has no %s word", what));
    if (value == 0 && zero_ok) {
        *out = 0;
        return true;
    }
    // The sign is tested before the cast, since a negative value would turn into a huge size_t.
    // The offset must name an existing byte: in a file of 100 bytes 99 passes and 100 is refused.
    if (value < 0 || size_t(value) >= in.size())
        return fail(error, strf("%s offset %d is outside the file (%zu bytes)", what, int(value), in.size()));
    *out = uint32_t(value);
    return true;
}

// Reads a 16-bit length, that many bytes and one closing byte that the length does not count.
// "ABC" takes 2 + 3 + 1 = 6 bytes and an empty text still takes 3, which is where the 5 * 3 in
// MIN_RECORD_BYTES comes from. False means a negative length or a text cut short.
bool read_text(ByteReader& in, MissionText* out)
{
    int16_t n = 0;
    if (!in.read(n) || n < 0) return false;
    const uint8_t* p = in.take(size_t(n) + 1);
    if (!p) return false;
    // An empty text counts as absent; mem_read_string turns that into a null pointer.
    out->present = n != 0;
    out->text.assign(reinterpret_cast<const char*>(p), size_t(n));
    return true;
}

// True when a class of the table stands for the definition.
bool def_has_class(int def_index)
{
    for (int i = 0; i < object_class_count; ++i)
        if (object_class_table[i].def_index == def_index) return true;
    return false;
}

// Reads one object record at the reader's position and leaves the reader at the next one, as the
// records follow each other without offsets. The fields must be read in file order. Reads are made
// in batches with one test of the reader after each batch, and the table checks come only once the
// whole record is in.
bool read_record(ByteReader& in, MissionObjectRecord* rec, std::string* error)
{
    rec->offset = in.pos();
    const char* text_names[5] = {"text A", "the pilot portrait", "the display name", "text B", "text C"};
    MissionText* texts[5] = {&rec->text_a, &rec->portrait, &rec->display_name, &rec->text_b, &rec->text_c};
    in.read(rec->script_id);
    in.read(rec->class_number);
    // Tested before the texts so that the later messages can name the object by a script id that
    // was really read.
    if (!in.ok()) return fail(error, strf("object at %zu is cut short", rec->offset));
    for (int t = 0; t < 5; ++t)
        if (!read_text(in, texts[t]))
            return fail(error, strf("object %d at %zu: %s is cut short or has a negative length",
                                    int(rec->script_id), rec->offset, text_names[t]));
    int16_t length = 0;
    in.read(rec->shield_percent);
    in.read(rec->hull_percent);
    for (int8_t& s : rec->subsystems) in.read(s);
    in.read(rec->cloaked);
    in.read(rec->def_index);
    in.read(rec->race);
    in.read(rec->caste);
    in.read(rec->reserved);
    in.read(length);
    if (!in.ok()) return fail(error, strf("object %d at %zu is cut short", int(rec->script_id), rec->offset));
    // Must come before the cast below, where a length of -1 would become an enormous size.
    if (length < 0)
        return fail(error, strf("object %d at %zu: script length %d", int(rec->script_id), rec->offset, int(length)));
    const uint8_t* code = in.take(size_t(length));
    if (!code)
        return fail(error, strf("object %d at %zu: script of %d bytes runs past the end of the file",
                                int(rec->script_id), rec->offset, int(length)));
    rec->script.assign(code, code + length);
    // The file's script carries no end mark of its own that is relied on, so one is added. The
    // vector is one longer than the file's length, and a length of 0 gives a script holding just
    // SOP_END.
    rec->script.push_back(SOP_END);

    if (rec->def_index >= object_def_count)
        return fail(error, strf("object %d at %zu: definition %d is not in the table (%d)", int(rec->script_id),
                                rec->offset, int(rec->def_index), object_def_count));
    if (rec->class_number > object_class_count)
        return fail(error, strf("object %d at %zu: class %d is not in the table (%d)", int(rec->script_id),
                                rec->offset, int(rec->class_number), object_class_count));
    // The object's set-up looks the definition's class up even when the
    // record names another class.
    if (!def_has_class(rec->def_index))
        return fail(error, strf("object %d at %zu: definition %d has no class", int(rec->script_id), rec->offset,
                                int(rec->def_index)));
    std::string why;
    // Gets the file's length without the added SOP_END, while the buffer does hold it. The
    // checker's reason is wrapped with the object's id and offset.
    if (!script_check(rec->script.data(), size_t(length), &why))
        return fail(error, strf("object %d at %zu: %s", int(rec->script_id), rec->offset, why.c_str()));
    return true;
}

}  // namespace

bool mem_read(void* dest, size_t size, size_t count, ByteReader& in)
{
    // Without this the product could wrap: with a 64-bit size_t, 4 times 2^62 gives 0, and the
    // call would succeed having read nothing. The test on size avoids a division by zero.
    if (size && count > SIZE_MAX / size) return false;
    return in.read_bytes(dest, size * count);
}

// Returns a malloc'd copy that the caller must release with free. Null stands for an empty text as
// well as for a failure, so a caller who needs to tell a damaged text apart must look at the
// reader's state.
char* mem_read_string(ByteReader& in)
{
    MissionText t;
    if (!read_text(in, &t)) {
        // A negative length can be read without any read failing, so the reader would still look
        // good; skipping one byte more than is left forces the failure.
        in.skip(in.remaining() + 1);   // marks the reader failed
        return nullptr;
    }
    if (!t.present) return nullptr;
    char* text = static_cast<char*>(std::malloc(t.text.size() + 1));
    if (!text) return nullptr;
    std::memcpy(text, t.text.c_str(), t.text.size() + 1);
    return text;
}

// The list is emptied first and filled only when every record has passed, so a failure at the
// fifth record leaves no partial list behind.
bool mission_parse_objects(const uint8_t* data, size_t size, int region_number,
                           std::vector<MissionObjectRecord>* out, std::string* error)
{
    out->clear();
    ByteReader in(data, size);
    // A negative number would wrap in the size_t arithmetic that finds the region's header word,
    // four bytes per region.
    if (region_number < 0) return fail(error, strf("region %d", region_number));
    uint32_t offset = 0;
    if (!header_offset(in, MISSION_REGION_WORDS + 4 * size_t(region_number), "region object list", true,
                       &offset, error))
        return false;
    // A zero word is a region without objects: success with an empty list.
    if (offset == 0) return true;
    in.seek(offset);
    int16_t count = 0;
    // Bounds the count before memory is taken for it. The smallest record is 35 bytes, so 1000
    // objects need at least 35000 bytes left. Longer records can still run out, which read_record
    // checks.
    if (!in.read(count) || count < 0 || size_t(count) * MIN_RECORD_BYTES > in.remaining())
        return fail(error, strf("region %d: %d objects at %u do not fit in the file", region_number, int(count),
                                unsigned(offset)));
    std::vector<MissionObjectRecord> records(static_cast<size_t>(count));
    for (MissionObjectRecord& rec : records)
        if (!read_record(in, &rec, error)) return false;
    *out = std::move(records);
    return true;
}

// Node tables and debris fields lie back to back from one offset, so the debris is found only by
// reading each table to its exact end; the events have their own offset. Everything gathers in a
// local result, and the caller's stays empty on failure.
bool mission_parse_nodes(const uint8_t* data, size_t size, MissionNodes* out, std::string* error)
{
    *out = MissionNodes{};
    ByteReader in(data, size);
    uint32_t nodes_at = 0;
    uint32_t events_at = 0;
    if (!header_offset(in, MISSION_NODES_WORD, "node section", false, &nodes_at, error)) return false;
    if (!header_offset(in, MISSION_EVENTS_WORD, "event section", false, &events_at, error)) return false;
    MissionNodes result;

    // 1. Node tables.
    in.seek(nodes_at);
    int16_t tables = 0;
    if (!in.read(tables) || tables < 0) return fail(error, strf("bad node table count at %u", unsigned(nodes_at)));
    for (int t = 0; t < tables; ++t) {
        const size_t at = in.pos();
        MissionNodeTable table;
        int16_t n = 0;
        in.read(table.region_number);
        in.read(n);
        if (!in.ok()) return fail(error, strf("node table %d at %zu is cut short", t, at));
        if (table.region_number < 0 || table.region_number >= region_count)
            return fail(error, strf("node table %d at %zu: region %d is not in the table (%d)", t, at,
                                    int(table.region_number), region_count));
        // This bound is why the node loop does not test the reader. A field added to the loop must
        // be added to REGION_NODE_FILE_BYTES too.
        if (n < 0 || size_t(n) * REGION_NODE_FILE_BYTES > in.remaining())
            return fail(error, strf("node table %d at %zu: %d nodes do not fit in the file", t, at, int(n)));
        table.nodes.resize(size_t(n));
        for (region_node& node : table.nodes) {
            in.read(node.value_0);
            in.read(node.value_4);
            in.read(node.value_8);
            // Not stored per node in the file; it is copied from the table's header.
            node.region_number = table.region_number;
            in.read(node.value_10);
            in.read(node.value_12);
            in.read(node.value_14);
            for (int8_t& b : node.bytes_16) in.read(b);
            in.read(node.value_20);
        }
        result.tables.push_back(std::move(table));
    }

    // 2. Debris fields, until a site id below 0.
    for (;;) {
        const size_t at = in.pos();
        MissionDebrisField field;
        if (!in.read(field.site_id)) return fail(error, strf("the debris fields have no end at %zu", at));
        // The end mark is the site id alone, with no region or count after it. A file that stops
        // without one is refused above.
        if (field.site_id < 0) break;
        int16_t m = 0;
        in.read(field.region_number);
        in.read(m);
        if (!in.ok()) return fail(error, strf("debris field at %zu is cut short", at));
        if (field.region_number < 0 || field.region_number >= region_count)
            return fail(error, strf("debris field at %zu: region %d is not in the table (%d)", at,
                                    int(field.region_number), region_count));
        const region& r = region_table[field.region_number];
        // Site ids run across regions, so the id is made relative to this region. With a first id
        // of 40 and 5 sites, 42 gives 2, while 39 and 45 give -1 and 5 and are refused.
        const int site = field.site_id - r.first_site_id;
        if (site < 0 || site >= r.site_count)
            return fail(error, strf("debris field at %zu: site %d is not a site of %s", at, int(field.site_id),
                                    r.key ? r.key : "the region"));
        if (m < 0 || size_t(m) * DEBRIS_ENTRY_FILE_BYTES > in.remaining())
            return fail(error, strf("debris field at %zu: %d entries do not fit in the file", at, int(m)));
        field.entries.resize(size_t(m));
        for (debris_entry& e : field.entries) {
            in.read(e.d);
            in.read(e.a);
            in.read(e.b);
            in.read(e.c);
            in.read(e.value);
        }
        result.debris.push_back(std::move(field));
    }

    // 3. Timed user events.
    in.seek(events_at);
    int16_t groups = 0;
    if (!in.read(groups) || groups < 0)
        return fail(error, strf("bad timed event count at %u", unsigned(events_at)));
    for (int g = 0; g < groups; ++g) {
        const size_t at = in.pos();
        int16_t key = 0;
        int16_t n = 0;
        in.read(key);
        in.read(n);
        if (!in.ok()) return fail(error, strf("timed event group %d at %zu is cut short", g, at));
        // Each event takes 8 bytes, its due and period.
        if (n < 0 || size_t(n) * 8 > in.remaining())
            return fail(error, strf("timed event group %d at %zu: %d events do not fit in the file", g, at, int(n)));
        for (int i = 0; i < n; ++i) {
            MissionTimedEvent e;
            // Groups are flattened into one list: a group of three events adds three entries with
            // the same key, and an empty group adds none.
            e.key = key;
            in.read(e.due);
            in.read(e.period);
            if (e.period < 0)
                return fail(error, strf("timed event group %d at %zu: period %d", g, at, int(e.period)));
            result.events.push_back(e);
        }
    }
    *out = std::move(result);
    return true;
}

// Accepts a null table. Every record's strings must be null or come from new[], including records
// the parser had not reached when it failed, because it passes the full count here.
void acm_table_free(AcmRecord* table, int count)
{
    for (int i = 0; table && i < count; ++i) delete[] table[i].strings;
    delete[] table;
}

// On success the caller owns the table and releases it with acm_table_free and the returned count.
// A table of zero records succeeds with a null pointer.
bool mission_parse_acm(const uint8_t* data, size_t size, AcmRecord** table, int* count, std::string* error)
{
    *table = nullptr;
    *count = 0;
    ByteReader in(data, size);
    uint32_t at = 0;
    if (!header_offset(in, MISSION_ACM_WORD, "ACM table", false, &at, error)) return false;
    in.seek(at);
    int32_t n = 0;
    if (!in.read(n) || n < 0 || size_t(n) * ACM_RECORD_FIELDS * 4 > in.remaining())
        return fail(error, strf("ACM table at %u: %d records do not fit in the file", unsigned(at), int(n)));
    if (n == 0) return true;
    AcmRecord* records = new AcmRecord[size_t(n)];
    for (int i = 0; i < n; ++i) {
        AcmRecord& r = records[i];
        const size_t rec_at = in.pos();
        r.offset = rec_at;
        in.read(r.acm_id);
        in.read(r.region);
        for (int32_t& k : r.phase_key) in.read(k);
        in.read(r.repeat_key);
        for (int32_t& m : r.phase_minutes) in.read(m);
        in.read(r.string_count);
        // The reason is collected first so that all failures share one clean-up. The texts are
        // literals and outlive the freed records.
        const char* why = nullptr;
        if (!in.ok())
            why = "is cut short";
        else if (r.region < 0 || r.region >= region_count)
            why = "names a region outside the table";
        else if (r.string_count < 0 || size_t(r.string_count) * 2 > in.remaining())
            why = "has more strings than the file holds";
        if (why) {
            r.string_count = 0;
            acm_table_free(records, n);
            // Uses the local rec_at, as the record holding the same offset has just been freed.
            return fail(error, strf("ACM record %d at %zu %s", i, rec_at, why));
        }
        // One element more than the count, so an empty list gets an array too. The loop leaves the
        // extra element unset: go by string_count, not by an end mark.
        r.strings = new int16_t[size_t(r.string_count) + 1];
        for (int s = 0; s < r.string_count; ++s) in.read(r.strings[s]);
    }
    *table = records;
    *count = n;
    return true;
}

bool mission_parse_strings(const uint8_t* data, size_t size, std::vector<MissionText>* out, std::string* error)
{
    out->clear();
    ByteReader in(data, size);
    int32_t n = 0;
    // A file under 4 bytes fails the read first, so size - 4 cannot wrap. Entries are 20 bytes
    // after the count: 104 bytes hold at most 5.
    if (!in.read(n) || n < 0 || size_t(n) > (size - 4) / 20)
        return fail(error, strf("%d entries do not fit in the file (%zu bytes)", int(n), size));
    std::vector<MissionText> entries(static_cast<size_t>(n));
    // Entry 0 is not read and stays absent, but keeps its place so that an index into the list
    // equals the entry's number.
    for (int i = 1; i < n; ++i) {
        int32_t offset = 0;
        in.read_at(4 + 20 * size_t(i), offset);
        // The text starts 2 bytes past the offset and needs at least one byte: in 100 bytes,
        // offset 97 passes and 98 is refused.
        if (offset < 0 || size_t(offset) + 2 >= size)
            return fail(error, strf("entry %d: offset %d is outside the file", i, int(offset)));
        const char* text = reinterpret_cast<const char*>(data) + offset + 2;
        // The search stops at the end of the data, so an unterminated text is an error and not a
        // read past the buffer.
        const void* nul = std::memchr(text, 0, size - size_t(offset) - 2);
        if (!nul) return fail(error, strf("entry %d at %d has no end", i, int(offset)));
        // Unlike in read_text, an empty text here still counts as present.
        entries[size_t(i)].present = true;
        entries[size_t(i)].text.assign(text, static_cast<const char*>(nul));
    }
    *out = std::move(entries);
    return true;
}
