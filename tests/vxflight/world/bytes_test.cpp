// The little-endian reader and writer shared by the binary file loaders.

#include "vxflight/world/bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

TEST(BytesTest, ValuesRoundTripInLittleEndianOrder)
{
    ByteWriter w;
    w.write<uint16_t>(0x1234);
    w.write<int16_t>(-2);
    w.write<int32_t>(-123456789);
    w.write<uint32_t>(0xdeadbeef);
    w.write<float>(-1.5f);
    w.write<double>(3.0e300);
    w.write<uint8_t>(0xff);
    w.write<int64_t>(std::numeric_limits<int64_t>::min());
    const std::vector<uint8_t>& b = w.bytes();
    // The values are packed without padding: the last one, 8 bytes long, starts at the odd offset
    // 25. The sum is 33. It is an ASSERT because the lines below index the bytes.
    ASSERT_EQ(b.size(), 2u + 2 + 4 + 4 + 4 + 8 + 1 + 8);
    EXPECT_EQ(b[0], 0x34);
    EXPECT_EQ(b[1], 0x12);
    EXPECT_EQ(b[2], 0xfe);
    EXPECT_EQ(b[3], 0xff);
    EXPECT_EQ(b[8], 0xef);
    // -1.5f is 0xbfc00000.
    EXPECT_EQ(b[15], 0xbf);
    EXPECT_EQ(b[14], 0xc0);

    ByteReader r(b.data(), b.size());
    uint16_t a;
    int16_t c;
    int32_t d;
    uint32_t e;
    float f;
    double g;
    uint8_t h;
    int64_t i;
    // The reads follow the order of the writes, and && stops at the first failure.
    ASSERT_TRUE(r.read(a) && r.read(c) && r.read(d) && r.read(e) && r.read(f) && r.read(g) &&
                r.read(h) && r.read(i));
    EXPECT_EQ(a, 0x1234);
    EXPECT_EQ(c, -2);
    EXPECT_EQ(d, -123456789);
    EXPECT_EQ(e, 0xdeadbeefu);
    EXPECT_EQ(f, -1.5f);
    EXPECT_EQ(g, 3.0e300);
    EXPECT_EQ(h, 0xff);
    EXPECT_EQ(i, std::numeric_limits<int64_t>::min());
    EXPECT_TRUE(r.at_end());
    EXPECT_TRUE(r.ok());
}

TEST(BytesTest, AFailedReadLeavesTheCursorAndMarksTheReader)
{
    const uint8_t data[5] = {1, 2, 3, 4, 5};
    ByteReader r(data, sizeof data);
    uint32_t v;
    ASSERT_TRUE(r.read(v));
    EXPECT_FALSE(r.read(v)) << "one byte left";
    EXPECT_EQ(r.pos(), 4u);
    EXPECT_FALSE(r.ok());
    uint8_t b;
    // One byte is left and would be enough, but the earlier failure still counts.
    EXPECT_FALSE(r.read(b)) << "a failed reader stays failed";

    ByteReader s(data, sizeof data);
    EXPECT_EQ(s.take(6), nullptr);
    EXPECT_FALSE(s.ok());

    ByteReader t(data, sizeof data);
    uint16_t w;
    // read_at takes an absolute offset and leaves the cursor alone. Offset 3 yields the bytes 4
    // and 5, low byte first.
    EXPECT_TRUE(t.read_at(3, w));
    EXPECT_EQ(w, 0x0504);
    EXPECT_FALSE(t.read_at(4, w));
    // The largest offset plus two bytes wraps round to 1, which a plain sum check would accept.
    EXPECT_FALSE(t.read_at(std::numeric_limits<size_t>::max(), w)) << "no wrap-around";
    EXPECT_EQ(t.pos(), 0u);

    ByteReader u(data, sizeof data);
    // Moving exactly to the end is allowed; one byte further is not.
    EXPECT_TRUE(u.skip(5));
    EXPECT_FALSE(u.skip(1));
    ByteReader n(nullptr, 100);
    EXPECT_EQ(n.size(), 0u) << "a null buffer holds nothing";
    EXPECT_FALSE(n.read(b));
}

TEST(BytesTest, ATableReadsAsItsValuesOneByOneOrNotAtAll)
{
    const int16_t table[4] = {1, -2, 0x1234, -32768};
    ByteWriter w;
    // The leading byte puts the table at the odd offset 1, where its elements are not aligned.
    w.write<uint8_t>(9);
    w.write_array(table, 4);
    ByteWriter one_by_one;
    one_by_one.write<uint8_t>(9);
    for (int16_t v : table) one_by_one.write(v);
    ASSERT_EQ(w.bytes(), one_by_one.bytes());

    ByteReader r(w.bytes().data(), w.size());
    uint8_t first = 0;
    int16_t back[4] = {};
    ASSERT_TRUE(r.read(first) && r.read_array(back, 4));
    EXPECT_TRUE(std::equal(back, back + 4, table));
    EXPECT_TRUE(r.at_end());

    // Cut short by one byte, or a count whose byte size wraps around: the
    // cursor stays, the reader fails and the table is untouched.
    for (size_t n : {size_t(5), std::numeric_limits<size_t>::max() / 2 + 2}) {
        // Seven bytes remain after the first. Five elements need ten. The huge count, 2^63 + 1
        // with a 64-bit size_t, times two wraps round to 2, which would seem to fit.
        ByteReader s(w.bytes().data(), w.size() - 1);
        int16_t out[5] = {7, 7, 7, 7, 7};
        ASSERT_TRUE(s.read(first));
        EXPECT_FALSE(s.read_array(out, n)) << n;
        EXPECT_EQ(s.pos(), 1u);
        EXPECT_FALSE(s.ok());
        EXPECT_EQ(out[0], 7);
    }
}

TEST(BytesTest, WritingAtAnOffsetGrowsTheImageWithZeros)
{
    ByteWriter w;
    w.write_at<uint16_t>(6, 0xabcd);
    // Two bytes at offset 6 end at 8, and the six bytes before them are filled with zeros. The
    // write at 0 overwrites and does not grow the image.
    ASSERT_EQ(w.size(), 8u);
    EXPECT_EQ(w.bytes()[0], 0);
    EXPECT_EQ(w.bytes()[6], 0xcd);
    w.write_at<uint8_t>(0, 7);
    EXPECT_EQ(w.size(), 8u);
    EXPECT_EQ(bytes_get<uint16_t>(w.bytes().data() + 6), 0xabcd);
    // The bytes are 0x7fc00000, a quiet NaN. NaN compares unequal to itself, hence isnan.
    EXPECT_TRUE(std::isnan(bytes_get<float>(std::vector<uint8_t>{0, 0, 0xc0, 0x7f}.data())));
}

}  // namespace
