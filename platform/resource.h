#pragma once
// Resource archives: logical archives of folders and zip files declared in
// "zksetup.ini". Opening an archive indexes every matching file by its
// lower-cased base name; loaders find a member by base name, learn its size
// and read it whole into one shared buffer.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class ZipArchive;

// A source of a declared archive: a folder path (absolute, lower-cased, ending
// in a backslash) or a zip file path, with its include patterns.
struct ResSourceDecl {
    std::string path;
    std::vector<std::string> patterns;
};

// An archive declared in the set-up file.
struct ResArchiveDecl {
    std::string name;  // lower-case
    std::vector<ResSourceDecl> sources;
};

// A member of an open archive, owned by the archive's index.
struct ResMember {
    int32_t size = 0;     // bytes; 0 until found by ResFindMember
    std::string name;     // folder member: lower-cased file name; zip member: lower-cased path in the zip
    uint32_t source = 0;  // folder index, or RES_ZIP_SOURCE + zip index
    uint64_t time = 0;    // last write as FILETIME (100 ns since 1601-01-01)
    uint32_t entry = 0;   // zip member: its place among the zip's entries
};

constexpr int RES_MAX_ARCHIVES = 16;
constexpr uint32_t RES_ZIP_SOURCE = 65536;

using ResIndex = std::map<std::string, ResMember>;

// One of the 16 archive slots; the handle of slot n (0-based) is n + 1.
struct ResourceArchive {
    bool open = false;
    ResIndex index;
    // Every member of the index under its key, for ResFindMember: one hash
    // look-up instead of string compares down the ordered index, which
    // stays for the searches in key order. Filled when the archive opens.
    std::unordered_map<std::string, ResMember*> by_key;
    std::vector<std::string> folders;                 // folder source paths, as declared
    std::vector<std::unique_ptr<ZipArchive>> zips;    // opened zip sources
    ResIndex::iterator search_pos;
    std::string search_pattern;
    std::string name;                                 // lower-cased, at most 259 characters
    // Tells this opening of the slot from every other in the process: the
    // index, and the sizes it learns, hold while the archive stays open.
    uint64_t serial = 0;
};

// Reads "zksetup.ini" from the working folder. When it cannot be opened,
// writes "Could not open zksetup.ini\n" to stderr and ends the program with
// exit code -1. Called once at the top of main.
void ResReadSetup();
// The same for a given file (tests); false when it cannot be opened, and the
// declared archives then stay as they were. Relative folder paths are made
// absolute against the working folder.
bool ResReadSetupFile(const char* path);
// The same for the text of a set-up file already in memory.
void ResReadSetupText(const char* text, size_t size);
// The archives declared so far, in declaration order.
const std::vector<ResArchiveDecl>& ResDeclaredArchives();
// Forgets every declared archive (tests).
void ResClearSetup();

// Opens the declared archive whose name occurs in `name` in a new slot:
// handle 1..16, or 0 (no such declared archive, one without sources, no free slot).
int ResOpenArchive(const char* name);
// The member of that base name (only the part after the last '\' counts),
// with its size measured; null when absent or unreadable.
ResMember* ResFindMember(int handle, const char* name);
// Reads a member of that handle whole into the shared buffer and returns it;
// member->size bytes are valid until the next read of any archive. Null on failure.
unsigned char* ResReadMember(int handle, ResMember* member);
// ResFindMember then ResReadMember.
unsigned char* ResFindAndRead(int handle, const char* name);
// Walk the base names of an archive's index in order; the next one matching
// the wildcard, or null at the end. The text belongs to the index.
const char* ResFindFirst(int handle, const char* pattern);
const char* ResFindNext(int handle);
// '?' any one character; '*' at the end matches the rest; '*' followed by c
// skips to the first c of the name (exact case, no backtracking); other
// characters compare without case; both must end together.
bool ResMatchWildcard(const char* pattern, const char* name);
// Closes all 16 slots and frees the shared buffer.
void ResCloseAll();

// The five resource archive handles of the running set: data (RESLIB1x),
// RESLIB2, RESLIB3, RESLIB4 and sound (RESLIB5x); 0 while not open.
extern int archive_handles[5];
// Archive file name i (0-4) of resource set 0-4: "RESLIB1A.RES" ... "RESLIB5E.RES".
std::string archive_file_name(int i, int set);
// The archives the first renderer object opens, "RESLIB4.RES" and
// "RESLIB2.RES"; 0 while no renderer object exists.
extern int renderer_primary_archive;
extern int renderer_secondary_archive;

// The open slot of a handle, or null (tests and diagnostics).
const ResourceArchive* ResArchiveSlot(int handle);
// The serial of the archive open under that handle, new at each opening
// (never 0); 0 when the handle is not open. What was read from an archive
// stays what its members hold while the serial is the same.
uint64_t ResArchiveSerial(int handle);

// Time stamps as FILETIME: seconds since 1970, and a DOS date and time.
uint64_t ResUnixTimeToFileTime(int64_t seconds);
uint64_t ResDosTimeToFileTime(uint16_t dos_date, uint16_t dos_time);
