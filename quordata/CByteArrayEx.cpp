// The byte array that adopts and gives up raw buffers.
#include "quordata/CByteArrayEx.h"

#include <cstdlib>
#include <cstring>
#include <new>

// Keeps a growing byte array in one malloc-family block, which AttachBuffer takes over and
// DetachBuffer gives up to the caller to free. Add goes through SetSize, which zeroes the bytes it
// adds and keeps the block when the array shrinks.
CByteArrayEx::~CByteArrayEx()
{
    std::free(m_data);
}

void CByteArrayEx::SetSize(int size)
{
    if (size < 0)
        size = 0;
    if (size > m_allocated) {
        // Without m_growBy the block doubles, by 1024 at least: from 1024 allocated, size 1025
        // gives 2048 and size 5000 gives exactly 5000.
        const int step = m_growBy > 0 ? m_growBy : (m_allocated < 1024 ? 1024 : m_allocated);
        const int allocated = size > m_allocated + step ? size : m_allocated + step;
        auto* grown = static_cast<std::uint8_t*>(std::realloc(m_data, allocated));
        if (!grown)
            throw std::bad_alloc();
        m_data = grown;
        m_allocated = allocated;
    }
    if (size > m_size)
        std::memset(m_data + m_size, 0, static_cast<std::size_t>(size - m_size));
    m_size = size;
}

int CByteArrayEx::Add(std::uint8_t value)
{
    SetSize(m_size + 1);
    m_data[m_size - 1] = value;
    return m_size - 1;
}

void CByteArrayEx::RemoveAll()
{
    std::free(m_data);
    m_data = nullptr;
    m_size = 0;
    m_allocated = 0;
}

void CByteArrayEx::AttachBuffer(std::uint8_t* data, int size, int allocated)
{
    std::free(m_data);
    m_data = data;
    m_size = size;
    m_allocated = allocated < 0 ? size : allocated;
    m_growBy = 0;
}

std::uint8_t* CByteArrayEx::DetachBuffer()
{
    std::uint8_t* data = m_data;
    m_data = nullptr;
    m_size = 0;
    m_allocated = 0;
    m_growBy = 0;
    return data;
}
