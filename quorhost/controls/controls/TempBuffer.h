// A scratch character buffer of a known size: sizes up to 120 bytes live inside the object
// (on the caller's stack), longer ones on the heap. Copies own storage of their own.
#pragma once
#include <cstddef>
#include <memory>

class TempBuffer
{
public:
    static constexpr std::size_t InlineSize = 120;

    // An empty buffer: size 0 in the inline space.
    TempBuffer();
    // Storage of the size, not initialised.
    explicit TempBuffer(std::size_t size);
    // A copy of the text with its terminating zero; a null text gives size 0.
    explicit TempBuffer(const char* text);
    TempBuffer(const TempBuffer& other);
    TempBuffer& operator=(const TempBuffer& other);
    ~TempBuffer();

    // Replaces the storage held, as the text constructor (the text may lie in it).
    void alloc(const char* text);

    char* GetBuffer() { return buffer; }
    const char* GetBuffer() const { return buffer; }
    std::size_t Size() const { return m_size; }
    bool IsOnHeap() const { return m_heap != nullptr; }

    // The usable storage: the inline space, or the heap storage.
    char* buffer;

private:
    // The heap is used exactly when the size is above the inline space.
    void alloc(std::size_t size);

    char m_inline[InlineSize];
    std::unique_ptr<char[]> m_heap;
    std::size_t m_size = 0;
};
