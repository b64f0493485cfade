#include "host/win/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool same_blind(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (lower_ascii(*a) != lower_ascii(*b))
            return false;
    return *a == *b;
}

std::string to_slashes(const char* path)
{
    std::string s = path ? path : "";
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

// The names of a folder's entries in the order the system lists them,
// read straight into a buffer of the reader's own: no directory stream is
// allocated and measured for each folder read.
class FolderNames {
public:
    explicit FolderNames(const char* path) : fd_(open(path, O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC)) {}
    ~FolderNames()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    FolderNames(const FolderNames&) = delete;
    FolderNames& operator=(const FolderNames&) = delete;

    bool is_open() const { return fd_ >= 0; }

    // The next entry's name; nullptr at the end of the listing or when the
    // listing fails. An entry without an inode number (one removed) is
    // skipped, as a directory stream skips it.
    const char* next()
    {
        for (;;) {
            while (pos_ >= len_) {
                const ssize_t n = getdents64(fd_, buf_, sizeof buf_);
                if (n <= 0)
                    return nullptr;
                len_ = size_t(n);
                pos_ = 0;
            }
            const auto* e = reinterpret_cast<const dirent64*>(buf_ + pos_);
            pos_ += e->d_reclen;
            if (e->d_ino != 0)
                return e->d_name;
        }
    }

private:
    int fd_;
    size_t pos_ = 0, len_ = 0;
    alignas(dirent64) char buf_[8192];
};

// The entry of an open folder whose name equals `name` without regard to
// case (the least in byte order of several), or `name` itself when
// `exact_first` and the folder holds it as written; empty when there is
// none.
std::string read_blind(FolderNames& dir, const std::string& name, bool exact_first)
{
    std::string best;
    while (const char* entry = dir.next()) {
        if (exact_first && name == entry) {
            best = name;
            break;
        }
        if (same_blind(entry, name.c_str()) && (best.empty() || best > entry))
            best = entry;
    }
    return best;
}

// The entry of `folder` (a real path, "" for the working folder) whose name
// equals `name` without regard to case; empty when there is none.
std::string find_blind(const std::string& folder, const std::string& name)
{
    std::string exact = (folder.empty() ? std::string() : folder) + name;
    struct stat st;
    if (lstat(exact.c_str(), &st) == 0)
        return name;
    FolderNames dir(folder.empty() ? "." : folder.c_str());
    if (!dir.is_open())
        return {};
    return read_blind(dir, name, false);
}

// A stream over bytes held in memory: text-mode reading delivers the file
// with its CR LF pairs turned into LF.
struct MemoryStream {
    std::string data;
    size_t pos = 0;
};

ssize_t memory_read(void* cookie, char* buf, size_t size)
{
    auto* m = static_cast<MemoryStream*>(cookie);
    size_t n = std::min(size, m->data.size() - std::min(m->pos, m->data.size()));
    if (n)
        memcpy(buf, m->data.data() + m->pos, n);
    m->pos += n;
    return ssize_t(n);
}

int memory_seek(void* cookie, off64_t* offset, int whence)
{
    auto* m = static_cast<MemoryStream*>(cookie);
    off64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? off64_t(m->pos) : off64_t(m->data.size());
    off64_t to = base + *offset;
    if (to < 0)
        return -1;
    m->pos = size_t(to);
    *offset = to;
    return 0;
}

int memory_close(void* cookie)
{
    delete static_cast<MemoryStream*>(cookie);
    return 0;
}

FILE* open_text_reader(const std::string& real)
{
    FILE* f = fopen(real.c_str(), "rb");
    if (!f)
        return nullptr;
    auto* m = new MemoryStream;
    char chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0)
        m->data.append(chunk, n);
    bool failed = ferror(f) != 0;
    fclose(f);
    if (failed) {
        delete m;
        return nullptr;
    }
    std::string& d = m->data;
    size_t out = 0;
    for (size_t i = 0; i < d.size(); ++i) {
        if (d[i] == '\r' && i + 1 < d.size() && d[i + 1] == '\n')
            continue;
        d[out++] = d[i];
    }
    d.resize(out);
    cookie_io_functions_t io = {memory_read, nullptr, memory_seek, memory_close};
    FILE* s = fopencookie(m, "r", io);
    if (!s)
        delete m;
    return s;
}

std::string parent_of(const std::string& real)
{
    size_t slash = real.find_last_of('/');
    if (slash == std::string::npos)
        return {};
    return real.substr(0, slash + 1);
}

