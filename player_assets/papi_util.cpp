// Game-time texts, the asset manager's debug log, the working folder,
// trim_right and the index draw.

#include "player_assets/papi_util.h"

#include <cstdio>

#include "host/win/files.h"
#include "vxflight/view/drawsource.h"

namespace {

std::string g_game_folder;

struct GameDate {
    int year, month, day, hour, minute;
};

// The minute count read as minutes after 1 January 1970 (Gregorian), 1030
// added to the year: minute 0 is 01/01/3000 00:00.
GameDate game_date(uint32_t minutes)
{
    const int64_t days = minutes / 1440;
    const int64_t of_day = minutes % 1440;
    // 719468 days lie between 1 March of year 0 and 1 January 1970. Counting years from March puts
    // the leap day last, so one formula covers the month lengths. Minute 0 gives era 4, doe
    // 135080, yoe 369, doy 306 and mp 10, hence day 1, month 1 and year 1970 before the 1030 is
    // added.
    const int64_t z = days + 719468;
    const int64_t era = z / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return {int(year + 1030), int(month), int(day), int(of_day / 60), int(of_day % 60)};
}

}  // namespace

const char* format_game_date(uint32_t minutes)
{
    static char text[16];
    const GameDate d = game_date(minutes);
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", d.month, d.day, d.year);
    return text;
}

const char* format_game_clock(uint32_t minutes)
{
    static char text[8];
    const GameDate d = game_date(minutes);
    std::snprintf(text, sizeof text, "%02d:%02d", d.hour, d.minute);
    return text;
}

const char* format_game_time(uint32_t minutes)
{
    static char text[24];
    const GameDate d = game_date(minutes);
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d", d.month, d.day, d.year, d.hour, d.minute);
    return text;
}

bool papi_debug_log_on = true;

void papi_debug_log(const char* text)
{
    papi_debug_log_lines(text, 1);
}

void papi_debug_log_lines(const char* text, size_t count)
{
    if (!papi_debug_log_on || count == 0) return;
    const std::string line = std::string(text ? text : "") + '\n';
    // The size the file would have before each line, started anew above the
    // limit: only the lines after the last new start are written.
    uint64_t size = 0;
    const bool present = files_size(PAPI_DEBUG_LOG, size);
    if (!present) size = 0;
    bool anew = false;
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        // The test comes before the line is added, so the file may pass the limit by one line: at
        // 16384 bytes a 100-byte line still goes in, and the next one finds 16484 and starts anew.
        if (size > PAPI_DEBUG_LOG_LIMIT) {
            anew = true;
            size = 0;
            kept = 0;
        }
        size += line.size();
        ++kept;
    }
    // The delete must come before the open, since "ab" would otherwise append to the old contents.
    if (anew && present) files_delete(PAPI_DEBUG_LOG);
    FILE* f = files_open(PAPI_DEBUG_LOG, "ab");
    if (!f) return;
    for (size_t i = 0; i < kept; ++i) std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
}

void store_working_dir()
{
    g_game_folder = files_current_folder();
}

const std::string& game_folder()
{
    return g_game_folder;
}

void game_folder_clear()
{
    g_game_folder.clear();
    g_game_folder.shrink_to_fit();
}

// The caller's pos must lie inside the buffer; a NUL also counts as at most 32, so pos may be past
// the text's end. For "AB" and two blanks, pos 3 returns 1.
int16_t trim_right(char* text, int pos)
{
    while (pos >= 0 && static_cast<signed char>(text[pos]) <= 32) text[pos--] = '\0';
    return static_cast<int16_t>(pos);
}

int rand_index(int k)
{
    // This returns before drawing, so an empty choice uses no random number, while k = 1 draws one
    // and still gives 0.
    if (k <= 0) return 0;
    const int i = static_cast<int>(rand_float(static_cast<float>(k)));
    return i >= k ? k - 1 : i;
}
