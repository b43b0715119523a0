// Single-byte code pages other than 1251 that the system's files are written in: texts are
// converted between them and code page 1251 through one table per page.
#pragma once
#include <string>
#include <string_view>

namespace text {

enum class CodePage {
    Oem866,   // the DOS (OEM) Cyrillic page of DBF files and console output
    Koi8R,    // the Cyrillic page of mail and Unix texts (KOI8-R)
};

// The Unicode character of a byte of the page; every byte has one.
char32_t CodePageToUnicode(unsigned char byte, CodePage page);

// A character the target page lacks becomes "?".
std::string Cp1251ToCodePage(std::string_view cp1251, CodePage page);
std::string CodePageToCp1251(std::string_view bytes, CodePage page);

}
