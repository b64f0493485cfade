/*
 * Reads a text file of [section] and key=value lines, answers lookups without regard to ASCII
 * case, and writes changes back with untouched lines kept as they were. Loading fills one byte
 * buffer that split_lines cuts into positions and lengths, so the buffer must not change
 * afterwards; new and edited lines live in separate strings. A lookup goes by section name to the
 * matching sections, then through a hash table of keys that each section builds on first use. The
 * two free functions at the end load the file anew on each call.
 */
#include "host/win/profile.h"

#include "host/win/files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// Marks a free slot in a section's key table; 0 cannot, since it is the position of the first
// line.
constexpr uint32_t kNoLine = 0xFFFFFFFFu;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && is_blank(s[b]))
        ++b;
    while (e > b && is_blank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// Folds only ASCII letters, whatever the locale; bytes from 0x80 up must match exactly.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = lower(c);
    return out;
}

bool same_name(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// FNV-1a over the lower-case text.
uint64_t name_hash(std::string_view s)
{
    uint64_t h = 1469598103934665603ull;
    for (char c : s) {
        // Folding case here keeps the hash in step with same_name: names that compare equal must
        // start probing at the same slot.
        h ^= static_cast<unsigned char>(lower(c));
        h *= 1099511628211ull;
    }
    return h;
}

// "[name]" with blanks allowed around it and around the name; an unclosed
// bracket still opens a section.
bool section_name(std::string_view line, std::string_view& name)
{
    const std::string_view t = trim(line);
    if (t.empty() || t[0] != '[')
        return false;
    const size_t close = t.find(']');
    // Text after the bracket is ignored: "[ Video ] x" gives "Video", and so does "[Video" without
    // a bracket.
    name = trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    return true;
}

// The key of a "key=value" line: from its first non-blank to the blanks
// before the first '='. False for comment lines (';') and lines without '='.
bool line_key(std::string_view line, std::string_view& key)
{
    size_t b = 0;
    while (b < line.size() && is_blank(line[b]))
        ++b;
    // Only the first non-blank character decides, so a ';' further along the line is part of the
    // key or value.
    if (b == line.size() || line[b] == ';' || line[b] == '[')
        return false;
    const size_t eq = line.find('=', b);
    if (eq == std::string_view::npos)
        return false;
    size_t e = eq;
    while (e > b && is_blank(line[e - 1]))
        --e;
    key = line.substr(b, e - b);
    return true;
}

// The value of a key line: blanks around it and one pair of quotes removed.
std::string_view line_value(std::string_view line)
{
    // Splits at the first '=', so "a=b=c" has the value "b=c". Callers pass only lines that
    // line_key accepted.
    std::string_view v = trim(line.substr(line.find('=') + 1));
    // Quotes protect blanks at the ends of a value. The length test keeps a lone quote character
    // from counting as a pair.
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0])
        v = v.substr(1, v.size() - 2);
    return v;
}

// Cuts the value to fit and returns the length without the terminator: ten characters into a
// buffer of 8 copy 7 and return 7.
size_t copy_out(std::string_view value, char* out, size_t out_size)
{
    if (!out || out_size == 0)
        return 0;
    size_t n = value.size() < out_size - 1 ? value.size() : out_size - 1;
    std::memcpy(out, value.data(), n);
    out[n] = '\0';
    return n;
}

// A value without the line break and whatever follows it.
std::string one_line(const char* value)
{
    // A line break inside a value would turn its remainder into a separate line at the next load.
    // The value must not be null; set checks that first.
    std::string v(value);
    return v.substr(0, v.find_first_of("\r\n"));
}

}  // namespace

void ProfileFile::reset(const char* path)
{
    path_ = path ? path : "";
    bytes_.clear();
    owned_.clear();
    head_.clear();
    sections_.clear();
    by_name_.clear();
    eol_ = "\n";
    exists_ = false;
    truncated_ = false;
    changed_ = false;
    plain_ = false;
}

