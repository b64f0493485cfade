// misasm: the mission assembler. Turns a readable mission source into the
// mission file "%s.MIS" (objects with their byte-code scripts, node tables,
// debris fields, timed user events, the ACM table) and its string table
// "%s.DAT"; with -d it turns the two files back into source.
//
//   misasm --tables DIR --mis OUT SOURCE     the mission file
//   misasm --tables DIR --dat OUT SOURCE     the string table
//   misasm --tables DIR -d FILE.MIS [FILE.DAT]   the source, on stdout
//
// DIR holds the compiled "connect.dat", "objdefs.dat" and "objclass.dat":
// regions are named by key, definitions by model file, classes by name.
// Files are written to a new file and renamed into place. Errors are
// reported as "file:line: message" with exit code 1 (2 for bad arguments).
//
// Source syntax ('#' starts a comment; words are separated by blanks; a word
// with blanks is written in double quotes, with \" and \\ inside; "" is an
// empty text and gives the file's null text):
//
//   include "FILE"                 the tokens of another source (relative path)
//   strings N                      the string table has N entries (default:
//                                  one more than the highest id)
//   string ID "TEXT"               entry ID (1 and up; entry 0 is never read)
//   region KEY {                   the object list of a region
//       object SCRIPT_ID {         one record; fields in any order:
//           def MODEL              definition by model file name, or @INDEX
//           class NAME             class by name, @NUMBER, or none (default)
//           texts A PORTRAIT NAME B C
//           shields P   hull P   systems S0 S1 S2 S3   cloaked N
//           race R   caste C   reserved N
//           script { ... }         the byte code (below)
//       }
//   }
//   nodes KEY { node V0 V4 V8 V10 V12 V14 B0 B1 B2 B3 V20 ... }
//   debris SITE_ID KEY { entry D A B C VALUE ... }     (D: the last, unsigned value)
//   events KEY { DUE PERIOD ... }  timed user events (period 0: one-off)
//   acm ID KEY K1 K2 K3 REPEAT M1 M2 M3 { STRING_ID ... }
//
// Script syntax, one instruction after the other:
//   start near HIDDEN SEL DISTANCE AIM | start zone HIDDEN REGION ZONE A B C D
//   | start orbit HIDDEN SEL EXTRA RATE A B | start anywhere HIDDEN
//   | start formation HIDDEN SEL DISTANCE SLOT
//   orbit SEL EXTRA RATE A B       end (of the navigation preamble)
//   group ACM_ID { ... }           on TYPE PARAMETERS { ... }
//   if COND A B LABEL              ifnot COND A B LABEL      skip LABEL
//   LABEL:                         (labels are forward only)
//   ACTION OPERANDS                by the action's name (blanks as '_'), the
//                                  counted lists given as their values
//   bytes B...                     raw bytes
// Selectors may be written as self, any, player, owner, leader, target,
// detected, dead, sos.

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/math/bytes.h"
#include "tools/tool_io.h"
#include "vxflight/scripts/mission_file.h"
#include "vxflight/scripts/script_code.h"
#include "vxflight/world/class.h"
#include "vxflight/world/connect.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

