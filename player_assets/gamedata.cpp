// The seven game-data loaders and their tables. Each loader finds its member
// in the game-data archive, copies it, checks the digest line and reads the
// payload line by line; the records come from the line parsers of
// gamedata_records. Lines the formats leave unhandled are skipped and
// logged, never stored.

#include "player_assets/gamedata.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include <strings.h>

#include "platform/digest.h"
#include "platform/resource.h"
#include "player_assets/ini_reader.h"
#include "player_assets/itemmgr.h"
#include "player_assets/market.h"
#include "player_assets/navigation.h"
#include "player_assets/papi_util.h"

namespace {

// An empty vector means the table is not loaded, which is what the loader's guard tests. Parsing
// sizes it in full at once, so even a payload with few lines leaves it non-empty.
std::vector<ItemRecord> g_items;                 // 462 records when present
std::vector<SystemType> g_systems;               // 107 records when present
std::vector<StarSystemRecord> g_chart_systems;
std::vector<NavchartEntry> g_chart_entries;
// Chart entries refer to these records by index, so the position of a base must not change while
// the entries exist. The two vectors are cleared together for that reason.
std::vector<BaseRecord> g_chart_bases;
PlaceNameTree g_place_names;
// A flag of its own, because a payload without a usable place name is also a finished load and an
// empty tree could not show that.
bool g_place_names_loaded = false;
std::vector<MessageEntry> g_messages;            // 483 entries once created
// Entries filled so far. The vector holds its full size from creation, so its size does not tell
// how many messages were read.
int g_message_count = 0;
std::vector<LaunchBaseRecord> g_launch_bases;    // the end mark last
bool g_launch_bases_loaded = false;
std::vector<std::array<int32_t, GAME_LOADOUT_ITEMS>> g_loadouts;

// The position in this list is the record number, so the order must match the lines of
// systems.ini. The groups follow each other: 65 ship systems, then fighters from 65, shuttles from
// 81 and ground vehicles from 93, 107 in all. Names repeat between groups ("ENGINE" is in all
// four), so a name alone does not identify a record.
const char* const kSystemNames[GAME_SYSTEM_RECORDS] = {
    // The ship's systems 0-64.
    "BRIDGEVIEWER", "BRIDGE", "NAVITRON COMPUTER", "MAIN COMPUTER", "COMMLINK COMPUTER", "AUX. LIFE SUPPORT",
    "TRANSPORTER ROOM", "OPERATIONS", "PERSONNEL QTRS 1", "TROOP QTRS", "PERSONNEL QTRS 2", "GUEST QTRS",
    "TACTICAL COMPUTER", "WEAPONS COMPUTER", "MAIN LIFE SUPPORT", "LOGISTIX COMPUTER", "OFFICERS QTRS", "MEDIBAY",
    "RESEARCH LAB", "DETENTION HOLD", "CLOAKING SYSTEM", "CARGO BAY 1", "CARGO BAY 2", "CLONING MODULE",
    "ION-DISRUPTOR ARRAY", "WEAPONS POD 1", "MINE LAUNCH BAY", "PRIMARY TURRET ARRAY", "WEAPONS POD 2",
    "TRACTOR BEAM CONTROL", "PROBE LAUNCH BAY", "ENGINEERING", "FC CHARGER 1", "FC CHARGER 2", "FC BAY 1",
    "FC BAY 2", "FC BAY 3", "FC BAY 4", "FC BAY 5", "FC BAY 6", "FC BAY 7", "FC BAY 8", "FC BAY 9", "FC BAY 10",
    "FC BAY 11", "FC BAY 12", "FC BAY 13", "FC BAY 14", "FC BAY 15", "FC BAY 16", "N/REACTOR COOLING SYSTEM",
    "N/REACTOR", "ENGINE", "S/REACTOR", "N/REACTOR CORE", "FLIGHT DECK", "SOLAR PANEL 1", "AUXILIARY CHARGER",
    "SHUTTLE LAUNCH BAY", "SOLAR PANEL 2", "TROOP DEPLOYMENT BAY", "SECONDARY TURRET ARRAY",
    "AUXILIARY TURRET ARRAY", "HULL/ARMOR", "SHIELD",
    // Fighter systems 0-15.
    "HEADS UP DISPLAY", "INBOUND LAUNCH DISPLAY", "ELECTROMAGNETICDISRUPTOR", "COMPUTER VIDEO DISPLAY",
    "COMMUNICATIONS", "WEAPON PODS", "NUCLEAR REACTOR", "ENGINE", "SHIELD", "MAIN LIFE SUPPORT", "MAIN COMPUTER",
    "GUN", "NAVIGATION COMPUTER", "HULL INTEGRITY DISPLAY", "TACSCAN COMPUTER", "HULL/ARMOR",
    // Shuttle systems 0-11.
    "HEADS UP DISPLAY", "COMPUTER VIDEO DISPLAY", "COMMUNICATIONS", "NUCLEAR REACTOR", "ENGINE",
    "NAVIGATION COMPUTER", "HULL INTEGRITY DISPLAY", "TACSCAN COMPUTER", "MAIN COMPUTER", "MAIN LIFE SUPPORT",
    "TRACTOR BEAM", "HULL/ARMOR",
    // Ground-vehicle systems 0-13.
    "HEADS UP DISPLAY", "INBOUND LAUNCH DISPLAY", "COMPUTER VIDEO DISPLAY", "COMMUNICATIONS", "WEAPON PODS",
    "NUCLEAR REACTOR", "ENGINE", "NAVIGATION COMPUTER", "GUN", "HULL INTEGRITY DISPLAY", "TACSCAN COMPUTER",
    "MAIN COMPUTER", "MAIN LIFE SUPPORT", "HULL/ARMOR"};

// The lines of a payload as a text stream reads them: split at LF, a CR
// before it dropped, each cut to `limit` characters (the cut logged). After
// a final line end one more, empty, line is read.
class PayloadLines {
public:
    // Only a reference to the text is kept, so the payload must outlive the reader; a temporary
    // string must not be passed.
    PayloadLines(const std::string& text, size_t limit, const char* label) : text(text), limit(limit), label(label) {}
    bool Next(std::string& line)
    {
        // The test is > and not >=, which yields the last empty line. With "A" and a line end the
        // size is 2: the first read leaves pos at 2, the second returns "" and sets pos to 3, the
        // third fails. An empty payload gives one empty line.
        if (pos > text.size()) return false;
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        line.assign(text, pos, end - pos);
        pos = end + 1;
        // The CR goes before the length is tested, so it does not count towards the limit.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > limit) {
            papi_debug_log((std::string(label) + ": line longer than " + std::to_string(limit) +
                            " characters cut: " + line.substr(0, 40))
                               .c_str());
            line.resize(limit);
        }
        return true;
    }

private:
    const std::string& text;
    size_t pos = 0;
    size_t limit;
    const char* label;
};

