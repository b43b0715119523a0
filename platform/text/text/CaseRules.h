// Case rules of code page 1251: Latin and Cyrillic letters, Ё/ё and the other letters of
// the code page's upper half, as the system compares names and keys.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace text {

namespace detail {
enum : unsigned char { ClassUpper = 1, ClassLower = 2, ClassDigit = 4, ClassSpace = 8 };
struct CaseTables
{
    unsigned char upper[256];
    unsigned char lower[256];
    unsigned char classes[256];
};
extern const CaseTables Tables;
}

inline char ToUpper(char c)
{
    return static_cast<char>(detail::Tables.upper[static_cast<unsigned char>(c)]);
}
inline char ToLower(char c)
{
    return static_cast<char>(detail::Tables.lower[static_cast<unsigned char>(c)]);
}
inline bool IsUpper(char c)
{
    return detail::Tables.classes[static_cast<unsigned char>(c)] & detail::ClassUpper;
}
inline bool IsLower(char c)
{
    return detail::Tables.classes[static_cast<unsigned char>(c)] & detail::ClassLower;
}
inline bool IsAlpha(char c)
{
    return detail::Tables.classes[static_cast<unsigned char>(c)]
           & (detail::ClassUpper | detail::ClassLower);
}
inline bool IsDigit(char c)
{
    return detail::Tables.classes[static_cast<unsigned char>(c)] & detail::ClassDigit;
}
inline bool IsAlphaNumeric(char c)
{
    return IsAlpha(c) || IsDigit(c);
}
// Space, tab, line feed, vertical tab, form feed, carriage return.
inline bool IsSpace(char c)
{
    return detail::Tables.classes[static_cast<unsigned char>(c)] & detail::ClassSpace;
}

void MakeUpper(std::string& s);
void MakeLower(std::string& s);
std::string ToUpper(std::string_view s);
std::string ToLower(std::string_view s);

// <0, 0, >0 as the texts compare with case folded to lower case, byte by byte unsigned.
int CompareNoCase(std::string_view left, std::string_view right);
bool EqualNoCase(std::string_view left, std::string_view right);

// Position of needle in haystack at or after from, case folded; npos when absent.
std::size_t FindNoCase(std::string_view haystack, std::string_view needle,
                       std::size_t from = 0);

bool StartsWithNoCase(std::string_view s, std::string_view prefix);

// Trimming of white space (IsSpace) or of the characters in `chars`.
std::string_view TrimView(std::string_view s);
std::string_view TrimLeftView(std::string_view s);
std::string_view TrimRightView(std::string_view s);
void Trim(std::string& s);
void TrimLeft(std::string& s);
void TrimRight(std::string& s);
void Trim(std::string& s, std::string_view chars);
void TrimLeft(std::string& s, std::string_view chars);
void TrimRight(std::string& s, std::string_view chars);

}
