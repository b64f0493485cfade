/*
 * Packs members one after another into body_ as zip local headers with their data, and keeps an
 * entry for each with what the central directory needs. add does the packing and the bookkeeping;
 * finish copies the body and appends the directory built from the entries. Since finish changes
 * nothing, members can still be added after it and finish called again.
 */
#include "host/zip/zip_writer.h"

#include <zlib.h>

#include <cstring>

namespace {

void put16(std::string& s, uint32_t v)
{
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}

void put32(std::string& s, uint32_t v)
{
    // Low half first, so 0x04034b50 comes out as the bytes 50 4B 03 04, the "PK" mark of a local
    // header.
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

bool deflate_raw(const std::string& in, std::string& out)
{
    z_stream z{};
    // Negative window bits give a raw deflate stream without the zlib header and checksum, the
    // form a zip member holds.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // Room for the worst case, so that a single Z_FINISH call can end the stream.
    out.resize(deflateBound(&z, uLong(in.size())) + 16);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END;
}

}  // namespace

uint16_t ZipWriter::dos_date(int year, int month, int day)
{
    // 1 January 2025 gives 45 << 9 | 1 << 5 | 1 = 0x5A21, the default date of add.
    return uint16_t(((year - 1980) << 9) | (month << 5) | day);
}

uint16_t ZipWriter::dos_time(int hour, int minute, int second)
{
    // Seconds are kept in steps of two: 13:45:31 is stored as 13:45:30.
    return uint16_t((hour << 11) | (minute << 5) | (second / 2));
}

bool ZipWriter::add(const std::string& path, const std::string& data, Method method, uint16_t date,
                    uint16_t time)
{
    if (path.size() > 0xFFFF || data.size() > 0xFFFFFFF0u || entries_.size() >= 0xFFFF)
        return false;
    std::string packed;
    if (method == Deflated) {
        if (!deflate_raw(data, packed))
            return false;
    } else {
        packed = data;
    }
    // 30 is the fixed part of the local header. Tested before anything is appended, so a refused
    // member leaves the zip as it was.
    if (body_.size() + 30 + path.size() + packed.size() > 0xFFFFFFF0u)
        return false;
    Entry e;
    e.path = path;
    e.method = method;
    e.dos_date = date;
    e.dos_time = time;
    e.crc = uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
    e.compressed = uint32_t(packed.size());
    e.size = uint32_t(data.size());
    // Taken before the header is written: the directory must point at the header's first byte.
    e.offset = uint32_t(body_.size());
    put32(body_, 0x04034b50);
    put16(body_, method == Deflated ? 20 : 10);
    put16(body_, 0);
    put16(body_, method);
    put16(body_, time);
    put16(body_, date);
    put32(body_, e.crc);
    put32(body_, e.compressed);
    put32(body_, e.size);
    put16(body_, uint32_t(path.size()));
    put16(body_, 0);
    body_ += path;
    body_ += packed;
    entries_.push_back(e);
    return true;
}

std::string ZipWriter::finish() const
{
    std::string out = body_;
    uint32_t cd_offset = uint32_t(out.size());
    for (const Entry& e : entries_) {
        put32(out, 0x02014b50);
        put16(out, 20);
        put16(out, e.method == Deflated ? 20 : 10);
        put16(out, 0);
        put16(out, e.method);
        put16(out, e.dos_time);
        put16(out, e.dos_date);
        put32(out, e.crc);
        put32(out, e.compressed);
        put32(out, e.size);
        put16(out, uint32_t(e.path.size()));
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        put32(out, 0);
        put32(out, e.offset);
        out += e.path;
    }
    uint32_t cd_size = uint32_t(out.size()) - cd_offset;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, uint32_t(entries_.size()));
    put16(out, uint32_t(entries_.size()));
    put32(out, cd_size);
    put32(out, cd_offset);
    put16(out, 0);
    return out;
}
