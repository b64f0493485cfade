// regcomp: compiles the readable region source into "connect.dat" (the
// region graph: regions, their sites and links).
//
//   regcomp -o FILE SOURCE...
//
// The sources are read in order as one text. The file is written to a new
// file and renamed into place. Errors are reported as "file:line: message"
// with exit code 1.
//
// Source syntax ('#' starts a comment; words are separated by blanks; a word
// with blanks is written in double quotes; "" is an empty text):
//
//   region KEY {                    one region, in table order
//       names DISPLAY THIRD FOURTH QUADRANT
//       kind N                      0 open space (default), else a surface
//       flag N                      second flag byte (default 0)
//       parent KEY                  surface regions (kind != 0)
//       surface EXTRA1 EXTRA2 PALETTE   surface regions
//       first_site N                first site id (default 1)
//       site ID TYPE {              one site; ids first_site .. first_site + count - 1
//           value N                 the value at 58 (default 0)
//           position X Y Z
//           links KEY...            linked regions by key
//           names FIRST SECOND
//           planet A70 A20 B74 INNER OUTER V68 TEXT    types 1-3 (required)
//           field A70 INNER OUTER V68                  types 10, 12 (required)
//       }
//   }
//
// The 32-bit field at 70 is the site's float value: its object's radius is
// that value x 1,000,000 (planets, moons and fields). Written with a decimal
// point or an exponent (6.4, 5e-1) it is stored as the float's bits; a whole
// number is stored as it stands. The field at 20 is a planet's day length in
// game minutes; a field's value at 68 is its asteroid count per cell.

#include <strings.h>

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tool_io.h"
#include "tools/tool_tokens.h"
#include "vxflight/world/bytes.h"

namespace {

// One site as parsed, before any cross-checks. The links stay as tokens because a key may name a
// region that comes later in the sources; build() turns them into table indices. A planet and a
// field share a70, inner, outer and v68, so has_planet and has_field record which line was given.
// The token in at is the 'site' keyword, kept so that build() can still report a source position.
struct Site {
    int id = 0, type = 0, value = 0;
    double pos[3] = {0, 0, 0};
    std::vector<Token> links;
    std::string name, label;
    bool has_planet = false, has_field = false;
    int32_t a70 = 0, a20 = 0;
    int b74 = 0, inner = 0, outer = 0, v68 = 0;
    std::string text24;
    Token at;
};

// A region's index in the file is its position in the parsed vector, so reordering regions, or the
// source files that hold them, renumbers every parent and link written. The parent is kept as a
// token for the same reason as a site's links.
struct Region {
    std::string key, display, third, fourth, quadrant;
    int kind = 0, flag = 0;
    Token parent;
    bool has_parent = false, has_surface = false;
    std::string extra1, extra2, palette;
    int first_site = 1;
    std::vector<Site> sites;
    Token at;
};

// An alias, not a copy: build()'s own messages, the tokenizer's and the file writer's all land in
// the one string that main() prints.
std::string& error_text = tool_error_text;


// Recursive descent over the token list: parse() calls region_body(), which calls site_body(). It
// checks syntax and number ranges only. Rules that need the whole region or the whole table, such
// as site id ranges, known keys and required lines, are left to build().
class Parser : TokenCursor {
public:
    using TokenCursor::TokenCursor;

    bool parse(std::vector<Region>& regions)
    {
        while (more()) {
            const Token& t = next();
            // A quoted "region" is text, not the keyword, so it is refused here.
            if (t.text != "region" || t.quoted)
                return tool_fail(t, "expected 'region', found '" + t.text + "'");
            Region r;
            r.at = t;
            if (!word(r.key) || !expect("{"))
                return false;
            if (!region_body(r))
                return false;
            regions.push_back(std::move(r));
        }
        return true;
    }

private:
    // The float value at 70: a real number as its IEEE bits, a whole number as it stands.
    bool site_float(int32_t& out)
    {
        if (!more())
            return tool_fail(last(), "expected a number");
        // This only peeks. The token must stay unread because number() or real() below consumes
        // it.
        const std::string& w = toks_[pos_].text;
        // The spelling decides the encoding: "1.0" is stored as the bits 0x3F800000, while "1" is
        // stored as the integer 1. The hex prefixes are tested because a hex digit can be an E:
        // 0x1E must be read as the whole number 30, not as an exponent form.
        if (w.find_first_of(".eE") == std::string::npos || w.rfind("0x", 0) == 0 || w.rfind("0X", 0) == 0) {
            long long v = 0;
            if (!number(v))
                return false;
            out = int32_t(v);
            return true;
        }
        double d = 0;
        if (!real(d))
            return false;
        const float f = float(d);
        uint32_t bits;
        // Copying the bytes keeps the exact bit pattern; a cast from float to integer would turn
        // 6.4 into 6.
        std::memcpy(&bits, &f, sizeof bits);
        out = int32_t(bits);
        return true;
    }

