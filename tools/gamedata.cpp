// gamedata: writes the asset manager's line files from readable tables.
//
//   gamedata items SOURCE OUT     items.ini: 462 fixed-column records
//   gamedata systems SOURCE OUT   systems.ini: 107 records of 22 numbers
//   gamedata soundfx SOURCE OUT   soundfx.ini: 483 message entries and '$'
//
// A source holds '|'-separated rows (a '#' line is a comment) for the
// meaningful records only; every other record is written as filler. The
// output is unsealed; the build seals it. Exit status 0, 1 for a bad source,
// 2 on a usage error.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kItems = 462, kSystems = 107, kMessages = 483;

std::string trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

std::vector<std::string> split(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string f;
    while (std::getline(in, f, '|')) fields.push_back(trim(f));
    return fields;
}

// The rows of a source by their first field (the record number).
bool read_rows(const char* path, size_t fields, std::map<int, std::vector<std::string>>& rows, int limit)
{
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "gamedata: cannot read %s\n", path);
        return false;
    }
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (trim(line).empty() || trim(line)[0] == '#') continue;
        std::vector<std::string> f = split(line);
        char* end = nullptr;
        const long index = f.empty() ? -1 : std::strtol(f[0].c_str(), &end, 10);
        if (f.size() != fields || *end || index < 0 || index >= limit || rows.count(int(index))) {
            std::fprintf(stderr, "%s:%d: expected %zu fields and a new record number below %d\n", path, n, fields,
                         limit);
            return false;
        }
        rows[int(index)] = f;
    }
    return true;
}

// A text placed at a column of the line, the line padded with blanks.
void put(std::string& line, size_t column, const std::string& text, size_t width)
{
    if (line.size() < column + width) line.resize(column + width, ' ');
    line.replace(column, std::min(text.size(), width), text.substr(0, width));
}

bool fits(const std::string& text, size_t width, const char* what, int record)
{
    if (text.size() <= width) return true;
    std::fprintf(stderr, "gamedata: record %d: %s \"%s\" longer than %zu characters\n", record, what, text.c_str(), width);
    return false;
}

// items.ini. Row: kind | name | category | price | bay | type | component |
// displacement | index number (1-9) | default stock | maximum stock.
bool write_items(const char* source, std::ofstream& out)
{
    std::map<int, std::vector<std::string>> rows;
    if (!read_rows(source, 11, rows, kItems)) return false;
    out << "; Item kinds, one line each in kind order (written by tools/gamedata).\n";
    for (int k = 0; k < kItems; ++k) {
        std::vector<std::string> f = rows.count(k) ? rows[k]
                                                   : std::vector<std::string>{std::to_string(k), "ITEM " + std::to_string(k),
                                                                              "MISC", "100", "0", "GD", "NONE", "1", "1",
                                                                              "0", "100"};
        // Each number is followed by a blank before the next field begins.
        if (!fits(f[1], 20, "name", k) || !fits(f[2], 9, "category", k) || !fits(f[3], 6, "price", k) ||
            !fits(f[4], 5, "bay", k) || !fits(f[5], 2, "type", k) || !fits(f[6], 10, "component", k) ||
            !fits(f[7], 4, "displacement", k) || !fits(f[8], 1, "index number", k) || !fits(f[9], 5, "default", k) ||
            !fits(f[10], 6, "maximum", k))
            return false;
        char number[8];
        std::snprintf(number, sizeof number, "%03d", k);
        std::string line;
        put(line, 0, number, 3);
        put(line, 3, f[1], 20);
        put(line, 23, f[3], 7);
        put(line, 30, f[4], 6);
        put(line, 36, f[5], 6);
        put(line, 42, f[6], 13);
        put(line, 55, f[7], 5);
        put(line, 60, f[8], 1);
        put(line, 61, f[2], 14);
        put(line, 75, f[9], 6);
        put(line, 81, f[10], 7);
        out << line << "\n";
    }
    out << "$\n";
    return true;
}

// systems.ini. Row: record | part count | repair time | part kinds (blank
// separated). Number k (1-22) stands right-aligned in columns 4k to 4k + 2.
bool write_systems(const char* source, std::ofstream& out)
{
    std::map<int, std::vector<std::string>> rows;
    if (!read_rows(source, 4, rows, kSystems)) return false;
    out << "; Systems 0-106: part count, 20 part kinds, repair time (tools/gamedata).\n";
    for (int r = 0; r < kSystems; ++r) {
        std::vector<int> numbers(22, 0);
        numbers[21] = 10;
        if (rows.count(r)) {
            const std::vector<std::string>& f = rows[r];
            numbers[0] = std::atoi(f[1].c_str());
            numbers[21] = std::atoi(f[2].c_str());
            std::stringstream parts(f[3]);
            int kind = 0;
            for (int i = 1; i <= 20 && parts >> kind; ++i) numbers[size_t(i)] = kind;
        }
        std::string line;
        for (int k = 1; k <= 22; ++k) {
            const int v = numbers[size_t(k - 1)];
            if (v < -99 || v > 999) {
                std::fprintf(stderr, "gamedata: system %d: number %d does not fit three columns\n", r, v);
                return false;
            }
            char field[8];
            std::snprintf(field, sizeof field, "%3d", v);
            put(line, size_t(4 * k - 1), " ", 1);
            put(line, size_t(4 * k), field, 3);
        }
        out << line << "\n";
    }
    return true;
}

// soundfx.ini. Row: entry | voice ("" for the shared voice) | text.
bool write_soundfx(const char* source, std::ofstream& out)
{
    std::map<int, std::vector<std::string>> rows;
    if (!read_rows(source, 3, rows, kMessages)) return false;
    out << "! The asset manager's messages, entry 0 first (written by tools/gamedata).\n";
    for (int m = 0; m < kMessages; ++m) {
        std::string voice = "PAPI_MSG.WAV", text = "REPORT " + std::to_string(m);
        if (rows.count(m)) {
            if (!rows[m][1].empty()) voice = rows[m][1];
            text = rows[m][2];
        }
        if (text.find('"') != std::string::npos || voice.find(' ') != std::string::npos || text.size() > 200) {
            std::fprintf(stderr, "gamedata: message %d: a voice without blanks, a text without quotes\n", m);
            return false;
        }
        out << voice << " \"" << text << "\"\n";
    }
    out << "$\n";
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: gamedata items|systems|soundfx SOURCE OUT\n");
        return 2;
    }
    const std::string tmp = std::string(argv[3]) + ".new";
    std::ofstream out(tmp, std::ios::binary);
    bool ok = false;
    if (std::strcmp(argv[1], "items") == 0)
        ok = write_items(argv[2], out);
    else if (std::strcmp(argv[1], "systems") == 0)
        ok = write_systems(argv[2], out);
    else if (std::strcmp(argv[1], "soundfx") == 0)
        ok = write_soundfx(argv[2], out);
    else {
        std::fprintf(stderr, "usage: gamedata items|systems|soundfx SOURCE OUT\n");
        return 2;
    }
    out.close();
    if (!ok || !out || std::rename(tmp.c_str(), argv[3]) != 0) {
        std::remove(tmp.c_str());
        if (ok) std::fprintf(stderr, "gamedata: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
