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
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A profile file held in memory: load it once, read and change any number of
// keys, then save it in one atomic write (a new file renamed into place).
// Loading, every lookup and every change cost time in proportion to the
// lines they touch, not to the file: a file of millions of keys reads and
// writes in one pass.
class ProfileFile {
public:
    // Loads `path`. A missing file loads as empty (exists() is then false).
    // False only when the file exists but cannot be read. With a bound, only
    // the whole lines within the file's first `max_bytes` bytes are read
    // (truncated() then tells that there was more).
    bool load(const char* path, size_t max_bytes = SIZE_MAX);
    // Loads the file at `path` from its bytes, already read or held in
    // memory: what load() makes of the bytes it reads (the same bound).
    void load_text(const char* path, std::string bytes, size_t max_bytes = SIZE_MAX);
    bool exists() const { return exists_; }
    bool truncated() const { return truncated_; }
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
    // Whether a set() since the load or the last save changed the file's text.
    bool changed() const { return changed_; }

    // Writes the file (new file renamed over the old one). False on failure,
    // the old file then stays as it was. A file that no set() has changed
    // since it was loaded or last saved is not written again, unless its
    // line ends were not the ones it is written with (one missing at the
    // end, or LF and CR LF mixed).
    bool save();

    // The file's text as save() would write it.
    std::string text() const;

private:
    // A line without its line end: a piece of the loaded bytes, or a line
    // the file was given by set() (owned >= 0: its index in owned_).
    struct Line {
        size_t pos = 0;
        uint32_t length = 0;
        int32_t owned = -1;
    };
    // A "[name]" line and the lines after it up to the next section. Its
    // keys are found through an open-addressed table of line numbers, made
    // the first time the section is searched.
    struct Section {
        Line header;
        std::string name;  // lower case, blanks around it removed
        std::vector<Line> lines;
        mutable std::vector<uint32_t> slots;  // line numbers; kNoLine for none
        mutable size_t keys = 0;
        mutable bool indexed = false;
    };
    void reset(const char* path);
    // Cuts the loaded bytes to the whole lines within the first max_bytes
    // and marks the file truncated.
    void keep_whole_lines(size_t max_bytes);
    // Splits the loaded bytes into lines and sections.
    void split_lines();
    std::string_view view(const Line& l) const;
    Line own(std::string text);
    void index(const Section& s) const;
    void index_add(const Section& s, uint32_t line) const;
    int find_key(const Section& s, const char* key) const;
    // The value of the key's first line in the first section of that name
    // that has it, else the default without its trailing blanks; a view
    // into the file or the default.
    std::string_view value_of(const char* section, const char* key, const char* default_value) const;
    void index_names();

    std::string path_;
    std::string bytes_;
    std::vector<std::string> owned_;
    std::vector<Line> head_;  // lines before the first section
    std::vector<Section> sections_;
    std::unordered_map<std::string, std::vector<uint32_t>> by_name_;  // lower name -> sections in order
    std::string eol_ = "\n";
    bool exists_ = false;
    bool truncated_ = false;
    bool changed_ = false;
    // The loaded bytes are what text() makes of them: every line ends in eol_.
    bool plain_ = false;
};

// One-shot forms: read one key of a file, write one key of a file.
size_t profile_get_string(const char* section, const char* key, const char* default_value,
                          char* out, size_t out_size, const char* path);
bool profile_write_string(const char* section, const char* key, const char* value,
                          const char* path);
