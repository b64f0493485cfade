// The line and token reader the four definition files share, their
// numbers and names, the engine archive's files and the fatal box.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "host/win/dialog.h"
#include "platform/resource.h"
#include "terrain/pte2.h"

char pte2LineBuffer[PTE2_LINE];
char pte2Tokens[PTE2_TOKENS][PTE2_TOKEN];
int pte2TokenCount = 0;
void (*pte2LogSink)(const char* text) = nullptr;

namespace {

// One line of at most 511 characters, through its line feed; a longer line
// is taken in pieces, as a buffered line read takes it. False at the end.
bool read_line(Pte2Stream* s, char* out)
{
    if (!s->data || s->pos >= s->size) {
        out[0] = '\0';
        return false;
    }
    // A line feed is found in the characters the buffer can take; one just
    // past them stays for the next read.
    const char* start = s->data + s->pos;
    const size_t span = std::min(s->size - s->pos, size_t(PTE2_LINE - 1));
    const char* feed = static_cast<const char*>(std::memchr(start, '\n', span));
    const size_t n = feed ? size_t(feed - start) : span;
    std::memcpy(out, start, n);
    out[n] = '\0';
    s->pos += n + (feed ? 1 : 0);
    return true;
}

// A set of separator characters, looked up by character (the terminating
// zero is none of them).
struct Separators {
    bool in[256] = {};
    explicit Separators(const char* list)
    {
        for (const char* c = list; *c; ++c) in[static_cast<unsigned char>(*c)] = true;
    }
    bool operator()(char c) const { return in[static_cast<unsigned char>(c)]; }
};

// Splits a line at the separators into the token slots from slot 0; at most
// 68 tokens of 63 characters (the rest of a longer token is dropped).
// A token that begins with ';' ends the line.
int split(const char* line, const Separators& separator)
{
    int count = 0;
    const char* p = line;
    while (*p) {
        while (*p && separator(*p)) ++p;
        if (!*p || *p == ';') break;
        const char* start = p;
        while (*p && !separator(*p)) ++p;
        if (count < PTE2_TOKENS) {
            const size_t length = std::min<size_t>(size_t(p - start), PTE2_TOKEN - 1);
            std::memcpy(pte2Tokens[count], start, length);
            pte2Tokens[count][length] = '\0';
            ++count;
        }
    }
    return count;
}

}  // namespace

int pte2NextToken(Pte2Stream* stream)
{
    for (int slot = 3; slot <= 5; ++slot) pte2Tokens[slot][0] = '\0';
    pte2TokenCount = 0;
    if (!read_line(stream, pte2LineBuffer)) return -1;
    if (pte2LineBuffer[0] == ';') return 0;
    // The definition files end their lines with CR LF: the CR goes.
    const size_t length = std::strlen(pte2LineBuffer);
    if (length > 0 && pte2LineBuffer[length - 1] == '\r') pte2LineBuffer[length - 1] = '\0';
    static const Separators separators(" ,=:\t\n");
    pte2TokenCount = split(pte2LineBuffer, separators);
    return pte2TokenCount;
}

int pte2NextWord(const char* header, Pte2Stream* stream)
{
    // The header search keeps the token slots as they are: only the block's
    // own lines fill them.
    char line[PTE2_LINE];
    static const Separators separator(" =:\t\n\r");
    while (read_line(stream, line)) {
        const char* p = line;
        while (*p) {
            while (*p && separator(*p)) ++p;
            const char* start = p;
            while (*p && !separator(*p)) ++p;
            if (p > start && std::string_view(start, size_t(p - start)).find(header) != std::string_view::npos)
                return 1;
        }
    }
    return -1;
}

int32_t pte2Int(const char* token)
{
    // The leading decimal integer, as a C runtime's atoi reads it, held to
    // the 32-bit range.
    const char* p = token;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    int64_t value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p++ - '0');
        if (value > int64_t(INT32_MAX) + 1) value = int64_t(INT32_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    return int32_t(value);
}

double pte2Double(const char* token)
{
    // Decimal digits, a point and an exponent only: no hexadecimal, no
    // infinity or not-a-number words.
    const char* p = token;
    while (*p == ' ' || *p == '\t') ++p;
    const char* start = p;
    if (*p == '+' || *p == '-') ++p;
    const char* digits = p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (p == digits || (p == digits + 1 && *digits == '.')) return 0.0;
    if (*p == 'e' || *p == 'E') {
        const char* e = p + 1;
        if (*e == '+' || *e == '-') ++e;
        if (*e >= '0' && *e <= '9') {
            p = e;
            while (*p >= '0' && *p <= '9') ++p;
        }
    }
    const std::string number(start, size_t(p - start));
    const double value = std::strtod(number.c_str(), nullptr);
    return std::isfinite(value) ? value : (value < 0 ? -1.0e300 : 1.0e300);
}

float pte2Float(const char* token)
{
    const double value = pte2Double(token);
    return float(std::clamp(value, -3.0e38, 3.0e38));
}

void pte2CopyName(char* field, size_t width, const char* text)
{
    if (width == 0) return;
    std::snprintf(field, width, "%s", text ? text : "");
}

void pte2Log(const std::string& text)
{
    std::fprintf(stderr, "terrain: %s\n", text.c_str());
    if (pte2LogSink) pte2LogSink(("terrain: " + text + "\n").c_str());
}

bool pte2ReadFile(const char* name, std::string* out)
{
    if (pte2Archives[0] == 0) return false;
    ResMember* member = ResFindMember(pte2Archives[0], name);
    if (!member) return false;
    const unsigned char* bytes = ResReadMember(pte2Archives[0], member);
    if (!bytes || member->size < 0) return false;
    out->assign(reinterpret_cast<const char*>(bytes), size_t(member->size));
    return true;
}

void pte2Fatal(const std::string& text)
{
    message_box(nullptr, text.c_str(), "PTE2 Error", MSGBOX_OK | MSGBOX_ERROR);
    // A failure status, so that a launcher or a script sees the game did not start.
    std::exit(1);
}