// Only the first 40 characters of the line are logged, enough to find it in the file.
void log_skipped(const char* label, const char* why, const std::string& line)
{
    papi_debug_log((std::string(label) + ": " + why + ", line skipped: " + line.substr(0, 40)).c_str());
}

// Steps 2 to 5 of every line-file loader.
template <typename Parse>
int16_t load_lines(int archive, const char* name, const char* label, Parse parse)
{
    std::string payload;
    // The result is 0 for a good payload, negative when the member cannot be read and 1 when its
    // digest fails. The digest failure is already logged by then, so only the negative case is
    // logged here. Both failures return 1 without running the parser.
    const int result = read_sealed_member(archive, name, label, payload);
    if (result < 0) papi_debug_log((std::string("unable to access ") + label).c_str());
    if (result != 0) return 1;
    parse(payload);
    return 0;
}

const ItemRecord& empty_item()
{
    // Static, so the reference handed out for an unknown kind stays valid after the call.
    static const ItemRecord none;
    return none;
}

}  // namespace

// Returns 0 with the text after the digest line in payload, -1 when the member is missing or
// unreadable, or 1 when verification fails. On both failures payload is left as it was.
int read_sealed_member(int archive, const char* name, const char* label, std::string& payload)
{
    ResMember* member = ResFindMember(archive, name);
    const unsigned char* data = member ? ResReadMember(archive, member) : nullptr;
    // data is tested first: it can be non-null only when member is, so reading member->size after
    // it cannot go through a null pointer.
    if (!data || member->size < 0) return -1;
    // The archive's buffer is shared: the member is copied at once.
    const std::string text(reinterpret_cast<const char*>(data), size_t(member->size));
    // The verifier gives the offset where the payload starts, or a negative number on failure. An
    // offset equal to the size is accepted and means an empty payload.
    const int offset = DigestVerifyBuffer(text.data(), int(text.size()));
    if (offset < 0 || size_t(offset) > text.size()) {
        papi_debug_log((std::string("File ") + label + " authenticity verification failed").c_str());
        return 1;
    }
    payload = text.substr(size_t(offset));
    return 0;
}

