// Feeds any bytes to the readers of project files and group settings: every item reads
// whatever the file holds, and what it writes back reads the same.
#include <quorbundler/PackItems.h>
#include <quorbundler/ProjectItems.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

const std::string& WorkFolder()
{
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/bundler-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        std::atexit([] { std::filesystem::remove_all(WorkFolder()); });
        return pattern + "/";
    }();
    return folder;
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
    if (segment.WriteToFile()) {
        TSegmentData0 again;
        again.SetFileName(copy);
        again.ReadFromFile();
        if (!(again == segment))
            std::abort();
    }
    return 0;
}
