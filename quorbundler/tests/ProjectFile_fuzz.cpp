// Feeds any bytes to the readers of project files and group settings: every item reads
// whatever the file holds, and what it writes back reads the same.
#include <quorbundler/PackItems.h>
#include <quorbundler/ProjectItems.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

const std::string& WorkFolder()
{
    // Never destroyed: the exit handler that removes the folder runs after the destructors
    // of the statics made before it was registered.
    static const std::string* const folder = [] {
        // Every key written is a locked rewrite of the whole file, synced to disk: in memory
        // (/dev/shm) the syncs cost nothing, on a disk they hold the target to a few inputs
        // a second.
        const char* tmp = std::getenv("TMPDIR");
        std::error_code error;
        const char* base = std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm"
                           : tmp && *tmp                                    ? tmp
                                                                            : "/tmp";
        std::string pattern = std::string(base) + "/bundler-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        const std::string* made = new std::string(pattern + "/");
        std::atexit([] { std::filesystem::remove_all(WorkFolder()); });
        return made;
    }();
    return *folder;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string file = WorkFolder() + "project.qxp";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    TFilePackageHeader header;
    TSegmentData0 segment;
    TProjectItemRoot root;
    TPackBcpGroup group;
    header.SetFileName(file);
    segment.SetFileName(file);
    root.SetFileName(file);
    group.SetFileName(file);
    header.ReadFromFile();
    segment.ReadFromFile();
    root.ReadFromFile();
    group.ReadFromFile();
    // The password does not open without the user's key: it is left out of the comparison.
    segment.m_login.m_strPassword.clear();
    const std::string copy = WorkFolder() + "copy.qxp";
    std::filesystem::remove(copy);
    segment.SetFileName(copy);
    // A settings file is text and its values are written as C strings: a value read with a
    // NUL byte in it is written up to the NUL, so only inputs without one must read back
    // the same.
    const bool text = std::memchr(data, 0, size) == nullptr;
    if (text && segment.WriteToFile()) {
        TSegmentData0 again;
        again.SetFileName(copy);
        again.ReadFromFile();
        if (!(again == segment))
            std::abort();
    }
    return 0;
}
