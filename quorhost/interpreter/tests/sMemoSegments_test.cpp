// Memo segment chains: the byte layout, walks, replacing segments, the writer and reader,
// and damaged chains that must end inside the buffer.
#include <interpreter/sMemoSegments.h>
#include <interpreter/sStatement.h>
#include <interpreter/sString.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each segment is a two-byte length, low byte first, followed by that many bytes including the
// closing zero of a text. A length of zero ends the chain. Here that is 2 + 4, 2 + 3 and 2, so 13
// bytes.
Bytes Chain()
{
    return {4, 0, 'a', 'b', 'c', 0, 3, 0, 'd', 'e', 0, 0, 0};
}

TEST(sMemoSegments, TheChainAsBytes)
{
    Bytes bytes = Chain();
    // The object works directly on these bytes, so they must outlive it and must not be
    // reallocated.
    sMemoSegments first(bytes.data(), bytes.size());
    EXPECT_EQ(first.LengSegments(), 13u);
    EXPECT_STREQ(first.Segment(26001), "de");
    EXPECT_STREQ(first.Segment(26000), "abc");
    // Both 20001 and 26001 mean segment 1, whose data begins at 2 + 4 + 2 = 8.
    EXPECT_EQ(first.Segment(20001), reinterpret_cast<const char*>(bytes.data() + 8));
    // The end mark can still be reached as a segment of length 0. Only the step after it gives
    // none.
    sMemoSegments end = first[2];
    ASSERT_TRUE(end);
    EXPECT_EQ(end.Length(), 0);
    EXPECT_STREQ(end.Memos(), "");
    EXPECT_FALSE(first[3]);
    sMemoSegments walk = first;
    ++walk;
    EXPECT_EQ(walk.Offset(), 6u);
    EXPECT_EQ(first(1), 'b');
    EXPECT_EQ(first(9), 0);
    // The string leaves out the closing zero, while sString below keeps all four bytes.
    EXPECT_EQ(first.newMemos(), "abc");
    EXPECT_EQ(sString(first), std::string("abc\0", 4));
}

TEST(sMemoSegments, ReplacesAndCreatesSegments)
{
    // The filler makes any byte written in the wrong place visible.
    Bytes bytes(64, 0xEE);
    sMemoSegments first(bytes.data(), bytes.size());
    first.init();
    // The length goes in as the size wanted, closing zero included, and comes back as the size
    // stored.
    std::uint16_t length = 4;
    ASSERT_TRUE(first.AddSegments(0, bytes.size(), "abc", length));
    EXPECT_EQ(length, 4);
    length = 3;
    // Segment 1 does not exist yet, so it is created with a single zero byte. The new one then
    // starts at 6 + 3 = 9.
    sMemoSegments third = first.AddSegments(20002, bytes.size(), "xy", length);
    ASSERT_TRUE(third);
    EXPECT_EQ(third.Offset(), 9u);
    const Bytes expected = {4, 0, 'a', 'b', 'c', 0, 1, 0, 0, 3, 0, 'x', 'y', 0, 0, 0};
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 16), expected);

    length = 3;
    const Bytes before = bytes;
    ASSERT_TRUE(first.AddSegments(2, bytes.size(), "xy", length));
    // Storing the same content again writes nothing and reports it with this special length, so a
    // caller must not take it for a size.
    EXPECT_EQ(length, 0xFFFF);
    EXPECT_EQ(bytes, before);

    // A shorter text pulls the following segments up by two bytes, from 16 to 14, and keeps them
    // intact.
    length = 2;
    ASSERT_TRUE(first.AddSegments(0, bytes.size(), "Z", length));
    const Bytes shorter = {2, 0, 'Z', 0, 1, 0, 0, 3, 0, 'x', 'y', 0, 0, 0};
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 14), shorter);

    // A length of zero cuts the chain at this segment and drops all that follow, leaving just the
    // end mark.
    length = 0;
    ASSERT_TRUE(first.AddSegments(0, bytes.size(), nullptr, length));
    EXPECT_EQ(first.LengSegments(), 2u);
    // Without a source the length asked for is not kept: the segment gets one byte.
    length = 5;
    ASSERT_TRUE(first.AddSegments(0, bytes.size(), nullptr, length));
    EXPECT_EQ(first.Length(), 1);
}

TEST(sMemoSegments, StaysWithinTheLimit)
{
    Bytes bytes(16, 0);
    sMemoSegments first(bytes.data(), bytes.size());
    std::uint16_t length = 40;
    const std::string long40(40, 'q');
    ASSERT_TRUE(first.AddSegments(0, 12, long40.data(), length));
    // 2 for the length, 2 for the end mark: 8 bytes of data fit in 12.
    EXPECT_EQ(length, 8);
    EXPECT_EQ(first.LengSegments(), 12u);
    EXPECT_EQ(bytes[12], 0);
    // The first segment and the end mark fill all 12 bytes, so not even one more byte can be
    // added.
    length = 1;
    EXPECT_FALSE(first.AddSegments(1, 12, "x", length));
    length = 10;
    const std::string ten(10, 'w');
    EXPECT_FALSE(first.AddSegments(3, 16, ten.data(), length));
}

