// Pieces shared by the stored layouts.
#include "StoredParts.h"

#include <archive/CArchiveException.h>

#include <iterator>

namespace stockroom {

std::size_t ReadStoredCount(archive::Reader& archive, std::size_t elementSize)
{
    const std::int32_t count = archive.ReadInt32();
    if (count < 0)
        throw CArchiveException(CArchiveException::Cause::BadFormat);
    archive.ExpectElements(static_cast<std::uint64_t>(count), elementSize);
    return static_cast<std::size_t>(count);
}

void WriteNumberedTexts(archive::Writer& archive, const std::map<std::int32_t, std::string>& texts,
                        std::int32_t first, std::int32_t last)
{
    const auto begin = texts.lower_bound(first);
    const auto end = texts.upper_bound(last);
    archive.WriteInt32(static_cast<std::int32_t>(std::distance(begin, end)));
    for (auto text = begin; text != end; ++text) {
        archive.WriteInt32(text->first);
        archive.WriteText(text->second);
    }
}

void ReadNumberedTexts(archive::Reader& archive, std::map<std::int32_t, std::string>& texts)
{
    // A number and the shortest text: 5 bytes at least.
    const std::size_t count = ReadStoredCount(archive, 5);
    texts.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t number = archive.ReadInt32();
        texts[number] = archive.ReadText();
    }
}

}
