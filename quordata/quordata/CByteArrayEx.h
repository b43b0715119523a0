// A byte array that can adopt a raw buffer and give it up again. Adopted buffers come
// from std::malloc, with which the array also allocates, and are freed with std::free.
#pragma once
#include <cstddef>
#include <cstdint>

class CByteArrayEx
{
public:
    CByteArrayEx() = default;
    virtual ~CByteArrayEx();
    CByteArrayEx(const CByteArrayEx&) = delete;
    CByteArrayEx& operator=(const CByteArrayEx&) = delete;

    int GetSize() const { return m_size; }
    std::uint8_t* GetData() { return m_data; }
    const std::uint8_t* GetData() const { return m_data; }
    std::uint8_t& operator[](int index) { return m_data[index]; }
    std::uint8_t operator[](int index) const { return m_data[index]; }
    // Grows or shrinks; new bytes are zero. Raises std::bad_alloc.
    void SetSize(int size);
    int Add(std::uint8_t value);
    void RemoveAll();

    // Frees the current data and adopts `data` (from std::malloc) with `size` bytes used
    // of `allocated` (-1: as many as used).
    void AttachBuffer(std::uint8_t* data, int size, int allocated = -1);
    // Gives up the data without freeing it; the array is empty afterwards.
    [[nodiscard]] std::uint8_t* DetachBuffer();
    // The allocated size, not the count of bytes used.
    int GetBufferSize() const { return m_allocated; }

private:
    std::uint8_t* m_data = nullptr;
    int m_size = 0;
    int m_allocated = 0;
    int m_growBy = 0;
};
