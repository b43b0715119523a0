// The images of the exchange records, written and read through the archive primitives.
#include "quorcore/TData.h"

#include <archive/CArchiveException.h>
#include <archive/Reader.h>
#include <archive/Writer.h>

#include <algorithm>
#include <cstring>

namespace {

// A text ends at its first zero byte, in its length as in its image.
std::string_view TextOf(const std::string& text)
{
    // strlen stops at the first zero, so "ab", a zero byte and "cd" give a view of two bytes. The
    // view points into `text` and must not outlive it.
    return std::string_view(text.data(), std::min(text.size(), std::strlen(text.c_str())));
}

// The added byte is the terminator WriteText puts after the text: an empty text takes 1 byte,
// "abc" takes 4.
std::uint32_t TextSize(const std::string& text)
{
    return static_cast<std::uint32_t>(TextOf(text).size() + 1);
}

// Must write exactly TextSize(text) bytes, since the records size their buffers by that count.
void WriteText(archive::Writer& writer, const std::string& text)
{
    const std::string_view bytes = TextOf(text);
    writer.WriteBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                bytes.size()));
    writer.WriteByte(0);
}

// A text up to its zero byte, which must lie inside the image.
std::string ReadText(archive::Reader& reader, std::span<const std::uint8_t> image)
{
    // `image` must be the span the reader was opened on, because the reader's position serves as
    // an index into it.
    const auto rest = image.subspan(reader.Position());
    const auto end = std::find(rest.begin(), rest.end(), std::uint8_t(0));
    // Without a zero byte the text has no end; the exception makes ReadWhole return false.
    if (end == rest.end())
        throw CArchiveException(CArchiveException::Cause::EndOfFile);
    const std::vector<std::uint8_t> bytes =
        reader.ReadBytes(static_cast<std::size_t>(end - rest.begin()));
    // Steps over the zero byte so that the next field starts right behind it.
    reader.ReadByte();
    return std::string(bytes.begin(), bytes.end());
}

// The buffer comes without a length: the caller must provide at least CalcBufferSize() bytes.
void CopyOut(const archive::Writer& writer, std::uint8_t* buffer)
{
    const std::vector<std::uint8_t>& bytes = writer.Bytes();
    if (!bytes.empty())
        std::memcpy(buffer, bytes.data(), bytes.size());
}

// Runs a reader over the whole image: it must take every byte, and a damaged image
// throws inside it; either way a refused image leaves the record as it was.
template <class Read>
bool ReadWhole(std::span<const std::uint8_t> image, Read&& read)
{
    try {
        archive::Reader reader(image);
        read(reader);
        // Bytes left over refuse the image too, so a longer record is not taken for a shorter one.
        // Exceptions other than CArchiveException pass through to the caller.
        return reader.Remaining() == 0;
    } catch (const CArchiveException&) {
        return false;
    }
}

}

TData::~TData() = default;

// The base record has no fields: its size is 0, Puck writes nothing, and UnPuck accepts an empty
// image only.
std::uint32_t TData::CalcBufferSize() const
{
    return 0;
}

void TData::Puck(std::uint8_t*) const {}

bool TData::UnPuck(std::span<const std::uint8_t> image)
{
    return image.empty();
}

// Asks the record for its size, then lets it fill the buffer. The two overrides must agree: too
// small a size lets Puck write past the vector, too large a one leaves trailing bytes that UnPuck
// refuses.
std::vector<std::uint8_t> TData::Image() const
{
    std::vector<std::uint8_t> image(CalcBufferSize());
    if (!image.empty())
        Puck(image.data());
    return image;
}

TScript::~TScript() = default;

std::uint32_t TScript::CalcBufferSize() const
{
    return TextSize(m_strScript);
}

void TScript::Puck(std::uint8_t* buffer) const
{
    archive::Writer writer;
    WriteText(writer, m_strScript);
    CopyOut(writer, buffer);
}

bool TScript::UnPuck(std::span<const std::uint8_t> image)
{
    // Read into a local first; the member changes only after the whole image has been accepted.
    std::string script;
    if (!ReadWhole(image, [&](archive::Reader& reader) { script = ReadText(reader, image); }))
        return false;
    m_strScript = std::move(script);
    return true;
}

TEditObject::~TEditObject() = default;

std::uint32_t TEditObject::CalcBufferSize() const
{
    // The 9 is two 32-bit integers and the closing zero byte. With the names "A", "B" and "C" the
    // size is 2 + 2 + 2 + 9 = 15.
    return TextSize(m_strObjectName) + TextSize(m_strUserName) + TextSize(m_strModuleName) + 9;
}

