#include "host/win/profile.h"

#include "host/win/files.h"

#include <algorithm>
#include <cstring>

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && is_blank(s[b]))
        ++b;
    while (e > b && is_blank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_name(const std::string& a, const char* b)
{
    size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// Where the line's text begins after its leading blanks.
size_t text_start(const std::string& line)
{
    size_t b = 0;
    while (b < line.size() && is_blank(line[b]))
        ++b;
    return b;
}

// "[name]" with blanks allowed around it and around the name.
bool section_name(const std::string& line, std::string& name)
{
    // Most lines are no section: they are told apart without a copy.
    const size_t b = text_start(line);
    if (b == line.size() || line[b] != '[')
        return false;
    std::string t = trim(line);
    if (t.empty() || t[0] != '[')
        return false;
    size_t close = t.find(']');
    name = trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return true;
}

// Whether the line is "key=value" (as key_line reads it) for that key, told
// without copies, since a lookup tries every line of a section.
bool line_has_key(const std::string& line, const char* key)
{
    const size_t b = text_start(line);
    if (b == line.size() || line[b] == ';' || line[b] == '[')
        return false;
    const size_t eq = line.find('=', b);
    if (eq == std::string::npos)
        return false;
    size_t e = eq;
    while (e > b && is_blank(line[e - 1]))
        --e;
    const size_t n = std::strlen(key);
    if (e - b != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (lower(line[b + i]) != lower(key[i]))
            return false;
    return true;
}

// "key=value"; comment lines (';') and lines without '=' hold no key.
bool key_line(const std::string& line, std::string& key, std::string& value)
{
    std::string t = trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '[')
        return false;
    size_t eq = t.find('=');
    if (eq == std::string::npos)
        return false;
    key = trim(t.substr(0, eq));
    value = trim(t.substr(eq + 1));
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        value = value.substr(1, value.size() - 2);
    return true;
}

size_t copy_out(const std::string& value, char* out, size_t out_size)
{
    if (!out || out_size == 0)
        return 0;
    size_t n = value.size() < out_size - 1 ? value.size() : out_size - 1;
    std::memcpy(out, value.data(), n);
    out[n] = '\0';
    return n;
}

}  // namespace

bool ProfileFile::load(const char* path)
{
    path_ = path ? path : "";
    lines_.clear();
    sections_known_ = false;
    eol_ = "\n";
    exists_ = false;
    stored_.clear();
    std::string bytes;
    if (!files_read_all(path_.c_str(), bytes))
        return !files_exists(path_.c_str());
    exists_ = true;
    stored_ = bytes;
    size_t pos = 0;
    bool crlf_seen = false;
    while (pos < bytes.size()) {
        size_t nl = bytes.find('\n', pos);
        size_t end = nl == std::string::npos ? bytes.size() : nl;
        std::string line = bytes.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
            crlf_seen = true;
        }
        lines_.push_back(Line{line});
        if (nl == std::string::npos)
            break;
        pos = nl + 1;
    }
    if (crlf_seen)
        eol_ = "\r\n";
    return true;
}

void ProfileFile::index_sections() const
{
    if (sections_known_)
        return;
    sections_.clear();
    std::string name;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (section_name(lines_[i].text, name)) {
            sections_.push_back(Section{i, name, {}});
            continue;
        }
        if (sections_.empty())
            continue;
        // The key as line_has_key compares it: from the first non-blank to
        // the blanks before '=', in lower case.
        const std::string& line = lines_[i].text;
        const size_t b = text_start(line);
        if (b == line.size() || line[b] == ';')
            continue;
        const size_t eq = line.find('=', b);
        if (eq == std::string::npos)
            continue;
        size_t e = eq;
        while (e > b && is_blank(line[e - 1]))
            --e;
        std::string key = line.substr(b, e - b);
        for (char& c : key)
            c = lower(c);
        sections_.back().keys.emplace(std::move(key), i);
    }
    sections_known_ = true;
}

int ProfileFile::find_section(const char* section, size_t from) const
{
    index_sections();
    for (const Section& s : sections_)
        if (s.line >= from && same_name(s.name, section))
            return static_cast<int>(s.line);
    return -1;
}