namespace {

// --- operand signatures ----------------------------------------------------------------
// b int8, B uint8, h int16, H uint16, i int32, f float, x a raw byte; n the
// int16 count of the list that follows in [...].
struct OpInfo {
    const char* name;
    // One string serves both directions: operands() reads it letter by letter when assembling,
    // show_operands() when printing. The count n is never a word of the source, it is derived from
    // the list. For "hn[hh]" the words 5 1 2 3 4 give h = 5, a count of 2 and the pairs 1 2 and 3
    // 4.
    const char* sig;
};

// Opcode to name and operands. Parser::script() turns the table round into name to opcode, so two
// rows must not share a name. A name must also hold no blank and differ from the words script()
// tests before it looks here: group, on, if, ifnot, skip, start and bytes.
std::map<int, OpInfo> action_table()
{
    return {
        {12, {"escort", "hb"}}, {14, {"jump", "h"}}, {15, {"navigate_near", "hhb"}},
        {16, {"navigate_on_planet", "hhhffihb"}}, {17, {"dock", "hi"}}, {18, {"hyperjump", "h"}},
        {47, {"add_store", "hn[hh]"}}, {48, {"del_store", "hn[hh]"}}, {49, {"move_store", "hhn[hh]"}},
        {50, {"move_all_store", "hh"}}, {51, {"jettison_store", "h"}}, {52, {"resupply", "ihhb"}},
        {54, {"alliance", "hhbx"}}, {55, {"activate", "h"}}, {56, {"autogen", "bh"}}, {57, {"deactivate", "h"}},
        {58, {"say", "bhh"}}, {59, {"broadcast", "bhh"}}, {60, {"create", "xxxxxxxxxxnxxxxxxxx[h]"}},
        {61, {"destroy", "hib"}}, {62, {"flee", ""}}, {63, {"launch", "hhhBhhhh"}},
        {64, {"patrolz", "hxxxxn[h]"}}, {65, {"invincible", "bh"}}, {66, {"ignore", "bh"}},
        {67, {"violation_add", "i"}}, {68, {"ep_add", "i"}}, {69, {"ep_dec", "i"}}, {70, {"courtmartial", "b"}},
        {71, {"takeover", "hh"}}, {73, {"tow", "hBhB"}}, {74, {"patrol", "h"}}, {75, {"lay", "hb"}},
        {76, {"sar", "hb"}}, {77, {"minesweep", "hb"}}, {78, {"sad", "hb"}}, {79, {"sead", "hb"}},
        {80, {"cap", "hb"}}, {81, {"rtb", "h"}}, {82, {"attack", "h"}}, {83, {"defend", "h"}},
        {84, {"halt", "bh"}}, {85, {"emit_sos", "bh"}}, {86, {"cloaking", "bh"}}, {87, {"cloak", "bh"}},
        {88, {"weapons", "bh"}}, {89, {"launches", "bh"}}, {90, {"flag1", "bh"}}, {91, {"flag2", "bh"}},
        {92, {"flag3", "bh"}}, {93, {"flag4", "bh"}}, {94, {"flag5", "bh"}}, {95, {"flag6", "bh"}},
        {96, {"flag7", "bh"}}, {97, {"flag8", "bh"}}, {98, {"flag9", "bh"}}, {102, {"signal", "hi"}},
        {103, {"sleep", "h"}}, {104, {"wakeup", "h"}}, {105, {"rebuild", "h"}}, {106, {"acm_off", "B"}},
        {107, {"acm_next", ""}}, {108, {"acm_skip_enable", "b"}}, {109, {"set_career", "Bh"}},
        {110, {"set_career_f", "Bh"}}, {111, {"add_medal", "BB"}}, {112, {"reenable", "i"}},
        {113, {"reset_under_attack", "h"}}, {114, {"create_hostile", "hhhhh"}}, {115, {"clear_intruder", "h"}},
        {116, {"clear_prisoner", "h"}}, {117, {"clear_guest", "h"}}, {118, {"create_intruder", "hh"}},
        {119, {"create_prisoner", "hh"}}, {120, {"create_guest", "hhh"}}, {121, {"set_fc_loadout", "b"}},
        {122, {"fleetrtb", "h"}}, {123, {"damage_system", "bbb"}}, {124, {"damage_object", "hbbbbbbb"}},
        {125, {"repair_object", "h"}}, {126, {"relocate", "hBhhffih"}}, {127, {"nop", ""}},
        {128, {"recover", "hb"}}, {129, {"violation_dec", "i"}}, {130, {"capture", "h"}}, {131, {"slave", "bh"}},
        {132, {"set_rank", "B"}}, {133, {"set_race", "B"}}, {134, {"set_caste", "B"}}, {135, {"set_craft", "h"}},
        {136, {"set_region", "hhhiiih"}}, {137, {"set_item", "n[hh]"}}, {138, {"set_weather", "B"}},
        {139, {"set_tod", "H"}}, {140, {"set_sound", "HBiBh"}}, {141, {"set_playername", "h"}},
        {142, {"set_assetname", "h"}}, {143, {"mod_racecaste", "hhh"}}, {144, {"destroy_planet", "h"}},
        {145, {"fleetcmd", "b"}}, {146, {"dockwith", "hb"}}, {162, {"return", ""}},
        // navigation
        {6, {"end", ""}}, {10, {"orbit", "hiihh"}},
    };
}

// Event blocks, kept apart from the actions because their operands follow a two-byte length rather
// than the opcode. The disassembler looks up a block opcode with at(), which throws on an unknown
// key, so an opcode that script_is_block_type() accepts needs a row here.
std::map<int, OpInfo> block_table()
{
    return {
        {20, {"enter", ""}}, {21, {"user", "h"}}, {22, {"attacked", "h"}}, {23, {"damage", "hb"}},
        {24, {"reach", "bh"}}, {25, {"command", "h"}}, {26, {"killed", "hh"}}, {27, {"contact", "hh"}},
        {28, {"disabled", "h"}}, {29, {"detect", "h"}}, {30, {"detect_off", "h"}},
        {31, {"detect_by", "iinhhhh[h]"}}, {32, {"detect_by_off", "iinhhhh[h]"}}, {33, {"arrival", "h"}},
        {34, {"destroyed", "h"}}, {35, {"unused", "h"}}, {36, {"clear", "h"}}, {37, {"restart", ""}},
        {99, {"docked", "h"}}, {100, {"mapleave", "h"}},
    };
}

// The word after "start" for each kind byte. A kind added here needs a row in start_sigs too,
// since both directions fetch the signature with at() once the kind has been found here.
const std::map<int, std::string> start_kinds = {
    {SSTART_NEAR, "near"}, {SSTART_ZONE, "zone"}, {SSTART_ORBIT, "orbit"},
    {SSTART_ANYWHERE, "anywhere"}, {SSTART_FORMATION, "formation"}};
// Only the operands after the kind byte. The int32 HIDDEN value and the kind byte come before them
// in the code and are handled by the callers.
const std::map<int, const char*> start_sigs = {
    {SSTART_NEAR, "hih"}, {SSTART_ZONE, "hhffih"}, {SSTART_ORBIT, "hiihh"}, {SSTART_ANYWHERE, ""},
    {SSTART_FORMATION, "hib"}};

// Parser::number() tries these names first, so they work wherever an integer is read and the value
// is in range. For a one-byte operand 4096 is out of range, and "self" is then reported as not a
// number. Matching is case-sensitive.
const std::map<std::string, int> selector_names = {
    {"self", 4096}, {"any", 4097}, {"player", 4098}, {"owner", 4118}, {"leader", 4119},
    {"target", 4120}, {"detected", 4121}, {"dead", 4122}, {"sos", 4123}};

// --- tokens -------------------------------------------------------------------------------
struct Token {
    std::string text;
    // Keeps text apart from syntax: a quoted "}" closes nothing, a quoted "12" is not a number and
    // a quoted "include" is not a directive.
    bool quoted = false;
    // File and line travel with each token, so an error inside an included source is reported at
    // its own place.
    std::string file;
    int line = 0;
};

// The one message that main() prints. Functions return false and leave the reason here.
std::string error_text;

// Keeps the first message, so a later failure on the way out cannot hide the cause. It returns
// false so that a caller can write "return fail_at(...)" or put it after "||".
bool fail_at(const Token& t, const std::string& message)
{
    if (error_text.empty()) error_text = t.file + ":" + std::to_string(t.line) + ": " + message;
    return false;
}

// Works in two passes: the file is first split into its own tokens, which are then appended to
// *out, with each include replaced on the spot by the tokens of the file it names. The parser
// therefore sees one flat list and knows nothing of includes.
bool tokenize(const std::string& path, std::vector<Token>* out, int depth)
{
    // The first source has depth 0, so 16 levels of includes below it are accepted. This also ends
    // a file that includes itself, directly or through another.
    if (depth > 16) {
        error_text = path + ": includes nest too deep";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error_text = path + ": cannot open";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    int line = 1;
    std::vector<Token> tokens;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\n') { ++line; ++i; continue; }
        if (c == ' ' || c == '\t' || c == '\r') { ++i; continue; }
        if (c == '#') { while (i < text.size() && text[i] != '\n') ++i; continue; }
        Token t;
        t.file = path;
        t.line = line;
        if (c == '"') {
            t.quoted = true;
            ++i;
            while (i < text.size() && text[i] != '"') {
                // An unescaped line end stops the text; the test after the loop then finds no
                // closing quote and reports the line where the text began.
                if (text[i] == '\n') break;
                if (text[i] == '\\' && i + 1 < text.size()) ++i;
                t.text += text[i++];
            }
            if (i >= text.size() || text[i] != '"') {
                error_text = path + ":" + std::to_string(line) + ": unterminated text";
                return false;
            }
            ++i;
        } else if (c == '{' || c == '}') {
            // A brace is a token even without blanks around it: "KEY{" gives KEY and {.
            t.text = c;
            ++i;
        } else {
            while (i < text.size() && !std::strchr(" \t\r\n{}\"#", text[i])) t.text += text[i++];
        }
        tokens.push_back(t);
    }
    for (size_t k = 0; k < tokens.size(); ++k) {
        // Expansion runs over finished tokens and does not look at the context, so an include may
        // stand inside a region or a script body. For the same reason the bare word "include"
        // cannot serve as a label or an unquoted text.
        if (!tokens[k].quoted && tokens[k].text == "include") {
            if (k + 1 >= tokens.size() || !tokens[k + 1].quoted) return fail_at(tokens[k], "include needs a file name");
            // The path is relative to the folder of the including file, not to the working folder.
            const std::filesystem::path base = std::filesystem::path(path).parent_path();
            // The nested call appends to the same list, which keeps the tokens in reading order.
            if (!tokenize((base / tokens[k + 1].text).string(), out, depth + 1)) return false;
            ++k;
            continue;
        }
        out->push_back(tokens[k]);
    }
    return true;
}

// --- the world's tables -----------------------------------------------------------------------
bool read_bytes(const std::string& path, std::vector<uint8_t>* out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // assign() replaces the old contents, so load_tables() can use one buffer for its three files.
    // An empty file counts as read and is left for the parser to judge.
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Must succeed before any parsing or disassembly, since regions, definitions and classes are
// resolved through these tables. If a file cannot be opened its parser is not run, error stays
// empty and the message falls back to "cannot read".
bool load_tables(const std::string& dir)
{
    std::vector<uint8_t> data;
    std::string error;
    if (!read_bytes(dir + "/objclass.dat", &data) || objclass_parse(data.data(), data.size(), &error) != 0) {
        error_text = dir + "/objclass.dat: " + (error.empty() ? "cannot read" : error);
        return false;
    }
    // This parser signals failure by a negative result, while the other two do so by any result
    // but 0.
    if (!read_bytes(dir + "/objdefs.dat", &data) || objdefs_parse(data.data(), data.size(), &error) < 0) {
        error_text = dir + "/objdefs.dat: " + (error.empty() ? "cannot read" : error);
        return false;
    }
    if (!read_bytes(dir + "/connect.dat", &data) || connect_parse(data.data(), data.size(), &error) != 0) {
        error_text = dir + "/connect.dat: " + (error.empty() ? "cannot read" : error);
        return false;
    }
    return true;
}

// The index in region_table is the region number used throughout the mission file. Case is
// ignored, entries without a key are passed over, the first match wins and -1 means no match.
int region_by_key(const std::string& key)
{
    for (int i = 0; i < region_count; ++i)
        if (region_table[i].key && strcasecmp(region_table[i].key, key.c_str()) == 0) return i;
    return -1;
}

// --- the parsed mission --------------------------------------------------------------------------
struct SourceObject {
    MissionObjectRecord rec;
    // The "object" word that opened the record. main() checks the scripts after parsing and needs
    // it to name the place of a bad one.
    Token at;
};
struct SourceAcm {
    // In file order: ID, the number of the region, K1 to K3, REPEAT, M1 to M3. build_mis() writes
    // the array straight through, so the positions must not change.
    int32_t fields[9] = {};
    std::vector<int16_t> strings;
};
struct Mission {
    std::vector<std::vector<SourceObject>> regions;   // by region number
    std::vector<MissionNodeTable> nodes;
    std::vector<MissionDebrisField> debris;
    // One element for each events group: its key, then its (due, period) pairs.
    std::vector<std::pair<int16_t, std::vector<std::pair<int32_t, int32_t>>>> events;
    std::vector<SourceAcm> acms;
    // Sorted by id, which lets build_dat() take the highest id from the last element.
    std::map<int, std::string> strings;
    // -1 means the source has no "strings" line.
    int string_count = -1;
};

// A recursive-descent parser over the flat token list. It looks at most one token ahead and never
// steps back. Each reading function consumes its tokens and returns false once it has failed,
// leaving the message in error_text, so callers only pass the false on.
class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : t_(std::move(tokens)) {}

    // Reads the top-level sections in whatever order they come. A second "region" section with the
    // same key adds to the object list, a second "nodes" or "debris" section makes another table,
    // and a second "string" with the same id replaces the text.
    bool parse(Mission* m)
    {
        // One list for each region up front, so a number from region_name() can index it directly
        // and build_mis() can walk them all.
        m->regions.assign(size_t(region_count), {});
        while (!done()) {
            const Token& w = next();
            if (w.text == "strings") {
                long n;
                if (!number(&n, 0, 32767)) return false;
                m->string_count = int(n);
            } else if (w.text == "string") {
                long id;
                if (!number(&id, 1, 32767) || !text(&m->strings[int(id)])) return false;
            } else if (w.text == "region") {
                int r;
                if (!region_name(&r) || !expect("{")) return false;
                // peek() is false at the end of the tokens too, so a section without its closing
                // brace goes on to word(), which fails there; the loop cannot spin. The other
                // section loops end the same way.
                while (!peek("}")) {
                    if (!word("object")) return false;
                    SourceObject o;
                    // word() has just consumed the "object" token, so it stands one place back.
                    o.at = t_[pos_ - 1];
                    if (!object(&o.rec)) return false;
                    m->regions[size_t(r)].push_back(std::move(o));
                }
                next();
            } else if (w.text == "nodes") {
                MissionNodeTable table;
                int r;
                if (!region_name(&r) || !expect("{")) return false;
                table.region_number = int16_t(r);
                while (!peek("}")) {
                    if (!word("node")) return false;
                    region_node n;
                    // Eleven numbers in source order, each held to its field's width: 0 and 1 are
                    // int32, 2 to 5 int16, 6 to 9 int8 and 10 int16. The casts below therefore
                    // lose nothing.
                    long v[11];
                    for (int k = 0; k < 11; ++k)
                        if (!number(&v[k], k < 2 ? INT32_MIN : k >= 6 && k < 10 ? -128 : -32768,
                                    k < 2 ? INT32_MAX : k >= 6 && k < 10 ? 127 : 32767))
                            return false;
                    n.value_0 = int32_t(v[0]);
                    n.value_4 = int32_t(v[1]);
                    n.value_8 = int16_t(v[2]);
                    // Taken from the section's key. The file holds the region once for each table,
                    // not for each node.
                    n.region_number = int16_t(r);
                    n.value_10 = int16_t(v[3]);
                    n.value_12 = int16_t(v[4]);
                    n.value_14 = int16_t(v[5]);
                    for (int k = 0; k < 4; ++k) n.bytes_16[k] = int8_t(v[6 + k]);
                    n.value_20 = int16_t(v[10]);
                    table.nodes.push_back(n);
                }
                next();
                m->nodes.push_back(std::move(table));
            } else if (w.text == "debris") {
                MissionDebrisField f;
                long site;
                int r;
                if (!number(&site, 0, 32767) || !region_name(&r) || !expect("{")) return false;
                f.site_id = int16_t(site);
                f.region_number = int16_t(r);
                while (!peek("}")) {
                    if (!word("entry")) return false;
                    long d, a, b, c, v;
                    if (!number(&d, 0, 65535) || !number(&a, -32768, 32767) || !number(&b, -32768, 32767) ||
                        !number(&c, -32768, 32767) || !number(&v, INT32_MIN, INT32_MAX))
                        return false;
                    // The source and the file give D first and VALUE last, but the struct starts
                    // with the value and ends with d, hence the changed order here.
                    f.entries.push_back({int32_t(v), int16_t(a), int16_t(b), int16_t(c), uint16_t(d)});
                }
                next();
                m->debris.push_back(std::move(f));
            } else if (w.text == "events") {
                long key;
                if (!number(&key, -32768, 32767) || !expect("{")) return false;
                std::vector<std::pair<int32_t, int32_t>> pairs;
                while (!peek("}")) {
                    long due, period;
                    if (!number(&due, INT32_MIN, INT32_MAX) || !number(&period, 0, INT32_MAX)) return false;
                    pairs.emplace_back(int32_t(due), int32_t(period));
                }
                next();
                m->events.emplace_back(int16_t(key), std::move(pairs));
            } else if (w.text == "acm") {
                SourceAcm a;
                long v;
                int r;
                if (!number(&v, INT32_MIN, INT32_MAX)) return false;
                a.fields[0] = int32_t(v);
                if (!region_name(&r)) return false;
                // The key becomes a region number here, so the file holds no region names.
                a.fields[1] = r;
                for (int k = 2; k < 9; ++k) {
                    if (!number(&v, INT32_MIN, INT32_MAX)) return false;
                    a.fields[k] = int32_t(v);
                }
                if (!expect("{")) return false;
                while (!peek("}")) {
                    if (!number(&v, -32768, 32767)) return false;
                    a.strings.push_back(int16_t(v));
                }
                next();
                m->acms.push_back(std::move(a));
            } else {
                return fail_at(w, "unknown word '" + w.text + "'");
            }
        }
        return true;
    }

private:
    bool done() const { return pos_ >= t_.size(); }
    const Token& next()
    {
        // Static, so that the returned reference outlives the call. It takes the file and line of
        // the last real token, which gives an error at the end of the source a useful place.
        static Token end_token{"(end of file)", false, "", 0};
        if (done()) {
            if (!t_.empty()) end_token = {"(end of file)", false, t_.back().file, t_.back().line};
            ++pos_;
            return end_token;
        }
        return t_[pos_++];
    }
    // Looks without consuming. A quoted word never matches, and neither does the end of the
    // tokens.
    bool peek(const char* w) const { return !done() && !t_[pos_].quoted && t_[pos_].text == w; }
    bool expect(const char* w)
    {
        const Token& t = next();
        return (!t.quoted && t.text == w) || fail_at(t, std::string("expected '") + w + "', found '" + t.text + "'");
    }
    bool word(const char* w) { return expect(w); }
    // Accepts quoted text or a bare word. A bare brace is refused, so a forgotten text does not
    // swallow the end of a section.
    bool text(std::string* out)
    {
        const Token& t = next();
        if (!t.quoted && (t.text == "{" || t.text == "}")) return fail_at(t, "expected a text");
        *out = t.text;
        return true;
    }
    // Reads one integer within lo to hi, both included. A selector name outside the range is not
    // used and falls through to strtol(), which rejects it. Base 0 allows other notations: 0x10 is
    // 16, and 010 is octal 8.
    bool number(long* out, long lo, long hi)
    {
        const Token& t = next();
        if (!t.quoted) {
            auto it = selector_names.find(t.text);
            if (it != selector_names.end() && it->second >= lo && it->second <= hi) {
                *out = it->second;
                return true;
            }
        }
        char* end = nullptr;
        // strtol() sets errno on overflow but does not clear it on success, so an old value would
        // make a good number fail.
        errno = 0;
        const long v = std::strtol(t.text.c_str(), &end, 0);
        if (t.quoted || t.text.empty() || *end || errno) return fail_at(t, "expected a number, found '" + t.text + "'");
        if (v < lo || v > hi) return fail_at(t, "number " + t.text + " is out of range");
        *out = v;
        return true;
    }
    // For the 'f' operands. Selector names are not accepted here.
    bool real(float* out)
    {
        const Token& t = next();
        char* end = nullptr;
        const float v = std::strtof(t.text.c_str(), &end);
        if (t.quoted || t.text.empty() || *end) return fail_at(t, "expected a number, found '" + t.text + "'");
        *out = v;
        return true;
    }
    bool region_name(int* out)
    {
        const Token& t = next();
        *out = region_by_key(t.text);
        return *out >= 0 || fail_at(t, "no region '" + t.text + "' in connect.dat");
    }
    // An empty text is stored as not present, which is what write_text() turns into the null text
    // and quote_text() prints as "".
    bool counted_text(MissionText* out)
    {
        std::string s;
        if (!text(&s)) return false;
        out->present = !s.empty();
        out->text = s;
        return true;
    }

    // Reads one record from its id to its closing brace. A field given twice keeps the later
    // value. The finished script holds at least the SOP_END byte, and later code relies on that
    // when it takes size() - 1 as the length.
    bool object(MissionObjectRecord* rec)
    {
        long v;
        if (!number(&v, -32768, 32767) || !expect("{")) return false;
        rec->script_id = int16_t(v);
        // Shields, hull and subsystems start at 100, so a source need only name the damaged ones.
        rec->shield_percent = rec->hull_percent = 100;
        for (int8_t& s : rec->subsystems) s = 100;
        bool have_def = false;
        while (!peek("}")) {
            const Token& f = next();
            const std::string& k = f.text;
            if (k == "def") {
                const Token& d = next();
                const int index = d.text.size() > 1 && d.text[0] == '@' ? std::atoi(d.text.c_str() + 1)
                                                                         : objdef_find_model(d.text.c_str());
                // Covers both ways of naming a definition: an "@" index beyond the table, and a
                // negative result for a model that was not found.
                if (index < 0 || index >= object_def_count) return fail_at(d, "no definition '" + d.text + "'");
                rec->def_index = uint16_t(index);
                have_def = true;
            } else if (k == "class") {
                const Token& c = next();
                if (c.text == "none") {
                    rec->class_number = 0;
                } else if (c.text.size() > 1 && c.text[0] == '@') {
                    // The number after "@" is already in the record's counting, where 0 is none,
                    // so nothing is added to it.
                    rec->class_number = std::atoi(c.text.c_str() + 1);
                } else {
                    const object_class* cls = object_class_match(c.text.c_str());
                    if (!cls) return fail_at(c, "no class '" + c.text + "'");
                    // Stored as position + 1, because 0 stands for no class: the class at position
                    // 4 becomes 5. The disassembler subtracts the 1 again.
                    rec->class_number = object_class_position(cls) + 1;
                }
            } else if (k == "texts") {
                if (!counted_text(&rec->text_a) || !counted_text(&rec->portrait) ||
                    !counted_text(&rec->display_name) || !counted_text(&rec->text_b) || !counted_text(&rec->text_c))
                    return false;
            } else if (k == "shields" || k == "hull" || k == "cloaked" || k == "race" || k == "caste" ||
                       k == "reserved") {
                if (!number(&v, -128, 127)) return false;
                int8_t b = int8_t(v);
                if (k == "shields") rec->shield_percent = b;
                else if (k == "hull") rec->hull_percent = b;
                else if (k == "cloaked") rec->cloaked = b;
                else if (k == "race") rec->race = b;
                else if (k == "caste") rec->caste = b;
                else rec->reserved = b;
            } else if (k == "systems") {
                for (int8_t& s : rec->subsystems) {
                    if (!number(&v, -128, 127)) return false;
                    s = int8_t(v);
                }
            } else if (k == "script") {
                if (!expect("{")) return false;
                std::vector<uint8_t> code;
                if (!script(&code)) return false;
                // script() leaves this byte off, so its length limit applies to the bytes that go
                // into the file.
                code.push_back(SOP_END);
                rec->script = std::move(code);
            } else {
                return fail_at(f, "unknown object field '" + k + "'");
            }
        }
        // The closing brace is kept as the place to report an object without a definition, because
        // only here is it certain that no "def" follows.
        const Token& close = next();
        if (!have_def) return fail_at(close, "the object has no definition");
        // An object without a script gets a lone end byte, so size() - 1 is 0 and does not wrap.
        if (rec->script.empty()) rec->script.push_back(SOP_END);
        return true;
    }

    // Operands of a signature into the code.
    bool operands(const char* sig, std::vector<uint8_t>& out)
    {
        // The bytes are collected apart, so count_at is an offset within this signature's own
        // bytes and nothing reaches the script if an operand fails.
        ByteWriter w;
        long v;
        float f;
        // SIZE_MAX means that no 'n' has been met. The count need not stand next to its list: in
        // "iinhhhh[h]" four more operands come between them.
        size_t count_at = SIZE_MAX;
        for (const char* s = sig; *s; ++s) {
            switch (*s) {
            // One-byte operands take -128 to 255, so both the signed and the unsigned spelling
            // work: -1 and 255 give the same byte. The 'h' and 'i' operands are widened in the
            // same way.
            case 'b': if (!number(&v, -128, 255)) return false; w.write(int8_t(v)); break;
            case 'B': if (!number(&v, -128, 255)) return false; w.write(uint8_t(v)); break;
            case 'x': if (!number(&v, -128, 255)) return false; w.write(uint8_t(v)); break;
            case 'h': if (!number(&v, -32768, 65535)) return false; w.write(int16_t(v)); break;
            case 'H': if (!number(&v, 0, 65535)) return false; w.write(uint16_t(v)); break;
            case 'i': if (!number(&v, INT32_MIN, UINT32_MAX)) return false; w.write(int32_t(v)); break;
            case 'f': if (!real(&f)) return false; w.write(f); break;
            // A zero holds the place until the list has been read and its length is known.
            case 'n': count_at = w.size(); w.write(int16_t(0)); break;
            case '[': {
                const char* close = std::strchr(s, ']');
                const std::string group(s + 1, close);
                int n = 0;
                // The list has no closing mark in the source. It runs up to the first word that is
                // not a number, such as the next instruction, a label or a brace. Selector names
                // count as numbers here, so they may be list values.
                while (!done() && !t_[pos_].quoted && t_[pos_].text != "}" && is_number(t_[pos_].text)) {
                    std::vector<uint8_t> item;
                    // Reads one whole item by the signature between the brackets. With "[hh]" an
                    // odd number of values fails, since the second half of the last pair is not a
                    // number.
                    if (!operands(group.c_str(), item)) return false;
                    w.write_bytes(item.data(), item.size());
                    ++n;
                }
                // Counts items, not values: 1 2 3 4 under "[hh]" gives 2.
                if (count_at != SIZE_MAX) w.write_at(count_at, int16_t(n));
                // Continues at the bracket; the loop's own step then moves past it.
                s = close;
                break;
            }
            default: break;
            }
        }
        out.insert(out.end(), w.bytes().begin(), w.bytes().end());
        return true;
    }
    // Tests a word without consuming it, by the same rules as number() but without a range. If
    // number() learns a new notation this must follow, or lists would end too early.
    static bool is_number(const std::string& s)
    {
        if (selector_names.count(s)) return true;
        char* end = nullptr;
        std::strtol(s.c_str(), &end, 0);
        return !s.empty() && !*end;
    }

    // A jump whose label was not yet known when it was written. The int16 at "at" is filled in
    // once the whole body has been read.
    struct Fixup {
        size_t at;        // where the int16 goes
        size_t base;      // the offset the skip counts from
        // The label's word in the source, for messages about an unknown, backward or too distant
        // label.
        Token token;
        std::string label;
    };

    // One script body up to its closing '}' (consumed).
    bool script(std::vector<uint8_t>* code)
    {
        static const std::map<int, OpInfo> actions = action_table();
        static const std::map<int, OpInfo> blocks = block_table();
        std::map<std::string, int> action_ops;
        // Turned round from the shared table, so assembler and disassembler cannot disagree on a
        // name.
        for (const auto& [op, info] : actions) action_ops[info.name] = op;
        std::map<std::string, int> block_ops;
        for (const auto& [op, info] : blocks) block_ops[info.name] = op;

        std::vector<uint8_t>& out = *code;
        // Label names belong to one script body; another object can use them again.
        std::map<std::string, size_t> labels;
        std::vector<Fixup> fixups;
        // Open containers: the position of their length field and its base.
        struct Open { bool group; size_t start; };
        // The innermost container is last. start is the offset of its opcode, from which the place
        // and the base of its length field follow.
        std::vector<Open> open;
        for (;;) {
            if (done()) return fail_at(next(), "the script has no end");
            const Token& t = next();
            const std::string& k = t.text;
            if (!t.quoted && k == "}") {
                // A brace with no container open ends the script itself.
                if (open.empty()) break;
                const Open o = open.back();
                open.pop_back();
                if (o.group) {
                    out.push_back(SOP_GROUP_END);
                    // A group's length runs from its opcode to its end byte, both included. An
                    // empty group is 1 opcode + 2 id + 2 length + 1 end = 6, the smallest value
                    // the disassembler accepts.
                    const size_t len = out.size() - o.start;
                    if (len > 32767) return fail_at(t, "group too long");
                    bytes_set(out, o.start + 3, int16_t(len));
                } else {
                    // A block's length leaves out the opcode but counts its own two bytes, the
                    // operands and the body. An empty "user 5" block is 5 bytes long and stores 4.
                    // A block has no end byte; the length alone tells where it stops.
                    const size_t len = out.size() - o.start - 1;
                    if (len > 32767) return fail_at(t, "block too long");
                    bytes_set(out, o.start + 1, int16_t(len));
                }
                continue;
            }
            if (t.quoted) return fail_at(t, "unexpected text");
            if (k.size() > 1 && k.back() == ':') {
                const std::string name = k.substr(0, k.size() - 1);
                if (labels.count(name)) return fail_at(t, "label " + name + " given twice");
                // A label emits nothing. It stands for the offset of the next byte to be written.
                labels[name] = out.size();
                continue;
            }
            if (k == "group") {
                long acm;
                if (!number(&acm, -32768, 32767) || !expect("{")) return false;
                open.push_back({true, out.size()});
                out.push_back(SOP_GROUP);
                push16(out, int16_t(acm));
                // Placeholder for the length, three bytes after the opcode; the closing brace
                // fills it in.
                push16(out, 0);
                continue;
            }
            if (k == "on") {
                const Token& type = next();
                auto it = block_ops.find(type.text);
                if (it == block_ops.end()) return fail_at(type, "no event block '" + type.text + "'");
                open.push_back({false, out.size()});
                out.push_back(uint8_t(it->second));
                // The length comes before the block's operands, so it must be reserved before
                // operands() runs.
                push16(out, 0);
                if (!operands(blocks.at(it->second).sig, out) || !expect("{")) return false;
                continue;
            }
            if (k == "if" || k == "ifnot") {
                long c, a, b;
                if (!number(&c, 0, 255) || !number(&a, -32768, 65535) || !number(&b, -32768, 65535)) return false;
                const Token& l = next();
                const size_t at = out.size();
                out.push_back(k == "if" ? SOP_IF : SOP_IFNOT);
                out.push_back(uint8_t(c));
                push16(out, int16_t(a));
                push16(out, int16_t(b));
                push16(out, 0);
                // The instruction is 8 bytes long and its skip counts from the byte after it. An
                // "if" at offset 10 with its label at 30 stores 30 - 18 = 12 at offset 16.
                fixups.push_back({at + 6, at + 8, l, l.text});
                continue;
            }
            if (k == "skip") {
                const Token& l = next();
                const size_t at = out.size();
                out.push_back(SOP_SKIP);
                push16(out, 0);
                // As for "if", but the instruction is 3 bytes: a skip at 10 to a label at 20
                // stores 20 - 13 = 7.
                fixups.push_back({at + 1, at + 3, l, l.text});
                continue;
            }
            if (k == "start") {
                const Token& kind = next();
                int kv = -1;
                for (const auto& [n, name] : start_kinds)
                    if (name == kind.text) kv = n;
                if (kv < 0) return fail_at(kind, "no start kind '" + kind.text + "'");
                long hidden;
                if (!number(&hidden, INT32_MIN, INT32_MAX)) return false;
                out.push_back(SOP_START);
                ByteWriter w;
                w.write(int32_t(hidden));
                out.insert(out.end(), w.bytes().begin(), w.bytes().end());
                // In the source the kind comes first, in the code the hidden value does: opcode at
                // 0, hidden at 1 to 4, kind at 5, operands from 6. The disassembler reads the same
                // offsets.
                out.push_back(uint8_t(kv));
                if (!operands(start_sigs.at(kv), out)) return false;
                continue;
            }
            if (k == "bytes") {
                long v;
                // Takes numbers up to the first other word. What they mean is not examined here;
                // main() passes the finished script to script_check() with the rest.
                while (!done() && is_number(t_[pos_].text) && !t_[pos_].quoted) {
                    if (!number(&v, -128, 255)) return false;
                    out.push_back(uint8_t(v));
                }
                continue;
            }
            // Reached only when no keyword matched, so the keywords have precedence over the
            // action names.
            auto it = action_ops.find(k);
            if (it == action_ops.end()) return fail_at(t, "no instruction '" + k + "'");
            out.push_back(uint8_t(it->second));
            if (!operands(actions.at(it->second).sig, out)) return false;
        }
        if (!open.empty()) return fail_at(t_[pos_ - 1], "a group or block is not closed");
        // Runs after the whole body because a label lies behind its jump. A label directly after
        // the instruction is allowed and gives a skip of 0.
        for (const Fixup& f : fixups) {
            auto it = labels.find(f.label);
            if (it == labels.end()) return fail_at(f.token, "no label '" + f.label + "'");
            if (it->second < f.base) return fail_at(f.token, "label '" + f.label + "' is not ahead");
            if (it->second - f.base > 32767) return fail_at(f.token, "label too far");
            bytes_set(out, f.at, int16_t(it->second - f.base));
        }
        // The file stores a script's length as an int16, and the end byte is not part of it.
        if (out.size() > 32767) return fail_at(t_[pos_ - 1], "script too long");
        return true;
    }
    // Low byte first. The cast to uint16_t makes the shift work on the plain bit pattern: -2 gives
    // FE FF.
    static void push16(std::vector<uint8_t>& out, int16_t v)
    {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(uint16_t(v) >> 8));
    }
    // Overwrites two bytes that are already there, in the order push16() uses; it never makes the
    // code longer.
    static void bytes_set(std::vector<uint8_t>& out, size_t at, int16_t v)
    {
        out[at] = uint8_t(v);
        out[at + 1] = uint8_t(uint16_t(v) >> 8);
    }