// A file that does not exist counts as loaded and empty, with exists_ left false. False means the
// file is there but could not be opened or read, so a caller can avoid overwriting it.
bool ProfileFile::load(const char* path, size_t max_bytes)
{
    reset(path);
    FILE* f = files_open(path_.c_str(), "rb");
    if (!f)
        return !files_exists(path_.c_str());
    // The size only reserves memory; the loop below reads until the end of the file or the bound.
    uint64_t size = 0;
    if (files_size(path_.c_str(), size))
        bytes_.reserve(size_t(std::min<uint64_t>(size, max_bytes)));
    char chunk[65536];
    bool failed = false;
    while (bytes_.size() < max_bytes) {
        const size_t want = std::min(sizeof chunk, max_bytes - bytes_.size());
        const size_t got = std::fread(chunk, 1, want, f);
        bytes_.append(chunk, got);
        if (got < want) {
            failed = std::ferror(f) != 0;
            break;
        }
    }
    // A buffer filled exactly to the bound may hold the whole file, so one more byte is tried
    // before anything is cut.
    if (!failed && bytes_.size() == max_bytes && std::fgetc(f) != EOF)
        keep_whole_lines(max_bytes);
    std::fclose(f);
    if (failed) {
        bytes_.clear();
        return false;
    }
    split_lines();
    return true;
}

void ProfileFile::load_text(const char* path, std::string bytes, size_t max_bytes)
{
    reset(path);
    bytes_ = std::move(bytes);
    if (bytes_.size() > max_bytes)
        keep_whole_lines(max_bytes);
    split_lines();
}

void ProfileFile::keep_whole_lines(size_t max_bytes)
{
    // More than the bound: keep the whole lines within it.
    truncated_ = true;
    bytes_.resize(std::min(bytes_.size(), max_bytes));
    // With a bound of 10, "a=1\nb=2\nc=3\n" is first cut to "a=1\nb=2\nc="; the last break is at
    // 7, so 8 bytes and two whole lines stay. Without any break nothing is kept.
    const size_t last = bytes_.rfind('\n');
    bytes_.resize(last == std::string::npos ? 0 : last + 1);
}

void ProfileFile::split_lines()
{
    exists_ = true;
    size_t pos = 0;
    bool crlf_seen = false, lf_seen = false, cut = false;
    // Lines before the first header go to head_. The pointer is taken afresh after each push_back,
    // which may move the sections.
    std::vector<Line>* into = &head_;
    while (pos < bytes_.size()) {
        const size_t nl = bytes_.find('\n', pos);
        const size_t end = nl == std::string::npos ? bytes_.size() : nl;
        // Line lengths have 32 bits; a longer line is shortened and remembered in `cut`, so the
        // file does not count as plain.
        cut = cut || end - pos > UINT32_MAX;
        Line line{pos, uint32_t(std::min<size_t>(end - pos, UINT32_MAX)), -1};
        if (line.length > 0 && bytes_[pos + line.length - 1] == '\r') {
            --line.length;
            crlf_seen = true;
        } else if (nl != std::string::npos) {
            lf_seen = true;
        }
        std::string_view name;
        if (section_name(view(line), name)) {
            sections_.push_back(Section{line, lowered(name), {}, {}, 0, false});
            into = &sections_.back().lines;
        } else {
            into->push_back(line);
        }
        if (nl == std::string::npos)
            break;
        pos = nl + 1;
    }
    if (crlf_seen)
        eol_ = "\r\n";
    // Plain means text() would give back exactly these bytes: one kind of line end, a final break
    // and no shortened line. save relies on this to skip writing.
    plain_ = !cut && !(crlf_seen && lf_seen) && (bytes_.empty() || bytes_.back() == '\n');
    index_names();
}

std::string_view ProfileFile::view(const Line& l) const
{
    if (l.owned >= 0)
        return owned_[size_t(l.owned)];
    return std::string_view(bytes_).substr(l.pos, l.length);
}

