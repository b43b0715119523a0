// The scratch buffer's storage: inline up to 120 bytes, on the heap beyond.
#include "controls/TempBuffer.h"

#include <cstring>
#include <functional>
#include <string>

// Keeps buffer pointing either at the object's own inline array or at a heap block it owns.
// Construction from a size, a text or another buffer ends in alloc(size), which replaces the
// storage without carrying its contents over, so callers copy the bytes in afterwards.
TempBuffer::TempBuffer() : buffer(m_inline) {}

TempBuffer::TempBuffer(std::size_t size) : buffer(m_inline)
{
    alloc(size);
}

TempBuffer::TempBuffer(const char* text) : buffer(m_inline)
{
    alloc(text);
}

TempBuffer::TempBuffer(const TempBuffer& other) : buffer(m_inline)
{
    *this = other;
}

TempBuffer& TempBuffer::operator=(const TempBuffer& other)
{
    // On self-assignment, alloc would release the very block that memcpy then reads.
    if (this == &other)
        return *this;
    alloc(other.m_size);
    if (m_size)
        std::memcpy(buffer, other.buffer, m_size);
    return *this;
}

TempBuffer::~TempBuffer() = default;

void TempBuffer::alloc(const char* text)
{
    if (!text) {
        alloc(std::size_t{0});
        return;
    }
    const std::size_t length = std::strlen(text);
    // std::less_equal orders unrelated pointers consistently, which the built-in comparison does
    // not guarantee.
    const std::less_equal<const char*> atOrBefore;
    if (atOrBefore(buffer, text) && !atOrBefore(buffer + m_size, text)) {
        // A text inside this buffer is copied out before its storage is replaced.
        const std::string kept(text, length);
        alloc(length + 1);
        std::memcpy(buffer, kept.c_str(), length + 1);
        return;
    }
    alloc(length + 1);
    std::memcpy(buffer, text, length + 1);
}

void TempBuffer::alloc(std::size_t size)
{
    m_heap.reset();
    m_size = size;
    if (size > InlineSize) {
        m_heap = std::make_unique_for_overwrite<char[]>(size);
        buffer = m_heap.get();
    } else {
        buffer = m_inline;
    }
}