    // Not changed after construction. The parsing functions hold references into it across further
    // next() calls, so nothing may add or remove tokens while parsing.
    std::vector<Token> t_;
    size_t pos_ = 0;
};

// --- writing -----------------------------------------------------------------------------------------
void write_text(ByteWriter& w, const MissionText& t)
{
    // A text is an int16 length, its characters and a zero byte that the length does not count:
    // "AB" takes 5 bytes. A null text is three zero bytes.
    if (!t.present) {
        w.write(int16_t(0));
        w.write(uint8_t(0));
        return;
    }
    w.write(int16_t(t.text.size()));
    w.write_bytes(t.text.data(), t.text.size());
    w.write(uint8_t(0));
}

// The file starts with a header of offsets, written as zeros and filled in as each section's place
// becomes known. Then come the object lists, the node tables with the debris fields, the events
// and the ACM table.
std::vector<uint8_t> build_mis(const Mission& m)
{
    ByteWriter w;
    w.write_zeros(MISSION_REGION_WORDS + 4 * size_t(region_count));
    for (int r = 0; r < region_count; ++r) {
        const auto& list = m.regions[size_t(r)];
        // A region without objects keeps the offset 0 in its header word.
        if (list.empty()) continue;
        w.write_at(MISSION_REGION_WORDS + 4 * size_t(r), int32_t(w.size()));
        w.write(int16_t(list.size()));
        for (const SourceObject& o : list) {
            const MissionObjectRecord& rec = o.rec;
            w.write(rec.script_id);
            w.write(rec.class_number);
            write_text(w, rec.text_a);
            write_text(w, rec.portrait);
            write_text(w, rec.display_name);
            write_text(w, rec.text_b);
            write_text(w, rec.text_c);
            w.write(rec.shield_percent);
            w.write(rec.hull_percent);
            for (int8_t s : rec.subsystems) w.write(s);
            w.write(rec.cloaked);
            w.write(rec.def_index);
            w.write(rec.race);
            w.write(rec.caste);
            w.write(rec.reserved);
            // The trailing SOP_END is neither counted nor written.
            w.write(int16_t(rec.script.size() - 1));
            w.write_bytes(rec.script.data(), rec.script.size() - 1);
        }
    }
    w.write_at(MISSION_NODES_WORD, int32_t(w.size()));
    w.write(int16_t(m.nodes.size()));
    for (const MissionNodeTable& t : m.nodes) {
        w.write(t.region_number);
        w.write(int16_t(t.nodes.size()));
        for (const region_node& n : t.nodes) {
            w.write(n.value_0);
            w.write(n.value_4);
            w.write(n.value_8);
            w.write(n.value_10);
            w.write(n.value_12);
            w.write(n.value_14);
            for (int8_t b : n.bytes_16) w.write(b);
            w.write(n.value_20);
        }
    }
    // The debris fields follow the node tables directly, with no header word and no count of their
    // own.
    for (const MissionDebrisField& f : m.debris) {
        w.write(f.site_id);
        w.write(f.region_number);
        w.write(int16_t(f.entries.size()));
        for (const debris_entry& e : f.entries) {
            w.write(e.d);
            w.write(e.a);
            w.write(e.b);
            w.write(e.c);
            w.write(e.value);
        }
    }
    // Ends the debris list where the next site id would stand. The parser accepts no negative site
    // id, so -1 cannot be a real one.
    w.write(int16_t(-1));
    w.write_at(MISSION_EVENTS_WORD, int32_t(w.size()));
    // The number of groups; each group then gives the number of its own pairs.
    w.write(int16_t(m.events.size()));
    for (const auto& [key, pairs] : m.events) {
        w.write(key);
        w.write(int16_t(pairs.size()));
        for (const auto& [due, period] : pairs) {
            w.write(due);
            w.write(period);
        }
    }
    w.write_at(MISSION_ACM_WORD, int32_t(w.size()));
    // Both counts in this section are int32, unlike the int16 counts before it.
    w.write(int32_t(m.acms.size()));
    for (const SourceAcm& a : m.acms) {
        for (int32_t f : a.fields) w.write(f);
        w.write(int32_t(a.strings.size()));
        for (int16_t s : a.strings) w.write(s);
    }
    return w.bytes();
}

