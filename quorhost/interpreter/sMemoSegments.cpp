// Memo segment chains: walks, measuring, cutting, replacing a segment, and the sequential
// writer and reader, all bounded by the buffer.
#include "interpreter/sMemoSegments.h"

#include "interpreter/sUtil.h"

#include <algorithm>
#include <cstring>

namespace {

std::uint16_t ReadWord(const std::uint8_t* at)
{
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

void WriteWord(std::uint8_t* at, std::uint16_t value)
{
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

}

int sMemoSegments::Translate(int number)
{
    if (number >= 26000)
        return number - 26000;
    if (number >= 20000)
        return number - 20000;
    return number;
}

std::uint16_t sMemoSegments::Length() const
{
    if (!m_buffer || m_offset + 2 > m_size)
        return 0;
    const std::size_t length = ReadWord(m_buffer + m_offset);
    return static_cast<std::uint16_t>(std::min(length, Room()));
}

void sMemoSegments::SetLength(std::uint16_t length)
{
    if (m_buffer && m_offset + 2 <= m_size)
        WriteWord(m_buffer + m_offset, static_cast<std::uint16_t>(std::min<std::size_t>(length, Room())));
}

std::uint8_t* sMemoSegments::Memo() const
{
    return m_buffer ? m_buffer + std::min(m_offset + 2, m_size) : nullptr;
}

std::uint8_t sMemoSegments::operator()(std::size_t offset) const
{
    return offset < Length() ? Memo()[offset] : 0;
}

sMemoSegments sMemoSegments::Next(sMemoWalk& walk)
{
    const std::uint16_t length = Length();
    if (!m_buffer || length == 0)
        return {};
    const std::size_t before = walk.sum;
    walk.sum += length + 2u;
    if (walk.limit && walk.sum + 2 >= walk.limit) {
        const std::ptrdiff_t shortened = static_cast<std::ptrdiff_t>(walk.limit)
                                         - static_cast<std::ptrdiff_t>(before) - 4;
        if (shortened > 0 && static_cast<std::size_t>(shortened) < walk.limit) {
            SetLength(static_cast<std::uint16_t>(shortened));
            sMemoSegments(m_buffer, m_size, m_offset + 2 + Length()).SetLength(0);
        } else {
            SetLength(0);
        }
        return {};
    }
    const std::size_t next = m_offset + 2 + length;
    if (next + 2 > m_size)
        return {};
    return sMemoSegments(m_buffer, m_size, next);
}

sMemoSegments& sMemoSegments::operator++()
{
    sMemoWalk walk;
    *this = Next(walk);
    return *this;
}

sMemoSegments sMemoSegments::operator[](int n) const
{
    sMemoWalk walk;
    sMemoSegments segment = *this;
    for (int i = Translate(n); i > 0 && segment; --i)
        segment = segment.Next(walk);
    return segment;
}

const char* sMemoSegments::Segment(int n) const
{
    sMemoSegments segment = (*this)[n];
    if (!segment)
        return nullptr;
    if (n >= 26000)
        return segment.Memos();
    return reinterpret_cast<const char*>(segment.Memo());
}

std::size_t sMemoSegments::LengSegments() const
{
    if (!m_buffer || m_offset >= m_size)
        return 0;
    std::size_t total = 0;
    sMemoWalk walk;
    for (sMemoSegments segment = *this; segment; segment = segment.Next(walk)) {
        total += segment.Length() + 2u;
        if (segment.Length() == 0)
            break;
    }
    return std::min(total, m_size - m_offset);
}

void sMemoSegments::TestSegments(std::size_t limit)
{
    if (!m_buffer || m_offset + 2 > m_size)
        return;
    limit = std::min(limit, m_size - m_offset);
    std::size_t sum = 0;
    sMemoWalk walk;
    for (sMemoSegments segment = *this; segment; segment = segment.Next(walk)) {
        const std::uint16_t length = segment.Length();
        if (length == 0)
            return;
        sum += length + 2u;
        if (sum + 2 > limit) {
            segment.SetLength(0);
            return;
        }
    }
}

sMemoSegments sMemoSegments::AddSegments(int n, std::size_t limit, const void* source,
                                         std::uint16_t& length)
{
    if (!m_buffer || m_offset + 2 > m_size)
        return {};
    n = Translate(n);
    limit = std::min(limit ? limit : m_size, m_size - m_offset);
    std::size_t used = 0;
    sMemoSegments segment = *this;
    for (int i = 0; i < n; ++i) {
        if (segment.Length() == 0) {
            // A missing segment on the way is made, one zero byte long.
            if (limit < used + 5)
                return {};
            segment.SetLength(1);
            segment.Memo()[0] = 0;
            sMemoSegments(m_buffer, m_size, segment.m_offset + 3).SetLength(0);
        }
        used += segment.Length() + 2u;
        if (used + 2 >= limit)
            return {};
        segment = sMemoSegments(m_buffer, m_size, segment.m_offset + 2 + segment.Length());
    }
    if (!source && length == 0) {
        segment.SetLength(0);
        return segment;
    }
    const std::uint8_t zero = 0;
    std::string content;
    if (source)
        content.assign(static_cast<const char*>(source), length);
    else
        content.assign(reinterpret_cast<const char*>(&zero), 1);

    const std::uint16_t oldLength = segment.Length();
    sMemoSegments after(m_buffer, m_size, segment.m_offset + 2 + oldLength);
    // The bytes that follow: the rest of the chain, or the end mark to be written.
    const std::size_t tail = oldLength ? after.LengSegments() : 0;
    const std::size_t following = oldLength ? tail : 2;
    if (limit < used + 2 + following)
        return {};
    const std::size_t room = limit - used - 2 - following;
    if (content.size() > room)
        content.resize(room);
    length = static_cast<std::uint16_t>(content.size());
    if (oldLength == content.size()
        && std::memcmp(segment.Memo(), content.data(), content.size()) == 0) {
        length = 0xFFFF;
        return segment;
    }
    std::uint8_t* data = segment.Memo();
    std::memmove(data + content.size(), data + oldLength, tail);
    if (!oldLength)
        WriteWord(data + content.size(), 0);
    std::memcpy(data, content.data(), content.size());
    WriteWord(m_buffer + segment.m_offset, static_cast<std::uint16_t>(content.size()));
    TestSegments(limit);
    return segment;
}

const char* sMemoSegments::Memos()
{
    const std::uint16_t length = Length();
    if (length == 0)
        return "";
    char* data = reinterpret_cast<char*>(Memo());
    const std::size_t after = m_offset + 2 + length;
    if (after < m_size && m_buffer[after] == 0)
        return data;
    data[length - 1] = 0;
    return data;
}

std::string sMemoSegments::newMemos()
{
    if (Length() < 2)
        return {};
    return Memos();
}

const char* sMemoSegments::MemosSql()
{
    const char* text = Memos();
    if (!*text)
        return text;
    return sUtil::delComment(const_cast<char*>(text), false, false);
}

std::string sMemoSegments::newMemosSql()
{
    if (Length() < 2)
        return {};
    std::string copy = Memos();
    sUtil::delComment(copy.data(), false, false);
    copy.resize(std::strlen(copy.c_str()));
    return copy;
}

bool sMemoSegments::NotEmpty(std::string& out, bool removeHints, bool keepWords) const
{
    out.clear();
    const std::uint16_t length = Length();
    if (length > 1) {
        const char* data = reinterpret_cast<const char*>(Memo());
        out.assign(data, strnlen(data, length));
        sUtil::delComment(out.data(), removeHints, keepWords);
        out.resize(std::strlen(out.c_str()));
    }
    return !out.empty();
}

void sSegmentArray::SetOccupiedSize(std::size_t count)
{
    if (m_bytes.size() < count)
        m_bytes.resize(count);
    m_occupied = count;
}

std::size_t sSegmentArray::SetOccupiedSizeFromSeg(bool withoutEndMark)
{
    if (m_bytes.empty())
        return 0;
    sMemoSegments first = First();
    first.TestSegments(m_bytes.size());
    std::size_t length = first.LengSegments();
    if (withoutEndMark)
        length = length >= 2 ? length - 2 : 0;
    m_occupied = length;
    return length;
}

void sSegmentArray::AddOrCopySeg(sSegmentArray& other, bool replace)
{
    const std::size_t count = other.SetOccupiedSizeFromSeg(true);
    const std::size_t at = replace ? 0 : m_occupied;
    // The copied chain keeps an end mark after it.
    if (m_bytes.size() < at + count + 2)
        m_bytes.resize(at + count + 2);
    std::memcpy(m_bytes.data() + at, other.m_bytes.data(), count);
    WriteWord(m_bytes.data() + at + count, 0);
    m_occupied = at + count;
}

void sSegmentArray::ZeroBuff()
{
    std::fill(m_bytes.begin(), m_bytes.end(), 0);
}

void sSegmentArray::ZeroTile()
{
    if (m_occupied < m_bytes.size())
        std::fill(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_occupied), m_bytes.end(), 0);
}

seg_toMemo::~seg_toMemo() = default;

void seg_toMemo::setup(sMemoSegments segment, std::size_t limit)
{
    m_segment = segment;
    m_full = !segment;
    m_limit = segment ? std::min(limit, segment.Room()) : 0;
    if (segment)
        m_segment.SetLength(0);
}

bool seg_toMemo::copy(const void* bytes, std::size_t count)
{
    if (m_full)
        return false;
    const std::size_t length = m_segment.Length();
    if (length + count > m_limit) {
        std::memset(m_segment.Memo() + length, 0, m_limit - length);
        m_full = true;
        return false;
    }
    std::memcpy(m_segment.Memo() + length, bytes, count);
    m_segment.SetLength(static_cast<std::uint16_t>(length + count));
    return true;
}

seg_toMemo& seg_toMemo::operator<<(std::uint8_t value)
{
    copy(&value, 1);
    return *this;
}

seg_toMemo& seg_toMemo::operator<<(std::uint16_t value)
{
    std::uint8_t bytes[2];
    WriteWord(bytes, value);
    copy(bytes, 2);
    return *this;
}

seg_toMemo& seg_toMemo::operator<<(std::uint32_t value)
{
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
        static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    copy(bytes, 4);
    return *this;
}

seg_toMemo& seg_toMemo::operator<<(std::string_view text)
{
    copyStr(text);
    return *this;
}

bool seg_toMemo::copyStr(std::string_view text)
{
    std::string withTerminator(text);
    withTerminator += '\0';
    return copy(withTerminator.data(), withTerminator.size());
}

std::size_t seg_toMemo::end_seg()
{
    if (!m_segment)
        return 0;
    const std::size_t next = m_segment.Offset() + 2 + m_segment.Length();
    if (next + 2 > m_segment.BufferSize())
        return 0;
    sMemoSegments(m_segment.Buffer(), m_segment.BufferSize(), next).SetLength(0);
    return m_segment.Length() + 2u;
}

void seg_toMemo::clearSegment()
{
    if (!m_segment)
        return;
    std::memset(m_segment.Memo(), 0, m_segment.Length());
    m_segment.SetLength(0);
}

sMemoSegments seg_toMemo::init()
{
    m_segment.SetLength(0);
    return m_segment;
}

bool seg_fromMemo::setup(sMemoSegments segment)
{
    m_segment = segment;
    m_position = segment ? 0 : NoSegment;
    return static_cast<bool>(segment);
}

bool seg_fromMemo::read(void* destination, std::size_t count)
{
    if (m_segment && m_position + count <= m_segment.Length()) {
        std::memcpy(destination, m_segment.Memo() + m_position, count);
        m_position += count;
        return true;
    }
    std::memset(destination, 0, count);
    return false;
}

seg_fromMemo& seg_fromMemo::operator>>(std::uint8_t& value)
{
    read(&value, 1);
    return *this;
}

seg_fromMemo& seg_fromMemo::operator>>(std::uint16_t& value)
{
    std::uint8_t bytes[2];
    read(bytes, 2);
    value = ReadWord(bytes);
    return *this;
}

seg_fromMemo& seg_fromMemo::operator>>(std::uint32_t& value)
{
    std::uint8_t bytes[4];
    read(bytes, 4);
    value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
    return *this;
}

seg_fromMemo& seg_fromMemo::operator>>(std::string& text)
{
    readStr(text);
    return *this;
}

bool seg_fromMemo::readStr(std::string& text)
{
    text.clear();
    const std::size_t length = m_segment.Length();
    if (!m_segment || m_position + 2 > length)
        return false;
    const char* at = reinterpret_cast<const char*>(m_segment.Memo() + m_position);
    const std::size_t size = strnlen(at, length - m_position);
    if (size == length - m_position)
        return false;
    text.assign(at, size);
    m_position += size + 1;
    return true;
}

std::string seg_fromMemo::getStr()
{
    const std::size_t length = m_segment.Length();
    if (!m_segment || m_position >= length)
        return {};
    const char* at = reinterpret_cast<const char*>(m_segment.Memo() + m_position);
    const std::size_t size = strnlen(at, length - m_position);
    m_position = std::min(length, m_position + size + 1);
    return std::string(at, size);
}

std::string seg_fromMemo::getSql()
{
    std::string text = getStr();
    sUtil::delComment(text.data(), false, false);
    text.resize(std::strlen(text.c_str()));
    return text;
}

bool seg_fromMemo::inc(std::size_t count)
{
    if (!m_segment || m_position + count > m_segment.Length())
        return false;
    m_position += count;
    return true;
}

const char* seg_fromMemo::nextLine(std::size_t count)
{
    if (!m_segment || m_position + count + 1 >= m_segment.Length())
        return "";
    m_position += count + 1;
    return reinterpret_cast<const char*>(m_segment.Memo() + m_position);
}

const std::uint8_t* seg_fromMemo::init()
{
    m_position = 0;
    return m_segment.Memo();
}
