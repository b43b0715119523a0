// The byte rules of the stored formats: integers, texts and their prefixes, counts, object
// tags, and the refusal of short or damaged images.
#include <archive/CArchiveException.h>
#include <archive/Crc32.h>
#include <archive/Reader.h>
#include <archive/Writer.h>
#include <time/COleDateTime.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Joins the parts in the order given, so an expected image can be laid out one record to a line.
Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes Repeated(std::size_t count, std::uint8_t byte)
{
    // Parentheses choose the constructor that takes a count and a value; braces would ask for a
    // list of two elements.
    return Bytes(count, byte);
}

// Passes only if the action throws CArchiveException with this cause and a message that is not
// empty. A return without a throw is recorded as a failure; an exception of another type is not
// caught here and fails the test in GoogleTest itself.
void ExpectCause(const std::function<void()>& action, CArchiveException::Cause cause)
{
    try {
        action();
        ADD_FAILURE() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, cause);
        EXPECT_FALSE(e.GetErrorMessage().empty());
    }
}

TEST(ArchiveWriter, IntegersAreLittleEndian)
{
    archive::Writer writer;
    writer.WriteInt32(0x12345678);
    writer.WriteInt32(-2);
    writer.WriteUInt16(0xABCD);
    writer.WriteByte(0x7F);
    writer.WriteBool(true);
    writer.WriteBool(false);
    writer.WriteRect({1, -1, 640, 480});
    // Lowest byte first: -2 is FE FF FF FF, and in the rectangle 640 (0x280) is 80 02 00 00 and
    // 480 (0x1E0) is E0 01 00 00. Nothing stands between the values, so 4 + 4 + 2 + 1 + 1 + 1 + 16
    // makes 29 bytes.
    const Bytes expected = {0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0xCD, 0xAB, 0x7F,
                            0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
                            0x80, 0x02, 0x00, 0x00, 0xE0, 0x01, 0x00, 0x00};
    EXPECT_EQ(writer.Bytes(), expected);

    // The reader looks at the writer's own buffer, not at a copy: writing more while the reader is
    // in use could move the buffer away from under it.
    archive::Reader reader(writer.Bytes());
    EXPECT_EQ(reader.ReadInt32(), 0x12345678);
    EXPECT_EQ(reader.ReadInt32(), -2);
    EXPECT_EQ(reader.ReadUInt16(), 0xABCD);
    EXPECT_EQ(reader.ReadByte(), 0x7F);
    EXPECT_TRUE(reader.ReadBool());
    EXPECT_FALSE(reader.ReadBool());
    EXPECT_EQ(reader.ReadRect(), (archive::Rect{1, -1, 640, 480}));
    EXPECT_EQ(reader.Remaining(), 0u);
}

TEST(ArchiveReader, AnyNonZeroByteIsTrue)
{
    const Bytes bytes = {0x00, 0x01, 0x02, 0xFF};
    archive::Reader reader(bytes);
    EXPECT_FALSE(reader.ReadBool());
    EXPECT_TRUE(reader.ReadBool());
    EXPECT_TRUE(reader.ReadBool());
    EXPECT_TRUE(reader.ReadBool());
}

TEST(ArchiveText, LengthPrefixes)
{
    struct Case
    {
        std::size_t length;
        Bytes prefix;
    };
    // Three prefix forms: one byte up to 254; FF and 16 bits up to 65,533; FF FF FF and 32 bits
    // above that. 65,534 moves to the long form early because its shorter one would be FF FE FF,
    // the very bytes that mark a UTF-16 text. 70,000 is 0x11170, stored as 70 11 01 00.
    const Case cases[] = {
        {0, {0x00}},
        {1, {0x01}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {256, {0xFF, 0x00, 0x01}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::string text(c.length, 'a');
        // The last character becomes a byte outside ASCII, which must come through unchanged. The
        // empty text has no last character, and back() on it would be undefined.
        if (!text.empty())
            text.back() = "я"[0];
        archive::Writer writer;
        writer.WriteText(text);
        const Bytes& bytes = writer.Bytes();
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length);
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix);
        EXPECT_EQ(std::string(bytes.begin() + c.prefix.size(), bytes.end()), text);

        archive::Reader reader(bytes);
        EXPECT_EQ(reader.ReadText(), text);
        EXPECT_EQ(reader.Remaining(), 0u);
    }
}

