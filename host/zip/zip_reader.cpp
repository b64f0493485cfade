/*
 * Opening an archive finds the end record from the back of the file, walks the central directory
 * it points to, and builds a member list plus an index by normalised path. Reading a member then
 * goes back to its local header to find where the data starts, copies or inflates it, and compares
 * sizes and CRC with the directory's values. File access goes through one bounds-checked
 * positioned read, which relies on the file size taken first in the constructor. Failures surface
 * as ZipError, and the lists do not change after construction.
 */
#include "host/zip/zip_reader.h"

#include <zlib.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
// Sizes of the fixed parts of the three records; the variable name, extra and comment fields
// follow them.
constexpr size_t kEndSize = 22;
constexpr size_t kCentralSize = 46;
constexpr size_t kLocalSize = 30;

// Values are put together byte by byte, so they need no alignment and do not depend on the host's
// byte order: 50 4B 05 06 reads as 0x06054b50.
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t le32(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

}  // namespace

// Folds ASCII letters only; other bytes pass unchanged, and so do doubled slashes and "." parts.
// "Data\Map.TXT" becomes "data/map.txt".
std::string ZipArchive::normalise(const std::string& path)
{
    std::string key = path;
    for (char& c : key) {
        if (c == '\\')
            c = '/';
        else if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return key;
}

void ZipArchive::read_at(uint64_t offset, void* out, size_t count) const
{
    // Written as a subtraction because offset + count could wrap; the first test keeps the
    // subtraction from going below zero.
    if (offset > file_size_ || count > file_size_ - offset)
        throw ZipError(path_ + ": read past the end of the file");
    // One positioned read: no seek, and no stdio buffer filled and thrown
    // away for the short local header read before each member.
    auto* to = static_cast<unsigned char*>(out);
    while (count > 0) {
        const ssize_t got = pread(fileno(file_), to, count, off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        // pread may return fewer bytes than asked, hence the loop. A result of 0 means the file
        // ended before the size noted at opening, which is an error here and would otherwise loop
        // forever.
        if (got <= 0)
            throw ZipError(path_ + ": cannot read");
        to += got;
        offset += uint64_t(got);
        count -= size_t(got);
    }
}

ZipArchive::ZipArchive(const std::string& path) : path_(path)
{
    file_ = fopen(path.c_str(), "rb");
    if (!file_)
        throw ZipError(path + ": cannot open");
    // From here on a throw must close the file: the destructor does not run.
    try {
        if (fseeko(file_, 0, SEEK_END) != 0)
            throw ZipError(path + ": cannot seek");
        off_t end = ftello(file_);
        if (end < 0)
            throw ZipError(path + ": cannot seek");
        file_size_ = uint64_t(end);
        if (file_size_ < kEndSize)
            throw ZipError(path + ": too short for a zip file");

        // The end record sits in the last 22 + 65,535 bytes (its comment).
        size_t tail_size = size_t(std::min<uint64_t>(file_size_, kEndSize + 0xFFFF));
        std::vector<unsigned char> tail(tail_size);
        read_at(file_size_ - tail_size, tail.data(), tail_size);
        size_t found = SIZE_MAX;
        // Searches backwards from the last place a whole record fits: in a 100-byte file i starts
        // at 78. A signature counts only if its comment length also fits in the file, which rules
        // out many chance matches inside a comment.
        for (size_t i = tail_size - kEndSize + 1; i-- > 0;) {
            if (le32(&tail[i]) == kEndSignature && i + kEndSize + le16(&tail[i + 20]) <= tail_size) {
                found = i;
                break;
            }
        }
        if (found == SIZE_MAX)
            throw ZipError(path + ": no end of central directory");
        const unsigned char* eocd = &tail[found];
        uint64_t eocd_offset = file_size_ - tail_size + found;
        uint16_t disk = le16(eocd + 4), cd_disk = le16(eocd + 6);
        uint16_t count_disk = le16(eocd + 8), count = le16(eocd + 10);
        uint32_t cd_size = le32(eocd + 12), cd_offset = le32(eocd + 16);
        // These all-ones values mark fields whose real value sits in a ZIP64 record, so they must
        // not be used as counts or offsets.
        if (count == 0xFFFF || cd_size == 0xFFFFFFFF || cd_offset == 0xFFFFFFFF)
            throw ZipError(path + ": ZIP64 archives are not read");
        if (disk != 0 || cd_disk != 0 || count_disk != count)
            throw ZipError(path + ": multi-disk archives are not read");
        // The sum is made in 64 bits, since two 32-bit values could wrap and pass the test.
        if (uint64_t(cd_offset) + cd_size > eocd_offset)
            throw ZipError(path + ": central directory past the end");
        directory_offset_ = cd_offset;

        std::vector<unsigned char> cd(cd_size);
        if (cd_size)
            read_at(cd_offset, cd.data(), cd_size);
        size_t pos = 0;
        for (unsigned n = 0; n < count; ++n) {
            // pos never exceeds cd_size, because a record is checked in full before pos moves past
            // it, so the subtraction cannot wrap. The size test comes first to keep le32 inside
            // the buffer.
            if (cd_size - pos < kCentralSize || le32(&cd[pos]) != kCentralSignature)
                throw ZipError(path + ": damaged central directory");
            const unsigned char* h = &cd[pos];
            size_t name_len = le16(h + 28), extra_len = le16(h + 30), comment_len = le16(h + 32);
            size_t record = kCentralSize + name_len + extra_len + comment_len;
            if (cd_size - pos < record)
                throw ZipError(path + ": damaged central directory");
            ZipEntry e;
            e.flags = le16(h + 8);
            e.method = le16(h + 10);
            e.dos_time = le16(h + 12);
            e.dos_date = le16(h + 14);
            e.crc = le32(h + 16);
            e.compressed_size = le32(h + 20);
            e.size = le32(h + 24);
            e.local_offset = le32(h + 42);
            e.path.assign(reinterpret_cast<const char*>(h + kCentralSize), name_len);
            pos += record;
            if (e.path.empty() || e.path.back() == '/' || e.path.back() == '\\')
                continue;  // a folder entry
            if (e.local_offset >= cd_offset)
                throw ZipError(path + ": member " + e.path + " starts past its data");
            std::string key = normalise(e.path);
            // With duplicate paths the first member wins in find(), while entries() still lists
            // both. The index holds positions rather than pointers, as entries_ may move while it
            // grows.
            if (!by_path_.count(key))
                by_path_[key] = entries_.size();
            entries_.push_back(std::move(e));
        }
    } catch (...) {
        fclose(file_);
        file_ = nullptr;
        throw;
    }
}

ZipArchive::~ZipArchive()
{
    if (file_)
        fclose(file_);
}

// The pointer refers into entries_ and is good for as long as the archive lives.
const ZipEntry* ZipArchive::find(const std::string& path) const
{
    auto it = by_path_.find(normalise(path));
    return it == by_path_.end() ? nullptr : &entries_[it->second];
}

// The buffer is filled before the final checks, so after a ZipError its contents must not be used.
size_t ZipArchive::read(const ZipEntry& e, void* buffer, size_t capacity) const
{
    // The member named in a refusal; built only when one is thrown.
    const auto what = [&] { return path_ + ": member " + e.path; };
    if (e.flags & 1)
        throw ZipError(what() + " is encrypted");
    if (e.method != 0 && e.method != 8)
        throw ZipError(what() + " uses compression method " + std::to_string(e.method));
    if (e.size > capacity)
        throw ZipError(what() + " is larger than the buffer");
    if (e.size && !buffer)
        throw ZipError(what() + ": no buffer");

    unsigned char local[kLocalSize];
    read_at(e.local_offset, local, kLocalSize);
    if (le32(local) != kLocalSignature)
        throw ZipError(what() + ": bad local header");
    // The name and extra lengths come from the local header, as its extra field can differ from
    // the directory's. A header at 100 with an 8-byte name and no extra puts the data at 138.
    uint64_t data = uint64_t(e.local_offset) + kLocalSize + le16(local + 26) + le16(local + 28);
    if (data > directory_offset_ || e.compressed_size > directory_offset_ - data)
        throw ZipError(what() + ": data past the central directory");

    unsigned char* out = static_cast<unsigned char*>(buffer);
    if (e.method == 0) {
        if (e.compressed_size != e.size)
            throw ZipError(what() + ": stored sizes differ");
        if (e.size)
            read_at(data, out, e.size);
    } else {
        z_stream z{};
        // Negative window bits select raw deflate, since zip members carry no zlib header or
        // trailer.
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            throw ZipError(what() + ": inflate cannot start");
        // Frees zlib's state on every way out, including the throws below.
        std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&z, inflateEnd);
        z.next_out = out;
        z.avail_out = e.size;
        std::vector<unsigned char> chunk(65536);
        uint64_t left = e.compressed_size;
        uint64_t at = data;
        // Once the buffer is full, inflation goes on into a one-byte probe: any
        // byte landing there means the member is larger than its header says.
        unsigned char probe = 0;
        bool on_probe = false;
        for (;;) {
            // An empty member gets here on the first pass, so inflate has somewhere to write even
            // when the caller's buffer is null. For a size of 10, the probe is set up after byte
            // 10 and an eleventh byte uses it up.
            if (z.avail_out == 0) {
                if (on_probe)
                    throw ZipError(what() + ": inflates past its size");
                z.next_out = &probe;
                z.avail_out = 1;
                on_probe = true;
            }
            if (z.avail_in == 0) {
                if (left == 0)
                    throw ZipError(what() + ": compressed data ends early");
                size_t n = size_t(std::min<uint64_t>(left, chunk.size()));
                read_at(at, chunk.data(), n);
                at += n;
                left -= n;
                z.next_in = chunk.data();
                z.avail_in = uInt(n);
            }
            int rc = inflate(&z, Z_NO_FLUSH);
            if (rc == Z_STREAM_END)
                break;
            if (rc != Z_OK)
                throw ZipError(what() + ": damaged compressed data");
        }
        // The stream can end in the same call that filled the probe, so the loop's own test would
        // miss that byte.
        if (on_probe && z.avail_out == 0)
            throw ZipError(what() + ": inflates past its size");
        if (z.total_out != e.size)
            throw ZipError(what() + ": inflated size differs from its header");
    }
    uint32_t crc = uint32_t(crc32(0L, Z_NULL, 0));
    // An empty member may come with a null buffer, so it keeps the starting CRC of 0.
    if (e.size)
        crc = uint32_t(crc32(crc, out, e.size));
    if (crc != e.crc)
        throw ZipError(what() + ": CRC mismatch");
    return e.size;
}
