// Code page 1251 <-> QString through the table of platform/text.
#include "ui/QtText.h"

#include <text/Cp1251.h>

#include <array>

namespace ui {
namespace {

// Converts between code page 1251 bytes and QString. Decoding reads a 256-entry table built once,
// on first use, and yields one UTF-16 unit per byte; encoding computes the common ranges directly,
// looks up the rest and writes a question mark for what the code page lacks.
struct Tables
{
    std::array<char16_t, 256> toUnicode{};
    Tables()
    {
        for (int byte = 0; byte < 256; ++byte)
            toUnicode[byte] = static_cast<char16_t>(
                text::Cp1251ToUnicode(static_cast<unsigned char>(byte)));
    }
};

const Tables& ConversionTables()
{
    static const Tables tables;
    return tables;
}

char ToCp1251(char16_t unit)
{
    if (unit < 0x80)
        return static_cast<char>(unit);
    // Both ranges run in the same order, so an offset is enough: U+0410 gives 0xC0 and U+044F
    // gives 0xFF. Ё lies outside the range and goes through the lookup.
    if (unit >= 0x0410 && unit <= 0x044F)   // А..я, most of a Russian text
        return static_cast<char>(0xC0 + (unit - 0x0410));
    const int mapped = text::UnicodeToCp1251(unit);
    return mapped < 0 ? '?' : static_cast<char>(mapped);
}

}

QString ToQString(std::string_view cp1251)
{
    const Tables& tables = ConversionTables();
    QString out(static_cast<qsizetype>(cp1251.size()), Qt::Uninitialized);
    QChar* data = out.data();
    for (std::size_t i = 0; i < cp1251.size(); ++i)
        data[i] = QChar(tables.toUnicode[static_cast<unsigned char>(cp1251[i])]);
    return out;
}

std::string FromQString(const QString& text)
{
    // One byte per unit is the upper bound; a surrogate pair writes one byte for two units, so the
    // string is trimmed at the end.
    std::string out(static_cast<std::size_t>(text.size()), '\0');
    char* written = out.data();
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = units[i];
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size()
            && QChar::isLowSurrogate(units[i + 1])) {
            *written++ = '?';   // beyond the basic plane: never in the code page
            ++i;
            continue;
        }
        *written++ = ToCp1251(unit);
    }
    out.resize(static_cast<std::size_t>(written - out.data()));
    return out;
}

QString ToDisplayText(std::string_view cp1251)
{
    QString out = ToQString(cp1251);
    // Pairs go first; otherwise "\r\n" would turn into two line breaks.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

}
