// The scenario editor's font as the project file stores it: the 60 bytes of an 8-bit
// logical-font record (little-endian integers, then the face in code page 1251).
#include "quorbundlerui/CPageCommon.h"

#include <ui/QtText.h>

#include <QFont>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t HeightAt = 0;
constexpr std::size_t WeightAt = 16;
constexpr std::size_t ItalicAt = 20;
constexpr std::size_t UnderlineAt = 21;
constexpr std::size_t StrikeOutAt = 22;
constexpr std::size_t CharSetAt = 23;
constexpr std::size_t FaceAt = 28;
constexpr std::size_t FaceSize = 32;
constexpr std::uint8_t RussianCharSet = 204;
// Heights are pixels of a 96-dpi screen.
constexpr double PointsPerPixel = 72.0 / 96.0;

std::int32_t ReadInt(const std::array<std::uint8_t, 60>& record, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(record[at + i]) << (8 * i);
    return static_cast<std::int32_t>(value);
}

void WriteInt(std::array<std::uint8_t, 60>& record, std::size_t at, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i)
        record[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// Qt's weights (100 .. 900) and the record's (0 .. 1000) share their scale.
QFont::Weight WeightOf(std::int32_t weight)
{
    if (weight <= 0)
        return QFont::Normal;
    return static_cast<QFont::Weight>(std::clamp(weight, 100, 900));
}

}

namespace bundlerui {

QFont FontFromRecord(const std::array<std::uint8_t, 60>& record, const QFont& fallback)
{
    const char* face = reinterpret_cast<const char*>(record.data() + FaceAt);
    const std::size_t faceLength = strnlen(face, FaceSize);
    if (faceLength == 0)
        return fallback;
    QFont font(ui::ToQString(std::string(face, faceLength)));
    const std::int32_t height = ReadInt(record, HeightAt);
    if (height != 0)
        font.setPointSizeF(std::abs(height) * PointsPerPixel);
    font.setWeight(WeightOf(ReadInt(record, WeightAt)));
    font.setItalic(record[ItalicAt] != 0);
    font.setUnderline(record[UnderlineAt] != 0);
    font.setStrikeOut(record[StrikeOutAt] != 0);
    return font;
}

std::array<std::uint8_t, 60> RecordFromFont(const QFont& font)
{
    std::array<std::uint8_t, 60> record{};
    const double pixels = font.pixelSize() > 0 ? font.pixelSize()
                                               : font.pointSizeF() / PointsPerPixel;
    WriteInt(record, HeightAt, -static_cast<std::int32_t>(pixels + 0.5));
    WriteInt(record, WeightAt, static_cast<std::int32_t>(font.weight()));
    record[ItalicAt] = font.italic() ? 1 : 0;
    record[UnderlineAt] = font.underline() ? 1 : 0;
    record[StrikeOutAt] = font.strikeOut() ? 1 : 0;
    record[CharSetAt] = RussianCharSet;
    const std::string face = ui::FromQString(font.family()).substr(0, FaceSize - 1);
    std::memcpy(record.data() + FaceAt, face.data(), face.size());
    return record;
}

}
