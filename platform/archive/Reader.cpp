// The reader of the stored formats.
#include "archive/Reader.h"

#include "Markers.h"
#include "archive/CArchiveException.h"

#include <text/Cp1251.h>
#include <time/COleDateTime.h>

#include <algorithm>
#include <cstring>

namespace archive {

using namespace markers;

// The other reads get their bytes through here. The position moves only after the check, so a
// failed take leaves it where it was. The pointer leads into the image itself and is not a copy.
const std::uint8_t* Reader::Take(std::size_t count)
{
    // Comparing with what remains, instead of adding to the position, keeps a huge count from
    // wrapping around.
    if (count > Remaining())
        throw CArchiveException(CArchiveException::Cause::EndOfFile);
    const std::uint8_t* bytes = m_bytes.data() + m_position;
    m_position += count;
    return bytes;
}

// Lets a stored count be refused before memory is reserved for it. Dividing avoids an overflowing
// product: with 19 bytes left and 4-byte elements, 19 / 4 is 4, so a count of 5 throws. Sizes 0
// and 1 both count as one byte per element.
void Reader::ExpectElements(std::uint64_t count, std::size_t elementSize) const
{
    if (elementSize <= 1 ? count > Remaining() : count > Remaining() / elementSize)
        throw CArchiveException(CArchiveException::Cause::EndOfFile);
}

std::uint8_t Reader::ReadByte()
{
    return *Take(1);
}

bool Reader::ReadBool()
{
    return ReadByte() != 0;
}

std::uint16_t Reader::ReadUInt16()
{
    const std::uint8_t* bytes = Take(2);
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::uint32_t Reader::ReadUInt32()
{
    const std::uint8_t* bytes = Take(4);
    // The casts come before the shifts because a top byte of 0x80 or more would not fit a signed
    // int once shifted by 24.
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8
           | static_cast<std::uint32_t>(bytes[2]) << 16
           | static_cast<std::uint32_t>(bytes[3]) << 24;
}

double Reader::ReadDouble()
{
    // The low half is stored first. Two statements fix that order, which two calls within one
    // expression would not.
    const std::uint64_t low = ReadUInt32();
    const std::uint64_t bits = low | static_cast<std::uint64_t>(ReadUInt32()) << 32;
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// This form stores no status, so the date is marked valid whatever its number.
COleDateTime Reader::ReadOleDate()
{
    COleDateTime date(ReadDouble());
    date.SetStatus(COleDateTime::valid);
    return date;
}

COleDateTime Reader::ReadArchiveDate()
{
    const std::uint32_t status = ReadUInt32();
    // Checked before the cast to the enumeration; being unsigned, a stored -1 is also above the
    // limit and is refused.
    if (status > COleDateTime::null)
        throw CArchiveException(CArchiveException::Cause::BadFormat);
    COleDateTime date(ReadDouble());
    date.SetStatus(static_cast<COleDateTime::DateTimeStatus>(status));
    return date;
}

std::int32_t Reader::ReadInt32()
{
    return static_cast<std::int32_t>(ReadUInt32());
}

Rect Reader::ReadRect()
{
    Rect rect;
    rect.left = ReadInt32();
    rect.top = ReadInt32();
    rect.right = ReadInt32();
    rect.bottom = ReadInt32();
    return rect;
}

// Returns the length in characters, or in UTF-16 units when `wide` gets set. FF 2C 01 gives 300;
// FF FE FF 03 sets `wide`, goes round again and gives 3 units.
std::uint64_t Reader::ReadTextLength(bool& wide)
{
    for (;;) {
        const std::uint8_t first = ReadByte();
        if (first < LongText)
            return first;
        const std::uint16_t second = ReadUInt16();
        if (second == WideText) {
            // The UTF-16 marker comes once, in front of the length in units.
            if (wide)
                throw CArchiveException(CArchiveException::Cause::BadFormat);
            wide = true;
            continue;
        }
        if (second < VeryLongText)
            return second;
        return ReadUInt32();
    }
}

std::string Reader::ReadText()
{
    bool wide = false;
    const std::uint64_t length = ReadTextLength(wide);
    if (!wide) {
        ExpectElements(length, 1);   // before the length is narrowed to a size
        const auto* bytes = reinterpret_cast<const char*>(Take(static_cast<std::size_t>(length)));
        return std::string(bytes, length);
    }
    // Also guarantees that doubling the length below cannot overflow.
    ExpectElements(length, 2);
    const std::uint8_t* units = Take(static_cast<std::size_t>(length * 2));
    std::string text;
    text.reserve(length);
    for (std::uint64_t i = 0; i < length; ++i) {
        char32_t unit = static_cast<char32_t>(units[2 * i] | units[2 * i + 1] << 8);
        // A character beyond the first plane has no byte in the code page either:
        // its surrogate pair becomes one "?".
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < length) {
            // The second half is skipped only if it completes the pair, so a lone surrogate does
            // not swallow the character after it. A pair makes the result shorter than `length`.
            const char32_t next = units[2 * i + 2] | units[2 * i + 3] << 8;
            if (next >= 0xDC00 && next < 0xE000)
                ++i;
        }
        const int byte = text::UnicodeToCp1251(unit);
        text.push_back(byte < 0 ? '?' : static_cast<char>(byte));
    }
    return text;
}

// FF FF 70 11 01 00 gives 70000. The count is not compared with the remaining bytes here;
// ExpectElements does that.
std::uint32_t Reader::ReadCount()
{
    const std::uint16_t count = ReadUInt16();
    if (count != LongCount)
        return count;
    return ReadUInt32();
}

void Reader::ReadBytes(std::span<std::uint8_t> out)
{
    const std::uint8_t* bytes = Take(out.size());
    std::memcpy(out.data(), bytes, out.size());
}

std::vector<std::uint8_t> Reader::ReadBytes(std::size_t count)
{
    // Taken before the vector is built, so a count past the end throws without allocating.
    const std::uint8_t* bytes = Take(count);
    return std::vector<std::uint8_t>(bytes, bytes + count);
}

Reader::ObjectTag Reader::ReadObjectTag()
{
    return ReadClassReference(true);
}

Reader::ObjectTag Reader::ReadClassTag()
{
    return ReadClassReference(false);
}

// Classes and objects share one numbering from 1, kept in m_loaded. The first object of a new
// class fills index 1 with the class and 2 with itself; the next object of that class arrives as
// 0x8001 and takes 3. A null object takes no index.
Reader::ObjectTag Reader::ReadClassReference(bool withObject)
{
    const std::uint16_t word = ReadUInt16();
    if (word == NullTag) {
        if (!withObject)
            throw CArchiveException(CArchiveException::Cause::BadClass);
        ObjectTag tag;
        tag.isNull = true;
        return tag;
    }
    if (word == NewClassTag) {
        ObjectTag tag;
        tag.schema = ReadUInt16();
        const std::uint16_t length = ReadUInt16();
        if (length == 0 || length > MaxClassNameLength)
            throw CArchiveException(CArchiveException::Cause::BadClass);
        const auto* name = reinterpret_cast<const char*>(Take(length));
        tag.className.assign(name, length);
        m_loaded.push_back(tag);
        if (withObject)
            m_loaded.emplace_back();   // the object's own index
        return tag;
    }
    std::uint32_t index = 0;
    bool isClass = false;
    // Tested before the flag, as 0x7FFF would otherwise pass for an ordinary index without the
    // class bit.
    if (word == BigIndexTag) {
        const std::uint32_t big = ReadUInt32();
        isClass = (big & BigClassTagFlag) != 0;
        index = big & ~BigClassTagFlag;
    } else {
        isClass = (word & ClassTagFlag) != 0;
        index = word & ~ClassTagFlag;
    }
    // An empty class name marks an object's slot, so a class tag pointing at an object is refused.
    // Zero is ruled out before 1 is subtracted.
    if (!isClass || index == 0 || index > m_loaded.size() || m_loaded[index - 1].className.empty())
        throw CArchiveException(CArchiveException::Cause::BadIndex);
    // A copy, because adding the object's slot may move the elements of m_loaded.
    ObjectTag tag = m_loaded[index - 1];
    if (withObject)
        m_loaded.emplace_back();
    return tag;
}

}
