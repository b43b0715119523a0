// Code page tables of the RTF reader, made once from the system's own conversions.
#include "RtfCodePages_p.h"

#include <text/CodePages.h>
#include <text/Cp1251.h>

namespace quillset {

namespace {

// Builds tables of 256 UTF-16 units, one per byte value, and decodes single-byte text through
// them. The tables for 1251, 866 and 20866 are filled from the text library's conversions, the one
// for 1252 from a list here. RtfCodePageOf makes all four on its first call and keeps them to the
// end of the program, so its pointers stay valid. An unknown number gives null, which callers have
// to rule out before RtfDecode, as that takes a reference.
RtfCodePage MakeCp1251()
{
    RtfCodePage page{};
    // An int counter is needed: an unsigned char would wrap from 255 to 0 and never end the loop.
    for (int byte = 0; byte < 256; ++byte)
        page[byte] = static_cast<char16_t>(text::Cp1251ToUnicode(static_cast<unsigned char>(byte)));
    return page;
}

RtfCodePage MakeOther(text::CodePage codePage)
{
    RtfCodePage page{};
    for (int byte = 0; byte < 256; ++byte)
        page[byte] = static_cast<char16_t>(
            text::CodePageToUnicode(static_cast<unsigned char>(byte), codePage));
    return page;
}

// Western European: Latin-1 with the letters and signs the page puts at 0x80-0x9F.
RtfCodePage MakeCp1252()
{
    // Indexed by byte minus 0x80: byte 0x93 takes entry 0x13, the quotation mark 0x201C. The five
    // bytes the page leaves undefined, such as 0x81, stand for themselves.
    static constexpr char16_t High[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    RtfCodePage page{};
    for (int byte = 0; byte < 256; ++byte)
        page[byte] = byte >= 0x80 && byte < 0xA0 ? High[byte - 0x80]
                                                 : static_cast<char16_t>(byte);
    return page;
}

}

const RtfCodePage* RtfCodePageOf(int codePage)
{
    static const RtfCodePage cp1251 = MakeCp1251();
    static const RtfCodePage cp1252 = MakeCp1252();
    static const RtfCodePage cp866 = MakeOther(text::CodePage::Oem866);
    static const RtfCodePage koi8 = MakeOther(text::CodePage::Koi8R);
    switch (codePage) {
    case 1251: return &cp1251;
    case 1252: return &cp1252;
    case 866: return &cp866;
    case 20866: return &koi8;
    default: return nullptr;
    }
}

const RtfCodePage* RtfCodePageOfCharset(int charset)
{
    switch (charset) {
    case 0: return RtfCodePageOf(1252);     // ANSI (Western)
    case 204: return RtfCodePageOf(1251);   // Russian
    case 255: return RtfCodePageOf(866);    // OEM
    default: return nullptr;
    }
}

QString RtfDecode(const QByteArray& bytes, const RtfCodePage& page)
{
    QString result;
    result.reserve(bytes.size());
    // The cast matters where char is signed: byte 0xE0 would otherwise index entry -32.
    for (const char byte : bytes)
        result.append(QChar(page[static_cast<unsigned char>(byte)]));
    return result;
}

}
