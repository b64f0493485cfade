#pragma once
// Files and folders by game path.
//
// The game builds its paths with '\' and names files in any case of letters,
// as on a case-blind file system. Every function here takes such a game path:
// '\' and '/' both separate folders, and each component of the path is found
// without regard to case (ASCII letters), from the root for an absolute path
// or from the working folder for a relative one. A component that does not
// exist keeps the case it was asked with, so new files and folders are
// created with the name the game gives them.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The real path of a game path: '\' turned into '/', every existing component
// replaced by its name on disk (an exact match is preferred, else the first
// case-blind match in byte order), the missing rest kept as asked. A relative
// path stays relative. A trailing separator is kept.
std::string files_resolve(const char* path);
// The same answer found one component at a time (files_resolve takes a path
// that is on disk as written in one look-up); for tests that hold the two
// to one result.
std::string files_resolve_each(const char* path);

bool files_exists(const char* path);     // a file or a folder
bool files_is_folder(const char* path);
bool files_delete(const char* path);     // a file; false when it is missing
// Creates the folder and any missing parent folders; true when it exists after.
bool files_make_folders(const char* path);

// Opens a file like fopen with a mode of "r", "w", "a", optionally '+', and
// 'b' (binary) or 't' (text). Text-mode reading ("r" or "rt" without '+')
// turns each CR LF into LF, as the game's text readers expect; the stream can
// be read and seeked like any other. Writing modes create the missing parent
// folders first. Null when the file cannot be opened.
FILE* files_open(const char* path, const char* mode);

// The length in bytes of a file; false when it is missing or a folder.
bool files_size(const char* path, uint64_t& size);
// The whole content of a file in binary; false when it cannot be read.
bool files_read_all(const char* path, std::string& bytes);

// One entry of a folder listing.
struct FilesEntry {
    std::string name;        // the name on disk, without its folder
    bool is_folder = false;
    int64_t write_time = 0;  // last write, whole seconds since 1970-01-01 UTC
    uint64_t size = 0;       // bytes, 0 for a folder
};

// Lists the entries of a folder that match a wildcard: `pattern` is a game
// path whose last component is the wildcard ("res\\reslib1\\*.zip",
// "save\\*"). '*' matches any run of characters, '?' any one character,
// letters match without regard to case, "*.*" matches every name and a
// trailing ".*" also matches a name without a dot. "." and ".." are never
// listed. Entries come in order of their names without regard to case. False when the folder
// cannot be read (out is then empty).
bool files_list(const char* pattern, std::vector<FilesEntry>& out);
// The wildcard test that files_list uses, on one name.
bool files_match(const char* wildcard, const char* name);

// Writes a whole file through a new file in the same folder that is then
// renamed over the old one, so a crash or a full disk never leaves a
// half-written file. The target keeps its on-disk name when it exists in
// another case. False (and the old file untouched) on any failure, also when
// the target is a file its owner made read-only (not writable by the game).
bool files_write_atomic(const char* path, const void* data, size_t size);
// Why the last failed write of this module (files_write_atomic and the
// files_atomic_* calls) failed, as the system says it ("Permission denied").
const char* files_write_error();

// The same for a writer that streams: files_atomic_begin opens the new file
// (binary, for writing and reading) and files_atomic_commit flushes, syncs,
// closes and renames it into place; files_atomic_abort closes and removes it.
struct FilesAtomic {
    FILE* file = nullptr;
    std::string temp_path;   // real path of the new file
    std::string target_path; // real path it is renamed to
};
FILE* files_atomic_begin(const char* path, FilesAtomic& w);
bool files_atomic_commit(FilesAtomic& w);
void files_atomic_abort(FilesAtomic& w);
// A write into the new file failed: aborts as files_atomic_abort and keeps
// why (the errno of the failed call, EIO when it is 0) for
// files_write_error. False, for the caller to return.
bool files_atomic_fail(FilesAtomic& w, int error);
// Removes the new files that writes killed before their rename left in a
// folder (game path); the number removed.
int files_atomic_remove_leftovers(const char* folder);
// Tests: the next files_atomic_commit fails with this errno (as a full disk
// would), removes its new file and leaves the target as it was; 0 none.
void files_inject_commit_error(int error);

// A game path as messages show it: every separator '/'.
std::string files_display_path(const std::string& path);

// The working folder, as a real path without a trailing separator.
std::string files_current_folder();
