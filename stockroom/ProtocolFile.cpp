// Protocols and logs written for people.
#include "ProtocolFile.h"

#include <folders/Folders.h>
#include <folders/WholeFile.h>
#include <text/Cp1251.h>
#include <text/Format.h>

#include <cerrno>
#include <cstdarg>
#include <ctime>

#include <fcntl.h>
#include <unistd.h>

namespace stockroom {
namespace {

// Copies the earlier protocols into the new file; a file that is not there yet is empty.
bool CopyEarlier(const std::string& osPath, folders::WholeFile& file)
{
    const int earlier = ::open(osPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (earlier < 0)
        return errno == ENOENT;
    char buffer[65536];
    bool copied = true;
    for (;;) {
        const ssize_t read = ::read(earlier, buffer, sizeof buffer);
        // A signal may interrupt the call before it reads anything; the same read is simply tried
        // again.
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0) {
            // Zero is the end of the file and counts as success; a negative result is a failed
            // read.
            copied = read == 0;
            break;
        }
        if (!file.Write(std::string_view(buffer, static_cast<std::size_t>(read)))) {
            copied = false;
            break;
        }
    }
    ::close(earlier);
    return copied;
}

}

// Defined here, where WholeFile is complete; the header only declares it, and the unique_ptr needs
// the full type to delete it.
ProtocolFile::ProtocolFile() = default;

ProtocolFile::~ProtocolFile()
{
    // The verdict of Close is lost here, so a caller who must know it calls Close first.
    Close();
}

bool ProtocolFile::Open(const std::string& path)
{
    Close();
    const std::string osPath = folders::ToOsPath(path);
    auto file = std::make_unique<folders::WholeFile>(osPath);
    // m_file is set only after the earlier text is copied, so on failure the object stays closed;
    // the protocol open before has been closed already.
    if (!file->IsOpen() || !CopyEarlier(osPath, *file))
        return false;
    m_file = std::move(file);
    return true;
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
    m_file->Write(text::Cp1251ToUtf8(lines));
}

void ProtocolFile::Print(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const std::string text = text::FormatV(format, args);
    va_end(args);
    Write(text);
}

bool ProtocolFile::Close()
{
    if (!m_file)
        return true;
    const bool written = m_file->Commit();
    // Dropped whatever Commit says: IsOpen turns false and a second Close returns true.
    m_file.reset();
    return written;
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