    // Reads a whole number within lo..hi and leaves out untouched on failure. The callers pass the
    // limits of the file's field widths, which is why build() can narrow these values without
    // losing bits.
    bool ranged(int& out, long long lo, long long hi)
    {
        long long v = 0;
        if (!number(v, lo, hi))
            return false;
        out = int(v);
        return true;
    }

    // Reads fields in any order up to and including the closing brace. A repeated field overwrites
    // the earlier one, whereas each 'site' adds another entry.
    bool region_body(Region& r)
    {
        while (!take("}")) {
            if (!more())
                return tool_fail(r.at, "region " + r.key + " has no closing '}'");
            const Token& t = next();
            const std::string& k = t.text;
            if (k == "names") {
                if (!word(r.display) || !word(r.third) || !word(r.fourth) || !word(r.quadrant))
                    return false;
            } else if (k == "kind") {
                if (!ranged(r.kind, 0, 255))
                    return false;
            } else if (k == "flag") {
                if (!ranged(r.flag, 0, 255))
                    return false;
            } else if (k == "parent") {
                if (!more())
                    return tool_fail(t, "parent needs a region key");
                r.parent = next();
                r.has_parent = true;
            } else if (k == "surface") {
                if (!word(r.extra1) || !word(r.extra2) || !word(r.palette))
                    return false;
                // Lets build() refuse surface names on a region of kind 0. It can't be checked
                // here, as 'kind' may come after this line.
                r.has_surface = true;
            } else if (k == "first_site") {
                if (!ranged(r.first_site, 0, 0x7FFF))
                    return false;
            } else if (k == "site") {
                Site s;
                s.at = t;
                // The id is checked only against 16 bits at this point. Its real range depends on
                // first_site and on the number of sites, both unknown until the region is closed.
                if (!ranged(s.id, 0, 0xFFFF) || !ranged(s.type, 0, 0xFFFF) || !expect("{") || !site_body(s))
                    return false;
                r.sites.push_back(std::move(s));
            } else {
                return tool_fail(t, "unknown region field '" + k + "'");
            }
        }
        return true;
    }

    bool site_body(Site& s)
    {
        while (!take("}")) {
            if (!more())
                return tool_fail(s.at, "site " + std::to_string(s.id) + " has no closing '}'");
            const Token& t = next();
            const std::string& k = t.text;
            if (k == "value") {
                if (!ranged(s.value, 0, 0xFFFF))
                    return false;
            } else if (k == "position") {
                if (!real(s.pos[0]) || !real(s.pos[1]) || !real(s.pos[2]))
                    return false;
            } else if (k == "links") {
                // The list has no count, so it runs until an unquoted '}' or an unquoted site
                // field name. In "links A B value 3" the links are A and B, and 'value' starts the
                // next field. A region whose key equals a field name must therefore be quoted
                // here. A second 'links' line appends to the first.
                while (more() && !(toks_[pos_].text == "}" && !toks_[pos_].quoted) && !is_site_field(toks_[pos_]))
                    s.links.push_back(next());
            } else if (k == "names") {
                if (!word(s.name) || !word(s.label))
                    return false;
            } else if (k == "planet") {
                // number() fills a long long, so the day length goes through a local before it is
                // narrowed to the 32-bit field.
                long long a20 = 0;
                if (!site_float(s.a70) || !number(a20) || !ranged(s.b74, 0, 255) || !ranged(s.inner, 0, 0xFFFF) ||
                    !ranged(s.outer, 0, 0xFFFF) || !ranged(s.v68, 0, 0xFFFF) || !word(s.text24))
                    return false;
                s.a20 = int32_t(a20);
                s.has_planet = true;
            } else if (k == "field") {
                if (!site_float(s.a70) || !ranged(s.inner, 0, 0xFFFF) || !ranged(s.outer, 0, 0xFFFF) ||
                    !ranged(s.v68, 0, 0xFFFF))
                    return false;
                s.has_field = true;
            } else {
                return tool_fail(t, "unknown site field '" + k + "'");
            }
        }
        return true;
    }

