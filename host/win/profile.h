#pragma once
// Private-profile files ("ini" files of "[section]" headers and "key=value"
// lines), read and written the way the game's settings file expects:
// sections and keys compare without regard to case, the first matching key
// wins, blanks around a value and one pair of quotes around it are removed,
// values are cut to fit the caller's buffer (255 characters for the usual
// 256). Writing keeps every other line and comment: an existing key's value
// is replaced in place, a missing key is appended to its section and a
// missing section to the end of the file. Paths are game paths (files.h).

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

// A profile file held in memory: load it once, read and change any number of
// keys, then save it in one atomic write (a new file renamed into place).
class ProfileFile {
public:
    // Loads `path`. A missing file loads as empty (exists() is then false).
    // False only when the file exists but cannot be read.
    bool load(const char* path);
    bool exists() const { return exists_; }
    const std::string& path() const { return path_; }

    // Copies the value of (section, key) into `out` (at most out_size - 1
    // characters, always terminated); the default (null for "", trailing
    // blanks removed) when the key is missing. Returns the characters copied.
    size_t get(const char* section, const char* key, const char* default_value, char* out,
               size_t out_size) const;
    std::string get(const char* section, const char* key, const char* default_value) const;

    // Sets (section, key) to `value`. A value is cut at its first line break
    // so that it cannot add lines. A null value removes the key; a null key
    // removes the whole section.
    void set(const char* section, const char* key, const char* value);

    // Writes the file (new file renamed over the old one). False on failure,
    // the old file then stays as it was. A file whose text is still the one
    // it was loaded or last saved with is not written again.
    bool save();

    // The file's text as save() would write it.
    std::string text() const;

private:
    struct Line {
        std::string text;  // without its line end
    };
    int find_section(const char* section, size_t from) const;
    int find_key(size_t section_line, const char* key) const;
    size_t section_end(size_t section_line) const;

    std::string path_;
    std::vector<Line> lines_;
    // The section lines (index, name and the first line of each key), found
    // once after each change: a file read key by key looks its sections and
    // keys up many times.
    struct Section {
        size_t line;
        std::string name;
        std::unordered_map<std::string, size_t> keys;  // lower-cased key -> its first line
    };
    void index_sections() const;
    mutable std::vector<Section> sections_;
    mutable bool sections_known_ = false;
    std::string eol_ = "\n";
    bool exists_ = false;
    std::string stored_;   // the file's bytes as last loaded or saved, while exists_
};

// One-shot forms: read one key of a file, write one key of a file.
size_t profile_get_string(const char* section, const char* key, const char* default_value,
                          char* out, size_t out_size, const char* path);
bool profile_write_string(const char* section, const char* key, const char* value,
                          const char* path);
