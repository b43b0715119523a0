// A protocol or log for people, appended to: the system's texts (code page 1251) written in
// UTF-8, every line break as carriage return and line feed.
#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace stockroom {

class ProtocolFile
{
public:
    // Opens the file (a code page 1251 path) for appending, creating it; false when it
    // cannot be opened.
    bool Open(const std::string& path);
    bool IsOpen() const { return m_file != nullptr; }
    void Write(std::string_view text);
    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Close() { m_file.reset(); }

    // The current local time as "%d-%m-%Y %H:%M:%S".
    static std::string Now();

private:
    struct Closer
    {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Closer> m_file;
};

}
