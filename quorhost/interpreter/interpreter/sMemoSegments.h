// The memo buffer of a row: a chain of segments, each a 16-bit little-endian length and that
// many bytes, ended by a zero length. A segment is a view into the buffer that knows the
// buffer's end, so that no walk or write leaves it: a length that points past the end ends
// the chain there.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The bound of one walk through a chain: the limit in bytes (0: the buffer's size) and the
// bytes passed so far. Each walk has its own, so walks on several threads do not meet.
struct sMemoWalk
{
    std::size_t limit = 0;
    std::size_t sum = 0;
};

class sMemoSegments
{
public:
    // Segment numbers 20000 + n and 26000 + n address segment n.
    static int Translate(int number);

    sMemoSegments() = default;
    sMemoSegments(std::uint8_t* buffer, std::size_t size, std::size_t offset = 0)
        : m_buffer(buffer), m_size(size), m_offset(offset)
    {
    }
    // False for the missing segment (the end of a walk, a number past the chain).
    explicit operator bool() const { return m_buffer != nullptr; }

    // The data length; 0 (an end mark) when the length word lies outside the buffer. A
    // length running past the buffer counts only the bytes inside it.
    std::uint16_t Length() const;
    void SetLength(std::uint16_t length);
    void init() { SetLength(0); }
    std::uint8_t* Memo() const;
    const std::uint8_t* tekPos() const { return Memo() + Length(); }
    std::uint8_t operator()(std::size_t offset) const;
    std::size_t Offset() const { return m_offset; }
    std::uint8_t* Buffer() const { return m_buffer; }
    std::size_t BufferSize() const { return m_size; }
    std::size_t Room() const { return m_size > m_offset + 2 ? m_size - m_offset - 2 : 0; }

    // The next segment, within the walk's limit (which shortens a segment that reaches it
    // and writes the end mark there); missing after an end mark or at the limit.
    sMemoSegments Next(sMemoWalk& walk);
    // Moves to the next segment (missing after an end mark).
    sMemoSegments& operator++();
    // The segment n steps further, or missing when the chain ends first.
    sMemoSegments operator[](int n) const;
    // For 26000 + n the text of segment n, otherwise its data; null when missing.
    const char* Segment(int n) const;

    // Bytes used from this segment on, end mark included (2 for an empty chain).
    std::size_t LengSegments() const;
    // Cuts the chain at the first segment where the running sum reaches the limit.
    void TestSegments(std::size_t limit);
    // Inserts or replaces segment n within the limit and returns it (missing when the chain
    // cannot hold it); the length comes back cut to the room, or as 0xFFFF when the segment
    // already held exactly these bytes. Without a source a length of 0 cuts the chain there
    // and any other length stores one zero byte.
    sMemoSegments AddSegments(int n, std::size_t limit, const void* source,
                              std::uint16_t& length);

    // The data as text: its last byte becomes the terminator unless a zero already ends it.
    const char* Memos();
    std::string newMemos();
    const char* MemosSql();
    std::string newMemosSql();
    // The text with its comments removed (on a copy) when longer than one byte.
    bool NotEmpty(std::string& out, bool removeHints, bool keepWords) const;

private:
    std::uint8_t* m_buffer = nullptr;
    std::size_t m_size = 0;
    std::size_t m_offset = 0;
};

// The buffer of one chain: its bytes up to the capacity and the count of occupied ones.
class sSegmentArray
{
public:
    sSegmentArray() = default;
    explicit sSegmentArray(std::size_t capacity) : m_bytes(capacity) {}

    std::size_t GetSize() const { return m_occupied; }
    std::size_t Capacity() const { return m_bytes.size(); }
    std::uint8_t* GetData() { return m_bytes.data(); }
    const std::uint8_t* GetData() const { return m_bytes.data(); }
    sMemoSegments First() { return m_bytes.empty() ? sMemoSegments()
                                                   : sMemoSegments(m_bytes.data(), m_bytes.size()); }

    void SetOccupiedSize(std::size_t count);
    // The chain cut to the capacity and measured (without its end mark when asked); 0 for
    // an empty buffer.
    std::size_t SetOccupiedSizeFromSeg(bool withoutEndMark);
    // This buffer's bytes replaced by (or followed by) the other's chain.
    void AddOrCopySeg(sSegmentArray& other, bool replace);
    void ZeroBuff();
    void ZeroTile();

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_occupied = 0;
};

// Writes one segment sequentially, within its limit.
class seg_toMemo
{
public:
    seg_toMemo() = default;
    seg_toMemo(sMemoSegments segment, std::size_t limit) { setup(segment, limit); }
    ~seg_toMemo();
    void setup(sMemoSegments segment, std::size_t limit);

    // Appends the bytes when they fit; otherwise zero-fills the rest of the room and is
    // full from then on.
    bool copy(const void* bytes, std::size_t count);
    seg_toMemo& operator<<(std::uint8_t value);
    seg_toMemo& operator<<(std::uint16_t value);
    seg_toMemo& operator<<(std::uint32_t value);
    seg_toMemo& operator<<(std::string_view text);
    bool copyStr(std::string_view text);
    // The end mark after the segment; the bytes the segment uses, 0 without room for it.
    std::size_t end_seg();
    void clearSegment();
    sMemoSegments init();
    std::uint8_t* tekPos() const { return m_segment.Memo() + m_segment.Length(); }
    bool Full() const { return m_full; }

private:
    std::size_t m_limit = 0;
    bool m_full = true;
    sMemoSegments m_segment;
};

// Reads one segment sequentially; reads past its data give zeros or empty texts.
class seg_fromMemo
{
public:
    static constexpr std::size_t NoSegment = 0x7FFF;

    seg_fromMemo() = default;
    explicit seg_fromMemo(sMemoSegments segment) { setup(segment); }
    bool setup(sMemoSegments segment);

    bool read(void* destination, std::size_t count);
    seg_fromMemo& operator>>(std::uint8_t& value);
    seg_fromMemo& operator>>(std::uint16_t& value);
    seg_fromMemo& operator>>(std::uint32_t& value);
    seg_fromMemo& operator>>(std::string& text);
    bool readStr(std::string& text);
    std::string getStr();
    std::string getSql();
    bool inc(std::size_t count);
    // Skips count + 1 bytes; the data there, or the empty text past the end.
    const char* nextLine(std::size_t count);
    bool empty() const { return m_position >= m_segment.Length(); }
    const std::uint8_t* init();
    const std::uint8_t* tekPos() const { return m_segment.Memo() + m_position; }
    sMemoSegments next_seg()
    {
        sMemoSegments next = m_segment;
        return ++next;
    }
    std::size_t Position() const { return m_position; }
    const char* Memos() { return m_segment.Memos(); }
    std::string newMemos() { return m_segment.newMemos(); }

private:
    std::size_t m_position = NoSegment;
    sMemoSegments m_segment;
};
