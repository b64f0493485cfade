/*
 * Finds files by bare name in archives, each a merged view of folders and zips. The set-up text
 * fills g_declared; ResOpenArchive turns one declaration into a slot by indexing its sources, so
 * the set-up has to be read first. ResFindMember looks a name up and measures it, and
 * ResReadMember then loads it into a buffer shared by all archives, whose bytes last until the
 * next read or ResCloseAll.
 */
#include "platform/resource.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "host/win/files.h"
#include "host/zip/zip_reader.h"
#include "platform/notices.h"
#include "platform/resource_pump.h"

namespace {

constexpr size_t kMaxLine = 1023;
constexpr size_t kMaxPath = 255;
constexpr size_t kMaxName = 259;
constexpr size_t kMaxKey = 255;
// Stops add_subfolders in a folder tree that is very deep or loops back on itself.
constexpr int kMaxSubfolderDepth = 32;

std::vector<ResArchiveDecl> g_declared;
// Handle n is slot n - 1, which leaves 0 free to mean failure.
ResourceArchive g_slots[RES_MAX_ARCHIVES];
uint64_t g_last_serial = 0;
unsigned char* g_buffer = nullptr;
size_t g_capacity = 0;

std::string lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

char lower_char(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// The zip entry of a member: the one it was indexed from, found by its place
// (no look-up by name on every read); by name when the place does not hold it.
const ZipEntry* zip_entry_of(const ZipArchive& zip, const ResMember& m)
{
    const std::vector<ZipEntry>& entries = zip.entries();
    if (m.entry < entries.size()) {
        const std::string& path = entries[m.entry].path;
        // m.name is in lower case already, so the zip's spelling is folded letter by letter,
        // without building a string.
        bool same = path.size() == m.name.size();
        for (size_t i = 0; same && i < path.size(); ++i)
            same = lower_char(path[i]) == m.name[i];
        if (same)
            return &entries[m.entry];
    }
    return zip.find(m.name);
}

ResourceArchive* slot_of(int handle)
{
    if (handle <= 0 || handle > RES_MAX_ARCHIVES || !g_slots[handle - 1].open)
        return nullptr;
    return &g_slots[handle - 1];
}

// Reads one line of the text from `pos` by the set-up file's rules: CR
// dropped, tab as blank, at most 1,023 characters. False at the end of the
// text when nothing was read.
bool read_line(const char* text, size_t size, size_t& pos, std::string& line)
{
    if (pos >= size) {
        line.clear();
        return false;
    }
    const char* start = text + pos;
    const void* newline = std::memchr(start, '\n', size - pos);
    const size_t length = newline ? size_t(static_cast<const char*>(newline) - start) : size - pos;
    line.assign(start, length);
    if (std::memchr(start, '\r', length))
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    if (line.size() > kMaxLine) {
        // The line ends at its 1,023rd character; the rest is read as the next.
        size_t kept = 0, taken = 0;
        // taken counts the raw bytes, carriage returns included, so that pos lands right behind
        // the last character kept.
        while (kept < kMaxLine)
            if (start[taken++] != '\r')
                ++kept;
        line.resize(kMaxLine);
        pos += taken;
    } else {
        pos += newline ? length + 1 : length;
    }
    if (line.find('\t') != std::string::npos)
        std::replace(line.begin(), line.end(), '\t', ' ');
    // A NUL byte ends the text of the line, as it would a C string.
    size_t nul = line.find('\0');
    // Only this line is shortened; pos is already past it, so reading goes on with the next.
    if (nul != std::string::npos)
        line.resize(nul);
    return true;
}

// The path as given when it starts at the root, else below the working
// folder (read once per set-up text into `cwd`: nothing the reading does
// changes it).
std::string make_absolute(const std::string& path, std::string& cwd)
{
    if (!path.empty() && (path[0] == '\\' || path[0] == '/'))
        return path;
    if (cwd.empty())
        cwd = files_current_folder();
    return cwd + "\\" + path;
}

void add_subfolders(ResArchiveDecl& archive, size_t source, int depth)
{
    if (depth >= kMaxSubfolderDepth)
        return;
    std::vector<FilesEntry> entries;
    // A copy, and the source is passed as an index instead of a reference: push_back below can
    // move the sources in memory.
    std::string path = archive.sources[source].path;
    // Joined without a separator, so the directory has to be declared with a backslash at its end.
    files_list((path + "*").c_str(), entries);
    for (const FilesEntry& e : entries) {
        if (!e.is_folder || e.name == "." || e.name == "..")
            continue;
        ResSourceDecl sub;
        sub.path = path + lower(e.name) + "\\";
        // The include patterns are copied as they stand now, which is why the flags are applied
        // after the include lines were read.
        sub.patterns = archive.sources[source].patterns;
        archive.sources.push_back(std::move(sub));
        add_subfolders(archive, archive.sources.size() - 1, depth + 1);
    }
}

void add_zip_files(ResArchiveDecl& archive, size_t source)
{
    std::vector<FilesEntry> entries;
    std::string path = archive.sources[source].path;
    files_list((path + "*.zip").c_str(), entries);
    for (const FilesEntry& e : entries) {
        if (e.is_folder)
            continue;
        ResSourceDecl zip;
        // Lower case matters: is_zip_source looks for ".zip" in exactly that spelling.
        zip.path = path + lower(e.name);
        zip.patterns = archive.sources[source].patterns;
        archive.sources.push_back(std::move(zip));
    }
}

bool is_zip_source(const std::string& path) { return path.find(".zip") != std::string::npos; }

// Puts a member into the index: a folder member beats a zip member whatever
// their times; between two of one kind the strictly newer one wins.
void insert_member(ResIndex& index, const std::string& key, ResMember m)
{
    auto it = index.find(key);
    if (it == index.end()) {
        index.emplace(key, std::move(m));
        return;
    }
    bool old_zip = it->second.source >= RES_ZIP_SOURCE;
    bool new_zip = m.source >= RES_ZIP_SOURCE;
    // Between two of one kind with equal times the member indexed first stays, so the order of the
    // sources decides.
    bool replace;
    if (!old_zip)
        replace = !new_zip && m.time > it->second.time;
    else
        replace = !new_zip || m.time > it->second.time;
    if (replace)
        it->second = std::move(m);
}

void log_skipped_zip(const std::string& path, const char* why);

void index_folder(ResourceArchive& slot, const ResSourceDecl& src)
{
    uint32_t folder = uint32_t(slot.folders.size());
    slot.folders.push_back(src.path);
    for (const std::string& pattern : src.patterns) {
        std::vector<FilesEntry> entries;
        files_list((src.path + pattern).c_str(), entries);
        for (const FilesEntry& e : entries) {
            if (e.name == "." || e.name == ".." || e.is_folder)
                continue;
            ResMember m;
            m.name = lower(e.name);
            m.source = folder;
            m.time = ResUnixTimeToFileTime(e.write_time);
            std::string key = m.name;
            insert_member(slot.index, key, std::move(m));
        }
    }
}

void index_zip(ResourceArchive& slot, const ResSourceDecl& src)
{
    std::unique_ptr<ZipArchive> zip;
    try {
        zip = std::make_unique<ZipArchive>(files_resolve(src.path.c_str()));
    } catch (const std::exception& e) {
        log_skipped_zip(src.path, e.what());
        return;
    }
    // Numbers from RES_ZIP_SOURCE up mean zips. The current count is this zip's place, because it
    // is appended at the end; a zip that failed to open takes no number.
    uint32_t source = RES_ZIP_SOURCE + uint32_t(slot.zips.size());
    for (const std::string& pattern : src.patterns) {
        // Drops the leading star and searches for the rest anywhere in the path: "*.wav" looks for
        // ".wav", and "*.*" becomes ".*", which lets every entry through.
        std::string rest = pattern.empty() ? pattern : pattern.substr(1);
        for (const ZipEntry& e : zip->entries()) {
            std::string full = lower(e.path);
            if (rest != ".*" && full.find(rest) == std::string::npos)
                continue;
            size_t cut = full.find_last_of("\\/");
            // The key is the bare name: "sfx/door.wav" is found as "door.wav", so equal names in
            // different folders of a zip compete. A folder entry ends in a slash, gives an empty
            // key and is skipped.
            std::string key = cut == std::string::npos ? full : full.substr(cut + 1);
            if (key.empty())
                continue;
            ResMember m;
            m.name = full;
            m.source = source;
            m.entry = uint32_t(&e - zip->entries().data());
            m.time = ResDosTimeToFileTime(e.dos_date, e.dos_time);
            insert_member(slot.index, key, std::move(m));
        }
    }
    slot.zips.push_back(std::move(zip));
}

const char* walk_search(ResourceArchive& slot)
{
    while (slot.search_pos != slot.index.end()) {
        // Moved on before the test, so the next call starts behind the name returned.
        auto it = slot.search_pos++;
        if (ResMatchWildcard(slot.search_pattern.c_str(), it->first.c_str()))
            return it->first.c_str();
    }
    return nullptr;
}

}  // namespace

namespace {
// A damaged zip leaves its members out of the archive: the player is told
// which file it was and why, debug log or not.
void log_skipped_zip(const std::string& path, const char* why)
{
    const std::string real = files_resolve(path.c_str());
    std::string reason = why ? why : "";
    // Where the message already begins with the path, that part is cut, since the text below names
    // the file itself.
    if (reason.compare(0, real.size() + 2, real + ": ") == 0)
        reason.erase(0, real.size() + 2);
    const std::string text = "Resource zip " + real + " skipped: " + reason;
    notice_once(("zip " + real).c_str(), text.c_str());
}
}  // namespace

// False only when the file cannot be opened. Its declarations are added to those already there;
// ResClearSetup empties them.
bool ResReadSetupFile(const char* path)
{
    FILE* f = files_open(path, "rb");
    if (!f)
        return false;
    // What can be read is read, as a stream that ends at its first error.
    std::string text;
    char chunk[4096];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, f)) > 0;)
        text.append(chunk, n);
    fclose(f);
    ResReadSetupText(text.data(), text.size());
    return true;
}

