// Writes the primitives of the stored formats into a growing memory buffer: little-endian
// integers, rectangles, texts with their length prefixes, compact counts, object tags.
#pragma once
#include "archive/Rect.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class COleDateTime;

namespace archive {

class Writer
{
public:
    void WriteByte(std::uint8_t value);
    // 1 or 0.
    void WriteBool(bool value);
    void WriteUInt16(std::uint16_t value);
    void WriteInt32(std::int32_t value);
    void WriteUInt32(std::uint32_t value);
    void WriteRect(const Rect& value);
    // The 8 bytes of an IEEE 754 double, as the framework's archive stores one.
    void WriteDouble(double value);
    // An automation date: its double alone (the status is not stored).
    void WriteOleDate(const COleDateTime& value);
    // A date object: its 32-bit status, then its double.
    void WriteArchiveDate(const COleDateTime& value);
    // The text's bytes (code page 1251) after a length prefix of 1, 3 or 7 bytes.
    void WriteText(std::string_view text);
    // The count of a collection: 2 bytes, or 6 from 65,535 on.
    void WriteCount(std::size_t count);
    void WriteBytes(std::span<const std::uint8_t> bytes);
    // Opens a stored object of a class: the first object of the class in this archive
    // carries the class's schema and name, later ones the class's index.
    void WriteObjectTag(std::string_view className, std::uint16_t schema);
    // A reference to a class alone, as stored where a record names its class and no
    // object follows: the same forms, but only the class takes an index.
    void WriteClassTag(std::string_view className, std::uint16_t schema);

    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    std::vector<std::uint8_t> TakeBytes() { return std::move(m_bytes); }

private:
    void WriteClassReference(std::string_view className, std::uint16_t schema);

    std::vector<std::uint8_t> m_bytes;
    std::vector<std::pair<std::string, std::uint32_t>> m_classIndexes;
    std::uint32_t m_mapCount = 1;   // 0 is the null object
};

}
