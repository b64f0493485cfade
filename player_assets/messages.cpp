// Messages, events and the event log of the player asset object.

#include "player_assets/messages.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/math/bytes.h"
#include "host/win/files.h"
#include "player_assets/gamedata.h"
#include "player_assets/papi.h"
#include "player_assets/papi_util.h"

namespace {
// Inside a record these two byte values may turn up as ordinary data, in a text or a number. The
// loader therefore looks for marks only between records and gets through a record by its field
// sizes and length bytes.
constexpr uint8_t SAVED_RECORD = '~', SAVED_END = '#';

// The pointer belongs to the record's own string, so text or voice names must be copied or used up
// before papi_message_remove frees that record.
const char* or_null(const std::string& s)
{
    return s.empty() ? nullptr : s.c_str();
}

const MessageRecord* current_message(PlayerAssets* p)
{
    return p ? p->messages.Current() : nullptr;
}

// Entry f's text with its first "%s" taken by the argument; "%%" gives one
// '%', every other '%' stays as it is. The text is never a format.
std::string put_argument(const std::string& format, const std::string& argument)
{
    std::string out;
    // Only the first "%s" is filled. With "Hull" as the argument, "%s at 50%% of %s" becomes "Hull
    // at 50% of %s".
    bool placed = false;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == '%') {
                out += '%';
                // Steps over the second '%' as well, so "%%s" comes out as a literal "%s" and does
                // not use up the argument.
                ++i;
                continue;
            }
            if (format[i + 1] == 's' && !placed) {
                // The argument goes straight to the output and is not scanned again, so a '%'
                // inside it stays unchanged.
                out += argument;
                placed = true;
                ++i;
                continue;
            }
        }
        // A '%' that is the last character also ends up here, since it has no follower to test.
        out += format[i];
    }
    return out;
}
}  // namespace

// Null strings are turned into empty ones because a std::string must not be built from null. The
// number is cut to 16 bits and the speaker to 8, so a speaker of -1 becomes 255, the mark for no
// speaker.
MessageRecord::MessageRecord(int n, int who, const char* t, const char* v1, const char* v2)
    : number(int16_t(n)), speaker(uint8_t(who)), text(t ? t : ""), voice1(v1 ? v1 : ""), voice2(v2 ? v2 : "")
{
}

MessageRecord::~MessageRecord()
{
    number = MESSAGE_NONE;
    speaker = MESSAGE_NO_SPEAKER;
}

bool MessageRecord::IsEmpty() const
{
    // The voices do not count: a record with a voice but no text is still empty and is left out of
    // the save.
    return number == MESSAGE_NONE || speaker == MESSAGE_NO_SPEAKER || text.empty();
}

void papi_add_message(PlayerAssets* p, int speaker, int n)
{
    if (!p) return;
    const MessageEntry& e = message_entry(n);
    // The record copies both strings, so it keeps no pointer into the message table.
    p->messages.Append(new MessageRecord(n, speaker, e.text.c_str(), e.voice.c_str(), nullptr));
}

void papi_add_message_formatted(PlayerAssets* p, int speaker, int n, int f)
{
    if (!p) return;
    const MessageEntry& argument = message_entry(n);
    const MessageEntry& format = message_entry(f);
    const std::string text = put_argument(format.text, argument.text);
    // The record keeps the argument's number n; the number f of the format entry is not stored.
    p->messages.Append(new MessageRecord(n, speaker, text.c_str(), argument.voice.c_str(), format.voice.c_str()));
}

// Starts a pass over the messages. The readers below look at the message under the cursor without
// moving it, and papi_message_remove brings up the next, so the returned count tells how many
// rounds drain the list.
int papi_messages_rewind(PlayerAssets* p)
{
    if (!p) return 0;
    p->messages.Rewind();
    return p->messages.Count();
}

void papi_message_remove(PlayerAssets* p)
{
    if (p) p->messages.RemoveCurrent();
}

int papi_message_speaker(PlayerAssets* p)
{
    const MessageRecord* m = current_message(p);
    return m ? m->speaker : MESSAGE_NO_SPEAKER;
}

const char* papi_message_text(PlayerAssets* p)
{
    const MessageRecord* m = current_message(p);
    return m ? or_null(m->text) : nullptr;
}