void ResReadSetupText(const char* text, size_t size)
{
    bool in_section = false;
    int current = -1;        // declared archive lines apply to
    int directory = -1;      // its source that include lines apply to
    bool flag_subfolders = false, flag_zips = false;
    // Run when a directory's include lines are complete: at the next archive or directory line, or
    // at the end of the text.
    auto apply_flags = [&]() {
        if (current >= 0 && directory >= 0) {
            ResArchiveDecl& a = g_declared[size_t(current)];
            if (flag_subfolders)
                add_subfolders(a, size_t(directory), 0);
            if (flag_zips)
                add_zip_files(a, size_t(directory));
        }
        flag_subfolders = flag_zips = false;
    };
    std::string line, cwd;
    size_t pos = 0;
    while (read_line(text, size, pos, line)) {
        if (line.empty()) {
            continue;
        }
        if (line[0] == ';')
            continue;
        // Archive names are thereby stored in lower case, which ResOpenArchive relies on when it
        // lowers the name it is given.
        line = lower(std::move(line));
        if (line[0] == '[') {
            in_section = line == "[resource]";
            continue;
        }
        if (!in_section)
            continue;
        enum { None, Archive, Directory, Include } kind = None;
        if (line.find("archive") != std::string::npos)
            kind = Archive;
        else if (line.find("directory") != std::string::npos)
            kind = Directory;
        else if (line.find("include") != std::string::npos)
            kind = Include;
        if (kind == None)
            continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        size_t start = line.find_first_not_of(' ', eq + 1);
        if (start == std::string::npos)
            continue;
        std::string value = line.substr(start);
        if (kind == Archive || kind == Directory)
            apply_flags();
        if (kind == Archive) {
            current = -1;
            for (size_t i = 0; i < g_declared.size(); ++i) {
                // An archive already declared is continued when its name occurs inside the new
                // value; the first such one in order is taken.
                if (value.find(g_declared[i].name) != std::string::npos) {
                    current = int(i);
                    break;
                }
            }
            if (current < 0) {
                g_declared.push_back(ResArchiveDecl{value, {}});
                current = int(g_declared.size() - 1);
            }
            // Include lines are ignored until this archive gets a directory line.
            directory = -1;
        } else if (kind == Directory) {
            if (current < 0)
                continue;
            size_t s_flag = value.find("/s"), z_flag = value.find("/z");
            flag_subfolders = s_flag != std::string::npos;
            flag_zips = z_flag != std::string::npos;
            std::string dir = value.substr(0, std::min(s_flag, z_flag));
            while (!dir.empty() && dir.back() == ' ')
                dir.pop_back();
            if (dir.empty())
                continue;
            dir = lower(make_absolute(dir, cwd));
            if (dir.size() > kMaxPath)
                continue;  // longer than a path of the platform can be
            // Starts without patterns; a directory that gets no include line adds nothing to the
            // index.
            g_declared[size_t(current)].sources.push_back(ResSourceDecl{dir, {}});
            directory = int(g_declared[size_t(current)].sources.size() - 1);
        } else {
            if (current >= 0 && directory >= 0)
                g_declared[size_t(current)].sources[size_t(directory)].patterns.push_back(value);
        }
    }
    apply_flags();
}