// --- systems.ini ---------------------------------------------------------------------

void parse_systems_ini(std::istream& payload)
{
    g_systems.assign(size_t(GAME_SYSTEM_RECORDS), SystemType{});
    // Turns false once a parse fails with the stream itself in a failed state. A line refused
    // while the stream is still good does not end the reading, so later records keep their
    // numbers.
    bool more = true;
    for (int n = 0; n < GAME_SYSTEM_RECORDS; ++n) {
        SystemType& s = g_systems[size_t(n)];
        // The name comes from the record's position and is set before the parse, so records beyond
        // the end of the stream, for which no parse runs, have one too.
        s.SetName(kSystemNames[n]);
        // A refused record stays empty and the next line is the next record;
        // at the end of the stream the remaining records stay empty.
        if (more && !s.Parse(payload) && !payload) more = false;
    }
}

int16_t load_systems_ini(int archive)
{
    // A second call costs nothing once the table is filled. After a failed load the table is still
    // empty, so the next call tries again.
    if (!g_systems.empty()) return 0;
    return load_lines(archive, "systems.ini", "SYSTEMS.INI", [](const std::string& payload) {
        std::istringstream stream(payload);
        parse_systems_ini(stream);
    });
}

const SystemType& system_record(int n)
{
    static const SystemType none;
    // A number out of range, or any number before the load, gives the shared empty record, so
    // callers need no check of their own.
    return n >= 0 && n < int(g_systems.size()) ? g_systems[size_t(n)] : none;
}

bool system_records_loaded()
{
    return !g_systems.empty();
}

const char* system_record_name(int n)
{
    // Reads the built-in list and not the loaded records, so it answers before systems.ini is
    // loaded as well.
    return n >= 0 && n < GAME_SYSTEM_RECORDS ? kSystemNames[n] : "";
}

// --- items.ini -----------------------------------------------------------------------

void parse_items_ini(const std::string& payload)
{
    g_items.assign(size_t(GAME_ITEM_KINDS), ItemRecord{});
    PayloadLines lines(payload, 255, "ITEMS.INI");
    std::string line;
    int kind = 0;
    // The item kind is the line's position with ';' lines left out. A blank line is parsed and
    // takes a number too: ";x", "A", "", "B" gives A kind 0, the blank line kind 1 and B kind 2.
    // Kinds without a line keep their empty records.
    while (kind < GAME_ITEM_KINDS && lines.Next(line)) {
        if (!line.empty() && line[0] == ';') continue;
        // A second, shorter cut made without a log entry; characters past column 88 do not reach
        // the record parser.
        if (line.size() > 88) line.resize(88);
        g_items[size_t(kind++)].Parse(line.c_str());
        // A '$' line is stored as a record too, and ends the table.
        if (!line.empty() && line[0] == '$') break;
    }
}

int16_t load_items_ini(int archive)
{
    if (!g_items.empty()) return 0;
    return load_lines(archive, "items.ini", "ITEMS.INI", parse_items_ini);
}

const ItemRecord& item_record(int kind)
{
    // The other item lookups below go through this function, so for an unknown kind they give the
    // empty record's values.
    return kind >= 0 && kind < int(g_items.size()) ? g_items[size_t(kind)] : empty_item();
}

bool item_records_loaded()
{
    return !g_items.empty();
}

int item_kind_unit_size(int kind)
{
    return item_record(kind).displacement;
}

int ItemRecord::CargoBay(int kind)
{
    return item_record(kind).cargo_bay;
}

const char* ItemRecord::TypeCode(int kind)
{
    return item_record(kind).type;
}

uint32_t ItemRecord::Price(int kind)
{
    return item_record(kind).price;
}

int ItemRecord::DefaultInventory(int kind)
{
    return item_record(kind).default_inventory;
}

