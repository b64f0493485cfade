#pragma once
// The records of the asset manager's table files and their line parsers:
// systems.ini (SystemType), items.ini (ItemRecord), navchart.ini
// (StarSystemRecord, NavchartEntry, BaseRecord) and lbases.ini
// (LaunchBaseRecord), plus the CR LF line reader of the scenario
// descriptions. Each parser fills its record from one line in fixed columns
// (column 0 is the first character); fields past a short line stay cleared.
// The loaders that open, verify and walk these files keep the tables.

#include <cstdint>
#include <cstdio>
#include <istream>
#include <optional>
#include <string>
#include <vector>

constexpr int SYSTEM_TYPE_PARTS = 20;
constexpr int SYSTEM_TYPE_LINE_MAX = 92;

// A ship or craft system: its parts and repair time.
class SystemType {
public:
    // Reads one record line of the stream (';' lines before it skipped):
    // the part count at column 3, part kind k at column 4k + 7, the repair
    // time at column 87, each "%3hd". False when the stream holds no record
    // line, or the part count lies outside 0-20 (the record is then empty
    // and the refusal logged).
    bool Parse(std::istream& stream);
    void SetName(const char* text);
    // The part count, less one when part 0 is 999.
    int ReplaceablePartCount() const;
    // The item kind of part i (0 outside the 20 parts), and the repair time.
    int PartKind(int i) const { return i >= 0 && i < SYSTEM_TYPE_PARTS ? parts[i] : 0; }
    int RepairTime() const { return repair_time; }

    char name[30] = {};
    int16_t part_count = 0;
    int16_t parts[SYSTEM_TYPE_PARTS] = {};
    int16_t repair_time = 0;
};

// One item kind of items.ini.
struct ItemRecord {
    // Columns: name 3-22, price 23, cargo bay 30, type 36-37, component
    // 42-51, displacement 55, index number (character at 60 less '1'),
    // category 61-69, default inventory 75, maximum inventory 81.
    void Parse(const char* line);
    void Print(FILE* out = stdout) const;

    // Look-ups of the item table by kind (gamedata; empty values outside).
    static int CargoBay(int kind);
    static const char* TypeCode(int kind);
    static uint32_t Price(int kind);
    static int DefaultInventory(int kind);
    static int MaximumInventory(int kind);
    static int IndexNumber(int kind);
    static const char* Component(int kind);

    char name[21] = {};
    char category[10] = {};
    uint32_t price = 0;
    uint8_t cargo_bay = 0;
    char type[3] = {};
    char component[11] = {};
    uint16_t displacement = 0;
    uint8_t index_number = 0;
    uint16_t default_inventory = 0;
    uint16_t maximum_inventory = 0;
};

// A star system line of navchart.ini (':' then fields separated by ',').
struct StarSystemRecord {
    // False, and the record cleared, when a text is longer than its field.
    bool Parse(const char* line);
    void Print(FILE* out = stdout) const;

    char name[20] = {};
    char species[12] = {};
    char alliance[10] = {};
    char location[15] = {};
    uint8_t planets = 0, starstations = 0, starbases = 0;
    char image[9] = {};
    int16_t x = 0, y = 0;
};

// A base or station of navchart.ini (',' lines).
struct BaseRecord {
    // Name columns 1-14; starbase flag 's' or 'S' at 16; tech level 19;
    // class level 21-22; price level 25; security level 28.
    void Parse(const char* line);

    uint8_t tech_level = 0;
    char class_level[3] = {};
    uint8_t price_level = 0;
    uint8_t security_level = 0;   // 0 legal, otherwise contraband is traded
    uint8_t starbase = 0;
    std::string name;
};

// A planet of navchart.ini ('.' lines), with the bases of its two lists.
struct NavchartEntry {
    void Parse(const char* line);
    void AddPrimaryBase(int32_t base);
    void AddSecondaryBase(int32_t base);
    // The base record of the i-th index of the list (an empty record past
    // its end or for an index outside the chart's base list).
    const BaseRecord& PrimaryBaseAt(int i) const;
    const BaseRecord& SecondaryBaseAt(int i) const;
    int PrimaryBaseCount() const { return int(primary.size()); }
    int SecondaryBaseCount() const { return int(secondary.size()); }
    int MapX() const { return map_x; }
    int MapY() const { return map_y; }

    char name[10] = {};
    char system_name[32] = {};
    char planet_type = 0;        // 'B', 'G', 'M', 'W'
    uint8_t small[4] = {};
    int16_t tenths = 0;          // whole part x 10 + first decimal
    char weather = 0;            // 'C', 'M', 'V'
    char temperature = 0;        // 'C', 'H', 'T'
    uint8_t moons = 0, lifeforms = 0, minerals = 0;
    std::vector<int32_t> primary, secondary;
    char word[9] = {};
    int16_t map_x = 0, map_y = 0;
};

// A launch base of lbases.ini: seven texts, each absent (null) until set,
// held in the order t2 (the base name of the markets), t1, t3 ... t7.
class LaunchBaseRecord {
public:
    // t1 = columns 0-15, t2 = 16-31, t3 = 32-41, t4 = 42-53, t5 = 54-85,
    // t6 = 86-117, t7 = 118-149.
    void Parse(const char* line);
    // A continuation line, given without its leading blank: t5 = 0-31,
    // t6 = 32-63, t7 = 64-95.
    void ParseVariant(const char* line);
    void Clear();
    void Free() { Clear(); }
    // Copies every text that `other` has set.
    void Assign(const LaunchBaseRecord& other);
    // A cleared copy of `other`.
    void CopyFrom(const LaunchBaseRecord& other);
    // Text n (1-7), null when absent.
    const char* Text(int n) const;

private:
    std::optional<std::string> texts[7];   // t2, t1, t3, t4, t5, t6, t7
    std::optional<std::string>& slot(int n);
};

// Columns c .. c + width - 1 of the line as far as they exist ("" when c
// lies beyond it); with trim, trailing blanks, CR and LF cut.
std::string cut_column_text(const char* line, int column, int width, bool trim);

// Reads CR LF lines from a stream.
class LineReader {
public:
    void Attach(std::istream* stream) { in = stream; }
    // The next line without its CR LF; null for a line longer than 255
    // characters, one not ended by CR LF, or at the end.
    const char* ReadLine();
    // Reads lines until one begins with `prefix` (case-sensitive); null when
    // none does or a line is not well formed.
    const char* FindLine(const char* prefix);
    void Rewind();
    bool AtEnd() const;

private:
    std::istream* in = nullptr;
    char buffer[256] = {};
};
