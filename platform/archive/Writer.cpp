// The writer of the stored formats.
#include "archive/Writer.h"

#include "Markers.h"
#include "archive/CArchiveException.h"

#include <time/COleDateTime.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace archive {

using namespace markers;

void Writer::WriteByte(std::uint8_t value)
{
    m_bytes.push_back(value);
}

void Writer::WriteBool(bool value)
{
    m_bytes.push_back(value ? 1 : 0);
}

// Each value goes in as one append: the buffer is grown once, not byte by byte.
void Writer::WriteUInt16(std::uint16_t value)
{
    // Low byte first on any platform, as ReadUInt16 expects: 0x1234 is stored as 34 12.
    const std::uint8_t bytes[] = {static_cast<std::uint8_t>(value),
                                  static_cast<std::uint8_t>(value >> 8)};
    m_bytes.insert(m_bytes.end(), std::begin(bytes), std::end(bytes));
}

void Writer::WriteUInt32(std::uint32_t value)
{
    const std::uint8_t bytes[] = {
        static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
        static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    m_bytes.insert(m_bytes.end(), std::begin(bytes), std::end(bytes));
}

void Writer::WriteInt32(std::int32_t value)
{
    WriteUInt32(static_cast<std::uint32_t>(value));
}

void Writer::WriteDouble(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // Low half first, the order in which ReadDouble puts the halves together.
    WriteUInt32(static_cast<std::uint32_t>(bits));
    WriteUInt32(static_cast<std::uint32_t>(bits >> 32));
}

// The status is not stored: ReadOleDate gives the date back as valid. WriteArchiveDate is the form
// that keeps it.
void Writer::WriteOleDate(const COleDateTime& value)
{
    WriteDouble(value.m_dt);
}

void Writer::WriteArchiveDate(const COleDateTime& value)
{
    WriteUInt32(static_cast<std::uint32_t>(value.GetStatus()));
    WriteDouble(value.m_dt);
}

void Writer::WriteRect(const Rect& value)
{
    WriteInt32(value.left);
    WriteInt32(value.top);
    WriteInt32(value.right);
    WriteInt32(value.bottom);
}

// Picks the shortest length form whose value cannot be taken for a marker. 254 fits one byte, 255
// becomes FF FF 00, and 65534 already needs four bytes because 0xFFFE in two would announce
// UTF-16. The size check comes before the first byte is written, so a refused text leaves the
// buffer unchanged.
void Writer::WriteText(std::string_view text)
{
    const std::size_t length = text.size();
    if (length < LongText) {
        WriteByte(static_cast<std::uint8_t>(length));
    } else if (length < WideText) {
        WriteByte(LongText);
        WriteUInt16(static_cast<std::uint16_t>(length));
    } else {
        // 0xFFFFFFFF would announce a longer length form that no reader of ours knows.
        if (length >= 0xFFFFFFFFu)
            throw CArchiveException(CArchiveException::Cause::BadFormat,
                                    "Текст слишком длинный для записи.");
        WriteByte(LongText);
        WriteUInt16(VeryLongText);
        WriteUInt32(static_cast<std::uint32_t>(length));
    }
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
}

// Unlike a text length, 65534 still fits the short form, as only 0xFFFF is reserved here; 65535 is
// written as FF FF FF FF 00 00.
void Writer::WriteCount(std::size_t count)
{
    if (count < LongCount) {
        WriteUInt16(static_cast<std::uint16_t>(count));
        return;
    }
    if (count >= 0xFFFFFFFFu)
        throw CArchiveException(CArchiveException::Cause::BadFormat,
                                "Слишком много элементов для записи.");
    WriteUInt16(LongCount);
    WriteUInt32(static_cast<std::uint32_t>(count));
}

// No length goes in front, so the reading side must know the count already.
void Writer::WriteBytes(std::span<const std::uint8_t> bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

// Pairs with ReadObjectTag, as WriteClassTag does with ReadClassTag. m_mapCount has to advance
// exactly as the reader's m_loaded grows, or later class references point at the wrong entry.
void Writer::WriteObjectTag(std::string_view className, std::uint16_t schema)
{
    WriteClassReference(className, schema);
    ++m_mapCount;   // the object itself takes the next index
}

void Writer::WriteClassTag(std::string_view className, std::uint16_t schema)
{
    WriteClassReference(className, schema);
}

void Writer::WriteClassReference(std::string_view className, std::uint16_t schema)
{
    // Classes are matched by name alone, so the schema is written only with a class's first
    // mention.
    const auto known = std::find_if(m_classIndexes.begin(), m_classIndexes.end(),
                                    [&](const auto& entry) { return entry.first == className; });
    if (known == m_classIndexes.end()) {
        // Checked before anything is written; the limit is the one the reader applies to a name.
        if (className.empty() || className.size() > MaxClassNameLength)
            throw CArchiveException(CArchiveException::Cause::BadClass);
        WriteUInt16(NewClassTag);
        WriteUInt16(schema);
        WriteUInt16(static_cast<std::uint16_t>(className.size()));
        m_bytes.insert(m_bytes.end(), className.begin(), className.end());
        // The class takes the current index and the count moves on, ahead of the object that may
        // follow.
        m_classIndexes.emplace_back(std::string(className), m_mapCount++);
    } else if (known->second < BigIndexTag) {
        // Index 5 becomes 0x8005. Index 0x7FFF is kept out of this form, since with the flag it
        // would be 0xFFFF, the mark of a new class.
        WriteUInt16(static_cast<std::uint16_t>(ClassTagFlag | known->second));
    } else {
        WriteUInt16(BigIndexTag);
        // In the long form the class flag moves to the top bit of the four bytes: index 0x7FFF is
        // stored as FF 7F, then FF 7F 00 80.
        WriteUInt32(BigClassTagFlag | known->second);
    }
}

}