bool make_folders_real(const std::string& real)
{
    if (real.empty())
        return true;
    std::string partial;
    size_t i = 0;
    while (i <= real.size()) {
        size_t slash = real.find('/', i);
        if (slash == std::string::npos)
            slash = real.size();
        partial = real.substr(0, slash);
        if (!partial.empty()) {
            struct stat st;
            if (stat(partial.c_str(), &st) != 0) {
                if (mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST)
                    return false;
            } else if (!S_ISDIR(st.st_mode)) {
                return false;
            }
        }
        i = slash + 1;
    }
    return true;
}

// The walk of files_resolve over a path with '/' separators: each component
// looked up in the folder found so far when `look` is set, else taken as
// written (the path as the walk gives it when every part is on disk so).
std::string resolve_walk(const std::string& s, bool look)
{
    if (s.empty())
        return s;
    bool absolute = s[0] == '/';
    bool trailing = s.back() == '/';
    std::string real = absolute ? "/" : "";
    bool missing = !look;
    size_t i = absolute ? 1 : 0;
    bool first = true;
    while (i < s.size()) {
        size_t slash = s.find('/', i);
        if (slash == std::string::npos)
            slash = s.size();
        std::string comp = s.substr(i, slash - i);
        i = slash + 1;
        if (comp.empty())
            continue;
        if (!first)
            real += '/';
        first = false;
        if (missing || comp == "." || comp == "..") {
            real += comp;
            continue;
        }
        std::string found = find_blind(real, comp);
        if (found.empty()) {
            missing = true;
            real += comp;
        } else {
            real += found;
        }
    }
    if (trailing && !real.empty() && real.back() != '/')
        real += '/';
    return real;
}

}  // namespace

std::string files_resolve_each(const char* path)
{
    return resolve_walk(to_slashes(path), true);
}

namespace {

// files_resolve, telling also whether the last part was looked for in a
// folder read whole and not found (nothing is there to open).
std::string resolve(const char* path, bool& absent)
{
    absent = false;
    const std::string s = to_slashes(path);
    // A path that is on disk as written is its own answer: every part of it
    // exists exactly, which the walk prefers. One look-up instead of one for
    // each component. Without an empty part (two separators in a row) the
    // path as the walk writes it is the path itself.
    const std::string written = s.find("//") == std::string::npos ? s : resolve_walk(s, false);
    struct stat st;
    if (written.empty())
        return written;
    if (lstat(written.c_str(), &st) == 0)
        return written;
    const bool no_entry = errno == ENOENT;
    // When the folder holding the last part is on disk as written, so is
    // every part before it, which the walk would take as written: only the
    // last part is looked up.
    const bool trailing = !written.empty() && written.back() == '/';
    const size_t end = trailing ? written.size() - 1 : written.size();
    const size_t slash = end == 0 ? std::string::npos : written.rfind('/', end - 1);
    if (slash != std::string::npos) {
        const std::string folder = written.substr(0, slash + 1);
        const std::string last = written.substr(slash + 1, end - slash - 1);
        if (!last.empty() && last != "." && last != "..") {
            std::string found;
            bool looked = false;
            if (no_entry) {
                // Some part is missing as written: when the folder reads, it
                // is the last one, unless the folder holds it as a link to
                // nothing (found as written, as the exact look-up finds it).
                FolderNames dir(folder.c_str());
                if (dir.is_open()) {
                    found = read_blind(dir, last, true);
                    looked = true;
                }
            } else if (lstat(folder.c_str(), &st) == 0) {
                found = find_blind(folder, last);
                looked = true;
            }
            if (looked) {
                absent = no_entry && found.empty();
                std::string real = folder + (found.empty() ? last : found);
                if (trailing)
                    real += '/';
                return real;
            }
        }
    }
    return resolve_walk(s, true);
}

}  // namespace

std::string files_resolve(const char* path)
{
    bool absent;
    return resolve(path, absent);
}

bool files_exists(const char* path)
{
    std::string real = files_resolve(path);
    struct stat st;
    return !real.empty() && stat(real.c_str(), &st) == 0;
}

