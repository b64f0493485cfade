#pragma once
// A reader of zip files: lists the members of the central directory and
// inflates one whole into the caller's buffer. Stored and deflated members
// only; encryption, other methods and ZIP64 are errors. Every offset and size
// of the file is checked against its length before it is used. Errors are
// thrown as ZipError.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

class ZipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ZipEntry {
    std::string path;            // as stored in the zip
    uint16_t method = 0;         // 0 stored, 8 deflated
    uint16_t flags = 0;          // general purpose bits (bit 0: encrypted)
    uint16_t dos_time = 0;
    uint16_t dos_date = 0;
    uint32_t crc = 0;
    uint32_t compressed_size = 0;
    uint32_t size = 0;           // uncompressed
    uint32_t local_offset = 0;   // of the local header
};

class ZipArchive {
public:
    // Opens a zip file by its real path and reads its central directory.
    explicit ZipArchive(const std::string& path);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    const std::string& path() const { return path_; }
    // The file members in central-directory order (folder entries left out).
    const std::vector<ZipEntry>& entries() const { return entries_; }
    // The member of that path, compared without case and with '\' as '/'; null when absent.
    const ZipEntry* find(const std::string& path) const;
    // Reads the whole member into `buffer`, which holds `capacity` bytes, and
    // checks its CRC; returns the number of bytes, always entry.size. Throws
    // ZipError when the member is damaged, larger than the buffer or of a
    // kind this reader does not inflate.
    size_t read(const ZipEntry& entry, void* buffer, size_t capacity) const;

    // The key under which find() looks a path up.
    static std::string normalise(const std::string& path);

private:
    void read_at(uint64_t offset, void* out, size_t count) const;

    std::string path_;
    FILE* file_ = nullptr;
    uint64_t file_size_ = 0;
    uint64_t directory_offset_ = 0;  // members' data ends before the central directory
    std::vector<ZipEntry> entries_;
    std::unordered_map<std::string, size_t> by_path_;
};