void ResReadSetup()
{
    const char* name = "zksetup.ini";
    if (!ResReadSetupFile(name)) {
        fprintf(stderr, "Could not open %s\n", name);
        exit(-1);
    }
}

const std::vector<ResArchiveDecl>& ResDeclaredArchives() { return g_declared; }

void ResClearSetup() { g_declared.clear(); }

// Indexes the sources of the first declaration whose name occurs in the given one, so a path may
// stand in front of it. Returns 0 for no name, no match, no sources or no free slot. Opening the
// same archive twice gives two separate slots.
int ResOpenArchive(const char* name)
{
    if (!name || !*name)
        return 0;
    std::string wanted = lower(name);
    const ResArchiveDecl* decl = nullptr;
    for (const ResArchiveDecl& d : g_declared) {
        if (wanted.find(d.name) != std::string::npos) {
            decl = &d;
            break;
        }
    }
    if (!decl || decl->sources.empty())
        return 0;
    int n = 0;
    while (n < RES_MAX_ARCHIVES && g_slots[n].open)
        ++n;
    if (n == RES_MAX_ARCHIVES)
        return 0;
    ResourceArchive& slot = g_slots[n];
    slot = ResourceArchive{};
    slot.name = wanted.substr(0, kMaxName);
    for (const ResSourceDecl& src : decl->sources) {
        // Long indexing keeps the window responsive.
        if (resource_pump_messages) resource_pump_messages();
        if (is_zip_source(src.path))
            index_zip(slot, src);
        else
            index_folder(slot, src);
    }
    slot.by_key.reserve(slot.index.size());
    // Filled once the index is complete. It points at the index's own members, so a size that
    // ResFindMember stores is there for later look-ups.
    for (auto& [key, member] : slot.index)
        slot.by_key.emplace(key, &member);
    // So that ResFindNext without a ResFindFirst returns null.
    slot.search_pos = slot.index.end();
    // A slot can be used again, its serial cannot: it tells an archive from an earlier one under
    // the same handle.
    slot.serial = ++g_last_serial;
    slot.open = true;
    return n + 1;
}

