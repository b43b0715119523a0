// Feeds any bytes to the archive reader as an archive file, and to the chunk decoder. Every
// outcome must be a result: no crash, no hang, and no file written outside the target folder.
#include <compactor/CLzmaCompressExtractor.h>
#include <compactor/Compression.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The parent of the work folder: the memory file system where there is one, since creating
// and removing files on a disk took most of each input's time; else TMPDIR.
std::string WorkParent()
{
    if (::access("/dev/shm", W_OK | X_OK) == 0)
        return "/dev/shm";
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

// A folder of this process, removed at exit: the archive file and the unload target.
class WorkFolder
{
public:
    WorkFolder()
    {
        std::string pattern = WorkParent() + "/compactor-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        m_path = pattern;
    }
    ~WorkFolder()
    {
        std::error_code error;
        fs::remove_all(m_path, error);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const WorkFolder work;
    const std::string archive = work.Path() + "/input.pack";
    const std::string target = work.Path() + "/out";
    {
        std::ofstream out(archive, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    fs::create_directories(target);
    {
        CLzmaCompressExtractor extractor;
        if (extractor.Open(archive).IsOk()) {
            std::vector<std::string> names;
            extractor.GetFileNames(names);
            for (const std::string& name : names) {
                std::vector<std::uint8_t> bytes;
                (void)extractor.GetFileBin(name, bytes);
            }
            (void)extractor.UnloadAll(target);
        }
    }
    // Only the archive and the target may be in the work folder.
    for (const auto& item : fs::directory_iterator(work.Path()))
        if (item.path() != archive && item.path() != target) {
            std::fprintf(stderr, "unloaded outside the target folder: %s\n", item.path().c_str());
            std::abort();
        }
    fs::remove_all(target);

    std::vector<std::uint8_t> decoded;
    (void)UnCompressBinary(std::vector<std::uint8_t>(data, data + size), decoded);
    return 0;
}