std::vector<uint8_t> build_dat(const Mission& m)
{
    int n = m.strings.empty() ? 1 : m.strings.rbegin()->first + 1;
    // "strings N" can only enlarge the table. With 7 as the highest id there are 8 rows: "strings
    // 20" makes 20 of them, while "strings 5" leaves 8, so no text is cut off.
    if (m.string_count >= 0 && m.string_count > n) n = m.string_count;
    ByteWriter w;
    w.write(int32_t(n));
    // One row of 20 bytes for each entry. Only the first int32 of a row, the offset of its text
    // from the start of the file, is filled in; the rest stays zero.
    w.write_zeros(20 * size_t(n));
    // Rows without a text share one empty text.
    const size_t empty_at = w.size();
    w.write(int16_t(0));
    w.write(uint8_t(0));
    // Row 0 is left all zero.
    for (int i = 1; i < n; ++i) {
        auto it = m.strings.find(i);
        if (it == m.strings.end()) {
            w.write_at(4 + 20 * size_t(i), int32_t(empty_at));
            continue;
        }
        w.write_at(4 + 20 * size_t(i), int32_t(w.size()));
        w.write(int16_t(it->second.size()));
        w.write_bytes(it->second.data(), it->second.size());
        w.write(uint8_t(0));
    }
    return w.bytes();
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return tool_write_file(path, bytes, &error_text);
}