bool files_is_folder(const char* path)
{
    std::string real = files_resolve(path);
    struct stat st;
    return !real.empty() && stat(real.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool files_delete(const char* path)
{
    std::string real = files_resolve(path);
    struct stat st;
    if (real.empty() || lstat(real.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    return unlink(real.c_str()) == 0;
}

bool files_make_folders(const char* path)
{
    return make_folders_real(files_resolve(path));
}

FILE* files_open(const char* path, const char* mode)
{
    if (!path || !*path || !mode)
        return nullptr;
    std::string m;
    bool binary = false, update = false;
    for (const char* c = mode; *c; ++c) {
        if (*c == 't')
            continue;
        if (*c == 'b')
            binary = true;
        if (*c == '+')
            update = true;
        m += *c;
    }
    if (m.empty() || (m[0] != 'r' && m[0] != 'w' && m[0] != 'a'))
        return nullptr;
    std::string real = files_resolve(path);
    if (m[0] == 'r' && !update && !binary)
        return open_text_reader(real);
    if (m[0] != 'r' && !make_folders_real(parent_of(real)))
        return nullptr;
    return fopen(real.c_str(), m.c_str());
}

bool files_size(const char* path, uint64_t& size)
{
    std::string real = files_resolve(path);
    struct stat st;
    if (real.empty() || stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    size = uint64_t(st.st_size);
    return true;
}

bool files_read_all(const char* path, std::string& bytes)
{
    bytes.clear();
    FILE* f = files_open(path, "rb");
    if (!f)
        return false;
    // Room for the whole file at once where its size is known: a large file
    // grown chunk by chunk is copied again at every doubling.
    struct stat st;
    const int fd = fileno(f);
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        bytes.reserve(size_t(st.st_size));
    char chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.append(chunk, n);
    bool ok = ferror(f) == 0;
    fclose(f);
    return ok;
}

bool files_match(const char* wildcard, const char* name)
{
    if (!wildcard || !name)
        return false;
    if (strcmp(wildcard, "*.*") == 0 || strcmp(wildcard, "*") == 0)
        return true;
    const char* p = wildcard;
    const char* n = name;
    const char* star = nullptr;  // the last '*' seen, for backtracking
    const char* resume = nullptr;
    while (*n) {
        if (*p == '*') {
            star = p++;
            resume = n;
        } else if (*p == '?' || (*p && lower_ascii(*p) == lower_ascii(*n))) {
            ++p;
            ++n;
        } else if (star) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up: what is left of the wildcard must match nothing.
    for (;;) {
        while (*p == '*')
            ++p;
        if (p[0] == '.' && p[1] == '*') {
            p += 2;  // "name.*" also matches "name"
            continue;
        }
        if (p[0] == '.' && p[1] == 0)
            ++p;  // "*." matches a name without a dot
        break;
    }
    return *p == 0;
}

bool files_list(const char* pattern, std::vector<FilesEntry>& out)
{
    out.clear();
    std::string s = to_slashes(pattern);
    size_t slash = s.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string() : s.substr(0, slash + 1);
    std::string wildcard = slash == std::string::npos ? s : s.substr(slash + 1);
    bool absent = false;
    std::string real = folder.empty() ? std::string() : resolve(folder.c_str(), absent);
    if (absent)
        return false;  // its folder read whole does not hold it
    if (!real.empty() && real.back() != '/')
        real += '/';
    FolderNames dir(real.empty() ? "." : real.c_str());
    if (!dir.is_open())
        return false;
    while (const char* name = dir.next()) {
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
            continue;
        if (wildcard.empty() || !files_match(wildcard.c_str(), name))
            continue;
        FilesEntry entry;
        entry.name = name;
        struct stat st;
        if (stat((real + name).c_str(), &st) == 0) {
            entry.is_folder = S_ISDIR(st.st_mode);
            entry.write_time = int64_t(st.st_mtime);
            entry.size = entry.is_folder ? 0 : uint64_t(st.st_size);
        }
        out.push_back(std::move(entry));
    }
    // Names come in the order of a case-blind file system: without regard to
    // case, then byte order between names that differ only in case.
    std::sort(out.begin(), out.end(), [](const FilesEntry& a, const FilesEntry& b) {
        int c = strcasecmp(a.name.c_str(), b.name.c_str());
        return c != 0 ? c < 0 : a.name < b.name;
    });
    return true;
}

namespace {

std::string write_error;

// Keeps why a write failed (errno of the call that failed) for
// files_write_error; false, for the caller to return.
bool write_failed(int error)
{
    write_error = std::strerror(error);
    return false;
}

}  // namespace

const char* files_write_error() { return write_error.c_str(); }

FILE* files_atomic_begin(const char* path, FilesAtomic& w)
{
    w = FilesAtomic{};
    if (!path || !*path) {
        write_failed(EINVAL);
        return nullptr;
    }
    std::string real = files_resolve(path);
    if (real.empty() || real.back() == '/') {
        write_failed(EISDIR);
        return nullptr;
    }
    std::string folder = parent_of(real);
    if (!make_folders_real(folder)) {
        write_failed(errno);
        return nullptr;
    }
    // A file its owner made read-only stays as it is, as it would where the
    // game's paths come from; the rename below would otherwise replace it.
    struct stat st;
    const bool exists = stat(real.c_str(), &st) == 0;
    if (exists && access(real.c_str(), W_OK) != 0) {
        write_failed(errno);
        return nullptr;
    }
    std::string base = real.substr(folder.size());
    std::string temp = folder + "." + base + ".new-XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back(0);
    int fd = mkstemp(name.data());
    if (fd < 0) {
        write_failed(errno);
        return nullptr;
    }
    // The new file gets the old one's permissions, or the usual ones.
    mode_t perms;
    if (exists) {
        perms = st.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        perms = 0666 & ~mask;
    }
    fchmod(fd, perms);
    FILE* f = fdopen(fd, "w+b");
    if (!f) {
        const int error = errno;
        close(fd);
        unlink(name.data());
        write_failed(error);
        return nullptr;
    }
    w.file = f;
    w.temp_path = name.data();
    w.target_path = real;
    return f;
}

namespace {
int injected_commit_error = 0;
}

void files_inject_commit_error(int error) { injected_commit_error = error; }

bool files_atomic_commit(FilesAtomic& w)
{
    if (!w.file)
        return write_failed(EBADF);
    int error = injected_commit_error;
    injected_commit_error = 0;
    if (!error && (fflush(w.file) != 0 || ferror(w.file) != 0))
        error = errno ? errno : EIO;
    if (!error && fsync(fileno(w.file)) != 0)
        error = errno;
    if (fclose(w.file) != 0 && !error)
        error = errno;
    w.file = nullptr;
    if (!error && rename(w.temp_path.c_str(), w.target_path.c_str()) != 0)
        error = errno;
    if (error)
        unlink(w.temp_path.c_str());
    w.temp_path.clear();
    return error ? write_failed(error) : true;
}

void files_atomic_abort(FilesAtomic& w)
{
    if (w.file)
        fclose(w.file);
    w.file = nullptr;
    if (!w.temp_path.empty())
        unlink(w.temp_path.c_str());
    w.temp_path.clear();
}

bool files_atomic_fail(FilesAtomic& w, int error)
{
    files_atomic_abort(w);
    return write_failed(error ? error : EIO);
}

int files_atomic_remove_leftovers(const char* folder)
{
    // files_atomic_begin names its new file "." + target + ".new-XXXXXX".
    std::vector<FilesEntry> entries;
    const std::string base = folder && *folder ? std::string(folder) + "\\" : std::string();
    files_list((base + "*").c_str(), entries);
    int removed = 0;
    for (const FilesEntry& e : entries) {
        const std::string& n = e.name;
        const size_t mark = n.rfind(".new-");
        if (e.is_folder || n.size() < 2 || n[0] != '.' || mark == std::string::npos || mark < 2 ||
            n.size() - mark != std::strlen(".new-XXXXXX"))
            continue;
        if (files_delete((base + n).c_str()))
            ++removed;
    }
    return removed;
}

std::string files_display_path(const std::string& path)
{
    std::string shown = path;
    std::replace(shown.begin(), shown.end(), '\\', '/');
    return shown;
}

bool files_write_atomic(const char* path, const void* data, size_t size)
{
    FilesAtomic w;
    FILE* f = files_atomic_begin(path, w);
    if (!f)
        return false;
    if (size && fwrite(data, 1, size, f) != size) {
        const int error = errno ? errno : EIO;
        files_atomic_abort(w);
        return write_failed(error);
    }
    return files_atomic_commit(w);
}

std::string files_current_folder()
{
    // A path that fits the usual limit is read into the stack; a longer one
    // into a heap buffer doubled until it fits.
    char local[4096];
    std::string s;
    if (getcwd(local, sizeof local)) {
        s = local;
    } else {
        if (errno != ERANGE)
            return ".";
        std::vector<char> buf(2 * sizeof local);
        while (!getcwd(buf.data(), buf.size())) {
            if (errno != ERANGE)
                return ".";
            buf.resize(buf.size() * 2);
        }
        s = buf.data();
    }
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}
