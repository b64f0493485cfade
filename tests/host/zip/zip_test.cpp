#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "host/zip/zip_reader.h"
#include "host/zip/zip_writer.h"
#include "tests/support/testenv.h"

namespace {

uint32_t get32(const std::string& s, size_t at)
{
    return uint32_t(uint8_t(s[at])) | (uint32_t(uint8_t(s[at + 1])) << 8) | (uint32_t(uint8_t(s[at + 2])) << 16) |
           (uint32_t(uint8_t(s[at + 3])) << 24);
}

void put32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = char((v >> (8 * i)) & 0xFF);
}

void put16(std::string& s, size_t at, uint16_t v)
{
    s[at] = char(v & 0xFF);
    s[at + 1] = char(v >> 8);
}

// Offsets inside a zip made by ZipWriter (no comment): the end record is the
// last 22 bytes, and the n-th central header follows the ones before it.
size_t end_record(const std::string& zip) { return zip.size() - 22; }
size_t central_header(const std::string& zip, int n)
{
    size_t at = get32(zip, end_record(zip) + 16);
    for (int i = 0; i < n; ++i)
        at += 46 + uint8_t(zip[at + 28]) + (uint8_t(zip[at + 29]) << 8);
    return at;
}

std::string repeated(const std::string& unit, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i)
        s += unit;
    return s;
}

struct ZipFiles : ::testing::Test {
    testenv::TempDir dir{"ZipFiles"};
    const std::string big = repeated("The shores of ember burn at dusk. ", 400);

    std::string sample() const
    {
        ZipWriter w;
        EXPECT_TRUE(w.add("Models/Ship.3D", big, ZipWriter::Deflated, ZipWriter::dos_date(2006, 1, 12),
                          ZipWriter::dos_time(10, 30, 42)));
        EXPECT_TRUE(w.add("readme.txt", "plain stored text", ZipWriter::Stored));
        EXPECT_TRUE(w.add("folder/", "", ZipWriter::Stored));  // a folder entry
        EXPECT_TRUE(w.add("empty.dat", "", ZipWriter::Deflated));
        EXPECT_TRUE(w.add("EMPTY2.DAT", "", ZipWriter::Stored));
        return w.finish();
    }

    std::string write(const std::string& bytes, const std::string& name = "test.zip")
    {
        std::string path = dir / name;
        EXPECT_TRUE(testenv::write_file(path, bytes));
        return path;
    }

    // Opens a zip and reads every member; returns the first error, or "" when all went well.
    static std::string read_all(const std::string& path)
    {
        try {
            ZipArchive zip(path);
            for (const ZipEntry& e : zip.entries()) {
                // A damaged size may claim gigabytes: offer at most 1 MiB.
                size_t room = std::min<size_t>(e.size, 1 << 20);
                std::vector<unsigned char> buf(room + 1);
                zip.read(e, buf.data(), room);
            }
        } catch (const ZipError& e) {
            return e.what();
        }
        return "";
    }
};

}  // namespace

TEST_F(ZipFiles, ListsAndReadsStoredAndDeflatedMembers)
{
    ZipArchive zip(write(sample()));
    ASSERT_EQ(zip.entries().size(), 4u);  // the folder entry is not a member
    EXPECT_EQ(zip.entries()[0].path, "Models/Ship.3D");
    EXPECT_EQ(zip.entries()[1].path, "readme.txt");
    EXPECT_EQ(zip.entries()[2].path, "empty.dat");
    EXPECT_EQ(zip.entries()[0].method, 8);
    EXPECT_EQ(zip.entries()[1].method, 0);
    EXPECT_EQ(zip.entries()[0].dos_date, ZipWriter::dos_date(2006, 1, 12));
    EXPECT_EQ(zip.entries()[0].dos_time, ZipWriter::dos_time(10, 30, 42));
    EXPECT_LT(zip.entries()[0].compressed_size, zip.entries()[0].size);

    const ZipEntry* ship = zip.find("MODELS\\ship.3d");
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship, &zip.entries()[0]);
    std::vector<unsigned char> buf(ship->size);
    EXPECT_EQ(zip.read(*ship, buf.data(), buf.size()), big.size());
    EXPECT_EQ(std::string(buf.begin(), buf.end()), big);

    const ZipEntry* text = zip.find("README.TXT");
    ASSERT_NE(text, nullptr);
    char small[64];
    ASSERT_EQ(zip.read(*text, small, sizeof small), 17u);
    EXPECT_EQ(std::string(small, 17), "plain stored text");

    for (const char* name : {"empty.dat", "empty2.dat"}) {
        const ZipEntry* e = zip.find(name);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(zip.read(*e, nullptr, 0), 0u) << name;
    }
    EXPECT_EQ(zip.find("ship.3d"), nullptr);  // the whole path counts
    EXPECT_EQ(zip.find("folder/"), nullptr);
}

TEST_F(ZipFiles, RefusesFilesThatAreNoZip)
{
    EXPECT_THROW(ZipArchive(dir / "missing.zip"), ZipError);
    EXPECT_THROW(ZipArchive(write("", "empty.zip")), ZipError);
    EXPECT_THROW(ZipArchive(write("just some text that is long enough to be looked at", "text.zip")), ZipError);
    // An empty zip is a zip.
    ZipArchive none(write(ZipWriter().finish(), "none.zip"));
    EXPECT_TRUE(none.entries().empty());
}

TEST_F(ZipFiles, EveryTruncationFailsCleanly)
{
    std::string whole = sample();
    for (size_t len = 0; len < whole.size(); ++len) {
        std::string err = read_all(write(whole.substr(0, len)));
        EXPECT_FALSE(err.empty()) << "truncated to " << len;
    }
    EXPECT_EQ(read_all(write(whole)), "");
}