// Looks up the part after the last backslash, in lower case and cut at 255 characters. The size is
// measured here and not while indexing, so opening an archive need not open each of its folder
// files. The pointer returned belongs to the slot and ends with ResCloseAll.
ResMember* ResFindMember(int handle, const char* name)
{
    ResourceArchive* slot = slot_of(handle);
    if (!slot || !name)
        return nullptr;
    const char* base = strrchr(name, '\\');
    base = base ? base + 1 : name;
    if (!*base)
        return nullptr;
    std::string key(base, strnlen(base, kMaxKey));
    for (char& c : key)
        c = lower_char(c);
    auto it = slot->by_key.find(key);
    if (it == slot->by_key.end())
        return nullptr;
    ResMember& m = *it->second;
    // 0 stands for not measured yet, so an empty member is measured again at each look-up.
    if (m.size == 0) {
        if (m.source >= RES_ZIP_SOURCE) {
            size_t z = m.source - RES_ZIP_SOURCE;
            if (z >= slot->zips.size())
                return nullptr;
            const ZipEntry* e = zip_entry_of(*slot->zips[z], m);
            if (!e || e->size > INT32_MAX)
                return nullptr;
            m.size = int32_t(e->size);
        } else {
            if (m.source >= slot->folders.size())
                return nullptr;
            FILE* f = files_open((slot->folders[m.source] + key).c_str(), "rb");
            if (!f)
                return nullptr;
            bool ok = fseeko(f, 0, SEEK_END) == 0;
            off_t len = ok ? ftello(f) : -1;
            fclose(f);
            if (len < 0 || len > INT32_MAX)
                return nullptr;
            m.size = int32_t(len);
        }
    }
    return &m;
}