const char* papi_message_voice1(PlayerAssets* p)
{
    const MessageRecord* m = current_message(p);
    return m ? or_null(m->voice1) : nullptr;
}

const char* papi_message_voice2(PlayerAssets* p)
{
    const MessageRecord* m = current_message(p);
    return m ? or_null(m->voice2) : nullptr;
}

// --- events ---------------------------------------------------------------------------

namespace {
// Scans from the front and gives the first match, or null. The arguments must fit 16 bits: records
// store int16_t values but the comparison uses the full ints, so an event added with 70000 is held
// as 4464 and is not found under 70000.
EventRecord* find_event(PlayerAssets* p, int a, int b, int c)
{
    if (!p) return nullptr;
    for (EventRecord* e : p->events)
        if (e->a == a && e->b == b && e->c == c) return e;
    return nullptr;
}
}  // namespace

bool papi_find_event(PlayerAssets* p, int a, int b, int c)
{
    return find_event(p, a, b, c) != nullptr;
}

void papi_add_event(PlayerAssets* p, int a, int b, int c)
{
    if (p) p->events.Append(new EventRecord{int16_t(a), int16_t(b), int16_t(c)});
}

void papi_remove_event(PlayerAssets* p, int a, int b, int c)
{
    // Takes out one record only. An event added twice is still found after one removal. An absent
    // event changes nothing.
    if (EventRecord* e = find_event(p, a, b, c)) p->events.Remove(e);
}

// --- the saved lists ------------------------------------------------------------------

namespace {
void write_text(ByteWriter& out, const std::string& s)
{
    // The limit of 127 keeps the length within its single byte. A text of 200 bytes is written as
    // the byte 127 and its first 127 bytes.
    const size_t n = s.size() < MESSAGE_SAVED_TEXT_MAX ? s.size() : MESSAGE_SAVED_TEXT_MAX;
    out.write(uint8_t(n));
    out.write_bytes(s.data(), n);
}

// Counterpart of write_text. The string is assigned only when the length byte and all its
// characters are there. Lengths above 127 are accepted too, up to the 255 a byte can hold.
bool read_text(ByteReader& in, std::string& s)
{
    uint8_t n = 0;
    if (!in.read(n)) return false;
    const uint8_t* p = in.take(n);
    if (!p) return false;
    s.assign(reinterpret_cast<const char*>(p), n);
    return true;
}

// The bytes from the cursor to the next mark (or to the end).
size_t stray_run(const ByteReader& in)
{
    const size_t left = in.remaining();
    // Leaves before the searches, so they do not run on an empty range.
    if (left == 0) return 0;
    const uint8_t* at = in.data() + in.pos();
    const void* record = std::memchr(at, SAVED_RECORD, left);
    const void* end = std::memchr(at, SAVED_END, left);
    // With no mark ahead, the whole rest counts as stray. Otherwise the nearer mark decides: for
    // "ab#~" the distances are 3 to '~' and 2 to '#', so the run is 2. A cursor already on a mark
    // gives 0.
    size_t run = left;
    if (record) run = size_t(static_cast<const uint8_t*>(record) - at);
    if (end) run = std::min(run, size_t(static_cast<const uint8_t*>(end) - at));
    return run;
}

// Walks "~ record ... #": each '~' calls read_record, a stray byte is logged
// (a line each) and skipped. False when the input ends first or a record is
// cut short.
template <class ReadRecord>
bool read_list(ByteReader& in, const char* stray_message, ReadRecord read_record)
{
    for (;;) {
        // A run of stray bytes at once: a damaged list holds thousands.
        const size_t strays = stray_run(in);
        papi_debug_log_lines(stray_message, strays);
        in.skip(strays);
        uint8_t mark = 0;
        // After the skip the next byte is a mark or the input is used up, so a failed read here
        // means the closing '#' never came.
        if (!in.read(mark)) return false;
        if (mark == SAVED_END) return true;
        // The mark can only be '~' at this point. The callback reads from the same input and must
        // leave the cursor just behind its record, where the next round expects a mark.
        if (!read_record()) return false;
    }
}
}  // namespace

