/*
 * Checks an MD5 digest and the seal built on it, which puts 32 hex digits and a line feed ahead of
 * a payload. One helper seals by way of a file on disk and another verifies bytes in memory, and
 * the tests hold these against the in-memory, stream and in-place forms. A verified seal gives the
 * payload's offset, 33, and a refused one gives -1. The functions share the digits that
 * DigestLastText returns, so a test has to take that text before its next digest call.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <random>
#include <sstream>
#include <vector>

#include "host/win/files.h"
#include "platform/digest.h"
#include "tests/support/testenv.h"

namespace {

// The text needs 33 bytes: two digits for each of the 16 digest bytes, then the zero that ends the
// string on return.
std::string hex_md5(const std::string& s)
{
    unsigned char d[16];
    DigestMd5(s.data(), s.size(), d);
    char out[33];
    DigestToHex(d, 16, out);
    return out;
}

// A sealed image made by signing a file on disk.
std::string sealed(const std::string& payload)
{
    testenv::TempDir dir("Sealing");
    std::string path = dir / "file.ini";
    // EXPECT rather than ASSERT, because a fatal gtest check returns without a value and does not
    // compile in a function that returns a string. After a failed step the caller still gets
    // whatever was read.
    EXPECT_TRUE(testenv::write_file(path, payload));
    EXPECT_TRUE(DigestSignFile(path.c_str()));
    std::string bytes;
    EXPECT_TRUE(testenv::read_file(path, bytes));
    return bytes;
}

int verify(const std::string& bytes) { return DigestVerifyBuffer(bytes.data(), int(bytes.size())); }

std::string lower(std::string s)
{
    // tolower is undefined for negative values other than EOF, so a char that may be signed goes
    // through unsigned char first.
    for (char& c : s)
        c = char(tolower((unsigned char)c));
    return s;
}

}  // namespace

// The last two inputs pass the edges of MD5's 64-byte blocks. The 62 characters need a second
// block, since 62 + 1 padding byte + 8 length bytes is 71, and the 80 digits fill one block and
// run into the next.
TEST(Md5, TheTestSuiteOfItsDefinition)
{
    struct Case {
        const char* input;
        const char* digest;
    } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hex_md5(c.input), c.digest) << '"' << c.input << '"';
}

TEST(Digest, ASealInMemoryIsTheSealOfAFile)
{
    // The 5,000 zero bytes show that the length given, not a terminating zero, decides how much is
    // sealed.
    for (const std::string& payload : {std::string(), std::string("a"), std::string("line\r\nnext\n"),
                                      std::string(5000, '\0')}) {
        const std::string in_memory = DigestSealBuffer(payload.data(), payload.size());
        EXPECT_EQ(in_memory, sealed(payload)) << payload.size();
        EXPECT_EQ(verify(in_memory), DIGEST_PAYLOAD_OFFSET) << payload.size();
        // Made again in a string that held a longer seal: nothing of it is left.
        std::string reused = DigestSealBuffer(std::string(6000, 'x').data(), 6000);
        // The string holds 6,033 bytes before this call and the longest new seal has 5,033, so a
        // tail that was not cut off would show in the comparison.
        DigestSealInto(reused, payload.data(), payload.size());
        EXPECT_EQ(reused, in_memory) << payload.size();
    }
}

TEST(Digest, HexDigits)
{
    const unsigned char bytes[] = {0x00, 0x0F, 0xA5, 0xFF};
    char out[9];
    // Filling with 'x' proves that the call writes its own terminating zero: without one, the
    // string comparison would run on past the eight digits.
    memset(out, 'x', sizeof out);
    // The result counts the bytes converted, 4, not the 8 digits written.
    EXPECT_EQ(DigestToHex(bytes, 4, out), 4);
    EXPECT_STREQ(out, "000FA5FF");
    // Zero bytes still write the terminator, so the digits of the earlier call are no longer seen.
    EXPECT_EQ(DigestToHex(bytes, 0, out), 0);
    EXPECT_STREQ(out, "");
}

TEST(Digest, SealedFiles)
{
    const std::string payload = "[ASSETS]\r\nname = demo\r\n";
    const std::string good = sealed(payload);
    ASSERT_EQ(good.size(), payload.size() + 33);
    ASSERT_EQ(good[32], '\n');
    EXPECT_EQ(good.substr(33), payload);
    const std::string digits = good.substr(0, 32);
    EXPECT_EQ(digits.find_first_not_of("0123456789ABCDEF"), std::string::npos);

    // The case of the digits is free, but the line feed must directly follow the 32nd digit.
    // good[40] is payload byte 7 (40 - 33), and flipping its lowest bit is enough to break the
    // seal. The changed first digit becomes '1' if it was '0' and '0' otherwise, so it differs
    // whatever the digest is.
    struct Case {
        const char* what;
        std::string bytes;
        int offset;
    } cases[] = {
        {"as signed", good, 33},
        {"lower-case digest", lower(digits) + good.substr(32), 33},
        {"CR LF after the digest", digits + "\r\n" + payload, -1},
        {"a blank after the digest", digits + " \n" + payload, -1},
        {"a changed payload byte", good.substr(0, 40) + char(good[40] ^ 1) + good.substr(41), -1},
        {"a changed last byte", good.substr(0, good.size() - 1) + "x", -1},
        {"a changed digest digit", std::string(1, digits[0] == '0' ? '1' : '0') + good.substr(1), -1},
        {"a byte more", good + "\n", -1},
        {"empty payload", sealed(""), 33},
        {"empty file", "", -1},
        {"no line feed", digits, -1},
        {"first line over 255 characters", std::string(300, 'A') + "\n" + payload, -1},
        {"signed twice", sealed(good), 33},
    };
    for (const Case& c : cases)
        EXPECT_EQ(verify(c.bytes), c.offset) << c.what;

    // The digest of a sealed empty payload stands alone as the file's first line;
    // the same 32 digits without their line feed never verify.
    std::string empty = sealed("");
    // With no payload the seal is the whole file, so the offset returned equals the file's length.
    EXPECT_EQ(empty.size(), 33u);
    EXPECT_EQ(verify(empty.substr(0, 32)), -1);

    // A file signed twice: the payload after the outer digest line is the once-sealed file.
    std::string twice = sealed(good);
    EXPECT_EQ(twice.substr(33), good);
    EXPECT_EQ(verify(twice.substr(33)), 33);
}

TEST(Digest, BufferLengthLimitsTheBytesTested)
{
    const std::string good = sealed("payload bytes");
    const std::string longer = good + "junk past the length";
    // The same buffer passes or fails by its length alone: the junk is ignored while it lies past
    // the length and counts as payload once the length takes it in.
    EXPECT_EQ(DigestVerifyBuffer(longer.data(), int(good.size())), 33);
    EXPECT_EQ(DigestVerifyBuffer(longer.data(), int(longer.size())), -1);
    EXPECT_EQ(DigestVerifyBuffer(good.data(), int(good.size()) - 1), -1);  // a short length
    // Twenty bytes end inside the digits. Zero and negative lengths and a null buffer are refused
    // with the same -1.
    EXPECT_EQ(DigestVerifyBuffer(good.data(), 20), -1);
    EXPECT_EQ(DigestVerifyBuffer(good.data(), 0), -1);
    EXPECT_EQ(DigestVerifyBuffer(good.data(), -5), -1);
    EXPECT_EQ(DigestVerifyBuffer(nullptr, 10), -1);
}

// A buffer is verified where it lies: the answer and the digits it leaves
// are those of the stream reader over the same bytes.
TEST(Digest, ABufferVerifiesAsTheStreamOfItsBytes)
{
    // 13 is the length of the text without its terminating zero: 7 + 1 + 5.
    const std::string good = DigestSealBuffer("payload\nbytes", 13);
    // First lines of 254, 255 and 256 characters lie on both sides of the length limit, where two
    // readers of the same format are most likely to differ.
    std::vector<std::string> cases = {
        good, lower(good), good.substr(0, 33), good.substr(0, 32), good + "more", "\n", "\npayload", "", "no feed",
        std::string(254, 'A') + "\n" + "x", std::string(255, 'A') + "\n" + "x", std::string(256, 'A') + "\n",
        std::string("\0\n", 2), std::string(good).replace(0, 1, "0"), DigestSealBuffer("", 0),
        std::string(10, '\n'),
    };
    std::mt19937 draw(1);  // seeded: the same inputs every run
    for (int i = 0; i < 200; ++i) {
        std::string bytes(draw() % 300, '\0');
        // About one byte in four becomes a line feed, so many random inputs have a short first
        // line and get past the search for its end.
        for (char& c : bytes)
            c = char(draw() % 4 == 0 ? '\n' : draw() % 256);
        cases.push_back(bytes);
        const std::string seal = DigestSealBuffer(bytes.data(), bytes.size());
        // Each random string is tried bare and sealed, with the seal's text lower-cased in even
        // rounds.
        cases.push_back(i % 2 ? seal : lower(seal));
    }
    for (const std::string& c : cases) {
        // Sealing a fixed text before each reader gives both the same starting digits. Without it,
        // digits left by the first reader could hide that the second one set none.
        DigestSealBuffer("reset", 5);
        std::istringstream in(c);
        const int from_stream = DigestVerifyStream(in);
        // Copied at once, because the digest calls that follow share this text.
        const std::string stream_text = DigestLastText();
        DigestSealBuffer("reset", 5);
        EXPECT_EQ(verify(c), from_stream) << c;
        EXPECT_EQ(DigestLastText(), stream_text) << c;
    }
}

TEST(Digest, StreamIsLeftAtTheEndOfThePayload)
{
    const std::string good = sealed("line one\nline two\n");
    std::istringstream in(good);
    EXPECT_EQ(DigestVerifyStream(in), 33);
    EXPECT_EQ(in.get(), std::char_traits<char>::eof());
    EXPECT_STREQ(DigestLastText(), good.substr(0, 32).c_str());
}

TEST(Digest, SignStreamWritesInPlace)
{
    testenv::TempDir dir("SignStream");
    std::string path = dir / "s.bin";
    ASSERT_TRUE(testenv::write_file(path, std::string("a\0b", 3)));
    // "r+b" opens for reading and writing without emptying the file, which signing in place needs,
    // and keeps the bytes untranslated.
    FILE* f = fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    const char* text = DigestSignStream(f);
    // Closed before the result is tested, so the file is closed even if the check ends the test,
    // and buffered output reaches the disk before it is read back.
    fclose(f);
    ASSERT_NE(text, nullptr);
    std::string bytes;
    ASSERT_TRUE(testenv::read_file(path, bytes));
    EXPECT_EQ(bytes, std::string(text) + "\n" + std::string("a\0b", 3));
    EXPECT_EQ(verify(bytes), 33);
    EXPECT_EQ(DigestSignStream(nullptr), nullptr);
}

TEST(Digest, SignFileReplacesTheFileWhole)
{
    testenv::TempDir dir("SignFile");
    // A game path in another case and with backslashes signs the file on disk.
    ASSERT_TRUE(testenv::write_file(dir / "Player.SG1", "saved game"));
    // An explicit mode lets the later stat show that signing kept the file's permissions.
    chmod((dir / "Player.SG1").c_str(), 0640);
    ASSERT_TRUE(DigestSignFile((dir / "player.sg1").c_str()));
    std::string bytes;
    ASSERT_TRUE(testenv::read_file(dir / "Player.SG1", bytes));
    EXPECT_EQ(verify(bytes), 33);
    EXPECT_EQ(bytes.substr(33), "saved game");
    struct stat st;
    ASSERT_EQ(stat((dir / "Player.SG1").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    std::vector<FilesEntry> all;
    ASSERT_TRUE(files_list((dir / "*").c_str(), all));
    ASSERT_EQ(all.size(), 1u);  // no new file left behind
    EXPECT_EQ(all[0].name, "Player.SG1");

    // A file that cannot be opened stays absent; nothing is written.
    EXPECT_FALSE(DigestSignFile((dir / "missing.sav").c_str()));
    EXPECT_FALSE(testenv::file_exists(dir / "missing.sav"));
    EXPECT_FALSE(DigestSignFile(nullptr));
}
