// The records that the programs exchange over the process link. Each knows the size of its
// image, writes it into a caller's buffer and reads itself back from a received one. The
// images are a wire format: 32-bit little-endian integers, texts in code page 1251 ended
// by a zero byte, no header, no gaps; the command tells the kind of record.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TData
{
public:
    TData() = default;
    TData(const TData&) = default;
    TData& operator=(const TData&) = default;
    virtual ~TData();

    // The number of bytes of the image; the base record has none.
    virtual std::uint32_t CalcBufferSize() const;
    // Writes exactly CalcBufferSize bytes from the buffer's first byte.
    virtual void Puck(std::uint8_t* buffer) const;
    // Reads every field back from an image. An image that is not exactly one record of
    // the kind (short, with a text that does not end, with bytes left over) is refused:
    // false, and the record keeps its fields.
    [[nodiscard]] virtual bool UnPuck(std::span<const std::uint8_t> image);

    // CalcBufferSize bytes written by Puck.
    std::vector<std::uint8_t> Image() const;
};

// One text: an SQL text, a script text or a reply text.
class TScript : public TData
{
public:
    TScript() = default;
    explicit TScript(std::string script) : m_strScript(std::move(script)) {}
    ~TScript() override;

    std::uint32_t CalcBufferSize() const override;
    void Puck(std::uint8_t* buffer) const override;
    [[nodiscard]] bool UnPuck(std::span<const std::uint8_t> image) override;

    std::string m_strScript;
};

// Names an object to open for editing in the designer.
class TEditObject : public TData
{
public:
    TEditObject() = default;
    ~TEditObject() override;

    std::uint32_t CalcBufferSize() const override;
    void Puck(std::uint8_t* buffer) const override;
    [[nodiscard]] bool UnPuck(std::span<const std::uint8_t> image) override;

    std::int32_t m_nObjectType = 0;   // BRType
    std::string m_strObjectName;
    std::string m_strUserName;        // the database user the object is opened for
    std::string m_strModuleName;
    std::int32_t m_nOpenMode = 0;     // 0 the base object, 1 the user's substitution object
};

// Asks the designer to create a new object.
class TDesignerNewObject : public TData
{
public:
    TDesignerNewObject() = default;
    ~TDesignerNewObject() override;

    std::uint32_t CalcBufferSize() const override;
    void Puck(std::uint8_t* buffer) const override;
    [[nodiscard]] bool UnPuck(std::span<const std::uint8_t> image) override;

    std::int32_t m_nMode = 0;         // 0, 1 or 2
    std::int32_t m_nObjectType = 1;   // BRType
    std::string m_strObjectName;
    std::string m_strModuleName;      // empty: the module of free objects (mode 0)
    std::int32_t m_nDialogParam = 0;  // handed to the new-object dialog in mode 1
};

// The debug mode switch.
class TSetDebugMode : public TData
{
public:
    TSetDebugMode() = default;
    ~TSetDebugMode() override;

    std::uint32_t CalcBufferSize() const override;
    void Puck(std::uint8_t* buffer) const override;
    [[nodiscard]] bool UnPuck(std::span<const std::uint8_t> image) override;

    std::uint8_t m_nDebugMode = 0;    // 0 off, any other value on
};

// A string array: the number of bytes that follow, then the array in the framework's
// archive form (a compact count, then each text with its length prefix).
class TArrayString : public TData
{
public:
    TArrayString() = default;
    TArrayString(const TArrayString&) = delete;
    TArrayString& operator=(const TArrayString&) = delete;
    ~TArrayString() override;

    std::uint32_t CalcBufferSize() const override;
    void Puck(std::uint8_t* buffer) const override;
    [[nodiscard]] bool UnPuck(std::span<const std::uint8_t> image) override;

    std::vector<std::string> m_array;

private:
    std::vector<std::uint8_t> ArchiveImage() const;
};
