// Text, file lists and pictures through the clipboard and drag and drop, and the small
// text routines of the editors (line ends, words, skipped characters, first difference,
// tokens). Texts are code page 1251; the clipboard holds them as Unicode text/plain.
#pragma once
#include <string>
#include <string_view>
#include <vector>

class QImage;
class QMimeData;

// The window system's clipboard format numbers, as callers name the form they want.
inline constexpr int CF_TEXT = 1;
inline constexpr int CF_BITMAP = 2;
inline constexpr int CF_OEMTEXT = 7;
inline constexpr int CF_DIB = 8;
inline constexpr int CF_UNICODETEXT = 13;
inline constexpr int CF_HDROP = 15;

namespace quillset {
// The MIME types standing for the 8-bit forms, for data that comes in those code pages
// (a console program's OEM text, for instance); Unicode text is text/plain.
inline constexpr const char* AnsiTextMime = "text/plain;charset=windows-1251";
inline constexpr const char* OemTextMime = "text/plain;charset=ibm866";

// Whether the data offers the form (CF_TEXT, CF_OEMTEXT, CF_UNICODETEXT, CF_HDROP,
// CF_BITMAP/CF_DIB for any picture).
bool HasFormat(const QMimeData* data, int format);

// The extension of a path as the path splitter gives it: from the last point of the name
// (after the last "/" or "\") to its end, point included; empty when the name has none.
std::string PathExtension(std::string_view path);
}

// Empties text; false when the form is not offered. Unicode text is converted to code
// page 1251, OEM text from code page 866.
bool GetOleText(const QMimeData* data, std::string& text, int format);
// Offers the text as Unicode text; false (nothing offered) for an empty text.
bool SetOleText(QMimeData& source, std::string_view text);
// False for a null or empty text, and the clipboard keeps what it held.
bool SaveTextToClipboard(const char* text);
// Unicode text, else code page 1251 text, else OEM text; false when none is there.
bool ReadTextFromClipboard(std::string& text);
// A picture of the data, decoded by the image readers; false when none decodes.
bool GetOleBitmap(const QMimeData* data, QImage& bitmap);
// Appends every dropped local file (code page 1251 paths) in drop order; false when the
// data offers no file list.
bool GetFileList(const QMimeData* data, std::vector<std::string>& files);
// `extensions` without points, ended by a null entry. The first file whose extension is
// in the list (with negate: in none of them); its path goes to name when given.
bool GetFirsFileExt(const std::vector<std::string>& files, const char* const* extensions,
                    std::string* name, bool negate);
// The extensions of pictures, programs and documents that the editors refuse as dropped
// files, in the form GetFirsFileExt takes.
extern const char* const NonTextExtensions[];

// A carriage return not followed by a line feed, or a line feed not preceded by one.
bool IsNeedCorrectNextLineChars(std::string_view text);
// Every line end becomes CR LF; true when anything changed.
bool CorrectNextLineChars(std::string& text);

// The word rules of GetWordInString: characters that may begin and continue a word beside
// letters, and characters that may only continue one; null for none.
struct CWordInStringProp
{
    const char* wordStartChars = nullptr;
    const char* wordChars = nullptr;
};
// Letters are those of the C library and the Cyrillic letters of code page 1251.
bool IsWordLetter(char c);
// The next word of text; false at the end (end then points at the terminating zero).
bool GetWordInString(const char* text, std::string& word, const char** end = nullptr,
                     const CWordInStringProp* rules = nullptr);
// Skips the leading characters in set (null: bell, backspace, form feed, CR, LF, tab,
// vertical tab and blank); null for a null text.
const char* PassChars(const char* text, const char* set = nullptr);
// True at the first difference, pa and pb left there; false when both end together. With
// a null set the default skip set is passed over on both sides before each comparison.
bool FirstDifferText(const char* a, const char* b, const char*& pa, const char*& pb,
                     const char* set = nullptr);
// Appends the non-empty pieces between separators (null: blank, comma, tab, line feed).
void StringTokenToArray(const char* text, std::vector<std::string>& array,
                        const char* separators = nullptr);
