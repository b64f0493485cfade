/*
 * Splits a text into lines, takes a name and three integers from each, and keeps the packed colour
 * in a map that Lookup searches. Parse can be called repeatedly: later texts add to the map or
 * replace its entries. A bad line is skipped without stopping the rest.
 */
#include "engine/graphics/colourtable.h"

#include <cctype>
#include <cstdlib>

namespace {

bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// One signed decimal integer at p (after blanks), as 32 bits; false when
// none starts there.
bool read_int(const std::string& line, size_t& p, uint32_t* out)
{
    while (p < line.size() && is_space(line[p])) ++p;
    size_t q = p;
    bool negative = false;
    if (q < line.size() && (line[q] == '+' || line[q] == '-')) negative = line[q++] == '-';
    if (q >= line.size() || !std::isdigit(static_cast<unsigned char>(line[q]))) return false;
    // Unsigned arithmetic wraps instead of overflowing; -1 comes out as 0xFFFFFFFF.
    uint32_t v = 0;
    while (q < line.size() && std::isdigit(static_cast<unsigned char>(line[q])))
        v = v * 10u + uint32_t(line[q++] - '0');
    // The position moves only on success, past the last digit.
    p = q;
    *out = negative ? 0u - v : v;
    return true;
}

}  // namespace

void ColourTable::Parse(const char* text, size_t length)
{
    if (!text) return;
    size_t pos = 0;
    while (pos < length) {
        size_t end = pos;
        while (end < length && text[end] != '\n') ++end;
        const std::string line(text + pos, end - pos);
        pos = end < length ? end + 1 : end;

        size_t p = 0;
        while (p < line.size() && is_space(line[p])) ++p;
        const size_t name_start = p;
        while (p < line.size() && !is_space(line[p])) ++p;
        if (p == name_start || p - name_start > MAX_NAME) continue;
        const std::string name = line.substr(name_start, p - name_start);
        uint32_t rgb[3];
        if (!read_int(line, p, &rgb[0]) || !read_int(line, p, &rgb[1]) || !read_int(line, p, &rgb[2])) continue;
        // "sky 1 2 3" stores 0x010203.
        colours[name] = rgb[0] << 16 | rgb[1] << 8 | rgb[2];
    }
}

uint32_t ColourTable::Lookup(const char* name) const
{
    if (!name) return NOT_FOUND;
    auto it = colours.find(name);
    // A stored 0x1F1F1F cannot be told from a missing name.
    return it == colours.end() ? NOT_FOUND : it->second;
}
