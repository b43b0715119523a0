// The files of Z programs in the text mode of the original system's C library.
#include "TextFile.h"

#include <folders/Folders.h>

namespace ztext {

// Reads and writes one C stream, turning line feeds into CR LF pairs and back unless the mode has
// a b. Write does this line by line; Read in text mode and ReadLine take their bytes from
// ReadByte, so the rule for a CR stands in one place. Open closes the file held before, and
// without an open file writes fail and reads find nothing.
TextFile::~TextFile()
{
    Close();
}

bool TextFile::Open(const std::string& path, const std::string& mode)
{
    Close();
    m_text = mode.find('b') == std::string::npos;
    m_file = std::fopen(folders::ToOsPath(path).c_str(), mode.c_str());
    return m_file != nullptr;
}

void TextFile::Close()
{
    if (m_file != nullptr)
        std::fclose(m_file);
    m_file = nullptr;
}

bool TextFile::Write(std::string_view bytes)
{
    if (m_file == nullptr)
        return false;
    if (!m_text)
        return std::fwrite(bytes.data(), 1, bytes.size(), m_file) == bytes.size();
    std::size_t start = 0;
    // The loop runs one step past the last byte, so that text behind the last line feed is written
    // too: a, LF, b goes out as a, CR LF, b.
    for (std::size_t i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && bytes[i] != '\n')
            continue;
        const std::size_t length = i - start;
        if (length > 0 && std::fwrite(bytes.data() + start, 1, length, m_file) != length)
            return false;
        if (i < bytes.size() && std::fwrite("\r\n", 1, 2, m_file) != 2)
            return false;
        start = i + 1;
    }
    return true;
}

int TextFile::ReadByte()
{
    if (m_file == nullptr)
        return -1;
    const int c = std::getc(m_file);
    if (c != '\r' || !m_text)
        return c == EOF ? -1 : c;
    const int next = std::getc(m_file);
    if (next == '\n')
        return '\n';
    // A CR without a LF is data: the byte read to find out goes back for the next call.
    if (next != EOF)
        std::ungetc(next, m_file);
    return '\r';
}

std::size_t TextFile::Read(char* buffer, std::size_t limit)
{
    if (m_file == nullptr)
        return 0;
    if (!m_text)
        return std::fread(buffer, 1, limit, m_file);
    std::size_t count = 0;
    while (count < limit) {
        const int c = ReadByte();
        if (c < 0)
            break;
        buffer[count++] = static_cast<char>(c);
    }
    return count;
}

bool TextFile::ReadLine(std::string& line, std::size_t limit)
{
    line.clear();
    while (line.size() < limit) {
        const int c = ReadByte();
        if (c < 0)
            break;
        line += static_cast<char>(c);
        if (c == '\n')
            break;
    }
    return !line.empty();
}

}
