// printf-style formatting into a std::string, in place of CString::Format.
#pragma once
#include <cstdarg>
#include <initializer_list>
#include <string>
#include <string_view>

namespace text {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* format, std::va_list args);

// The format with each "%s" replaced by the next argument, in order (by nothing once they
// run out); every other character as it stands. For formats that come from resources,
// which printf must not be trusted with.
std::string FillArguments(std::string_view format,
                          std::initializer_list<std::string_view> arguments);

// Appends to `out`; the framework's AppendFormat.
void AppendFormat(std::string& out, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

}
