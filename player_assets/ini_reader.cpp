// The block reader: finding keyed blocks, reading values, skipping blocks.

#include "player_assets/ini_reader.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "player_assets/papi_util.h"

namespace {

// Bytes above 0x7E fail whether char is signed or unsigned: as negative values they miss the lower
// bound, as large ones the upper. Tabs and line ends fail too.
bool printable(char c)
{
    return c >= 0x20 && c <= 0x7E;
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Whether the `n` characters at `text` begin with `key`, without case.
bool begins_with(const char* text, size_t n, const char* key)
{
    const size_t k = std::strlen(key);
    // The slice is not NUL-ended at n, so the length test must come before the comparison.
    if (k > n) return false;
    for (size_t i = 0; i < k; ++i)
        if (lower(text[i]) != lower(key[i])) return false;
    return true;
}

}  // namespace

const char* ini_find_key(const char* position, const char* key)
{
    if (!position) return nullptr;
    // Depth counts from the level of `position`: its own block's '}' takes it from 0 to -1, which
    // ends the search.
    int depth = 0;
    // Stays set across lines, so the '{' may stand on the key's line or on a later one.
    bool found = false;
    const char* p = position;
    while (*p) {
        while (*p && !printable(*p)) ++p;
        if (!*p) break;
        const char* end = p;
        while (*end && *end != '\n' && *end != '\r') ++end;
        size_t length = size_t(end - p);
        if (length > size_t(INI_LINE_MAX)) {
            char text[96];
            std::snprintf(text, sizeof text, "Block file line longer than %d characters cut: %.40s", INI_LINE_MAX, p);
            papi_debug_log(text);
            length = INI_LINE_MAX;
        }
        const char* limit = p + length;
        const char* q = p;
        while (q < limit && (*q == ' ' || *q == '\t')) ++q;
        if (q < limit && *q != ';') {
            if (depth == 0 && key && begins_with(q, size_t(limit - q), key)) found = true;
            for (const char* c = q; c < limit && *c != ';'; ++c) {
                if (*c == '{') {
                    ++depth;
                    if (found && depth == 1) return c + 1;
                } else if (*c == '}') {
                    if (--depth < 0) return key ? nullptr : c + 1;
                }
            }
        }
        // Continues at the true line end, not at `limit`, so the cut tail of a long line is not
        // scanned as a new line.
        p = end;
    }
    return nullptr;
}

const char* ini_next_block(const char* position)
{
    return ini_find_key(position, nullptr);
}

int ini_read_value(const char* position, char* buffer, size_t size)
{
    if (!position) return 0;
    buffer[0] = '\0';
    const char* p = position;
    while (*p && (*p == ' ' || !printable(*p))) ++p;
    const char* value = p;
    while (*p && *p != ';' && *p != ',' && *p != '}') ++p;
    size_t length = size_t(p - value);
    if (length == 0) return 0;
    while (length > 0 && value[length - 1] == ' ') --length;
    size_t copied = length;
    if (copied > size - 1) {
        copied = size - 1;
        char text[112];
        std::snprintf(text, sizeof text, "Block file value longer than %zu characters cut: %.*s", size - 1,
                      int(copied < 48 ? copied : 48), value);
        papi_debug_log(text);
    }
    std::memcpy(buffer, value, copied);
    buffer[copied] = '\0';
    const char after = value[length];
    // The separator is consumed, never a closing brace nor the end of the text.
    const bool separator = after == ',' || after == ';' || after == ' ';
    // Counts the full length, not the copied one, so a cut value is still passed whole. For "
    // 12,5" the answer is 1 + 2 + 1 = 4, and the next read starts at the 5.
    return int(value - position) + int(length) + (separator ? 1 : 0);
}

int ini_value_int(const char* value)
{
    const char* p = value;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    long long n = 0;
    while (*p >= '0' && *p <= '9') {
        // Growth stops once n passes INT_MAX, which keeps it far inside long long while the
        // remaining digits are still walked. "-2147483648" reaches 2147483648 before the sign is
        // applied and so comes out exact.
        if (n <= INT_MAX) n = n * 10 + (*p - '0');
        ++p;
    }
    if (negative) n = -n;
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return int(n);
}