TEST(ArchiveText, ReaderAcceptsLongerPrefixesThanNeeded)
{
    const Bytes twoByteForm = {0xFF, 0x03, 0x00, 'a', 'b', 'c'};
    EXPECT_EQ(archive::Reader(twoByteForm).ReadText(), "abc");
    const Bytes fourByteForm = {0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00, 'x', 'y'};
    EXPECT_EQ(archive::Reader(fourByteForm).ReadText(), "xy");
}

TEST(ArchiveText, ReaderConvertsUtf16Texts)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        std::string text;
    };
    // After the marker FF FE FF comes a length in the usual forms, counting 16-bit units, not
    // bytes or characters. In the first case 3 units take 6 bytes; the surrogate pair D83D DE00
    // counts as 2 units but becomes a single "?". The 256 zero units show that zero characters are
    // kept and do not end the text.
    const Case cases[] = {
        {"short", {0xFF, 0xFE, 0xFF, 0x03, 'D', 0x00, 0x36, 0x04, 0xAC, 0x20}, "Dж€"},
        {"empty", {0xFF, 0xFE, 0xFF, 0x00}, ""},
        {"outside the code page", {0xFF, 0xFE, 0xFF, 0x02, 0x2D, 0x4E, 'z', 0x00}, "?z"},
        {"surrogate pair", {0xFF, 0xFE, 0xFF, 0x03, 0x3D, 0xD8, 0x00, 0xDE, 'a', 0x00}, "?a"},
        {"lone surrogate", {0xFF, 0xFE, 0xFF, 0x01, 0x00, 0xDC}, "?"},
        {"two-byte length",
         Concat({{0xFF, 0xFE, 0xFF, 0xFF, 0x00, 0x01}, Repeated(512, 0)}), std::string(256, '\0')},
        {"four-byte length",
         Concat({{0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00}, {0x10, 0x04}}),
         "А"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        archive::Reader reader(c.bytes);
        EXPECT_EQ(reader.ReadText(), c.text);
        EXPECT_EQ(reader.Remaining(), 0u);
    }
}

TEST(ArchiveText, DamagedTextsAreRefused)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        CArchiveException::Cause cause;
    };
    using Cause = CArchiveException::Cause;
    // The huge UTF-16 length is 0x80000000 units: doubled in 32 bits it would wrap to 0 and look
    // like an empty text, so the byte count needs a wider type. A second marker where the length
    // belongs is a damaged format, not a short image, and so has a cause of its own.
    const Case cases[] = {
        {"empty image", {}, Cause::EndOfFile},
        {"one-byte length past the end", {0x05, 'a', 'b'}, Cause::EndOfFile},
        {"two-byte length cut", {0xFF, 0x10}, Cause::EndOfFile},
        {"four-byte length cut", {0xFF, 0xFF, 0xFF, 0x01, 0x00}, Cause::EndOfFile},
        {"huge length", {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 'a'}, Cause::EndOfFile},
        {"huge UTF-16 length", {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80},
         Cause::EndOfFile},
        {"UTF-16 text with an odd byte", {0xFF, 0xFE, 0xFF, 0x01, 'a'}, Cause::EndOfFile},
        {"two UTF-16 markers", {0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 0x00}, Cause::BadFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        archive::Reader reader(c.bytes);
        ExpectCause([&] { reader.ReadText(); }, c.cause);
    }
}