int ItemRecord::MaximumInventory(int kind)
{
    return item_record(kind).maximum_inventory;
}

int ItemRecord::IndexNumber(int kind)
{
    return item_record(kind).index_number;
}

const char* ItemRecord::Component(int kind)
{
    return item_record(kind).component;
}

// --- navchart.ini --------------------------------------------------------------------

void parse_navchart_ini(const std::string& payload)
{
    const char* label = "NAVCHART.INI";
    g_chart_systems.clear();
    g_chart_entries.clear();
    g_chart_bases.clear();
    PayloadLines lines(payload, 254, label);
    std::string line;
    // The first character sets the level: ':' a star system, '.' an entry of the latest system,
    // ',' a base of the latest entry. A child line carries no reference to its parent, so the
    // order of the lines is what links them.
    while (lines.Next(line)) {
        if (line.empty()) continue;
        if (line[0] == '$') break;
        if (line[0] == ':') {
            // Ten fields are separated by nine commas, so fewer than nine means an incomplete
            // system.
            if (std::count(line.begin(), line.end(), ',') < 9) {
                log_skipped(label, "star system with fewer than ten fields", line);
                continue;
            }
            StarSystemRecord s;
            if (s.Parse(line.c_str())) g_chart_systems.push_back(s);
        } else if (line[0] == '.') {
            if (g_chart_systems.empty()) {
                log_skipped(label, "entry before any star system", line);
                continue;
            }
            NavchartEntry e;
            e.Parse(line.c_str());
            // Copied after Parse, so the system's name stands whatever the entry's line held. The
            // size is that of the source array, so the entry's field must be at least as large.
            std::memcpy(e.system_name, g_chart_systems.back().name, sizeof g_chart_systems.back().name);
            g_chart_entries.push_back(std::move(e));
        } else if (line[0] == ',') {
            if (g_chart_entries.empty()) {
                log_skipped(label, "base before any entry", line);
                continue;
            }
            BaseRecord b;
            b.Parse(line.c_str());
            // Taken before the push, so it equals the position the base is about to get: with five
            // bases stored, the new one is number 5. An index stays right when the vector grows,
            // which a pointer would not.
            const int32_t index = int32_t(g_chart_bases.size());
            // 's' or 'S' at column 16 puts the base on the secondary list.
            if (b.starbase)
                g_chart_entries.back().AddSecondaryBase(index);
            else
                g_chart_entries.back().AddPrimaryBase(index);
            g_chart_bases.push_back(std::move(b));
        }
    }
    // Navigation is rebuilt after each change to the chart or the place names; the same call
    // stands in the navdata parser and in free_game_data.
    navigation_rebuild();
}

int16_t load_navchart_ini(int archive)
{
    // Both vectors must hold something to count as loaded. With only one filled, the remains are
    // cleared and the file is read again.
    if (!g_chart_systems.empty() && !g_chart_entries.empty()) return 0;
    g_chart_systems.clear();
    g_chart_entries.clear();
    g_chart_bases.clear();
    // Needed here as well, because a failed read returns without reaching the parser's own
    // rebuild, and the chart has just been emptied.
    navigation_rebuild();
    return load_lines(archive, "navchart.ini", "NAVCHART.INI", parse_navchart_ini);
}

const std::vector<StarSystemRecord>& navchart_systems()
{
    return g_chart_systems;
}

const std::vector<NavchartEntry>& navchart_entries()
{
    return g_chart_entries;
}

// Unlike the systems and entries, the bases are handed out writable. Their fields may be changed,
// but removing or reordering elements would break the indexes held by the entries.
std::vector<BaseRecord>& navchart_bases()
{
    return g_chart_bases;
}

const char* navchart_primary_text(int)
{
    return nullptr;
}

const char* navchart_secondary_text(int)
{
    return nullptr;
}

// --- navdata.ini ---------------------------------------------------------------------

void PlaceNameTree::Insert(const std::string& name, int16_t id)
{
    // Nodes live in one vector and link by index, with -1 for no child. The first node added is
    // the root.
    const int added = int(nodes.size());
    nodes.push_back(Node{name, id, -1, -1});
    if (added == 0) return;
    int n = 0;
    for (;;) {
        // The reference points into the vector, which is sound only because the new node was
        // pushed before the walk and nothing is added during it. An equal id goes to the higher
        // side, so duplicates are kept.
        int& next = id < nodes[size_t(n)].id ? nodes[size_t(n)].lower : nodes[size_t(n)].higher;
        if (next < 0) {
            next = added;
            return;
        }
        n = next;
    }
}

