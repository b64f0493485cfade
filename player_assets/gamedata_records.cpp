// Line parsers of the table files, the launch-base texts and the CR LF line
// reader. The conversions read like the C library's: a number skips white
// space, takes an optional sign and its digits, and leaves the field as it
// was when it finds none.

#include "player_assets/gamedata_records.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "player_assets/gamedata.h"
#include "player_assets/papi_util.h"

namespace {

// The terminating zero is not in this set, so the loops that skip white space stop at the end of
// the string without a length check.
bool space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A number at `column` of at most `width` characters after the white space
// ("%3hd"; width 0: no bound, "%d"); false when there is none.
bool scan_int(const char* line, int column, int width, int& out)
{
    const size_t length = std::strlen(line);
    // A negative column or one past the text is refused before the pointer is formed; short lines
    // therefore read as having no number.
    if (column < 0 || size_t(column) >= length) return false;
    const char* p = line + column;
    while (space(*p)) ++p;
    const char* start = p;
    // The width counts from the first character after the white space and includes the sign: with
    // width 3, "  1234" reads 123 and "-123" reads -12.
    auto room = [&] { return width == 0 || p - start < width; };
    bool negative = false;
    if ((*p == '+' || *p == '-') && room()) negative = *p++ == '-';
    long long n = 0;
    bool digits = false;
    while (*p >= '0' && *p <= '9' && room()) {
        // The value stops growing once it passes INT_MAX, so a long run of digits cannot overflow
        // the 64-bit sum; the remaining digits are still consumed and the clamp below settles the
        // result.
        if (n <= INT_MAX) n = n * 10 + (*p - '0');
        digits = true;
        ++p;
    }
    // A lone sign or plain text ends here with the output untouched, which lets callers keep the
    // default already in the field.
    if (!digits) return false;
    if (negative) n = -n;
    out = n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : int(n);
    return true;
}

// A decimal conversion that reads 0 from non-digits.
int decimal(const char* line, int column)
{
    int n = 0;
    return scan_int(line, column, 0, n) ? n : 0;
}

// The character at a column, 0 past the line.
char char_at(const char* line, int column)
{
    return size_t(column) < std::strlen(line) ? line[column] : '\0';
}

// "%Ns": the first word from `column` after white space, at most `width`
// characters, into a field of width + 1 bytes; the field stays as it was
// when there is none.
void scan_word(const char* line, int column, int width, char* out)
{
    // The conversion to size_t turns a negative column into a huge one, so this one test refuses
    // both ends.
    if (size_t(column) >= std::strlen(line)) return;
    const char* p = line + column;
    while (space(*p)) ++p;
    int n = 0;
    while (p[n] && !space(p[n]) && n < width) ++n;
    if (n == 0) return;
    std::memcpy(out, p, size_t(n));
    out[n] = '\0';
}

// Columns of a fixed-width text field, trailing blanks and control bytes cut.
void column_text(const char* line, int column, int width, char* out)
{
    // The text is cut untrimmed and then trimmed in place in the output. The output needs width +
    // 1 bytes, since a full column is followed by the terminator.
    const std::string text = cut_column_text(line, column, width, false);
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
    trim_right(out, int(text.size()) - 1);
}

// Copies as much as fits and terminates it, so a text of size or more characters loses its tail.
// The size must be at least 1, because size - 1 is computed unsigned.
void copy_field(char* out, size_t size, const std::string& text)
{
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

}  // namespace

// --- systems.ini --------------------------------------------------------------------

bool SystemType::Parse(std::istream& stream)
{
    // Reads one record from the stream, skipping lines that start with ';'. At the end of the
    // stream the old values stay as they were; the name is not touched in any case, as it comes
    // through SetName.
    std::string line;
    for (;;) {
        if (!std::getline(stream, line)) return false;
        // getline removes just the line feed, so the carriage return of a CR LF file is dropped
        // here, before the length is measured.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > size_t(SYSTEM_TYPE_LINE_MAX)) {
            papi_debug_log(("SYSTEMS.INI: line longer than 92 characters cut: " + line.substr(0, 40)).c_str());
            line.resize(SYSTEM_TYPE_LINE_MAX);
        }
        // An empty line is not skipped like a comment: it ends the search and yields a record of
        // zeros with a true result.
        if (line.empty() || line[0] != ';') break;
    }
    // Cleared first because scan_int leaves its target alone when it finds no number; a short line
    // thus gives zeros rather than values from the previous record.
    part_count = repair_time = 0;
    for (int16_t& p : parts) p = 0;
    int n = 0;
    if (scan_int(line.c_str(), 3, 3, n)) part_count = int16_t(n);
    // The part numbers stand four columns apart, three digits and a separator: part 0 at column 7,
    // part 1 at 11, part 19 at 83.
    for (int k = 0; k < SYSTEM_TYPE_PARTS; ++k)
        if (scan_int(line.c_str(), 4 * k + 7, 3, n)) parts[k] = int16_t(n);
    if (scan_int(line.c_str(), 87, 3, n)) repair_time = int16_t(n);
    // The count is checked so that a record returned as good never claims more parts than the
    // array holds. A refusal gives the same false as the end of the stream, but the line has been
    // consumed and the log tells the two apart.
    if (part_count < 0 || part_count > SYSTEM_TYPE_PARTS) {
        papi_debug_log(("SYSTEMS.INI: part count " + std::to_string(part_count) + " outside 0-20, record refused: " +
                        line.substr(0, 40))
                           .c_str());
        part_count = repair_time = 0;
        for (int16_t& p : parts) p = 0;
        return false;
    }
    return true;
}