TEST(ArchiveCount, CompactCounts)
{
    struct Case
    {
        std::size_t count;
        Bytes bytes;
    };
    // The word FFFF announces that 32 bits follow, so 65,535 itself has to take the long form.
    // Counts have no UTF-16 marker to avoid, hence 65,534 still fits in two bytes, unlike a text
    // length.
    const Case cases[] = {
        {0, {0x00, 0x00}},
        {65534, {0xFE, 0xFF}},
        {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        archive::Writer writer;
        writer.WriteCount(c.count);
        EXPECT_EQ(writer.Bytes(), c.bytes);
        archive::Reader reader(c.bytes);
        EXPECT_EQ(reader.ReadCount(), c.count);
    }
}

TEST(ArchiveReader, EveryCutOfAnImageEndsWithEndOfFile)
{
    archive::Writer writer;
    writer.WriteInt32(7);
    writer.WriteText(std::string(300, 'q'));
    writer.WriteRect({1, 2, 3, 4});
    writer.WriteCount(70000);
    writer.WriteUInt16(9);
    const Bytes full = writer.Bytes();
    // The image has 4 + 303 + 16 + 6 + 2 = 331 bytes, and the cuts run from 0 to 330: the whole
    // image would be read without an exception.
    for (std::size_t size = 0; size < full.size(); ++size) {
        SCOPED_TRACE(size);
        const Bytes cut(full.begin(), full.begin() + size);
        archive::Reader reader(cut);
        ExpectCause(
            [&] {
                // The reads mirror the writes down to the last field; without the final one, a cut
                // in the last two bytes would pass unnoticed.
                reader.ReadInt32();
                reader.ReadText();
                reader.ReadRect();
                reader.ReadCount();
                reader.ReadUInt16();
            },
            CArchiveException::Cause::EndOfFile);
        EXPECT_LE(reader.Position(), cut.size());
    }
}

TEST(ArchiveReader, ByteBlocksAndElementChecks)
{
    const Bytes bytes = {1, 2, 3, 4, 5};
    archive::Reader reader(bytes);
    EXPECT_EQ(reader.ReadBytes(2), (Bytes{1, 2}));
    std::uint8_t block[2] = {};
    reader.ReadBytes(block);
    EXPECT_EQ(block[1], 4);
    EXPECT_NO_THROW(reader.ExpectElements(1, 1));
    ExpectCause([&] { reader.ExpectElements(2, 1); }, CArchiveException::Cause::EndOfFile);
    ExpectCause([&] { reader.ExpectElements(0xFFFFFFFFFFFFull, 8); },
                CArchiveException::Cause::EndOfFile);
    ExpectCause([&] { reader.ReadBytes(2); }, CArchiveException::Cause::EndOfFile);
    // The refused read of two bytes took nothing: the last byte is still there.
    EXPECT_EQ(reader.Remaining(), 1u);
}

TEST(ArchiveObjectTags, FirstObjectOfAClassNamesItLaterOnesUseItsIndex)
{
    archive::Writer writer;
    writer.WriteObjectTag("RIDTabForm", 1);
    writer.WriteObjectTag("RIDTabForm", 1);
    writer.WriteObjectTag("B", 2);
    writer.WriteObjectTag("RIDTabForm", 1);
    writer.WriteObjectTag("B", 2);
    // A new class is FF FF, its schema, its name's length and its name. Classes and objects share
    // one run of indexes: RIDTabForm is 1, its objects 2 and 3, B is 4 and its object 5. So the
    // second B tag is 04 80: index 4, with the top bit of the word set to mean a class.
    const Bytes expected = Concat({
        {0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00, 'R', 'I', 'D', 'T', 'a', 'b', 'F', 'o', 'r', 'm'},
        {0x01, 0x80},
        {0xFF, 0xFF, 0x02, 0x00, 0x01, 0x00, 'B'},
        {0x01, 0x80},
        {0x04, 0x80},
    });
    EXPECT_EQ(writer.Bytes(), expected);

    archive::Reader reader(writer.Bytes());
    for (const auto& [name, schema] : {std::pair{"RIDTabForm", 1}, {"RIDTabForm", 1}, {"B", 2},
                                       {"RIDTabForm", 1}, {"B", 2}}) {
        const auto tag = reader.ReadObjectTag();
        EXPECT_FALSE(tag.isNull);
        EXPECT_EQ(tag.className, name);
        EXPECT_EQ(tag.schema, schema);
    }
    EXPECT_EQ(reader.Remaining(), 0u);
}

TEST(ArchiveClassTags, OnlyTheClassTakesAnIndex)
{
    archive::Writer writer;
    writer.WriteClassTag("CLabel", 1);
    writer.WriteClassTag("B", 2);
    writer.WriteClassTag("CLabel", 1);
    writer.WriteClassTag("B", 2);
    // With no object after a class the numbers run on without gaps: CLabel is 1 and B is 2. A
    // reader that counted an object for each tag would take 02 80 for an object and refuse it.
    const Bytes expected = Concat({
        {0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00, 'C', 'L', 'a', 'b', 'e', 'l'},
        {0xFF, 0xFF, 0x02, 0x00, 0x01, 0x00, 'B'},
        {0x01, 0x80},
        {0x02, 0x80},
    });
    EXPECT_EQ(writer.Bytes(), expected);

    archive::Reader reader(writer.Bytes());
    for (const char* name : {"CLabel", "B", "CLabel", "B"})
        EXPECT_EQ(reader.ReadClassTag().className, name);
    EXPECT_EQ(reader.Remaining(), 0u);

    const Bytes nullTag = {0x00, 0x00};
    archive::Reader nullReader(nullTag);
    ExpectCause([&] { nullReader.ReadClassTag(); }, CArchiveException::Cause::BadClass);
}

TEST(ArchiveObjectTags, IndexesBeyondTheWordUseTheLongForm)
{
    archive::Writer writer;
    writer.WriteObjectTag("A", 1);
    // One object is already written, so "A" has 40,001 in the end. Each takes an index though its
    // tag holds only the class's, which drives the next index past the 15 bits a short tag has
    // room for.
    for (int i = 0; i < 40000; ++i)
        writer.WriteObjectTag("A", 1);
    writer.WriteObjectTag("Late", 1);
    // The first tag of "Late" carries the name whatever its index; marking its end leaves just the
    // second tag, which has to store the index, to compare.
    const std::size_t lateEnd = writer.Bytes().size();
    writer.WriteObjectTag("Late", 1);
    const Bytes& bytes = writer.Bytes();
    // "A" is 1, its objects 2 to 40002, "Late" 40003.
    const Bytes longForm = {0xFF, 0x7F, 0x43, 0x9C, 0x00, 0x80};
    // 40,003 is 0x9C43. The word 7FFF announces the long form, and the top bit of the 32-bit value
    // marks a class: 0x80009C43, lowest byte first.
    EXPECT_EQ(Bytes(bytes.begin() + lateEnd, bytes.end()), longForm);

    archive::Reader reader(bytes);
    for (int i = 0; i <= 40000; ++i)
        ASSERT_EQ(reader.ReadObjectTag().className, "A");
    EXPECT_EQ(reader.ReadObjectTag().className, "Late");
    EXPECT_EQ(reader.ReadObjectTag().className, "Late");
}

TEST(ArchiveObjectTags, DamagedTagsAreRefused)
{
    using Cause = CArchiveException::Cause;
    struct Case
    {
        const char* name;
        Bytes bytes;
        Cause cause;
    };
    const Bytes classA = {0xFF, 0xFF, 0x01, 0x00, 0x01, 0x00, 'A'};
    // In classA the class takes index 1 and its object index 2. Index 2 is then refused both ways:
    // 02 00 points back to the object, 02 80 claims that the object is a class. The name of length
    // 0x0100 gives BadClass with no name bytes behind it, so the length is judged before the bytes
    // are asked for.
    const Case cases[] = {
        {"unknown class index", {0x01, 0x80}, Cause::BadIndex},
        {"reference to an object", Concat({classA, {0x02, 0x00}}), Cause::BadIndex},
        {"class index naming an object", Concat({classA, {0x02, 0x80}}), Cause::BadIndex},
        {"long form of an unknown index", {0xFF, 0x7F, 0x05, 0x00, 0x00, 0x80}, Cause::BadIndex},
        {"empty class name", {0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00}, Cause::BadClass},
        {"class name too long", {0xFF, 0xFF, 0x01, 0x00, 0x00, 0x01}, Cause::BadClass},
        {"class name cut", {0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00, 'A'}, Cause::EndOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        archive::Reader reader(c.bytes);
        ExpectCause(
            [&] {
                // Some images open with a sound tag, so tags are read until one is refused. The
                // loop cannot run on, as a tag takes at least two bytes of the image.
                for (;;)
                    reader.ReadObjectTag();
            },
            c.cause);
    }
    const Bytes nullTag = {0x00, 0x00};
    EXPECT_TRUE(archive::Reader(nullTag).ReadObjectTag().isNull);
}

}

TEST(ArchiveDouble, EightBytesLittleEndianAndTheDateItHolds)
{
    archive::Writer writer;
    writer.WriteDouble(1.0);
    writer.WriteOleDate(COleDateTime(45000.5));
    const std::vector<std::uint8_t> one{0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    ASSERT_EQ(writer.Bytes().size(), 16u);
    EXPECT_TRUE(std::equal(one.begin(), one.end(), writer.Bytes().begin()));

    archive::Reader reader(writer.Bytes());
    EXPECT_EQ(reader.ReadDouble(), 1.0);
    const COleDateTime date = reader.ReadOleDate();
    EXPECT_EQ(date.m_dt, 45000.5);
    EXPECT_EQ(date.GetStatus(), COleDateTime::valid);
    EXPECT_THROW(reader.ReadDouble(), CArchiveException);
}

TEST(ArchiveDate, StatusThenDayCount)
{
    struct Case
    {
        COleDateTime::DateTimeStatus status;
        double days;
    };
    const Case cases[] = {{COleDateTime::valid, 45000.75},
                          {COleDateTime::invalid, 0},
                          {COleDateTime::null, 0}};
    for (const Case& c : cases) {
        COleDateTime date(c.days);
        date.SetStatus(c.status);
        archive::Writer writer;
        writer.WriteArchiveDate(date);
        ASSERT_EQ(writer.Bytes().size(), 12u);
        EXPECT_EQ(writer.Bytes()[0], static_cast<std::uint8_t>(c.status));
        archive::Reader reader(writer.Bytes());
        const COleDateTime back = reader.ReadArchiveDate();
        EXPECT_EQ(back.GetStatus(), c.status);
        EXPECT_EQ(back.m_dt, c.days);
        EXPECT_EQ(reader.Remaining(), 0u);
    }
    // A status no date object has, and a date cut inside its day count.
    const Bytes badStatus = Concat({{3, 0, 0, 0}, Repeated(8, 0)});
    // The eight bytes of the double are present here, so it is the status 3 that is refused, not
    // the length.
    archive::Reader bad(badStatus);
    EXPECT_THROW(bad.ReadArchiveDate(), CArchiveException);
    const Bytes cut{0, 0, 0, 0, 1, 2, 3};
    archive::Reader shortDate(cut);
    EXPECT_THROW(shortDate.ReadArchiveDate(), CArchiveException);
}

TEST(ArchiveCrc32, BareRegisterFromTheStartValue)
{
    const std::string check = "123456789";
    const std::span<const std::uint8_t> bytes(
        reinterpret_cast<const std::uint8_t*>(check.data()), check.size());
    // The common CRC-32 is this register from all ones, inverted.
    EXPECT_EQ(archive::Crc32FromStart(0xFFFFFFFFu, bytes) ^ 0xFFFFFFFFu, 0xCBF43926u);
    EXPECT_EQ(archive::Crc32FromStart(0x1234u, {}), 0x1234u);
    // For the same bytes each step can be undone, so two start values cannot end in the same
    // register.
    EXPECT_NE(archive::Crc32FromStart(0, bytes), archive::Crc32FromStart(1, bytes));
}

// Eight bytes are taken a step: every length and start against the register moved a bit
// at a time, and a text taken in two parts as the whole.
TEST(ArchiveCrc32, StepsOfEightBytesMoveTheRegisterAsSingleBitsDo)
{
    std::vector<std::uint8_t> data(300);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 131 + (i >> 3) * 7 + 5);
    // The reference: each byte is mixed into the low end of the register, then eight right shifts
    // each fold in the polynomial when the bit shifted out is 1. It uses no table, so a wrong
    // table entry cannot hide in both results.
    const auto bitwise = [](std::uint32_t c, std::span<const std::uint8_t> bytes) {
        for (const std::uint8_t byte : bytes) {
            c ^= byte;
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        return c;
    };
    // Starts 0 to 8 cover every offset within an eight-byte word, and the lengths cover every
    // remainder after the steps of eight.
    for (std::size_t from = 0; from < 9; ++from)
        for (std::size_t length = 0; from + length <= data.size(); ++length) {
            const std::span<const std::uint8_t> part(data.data() + from, length);
            ASSERT_EQ(archive::Crc32FromStart(0x51C0A7E5u, part), bitwise(0x51C0A7E5u, part))
                << from << " " << length;
        }
    const std::span<const std::uint8_t> whole(data);
    // The register after the first part is the start value of the second. The cut at 13 is one
    // step of eight and five bytes over, so it falls inside a step of the whole.
    EXPECT_EQ(archive::Crc32FromStart(archive::Crc32FromStart(7, whole.first(13)),
                                      whole.subspan(13)),
              archive::Crc32FromStart(7, whole));
}