const PlaceNameTree::Node* PlaceNameTree::Find(int16_t id) const
{
    int n = nodes.empty() ? -1 : 0;
    while (n >= 0) {
        const Node& node = nodes[size_t(n)];
        // With duplicate ids this returns the one inserted first, since the later ones hang below
        // it. Ids 5, 3, 5 give node 0 for 5.
        if (node.id == id) return &node;
        n = id < node.id ? node.lower : node.higher;
    }
    return nullptr;
}

const PlaceNameTree::Node* PlaceNameTree::FindLastByName(const char* name) const
{
    // The vector is in insertion order, so walking it backwards makes the latest of several equal
    // names win, the opposite of Find by id. Case is ignored.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        if (strcasecmp(it->name.c_str(), name) == 0) return &*it;
    return nullptr;
}

void parse_navdata_ini(const std::string& payload)
{
    const char* label = "NAVDATA.INI";
    g_place_names.Clear();
    PayloadLines lines(payload, 254, label);
    std::string line;
    while (lines.Next(line)) {
        if (!line.empty() && line[0] == '$') break;
        if (!line.empty() && line[0] == ':') continue;
        // The name lies between the first two commas and the id follows the second. For
        // "x,Earth,12,y" the commas are at 1, 7 and 10, so the name is 5 characters from 2 and the
        // id text is 2 characters from 8. A missing comma is carried on as npos, so one test
        // covers both.
        const size_t first = line.find(',');
        const size_t second = first == std::string::npos ? first : line.find(',', first + 1);
        if (second == std::string::npos) {
            // The empty read after a final line end is no place name.
            if (!line.empty()) log_skipped(label, "fewer than three fields", line);
            continue;
        }
        const std::string name = line.substr(first + 1, second - first - 1);
        const size_t end = line.find(',', second + 1);
        // Without a third comma the length is npos, which takes the rest of the line.
        const std::string key = line.substr(second + 1, end == std::string::npos ? end : end - second - 1);
        g_place_names.Insert(name, int16_t(ini_value_int(key.c_str())));
    }
    // Set even when no line gave a name, so the file is not read again until free_game_data resets
    // the flag.
    g_place_names_loaded = true;
    navigation_rebuild();
}

int16_t load_navdata_ini(int archive)
{
    if (g_place_names_loaded) return 0;
    return load_lines(archive, "navdata.ini", "NAVDATA.INI", parse_navdata_ini);
}

const PlaceNameTree& place_name_tree()
{
    return g_place_names;
}

const char* place_name_by_id(int id)
{
    // The range is tested before the cast, because narrowing could turn a foreign number into a
    // valid id: 65541 would become 5.
    const PlaceNameTree::Node* node = id >= INT16_MIN && id <= INT16_MAX ? g_place_names.Find(int16_t(id)) : nullptr;
    // The text belongs to the tree, so the pointer must not be kept across a reload or
    // free_game_data. An unknown id reads as "SPACE".
    return node ? node->name.c_str() : "SPACE";
}

// --- soundfx.ini ---------------------------------------------------------------------

std::string message_key_cut(const std::string& text)
{
    // Keeps what precedes the first blank, then what precedes the first dot in that. With neither
    // present, find gives npos and substr keeps the whole text.
    std::string key = text.substr(0, text.find(' '));
    return key.substr(0, key.find('.'));
}

std::string message_text_upper(const std::string& text)
{
    std::string out = text;
    // The character directly after a '%' stays as it is, so format letters survive: "%d hits"
    // becomes "%d HITS". Only the letters a to z are changed.
    for (size_t i = 0; i < out.size(); ++i)
        if ((i == 0 || out[i - 1] != '%') && out[i] >= 'a' && out[i] <= 'z') out[i] = char(out[i] - 'a' + 'A');
    return out;
}