// Adding a string can move the others, so a view of an owned line must not be used after this
// call.
ProfileFile::Line ProfileFile::own(std::string text)
{
    owned_.push_back(std::move(text));
    return Line{0, 0, int32_t(owned_.size() - 1)};
}

// Positions are stored in file order, so front() is the first section of a name. Removing a
// section shifts those after it, which calls for a rebuild.
void ProfileFile::index_names()
{
    by_name_.clear();
    for (size_t i = 0; i < sections_.size(); ++i)
        by_name_[sections_[i].name].push_back(uint32_t(i));
}

void ProfileFile::index_add(const Section& s, uint32_t line) const
{
    std::string_view key;
    if (!line_key(view(s.lines[line]), key))
        return;
    // At most half the slots are used, so every probe ends at a free one. Sixteen slots hold 8
    // keys; the ninth gives 18 > 16 and doubles the table.
    if ((s.keys + 1) * 2 > s.slots.size()) {
        // Grow to twice the size and place every key again.
        std::vector<uint32_t> old = std::move(s.slots);
        s.slots.assign(old.empty() ? 16 : old.size() * 2, kNoLine);
        s.keys = 0;
        for (uint32_t l : old)
            if (l != kNoLine)
                index_add(s, l);
    }
    // Works as a remainder because the table size is always a power of two.
    const size_t mask = s.slots.size() - 1;
    for (size_t at = size_t(name_hash(key)) & mask;; at = (at + 1) & mask) {
        const uint32_t there = s.slots[at];
        if (there == kNoLine) {
            s.slots[at] = line;
            ++s.keys;
            return;
        }
        std::string_view other;
        line_key(view(s.lines[there]), other);
        if (same_name(other, key))
            return;  // the first line of a key wins
    }
}

// Fills the table in line order, so the first of several equal keys is the one found. It runs
// inside const lookups, which therefore do write to the section.
void ProfileFile::index(const Section& s) const
{
    if (s.indexed)
        return;
    s.slots.clear();
    s.keys = 0;
    for (size_t i = 0; i < s.lines.size(); ++i)
        index_add(s, uint32_t(i));
    s.indexed = true;
}

int ProfileFile::find_key(const Section& s, const char* key) const
{
    index(s);
    // A section without key lines has no table, and the mask below would be meaningless.
    if (s.slots.empty())
        return -1;
    const std::string_view k(key);
    const size_t mask = s.slots.size() - 1;
    for (size_t at = size_t(name_hash(k)) & mask;; at = (at + 1) & mask) {
        const uint32_t there = s.slots[at];
        if (there == kNoLine)
            return -1;
        std::string_view other;
        line_key(view(s.lines[there]), other);
        if (same_name(other, k))
            return int(there);
    }
}

// Sections sharing a name are searched in file order. A key present with an empty value yields
// that empty value, not the default. The view points into the file's storage or the default, so
// both get methods copy it at once.
std::string_view ProfileFile::value_of(const char* section, const char* key, const char* default_value) const
{
    if (section && key) {
        const auto named = by_name_.find(lowered(section));
        if (named != by_name_.end()) {
            for (uint32_t i : named->second) {
                const Section& s = sections_[i];
                const int k = find_key(s, key);
                if (k >= 0)
                    return line_value(view(s.lines[size_t(k)]));
            }
        }
    }
    std::string_view def = default_value ? default_value : "";
    while (!def.empty() && is_blank(def.back()))
        def.remove_suffix(1);
    return def;
}

std::string ProfileFile::get(const char* section, const char* key, const char* default_value) const
{
    return std::string(value_of(section, key, default_value));
}

size_t ProfileFile::get(const char* section, const char* key, const char* default_value, char* out,
                        size_t out_size) const
{
    return copy_out(value_of(section, key, default_value), out, out_size);
}

