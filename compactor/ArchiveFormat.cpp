// Fields and strings of the archive container's file table.
#include "ArchiveFormat_p.h"

#include "ArchiveFile_p.h"

#include <text/CaseRules.h>
#include <text/Cp1251.h>

#include <algorithm>
#include <cstring>

namespace compactor {

namespace {

constexpr std::size_t TableBufferSize = 64 * 1024;

// The marker of the wide form after the first 0xFF of a length prefix.
constexpr std::uint16_t WideMarker = 0xFFFE;

// The low byte goes first, the order in which ReadLength puts a word together again.
void AppendU16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

}

std::string KeyOf(std::string_view name)
{
    return text::ToLower(name);
}

void AppendU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    const std::size_t at = out.size();
    // The pointer is taken after the resize, because growing the vector can move its bytes.
    out.resize(at + 4);
    PutU32(out.data() + at, value);
}

// Writes a length prefix that grows with the text, then the bytes without a terminator. A length
// of 5 is stored as 05, 300 as FF 2C 01, and 70000 as FF FF FF 70 11 01 00; ReadLength undoes the
// same steps.
void AppendArchiveString(std::vector<std::uint8_t>& out, std::string_view text)
{
    const std::uint64_t length = text.size();
    if (length < 0xFF) {
        out.push_back(static_cast<std::uint8_t>(length));
    } else {
        out.push_back(0xFF);
        // The limit is 0xFFFE and not 0xFFFF because that word is the wide marker. A text of 65534
        // bytes therefore takes the four-byte form.
        if (length < 0xFFFE) {
            AppendU16(out, static_cast<std::uint16_t>(length));
        } else {
            AppendU16(out, 0xFFFF);
            if (length < 0xFFFFFFFF) {
                AppendU32(out, static_cast<std::uint32_t>(length));
            } else {
                AppendU32(out, 0xFFFFFFFF);
                AppendU32(out, static_cast<std::uint32_t>(length));
                AppendU32(out, static_cast<std::uint32_t>(length >> 32));
            }
        }
    }
    out.insert(out.end(), text.begin(), text.end());
}

// The file must already stand at the first byte to read, and remaining limits how far the reader
// goes. Fills run ahead of what was handed out, so the file's position must not be moved between
// two reads.
TableReader::TableReader(ArchiveFile& file, std::uint64_t remaining)
    : m_file(file), m_remaining(remaining)
{
}

// Gives all the bytes or false. After false, part of the data may already be written and consumed,
// so the caller has to give up. A size of 0 succeeds even at the end.
bool TableReader::ReadBytes(void* data, std::size_t size)
{
    auto* out = static_cast<std::uint8_t*>(data);
    while (size > 0) {
        if (m_bufferPosition == m_buffer.size()) {
            const std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(TableBufferSize, m_remaining));
            if (want == 0)
                return false;
            m_buffer.resize(want);
            // The file may end before the expected size. The buffer shrinks to what came, and just
            // that much is taken off m_remaining; an empty fill ends the loop, which would
            // otherwise not advance.
            m_buffer.resize(m_file.Read(m_buffer.data(), want));
            m_bufferPosition = 0;
            m_remaining -= m_buffer.size();
            if (m_buffer.empty())
                return false;
        }
        const std::size_t take = std::min(size, m_buffer.size() - m_bufferPosition);
        std::memcpy(out, m_buffer.data() + m_bufferPosition, take);
        m_bufferPosition += take;
        out += take;
        size -= take;
    }
    return true;
}

bool TableReader::ReadU32(std::uint32_t& value)
{
    std::uint8_t bytes[4];
    if (!ReadBytes(bytes, sizeof bytes))
        return false;
    value = GetU32(bytes);
    return true;
}

// The caller sets wide to false first. The bytes FF FE FF 05 give wide and a length of 5, counted
// in two-byte units, so 10 bytes follow. The recursion goes one level deep, since a second marker
// is taken as the plain length 0xFFFE.
bool TableReader::ReadLength(std::uint64_t& length, bool& wide)
{
    std::uint8_t bytes[8];
    if (!ReadBytes(bytes, 1))
        return false;
    if (bytes[0] < 0xFF) {
        length = bytes[0];
        return true;
    }
    if (!ReadBytes(bytes, 2))
        return false;
    const auto word = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
    // The wide form: 0xFF, the word 0xFFFE, then a length prefix of its own.
    if (word == WideMarker && !wide) {
        wide = true;
        return ReadLength(length, wide);
    }
    if (word < 0xFFFF) {
        length = word;
        return true;
    }
    std::uint32_t dword = 0;
    if (!ReadU32(dword))
        return false;
    if (dword < 0xFFFFFFFF) {
        length = dword;
        return true;
    }
    if (!ReadBytes(bytes, 8))
        return false;
    length = static_cast<std::uint64_t>(GetU32(bytes))
             | static_cast<std::uint64_t>(GetU32(bytes + 4)) << 32;
    return true;
}

bool TableReader::ReadArchiveString(std::string& text)
{
    std::uint64_t length = 0;
    bool wide = false;
    if (!ReadLength(length, wide))
        return false;
    // A length beyond what is left of the file is damage, found before anything is allocated.
    const std::uint64_t left = m_remaining + (m_buffer.size() - m_bufferPosition);
    // The plain length is compared first, so that a huge one is refused before doubling could wrap
    // it round to a small number.
    if (length > left || (wide && length * 2 > left))
        return false;
    std::string bytes(static_cast<std::size_t>(wide ? length * 2 : length), '\0');
    if (!ReadBytes(bytes.data(), bytes.size()))
        return false;
    if (!wide) {
        text = std::move(bytes);
        return true;
    }
    text.clear();
    text.reserve(static_cast<std::size_t>(length));
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char32_t unit = static_cast<unsigned char>(bytes[i])
                              | static_cast<unsigned char>(bytes[i + 1]) << 8;
        // A surrogate pair is one character outside the code page.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
            const char32_t next = static_cast<unsigned char>(bytes[i + 2])
                                  | static_cast<unsigned char>(bytes[i + 3]) << 8;
            // Skipping the second half makes the pair give one character instead of two.
            if (next >= 0xDC00 && next < 0xE000)
                i += 2;
        }
        const int converted = text::UnicodeToCp1251(unit);
        text += converted < 0 ? '?' : static_cast<char>(converted);
    }
    return true;
}

}