int ProfileFile::find_key(size_t section_line, const char* key) const
{
    index_sections();
    const auto at = std::lower_bound(sections_.begin(), sections_.end(), section_line,
                                     [](const Section& s, size_t line) { return s.line < line; });
    if (at != sections_.end() && at->line == section_line) {
        std::string lowered = key;
        for (char& c : lowered)
            c = lower(c);
        const auto k = at->keys.find(lowered);
        return k == at->keys.end() ? -1 : static_cast<int>(k->second);
    }
    std::string name;
    for (size_t i = section_line + 1; i < lines_.size(); ++i) {
        if (section_name(lines_[i].text, name))
            break;
        if (line_has_key(lines_[i].text, key))
            return static_cast<int>(i);
    }
    return -1;
}

size_t ProfileFile::section_end(size_t section_line) const
{
    std::string name;
    size_t last = section_line;
    for (size_t i = section_line + 1; i < lines_.size(); ++i) {
        if (section_name(lines_[i].text, name))
            break;
        if (!trim(lines_[i].text).empty())
            last = i;
    }
    return last + 1;
}

std::string ProfileFile::get(const char* section, const char* key, const char* default_value) const
{
    if (section && key) {
        for (int s = find_section(section, 0); s >= 0; s = find_section(section, s + 1)) {
            int k = find_key(static_cast<size_t>(s), key);
            if (k >= 0) {
                std::string name, value;
                key_line(lines_[k].text, name, value);
                return value;
            }
        }
    }
    std::string def = default_value ? default_value : "";
    while (!def.empty() && is_blank(def.back()))
        def.pop_back();
    return def;
}

size_t ProfileFile::get(const char* section, const char* key, const char* default_value, char* out,
                        size_t out_size) const
{
    return copy_out(get(section, key, default_value), out, out_size);
}

void ProfileFile::set(const char* section, const char* key, const char* value)
{
    if (!section)
        return;
    // Whatever the change, the section lines are found anew after it.
    struct Forget {
        bool& known;
        ~Forget() { known = false; }
    } forget{sections_known_};
    int first = find_section(section, 0);
    if (!key) {
        if (first < 0)
            return;
        size_t end = static_cast<size_t>(first) + 1;
        std::string name;
        while (end < lines_.size() && !section_name(lines_[end].text, name))
            ++end;
        lines_.erase(lines_.begin() + first, lines_.begin() + static_cast<long>(end));
        return;
    }
    for (int s = first; s >= 0; s = find_section(section, s + 1)) {
        int k = find_key(static_cast<size_t>(s), key);
        if (k < 0)
            continue;
        if (!value) {
            lines_.erase(lines_.begin() + k);
            return;
        }
        std::string name, old;
        key_line(lines_[k].text, name, old);
        std::string v(value);
        v = v.substr(0, v.find_first_of("\r\n"));
        lines_[k].text = name + "=" + v;
        return;
    }
    if (!value)
        return;
    std::string v(value);
    v = v.substr(0, v.find_first_of("\r\n"));
    std::string line = std::string(key) + "=" + v;
    if (first >= 0) {
        lines_.insert(lines_.begin() + static_cast<long>(section_end(static_cast<size_t>(first))),
                      Line{line});
        return;
    }
    lines_.push_back(Line{"[" + std::string(section) + "]"});
    lines_.push_back(Line{line});
}

std::string ProfileFile::text() const
{
    std::string out;
    for (const Line& l : lines_) {
        out += l.text;
        out += eol_;
    }
    return out;
}

bool ProfileFile::save()
{
    std::string bytes = text();
    if (exists_ && bytes == stored_ && files_exists(path_.c_str()))
        return true;
    if (!files_write_atomic(path_.c_str(), bytes.data(), bytes.size()))
        return false;
    exists_ = true;
    stored_ = std::move(bytes);
    return true;
}

size_t profile_get_string(const char* section, const char* key, const char* default_value,
                          char* out, size_t out_size, const char* path)
{
    ProfileFile file;
    if (!file.load(path))
        file = ProfileFile();
    return file.get(section, key, default_value, out, out_size);
}

bool profile_write_string(const char* section, const char* key, const char* value,
                          const char* path)
{
    ProfileFile file;
    if (!file.load(path))
        return false;
    file.set(section, key, value);
    return file.save();
}
