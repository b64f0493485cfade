#pragma once
// Builds a zip file in memory: stored or deflated members with their DOS
// date and time, a central directory and its end record.

#include <cstdint>
#include <string>
#include <vector>

class ZipWriter {
public:
    enum Method : uint16_t { Stored = 0, Deflated = 8 };
    // Adds a member; false when deflating fails or the zip would pass 4 GiB.
    bool add(const std::string& path, const std::string& data, Method method = Deflated,
             uint16_t dos_date = 0x5A21, uint16_t dos_time = 0x6000);
    // The whole zip file.
    std::string finish() const;
    size_t count() const { return entries_.size(); }

    // A DOS date and time from calendar fields (years 1980..2107).
    static uint16_t dos_date(int year, int month, int day);
    static uint16_t dos_time(int hour, int minute, int second);

private:
    struct Entry {
        std::string path;
        uint16_t method, dos_date, dos_time;
        uint32_t crc, compressed, size, offset;
    };
    std::vector<Entry> entries_;
    std::string body_;
};