// --- disassembly -----------------------------------------------------------------------------------------
std::string quote(const std::string& s)
{
    // The reverse of the quoted text in tokenize(): the two characters with a meaning there get a
    // backslash.
    std::string q = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + "\"";
}

std::string quote_text(const MissionText& t)
{
    return quote(t.present ? t.text : "");
}

// Prints the operands of a signature from p (inside a whole instruction).
std::string show_operands(const char* sig, const uint8_t* p, const uint8_t* end)
{
    // The counterpart of Parser::operands(). Each value is put out with a blank before it, so the
    // result can follow a name directly. A list's count is not printed, because the assembler
    // counts the values again.
    std::string s;
    int count = 0;
    for (const char* c = sig; *c; ++c) {
        switch (*c) {
        case 'b': s += " " + std::to_string(int(int8_t(*p))); p += 1; break;
        case 'B': case 'x': s += " " + std::to_string(int(*p)); p += 1; break;
        case 'h': s += " " + std::to_string(int(bytes_get<int16_t>(p))); p += 2; break;
        case 'H': s += " " + std::to_string(int(bytes_get<uint16_t>(p))); p += 2; break;
        case 'i': s += " " + std::to_string(long(bytes_get<int32_t>(p))); p += 4; break;
        case 'f': {
            char buf[32];
            // Nine significant digits are enough for a float to read back as exactly the same
            // value.
            std::snprintf(buf, sizeof buf, " %.9g", double(bytes_get<float>(p)));
            s += buf;
            p += 4;
            break;
        }
        case 'n': count = bytes_get<int16_t>(p); p += 2; break;
        case '[': {
            const char* close = std::strchr(c, ']');
            const std::string group(c + 1, close);
            for (int k = 0; k < count && p < end; ++k) {
                s += show_operands(group.c_str(), p, end);
                // The recursive call moved only its own copy of p, so the size of one item is
                // added up here from its letters: "hh" is 4 bytes.
                for (char g : group) p += g == 'i' || g == 'f' ? 4 : g == 'h' || g == 'H' || g == 'n' ? 2 : 1;
            }
            c = close;
            break;
        }
        default: break;
        }
    }
    return s;
}