// Null is stored as an empty name, and a name longer than the field is cut.
void SystemType::SetName(const char* text)
{
    copy_field(name, sizeof name, text ? text : "");
}

int SystemType::ReplaceablePartCount() const
{
    // A first part of 999 is left out of the count: a record with part_count 5 then answers 4.
    return parts[0] == 999 ? part_count - 1 : part_count;
}

// --- items.ini ----------------------------------------------------------------------

void ItemRecord::Parse(const char* line)
{
    *this = ItemRecord{};
    column_text(line, 3, 20, name);
    price = uint32_t(decimal(line, 23));
    cargo_bay = uint8_t(decimal(line, 30));
    column_text(line, 36, 2, type);
    column_text(line, 42, 10, component);
    displacement = uint16_t(decimal(line, 55));
    // The file counts from 1 and the field from 0, so '1' is stored as 0 and '3' as 2. A line that
    // ends before this column keeps the default.
    if (const char c = char_at(line, 60)) index_number = uint8_t(c - '1');
    column_text(line, 61, 9, category);
    default_inventory = uint16_t(decimal(line, 75));
    maximum_inventory = uint16_t(decimal(line, 81));
}

void ItemRecord::Print(FILE* out) const
{
    std::fprintf(out, "Item Name     : %s\n", name);
    std::fprintf(out, "Category      : %s\n", category);
    std::fprintf(out, "Price         : %lu\n", static_cast<unsigned long>(price));
    std::fprintf(out, "Cargo Bay     : %u\n", unsigned(cargo_bay));
    std::fprintf(out, "Item Type     : %s\n", type);
    std::fprintf(out, "Sys Component : %s\n", component);
    std::fprintf(out, "Component Disp: %u\n", unsigned(displacement));
    std::fprintf(out, "Index Number  : %u\n", unsigned(index_number));
    std::fprintf(out, "Default Invent: %u\n", unsigned(default_inventory));
    std::fprintf(out, "Maximum Invent: %u\n", unsigned(maximum_inventory));
}

// --- navchart.ini -------------------------------------------------------------------

bool StarSystemRecord::Parse(const char* line)
{
    *this = StarSystemRecord{};
    const char* p = line;
    // The leading colon is optional, so the line may be passed with or without its marker.
    if (*p == ':') ++p;
    std::string fields[10];
    for (std::string& f : fields) {
        const char* end = p;
        while (*end && *end != ',' && *end != '\r' && *end != '\n') ++end;
        f.assign(p, size_t(end - p));
        // The end of the line stops the split and leaves the remaining fields empty, which later
        // read as empty texts and zeros. Fields after the tenth are ignored.
        if (*end != ',') break;
        p = end + 1;
    }
    struct Text {
        const std::string& value;
        char* field;
        size_t size;
    } texts[5] = {{fields[0], name, sizeof name},
                  {fields[1], species, sizeof species},
                  {fields[2], alliance, sizeof alliance},
                  {fields[3], location, sizeof location},
                  {fields[7], image, sizeof image}};
    // All five texts are measured before one is copied, so a refused line leaves a default record
    // and never a half-filled one. Unlike SetName, nothing is cut to fit; size - 1 keeps room for
    // the terminator.
    for (const Text& t : texts)
        if (t.value.size() > t.size - 1) {
            papi_debug_log(("NAVCHART.INI: star system text too long, line skipped: " + t.value.substr(0, 40)).c_str());
            *this = StarSystemRecord{};
            return false;
        }
    for (const Text& t : texts) copy_field(t.field, t.size, t.value);
    // Fields 4 to 6 are the counts, field 7 is the image text copied above, and 8 and 9 are the
    // coordinates: "...,3,1,2,IMG,10,-5" gives 3 planets, 1 starstation, 2 starbases, x 10 and y
    // -5.
    planets = uint8_t(decimal(fields[4].c_str(), 0));
    starstations = uint8_t(decimal(fields[5].c_str(), 0));
    starbases = uint8_t(decimal(fields[6].c_str(), 0));
    x = int16_t(decimal(fields[8].c_str(), 0));
    y = int16_t(decimal(fields[9].c_str(), 0));
    return true;
}