void papi_messages_save(const PapiList<MessageRecord>& list, ByteWriter& out)
{
    for (const MessageRecord* m : list) {
        // The loader does not expect a gap or a count, so an empty record can simply be left out.
        if (m->IsEmpty()) continue;
        out.write(SAVED_RECORD);
        // The order and widths of these fields must match the reads in papi_messages_load; the
        // format has no field names or version to tell them apart.
        out.write(m->number);
        out.write(m->speaker);
        write_text(out, m->text);
        write_text(out, m->voice1);
        write_text(out, m->voice2);
    }
    // Written for an empty list too, because the loader takes a list without '#' as cut short.
    out.write(SAVED_END);
}

void papi_events_save(const PapiList<EventRecord>& list, ByteWriter& out)
{
    for (const EventRecord* e : list) {
        out.write(SAVED_RECORD);
        out.write(e->a);
        out.write(e->b);
        out.write(e->c);
    }
    out.write(SAVED_END);
}

namespace {
// Reads one list into records of its own; only a whole list joins `list`.
template <class T, class ReadOne>
bool load_list(ByteReader& in, PapiList<T>& list, const char* name, ReadOne read_one)
{
    const std::string stray = std::string("error loading ") + name;
    // Holds the records until the list is known to be whole. On an early return they are freed
    // here and the target list has not been touched.
    std::vector<std::unique_ptr<T>> read;
    const bool ok = read_list(in, stray.c_str(), [&] {
        auto r = std::make_unique<T>();
        if (!read_one(*r)) return false;
        read.push_back(std::move(r));
        return true;
    });
    if (!ok) {
        // The reader is not moved back after a failure, so its cursor stays wherever the reading
        // stopped.
        papi_debug_log((stray + ": the list is cut short").c_str());
        return false;
    }
    // release() hands each record over to the list, which owns it from then on.
    for (auto& r : read) list.Append(r.release());
    return true;
}
}  // namespace

bool papi_messages_load(ByteReader& in, PapiList<MessageRecord>& list)
{
    return load_list(in, list, "COMLST", [&](MessageRecord& m) {
        // The && chain fixes the reading order and stops at the first field that cannot be read.
        return in.read(m.number) && in.read(m.speaker) && read_text(in, m.text) && read_text(in, m.voice1) &&
               read_text(in, m.voice2);
    });
}

bool papi_events_load(ByteReader& in, PapiList<EventRecord>& list)
{
    return load_list(in, list, "CHKLST", [&](EventRecord& e) { return in.read(e.a) && in.read(e.b) && in.read(e.c); });
}

// --- the event log ----------------------------------------------------------------

namespace {
std::string log_folder()
{
    // Without a game folder the path is relative to the current directory: ".\save\player.log".
    return (game_folder().empty() ? std::string(".") : game_folder()) + "\\save";
}

std::string log_path()
{
    return log_folder() + "\\player.log";
}

void add_line(std::string& lines, const std::string& text)
{
    lines += text;
    // Added as a character, since appending the string "\0" would add nothing.
    lines += '\0';
}
}  // namespace

std::string papi_event_log_path() { return log_path(); }

bool papi_event_log_append(const std::string& bytes)
{
    const std::string folder = log_folder();
    const std::string path = log_path();
    std::string log;
    // An existing log that cannot be read ends the call here. Going on would replace the old
    // entries with just the new bytes.
    if (files_exists(path.c_str()) && !files_read_all(path.c_str(), log)) return false;
    log += bytes;
    // The folder must exist before the file is written. Its result is not checked here; a failure
    // shows up in the write below.
    files_make_folders(folder.c_str());
    return files_write_atomic(path.c_str(), log.data(), log.size());
}

// Creates the log when there is none, which is what lets papi_log_append start adding entries. The
// time comes from the global papi, not from an argument, and is minute 0 when that is null.
void papi_log_date_header()
{
    std::string lines;
    add_line(lines, std::string("[") + format_game_date(uint32_t(papi_game_minutes(papi))) + "]");
    add_line(lines, " ");
    papi_event_log_append(lines);
}

void papi_log_append(PlayerAssets* p, const char* title, const char* text)
{
    // Without this test the append below would create the log by itself, with no date line at its
    // top.
    if (!files_exists(log_path().c_str())) return;
    std::string lines;
    add_line(lines, std::string("    ") + format_game_clock(uint32_t(papi_game_minutes(p))) + " - " + (title ? title : ""));
    add_line(lines, std::string("    ") + (text ? text : ""));
    add_line(lines, " ");
    papi_event_log_append(lines);
}