namespace {
// A member the index holds that cannot be read is damage to the installation:
// said once, naming the file it was to come from.
unsigned char* unreadable_member(const std::string& file, const std::string& member, const char* why)
{
    const std::string real = files_resolve(file.c_str());
    const std::string text = "Resource " + (real.empty() ? file : real) + (member.empty() ? "" : " (" + member + ")") +
                             " cannot be read: " + why;
    // The whole text is the key, so another cause for the same file is told separately.
    notice_once(("member " + text).c_str(), text.c_str());
    return nullptr;
}
}  // namespace

// Expects a member from ResFindMember, which has filled in its size. The bytes returned lie in the
// shared buffer: a caller that needs them beyond the next read has to copy them.
unsigned char* ResReadMember(int handle, ResMember* member)
{
    ResourceArchive* slot = slot_of(handle);
    if (!member || !slot || member->size < 0)
        return nullptr;
    size_t size = size_t(member->size);
    if (g_capacity < size || !g_buffer) {
        free(g_buffer);
        // At least one byte, so that an empty member reads as an empty buffer.
        g_buffer = static_cast<unsigned char*>(malloc(size ? size : 1));
        g_capacity = g_buffer ? size : 0;
    }
    if (!g_buffer)
        return nullptr;
    if (member->source >= RES_ZIP_SOURCE) {
        size_t z = member->source - RES_ZIP_SOURCE;
        if (z >= slot->zips.size())
            return nullptr;
        const ZipArchive& zip = *slot->zips[z];
        const ZipEntry* e = zip_entry_of(zip, *member);
        // The buffer was made for the size measured earlier, so an entry of another size is
        // refused before the read.
        if (!e || e->size != size)
            return unreadable_member(zip.path(), member->name, "its entry changed since the archive was opened");
        try {
            if (zip.read(*e, g_buffer, g_capacity) != size)
                return unreadable_member(zip.path(), member->name, "it ends early");
        } catch (const std::exception& x) {
            return unreadable_member(zip.path(), member->name, x.what());
        }
        return g_buffer;
    }
    if (member->source >= slot->folders.size())
        return nullptr;
    const std::string file = slot->folders[member->source] + member->name;
    FILE* f = files_open(file.c_str(), "rb");
    if (!f)
        return unreadable_member(file, "", std::strerror(errno));
    size_t got = size ? fread(g_buffer, 1, size, f) : 0;
    fclose(f);
    // Only a shorter file is noticed; of one that grew, the first size bytes are returned.
    if (got != size)
        return unreadable_member(file, "", "it is shorter than when the archive was opened");
    return g_buffer;
}

unsigned char* ResFindAndRead(int handle, const char* name)
{
    ResMember* m = ResFindMember(handle, name);
    return m ? ResReadMember(handle, m) : nullptr;
}

// A slot has one search, so a new one replaces a running one on the same handle. The names
// returned belong to the index.
const char* ResFindFirst(int handle, const char* pattern)
{
    ResourceArchive* slot = slot_of(handle);
    if (!slot || !pattern)
        return nullptr;
    slot->search_pattern = pattern;
    slot->search_pos = slot->index.begin();
    return walk_search(*slot);
}