void parse_soundfx_ini(const std::string& payload)
{
    const char* label = "SOUNDFX.INI";
    // Every entry empty: made empty in place, not copied from an empty one.
    g_messages.clear();
    g_messages.resize(size_t(GAME_MESSAGES));
    g_message_count = 0;
    PayloadLines lines(payload, 254, label);
    std::string line;
    // Keeps the log to one entry however many surplus lines follow.
    bool full_logged = false;
    while (lines.Next(line)) {
        if (!line.empty() && line[0] == '$') break;
        if (!line.empty() && line[0] == '!') continue;
        // The quotes are looked for only after the first blank. The line fire.wav 1 "Fire %s"
        // gives the voice "fire" and the text "FIRE %s".
        const size_t blank = line.find(' ');
        const size_t open = blank == std::string::npos ? blank : line.find('"', blank);
        const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
        if (close == std::string::npos) {
            if (!line.empty()) log_skipped(label, "no quoted text", line);
            continue;
        }
        // Tested after the quotes, so only well-formed messages count towards the limit, and
        // before the index is used, which keeps it inside the table.
        if (g_message_count == GAME_MESSAGES) {
            if (!full_logged) log_skipped(label, "entries past 483", line);
            full_logged = true;
            continue;
        }
        // A message's number is its place among the accepted lines, so a line inserted in the
        // middle of the file shifts the numbers of all later messages.
        MessageEntry& e = g_messages[size_t(g_message_count++)];
        e.voice = message_key_cut(line);
        e.text = message_text_upper(line.substr(open + 1, close - open - 1));
    }
}

int16_t load_soundfx_ini(int archive)
{
    // The table is created before the file is read and never read again.
    if (!g_messages.empty()) return 0;
    // After a failed read the table keeps its empty entries and the count stays 0, until
    // free_game_data clears it.
    g_messages.assign(size_t(GAME_MESSAGES), MessageEntry{});
    g_message_count = 0;
    return load_lines(archive, "soundfx.ini", "SOUNDFX.INI", parse_soundfx_ini);
}

const MessageEntry& message_entry(int n)
{
    static const MessageEntry none;
    return n >= 0 && n < int(g_messages.size()) ? g_messages[size_t(n)] : none;
}

int message_entry_count()
{
    return g_message_count;
}

// --- lbases.ini ----------------------------------------------------------------------

void parse_lbases_ini(const std::string& payload)
{
    g_launch_bases.clear();
    PayloadLines lines(payload, 255, "LBASES.INI");
    std::string line;
    // Tells whether the latest record already took a continuation line. A new base line resets it.
    bool after_variant = false;
    while (lines.Next(line)) {
        // Blank lines are dropped before the first character is examined, so they do not end a
        // base's run of continuations.
        if (line.empty() || line[0] == ';') continue;
        if (line[0] != ' ') {
            g_launch_bases.emplace_back();
            g_launch_bases.back().Parse(line.c_str());
            after_variant = false;
            continue;
        }
        if (g_launch_bases.empty()) {
            log_skipped("LBASES.INI", "continuation before any base", line);
            continue;
        }
        // The first continuation replaces the base's own zone, scene and
        // start place; every further one adds a copy of the latest base.
        if (after_variant) {
            // The copy is a separate object made before the push, so the vector may move its
            // elements while growing without harming the source. A base with two continuations
            // becomes two records.
            LaunchBaseRecord copy;
            copy.CopyFrom(g_launch_bases.back());
            g_launch_bases.push_back(std::move(copy));
        }
        // Skips the leading blank that marks a continuation.
        g_launch_bases.back().ParseVariant(line.c_str() + 1);
        after_variant = true;
    }
    g_launch_bases.emplace_back();   // the end mark
    g_launch_bases_loaded = true;
}

int16_t load_lbases_ini(int archive)
{
    if (g_launch_bases_loaded) return 0;
    return load_lines(archive, "lbases.ini", "LBASES.INI", parse_lbases_ini);
}

int launch_base_count()
{
    // The end mark is not counted: two bases make three elements and a count of 2. The empty case
    // is apart because before the load there is no end mark to subtract.
    return g_launch_bases.empty() ? 0 : int(g_launch_bases.size()) - 1;
}

const LaunchBaseRecord& launch_base_at(int i)
{
    static const LaunchBaseRecord end_mark;
    return i >= 0 && i < launch_base_count() ? g_launch_bases[size_t(i)] : end_mark;
}

