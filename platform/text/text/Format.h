// printf-style formatting into a std::string, in place of CString::Format.
#pragma once
#include <cstdarg>
#include <string>

namespace text {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* format, std::va_list args);

// Appends to `out`; the framework's AppendFormat.
void AppendFormat(std::string& out, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

}