const char* ResFindNext(int handle)
{
    ResourceArchive* slot = slot_of(handle);
    if (!slot)
        return nullptr;
    return walk_search(*slot);
}

// Compares from left to right without going back. For "*.wav" on "door.wav" the star moves the
// name to its ".", then the four characters ".wav" match one by one and both ends are reached
// together.
bool ResMatchWildcard(const char* pattern, const char* name)
{
    if (!pattern || !name)
        return false;
    const char* p = pattern;
    const char* n = name;
    while (*p) {
        if (*p == '?') {
            if (!*n)
                return false;
            ++p;
            ++n;
        } else if (*p == '*') {
            if (p[1] == 0)
                return true;
            n = strchr(n, p[1]);
            if (!n)
                return false;
            ++p;  // the character after '*' now meets its match in the name
        } else {
            if (lower_char(*p) != lower_char(*n))
                return false;
            ++p;
            ++n;
        }
    }
    return *n == 0;
}

// Ends all handles, member pointers, returned names and the bytes last read. g_last_serial runs
// on, so archives opened later get new serials.
void ResCloseAll()
{
    for (ResourceArchive& slot : g_slots) {
        free(g_buffer);
        g_buffer = nullptr;
        g_capacity = 0;
        slot = ResourceArchive{};
    }
}

int (*resource_pump_messages)() = nullptr;
int archive_handles[5] = {};
int renderer_primary_archive = 0;
int renderer_secondary_archive = 0;

// The letter applies to the first and last archive: i = 0 with set = 2 gives RESLIB1C.RES, while i
// = 1 gives RESLIB2.RES with any set. A set outside 0 to 4 counts as 0, letter A.
std::string archive_file_name(int i, int set)
{
    const char letter = static_cast<char>('A' + (set >= 0 && set <= 4 ? set : 0));
    switch (i) {
    case 0: return std::string("RESLIB1") + letter + ".RES";
    case 1: return "RESLIB2.RES";
    case 2: return "RESLIB3.RES";
    case 3: return "RESLIB4.RES";
    default: return std::string("RESLIB5") + letter + ".RES";
    }
}

const ResourceArchive* ResArchiveSlot(int handle) { return slot_of(handle); }

// 0 means no open archive, as serials start at 1.
uint64_t ResArchiveSerial(int handle)
{
    const ResourceArchive* slot = slot_of(handle);
    return slot ? slot->serial : 0;
}

// From seconds since 1970 to steps of 100 ns since 1601; the constant is the 11,644,473,600
// seconds in between.
uint64_t ResUnixTimeToFileTime(int64_t seconds)
{
    return uint64_t(seconds * 10000000LL + 116444736000000000LL);
}

uint64_t ResDosTimeToFileTime(uint16_t dos_date, uint16_t dos_time)
{
    int year = 1980 + (dos_date >> 9), month = (dos_date >> 5) & 15, day = dos_date & 31;
    int hour = dos_time >> 11, minute = (dos_time >> 5) & 63, second = (dos_time & 31) * 2;
    // Unusable fields give 0, the oldest time, so such a member never replaces another zip member.
    // Seconds fields of 30 and 31 would mean 60 and 62 and are refused too.
    if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59)
        return 0;
    // Days since 1970-01-01 of a civil date (proleptic Gregorian).
    int y = month <= 2 ? year - 1 : year;
    int era = y / 400;
    int yoe = y - era * 400;
    // Years are counted from March, which puts the leap day last: March is 0, February 11.
    int mp = (month + 9) % 12;
    int doy = (153 * mp + 2) / 5 + day - 1;
    int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 0x5A21, 1 January 2025: y = 2024, era 5, yoe 24, doy 306, doe 9072, and 730485 + 9072 -
    // 719468 = 20089 days since 1970.
    int64_t days = int64_t(era) * 146097 + doe - 719468;
    int64_t seconds = days * 86400 + hour * 3600 + minute * 60 + second;
    return ResUnixTimeToFileTime(seconds);
}
