// Reads the primitives of the stored formats from a memory buffer. Every read checks the
// bytes left first: a short or damaged image throws CArchiveException, it never reads past
// the buffer, and nothing is allocated that the bytes left could not fill.
#pragma once
#include "archive/Rect.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class COleDateTime;

namespace archive {

class Reader
{
public:
    // The bytes stay the caller's and must outlive the reader.
    explicit Reader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::uint8_t ReadByte();
    // Any byte but 0 is true.
    bool ReadBool();
    std::uint16_t ReadUInt16();
    std::int32_t ReadInt32();
    std::uint32_t ReadUInt32();
    Rect ReadRect();
    double ReadDouble();
    // A stored automation date: the double, with the status valid.
    COleDateTime ReadOleDate();
    // A date as the framework's archive stores the date object: its 32-bit status (0 valid,
    // 1 invalid, 2 null), then its double. Another status is refused (BadFormat).
    COleDateTime ReadArchiveDate();
    // A text in code page 1251; a text stored in UTF-16 is converted, a character outside
    // the code page becoming "?".
    std::string ReadText();
    std::uint32_t ReadCount();
    void ReadBytes(std::span<std::uint8_t> out);
    std::vector<std::uint8_t> ReadBytes(std::size_t count);

    struct ObjectTag
    {
        bool isNull = false;
        std::string className;
        std::uint16_t schema = 0;
    };
    // The tag that opens a stored object. A reference back to an object read before is
    // refused (BadIndex): the system's writers store every object once.
    ObjectTag ReadObjectTag();
    // A reference to a class alone (Writer::WriteClassTag): only the class takes an index,
    // and a null reference is refused (BadClass).
    ObjectTag ReadClassTag();

    // Throws EndOfFile unless `count` elements of at least `elementSize` bytes each can
    // still follow: the check to make before sizing a collection from a stored count.
    void ExpectElements(std::uint64_t count, std::size_t elementSize) const;

    std::size_t Position() const { return m_position; }
    std::size_t Remaining() const { return m_bytes.size() - m_position; }

private:
    const std::uint8_t* Take(std::size_t count);
    std::uint64_t ReadTextLength(bool& wide);
    ObjectTag ReadClassReference(bool withObject);

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_position = 0;
    // Classes and objects by tag index (from 1); an object's entry has no class name.
    std::vector<ObjectTag> m_loaded;
};

}