// Walks the code twice: first to collect the jump targets, then to print with labels and nested
// braces. The byte at code[length] must exist, because the end handed to instr_length() lies one
// past it.
void disassemble_script(std::ostream& os, const uint8_t* code, size_t length, const std::string& indent)
{
    static const std::map<int, OpInfo> actions = action_table();
    static const std::map<int, OpInfo> blocks = block_table();
    const uint8_t* end = code + length + 1;
    std::set<size_t> labels;
    for (size_t p = 0; p < length;) {
        const int len = instr_length(code + p, end);
        // An instruction of unknown length, or one that runs past the script, ends the walk. The
        // printing loop stops by the same test, so both see the same instructions.
        if (!len || p + size_t(len) > length) break;
        // Targets are kept as offsets and printed as "L" with the offset, which makes the names
        // unique within a script. An "if" at 10 that skips 12 leads to L30.
        if (code[p] == SOP_IF || code[p] == SOP_IFNOT) labels.insert(p + 8 + bytes_get<int16_t>(code + p + 6));
        if (code[p] == SOP_SKIP) labels.insert(p + 3 + bytes_get<int16_t>(code + p + 1));
        p += size_t(len);
    }
    // For a group, end is the offset of its end byte; for a block, the offset just after its last
    // byte.
    struct Open { bool group; size_t end; };
    std::vector<Open> open;
    size_t p = 0;
    // The indent follows the number of open containers, so a closing brace must be printed after
    // its container is popped and an opening line before its container is pushed.
    auto pad = [&]() { return indent + std::string(4 * open.size(), ' '); };
    while (p < length) {
        // A block has no end byte, so it is closed by position, before anything at this offset is
        // printed. Nested blocks may end at the same offset, hence the loop.
        while (!open.empty() && !open.back().group && open.back().end == p) {
            open.pop_back();
            os << pad() << "}\n";
        }
        if (labels.count(p)) os << pad() << "L" << p << ":\n";
        const uint8_t op = code[p];
        const int len = instr_length(code + p, end);
        if (!len || p + size_t(len) > length) break;
        // The end byte of a group is printed as the brace, from which the assembler makes the byte
        // again.
        if (!open.empty() && open.back().group && open.back().end == p && op == SOP_GROUP_END) {
            open.pop_back();
            os << pad() << "}\n";
            p += 1;
            continue;
        }
        // A container is opened only if it fits inside the one around it; otherwise the braces
        // would not nest.
        const size_t container_end = open.empty() ? length : open.back().end;
        if (op == SOP_GROUP && p + 5 <= length) {
            const int glen = bytes_get<int16_t>(code + p + 3);
            // The length must lead to a real end byte: a group at 10 with length 6 needs one at
            // 15. If it does not, the group is not opened and its header is printed like an
            // ordinary instruction or as raw bytes.
            if (glen >= 6 && p + size_t(glen) - 1 < length && code[p + size_t(glen) - 1] == SOP_GROUP_END &&
                p + size_t(glen) - 1 <= container_end) {
                os << pad() << "group " << bytes_get<int16_t>(code + p + 1) << " {\n";
                open.push_back({true, p + size_t(glen) - 1});
                p += 5;
                continue;
            }
        }
        if (script_is_block_type(op)) {
            const int blen = bytes_get<int16_t>(code + p + 1);
            // len - 1 is the length field plus the operands, the least that a block's length can
            // cover.
            if (blen >= len - 1 && p + 1 + size_t(blen) <= container_end) {
                const OpInfo& info = blocks.at(op);
                os << pad() << "on " << info.name << show_operands(info.sig, code + p + 3, end) << " {\n";
                open.push_back({false, p + 1 + size_t(blen)});
                p += size_t(len);
                continue;
            }
        }
        std::string line;
        if (op == SOP_IF || op == SOP_IFNOT) {
            line = std::string(op == SOP_IF ? "if " : "ifnot ") + std::to_string(code[p + 1]) + " " +
                   std::to_string(bytes_get<int16_t>(code + p + 2)) + " " + std::to_string(bytes_get<int16_t>(code + p + 4)) +
                   " L" + std::to_string(p + 8 + bytes_get<int16_t>(code + p + 6));
        } else if (op == SOP_SKIP) {
            line = "skip L" + std::to_string(p + 3 + bytes_get<int16_t>(code + p + 1));
        } else if (op == SOP_START && len > 1 && start_kinds.count(code[p + 5])) {
            line = "start " + start_kinds.at(code[p + 5]) + " " + std::to_string(long(bytes_get<int32_t>(code + p + 1))) +
                   show_operands(start_sigs.at(code[p + 5]), code + p + 6, end);
        } else if (actions.count(op) && !script_is_block_type(op)) {
            line = std::string(actions.at(op).name) + show_operands(actions.at(op).sig, code + p + 1, end);
        } else {
            // Whatever has no readable form is given byte by byte, which the assembler puts back
            // unchanged.
            line = "bytes";
            for (int k = 0; k < len; ++k) line += " " + std::to_string(int(code[p + size_t(k)]));
        }
        os << pad() << line << "\n";
        p += size_t(len);
    }
    // Closes what is still open, such as a block that ends exactly at the script's end, where the
    // main loop no longer runs.
    while (!open.empty()) {
        open.pop_back();
        os << pad() << "}\n";
    }
    // Only after an early stop: the bytes that could not be walked are kept as raw values.
    if (p < length) {
        os << indent << "bytes";
        for (size_t k = p; k < length; ++k) os << " " << int(code[k]);
        os << "\n";
    }
}