void TEditObject::Puck(std::uint8_t* buffer) const
{
    archive::Writer writer;
    writer.WriteInt32(m_nObjectType);
    WriteText(writer, m_strObjectName);
    WriteText(writer, m_strUserName);
    WriteText(writer, m_strModuleName);
    writer.WriteInt32(m_nOpenMode);
    // The closing byte is part of the layout: UnPuck reads it and ignores its value, but an image
    // without it is refused.
    writer.WriteByte(0);
    CopyOut(writer, buffer);
}

bool TEditObject::UnPuck(std::span<const std::uint8_t> image)
{
    // The fields go into a fresh record, so a failure at the third text does not leave this one
    // half overwritten.
    TEditObject read;
    const bool whole = ReadWhole(image, [&](archive::Reader& reader) {
        read.m_nObjectType = reader.ReadInt32();
        read.m_strObjectName = ReadText(reader, image);
        read.m_strUserName = ReadText(reader, image);
        read.m_strModuleName = ReadText(reader, image);
        read.m_nOpenMode = reader.ReadInt32();
        reader.ReadByte();
    });
    if (!whole)
        return false;
    *this = std::move(read);
    return true;
}

TDesignerNewObject::~TDesignerNewObject() = default;

std::uint32_t TDesignerNewObject::CalcBufferSize() const
{
    // The 12 is the three 32-bit integers around the two texts.
    return TextSize(m_strObjectName) + TextSize(m_strModuleName) + 12;
}

void TDesignerNewObject::Puck(std::uint8_t* buffer) const
{
    archive::Writer writer;
    // The order of the writes is the format; UnPuck reads the fields in the same order, and a
    // change must be made in both.
    writer.WriteInt32(m_nMode);
    writer.WriteInt32(m_nObjectType);
    WriteText(writer, m_strObjectName);
    WriteText(writer, m_strModuleName);
    writer.WriteInt32(m_nDialogParam);
    CopyOut(writer, buffer);
}

bool TDesignerNewObject::UnPuck(std::span<const std::uint8_t> image)
{
    TDesignerNewObject read;
    const bool whole = ReadWhole(image, [&](archive::Reader& reader) {
        read.m_nMode = reader.ReadInt32();
        read.m_nObjectType = reader.ReadInt32();
        read.m_strObjectName = ReadText(reader, image);
        read.m_strModuleName = ReadText(reader, image);
        read.m_nDialogParam = reader.ReadInt32();
    });
    if (!whole)
        return false;
    *this = std::move(read);
    return true;
}

TSetDebugMode::~TSetDebugMode() = default;

std::uint32_t TSetDebugMode::CalcBufferSize() const
{
    return 1;
}

void TSetDebugMode::Puck(std::uint8_t* buffer) const
{
    buffer[0] = m_nDebugMode;
}

bool TSetDebugMode::UnPuck(std::span<const std::uint8_t> image)
{
    // One byte is the whole image; its value is taken without a range check.
    if (image.size() != 1)
        return false;
    m_nDebugMode = image[0];
    return true;
}

TArrayString::~TArrayString() = default;

// The inner image: the count, then each text in the archive's own form with a length, unlike the
// zero-ended texts of the other records.
std::vector<std::uint8_t> TArrayString::ArchiveImage() const
{
    archive::Writer writer;
    writer.WriteCount(m_array.size());
    for (const std::string& text : m_array)
        writer.WriteText(text);
    return writer.TakeBytes();
}

std::uint32_t TArrayString::CalcBufferSize() const
{
    // The 4 is the length that Puck writes in front. The array is archived here just to be
    // measured, and again in Puck, so it must not change between the two calls.
    return static_cast<std::uint32_t>(ArchiveImage().size() + 4);
}

void TArrayString::Puck(std::uint8_t* buffer) const
{
    const std::vector<std::uint8_t> archived = ArchiveImage();
    archive::Writer writer;
    writer.WriteUInt32(static_cast<std::uint32_t>(archived.size()));
    writer.WriteBytes(archived);
    CopyOut(writer, buffer);
}

bool TArrayString::UnPuck(std::span<const std::uint8_t> image)
{
    std::vector<std::string> array;
    const bool whole = ReadWhole(image, [&](archive::Reader& reader) {
        const std::uint32_t length = reader.ReadUInt32();
        // The stored length must cover exactly the rest: a length of 10 needs an image of 14
        // bytes.
        if (length != reader.Remaining())
            throw CArchiveException(CArchiveException::Cause::EndOfFile);
        const std::uint32_t count = reader.ReadCount();
        reader.ExpectElements(count, 1);   // every text has at least its length byte
        // Memory is set aside only after the count has been held against the bytes that are left.
        array.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i)
            array.push_back(reader.ReadText());
    });
    if (!whole)
        return false;
    m_array = std::move(array);
    return true;
}