// A null key removes the first section of that name, and a null value removes the key's first
// line. Otherwise the key's line is replaced where it stands, or added if no section of the name
// has it.
void ProfileFile::set(const char* section, const char* key, const char* value)
{
    if (!section)
        return;
    const auto named = by_name_.find(lowered(section));
    if (!key) {
        if (named == by_name_.end())
            return;
        sections_.erase(sections_.begin() + named->second.front());
        index_names();
        changed_ = true;
        return;
    }
    if (named != by_name_.end()) {
        for (uint32_t i : named->second) {
            Section& s = sections_[i];
            const int k = find_key(s, key);
            if (k < 0)
                continue;
            if (!value) {
                s.lines.erase(s.lines.begin() + k);
                // The table holds line positions, and those after `k` have shifted. Once rebuilt,
                // it can find a later duplicate of the removed key.
                s.indexed = false;
                changed_ = true;
                return;
            }
            const std::string_view old = view(s.lines[size_t(k)]);
            std::string_view name;
            line_key(old, name);
            // The key keeps its spelling from the file: setting "width" to 800 turns "Width = 640"
            // into "Width=800".
            std::string line = std::string(name) + "=" + one_line(value);
            // A line that already reads as this value is kept as the
            // player wrote it.
            if (line_value(line) != line_value(old)) {
                s.lines[size_t(k)] = own(std::move(line));
                changed_ = true;
            }
            return;
        }
    }
    if (!value)
        return;
    const Line line = own(std::string(key) + "=" + one_line(value));
    changed_ = true;
    if (named != by_name_.end()) {
        // After the section's last line that is not blank.
        Section& s = sections_[named->second.front()];
        // With lines "a=1", "b=2" and a blank one, `at` stops at 2, so the new key stays with its
        // section and the blank still separates it from the next.
        size_t at = s.lines.size();
        while (at > 0 && trim(view(s.lines[at - 1])).empty())
            --at;
        s.lines.insert(s.lines.begin() + long(at), line);
        // Only blank lines moved: the table stays true.
        if (s.indexed)
            index_add(s, uint32_t(at));
        return;
    }
    // The header keeps the name as given, while the lookup name is trimmed and lowered like one
    // read from a file. Appending leaves earlier positions valid, so one entry is enough.
    sections_.push_back(Section{own("[" + std::string(section) + "]"), lowered(trim(section)), {line}, {}, 0, false});
    by_name_[sections_.back().name].push_back(uint32_t(sections_.size() - 1));
}

std::string ProfileFile::text() const
{
    // Two passes over the lines: the size, then the text in one block.
    auto each_line = [this](auto&& f) {
        for (const Line& l : head_)
            f(view(l));
        for (const Section& s : sections_) {
            f(view(s.header));
            for (const Line& l : s.lines)
                f(view(l));
        }
    };
    // Each line, including the last, gets eol_, so a file with mixed line ends comes out with one
    // kind.
    size_t total = 0;
    each_line([&](std::string_view l) { total += l.size() + eol_.size(); });
    std::string out;
    out.reserve(total);
    each_line([&](std::string_view l) {
        out += l;
        out += eol_;
    });
    return out;
}

bool ProfileFile::save()
{
    // An unchanged file that is not plain is still rewritten, with uniform line ends. If writing
    // fails the flags stay as they were, so a later save tries again.
    if (exists_ && plain_ && !changed_ && files_exists(path_.c_str()))
        return true;
    const std::string bytes = text();
    if (!files_write_atomic(path_.c_str(), bytes.data(), bytes.size()))
        return false;
    exists_ = true;
    plain_ = true;
    changed_ = false;
    return true;
}

size_t profile_get_string(const char* section, const char* key, const char* default_value,
                          char* out, size_t out_size, const char* path)
{
    ProfileFile file;
    // A file that cannot be read is replaced by an empty one, so the caller gets the default.
    if (!file.load(path))
        file = ProfileFile();
    return file.get(section, key, default_value, out, out_size);
}

bool profile_write_string(const char* section, const char* key, const char* value,
                          const char* path)
{
    ProfileFile file;
    // Stopping here keeps an existing but unreadable file from being replaced by one holding only
    // the new key.
    if (!file.load(path))
        return false;
    file.set(section, key, value);
    return file.save();
}