TEST(sMemoSegments, WalksEndAtTheLimitAndInsideTheBuffer)
{
    Bytes bytes = Chain();
    sMemoSegments first(bytes.data(), bytes.size());
    // The limit is 8 bytes. Bytes 6 and 7 held the length of the second segment and become the end
    // mark, so even a walk can write to the buffer.
    sMemoWalk walk{8, 0};
    EXPECT_FALSE(first.Next(walk));
    // The first segment was shortened to fit 8 bytes with an end mark.
    EXPECT_EQ(first.Length(), 4);
    EXPECT_EQ(bytes[6], 0);
    EXPECT_EQ(bytes[7], 0);

    Bytes cut = Chain();
    sMemoSegments chain(cut.data(), cut.size());
    // The second segment would need 13 bytes with its end mark. It is dropped whole, which leaves
    // 6 + 2.
    chain.TestSegments(9);
    EXPECT_EQ(chain.LengSegments(), 8u);

    // A length that points past the end counts only what is there, and the walk ends.
    Bytes damaged = {0xFF, 0x7F, 'a', 'b'};
    sMemoSegments broken(damaged.data(), damaged.size());
    EXPECT_EQ(broken.Length(), 2);
    EXPECT_FALSE(broken[1]);
    EXPECT_EQ(broken.LengSegments(), 4u);
    EXPECT_STREQ(broken.Memos(), "a");
    // One byte cannot hold a length, so it reads as zero, and the chain is as long as the buffer.
    Bytes tiny = {5};
    sMemoSegments half(tiny.data(), tiny.size());
    EXPECT_EQ(half.Length(), 0);
    EXPECT_EQ(half.LengSegments(), 1u);
}

TEST(sMemoSegments, WriterAndReader)
{
    Bytes bytes(32, 0xEE);
    sMemoSegments segment(bytes.data(), bytes.size());
    // The writer may store five bytes. "abcd" goes in without a closing zero, so one byte is still
    // free, and with the length field the segment ends at 7.
    seg_toMemo writer(segment, 5);
    EXPECT_TRUE(writer.copyStr("abcd"));
    EXPECT_FALSE(writer.Full());
    writer << std::uint8_t(1);
    EXPECT_TRUE(writer.Full());
    EXPECT_EQ(segment.Length(), 5);
    EXPECT_EQ(writer.end_seg(), 7u);

    Bytes record(32, 0);
    sMemoSegments target(record.data(), record.size());
    seg_toMemo out(target, 30);
    out << std::uint16_t(0x0102) << std::uint32_t(7) << std::string_view("name");
    out.end_seg();
    // Nothing in the bytes tells the types, so values must be read in the order and sizes in which
    // they were written.
    seg_fromMemo in(target);
    std::uint16_t word = 0;
    std::uint32_t number = 0;
    std::string text;
    in >> word >> number >> text;
    EXPECT_EQ(word, 0x0102);
    EXPECT_EQ(number, 7u);
    EXPECT_EQ(text, "name");
    EXPECT_TRUE(in.empty());
    std::uint8_t four[4] = {9, 9, 9, 9};
    in.init();
    // Three bytes are left, so reading four fails as a whole: the target is zeroed and the
    // position does not move.
    EXPECT_TRUE(in.inc(target.Length() - 3));
    EXPECT_FALSE(in.read(four, 4));
    EXPECT_EQ(std::memcmp(four, "\0\0\0\0", 4), 0);
    EXPECT_EQ(in.Position(), static_cast<std::size_t>(target.Length() - 3));
    seg_fromMemo none;
    EXPECT_EQ(none.Position(), seg_fromMemo::NoSegment);
    EXPECT_EQ(none.getStr(), "");
    // A writer without a segment counts as full, so its copies are refused.
    seg_toMemo full;
    EXPECT_TRUE(full.Full());
    EXPECT_FALSE(full.copy("x", 1));
}

TEST(sMemoSegments, TheArrayOfAChain)
{
    sSegmentArray array(32);
    Bytes chain = Chain();
    std::memcpy(array.GetData(), chain.data(), chain.size());
    EXPECT_EQ(array.SetOccupiedSizeFromSeg(false), 13u);
    // The end mark is left out, so that another chain can follow directly.
    EXPECT_EQ(array.SetOccupiedSizeFromSeg(true), 11u);
    sSegmentArray copy;
    copy.AddOrCopySeg(array, true);
    EXPECT_EQ(copy.GetSize(), 11u);
    copy.AddOrCopySeg(array, false);
    EXPECT_EQ(copy.GetSize(), 22u);
    // Two chains of 11 bytes share one end mark: 22 + 2. Their segments are numbered through, so
    // 26003 is the second one of the second copy.
    EXPECT_EQ(copy.First().LengSegments(), 24u);
    EXPECT_STREQ(copy.First().Segment(26003), "de");
    // The cut falls inside the first segment. Its length still says 4, so zeros have to fill the
    // rest: 2 + 4 + 2 = 8.
    copy.SetOccupiedSize(4);
    copy.ZeroTile();
    EXPECT_EQ(copy.First().LengSegments(), 8u);
    sStatement statement(array.First(), nullptr);
    EXPECT_STREQ(statement.getString(), "abc");
}

}