void StarSystemRecord::Print(FILE* out) const
{
    std::fprintf(out, "Name           : %s\n", name);
    std::fprintf(out, "Species        : %s\n", species);
    std::fprintf(out, "Alliance       : %s\n", alliance);
    std::fprintf(out, "Location       : %s\n", location);
    std::fprintf(out, "Planets        : %d\n", int(planets));
    std::fprintf(out, "Starstations   : %d\n", int(starstations));
    std::fprintf(out, "Starbases      : %d\n", int(starbases));
    std::fprintf(out, "Image Filename : %s\n", image);
    std::fprintf(out, "X Coordinate   : %d\n", int(x));
    std::fprintf(out, "Y Coordinate   : %d\n", int(y));
}

void BaseRecord::Parse(const char* line)
{
    *this = BaseRecord{};
    name = cut_column_text(line, 1, 14, true);
    const char flag = char_at(line, 16);
    starbase = flag == 's' || flag == 'S' ? 1 : 0;
    int n = 0;
    // The numbers are stored if found; otherwise the default set by the reset at the top remains.
    if (scan_int(line, 19, 0, n)) tech_level = uint8_t(n);
    scan_word(line, 21, 2, class_level);
    if (scan_int(line, 25, 0, n)) price_level = uint8_t(n);
    if (scan_int(line, 28, 0, n)) security_level = uint8_t(n);
}

// Starts from a fresh entry, which also empties the base lists, so bases must be added after the
// parse. The fixed columns are read one by one; a 3 at column 26 and a 5 at column 28 become 35 in
// tenths.
void NavchartEntry::Parse(const char* line)
{
    *this = NavchartEntry{};
    scan_word(line, 1, 9, name);
    trim_right(name, int(std::strlen(name)) - 1);
    planet_type = char_at(line, 12);
    int n = 0;
    // Four numbers three columns apart, at 14, 17, 20 and 23.
    for (int i = 0; i < 4; ++i)
        if (scan_int(line, 14 + 3 * i, 0, n)) small[i] = uint8_t(n);
    // Wide numbers wrap into the field as they always did, without an
    // overflow on the way.
    tenths = int16_t(int64_t(decimal(line, 26)) * 10 + decimal(line, 28));
    weather = char_at(line, 31);
    temperature = char_at(line, 34);
    if (scan_int(line, 36, 0, n)) moons = uint8_t(n);
    if (scan_int(line, 39, 0, n)) lifeforms = uint8_t(n);
    if (scan_int(line, 42, 0, n)) minerals = uint8_t(n);
    scan_word(line, 45, 8, word);
    trim_right(word, int(std::strlen(word)) - 1);
    if (scan_int(line, 55, 0, n)) map_x = int16_t(n);
    if (scan_int(line, 60, 0, n)) map_y = int16_t(n);
}

// Stores an index into navchart_bases() without checking it; the check happens at look-up, so an
// index may be added before its base is loaded.
void NavchartEntry::AddPrimaryBase(int32_t base)
{
    primary.push_back(base);
}

void NavchartEntry::AddSecondaryBase(int32_t base)
{
    secondary.push_back(base);
}

namespace {

// Resolves position i of a list to its chart base. A bad position and a stored index outside the
// chart both answer the same empty record, which is static because it is returned by reference. A
// reference into the chart lasts only until that vector reallocates.
const BaseRecord& base_of(const std::vector<int32_t>& list, int i)
{
    static const BaseRecord none;
    if (i < 0 || i >= int(list.size())) return none;
    const std::vector<BaseRecord>& bases = navchart_bases();
    const int32_t b = list[size_t(i)];
    return b >= 0 && b < int32_t(bases.size()) ? bases[size_t(b)] : none;
}

}  // namespace

const BaseRecord& NavchartEntry::PrimaryBaseAt(int i) const
{
    return base_of(primary, i);
}

