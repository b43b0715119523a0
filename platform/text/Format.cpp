// printf-style formatting into std::string.
#include "text/Format.h"

#include <cstdio>

namespace text {
namespace {

// Formats printf-style arguments into a string through one core routine, and separately fills
// plain %s templates from a list. A short result is copied from a stack buffer; a longer one is
// formatted a second time straight into the string. On a formatting error nothing is appended.
void AppendFormatV(std::string& out, const char* format, std::va_list args)
{
    char small[256];
    // The first pass consumes its list, so it gets a copy and args stays fresh for the second.
    std::va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0)
        return;
    // n excludes the terminator: 255 characters fit in small, 256 do not.
    if (static_cast<std::size_t>(n) < sizeof small) {
        out.append(small, static_cast<std::size_t>(n));
        return;
    }
    const std::size_t start = out.size();
    // The extra byte takes the terminator vsnprintf writes; the last resize drops it.
    out.resize(start + static_cast<std::size_t>(n) + 1);
    std::vsnprintf(out.data() + start, static_cast<std::size_t>(n) + 1, format, args);
    out.resize(start + static_cast<std::size_t>(n));
}

}

std::string FormatV(const char* format, std::va_list args)
{
    std::string out;
    AppendFormatV(out, format, args);
    return out;
}

std::string Format(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::string out = FormatV(format, args);
    va_end(args);
    return out;
}

void AppendFormat(std::string& out, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    AppendFormatV(out, format, args);
    va_end(args);
}

std::string FillArguments(std::string_view format,
                          std::initializer_list<std::string_view> arguments)
{
    std::string out;
    out.reserve(format.size());
    auto argument = arguments.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            // With too few arguments the placeholder vanishes; surplus arguments are ignored.
            if (argument != arguments.end())
                out += *argument++;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

}