std::string def_name(int index)
{
    const char* model = objdef_model_file(index);
    // The name is used only if looking it up leads back to this index. Where several definitions
    // share a model file, those the lookup does not return are written as "@" and the index.
    return model && *model && objdef_find_model(model) == index ? std::string(model) : "@" + std::to_string(index);
}

bool disassemble(const std::string& mis_path, const std::string& dat_path, std::ostream& os)
{
    std::vector<uint8_t> mis;
    if (!read_bytes(mis_path, &mis)) {
        error_text = mis_path + ": cannot read";
        return false;
    }
    std::string error;
    os << "# disassembled from " << std::filesystem::path(mis_path).filename().string() << "\n";
    if (!dat_path.empty()) {
        std::vector<uint8_t> dat;
        std::vector<MissionText> strings;
        if (!read_bytes(dat_path, &dat) || !mission_parse_strings(dat.data(), dat.size(), &strings, &error)) {
            error_text = dat_path + ": " + (error.empty() ? "cannot read" : error);
            return false;
        }
        // The number of rows, entry 0 included. It keeps empty entries at the end of the table,
        // which are not printed, from being lost when the source is assembled again.
        os << "strings " << strings.size() << "\n";
        for (size_t i = 1; i < strings.size(); ++i)
            if (strings[i].present && !strings[i].text.empty()) os << "string " << i << " " << quote(strings[i].text) << "\n";
    }
    for (int r = 0; r < region_count; ++r) {
        std::vector<MissionObjectRecord> recs;
        if (!mission_parse_objects(mis.data(), mis.size(), r, &recs, &error)) {
            error_text = mis_path + ": " + error;
            return false;
        }
        if (recs.empty()) continue;
        os << "region " << region_table[r].key << " {\n";
        for (const MissionObjectRecord& rec : recs) {
            os << "    object " << rec.script_id << " {\n";
            os << "        def " << def_name(rec.def_index) << "\n";
            // Class 0 is left out, since none is the default. A class without a name is written as
            // "@" and its number, which is one more than its index in the table.
            if (rec.class_number > 0)
                os << "        class "
                   << (object_class_table[rec.class_number - 1].name ? object_class_table[rec.class_number - 1].name
                                                                     : "@" + std::to_string(rec.class_number))
                   << "\n";
            os << "        texts " << quote_text(rec.text_a) << " " << quote_text(rec.portrait) << " "
               << quote_text(rec.display_name) << " " << quote_text(rec.text_b) << " " << quote_text(rec.text_c) << "\n";
            os << "        shields " << int(rec.shield_percent) << " hull " << int(rec.hull_percent) << " systems";
            for (int8_t s : rec.subsystems) os << " " << int(s);
            os << "\n        cloaked " << int(rec.cloaked) << " race " << int(rec.race) << " caste " << int(rec.caste)
               << " reserved " << int(rec.reserved) << "\n";
            // A script of one byte is just the end byte, so the object gets no script field.
            if (rec.script.size() > 1) {
                os << "        script {\n";
                disassemble_script(os, rec.script.data(), rec.script.size() - 1, "            ");
                os << "        }\n";
            }
            os << "    }\n";
        }
        os << "}\n";
    }
    MissionNodes nodes;
    if (!mission_parse_nodes(mis.data(), mis.size(), &nodes, &error)) {
        error_text = mis_path + ": " + error;
        return false;
    }
    for (const MissionNodeTable& t : nodes.tables) {
        os << "nodes " << region_table[t.region_number].key << " {\n";
        for (const region_node& n : t.nodes) {
            os << "    node " << n.value_0 << " " << n.value_4 << " " << n.value_8 << " " << n.value_10 << " "
               << n.value_12 << " " << n.value_14;
            for (int8_t b : n.bytes_16) os << " " << int(b);
            os << " " << n.value_20 << "\n";
        }
        os << "}\n";
    }
    for (const MissionDebrisField& f : nodes.debris) {
        os << "debris " << f.site_id << " " << region_table[f.region_number].key << " {\n";
        for (const debris_entry& e : f.entries)
            os << "    entry " << e.d << " " << e.a << " " << e.b << " " << e.c << " " << e.value << "\n";
        os << "}\n";
    }
    // Timed events: consecutive pairs of one key form one group.
    for (size_t i = 0; i < nodes.events.size();) {
        // Neighbouring groups with the same key come out as one.
        const int16_t key = nodes.events[i].key;
        os << "events " << key << " {";
        for (; i < nodes.events.size() && nodes.events[i].key == key; ++i)
            os << " " << nodes.events[i].due << " " << nodes.events[i].period;
        os << " }\n";
    }
    AcmRecord* acm = nullptr;
    int count = 0;
    if (!mission_parse_acm(mis.data(), mis.size(), &acm, &count, &error)) {
        error_text = mis_path + ": " + error;
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const AcmRecord& a = acm[i];
        os << "acm " << a.acm_id << " " << region_table[a.region].key << " " << a.phase_key[0] << " " << a.phase_key[1]
           << " " << a.phase_key[2] << " " << a.repeat_key << " " << a.phase_minutes[0] << " " << a.phase_minutes[1]
           << " " << a.phase_minutes[2] << " {";
        for (int s = 0; s < a.string_count; ++s) os << " " << a.strings[s];
        os << " }\n";
    }
    // The records belong to this function after the parse and are released once the last one has
    // been printed.
    acm_table_free(acm, count);
    return true;
}