    // This list must match the keywords handled in site_body(). A field added there but not here
    // would be swallowed as a region key when it follows 'links'.
    static bool is_site_field(const Token& t)
    {
        if (t.quoted)
            return false;
        for (const char* f : {"value", "position", "links", "names", "planet", "field"})
            if (t.text == f)
                return true;
        return false;
    }

};

// Writes a 16-bit length, the characters and a closing zero. The length leaves out the zero: "Sol"
// is written as 3, its three characters, then 0, and an empty text as 0, then 0.
bool put_text(ByteWriter& w, const std::string& s, const Token& at)
{
    if (s.size() > 255)
        return tool_fail(at, "text longer than 255 characters: \"" + s.substr(0, 40) + "...\"");
    if (s.find('\0') != std::string::npos)
        return tool_fail(at, "text with a NUL character");
    w.write<int16_t>(int16_t(s.size()));
    w.write_bytes(s.data(), s.size());
    w.write<uint8_t>(0);
    return true;
}

// Checks the parsed regions against each other and writes the table in a single pass. On failure w
// may already hold part of the table, so its bytes are of use only when this returns true.
bool build(const std::vector<Region>& regions, ByteWriter& w)
{
    // Both the count and the region indices are written as 16-bit values, hence the upper limit.
    if (regions.empty() || regions.size() > 0xFFFF) {
        error_text = "the source must hold 1..65535 regions";
        return false;
    }
    // Maps each upper-cased key to its table index. It is filled before anything is written so
    // that parents and links can point forwards as well as backwards.
    std::map<std::string, int> index;
    bool nulspace = false;
    for (size_t i = 0; i < regions.size(); ++i) {
        std::string key = regions[i].key;
        for (char& c : key)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        // Keys that differ only in case collide, so "Sol" and "SOL" count as the same region.
        if (!index.emplace(key, int(i)).second)
            return tool_fail(regions[i].at, "region key " + regions[i].key + " given twice");
        if (strcasecmp(regions[i].key.c_str(), "nulspace") == 0)
            nulspace = true;
    }
    if (!nulspace) {
        error_text = "the source has no \"nulspace\" region";
        return false;
    }
    // Folds case in the same way as the index above; the two must stay alike or lookups would miss
    // existing keys.
    auto find = [&](const Token& t, int& out) {
        std::string key = t.text;
        for (char& c : key)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        auto it = index.find(key);
        if (it == index.end())
            return tool_fail(t, "no region with the key " + t.text);
        out = it->second;
        return true;
    };

    w.write<uint16_t>(uint16_t(regions.size()));
    for (const Region& r : regions) {
        for (const std::string* s : {&r.key, &r.display, &r.third, &r.fourth, &r.quadrant})
            if (!put_text(w, *s, r.at))
                return false;
        w.write<uint8_t>(uint8_t(r.kind));
        w.write<uint8_t>(uint8_t(r.flag));
        // The parent index and the three surface texts are present only for a nonzero kind, so the
        // record's layout depends on the kind byte written just before.
        if (r.kind != 0) {
            if (!r.has_parent)
                return tool_fail(r.at, "surface region " + r.key + " needs a parent");
            int parent = 0;
            if (!find(r.parent, parent))
                return false;
            w.write<uint16_t>(uint16_t(parent));
            if (!put_text(w, r.extra1, r.at) || !put_text(w, r.extra2, r.at) || !put_text(w, r.palette, r.at))
                return false;
        } else if (r.has_parent || r.has_surface) {
            return tool_fail(r.at, "region " + r.key + " of kind 0 takes no parent or surface names");
        }
        // Tests the last id: first_site 1 with 32767 sites ends at 32767 and passes, and one more
        // site is refused.
        if (r.first_site + int(r.sites.size()) - 1 > 0x7FFF)
            return tool_fail(r.at, "site ids of region " + r.key + " beyond 32767");
        w.write<uint16_t>(uint16_t(r.first_site));
        w.write<uint16_t>(uint16_t(r.sites.size()));
        // With n sites, each id inside a range of n and none repeated, the ids must fill the range
        // without gaps. With first_site 5 and three sites, the ids are 5, 6 and 7 in any order;
        // they are written in source order, not sorted.
        std::vector<bool> seen(r.sites.size(), false);
        for (const Site& s : r.sites) {
            const int slot = s.id - r.first_site;
            if (slot < 0 || slot >= int(r.sites.size()))
                return tool_fail(s.at, "site id " + std::to_string(s.id) + " outside " + std::to_string(r.first_site) +
                                      ".." + std::to_string(r.first_site + int(r.sites.size()) - 1));
            if (seen[size_t(slot)])
                return tool_fail(s.at, "site id " + std::to_string(s.id) + " given twice");
            seen[size_t(slot)] = true;
            const bool planet = s.type >= 1 && s.type <= 3;
            const bool field = s.type == 10 || s.type == 12;
            // Refuses both a missing line and an unwanted one, because the type alone decides
            // which extra fields are written below.
            if (planet != s.has_planet)
                return tool_fail(s.at, planet ? "a site of type 1-3 needs 'planet'" : "'planet' only for types 1-3");
            if (field != s.has_field)
                return tool_fail(s.at, field ? "a site of type 10 or 12 needs 'field'" : "'field' only for types 10, 12");
            w.write<uint16_t>(uint16_t(s.id));
            w.write<uint16_t>(uint16_t(s.type));
            w.write<uint16_t>(uint16_t(s.value));
            for (double p : s.pos)
                w.write<double>(p);
            w.write<uint16_t>(uint16_t(s.links.size()));
            for (const Token& l : s.links) {
                int to = 0;
                if (!find(l, to))
                    return false;
                w.write<uint16_t>(uint16_t(to));
            }
            if (!put_text(w, s.name, s.at) || !put_text(w, s.label, s.at))
                return false;
            if (planet) {
                w.write<int32_t>(s.a70);
                w.write<int32_t>(s.a20);
                w.write<uint8_t>(uint8_t(s.b74));
                w.write<uint16_t>(uint16_t(s.inner));
                w.write<uint16_t>(uint16_t(s.outer));
                w.write<uint16_t>(uint16_t(s.v68));
                if (!put_text(w, s.text24, s.at))
                    return false;
            } else if (field) {
                // A field's tail is shorter than a planet's: it has no a20, no b74 and no text.
                w.write<int32_t>(s.a70);
                w.write<uint16_t>(uint16_t(s.inner));
                w.write<uint16_t>(uint16_t(s.outer));
                w.write<uint16_t>(uint16_t(s.v68));
            }
        }
    }
    return true;
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return tool_write_file(path, bytes, &error_text);
}

}  // namespace

int main(int argc, char** argv)
{
    std::string out;
    std::vector<std::string> sources;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // A "-o" with nothing after it falls through and is taken as a source name. If -o is given
        // more than once, the last one counts.
        if (a == "-o" && i + 1 < argc)
            out = argv[++i];
        else
            sources.push_back(a);
    }
    if (out.empty() || sources.empty()) {
        std::fprintf(stderr, "usage: regcomp -o FILE SOURCE...\n");
        return 2;
    }
    // All sources feed one token list, so keys may refer across files and the order on the command
    // line sets the region order.
    std::vector<Token> tokens;
    for (const std::string& s : sources)
        if (!tool_tokenize(s, tokens, &error_text)) {
            std::fprintf(stderr, "%s\n", error_text.c_str());
            return 1;
        }
    std::vector<Region> regions;
    ByteWriter w;
    // The short-circuit order matters: the output is written only after parsing and building have
    // both succeeded, so a bad source leaves an existing file as it was.
    if (!Parser(std::move(tokens)).parse(regions) || !build(regions, w) || !write_file(out, w.bytes())) {
        std::fprintf(stderr, "%s\n", error_text.c_str());
        return 1;
    }
    return 0;
}
