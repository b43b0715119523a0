// Protocols and logs written for people.
#include "ProtocolFile.h"

#include <text/Cp1251.h>
#include <text/Format.h>

#include <cstdarg>
#include <ctime>

namespace stockroom {

bool ProtocolFile::Open(const std::string& path)
{
    m_file.reset(std::fopen(text::Cp1251ToUtf8(path).c_str(), "ab"));
    return IsOpen();
}

void ProtocolFile::Write(std::string_view text)
{
    if (!m_file)
        return;
    std::string lines;
    lines.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '\n')
            lines += '\r';
        lines += c;
    }
    const std::string utf8 = text::Cp1251ToUtf8(lines);
    std::fwrite(utf8.data(), 1, utf8.size(), m_file.get());
}

void ProtocolFile::Print(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const std::string text = text::FormatV(format, args);
    va_end(args);
    Write(text);
}

std::string ProtocolFile::Now()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%d-%m-%Y %H:%M:%S", &local);
    return buffer;
}

}
