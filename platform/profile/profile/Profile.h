// Reading and writing settings files with the Windows private-profile rules: sections and
// keys compare case-insensitively by code page 1251, white space around names and values
// is trimmed, the first section and key of a name win. Texts are code page 1251; files are
// UTF-8 on disk unless the caller asks for code page 1251 bytes.
//
// Writers lock a ".lock" file beside the settings file, re-read it, write a temporary
// file and rename it, so writers in other processes never lose each other's keys and
// readers never see half a file. A file name without a folder is taken in the system
// folder (folders::Kind::System), as the original took it in the Windows folder.
#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace profile {

enum class Encoding
{
    Utf8,    // settings files: UTF-8 (a leading byte-order mark is read past and kept); a
             // file that is not UTF-8 is read as code page 1251 (a copy from the original
             // platform) and written back as UTF-8
    Cp1251,  // files whose bytes are code page 1251 both ways
};

// The value of the key, or `defaultValue` ("" when null; trailing blanks removed) when
// the file, the section or the key is missing. The result is cut to `bufferSize` - 1
// characters, as the system's reader cuts it to its buffer. Quotes around a whole value
// are removed.
std::string GetString(const char* section, const char* key, const char* defaultValue,
                      std::size_t bufferSize, const std::string& file,
                      Encoding encoding = Encoding::Utf8);

// Whether the key is present (an empty value counts) and its value.
bool Lookup(const char* section, const char* key, std::string& value,
            const std::string& file, Encoding encoding = Encoding::Utf8);

// An optional sign and decimal digits up to the first other character (no digits: 0),
// wrapping as a 32-bit number; `defaultValue` when the key is missing or empty.
unsigned int GetInt(const char* section, const char* key, int defaultValue,
                    const std::string& file, Encoding encoding = Encoding::Utf8);

// Fills `data` with `size` bytes stored by WriteStruct; false (data untouched) unless
// the stored text has exactly that length and its checksum matches.
bool GetStruct(const char* section, const char* key, void* data, std::size_t size,
               const std::string& file, Encoding encoding = Encoding::Utf8);

// Writes the key. A null value removes the key, a null key removes the whole section.
// False when the file cannot be written, the section is null, or a text holds a line
// break (it cannot be stored in a line).
bool WriteString(const char* section, const char* key, const char* value,
                 const std::string& file, Encoding encoding = Encoding::Utf8);

// Writes `size` bytes as two upper-case hex digits per byte followed by two for the
// checksum (the sum of the bytes modulo 256). Null data removes the key.
bool WriteStruct(const char* section, const char* key, const void* data, std::size_t size,
                 const std::string& file, Encoding encoding = Encoding::Utf8);

// The names of the sections, and of the keys of a section, in file order.
std::vector<std::string> SectionNames(const std::string& file,
                                      Encoding encoding = Encoding::Utf8);
std::vector<std::string> KeyNames(const char* section, const std::string& file,
                                  Encoding encoding = Encoding::Utf8);

// The whole section as the system's section reader gives it, however long: every
// "key=value" line in file order (names and values trimmed, repeated keys kept).
std::vector<std::pair<std::string, std::string>> SectionEntries(
    const char* section, const std::string& file, Encoding encoding = Encoding::Utf8);

}
