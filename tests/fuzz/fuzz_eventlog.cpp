// Fuzz target of the event log "save\player.log" as the Commlink reads it:
// lines ended by NUL or LF of any length, wrapped for the log's column with
// a fixed font metric (6 pixels a character).
#include <cstring>
#include <string>

#include "frontend/commlink.h"
#include "tests/fuzz/fuzz_targets.h"

namespace {

int six_pixels(const char* text) { return 6 * int(std::strlen(text)); }

}  // namespace

FUZZ_TARGET(eventlog)
{
    PapiList<std::string> lines;
    const int count = commlink_wrap_log(reinterpret_cast<const char*>(data), size, lines, six_pixels);
    // Every byte counts once at most, with one for each line's end.
    if (count < 0 || size_t(count) > 2 * size + 1) __builtin_trap();
    for (const std::string* line : lines) {
        // Each piece fits the column; no piece holds a line end.
        if (six_pixels(line->c_str()) > COMMLINK_COLUMN_WIDTH) __builtin_trap();
        if (line->find('\n') != std::string::npos || line->size() != std::strlen(line->c_str())) __builtin_trap();
    }
    const int last = commlink_last_page(lines.Count());
    if (last < 0 || last % COMMLINK_PAGE_LINES != 0 || (lines.Count() > 0 && last >= lines.Count())) __builtin_trap();
    return 0;
}
