// The pieces of the system tools that tests reach without the machine's own files.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct utsname;

namespace quorkit {

// A version as four numbers: the halves of the most and of the least significant words.
std::string FormatVersion(std::uint32_t ms, std::uint32_t ls, char separator);

// The system's name in an os-release text (UTF-8): PRETTY_NAME, else NAME and VERSION;
// in code page 1251, "" when it names none.
std::string OsReleaseName(std::string_view osRelease);

// Appends "<name>, 64-bit, (<kernel> <release>)" to text and returns 1; with no name
// the text becomes the unknown-version message and the result is 0.
int AppendOsVersion(std::string& text, const std::string& name, const utsname& system);

// The program that sends mail through the desktop's mail program.
inline constexpr const char* MailCommand = "xdg-email";

}
