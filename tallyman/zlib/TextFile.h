// A file of a Z program, read and written as the original system's C library does: in text
// mode (a mode without "b") a line end is CR LF on disk and LF inside.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace ztext {

class TextFile
{
public:
    TextFile() = default;
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // The mode as the C library's ("r", "w", "a", with "+" and "b"); the path is the
    // system's text (code page 1251, "/" between folders). False when it cannot be opened.
    bool Open(const std::string& path, const std::string& mode);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }
    bool TextMode() const { return m_text; }

    // Writes the bytes, a LF as CR LF in text mode; false on a write error.
    bool Write(std::string_view bytes);
    // The next byte, a CR LF pair as LF in text mode; -1 at the end.
    int ReadByte();
    // At most `limit` bytes; the count read.
    std::size_t Read(char* buffer, std::size_t limit);
    // A line of at most `limit` bytes, its LF included; false when nothing was left.
    bool ReadLine(std::string& line, std::size_t limit);

private:
    std::FILE* m_file = nullptr;
    bool m_text = true;
};

}
