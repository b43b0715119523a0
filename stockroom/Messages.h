// Shows one of the library's messages through the current message sink, and the library's
// numbered strings.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace stockroom {

void ShowMessage(const std::string& text, unsigned style);

// The library's string `id` with each "%s" replaced by the next argument.
std::string LoadLibraryString(std::uint32_t id,
                              std::initializer_list<std::string_view> arguments = {});
// That string in the application's message box, the library's resources current.
int ShowLibraryString(std::uint32_t id, std::initializer_list<std::string_view> arguments,
                      std::uint32_t style);

}