const BaseRecord& NavchartEntry::SecondaryBaseAt(int i) const
{
    return base_of(secondary, i);
}

// --- lbases.ini ---------------------------------------------------------------------

std::string cut_column_text(const char* line, int column, int width, bool trim)
{
    const size_t length = std::strlen(line);
    if (column < 0 || width <= 0 || size_t(column) >= length) return std::string();
    // The width is clamped to what the line still holds: "ABC" from column 1 with width 14 gives
    // "BC".
    std::string text(line + column, std::min(size_t(width), length - size_t(column)));
    if (trim)
        while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n')) text.pop_back();
    return text;
}

// Unlike Text, this does not check n, so callers must stay within 1 to 7.
std::optional<std::string>& LaunchBaseRecord::slot(int n)
{
    // t2 is held first, then t1, then t3 to t7.
    return texts[n == 1 ? 1 : n == 2 ? 0 : n - 1];
}

// Null means the text is absent or n is outside 1 to 7; a text that was read but blank answers ""
// instead. The pointer holds until that text is changed or cleared.
const char* LaunchBaseRecord::Text(int n) const
{
    if (n < 1 || n > 7) return nullptr;
    const std::optional<std::string>& t = texts[n == 1 ? 1 : n == 2 ? 0 : n - 1];
    return t ? t->c_str() : nullptr;
}

void LaunchBaseRecord::Parse(const char* line)
{
    // Start column and width of t1 to t7 in order; the fields adjoin without separators, so each
    // start is the previous start plus its width, as 86 = 54 + 32.
    static const int columns[7][2] = {{0, 16}, {16, 16}, {32, 10}, {42, 12}, {54, 32}, {86, 32}, {118, 32}};
    Clear();
    for (int n = 1; n <= 7; ++n) slot(n) = cut_column_text(line, columns[n - 1][0], columns[n - 1][1], true);
}

// Replaces t5 to t7 from a line that holds just these, at columns 0, 32 and 64; t1 to t4 keep
// their values.
void LaunchBaseRecord::ParseVariant(const char* line)
{
    for (int n = 5; n <= 7; ++n) slot(n) = cut_column_text(line, 32 * (n - 5), 32, true);
}

void LaunchBaseRecord::Clear()
{
    for (std::optional<std::string>& t : texts) t.reset();
}

// Overlays the present texts of the other record and keeps its own where the other has none. A
// present but empty text counts as present and overwrites.
void LaunchBaseRecord::Assign(const LaunchBaseRecord& other)
{
    for (int i = 0; i < 7; ++i)
        if (other.texts[i]) texts[i] = other.texts[i];
}

void LaunchBaseRecord::CopyFrom(const LaunchBaseRecord& other)
{
    // Clearing first makes this a true copy, absent texts included, where Assign alone would
    // merge. The other record must not be this one, or its texts would be gone before the copy.
    Clear();
    Assign(other);
}

// --- CR LF lines --------------------------------------------------------------------

const char* LineReader::ReadLine()
{
    if (!in) return nullptr;
    int n = 0;
    for (;;) {
        const int c = in->get();
        // Text that reaches the end of the stream without CR LF is not handed out as a line.
        if (c == std::char_traits<char>::eof()) return nullptr;
        if (c == '\r') break;
        // One byte is kept for the terminator. An overlong line gives null with the stream left
        // inside it, so the next read would continue mid-line.
        if (n == int(sizeof buffer) - 1) return nullptr;
        buffer[n++] = char(c);
    }
    if (in->get() != '\n') return nullptr;
    buffer[n] = '\0';
    // The result points into the reader's own buffer and is overwritten by the next read. An empty
    // line gives "", not null.
    return buffer;
}

// Searches from the current position, not from the start, and leaves the stream just after the
// match; call Rewind first to search everything. A null from ReadLine, for whatever reason, ends
// the search.
const char* LineReader::FindLine(const char* prefix)
{
    const size_t n = std::strlen(prefix);
    if (n > sizeof buffer - 1) return nullptr;
    while (const char* line = ReadLine())
        if (std::strncmp(line, prefix, n) == 0) return line;
    return nullptr;
}

void LineReader::Rewind()
{
    if (!in) return;
    // Reading past the end sets the fail state, under which seekg would do nothing, so the state
    // is cleared before the seek.
    in->clear();
    in->seekg(0);
}

bool LineReader::AtEnd() const
{
    // peek looks at the next character without consuming it, so the test does not disturb the
    // following ReadLine. A reader without a stream counts as at its end.
    return !in || in->peek() == std::char_traits<char>::eof();
}