int launch_base_index(const char* name)
{
    if (!name) return -1;
    // The search stops at the shorter of the two tables, so an index returned is valid for the
    // chart bases as well as the launch bases. It therefore finds nothing until both files are
    // loaded.
    const int n = std::min(int(g_chart_bases.size()), launch_base_count());
    for (int i = 0; i < n; ++i) {
        const char* base = g_launch_bases[size_t(i)].Text(2);
        // A record without this text is passed over, as strcasecmp must not be given null. The
        // first match wins.
        if (base && strcasecmp(base, name) == 0) return i;
    }
    return -1;
}

// --- loadouts.ini --------------------------------------------------------------------

void parse_loadouts_ini(const std::string& payload)
{
    g_loadouts.clear();
    PayloadLines lines(payload, 255, "LOADOUTS.INI");
    std::string line;
    // One buffer for every row: numbers a line lacks keep the row before's.
    std::array<int32_t, GAME_LOADOUT_ITEMS> row{};
    while (lines.Next(line)) {
        // A blank line is not skipped: it holds no number, so it repeats the row before. That
        // includes the empty read after a final line end, so "1,2" with a line end gives two equal
        // rows.
        if (!line.empty() && line[0] == ';') continue;
        const char* p = line.c_str();
        for (int32_t& value : row) {
            char* end = nullptr;
            const long n = std::strtol(p, &end, 10);
            // No digits at this place ends the line, and the remaining columns keep their old
            // values. After a row 1,2,3 the line "7" gives 7,2,3, and so does "7,,9".
            if (end == p) break;
            // long may be wider than 32 bits, so the number is limited to the int32_t range before
            // the cast instead of wrapping.
            value = int32_t(std::clamp<long>(n, INT32_MIN, INT32_MAX));
            p = end;
            while (*p == ' ' || *p == '\t') ++p;
            if (*p != ',') break;
            ++p;
        }
        g_loadouts.push_back(row);
    }
}

int16_t load_loadouts_ini(int archive)
{
    // This loader has no guard: every call empties the table and reads the file again, and a
    // failed read leaves no rows.
    g_loadouts.clear();
    return load_lines(archive, "loadouts.ini", "LOADOUTS.INI", parse_loadouts_ini);
}

int loadout_row_count()
{
    return int(g_loadouts.size());
}

const std::array<int32_t, GAME_LOADOUT_ITEMS>& loadout_row(int i)
{
    static const std::array<int32_t, GAME_LOADOUT_ITEMS> none{};
    return i >= 0 && i < int(g_loadouts.size()) ? g_loadouts[size_t(i)] : none;
}

// --- the whole set -------------------------------------------------------------------

int16_t load_game_data()
{
    // The first loader that fails ends the run with its result, and the tables loaded before it
    // stay. A later call passes over those whose guards report them loaded and goes on from the
    // one that failed.
    int16_t (*const loaders[])(int) = {load_systems_ini,  load_items_ini,  load_navchart_ini, load_navdata_ini,
                                       load_soundfx_ini,  load_lbases_ini, load_loadouts_ini};
    for (auto loader : loaders)
        if (const int16_t result = loader(GAME_DATA_ARCHIVE); result >= 1) return result;
    // Reached only when all seven loaders returned 0. The return value reports on those loaders
    // alone, not on the calls from here on.
    free_weapon_table();
    ItemManager().load_itemmgr_ini("ItemMgr.ini");
    GearTable::Instance().load_fpgear_ini("FPGear.ini");
    market_table.Generate();
    return 0;
}

// The flags and counts must be reset with their tables, since the load guards read them: a flag
// left true would make the next load return 0 over an empty table. References and pointers
// obtained from the accessors into these tables are invalid afterwards.
void free_game_data()
{
    g_messages.clear();
    g_message_count = 0;
    g_place_names.Clear();
    g_place_names_loaded = false;
    g_chart_systems.clear();
    g_chart_entries.clear();
    g_chart_bases.clear();
    g_items.clear();
    g_systems.clear();
    g_launch_bases.clear();
    g_launch_bases_loaded = false;
    g_loadouts.clear();
    free_weapon_table();
    // Comes after the chart and the place names are emptied, so navigation is rebuilt from the
    // cleared tables.
    navigation_rebuild();
}