TEST_F(ZipFiles, DamagedHeadersAndDataAreErrors)
{
    const std::string whole = sample();
    struct Case {
        const char* what;
        void (*damage)(std::string&);
        bool at_open;  // the error comes when the zip is opened, else when the member is read
    } cases[] = {
        {"central directory past the end",
         [](std::string& z) { put32(z, end_record(z) + 16, uint32_t(z.size())); }, true},
        {"central directory size past the end",
         [](std::string& z) { put32(z, end_record(z) + 12, get32(z, end_record(z) + 12) + 100); }, true},
        {"more entries than the directory holds",
         [](std::string& z) { put16(z, end_record(z) + 8, 9); put16(z, end_record(z) + 10, 9); }, true},
        {"ZIP64 marker", [](std::string& z) { put32(z, end_record(z) + 16, 0xFFFFFFFF); }, true},
        {"local header past the data", [](std::string& z) { put32(z, central_header(z, 1) + 42, 0x00FFFFFF); }, true},
        {"bad CRC", [](std::string& z) { put32(z, central_header(z, 1) + 16, get32(z, central_header(z, 1) + 16) ^ 1); },
         false},
        {"changed stored byte",
         [](std::string& z) {
             size_t local = get32(z, central_header(z, 1) + 42);
             z[local + 30 + 10 + 3] ^= 0x20;
         },
         false},
        {"unknown method", [](std::string& z) { put16(z, central_header(z, 1) + 10, 12); }, false},
        {"encrypted", [](std::string& z) { put16(z, central_header(z, 1) + 8, 1); }, false},
        {"local header moved", [](std::string& z) { put32(z, central_header(z, 1) + 42, 1); }, false},
        {"stored sizes differ", [](std::string& z) { put32(z, central_header(z, 1) + 24, 5); }, false},
    };
    for (const Case& c : cases) {
        std::string z = whole;
        c.damage(z);
        std::string path = write(z);
        if (c.at_open) {
            EXPECT_THROW(ZipArchive{path}, ZipError) << c.what;
            continue;
        }
        ZipArchive zip(path);
        const ZipEntry& e = zip.entries()[1];
        std::vector<unsigned char> buf(4096);
        EXPECT_THROW(zip.read(e, buf.data(), buf.size()), ZipError) << c.what;
    }
}

TEST_F(ZipFiles, RefusalsNameTheMemberAndAShrunkFileFailsItsRead)
{
    std::string z = sample();
    put16(z, central_header(z, 1) + 10, 12);  // readme.txt: an unknown method
    const std::string path = write(z);
    ZipArchive zip(path);
    std::vector<unsigned char> buf(1 << 16);
    try {
        zip.read(zip.entries()[1], buf.data(), buf.size());
        ADD_FAILURE() << "read an unknown method";
    } catch (const ZipError& e) {
        EXPECT_EQ(std::string(e.what()), path + ": member readme.txt uses compression method 12");
    }
    // The file cut short after it was opened: the read of the first
    // member's data runs past the new end.
    ASSERT_EQ(truncate(path.c_str(), 40), 0);
    try {
        zip.read(zip.entries()[0], buf.data(), buf.size());
        ADD_FAILURE() << "read a member past the end of the file";
    } catch (const ZipError& e) {
        EXPECT_EQ(std::string(e.what()), path + ": cannot read");
    }
}

TEST_F(ZipFiles, InflationStopsAtTheSizeOfTheHeader)
{
    // The member claims 100 bytes but inflates to many more: the reader never
    // writes past what the header claims (the buffer is exactly that size, so
    // the sanitizer would catch a byte more) and reports the member.
    std::string z = sample();
    put32(z, central_header(z, 0) + 24, 100);
    ZipArchive zip(write(z));
    const ZipEntry& e = zip.entries()[0];
    ASSERT_EQ(e.size, 100u);
    auto buf = std::make_unique<unsigned char[]>(100);
    EXPECT_THROW(zip.read(e, buf.get(), 100), ZipError);

    // Claiming more than it inflates to is an error too.
    z = sample();
    put32(z, central_header(z, 0) + 24, uint32_t(big.size() + 1));
    ZipArchive longer(write(z, "longer.zip"));
    std::vector<unsigned char> room(big.size() + 1);
    EXPECT_THROW(longer.read(longer.entries()[0], room.data(), room.size()), ZipError);

    // A compressed size that cuts the stream short.
    z = sample();
    put32(z, central_header(z, 0) + 20, 10);
    ZipArchive cut(write(z, "cut.zip"));
    std::vector<unsigned char> all(big.size());
    EXPECT_THROW(cut.read(cut.entries()[0], all.data(), all.size()), ZipError);

    // A buffer smaller than the member.
    ZipArchive ok(write(sample(), "ok.zip"));
    EXPECT_THROW(ok.read(ok.entries()[0], all.data(), all.size() - 1), ZipError);
}

TEST_F(ZipFiles, NoSingleByteChangeCrashes)
{
    // Each byte in turn inverted: the reader either works or throws, and never
    // reads or writes out of bounds.
    ZipWriter w;
    ASSERT_TRUE(w.add("a/b.txt", repeated("abc", 40), ZipWriter::Deflated));
    ASSERT_TRUE(w.add("c.txt", "stored", ZipWriter::Stored));
    const std::string whole = w.finish();
    for (size_t i = 0; i < whole.size(); ++i) {
        std::string z = whole;
        z[i] = char(~z[i]);
        read_all(write(z));
    }
}

TEST(ZipNames, NormaliseFoldsCaseAndSeparators)
{
    EXPECT_EQ(ZipArchive::normalise("Models\\SHIP.3d"), "models/ship.3d");
    EXPECT_EQ(ZipArchive::normalise("a/B/c"), "a/b/c");
}