// Returns the exit code, so main() can leave with "return usage()".
int usage()
{
    std::fprintf(stderr,
                 "usage: misasm --tables DIR (--mis OUT | --dat OUT) SOURCE\n"
                 "       misasm --tables DIR -d FILE.MIS [FILE.DAT]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string tables, mis_out, dat_out;
    std::vector<std::string> rest;
    bool dis = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option without a value after it fails this test and ends in the usage message through
        // the '-' branch.
        if ((a == "--tables" || a == "--mis" || a == "--dat") && i + 1 < argc) {
            (a == "--tables" ? tables : a == "--mis" ? mis_out : dat_out) = argv[++i];
        } else if (a == "-d") {
            dis = true;
        } else if (!a.empty() && a[0] == '-') {
            return usage();
        } else {
            rest.push_back(a);
        }
    }
    // Disassembly takes one or two files. Assembly takes exactly one source and at least one
    // output; --mis and --dat may be given together.
    if (tables.empty() || rest.empty() || (dis ? rest.size() > 2 : rest.size() != 1 || (mis_out.empty() && dat_out.empty())))
        return usage();
    if (!load_tables(tables)) {
        std::fprintf(stderr, "misasm: %s\n", error_text.c_str());
        return 1;
    }
    if (dis) {
        // The text is collected first, so nothing reaches stdout if a later section fails.
        std::ostringstream os;
        if (!disassemble(rest[0], rest.size() > 1 ? rest[1] : std::string(), os)) {
            std::fprintf(stderr, "misasm: %s\n", error_text.c_str());
            return 1;
        }
        std::fputs(os.str().c_str(), stdout);
        return 0;
    }
    std::vector<Token> tokens;
    Mission m;
    // The order matters: the tokens are moved into the parser only after tokenize() has filled
    // them.
    if (!tokenize(rest[0], &tokens, 0) || !Parser(std::move(tokens)).parse(&m)) {
        std::fprintf(stderr, "%s\n", error_text.c_str());
        return 1;
    }
    // Every script must pass the game's own check.
    for (int r = 0; r < region_count; ++r)
        for (const SourceObject& o : m.regions[size_t(r)]) {
            std::string why;
            if (!script_check(o.rec.script.data(), o.rec.script.size() - 1, &why)) {
                // Reported at the line of the object, since the check works on the finished bytes
                // and not on the source words.
                fail_at(o.at, "object " + std::to_string(o.rec.script_id) + ": " + why);
                std::fprintf(stderr, "%s\n", error_text.c_str());
                return 1;
            }
        }
    // Both files come from the same parsed mission. If the mission file cannot be written, the
    // string table is not attempted.
    if ((!mis_out.empty() && !write_file(mis_out, build_mis(m))) || (!dat_out.empty() && !write_file(dat_out, build_dat(m)))) {
        std::fprintf(stderr, "misasm: %s\n", error_text.c_str());
        return 1;
    }
    return 0;
}
