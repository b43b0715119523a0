// A protocol or log for people, appended to: the system's texts (code page 1251) written in
// UTF-8, every line break as carriage return and line feed. The file is written whole when
// the protocol closes: the earlier protocols and this one's lines go into a new file that
// replaces the old one only once it is on the disk, so a failed write keeps the old file.
#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace folders {
class WholeFile;
}

namespace stockroom {

class ProtocolFile
{
public:
    ProtocolFile();
    ~ProtocolFile();   // closes
    ProtocolFile(const ProtocolFile&) = delete;
    ProtocolFile& operator=(const ProtocolFile&) = delete;

    // Opens the file (a code page 1251 path) for appending, creating it; false when it
    // cannot be read or nothing can be written beside it.
    bool Open(const std::string& path);
    bool IsOpen() const { return m_file != nullptr; }
    void Write(std::string_view text);
    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Puts the file in place; false when any write failed (the old file then stays).
    bool Close();

    // The current local time as "%d-%m-%Y %H:%M:%S".
    static std::string Now();

private:
    std::unique_ptr<folders::WholeFile> m_file;
};

}
